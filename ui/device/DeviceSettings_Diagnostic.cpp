/*
 * Runs the page for a self-test: one table shows the tests' progress, another the report read from
 * a file. Loading binds the elements, sets the captions and hooks the three buttons. A start or a
 * cancel resets the rows and is passed to the home screen; progress arrives through
 * Show_Test_Progress and goes straight to the bound elements. Test_Prefixes, Row_Names,
 * Row_Captions and rows_ are tied by index alone, so a test added or moved in one needs the same
 * change in the others.
 */
#include "ui/device/DeviceSettings_Diagnostic.h"

#include <cwchar>
#include <string>

#include "platform/clock/Clock.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/device/Device_Home.h"
#include "ui/device/Device_Page_Support.h"
#include "ui/device/Diagnostic_Report_Reader.h"

using platform::xaml::Button;
using platform::xaml::Handler_Result;
using platform::xaml::HRESULT;
using platform::xaml::Routed_Event_Args;
using platform::xaml::TextBlock;

namespace {

// The name text of each test's progress row, in the order of DeviceSettings_Diagnostic::Test_Prefixes.
constexpr std::wstring_view Row_Names[] = {L"textBlock4", L"textBlock5",     L"textBlock7",
                                           L"textBlock6", L"textBlock37",    L"textBlock9",
                                           L"textBlock8", L"Batt_textBlock", L"Shutdown_textBlock"};

// Per test: the caption of its progress row and of its report label, a message id or (for the
// fixed English texts) the text itself; an empty label keeps the layout's text.
struct Row_Caption {
    // Holds a message id when `literal` is false, otherwise the words to show.
    std::wstring_view id;
    bool literal;
    bool sets_label;
};
// Needs one entry per prefix, since Set_Captions indexes it up to Test_Prefixes.size(). Entry 2,
// for instance, captions the row whose name element is textBlock7.
constexpr Row_Caption Row_Captions[] = {
    {L"Buzzer Test", true, true},    {L"LED Test", true, true},         {L"DIAG_TEXT_118", false, true},
    {L"DIAG_TEXT_119", false, true}, {L"DIAG_TEXT_106", false, true},   {L"DIAG_TEXT_120", false, true},
    {L"DIAG_TEXT_108", false, true}, {L"Battery Voltage", true, false}, {L"Auto Shutdown", true, false},
};

// A null bar is passed over, so callers hand in a row's bar unchecked.
void Set_Value(const std::shared_ptr<platform::xaml::ProgressBar>& bar, double value) {
    if (bar) bar->Set_Value(value);
}

}  // namespace

// The static pointer is initialised once, on the first call, even if several threads arrive
// together; callers then share the one manager.
Param_Store::Configuration_Manager& DeviceSettings_Diagnostic::Get_Configuration_Manager() {
    // Never destroyed: the page's threads may still use it while an exit() runs the static
    // destructors.
    static auto* const manager = new Param_Store::Configuration_Manager;
    return *manager;
}

HRESULT DeviceSettings_Diagnostic::InitializeComponent() {
    auto binder = BIND_PAGE_ELEMENTS(DEVICESETTINGS_DIAGNOSTIC_ELEMENTS);
    for (std::size_t i = 0; i < Test_Prefixes.size(); ++i) {
        const std::wstring prefix(Test_Prefixes[i]);
        Test_Row& row = rows_[i];
        // The name elements don't follow the prefix pattern of the other six, hence the separate
        // table.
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

// Binding comes first because the captions and the button table read the bound pointers. A failed
// binding doesn't stop the load: what was bound still gets its caption and handler, and the
// failure is returned at the end.
HRESULT DeviceSettings_Diagnostic::OnLoaded() {
    const HRESULT result = InitializeComponent();
    Set_Captions();
    const std::pair<std::shared_ptr<Button>, HRESULT (DeviceSettings_Diagnostic::*)(Element*, Args*)>
        buttons[] = {
            {Diagnostic, &DeviceSettings_Diagnostic::Diagnostic_Click},
            {DiagnosticReport, &DeviceSettings_Diagnostic::DiagnosticReport_Click},
            {Diag_Cancel, &DeviceSettings_Diagnostic::Diag_Cancel_Click},
        };
    for (const auto& [button, click] : buttons) {
        if (button) {
            // `handler = click` copies the member pointer into the lambda, which outlives the
            // local button table; a reference to the loop's entry would dangle once OnLoaded
            // returns.
            button->Click.Add([this, handler = click](Element& s, Routed_Event_Args& a) {
                (void)(this->*handler)(&s, &a);
            });
        }
    }
    return result;
}

void DeviceSettings_Diagnostic::Set_Captions() {
    using page_captions::Fixed_Text;
    using page_captions::Or_English;
    // Holds member pointers rather than elements, so one static table serves any instance of the
    // page. An id may stand twice where two elements show the same text, as DIAG_TEXT_111 does.
    static const page_captions::Caption_Row<DeviceSettings_Diagnostic> Captions[] = {
        {&DeviceSettings_Diagnostic::textBlock2, Or_English{L"DIAG_TEXT_100"}},
        {&DeviceSettings_Diagnostic::Diagnostic, Or_English{L"DIAG_CONTENT_100"}},
        {&DeviceSettings_Diagnostic::textBlock33, Or_English{L"DIAG_TEXT_109"}},
        {&DeviceSettings_Diagnostic::textBlock3, Or_English{L"DIAG_TEXT_110"}},
        {&DeviceSettings_Diagnostic::textBlock, Or_English{L"DIAG_TEXT_111"}},
        {&DeviceSettings_Diagnostic::textBlock16, Or_English{L"DIAG_TEXT_111"}},
        {&DeviceSettings_Diagnostic::textBlock1, Or_English{L"DIAG_TEXT_112"}},
        {&DeviceSettings_Diagnostic::textBlock34, Or_English{L"DIAG_TEXT_113"}},
        {&DeviceSettings_Diagnostic::textBlock11, Or_English{L"DIAG_TEXT_113"}},
        {&DeviceSettings_Diagnostic::textBlock35, Or_English{L"DIAG_TEXT_114"}},
        {&DeviceSettings_Diagnostic::textBlock36, Or_English{L"DIAG_TEXT_115"}},
        {&DeviceSettings_Diagnostic::textBlock13, Or_English{L"DIAG_TEXT_115"}},
        {&DeviceSettings_Diagnostic::Diag_Cancel, Or_English{L"HOME_TBI_114"}},
        {&DeviceSettings_Diagnostic::textBlock10, Or_English{L"DIAG_TEXT_116"}},
        {&DeviceSettings_Diagnostic::DiagnosticReport, Or_English{L"DIAG_TEXT_116"}},
        {&DeviceSettings_Diagnostic::textBlock14, Or_English{L"DIAG_TEXT_117"}},
        // The one fixed English head of the report table.
        {&DeviceSettings_Diagnostic::textBlock12, Fixed_Text{L"Time"}},
    };
    page_captions::Set_Captions(*this, Captions);
    for (std::size_t i = 0; i < Test_Prefixes.size(); ++i) {
        const Row_Caption& caption = Row_Captions[i];
        // Entry 0 puts "Buzzer Test" on both name and label as it stands; entry 2 looks up
        // DIAG_TEXT_118 first; entry 7 writes "Battery Voltage" on the name alone.
        const std::wstring text =
            caption.literal ? std::wstring(caption.id) : Caption_Text(std::wstring(caption.id));
        const Test_Row& row = rows_[i];
        if (row.name) row.name->Set_Text(text);
        if (caption.sets_label && row.label) row.label->Set_Text(text);
    }
}

// Puts the bars at 0 and the results at the queued text. The status, time and remarks texts are
// left as they are.
void DeviceSettings_Diagnostic::Reset_Rows() {
    const std::wstring queued = Message_Text(std::wstring(L"DIAG_TEXT_101"));
    for (const Test_Row& row : rows_) Set_Value(row.bar, 0);
    Set_Value(Diag_ProgressBar, 0);
    for (const Test_Row& row : rows_) {
        if (row.result) row.result->Set_Text(queued);
    }
}

void DeviceSettings_Diagnostic::Show_Test_Progress(int test, const Test_Progress& progress) {
    // Tests count from 1: with nine rows, 9 reaches rows_[8], while 0 and 10 return before
    // anything on the page changes.
    if (test < 1 || static_cast<std::size_t>(test) > rows_.size()) return;
    const Test_Row& row = rows_[static_cast<std::size_t>(test - 1)];
    if (Current_Test) Current_Test->Set_Text(progress.current);
    const auto show_text = [](const std::shared_ptr<platform::xaml::TextBlock>& block,
                              const std::optional<std::wstring>& text) {
        // An absent text keeps what the element shows; a present but empty one clears it.
        if (block && text) block->Set_Text(*text);
    };
    show_text(row.result, progress.result);
    show_text(row.status, progress.status);
    // Tests presence, not value, so a reported 0 is still written to the bar.
    if (progress.bar) Set_Value(row.bar, *progress.bar);
    if (progress.overall) Set_Value(Diag_ProgressBar, *progress.overall);
    show_text(row.time, progress.time);
}

HRESULT DeviceSettings_Diagnostic::Diagnostic_Click(Element* sender, Args* args) {
    // Reset before the home screen is told, so that progress reported from then on isn't wiped.
    Reset_Rows();
    if (const auto home = device_page::Home()) home->Diagnostics_Started();
    const platform::System_Time today = platform::Get_Local_Time();
    wchar_t date[16];
    // Month 3, day 7 gives "03/07/" and the year; ten characters and the terminator fit the
    // buffer, whose size is passed in characters, not bytes.
    std::swprintf(date, std::size(date), L"%02d/%02d/%04d", today.wMonth, today.wDay, today.wYear);
    if (Report_Date) Report_Date->Set_Text(date);
    device_page::Show(DignosticTable.get(), true);
    device_page::Show(DignosticReport.get(), false);
    // Comes last, so the work above is done whatever the sender and arguments are.
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Diagnostic::Diag_Cancel_Click(Element* sender, Args* args) {
    // The home screen is told before the rows are cleared, so progress shown up to that point is
    // cleared too.
    if (const auto home = device_page::Home()) home->Diagnostics_Ended();
    device_page::Show(DignosticTable.get(), false);
    Reset_Rows();
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Diagnostic::DiagnosticReport_Click(Element* sender, Args* args) {
    // Filled before it is shown, so the report appears with its new texts.
    Read_Report();
    device_page::Show(DignosticTable.get(), false);
    device_page::Show(DignosticReport.get(), true);
    return Handler_Result(sender, args);
}

void DeviceSettings_Diagnostic::Read_Report() {
    // Internal flash (selector 4): the report lies in its language folder.
    const std::wstring path =
        diagnostic_report::Report_Path(Get_Configuration_Manager().Get_Default_Profile_Path(4));
    const auto texts = diagnostic_report::Read_Report_File(path);
    // Without a readable report the elements keep the texts they had, and the caller still shows
    // the table.
    if (!texts) return;
    // The report's status words are the self-test program's English ones; the progress rows show
    // them in the operator's language, and so does the report.
    const std::pair<std::wstring_view, const wchar_t*> statuses[] = {{L"Passed", L"DIAG_TEXT_102"},
                                                                     {L"Failed", L"DIAG_TEXT_104"}};
    for (const diagnostic_report::Report_Text& text : *texts) {
        std::wstring shown = text.text;
        for (const auto& [word, id] : statuses) {
            // Only a text equal to the whole word is translated: "Passed" becomes the caption of
            // DIAG_TEXT_102, while a longer text containing it stays as read.
            if (shown == word) shown = Caption_Text(id);
        }
        // The report names its elements: the one lookup by a name that is data, not code.
        if (const auto block = Find<TextBlock>(text.element)) block->Set_Text(shown);
    }
}
