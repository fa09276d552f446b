#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "boot_launcher/launcher/testing/Launcher_Test_Support.h"
#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "settings/Configuration_Manager.h"

namespace launcher::testing {
namespace {

namespace values = Param_Store::registry_values;
using platform::testing::Child_Process;

constexpr std::uint32_t Current_IMX = 100;
constexpr std::uint32_t Current_MSP = 10;
constexpr std::uint32_t New_IMX = 105;
constexpr std::uint32_t New_MSP = 12;

class Boot_Launcher_Test : public Boot_Test {
protected:
    void SetUp() override {
        Boot_Test::SetUp();
        fw_upgrade_ = platform::Named_Event::Create_Or_Open(named_objects::FW_Upgrade);
        ASSERT_TRUE(fw_upgrade_);
        Set_Registry_Value(values::IMX_FW_Version, Current_IMX);
        Set_Registry_Value(values::MSP_FW_Version, Current_MSP);
        Set_Registry_Value(values::IMX_FW_Temp_Version, New_IMX);
        Set_Registry_Value(values::MSP_FW_Temp_Version, New_MSP);
    }
    void TearDown() override {
        launcher_.reset();
        End_Device_Programs();
    }

    // An application folder: every file holds `marker`, the touch-screen program is a program
    // that keeps running, or a file that cannot be started.
    void Make_Program_Folder(const stdfs::path& folder, const std::string& marker, bool runs) {
        Make_Application(folder, marker);
        if (runs) Install_Program("process_sleeper", folder / "KAVRIui.exe");
    }

    // The launcher as the operating system starts it, from `folder` of the device root.
    void Boot(const std::string& folder = "Windows") {
        Install_Launcher(Root() / folder);
        launcher_.emplace((Root() / folder / "BootLauncher.exe").string());
    }

    // The end of the launch step.
    void Expect_Fw_Upgrade(std::uint32_t timeout_ms = 60000) {
        EXPECT_EQ(fw_upgrade_.Wait(timeout_ms), platform::Wait_Result::Signalled);
    }

    // Whether a touch-screen program runs from that folder of the device root.
    bool User_Interface_Runs_From(const std::string& folder) const {
        const stdfs::path expected = stdfs::weakly_canonical(Root() / folder);
        for (const platform::process::Process_Entry& entry : platform::process::Process_Snapshot()) {
            if (entry.exe_name != L"KAVRIui.exe") continue;
            std::error_code error;
            const stdfs::path exe = stdfs::read_symlink("/proc/" + std::to_string(entry.id) + "/exe", error);
            if (!error && exe.parent_path() == expected) return true;
        }
        return false;
    }

    void Expect_Versions(std::uint32_t imx, std::uint32_t msp) {
        EXPECT_EQ(Registry_Value(values::IMX_FW_Version), imx);
        EXPECT_EQ(Registry_Value(values::MSP_FW_Version), msp);
    }

    // A worker program of the device as the touch-screen program starts it.
    std::unique_ptr<Child_Process> Start_Worker(const std::string& name) {
        Install_Program("process_sleeper", Root() / "Windows" / name);
        auto worker = std::make_unique<Child_Process>((Root() / "Windows" / name).string());
        EXPECT_EQ(worker->Read_Line(), "ready");
        return worker;
    }

    platform::Named_Event fw_upgrade_;
    std::optional<Child_Process> launcher_;
};

TEST_F(Boot_Launcher_Test, A_Running_New_Application_Is_Verified_And_Becomes_The_Backup) {
    Make_Program_Folder(Application(), "new", true);
    Make_Program_Folder(Backup(), "old", true);
    Write_Host_File(Backup() / "old.txt", "of the previous backup");
    Write_Host_File(Flash() / "KV_LOGMX_FW" / "DAQMsp" / "left.txt", "left over");
    Set_Upgrade_Status(2);

    Boot();
    EXPECT_TRUE(Eventually([] { return Upgrade_Status() == -2; })) << "written when the verification begins";
    Expect_Fw_Upgrade();

    EXPECT_EQ(Upgrade_Status(), 1);
    Expect_Versions(New_IMX, New_MSP);
    EXPECT_TRUE(User_Interface_Runs_From("NANDFlash/DAQApp"));
    EXPECT_EQ(Entry_Names(Backup()), Sorted_Program_Files());
    for (const std::string& name : Sorted_Program_Files()) {
        EXPECT_EQ(Read_Host_File(Backup() / name), Read_Host_File(Application() / name)) << name;
    }
    EXPECT_EQ(Entry_Names(Flash()), (std::vector<std::string>{"BACKUP", "DAQApp"}));
    EXPECT_FALSE(launcher_->Wait(std::chrono::milliseconds(100))) << "the launcher stays resident";
}

TEST_F(Boot_Launcher_Test, A_Backup_Copy_That_Stops_Short_Keeps_The_Old_Backup) {
    Make_Program_Folder(Application(), "new", true);
    stdfs::create_directories(Application() / "AAA_folder");  // the copy of the folder's files ends here
    Make_Program_Folder(Backup(), "old", false);
    Set_Upgrade_Status(2);

    Boot();
    Expect_Fw_Upgrade();

    EXPECT_EQ(Upgrade_Status(), 1);
    Expect_Versions(New_IMX, New_MSP);
    EXPECT_EQ(Entry_Names(Backup()), Sorted_Program_Files());
    for (const std::string& name : Sorted_Program_Files())
        EXPECT_EQ(Read_Host_File(Backup() / name), "old") << name;
    EXPECT_EQ(Entry_Names(Flash()), (std::vector<std::string>{"BACKUP", "DAQApp"}));
}

TEST_F(Boot_Launcher_Test, A_New_Application_That_Does_Not_Run_Falls_Back_To_The_Backup) {
    Make_Program_Folder(Application(), "new", false);
    Make_Program_Folder(Backup(), "old", true);
    auto engine = Start_Worker("AcqEngine.exe");
    auto server = Start_Worker("server.exe");
    Set_Upgrade_Status(2);

    Boot();
    Expect_Fw_Upgrade();

    // A failure, reported as such: the versions stay, the status is not the success 1.
    EXPECT_EQ(Upgrade_Status(), -2);
    Expect_Versions(Current_IMX, Current_MSP);
    EXPECT_EQ(engine->Wait(), 128 + 9);
    EXPECT_EQ(server->Wait(), 128 + 9);
    EXPECT_FALSE(stdfs::exists(Application()));
    EXPECT_EQ(Entry_Names(Backup()), Sorted_Program_Files());
    EXPECT_TRUE(User_Interface_Runs_From("NANDFlash/BACKUP"));
}

TEST_F(Boot_Launcher_Test, Without_A_Running_Backup_The_System_Image_Copy_Starts) {
    Make_Program_Folder(Application(), "new", false);
    Make_Program_Folder(Backup(), "old", false);
    Install_Program("process_sleeper", Root() / "Windows" / "KAVRIui.exe");
    Set_Upgrade_Status(2);

    Boot();
    Expect_Fw_Upgrade();

    EXPECT_EQ(Upgrade_Status(), -2);
    Expect_Versions(Current_IMX, Current_MSP);
    EXPECT_FALSE(stdfs::exists(Application()));
    EXPECT_FALSE(stdfs::exists(Backup()));
    EXPECT_TRUE(Eventually([this] { return User_Interface_Runs_From("Windows"); }));
}

TEST_F(Boot_Launcher_Test, An_Incomplete_Application_Is_Removed_And_The_Backup_Starts_Unverified) {
    Make_Program_Folder(Application(), "new", true);
    stdfs::remove(Application() / "Diagnostics.exe");
    Make_Program_Folder(Backup(), "old", true);
    Set_Upgrade_Status(2);

    Boot();
    Expect_Fw_Upgrade();

    EXPECT_EQ(Upgrade_Status(), -2);
    Expect_Versions(Current_IMX, Current_MSP);
    EXPECT_FALSE(stdfs::exists(Application()));
    EXPECT_TRUE(Eventually([this] { return User_Interface_Runs_From("NANDFlash/BACKUP"); }));
}

// The resident launcher installs the packages that the touch-screen program asks for.
TEST_F(Boot_Launcher_Test, Upgrade_Requests_Install_A_Package_And_Refuse_An_Incomplete_One) {
    Set_Upgrade_Status(0);
    constexpr std::uint32_t Earlier_MSP_Temp = 11;
    Set_Registry_Value(values::MSP_FW_Temp_Version, Earlier_MSP_Temp);
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Firmware_Source_Location(L"\\SDMemory\\"), 0);
    Boot("Tools");  // a folder of no table row: nothing is started
    Expect_Fw_Upgrade();

    platform::Named_Event start_upgrade = platform::Named_Event::Create_Or_Open(named_objects::Start_Upgrade);
    ASSERT_TRUE(start_upgrade);
    const stdfs::path package = Root() / "SDMemory" / "KV_LOGMX_FW.zip";

    Make_Package(Package_Layout{}, package);
    // Every status the run passes through, until it sets "FW_Upgrade", from the one before the
    // start (read after it, the run may already have moved it on). Each look waits a little for
    // the event itself.
    std::vector<std::int32_t> seen{Upgrade_Status()};
    ASSERT_TRUE(start_upgrade.Set());
    const bool ended = Eventually(
        [&] {
            const bool set = fw_upgrade_.Wait(5) == platform::Wait_Result::Signalled;
            if (Upgrade_Status() != seen.back()) seen.push_back(Upgrade_Status());
            return set;
        },
        platform::testing::Fault_Limit, 0ms);
    ASSERT_TRUE(ended);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, -1, 2}));
    EXPECT_EQ(Entry_Names(Application()), Sorted_Program_Files());
    for (const std::string& name : Sorted_Program_Files())
        EXPECT_EQ(Read_Host_File(Application() / name), "new");
    EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), New_IMX);
    // No board runs here: the loader line cannot be opened, the erase goes unanswered and the
    // front-end version stays.
    EXPECT_EQ(Registry_Value(values::MSP_FW_Temp_Version), Earlier_MSP_Temp);
    Expect_Versions(Current_IMX, Current_MSP);

    Package_Layout incomplete;
    std::erase(incomplete.program_files, "server.exe");
    incomplete.marker = "newer";
    Make_Package(incomplete, package);
    ASSERT_TRUE(start_upgrade.Set());
    Expect_Fw_Upgrade();
    EXPECT_EQ(Upgrade_Status(), 8);
    EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 0u);
    EXPECT_EQ(Entry_Names(Application()), Sorted_Program_Files());
    for (const std::string& name : Sorted_Program_Files())
        EXPECT_EQ(Read_Host_File(Application() / name), "new");
    EXPECT_EQ(Entry_Names(Flash()), std::vector<std::string>{"DAQApp"});
    EXPECT_FALSE(launcher_->Wait(std::chrono::milliseconds(100))) << "the launcher stays resident";
}

// The launcher sees requests only between runs: however many come during a run, one further run
// follows it.
TEST_F(Boot_Launcher_Test, Two_Requests_During_One_Run_Give_One_Further_Run) {
    Set_Upgrade_Status(0);
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Firmware_Source_Location(L"\\SDMemory\\"), 0);
    Boot("Tools");
    Expect_Fw_Upgrade();
    platform::Named_Event start_upgrade = platform::Named_Event::Create_Or_Open(named_objects::Start_Upgrade);
    ASSERT_TRUE(start_upgrade);
    Make_Package(Package_Layout{}, Root() / "SDMemory" / "KV_LOGMX_FW.zip");

    // Counts the runs by the status each one starts with (-1) and the "FW_Upgrade" each one ends
    // with, until `ends` runs have ended.
    int starts = 0, ends = 0;
    const auto follow = [&](int wanted_ends, const std::function<void()>& while_running) {
        bool running = false;
        (void)Eventually(
            [&] {
                if (!running && Upgrade_Status() == -1) {
                    running = true;
                    ++starts;
                    if (while_running) while_running();
                }
                if (fw_upgrade_.Wait(5) == platform::Wait_Result::Signalled) {
                    ++ends;
                    running = false;
                }
                return ends >= wanted_ends;
            },
            platform::testing::Upgrade_Limit, 0ms);
    };
    ASSERT_TRUE(start_upgrade.Set());
    follow(1, [&] {
        ASSERT_TRUE(start_upgrade.Set());
        ASSERT_TRUE(start_upgrade.Set());
    });
    ASSERT_EQ(ends, 1);
    EXPECT_EQ(starts, 1);
    follow(2, nullptr);
    ASSERT_EQ(ends, 2) << "the requests made during the first run start a second one";
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(Upgrade_Status(), 2);
    // Both requests were taken by the one run: the launcher waits again.
    EXPECT_EQ(start_upgrade.Wait(0), platform::Wait_Result::Timed_Out);
    EXPECT_FALSE(launcher_->Wait(std::chrono::milliseconds(100))) << "the launcher stays resident";
}

}  // namespace
}  // namespace launcher::testing
