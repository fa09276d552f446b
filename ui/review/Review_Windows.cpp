#include "ui/review/Review_Windows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The page counter grows while loading only up to this many pages.
constexpr int Loading_Page_Counter_Limit = 10;

}  // namespace

namespace review_cursor {

Snapped Snap(float x, int mode, float pixels_per_record, std::span<const int> point_x) {
    Snapped result{static_cast<std::int32_t>(x), x};
    if (pixels_per_record <= 1.0F) return result;
    if (point_x.empty()) return Snapped{0, 0.0F};
    std::size_t i = 0;
    while (i < point_x.size() && static_cast<float>(point_x[i]) <= x) ++i;
    if (i == 0) return Snapped{0, static_cast<float>(point_x[0])};
    if (i == point_x.size()) i = point_x.size() - 1;
    const std::size_t p = i - 1;
    const float px = static_cast<float>(point_x[p]);
    const float qx = static_cast<float>(point_x[i]);
    if (qx <= px) return Snapped{static_cast<std::int32_t>(p), px};
    const float r = (x - px) / (qx - px);
    const bool to_q = r > 0.5F || (r == 0.5F && mode == Snap_Moving_Right);
    const std::size_t chosen = to_q ? i : p;
    return Snapped{static_cast<std::int32_t>(chosen), static_cast<float>(point_x[chosen])};
}

Positions Move_Targets(int direction, int cursor, int pixels, int source, Positions from, int width,
                       float pixels_per_record) {
    int d = pixels;
    int one = 1;
    const bool snapping = pixels_per_record > 1.0F;
    if (snapping && source == From_Button) {
        // A button step covers whole points.
        one = static_cast<int>(pixels_per_record);
        d = static_cast<int>(static_cast<float>(pixels) * pixels_per_record);
    }
    const bool button = source == From_Button;
    const int a = from.a;
    const int b = from.b;
    Positions to = from;
    if (direction == Left) {
        if (cursor == Cursor_A) {
            if (a - d >= 0)
                to.a = a - d;
            else if (button)
                to.a = a - one >= 0 ? a - one : 0;
            else
                to.a = 0;
        } else if (cursor == Cursor_B) {
            if (b - d >= a)
                to.b = b - d;
            else if (button)
                to.b = b - one >= a ? b - one : a;
            else
                to.b = a;
        } else if (cursor == Both) {
            if (a - d >= 0)
                to = {a - d, b - d};
            else if (a - one >= 0)
                to = {a - one, b - one};
            else
                to = {0, b - a};
        }
    } else if (direction == Right) {
        if (cursor == Cursor_A) {
            if (a + d <= b)
                to.a = a + d;
            else if (button)
                to.a = a + one <= b ? a + one : b;
            else
                to.a = b;
        } else if (cursor == Cursor_B) {
            if (b + d <= width)
                to.b = b + d;
            else if (button)
                to.b = b + one <= width ? b + one : width;
            else
                to.b = width;
        } else if (cursor == Both) {
            if (b + d <= width)
                to = {a + d, b + d};
            else if (b + one <= width)
                to = {a + one, b + one};
            else
                to = {width - (b - a), width};
        }
    }
    return to;
}

}  // namespace review_cursor

Review_Windows::Zoom_Result Review_Windows::Zoom_In(std::int32_t record_total) {
    Zoom_Level z;
    const bool first_window = m_ZoomStack.empty();
    if (first_window) {
        z.first = 0;
        z.last = std::min(record_total, First_Window_Records);
    } else {
        const Zoom_Level& t = m_ZoomStack.back();
        const float w = static_cast<float>(m_GraphWidth);
        z.first = static_cast<std::int32_t>(static_cast<float>(t.first) +
                                            static_cast<float>(cursors.a) * t.records_per_pixel);
        z.last = static_cast<std::int32_t>(static_cast<float>(t.last) -
                                           (w - static_cast<float>(cursors.b)) * t.records_per_pixel);
    }
    const std::int32_t in_view = z.last - z.first;
    // A window without records has nothing to draw, the first one included.
    if (in_view < 1) return Zoom_Result::Refused;
    if (!first_window) {
        const Zoom_Level& t = m_ZoomStack.back();
        if (in_view < Min_Records_In_View || (z.first == t.first && z.last == t.last))
            return Zoom_Result::Refused;
        m_SliderArmed = 0;
    }
    record_total_ = record_total;
    m_RecordsInView = in_view;
    cursors = first_window ? review_cursor::Positions{First_Cursor_A, First_Cursor_B}
                           : review_cursor::Positions{0, m_GraphWidth};
    z.records_per_pixel = static_cast<float>(in_view) / static_cast<float>(m_GraphWidth);
    z.phase = z.first % in_view;
    m_ZoomStack.push_back(z);
    Update_Pixels_Per_Record();
    Set_Page_Counter();
    return first_window ? Zoom_Result::Opened : Zoom_Result::Pushed;
}

bool Review_Windows::Zoom_Out() {
    if (m_ZoomStack.size() < 2) return false;
    m_ZoomStack.pop_back();
    cursors = {0, m_GraphWidth};
    // The table may have been shown or hidden since this level was left: its records per pixel
    // follow the plot it is drawn on, or a cursor would read and zoom on another width's scale.
    Zoom_Level& t = m_ZoomStack.back();
    t.records_per_pixel = static_cast<float>(t.last - t.first) / static_cast<float>(m_GraphWidth);
    Update_Pixels_Per_Record();
    m_RecordsInView = t.last - t.first;
    m_SliderArmed = 0;
    Set_Page_Counter();
    return true;
}

int Review_Windows::Steps_To_End(int direction, int most) const {
    std::vector<Zoom_Level> levels = m_ZoomStack;
    const std::int32_t limit = Page_Limit(record_total_);
    int steps = 0;
    int shifted = -1;
    while (steps < most && !levels.empty()) {
        const Zoom_Level before = levels.back();
        Page_Step(levels, direction, record_total_, limit, shifted);
        // A step that leaves the shown window where it was has put every level at its end.
        if (levels.back().first == before.first && levels.back().last == before.last) break;
        ++steps;
    }
    return steps;
}

void Review_Windows::Set_Page_Counter() {
    if (m_ZoomStack.empty()) {
        total_pages_ = 0;
        current_page_ = 0;
        return;
    }
    current_page_ = 1 + Steps_To_End(-1, std::numeric_limits<int>::max() - 1);
    total_pages_ = current_page_ + Steps_To_End(1, std::numeric_limits<int>::max() - current_page_);
}

bool Review_Windows::Count_Pages_Again() {
    const int total = total_pages_;
    const int current = current_page_;
    Set_Page_Counter();
    return total != total_pages_ || current != current_page_;
}

std::int32_t Review_Windows::Page_Limit(std::int32_t record_total) const {
    // Records not loaded yet hold nothing: a page step never shows them.
    return std::min(record_total, m_LoadedRecords);
}

void Review_Windows::Page_Step(std::vector<Zoom_Level>& levels, int direction, std::int32_t record_total,
                               std::int32_t limit, int& shifted) {
    if (levels.empty()) return;
    if (levels.size() == 1 && record_total > First_Window_Records) {
        Zoom_Level& l = levels[0];
        const std::int32_t w = l.last - l.first;
        if (direction > 0 && l.last + w < limit) {
            l.first += w;
            l.last += w;
        } else if (direction > 0) {
            l.first = std::max(0, limit - w);
            l.last = l.first + w;
        } else if (l.first - w > 0) {
            l.first -= w;
            l.last -= w;
        } else {
            l = Zoom_Level{0, w, l.records_per_pixel};
        }
        return;
    }
    // The shown window moves to the next page of its grid, and stops at the first or the last
    // record.
    Zoom_Level& top = levels.back();
    const std::int32_t w = top.last - top.first;
    if (w > 0) {
        const std::int32_t off_grid = ((top.first - top.phase) % w + w) % w;
        const std::int32_t on_grid = top.first - off_grid;
        top.first = direction > 0 ? std::max(0, std::min(on_grid + w, limit - w))
                                  : std::max(0, off_grid != 0 ? on_grid : on_grid - w);
        top.last = top.first + w;
    }
    shifted = static_cast<int>(levels.size()) - 1;
    // Each level below follows by whole widths of its own until it holds the one above: a zoom
    // out shows the window paged to within its level, and no level ever lies partly outside the
    // one below it (a page step back from there would jump to the log's start).
    for (std::size_t i = levels.size() - 1; i-- > 0;) {
        Zoom_Level& l = levels[i];
        const Zoom_Level& inner = levels[i + 1];
        const std::int32_t own = l.last - l.first;
        if (own <= 0) continue;
        if (inner.last > l.last) {
            l.first += (inner.last - l.last + own - 1) / own * own;
        } else if (inner.first < l.first) {
            l.first -= (l.first - inner.first + own - 1) / own * own;
        }
        l.first = std::max(0, std::min(l.first, std::max(limit, inner.last) - own));
        l.last = l.first + own;
    }
}

bool Review_Windows::Page_Forward(std::int32_t record_total) {
    if (m_ZoomStack.empty()) return false;
    record_total_ = record_total;
    Page_Step(m_ZoomStack, 1, record_total, Page_Limit(record_total), m_ShiftedLevel);
    Set_Page_Counter();
    return true;
}

bool Review_Windows::Page_Back(std::int32_t record_total) {
    if (m_ZoomStack.empty()) return false;
    record_total_ = record_total;
    Page_Step(m_ZoomStack, -1, record_total, Page_Limit(record_total), m_ShiftedLevel);
    Set_Page_Counter();
    return true;
}

std::optional<int> Review_Windows::Add_Loaded(std::int32_t records) {
    if (records > 0) m_LoadedRecords += records;
    if (m_RecordsInView == 0) return std::nullopt;
    // Only a count that shows more pages, and at most 10, matters while loading.
    const int pages =
        current_page_ + Steps_To_End(1, std::max(0, Loading_Page_Counter_Limit + 1 - current_page_));
    if (pages > total_pages_ && pages <= Loading_Page_Counter_Limit) {
        total_pages_ = pages;
        return pages;
    }
    return std::nullopt;
}

void Review_Windows::Set_Width(int width) {
    m_GraphWidth = width;
    // A zoom or a move on the wide plot can leave a cursor past the edge of the narrower one:
    // it comes to the edge, so that its line stands on the plot where its values are read and a
    // zoom between the cursors stays within the window shown.
    cursors.a = std::clamp(cursors.a, 0, width);
    cursors.b = std::clamp(cursors.b, cursors.a, width);
    if (m_ZoomStack.empty()) return;
    Zoom_Level& t = m_ZoomStack.back();
    t.records_per_pixel = static_cast<float>(m_RecordsInView) / static_cast<float>(m_GraphWidth);
    Update_Pixels_Per_Record();
}

void Review_Windows::Clear() {
    m_ZoomStack.clear();
    m_RecordsInView = 0;
    m_PixelsPerRecord = 1.0F;
    m_ShiftedLevel = -1;
}

void Review_Windows::Update_Pixels_Per_Record() {
    const float r = m_ZoomStack.empty() ? 1.0F : m_ZoomStack.back().records_per_pixel;
    m_PixelsPerRecord = r > 0.0F && r < 1.0F ? 1.0F / r : 1.0F;
}
