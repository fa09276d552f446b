// The data-session page on the home page, as the operator uses it: the rate rules against the
// channel slots in use, the medium check against the device root's media, the custom file name,
// the excitation output on the board's line 24, and the record the home screen loads and stores.

#include "ui/device/DataSessionSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/gpio/GPIO_API.h"
#include "settings/data_session/Session_Rates.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/device/testing/Device_Page_Test_Support.h"

namespace device_test {
namespace {

class Data_Session_Page : public Device_Page_Test {
protected:
    std::shared_ptr<DataSessionSettings> ds;
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Device_Page_Test::SetUp();
        if (HasFatalFailure()) return;
        Open();
    }

    void Open() {
        ds = Open_Page<DataSessionSettings>();
        ASSERT_TRUE(ds);
        ASSERT_EQ(ds->Load_Result(), S_OK);
        driver = std::make_unique<Test_Driver>(ds);
    }

    void Use_Slots(int count) {
        for (int slot = 0; slot < count; ++slot) ASSERT_EQ(page->Set_Channel_Slot_Used(slot), 0);
    }
};

TEST_F(Data_Session_Page, CaptionsAndListsAreTheEnglishTextsOfTheMessageTable) {
    const std::pair<const wchar_t*, const wchar_t*> captions[] = {
        // clang-format off
        {L"textBlock", L"Sample Rate"},
        {L"textBlock1", L"Logging Rate"},
        {L"textBlock2", L"Logging Mode"},
        {L"textBlock9", L"Filter Options"},
        {L"textBlock3", L"File Type"},
        {L"textBlock4", L"File Location"},
        {L"textBlock5", L"File Creation"},
        {L"textBlock6", L"File Naming"},
        {L"textBlock8", L"File Name"},
        {L"textBlock7", L"Select File"},
        // clang-format on
    };
    for (const auto& [name, english] : captions)
        EXPECT_EQ(Text(*driver, name), english) << platform::To_Utf8(name);
    EXPECT_EQ(Text(*driver, L"External_Excitation", "Content"), L"External 24 V Excitation");
    EXPECT_EQ(Text(*driver, L"_50V", "Content"), L"50 Hz");
    EXPECT_EQ(Text(*driver, L"_60V", "Content"), L"60 Hz");
    EXPECT_EQ(Text(*driver, L"IIR_None", "Content"), L"None");

    const auto sampling = driver->Find_As<ComboBox>(L"SamplingRate");
    ASSERT_EQ(sampling->Item_Count(), 14u);
    EXPECT_EQ(sampling->Get_Item_Text(0), L"125 Samples/Sec");  // the two fastest rates are not offered
    EXPECT_EQ(sampling->Get_Item_Text(13), L"1 Sample/hr");
    EXPECT_EQ(driver->Find_As<ComboBox>(L"LoggingRate")->Item_Count(), 14u);
    const std::pair<const wchar_t*, std::vector<std::wstring>> lists[] = {
        {L"LoggingMode", {L"Interval", L"Average"}},
        {L"FileType", {L"TXT", L"CSV"}},
        {L"FileLocation", {L"USB", L"SD Card", L"Internal Memory"}},
        {L"FileCreation", {L"New", L"Append Previous"}},
        {L"FileNaming", {L"Auto", L"Custom"}},
    };
    for (const auto& [name, entries] : lists) {
        const auto list = driver->Find_As<ComboBox>(name);
        ASSERT_TRUE(list) << platform::To_Utf8(name);
        std::vector<std::wstring> shown;
        for (std::size_t i = 0; i < list->Item_Count(); ++i) shown.push_back(list->Get_Item_Text(i));
        EXPECT_EQ(shown, entries) << platform::To_Utf8(name);
    }
    EXPECT_FALSE(driver->Find(L"FileSelection")->Get_Visibility() == Visibility::Visible);
    EXPECT_FALSE(driver->Find(L"FileName")->Get_Visibility() == Visibility::Visible);
}

// The fewer channel slots in use, the faster the front end may sample: the list offers only the
// rates the slots allow, so a choice is never replaced by another (four slots offered 125 and 50
// samples/s, and a touch on 125 showed 25 at once, without a word).
TEST_F(Data_Session_Page, TheSamplingRateFollowsTheChannelSlotsInUse) {
    struct Case {
        int slots;
        std::vector<int> offered;      // chosen one after another, each kept
        std::vector<int> not_offered;  // cannot be touched
    };
    const Case cases[] = {
        {1, {0, 3}, {}}, {2, {1, 4}, {0}}, {4, {2}, {0, 1}}, {10, {3}, {2}}, {12, {4, 9}, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slots) + " slots");
        // A fresh home page, its session opened, the slots in use, then the page opened.
        Load();
        ASSERT_NO_FATAL_FAILURE(Open_Session());
        Use_Slots(c.slots);
        Open();
        const auto sampling = driver->Find_As<ComboBox>(L"SamplingRate");
        for (const int chosen : c.offered) {
            EXPECT_TRUE(sampling->Item_Shown(static_cast<std::size_t>(chosen))) << chosen;
            EXPECT_TRUE(driver->Select(L"SamplingRate", chosen)) << chosen;
            EXPECT_EQ(Index(*driver, L"SamplingRate"), chosen);
            // The logging rate is never faster than the sampling rate.
            EXPECT_GE(Index(*driver, L"LoggingRate"), chosen);
        }
        const int before = Index(*driver, L"SamplingRate");
        for (const int chosen : c.not_offered) {
            EXPECT_FALSE(sampling->Item_Shown(static_cast<std::size_t>(chosen))) << chosen;
            EXPECT_FALSE(driver->Select(L"SamplingRate", chosen)) << chosen;
            EXPECT_EQ(Index(*driver, L"SamplingRate"), before) << chosen;
        }
    }
}

TEST_F(Data_Session_Page, TheLoggingRateIsNeverFasterThanTheSamplingRate) {
    ASSERT_TRUE(driver->Select(L"SamplingRate", 3));
    EXPECT_EQ(Index(*driver, L"LoggingRate"), 3) << "a list without a selection is raised too";
    ASSERT_TRUE(driver->Select(L"LoggingRate", 7));
    EXPECT_EQ(Index(*driver, L"LoggingRate"), 7) << "a slower logging rate stays";
    ASSERT_TRUE(driver->Select(L"SamplingRate", 1));
    EXPECT_EQ(Index(*driver, L"LoggingRate"), 7) << "a faster sampling rate leaves it";
    ASSERT_TRUE(driver->Select(L"SamplingRate", 9));
    EXPECT_EQ(Index(*driver, L"LoggingRate"), 9) << "a slower sampling rate moves it";
    EXPECT_FALSE(driver->Select(L"LoggingRate", 2)) << "a faster logging rate is not offered";
    EXPECT_EQ(Index(*driver, L"LoggingRate"), 9);
    // 40-ms samples make no 100-ms rows: 100 ms is not offered, and a sampling rate chosen under a
    // logging rate it is no whole multiple of carries it to the next that is.
    ASSERT_TRUE(driver->Select(L"SamplingRate", 1));
    ASSERT_TRUE(driver->Select(L"LoggingRate", 3));
    ASSERT_TRUE(driver->Select(L"SamplingRate", 2));
    EXPECT_EQ(Index(*driver, L"LoggingRate"), 4) << "100 ms rows from 40-ms samples";
    EXPECT_FALSE(driver->Select(L"LoggingRate", 3));
    EXPECT_EQ(Index(*driver, L"LoggingRate"), 4);
}

// Every entry of both lists with every count of slots in use: an entry the page offers is kept
// when chosen, the pair it stores is one a PC's request may store too (the one rule), and an
// entry it does not offer cannot be touched.
TEST_F(Data_Session_Page, ItOffersOnlyRatesItKeepsAndStoresOnlyPairsTheRuleTakes) {
    constexpr int Rates = Param_Store::Session_Rate_Count;
    for (const int slots : {1, 2, 4, 10, 12}) {
        SCOPED_TRACE(std::to_string(slots) + " slots");
        Load();
        ASSERT_NO_FATAL_FAILURE(Open_Session());
        Use_Slots(slots);
        Open();
        const auto sampling_list = driver->Find_As<ComboBox>(L"SamplingRate");
        const auto logging_list = driver->Find_As<ComboBox>(L"LoggingRate");
        for (int s = 0; s < Rates; ++s) {
            if (!sampling_list->Item_Shown(static_cast<std::size_t>(s))) {
                EXPECT_FALSE(driver->Select(L"SamplingRate", s)) << s;
                EXPECT_LT(s, Param_Store::Fastest_Sampling_Index(slots));
                continue;
            }
            const int logging_before = Index(*driver, L"LoggingRate");
            ASSERT_TRUE(driver->Select(L"SamplingRate", s)) << s;
            ASSERT_EQ(Index(*driver, L"SamplingRate"), s);
            // The logging rate went along as the rule carries it.
            EXPECT_EQ(Index(*driver, L"LoggingRate"), Param_Store::Logging_Index(s, logging_before)) << s;
            for (int l = 0; l < Rates; ++l) {
                const std::string pair = std::to_string(s) + "/" + std::to_string(l);
                const bool offered = logging_list->Item_Shown(static_cast<std::size_t>(l));
                EXPECT_EQ(offered, Param_Store::Logging_Rate_Fits(s, l)) << pair;
                EXPECT_EQ(driver->Select(L"LoggingRate", l), offered) << pair;
                if (!offered) continue;
                EXPECT_EQ(Index(*driver, L"SamplingRate"), s) << pair;
                EXPECT_EQ(Index(*driver, L"LoggingRate"), l) << pair;
                const auto record = ds->Collect_Record({});
                EXPECT_TRUE(Param_Store::Requested_Rates({0, 0}, record.Sampling_Rate_Index,
                                                         record.Logging_Rate_Index, slots))
                    << pair;
            }
        }
    }
}

TEST_F(Data_Session_Page, AMissingMediumFallsBackToTheInternalMemoryWithItsMessage) {
    struct Case {
        const wchar_t* folder;  // the medium's folder, removed
        const char* root_folder;
        int chosen;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"\\SDMemory", "SDMemory", 1, L"SD Memory not found."},
        {L"\\Hard Disk", "Hard Disk", 0, L"USB Memory not found."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(driver->Select(L"FileLocation", 2));
        Make_Folders(c.folder);
        ASSERT_TRUE(driver->Select(L"FileLocation", c.chosen));
        EXPECT_EQ(Index(*driver, L"FileLocation"), c.chosen) << "present: " << platform::To_Utf8(c.folder);
        ASSERT_TRUE(driver->Select(L"FileLocation", 2));
        std::filesystem::remove_all(root_.Path() / c.root_folder);
        (void)page->Show_Info_Message(L"");
        ASSERT_TRUE(driver->Select(L"FileLocation", c.chosen));
        EXPECT_EQ(Index(*driver, L"FileLocation"), 2) << platform::To_Utf8(c.folder);
        EXPECT_EQ(Info_Text(), c.message);
    }
    // Loaded into a hidden page, the choice falls back without a word.
    ds->Set_Visibility(Visibility::Collapsed);
    (void)page->Show_Info_Message(L"");
    Param_Store::Data_Session_Parameters record;
    record.Storage_Field = 1;
    ds->Load_Record(&record);
    EXPECT_EQ(Index(*driver, L"FileLocation"), 2);
    EXPECT_EQ(Info_Text(), L"");
}

TEST_F(Data_Session_Page, ACustomFileNameIsAskedForBeforeAnythingIsStored) {
    ASSERT_TRUE(driver->Select(L"FileNaming", 1));
    EXPECT_EQ(driver->Find(L"FileName")->Get_Visibility(), Visibility::Visible);
    // The guest's session names its logs as a new user's does; the name emptied is refused.
    EXPECT_EQ(Text(*driver, L"FileNameValue"), L"temp_Log");
    ASSERT_TRUE(driver->Clear(L"FileNameValue"));
    EXPECT_FALSE(ds->Validate());
    EXPECT_EQ(Info_Text(), L"Please enter the File Name.");
    // The name takes the entry filter of every name and at most the record's 99 characters.
    (void)driver->Type(L"FileNameValue", L"run;7");  // the ";" typed is taken out again
    EXPECT_EQ(Text(*driver, L"FileNameValue"), L"run7");
    EXPECT_TRUE(ds->Validate());
    EXPECT_FALSE(driver->Type(L"FileNameValue", std::wstring(100, L'x')));
    EXPECT_EQ(Text(*driver, L"FileNameValue").size(), 99u);
    ASSERT_TRUE(driver->Select(L"FileNaming", 0));
    EXPECT_EQ(driver->Find(L"FileName")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_TRUE(ds->Validate());
}

TEST_F(Data_Session_Page, TheExcitationCheckBoxSwitchesLine24AtOnce) {
    ASSERT_TRUE(ds->Has_Gpio_Handle());
    const auto line = GPIO_API::Open();
    ASSERT_TRUE(line);
    ASSERT_TRUE(GPIO_API::Set_Pin(line, 24));
    ASSERT_TRUE(driver->Set_Checked(L"External_Excitation", true));
    EXPECT_EQ(GPIO_API::Read_Pin(line, 24), 0u) << "checked: the line is cleared";
    ASSERT_TRUE(driver->Set_Checked(L"External_Excitation", false));
    EXPECT_EQ(GPIO_API::Read_Pin(line, 24), 1u) << "unchecked: the line is set";
}

// The box and the 24 V output it drives never disagree: Cancel puts the output back with the box
// (a page made anew shows the stored value, and showing it drives the line), a Save keeps it, and a
// load of the stored session (a log-in, the programs started again) drives the line to it whatever
// the board held.
TEST_F(Data_Session_Page, TheExcitationBoxAndItsLineAgreeAfterCancelASaveAndAReload) {
    const auto line = GPIO_API::Open();
    ASSERT_TRUE(line);
    const auto box = [&] { return driver->Find_As<CheckBox>(L"External_Excitation")->Get_Is_Checked(); };
    ASSERT_FALSE(box());
    ASSERT_EQ(GPIO_API::Read_Pin(line, 24), 1u) << "the output is off while nothing checked it";

    ASSERT_TRUE(driver->Set_Checked(L"External_Excitation", true));
    ASSERT_EQ(GPIO_API::Read_Pin(line, 24), 0u);
    ASSERT_TRUE(Test_Driver(page).Click(L"Cancel"));
    EXPECT_EQ(GPIO_API::Read_Pin(line, 24), 1u) << "Cancel leaves the output on";
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(box());
    EXPECT_EQ(GPIO_API::Read_Pin(line, 24), 1u);

    ASSERT_TRUE(driver->Set_Checked(L"External_Excitation", true));
    ASSERT_TRUE(Test_Driver(page).Click(L"Save"));
    EXPECT_EQ(GPIO_API::Read_Pin(line, 24), 0u);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(box());
    EXPECT_EQ(GPIO_API::Read_Pin(line, 24), 0u);
    ASSERT_TRUE(Test_Driver(page).Click(L"Cancel"));
    EXPECT_EQ(GPIO_API::Read_Pin(line, 24), 0u) << "Cancel keeps what was saved";

    // The board at its power-on state (the output off), the stored session loaded again.
    ASSERT_TRUE(GPIO_API::Set_Pin(line, 24));
    page->Data_Session_Load_Parameters(true);
    EXPECT_EQ(GPIO_API::Read_Pin(line, 24), 0u);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(box());
}

// A session stored by an older rule, 125 samples/s with 10 rows/s (no whole number of 8-ms samples
// makes a 100-ms row): loaded, the page shows the pair rows are made at, 8 ms and 200 ms, and the
// stored session every other program reads says the same.
TEST_F(Data_Session_Page, AStoredPairTheRuleNoLongerKeepsShowsAsThePairItLogsAt) {
    Param_Store::Data_Session_Parameters older;
    older.Sampling_Rate_Index = 0;
    older.Logging_Rate_Index = 3;
    ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->Data_Session_Configuration_Set(older), 0);
    ASSERT_TRUE(Test_Driver(page).Click(L"Cancel"));
    page->Data_Session_Load_Parameters(true);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Index(*driver, L"SamplingRate"), 0);
    EXPECT_EQ(Index(*driver, L"LoggingRate"), 4);
    EXPECT_EQ(Shown_Entry(*driver, L"LoggingRate"), L"5 Samples/Sec");
    Param_Store::Data_Session_Parameter_List stored;
    ASSERT_EQ(Param_Store::Configuration_Manager{}.Data_Session_Get(stored), 0);
    EXPECT_EQ(stored.Records[0].Sampling_Rate_Index, 0);
    EXPECT_EQ(stored.Records[0].Logging_Rate_Index, 4);
    EXPECT_EQ(std::u16string(stored.Records[0].Logging_Rate_Name), u"5 Samples/Sec");
}

TEST_F(Data_Session_Page, TheGpioHandleIsClosedWhenThePageGoes) {
    const auto watch = ds->Gpio_Handle_Watch();
    ASSERT_FALSE(watch.expired());
    (void)page->Take_Out_Of_Content(ds);
    page->Release_Sub<::DataSessionSettings>();
    driver.reset();
    ds.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(Data_Session_Page, TheRecordComesBackAsItWasLoaded) {
    Make_Folders(L"\\SDMemory");
    Param_Store::Data_Session_Parameters record;
    record.Sampling_Rate_Index = 5;
    record.Logging_Rate_Index = 8;
    record.Logging_Mode = 1;
    record.File_Type = 1;
    record.Storage_Field = 1;
    record.File_Naming = 1;
    const std::u16string name = u"tank_7";
    std::copy(name.begin(), name.end(), record.File_Name);
    record.File_Creation = 1;
    record.Selected_File = 2;
    record.External_Excitation = 1;
    record.Input_Filter = 1;
    record.Memory_Wrap = true;
    ds->Load_Record(&record);
    EXPECT_TRUE(driver->Find_As<RadioButton>(L"_60V")->Get_Is_Checked());
    EXPECT_EQ(driver->Find(L"FileName")->Get_Visibility(), Visibility::Visible);

    const auto back = ds->Collect_Record(record);
    EXPECT_EQ(back.Sampling_Rate_Index, 5);
    EXPECT_EQ(back.Logging_Rate_Index, 8);
    EXPECT_EQ(back.Logging_Mode, 1);
    EXPECT_EQ(back.File_Type, 1);
    EXPECT_EQ(back.Storage_Field, 1);
    EXPECT_EQ(back.File_Naming, 1);
    EXPECT_EQ(std::u16string(back.File_Name), name);
    EXPECT_EQ(back.File_Creation, 1);
    EXPECT_EQ(back.Selected_File, 2);
    EXPECT_EQ(back.External_Excitation, 1);
    EXPECT_EQ(back.Input_Filter, 1);
    EXPECT_TRUE(back.Memory_Wrap);
    EXPECT_EQ(std::u16string(back.Sampling_Rate_Name), u"1 Sample/Sec");
    EXPECT_EQ(std::u16string(back.Logging_Rate_Name), u"2 Samples/min");

    // A stored filter other than 50 and 60 Hz loads as none; no record loads the defaults.
    for (int filter : {2, 5, -1}) {
        record.Input_Filter = filter;
        ds->Load_Record(&record);
        EXPECT_TRUE(driver->Find_As<RadioButton>(L"IIR_None")->Get_Is_Checked()) << filter;
        EXPECT_EQ(ds->Collect_Record({}).Input_Filter, 2) << filter;
    }
    ds->Load_Record(nullptr);
    const auto defaults = ds->Collect_Record({});
    EXPECT_EQ(defaults.Sampling_Rate_Index, 0);
    EXPECT_EQ(defaults.Storage_Field, 1);
    EXPECT_EQ(defaults.Input_Filter, 2);
    EXPECT_EQ(defaults.External_Excitation, 0);
}

}  // namespace
}  // namespace device_test
