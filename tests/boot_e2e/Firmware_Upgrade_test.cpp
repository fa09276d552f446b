// A firmware upgrade as a person makes one: a package made with the zip tool from the device's own
// program files and a front-end image on the SD card, Upgrade pressed on the About page (a home
// page loaded in this process beside the device's programs); then the device restarts, verifies
// the new application, promotes the versions, the front end, which kept its new firmware over the
// restart, reports that firmware's version, and the About page shows both. A package that is
// refused changes nothing outside its own staging folder, and unpacks no further than the room
// the flash has.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "boot_launcher/install/Upgrade_Run.h"
#include "boot_launcher/package/testing/Zip_Size_Test_Support.h"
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

const char* const Program_Files[] = {"KAVRIui.exe",      "AcqEngine.exe",   "server.exe",
                                     "BootLauncher.exe", "SampleStore.exe", "Diagnostics.exe",
                                     "Param_Store.dll"};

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

std::string Read_File(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// Every file under `folder` by its path there. Files may come and go while it is read.
std::set<fs::path> Files_Under(const fs::path& folder) {
    std::set<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (!it->is_directory(ignored)) files.insert(fs::relative(it->path(), folder, ignored));
    }
    return files;
}

// What the files under `folder` hold, in bytes.
std::uint64_t Bytes_Under(const fs::path& folder) {
    std::uint64_t bytes = 0;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) {
            const std::uintmax_t size = it->file_size(ignored);
            if (!ignored) bytes += size;
        }
    }
    return bytes;
}

// The registry store's files, without the line of the upgrade status, which the run writes.
std::map<fs::path, std::string> Registry_Without_Status(const fs::path& root) {
    std::map<fs::path, std::string> store;
    for (const auto& entry : fs::directory_iterator(root / "registry")) {
        if (entry.path().extension() != ".reg") continue;
        std::istringstream lines(Read_File(entry.path()));
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (!line.ends_with(" FirmWare_Upgrade_Status")) kept += line + "\n";
        }
        store[entry.path().filename()] = kept;
    }
    return store;
}

// Sets the declared unpacked size of the item `name` in both of its headers, so that its data
// inflate past what it declares. The zip tool writes the sizes into the headers when its output
// can seek, as for a file.
void Declare_Unpacked_Size(const fs::path& zip, const std::string& name, std::uint32_t size) {
    std::string bytes = Read_File(zip);
    ASSERT_EQ(package_test::Declare_Unpacked_Size(bytes, name, size), package_test::Declared::Done) << name;
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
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
    // The About page opened from the device settings of a home page loaded in this process, once
    // the guest has logged in on it.
    std::shared_ptr<DeviceSettings_About> Open_About(ui_test::Page_In_Process& screen) {
        EXPECT_NO_FATAL_FAILURE(screen.Load());
        if (!screen.page) return nullptr;
        MainPage& page = *screen.page;
        EXPECT_NO_FATAL_FAILURE(screen.Enter_As_Guest());
        EXPECT_TRUE(home_testing::Open_Device_Settings_On(screen.page, L"DeviceSettings_About"));
        return std::dynamic_pointer_cast<DeviceSettings_About>(page.Sub<::DeviceSettings_About>());
    }

    // A guest's session on a page of its own, ended: the guest's first log-in gives its folder a
    // data session, a file the upgrade must not be taken to have written.
    void Guest_Has_Logged_In() {
        ui_test::Page_In_Process screen;
        ASSERT_NO_FATAL_FAILURE(screen.Load());
        ASSERT_NO_FATAL_FAILURE(screen.Enter_As_Guest());
        screen.Unload();
    }

    // Upgrade from the SD card, pressed as a person does on the About page of `screen`.
    void Press_Upgrade(ui_test::Page_In_Process& screen) {
        const auto about = Open_About(screen);
        ASSERT_TRUE(about);
        platform::xaml::Test_Driver page(screen.page), panel(screen.page->Sub<::DeviceSettings_About>());
        ASSERT_TRUE(panel.Click(L"Firmware_Upgrade"));
        ASSERT_TRUE(panel.Click(L"SD_Memory"));
        ASSERT_TRUE(page.Click(L"Upgrade"));
        EXPECT_FALSE(screen.Enabled(L"Upgrade"));
        EXPECT_EQ(about->Find<platform::xaml::TextBlock>(L"percentageLabel")->Get_Text(), L"0%");
        std::wstring source;
        (void)Configuration_Manager::Get_Firmware_Source_Location(source);
        EXPECT_EQ(source, L"\\SDMemory\\");
    }

    // Presses Upgrade and waits for the run to refuse the package with its code: items outside its
    // folder (14), a file that does not unpack (16), too large for the flash (13). The run's
    // "FW_Upgrade" wakes one of the two home pages: the device's own, which leaves the status, or
    // this one, which names the cause, sets the status back to 0 and is usable again: Upgrade,
    // the log-in and alarm buttons of the status bar, no stage under way.
    void Expect_Refused(std::uint32_t code) {
        ASSERT_EQ(Configuration_Manager::Set_Firmware_Upgrade_Status(0), 0);
        ui_test::Page_In_Process screen;
        ASSERT_NO_FATAL_FAILURE(Press_Upgrade(screen));
        const auto failure = [&] {
            const auto text = screen.page->Sub<::DeviceSettings_About>()->Find<platform::xaml::TextBlock>(
                L"RestartFailure");
            return text && text->Get_Visibility() == platform::xaml::Visibility::Visible ? text->Get_Text()
                                                                                         : L"";
        };
        ASSERT_TRUE(screen.Eventually(
            [&] { return static_cast<std::int32_t>(Status()) >= 2 || !failure().empty(); }, Upgrade_Limit));
        if (failure().empty()) {
            EXPECT_EQ(Status(), code);
        } else {
            const wchar_t* cause = code == 14   ? L"It holds items outside its folder. "
                                   : code == 16 ? L"A file in it cannot be unpacked. "
                                                : L"too large for the internal memory. ";
            EXPECT_NE(failure().find(cause), std::wstring::npos) << platform::To_Utf8(failure());
            MainPage& page = *screen.page;
            EXPECT_TRUE(screen.Enabled(L"Upgrade"));
            for (const auto* button : {L"Status_Login", L"Alarm1", L"Alarm4"})
                EXPECT_TRUE(screen.Enabled(button)) << platform::To_Utf8(button);
            const auto stage =
                page.Sub<::DeviceSettings_About>()->Find<platform::xaml::TextBlock>(L"firmwareUpgradeStatus");
            EXPECT_EQ(stage ? stage->Get_Text() : L"?", L"");
        }
        screen.Unload();
    }

    // KV_LOGMX_FW/DAQApp_V105 with the seven program files of the device's image (mode 755, as
    // copied by hand), KV_LOGMX_FW/DAQMsp with the image, and `more` (path in the package, content),
    // zipped onto the SD card.
    void Make_Package(bool with_application = true,
                      const std::vector<std::pair<std::string, std::string>>& more = {}) {
        const fs::path staging = root_.Path() / "package-staging";
        const fs::path application = staging / "KV_LOGMX_FW" / "DAQApp_V105";
        fs::create_directories(staging / "KV_LOGMX_FW" / "DAQMsp");
        if (with_application) {
            fs::create_directories(application);
            for (const char* name : Program_Files) {
                fs::copy_file(root_.Path() / "Windows" / name, application / name);
                fs::permissions(application / name, fs::perms(0755));
            }
        }
        std::ofstream(staging / "KV_LOGMX_FW" / "DAQMsp" / "KVLOG_MSP430_V12.txt") << Image_Text;
        std::set<std::string> tops = {"KV_LOGMX_FW"};
        for (const auto& [path, content] : more) {
            fs::create_directories((staging / path).parent_path());
            std::ofstream(staging / path, std::ios::binary) << content;
            tops.insert(fs::path(path).begin()->string());
        }
        std::string zip = "cd '" + staging.string() + "' && zip -q -r '" + Package().string() + "'";
        for (const std::string& top : tops) zip += " '" + top + "'";
        fs::remove(Package());
        ASSERT_EQ(std::system(zip.c_str()), 0) << zip;
        fs::remove_all(staging);
    }

    // A package with an application of small stand-in files and one item of `bytes` zeros, which
    // deflate to a thousandth of that: made from a sparse file, nothing of that size is written.
    void Make_Package_With_Large_Item(std::uint64_t bytes) {
        const fs::path staging = root_.Path() / "package-staging";
        const fs::path application = staging / "KV_LOGMX_FW" / "DAQApp_V105";
        fs::create_directories(application);
        fs::create_directories(staging / "KV_LOGMX_FW" / "DAQMsp");
        for (const char* name : Program_Files) std::ofstream(application / name) << "program";
        std::ofstream(staging / "KV_LOGMX_FW" / "DAQMsp" / "KVLOG_MSP430_V12.txt") << Image_Text;
        { std::ofstream(application / "data.bin"); }
        fs::resize_file(application / "data.bin", bytes);
        const std::string zip =
            "cd '" + staging.string() + "' && zip -q -r '" + Package().string() + "' KV_LOGMX_FW";
        fs::remove(Package());
        ASSERT_EQ(std::system(zip.c_str()), 0) << zip;
        fs::remove_all(staging);
    }

    fs::path Package() const { return root_.Path() / "SDMemory" / "KV_LOGMX_FW.zip"; }
    fs::path Flash() const { return root_.Path() / "NANDFlash"; }
};

TEST_F(Firmware_Upgrade, TheNewApplicationAndFrontEndFirmwareRunAfterTheRestart) {
    auto device = Start_Device();
    const auto expected = Expected_Programs();
    ASSERT_TRUE(Eventually([&] { return Missing(expected).empty(); }, Booted_Device_Limit))
        << "not running:" << Missing(expected);
    EXPECT_TRUE(Eventually([] { return Front_End_Firmware() == L"1.4.0.2"; }, Booted_Device_Limit))
        << "factory firmware " << platform::To_Utf8(Front_End_Firmware());
    {
        ui_test::Page_In_Process screen;
        const auto about = Open_About(screen);
        ASSERT_TRUE(about);
        EXPECT_EQ(about->Find<platform::xaml::TextBlock>(L"FW_Version_Number")->Get_Text(), L"I100M4")
            << "the versions the device left the factory with";
        screen.Unload();
    }

    Make_Package();
    {
        ui_test::Page_In_Process screen;
        ASSERT_NO_FATAL_FAILURE(Press_Upgrade(screen));
        screen.Unload();
    }
    // The run ends with a status from 2 up: 2 installed, the others a failure.
    ASSERT_TRUE(Eventually([] { return static_cast<std::int32_t>(Status()) >= 2; }, Upgrade_Limit));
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
    EXPECT_TRUE(Eventually([] { return Status() == 1; })) << "status " << static_cast<std::int32_t>(Status());
    // The launcher writes the status, then promotes the versions.
    std::uint32_t application = 0, front_end = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            (void)Configuration_Manager::Get_IMX_Firmware_Version(application);
            (void)Configuration_Manager::Get_MSP_Firmware_Version(front_end);
            return application == 105 && front_end == 12;
        },
        Booted_Device_Limit))
        << "versions " << application << " and " << front_end;
    // The launcher starts the programs one after the other: each runs from the installed folder.
    for (const wchar_t* program : {L"KAVRIui.exe", L"server.exe"}) {
        const fs::path installed = root_.Path() / "NANDFlash" / "DAQApp" / program;
        EXPECT_TRUE(Eventually([&] { return Program_File_Of(program) == installed; }))
            << platform::To_Utf8(program) << " runs from " << Program_File_Of(program);
    }
    // The backup is the application as it was installed (here the same files as the image's). The
    // launcher gathers it aside after it has accepted the upgrade, and puts it in place whole.
    const fs::path backup = root_.Path() / "NANDFlash" / "BACKUP";
    EXPECT_TRUE(Eventually(
        [&] {
            return !fs::exists(root_.Path() / "NANDFlash" / "BACKUP_NEW") &&
                   std::ranges::all_of(Program_Files,
                                       [&](const char* name) { return fs::exists(backup / name); });
        },
        Booted_Device_Limit))
        << "no whole backup";
    for (const char* name : Program_Files) {
        EXPECT_TRUE(Same_Bytes(backup / name, root_.Path() / "Windows" / name)) << name;
    }
    EXPECT_TRUE(Eventually([] { return Front_End_Firmware() == L"1.12.0.0"; }, Booted_Device_Limit))
        << "front-end firmware " << platform::To_Utf8(Front_End_Firmware());
    {
        ui_test::Page_In_Process screen;
        const auto about = Open_About(screen);
        ASSERT_TRUE(about);
        EXPECT_EQ(about->Find<platform::xaml::TextBlock>(L"FW_Version_Number")->Get_Text(), L"I105M12");
        screen.Unload();
    }
    Stop_Device(*device);
}

// A package that carries the device's accounts and language list, the installed programs' folder
// and the registry beside a staging folder without an application: refused, and every one of
// those, and the rest of the flash, as it was.
TEST_F(Firmware_Upgrade, A_Package_With_Items_Outside_Its_Folder_Changes_Nothing) {
    auto device = Start_Device();
    const auto expected = Expected_Programs();
    ASSERT_TRUE(Eventually([&] { return Missing(expected).empty(); }, Booted_Device_Limit))
        << "not running:" << Missing(expected);
    // The touch-screen program writes them on its first start.
    const fs::path accounts = Flash() / "0409" / "profiles" / "UserConf.txt";
    const fs::path languages = Flash() / "Lang_Default.txt";
    ASSERT_TRUE(
        Eventually([&] { return fs::exists(accounts) && fs::exists(languages); }, Booted_Device_Limit));

    ASSERT_NO_FATAL_FAILURE(Make_Package(false, {{"0409/profiles/UserConf.txt", "0;intruder;secret;1\r\n"},
                                                 {"Lang_Default.txt", "0409;English;planted\r\n"},
                                                 {"DAQApp/KAVRIui.exe", "planted"},
                                                 {"Windows/KAVRIui.exe", "planted"},
                                                 {"registry/HKEY_LOCAL_MACHINE.reg", "planted"}}));
    // The run writes these two as they are here; the status is left out of the comparison.
    ASSERT_EQ(Configuration_Manager::Set_Firmware_Source_Location(L"\\SDMemory\\"), 0);
    ASSERT_EQ(Configuration_Manager::Set_IMX_Temp_Firmware_Version(0), 0);
    ASSERT_NO_FATAL_FAILURE(Guest_Has_Logged_In());
    const std::string accounts_before = Read_File(accounts);
    const std::string languages_before = Read_File(languages);
    const auto registry_before = Registry_Without_Status(root_.Path());
    const auto flash_before = Files_Under(Flash());

    ASSERT_NO_FATAL_FAILURE(Expect_Refused(14));
    EXPECT_EQ(Read_File(accounts), accounts_before);
    EXPECT_EQ(Read_File(languages), languages_before);
    EXPECT_EQ(Registry_Without_Status(root_.Path()), registry_before);
    for (const fs::path& file : Files_Under(Flash()))
        EXPECT_TRUE(flash_before.contains(file)) << "new: " << file;
    for (const char* planted : {"Windows", "registry", "KV_LOGMX_FW", "KV_LOGMX_FW.zip"}) {
        EXPECT_FALSE(fs::exists(Flash() / planted)) << planted;
    }
    Stop_Device(*device);
}

// The flash is given a capacity a little above what it holds, and a package brings an item far
// larger than that: once declared as it is, once declared small while its data inflate past the
// flash. Both are refused, and at no time does the flash hold more than its capacity less the
// reserve the run keeps for the settings and a log.
TEST_F(Firmware_Upgrade, Unpacking_Stays_Within_The_Room_The_Flash_Has) {
    auto device = Start_Device();
    const auto expected = Expected_Programs();
    ASSERT_TRUE(Eventually([&] { return Missing(expected).empty(); }, Booted_Device_Limit))
        << "not running:" << Missing(expected);
    constexpr std::uint64_t Item_Bytes = 128u << 20;
    constexpr std::uint64_t Room = 16u << 20;  // what the package may take beyond its own copy
    for (const bool declared_small : {false, true}) {
        SCOPED_TRACE(declared_small ? "declared small" : "declared as it is");
        ASSERT_NO_FATAL_FAILURE(Make_Package_With_Large_Item(Item_Bytes));
        if (declared_small) {
            ASSERT_NO_FATAL_FAILURE(
                Declare_Unpacked_Size(Package(), "KV_LOGMX_FW/DAQApp_V105/data.bin", 1u << 20));
        }
        ASSERT_NO_FATAL_FAILURE(Guest_Has_Logged_In());
        const auto flash_before = Files_Under(Flash());
        const std::uint64_t bound = Bytes_Under(Flash()) + fs::file_size(Package()) + Room;
        std::ofstream(root_.Path() / "run" / "NANDFlash.capacity")
            << bound + launcher::Flash_Reserve_Bytes << "\n";

        std::atomic<bool> watching = true;
        std::atomic<std::uint64_t> peak = 0;
        std::thread watcher([&] {
            while (watching) {
                peak = std::max<std::uint64_t>(peak, Bytes_Under(Flash()));
                Pace(5ms);
            }
        });
        // Declared as it is, it is too large before a byte is written; declared small, its data
        // run past their size and the file does not unpack.
        Expect_Refused(declared_small ? 16u : 13u);
        watching = false;
        watcher.join();

        EXPECT_LE(peak.load(), bound);
        for (const fs::path& file : Files_Under(Flash()))
            EXPECT_TRUE(flash_before.contains(file)) << "new: " << file;
        EXPECT_FALSE(fs::exists(Flash() / "KV_LOGMX_FW"));
        EXPECT_FALSE(fs::exists(Flash() / "KV_LOGMX_FW.zip"));
        fs::remove(root_.Path() / "run" / "NANDFlash.capacity");
    }
    Stop_Device(*device);
}

}  // namespace
}  // namespace boot_e2e
