// The simulated board as the programs meet it: the front end through "I2C1:" and "I2C_Queue", the
// battery gauge through "I2C2:", the lines through GPIO_API while devctl moves them, the USB
// serial port as a pseudo-terminal whose PC side plugs the cable.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "acq_engine/conversion/Input_Conversion.h"
#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Payloads.h"
#include "common/gpio/GPIO_API.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/drivers/Usb_Cable.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "sim/physics/Resistance_Thermometers.h"
#include "sim/physics/Thermocouple_Reference.h"
#include "tests/board/Board_Test_Support.h"

namespace board_test {
namespace {

using frontend::Command;
using frontend::I2C_Receive_Frame;
using platform::Device_Handle;

// The engine's side of the front-end link: its bus handle and its receive queue.
class Front_End_Link {
public:
    Front_End_Link() {
        bus_ = platform::Open_Device(L"I2C1:");
        queue_ = Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, L"I2C_Queue");
        std::uint32_t hz = 400000;
        EXPECT_TRUE(
            platform::Device_Io_Control(bus_, platform::I2C_IOCTL_SET_MASTER_MODE, nullptr, 0, nullptr, 0));
        EXPECT_TRUE(
            platform::Device_Io_Control(bus_, platform::I2C_IOCTL_SET_FREQUENCY, &hz, sizeof hz, nullptr, 0));
    }

    // Sends one command frame as the transmit thread does; the packet's result.
    std::int32_t Send(const frontend::Front_End_Frame& frame) {
        std::array<std::uint8_t, frontend::kMax_Encoded_Command> buffer{};
        std::size_t length = frontend::Encode_Frame(frame.Bytes(), buffer);
        std::int32_t result = 99;
        platform::I2C_Packet packet{0, platform::I2C_Write, buffer.data(), static_cast<std::uint16_t>(length),
                                    &result};
        platform::I2C_Transfer_Block block{&packet, 1};
        bool done =
            platform::Device_Io_Control(bus_, platform::I2C_IOCTL_TRANSFER, &block, sizeof block, nullptr, 0);
        EXPECT_EQ(done, result == 0);
        return result;
    }

    std::optional<I2C_Receive_Frame> Receive(platform::Milliseconds timeout = 20000) {
        I2C_Receive_Frame frame{};
        std::size_t got = 0;
        if (queue_->Read(&frame, sizeof frame, timeout, &got) != platform::Msg_Queue_Result::Done)
            return std::nullopt;
        EXPECT_EQ(got, sizeof frame);
        return frame;
    }

    // The next reply of `id`, skipping others (channel data that is still arriving).
    std::optional<I2C_Receive_Frame> Receive_Reply(std::uint8_t id) {
        for (int i = 0; i < 200; ++i) {
            auto frame = Receive();
            if (!frame) return std::nullopt;
            if (frame->Reply_Id() == id) return frame;
        }
        return std::nullopt;
    }

    void Drain() {
        while (Receive(0)) {
        }
    }

private:
    Device_Handle bus_;
    Queue_Handle queue_;
};

// The thermocouple example of the engine's configuration: thermocouple K on channel 0, voltage
// range 3 on channel 1, a 10 kohm thermistor on channel 2 (inputs 4 and 5).
frontend::Write_Config Example_Configuration() {
    return {100, {{0, 0, 0, 1}, {1, 2, 3, 0}, {4, 0, 1, 1}, {5, 0, 1, 1}}};
}

double Signed_Millivolts(const frontend::Reading& reading) {
    double mv = f_Millivolts(static_cast<float>(reading.magnitude));
    return reading.polarity == 1 ? mv : -mv;
}

using Front_End_Test = Running_Board;

TEST_F(Front_End_Test, ChannelDataAfterTheStartMatchesTheScenario) {
    for (const char* statement :
         {"scenario cold-junction constant 25", "scenario input 0 thermocouple K temperature constant 100",
          "scenario input 1 voltage constant 2.5",
          "scenario input 4 thermistor 10k temperature constant 25"}) {
        Ask(statement);
    }
    Front_End_Link link;
    ASSERT_EQ(link.Send(frontend::Encode_Write_Config(Example_Configuration())), 0);
    ASSERT_EQ(link.Send(frontend::Encode_Command(Command::START_MSP_DATA_ACQ)), 0);

    auto frame = link.Receive_Reply(frontend::Id(frontend::Reply::CHANNEL_DATA));
    ASSERT_TRUE(frame);
    std::array<bool, frontend::kInputs> enabled{};
    for (int input : {0, 1, 4, 5}) enabled[static_cast<std::size_t>(input)] = true;
    auto entries = frontend::Parse_Channel_Data(frame->Frame(), enabled);
    ASSERT_EQ(entries.size(), 7u);
    std::vector<int> inputs;
    for (const auto& e : entries) inputs.push_back(e.input);
    EXPECT_EQ(inputs, (std::vector<int>{0, 0, 1, 4, 4, 5, 5}));

    // Thermocouple: the cold-junction reading, then the thermocouple's voltage on the x16 path.
    double expected_mv = physics::Thermocouple_EMF(physics::Thermocouple_Type::K, 100.0) -
                         physics::Thermocouple_EMF(physics::Thermocouple_Type::K, 25.0);
    EXPECT_NEAR(Signed_Millivolts(entries[1].reading) / 16.0, expected_mv, 0.001);
    double cold_junction_f = Signed_Millivolts(entries[0].reading) / 10.0;  // degF, 100 per volt
    EXPECT_NEAR((cold_junction_f - 32.0) / 1.8, 25.0, 0.05);

    // Voltage range 3: the input divider of 5 that its calibration pair carries.
    EXPECT_NEAR(Signed_Millivolts(entries[2].reading) * 5.0, 2500.0, 0.05);

    // Thermistor: two ratio readings on each input of the pair.
    float ohms = Compute_Thermistor_Resistance(
        static_cast<float>(entries[3].reading.magnitude), static_cast<float>(entries[4].reading.magnitude),
        static_cast<float>(entries[5].reading.magnitude), static_cast<float>(entries[6].reading.magnitude));
    double expected_ohms = physics::Thermistor_Resistance(physics::Thermistor_Element::Ohms_10000, 25.0);
    EXPECT_NEAR(ohms, expected_ohms, expected_ohms * 0.001);

    // The board shows what the front end received and how the bus was set up.
    auto state = Ask("state");
    auto has = [&](const std::string& text) {
        return std::any_of(state.lines.begin(), state.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("WRITE_CONFIG 1701010000640400000001010203000400010105000101"));
    EXPECT_TRUE(has("START_MSP_DATA_ACQ 030103"));
    EXPECT_TRUE(has("i2c1 master 1 frequency 400000"));
    EXPECT_TRUE(has("frontend running period 100 ms entries (0,0,0,1) (1,2,3,0) (4,0,1,1) (5,0,1,1)"));

    // Stopped, the front end sends no more data.
    ASSERT_EQ(link.Send(frontend::Encode_Command(Command::STOP_MSP_DATA_ACQ)), 0);
    link.Drain();
    EXPECT_FALSE(link.Receive(static_cast<platform::Milliseconds>(Quiet_Period.count())));
}

TEST_F(Front_End_Test, RepliesFollowTheFaultsSwitchedOn) {
    Front_End_Link link;
    const auto firmware = frontend::Id(Command::READ_FIRMWARE_VERSION_COMMAND);

    auto reply = (link.Send(frontend::Encode_Command(Command::READ_FIRMWARE_VERSION_COMMAND)),
                  link.Receive_Reply(firmware));
    ASSERT_TRUE(reply);
    EXPECT_EQ(frontend::Decode_Firmware_Version_Reply(reply->Frame()),
              (std::array<std::uint8_t, 4>{1, 4, 0, 2}));

    Ask("scenario fault frontend wrong-status 5");
    ASSERT_EQ(link.Send(frontend::Encode_Command(Command::DIAGNOSTICS)), 0);
    reply = link.Receive_Reply(frontend::Id(Command::DIAGNOSTICS));
    ASSERT_TRUE(reply);
    EXPECT_EQ(frontend::Decode_Status_Reply(reply->Frame()), 5);

    // A malformed frame reaches the queue as the front end sent it: its length byte one too large.
    Ask("scenario fault frontend malformed");
    ASSERT_EQ(link.Send(frontend::Encode_Command(Command::READ_PRODUCT_MODEL_COMMAND)), 0);
    reply = link.Receive_Reply(frontend::Id(Command::READ_PRODUCT_MODEL_COMMAND));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->bytes[0], 5);
    EXPECT_EQ(reply->bytes[3], 1);
    EXPECT_EQ(reply->bytes[4], 0);

    // Silent: the bus takes the command, nothing comes back.
    Ask("scenario fault frontend silent");
    EXPECT_EQ(link.Send(frontend::Encode_Command(Command::READ_FIRMWARE_VERSION_COMMAND)), 0);
    EXPECT_FALSE(link.Receive(static_cast<platform::Milliseconds>(Quiet_Period.count())));

    Ask("scenario fault frontend none");
    EXPECT_EQ(link.Send(frontend::Encode_Command(Command::READ_FIRMWARE_VERSION_COMMAND)), 0);
    EXPECT_TRUE(link.Receive_Reply(firmware));
}

// Reads two bytes of a gauge register as the battery monitor does: write the address, read two.
std::optional<std::array<std::uint8_t, 2>> Read_Register(const Device_Handle& bus, std::uint8_t address,
                                                         std::int32_t* first_result = nullptr) {
    std::array<std::uint8_t, 2> value{};
    std::int32_t results[2] = {-1, -1};
    platform::I2C_Packet packets[2] = {{0x64, platform::I2C_Write, &address, 1, &results[0]},
                                       {0x64, platform::I2C_Read, value.data(), 2, &results[1]}};
    platform::I2C_Transfer_Block block{packets, 2};
    bool done =
        platform::Device_Io_Control(bus, platform::I2C_IOCTL_TRANSFER, &block, sizeof block, nullptr, 0);
    if (first_result != nullptr) *first_result = results[0];
    if (!done) return std::nullopt;
    EXPECT_EQ(results[1], 0);
    return value;
}

bool Write_Register(const Device_Handle& bus, std::uint8_t address, std::uint8_t value,
                    std::uint8_t chip = 0x64) {
    std::uint8_t bytes[2] = {address, value};
    std::int32_t result = -1;
    platform::I2C_Packet packet{chip, platform::I2C_Write, bytes, 2, &result};
    platform::I2C_Transfer_Block block{&packet, 1};
    return platform::Device_Io_Control(bus, platform::I2C_IOCTL_TRANSFER, &block, sizeof block, nullptr, 0) &&
           result == 0;
}

TEST_F(Front_End_Test, BatteryGaugeAnswersOnTheSecondBus) {
    Device_Handle bus = platform::Open_Device(L"I2C2:");
    ASSERT_TRUE(bus);
    auto control = Read_Register(bus, 0x01);
    ASSERT_TRUE(control);
    EXPECT_EQ((*control)[0], 0x3C) << "a gauge that just got power";
    ASSERT_TRUE(Write_Register(bus, 0x01, 0xA8));
    control = Read_Register(bus, 0x01);
    ASSERT_TRUE(control);
    EXPECT_EQ((*control)[0], 0xA8);
    EXPECT_FALSE(Write_Register(bus, 0x01, 0xA8, 0x50)) << "nobody at that address";

    Ask("scenario fault gauge transfer");
    std::int32_t result = 0;
    EXPECT_FALSE(Read_Register(bus, 0x08, &result));
    EXPECT_EQ(result, platform::I2C_Result_No_Ack);
    Ask("scenario fault gauge none");
    auto voltage = Read_Register(bus, 0x08);
    ASSERT_TRUE(voltage);
    double volts = ((*voltage)[0] * 256 + (*voltage)[1]) / 65535.0 * 23.6;
    EXPECT_GT(volts, 6.0);
    EXPECT_LT(volts, 8.5);
}

using Lines_Test = Running_Board;

TEST_F(Lines_Test, DevctlMovesLinesThatProgramsReadThroughGpioApi) {
    auto trigger = platform::Named_Event::Create_Or_Open(L"Trigger_Event");
    auto adapter = platform::Named_Event::Create_Or_Open(L"AdaptorDetect_Notify");
    ASSERT_TRUE(trigger && adapter);
    auto gpio = GPIO_API::Open();
    ASSERT_TRUE(gpio);
    EXPECT_EQ(GPIO_API::Read_Pin(gpio, 26), 0u);

    EXPECT_EQ(Devctl({"trigger", "1"}).first, 0);
    EXPECT_EQ(GPIO_API::Read_Pin(gpio, 26), 1u);
    EXPECT_EQ(trigger.Wait(20000), platform::Wait_Result::Signalled);
    EXPECT_EQ(Devctl({"line", "26", "1"}).first, 0);
    EXPECT_EQ(trigger.Wait(static_cast<platform::Milliseconds>(Quiet_Period.count())),
              platform::Wait_Result::Timed_Out)
        << "no change, no event";

    EXPECT_EQ(GPIO_API::Read_Pin(gpio, 11), 1u);
    EXPECT_EQ(Devctl({"adapter", "plug"}).first, 0);
    EXPECT_EQ(GPIO_API::Read_Pin(gpio, 11), 0u);
    EXPECT_EQ(adapter.Wait(20000), platform::Wait_Result::Signalled);

    // Lines a program drives show at the bench.
    ASSERT_TRUE(GPIO_API::Set_Pin(gpio, 9));
    auto [status, lines] = Devctl({"line", "9"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines, std::vector<std::string>{"1"});
    auto state = Devctl({"state"});
    EXPECT_EQ(state.first, 0);
    EXPECT_NE(std::find(state.second.begin(), state.second.end(), "high 9 26"), state.second.end());
    EXPECT_NE(std::find(state.second.begin(), state.second.end(), "adapter connected"), state.second.end());

    EXPECT_EQ(Devctl({"line", "28", "1"}).first, 1) << "the charger drives line 28";
    EXPECT_EQ(Devctl({"line", "70", "1"}).first, 1);
    EXPECT_EQ(Devctl({"fly"}).first, 2);
    EXPECT_EQ(Devctl({"scenario", "input 99 voltage constant 1"}).first, 1);
}

// The loader's entry sequence driven as fast as the driver takes it, as a board that looks late
// meets it: the board takes every edge in order, so the pins enter the loader, and the reset pulse
// after it starts the firmware once.
TEST_F(Lines_Test, ThePinEntrySequenceDrivenAtOnceEntersTheLoader) {
    ASSERT_EQ(Devctl({"bsl", "pins-only"}).first, 0);
    auto gpio = GPIO_API::Open();
    ASSERT_TRUE(gpio);
    constexpr std::uint32_t RST = 26;
    constexpr std::uint32_t TEST = 27;
    const std::pair<std::uint32_t, bool> entry[] = {{TEST, false}, {RST, false}, {TEST, true}, {TEST, false},
                                                    {TEST, true},  {RST, true},  {TEST, false}};
    for (const auto& [line, high] : entry) {
        ASSERT_TRUE(high ? GPIO_API::Set_Pin(gpio, line) : GPIO_API::Clear_Pin(gpio, line)) << line;
    }
    const auto loader = [&] {
        for (const std::string& line : Devctl({"state"}).second) {
            if (line.starts_with("loader ")) return line;
        }
        return std::string();
    };
    EXPECT_TRUE(platform::testing::Eventually([&] { return loader().ends_with("entries command 0 pins 1"); }))
        << loader();
    for (const auto& [line, high] : {std::pair{RST, false}, std::pair{RST, true}}) {
        ASSERT_TRUE(high ? GPIO_API::Set_Pin(gpio, line) : GPIO_API::Clear_Pin(gpio, line)) << line;
    }
    EXPECT_TRUE(platform::testing::Eventually([&] { return loader().find(" idle ") != std::string::npos; }))
        << loader();
}

TEST_F(Lines_Test, DevctlPullsAndInsertsTheMedia) {
    std::filesystem::create_directory(root_.Path() / "SDMemory");
    EXPECT_EQ(Devctl({"sd", "pull"}).first, 0);
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "SDMemory"));
    auto state = Devctl({"state"});
    EXPECT_NE(std::find(state.second.begin(), state.second.end(), "sd-card pulled"), state.second.end());
    EXPECT_EQ(Devctl({"sd", "insert"}).first, 0);
    EXPECT_TRUE(std::filesystem::is_directory(root_.Path() / "SDMemory"));
    EXPECT_EQ(Devctl({"usb-stick", "pull"}).first, 1) << "no stick in the slot";
}

// What devctl wired stays wired when the board process starts again (a device restarted), and
// the bench lists it; "input N none" takes a wire away for good.
TEST_F(Lines_Test, TheWiringOutlivesARestartOfTheBoard) {
    EXPECT_EQ(Devctl({"scenario", "input 3 voltage constant 1.5", "cold-junction constant 23",
                      "input 12 rtd pt100 385 constant 50", "input 0 thermocouple K temperature constant 80",
                      "input 0 none", "adapter disconnected"})
                  .first,
              0);
    const std::vector<std::string> wired = {"wiring input 3 voltage constant 1.5",
                                            "wiring input 12 rtd pt100 385 constant 50",
                                            "wiring cold-junction constant 23"};
    auto wiring_of = [&] {
        auto [status, lines] = Devctl({"state"});
        EXPECT_EQ(status, 0);
        std::vector<std::string> wiring;
        for (const auto& line : lines) {
            if (line.starts_with("wiring ")) wiring.push_back(line);
        }
        return wiring;
    };
    EXPECT_EQ(wiring_of(), wired);

    ::kill(board_->Pid(), SIGTERM);
    ASSERT_EQ(board_->Wait(30s), 0);
    board_ = std::make_unique<Child_Process>("devsim");
    auto ready = board_->Read_Line(60s);
    ASSERT_TRUE(ready && ready->starts_with("devsim ready")) << ready.value_or("<no line>");
    EXPECT_EQ(wiring_of(), wired);
}

using Usb_Test = Running_Board;

TEST_F(Usb_Test, OpeningThePcSidePlugsTheCableAndCarriesBytes) {
    // The cable as the drivers give it to the server: the board started with no plug. The plug's
    // number is the board's own (its report); the drivers tell only whether a cable is in.
    auto cable = platform::Usb_Cable::Open();
    ASSERT_TRUE(cable);
    const auto plug_in = [&]() -> std::uint32_t {
        constexpr std::string_view key = "usb-plug ";
        std::uint32_t plug = 0xFFFFFFFFu;
        for (const auto& line : Ask("state").lines)
            if (line.starts_with(key)) plug = static_cast<std::uint32_t>(std::stoul(line.substr(key.size())));
        const auto in = cable.Plugged_In();
        return in && *in == (plug != 0) ? plug : 0xFFFFFFFFu;
    };
    EXPECT_EQ(plug_in(), 0u);
    (void)cable.Changed().Wait(0);  // the start's statement
    EXPECT_EQ(cable.Changed().Wait(static_cast<platform::Milliseconds>(Quiet_Period.count())),
              platform::Wait_Result::Timed_Out);

    auto pc_side = root_.Path() / "run" / "COM8";
    ASSERT_TRUE(std::filesystem::is_symlink(pc_side));
    platform::board_link::Owned_Fd pc(::open(pc_side.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(pc);
    EXPECT_EQ(cable.Changed().Wait(20000), platform::Wait_Result::Signalled);
    const std::uint32_t first_plug = plug_in();
    EXPECT_NE(first_plug, 0u);

    // The board counts the openings of the line's device side, which the server makes for each
    // cable: the PC's sign that the server has its end.
    const auto openings = [&] {
        constexpr std::string_view key = "usb-port opened ";
        for (const auto& line : Ask("state").lines)
            if (line.starts_with(key)) return line.substr(key.size());
        return std::string("<no line>");
    };
    EXPECT_EQ(openings(), "0");
    Device_Handle port = platform::Open_Device(L"COM8:");
    ASSERT_TRUE(port);
    EXPECT_EQ(openings(), "1");
    std::uint32_t count = 0;
    ASSERT_TRUE(platform::Write_Port(port, "% 0 0 00100 MODEL ?;", 20, &count));
    char buffer[64] = {};
    pollfd watch{pc.Get(), POLLIN, 0};
    ASSERT_EQ(::poll(&watch, 1, 20000), 1);
    EXPECT_EQ(::read(pc.Get(), buffer, sizeof buffer), 20);
    EXPECT_STREQ(buffer, "% 0 0 00100 MODEL ?;");

    ASSERT_EQ(::write(pc.Get(), "\x80\x01", 2), 2);
    platform::Port_Timeouts timeouts{50, 0, 20000, 0, 1000};
    ASSERT_TRUE(platform::Set_Port_Timeouts(port, timeouts));
    unsigned char answer[10] = {};
    ASSERT_TRUE(platform::Read_Port(port, answer, 2, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(answer[0], 0x80);

    pc.Reset();
    EXPECT_EQ(cable.Changed().Wait(20000), platform::Wait_Result::Signalled);
    EXPECT_EQ(plug_in(), 0u);
    // A PC that opens the side again is the next plug.
    platform::board_link::Owned_Fd again(::open(pc_side.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(again);
    EXPECT_TRUE(platform::testing::Eventually([&] { return plug_in() != 0u && plug_in() != 0xFFFFFFFFu; }));
    const std::uint32_t second_plug = plug_in();
    EXPECT_GT(second_plug, first_plug);
    // `devctl usb connect` states the plug in again, as the board's reset does for programs that
    // start again with the cable in.
    (void)cable.Changed().Wait(0);
    EXPECT_EQ(Devctl({"usb", "connect"}).first, 0);
    EXPECT_EQ(cable.Changed().Wait(20000), platform::Wait_Result::Signalled);
    EXPECT_EQ(plug_in(), second_plug);

    // The bootstrap-loader line opens too, with nobody behind it yet.
    Device_Handle loader = platform::Open_Device(L"COM3:");
    ASSERT_TRUE(loader);
    ASSERT_TRUE(platform::Set_Port_Timeouts(loader, {50, 0, 200, 0, 200}));
    ASSERT_TRUE(platform::Read_Port(loader, answer, sizeof answer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(openings(), "1") << "only the USB line's openings count";
}

}  // namespace
}  // namespace board_test
