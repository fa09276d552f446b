/*
 * Tests the channel list as programs use it, through Configuration_Manager: each change goes into
 * an area shared between processes and into the channel file, and registered listeners are woken.
 * Most tests initialise the list, change it, look at the area, then reload it with
 * Initialize_Channel(true) to see that the file says the same. They also pin the rules for
 * changes: the limit of 36 channels, how delete indexes count, how deleting or renaming a source
 * reaches the math channels made from it, and that a refused call leaves list and file alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "settings/Configuration_Manager.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "settings/channels/Channels_Peer_Output.h"
#include "settings/channels/testing/Channels_Test_Support.h"

namespace Param_Store::testing {
namespace {

// gtest builds a new fixture for each test, so each starts with a manager that holds no channel
// list yet. A test has to call Initialize_Channel before it stores or reads channels; until then
// the calls return 0 and do nothing.
class Channels_Test : public Settings_Test {
protected:
    Channels_Test() { Log_In_Folder(); }

    // The names of the channels in use, in list order, joined by spaces.
    std::string Names() {
        // Asks the manager and not the file, so a test that wants to see the file's contents calls
        // Initialize_Channel(true) first.
        Channel_Parameter_List list;
        EXPECT_EQ(manager_.Channel_Settings_Get(list), 0);
        std::string names;
        for (std::int32_t i = 0; i < list.Count; ++i) {
            names +=
                (names.empty() ? "" : " ") + platform::To_Utf8(Record_Text(list.Records[i].Channel_Name));
        }
        return names;
    }

    // Channels named "A", "B", ... with numbers 0, 1, ...
    void Add_Channels(int count) {
        // New channels go to the end, so on an empty list letter, number and position agree: index
        // 2 is C with number 2. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(
                manager_.Channel_Settings_Set(Channel(std::wstring(1, static_cast<wchar_t>(L'A' + i)), i)),
                0);
        }
    }

    Configuration_Manager manager_;
};

TEST_F(Channels_Test, DefaultRecordIsWrittenAsTheDefaultLine) {
    (void)manager_.Initialize_Channel(false);
    // A default record passes the check for texts that break a line, as its unset texts are X, and
    // gives a file of exactly one line.
    ASSERT_EQ(manager_.Channel_Settings_Set(Channel_Parameters{}), 0);
    EXPECT_EQ(
        File_Bytes_If_Any(Channel_File),
        "0;0;0;0;0;0;X;X;X;0;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0;0;0;0;0;0;0;0.00;X;0;0;0;0;0;X;X;X;X;1.00;1.00;0;"
        "\r\n");
}

TEST_F(Channels_Test, RecordsRoundTripThroughTheFileInAnotherProcess) {
    (void)manager_.Initialize_Channel(false);
    // The channel numbers 0, 5 and 19 sit at positions 0, 1 and 2, so code that took a number for
    // a position would fail here.
    std::vector<Channel_Parameters> records = {Channel(L"Tank 1 °C", 0), Channel(L"Druck", 5),
                                               Channel(L"Σ", 19)};
    records[0].Input_Range_High = 1250.75f;
    records[0].Channel_Group[3] = 1;
    records[1].Input_Type = 1;
    records[1].Sub_Type = 1;
    ASSERT_TRUE(Set_Record_Text(records[1].Custom_Unit, L"N/mm²"));
    // 17 marks a typed unit, so N/mm² is the channel's own text and not one from the unit lists.
    records[1].Input_Unit_Type = 17;
    records[2].Channel_Type = 0;
    ASSERT_TRUE(Set_Record_Text(records[2].Source_Channel_A, L"Tank 1 °C"));
    ASSERT_TRUE(Set_Record_Text(records[2].Source_Channel_B, L"Druck"));
    records[2].Scale_B = -0.5f;
    ASSERT_TRUE(Set_Record_Text(records[2].Alarm_Text_1, L"100001,2,1,0.00,-3.00,3.00,0"));
    ASSERT_TRUE(Set_Record_Text(records[2].Stop_Threshold_Text, L"3,-1.00,1.00"));
    for (const auto& record : records) ASSERT_EQ(manager_.Channel_Settings_Set(record), 0);

    // The other process reads the file into the area afresh.
    auto peer = Channels_Peer({"channels", "1"});
    auto lines = Peer_Lines(peer);
    // ASSERT, because the loop that follows indexes the peer's lines by record.
    ASSERT_EQ(lines.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(lines[i], Record_Hex(records[i])) << i;

    // And this process sees what it reloaded through the shared area.
    Channel_Parameters second;
    // The index is the position in the list: 1 is Druck, whose channel number is 5.
    ASSERT_EQ(manager_.Get_Channel_Data(1, second), 0);
    EXPECT_EQ(Record_Hex(second), Record_Hex(records[1]));
}

TEST_F(Channels_Test, MissingFileGivesNoChannelsAndNoAnnouncement) {
    Listener listener(std::string("ChannelParamEvent"), CONFIG_NOTIFY_TYPE_CHANNEL);
    (void)manager_.Initialize_Channel(false);
    Add_Channels(1);
    // One wake is expected for initialising and adding together, so the first load, which found no
    // channels, announced nothing.
    EXPECT_TRUE(listener.Woke_Once());

    ASSERT_EQ(manager_.Channel_Settings_Delete({}), 0);
    EXPECT_TRUE(listener.Woke_Once());
    // Deleting all channels removes the file instead of leaving an empty one, so the reload that
    // follows meets a missing file.
    EXPECT_EQ(File_Bytes_If_Any(Channel_File), std::nullopt);

    auto list = manager_.Initialize_Channel(true);
    EXPECT_EQ(list->Count, 0);
    // The area was empty before the reload and is empty after it: nothing changed, so nobody is
    // woken.
    EXPECT_TRUE(listener.Not_Woken());
}

// Another user's channels in the area and no file of the current user's (a user who never made a
// channel): the reload empties the area, and that change is announced, so that the engine stops
// measuring channels that are no longer anyone's current ones.
TEST_F(Channels_Test, AMissingFileThatEmptiesTheAreaIsAnnounced) {
    Listener listener(std::string("ChannelParamEvent"), CONFIG_NOTIFY_TYPE_CHANNEL);
    (void)manager_.Initialize_Channel(false);
    Add_Channels(1);
    EXPECT_TRUE(listener.Woke_Once());
    // The file goes without the manager being told, so the area still holds channel A when the
    // reload finds no file.
    ASSERT_TRUE(platform::fs::Delete_File(Channel_File));

    auto list = manager_.Initialize_Channel(true);
    EXPECT_EQ(list->Count, 0);
    EXPECT_TRUE(listener.Woke_Once());
}

TEST_F(Channels_Test, EveryChangeWakesARegisteredProcessOnce) {
    Listener listener(platform::To_Utf8(named_objects::Channel_Param_Event), CONFIG_NOTIFY_TYPE_CHANNEL);
    (void)manager_.Initialize_Channel(false);
    EXPECT_TRUE(listener.Not_Woken());

    ASSERT_EQ(manager_.Channel_Settings_Set(Channel(L"A", 0)), 0);
    EXPECT_TRUE(listener.Woke_Once());
    ASSERT_EQ(manager_.Channel_Settings_Edit(0, Channel(L"B", 0)), 0);
    EXPECT_TRUE(listener.Woke_Once());
    // Index -1 appends, so the list is now B, C. Deleting index 0 further down leaves C, which the
    // check of the names at the end confirms.
    ASSERT_EQ(manager_.Channel_Settings_Edit(-1, Channel(L"C", 1)), 0);
    EXPECT_TRUE(listener.Woke_Once());
    (void)manager_.Initialize_Channel(true);
    // A reload that finds a file is announced even though the channels are the same as before.
    EXPECT_TRUE(listener.Woke_Once());
    ASSERT_EQ(manager_.Channel_Settings_Delete({0}), 0);
    EXPECT_TRUE(listener.Woke_Once());

    // Regrouping is no announced change.
    ASSERT_EQ(manager_.Update_Channel_Group(0, {true}), 0);
    EXPECT_TRUE(listener.Not_Woken());
    EXPECT_EQ(Names(), "C");
}

TEST_F(Channels_Test, AThirtySeventhChannelIsRefusedButAFullListCanBeEdited) {
    (void)manager_.Initialize_Channel(false);
    // Fills the list to its limit: positions 0 to 35 are taken afterwards.
    for (int i = 0; i < 36; ++i)
        ASSERT_EQ(manager_.Channel_Settings_Set(Channel(L"C" + std::to_wstring(i), i)), 0);
    const auto before = File_Bytes_If_Any(Channel_File);

    // Both ways of adding, Set and Edit with -1, are refused on a full list, and the file keeps
    // its bytes.
    EXPECT_EQ(manager_.Channel_Settings_Set(Channel(L"C36", 36)), -1);
    EXPECT_EQ(manager_.Channel_Settings_Edit(-1, Channel(L"C36", 36)), -1);
    EXPECT_EQ(File_Bytes_If_Any(Channel_File), before);

    // An edit replaces the record at its position and needs no free place, so a full list still
    // takes it.
    EXPECT_EQ(manager_.Channel_Settings_Edit(5, Channel(L"Five", 5)), 0);
    Channel_Parameters fifth;
    ASSERT_EQ(manager_.Get_Channel_Data(5, fifth), 0);
    EXPECT_EQ(Record_Text(fifth.Channel_Name), L"Five");
    auto list = manager_.Initialize_Channel(true);
    EXPECT_EQ(list->Count, 36);
}

TEST_F(Channels_Test, DeleteIndexesCountInTheListAsItShrinks) {
    const struct {
        const char* name;
        int channels;
        // Taken in order, each against the list as the earlier ones left it: {2, 4} on A to F
        // removes C, then position 4 of A B D E F, which is F. An index lower than one already
        // handled, like 1 after 3, is passed over, and a negative one in front keeps the 1 behind
        // it from removing anything.
        std::vector<int> indexes;
        std::string left;
    } cases[] = {
        {"1, 1 removes the second and the third", 4, {1, 1}, "A D"},
        {"an index passed over removes nothing", 6, {3, 1}, "A B C E F"},
        {"positions 2 and 5 of the list before", 6, {2, 4}, "A B D E"},
        {"the first two", 3, {0, 0}, "C"},
        {"empty means all", 4, {}, ""},
        {"beyond the list", 3, {3, 7}, "A B C"},
        {"negative", 3, {-1, 1}, "A B C"},
    };
    (void)manager_.Initialize_Channel(false);
    for (const auto& c : cases) {
        ASSERT_EQ(manager_.Channel_Settings_Delete({}), 0);
        Add_Channels(c.channels);
        // The result is 0 even when no index met a channel; only the names tell whether something
        // was removed.
        EXPECT_EQ(manager_.Channel_Settings_Delete(c.indexes), 0) << c.name;
        EXPECT_EQ(Names(), c.left) << c.name;
        // The file holds the same list.
        auto reloaded = manager_.Initialize_Channel(true);
        EXPECT_EQ(Names(), c.left) << c.name;
        // A file exists exactly when channels are left, so the case that deletes all of them
        // expects none.
        EXPECT_EQ(File_Bytes_If_Any(Channel_File).has_value(), !c.left.empty()) << c.name;
    }
}

// A math channel goes with its sources, whoever deletes them (the screen, a PC, a Modbus client),
// and one made of such a math channel too: none is left naming a channel that is gone, which a
// channel made later under that name would feed again. A source is the first channel of its name,
// as the engine finds it.
TEST_F(Channels_Test, AMathChannelGoesWithItsSourcesAndNoneIsLeftNamingAChannelThatIsGone) {
    const auto math = [](std::wstring_view name, std::wstring_view a, std::wstring_view b) {
        Channel_Parameters record = Channel(name, -1);
        record.Channel_Type = 0;
        EXPECT_TRUE(Set_Record_Text(record.Source_Channel_A, a));
        EXPECT_TRUE(Set_Record_Text(record.Source_Channel_B, b));
        return record;
    };
    // Sum = A + B, Twice = Sum + Sum, Other = C + C, Both = A + C; "A" again after them (a file of
    // an older rule may name two channels alike).
    const std::vector<Channel_Parameters> records = {
        Channel(L"A", 0),          Channel(L"B", 1),
        math(L"Sum", L"A", L"B"),  math(L"Twice", L"Sum", L"Sum"),
        Channel(L"C", 2),          math(L"Other", L"C", L"C"),
        math(L"Both", L"A", L"C"), Channel(L"A", 3)};
    const struct {
        const char* name;
        std::vector<int> indexes;
        std::string left;
        // Positions in the list as it was before the call, not as it shrank: deleting B at 1 also
        // takes Sum at 2 and Twice at 3, so {1, 2, 3} is reported.
        std::vector<int> removed;
    } cases[] = {
        {"a source takes its math channel and the one made of it", {1}, "A C Other Both A", {1, 2, 3}},
        {"a math channel alone", {2}, "A B C Other Both A", {2, 3}},
        {"a source of two math channels", {4}, "A B Sum Twice A", {4, 5, 6}},
        {"the first of two alike names", {0}, "B C Other A", {0, 2, 3, 6}},
        {"the second of two alike names: the first still feeds them", {7}, "A B Sum Twice C Other Both", {7}},
        {"a math channel that goes anyway", {1, 1}, "A C Other Both A", {1, 2, 3}},
        {"nothing reached", {9}, "A B Sum Twice C Other Both A", {}},
    };
    (void)manager_.Initialize_Channel(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the same eight channels in the same places, and the case before it may
        // have removed some.
        ASSERT_EQ(manager_.Channel_Settings_Delete({}), 0);
        for (const auto& record : records) ASSERT_EQ(manager_.Channel_Settings_Set(record), 0);
        std::vector<int> removed;
        // With {1, 1} the second index meets Sum, which has moved up to position 1 and goes with B
        // anyway, so the outcome is that of {1}.
        EXPECT_EQ(manager_.Channel_Settings_Delete(c.indexes, removed), 0);
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(removed, c.removed);
        // The file holds the same list.
        (void)manager_.Initialize_Channel(true);
        EXPECT_EQ(Names(), c.left);
    }

    // A channel made later under a deleted source's name feeds nothing it was not made from.
    ASSERT_EQ(manager_.Channel_Settings_Delete({}), 0);
    for (const auto& record : records) ASSERT_EQ(manager_.Channel_Settings_Set(record), 0);
    // B takes Sum and Twice with it, so the new B, added at the end of the list, finds no record
    // that still names it as a source.
    ASSERT_EQ(manager_.Channel_Settings_Delete({1}), 0);
    ASSERT_EQ(manager_.Channel_Settings_Set(Channel(L"B", 1)), 0);
    Channel_Parameter_List list;
    ASSERT_EQ(manager_.Channel_Settings_Get(list), 0);
    for (std::int32_t i = 0; i < list.Count; ++i) {
        EXPECT_NE(Record_Text(list.Records[i].Source_Channel_A), L"B") << i;
        EXPECT_NE(Record_Text(list.Records[i].Source_Channel_B), L"B") << i;
    }
}

TEST_F(Channels_Test, GetChannelDataChecksTheIndex) {
    (void)manager_.Initialize_Channel(false);
    Channel_Parameters out = Channel(L"untouched", 9);
    EXPECT_EQ(manager_.Get_Channel_Data(0, out), 0);  // empty list: nothing to give
    EXPECT_EQ(Record_Text(out.Channel_Name), L"untouched");

    Add_Channels(3);
    // Three channels have the positions 0 to 2, so 3 is the first one refused. Unlike on the empty
    // list the result is now -1, and the caller's record stays as it was.
    for (int index : {3, -1, 1000}) {
        EXPECT_EQ(manager_.Get_Channel_Data(index, out), -1) << index;
        EXPECT_EQ(Record_Text(out.Channel_Name), L"untouched");
    }
    EXPECT_EQ(manager_.Get_Channel_Data(2, out), 0);
    EXPECT_EQ(Record_Text(out.Channel_Name), L"C");
}

TEST_F(Channels_Test, RegroupingSetsTheGivenGroupsOnly) {
    (void)manager_.Initialize_Channel(false);
    Add_Channels(3);
    Channel_Parameters record = Channel(L"C", 2);
    record.Channel_Group[1] = 1;
    record.Channel_Group[2] = 1;
    ASSERT_EQ(manager_.Channel_Settings_Edit(2, record), 0);

    // The values count from group 0, and groups beyond them keep what they had: {0, 1, 1, 0} with
    // {true, false} becomes {1, 0, 1, 0}.
    ASSERT_EQ(manager_.Update_Channel_Group(2, {true, false}), 0);
    (void)manager_.Initialize_Channel(true);
    Channel_Parameters out;
    ASSERT_EQ(manager_.Get_Channel_Data(2, out), 0);
    EXPECT_EQ(std::vector<int>(std::begin(out.Channel_Group), std::end(out.Channel_Group)),
              (std::vector<int>{1, 0, 1, 0}));

    // There are four groups, so the fifth value has nowhere to go and is ignored; the call still
    // returns 0.
    ASSERT_EQ(manager_.Update_Channel_Group(2, {false, true, false, true, true}), 0);
    ASSERT_EQ(manager_.Get_Channel_Data(2, out), 0);
    EXPECT_EQ(std::vector<int>(std::begin(out.Channel_Group), std::end(out.Channel_Group)),
              (std::vector<int>{0, 1, 0, 1}));

    // With three channels, 3 and -1 are outside the list, and regrouping refuses them as reading
    // does.
    EXPECT_EQ(manager_.Update_Channel_Group(3, {true}), -1);
    EXPECT_EQ(manager_.Update_Channel_Group(-1, {true}), -1);
}

// Empty texts become "X" in the file and the area, but an emptied unit, which stays empty in both
// (the file gives it a form of its own, apart from "X", the mark of a unit never given).
TEST_F(Channels_Test, EmptyTextsBecomeXInTheFileAndTheAreaButAnEmptiedUnitStaysEmpty) {
    (void)manager_.Initialize_Channel(false);
    Channel_Parameters record = Channel(L"", 3);
    record.Source_Channel_A[0] = u'\0';
    record.Custom_Unit[0] = u'\0';
    record.Alarm_Text_2[0] = u'\0';
    // Input_Range follows the unit in the line and Virtual_Channel_Number is the line's last
    // field, so both would come back wrong if an empty text made the fields move up.
    record.Input_Range = 5;
    record.Virtual_Channel_Number = 2;
    ASSERT_EQ(manager_.Channel_Settings_Set(record), 0);

    Channel_Parameters stored;
    // No reload has happened yet, so the X must have been put in when the record was stored and
    // not when the file was read.
    ASSERT_EQ(manager_.Get_Channel_Data(0, stored), 0);
    for (const auto& text : {Record_Text(stored.Channel_Name), Record_Text(stored.Source_Channel_A),
                             Record_Text(stored.Alarm_Text_2)}) {
        EXPECT_EQ(text, L"X");
    }
    EXPECT_EQ(Record_Text(stored.Custom_Unit), L"");
    (void)manager_.Initialize_Channel(true);
    Channel_Parameters reloaded;
    ASSERT_EQ(manager_.Get_Channel_Data(0, reloaded), 0);
    // The stored record already has the form that the file gives back, so a reload changes no byte
    // of it.
    EXPECT_EQ(Record_Hex(reloaded), Record_Hex(stored));
    EXPECT_EQ(reloaded.Input_Range, 5);
    EXPECT_EQ(reloaded.Virtual_Channel_Number, 2);
}

// A math channel names its sources by name: an edit that renames a channel renames it in every
// math channel that took it for a source (the one the engine finds by the old name, the first
// channel that has it), in the area and in the file; nothing else of the list changes.
TEST_F(Channels_Test, ARenameIsCarriedIntoTheMathChannelsThatNamedTheChannel) {
    struct Row {
        const wchar_t* name;
        bool math;
        const wchar_t* a;
        const wchar_t* b;
    };
    const std::wstring long_name(34, L'\u6E29');  // the longest name a record holds, all of it CJK
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int index;
        std::wstring name;
        std::vector<std::string> sources;  // every row's "a,b" afterwards
    };
    const Case cases[] = {
        {"a source renamed",
         {{L"A", false, L"X", L"X"},
          {L"B", false, L"X", L"X"},
          {L"Sum", true, L"A", L"B"},
          {L"Diff", true, L"B", L"A"},
          {L"Twice", true, L"A", L"A"},
          {L"Other", true, L"B", L"B"}},
         0,
         L"Alpha",
         {"X,X", "X,X", "Alpha,B", "B,Alpha", "Alpha,Alpha", "B,B"}},
        {"the second source renamed to the longest name",
         {{L"A", false, L"X", L"X"}, {L"B", false, L"X", L"X"}, {L"Sum", true, L"A", L"B"}},
         1,
         long_name,
         {"X,X", "X,X", "A," + platform::To_Utf8(long_name)}},
        {"a source that stands after its math channel",
         {{L"Sum", true, L"A", L"B"}, {L"A", false, L"X", L"X"}, {L"B", false, L"X", L"X"}},
         2,
         L"Beta",
         {"A,Beta", "X,X", "X,X"}},
        {"the name kept",
         {{L"A", false, L"X", L"X"}, {L"B", false, L"X", L"X"}, {L"Sum", true, L"A", L"B"}},
         0,
         L"A",
         {"X,X", "X,X", "A,B"}},
        {"a name an earlier channel also has (a hand-edited file): the math channel reads that one",
         {{L"T", false, L"X", L"X"}, {L"T", false, L"X", L"X"}, {L"Sum", true, L"T", L"T"}},
         1,
         L"U",
         {"X,X", "X,X", "T,T"}},
        {"the first of two channels of one name",
         {{L"T", false, L"X", L"X"}, {L"T", false, L"X", L"X"}, {L"Sum", true, L"T", L"T"}},
         0,
         L"U",
         {"X,X", "X,X", "U,U"}},
        {"a math channel renamed: its own sources stay, another math channel does not use it",
         {{L"A", false, L"X", L"X"},
          {L"B", false, L"X", L"X"},
          {L"Sum", true, L"A", L"B"},
          {L"Next", true, L"Sum", L"B"}},
         2,
         L"Total",
         {"X,X", "X,X", "A,B", "Total,B"}},
        {"a physical channel's unused source texts are no sources",
         {{L"A", false, L"A", L"A"}, {L"B", false, L"A", L"X"}, {L"Sum", true, L"A", L"B"}},
         0,
         L"Alpha",
         {"A,A", "A,X", "Alpha,B"}},
    };
    (void)manager_.Initialize_Channel(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(manager_.Channel_Settings_Delete({}), 0);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            Channel_Parameters record = Channel(c.rows[i].name, static_cast<std::int32_t>(i));
            // Type 0 is a math channel. With type 1 the two source texts are kept in the record
            // but name no source, so a rename has to leave them as they are.
            record.Channel_Type = c.rows[i].math ? 0 : 1;
            ASSERT_TRUE(Set_Record_Text(record.Source_Channel_A, c.rows[i].a));
            ASSERT_TRUE(Set_Record_Text(record.Source_Channel_B, c.rows[i].b));
            ASSERT_EQ(manager_.Channel_Settings_Set(record), 0);
        }
        // Reads the record, changes the name alone and writes it back, so a difference in another
        // record can only come from carrying the rename on.
        Channel_Parameters renamed;
        ASSERT_EQ(manager_.Get_Channel_Data(c.index, renamed), 0);
        ASSERT_TRUE(Set_Record_Text(renamed.Channel_Name, c.name));
        // Which channel a source name means depends on the list before the edit: with T at 0 and
        // 1, renaming 1 leaves the sources T,T, as they mean the channel at 0, while renaming 0
        // makes them U,U.
        ASSERT_EQ(manager_.Channel_Settings_Edit(c.index, renamed), 0);

        // The area, and the file read back into it as the next log-in reads it.
        for (const bool reloaded : {false, true}) {
            if (reloaded) (void)manager_.Initialize_Channel(true);
            std::vector<std::string> sources;
            for (std::size_t i = 0; i < c.rows.size(); ++i) {
                Channel_Parameters stored;
                ASSERT_EQ(manager_.Get_Channel_Data(static_cast<int>(i), stored), 0);
                sources.push_back(platform::To_Utf8(Record_Text(stored.Source_Channel_A)) + "," +
                                  platform::To_Utf8(Record_Text(stored.Source_Channel_B)));
                if (static_cast<int>(i) == c.index)
                    EXPECT_EQ(Record_Text(stored.Channel_Name), c.name);
                else
                    EXPECT_EQ(Record_Text(stored.Channel_Name), c.rows[i].name);
            }
            EXPECT_EQ(sources, c.sources) << (reloaded ? "in the file" : "in the area");
        }
    }
}

TEST_F(Channels_Test, TextsThatWouldBreakTheLineAreRefused) {
    (void)manager_.Initialize_Channel(false);
    Add_Channels(1);
    const auto before = File_Bytes_If_Any(Channel_File);
    const struct {
        const char* name;
        // The lambdas capture nothing, so a plain function pointer can hold them. Each spoils one
        // text of a new record, which ties a refusal to that one field.
        void (*spoil)(Channel_Parameters&);
    } cases[] = {
        {"name with ;", [](Channel_Parameters& r) { (void)Set_Record_Text(r.Channel_Name, L"a;b"); }},
        {"source with line feed",
         [](Channel_Parameters& r) { (void)Set_Record_Text(r.Source_Channel_B, L"a\nb"); }},
        {"unit with carriage return",
         [](Channel_Parameters& r) { (void)Set_Record_Text(r.Custom_Unit, L"\r"); }},
        {"alarm text with ;", [](Channel_Parameters& r) { (void)Set_Record_Text(r.Alarm_Text_1, L"1;2"); }},
        {"threshold text with ;",
         [](Channel_Parameters& r) { (void)Set_Record_Text(r.Start_Threshold_Text, L";"); }},
    };
    for (const auto& c : cases) {
        Channel_Parameters record = Channel(L"Z", 7);
        c.spoil(record);
        EXPECT_EQ(manager_.Channel_Settings_Set(record), -1) << c.name;
        EXPECT_EQ(manager_.Channel_Settings_Edit(0, record), -1) << c.name;
    }
    // Five records were offered to Set and again to Edit; neither the file nor the list may show a
    // trace of them.
    EXPECT_EQ(File_Bytes_If_Any(Channel_File), before);
    EXPECT_EQ(Names(), "A");
}

// Every program initialises the channel list first; an object that has not holds no list, and
// its operations change and read nothing, each with 0.
TEST_F(Channels_Test, OperationsBeforeInitializeStoreAndReadNothing) {
    Channel_Parameter_List list;
    // A count that this list does not really have: if Channel_Settings_Get wrote to it, the 7
    // would be gone.
    list.Count = 7;
    Channel_Parameters record = Channel(L"Kept", 3);
    EXPECT_EQ(manager_.Channel_Settings_Set(Channel(L"A", 0)), 0);
    EXPECT_EQ(manager_.Channel_Settings_Edit(-1, Channel(L"A", 0)), 0);
    EXPECT_EQ(manager_.Channel_Settings_Delete({}), 0);
    EXPECT_EQ(manager_.Channel_Settings_Get(list), 0);
    EXPECT_EQ(list.Count, 7);
    EXPECT_EQ(manager_.Get_Channel_Data(0, record), 0);
    EXPECT_EQ(Record_Text(record.Channel_Name), L"Kept");
    EXPECT_EQ(manager_.Update_Channel_Group(0, {true}), 0);
    EXPECT_EQ(File_Bytes_If_Any(Channel_File), std::nullopt);

    (void)manager_.Initialize_Channel(false);
    // The reset puts the manager back to having no list, so the next Set returns 0 and stores
    // nothing. The Initialize_Channel after it finds 0 channels and takes the list up again, which
    // is why the second Set counts.
    EXPECT_FALSE(manager_.Reset_Configuration_Manager());
    EXPECT_EQ(manager_.Channel_Settings_Set(Channel(L"A", 0)), 0);
    EXPECT_EQ(manager_.Initialize_Channel(false)->Count, 0) << "nothing was stored after the reset";
    EXPECT_EQ(manager_.Channel_Settings_Set(Channel(L"A", 0)), 0);
    EXPECT_EQ(manager_.Initialize_Channel(false)->Count, 1);
}

TEST_F(Channels_Test, CopiesShareTheChannelManager) {
    (void)manager_.Initialize_Channel(false);
    // The copy works on the same list as the original: it needs no Initialize_Channel of its own,
    // and the original sees the new channel without a reload.
    Configuration_Manager copy(manager_);
    ASSERT_EQ(copy.Channel_Settings_Set(Channel(L"Shared", 1)), 0);
    EXPECT_EQ(Names(), "Shared");
}

TEST_F(Channels_Test, FileWithMoreLinesThanChannelsKeepsTheFirst36) {
    std::string text;
    // Builds the file from Channel_Line directly, because the manager would refuse the 37th
    // channel.
    for (int i = 0; i < 40; ++i)
        text += platform::To_Utf8(Channel_Line(Channel(L"C" + std::to_wstring(i), i)));
    text += "\r\n";  // a blank line at the end of a hand-edited file is no channel
    Write_File_Bytes(Channel_File, text);
    auto list = manager_.Initialize_Channel(true);
    ASSERT_EQ(list->Count, 36);
    // What is too much is dropped from the end: C0 to C35 stay and C36 to C39 go. The list is full
    // after that, so the next Set gives -1.
    EXPECT_EQ(Record_Text(list->Records[35].Channel_Name), L"C35");
    EXPECT_EQ(manager_.Channel_Settings_Set(Channel(L"more", 40)), -1);
}

}  // namespace
}  // namespace Param_Store::testing
