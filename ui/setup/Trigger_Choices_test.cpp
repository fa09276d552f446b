#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ui/setup/Trigger_Rules.h"

namespace {

using namespace trigger_rules;

TEST(Trigger_Choices, ButtonNamesCarryTheirValues) {
    const struct {
        const wchar_t* name;
        Choice_Member member;
        std::wstring value;
    } week_days[] = {
        {L"StartSu", Choice_Member::Start_Week, L"Su"}, {L"StartSa", Choice_Member::Start_Week, L"Sa"},
        {L"StopMo", Choice_Member::Stop_Week, L"Mo"},   {L"StopFr", Choice_Member::Stop_Week, L"Fr"},
        {L"Sto", Choice_Member::Stop_Week, L""},
    };
    for (const auto& c : week_days) {
        const auto choice = Week_Day_Choice(c.name);
        EXPECT_EQ(choice.member, c.member);
        EXPECT_EQ(choice.value, c.value);
    }
    const struct {
        const wchar_t* name;
        Choice_Member member;
        std::wstring value;
    } outputs[] = {
        {L"TAlarmOutput3", Choice_Member::Start_Alarm_Output, L"3"},
        {L"TAlarmOutput1", Choice_Member::Start_Alarm_Output, L"1"},
        {L"StopAlarmOutput1", Choice_Member::Stop_Alarm_Output, L"1"},
        {L"StopAlarmOutput4", Choice_Member::Stop_Alarm_Output, L"4"},
    };
    for (const auto& c : outputs) {
        const auto choice = Alarm_Output_Choice(c.name);
        EXPECT_EQ(choice.member, c.member);
        EXPECT_EQ(choice.value, c.value);
    }
    EXPECT_EQ(Final_Digit(L"StartDigitalChannel2"), L"2");
    EXPECT_EQ(Final_Digit(L"StopDigitalChannel4"), L"4");
    EXPECT_EQ(Final_Digit(L""), L"");
}

using Four = std::array<bool, 4>;
constexpr bool Y = true;
constexpr bool N = false;

// Options: rising edge, falling edge, high level, low level.
TEST(Trigger_Choices, TheStartOptionLimitsTheStopOptions) {
    const struct {
        const char* what;
        Four start, stop_before;
        Four enabled, stop_after;
    } cases[] = {
        {"rising: stop high disabled", {Y, N, N, N}, {Y, Y, Y, Y}, {Y, Y, N, Y}, {Y, Y, N, Y}},
        {"falling: stop low disabled", {N, Y, N, N}, {N, N, N, Y}, {Y, Y, Y, N}, {N, N, N, N}},
        {"high: stop rising and high disabled", {N, N, Y, N}, {N, N, Y, N}, {N, Y, N, Y}, {N, N, N, N}},
        {"low: stop falling and low disabled", {N, N, N, Y}, {N, Y, N, N}, {Y, N, Y, N}, {N, N, N, N}},
        {"none checked applies the low row", {N, N, N, N}, {Y, N, N, N}, {Y, N, Y, N}, {Y, N, N, N}},
        {"rising decides before falling", {Y, Y, N, N}, {N, N, Y, N}, {Y, Y, N, Y}, {N, N, N, N}},
        {"falling decides before high", {N, Y, Y, N}, {N, N, Y, N}, {Y, Y, Y, N}, {N, N, Y, N}},
        {"an enabled stop option keeps its check", {N, N, Y, N}, {N, Y, N, N}, {N, Y, N, Y}, {N, Y, N, N}},
    };
    for (const auto& c : cases) {
        const auto options = Allowed_Stop_Options(c.start, c.stop_before);
        EXPECT_EQ(options.enabled, c.enabled) << c.what;
        EXPECT_EQ(options.checked, c.stop_after) << c.what;
    }
}

// Start low, then start rising: falling and low come back enabled but unchecked, high goes.
TEST(Trigger_Choices, AnOptionDisabledOnceStaysUnchecked) {
    auto after_low = Allowed_Stop_Options({N, N, N, Y}, {N, Y, Y, Y});
    EXPECT_EQ(after_low.checked, (Four{N, N, Y, N}));
    auto after_rising = Allowed_Stop_Options({Y, N, N, N}, after_low.checked);
    EXPECT_EQ(after_rising.enabled, (Four{Y, Y, N, Y}));
    EXPECT_EQ(after_rising.checked, (Four{N, N, N, N}));
}

}  // namespace
