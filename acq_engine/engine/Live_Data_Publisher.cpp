#include "acq_engine/engine/Live_Data_Publisher.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "acq_engine/service/Engine_Trace.h"
#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"

std::size_t Drain_For_Tick(std::deque<live_data::Stored_Sample_Record>& queue, bool b_Streaming,
                           Stream_Backlog& backlog, const Tick_Writer& write) {
    for (const live_data::Stored_Sample_Record& r : queue) {
        const live_data::Live_Sample_Record live{r.value, r.channel, r.tick_ms};
        write(r, live);
        if (!b_Streaming) continue;
        if (r.channel < 0 || r.channel >= live_data::k_Live_Slots) {
            Engine_Trace("AcqEngine: live position " + std::to_string(r.channel) +
                         " has no slot, not placed");
            continue;
        }
        backlog.push_back(live);
    }
    queue.clear();
    std::size_t skipped = 0;
    while (backlog.size() > k_Live_Backlog_Limit) {
        backlog.pop_front();
        ++skipped;
    }
    return skipped;
}

std::size_t Place_In_Area(Stream_Backlog& backlog, live_data::Live_Data_Area& area) {
    std::array<int, live_data::k_Live_Slots> count{};
    for (std::size_t c = 0; c < count.size(); ++c)
        count[c] = std::clamp<std::int32_t>(area.count[c], 0, live_data::k_Records_Per_Slot);
    std::size_t placed = 0;
    // A channel whose slot is full keeps its later values too, so that they reach the reader in order.
    std::array<bool, live_data::k_Live_Slots> full{};
    Stream_Backlog waiting;
    for (const live_data::Live_Sample_Record& live : backlog) {
        const auto c = static_cast<std::size_t>(live.channel);
        if (full[c] || count[c] >= live_data::k_Records_Per_Slot) {
            full[c] = true;
            waiting.push_back(live);
            continue;
        }
        area.slots[c][count[c]++] = live;
        ++placed;
    }
    for (std::size_t c = 0; c < count.size(); ++c) area.count[c] = count[c];
    backlog.swap(waiting);
    return placed;
}

Live_Data_Publisher::Live_Data_Publisher()
    : h_Display_Data(Message_Queue_Manager::get_Instance()->Create_Queue_4096(
          false, named_objects::Display_Data_Processed)),
      Area(platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data,
                                                 sizeof(live_data::Live_Data_Area))),
      Skipped_Area(platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data_Skipped,
                                                         sizeof(live_data::Live_Data_Skipped))),
      h_Live_Data_Mutex(platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex)) {
    if (!Area) std::printf("Could not create file mapping object (%d).\n", errno);
}

void Live_Data_Publisher::Queue(const live_data::Stored_Sample_Record& record) {
    std::lock_guard guard(Sample_Queue_Lock);
    if (b_In_Pass) {
        Pass_Records.push_back(record);
    } else {
        Sample_Queue.push_back(record);
    }
}

void Live_Data_Publisher::Begin_Pass() {
    std::lock_guard guard(Sample_Queue_Lock);
    b_In_Pass = true;
}

void Live_Data_Publisher::End_Pass() {
    std::lock_guard guard(Sample_Queue_Lock);
    b_In_Pass = false;
    Sample_Queue.insert(Sample_Queue.end(), Pass_Records.begin(), Pass_Records.end());
    Pass_Records.clear();
}

void Live_Data_Publisher::Set_Logging(bool b_Logging, std::optional<std::uint32_t> u32_Start_Tick) {
    auto* queues = Message_Queue_Manager::get_Instance();
    std::lock_guard guard(Store_Lock);
    b_End_Pending = false;
    if (b_Logging && !h_Real_Time_Data_Store) u32_Log_Start_Tick = u32_Start_Tick;
    if (b_Logging) {
        if (!h_Real_Time_Data_Store)
            h_Real_Time_Data_Store = queues->Create_Queue_4096(false, named_objects::Real_Time_Data_Store);
    } else if (h_Real_Time_Data_Store) {
        // A tick on the timer thread may be writing through its copy of the handle: closing the
        // queue under it would unmap the ring it writes to. The queue closes when the last copy
        // goes, at the latest at the end of that tick.
        h_Real_Time_Data_Store.reset();
    }
}

void Live_Data_Publisher::End_Logging_After(std::uint32_t u32_Stop_Tick) {
    std::lock_guard guard(Store_Lock);
    if (!h_Real_Time_Data_Store) return;
    b_End_Pending = true;
    u32_End_Tick = u32_Stop_Tick;
    u32_End_Asked = platform::Get_Tick_Count();
    ++u32_End_Generation;
}

void Live_Data_Publisher::End_Logging() {
    std::lock_guard tick(Tick_Lock);
    Publish();
    std::lock_guard guard(Store_Lock);
    b_End_Pending = false;
    h_Real_Time_Data_Store.reset();
}

void Live_Data_Publisher::Begin_Channel_List(std::uint32_t u32_Mark) {
    std::lock_guard tick(Tick_Lock);
    // The earlier list's values still queued reach the screen and the log first.
    Publish();
    if (!Backlog.empty()) {
        Engine_Trace("AcqEngine: the channel list changed; " + std::to_string(Backlog.size()) +
                     " values measured under the earlier list are not streamed");
    }
    Backlog.clear();
    u32_List_Mark = u32_Mark;
    Update_Area();
}

void Live_Data_Publisher::Tick() {
    std::lock_guard tick(Tick_Lock);
    Publish();
}

void Live_Data_Publisher::Publish() {
    const bool b_Stream = b_Streaming.load();
    // A stopped log's queue: closed once a value measured after the stop went out, or at the wait's end.
    bool b_Ending = false;
    std::uint32_t u32_Stop_Tick = 0;
    std::uint32_t u32_Generation = 0;
    bool b_Past_Stop = false;
    {
        std::lock_guard guard(Store_Lock);
        if (b_End_Pending) {
            b_Ending = true;
            u32_Stop_Tick = u32_End_Tick;
            u32_Generation = u32_End_Generation;
            b_Past_Stop = platform::Get_Tick_Count() - u32_End_Asked >= k_Log_End_Wait_Ms;
        }
    }
    auto close_ended_store = [&] {
        std::lock_guard guard(Store_Lock);
        if (b_End_Pending && u32_End_Generation == u32_Generation) {
            b_End_Pending = false;
            h_Real_Time_Data_Store.reset();
        }
    };
    if (b_Ending && b_Past_Stop) close_ended_store();
    {
        // An idle device ticks all the time: with nothing queued, nothing waiting for the area and
        // the area already emptied of a stream that stopped, the tick has nothing to do.
        std::lock_guard guard(Sample_Queue_Lock);
        if (Sample_Queue.empty() && Backlog.empty() && !b_Stream_Started.load() &&
            (b_Stream || b_Area_Emptied) && b_Area_Mark_Known && u32_Area_Mark == u32_List_Mark)
            return;
    }
    auto* queues = Message_Queue_Manager::get_Instance();
    Queue_Handle store;
    std::optional<std::uint32_t> u32_Start_Tick;
    {
        std::lock_guard guard(Store_Lock);
        store = h_Real_Time_Data_Store;
        if (store) u32_Start_Tick = std::exchange(u32_Log_Start_Tick, std::nullopt);
    }
    // The time each reader's writes may still wait in this tick.
    const auto tick_start = std::chrono::steady_clock::now();
    auto left = [&](platform::Milliseconds budget) -> platform::Milliseconds {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - tick_start);
        return spent.count() >= budget ? 0 : budget - static_cast<platform::Milliseconds>(spent.count());
    };
    {
        // The readers wake once for the tick's records, not over and over while they come.
        struct Burst {
            explicit Burst(const Queue_Handle& queue) : q(queue) {
                if (q) q->Begin_Burst();
            }
            ~Burst() {
                if (q) q->End_Burst();
            }
            const Queue_Handle& q;
        } display_burst(h_Display_Data), store_burst(store);
        std::deque<live_data::Stored_Sample_Record> taken;
        {
            std::lock_guard guard(Sample_Queue_Lock);
            taken.swap(Sample_Queue);
        }
        if (!store) {
            // Kept a while for a log that began before this engine heard of it.
            Recent_Unlogged.insert(Recent_Unlogged.end(), taken.begin(), taken.end());
            while (!Recent_Unlogged.empty() && !taken.empty() &&
                   taken.back().tick_ms - Recent_Unlogged.front().tick_ms > k_Log_End_Wait_Ms)
                Recent_Unlogged.pop_front();
            // Values without a time are kept by count: a second of every slot at the fastest rate.
            while (Recent_Unlogged.size() > k_Live_Backlog_Limit) Recent_Unlogged.pop_front();
        } else if (!Recent_Unlogged.empty()) {
            if (u32_Start_Tick) {
                // From the first value measured since the start, with the values before it in its
                // own pass (a math channel listed before its sources carries the time of the pass
                // before): the storage program judges a pass by its latest value.
                const std::uint32_t start = *u32_Start_Tick;
                auto first =
                    std::find_if(Recent_Unlogged.begin(), Recent_Unlogged.end(), [start](const auto& r) {
                        return r.tick_known != 0 && static_cast<std::int32_t>(r.tick_ms - start) >= 0;
                    });
                while (first != Recent_Unlogged.begin() && first != Recent_Unlogged.end() &&
                       std::prev(first)->tick_known != 0 && std::prev(first)->channel < first->channel)
                    --first;
                for (auto r = first; r != Recent_Unlogged.end(); ++r) {
                    if (r->tick_known == 0) continue;
                    if (!queues->Write_Record24(store, *r, left(k_Store_Write_Timeout_Ms)))
                        ++u64_Dropped_Store;
                }
            }
            Recent_Unlogged.clear();
        }
        u64_Stream_Skipped += Drain_For_Tick(
            taken, b_Stream, Backlog,
            [&](const live_data::Stored_Sample_Record& r, const live_data::Live_Sample_Record& live) {
                if (!queues->Write_Record16(h_Display_Data, live, left(k_Display_Write_Timeout_Ms))) {
                    ++u64_Dropped_Display;
                }
                if (!store) return;
                if (!queues->Write_Record24(store, r, left(k_Store_Write_Timeout_Ms))) ++u64_Dropped_Store;
                if (b_Ending && r.tick_known != 0 && static_cast<std::int32_t>(r.tick_ms - u32_Stop_Tick) > 0)
                    b_Past_Stop = true;
            });
    }
    if (b_Ending && b_Past_Stop) close_ended_store();
    if (!b_Stream) Backlog.clear();
    Update_Area();
}

void Live_Data_Publisher::Update_Area() {
    if (!Area || !h_Live_Data_Mutex) return;
    const platform::Named_Mutex_Lock hold(h_Live_Data_Mutex, live_data::k_Mutex_Wait_Ms);
    // Not had: the values wait for the next tick.
    if (!hold) return;
    auto& area = *static_cast<live_data::Live_Data_Area*>(Area.Data());
    // Values the reader has not taken yet, measured under another list, are not the new list's.
    if (area.list_mark != u32_List_Mark) {
        std::memset(area.count, 0, sizeof area.count);
        area.list_mark = u32_List_Mark;
    }
    u32_Area_Mark = u32_List_Mark;
    b_Area_Mark_Known = true;
    if (b_Stream_Started.exchange(false) || !b_Streaming.load()) {
        std::memset(area.count, 0, sizeof area.count);
        b_Area_Emptied = !b_Streaming.load();
    }
    if (b_Streaming.load()) {
        b_Area_Emptied = false;
        (void)Place_In_Area(Backlog, area);
    }
    const std::uint64_t skipped = u64_Stream_Skipped.load();
    if (Skipped_Area && skipped != u64_Skipped_Told) {
        static_cast<live_data::Live_Data_Skipped*>(Skipped_Area.Data())->values = skipped;
        u64_Skipped_Told = skipped;
    }
}
