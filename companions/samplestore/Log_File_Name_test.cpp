// What a new log is called and that it never takes the place of an older one.

#include "companions/samplestore/Log_File_Name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/testing/Temp_Device_Root.h"
#include "settings/Record_Text.h"

namespace samplestore {
namespace {

// The text is checked with EXPECT_TRUE because the ASSERT macros return without a value and so
// cannot be used in a function that returns one.
Param_Store::Data_Session_Parameters Session(int naming, const wchar_t* name, int type = 1) {
    Param_Store::Data_Session_Parameters session;
    session.File_Naming = naming;
    session.File_Type = type;
    EXPECT_TRUE(Param_Store::Set_Record_Text(session.File_Name, name));
    return session;
}

// Day and month differ, so swapping them would show in the name, and the one-digit day, month,
// minute and second show the zero padding.
platform::System_Time Now() {
    platform::System_Time t;
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 14;
    t.wMinute = 7;
    t.wSecond = 9;
    return t;
}

TEST(Log_File_Name, NamesFollowTheDataSession) {
    struct Case {
        int naming;
        const wchar_t* name;
        int type;
        const wchar_t* base;
        const wchar_t* extension;
    };
    // Each custom row exercises one step of the cleaning. "Run.csv" appears with both types
    // because only the session's own extension is dropped. In "../../Windows/KAVRIui" the dots
    // stay, since only trailing ones are trimmed, while the separators become "_". "name. " loses
    // its blank first and then the dot behind it.
    const Case cases[] = {
        {0, L"ignored", 1, L"Log_05_03_2026_14_07_09", L".csv"},
        {0, L"", 0, L"Log_05_03_2026_14_07_09", L".txt"},
        {1, L"Run 1", 1, L"Run 1", L".csv"},
        {1, L"Run.csv", 1, L"Run", L".csv"},
        {1, L"Run.CSV", 1, L"Run", L".csv"},
        {1, L"Run.csv", 0, L"Run.csv", L".txt"},
        {1, L"", 1, L"temp_Log", L".csv"},
        // The name comes from outside: it stays one file name in the log folder.
        {1, L"../../Windows/KAVRIui", 1, L".._.._Windows_KAVRIui", L".csv"},
        {1, L"\\SDMemory\\x", 1, L"_SDMemory_x", L".csv"},
        {1, L"C:a*b?c\"d<e>f|g", 1, L"C_a_b_c_d_e_f_g", L".csv"},
        {1, L"tab\there", 1, L"tab_here", L".csv"},
        {1, L"..", 1, L"temp_Log", L".csv"},
        {1, L"name. ", 1, L"name", L".csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.naming << " " << platform::To_Utf8(c.name));
        const auto session = Session(c.naming, c.name, c.type);
        EXPECT_EQ(Log_File_Base_Name(session, Now()), c.base);
        EXPECT_EQ(Log_File_Extension(session), c.extension);
    }
}

TEST(Log_File_Name, ATakenNameGetsTheNextFreeNumber) {
    platform::testing::Temp_Device_Root root;
    ASSERT_TRUE(platform::fs::Create_Directory(L"/NANDFlash"));
    ASSERT_TRUE(platform::fs::Create_Directory(L"/NANDFlash/Log"));
    auto path = Free_Log_Path(L"/NANDFlash/Log", L"Run", L".csv");
    // Stops the test here, as the next line would otherwise dereference an empty optional.
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, L"/NANDFlash/Log/Run.csv");
    // "run_1.CSV" differs from the tried "Run_1.csv" only in case. The expected "_3" therefore
    // also needs the lookup to ignore case; otherwise "_1" would count as free.
    for (const char* taken : {"Run.csv", "run_1.CSV", "Run_2.csv"}) {
        std::ofstream(root.Path() / "NANDFlash" / "Log" / taken) << "x";
    }
    path = Free_Log_Path(L"/NANDFlash/Log", L"Run", L".csv");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, L"/NANDFlash/Log/Run_3.csv");
    // Another extension is another file.
    EXPECT_EQ(Free_Log_Path(L"/NANDFlash/Log", L"Run", L".txt"), L"/NANDFlash/Log/Run.txt");
}

}  // namespace
}  // namespace samplestore
