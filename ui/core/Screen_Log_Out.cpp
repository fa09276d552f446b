#include "ui/core/Screen_Log_Out.h"

#include <utility>

#include "platform/clock/Clock.h"
#include "ui/core/Configuration_Setting_Mapper.h"

namespace {

void Run(const std::function<void()>& step) {
    if (step) step();
}

// Ends the session's log-out when its scope is left, also by an exception its caller catches. The
// screen program catches none: there an exception ends the program before any unwinding, the
// device's watchdog restarts the programs, and the screen's start ends the log-out
// (Session_Record::Screen_Program_Started).
class Log_Out_End {
public:
    Log_Out_End() = default;
    Log_Out_End(const Log_Out_End&) = delete;
    Log_Out_End& operator=(const Log_Out_End&) = delete;
    ~Log_Out_End() { End(); }
    void End() {
        if (std::exchange(pending_, false)) Configuration_Setting_Mapper::End_Screen_Session();
    }

private:
    bool pending_ = true;
};

}  // namespace

void Log_Out_Of_Screen(kavri_ui::Configuration_Setting_Mapper& mapper, const std::wstring& user,
                       const Screen_Log_Out_Steps& steps, std::uint32_t pause_ms) {
    Configuration_Setting_Mapper::Begin_Screen_Log_Out();
    Log_Out_End end;
    (void)mapper.User_Logout(user);
    Run(steps.forget_user);
    platform::Sleep(pause_ms);
    Run(steps.reset_user_settings);
    platform::Sleep(pause_ms);
    Run(steps.reset_page);
    platform::Sleep(pause_ms);
    Run(steps.load_guest_configuration);
    end.End();
    platform::Sleep(pause_ms);
    Run(steps.show_log_in);
}
