// The panels' share of the layout: Grid rows and columns, StackPanel, Canvas and the scrolled
// lists (ListBox, ScrollViewer), which place several children where the controls place one.

#include "platform/render/Element_Values.h"
#include "platform/render/Layout.h"
#include "platform/xaml/Items.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

using xaml::Element;
using xaml::Element_Kind;
using xaml::Property;
using xaml::Thickness;

namespace {

struct Span_Need {
    std::size_t start = 0, span = 1;
    double need = 0;
    // Below these widths a caption's longest word no longer fits (at its own size, at its floor).
    double least = 0, least_at_floor = 0;
};

// Star tracks share `left` by weight, except that a track holding a caption does not go below its
// least width: such a track takes its least and the others share what remains. False when the
// room cannot hold every least.
bool Share_Stars(const std::vector<xaml::Grid_Length>& defs, double left, const std::vector<double>& least,
                 std::vector<double>& size) {
    using Unit = xaml::Grid_Length::Unit;
    std::vector<bool> pinned(defs.size(), false);
    double stars = 0;
    for (const auto& d : defs) {
        if (d.unit == Unit::Star) stars += std::max(0.0, d.value);
    }
    for (;;) {
        const double unit = stars > 0 ? std::max(0.0, left) / stars : 0;
        bool changed = false;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].unit != Unit::Star || defs[i].value <= 0 || pinned[i] ||
                least[i] <= unit * defs[i].value)
                continue;
            pinned[i] = true;
            left -= least[i];
            stars -= defs[i].value;
            changed = true;
        }
        if (left < -0.01) return false;
        if (changed) continue;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].unit == Unit::Star)
                size[i] = pinned[i] ? least[i] : unit * std::max(0.0, defs[i].value);
        }
        return true;
    }
}

// Sizes of a grid's rows or columns: fixed pixels; Auto as large as its largest single-track
// child; star tracks share what is left by weight, or (with unlimited room) grow to their
// children.
std::vector<double> Solve_Tracks(const std::vector<xaml::Grid_Length>& defs, double room,
                                 const std::vector<Span_Need>& needs) {
    using Unit = xaml::Grid_Length::Unit;
    std::vector<double> size(defs.size(), 0.0);
    double fixed = 0, stars = 0;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].unit == Unit::Pixel) size[i] = std::max(0.0, defs[i].value);
        if (defs[i].unit == Unit::Star) stars += std::max(0.0, defs[i].value);
    }
    double star_unit = 0;
    for (const Span_Need& n : needs) {
        if (n.span != 1 || n.start >= defs.size()) continue;
        const auto& d = defs[n.start];
        if (d.unit == Unit::Auto) size[n.start] = std::max(size[n.start], n.need);
        if (d.unit == Unit::Star && d.value > 0) star_unit = std::max(star_unit, n.need / d.value);
    }
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].unit != Unit::Star) fixed += size[i];
    }
    if (std::isfinite(room) && stars > 0) {
        // Captions keep their size where the room allows, else step down to their floor; where
        // even that is too wide, every track keeps its share and the caption is reported cut.
        std::vector<double> least(defs.size(), 0.0), least_at_floor(defs.size(), 0.0);
        bool any = false;
        for (const Span_Need& n : needs) {
            if (n.span != 1 || n.start >= defs.size() || defs[n.start].unit != Unit::Star) continue;
            least[n.start] = std::max(least[n.start], n.least);
            least_at_floor[n.start] = std::max(least_at_floor[n.start], n.least_at_floor);
            any = any || n.least > 0;
        }
        const double left = std::max(0.0, room - fixed);
        if (any && (Share_Stars(defs, left, least, size) || Share_Stars(defs, left, least_at_floor, size)))
            return size;
        star_unit = left / stars;
    }
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].unit == Unit::Star) size[i] = star_unit * std::max(0.0, defs[i].value);
    }
    return size;
}

double Span_Sum(const std::vector<double>& sizes, std::size_t start, std::size_t span) {
    double sum = 0;
    for (std::size_t i = start; i < std::min(sizes.size(), start + span); ++i) sum += sizes[i];
    return sum;
}

bool Span_Has_Auto(const std::vector<xaml::Grid_Length>& defs, std::size_t start, std::size_t span) {
    for (std::size_t i = start; i < std::min(defs.size(), start + span); ++i) {
        if (defs[i].unit == xaml::Grid_Length::Unit::Auto) return true;
    }
    return false;
}

bool Span_Has_Star(const std::vector<xaml::Grid_Length>& defs, std::size_t start, std::size_t span) {
    for (std::size_t i = start; i < std::min(defs.size(), start + span); ++i) {
        if (defs[i].unit == xaml::Grid_Length::Unit::Star) return true;
    }
    return false;
}

struct Cell {
    std::size_t row = 0, column = 0, row_span = 1, column_span = 1;
};

Cell Cell_Of(const Element& child, std::size_t rows, std::size_t columns) {
    Cell c;
    c.row = static_cast<std::size_t>(std::clamp(child.Get_Grid_Row(), 0, static_cast<int>(rows) - 1));
    c.column =
        static_cast<std::size_t>(std::clamp(child.Get_Grid_Column(), 0, static_cast<int>(columns) - 1));
    c.row_span =
        static_cast<std::size_t>(std::clamp(child.Get_Grid_Row_Span(), 1, static_cast<int>(rows - c.row)));
    c.column_span = static_cast<std::size_t>(
        std::clamp(child.Get_Grid_Column_Span(), 1, static_cast<int>(columns - c.column)));
    return c;
}

std::vector<xaml::Grid_Length> Definitions(const std::vector<xaml::Grid_Length>& defs) {
    return defs.empty() ? std::vector<xaml::Grid_Length>{xaml::Grid_Length{}} : defs;
}

}  // namespace

Size Layout::Measure_Grid(Element& e, Node& node, Size room) {
    const auto& grid = static_cast<const xaml::Grid&>(e);
    const auto rows = Definitions(grid.Row_Definitions());
    const auto columns = Definitions(grid.Column_Definitions());
    const Text_Look look = node.look;
    // Provisional tracks: fixed and shared sizes before any Auto track has grown.
    const auto column_guess = Solve_Tracks(columns, room.width, {});
    const auto row_guess = Solve_Tracks(rows, room.height, {});
    std::vector<Span_Need> column_needs, row_needs;
    std::vector<std::pair<Element*, Cell>> cells;
    for (const auto& child : e.Visual_Children()) {
        const Cell c = Cell_Of(*child, rows.size(), columns.size());
        cells.emplace_back(child.get(), c);
        const bool auto_w = Span_Has_Auto(columns, c.column, c.column_span) || !std::isfinite(room.width);
        const bool auto_h = Span_Has_Auto(rows, c.row, c.row_span) || !std::isfinite(room.height);
        const Size d = Measure(*child,
                               {auto_w ? Infinite : Span_Sum(column_guess, c.column, c.column_span),
                                auto_h ? Infinite : Span_Sum(row_guess, c.row, c.row_span)},
                               look);
        const Node* n = Find(child.get());
        column_needs.push_back(
            {c.column, c.column_span, d.width, n ? n->least_width : 0, n ? n->least_width_at_floor : 0});
        row_needs.push_back({c.row, c.row_span, d.height});
    }
    const auto column_size = Solve_Tracks(columns, room.width, column_needs);
    const auto row_size = Solve_Tracks(rows, room.height, row_needs);
    // Children whose cell came out smaller than guessed (Auto tracks took room) are measured
    // again, so that wrapped text wraps at the real width. One spanning an Auto track and a star
    // track (a page over the whole content area, tiles' row included) is measured for the span
    // the tracks came to: its size never sets an Auto track, and its text must fit where it goes.
    const auto unlimited = [](const std::vector<xaml::Grid_Length>& defs, std::size_t start, std::size_t span,
                              double room_size) {
        return !std::isfinite(room_size) ||
               (Span_Has_Auto(defs, start, span) && !(span > 1 && Span_Has_Star(defs, start, span)));
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& [child, c] = cells[i];
        const bool auto_w = unlimited(columns, c.column, c.column_span, room.width);
        const bool auto_h = unlimited(rows, c.row, c.row_span, room.height);
        const Size cell{auto_w ? Infinite : Span_Sum(column_size, c.column, c.column_span),
                        auto_h ? Infinite : Span_Sum(row_size, c.row, c.row_span)};
        const Node* n = Find(child);
        if (n && (n->offered.width != cell.width || n->offered.height != cell.height)) {
            const Size d = Measure(*child, cell, look);
            column_needs[i].need = d.width;
            row_needs[i].need = d.height;
        }
    }
    const auto natural_w = Solve_Tracks(columns, Infinite, column_needs);
    const auto natural_h = Solve_Tracks(rows, Infinite, row_needs);
    return {Span_Sum(natural_w, 0, natural_w.size()), Span_Sum(natural_h, 0, natural_h.size())};
}

void Layout::Arrange_Grid(Element& e, Node& node, const Rect& inner) {
    const auto& grid = static_cast<const xaml::Grid&>(e);
    const auto rows = Definitions(grid.Row_Definitions());
    const auto columns = Definitions(grid.Column_Definitions());
    std::vector<Span_Need> column_needs, row_needs;
    std::vector<std::pair<Element*, Cell>> cells;
    for (const auto& child : e.Visual_Children()) {
        const Cell c = Cell_Of(*child, rows.size(), columns.size());
        cells.emplace_back(child.get(), c);
        const Node* n = Find(child.get());
        const Size d = n ? n->desired : Size{};
        column_needs.push_back(
            {c.column, c.column_span, d.width, n ? n->least_width : 0, n ? n->least_width_at_floor : 0});
        row_needs.push_back({c.row, c.row_span, d.height});
    }
    const auto column_size = Solve_Tracks(columns, inner.width, column_needs);
    const auto row_size = Solve_Tracks(rows, inner.height, row_needs);
    std::vector<double> column_at(columns.size() + 1, inner.x), row_at(rows.size() + 1, inner.y);
    for (std::size_t i = 0; i < columns.size(); ++i) column_at[i + 1] = column_at[i] + column_size[i];
    for (std::size_t i = 0; i < rows.size(); ++i) row_at[i + 1] = row_at[i] + row_size[i];
    for (const auto& [child, c] : cells) {
        const Rect slot{column_at[c.column], row_at[c.row],
                        column_at[c.column + c.column_span] - column_at[c.column],
                        row_at[c.row + c.row_span] - row_at[c.row]};
        Arrange_Child(*child, slot, node);
    }
}

Size Layout::Measure_Stack_Panel(Element& e, const Text_Look& look, Size room) {
    const bool horizontal = Value<int>(e, Property::Orientation, 0) == 1;
    Size total;
    for (const auto& child : e.Visual_Children()) {
        const Size d =
            Measure(*child, horizontal ? Size{Infinite, room.height} : Size{room.width, Infinite}, look);
        if (horizontal) {
            total.width += d.width;
            total.height = std::max(total.height, d.height);
        } else {
            total.height += d.height;
            total.width = std::max(total.width, d.width);
        }
    }
    return total;
}

void Layout::Arrange_Stack_Panel(Element& e, Node& node) {
    const Rect bounds = node.bounds;
    const bool horizontal = Value<int>(e, Property::Orientation, 0) == 1;
    double at = horizontal ? bounds.x : bounds.y;
    for (const auto& child : e.Visual_Children()) {
        const Node* n = Find(child.get());
        const Size d = n ? n->desired : Size{};
        const Rect slot = horizontal ? Rect{at, bounds.y, d.width, bounds.height}
                                     : Rect{bounds.x, at, bounds.width, d.height};
        at += horizontal ? d.width : d.height;
        Arrange_Child(*child, slot, node);
    }
}

Size Layout::Measure_Canvas(Element& e, const Text_Look& look) {
    for (const auto& child : e.Visual_Children()) Measure(*child, {Infinite, Infinite}, look);
    return {};
}

void Layout::Arrange_Canvas(Element& e, Node& node) {
    const Rect bounds = node.bounds;
    for (const auto& child : e.Visual_Children()) {
        const Node* n = Find(child.get());
        const Size d = n ? n->desired : Size{};
        Arrange_Child(
            *child,
            {bounds.x + child->Get_Canvas_Left(), bounds.y + child->Get_Canvas_Top(), d.width, d.height},
            node);
    }
}

Size Layout::Measure_List_Box(Element& e, const Text_Look& look, Size room) {
    const Thickness chrome = Chrome(e);
    const Size inner = Deflate(room, chrome);
    Size total;
    for (const auto& child : e.Visual_Children()) {
        const Size d = Measure(*child, {inner.width, Infinite}, look);
        total.height += d.height;
        total.width = std::max(total.width, d.width);
    }
    nodes_[&e].content_height = total.height;
    Size out = Inflate(total, chrome);
    if (std::isfinite(room.height)) out.height = std::min(out.height, room.height);
    return out;
}

void Layout::Arrange_Scrolled(Element& e, Node& node) {
    const bool list = e.Kind() == Element_Kind::ListBox;
    const auto& children = e.Visual_Children();
    const Rect view = Deflate(node.bounds, Chrome(e));
    std::vector<double> heights, tops;
    for (const auto& child : children) {
        const Node* n = Find(child.get());
        heights.push_back(list ? (n ? n->desired.height : 0)
                               : std::max(view.height, n ? n->desired.height : 0));
    }
    if (list) {
        // Where each item stands in the content, for bringing one into view.
        tops.push_back(0);
        for (const double h : heights) tops.push_back(tops.back() + h);
    }
    // The element keeps the offset: code and touches move it, the layout keeps it within what
    // the list holds now.
    double offset = 0;
    if (xaml::Scroll_Position* position = xaml::Scroll_Position_Of(e)) {
        position->Laid_Out_As(node.content_height, view.height, children, std::move(tops),
                              xaml::Last_Change_Stamp());
        offset = position->Offset();
    }
    node.scroll_offset = offset;
    const Rect clip = node.clipped ? view.Intersect(node.clip) : view;
    double at = view.y - offset;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Arrange(*children[i], {view.x, at, view.width, heights[i]}, clip, true);
        at += heights[i];
    }
}

}  // namespace platform::render
