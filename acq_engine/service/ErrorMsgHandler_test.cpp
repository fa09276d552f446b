/*
 * Checks the path of a warning from the handler to a reader, and the buzzer's tone choice. The
 * test opens its own reading end and its own event under the names the handler uses, so it sees
 * what another program would.
 */
#include "acq_engine/service/ErrorMsgHandler.h"

#include <gtest/gtest.h>

#include "acq_engine/service/Buzzer_Driver.h"
#include "common/Named_Objects.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

TEST(Warnings, CodesArePostedWithoutWaitingAndDroppedWhenTheQueueIsFull) {
    platform::testing::Temp_Device_Root root;
    auto* queues = Message_Queue_Manager::get_Instance();
    auto* handler = ErrorMsgHandler::get_Instance();
    auto reader = queues->Create_Queue_4096(true, named_objects::Send_Warning_To_UI);
    auto event = platform::Named_Event::Create_Or_Open(named_objects::Error_Msg_Event);
    ASSERT_TRUE(reader && event);

    // -1 + 20 travels as 19 and -20 + 20 as 0, while codes from 0 up stay as they are.
    for (auto [code, sent] : {std::pair{-1, 19}, {5, 5}, {-20, 0}, {0, 0}}) {
        EXPECT_TRUE(handler->Post_Warning(code));
        // None of the codes sent, so a read that stored nothing would show.
        std::int32_t got = -99;
        ASSERT_TRUE(queues->Read_Int_NoWait(reader, &got));
        EXPECT_EQ(got, sent);
        EXPECT_EQ(event.Wait(0), platform::Wait_Result::Signalled);
    }

    // Nobody reads: the queue fills, and the next warning is dropped at once and reported.
    int posted = 0;
    while (handler->Post_Warning(1) && posted < 5000) ++posted;
    // The 5000 bound ends the loop should the queue not fill.
    EXPECT_EQ(posted, 4096);
    EXPECT_EQ(event.Wait(0), platform::Wait_Result::Signalled);  // the sets before collapse into one
    EXPECT_FALSE(handler->Post_Warning(2));
    // The wait before the refused post used up the signal, so this timeout shows that the refusal
    // set nothing.
    EXPECT_EQ(event.Wait(0), platform::Wait_Result::Timed_Out);
    std::int32_t got = 0;
    ASSERT_TRUE(queues->Read_Int_NoWait(reader, &got));
    EXPECT_EQ(got, 1);
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

TEST(Buzzer, ToneParameterBySelector) {
    EXPECT_EQ(Buzzer_Driver::u32_Tone_Parameter(1), 14u);
    EXPECT_EQ(Buzzer_Driver::u32_Tone_Parameter(0), 12u);
    EXPECT_EQ(Buzzer_Driver::u32_Tone_Parameter(2), 12u);
    EXPECT_EQ(Buzzer_Driver::u32_Tone_Parameter(3), 12u);
}

}  // namespace
