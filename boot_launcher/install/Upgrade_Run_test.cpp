#include "boot_launcher/install/Upgrade_Run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "boot_launcher/bsl/testing/Simulated_Front_End.h"
#include "boot_launcher/launcher/testing/Launcher_Test_Support.h"
#include "boot_launcher/package/testing/Zip_Size_Test_Support.h"
#include "common/Named_Objects.h"
#include "platform/fs/File_System.h"
#include "settings/Configuration_Manager.h"

namespace launcher::testing {
namespace {

using Param_Store::Configuration_Manager;
namespace values = Param_Store::registry_values;

// The simulated front end, recording the upgrade status at every progress event and pause; the
// run reaches it through "COM3:" only.
class Watched_Front_End : public testing::Simulated_Front_End {
public:
    using testing::Simulated_Front_End::Simulated_Front_End;

    std::unique_ptr<Serial_Port> Open_Port(std::wstring_view name,
                                           const Serial_Line_Settings& settings) override {
        EXPECT_EQ(name, L"COM3:");
        return testing::Simulated_Front_End::Open_Port(name, settings);
    }
    void Pause(std::uint32_t ms) override {
        testing::Simulated_Front_End::Pause(ms);
        pauses_seen.push_back({ms, Upgrade_Status()});
    }
    void Progress_Changed() override {
        testing::Simulated_Front_End::Progress_Changed();
        progress_statuses.push_back(Upgrade_Status());
    }

    struct Pause_Seen {
        std::uint32_t ms;
        std::int32_t status;
        bool operator==(const Pause_Seen&) const = default;
    };
    std::vector<std::int32_t> progress_statuses;
    std::vector<Pause_Seen> pauses_seen;
};

// A line that damages every frame of the image on its way (a byte of its data flipped): the
// loader takes the erase and refuses each data frame by its checksum.
class Damaging_Front_End : public Watched_Front_End {
public:
    using Watched_Front_End::Watched_Front_End;

    std::unique_ptr<Serial_Port> Open_Port(std::wstring_view name,
                                           const Serial_Line_Settings& settings) override {
        return std::make_unique<Damaging_Port>(Watched_Front_End::Open_Port(name, settings));
    }

private:
    class Damaging_Port : public Serial_Port {
    public:
        explicit Damaging_Port(std::unique_ptr<Serial_Port> line) : line_(std::move(line)) {}
        bool Write(std::span<const std::uint8_t> bytes) override {
            std::vector<std::uint8_t> sent(bytes.begin(), bytes.end());
            constexpr std::uint8_t RX_Data_Block = 0x10;
            if (sent.size() > 7 && sent[3] == RX_Data_Block) sent[7] ^= 0xFF;
            return line_->Write(sent);
        }
        std::ptrdiff_t Read(std::span<std::uint8_t> buffer, const Serial_Read_Timeouts& timeouts) override {
            return line_->Read(buffer, timeouts);
        }
        void Purge() override { line_->Purge(); }

    private:
        std::unique_ptr<Serial_Port> line_;
    };
};

constexpr std::uint32_t Old_IMX_Temp = 77;
constexpr std::uint32_t Old_MSP_Temp = 66;
constexpr std::int32_t Old_Status = 0;
const std::vector<std::uint8_t> Factory_Firmware(2048, 0x11);

class Upgrade_Run_Test : public Boot_Test {
protected:
    void SetUp() override {
        Boot_Test::SetUp();
        ASSERT_EQ(Configuration_Manager::Set_Firmware_Source_Location(L"\\SDMemory\\"), 0);
        Set_Registry_Value(values::IMX_FW_Temp_Version, Old_IMX_Temp);
        Set_Registry_Value(values::MSP_FW_Temp_Version, Old_MSP_Temp);
        Set_Upgrade_Status(Old_Status);
        fw_upgrade_ = platform::Named_Event::Create_Or_Open(named_objects::FW_Upgrade);
        ASSERT_TRUE(fw_upgrade_);
        // The application an earlier upgrade installed.
        Make_Application(Application(), "old");
    }

    stdfs::path Package() const { return Root() / "SDMemory" / "KV_LOGMX_FW.zip"; }

    std::int32_t Run(Watched_Front_End& front_end) {
        front_end.model.Load(0x8000, Factory_Firmware);
        return Run_Upgrade(front_end, fw_upgrade_);
    }

    void Expect_Installed_Application_Unchanged() {
        EXPECT_EQ(Entry_Names(Application()), Sorted_Program_Files());
        for (const std::string& name : Sorted_Program_Files())
            EXPECT_EQ(Read_Host_File(Application() / name), "old");
    }

    platform::Named_Event fw_upgrade_;
};

TEST_F(Upgrade_Run_Test, A_Complete_Package_Replaces_The_Application_And_Programs_The_Front_End) {
    Package_Layout layout;
    Make_Package(layout, Package());
    Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
    EXPECT_EQ(Run(front_end), 2);

    EXPECT_EQ(Upgrade_Status(), 2);
    EXPECT_EQ(fw_upgrade_.Wait(0), platform::Wait_Result::Signalled);
    EXPECT_EQ(Entry_Names(Application()), Sorted_Program_Files());
    for (const std::string& name : Sorted_Program_Files())
        EXPECT_EQ(Read_Host_File(Application() / name), "new");
    EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 105u);
    EXPECT_EQ(Registry_Value(values::MSP_FW_Temp_Version), 12u);

    // The front end holds the image: the 600 counting bytes from 0x8000 and the reset vector.
    std::span<const std::uint8_t> memory = front_end.model.Memory();
    for (std::size_t i = 0; i < 600; ++i) ASSERT_EQ(memory[0x8000 + i], (i * 7 + 3) & 0xFF) << i;
    EXPECT_EQ(memory[0x8000 + 600], 0xFF) << "the old firmware was erased";
    EXPECT_EQ(memory[0xFFFE], 0x00);
    EXPECT_EQ(memory[0xFFFF], 0x80);
    EXPECT_EQ(front_end.model.Mass_Erase_Count(), 1);
    EXPECT_FALSE(front_end.model.In_Loader());

    // The status -1 while the front end is programmed, 2 after, with a pause on either side.
    EXPECT_EQ(front_end.progress_statuses, (std::vector<std::int32_t>{Old_Status, -1, -1, -1, -1}));
    ASSERT_GE(front_end.pauses_seen.size(), 2u);
    EXPECT_EQ(front_end.pauses_seen[front_end.pauses_seen.size() - 2],
              (Watched_Front_End::Pause_Seen{300, -1}));
    EXPECT_EQ(front_end.pauses_seen.back(), (Watched_Front_End::Pause_Seen{300, 2}));

    // The package stays on its medium; the local copy is gone; the unpacked package waits for the
    // next boot; the old application is gone.
    EXPECT_TRUE(stdfs::exists(Package()));
    EXPECT_EQ(Entry_Names(Flash()), (std::vector<std::string>{"DAQApp", "KV_LOGMX_FW"}));
    EXPECT_EQ(Entry_Names(Flash() / "KV_LOGMX_FW"), std::vector<std::string>{"DAQMsp"});
}

// Whatever modes the zip tool stored, the installed programs can be started and carry no set-id
// bit, and the settings library stays a plain file.
TEST_F(Upgrade_Run_Test, Installed_Programs_Are_Runnable_Whatever_The_Archive_Carries) {
    using stdfs::perms;
    const perms Program_Mode =
        perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
    const perms Zipped_Modes[] = {
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,  // 644, as unpacked
        perms::owner_read | perms::owner_write,                                           // 600
        perms::owner_read | perms::group_read | perms::others_read,                       // 444, read-only
        Program_Mode | perms::set_uid | perms::set_gid,                                   // 6755
        Program_Mode,                                                                     // 755
    };
    for (perms zipped : Zipped_Modes) {
        SCOPED_TRACE(static_cast<unsigned>(zipped));
        Make_Application(Application(), "old");
        Package_Layout layout;
        layout.program_mode = zipped;
        Make_Package(layout, Package());
        Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
        ASSERT_EQ(Run(front_end), 2);
        for (const std::string& name : Sorted_Program_Files()) {
            const perms mode = stdfs::status(Application() / name).permissions();
            if (name.ends_with(".exe")) {
                EXPECT_EQ(mode, Program_Mode) << name;
            } else {
                EXPECT_EQ(mode & (perms::owner_exec | perms::group_exec | perms::others_exec |
                                  perms::set_uid | perms::set_gid),
                          perms::none)
                    << name;
            }
        }
        stdfs::remove_all(Flash() / "KV_LOGMX_FW");
    }
}

TEST_F(Upgrade_Run_Test, A_Left_Over_Unpacked_Package_Does_Not_Mix_Into_The_New_One) {
    Make_Application(Flash() / "KV_LOGMX_FW" / "DAQApp_A001", "stale", {"KAVRIui.exe"});
    Make_Package(Package_Layout{}, Package());
    Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
    EXPECT_EQ(Run(front_end), 2);
    EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 105u);
    EXPECT_EQ(Read_Host_File(Application() / "KAVRIui.exe"), "new");
}

TEST_F(Upgrade_Run_Test, Without_An_Answer_To_The_Erase_The_Front_End_Version_Stays) {
    Make_Package(Package_Layout{}, Package());
    Watched_Front_End front_end(board::Bsl_Entry_Mode::Never);
    EXPECT_EQ(Run(front_end), 2);
    EXPECT_EQ(Upgrade_Status(), 2);
    EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 105u);
    EXPECT_EQ(Registry_Value(values::MSP_FW_Temp_Version), Old_MSP_Temp);
    std::span<const std::uint8_t> memory = front_end.model.Memory();
    EXPECT_TRUE(std::equal(Factory_Firmware.begin(), Factory_Firmware.end(), memory.begin() + 0x8000));
    EXPECT_EQ(fw_upgrade_.Wait(0), platform::Wait_Result::Signalled);
}

// The loader erased the front end and then refused its new program: the run says so by its own
// code (never "installed"), the new front-end version is not stored, and the reset pulse still
// ends the run. The application is in place; a new run programs the front end again.
TEST_F(Upgrade_Run_Test, A_Front_End_Erased_And_Not_Programmed_Is_Reported_And_Keeps_Its_Old_Version) {
    Make_Package(Package_Layout{}, Package());
    Damaging_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
    EXPECT_EQ(Run(front_end), upgrade_status::Front_End_Not_Programmed);
    EXPECT_EQ(Upgrade_Status(), upgrade_status::Front_End_Not_Programmed);
    EXPECT_EQ(Registry_Value(values::MSP_FW_Temp_Version), Old_MSP_Temp);
    EXPECT_EQ(front_end.model.Mass_Erase_Count(), 1);
    EXPECT_EQ(front_end.model.Memory()[0x8000], 0xFF) << "erased, nothing programmed";
    EXPECT_FALSE(front_end.model.In_Loader()) << "the reset pulse ended the run";
    EXPECT_EQ(fw_upgrade_.Wait(0), platform::Wait_Result::Signalled);
}

// Every failure is reported by its code, and nothing installed changes: the application folder,
// the front end and the front-end version stay; the unpacked package is removed.
TEST_F(Upgrade_Run_Test, A_Failed_Run_Reports_Its_Code_And_Changes_Nothing) {
    auto with = [](auto change) {
        Package_Layout layout;
        change(layout);
        return std::optional<Package_Layout>(layout);
    };
    struct Case {
        const char* name;
        std::optional<Package_Layout> layout;  // nothing: no package
        std::int32_t status;
    };
    const Case cases[] = {
        {"no package", std::nullopt, 3},
        {"no application folder", with([](Package_Layout& l) { l.application_folder.clear(); }), 6},
        {"neither part", with([](Package_Layout& l) {
             l.application_folder.clear();
             l.front_end_folder = false;
         }),
         6},
        {"no application version", with([](Package_Layout& l) { l.application_folder = "DAQApp_V"; }), 7},
        {"letters for the version", with([](Package_Layout& l) { l.application_folder = "DAQApp_Vabc"; }), 7},
        {"server.exe missing", with([](Package_Layout& l) { std::erase(l.program_files, "server.exe"); }), 8},
        {"no front-end folder", with([](Package_Layout& l) { l.front_end_folder = false; }), 5},
        {"no image", with([](Package_Layout& l) { l.image_name.clear(); }), 9},
        {"no image version", with([](Package_Layout& l) { l.image_name = "KVLOG_MSP430_Vx.txt"; }), 9},
        {"image named with 1.2", with([](Package_Layout& l) { l.image_name = "KVLOG_MSP430_V1.2.txt"; }), 9},
        {"image outside the layout", with([](Package_Layout& l) { l.image_text = "@8000\n31 40\nq\n"; }), 9},
        {"image too large", with([](Package_Layout& l) { l.image_text = Image_Text(30001); }), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stdfs::remove(Package());
        if (c.layout) Make_Package(*c.layout, Package());
        // A package left unpacked by an earlier run goes too.
        Write_Host_File(Flash() / "KV_LOGMX_FW" / "old.txt", "left over");
        Set_Registry_Value(values::IMX_FW_Temp_Version, Old_IMX_Temp);
        Set_Upgrade_Status(Old_Status);

        Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
        EXPECT_EQ(Run(front_end), c.status);
        EXPECT_EQ(Upgrade_Status(), c.status);
        EXPECT_EQ(fw_upgrade_.Wait(0), platform::Wait_Result::Signalled);
        EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 0u);
        EXPECT_EQ(Registry_Value(values::MSP_FW_Temp_Version), Old_MSP_Temp);
        Expect_Installed_Application_Unchanged();
        EXPECT_EQ(Entry_Names(Flash()), std::vector<std::string>{"DAQApp"});
        EXPECT_EQ(front_end.model.Mass_Erase_Count(), 0);
        EXPECT_EQ(front_end.model.Frames_Accepted(), 0);
        EXPECT_EQ(front_end.progress_statuses, std::vector<std::int32_t>{Old_Status})
            << "only the run's start";
    }
}

TEST_F(Upgrade_Run_Test, A_Package_That_Does_Not_Unpack_Whole_Changes_Nothing) {
    struct Case {
        const char* name;
        std::int32_t status;
    };
    const Case cases[] = {
        {"an item with a CRC error", upgrade_status::Item_Not_Unpacked},
        {"a file that is no archive", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Package_Layout layout;
        layout.marker = "new application file content";
        Make_Package(layout, Package(), "-0");  // stored, so the content stands in the archive as it is
        std::string bytes = Read_Host_File(Package());
        if (c.status == upgrade_status::Item_Not_Unpacked) {
            const std::size_t at = bytes.find(layout.marker);
            ASSERT_NE(at, std::string::npos);
            bytes[at] = 'N';
        } else {
            bytes = "not an archive at all";
        }
        Write_Host_File(Package(), bytes);

        Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
        EXPECT_EQ(Run(front_end), c.status);
        EXPECT_EQ(Upgrade_Status(), c.status);
        EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 0u);
        Expect_Installed_Application_Unchanged();
        EXPECT_EQ(Entry_Names(Flash()), std::vector<std::string>{"DAQApp"});
        EXPECT_EQ(front_end.model.Mass_Erase_Count(), 0);
    }
}

// Every file of the device root outside the SD card, the registry store and the unpacked package,
// with its content.
std::map<stdfs::path, std::string> Files_Of(const stdfs::path& root) {
    std::map<stdfs::path, std::string> files;
    for (const auto& entry : stdfs::recursive_directory_iterator(root)) {
        const stdfs::path relative = stdfs::relative(entry.path(), root);
        const std::string top = relative.begin()->string();
        if (top == "SDMemory" || top == "registry" || top == "run" || !entry.is_regular_file()) continue;
        files[relative] = Read_Host_File(entry.path());
    }
    return files;
}

// An item named outside the package's folder refuses the package before anything is unpacked,
// whatever else the package lacks: the files it names, the installed application, and every other
// file stay as they were.
TEST_F(Upgrade_Run_Test, Items_Outside_The_Package_Folder_Refuse_It_And_Change_Nothing) {
    Write_Host_File(Flash() / "0409" / "profiles" / "UserConf.txt", "the device's accounts");
    Write_Host_File(Flash() / "Lang_Default.txt", "the device's languages");
    struct Case {
        const char* name;
        bool with_application;
        std::vector<std::pair<std::string, std::string>> items;
    };
    const Case cases[] = {
        // clang-format off
        {"accounts and languages, no application", false,
         {{"0409/profiles/UserConf.txt", "the package's accounts"}, {"Lang_Default.txt", "the package's languages"}}},
        {"the installed application", true, {{"DAQApp/server.exe", "planted"}}},
        {"other storage roots and the registry", true,
         {{"Windows/KAVRIui.exe", "planted"}, {"registry/store", "planted"}, {"SDMemory/x", "planted"}}},
        {"a folder that begins alike", true, {{"KV_LOGMX_FW_2/x.txt", "planted"}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Package_Layout layout;
        if (!c.with_application) layout.application_folder.clear();
        layout.more_files = c.items;
        Make_Package(layout, Package());
        const auto before = Files_Of(Root());

        Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
        EXPECT_EQ(Run(front_end), upgrade_status::Items_Outside_Folder);
        EXPECT_EQ(Files_Of(Root()), before);
        EXPECT_FALSE(stdfs::exists(Flash() / "KV_LOGMX_FW"));
        EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 0u);
        EXPECT_EQ(front_end.model.Mass_Erase_Count(), 0);
    }
}

// A link stored in the package ("zip -y"), to a file of the package or to one outside it, refuses
// the package as one with links before anything is unpacked.
TEST_F(Upgrade_Run_Test, A_Package_With_Links_Is_Refused_As_Such_And_Changes_Nothing) {
    const std::pair<const char*, std::string> cases[] = {
        {"a program file that points at a file outside", "/etc/passwd"},
        {"a program file that points into the package", "KAVRIui.exe"},
    };
    for (const auto& [name, target] : cases) {
        SCOPED_TRACE(name);
        Package_Layout layout;
        std::erase(layout.program_files, "server.exe");
        layout.links = {{"KV_LOGMX_FW/DAQApp_V105/server.exe", target}};
        Make_Package(layout, Package(), "-y");
        const auto before = Files_Of(Root());

        Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
        EXPECT_EQ(Run(front_end), upgrade_status::Has_Links);
        EXPECT_EQ(Upgrade_Status(), upgrade_status::Has_Links);
        EXPECT_EQ(Files_Of(Root()), before);
        EXPECT_FALSE(stdfs::exists(Flash() / "KV_LOGMX_FW"));
        Expect_Installed_Application_Unchanged();
        EXPECT_EQ(front_end.model.Mass_Erase_Count(), 0);
    }
}

// The package is copied and unpacked only when it leaves the flash its reserve: the copy is
// measured by the package's file, the unpacking by the items' sizes, before either begins.
TEST_F(Upgrade_Run_Test, A_Package_Too_Large_For_The_Flash_Is_Refused_Before_It_Is_Written) {
    Package_Layout layout;
    layout.more_files = {{"KV_LOGMX_FW/DAQApp_V105/data.bin", std::string(4 << 20, '\0')}};
    Make_Package(layout, Package());
    const std::uint64_t package = stdfs::file_size(Package());
    const std::uint64_t unpacked = (4 << 20) + 7 * 3 + Image_Text(600).size();
    std::uint64_t used = 0;
    for (const auto& [path, content] : Files_Of(Root())) {
        if (path.begin()->string() == "NANDFlash") used += content.size();
    }
    struct Case {
        const char* name;
        std::uint64_t room;  // beyond the reserve
        std::int32_t status;
    };
    const Case cases[] = {
        {"no room for the copy", package - 1, upgrade_status::Package_Too_Large},
        {"room for the copy, not for its items", package + unpacked - 1, upgrade_status::Package_Too_Large},
        {"room for both", package + unpacked, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make_Application(Application(), "old");
        stdfs::remove_all(Flash() / "KV_LOGMX_FW");
        const auto before = Files_Of(Root());
        Write_Host_File(Root() / "run" / "NANDFlash.capacity",
                        std::to_string(used + Flash_Reserve_Bytes + c.room));

        Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
        EXPECT_EQ(Run(front_end), c.status);
        if (c.status != 2) {
            EXPECT_EQ(Files_Of(Root()), before);
            EXPECT_EQ(Entry_Names(Flash()), std::vector<std::string>{"DAQApp"});
        } else {
            EXPECT_EQ(Read_Host_File(Application() / "data.bin").size(), 4u << 20);
        }
    }
}

// Gives the item `name` of the zip at `zip` the declared unpacked size `size` in its central
// record and its local header, as a package that claims more than its data hold.
void Declare_Unpacked_Size(const stdfs::path& zip, const std::string& name, std::uint32_t size) {
    std::string bytes = Read_Host_File(zip);
    ASSERT_EQ(package_test::Declare_Unpacked_Size(bytes, name, size), package_test::Declared::Done) << name;
    Write_Host_File(zip, bytes);
}

// With no size given to it, the flash is the device's, not the host's disk: a small package whose
// item declares 3 GiB is refused as too large before a byte of it is unpacked.
TEST_F(Upgrade_Run_Test,
       Without_A_Size_Given_The_Flash_Has_The_Devices_And_A_3_GiB_Package_Is_Refused_Unpacked) {
    ASSERT_FALSE(stdfs::exists(Root() / "run" / "NANDFlash.capacity"));
    std::uint64_t total = 0;
    ASSERT_TRUE(platform::fs::Get_Disk_Free_Space(L"\\NANDFlash\\", nullptr, &total, nullptr));
    EXPECT_EQ(total, platform::fs::Internal_Flash_Bytes);

    Package_Layout layout;
    layout.more_files = {{"KV_LOGMX_FW/DAQApp_V105/data.bin", std::string(1 << 20, '\0')}};
    Make_Package(layout, Package());
    ASSERT_NO_FATAL_FAILURE(Declare_Unpacked_Size(Package(), "KV_LOGMX_FW/DAQApp_V105/data.bin", 3u << 30));
    Make_Application(Application(), "old");
    const auto before = Files_Of(Root());

    Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
    EXPECT_EQ(Run(front_end), upgrade_status::Package_Too_Large);
    EXPECT_EQ(Upgrade_Status(), upgrade_status::Package_Too_Large);
    EXPECT_EQ(Files_Of(Root()), before);
    EXPECT_EQ(Entry_Names(Flash()), std::vector<std::string>{"DAQApp"});
}

TEST_F(Upgrade_Run_Test, A_Copy_That_Fails_Ends_With_Code_4) {
    Make_Package(Package_Layout{}, Package());
    stdfs::create_directories(Flash() / "KV_LOGMX_FW.zip");  // the copy cannot replace a folder
    Watched_Front_End front_end(board::Bsl_Entry_Mode::Command_Or_Pins);
    EXPECT_EQ(Run(front_end), 4);
    EXPECT_EQ(Upgrade_Status(), 4);
    EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 0u);
    Expect_Installed_Application_Unchanged();
}

}  // namespace
}  // namespace launcher::testing
