#pragma once

// The texts that the settings loads put in the home page's lists, as plain functions (tests of the
// pages that show those lists make their rows with them).

#include <string>

#include "platform/clock/Clock.h"

// An alarm history row's time of detection, from the record's local time: "h:m:s d/m/yyyy" and a
// line break, each number without leading zeros, as the history list has always shown it.
std::wstring Alarm_History_Time_Text(const platform::System_Time& local);
