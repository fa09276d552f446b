// A firmware upgrade as a person makes one: a package made with the zip tool from the device's own
// program files and a front-end image on the SD card, Upgrade pressed on the About page (a home
// page loaded in this process beside the device's programs); then the device restarts, verifies
// the new application, promotes the versions, the front end, which kept its new firmware over the
// restart, reports that firmware's version, and the About page shows both.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/boot_e2e/Device_Boot_Support.h"
#include "tests/ui/Page_In_Process.h"
#include "ui/device/DeviceSettings_About.h"

namespace boot_e2e {
namespace {

using Param_Store::Configuration_Manager;

const char* const Program_Files[] = {"KAVRIui.exe", "AcqEngine.exe", "server.exe", "BootLauncher.exe",
                                     "SampleStore.exe", "Diagnostics.exe", "Param_Store.dll"};

// A front-end image in TI-TXT: from 0x8000 the version block that names firmware 1.12.0.0 and a
// little code, then the reset vector.
constexpr const char* Image_Text =
    "@8000\n4B 56 46 57 01 0C 00 00 31 40 00 24 B2 40 80 5A \n20 01 3F 40 00 00 0F 93 \n"
    "@FFFE\n08 80 \nq\n";

// Whether two files hold the same bytes. The program files are megabytes each, so they are read
// in blocks and a difference is reported by the file's name, not by its contents.
bool Same_Bytes(const fs::path& one, const fs::path& other) {
    const auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    };
    return fs::exists(one) && read(one) == read(other);
}

std::uint32_t Status() {
    std::uint32_t status = 0;
    (void)Configuration_Manager::Get_Firmware_Upgrade_Status(status);
    return status;
}

std::wstring Front_End_Firmware() {
    Configuration_Manager settings;
    Param_Store::About_Parameter_List about;
    (void)settings.Device_About_Get(about);
    return about.Count == 1 ? Param_Store::Record_Text(about.Records[0].Firmware_Version) : L"";
}

class Firmware_Upgrade : public Device_Fixture {
protected:
    // The About page opened from the Help menu of a home page loaded in this process.
    std::shared_ptr<DeviceSettings_About> Open_About(ui_test::Page_In_Process& screen) {
        EXPECT_NO_FATAL_FAILURE(screen.Load());
        if (!screen.page) return nullptr;
        MainPage& page = *screen.page;
        page.LoginScreen->Set_Visibility(platform::xaml::Visibility::Collapsed);
        page.Home_HelpOptions->Set_Visibility(platform::xaml::Visibility::Visible);
        EXPECT_TRUE(platform::xaml::Test_Driver(screen.page).Click(L"About"));
        return std::dynamic_pointer_cast<DeviceSettings_About>(page.pDS_About);
    }

    // KV_LOGMX_FW/DAQApp_V105 with the seven program files of the device's image (mode 755, as
    // copied by hand), KV_LOGMX_FW/DAQMsp with the image, zipped onto the SD card.
    void Make_Package() {
        const fs::path staging = root_.Path() / "package-staging";
        const fs::path application = staging / "KV_LOGMX_FW" / "DAQApp_V105";
        fs::create_directories(application);
        fs::create_directories(staging / "KV_LOGMX_FW" / "DAQMsp");
        for (const char* name : Program_Files) {
            fs::copy_file(root_.Path() / "Windows" / name, application / name);
            fs::permissions(application / name, fs::perms(0755));
        }
        std::ofstream(staging / "KV_LOGMX_FW" / "DAQMsp" / "KVLOG_MSP430_V12.txt") << Image_Text;
        const std::string zip = "cd '" + staging.string() + "' && zip -q -r '" +
                                (root_.Path() / "SDMemory" / "KV_LOGMX_FW.zip").string() + "' KV_LOGMX_FW";
        ASSERT_EQ(std::system(zip.c_str()), 0) << zip;
        fs::remove_all(staging);
    }
};

TEST_F(Firmware_Upgrade, TheNewApplicationAndFrontEndFirmwareRunAfterTheRestart) {
    auto device = Start_Device();
    const auto expected = Expected_Programs();
    ASSERT_TRUE(Eventually([&] { return Missing(expected).empty(); })) << "not running:" << Missing(expected);
    if (!fs::exists(root_.Path() / "Windows" / "AcqEngine.exe")) GTEST_SKIP() << "the engine is not built";
    EXPECT_TRUE(Eventually([] { return Front_End_Firmware() == L"1.4.0.2"; }))
        << "factory firmware " << platform::To_Utf8(Front_End_Firmware());

    Make_Package();
    {
        ui_test::Page_In_Process screen;
        const auto about = Open_About(screen);
        ASSERT_TRUE(about);
        platform::xaml::Test_Driver page(screen.page), panel(screen.page->pDS_About);
        ASSERT_TRUE(panel.Click(L"Firmware_Upgrade"));
        ASSERT_TRUE(panel.Click(L"SD_Memory"));
        ASSERT_TRUE(page.Click(L"Upgrade"));
        EXPECT_FALSE(screen.page->Upgrade->Get_Is_Enabled());
        EXPECT_EQ(about->percentageLabel->Get_Text(), L"0%");
        std::wstring source;
        (void)Configuration_Manager::Get_Firmware_Source_Location(source);
        EXPECT_EQ(source, L"\\SDMemory\\");
        screen.Unload();
    }
    // The run ends with a status from 2 up: 2 installed, the others a failure.
    ASSERT_TRUE(Eventually([] { return static_cast<std::int32_t>(Status()) >= 2; }, 180s));
    ASSERT_EQ(Status(), 2u);
    std::uint32_t version = 0;
    (void)Configuration_Manager::Get_IMX_Temp_Firmware_Version(version);
    EXPECT_EQ(version, 105u);
    (void)Configuration_Manager::Get_MSP_Temp_Firmware_Version(version);
    EXPECT_EQ(version, 12u);
    for (const char* name : Program_Files) {
        const fs::path installed = root_.Path() / "NANDFlash" / "DAQApp" / name;
        EXPECT_TRUE(Same_Bytes(installed, root_.Path() / "Windows" / name)) << name;
        if (fs::path(name).extension() == ".exe") {
            EXPECT_EQ(fs::status(installed).permissions(), fs::perms(0755)) << name;
        }
    }

    Stop_Device(*device);
    device = Start_Device();
    EXPECT_TRUE(Eventually([] { return Status() == 1; }, 60s)) << "status " << static_cast<std::int32_t>(Status());
    // The launcher writes the status, then promotes the versions.
    std::uint32_t application = 0, front_end = 0;
    EXPECT_TRUE(Eventually([&] {
        (void)Configuration_Manager::Get_IMX_Firmware_Version(application);
        (void)Configuration_Manager::Get_MSP_Firmware_Version(front_end);
        return application == 105 && front_end == 12;
    })) << "versions " << application << " and " << front_end;
    // The launcher starts the programs one after the other: each runs from the installed folder.
    for (const wchar_t* program : {L"KAVRIui.exe", L"server.exe"}) {
        const fs::path installed = root_.Path() / "NANDFlash" / "DAQApp" / program;
        EXPECT_TRUE(Eventually([&] { return Program_File_Of(program) == installed; }, 60s))
            << platform::To_Utf8(program) << " runs from " << Program_File_Of(program);
    }
    // The backup is the application as it was installed (here the same files as the image's). The
    // launcher gathers it aside after it has accepted the upgrade, and puts it in place whole.
    const fs::path backup = root_.Path() / "NANDFlash" / "BACKUP";
    EXPECT_TRUE(Eventually(
        [&] {
            return !fs::exists(root_.Path() / "NANDFlash" / "BACKUP_NEW") &&
                   std::ranges::all_of(Program_Files, [&](const char* name) { return fs::exists(backup / name); });
        },
        120s))
        << "no whole backup";
    for (const char* name : Program_Files) {
        EXPECT_TRUE(Same_Bytes(backup / name, root_.Path() / "Windows" / name)) << name;
    }
    EXPECT_TRUE(Eventually([] { return Front_End_Firmware() == L"1.12.0.0"; }))
        << "front-end firmware " << platform::To_Utf8(Front_End_Firmware());
    {
        ui_test::Page_In_Process screen;
        const auto about = Open_About(screen);
        ASSERT_TRUE(about);
        EXPECT_EQ(about->FW_Version_Number->Get_Text(), L"I105M12");
        screen.Unload();
    }
    Stop_Device(*device);
}

}  // namespace
}  // namespace boot_e2e
