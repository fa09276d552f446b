#include "ui/core/Screen_Log_Out.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "settings/session/Session_Record.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/testing/Core_Test_Support.h"

namespace {

using Param_Store::Configuration_Manager;
using Param_Store::Screen_State;
using Param_Store::Session_Record;

// What the device holds when a step of the log-out runs.
struct Seen {
    std::string step;
    Screen_State screen;
    std::wstring current_user;
    std::wstring settings_folder;
    std::uint32_t sessions_ended;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    *out << seen.step << ": screen " << static_cast<int>(seen.screen) << ", current "
         << platform::To_Utf8(seen.current_user) << ", folder " << platform::To_Utf8(seen.settings_folder)
         << ", ended " << seen.sessions_ended;
}

class Screen_Log_Out_Test : public core_test::Device_Root_Test {
protected:
    Configuration_Setting_Mapper::Run run_;
};

// The steps run in their stated order, on the guest from the first: the session's log-out has
// begun before the page forgets its user, the program's settings are the guest's before anything
// is reset, and the end (with it a PC's log-in that still lasts becoming current) comes only once
// the guest's configuration is loaded here, so that this load never undoes the server's.
TEST_F(Screen_Log_Out_Test, StepsRunInTheirOrderOnTheGuestAndEndAfterTheGuestsLoad) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();  // a first start: English current
    ASSERT_EQ(mapper->User_Login(L"kavri", L"brisk"), 0);
    Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
    // A PC logged in while the administrator works on the screen: it gets its account's rights only.
    const auto opened = Session_Record::Read().sessions_opened;
    ASSERT_TRUE(Session_Record::PC_Logged_In({L"kavri2", false, {}}, opened));
    ASSERT_EQ(Session_Record::Current_User(), L"kavri");
    const auto ended = Session_Record::Read().sessions_ended;

    std::vector<Seen> seen;
    const auto note = [&](const char* step) {
        return [&seen, step] {
            const auto state = Session_Record::Read();
            std::wstring folder;
            Configuration_Manager::getCurrentPath(folder);
            seen.push_back({step, state.screen, state.current_user, folder, state.sessions_ended});
        };
    };
    Screen_Log_Out_Steps steps;
    steps.forget_user = note("forget_user");
    steps.reset_user_settings = note("reset_user_settings");
    steps.reset_page = note("reset_page");
    steps.load_guest_configuration = note("load_guest_configuration");
    steps.show_log_in = note("show_log_in");
    Log_Out_Of_Screen(*mapper, L"kavri", steps, 0);

    const std::wstring guest = L"/NANDFlash/0409/Profiles/GUEST/Config";
    const std::vector<Seen> expected = {
        {"forget_user", Screen_State::Logging_Out, L"GUEST", guest, ended},
        {"reset_user_settings", Screen_State::Logging_Out, L"GUEST", guest, ended},
        {"reset_page", Screen_State::Logging_Out, L"GUEST", guest, ended},
        {"load_guest_configuration", Screen_State::Logging_Out, L"GUEST", guest, ended},
        {"show_log_in", Screen_State::No_Session, L"kavri2", guest, ended + 1},
    };
    EXPECT_EQ(seen, expected);
    // Whoever waited for the end goes on.
    EXPECT_TRUE(Session_Record::Wait_For_Log_Out_End(0));
}

// A step that throws ends the log-out all the same: the device leaves "logging out", the waiters
// go on, and the exception still reaches the caller.
TEST_F(Screen_Log_Out_Test, AStepThatThrowsStillEndsTheLogOut) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    ASSERT_EQ(mapper->User_Login(L"kavri", L"brisk"), 0);
    Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
    const auto ended = Session_Record::Read().sessions_ended;
    bool shown = false;
    Screen_Log_Out_Steps steps;
    steps.reset_page = [] { throw std::runtime_error("a page failed to reset"); };
    steps.show_log_in = [&] { shown = true; };
    EXPECT_THROW(Log_Out_Of_Screen(*mapper, L"kavri", steps, 0), std::runtime_error);
    const auto state = Session_Record::Read();
    EXPECT_EQ(state.screen, Screen_State::No_Session);
    EXPECT_EQ(state.sessions_ended, ended + 1);
    EXPECT_EQ(state.current_user, L"GUEST");
    EXPECT_TRUE(Session_Record::Wait_For_Log_Out_End(0));
    EXPECT_FALSE(shown);
}

}  // namespace
