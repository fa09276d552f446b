#include "acq_engine/engine/Live_Data_Publisher.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "acq_engine/service/Engine_Trace.h"
#include "common/Named_Objects.h"

std::size_t Drain_For_Tick(std::deque<live_data::Stored_Sample_Record>& queue, bool b_Streaming,
                           live_data::Live_Data_Area& image, const Tick_Writer& write) {
    while (!queue.empty()) {
        const live_data::Stored_Sample_Record r = queue.front();
        const bool b_Has_Slot = r.channel >= 0 && r.channel < live_data::k_Live_Slots;
        // The tick ends at the first record whose slot is already full, not at the record that
        // filled a slot: the channels' records come interleaved, so stopping at the first full slot
        // would publish only about four of the five samples per channel that the fastest rate
        // makes in a tick, and the queue would grow without end.
        if (b_Streaming && b_Has_Slot && image.count[r.channel] >= live_data::k_Records_Per_Slot) break;
        live_data::Live_Sample_Record live;
        live.value = r.value;
        live.channel = r.channel;
        write(r, live);
        queue.pop_front();
        if (!b_Streaming) continue;
        if (!b_Has_Slot) {
            Engine_Trace("AcqEngine: live position " + std::to_string(r.channel) +
                         " has no slot, not placed");
            continue;
        }
        auto& count = image.count[r.channel];
        image.slots[r.channel][count] = live;
        ++count;
    }
    std::size_t unstreamed = 0;
    while (queue.size() > k_Live_Backlog_Limit) {
        const live_data::Stored_Sample_Record r = queue.front();
        write(r, live_data::Live_Sample_Record{r.value, r.channel, 0});
        queue.pop_front();
        ++unstreamed;
    }
    return unstreamed;
}

Live_Data_Publisher::Live_Data_Publisher()
    : h_Display_Data(Message_Queue_Manager::get_Instance()->Create_Queue_4096(
          false, named_objects::Display_Data_Processed)),
      Area(platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data,
                                                 sizeof(live_data::Live_Data_Area))),
      h_Live_Data_Mutex(platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex)) {
    if (!Area) std::printf("Could not create file mapping object (%d).\n", errno);
}

void Live_Data_Publisher::Queue(const live_data::Stored_Sample_Record& record) {
    std::lock_guard guard(Sample_Queue_Lock);
    Sample_Queue.push_back(record);
}

void Live_Data_Publisher::Set_Logging(bool b_Logging) {
    auto* queues = Message_Queue_Manager::get_Instance();
    std::lock_guard guard(Store_Lock);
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

void Live_Data_Publisher::End_Logging() {
    std::lock_guard tick(Tick_Lock);
    Publish();
    std::lock_guard guard(Store_Lock);
    h_Real_Time_Data_Store.reset();
}

void Live_Data_Publisher::Tick() {
    std::lock_guard tick(Tick_Lock);
    Publish();
}

void Live_Data_Publisher::Publish() {
    {
        // An idle device ticks all the time: with nothing queued and the area holding the empty
        // image of an earlier tick (which the server only ever empties), the tick would copy the
        // same empty image again.
        std::lock_guard guard(Sample_Queue_Lock);
        if (Sample_Queue.empty() && b_Area_Empty) return;
    }
    auto* queues = Message_Queue_Manager::get_Instance();
    std::memset(Image.count, 0, sizeof Image.count);
    Queue_Handle store;
    {
        std::lock_guard guard(Store_Lock);
        store = h_Real_Time_Data_Store;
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
        std::lock_guard guard(Sample_Queue_Lock);
        u64_Unstreamed += Drain_For_Tick(
            Sample_Queue, b_Streaming.load(), Image,
            [&](const live_data::Stored_Sample_Record& r, const live_data::Live_Sample_Record& live) {
                if (!queues->Write_Record16(h_Display_Data, live, left(k_Display_Write_Timeout_Ms))) {
                    ++u64_Dropped_Display;
                }
                if (store && !queues->Write_Record24(store, r, left(k_Store_Write_Timeout_Ms)))
                    ++u64_Dropped_Store;
            });
    }
    bool copied = false;
    if (Area && h_Live_Data_Mutex) {
        const platform::Named_Mutex_Lock hold(h_Live_Data_Mutex, live_data::k_Mutex_Wait_Ms);
        if (hold) std::memcpy(Area.Data(), &Image, sizeof Image);
        copied = hold.Owned();
    }
    if (copied) {
        b_Area_Empty = std::all_of(std::begin(Image.count), std::end(Image.count),
                                   [](auto count) { return count == 0; });
    }
    std::memset(Image.count, 0, sizeof Image.count);
}
