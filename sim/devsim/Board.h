#pragma once

// The simulated board of one device root: the measurement front end with real sensor physics,
// the battery gauge and its battery, the world-driven GPIO lines, the USB cable and the serial
// lines. It answers the drivers' and devctl's requests (Board_Link) and runs the front end's
// sampling clock.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/frontend/Front_End_Frame.h"
#include "platform/drivers/Board_State.h"
#include "platform/drivers/Usb_Cable.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/timer/Timer.h"
#include "sim/board/Battery_Gauge_Model.h"
#include "sim/board/Front_End_Model.h"
#include "sim/board/Scenario_Text.h"
#include "sim/bsl/Bsl_Model.h"
#include "sim/devsim/Real_Physics.h"
#include "sim/devsim/Reply_Frames.h"
#include "sim/devsim/Serial_Line.h"
#include "sim/devsim/Usb_Line.h"
#include "sim/devsim/Wlan_Radio.h"

namespace devsim {

// Events the board sets when the world changes.
inline constexpr const char* Trigger_Event_Name = "Trigger_Event";
inline constexpr const char* Adapter_Event_Name = "AdaptorDetect_Notify";

// Who answers on the far side of the front end's loader line (COM3).
enum class Loader_Mode : std::uint8_t {
    Normal,     // the loader comes up on the engine's command and on the pin sequence
    Pins_Only,  // the engine's command does not reach it: only the pin sequence brings it up
    Silent,     // it never comes up: what the host sends is taken and not answered
    External,   // the board leaves the far side to a peer on <device root>/run/COM3
};

// A loader line that cannot be opened or waited on is tried again after this pause.
inline constexpr int Loader_Retry_Ms = 100;
// The front end's flash outlives the board process, as a real board's does: the memory the loader
// programs and the firmware version the front end reports, kept in this file of the device root
// ("KVFL", the version's four values, then the whole memory) from the end of each loader session.
inline constexpr const char* Flash_File = "board/frontend-flash.bin";
inline constexpr std::array<std::uint8_t, 4> Flash_File_Mark{'K', 'V', 'F', 'L'};
// What `scenario` wired outlives the board process too, as wires stay on a board that restarts:
// one statement a line for each input and each board temperature that has one (the last given
// for it), in the scenario's own text form, read back and carried out at each start (a signal's
// clock starts again then). "input N none" takes input N's line away.
inline constexpr const char* Wiring_File = "board/wiring.txt";
// The most a "bsl dump" request returns.
inline constexpr std::uint32_t Loader_Dump_Limit = 0x10000;

// The front end's sampling clock and the battery advance this often while the front end samples;
// otherwise only the battery does, this often.
inline constexpr int Tick_Ms = 5;
inline constexpr int Idle_Tick_Ms = 1000;

struct Board_Reply {
    std::string text;  // content lines and the status line, each ending with "\n"
    int fd = -1;       // a descriptor to pass with the reply (owned by the caller once returned)
};

class Board {
public:
    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Opens the board state, the events and "I2C_Queue", makes the serial lines under
    // <device root>/run and starts the clocks. False with `error` set when something is missing.
    [[nodiscard]] bool Start(std::string& error);
    void Stop();

    // One request line of the Board_Link protocol.
    Board_Reply Handle(std::string_view request);

    // The product model the front end reports (1-4: 8 or 16 inputs, without or with a network
    // link), as the factory wrote it; set before Start.
    void Set_Model(std::uint8_t model);

private:
    std::int64_t Now_Ms() const;
    // One step of the board's clock; true while the front end samples.
    bool Tick();
    void Run_Clock();
    void Hurry_Clock();
    void Watch_Lines();
    // Each frame goes to "I2C_Queue" stamped with the tick count of its time on the bus: the
    // first ones with `measured_ms` (board time), in order, the others (replies) with now.
    void Deliver_Locked(const std::vector<std::uint8_t>& wire,
                        const std::vector<std::int64_t>& measured_ms = {});
    // The tick count (platform::Get_Tick_Count) at a board time.
    std::uint32_t Tick_Of(std::int64_t board_ms) const;
    void Record_Commands_Locked(std::span<const std::uint8_t> wire, std::int64_t now_ms);
    void Sync_Board_Locked();
    // States the cable as the board's USB function does: `plug` is the plug in (0: none, the cable
    // out); the drivers give it to the programs, whose server follows it.
    void Set_Usb(bool connected, std::uint32_t plug);
    [[nodiscard]] bool Seed_Loader();
    void Serve_Loader();
    void Wake_Loader();
    void Follow_Loader_Lines();
    void Feed_Loader_Lines(std::uint8_t (&levels)[2]);
    // One look's levels of RST and TEST, taken by the loader model as the entry sequence orders them.
    void Take_Loader_Levels(std::uint8_t (&levels)[2], const std::uint8_t (&now)[2]);
    void Enter_Loader_On_Command_Locked(bool was_in_loader);
    void Load_Wiring();
    void Keep_Wiring_Locked(std::string_view line, const board::Scenario_Statement& statement);
    void Load_Flash();
    void Save_Flash(const std::vector<std::uint8_t>& memory, const std::array<std::uint8_t, 4>& version);

    Board_Reply I2C1(std::string_view hex);
    Board_Reply I2C2(std::string_view packets);
    Board_Reply Scenario(std::string_view text);
    Board_Reply Line(std::string_view arguments);
    Board_Reply Usb(std::string_view arguments);
    Board_Reply Open_Port(std::string_view name);
    Board_Reply Report();
    Board_Reply Loader(std::string_view arguments);
    std::string Loader_Report();

    std::mutex lock_;  // the models, the deframers and the queue handle
    Real_Physics physics_;
    board::Front_End_Model front_end_{physics_};
    board::Battery_Gauge_Model gauge_;
    // The wiring kept in Wiring_File, in its order: by what it wires ("1 input 00".."1 input 19",
    // then the board temperatures, "2 " and the statement's first word).
    std::map<std::string, std::string> wiring_;
    Reply_Deframer deframer_;
    frontend::Frame_Decoder command_decoder_{frontend::kCommand_Frame_Capacity};
    std::uint8_t adapter_level_ = 1;
    int undelivered_ = 0;

    platform::board_state::Board_State_Access state_;
    platform::Msg_Queue i2c_queue_;
    platform::Named_Event trigger_event_;
    platform::Named_Event adapter_event_;
    platform::Usb_Cable usb_cable_;

    Wlan_Radio radio_;

    // Held while the line's plug changes and the board's state and notification announce it, and
    // while a program takes the plug's device side: a side handed out is always of the plug the
    // state names, so a server never takes the plug it just opened for one that went, and drops
    // its new program's first request with the old plug's leftovers.
    std::mutex usb_lock_;
    Usb_Line usb_port_;
    // `usb hold`: the line's watcher takes no open of the path until `usb follow`, so that opens
    // made meanwhile all land on the one spare, as opens at the same instant do (guarded by
    // usb_lock_).
    bool usb_held_ = false;
    std::condition_variable usb_released_;
    Serial_Line loader_port_;
    // The times a program opened the device side of the USB line: the server does on each cable it
    // sees, so a PC knows when the server has its end of the line.
    std::atomic<std::uint32_t> usb_port_openings_{0};

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    // The board's clock: every Tick_Ms while the front end samples, every Idle_Tick_Ms otherwise;
    // a command to the front end makes it look at once.
    std::thread clock_thread_;
    std::mutex clock_lock_;
    std::condition_variable clock_wake_;
    bool clock_stop_ = false;   // guarded by clock_lock_
    bool clock_hurry_ = false;  // guarded by clock_lock_
    std::atomic<bool> clock_idle_{false};
    std::thread watcher_;
    std::atomic<bool> stopping_{false};
    int stop_pipe_[2] = {-1, -1};  // readable once the board stops: ends the line watch's sleep

    // The front end's bootstrap loader, served on the far side of the loader line by its own
    // thread. Taken after `lock_` when both are needed, never the other way round.
    std::mutex bsl_lock_;
    board::Bsl_Model bsl_;
    bool loader_ran_ = false;  // the loader ran since the front end's last reset (under bsl_lock_)
    std::uint8_t loader_levels_[2] = {1, 0};  // RST and TEST as the loader started
    std::uint32_t loader_changes_seen_ = 0;   // the last line change the loader model took
    int command_entries_ = 0;                 // loader starts on the engine's command (under bsl_lock_)
    int pin_entries_ = 0;                     // loader starts by the pin sequence (under bsl_lock_)
    std::atomic<Loader_Mode> loader_mode_{Loader_Mode::Normal};
    std::atomic<bool> loader_stop_{false};
    std::thread loader_thread_;
    std::thread loader_lines_thread_;
    int loader_wake_[2] = {-1, -1};  // a byte ends the loader thread's wait
    platform::Named_Event lines_driven_;
};

}  // namespace devsim
