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
// The current user. One user is current on the whole device (registry "Current_Path"):
// 1. the user logged in on the touch screen, "GUEST" in a guest session ("Screen_User");
// 2. else the account of the PC's log-in (501) while it lasts: its link is live (the cable that
//    carried it is still in) and no session opened on the screen since it was made;
// 3. else "GUEST".
// A PC log-in made while someone is on the screen gives the PC that account's rights only. The
// current user changes at: a log-in, log-out, lock or guest session on the screen; the PC's 501
// and 502; a cable pulled; `CONN 1` (the screen logs its user out); a restart. `Settle` applies
// the rule: it stores the current user where it changed and, whenever the configuration loaded
// into the shared areas is not the current user's, loads that user's data session, channels and
// triggers, which tells the engine to measure them. The screen loads its own user's configuration
// when a session opens or ends on it; the server loads it at every other change. A log-out on
// the screen is settled once the screen has counted its session ended, after loading the
// guest's configuration (`Screen_Session_Ended_Since`): settled earlier, that load would undo
// the server's. A request that comes while the screen's log-out is underway (its user gone, the
// end not counted yet) waits for the end: the areas hold, meanwhile, the last user's or the
// guest's configuration, whoever is current after the log-out.
//
// Rights. An account's rights (adding users, another user's files) belong to the link that logged
// in, and only while the log-in lasts: a later cable, the network link or a log-in that ended
// never inherits them.
//
// Threads: the USB thread plugs and pulls; the main thread (and the Modbus thread, through the
// register bridge, under "AccessMBRegister") handles requests. The cable's state is guarded here;
// the rest is read and written inside the dispatcher's calls, which run one at a time.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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
    // A cable went in: its plug number, which the requests read from it carry.
    std::uint32_t Cable_Plugged();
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
        // The count of the screen's sessions when it was made.
        std::uint32_t screen_session = 0;
    };
    void PC_Logged_In(PC_Log_In log_in);
    void PC_Logged_Out();
    // The PC's session ended with a cable: a log-in that is not the live cable's ends too.
    void PC_Session_Ended();
    // The PC's log-in as it was made, ended or not (for the tests' look at the session).
    std::optional<PC_Log_In> PC_Log_In_Made() const;
    // The PC's log-in while it lasts (see the rule above); a log-in found ended is forgotten.
    std::optional<PC_Log_In> Live_PC_Log_In(std::uint32_t screen_session);
    // The account whose rights the request at hand has: the live log-in made on its own link.
    std::optional<PC_Log_In> Request_Rights(std::uint32_t screen_session);

    // ---- the current user ----
    // The rule above, of the screen's user (empty when nobody is on the screen) and the PC's log-in.
    static std::wstring Current_User_Of(std::wstring_view screen_user, const std::optional<PC_Log_In>& pc);
    // Applies the rule through the settings facade: the registry's current user, and the shared
    // areas loaded with that user's configuration when they hold another's. Returns the user.
    std::wstring Settle(Param_Store::Configuration_Manager& settings);
    // Whether the screen ended a session (and loaded the guest's configuration) that the last
    // settle did not see: nobody asks the server then, and the main loop settles.
    bool Screen_Session_Ended_Since() const;

private:
    // How long a settle waits for a log-out underway on the screen, should the screen program stop
    // half-way; and how often it looks.
    static constexpr std::chrono::milliseconds Screen_Log_Out_Limit{5000};
    static constexpr std::chrono::milliseconds Screen_Log_Out_Poll{20};
    // Returns once no log-out that this object saw begin on the screen is underway.
    void Wait_For_Screen_Log_Out() const;
    // Whether the device's language, under which the users' folders are, is known (the registry's
    // becomes the process's).
    static bool Language_Known();
    // False when nothing could be loaded: the device's language is not known yet.
    bool Load_Configuration(Param_Store::Configuration_Manager& settings);

    mutable std::mutex lock_;  // the cable's fields, which the USB thread changes
    std::uint32_t plugs_ = 0;
    bool plugged_ = false;
    bool remote_link_ = false;
    bool heartbeat_link_ = false;
    std::optional<Session_Link> stream_;
    std::optional<PC_Log_In> pc_log_in_;

    Session_Link request_link_;
    // The user whose configuration the shared areas hold, as far as the server knows; empty before
    // the first settle, which takes the registry's current user (the other programs' start read
    // that user's settings) and then fills a channel area nobody loaded.
    std::optional<std::wstring> loaded_for_;
    bool start_channels_checked_ = false;
    // The screen's session as last seen: a change means the screen loaded its user's configuration.
    std::wstring seen_screen_user_;
    std::uint32_t seen_screen_session_ = 0;
    std::uint32_t seen_screen_ended_ = 0;
};

}  // namespace server
