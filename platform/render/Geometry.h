/*
 * Works out which whole pixels of a frame a redraw covers. Dirty_Region widens an added rectangle
 * to full pixels, cuts it to the frame, then merges it into a held one that it touches or keeps it
 * apart, up to a limit. Rect supplies the arithmetic: its right and bottom edges lie outside it,
 * and one without a positive width and height is empty.
 */
#pragma once

// Rectangles of the frame and the region that a redraw covers.

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::render {

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
    // Negated comparisons make a NaN size count as empty too.
    bool Empty() const { return !(width > 0) || !(height > 0); }
    bool Contains(double px, double py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }
    bool Intersects(const Rect& o) const {
        return !Empty() && !o.Empty() && x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
    }
    Rect Intersect(const Rect& o) const {
        const double l = std::max(x, o.x), t = std::max(y, o.y);
        const double r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
        return r > l && b > t ? Rect{l, t, r - l, b - t} : Rect{};
    }
    Rect Union(const Rect& o) const {
        // An empty rectangle must not pull the box towards its corner; Bounds relies on this when
        // it starts from a default Rect.
        if (Empty()) return o;
        if (o.Empty()) return *this;
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return Rect{l, t, std::max(Right(), o.Right()) - l, std::max(Bottom(), o.Bottom()) - t};
    }
    Rect Inflate(double d) const { return Rect{x - d, y - d, width + 2 * d, height + 2 * d}; }
    // The smallest rectangle of whole pixels that covers this one.
    Rect Pixel_Cover() const {
        const double l = std::floor(x), t = std::floor(y);
        // For x 1.5 and width 2 the edges become 1 and 4, so the width is 3.
        return Rect{l, t, std::ceil(Right()) - l, std::ceil(Bottom()) - t};
    }
    bool operator==(const Rect&) const = default;
};

// The parts of the frame to draw again: a few rectangles; many small ones are merged into
// their bounding box, where one pass costs less than many clips.
class Dirty_Region {
public:
    void Add(const Rect& rect, const Rect& frame) {
        const Rect r = rect.Pixel_Cover().Intersect(frame);
        if (r.Empty()) return;
        for (Rect& held : rects_) {
            // The extra pixel makes rectangles that only share an edge merge: held 0 to 10 and new
            // 10 to 15 overlap once the new one starts at 9.
            if (held.Intersects(r.Inflate(1))) {
                held = held.Union(r);
                return;
            }
        }
        rects_.push_back(r);
        // The 17th separate rectangle turns the list into one box.
        if (rects_.size() > Max_Rects) Collapse();
    }
    void Add_All(const Rect& frame) { rects_.assign(1, frame); }
    bool Empty() const { return rects_.empty(); }
    void Clear() { rects_.clear(); }
    const std::vector<Rect>& Rects() const { return rects_; }
    Rect Bounds() const {
        Rect b;
        for (const Rect& r : rects_) b = b.Union(r);
        return b;
    }
    bool Intersects(const Rect& r) const {
        for (const Rect& held : rects_) {
            if (held.Intersects(r)) return true;
        }
        return false;
    }
    // A plain sum: pixels shared by two held rectangles count twice.
    double Area() const {
        double a = 0;
        for (const Rect& r : rects_) a += r.width * r.height;
        return a;
    }

private:
    static constexpr std::size_t Max_Rects = 16;
    void Collapse() { rects_.assign(1, Bounds()); }
    std::vector<Rect> rects_;
};

}  // namespace platform::render
