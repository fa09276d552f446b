/*
 * Checks the parts of the boot start that run without real programs: the arithmetic of the start
 * time, the choice of the program folder, and what Prepare does with a stored upgrade status. The
 * first two are plain functions, driven by tables of inputs and expected results. The third works
 * on the device root of Boot_Test, where each case rebuilds the internal flash and the stored
 * status before a new Boot_Start reads them.
 */
#include "boot_launcher/launcher/Boot_Start.h"

#include <gtest/gtest.h>

#include "boot_launcher/launcher/testing/Launcher_Test_Support.h"

namespace launcher::testing {
namespace {

using platform::System_Time;

TEST(Start_Time_After, Carries_Every_Calendar_Field) {
    struct Case {
        System_Time now;  // day of week left 0: the result's is computed
        std::uint32_t delay;
        System_Time expected;
    };
    // The third field is the day of week, so 28 February 2019 plus 2 seconds must give Friday (5),
    // and a delay of 0 still fills it in. In the last row 429 seconds are 7 minutes 9 seconds:
    // 23:55:00 becomes 00:02:09 on 1 January.
    const Case cases[] = {
        {{2019, 2, 0, 28, 23, 59, 59, 500}, 2, {2019, 3, 5, 1, 0, 0, 1, 500}},  // into March
        {{2018, 12, 0, 31, 23, 59, 59, 0}, 2, {2019, 1, 2, 1, 0, 0, 1, 0}},     // into the next year
        {{2020, 2, 0, 28, 23, 59, 59, 0}, 2, {2020, 2, 6, 29, 0, 0, 1, 0}},     // leap day
        {{2020, 2, 0, 29, 23, 59, 58, 999}, 2, {2020, 3, 0, 1, 0, 0, 0, 999}},  // off the leap day
        {{2021, 6, 0, 30, 10, 59, 58, 0}, 2, {2021, 6, 3, 30, 11, 0, 0, 0}},    // minute and hour
        {{2021, 6, 0, 15, 12, 0, 0, 250}, 2, {2021, 6, 2, 15, 12, 0, 2, 250}},  // no carry
        {{2021, 6, 0, 15, 12, 0, 0, 0}, 0, {2021, 6, 2, 15, 12, 0, 0, 0}},      // no delay
        {{2021, 12, 0, 31, 23, 55, 0, 0}, 429, {2022, 1, 6, 1, 0, 2, 9, 0}},    // the longest delay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.now.wYear << "-" << c.now.wMonth << "-" << c.now.wDay << " "
                                          << c.now.wHour << ":" << c.now.wMinute << ":" << c.now.wSecond);
        EXPECT_EQ(Start_Time_After(c.now, c.delay), c.expected);
    }
}

TEST(Choose_Start_Program, Follows_The_Folder_Table) {
    struct Case {
        const char* row;
        Start_Folders folders;
        const wchar_t* program;
    };
    // Each initialiser gives the own folder, then application exists, verification pending and
    // backup exists. The rows follow the order of the rules, so row 1 sets every flag and must
    // still win.
    const Case cases[] = {
        // clang-format off
        {"1: own folder \\Release\\, even with an application folder",
         {L"\\Release\\", true, true, true}, L"\\Release\\KAVRIui.exe"},
        {"2: the application folder exists", {L"\\Windows\\", true, true, true}, L"\\NANDFlash\\DAQApp\\KAVRIui.exe"},
        {"3: no verification pending and a backup folder",
         {L"\\Windows\\", false, false, true}, L"\\NANDFlash\\BACKUP\\KAVRIui.exe"},
        {"4: own folder \\Windows\\ (the backup is not used while a verification is pending)",
         {L"\\Windows\\", false, true, true}, L"\\Windows\\KAVRIui.exe"},
        {"5: own folder \\SDMemory\\", {L"\\SDMemory\\", false, false, false}, L"\\SDMemory\\KAVRIui.exe"},
        {"6: own folder \\NANDFlash\\", {L"\\NANDFlash\\", false, false, false}, L"\\NANDFlash\\KAVRIui.exe"},
        {"-: none applies (folders compared with their letter case)", {L"\\windows\\", false, false, false}, L""},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Choose_Start_Program(c.folders), c.program);
    }
    // An own folder outside the known ones gives no program when neither the application nor the
    // backup exists.
    EXPECT_EQ(Choose_Start_Program({L"\\Tools\\", false, false, false}), L"");
    // The backup rule does not look at the own folder, so even an empty one gets the backup.
    EXPECT_EQ(Choose_Start_Program({L"", false, false, true}), L"\\NANDFlash\\BACKUP\\KAVRIui.exe");
}

using Boot_Start_Test = Boot_Test;

TEST_F(Boot_Start_Test, Prepare_Acts_Only_On_An_Installed_Upgrade) {
    struct Case {
        const char* name;
        std::int32_t stored;
        bool complete_application;
        bool pending;
        std::int32_t status_after;
        bool application_after;
    };
    // Only status 2 starts a verification. The row with status 8 keeps its incomplete folder,
    // because the file check is never reached.
    const Case cases[] = {
        {"installed, complete", 2, true, true, -2, true},
        {"installed, a file missing", 2, false, false, -2, false},
        {"nothing to verify", 0, true, false, 0, true},
        {"an earlier failure", 8, false, false, 8, true},
        {"verified before", 1, true, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stdfs::remove_all(Flash());
        Make_Application(Application(), "app");
        // One missing file of the seven is enough to fail the folder check.
        if (!c.complete_application) stdfs::remove(Application() / "Diagnostics.exe");
        Write_Host_File(Flash() / "KV_LOGMX_FW" / "DAQMsp" / "left.txt", "over");
        Set_Upgrade_Status(c.stored);

        Boot_Start boot;
        boot.Prepare();
        EXPECT_EQ(boot.Verification_Pending(), c.pending);
        // Prepare writes -2 before it checks the files, so both installed rows end with it.
        EXPECT_EQ(Upgrade_Status(), c.status_after);
        EXPECT_EQ(stdfs::exists(Application()), c.application_after);
        EXPECT_FALSE(stdfs::exists(Flash() / "KV_LOGMX_FW")) << "a left-over package goes at every boot";
    }
}

}  // namespace
}  // namespace launcher::testing
