// The PC on the USB serial port reads and changes the channels that the touch-screen program
// stored, and streams the samples that the acquisition engine publishes. The test plays the
// touch-screen program (it holds the settings areas, as that program does) and the engine.
#include <atomic>
#include <cstring>
#include <thread>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"
#include "platform/registry/Registry.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_List_Mark.h"
#include "tests/server/Server_Wire_Support.h"

namespace server_wire {
namespace {

using live_data::Live_Data_Area;
using live_data::Live_Sample_Record;

std::string Frame(int code, std::string_view payload) {
    char head[64];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d %zu ", code, payload.size());
    return std::string(head) + std::string(payload) + " ";
}

const std::string Accepted = "ERRID 15001;";

class Channels_And_Live_Data : public Server_Wire_Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::registry::Provision());
        (void)settings_.Initialize_Channel(false);
        (void)settings_.Initialize_Data_Session(false);
    }

    void Store_Channels(int count) {
        for (int n = 1; n <= count; ++n) {
            Param_Store::Channel_Parameters record;
            record.Channel_Type = 1;
            record.Channel_Number = n - 1;
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, L"T" + std::to_wstring(n)));
            ASSERT_EQ(settings_.Channel_Settings_Set(record), 0);
        }
    }

    Param_Store::Configuration_Manager settings_;
};

TEST_F(Channels_And_Live_Data, FourChannelsListedReadChangedAndDeleted) {
    Store_Channels(4);
    ASSERT_TRUE(Param_Store::Configuration_Manager::Register_Notification(
        L"Engine_Channels", Param_Store::CONFIG_NOTIFY_TYPE_CHANNEL));
    auto engine_channels = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Engine_Channels"));
    Start_Device();
    Plug();

    EXPECT_EQ(Exchange("% 0 0 00517 CHL ?;\r"), On_Wire(Frame(517, "CHL 1:1,2:2,3:3,4:4;")));
    EXPECT_EQ(Exchange("% 0 0 00516 CHID 1 NAME ?;DECP ?;\r"), On_Wire(Frame(516, "NAME T1;DECP 0;")));
    // Questions leave the engine's channels alone.
    EXPECT_EQ(engine_channels.Wait(300), platform::Wait_Result::Timed_Out);

    EXPECT_EQ(Exchange("% 0 0 00516 CHID 1 NAME ?;DECP 2;\r"), On_Wire(Frame(516, Accepted)));
    EXPECT_EQ(engine_channels.Wait(30000), platform::Wait_Result::Signalled);
    Param_Store::Channel_Parameters first;
    ASSERT_EQ(settings_.Get_Channel_Data(0, first), 0);
    EXPECT_EQ(first.Decimal_Places, 2);

    EXPECT_EQ(Exchange("% 0 0 00518 CHID 2;\r"), On_Wire(Frame(518, Accepted)));
    Param_Store::Channel_Parameter_List list;
    ASSERT_EQ(settings_.Channel_Settings_Get(list), 0);
    EXPECT_EQ(list.Count, 3);
    // Identifiers 1, 3 and 4 stay on the channels they named.
    EXPECT_EQ(Exchange("% 0 0 00516 CHID 3 NAME ?;\r"), On_Wire(Frame(516, "NAME T3;")));
    EXPECT_EQ(Exchange("% 0 0 00516 CHID 4 NAME ?;DECP ?;\r"), On_Wire(Frame(516, "NAME T4;DECP 0;")));
    EXPECT_EQ(Exchange("% 0 0 00516 CHID 1 DECP ?;\r"), On_Wire(Frame(516, "DECP 2;")));
    EXPECT_EQ(Exchange("% 0 0 00517 CHL ?;\r"), On_Wire(Frame(517, "CHL 1:1,2:3,3:4;")));
}

// The acquisition engine's side of the live data: while its record "Data_Acq_State" wants the
// stream it copies its samples into "ChannelData" every 40 ms under "LiveDataMutex"; otherwise
// the counts are 0. It reads the record when "Data_Acq_Change" is set. Its samples are marked with
// the stored channel list, as the engine's are once it measures under it.
class Engine_Stand_In {
public:
    explicit Engine_Stand_In(const Live_Data_Area& samples) : samples_(samples) {
        thread_ = std::thread([this] { Run(); });
    }
    ~Engine_Stand_In() {
        (void)quit_.Set();
        thread_.join();
    }
    int Starts() const { return starts_; }

private:
    void Run() {
        auto area =
            platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data, sizeof(Live_Data_Area));
        auto mutex = platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex);
        ASSERT_TRUE(area && mutex);
        Param_Store::Configuration_Manager settings;
        platform::Named_Event* events[] = {&stream_.Changed(), &quit_};
        bool publishing = false;
        for (;;) {
            auto woke = platform::Wait_Any(events, 40);
            if (woke.result == platform::Wait_Result::Signalled) {
                if (woke.index == 1) return;
                const bool was = publishing;
                const auto record = stream_.Read();
                publishing = record && record->value == shared_state::Stream_Wanted;
                if (publishing && !was) ++starts_;
            }
            Live_Data_Area published = samples_;
            if (!publishing) std::memset(published.count, 0, sizeof published.count);
            const auto list = settings.Initialize_Channel(false);
            ASSERT_NE(list, nullptr);
            published.list_mark = Param_Store::Channel_List_Mark(*list);
            ASSERT_EQ(mutex.Lock(300), platform::Wait_Result::Signalled);
            std::memcpy(area.Data(), &published, sizeof published);
            ASSERT_TRUE(mutex.Unlock());
        }
    }

    Live_Data_Area samples_;
    shared_state::Shared_State stream_ = shared_state::Shared_State::Open(shared_state::Data_Acq);
    platform::Named_Event quit_ =
        platform::Named_Event::Create_Or_Open(std::wstring_view(L"Engine_Stand_In_Quit"));
    std::atomic<int> starts_{0};
    std::thread thread_;
};

TEST_F(Channels_And_Live_Data, DataOneStreamsThePublishedSamplesAndDataZeroStopsThem) {
    Store_Channels(2);
    Param_Store::Data_Session_Parameters session;
    session.Sampling_Rate_Index = 3;
    ASSERT_EQ(settings_.Data_Session_Set(session), 0);
    Live_Data_Area samples{};
    samples.slots[0][0] = Live_Sample_Record{1.5, 0, 0};
    samples.slots[0][1] = Live_Sample_Record{2.5, 0, 0};
    samples.count[0] = 2;
    samples.slots[1][0] = Live_Sample_Record{20.0, 1, 0};
    samples.count[1] = 1;
    Engine_Stand_In engine(samples);
    Start_Device();
    Plug();

    // The pump sends only once the PC has dealt with the channels and the sampling rate.
    EXPECT_EQ(Exchange("% 0 0 00517 CHL ?;\r"), On_Wire(Frame(517, "CHL 1:1,2:2;")));
    EXPECT_EQ(Exchange("% 0 0 00527 SRATE ?;\r"), On_Wire(Frame(527, "SRATE 5;")));

    const std::string data = "0xA5 0x00 0x00 00557 39 DATA 1:1.500000,1:2.500000,2:20.000000; ";
    const std::string accepted = Frame(557, Accepted);
    Send("% 0 0 00557 DATA 1;\r");
    auto frames = Frames(Receive(5));
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0], accepted);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], data);
    EXPECT_EQ(engine.Starts(), 1);

    // Frames sent before the server read DATA 0 may still come ahead of its reply; none after it.
    Send("% 0 0 00557 DATA 0;\r");
    frames = Frames(
        Receive_Until([&](const std::string& text) { return text.find(accepted) != std::string::npos; }));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), accepted);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_EQ(frames[i], data);
    EXPECT_EQ(Receive(1, 500ms), "");
    // The link still answers.
    EXPECT_EQ(Exchange("% 0 0 00516 CHID 2 NAME ?;\r"), On_Wire(Frame(516, "NAME T2;")));
}

}  // namespace
}  // namespace server_wire
