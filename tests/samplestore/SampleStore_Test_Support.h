#pragma once

// The storage program end to end: a device root with the board, the engine and "SampleStore.exe"
// as real processes; the test plays the touch-screen program (it starts and stops the logs and
// takes the display data) and reads the files back.

#include <signal.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Engine_Test_Support.h"
#include "tests/engine/Test_Channels.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/review/testing/Stored_Log.h"

namespace engine_test {

namespace fs = std::filesystem;
using Read_Log = review_log::testing::Stored_Log;
using review_log::testing::Read_Stored_Log;

// Where the logs of the guest user go on the internal memory.
inline constexpr std::wstring_view Guest_Log_Folder = L"/NANDFlash/0409/Profiles/GUEST/Log/";

class SampleStore_Test : public Engine_Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Engine_Test::SetUp());
        // The device's key exists once the device has been set up; the language is read from it.
        ASSERT_TRUE(platform::registry::Key::Create(platform::registry::Root::Local_Machine,
                                                    Param_Store::registry_values::Device_Key));
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409"),
                  Param_Store::Registry_Success);
        ASSERT_NO_FATAL_FAILURE(Store_Tank_Session());
        store_ = std::make_unique<Child_Process>("SampleStore.exe");
        // The touch-screen side takes the display data, as on the device, so that queue never fills.
        ASSERT_EQ(Display().StartThread(), 1);
    }

    // The data session the tests log with, stored in the current settings: internal memory, one
    // file named "tank" in the first format.
    void Store_Tank_Session() {
        Param_Store::Data_Session_Parameters session;
        session.Storage_Field = 2;  // internal memory
        session.File_Naming = 1;
        session.File_Type = 1;
        ASSERT_TRUE(Param_Store::Set_Record_Text(session.File_Name, L"tank"));
        ASSERT_EQ(settings_.Data_Session_Set(session), 0);
    }

    void TearDown() override {
        if (store_) {
            ::kill(store_->Pid(), SIGTERM);
            EXPECT_EQ(store_->Wait(30s), 0);
            store_.reset();
        }
        Engine_Test::TearDown();
    }

    void Start_With_Channel() {
        auto channel = Percent_Of_Ten_Volts();
        ASSERT_TRUE(Param_Store::Set_Record_Text(channel.Custom_Unit, L"%"));
        Start_With_Channel(channel);
    }

    void Start_With_Channel(const Param_Store::Channel_Parameters& channel) {
        Ask("scenario input 0 voltage constant 2.5");
        (void)settings_.Initialize_Channel(false);
        Start_Engine();
        ASSERT_TRUE(Wait_For_Start_Up());
        Poll_Commands();
        const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
        ASSERT_EQ(settings_.Channel_Settings_Set(channel), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    }

    // The folders are matched without regard to letter case, as on the device.
    static fs::path Log_File(const std::string& name) {
        const auto path = platform::fs::Host_Path(std::wstring(Guest_Log_Folder) + platform::From_Utf8(name));
        EXPECT_TRUE(path);
        return path.value_or(fs::path());
    }

    static std::string Content(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static Read_Log Read(const fs::path& file) { return Read_Stored_Log(Content(file)); }

    // Whether the last row whose line end has arrived holds `value` in its first column. A log
    // being written may end in a row still in the making, with some of its fields or none yet.
    static bool Last_Value_Near(const Read_Log& log, double value) {
        for (auto row = log.rows.rbegin(); row != log.rows.rend(); ++row) {
            if (row->number == log.record_total)
                return !row->values.empty() && std::abs(row->values[0] - value) < 0.05;
        }
        return false;
    }

    // Waits until the file reads as a log of at least `rows` rows.
    Read_Log Wait_For_Rows(const fs::path& file, std::size_t rows) {
        Read_Log log;
        EXPECT_TRUE(Eventually([&] {
            log = Read(file);
            return log.result == 0 && log.rows.size() >= rows;
        })) << file
            << ": " << log.rows.size() << " rows, result " << log.result << ", starts\n"
            << Content(file).substr(0, 1000);
        return log;
    }

    // Waits until the storage program reports the file closed (every row written): the log has its
    // final form. Each report is taken once, so a later log of the same name waits for its own.
    Read_Log Wait_Until_Closed(const fs::path& file) {
        EXPECT_TRUE(Reported_Closed(file.filename().string()))
            << file << ": the storage program never closed it";
        return Read(file);
    }

    bool Reported_Closed(const std::string& name) {
        const auto lower = [](std::string text) {
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        const std::string wanted = lower(name);
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            for (auto it = closed_logs_.begin(); it != closed_logs_.end(); ++it) {
                const std::string path = lower(*it);
                if (path.size() > wanted.size() && path.ends_with(wanted) &&
                    (path[path.size() - wanted.size() - 1] == '/' ||
                     path[path.size() - wanted.size() - 1] == '\\')) {
                    closed_logs_.erase(it);
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (!store_ || left <= 0ms) return false;
            const auto line = store_->Read_Line(left);
            if (!line) return false;
            if (line->starts_with(program_reports::Log_Closed)) {
                closed_logs_.push_back(line->substr(program_reports::Log_Closed.size()));
            }
        }
    }

    // "hh:mm:ss.mmm"
    static long Ms_Of_Day(const std::string& label) {
        return ((std::stol(label.substr(0, 2)) * 60 + std::stol(label.substr(3, 2))) * 60 +
                std::stol(label.substr(6, 2))) *
                   1000 +
               std::stol(label.substr(9, 3));
    }

    // Every row numbered in order with one value of the channel, the record total the last.
    static void Expect_Whole(const Read_Log& log) {
        ASSERT_EQ(log.result, 0);
        ASSERT_EQ(log.channels.size(), 1u);
        EXPECT_EQ(log.channels[0].Channel_Name, L"Level");
        EXPECT_EQ(log.channels[0].Eng_Unit, L"%");
        EXPECT_EQ(log.channels[0].Decimal_Places, 2);
        EXPECT_EQ(log.record_total, static_cast<int>(log.rows.size()));
        for (std::size_t r = 0; r < log.rows.size(); ++r) {
            ASSERT_EQ(log.rows[r].number, static_cast<int>(r + 1));
            ASSERT_EQ(log.rows[r].field_count, 3u) << r;
        }
    }

    Param_Store::Configuration_Manager settings_;
    std::unique_ptr<Child_Process> store_;
    std::vector<std::string> closed_logs_;  // device paths reported closed, not waited for yet
};

}  // namespace engine_test
