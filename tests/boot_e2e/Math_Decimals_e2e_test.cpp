// A math channel leaves the device at its own decimals on every path, as a channel on an input
// does, on a device booted by `device` (headless, model 3): the product of two voltages of four
// decimals, shown to three (`DECP 3`), is streamed to a PC with the value its log row holds, never
// with the product's further decimals; and the inputs polled by a Modbus/TCP client read as their
// log rows do. A math channel has no live register (the register map places channels by their
// input), so Modbus carries none of its values.
// The math channel is stored as the screen's wizard stores it (a PC cannot give one its sources);
// the log is started as the engine's trigger starts one.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"
#include "tests/boot_e2e/Guest_Logs.h"
#include "tests/boot_e2e/Math_Channel.h"
#include "tests/modbus/Modbus_Test_Support.h"

namespace math_decimals_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Eventually;

constexpr const char* Ok = "ERRID 15001; ";

// The values of one channel's items in a DATA frame ("DATA 1:0.609100,2:...,3:0.372000;").
std::vector<std::string> Items_Of(const std::string& frame, const std::string& id) {
    std::vector<std::string> values;
    const auto data = frame.find("DATA ");
    if (data == std::string::npos) return values;
    std::size_t at = data + 5;
    while (at < frame.size()) {
        const auto end = std::min(frame.find_first_of(",; ", at), frame.size());
        const std::string item = frame.substr(at, end - at);
        if (item.starts_with(id + ":")) values.push_back(item.substr(id.size() + 1));
        if (end >= frame.size() || frame[end] != ',') break;
        at = end + 1;
    }
    return values;
}

// A value has no more decimals than `places` (as a float holds it).
bool Has_Decimals(double value, int places) {
    const double scaled = value * std::pow(10.0, places);
    return std::abs(scaled - std::round(scaled)) < 1e-3;
}

TEST(Math_Decimals, AMathChannelIsStreamedAtItsDecimalsAsItsLogRowHoldsItAndTheInputsPolledAsTheirs) {
    platform::testing::Temp_Device_Root root;
    platform::testing::Booted_Device device(platform::testing::Boot_Options{}.Root(root.Path()).Model('3'));
    ASSERT_TRUE(device.Wait_Running()) << device.Output().All();
    ASSERT_TRUE(
        Eventually([&] { return device.Output().Saw("AcqEngine start-up done"); }, Booted_Device_Limit))
        << device.Output().All();
    for (const char* wire : {"input 0 voltage constant 0.6091", "input 1 voltage constant 0.6107"}) {
        Child_Process scenario("devctl", {"--root", root.Path().string(), "scenario", wire});
        ASSERT_EQ(scenario.Wait(30s), 0) << wire;
    }
    server::testing::PC_Serial_Client pc;
    ASSERT_NO_FATAL_FAILURE(pc.Plug(root.Path() / "run" / "COM8", 90s));
    const auto expect_ok = [&](const std::string& request) {
        const std::string reply = pc.Request(request, 60s);
        EXPECT_TRUE(reply.ends_with(Ok)) << request << " -> " << reply;
    };
    // The guest's channels: two voltages of four decimals and, as the wizard stores it, their
    // product shown to three.
    expect_ok("% 0 0 00527 SRATE 5; LRATE 5; LMODE 0;");
    expect_ok(
        "% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 2; IMIN -1; IMAX 1; DMIN -1; "
        "DMAX 1; NAME In1; DECP 4;");
    expect_ok(
        "% 0 0 00516 CHID 2; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 1; IRANG 2; IMIN -1; IMAX 1; DMIN -1; "
        "DMAX 1; NAME In2; DECP 4;");
    ASSERT_NO_FATAL_FAILURE(boot_e2e::Store_Math_Channel(L"Prod", L"In1", L"In2", 0, 3, 2, 10.0f));
    ASSERT_EQ(pc.Request("% 0 0 00517 CHL ?;", 60s), "0xA5 0x00 0x00 00517 16 CHL 1:1,2:2,3:0; ");

    const auto log = boot_e2e::Start_Guest_Log(root.Path());
    ASSERT_TRUE(log) << "no log with rows\n" << device.Output().All();
    const auto rows = boot_e2e::Read_Whole_Rows(*log);
    ASSERT_EQ(rows.result, 0);
    ASSERT_FALSE(rows.rows.empty());
    // The log's values of each channel (constant wires: one value each).
    std::vector<std::set<double>> logged(3);
    for (const auto& row : rows.rows) {
        ASSERT_EQ(row.values.size(), 3u) << row.number;
        for (std::size_t c = 0; c < 3; ++c) logged[c].insert(row.values[c]);
    }
    ASSERT_EQ(logged[2].size(), 1u) << "the product's rows differ";
    const double product = *logged[2].begin();
    const double exact = *logged[0].begin() * *logged[1].begin();
    ASSERT_FALSE(Has_Decimals(exact, 3)) << exact << ": the sources' product has no more decimals to drop";
    EXPECT_TRUE(Has_Decimals(product, 3)) << product;

    // The stream: every item of the product is the log's value at three decimals, as "%f" writes it.
    expect_ok("% 0 0 00557 DATA 1;");
    char shown[32];
    std::snprintf(shown, sizeof shown, "%f", static_cast<double>(static_cast<float>(product)));
    std::vector<std::string> streamed;
    ASSERT_TRUE(Eventually(
        [&] {
            const auto frame = pc.Next_Frame(platform::testing::Poll_Period);
            if (frame) {
                for (auto& value : Items_Of(*frame, "3")) streamed.push_back(value);
            }
            return streamed.size() >= 20;
        },
        Booted_Device_Limit))
        << streamed.size() << " items of the product streamed";
    EXPECT_EQ(std::set<std::string>(streamed.begin(), streamed.end()), std::set<std::string>{shown});
    expect_ok("% 0 0 00557 DATA 0;");

    // Modbus/TCP: the inputs' live values are their log rows' values.
    auto client = modbus_test::Connect(device.Modbus_Port());
    ASSERT_NE(client, nullptr);
    for (std::size_t c = 0; c < 2; ++c) {
        const int address = 530 + 2 * static_cast<int>(c);
        const double expected = static_cast<float>(*logged[c].begin());
        EXPECT_TRUE(Eventually([&] { return modbus_test::Read_Float(client.get(), address) == expected; },
                               Booted_Device_Limit))
            << "input " << c + 1 << " reads " << modbus_test::Read_Float(client.get(), address) << ", logged "
            << expected;
    }
}

}  // namespace
}  // namespace math_decimals_e2e
