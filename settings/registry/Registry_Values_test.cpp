/*
 * Checks the settings kept in the registry: what one process stores and another reads, what the
 * getters give when nothing is stored, and how texts over their length limit are refused. Most
 * tests call Configuration_Manager or Session_Record, then compare the answer with a value stored
 * by a peer process or read straight from the registry. A peer prints one line when its work is
 * done, and reading that line keeps the two processes in order. Two tests use a device root
 * without keys, which separates what lives in memory from what needs the registry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/registry/Registry.h"
#include "settings/Configuration_Manager.h"
#include "settings/session/Session_Record.h"
#include "settings/testing/Settings_Test_Support.h"
#include "settings/testing/Settings_Test_Values.h"

namespace Param_Store::testing {
namespace {

using platform::registry::Key;
using platform::registry::Root;
using Registry_Values_Test = Settings_Test;

// Reads a text past Configuration_Manager, so a check sees the stored value itself. A key that
// does not open gives an empty text, which fails a comparison with any expected text that is not
// empty.
std::wstring Text_Of(Root root, std::wstring_view key_path, std::wstring_view name) {
    std::wstring text;
    auto key = Key::Open(root, key_path);
    if (key) (void)key->Get_Text(name, text);
    return text;
}

TEST_F(Registry_Values_Test, ValuesStoredByAnotherProcessReadBack) {
    // The session lives while a program holds it, as the device's programs do.
    (void)Param_Store::Session_Record::Read();
    // The peer's line must be read before any getter runs, or the values may not be stored yet.
    // Any other line stops the test, since the later checks rest on these values.
    auto peer = Peer({"registry-set"});
    ASSERT_EQ(Next_Line(peer), "set 0 0 0 0 0 0 0");

    Configuration_Manager manager;
    std::wstring user;
    EXPECT_EQ(manager.Get_Current_User_Path(user), Peer_User_Name);  // all 32 characters
    // A second read into a fresh string must give the same name, so reading does not use up or
    // change the value.
    std::wstring again;
    EXPECT_EQ(manager.Get_Current_User_Path(again), Peer_User_Name);

    std::wstring folder;
    EXPECT_EQ(Configuration_Manager::Get_Firmware_Source_Location(folder), Registry_Success);
    EXPECT_EQ(folder, Peer_Firmware_Folder);

    // Each row ties a getter to the peer's constant for it, and the label tells which one failed.
    // The status constant is cast because the getters deliver unsigned numbers.
    const struct {
        const char* name;
        Registry_Status (*get)(std::uint32_t&);
        std::uint32_t expected;
    } numbers[] = {
        {"MSP", Configuration_Manager::Get_MSP_Firmware_Version, Peer_MSP_Version},
        {"IMX", Configuration_Manager::Get_IMX_Firmware_Version, Peer_IMX_Version},
        {"IMX temp", Configuration_Manager::Get_IMX_Temp_Firmware_Version, Peer_IMX_Temp_Version},
        {"MSP temp", Configuration_Manager::Get_MSP_Temp_Firmware_Version, Peer_MSP_Temp_Version},
        {"status", Configuration_Manager::Get_Firmware_Upgrade_Status,
         static_cast<std::uint32_t>(Peer_Upgrade_Status)},
    };
    for (const auto& number : numbers) {
        // The odd starting value exposes a getter that reports success without filling its output.
        std::uint32_t value = 12345;
        EXPECT_EQ(number.get(value), Registry_Success) << number.name;
        EXPECT_EQ(value, number.expected) << number.name;
    }
    std::uint32_t status = 0;
    (void)Configuration_Manager::Get_Firmware_Upgrade_Status(status);
    // The getter's type is unsigned, so a negative status arrives as 4294967291 and is -5 again
    // only after the cast.
    EXPECT_EQ(static_cast<std::int32_t>(status), -5);

    // Stored as 4 bytes, low byte first.
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Key::Open(Root::Local_Machine, registry_values::Device_Key)
                  ->Query_Value(L"FirmWare_Upgrade_Status", bytes),
              platform::registry::Reg_Status::Success);
    // In two's complement -5 is 0xFFFFFFFB, so 0xFB comes first and three 0xFF bytes follow.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFB, 0xFF, 0xFF, 0xFF}));
}

TEST_F(Registry_Values_Test, ValuesNeverWrittenGiveZeroAndTheGenericFailure) {
    using Getter = Registry_Status (*)(std::uint32_t&);
    // Naming the pointer type in each element gives the braced list a single element type to loop
    // over.
    for (Getter get : {Getter{Configuration_Manager::Get_MSP_Firmware_Version},
                       Getter{Configuration_Manager::Get_IMX_Firmware_Version},
                       Getter{Configuration_Manager::Get_IMX_Temp_Firmware_Version},
                       Getter{Configuration_Manager::Get_MSP_Temp_Firmware_Version},
                       Getter{Configuration_Manager::Get_Firmware_Upgrade_Status}}) {
        // Starting from 99 proves that a failing getter writes zero and does not leave the
        // caller's old number in place.
        std::uint32_t value = 99;
        EXPECT_EQ(get(value), Registry_Generic_Failure);
        EXPECT_EQ(value, 0u);
    }
    // The cast compares the bit pattern, because 0x80004005 has its top bit set and would be
    // negative as a signed 32-bit number.
    EXPECT_EQ(static_cast<std::uint32_t>(Registry_Generic_Failure), 0x80004005u);
    // The old text must be cleared on failure, so a caller that ignores the status does not go on
    // with a stale folder.
    std::wstring folder = L"old";
    EXPECT_EQ(Configuration_Manager::Get_Firmware_Source_Location(folder), Registry_Generic_Failure);
    EXPECT_EQ(folder, L"");
}

TEST_F(Registry_Values_Test, UserNamesUpToTheirLimit) {
    Configuration_Manager manager;
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"GUEST"));
    std::wstring name;
    EXPECT_EQ(manager.Get_Current_User_Path(name), L"GUEST");

    // The first session is not closed here: opening another one replaces the current user.
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    EXPECT_EQ(manager.Get_Current_User_Path(name), L"kavri");
    // A name the value cannot hold whole is refused; the current user stays.
    EXPECT_FALSE(Param_Store::Session_Record::Screen_Session_Opened(std::wstring(33, L'u')));
    // The refused name is 33 characters, one over the limit, and must leave no trace, not even its
    // first 32 characters.
    EXPECT_EQ(manager.Get_Current_User_Path(name), L"kavri");

    // A package folder of more than 24 characters is refused the same way.
    EXPECT_EQ(Configuration_Manager::Set_Firmware_Source_Location(std::wstring(24, L'f')), Registry_Success);
    EXPECT_EQ(Configuration_Manager::Set_Firmware_Source_Location(std::wstring(25, L'f')),
              Registry_Generic_Failure);
}

TEST_F(Registry_Values_Test, LanguageStoredByOneProcessIsAnothersLanguage) {
    (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
    auto setter = Peer({"language-set", "040C"});
    ASSERT_EQ(Next_Line(setter), "set");
    std::wstring code;
    EXPECT_EQ(Configuration_Manager::Get_Current_Language_ID(code), Registry_Success);
    EXPECT_EQ(code, L"040C");
    // Reading keeps this program's own language as it stored it.
    EXPECT_EQ(Configuration_Manager::language_ID(), L"0409");
    // A peer started afterwards also finds 040C, the last value stored, and not the 0409 that came
    // first.
    auto reader = Peer({"language-get"});
    EXPECT_EQ(Next_Line(reader), "0 040C (none)");

    // The language also went to the on-screen keyboard.
    EXPECT_EQ(Text_Of(Root::Classes_Root, registry_values::Western_Input_Key, L"DefaultInputLanguage"),
              L"040C");
}

TEST_F(Registry_Values_Test, ProcessWithoutAStoredLanguageKeepsItsOwn) {
    platform::testing::Temp_Device_Root without_keys;  // the language is kept, never stored
    ASSERT_EQ(Configuration_Manager::Set_Current_Language_ID(L"0410"), Registry_Success);
    std::wstring code;
    // Failure and a filled text come together here, unlike the number getters, which give zero:
    // the process's own language stands in for the missing value.
    EXPECT_EQ(Configuration_Manager::Get_Current_Language_ID(code), Registry_Generic_Failure);
    EXPECT_EQ(code, L"0410");
    EXPECT_EQ(Configuration_Manager::language_ID(), L"0410");
}

TEST_F(Registry_Values_Test, KeyboardFollowsTheProcesssLanguage) {
    // Two languages lead to the Asian keyboard's key under the current user and two to the Western
    // one under the classes root, each with its own input method.
    const struct {
        const wchar_t* language;
        Root root;
        std::wstring_view key;
        std::wstring_view method;
    } cases[] = {
        {L"0411", Root::Current_User, registry_values::Asian_Input_Key, registry_values::Asian_Input_Method},
        {L"0804", Root::Current_User, registry_values::Asian_Input_Key, registry_values::Asian_Input_Method},
        {L"0407", Root::Classes_Root, registry_values::Western_Input_Key,
         registry_values::Western_Input_Method},
        {L"0409", Root::Classes_Root, registry_values::Western_Input_Key,
         registry_values::Western_Input_Method},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Configuration_Manager::Set_Current_Language_ID(c.language), Registry_Success);
        // The argument is not what counts.
        EXPECT_EQ(Configuration_Manager::Set_Default_SIP(L"0413"), Registry_Success);
        // Had the argument 0413 been used, it would show up here, as no row has that language.
        EXPECT_EQ(Text_Of(c.root, c.key, L"DefaultInputLanguage"), c.language);
        // The value is named after the language itself: for 0411 the value "0411" holds the Asian
        // input method.
        EXPECT_EQ(Text_Of(Root::Current_User, registry_values::Default_Input_Method_Key, c.language),
                  c.method);
    }
}

// A plain test without the fixture, so nothing but the bare root below prepares the registry.
TEST(Registry_Values_Without_Keys, MissingDeviceKeyIsTheGenericFailure) {
    platform::testing::Temp_Device_Root root;  // the device's keys were never made
    // The session lives in memory: its user is current though the registry cannot store it.
    EXPECT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    EXPECT_EQ(Param_Store::Session_Record::Current_User(), L"kavri");
    EXPECT_EQ(Configuration_Manager::Set_MSP_Firmware_Version(3), Registry_Generic_Failure);
    EXPECT_EQ(Configuration_Manager::Set_Current_LCID(L"0409"), Registry_Generic_Failure);
    // The getter fails like the setters above and still overwrites the 7 with zero.
    std::uint32_t version = 7;
    EXPECT_EQ(Configuration_Manager::Get_MSP_Firmware_Version(version), Registry_Generic_Failure);
    EXPECT_EQ(version, 0u);
    // Storing the language reports success whatever the registry gave.
    EXPECT_EQ(Configuration_Manager::Set_Current_Language_ID(L"0409"), Registry_Success);
    EXPECT_EQ(Configuration_Manager::language_ID(), L"0409");
}

}  // namespace
}  // namespace Param_Store::testing
