// The status bar's battery: the charge in percent, five bars, the charger symbol and the
// critical warning, following the battery monitor's published status.

#include "ui/home/MainPage_Battery_Icon.h"

#include <array>
#include <cstdio>
#include <string>

#include "ui/core/BattProcess.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Tick.h"

namespace {

// Level states by the highest percentage each covers; above 100 the level is left alone.
struct Level_Row {
    int up_to;
    const wchar_t* state;
};
constexpr std::array<Level_Row, 6> Level_Table = {{
    {10, L"critical"},
    {20, L"_20percent"},
    {40, L"_40percent"},
    {60, L"_60percent"},
    {80, L"_80percent"},
    {100, L"_100percent"},
}};

const wchar_t* Level_State(int percent) {
    for (const Level_Row& row : Level_Table) {
        if (percent <= row.up_to) return row.state;
    }
    return nullptr;
}

// The charger symbol, first rule that applies; empty leaves it as it is.
const wchar_t* Charger_State(int charge_state, int on_battery, int percent) {
    if (charge_state == 1) return L"Charging";
    if (on_battery == 0 && percent <= 99) return L"Charging";
    if (on_battery == 1 || charge_state == 2 || (charge_state == 0 && percent == 100)) return L"NotCharging";
    return nullptr;
}

// What the status bar shows of the battery at a level: its text and states.
struct Battery_Look {
    std::wstring text;
    const wchar_t* charger;
    const wchar_t* level_state;
};

Battery_Look Look_Of(const Battery_Status_Record& status, int level) {
    wchar_t text[24];
    std::swprintf(text, sizeof text / sizeof text[0], L"%d %%", level);
    return {text, Charger_State(status.chargeState.load(), status.onBattery.load(), level),
            Level_State(level)};
}

}  // namespace

struct MainPage::Battery_Icon_Parts {
    static void Show(MainPage& page, const Battery_Look& look) {
        if (page.Status_BatteryLevel) page.Status_BatteryLevel->Set_Text(look.text);
        if (look.charger != nullptr) (void)page.Go_To_State(look.charger, true);
        if (look.level_state != nullptr) (void)page.Go_To_State(look.level_state, true);
    }
};

int MainPage::Update_Battery_Icon(int& percent, int& adapter_connected) {
    const int adapter = battery_status_.adapterConnected.load();
    const int level = battery_status_.Percentage.load();
    percent = level;
    adapter_connected = adapter;
    if (level == battery_icon_.shownBatteryPercent && adapter == battery_icon_.shownAdapterConnected)
        return 0;
    battery_icon_.shownBatteryPercent = level;
    battery_icon_.shownAdapterConnected = adapter;
    home_tick::On_Ui(*this, [look = Look_Of(battery_status_, level)](MainPage& page) {
        Battery_Icon_Parts::Show(page, look);
    });
    return 0;
}

void MainPage::Show_Battery_Status() {
    // Drawn here and now; the tick, which keeps what it showed last, draws the same again at its
    // next look.
    Battery_Icon_Parts::Show(*this, Look_Of(battery_status_, battery_status_.Percentage.load()));
}
