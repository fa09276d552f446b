// Names of the kernel objects: keyed by the device root, case-sensitive, any character allowed.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"
#include "platform/kernel/Shared_Object.h"
#include "platform/kernel/testing/Kernel_Test_Support.h"

namespace platform::kernel_test {
namespace {

using Kernel_Name_Test = Kernel_Test;

// Files of this device root's objects in the system's shared memory.
std::vector<std::string> Objects_Left() {
    std::vector<std::string> names;
    std::string prefix = "daq." + platform::Device_Namespace() + ".";
    if (DIR* folder = ::opendir("/dev/shm")) {
        while (dirent* entry = ::readdir(folder)) {
            if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(folder);
    }
    return names;
}

TEST_F(Kernel_Name_Test, ObjectsOfTwoDeviceRootsNeverMeet) {
    Shared_Area area = Shared_Area::Create_Or_Open(L"ChannelData", 1680);
    ASSERT_TRUE(area);
    static_cast<unsigned char*>(area.Data())[0] = 1;
    Named_Event event = Named_Event::Create_Or_Open(L"Data_Acq_Stop");
    ASSERT_TRUE(event.Set());
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"LiveDataMutex");
    ASSERT_EQ(mutex.Lock(1000), Wait_Result::Signalled);
    Msg_Queue queue =
        Msg_Queue::Create_Or_Open(L"I2C_Queue", Msg_Queue_Options{Msg_Queue_Allow_Broken, 4096, 500, false});
    ASSERT_EQ(queue.Write("frame", 5, 0), Msg_Queue_Result::Done);

    platform::testing::Temp_Device_Root other_root;  // the helper inherits this root
    auto stranger = Helper({"area:ChannelData:1680", "peek:0", "event:Data_Acq_Stop", "wait:0",
                            "mutex:LiveDataMutex", "lock:0", "queue:I2C_Queue:r:4096:500:2", "get:500:0"});
    EXPECT_EQ(Next_Line(stranger), "area 1680");
    EXPECT_EQ(Next_Line(stranger), "byte 0");
    EXPECT_EQ(Next_Line(stranger), "event");
    EXPECT_EQ(Next_Line(stranger), "timed out");
    EXPECT_EQ(Next_Line(stranger), "mutex");
    EXPECT_EQ(Next_Line(stranger), "locked");
    EXPECT_EQ(Next_Line(stranger), "queue");
    EXPECT_EQ(Next_Line(stranger), "get timed out");
    EXPECT_EQ(stranger.Wait(), 0);
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(Kernel_Name_Test, NamesAreCaseSensitiveAndEveryCharacterCounts) {
    struct Pair {
        std::wstring first;
        std::wstring second;
    };
    const Pair distinct[] = {
        {L"ChannelParamEvent", L"channelparamevent"},
        {L"a b", L"a_b"},
        {L"a.b", L"a_b"},
        {L"a/b", L"a%2Fb"},
        {L"1msTimer:", L"1msTimer"},
        {L"\u00e9", L"%E9"},
    };
    for (const Pair& pair : distinct) {
        Shared_Area first = Shared_Area::Create_Or_Open(pair.first, 8);
        Shared_Area second = Shared_Area::Create_Or_Open(pair.second, 8);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        static_cast<unsigned char*>(first.Data())[0] = 1;
        EXPECT_EQ(static_cast<unsigned char*>(second.Data())[0], 0);
    }

    // A narrow name is UTF-8 for the same wide name.
    Shared_Area wide = Shared_Area::Create_Or_Open(L"Gr\u00f6\u00dfe \u20ac \U0001F600", 8);
    Shared_Area narrow = Shared_Area::Create_Or_Open(std::string_view("Gr\xc3\xb6\xc3\x9f"
                                                                      "e \xe2\x82\xac \xf0\x9f\x98\x80"),
                                                     8);
    ASSERT_TRUE(wide);
    ASSERT_TRUE(narrow);
    static_cast<unsigned char*>(wide.Data())[0] = 3;
    EXPECT_EQ(static_cast<unsigned char*>(narrow.Data())[0], 3);

    EXPECT_FALSE(Named_Event::Create_Or_Open(L""));
    EXPECT_FALSE(Named_Event::Create_Or_Open(std::wstring(300, L'x')));
    EXPECT_TRUE(Named_Event::Create_Or_Open(std::wstring(200, L'x')));
}

TEST_F(Kernel_Name_Test, ObjectPathsCarryTheNamespaceKindAndEscapedName) {
    const std::string base = "/daq." + platform::Device_Namespace() + ".";
    struct Case {
        const char* kind;
        std::wstring name;
        std::string path;
    };
    const Case cases[] = {
        {"mutex", L"Mem_Map_Mutex", "mutex.Mem_Map_Mutex"},
        {"event", L"1msTimer:", "event.1msTimer%3A"},
        {"queue", L"a b.c", "queue.a%20b%2Ec"},
        {"area", L"100%", "area.100%25"},
        {"area", L"\u00e9", "area.%E9"},
        {"area", L"\u20ac", "area.%u20AC"},
        {"area", L"\U0001F600", "area.%U01F600"},
    };
    for (const Case& c : cases) EXPECT_EQ(kernel_detail::Object_Path(c.kind, c.name), base + c.path);
    EXPECT_EQ(kernel_detail::Object_Path("event", L""), "");
}

TEST_F(Kernel_Name_Test, NothingIsLeftInSharedMemoryOnceTheLastHandleCloses) {
    {
        Named_Event event = Named_Event::Create_Or_Open(L"E");
        Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"M");
        Shared_Area area = Shared_Area::Create_Or_Open(L"A", 100);
        Msg_Queue queue = Msg_Queue::Create_Or_Open(L"Q", Msg_Queue_Options{0, 0, 16, true});
        ASSERT_TRUE(event && mutex && area && queue);
        auto holder = Helper({"event:E", "mutex:M", "area:A:100", "queue:Q:w:0:16:0", "ready", "hold"});
        for (const char* expected : {"event", "mutex", "area 100", "queue", "ready"}) {
            ASSERT_EQ(Next_Line(holder), expected);
        }
        EXPECT_EQ(Objects_Left().size(), 5u);  // four objects and the event space
        holder.Kill();
    }
    EXPECT_EQ(Objects_Left(), std::vector<std::string>{});
}

TEST_F(Kernel_Name_Test, AbandonedObjectsAreRemovedAndHeldOnesKept) {
    Named_Event kept = Named_Event::Create_Or_Open(L"Kept");
    ASSERT_TRUE(kept);
    auto holder = Helper({"event:Kept", "area:Left:4096", "queue:Also_Left:r:0:1128:0", "ready", "hold"});
    for (const char* expected : {"event", "area 4096", "queue", "ready"})
        ASSERT_EQ(Next_Line(holder), expected);
    holder.Kill();

    const std::string prefix = "daq." + platform::Device_Namespace() + ".";
    EXPECT_EQ(Objects_Left().size(), 4u);
    EXPECT_EQ(Remove_Abandoned_Kernel_Objects(), 2u);
    std::vector<std::string> left = Objects_Left();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{prefix + "event.Kept", prefix + "events.space"}));

    ASSERT_TRUE(kept.Set());
    EXPECT_EQ(Named_Event::Create_Or_Open(L"Kept").Wait(0), Wait_Result::Signalled);
    EXPECT_EQ(Remove_Abandoned_Kernel_Objects(), 0u);
}

}  // namespace
}  // namespace platform::kernel_test
