/*
 * Exercises Msg_Queue from both ends: the order and length of messages, limits and time-outs,
 * writes with no reader present, and how many futex wakes a sleeper costs. Where two processes
 * matter, the test holds one end and gives a helper process a list of steps; the lines the helper
 * prints tell the test how far it has got, so reading a line also puts the two in step. The wake
 * tests read a counter before and after a run of calls and check the difference. They wait until
 * the helper is asleep before the first reading, since a sleeper not yet counted would make the
 * result a matter of timing.
 */
#include "platform/kernel/Msg_Queue.h"

#include <signal.h>

#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/kernel/Kernel_Sync.h"
#include "platform/kernel/testing/Kernel_Test_Support.h"

namespace platform::kernel_test {
namespace {

using Msg_Queue_Test = Kernel_Test;

// The option sets the programs open their queues with.
constexpr Msg_Queue_Options Unlimited_Reader{0, 0, 1128, true};
constexpr Msg_Queue_Options Unlimited_Writer{0, 0, 1128, false};
// The fields are flags, maximum count, maximum size in bytes and read access, so this one is a
// reading handle on a queue of at most two messages of up to 4 bytes each.
constexpr Msg_Queue_Options Int2_Reader{0, 2, 4, true};
// The 4096 and 500 count only when this handle creates the queue. Opening one made with
// Int2_Reader leaves its limits at 2 and 4.
constexpr Msg_Queue_Options Broken_Allowed_Writer{Msg_Queue_Allow_Broken, 4096, 500, false};

// Gives the message as text, or the outcome's number in angle brackets, so a time-out shows up in
// a failed comparison as "<1>" and cannot be mistaken for an empty message, which gives "". The
// buffer holds 1128 bytes, the largest maximum size used in these tests, so a whole message fits.
std::string Read_Text(Msg_Queue& queue, Milliseconds timeout, Msg_Queue_Result* result = nullptr) {
    char buffer[1128];
    std::size_t got = 0;
    Msg_Queue_Result outcome = queue.Read(buffer, sizeof buffer, timeout, &got);
    if (result != nullptr) *result = outcome;
    return outcome == Msg_Queue_Result::Done ? std::string(buffer, got)
                                             : "<" + std::to_string(static_cast<int>(outcome)) + ">";
}

TEST_F(Msg_Queue_Test, CarriesWholeMessagesInOrderBetweenProcesses) {
    Msg_Queue reader = Msg_Queue::Create_Or_Open(L"MSGQ_USERCRED", Unlimited_Reader);
    ASSERT_TRUE(reader);
    // The reader must be open before the helper writes: the helper's flags are 0, and such a write
    // fails as broken while no reader holds the queue. The last step puts an empty message.
    auto writer = Helper({"queue:MSGQ_USERCRED:w:0:1128:0", "put:kavri:0", "put:brisk:0", "put::0"});
    EXPECT_EQ(Next_Line(writer), "queue");
    EXPECT_EQ(Next_Line(writer), "put done");
    EXPECT_EQ(Next_Line(writer), "put done");
    EXPECT_EQ(Next_Line(writer), "put done");
    EXPECT_EQ(writer.Wait(), 0);

    // The writer has exited by now, so these reads also show that messages outlive the process
    // that wrote them as long as the reader's handle holds the queue.
    EXPECT_EQ(Read_Text(reader, 0), "kavri");
    EXPECT_EQ(Read_Text(reader, 0), "brisk");
    Msg_Queue_Result result{};
    EXPECT_EQ(Read_Text(reader, 0, &result), "");  // an empty message is a message
    EXPECT_EQ(result, Msg_Queue_Result::Done);
    Read_Text(reader, 0, &result);
    EXPECT_EQ(result, Msg_Queue_Result::Timed_Out);
}

TEST_F(Msg_Queue_Test, ThirdWriteToATwoMessageQueueWaitsForARead) {
    Msg_Queue reader = Msg_Queue::Create_Or_Open(L"Read_Coulomb_From_MSP", Int2_Reader);
    ASSERT_TRUE(reader);
    auto writer =
        Helper({"queue:Read_Coulomb_From_MSP:w:2:4:0", "put:1111:inf", "put:2222:inf", "put:3333:inf"});
    EXPECT_EQ(Next_Line(writer), "queue");
    EXPECT_EQ(Next_Line(writer), "put done");
    EXPECT_EQ(Next_Line(writer), "put done");
    EXPECT_EQ(writer.Read_Line(Quiet_Period), std::nullopt);  // blocked

    // One read frees one place, which is just what the blocked third write needs. Its "put done"
    // is seen before the next reads, so both remaining messages are already queued and the
    // Infinite reads have nothing to wait for.
    EXPECT_EQ(Read_Text(reader, 0), "1111");
    EXPECT_EQ(Next_Line(writer), "put done");
    EXPECT_EQ(Read_Text(reader, Infinite), "2222");
    EXPECT_EQ(Read_Text(reader, Infinite), "3333");
}

TEST_F(Msg_Queue_Test, ReadsAndWritesThatCannotBeDoneFailAndChangeNothing) {
    Msg_Queue reader = Msg_Queue::Create_Or_Open(L"Alarm_Details", Msg_Queue_Options{0, 0, 64, true});
    Msg_Queue writer = Msg_Queue::Create_Or_Open(L"Alarm_Details", Msg_Queue_Options{0, 0, 64, false});
    ASSERT_TRUE(reader);
    ASSERT_TRUE(writer);

    char buffer[4] = {'x', 'x', 'x', 'x'};
    // A value no read here would give: still 99 after the two time-outs, it proves that a read
    // which found no message left the length alone.
    std::size_t got = 99;
    EXPECT_EQ(reader.Read(buffer, sizeof buffer, 0, &got), Msg_Queue_Result::Timed_Out);
    EXPECT_EQ(reader.Read(buffer, sizeof buffer, 30, &got), Msg_Queue_Result::Timed_Out);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    EXPECT_EQ(got, 99u);

    std::string sixty(60, 'a');
    ASSERT_EQ(writer.Write(sixty.data(), sixty.size(), 0), Msg_Queue_Result::Done);
    // Unlike a time-out, this failure does report a length: 60, the size the buffer would need.
    // The buffer of 4 bytes keeps its x's.
    EXPECT_EQ(reader.Read(buffer, sizeof buffer, 0, &got), Msg_Queue_Result::Buffer_Too_Small);
    EXPECT_EQ(got, 60u);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    EXPECT_EQ(Read_Text(reader, 0), sixty);  // the message was kept for a large enough buffer

    // One byte over the maximum of 64.
    std::string too_long(65, 'b');
    EXPECT_EQ(writer.Write(too_long.data(), too_long.size(), 0), Msg_Queue_Result::Message_Too_Long);
    EXPECT_EQ(reader.Write("r", 1, 0), Msg_Queue_Result::Failed);
    EXPECT_EQ(writer.Read(buffer, sizeof buffer, 0), Msg_Queue_Result::Failed);
    EXPECT_EQ(Msg_Queue().Write("r", 1, 0), Msg_Queue_Result::Failed);

    EXPECT_FALSE(Msg_Queue::Create_Or_Open(L"No_Size", Msg_Queue_Options{0, 10, 0, true}));
    EXPECT_FALSE(Msg_Queue::Create_Or_Open(L"", Unlimited_Reader));
    // 0xFFFFFFFF messages of 1 MiB come to about 4 PiB, so the creation has to fail with an empty
    // handle.
    EXPECT_FALSE(Msg_Queue::Create_Or_Open(L"Huge", Msg_Queue_Options{0, 0xFFFFFFFFu, 1u << 20, true}));
}

TEST_F(Msg_Queue_Test, TheFirstCreatorsLimitsGovern) {
    Msg_Queue reader = Msg_Queue::Create_Or_Open(L"Send_Coulomb_To_MSP", Int2_Reader);
    Msg_Queue writer = Msg_Queue::Create_Or_Open(L"Send_Coulomb_To_MSP", Broken_Allowed_Writer);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer.Max_Messages(), 2u);
    EXPECT_EQ(writer.Max_Message_Size(), 4u);
    EXPECT_EQ(writer.Write("12345", 5, 0), Msg_Queue_Result::Message_Too_Long);
    EXPECT_EQ(writer.Write("1234", 4, 0), Msg_Queue_Result::Done);
    // A time-out above zero does not delay a write that finds room. This one fills the second and
    // last place, so the next two writes fail, one without waiting and one after 30 ms.
    EXPECT_EQ(writer.Write("5678", 4, 10), Msg_Queue_Result::Done);
    EXPECT_EQ(writer.Write("9999", 4, 0), Msg_Queue_Result::Timed_Out);
    EXPECT_EQ(writer.Write("9999", 4, 30), Msg_Queue_Result::Timed_Out);
    EXPECT_EQ(Read_Text(reader, 0), "1234");
    EXPECT_EQ(Read_Text(reader, 0), "5678");
}

TEST_F(Msg_Queue_Test, WriteWithoutAReaderNeedsTheAllowBrokenFlag) {
    {
        Msg_Queue strict = Msg_Queue::Create_Or_Open(L"MSGQ_WIFISTAT", Msg_Queue_Options{0, 0, 1128, false});
        ASSERT_TRUE(strict);
        EXPECT_EQ(strict.Write("\x02", 1, 0), Msg_Queue_Result::Broken);
        Msg_Queue other_writer = Msg_Queue::Create_Or_Open(L"MSGQ_WIFISTAT", Unlimited_Writer);
        EXPECT_EQ(strict.Write("\x02", 1, 0), Msg_Queue_Result::Broken);  // a writer is no reader
    }
    // This handle alone keeps the queue alive between the write and the helper's opening of it.
    Msg_Queue lenient = Msg_Queue::Create_Or_Open(L"DisplayDataProcessed", Broken_Allowed_Writer);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient.Write("sample", 6, 0), Msg_Queue_Result::Done);
    auto reader = Helper({"queue:DisplayDataProcessed:r:0:1128:0", "get:16:0"});
    EXPECT_EQ(Next_Line(reader), "queue");
    EXPECT_EQ(Next_Line(reader), "got sample");  // it waited for the reader
}

TEST_F(Msg_Queue_Test, AWriterThatNeedsAReaderStopsWaitingWhenTheReaderGoes) {
    Msg_Queue writer = Msg_Queue::Create_Or_Open(L"Calib_Msg_Queue", Msg_Queue_Options{0, 2, 4, false});
    ASSERT_TRUE(writer);
    // The helper has to hold the queue as a reader before the first write, because the writer's
    // flags are 0. It never reads, so two messages fill the queue and the third write must wait.
    auto reader = Helper({"queue:Calib_Msg_Queue:r:2:4:0", "ready", "hold"});
    ASSERT_EQ(Next_Line(reader), "queue");
    ASSERT_EQ(Next_Line(reader), "ready");
    ASSERT_EQ(writer.Write("aaaa", 4, 0), Msg_Queue_Result::Done);
    ASSERT_EQ(writer.Write("bbbb", 4, 0), Msg_Queue_Result::Done);
    auto blocked = std::async(std::launch::async, [&] { return writer.Write("cccc", 4, Infinite); });
    EXPECT_EQ(blocked.wait_for(Quiet_Period), std::future_status::timeout);
    // Killed rather than closed: the reader gets no chance to give up its hold, so the waiting
    // writer has to learn of the death in some other way and end its Infinite wait with Broken.
    reader.Kill();
    ASSERT_EQ(blocked.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(blocked.get(), Msg_Queue_Result::Broken);
}

TEST_F(Msg_Queue_Test, AnUnlimitedQueueTakesOneHundredThousandMessages) {
    Msg_Queue reader = Msg_Queue::Create_Or_Open(L"DisplayDataProcessed", Unlimited_Reader);
    ASSERT_TRUE(reader);
    auto writer = Helper({"queue:DisplayDataProcessed:w:0:1128:0", "put-many:100000:16:0"});
    EXPECT_EQ(Next_Line(writer), "queue");
    EXPECT_EQ(Next_Line(writer, 120s), "put-many 100000 done");  // none had to wait
    EXPECT_EQ(writer.Wait(), 0);

    unsigned char record[16];
    // The first four bytes of each record hold its running number, so a lost, repeated or
    // reordered message shows up at the index where it happens. Reading starts only after the
    // writer has exited, so the queue held the full 100000 at once.
    for (std::uint32_t i = 0; i < 100000; ++i) {
        std::size_t got = 0;
        ASSERT_EQ(reader.Read(record, sizeof record, 0, &got), Msg_Queue_Result::Done) << i;
        std::uint32_t number = 0;
        std::memcpy(&number, record, sizeof number);
        ASSERT_EQ(got, 16u);
        ASSERT_EQ(number, i);
    }
    EXPECT_EQ(reader.Read(record, sizeof record, 0), Msg_Queue_Result::Timed_Out);
}

TEST_F(Msg_Queue_Test, BoundedRingWrapsWithMessagesOfEverySize) {
    // Messages of changing length walk the ring round many times; each must come out whole.
    Msg_Queue reader = Msg_Queue::Create_Or_Open(L"ServerVoltageCalib", Msg_Queue_Options{0, 5, 64, true});
    Msg_Queue writer = Msg_Queue::Create_Or_Open(L"ServerVoltageCalib", Msg_Queue_Options{0, 5, 64, false});
    ASSERT_TRUE(reader);
    // The producer needs its own thread: the queue holds five messages, so 3000 writes can only go
    // through while the reads below make room.
    std::thread producer([&] {
        for (int i = 0; i < 3000; ++i) {
            // Both sides work out the message from i alone. Lengths run from 0 to 64, the maximum:
            // i = 64 gives 64 times 'm', i = 65 an empty message, i = 66 a single 'o'.
            std::string message(static_cast<std::size_t>(i % 65), static_cast<char>('a' + i % 26));
            if (writer.Write(message.data(), message.size(), 20000) != Msg_Queue_Result::Done) return;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        std::string expected(static_cast<std::size_t>(i % 65), static_cast<char>('a' + i % 26));
        ASSERT_EQ(Read_Text(reader, 20000), expected) << i;
    }
    producer.join();
}

TEST_F(Msg_Queue_Test, EndlessReadWakesOnAWriteFromAnotherProcess) {
    Msg_Queue reader = Msg_Queue::Create_Or_Open(L"Comm_Type_Info", Unlimited_Reader);
    ASSERT_TRUE(reader);
    // The pause before the put gives the Infinite read below time to fall asleep, so that the
    // write has a sleeper to wake.
    auto writer = Helper({"queue:Comm_Type_Info:w:0:1128:0", "ready", "sleep:100", "put:U:0", "hold"});
    ASSERT_EQ(Next_Line(writer), "queue");
    ASSERT_EQ(Next_Line(writer), "ready");
    EXPECT_EQ(Read_Text(reader, Infinite), "U");
}

// The count is never reset here, so callers compare two readings.
std::uint64_t Wake_Calls() { return kernel_detail::Futex_Wake_Counts().calls; }

// A sleeper on a queue is woken once per sleep, however many messages (or freed places) follow
// before it runs, and a sleeper that died in its sleep costs one wake call, not one per message.
// The sleeper is another process held asleep (stopped) or killed while the burst goes in.
struct Burst_Case {
    const char* name;
    bool sleeper_reads;  // a reader waits on an empty queue; else a writer on a full one
    bool killed;         // else stopped, and let go after the burst
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const Burst_Case& c, std::ostream* out) { *out << c.name; }

class Msg_Queue_Wake_Test : public Kernel_Test, public ::testing::WithParamInterface<Burst_Case> {};

TEST_P(Msg_Queue_Wake_Test, ABurstWakesASleeperOnce) {
    const Burst_Case& c = GetParam();
    // Both the queue's capacity and the number of calls in the burst. 200 writes just fill an
    // empty queue and 200 reads just drain a full one, so no call of the burst has to wait, and
    // each can use a time-out of 0.
    constexpr int Burst = 200;
    const std::string name = std::string("Burst_") + c.name;
    Msg_Queue reader = Msg_Queue::Create_Or_Open(name, Msg_Queue_Options{0, Burst, 4, true});
    // Msg_Queue_Allow_Broken is needed for the killed reader: with the test's own reader closed
    // and the helper dead, no reader is left, and the burst's writes would otherwise fail as
    // broken.
    Msg_Queue writer =
        Msg_Queue::Create_Or_Open(name, Msg_Queue_Options{Msg_Queue_Allow_Broken, Burst, 4, false});
    ASSERT_TRUE(reader);
    ASSERT_TRUE(writer);
    if (c.sleeper_reads) reader.Close();  // the helper is the one reader
    if (!c.sleeper_reads) {
        for (int i = 0; i < Burst; ++i) ASSERT_EQ(writer.Write("full", 4, 0), Msg_Queue_Result::Done);
    }
    auto sleeper =
        Helper(c.sleeper_reads ? std::vector<std::string>{"queue:" + name + ":r:0:4:0", "get:4:inf"}
                               : std::vector<std::string>{"queue:" + name + ":w:0:4:2", "put:last:inf"});
    ASSERT_EQ(Next_Line(sleeper), "queue");
    // 'S' is the kernel's state for an interruptible sleep. Stopping or killing the helper earlier
    // could catch it before it waits on the queue, and the burst would then have no sleeper to
    // deal with.
    ASSERT_TRUE(Reaches_State(sleeper.Pid(), 'S'));
    if (c.killed) {
        sleeper.Kill();
    } else {
        // A stopped process cannot act on a wake, so it stays counted as a sleeper for the whole
        // burst. Waiting for 'T' matters because kill() may return before the stop has taken
        // effect.
        ASSERT_EQ(::kill(sleeper.Pid(), SIGSTOP), 0);
        ASSERT_TRUE(Reaches_State(sleeper.Pid(), 'T'));
    }

    const std::uint64_t before = Wake_Calls();
    char buffer[4];
    for (int i = 0; i < Burst; ++i) {
        if (c.sleeper_reads) {
            ASSERT_EQ(writer.Write("more", 4, 0), Msg_Queue_Result::Done) << i;
        } else {
            ASSERT_EQ(reader.Read(buffer, sizeof buffer, 0), Msg_Queue_Result::Done) << i;
        }
    }
    // The bound alone would also accept no wake at all. For the stopped cases the check after
    // SIGCONT rules that out, since a sleeper that was never woken would not finish its call.
    EXPECT_LE(Wake_Calls() - before, 1u);

    if (!c.killed) {
        // The one wake was enough: the sleeper finishes its call once it runs again.
        ASSERT_EQ(::kill(sleeper.Pid(), SIGCONT), 0);
        EXPECT_EQ(Next_Line(sleeper), c.sleeper_reads ? "got more" : "put done");
    }
}

// The last argument makes the case's name part of the test's name, so names must be unique and
// made of letters and digits. The name also ends the queue's name, which gives each case a queue
// of its own.
INSTANTIATE_TEST_SUITE_P(Sleepers, Msg_Queue_Wake_Test,
                         ::testing::Values(Burst_Case{"StoppedReader", true, false},
                                           Burst_Case{"KilledReader", true, true},
                                           Burst_Case{"StoppedWriter", false, false},
                                           Burst_Case{"KilledWriter", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Msg_Queue_Test, NobodyAsleepMeansNoWakeCalls) {
    Msg_Queue reader = Msg_Queue::Create_Or_Open(L"RealTimeDataStore", Msg_Queue_Options{0, 3, 4, true});
    Msg_Queue writer = Msg_Queue::Create_Or_Open(L"RealTimeDataStore", Msg_Queue_Options{0, 3, 4, false});
    ASSERT_TRUE(reader);
    char buffer[4];
    // Waits that ended by their time-out leave no sleeper counted behind them.
    ASSERT_EQ(reader.Read(buffer, sizeof buffer, 20), Msg_Queue_Result::Timed_Out);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(writer.Write("abcd", 4, 0), Msg_Queue_Result::Done);
    ASSERT_EQ(writer.Write("abcd", 4, 20), Msg_Queue_Result::Timed_Out);

    const std::uint64_t before = Wake_Calls();
    // The queue is full at the start, so each round reads first: it goes from 3 messages to 2 and
    // back to 3, and neither call ever has to wait.
    for (int round = 0; round < 50; ++round) {
        ASSERT_EQ(reader.Read(buffer, sizeof buffer, 0), Msg_Queue_Result::Done);
        ASSERT_EQ(writer.Write("abcd", 4, 0), Msg_Queue_Result::Done);
    }
    EXPECT_EQ(Wake_Calls() - before, 0u);
}

TEST_F(Msg_Queue_Test, AReaderWokenFromEverySleepGetsEveryMessage) {
    // One message at a time, each after the reader has gone back to sleep: each must wake it.
    Msg_Queue writer =
        Msg_Queue::Create_Or_Open(L"SendWarningToUI", Msg_Queue_Options{Msg_Queue_Allow_Broken, 0, 4, false});
    ASSERT_TRUE(writer);
    std::vector<std::string> steps{"queue:SendWarningToUI:r:0:4:0"};
    for (int i = 0; i < 5; ++i) steps.push_back("get:4:inf");
    auto reader = Helper(steps);
    ASSERT_EQ(Next_Line(reader), "queue");
    for (int i = 0; i < 5; ++i) {
        // Without this wait the next write could arrive while the helper is still awake, and the
        // message would be taken without any wake, leaving the thing under test untried.
        ASSERT_TRUE(Reaches_State(reader.Pid(), 'S'));
        const std::string text = "msg" + std::to_string(i);
        ASSERT_EQ(writer.Write(text.data(), text.size(), 0), Msg_Queue_Result::Done);
        EXPECT_EQ(Next_Line(reader), "got " + text);
    }
}

// The writes of a burst leave a sleeping reader asleep until the burst ends, and then wake it
// once for all; a write of the burst that has to wait for room wakes it at once, since only the
// reader can make room.
TEST_F(Msg_Queue_Test, ABurstWakesItsSleepingReaderOnceAtItsEndOrWhenItNeedsRoom) {
    struct Case {
        const char* name;
        int writes;  // into a queue of two messages
    };
    // The first case just fills the queue of two. In the second, msg0 and msg1 fill it and the
    // write of msg2 finds no room, so the reader must be woken before the burst is over.
    for (const Case& c : {Case{"fits", 2}, Case{"needs room", 5}}) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("Burst_") + (c.writes > 2 ? "Room" : "Fits");
        Msg_Queue writer =
            Msg_Queue::Create_Or_Open(name, Msg_Queue_Options{Msg_Queue_Allow_Broken, 2, 8, false});
        ASSERT_TRUE(writer);
        // The reader asks for no limit, but the writer created the queue, so its limit of two
        // messages holds.
        std::vector<std::string> steps{"queue:" + name + ":r:0:8:0"};
        for (int i = 0; i < c.writes; ++i) steps.push_back("get:8:inf");
        auto reader = Helper(steps);
        ASSERT_EQ(Next_Line(reader), "queue");
        ASSERT_TRUE(Reaches_State(reader.Pid(), 'S'));

        const std::uint64_t before = Wake_Calls();
        writer.Begin_Burst();
        for (int i = 0; i < c.writes; ++i) {
            const std::string text = "msg" + std::to_string(i);
            // The long time-out is for the case that needs room, where a write waits until the
            // helper has read.
            ASSERT_EQ(writer.Write(text.data(), text.size(), 20000), Msg_Queue_Result::Done) << i;
        }
        // Checked only where the messages fit: nothing may reach the reader and no wake may be
        // made before End_Burst.
        if (c.writes <= 2) {
            EXPECT_EQ(reader.Read_Line(Quiet_Period), std::nullopt) << "woken within the burst";
            EXPECT_EQ(Wake_Calls() - before, 0u);
        }
        writer.End_Burst();
        for (int i = 0; i < c.writes; ++i) EXPECT_EQ(Next_Line(reader), "got msg" + std::to_string(i));
        // The single wake at the end must serve both messages. With five writes the number of
        // wakes depends on how the two processes interleave, so it is not checked.
        if (c.writes <= 2) {
            EXPECT_EQ(Wake_Calls() - before, 1u);
        }
    }
}

}  // namespace
}  // namespace platform::kernel_test
