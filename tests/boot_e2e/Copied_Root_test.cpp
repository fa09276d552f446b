// The application is its program files and nothing else: they load no library of the build tree
// and none of ours but "Param_Store.dll" beside them, and a device root copied to another folder
// (another machine's) boots on the programs it holds.

#include <cstdio>

#include "platform/fs/Wide_Text.h"
#include "tests/boot_e2e/Device_Boot_Support.h"

namespace boot_e2e {
namespace {

// What `ldd` says of a program file, line by line.
std::vector<std::string> Ldd(const fs::path& file) {
    std::vector<std::string> lines;
    const std::string command = "ldd '" + file.string() + "' 2>&1";
    if (std::FILE* out = ::popen(command.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, out)) lines.emplace_back(line);
        ::pclose(out);
    }
    return lines;
}

class Copied_Root : public Device_Fixture {};

TEST_F(Copied_Root, ProgramsLoadOnlySystemLibrariesAndTheirSettingsLibrary) {
    auto device = Start_Device();
    Stop_Device(*device);
    const fs::path windows = root_.Path() / "Windows";
    const std::string build_tree = platform::testing::Own_Folder().parent_path().string();
    for (const auto& entry : fs::directory_iterator(windows)) {
        const std::string name = entry.path().filename();
        if (entry.path().extension() != ".exe") continue;
        SCOPED_TRACE(name);
        const auto lines = Ldd(entry.path());
        ASSERT_FALSE(lines.empty());
        bool settings_library = false;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
            EXPECT_EQ(line.find(build_tree), std::string::npos) << "from the build tree: " << line;
            EXPECT_EQ(line.find("libdaq"), std::string::npos) << line;
            EXPECT_EQ(line.find("libkavri"), std::string::npos) << line;
            if (line.find("Param_Store.dll") != std::string::npos) {
                settings_library = true;
                EXPECT_NE(line.find((windows / "Param_Store.dll").string()), std::string::npos) << line;
            }
        }
        EXPECT_TRUE(settings_library)
            << "every program takes the settings library, and the platform, from beside itself";
        // The platform layer lives in the settings library only: a second copy in the program
        // would be a second device clock, trace switch and so on.
        bool own_platform = false;
        const std::string nm = "nm -C --defined-only '" + entry.path().string() + "' 2>&1";
        if (std::FILE* out = ::popen(nm.c_str(), "r")) {
            char line[4096];
            while (std::fgets(line, sizeof line, out)) {
                if (std::string_view(line).find(" platform::Device_Root()") != std::string_view::npos)
                    own_platform = true;
            }
            ::pclose(out);
        }
        EXPECT_FALSE(own_platform) << "the program carries a copy of the platform layer";
    }
}

TEST_F(Copied_Root, ACopiedRootBootsOnTheProgramsItHolds) {
    auto device = Start_Device();
    Stop_Device(*device);

    platform::testing::Temp_Device_Root copy;  // also this process's device root from here on
    for (const auto& entry : fs::directory_iterator(root_.Path())) {
        if (entry.path().filename() == "run") continue;  // the links and sockets of a running device
        fs::copy(entry.path(), copy.Path() / entry.path().filename(), fs::copy_options::recursive);
    }
    // Kept as copied: with the build's size and time the boot finds nothing to install.
    for (const auto& entry : fs::directory_iterator(root_.Path() / "Windows")) {
        fs::last_write_time(copy.Path() / "Windows" / entry.path().filename(), entry.last_write_time());
    }

    device = Start_Device(copy.Path());
    const auto expected = Expected_Programs();
    EXPECT_TRUE(Eventually([&] { return Missing(expected).empty(); }, Booted_Device_Limit))
        << "not running:" << Missing(expected);
    for (const wchar_t* program : {L"BootLauncher.exe", L"KAVRIui.exe", L"server.exe", L"SampleStore.exe"}) {
        EXPECT_EQ(Program_File_Of(program).parent_path(), copy.Path() / "Windows")
            << platform::To_Utf8(program);
    }
    Stop_Device(*device);
}

}  // namespace
}  // namespace boot_e2e
