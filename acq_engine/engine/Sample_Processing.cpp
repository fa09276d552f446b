/*
 * Turns the raw readings of the front end's inputs into channel values and hands them on as
 * samples. Process_Pending repeats passes over the channel list; in each, Run_Pass converts a set
 * of readings per input channel, forms math channels from the latest values and gives the samples
 * to Queue_Sink. Apply_Settings belongs before the first pass with a new list, because it sets
 * filter windows and counter periods and moves the latest values to their channels' new places.
 * Counter_Lock guards only the counter totals, so passes and Apply_Settings must not overlap.
 */
#include "acq_engine/engine/Sample_Processing.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "acq_engine/engine/Logged_Columns.h"
#include "acq_engine/service/Engine_Trace.h"

float Input_Filter::Average(float f_Reading) {
    // Until count reaches the window nothing is dropped; from then on the oldest value leaves for
    // each one that enters. With a window of 3 holding 1, 2 and 3, a reading of 7 pushes out the 1
    // and gives (7 + 3 + 2) / 3 = 4.
    if (count < window) {
        ++count;
    } else if (!history.empty()) {
        history.pop_back();
    }
    history.push_front(f_Reading);
    float sum = 0.0f;
    // The history can be longer than count after the window was made smaller. The newest values
    // stand at the front, so the sum takes those and leaves the older ones out.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(count), history.size());
    for (std::size_t i = 0; i < n; ++i) sum += history[i];
    return count == 0 ? sum : sum / static_cast<float>(count);
}

void Input_Filter::Set_Window(int i32_Window) {
    // A window below 1 is taken as 1, with which Average gives back each reading unchanged.
    window = i32_Window < 1 ? 1 : i32_Window;
    count = 1;
}

// With A = 10, B = 4 and scales 2 and 0.5 the operands are 20 and 2, so operators 0 to 3 give 22,
// 18, 40 and 10. Any other operator returns false and leaves d_Result as it was.
bool Combine_Virtual_Channel(int i32_Operator, double d_A, double d_B, double& d_Result, float f_Scale_A,
                             float f_Scale_B) {
    const double a = d_A * f_Scale_A;
    const double b = d_B * f_Scale_B;
    switch (i32_Operator) {
        case 0: d_Result = a + b; return true;
        case 1: d_Result = a - b; return true;
        case 2: d_Result = a * b; return true;
        // A zero divisor gives 0.0, so that no infinity or NaN from it reaches the range limits,
        // the rounding and the sample.
        case 3: d_Result = (d_B == 0.0 || f_Scale_B == 0.0f) ? 0.0 : a / b; return true;
        default: return false;
    }
}

// Carries over what the conversions work from. The filter code and the zero adjustment stay behind
// because this class applies them itself, in Apply_Settings and Queue_Sample. A record field that
// a conversion comes to need must be copied here too.
Conversion_Settings Conversion_Of(const Param_Store::Channel_Parameters& r) {
    Conversion_Settings c;
    c.Input_Type = r.Input_Type;
    c.Sensor_Type = r.Sensor_Type;
    c.Sub_Type = r.Sub_Type;
    c.Channel_Number = r.Channel_Number;
    c.Input_Range_Low = r.Input_Range_Low;
    c.Input_Range_High = r.Input_Range_High;
    c.Display_Range_Low = r.Display_Range_Low;
    c.Display_Range_High = r.Display_Range_High;
    c.Decimal_Places = r.Decimal_Places;
    c.Input_Unit_Type = r.Input_Unit_Type;
    c.Unit_Type = r.Unit_Type;
    c.Unit = r.Unit;
    c.Scale_Factor = r.Scale_Factor;
    c.Input_Range = r.Input_Range;
    return c;
}

namespace {

// Analogue inputs a kind reads, with the number of readings of each; none for counters.
Reading_Request Inputs_Of(Input_Kind kind, int n) {
    switch (kind) {
        case Input_Kind::Thermocouple:
        case Input_Kind::RTD_2_Wire: return {{n, -1}, {2, 0}};
        case Input_Kind::Voltage:
        case Input_Kind::Current: return {{n, -1}, {1, 0}};
        case Input_Kind::Thermistor:
        case Input_Kind::RTD_3_Wire: return {{2 * n, 2 * n + 1}, {2, 2}};
        case Input_Kind::RTD_4_Wire:
        case Input_Kind::Strain_Gauge: return {{2 * n, 2 * n + 1}, {1, 1}};
        default: return {};
    }
}

// Must name the same kinds that Inputs_Of gives two inputs: Apply_Settings uses it to choose which
// filters to set and to check that the higher input exists.
bool Two_Input_Kind(Input_Kind kind) {
    return kind == Input_Kind::Thermistor || kind == Input_Kind::RTD_3_Wire ||
           kind == Input_Kind::RTD_4_Wire || kind == Input_Kind::Strain_Gauge;
}

}  // namespace

// Checks both inputs before popping from either, so a set that has only partly arrived stays
// queued for a later pass. A slot with a count of 0 is skipped, and its input number is never
// used.
bool Reading_Source::Take_Readings(const Reading_Request& request, Taken_Readings& taken) {
    for (std::size_t slot = 0; slot < 2; ++slot) {
        if (request.count[slot] > 0 && i32_Queued_Readings(request.input[slot]) < request.count[slot]) {
            return false;
        }
    }
    for (std::size_t slot = 0; slot < 2; ++slot) {
        for (int r = 0; r < request.count[slot]; ++r) {
            if (!Pop_Raw_Reading(request.input[slot], taken.magnitude[slot][r], taken.polarity[slot][r])) {
                return false;
            }
        }
    }
    return true;
}

// Each round that consumes something shortens the queue. A round that consumes nothing means no
// channel can use what is left for now, so the unused inputs are emptied and the loop ends;
// without that break it would spin on an incomplete set. With one 2-wire RTD and five readings
// queued, two passes take two each, the third takes none, and 3 is returned.
int Sample_Processor::Process_Pending(const Param_Store::Channel_Parameter_List& list,
                                      Reading_Source& source) {
    int passes = 0;
    while (source.i32_Pending_Readings() > 0) {
        ++passes;
        if (Run_Pass(list, source) == 0) {
            Discard_Unused(list, source);
            break;
        }
    }
    return passes;
}

// Returns the number of readings taken, including those whose conversion gave no value.
// Process_Pending needs that count to tell progress from a standstill.
int Sample_Processor::Run_Pass(const Param_Store::Channel_Parameter_List& list, Reading_Source& source) {
    int consumed = 0;
    const int count =
        std::clamp<int>(list.Count, 0, static_cast<int>(Param_Store::Channel_Parameter_List::Capacity));
    // Math channels listed before the pass's first input value wait for it, and are combined then,
    // of the values and at the tick they would have had at their place (their later sources' of
    // the pass before): a pass without one would send them as a sample of their own.
    std::array<int, Param_Store::Channel_Parameter_List::Capacity> waiting{};
    std::size_t n_Waiting = 0;
    bool b_Converted = false;
    for (int index = 0; index < count; ++index) {
        const auto& record = list.Records[index];
        if (record.Channel_Type == 0) {
            if (b_Converted) {
                Combine(list, index, u32_Latest_Tick);
            } else {
                waiting[n_Waiting++] = index;
            }
            continue;
        }
        double value = 0.0;
        if (!Convert(record, index, source, value, consumed)) continue;
        if (!b_Converted) {
            b_Converted = true;
            // Has to run before the tick and the latest value below are updated. In the list math,
            // A, B the math channel uses A and B of the previous pass; in A, math, B it uses the
            // new A and the previous B.
            for (std::size_t w = 0; w < n_Waiting; ++w) Combine(list, waiting[w], u32_Latest_Tick);
        }
        // Asked for only after Convert has taken the readings, because the tick belongs to the
        // readings last taken.
        u32_Latest_Tick = source.u32_Taken_Tick();
        b_Latest_Tick_Known = true;
        (void)Queue_Sample(record.Channel_Number, value,
                           static_cast<std::int32_t>(std::trunc(record.Zero_Adjust)), index, u32_Latest_Tick);
        // Kept without the zero adjustment, which Queue_Sample adds to the outgoing sample only,
        // so math channels work on unadjusted values.
        Latest_Value_Map[index] = value;
    }
    return consumed;
}

// Returns false when the record has no input kind, when its readings are not all there, or when
// the conversion yields no value. In the last case the readings are gone and already counted in
// consumed.
bool Sample_Processor::Convert(const Param_Store::Channel_Parameters& record, int index,
                               Reading_Source& source, double& d_Value, int& consumed) {
    const Conversion_Settings channel = Conversion_Of(record);
    const Input_Kind kind = e_Input_Kind(channel);
    if (kind == Input_Kind::None) return false;
    const int n = record.Channel_Number;
    if (kind == Input_Kind::Counter) {
        double d_Count = 0.0;
        if (!source.Pop_Counter_Value(n, d_Count)) return false;
        ++consumed;
        // Held through the conversion because it works on the running totals that Counter_Tick
        // clears and Counter copies.
        std::lock_guard guard(Counter_Lock);
        auto result = st_Convert_Counter(
            channel, Counters[static_cast<std::size_t>(n - k_First_Counter_Input)], d_Count);
        d_Value = result.value;
        return result.has_value;
    }

    // Every reading the kind needs, from one frame: a pass that paired a reading of one frame with
    // one of the next would do so for as long as the channel runs (a 3-wire PT100 at 50 °C read
    // 660 when it took a frame half stored, -200 after a frame of the earlier configuration).
    const Reading_Request use = Inputs_Of(kind, n);
    Taken_Readings taken;
    if (!source.Take_Readings(use, taken)) return false;
    // Counted as soon as the readings are taken, so a conversion without a value still shows as
    // progress to Process_Pending.
    consumed += use.count[0] + use.count[1];
    const auto& raw = taken.magnitude;
    const auto& polarity = taken.polarity;
    // Each chain signs a value by the polarity of the reading it took, not by whatever reading of
    // the input came last.
    auto signed_raw = [&](int i, int r) { return polarity[i][r] == 0 ? -raw[i][r] : raw[i][r]; };
    auto filter_of = [&](auto& filters, int i) -> Input_Filter& {
        return filters[static_cast<std::size_t>(use.input[static_cast<std::size_t>(i)])];
    };
    // Each call puts its reading into a filter, so a reading must go through once per pass; a
    // second call would weigh it twice. The two banks keep an input's first and second readings
    // apart: for a thermistor on channel 3 the four averages come from First_Filters[6],
    // Second_Filters[6], First_Filters[7] and Second_Filters[7].
    auto first = [&](int i, int r) { return filter_of(First_Filters, i).Average(raw[i][r]); };
    auto second = [&](int i, int r) { return filter_of(Second_Filters, i).Average(raw[i][r]); };
    const Calibration_Values calibration_copy = source.Calibration();
    const Calibration_View calibration(calibration_copy);

    Conversion_Result result;
    switch (kind) {
        case Input_Kind::Thermocouple:
            // The first reading goes in signed and unaveraged. The second is averaged as a
            // magnitude, with its polarity passed beside it.
            result =
                st_Convert_Thermocouple(channel, calibration, signed_raw(0, 0), first(0, 1), polarity[0][1]);
            break;
        case Input_Kind::Thermistor: {
            const float a = first(0, 0), b = second(0, 1), c = first(1, 0), d = second(1, 1);
            result = st_Convert_Thermistor(channel, calibration, a, b, c, d);
            break;
        }
        case Input_Kind::RTD_2_Wire: {
            RTD_Readings readings;
            readings.reference = first(0, 0);
            readings.sensor = second(0, 1);
            result = st_Convert_RTD(channel, calibration, readings);
            break;
        }
        case Input_Kind::RTD_3_Wire: {
            RTD_Readings readings;
            readings.reference = first(0, 0);
            readings.sensor = second(0, 1);
            (void)first(1, 0);  // the pair's unused reading still moves its filter
            readings.second_sensor = second(1, 1);
            result = st_Convert_RTD(channel, calibration, readings);
            break;
        }
        case Input_Kind::RTD_4_Wire: {
            // Each input gives a single reading here, so both go through the first bank, unlike
            // the 3-wire case where the sensor readings use the second.
            RTD_Readings readings;
            readings.reference = first(0, 0);
            readings.sensor = first(1, 0);
            result = st_Convert_RTD(channel, calibration, readings);
            break;
        }
        case Input_Kind::Strain_Gauge: {
            const float excitation = first(0, 0), bridge = first(1, 0);
            // Only the bridge reading's polarity is passed on; the excitation goes in as a
            // magnitude.
            result = st_Convert_Strain_Gauge(channel, calibration, excitation, bridge, polarity[1][0]);
            break;
        }
        case Input_Kind::Voltage:
            result = st_Convert_Voltage(channel, calibration, first(0, 0), polarity[0][0]);
            break;
        case Input_Kind::Current:
            result = st_Convert_Current(channel, calibration, first(0, 0), polarity[0][0]);
            break;
        default: return false;
    }
    // The sensor check speaks for the channel before its value reaches the alarm check.
    if (result.sensor != Open_Sensor::Unchanged && Open_Sensor_Sink) {
        Open_Sensor_Sink(index, result.sensor == Open_Sensor::On);
    }
    d_Value = result.value;
    return result.has_value;
}

// Forms one math channel's value from its sources' latest values, limits it to the display range,
// rounds it and queues it. An unknown source or operator ends the call with no sample queued.
void Sample_Processor::Combine(const Param_Store::Channel_Parameter_List& list, int index,
                               std::uint32_t u32_Tick_Ms) {
    const auto& record = list.Records[index];
    const int a = Find_Channel_By_Name(list, std::u16string_view(record.Source_Channel_A));
    const int b = Find_Channel_By_Name(list, std::u16string_view(record.Source_Channel_B));
    // A source no channel has (a deleted or renamed channel, none named) gives no value: taking
    // another channel for it would publish a value made of a channel nobody chose.
    if (a < 0 || b < 0) return;
    auto latest = [&](int i) {
        auto it = Latest_Value_Map.find(i);
        // A source that has not been converted yet counts as 0.0, so the math channel still gets a
        // value.
        return it == Latest_Value_Map.end() ? 0.0 : it->second;
    };
    double value = 0.0;
    if (!Combine_Virtual_Channel(record.Math_Operator, latest(a), latest(b), value, record.Scale_A,
                                 record.Scale_B)) {
        Engine_Trace("AcqEngine: virtual channel " + std::to_string(index) + " has operator " +
                     std::to_string(record.Math_Operator) + ", no value");
        return;
    }
    // Limiting comes before rounding: with a display range up to 10, a result of 12.3456 becomes
    // 10 and is then rounded to the channel's decimals.
    if (value > record.Display_Range_High) {
        value = record.Display_Range_High;
    } else if (value < record.Display_Range_Low) {
        value = record.Display_Range_Low;
    }
    // At the channel's decimals, as an input channel's value leaves its conversion: the stream,
    // Modbus and the alarms take the value the log's row shows.
    value = Round_To_Decimals(static_cast<float>(value), record.Decimal_Places);
    (void)Queue_Sample(record.Channel_Number, value,
                       static_cast<std::int32_t>(std::trunc(record.Zero_Adjust)), index, u32_Tick_Ms);
}

// Returns the place in the list, not the channel number. If two channels bear the name, the first
// in the list is taken; -1 means there is none.
int Sample_Processor::Find_Channel_By_Name(const Param_Store::Channel_Parameter_List& list,
                                           std::u16string_view name) {
    const int count =
        std::clamp<int>(list.Count, 0, static_cast<int>(Param_Store::Channel_Parameter_List::Capacity));
    for (int i = 0; i < count; ++i) {
        const auto& own = list.Records[i].Channel_Name;
        if (std::u16string_view(own, std::char_traits<char16_t>::length(own)) == name) return i;
    }
    return -1;
}

bool Sample_Processor::Queue_Sample(std::int32_t i32_Channel_Number, double d_Value,
                                    std::int32_t i32_Zero_Adjust, std::int32_t i32_Index,
                                    std::uint32_t u32_Tick_Ms) {
    live_data::Stored_Sample_Record record;
    record.tick_ms = u32_Tick_Ms;
    // Every value after the first conversion carries a measured time, whatever its tick (0 too).
    record.tick_known = b_Latest_Tick_Known ? 1 : 0;
    record.value = d_Value + static_cast<double>(i32_Zero_Adjust);
    // The record carries the place in the list; the channel number travels beside it as the sink's
    // second argument.
    record.channel = i32_Index;
    record.alarm_type = 4;
    record.alarm_output = 4;
    record.alarm_event = 0;
    if (Queue_Sink) Queue_Sink(record, i32_Channel_Number);
    return true;
}

// Empties the inputs that no listed channel reads, so their readings do not stay pending. Inputs
// in use are left alone, because they may hold the first part of a set whose rest is still to
// come.
void Sample_Processor::Discard_Unused(const Param_Store::Channel_Parameter_List& list,
                                      Reading_Source& source) {
    // One flag per input number, analogue and counter inputs in the same array, which relies on
    // the counter inputs being numbered directly after the analogue ones.
    std::array<bool, k_Filtered_Inputs + k_Counter_Inputs> used{};
    const int count =
        std::clamp<int>(list.Count, 0, static_cast<int>(Param_Store::Channel_Parameter_List::Capacity));
    for (int i = 0; i < count; ++i) {
        const auto& record = list.Records[i];
        // A math channel reads no input, so it marks none as used.
        if (record.Channel_Type == 0) continue;
        const Input_Kind kind = e_Input_Kind(Conversion_Of(record));
        if (kind == Input_Kind::Counter) {
            used[static_cast<std::size_t>(record.Channel_Number)] = true;
            continue;
        }
        const Reading_Request use = Inputs_Of(kind, record.Channel_Number);
        for (int input : use.input) {
            if (input >= 0) used[static_cast<std::size_t>(input)] = true;
        }
    }
    float f_Reading = 0.0f;
    double d_Count = 0.0;
    for (int input = 0; input < k_Filtered_Inputs; ++input) {
        if (used[static_cast<std::size_t>(input)]) continue;
        // The condition does the popping, and the loop ends when the queue has no more to give.
        while (source.Pop_Raw_Value(input, f_Reading)) {
        }
    }
    for (int input = k_First_Counter_Input; input < k_First_Counter_Input + k_Counter_Inputs; ++input) {
        if (used[static_cast<std::size_t>(input)]) continue;
        while (source.Pop_Counter_Value(input, d_Count)) {
        }
    }
}

// Prepares filters, counters and latest values for a new list. Without a previous list every input
// channel is set up afresh and the latest values stay as they are. With one, a channel that still
// measures alike is skipped, since setting it again would restart its averaging or its reset
// countdown.
void Sample_Processor::Apply_Settings(const Param_Store::Channel_Parameter_List& list,
                                      const Param_Store::Channel_Parameter_List* previous) {
    const int count =
        std::clamp<int>(list.Count, 0, static_cast<int>(Param_Store::Channel_Parameter_List::Capacity));
    const int previous_count =
        previous == nullptr
            ? 0
            : std::clamp<int>(previous->Count, 0,
                              static_cast<int>(Param_Store::Channel_Parameter_List::Capacity));
    // The record of the list it replaces that the record at `i` is, wherever it stood there: a
    // channel deleted before it (or moved) leaves it at another place. -1 for none.
    const auto before = [&](int i, auto same) {
        // The same place is tried first, so that of several matching records each finds its own.
        // When B is deleted from A, B, C, the record C at place 1 does not match there and is
        // found at place 2.
        if (i < previous_count && same(list.Records[i], previous->Records[i])) return i;
        for (int j = 0; j < previous_count; ++j) {
            if (same(list.Records[i], previous->Records[j])) return j;
        }
        return -1;
    };
    // A math channel reads its sources' latest values by their places: each value moves with its
    // channel (a name is one channel's), never left at a place another channel now holds.
    if (previous != nullptr) {
        // Collected in a second map because old and new places overlap: if two channels swap
        // places, writing into the live map would overwrite one value before it was read.
        std::map<int, double> moved;
        for (int i = 0; i < count; ++i) {
            if (list.Records[i].Channel_Type == 0) continue;
            const int j = before(
                i, [](const auto& a, const auto& b) { return b.Channel_Type != 0 && b_Same_Name(a, b); });
            // A channel new to the list gets no entry, so math channels read 0.0 for it until its
            // first conversion.
            if (j < 0) continue;
            if (const auto latest = Latest_Value_Map.find(j); latest != Latest_Value_Map.end())
                moved[i] = latest->second;
        }
        Latest_Value_Map = std::move(moved);
    }
    for (int i = 0; i < count; ++i) {
        const auto& record = list.Records[i];
        if (record.Channel_Type == 0) continue;  // a virtual channel has no input of its own
        // Filters and counters belong to inputs: a channel that measures as it did keeps them
        // running wherever it now stands in the list.
        if (before(i, [](const auto& a, const auto& b) { return b_Measures_Alike(a, b); }) >= 0) continue;
        const int n = record.Channel_Number;
        if (record.Input_Type == 4) {
            // Checked before the input number becomes an index into Counters; a record outside the
            // range is traced and skipped, and the rest of the list is still applied.
            if (n < k_First_Counter_Input || n >= k_First_Counter_Input + k_Counter_Inputs) {
                Engine_Trace("AcqEngine: counter record " + std::to_string(i) + " names input " +
                             std::to_string(n) + ", ignored");
                continue;
            }
            std::lock_guard guard(Counter_Lock);
            auto& totals = Counters[static_cast<std::size_t>(n - k_First_Counter_Input)];
            if (record.Sensor_Type == 1) {
                totals.totaliser_reset_limit = static_cast<double>(record.Reset_Time);
            } else if (record.Sensor_Type == 2) {
                // Worked out in 64 bits because hours soon pass what an int holds: 596 hours are
                // 2145600000 ms and fit, while 597 hours are 2149200000 ms and are cut to
                // INT32_MAX.
                std::int64_t period = record.Reset_Time;
                switch (record.Sub_Type) {
                    case 1: period *= 1000; break;
                    case 2: period *= 60000; break;
                    case 3: period *= 3600000; break;
                    default: break;
                }
                period = std::clamp<std::int64_t>(period, 0, INT32_MAX);
                totals.reset_period_ms = static_cast<int>(period);
                // Counted in ticks, as Counter_Tick takes off one per call. Setting it here starts
                // the new period now instead of finishing the old one.
                totals.reset_countdown = static_cast<int>(period / k_Tick_Ms);
            }
            continue;
        }
        // The code is an index into the table of windows, so it is checked before the lookup
        // below.
        if (record.Filter < 0 || record.Filter >= static_cast<int>(k_Averaging_Windows.size())) {
            Engine_Trace("AcqEngine: record " + std::to_string(i) + " has filter code " +
                         std::to_string(record.Filter) + ", ignored");
            continue;
        }
        const int w = k_Averaging_Windows[static_cast<std::size_t>(record.Filter)];
        const Input_Kind kind = e_Input_Kind(Conversion_Of(record));
        const bool two_inputs = Two_Input_Kind(kind);
        // The higher of the two inputs is the one to check: channel 3 of a two-input kind reaches
        // input 7, and if that exists, so does input 6.
        const int last_input = two_inputs ? 2 * n + 1 : n;
        if (kind == Input_Kind::None || n < 0 || last_input >= k_Filtered_Inputs) {
            Engine_Trace("AcqEngine: record " + std::to_string(i) +
                         " names no input of the front end, ignored");
            continue;
        }
        auto at = [](auto& filters, int input) -> Input_Filter& {
            return filters[static_cast<std::size_t>(input)];
        };
        if (two_inputs) {
            at(First_Filters, 2 * n + 1).Set_Window(w);
            at(Second_Filters, 2 * n + 1).Set_Window(w);
            at(First_Filters, 2 * n).Set_Window(w);
            if (record.Input_Type == 0) at(Second_Filters, 2 * n).Set_Window(w);
        } else {
            at(First_Filters, n).Set_Window(w);
            if (record.Input_Type == 0 && record.Sensor_Type != 0) at(Second_Filters, n).Set_Window(w);
        }
    }
}

// Meant to be called once every k_Tick_Ms, since the countdown is kept in such steps. A countdown
// of 3 clears the periodic total on the third call and then starts again.
void Sample_Processor::Counter_Tick() {
    std::lock_guard guard(Counter_Lock);
    for (auto& totals : Counters) {
        // -1 marks a counter without a periodic reset, whose total is left to run.
        if (totals.reset_countdown == -1) continue;
        if (--totals.reset_countdown <= 0) {
            // Reloaded from the period in milliseconds. A period shorter than one tick gives 0,
            // and the total is then cleared at every call.
            totals.reset_countdown = totals.reset_period_ms / k_Tick_Ms;
            totals.periodic_total = 0.0;
        }
    }
}

// Returns a copy made under the lock, so the caller sees totals that belong together. The index
// counts from 0 among the counters and is not the input number.
Counter_Accumulator Sample_Processor::Counter(int index) const {
    std::lock_guard guard(Counter_Lock);
    return Counters[static_cast<std::size_t>(index)];
}
