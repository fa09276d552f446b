// What the device-settings pages do on the home page (Device_Home.h): its Save/Apply bar, its busy
// state, the self-test's hold on the toolbar, the theme and the live graph's clock and grid.

#include <memory>
#include <string>

#include "platform/xaml/Controls.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Screen_Option_Rules.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/review/Graph.h"
#include "ui/review/TrendChart.h"

bool MainPage::Is_Data_Session_Shown() const {
    return Sub<::DataSessionSettings>() ? home_steps::Visible(Sub<::DataSessionSettings>())
                                        : home_steps::Visible(Sub<::ReviewMode>());
}

void MainPage::Show_Busy(const std::wstring& text) {
    (void)Go_To_State(L"Loading", true);
    if (Loading_Text) Loading_Text->Set_Text(text);
}

void MainPage::End_Busy() {
    (void)Go_To_State(L"NotLoading", true);
    if (Loading_Text) Loading_Text->Set_Text(L"Loading");
}

void MainPage::Diagnostics_Started() {
    (void)queues_.hDiagnosticsStart.Set();
    // While the self-test runs the operator leaves the settings only through its Cancel.
    Enable_Settings_Controls(false);
    home_steps::Show(Home_LoginOptions, false);
    home_steps::Show(Home_AlarmOptions, false);
    Start_Self_Test_Display();
}

void MainPage::Diagnostics_Ended() {
    Enable_Settings_Controls(true);
    End_Self_Test_Display();
    (void)queues_.hDiagnosticsCancel.Set();
}

void MainPage::Enable_Device_Settings_Save() {
    if (DeviceSettings_Save) DeviceSettings_Save->Set_Is_Enabled(true);
}

void MainPage::Offer_Language_Change(bool changed) {
    home_steps::Show(SaveApplyCancelToolbar, changed);
    if (!changed) {
        Save_Apply_Acts_On(home_steps::Context_None);
        return;
    }
    home_steps::Offer_Apply(*this);
    if (SaveApplyText) SaveApplyText->Set_Text(Message_Text(L"15007"));
    Save_Apply_Acts_On(home_steps::Context_Language);
}

void MainPage::Offer_Year_Reset() {
    Save_Apply_Acts_On(home_steps::Context_Year_Reset);
    if (SaveApplyText) SaveApplyText->Set_Text(L"Do you wish to reset the year?");
    home_steps::Show(Help, false);
    home_steps::Show(SaveApplyCancelToolbar, true);
}

void MainPage::Clock_Changed() {
    // The live graph's labels and its filling chart were laid out on the old clock: the labels
    // are rebuilt at the next live update and the chart starts filling again from now.
    Request_Time_Axis_Refresh();
    if (Sub<::Graph>() && Sub<::Graph>()->Chart() != nullptr) {
        (void)Sub<::Graph>()->Chart()->calculateSamples(true);
        Chart_Laid_Out();
    }
}

void MainPage::Apply_Theme(int theme) {
    const std::wstring_view state = screen_options::Theme_State_Of(theme);
    Take_Theme(theme);
    Set_Button_Brush_Theme(theme);
    for (const auto& held : Pages_Of(Sub<::Graph>(), Sub<::Statistics>())) {
        if (held) (void)held->Go_To_State(state);
    }
    (void)Go_To_State(state);
    // The legend's and the table's rows carry the theme's text colour of their own.
    Update_Live_View_Tiles();
    // The pages the home screen holds show the theme at once as well, not only when they are
    // opened next.
    for (std::size_t i = 0; i < homeContentChildren.Count(); ++i) {
        if (const auto held =
                std::dynamic_pointer_cast<platform::xaml::UserControl>(homeContentChildren.Get(i))) {
            (void)held->Go_To_State(state);
        }
    }
}

void MainPage::Set_Grid_Brush(const std::shared_ptr<platform::xaml::Solid_Color_Brush>& brush) {
    if (const auto& graph = Sub<::Graph>()) graph->Set_Grid_Brush(brush);
}

void MainPage::Offer_Firmware_Upgrade() {
    home_steps::Show(UpgradeToolbar, true);
    // Opened from the Help menu, the About page has the Back bar, which would stand over the
    // upgrade bar and leave Upgrade out of reach; Cancel brings it back.
    home_steps::Show(BackToolbar, false);
    for (const auto& button : {Status_Login, Alarm1, Alarm2, Alarm3, Alarm4}) {
        if (button) button->Set_Is_Enabled(false);
    }
}

void MainPage::Set_Content_Opacity(double opacity) {
    if (Home_Content) Home_Content->Set_Opacity(opacity);
}
