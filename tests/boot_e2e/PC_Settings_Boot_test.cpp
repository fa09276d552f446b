// What a PC sets over the USB serial port of a booted device (`device --headless`), as the device
// then acts on it: alarm mail set up on the submission port reaches a real SMTP server (aiosmtpd
// with STARTTLS) on loopback when the board's level climbs through the alarm's limit, and names the
// device's time of the alarm; the rates follow the screen's rules (a logging rate asked faster than
// the sampling rate or no whole multiple of it is refused, a sampling rate alone carries the
// logging rate, the inputs in use bound the sampling rate); a log at a slow rate makes its rows as
// fast as that rate and no faster, also when the PC stores other rates while it runs (the screen's
// Save stores them too; they apply to the next log); and a log at 40-ms samples and 200-ms rows has
// rows 200 ms apart under a header that says so.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "acq_engine/mail/testing/Submission_Server.h"
#include "platform/clock/Clock.h"
#include "platform/drivers/Board_Link.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "settings/alarm_history/Alarm_History_File.h"
#include "tests/boot_e2e/Device_Boot_Support.h"

namespace boot_e2e::pc_settings_boot {

std::string Frame(int code, std::string_view payload) {
    char head[64];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d %zu ", code, payload.size());
    return std::string(head) + std::string(payload) + " ";
}
const std::string Accepted = "ERRID 15001;";
const std::string Refused = "ERRID 15234;";

// The data rows of a log file ("n,MM/DD/YYYY hh:mm:ss.mmm,values"): their time stamps in
// milliseconds of the day; and its "Logging rate" header line.
struct Log_Rows {
    std::string logging_rate;
    std::vector<long long> stamps_ms;
};

Log_Rows Read_Log(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    Log_Rows log;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("Logging rate,")) log.logging_rate = line;
        unsigned number = 0, month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, milli = 0;
        // A row still being written is not counted: it ends with its line end.
        if (std::sscanf(line.c_str(), "%u,%u/%u/%u %u:%u:%u.%u", &number, &month, &day, &year, &hour, &minute,
                        &second, &milli) == 8 &&
            in.good()) {
            log.stamps_ms.push_back(((hour * 60LL + minute) * 60 + second) * 1000 + milli);
        }
    }
    return log;
}

class PC_Settings_Boot : public Device_Fixture {
protected:
    void TearDown() override {
        if (device_) Stop_Device(*device_);
        ::unsetenv("SSL_CERT_FILE");
        Device_Fixture::TearDown();
    }

    std::string Ask(const std::string& request) { return pc_.Request(request); }

    // The device's clock: this test shares the device's root, so its local time is the device's.
    static platform::File_Time Device_Local_Time() {
        platform::File_Time now = 0;
        (void)platform::System_Time_To_File_Time(platform::Get_Local_Time(), now);
        return now;
    }

    static void Scenario(const std::string& statement) {
        const auto reply = platform::board_link::Request("scenario " + statement);
        ASSERT_TRUE(reply && reply->ok) << statement;
    }

    // The one log file whose name begins with `prefix`, once it exists.
    fs::path Log_Named(std::string_view prefix) const {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root_.Path() / "NANDFlash", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && entry.path().extension() == ".csv") return entry.path();
        }
        return {};
    }
    fs::path Slow_Log() const { return Log_Named("slow"); }

    std::unique_ptr<Booted_Device> device_;
    server::testing::PC_Serial_Client pc_;
};

TEST_F(PC_Settings_Boot, MailOnTheSubmissionPortRatesTheScreenAllowsAndASlowLogStampedByItsSamples) {
    const auto certificates = root_.Path() / "certificates";
    fs::create_directories(certificates);
    mail::testing::Submission_Server mail_server(31);
    ASSERT_NO_FATAL_FAILURE(mail_server.Start(certificates));
    // The engine the device starts trusts this server's certificate only.
    ::setenv("SSL_CERT_FILE", (certificates / "server.pem").c_str(), 1);

    device_ = Start_Device();
    ASSERT_NO_FATAL_FAILURE(Scenario("input 0 voltage constant 1"));
    ASSERT_NO_FATAL_FAILURE(pc_.Plug(root_.Path() / "run" / "COM8", 120s));
    // A mail's subject is the model the engine reads from the front end at its start.
    ASSERT_TRUE(
        Eventually([&] { return Ask("% 0 0 00593 MODEL ?;") != Frame(593, "MODEL ;"); }, Booted_Device_Limit))
        << "the engine never stored the board's model";

    // A voltage channel on input 0 (-10 to 10 V), listed so that it is channel 1.
    ASSERT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 4; IMIN -10; "
                  "IMAX 10; DMIN -10; DMAX 10; NAME Tank; DECP 2;"),
              Frame(516, Accepted));
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1;"));

    // A logging rate asked faster than the sampling rate is refused and changes nothing; a
    // slower sampling rate alone carries the logging rate with it, as the screen's lists do; a
    // second input in use makes 125 samples/s one the page does not offer.
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 2; LRATE 2;"), Frame(527, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 15; LRATE 2;"), Frame(527, Refused));
    EXPECT_EQ(Ask("% 0 0 00527 LRATE 2; SRATE 9;"), Frame(527, Refused));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 2;LRATE 2;"));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 9;"), Frame(527, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 9;LRATE 9;"));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 2;"), Frame(527, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 2;LRATE 9;"));
    ASSERT_EQ(Ask("% 0 0 00516 CHID 2; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 1; IRANG 4; IMIN -10; "
                  "IMAX 10; DMIN -10; DMAX 10; NAME Pump; DECP 2;"),
              Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 3;LRATE 9;"));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 2;"), Frame(527, Refused));
    ASSERT_EQ(Ask("% 0 0 00518 CHID 2;"), Frame(518, Accepted));
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 2; LRATE 2;"), Frame(527, Accepted));
    // A row is a whole number of samples: 100-ms rows from 40-ms samples (which were logged 120 ms
    // apart under a header of 100 ms) and 20-ms rows from 8-ms samples are refused in either order
    // of the items; a sampling rate alone carries a logging rate it is no whole multiple of to the
    // next slower one that is.
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 4; LRATE 5;"), Frame(527, Refused));
    EXPECT_EQ(Ask("% 0 0 00527 LRATE 5; SRATE 4;"), Frame(527, Refused));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 2; LRATE 3;"), Frame(527, Refused));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 2;LRATE 2;"));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 3; LRATE 5;"), Frame(527, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 4;"), Frame(527, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 4;LRATE 6;"));
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 2; LRATE 2;"), Frame(527, Accepted));

    // Alarm mail on the submission port, then a High alarm at 5 V with its mail flag.
    const int port = mail_server.Port();
    ASSERT_EQ(Ask("% 0 0 00597 SMTP " + mail_server.Address() + "; PORT " + std::to_string(port) +
                  "; FROM daq@plant.example; TO op@plant.example; USER daq; PSW Right-Pw1; BODY Tank-high;"),
              Frame(597, Accepted));
    EXPECT_EQ(Ask("% 0 0 00597 PORT ?;"), Frame(597, "PORT " + std::to_string(port) + ";"));
    ASSERT_EQ(Ask("% 0 0 00532 ACHL ?;"), Frame(532, "ACHL ;"));
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TLOW 0;TUPR 5;HYSTE 1;AOUT 1;AMAIL 1;AENABLE 1;"),
              Frame(531, Accepted));
    const platform::File_Time before = Device_Local_Time();
    ASSERT_NO_FATAL_FAILURE(Scenario("input 0 voltage ramp 1 9 3"));
    const auto mail = mail_server.Next_Mail(90s);
    ASSERT_TRUE(mail) << "no mail arrived";
    const platform::File_Time after = Device_Local_Time();
    EXPECT_TRUE(mail->tls);
    EXPECT_EQ(mail->to, std::vector<std::string>{"op@plant.example"});
    EXPECT_NE(mail->data.find("Tank-high"), std::string::npos) << mail->data;
    // The body starts with the alarm's history line: its time is the device's time of the alarm.
    const std::size_t line_at = mail->data.find("AlarmTime:");
    ASSERT_NE(line_at, std::string::npos) << mail->data;
    const std::string line = mail->data.substr(line_at, mail->data.find("\r\n", line_at) - line_at);
    const auto entry = Param_Store::Parse_Alarm_History_Line(std::wstring(line.begin(), line.end()));
    ASSERT_TRUE(entry) << line;
    EXPECT_EQ(entry->Channel_Number, 1);
    platform::File_Time alarm_time = 0;
    ASSERT_TRUE(platform::System_Time_To_File_Time(entry->Alarm_Time, alarm_time)) << line;
    EXPECT_GE(alarm_time, before) << line;
    EXPECT_LE(alarm_time, after) << line;

    // A log at 1 row a second from 5 samples a second, on the internal memory.
    ASSERT_EQ(Ask("% 0 0 00526 FPATH 2; FTYPE 1; FCREA 0; FNAMG 1; FNAME slow;"), Frame(526, Accepted));
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 6; LRATE 7;"), Frame(527, Accepted));
    Param_Store::Configuration_Manager settings;
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    Log_Rows log;
    ASSERT_TRUE(Eventually(
        [&] {
            const fs::path file = Slow_Log();
            if (!file.empty()) log = Read_Log(file);
            return log.stamps_ms.size() >= 3;
        },
        Booted_Device_Limit))
        << "no rows";
    EXPECT_EQ(log.logging_rate.rfind("Logging rate,1 sample/sec,1000 ms,", 0), 0u) << log.logging_rate;

    // Rates stored while it runs are taken, as the screen's Save takes them, and wait for the
    // next log: this one goes on at a row a second.
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 2; LRATE 2;"), Frame(527, Accepted));
    const std::size_t rows_then = log.stamps_ms.size();
    const auto then = std::chrono::steady_clock::now();
    ASSERT_TRUE(Eventually(
        [&] {
            log = Read_Log(Slow_Log());
            return log.stamps_ms.size() >= rows_then + 4;
        },
        Booted_Device_Limit))
        << "the log stopped";
    const auto took = std::chrono::steady_clock::now() - then;
    const std::size_t lines_before_end = device_->Output().Count();
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    // Four rows of a second each take more than three seconds: no row is stamped before its
    // samples were taken.
    EXPECT_GE(took, 3s) << "rows came faster than their stamps";
    for (std::size_t i = 1; i < log.stamps_ms.size(); ++i)
        EXPECT_EQ(log.stamps_ms[i] - log.stamps_ms[i - 1], 1000) << "row " << i + 1;
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 2;LRATE 2;"));

    // 40-ms samples and 200-ms rows: the header names the rate and its period, and the rows come
    // at that period, every one of them. The next log begins once this one has ended.
    ASSERT_TRUE(
        Eventually([&] { return device_->Output().Saw("SampleStore log closed: ", lines_before_end); },
                   Booted_Device_Limit))
        << "the slow log did not end";
    ASSERT_EQ(Ask("% 0 0 00526 FNAME fifths;"), Frame(526, Accepted));
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 4; LRATE 6;"), Frame(527, Accepted));
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    ASSERT_TRUE(Eventually(
        [&] {
            const fs::path file = Log_Named("fifths");
            if (!file.empty()) log = Read_Log(file);
            return log.stamps_ms.size() >= 8;
        },
        Booted_Device_Limit))
        << "no rows";
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    EXPECT_EQ(log.logging_rate.rfind("Logging rate,5 samples/sec,200 ms,", 0), 0u) << log.logging_rate;
    for (std::size_t i = 1; i < log.stamps_ms.size(); ++i)
        EXPECT_EQ(log.stamps_ms[i] - log.stamps_ms[i - 1], 200) << "row " << i + 1;
}

}  // namespace boot_e2e::pc_settings_boot
