#include "acq_engine/engine/alarms/AlarmProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "platform/clock/Clock.h"
#include "platform/drivers/Board_State.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/alarm_history/Alarm_History_File.h"

namespace {

using namespace std::chrono_literals;
using alarm_details::Alarm_Details_Message;
using platform::testing::Eventually;

Param_Store::Alarm_Parameters Alarm(int channel, int type, float lower, float upper, float hysteresis,
                                    int output = 1) {
    Param_Store::Alarm_Parameters alarm;
    alarm.Channel_Number = channel;
    alarm.Channel_Index = channel;
    alarm.Alarm_Type = type;
    alarm.Lower_Limit = lower;
    alarm.Upper_Limit = upper;
    alarm.Hysteresis = hysteresis;
    alarm.Alarm_Output = output;
    alarm.Enable = 1;
    return alarm;
}

struct Published {
    Alarm_Details_Message details;
    std::int32_t position;
};

class AlarmProcess_Test : public ::testing::Test {
protected:
    void TearDown() override {
        alarms_.reset();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // The engine with these alarms loaded, as after "AlarmParamEvent".
    AlarmProcess& Start(std::vector<Param_Store::Alarm_Parameters> alarms, Alarm_Hooks hooks = {}) {
        list_.Count = static_cast<std::int32_t>(alarms.size());
        for (std::size_t i = 0; i < alarms.size(); ++i) list_.Records[i] = alarms[i];
        alarms_ = std::make_unique<AlarmProcess>(
            [this](Param_Store::Alarm_Parameter_List& list, std::optional<std::uint32_t>& mark) {
                list = list_;
                mark = mark_;
                return read_result_;
            },
            std::move(hooks));
        EXPECT_TRUE(alarms_->Reload_Alarms());
        return *alarms_;
    }

    // A value of the channel whose list position and number are both `channel`.
    live_data::Stored_Sample_Record Feed(int channel, float value) { return Feed(channel, channel, value); }
    live_data::Stored_Sample_Record Feed(int index, int number, float value) {
        live_data::Stored_Sample_Record marks;
        (void)alarms_->Check_Sample(index, number, value, marks);
        return marks;
    }

    // Everything published so far, checking that each record of 60 bytes is followed by exactly
    // one 4-byte position.
    std::vector<Published> Take_Published() {
        std::vector<Published> out;
        unsigned char buffer[600];
        std::size_t got = 0;
        while (details_->Read(buffer, sizeof buffer, 0, &got) == platform::Msg_Queue_Result::Done) {
            EXPECT_EQ(got, sizeof(Alarm_Details_Message));
            Published p{};
            std::memcpy(&p.details, buffer, sizeof p.details);
            EXPECT_EQ(details_->Read(buffer, sizeof buffer, 0, &got), platform::Msg_Queue_Result::Done);
            EXPECT_EQ(got, 4u);
            std::memcpy(&p.position, buffer, sizeof p.position);
            out.push_back(p);
        }
        return out;
    }

    int Line(std::uint32_t line) { return static_cast<int>(GPIO_API::Read_Pin(gpio_, line)); }
    std::pair<std::uint32_t, std::uint32_t> Buzzer() {  // (on, tone)
        std::pair<std::uint32_t, std::uint32_t> state{};
        auto board = platform::board_state::Board_State_Access::Open();
        EXPECT_TRUE(board.With_Lock([&](platform::board_state::Board_State& s) {
            state = {s.buzzer_on, s.buzzer_tone};
        }));
        return state;
    }

    platform::testing::Temp_Device_Root root_;
    // The touch-screen program's side of the details queue.
    Queue_Handle details_ =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Alarm_Details);
    platform::Device_Handle gpio_ = GPIO_API::Open();
    Param_Store::Alarm_Parameter_List list_;
    std::optional<std::uint32_t> mark_;  // of the channel list the alarms were read with
    int read_result_ = 0;
    std::unique_ptr<AlarmProcess> alarms_;
};

// A home screen that holds the details queue but reads no more must not stop the processing
// thread: once the queue is full, raises and clears go on without their messages, and what the
// queue holds are whole pairs.
TEST_F(AlarmProcess_Test, AFullDetailsQueueNeverStopsTheChecks) {
    Start({Alarm(0, 0, 0, 50, 2)});
    constexpr int Cycles = 1030;  // 2,060 raises and clears: more pairs than the queue holds
    for (int i = 0; i < Cycles; ++i) {
        (void)Feed(0, 60.0f);
        (void)Feed(0, 10.0f);
    }
    EXPECT_FALSE(alarms_->b_Active(0));
    EXPECT_GT(alarms_->Undelivered_Details(), 0u);
    const auto published = Take_Published();  // checks that each record has its position
    EXPECT_EQ(published.size() + alarms_->Undelivered_Details(), 2u * Cycles);
    // Room again: the next raise is delivered.
    (void)Feed(0, 60.0f);
    const auto next = Take_Published();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].details.Alarm_Set, 1);
}

TEST_F(AlarmProcess_Test, HysteresisSequencesRaiseAndClearOnceEach) {
    const struct {
        const char* name;
        Param_Store::Alarm_Parameters alarm;
        std::vector<std::pair<float, bool>> steps;  // value, active after it
    } cases[] = {
        // clang-format off
        {"High U 50 H 2", Alarm(0, 0, 0, 50, 2),
         {{49.9f, false}, {50.0f, true}, {49.0f, true}, {48.0f, false}, {49.0f, false}}},
        {"Low L 10 H 1", Alarm(0, 1, 10, 0, 1),
         {{10.5f, false}, {10.0f, true}, {10.5f, true}, {11.0f, false}, {10.5f, false}}},
        {"Windows Out L 0 U 10 H 1", Alarm(0, 3, 0, 10, 1),
         {{5.0f, false}, {-0.1f, true}, {0.5f, true}, {1.0f, false}}},
        {"Windows In L 0 U 10 H 1", Alarm(0, 2, 0, 10, 1),
         {{-0.5f, false}, {5.0f, true}, {10.5f, true}, {11.0f, false}}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({c.alarm});
        bool active = false;
        for (const auto& [value, expected] : c.steps) {
            const auto marks = Feed(0, value);
            ASSERT_EQ(alarms_->b_Active(0), expected) << value;
            const auto published = Take_Published();
            if (expected == active) {
                EXPECT_TRUE(published.empty()) << value;
                EXPECT_EQ(marks.alarm_event, 0) << value;
            } else {
                ASSERT_EQ(published.size(), 1u) << value;
                EXPECT_EQ(published[0].details.Alarm_Set, expected ? 1 : 0);
                EXPECT_EQ(published[0].position, 0);
                EXPECT_EQ(marks.alarm_event, expected ? 1 : 2) << value;
            }
            active = expected;
        }
    }
}

TEST_F(AlarmProcess_Test, DetailsCarryTheAlarmAndTheClearKeepsTheTimeOfTheRaise) {
    auto high = Alarm(5, 0, -3.5f, 50, 2, 3);
    high.Buzzer = 1;
    high.Sensor_Check = 1;
    high.Channel_Index = 7;
    Start({Alarm(1, 1, 0, 0, 1), high});

    auto marks = Feed(7, 5, 60.0f);
    EXPECT_EQ(marks.alarm_type, 0);
    EXPECT_EQ(marks.alarm_output, 3);
    EXPECT_EQ(marks.alarm_event, 1);
    const auto raised_by = platform::Get_Local_Time();
    ASSERT_TRUE(Eventually([&] { return !(platform::Get_Local_Time() == raised_by); }))
        << "the clear comes at a later time";
    marks = Feed(7, 5, 10.0f);
    EXPECT_EQ(marks.alarm_type, 4);  // a clear marks only the event
    EXPECT_EQ(marks.alarm_output, 4);
    EXPECT_EQ(marks.alarm_event, 2);

    const auto published = Take_Published();
    ASSERT_EQ(published.size(), 2u);
    const auto& raised = published[0].details;
    EXPECT_EQ(published[0].position, 1);
    EXPECT_EQ(raised.Alarm_Output, 3);
    EXPECT_EQ(raised.Alarm_Set, 1);
    EXPECT_EQ(raised.Alarm_Type, 0);
    EXPECT_EQ(raised.Latch, 0);
    EXPECT_EQ(raised.Lower_Limit, -3.5f);
    EXPECT_EQ(raised.Upper_Limit, 50.0f);
    EXPECT_EQ(raised.Hysteresis, 2.0f);
    EXPECT_EQ(raised.Sensor_Check, 1);
    EXPECT_EQ(raised.Buzzer, 1);
    EXPECT_EQ(raised.Screenshot, 0);
    EXPECT_EQ(raised.Send_Mail, 0);
    EXPECT_EQ(raised.Channel_Index, 7);
    EXPECT_EQ(raised.Channel_Number, 5);
    EXPECT_EQ(raised.Reserved, 0);
    EXPECT_NE(raised.Alarm_Time.wYear, 0);
    EXPECT_EQ(published[1].position, 1);
    EXPECT_EQ(published[1].details.Alarm_Set, 0);
    EXPECT_EQ(published[1].details.Alarm_Time, raised.Alarm_Time);

    // Another channel's value leaves the alarm alone.
    EXPECT_EQ(Feed(4, 99.0f).alarm_event, 0);
    EXPECT_TRUE(Take_Published().empty());
}

TEST_F(AlarmProcess_Test, LinesAndBuzzerFollowRaisesAndReleasesOfSharedOutputs) {
    auto first = Alarm(0, 0, 0, 50, 2, 2);
    first.Buzzer = 1;
    auto second = Alarm(1, 1, 10, 0, 1, 2);
    second.Buzzer = 1;
    auto other = Alarm(2, 0, 0, 50, 2, 4);
    Start({first, second, other});
    EXPECT_EQ(Line(9), 0);
    EXPECT_EQ(Line(10), 0);

    (void)Feed(0, 55.0f);
    EXPECT_EQ(Line(9), 1);
    EXPECT_EQ(Line(2), 1);
    EXPECT_EQ(Line(6), 1);
    EXPECT_EQ(Buzzer(), std::make_pair(1u, 12u));
    (void)Feed(1, 5.0f);
    EXPECT_EQ(Buzzer(), std::make_pair(1u, 14u));  // a Low alarm's tone

    (void)Feed(0, 40.0f);  // one of two clears: output 2 is still held
    EXPECT_EQ(Line(2), 1);
    EXPECT_EQ(Line(6), 1);
    EXPECT_EQ(Line(9), 1);
    EXPECT_EQ(Buzzer().first, 1u);

    (void)Feed(2, 60.0f);  // an alarm without buzzer on output 4
    (void)Feed(1, 20.0f);  // the second clears: output 2 released, output 4 keeps the indicator
    EXPECT_EQ(Line(2), 0);
    EXPECT_EQ(Line(6), 0);
    EXPECT_EQ(Line(4), 1);
    EXPECT_EQ(Line(8), 1);
    EXPECT_EQ(Line(9), 1);
    EXPECT_EQ(Line(10), 0);
    EXPECT_EQ(Buzzer().first, 1u);

    (void)Feed(2, 0.0f);  // nothing active any more
    EXPECT_EQ(Line(4), 0);
    EXPECT_EQ(Line(8), 0);
    EXPECT_EQ(Line(9), 0);
    EXPECT_EQ(Line(10), 1);
    EXPECT_EQ(Buzzer().first, 0u);
}

TEST_F(AlarmProcess_Test, OnlyOutputsOneToFourOwnLines) {
    // Output 0 is "no output"; 5 and -1 are no outputs of the board.
    Start({Alarm(0, 0, 0, 50, 2, 0), Alarm(1, 0, 0, 50, 2, 5), Alarm(2, 0, 0, 50, 2, -1),
           Alarm(3, 0, 0, 50, 2, 4)});
    (void)Feed(3, 60.0f);
    for (int ch = 0; ch < 3; ++ch) (void)Feed(ch, 60.0f);
    EXPECT_EQ(Line(4), 1);
    EXPECT_EQ(Line(8), 1);
    for (std::uint32_t line : {0u, 1u, 3u, 5u, 7u}) EXPECT_EQ(Line(line), 0) << line;
    for (int ch = 0; ch < 3; ++ch) (void)Feed(ch, 0.0f);  // their releases leave output 4 alone
    EXPECT_EQ(Line(4), 1);
    EXPECT_EQ(Line(8), 1);
    EXPECT_EQ(Line(9), 1);
    EXPECT_EQ(Take_Published().size(), 7u);
}

TEST_F(AlarmProcess_Test, LatchedAlarmStaysUntilDisabledAndDisablingReleasesWhatNoOtherNeeds) {
    auto latched = Alarm(0, 0, 0, 50, 2, 1);
    latched.Latch = 1;
    latched.Buzzer = 1;
    Start({latched, Alarm(1, 0, 0, 50, 2, 1), Alarm(2, 0, 0, 50, 2, 3)});

    (void)Feed(0, 55.0f);
    (void)Feed(0, 10.0f);
    EXPECT_TRUE(alarms_->b_Active(0));
    EXPECT_EQ(Take_Published().size(), 1u);  // the raise only

    // Another active alarm on output 1 keeps its lines through the disable.
    (void)Feed(1, 55.0f);
    alarms_->Disable_Alarm(0);
    EXPECT_FALSE(alarms_->b_Active(0));
    EXPECT_FALSE(alarms_->b_Enabled(0));
    EXPECT_EQ(Line(1), 1);
    EXPECT_EQ(Line(9), 1);
    (void)Feed(1, 10.0f);
    EXPECT_EQ(Line(1), 0);
    EXPECT_EQ(Line(9), 0);
    EXPECT_EQ(Buzzer().first, 0u);

    // Disabled: a raise condition sends nothing.
    Take_Published();
    (void)Feed(0, 70.0f);
    EXPECT_TRUE(Take_Published().empty());
    EXPECT_EQ(Line(1), 0);
    // Enabled again: the next sample that meets the condition raises it.
    alarms_->Enable_Alarm(0);
    EXPECT_TRUE(alarms_->b_Enabled(0));
    EXPECT_EQ(Feed(0, 70.0f).alarm_event, 1);
    EXPECT_EQ(Take_Published().size(), 1u);
    EXPECT_EQ(Line(1), 1);

    // Disabling the last active alarm turns everything off, and the screen reads its clear.
    alarms_->Disable_Alarm(0);
    const auto cleared = Take_Published();
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].details.Alarm_Set, 0);
    EXPECT_EQ(cleared[0].details.Latch, 0);
    EXPECT_EQ(cleared[0].position, 0);
    alarms_->Disable_Alarm(0);
    EXPECT_TRUE(Take_Published().empty()) << "a disabled alarm is cleared once";
    EXPECT_EQ(Line(1), 0);
    EXPECT_EQ(Line(5), 0);
    EXPECT_EQ(Line(9), 0);
    EXPECT_EQ(Line(10), 1);
    EXPECT_EQ(Buzzer().first, 0u);

    // Positions outside the list's 72 are ignored.
    alarms_->Disable_Alarm(72);
    alarms_->Enable_Alarm(-1);
    alarms_->Release_Alarm(1000);
    EXPECT_FALSE(alarms_->b_Enabled(72));
}

// A reload (another user's list, a language's) clears every raised alarm, latched or not, and
// releases what it held: no line stays on that no alarm of the list in force holds.
TEST_F(AlarmProcess_Test, ReloadClearsRaisedAlarmsAndReleasesTheirLinesAndAFailedReadKeepsEverything) {
    auto disabled = Alarm(1, 0, 0, 50, 2, 2);
    disabled.Enable = 0;
    auto latched = Alarm(2, 0, 0, 50, 2, 3);
    latched.Latch = 1;
    latched.Buzzer = 1;
    Start({Alarm(0, 0, 0, 50, 2, 1), disabled, latched});
    (void)Feed(0, 60.0f);
    (void)Feed(1, 60.0f);
    (void)Feed(2, 60.0f);
    EXPECT_TRUE(alarms_->b_Active(0));
    EXPECT_FALSE(alarms_->b_Active(1));
    EXPECT_EQ(Line(2), 0);
    EXPECT_EQ(Line(3), 1);
    Take_Published();

    read_result_ = -1;
    EXPECT_FALSE(alarms_->Reload_Alarms());
    EXPECT_TRUE(alarms_->b_Active(0));
    EXPECT_TRUE(alarms_->b_Enabled(0));
    EXPECT_EQ(Line(1), 1);
    EXPECT_TRUE(Take_Published().empty());

    // The same list again: the states restart, each raised alarm is cleared on the screen and
    // its lines are released until a sample raises it afresh.
    read_result_ = 0;
    ASSERT_TRUE(alarms_->Reload_Alarms());
    EXPECT_FALSE(alarms_->b_Active(0));
    EXPECT_FALSE(alarms_->b_Active(2));
    EXPECT_TRUE(alarms_->b_Enabled(0));
    EXPECT_FALSE(alarms_->b_Enabled(1));
    EXPECT_FALSE(alarms_->b_Enabled(3));  // no alarm there
    const auto cleared = Take_Published();
    ASSERT_EQ(cleared.size(), 2u);
    for (std::size_t k = 0; k < cleared.size(); ++k) {
        EXPECT_EQ(cleared[k].position, k == 0 ? 0 : 2);
        EXPECT_EQ(cleared[k].details.Alarm_Set, 0);
        EXPECT_EQ(cleared[k].details.Latch, 0) << "a latched alarm ends with its list";
    }
    for (std::uint32_t line : {1u, 5u, 3u, 7u, 9u}) EXPECT_EQ(Line(line), 0) << line;
    EXPECT_EQ(Line(10), 1);
    EXPECT_EQ(Buzzer().first, 0u);
    EXPECT_EQ(Feed(0, 60.0f).alarm_event, 1);  // raised afresh
    EXPECT_EQ(Line(1), 1);
    EXPECT_EQ(Line(9), 1);

    // A change of the channels that leaves the alarms as they are takes nothing: the raised
    // alarm keeps its lines, nothing is published.
    Take_Published();
    EXPECT_FALSE(alarms_->Reload_Alarms_If_Changed());
    EXPECT_TRUE(alarms_->b_Active(0));
    EXPECT_EQ(Line(1), 1);
    EXPECT_TRUE(Take_Published().empty());

    // Another user's list without it (announced by the channels' change): the output goes off
    // and stays off.
    list_.Records[0] = Alarm(5, 0, 0, 50, 2, 4);
    list_.Count = 1;
    ASSERT_TRUE(alarms_->Reload_Alarms_If_Changed());
    EXPECT_EQ(Take_Published().size(), 1u);
    (void)Feed(0, 60.0f);
    for (std::uint32_t line : {1u, 5u, 4u, 8u, 9u}) EXPECT_EQ(Line(line), 0) << line;
    EXPECT_TRUE(Take_Published().empty());

    // A reload with nothing raised publishes nothing and leaves the lines as they are.
    ASSERT_TRUE(alarms_->Reload_Alarms());
    EXPECT_TRUE(Take_Published().empty());

    // A list that claims more than it can hold is read as full, not past its end.
    list_.Count = 1000;
    ASSERT_TRUE(alarms_->Reload_Alarms());
    EXPECT_FALSE(alarms_->b_Enabled(50));
}

// A current channel on input 2 and a four-wire element on inputs 4-5 share the channel number 2.
// The alarm of the first is raised by its 18.5 and only by that: the other's 9.8 neither clears
// it nor raises it again, and its lines stay on.
TEST_F(AlarmProcess_Test, AnAlarmBelongsToItsChannelRecordNotToANumberTwoRecordsShare) {
    auto high = Alarm(2, 0, 0, 17, 0.5, 2);
    high.Channel_Index = 0;
    auto open = Alarm(2, 4, 0, 0, 0, 3);
    open.Channel_Index = 1;
    Start({high, open});
    (void)Take_Published();
    for (int pass = 0; pass < 5; ++pass) {
        EXPECT_EQ(Feed(0, 2, 18.5f).alarm_event, pass == 0 ? 1 : 0) << pass;
        EXPECT_EQ(Feed(1, 2, 9.8f).alarm_event, 0) << pass;
    }
    const auto published = Take_Published();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].details.Alarm_Set, 1);
    EXPECT_EQ(published[0].position, 0);
    for (std::uint32_t line : {2u, 6u, 9u}) EXPECT_EQ(Line(line), 1) << line;

    // The sensor check of the current channel speaks for its own Open Sensor alarms only.
    alarms_->Set_Open_Sensor(0, true);
    (void)Feed(1, 2, 9.8f);
    EXPECT_FALSE(alarms_->b_Active(1));
    alarms_->Set_Open_Sensor(1, true);
    (void)Feed(1, 2, 9.8f);
    EXPECT_TRUE(alarms_->b_Active(1));
}

TEST_F(AlarmProcess_Test, OpenSensorAlarmsFollowTheSensorCheckOfTheirChannel) {
    Start({Alarm(3, 4, 0, 0, 0, 2), Alarm(3, 0, 0, 50, 2, 1), Alarm(4, 4, 0, 0, 0, 3)});
    EXPECT_EQ(Feed(3, 1.0f).alarm_event, 0);
    alarms_->Set_Open_Sensor(3, true);
    const auto marks = Feed(3, 1.0f);
    EXPECT_EQ(marks.alarm_event, 1);
    EXPECT_EQ(marks.alarm_type, 4);
    EXPECT_TRUE(alarms_->b_Active(0));
    EXPECT_FALSE(alarms_->b_Active(1));
    (void)Feed(4, 1.0f);
    EXPECT_FALSE(alarms_->b_Active(2));  // another channel's sensor
    alarms_->Set_Open_Sensor(3, false);
    EXPECT_EQ(Feed(3, 1.0f).alarm_event, 2);
    EXPECT_FALSE(alarms_->b_Active(0));
}

TEST_F(AlarmProcess_Test, AlarmsRaisedTogetherAllReachHistoryMailScreenshotAndTrigger) {
    std::filesystem::create_directories(root_.Path() / "SDMemory");
    auto screenshot = platform::Named_Event::Create_Or_Open(named_objects::ScreenShot_Event);
    auto send_mail = platform::Named_Event::Create_Or_Open(named_objects::Send_Mail);
    std::mutex lock;
    std::vector<std::wstring> mails;
    std::vector<std::tuple<int, int, float>> samples;
    std::vector<int> outputs;
    Alarm_Hooks hooks;
    hooks.on_sample = [&](int i, int n, float v) { samples.emplace_back(i, n, v); };
    hooks.on_alarm_output = [&](int output) { outputs.push_back(output); };
    hooks.send_mail = [&](std::wstring_view line) {
        std::lock_guard guard(lock);
        mails.emplace_back(line);
        return true;
    };
    auto mailed = Alarm(0, 0, 0, 50, 2, 2);
    mailed.Send_Mail = 1;
    auto pictured = Alarm(0, 1, 60, 0, 2, 3);
    pictured.Screenshot = 1;
    auto low = Alarm(17, 1, 10, 0, 1, 4);
    low.Send_Mail = 1;
    Start({mailed, pictured, low}, hooks);

    // Three raises before the thread runs: none is merged away.
    (void)Feed(0, 55.0f);  // both alarms of channel 0
    (void)Feed(17, 5.0f);
    EXPECT_EQ(samples, (std::vector<std::tuple<int, int, float>>{{0, 0, 55.0f}, {17, 17, 5.0f}}));
    EXPECT_EQ(outputs, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(screenshot.Wait(0), platform::Wait_Result::Signalled);
    EXPECT_EQ(send_mail.Wait(0), platform::Wait_Result::Timed_Out);  // the thread's, not the raise's
    const auto published = Take_Published();
    ASSERT_EQ(published.size(), 3u);
    // The thread comes to them later (as behind a slow mail): history and mails keep the raises'
    // times, the ones the screen showed.
    ASSERT_TRUE(Eventually([&] { return !(platform::Get_Local_Time() == published[2].details.Alarm_Time); }));
    ASSERT_TRUE(alarms_->Start_Alarm_Thread());

    ASSERT_TRUE(Eventually([&] {
        std::lock_guard guard(lock);
        return mails.size() == 2;
    }));
    EXPECT_EQ(send_mail.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
    Param_Store::Configuration_Manager settings;
    Param_Store::AlarmHistory_Parameter_List history;
    ASSERT_TRUE(Eventually([&] { return settings.Initialize_AlarmHistory(history) && history.Count == 3; }));
    EXPECT_EQ(Param_Store::Record_Text(history.Records[0].Alarm_Type), L"High");
    EXPECT_EQ(history.Records[0].Channel_Number, 1);
    EXPECT_EQ(Param_Store::Record_Text(history.Records[1].Alarm_Type), L"Low");
    EXPECT_EQ(Param_Store::Record_Text(history.Records[2].Alarm_Type), L"Low");
    EXPECT_EQ(history.Records[2].Channel_Number, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(history.Records[i].Alarm_Time, published[i].details.Alarm_Time) << i;
    std::lock_guard guard(lock);
    EXPECT_EQ(mails[0], Param_Store::Format_Alarm_History_Line(history.Records[0]));
    EXPECT_EQ(mails[1], Param_Store::Format_Alarm_History_Line(history.Records[2]));
    EXPECT_NE(mails[0].find(L"CHANNEL_NUM:1;ALARM_TYPE:High;\r\n"), std::wstring::npos);
    EXPECT_NE(mails[1].find(L"CHANNEL_NUM:2;ALARM_TYPE:Low;\r\n"), std::wstring::npos);
}

TEST_F(AlarmProcess_Test, TheThreadSoundsTheBuzzerAgainOnlyForAnAlarmStillRaised) {
    std::filesystem::create_directories(root_.Path() / "SDMemory");
    auto loud = Alarm(0, 0, 0, 50, 2, 1);
    loud.Buzzer = 1;
    Start({loud, Alarm(1, 0, 0, 50, 2, 2)});
    Param_Store::Configuration_Manager settings;
    Param_Store::AlarmHistory_Parameter_List history;

    // Raised and cleared before the thread comes to it: the buzzer stays off.
    (void)Feed(0, 60.0f);
    (void)Feed(0, 10.0f);
    ASSERT_EQ(Buzzer().first, 0u);
    ASSERT_TRUE(alarms_->Start_Alarm_Thread());
    ASSERT_TRUE(Eventually([&] { return settings.Initialize_AlarmHistory(history) && history.Count == 1; }));
    EXPECT_EQ(Buzzer().first, 0u);

    // Still raised when the thread comes to it: on again, with its tone.
    (void)Feed(1, 60.0f);  // keeps an alarm active, without buzzer
    (void)Feed(0, 60.0f);
    ASSERT_TRUE(Eventually([&] { return settings.Initialize_AlarmHistory(history) && history.Count == 3; }));
    EXPECT_EQ(Buzzer(), std::make_pair(1u, 12u));
}

// The home screen stores each alarm's enable flag, then says "changed" once; however many changes
// came before the engine woke, and in whatever order they were made, each alarm ends in the state
// its record holds. A switch-off releases as a disable does; an alarm that stays on keeps its raise.
TEST_F(AlarmProcess_Test, EachAlarmTakesTheStateItsRecordHoldsWhenTold) {
    Start({Alarm(0, 0, 0, 50, 2, 1), Alarm(1, 0, 0, 50, 2, 2), Alarm(2, 0, 0, 50, 2, 3)});
    for (int c = 0; c < 3; ++c) ASSERT_EQ(Feed(c, 60.0f).alarm_event, 1) << c;
    Take_Published();
    const struct {
        const char* name;
        std::array<std::uint8_t, 3> stored;
    } steps[] = {
        {"off, on, off", {0, 1, 0}}, {"on, off, off", {1, 0, 0}},  {"on, on, on", {1, 1, 1}},
        {"off, off, on", {0, 0, 1}}, {"off, off, off", {0, 0, 0}}, {"on, off, on", {1, 0, 1}},
    };
    std::array<bool, 3> was_on = {true, true, true};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        for (int p = 0; p < 3; ++p) list_.Records[p].Enable = step.stored[static_cast<std::size_t>(p)];
        ASSERT_TRUE(alarms_->Take_Stored_Alarm_States());
        ASSERT_TRUE(alarms_->Take_Stored_Alarm_States()) << "told twice: nothing more happens";
        const auto published = Take_Published();
        std::size_t clears = 0;
        for (int p = 0; p < 3; ++p) {
            const bool on = step.stored[static_cast<std::size_t>(p)] != 0;
            EXPECT_EQ(alarms_->b_Enabled(p), on) << p;
            // Raised before and still on: kept. Switched on: raised by its next sample.
            if (on && !was_on[static_cast<std::size_t>(p)]) {
                EXPECT_EQ(Feed(p, 60.0f).alarm_event, 1) << p;
            }
            EXPECT_EQ(alarms_->b_Active(p), on) << p;
            EXPECT_EQ(Line(static_cast<std::uint32_t>(p + 1)), on ? 1 : 0) << "output " << p + 1;
            if (!on && was_on[static_cast<std::size_t>(p)]) ++clears;
            was_on[static_cast<std::size_t>(p)] = on;
        }
        std::size_t published_clears = 0;
        for (const auto& message : published) published_clears += message.details.Alarm_Set == 0 ? 1 : 0;
        EXPECT_EQ(published_clears, clears) << "one clear for each raised alarm switched off";
        Take_Published();
    }

    // A list that holds other alarms than the engine's (one edited since) is taken whole, as its
    // own announcement takes it: every raise is cleared and each alarm takes its flag.
    list_.Records[0].Upper_Limit = 80;
    list_.Records[1].Enable = 1;
    ASSERT_TRUE(alarms_->Take_Stored_Alarm_States());
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(alarms_->b_Enabled(p)) << p;
        EXPECT_FALSE(alarms_->b_Active(p)) << p;
    }
    read_result_ = -1;
    EXPECT_FALSE(alarms_->Take_Stored_Alarm_States()) << "an unread list changes nothing";
    EXPECT_TRUE(alarms_->b_Enabled(1));
}

// An alarm stored disabled (as the touch screen stores every new alarm) drives nothing when its
// channel crosses the limit: no indicator, no output line, no buzzer, no details.
TEST_F(AlarmProcess_Test, AnAlarmStoredDisabledDrivesNothingWhenTheValueCrossesIt) {
    auto disabled = Alarm(0, 0, 0, 50, 2, 1);
    disabled.Enable = 0;
    disabled.Buzzer = 1;
    Start({disabled});
    EXPECT_FALSE(alarms_->b_Enabled(0));
    for (const float value : {10.0f, 100.0f, 10.0f, 100.0f}) {
        EXPECT_EQ(Feed(0, value).alarm_event, 0) << value;
        for (std::uint32_t line : {1u, 5u, 9u, 10u})
            EXPECT_EQ(Line(line), 0) << "line " << line << " at " << value;
        EXPECT_EQ(Buzzer().first, 0u) << value;
    }
    EXPECT_TRUE(Take_Published().empty());
    EXPECT_FALSE(alarms_->b_Active(0));

    // Told of its record, still disabled, it stays quiet.
    ASSERT_TRUE(alarms_->Take_Stored_Alarm_States());
    EXPECT_FALSE(alarms_->b_Enabled(0));
    EXPECT_EQ(Feed(0, 100.0f).alarm_event, 0);
    EXPECT_EQ(Line(9), 0);
    EXPECT_EQ(Buzzer().first, 0u);
}

// The touch screen tells the engine of its alarms each time it maps its list (a channel added or
// deleted elsewhere), also of one that is raised. That changes nothing: whatever comes next
// (the alarm's channel deleted before its next sample, the next sample, the value falling back)
// finds the alarm raised and acts on it once.
TEST_F(AlarmProcess_Test, TheScreensWordOnARaisedAlarmKeepsItRaisedUntilItIsReleased) {
    enum class Next { Channel_Deleted, Still_Over, Falls_Back };
    const struct {
        const char* name;
        Next next;
        bool high;   // the lines of output 2 (2 and 6) and the indicator after it
        int clears;  // clears published
        int event;   // the sample's mark (0 when there is no sample)
    } cases[] = {
        {.name = "channel deleted", .next = Next::Channel_Deleted, .high = false, .clears = 1, .event = 0},
        {.name = "still over", .next = Next::Still_Over, .high = true, .clears = 0, .event = 0},
        {.name = "falls back", .next = Next::Falls_Back, .high = false, .clears = 1, .event = 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({Alarm(0, 0, 0, 17, 0.5f, 2)});
        ASSERT_EQ(Feed(0, 18.5f).alarm_event, 1);
        ASSERT_EQ(Line(2), 1);
        Take_Published();

        ASSERT_TRUE(alarms_->Take_Stored_Alarm_States());
        EXPECT_TRUE(alarms_->b_Active(0));
        int event = 0;
        switch (c.next) {
            case Next::Channel_Deleted:
                list_.Count = 0;
                list_.Records[0] = Param_Store::Alarm_Parameters();
                EXPECT_TRUE(alarms_->Reload_Alarms_If_Changed());
                break;
            case Next::Still_Over: event = Feed(0, 18.5f).alarm_event; break;
            case Next::Falls_Back: event = Feed(0, 10.0f).alarm_event; break;
        }
        EXPECT_EQ(event, c.event);
        const auto published = Take_Published();
        EXPECT_EQ(static_cast<int>(published.size()), c.clears) << "no raise a second time";
        for (const auto& p : published) EXPECT_EQ(p.details.Alarm_Set, 0);
        for (std::uint32_t line : {2u, 6u, 9u}) EXPECT_EQ(Line(line), c.high ? 1 : 0) << "line " << line;
        alarms_.reset();
        for (std::uint32_t line : {2u, 6u}) ASSERT_TRUE(GPIO_API::Clear_Pin(gpio_, line));
    }
}

// An alarm names its channel by the channel's place in the list it was read with; the values
// name theirs by the place in the list they are made of. Until the two are one list, the value at
// the alarm's place may be another channel's (the engine heard of the alarms before the channel
// list they belong to, or still measures the list before a channel ahead of theirs was deleted):
// such a value neither raises nor clears it. A Low alarm at 10 on output 2, at place 1.
TEST_F(AlarmProcess_Test, AnAlarmComparesOnlyTheValuesOfTheListWhosePlacesItNames) {
    constexpr std::uint32_t Before = 11, Read_With = 22, After = 33;
    mark_ = Read_With;
    AlarmProcess& alarms = Start({Alarm(1, 1, 10, 0, 0, 2)});
    struct Step {
        const char* what;
        std::optional<std::uint32_t> alarms_read_with;  // a channel change heard: the alarms read again
        std::uint32_t measured;
        float value;
        int event;  // the record's mark: 0 none, 1 raised, 2 cleared
        int lines;  // lines 2, 6 and 9
    };
    // clang-format off
    const Step steps[] = {
        {"the list before, another channel at the place", {}, Before, 0.3f, 0, 0},
        {"the alarms' own list, the channel above the limit", {}, Read_With, 12.5f, 0, 0},
        {"the alarms' own list, the channel under it", {}, Read_With, 5.0f, 1, 1},
        {"a newer list, another channel above the limit", {}, After, 50.0f, 0, 1},
        {"the alarms read with the newer list", After, After, 50.0f, 2, 0},
        {"a list the alarms were not read with, another channel at the place", {}, Before, 0.3f, 0, 0},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.alarms_read_with) {
            mark_ = step.alarms_read_with;
            (void)alarms.Reload_Alarms_If_Changed();
        }
        alarms.Measure_Channel_List(step.measured);
        EXPECT_EQ(Feed(1, 1, step.value).alarm_event, step.event);
        for (std::uint32_t line : {2u, 6u, 9u}) EXPECT_EQ(Line(line), step.lines) << "line " << line;
    }
}

TEST_F(AlarmProcess_Test, StartClearsTheIndicatorLinesAndNoAlarmIsCheckedBeforeTheFirstLoad) {
    ASSERT_TRUE(GPIO_API::Set_Pin(gpio_, 9));
    ASSERT_TRUE(GPIO_API::Set_Pin(gpio_, 10));
    list_.Count = 1;
    list_.Records[0] = Alarm(0, 0, 0, 50, 2);
    alarms_ = std::make_unique<AlarmProcess>(
        [this](Param_Store::Alarm_Parameter_List& list, std::optional<std::uint32_t>&) {
            list = list_;
            return 0;
        });
    EXPECT_EQ(Line(9), 0);
    EXPECT_EQ(Line(10), 0);
    EXPECT_EQ(Feed(0, 100.0f).alarm_event, 0);
    EXPECT_TRUE(Take_Published().empty());
}

}  // namespace
