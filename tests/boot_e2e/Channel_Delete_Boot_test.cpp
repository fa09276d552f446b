// What a PC and a Modbus/TCP client see of a delete and of a stored rate pair, on one device booted
// by `device` (headless, model 3):
// - a math channel's source deleted by a PC (518) while a log runs: the math channels made of it
//   go with it (as the screen's delete takes them), the log ends with every row it took, each of
//   them the math channel's own value; an alarm of a later channel is read back, and the channels
//   left are streamed, by the identifiers the PC gave them, until the PC lists the channels again; a channel made later under the source's name feeds no math
//   channel; the same deleted by a Modbus client (596); the PC's stream and the Modbus live values
//   then carry each channel's own value and nothing made of a channel gone;
// - a stored session of an older rule, 125 samples/s with 10 rows/s (8 ms and 100 ms, no whole
//   multiple): loaded as the pair rows are made at, 8 ms and 200 ms, which the PC reads back and
//   the log is written at.

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/boot_e2e/Guest_Logs.h"
#include "tests/boot_e2e/Math_Channel.h"
#include "tests/modbus/Modbus_Test_Support.h"

namespace boot_e2e::channel_delete_boot {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Eventually;

std::string Frame(int code, std::string_view payload) {
    char head[64];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d %zu ", code, payload.size());
    return std::string(head) + std::string(payload) + " ";
}
const std::string Accepted = "ERRID 15001;";

// The voltages on the inputs, and what the math channels make of them.
constexpr double Onda_Volts = 1.5;  // input 0
constexpr double V4_Volts = 0.7;    // input 1
constexpr double V8_Volts = 3.3;    // input 2
constexpr double Sum_Volts = Onda_Volts + V4_Volts;

// A row's time of day ("HH:MM:SS.mmm") in ms.
std::optional<double> Row_Ms(const std::string& label) {
    int h = 0, m = 0, s = 0, ms = 0;
    if (std::sscanf(label.c_str(), "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return std::nullopt;
    return ((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms;
}

class Channel_Delete_Boot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new platform::testing::Temp_Device_Root();
        device_ = new platform::testing::Booted_Device(
            platform::testing::Boot_Options{}.Root(root_->Path()).Model('3'));
        booted_ =
            device_->Wait_Running() &&
            Eventually([] { return device_->Output().Saw("AcqEngine start-up done"); }, Booted_Device_Limit);
    }
    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
        delete root_;
        root_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(booted_) << "the shared device did not boot:\n" << device_->Output().Tail();
        ASSERT_NO_FATAL_FAILURE(Scenario("input 0 voltage constant 1.5"));
        ASSERT_NO_FATAL_FAILURE(Scenario("input 1 voltage constant 0.7"));
        ASSERT_NO_FATAL_FAILURE(Scenario("input 2 voltage constant 3.3"));
        ASSERT_NO_FATAL_FAILURE(pc_.Plug(root_->Path() / "run" / "COM8", Booted_Device_Limit));
        // Each case makes its own channels, the guest's.
        for (;;) {
            const std::string listing = Ask("% 0 0 00517 CHL ?;");
            if (listing == Frame(517, "ERRID 15344;")) break;
            ASSERT_EQ(Ask("% 0 0 00518 CHID 1;"), Frame(518, Accepted)) << listing;
        }
    }
    void TearDown() override {
        if (pc_.Is_Open()) (void)pc_.Request("% 0 0 00557 DATA 0;");
        pc_.Close();
    }

    std::string Ask(const std::string& request) { return pc_.Request(request, 60s); }

    static void Scenario(const std::string& statement) {
        platform::testing::Child_Process devctl("devctl",
                                                {"--root", root_->Path().string(), "scenario", statement});
        ASSERT_EQ(devctl.Wait(30s), 0) << statement;
    }

    // A voltage channel of the PC's on `input`, shown to two decimals.
    void Make_Voltage(int id, int input, const std::string& name) {
        ASSERT_EQ(Ask("% 0 0 00516 CHID " + std::to_string(id) +
                      "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " + std::to_string(input) +
                      "; IRANG 3; IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME " + name + "; DECP 2;"),
                  Frame(516, Accepted))
            << name;
    }

    // A math channel "a + b" with two decimals, as the wizard's save stores one.
    static void Make_Math(const wchar_t* name, const wchar_t* a, const wchar_t* b, int slot) {
        boot_e2e::Store_Math_Channel(name, a, b, slot, 2);
    }

    // The names of the current user's channels, in list order, and the sources its math
    // channels name.
    static std::string Channels() {
        Param_Store::Configuration_Manager settings;
        const auto list = settings.Initialize_Channel(false);
        if (!list) return "<no list>";
        std::string text;
        for (int i = 0; i < list->Count; ++i) {
            const auto& record = list->Records[i];
            text +=
                (text.empty() ? "" : " ") + platform::To_Utf8(Param_Store::Record_Text(record.Channel_Name));
            if (record.Channel_Type == 0) {
                text += "(" + platform::To_Utf8(Param_Store::Record_Text(record.Source_Channel_A)) + "+" +
                        platform::To_Utf8(Param_Store::Record_Text(record.Source_Channel_B)) + ")";
            }
        }
        return text;
    }

    // The PC's stream of the `channels` channels of the list: the latest value of each identifier,
    // over the first 40 frames after `DATA 1`; every item of them is handed to `each`, the first
    // frames' too (a sample measured before the list changed never comes under its identifiers).
    template <class Each>
    std::map<int, double> Stream(int channels, Each each) {
        std::map<int, double> latest;
        EXPECT_EQ(Ask("% 0 0 00101 CONN 1;"), Frame(101, Accepted));
        EXPECT_TRUE(pc_.Send_Request("% 0 0 00557 DATA 1;"));
        int frames = 0;
        EXPECT_TRUE(Eventually(
            [&] {
                const auto text = pc_.Next_Frame(platform::testing::Poll_Period);
                if (!text) return false;
                const std::size_t data = text->find("DATA ");
                if (data == std::string::npos) return false;
                std::map<int, double> items;
                std::vector<std::pair<int, double>> all;
                for (std::size_t at = data + 5; at < text->size();) {
                    const std::size_t end = std::min(text->find_first_of(",;", at), text->size());
                    const std::string item = text->substr(at, end - at);
                    const std::size_t colon = item.find(':');
                    int id = 0;
                    double value = 0.0;
                    if (colon != std::string::npos &&
                        std::from_chars(item.data(), item.data() + colon, id).ec == std::errc() &&
                        std::from_chars(item.data() + colon + 1, item.data() + item.size(), value).ec ==
                            std::errc()) {
                        items[id] = value;
                        all.emplace_back(id, value);
                    }
                    if (end < text->size() && (*text)[end] == ';') break;
                    at = end + 1;
                }
                for (const auto& [id, value] : all) {
                    EXPECT_TRUE(id >= 1 && id <= channels) << "frame " << frames << ": " << *text;
                    each(id, value);
                }
                for (const auto& [id, value] : items) latest[id] = value;
                return ++frames >= 40;
            },
            Booted_Device_Limit, 0ms));
        (void)pc_.Request("% 0 0 00557 DATA 0;");
        // Frames on their way before the stop come first; the link then ends.
        EXPECT_TRUE(
            Eventually([&] { return pc_.Request("% 0 0 00101 CONN 2;", 2s) == Frame(101, Accepted); }));
        return latest;
    }

    static platform::testing::Temp_Device_Root* root_;
    static platform::testing::Booted_Device* device_;
    static bool booted_;
    server::testing::PC_Serial_Client pc_;
};
platform::testing::Temp_Device_Root* Channel_Delete_Boot::root_ = nullptr;
platform::testing::Booted_Device* Channel_Delete_Boot::device_ = nullptr;
bool Channel_Delete_Boot::booted_ = false;

TEST_F(Channel_Delete_Boot, ASourceDeletedByAPcOrAModbusClientTakesItsMathChannelsAndFeedsNoLaterOne) {
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 5; LRATE 5;"), Frame(527, Accepted));  // 100 ms
    ASSERT_NO_FATAL_FAILURE(Make_Voltage(1, 0, "Onda"));
    ASSERT_NO_FATAL_FAILURE(Make_Voltage(2, 1, "V4"));
    ASSERT_NO_FATAL_FAILURE(Make_Voltage(3, 2, "V8"));
    ASSERT_NO_FATAL_FAILURE(Make_Math(L"Sum", L"Onda", L"V4", 0));
    ASSERT_NO_FATAL_FAILURE(Make_Math(L"Back", L"V4", L"V8", 1));
    ASSERT_NO_FATAL_FAILURE(Make_Math(L"Other", L"Onda", L"V8", 2));
    ASSERT_EQ(Channels(), "Onda V4 V8 Sum(Onda+V4) Back(V4+V8) Other(Onda+V8)");

    // A log of the six channels; the PC deletes V4 while it runs.
    const auto log = Start_Guest_Log(
        root_->Path(), [](const fs::path& file) { return Read_Whole_Rows(file).rows.size() >= 5; },
        Booted_Device_Limit);
    ASSERT_TRUE(log) << "no log with rows\n" << device_->Output().Tail();
    ASSERT_EQ(Read_Whole_Rows(*log).channels.size(), 6u);
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:2,3:3,4:0,5:0,6:0;"));
    // An alarm of V8's, which the PC reads back by the identifier it gave V8 until it lists again.
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 3 TFT 0; TUPR 4.5; AOUT 0;"), Frame(531, Accepted));
    ASSERT_EQ(Ask("% 0 0 00518 CHID 2;"), Frame(518, Accepted));
    EXPECT_EQ(Channels(), "Onda V8 Other(Onda+V8)");
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?; TUPR ?;"), Frame(531, "CHID 3;TUPR 4.500000;"));
    // Its stream names each channel left by the same identifier: Onda 1, V8 3, Other 6.
    const auto named = Stream(6, [](int, double) {});
    std::vector<int> ids;
    for (const auto& [id, value] : named) ids.push_back(id);
    ASSERT_EQ(ids, (std::vector<int>{1, 3, 6}));
    EXPECT_NEAR(named.at(1), Onda_Volts, 0.03);
    EXPECT_NEAR(named.at(3), V8_Volts, 0.03);
    EXPECT_NEAR(named.at(6), Onda_Volts + V8_Volts, 0.03);
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:3,3:0;"));
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?; TUPR ?;"), Frame(531, "CHID 2;TUPR 4.500000;"));

    // The log ends with its rows, each of them the math channels' own values.
    ASSERT_TRUE(Eventually([&] { return !Shows_Log_Running(root_->Path()); }, Booted_Device_Limit))
        << Screen_Record(root_->Path());
    const auto logged = Read_Whole_Rows(*log);
    ASSERT_GE(logged.rows.size(), 5u);
    for (const auto& row : logged.rows) {
        ASSERT_EQ(row.values.size(), 6u) << "row " << row.number;
        EXPECT_NEAR(row.values[3], Sum_Volts, 0.03) << "row " << row.number;
        EXPECT_NEAR(row.values[4], V4_Volts + V8_Volts, 0.03) << "row " << row.number;
        EXPECT_NEAR(row.values[5], Onda_Volts + V8_Volts, 0.03) << "row " << row.number;
    }

    // A channel made later under the deleted source's name feeds no math channel.
    ASSERT_NO_FATAL_FAILURE(Make_Voltage(9, 1, "V4"));
    EXPECT_EQ(Channels(), "Onda V8 Other(Onda+V8) V4");

    // A math channel of the new V4; a Modbus client deletes V4 (input 2 in the register's terms).
    ASSERT_NO_FATAL_FAILURE(Make_Math(L"Sum", L"Onda", L"V4", 0));
    ASSERT_EQ(Channels(), "Onda V8 Other(Onda+V8) V4 Sum(Onda+V4)");
    {
        auto client = modbus_test::Connect(device_->Modbus_Port());
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(Eventually([&] {
            return std::fabs(modbus_test::Read_Float(client.get(), 532) - V4_Volts) < 0.03;
        })) << "V4's live value never came";
        ASSERT_EQ(modbus_write_register(client.get(), 596, 2), 1) << modbus_strerror(errno);
        EXPECT_TRUE(Eventually([] { return Channels() == "Onda V8 Other(Onda+V8)"; })) << Channels();
        // V4's place reads nothing; the others their own values.
        EXPECT_TRUE(Eventually([&] { return modbus_test::Read_Float(client.get(), 532) == 0.0f; }));
        EXPECT_NEAR(modbus_test::Read_Float(client.get(), 530), Onda_Volts, 0.03);
        EXPECT_NEAR(modbus_test::Read_Float(client.get(), 534), V8_Volts, 0.03);
    }

    // V4 once more: the stream carries each channel's own value, and nothing made of V4.
    ASSERT_NO_FATAL_FAILURE(Make_Voltage(9, 1, "V4"));
    ASSERT_EQ(Channels(), "Onda V8 Other(Onda+V8) V4");
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:3,3:0,4:2;"));
    std::vector<std::string> made_of_v4;
    const auto latest = Stream(4, [&](int id, double value) {
        if (id > 4 || std::fabs(value - Sum_Volts) < 0.03)
            made_of_v4.push_back(std::to_string(id) + ":" + std::to_string(value));
    });
    EXPECT_EQ(made_of_v4, std::vector<std::string>{});
    ASSERT_EQ(latest.size(), 4u);
    EXPECT_NEAR(latest.at(1), Onda_Volts, 0.03);
    EXPECT_NEAR(latest.at(2), V8_Volts, 0.03);
    EXPECT_NEAR(latest.at(3), Onda_Volts + V8_Volts, 0.03);
    EXPECT_NEAR(latest.at(4), V4_Volts, 0.03);
}

// A stored session of an older rule: 125 samples/s with 10 rows/s, which no whole number of 8-ms
// samples makes. Loaded, it is the pair the rows are made at, 8 ms and 200 ms: the PC reads back
// that pair and the log's rows are 200 ms apart.
TEST_F(Channel_Delete_Boot, AStoredRatePairTheRuleNoLongerKeepsIsReadBackAndLoggedAsThePairItLogsAt) {
    ASSERT_NO_FATAL_FAILURE(Make_Voltage(1, 0, "Onda"));
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 2; LRATE 6;"), Frame(527, Accepted));
    // The guest's stored session, as an older device wrote it.
    fs::path file;
    for (const auto& entry : fs::recursive_directory_iterator(root_->Path())) {
        const std::string path = entry.path().string();
        if (entry.path().filename() == "DataSessionConf.txt" && path.find("GUEST") != std::string::npos)
            file = entry.path();
    }
    ASSERT_FALSE(file.empty());
    const std::string line = Content(file);
    ASSERT_TRUE(line.starts_with("0;4;")) << line;
    // Fields 10 and 11 name the rates.
    std::vector<std::string> fields;
    for (std::size_t at = 0, end = 0; at < line.size(); at = end + 1) {
        end = std::min(line.find(';', at), line.size());
        fields.push_back(line.substr(at, end - at));
    }
    ASSERT_GT(fields.size(), 11u) << line;
    std::string older = "0;3;";
    for (std::size_t f = 2; f < fields.size(); ++f) {
        older += (f == 11 ? std::string("10 Samples/Sec") : fields[f]) + (f + 1 < fields.size() ? ";" : "");
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << older;
    }
    // The guest's settings loaded again, as after a log-in of another user and its end.
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 2;LRATE 6;"));

    const auto log = Start_Guest_Log(
        root_->Path(), [](const fs::path& f) { return Read_Whole_Rows(f).rows.size() >= 10; },
        Booted_Device_Limit);
    ASSERT_TRUE(log) << "no log with rows\n" << device_->Output().Tail();
    const auto rows = Read_Whole_Rows(*log).rows;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto at = Row_Ms(rows[r].label), was = Row_Ms(rows[r - 1].label);
        ASSERT_TRUE(at && was) << rows[r].label;
        EXPECT_NEAR(std::fmod(*at - *was + 86400000.0, 86400000.0), 200.0, 1.0)
            << rows[r - 1].label << ", " << rows[r].label;
    }
    // The header names the rate the rows are made at.
    const std::string content = Content(*log);
    const std::size_t rate = content.find("Logging rate,");
    ASSERT_NE(rate, std::string::npos) << content.substr(0, 600);
    const std::string rate_line = content.substr(rate, content.find('\n', rate) - rate);
    EXPECT_NE(rate_line.find(",200 ms,"), std::string::npos) << rate_line;
}

}  // namespace boot_e2e::channel_delete_boot
