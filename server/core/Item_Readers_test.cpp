#include "server/core/Item_Readers.h"

#include <gtest/gtest.h>

#include <string>

namespace server {
namespace {

// The value that follows the key in `request` (the key already taken), as a reader sees it.
Request_Cursor After_Key(std::string_view request) {
    Request_Cursor cursor(request);
    (void)cursor.Next_Token();
    return cursor;
}

TEST(Item_Readers, IntQueryWriteAndRefusals) {
    struct Case {
        std::string_view request;
        std::string_view item;
        std::string_view status;
        std::int32_t value_after;
    };
    const Case cases[] = {
        {"BLOWL ?", "BLOWL 10", "?", 10},
        {"blowl ?", "blowl 10", "?", 10},  // the item carries the key as it came
        {"BLOWL 25", "", "25", 25},
        {"BLOWL -7", "", "-7", -7},
        {"BLOWL", "", "!", 10},      // no value
        {"BLOWL abc", "", "!", 10},  // not a number
        {"BLOWL 12abc", "", "!", 10},
        {"BLOWL 2147483648", "", "!", 10},  // over the field
        {"BLOWL -2147483648", "", "-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        std::int32_t value = 10;
        Item_Slot slot;
        (void)Handle_Int_Item(After_Key(c.request), c.request.substr(0, 5), value, slot);
        EXPECT_EQ(slot.Item.View(), c.item) << c.request;
        EXPECT_EQ(slot.Status.View(), c.status) << c.request;
        EXPECT_EQ(value, c.value_after) << c.request;
    }
}

TEST(Item_Readers, UShortRefusesWhatSixteenBitsCannotHold) {
    std::uint16_t value = 3;
    Item_Slot slot;
    (void)Handle_UShort_Item(After_Key("LANG 65535"), "LANG", value, slot);
    EXPECT_EQ(value, 65535);
    (void)Handle_UShort_Item(After_Key("LANG 65536"), "LANG", value, slot);
    EXPECT_EQ(slot.Status.View(), "!");
    EXPECT_EQ(value, 65535);
    (void)Handle_UShort_Item(After_Key("LANG -1"), "LANG", value, slot);
    EXPECT_EQ(slot.Status.View(), "!");
}

TEST(Item_Readers, FloatQueryShowsSixDecimals) {
    float value = 1.5f;
    Item_Slot slot;
    (void)Handle_Float_Item(After_Key("GAIN ?"), "GAIN", value, slot);
    EXPECT_EQ(slot.Item.View(), "GAIN 1.500000");
    (void)Handle_Float_Item(After_Key("GAIN 2.25"), "GAIN", value, slot);
    EXPECT_EQ(value, 2.25f);
    (void)Handle_Float_Item(After_Key("GAIN nan"), "GAIN", value, slot);
    EXPECT_EQ(slot.Status.View(), "!");
    EXPECT_EQ(value, 2.25f);
}

TEST(Item_Readers, TextValueRunsToSemicolonAndIsBoundedByItsField) {
    Text_Value value;
    ASSERT_TRUE(value.Assign("Kavri"));
    Item_Slot slot;
    auto next = Handle_String_Item(After_Key("VENDR Acme Data Systems;SNO ?"), "VENDR", value, slot);
    EXPECT_EQ(value.View(), "Acme Data Systems");
    EXPECT_EQ(slot.Status.View(), "Acme Data Systems");
    EXPECT_EQ(next.Next_Token(), "SNO");

    std::string longest = "VENDR " + std::string(38, 'v');
    (void)Handle_String_Item(After_Key(longest), "VENDR", value, slot);
    EXPECT_EQ(value.View(), std::string(38, 'v'));

    std::string too_long = "VENDR " + std::string(39, 'w');
    (void)Handle_String_Item(After_Key(too_long), "VENDR", value, slot);
    EXPECT_EQ(slot.Status.View(), "!");
    EXPECT_EQ(value.View(), std::string(38, 'v'));  // nothing of the refused text was written

    (void)Handle_String_Item(After_Key("VENDR ?"), "VENDR", value, slot);
    EXPECT_EQ(slot.Item.View(), "VENDR " + std::string(38, 'v'));

    // The length is in characters: 38 of three bytes each fit, and read back whole.
    std::string wide_letters;
    for (int i = 0; i < 38; ++i) wide_letters += "\xE5\xB1\xB1";
    (void)Handle_String_Item(After_Key("VENDR " + wide_letters), "VENDR", value, slot);
    EXPECT_EQ(value.View(), wide_letters);
    (void)Handle_String_Item(After_Key("VENDR ?"), "VENDR", value, slot);
    EXPECT_EQ(slot.Item.View(), "VENDR " + wide_letters);
    (void)Handle_String_Item(After_Key("VENDR " + wide_letters + "v"), "VENDR", value, slot);
    EXPECT_EQ(slot.Status.View(), "!");
    EXPECT_EQ(value.View(), wide_letters);
}

// A text is stored as sent or refused: a control character (a zero, which would cut it, a tab, a
// line break, DEL, a C1 control) or bytes that are no UTF-8 refuse it, wherever they stand.
TEST(Item_Readers, ATextWithAControlCharacterOrBytesThatAreNoUtf8IsRefused) {
    const struct {
        std::string text;
        bool taken;
    } cases[] = {
        {"ab cd", true},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", true},  // "été €"
        {"\xC2\xA0nbsp", true},                    // U+00A0 is no control
        {std::string("ab\0cd", 5), false},
        {"ab\x01"
         "cd",
         false},
        {"ab\x1B"
         "cd",
         false},
        {"ab\x7F"
         "cd",
         false},
        {"ab\tcd", false},
        {"ab\ncd", false},
        {"ab\xFF"
         "cd",
         false},
        {"ab\xC3", false},          // a sequence cut short
        {"ab\xC0\xAF", false},      // an overlong "/"
        {"ab\xED\xA0\x80", false},  // a surrogate
        {"ab\xC2\x85"
         "cd",
         false},  // U+0085, a C1 control
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Is_Written_Text(c.text), c.taken);
        Text_Value value;
        ASSERT_TRUE(value.Assign("kept"));
        Item_Slot slot;
        (void)Handle_String_Item(After_Key("ADRES " + c.text), "ADRES", value, slot);
        EXPECT_EQ(value.View(), c.taken ? c.text : "kept");
        EXPECT_EQ(slot.Status.View() == "!", !c.taken);
    }
}

TEST(Item_Readers, ListsAreQueriesOnlyAndMustFitTheItemText) {
    Text_Value rows[2];
    ASSERT_TRUE(rows[0].Assign("English"));
    ASSERT_TRUE(rows[1].Assign("Deutsch"));
    Item_Slot slot;
    (void)Handle_String_List_Query(After_Key("LLIST ?"), "LLIST", rows, slot);
    EXPECT_EQ(slot.Item.View(), "LLIST English,Deutsch");
    (void)Handle_String_List_Query(After_Key("LLIST English"), "LLIST", rows, slot);
    EXPECT_EQ(slot.Status.View(), "!");

    const std::int32_t values[] = {1, -2, 30};
    (void)Handle_Int_List_Query(After_Key("IDS ?"), "IDS", values, slot);
    EXPECT_EQ(slot.Item.View(), "IDS 1,-2,30");

    Text_Value wide[4];
    for (auto& row : wide) ASSERT_TRUE(row.Assign(std::string(Text_Value_Characters, 'n')));
    (void)Handle_String_List_Query(After_Key("LLIST ?"), "LLIST", wide, slot);
    EXPECT_EQ(slot.Status.View(), "!");
}

TEST(Item_Readers, AppendIntFieldAddsAColon) {
    Fixed_Text<32> text;
    ASSERT_TRUE(Append_Int_Field(12, text));
    ASSERT_TRUE(Append_Int_Field(-3, text));
    EXPECT_EQ(text.View(), "12:-3:");
}

Item_Slot Slot(std::string_view item, std::string_view status) {
    Item_Slot slot;
    (void)slot.Item.Assign(item);
    (void)slot.Status.Assign(status);
    return slot;
}

TEST(Payload, QueriesJoinedWrittenValueAcceptsRefusalAnywhereWins) {
    struct Case {
        std::vector<Item_Slot> slots;
        std::string_view payload;
        Payload_Outcome outcome;
    };
    const Case cases[] = {
        {{Slot("SRATE 2", "?"), Slot("LRATE 3", "?")}, "SRATE 2;LRATE 3;", Payload_Outcome::Queries},
        {{Slot("SRATE 2", "?"), Slot("", "5")}, "ERRID 15001;", Payload_Outcome::Accepted},
        // A refusal behind a written value refuses it all: the value is not kept either.
        {{Slot("", "5"), Slot("", "!")}, "ERRID 15234;", Payload_Outcome::Refused},
        {{Slot("", "5"), Slot("SRATE 2", "?"), Slot("", "!")}, "ERRID 15234;", Payload_Outcome::Refused},
        {{Slot("SRATE 2", "?"), Slot("", "!"), Slot("", "5")}, "ERRID 15234;", Payload_Outcome::Refused},
        {{Slot("", "")}, "ERRID 15001;", Payload_Outcome::Accepted},  // an empty status is a write
        {{}, "", Payload_Outcome::Queries},
    };
    for (const auto& c : cases) {
        Reply_Text payload;
        EXPECT_EQ(Build_Payload_From(c.slots, false, payload), c.outcome);
        EXPECT_EQ(payload.View(), c.payload);
    }
}

struct Sample_Handler {
    std::int32_t Rate = 2;
    Text_Value Name;
};

TEST(Read_Items, UnknownKeyStopsTheReadingAndMoreItemsThanSlotsAreRefused) {
    static constexpr Item_Binding<Sample_Handler> Table[] = {
        {"RATE", &Sample_Handler::Rate, 2, 15},
        {"NAME", &Sample_Handler::Name},
    };
    Sample_Handler handler;
    Item_Slots<3> slots;
    Reply_Text payload;
    // The first key is taken before the cursor is handed on: a call's arguments are evaluated in
    // no set order, and the reading must start after that key.
    const auto read = [&](std::string_view request) {
        Request_Cursor cursor(request);
        const std::string_view first = *cursor.Next_Token();
        Read_Items<Sample_Handler>(handler, Table, cursor, first, slots);
    };

    slots.Clear();
    read("NAME Box 1;RATE ?");
    EXPECT_EQ(handler.Name.View(), "Box 1");
    EXPECT_EQ(Build_Payload(slots, payload), Payload_Outcome::Accepted);

    slots.Clear();
    read("RATE ? BOGUS 5 RATE 9");
    EXPECT_EQ(Build_Payload(slots, payload), Payload_Outcome::Refused);
    EXPECT_EQ(handler.Rate, 2);  // the item after the unknown key was not read

    slots.Clear();
    read("RATE ? RATE ? RATE ?");
    EXPECT_EQ(Build_Payload(slots, payload), Payload_Outcome::Queries);
    EXPECT_EQ(payload.View(), "RATE 2;RATE 2;RATE 2;");

    slots.Clear();
    read("RATE ? RATE ? RATE ? RATE ?");
    EXPECT_EQ(Build_Payload(slots, payload), Payload_Outcome::Refused);
    EXPECT_EQ(payload.View(), "ERRID 15234;");
}

// A row as a group's table holds it: a number with ends, one the PC counts from 1, a text with a
// check that reads it in the row, and a key that is only written.
struct Sample_Row {
    std::int32_t Count = 4;
    std::int32_t Number = 0;
    Text_Value Name;
    std::uint16_t Key = 7;
};

TEST(Read_Items, EachRowIsReadAsItsBindingSaysAndTheReadingReportsWhatItReached) {
    using Binding = Item_Binding<Sample_Row>;
    static constexpr Binding::Rule No_X = [](const Sample_Row& row) {
        return row.Name.View().find('x') == std::string_view::npos;
    };
    static constexpr Binding Table[] = {
        {"COUNT", &Sample_Row::Count, 0, 10},
        {"NUMBER", &Sample_Row::Number, -5, 100, Item_Access::Read_Write, {}, nullptr, Item_Form::Plus_One},
        {"NAME", &Sample_Row::Name, 8, Item_Access::Read_Write, {}, No_X},
        {"KEY", &Sample_Row::Key, 0, 65535, Item_Access::Write_Only},
    };
    struct Case {
        std::string_view request;
        std::string_view payload;
        std::uint64_t given;
        bool refused;
        std::int32_t count, number;
        std::string_view name;
        std::uint16_t key;
    };
    const Case cases[] = {
        {"COUNT ? NUMBER ? NAME ?", "COUNT 4;NUMBER 1;NAME ab;", 0, false, 4, 0, "ab", 7},
        // A number the PC counts from 1 is stored as it is given.
        {"NUMBER 5", "ERRID 15001;", 0b0010, false, 4, 5, "ab", 7},
        {"COUNT 10 NAME abc", "ERRID 15001;", 0b0101, false, 10, 0, "abc", 7},
        // Outside the ends, over the longest length, refused by the check: nothing is stored.
        {"COUNT 11", "ERRID 15234;", 0, true, 4, 0, "ab", 7},
        {"NAME abcdefghi", "ERRID 15234;", 0, true, 4, 0, "ab", 7},
        {"NAME box", "ERRID 15234;", 0, true, 4, 0, "ab", 7},
        // A refused value is reported also behind a value that was taken, and refuses it too.
        {"COUNT 3 NUMBER 101", "ERRID 15234;", 0b0001, true, 3, 0, "ab", 7},
        // The key is answered without its value, and written.
        {"KEY ?", "KEY ;", 0, false, 4, 0, "ab", 7},
        {"KEY 9", "ERRID 15001;", 0b1000, false, 4, 0, "ab", 9},
        // An unknown key refuses the request: the reading ends there, and a value read before it
        // is reported so that the group keeps none of it.
        {"BOGUS 1 COUNT 2", "ERRID 15234;", 0, true, 4, 0, "ab", 7},
        {"COUNT 3 BOGUS 1 NAME xy", "ERRID 15234;", 0b0001, true, 3, 0, "ab", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        Sample_Row row;
        (void)row.Name.Assign("ab");
        Item_Slots<> slots;
        Request_Cursor cursor(c.request);
        const std::string_view first = *cursor.Next_Token();
        const Items_Read read = Read_Items<Sample_Row>(row, Table, cursor, first, slots);
        Reply_Text payload;
        (void)Build_Payload(slots, payload);
        EXPECT_EQ(payload.View(), c.payload);
        EXPECT_EQ(read.Given, c.given);
        EXPECT_EQ(read.Refused, c.refused);
        EXPECT_EQ(row.Count, c.count);
        EXPECT_EQ(row.Number, c.number);
        EXPECT_EQ(row.Name.View(), c.name);
        EXPECT_EQ(row.Key, c.key);
    }
}

}  // namespace
}  // namespace server
