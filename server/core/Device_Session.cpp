#include "server/core/Device_Session.h"

#include <chrono>
#include <thread>
#include <utility>

#include "settings/Configuration_Manager.h"

namespace server {

std::uint32_t Device_Session::Cable_Plugged() {
    std::lock_guard hold(lock_);
    ++plugs_;
    // Never 0, the number of no cable, also after the count wraps.
    if (plugs_ == 0) ++plugs_;
    plugged_ = true;
    return plugs_;
}

Device_Session::Cable_Ended Device_Session::Cable_Pulled() {
    std::lock_guard hold(lock_);
    Cable_Ended ended;
    const Session_Link cable = Session_Link::Cable(plugs_);
    ended.remote_link = std::exchange(remote_link_, false);
    ended.heartbeat_link = std::exchange(heartbeat_link_, false);
    ended.logged_in = pc_log_in_ && pc_log_in_->link == cable;
    if (ended.logged_in) pc_log_in_.reset();
    ended.streamed = stream_ && *stream_ == cable;
    if (ended.streamed) stream_.reset();
    ended.streams_elsewhere = stream_.has_value();
    plugged_ = false;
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
}

void Device_Session::Stream_Stopped() {
    std::lock_guard hold(lock_);
    stream_.reset();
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

std::optional<Device_Session::PC_Log_In> Device_Session::PC_Log_In_Made() const {
    std::lock_guard hold(lock_);
    return pc_log_in_;
}

void Device_Session::PC_Logged_In(PC_Log_In log_in) {
    std::lock_guard hold(lock_);
    pc_log_in_ = std::move(log_in);
}

void Device_Session::PC_Logged_Out() {
    std::lock_guard hold(lock_);
    pc_log_in_.reset();
}

void Device_Session::PC_Session_Ended() {
    std::lock_guard hold(lock_);
    if (pc_log_in_ && !(plugged_ && pc_log_in_->link == Session_Link::Cable(plugs_))) pc_log_in_.reset();
}

std::optional<Device_Session::PC_Log_In> Device_Session::Live_PC_Log_In(std::uint32_t screen_session) {
    std::lock_guard hold(lock_);
    if (!pc_log_in_) return std::nullopt;
    const bool link_live =
        pc_log_in_->link.kind != Session_Link::Kind::Cable || (plugged_ && pc_log_in_->link.cable == plugs_);
    // A session opened on the screen since (a guest session included) ends the log-in for good:
    // it does not come back when that user happens to be this one.
    if (!link_live || pc_log_in_->screen_session != screen_session) {
        pc_log_in_.reset();
        return std::nullopt;
    }
    return pc_log_in_;
}

std::optional<Device_Session::PC_Log_In> Device_Session::Request_Rights(std::uint32_t screen_session) {
    auto log_in = Live_PC_Log_In(screen_session);
    if (!log_in || !(log_in->link == request_link_)) return std::nullopt;
    return log_in;
}

std::wstring Device_Session::Current_User_Of(std::wstring_view screen_user,
                                             const std::optional<PC_Log_In>& pc) {
    if (!screen_user.empty()) return std::wstring(screen_user);
    if (pc && !pc->user.empty()) return pc->user;
    return std::wstring(Guest_User);
}

void Device_Session::Wait_For_Screen_Log_Out() const {
    using Manager = Param_Store::Configuration_Manager;
    // The wait is real time, not the device clock's: it waits for another program's work.
    const auto give_up = std::chrono::steady_clock::now() + Screen_Log_Out_Limit;
    while (loaded_for_ && !seen_screen_user_.empty() && Manager::Get_Screen_User().empty() &&
           Manager::Get_Screen_Sessions_Ended() == seen_screen_ended_ &&
           std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(Screen_Log_Out_Poll);
    }
}

std::wstring Device_Session::Settle(Param_Store::Configuration_Manager& settings) {
    using Manager = Param_Store::Configuration_Manager;
    Wait_For_Screen_Log_Out();
    const std::wstring screen_user = Manager::Get_Screen_User();
    const std::uint32_t screen_session = Manager::Get_Screen_Session();
    const std::uint32_t screen_ended = Manager::Get_Screen_Sessions_Ended();
    const std::wstring wanted = Current_User_Of(screen_user, Live_PC_Log_In(screen_session));

    Manager probe;
    std::wstring stored;
    (void)probe.Get_Current_User_Path(stored);
    if (!loaded_for_) {
        loaded_for_ = stored;
        seen_screen_user_ = screen_user;
        seen_screen_session_ = screen_session;
        seen_screen_ended_ = screen_ended;
    }
    if (screen_ended != seen_screen_ended_) {
        // The screen ended its session and then loaded the guest's configuration (a session
        // opened on it since is seen below).
        seen_screen_ended_ = screen_ended;
        loaded_for_ = std::wstring(Guest_User);
    }
    if (screen_user != seen_screen_user_ || screen_session != seen_screen_session_) {
        // The screen opened or ended a session and loaded its user's configuration (the guest's
        // when it logged out).
        seen_screen_user_ = screen_user;
        seen_screen_session_ = screen_session;
        loaded_for_ = screen_user.empty() ? std::wstring(Guest_User) : screen_user;
    }
    if (stored != wanted) (void)Manager::Set_Current_User_Path(wanted.c_str());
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
            (void)settings.Get_Current_Path();
            (void)settings.Initialize_Data_Session(true);
            (void)Param_Store::Configuration_Manager::Notify(Param_Store::CONFIG_NOTIFY_TYPE_DATA_SESSION);
        }
        const auto channels = settings.Initialize_Channel(false);
        if (!channels || channels->Count <= 0) {
            (void)settings.Get_Current_Path();
            (void)settings.Initialize_Channel(true);
        }
    }
    return wanted;
}

bool Device_Session::Screen_Session_Ended_Since() const {
    return loaded_for_ &&
           Param_Store::Configuration_Manager::Get_Screen_Sessions_Ended() != seen_screen_ended_;
}

bool Device_Session::Language_Known() {
    std::wstring language;
    (void)Param_Store::Configuration_Manager::Get_Current_Language_ID(language);
    return !language.empty();
}

bool Device_Session::Load_Configuration(Param_Store::Configuration_Manager& settings) {
    // The user's folder is under the device's language, which this process may not have read yet
    // (at its start, before the language group's): a folder built without it holds nobody's
    // files, and a load from it would leave the areas empty. A device whose language is not set
    // yet has no user's settings to load; the next settle tries again.
    if (!Language_Known()) return false;
    // The user's folder becomes the process's settings folder first; each load announces itself,
    // and the engine reconfigures the front end for the channels and rates it finds.
    (void)settings.Get_Current_Path();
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
