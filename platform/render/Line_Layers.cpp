/*
 * Draws a long polyline by comparing its points with those of the last paint and reusing what was
 * already stroked. Paint finds or makes the element's layer, then picks one of four ways: lay the
 * picture as it is, append, shift and append, or redraw. The last three all end in Finish, which
 * extends the base surface by whole runs, copies it to the picture and strokes the remainder
 * there. Both surfaces share one size and format, and base_end, points and moved must change
 * together with the pixels.
 */
#include "platform/render/Line_Layers.h"

#include "platform/render/Element_Values.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::render {

using xaml::Element;
using xaml::Element_Kind;
using xaml::Point;
using xaml::Property;

namespace {

using Brush = std::shared_ptr<xaml::Solid_Color_Brush>;

std::shared_ptr<xaml::Point_Collection> Points_Of(const Element& e) {
    return Value<std::shared_ptr<xaml::Point_Collection>>(e, Property::Points, nullptr);
}

// n when the new points are the old ones moved n to the left at the old x positions, the new
// ones after them; none (-1) otherwise. At least two old points must stay in view.
long Moved_By(const std::vector<Point>& old, const std::vector<Point>& now) {
    const std::size_t m = old.size(), k = now.size();
    if (m < 2 || k < 2) return -1;
    for (std::size_t i = 0; i < std::min(m, k); ++i)
        if (old[i].x != now[i].x) return -1;
    for (std::size_t n = 0; n + 2 <= m && n <= m / 2; ++n) {
        if (k < m - n) break;  // points taken away at the right end: drawn whole
        bool same = true;
        for (std::size_t i = 0; i + n < m; ++i) {
            if (now[i].y != old[i + n].y) {
                same = false;
                break;
            }
        }
        if (same) return static_cast<long>(n);
    }
    return -1;
}

bool Same_Origin(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y; }

// The kept area may be larger than what this frame needs; only reaching outside it forces new
// surfaces.
bool Holds(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

void Clear_Surface(cairo_surface_t* surface) {
    // Cairo wants a flush before its pixels are written directly and mark_dirty after; zero bytes
    // are transparent in ARGB32.
    cairo_surface_flush(surface);
    std::memset(cairo_image_surface_get_data(surface), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                    static_cast<std::size_t>(cairo_image_surface_get_height(surface)));
    cairo_surface_mark_dirty(surface);
}

}  // namespace

void Line_Layers::Surface_Deleter::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

Line_Layers::Line_Layers() = default;
Line_Layers::~Line_Layers() = default;

bool Line_Layers::Applies(const Element& e) {
    if (e.Kind() != Element_Kind::Polyline) return false;
    if (Value<Brush>(e, Property::Fill, nullptr) != nullptr) return false;
    if (e.Has_Value(Property::Stretch) && Value<int>(e, Property::Stretch, 0) != 0) return false;
    const Brush stroke = Value<Brush>(e, Property::Stroke, nullptr);
    // Written as a negated comparison so that a NaN thickness is refused too.
    if (!stroke || stroke->Get_Color().a == 0 || !(Value<double>(e, Property::StrokeThickness, 1.0) > 0))
        return false;
    const auto points = Points_Of(e);
    // A run of 32 segments takes 33 points, so 34 is the least that qualifies.
    return points && points->Size() > Polyline_Run + 1;
}

// Layers are keyed by address and do not own the element, so an entry stays until it is dropped
// here or in Clear. The next Paint of a forgotten element draws it whole.
void Line_Layers::Forget(const Element* element) { layers_.erase(element); }

void Line_Layers::Clear() { layers_.clear(); }

void Line_Layers::Stroke(cairo_surface_t* surface, const Layer& layer, const std::vector<Point>& points,
                         std::size_t from, std::size_t to) {
    // Both ends are point indices and are included. This also covers an empty line (to is 0) and a
    // line ending exactly on a run boundary (from equals to).
    if (to >= points.size() || from >= to) return;
    cairo_t* cr = cairo_create(surface);
    // Points count from the element's origin, surface pixels from the area's: with bounds.x 50 and
    // area.x 40, a point at x 5 lands at 15.
    cairo_translate(cr, layer.bounds.x - layer.area.x, layer.bounds.y - layer.area.y);
    cairo_set_source_rgba(cr, layer.color.r / 255.0, layer.color.g / 255.0, layer.color.b / 255.0,
                          layer.color.a / 255.0);
    cairo_set_line_width(cr, layer.thickness);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Runs that join where the last ended: the round caps of two runs meeting draw the round
    // join the single stroke would.
    for (std::size_t start = from; start < to; start += Polyline_Run) {
        const std::size_t end = std::min(to, start + Polyline_Run);
        cairo_move_to(cr, points[start].x, points[start].y);
        for (std::size_t i = start + 1; i <= end; ++i) cairo_line_to(cr, points[i].x, points[i].y);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
}

void Line_Layers::Move_Left(cairo_surface_t* surface, int pixels) {
    if (pixels <= 0) return;
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    // Four bytes a pixel: a width of 100 moved by 3 keeps 388 bytes and clears 12. A move of the
    // full width or more keeps nothing and clears the row.
    const auto kept = static_cast<std::size_t>(std::max(0, width - pixels)) * 4;
    const auto shift = static_cast<std::size_t>(std::min(pixels, width)) * 4;
    for (int y = 0; y < height; ++y) {
        auto* row = data + static_cast<std::size_t>(y) * stride;
        // Source and target overlap within the row, hence memmove.
        if (kept > 0) std::memmove(row, row + shift, kept);
        std::memset(row + kept, 0, shift);
    }
    cairo_surface_mark_dirty(surface);
}

void Line_Layers::Draw_Whole(Layer& layer, const std::vector<Point>& points) {
    Clear_Surface(layer.surface.get());
    // Both counters go back to zero before Finish, which then strokes from the first point and
    // starts a new reference for rounding moves.
    layer.base_end = 0;
    layer.moved = 0;
    Finish(layer, points);
}

void Line_Layers::Finish(Layer& layer, const std::vector<Point>& points) {
    const std::size_t last = points.empty() ? 0 : points.size() - 1;
    // With 100 points, last is 99: base_end goes to 32, 64 and 96, and segments 96 to 99 go on the
    // picture only. Stroked into the base, they would be blended over themselves once the run
    // filled up.
    while (layer.base_end + Polyline_Run <= last) {
        Stroke(layer.surface.get(), layer, points, layer.base_end, layer.base_end + Polyline_Run);
        layer.base_end += Polyline_Run;
    }
    // The picture: the base, and over it the rest as a whole drawing strokes it last.
    cairo_surface_flush(layer.surface.get());
    cairo_surface_flush(layer.picture.get());
    // One copy of stride times height is enough because Paint creates both surfaces with equal
    // size and format.
    std::memcpy(cairo_image_surface_get_data(layer.picture.get()),
                cairo_image_surface_get_data(layer.surface.get()),
                static_cast<std::size_t>(cairo_image_surface_get_stride(layer.surface.get())) *
                    static_cast<std::size_t>(cairo_image_surface_get_height(layer.surface.get())));
    cairo_surface_mark_dirty(layer.picture.get());
    Stroke(layer.picture.get(), layer, points, layer.base_end, last);
    // Kept as the measure for the next Paint's comparison, so it must match what was just drawn.
    layer.points = points;
}

void Line_Layers::Paint(cairo_t* cr, const Element& e, const Node& node, const Rect& room) {
    const auto collection = Points_Of(e);
    if (!collection) return;
    const std::vector<Point>& points = collection->Points();
    const Brush stroke = Value<Brush>(e, Property::Stroke, nullptr);
    const xaml::Color color = stroke ? stroke->Get_Color() : xaml::Color{};
    const double thickness = std::max(0.0, Value<double>(e, Property::StrokeThickness, 1.0));
    const Rect needed = room.Pixel_Cover();
    if (needed.Empty()) return;
    // A new element gets an empty layer here; its null surface makes the fit test fail and leads
    // to a whole drawing.
    Layer& layer = layers_[&e];
    const bool fits = layer.surface && Holds(layer.area, needed) && Same_Origin(layer.bounds, node.bounds) &&
                      layer.color == color && layer.thickness == thickness;
    if (!fits) {
        // With the origin unchanged the area only grows, so a line whose reach swings back and
        // forth does not need new surfaces each time.
        layer.area =
            layer.surface && Same_Origin(layer.bounds, node.bounds) ? needed.Union(layer.area) : needed;
        const int w = static_cast<int>(layer.area.width), h = static_cast<int>(layer.area.height);
        layer.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        layer.picture.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        layer.bounds = node.bounds;
        layer.color = color;
        layer.thickness = thickness;
        Draw_Whole(layer, points);
        last_update_ = 3;
    } else if (points == layer.points) {
        last_update_ = 0;
    } else if (const long n = Moved_By(layer.points, points);
               n < 0 || (n > 0 && layer.base_end < static_cast<std::size_t>(n) + 1)) {
        // Taken when no move was recognised, or when the move would leave no stroked segment in
        // the base; the second test also keeps the unsigned subtraction of n below from wrapping.
        Draw_Whole(layer, points);
        last_update_ = 3;
    } else if (n == 0) {
        Finish(layer, points);
        last_update_ = 1;
    } else {
        // The old points' mean spacing places the move; it is counted from the last whole
        // drawing so that rounding does not add up.
        const auto& old = layer.points;
        const double spacing = (old.back().x - old.front().x) / static_cast<double>(old.size() - 1);
        // With a spacing of 2.5, moving one point at a time shifts by 3 pixels, then 2: the
        // rounded totals are 0, 3 and 5.
        const long long before = std::llround(static_cast<double>(layer.moved) * spacing);
        layer.moved += n;
        const long long after = std::llround(static_cast<double>(layer.moved) * spacing);
        Move_Left(layer.surface.get(), static_cast<int>(std::clamp<long long>(after - before, 0, 1 << 20)));
        // Old point i is now point i - n, so the base's end is renumbered: 64 moved by 3 becomes
        // 61, and the next run goes from 61 to 93.
        layer.base_end -= static_cast<std::size_t>(n);
        Finish(layer, points);
        last_update_ = 2;
    }
    cairo_save(cr);
    // The area's corner is the picture's place on the frame, the inverse of the offset used in
    // Stroke.
    cairo_set_source_surface(cr, layer.picture.get(), layer.area.x, layer.area.y);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace platform::render
