/*
 * Runs the engine's side of the I2C link to the front end on two threads. Callers queue command
 * ids and set outgoing values; the transmit thread picks ids through st_Take_Command, builds their
 * frames and writes them to the device. The receive thread reads frames from a message queue,
 * stores channel data in Readings and handles other replies on copies of the reply state and
 * calibration, with effects that come back through methods here. Command_Lock guards the FIFO and
 * outgoing values, Channel_Lock the channel lists, Reply_Lock the reply state. Initialize must
 * succeed before anything is sent.
 */
#include "acq_engine/frontend/DataAcquisition.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/frontend/Command_Fifo.h"
#include "acq_engine/service/Engine_Trace.h"
#include "acq_engine/service/ErrorMsgHandler.h"
#include "common/Named_Objects.h"
#include "common/frontend/Front_End_Ids.h"
#include "platform/clock/Clock.h"
#include "settings/Record_Text.h"

namespace {

// Events the link creates for the other programs (and keeps, so that a set is never lost).
constexpr std::wstring_view k_Link_Event_Names[] = {
    L"Intr_Done",
    named_objects::AFE_Diagnostics_Pass,
    named_objects::AFE_Diagnostics_Fail,
    named_objects::MSP_Coulomb_Read,
    named_objects::Calib_Command_Success_Ack,
    named_objects::Calib_Command_Fail_Ack,
    named_objects::Read_Ch1_Voltage_Cal,
    named_objects::Read_Ch2_Voltage_Cal,
    named_objects::Read_4Wire_RTD_Cal,
    named_objects::Read_Thermistor_Cal,
    named_objects::Read_CJC_Offset,
    named_objects::Read_3Wire_Offset,
    named_objects::Read_Allch3W_Offset,
    named_objects::Read_Gain_Volt1_Cal,
    named_objects::Read_Gain_Volt2_Cal,
    named_objects::Send_Board_Turn_Off_To_UI,
    named_objects::Send_Batt_Turn_Off_To_UI,
};
// Kept out of the list above because Initialize also sets this one, once the other events and the
// status queue have been tried.
constexpr std::wstring_view k_I2C_Init_Event = L"I2C_Init_Event";

// "AFE_DIAGNOSTICS_STATUS" is made directly: 1-byte status messages, readers may go away.
constexpr platform::Msg_Queue_Options k_Diagnostics_Status_Options{platform::Msg_Queue_Allow_Broken, 4096, 4,
                                                                   false};

std::shared_ptr<Param_Store::Configuration_Manager> Settings() {
    return acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager();
}

// The texts the replies give fit their fields; a longer one (a negative serial number) is cut
// rather than dropped.
Param_Store::About_Parameters About_Of(const Device_Information& information) {
    Param_Store::About_Parameters record;
    Param_Store::Put_Record_Text_Cut(record.Model, information.Model);
    Param_Store::Put_Record_Text_Cut(record.Firmware_Version, information.Firmware_Version);
    Param_Store::Put_Record_Text_Cut(record.Hardware_Version, information.Hardware_Version);
    Param_Store::Put_Record_Text_Cut(record.Serial_Number, information.Serial_Number);
    return record;
}

Config_Channel Config_Of(const Param_Store::Channel_Parameters& record) {
    return {record.Channel_Type, record.Input_Type,     record.Sensor_Type,
            record.Sub_Type,     record.Channel_Number, record.Input_Range};
}

// Defines what counts as a changed input. Records that differ in any other field are taken as
// equal, so Refresh_Channel_Config queues no WRITE_CONFIG for them.
bool b_Inputs_Differ(const Param_Store::Channel_Parameters& a, const Param_Store::Channel_Parameters& b) {
    return a.Channel_Number != b.Channel_Number || a.Input_Type != b.Input_Type ||
           a.Sensor_Type != b.Sensor_Type || a.Sub_Type != b.Sub_Type || a.Input_Range != b.Input_Range;
}

// Count comes from stored settings and is not trusted as an index bound: -1 gives 0 records and
// anything above Capacity gives Capacity, so loops over Records stay inside the array.
std::size_t u32_Count(const Param_Store::Channel_Parameter_List& list) {
    return static_cast<std::size_t>(
        std::clamp<std::int32_t>(list.Count, 0, Param_Store::Channel_Parameter_List::Capacity));
}

}  // namespace

DataAcquisition::DataAcquisition(Link_Owner& owner)
    : Owner(owner),
      Current_Channel_List(std::make_unique<Param_Store::Channel_Parameter_List>()),
      Previous_Channel_List(std::make_unique<Param_Store::Channel_Parameter_List>()) {
    auto* queues = Message_Queue_Manager::get_Instance();
    // The queue that front-end frames arrive on is requested here, before Initialize starts the
    // thread that reads it. Without it that thread ends at its first read.
    h_I2C_Queue = queues->Create_Queue_4096(true, k_I2C_Queue);
    h_Server_Voltage_Calib = queues->Create_Queue_4096(false, named_objects::Server_Voltage_Calib);
    for (auto& enabled : b_Input_Enabled) enabled = false;
}

// The link lives as long as the program; its threads are never stopped.
DataAcquisition::~DataAcquisition() {
    // Transmit_Thread never returns, so waiting for it here would never end. Both threads use this
    // object through the captured pointer, so it has to stay alive as long as they run.
    h_Receive_Thread.Detach();
    h_Transmit_Thread.Detach();
}

// Both failure returns come before a thread is started: commands can still be queued afterwards,
// but nothing takes them from the FIFO. An event or status queue that cannot be created is only
// traced, and the link starts without it.
bool DataAcquisition::Initialize() {
    h_Notify_Data_Process = platform::Named_Event::Create_Or_Open(k_Notify_Data_Process);
    h_I2C_Device = platform::Open_Device(k_Front_End_Device);
    if (!h_I2C_Device) {
        Engine_Trace("AcqEngine: I2C1: cannot be opened; no front end");
        return false;
    }
    std::uint32_t u32_Hz = k_Front_End_Bus_Hz;
    if (!platform::Device_Io_Control(h_I2C_Device, platform::I2C_IOCTL_SET_MASTER_MODE, nullptr, 0, nullptr,
                                     0) ||
        !platform::Device_Io_Control(h_I2C_Device, platform::I2C_IOCTL_SET_FREQUENCY, &u32_Hz, sizeof u32_Hz,
                                     nullptr, 0)) {
        Engine_Trace("AcqEngine: I2C1: refused its set-up; no front end");
        return false;
    }

    {
        // Queue_Command sets it under the command lock, from the engine's timer, which runs
        // already: the handle is put in place under the same lock.
        auto event = platform::Named_Event::Create_Or_Open(k_Data_Process_Event);
        std::lock_guard guard(Command_Lock);
        h_Data_Process_Event = std::move(event);
        if (!h_Data_Process_Event) Engine_Trace("AcqEngine: DATAPROCESSEVENT cannot be created");
    }
    for (std::wstring_view name : k_Link_Event_Names) {
        auto event = platform::Named_Event::Create_Or_Open(name);
        if (!event) Engine_Trace(L"AcqEngine: event " + std::wstring(name) + L" cannot be created");
        // The entry is made even when creation failed, so Set_Event finds it and does not try
        // again. The map is filled before the receive thread starts, because that thread looks
        // names up in it without a lock.
        Link_Events.emplace(std::wstring(name), std::move(event));
    }
    auto status = platform::Msg_Queue::Create_Or_Open(named_objects::AFE_Diagnostics_Status,
                                                      k_Diagnostics_Status_Options);
    if (status) {
        h_AFE_Diagnostics_Status = std::make_shared<platform::Msg_Queue>(std::move(status));
    } else {
        Engine_Trace("AcqEngine: AFE_DIAGNOSTICS_STATUS cannot be created");
    }
    auto init = platform::Named_Event::Create_Or_Open(k_I2C_Init_Event);
    if (!init || !init.Set()) Engine_Trace("AcqEngine: I2C_Init_Event cannot be set");
    Link_Events.emplace(std::wstring(k_I2C_Init_Event), std::move(init));

    // Transfer points to Packet, and Packet to the transmit buffer and the result. They are wired
    // once, so I2CTransfer only has to set the length and reset the result. This must be done
    // before the transmit thread starts, since it uses them without a lock.
    Packet = {0, platform::I2C_Write, Transmit_Buffer.data(), 0, &i32_Transfer_Result};
    Transfer = {&Packet, 1};
    h_Transmit_Thread = platform::Thread::Start([this] { Transmit_Thread(); }, k_Transmit_Priority);
    h_Receive_Thread = platform::Thread::Start([this] { Receive_Thread(); }, k_Receive_Priority);
    return true;
}

// True means that the id is queued, not that it will be sent: an id queued beside it can still
// sweep it away in st_Take_Command. The id is pushed before the event is set, so the woken thread
// finds it.
bool DataAcquisition::Queue_Command(std::int32_t i32_Id) {
    std::lock_guard guard(Command_Lock);
    Command_Fifo.push_back(i32_Id);
    (void)h_Data_Process_Event.Set();
    return true;
}

// Takes a reading through the same call as Pop_Raw_Reading but drops its polarity; a caller that
// needs the sign must use the other one.
bool DataAcquisition::Pop_Raw_Value(int i32_Input, float& f_Value) {
    std::int32_t i32_Polarity = 1;
    return Readings.Pop(i32_Input, f_Value, i32_Polarity);
}

bool DataAcquisition::Pop_Raw_Reading(int i32_Input, float& f_Magnitude, std::int32_t& i32_Polarity) {
    return Readings.Pop(i32_Input, f_Magnitude, i32_Polarity);
}

bool DataAcquisition::Pop_Counter_Value(int i32_Input, double& d_Value) {
    return Readings.Pop_Count(i32_Input, d_Value);
}

bool DataAcquisition::Take_Readings(const Reading_Request& request, Taken_Readings& taken) {
    int dropped = 0;
    const bool took = Readings.Take(request, taken, dropped);
    // Dropped frames are traced whether or not the take succeeded, because a failed take may have
    // discarded some too.
    if (dropped > 0) {
        Engine_Trace("AcqEngine: " + std::to_string(dropped) + " frame(s) with other readings of inputs " +
                     std::to_string(request.input[0]) + "/" + std::to_string(request.input[1]) +
                     " than their channel takes dropped");
    }
    return took;
}

std::int32_t DataAcquisition::i32_Queued_Readings(int i32_Input) const { return Readings.Queued(i32_Input); }

std::int32_t DataAcquisition::i32_Reading_Polarity(int i32_Input) const {
    return Readings.Polarity(i32_Input);
}

namespace {

bool b_Inputs_Differ_From(const Param_Store::Channel_Parameter_List& current,
                          const Param_Store::Channel_Parameter_List& previous) {
    // A previous count of 0 counts as different even from an empty list, so the first list after
    // the start always asks for a configuration. Beyond this line the counts are equal, and one
    // index is valid for both lists. Records are compared by position, so two different channels
    // that swap places are a change.
    if (previous.Count == 0 || current.Count != previous.Count) return true;
    for (std::size_t i = 0; i < u32_Count(current); ++i) {
        if (b_Inputs_Differ(current.Records[i], previous.Records[i])) return true;
    }
    return false;
}

}  // namespace

bool DataAcquisition::Refresh_Channel_Config(const Param_Store::Channel_Parameter_List& channels) {
    bool b_Queue = false;
    {
        std::lock_guard guard(Channel_Lock);
        *Current_Channel_List = channels;
        // Current_Channel_List is what Build_Write_Config encodes, Previous_Channel_List what the
        // next list is compared with. The comparison must come before the second copy, or the list
        // would be compared with itself. Both lists are replaced even when no input changed.
        b_Queue = b_Inputs_Differ_From(*Current_Channel_List, *Previous_Channel_List);
        *Previous_Channel_List = *Current_Channel_List;
    }
    // Queued after Channel_Lock is released, so the two locks are not nested here and the transmit
    // thread can read the new list at once.
    if (b_Queue) (void)Queue_Command(frontend::Id(frontend::Command::WRITE_CONFIG));
    return true;
}

// Tells beforehand whether Refresh_Channel_Config would queue a WRITE_CONFIG for this list, and
// stores nothing. A refresh from another thread in between can change the answer.
bool DataAcquisition::b_Inputs_Change(const Param_Store::Channel_Parameter_List& channels) const {
    std::lock_guard guard(Channel_Lock);
    return b_Inputs_Differ_From(channels, *Previous_Channel_List);
}

// True when one list is the other with channels added or removed at its end. Two channels growing
// to three with the first two alike gives true; taking the first away from three different ones
// gives false, since the rest move up. Lists of equal length give false even when identical, and
// so does an empty list on either side.
bool DataAcquisition::b_Only_Ends_Change(const Param_Store::Channel_Parameter_List& channels) const {
    std::lock_guard guard(Channel_Lock);
    const std::size_t now = u32_Count(channels);
    const std::size_t before = u32_Count(*Previous_Channel_List);
    if (now == 0 || before == 0 || now == before) return false;
    for (std::size_t i = 0; i < std::min(now, before); ++i) {
        if (b_Inputs_Differ(channels.Records[i], Previous_Channel_List->Records[i])) return false;
    }
    return true;
}

bool DataAcquisition::Refresh_Data_Session() {
    (void)Settings()->Data_Session_Get(Data_Session_List);
    // Queued even if the rate is the same as before: Build_Write_Config reads the session again
    // itself and holds back a configuration equal to the last one.
    if (Data_Session_List.Count > 0) (void)Queue_Command(frontend::Id(frontend::Command::WRITE_CONFIG));
    return true;
}

namespace {

std::uint32_t Stored_Sample_Period_Ms(Param_Store::Configuration_Manager& settings) {
    Param_Store::Data_Session_Parameter_List session;
    (void)settings.Data_Session_Get(session);
    // Records[0] is passed even for an empty list; the first argument tells the function whether a
    // session is there at all.
    return u32_Sample_Period_Ms(session.Count > 0, session.Records[0].Sampling_Rate_Index);
}

}  // namespace

void DataAcquisition::Log_Started() {
    // u32_Log_Period_Ms is 0 while no log holds a rate. The exchange succeeds only from 0, so a
    // second call during the same log keeps the rate the log began with, even if another has been
    // stored since.
    std::uint32_t none = 0;
    (void)u32_Log_Period_Ms.compare_exchange_strong(none, Stored_Sample_Period_Ms(*Settings()));
    // The log's header and time stamps are made for the stored rate: a front end left at another
    // one (a rate stored without reaching it) would give the rows samples of another period.
    const std::uint32_t held = u32_Log_Period_Ms.load();
    // A sent period of 0 means that no configuration has been planned for sending yet; the first
    // one will take the held rate by itself. With 1000 held and 500 sent, a WRITE_CONFIG is
    // queued, and Build_Write_Config encodes it with 1000.
    const std::uint32_t sent = u32_Front_End_Period_Ms.load();
    if (held != 0 && sent != 0 && sent != held)
        (void)Queue_Command(frontend::Id(frontend::Command::WRITE_CONFIG));
}

void DataAcquisition::Log_Ended() {
    // Reading and releasing the held rate is one step and comes before the command is queued, so
    // Build_Write_Config then uses the stored rate. If the log held 1000 and 500 was stored
    // meanwhile, the change goes out now; with equal rates nothing is queued. A second call finds
    // 0 and does nothing.
    const std::uint32_t held = u32_Log_Period_Ms.exchange(0);
    if (held != 0 && held != Stored_Sample_Period_Ms(*Settings()))
        (void)Queue_Command(frontend::Id(frontend::Command::WRITE_CONFIG));
}

bool DataAcquisition::b_Samples_At_Log_Period(const Param_Store::Channel_Parameter_List& channels) const {
    const std::uint32_t held = u32_Log_Period_Ms.load();
    if (held == 0) return true;
    std::vector<Config_Channel> configured;
    for (std::size_t i = 0; i < u32_Count(channels); ++i)
        configured.push_back(Config_Of(channels.Records[i]));
    // The plan is made only for its verdict: whether a configuration of these channels would be
    // sent at the held rate. Nothing goes to the front end, and the input flags stay as they are.
    return Plan_Write_Config(configured, held).b_Send;
}

bool DataAcquisition::Set_Acquisition_Running(bool b_Start) {
    if (b_Start) {
        // The exchange returns the former state, so START and STOP are queued on a change only,
        // and of two threads that ask for the same state at once just one queues the command.
        if (!b_Acquisition_Running.exchange(true))
            (void)Queue_Command(frontend::Id(frontend::Command::START_MSP_DATA_ACQ));
        return true;
    }
    if (b_Acquisition_Running.exchange(false)) {
        (void)Queue_Command(frontend::Id(frontend::Command::STOP_MSP_DATA_ACQ));
        // Reached only when a running acquisition is stopped: the log mode must not outlast the
        // samples it records, so it goes back to free running.
        auto settings = Settings();
        if (settings->Get_Log_Mode() == Param_Store::LOGGING_MODE) {
            (void)settings->Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_ACQUISITION);
        }
    }
    return true;
}

// The FIFO carries ids only, so a command's values wait in Outgoing and are read when its frame is
// built. Set them before queuing the command; a second set before the frame is built replaces the
// first.
void DataAcquisition::Set_Coulomb_Value(std::int32_t i32_Value) {
    std::lock_guard guard(Command_Lock);
    Outgoing.i32_Coulomb_Value = i32_Value;
}

void DataAcquisition::Set_Calibration_Value(std::int32_t i32_Point, std::int32_t i32_Value) {
    std::lock_guard guard(Command_Lock);
    // Point and value change under one lock, the same one the frame is built under, so a frame
    // never pairs a new point with an old value.
    Outgoing.i32_Calibration_Point = i32_Point;
    Outgoing.i32_Calibration_Value = i32_Value;
}

// Set by a call of its own, so it too has to be in place before the calibration command is queued.
void DataAcquisition::Set_Calibration_Extra(std::int32_t i32_Extra) {
    std::lock_guard guard(Command_Lock);
    Outgoing.i32_Calibration_Extra = i32_Extra;
}

void DataAcquisition::Set_Firmware_Version_Bytes(const std::array<std::int32_t, 4>& values) {
    std::lock_guard guard(Command_Lock);
    Outgoing.i32_Firmware_Version = values;
}

void DataAcquisition::Set_Hardware_Version_Bytes(const std::array<std::int32_t, 6>& values) {
    std::lock_guard guard(Command_Lock);
    Outgoing.i32_Hardware_Version = values;
}

Param_Store::About_Parameters DataAcquisition::Get_Device_Information() const {
    // Dispatch replaces Replies only after a reply has been handled, so during that time this
    // still gives the earlier information.
    std::lock_guard guard(Reply_Lock);
    return About_Of(Replies.Device_Information_Copy);
}

std::int32_t DataAcquisition::i32_Model_Number() const {
    std::lock_guard guard(Reply_Lock);
    return Replies.i32_Model_Number;
}

// --- Transmit ----------------------------------------------------------------------------------

void DataAcquisition::Transmit_Thread() {
    // An id queued while the inner loop is draining sets the event again. The extra wake may find
    // the FIFO empty, and Transmit_Pending then returns false at once.
    for (;;) {
        if (h_Data_Process_Event.Wait(platform::Infinite) != platform::Wait_Result::Signalled) continue;
        // The read-backs a wake kept go out one after the other, with no new command to wake us.
        while (Transmit_Pending()) {
        }
    }
}

// Sends one command, and perhaps a start or stop after it, and returns whether kept reads are
// still queued. Ids are taken and most frames built under Command_Lock, so that the outgoing
// values belong together; the slow bus transfer runs after its release and does not hold up
// Queue_Command.
bool DataAcquisition::Transmit_Pending() {
    Command_Take take;
    std::optional<frontend::Front_End_Frame> frame;
    std::optional<frontend::Front_End_Frame> then_frame;
    bool b_More = false;
    {
        std::lock_guard guard(Command_Lock);
        take = st_Take_Command(Command_Fifo);
        b_More = !Command_Fifo.empty();
        if (!take.sent) return b_More;
        const std::int32_t id = *take.sent;
        // A command id is one byte in the frame: 300 cast to a byte would become 44, a different
        // command.
        if (id < 0 || id > 255) {
            Engine_Trace("AcqEngine: command id " + std::to_string(id) + " dropped");
            return b_More;
        }
        // A front end in its loader comes back without the configuration it had.
        if (id == frontend::Id(frontend::Command::BSL_ENTRY_COMMAND)) b_Config_Requested = true;
        // WRITE_CONFIG leaves the frame empty here and is built after the lock is released,
        // because it reads the settings and takes Channel_Lock. The other builders run inside
        // Update, since a command can also change the calibration store, as the cold-junction
        // offset does.
        if (id != frontend::Id(frontend::Command::WRITE_CONFIG)) {
            frame = Calibration.Update([&](Front_End_Calibration& store) {
                return Build_Command_Frame(static_cast<std::uint8_t>(id), Outgoing, store);
            });
        }
        if (take.then_sent) {
            then_frame = Calibration.Update([&](Front_End_Calibration& store) {
                return Build_Command_Frame(static_cast<std::uint8_t>(*take.then_sent), Outgoing, store);
            });
        }
    }
    if (!frame) frame = Build_Write_Config();
    Send_Frame(frame);
    // The start or stop that the command swept away: sent also when a configuration itself was
    // not, since on its own it would have been.
    Send_Frame(then_frame);
    return b_More;
}

void DataAcquisition::Send_Frame(const std::optional<frontend::Front_End_Frame>& frame) {
    if (!frame) return;
    if (!frame->Ok()) {
        Engine_Trace("AcqEngine: command " + std::to_string(frame->Id()) +
                     " does not fit its frame; not sent");
        return;
    }
    (void)I2CTransfer(frame->Bytes());
}

std::optional<frontend::Front_End_Frame> DataAcquisition::Build_Write_Config() {
    Param_Store::Data_Session_Parameter_List session;
    (void)Settings()->Data_Session_Get(session);
    // The period is worked out when the frame is built, not when the command was queued, so
    // several quick rate changes end in the last one stored.
    std::uint32_t u32_Period =
        u32_Sample_Period_Ms(session.Count > 0, session.Records[0].Sampling_Rate_Index);
    // A rate stored while a log runs waits for its end (Log_Ended): samples at another rate would
    // be stamped and grouped by the rate the log's file was begun with.
    if (const std::uint32_t held = u32_Log_Period_Ms.load(); held != 0) u32_Period = held;
    std::vector<Config_Channel> channels;
    {
        std::lock_guard guard(Channel_Lock);
        for (std::size_t i = 0; i < u32_Count(*Current_Channel_List); ++i) {
            channels.push_back(Config_Of(Current_Channel_List->Records[i]));
        }
    }
    Write_Config_Plan plan = Plan_Write_Config(channels, u32_Period);
    // Done before the frame is sent, so the first samples of a newly configured input are already
    // parsed. Flags are only ever set here, so an input stays enabled once it has been configured.
    for (std::size_t input = 0; input < plan.b_Enabled.size(); ++input) {
        if (plan.b_Enabled[input]) b_Input_Enabled[input] = true;
    }
    if (plan.u32_Channels_Left_Out > 0) {
        Engine_Trace("AcqEngine: WRITE_CONFIG holds at most " + std::to_string(k_Max_Config_Entries) +
                     " inputs; " + std::to_string(plan.u32_Channels_Left_Out) +
                     " channel(s) left unconfigured");
    }
    if (!plan.b_Send) return std::nullopt;
    // Also recorded when the configuration below proves unchanged. Log_Started compares this
    // period with the one it holds.
    u32_Front_End_Period_Ms = u32_Period;
    // A configuration restarts the front end's sampling schedule: sent again unchanged (a data
    // session written with the same rates, as every Modbus link's start writes it) it would move
    // every later sample by up to a period and lose or delay the one under way. The front end
    // has it already, unless it asked for one (it lost it).
    const bool b_Asked = b_Config_Requested.exchange(false);
    // The exchange above has already taken the front end's request, so one that arrives from now
    // on stays set and forces the next configuration out even if it is equal.
    if (!b_Asked && Last_Sent_Config && *Last_Sent_Config == plan.config) return std::nullopt;
    Last_Sent_Config = plan.config;
    return frontend::Encode_Write_Config(plan.config);
}

// Encodes into Transmit_Buffer, which Packet already points to; an encoded length of 0 stops
// before the bus is touched. Buffer and packet are shared without a lock, so only the transmit
// thread may call this.
bool DataAcquisition::I2CTransfer(std::span<const std::uint8_t> frame) {
    std::size_t length = frontend::Encode_Frame(frame, Transmit_Buffer);
    if (length == 0) return false;
    Packet.length = static_cast<std::uint16_t>(length);
    // Reset for each transfer, so that the warning below does not report the result of an earlier
    // one.
    i32_Transfer_Result = platform::I2C_Result_Ok;
    if (platform::Device_Io_Control(h_I2C_Device, platform::I2C_IOCTL_TRANSFER, &Transfer, sizeof Transfer,
                                    nullptr, 0)) {
        return true;
    }
    (void)ErrorMsgHandler::get_Instance()->Post_Warning(i32_Transfer_Result);
    return false;
}

// --- Receive -----------------------------------------------------------------------------------

void DataAcquisition::Receive_Thread() {
    auto* queues = Message_Queue_Manager::get_Instance();
    // Opened before the first frame is read, because a reply may report the model.
    // Write_Model_Number tries again if either is still missing.
    h_Model_Number_Info = queues->Create_Queue_4096(false, named_objects::Model_Number_Info);
    h_Model_State = shared_state::Shared_State::Open(shared_state::Model);
    std::array<std::uint8_t, k_Receive_Buffer_Size> buffer{};
    for (;;) {
        buffer.fill(0);
        std::size_t got = 0;
        auto result = h_I2C_Queue ? h_I2C_Queue->Read(buffer.data(), buffer.size(), platform::Infinite, &got)
                                  : platform::Msg_Queue_Result::Failed;
        // After this result got holds the size of the waiting message, which sizes the larger
        // buffer. The second read needs no wait, as the message is still in the queue.
        if (result == platform::Msg_Queue_Result::Buffer_Too_Small) {
            // A message longer than any reply: take it off the queue so that the next one comes.
            std::vector<std::uint8_t> oversized(got);
            (void)h_I2C_Queue->Read(oversized.data(), oversized.size(), 0, &got);
            Engine_Trace("AcqEngine: oversized front-end message dropped");
            continue;
        }
        if (result != platform::Msg_Queue_Result::Done) {
            if (!h_I2C_Queue) return;  // nothing will ever arrive
            continue;
        }
        // A frame without the I2C side's stamp is placed at the moment it is read, the nearest
        // time the engine itself knows.
        std::uint32_t u32_Measured =
            frontend::Receive_Frame_Stamp(std::span<const std::uint8_t>(buffer.data(), got));
        if (u32_Measured == 0) u32_Measured = platform::Get_Tick_Count();
        auto frame = Received_Frame(std::span<const std::uint8_t>(buffer.data(), got));
        if (!frame) {
            Engine_Trace("AcqEngine: front-end frame with length " + std::to_string(buffer[0]) + " in " +
                         std::to_string(got) + " bytes dropped");
            continue;
        }
        Dispatch(*frame, u32_Measured);
    }
}

void DataAcquisition::Dispatch(std::span<const std::uint8_t> frame, std::uint32_t u32_Measured) {
    // The third byte is the reply id, so the frame must be one that Received_Frame accepted.
    // Channel data leaves here early and skips the copies of the reply state and calibration made
    // below.
    if (frame[2] == frontend::Id(frontend::Reply::CHANNEL_DATA)) {
        Store_Channel_Data(frame, u32_Measured);
        return;
    }
    // Set before the reply is handled, so a WRITE_CONFIG queued from here on is sent even if it
    // equals the last one.
    if (frame[2] == frontend::Id(frontend::Reply::CONFIG_REQUEST)) b_Config_Requested = true;
    Reply_State state;
    {
        std::lock_guard guard(Reply_Lock);
        // Copying the state out and writing it back whole loses nothing, because Replies is
        // changed on the receive thread only. Other threads see the state before the reply or
        // after it, never halfway.
        state = Replies;
    }
    // The reply is handled on a copy of the store, since its effects may wait on queues and
    // events; what it changed lands in one step.
    const Front_End_Calibration before = Calibration.Snapshot();
    // Commit needs both copies: it writes only the values that differ between them. A
    // cold-junction offset stored by the transmit thread meanwhile therefore stays, where writing
    // the whole copy back would undo it.
    Front_End_Calibration after = before;
    (void)b_Handle_Reply(frame, state, after, *this);
    Calibration.Commit(before, after);
    std::lock_guard guard(Reply_Lock);
    Replies = state;
}

void DataAcquisition::Store_Channel_Data(std::span<const std::uint8_t> frame, std::uint32_t u32_Measured) {
    std::array<bool, frontend::kInputs> enabled{};
    // The transmit thread sets these flags, so each is loaded atomically into a plain array for
    // the parser. The event is set only after the frame is stored, so a woken thread finds its
    // readings.
    for (std::size_t i = 0; i < enabled.size(); ++i) enabled[i] = b_Input_Enabled[i].load();
    Readings.Store_Frame(frontend::Parse_Channel_Data(frame, enabled), u32_Measured);
    (void)h_Notify_Data_Process.Set();
}

// --- What replies do ---------------------------------------------------------------------------

void DataAcquisition::Set_Event(std::wstring_view name) {
    // A name that Initialize did not create gets its event at the first set, and the handle then
    // stays in the map for later sets.
    auto found = Link_Events.find(name);
    if (found == Link_Events.end()) {
        found = Link_Events.emplace(std::wstring(name), platform::Named_Event::Create_Or_Open(name)).first;
    }
    (void)found->second.Set();
}

// The timeout bounds how long a reader that does not empty its queue can hold up the handling of
// replies.
void DataAcquisition::Write_Diagnostic_Status(std::uint8_t u8_Status) {
    (void)Message_Queue_Manager::get_Instance()->Write_Byte(h_AFE_Diagnostics_Status, u8_Status,
                                                            k_Reply_Write_Timeout_Ms);
}

void DataAcquisition::Write_Model_Number(std::uint8_t u8_Model) {
    auto* queues = Message_Queue_Manager::get_Instance();
    if (!h_Model_Number_Info)
        h_Model_Number_Info = queues->Create_Queue_4096(false, named_objects::Model_Number_Info);
    (void)queues->Write_Byte(h_Model_Number_Info, u8_Model, k_Reply_Write_Timeout_Ms);
    // The screen reads the model when told, so it ends on the one reported last.
    if (!h_Model_State) h_Model_State = shared_state::Shared_State::Open(shared_state::Model);
    if (!h_Model_State.Write(u8_Model)) Engine_Trace("AcqEngine: the model cannot be written for the screen");
}

void DataAcquisition::Publish_Coulomb_Count(std::int32_t i32_Count) {
    Owner.Publish_Coulomb_Count(i32_Count);
}

void DataAcquisition::Store_Device_Information(const Device_Information& information) {
    // The lock covers both keeping the information and writing it to the settings. Otherwise
    // Publish_Device_Information on another thread could write older information over this.
    std::lock_guard guard(Store_Lock);
    Stored_Information = information;
    (void)acq_engine::Configuration_Setting_Mapper::get_Instance()->Device_About_Set(About_Of(information));
}

void DataAcquisition::Publish_Device_Information() {
    std::lock_guard guard(Store_Lock);
    // While a reply is handled, its newer information is stored before the replies kept here
    // take it in; the stored one is then the newest.
    Device_Information information;
    if (Stored_Information) {
        information = *Stored_Information;
    } else {
        // Reply_Lock is taken inside Store_Lock here. Dispatch releases Reply_Lock before it
        // handles a reply, so Store_Device_Information does not take the two in the opposite
        // order.
        std::lock_guard replies(Reply_Lock);
        information = Replies.Device_Information_Copy;
    }
    (void)acq_engine::Configuration_Setting_Mapper::get_Instance()->Device_About_Set(About_Of(information));
}

void DataAcquisition::Set_Cold_Junction_Offset(std::int32_t i32_Input, float f_Offset) {
    // Input and offset change together under the lock frames are built under, so an offset cannot
    // go out with another input's number. Nothing is queued here.
    std::lock_guard guard(Command_Lock);
    Outgoing.i32_CJC_Input = i32_Input;
    Outgoing.f_CJC_Offset = f_Offset;
}

bool DataAcquisition::Forward_Calibration(std::span<const std::uint8_t> message) {
    if (!h_Server_Voltage_Calib) return false;
    return Message_Queue_Manager::get_Instance()->Write_Buffer(h_Server_Voltage_Calib, message.data(),
                                                               message.size(), k_Reply_Write_Timeout_Ms);
}

// The order matters: stopping queues the STOP and ends logging, the event tells the user
// interface, and the sleep leaves time for both before the power goes. When a reply leads here,
// the sleep holds the receive thread, so no further frame is handled meanwhile.
void DataAcquisition::Over_Temperature_Switch_Off(std::wstring_view ui_event) {
    (void)Set_Acquisition_Running(false);
    Set_Event(ui_event);
    platform::Sleep(k_Switch_Off_Warning_Ms);
    Owner.Power_Off();
}

bool DataAcquisition::Start_Up_Done() const { return Owner.Start_Up_Done(); }
