/*
 * Turns measured values into the points of up to four polylines, either live as samples arrive or
 * from a window of stored records. The chart derives from its area and time settings how many
 * points there are, where they stand and how many samples to drop between them, then gives that
 * layout to its curves, which keep value, row and presence flag per point. Writing and drawing are
 * separate: Add_Samples or Plot_Review_Range fills the curves, and Redraw or Redraw_All then puts
 * the points on screen. The curves lock the chart's own recursive mutex, so a chart method can
 * hold it while calling into them.
 */
#include "ui/review/TrendChart.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/xaml/Application.h"
#include "ui/review/Review_Data_Store.h"

namespace xaml = platform::xaml;

// ---- TrendCurve ----

TrendCurve::TrendCurve(int id, int point_count, std::span<const Chart_Point> layout, float range_max,
                       float range_min, std::shared_ptr<xaml::Polyline> polyline, std::recursive_mutex* lock)
    : m_Id(id), m_RangeMax(range_max), m_RangeMin(range_min), m_pPolyline(std::move(polyline)) {
    // A curve made without a lock brings its own, so the methods can lock without asking which
    // case applies.
    if (lock == nullptr) {
        own_lock_ = std::make_unique<std::recursive_mutex>();
        lock = own_lock_.get();
    }
    // Must be set before Resize, whose first step is to take this lock.
    lock_ = lock;
    Resize(point_count, layout);
    // Without an application the curve lives on with no collection and draws nothing.
    if (auto* app = xaml::Application::Current()) m_pPointCollection = app->Create_Point_Collection();
}

// Rows already worked out stay as they are; the new range counts only for values set afterwards.
void TrendCurve::setGraphRange(float maximum, float minimum) {
    std::lock_guard guard(Mutex());
    m_RangeMax = maximum;
    m_RangeMin = minimum;
}

// Drops all the curve holds: values, flags, labels and the start point. A negative count becomes
// zero. When the layout is shorter than the count, the remaining points keep the default position.
void TrendCurve::Resize(int point_count, std::span<const Chart_Point> layout) {
    std::lock_guard guard(Mutex());
    const auto n = static_cast<std::size_t>(std::max(point_count, 0));
    m_PointCount = static_cast<int>(n);
    m_pPoints.assign(n, Chart_Point{});
    std::copy_n(layout.begin(), std::min(n, layout.size()), m_pPoints.begin());
    m_pValues.assign(n, 0.0F);
    m_Has.assign(n, 0);
    m_TimeLabels.assign(n, std::array<char, Label_Size>{});
    m_FirstPoint = 0;
}

// Stores a live value and its row counted down from the top. With the range -200 to 700 and a
// height of 300, the value 250 gives (700 - 250) / 900 * 300 = row 150, and 1000 gives row -100,
// above the chart. The index must lie within both the curve's own points and the caller's count,
// else the call does nothing.
void TrendCurve::Set_Value(float value, int index, int count, int height) {
    std::lock_guard guard(Mutex());
    if (index < 0 || index >= m_PointCount || index >= count) return;
    const auto i = static_cast<std::size_t>(index);
    m_pValues[i] = value;
    m_Has[i] = 1;
    // Rows from the top; a value outside the range lies beyond the chart's edge (where drawing
    // clips it), but never so far that it leaves an int. A range without a span, or a value that
    // is not a number, has no row: it is put on the edge it is nearest.
    const float row = (m_RangeMax - value) / (m_RangeMax - m_RangeMin) * static_cast<float>(height);
    constexpr float Farthest = 1.0e6F;
    if (std::isfinite(row)) {
        m_pPoints[i].y = static_cast<int>(std::clamp(row, -Farthest, Farthest));
    } else {
        m_pPoints[i].y = value >= m_RangeMax ? 0 : height;
    }
}

// Clears only the flag, so drawing skips the point. This matters after a shift, when the last
// place still holds a copy of the previous sample.
void TrendCurve::Set_No_Value(int index) {
    std::lock_guard guard(Mutex());
    if (index >= 0 && index < m_PointCount) m_Has[static_cast<std::size_t>(index)] = 0;
}

// Stores a recorded value with its time label. Rows run the other way than in Set_Value: the
// minimum is row 0 and the maximum is the full height, so with -200 to 700 and a height of 300 the
// value 475 lands on row 225, where Set_Value would give 75. Values outside the range are pinned
// to the edge instead of lying beyond it.
void TrendCurve::Set_Review_Value(double value, std::string_view label, int index, int count, int height) {
    std::lock_guard guard(Mutex());
    if (index < 0 || index >= m_PointCount || index >= count) return;
    const auto i = static_cast<std::size_t>(index);
    m_pValues[i] = static_cast<float>(value);
    m_Has[i] = 1;
    auto& kept = m_TimeLabels[i];
    // Cleared first, so a shorter label leaves no tail of the longer one before it.
    kept.fill('\0');
    // The copy ends at the shortest of the view's length, the room kept for a label and the first
    // zero character.
    const std::size_t n = std::min({label.size(), Label_Kept, strnlen(label.data(), label.size())});
    std::memcpy(kept.data(), label.data(), n);
    const double min = m_RangeMin, max = m_RangeMax;
    if (value < min) {
        m_pPoints[i].y = 0;
    } else if (value > max) {
        m_pPoints[i].y = height;
    } else {
        // Within the range (a value that is not a number, or a range without a span, goes low).
        const double row = (value - min) / (max - min) * height;
        m_pPoints[i].y = std::isfinite(row) ? static_cast<int>(row) : 0;
    }
}

// Moves values, flags and rows n places towards the start. The last n places are not cleared, so
// the caller has to overwrite them or mark them as having no value. Time labels do not move.
void TrendCurve::Shift_Left(int n) {
    std::lock_guard guard(Mutex());
    if (n <= 0) return;
    if (n < m_PointCount) {
        // Each array moved whole (the x positions stay): the tick shifts every fed curve at every
        // sample, so this is the live graph's inner loop.
        const auto from = static_cast<std::ptrdiff_t>(n);
        // Copying forwards is correct although the ranges overlap, because the destination lies
        // before the source.
        std::copy(m_pValues.begin() + from, m_pValues.end(), m_pValues.begin());
        std::copy(m_Has.begin() + from, m_Has.end(), m_Has.begin());
        for (int i = 0; i + n < m_PointCount; ++i)
            m_pPoints[static_cast<std::size_t>(i)].y = m_pPoints[static_cast<std::size_t>(i + n)].y;
    }
    // The start of the valid points travels with them: a curve that began at point 10 begins at 9
    // after a shift by one, and it stops at 0.
    m_FirstPoint = std::max(m_FirstPoint - n, 0);
}

// Rebuilds the drawn points from the range start up to, but not including, end. Places before the
// first valid point or without a value are left out, so the line runs straight from the neighbour
// on one side of a gap to the neighbour on the other. An end beyond the curve's points is
// harmless, as the loop also stops at the point count.
void TrendCurve::Update_Polyline(int end, int start) {
    std::lock_guard guard(Mutex());
    if (!m_pPointCollection || m_pPoints.empty()) return;
    m_pPointCollection->Clear();
    for (int i = std::max({start, m_FirstPoint, 0}); i < end && i < m_PointCount; ++i) {
        if (m_Has[static_cast<std::size_t>(i)] == 0) continue;
        const auto& p = m_pPoints[static_cast<std::size_t>(i)];
        m_pPointCollection->Append(xaml::Point{static_cast<double>(p.x), static_cast<double>(p.y)});
    }
    if (m_pPolyline) m_pPolyline->Set_Points(m_pPointCollection);
}

// Hides the points before the index without clearing their flags; Forget_Points clears them as
// well.
void TrendCurve::Start_At(int index) {
    std::lock_guard guard(Mutex());
    m_FirstPoint = std::clamp(index, 0, m_PointCount);
}

// The old numbers stay in the arrays but no longer count as values. Points set from the index
// onwards are drawn again.
void TrendCurve::Forget_Points(int index) {
    std::lock_guard guard(Mutex());
    std::fill(m_Has.begin(), m_Has.end(), std::uint8_t{0});
    m_FirstPoint = std::clamp(index, 0, m_PointCount);
}

bool TrendCurve::Has_Value(int index) const {
    std::lock_guard guard(Mutex());
    return index >= 0 && index < m_PointCount && m_Has[static_cast<std::size_t>(index)] != 0;
}

int TrendCurve::First_Point() const {
    std::lock_guard guard(Mutex());
    return m_FirstPoint;
}

// A full copy taken under the lock, so it stays valid when the curve is overwritten afterwards.
TrendCurve::History TrendCurve::Get_History() const {
    std::lock_guard guard(Mutex());
    History history{m_pValues, {}, m_Has, m_FirstPoint};
    history.rows.reserve(m_pPoints.size());
    for (const auto& p : m_pPoints) history.rows.push_back(p.y);
    return history;
}

// Takes over another curve's past while keeping this curve's own x positions. The rows are copied
// as they stood, not worked out again from the values, so they still reflect the range under which
// they were set.
void TrendCurve::Take_History(const History& history) {
    std::lock_guard guard(Mutex());
    const auto n = static_cast<std::size_t>(m_PointCount);
    // A history of another length cannot be matched to these points, so the curve is emptied
    // instead.
    if (history.values.size() != n || history.rows.size() != n || history.has.size() != n) {
        std::fill(m_Has.begin(), m_Has.end(), std::uint8_t{0});
        m_FirstPoint = m_PointCount;
        return;
    }
    m_pValues = history.values;
    m_Has = history.has;
    for (std::size_t i = 0; i < n; ++i) m_pPoints[i].y = history.rows[i];
    m_FirstPoint = std::clamp(history.first, 0, m_PointCount);
}

// Empties only what is drawn. Values and flags stay, so the next Update_Polyline brings the line
// back.
void TrendCurve::Clear_Points() {
    std::lock_guard guard(Mutex());
    if (!m_pPointCollection) return;
    m_pPointCollection->Clear();
    if (m_pPolyline) m_pPolyline->Set_Points(m_pPointCollection);
}

int TrendCurve::Point_Count() const {
    std::lock_guard guard(Mutex());
    return m_PointCount;
}

Chart_Point TrendCurve::Point(int index) const {
    std::lock_guard guard(Mutex());
    return index >= 0 && index < m_PointCount ? m_pPoints[static_cast<std::size_t>(index)] : Chart_Point{};
}

// Returns the stored number even when the point's flag has been cleared; Has_Value tells whether
// it still counts.
float TrendCurve::Value(int index) const {
    std::lock_guard guard(Mutex());
    return index >= 0 && index < m_PointCount ? m_pValues[static_cast<std::size_t>(index)] : 0.0F;
}

std::string TrendCurve::Label(int index) const {
    std::lock_guard guard(Mutex());
    if (index < 0 || index >= m_PointCount) return {};
    const auto& kept = m_TimeLabels[static_cast<std::size_t>(index)];
    return std::string(kept.data(), strnlen(kept.data(), kept.size()));
}

float TrendCurve::Range_Max() const {
    std::lock_guard guard(Mutex());
    return m_RangeMax;
}

float TrendCurve::Range_Min() const {
    std::lock_guard guard(Mutex());
    return m_RangeMin;
}

// ---- TrendChart ----

TrendChart::TrendChart(std::shared_ptr<xaml::Canvas> canvas, int sampling_interval_ms,
                       int seconds_per_division, int factor, std::shared_ptr<xaml::Polyline> polyline1,
                       std::shared_ptr<xaml::Polyline> polyline2, std::shared_ptr<xaml::Polyline> polyline3,
                       std::shared_ptr<xaml::Polyline> polyline4)
    : m_pCanvas(std::move(canvas)),
      m_SamplingInterval(static_cast<float>(sampling_interval_ms)),
      m_TimeSpan(static_cast<float>(seconds_per_division)),
      m_Factor(factor) {
    (void)calculateSamples(false);
    // The curves do not exist yet, which is why the samples were calculated without reallocating;
    // each curve gets the layout through its constructor below.
    m_PointSpacing = 0;
    // Ranges of the curves until the home page sets those of the displayed channels.
    constexpr std::array<float, Curve_Count> Start_Max{700, 1000, 400, 400};
    std::array<std::shared_ptr<xaml::Polyline>, Curve_Count> lines{
        std::move(polyline1), std::move(polyline2), std::move(polyline3), std::move(polyline4)};
    for (int c = 0; c < Curve_Count; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // Curve ids start at 1, matching the numbers Get_Curve takes. The curves keep a pointer to
        // the chart's lock, so they must not outlive the chart.
        m_pCurves[i] = std::make_unique<TrendCurve>(c + 1, m_PointCount, m_pPointLayout, Start_Max[i],
                                                    -200.0F, std::move(lines[i]), &lock_);
    }
}

// Stores the edges only. The x positions follow at the next layout, by Restart or a review plot,
// whereas the new height already scales the next values written.
void TrendChart::Set_Area(int left, int top, int right, int bottom) {
    std::lock_guard guard(lock_);
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
}

void TrendChart::Set_Sampling_Interval(float ms) {
    std::lock_guard guard(lock_);
    m_SamplingInterval = ms;
}

void TrendChart::Set_Time_Span(float seconds_per_division) {
    std::lock_guard guard(lock_);
    m_TimeSpan = seconds_per_division;
}

// Works out the live layout and starts it afresh. Ten seconds per division, a factor of 6 and a
// sample every 100 ms make 60000 / 100 = 600 samples. On 1200 pixels these get 602 points spaced 2
// pixels apart; on 400 pixels they get 402 points, one per pixel, and some samples are dropped.
// Without reallocation the curves keep their old size.
int TrendChart::calculateSamples(bool reallocate) {
    std::lock_guard guard(lock_);
    const int width = m_Right - m_Left;
    int samples = 0;
    if (m_SamplingInterval != 0.0F) {
        const float span = m_TimeSpan * static_cast<float>(m_Factor);
        const double window = std::trunc(static_cast<double>(span) * 1000.0);
        const float per_window = static_cast<float>(window) / m_SamplingInterval;
        // A window of hours at a fast rate stays far inside int; a nonsense one is no window.
        samples = std::isfinite(per_window) && per_window >= 0.0F && per_window < 2.0e9F
                      ? static_cast<int>(per_window)
                      : 0;
    }
    m_DecimationCounter = 0;
    if (width < 1) {
        // No pixels to plot on: no points, nothing drawn, nothing written.
        m_PointCount = 0;
        m_pPointLayout.clear();
        m_DecimationStep = 0;
    } else if (samples > width) {
        // Two more points than pixels: one because both edges carry a point, and one beyond the
        // right edge where Add_Samples writes the newest value before shifting it into view.
        m_PointCount = width + 2;
        m_pPointLayout.resize(static_cast<std::size_t>(m_PointCount));
        for (int i = 0; i < m_PointCount; ++i) m_pPointLayout[static_cast<std::size_t>(i)].x = i;
        // The samples to skip per plotted one, as a fraction. For 600 samples on 400 pixels it is
        // 0.5: the counter runs 0, 0.5, 1.0, the third sample is skipped and brings it back to 0,
        // so two of three are kept.
        m_DecimationStep = static_cast<float>(samples) / static_cast<float>(width) - 1.0F;
    } else {
        m_PointCount = samples + 2;
        m_pPointLayout.resize(static_cast<std::size_t>(m_PointCount));
        // A window shorter than one interval holds no sample: both points stand at the left edge.
        m_PointSpacing = samples > 0 ? static_cast<float>(width) / static_cast<float>(samples) : 0.0F;
        for (int i = 0; i < m_PointCount; ++i)
            m_pPointLayout[static_cast<std::size_t>(i)].x =
                static_cast<int>(static_cast<float>(i) * m_PointSpacing);
        m_DecimationStep = 0;
    }
    // A neutral middle row. It is not drawn, since a resized curve has no flags set.
    for (auto& p : m_pPointLayout) p.y = Height() / 2;
    m_CurrentPoint = 0;
    m_Scrolling = 0;
    if (reallocate) {
        for (auto& curve : m_pCurves)
            if (curve) curve->Resize(m_PointCount, m_pPointLayout);
    }
    return samples;
}

// Lays the points out for a fixed number of records, from edge to edge and without the extra live
// points. Five records on 400 pixels stand at 0, 100, 200, 300 and 400; 1000 records get 400
// points and a step of 1.5. Resizing empties the curves. It takes no lock itself, so callers must
// hold it. Without pixels or records the old layout stays.
void TrendChart::Lay_Out_Review(int records) {
    m_PointSpacing = 0;
    const int width = m_Right - m_Left;
    if (width < 1 || records <= 0) return;
    if (records > width) {
        m_PointCount = width;
        m_pPointLayout.resize(static_cast<std::size_t>(width));
        for (int i = 0; i < width; ++i) m_pPointLayout[static_cast<std::size_t>(i)].x = i;
        m_DecimationStep = static_cast<float>(records) / static_cast<float>(width) - 1.0F;
    } else {
        m_DecimationStep = 0;
        m_PointCount = records;
        m_pPointLayout.resize(static_cast<std::size_t>(records));
        // One record is one point at the right edge.
        m_PointSpacing = records > 1 ? static_cast<float>(width) / (static_cast<float>(records) - 1.0F)
                                     : static_cast<float>(width);
        for (int i = 0; i < records; ++i)
            m_pPointLayout[static_cast<std::size_t>(i)].x =
                static_cast<int>(static_cast<float>(i) * m_PointSpacing);
        // Cutting the positions to whole pixels can leave the last one short of the edge, so it is
        // set outright.
        m_pPointLayout.back().x = width;
    }
    for (auto& p : m_pPointLayout) p.y = Height() / 2;
    for (auto& curve : m_pCurves) curve->Resize(m_PointCount, m_pPointLayout);
    m_CurrentPoint = 0;
}

void TrendChart::Calculate_Review_Samples(int records) {
    std::lock_guard guard(lock_);
    Lay_Out_Review(records);
}

float TrendChart::Samples_Per_Pixel(int records) const {
    std::lock_guard guard(lock_);
    return static_cast<float>(records) / static_cast<float>(m_Right - m_Left);
}

// Plots the records from first up to, but not including, end; entry j of the selection feeds curve
// j. Nothing appears on screen until Redraw_All. Without a store the curves are laid out anew and
// stay empty.
void TrendChart::Plot_Review_Range(int first, int end, const Review_Data_Store* store,
                                   std::span<const int> selected) {
    std::lock_guard guard(lock_);
    const auto k = std::min<std::size_t>(selected.size(), Curve_Count);
    // An empty window or a plot without pixels keeps the previous layout and plots nothing.
    if (end <= first || m_Right - m_Left < 1) return;
    Lay_Out_Review(end - first);
    m_DecimationCounter = 0;
    if (store == nullptr) return;
    const int height = Height();
    const auto channel_ok = [](int c) { return c >= 0 && c < Review_Data_Store::Channel_Capacity; };
    const std::string_view last_label = store->Label(end - 1);
    for (int r = first; r < end; ++r) {
        // Once the last point is reached, the index stays there and each remaining record
        // overwrites it, so the final one wins. With 1000 records on 400 points, records 996 to
        // 999 all go to point 399.
        if (m_CurrentPoint == m_PointCount - 1) {
            // The last point always shows the window's last record with its time stamp.
            if (last_label.empty()) continue;
            for (std::size_t j = 0; j < k; ++j) {
                if (!channel_ok(selected[j])) continue;
                m_pCurves[j]->Set_Review_Value(store->Value(selected[j], r), last_label, m_CurrentPoint,
                                               m_PointCount, height);
            }
        } else if (std::floor(m_DecimationCounter) == 0.0F) {
            const std::string_view label = store->Label(r);
            // A record without a label sets no value, but its point is still used up, so the later
            // records keep their places in time.
            if (!label.empty()) {
                for (std::size_t j = 0; j < k; ++j) {
                    if (!channel_ok(selected[j])) continue;
                    m_pCurves[j]->Set_Review_Value(store->Value(selected[j], r), label, m_CurrentPoint,
                                                   m_PointCount, height);
                }
            }
            ++m_CurrentPoint;
            m_DecimationCounter += m_DecimationStep;
        } else {
            m_DecimationCounter -= 1.0F;
        }
    }
}

void TrendChart::Redraw_All(std::span<const int> selected) {
    std::lock_guard guard(lock_);
    const auto k = std::min<std::size_t>(selected.size(), Curve_Count);
    // The end is deliberately past the last point. After a review plot the current point is the
    // last one, and ending there, as Redraw does, would leave that point out.
    for (std::size_t j = 0; j < k; ++j) m_pCurves[j]->Update_Polyline(m_PointCount + m_CurrentPoint, 0);
}

// Feeds the live curves, one buffer per curve, without drawing. A sample is plotted or skipped for
// all curves alike, which keeps them aligned in time. The decimation counter carries over between
// calls, so the pattern does not depend on how samples are grouped.
void TrendChart::Add_Samples(std::span<const std::vector<double>> buffers, int count) {
    std::lock_guard guard(lock_);
    if (m_PointCount <= 0) return;
    const int height = Height();
    const auto fed = static_cast<std::size_t>(std::clamp(m_VisibleCurves, 0, Curve_Count));
    for (int s = 0; s < count; ++s) {
        if (std::floor(m_DecimationCounter) == 0.0F) {
            for (std::size_t c = 0; c < fed && c < buffers.size(); ++c) {
                // A buffer shorter than the count had no value for this sample.
                if (static_cast<std::size_t>(s) >= buffers[c].size()) {
                    m_pCurves[c]->Set_No_Value(m_CurrentPoint);
                    continue;
                }
                m_pCurves[c]->Set_Value(static_cast<float>(buffers[c][static_cast<std::size_t>(s)]),
                                        m_CurrentPoint, m_PointCount, height);
            }
            // The value has just been written to the last place, beyond the right edge. Shifting
            // by one moves it to the last visible point and frees the place for the next sample:
            // with 602 points it goes from 601 to 600.
            if (m_CurrentPoint >= m_PointCount - 1) {
                m_Scrolling = 1;
                Shift_Curves(1);
                m_CurrentPoint = m_PointCount - 1;
            } else {
                ++m_CurrentPoint;
            }
            m_DecimationCounter += m_DecimationStep;
        } else {
            m_DecimationCounter -= 1.0F;
        }
    }
}

void TrendChart::Redraw() {
    std::lock_guard guard(lock_);
    const auto fed = static_cast<std::size_t>(std::clamp(m_VisibleCurves, 0, Curve_Count));
    // The current point is the place the next sample will fill, so drawing stops before it.
    for (std::size_t c = 0; c < fed; ++c) m_pCurves[c]->Update_Polyline(m_CurrentPoint, 0);
}

// Numbers run from 1 to the curve count, others give null. The chart keeps ownership of the curve.
TrendCurve* TrendChart::Get_Curve(int n) {
    if (n < 1 || n > Curve_Count) return nullptr;
    return m_pCurves[static_cast<std::size_t>(n - 1)].get();
}

void TrendChart::Shift_Curves(int n) {
    std::lock_guard guard(lock_);
    const auto fed = static_cast<std::size_t>(std::clamp(m_VisibleCurves, 0, Curve_Count));
    for (std::size_t c = 0; c < fed; ++c) m_pCurves[c]->Shift_Left(n);
}

void TrendChart::Set_Curve_Count(int n) {
    std::lock_guard guard(lock_);
    m_VisibleCurves = std::clamp(n, 0, Curve_Count);
}

// Gives the curves new channels while each channel keeps its past. If the curves showed A and B
// and now get B and A, each takes the other's history; a channel not shown before starts empty at
// the current point. The visible count in force at the call decides which old curves have a past
// worth keeping, so changing it beforehand changes the result.
void TrendChart::Assign_Channels(std::span<const std::wstring> channels) {
    std::lock_guard guard(lock_);
    const auto fed = static_cast<std::size_t>(std::clamp(m_VisibleCurves, 0, Curve_Count));
    const auto n = std::min<std::size_t>(channels.size(), Curve_Count);
    // Only the fed curves hold points of the present time; the others stood still while the chart
    // moved on. Their histories are copied first, as two curves may swap their channels.
    std::array<TrendCurve::History, Curve_Count> before;
    for (std::size_t j = 0; j < fed; ++j) before[j] = m_pCurves[j]->Get_History();
    for (std::size_t k = 0; k < n; ++k) {
        // None found is no curve at all: the curve place right after the fed ones is no match.
        constexpr auto None = static_cast<std::size_t>(Curve_Count);
        std::size_t from = None;
        for (std::size_t j = 0; j < fed && !channels[k].empty(); ++j) {
            if (m_CurveChannels[j] == channels[k]) from = j;
        }
        // The channel stays on its curve, which already holds the right points.
        if (from == k) continue;
        if (from != None)
            m_pCurves[k]->Take_History(before[from]);
        else
            m_pCurves[k]->Forget_Points(m_CurrentPoint);
    }
    // A curve place the group leaves unused keeps nothing for the channel that takes it later.
    for (std::size_t k = n; k < Curve_Count; ++k) m_pCurves[k]->Forget_Points(m_CurrentPoint);
    // Replaced only after the matching above, which still needs the old names.
    for (std::size_t k = 0; k < Curve_Count; ++k) m_CurveChannels[k] = k < n ? channels[k] : std::wstring();
    // What a curve showed before the switch is never shown under its new channel, not even
    // until the next sample comes.
    for (std::size_t k = 0; k < Curve_Count; ++k) m_pCurves[k]->Update_Polyline(m_CurrentPoint, 0);
}

// Applies the stored area, interval and time span. All points are dropped, and since the current
// point is back at 0, the updates below leave empty lines.
void TrendChart::Restart() {
    std::lock_guard guard(lock_);
    (void)calculateSamples(true);
    for (auto& curve : m_pCurves) curve->Update_Polyline(m_CurrentPoint, 0);
}

// Takes the lines off the screen but keeps the data, so a later redraw shows them again.
void TrendChart::Clear_Curves() {
    std::lock_guard guard(lock_);
    for (auto& curve : m_pCurves) curve->Clear_Points();
}

int TrendChart::Point_Count() const {
    std::lock_guard guard(lock_);
    return m_PointCount;
}

Chart_Point TrendChart::Layout_Point(int index) const {
    std::lock_guard guard(lock_);
    return index >= 0 && index < static_cast<int>(m_pPointLayout.size())
               ? m_pPointLayout[static_cast<std::size_t>(index)]
               : Chart_Point{};
}

float TrendChart::Point_Spacing() const {
    std::lock_guard guard(lock_);
    return m_PointSpacing;
}

float TrendChart::Decimation_Step() const {
    std::lock_guard guard(lock_);
    return m_DecimationStep;
}

int TrendChart::Current_Point() const {
    std::lock_guard guard(lock_);
    return m_CurrentPoint;
}

int TrendChart::Visible_Curves() const {
    std::lock_guard guard(lock_);
    return m_VisibleCurves;
}

bool TrendChart::Is_Scrolling() const {
    std::lock_guard guard(lock_);
    return m_Scrolling != 0;
}

// Takes the lock again when called from methods that already hold it, which works only because the
// mutex is recursive.
int TrendChart::Height() const {
    std::lock_guard guard(lock_);
    return m_Bottom - m_Top;
}

int TrendChart::Width() const {
    std::lock_guard guard(lock_);
    return m_Right - m_Left;
}
