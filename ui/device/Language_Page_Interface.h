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
};
