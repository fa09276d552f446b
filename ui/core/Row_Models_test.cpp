/*
 * Writes to row models through Set_Value, as a bound check box would, and compares what follows:
 * the count and last value in the shared selection state, the signals on the model's named event
 * and the property read back. Each event is opened by name before the writes, and draining it
 * afterwards shows how many signals they caused. Two tests run from a table of the counting
 * models, so a rule common to them is stated once. The last tests watch rows and collections
 * through weak pointers, because the two hold each other and only the end of a Row_List releases
 * them.
 */
#include "ui/core/Row_Models.h"

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "platform/testing/Temp_Device_Root.h"
#include "ui/core/Row_List.h"

namespace {

using platform::Wait_Result;
using platform::xaml::Bag_Value;
using platform::xaml::E_FAIL;
using platform::xaml::E_POINTER;
using platform::xaml::S_OK;

// GoogleTest builds a new fixture for each test, so each starts with its own root_.
class Row_Models_Test : public ::testing::Test {
protected:
    // One wait per signal: each check change must have set the event once.
    static int Signals(platform::Named_Event& event) {
        // Wait(0) does not block, and a successful wait has to take the signal or this loop would
        // not end. A call therefore also leaves the event clear, so the next step counts only its
        // own signals.
        int count = 0;
        while (event.Wait(0) == Wait_Result::Signalled) ++count;
        return count;
    }

    platform::testing::Temp_Device_Root root_;
};

// The values are chosen to be told apart when read back: the four flags alternate true and false.
// The result is checked with EXPECT because ASSERT can only be used in a function that returns
// void.
std::shared_ptr<AlarmSetting> Alarm_Row() {
    auto row = std::make_shared<AlarmSetting>();
    EXPECT_EQ(row->Initialize(L"Oven", L"3", L"High", L"100", L"1", true, false, true, false, L"Yes", L"On",
                              L"Out 1", L"Active"),
              S_OK);
    return row;
}

// Only the name differs between rows, which is enough since the tests tell them apart by pointer.
std::shared_ptr<Threshold> Threshold_Row(const wchar_t* name) {
    auto row = std::make_shared<Threshold>();
    EXPECT_EQ(row->Initialize(L"2", name, L"High", L"50"), S_OK);
    return row;
}

TEST_F(Row_Models_Test, AlarmChecksAreCountedAndSignalledOncePerChange) {
    auto event = platform::Named_Event::Create_Or_Open(named_objects::Alarm_Select_Event);
    Row_List<AlarmSetting> list;
    auto a = Alarm_Row(), b = Alarm_Row(), c = Alarm_Row();
    int signals = 0;
    for (auto& row : {a, b, c}) {
        // The row has to join before it is checked: appending gives it the list's selection state,
        // and a check made earlier would count in the row's own.
        list->Append(row);
        EXPECT_EQ(row->Set_Value(L"AlarmSelected", true), S_OK);
        signals += Signals(event);
    }
    EXPECT_EQ(b->Set_Value(L"AlarmSelected", false), S_OK);
    signals += Signals(event);
    // Three checks and one uncheck make four changes, each drained separately. The count goes 1,
    // 2, 3 and back to 2, and the last value is the 0 that b wrote.
    EXPECT_EQ(signals, 4);
    EXPECT_EQ(list.Selection().i32Checked_Count.load(), 2);
    EXPECT_EQ(list.Selection().i32Last_Selected.load(), 0);
    EXPECT_TRUE(b->Get_Bool(L"AlarmSelected") == false && a->Get_Bool(L"AlarmSelected"));
}

TEST_F(Row_Models_Test, OtherPropertiesOnlyRaiseTheChangeFlag) {
    auto event = platform::Named_Event::Create_Or_Open(named_objects::Alarm_Select_Event);
    Row_List<AlarmSetting> list;
    auto row = Alarm_Row();
    list->Append(row);
    // The row was filled while it still had its own state, so neither the fill nor the append has
    // touched the list's flag.
    EXPECT_FALSE(list.Selection().bSelection_Changed) << "a list starts with no change";
    EXPECT_EQ(row->Set_Value(L"ChannelName", std::wstring(L"Kiln")), S_OK);
    EXPECT_EQ(row->Get_Text(L"ChannelName"), L"Kiln");
    EXPECT_TRUE(list.Selection().bSelection_Changed);
    EXPECT_EQ(list.Selection().i32Checked_Count.load(), 0);
    EXPECT_EQ(Signals(event), 0);

    // An unknown property is refused, and still raises the flag.
    Row_List<AlarmSetting> other;
    // A second list is needed because the first one's flag is already up and could not show that
    // the refused write raises it too.
    auto refused = Alarm_Row();
    other->Append(refused);
    EXPECT_EQ(refused->Set_Value(L"NoSuchProperty", true), E_FAIL);
    EXPECT_TRUE(other.Selection().bSelection_Changed);
}

TEST_F(Row_Models_Test, ActiveAlarmChecksRecordTheValueOnly) {
    // Both events are opened so the test can show that one was signalled and the other was left
    // alone.
    auto active = platform::Named_Event::Create_Or_Open(named_objects::Active_Alarm_Select_Event);
    auto alarm = platform::Named_Event::Create_Or_Open(named_objects::Alarm_Select_Event);
    Row_List<AlarmSetting> list;
    auto row = Alarm_Row();
    list->Append(row);
    EXPECT_EQ(row->Set_Value(L"ActiveAlarmSelected", true), S_OK);
    // This check property passes no count to the check rule, so the last value becomes 1 while the
    // checked count stays at 0.
    EXPECT_EQ(list.Selection().i32Last_Selected.load(), 1);
    EXPECT_EQ(list.Selection().i32Checked_Count.load(), 0);
    EXPECT_EQ(Signals(active), 1);
    EXPECT_EQ(Signals(alarm), 0);
}

// The makers from here on return the base type, so that one function pointer type in the table
// fits all of them.
std::shared_ptr<Checked_Row_Model> Stored_File_Row() {
    auto row = std::make_shared<StoredFileModel>();
    EXPECT_EQ(row->Initialize(L"log.csv", L"01/02/2025  10:00", L"CSV", L"12 KB"), S_OK);
    return row;
}

std::shared_ptr<Checked_Row_Model> User_Row() {
    auto row = std::make_shared<UserData>();
    EXPECT_EQ(row->Initialize(L"anna", L"", L"Admin"), S_OK);
    return row;
}

// Gives Threshold_Row's name argument a fixed value, since the table calls its makers without
// arguments.
std::shared_ptr<Checked_Row_Model> Oven_Threshold_Row() { return Threshold_Row(L"Oven"); }

// SetDetails takes no check value, so the row starts unchecked, as the table tests require.
std::shared_ptr<Checked_Row_Model> Channel_Row() {
    auto row = std::make_shared<InputChannel>();
    EXPECT_EQ(row->SetDetails(L"Voltage", L"", L"", L"", L"CH1", L"", L"", L"", L"", 0, L"1", L"V", L"", L"",
                              L"", 2, 0, 0, 0, 0, 0, 0, L"", L"", 0, L"", L"", 0, L"", L"", L""),
              S_OK);
    return row;
}

// The counting models: their check property and event.
struct Counting_Model {
    // Goes into the trace of a failure, which would otherwise not tell which model the loop had
    // reached.
    const char* what;
    std::wstring_view check;
    std::wstring_view event;
    // Makes a new, unchecked row on each call; the tests call it twice to get two independent
    // rows.
    std::shared_ptr<Checked_Row_Model> (*make)();
};

// A pointer to a function returning shared_ptr<AlarmSetting> does not convert to the table's
// pointer type, though the returned pointer itself does. This wrapper makes that conversion.
std::shared_ptr<Checked_Row_Model> Alarm_Setting_Row() { return Alarm_Row(); }

// A model added here goes through both table tests. The "ActiveAlarmSelected" property has no
// entry because it records its value without counting.
constexpr Counting_Model Counting_Models[] = {
    {"stored file", L"FileSelected", named_objects::Stored_File_Select_Event, Stored_File_Row},
    {"user", L"UserSelected", named_objects::User_Select_Event, User_Row},
    {"threshold", L"ThresholdSelected", named_objects::Threshold_Select_Event, Oven_Threshold_Row},
    {"channel", L"Selected", named_objects::Channel_Select_Event, Channel_Row},
    {"alarm", L"AlarmSelected", named_objects::Alarm_Select_Event, Alarm_Setting_Row},
};

TEST_F(Row_Models_Test, EveryCountingModelCountsItsCheckProperty) {
    for (const auto& model : Counting_Models) {
        SCOPED_TRACE(model.what);
        auto event = platform::Named_Event::Create_Or_Open(model.event);
        // One state shared by both rows stands in for a list, so the counting is tested without a
        // Row_List.
        const auto checks = std::make_shared<Selection_State>();
        auto a = model.make(), b = model.make();
        a->Share_Selection(checks);
        b->Share_Selection(checks);
        EXPECT_FALSE(a->Get_Bool(model.check));
        EXPECT_EQ(a->Set_Value(model.check, true), S_OK);
        EXPECT_EQ(Signals(event), 1);
        EXPECT_EQ(b->Set_Value(model.check, true), S_OK);
        EXPECT_EQ(Signals(event), 1);
        // The count runs 1, 2 and then 1 again after a is unchecked, while the last value follows
        // the latest change: 1, 1, 0.
        EXPECT_EQ(checks->i32Checked_Count.load(), 2);
        EXPECT_EQ(checks->i32Last_Selected.load(), 1);
        EXPECT_EQ(a->Set_Value(model.check, false), S_OK);
        EXPECT_EQ(Signals(event), 1);
        EXPECT_EQ(checks->i32Checked_Count.load(), 1);
        EXPECT_EQ(checks->i32Last_Selected.load(), 0);
        // The name is refused before any check is turned over, so no signal follows.
        EXPECT_EQ(a->Set_Value(L"NoSuchProperty", 1), E_FAIL);
        EXPECT_EQ(Signals(event), 0);
    }
}

// A row written as it already stands, or with a value its check refuses, turns no check over:
// the list's count stays with the rows shown checked, so the buttons that act on them follow.
TEST_F(Row_Models_Test, AWriteThatTurnsNoCheckOverCountsNothing) {
    for (const auto& model : Counting_Models) {
        SCOPED_TRACE(model.what);
        auto event = platform::Named_Event::Create_Or_Open(model.event);
        const auto checks = std::make_shared<Selection_State>();
        auto checked = model.make(), unchecked = model.make();
        checked->Share_Selection(checks);
        unchecked->Share_Selection(checks);
        EXPECT_EQ(checked->Set_Value(model.check, true), S_OK);
        EXPECT_EQ(Signals(event), 1);

        // Going by the written value alone would lower the count from 1 to 0 here. The rule
        // compares it with what the row already holds, so the last value also stays 1.
        EXPECT_EQ(unchecked->Set_Value(model.check, false), S_OK);
        EXPECT_EQ(checks->i32Checked_Count.load(), 1) << "an unchecked row written unchecked";
        EXPECT_EQ(checks->i32Last_Selected.load(), 1);
        EXPECT_EQ(checked->Set_Value(model.check, true), S_OK);
        EXPECT_EQ(checks->i32Checked_Count.load(), 1) << "a checked row written checked";
        // An int 1 is not taken for true: the property refuses it, and the count must not move for
        // a check that was never stored.
        EXPECT_EQ(unchecked->Set_Value(model.check, 1), platform::xaml::E_INVALIDARG);
        EXPECT_FALSE(unchecked->Get_Bool(model.check));
        EXPECT_EQ(checks->i32Checked_Count.load(), 1) << "a number the check refuses";
        // Covers the three writes above together: none of them changed a check, so none may
        // signal.
        EXPECT_EQ(Signals(event), 0);

        EXPECT_EQ(checked->Set_Value(model.check, false), S_OK);
        EXPECT_EQ(checks->i32Checked_Count.load(), 0);
        EXPECT_EQ(unchecked->Set_Value(model.check, false), S_OK);
        EXPECT_EQ(checks->i32Checked_Count.load(), 0) << "never below none";
        EXPECT_EQ(checks->i32Last_Selected.load(), 0);
        // Two writes, one signal: unchecking the checked row took the count from 1 to 0, and the
        // second write found its row already unchecked.
        EXPECT_EQ(Signals(event), 1);
    }
}

// Two lists of one model (the start and the stop trigger's thresholds) count apart; a row counts
// in the list that took it last, a row on no list in none; a list emptied has none checked.
TEST_F(Row_Models_Test, EachListCountsTheChecksOfItsOwnRows) {
    Row_List<Threshold> start, stop;
    auto a = Threshold_Row(L"A"), b = Threshold_Row(L"B"), c = Threshold_Row(L"C"),
         alone = Threshold_Row(L"D");
    start->Append(a);
    stop->Append(b);
    stop->Append(c);
    for (const auto& row : {a, b, c, alone}) EXPECT_EQ(row->Set_Value(L"ThresholdSelected", true), S_OK);
    // Four rows were checked, but a counts in start, b and c in stop, and alone only in its own
    // state.
    EXPECT_EQ(start.Selection().i32Checked_Count.load(), 1);
    EXPECT_EQ(stop.Selection().i32Checked_Count.load(), 2);
    EXPECT_EQ(stop.Selection().i32Last_Selected.load(), 1);
    EXPECT_EQ(b->Set_Value(L"ThresholdSelected", false), S_OK);
    EXPECT_EQ(stop.Selection().i32Checked_Count.load(), 1);
    EXPECT_EQ(stop.Selection().i32Last_Selected.load(), 0);
    EXPECT_EQ(start.Selection().i32Last_Selected.load(), 1) << "the other list's last check stays";

    // Moved to the start list, a row counts there.
    ASSERT_TRUE(stop->Remove(b));
    // b was unchecked before the move, so stop's count of 1, for c, is still right. Appending
    // switches b to start's state, and its next check makes that count 2.
    start->Append(b);
    EXPECT_EQ(b->Set_Value(L"ThresholdSelected", true), S_OK);
    EXPECT_EQ(start.Selection().i32Checked_Count.load(), 2);
    EXPECT_EQ(stop.Selection().i32Checked_Count.load(), 1);

    // Emptied, by a clear or by its last row going, a list has none checked.
    start->Clear();
    EXPECT_EQ(start.Selection().i32Checked_Count.load(), 0);
    // Only c is left in stop, and it is still checked. Its removal empties the list, which brings
    // the count from 1 to 0 without a call to Decrement_Checked_Count.
    ASSERT_TRUE(stop->Remove_At(0));
    EXPECT_EQ(stop.Selection().i32Checked_Count.load(), 0);
}

// A delete takes the checked rows and lowers the count once for each: taking a list's last row has
// emptied the count already, and it stays at none rather than going below, where the list's Add
// would stay refused.
TEST_F(Row_Models_Test, ADeleteOfEveryCheckedRowLeavesNoneChecked) {
    Row_List<Threshold> rows;
    auto a = Threshold_Row(L"A"), b = Threshold_Row(L"B"), c = Threshold_Row(L"C");
    for (const auto& row : {a, b, c}) rows->Append(row);
    for (const auto& row : {a, c}) EXPECT_EQ(row->Set_Value(L"ThresholdSelected", true), S_OK);
    ASSERT_EQ(rows.Selection().Get_Checked_Count(), 2);
    // Removes c, which is checked. Rows remain, so the removal leaves the count at 2 and the
    // decrement that follows makes it 1.
    ASSERT_TRUE(rows->Remove_At(2));
    rows.Selection().Decrement_Checked_Count();
    EXPECT_EQ(rows.Selection().Get_Checked_Count(), 1) << "a row that is not the last";
    EXPECT_EQ(b->Set_Value(L"ThresholdSelected", true), S_OK);
    // Runs from the highest index down, because removing row 0 first would move b to index 0 and
    // leave nothing at 1. With a and b checked the count goes from 2 to 1, then to 0 as the list
    // empties, and the last decrement must leave it there.
    for (std::size_t at : {1u, 0u}) {
        ASSERT_TRUE(rows->Remove_At(at));
        rows.Selection().Decrement_Checked_Count();
    }
    EXPECT_EQ(rows.Selection().Get_Checked_Count(), 0);
}

// A row of a list whose rows count their selections in `count`.
std::shared_ptr<ReviewDispCh_Model> Review_Row(int n,
                                               std::shared_ptr<ReviewDispCh_Model::Selection_Count> count =
                                                   std::make_shared<ReviewDispCh_Model::Selection_Count>(0)) {
    // Without a count argument, each call makes a new one, since default arguments are evaluated
    // per call.
    std::shared_ptr<ReviewDispCh_Model> row;
    EXPECT_EQ(ReviewDispCh_Model::Create(&row), S_OK);
    EXPECT_EQ(row->Initialize(std::to_wstring(n), L"CH" + std::to_wstring(n), L"Voltage", L"-2.0 to 2.0", 5,
                              L"V", 0xFF00FF00u),
              S_OK);
    // The count is swapped while the row is unselected. A selected row would have its place in the
    // old count and give it back to the new one.
    row->Share_Selection_Count(std::move(count));
    return row;
}

TEST_F(Row_Models_Test, ReviewKeepsOneToFourChannelsSelected) {
    auto event = platform::Named_Event::Create_Or_Open(named_objects::Diselect_Log_Channel_Event);
    const auto selected = std::make_shared<ReviewDispCh_Model::Selection_Count>(0);
    std::vector<std::shared_ptr<ReviewDispCh_Model>> rows;
    // Five rows are one more than Max_Selected, so the last one meets the upper limit.
    for (int n = 1; n <= 5; ++n) rows.push_back(Review_Row(n, selected));
    for (int n = 0; n < 4; ++n) EXPECT_EQ(rows[n]->Set_Value(L"logFileSelected", true), S_OK);
    EXPECT_EQ(selected->load(), 4);
    // This event reports refusals, so four accepted selections leave it silent.
    EXPECT_EQ(Signals(event), 0);

    // A fifth is refused.
    EXPECT_EQ(rows[4]->Set_Value(L"logFileSelected", true), S_OK);
    // The refused write still returned S_OK. The refusal shows in the unselected property, the
    // flag on the row and the single signal.
    EXPECT_FALSE(rows[4]->Get_Bool(L"logFileSelected"));
    EXPECT_EQ(rows[4]->b_Max_Selected_Refused, 1);
    EXPECT_EQ(selected->load(), 4);
    EXPECT_EQ(Signals(event), 1);

    // Down to one: each deselection of the four but the last succeeds.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(rows[n]->Set_Value(L"logFileSelected", false), S_OK);
    // Three deselections take the count from 4 to 1, leaving rows[3] as the one that may not go.
    EXPECT_EQ(selected->load(), 1);
    EXPECT_EQ(Signals(event), 0);
    EXPECT_EQ(rows[3]->Set_Value(L"logFileSelected", false), S_OK);
    EXPECT_TRUE(rows[3]->Get_Bool(L"logFileSelected"));
    EXPECT_EQ(rows[3]->b_Last_Deselect_Refused, 1);
    EXPECT_EQ(selected->load(), 1);
    EXPECT_EQ(Signals(event), 1);

    // Other properties go straight through.
    EXPECT_EQ(rows[0]->Set_Value(L"ReviewMode_ChName", std::wstring(L"Renamed")), S_OK);
    EXPECT_EQ(rows[0]->Get_Text(L"ReviewMode_ChName"), L"Renamed");
    EXPECT_EQ(rows[0]->Get_Brush(L"ReviewMode_Color")->Get_Color().Argb(), 0xFF00FF00u);
    EXPECT_EQ(ReviewDispCh_Model::Create(nullptr), E_POINTER);
}

TEST_F(Row_Models_Test, PropertiesInBindingOrderAndFilledFromTheirArguments) {
    auto alarm = Alarm_Row();
    // Position matters as well as name: the first, a middle and the last entry pin down the order
    // in which the table registers its 26 properties.
    ASSERT_EQ(alarm->Property_Names().size(), 26u);
    EXPECT_EQ(alarm->Property_Names().front(), L"LatchedAlarm");
    EXPECT_EQ(alarm->Property_Names()[18], L"AlarmlHistoryList");
    EXPECT_EQ(alarm->Property_Names().back(), L"ActiveAlarmSelected");
    EXPECT_EQ(alarm->Get_Text(L"ChannelName"), L"Oven");
    EXPECT_EQ(alarm->Get_Text(L"ChannelNumber"), L"3");
    EXPECT_EQ(alarm->Get_Text(L"LatchedAlarm"), L"Yes");
    EXPECT_EQ(alarm->Get_Text(L"AlarmStatus"), L"Active");
    EXPECT_TRUE(alarm->Get_Bool(L"ScreenShot"));
    EXPECT_FALSE(alarm->Get_Bool(L"SendEmail"));
    EXPECT_TRUE(alarm->Get_Bool(L"Buzzer"));

    // A second fill of one row reports the failed registration and still stores its values.
    EXPECT_NE(alarm->InitializeHistory(L"7", L"10:00", L"High"), S_OK);
    EXPECT_EQ(alarm->Get_Text(L"HistoryTime"), L"10:00");

    auto channel = std::make_shared<InputChannel>();
    // Each value carries its argument's position, text as a5 and numbers as 10, so two swapped
    // arguments of the same type would show up below.
    ASSERT_EQ(channel->SetDetails(L"a1", L"a2", L"a3", L"a4", L"a5", L"a6", L"a7", L"a8", L"a9", 10, L"a11",
                                  L"a12", L"a13", L"a14", L"a15", 16, 17, 18, 19, 20, 21, 22, L"a23", L"a24",
                                  25, L"a26", L"a27", 28, L"a29", L"a30", L"a31"),
              S_OK);
    ASSERT_EQ(channel->Property_Names().size(), 36u);
    // These hold the 21 text arguments; the ten numbers follow in ints, which makes 31.
    // AddtoChannelGroup and ScaleFactor have no argument and read back empty. Names are matched
    // exactly as registered, ChannenlNum included, so a respelling must be made wherever the name
    // is used.
    const std::pair<std::wstring, std::wstring> texts[] = {
        {L"InputType", L"a1"},
        {L"InputRange", L"a2"},
        {L"InputRangeLow", L"a3"},
        {L"InputRangeHigh", L"a4"},
        {L"ChannelName", L"a5"},
        {L"DisplayRange", L"a6"},
        {L"DisplayRangeLow", L"a7"},
        {L"DisplayRangeHigh", L"a8"},
        {L"AvgFilter", L"a9"},
        {L"ChannenlNum", L"a11"},
        {L"EngUnits", L"a12"},
        {L"GraphRangeLow", L"a13"},
        {L"GraphRangeHigh", L"a14"},
        {L"ZeroAdjust", L"a15"},
        {L"ResetCount", L"a23"},
        {L"K_FactorTextbox", L"a24"},
        {L"Channel1", L"a26"},
        {L"Channel2", L"a27"},
        {L"CHALinearScaleConstTextbox", L"a29"},
        {L"CHBLinearScaleConstTextbox", L"a30"},
        {L"VirtualChannelNumberComboBox", L"a31"},
        {L"AddtoChannelGroup", L""},
        {L"ScaleFactor", L""},
    };
    // The message names the property because all entries fail on the same line; Narrow makes the
    // wide name printable on the narrow stream.
    for (const auto& [name, value] : texts)
        EXPECT_EQ(channel->Get_Text(name), value) << platform::xaml::Narrow(name);
    // clang-format off
    const std::pair<std::wstring, int> ints[] = {
        {L"ChannelColorIndex", 10},
        {L"DecimalPlaces", 16},
        {L"SensorType", 17},
        {L"Subtype", 18},
        {L"ChannelType", 19},
        {L"InputUnitType", 20},
        {L"UnitType", 21},
        {L"EnggUnit", 22},
        {L"InputVoltage", 25},
        {L"Operator", 28},
    };
    // clang-format on
    for (const auto& [name, value] : ints)
        EXPECT_EQ(channel->Get_Int(name), value) << platform::xaml::Narrow(name);

    auto review = Review_Row(9);
    const std::vector<std::wstring> review_names = {
        L"ReviewMode_InputType", L"ReviewMode_ChName",  L"ReviewMode_DispRange",
        L"ReviewMode_ChNum",     L"ReviewMode_EngUnit", L"ReviewMode_MovingAvgFilter",
        L"ReviewModeDispChList", L"logFileSelected",    L"ReviewMode_Color"};
    EXPECT_EQ(review->Property_Names(), review_names);
    EXPECT_EQ(review->Get_Text(L"ReviewMode_DispRange"), L"-2.0 to 2.0");
    EXPECT_EQ(review->Get_Int(L"ReviewMode_MovingAvgFilter"), 5);
}

TEST_F(Row_Models_Test, AListThatGoesFreesItsRowsAndTheirCollection) {
    // Held outside the list's scope, so the count can still be read once the rows are gone.
    const auto selected = std::make_shared<ReviewDispCh_Model::Selection_Count>(0);
    std::weak_ptr<ReviewDispCh_Model> first_row;
    std::weak_ptr<Row_List<ReviewDispCh_Model>::Collection> collection;
    {
        Row_List<ReviewDispCh_Model> list;
        collection = list.Get_Collection();
        // Six rows cover three roles: four selected ones, a fifth to be refused and a sixth to be
        // removed while unselected.
        for (int n = 1; n <= 6; ++n) {
            auto row = Review_Row(n, selected);
            // Closes the ring that the test is about: the row holds the collection and, once
            // appended, the collection holds the row. Reference counting alone would free neither.
            ASSERT_EQ(row->SetCollection(list.Get_Collection()), S_OK);
            // The loader selects the first four itself.
            if (n <= 4) row->Start_Selected();
            list->Append(row);
        }
        first_row = list->Get(0);
        EXPECT_EQ(list->Get(0)->Get_Collection(L"ReviewModeDispChList"), list.Get_Collection());
        // Removing an unselected row gives no place back.
        ASSERT_TRUE(list->Remove_At(5));
        EXPECT_EQ(selected->load(), 4);
        // The fifth row is refused, which shows that removing the sixth did not open a place.
        EXPECT_EQ(list->Get(4)->Set_Value(L"logFileSelected", true), S_OK);
        EXPECT_EQ(list->Get(4)->b_Max_Selected_Refused, 1);
    }
    EXPECT_TRUE(first_row.expired());
    EXPECT_TRUE(collection.expired());
    // The four selected rows gave their places back as they were destroyed, from 4 to 0. The
    // refused fifth row had none to return.
    EXPECT_EQ(selected->load(), 0);
}

TEST_F(Row_Models_Test, AlarmRowsOfBothCollectionsAreFreed) {
    std::weak_ptr<AlarmSetting> weak_row;
    {
        // One row sits in two lists and holds both collections, so there are two rings to break.
        // Locals go in reverse order: the row pointer, then history, then alarms, whose end drops
        // the last reference to the row.
        Row_List<AlarmSetting> alarms;
        Row_List<AlarmSetting> history;
        auto row = Alarm_Row();
        ASSERT_EQ(row->SetCollection(alarms.Get_Collection()), S_OK);
        ASSERT_EQ(row->SetHistoryCollection(history.Get_Collection()), S_OK);
        alarms->Append(row);
        history->Append(row);
        weak_row = row;
    }
    EXPECT_TRUE(weak_row.expired());
}

}  // namespace
