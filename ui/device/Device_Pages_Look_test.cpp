// The device-settings pages as the home screen shows them over its content area: no text cut or
// overflowing in any of the nine languages (each view of each page, its help, and every list on
// its longest entry), every touch target finger-sized, and the reference picture of each page.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/Test_Clock.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/app/User_Control_Classes.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/DataSessionSettings.h"
#include "ui/device/DeviceSettings_Communication.h"
#include "ui/device/DeviceSettings_Diagnostic.h"
#include "ui/device/DeviceSettings_Email.h"
#include "ui/device/DeviceSettings_Language.h"
#include "ui/device/DeviceSettings_ScreenOpt.h"
#include "ui/device/Device_Page_Support.h"
#include "ui/device/Diagnostic_Report_Reader.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/Home_Page_Look_Test.h"

namespace device_pages_look_test {

using namespace platform::xaml;
using page_look::Language_Codes;

// A view of a page: the changes that show it, made on a freshly opened page.
struct View {
    const char* name;
    std::function<void(UserControl&)> show;
};

void Set_Shown(UserControl& page, std::wstring_view name, bool shown) {
    const auto element = page.Find_Name(name);
    ASSERT_TRUE(element) << Narrow(name);
    element->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
}

void Select(UserControl& page, std::wstring_view name, int index) {
    const auto list = page.Find<ComboBox>(name);
    ASSERT_TRUE(list) << Narrow(name);
    (void)list->Set_Selected_Index(index);
}

// The data session's defaults loaded as the log-in's settings load loads them, into the page while
// it is hidden: the default medium, missing here, falls back to the internal memory without a word.
void Load_Data_Session_Defaults(UserControl& p) {
    p.Set_Visibility(Visibility::Collapsed);
    dynamic_cast<DataSessionSettings&>(p).Load_Record(nullptr);
    p.Set_Visibility(Visibility::Visible);
}

// As the language tab opens on a stored record: the current date and time in the stored format.
void Load_Language(UserControl& p, bool clock_24) {
    Param_Store::Language_Parameters record;
    record.Year = platform::Get_Local_Time().wYear;
    record.Clock_24_Hour = clock_24;
    dynamic_cast<DeviceSettings_Language&>(p).Load_Record(&record);
}

// The widest texts a run and a report put in the diagnostic page's rows.
void Fill_Diagnostic_Rows(UserControl& p) {
    std::wstring widest = L"Not Tested";
    for (const wchar_t* id :
         {L"DIAG_TEXT_101", L"DIAG_TEXT_102", L"DIAG_TEXT_103", L"DIAG_TEXT_104", L"DIAG_TEXT_123"}) {
        if (Message_Text(id).size() > widest.size()) widest = Message_Text(id);
    }
    for (const wchar_t* prefix :
         {L"Buzzer", L"LED", L"SD", L"USB", L"NAND", L"AFE", L"RTC", L"Batt", L"Shutdown"}) {
        const std::wstring row = prefix;
        p.Find<TextBlock>(row + L"_Result")->Set_Text(widest);
        p.Find<TextBlock>(row + L"_Time")->Set_Text(L"23:59:59");
        p.Find<TextBlock>(row + L"_Status")->Set_Text(widest);
        p.Find<TextBlock>(row + L"_Remarks")->Set_Text(L"3.85 Volts");
        p.Find<ProgressBar>(row + L"_ProgressBar")->Set_Value(60);
    }
    p.Find<ProgressBar>(L"Diag_ProgressBar")->Set_Value(5);
    p.Find<TextBlock>(L"Report_Date")->Set_Text(L"12/31/2026");
    p.Find<TextBlock>(L"Current_Test")->Set_Text(Message_Text(L"DIAG_TEXT_120"));
}

// The report as the self-test leaves it, each row with the longest remark the self-test writes for
// it, read as a touch on "Diagnostic Report" reads it.
void Show_Report_Rows(UserControl& p) {
    auto& page = dynamic_cast<DeviceSettings_Diagnostic&>(p);
    const std::wstring path = diagnostic_report::Report_Path(
        DeviceSettings_Diagnostic::Get_Configuration_Manager().Get_Default_Profile_Path(4));
    for (std::size_t end = path.find_first_of(L"/\\", 1); end != std::wstring::npos;
         end = path.find_first_of(L"/\\", end + 1)) {
        (void)platform::fs::Create_Directory(path.substr(0, end));
    }
    auto out = platform::fs::Open_Stream(path, "wb");
    ASSERT_TRUE(out);
    const std::string report =
        "Date&Time,12/31/2026 23:59:59\r\n"
        "Diagnostic Type,Full\r\n"
        "Test Name,Time,Status,Remarks\r\n"
        "Buzzer,23:59:01,Failed,Buzzer request refused\r\n"
        "LEDs,23:59:02,Passed,All indicators\r\n"
        "SD Card,23:59:03,Passed,Write and read back\r\n"
        "USB Storage,23:59:04,Passed,Write and read back\r\n"
        "Internal Memory Storage,23:59:05,Failed,Read back differs\r\n"
        "Analog Front End,23:59:06,Failed,No answer from the engine\r\n"
        "Real Time Clock,23:59:07,Failed,Clock does not run\r\n"
        "Battery Voltage,23:59:08,Passed,3.85 Volts\r\n"
        "Auto Shutdown,23:59:09,Failed,Supply line unreadable\r\n";
    ASSERT_EQ(std::fwrite(report.data(), 1, report.size(), out.get()), report.size());
    out.reset();
    Routed_Event_Args args;
    (void)page.DiagnosticReport_Click(page.Find_Name(L"DiagnosticReport").get(), &args);
}

// The communication page as it shows an adapter that the board reports (the tests have no board):
// the WiFi choice offered, the address panel filled.
void Show_Adapter(UserControl& p, bool wifi) {
    if (!wifi) p.Find<RadioButton>(L"Communication_Ethernet")->Set_Is_Checked(true);
    (void)p.Go_To_State(wifi ? L"_Wifi" : L"_Ethernet", false);
    Set_Shown(p, L"Communication_Wifi", true);
    p.Find<CheckBox>(L"Ethernet_DHCP")->Set_Is_Checked(!wifi);
    p.Find<TextBox>(L"ipAddress")->Set_Text(wifi ? L"192.168.100.100" : L"192.168.10.20");
    p.Find<TextBox>(L"subnet")->Set_Text(L"255.255.255.0");
    p.Find<TextBox>(L"gateway")->Set_Text(wifi ? L"192.168.100.1" : L"192.168.10.1");
    p.Find<TextBox>(L"deviceID")->Set_Text(L"300");
}

// A page made anew and opened as the home page's handlers open it.
template <class Page>
std::shared_ptr<UserControl> Open_Anew(MainPage& home) {
    home.Release_Sub<Page>();
    return home.Open_Sub<Page>();
}

// The e-mail form, which no handler of the home page opens: made through the application's class
// table and laid over the content area as the home page lays its pages.
std::shared_ptr<UserControl> Lay_Email_Form(MainPage& home) {
    const Class_Id* id = Class_Id_Of(L"DeviceSettings_Email");
    auto form = id && Application::Current() ? Application::Current()->Create_User_Control(*id) : nullptr;
    if (!form) return form;
    form->Set_Grid_Column_Span(home_steps::Content_Span);
    form->Set_Grid_Row_Span(home_steps::Content_Span);
    (void)home.Add_To_Content(form);
    (void)form->Go_To_State(home_steps::Theme_State(home));
    return form;
}

// The views of the pages, each on a page freshly opened.
void As_Opened(UserControl&) {}

void Custom_Name(UserControl& p) {
    Load_Data_Session_Defaults(p);
    Select(p, L"FileNaming", 1);
}

void Clock_24_Hour(UserControl& p) { Load_Language(p, true); }

void Clock_12_Hour(UserControl& p) {
    Load_Language(p, false);
    p.Find<RadioButton>(L"TimeFormat_12")->Set_Is_Checked(true);
    Set_Shown(p, L"Restart_Warning", true);
    Set_Shown(p, L"LoggingModeText", true);
}

void Diagnostic_Progress(UserControl& p) {
    Set_Shown(p, L"DignosticReport", false);
    Set_Shown(p, L"DignosticTable", true);
}

void Filled_Progress(UserControl& p) {
    Fill_Diagnostic_Rows(p);
    Set_Shown(p, L"DignosticReport", false);
    Set_Shown(p, L"DignosticTable", true);
}

void Screen_Option_Defaults(UserControl& p) {
    const Param_Store::Screen_Option_Parameters defaults;
    dynamic_cast<DeviceSettings_ScreenOpt&>(p).Load_Record(&defaults);
}

void Email_Defaults(UserControl& p) {
    const Param_Store::Email_Setting_Parameters defaults;
    dynamic_cast<DeviceSettings_Email&>(p).Load_Record(&defaults);
}

void Ethernet_Adapter(UserControl& p) { Show_Adapter(p, false); }

void Wifi_Adapter(UserControl& p) {
    p.Find<RadioButton>(L"Communication_Wifi")->Set_Is_Checked(true);
    Show_Adapter(p, true);
    const std::vector<std::wstring> rows = {L"Select Network", L"", L"Laboratory-5GHz-Second-Floor-Lab",
                                            L"Cafe"};
    device_page::Fill_List_Texts(p.Find<ComboBox>(L"availableNetworks").get(), rows);
    (void)p.Find<ComboBox>(L"availableNetworks")->Set_Selected_Index(2);
    p.Find<TextBlock>(L"wifiInfo")->Set_Text(L"WIFI is Connected to Laboratory-5GHz-Second-Floor-Lab");
}

struct Page_Case {
    const wchar_t* class_name;
    std::shared_ptr<UserControl> (*open)(MainPage&);
    const wchar_t* toolbar;  // the home toolbar shown under it
    std::vector<View> views;
};

// Each row: the page, how it opens and the toolbar under it; below, its views.
const std::vector<Page_Case>& Pages() {
    // clang-format off
    static const std::vector<Page_Case> pages = {
        // With no record stored: the defaults.
        {L"DataSessionSettings", Open_Anew<::DataSessionSettings>, L"SaveApplyCancelToolbar",
         {{"Default", Load_Data_Session_Defaults}, {"CustomName", Custom_Name}}},
        {L"DeviceSettings_Language", Open_Anew<::DeviceSettings_Language>, L"DeviceSettingsToolbar",
         {{"Default", Clock_24_Hour}, {"TwelveHour", Clock_12_Hour}}},
        {L"DeviceSettings_Diagnostic", Open_Anew<::DeviceSettings_Diagnostic>, L"DeviceSettingsToolbar",
         {{"Report", As_Opened}, {"Progress", Diagnostic_Progress}, {"Filled", Fill_Diagnostic_Rows},
          {"ReportRows", Show_Report_Rows}, {"FilledProgress", Filled_Progress}}},
        {L"DeviceSettings_ScreenOpt", Open_Anew<::DeviceSettings_ScreenOpt>, L"DeviceSettingsToolbar",
         {{"Default", Screen_Option_Defaults}}},
        {L"DeviceSettings_Email", Lay_Email_Form, L"SaveApplyCancelToolbar",
         {{"Default", Email_Defaults}}},
        {L"DeviceSettings_Contrast", Open_Anew<::DeviceSettings_Contrast>, L"DeviceSettingsToolbar",
         {{"Default", As_Opened}}},
        {L"DeviceSettings_Communication", Open_Anew<::DeviceSettings_Communication>, L"DeviceSettingsToolbar",
         {{"Ethernet", Ethernet_Adapter}, {"Wifi", Wifi_Adapter}}},
    };
    // clang-format on
    return pages;
}

// The pictures show the clock's local date and time: UTC on every machine.
class Utc_Zone {
public:
    Utc_Zone() {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    ~Utc_Zone() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    Utc_Zone(const Utc_Zone&) = delete;
    Utc_Zone& operator=(const Utc_Zone&) = delete;

private:
    std::optional<std::string> previous_;
};

// 2026-03-14 09:26:53 UTC.
constexpr platform::File_Time Picture_Time =
    platform::File_Time_Of_Unix_Epoch + 1773480413ull * platform::File_Time_Per_Second;

// The zone is a base listed first so that it is set before the renderer's font library starts its
// thread: a change of the environment while another thread reads it crashes now and then.
class Device_Pages_Look : private Utc_Zone, public home_testing::Home_Page_Look_Test {
protected:
    platform::testing::Test_Clock clock_{Picture_Time};

    // The home screen after a log-in, with the toolbar of a settings page.
    void Load_Home() {
        ASSERT_NO_FATAL_FAILURE(Home_Page_Look_Test::Load_Home());
        Go_Home();
    }

    // A page opened over the content area as the home screen opens it, in view `view`.
    std::shared_ptr<UserControl> Open(const Page_Case& tested, const View& view) {
        for (const wchar_t* bar : {L"SaveApplyCancelToolbar", L"DeviceSettingsToolbar"}) {
            page->Find_Name(bar)->Set_Visibility(
                std::wstring_view(bar) == tested.toolbar ? Visibility::Visible : Visibility::Collapsed);
        }
        auto sub = tested.open(*page);
        EXPECT_TRUE(sub) << Narrow(tested.class_name);
        if (sub) view.show(*sub);
        return sub;
    }

    void Close(const std::shared_ptr<UserControl>& sub) { (void)page->Take_Out_Of_Content(sub); }

    // Each view of each page in turn, opened on a fresh page; `check` looks at it before it closes.
    void For_Each_View(const std::function<void(const Page_Case&, const View&, UserControl&)>& check) {
        for (const Page_Case& tested : Pages()) {
            for (const View& view : tested.views) {
                const auto sub = Open(tested, view);
                ASSERT_TRUE(sub);
                check(tested, view, *sub);
                Close(sub);
            }
        }
    }

    // Every list of the page on its longest entry, so that every entry's width is proved.
    static void Longest_Entries(const Element& element) {
        if (const auto* list = dynamic_cast<const ComboBox*>(&element)) {
            std::size_t longest = 0;
            for (std::size_t i = 0; i < list->Item_Count(); ++i) {
                if (list->Get_Item_Text(i).size() > list->Get_Item_Text(longest).size()) longest = i;
            }
            if (list->Item_Count() > 0)
                (void)const_cast<ComboBox*>(list)->Set_Selected_Index(static_cast<int>(longest));
        }
        for (const auto& child : element.Visual_Children()) Longest_Entries(*child);
    }
};

class Device_Pages_Language : public Device_Pages_Look, public ::testing::WithParamInterface<int> {};

TEST_P(Device_Pages_Language, NoTextOfAnyPageIsCutOrOverflows) {
    if (GetParam() != 0) page_look::Switch_Language(GetParam());
    ASSERT_NO_FATAL_FAILURE(Load_Home());
    For_Each_View([this](const Page_Case& tested, const View& view, UserControl& sub) {
        const std::string where = Narrow(tested.class_name) + " " + view.name;
        page_look::Expect_Look(renderer, *page, where, GetParam(), &sub);
        page_look::Set_Theme(*page, L"Black");
        auto light = page_look::Light_Fields(renderer, *page);
        // The background colour list shows the colour chosen, which sets the theme on the
        // device; here the theme is set alone and the list still shows white.
        std::erase_if(light, [](const std::string& f) { return f.starts_with("BackgroundColor:"); });
        EXPECT_EQ(light, std::vector<std::string>{}) << where;
        page_look::Set_Theme(*page, L"White");
        Longest_Entries(sub);
        page_look::Expect_Look(renderer, *page, where + " LongestEntries", GetParam(), &sub);
        if (sub.Find_Name(L"HelpScreen")) {  // the e-mail form has no help
            Set_Shown(sub, L"HelpScreen", true);
            page_look::Expect_Look(renderer, *page, where + " Help", GetParam(), &sub);
        }
    });
    // Each text reads its language's table; one the language lacks reads the device's English
    // (German has no restart warning, the placeholder blocks no loading text), never nothing. The
    // table's own wordings stand as they are: the French NAND row reads "NON".
    const auto texts = page_look::Read_Language_Messages(GetParam());
    const auto english = page_look::Read_Language_Messages(0);
    const auto table_text = [&](const std::string& id) {
        const auto found = texts.find(id);
        return found != texts.end() ? found->second : english.at(id);
    };
    const auto diagnostic = Open_Anew<::DeviceSettings_Diagnostic>(*page);
    ASSERT_TRUE(diagnostic);
    EXPECT_EQ(diagnostic->Find<TextBlock>(L"textBlock37")->Get_Text(), table_text("DIAG_TEXT_106"));
    EXPECT_EQ(diagnostic->Find<TextBlock>(L"NAND_Label")->Get_Text(), table_text("DIAG_TEXT_106"));
    Close(diagnostic);
    const auto language = Open_Anew<::DeviceSettings_Language>(*page);
    ASSERT_TRUE(language);
    EXPECT_EQ(language->Find<TextBlock>(L"Restart_Warning")->Get_Text(), table_text("LANG_TEXT_107"));
    EXPECT_FALSE(table_text("LANG_TEXT_107").empty());
    Close(language);
    EXPECT_EQ(page->Find<TextBlock>(L"Loading_Text")->Get_Text(), table_text("STR_TBI_403"));
    EXPECT_FALSE(table_text("STR_TBI_403").empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, Device_Pages_Language, ::testing::Range(0, page_look::Language_Count),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return Narrow(Language_Codes[param.param]);
                         });

TEST_F(Device_Pages_Look, EveryTouchTargetIsFingerSized) {
    ASSERT_NO_FATAL_FAILURE(Load_Home());
    For_Each_View([this](const Page_Case& tested, const View& view, UserControl& sub) {
        renderer.Render(*page);
        std::vector<std::string> small;
        for (const auto& [element, node] : renderer.Get_Layout().Nodes()) {
            const Element_Kind k = element->Kind();
            const bool touched = k == Element_Kind::Button || k == Element_Kind::RadioButton ||
                                 k == Element_Kind::CheckBox || k == Element_Kind::TextBox ||
                                 k == Element_Kind::PasswordBox || k == Element_Kind::Slider ||
                                 k == Element_Kind::ComboBox;
            if (!touched || !node.visible || node.pass != renderer.Get_Layout().Pass()) continue;
            if (element->Scope_Owner() != &sub) continue;
            if (node.bounds.width < 44 || node.bounds.height < 44) {
                small.push_back(Narrow(element->Get_Name()) + ": " + std::to_string(node.bounds.width) +
                                " x " + std::to_string(node.bounds.height));
            }
        }
        EXPECT_EQ(small, std::vector<std::string>{}) << Narrow(tested.class_name) << " " << view.name;
    });
}

// English, the default theme; the screen options also in the black theme it switches to.
TEST_F(Device_Pages_Look, EveryPageLooksAsItsReferencePicture) {
    ASSERT_NO_FATAL_FAILURE(Load_Home());
    For_Each_View([this](const Page_Case& tested, const View& view, UserControl&) {
        renderer.Render(*page);
        page_look::Expect_Reference_Picture(renderer, Narrow(tested.class_name) + "_" + view.name);
    });
    // The report's rows in the longer captions of German and French and in the black theme.
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        page_look::Switch_Language(variant.language);
        ASSERT_NO_FATAL_FAILURE(Load_Home());
        const auto report = Open(Pages()[2], View{"ReportRows", Show_Report_Rows});
        ASSERT_TRUE(report);
        page_look::Set_Theme(*page, variant.theme);
        renderer.Render(*page);
        page_look::Expect_Reference_Picture(
            renderer, std::string("DeviceSettings_Diagnostic_ReportRows_") + variant.suffix);
        Close(report);
    }
    page_look::Switch_Language(0);
    ASSERT_NO_FATAL_FAILURE(Load_Home());
    const auto options = Open(Pages()[3], Pages()[3].views[0]);
    ASSERT_TRUE(options);
    (void)options->Find<ComboBox>(L"BackgroundColor")->Set_Selected_Index(1);
    renderer.Render(*page);
    page_look::Expect_Reference_Picture(renderer, "DeviceSettings_ScreenOpt_Black");
}

}  // namespace device_pages_look_test
