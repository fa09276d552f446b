#include "ui/device/DeviceSettings_Diagnostic.h"

#include <cwchar>
#include <string>

#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Device_Page_Support.h"
#include "ui/device/Diagnostic_Report_Reader.h"
#include "ui/home/MainPage.h"

using namespace platform::xaml;
using device_page::Default_Result;

namespace {

struct Named {
    std::wstring_view name;
    Element_Kind kind;
};

// The page's named elements apart from the nine test rows.
constexpr Named Frame_Elements[] = {
    {L"LayoutRoot", Element_Kind::Grid},         {L"HelpScreen", Element_Kind::ScrollViewer},
    {L"Diagnostic", Element_Kind::Button},       {L"DiagnosticReport", Element_Kind::Button},
    {L"Diag_Cancel", Element_Kind::Button},      {L"DignosticTable", Element_Kind::Grid},
    {L"textBlock2", Element_Kind::TextBlock},    {L"textBlock33", Element_Kind::TextBlock},
    {L"Diag_ProgressBar", Element_Kind::ProgressBar}, {L"textBlock3", Element_Kind::TextBlock},
    {L"textBlock", Element_Kind::TextBlock},     {L"Device_Name", Element_Kind::TextBlock},
    {L"textBlock1", Element_Kind::TextBlock},    {L"Current_Test", Element_Kind::TextBlock},
    {L"textBlock34", Element_Kind::TextBlock},   {L"textBlock35", Element_Kind::TextBlock},
    {L"textBlock36", Element_Kind::TextBlock},   {L"DignosticReport", Element_Kind::Grid},
    {L"textBlock10", Element_Kind::TextBlock},   {L"textBlock16", Element_Kind::TextBlock},
    {L"DiagnosticReport_DeviceName", Element_Kind::TextBlock}, {L"Report_Date_Label", Element_Kind::TextBlock},
    {L"Report_Date", Element_Kind::TextBlock},   {L"textBlock11", Element_Kind::TextBlock},
    {L"textBlock12", Element_Kind::TextBlock},   {L"textBlock13", Element_Kind::TextBlock},
    {L"textBlock14", Element_Kind::TextBlock},
};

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
    {L"Buzzer Test", true, true},     {L"LED Test", true, true},      {L"DIAG_TEXT_118", false, true},
    {L"DIAG_TEXT_119", false, true},  {L"DIAG_TEXT_106", false, true}, {L"DIAG_TEXT_120", false, true},
    {L"DIAG_TEXT_108", false, true},  {L"Battery Voltage", true, false}, {L"Auto Shutdown", true, false},
};

// Captions from the message table, and the one fixed English head of the report table.
struct Caption {
    std::wstring_view element;
    std::wstring_view id;
    bool content;  // a button's content rather than a text block's text
};
constexpr Caption Captions[] = {
    {L"textBlock2", L"DIAG_TEXT_100", false},        {L"Diagnostic", L"DIAG_CONTENT_100", true},
    {L"textBlock33", L"DIAG_TEXT_109", false},       {L"textBlock3", L"DIAG_TEXT_110", false},
    {L"textBlock", L"DIAG_TEXT_111", false},         {L"textBlock16", L"DIAG_TEXT_111", false},
    {L"textBlock1", L"DIAG_TEXT_112", false},        {L"textBlock34", L"DIAG_TEXT_113", false},
    {L"textBlock11", L"DIAG_TEXT_113", false},       {L"textBlock35", L"DIAG_TEXT_114", false},
    {L"textBlock36", L"DIAG_TEXT_115", false},       {L"textBlock13", L"DIAG_TEXT_115", false},
    {L"Diag_Cancel", L"HOME_TBI_114", true},         {L"textBlock10", L"DIAG_TEXT_116", false},
    {L"DiagnosticReport", L"DIAG_TEXT_116", true},   {L"textBlock14", L"DIAG_TEXT_117", false},
};

bool Has(const UserControl& page, Named named) {
    const auto element = page.Find_In_Scope(named.name);
    return element && element->Kind() == named.kind;
}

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

std::shared_ptr<UserControl> DeviceSettings_Diagnostic::Create() {
    auto page = std::make_shared<DeviceSettings_Diagnostic>();
    if (Failed(Load_Kavri_Markup(*page, L"DeviceSettings_Diagnostic.xaml"))) {
        platform::trace::Debug_Output("KAVRIui: the diagnostic page's markup cannot be loaded: " + page->Load_Error());
        return nullptr;
    }
    return page;
}

Param_Store::Configuration_Manager& DeviceSettings_Diagnostic::Get_Configuration_Manager() {
    static Param_Store::Configuration_Manager manager;
    return manager;
}

void DeviceSettings_Diagnostic::On_Loaded() {
    if (Load_Count() == 1) load_result_ = OnLoaded();
}

HRESULT DeviceSettings_Diagnostic::InitializeComponent() {
    bool all = true;
    for (const Named& named : Frame_Elements) all = Has(*this, named) && all;
    for (std::size_t i = 0; i < Test_Prefixes.size(); ++i) {
        const std::wstring prefix(Test_Prefixes[i]);
        all = Has(*this, {Row_Names[i], Element_Kind::TextBlock}) && all;
        for (const wchar_t* suffix : {L"_Result", L"_Label", L"_Time", L"_Status", L"_Remarks"}) {
            const std::wstring name = prefix + suffix;
            all = Has(*this, {name, Element_Kind::TextBlock}) && all;
        }
        const std::wstring bar = prefix + L"_ProgressBar";
        all = Has(*this, {bar, Element_Kind::ProgressBar}) && all;
    }
    return all ? S_OK : E_FAIL;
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
        const std::wstring text = caption.literal ? std::wstring(caption.id) : Caption_Text(std::wstring(caption.id));
        Set_Text(*this, Row_Names[i], text);
        if (caption.sets_label) Set_Text(*this, std::wstring(Test_Prefixes[i]) + L"_Label", text);
    }
}

void DeviceSettings_Diagnostic::Reset_Rows() {
    const std::wstring queued = device_page::Text_Of(L"DIAG_TEXT_101");
    for (std::wstring_view prefix : Test_Prefixes) Set_Value(*this, std::wstring(prefix) + L"_ProgressBar", 0);
    Set_Value(*this, L"Diag_ProgressBar", 0);
    for (std::wstring_view prefix : Test_Prefixes) Set_Text(*this, std::wstring(prefix) + L"_Result", queued);
}

HRESULT DeviceSettings_Diagnostic::Diagnostic_Click(Element* sender, Args* args) {
    Reset_Rows();
    const auto home = device_page::Home();
    if (home) (void)home->hDiagnosticsStart.Set();
    const platform::System_Time today = platform::Get_Local_Time();
    wchar_t date[16];
    std::swprintf(date, std::size(date), L"%02d/%02d/%04d", today.wMonth, today.wDay, today.wYear);
    Set_Text(*this, L"Report_Date", date);
    Show(*this, L"DignosticTable", true);
    Show(*this, L"DignosticReport", false);
    if (home) {
        home->Enable_Settings_Controls(false);
        device_page::Show(home->Home_LoginOptions.get(), false);
        device_page::Show(home->Home_AlarmOptions.get(), false);
        home->diagnosticsRunning = 1;
    }
    return Default_Result(sender, args);
}

HRESULT DeviceSettings_Diagnostic::Diag_Cancel_Click(Element* sender, Args* args) {
    const auto home = device_page::Home();
    if (home) home->Enable_Settings_Controls(true);
    Show(*this, L"DignosticTable", false);
    if (home) {
        home->diagnosticsRunning = 0;
        (void)home->hDiagnosticsCancel.Set();
    }
    Reset_Rows();
    return Default_Result(sender, args);
}

HRESULT DeviceSettings_Diagnostic::DiagnosticReport_Click(Element* sender, Args* args) {
    Read_Report();
    Show(*this, L"DignosticTable", false);
    Show(*this, L"DignosticReport", true);
    return Default_Result(sender, args);
}

void DeviceSettings_Diagnostic::Read_Report() {
    // Internal flash (selector 4): the report lies in its language folder.
    const std::wstring path = diagnostic_report::Report_Path(Get_Configuration_Manager().Get_Default_Profile_Path(4));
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
