#include "ui/device/DeviceSettings_Diagnostic.h"

#include <cwchar>
#include <string>

#include "platform/clock/Clock.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Device_Home.h"
#include "ui/device/Device_Page_Support.h"
#include "ui/device/Diagnostic_Report_Reader.h"

using platform::xaml::Button_Base;
using platform::xaml::Content_Control;
using platform::xaml::Handler_Result;
using platform::xaml::HRESULT;
using platform::xaml::Range_Base;
using platform::xaml::Routed_Event_Args;
using platform::xaml::TextBlock;
using platform::xaml::UserControl;

namespace {

// The name text of each test's progress row, in the order of DeviceSettings_Diagnostic::Test_Prefixes.
constexpr std::wstring_view Row_Names[] = {L"textBlock4", L"textBlock5",     L"textBlock7",
                                           L"textBlock6", L"textBlock37",    L"textBlock9",
                                           L"textBlock8", L"Batt_textBlock", L"Shutdown_textBlock"};

// Per test: the caption of its progress row and of its report label, a message id or (for the
// fixed English texts) the text itself; an empty label keeps the layout's text.
struct Row_Caption {
    std::wstring_view id;
    bool literal;
    bool sets_label;
};
constexpr Row_Caption Row_Captions[] = {
    {L"Buzzer Test", true, true},    {L"LED Test", true, true},         {L"DIAG_TEXT_118", false, true},
    {L"DIAG_TEXT_119", false, true}, {L"DIAG_TEXT_106", false, true},   {L"DIAG_TEXT_120", false, true},
    {L"DIAG_TEXT_108", false, true}, {L"Battery Voltage", true, false}, {L"Auto Shutdown", true, false},
};

// Captions from the message table, and the one fixed English head of the report table.
struct Caption {
    std::wstring_view element;
    std::wstring_view id;
    bool content;  // a button's content rather than a text block's text
};
constexpr Caption Captions[] = {
    {L"textBlock2", L"DIAG_TEXT_100", false},      {L"Diagnostic", L"DIAG_CONTENT_100", true},
    {L"textBlock33", L"DIAG_TEXT_109", false},     {L"textBlock3", L"DIAG_TEXT_110", false},
    {L"textBlock", L"DIAG_TEXT_111", false},       {L"textBlock16", L"DIAG_TEXT_111", false},
    {L"textBlock1", L"DIAG_TEXT_112", false},      {L"textBlock34", L"DIAG_TEXT_113", false},
    {L"textBlock11", L"DIAG_TEXT_113", false},     {L"textBlock35", L"DIAG_TEXT_114", false},
    {L"textBlock36", L"DIAG_TEXT_115", false},     {L"textBlock13", L"DIAG_TEXT_115", false},
    {L"Diag_Cancel", L"HOME_TBI_114", true},       {L"textBlock10", L"DIAG_TEXT_116", false},
    {L"DiagnosticReport", L"DIAG_TEXT_116", true}, {L"textBlock14", L"DIAG_TEXT_117", false},
};

void Set_Text(const UserControl& page, std::wstring_view name, const std::wstring& text) {
    if (const auto block = page.Find<TextBlock>(name)) block->Set_Text(text);
}

void Set_Caption_Content(const UserControl& page, std::wstring_view name, const std::wstring& text) {
    if (const auto control = page.Find<Content_Control>(name)) control->Set_Content(text);
}

void Set_Value(const UserControl& page, std::wstring_view name, double value) {
    if (const auto bar = page.Find<Range_Base>(name)) bar->Set_Value(value);
}

void Show(const UserControl& page, std::wstring_view name, bool shown) {
    device_page::Show(page.Find_Name(name).get(), shown);
}

}  // namespace

Param_Store::Configuration_Manager& DeviceSettings_Diagnostic::Get_Configuration_Manager() {
    static Param_Store::Configuration_Manager manager;
    return manager;
}

HRESULT DeviceSettings_Diagnostic::InitializeComponent() {
    auto binder = BIND_PAGE_ELEMENTS(DEVICESETTINGS_DIAGNOSTIC_ELEMENTS);
    for (std::size_t i = 0; i < Test_Prefixes.size(); ++i) {
        const std::wstring prefix(Test_Prefixes[i]);
        Test_Row& row = rows_[i];
        binder.Bind(row.name, Row_Names[i]);
        binder.Bind(row.result, prefix + L"_Result");
        binder.Bind(row.label, prefix + L"_Label");
        binder.Bind(row.time, prefix + L"_Time");
        binder.Bind(row.status, prefix + L"_Status");
        binder.Bind(row.remarks, prefix + L"_Remarks");
        binder.Bind(row.bar, prefix + L"_ProgressBar");
    }
    return binder.Result();
}

HRESULT DeviceSettings_Diagnostic::OnLoaded() {
    const HRESULT result = InitializeComponent();
    Set_Captions();
    const std::pair<std::wstring_view, HRESULT (DeviceSettings_Diagnostic::*)(Element*, Args*)> buttons[] = {
        {L"Diagnostic", &DeviceSettings_Diagnostic::Diagnostic_Click},
        {L"DiagnosticReport", &DeviceSettings_Diagnostic::DiagnosticReport_Click},
        {L"Diag_Cancel", &DeviceSettings_Diagnostic::Diag_Cancel_Click},
    };
    for (const auto& [name, click] : buttons) {
        if (const auto button = Find<Button_Base>(name)) {
            button->Click.Add([this, handler = click](Element& s, Routed_Event_Args& a) {
                (void)(this->*handler)(&s, &a);
            });
        }
    }
    return result;
}

void DeviceSettings_Diagnostic::Set_Captions() {
    for (const Caption& c : Captions) {
        const std::wstring text = Caption_Text(std::wstring(c.id));
        if (c.content) {
            Set_Caption_Content(*this, c.element, text);
        } else {
            Set_Text(*this, c.element, text);
        }
    }
    Set_Text(*this, L"textBlock12", L"Time");
    for (std::size_t i = 0; i < Test_Prefixes.size(); ++i) {
        const Row_Caption& caption = Row_Captions[i];
        const std::wstring text =
            caption.literal ? std::wstring(caption.id) : Caption_Text(std::wstring(caption.id));
        Set_Text(*this, Row_Names[i], text);
        if (caption.sets_label) Set_Text(*this, std::wstring(Test_Prefixes[i]) + L"_Label", text);
    }
}

void DeviceSettings_Diagnostic::Reset_Rows() {
    const std::wstring queued = device_page::Text_Of(L"DIAG_TEXT_101");
    for (std::wstring_view prefix : Test_Prefixes)
        Set_Value(*this, std::wstring(prefix) + L"_ProgressBar", 0);
    Set_Value(*this, L"Diag_ProgressBar", 0);
    for (std::wstring_view prefix : Test_Prefixes) Set_Text(*this, std::wstring(prefix) + L"_Result", queued);
}

HRESULT DeviceSettings_Diagnostic::Diagnostic_Click(Element* sender, Args* args) {
    Reset_Rows();
    if (const auto home = device_page::Home()) home->Diagnostics_Started();
    const platform::System_Time today = platform::Get_Local_Time();
    wchar_t date[16];
    std::swprintf(date, std::size(date), L"%02d/%02d/%04d", today.wMonth, today.wDay, today.wYear);
    Set_Text(*this, L"Report_Date", date);
    Show(*this, L"DignosticTable", true);
    Show(*this, L"DignosticReport", false);
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Diagnostic::Diag_Cancel_Click(Element* sender, Args* args) {
    if (const auto home = device_page::Home()) home->Diagnostics_Ended();
    Show(*this, L"DignosticTable", false);
    Reset_Rows();
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Diagnostic::DiagnosticReport_Click(Element* sender, Args* args) {
    Read_Report();
    Show(*this, L"DignosticTable", false);
    Show(*this, L"DignosticReport", true);
    return Handler_Result(sender, args);
}

void DeviceSettings_Diagnostic::Read_Report() {
    // Internal flash (selector 4): the report lies in its language folder.
    const std::wstring path =
        diagnostic_report::Report_Path(Get_Configuration_Manager().Get_Default_Profile_Path(4));
    const auto texts = diagnostic_report::Read_Report_File(path);
    if (!texts) return;
    // The report's status words are the self-test program's English ones; the run showed them in
    // the operator's language, and so does the report.
    const std::pair<std::wstring_view, const wchar_t*> statuses[] = {{L"Passed", L"DIAG_TEXT_102"},
                                                                     {L"Failed", L"DIAG_TEXT_104"}};
    for (const diagnostic_report::Report_Text& text : *texts) {
        std::wstring shown = text.text;
        for (const auto& [word, id] : statuses) {
            if (shown == word) shown = Caption_Text(id);
        }
        Set_Text(*this, text.element, shown);
    }
}
