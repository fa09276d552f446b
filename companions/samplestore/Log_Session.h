#pragma once

// One log: from the change to logging until the change away from it. The file is made and its
// header written when the log starts; values become rows (Row_Assembler), each at the time its
// values were measured (the device time of the log's start moved by the time their ticks have run
// since the tick of the start, across any number of the tick count's wraps: never a count of rows,
// which a lost or late value would shift for every row after it). A tick is 32 bits and wraps
// every 49.7 days: of the times it can stand for, a value's is the one nearest to what the
// device's monotonic clock ran since the value before came, so two rows any distance apart keep
// their dates. A row after samples that never came says how many (Format_Row). Each Flush writes the
// rows completed so far in one piece and hands them to the medium, so that a power loss or a
// kill keeps every row written before it. A medium that is missing, full or pulled is traced;
// the log then goes on without a file (its values are still taken off the queue) and the rows
// it could not keep are counted.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Live_Data.h"
#include "companions/samplestore/Log_File_Format.h"
#include "companions/samplestore/Row_Assembler.h"
#include "platform/clock/Clock.h"
#include "platform/fs/File_Stream.h"
#include "settings/Configuration_Manager.h"

namespace samplestore {

// What a log needs to know at its start.
struct Log_Setup {
    std::wstring folder;  // the current user's log folder on the chosen medium (device path)
    Param_Store::Data_Session_Parameters session;
    Log_Header header;
    platform::System_Time start{};  // device local time
    std::uint32_t start_tick = 0;   // the tick count at `start`
    std::int64_t start_ms = 0;      // the device's monotonic time at `start` (ms)
    // The log began at `start_tick` (the log mode's change): values measured before it are not
    // its own. None: every value taken is.
    bool from_start_tick = false;
};

// Reads the log folder (made when missing), the data session, the channel list and the about
// texts through the settings library. `started_at`: the tick count at which the log mode changed
// to logging (the log's start, when the program sees the change later); none: now.
Log_Setup Read_Log_Setup(Param_Store::Configuration_Manager& settings,
                         std::optional<std::uint32_t> started_at = std::nullopt);

class Log_Session {
public:
    explicit Log_Session(const Log_Setup& setup);
    Log_Session(const Log_Session&) = delete;
    Log_Session& operator=(const Log_Session&) = delete;

    bool Has_File() const { return file_ != nullptr; }
    // True when the rest of the log has nowhere to go: the file could not be made, the medium
    // took no more, or the file is gone (a pulled card takes it with it). Looked at between
    // rows too, so a pull is seen while the log waits for its next row.
    bool Medium_Lost();
    // The file's device path; empty when none could be made.
    const std::wstring& Path() const { return path_; }

    // A value of the log's channels (a value measured before a start at a tick is placed too, and
    // its pass left out as a whole: see Row_Assembler).
    void Add(const live_data::Stored_Sample_Record& record);
    // The log stopped before `record` was measured: a pass under way that it would have continued
    // (a math channel listed before its sources carries the pass before's time) is not the log's.
    // Returns that pass's values as they came, for a log that starts at once (none when no pass
    // was cut).
    std::vector<live_data::Stored_Sample_Record> Cut_Before(const live_data::Stored_Sample_Record& record);
    void Flush();
    // The log ends: the last pass is written and the file closed.
    void Finish();

    std::uint64_t Rows_Written() const { return rows_written_; }
    std::uint64_t Rows_Lost() const { return rows_lost_; }

private:
    void Write(const std::string& text, std::uint64_t rows);

    // When a value was measured, in ms from the log's start.
    std::int64_t Measured_Ms(std::uint32_t tick);

    Log_Header header_;
    platform::File_Time start_{};
    std::int64_t start_ms_ = 0;
    // The last tick placed, its time from the start, and the monotonic time at which it came.
    std::uint32_t last_tick_ = 0;
    std::int64_t last_elapsed_ms_ = 0;
    std::int64_t last_arrival_ms_ = 0;
    Row_Assembler assembler_;
    // The values of the pass under way, as they came.
    std::vector<live_data::Stored_Sample_Record> pass_records_;
    std::vector<Row_Values> pending_;
    std::vector<Row_Time> pending_times_;
    std::wstring path_;
    platform::fs::Stream file_;
    std::uint64_t rows_made_ = 0;
    std::uint64_t rows_written_ = 0;
    std::uint64_t rows_lost_ = 0;
};

}  // namespace samplestore
