/*
 * Runs tables of folder and image names through the two version functions. The rows cover signs,
 * blanks, clamping, extra dots and names too short to hold a version, with the name itself shown
 * when a row fails.
 */
#include "boot_launcher/install/Package_Versions.h"

#include <gtest/gtest.h>

#include "platform/fs/Wide_Text.h"

namespace launcher {
namespace {

TEST(Package_Versions, Application_Version_From_The_Folder_Name) {
    // "DAQApp_V" has eight characters and is refused by its length, while "DAQApp_V-" has nine and
    // gives 0 because no digit follows the sign. -5 comes back as its 32-bit pattern.
    const struct {
        const wchar_t* name;
        std::uint32_t version;
    } cases[] = {
        {L"DAQApp_V105", 105},
        {L"DAQApp_x105", 105},
        {L"DAQApp_1105", 105},  // the character after "DAQApp_" is never part of the version
        {L"DAQApp_V105b", 105},
        {L"DAQApp_V 42", 42},
        {L"DAQApp_V+7", 7},
        {L"DAQApp_V-5", 0xFFFFFFFBu},
        {L"DAQApp_V99999999999", 0x7FFFFFFFu},
        {L"DAQApp_V0", 0},
        {L"DAQApp_Vabc", 0},
        {L"DAQApp_V", 0},
        {L"DAQApp_", 0},
        {L"DAQApp_V-", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application_Version(c.name), c.version) << platform::To_Utf8(c.name);
}

TEST(Package_Versions, Front_End_Version_And_The_Image_File_It_Names) {
    const struct {
        const wchar_t* name;
        std::uint32_t version;
        const wchar_t* stem;
    } cases[] = {
        {L"KVLOG_MSP430_V12.txt", 12, L"KVLOG_MSP430_V12"},
        {L"KVLOG_MSP430_V1.2.txt", 1, L"KVLOG_MSP430_V1"},
        {L"KVLOG_MSP430_V..12.txt", 12, L"KVLOG_MSP430_V..12"},
        {L"KVLOG_MSP430_9012.txt", 12, L"KVLOG_MSP430_9012"},
        {L"KVLOG_MSP430_Vab.txt", 0, L"KVLOG_MSP430_Vab"},
        {L"KVLOG_MSP430_V.txt", 0, L"KVLOG_MSP430_V.txt"},  // the version part reads "txt"
        {L"KVLOG_MSP430_.txt", 0, L"KVLOG_MSP430_.txt"},
        {L"KVLOG_MSP430_V", 0, L"KVLOG_MSP430_V"},
    };
    // In "KVLOG_MSP430_9012.txt" the 9 is the skipped character, and "012" reads as decimal 12,
    // not octal.
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.name));
        const Image_Name name = Front_End_Image_Name(c.name);
        EXPECT_EQ(name.version, c.version);
        // The stem is compared only where a version was found.
        if (c.version != 0) {
            EXPECT_EQ(name.stem, c.stem);
        }
    }
}

}  // namespace
}  // namespace launcher
