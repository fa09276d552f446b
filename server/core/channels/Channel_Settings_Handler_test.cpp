#include "server/core/channels/Channel_Settings_Handler.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "platform/kernel/Named_Event.h"
#include "server/core/channels/testing/Channel_Test_Support.h"

namespace server::testing {
namespace {

using Channels = Channel_Test;

const std::string No_Value = "ERRID 0;";

// The listing of channels T1..T<count> as Store_Channels makes them, numbered from 1.
std::string Listing(int count) {
    std::string listing = "CHL ";
    for (int n = 1; n <= count; ++n) {
        listing += std::to_string(n) + ":" + std::to_string((n - 1) % 20 + 1) + (n < count ? "," : ";");
    }
    return listing;
}

TEST_F(Channels, FourChannelsAreListedAndNumberedFromOne) {
    Store_Channels(4);
    auto third = Stored(2);
    third.Channel_Number = 7;
    ASSERT_EQ(settings.Channel_Settings_Edit(2, third), 0);

    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:2,3:8,4:4;"));
    EXPECT_EQ(state.Channel_Count, 4);
    EXPECT_EQ(state.Channel_ID_Table[3], 4);
    EXPECT_EQ(state.Channel_ID_Table[4], 0);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 4 NAME ?;"), Frame(516, "NAME T4;"));
}

TEST_F(Channels, QuestionsAreAnsweredInOrderAndASettingIsStored) {
    Store_Channels(4);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME ?;DECP ?;"), Frame(516, "NAME T1;DECP 0;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME ?;DECP 2;"), Frame(516, Accepted));
    EXPECT_EQ(Stored(0).Decimal_Places, 2);
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), L"T1");
    EXPECT_EQ(Ask("% 0 0 00516 chid 1 decp ?;"), Frame(516, "decp 2;"));
    EXPECT_EQ(Stored_Count(), 4);
}

TEST_F(Channels, ColumnsConvertBetweenRecordAndPC) {
    Store_Channels(2);
    auto first = Stored(0);
    first.Channel_Type = 0;
    first.Input_Range_High = 12.5f;
    ASSERT_EQ(settings.Channel_Settings_Edit(0, first), 0);

    // The channel number is counted from 1 for the PC and stored as written.
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 CPINO ? CTYPE ? IMAX ? SCALE ? CUNIT ?;"),
              Frame(516, "CPINO 1;CTYPE 1;IMAX 12.500000;SCALE 0.000000;CUNIT X;"));
    ASSERT_EQ(settings.Channel_Settings_Edit(0, Channel(1, 0)), 0);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 CPINO 3;"), Frame(516, Accepted));
    EXPECT_EQ(Stored(0).Channel_Number, 3);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME Inlet water;"), Frame(516, Accepted));
    EXPECT_EQ(Stored(0).Channel_Number, 3);
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), L"Inlet water");
    // A PC names no math channel's sources: it turns no channel on an input into one.
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 CTYPE 1; CPINO -1; VCHNUM 0;"), Frame(516, Refused));
    EXPECT_EQ(Stored(0).Channel_Type, 1);
    ASSERT_EQ(settings.Channel_Settings_Edit(0, Math_Channel(L"Inlet water", 0, L"T2", L"T2")), 0);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 CTYPE ?;"), Frame(516, "CTYPE 1;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 CTYPE 0; CPINO 3; VCHNUM -1;"), Frame(516, Accepted));
    EXPECT_EQ(Stored(0).Channel_Type, 1);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME ?;CHIDA ?;"), Frame(516, "NAME Inlet water;CHIDA 4;"));
}

// Every channel keyword, asked and set on a stored channel: a set reaches its own field of the
// record and no other, and the question answers it. The keywords share one table of columns
// (three read and write the sub-sensor type, two the reset time, three the channel number), so a
// keyword bound to a neighbour's column shows here.
TEST_F(Channels, EveryChannelKeywordAnswersAndSetsItsOwnField) {
    const auto fields = [](const Param_Store::Channel_Parameters& r) {
        using std::to_wstring;
        return std::map<std::string, std::wstring>{
            {"Channel_Type", to_wstring(r.Channel_Type)},
            {"Input_Type", to_wstring(r.Input_Type)},
            {"Sensor_Type", to_wstring(r.Sensor_Type)},
            {"Sub_Type", to_wstring(r.Sub_Type)},
            {"Reset_Time", to_wstring(r.Reset_Time)},
            {"Reset_Time_Unit", to_wstring(r.Reset_Time_Unit)},
            {"Channel_Name", Param_Store::Record_Text(r.Channel_Name)},
            {"Channel_Number", to_wstring(r.Channel_Number)},
            {"Input_Range_Low", to_wstring(r.Input_Range_Low)},
            {"Input_Range_High", to_wstring(r.Input_Range_High)},
            {"Display_Range_Low", to_wstring(r.Display_Range_Low)},
            {"Display_Range_High", to_wstring(r.Display_Range_High)},
            {"Graph_Range_Low", to_wstring(r.Graph_Range_Low)},
            {"Graph_Range_High", to_wstring(r.Graph_Range_High)},
            {"Zero_Adjust", to_wstring(r.Zero_Adjust)},
            {"Decimal_Places", to_wstring(r.Decimal_Places)},
            {"Input_Unit_Type", to_wstring(r.Input_Unit_Type)},
            {"Unit_Type", to_wstring(r.Unit_Type)},
            {"Unit", to_wstring(r.Unit)},
            {"Filter", to_wstring(r.Filter)},
            {"Color_Index", to_wstring(r.Color_Index)},
            {"Scale_Factor", to_wstring(r.Scale_Factor)},
            {"Custom_Unit", Param_Store::Record_Text(r.Custom_Unit)},
            {"Input_Range", to_wstring(r.Input_Range)},
            {"Math_Operator", to_wstring(r.Math_Operator)},
            {"Scale_A", to_wstring(r.Scale_A)},
            {"Scale_B", to_wstring(r.Scale_B)},
            {"Virtual_Channel_Number", to_wstring(r.Virtual_Channel_Number)},
        };
    };
    struct Case {
        const char* key;
        const char* before;  // the answer for channel T1 on input 0
        const char* value;
        const char* field;
        const wchar_t* stored;
        const char* answer;
        // What the channel needs besides, written in the same request, and the fields it changes.
        const char* with = "";
        std::map<std::string, std::wstring> also = {};
        // The channel is a math channel the screen made ("T1", of T1 and T1) rather than T1 on
        // input 0: a PC names no sources, so it keeps a math channel's rather than making one.
        bool math_channel = false;
    };
    // Another kind of input brings the ranges the wizard proposes for it, where the request gives
    // none: a current 0 to 20 mA; the -10 V to +10 V range its own ends.
    const auto ranges = [](const wchar_t* in_low, const wchar_t* in_high, const wchar_t* low,
                           const wchar_t* high) {
        return std::map<std::string, std::wstring>{{"Input_Range_Low", in_low}, {"Input_Range_High", in_high},
                                                   {"Display_Range_Low", low},  {"Display_Range_High", high},
                                                   {"Graph_Range_Low", low},    {"Graph_Range_High", high}};
    };
    // A request that sets up the channel's kind or unit without a unit text of its own gives the
    // channel the text its unit list shows (quantity 14, voltage: "V" at position 1).
    const auto unit = [](const wchar_t* text, std::map<std::string, std::wstring> also = {}) {
        also["Custom_Unit"] = text;
        return also;
    };
    const Case cases[] = {
        {"CTYPE", "1", "1", "Channel_Type", L"0", "1", "CPINO -1;VCHNUM 0;", {}, true},
        // A current given no unit is in its own quantity's, mA, not left in the voltage's V.
        {"ITYPE", "2", "3", "Input_Type", L"3", "3", "",
         unit(L"mA",
              [&] {
                  auto also = ranges(L"0.000000", L"20.000000", L"0.000000", L"20.000000");
                  also["Input_Unit_Type"] = L"13";
                  also["Unit_Type"] = L"1";
                  also["Unit"] = L"0";
                  return also;
              }())},
        {"STYPE", "0", "-1", "Sensor_Type", L"-1", "-1", "", unit(L"V")},
        {"SSTYP", "-1", "0", "Sub_Type", L"0", "0", "", unit(L"V")},
        {"MESTY", "-1", "0", "Sub_Type", L"0", "0", "", unit(L"V")},
        {"EXV", "-1", "0", "Sub_Type", L"0", "0", "", unit(L"V")},
        {"RCT", "0", "6", "Reset_Time", L"6", "6"},
        {"TRCT", "0", "7", "Reset_Time", L"7", "7"},
        {"RCTU", "0", "2", "Reset_Time_Unit", L"2", "2"},
        {"NAME", "T1", "Inlet water", "Channel_Name", L"Inlet water", "Inlet water"},
        {"CPINO", "1", "4", "Channel_Number", L"4", "5"},
        {"CHIDA", "1", "6", "Channel_Number", L"6", "7"},
        {"CHIDB", "1", "8", "Channel_Number", L"8", "9"},
        {"IMIN", "-5.000000", "-2.5", "Input_Range_Low", L"-2.500000", "-2.500000"},
        {"IMAX", "5.000000", "2.5", "Input_Range_High", L"2.500000", "2.500000"},
        {"DMIN", "-10.000000", "-7.25", "Display_Range_Low", L"-7.250000", "-7.250000"},
        {"DMAX", "10.000000", "99.5", "Display_Range_High", L"99.500000", "99.500000"},
        {"GMIN", "-5.000000", "-2", "Graph_Range_Low", L"-2.000000", "-2.000000"},
        {"GMAX", "5.000000", "7.5", "Graph_Range_High", L"7.500000", "7.500000"},
        {"ZADJU", "0.000000", "0.75", "Zero_Adjust", L"0.750000", "0.750000"},
        {"DECP", "0", "2", "Decimal_Places", L"2", "2"},
        {"IUTYP", "14", "1", "Input_Unit_Type", L"1", "1", "", unit(L"in Hg")},
        {"UTYPE", "0", "1", "Unit_Type", L"1", "1", "", unit(L"V")},
        // V to kV: the display and graph range come along, the input range (in V) stays.
        {"UNIT", "1", "2", "Unit", L"2", "2", "",
         unit(L"kV", {{"Display_Range_Low", L"-0.010000"},
                      {"Display_Range_High", L"0.010000"},
                      {"Graph_Range_Low", L"-0.005000"},
                      {"Graph_Range_High", L"0.005000"}})},
        {"FILT", "0", "3", "Filter", L"3", "3"},
        {"LCLOR", "0", "5", "Color_Index", L"5", "5"},
        {"SCALE", "0.000000", "1.5", "Scale_Factor", L"1.500000", "1.500000"},
        {"CUNIT", "X", "psi", "Custom_Unit", L"psi", "psi"},
        {"IRANG", "3", "4", "Input_Range", L"4", "4", "",
         ranges(L"-10.000000", L"10.000000", L"-10.000000", L"10.000000")},
        {"AROPR", "0", "2", "Math_Operator", L"2", "2"},
        {"CHALS", "1.000000", "2.5", "Scale_A", L"2.500000", "2.500000"},
        {"CHBLS", "1.000000", "0.5", "Scale_B", L"0.500000", "0.500000"},
        {"VCHNUM", "0", "3", "Virtual_Channel_Number", L"3", "3", "CTYPE 1;CPINO -1;", {}, true},
    };
    static_assert(std::size(cases) == std::size(channels::Channel_Keywords), "every keyword of the table");
    Store_Channels(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(settings.Channel_Settings_Edit(
                      0, c.math_channel ? Math_Channel(L"T1", 0, L"T1", L"T1") : Channel(1, 0)),
                  0);
        const std::string head = std::string("% 0 0 00516 CHID 1 ") + c.key + " ";
        EXPECT_EQ(Ask(head + "?;"), Frame(516, std::string(c.key) + " " + c.before + ";"));
        auto expected = fields(Stored(0));
        ASSERT_EQ(expected.count(c.field), 1u);
        expected[c.field] = c.stored;
        for (const auto& [field, value] : c.also) expected[field] = value;
        EXPECT_EQ(Ask(head + c.value + ";" + c.with), Frame(516, Accepted));
        EXPECT_EQ(fields(Stored(0)), expected);
        EXPECT_EQ(Ask(head + "?;"), Frame(516, std::string(c.key) + " " + c.answer + ";"));
        EXPECT_EQ(Stored_Count(), 1);
    }
}

// A channel a PC sets up by its unit's positions carries the text the wizard's unit list shows
// for them, as one the wizard made does: its logs and the review name its unit. A text the PC
// gives is the channel's own, and a unit the operator types (quantity 17) keeps it.
TEST_F(Channels, AChannelSetUpByItsUnitsPositionsCarriesTheTextItsListShows) {
    struct Step {
        const char* request;
        const char* unit;  // the CUNIT answer afterwards
    };
    const Step steps[] = {
        {"CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; UTYPE 1; UNIT 0;", "\u00B0C"},
        {"CHID 1; UTYPE 0;", "\u00B0F"},
        {"CHID 1; NAME Kiln;", "\u00B0F"},
        {"CHID 2; CTYPE 0; ITYPE 0; STYPE 2; SSTYP 15; CPINO 1; NAME Bath; UTYPE 1; UNIT 1;", "K"},
        {"CHID 3; CTYPE 0; ITYPE 2; STYPE 0; CPINO 4; IRANG 3; NAME Supply; IUTYP 14; UTYPE 1; UNIT 1;", "V"},
        {"CHID 4; CTYPE 0; ITYPE 3; STYPE 0; CPINO 5; NAME Loop; IUTYP 13; UTYPE 1; UNIT 0;", "mA"},
        // Given no unit, a voltage or current channel is its quantity's, in the input's own unit.
        {"CHID 5; CTYPE 0; ITYPE 2; STYPE 0; CPINO 6; IRANG 3; NAME Bare;", "V"},
        {"CHID 6; CTYPE 0; ITYPE 2; STYPE 0; CPINO 7; IRANG 0; NAME Probe;", "mV"},
        {"CHID 7; CTYPE 0; ITYPE 3; STYPE 0; CPINO 8; NAME Sense;", "mA"},
        {"CHID 4; UNIT 1; CUNIT amps;", "amps"},
        {"CHID 4; IUTYP 17; UNIT 0; CUNIT rpm/s;", "rpm/s"},
        {"CHID 4; UNIT -1;", "rpm/s"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.request);
        ASSERT_EQ(Ask(std::string("% 0 0 00516 ") + step.request), Frame(516, Accepted));
        const std::string id = std::string(step.request).substr(5, 1);
        EXPECT_EQ(Ask("% 0 0 00516 CHID " + id + " CUNIT ?;"),
                  Frame(516, std::string("CUNIT ") + step.unit + ";"));
    }
}

// Every input a PC can make, made without any unit key, takes its own quantity's unit as the
// wizard proposes it for a new channel, never another quantity's (a strain gauge was logged in
// °F); an input of another quantity given no unit does the same on an edit.
TEST_F(Channels, EveryInputMadeWithoutAUnitTakesItsOwnQuantitysUnit) {
    struct Case {
        const char* request;
        const char* unit;  // IUTYP, UTYPE, UNIT and CUNIT answered afterwards
    };
    const Case cases[] = {
        {"CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Tc;",
         "IUTYP 0;UTYPE 0;UNIT 0;CUNIT \u00B0F;"},
        {"CHID 2; CTYPE 0; ITYPE 0; STYPE 1; SSTYP 0; CPINO 1; NAME Thermistor;",
         "IUTYP 0;UTYPE 0;UNIT 0;CUNIT \u00B0F;"},
        {"CHID 3; CTYPE 0; ITYPE 0; STYPE 2; SSTYP 3; CPINO 2; NAME Rtd;",
         "IUTYP 0;UTYPE 0;UNIT 0;CUNIT \u00B0F;"},
        {"CHID 4; CTYPE 0; ITYPE 1; STYPE 3; SSTYP 0; CPINO 4; NAME Load; DECP 2;",
         "IUTYP 2;UTYPE 1;UNIT 0;CUNIT N;"},
        {"CHID 5; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 6; IRANG 4; NAME Volts;",
         "IUTYP 14;UTYPE 1;UNIT 1;CUNIT V;"},
        {"CHID 6; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 7; IRANG 1; NAME Millivolts;",
         "IUTYP 14;UTYPE 1;UNIT 0;CUNIT mV;"},
        {"CHID 7; CTYPE 0; ITYPE 3; STYPE 0; SSTYP 0; CPINO 14; NAME Loop;",
         "IUTYP 13;UTYPE 1;UNIT 0;CUNIT mA;"},
        {"CHID 8; CTYPE 0; ITYPE 4; STYPE 0; SSTYP 0; CPINO 16; NAME Speed;",
         "IUTYP 0;UTYPE 0;UNIT 0;CUNIT Hz;"},
        {"CHID 9; CTYPE 0; ITYPE 4; STYPE 0; SSTYP 2; CPINO 17; NAME Flow;",
         "IUTYP 12;UTYPE 1;UNIT 0;CUNIT m\u00B3/s;"},
        {"CHID 10; CTYPE 0; ITYPE 4; STYPE 1; SSTYP 0; CPINO 18; NAME Total;",
         "IUTYP 1;UTYPE 1;UNIT 0;CUNIT mm\u00B3;"},
        // A resettable counter shows no unit: its text is empty.
        {"CHID 11; CTYPE 0; ITYPE 4; STYPE 2; SSTYP 0; CPINO 19; NAME Count;",
         "IUTYP 0;UTYPE 0;UNIT 0;CUNIT ;"},
        // Edits: another quantity takes its own unit, the same quantity keeps the one it has.
        {"CHID 5; ITYPE 1; STYPE 3; SSTYP 0; CPINO 5;", "IUTYP 2;UTYPE 1;UNIT 0;CUNIT N;"},
        {"CHID 5; ITYPE 3; STYPE 0; CPINO 10;", "IUTYP 13;UTYPE 1;UNIT 0;CUNIT mA;"},
        {"CHID 1; STYPE 2; SSTYP 4; CPINO 6;", "IUTYP 0;UTYPE 0;UNIT 0;CUNIT \u00B0F;"},
        {"CHID 1; UTYPE 1;", "IUTYP 0;UTYPE 1;UNIT 0;CUNIT \u00B0C;"},
        {"CHID 1; STYPE 0; SSTYP 2; CPINO 0;", "IUTYP 0;UTYPE 1;UNIT 0;CUNIT \u00B0C;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ASSERT_EQ(Ask(std::string("% 0 0 00516 ") + c.request), Frame(516, Accepted));
        const std::string request(c.request);
        const std::string id = request.substr(5, request.find(';') - 5);
        EXPECT_EQ(Ask("% 0 0 00516 CHID " + id + " IUTYP ?;UTYPE ?;UNIT ?;CUNIT ?;"), Frame(516, c.unit));
    }
}

// A voltage or current channel's input range is in the input's own unit (mV or V by its range,
// mA), its display and graph range in the channel's: a range a PC does not give is proposed in
// that unit, and a unit written over the PC brings the proposed display range along into it.
TEST_F(Channels, AVoltageOrCurrentChannelsDisplayRangeIsProposedInItsUnit) {
    struct Step {
        const char* request;
        const char* ranges;  // IMIN, IMAX, DMIN, DMAX, GMIN, GMAX and the unit text afterwards
    };
    const Step steps[] = {
        {"CHID 1; CTYPE 0; ITYPE 2; STYPE 0; CPINO 0; IRANG 3; NAME A; IUTYP 14; UTYPE 1; UNIT 0;",
         "IMIN -5.000000;IMAX 5.000000;DMIN -5000.000000;DMAX 5000.000000;GMIN -5000.000000;GMAX 5000.000000;"
         "CUNIT mV;"},
        {"CHID 1; UNIT 1;",
         "IMIN -5.000000;IMAX 5.000000;DMIN -5.000000;DMAX 5.000000;GMIN -5.000000;GMAX 5.000000;CUNIT V;"},
        {"CHID 1; UNIT 2;",
         "IMIN -5.000000;IMAX 5.000000;DMIN -0.005000;DMAX 0.005000;GMIN -0.005000;GMAX 0.005000;CUNIT kV;"},
        {"CHID 2; CTYPE 0; ITYPE 2; STYPE 0; CPINO 1; IRANG 0; NAME B; IUTYP 14; UTYPE 1; UNIT 1;",
         "IMIN -50.000000;IMAX 50.000000;DMIN -0.050000;DMAX 0.050000;GMIN -0.050000;GMAX 0.050000;CUNIT V;"},
        // A typed input range flows into the display range in the channel's unit.
        {"CHID 3; CTYPE 0; ITYPE 2; STYPE 0; CPINO 2; IRANG 4; IMIN 0; IMAX 10; NAME C; IUTYP 14; UNIT 0;",
         "IMIN 0.000000;IMAX 10.000000;DMIN 0.000000;DMAX 10000.000000;GMIN 0.000000;GMAX 10000.000000;"
         "CUNIT mV;"},
        {"CHID 4; CTYPE 0; ITYPE 3; STYPE 0; CPINO 3; NAME D; IUTYP 13; UTYPE 1; UNIT 1;",
         "IMIN 0.000000;IMAX 20.000000;DMIN 0.000000;DMAX 0.020000;GMIN 0.000000;GMAX 0.020000;CUNIT A;"},
        // Another unit brings the display and graph range along; a typed input range stays.
        {"CHID 3; UNIT 1;",
         "IMIN 0.000000;IMAX 10.000000;DMIN 0.000000;DMAX 10.000000;GMIN 0.000000;GMAX 10.000000;CUNIT V;"},
        {"CHID 3; GMAX 5; UNIT 0;",
         "IMIN 0.000000;IMAX 10.000000;DMIN 0.000000;DMAX 10000.000000;GMIN 0.000000;GMAX 5.000000;CUNIT mV;"},
        {"CHID 4; UNIT 0;",
         "IMIN 0.000000;IMAX 20.000000;DMIN 0.000000;DMAX 20.000000;GMIN 0.000000;GMAX 20.000000;CUNIT mA;"},
        // Ranges the request gives are taken as given, in the channel's unit.
        {"CHID 5; CTYPE 0; ITYPE 2; STYPE 0; CPINO 4; IRANG 3; IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME E; "
         "IUTYP 14; UNIT 0;",
         "IMIN -5.000000;IMAX 5.000000;DMIN -5.000000;DMAX 5.000000;GMIN -5.000000;GMAX 5.000000;CUNIT mV;"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.request);
        ASSERT_EQ(Ask(std::string("% 0 0 00516 ") + step.request), Frame(516, Accepted));
        const std::string id = std::string(step.request).substr(5, 1);
        EXPECT_EQ(Ask("% 0 0 00516 CHID " + id + " IMIN ?;IMAX ?;DMIN ?;DMAX ?;GMIN ?;GMAX ?;CUNIT ?;"),
                  Frame(516, step.ranges));
    }
}

TEST_F(Channels, AnUnknownIdentifierSelectsANewChannelAfterTheLast) {
    Store_Channels(2);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 9 DECP ? IMIN ? NAME ?;"), Frame(516, "DECP 0;IMIN 0.000000;NAME ;"));
    EXPECT_EQ(Stored_Count(), 2);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 9 NAME Flow;DECP 1;CPINO 2;"), Frame(516, Accepted));
    ASSERT_EQ(Stored_Count(), 3);
    EXPECT_EQ(Param_Store::Record_Text(Stored(2).Channel_Name), L"Flow");
    EXPECT_EQ(Stored(2).Decimal_Places, 1);
    EXPECT_EQ(Stored(2).Channel_Type, 1);  // a kind column of 0 is a physical channel
    EXPECT_EQ(state.Channel_Count, 3);
    // The new channel keeps its identifier.
    EXPECT_EQ(Ask("% 0 0 00516 CHID 9 NAME ?;"), Frame(516, "NAME Flow;"));
}

// A channel made without a colour takes the first colour of the wizard's list that no other
// channel has, so that it can join a display group beside any of them; a colour given is kept, and
// a change to a stored channel leaves its colour alone.
TEST_F(Channels, ANewChannelWithoutAColourTakesTheFirstFreeOne) {
    Store_Channels(3);
    for (const auto& [index, colour] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 3}}) {
        auto record = Stored(index);
        record.Color_Index = colour;
        ASSERT_EQ(settings.Channel_Settings_Edit(index, record), 0);
    }
    struct Case {
        const char* request;
        int colour;
    };
    const Case cases[] = {
        {"% 0 0 00516 CHID 11 NAME Flow;CPINO 4;", 2},
        {"% 0 0 00516 CHID 12 NAME Tank;CPINO 5;", 4},
        {"% 0 0 00516 CHID 13 NAME Drain;CPINO 6;LCLOR 1;", 1},
        {"% 0 0 00516 CHID 14 NAME Pump;CPINO 7;", 5},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].request);
        ASSERT_EQ(Ask(cases[k].request), Frame(516, Accepted));
        EXPECT_EQ(Stored(static_cast<int>(k) + 3).Color_Index, cases[k].colour);
    }
    // T1 changes colour; then Flow, unchanged in colour, is changed.
    EXPECT_NE(Ask("% 0 0 00517 CHL ?;").find(" CHL 1:1,"), std::string::npos);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 LCLOR 2;"), Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 4 DECP 1;"), Frame(516, Accepted));
    EXPECT_EQ(Stored(3).Color_Index, 2);
}

TEST_F(Channels, MalformedRequestsAreRefusedAndStoreNothing) {
    Store_Channels(2);
    struct Case {
        const char* request;
        std::string payload;
    };
    const Case cases[] = {
        {"% 0 0 00516 CHID 1 COLOUR ?;", Refused},          // no such keyword
        {"% 0 0 00516 CHID 1 NAME ?;BOGUS 1;", Refused},    // the refusal replaces the answers
        {"% 0 0 00516 CHID 1 DECP;", No_Value},             // a keyword without its value
        {"% 0 0 00516 CHID 1 DECP two;", Refused},          // not a number
        {"% 0 0 00516 CHID 1 DECP 99999999999;", Refused},  // beyond 32 bits
        {"% 0 0 00516 CHID 1 IMIN 1e99;", Refused},         // beyond a float
        {"% 0 0 00516 CHID abc NAME ?;", Refused},          // an identifier that is no number
        {"% 0 0 00516 CHID 0 NAME ?;", Refused},            // identifiers start at 1
        {"% 0 0 00516 CHID 1 NAME 12345678901234567890123456789012345;", Refused},  // 35 characters
        {"% 0 0 00516 CHID 1 CUNIT 12345678901234567890;", Refused},                // 20 characters
        {"% 0 0 00516 NAME ?;", ""},                                                // no identifier: no items
        {"% 0 0 00516 CHID ?;", ""},
        {"% 0 0 00516;", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Ask(c.request), Frame(516, c.payload)) << c.request;
    EXPECT_EQ(Stored(0).Decimal_Places, 0);
    EXPECT_EQ(Stored(0).Input_Range_Low, -5.0f);
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), L"T1");
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Custom_Unit), L"X");
    EXPECT_EQ(Stored_Count(), 2);

    // The longest texts the record holds are taken whole.
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME 1234567890123456789012345678901234;"), Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 CUNIT 1234567890123456789;"), Frame(516, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), L"1234567890123456789012345678901234");
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Custom_Unit), L"1234567890123456789");
}

// A key the code does not have refuses the whole request wherever it stands: a setting before it
// is not stored, and what follows it is not read.
TEST_F(Channels, ASettingBeforeAnUnknownKeyIsNotStored) {
    Store_Channels(1);
    for (std::string request : {"% 0 0 00516 CHID 1 DECP 3 BOGUS 1;", "% 0 0 00516 CHID 1 DECP 3; BOGUS ?;",
                                "% 0 0 00516 CHID 1 DECP ?; DECP 3; BOGUS 1; FILT 2;"}) {
        EXPECT_EQ(Ask(request), Frame(516, Refused)) << request;
        EXPECT_EQ(Stored(0).Decimal_Places, 0) << request;
        EXPECT_EQ(Stored(0).Filter, 0) << request;
    }
}

// A channel's name travels as UTF-8 both ways, so it reads back as it was sent and a write of
// another field keeps it; a name the lists could not show, or bytes that are no UTF-8, are
// refused with the stored name kept.
TEST_F(Channels, ANameTravelsAsUtf8AndIsRefusedNeverChanged) {
    Store_Channels(1);
    auto first = Stored(0);
    ASSERT_TRUE(Param_Store::Set_Record_Text(first.Channel_Name, L"Temp \u6E29\u5EA6"));
    ASSERT_EQ(settings.Channel_Settings_Edit(0, first), 0);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME ?;"), Frame(516, "NAME Temp \xE6\xB8\xA9\xE5\xBA\xA6;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 DECP 1;"), Frame(516, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), L"Temp \u6E29\u5EA6");
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME D\xC3\xA9"
                  "bit;"),
              Frame(516, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), L"D\u00E9bit");
    // 34 characters are the record's, whatever their bytes.
    std::string accented;
    for (int i = 0; i < 34; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME " + accented + ";"), Frame(516, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), std::wstring(34, L'\u00E9'));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME " + accented + "e;"), Frame(516, Refused));

    const char* refused[] = {
        "% 0 0 00516 CHID 1 NAME D\xE9"
        "bit;",                                       // ISO 8859-1, no UTF-8
        "% 0 0 00516 CHID 1 NAME \xEF\xBB\xBFOven;",  // a byte-order mark
        "% 0 0 00516 CHID 1 NAME Oven\xC2\xA0;",      // a trailing no-break space
        "% 0 0 00516 CHID 1 NAME Oven\xE3\x80\x80"
        "2;",  // an ideographic space
        "% 0 0 00516 CHID 1 NAME Oven\xE2\x80\x8B"
        "2;",  // a zero-width space
        "% 0 0 00516 CHID 1 NAME Oven,2;",
        "% 0 0 00516 CHID 1 NAME Oven:2;",
        "% 0 0 00516 CHID 1 NAME Oven/2;",
        "% 0 0 00516 CHID 1 NAME Oven\xF0\x9F\x94\xA5;",  // an emoji
    };
    for (const char* request : refused) {
        EXPECT_EQ(Ask(request), Frame(516, Refused)) << request;
        EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), std::wstring(34, L'\u00E9')) << request;
    }
}

// Two channels' names differ by more than letter case or a compatibility form, as the screen's
// wizard holds them; a channel keeps its own name in any case.
TEST_F(Channels, ANameThatDiffersFromAnothersOnlyByCaseIsRefused) {
    Store_Channels(2);
    ASSERT_EQ(Ask("% 0 0 00516 CHID 1 NAME Boiler;"), Frame(516, Accepted));
    for (const char* request : {"% 0 0 00516 CHID 2 NAME BOILER;", "% 0 0 00516 CHID 2 NAME boiler;",
                                "% 0 0 00516 CHID 2 NAME \xEF\xBC\xA2oiler;"}) {
        EXPECT_EQ(Ask(request), Frame(516, Refused)) << request;
    }
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME BOILER;"), Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 2 NAME Boiler 2;"), Frame(516, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored(0).Channel_Name), L"BOILER");
    EXPECT_EQ(Param_Store::Record_Text(Stored(1).Channel_Name), L"Boiler 2");
}

TEST_F(Channels, DeletesRenumberTheIdentifiers) {
    Store_Channels(4);
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:2,3:3,4:4;"));
    EXPECT_EQ(Ask("% 0 0 00518 CHID 2 NAME T2;"), Frame(518, Accepted));
    EXPECT_EQ(state.Channel_Count, 3);
    EXPECT_EQ(Ask("% 0 0 00518 CHID 3;"), Frame(518, Accepted));
    ASSERT_EQ(Stored_Count(), 2);
    EXPECT_EQ(state.Channel_ID_Table[0], 1);
    EXPECT_EQ(state.Channel_ID_Table[1], 4);
    EXPECT_EQ(state.Channel_ID_Table[2], 0);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 4 NAME ?;"), Frame(516, "NAME T4;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME ?;"), Frame(516, "NAME T1;"));

    // Nothing is deleted for an identifier no channel has, or a request with another keyword.
    EXPECT_EQ(Ask("% 0 0 00518 CHID 2;"), Frame(518, Refused));
    EXPECT_EQ(Ask("% 0 0 00518 CHID 1 DECP 2;"), Frame(518, Refused));
    EXPECT_EQ(Ask("% 0 0 00518 NAME T1;"), Frame(518, Refused));
    EXPECT_EQ(Stored_Count(), 2);
}

// A PC's delete of a math channel's source takes the math channel along (as the screen's delete
// does), with its identifier; every channel left keeps its own identifier, whatever order the
// deletes came in.
TEST_F(Channels, DeletingASourceTakesItsMathChannelsAndEveryOtherChannelKeepsItsIdentifier) {
    Store_Channels(5);
    ASSERT_EQ(settings.Channel_Settings_Set(Math_Channel(L"Sum", 0, L"T1", L"T4")), 0);
    ASSERT_EQ(settings.Channel_Settings_Set(Math_Channel(L"Copy", 1, L"T5", L"T5")), 0);
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:2,3:3,4:4,5:5,6:0,7:0;"));
    EXPECT_EQ(Ask("% 0 0 00518 CHID 4;"), Frame(518, Accepted));
    EXPECT_EQ(Stored_Count(), 5);
    EXPECT_EQ(state.Channel_Count, 5);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 7 NAME ?;"), Frame(516, "NAME Copy;"));
    const std::uint16_t left[] = {1, 2, 3, 5, 7, 0};
    for (std::size_t p = 0; p < std::size(left); ++p) EXPECT_EQ(state.Channel_ID_Table[p], left[p]) << p;
    // A later delete of a channel before the first: each channel is still found by its own.
    EXPECT_EQ(Ask("% 0 0 00518 CHID 1;"), Frame(518, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 2 NAME ?;"), Frame(516, "NAME T2;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 3 NAME ?;"), Frame(516, "NAME T3;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 5 NAME ?;"), Frame(516, "NAME T5;"));
    EXPECT_EQ(Ask("% 0 0 00518 CHID 3;"), Frame(518, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 5 NAME ?;"), Frame(516, "NAME T5;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 7 NAME ?;"), Frame(516, "NAME Copy;"));
    EXPECT_EQ(Stored_Count(), 3);
    // A channel made later under the deleted source's name: no math channel names it.
    EXPECT_EQ(Ask("% 0 0 00516 CHID 9; CTYPE 0; ITYPE 2; STYPE 0; SSTYP -1; IRANG 3; CPINO 3; NAME T4;"),
              Frame(516, Accepted));
    for (int p = 0; p < Stored_Count(); ++p) {
        EXPECT_NE(Param_Store::Record_Text(Stored(p).Source_Channel_A), L"T4") << p;
        EXPECT_NE(Param_Store::Record_Text(Stored(p).Source_Channel_B), L"T4") << p;
    }
}

TEST_F(Channels, AListingWithoutChannelsOrQuestionIsRefused) {
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "ERRID 15344;"));
    Store_Channels(1);
    EXPECT_EQ(Ask("% 0 0 00517 CHL 1;"), Frame(517, Refused));
    EXPECT_EQ(Ask("% 0 0 00517 XYZ CHL ?;"), Frame(517, "CHL 1:1;"));
}

TEST_F(Channels, DisplayGroupsAreListedAndReadOnly) {
    Store_Channels(3);
    ASSERT_EQ(settings.Update_Channel_Group(0, {true}), 0);
    ASSERT_EQ(settings.Update_Channel_Group(2, {true, true}), 0);
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:2,3:3;"));
    EXPECT_EQ(Ask("% 0 0 00520 DGRPL ?;"), Frame(520, "DGRPL 1:1:0,2:3:0,3:3:1;"));
    EXPECT_EQ(Ask("% 0 0 00520 DGRPL 1;"), Frame(520, Refused));
    EXPECT_EQ(Ask("% 0 0 00520 DGRPL;"), Frame(520, Refused));
    EXPECT_EQ(Ask("% 0 0 00520 GROUPS ?;"), Frame(520, Refused));
    ASSERT_EQ(settings.Update_Channel_Group(0, {false}), 0);
    ASSERT_EQ(settings.Update_Channel_Group(2, {false, false}), 0);
    EXPECT_EQ(Ask("% 0 0 00520 DGRPL ?;"), Frame(520, "DGRPL;"));
}

TEST_F(Channels, NameListsAndTheCodesWithoutItems) {
    struct Case {
        const char* request;
        int code;
        std::string payload;
    };
    const Case cases[] = {
        {"% 0 0 00522 CTYPE ?;", 522, "CTYPE Physical Channel,Virtual Channel;"},
        {"% 0 0 00522 CTYPE 1;", 522, No_Value},
        {"% 0 0 00522 ITYPE ?;", 522, No_Value},
        {"% 0 0 00523 ITYPE ?;", 523, "ITYPE Temperature,Strain Gauge,Digital;"},
        {"% 0 0 00524 ITYPE temperature STYPE ?;", 524, "STYPE ,,,,;"},
        {"% 0 0 00524 ITYPE Strain Gauge STYPE ?;", 524, No_Value},
        {"% 0 0 00524 ITYPE Digital XYZ ?;", 524, No_Value},
        {"% 0 0 00524 STYPE ?;", 524, ""},
        {"% 0 0 00525 SSTYP ?;", 525, ""},
        {"% 0 0 00525 SSTYP ? NAME ?;", 525, No_Value},
        {"% 0 0 00519 ANY ?;", 519, ""},
        {"% 0 0 00521 ANY ?;", 521, No_Value},
    };
    for (const auto& c : cases) EXPECT_EQ(Ask(c.request), Frame(c.code, c.payload)) << c.request;
}

TEST_F(Channels, MoreItemsThanARequestCarriesAreRefused) {
    Store_Channels(1);
    std::string request = "% 0 0 00516 CHID 1";
    for (int i = 0; i < 41; ++i) request += " DECP ?";
    EXPECT_EQ(Ask(request + ";"), Frame(516, Refused));
    std::string forty = "% 0 0 00516 CHID 1";
    for (int i = 0; i < 40; ++i) forty += " UNIT ?";
    std::string answers;
    for (int i = 0; i < 40; ++i) answers += "UNIT 1;";
    EXPECT_EQ(Ask(forty + ";"), Frame(516, answers));
}

TEST_F(Channels, ThirtySixChannelsAreAllReachableAndAThirtySeventhIsRefused) {
    Store_Channels(36);
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, Listing(36)));
    EXPECT_EQ(state.Channel_Count, 36);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 36 NAME ?;CPINO ?;"), Frame(516, "NAME T36;CPINO 16;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 36 DECP 3;"), Frame(516, Accepted));
    EXPECT_EQ(Stored(35).Decimal_Places, 3);

    EXPECT_EQ(Ask("% 0 0 00516 CHID 37 NAME Extra;"), Frame(516, Refused));
    EXPECT_EQ(Stored_Count(), 36);
    EXPECT_EQ(state.Channel_Count, 36);
    EXPECT_EQ(Ask("% 0 0 00518 CHID 36;"), Frame(518, Accepted));
    EXPECT_EQ(Stored_Count(), 35);
}

TEST_F(Channels, ChannelsBeyondTheTwentiethAreReadAndWritten) {
    Store_Channels(25);
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, Listing(25)));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 25 NAME ?;CPINO ?;"), Frame(516, "NAME T25;CPINO 5;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 23 NAME Stack;GMAX 4.5;"), Frame(516, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored(22).Channel_Name), L"Stack");
    EXPECT_EQ(Stored(22).Graph_Range_High, 4.5f);
    // Every input is taken; a PC names no math channel's sources, so it makes none either.
    EXPECT_EQ(Ask("% 0 0 00516 CHID 26 NAME New;"), Frame(516, Refused));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 26 NAME New;CTYPE 1;VCHNUM 0;"), Frame(516, Refused));
    EXPECT_EQ(Stored_Count(), 25);
    // One the screen made beyond them is read and written.
    ASSERT_EQ(settings.Channel_Settings_Set(Math_Channel(L"Sum", 0, L"T1", L"T2")), 0);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 26 NAME ?;AROPR 1;"), Frame(516, Accepted));
    EXPECT_EQ(Stored(25).Math_Operator, 1);
    EXPECT_EQ(Stored_Count(), 26);
}

// The channel map as the wizard keeps it: a model's analogue inputs (16 on models 2 and 4, 8 on
// the others), each input and each math channel taken once, a pair taking both its inputs.
TEST_F(Channels, AChannelOnAnInputInUseOrBeyondTheModelIsRefused) {
    const std::string voltage = "CTYPE 0; ITYPE 2; STYPE 0; SSTYP -1; IRANG 3; CPINO ";
    struct Case {
        std::int32_t model;
        int inputs;  // channels made on inputs 0, 1, ... before the case's request
        std::string request;
        bool taken;
    };
    const Case cases[] = {
        {4, 16, voltage + "0;", false},   // a 17th channel on a model 4: every input taken
        {4, 15, voltage + "15;", true},   // its sixteenth input
        {4, 15, voltage + "16;", false},  // a digital input is no voltage input
        {1, 8, voltage + "7;", false},    // taken
        {1, 7, voltage + "8;", false},    // a ninth input on a model of eight
        {3, 7, voltage + "7;", true},
        {2, 4, "CTYPE 0; ITYPE 1; STYPE 2; SSTYP 0; IUTYP 2; CPINO 1;", false},  // pair 3 - 4: both taken
        {2, 3, "CTYPE 0; ITYPE 1; STYPE 2; SSTYP 0; IUTYP 2; CPINO 1;", false},  // pair 3 - 4: input 3
        {2, 4, "CTYPE 0; ITYPE 1; STYPE 2; SSTYP 0; IUTYP 2; CPINO 4;", true},   // pair 9 - 10
        {2, 4, "CTYPE 0; ITYPE 4; STYPE 0; SSTYP 0; CPINO 16;", true},
        {2, 0, "CTYPE 1; CPINO -1; VCHNUM 0;", false},  // a PC names no math channel's sources
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // A fresh list each time: every stored channel deleted.
        while (Stored_Count() > 0) ASSERT_EQ(settings.Channel_Settings_Delete({0}), 0);
        state.Model_Number = c.model;
        for (int n = 0; n < c.inputs; ++n) {
            ASSERT_EQ(Ask("% 0 0 00516 CHID " + std::to_string(n + 1) + "; " + voltage + std::to_string(n) +
                          "; NAME V" + std::to_string(n) + ";"),
                      Frame(516, Accepted))
                << n;
        }
        EXPECT_EQ(Ask("% 0 0 00516 CHID 40; " + c.request + " NAME New;"),
                  Frame(516, c.taken ? Accepted : Refused));
        EXPECT_EQ(Stored_Count(), c.inputs + (c.taken ? 1 : 0));
    }
    // A math channel's slot is taken once too: two the screen made, the second moved by a PC.
    ASSERT_EQ(settings.Channel_Settings_Set(Math_Channel(L"M1", 0, L"New", L"New")), 0);
    ASSERT_EQ(settings.Channel_Settings_Set(Math_Channel(L"M2", 1, L"New", L"New")), 0);
    (void)Ask("% 0 0 00517 CHL ?;");
    const std::string second = "% 0 0 00516 CHID " + std::to_string(Stored_Count()) + "; ";
    // The slots are M1 to M16, and a math channel takes no input.
    const struct {
        const char* request;
        bool taken;
    } moves[] = {{"VCHNUM 0;", false},  {"VCHNUM 2;", true},           {"VCHNUM 15; AROPR 3;", true},
                 {"VCHNUM 16;", false}, {"CPINO 2; VCHNUM 1;", false}, {"VCHNUM -1;", false}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.request);
        const auto before = Stored(Stored_Count() - 1).Virtual_Channel_Number;
        EXPECT_EQ(Ask(second + move.request), Frame(516, move.taken ? Accepted : Refused));
        if (!move.taken) {
            EXPECT_EQ(Stored(Stored_Count() - 1).Virtual_Channel_Number, before);
        }
    }
    EXPECT_EQ(Stored(Stored_Count() - 1).Virtual_Channel_Number, 15);
}

TEST_F(Channels, OnlyAWriteMakesTheEngineReloadItsChannels) {
    Store_Channels(2);
    ASSERT_TRUE(Param_Store::Configuration_Manager::Register_Notification(
        L"Engine_Channel_Event", Param_Store::CONFIG_NOTIFY_TYPE_CHANNEL));
    auto engine = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Engine_Channel_Event"));
    ASSERT_TRUE(engine);

    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:2;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 NAME ?;DECP ?;"), Frame(516, "NAME T1;DECP 0;"));
    EXPECT_EQ(Ask("% 0 0 00520 DGRPL ?;"), Frame(520, "DGRPL;"));
    EXPECT_EQ(engine.Wait(0), platform::Wait_Result::Timed_Out);

    EXPECT_EQ(Ask("% 0 0 00516 CHID 2 DECP 4;"), Frame(516, Accepted));
    EXPECT_EQ(engine.Wait(0), platform::Wait_Result::Signalled);
    EXPECT_EQ(Ask("% 0 0 00518 CHID 2;"), Frame(518, Accepted));
    EXPECT_EQ(engine.Wait(0), platform::Wait_Result::Signalled);
}

TEST_F(Channels, ChangesOnTheTouchScreenShowInTheNextRequest) {
    Store_Channels(2);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 2 NAME ?;"), Frame(516, "NAME T2;"));
    auto second = Stored(1);
    ASSERT_TRUE(Param_Store::Set_Record_Text(second.Channel_Name, L"Renamed"));
    ASSERT_EQ(settings.Channel_Settings_Edit(1, second), 0);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 2 NAME ?;"), Frame(516, "NAME Renamed;"));
}

}  // namespace
}  // namespace server::testing
