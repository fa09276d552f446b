/*
 * Runs a simulated device board: text requests enter through Handle, act on the models of the
 * front end, battery gauge, radio and serial lines, and come back as a text reply, with a
 * descriptor when a port is opened. The models' results reach other programs through shared state,
 * named events and a message queue, fed by Sync_Board_Locked and Deliver_Locked. One thread steps
 * the models in time; others follow the USB cable and the loader line. lock_ guards the models,
 * and functions ending in _Locked expect it held. usb_lock_ keeps the plug and its announced state
 * in step. Start comes before requests, and Stop ends the threads.
 */
#include "sim/devsim/Board.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/frontend/Front_End_Ids.h"
#include "platform/Device_Root.h"
#include "platform/drivers/Board_Link.h"
#include "platform/fs/File_Replace.h"
#include "platform/power/Power.h"
#include "platform/trace/Trace.h"
#include "sim/board/Scenario_Text.h"

namespace devsim {

using platform::board_link::From_Hex;
using platform::board_link::To_Hex;
using platform::board_state::Board_State;

namespace {

// "I2C_Queue" is created alike by whichever side comes first: the engine's options.
constexpr platform::Msg_Queue_Options I2C_Queue_Options{platform::Msg_Queue_Allow_Broken, 4096, 500, false};

// The status line of a request that succeeded: "ok" alone, or with a detail after one space, so
// Ok("plug 3") gives "ok plug 3\n". The descriptor is -1 (none); Open_Port fills it in afterwards.
Board_Reply Ok(std::string_view detail = {}) {
    std::string text = "ok";
    if (!detail.empty()) text += " " + std::string(detail);
    return {text + "\n", -1};
}

Board_Reply Error(std::string_view detail) { return {"error " + std::string(detail) + "\n", -1}; }

// Splits at spaces only; a run of spaces yields no empty words, so " a  b " gives "a" and "b". The
// words are views into the text, which must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Takes the text only if the number uses up the whole of it: "12" passes, while "12x", an empty
// text and a value too large for Number fail. from_chars skips no leading blanks and, in base 16,
// accepts no "0x".
template <typename Number>
bool Parse_Number(std::string_view text, Number& value, int base = 10) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

const char* Fault_Name(board::Front_End_Fault fault) {
    switch (fault) {
        case board::Front_End_Fault::None: return "none";
        case board::Front_End_Fault::Silent: return "silent";
        case board::Front_End_Fault::Wrong_Status: return "wrong-status";
        case board::Front_End_Fault::Malformed_Frame: return "malformed";
    }
    // Reached for a value outside the enumerators, which a switch without a default lets through.
    return "none";
}

std::string Command_Name(std::uint8_t id) {
    auto info = frontend::Find_Command(id);
    return info ? std::string(info->name) : "id " + std::to_string(id);
}

}  // namespace

Board::Board() = default;

// Destroying a std::thread that is still joinable ends the process, so the threads are joined here
// even if nobody called Stop, or if Start failed after the clock had started.
Board::~Board() { Stop(); }

// Board time counts from the construction of the Board, not from Start, on a clock that system
// time changes do not move.
std::int64_t Board::Now_Ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

// Opens what other programs share first, then restores the kept flash and wiring, and starts the
// threads last, when what they use is in place. A failure returns at once and leaves what was
// already opened or started to Stop and the destructor.
bool Board::Start(std::string& error) {
    state_ = platform::board_state::Board_State_Access::Open();
    i2c_queue_ = platform::Msg_Queue::Create_Or_Open(frontend::kI2C_Queue_Name, I2C_Queue_Options);
    trigger_event_ = platform::Named_Event::Create_Or_Open(Trigger_Event_Name);
    adapter_event_ = platform::Named_Event::Create_Or_Open(Adapter_Event_Name);
    usb_cable_ = platform::Usb_Cable::Open();
    lines_driven_ = platform::Named_Event::Create_Or_Open(
        std::string_view(platform::board_state::Lines_Driven_Event_Name));
    if (!state_ || !i2c_queue_ || !trigger_event_ || !adapter_event_ || !usb_cable_ || !lines_driven_) {
        error = "the board's shared state, events or \"I2C_Queue\" cannot be opened";
        return false;
    }
    auto run = platform::Device_Root() / "run";
    if (!usb_port_.Create(run / "COM8", error) || !loader_port_.Create(run / "COM3", error)) return false;
    {
        std::lock_guard guard(lock_);
        // Taken before the first Sync_Board_Locked, which compares against it: the level the board
        // starts with is thus no change and sets no adapter event.
        adapter_level_ = gauge_.Adapter_Line_Level();
        if (!state_.With_Lock(
                [&](Board_State& s) { s.devsim_pid = static_cast<std::uint32_t>(::getpid()); })) {
            error = "the board's shared state is locked by a stuck holder";
            return false;
        }
        // A board that starts has no plug yet: a plug a board before it stated is gone with it.
        if (!usb_cable_.State(false, 0)) {
            error = "the USB cable's state cannot be written";
            return false;
        }
        Sync_Board_Locked();
    }
    Load_Flash();
    Load_Wiring();
    if (!Seed_Loader()) {
        error = "the board's shared state is locked by a stuck holder";
        return false;
    }
    // From here on the models are shared with another thread, so the flash and the wiring are
    // loaded before.
    clock_thread_ = std::thread([this] { Run_Clock(); });
    // Both pipes must exist before the threads that sleep on them. Being non-blocking, they cannot
    // hold up a writer when full, and they are closed in any program this process executes.
    if (::pipe2(loader_wake_, O_CLOEXEC | O_NONBLOCK) != 0 ||
        ::pipe2(stop_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "no pipe for the loader line";
        return false;
    }
    radio_.Start();
    watcher_ = std::thread([this] { Watch_Lines(); });
    loader_thread_ = std::thread([this] { Serve_Loader(); });
    loader_lines_thread_ = std::thread([this] { Follow_Loader_Lines(); });
    return true;
}

// Ends each thread by setting its stop flag, waking it and then joining it. The joinable and
// descriptor checks let this run after a Start that failed halfway, and again from the destructor.
void Board::Stop() {
    radio_.Stop();
    {
        std::lock_guard guard(clock_lock_);
        clock_stop_ = true;
    }
    clock_wake_.notify_all();
    if (clock_thread_.joinable()) clock_thread_.join();
    {
        // Set under usb_lock_ so that the watcher cannot check its wait condition, miss the flag
        // and the notification, and then sleep on.
        std::lock_guard announcing(usb_lock_);
        stopping_ = true;
    }
    usb_released_.notify_all();
    // The other way the watcher sleeps is in usb_port_.Wait, which no condition variable can end;
    // the byte makes the pipe readable for that. It also works if written just before the wait
    // begins.
    if (stop_pipe_[1] >= 0) [[maybe_unused]]
        auto written = ::write(stop_pipe_[1], "s", 1);
    if (watcher_.joinable()) watcher_.join();
    loader_stop_ = true;
    Wake_Loader();
    if (loader_thread_.joinable()) loader_thread_.join();
    // This thread sleeps on the event that driven lines set, so the event is set once more for it
    // to see loader_stop_.
    if (loader_lines_thread_.joinable()) {
        (void)lines_driven_.Set();
        loader_lines_thread_.join();
    }
    // Closed after the joins: a descriptor number closed earlier could be reused by another open
    // while a thread still waits on it. The -1 keeps a second Stop from closing it again.
    for (int* fd : {&loader_wake_[0], &loader_wake_[1], &stop_pipe_[0], &stop_pipe_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

// Brings both models up to the present, hands over the frames the front end put out and publishes
// the new levels, all under one hold of lock_, so no request sees a half-made step. The result
// picks the clock's next pace: it is true only for a front end that runs, is configured, has power
// and is not in its loader.
bool Board::Tick() {
    std::lock_guard guard(lock_);
    std::int64_t now = Now_Ms();
    std::vector<std::int64_t> measured;
    auto wire = front_end_.Advance(now, &measured);
    gauge_.Advance(now);
    Deliver_Locked(wire, measured);
    Sync_Board_Locked();
    return front_end_.Running() && front_end_.Configuration() && !front_end_.Powered_Off() &&
           !front_end_.In_Bootstrap_Loader();
}

void Board::Run_Clock() {
    // Deadlines keep their phase while sampling, so that a late wake-up does not make the period
    // drift; the front end's own sample times come from the model anyway.
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(Tick_Ms);
    std::unique_lock guard(clock_lock_);
    while (!clock_stop_) {
        // The wait releases clock_lock_ while it sleeps and ends at the deadline, on a stop or on
        // a hurry. A flag set while Tick ran is seen at once, since the condition is checked
        // before sleeping.
        clock_wake_.wait_until(guard, next, [&] { return clock_stop_ || clock_hurry_; });
        if (clock_stop_) break;
        clock_hurry_ = false;
        // Tick takes lock_, and I2C1 calls Hurry_Clock, which takes clock_lock_, with lock_
        // already held. Keeping clock_lock_ during Tick would let the two threads wait for each
        // other for ever.
        guard.unlock();
        const bool sampling = Tick();
        guard.lock();
        const auto now = std::chrono::steady_clock::now();
        // With steps of 5 ms, a step due at 100 that runs at 102 is followed by one at 105, not
        // 107. If it ends only at 112, the missed deadlines are dropped and the next is 117, so
        // there is no burst of steps to catch up.
        if (sampling) {
            clock_idle_ = false;
            next += std::chrono::milliseconds(Tick_Ms);
            if (next <= now) next = now + std::chrono::milliseconds(Tick_Ms);
        } else {
            clock_idle_ = true;
            // Idle steps have no phase to keep and simply count from now.
            next = now + std::chrono::milliseconds(Idle_Tick_Ms);
        }
    }
}

// A clock that is not idle looks again within Tick_Ms anyway, so waking it would gain nothing. The
// flag, rather than the notification alone, is what ends the wait: without it the wait's condition
// would send the thread back to sleep.
void Board::Hurry_Clock() {
    if (!clock_idle_) return;
    {
        std::lock_guard guard(clock_lock_);
        clock_hurry_ = true;
    }
    clock_wake_.notify_all();
}

// Turns changes of the USB line into announced cable states. Follow and Set_Usb run under one hold
// of usb_lock_, so a request that opens the port never falls between a new plug and its
// announcement.
void Board::Watch_Lines() {
    while (!stopping_) {
        std::unique_lock announcing(usb_lock_);
        // While `usb hold` is in force the watcher sleeps here with usb_lock_ released, so that
        // `usb follow` can get in to end it.
        usb_released_.wait(announcing, [this] { return !usb_held_ || stopping_; });
        const Usb_Line::Change change = usb_port_.Follow();
        // One look can find both an old plug gone and a new one in. Out is stated before in, so
        // the state ends as connected, with the new plug's number.
        if (change.pulled) Set_Usb(false, 0);
        if (change.plugged) Set_Usb(true, usb_port_.Live_Plug());
        announcing.unlock();
        // A plug may have ended as soon as it began: looked at again before the wait.
        if (change.pulled || change.plugged) continue;
        // Waited on without usb_lock_, or the usb, com and reset requests would block until the
        // line changed.
        usb_port_.Wait(stop_pipe_[0]);
    }
}

void Board::Set_Usb(bool connected, std::uint32_t plug) {
    if (!usb_cable_.State(connected, plug))
        std::fprintf(stderr, "devsim: the USB cable's state cannot be written\n");
}

// The steady clock's own milliseconds cut to 32 bits, so the count wraps to 0 after 4294967296 ms,
// about 49.7 days. Compare two of them by unsigned difference, not by size.
std::uint32_t Board::Tick_Of(std::int64_t board_ms) const {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          (start_ + std::chrono::milliseconds(board_ms)).time_since_epoch())
                                          .count());
}

void Board::Deliver_Locked(const std::vector<std::uint8_t>& wire,
                           const std::vector<std::int64_t>& measured_ms) {
    if (wire.empty()) return;
    const std::uint32_t now = Tick_Of(Now_Ms());
    // Counts the frames to pair them with their times: with two measured times and three frames,
    // the first two get their own times and the third gets now.
    std::size_t n = 0;
    // The deframer keeps an incomplete frame until its remaining bytes come with a later call, so
    // one call may yield no frame, or several.
    for (const auto& frame : deframer_.Push(wire)) {
        frontend::I2C_Receive_Frame message{};
        std::memcpy(message.bytes, frame.data(), frame.size());
        // The board's clock runs in steps: a frame handed over now was on the bus at its own time.
        (void)frontend::Stamp_Receive_Frame(message, n < measured_ms.size() ? Tick_Of(measured_ms[n]) : now);
        ++n;
        // The engine may be away or stalled: a full queue loses the frame, as a driver's
        // overflowing receive buffer does, rather than stopping the board's clock.
        if (i2c_queue_.Write(&message, sizeof message, 0) != platform::Msg_Queue_Result::Done) ++undelivered_;
    }
}

// Keeps the latest commands in the shared state for Report. The decoder holds its place between
// calls, so a command split over two i2c1 requests is recorded once, when its last byte arrives.
void Board::Record_Commands_Locked(std::span<const std::uint8_t> wire, std::int64_t now_ms) {
    for (std::uint8_t byte : wire) {
        if (command_decoder_.Push(byte) != frontend::Frame_Decoder::Status::Frame_Ready) continue;
        auto frame = command_decoder_.Frame();
        (void)state_.With_Lock([&](Board_State& s) {
            // The history is a ring: the slot comes from the count before the increment, so the
            // first command has sequence 1 and lies in slot 0. Report finds it by the same rule.
            auto& record = s.commands[s.command_count % platform::board_state::Command_History];
            ++s.command_count;
            record.sequence = s.command_count;
            record.at_ms = now_ms;
            // A command longer than a record is kept as its first Command_Bytes bytes.
            record.length =
                static_cast<std::uint32_t>(std::min(frame.size(), platform::board_state::Command_Bytes));
            std::memcpy(record.bytes, frame.data(), record.length);
        });
    }
}

// Copies what the models now say into the shared state; whoever changes a model calls it before
// letting go of lock_.
void Board::Sync_Board_Locked() {
    std::uint8_t adapter = gauge_.Adapter_Line_Level();
    (void)state_.With_Lock([&](Board_State& s) {
        s.line_level[platform::board_state::Line_Adapter] = adapter;
        s.line_level[platform::board_state::Line_Charger_Status] = gauge_.Charger_Status_Level();
        s.front_end_fault = static_cast<std::uint32_t>(front_end_.Fault());
        s.gauge_transfer_fault = gauge_.Transfer_Fault() ? 1 : 0;
    });
    // The event is set after the state was written, so a program it wakes reads the new level, and
    // only on a change: stating the same adapter twice wakes nobody.
    if (adapter != adapter_level_) {
        adapter_level_ = adapter;
        (void)adapter_event_.Set();
    }
}

Board_Reply Board::Handle(std::string_view request) {
    while (!request.empty() && (request.back() == '\r' || request.back() == ' ')) request.remove_suffix(1);
    std::size_t space = request.find(' ');
    std::string_view verb = request.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view() : request.substr(space + 1);
    if (verb == "ping") return Ok();
    if (verb == "i2c1") return I2C1(rest);
    if (verb == "i2c2") return I2C2(rest);
    if (verb == "scenario") return Scenario(rest);
    if (verb == "line") return Line(rest);
    if (verb == "usb") return Usb(rest);
    if (verb == "com") return Open_Port(rest);
    if (verb == "state") return Report();
    if (verb == "bsl") return Loader(rest);
    if (verb == "wlan") return {radio_.Wlan(rest), -1};
    if (verb == "adapter") return {radio_.Adapter(rest), -1};
    if (verb == "reset") {
        {
            // The inner block gives lock_ back before usb_lock_ is taken, so the two are not held
            // together.
            std::lock_guard guard(lock_);
            front_end_.Reset();
        }
        // A device that restarts with the cable in finds it again, as the USB host enumerates a
        // device that comes back: the restarted programs missed the connection made before.
        std::lock_guard announcing(usb_lock_);
        if (const std::uint32_t plug = usb_port_.Live_Plug(); plug != 0) Set_Usb(true, plug);
        return Ok();
    }
    return Error("unknown request \"" + std::string(verb) + "\"");
}

void Board::Set_Model(std::uint8_t model) {
    std::lock_guard guard(lock_);
    front_end_.Identity().model_number = model;
}

// Passes bytes to the front end as a bus write. Its answer does not come in the reply, which says
// only that the bytes were taken: it goes to the I2C queue as frames. The command is recorded
// before the front end judges it, so rejected ones show in the history too.
Board_Reply Board::I2C1(std::string_view hex) {
    auto bytes = From_Hex(hex);
    if (!bytes || bytes->empty()) return Error("bad bytes");
    std::lock_guard guard(lock_);
    std::int64_t now = Now_Ms();
    Record_Commands_Locked(*bytes, now);
    // Both states are read before Receive so that only the command that causes the change acts on
    // it; later commands to a front end already off do not switch the device off again.
    const bool was_in_loader = front_end_.In_Bootstrap_Loader();
    const bool was_powered_off = front_end_.Powered_Off();
    Deliver_Locked(front_end_.Receive(*bytes, now));
    Enter_Loader_On_Command_Locked(was_in_loader);
    // The front end's power-off command cuts the device's supply: the whole device goes off, not
    // the front end alone behind programs that would go on answering with its last values.
    if (!was_powered_off && front_end_.Powered_Off() &&
        !platform::power::Set_System_Power_State(L"", platform::power::Power_State_Off, 0)) {
        std::fprintf(stderr, "devsim: the power-off cannot be handed to the device\n");
    }
    // A command may have started the sampling: the clock takes up its pace at once.
    Hurry_Clock();
    return Ok();
}

// Carries out one transfer of packets, each a direction letter, two hex digits of address, a colon
// and a payload: "w0b:0d" writes one byte to address 0x0b, "r0b:2" reads two from it. Packets run
// in order, so those before a bad or unanswered one have already taken effect. An error names the
// packet by its index from 0.
Board_Reply Board::I2C2(std::string_view packets) {
    auto words = Words(packets);
    if (words.empty()) return Error("no packets");
    std::lock_guard guard(lock_);
    // An idle clock steps the battery only every Idle_Tick_Ms, so the gauge is brought up to date
    // before it is read.
    gauge_.Advance(Now_Ms());
    std::vector<std::uint8_t> read;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        std::uint8_t address = 0;
        if (word.size() < 4 || (word[0] != 'w' && word[0] != 'r') || word[3] != ':' ||
            !Parse_Number(word.substr(1, 2), address, 16)) {
            return Error("bad packet " + std::to_string(i));
        }
        std::string_view payload = word.substr(4);
        bool answered = false;
        if (word[0] == 'w') {
            auto bytes = From_Hex(payload);
            if (!bytes || bytes->empty()) return Error("bad packet " + std::to_string(i));
            // A write to another address does not reach the gauge and ends as a nack, as on a bus
            // where no device has that address.
            answered = address == board::Battery_Gauge_Model::kAddress && gauge_.Write(*bytes);
        } else {
            std::size_t count = 0;
            if (!Parse_Number(payload, count) || count == 0 || count > 4096)
                return Error("bad packet " + std::to_string(i));
            std::vector<std::uint8_t> bytes(count);
            answered = address == board::Battery_Gauge_Model::kAddress && gauge_.Read(bytes);
            // The bytes of several reads are joined in packet order and come back as one hex text,
            // so the caller splits them by the counts it asked for.
            read.insert(read.end(), bytes.begin(), bytes.end());
        }
        if (!answered) return Error("nack " + std::to_string(i));
    }
    return Ok(To_Hex(read.data(), read.size()));
}

// Parses the whole text before applying any of it, so a mistake in the last line leaves the board
// as it was. The statements share one start time, which keeps signals given together in phase.
Board_Reply Board::Scenario(std::string_view text) {
    auto parsed = board::Parse_Scenario(text);
    if (!parsed.Ok()) return Error(parsed.error);
    std::lock_guard guard(lock_);
    std::int64_t now = Now_Ms();
    for (const auto& statement : parsed.statements) {
        board::Apply_Statement(statement, front_end_, gauge_, now);
        // The shared state is where Report gets the status it prints after "wrong-status".
        if (const auto* fault = std::get_if<board::Front_End_Fault_Statement>(&statement)) {
            (void)state_.With_Lock([&](Board_State& s) { s.front_end_wrong_status = fault->status; });
        }
    }
    // The text parsed whole; each of its lines is one statement or none (a comment, a blank).
    const auto before = wiring_;
    // The parsed statements no longer carry their text, but the wiring file keeps it, so each line
    // is parsed again alone to pair the two. A last line without a line break is taken as well.
    for (std::string_view rest = text; !rest.empty();) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        auto one = board::Parse_Scenario(line);
        if (one.Ok() && one.statements.size() == 1) Keep_Wiring_Locked(line, one.statements.front());
    }
    // The file is replaced only when the wiring differs, so a scenario of faults alone does not
    // touch it. If it cannot be written, the wiring still holds for this run and the request
    // succeeds.
    if (wiring_ != before) {
        std::string kept;
        for (const auto& [what, line] : wiring_) kept += line + "\n";
        const auto file = platform::Device_Root() / Wiring_File;
        std::error_code failed;
        std::filesystem::create_directories(file.parent_path(), failed);
        if (const int error = platform::fs::Replace_Host_File(file, kept); error != 0) {
            std::fprintf(stderr, "devsim: cannot keep the wiring: %s\n", std::strerror(error));
        }
    }
    Sync_Board_Locked();
    return Ok();
}

// Remembers the line under a key for what it wires, so a later line for the same input or signal
// replaces the earlier one. Other statements, such as faults, are not kept. The line must hold a
// statement: the trimming relies on a character that is not blank.
void Board::Keep_Wiring_Locked(std::string_view line, const board::Scenario_Statement& statement) {
    const auto first = line.find_first_not_of(" \t");
    const auto last = line.find_last_not_of(" \t\r");
    const std::string text(line.substr(first, last - first + 1));
    if (const auto* input = std::get_if<board::Input_Statement>(&statement)) {
        char what[16];
        // Two digits make the map's text order the order of the channels: "1 input 02" sorts
        // before "1 input 10", which an unpadded 2 would not.
        std::snprintf(what, sizeof what, "1 input %02d", input->channel);
        // An input statement without a sensor unwires the input, so its line goes instead of being
        // kept.
        if (input->sensor) {
            wiring_[what] = text;
        } else {
            wiring_.erase(what);
        }
    } else if (std::holds_alternative<board::Board_Signal_Statement>(statement)) {
        wiring_["2 " + text.substr(0, text.find_first_of(" \t"))] = text;
    }
}

// Without a file the loop finds no lines and the board starts unwired. A line that does not parse
// is reported and skipped; as it is not in wiring_, the next rewrite of the file leaves it out.
void Board::Load_Wiring() {
    std::ifstream file(platform::Device_Root() / Wiring_File);
    std::lock_guard guard(lock_);
    const std::int64_t now = Now_Ms();
    for (std::string line; std::getline(file, line);) {
        auto parsed = board::Parse_Scenario(line);
        if (!parsed.Ok() || parsed.statements.size() != 1) {
            std::fprintf(stderr, "devsim: %s: line not taken: %s\n", Wiring_File, line.c_str());
            continue;
        }
        board::Apply_Statement(parsed.statements.front(), front_end_, gauge_, now);
        Keep_Wiring_Locked(line, parsed.statements.front());
    }
    Sync_Board_Locked();
}

Board_Reply Board::Line(std::string_view arguments) {
    auto words = Words(arguments);
    std::uint32_t line = 0;
    std::uint32_t level = 0;
    if (words.size() != 2 || !Parse_Number(words[0], line) || line >= platform::board_state::Line_Count ||
        !Parse_Number(words[1], level) || level > 1) {
        return Error("usage: line N 0|1 (N 0-63)");
    }
    std::lock_guard guard(lock_);
    // The level is active low: 0 means the adapter is in. It is set through the gauge because
    // Sync_Board_Locked copies the gauge's level over the line at every step, and would undo one
    // written directly.
    if (line == platform::board_state::Line_Adapter) {
        gauge_.Set_Adapter_Connected(level == 0);
        Sync_Board_Locked();
        return Ok();
    }
    // This level is also copied from the gauge at every step, so a driven value would not last.
    if (line == platform::board_state::Line_Charger_Status) return Error("line 28 follows the charger");
    bool changed = false;
    (void)state_.With_Lock([&](Board_State& s) {
        changed = platform::board_state::Drive_Line(s, line, static_cast<std::uint8_t>(level));
    });
    // Set after With_Lock has returned, so a program that wakes finds the new level and need not
    // wait for this thread to release the state.
    if (changed && line == platform::board_state::Line_Trigger_Input) (void)trigger_event_.Set();
    if (changed) (void)lines_driven_.Set();
    return Ok();
}

// The argument must match exactly. usb_lock_ is held throughout, so the watcher cannot announce a
// change of its own between ending a plug and stating the cable out.
Board_Reply Board::Usb(std::string_view arguments) {
    std::lock_guard announcing(usb_lock_);
    if (arguments == "connect") {
        Set_Usb(true, usb_port_.Live_Plug());
        return Ok();
    }
    if (arguments == "disconnect") {
        // The plug in ends as a pulled cable ends; its program's terminal hangs up.
        (void)usb_port_.End_Plug();
        Set_Usb(false, 0);
        return Ok();
    }
    if (arguments == "hold" || arguments == "follow") {
        // The notification matters for "follow"; after "hold" a sleeping watcher finds its
        // condition still false and sleeps on.
        usb_held_ = arguments == "hold";
        usb_released_.notify_all();
        return Ok();
    }
    return Error("usage: usb connect|disconnect|hold|follow");
}

Board_Reply Board::Open_Port(std::string_view arguments) {
    auto words = Words(arguments);
    if (words.size() != 2 || words[0] != "open") return Error("usage: com open COM8|COM3");
    if (words[1] == "COM8") {
        // The device side of the plug in: a program that opens it holds that plug, and no later one.
        std::lock_guard announced(usb_lock_);
        const Usb_Line::Device_Side side = usb_port_.Duplicate_Device_Side();
        if (side.fd < 0) return Error("no cable in");
        // Counted only once a device side was really handed out, so an attempt without a cable
        // does not look like a server that has its end.
        ++usb_port_openings_;
        // The plug's number goes with the descriptor, as in "ok plug 4", so the program can tell
        // which plug it holds when the cable state changes later.
        Board_Reply reply = Ok("plug " + std::to_string(side.plug));
        reply.fd = side.fd;
        return reply;
    }
    if (words[1] != "COM3") return Error("no port " + std::string(words[1]));
    int fd = loader_port_.Duplicate_Device_Side();
    if (fd < 0) return Error("port not available");
    Board_Reply reply = Ok();
    reply.fd = fd;
    return reply;
}

// Prints the shared state from one copy, so its values belong together and its lock is not held
// while formatting. The model values follow under lock_ and may be slightly newer than the copy.
Board_Reply Board::Report() {
    Board_State s{};
    if (!state_.With_Lock([&](Board_State& current) { s = current; })) return Error("board state locked");
    std::ostringstream out;
    out << "lines ";
    // Without the cast a byte would be printed as a character instead of a digit.
    for (std::uint8_t level : s.line_level) out << static_cast<int>(level);
    out << "\nhigh";
    for (std::uint32_t line = 0; line < platform::board_state::Line_Count; ++line) {
        if (s.line_level[line] != 0) out << ' ' << line;
    }
    out << "\nbuzzer " << (s.buzzer_on ? "on" : "off") << " tone " << s.buzzer_tone << " requests "
        << s.buzzer_requests << "\nbacklight " << s.backlight_level << "\nkey-click " << s.key_click
        << "\nusb " << (s.usb_connected ? "connected" : "disconnected") << "\nusb-terminal "
        << usb_port_.Terminal_Name() << "\nusb-plugs " << usb_port_.Plugs() << "\nusb-plug "
        << usb_port_.Live_Plug() << "\nusb-refused " << usb_port_.Refused() << "\nusb-port opened "
        << usb_port_openings_.load() << "\nloader-terminal " << loader_port_.Terminal_Name();
    for (int bus = 0; bus < 2; ++bus) {
        out << "\ni2c" << bus + 1 << " master " << s.i2c_master_mode[bus] << " frequency "
            << s.i2c_frequency_hz[bus];
    }
    std::lock_guard guard(lock_);
    char battery[160];
    std::snprintf(battery, sizeof battery, "battery %s charge %.1f %% voltage %.3f V current %.3f A",
                  gauge_.Battery_Connected() ? "connected" : "disconnected", gauge_.State_Of_Charge() * 100.0,
                  gauge_.Battery_Voltage(), gauge_.Battery_Current());
    out << "\nadapter " << (gauge_.Adapter_Connected() ? "connected" : "disconnected") << "\n" << battery;
    out << "\nfrontend " << (front_end_.Running() ? "running" : "stopped");
    if (front_end_.Powered_Off()) out << " powered-off";
    if (front_end_.In_Bootstrap_Loader()) out << " bootstrap-loader";
    if (const auto& config = front_end_.Configuration()) {
        out << " period " << config->period_ms << " ms entries";
        for (const auto& e : config->entries) {
            out << " (" << int(e.input) << ',' << int(e.input_type) << ',' << int(e.sensor_type) << ','
                << int(e.sub_type) << ')';
        }
    } else {
        out << " unconfigured";
    }
    // Called with lock_ held, which is the permitted order: bsl_lock_ may be taken after lock_,
    // not before it.
    out << "\n" << Loader_Report();
    out << "\nrejected-commands " << front_end_.Rejected_Commands() << "\nundelivered-frames " << undelivered_
        << " malformed-replies " << deframer_.Dropped();
    out << "\nfault frontend " << Fault_Name(front_end_.Fault());
    if (front_end_.Fault() == board::Front_End_Fault::Wrong_Status) out << ' ' << s.front_end_wrong_status;
    out << "\nfault gauge " << (gauge_.Transfer_Fault() ? "transfer" : "none");
    for (const auto& [what, line] : wiring_) out << "\nwiring " << line;
    out << "\ncommands " << s.command_count;
    // The oldest command still in the ring. If the ring held 16 and 20 commands had come, this is
    // 4: the loop prints sequences 5 to 20, oldest first, from slots 4 to 15 and then 0 to 3.
    std::uint32_t first =
        s.command_count > platform::board_state::Command_History
            ? s.command_count - static_cast<std::uint32_t>(platform::board_state::Command_History)
            : 0;
    for (std::uint32_t n = first; n < s.command_count; ++n) {
        const auto& record = s.commands[n % platform::board_state::Command_History];
        // The command's id is its third byte, so a shorter record has no name to look up.
        std::string name = record.length >= 3 ? Command_Name(record.bytes[2]) : "short";
        out << "\ncommand " << record.sequence << " at " << record.at_ms << " ms " << name << ' '
            << To_Hex(record.bytes, record.length);
    }
    // The status line comes last, after the content lines, and tells the reader that the report is
    // complete.
    out << "\nok\n";
    return {out.str(), -1};
}

}  // namespace devsim
