#pragma once

// The device's session, as the server program holds it: who the device's current user is, whose
// configuration the acquisition engine measures, and which link each request, reply, stream and
// right belongs to. Every part of the server asks this object; none infers the session from what
// it last saw.
//
// Links. A request comes on one link:
// - the USB cable: each plug is a link of its own, numbered by the USB thread as the cable goes
//   in (`Cable_Plugged`); the pull ends it (`Cable_Pulled`) and everything that came over it:
//   its log-in, its remote link (`CONN 1`), its stream, its requests still on the line and the
//   replies not yet written, but not a stream the network link took from it. A request read from
//   a cable is answered and acted on only while that cable is still in (`Is_Live`); what it read
//   before a pull is never answered after it.
// - the network link (the Modbus/TCP register bridge): it never logs in and holds no rights of
//   its own; it works on the device's current user. Its stream takes the stream from the cable,
//   which asks again after the link.
// - local: the server's own requests (the model query) and the tests' internal requests.
//
// The current user, the screen's session and the PC's log-in are the device's session record
// (settings/session/Session_Record.h), which every program shares and which states the rule of
// the current user; this object calls it and never writes a part of it on its own. The server's
// part: the PC's 501 and 502 (`PC_Logged_In`, `PC_Logged_Out`), a cable pulled (its log-in ends
// with it), the server's start (`Server_Started`: a restart ends every PC log-in), and the loads.
// `Settle` reads the record whole and, whenever the configuration loaded into the shared areas is
// not the current user's, loads that user's data session, channels and triggers, which tells the
// engine to measure them. The screen loads its own user's configuration when a session opens or
// ends on it, and the guest's while it logs out; the server loads it at every other change (a
// PC's log-in or log-out, a pull, the end of a screen's log-out that leaves a PC's log-in
// current).
//
// A log-out on the screen. While it runs the guest is current and the screen loads the guest's
// configuration; a request that comes then waits for its end (`Screen_Log_Out_Holds_Requests`,
// then `Await_Screen_Log_Out`, a wait on the event the record sets), never while holding
// "AccessMBRegister": the main loop keeps its turns (the stream, the network link) and the
// Modbus thread waits before it takes the lock. A log-out that has not ended within 10 s (the
// screen program stopped half-way) holds requests no longer, and the server says so once. A
// request that began just before the log-out acts on the state it read: the guest's.
//
// Rights. An account's rights (adding users, another user's files) belong to the link that logged
// in, and only while the log-in lasts: a later cable, the network link or a log-in that ended
// never inherits them.
//
// Threads: the USB thread plugs and pulls; the main thread (and the Modbus thread, through the
// register bridge, under "AccessMBRegister") handles requests. The cable's state is guarded here,
// the record by its own lock; the rest is read and written inside the dispatcher's calls, which
// run one at a time.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Kernel_Types.h"
#include "settings/session/Session_Record.h"

namespace Param_Store {
class Configuration_Manager;
}

namespace server {

struct Session_Link {
    enum class Kind : std::uint8_t { Local, Cable, Network };
    Kind kind = Kind::Local;
    // The cable's plug number (Kind::Cable); 0 for the others.
    std::uint32_t cable = 0;

    static constexpr Session_Link Local() { return {}; }
    static constexpr Session_Link Network() { return {Kind::Network, 0}; }
    static constexpr Session_Link Cable(std::uint32_t plug) { return {Kind::Cable, plug}; }
    friend bool operator==(const Session_Link&, const Session_Link&) = default;
};

class Device_Session {
public:
    static constexpr std::wstring_view Guest_User = L"GUEST";

    // ---- the cable (the USB thread) ----
    // A cable went in: its plug number, which the requests read from it carry. `board_plug`: the
    // board's number of that plug (0 when not known), which outlives this program: a PC that held
    // the port while the programs restarted is on the plug it was on, and keeps what an earlier
    // server gave it (its channel identifiers) while what ended with that server (its log-in, its
    // link, its stream) is gone.
    std::uint32_t Cable_Plugged(std::uint32_t board_plug = 0);
    // The board's number of the plug `link` came on, while it is the cable in; 0 for the others.
    std::uint32_t Board_Plug_Of(const Session_Link& link) const;
    // What the pulled cable held: the caller tells the other programs.
    struct Cable_Ended {
        bool remote_link = false;
        // A heartbeat of the cable made the screen show the link (a link without `CONN 1`).
        bool heartbeat_link = false;
        bool logged_in = false;
        bool streamed = false;
        // Another link (the network's) holds the stream: its samples are not the cable's to stop.
        bool streams_elsewhere = false;
        // Whether the engine's samples stop with the cable: what came over it (its stream, or its
        // remote link) stops them, unless another link holds the stream.
        bool Stops_Samples() const { return (remote_link || streamed) && !streams_elsewhere; }
    };
    // The cable went: its link ends with its log-in, remote link and stream.
    Cable_Ended Cable_Pulled();
    // The plug number of the cable in now; 0 while none is.
    std::uint32_t Live_Cable() const;
    // The plug number of the last cable plugged in, in or not.
    std::uint32_t Plugs() const;
    bool Is_Live(const Session_Link& link) const;

    // ---- the request being handled (the dispatcher) ----
    void Begin_Request(Session_Link link) { request_link_ = link; }
    void End_Request() { request_link_ = Session_Link::Local(); }
    Session_Link Request_Link() const { return request_link_; }

    // ---- the remote link (`CONN 1` .. `CONN 2`) of the request's cable ----
    void Remote_Link_Opened();
    void Remote_Link_Closed();
    bool Remote_Link_Open() const;
    // A heartbeat of the request's cable made the screen show the link; it ends with the cable,
    // as a `CONN 1` link does, or with `CONN 2`.
    void Heartbeat_Link_Opened();

    // ---- the live-data stream (`DATA 1` .. `DATA 0`) ----
    // Each change, and a pull that ends what the cable carried, is written to the engine's record
    // of the stream (common/shared_state/Shared_State.h): the engine publishes while any link streams.
    void Stream_Started(Session_Link link);
    void Stream_Stopped();
    // Whether the stream was asked for on this cable, which is still in.
    bool Streams_To(std::uint32_t cable) const;
    // Whether any link holds the stream.
    bool Streaming() const;

    // ---- the PC's log-in ----
    struct PC_Log_In {
        std::wstring user;
        bool administrator = false;
        Session_Link link;
    };
    // `screen_sessions` is the count of the screen's sessions read before the credentials were
    // checked: false (nothing stored) when a session opened on the screen meanwhile.
    bool PC_Logged_In(const PC_Log_In& log_in, std::uint32_t screen_sessions);
    void PC_Logged_Out();
    // The PC's session ended with a cable: a log-in that is not the live cable's ends too.
    void PC_Session_Ended();
    // The server starts: a restart ends every PC log-in.
    void Server_Started();
    // The PC's log-in as the record holds it.
    std::optional<PC_Log_In> PC_Log_In_Made() const;
    // The PC's log-in while it lasts: its link is live; one found ended is ended in the record.
    std::optional<PC_Log_In> Live_PC_Log_In();
    // The account whose rights the request at hand has: the live log-in made on its own link.
    std::optional<PC_Log_In> Request_Rights();

    // ---- the current user ----
    // Loads the current user's configuration into the shared areas when they hold another's.
    // Returns the current user.
    std::wstring Settle(Param_Store::Configuration_Manager& settings);
    // Whether the screen ended a session (and loaded the guest's configuration) that the last
    // settle did not see: nobody asks the server then, and the main loop settles.
    bool Screen_Session_Ended_Since() const;

    // ---- a log-out on the screen ----
    // Whether requests wait now: the screen is logging out, for less than the limit.
    bool Screen_Log_Out_Holds_Requests();
    // Waits at most `at_most` for the end of the screen's log-out (at once when none runs).
    static void Await_Screen_Log_Out(platform::Milliseconds at_most);
    static constexpr std::chrono::milliseconds Screen_Log_Out_Limit{10000};

    static Param_Store::Session_Link_Id Link_Id(const Session_Link& link);
    static Session_Link Link_Of(const Param_Store::Session_Link_Id& id);

private:
    // Writes whether any link streams to the engine's record; under `lock_`.
    void Tell_Engine_Stream();
    // Whether the device's language, under which the users' folders are, is known (the registry's
    // becomes the process's).
    static bool Language_Known();
    // False when nothing could be loaded: the device's language is not known yet.
    bool Load_Configuration(Param_Store::Configuration_Manager& settings);

    mutable std::mutex lock_;  // the cable's fields, which the USB thread changes
    std::uint32_t plugs_ = 0;
    bool plugged_ = false;
    std::uint32_t board_plug_ = 0;
    bool remote_link_ = false;
    bool heartbeat_link_ = false;
    std::optional<Session_Link> stream_;
    // The log-out the requests wait for (its count of ended sessions) and since when.
    struct Log_Out_Seen {
        std::uint32_t ended = 0;
        std::chrono::steady_clock::time_point since;
        bool told = false;
    };
    std::optional<Log_Out_Seen> log_out_seen_;
    shared_state::Shared_State engine_stream_;  // opened at the first write

    Session_Link request_link_;
    // The user whose configuration the shared areas hold, as far as the server knows; empty before
    // the first settle, which takes the current user (the other programs' start read that user's
    // settings) and then fills a channel area nobody loaded.
    std::optional<std::wstring> loaded_for_;
    bool start_channels_checked_ = false;
    // The screen's session as last seen: a change means the screen loaded its user's configuration.
    std::wstring seen_screen_user_;
    std::uint32_t seen_screen_session_ = 0;
    std::uint32_t seen_screen_ended_ = 0;
};

}  // namespace server
