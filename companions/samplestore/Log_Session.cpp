#include "companions/samplestore/Log_Session.h"

#include <cstdio>

#include "companions/samplestore/Log_File_Name.h"
#include "platform/fs/File_System.h"
#include "platform/trace/Trace.h"

namespace samplestore {

namespace {

void Trace(const std::wstring& text) { platform::trace::Debug_Output(L"SampleStore: " + text); }

// The first read fills a new area from the settings file; a filled area is the current record.
Param_Store::Data_Session_Parameters Current_Data_Session(Param_Store::Configuration_Manager& settings) {
    auto list = settings.Initialize_Data_Session(false);
    if (list.Count < 1) list = settings.Initialize_Data_Session(true);
    return list.Records[0];
}

}  // namespace

Log_Setup Read_Log_Setup(Param_Store::Configuration_Manager& settings,
                         std::optional<std::uint32_t> started_at) {
    Log_Setup setup;
    std::wstring language;
    (void)Param_Store::Configuration_Manager::Get_Current_Language_ID(language);
    setup.session = Current_Data_Session(settings);
    // The library makes every folder of the path but the last.
    setup.folder = settings.Get_Log_Path();
    if (Param_Store::Configuration_Manager::Directory_Exists(setup.folder.c_str()) == 0) {
        (void)platform::fs::Create_Directory(setup.folder);
    }
    const auto channels = settings.Initialize_Channel(false);
    Param_Store::About_Parameter_List about;
    (void)settings.Device_About_Get(about);
    const Param_Store::Channel_Parameter_List none;
    setup.header = Header_Of(about, setup.session, channels ? *channels : none,
                             language.empty() ? Default_Language_Code : std::wstring_view(language));
    // The rows' times of day are the start's plus the ticks since: both read at one moment.
    const platform::Local_Time_At_Clock read = platform::Get_Local_Time_At_Clock();
    setup.start = read.local;
    setup.start_ms = read.monotonic_ns / 1'000'000;
    setup.start_tick = static_cast<std::uint32_t>(setup.start_ms);
    if (started_at) {
        // Seen a little after it was made: the start is moved back to the change's own moment (a
        // tick ahead of now is one this program's reading raced with: taken as now).
        const std::int32_t ago = static_cast<std::int32_t>(setup.start_tick - *started_at);
        if (ago > 0) {
            platform::File_Time now{};
            (void)platform::System_Time_To_File_Time(setup.start, now);
            (void)platform::File_Time_To_System_Time(now - static_cast<platform::File_Time>(ago) * 10000,
                                                     setup.start);
            setup.start_tick = *started_at;
            setup.start_ms -= ago;
        }
        setup.from_start_tick = true;
    }
    return setup;
}

Log_Session::Log_Session(const Log_Setup& setup)
    : header_(setup.header),
      start_ms_(setup.start_ms),
      last_tick_(setup.start_tick),
      last_arrival_ms_(setup.start_ms),
      assembler_(setup.header.channels.size(),
                 Passes_Per_Row(setup.header.sampling_period_ms, setup.header.logging_period_ms),
                 setup.header.averaged, setup.header.sampling_period_ms, setup.from_start_tick) {
    (void)platform::System_Time_To_File_Time(setup.start, start_);
    const auto path = Free_Log_Path(setup.folder, Log_File_Base_Name(setup.session, setup.start),
                                    Log_File_Extension(setup.session));
    if (!path) {
        Trace(L"no free log file name in " + setup.folder);
        return;
    }
    file_ = platform::fs::Open_Stream(*path, "wb");
    if (!file_) {
        Trace(L"the log file " + *path + L" cannot be made (error " +
              std::to_wstring(platform::fs::Last_Error()) + L"); the log is not kept");
        return;
    }
    path_ = *path;
    // Unbuffered: each Write reaches the file in one piece, never half a row held back.
    (void)std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    Write(Format_Header(header_), 0);
}

bool Log_Session::Medium_Lost() {
    if (!file_) return true;
    if (platform::fs::Get_File_Attributes(path_) != platform::fs::Invalid_Attributes) return false;
    Trace(L"the log file " + path_ + L" is gone (medium pulled); the rest of the log is not kept");
    file_.reset();
    return true;
}

std::int64_t Log_Session::Measured_Ms(std::uint32_t tick) {
    // A value comes seconds at most after it was measured, so the monotonic clock tells which of
    // the distances the ticks' difference stands for (it differs by whole 2^32 ms) is the real
    // one: the one nearest to the clock's own distance since the value before came (a value
    // measured just before the start, still on its way then, lies before it).
    constexpr std::int64_t Wrap = std::int64_t{1} << 32;
    const std::int64_t arrival_ms = platform::Monotonic_Ns() / 1'000'000;
    std::int64_t distance = static_cast<std::int32_t>(tick - last_tick_);
    const std::int64_t ran = arrival_ms - last_arrival_ms_;
    if (ran - distance > Wrap / 2) distance += ((ran - distance + Wrap / 2) / Wrap) * Wrap;
    last_tick_ = tick;
    last_elapsed_ms_ += distance;
    last_arrival_ms_ = arrival_ms;
    return last_elapsed_ms_;
}

void Log_Session::Add(const live_data::Stored_Sample_Record& record) {
    // Values measured before the start are placed too: the assembler passes over a pass measured
    // before it as a whole.
    std::optional<std::int64_t> at_ms;
    if (record.tick_known != 0) at_ms = Measured_Ms(record.tick_ms);
    if (record.channel >= 0 && static_cast<std::size_t>(record.channel) < header_.channels.size()) {
        if (!pass_records_.empty() && record.channel <= pass_records_.back().channel) pass_records_.clear();
        pass_records_.push_back(record);
    }
    assembler_.Add(record, at_ms, pending_, &pending_times_);
}

std::vector<live_data::Stored_Sample_Record> Log_Session::Cut_Before(
    const live_data::Stored_Sample_Record& record) {
    std::vector<live_data::Stored_Sample_Record> cut;
    if (assembler_.Cut_Before(record.channel)) cut.swap(pass_records_);
    pass_records_.clear();
    return cut;
}

void Log_Session::Flush() {
    if (pending_.empty()) return;
    // Values that carry no time (none came from the front end) are placed when they are written.
    const std::int64_t now_ms = platform::Monotonic_Ns() / 1'000'000 - start_ms_;
    std::string text;
    for (std::size_t r = 0; r < pending_.size(); ++r) {
        ++rows_made_;
        const std::int64_t elapsed_ms = pending_times_[r].at_ms.value_or(now_ms);
        platform::System_Time time{};
        (void)platform::File_Time_To_System_Time(
            start_ + static_cast<platform::File_Time>(elapsed_ms * 10000), time);
        text += Format_Row(rows_made_, time, pending_[r], header_.channels, pending_times_[r].missing);
    }
    const auto rows = static_cast<std::uint64_t>(pending_.size());
    pending_.clear();
    pending_times_.clear();
    Write(text, rows);
}

void Log_Session::Finish() {
    assembler_.Finish(pending_, &pending_times_);
    Flush();
    if (assembler_.Ignored() > 0) {
        Trace(std::to_wstring(assembler_.Ignored()) + L" values of channels outside the log were dropped");
    }
    if (rows_lost_ > 0) Trace(std::to_wstring(rows_lost_) + L" rows of the log could not be kept");
    file_.reset();
}

void Log_Session::Write(const std::string& text, std::uint64_t rows) {
    if (!file_) {
        rows_lost_ += rows;
        return;
    }
    // A pulled card takes the file with it; an open stream could go on writing to it where it
    // now lies (the simulated slot keeps the card's folder aside), so the file must still be
    // where the log began.
    if (platform::fs::Get_File_Attributes(path_) == platform::fs::Invalid_Attributes) {
        Trace(L"the log file " + path_ + L" is gone (medium pulled); the rest of the log is not kept");
        rows_lost_ += rows;
        file_.reset();
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size();
    if (written && std::fflush(file_.get()) == 0) {
        rows_written_ += rows;
        return;
    }
    // A full or pulled medium: what reached the file stays; the rest of the log has nowhere to go.
    Trace(L"the log file " + path_ +
          L" cannot be written (medium missing or full); the rest of the log is not kept");
    rows_lost_ += rows;
    file_.reset();
}

}  // namespace samplestore
