// What a PC on the USB serial port of a booted device (`device --headless`) reads of the stream:
// - a math channel asked for without its sources (code 516 has no key for them) is refused, and
//   the stream never carries a value made of a channel the PC did not name; a thermocouple above
//   its display range streams its temperature;
// - a PC that stops reading for a while, beside a load, then reads whole frames only (every
//   frame's length and checksum its own), and the reply to a write it sent meanwhile whole;
// - a sample's channels, inputs and math channels alike, come in one frame: every frame holds
//   every channel the same number of times.

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <regex>
#include <thread>
#include <vector>

#include "platform/drivers/Board_Link.h"
#include "platform/testing/Booted_Device.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/boot_e2e/Device_Boot_Support.h"

namespace boot_e2e::pc_stream_boot {

std::string Frame(int code, std::string_view payload) {
    char head[64];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d %zu ", code, payload.size());
    return std::string(head) + std::string(payload) + " ";
}
const std::string Accepted = "ERRID 15001;";
// A read of the line waits on the line itself: no pause between two.
constexpr std::chrono::milliseconds Read_At_Once{0};
const std::string Refused = "ERRID 15234;";

// A frame as it came on the wire is whole: its header, a payload of the length the header gives,
// its own checksum and its carriage return, and nothing of another frame within it. The payload,
// or nothing.
std::optional<std::string> Whole_Frame_Payload(const std::string& wire) {
    static const std::regex head(R"(^0xA5 0x00 0x00 (\d{5}) (\d+) )");
    if (wire.size() < 2 || wire.back() != '\r') return std::nullopt;
    const std::string text = wire.substr(0, wire.size() - 2);
    if (static_cast<std::uint8_t>(wire[wire.size() - 2]) != server::testing::Checksum(text))
        return std::nullopt;
    std::smatch m;
    if (!std::regex_search(text, m, head)) return std::nullopt;
    std::size_t length = 0;
    const std::string digits = m[2];
    (void)std::from_chars(digits.data(), digits.data() + digits.size(), length);
    const std::string rest = text.substr(static_cast<std::size_t>(m.length(0)));
    // The payload and the blank that closes the frame.
    if (rest.size() != length + 1 || rest.back() != ' ') return std::nullopt;
    const std::string payload = rest.substr(0, length);
    if (payload.find("0xA5") != std::string::npos) return std::nullopt;
    return payload;
}

// One booted device for the suite; each case sets up the channels it streams.
class PC_Stream_Boot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new platform::testing::Temp_Device_Root();
        device_ = new platform::testing::Booted_Device(platform::testing::Boot_Options{}.Root(root_->Path()));
        booted_ = device_->Wait_Running();
    }
    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
        delete root_;
        root_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(booted_) << "the shared device did not boot:\n" << device_->Output().Tail();
        ASSERT_NO_FATAL_FAILURE(pc_.Plug(root_->Path() / "run" / "COM8", Booted_Device_Limit));
        ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
        // Each case makes its own channels.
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

    std::string Ask(const std::string& request) { return pc_.Request(request); }

    static void Scenario(const std::string& statement) {
        const auto reply = platform::board_link::Request("scenario " + statement);
        ASSERT_TRUE(reply && reply->ok) << statement;
    }

    // A thermocouple at 123.4 °C on input 0 (channel 1), shown from 0 to 100 (a temperature's
    // value is not held within its display range), and 2.5 V on input 1 (channel 2, when
    // `voltage`), at the fastest rate two inputs allow.
    void Set_Up_Channels(bool voltage) {
        ASSERT_NO_FATAL_FAILURE(Scenario("input 0 thermocouple K temperature constant 123.4"));
        ASSERT_NO_FATAL_FAILURE(Scenario("input 1 voltage constant 2.5"));
        ASSERT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; "
                      "UTYPE 1; UNIT 0; DMIN 0; DMAX 100;"),
                  Frame(516, Accepted));
        if (voltage) {
            ASSERT_EQ(
                Ask("% 0 0 00516 CHID 2; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 1; IRANG 3; IMIN -5; "
                    "IMAX 5; DMIN -5; DMAX 5; NAME Supply; DECP 2;"),
                Frame(516, Accepted));
        }
        ASSERT_EQ(Ask("% 0 0 00527 SRATE 3;"), Frame(527, Accepted));
    }

    static platform::testing::Temp_Device_Root* root_;
    static platform::testing::Booted_Device* device_;
    static bool booted_;
    server::testing::PC_Serial_Client pc_;
};
platform::testing::Temp_Device_Root* PC_Stream_Boot::root_ = nullptr;
platform::testing::Booted_Device* PC_Stream_Boot::device_ = nullptr;
bool PC_Stream_Boot::booted_ = false;

// The PC's math channel of the issue's request (and a channel on an input turned into one) has
// no sources: refused, nothing stored, and the stream carries the thermocouple alone, never its
// sum with itself.
TEST_F(PC_Stream_Boot, AMathChannelWithoutSourcesIsRefusedAndNeverStreamsAValueOfAnotherChannel) {
    ASSERT_NO_FATAL_FAILURE(Set_Up_Channels(false));
    const char* requests[] = {
        "% 0 0 00516 CHID 3; CTYPE 1; VCHNUM 0; AROPR 0; CHALS 1; CHBLS 1; NAME Math1; DMIN -1000; DMAX 1000;",
        "% 0 0 00516 CHID 2; CTYPE 1; CPINO -1; VCHNUM 1; NAME Math2;",
        "% 0 0 00516 CHID 1; CTYPE 1; CPINO -1; VCHNUM 0;",
    };
    for (const char* request : requests) EXPECT_EQ(Ask(request), Frame(516, Refused)) << request;
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE ?; NAME ?;"), Frame(516, "CTYPE 0;NAME Oven;"));

    ASSERT_EQ(Ask("% 0 0 00101 CONN 1;"), Frame(101, Accepted));
    ASSERT_EQ(Ask("% 0 0 00557 DATA 1;"), Frame(557, Accepted));
    // Frames with the thermocouple's value, and no item of another channel in any of them.
    int with_value = 0;
    std::string other;
    ASSERT_TRUE(Eventually(
        [&] {
            const auto wire = pc_.Next_Wire_Frame(platform::testing::Poll_Period);
            if (!wire) return false;
            const auto payload = Whole_Frame_Payload(*wire);
            if (!payload || !payload->starts_with("DATA ")) return false;
            std::size_t at = 5;
            while (at < payload->size()) {
                const std::size_t end = std::min(payload->find_first_of(",;", at), payload->size());
                const std::string item = payload->substr(at, end - at);
                // The thermocouple's own value (its first ones while the cold junction settles
                // lie a little below), above its display range and never twice it.
                double value = 0.0;
                const bool own =
                    item.starts_with("1:") &&
                    std::from_chars(item.data() + 2, item.data() + item.size(), value).ec == std::errc() &&
                    value > 100.0 && value < 150.0;
                if (own)
                    ++with_value;
                else
                    other += item + " ";
                at = end + 1;
            }
            return with_value >= 10;
        },
        Booted_Device_Limit, Read_At_Once))
        << "values of channel 1 seen: " << with_value;
    EXPECT_EQ(other, "");
}

// Two channels stream; the PC reads nothing for 20 s beside a load (and at least until its end of
// the line is full, which a loaded machine may take longer to reach), sending a write meanwhile.
// Then it reads: every frame whole, the write's reply among them, and the stream going on after.
TEST_F(PC_Stream_Boot, APcThatStopsReadingThenReadsOnlyWholeFramesAndTheReplyToItsWrite) {
    ASSERT_NO_FATAL_FAILURE(Set_Up_Channels(true));
    ASSERT_EQ(Ask("% 0 0 00101 CONN 1;"), Frame(101, Accepted));
    ASSERT_TRUE(pc_.Send_Request("% 0 0 00557 DATA 1;"));

    // A load beside the device, at the lowest priority, for as long as the PC reads nothing.
    std::atomic<bool> loading{true};
    std::thread load([&] {
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
        volatile std::uint64_t spin = 0;
        while (loading.load(std::memory_order_relaxed)) spin = spin + 1;
    });
    // The PC's end of the line holds what its terminal takes before the device's writes wait.
    constexpr std::size_t Terminal_Holds = 4095;
    const bool filled = Eventually([&] { return pc_.Unread() >= Terminal_Holds; }, Booted_Device_Limit);
    EXPECT_TRUE(filled) << "the line held " << pc_.Unread() << " bytes";
    EXPECT_TRUE(pc_.Send_Request("% 0 0 00516 CHID 2; DECP 3;"));
    // The stall is the test's input, a PC program that stops reading: not a wait for something.
    platform::testing::Let_Run_For(20s);
    loading = false;
    load.join();

    // Whole frames, the write's reply among them, and five stream frames after it.
    int frames = 0;
    int after_reply = -1;
    std::vector<std::string> torn;
    const bool read = Eventually(
        [&] {
            const auto wire = pc_.Next_Wire_Frame(platform::testing::Poll_Period);
            if (!wire) return false;
            ++frames;
            const auto payload = Whole_Frame_Payload(*wire);
            if (!payload) {
                torn.push_back(*wire);
            } else if (*payload == Accepted && wire->starts_with("0xA5 0x00 0x00 00516 ")) {
                after_reply = 0;
            } else if (after_reply >= 0 && payload->starts_with("DATA ")) {
                ++after_reply;
            }
            return after_reply >= 5;
        },
        Booted_Device_Limit, Read_At_Once);
    EXPECT_TRUE(read) << frames << " frames read; the reply " << (after_reply < 0 ? "never came" : "came");
    EXPECT_EQ(torn, std::vector<std::string>{});
    // The write was taken.
    ASSERT_TRUE(pc_.Send_Request("% 0 0 00516 CHID 2; DECP ?;"));
    std::string answer;
    EXPECT_TRUE(Eventually(
        [&] {
            const auto text = pc_.Next_Frame(platform::testing::Poll_Period);
            if (text && text->starts_with("0xA5 0x00 0x00 00516 ")) answer = *text;
            return !answer.empty();
        },
        Booted_Device_Limit, Read_At_Once));
    EXPECT_EQ(answer, Frame(516, "DECP 3;"));
}

// Seven voltage inputs and three math channels of them at 100 ms, the math channels stored as the
// screen's wizard stores them (a PC cannot give a math channel its sources). The PC streams: every
// frame holds each of the ten channels the same number of times, the first frames after `DATA 1`
// included; a frame with a sample's inputs and not its math channels (or the other way round) is a
// row a PC cannot read as one moment.
TEST_F(PC_Stream_Boot, EveryFrameHoldsEveryChannelInputsAndMathAlikeTheSameNumberOfTimes) {
    constexpr int Inputs = 7;
    constexpr int Channels = Inputs + 3;
    for (int input = 0; input < Inputs; ++input) {
        ASSERT_NO_FATAL_FAILURE(Scenario("input " + std::to_string(input) + " voltage constant " +
                                         std::to_string(0.5 * (input + 1))));
        const std::string id = std::to_string(input + 1);
        ASSERT_EQ(Ask("% 0 0 00516 CHID " + id + "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " +
                      std::to_string(input) + "; IRANG 3; IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME In" + id +
                      "; DECP 2;"),
                  Frame(516, Accepted));
    }
    // 100 ms.
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 5;"), Frame(527, Accepted));

    // The math channels go into the current user's channels as the wizard's save puts them.
    Param_Store::Configuration_Manager settings;
    (void)settings.Set_Current_User_Config_Path();
    ASSERT_TRUE(settings.Initialize_Channel(false));
    struct Math {
        const wchar_t* name;
        const wchar_t* a;
        const wchar_t* b;
        int op;
    };
    for (const Math& m : {Math{L"Sum", L"In1", L"In2", 0}, Math{L"Diff", L"In7", L"In3", 1},
                          Math{L"Prod", L"In4", L"In5", 2}}) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = 0;
        record.Channel_Number = -1;
        record.Input_Type = 2;
        record.Math_Operator = m.op;
        record.Virtual_Channel_Number = m.op;
        record.Display_Range_Low = -1000.0f;
        record.Display_Range_High = 1000.0f;
        record.Graph_Range_Low = -1000.0f;
        record.Graph_Range_High = 1000.0f;
        record.Decimal_Places = 2;
        ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, m.name));
        ASSERT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_A, m.a));
        ASSERT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_B, m.b));
        ASSERT_EQ(settings.Channel_Settings_Set(record), 0);
    }
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:2,3:3,4:4,5:5,6:6,7:7,8:0,9:0,10:0;"));

    ASSERT_EQ(Ask("% 0 0 00101 CONN 1;"), Frame(101, Accepted));
    ASSERT_EQ(Ask("% 0 0 00557 DATA 1;"), Frame(557, Accepted));
    // 100 frames, each frame's items counted by channel. Before the engine has taken the new list
    // the stream is silent: samples measured under the seven inputs alone are not the ten
    // channels' and never go out under their identifiers.
    constexpr int Frames = 100;
    int whole = 0;
    int read = 0;
    std::vector<std::string> uneven;
    const bool done = Eventually(
        [&] {
            const auto wire = pc_.Next_Wire_Frame(platform::testing::Poll_Period);
            if (!wire) return false;
            const auto payload = Whole_Frame_Payload(*wire);
            if (!payload || !payload->starts_with("DATA ")) return false;
            ++read;
            std::map<int, int> count;
            std::size_t at = 5;
            while (at < payload->size()) {
                const std::size_t end = std::min(payload->find_first_of(",;", at), payload->size());
                int id = 0;
                (void)std::from_chars(payload->data() + at, payload->data() + end, id);
                ++count[id];
                at = end + 1;
            }
            const bool even = !count.empty() && count.begin()->first == 1 &&
                              std::all_of(count.begin(), count.end(),
                                          [&](const auto& c) { return c.second == count.begin()->second; });
            const int last = count.empty() ? 0 : count.rbegin()->first;
            const auto held = static_cast<int>(count.size());
            if (even && held == Channels && last == Channels) {
                ++whole;
            } else {
                uneven.push_back(*payload);
            }
            return whole + static_cast<int>(uneven.size()) >= Frames;
        },
        Booted_Device_Limit, Read_At_Once);
    EXPECT_TRUE(done) << read << " frames read, " << whole << " with every channel";
    EXPECT_EQ(uneven, std::vector<std::string>{}) << "of " << whole + uneven.size() << " frames";
}

}  // namespace boot_e2e::pc_stream_boot
