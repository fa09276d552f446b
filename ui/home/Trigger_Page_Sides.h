#pragma once

// The trigger page's start and stop halves as the home page's load and save walk them: the same
// steps for both, each reaching its half's elements through the page's bound members.

#include <array>
#include <memory>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "ui/setup/TriggerSettings.h"

namespace trigger_sides {

template <class Kind>
using Part = std::shared_ptr<Kind> TriggerSettings::*;

struct Side {
    Part<platform::xaml::ComboBox> am_pm, day, month, year;
    Part<platform::xaml::TextBox> hour, minute, second;
    // In the order of the stored week day (Sunday first).
    std::array<Part<platform::xaml::RadioButton>, 7> week_days;
    // Alarm output and external input 1 to 4.
    std::array<Part<platform::xaml::RadioButton>, 4> alarm_outputs, external_inputs;
};

inline constexpr std::array<Side, 2> Sides = {{
    {&TriggerSettings::Start_AM_PM_Selector,
     &TriggerSettings::day,
     &TriggerSettings::month,
     &TriggerSettings::year,
     &TriggerSettings::hour,
     &TriggerSettings::min,
     &TriggerSettings::sec,
     {&TriggerSettings::StartSu, &TriggerSettings::StartMo, &TriggerSettings::StartTu,
      &TriggerSettings::StartWe, &TriggerSettings::StartTh, &TriggerSettings::StartFr,
      &TriggerSettings::StartSa},
     {&TriggerSettings::TAlarmOutput1, &TriggerSettings::TAlarmOutput2, &TriggerSettings::TAlarmOutput3,
      &TriggerSettings::TAlarmOutput4},
     {&TriggerSettings::StartDigitalChannel1, &TriggerSettings::StartDigitalChannel2,
      &TriggerSettings::StartDigitalChannel3, &TriggerSettings::StartDigitalChannel4}},
    {&TriggerSettings::Stop_AM_PM_Selector,
     &TriggerSettings::StopDay,
     &TriggerSettings::StopMonth,
     &TriggerSettings::StopYear,
     &TriggerSettings::StopHour,
     &TriggerSettings::StopMin,
     &TriggerSettings::StopSec,
     {&TriggerSettings::StopSu, &TriggerSettings::StopMo, &TriggerSettings::StopTu, &TriggerSettings::StopWe,
      &TriggerSettings::StopTh, &TriggerSettings::StopFr, &TriggerSettings::StopSa},
     {&TriggerSettings::StopAlarmOutput1, &TriggerSettings::StopAlarmOutput2,
      &TriggerSettings::StopAlarmOutput3, &TriggerSettings::StopAlarmOutput4},
     {&TriggerSettings::StopDigitalChannel1, &TriggerSettings::StopDigitalChannel2,
      &TriggerSettings::StopDigitalChannel3, &TriggerSettings::StopDigitalChannel4}},
}};

// The element of a numbered choice (1 to N); empty for a number outside the set.
template <std::size_t N>
std::shared_ptr<platform::xaml::RadioButton> Choice(
    const TriggerSettings& page, const std::array<Part<platform::xaml::RadioButton>, N>& set, int number) {
    if (number < 1 || static_cast<std::size_t>(number) > N) return nullptr;
    return page.*set[static_cast<std::size_t>(number - 1)];
}

// The number (1 to N) of the checked element of a choice; 0 when none is checked.
template <std::size_t N>
int Checked_Choice(const TriggerSettings& page, const std::array<Part<platform::xaml::RadioButton>, N>& set) {
    for (std::size_t i = 0; i < N; ++i) {
        const auto& button = page.*set[i];
        if (button && button->Get_Is_Checked()) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace trigger_sides
