/*
 * Turns the choices made in the page's lists and sliders into calls on the home screen and its
 * backlight, and moves the same choices to and from a stored record. OnLoaded binds the elements,
 * fills the lists, attaches the handlers and then selects entries, so the start values pass
 * through the same handlers as a user's choice. The selection and slider handlers read the value
 * from the page's own element, not from the event arguments. The home screen is looked up afresh
 * through device_page::Home() at each use and may be absent; the choice then stays on the page
 * alone.
 */
#include "ui/device/DeviceSettings_ScreenOpt.h"

#include <cmath>
#include <string>

#include "platform/input/Touch_Panel.h"
#include "platform/trace/Trace.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Program_Tables.h"
#include "ui/device/Device_Home.h"
#include "ui/device/Device_Page_Support.h"
#include "ui/device/Screen_Option_Rules.h"

using page_elements::Select;
using platform::xaml::Application;
using platform::xaml::Color;
using platform::xaml::ComboBox;
using platform::xaml::Handler_Result;
using platform::xaml::HRESULT;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Selection_Changed_Args;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::Value_Changed_Args;

namespace {

// Asks the running application for the brush and builds one directly when there is none, so the
// page can be coloured without a current Application.
std::shared_ptr<Solid_Color_Brush> Brush_Of(std::uint32_t argb) {
    const Color colour = Color::From_Argb(argb);
    if (Application* application = Application::Current())
        return application->Create_Solid_Color_Brush(colour);
    return std::make_shared<Solid_Color_Brush>(colour);
}

// The colour swatches show the colour chosen in the closed list as well.
void Show_Swatch(ComboBox* list, std::uint32_t argb) {
    if (list) list->Set_Background(Brush_Of(argb));
}

constexpr std::uint32_t White_Swatch = 0xFFFFFFFFu;
constexpr std::uint32_t Black_Swatch = 0xFF000000u;

}  // namespace

// The element list in the header both declares the members and drives this binding, so an element
// added there needs no second entry here.
HRESULT DeviceSettings_ScreenOpt::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(DEVICESETTINGS_SCREENOPT_ELEMENTS).Result();
}

// A failed binding does not end the method: the remaining steps still run, and the binding's
// result is returned at the end.
HRESULT DeviceSettings_ScreenOpt::OnLoaded() {
    const HRESULT result = InitializeComponent();
    // The lists are filled before any handler is attached, so filling cannot trigger one, and the
    // entries exist by the time entry 0 is selected.
    Set_Captions();
    const std::pair<ComboBox*, HRESULT (DeviceSettings_ScreenOpt::*)(Element*, Args*)> lists[] = {
        {SlideShowTime.get(), &DeviceSettings_ScreenOpt::SlideShowTime_SelectionChanged},
        {BackgroundColor.get(), &DeviceSettings_ScreenOpt::BackgroundColor_SelectionChanged},
        {GridColor.get(), &DeviceSettings_ScreenOpt::GridColor_SelectionChanged},
        {ScreenTimeout.get(), &DeviceSettings_ScreenOpt::ScreenTimeout_SelectionChanged},
        {KeySound.get(), &DeviceSettings_ScreenOpt::KeySound_SelectionChanged},
    };
    // The lambda copies the member pointer into h because the table is local and is gone when the
    // event fires.
    for (const auto& [list, handler] : lists) {
        if (list)
            list->SelectionChanged.Add(
                [this, h = handler](Element& s, Selection_Changed_Args& a) { (void)(this->*h)(&s, &a); });
    }
    if (BrightnessSlide) {
        BrightnessSlide->ValueChanged.Add(
            [this](Element& s, Value_Changed_Args& a) { (void)BrightnessSlide_ValueChanged(&s, &a); });
    }
    if (ContrastSlide) {
        ContrastSlide->ValueChanged.Add(
            [this](Element& s, Value_Changed_Args& a) { (void)ContrastSlide_ValueChanged(&s, &a); });
    }
    if (CalibrateScreen_Button) {
        CalibrateScreen_Button->Click.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)CalibrateScreen_Button_Click(&s, &a); });
    }
    // Selecting the first entries sets the home screen's period; the page then shows the one the
    // home screen ran with.
    const auto home = device_page::Home();
    // Must be read before the loop below, since selecting slide-show entry 0 overwrites it. With
    // 500 ticks running, the loop sets 125 and the later selection of entry 3 brings 500 back.
    const int home_period = home ? home->Slide_Show_Ticks() : 0;
    for (ComboBox* list :
         {ScreenTimeout.get(), SlideShowTime.get(), KeySound.get(), BackgroundColor.get(), GridColor.get()}) {
        Select(list, 0);
    }
    // The contrast caption and slider are only hidden. Load_Record still sets the slider and
    // Collect_Record still reads it, so a stored contrast keeps working.
    device_page::Show(textBlock6.get(), false);
    device_page::Show(ContrastSlide.get(), false);
    // A period that matches no entry leaves the first entry, and its period, in force.
    if (const auto entry = screen_options::Slide_Show_Index_Of(home_period))
        Select(SlideShowTime.get(), *entry);
    return result;
}

void DeviceSettings_ScreenOpt::Set_Captions() {
    static const page_captions::Caption_Row<DeviceSettings_ScreenOpt> Captions[] = {
        {&DeviceSettings_ScreenOpt::textBlock, L"DIS_TEXT_100"},
        {&DeviceSettings_ScreenOpt::textBlock1, L"DIS_TEXT_101"},
        {&DeviceSettings_ScreenOpt::textBlock2, L"DIS_TEXT_102"},
        {&DeviceSettings_ScreenOpt::textBlock3, L"DIS_TEXT_103"},
        {&DeviceSettings_ScreenOpt::textBlock4, L"DIS_TEXT_104"},
        {&DeviceSettings_ScreenOpt::textBlock5, L"DIS_TEXT_105"},
        {&DeviceSettings_ScreenOpt::textBlock6, L"DIS_TEXT_106"},
        {&DeviceSettings_ScreenOpt::CalibrateScreen_Button, L"DIS_TEXT_107"},
    };
    page_captions::Set_Captions(*this, Captions);
    // The position of an entry is what gets stored and converted, so the order of these tables
    // must agree with the index conversions in screen_options.
    device_page::Fill_List(ScreenTimeout.get(), program_tables::Screen_Timeouts);
    device_page::Fill_List(SlideShowTime.get(), program_tables::Slide_Show_Timings);
    device_page::Fill_List(KeySound.get(), program_tables::Key_Sounds);
}

// The list index and the theme number run in opposite directions: index 0 gives theme 1 and the
// white swatch, index 1 gives theme 0 and the black one.
void DeviceSettings_ScreenOpt::Set_Background_Colour(int index) {
    const int theme = screen_options::Theme_Colour_Of(index);
    const std::wstring_view state = screen_options::Theme_State_Of(theme);
    Show_Swatch(BackgroundColor.get(), theme == 1 ? White_Swatch : Black_Swatch);
    const auto home = device_page::Home();
    // Without a home screen there is nothing to pass the theme on, so only this page changes its
    // state.
    if (!home) {
        (void)Go_To_State(state);
        return;
    }
    home->Apply_Theme(theme);
    (void)Go_To_State(state);
}

// Show_Swatch makes its own brush from the same colour, so the list and the graph do not share
// one. Index 2, for example, gives 0xFF01AB04 to both.
void DeviceSettings_ScreenOpt::SetGridColour(int index) {
    const std::uint32_t colour = screen_options::Grid_Colour_Of(index);
    const auto brush = Brush_Of(colour);
    Show_Swatch(GridColor.get(), colour);
    if (const auto home = device_page::Home()) home->Set_Grid_Brush(brush);
}

HRESULT DeviceSettings_ScreenOpt::ScreenTimeout_SelectionChanged(Element* sender, Args* args) {
    // The count is in ticks, 25 to the second: entry 0, 30 seconds, gives 750. The last entry,
    // "Never", gives 0, which stops the automatic lock.
    if (const auto home = device_page::Home()) {
        home->Set_Auto_Lock_Ticks(static_cast<float>(
            screen_options::Timeout_Ticks_Of(page_elements::Selected_Index(ScreenTimeout.get()))));
    }
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_ScreenOpt::SlideShowTime_SelectionChanged(Element* sender, Args* args) {
    // The conversion may yield no value; the home screen then keeps the period it has.
    const auto ticks =
        screen_options::Slide_Show_Ticks_Of(page_elements::Selected_Index(SlideShowTime.get()));
    if (const auto home = device_page::Home(); home && ticks) home->Set_Slide_Show_Ticks(*ticks);
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_ScreenOpt::BackgroundColor_SelectionChanged(Element* sender, Args* args) {
    Set_Background_Colour(page_elements::Selected_Index(BackgroundColor.get()));
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_ScreenOpt::GridColor_SelectionChanged(Element* sender, Args* args) {
    SetGridColour(page_elements::Selected_Index(GridColor.get()));
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_ScreenOpt::KeySound_SelectionChanged(Element* sender, Args* args) {
    // The list index is itself the key-sound setting, so entry 3 is passed on as 3.
    if (const auto home = device_page::Home())
        (void)home->Backlight().Set_Key_Sound(page_elements::Selected_Index(KeySound.get()));
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_ScreenOpt::BrightnessSlide_ValueChanged(Element* sender, Args* args) {
    const auto home = device_page::Home();
    // Level_Of drops the fraction of the slider's position: 55.7 becomes level 55.
    if (BrightnessSlide && home)
        (void)home->Backlight().Set_Brightness(screen_options::Level_Of(BrightnessSlide->Get_Value()));
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_ScreenOpt::ContrastSlide_ValueChanged(Element* sender, Args* args) {
    const auto home = device_page::Home();
    if (ContrastSlide && home) {
        // The slider holds a percentage and the opacity runs from 0 to 1, so 40 becomes 0.4.
        const double value = ContrastSlide->Get_Value();
        // A record that never held a contrast stores 0, which would hide the whole content area.
        home->Set_Content_Opacity(value > 0 ? value / 100.0 : 1.0);
    }
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_ScreenOpt::CalibrateScreen_Button_Click(Element* sender, Args* args) {
    // Keys must not reach the pages while the operator touches the crosshairs.
    if (!platform::input::Enable_Hardware_Keyboard(false))
        platform::trace::Debug_Output(L"EnableHardwareKeyboard(FALSE) failed");
    // A failure is traced and the sequence goes on. Returning early here would leave the hardware
    // keyboard switched off.
    if (!platform::input::Touch_Calibrate()) platform::trace::Debug_Output(L"TouchCalibrate failed");
    if (!platform::input::Enable_Hardware_Keyboard(true))
        platform::trace::Debug_Output(L"EnableHardwareKeyboard(TRUE) failed");
    return Handler_Result(sender, args);
}

// Needs OnLoaded to have run, because the slide-show period, key sound, brightness and contrast
// reach the home screen only through the handlers attached there.
void DeviceSettings_ScreenOpt::Load_Record(const Param_Store::Screen_Option_Parameters* record) {
    if (record == nullptr) return;
    Select(ScreenTimeout.get(), record->Screen_Timeout);
    Select(SlideShowTime.get(), record->Slide_Show_Time);
    Select(KeySound.get(), record->Key_Sound);
    Select(BackgroundColor.get(), record->Background_Colour);
    Select(GridColor.get(), record->Grid_Colour);
    // Theme and grid colour are also applied directly, so they take effect even if the stored
    // index is already the selected one and no change is raised. The time-out below is treated the
    // same way.
    Set_Background_Colour(record->Background_Colour);
    SetGridColour(record->Grid_Colour);
    if (BrightnessSlide) BrightnessSlide->Set_Value(record->Brightness);
    if (ContrastSlide) ContrastSlide->Set_Value(record->Contrast);
    if (const auto home = device_page::Home()) {
        home->Set_Auto_Lock_Ticks(
            static_cast<float>(screen_options::Timeout_Ticks_Of(record->Screen_Timeout)));
    }
}

Param_Store::Screen_Option_Parameters DeviceSettings_ScreenOpt::Collect_Record(
    const Param_Store::Screen_Option_Parameters& base) const {
    // Starting from a copy of the base lets the fields not written below pass through unchanged.
    Param_Store::Screen_Option_Parameters record = base;
    record.Screen_Timeout = page_elements::Selected_Index(ScreenTimeout.get());
    record.Background_Colour = page_elements::Selected_Index(BackgroundColor.get());
    record.Grid_Colour = page_elements::Selected_Index(GridColor.get());
    record.Slide_Show_Time = page_elements::Selected_Index(SlideShowTime.get());
    record.Key_Sound = page_elements::Selected_Index(KeySound.get());
    // A missing slider gives full brightness and contrast 0, the value that
    // ContrastSlide_ValueChanged turns into full opacity.
    record.Brightness = BrightnessSlide ? screen_options::Level_Of(BrightnessSlide->Get_Value()) : 100;
    record.Contrast = ContrastSlide ? screen_options::Level_Of(ContrastSlide->Get_Value()) : 0;
    return record;
}
