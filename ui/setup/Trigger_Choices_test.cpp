/*
 * Checks the pure rule functions that turn what the operator picks on the trigger page into stored
 * choices and page changes. Each test builds its inputs as literals, calls the rule directly and
 * compares the returned struct field by field, so no page or device clock is needed. Most cases
 * sit in tables walked by a loop, where a new case is one more row. The tests share no state,
 * though the last one feeds one result into the next call, as repeated clicks on the page would.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "ui/setup/Trigger_Page_Rules.h"

namespace trigger_choices_test {

using namespace trigger_page;

// The value is cut from the button name by position: a name containing "Start" loses 5 characters,
// any other loses 4, so "StopMo" gives "Mo". "Sto" is shorter than the cut, which is clamped to
// its length and leaves an empty value instead of throwing. Renaming a button therefore changes
// what is stored.
TEST(Trigger_Choices, ButtonNamesCarryTheirValues) {
    const struct {
        const wchar_t* name;
        Choice_Member member;
        std::wstring value;
    } week_days[] = {
        // clang-format off
        {L"StartSu", Choice_Member::Start_Week, L"Su"},
        {L"StartSa", Choice_Member::Start_Week, L"Sa"},
        {L"StopMo", Choice_Member::Stop_Week, L"Mo"},
        {L"StopFr", Choice_Member::Stop_Week, L"Fr"},
        {L"Sto", Choice_Member::Stop_Week, L""},
        // clang-format on
    };
    for (const auto& c : week_days) {
        const auto choice = Week_Day_Choice(c.name);
        EXPECT_EQ(choice.member, c.member);
        EXPECT_EQ(choice.value, c.value);
    }
    // The side is decided by the text "TAlarmOutput", matched with its capital T.
    // "StopAlarmOutput1" has a lower-case p before "Alarm", so it does not match and falls to the
    // stop side.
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
    // Just the last character is taken, so a number of two digits would lose its first one.
    EXPECT_EQ(Final_Digit(L"StartDigitalChannel2"), L"2");
    EXPECT_EQ(Final_Digit(L"StopDigitalChannel4"), L"4");
    // An empty name must give an empty value, because reading the last character of an empty view
    // is undefined.
    EXPECT_EQ(Final_Digit(L""), L"");
}

TEST(Trigger_Types, AChosenTypeSetsStateAmPmAndProposal) {
    using A = Am_Pm_Change;
    using P = Proposal_Kind;
    constexpr int Clock_12 = Time_Format_12H;
    constexpr int Clock_24 = Time_Format_24H;
    const struct {
        int index, time_format;
        // Selects the start or stop state name. It also decides the last two columns: the week
        // days collapse just for a start of type 2.
        bool start;
        std::wstring state;
        A am_pm;
        P proposal;
        bool collapse_week_days;
        // Empty for a stop type, which must leave the start flag alone; that differs from 0, which
        // a start type of None writes.
        std::optional<int> start_trigger_set;
    } cases[] = {
        {0, Clock_24, true, L"Start_None", A::Leave, P::None, false, 0},
        {1, Clock_12, true, L"Start_Timer", A::Collapse, P::None, false, 1},
        {2, Clock_12, true, L"Start_DateTime", A::Show, P::Date_And_Time, true, 1},
        {2, Clock_24, true, L"Start_DateTime", A::Collapse, P::Date_And_Time, true, 1},
        {2, 5, true, L"Start_DateTime", A::Leave, P::Date_And_Time, true, 1},
        {3, Clock_12, true, L"Start_WeekdayTime", A::Show, P::Time_Only, false, 1},
        {4, Clock_12, true, L"Start_Alarm", A::Leave, P::None, false, 1},
        {5, Clock_24, true, L"Start_Threshold", A::Leave, P::None, false, 1},
        {6, Clock_24, true, L"Start_External", A::Leave, P::None, false, 1},
        {0, Clock_24, false, L"Stop_None", A::Leave, P::None, false, std::nullopt},
        {1, Clock_12, false, L"Stop_Timer", A::Collapse, P::None, false, std::nullopt},
        {2, Clock_12, false, L"Stop_DateTime", A::Show, P::Date_And_Time, false, std::nullopt},
        {3, Clock_24, false, L"Stop_WeekdayTime", A::Collapse, P::Time_Only, false, std::nullopt},
        {5, Clock_24, false, L"Stop_Threshold", A::Leave, P::None, false, std::nullopt},
        {6, Clock_12, false, L"Stop_External", A::Leave, P::None, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto choice = Choose_Type(c.index, c.time_format, c.start);
        // Taken by value on purpose: streaming into the temporary Message returns a reference to
        // it, which would dangle after this statement.
        const auto what = ::testing::Message() << "index " << c.index << (c.start ? " start" : " stop");
        EXPECT_EQ(choice.state, c.state) << what;
        EXPECT_EQ(choice.am_pm, c.am_pm) << what;
        EXPECT_EQ(choice.proposal, c.proposal) << what;
        EXPECT_EQ(choice.collapse_week_days, c.collapse_week_days) << what;
        EXPECT_EQ(choice.start_trigger_set, c.start_trigger_set) << what;
    }
    // The Threshold entry has no text, so the operator cannot pick it from the list.
    EXPECT_EQ(Trigger_Types[Trigger_Threshold].message, nullptr);
}

using Four = std::array<bool, 4>;
constexpr bool Y = true;
constexpr bool N = false;

// Options: rising edge, falling edge, high level, low level.
TEST(Trigger_Choices, TheStartOptionLimitsTheStopOptions) {
    const struct {
        const char* what;
        // The first checked start option picks the row of allowed stop options. Low is the
        // fallback row, so {N, N, N, N} acts like low.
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
        // A check survives just where it was set before and its option is enabled: {N, N, Y, N}
        // against {N, Y, N, Y} leaves nothing checked.
        EXPECT_EQ(options.checked, c.stop_after) << c.what;
    }
}

// Start low, then start rising: falling and low come back enabled but unchecked, high goes.
TEST(Trigger_Choices, AnOptionDisabledOnceStaysUnchecked) {
    // The low row enables rising and high, so of falling, high and low just high stays checked.
    auto after_low = Allowed_Stop_Options({N, N, N, Y}, {N, Y, Y, Y});
    EXPECT_EQ(after_low.checked, (Four{N, N, Y, N}));
    // Passing on the reduced checks, not the first ones, is the point: the rule keeps no memory,
    // so falling and low cannot return checked.
    auto after_rising = Allowed_Stop_Options({Y, N, N, N}, after_low.checked);
    EXPECT_EQ(after_rising.enabled, (Four{Y, Y, N, Y}));
    EXPECT_EQ(after_rising.checked, (Four{N, N, N, N}));
}

}  // namespace trigger_choices_test
