#include "server/core/data_session/Data_Session_Command.h"

#include <gtest/gtest.h>

#include "platform/kernel/Named_Event.h"
#include "server/core/channels/testing/Channel_Test_Support.h"
#include "settings/Record_Text.h"

namespace server::testing {
namespace {

class Data_Session : public Channel_Test {
protected:
    Data_Session() { (void)settings.Initialize_Data_Session(false); }

    void Store(const Param_Store::Data_Session_Parameters& record) {
        ASSERT_EQ(settings.Data_Session_Set(record), 0);
    }

    Param_Store::Data_Session_Parameters Stored() {
        Param_Store::Data_Session_Parameter_List list;
        EXPECT_EQ(settings.Data_Session_Get(list), 0);
        EXPECT_EQ(list.Count, 1);
        return list.Records[0];
    }
};

TEST_F(Data_Session, RatesAreTheEnginesCodes) {
    Param_Store::Data_Session_Parameters record;
    record.Sampling_Rate_Index = 0;
    record.Logging_Rate_Index = 1;
    Store(record);
    EXPECT_EQ(state.Sampling_Rate, 0);
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 2;LRATE 3;"));
    EXPECT_EQ(state.Sampling_Rate, 2);

    struct Case {
        int srate, lrate;
        std::int32_t sampling_index, logging_index;
        std::u16string sampling_name, logging_name;
    };
    const Case cases[] = {
        {2, 2, 0, 0, u"125 samples/sec", u"125 samples/sec"},
        {7, 9, 5, 7, u"1 sample/sec", u"6 samples/min"},
        {15, 15, 13, 13, u"1 sample/hr", u"1 sample/hr"},
    };
    for (const auto& c : cases) {
        const std::string request =
            "% 0 0 00527 SRATE " + std::to_string(c.srate) + ";LRATE " + std::to_string(c.lrate) + ";";
        EXPECT_EQ(Ask(request), Frame(527, Accepted)) << request;
        const auto stored = Stored();
        EXPECT_EQ(stored.Sampling_Rate_Index, c.sampling_index) << request;
        EXPECT_EQ(stored.Logging_Rate_Index, c.logging_index) << request;
        EXPECT_EQ(std::u16string(stored.Sampling_Rate_Name), c.sampling_name) << request;
        EXPECT_EQ(std::u16string(stored.Logging_Rate_Name), c.logging_name) << request;
        EXPECT_EQ(state.Sampling_Rate, c.srate);
    }
}

TEST_F(Data_Session, ACodeTheDeviceHasNoRateForIsRefusedAndStoresNothing) {
    Store(Param_Store::Data_Session_Parameters{});
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 4;LRATE 4;"), Frame(527, Accepted));
    for (const char* request :
         {"% 0 0 00527 SRATE 1;", "% 0 0 00527 SRATE 16;", "% 0 0 00527 SRATE 0;", "% 0 0 00527 SRATE -3;",
          "% 0 0 00527 SRATE 1000;", "% 0 0 00527 SRATE fast;", "% 0 0 00527 LRATE 17;",
          "% 0 0 00527 LRATE 1;", "% 0 0 00527 LMODE 1 SRATE 99;", "% 0 0 00527 SRATE;"}) {
        EXPECT_EQ(Ask(request), Frame(527, Refused)) << request;
        EXPECT_EQ(Stored().Sampling_Rate_Index, 2) << request;
        EXPECT_EQ(Stored().Logging_Rate_Index, 2) << request;
        EXPECT_EQ(Stored().Logging_Mode, 0) << request;
        EXPECT_EQ(state.Sampling_Rate, 4) << request;
    }
}

// The screen's rules: the inputs in use bound the sampling rate, a sampling rate asked alone
// carries the logging rate with it (to the next slower one that is a whole multiple of it where
// the stored one is not), and only a logging rate asked that does not fit the sampling rate
// (faster, or no whole multiple of it) is refused, whatever the order of the items.
TEST_F(Data_Session, ASamplingRateAloneCarriesTheLoggingRateAndTheInputsInUseBoundIt) {
    struct Case {
        int channels;  // thermocouples on inputs 0, 1, ...
        const char* stored;
        const char* request;
        bool accepted;
        const char* read;  // the rates read back
    };
    const Case cases[] = {
        {1, "SRATE 2;LRATE 2;", "SRATE 4;", true, "SRATE 4;LRATE 4;"},
        {1, "SRATE 2;LRATE 2;", "SRATE 15;", true, "SRATE 15;LRATE 15;"},
        {1, "SRATE 2;LRATE 12;", "SRATE 9;", true, "SRATE 9;LRATE 12;"},
        {1, "SRATE 9;LRATE 9;", "SRATE 2;", true, "SRATE 2;LRATE 9;"},
        {1, "SRATE 2;LRATE 2;", "LRATE 9; SRATE 9;", true, "SRATE 9;LRATE 9;"},
        {1, "SRATE 2;LRATE 2;", "LRATE 12; LMODE 1; SRATE 9;", true, "SRATE 9;LRATE 12;"},
        {1, "SRATE 7;LRATE 7;", "LRATE 9;", true, "SRATE 7;LRATE 9;"},
        {1, "SRATE 7;LRATE 7;", "LRATE 5;", false, "SRATE 7;LRATE 7;"},
        {1, "SRATE 2;LRATE 2;", "LRATE 2; SRATE 9;", false, "SRATE 2;LRATE 2;"},
        {1, "SRATE 2;LRATE 2;", "SRATE 9; LRATE 4;", false, "SRATE 2;LRATE 2;"},
        {2, "SRATE 3;LRATE 3;", "SRATE 2;", false, "SRATE 3;LRATE 3;"},
        {2, "SRATE 3;LRATE 3;", "SRATE 2; LRATE 9;", false, "SRATE 3;LRATE 3;"},
        {2, "SRATE 5;LRATE 5;", "SRATE 3;", true, "SRATE 3;LRATE 5;"},
        {4, "SRATE 5;LRATE 5;", "SRATE 3;", false, "SRATE 5;LRATE 5;"},
        {4, "SRATE 5;LRATE 5;", "SRATE 4;", true, "SRATE 4;LRATE 6;"},
        {4, "SRATE 4;LRATE 6;", "SRATE 4; LRATE 5;", false, "SRATE 4;LRATE 6;"},
        // 40-ms samples make rows of 40, 200 or 1000 ms, never of 100 ms (they would be 120 ms).
        {1, "SRATE 2;LRATE 2;", "SRATE 4; LRATE 5;", false, "SRATE 2;LRATE 2;"},
        {1, "SRATE 2;LRATE 2;", "LRATE 5; SRATE 4;", false, "SRATE 2;LRATE 2;"},
        {1, "SRATE 4;LRATE 4;", "LRATE 5;", false, "SRATE 4;LRATE 4;"},
        {1, "SRATE 2;LRATE 2;", "SRATE 4; LRATE 6;", true, "SRATE 4;LRATE 6;"},
        {1, "SRATE 2;LRATE 2;", "SRATE 4; LRATE 7;", true, "SRATE 4;LRATE 7;"},
        // 8-ms samples make no rows of 20 or 100 ms.
        {1, "SRATE 2;LRATE 2;", "SRATE 2; LRATE 3;", false, "SRATE 2;LRATE 2;"},
        {1, "SRATE 2;LRATE 2;", "LRATE 5;", false, "SRATE 2;LRATE 2;"},
        {1, "SRATE 2;LRATE 2;", "SRATE 3; LRATE 5;", true, "SRATE 3;LRATE 5;"},
        {1, "SRATE 3;LRATE 4;", "SRATE 3; LRATE 3;", true, "SRATE 3;LRATE 3;"},
        // A sampling rate alone carries a logging rate it is no whole multiple of to the next that
        // is, in whichever direction the sampling rate moved.
        {1, "SRATE 3;LRATE 5;", "SRATE 2;", true, "SRATE 2;LRATE 6;"},
        {1, "SRATE 3;LRATE 3;", "SRATE 2;", true, "SRATE 2;LRATE 4;"},
        {1, "SRATE 3;LRATE 5;", "SRATE 4;", true, "SRATE 4;LRATE 6;"},
        {1, "SRATE 2;LRATE 6;", "SRATE 4;", true, "SRATE 4;LRATE 6;"},
        {10, "SRATE 6;LRATE 6;", "SRATE 4;", false, "SRATE 6;LRATE 6;"},
        {11, "SRATE 7;LRATE 7;", "SRATE 5;", false, "SRATE 7;LRATE 7;"},
        {11, "SRATE 7;LRATE 7;", "SRATE 6;", true, "SRATE 6;LRATE 7;"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.channels) + " inputs, " + c.stored + " then " + c.request;
        ASSERT_EQ(settings.Channel_Settings_Delete({}), 0);
        Store_Channels(c.channels);
        ASSERT_EQ(Ask(std::string("% 0 0 00527 ") + c.stored), Frame(527, Accepted)) << what;
        EXPECT_EQ(Ask(std::string("% 0 0 00527 ") + c.request), Frame(527, c.accepted ? Accepted : Refused))
            << what;
        EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, c.read)) << what;
    }
}

// A channel the PC adds takes inputs as one added on the screen does: a sampling rate the front
// end no longer keeps up with is slowed to the fastest it does, the logging rate with it; a
// slower logging rate stays.
TEST_F(Data_Session, AChannelThePcAddsSlowsASamplingRateItsInputsNoLongerAllow) {
    Store_Channels(1);
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 2; LRATE 2;"), Frame(527, Accepted));
    ASSERT_EQ(Ask("% 0 0 00516 CHID 2; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 1; IRANG 4; IMIN -10; "
                  "IMAX 10; DMIN -10; DMAX 10; NAME Two; DECP 2;"),
              Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 3;LRATE 3;"));
    EXPECT_EQ(std::u16string(Stored().Sampling_Rate_Name), u"50 samples/sec");
    EXPECT_EQ(std::u16string(Stored().Logging_Rate_Name), u"50 samples/sec");

    ASSERT_EQ(Ask("% 0 0 00527 LRATE 9;"), Frame(527, Accepted));
    ASSERT_EQ(Ask("% 0 0 00516 CHID 3; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 2; IRANG 4; IMIN -10; "
                  "IMAX 10; DMIN -10; DMAX 10; NAME Three; DECP 2;"),
              Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 4;LRATE 9;"));
    // A rate already slow enough is left as it is.
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 7;"), Frame(527, Accepted));
    ASSERT_EQ(Ask("% 0 0 00516 CHID 3 NAME Third;"), Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 7;LRATE 9;"));

    // A logging rate the slowed sampling rate is no whole multiple of goes on to the next that is:
    // 100-ms rows from 20-ms samples become 200-ms rows from 40-ms samples.
    ASSERT_EQ(Ask("% 0 0 00518 CHID 3;"), Frame(518, Accepted));
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 3; LRATE 5;"), Frame(527, Accepted));
    ASSERT_EQ(Ask("% 0 0 00516 CHID 3; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 2; IRANG 4; IMIN -10; "
                  "IMAX 10; DMIN -10; DMAX 10; NAME Three; DECP 2;"),
              Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 4;LRATE 6;"));
    EXPECT_EQ(std::u16string(Stored().Logging_Rate_Name), u"5 samples/sec");
}

TEST_F(Data_Session, TheReadOnlyLists) {
    struct Case {
        const char* request;
        int code;
        std::string payload;
    };
    const Case cases[] = {
        {"% 0 0 00528 SRATE ?;", 528,
         "SRATE 8,20,40,100,200,1000,5000,10000,30000,60000,300000,600000,1800000,3600000;"},
        {"% 0 0 00529 LRATE ?;", 529, "LRATE 500,250,125,50,5;"},
        {"% 0 0 00530 LMODE ?;", 530, "LMODE Interval,Average;"},
        {"% 0 0 00528 SRATE 5;", 528, Refused},
        {"% 0 0 00529 SRATE ?;", 529, Refused},
        {"% 0 0 00530 LMODE;", 530, Refused},
        {"% 0 0 00530;", 530, ""},
    };
    for (const auto& c : cases) {
        std::string expected =
            c.payload.empty() ? "0xA5 0x00 0x00 00530 12 ERRID 15234; " : Frame(c.code, c.payload);
        EXPECT_EQ(Ask(c.request), expected) << c.request;
    }
}

TEST_F(Data_Session, FileOptionsAreReadAndWritten) {
    Param_Store::Data_Session_Parameters record;
    record.File_Type = 1;
    record.Storage_Field = 2;
    record.File_Creation = 1;
    record.Selected_File = 3;
    ASSERT_TRUE(Param_Store::Set_Record_Text(record.File_Name, L"Boiler run"));
    Store(record);
    EXPECT_EQ(Ask("% 0 0 00526 FTYPE ?; FPATH ?; MWRAP ?; FCREA ?; FNAMG ?; FNAME ?;"),
              Frame(526, "FTYPE 1;FPATH 2;MWRAP 0;FCREA 1;FNAMG 0;FNAME Boiler run;"));

    EXPECT_EQ(Ask("% 0 0 00526 MWRAP 1;"), Frame(526, Accepted));
    EXPECT_TRUE(Stored().Memory_Wrap);
    EXPECT_EQ(Ask("% 0 0 00526 MWRAP ?;"), Frame(526, "MWRAP 1;"));
    EXPECT_EQ(Ask("% 0 0 00526 FNAMG 1; FNAME Line 3 oven;"), Frame(526, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored().File_Name), L"Line 3 oven");
    EXPECT_EQ(Stored().File_Naming, 1);
    // What no item covers stays as stored.
    EXPECT_EQ(Stored().Selected_File, 3);
    EXPECT_EQ(Stored().File_Type, 1);
}

// A log's name is taken as sent or refused with nothing stored: never cleaned up into another
// name ("a/b" is no "ab").
TEST_F(Data_Session, AFileNameIsRefusedNeverChanged) {
    Store(Param_Store::Data_Session_Parameters{});
    ASSERT_EQ(Ask("% 0 0 00526 FNAME x y;"), Frame(526, Accepted));
    const char* refused[] = {
        "% 0 0 00526 FNAME a/b;",
        "% 0 0 00526 FNAME a\\b;",
        "% 0 0 00526 FNAME a\\b~c`d;",
        "% 0 0 00526 FNAME a,b;",
        "% 0 0 00526 FNAME a:b;",
        "% 0 0 00526 FNAME //\\~;",
        "% 0 0 00526 FNAME ../../Windows/boot;",
        "% 0 0 00526 FNAME two\nlines;",
        "% 0 0 00526 FNAME \xEF\xBB\xBFlog;",     // a byte-order mark
        "% 0 0 00526 FNAME log\xC2\xA0;",         // a trailing no-break space
        "% 0 0 00526 FNAME a\302\240b;",          // a no-break space
        "% 0 0 00526 FNAME log\xE3\x80\x80run;",  // an ideographic space
        "% 0 0 00526 FNAME CLOCK$;",
        "% 0 0 00526 FNAME nul.csv;",
        "% 0 0 00526 FNAME caf\xE9;",              // ISO 8859-1, no UTF-8
        "% 0 0 00526 FNAME run\xF0\x9F\x98\x80;",  // an emoji
        "% 0 0 00526 FNAME ;",                     // no name: the stored one stays
    };
    for (const char* request : refused) {
        EXPECT_EQ(Ask(request), Frame(526, Refused)) << request;
        EXPECT_EQ(Param_Store::Record_Text(Stored().File_Name), L"x y") << request;
    }
    // Lengths are characters: 38 accented letters are taken and read back as sent.
    std::string accented;
    for (int i = 0; i < 38; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(Ask("% 0 0 00526 FNAME " + accented + ";"), Frame(526, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored().File_Name), std::wstring(38, L'\u00E9'));
    EXPECT_EQ(Ask("% 0 0 00526 FNAME ?;"), Frame(526, "FNAME " + accented + ";"));
    EXPECT_EQ(Ask("% 0 0 00526 FNAME " + accented + "\xC3\xA9;"), Frame(526, Refused));
}

TEST_F(Data_Session, ALongStoredNameSurvivesAWriteOfAnotherField) {
    Param_Store::Data_Session_Parameters record;
    const std::wstring long_name(60, L'n');
    ASSERT_TRUE(Param_Store::Set_Record_Text(record.File_Name, long_name));
    Store(record);
    EXPECT_EQ(Ask("% 0 0 00526 FNAME ?;"), Frame(526, "FNAME " + std::string(38, 'n') + ";"));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE 9;LRATE 9;"), Frame(527, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored().File_Name), long_name);
}

TEST_F(Data_Session, MalformedRequests) {
    Store(Param_Store::Data_Session_Parameters{});
    EXPECT_EQ(Ask("% 0 0 00527;"), "0xA5 0x00 0x00 00527 12 ERRID 15234; ");
    EXPECT_EQ(Ask("% 0 0 00527 RATE ?;"), Frame(527, Refused));
    EXPECT_EQ(Ask("% 0 0 00527 LMODE x SRATE 5;"), Frame(527, Refused));
    EXPECT_EQ(Ask("% 0 0 00526 SRATE 5;"), Frame(526, Refused));
    EXPECT_EQ(Stored().Sampling_Rate_Index, 0);
}

TEST_F(Data_Session, OnlyAWriteTellsTheEngine) {
    Store(Param_Store::Data_Session_Parameters{});
    ASSERT_TRUE(Param_Store::Configuration_Manager::Register_Notification(
        L"Engine_Session_Event", Param_Store::CONFIG_NOTIFY_TYPE_DATA_SESSION));
    auto engine = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Engine_Session_Event"));
    ASSERT_TRUE(engine);
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LMODE ?;"), Frame(527, "SRATE 2;LMODE 0;"));
    EXPECT_EQ(Ask("% 0 0 00526 FNAME ?;"), Frame(526, "FNAME temp_Log;"));
    EXPECT_EQ(engine.Wait(0), platform::Wait_Result::Timed_Out);
    EXPECT_EQ(Ask("% 0 0 00527 LMODE 1;"), Frame(527, Accepted));
    EXPECT_EQ(engine.Wait(0), platform::Wait_Result::Signalled);
}

}  // namespace
}  // namespace server::testing
