#pragma once

// What the status bar's battery icon last drew, so that the tick redraws it only on a change.

// Written and read on the tick's thread only (Update_Battery_Icon).
struct Battery_Icon_State {
    // No percentage can be this: the first call always draws.
    static constexpr int Battery_Unset = -0x7fffffff;
    int shownBatteryPercent = Battery_Unset, shownAdapterConnected = Battery_Unset;
};
