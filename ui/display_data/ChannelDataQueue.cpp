#include "ui/display_data/ChannelDataQueue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"

ChannelDataQueue::ChannelDataQueue()
    : h_Display_Data(
          Message_Queue_Manager::get_Instance()->Create_Queue(true, named_objects::Display_Data_Processed)) {}

ChannelDataQueue::~ChannelDataQueue() {
    b_Stop_Reader.store(true);
    if (b_Reader_Started) h_Reader_Thread.Join();
}

int ChannelDataQueue::StartThread() {
    if (b_Reader_Started) return 1;
    h_Reader_Thread = platform::Thread::Start([this] { (void)u32_ChannelDataQueue_ReadChannelData(); },
                                              k_Display_Reader_Priority);
    b_Reader_Started = static_cast<bool>(h_Reader_Thread);
    return 1;
}

std::uint32_t ChannelDataQueue::u32_ChannelDataQueue_ReadChannelData() {
    unsigned char buffer[sizeof(live_data::Live_Sample_Record)];
    while (!b_Stop_Reader.load()) {
        // The waits are on the host's clock: the device clock can be frozen or set back, and a
        // reader must neither move it nor wait for it.
        std::size_t got = 0;
        const auto result = h_Display_Data
                                ? h_Display_Data->Read(buffer, sizeof buffer, k_Display_Read_Wait_Ms, &got)
                                : platform::Msg_Queue_Result::Failed;
        if (result == platform::Msg_Queue_Result::Timed_Out) continue;
        if (result == platform::Msg_Queue_Result::Buffer_Too_Small) {
            // Left queued, a message of another size would stop every later read.
            std::vector<unsigned char> discard(got);
            (void)h_Display_Data->Read(discard.data(), discard.size(), 0);
            continue;
        }
        if (result != platform::Msg_Queue_Result::Done) {
            platform::Host_Sleep(k_Display_Read_Retry_Ms);
            continue;
        }
        if (got != sizeof buffer) continue;
        live_data::Live_Sample_Record record;
        std::memcpy(&record, buffer, sizeof record);
        if (record.channel < 0 || record.channel >= k_Display_Channels) continue;
        std::lock_guard guard(Queue_Lock);
        // A take hands out only the 100 oldest values and drops the rest, so no more are kept: a
        // screen that takes none (a page without the channel, a stalled tick) would otherwise
        // let the queue grow by every sample the engine sends, for as long as the device runs.
        auto& queue = Channel_Queues[static_cast<std::size_t>(record.channel)];
        if (queue.size() < static_cast<std::size_t>(k_Max_Values_Per_Take)) queue.push_back(record.value);
    }
    return 0;
}

int ChannelDataQueue::Get_Channel_Values(int i32_Channel, int& i32_Count,
                                         double (&values)[k_Max_Values_Per_Take]) {
    i32_Count = 0;
    if (i32_Channel < 0 || i32_Channel >= k_Display_Channels) return 0;
    std::lock_guard guard(Queue_Lock);
    auto& queue = Channel_Queues[static_cast<std::size_t>(i32_Channel)];
    if (queue.empty()) return 0;
    const auto count = std::min<std::size_t>(queue.size(), k_Max_Values_Per_Take);
    std::copy_n(queue.begin(), count, values);
    queue.clear();
    i32_Count = static_cast<int>(count);
    return 1;
}

int ChannelDataQueue::Get_Channel_Value(int i32_Channel, double& d_Value) {
    if (i32_Channel < 0 || i32_Channel >= k_Display_Channels) return 0;
    std::lock_guard guard(Queue_Lock);
    auto& queue = Channel_Queues[static_cast<std::size_t>(i32_Channel)];
    if (queue.empty()) return 0;
    d_Value = queue.front();
    queue.clear();
    return 1;
}

bool ChannelDataQueue::Has_Values() {
    std::lock_guard guard(Queue_Lock);
    return std::any_of(Channel_Queues.begin(), Channel_Queues.end(),
                       [](const std::deque<double>& q) { return !q.empty(); });
}

int ChannelDataQueue::Values_Waiting(int i32_Channel) {
    if (i32_Channel < 0 || i32_Channel >= k_Display_Channels) return 0;
    std::lock_guard guard(Queue_Lock);
    return static_cast<int>(Channel_Queues[static_cast<std::size_t>(i32_Channel)].size());
}

void ChannelDataQueue::Discard_Channel_Values(int i32_Channel) {
    if (i32_Channel < 0 || i32_Channel >= k_Display_Channels) return;
    std::lock_guard guard(Queue_Lock);
    Channel_Queues[static_cast<std::size_t>(i32_Channel)].clear();
}
