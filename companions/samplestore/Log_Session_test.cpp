// A log from its settings to its file, on a device root of its own with the real settings
// library: where the file goes, what it holds while the log runs and after it, and a medium
// that cannot take it.

#include "companions/samplestore/Log_Session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/clock/Test_Clock.h"
#include "platform/fs/Device_Path.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"
#include "settings/Record_Text.h"
#include "ui/review/testing/Stored_Log.h"

namespace samplestore {
namespace {

namespace fs = std::filesystem;

class Log_Session_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409"),
                  Param_Store::Registry_Success);
        (void)settings_.Initialize_Channel(false);
    }
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    void Use_Medium(int storage_field, int logging_rate_index = 0, int sampling_rate_index = 0) {
        Param_Store::Data_Session_Parameters session;
        session.Sampling_Rate_Index = sampling_rate_index;
        session.Storage_Field = storage_field;
        session.File_Naming = 1;
        session.File_Type = 1;
        session.Logging_Rate_Index = logging_rate_index;
        ASSERT_TRUE(Param_Store::Set_Record_Text(session.File_Name, L"run"));
        ASSERT_EQ(settings_.Data_Session_Set(session), 0);
    }

    void Add_Channel(const wchar_t* name, int number) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = 1;
        record.Input_Type = 2;
        record.Channel_Number = number;
        record.Decimal_Places = 2;
        ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
        ASSERT_EQ(settings_.Channel_Settings_Set(record), 0);
    }

    static std::string Content(const std::wstring& device_path) {
        auto host = platform::fs::Host_Path(device_path);
        EXPECT_TRUE(host);
        std::ifstream in(*host, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A pass of values measured at `tick` (the tick count); none: values without a time.
    static void Add_Pass(Log_Session& log, std::initializer_list<double> values,
                         std::optional<std::uint32_t> tick = std::nullopt) {
        std::int32_t channel = 0;
        for (double v : values) {
            live_data::Stored_Sample_Record record;
            record.channel = channel++;
            record.value = v;
            record.tick_ms = tick.value_or(0);
            record.tick_known = tick ? 1 : 0;
            log.Add(record);
        }
    }

    platform::testing::Temp_Device_Root root_;
    Param_Store::Configuration_Manager settings_;
};

TEST_F(Log_Session_Test, TheLogGoesToTheUsersLogFolderOnTheChosenMedium) {
    struct Case {
        int storage_field;
        const char* present;  // medium folder made before the log starts, or none
        const wchar_t* root;
    };
    const Case cases[] = {
        {1, "SDMemory", L"/SDMemory/"},
        {1, nullptr, L"/NANDFlash/"},  // no card: the internal memory
        {0, "Hard Disk", L"/Hard Disk/"},
        {2, "SDMemory", L"/NANDFlash/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storage_field);
        for (const char* medium : {"SDMemory", "Hard Disk"}) fs::remove_all(root_.Path() / medium);
        if (c.present != nullptr) fs::create_directory(root_.Path() / c.present);
        ASSERT_NO_FATAL_FAILURE(Use_Medium(c.storage_field));
        const auto setup = Read_Log_Setup(settings_);
        EXPECT_EQ(setup.folder, std::wstring(c.root) + L"0409/Profiles/GUEST/Log");
        EXPECT_EQ(Param_Store::Configuration_Manager::Directory_Exists(setup.folder.c_str()), 1);
    }
}

TEST_F(Log_Session_Test, RowsReachTheFileAsTheyComeAndEachLogHasItsOwnFile) {
    ASSERT_NO_FATAL_FAILURE(Use_Medium(2));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Level", 0));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Flow", 1));

    auto setup = Read_Log_Setup(settings_);
    ASSERT_EQ(setup.header.channels.size(), 2u);
    Log_Session first(setup);
    ASSERT_TRUE(first.Has_File());
    EXPECT_EQ(first.Path(), L"/NANDFlash/0409/Profiles/GUEST/Log/run.csv");
    Add_Pass(first, {1.5, 2.5}, setup.start_tick + 8);
    Add_Pass(first, {3.5, 4.5}, setup.start_tick + 16);
    first.Flush();

    // Still logging: what was flushed is in the file, readable as a log.
    auto log = review_log::testing::Read_Stored_Log(Content(first.Path()));
    ASSERT_EQ(log.result, 0);
    EXPECT_EQ(log.record_total, 2);
    ASSERT_EQ(log.channels.size(), 2u);
    EXPECT_EQ(log.channels[1].Channel_Name, L"Flow");
    ASSERT_EQ(log.rows.size(), 2u);
    EXPECT_EQ(log.rows[1].values, (std::vector<double>{3.5, 4.5}));

    Add_Pass(first, {5.5}, setup.start_tick + 24);  // the log ends in mid-pass: the pass is still written
    first.Finish();
    EXPECT_EQ(first.Rows_Written(), 3u);
    EXPECT_EQ(first.Rows_Lost(), 0u);
    log = review_log::testing::Read_Stored_Log(Content(first.Path()));
    ASSERT_EQ(log.rows.size(), 3u);
    EXPECT_EQ(log.rows[2].values, (std::vector<double>{5.5, 4.5}));
    // 8 ms apart, the fastest rate.
    EXPECT_NE(log.rows[0].label, log.rows[1].label);

    Log_Session second(Read_Log_Setup(settings_));
    EXPECT_EQ(second.Path(), L"/NANDFlash/0409/Profiles/GUEST/Log/run_1.csv");
    second.Finish();
    EXPECT_EQ(review_log::testing::Read_Stored_Log(Content(second.Path())).result, 1);  // a log without rows
    EXPECT_EQ(review_log::testing::Read_Stored_Log(Content(first.Path())).record_total, 3);
}

TEST_F(Log_Session_Test, RowsOfASlowerLoggingRateAreSpacedByItsPeriod) {
    ASSERT_NO_FATAL_FAILURE(Use_Medium(2, 5));  // sampling 8 ms, logging 1 s: 125 passes a row
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Level", 0));
    const auto setup = Read_Log_Setup(settings_);
    Log_Session log(setup);
    for (int pass = 1; pass <= 250; ++pass) {
        Add_Pass(log, {static_cast<double>(pass)}, setup.start_tick + 8u * static_cast<std::uint32_t>(pass));
    }
    log.Finish();
    const auto read = review_log::testing::Read_Stored_Log(Content(log.Path()));
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].values, std::vector<double>{125.0});
    EXPECT_EQ(read.rows[1].values, std::vector<double>{250.0});
    // hh:mm:ss.mmm one second apart (the minute may turn in between).
    const auto seconds = [](const std::string& label) {
        return std::stoi(label.substr(3, 2)) * 60 + std::stoi(label.substr(6, 2));
    };
    EXPECT_EQ((seconds(read.rows[1].label) - seconds(read.rows[0].label) + 3600) % 3600, 1);
    EXPECT_EQ(read.rows[0].label.substr(9, 3), read.rows[1].label.substr(9, 3));
}

// A row's time is when its values were measured: a sample that never came leaves its gap in the
// times, and the rows after it keep their own times (a count of rows would move every later row
// one period early); a value measured before the start, still on its way then, lies before it.
// A tick of 0 is a time like any other.
TEST_F(Log_Session_Test, EachRowIsAtTheTimeItsValuesWereMeasuredNotAtItsCount) {
    ASSERT_NO_FATAL_FAILURE(Use_Medium(2));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Level", 0));
    auto setup = Read_Log_Setup(settings_);
    setup.start.wHour = 10;
    setup.start.wMinute = 0;
    setup.start.wSecond = 0;
    setup.start.wMilliseconds = 500;
    setup.start_tick = 0xFFFFFFF0u;  // the tick count wraps during the log
    Log_Session log(setup);
    const std::uint32_t at[] = {0xFFFFFFF0u - 8u, 0xFFFFFFF0u, 0xFFFFFFF0u + 8u, 0xFFFFFFF0u + 16u,
                                0xFFFFFFF0u + 24u};
    for (std::uint32_t tick : at) Add_Pass(log, {1.0}, tick);
    log.Finish();
    const auto read = review_log::testing::Read_Stored_Log(Content(log.Path()));
    ASSERT_EQ(read.rows.size(), 5u);
    std::vector<std::string> times;
    for (const auto& row : read.rows) times.push_back(row.label);
    EXPECT_EQ(times, (std::vector<std::string>{"10:00:00.492", "10:00:00.500", "10:00:00.508", "10:00:00.516",
                                               "10:00:00.524"}));
}

// A log stopped in the middle of a pass, a math channel listed before its sources (it carries the
// pass before's time), and another started at once: the pass measured after the stop is not the
// stopped log's, and the next log, given its values as they came, begins with it.
TEST_F(Log_Session_Test, APassTheStopCutsInTwoIsTheWholeFirstRowOfTheLogStartedAfterIt) {
    ASSERT_NO_FATAL_FAILURE(Use_Medium(2, 3, 3));  // sampled and logged every 100 ms
    for (auto [name, number] : {std::pair{L"Sum", 0}, {L"A", 1}, {L"B", 2}})
        ASSERT_NO_FATAL_FAILURE(Add_Channel(name, number));
    auto value = [](std::int32_t channel, double v, std::uint32_t tick) {
        live_data::Stored_Sample_Record record;
        record.channel = channel;
        record.value = v;
        record.tick_ms = tick;
        record.tick_known = 1;
        return record;
    };
    auto setup = Read_Log_Setup(settings_);
    setup.from_start_tick = true;
    const std::uint32_t s = setup.start_tick;
    auto stopped = std::make_unique<Log_Session>(setup);
    ASSERT_TRUE(stopped->Has_File());
    for (std::uint32_t pass = 1; pass <= 2; ++pass) {
        stopped->Add(value(0, pass * 10.0, s + 100 * (pass - 1)));
        stopped->Add(value(1, pass * 10.0 + 1, s + 100 * pass));
        stopped->Add(value(2, pass * 10.0 + 2, s + 100 * pass));
    }
    // Stopped at s + 250: the third pass's math value (made at s + 200) came before the stop, its
    // inputs (s + 300) after it.
    stopped->Add(value(0, 30, s + 200));
    const auto after_stop = value(1, 31, s + 300);
    auto carried = stopped->Cut_Before(after_stop);
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].value, 30.0);
    stopped->Finish();
    const auto first = review_log::testing::Read_Stored_Log(Content(stopped->Path()));
    ASSERT_EQ(first.rows.size(), 2u);
    EXPECT_EQ(first.rows[1].values, (std::vector<double>{20.0, 21.0, 22.0}));

    // Started at s + 260.
    auto next_setup = setup;
    next_setup.start_tick = s + 260;
    next_setup.start_ms += 260;
    platform::File_Time start{};
    ASSERT_TRUE(platform::System_Time_To_File_Time(setup.start, start));
    ASSERT_TRUE(platform::File_Time_To_System_Time(start + 260 * 10000, next_setup.start));
    Log_Session next(next_setup);
    ASSERT_TRUE(next.Has_File());
    ASSERT_NE(next.Path(), stopped->Path());
    carried.push_back(after_stop);
    carried.push_back(value(2, 32, s + 300));
    carried.push_back(value(0, 40, s + 300));
    carried.push_back(value(1, 41, s + 400));
    carried.push_back(value(2, 42, s + 400));
    for (const auto& record : carried) next.Add(record);
    next.Finish();
    const auto second = review_log::testing::Read_Stored_Log(Content(next.Path()));
    ASSERT_EQ(second.rows.size(), 2u);
    EXPECT_EQ(second.rows[0].values, (std::vector<double>{30.0, 31.0, 32.0}));
    EXPECT_EQ(second.rows[1].values, (std::vector<double>{40.0, 41.0, 42.0}));
    // "HH:MM:SS.mmm", in ms.
    auto ms = [](const std::string& label) {
        int h = 0, m = 0, sec = 0, milli = 0;
        EXPECT_EQ(std::sscanf(label.c_str(), "%d:%d:%d.%d", &h, &m, &sec, &milli), 4) << label;
        return ((h * 60 + m) * 60 + sec) * 1000 + milli;
    };
    EXPECT_EQ(ms(second.rows[1].label) - ms(second.rows[0].label), 100);
    EXPECT_EQ(ms(second.rows[0].label) - ms(first.rows[1].label), 100);
    EXPECT_EQ(second.rows[0].field_count, first.rows[1].field_count)
        << "the next log's first row says samples are missing";
}

// Samples that never came between two rows (a front end restarted, a value lost on its way) are
// told in the row after them; the record numbers go on one by one, as the review counts rows.
TEST_F(Log_Session_Test, TheRowAfterSamplesThatNeverCameSaysHowMany) {
    ASSERT_NO_FATAL_FAILURE(Use_Medium(2));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Level", 0));
    auto setup = Read_Log_Setup(settings_);
    setup.header.sampling_period_ms = 100;  // every sample a row
    setup.header.logging_period_ms = 100;
    Log_Session log(setup);
    const std::uint32_t at[] = {100, 200, 300, 700, 800, 1000};
    for (std::uint32_t tick : at) Add_Pass(log, {static_cast<double>(tick)}, setup.start_tick + tick);
    log.Finish();
    const auto read = review_log::testing::Read_Stored_Log(Content(log.Path()));
    ASSERT_EQ(read.rows.size(), 6u);
    std::vector<std::size_t> fields;
    for (std::size_t r = 0; r < read.rows.size(); ++r) {
        EXPECT_EQ(read.rows[r].number, static_cast<int>(r + 1));
        EXPECT_EQ(read.rows[r].values, std::vector<double>{static_cast<double>(at[r])});
        fields.push_back(read.rows[r].field_count);
    }
    EXPECT_EQ(fields, (std::vector<std::size_t>{3, 3, 3, 4, 3, 4}));
    const auto content = Content(log.Path());
    EXPECT_NE(content.find(",700.00,3 samples missing before this row\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find(",1000.00,1 sample missing before this row\r\n"), std::string::npos) << content;
}

// A log at a slow rate runs for weeks: its rows keep their dates past 24.8 days (where a tick's
// distance from the start no longer fits a signed 32-bit number) and past the tick count's wraps
// every 49.7 days, whichever tick the log started at and however its rows were flushed, also when
// two rows are more than 24.8 days apart (a log that waits on its trigger). The device's clock
// runs on as the rows come (a test clock moved to each row's time).
TEST_F(Log_Session_Test, RowsOfALogRunningForMonthsKeepTheirDatesAcrossTheTickCountsWraps) {
    struct Case {
        std::uint32_t start_tick;
        std::size_t rows_per_flush;
        int days_apart = 1;  // 61 rows: 60 days, or 20 or 30 times that (24 or 36 wraps)
    };
    const Case cases[] = {
        {1000u, 1},         // 24.8 days in, then the wrap at 49.7
        {0x7FFFFF00u, 7},   // past 2^31 ms on the first day
        {0xFFFFFFF0u, 61},  // wraps at once; all in one flush
        {0xA0000000u, 13}, {1000u, 5, 20}, {1000u, 1, 30}, {0xFFFFFFF0u, 3, 30},
    };
    constexpr int Rows = 61;
    constexpr std::uint32_t Day_Ms = 86'400'000u;
    ASSERT_NO_FATAL_FAILURE(Use_Medium(2));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Level", 0));
    for (const auto& c : cases) {
        SCOPED_TRACE("start tick " + std::to_string(c.start_tick) + ", rows " + std::to_string(c.days_apart) +
                     " days apart");
        platform::testing::Test_Clock clock;
        auto setup = Read_Log_Setup(settings_);
        setup.start = platform::System_Time{2024, 3, 5, 1, 10, 0, 0, 500};
        setup.start_tick = c.start_tick;
        Log_Session log(setup);
        std::vector<std::string> expected;
        std::int64_t clock_at_ms = 0;
        for (int row = 0; row < Rows; ++row) {
            // Days apart and a little more each time, so that the clock's time moves too.
            const int day = row * c.days_apart;
            const auto late_ms = static_cast<std::uint32_t>(row) * 37u;
            const std::int64_t at_ms = std::int64_t{day} * Day_Ms + late_ms;
            clock.Advance(std::chrono::milliseconds(at_ms - clock_at_ms));
            clock_at_ms = at_ms;
            const std::uint32_t tick = c.start_tick + static_cast<std::uint32_t>(at_ms);
            Add_Pass(log, {static_cast<double>(row)}, tick);
            if ((static_cast<std::size_t>(row) + 1) % c.rows_per_flush == 0) log.Flush();

            const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} +
                                                   std::chrono::days{day}};
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%02u/%02u/%04d 10:00:%02u.%03u", unsigned{date.month()},
                          unsigned{date.day()}, int{date.year()}, (500u + late_ms) / 1000u,
                          (500u + late_ms) % 1000u);
            expected.push_back(std::to_string(row + 1) + "," + stamp);
        }
        log.Finish();
        std::vector<std::string> stamps;
        const std::regex row_start(R"(^(\d+,\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3}),)");
        std::istringstream lines(Content(log.Path()));
        for (std::string line; std::getline(lines, line);) {
            if (std::smatch m; std::regex_search(line, m, row_start)) stamps.push_back(m[1]);
        }
        EXPECT_EQ(stamps, expected);
    }
}

TEST_F(Log_Session_Test, AMediumThatCannotTakeTheFileLosesTheLogButNothingElse) {
    ASSERT_NO_FATAL_FAILURE(Use_Medium(2));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Level", 0));
    // A file where the log folder should be: neither the folder nor the log can be made.
    const auto profile = root_.Path() / "NANDFlash" / "0409" / "Profiles" / "GUEST";
    fs::create_directories(profile);
    std::ofstream(profile / "Log") << "in the way";

    Log_Session log(Read_Log_Setup(settings_));
    EXPECT_FALSE(log.Has_File());
    EXPECT_TRUE(log.Path().empty());
    Add_Pass(log, {1.0});
    Add_Pass(log, {2.0});
    log.Finish();
    EXPECT_EQ(log.Rows_Written(), 0u);
    EXPECT_EQ(log.Rows_Lost(), 2u);
    std::ifstream in(profile / "Log");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "in the way");
}

// A medium that fills up in mid-log: a limit on the size of files this process writes stands in
// for the full card (the write fails as it would, with the signal of an oversized file ignored).
class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes) {
        (void)::getrlimit(RLIMIT_FSIZE, &previous_);
        previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~File_Size_Limit() {
        (void)::setrlimit(RLIMIT_FSIZE, &previous_);
        (void)::signal(SIGXFSZ, previous_handler_);
    }
    bool Ok() const { return ok_; }

private:
    rlimit previous_{};
    sighandler_t previous_handler_ = SIG_DFL;
    bool ok_ = false;
};

TEST_F(Log_Session_Test, AMediumThatFillsUpKeepsTheRowsWrittenBefore) {
    ASSERT_NO_FATAL_FAILURE(Use_Medium(2));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Level", 0));
    Log_Session log(Read_Log_Setup(settings_));
    ASSERT_TRUE(log.Has_File());
    for (int pass = 1; pass <= 10; ++pass) Add_Pass(log, {static_cast<double>(pass)});
    log.Flush();
    const auto before_full = Content(log.Path()).size();
    {
        File_Size_Limit full(before_full + 200);  // room for a few more rows only
        ASSERT_TRUE(full.Ok());
        for (int pass = 11; pass <= 100; ++pass) Add_Pass(log, {static_cast<double>(pass)});
        log.Flush();
        EXPECT_FALSE(log.Has_File());  // given up: the rest of the log has nowhere to go
        for (int pass = 101; pass <= 110; ++pass) Add_Pass(log, {static_cast<double>(pass)});
        log.Finish();
    }
    EXPECT_EQ(log.Rows_Written(), 10u);
    EXPECT_EQ(log.Rows_Lost(), 100u);
    // Every row written before the medium filled is still there; the last may be cut short.
    const auto read = review_log::testing::Read_Stored_Log(Content(log.Path()));
    ASSERT_EQ(read.result, 0);
    ASSERT_GE(read.rows.size(), 10u);
    for (std::size_t r = 0; r < 10; ++r) EXPECT_EQ(read.rows[r].values, std::vector<double>{r + 1.0}) << r;
}

// The SD card pulled in mid-log, as the simulated slot does it: the card's folder goes aside
// with the open file. The rows written before stay on the card; nothing reaches it afterwards.
TEST_F(Log_Session_Test, APulledCardKeepsTheRowsWrittenBeforeAndGetsNoMore) {
    ASSERT_NO_FATAL_FAILURE(Use_Medium(1));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(L"Level", 0));
    fs::create_directories(root_.Path() / "SDMemory");
    Log_Session log(Read_Log_Setup(settings_));
    ASSERT_TRUE(log.Has_File());
    for (int pass = 1; pass <= 10; ++pass) Add_Pass(log, {static_cast<double>(pass)});
    log.Flush();
    const fs::path file = *platform::fs::Host_Path(log.Path());
    const fs::path aside = root_.Path() / "run" / "removed-media";
    fs::create_directories(aside);
    fs::rename(root_.Path() / "SDMemory", aside / "SDMemory");

    for (int pass = 11; pass <= 20; ++pass) Add_Pass(log, {static_cast<double>(pass)});
    log.Flush();
    EXPECT_FALSE(log.Has_File());
    log.Finish();
    EXPECT_EQ(log.Rows_Written(), 10u);
    EXPECT_EQ(log.Rows_Lost(), 10u);
    const fs::path moved = aside / "SDMemory" / fs::relative(file, root_.Path() / "SDMemory");
    ASSERT_TRUE(fs::exists(moved)) << moved;
    std::ifstream in(moved, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto read = review_log::testing::Read_Stored_Log(text.str());
    ASSERT_EQ(read.result, 0);
    ASSERT_EQ(read.rows.size(), 10u);
    for (std::size_t r = 0; r < 10; ++r) EXPECT_EQ(read.rows[r].values, std::vector<double>{r + 1.0}) << r;
}

}  // namespace
}  // namespace samplestore
