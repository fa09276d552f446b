#pragma once

// The strokes of long polylines (a trend chart's curves) kept in a picture of their own between
// frames, so that a frame draws only the segments that changed and lays the kept picture on the
// frame. A curve that grew gets its new segments; a strip chart whose values moved to the left
// (the x positions staying) gets its picture moved by as many pixels and the segments that came
// in at its right end; anything else draws the line again whole. A line drawn whole gives the
// pixels the renderer gave it before it kept pictures: the same runs of segments, stroked one
// after the other into a transparent picture that is then laid on the frame once.
//
// Where the points are not a whole number of pixels apart, a moved picture places the older
// segments within a pixel of where a whole drawing would put them; the moves are counted from
// the last whole drawing, so the error does not add up.
//
// UI thread only, with the renderer that owns it.

#include "platform/render/Layout.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::render {

// Segments of a polyline stroked at once: cairo's cost for one stroke grows faster than its
// length (a trend curve of a point a pixel crosses its own outline at every step).
inline constexpr std::size_t Polyline_Run = 32;

class Line_Layers {
public:
    Line_Layers();
    ~Line_Layers();
    Line_Layers(const Line_Layers&) = delete;
    Line_Layers& operator=(const Line_Layers&) = delete;

    // Whether the element is drawn from a kept picture: an unfilled, unstretched polyline with
    // a stroke and more points than one run takes.
    static bool Applies(const xaml::Element& element);
    // Brings the element's picture up to date and lays it on the frame (through the frame's
    // clip). `room`: where the picture may reach (the line's extent and its panel's box).
    void Paint(cairo_t* cr, const xaml::Element& element, const Node& node, const Rect& room);
    void Forget(const xaml::Element* element);
    void Clear();
    std::size_t Count() const { return layers_.size(); }
    // What the last Paint did: 0 nothing new, 1 segments added, 2 moved and segments added,
    // 3 drawn whole. For tests and benchmarks.
    int Last_Update() const { return last_update_; }

private:
    struct Surface_Deleter {
        void operator()(cairo_surface_t* surface) const;
    };
    struct Layer {
        std::unique_ptr<cairo_surface_t, Surface_Deleter> surface;
        Rect area;    // in frame pixels, whole pixels
        Rect bounds;  // the element's box when drawn (its origin places the points)
        xaml::Color color{};
        double thickness = 0;
        // The runs of whole Polyline_Run segments from the line's first point, up to `base_end`:
        // what later frames keep. The frame's picture is this one with the last, unfinished run
        // stroked over it (in `picture`), as a whole drawing strokes it last.
        std::unique_ptr<cairo_surface_t, Surface_Deleter> picture;
        std::size_t base_end = 0;
        std::vector<xaml::Point> points;
        long long moved = 0;  // points moved out at the left since the last whole drawing
    };
    void Draw_Whole(Layer& layer, const std::vector<xaml::Point>& points);
    // The base's runs from base_end as far as whole runs go, then the picture: the base and
    // the rest of the line.
    void Finish(Layer& layer, const std::vector<xaml::Point>& points);
    static void Stroke(cairo_surface_t* surface, const Layer& layer, const std::vector<xaml::Point>& points,
                       std::size_t from, std::size_t to);
    static void Move_Left(cairo_surface_t* surface, int pixels);

    std::unordered_map<const xaml::Element*, Layer> layers_;
    int last_update_ = 0;
};

}  // namespace platform::render
