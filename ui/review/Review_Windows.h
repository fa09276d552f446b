#pragma once

// The window logic of the review page, without elements: which records are drawn, the stack of
// zoom levels, paging, the page counter, and the two cursors' moves and snapping. The page
// (ReviewMode) applies what these decide to its elements.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// One window: records first to last - 1, and how many records fall on one pixel.
struct Zoom_Level {
    std::int32_t first = 0;
    std::int32_t last = 0;
    float records_per_pixel = 0.0F;
    // Where the level's pages lie: at phase + k * (last - first), and at the log's two ends. A
    // zoom's window starts at cursor A's record, anywhere; its page steps keep to that grid, so
    // that a step back to the log's start and forward again lands where the steps forward from
    // the zoom did, and the page counter keeps one total for the level.
    std::int32_t phase = 0;
    bool operator==(const Zoom_Level&) const = default;
};

namespace review_cursor {

// Directions, cursors and sources of a move; modes of the snap.
inline constexpr int Left = 3;
inline constexpr int Right = 4;
inline constexpr int Cursor_A = 0;
inline constexpr int Cursor_B = 1;
inline constexpr int Both = 2;
inline constexpr int From_Button = 5;
inline constexpr int From_Touch = 6;
inline constexpr int Snap_Plain = 2;
inline constexpr int Snap_Moving_Left = 3;
inline constexpr int Snap_Moving_Right = 4;

struct Snapped {
    std::int32_t index = 0;
    float x = 0.0F;
    bool operator==(const Snapped&) const = default;
};

// The point a cursor at x marks. With one record or more per pixel (pixels_per_record 1 or
// less) the pixel is the index; otherwise the nearer drawn point (`point_x`, curve 1's points
// in order), a tie going right only while moving right.
Snapped Snap(float x, int mode, float pixels_per_record, std::span<const int> point_x);

struct Positions {
    int a = 0;
    int b = 0;
    bool operator==(const Positions&) const = default;
};

// Where a move of `pixels` puts the cursors before snapping: A never passes B, B never passes A,
// both stay within 0 and the plot width. A button move with snapping on steps whole points.
Positions Move_Targets(int direction, int cursor, int pixels, int source, Positions from, int width,
                       float pixels_per_record);

}  // namespace review_cursor

class Review_Windows {
public:
    // The first window holds at most this many records; so does one page of a long log.
    static constexpr std::int32_t First_Window_Records = 150'000;
    static constexpr int Table_Shown_Width = 650;
    static constexpr int Table_Hidden_Width = 750;
    static constexpr int First_Cursor_A = 200;
    static constexpr int First_Cursor_B = 260;
    // A zoom in to fewer records in view is refused.
    static constexpr std::int32_t Min_Records_In_View = 10;

    enum class Zoom_Result { Opened, Pushed, Refused };

    // Opens the first window (empty stack) or pushes the window between the cursors.
    Zoom_Result Zoom_In(std::int32_t record_total);
    // Pops the top level; false at the first window.
    bool Zoom_Out();
    // One page step; false when no window is open. The page counter is taken again after it.
    bool Page_Forward(std::int32_t record_total);
    bool Page_Back(std::int32_t record_total);
    // Records loaded by the update; the new page total when the page counter is to show more
    // pages (only up to 10), else nothing.
    std::optional<int> Add_Loaded(std::int32_t records);
    // Takes the page counter again once every record is loaded (the count while loading stops
    // at 10 pages); true when it changed.
    bool Count_Pages_Again();
    // The plot width after the table was shown or hidden; the shown level's records per pixel
    // follow it, and a cursor past the new width comes to it.
    void Set_Width(int width);
    // Empties the stack (end of review); the loaded count stays with the page.
    void Clear();

    bool Empty() const { return m_ZoomStack.empty(); }
    const std::vector<Zoom_Level>& Levels() const { return m_ZoomStack; }
    // The shown window; all zero before the first one.
    Zoom_Level Top() const { return m_ZoomStack.empty() ? Zoom_Level{} : m_ZoomStack.back(); }
    std::int32_t Records_In_View() const { return m_RecordsInView; }
    std::int32_t Loaded_Records() const { return m_LoadedRecords; }
    float Pixels_Per_Record() const { return m_PixelsPerRecord; }
    int Width() const { return m_GraphWidth; }
    int Shifted_Level() const { return m_ShiftedLevel; }
    // The page counter as the last zoom or page step left it: the page shown is one more than
    // the steps back that reach the log's start, the total that and the steps forward that reach
    // the last loaded record. A zoom's window starts at cursor A's record, so its pages need not
    // lie on whole spans from the start: counting the steps themselves keeps every record within
    // the pages the slider reaches.
    int Total_Pages() const { return total_pages_; }
    int Current_Page() const { return current_page_; }

    review_cursor::Positions cursors{};

    // The page slider pages only when armed: a zoom, and the page setting the slider itself,
    // disarm it, so that this change does not page. Arm_Slider arms it and tells whether it was
    // armed already (the change that finds it disarmed only arms it).
    bool Arm_Slider() { return std::exchange(m_SliderArmed, std::uint8_t{1}) != 0; }
    void Disarm_Slider() { m_SliderArmed = 0; }
    bool Slider_Armed() const { return m_SliderArmed != 0; }

private:
    // One page step of the levels in `direction` (1 forward, -1 back) on a log of
    // `record_total` records of which the first `limit` may be shown; `shifted` becomes the
    // level the step moved, the shown one.
    static void Page_Step(std::vector<Zoom_Level>& levels, int direction, std::int32_t record_total,
                          std::int32_t limit, int& shifted);
    // The page steps in `direction` that change the shown window, up to `most`.
    int Steps_To_End(int direction, int most) const;
    void Update_Pixels_Per_Record();
    void Set_Page_Counter();
    // The last record a page step may show: the total, or fewer while loading goes on.
    std::int32_t Page_Limit(std::int32_t record_total) const;

    std::vector<Zoom_Level> m_ZoomStack;
    std::int32_t m_LoadedRecords = 0;
    std::int32_t m_RecordsInView = 0;
    // The open log's record total, as the last zoom or page step was given it.
    std::int32_t record_total_ = 0;
    float m_PixelsPerRecord = 1.0F;
    int m_GraphWidth = Table_Shown_Width;
    int m_ShiftedLevel = -1;
    int total_pages_ = 0;
    int current_page_ = 0;
    std::uint8_t m_SliderArmed = 0;
};
