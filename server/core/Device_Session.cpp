#include "server/core/Device_Session.h"

#include <chrono>
#include <utility>

#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"

namespace server {

std::uint32_t Device_Session::Cable_Plugged(std::uint32_t board_plug) {
    std::lock_guard hold(lock_);
    ++plugs_;
    // Never 0, the number of no cable, also after the count wraps.
    if (plugs_ == 0) ++plugs_;
    plugged_ = true;
    board_plug_ = board_plug;
    return plugs_;
}

std::uint32_t Device_Session::Board_Plug_Of(const Session_Link& link) const {
    std::lock_guard hold(lock_);
    return plugged_ && link == Session_Link::Cable(plugs_) ? board_plug_ : 0;
}

Device_Session::Cable_Ended Device_Session::Cable_Pulled() {
    std::lock_guard hold(lock_);
    Cable_Ended ended;
    const Session_Link cable = Session_Link::Cable(plugs_);
    ended.remote_link = std::exchange(remote_link_, false);
    ended.heartbeat_link = std::exchange(heartbeat_link_, false);
    const auto pc = Param_Store::Session_Record::Read().pc;
    ended.logged_in = pc && pc->link == Link_Id(cable);
    if (ended.logged_in) Param_Store::Session_Record::PC_Logged_Out(Link_Id(cable));
    ended.streamed = stream_ && *stream_ == cable;
    if (ended.streamed) stream_.reset();
    ended.streams_elsewhere = stream_.has_value();
    plugged_ = false;
    if (ended.Stops_Samples()) Tell_Engine_Stream();
    return ended;
}

std::uint32_t Device_Session::Live_Cable() const {
    std::lock_guard hold(lock_);
    return plugged_ ? plugs_ : 0;
}

std::uint32_t Device_Session::Plugs() const {
    std::lock_guard hold(lock_);
    return plugs_;
}

bool Device_Session::Is_Live(const Session_Link& link) const {
    if (link.kind != Session_Link::Kind::Cable) return true;
    return link.cable != 0 && link.cable == Live_Cable();
}

void Device_Session::Remote_Link_Opened() {
    std::lock_guard hold(lock_);
    remote_link_ = true;
}

void Device_Session::Remote_Link_Closed() {
    std::lock_guard hold(lock_);
    remote_link_ = false;
    heartbeat_link_ = false;
}

void Device_Session::Heartbeat_Link_Opened() {
    std::lock_guard hold(lock_);
    // Only a cable's heartbeat: a link the cable no longer carries shows nothing.
    if (request_link_.kind == Session_Link::Kind::Cable && plugged_ && request_link_.cable == plugs_)
        heartbeat_link_ = true;
}

bool Device_Session::Remote_Link_Open() const {
    std::lock_guard hold(lock_);
    return remote_link_;
}

void Device_Session::Stream_Started(Session_Link link) {
    std::lock_guard hold(lock_);
    // A stream asked for on a cable already pulled goes nowhere.
    if (link.kind == Session_Link::Kind::Cable && !(plugged_ && link.cable == plugs_)) return;
    stream_ = link;
    Tell_Engine_Stream();
}

void Device_Session::Stream_Stopped() {
    std::lock_guard hold(lock_);
    stream_.reset();
    Tell_Engine_Stream();
}

void Device_Session::Tell_Engine_Stream() {
    // Written under this object's lock: the engine's record changes in the order the stream does,
    // so a stream asked for by a cable that is pulled meanwhile ends stopped, whichever thread
    // comes first.
    if (!engine_stream_) engine_stream_ = shared_state::Shared_State::Open(shared_state::Data_Acq);
    if (!engine_stream_.Write(stream_ ? shared_state::Stream_Wanted : shared_state::Stream_Not_Wanted))
        platform::trace::Debug_Output("server: the engine's stream record cannot be written");
}

bool Device_Session::Streams_To(std::uint32_t cable) const {
    std::lock_guard hold(lock_);
    if (!stream_) return false;
    return stream_->kind == Session_Link::Kind::Cable && plugged_ && stream_->cable == cable &&
           cable == plugs_;
}

bool Device_Session::Streaming() const {
    std::lock_guard hold(lock_);
    return stream_.has_value();
}

Param_Store::Session_Link_Id Device_Session::Link_Id(const Session_Link& link) {
    using Kind = Param_Store::Session_Link_Id::Kind;
    switch (link.kind) {
        case Session_Link::Kind::Cable: return {Kind::Cable, link.cable};
        case Session_Link::Kind::Network: return {Kind::Network, 0};
        case Session_Link::Kind::Local: break;
    }
    return {Kind::Local, 0};
}

Session_Link Device_Session::Link_Of(const Param_Store::Session_Link_Id& id) {
    using Kind = Param_Store::Session_Link_Id::Kind;
    switch (id.kind) {
        case Kind::Cable: return Session_Link::Cable(id.cable);
        case Kind::Network: return Session_Link::Network();
        case Kind::Local: break;
    }
    return Session_Link::Local();
}

std::optional<Device_Session::PC_Log_In> Device_Session::PC_Log_In_Made() const {
    const auto pc = Param_Store::Session_Record::Read().pc;
    if (!pc) return std::nullopt;
    return PC_Log_In{.user = pc->user, .administrator = pc->administrator, .link = Link_Of(pc->link)};
}

bool Device_Session::PC_Logged_In(const PC_Log_In& log_in, std::uint32_t screen_sessions) {
    return Param_Store::Session_Record::PC_Logged_In(
        {.user = log_in.user, .administrator = log_in.administrator, .link = Link_Id(log_in.link)},
        screen_sessions);
}

void Device_Session::PC_Logged_Out() { Param_Store::Session_Record::PC_Logged_Out(); }

void Device_Session::PC_Session_Ended() {
    // The log-in of a cable that is no longer in ends; the live cable's stays.
    const auto pc = PC_Log_In_Made();
    if (pc && !(pc->link.kind == Session_Link::Kind::Cable && Is_Live(pc->link)))
        Param_Store::Session_Record::PC_Logged_Out(Link_Id(pc->link));
}

void Device_Session::Server_Started() { Param_Store::Session_Record::PC_Log_Ins_Ended(); }

std::optional<Device_Session::PC_Log_In> Device_Session::Live_PC_Log_In() {
    auto pc = PC_Log_In_Made();
    if (!pc) return std::nullopt;
    // A log-in read before its cable was pulled ends here, whichever thread told the pull first.
    if (!Is_Live(pc->link)) {
        Param_Store::Session_Record::PC_Logged_Out(Link_Id(pc->link));
        return std::nullopt;
    }
    return pc;
}

std::optional<Device_Session::PC_Log_In> Device_Session::Request_Rights() {
    auto log_in = Live_PC_Log_In();
    if (!log_in || !(log_in->link == request_link_)) return std::nullopt;
    return log_in;
}

bool Device_Session::Screen_Log_Out_Holds_Requests() {
    const Param_Store::Session_State state = Param_Store::Session_Record::Read();
    std::lock_guard hold(lock_);
    if (state.screen != Param_Store::Screen_State::Logging_Out) {
        log_out_seen_.reset();
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!log_out_seen_ || log_out_seen_->ended != state.sessions_ended) {
        log_out_seen_ = Log_Out_Seen{.ended = state.sessions_ended, .since = now};
    }
    if (now - log_out_seen_->since < Screen_Log_Out_Limit) return true;
    if (!log_out_seen_->told) {
        log_out_seen_->told = true;
        platform::trace::Debug_Output(
            "server: the screen's log-out has not ended within 10 s; requests are served meanwhile\n");
    }
    return false;
}

void Device_Session::Await_Screen_Log_Out(platform::Milliseconds at_most) {
    (void)Param_Store::Session_Record::Wait_For_Log_Out_End(at_most);
}

std::wstring Device_Session::Settle(Param_Store::Configuration_Manager& settings) {
    (void)Live_PC_Log_In();
    const Param_Store::Session_State state = Param_Store::Session_Record::Read();
    const std::wstring& wanted = state.current_user;
    if (!loaded_for_) {
        // The other programs' start read the current user's settings.
        loaded_for_ = wanted;
        seen_screen_user_ = state.screen_user;
        seen_screen_session_ = state.sessions_opened;
        seen_screen_ended_ = state.sessions_ended;
    }
    if (state.sessions_ended != seen_screen_ended_) {
        // The screen ended its session and then loaded the guest's configuration (a session
        // opened on it since is seen below).
        seen_screen_ended_ = state.sessions_ended;
        loaded_for_ = std::wstring(Guest_User);
    }
    if (state.screen_user != seen_screen_user_ || state.sessions_opened != seen_screen_session_) {
        // The screen opened or ended a session and loads its user's configuration (the guest's
        // while it logs out).
        seen_screen_user_ = state.screen_user;
        seen_screen_session_ = state.sessions_opened;
        loaded_for_ = state.screen_user.empty() ? std::wstring(Guest_User) : state.screen_user;
    }
    if (*loaded_for_ != wanted && Load_Configuration(settings)) loaded_for_ = wanted;
    if (!start_channels_checked_ && Language_Known()) {
        // A restart (the device's, or the programs' by the watchdog) makes the channel area anew,
        // and the screen loads nothing before a session opens on it, while the other programs'
        // start reads the rest of the registry's user's settings: an empty channel area at the
        // server's start is nobody's load, and the current user's channels are read into it.
        start_channels_checked_ = true;
        // The same holds for the data session, which the groups' start reads only for themselves:
        // the engine takes its rate from the area, and an empty one gives the board the shortest
        // period, which five inputs and more cannot take. Read before the channels that the engine
        // configures the board for.
        if (settings.Initialize_Data_Session(false).Count <= 0) {
            (void)settings.Set_Current_User_Config_Path();
            (void)settings.Initialize_Data_Session(true);
            (void)Param_Store::Configuration_Manager::Notify(Param_Store::CONFIG_NOTIFY_TYPE_DATA_SESSION);
        }
        const auto channels = settings.Initialize_Channel(false);
        if (!channels || channels->Count <= 0) {
            (void)settings.Set_Current_User_Config_Path();
            (void)settings.Initialize_Channel(true);
        }
    }
    return wanted;
}

bool Device_Session::Screen_Session_Ended_Since() const {
    return loaded_for_ && Param_Store::Session_Record::Read().sessions_ended != seen_screen_ended_;
}

bool Device_Session::Language_Known() {
    return !Param_Store::Configuration_Manager::Current_Language_Code().empty();
}

bool Device_Session::Load_Configuration(Param_Store::Configuration_Manager& settings) {
    // The user's folder is under the device's language, which the registry may not hold yet (the
    // device's first start, before the screen program installed its languages): a folder built
    // without it holds nobody's files, and a load from it would leave the areas empty. A device whose
    // language is not set yet has no user's settings to load; the next settle tries again.
    if (!Language_Known()) return false;
    // The user's folder becomes the process's settings folder first; each load announces itself,
    // and the engine reconfigures the front end for the channels and rates it finds.
    (void)settings.Set_Current_User_Config_Path();
    // A user who never saved a data session (the guest of a new device) has no file for it: the
    // defaults, without a warning.
    (void)settings.Initialize_Data_Session(true);
    (void)Param_Store::Configuration_Manager::Notify(Param_Store::CONFIG_NOTIFY_TYPE_DATA_SESSION);
    (void)settings.Initialize_Channel(true);
    Param_Store::Trigger_Parameter_List trigger;
    (void)settings.Initialize_Trigger(trigger);
    return true;
}

}  // namespace server
