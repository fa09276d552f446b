#include "server/core/Device_Command.h"

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "platform/registry/Registry.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"

namespace server {
namespace {

constexpr std::string_view Accepted_101 = "0xA5 0x00 0x00 00101 12 ERRID 15001; ";
constexpr std::string_view Refused_101 = "0xA5 0x00 0x00 00101 12 ERRID 15234; ";
constexpr std::string_view Accepted_102 = "0xA5 0x00 0x00 00102 12 ERRID 15001; ";

// Plays the touch-screen program's side of the medium report.
class Device_Commands : public testing::Server_Test {
protected:
    // The bytes written to "Comm_Type_Info" since the last call.
    std::vector<int> Medium_Bytes() {
        std::vector<int> bytes;
        std::uint8_t byte = 0;
        while (Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &byte))
            bytes.push_back(byte);
        return bytes;
    }
    bool Signalled(platform::Milliseconds timeout) {
        return comm_type_event.Wait(timeout) == platform::Wait_Result::Signalled;
    }

    Queue_Handle comm_type_info =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Comm_Type_Info);
    platform::Named_Event comm_type_event =
        platform::Named_Event::Create_Or_Open(named_objects::Comm_Type_Event);
};

TEST_F(Device_Commands, ModelIsZeroUntilTheEngineReportsIt) {
    EXPECT_EQ(Ask("% 0 0 00100 MODEL ?;"), "0xA5 0x00 0x00 00100 8 MODEL 0; ");
    Queue_Handle model =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Model_Number_Info);
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(model, 3));
    EXPECT_EQ(Ask("% 0 0 00100 MODEL ?;"), "0xA5 0x00 0x00 00100 8 MODEL 3; ");
    EXPECT_EQ(Ask("% 0 0 00100 MODEL ?;"), "0xA5 0x00 0x00 00100 8 MODEL 3; ");
    EXPECT_EQ(state.Model_Number, 3);
}

TEST_F(Device_Commands, IdentityDefaultsInRequestOrder) {
    // No serial number before the front end reported one.
    EXPECT_EQ(Ask("% 0 0 00100 NAME ?;SNO ?;VENDR ?;LANG ?;"),
              "0xA5 0x00 0x00 00100 39 NAME KVLOGMX 2;SNO ;VENDR Kavri;LANG 0; ");
}

// The device has one serial number, the front end's, which the engine stores in the device
// information: codes 100 and 593 answer it as the log headers carry it, and code 100 takes no
// value for it, as it takes none for the model.
TEST_F(Device_Commands, TheSerialNumberIsTheOneTheDeviceInformationHolds) {
    Param_Store::Configuration_Manager facade;
    Param_Store::About_Parameters about;
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Serial_Number, L"21040017"));
    ASSERT_EQ(facade.Device_About_Set(about), 0);
    EXPECT_EQ(Ask("% 0 0 00100 SNO ?;"), "0xA5 0x00 0x00 00100 13 SNO 21040017; ");
    EXPECT_EQ(Ask("% 0 0 00593 SNO ?;"), "0xA5 0x00 0x00 00593 13 SNO 21040017; ");
    for (const char* request : {"% 0 0 00100 SNO X002;", "% 0 0 00100 VENDR Other; SNO 1;"})
        EXPECT_EQ(Ask(request), "0xA5 0x00 0x00 00100 12 ERRID 15234; ") << request;
    EXPECT_EQ(Ask("% 0 0 00100 SNO ?;VENDR ?;"), "0xA5 0x00 0x00 00100 25 SNO 21040017;VENDR Kavri; ");
    // A new report of the front end is answered at once.
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Serial_Number, L"21040018"));
    ASSERT_EQ(facade.Device_About_Set(about), 0);
    EXPECT_EQ(Ask("% 0 0 00100 SNO ?;"), "0xA5 0x00 0x00 00100 13 SNO 21040018; ");
}

TEST_F(Device_Commands, WrittenIdentityStaysUntilTheProgramRestarts) {
    EXPECT_EQ(Ask("% 0 0 00100 VENDR Acme Data Systems;"), "0xA5 0x00 0x00 00100 12 ERRID 15001; ");
    EXPECT_EQ(Ask("% 0 0 00100 VENDR ?;"), "0xA5 0x00 0x00 00100 24 VENDR Acme Data Systems; ");
    // A longer text than the field holds is refused and changes nothing.
    std::string too_long = "% 0 0 00100 VENDR " + std::string(39, 'x') + ";";
    EXPECT_EQ(Ask(too_long), "0xA5 0x00 0x00 00100 12 ERRID 15234; ");
    EXPECT_EQ(Ask("% 0 0 00100 VENDR ?;"), "0xA5 0x00 0x00 00100 24 VENDR Acme Data Systems; ");
    // Refused after an accepted value: the whole request is, and the accepted value is not kept.
    std::string after_accepted = "% 0 0 00100 VENDR Other; NAME Bench 7; NAME " + std::string(39, 'x') + ";";
    std::string after_twenty = "% 0 0 00100 VENDR Other;";
    for (int i = 0; i < 20; ++i) after_twenty += " NAME ?;";
    for (const std::string& request : {after_accepted, after_twenty}) {
        EXPECT_EQ(Ask(request), "0xA5 0x00 0x00 00100 12 ERRID 15234; ") << request;
        EXPECT_EQ(Ask("% 0 0 00100 VENDR ?; NAME ?;"),
                  "0xA5 0x00 0x00 00100 39 VENDR Acme Data Systems;NAME KVLOGMX 2; ")
            << request;
    }

    Command_Server restarted(state);
    restarted.Initialize_Handlers();
    std::array<char, 200> reply{};
    (void)restarted.Process_Request(nullptr, "% 0 0 00100 VENDR ?;", reply, true);
    EXPECT_STREQ(reply.data(), "0xA5 0x00 0x00 00100 12 VENDR Kavri; ");
}

// The model is the front end's and the language code reads 0: a written value would be undone by
// the next request, so neither is taken.
TEST_F(Device_Commands, TheModelAndTheLanguageCodeAreAnsweredNeverSet) {
    const std::string refused = "0xA5 0x00 0x00 00100 12 ERRID 15234; ";
    for (const char* request :
         {"% 0 0 00100 LANG 5;", "% 0 0 00100 LANG 0;", "% 0 0 00100 LANG 70000;", "% 0 0 00100 MODEL 5;",
          "% 0 0 00100 VENDR Other;MODEL 5;", "% 0 0 00100 MODEL ?;LANG 1;"}) {
        EXPECT_EQ(Ask(request), refused) << request;
    }
    EXPECT_EQ(Ask("% 0 0 00100 LANG ?;"), "0xA5 0x00 0x00 00100 7 LANG 0; ");
    EXPECT_EQ(Ask("% 0 0 00100 VENDR ?;MODEL ?;"), "0xA5 0x00 0x00 00100 20 VENDR Kavri;MODEL 0; ");
}

// LANG answers the language the device shows, as its place in the installed list (the screen's
// language list and 591's LANG number them alike): Japanese and Chinese are not English.
TEST_F(Device_Commands, TheLanguageCodeIsTheLanguageTheDeviceShows) {
    ASSERT_TRUE(platform::registry::Provision());
    (void)Param_Store::Configuration_Manager().Initialize_Language_List();
    const struct {
        const wchar_t* code;
        const char* answer;
    } cases[] = {{L"0411", "LANG 6;"},
                 {L"0804", "LANG 8;"},
                 {L"040c", "LANG 1;"},
                 {L"0413", "LANG 3;"},
                 {L"0409", "LANG 0;"}};
    for (const auto& c : cases) {
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(c.code),
                  Param_Store::Registry_Success);
        EXPECT_EQ(Ask("% 0 0 00100 LANG ?;"), "0xA5 0x00 0x00 00100 7 " + std::string(c.answer) + " ")
            << c.answer;
    }
}

TEST_F(Device_Commands, EmptyRequestsOfTheFirstThreeCodesGetAnEmptyPayload) {
    EXPECT_EQ(Ask("% 0 0 00100 ;"), "0xA5 0x00 0x00 00100 0  ");
    EXPECT_EQ(Ask("% 0 0 00101 ;"), "0xA5 0x00 0x00 00101 0  ");
    EXPECT_EQ(Ask("% 0 0 00102 ;"), "0xA5 0x00 0x00 00102 0  ");
    EXPECT_EQ(Ask("% 0 0 00105 ;"), "0xA5 0x00 0x00 00105 12 ERRID 15234; ");
    EXPECT_EQ(Ask("% 0 0 00105 X ?;"), "0xA5 0x00 0x00 00105 12 ERRID 15234; ");
    EXPECT_EQ(Ask("% 0 0 00110 X ?;"), "0xA5 0x00 0x00 00110 12 ERRID 15234; ");
}

TEST_F(Device_Commands, ConnectTwiceWritesAndSignalsTwice) {
    EXPECT_EQ(Ask("% 0 0 00101 CONN 1;"), Accepted_101);
    EXPECT_TRUE(Signalled(5000));
    EXPECT_EQ(Ask("% 0 0 00101 CONN 1;"), Accepted_101);
    EXPECT_TRUE(Signalled(5000));
    EXPECT_EQ(Medium_Bytes(), (std::vector<int>{2, 2}));
    EXPECT_EQ(state.Medium_Mask, 2);
    EXPECT_TRUE(state.Session.Remote_Link_Open());

    EXPECT_EQ(Ask("% 0 0 00101 CONN 2;"), Accepted_101);
    EXPECT_TRUE(Signalled(5000));
    EXPECT_EQ(Medium_Bytes(), (std::vector<int>{0}));
    EXPECT_FALSE(state.Session.Remote_Link_Open());

    // The bit is clear now: nothing is written or signalled.
    EXPECT_EQ(Ask("% 0 0 00101 CONN 2;"), Accepted_101);
    EXPECT_FALSE(Signalled(100));
    EXPECT_TRUE(Medium_Bytes().empty());
}

TEST_F(Device_Commands, ConnectionValuesOtherThanOneOrTwoAreRefused) {
    EXPECT_EQ(Ask("% 0 0 00101 CONN 3;"), Refused_101);
    EXPECT_EQ(Ask("% 0 0 00101 CONN;"), Refused_101);
    EXPECT_EQ(Ask("% 0 0 00101 CONN x;"), Refused_101);
    EXPECT_EQ(Ask("% 0 0 00101 CONN 257;"), Refused_101);
    // Tokens other than CONN are passed over without an item.
    EXPECT_EQ(Ask("% 0 0 00101 HELLO CONN 1;"), Accepted_101);
    EXPECT_EQ(Ask("% 0 0 00101 HELLO;"), "0xA5 0x00 0x00 00101 0  ");
}

TEST_F(Device_Commands, HeartbeatAnnouncesTheMediumOnlyWhenNoneIsSet) {
    EXPECT_EQ(Ask("% 0 0 00102 HBEAT;"), Accepted_102);
    EXPECT_TRUE(Signalled(5000));
    EXPECT_EQ(Medium_Bytes(), (std::vector<int>{2}));

    EXPECT_EQ(Ask("% 0 0 00102 HBEAT;"), Accepted_102);
    EXPECT_FALSE(Signalled(100));
    EXPECT_TRUE(Medium_Bytes().empty());

    EXPECT_EQ(Ask("% 0 0 00102 PING;"), "0xA5 0x00 0x00 00102 12 ERRID 15234; ");
}

// A request refused whole opens and ends no link: nothing reaches the touch-screen program.
TEST_F(Device_Commands, ARefusedConnectionOrHeartbeatRequestChangesNoLink) {
    const struct {
        const char* request;
        std::string_view reply;
    } cases[] = {
        {"% 0 0 00101 CONN 1; CONN 5;", Refused_101},
        {"% 0 0 00101 CONN 1; CONN;", Refused_101},
        {"% 0 0 00102 HBEAT 1; PING;", "0xA5 0x00 0x00 00102 12 ERRID 15234; "},
        {"% 0 0 00102 PING HBEAT;", "0xA5 0x00 0x00 00102 12 ERRID 15234; "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ask(c.request), c.reply) << c.request;
        EXPECT_FALSE(Signalled(100)) << c.request;
        EXPECT_TRUE(Medium_Bytes().empty()) << c.request;
        EXPECT_EQ(state.Medium_Mask, 0) << c.request;
        EXPECT_FALSE(state.Session.Remote_Link_Open()) << c.request;
    }
    // The heartbeat has no value: one after it is passed over.
    EXPECT_EQ(Ask("% 0 0 00102 HBEAT 1;"), Accepted_102);
    EXPECT_TRUE(Signalled(5000));
    EXPECT_EQ(Medium_Bytes(), (std::vector<int>{2}));
}

TEST_F(Device_Commands, HeartbeatAfterConnectOnlyAnswers) {
    EXPECT_EQ(Ask("% 0 0 00101 CONN 1;"), Accepted_101);
    EXPECT_TRUE(Signalled(5000));
    EXPECT_EQ(Medium_Bytes(), (std::vector<int>{2}));
    EXPECT_EQ(Ask("% 0 0 00102 HBEAT;"), Accepted_102);
    EXPECT_FALSE(Signalled(100));
    EXPECT_TRUE(Medium_Bytes().empty());
}

TEST_F(Device_Commands, MoreItemsThanSlotsAreRefused) {
    std::string twenty = "% 0 0 00100";
    for (int i = 0; i < 20; ++i) twenty += " VENDR ?;";
    std::string reply = Ask(twenty);
    EXPECT_EQ(reply.substr(0, 25), "0xA5 0x00 0x00 00100 240 ");
    EXPECT_EQ(Ask(twenty + " VENDR ?;"), "0xA5 0x00 0x00 00100 12 ERRID 15234; ");
    EXPECT_EQ(Ask(twenty + " VENDR Other;"), "0xA5 0x00 0x00 00100 12 ERRID 15234; ");
}

}  // namespace
}  // namespace server
