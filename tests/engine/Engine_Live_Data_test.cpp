// The engine's values end to end: the board measures a scenario voltage, the engine converts it
// and publishes it; this process plays the touch-screen program (its display-data buffer) and the
// remote-control server (the live area under its mutex, and the stream's record).

#include <cstring>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Ids.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Engine_Test_Support.h"
#include "tests/engine/Test_Channels.h"
#include "ui/display_data/ChannelDataQueue.h"

namespace engine_test {
namespace {

// A stream of records that stays empty this long has stopped.
constexpr std::chrono::milliseconds Quiet_Window = 1s;

class Live_Data_Test : public Engine_Test {
protected:
    // Starts the engine with the 0-10 V channel on input 0 and waits until the front end runs.
    void Start_With_Channel(Param_Store::Configuration_Manager& settings) {
        Ask("scenario input 0 voltage constant 2.5");
        (void)settings.Initialize_Channel(false);
        Start_Engine();
        ASSERT_TRUE(Wait_For_Start_Up());
        Poll_Commands();
        const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
        ASSERT_EQ(settings.Channel_Settings_Set(Percent_Of_Ten_Volts()), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    }

    // The live area as the server copies it out.
    std::optional<live_data::Live_Data_Area> Read_Area() {
        const platform::Named_Mutex_Lock hold(mutex_, 5000);
        if (!hold) return std::nullopt;
        live_data::Live_Data_Area copy;
        std::memcpy(&copy, area_.Data(), sizeof copy);
        return copy;
    }

    platform::Shared_Area area_ =
        platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data, sizeof(live_data::Live_Data_Area));
    platform::Named_Mutex mutex_ = platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex);
};

TEST_F(Live_Data_Test, ScenarioVoltageReachesTheDisplayBufferAndTheLiveAreaWhileStreaming) {
    ASSERT_TRUE(area_);
    ASSERT_TRUE(mutex_);
    auto* display = &Display();
    ASSERT_EQ(display->StartThread(), 1);
    Param_Store::Configuration_Manager settings;
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel(settings));

    // The touch-screen side receives the converted values of list position 0.
    std::vector<double> received;
    ASSERT_TRUE(Eventually([&] {
        double values[k_Max_Values_Per_Take];
        int count = 0;
        if (display->Get_Channel_Values(0, count, values) == 1)
            received.insert(received.end(), values, values + count);
        return received.size() >= 20;
    }));
    // The first values average with the filter's start; the settled ones are the scenario's.
    for (std::size_t i = 5; i < received.size(); ++i) EXPECT_NEAR(received[i], 25.0, 0.05) << i;

    // Not streaming: the area's counts stay 0.
    auto idle = Read_Area();
    ASSERT_TRUE(idle);
    for (int c = 0; c < live_data::k_Live_Slots; ++c) EXPECT_EQ(idle->count[c], 0) << c;

    auto stream = shared_state::Shared_State::Open(shared_state::Data_Acq);
    ASSERT_TRUE(stream.Write(shared_state::Stream_Wanted));
    live_data::Live_Data_Area streamed{};
    ASSERT_TRUE(Eventually([&] {
        auto area = Read_Area();
        if (!area || area->count[0] == 0) return false;
        streamed = *area;
        return true;
    }));
    ASSERT_GE(streamed.count[0], 1);
    ASSERT_LE(streamed.count[0], live_data::k_Records_Per_Slot);
    for (int i = 0; i < streamed.count[0]; ++i) {
        EXPECT_NEAR(streamed.slots[0][i].value, 25.0, 0.05);
        EXPECT_EQ(streamed.slots[0][i].channel, 0);
    }
    for (int c = 1; c < live_data::k_Live_Slots; ++c) EXPECT_EQ(streamed.count[c], 0) << c;

    // Stopped: every tick rewrites the area with zero counts, so that a window of five ticks
    // comes in which no count shows.
    ASSERT_TRUE(stream.Write(shared_state::Stream_Not_Wanted));
    ASSERT_TRUE(Eventually([&] {
        return Nothing_Happens_Within(200ms, [&] {
            auto area = Read_Area();
            return !area || area->count[0] != 0;
        });
    }));
    EXPECT_TRUE(Engine_Running());
}

TEST_F(Live_Data_Test, WhileLoggingEveryValueAlsoGoesToTheStorageProgram) {
    // This process plays the storage program: it holds the read side before the log starts.
    auto* queues = Message_Queue_Manager::get_Instance();
    auto store = queues->Create_Queue_4096(true, named_objects::Real_Time_Data_Store);
    ASSERT_TRUE(store);
    Param_Store::Configuration_Manager settings;
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel(settings));
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);

    std::vector<live_data::Stored_Sample_Record> stored;
    ASSERT_TRUE(Eventually([&] {
        live_data::Stored_Sample_Record record;
        std::size_t got = 0;
        while (store->Read(&record, sizeof record, 0, &got) == platform::Msg_Queue_Result::Done) {
            EXPECT_EQ(got, sizeof record);
            stored.push_back(record);
        }
        return stored.size() >= 20;
    }));
    for (std::size_t i = 5; i < stored.size(); ++i) {
        EXPECT_NEAR(stored[i].value, 25.0, 0.05) << i;
        EXPECT_EQ(stored[i].channel, 0);
        EXPECT_EQ(stored[i].alarm_type, 4);
        EXPECT_EQ(stored[i].alarm_output, 4);
        EXPECT_EQ(stored[i].alarm_event, 0);
    }

    // The log ends: the engine lets go of the queue and the records stop. While logging, records
    // come with every 40 ms tick; the records taken meanwhile, the stream must reach a whole quiet
    // window (an engine that logs on never does).
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    live_data::Stored_Sample_Record record;
    const auto quiet_window_ms = static_cast<platform::Milliseconds>(Quiet_Window.count());
    EXPECT_TRUE(Eventually([&] {
        return store->Read(&record, sizeof record, quiet_window_ms) == platform::Msg_Queue_Result::Timed_Out;
    })) << "records still come after the log ended";
    EXPECT_TRUE(Engine_Running());
}

// Switched off while logging: the storage program has every value the engine publishes up to
// the moment the log's end is asked, and none after it, although the engine goes on publishing
// to the screen for the half second before the power-off. This process plays both programs: the
// values the screen gets after the mode changed show that the engine published in that window.
TEST_F(Live_Data_Test, SwitchedOffWhileLoggingTheStorageProgramGetsNoValueAfterTheLogsEnd) {
    auto* queues = Message_Queue_Manager::get_Instance();
    auto store = queues->Create_Queue_4096(true, named_objects::Real_Time_Data_Store);
    auto display = queues->Create_Queue_4096(true, named_objects::Display_Data_Processed);
    ASSERT_TRUE(store && display);
    Param_Store::Configuration_Manager settings;
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel(settings));
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    const auto take = [](const Queue_Handle& queue) {
        std::size_t taken = 0;
        alignas(
            live_data::Stored_Sample_Record) unsigned char record[sizeof(live_data::Stored_Sample_Record)];
        while (queue->Read(record, sizeof record, 0) == platform::Msg_Queue_Result::Done) ++taken;
        return taken;
    };
    std::size_t logged = 0;
    ASSERT_TRUE(Eventually([&] {
        logged += take(store);
        return logged >= 5;
    }));
    Poll_Commands();
    const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;

    auto turn_off = platform::Named_Event::Create_Or_Open(named_objects::Turn_Off_Device);
    ASSERT_TRUE(turn_off.Set());
    ASSERT_TRUE(Eventually([&] { return settings.Get_Log_Mode() == Param_Store::FREE_RUNNING; },
                           platform::testing::Fault_Limit, 1ms));
    // What the queue holds now was sent before the log's end was asked: the storage program's drain.
    (void)take(store);
    (void)take(display);
    ASSERT_TRUE(Eventually([&] { return take(display) > 0; })) << "the engine published nothing more";
    const auto off = Wait_For("POWER_OFF_COMMAND", before, 30s);
    ASSERT_TRUE(off);
    EXPECT_EQ(take(store), 0u) << "values reached the storage program after the log's end was asked";
    EXPECT_TRUE(Engine_Running());
}

// A reading of magnitude 0 carries no value: the engine drops it, and the reading after it is
// the next value. Two frames of this process's making come between the board's, through the
// front end's own queue: a reading of magnitude 0, then one far above the board's 2.5 V. Every
// value goes to the storage program while logging, so a queued zero would show there before the
// high reading does.
TEST_F(Live_Data_Test, AReadingOfMagnitudeZeroQueuesNothing) {
    auto* queues = Message_Queue_Manager::get_Instance();
    auto store = queues->Create_Queue_4096(true, named_objects::Real_Time_Data_Store);
    ASSERT_TRUE(store);
    Param_Store::Configuration_Manager settings;
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel(settings));
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    std::vector<live_data::Stored_Sample_Record> stored;
    const auto drain = [&] {
        live_data::Stored_Sample_Record record;
        while (store->Read(&record, sizeof record, 0) == platform::Msg_Queue_Result::Done)
            stored.push_back(record);
    };
    ASSERT_TRUE(Eventually([&] {
        drain();
        return stored.size() >= 10;
    }));

    auto link = queues->Create_Queue_4096(false, L"I2C_Queue");
    ASSERT_TRUE(link);
    for (const std::int32_t code : {0, 400000}) {
        frontend::Front_End_Frame frame(frontend::Id(frontend::Reply::CHANNEL_DATA),
                                        frontend::kReceive_Frame_Size);
        frontend::Append_Analog_Entry(frame, 0, code);
        frontend::I2C_Receive_Frame message{};
        ASSERT_TRUE(frontend::Make_Receive_Frame(frame.Bytes(), message));
        ASSERT_TRUE(queues->Write_Buffer(link, &message, sizeof message, 1000));
    }
    std::size_t high = 0;
    ASSERT_TRUE(Eventually([&] {
        drain();
        for (std::size_t i = 5; i < stored.size(); ++i) {
            if (stored[i].value > 30.0) {
                high = i;
                return true;
            }
        }
        return false;
    }));
    // Up to the high reading, the board's 25 % alone (a zero would pull the filtered value down).
    for (std::size_t i = 5; i < high; ++i) EXPECT_GE(stored[i].value, 24.95) << i;
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
