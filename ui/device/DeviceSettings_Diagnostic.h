#pragma once

// The diagnostics tab: runs the hardware self-test of "Diagnostics.exe" (started with the event
// "DIAGNOSTICS_START", stopped with "DIAGNOSTICS_CANCEL"; the home screen's tick fills the
// progress rows from the program's queue) and shows the report the program leaves in the
// language folder of the internal flash.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/Page_Help.h"

// clang-format off
#define DEVICESETTINGS_DIAGNOSTIC_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(ScrollViewer, HelpScreen) X(Button, Diagnostic) X(Button, DiagnosticReport) \
    X(Button, Diag_Cancel) X(Grid, DignosticTable) X(TextBlock, textBlock2) X(TextBlock, textBlock33) \
    X(ProgressBar, Diag_ProgressBar) X(TextBlock, textBlock3) X(TextBlock, textBlock) \
    X(TextBlock, Device_Name) X(TextBlock, textBlock1) X(TextBlock, Current_Test) X(TextBlock, textBlock34) \
    X(TextBlock, textBlock35) X(TextBlock, textBlock36) X(Grid, DignosticReport) X(TextBlock, textBlock10) \
    X(TextBlock, textBlock16) X(TextBlock, DiagnosticReport_DeviceName) X(TextBlock, Report_Date_Label) \
    X(TextBlock, Report_Date) X(TextBlock, textBlock11) X(TextBlock, textBlock12) X(TextBlock, textBlock13) \
    X(TextBlock, textBlock14) \
    X(TextBlock, Buzzer_Result) X(TextBlock, Buzzer_Status) X(ProgressBar, Buzzer_ProgressBar) X(TextBlock, Buzzer_Time) \
    X(TextBlock, LED_Result) X(TextBlock, LED_Status) X(ProgressBar, LED_ProgressBar) X(TextBlock, LED_Time) \
    X(TextBlock, SD_Result) X(TextBlock, SD_Status) X(ProgressBar, SD_ProgressBar) X(TextBlock, SD_Time) \
    X(TextBlock, USB_Result) X(TextBlock, USB_Status) X(ProgressBar, USB_ProgressBar) X(TextBlock, USB_Time) \
    X(TextBlock, NAND_Result) X(TextBlock, NAND_Status) X(ProgressBar, NAND_ProgressBar) X(TextBlock, NAND_Time) \
    X(TextBlock, AFE_Result) X(TextBlock, AFE_Status) X(ProgressBar, AFE_ProgressBar) X(TextBlock, AFE_Time) \
    X(TextBlock, RTC_Result) X(TextBlock, RTC_Status) X(ProgressBar, RTC_ProgressBar) X(TextBlock, RTC_Time) \
    X(TextBlock, Batt_Result) X(TextBlock, Batt_Status) X(ProgressBar, Batt_ProgressBar) X(TextBlock, Batt_Time) \
    X(TextBlock, Shutdown_Result) X(TextBlock, Shutdown_Status) X(ProgressBar, Shutdown_ProgressBar) X(TextBlock, Shutdown_Time)
// clang-format on

class DeviceSettings_Diagnostic : public Editor_Page<DeviceSettings_Diagnostic>,
                                  public Page_Help<DeviceSettings_Diagnostic> {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    // The prefixes of the nine tests' elements, in the order of the rows.
    static constexpr std::array<std::wstring_view, 9> Test_Prefixes = {
        L"Buzzer", L"LED", L"SD", L"USB", L"NAND", L"AFE", L"RTC", L"Batt", L"Shutdown"};

    static constexpr std::wstring_view Markup = L"DeviceSettings_Diagnostic.xaml";
    // The settings library object of every instance of the page, made on first use.
    static Param_Store::Configuration_Manager& Get_Configuration_Manager();
    // The Diagnostic (run) and report buttons, which a running log or a PC's link hold back.
    void Enable_Run(bool enabled) {
        if (Diagnostic) Diagnostic->Set_Is_Enabled(enabled);
    }
    void Enable_Report(bool enabled) {
        if (DiagnosticReport) DiagnosticReport->Set_Is_Enabled(enabled);
    }

    [[nodiscard]] HRESULT OnLoaded();
    // S_OK when every named element is bound, else E_FAIL.
    [[nodiscard]] HRESULT InitializeComponent();
    void Set_Captions();
    // Fills the report table from the report file; a missing file changes nothing, and an element
    // the report does not name keeps its text.
    void Read_Report();

    // What the self-test program reported of test 1-9: the test's name in Current_Test, and what
    // is given of the test's row (result, status, bar, time) and of the overall bar; what is not
    // given keeps what it shows.
    struct Test_Progress {
        std::wstring current;
        std::optional<std::wstring> result, status, time;
        std::optional<double> bar, overall;
    };
    void Show_Test_Progress(int test, const Test_Progress& progress);

    HRESULT Diagnostic_Click(Element* sender, Args* args);
    HRESULT DiagnosticReport_Click(Element* sender, Args* args);
    HRESULT Diag_Cancel_Click(Element* sender, Args* args);

private:
    // A test's progress row and report line, bound by the test's prefix.
    struct Test_Row {
        std::shared_ptr<platform::xaml::TextBlock> name, result, label, time, status, remarks;
        std::shared_ptr<platform::xaml::ProgressBar> bar;
    };

    // Every bar to 0 and every result to "Queued".
    void Reset_Rows();

    std::array<Test_Row, Test_Prefixes.size()> rows_;

private:
    DEVICESETTINGS_DIAGNOSTIC_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<DeviceSettings_Diagnostic>;
};
