/*
 * Draws one element at a time onto a cairo context, from its property values and from the node the
 * layout filled in for it: bounds, text, geometry, picture. Paint_Element picks the painter by the
 * element's kind, and Paint_Element_Over adds the scroll bar, which lies on top only if it is
 * called after the content has been drawn. The painters keep no state of their own between calls;
 * pressed and focused are told by comparing the element's address with Paint_State. What they do
 * share is the context, so each clip or transform is undone and the current path is left empty for
 * the next painter.
 */
#include "platform/render/Paint.h"

#include "platform/render/Element_Values.h"
#include "platform/render/Line_Layers.h"
#include "platform/render/Look.h"
#include "platform/xaml/Items.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::render {

using xaml::Color;
using xaml::Element;
using xaml::Element_Kind;
using xaml::Property;
using xaml::Thickness;
using Brush = std::shared_ptr<xaml::Solid_Color_Brush>;

namespace {

// The element's own brush colour, the kind's default when it sets none, nothing (alpha 0)
// for a brush set to none.
Color Brush_Or(const Element& e, Property p, Color fallback) {
    // A property the kind does not have counts as unset, so a painter may ask for a brush without
    // checking the kind first.
    if (!e.Applies(p) || !e.Has_Value(p)) return fallback;
    const Brush brush = Value<Brush>(e, p, nullptr);
    return brush ? brush->Get_Color() : Color{};
}

Color Darker(Color c, double by) {
    const auto f = [by](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * (1 - by))); };
    return Color{c.a, f(c.r), f(c.g), f(c.b)};
}

// Only adds the outline to the path; the caller fills or strokes it. The radii may differ, which
// gives elliptical corners.
void Rounded_Rect(cairo_t* cr, const Rect& r, double rx, double ry) {
    // A radius is at most half its side, so that the arcs of two corners meet but never cross: rx
    // 15 on a width of 20 becomes 10. If either radius ends at zero or below, the plain rectangle
    // is used, which also keeps the divisions below from dividing by zero.
    rx = std::min(rx, r.width / 2);
    ry = std::min(ry, r.height / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    cairo_save(cr);
    // Without a new sub-path cairo would draw a line from a leftover current point to the first
    // arc.
    cairo_new_sub_path(cr);
    cairo_translate(cr, r.x, r.y);
    cairo_scale(cr, rx, ry);
    // In the scaled space one unit is one radius, so each corner is an arc of the unit circle. A
    // width of 100 with rx 10 gives w = 10, and the arc centres lie at 1 and 9.
    const double w = r.width / rx, h = r.height / ry;
    constexpr double pi = std::numbers::pi;
    // The corners run clockwise from the top right. cairo joins each arc to the end of the one
    // before with a straight line, and those lines are the sides.
    cairo_arc(cr, w - 1, 1, 1, -pi / 2, 0);
    cairo_arc(cr, w - 1, h - 1, 1, 0, pi / 2);
    cairo_arc(cr, 1, h - 1, 1, pi / 2, pi);
    cairo_arc(cr, 1, 1, 1, pi, 3 * pi / 2);
    cairo_close_path(cr);
    // The path outlives the restore while the scale does not, so a later stroke has the same width
    // all round.
    cairo_restore(cr);
}

void Fill_Rect(cairo_t* cr, const Rect& r, Color c) {
    if (c.a == 0 || r.Empty()) return;
    Set_Color(cr, c);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
}

// Background and border of a box; the border lies inside the box, as the device draws it.
void Box(cairo_t* cr, const Rect& r, Color background, Color border, Thickness t, double radius) {
    if (r.Empty()) return;
    // Corners are rounded only when all four border sides are equally thick; with unequal sides
    // the radius is ignored and the box is drawn square.
    const bool uniform = t.left == t.top && t.left == t.right && t.left == t.bottom;
    if (radius > 0 && uniform) {
        if (background.a) {
            Rounded_Rect(cr, r, radius, radius);
            Set_Color(cr, background);
            cairo_fill(cr);
        }
        if (border.a && t.left > 0) {
            // A stroke lies half on each side of its path, so the path moves in by half the
            // thickness and its radius shrinks by as much. Thickness 2 and radius 6 give a path 1
            // inside with radius 5, whose outer edge is again the box's own edge with radius 6.
            Rounded_Rect(cr, r.Inflate(-t.left / 2), std::max(0.0, radius - t.left / 2),
                         std::max(0.0, radius - t.left / 2));
            Set_Color(cr, border);
            cairo_set_line_width(cr, t.left);
            cairo_stroke(cr);
        }
        return;
    }
    Fill_Rect(cr, r, background);
    if (border.a == 0) return;
    // Top and bottom take the full width, and the sides fill only the height between them. No
    // corner is covered twice, which would show as a darker spot with a translucent border.
    Fill_Rect(cr, {r.x, r.y, r.width, std::min(t.top, r.height)}, border);
    Fill_Rect(cr, {r.x, r.Bottom() - t.bottom, r.width, std::min(t.bottom, r.height)}, border);
    Fill_Rect(cr, {r.x, r.y + t.top, std::min(t.left, r.width), std::max(0.0, r.height - t.top - t.bottom)},
              border);
    Fill_Rect(cr,
              {r.Right() - t.right, r.y + t.top, std::min(t.right, r.width),
               std::max(0.0, r.height - t.top - t.bottom)},
              border);
}

// `fallback` is the thickness of all four sides when the element sets none. A thickness set to
// zero is a value of its own and removes the border.
Thickness Border_Of(const Element& e, double fallback) {
    if (e.Applies(Property::BorderThickness) && e.Has_Value(Property::BorderThickness)) {
        return Value<Thickness>(e, Property::BorderThickness, {});
    }
    return {fallback, fallback, fallback, fallback};
}

// The disabled colour wins over a foreground the element sets itself.
Color Text_Color(const Element& e, const Node& node) {
    return e.Is_Effectively_Enabled() ? node.look.foreground : look::Disabled_Text;
}

// One line of text placed in a box: left, centred or right, and centred vertically when asked.
void Place_Text(cairo_t* cr, const Node& node, const Rect& box, int h_align, bool v_center, Color color) {
    // `h_align` is 0 for left, 1 for centred and 2 for right. Nothing is clipped here: a centred
    // text wider than its box sticks out on both sides, so a caller that must keep it inside sets
    // a clip first.
    if (!node.text) return;
    const Size s = node.text->Extent();
    double x = box.x;
    if (h_align == 1) x = box.x + (box.width - s.width) / 2;
    if (h_align == 2) x = box.Right() - s.width;
    const double y = v_center ? box.y + (box.height - s.height) / 2 : box.y;
    // Text starts on whole pixels: 40 wide in a box of 101 at x 0, centred, gives 30.5 and is
    // drawn at 31.
    Draw_Text(cr, *node.text, std::round(x), std::round(y), color);
}

void Paint_Button(cairo_t* cr, const Element& e, const Node& node, const Paint_State& state) {
    const bool pressed = state.pressed == &e;
    const bool checked = e.Applies(Property::IsChecked) && Value<bool>(e, Property::IsChecked, false);
    Color face = Brush_Or(e, Property::Background, look::Button_Face);
    // Without a background of its own the button takes fixed faces, and pressed replaces checked.
    // With one, the states darken that colour and add up: 200 goes to 170 when checked and on to
    // 119 when pressed as well.
    if (!e.Has_Value(Property::Background)) {
        if (checked) face = look::Button_Checked;
        if (pressed) face = look::Button_Pressed;
    } else {
        if (checked) face = Darker(face, 0.15);
        if (pressed) face = Darker(face, 0.3);
    }
    const Thickness border = Border_Of(e, look::Control_Border);
    Box(cr, node.bounds, face, Brush_Or(e, Property::BorderBrush, look::Control_Border_Color), border, 0);
    // Wrapped text is laid out centred in the face's width already.
    Place_Text(cr, node, Deflate(node.bounds, Layout::Chrome(e)), Layout::Wraps(e) ? 0 : 1, true,
               Text_Color(e, node));
    if (node.caption && !node.caption_box.Empty()) {
        // Laid out centred within the box's width already.
        Draw_Text(cr, *node.caption, std::round(node.caption_box.x), std::round(node.caption_box.y),
                  Text_Color(e, node));
    }
}

// Draws the check box or radio button glyph at the left and the text beside it. The element's
// background fills the whole bounds, while the glyph has its own field colour.
void Paint_Check(cairo_t* cr, const Element& e, const Node& node, const Paint_State& state) {
    Fill_Rect(cr, node.bounds, Brush_Or(e, Property::Background, {}));
    const Rect inner = Deflate(node.bounds, Layout::Chrome(e));
    const double size = look::Check_Box_Size;
    const Rect glyph{inner.x, std::round(inner.y + (inner.height - size) / 2), size, size};
    const bool checked = Value<bool>(e, Property::IsChecked, false);
    const bool enabled = e.Is_Effectively_Enabled();
    const Color mark = enabled ? look::Accent : look::Disabled_Text;
    const Color field = state.pressed == &e ? look::Button_Pressed : look::Field;
    const Color edge = Brush_Or(e, Property::BorderBrush, look::Control_Border_Color);
    if (e.Kind() == Element_Kind::RadioButton) {
        const double cx = glyph.x + size / 2, cy = glyph.y + size / 2;
        // The outline is 1 wide and centred on the circle, so half a pixel less radius keeps its
        // outer edge within the glyph.
        cairo_arc(cr, cx, cy, size / 2 - 0.5, 0, 2 * std::numbers::pi);
        Set_Color(cr, field);
        // Keeps the circle in the path, as the stroke below outlines the same one.
        cairo_fill_preserve(cr);
        Set_Color(cr, edge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (checked) {
            cairo_arc(cr, cx, cy, size / 4, 0, 2 * std::numbers::pi);
            Set_Color(cr, mark);
            cairo_fill(cr);
        }
    } else {
        Box(cr, glyph, field, edge, {1, 1, 1, 1}, 0);
        if (checked) {
            cairo_move_to(cr, glyph.x + 4, glyph.y + size / 2);
            cairo_line_to(cr, glyph.x + size * 0.42, glyph.y + size - 5);
            cairo_line_to(cr, glyph.x + size - 4, glyph.y + 4);
            Set_Color(cr, mark);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
    // The text gets what the glyph and the gap leave of the inner box. The width stops at zero in
    // a box too narrow for both.
    Rect text_box = inner;
    text_box.x += size + look::Check_Gap;
    text_box.width = std::max(0.0, text_box.width - size - look::Check_Gap);
    Place_Text(cr, node, text_box, 0, true, Text_Color(e, node));
}

// Draws the field, then the selection, the text and the caret within a clip. Selection and caret
// use the same rounded origin as the text, so the three stay aligned when the line scrolls.
void Paint_Text_Input(cairo_t* cr, const Element& e, const Node& node, const Paint_State& state) {
    const bool focused = state.focused == &e;
    const Color edge =
        focused ? look::Focus_Border : Brush_Or(e, Property::BorderBrush, look::Control_Border_Color);
    Box(cr, node.bounds, Brush_Or(e, Property::Background, look::Field), edge,
        Border_Of(e, look::Control_Border), 0);
    if (!node.text) return;
    const Rect inner = Deflate(node.bounds, Layout::Chrome(e));
    const std::wstring shown = Shown_Text(e);
    const int size = static_cast<int>(shown.size());
    // The stored selection may reach past the text now shown, so both ends are held within it.
    // With 5 characters, start 4 and length 3 become start 4 and length 1, and Caret_X is never
    // asked for a position past the end.
    const int start = std::clamp(Value<int>(e, Property::SelectionStart, 0), 0, size);
    const int length = std::clamp(Value<int>(e, Property::SelectionLength, 0), 0, size - start);
    const bool wraps = e.Applies(Property::TextWrapping) && Value<int>(e, Property::TextWrapping, 0) == 1;
    const Size extent = node.text->Extent();
    // One line longer than the box scrolls so that the caret stays in view.
    double shift = 0;
    // The caret position is the end of the selection, so a long selection scrolls its end into
    // view and not its start.
    const double caret_x = node.text->Caret_X(static_cast<std::size_t>(start + length), shown);
    // In a box 100 wide with a caret 2 wide, a caret at 130 shifts the line left by 32: it is then
    // drawn at 98 and ends on the inner edge. The shift does not depend on focus.
    if (!wraps && caret_x > inner.width - look::Caret_Width)
        shift = caret_x - inner.width + look::Caret_Width;
    double x = inner.x - shift;
    // Alignment counts only while the line is narrower than the box. Right-aligned text stops
    // short of the edge by the caret's width, so that a caret after the last character is still
    // inside the clip.
    if (!wraps && e.Applies(Property::TextAlignment) && extent.width < inner.width) {
        const int align = Value<int>(e, Property::TextAlignment, 0);
        if (align == 1) x = inner.x + (inner.width - extent.width) / 2;
        if (align == 2) x = inner.Right() - extent.width - look::Caret_Width;
    }
    x = std::round(x);
    const double y = wraps ? inner.y : std::round(inner.y + (inner.height - extent.height) / 2);
    cairo_save(cr);
    // Keeps a scrolled line off the border and the padding.
    cairo_rectangle(cr, inner.x, inner.y, inner.width, inner.height);
    cairo_clip(cr);
    // Drawn before the text, which would otherwise be hidden under it. In wrapped text neither
    // selection nor caret is drawn, as the positions used here are horizontal ones along a single
    // line.
    if (focused && length > 0 && !wraps) {
        const double a = node.text->Caret_X(static_cast<std::size_t>(start), shown);
        Fill_Rect(cr, {x + a, y, caret_x - a, extent.height}, look::Selection);
    }
    Draw_Text(cr, *node.text, x, y, Text_Color(e, node));
    const bool read_only = e.Applies(Property::IsReadOnly) && Value<bool>(e, Property::IsReadOnly, false);
    if (focused && !read_only && length == 0 && !wraps) {
        Fill_Rect(cr, {x + caret_x, y, look::Caret_Width, extent.height}, Text_Color(e, node));
    }
    cairo_restore(cr);
}

// Draws the closed box: the face, the chosen entry and the arrow. The pressed face replaces the
// element's own background.
void Paint_Combo(cairo_t* cr, const Element& e, const Node& node, const Paint_State& state) {
    const Color face =
        state.pressed == &e ? look::Button_Pressed : Brush_Or(e, Property::Background, look::Field);
    Box(cr, node.bounds, face, Brush_Or(e, Property::BorderBrush, look::Control_Border_Color),
        Border_Of(e, look::Control_Border), 0);
    Rect inner = Deflate(node.bounds, Layout::Chrome(e));
    inner.width = std::max(0.0, inner.width - look::Combo_Arrow_Width);
    cairo_save(cr);
    // The clip ends where the arrow's column begins, so a long entry cannot run under the arrow.
    // It spans the full height of the control, so the vertical padding does not cut the entry.
    cairo_rectangle(cr, inner.x, node.bounds.y, inner.width, node.bounds.height);
    cairo_clip(cr);
    const auto* combo = dynamic_cast<const xaml::Items_Control*>(&e);
    const int selected = combo ? combo->Get_Selected_Index() : -1;
    // A selected index of zero or more also means that `combo` is not null, since an element that
    // is no items control gives -1.
    const auto item = selected >= 0 ? combo->Get_Item(static_cast<std::size_t>(selected)) : nullptr;
    // Paint_Swatch both tests the entry and draws it. When it returns false it has drawn nothing,
    // and the node's text takes the place.
    if (!item ||
        !Paint_Swatch(cr, *item, Rect{inner.x + 2, node.bounds.y, inner.width - 4, node.bounds.height})) {
        Place_Text(cr, node, inner, 0, true, Text_Color(e, node));
    }
    cairo_restore(cr);
    const double cx = node.bounds.Right() - look::Combo_Arrow_Width / 2 - 1;
    const double cy = node.bounds.y + node.bounds.height / 2;
    // A filled triangle pointing down, 10 wide and 6 high.
    cairo_move_to(cr, cx - 5, cy - 2.5);
    cairo_line_to(cr, cx + 5, cy - 2.5);
    cairo_line_to(cr, cx, cy + 3.5);
    cairo_close_path(cr);
    Set_Color(cr, Text_Color(e, node));
    cairo_fill(cr);
}

// Selection comes first: it replaces the element's background, and its text colour is used even
// when the entry is disabled.
void Paint_Item(cairo_t* cr, const Element& e, const Node& node) {
    const bool selected = Value<bool>(e, Property::IsSelected, false);
    Fill_Rect(cr, node.bounds, selected ? look::Selection : Brush_Or(e, Property::Background, {}));
    const Color text = selected ? look::Selected_Text : Text_Color(e, node);
    Place_Text(cr, node, Deflate(node.bounds, Layout::Chrome(e)), 0, true, text);
}

void Paint_Range(cairo_t* cr, const Element& e, const Node& node) {
    const double minimum = Value<double>(e, Property::Minimum, 0.0);
    const double maximum = Value<double>(e, Property::Maximum, 1.0);
    const double value = Value<double>(e, Property::Value, 0.0);
    // The filled part as a fraction from 0 to 1: value 50 between 0 and 200 gives 0.25. Values
    // outside the range stop at its ends, and an empty or reversed range gives 0 instead of a
    // division by zero.
    const double share =
        maximum > minimum ? std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0) : 0.0;
    const Rect& b = node.bounds;
    const bool enabled = e.Is_Effectively_Enabled();
    if (e.Kind() == Element_Kind::ProgressBar) {
        const Thickness border = Border_Of(e, 0);
        Box(cr, b, Brush_Or(e, Property::Background, look::Track),
            Brush_Or(e, Property::BorderBrush, look::Control_Border_Color), border, 0);
        // The bar grows inside the border, so a full bar does not cover it.
        const Rect inner = Deflate(b, border);
        Fill_Rect(cr, {inner.x, inner.y, inner.width * share, inner.height},
                  enabled ? Brush_Or(e, Property::Foreground, look::Accent) : look::Disabled_Text);
        return;
    }
    Fill_Rect(cr, b, Brush_Or(e, Property::Background, {}));
    // A slider without an Orientation is horizontal, and so is one with the value 1.
    const bool horizontal =
        !e.Has_Value(Property::Orientation) || Value<int>(e, Property::Orientation, 0) == 1;
    const double thumb = look::Slider_Thumb;
    const Color accent = enabled ? Brush_Or(e, Property::Foreground, look::Accent) : look::Disabled_Text;
    if (horizontal) {
        // The track is one thumb shorter than the element, so the thumb stays inside the bounds at
        // both ends. Width 120, thumb 20 and share 0.25 give a track from 10 to 110 with the
        // thumb's centre at 35, so the thumb covers 25 to 45.
        const double left = b.x + thumb / 2, width = std::max(0.0, b.width - thumb);
        const double cy = b.y + b.height / 2, at = left + width * share;
        Fill_Rect(cr, {left, cy - look::Slider_Track / 2, width, look::Slider_Track}, look::Track);
        Fill_Rect(cr, {left, cy - look::Slider_Track / 2, at - left, look::Slider_Track}, accent);
        Box(cr, {at - thumb / 2, b.y + 2, thumb, std::max(0.0, b.height - 4)}, accent, {}, {}, thumb / 3);
    } else {
        const double top = b.y + thumb / 2, height = std::max(0.0, b.height - thumb);
        const double cx = b.x + b.width / 2, at = top + height * (1 - share);  // minimum at the bottom
        Fill_Rect(cr, {cx - look::Slider_Track / 2, top, look::Slider_Track, height}, look::Track);
        // The accent runs from the thumb down to the end of the track: with a track 100 high and
        // share 0.25 the thumb is 75 below the top and the lowest 25 are filled.
        Fill_Rect(cr, {cx - look::Slider_Track / 2, at, look::Slider_Track, top + height - at}, accent);
        Box(cr, {b.x + 2, at - thumb / 2, std::max(0.0, b.width - 4), thumb}, accent, {}, {}, thumb / 3);
    }
}

// Maps the geometry's bounds into the box by the Stretch of the element; the identity when the
// element does not stretch.
void Stretch_Transform(cairo_t* cr, const Element& e, const Rect& geometry, const Rect& box, double stroke) {
    const int stretch = e.Has_Value(Property::Stretch) ? Value<int>(e, Property::Stretch, 0) : 0;
    // Geometry without a width or height, such as a straight upright line, has nothing to divide
    // by. It is treated as unstretched: its own coordinates, offset by the box's corner.
    if (stretch == 0 || geometry.width <= 0 || geometry.height <= 0) {
        cairo_translate(cr, box.x, box.y);
        return;
    }
    // Half the stroke lies outside the geometry, so the room is reduced by that much on each side.
    // With an inner room of 98 by 48 and geometry of 49 by 12 the scales are 2 and 4: stretch 1
    // uses both, stretch 2 takes 2 for both axes, stretch 3 takes 4.
    const Rect inner = box.Inflate(-stroke / 2);
    double sx = inner.width / geometry.width, sy = inner.height / geometry.height;
    if (stretch == 2) sx = sy = std::min(sx, sy);
    if (stretch == 3) sx = sy = std::max(sx, sy);
    // cairo applies the last call to the points first: the geometry's corner goes to the origin,
    // is scaled there, then moves to the inner box. In another order the offsets would be scaled
    // too.
    cairo_translate(cr, inner.x, inner.y);
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, -geometry.x, -geometry.y);
}

// Paints the path the caller has built and uses it up. Any scale used to build the path must be
// restored before the call, or the pen would be scaled as well.
void Fill_And_Stroke(cairo_t* cr, const Element& e, bool fill_rule_nonzero) {
    const Brush fill = Value<Brush>(e, Property::Fill, nullptr);
    const Brush stroke = Value<Brush>(e, Property::Stroke, nullptr);
    const double thickness = std::max(0.0, Value<double>(e, Property::StrokeThickness, 1.0));
    cairo_set_fill_rule(cr, fill_rule_nonzero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    if (fill && fill->Get_Color().a) {
        Set_Color(cr, fill->Get_Color());
        // The stroke below still needs the path, and being drawn second it lies over the edge of
        // the fill.
        cairo_fill_preserve(cr);
    }
    if (stroke && stroke->Get_Color().a && thickness > 0) {
        Set_Color(cr, stroke->Get_Color());
        cairo_set_line_width(cr, thickness);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Neither brush may have been drawn, and then the path would still be there and join the next
    // shape.
    cairo_new_path(cr);
}

void Paint_Shape(cairo_t* cr, const Element& e, const Node& node) {
    const Brush stroke_brush = Value<Brush>(e, Property::Stroke, nullptr);
    // Without a stroke brush the shape is not inset and fills its bounds to the edge, whatever
    // StrokeThickness says.
    const double stroke = stroke_brush ? std::max(0.0, Value<double>(e, Property::StrokeThickness, 1.0)) : 0;
    const Rect& b = node.bounds;
    switch (e.Kind()) {
        case Element_Kind::Rectangle:
            Rounded_Rect(cr, b.Inflate(-stroke / 2), Value<double>(e, Property::RadiusX, 0.0),
                         Value<double>(e, Property::RadiusY, 0.0));
            Fill_And_Stroke(cr, e, true);
            return;
        case Element_Kind::Ellipse: {
            const Rect r = b.Inflate(-stroke / 2);
            if (r.Empty()) return;
            cairo_save(cr);
            cairo_translate(cr, r.x + r.width / 2, r.y + r.height / 2);
            // Makes an ellipse of the unit circle. An empty box has returned above, as a scale of
            // zero would put the context in an error state.
            cairo_scale(cr, r.width / 2, r.height / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            cairo_restore(cr);
            Fill_And_Stroke(cr, e, true);
            return;
        }
        case Element_Kind::Path: {
            if (!node.geometry || node.geometry->pieces.empty()) return;
            cairo_save(cr);
            Stretch_Transform(cr, e, node.geometry->bounds, b, stroke);
            for (const Path_Piece& p : node.geometry->pieces) {
                switch (p.kind) {
                    case Path_Piece::Kind::Move: cairo_move_to(cr, p.x, p.y); break;
                    case Path_Piece::Kind::Line: cairo_line_to(cr, p.x, p.y); break;
                    case Path_Piece::Kind::Cubic: cairo_curve_to(cr, p.x1, p.y1, p.x2, p.y2, p.x, p.y); break;
                    case Path_Piece::Kind::Close: cairo_close_path(cr); break;
                }
            }
            cairo_restore(cr);  // the line width is not scaled with the geometry
            Fill_And_Stroke(cr, e, node.geometry->nonzero);
            return;
        }
        case Element_Kind::Polyline: {
            const auto points = Value<std::shared_ptr<xaml::Point_Collection>>(e, Property::Points, nullptr);
            if (!points || points->Size() == 0) return;
            const auto& list = points->Points();
            Rect geometry{list[0].x, list[0].y, 0, 0};
            for (const xaml::Point& p : list) geometry = geometry.Union(Rect{p.x, p.y, 1e-9, 1e-9});
            // A long unfilled line is stroked in runs that join where the last ended: cairo's
            // cost for one stroke grows faster than its length (a trend curve of a point a pixel
            // crosses its own outline at every step), and the round caps of two runs meeting
            // draw the round join the single stroke would. The runs are drawn into a group that
            // is then laid on the frame once, so that a pixel where two runs meet is blended as
            // often as the single stroke would blend it, whatever part of the frame is redrawn.
            const bool filled = Value<Brush>(e, Property::Fill, nullptr) != nullptr;
            // A filled line stays in one piece, since the fill needs the whole outline at once.
            const std::size_t run = filled ? list.size() : Polyline_Run;
            // A run of n segments takes n + 1 points. If a run were 100, then 101 points would fit
            // one stroke and 102 would need two.
            const bool in_runs = run + 1 < list.size();
            if (in_runs) {
                // The group covers the whole line, not only the part of the frame redrawn now:
                // cairo blends the runs' meeting pixels alike only over the same surface.
                cairo_save(cr);
                // Lifts the clip of the redrawn part; the save above brings it back afterwards.
                cairo_reset_clip(cr);
                const Rect& x = node.extent;
                // Widened to whole pixels: an extent from 10.6 with width 20.2 becomes 10 with
                // width 22, which covers its right edge at 30.8. The clip must be set before the
                // group is pushed, as it bounds the group's surface.
                cairo_rectangle(cr, std::floor(x.x), std::floor(x.y), std::ceil(x.width) + 1,
                                std::ceil(x.height) + 1);
                cairo_clip(cr);
                cairo_push_group(cr);
            }
            // Each run starts on the point where the last one ended. With 250 points and runs of
            // 100 they go from 0 to 100, 100 to 200 and 200 to 249. The test at the end stops the
            // loop once the last point is drawn, so `start` never passes the end of the list.
            for (std::size_t start = 0;; start += run) {
                cairo_save(cr);
                Stretch_Transform(cr, e, geometry, b, stroke);
                cairo_move_to(cr, list[start].x, list[start].y);
                const std::size_t end = std::min(list.size() - 1, start + run);
                for (std::size_t i = start + 1; i <= end; ++i) cairo_line_to(cr, list[i].x, list[i].y);
                cairo_restore(cr);
                Fill_And_Stroke(cr, e, false);
                if (end + 1 >= list.size()) break;
            }
            if (in_runs) {
                // The group was pushed inside the save, so it is popped before the restore. The
                // source is set after it, because a restore would bring back the old source.
                cairo_pattern_t* line = cairo_pop_group(cr);
                cairo_restore(cr);  // back to the part of the frame being redrawn
                cairo_set_source(cr, line);
                cairo_paint(cr);
                // The context holds its own reference to the pattern; this gives up the one that
                // popping the group returned.
                cairo_pattern_destroy(line);
            }
            return;
        }
        default: return;
    }
}

void Paint_Image(cairo_t* cr, const Element& e, const Node& node) {
    if (!node.picture || node.bounds.Empty()) return;
    const Rect& b = node.bounds;
    const double pw = node.picture->Width(), ph = node.picture->Height();
    // A picture without a Stretch keeps its proportions within the box, whereas a shape without
    // one is not scaled.
    const int stretch = e.Has_Value(Property::Stretch) ? Value<int>(e, Property::Stretch, 2) : 2;
    double sx = 1, sy = 1;
    // A picture of 200 by 100 in a box of 100 by 100: stretch 2 scales by 0.5 and leaves 25 free
    // above and below; stretch 3 scales by 1, starts at -50 and loses 50 at each side to the clip.
    // Stretch 0 keeps the picture's size at the box's top left corner.
    if (stretch == 1) sx = b.width / pw, sy = b.height / ph;
    if (stretch == 2) sx = sy = std::min(b.width / pw, b.height / ph);
    if (stretch == 3) sx = sy = std::max(b.width / pw, b.height / ph);
    const double x = stretch == 0 ? b.x : b.x + (b.width - pw * sx) / 2;
    const double y = stretch == 0 ? b.y : b.y + (b.height - ph * sy) / 2;
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, node.picture->Surface(), 0, 0);
    // The filter belongs to the source pattern, so it can be set only once the surface has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

// An entry whose content is a colour field (a border or rectangle with a background or fill, as
// the colour lists hold) drawn as that field, at its own size within the row, centred on the row's
// height; false for any other entry, which shows its text.
bool Is_Swatch(const Element& item) {
    // The entry's only child must be the field. A brush counts even if its colour is transparent.
    if (item.Visual_Children().size() != 1) return false;
    const Element& field = *item.Visual_Children().front();
    const Property paint = field.Kind() == Element_Kind::Rectangle ? Property::Fill : Property::Background;
    if (field.Kind() != Element_Kind::Rectangle && field.Kind() != Element_Kind::Border) return false;
    return Value<std::shared_ptr<xaml::Solid_Color_Brush>>(field, paint, nullptr) != nullptr;
}

bool Paint_Swatch(cairo_t* cr, const Element& item, const Rect& room) {
    if (!Is_Swatch(item)) return false;
    const Element& field = *item.Visual_Children().front();
    const Property paint = field.Kind() == Element_Kind::Rectangle ? Property::Fill : Property::Background;
    const auto brush = Value<std::shared_ptr<xaml::Solid_Color_Brush>>(field, paint, nullptr);
    // A size that is not a number, zero or negative means none was given, and the field takes the
    // room there is. A given size is cut to the room.
    const auto length = [](double given, double room_length) {
        return std::isnan(given) || given <= 0 ? room_length : std::min(given, room_length);
    };
    // Leaves 4 free above and below at the largest: in a row 30 high, a field with no height or
    // with 40 is drawn 22 high.
    const double height = length(field.Get_Height(), room.height - 8);
    const double width = length(field.Get_Width(), room.width);
    const Rect box{std::round(room.x), std::round(room.y + (room.height - height) / 2), width, height};
    Set_Color(cr, brush->Get_Color());
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_fill(cr);
    const Property edge = field.Kind() == Element_Kind::Rectangle ? Property::Stroke : Property::BorderBrush;
    const auto border = Value<std::shared_ptr<xaml::Solid_Color_Brush>>(field, edge, nullptr);
    // The field is outlined even when it has no edge brush, so one in the colour of the row can
    // still be seen.
    Set_Color(cr, border ? border->Get_Color() : look::Control_Border_Color);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1);
    cairo_stroke(cr);
    return true;
}

void Set_Color(cairo_t* cr, Color c) {
    // cairo takes the colour as it is and multiplies in alpha itself, so the channels must not be
    // multiplied beforehand.
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void Draw_Text(cairo_t* cr, const Text_Layout& layout, double x, double y, Color color) {
    if (color.a == 0) return;
    Set_Color(cr, color);
    cairo_move_to(cr, x, y);
    Text_Engine::Show(cr, layout);
    cairo_new_path(cr);  // the next shape starts from nothing, not from the text's corner
}

// Draws the element itself and does not go on to its children; the order among elements is the
// caller's. A kind without a case draws nothing.
void Paint_Element(cairo_t* cr, const Element& e, const Node& node, const Paint_State& state) {
    switch (e.Kind()) {
        case Element_Kind::Grid:
        case Element_Kind::StackPanel:
        case Element_Kind::Canvas: Fill_Rect(cr, node.bounds, Brush_Or(e, Property::Background, {})); return;
        case Element_Kind::Border:
        case Element_Kind::UserControl:
        case Element_Kind::ScrollViewer:
            // These kinds have no border unless they set both a thickness and a brush.
            Box(cr, node.bounds, Brush_Or(e, Property::Background, {}),
                Brush_Or(e, Property::BorderBrush, {}), Border_Of(e, 0),
                e.Applies(Property::CornerRadius) ? Value<double>(e, Property::CornerRadius, 0.0) : 0);
            if (e.Kind() == Element_Kind::ScrollViewer) {
                Place_Text(cr, node, Deflate(node.bounds, Layout::Chrome(e)), 0, false, Text_Color(e, node));
            }
            return;
        case Element_Kind::TextBlock: {
            const Rect inner = Deflate(node.bounds, Layout::Chrome(e));
            const bool wraps = Value<int>(e, Property::TextWrapping, 0) == 1;
            // Wrapped text is placed at the left edge whatever TextAlignment says. The colour is
            // the node's own, so a disabled text block is not greyed as the controls' texts are.
            Place_Text(cr, node, inner, wraps ? 0 : Value<int>(e, Property::TextAlignment, 0), false,
                       node.look.foreground);
            return;
        }
        case Element_Kind::Button:
        case Element_Kind::RepeatButton:
        case Element_Kind::ToggleButton: Paint_Button(cr, e, node, state); return;
        case Element_Kind::CheckBox:
        case Element_Kind::RadioButton:
            // A check box or radio button that counts as an image button has no glyph; it shows
            // its checked state by the button's face.
            if (Layout::Is_Image_Button(e))
                Paint_Button(cr, e, node, state);
            else
                Paint_Check(cr, e, node, state);
            return;
        case Element_Kind::TextBox:
        case Element_Kind::PasswordBox: Paint_Text_Input(cr, e, node, state); return;
        case Element_Kind::ComboBox: Paint_Combo(cr, e, node, state); return;
        case Element_Kind::ComboBoxItem:
        case Element_Kind::ListBoxItem: Paint_Item(cr, e, node); return;
        case Element_Kind::ListBox:
            Box(cr, node.bounds, Brush_Or(e, Property::Background, look::Field),
                Brush_Or(e, Property::BorderBrush, look::Control_Border_Color),
                Border_Of(e, look::Control_Border), 0);
            return;
        case Element_Kind::Slider:
        case Element_Kind::ProgressBar: Paint_Range(cr, e, node); return;
        case Element_Kind::Rectangle:
        case Element_Kind::Ellipse:
        case Element_Kind::Path:
        case Element_Kind::Polyline: Paint_Shape(cr, e, node); return;
        case Element_Kind::Image: Paint_Image(cr, e, node); return;
    }
}

void Paint_Element_Over(cairo_t* cr, const Element& e, const Node& node) {
    if (e.Kind() != Element_Kind::ScrollViewer && e.Kind() != Element_Kind::ListBox) return;
    const Rect view = Deflate(node.bounds, Layout::Chrome(e));
    // Content up to half a pixel taller than the view counts as fitting, so a rounding difference
    // brings up no bar. Past this test the content is taller than the view, so the division by
    // their difference below is never by zero.
    if (node.content_height <= view.height + 0.5 || view.height <= 0) return;
    // The scroll position: a thin bar at the right edge, as long as the share in view.
    const double share = view.height / node.content_height;
    // At least 12 long, so that the bar can still be seen beside very long content.
    const double length = std::max(12.0, view.height * share);
    // The scrolled share of the way the content can move becomes the same share of the way the bar
    // can move. View 200, content 800 and offset 300 give a bar 50 long, placed 150 * 300 / 600 =
    // 75 below the view's top; at offset 600 it ends at the bottom.
    const double top =
        view.y + (view.height - length) * (node.scroll_offset / (node.content_height - view.height));
    Box(cr, {view.Right() - look::Scroll_Bar_Width - 1, top, look::Scroll_Bar_Width, length},
        look::Scroll_Thumb, {}, {}, look::Scroll_Bar_Width / 2);
}

}  // namespace platform::render
