/*
 * Runs the timer thread against a temporary device root and checks the callback table and the
 * device calls. The callbacks append their numbers to one list under a lock, since they run on the
 * timer thread while the test reads. Each test gets a new context, which empties the table that
 * all tests in the process share.
 */
#include "acq_engine/service/Timer_Service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::Eventually;

std::mutex g_lock;
std::vector<int> g_calls;

// Timer_Callback is a plain function pointer and carries no data, so the number is built into the
// function: each N gives a callback of its own.
template <int N>
int Record() {
    std::lock_guard guard(g_lock);
    g_calls.push_back(N);
    return N;
}

// Returns a copy, so the caller can examine it while the timer thread goes on adding.
std::vector<int> Calls() {
    std::lock_guard guard(g_lock);
    return g_calls;
}

void Clear_Calls() {
    std::lock_guard guard(g_lock);
    g_calls.clear();
}

class Timer_Service : public ::testing::Test {
protected:
    void SetUp() override { Clear_Calls(); }
    void TearDown() override {
        // The flag must be set before the join, as it is what ends a running tick loop; otherwise
        // Join would wait for ever.
        context_.b_Stop_Requested = true;
        if (thread_) thread_.Join();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    platform::testing::Temp_Device_Root root_;
    Timer1ms_Context context_;
    platform::Thread thread_;
};

TEST_F(Timer_Service, EleventhRegistrationIsIgnoredAndTheTenRunInOrder) {
    thread_ = Start_Timer1ms_Thread(&context_);
    ASSERT_TRUE(thread_);
    // The first ticks find the table empty and call nothing.
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(100ms, [] { return !Calls().empty(); }));

    // Eleven callbacks for ten slots: Record<10> finds none empty.
    for (Timer_Callback callback : {&Record<0>, &Record<1>, &Record<2>, &Record<3>, &Record<4>, &Record<5>,
                                    &Record<6>, &Record<7>, &Record<8>, &Record<9>, &Record<10>}) {
        RegisterCallback(callback);
    }
    // Thirty calls are about three full ticks of ten.
    ASSERT_TRUE(Eventually([] { return Calls().size() >= 30; }));
    context_.b_Stop_Requested = true;
    // After the join the list no longer grows.
    thread_.Join();

    auto calls = Calls();
    ASSERT_GE(calls.size(), 30u);
    // Registration may have been seen half-way through a tick; from the first 0 on, whole ticks.
    auto first = std::find(calls.begin(), calls.end(), 0);
    // Compares full groups of ten; a shorter rest at the end is left out.
    for (auto it = first; it + 10 <= calls.end(); it += 10) {
        EXPECT_EQ(std::vector<int>(it, it + 10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 10), 0);
    EXPECT_EQ(context_.p_Timer_Config->period_us, 40000u);
    EXPECT_EQ(context_.p_Timer_Config->reserved_0, 0u);
    EXPECT_EQ(context_.p_Timer_Config->reserved_2, 2u);
}

TEST_F(Timer_Service, SameFunctionTwiceTakesTwoSlotsAndANewContextEmptiesTheTable) {
    // No timer thread runs in this test, so the slots hold just what is registered here.
    RegisterCallback(&Record<1>);
    RegisterCallback(&Record<1>);
    EXPECT_EQ(Timer_Callback_Table[0].load(), &Record<1>);
    EXPECT_EQ(Timer_Callback_Table[1].load(), &Record<1>);
    Timer1ms_Context fresh;
    for (const auto& slot : Timer_Callback_Table) EXPECT_EQ(slot.load(), nullptr);
}

TEST_F(Timer_Service, DeviceOperationsFailCleanly) {
    EXPECT_FALSE(h_GPT_Open(L"GPT9:"));
    EXPECT_FALSE(h_GPT_Register_Event(platform::Device_Handle{}, k_Timer_Event));
    auto device = h_GPT_Open(k_Timer_Device);
    ASSERT_TRUE(device);
    EXPECT_FALSE(b_GPT_Start_Timer(device, nullptr));
    // A start before any event was registered is refused by the driver.
    platform::GPT_Timer_Config config{0, k_Timer_Period_Us, 2};
    EXPECT_FALSE(b_GPT_Start_Timer(device, &config));
    auto event = h_GPT_Register_Event(device, k_Timer_Event);
    ASSERT_TRUE(event);
    // The same device and configuration as in the refused start; only the registered event is new.
    EXPECT_TRUE(b_GPT_Start_Timer(device, &config));
    // A tick is due after 40 ms; the 30 s limit leaves room for a slow machine.
    EXPECT_EQ(event.Wait(30000), platform::Wait_Result::Signalled);
    StartTimer1ms(nullptr);  // a null context ends at once
}

}  // namespace
