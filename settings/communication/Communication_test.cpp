/*
 * Checks the communication settings from the caller's side, through Configuration_Manager, and
 * looks at the results in four places: the returned list, the exact bytes of the file, the shared
 * area itself and the wake-ups a watcher sees. Each test starts with Log_In_Folder, before it
 * creates a manager. Lists are compared by their Describe text, and most expected values come from
 * WiFi_Record wrapped by As_List.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/Named_Objects.h"
#include "platform/fs/Device_Path.h"
#include "platform/kernel/Shared_Area.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Communication_Test = Settings_Test;

const std::wstring Communication_File = User_File(L"/CommunicationConf.txt");

// The values differ between neighbouring fields so that a mix-up shows: DHCP is on for Ethernet
// and off for WiFi, and the spare (3) and the identifier (12) stand on either side of the key in
// the file. The Ethernet texts stay at their defaults.
Communication_Parameters WiFi_Record() {
    Communication_Parameters record;
    record.Interface = 1;
    record.DHCP[Communication_Parameters::Ethernet] = true;
    Put_Record_Text_Cut(record.IP_Address[Communication_Parameters::WiFi], L"192.168.10.20");
    Put_Record_Text_Cut(record.Subnet_Mask[Communication_Parameters::WiFi], L"255.255.255.0");
    Put_Record_Text_Cut(record.Gateway[Communication_Parameters::WiFi], L"192.168.10.1");
    record.Device_Identifier = 12;
    Put_Record_Text_Cut(record.WiFi_Key, L"correct horse");
    record.Spare = 3;
    return record;
}

Communication_Parameter_List As_List(const Communication_Parameters& record) {
    Communication_Parameter_List list;
    list.Records[0] = record;
    // A new list has count 0, which would mean that no record is in use.
    list.Count = 1;
    return list;
}

// With no stored settings the caller still gets one whole record, count 1, and not an empty list.
TEST_F(Communication_Test, MissingFileGivesTheDefaults) {
    Log_In_Folder();
    Configuration_Manager manager;
    Communication_Parameter_List list;
    EXPECT_TRUE(manager.Initialize_Communication(list));
    EXPECT_EQ(Describe(list), Describe(As_List(Communication_Parameters())));
    EXPECT_EQ(Record_Text(list.Records[0].Gateway[1]), L"000.000.000.000");
    EXPECT_EQ(Record_Text(list.Records[0].WiFi_Key), L"");
}

TEST_F(Communication_Test, RecordsRoundTripThroughTheFileIntoAnotherProcess) {
    Log_In_Folder();
    Communication_Parameters no_key = WiFi_Record();
    // An empty text is written as X, so its place in the line stays filled and the identifier
    // after the key remains field 11.
    Put_Record_Text_Cut(no_key.WiFi_Key, L"");
    Communication_Parameters empty_addresses = WiFi_Record();
    for (auto network : {Communication_Parameters::Ethernet, Communication_Parameters::WiFi}) {
        Put_Record_Text_Cut(empty_addresses.IP_Address[network], L"");
        Put_Record_Text_Cut(empty_addresses.Subnet_Mask[network], L"");
        Put_Record_Text_Cut(empty_addresses.Gateway[network], L"");
    }
    const struct {
        const char* name;
        Communication_Parameters record;
        std::string line;
    } cases[] = {
        {"WiFi in use", WiFi_Record(),
         "1;1;000.000.000.000;000.000.000.000;000.000.000.000;0;192.168.10.20;255.255.255.0;192.168.10.1;3;"
         "correct horse;12;\r\n"},
        {"no key before the identifier", no_key,
         "1;1;000.000.000.000;000.000.000.000;000.000.000.000;0;192.168.10.20;255.255.255.0;192.168.10.1;3;X;12;\r\n"},
        {"empty addresses", empty_addresses, "1;1;X;X;X;0;X;X;X;3;correct horse;12;\r\n"},
        {"defaults", Communication_Parameters(),
         "0;0;000.000.000.000;000.000.000.000;000.000.000.000;0;000.000.000.000;000.000.000.000;000.000.000.000;0;X;0;"
         "\r\n"},
    };
    for (const auto& c : cases) {
        {
            // The inner scope destroys this manager before the peer process is started, so the
            // peer cannot depend on it being alive.
            Configuration_Manager manager;
            ASSERT_EQ(manager.Communication_Configuration_Set(c.record), 0) << c.name;
        }
        // In the first case the line reads: interface 1, Ethernet with DHCP 1 and three default
        // texts, WiFi with DHCP 0 and its three addresses, spare 3, the key, identifier 12.
        EXPECT_EQ(File_Bytes(Communication_File), c.line) << c.name;
        auto reader = Session_Peer({"read", "communication"});
        EXPECT_EQ(Next_Line(reader), "result 1") << c.name;
        EXPECT_EQ(Next_Line(reader), Describe(As_List(c.record))) << c.name;
    }
}

// The Ethernet getter does not filter: its list carries the WiFi fields and the key as well.
TEST_F(Communication_Test, BothGettersGiveTheWholeList) {
    Log_In_Folder();
    Configuration_Manager manager;
    ASSERT_EQ(manager.Communication_Configuration_Set(WiFi_Record()), 0);
    Communication_Parameter_List ethernet;
    Communication_Parameter_List all;
    ASSERT_EQ(manager.Ethernet_Configuration_Get(ethernet), 0);
    ASSERT_EQ(manager.Communication_Configuration_Get(all), 0);
    EXPECT_EQ(Describe(ethernet), Describe(As_List(WiFi_Record())));
    EXPECT_EQ(Describe(all), Describe(ethernet));
}

TEST_F(Communication_Test, ReservedBlockOfTheAreaIsNeverChanged) {
    Log_In_Folder();
    // Opens the area by the name the manager uses, so the test can see the block directly; no
    // getter is involved in the check.
    auto area = platform::Shared_Area::Create_Or_Open(named_objects::Communication_Memory,
                                                      sizeof(Communication_Parameter_List));
    ASSERT_TRUE(area);
    auto& shared = *static_cast<Communication_Parameter_List*>(area.Data());
    std::uint8_t pattern[sizeof shared.Records[0].Reserved];
    // The factor 7 is odd, so the byte values repeat only after 256 entries and a cleared or
    // shifted block would differ. At i = 37 the sum is 260, stored as 4.
    for (std::size_t i = 0; i < sizeof pattern; ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::memcpy(shared.Records[0].Reserved, pattern, sizeof pattern);

    Configuration_Manager manager;
    Communication_Parameter_List list;
    EXPECT_TRUE(manager.Initialize_Communication(list));  // defaults, no file
    ASSERT_EQ(manager.Communication_Configuration_Set(WiFi_Record()), 0);
    EXPECT_TRUE(manager.Initialize_Communication(list));  // from the file
    EXPECT_EQ(std::memcmp(shared.Records[0].Reserved, pattern, sizeof pattern), 0);
    // Proves that the manager really wrote into this area; otherwise the untouched pattern above
    // would say nothing.
    EXPECT_EQ(shared.Records[0].Device_Identifier, 12);
}

TEST_F(Communication_Test, FileWithTheKeyIsForTheDeviceUserOnly) {
    Log_In_Folder();
    Configuration_Manager manager;
    ASSERT_EQ(manager.Communication_Configuration_Set(WiFi_Record()), 0);
    namespace fs = std::filesystem;
    auto permissions = fs::status(*platform::fs::Host_Path(Communication_File)).permissions();
    // Only the group and other bits must be clear; the owner's bits are not checked.
    EXPECT_EQ(permissions & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(Communication_Test, TextsThatWouldBreakTheLineAreRefused) {
    Log_In_Folder();
    Configuration_Manager manager;
    ASSERT_EQ(manager.Communication_Configuration_Set(WiFi_Record()), 0);
    const std::string before = File_Bytes(Communication_File);
    // Created after the first store, so that store's wake-up is not counted and any line read
    // later comes from a refused one.
    auto watcher = Watch({{"Kind_19", 19}});

    Communication_Parameters bad_key = WiFi_Record();
    // Written as it is, this key would fill fields 10 and 11 with "pass" and "word" and push the
    // identifier to field 12.
    Put_Record_Text_Cut(bad_key.WiFi_Key, L"pass;word");
    Communication_Parameters bad_gateway = WiFi_Record();
    // The line break would end the record early, and the reader takes only the first line.
    Put_Record_Text_Cut(bad_gateway.Gateway[Communication_Parameters::Ethernet], L"10.0.0.1\r\n");
    EXPECT_EQ(manager.Communication_Configuration_Set(bad_key), -1);
    EXPECT_EQ(manager.Communication_Configuration_Set(bad_gateway), -1);
    // A refusal must leave no trace: the file, the list and the watcher are checked in turn.
    EXPECT_EQ(File_Bytes(Communication_File), before);
    Communication_Parameter_List list;
    ASSERT_EQ(manager.Communication_Configuration_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(As_List(WiFi_Record())));
    EXPECT_EQ(watcher->Read_Line(Quiet_Period), std::nullopt);
}

TEST_F(Communication_Test, EveryChangeIsAnnouncedOnce) {
    Log_In_Folder();
    auto watcher = Watch_Every_Kind();
    Configuration_Manager manager;
    Communication_Parameter_List list;
    EXPECT_TRUE(manager.Initialize_Communication(list));
    // Loading alone wakes nobody, although it writes the record into the area.
    EXPECT_EQ(watcher->Read_Line(Quiet_Period), std::nullopt);
    // The second round stores the same record again: a store is announced even when nothing in it
    // changed, and exactly once.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(manager.Communication_Configuration_Set(WiFi_Record()), 0);
        EXPECT_EQ(Next_Line(*watcher), "woke Kind_19");
        EXPECT_EQ(watcher->Read_Line(Quiet_Period), std::nullopt);
    }
}

}  // namespace
}  // namespace Param_Store::testing
