#pragma once

// The engine's link to the measurement front end on I2C bus 1: a FIFO of command ids with a
// transmit thread that frames each id and writes it to the bus, and a receive thread that takes
// the front end's replies from "I2C_Queue", stores the readings for the processing thread (one
// "NotifyDataProcess" per data frame) and carries out what the other replies ask. The bytes are
// the codec's (Front_End_Commands, Front_End_Replies, Front_End_Calibration); this class is the
// transport: device, queues, events, threads and locks.
//
// One link per engine process, made by the engine object and never destroyed; the processing
// thread calls Initialize first and ends when it fails. There is no stop.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "acq_engine/frontend/Calibration_Store.h"
#include "acq_engine/frontend/Front_End_Commands.h"
#include "acq_engine/frontend/Front_End_Replies.h"
#include "acq_engine/frontend/Reading_Queues.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "common/shared_state/Shared_State.h"
#include "platform/drivers/Driver_Codes.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "settings/Configuration_Manager.h"

// Named objects of the link that only the engine uses.
inline constexpr std::wstring_view k_Notify_Data_Process = L"NotifyDataProcess";  // readings stored
inline constexpr std::wstring_view k_Data_Process_Event = L"DATAPROCESSEVENT";    // command queued
inline constexpr std::wstring_view k_Front_End_Device = L"I2C1:";
inline constexpr std::wstring_view k_I2C_Queue = L"I2C_Queue";  // decoded replies of the front end
inline constexpr std::uint32_t k_Front_End_Bus_Hz = 400000;
// "I2C_Queue" messages are at most the queue's maximum size (its 4096-message variant): the
// receive buffer holds the largest reply the engine can meet.
inline constexpr std::size_t k_Receive_Buffer_Size = 500;
inline constexpr int k_Transmit_Priority = 251;
inline constexpr int k_Receive_Priority = 246;
// Queue writes of the receive thread wait this long for a reader at most: a program that never
// reads must not stop the link.
inline constexpr platform::Milliseconds k_Reply_Write_Timeout_Ms = 500;
inline constexpr platform::Milliseconds k_Switch_Off_Warning_Ms = 4000;

// What the link needs of the engine object that owns it.
class Link_Owner {
public:
    virtual ~Link_Owner() = default;
    // The coulomb-count reply: to the touch-screen program.
    virtual void Publish_Coulomb_Count(std::int32_t i32_Count) = 0;
    // Ends a running log, then switches the front end off.
    virtual void Power_Off() = 0;
    // The start-up schedule has finished.
    [[nodiscard]] virtual bool Start_Up_Done() const = 0;
};

class DataAcquisition final : private Reply_Effects {
public:
    // Opens "I2C_Queue" (read) and "ServerVoltageCalib" (write), loads the default calibration.
    explicit DataAcquisition(Link_Owner& owner);
    ~DataAcquisition() override;
    DataAcquisition(const DataAcquisition&) = delete;
    DataAcquisition& operator=(const DataAcquisition&) = delete;

    // Opens and sets up the bus, creates the link's named objects, starts the threads. False, with
    // nothing started, when the device cannot be opened or set up.
    [[nodiscard]] bool Initialize();

    // Appends the id to the command FIFO and wakes the transmit thread. True.
    bool Queue_Command(std::int32_t i32_Id) override;

    // The oldest stored reading of an analogue input (0-15) or counter input (16-19); false when
    // there is none (or for another input number).
    bool Pop_Raw_Value(int i32_Input, float& f_Value);
    // The same, with the polarity that reading came with (1 positive, 0 negative): the polarity
    // array holds only the newest reading's, which a backlog of frames or the input's other
    // reading of the same frame (a thermocouple's cold junction) has already replaced.
    bool Pop_Raw_Reading(int i32_Input, float& f_Magnitude, std::int32_t& i32_Polarity);
    bool Pop_Counter_Value(int i32_Input, double& d_Value);
    // A channel's readings, all from one data frame (Reading_Queues::Take).
    [[nodiscard]] bool Take_Readings(const Reading_Request& request, Taken_Readings& taken);
    // When the front end measured the readings the processing thread took last.
    [[nodiscard]] std::uint32_t u32_Taken_Tick() const { return Readings.Taken_Tick(); }
    // Readings stored in all input queues together.
    [[nodiscard]] std::int32_t i32_Pending_Readings() const { return Readings.Pending(); }
    // Readings stored for an analogue input (0-15); 0 for another input number.
    [[nodiscard]] std::int32_t i32_Queued_Readings(int i32_Input) const;
    // Polarity of the last reading of an analogue input: 1 positive, 0 negative.
    [[nodiscard]] std::int32_t i32_Reading_Polarity(int i32_Input) const;

    // Takes the channel list the engine read from the settings; queues WRITE_CONFIG when the
    // inputs changed or the link had no channels.
    bool Refresh_Channel_Config(const Param_Store::Channel_Parameter_List& channels);
    // Whether taking this list would queue WRITE_CONFIG (its inputs differ from the list the link
    // took last, or the link has none yet).
    [[nodiscard]] bool b_Inputs_Change(const Param_Store::Channel_Parameter_List& channels) const;
    // Whether this list only adds channels after those the link took last, or only removes its
    // last ones: every channel both lists hold samples the inputs it sampled, at its place. The
    // front end then keeps its schedule through the new configuration, and no stop is needed.
    [[nodiscard]] bool b_Only_Ends_Change(const Param_Store::Channel_Parameter_List& channels) const;
    // Re-reads the data session; queues WRITE_CONFIG when it holds a record.
    bool Refresh_Data_Session();
    // A log started: the front end samples at the rate stored now until the log ends, since the
    // log's file is made for it (a front end configured for another rate gets this one at once).
    // Ended: a rate stored while it ran reaches the front end now.
    void Log_Started();
    void Log_Ended();
    // Whether the front end samples these channels at the running log's period (true while none
    // runs): a list it cannot sample that fast is never sent, and the front end would go on
    // measuring the list it had.
    [[nodiscard]] bool b_Samples_At_Log_Period(const Param_Store::Channel_Parameter_List& channels) const;
    // Starting queues START_MSP_DATA_ACQ once; stopping queues STOP_MSP_DATA_ACQ once and ends a
    // running log. True.
    bool Set_Acquisition_Running(bool b_Start);

    // Values of outgoing commands, set before their id is queued.
    void Set_Coulomb_Value(std::int32_t i32_Value);
    void Set_Calibration_Value(std::int32_t i32_Point, std::int32_t i32_Value);
    void Set_Calibration_Extra(std::int32_t i32_Extra);
    void Set_Firmware_Version_Bytes(const std::array<std::int32_t, 4>& values);
    void Set_Hardware_Version_Bytes(const std::array<std::int32_t, 6>& values);

    // The device information assembled from the replies so far.
    [[nodiscard]] Param_Store::About_Parameters Get_Device_Information() const;
    [[nodiscard]] std::int32_t i32_Model_Number() const;
    // Writes the device information to the settings as the replies last stored it (or as they
    // stand, when none has stored it yet). A copy taken from another thread while the receive
    // thread stores a newer one must not land over it: the model and versions would be lost.
    void Publish_Device_Information();

    // The whole calibration store as one write left it, for the conversion.
    [[nodiscard]] Front_End_Calibration Calibration_Snapshot() const { return Calibration.Snapshot(); }

private:
    void Transmit_Thread();
    void Receive_Thread();
    // One wake of the transmit thread: at most one command goes out. True when the FIFO still
    // holds commands (read-backs kept for the next wake).
    bool Transmit_Pending();
    // The WRITE_CONFIG frame, or nothing when it is not to be sent.
    std::optional<frontend::Front_End_Frame> Build_Write_Config();
    void Send_Frame(const std::optional<frontend::Front_End_Frame>& frame);
    bool I2CTransfer(std::span<const std::uint8_t> frame);
    // `u32_Measured`: the tick count at which the frame came off the bus.
    void Dispatch(std::span<const std::uint8_t> frame, std::uint32_t u32_Measured);
    void Store_Channel_Data(std::span<const std::uint8_t> frame, std::uint32_t u32_Measured);

    // Reply_Effects, run on the receive thread.
    void Set_Event(std::wstring_view name) override;
    void Write_Diagnostic_Status(std::uint8_t u8_Status) override;
    void Write_Model_Number(std::uint8_t u8_Model) override;
    void Publish_Coulomb_Count(std::int32_t i32_Count) override;
    void Store_Device_Information(const Device_Information& information) override;
    void Set_Cold_Junction_Offset(std::int32_t i32_Input, float f_Offset) override;
    bool Forward_Calibration(std::span<const std::uint8_t> message) override;
    void Over_Temperature_Switch_Off(std::wstring_view ui_event) override;
    bool Start_Up_Done() const override;

    Link_Owner& Owner;

    Reading_Queues Readings;
    Queue_Handle h_I2C_Queue;
    std::array<std::atomic<bool>, frontend::kInputs> b_Input_Enabled{};
    platform::Thread h_Receive_Thread;
    platform::Thread h_Transmit_Thread;

    // Replaced by the listener's refresh while the transmit thread builds a configuration from it.
    mutable std::mutex Channel_Lock;
    std::unique_ptr<Param_Store::Channel_Parameter_List> Current_Channel_List;
    std::unique_ptr<Param_Store::Channel_Parameter_List> Previous_Channel_List;
    Param_Store::Data_Session_Parameter_List Data_Session_List;
    // The sampling period of the running log (0 while none runs): its file's header and time
    // stamps are made for it, so the front end keeps it until the log ends.
    std::atomic<std::uint32_t> u32_Log_Period_Ms{0};
    // The sampling period of the last configuration sent to the front end (0 before the first).
    std::atomic<std::uint32_t> u32_Front_End_Period_Ms{0};
    // The last configuration sent (transmit thread only): the same one is not sent again unless
    // the front end asked for a configuration since.
    std::optional<frontend::Write_Config> Last_Sent_Config;
    std::atomic<bool> b_Config_Requested{false};

    // Guards the FIFO and the outgoing values.
    std::mutex Command_Lock;
    std::deque<std::int32_t> Command_Fifo;
    Outgoing_Values Outgoing;

    // Kept from replies; written on the receive thread.
    mutable std::mutex Reply_Lock;
    Reply_State Replies;
    // Held while the device information goes to the settings, so that the writes land in the
    // order of what they carry; taken before Reply_Lock.
    std::mutex Store_Lock;
    std::optional<Device_Information> Stored_Information;
    std::atomic<bool> b_Acquisition_Running{false};

    // Written by the receive thread (read-back blocks) and the transmit thread (the cold-junction
    // offset it sends), read by the processing thread.
    Calibration_Store Calibration;

    platform::Device_Handle h_I2C_Device;
    std::array<std::uint8_t, frontend::kMax_Encoded_Command> Transmit_Buffer{};
    std::int32_t i32_Transfer_Result = 0;
    platform::I2C_Packet Packet{};
    platform::I2C_Transfer_Block Transfer{};

    platform::Named_Event h_Notify_Data_Process;
    platform::Named_Event h_Data_Process_Event;
    std::map<std::wstring, platform::Named_Event, std::less<>> Link_Events;
    Queue_Handle h_Server_Voltage_Calib;
    Queue_Handle h_AFE_Diagnostics_Status;
    Queue_Handle h_Model_Number_Info;
    shared_state::Shared_State h_Model_State;
};
