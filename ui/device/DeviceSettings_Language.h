#pragma once

// The general device settings: the display language, the device's date and time, and the 12- or
// 24-hour clock. The page keeps the hour list in the chosen clock format and the day list valid
// for the month and year, enables the device-settings Save as soon as a choice differs from the
// loaded one, and turns its choices into the device's local time (SetDeviceTime). The home screen
// loads the stored record into it (Load_Record) and stores it (Collect_Record) on Save: the page
// is the one that writes and reads its elements.

#include <atomic>
#include <memory>

#include "platform/clock/Clock.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/language_settings/Language_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"
#include "ui/device/Date_Time_Rules.h"

// clang-format off
#define DEVICESETTINGS_LANGUAGE_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, textBlock) X(ComboBox, Language) X(TextBlock, Restart_Warning) \
    X(TextBlock, textBlock1) X(ComboBox, Day) X(TextBlock, textBlock2) X(ComboBox, Month) \
    X(TextBlock, textBlock3) X(ComboBox, Year) X(TextBlock, textBlock4) X(RadioButton, TimeFormat_12) \
    X(RadioButton, TimeFormat_24) X(TextBlock, textBlock6) X(TextBlock, textBlock7) X(ComboBox, Time_Hour) \
    X(ComboBox, Time_Minute) X(ComboBox, AM_PM_Selector) X(TextBlock, LoggingModeText) \
    X(Button, ResetYearButton) X(TextBlock, textBlock5) X(ScrollViewer, HelpScreen)
// clang-format on

class DeviceSettings_Language : public Editor_Page<DeviceSettings_Language>,
                                public Page_Help<DeviceSettings_Language>,
                                public Record_Page<Param_Store::Language_Parameters> {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    static constexpr std::wstring_view Markup = L"DeviceSettings_Language.xaml";

    [[nodiscard]] HRESULT OnLoaded();
    [[nodiscard]] HRESULT InitializeComponent();
    // Captions and the language and month lists.
    void Set_Captions();
    // Sets the device clock from the lists (the year 2016 with `resetYear`), after announcing the
    // clock format (and AM or PM) to the programs that follow it. The clock is set only when the
    // lists name another date or time than the page loaded (or the year is reset): otherwise the
    // format is announced and the clock runs on. A date that does not exist is refused before
    // anything is announced or set: false then, and false when the clock refused the time.
    bool SetDeviceTime(std::uint8_t resetYear);

    // The current language and the current local date and time, with the stored clock format and
    // year; without a record (none stored yet) the home screen's clock format and this year.
    void Load_Record(const Param_Store::Language_Parameters* record) override;
    // Records the choices shown as the loaded ones (after a save).
    void Record_Loaded_Choices();
    // The record the page shows over `base`: every field is the page's; the year is that of the
    // selected entry (0 when the entry has no text).
    Param_Store::Language_Parameters Collect_Record(
        const Param_Store::Language_Parameters& base) const override;
    // The clock format's button checked (`format` 0: 12 hours, else 24 hours).
    void Check_Time_Format(int format);
    // Besides the choices, the logging notice shows while they are disabled.
    void Enable_Choices(bool enabled);
    // The notice that the chosen language takes over at the next start.
    void Show_Restart_Warning();

    HRESULT TimeFormat_12_Checked(Element* sender, Args* args);
    HRESULT TimeFormat_24_Checked(Element* sender, Args* args);
    HRESULT Day_SelectionChanged(Element* sender, Args* args);
    HRESULT Month_SelectionChanged(Element* sender, Args* args);
    HRESULT Year_SelectionChanged(Element* sender, Args* args);
    HRESULT Time_Hour_SelectionChanged(Element* sender, Args* args);
    HRESULT Time_Minute_SelectionChanged(Element* sender, Args* args);
    HRESULT AM_PM_Selector_SelectionChanged(Element* sender, Args* args);
    HRESULT Language_SelectionChanged(Element* sender, Args* args);
    HRESULT ResetYearButton_Click(Element* sender, Args* args);

    // The time last handed to the clock.
    platform::System_Time clockValue{};
    // The loaded choices the change test compares with (indexes; is24Hour 1 = the 24-hour clock).
    int selectedYear = 0, selectedMonth = 0, selectedDay = 0, selectedHour = 0, selectedMinute = 0,
        selectedAmPm = 0, is24Hour = 1;

    // ---- Named elements ----

private:
    // Enables the device-settings Save when the index differs from the loaded one; never
    // disables it.
    static void Change_Test(int index, int loaded);
    static void Enable_Save();
    int Selected_Year() const;
    // The date and time the lists show.
    date_time::Clock_Choices Shown_Clock() const;
    // 1 while the hour list holds "00" to "23", 0 while it holds "01" to "12".
    std::atomic<int> hourList24{1};
    // The entry of the language the device runs in (none when no entry is marked current).
    void Select_Current_Language();
    void Fill_Years(int current_year);

    // The date and time the lists showed when the page last loaded or stored them: the clock is
    // the operator's to set only where the lists differ from it.
    date_time::Clock_Choices loadedClock{};

private:
    DEVICESETTINGS_LANGUAGE_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<DeviceSettings_Language>;
};
