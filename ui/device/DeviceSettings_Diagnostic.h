#pragma once

// The diagnostics tab: runs the hardware self-test of "Diagnostics.exe" (started with the event
// "DIAGNOSTICS_START", stopped with "DIAGNOSTICS_CANCEL"; the home screen's tick fills the
// progress rows from the program's queue) and shows the report the program leaves in the
// language folder of the internal flash.

#include <array>
#include <memory>
#include <string_view>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "settings/Configuration_Manager.h"

class DeviceSettings_Diagnostic : public platform::xaml::UserControl {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    // The prefixes of the nine tests' elements, in the order of the rows.
    static constexpr std::array<std::wstring_view, 9> Test_Prefixes = {L"Buzzer", L"LED", L"SD",  L"USB",     L"NAND",
                                                                        L"AFE",    L"RTC", L"Batt", L"Shutdown"};

    static std::shared_ptr<platform::xaml::UserControl> Create();
    // The settings library object of every instance of the page, made on first use.
    static Param_Store::Configuration_Manager& Get_Configuration_Manager();

    [[nodiscard]] HRESULT OnLoaded();
    // S_OK when every named element is bound, else E_FAIL.
    [[nodiscard]] HRESULT InitializeComponent();
    void Set_Captions();
    // Fills the report table from the report file; a missing file changes nothing, and an element
    // the report does not name keeps its text.
    void Read_Report();

    HRESULT Diagnostic_Click(Element* sender, Args* args);
    HRESULT DiagnosticReport_Click(Element* sender, Args* args);
    HRESULT Diag_Cancel_Click(Element* sender, Args* args);

    HRESULT Load_Result() const { return load_result_; }

protected:
    void On_Loaded() override;

private:
    // Every bar to 0 and every result to "Queued".
    void Reset_Rows();

    HRESULT load_result_ = platform::xaml::E_FAIL;
};
