#include "ui/core/Screen_Log_Out.h"

#include "platform/clock/Clock.h"
#include "ui/core/Configuration_Setting_Mapper.h"

namespace {

void Run(const std::function<void()>& step) {
    if (step) step();
}

}  // namespace

void Log_Out_Of_Screen(kavri_ui::Configuration_Setting_Mapper& mapper, const std::wstring& user,
                       const Screen_Log_Out_Steps& steps, std::uint32_t pause_ms) {
    Configuration_Setting_Mapper::Begin_Screen_Log_Out();
    (void)mapper.User_Logout(user);
    Run(steps.forget_user);
    platform::Sleep(pause_ms);
    Run(steps.reset_user_settings);
    platform::Sleep(pause_ms);
    Run(steps.reset_page);
    platform::Sleep(pause_ms);
    Run(steps.load_guest_configuration);
    Configuration_Setting_Mapper::End_Screen_Session();
    platform::Sleep(pause_ms);
    Run(steps.show_log_in);
}
