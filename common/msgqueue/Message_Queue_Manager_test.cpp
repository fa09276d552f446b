/*
 * Checks the queue wrapper from both ends, either with two handles in one process or with the
 * child program msgqueue_peer as the reader. The peer says "ready" once its read handle is open,
 * and the tests wait for that line before they write, since a queue created with flags 0 refuses
 * writes while no reader holds it. What the peer prints, and its exit code, show what came out of
 * the queue. Kernel objects are named, so they are cleaned up after each test to keep one test's
 * queues out of the next.
 */
#include "common/msgqueue/Message_Queue_Manager.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::Child_Process;

class Message_Queue_Manager_Test : public ::testing::Test {
protected:
    // Runs when the test body's own handles are already gone but root_ still stands.
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    Message_Queue_Manager& queues_ = *Message_Queue_Manager::get_Instance();
    platform::testing::Temp_Device_Root root_;
};

// Four 4-byte fields leave no padding, so every byte the peer prints comes from a field.
struct Live_Sample {
    std::int32_t channel;
    float value;
    std::uint32_t stamp_low;
    std::uint32_t stamp_high;
};
static_assert(sizeof(Live_Sample) == 16);

TEST_F(Message_Queue_Manager_Test, OneInstancePerProcess) {
    EXPECT_EQ(Message_Queue_Manager::get_Instance(), Message_Queue_Manager::get_Instance());
}

TEST_F(Message_Queue_Manager_Test, ARecordReachesAnotherProgramWhole) {
    Child_Process reader("msgqueue_peer", {"read16", "DisplayDataProcessed"});
    ASSERT_EQ(reader.Read_Line(20s), "ready");
    auto queue = queues_.Create_Queue(false, L"DisplayDataProcessed");
    ASSERT_TRUE(queue);
    // Little-endian bytes: 3 gives 03000000, 1.5f (0x3FC00000) gives 0000C03F, and the stamps give
    // 01020304 and 05060708, which joined make the line expected below.
    Live_Sample sample{3, 1.5f, 0x04030201, 0x08070605};
    ASSERT_TRUE(queues_.Write_Record16(queue, sample));
    EXPECT_EQ(reader.Read_Line(20s), "030000000000C03F0102030405060708");
    EXPECT_EQ(reader.Wait(20s), 0);
}

TEST_F(Message_Queue_Manager_Test, AThirdValueOnAnInt2QueueWaitsForTheReader) {
    // The peer reads one value per "Take", so the test decides when room appears.
    Child_Process reader("msgqueue_peer", {"take-ints", "Send_Coulomb_To_MSP", "3"});
    ASSERT_EQ(reader.Read_Line(20s), "ready");
    auto queue = queues_.Create_Queue_Int2(false, L"Send_Coulomb_To_MSP");
    auto take = platform::Named_Event::Create_Or_Open(L"Take");
    ASSERT_TRUE(queue && take);
    ASSERT_TRUE(queues_.Write_Int_Checked(queue, 63248));
    ASSERT_TRUE(queues_.Write_Int_Checked(queue, 60000));
    // The bounded wait ends after 200 ms and the 1 never enters the queue, so the peer's values
    // below go from 60000 straight to 59000.
    EXPECT_FALSE(queues_.Write_Int(queue, 1, 200)) << "room for two only";

    std::atomic<bool> written{false};
    // Waits without limit, so it needs its own thread: this one has to set the event that frees a
    // place.
    std::thread writer([&] { written = queues_.Write_Int(queue, 59000); });
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(300ms, [&] { return written.load(); }));
    ASSERT_TRUE(take.Set());
    EXPECT_EQ(reader.Read_Line(20s), "63248");
    writer.join();
    EXPECT_TRUE(written);
    // Set only after the previous value was printed; the event holds one signal at most, so two
    // early sets could merge and leave the peer waiting.
    ASSERT_TRUE(take.Set());
    EXPECT_EQ(reader.Read_Line(20s), "60000");
    ASSERT_TRUE(take.Set());
    EXPECT_EQ(reader.Read_Line(20s), "59000");
    EXPECT_EQ(reader.Wait(20s), 0);
}

TEST_F(Message_Queue_Manager_Test, NoWaitReadsOfAnEmptyQueueFailAtOnceAndLeaveTheBuffer) {
    auto read_side = queues_.Create_Queue_Int100(true, L"AlarmDisable_Info");
    ASSERT_TRUE(read_side);
    // A value no message here carries, so a failed read that touched the buffer would show.
    std::int32_t value = 1234;
    EXPECT_FALSE(queues_.Read_Int_NoWait(read_side, &value));
    EXPECT_FALSE(queues_.Read_Int_1ms(read_side, &value));
    EXPECT_EQ(value, 1234);
    std::array<std::uint8_t, 64> record{};
    record.fill(0xAA);
    EXPECT_FALSE(queues_.Read_Record64_NoWait(read_side, record.data()));
    EXPECT_EQ(record[0], 0xAA);

    auto write_side = queues_.Create_Queue_Int100(false, L"AlarmDisable_Info");
    ASSERT_TRUE(queues_.Write_Alarm_Status(write_side, -7));
    EXPECT_TRUE(queues_.Read_Int_NoWait(read_side, &value));
    EXPECT_EQ(value, -7);
}

TEST_F(Message_Queue_Manager_Test, ShorterMessagesFillTheStartAndLongerOnesAreDropped) {
    auto read_side = queues_.Create_Queue_4096(true, L"Alarm_Details");
    auto write_side = queues_.Create_Queue_4096(false, L"Alarm_Details");
    ASSERT_TRUE(read_side && write_side);
    std::array<std::uint8_t, 60> details{};
    details[0] = 2;
    details[59] = 0x5A;
    // 60 bytes read into a 64-byte buffer: the read succeeds and bytes 0 and 59 land at their own
    // offsets.
    ASSERT_TRUE(queues_.Write_Record60(write_side, details));
    ASSERT_TRUE(queues_.Write_Int(write_side, 4));
    std::array<std::uint8_t, 64> record{};
    ASSERT_TRUE(queues_.Read_Record64_NoWait(read_side, record.data()));
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[59], 0x5A);
    std::int32_t position = 0;
    ASSERT_TRUE(queues_.Read_Int_NoWait(read_side, &position));
    EXPECT_EQ(position, 4);

    // An eight-byte message on a queue read four bytes at a time would stop the reader for good.
    std::uint64_t wide = 42;
    ASSERT_TRUE(queues_.Write_Buffer(write_side, &wide, sizeof wide));
    ASSERT_TRUE(queues_.Write_Int(write_side, 5));
    // This read fails but removes the 8-byte message, which is why the same call next returns 5.
    EXPECT_FALSE(queues_.Read_Int_NoWait(read_side, &position));
    ASSERT_TRUE(queues_.Read_Int_NoWait(read_side, &position));
    EXPECT_EQ(position, 5);
}

TEST_F(Message_Queue_Manager_Test, OptionSetsGovernTheQueue) {
    // The engine's queues take writes while no reader holds them; the program's own do not.
    auto engine_queue = queues_.Create_Queue_4096(false, L"SendWarningToUI");
    ASSERT_TRUE(engine_queue);
    EXPECT_EQ(engine_queue->Max_Messages(), 4096u);
    EXPECT_EQ(engine_queue->Max_Message_Size(), 500u);
    // Succeeds with no reader because this kind of queue allows it; the same situation fails for
    // the plain queue below.
    EXPECT_TRUE(queues_.Write_Int(engine_queue, 19));

    auto plain = queues_.Create_Queue(false, L"battery_info");
    ASSERT_TRUE(plain);
    // 0 stands for no limit on the count.
    EXPECT_EQ(plain->Max_Messages(), 0u);
    EXPECT_EQ(plain->Max_Message_Size(), 1128u);
    EXPECT_FALSE(queues_.Write_Byte(plain, 80)) << "no reader holds the queue";

    auto calib = queues_.Create_Queue_6x6(false, L"Calib_Msg_Queue");
    ASSERT_TRUE(calib);
    EXPECT_EQ(calib->Max_Messages(), 6u);
    EXPECT_EQ(calib->Max_Message_Size(), 6u);

    Queue_Handle none;
    std::int32_t value = 0;
    EXPECT_FALSE(queues_.Write_Int(none, 1));
    EXPECT_FALSE(queues_.Read_Int_NoWait(none, &value));
    EXPECT_FALSE(queues_.Write_Alarm_Status(none, 1));
    EXPECT_FALSE(queues_.Close_Queue(none));

    // The write through the copy worked before on this queue without a reader, so its failure now
    // comes from the close alone.
    Queue_Handle copy = engine_queue;
    EXPECT_TRUE(queues_.Close_Queue(engine_queue));
    EXPECT_FALSE(queues_.Write_Int(copy, 1));
}

}  // namespace
