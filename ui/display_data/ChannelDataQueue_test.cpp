// The display-data buffer against the real queue: records written as the engine writes them, taken
// as the home screen's tick takes them. Each test starts a fresh buffer on its own device root, as
// the program does at its start.

#include "ui/display_data/ChannelDataQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

using namespace std::chrono_literals;

class ChannelDataQueue_Test : public ::testing::Test {
protected:
    void SetUp() override {
        buffer_ = std::make_unique<ChannelDataQueue>();
        EXPECT_EQ(buffer_->StartThread(), 1);
        writer_ = Message_Queue_Manager::get_Instance()->Create_Queue_4096(
            false, named_objects::Display_Data_Processed);
        ASSERT_TRUE(writer_);
    }

    void Write(int channel, double value) {
        live_data::Live_Sample_Record record;
        record.value = value;
        record.channel = channel;
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Record16(writer_, record, 10000));
    }

    // The queue keeps order: once a marker on channel 35 arrived, everything before it has too.
    void Wait_For_Delivery() { Wait_For_Delivery(*buffer_); }
    void Wait_For_Delivery(ChannelDataQueue& buffer) {
        Write(35, -99.0);
        double marker = 0.0;
        ASSERT_TRUE(platform::testing::Eventually([&] { return buffer.Get_Channel_Value(35, marker) != 0; },
                                                  platform::testing::Fault_Limit, 5ms));
        ASSERT_EQ(marker, -99.0);
    }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<ChannelDataQueue> buffer_;
    Queue_Handle writer_;
};

// A buffer that goes ends its reader: the next buffer on the queue (a page made again) gets every
// value written after, none taken by a reader left behind.
TEST_F(ChannelDataQueue_Test, ABufferThatGoesLeavesEveryValueToTheNext) {
    Wait_For_Delivery();
    buffer_.reset();
    ChannelDataQueue next;
    ASSERT_EQ(next.StartThread(), 1);
    for (int v = 1; v <= 20; ++v) Write(3, v);
    Wait_For_Delivery(next);
    int count = 0;
    double values[k_Max_Values_Per_Take];
    ASSERT_EQ(next.Get_Channel_Values(3, count, values), 1);
    ASSERT_EQ(count, 20);
    for (int v = 1; v <= 20; ++v) EXPECT_EQ(values[v - 1], v);
}

TEST_F(ChannelDataQueue_Test, OneValueTakeHandsOutTheOldestAndEmptiesTheChannel) {
    for (double v : {1.0, 2.0, 3.0}) Write(2, v);
    Wait_For_Delivery();
    double value = 0.0;
    EXPECT_EQ(buffer_->Get_Channel_Value(2, value), 1);
    EXPECT_EQ(value, 1.0);
    value = 42.0;
    EXPECT_EQ(buffer_->Get_Channel_Value(2, value), 0);
    EXPECT_EQ(value, 42.0);
}

TEST_F(ChannelDataQueue_Test, ManyValueTakeHandsOutAtMostTheHundredOldest) {
    for (int i = 0; i < 150; ++i) Write(0, i);
    Write(1, 7.0);
    Wait_For_Delivery();
    // What waits is what a take would find: the 100 kept, not the 150 written.
    EXPECT_EQ(buffer_->Values_Waiting(0), 100);
    EXPECT_EQ(buffer_->Values_Waiting(1), 1);
    double values[k_Max_Values_Per_Take] = {};
    int count = -1;
    ASSERT_EQ(buffer_->Get_Channel_Values(0, count, values), 1);
    ASSERT_EQ(count, 100);
    EXPECT_EQ(buffer_->Values_Waiting(0), 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(values[i], i);
    EXPECT_EQ(buffer_->Get_Channel_Values(0, count, values), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(buffer_->Get_Channel_Values(1, count, values), 1);  // other channels keep theirs
    EXPECT_EQ(count, 1);
    EXPECT_EQ(values[0], 7.0);
}

TEST_F(ChannelDataQueue_Test, RecordsOfUnknownChannelsAreDroppedAndBadTakesReturnZero) {
    Write(36, 1.0);
    Write(-1, 2.0);
    Wait_For_Delivery();
    double values[k_Max_Values_Per_Take] = {};
    for (int channel : {-1, 0, 34, 36, 1000}) {
        int count = -1;
        EXPECT_EQ(buffer_->Get_Channel_Values(channel, count, values), 0) << channel;
        EXPECT_EQ(count, 0) << channel;
        double value = 5.0;
        EXPECT_EQ(buffer_->Get_Channel_Value(channel, value), 0) << channel;
        EXPECT_EQ(value, 5.0);
        EXPECT_EQ(buffer_->Values_Waiting(channel), 0) << channel;
    }
}

}  // namespace
