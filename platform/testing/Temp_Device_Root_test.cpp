#include "platform/testing/Temp_Device_Root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Shared_Area.h"
#include "platform/testing/Child_Process.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

// The names in /dev/shm of the kernel objects of the device root whose namespace is given.
std::vector<std::string> Names_Of(const std::string& name_space) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("daq." + name_space + ".")) names.push_back(name);
    }
    return names;
}

// A test's root takes its kernel objects with it whoever still holds them: the test program
// (handles kept past the root, as a library's lasting ones are), a helper killed while holding
// them, or a helper that ended normally. Another root's objects stay.
TEST(Temp_Device_Root, TakesEveryKernelObjectOfItsOwnWithIt) {
    Temp_Device_Root outer;
    Named_Event outer_event = Named_Event::Create_Or_Open(L"Outer");
    ASSERT_TRUE(outer_event);
    const std::string outer_space = Device_Namespace();

    std::string inner_space;
    std::optional<Named_Event> kept_event;
    std::optional<Shared_Area> kept_area;
    std::optional<Msg_Queue> kept_queue;
    {
        Temp_Device_Root inner;
        inner_space = Device_Namespace();
        ASSERT_NE(inner_space, outer_space);
        kept_event = Named_Event::Create_Or_Open(L"Kept");
        kept_area = Shared_Area::Create_Or_Open(L"KeptArea", 4096);
        kept_queue = Msg_Queue::Create_Or_Open(L"KeptQueue", Msg_Queue_Options{.max_message_size = 64});
        ASSERT_TRUE(*kept_event && *kept_area && *kept_queue);

        Child_Process killed("kernel_helper", {"event:Killed", "area:KilledArea:64", "hold"});
        ASSERT_EQ(killed.Read_Line(20s).value_or("<none>"), "event");
        ASSERT_EQ(killed.Read_Line(20s).value_or("<none>"), "area 64");
        killed.Kill();
        EXPECT_FALSE(Names_Of(inner_space).empty());
    }
    EXPECT_EQ(Names_Of(inner_space), std::vector<std::string>{});
    // The holders still work on what they hold, and closing it later is harmless.
    EXPECT_TRUE(kept_event->Set());
    EXPECT_EQ(kept_event->Wait(0), Wait_Result::Signalled);
    kept_event.reset();
    kept_area.reset();
    kept_queue.reset();

    EXPECT_EQ(Device_Namespace(), outer_space);
    EXPECT_FALSE(Names_Of(outer_space).empty());
    EXPECT_TRUE(outer_event.Set());
}

}  // namespace
}  // namespace platform::testing
