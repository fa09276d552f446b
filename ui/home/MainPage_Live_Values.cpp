#include "ui/home/MainPage_Live_Values.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "settings/data_session/Session_Rates.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Shown_Numbers.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/MainPage.h"
#include "ui/review/Statistics.h"

namespace live_values {
namespace {

// Floored division: -1 ms is 999 ms of the second before.
int Floor_Div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int Floor_Mod(int a, int b) { return a - Floor_Div(a, b) * b; }

std::wstring Printf(const wchar_t* format, auto... args) {
    std::array<wchar_t, 512> buffer{};  // room for the widest double with 9 decimals
    const int n = std::swprintf(buffer.data(), buffer.size(), format, args...);
    return n < 0 ? std::wstring{} : std::wstring(buffer.data(), static_cast<std::size_t>(n));
}

std::vector<std::wstring> Tokens(std::wstring_view text, std::wstring_view separators) {
    std::vector<std::wstring> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto start = text.find_first_not_of(separators, i);
        if (start == std::wstring_view::npos) break;
        const auto end = std::min(text.find_first_of(separators, start), text.size());
        tokens.emplace_back(text.substr(start, end - start));
        i = end;
    }
    return tokens;
}

}  // namespace

std::wstring Rate_Text(int interval_ms) {
    if (interval_ms <= 0) return {};
    const long t = interval_ms;
    if (t <= 1000) return Printf(L"%ld /s", 1000 / t);
    const long s = t / 1000;
    if (s <= 60) return Printf(L"%ld /min", 60 / s);
    return Printf(L"%ld /hr", 60 / (s / 60));
}

std::optional<std::size_t> Time_Scale_For_Interval(float seconds_per_division, int interval_ms) {
    if (static_cast<double>(seconds_per_division) * 1000.0 >= static_cast<double>(interval_ms))
        return std::nullopt;
    for (std::size_t i = 0; i < Time_Scale_Choices.size(); ++i) {
        if (Time_Scale_Choices[i].tag_ms >= interval_ms) return i;
    }
    return std::nullopt;
}

std::wstring Format_Time_Label(int hour, int minute, int second, int millisecond, std::wstring_view unit,
                               bool clock_24h) {
    second += Floor_Div(millisecond, 1000);
    millisecond = Floor_Mod(millisecond, 1000);
    minute += Floor_Div(second, 60);
    second = Floor_Mod(second, 60);
    hour += Floor_Div(minute, 60);
    minute = Floor_Mod(minute, 60);
    if (clock_24h) {
        if (hour >= 24)
            hour -= 24;
        else if (hour < 0)
            hour += 24;
    } else {
        if (hour >= 13)
            hour -= 12;
        else if (hour < 1)
            hour += 12;
    }
    if (unit == L"ms") return Printf(L"%02d:%02d:%02d:%02d", hour, minute, second, millisecond);
    if (unit == L"s" || unit == L"min") return Printf(L"%02d:%02d:%02d", hour, minute, second);
    if (unit == L"hr") return Printf(L"%02d:%02d", hour, minute);
    return {};
}

namespace {

// The labels of a step of `step` units ("ms", "s", "min" or "hr") between them.
std::array<std::wstring, 6> Labels_Of_Step(int step, const std::wstring& unit, const Clock_Reading& now,
                                           int direction, bool clock_24h) {
    std::array<std::wstring, 6> labels;
    for (int k = 0; k < 6; ++k) {
        const int moved = (direction == -1 ? -k : k) * step;
        int h = now.hour, m = now.minute, s = now.second, ms = 0;
        if (unit == L"ms") {
            s = now.second;
            ms = now.millisecond + moved;
        } else if (unit == L"s") {
            s = now.second + moved;
        } else if (unit == L"min") {
            m = now.minute + moved;
        } else {
            h = now.hour + moved;
            s = 0;
        }
        const auto slot = static_cast<std::size_t>(direction == -1 ? 5 - k : k);
        labels[slot] = Format_Time_Label(h, m, s, ms, unit, clock_24h);
    }
    return labels;
}

}  // namespace

std::optional<std::array<std::wstring, 6>> Time_Axis_Labels(std::wstring_view scale_text,
                                                            bool group_has_channels, const Clock_Reading& now,
                                                            int direction, bool clock_24h) {
    if (!group_has_channels) return std::array<std::wstring, 6>{};
    const auto tokens = Tokens(scale_text, L" /");
    if (tokens.size() < 2) return std::nullopt;
    const std::wstring& unit = tokens[1];
    if (unit != L"ms" && unit != L"s" && unit != L"min" && unit != L"hr") return std::nullopt;
    const int step = static_cast<int>(std::wcstol(tokens[0].c_str(), nullptr, 10));
    return Labels_Of_Step(step, unit, now, direction, clock_24h);
}

std::array<std::wstring, 6> Time_Axis_Labels(float seconds_per_division, bool group_has_channels,
                                             const Clock_Reading& now, int direction, bool clock_24h) {
    if (!group_has_channels) return {};
    const double seconds = std::max(0.001, static_cast<double>(seconds_per_division));
    const auto whole = [](double units) { return std::max(1, static_cast<int>(std::lround(units))); };
    if (seconds < 1.0) return Labels_Of_Step(whole(seconds * 1000.0), L"ms", now, direction, clock_24h);
    if (seconds < 60.0) return Labels_Of_Step(whole(seconds), L"s", now, direction, clock_24h);
    if (seconds < 3600.0) return Labels_Of_Step(whole(seconds / 60.0), L"min", now, direction, clock_24h);
    return Labels_Of_Step(whole(seconds / 3600.0), L"hr", now, direction, clock_24h);
}

std::wstring Format_Value(double v, int decimals) {
    std::wstring text = Printf(L"%0.*f", std::clamp(decimals, 0, 9), v);
    if (!text.empty() && text[0] == L'-') return Without_Minus_Zero(std::move(text));
    return text;
}

Statistics_Texts Format_Statistics(const Running_Statistics& s, int decimals) {
    Statistics_Texts t;
    // Before a channel's first sample its maximum and minimum are the page's start values, not
    // figures of the channel.
    if (s.m_SampleCount <= 0) return t;
    t.peak = Format_Value(static_cast<double>(s.m_Maximum) - static_cast<double>(s.m_Minimum), decimals);
    t.minimum = Format_Value(s.m_Minimum, decimals);
    t.maximum = Format_Value(s.m_Maximum, decimals);
    t.average = Format_Value(s.m_Sum / s.m_SampleCount, decimals);
    t.rms = Format_Value(std::sqrt(s.m_SumOfSquares / s.m_SampleCount), decimals);
    return t;
}

std::wstring Cut_Caption(std::wstring_view text, std::size_t field) {
    return std::wstring(text.substr(0, std::min(text.size(), field)));
}

namespace {

// The row's settings that say what its values are: when any of them changes, the values before
// and after are of another quantity or unit and cannot share running statistics. The name,
// colour and graph range leave the values as they are.
constexpr std::array<std::wstring_view, 15> Measurement_Properties = {
    L"InputType",     L"InputRange", L"DisplayRange", L"AvgFilter",       L"ChannenlNum",
    L"EngUnits",      L"ZeroAdjust", L"SensorType",   L"Subtype",         L"ChannelType",
    L"InputUnitType", L"UnitType",   L"EnggUnit",     L"K_FactorTextbox", L"InputVoltage",
};
// A math channel's sources, operator and factors (a physical channel's rows carry placeholders
// there, written one way by the settings load and another by the wizard).
constexpr std::array<std::wstring_view, 5> Math_Properties = {
    L"Channel1", L"Channel2", L"Operator", L"CHALinearScaleConstTextbox", L"CHBLinearScaleConstTextbox",
};
constexpr int Physical_Channel = 1;

}  // namespace

bool Sources_Missing(const InputChannel& row, const std::function<bool(const std::wstring&)>& named) {
    if (row.Get_Int(L"ChannelType") == Physical_Channel) return false;
    // A math channel names its two sources (the wizard makes none without them); a row that names
    // none is no math channel.
    const std::wstring a = row.Get_Text(L"Channel1"), b = row.Get_Text(L"Channel2");
    if (a.empty() && b.empty()) return false;
    return !named(a) || !named(b);
}

std::wstring Measurement_Of(const InputChannel& row) {
    std::wstring key;
    const auto add = [&](std::wstring_view name) {
        key += row.Get_Text(name);
        key += L'|';
        key += std::to_wstring(row.Get_Int(name));
        key += L'|';
    };
    for (const auto name : Measurement_Properties) add(name);
    if (row.Get_Int(L"ChannelType") != Physical_Channel) {
        for (const auto name : Math_Properties) add(name);
    }
    // A counter's reset time; none is written as "" or "0".
    const std::wstring reset = row.Get_Text(L"ResetCount");
    key += reset == L"0" ? std::wstring() : reset;
    return key;
}

}  // namespace live_values

// ---- The page's side ----

namespace {

// The position of an interval in the sampling-rate table; -1 for an interval not in it.
int Sample_Interval_Index(const std::array<float, 14>& table, int interval_ms) {
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (static_cast<int>(table[k]) == interval_ms) return static_cast<int>(k);
    }
    return -1;
}

}  // namespace

int MainPage::SetSamplingRate(int interval_ms, bool store) {
    live_.sampleIntervalMs = interval_ms;
    // The logging rate goes along by the rule the data-session page and a PC follow: never faster
    // than the samples and a whole number of them a row.
    const auto& table = live_.sampleIntervalTable;
    const int sampling = Sample_Interval_Index(table, interval_ms);
    const int logging = Sample_Interval_Index(table, live_.loggingIntervalMs.load());
    if (sampling >= 0) {
        if (const int carried = Param_Store::Logging_Index(sampling, logging);
            carried != logging && carried >= 0)
            (void)SetLoggingRate(static_cast<int>(table[static_cast<std::size_t>(carried)]), store);
    } else if (live_.loggingIntervalMs.load() < interval_ms) {
        (void)SetLoggingRate(interval_ms, store);
    }
    live_.liveElapsedMs = 0;
    Apply_Sampling_Rate_To_Graph(interval_ms);
    {
        // Several samples a tick come in batches of up to 100 a channel; from 40 ms on one.
        const std::size_t size = interval_ms < 40 ? k_Max_Values_Per_Take : 1;
        std::lock_guard guard(Live_Columns_Lock());
        for (auto& column : liveColumns_.columns) {
            column.values.assign(size, 0.0);
            column.fresh = 0;
        }
    }
    if (Home_Sampling) Home_Sampling->Set_Text(live_values::Rate_Text(interval_ms));
    if (const int index = Sample_Interval_Index(live_.sampleIntervalTable, interval_ms); store && index >= 0)
        (void)Configuration_Setting_Mapper::get_Instance()->Sampling_Rate_Set(index);
    return 0;
}

int MainPage::SetLoggingRate(int interval_ms, bool store) {
    live_.loggingIntervalMs = interval_ms;
    if (Home_Logging) Home_Logging->Set_Text(live_values::Rate_Text(interval_ms));
    if (const int index = Sample_Interval_Index(live_.sampleIntervalTable, interval_ms); store && index >= 0)
        (void)Configuration_Setting_Mapper::get_Instance()->Logging_Rate_Set(index);
    return 0;
}

bool MainPage::Step_Live_Clock(int tick_ms) {
    const bool due = live_.Live_Update_Due();
    if (due) live_.liveElapsedMs = 0;
    live_.liveElapsedMs += tick_ms;
    return due;
}

namespace {

Statistics* Statistics_Page(const MainPage& page) { return page.Sub<::Statistics>().get(); }

bool Is_Channel_Index(int channel) { return channel >= 0 && channel < Statistics::Channels; }

}  // namespace

void MainPage::Reset_Statistics() {
    if (Statistics* page = Statistics_Page(*this)) {
        for (int c = 0; c < Statistics::Channels; ++c) page->Clear_Channel(c);
    }
    live_.statisticsRestart.fill(1);
}

void MainPage::Add_Statistics_Sample(int channel, double value) {
    Statistics* page = Statistics_Page(*this);
    if (page == nullptr || !Is_Channel_Index(channel)) return;
    const auto c = static_cast<std::size_t>(channel);
    auto s = Channel_Statistics(channel);
    s.Add(value, live_.statisticsRestart[c] != 0);
    live_.statisticsRestart[c] = 0;
    page->Take_Channel(channel, s);
}

live_values::Running_Statistics MainPage::Channel_Statistics(int channel) const {
    const Statistics* page = Statistics_Page(*this);
    if (page == nullptr || !Is_Channel_Index(channel)) return {};
    return page->Channel(channel);
}

void MainPage::Restart_Changed_Statistics() {
    std::vector<std::wstring> now;
    for (int i = 0; i < Get_Channel_Count(); ++i) {
        const auto row = Get_Channel_Row(i);
        now.push_back(row ? live_values::Measurement_Of(*row) : std::wstring());
    }
    std::lock_guard guard(Live_Columns_Lock());
    Statistics* page = Statistics_Page(*this);
    ChannelDataQueue* queue = &display_data_;
    // A channel whose settings changed, another channel moved into the place by a delete, a place
    // emptied or newly filled: its figures so far are of another quantity. So are the values its
    // queue still holds: a place the tick does not read (beyond the last channel) keeps the
    // oldest ones, and the take hands out the oldest first, so the first value of a channel
    // added there would be the deleted channel's.
    for (std::size_t c = 0; c < live_.statisticsRestart.size(); ++c) {
        const bool was = c < live_.statisticsMeasurements.size();
        const bool is = c < now.size();
        if (was == is && (!was || live_.statisticsMeasurements[c] == now[c])) continue;
        if (page != nullptr) page->Clear_Channel(static_cast<int>(c));
        // The figure shown was the place's earlier channel's: none until this one's first value.
        if (is) {
            if (const auto row = Get_Channel_Row(static_cast<int>(c)))
                (void)row->Set_Value(L"ChannelData", std::wstring());
        }
        live_.statisticsRestart[c] = 1;
        queue->Discard_Channel_Values(static_cast<int>(c));
    }
    live_.statisticsMeasurements = std::move(now);
}

int MainPage::Update_Live_Values() {
    const int rows = std::min(Get_Channel_Count(), k_Display_Channels);
    ChannelDataQueue* queue = &display_data_;
    const int group = std::clamp(Groups().Current_Group(), 0, 3);
    const auto* members = Groups().Group_Channels(static_cast<std::size_t>(group));
    const bool batched = live_.sampleIntervalMs.load() < 40;
    std::size_t panel = 0;
    std::lock_guard guard(Live_Columns_Lock());
    for (int i = 0; i < rows; ++i) {
        double v = 0;
        bool got = false;
        // A group holds at most four channels; a fifth flag finds no panel column and is read as
        // a channel outside the group.
        const bool in_group =
            members && (*members)[static_cast<std::size_t>(i)] != 0 && panel < liveColumns_.columns.size();
        if (in_group) {
            auto& column = liveColumns_.columns[panel].values;
            auto& fresh = liveColumns_.columns[panel].fresh;
            fresh = 0;
            live_.samplesPerUpdate = 0;
            if (batched) {
                double batch[k_Max_Values_Per_Take];
                int count = 0;
                if (queue->Get_Channel_Values(i, count, batch) != 0 && count > 0) {
                    const auto n = std::min<std::size_t>(static_cast<std::size_t>(count), column.size());
                    std::copy_n(batch, n, column.begin());
                    live_.samplesPerUpdate = static_cast<int>(n);
                    fresh = n;
                    v = batch[count - 1];
                    got = true;
                }
            } else if (queue->Get_Channel_Value(i, v) != 0) {
                if (!column.empty()) {
                    column[0] = v;
                    fresh = 1;
                }
                got = true;
            }
            ++panel;
        } else {
            got = queue->Get_Channel_Value(i, v) != 0;
        }
        auto row = (*m_pChannelCollection)->Get(static_cast<std::size_t>(i));
        if (!row) continue;
        if (live_values::Sources_Missing(
                *row, [&](const std::wstring& name) { return Get_Channel_Index_By_Name(name) >= 0; })) {
            // The engine makes no value of it: what came at its place was measured for the channel
            // that had the place before, and is shown nowhere as this one's.
            if (in_group) liveColumns_.columns[panel - 1].fresh = 0;
            if (!row->Get_Text(L"ChannelData").empty()) (void)row->Set_Value(L"ChannelData", std::wstring());
            continue;
        }
        if (!got) continue;
        Add_Statistics_Sample(i, v);
        (void)row->Set_Value(L"ChannelData", live_values::Format_Value(v, row->Get_Int(L"DecimalPlaces")));
    }
    // Panels the group leaves empty have no channel, so nothing to hand on.
    for (std::size_t k = panel; k < liveColumns_.columns.size(); ++k) liveColumns_.columns[k].fresh = 0;
    Update_Live_View_Rows();
    return 0;
}

int MainPage::Format_Time_Label(int hour, int minute, int second, int millisecond,
                                platform::xaml::TextBlock* label, std::wstring_view unit) {
    if (label != nullptr)
        label->Set_Text(
            live_values::Format_Time_Label(hour, minute, second, millisecond, unit, timeFormat.load() != 0));
    return 0;
}

int MainPage::Update_Time_Axis_Labels(int direction) {
    if (!Sub<::Graph>()) return 0;
    const auto* group =
        Groups().Group_Channels(static_cast<std::size_t>(std::clamp(Groups().Current_Group(), 0, 3)));
    const bool has_channels =
        group && std::any_of(group->begin(), group->end(), [](std::uint8_t f) { return f != 0; });
    // The clock the status bar reads, by its own hour: the status bar's text lags a format change
    // by up to a second and gives no half of the day; the labels take the format themselves.
    const auto local = platform::Get_Local_Time();
    const live_values::Clock_Reading now{local.wHour, local.wMinute, local.wSecond, local.wMilliseconds};
    // The step comes from the scale chosen, not from its caption: a language names the hour in
    // its own word ("1 h / div", "1 Stunde / div").
    const auto labels = live_values::Time_Axis_Labels(live_.timePerDivision.load(), has_channels, now,
                                                      direction, timeFormat.load() != 0);
    Sub<::Graph>()->Show_Time_Labels(labels);
    return 0;
}
