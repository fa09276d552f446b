// The engine's start against the simulated board: the calibration and identity read-backs on the
// front end's wire, the device information in "AboutMemory", and an engine that keeps running and
// answering its events when the front end stays silent.

#include "platform/kernel/Named_Event.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Engine_Test_Support.h"

namespace engine_test {
namespace {

std::optional<Logged_Command> Find(const std::vector<Logged_Command>& log, const std::string& name) {
    for (const auto& c : log) {
        if (c.name == name) return c;
    }
    return std::nullopt;
}

TEST_F(Engine_Test, StartUpReadsCalibrationThenIdentityAndStoresTheDeviceInformation) {
    Ask("ping");
    auto started = std::chrono::steady_clock::now();
    Start_Engine();
    ASSERT_TRUE(Wait_For("READ_FIRMWARE_VERSION_COMMAND"));
    auto log = Log_After(0);
    EXPECT_EQ(Names(log), k_Start_Up_Commands);

    // The schedule by the board's clock: read-backs 200 ms apart from 1.4 s to 3.0 s, the identity
    // from 3.4 s to 4.0 s. The engine's own start time is unknown to the board, so the checks are
    // on the spacing: never closer than the schedule (a loaded machine only stretches it).
    auto first = Find(log, "READ_CALIB_VOLT_CHANNEL1_COMMAND");
    auto last_calibration = Find(log, "READ_CALIB_RTD_3WIRE__ALLCH_COMMAND");
    auto coulomb = Find(log, "READ_COULOMB_COUNT_COMMAND");
    auto firmware = Find(log, "READ_FIRMWARE_VERSION_COMMAND");
    ASSERT_TRUE(first && last_calibration && coulomb && firmware);
    EXPECT_GE(last_calibration->at_ms - first->at_ms, 1200);
    EXPECT_GE(coulomb->at_ms - last_calibration->at_ms, 250);
    EXPECT_GE(firmware->at_ms - coulomb->at_ms, 450);
    auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_GE(elapsed, 3500ms);  // nothing is requested before the schedule's time

    // The identity replies land in "AboutMemory": serial number, firmware version, model 1.
    Param_Store::Configuration_Manager settings;
    Param_Store::About_Parameter_List about;
    ASSERT_TRUE(Eventually([&] {
        (void)settings.Device_About_Get(about);
        return about.Count == 1 && Param_Store::Record_Text(about.Records[0].Firmware_Version) == L"1.4.0.2";
    })) << "firmware "
        << platform::To_Utf8(Param_Store::Record_Text(about.Records[0].Firmware_Version));
    EXPECT_EQ(Param_Store::Record_Text(about.Records[0].Serial_Number), L"21040017");
    EXPECT_EQ(about.Records[0].Model[0], u'\x01');
    EXPECT_TRUE(Engine_Running());
}

TEST_F(Engine_Test, SilentFrontEndLeavesTheEngineRunningAndAnsweringItsEvents) {
    Ask("scenario fault frontend silent");
    Start_Engine();
    // The commands still go out; no reply comes back.
    ASSERT_TRUE(Wait_For("READ_FIRMWARE_VERSION_COMMAND"));
    EXPECT_EQ(Names(Log_After(0)).size(), k_Start_Up_Commands.size() - 1);  // no reply 60, so no 61

    auto start = platform::Named_Event::Create_Or_Open(std::wstring_view(L"AFE_DIAGNOSTICS_START"));
    ASSERT_TRUE(start);
    std::uint32_t before = log_.rbegin()->first;
    ASSERT_TRUE(start.Set());
    ASSERT_TRUE(Wait_For("DIAGNOSTICS", before, 30s));
    EXPECT_TRUE(Engine_Running());

    Param_Store::Configuration_Manager settings;
    Param_Store::About_Parameter_List about;
    (void)settings.Device_About_Get(about);
    EXPECT_TRUE(Param_Store::Record_Text(about.Records[0].Serial_Number).empty());
}

}  // namespace
}  // namespace engine_test
