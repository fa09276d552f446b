// Every sample once, at its time, on a device booted by `device` (headless, model 3): ramps on
// three inputs, sampled at the fastest rate three inputs allow and logged at every sample, while
// Modbus/TCP clients connect and leave, the cable is replugged and the storage program is killed
// (the watchdog restarts every program, and a new log goes on). Then:
// - every row's values lie on their ramp's line at the row's time within one period of its travel,
//   across both logs (the line's slope and start are the ramp's within the conversion's gain);
// - the rows step by exactly one period: no sample missing, repeated or late;
// - every stretch the PC streamed equals the log, sample for sample;
// - every live value a Modbus client read is one of the log's values;
// - the front end samples at the stored rate at every check.
// The ramps are placed in time by the host's clock around the scenario's command, which is the
// clock the device's rows are written in (a fresh root's device clock is the host's).

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/process/Process.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Device_Output.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "tests/boot_e2e/Guest_Logs.h"
#include "tests/modbus/Modbus_Test_Support.h"
#include "tests/ui/PC_Serial_Link.h"
#include "ui/review/testing/Stored_Log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using boot_e2e::Content;
using boot_e2e::Set_Log_Mode;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Device_Output;
using platform::testing::Eventually;

// Three inputs in use: 40 ms is the fastest rate (code 4), and the log takes every sample.
constexpr int Rate_Code = 4;
constexpr double Period_Ms = 40.0;
constexpr int Channels = 3;
// Ramps over two minutes, well inside the channels' 0-10 V: 1-1.3 mV a period, shown to 0.1 mV.
struct Ramp {
    double from, to;
};
constexpr Ramp Ramps[Channels] = {{0.5, 4.5}, {4.5, 0.5}, {1.0, 4.0}};
constexpr double Ramp_Seconds = 120.0;
// A value's text has four decimals; the stream's six are compared at the log's.
constexpr double Value_Step = 0.0001;

double Slope_Per_Ms(const Ramp& ramp) { return (ramp.to - ramp.from) / (Ramp_Seconds * 1000.0); }

constexpr double Day_Ms = 86400000.0;

// The local time of day of the host's clock (the rows' clock), in ms.
double Wall_Ms() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    (void)localtime_r(&seconds, &local);
    const double ms =
        std::chrono::duration<double, std::milli>(now - std::chrono::system_clock::from_time_t(seconds))
            .count();
    return ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 + ms;
}

// A row's time as the review shows it ("HH:MM:SS.mmm", the device's local time) in ms of the day,
// taken on the same day as `near` (a log that runs over midnight).
std::optional<double> Row_Ms(const std::string& label, double near) {
    int h = 0, m = 0, sec = 0, ms = 0;
    if (std::sscanf(label.c_str(), "%d:%d:%d.%d", &h, &m, &sec, &ms) != 4) return std::nullopt;
    double at = ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + ms;
    if (at - near > Day_Ms / 2) at -= Day_Ms;
    if (near - at > Day_Ms / 2) at += Day_Ms;
    return at;
}

struct Logged_Row {
    double at_ms;
    std::vector<double> values;
};

// A stretch of the serial stream, between the reply to DATA 1 and the reply to DATA 0: each
// channel's values in the order they came.
using Stream_Stretch = std::map<int, std::vector<double>>;

class Timing_Device {
public:
    explicit Timing_Device(const platform::testing::Temp_Device_Root& root)
        : root_(root), device_(platform::testing::Boot_Options{}.Root(root.Path()).Model('3')) {}
    ~Timing_Device() { pc_.Close(); }

    void Boot() {
        ASSERT_TRUE(device_.Wait_Running()) << device_.Output().All();
        // The engine's start-up reads the front end's calibration back: values before it are
        // converted with the defaults, a few millivolts off.
        ASSERT_TRUE(
            Eventually([&] { return device_.Output().Saw("AcqEngine start-up done"); }, Booted_Device_Limit))
            << device_.Output().All();
        for (int c = 0; c < Channels; ++c) {
            char line[96];
            std::snprintf(line, sizeof line, "input %d voltage ramp %.1f %.1f %.0f", c, Ramps[c].from,
                          Ramps[c].to, Ramp_Seconds);
            ramp_start_earliest_ms_[c] = Wall_Ms();
            Child_Process scenario("devctl", {"--root", root_.Path().string(), "scenario", line});
            ASSERT_EQ(scenario.Wait(30s), 0);
            ramp_start_latest_ms_[c] = Wall_Ms();
        }
        ASSERT_NO_FATAL_FAILURE(Plug());
    }

    void Plug() { ASSERT_NO_FATAL_FAILURE(pc_.Plug(root_.Path() / "run" / "COM8", 90s)); }
    void Replug() {
        pc_.Close();
        ASSERT_NO_FATAL_FAILURE(Plug());
    }

    // The PC sets up the rates and, on a new device, the three voltage channels (the guest's
    // settings, kept over a restart of the programs).
    void Set_Up() {
        // The rate first: the list may not be sampled at the rate the device had (its fastest).
        const std::string rates = "% 0 0 00527 SRATE " + std::to_string(Rate_Code) + "; LRATE " +
                                  std::to_string(Rate_Code) + "; LMODE 0;";
        ASSERT_EQ(pc_.Request(rates, 60s), "0xA5 0x00 0x00 00527 12 ERRID 15001; ");
        const std::string kept = pc_.Request("% 0 0 00517 CHL ?;", 60s);
        if (kept == "0xA5 0x00 0x00 00517 16 CHL 1:1,2:2,3:3; ") return;
        for (int c = 0; c < Channels; ++c) {
            const std::string request = "% 0 0 00516 CHID " + std::to_string(c + 1) +
                                        "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " + std::to_string(c) +
                                        "; IRANG 4; IMIN 0; IMAX 10; DMIN 0; DMAX 10; NAME Ramp" +
                                        std::to_string(c + 1) + "; DECP 4;";
            ASSERT_EQ(pc_.Request(request, 60s), "0xA5 0x00 0x00 00516 12 ERRID 15001; ") << request;
        }
    }

    // The front end's period against the stored rate (asked while nothing streams).
    void Check_Rate() {
        EXPECT_EQ(pc_.Request("% 0 0 00527 SRATE ?;", 60s),
                  "0xA5 0x00 0x00 00527 8 SRATE " + std::to_string(Rate_Code) + "; ");
        // Right after the rate was set, its configuration may still be on its way to the board.
        std::string frontend;
        EXPECT_TRUE(Eventually([&] {
            Child_Process devctl("devctl", {"--root", root_.Path().string(), "state"});
            while (auto line = devctl.Read_Line(30s)) {
                if (line->starts_with("frontend ")) frontend = *line;
            }
            (void)devctl.Wait(30s);
            return frontend.starts_with("frontend running period 40 ms");
        })) << frontend;
        ++rate_checks_;
    }

    std::vector<fs::path> Logs() const { return boot_e2e::Guest_Logs(root_.Path()); }
    static review_log::testing::Stored_Log Read(const fs::path& file) {
        return boot_e2e::Read_Whole_Rows(file);
    }
    // Starts a log and returns its file once it holds rows.
    std::optional<fs::path> Start_Log() const { return boot_e2e::Start_Guest_Log(root_.Path()); }

    // One stretch of the stream: DATA 1, frames until every channel has `samples` values, DATA 0,
    // and every frame up to its reply.
    void Stream(int samples) {
        ASSERT_TRUE(pc_.Send_Request("% 0 0 00557 DATA 1;"));
        ASSERT_EQ(pc_.Next_Frame(60s), "0xA5 0x00 0x00 00557 12 ERRID 15001; ");
        Stream_Stretch stretch;
        auto enough = [&] {
            for (int c = 1; c <= Channels; ++c) {
                if (stretch[c].size() < static_cast<std::size_t>(samples)) return false;
            }
            return true;
        };
        auto take = [&](const std::string& frame) {
            const auto at = frame.find(" DATA ");
            if (at == std::string::npos) return false;
            std::istringstream items(frame.substr(at + 6, frame.rfind(';') - at - 6));
            for (std::string item; std::getline(items, item, ',');) {
                const auto colon = item.find(':');
                stretch[std::stoi(item.substr(0, colon))].push_back(std::stod(item.substr(colon + 1)));
            }
            return true;
        };
        while (!enough()) {
            const auto frame = pc_.Next_Frame(60s);
            ASSERT_TRUE(frame) << "the stream stopped";
            ASSERT_TRUE(take(*frame)) << *frame;
        }
        ASSERT_TRUE(pc_.Send_Request("% 0 0 00557 DATA 0;"));
        for (;;) {
            const auto frame = pc_.Next_Frame(60s);
            ASSERT_TRUE(frame) << "no reply to DATA 0";
            if (!take(*frame)) {
                ASSERT_EQ(*frame, "0xA5 0x00 0x00 00557 12 ERRID 15001; ");
                break;
            }
        }
        stretches_.push_back(std::move(stretch));
    }

    // A Modbus/TCP client connects, reads the live values of the three channels until they move,
    // and leaves.
    void Modbus_Visit() {
        auto client = modbus_test::Connect(device_.Modbus_Port());
        ASSERT_NE(client, nullptr);
        std::uint16_t model = 0;
        ASSERT_TRUE(Eventually([&] {
            return modbus_read_registers(client.get(), 500, 1, &model) == 1 && model == 3;
        })) << "the network link did not open";
        std::vector<float> first;
        ASSERT_TRUE(Eventually([&] {
            std::uint16_t words[2 * Channels] = {};
            if (modbus_read_registers(client.get(), 530, 2 * Channels, words) != 2 * Channels) return false;
            std::vector<float> values;
            for (int c = 0; c < Channels; ++c) {
                values.push_back(
                    std::bit_cast<float>(static_cast<std::uint32_t>(words[2 * c]) << 16 | words[2 * c + 1]));
            }
            if (std::find(values.begin(), values.end(), 0.0f) != values.end()) return false;
            if (first.empty()) first = values;
            if (values == first) return false;
            for (float v : values) modbus_values_.push_back(v);
            return true;
        })) << "no moving live values over Modbus";
    }

    void Kill_Storage_Program() {
        int pid = 0;
        for (const auto& entry : platform::process::Process_Snapshot()) {
            if (entry.exe_name == L"SampleStore.exe") pid = entry.id;
        }
        ASSERT_NE(pid, 0);
        const auto seen = device_.Output().Count();
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ASSERT_TRUE(Eventually([&] {
            return device_.Output().Saw("Watchdog: SampleStore.exe ended unexpectedly", seen);
        })) << device_.Output().All();
        ASSERT_TRUE(Eventually([&] { return device_.Output().Saw("AcqEngine start-up done", seen); },
                               Booted_Device_Limit))
            << device_.Output().All();
    }

    void Stop_Log() {
        const auto seen = device_.Output().Count();
        ASSERT_NO_FATAL_FAILURE(Set_Log_Mode(0));
        ASSERT_TRUE(Eventually([&] { return device_.Output().Saw("SampleStore log closed: ", seen); }));
    }

    // The rows of a log with their times; fails the test on a row it cannot read.
    std::vector<Logged_Row> Rows(const fs::path& file) const {
        const auto log = Read(file);
        EXPECT_EQ(log.result, 0) << file;
        std::vector<Logged_Row> rows;
        for (const auto& row : log.rows) {
            const auto at = Row_Ms(row.label, ramp_start_earliest_ms_[0]);
            EXPECT_TRUE(at) << row.label;
            EXPECT_EQ(row.values.size(), static_cast<std::size_t>(Channels)) << row.label;
            if (!at || row.values.size() != static_cast<std::size_t>(Channels)) continue;
            rows.push_back({*at, row.values});
        }
        return rows;
    }

    // The window of the scenario command that started the ramp of channel `c` (0-based).
    double Ramp_Start_Earliest_Ms(int c) const { return ramp_start_earliest_ms_[c]; }
    double Ramp_Start_Latest_Ms(int c) const { return ramp_start_latest_ms_[c]; }
    const std::vector<Stream_Stretch>& Stretches() const { return stretches_; }
    const std::vector<float>& Modbus_Values() const { return modbus_values_; }
    int Rate_Checks() const { return rate_checks_; }
    const Device_Output& Output() const { return device_.Output(); }

private:
    const platform::testing::Temp_Device_Root& root_;
    platform::testing::Booted_Device device_;
    e2e_test::PC_Serial_Link pc_;
    double ramp_start_earliest_ms_[Channels] = {};
    double ramp_start_latest_ms_[Channels] = {};
    std::vector<Stream_Stretch> stretches_;
    std::vector<float> modbus_values_;
    int rate_checks_ = 0;
};

// The row of `rows` whose channel `c` holds `value` (the ramps never repeat a value); none when
// no row does.
std::optional<std::size_t> Row_Of(const std::vector<Logged_Row>& rows, int c, double value) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (std::fabs(rows[r].values[static_cast<std::size_t>(c)] - value) <= Value_Step * 0.6) return r;
    }
    return std::nullopt;
}

TEST(Sample_Timing, EverySampleOnceAtItsTimeInTheLogTheStreamAndModbusWhateverTheLinksDo) {
    platform::testing::Temp_Device_Root root;
    Timing_Device device(root);
    ASSERT_NO_FATAL_FAILURE(device.Boot());
    ASSERT_NO_FATAL_FAILURE(device.Set_Up());
    ASSERT_NO_FATAL_FAILURE(device.Check_Rate());
    const auto first = device.Start_Log();
    ASSERT_TRUE(first) << "no log with rows\n" << device.Output().All();

    for (int visit = 0; visit < 3; ++visit) {
        ASSERT_NO_FATAL_FAILURE(device.Stream(25));
        ASSERT_NO_FATAL_FAILURE(device.Modbus_Visit());
        ASSERT_NO_FATAL_FAILURE(device.Check_Rate());
        if (visit == 1) {
            ASSERT_NO_FATAL_FAILURE(device.Replug());
        }
    }
    ASSERT_NO_FATAL_FAILURE(device.Stream(25));

    // The watchdog restarts every program; the log of the killed one keeps its rows, the PC sets
    // the rates again and a new log goes on.
    ASSERT_NO_FATAL_FAILURE(device.Kill_Storage_Program());
    ASSERT_NO_FATAL_FAILURE(device.Replug());
    ASSERT_NO_FATAL_FAILURE(device.Set_Up());
    ASSERT_NO_FATAL_FAILURE(device.Check_Rate());
    const auto second = device.Start_Log();
    ASSERT_TRUE(second) << "no log after the restart\n" << device.Output().All();
    ASSERT_NE(*first, *second);
    ASSERT_NO_FATAL_FAILURE(device.Modbus_Visit());
    ASSERT_NO_FATAL_FAILURE(device.Check_Rate());
    ASSERT_NO_FATAL_FAILURE(device.Stream(25));
    ASSERT_NO_FATAL_FAILURE(device.Stop_Log());

    std::vector<std::vector<Logged_Row>> logs{device.Rows(*first), device.Rows(*second)};
    for (const auto& rows : logs) {
        ASSERT_GE(rows.size(), 20u);
        // One period from row to row (the printed millisecond may round either way).
        for (std::size_t r = 1; r < rows.size(); ++r) {
            EXPECT_NEAR(rows[r].at_ms - rows[r - 1].at_ms, Period_Ms, 1.0)
                << "rows " << r << " and " << r + 1 << " are not one sample apart";
        }
    }
    // Each channel's values against its ramp, over both logs together (the second log's times go on
    // from the first's, across the restart): a straight line in the rows' times, every row on it
    // within one period of the ramp's travel. The line is fitted, not taken from the scenario:
    // the front end's conversion has a gain error of its own (up to a few per cent), which a
    // nominal line would read as time. Its slope is the ramp's within that error, and the ramp
    // started within the scenario's command, give or take that error over the time since.
    for (int c = 0; c < Channels; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const double t0 = logs[0].front().at_ms;
        double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
        for (const auto& rows : logs) {
            for (const auto& row : rows) {
                const double t = row.at_ms - t0, v = row.values[ci];
                n += 1;
                st += t;
                sv += v;
                stt += t * t;
                stv += t * v;
            }
        }
        const double slope = (n * stv - st * sv) / (n * stt - st * st);
        const double offset = (sv - slope * st) / n;
        const double nominal = Slope_Per_Ms(Ramps[c]);
        EXPECT_NEAR(slope / nominal, 1.0, 0.1) << "channel " << c + 1;
        for (std::size_t l = 0; l < logs.size(); ++l) {
            double worst = 0;
            std::size_t worst_row = 0;
            for (std::size_t r = 0; r < logs[l].size(); ++r) {
                const double off =
                    std::fabs(logs[l][r].values[ci] - (offset + slope * (logs[l][r].at_ms - t0)));
                if (off > worst) {
                    worst = off;
                    worst_row = r;
                }
            }
            EXPECT_LE(worst / std::fabs(slope), Period_Ms)
                << "channel " << c + 1 << ", log " << l + 1 << ": row " << worst_row + 1
                << " holds the ramp of another time (ms off)";
        }
        const double start = t0 + (Ramps[c].from - offset) / slope;
        const double since = logs[1].back().at_ms - device.Ramp_Start_Latest_Ms(c);
        EXPECT_GE(start, device.Ramp_Start_Earliest_Ms(c) - Period_Ms - 0.1 * since) << "channel " << c + 1;
        EXPECT_LE(start, device.Ramp_Start_Latest_Ms(c) + Period_Ms + 0.1 * since) << "channel " << c + 1;
    }

    // Each streamed stretch is a run of the log's samples, one after the other; only its ends may
    // lie outside a log (the stream ran before a log began or after it ended).
    ASSERT_EQ(device.Stretches().size(), 5u);
    for (std::size_t s = 0; s < device.Stretches().size(); ++s) {
        for (const auto& [channel, values] : device.Stretches()[s]) {
            ASSERT_GE(channel, 1);
            ASSERT_LE(channel, Channels);
            const int c = channel - 1;
            std::optional<std::pair<std::size_t, std::size_t>> last;  // log, row
            std::size_t matched = 0;
            bool after_log = false;
            for (std::size_t i = 0; i < values.size(); ++i) {
                std::optional<std::pair<std::size_t, std::size_t>> at;
                for (std::size_t l = 0; l < logs.size() && !at; ++l) {
                    if (auto row = Row_Of(logs[l], c, values[i])) at = std::make_pair(l, *row);
                }
                if (!at) {
                    if (last && !after_log) {
                        EXPECT_EQ(last->second + 1, logs[last->first].size())
                            << "stretch " << s << " channel " << channel << ": streamed value " << values[i]
                            << " after row " << last->second + 1 << " is in no log";
                        after_log = true;
                    }
                    continue;
                }
                if (after_log) {
                    ADD_FAILURE() << "stretch " << s << " channel " << channel
                                  << " left the log and came back";
                } else if (last) {
                    EXPECT_EQ(at->first, last->first);
                    EXPECT_EQ(at->second, last->second + 1)
                        << "stretch " << s << " channel " << channel << ": after row " << last->second + 1
                        << " the stream carries row " << at->second + 1;
                }
                last = at;
                ++matched;
            }
            EXPECT_GT(matched, 0u) << "stretch " << s << " channel " << channel
                                   << " shares no sample with a log";
        }
    }

    // Every live value a client read is a logged sample.
    ASSERT_FALSE(device.Modbus_Values().empty());
    for (float value : device.Modbus_Values()) {
        bool found = false;
        for (const auto& rows : logs) {
            for (int c = 0; c < Channels && !found; ++c) {
                for (const auto& row : rows) {
                    if (std::fabs(row.values[static_cast<std::size_t>(c)] - value) <=
                        Value_Step * 0.6 + 1e-6) {
                        found = true;
                        break;
                    }
                }
            }
        }
        EXPECT_TRUE(found) << "the Modbus value " << value << " is no logged sample";
    }
    EXPECT_EQ(device.Rate_Checks(), 6);
}

}  // namespace
