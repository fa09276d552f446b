// Every number item of the server's commands, at the ends of what its page or record takes: the
// smallest and the largest value are stored and read back, one beyond each is refused with 15234
// and nothing of the device changes (its settings files, its clock). A table per command.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/clock/Test_Clock.h"
#include "server/core/channels/Channel_Table.h"
#include "server/core/testing/Server_Test_Support.h"

namespace server::number_ranges_test {

using testing::Accepted;
using testing::Frame;
using testing::Refused;

// One number item: the request's head up to the item, the item's key, its two ends and one value
// beyond each. `with` is written in the same request (the other end of a pair, a rate the value
// must not outrun). A query answers `low_answer`/`high_answer` where it differs from the value
// (a decimal item's six places, a channel number counted from 1); `answered` false for an item
// the next request reloads from elsewhere.
struct Number_Case {
    std::string head;
    std::string key;
    std::string low, high, below, above;
    std::string with = "";
    std::string low_answer = "", high_answer = "";
    bool answered = true;
};

// "%f" of the float a decimal text stands for.
std::string Decimal(const std::string& text) {
    char answer[64];
    std::snprintf(answer, sizeof answer, "%f", static_cast<double>(std::stof(text)));
    return answer;
}

class Number_Ranges : public testing::Server_Test {
protected:
    // 2024-03-05 10:20:30 UTC, frozen: the clock is part of what a refused request leaves.
    Number_Ranges()
        : clock(platform::File_Time_Of_Unix_Epoch + 1709634030ull * platform::File_Time_Per_Second) {}

    void SetUp() override {
        ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
        ASSERT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP -1; CPINO 0; NAME Tank; DECP 1;"),
                  Frame(516, Accepted));
        ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1;"));
    }

    // What the device holds: every settings file of the profiles and the clock.
    std::string Device_State() {
        std::vector<std::string> entries;
        for (auto it = std::filesystem::recursive_directory_iterator(root.Path() / "NANDFlash");
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file()) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            entries.push_back(it->path().lexically_relative(root.Path()).string() + " = " + text.str());
        }
        std::sort(entries.begin(), entries.end());
        const platform::System_Time now = platform::Get_Local_Time();
        std::string held = std::to_string(now.wYear) + "-" + std::to_string(now.wMonth) + "-" +
                           std::to_string(now.wDay) + " " + std::to_string(now.wHour) + ":" +
                           std::to_string(now.wMinute) + ":" + std::to_string(now.wSecond) + "\n";
        for (const auto& entry : entries) held += entry + "\n";
        return held;
    }

    static int Code_Of(const std::string& head) { return std::stoi(head.substr(6, 5)); }

    void Check(const std::vector<Number_Case>& cases) {
        for (const Number_Case& c : cases) {
            SCOPED_TRACE(c.head + c.key);
            const int code = Code_Of(c.head);
            const auto request = [&](const std::string& value) {
                return c.head + c.key + " " + value + ";" + c.with;
            };
            const auto answer = [&](const std::string& value, const std::string& shown) {
                return c.key + " " + (shown.empty() ? value : shown) + ";";
            };
            // An alarm's or threshold's "CHID" with a value is a write: a question asks it.
            std::string query = c.head;
            if (const auto at = query.find("CHID 1;");
                at != std::string::npos &&
                (query.find("ALMID") != std::string::npos || query.find("TTHID") != std::string::npos)) {
                query.replace(at, 7, "CHID ?;");
            }
            query += c.key + " ?;";
            for (const auto& [value, shown] :
                 {std::pair{c.low, c.low_answer}, std::pair{c.high, c.high_answer}}) {
                EXPECT_EQ(Ask(request(value)), Frame(code, Accepted)) << value;
                if (!c.answered) continue;
                const std::string reply = Ask(query);
                EXPECT_NE(reply.find(answer(value, shown)), std::string::npos) << value << ": " << reply;
            }
            const std::string before = Device_State();
            const std::string asked = c.answered ? Ask(query) : "";
            for (const std::string& value : {c.below, c.above}) {
                EXPECT_EQ(Ask(request(value)), Frame(code, Refused)) << value;
                EXPECT_EQ(Device_State(), before) << value;
                if (c.answered) {
                    EXPECT_EQ(Ask(query), asked) << value;
                }
            }
        }
    }

    platform::testing::Test_Clock clock;
};

TEST_F(Number_Ranges, ClockAndLanguage) {
    // The clock page's lists; its year list runs ten years from the current one, its reset sets
    // 2016.
    const std::string head = "% 0 0 00591 ";
    Check({
        {head, "LANG", "0", "2", "-1", "3"},
        {head, "DAY", "1", "31", "0", "32", "MONTH 1;"},
        {head, "MONTH", "1", "12", "0", "13", "DAY 1;"},
        {head, "HOUR", "0", "23", "-1", "24"},
        {head, "MINUT", "0", "59", "-1", "60"},
        {head, "SEC", "0", "59", "-1", "60"},
    });
    // The year's high end moves with the clock's year: from 2024 the list ends at 2033.
    EXPECT_EQ(Ask("% 0 0 00591 YEAR 2033;"), Frame(591, Accepted));
    EXPECT_EQ(Ask("% 0 0 00591 YEAR ?;"), Frame(591, "YEAR 2033;"));
    EXPECT_EQ(Ask("% 0 0 00591 YEAR 2024;"), Frame(591, Accepted));
    const std::string in_2024 = Device_State();
    EXPECT_EQ(Ask("% 0 0 00591 YEAR 2034;"), Frame(591, Refused));
    EXPECT_EQ(Ask("% 0 0 00591 YEAR 2015;"), Frame(591, Refused));
    EXPECT_EQ(Device_State(), in_2024);
    EXPECT_EQ(Ask("% 0 0 00591 YEAR 2016;"), Frame(591, Accepted));
    EXPECT_EQ(Ask("% 0 0 00591 YEAR ?;"), Frame(591, "YEAR 2016;"));

    // A date that does not exist is refused as a whole.
    const std::string before = Device_State();
    EXPECT_EQ(Ask("% 0 0 00591 MONTH 2; DAY 30;"), Frame(591, Refused));
    EXPECT_EQ(Ask("% 0 0 00591 YEAR 1900; HOUR 3;"), Frame(591, Refused));
    EXPECT_EQ(Ask("% 0 0 00591 HOUR 3; YEAR 99999;"), Frame(591, Refused));
    EXPECT_EQ(Device_State(), before);
}

TEST_F(Number_Ranges, ScreenOptionsNetworkAndMail) {
    // The screen options page's choices: five grid colours, key sound "Off", "1".."4", its sliders.
    const std::string screen = "% 0 0 00592 ";
    Check({
        {screen, "GCLOR", "0", "4", "-1", "5"},
        {screen, "BGC", "0", "2", "-1", "3"},
        {screen, "STIMO", "0", "5", "-1", "6"},
        {screen, "KEYSO", "0", "4", "-1", "5"},
        {screen, "SSDLY", "0", "4", "-1", "5"},
        {screen, "SBRI", "10", "100", "9", "101"},
        {screen, "SCON", "0", "100", "-1", "101"},
        {"% 0 0 00597 ", "PORT", "1", "65535", "0", "65536"},
    });
    // The submission ports a mail server offers are taken.
    for (const char* mail_port : {"25", "465", "587", "2525"}) {
        EXPECT_EQ(Ask(std::string("% 0 0 00597 SMTP 127.0.0.1; PORT ") + mail_port + "; TO ops@example.org;"),
                  Frame(597, Accepted));
        EXPECT_EQ(Ask("% 0 0 00597 PORT ?;"), Frame(597, std::string("PORT ") + mail_port + ";"));
    }
}

TEST_F(Number_Ranges, DataSession) {
    // The data-session page's choices and its 14 rates (codes 2-15); the logging rate is written
    // with a sampling rate it does not outrun.
    const std::string files = "% 0 0 00526 ", rates = "% 0 0 00527 ";
    Check({
        {files, "FTYPE", "0", "1", "-1", "2"},
        {files, "FPATH", "0", "2", "-1", "3"},
        {files, "FCREA", "0", "1", "-1", "2"},
        {files, "FNAMG", "0", "1", "-1", "2"},
        {rates, "SRATE", "2", "15", "1", "16", "LRATE 15;"},
        {rates, "LRATE", "2", "15", "1", "16", "SRATE 2;"},
        {rates, "LMODE", "0", "1", "-1", "2"},
        {rates, "E24VE", "0", "1", "-1", "2"},
        {rates, "IIR", "0", "2", "-1", "3"},
    });
    // A logging rate asked faster than the sampling rate, as the screen never allows it.
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 2; LRATE 2;"), Frame(527, Accepted));
    const std::string before = Device_State();
    for (const char* request : {"% 0 0 00527 SRATE 9; LRATE 8;", "% 0 0 00527 SRATE 15; LRATE 2;",
                                "% 0 0 00527 LRATE 7; SRATE 8;"}) {
        EXPECT_EQ(Ask(request), Frame(527, Refused)) << request;
    }
    EXPECT_EQ(Device_State(), before);
    // A slower sampling rate alone carries the logging rate with it, as the screen's lists do.
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 9;"), Frame(527, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 9;LRATE 9;"));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 7; LRATE 7;"), Frame(527, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 LRATE 9;"), Frame(527, Accepted));
}

TEST_F(Number_Ranges, Channel) {
    // The channel wizard's lists and boxes for a -5 V to +5 V voltage input, shown from -10 to 10
    // and drawn from -5 to 5: its custom input range within the selected range, a display range
    // whose low end is below its high end, the graph range within the display range, numbers of nine digits
    // and a sign, the K factor without a sign, the reset time of 5 digits, the math scale factors within
    // +-1000. Each pair is written so that the last value leaves the channel as it was.
    const std::string head = "% 0 0 00516 CHID 1; ";
    ASSERT_EQ(Ask(head + "IRANG 3; IMIN -5; IMAX 5; DMIN -10; DMAX 10; GMIN -5; GMAX 5; IUTYP 14; UNIT 1;"),
              Frame(516, Accepted));
    const std::string typed_low = "-999999999", typed_high = "999999999";
    const std::string typed_below = "-1000000100", typed_above = "1000000100";
    std::vector<Number_Case> cases = {
        {head, "CTYPE", "0", "0", "-1", "2"},
        {head, "ITYPE", "3", "2", "-1", "5"},  // current, then voltage again
        {head, "STYPE", "-1", "0", "-2", "1"},
        {head, "SSTYP", "0", "-1", "-2", "1"},
        {head, "MESTY", "0", "-1", "-2", "1"},
        {head, "EXV", "0", "-1", "-2", "1"},
        {head, "RCT", "0", "99999", "-1", "100000"},
        {head, "TRCT", "0", "99999", "-1", "100000"},
        {head, "RCTU", "0", "3", "-1", "4"},
        {head, "CPINO", "15", "0", "-1", "16", "", "16", "1"},
        {head, "CHIDA", "15", "0", "-1", "16", "", "16", "1"},
        {head, "CHIDB", "15", "0", "-1", "16", "", "16", "1"},
        {head, "DECP", "0", "4", "-1", "5"},
        {head, "UTYPE", "0", "1", "-1", "2"},
        {head, "UNIT", "2", "0", "-1", "3"},  // mV, V, kV
        {head, "IUTYP", "17", "14", "-1", "18"},
        {head, "FILT", "0", "5", "-1", "6"},
        {head, "LCLOR", "0", "19", "-1", "20"},
        {head, "IRANG", "0", "3", "-1", "7"},
        {head, "AROPR", "0", "3", "-1", "4"},
        {head, "VCHNUM", "0", "-1", "-2", "1"},  // a physical channel has no math channel
        {head, "SCALE", "0", typed_high, "-0.01", typed_above},
        {head, "ZADJU", typed_low, typed_high, typed_below, typed_above},
        {head, "CHALS", "-1000", "1000", "-1000.01", "1000.01"},
        {head, "CHBLS", "-1000", "1000", "-1000.01", "1000.01"},
        {head, "IMIN", "-5", "4.5", "-5.01", "5", "IMAX 5;"},
        {head, "IMAX", "-4.5", "5", "-5", "5.01", "IMIN -5;"},
        {head, "DMIN", typed_low, "-10", typed_below, "10", "DMAX 10;"},
        {head, "DMAX", typed_high, "10", "-10", typed_above, "DMIN -10;"},
        {head, "GMIN", "-10", "-5", "-10.01", "5", "GMAX 5;"},
        {head, "GMAX", "10", "5", "-5", "10.01", "GMIN -5;"},
    };
    for (auto& c : cases) {
        if (c.low_answer.empty() &&
            std::string_view("SCALE ZADJU CHALS CHBLS IMIN IMAX DMIN DMAX GMIN GMAX").find(c.key) !=
                std::string_view::npos) {
            c.low_answer = Decimal(c.low);
            c.high_answer = Decimal(c.high);
        }
    }
    Check(cases);

    // Values the screen never stores on this channel, alone or beside a value it could store.
    const std::string before = Device_State();
    for (const char* request :
         {"% 0 0 00516 CHID 1; IMIN 3; IMAX 3;", "% 0 0 00516 CHID 1; IMIN 10; IMAX 5;",
          "% 0 0 00516 CHID 1; DMIN 10;", "% 0 0 00516 CHID 1; GMAX -1; GMIN 0;",
          "% 0 0 00516 CHID 1; SCALE 1.2e29;", "% 0 0 00516 CHID 1; IMIN nan;",
          "% 0 0 00516 CHID 1; IMAX inf;", "% 0 0 00516 CHID 1; NAME Other; UNIT 999;",
          "% 0 0 00516 CHID 1; IRANG 2; IMIN -5; IMAX 5;", "% 0 0 00516 CHID 1; IMAX 4294967296;",
          "% 0 0 00516 CHID 1; DMAX 4294967296;", "% 0 0 00516 CHID 1; GMAX 4294967296;",
          "% 0 0 00516 CHID 1; ZADJU 4294967296;", "% 0 0 00516 CHID 1; SCALE 4294967296;",
          "% 0 0 00516 CHID 1; ITYPE 0;", "% 0 0 00516 CHID 1; ITYPE 4;", "% 0 0 00516 CHID 1; CTYPE 1;",
          "% 0 0 00516 CHID 1; DECP 2; LCLOR -1;"}) {
        EXPECT_EQ(Ask(request), Frame(516, Refused)) << request;
    }
    EXPECT_EQ(Device_State(), before);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; IMIN 2; IMAX 3;"), Frame(516, Accepted));
    // Another voltage range, as the wizard's list selects it, brings that range's ends where the
    // request gives none: the input range in V, the display range in the channel's unit, mV.
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; IRANG 2;"), Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; IMIN ?; IMAX ?; DMIN ?; DMAX ?; GMIN ?; GMAX ?; UNIT ?;"),
              Frame(516,
                    "IMIN -1.000000;IMAX 1.000000;DMIN -1000.000000;DMAX 1000.000000;GMIN -1000.000000;"
                    "GMAX 1000.000000;UNIT 0;"));
}

// Each input type and sensor takes the lists the wizard builds for it: a thermocouple's nine
// types, a thermistor's two values and an RTD's offered wirings (the two-wire ones are kept for
// stored channels but not offered), a strain gauge's full bridges and excitations, the digital
// measurements and their units, a math channel's slot. Every request is one whole channel on
// input 3 (a pair on inputs 3 and 4... written as pair 1), answered as the wizard would save it.
TEST_F(Number_Ranges, ChannelKindsTakeTheirOwnLists) {
    struct Kind_Case {
        std::string request;
        bool taken;
    };
    const std::string head = "% 0 0 00516 CHID 2; CTYPE 0; NAME Second; ";
    const Kind_Case cases[] = {
        {"ITYPE 0; STYPE 0; SSTYP 8; CPINO 2;", true},
        {"ITYPE 0; STYPE 0; SSTYP 9; CPINO 2;", false},
        {"ITYPE 0; STYPE 0; SSTYP -1; CPINO 2;", false},
        {"ITYPE 0; STYPE 1; SSTYP 1; CPINO 1;", true},  // a thermistor takes the pair 3 - 4
        {"ITYPE 0; STYPE 1; SSTYP 2; CPINO 1;", false},
        {"ITYPE 0; STYPE 2; SSTYP 3; CPINO 1;", true},
        {"ITYPE 0; STYPE 2; SSTYP 17; CPINO 1;", true},
        {"ITYPE 0; STYPE 2; SSTYP 0; CPINO 1;", false},  // two-wire
        {"ITYPE 0; STYPE 2; SSTYP 10; CPINO 1;", false},
        {"ITYPE 0; STYPE 3; SSTYP 0; CPINO 2;", false},
        {"ITYPE 0; STYPE 0; SSTYP 1; CPINO 2; UTYPE 1; UNIT 2;", false},  // degrees C and K only
        {"ITYPE 1; STYPE 3; SSTYP 1; CPINO 1; IUTYP 2; UNIT 0;", true},
        {"ITYPE 1; STYPE 1; SSTYP 0; CPINO 1; IUTYP 2; UNIT 0;", false},  // a half bridge
        {"ITYPE 1; STYPE 2; SSTYP 2; CPINO 1; IUTYP 2; UNIT 0;", false},
        {"ITYPE 1; STYPE 2; SSTYP 0; CPINO 1; IUTYP 2; UNIT 0; IMIN -600;", false},
        {"ITYPE 3; STYPE 0; SSTYP -1; CPINO 2; IUTYP 13; IMIN 4; IMAX 20;", true},
        {"ITYPE 3; STYPE 0; SSTYP -1; CPINO 2; IUTYP 13; IMIN 4; IMAX 21;", false},
        {"ITYPE 2; STYPE 0; SSTYP -1; CPINO 2; IRANG 1; IMIN -100; IMAX 100;", true},  // in mV
        {"ITYPE 2; STYPE 0; SSTYP -1; CPINO 2; IRANG 2; IMIN -100; IMAX 100;", false},
        {"ITYPE 4; STYPE 0; SSTYP 0; CPINO 16; UNIT 4;", true},
        {"ITYPE 4; STYPE 0; SSTYP 0; CPINO 16; UNIT 2;", false},  // MHz is not offered
        {"ITYPE 4; STYPE 0; SSTYP 1; CPINO 16;", false},          // nor the mass flow rate
        {"ITYPE 4; STYPE 0; SSTYP 2; CPINO 19; IUTYP 12; UTYPE 1; UNIT 11;", true},
        {"ITYPE 4; STYPE 1; SSTYP 0; CPINO 17; IUTYP 2; UTYPE 0; UNIT 10;", true},
        {"ITYPE 4; STYPE 1; SSTYP 0; CPINO 17; IUTYP 3;", false},
        {"ITYPE 4; STYPE 2; SSTYP 3; CPINO 18; RCT 10;", true},
        {"ITYPE 4; STYPE 2; SSTYP 4; CPINO 18;", false},
        {"ITYPE 4; STYPE 0; SSTYP 0; CPINO 2;", false},  // an analogue input
        {"ITYPE 2; STYPE 0; SSTYP -1; CPINO 16;", false},
        // A PC names no math channel's sources: it makes none.
        {"CTYPE 1; CPINO -1; VCHNUM 15; AROPR 3;", false},
        {"CTYPE 1; CPINO -1; VCHNUM 16;", false},
        {"CTYPE 1; CPINO 2; VCHNUM 1;", false},
    };
    for (const Kind_Case& c : cases) {
        SCOPED_TRACE(c.request);
        (void)Ask("% 0 0 00518 CHID 2;");
        const std::string before = Device_State();
        const std::string reply = Ask(head + c.request);
        EXPECT_EQ(reply, Frame(516, c.taken ? Accepted : Refused));
        if (!c.taken) {
            EXPECT_EQ(Device_State(), before);
        } else {
            EXPECT_EQ(Ask("% 0 0 00516 CHID 2; NAME ?;"), Frame(516, "NAME Second;"));
        }
    }
}

TEST_F(Number_Ranges, AlarmTriggerAndThresholds) {
    // The alarm page: five detections, limits as typed, hysteresis 0-20 %, outputs "None",
    // "1".."4", the flags. A High alarm first, whose limits are no window.
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TLOW 0;TUPR 10;"), Frame(531, Accepted));
    const std::string alarm = "% 0 0 00531 ALMID 1 CHID 1;";
    const std::string typed_low = "-999999999", typed_high = "9999999999";
    const std::string typed_below = "-1000001000", typed_above = "10000010000";
    std::vector<Number_Case> cases = {
        {alarm, "TFT", "0", "4", "-1", "5"},
        {alarm, "HYSTE", "0", "20", "-0.01", "20.01", "", Decimal("0"), Decimal("20")},
        {alarm, "AOUT", "0", "4", "-1", "5"},
    };
    // Each limit as typed on an alarm whose detection does not use it (the High alarm's low limit,
    // a Low alarm's high one): the limits a detection uses are held to the channel's display range
    // as well.
    const std::string low_alarm = "% 0 0 00531 ALMID 2 CHID 1;";
    ASSERT_EQ(Ask(low_alarm + "TFT 1;TLOW 0;TUPR 10;"), Frame(531, Accepted));
    cases.push_back({alarm, "TLOW", typed_low, typed_high, typed_below, typed_above, "TFT 0;",
                     Decimal(typed_low), Decimal(typed_high)});
    cases.push_back({low_alarm, "TUPR", typed_low, typed_high, typed_below, typed_above, "TFT 1;",
                     Decimal(typed_low), Decimal(typed_high)});

    // The trigger page and record: seven events, the record's day and month counted from 0, a
    // position in the ten-year list, the time of day, a weekday, an alarm output, the external
    // input's edges and the thresholds' combinations (read back from the thresholds, so not
    // answered as written).
    const std::string trigger = "% 0 0 00534 TTYPE 1;";
    for (const Number_Case& c : std::vector<Number_Case>{
             {trigger, "TEVNT", "0", "6", "-1", "7"},
             {trigger, "DAY", "0", "30", "-1", "31"},
             {trigger, "MONTH", "0", "11", "-1", "12"},
             {trigger, "YEAR", "0", "9", "-1", "10"},
             {trigger, "HOUR", "0", "23", "-1", "24"},
             {trigger, "MINUT", "0", "59", "-1", "60"},
             {trigger, "SEC", "0", "59", "-1", "60"},
             {trigger, "WDAYS", "0", "6", "-1", "7"},
             {trigger, "AOUT", "0", "4", "-1", "5"},
             {trigger, "TIMER", "0", "4", "-1", "5"},
             {trigger, "EXTT", "0", "4", "-1", "5"},
             {trigger, "TTOPR", "0", "3", "-1", "4", "", "", "", false},
         }) {
        cases.push_back(c);
    }

    // The threshold page: four detections (the column is the condition plus one) and its levels.
    for (const char* code : {"535", "538"}) {
        const std::string threshold = std::string("% 0 0 00") + code + " TTHID 1 CHID 1;";
        ASSERT_EQ(Ask(threshold + "TFT 1;TLOW 0;TUPR 10;"), Frame(std::stoi(code), Accepted)) << code;
        cases.push_back({threshold, "TFT", "1", "4", "0", "5", "TLOW 0;TUPR 10;"});
        cases.push_back({threshold, "TLOW", typed_low, typed_high, typed_below, typed_above, "TFT 1;",
                         Decimal(typed_low), Decimal(typed_high)});
        const std::string low_threshold = std::string("% 0 0 00") + code + " TTHID 2 CHID 1;";
        ASSERT_EQ(Ask(low_threshold + "TFT 2;TLOW 0;TUPR 10;"), Frame(std::stoi(code), Accepted)) << code;
        cases.push_back({low_threshold, "TUPR", typed_low, typed_high, typed_below, typed_above, "TFT 2;",
                         Decimal(typed_low), Decimal(typed_high)});
    }
    Check(cases);
    // The second alarm and thresholds have served; the cases below make new ones.
    ASSERT_EQ(Ask("% 0 0 00533 ALMID 2;"), Frame(533, Accepted));
    ASSERT_EQ(Ask("% 0 0 00537 TTHID 2;"), Frame(537, Accepted));
    ASSERT_EQ(Ask("% 0 0 00540 TTHID 2;"), Frame(540, Accepted));

    // A low limit above the high one (given together, or one of a window's), and values no
    // number box holds.
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1;TFT 2;TLOW 0;TUPR 10;"), Frame(531, Accepted));
    ASSERT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 1;TFT 3;TLOW 0;TUPR 10;"), Frame(535, Accepted));
    const std::string before = Device_State();
    for (const char* request : {
             "% 0 0 00531 ALMID 1 CHID 1;TLOW 200;TUPR 100;",
             "% 0 0 00531 ALMID 1 CHID 1;TLOW 11;",
             "% 0 0 00531 ALMID 1 CHID 1;TFT 0;TUPR -1;TLOW 0;",
             "% 0 0 00531 ALMID 1 CHID 1;TLOW nan;",
             "% 0 0 00531 ALMID 1 CHID 1;TUPR inf;",
             "% 0 0 00531 ALMID 2 CHID 1;TFT 0;AOUT 7;",
             "% 0 0 00535 TTHID 1 CHID 1;TLOW 11;",
             "% 0 0 00535 TTHID 1 CHID 1;TLOW nan;",
             "% 0 0 00535 TTHID 2 CHID 1;TFT 1;TLOW 5;TUPR 1;",
             "% 0 0 00534 TTYPE 1;HOUR 25;",
             "% 0 0 00534 TTYPE 2;MINUT 5;WDAYS 999;",
         }) {
        EXPECT_EQ(Ask(request), Frame(std::stoi(std::string(request).substr(6, 5)), Refused)) << request;
    }
    EXPECT_EQ(Device_State(), before);
    // A new alarm refused leaves its position's values as they were for the next one.
    EXPECT_EQ(Ask("% 0 0 00532 ACHL ?;"), Frame(532, "ACHL 1;"));
}

// The flags whose record keeps only "set" or "not set": 0 clears, any other value the item can
// carry sets and is answered 1; a value the item cannot carry is refused with nothing stored.
TEST_F(Number_Ranges, FlagsStoreOneForAnyValueNotZero) {
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TLOW 0;TUPR 10;"), Frame(531, Accepted));
    struct Flag_Case {
        std::string head, key;
        std::vector<std::string> setting;  // each stores 1
        std::vector<std::string> refused;
    };
    const std::vector<std::string> sixteen_bits = {"1", "2", "65535"};
    const std::vector<std::string> sixteen_bits_refused = {"-1", "65536", "4294967296", "nan", "on"};
    const std::vector<std::string> integers = {"1", "-1", "2147483647", "-2147483648"};
    const std::vector<std::string> integers_refused = {"2147483648", "4294967296", "nan", "on"};
    std::vector<Flag_Case> cases = {
        {"% 0 0 00591 ", "CLK24", sixteen_bits, sixteen_bits_refused},
        {"% 0 0 00595 ", "DHCP", sixteen_bits, sixteen_bits_refused},
        {"% 0 0 00596 ", "DHCP", sixteen_bits, sixteen_bits_refused},
        {"% 0 0 00526 ", "MWRAP", integers, integers_refused},
    };
    for (const char* flag : {"LATH", "SOC", "AMAIL", "ASCRS", "ABUZR", "AENABLE"})
        cases.push_back({"% 0 0 00531 ALMID 1 CHID 1;", flag, integers, integers_refused});
    for (const Flag_Case& c : cases) {
        SCOPED_TRACE(c.head + c.key);
        const int code = Code_Of(c.head);
        std::string query = c.head + c.key + " ?;";
        if (const auto at = query.find("CHID 1;"); at != std::string::npos) query.replace(at, 7, "CHID ?;");
        for (const std::string& value : c.setting) {
            ASSERT_EQ(Ask(c.head + "" + c.key + " 0;"), Frame(code, Accepted));
            EXPECT_NE(Ask(query).find(c.key + " 0;"), std::string::npos);
            EXPECT_EQ(Ask(c.head + c.key + " " + value + ";"), Frame(code, Accepted)) << value;
            EXPECT_NE(Ask(query).find(c.key + " 1;"), std::string::npos) << value;
        }
        const std::string before = Device_State();
        for (const std::string& value : c.refused) {
            EXPECT_EQ(Ask(c.head + c.key + " " + value + ";"), Frame(code, Refused)) << value;
            EXPECT_EQ(Device_State(), before) << value;
        }
    }
}

// Every number key of every write command, swept with the values a PC program gets wrong: each
// is refused with nothing of the device changed, or stored and answered as it was sent (a flag
// as 1, a channel number counted from 1, a decimal with six places). The channel's keys come
// from the channel table itself, so a key added there is swept too. The ends of each range and
// one beyond them are the tables of the tests above.
TEST_F(Number_Ranges, EveryKeyOfEveryWriteCommandIsRefusedOrStoredAsSent) {
    ASSERT_EQ(Ask("% 0 0 00516 CHID 1; IRANG 3; IMIN -5; IMAX 5; DMIN -10; DMAX 10; GMIN -5; GMAX 5; "
                  "IUTYP 14; UNIT 1;"),
              Frame(516, Accepted));
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TLOW 0;TUPR 10;"), Frame(531, Accepted));
    ASSERT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 1;TFT 1;TLOW 0;TUPR 10;"), Frame(535, Accepted));
    ASSERT_EQ(Ask("% 0 0 00538 TTHID 1 CHID 1;TFT 1;TLOW 0;TUPR 10;"), Frame(538, Accepted));
    enum class Shown { As_Sent, Decimal, Flag, Plus_One, Not_Answered };
    struct Key_Case {
        std::string head, key;
        Shown shown = Shown::As_Sent;
    };
    std::vector<Key_Case> keys;
    for (const char* key : {"LANG", "DAY", "MONTH", "YEAR", "HOUR", "MINUT", "SEC"})
        keys.push_back({"% 0 0 00591 ", key});
    keys.push_back({"% 0 0 00591 ", "CLK24", Shown::Flag});
    for (const char* key : {"GCLOR", "BGC", "STIMO", "KEYSO", "SSDLY", "SBRI", "SCON"})
        keys.push_back({"% 0 0 00592 ", key});
    keys.push_back({"% 0 0 00595 ", "DHCP", Shown::Flag});
    keys.push_back({"% 0 0 00596 ", "DHCP", Shown::Flag});
    keys.push_back({"% 0 0 00597 ", "PORT"});
    for (const char* key : {"FTYPE", "FPATH", "FCREA", "FNAMG"}) keys.push_back({"% 0 0 00526 ", key});
    keys.push_back({"% 0 0 00526 ", "MWRAP", Shown::Flag});
    for (const char* key : {"SRATE", "LRATE", "LMODE", "E24VE", "IIR"}) keys.push_back({"% 0 0 00527 ", key});
    for (const auto& keyword : channels::Channel_Keywords) {
        if (keyword.Is_Text()) continue;
        const bool decimal = std::holds_alternative<float channels::Channel_Row::*>(keyword.Value);
        keys.push_back({"% 0 0 00516 CHID 1; ", std::string(keyword.Key),
                        decimal                               ? Shown::Decimal
                        : keyword.Form == Item_Form::Plus_One ? Shown::Plus_One
                                                              : Shown::As_Sent});
    }
    const std::string alarm = "% 0 0 00531 ALMID 1 CHID 1;";
    for (const char* key : {"TFT", "AOUT"}) keys.push_back({alarm, key});
    for (const char* key : {"TLOW", "TUPR", "HYSTE"}) keys.push_back({alarm, key, Shown::Decimal});
    for (const char* key : {"LATH", "SOC", "AMAIL", "ASCRS", "ABUZR", "AENABLE"})
        keys.push_back({alarm, key, Shown::Flag});
    for (const char* key :
         {"TEVNT", "DAY", "MONTH", "YEAR", "HOUR", "MINUT", "SEC", "WDAYS", "AOUT", "TIMER", "EXTT"})
        keys.push_back({"% 0 0 00534 TTYPE 1;", key});
    keys.push_back({"% 0 0 00534 TTYPE 1;", "TTOPR", Shown::Not_Answered});
    for (const char* code : {"535", "538"}) {
        const std::string threshold = std::string("% 0 0 00") + code + " TTHID 1 CHID 1;";
        keys.push_back({threshold, "TFT"});
        keys.push_back({threshold, "TLOW", Shown::Decimal});
        keys.push_back({threshold, "TUPR", Shown::Decimal});
    }
    for (const char* key : {"BLOWL", "BAVAL", "BMODE"}) keys.push_back({"% 0 0 00561 ", key});
    keys.push_back({"% 0 0 00100 ", "LANG"});

    for (const Key_Case& c : keys) {
        SCOPED_TRACE(c.head + c.key);
        const int code = Code_Of(c.head);
        std::string query = c.head + c.key + " ?;";
        if (const auto at = query.find("CHID 1;"); at != std::string::npos && code != 516) {
            query.replace(at, 7, "CHID ?;");
        }
        for (const std::string value : {"-1", "0", "1", "2147483648", "4294967296", "nan", "text"}) {
            const std::string before = Device_State();
            const std::string reply = Ask(c.head + c.key + " " + value + ";");
            // A limit outside the channel's display range is refused with the screen's own message.
            if (reply == Frame(code, Refused) || reply == Frame(code, "ERRID 15136;")) {
                EXPECT_EQ(Device_State(), before) << value << " refused and yet stored";
                continue;
            }
            ASSERT_EQ(reply, Frame(code, Accepted)) << value;
            std::string shown = value;
            switch (c.shown) {
                case Shown::Decimal: shown = Decimal(value); break;
                case Shown::Flag: shown = value == "0" ? "0" : "1"; break;
                case Shown::Plus_One: shown = std::to_string(std::stoll(value) + 1); break;
                case Shown::As_Sent:
                case Shown::Not_Answered: break;
            }
            if (c.shown == Shown::Not_Answered) continue;
            EXPECT_NE(Ask(query).find(c.key + " " + shown + ";"), std::string::npos) << value << " stored as";
        }
    }
    // The values of the reports that reached the device before.
    const std::string before = Device_State();
    for (const char* request :
         {"% 0 0 00561 BLOWL -1;", "% 0 0 00561 BLOWL 65536;", "% 0 0 00561 BLOWL 101;",
          "% 0 0 00503 NAME abcd; PSW secret12; ROLE 3;", "% 0 0 00503 NAME abcd; PSW secret12; ROLE -1;"}) {
        EXPECT_EQ(Ask(request), Frame(std::stoi(std::string(request).substr(6, 5)), Refused)) << request;
    }
    EXPECT_EQ(Device_State(), before);
}

// Values a PC sent that were stored as sent, or answered as done while nothing changed.
TEST_F(Number_Ranges, ValuesTheDeviceCannotHoldAreRefusedWithNothingStored) {
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TLOW 0;TUPR 10;"), Frame(531, Accepted));
    ASSERT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 1;TFT 1;TLOW 0;TUPR 10;"), Frame(535, Accepted));
    const std::string before = Device_State();
    for (const char* request : {
             "% 0 0 00531 ALMID 1 CHID 1;AOUT -1;",
             "% 0 0 00531 ALMID 1 CHID 1;AOUT 7;",
             "% 0 0 00531 ALMID 1 CHID 1;TFT -1;",
             "% 0 0 00531 ALMID 1 CHID 1;TFT 9;",
             "% 0 0 00531 ALMID 1 CHID 1;HYSTE -5;",
             "% 0 0 00531 ALMID 1 CHID 1;TLOW nan;",
             "% 0 0 00531 ALMID 1 CHID 1;TUPR inf;",
             "% 0 0 00531 ALMID 1 CHID 1;TLOW 200;TUPR 100;",
             "% 0 0 00534 TTYPE 1;HOUR 25;",
             "% 0 0 00534 TTYPE 1;MONTH 13;",
             "% 0 0 00534 TTYPE 1;YEAR 99999;",
             "% 0 0 00534 TTYPE 1;SEC 61;",
             "% 0 0 00534 TTYPE 1;MINUT 60;",
             "% 0 0 00534 TTYPE 1;TEVNT -1;",
             "% 0 0 00534 TTYPE 1;WDAYS 999;",
             "% 0 0 00534 TTYPE 1;TIMER -5;",
             "% 0 0 00535 TTHID 1 CHID 1;TLOW nan;",
             "% 0 0 00535 TTHID 1 CHID 1;TLOW 20;TUPR 10;",
             "% 0 0 00526 FPATH -1;",
             "% 0 0 00526 FPATH 7;",
             "% 0 0 00526 FTYPE 9;",
             "% 0 0 00526 FCREA 5;",
             "% 0 0 00526 FNAMG 5;",
             "% 0 0 00527 LMODE 7;",
             "% 0 0 00527 IIR 9;",
             "% 0 0 00527 E24VE 5;",
             "% 0 0 00527 SRATE 9; LRATE 3;",
             "% 0 0 00527 SRATE 15; LRATE 2;",
             "% 0 0 00516 CHID 1; UNIT 999;",
             "% 0 0 00516 CHID 1; SCALE 1.2e29;",
             "% 0 0 00516 CHID 1; IMIN 10; IMAX 5;",
             "% 0 0 00516 CHID 1; IRANG 99;",
             "% 0 0 00591 YEAR 1900;",
             "% 0 0 00100 MODEL 5;",
         }) {
        EXPECT_EQ(Ask(request), Frame(std::stoi(std::string(request).substr(6, 5)), Refused)) << request;
    }
    EXPECT_EQ(Device_State(), before);
}

}  // namespace server::number_ranges_test
