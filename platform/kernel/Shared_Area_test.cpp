/*
 * Tests named shared memory areas from two sides: handles in this process and helper processes
 * that open the same names. A helper takes its commands in order and prints a line for each step
 * checked here, so reading those lines both verifies the step and holds the test back until it has
 * happened. Together the cases follow an area from its zeroed creation, through sharing, to its
 * removal with the last holder, whether that one closes or is killed.
 */
#include "platform/kernel/Shared_Area.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstring>
#include <ostream>
#include <thread>

#include "platform/kernel/testing/Kernel_Test_Support.h"

namespace platform::kernel_test {
namespace {

using Shared_Area_Test = Kernel_Test;

constexpr std::size_t Live_Data_Size = 1680;

bool All_Zero(const Shared_Area& area) {
    const auto* bytes = static_cast<const unsigned char*>(area.Data());
    return std::all_of(bytes, bytes + area.Size(), [](unsigned char b) { return b == 0; });
}

unsigned char& Byte(Shared_Area& area, std::size_t offset) {
    return static_cast<unsigned char*>(area.Data())[offset];
}

TEST_F(Shared_Area_Test, NewAreaIsZeroAndAnOpenedOneKeepsSizeAndContent) {
    Shared_Area area = Shared_Area::Create_Or_Open(L"ChannelData", Live_Data_Size);
    ASSERT_TRUE(area);
    EXPECT_EQ(area.Size(), Live_Data_Size);
    EXPECT_TRUE(All_Zero(area));
    // Marks the last byte, 1680 - 1 = 1679, so the helper's peek proves that its mapping reaches
    // the very end although it asked for only 16 bytes; 0x5A comes back as 90.
    Byte(area, 1679) = 0x5A;

    auto other = Helper({"area:ChannelData:16", "peek:1679", "poke:0:7"});
    EXPECT_EQ(Next_Line(other), "area 1680");  // the creator's size, not the opener's
    EXPECT_EQ(Next_Line(other), "byte 90");
    EXPECT_EQ(Next_Line(other), "poked");
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_EQ(Byte(area, 0), 7);

    // An opener that expects more than the area has is refused rather than let past its end.
    EXPECT_FALSE(Shared_Area::Create_Or_Open(L"ChannelData", Live_Data_Size + 1));
    EXPECT_FALSE(Shared_Area::Create_Or_Open(L"Empty", 0));
    EXPECT_FALSE(Shared_Area::Create_Or_Open(L"", 16));
}

TEST_F(Shared_Area_Test, AreaLivesWhileAnyProcessHoldsIt) {
    // The helper must report "ready" before this process opens the name, so that it holds the area
    // while the first block below opens and closes its handle.
    auto holder = Helper({"area:IndicationMemory:12", "ready", "hold"});
    ASSERT_EQ(Next_Line(holder), "area 12");
    ASSERT_EQ(Next_Line(holder), "ready");
    {
        Shared_Area area = Shared_Area::Create_Or_Open(L"IndicationMemory", 12);
        ASSERT_TRUE(area);
        Byte(area, 4) = 2;
    }
    {
        Shared_Area area = Shared_Area::Create_Or_Open(L"IndicationMemory", 12);
        ASSERT_TRUE(area);
        EXPECT_EQ(Byte(area, 4), 2);  // the helper kept it
        holder.Kill();
        EXPECT_EQ(Byte(area, 4), 2);  // and this handle keeps it now
    }
    Shared_Area area = Shared_Area::Create_Or_Open(L"IndicationMemory", 12);
    ASSERT_TRUE(area);
    EXPECT_TRUE(All_Zero(area));  // the last holder closed it
}

TEST_F(Shared_Area_Test, HandlesOpenAtTheSameTimeAlwaysShareOneArea) {
    // Two threads open, compare and close the same area over and over, in changing order, while
    // nobody else holds it: every round it is made, shared and removed again.
    constexpr int Rounds = 1000;
    // Both threads must arrive four times in every round. A failed open therefore counts as a
    // mismatch instead of leaving the loop, which would block the other thread for good.
    std::barrier meet(2);
    std::atomic<int> mismatches{0};
    auto worker = [&](int id) {
        for (int round = 0; round < Rounds; ++round) {
            Shared_Area area = Shared_Area::Create_Or_Open(L"Busy", 64);
            meet.arrive_and_wait();
            // The | 1 keeps the byte nonzero even where the cast wraps: round 256 gives 257,
            // stored as 1. A thread that got a separate, zeroed area can therefore not match.
            if (id == 0 && area)
                static_cast<unsigned char*>(area.Data())[0] = static_cast<unsigned char>(round | 1);
            meet.arrive_and_wait();
            if (!area || static_cast<unsigned char*>(area.Data())[0] != static_cast<unsigned char>(round | 1))
                ++mismatches;
            meet.arrive_and_wait();
            // In round 0 thread 0 closes here and thread 1 only at the end of the iteration; in
            // round 1 they swap. The later close comes after the last barrier, so it can run
            // against the other thread's open for the next round.
            if ((round + id) % 2 == 0) area.Close();
            meet.arrive_and_wait();
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_EQ(mismatches.load(), 0);
}

struct Last_Holder_Case {
    const char* name;
    bool killed;
};

void PrintTo(const Last_Holder_Case& c, std::ostream* out) { *out << c.name; }

class Shared_Area_Last_Holder : public Kernel_Test, public ::testing::WithParamInterface<Last_Holder_Case> {};

TEST_P(Shared_Area_Last_Holder, NextCreatorGetsZerosWhenTheLastHolderWentAway) {
    auto holder = Helper(
        {"area:UserMemory:2104", "poke:0:1", "poke:2103:1", "ready", GetParam().killed ? "hold" : "sleep:0"});
    ASSERT_EQ(Next_Line(holder), "area 2104");
    ASSERT_EQ(Next_Line(holder), "poked");
    ASSERT_EQ(Next_Line(holder), "poked");
    ASSERT_EQ(Next_Line(holder), "ready");
    // The helper has to be gone before the open below, which would otherwise join its 2104-byte
    // area. Asking for less than that makes a leftover show up as a wrong size instead of a
    // refused open.
    if (GetParam().killed) {
        holder.Kill();
    } else {
        ASSERT_EQ(holder.Wait(), 0);
    }
    Shared_Area area = Shared_Area::Create_Or_Open(L"UserMemory", 1024);
    ASSERT_TRUE(area);
    EXPECT_EQ(area.Size(), 1024u);  // a new area, with this creator's size
    EXPECT_TRUE(All_Zero(area));
}

INSTANTIATE_TEST_SUITE_P(Ways, Shared_Area_Last_Holder,
                         ::testing::Values(Last_Holder_Case{"Closed", false},
                                           Last_Holder_Case{"Killed", true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace platform::kernel_test
