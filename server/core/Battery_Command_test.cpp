/*
 * Sends text requests of code 561 and its neighbours through the server and compares whole reply
 * frames, while a helper plays the touch-screen program by putting single bytes into the two
 * queues. A request first takes waiting bytes from the queues, then works through its items, so
 * the tests write to a queue before they ask. Expected frames carry the payload's length: "BAVAL
 * 100;BMODE 1;BLOWL 10;" is 10 + 8 + 9 = 27 characters, the closing space not counted.
 */
#include "server/core/Battery_Command.h"

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "server/core/testing/Server_Test_Support.h"

namespace server {
namespace {

constexpr std::string_view Refused_561 = "0xA5 0x00 0x00 00561 12 ERRID 15234; ";

// The touch-screen program's battery service writes these queues.
class Battery_Commands : public testing::Server_Test {
protected:
    void Touch_Screen_Sends(std::wstring_view queue_name, std::uint8_t value) {
        // Opened with false, the opposite of the true that Initialize passes for the handler's
        // read side, so the byte written here is what the handler reads.
        Queue_Handle queue = Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, queue_name);
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(queue, value));
    }
};

// The replies follow the order of the request, not the order of the handler's item table, which
// starts with BLOWL.
TEST_F(Battery_Commands, InitialValuesInRequestOrder) {
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;BMODE ?;BLOWL ?;"),
              "0xA5 0x00 0x00 00561 27 BAVAL 100;BMODE 1;BLOWL 10; ");
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL ?;BAVAL ?;"), "0xA5 0x00 0x00 00561 19 BLOWL 10;BAVAL 100; ");
}

TEST_F(Battery_Commands, ValuesFromTheTouchScreenReachTheQueries) {
    Touch_Screen_Sends(named_objects::Battery_Info, 87);
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;"), "0xA5 0x00 0x00 00561 9 BAVAL 87; ");
    // No new byte: the last value stays.
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;"), "0xA5 0x00 0x00 00561 9 BAVAL 87; ");

    // Both queues are looked at on every request, so one request picks up both reports.
    Touch_Screen_Sends(named_objects::Adapter_Info, 0);
    Touch_Screen_Sends(named_objects::Battery_Info, 55);
    EXPECT_EQ(Ask("% 0 0 00561 BMODE ?;BAVAL ?;"), "0xA5 0x00 0x00 00561 17 BMODE 0;BAVAL 55; ");
    // One byte per request: a second waiting byte comes with the next request.
    Touch_Screen_Sends(named_objects::Battery_Info, 54);
    Touch_Screen_Sends(named_objects::Battery_Info, 53);
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;"), "0xA5 0x00 0x00 00561 9 BAVAL 54; ");
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;"), "0xA5 0x00 0x00 00561 9 BAVAL 53; ");
}

// A written charge and a reported one share one field, and the queue is read before the items: 90
// replaces the 40. No queue feeds BLOWL, so its 15 stays.
TEST_F(Battery_Commands, AWrittenChargeLastsUntilTheNextReport) {
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL 40;"), "0xA5 0x00 0x00 00561 12 ERRID 15001; ");
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;"), "0xA5 0x00 0x00 00561 9 BAVAL 40; ");
    Touch_Screen_Sends(named_objects::Battery_Info, 90);
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;"), "0xA5 0x00 0x00 00561 9 BAVAL 90; ");
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL 15;"), "0xA5 0x00 0x00 00561 12 ERRID 15001; ");
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL ?;"), "0xA5 0x00 0x00 00561 9 BLOWL 15; ");
}

TEST_F(Battery_Commands, UnknownKeyInAnyPositionIsRefused) {
    EXPECT_EQ(Ask("% 0 0 00561 BOGUS ?;BAVAL ?;"), Refused_561);
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;BOGUS ?;"), Refused_561);
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;BMODE ?;BOGUS ?;"), Refused_561);
    // No item follows the code, which is refused before any key is looked up.
    EXPECT_EQ(Ask("% 0 0 00561 ;"), Refused_561);
    // The number is beyond both the 0 to 100 range and what a 32-bit field can hold.
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL 99999999999;"), Refused_561);
}

// An item refused after one that was taken refuses the whole request; the value taken is not
// kept.
TEST_F(Battery_Commands, ARefusedItemAfterATakenOneRefusesTheWholeRequest) {
    // Each request breaks a different rule after an acceptable item: 200 is above 100, BOGUS is
    // unknown, 2 is above 1, -1 is below 0 and x is no number.
    for (const char* request :
         {"% 0 0 00561 BLOWL 20;BAVAL 200;", "% 0 0 00561 BLOWL 20;BOGUS ?;", "% 0 0 00561 BAVAL 40;BMODE 2;",
          "% 0 0 00561 BMODE 0;BLOWL 20;BAVAL -1;", "% 0 0 00561 BAVAL ?;BLOWL 20;BMODE x;"}) {
        EXPECT_EQ(Ask(request), Refused_561) << request;
        // All three values are checked after each request, so a value left behind by one refusal
        // would show here.
        EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;BMODE ?;BLOWL ?;"),
                  "0xA5 0x00 0x00 00561 27 BAVAL 100;BMODE 1;BLOWL 10; ")
            << request;
    }
    // One write and twenty queries make 21 items; the refusal must also undo the write at the
    // front, so the level reads 10 again.
    std::string twenty_one = "% 0 0 00561 BLOWL 20;";
    for (int i = 0; i < 20; ++i) twenty_one += "BAVAL ?;";
    EXPECT_EQ(Ask(twenty_one), Refused_561);
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL ?;"), "0xA5 0x00 0x00 00561 9 BLOWL 10; ");
}

// Codes 563 and 565 lie in the group's 561 to 565 range and reach its handler, which reads items
// for 561 alone. BAVAL is a known key, so the code is what causes the refusal.
TEST_F(Battery_Commands, OtherCodesOfTheGroupAreRefused) {
    EXPECT_EQ(Ask("% 0 0 00563 BAVAL ?;"), "0xA5 0x00 0x00 00563 12 ERRID 15234; ");
    EXPECT_EQ(Ask("% 0 0 00565 BAVAL ?;"), "0xA5 0x00 0x00 00565 12 ERRID 15234; ");
}

}  // namespace
}  // namespace server
