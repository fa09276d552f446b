#pragma once

// Up to four value curves drawn as polylines on a plot panel, fed either live (a strip chart of a
// fixed time span that fills from the left and then scrolls) or from a window of stored records.
// At most one point falls on each pixel, however many samples the window holds.
//
// Threads: the live chart is laid out from the UI thread (time span, area, interval changes) and
// fed by the home page's tick; the review chart is fed while a log loads. A layout replaces the
// point arrays, so every operation of a chart and of its curves takes the chart's one lock:
// nothing frees or resizes an array while another thread writes it. The polylines themselves are
// elements and are only rebuilt by Redraw/Redraw_All/Clear_Curves on the UI thread.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Resources.h"

class Review_Data_Store;

struct Chart_Point {
    int x = 0;
    int y = 0;
    bool operator==(const Chart_Point&) const = default;
};

class TrendCurve {
public:
    static constexpr std::size_t Label_Size = 50;
    // Bytes of a record's time stamp text that a point keeps.
    static constexpr std::size_t Label_Kept = 30;

    // `lock` is the owning chart's; null for a curve of its own.
    TrendCurve(int id, int point_count, std::span<const Chart_Point> layout, float range_max, float range_min,
               std::shared_ptr<platform::xaml::Polyline> polyline, std::recursive_mutex* lock = nullptr);
    TrendCurve(const TrendCurve&) = delete;
    TrendCurve& operator=(const TrendCurve&) = delete;

    // Takes effect with the next value written.
    void setGraphRange(float maximum, float minimum);
    // New arrays of `point_count` points (x and y from the layout when one is given).
    void Resize(int point_count, std::span<const Chart_Point> layout);
    // Live: the maximum at y = 0, the minimum at y = height, nothing clipped.
    void Set_Value(float value, int index, int count, int height);
    // The point holds no value of the curve's channel (none came for its time): it is not drawn.
    void Set_No_Value(int index);
    // Review: clipped to 0..height, the minimum at y = 0 (the review panel is mirrored).
    void Set_Review_Value(double value, std::string_view label, int index, int count, int height);
    // Points move n to the left; x positions stay, the last n points keep what they held.
    void Shift_Left(int n);
    // The polyline shows the points start to end - 1 that hold a value (bounded by the point count
    // and by the first point the curve's channel wrote).
    void Update_Polyline(int end, int start);
    // The first point of the curve's channel: points before it are not drawn. A layout makes it 0.
    void Start_At(int index);
    // Nothing the curve holds is drawn again: every point is without a value, the first is `index`.
    void Forget_Points(int index);
    bool Has_Value(int index) const;
    int First_Point() const;
    // What a live curve has drawn: its values, their rows and its first point.
    struct History {
        std::vector<float> values;
        std::vector<int> rows;
        std::vector<std::uint8_t> has;
        int first = 0;
    };
    History Get_History() const;
    // A history of the same layout as this curve's own; of another layout, nothing is drawn
    // before the next value.
    void Take_History(const History& history);
    void Clear_Points();

    int Id() const { return m_Id; }
    int Point_Count() const;
    Chart_Point Point(int index) const;
    float Value(int index) const;
    std::string Label(int index) const;
    float Range_Max() const;
    float Range_Min() const;
    const std::shared_ptr<platform::xaml::Point_Collection>& Point_Collection() const {
        return m_pPointCollection;
    }

private:
    std::recursive_mutex& Mutex() const { return *lock_; }

    int m_Id;
    int m_PointCount = 0;
    std::shared_ptr<platform::xaml::Point_Collection> m_pPointCollection;
    float m_RangeMax;
    float m_RangeMin;
    std::shared_ptr<platform::xaml::Polyline> m_pPolyline;
    std::vector<Chart_Point> m_pPoints;
    std::vector<float> m_pValues;
    // 1 where the point holds a value of the curve's channel.
    std::vector<std::uint8_t> m_Has;
    std::vector<std::array<char, Label_Size>> m_TimeLabels;
    int m_FirstPoint = 0;
    std::unique_ptr<std::recursive_mutex> own_lock_;
    std::recursive_mutex* lock_;
};

class TrendChart {
public:
    static constexpr int Curve_Count = 4;

    TrendChart(std::shared_ptr<platform::xaml::Canvas> canvas, int sampling_interval_ms,
               int seconds_per_division, int factor, std::shared_ptr<platform::xaml::Polyline> polyline1,
               std::shared_ptr<platform::xaml::Polyline> polyline2,
               std::shared_ptr<platform::xaml::Polyline> polyline3,
               std::shared_ptr<platform::xaml::Polyline> polyline4);
    TrendChart(const TrendChart&) = delete;
    TrendChart& operator=(const TrendChart&) = delete;

    // The caller lays the points out again afterwards.
    void Set_Area(int left, int top, int right, int bottom);
    void Set_Sampling_Interval(float ms);
    void Set_Time_Span(float seconds_per_division);
    // Lays out the live window; the number of samples it holds.
    int calculateSamples(bool reallocate);
    void Calculate_Review_Samples(int records);
    float Samples_Per_Pixel(int records) const;
    // Records first to end - 1 of the store into the curves of the selected channels (store
    // channel numbers, at most four: selected position j is drawn by curve j + 1).
    void Plot_Review_Range(int first, int end, const Review_Data_Store* store, std::span<const int> selected);
    void Redraw_All(std::span<const int> selected);
    // `count` new samples of each fed curve: buffer k holds those of curve k + 1. A buffer shorter
    // than the count had no value for the rest: those points of its curve are not drawn.
    void Add_Samples(std::span<const std::vector<double>> buffers, int count);
    void Redraw();
    // Curve n, n from 1 to 4; null otherwise.
    TrendCurve* Get_Curve(int n);
    void Shift_Curves(int n);
    void Set_Curve_Count(int n);
    // The channel each fed curve draws from now on, in curve order, given before the count of fed
    // curves changes: a curve takes the points of the fed curve that drew its channel until now,
    // and a curve whose channel no fed curve drew starts at the current point with nothing of
    // before; a curve left without a channel keeps nothing either. So a new display group never
    // draws one channel's points under another's colour and range. The curves are drawn again at
    // once. An empty key matches nothing.
    void Assign_Channels(std::span<const std::wstring> channels);
    void Clear_Curves();
    // The live window starts again empty at its left edge (the samples in between never came).
    void Restart();

    int Point_Count() const;
    Chart_Point Layout_Point(int index) const;
    float Point_Spacing() const;
    float Decimation_Step() const;
    int Current_Point() const;
    int Visible_Curves() const;
    bool Is_Scrolling() const;
    int Height() const;
    int Width() const;
    // Held by a reader that takes several values of one layout together.
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(lock_); }

private:
    void Lay_Out_Review(int records);

    mutable std::recursive_mutex lock_;
    std::shared_ptr<platform::xaml::Canvas> m_pCanvas;
    int m_Left = 0, m_Top = 0, m_Right = 800, m_Bottom = 330;
    std::vector<Chart_Point> m_pPointLayout;
    float m_DecimationStep = 0;
    float m_DecimationCounter = 0;
    float m_SamplingInterval;
    float m_TimeSpan;
    int m_Factor;
    int m_CurrentPoint = 0;
    int m_VisibleCurves = 0;
    std::array<std::unique_ptr<TrendCurve>, Curve_Count> m_pCurves;
    std::array<std::wstring, Curve_Count> m_CurveChannels;
    int m_PointCount = 0;
    int m_Scrolling = 0;
    float m_PointSpacing = 0;
};
