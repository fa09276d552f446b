#pragma once

// The conversion pass of the processing thread: input filters, the walk over the channel list,
// virtual channels and the hand-off of each value, and the filter windows and counter settings
// that a new channel list brings. The readings come from a Reading_Source (the front-end link in
// the program, a table in the tests); the values go to a sink (the engine's sample queue).

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>

#include "acq_engine/conversion/Input_Conversion.h"
#include "acq_engine/frontend/Reading_Queues.h"
#include "common/Live_Data.h"
#include "settings/channels/Channel_Parameters.h"

inline constexpr int k_Filtered_Inputs = 16;
inline constexpr int k_First_Counter_Input = 16;
inline constexpr int k_Counter_Inputs = 4;
inline constexpr int k_Alarm_Channels = 20;  // channel numbers that reach the alarm check
inline constexpr std::array<int, 6> k_Averaging_Windows = {1, 2, 5, 10, 20, 50};
inline constexpr int k_Tick_Ms = 40;

// One moving average. The history may hold more readings than the window after the window was
// shortened; only the newest `count` are averaged.
class Input_Filter {
public:
    float Average(float f_Reading);
    // Keeps the history and restarts the count at 1: the first average after a change covers the
    // new reading and the one before it.
    void Set_Window(int i32_Window);
    [[nodiscard]] int Window() const { return window; }

private:
    int window = 1;
    int count = 0;
    std::deque<float> history{0.0f};
};

// a = A x scale A, b = B x scale B; 0 a + b, 1 a - b, 2 a x b, 3 a / b (0 when B or scale B is 0).
// False, with the result untouched, for another operator.
[[nodiscard]] bool Combine_Virtual_Channel(int i32_Operator, double d_A, double d_B, double& d_Result,
                                           float f_Scale_A, float f_Scale_B);

// Where the pass takes its readings from.
class Reading_Source {
public:
    virtual ~Reading_Source() = default;
    virtual bool Pop_Raw_Value(int i32_Input, float& f_Value) = 0;
    // The oldest reading with the polarity it came with (1 positive, 0 negative). A source that
    // keeps no polarity per reading gives the input's last one.
    virtual bool Pop_Raw_Reading(int i32_Input, float& f_Magnitude, std::int32_t& i32_Polarity) {
        if (!Pop_Raw_Value(i32_Input, f_Magnitude)) return false;
        i32_Polarity = i32_Reading_Polarity(i32_Input);
        return true;
    }
    virtual bool Pop_Counter_Value(int i32_Input, double& d_Value) = 0;
    [[nodiscard]] virtual std::int32_t i32_Pending_Readings() const = 0;
    // When the front end measured the readings taken last (the tick count); 0 when the source
    // does not know.
    [[nodiscard]] virtual std::uint32_t u32_Taken_Tick() const { return 0; }
    // Readings of an analogue input (0-15) stored and not yet taken.
    [[nodiscard]] virtual std::int32_t i32_Queued_Readings(int i32_Input) const = 0;
    [[nodiscard]] virtual std::int32_t i32_Reading_Polarity(int i32_Input) const = 0;
    // A conversion's readings, all from one frame of the front end; false when they are not all
    // there. A source that keeps no frames gives each input's oldest readings once it holds as
    // many as asked.
    virtual bool Take_Readings(const Reading_Request& request, Taken_Readings& taken);
    // The whole calibration store as one write left it: every conversion takes one copy, so it
    // never meets a new gain beside an old offset.
    [[nodiscard]] virtual Calibration_Values Calibration() const = 0;
};

// The channel's fields that its conversion reads.
[[nodiscard]] Conversion_Settings Conversion_Of(const Param_Store::Channel_Parameters& record);

class Sample_Processor {
public:
    // Receives each value with the channel number of its record (the alarm check's key).
    using Sink = std::function<void(const live_data::Stored_Sample_Record&, std::int32_t i32_Channel_Number)>;

    // Receives the sensor check's verdict of the channel at a list position (true: open sensor),
    // before its value. The position, not the channel number, names the channel: two records can
    // share a number (a single input n and the pair 2n, 2n + 1 of a four-wire element).
    using Sensor_Sink = std::function<void(std::int32_t i32_Channel_Index, bool b_Open)>;

    explicit Sample_Processor(Sink sink, Sensor_Sink sensor_sink = {})
        : Queue_Sink(std::move(sink)), Open_Sensor_Sink(std::move(sensor_sink)) {}

    // Passes while readings are pending. A pass that consumed nothing ends the loop, and the
    // readings of inputs that no record of the list uses are discarded, so that they cannot keep
    // the loop spinning. Returns the number of passes made.
    int Process_Pending(const Param_Store::Channel_Parameter_List& list, Reading_Source& source);
    // One pass over the first `Count` records; returns the number of readings it consumed. The
    // pass's math channels go with the values of its inputs: a pass that converts none of them
    // (its readings are of inputs no record uses, or of a frame without a reading a channel
    // needs) makes no sample, and queues no math channel either.
    int Run_Pass(const Param_Store::Channel_Parameter_List& list, Reading_Source& source);

    // The filter windows and counter settings of a new list. Histories, the latest values and the
    // counter totals survive. With the list it replaces (`previous`), a record that measures as
    // one there did, at whatever place (a channel deleted before it moves it up), is left as it
    // runs: its filters keep their count and its counter's reset countdown goes on, so that a list
    // loaded again unchanged (or with a new colour, or a channel less) changes no value; and each
    // latest value moves to its channel's new place (a channel no longer there takes its value
    // along).
    void Apply_Settings(const Param_Store::Channel_Parameter_List& list,
                        const Param_Store::Channel_Parameter_List* previous = nullptr);
    // The 40 ms counter resets.
    void Counter_Tick();

    // The adjusted value (zero adjustment truncated toward zero) with alarm marks "none" and the
    // time its readings were measured to the sink.
    bool Queue_Sample(std::int32_t i32_Channel_Number, double d_Value, std::int32_t i32_Zero_Adjust,
                      std::int32_t i32_Index, std::uint32_t u32_Tick_Ms = 0);

    // First record whose name equals `name`, else -1.
    [[nodiscard]] static int Find_Channel_By_Name(const Param_Store::Channel_Parameter_List& list,
                                                  std::u16string_view name);

    [[nodiscard]] const Input_Filter& First_Filter(int input) const {
        return First_Filters[static_cast<std::size_t>(input)];
    }
    [[nodiscard]] const Input_Filter& Second_Filter(int input) const {
        return Second_Filters[static_cast<std::size_t>(input)];
    }
    [[nodiscard]] Counter_Accumulator Counter(int index) const;
    [[nodiscard]] const std::map<int, double>& Latest_Values() const { return Latest_Value_Map; }

private:
    // Converts one physical record; false when a reading was missing or it yields no value.
    bool Convert(const Param_Store::Channel_Parameters& record, int index, Reading_Source& source,
                 double& d_Value, int& consumed);
    // A virtual channel's value takes the time of the pass's readings.
    void Combine(const Param_Store::Channel_Parameter_List& list, int index, std::uint32_t u32_Tick_Ms);
    void Discard_Unused(const Param_Store::Channel_Parameter_List& list, Reading_Source& source);

    Sink Queue_Sink;
    Sensor_Sink Open_Sensor_Sink;
    std::array<Input_Filter, k_Filtered_Inputs> First_Filters{};
    std::array<Input_Filter, k_Filtered_Inputs> Second_Filters{};
    std::map<int, double> Latest_Value_Map;
    // When the readings of the latest value were measured: a pass takes one frame's readings, and
    // a virtual channel's value, made from the latest values, takes their time.
    std::uint32_t u32_Latest_Tick = 0;
    bool b_Latest_Tick_Known = false;  // a reading was taken: u32_Latest_Tick is a time
    // Written by the processing thread and by the tick's resets.
    mutable std::mutex Counter_Lock;
    std::array<Counter_Accumulator, k_Counter_Inputs> Counters{};
};
