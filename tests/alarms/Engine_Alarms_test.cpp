// A High alarm end to end: the board ramps a voltage through the limit, the engine raises and
// clears the alarm, drives the board's lines and buzzer, tells the home screen, writes the
// history line that the alarm history page reads and mails that line to a real SMTP server; the
// home screen disables and enables it; the trigger engine starts an armed log on its output.

#include <cstring>
#include <filesystem>
#include <fstream>

#include "acq_engine/mail/testing/Smtp_Test_Server.h"
#include "common/Alarm_Details.h"
#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/drivers/Board_State.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/alarm_history/Alarm_History_File.h"
#include "tests/engine/Engine_Test_Support.h"
#include "tests/engine/Test_Channels.h"

namespace engine_test {
namespace {

using alarm_details::Alarm_Details_Message;
using Smtp_Server = mail::testing::Smtp_Test_Server;

// High at 50 % with 5 % hysteresis on alarm output 2, with buzzer, screenshot and mail.
Param_Store::Alarm_Parameters High_Level_Alarm() {
    Param_Store::Alarm_Parameters alarm;
    alarm.Channel_Number = 0;
    alarm.Alarm_Type = 0;
    alarm.Upper_Limit = 50.0f;
    alarm.Hysteresis = 5.0f;
    alarm.Alarm_Output = 2;
    alarm.Buzzer = 1;
    alarm.Screenshot = 1;
    alarm.Send_Mail = 1;
    alarm.Enable = 1;
    return alarm;
}

// The board line on which the engine's trigger reports the armed mode.
constexpr int Armed_Line = 22;

struct Published {
    Alarm_Details_Message details;
    std::int32_t position;
};

class Engine_Alarms_Test : public Engine_Test {
protected:
    // The board's GPIO lines and buzzer as it reports them.
    struct Board_Outputs {
        std::string lines;
        bool buzzer_on = false;
        int tone = 0;
        char Line(int n) const {
            return lines.size() > static_cast<std::size_t>(n) ? lines[static_cast<std::size_t>(n)] : '?';
        }
    };
    Board_Outputs Outputs() {
        Board_Outputs out;
        for (const auto& text : Ask("state").lines) {
            if (text.starts_with("lines ")) out.lines = text.substr(6);
            if (text.starts_with("buzzer ")) {
                std::istringstream in(text);
                std::string word, state, tone_word;
                in >> word >> state >> tone_word >> out.tone;
                out.buzzer_on = state == "on";
            }
        }
        return out;
    }

    // Messages of "Alarm_Details" as the home screen reads them; every record must be 60 bytes
    // and followed by exactly one 4-byte position.
    void Take_Published() {
        unsigned char buffer[600];
        std::size_t got = 0;
        while (details_->Read(buffer, sizeof buffer, 0, &got) == platform::Msg_Queue_Result::Done) {
            ASSERT_EQ(got, sizeof(Alarm_Details_Message));
            Published p{};
            std::memcpy(&p.details, buffer, sizeof p.details);
            ASSERT_EQ(details_->Read(buffer, sizeof buffer, 5000, &got), platform::Msg_Queue_Result::Done);
            ASSERT_EQ(got, 4u);
            std::memcpy(&p.position, buffer, sizeof p.position);
            published_.push_back(p);
        }
    }
    bool Wait_Published(std::size_t count) {
        return Eventually([&] {
            Take_Published();
            return published_.size() >= count;
        });
    }

    // The alarm history page's read of the history file.
    Param_Store::AlarmHistory_Parameter_List History() {
        Param_Store::AlarmHistory_Parameter_List list;
        if (!settings_.Initialize_AlarmHistory(list)) list.Count = 0;
        return list;
    }

    // The home screen's Disable or Enable of alarm position 0: its flag stored, then the engine
    // told.
    void Request(bool enable) {
        Param_Store::Alarm_Parameter_List list;
        ASSERT_EQ(settings_.Alarm_Settings_Get(list), 0);
        ASSERT_GE(list.Count, 1);
        Param_Store::Alarm_Parameters record = list.Records[0];
        record.Enable = enable ? 1 : 0;
        ASSERT_EQ(settings_.Alarm_Settings_Edit(0, record), 0);
        ASSERT_TRUE(alarm_state_change_.Set());
    }

    // The engine started on the board at 10 %, with the level channel and its alarm set through
    // the settings library as the touch-screen program does; alarm mails go to `mail_port`.
    void Start_With_Alarm(int mail_port) {
        ASSERT_TRUE(details_ && alarm_state_change_ && screenshot_ && send_mail_);
        std::filesystem::create_directories(root_.Path() / "SDMemory");
        Param_Store::Email_Setting_Parameters email;
        Param_Store::Put_Record_Text_Cut(email.SMTP_Server, L"127.0.0.1");
        Param_Store::Put_Record_Text_Cut(email.Port, std::to_wstring(mail_port));
        Param_Store::Put_Record_Text_Cut(email.Sender, L"daq@plant.example");
        Param_Store::Put_Record_Text_Cut(email.Recipients, L"op@plant.example");
        Param_Store::Put_Record_Text_Cut(email.Login_User, L"");  // a plant server without log-in
        Param_Store::Put_Record_Text_Cut(email.Login_Password, L"");
        Param_Store::Put_Record_Text_Cut(email.Body, L"Check the tank.");
        ASSERT_EQ(settings_.Email_Settings_Set(email), 0);
        Ask("scenario input 0 voltage constant 1");
        (void)settings_.Initialize_Channel(false);
        Start_Engine();
        ASSERT_TRUE(Wait_For_Start_Up());
        Poll_Commands();
        const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
        ASSERT_EQ(settings_.Channel_Settings_Set(Percent_Of_Ten_Volts()), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
        (void)settings_.Initialize_Alarm(false);
        ASSERT_EQ(settings_.Alarm_Settings_Set(High_Level_Alarm()), 0);  // announces the list to the engine
    }

    Param_Store::Configuration_Manager settings_;
    Queue_Handle details_ =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Alarm_Details);
    platform::Named_Event alarm_state_change_ =
        platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change);
    platform::Named_Event screenshot_ =
        platform::Named_Event::Create_Or_Open(named_objects::ScreenShot_Event);
    platform::Named_Event send_mail_ = platform::Named_Event::Create_Or_Open(named_objects::Send_Mail);
    std::vector<Published> published_;
};

TEST_F(Engine_Alarms_Test,
       ARampThroughTheHighLimitRaisesAndClearsTheAlarmOnTheBoardTheHomeScreenAndTheHistory) {
    Smtp_Server server;
    ASSERT_NE(server.Port(), 0);
    ASSERT_NO_FATAL_FAILURE(Start_With_Alarm(server.Port()));

    // Well below the limit nothing is raised within the window watched.
    EXPECT_TRUE(Nothing_Happens_Within(
        1s,
        [&] {
            Take_Published();
            return !published_.empty();
        },
        50ms));
    EXPECT_EQ(Outputs().Line(9), '0');

    // The level climbs from 10 % to 90 % through the limit.
    Ask("scenario input 0 voltage ramp 1 9 3");
    ASSERT_TRUE(Wait_Published(1));
    const Alarm_Details_Message raised = published_[0].details;
    EXPECT_EQ(published_[0].position, 0);
    EXPECT_EQ(raised.Alarm_Set, 1);
    EXPECT_EQ(raised.Alarm_Output, 2);
    EXPECT_EQ(raised.Alarm_Type, 0);
    EXPECT_EQ(raised.Upper_Limit, 50.0f);
    EXPECT_EQ(raised.Hysteresis, 5.0f);
    EXPECT_EQ(raised.Buzzer, 1);
    EXPECT_EQ(raised.Screenshot, 1);
    EXPECT_EQ(raised.Channel_Number, 0);
    EXPECT_EQ(raised.Channel_Index, 0);
    EXPECT_NE(raised.Alarm_Time.wYear, 0);
    EXPECT_EQ(screenshot_.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
    ASSERT_TRUE(Eventually([&] {
        auto board = Outputs();
        return board.Line(2) == '1' && board.Line(6) == '1' && board.Line(9) == '1' && board.buzzer_on;
    }));
    EXPECT_EQ(Outputs().tone, 12);
    ASSERT_TRUE(Eventually([&] { return History().Count == 1; }));
    const auto history = History();
    EXPECT_EQ(history.Records[0].Channel_Number, 1);
    EXPECT_EQ(Param_Store::Record_Text(history.Records[0].Alarm_Type), L"High");

    // The mail carries the history line just as the file holds it, then the body setting.
    EXPECT_EQ(send_mail_.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
    std::ifstream file(root_.Path() / "SDMemory" / "alarm_history.log", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    const std::string bytes = content.str();
    const std::wstring text = Param_Store::Decode_Utf16le(bytes);
    ASSERT_TRUE(text.starts_with(L"AlarmTime:") && text.ends_with(L";CHANNEL_NUM:1;ALARM_TYPE:High;\r\n"))
        << bytes;
    // The line names the raise: the moment the screen showed for it.
    EXPECT_EQ(history.Records[0].Alarm_Time, raised.Alarm_Time);
    EXPECT_EQ(text, Param_Store::Format_Alarm_History_Line(history.Records[0]));
    const std::string event = server.Next_Event();
    const auto received = mail::testing::Mail_Of(event);
    ASSERT_TRUE(received) << event;
    EXPECT_EQ(received->to, std::vector<std::string>{"op@plant.example"});
    EXPECT_NE(received->data.find(platform::To_Utf8(text) + "Check the tank.\r\n"), std::string::npos)
        << event;

    // Back down to 10 %: one clear, the outputs released.
    // The ramp (3 s on the board's clock) goes on to its top meanwhile: it raised only once.
    EXPECT_TRUE(Nothing_Happens_Within(
        3s,
        [&] {
            Take_Published();
            return published_.size() != 1u;
        },
        50ms));
    Ask("scenario input 0 voltage constant 1");
    ASSERT_TRUE(Wait_Published(2));
    EXPECT_EQ(published_[1].position, 0);
    EXPECT_EQ(published_[1].details.Alarm_Set, 0);
    EXPECT_EQ(published_[1].details.Alarm_Time, raised.Alarm_Time);
    ASSERT_TRUE(Eventually([&] {
        auto board = Outputs();
        return board.Line(2) == '0' && board.Line(6) == '0' && board.Line(9) == '0' &&
               board.Line(10) == '1' && !board.buzzer_on;
    }));
    EXPECT_EQ(History().Count, 1);  // a clear writes no history line
    EXPECT_TRUE(Engine_Running());
}

TEST_F(Engine_Alarms_Test, TheHomeScreenDisablesAndEnablesTheAlarm) {
    Smtp_Server server;
    ASSERT_NE(server.Port(), 0);
    ASSERT_NO_FATAL_FAILURE(Start_With_Alarm(server.Port()));
    Ask("scenario input 0 voltage constant 9");
    ASSERT_TRUE(Wait_Published(1));
    EXPECT_EQ(published_[0].details.Alarm_Set, 1);
    EXPECT_TRUE(server.Next_Event().starts_with("MAIL "));
    ASSERT_TRUE(Eventually([&] { return Outputs().Line(9) == '1'; }));

    // Disabled: its lines and buzzer are released at once, with one clear for the screen (which
    // shows every raise it reads), and it stays quiet through a fall and a new rise.
    ASSERT_NO_FATAL_FAILURE(Request(false));
    ASSERT_TRUE(Eventually([&] {
        auto board = Outputs();
        return board.Line(2) == '0' && board.Line(6) == '0' && board.Line(9) == '0' &&
               board.Line(10) == '1' && !board.buzzer_on;
    }));
    ASSERT_TRUE(Wait_Published(2));
    EXPECT_EQ(published_[1].details.Alarm_Set, 0);
    EXPECT_EQ(published_[1].position, 0);
    const auto another_published = [&] {
        Take_Published();
        return published_.size() != 2u;
    };
    Ask("scenario input 0 voltage constant 1");
    EXPECT_TRUE(Nothing_Happens_Within(1s, another_published, 50ms)) << "the fall";
    Ask("scenario input 0 voltage constant 9");
    EXPECT_TRUE(Nothing_Happens_Within(1s, another_published, 50ms)) << "the rise";
    EXPECT_EQ(Outputs().Line(9), '0');

    // Enabled again: the next value above the limit raises it.
    ASSERT_NO_FATAL_FAILURE(Request(true));
    ASSERT_TRUE(Wait_Published(3));
    EXPECT_EQ(published_[2].details.Alarm_Set, 1);
    EXPECT_EQ(published_[2].position, 0);
    ASSERT_TRUE(Eventually([&] { return Outputs().Line(9) == '1' && Outputs().Line(2) == '1'; }));
    ASSERT_TRUE(Eventually([&] { return History().Count == 2; }));
    EXPECT_TRUE(server.Next_Event().starts_with("MAIL "));
    Take_Published();
    EXPECT_EQ(published_.size(), 3u);
    EXPECT_TRUE(Engine_Running());
}

TEST_F(Engine_Alarms_Test, AnAlarmOnTheTriggerOutputStartsTheArmedLog) {
    Smtp_Server server;
    ASSERT_NE(server.Port(), 0);
    ASSERT_NO_FATAL_FAILURE(Start_With_Alarm(server.Port()));
    // As the trigger page stores it: start logging on alarm output 2.
    Param_Store::Trigger_Parameters record;
    record.Event_Type[0] = 4;
    record.Alarm_Output[0] = 2;
    ASSERT_EQ(settings_.Trigger_Settings_Set(record), 0);
    ASSERT_EQ(Outputs().Line(Armed_Line), '0');
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::ARMED_MODE, Param_Store::PROCESS_TYPE_UI), 0);

    // The engine reports the armed mode on its line once it acts on it; one raise then starts the
    // log.
    ASSERT_TRUE(Eventually([&] { return Outputs().Line(Armed_Line) == '1'; })) << "the engine never armed";
    const std::size_t before = published_.size();
    Ask("scenario input 0 voltage constant 9");
    ASSERT_TRUE(Wait_Published(before + 1));
    ASSERT_EQ(published_.back().details.Alarm_Set, 1);
    EXPECT_TRUE(Eventually([&] { return settings_.Get_Log_Mode() == Param_Store::LOGGING_MODE; }))
        << "mode " << settings_.Get_Log_Mode();
    EXPECT_TRUE(Engine_Running());
}

// An alarm watches its own channel whatever stood at its channel's place before: when a channel
// listed before it is deleted, the alarm moves up with its channel, and the values the engine
// still makes of the list before (the deleted channel's, at that place) are not its channel's. A
// Low alarm at 10 % on a level at 50 % is never raised by the 5 % of the channel deleted before it.
TEST_F(Engine_Alarms_Test, AnAlarmIsNeverRaisedByTheChannelThatStoodAtItsChannelsPlace) {
    Ask("scenario input 0 voltage constant 0.5");
    Ask("scenario input 1 voltage constant 5");
    (void)settings_.Initialize_Channel(false);
    Start_Engine();
    ASSERT_TRUE(Wait_For_Start_Up());
    Poll_Commands();
    std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
    Param_Store::Channel_Parameters supply = Percent_Of_Ten_Volts();
    ASSERT_TRUE(Param_Store::Set_Record_Text(supply.Channel_Name, L"Supply"));
    Param_Store::Channel_Parameters level = Percent_Of_Ten_Volts();
    level.Channel_Number = 1;
    ASSERT_EQ(settings_.Channel_Settings_Set(supply), 0);
    ASSERT_EQ(settings_.Channel_Settings_Set(level), 0);
    ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    (void)settings_.Initialize_Alarm(false);
    Param_Store::Alarm_Parameters low;
    low.Channel_Number = 1;
    low.Channel_Index = 1;
    low.Alarm_Type = 1;
    low.Lower_Limit = 10.0f;
    low.Alarm_Output = 2;
    low.Enable = 1;
    ASSERT_EQ(settings_.Alarm_Settings_Set(low), 0);

    // The alarm watches the level: it rises and clears with it.
    Ask("scenario input 1 voltage constant 0.5");
    ASSERT_TRUE(Wait_Published(1));
    ASSERT_EQ(published_[0].details.Alarm_Set, 1);
    Ask("scenario input 1 voltage constant 5");
    ASSERT_TRUE(Wait_Published(2));
    ASSERT_EQ(published_[1].details.Alarm_Set, 0);
    ASSERT_TRUE(Eventually([&] { return Outputs().Line(2) == '0' && Outputs().Line(9) == '0'; }));

    // The supply before it is deleted: the level moves to the first place, its alarm with it.
    std::uint32_t changes_before = 0;
    auto board = platform::board_state::Board_State_Access::Open();
    ASSERT_TRUE(board.With_Lock([&](auto& s) { changes_before = s.line_change_count; }));
    Poll_Commands();
    before = log_.empty() ? 0 : log_.rbegin()->first;
    // As a PC that deletes the supply and edits the level's alarm while the engine is busy with a
    // trigger change: the engine hears of the alarms before the channel list they belong to.
    const Param_Store::Trigger_Parameters no_trigger;
    ASSERT_EQ(settings_.Trigger_Settings_Set(no_trigger), 0);
    ASSERT_EQ(settings_.Channel_Settings_Delete({0}), 0);
    Param_Store::Alarm_Parameter_List alarms;
    ASSERT_EQ(settings_.Alarm_Settings_Get(alarms), 0);
    ASSERT_EQ(alarms.Count, 1);
    ASSERT_EQ(alarms.Records[0].Channel_Index, 0);
    ASSERT_EQ(settings_.Alarm_Settings_Edit(0, alarms.Records[0]), 0);
    ASSERT_EQ(settings_.Trigger_Settings_Set(no_trigger), 0);
    // The front end is started again once the engine measures the list without it.
    ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    std::vector<int> raised_lines;
    ASSERT_TRUE(board.With_Lock([&](auto& s) {
        for (std::uint32_t n = changes_before + 1; n <= s.line_change_count; ++n) {
            const auto& change = s.line_changes[n % platform::board_state::Line_Change_History];
            if (change.sequence == n && change.level == 1 && change.line >= 1 && change.line <= 9)
                raised_lines.push_back(change.line);
        }
    }));
    EXPECT_TRUE(raised_lines.empty()) << "line " << raised_lines.front() << " raised";
    Take_Published();
    EXPECT_EQ(published_.size(), 2u) << "an alarm was raised or cleared by another channel's value";

    // It still watches the level, now at the first place.
    Ask("scenario input 1 voltage constant 0.5");
    ASSERT_TRUE(Wait_Published(published_.size() + 1));
    EXPECT_EQ(published_.back().details.Alarm_Set, 1);
    EXPECT_EQ(published_.back().details.Channel_Index, 0);
    ASSERT_TRUE(Eventually([&] { return Outputs().Line(2) == '1'; }));
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
