#pragma once

// The touch-screen program's receiving end of "DisplayDataProcessed": a reader thread takes the
// engine's values off the queue as they come and keeps them per channel until the home screen's
// update tick takes them. It decouples the engine's sampling rate from the screen's 40 ms. The
// home screen holds the program's one (MainPage::Display_Data).

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Thread.h"

inline constexpr int k_Display_Channels = 36;
inline constexpr int k_Max_Values_Per_Take = 100;
inline constexpr int k_Display_Reader_Priority = 249;
inline constexpr platform::Milliseconds k_Display_Read_Retry_Ms = 100;
// The reader looks for its end this often while no value comes.
inline constexpr platform::Milliseconds k_Display_Read_Wait_Ms = 100;

class ChannelDataQueue {
public:
    // Opens the queue for reading on the device root current now.
    ChannelDataQueue();
    // Ends the reader (within one read wait) before the buffer goes.
    ~ChannelDataQueue();
    ChannelDataQueue(const ChannelDataQueue&) = delete;
    ChannelDataQueue& operator=(const ChannelDataQueue&) = delete;

    // Starts the reader thread at priority 249, once. Returns 1.
    int StartThread();

    // Up to 100 oldest values of the channel, oldest first, into `values`; the channel's queue is
    // emptied (values beyond the 100 are dropped). 1 when values were handed out, else 0 with
    // count 0. A channel outside 0-35 returns 0.
    int Get_Channel_Values(int i32_Channel, int& i32_Count, double (&values)[k_Max_Values_Per_Take]);
    // The oldest value of the channel; the channel's queue is emptied. 1 when handed out, else 0
    // with the value unchanged.
    int Get_Channel_Value(int i32_Channel, double& d_Value);
    // Whether any channel holds a value not taken yet: the screen's tick has nothing to show
    // otherwise and leaves the UI thread asleep.
    bool Has_Values();
    // How many values of the channel wait to be taken (0 outside 0-35): what a feeder that writes
    // the engine's side of the queue waits on before the screen's tick takes them.
    int Values_Waiting(int i32_Channel);
    // Drops the values of the channel not taken yet (nothing outside 0-35): they were measured
    // for the channel that had its place before it was deleted or changed.
    void Discard_Channel_Values(int i32_Channel);

private:
    std::uint32_t u32_ChannelDataQueue_ReadChannelData();

    std::mutex Queue_Lock;
    Queue_Handle h_Display_Data;
    std::array<std::deque<double>, k_Display_Channels> Channel_Queues;
    std::atomic<bool> b_Stop_Reader{false};
    platform::Thread h_Reader_Thread;
    bool b_Reader_Started = false;  // the owner's thread only
};
