#pragma once

// The engine's sample queue and its 40 ms publication: every queued value to the touch-screen
// program, to the storage program while a log runs, and, while a PC streams, into a local image
// of the live area that is then copied whole into "ChannelData" under "LiveDataMutex".
//
// The rule of one tick is a function over the queue (Drain_For_Tick); the class adds the lock,
// the named objects and the bounded writes to the storage program.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "common/Live_Data.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"

// A storage program or touch-screen program that has stopped reading (or has gone) must not stop
// acquisition: all writes of one tick to its queue wait this long together, and what finds no room
// in that time is dropped and counted.
inline constexpr platform::Milliseconds k_Store_Write_Timeout_Ms = 20;
inline constexpr platform::Milliseconds k_Display_Write_Timeout_Ms = 20;

// Records a streaming tick may leave queued for the next ones: two ticks of every slot at the
// fastest rate. The live area holds exactly one tick of that rate, so each late timer tick leaves
// records behind for good; past this many, the oldest go to the display and the storage program
// without a place in the live area, instead of the queue growing without end.
inline constexpr std::size_t k_Live_Backlog_Limit =
    2 * live_data::k_Live_Slots * live_data::k_Records_Per_Slot;

// One tick over the queue. Each record taken goes to `write` (in order) and is removed; while
// streaming it is also placed in `image`, and the tick stops at a record whose slot already holds
// 5 records (it waits for the next tick), unless more than k_Live_Backlog_Limit records wait.
// Records of positions 20 or more are written but never placed. `image.count` starts at zero.
// Returns how many records were written without a place because of the backlog.
using Tick_Writer =
    std::function<void(const live_data::Stored_Sample_Record&, const live_data::Live_Sample_Record&)>;
std::size_t Drain_For_Tick(std::deque<live_data::Stored_Sample_Record>& queue, bool b_Streaming,
                           live_data::Live_Data_Area& image, const Tick_Writer& write);

class Live_Data_Publisher {
public:
    // Creates or opens "ChannelData", "LiveDataMutex" and the write side of "DisplayDataProcessed".
    Live_Data_Publisher();

    void Queue(const live_data::Stored_Sample_Record& record);
    // One publication tick (on the timer thread).
    void Tick();

    void Set_Streaming(bool b_On) { b_Streaming = b_On; }
    [[nodiscard]] bool Streaming() const { return b_Streaming.load(); }
    // Opens "RealTimeDataStore" while logging, closes it otherwise.
    void Set_Logging(bool b_Logging);
    // The log ends by the engine's own hand: what is queued goes out with one more publication,
    // then "RealTimeDataStore" is let go. Once this returns no value reaches the storage program,
    // not even from a tick that was under way.
    void End_Logging();
    // Records that the storage program did not take in time.
    [[nodiscard]] std::uint64_t Dropped_Store_Records() const { return u64_Dropped_Store.load(); }
    [[nodiscard]] std::uint64_t Dropped_Display_Records() const { return u64_Dropped_Display.load(); }
    // Records that reached the display and the storage program but not the live area.
    [[nodiscard]] std::uint64_t Unstreamed_Records() const { return u64_Unstreamed.load(); }

private:
    void Publish();

    std::mutex Tick_Lock;  // one publication at a time: the timer's tick or the log's end
    std::mutex Sample_Queue_Lock;
    std::deque<live_data::Stored_Sample_Record> Sample_Queue;
    std::atomic<bool> b_Streaming{false};
    std::mutex Store_Lock;  // the log-mode change on the listener thread against the tick
    Queue_Handle h_Real_Time_Data_Store;
    std::atomic<std::uint64_t> u64_Dropped_Store{0};
    std::atomic<std::uint64_t> u64_Dropped_Display{0};
    std::atomic<std::uint64_t> u64_Unstreamed{0};
    Queue_Handle h_Display_Data;
    platform::Shared_Area Area;
    platform::Named_Mutex h_Live_Data_Mutex;
    live_data::Live_Data_Area Image{};
    // The area holds an image of this publisher with no records. A copy that fails leaves the
    // area, and this, as they were. Used under Tick_Lock only.
    bool b_Area_Empty = false;
};
