#include "server/core/live_data/Live_Data_Stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Temp_Device_Root.h"
#include "server/core/testing/Fake_Serial_Port.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Configuration_Manager.h"
#include "settings/channels/Channel_List_Mark.h"

namespace server {
namespace {

using testing::On_Wire;

void Put(Live_Data_Area& area, std::size_t slot, std::initializer_list<double> values, std::int32_t index) {
    std::size_t r = 0;
    for (double value : values) area.slots[slot][r++] = Live_Sample_Record{value, index, 0};
    area.count[slot] = static_cast<std::int32_t>(values.size());
}

// Every item text of one area copy, as the frames of one pump call carry them.
std::vector<std::string> All_Items(const Live_Data_Area& area, std::size_t channels) {
    std::vector<std::string> texts;
    Live_Sample_Position position;
    for (;;) {
        Live_Item_Text items;
        if (Format_Live_Items(area, channels, position, items) == 0) break;
        texts.emplace_back(items.View());
    }
    return texts;
}

TEST(Live_Items, SamplesOfTheChannelsInSlotOrder) {
    Live_Data_Area area{};
    Put(area, 0, {1.5, 2.5}, 0);
    Put(area, 1, {20.0}, 1);
    Put(area, 2, {7.0}, 2);
    EXPECT_EQ(All_Items(area, 2), std::vector<std::string>{"1:1.500000,1:2.500000,2:20.000000"});
    EXPECT_EQ(All_Items(area, 3), std::vector<std::string>{"1:1.500000,1:2.500000,2:20.000000,3:7.000000"});
    EXPECT_TRUE(All_Items(area, 0).empty());

    Reply_Text frame;
    ASSERT_TRUE(Format_Live_Frame(frame, "1:1.500000,1:2.500000,2:20.000000"));
    EXPECT_EQ(frame.View(), "0xA5 0x00 0x00 00557 39 DATA 1:1.500000,1:2.500000,2:20.000000; ");
}

// The PC's stream names each channel by the PC's identifier of its place: after a delete that is
// no longer the place plus one, and a place no identifier names sends nothing.
TEST(Live_Items, EachSlotIsSentUnderTheIdentifierGivenForIt) {
    Live_Data_Area area{};
    Put(area, 0, {1.5}, 0);
    Put(area, 1, {20.0, 21.0}, 1);
    Put(area, 2, {7.0}, 2);
    Live_Identifiers ids{};
    ids[0] = 1;
    ids[1] = 3;
    Live_Sample_Position position;
    Live_Item_Text items;
    ASSERT_EQ(Format_Live_Items(area, 3, position, items, &ids), 3u);
    EXPECT_EQ(items.View(), "1:1.500000,3:20.000000,3:21.000000");
}

// The identifier of a place: the one given for it; where none was, the one a listing would give
// it, unless another place already has that one.
TEST(Live_Items, APlaceWithoutAnIdentifierOfItsOwnHasItsListingsUnlessTaken) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> given;  // by place
        std::size_t place;
        std::uint16_t id;
    };
    const Case cases[] = {
        {"given", {1, 3}, 1, 3},
        {"none given: its place plus one", {1, 2}, 2, 3},
        {"none given, and its place plus one names another place", {1, 3}, 2, 0},
        {"beyond the list's places", {1, 2}, Server_State::Channel_Positions, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server_State state;
        std::copy(c.given.begin(), c.given.end(), state.Channel_ID_Table.begin());
        EXPECT_EQ(Pc_Channel_Identifier(state, c.place), c.id);
    }
}

TEST(Live_Items, CountsAndChannelsNeverReachPastTheArea) {
    Live_Data_Area area{};
    Put(area, 0, {1.0}, 0);
    area.count[0] = -4;
    Put(area, 1, {1.0, 2.0, 3.0, 4.0, 5.0}, 1);
    area.count[1] = 1000;
    Put(area, 19, {-0.25}, 19);
    EXPECT_EQ(
        All_Items(area, 200),
        std::vector<std::string>{"2:1.000000,2:2.000000,2:3.000000,2:4.000000,2:5.000000,20:-0.250000"});
    // The channel index is the record's, not the slot's.
    area.slots[19][0].channel = -1;
    EXPECT_EQ(All_Items(area, 20).back().substr(55), "0:-0.250000");
}

TEST(Live_Items, AFullAreaOfHugeValuesIsSplitIntoFramesOfWholeSamples) {
    Live_Data_Area area{};
    std::string expected_all;
    for (std::size_t slot = 0; slot < Live_Data_Slot_Count; ++slot) {
        for (std::size_t r = 0; r < Live_Data_Records_Per_Slot; ++r) {
            const double value = (r % 2 == 0 ? -1.0 : 1.0) * 1.7e308;
            area.slots[slot][r] = Live_Sample_Record{value, static_cast<std::int32_t>(slot), 0};
            char text[400];
            std::snprintf(text, sizeof text, "%zu:%f", slot + 1, value);
            expected_all += (expected_all.empty() ? "" : ",") + std::string(text);
        }
        area.count[slot] = static_cast<std::int32_t>(Live_Data_Records_Per_Slot);
    }
    auto texts = All_Items(area, Live_Data_Slot_Count);
    ASSERT_GT(texts.size(), 30u);
    std::string joined;
    for (const auto& text : texts) {
        EXPECT_LE(text.size(), Live_Item_Text::Capacity);
        EXPECT_NE(text.front(), ',');
        EXPECT_NE(text.back(), ',');
        joined += (joined.empty() ? "" : ",") + text;
    }
    EXPECT_EQ(joined, expected_all);
}

// The pump against the area as the acquisition engine fills it, under the mutex.
class Live_Pump : public ::testing::Test {
protected:
    Live_Pump() {
        EXPECT_TRUE(area_);
        EXPECT_TRUE(mutex_);
        EXPECT_NE(settings_.Initialize_Channel(false), nullptr);
        (void)port.Open();
    }

    // As the engine publishes them: measured under the stored channel list.
    void Publish(const Live_Data_Area& samples) { Publish(samples, Stored_Mark()); }
    void Publish(const Live_Data_Area& samples, std::uint32_t list_mark) {
        const platform::Named_Mutex_Lock hold(mutex_, platform::Infinite);
        ASSERT_TRUE(hold);
        Live_Data_Area marked = samples;
        marked.list_mark = list_mark;
        std::memcpy(area_.Data(), &marked, sizeof marked);
    }
    std::uint32_t Stored_Mark() {
        const auto list = settings_.Initialize_Channel(false);
        EXPECT_NE(list, nullptr);
        return list ? Param_Store::Channel_List_Mark(*list) : 0;
    }
    // A voltage channel on `input`, appended to the stored list as a PC's request stores it.
    void Add_Channel(int input, const char16_t* name) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = 1;
        record.Input_Type = 2;
        record.Channel_Number = input;
        std::char_traits<char16_t>::copy(record.Channel_Name, name,
                                         std::char_traits<char16_t>::length(name) + 1);
        ASSERT_EQ(settings_.Channel_Settings_Set(record), 0);
    }

    platform::testing::Temp_Device_Root root;
    Param_Store::Configuration_Manager settings_;
    platform::Shared_Area area_ =
        platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data, sizeof(Live_Data_Area));
    platform::Named_Mutex mutex_ = platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex);
    testing::Fake_Serial_Port port;
};

TEST_F(Live_Pump, OneFrameWithItsChecksumPerCall) {
    Live_Data_Area samples{};
    Put(samples, 0, {1.5, 2.5}, 0);
    Put(samples, 1, {20.0}, 1);
    Publish(samples);
    Live_Data_Stream pump;
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(),
              On_Wire("0xA5 0x00 0x00 00557 39 DATA 1:1.500000,1:2.500000,2:20.000000; "));

    // The bridge's buffer gets the items and the port nothing.
    Publish(samples);
    std::array<char, 1000> buffer{};
    pump.Stream_Live_Data(nullptr, buffer);
    EXPECT_STREQ(buffer.data(), "1:1.500000,1:2.500000,2:20.000000");
    Publish(samples);
    std::array<char, 30> short_buffer{};
    pump.Stream_Live_Data(&port, short_buffer);
    EXPECT_STREQ(short_buffer.data(), "1:1.500000,1:2.500000");
    EXPECT_EQ(port.Take_Output(), "");
}

// The pump turns about twice per publication of the engine: a sample goes out once only.
TEST_F(Live_Pump, SamplesAlreadySentAreNotSentAgainBeforeTheNextPublication) {
    Live_Data_Area samples{};
    Put(samples, 0, {1.5}, 0);
    Publish(samples);
    Live_Data_Stream pump;
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), On_Wire("0xA5 0x00 0x00 00557 16 DATA 1:1.500000; "));
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), "");
    std::array<char, 1000> buffer{};
    pump.Stream_Live_Data(nullptr, buffer);
    EXPECT_STREQ(buffer.data(), "");

    Put(samples, 0, {2.5}, 0);
    Publish(samples);
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), On_Wire("0xA5 0x00 0x00 00557 16 DATA 1:2.500000; "));
}

// The area is the truth: a stream asked for after a restart, before any channel or rate
// request, sends what the engine published, and nothing without samples.
TEST_F(Live_Pump, SamplesAreSentWithoutAChannelOrRateRequestBeforeThemAndNothingWithout) {
    Live_Data_Stream pump;
    pump.Stream_Live_Data(&port);  // publication stopped: every count is 0
    EXPECT_EQ(port.Take_Output(), "");

    Server_State fresh;  // no channel request and no SRATE item since start
    ASSERT_EQ(fresh.Channel_Count, 0);
    ASSERT_EQ(fresh.Sampling_Rate, 0);
    Live_Data_Area samples{};
    Put(samples, 0, {1.0}, 0);
    Publish(samples);
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), On_Wire("0xA5 0x00 0x00 00557 16 DATA 1:1.000000; "));
}

// The engine queued samples of the list "A B C"; before the pump framed them, a PC deleted A.
// Position 1 is B now and position 3 nobody's: the samples (and any the engine still publishes
// before it measures under the new list) are taken out and dropped, not sent as "2:" and "3:".
// Samples the engine then marks with the new list go out under its identifiers. The register
// bridge's buffer is held to the same rule.
TEST_F(Live_Pump, SamplesMeasuredUnderAnEarlierChannelListNeverGoOutUnderTheCurrentIdentifiers) {
    ASSERT_NO_FATAL_FAILURE(Add_Channel(0, u"A"));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(1, u"B"));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(2, u"C"));
    const std::uint32_t before = Stored_Mark();
    Live_Data_Area earlier{};
    Put(earlier, 0, {123.4}, 0);
    Put(earlier, 1, {2.5}, 1);
    Put(earlier, 2, {7.0}, 2);
    Publish(earlier, before);
    Live_Data_Stream pump;

    ASSERT_EQ(settings_.Channel_Settings_Delete({0}), 0);
    const std::uint32_t after = Stored_Mark();
    ASSERT_NE(after, before);
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), "");
    Publish(earlier, before);
    std::array<char, 1000> buffer{};
    buffer[0] = 'x';
    pump.Stream_Live_Data(nullptr, buffer);
    EXPECT_EQ(buffer[0], 'x') << "the bridge got samples of the earlier list";
    // They were taken out: the area's next samples are the new list's alone.
    Live_Data_Area current{};
    Put(current, 0, {2.5}, 0);
    Put(current, 1, {7.0}, 1);
    Publish(current, after);
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), On_Wire("0xA5 0x00 0x00 00557 27 DATA 1:2.500000,2:7.000000; "));

    // A rename is a change of what a position names too; a colour or a group is not.
    Param_Store::Channel_Parameters renamed;
    ASSERT_EQ(settings_.Get_Channel_Data(0, renamed), 0);
    renamed.Channel_Name[0] = u'Z';
    ASSERT_EQ(settings_.Channel_Settings_Edit(0, renamed), 0);
    EXPECT_NE(Stored_Mark(), after);
    ASSERT_EQ(settings_.Update_Channel_Group(0, {true, false, true, false}), 0);
    Publish(current, Stored_Mark());
    ASSERT_EQ(settings_.Update_Channel_Group(0, {false, true, false, true}), 0);
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), On_Wire("0xA5 0x00 0x00 00557 27 DATA 1:2.500000,2:7.000000; "));
}

TEST_F(Live_Pump, AHeldMutexMakesTheCallSendNothing) {
    Live_Data_Area samples{};
    Put(samples, 0, {1.0}, 0);
    Publish(samples);
    Live_Data_Stream pump;
    auto release = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Release_Live_Mutex"));
    auto held = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Live_Mutex_Held"));
    std::thread engine([&] {
        auto mutex = platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex);
        const platform::Named_Mutex_Lock hold(mutex, platform::Infinite);
        ASSERT_TRUE(hold);
        ASSERT_TRUE(held.Set());
        (void)release.Wait(platform::Infinite);
    });
    ASSERT_EQ(held.Wait(30000), platform::Wait_Result::Signalled);
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), "");
    ASSERT_TRUE(release.Set());
    engine.join();
    pump.Stream_Live_Data(&port);
    EXPECT_EQ(port.Take_Output(), On_Wire("0xA5 0x00 0x00 00557 16 DATA 1:1.000000; "));
}

TEST_F(Live_Pump, ManySamplesGoOutAsSeveralFramesNothingLost) {
    Live_Data_Area samples{};
    for (std::size_t slot = 0; slot < Live_Data_Slot_Count; ++slot) {
        Put(samples, slot, {-123456.125, 0.5, 1e9, -2.0, 33.0}, static_cast<std::int32_t>(slot));
    }
    Publish(samples);
    Live_Data_Stream pump;
    pump.Stream_Live_Data(&port);
    const std::string wire = port.Take_Output();
    std::size_t frames = 0, sample_count = 0, begin = 0;
    while (begin < wire.size()) {
        const std::size_t end = wire.find('\r', begin);
        ASSERT_NE(end, std::string::npos);
        const std::string text = wire.substr(begin, end - begin - 1);
        EXPECT_EQ(static_cast<std::uint8_t>(wire[end - 1]), Calculate_Checksum(text));
        EXPECT_LE(text.size(), Reply_Text_Size);
        ASSERT_EQ(text.rfind("0xA5 0x00 0x00 00557 ", 0), 0u);
        sample_count += static_cast<std::size_t>(std::count(text.begin(), text.end(), ':'));
        ++frames;
        begin = end + 1;
    }
    EXPECT_GE(frames, 2u);
    EXPECT_EQ(sample_count, 100u);
}

}  // namespace
}  // namespace server
