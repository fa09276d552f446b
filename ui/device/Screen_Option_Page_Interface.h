#pragma once

// What the home page calls on the display-options page: the page sits above the home page, so the
// home page reaches it through this interface instead of its class. The page fills and reads its
// own elements; the home page hands it the stored record and stores what it collects.

#include "settings/screen_options/Screen_Option_Parameters.h"

// `DeviceSettings_ScreenOpt`.
class Screen_Option_Page {
public:
    virtual ~Screen_Option_Page() = default;
    virtual void Load_Record(const Param_Store::Screen_Option_Parameters* record) = 0;
    virtual Param_Store::Screen_Option_Parameters Collect_Record() const = 0;
};
