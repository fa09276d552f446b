#pragma once

// What the home page calls on the language page: the page sits above the home page, so the home
// page reaches it through this interface instead of its class (the page object made by the
// application is cast to it). The page fills and reads its own elements; the home page only
// hands it the stored record and stores what it collects.

#include <cstdint>

#include "settings/language_settings/Language_Parameters.h"

// `DeviceSettings_Language`.
class Language_Page {
public:
    virtual ~Language_Page() = default;
    // The current language and the device clock, with the stored clock format and year when there
    // is a record (null: none stored yet).
    virtual void Load_Record(const Param_Store::Language_Parameters* record) = 0;
    // Announces the clock format and, when the operator chose another date or time on the page
    // (or `resetYear`), sets the device clock from the lists, then has the live graph's time axis
    // and chart follow the new clock; false when refused. The home page's one way of setting the
    // clock.
    virtual bool SetDeviceTime(std::uint8_t resetYear) = 0;
    virtual void Record_Loaded_Choices() = 0;
    virtual Param_Store::Language_Parameters Collect_Record(bool reset_year) const = 0;
    // The clock format's button checked (`format` 0: 12 hours, else 24 hours).
    virtual void Check_Time_Format(int format) = 0;
    // The choices take touches (false while a log runs: the page then says why).
    virtual void Enable_Choices(bool enabled) = 0;
    // The notice that the chosen language takes over at the next start.
    virtual void Show_Restart_Warning() = 0;
};
