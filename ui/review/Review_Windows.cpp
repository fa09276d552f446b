#include "ui/review/Review_Windows.h"

#include <algorithm>
#include <cmath>

namespace {

int Ceil_Div(std::int64_t a, std::int64_t b) {
    if (b <= 0) return 0;
    return static_cast<int>((a + b - 1) / b);
}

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
    m_RecordsInView = in_view;
    Set_Page_Counter(z);
    cursors = first_window ? review_cursor::Positions{First_Cursor_A, First_Cursor_B}
                           : review_cursor::Positions{0, m_GraphWidth};
    z.records_per_pixel = static_cast<float>(in_view) / static_cast<float>(m_GraphWidth);
    m_ZoomStack.push_back(z);
    Update_Pixels_Per_Record();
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
    Set_Page_Counter(t);
    return true;
}

void Review_Windows::Set_Page_Counter(const Zoom_Level& level) {
    total_pages_ = Ceil_Div(m_LoadedRecords, m_RecordsInView);
    current_page_ = Ceil_Div(level.last, m_RecordsInView);
}

std::int32_t Review_Windows::Page_Limit(std::int32_t record_total) const {
    // Records not loaded yet hold nothing: a page step never shows them.
    return std::min(record_total, m_LoadedRecords);
}

bool Review_Windows::Shift_Levels(int direction, std::int32_t limit) {
    for (;;) {
        int moved = -1;
        for (int i = static_cast<int>(m_ZoomStack.size()) - 1; i >= 0; --i) {
            Zoom_Level& l = m_ZoomStack[static_cast<std::size_t>(i)];
            const std::int32_t w = l.last - l.first;
            // A level stays inside the level around it (the outermost inside the records).
            const bool fits =
                direction > 0
                    ? l.last + w < (i == 0 ? limit : m_ZoomStack[static_cast<std::size_t>(i - 1)].last)
                    : l.first - w > (i == 0 ? 0 : m_ZoomStack[static_cast<std::size_t>(i - 1)].first);
            if (!fits) continue;
            l.first += direction * w;
            l.last += direction * w;
            moved = i;
            break;
        }
        if (moved < 0) return false;
        m_ShiftedLevel = moved;
        if (moved == static_cast<int>(m_ZoomStack.size()) - 1) return true;
    }
}

bool Review_Windows::Page_Forward(std::int32_t record_total) {
    if (m_ZoomStack.empty()) return false;
    const std::int32_t limit = Page_Limit(record_total);
    if (m_ZoomStack.size() == 1 && record_total > First_Window_Records) {
        Zoom_Level& l = m_ZoomStack[0];
        const std::int32_t w = l.last - l.first;
        if (l.last + w < limit) {
            l.first += w;
            l.last += w;
        } else {
            l.first = std::max(0, limit - w);
            l.last = l.first + w;
        }
        return true;
    }
    if (Shift_Levels(1, limit)) return true;
    // No level can move: every level ends at the last record.
    for (Zoom_Level& l : m_ZoomStack) {
        const std::int32_t w = l.last - l.first;
        l.first = std::max(0, limit - w);
        l.last = l.first + w;
    }
    return true;
}

bool Review_Windows::Page_Back(std::int32_t record_total) {
    if (m_ZoomStack.empty()) return false;
    if (m_ZoomStack.size() == 1 && record_total > First_Window_Records) {
        Zoom_Level& l = m_ZoomStack[0];
        const std::int32_t w = l.last - l.first;
        if (l.first - w > 0) {
            l.first -= w;
            l.last -= w;
        } else {
            l = Zoom_Level{0, w, l.records_per_pixel};
        }
        return true;
    }
    if (Shift_Levels(-1, 0)) return true;
    for (Zoom_Level& l : m_ZoomStack) {
        const std::int32_t w = l.last - l.first;
        l.first = 0;
        l.last = w;
    }
    return true;
}

std::optional<int> Review_Windows::Add_Loaded(std::int32_t records) {
    if (records > 0) m_LoadedRecords += records;
    if (m_RecordsInView == 0) return std::nullopt;
    const int pages = Ceil_Div(m_LoadedRecords, m_RecordsInView);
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
