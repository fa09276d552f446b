#include "platform/render/Layout.h"

#include "platform/render/Element_Values.h"
#include "platform/render/Look.h"
#include "platform/xaml/Items.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

using xaml::Element;
using xaml::Element_Kind;
using xaml::Property;
using xaml::Thickness;

namespace {

Thickness Add(Thickness a, Thickness b) {
    return {a.left + b.left, a.top + b.top, a.right + b.right, a.bottom + b.bottom};
}

bool Is_Button_Face(Element_Kind k) {
    return k == Element_Kind::Button || k == Element_Kind::RepeatButton || k == Element_Kind::ToggleButton;
}

bool Is_Check(Element_Kind k) { return k == Element_Kind::CheckBox || k == Element_Kind::RadioButton; }

// A check box or radio button drawn with its glyph (an image radio button is drawn as a face).
bool Has_Check_Glyph(const Element& e) { return Is_Check(e.Kind()) && !Layout::Is_Image_Button(e); }

// The value the element sets, or the kind's own default when it sets none.
Thickness Own_Or(const Element& e, Property p, Thickness fallback) {
    return e.Applies(p) && e.Has_Value(p) ? Value<Thickness>(e, p, {}) : fallback;
}

Thickness Uniform(double d) { return {d, d, d, d}; }

bool Horizontal_Slider(const Element& e) {
    // The table's first orientation is Vertical (a stack panel's default); a slider left
    // unset lies horizontally.
    return !e.Has_Value(Property::Orientation) || Value<int>(e, Property::Orientation, 0) == 1;
}

double Stroke_Of(const Element& e) {
    if (!e.Applies(Property::Stroke)) return 0;
    const auto stroke = Value<std::shared_ptr<xaml::Solid_Color_Brush>>(e, Property::Stroke, nullptr);
    return stroke ? std::max(0.0, Value<double>(e, Property::StrokeThickness, 1.0)) : 0;
}

}  // namespace

std::wstring Shown_Text(const Element& e) {
    switch (e.Kind()) {
        case Element_Kind::TextBlock:
        case Element_Kind::TextBox: return Value<std::wstring>(e, Property::Text, {});
        case Element_Kind::PasswordBox:
            return std::wstring(Value<std::wstring>(e, Property::Password, {}).size(), L'\u25CF');
        case Element_Kind::ComboBox: {
            const auto& list = static_cast<const xaml::Items_Control&>(e);
            const int index = list.Get_Selected_Index();
            return index < 0 ? std::wstring{} : list.Get_Item_Text(static_cast<std::size_t>(index));
        }
        default:
            if (e.Applies(Property::Content) && e.Visual_Children().empty()) {
                return Value<std::wstring>(e, Property::Content, {});
            }
            return {};
    }
}

Thickness Layout::Chrome(const Element& e) {
    const Element_Kind k = e.Kind();
    if (Is_Button_Face(k)) {
        return Add(Own_Or(e, Property::BorderThickness, Uniform(look::Control_Border)),
                   Own_Or(e, Property::Padding, look::Button_Padding));
    }
    switch (k) {
        case Element_Kind::TextBox:
        case Element_Kind::PasswordBox:
        case Element_Kind::ComboBox:
            return Add(Own_Or(e, Property::BorderThickness, Uniform(look::Control_Border)),
                       Own_Or(e, Property::Padding, look::Text_Box_Padding));
        case Element_Kind::ListBox:
            return Add(Own_Or(e, Property::BorderThickness, Uniform(look::Control_Border)),
                       Own_Or(e, Property::Padding, {}));
        case Element_Kind::ComboBoxItem:
        case Element_Kind::ListBoxItem: return Own_Or(e, Property::Padding, look::Item_Padding);
        case Element_Kind::CheckBox:
        case Element_Kind::RadioButton:
        case Element_Kind::TextBlock: return Own_Or(e, Property::Padding, {});
        case Element_Kind::Border:
        case Element_Kind::ScrollViewer:
        case Element_Kind::UserControl:
            return Add(Own_Or(e, Property::BorderThickness, {}), Own_Or(e, Property::Padding, {}));
        default: return {};
    }
}

bool Layout::Wraps(const Element& e) {
    return (e.Applies(Property::TextWrapping) && Value<int>(e, Property::TextWrapping, 0) == 1) ||
           Breaks_Long_Words(e);
}

// A content control's text of data (a tile's channel name) that no face could hold whole.
bool Layout::Breaks_Long_Words(const Element& e) {
    const Element_Kind k = e.Kind();
    return (Is_Button_Face(k) || Is_Check(k)) && e.Applies(Property::TextWrapping) &&
           Value<int>(e, Property::TextWrapping, 0) == 2;
}

bool Layout::Shrinks_To_Fit(const Element& e) {
    return e.Kind() == Element_Kind::TextBlock && Value<int>(e, Property::TextWrapping, 0) == 2;
}

// A caption of data under an icon (an enlarged tile's channel name) is body text.
double Layout::Caption_Floor(const Element& e) {
    return Breaks_Long_Words(e) ? look::Body_Text_Floor : look::Caption_Text_Floor;
}

bool Layout::Is_Image_Button(const Element& e) {
    const Element_Kind k = e.Kind();
    return (Is_Button_Face(k) || k == Element_Kind::RadioButton) && !e.Visual_Children().empty();
}

double Widest_Word(Text_Engine& engine, const std::wstring& text, Text_Style style) {
    style.wrap_width = -1;
    style.alignment = 0;
    double widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // A line may also end after a hyphen ("Kühlwasser-" / "Rücklauf"), which stays with the
        // part before it.
        std::size_t end = text.find_first_of(L" \t\n-", start);
        const bool hyphen = end != std::wstring::npos && text[end] == L'-';
        if (end == std::wstring::npos) end = text.size();
        const std::size_t length = end - start + (hyphen ? 1 : 0);
        if (length > 0)
            widest = std::max(widest, engine.Layout(text.substr(start, length), style)->Extent().width);
        start = end + 1;
    }
    return widest;
}

std::shared_ptr<const Text_Layout> Layout::Caption_For(const Text_Look& look, const std::wstring& caption,
                                                       Size room, double floor, bool& cut, int alignment,
                                                       bool break_words) {
    Text_Style style;
    style.family = look.family;
    style.bold = look.bold;
    style.alignment = alignment;
    style.wrap_width = std::isfinite(room.width) ? std::max(0.0, room.width) : -1;
    // Blanks at the end (most texts of one language end with one) would only push a centred
    // caption off its middle.
    const std::wstring shown = caption.substr(0, caption.find_last_not_of(L" \t") + 1);
    std::shared_ptr<const Text_Layout> layout;
    const auto fit = [&] {
        layout = text_.Layout(shown, style);
        const bool word_fits =
            style.wrap_width < 0 || Widest_Word(text_, shown, style) <= style.wrap_width + 0.5;
        const bool lines_fit = !std::isfinite(room.height) || layout->Extent().height <= room.height + 0.5;
        cut = !(word_fits && lines_fit);
    };
    for (double size = look.size;; size -= 1) {
        style.size = std::max(size, floor);
        fit();
        if (!cut) return layout;
        if (style.size <= floor) break;
    }
    // At the floor a bold caption gives up its weight before a word of it is broken.
    if (style.bold) {
        const auto bold = layout;
        style.bold = false;
        fit();
        if (!cut) return layout;
        style.bold = true;
        layout = bold;
    }
    // A word wider than the face even at the floor (a channel name of 34 letters on a tile) goes
    // on between its characters, every one shown, where the lines then fit: in its weight if it
    // can, else without it.
    if (break_words && style.wrap_width >= 0) {
        Text_Style broken = style;
        broken.break_words = true;
        for (const bool bold : {style.bold, false}) {
            broken.bold = bold;
            auto lines = text_.Layout(shown, broken);
            if (lines->Widest_Line() <= broken.wrap_width + 0.5 &&
                (!std::isfinite(room.height) || lines->Extent().height <= room.height + 0.5)) {
                cut = false;
                return lines;
            }
            if (!style.bold) break;
        }
    }
    return layout;
}

std::shared_ptr<const Text_Layout> Layout::Shrunk_To_Fit(const Text_Style& look_style,
                                                         const std::wstring& text, Size room, double floor,
                                                         bool& cut, Node& node) {
    Text_Style style = look_style;
    style.wrap_width = std::isfinite(room.width) ? std::max(0.0, room.width) : -1;
    const bool limited_height = std::isfinite(room.height);
    const auto lines_fit = [&](const Text_Layout& layout) {
        return !limited_height || layout.Extent().height <= room.height + 0.5;
    };
    // Laid out again as wide as its widest line, so that its lines stand centred (or to the
    // right) within the text's own box rather than within the room it was fitted to.
    const auto own_width = [&](std::shared_ptr<const Text_Layout> layout) {
        if (style.wrap_width < 0 || style.alignment == 0) return layout;
        Text_Style own = style;
        own.size = layout->Font_Size();
        own.wrap_width = std::ceil(layout->Extent().width) + 1;
        return text_.Layout(text, own);
    };
    // One line needs no width to wrap at, and stands in its own box as laid out.
    const auto one_line = [&](double size) -> std::shared_ptr<const Text_Layout> {
        Text_Style line = style;
        line.size = size;
        line.wrap_width = -1;
        line.break_words = false;
        auto layout = text_.Layout(text, line);
        const bool fits =
            (style.wrap_width < 0 || layout->Extent().width <= style.wrap_width + 0.5) && lines_fit(*layout);
        return fits ? layout : nullptr;
    };
    // The fit kept for a text of this length in this room and look, or the place to keep a new one.
    const auto same = [&](const Node::Fitted& f) {
        return f.valid && f.length == text.size() && f.room == room && f.look == look_style;
    };
    auto kept = std::find_if(node.fitted.begin(), node.fitted.end(), same);
    if (kept == node.fitted.end()) {
        kept = node.fitted.begin() + static_cast<std::ptrdiff_t>(node.next_fitted);
        node.next_fitted = (node.next_fitted + 1) % node.fitted.size();
    }
    Node::Fitted& fitted = *kept;
    const auto keep = [&](std::shared_ptr<const Text_Layout> layout, bool broken) {
        fitted = Node::Fitted{text.size(),          room,   look_style, layout->Font_Size(),
                              layout->Line_Count(), broken, true};
        return layout;
    };
    cut = false;
    // The size found for the last text of this length: one layout, not a search, while it fits.
    if (same(fitted)) {
        if (fitted.lines == 1 && !fitted.break_words) {
            if (auto line = one_line(fitted.size)) return line;
        } else if (style.wrap_width >= 0) {
            style.size = fitted.size;
            style.break_words = fitted.break_words;
            auto layout = text_.Layout(text, style);
            if (layout->Line_Count() == fitted.lines && layout->Widest_Line() <= style.wrap_width + 0.5 &&
                lines_fit(*layout))
                return own_width(std::move(layout));
        }
    }
    fitted.valid = false;
    style.break_words = false;
    if (auto line = one_line(look_style.size)) return keep(std::move(line), false);
    floor = std::min(floor, look_style.size);
    // One word (a value and its unit, a number) cannot go on more lines: its width and height
    // grow with the size, so the size that fits is read off the width it has at the look's size
    // and checked, not searched for; a text laid out at few sizes also keeps few fonts in use.
    if (text.find_first_of(L" \t\n-") == std::wstring::npos && style.wrap_width >= 0) {
        Text_Style line = style;
        line.wrap_width = -1;
        line.size = look_style.size;
        const Size at_look = text_.Layout(text, line)->Extent();
        double size =
            at_look.width > 0 ? look_style.size * style.wrap_width / at_look.width : look_style.size;
        if (limited_height && at_look.height > 0)
            size = std::min(size, look_style.size * room.height / at_look.height);
        for (size = std::floor(size); size >= floor && size < look_style.size; size -= 1) {
            if (auto fitted_line = one_line(size)) return keep(std::move(fitted_line), false);
        }
    }
    const auto fits = [&](double size) -> std::shared_ptr<const Text_Layout> {
        style.size = size;
        auto layout = text_.Layout(text, style);
        const bool word_fits =
            style.wrap_width < 0 || Widest_Word(text_, text, style) <= style.wrap_width + 0.5;
        return word_fits && lines_fit(*layout) ? layout : nullptr;
    };
    if (auto whole = fits(look_style.size)) return keep(own_width(std::move(whole)), false);
    auto best = fits(floor);
    if (!best) {
        // A word wider than the room even at the floor (a long number in a narrow cell) goes on
        // the next line between its characters, every one of them shown, where the lines fit.
        style.size = floor;
        style.break_words = true;
        auto broken = text_.Layout(text, style);
        if (style.wrap_width >= 0 && broken->Widest_Line() <= style.wrap_width + 0.5 && lines_fit(*broken))
            return keep(own_width(std::move(broken)), true);
        cut = true;
        style.break_words = false;
        return text_.Layout(text, style);
    }
    // The largest whole size that fits is found by halving, not by stepping a point at a time.
    int low = static_cast<int>(std::ceil(floor));  // fits
    int high = static_cast<int>(std::ceil(look_style.size)) - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (auto layout = fits(middle)) {
            best = std::move(layout);
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return keep(own_width(std::move(best)), false);
}

Text_Style Layout::Style_Of(const Element& e, const Text_Look& look) {
    Text_Style style;
    style.family = look.family;
    style.size = look.size;
    style.bold = look.bold;
    if (e.Applies(Property::TextAlignment)) style.alignment = Value<int>(e, Property::TextAlignment, 0);
    return style;
}

void Layout::Drawing_Order(const Element& element, std::vector<Element*>& out) {
    out.clear();
    bool any_z = false;
    for (const auto& child : element.Visual_Children()) {
        out.push_back(child.get());
        if (child->Has_Value(Property::CanvasZIndex)) any_z = true;
    }
    if (any_z) {
        std::stable_sort(out.begin(), out.end(), [](const Element* a, const Element* b) {
            return Value<int>(*a, Property::CanvasZIndex, 0) < Value<int>(*b, Property::CanvasZIndex, 0);
        });
    }
}

void Layout::Run(Element& root, const Rect& viewport, bool full) {
    ++pass_;
    full_ = full;
    Measure(root, {viewport.width, viewport.height}, Text_Look{});
    Arrange(root, viewport, Rect{}, false);
}

void Layout::Keep_Places(const Element& element) {
    // What a pass reaches below an element depends only on the subtree, which has not changed:
    // the descendants the last pass reached are the ones this pass would reach.
    for (const auto& child : element.Visual_Children()) {
        const auto it = nodes_.find(child.get());
        if (it == nodes_.end() || it->second.pass + 1 != pass_) continue;
        it->second.pass = pass_;
        Keep_Places(*child);
    }
}

std::shared_ptr<const Text_Layout> Layout::Text_For(const Element& element, const Node& node,
                                                    const std::wstring& text, double wrap_width) {
    Text_Style style = Style_Of(element, node.look);
    const bool wraps =
        element.Applies(Property::TextWrapping) && Value<int>(element, Property::TextWrapping, 0) == 1;
    style.wrap_width = wraps && std::isfinite(wrap_width) ? std::max(0.0, wrap_width) : -1;
    if (style.wrap_width < 0) style.alignment = 0;  // one line: placed by the drawing
    return text_.Layout(text, style);
}

Size Layout::Measure(Element& element, Size room, const Text_Look& parent_look) {
    Node& node = nodes_[&element];
    if (node.element.expired()) {
        // New here, or at the address of an element that is gone (a list's rows made anew in
        // the same frame): nothing of the old node stands but what it drew, which the frame
        // must still paint over.
        Node fresh;
        fresh.drawn_extent = node.drawn_extent;
        fresh.drawn_bounds = node.drawn_bounds;
        fresh.drawn_look = node.drawn_look;
        fresh.drawn_visible = node.drawn_visible;
        fresh.element = element.weak_from_this();
        node = std::move(fresh);
    }
    // Nothing in the subtree changed since it was measured for the same room and the same look
    // from above: the sizes stand. Looked at first, as most of a page is in this case.
    const std::uint64_t newest = std::max(element.Subtree_Changed_At(), xaml::Last_Resource_Change());
    if (node.offered.width == room.width && node.offered.height == room.height &&
        parent_look == node.inherited && node.measured_at >= newest && node.measured_at != 0) {
        return node.desired;
    }
    if (element.Get_Visibility() == xaml::Visibility::Collapsed) {
        node.desired = {};
        node.least_width = node.least_width_at_floor = 0;
        return {};
    }
    Text_Look look = parent_look;
    if (element.Applies(Property::Foreground) && element.Has_Value(Property::Foreground)) {
        const auto brush =
            Value<std::shared_ptr<xaml::Solid_Color_Brush>>(element, Property::Foreground, nullptr);
        look.foreground = brush ? brush->Get_Color() : xaml::Color{};
    }
    if (element.Applies(Property::FontFamily) && element.Has_Value(Property::FontFamily)) {
        look.family = Value<std::wstring>(element, Property::FontFamily, {});
    }
    if (element.Applies(Property::FontSize) && element.Has_Value(Property::FontSize)) {
        look.size = Value<double>(element, Property::FontSize, 15.0);
    }
    if (element.Applies(Property::FontWeight) && element.Has_Value(Property::FontWeight)) {
        look.bold = Value<int>(element, Property::FontWeight, 0) == 1;
    }
    node.look = look;
    node.least_width = node.least_width_at_floor = 0;
    const Thickness margin = element.Get_Margin();
    Size inner = Deflate(room, margin);
    const double width = element.Get_Width(), height = element.Get_Height();
    if (!std::isnan(width)) inner.width = std::max(0.0, width);
    if (!std::isnan(height)) inner.height = std::max(0.0, height);
    Size content = Measure_Content(element, node, inner);
    if (!std::isnan(width)) content.width = std::max(0.0, width);
    if (!std::isnan(height)) content.height = std::max(0.0, height);
    // The node map may have grown while the children were measured: look the node up again.
    Node& after = nodes_[&element];
    after.desired = Inflate(content, margin);
    if (after.least_width > 0) {
        after.least_width += margin.left + margin.right;
        after.least_width_at_floor += margin.left + margin.right;
    }
    after.offered = room;
    after.inherited = parent_look;
    after.measured_at = xaml::Last_Change_Stamp();
    return after.desired;
}

Size Layout::Measure_Content(Element& e, Node& node, Size room) {
    const Text_Look look = node.look;
    switch (e.Kind()) {
        case Element_Kind::Grid: return Measure_Grid(e, node, room);
        case Element_Kind::StackPanel: return Measure_Stack_Panel(e, look, room);
        case Element_Kind::Canvas: return Measure_Canvas(e, look);
        case Element_Kind::ListBox: return Measure_List_Box(e, look, room);
        case Element_Kind::ComboBox: return Measure_Combo_Box(e, look, room);
        case Element_Kind::Slider:
            return Horizontal_Slider(e) ? Size{look::Default_Length, look::Slider_Thickness}
                                        : Size{look::Slider_Thickness, look::Default_Length};
        case Element_Kind::ProgressBar: return {look::Default_Length, look::Progress_Height};
        case Element_Kind::Rectangle:
        case Element_Kind::Ellipse: return {};
        case Element_Kind::Path:
        case Element_Kind::Polyline: return Measure_Shape(e);
        case Element_Kind::Image: return Measure_Image(e, room);
        case Element_Kind::TextBlock: return Measure_Text_Block(e, node, look, room);
        case Element_Kind::TextBox:
        case Element_Kind::PasswordBox: return Measure_Text_Box(e, node, look, room);
        default: return Measure_Content_Control(e, look, room);
    }
}

Size Layout::Measure_Combo_Box(Element& e, const Text_Look& look, Size room) {
    const Thickness chrome = Chrome(e);
    Text_Style style = Style_Of(e, look);
    style.alignment = 0;
    const double line = text_.Line_Height(style);
    double widest = 0;
    const auto& list = static_cast<const xaml::Items_Control&>(e);
    for (std::size_t i = 0; i < list.Item_Count(); ++i) {
        widest = std::max(widest, text_.Layout(list.Get_Item_Text(i), style)->Extent().width);
    }
    // The chosen item is shown whole: where it is wider than the box, on more lines, then
    // smaller down to the body text floor, then broken between its letters; never cut.
    Node& node = nodes_[&e];
    Size inner = Deflate(room, chrome);
    inner.width = std::max(0.0, inner.width - look::Combo_Arrow_Width);
    bool cut = false;
    node.text = Shrunk_To_Fit(style, Shown_Text(e), inner, look::Body_Text_Floor, cut, node);
    node.caption_cut = cut;
    const double height = std::max(line, node.text->Extent().height);
    return {widest + chrome.left + chrome.right + look::Combo_Arrow_Width,
            height + chrome.top + chrome.bottom};
}

std::shared_ptr<const Path_Geometry> Layout::Geometry_Of(const std::wstring& data) {
    if (const auto it = geometries_.find(data); it != geometries_.end()) return it->second;
    auto parsed = std::make_shared<Path_Geometry>();
    std::string error;
    (void)Parse_Path_Data(data, *parsed, error);  // drawn up to its first error
    if (geometries_.size() > 1024) geometries_.clear();
    geometries_.emplace(data, parsed);
    return parsed;
}

Size Layout::Measure_Shape(Element& e) {
    Rect bounds;
    if (e.Kind() == Element_Kind::Path) {
        const auto geometry = Geometry_Of(Value<std::wstring>(e, Property::Data, {}));
        nodes_[&e].geometry = geometry;
        bounds = geometry->bounds;
    } else if (const auto points =
                   Value<std::shared_ptr<xaml::Point_Collection>>(e, Property::Points, nullptr)) {
        const auto& list = points->Points();
        if (!list.empty()) {
            double l = list[0].x, t = list[0].y, r = l, b = t;
            for (const xaml::Point& p : list) {
                l = std::min(l, p.x);
                t = std::min(t, p.y);
                r = std::max(r, p.x);
                b = std::max(b, p.y);
            }
            bounds = Rect{l, t, r - l, b - t};
        }
    }
    const bool stretched = e.Has_Value(Property::Stretch) && Value<int>(e, Property::Stretch, 0) != 0;
    const double half = Stroke_Of(e) / 2;
    if (stretched) return {bounds.width + 2 * half, bounds.height + 2 * half};
    return {std::max(0.0, bounds.Right() + half), std::max(0.0, bounds.Bottom() + half)};
}

Size Layout::Measure_Image(Element& e, Size room) {
    const auto source = Value<std::shared_ptr<xaml::Bitmap_Image>>(e, Property::Source, nullptr);
    auto picture = source ? images_.Get(source->Get_Uri_Source()) : nullptr;
    nodes_[&e].picture = picture;
    if (!picture) return {};
    Size natural{static_cast<double>(picture->Width()), static_cast<double>(picture->Height())};
    const int stretch = e.Has_Value(Property::Stretch) ? Value<int>(e, Property::Stretch, 2) : 2;
    if (stretch == 0) return natural;
    double scale = Infinite;
    if (std::isfinite(room.width) && natural.width > 0) scale = std::min(scale, room.width / natural.width);
    if (std::isfinite(room.height) && natural.height > 0)
        scale = std::min(scale, room.height / natural.height);
    if (!std::isfinite(scale)) scale = 1;
    return {natural.width * scale, natural.height * scale};
}

Size Layout::Measure_Text_Block(Element& e, const Node& node, const Text_Look& look, Size room) {
    const Thickness chrome = Chrome(e);
    const Size inner = Deflate(room, chrome);
    if (Shrinks_To_Fit(e)) {
        Node& n = nodes_[&e];
        bool cut = false;
        auto layout = Shrunk_To_Fit(Style_Of(e, look), Shown_Text(e), inner, look::Body_Text_Floor, cut, n);
        n.caption_cut = cut;
        const Size size = layout->Extent();
        n.text = std::move(layout);
        return Inflate(size, chrome);
    }
    auto layout = Text_For(e, node, Shown_Text(e), inner.width);
    Size size = layout->Extent();
    Text_Style style = Style_Of(e, look);
    size.height = std::max(size.height, text_.Line_Height(style));
    nodes_[&e].text = std::move(layout);
    return Inflate(size, chrome);
}

Size Layout::Measure_Text_Box(Element& e, const Node& node, const Text_Look& look, Size room) {
    const Thickness chrome = Chrome(e);
    const Size inner = Deflate(room, chrome);
    auto layout = Text_For(e, node, Shown_Text(e), inner.width - look::Caret_Width);
    Text_Style style = Style_Of(e, look);
    Size size{std::max(look::Min_Text_Box_Width, layout->Extent().width + look::Caret_Width),
              std::max(layout->Extent().height, text_.Line_Height(style))};
    nodes_[&e].text = std::move(layout);
    return Inflate(size, chrome);
}

// Single-child elements and content controls: the child or the text inside the chrome.
Size Layout::Measure_Content_Control(Element& e, const Text_Look& look, Size room) {
    const Element_Kind k = e.Kind();
    const auto& children = e.Visual_Children();
    const Thickness chrome = Chrome(e);
    double glyph = 0;
    if (Has_Check_Glyph(e)) glyph = look::Check_Box_Size + look::Check_Gap;
    Size inner = Deflate(room, chrome);
    inner.width = std::max(0.0, inner.width - glyph);
    if (k == Element_Kind::ScrollViewer) inner.height = Infinite;
    Size content;
    // A text shown before a child took its place (or the other way round) is not drawn again.
    if (!children.empty())
        nodes_[&e].text.reset();
    else
        nodes_[&e].caption.reset();
    if (!children.empty() && Is_Image_Button(e)) {
        content = Measure_Image_Button(e, look, inner);
    } else if (!children.empty()) {
        content = Measure(*children.front(), inner, look);
        if (k == Element_Kind::ScrollViewer) nodes_[&e].content_height = content.height;
    } else if (e.Applies(Property::Content)) {
        content = Measure_Content_Text(e, look, inner);
    }
    if (Has_Check_Glyph(e)) {
        content.width += content.width > 0 ? glyph : look::Check_Box_Size;
        content.height = std::max(content.height, look::Check_Box_Size);
    }
    Size out = Inflate(content, chrome);
    if (k == Element_Kind::ScrollViewer && std::isfinite(room.height))
        out.height = std::min(out.height, room.height);
    return out;
}

Size Layout::Measure_Image_Button(Element& e, const Text_Look& look, Size inner) {
    Element& icon_element = *e.Visual_Children().front();
    const std::wstring tag = e.Get_Tag();
    if (tag.empty()) {
        const Size content = Measure(icon_element, inner, look);
        nodes_[&e].caption.reset();
        return content;
    }
    // The icon takes what it needs; the caption fits itself into the rest.
    const Size icon = Measure(icon_element, inner, look);
    const double rest = std::isfinite(inner.height)
                            ? std::max(0.0, inner.height - icon.height - look::Caption_Gap)
                            : Infinite;
    bool cut = false;
    const double floor = Caption_Floor(e);
    auto caption = Caption_For(look, tag, {inner.width, rest}, floor, cut, 1, Breaks_Long_Words(e));
    const Size c = caption->Extent();
    const Size content{std::max(icon.width, c.width), icon.height + look::Caption_Gap + c.height};
    // What a grid column must give the button for the caption's longest word to fit.
    Text_Style own;
    own.family = look.family;
    own.bold = look.bold;
    own.size = look.size;
    Text_Style at_floor = own;
    at_floor.size = std::min(look.size, floor);
    at_floor.bold = false;
    const Thickness chrome = Chrome(e);
    const double sides = chrome.left + chrome.right + look::Caption_Side_Room;
    Node& n = nodes_[&e];
    n.caption_cut = cut;
    n.caption = std::move(caption);
    n.least_width = std::max(icon.width, Widest_Word(text_, tag, own)) + sides;
    n.least_width_at_floor = std::max(icon.width, Widest_Word(text_, tag, at_floor)) + sides;
    return content;
}

Size Layout::Measure_Content_Text(Element& e, const Text_Look& look, Size inner) {
    const std::wstring text = Shown_Text(e);
    nodes_[&e].caption_cut = false;
    if (text.empty()) {
        nodes_[&e].text.reset();
        return {};
    }
    if (Wraps(e) && std::isfinite(inner.width)) {
        // A button whose text may wrap fits it to its face as an image button's caption fits:
        // on more lines, then smaller, down to the floor. A check box's lines stand beside its
        // glyph, from the left.
        bool cut = false;
        auto layout = Caption_For(look, text, inner, look::Body_Text_Floor, cut, Has_Check_Glyph(e) ? 0 : 1,
                                  Breaks_Long_Words(e));
        const Size content = layout->Extent();
        nodes_[&e].text = std::move(layout);
        nodes_[&e].caption_cut = cut;
        return content;
    }
    Text_Style style = Style_Of(e, look);
    style.alignment = 0;
    auto layout = text_.Layout(text, style);
    const Size content = layout->Extent();
    nodes_[&e].text = std::move(layout);
    return content;
}

void Layout::Arrange_Child(Element& child, const Rect& slot, Node& parent) {
    Arrange(child, slot, parent.clip, parent.clipped);
}

void Layout::Arrange(Element& element, const Rect& slot, const Rect& clip, bool clipped) {
    Node& node = nodes_[&element];
    // Same slot and view, nothing changed below since it was placed, not measured again since,
    // and placed by the last pass: every place below stands as it is.
    const std::uint64_t newest = std::max(element.Subtree_Changed_At(), xaml::Last_Resource_Change());
    if (!full_ && node.pass + 1 == pass_ && node.arranged_at != 0 && node.arranged_at >= newest &&
        node.arranged_at >= node.measured_at && node.arranged_slot == slot && node.clip == clip &&
        node.clipped == clipped) {
        node.pass = pass_;
        Keep_Places(element);
        return;
    }
    node.pass = pass_;
    node.arranged_slot = slot;
    node.arranged_at = xaml::Last_Change_Stamp();
    node.clip = clip;
    node.clipped = clipped;
    if (element.Get_Visibility() == xaml::Visibility::Collapsed) {
        node.visible = false;
        node.bounds = Rect{slot.x, slot.y, 0, 0};
        node.extent = Rect{};
        return;
    }
    node.visible = true;
    const Rect inner = Deflate(slot, element.Get_Margin());
    const Size desired = Deflate(node.desired, element.Get_Margin());
    const double width = element.Get_Width(), height = element.Get_Height();
    const int h_align = Value<int>(element, Property::HorizontalAlignment, 0);
    const int v_align = Value<int>(element, Property::VerticalAlignment, 0);
    Rect box;
    box.width = !std::isnan(width) ? std::max(0.0, width) : h_align == 0 ? inner.width : desired.width;
    box.height = !std::isnan(height) ? std::max(0.0, height) : v_align == 0 ? inner.height : desired.height;
    box.x = h_align == 1   ? inner.x
            : h_align == 3 ? inner.Right() - box.width
                           : inner.x + (inner.width - box.width) / 2;
    if (h_align == 0 && std::isnan(width)) box.x = inner.x;
    box.y = v_align == 1   ? inner.y
            : v_align == 3 ? inner.Bottom() - box.height
                           : inner.y + (inner.height - box.height) / 2;
    if (v_align == 0 && std::isnan(height)) box.y = inner.y;
    node.bounds = box;
    Arrange_Content(element, node);
    // Children may have grown the map: take the node again before writing its extent.
    Node& after = nodes_[&element];
    Rect extent = after.bounds.Inflate(1 + Stroke_Of(element) / 2);
    if (element.Kind() == Element_Kind::Polyline || element.Kind() == Element_Kind::Path) {
        // A line drawn without stretching may stand outside the box it was given.
        extent = extent.Union(
            Rect{after.bounds.x, after.bounds.y, after.desired.width, after.desired.height}.Inflate(
                1 + Stroke_Of(element)));
    }
    if (element.Kind() == Element_Kind::TextBlock) {
        // A text wider or taller than its box is drawn past it (centred text on both sides): what
        // it drew must be painted over when it changes, or a shorter text leaves its pixels.
        const double wider = std::max(0.0, after.desired.width - after.bounds.width);
        const double taller = std::max(0.0, after.desired.height - after.bounds.height);
        if (wider > 0 || taller > 0) {
            extent = extent.Union(Rect{after.bounds.x - wider, after.bounds.y - taller,
                                       after.bounds.width + 2 * wider, after.bounds.height + 2 * taller}
                                      .Inflate(1));
        }
    }
    for (const auto& child : element.Visual_Children()) {
        if (const Node* n = Find(child.get()); n && n->visible && n->pass == pass_)
            extent = extent.Union(n->extent);
    }
    if (after.clipped) extent = extent.Intersect(after.clip);
    after.extent = extent;
}

void Layout::Arrange_Content(Element& e, Node& node) {
    switch (e.Kind()) {
        case Element_Kind::Grid: Arrange_Grid(e, node, node.bounds); return;
        case Element_Kind::StackPanel: Arrange_Stack_Panel(e, node); return;
        case Element_Kind::Canvas: Arrange_Canvas(e, node); return;
        case Element_Kind::ListBox:
        case Element_Kind::ScrollViewer: Arrange_Scrolled(e, node); return;
        case Element_Kind::TextBlock:
        case Element_Kind::TextBox:
        case Element_Kind::PasswordBox: Arrange_Text(e, node); return;
        case Element_Kind::ComboBox: return;
        default: Arrange_Content_Control(e, node); return;
    }
}

void Layout::Arrange_Text(Element& e, Node& node) {
    // Fitted to the room its measure had, which its box is laid out from.
    if (Shrinks_To_Fit(e) && node.text) return;
    const Rect inner = Deflate(node.bounds, Chrome(e));
    const double caret = e.Kind() == Element_Kind::TextBlock ? 0 : look::Caret_Width;
    node.text = Text_For(e, node, Shown_Text(e), inner.width - caret);
}

void Layout::Arrange_Content_Control(Element& e, Node& node) {
    const Element_Kind k = e.Kind();
    const auto& children = e.Visual_Children();
    if (children.empty()) return;
    Rect inner = Deflate(node.bounds, Chrome(e));
    if (Is_Image_Button(e)) {
        Arrange_Image_Button(e, inner);
        return;
    }
    if (Has_Check_Glyph(e)) {
        const double glyph = look::Check_Box_Size + look::Check_Gap;
        inner.x += glyph;
        inner.width = std::max(0.0, inner.width - glyph);
    }
    if (Is_Button_Face(k) || k == Element_Kind::ComboBoxItem || k == Element_Kind::ListBoxItem ||
        Is_Check(k)) {
        // Content of a button sits in its middle unless it asks otherwise.
        const Element& child = *children.front();
        const Node* n = Find(&child);
        const Size d = n ? n->desired : Size{};
        if (Is_Button_Face(k) && !child.Has_Value(Property::HorizontalAlignment)) {
            inner.x += std::max(0.0, (inner.width - d.width) / 2);
            inner.width = std::min(inner.width, d.width);
        }
        if (!child.Has_Value(Property::VerticalAlignment)) {
            inner.y += std::max(0.0, (inner.height - d.height) / 2);
            inner.height = std::min(inner.height, d.height);
        }
    }
    Arrange_Child(*children.front(), inner, node);
}

// Icon and caption stand together in the middle of the face, the caption under the icon.
void Layout::Arrange_Image_Button(Element& e, const Rect& inner) {
    Element& icon = *e.Visual_Children().front();
    const Node* n = Find(&icon);
    const Size d = n ? n->desired : Size{};
    const auto& caption = nodes_[&e].caption;
    const double caption_height = caption ? caption->Extent().height + look::Caption_Gap : 0;
    const double top = inner.y + std::max(0.0, (inner.height - d.height - caption_height) / 2);
    const Rect slot{inner.x + std::max(0.0, (inner.width - d.width) / 2), top, std::min(inner.width, d.width),
                    d.height};
    Node& self = nodes_[&e];
    self.caption_box =
        caption ? Rect{inner.x, top + d.height + look::Caption_Gap, inner.width, caption->Extent().height}
                : Rect{};
    Arrange_Child(icon, slot, self);
}

}  // namespace platform::render
