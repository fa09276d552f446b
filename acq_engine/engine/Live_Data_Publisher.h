#pragma once

// The engine's sample queue and its 40 ms publication: every queued value to the touch-screen
// program, to the storage program while a log runs, and, while a PC streams, appended to what the
// server has not yet taken of "ChannelData" under "LiveDataMutex". Each value carries the tick of
// its measurement to every reader (common/Live_Data.h).
//
// The rules of one tick are functions over the queue and the area (Drain_For_Tick,
// Place_In_Area); the class adds the locks, the named objects and the bounded writes.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "common/Live_Data.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"

// A storage program or touch-screen program that has stopped reading (or has gone) must not stop
// acquisition: all writes of one tick to its queue wait this long together, and what finds no room
// in that time is dropped and counted.
inline constexpr platform::Milliseconds k_Store_Write_Timeout_Ms = 20;
inline constexpr platform::Milliseconds k_Display_Write_Timeout_Ms = 20;
// A stopped log's queue stays open at most this long for the values measured before the stop.
inline constexpr std::uint32_t k_Log_End_Wait_Ms = 1000;

// Values waiting for the live area while a PC streams: the server takes the area at its own pace
// (about every 20 ms, later on a loaded machine) and the area holds 5 values of a channel. What
// has no place waits here for the next take, kept to about a second of every slot at the fastest
// rate; a server that falls further behind loses the oldest, counted in "ChannelDataSkipped".
inline constexpr std::size_t k_Live_Backlog_Limit = 125 * live_data::k_Live_Slots;
using Stream_Backlog = std::deque<live_data::Live_Sample_Record>;

// One tick over the queue: each record goes to `write` (in order) and is removed; while streaming
// its live record also joins `backlog` (positions 20 or more have no slot and do not). Returns how
// many of the oldest waiting values the backlog let go to stay within k_Live_Backlog_Limit.
using Tick_Writer =
    std::function<void(const live_data::Stored_Sample_Record&, const live_data::Live_Sample_Record&)>;
std::size_t Drain_For_Tick(std::deque<live_data::Stored_Sample_Record>& queue, bool b_Streaming,
                           Stream_Backlog& backlog, const Tick_Writer& write);

// Appends the backlog's values, oldest first, after what the reader of `area` has not taken yet
// (never over it): each slot up to 5 values, a channel's values in order; what does not fit stays
// in the backlog. The area's counts come from another process and are taken as 0 to 5. Returns
// how many were placed.
std::size_t Place_In_Area(Stream_Backlog& backlog, live_data::Live_Data_Area& area);

class Live_Data_Publisher {
public:
    // Creates or opens "ChannelData", "LiveDataMutex" and the write side of "DisplayDataProcessed".
    Live_Data_Publisher();

    void Queue(const live_data::Stored_Sample_Record& record);
    // The values queued between these two calls (the processor's passes over the channel list: a
    // sample of each channel, inputs and math channels alike) join the queue in one step, so that
    // no tick takes a sample's inputs without its math channels: a PC reads a frame as one moment.
    void Begin_Pass();
    void End_Pass();
    // One publication tick (on the timer thread).
    void Tick();

    // The processor measures under a new channel list from its next pass on (called between two
    // passes, none of them under way, with the list's Param_Store::Channel_List_Mark). What was
    // queued goes to the screen and the log as usual; of the stream, every value measured under the
    // earlier list is let go (the area emptied, the backlog cleared) and the area is marked with the
    // new list: a position now names another channel, and a value leaves under its own or not at all.
    void Begin_Channel_List(std::uint32_t u32_List_Mark);

    // A stream that starts finds the area empty: values of an earlier stream left unread are not
    // its own.
    void Set_Streaming(bool b_On) {
        if (b_On && !b_Streaming.exchange(true)) b_Stream_Started = true;
        if (!b_On) b_Streaming = false;
    }
    [[nodiscard]] bool Streaming() const { return b_Streaming.load(); }
    // Opens "RealTimeDataStore" while logging, closes it otherwise. A log that started at tick
    // `u32_Start_Tick` gets the values measured since then that went out while the queue was
    // closed (this engine heard of the start a little after it), up to k_Log_End_Wait_Ms of them.
    void Set_Logging(bool b_Logging, std::optional<std::uint32_t> u32_Start_Tick = std::nullopt);
    // A log stopped at tick `u32_Stop_Tick`: the values measured up to then may still be on their
    // way through the passes, so "RealTimeDataStore" stays open until a tick has published a value
    // measured after the stop (the storage program ends the log's file at the stop by the values'
    // ticks), or k_Log_End_Wait_Ms went by without one (a stopped front end). A log started
    // meanwhile (Set_Logging(true)) keeps it open.
    void End_Logging_After(std::uint32_t u32_Stop_Tick);
    // The log ends by the engine's own hand: what is queued goes out with one more publication,
    // then "RealTimeDataStore" is let go. Once this returns no value reaches the storage program,
    // not even from a tick that was under way.
    void End_Logging();
    // Records that the storage program did not take in time.
    [[nodiscard]] std::uint64_t Dropped_Store_Records() const { return u64_Dropped_Store.load(); }
    [[nodiscard]] std::uint64_t Dropped_Display_Records() const { return u64_Dropped_Display.load(); }
    // Values of the stream the server never got: it had not taken the live area for too long.
    [[nodiscard]] std::uint64_t Skipped_Stream_Records() const { return u64_Stream_Skipped.load(); }

private:
    void Publish();
    // Under "LiveDataMutex": the backlog into the area, or the area emptied while no PC streams.
    void Update_Area();

    std::mutex Tick_Lock;  // one publication at a time: the timer's tick or the log's end
    std::mutex Sample_Queue_Lock;
    std::deque<live_data::Stored_Sample_Record> Sample_Queue;
    // What the pass under way queued (under Sample_Queue_Lock), and whether one is.
    std::vector<live_data::Stored_Sample_Record> Pass_Records;
    bool b_In_Pass = false;
    std::atomic<bool> b_Streaming{false};
    std::atomic<bool> b_Stream_Started{false};
    std::mutex Store_Lock;  // the log-mode change on the listener thread against the tick
    Queue_Handle h_Real_Time_Data_Store;
    // Under Store_Lock: a stop waiting for its last values (End_Logging_After), its tick, when it
    // was asked, and a count of the asks, so that a tick closes only the queue of the stop it saw.
    bool b_End_Pending = false;
    // Under Tick_Lock: the values of the last k_Log_End_Wait_Ms that no log took, and (under
    // Store_Lock) the start of a log that is to get those measured since.
    std::deque<live_data::Stored_Sample_Record> Recent_Unlogged;
    std::optional<std::uint32_t> u32_Log_Start_Tick;
    std::uint32_t u32_End_Tick = 0;
    std::uint32_t u32_End_Asked = 0;
    std::uint32_t u32_End_Generation = 0;
    std::atomic<std::uint64_t> u64_Dropped_Store{0};
    std::atomic<std::uint64_t> u64_Dropped_Display{0};
    std::atomic<std::uint64_t> u64_Stream_Skipped{0};
    Queue_Handle h_Display_Data;
    platform::Shared_Area Area;
    platform::Shared_Area Skipped_Area;
    platform::Named_Mutex h_Live_Data_Mutex;
    // Used under Tick_Lock only. The values waiting for the area; whether the area is known to
    // hold nothing of this engine's (emptied since the stream stopped); the skipped count the
    // area "ChannelDataSkipped" last got.
    Stream_Backlog Backlog;
    bool b_Area_Emptied = false;
    std::uint64_t u64_Skipped_Told = 0;
    // The mark of the list the values now queued are measured under (0 until the first list, before
    // which nothing is measured), and the mark this engine last gave the area.
    std::uint32_t u32_List_Mark = 0;
    std::uint32_t u32_Area_Mark = 0;
    bool b_Area_Mark_Known = false;
};
