/*
 * Turns channel records into lines of text and back, and packs alarms and thresholds into short
 * texts that travel inside those lines. There are two levels: ";" separates the fields of a line,
 * while "," separates the pieces within one alarm or threshold text. Channel_Line and
 * Channel_From_Fields mirror each other by field position, as do the functions that build and
 * parse the inner texts, so a change to one side needs the same change on the other. Channel_Line
 * writes its texts as they are; whether they fit into a line is a separate question, answered by
 * Channel_Texts_Line_Safe.
 */
#include "settings/channels/Channel_Text_Codec.h"

#include <algorithm>
#include <utility>

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"

namespace Param_Store {

namespace {

std::wstring Text_Or_X(std::wstring text) { return text.empty() ? std::wstring(No_Text) : text; }

// A text field as read: the line end that a short line leaves in its last field is no text, and
// must never be written back into the middle of a line.
std::wstring Read_Text(const Config_Fields& fields, int number) {
    std::wstring text = Config_Text(fields, number);
    // Without a line break the search gives npos, the largest value, so the minimum keeps the
    // whole text. For "abc\r\n" it is min(5, 3), which leaves "abc".
    text.resize(std::min(text.size(), text.find_first_of(L"\r\n")));
    return Text_Or_X(std::move(text));
}

template <std::size_t N>
std::wstring Field_Text(const char16_t (&field)[N]) {
    return Text_Or_X(Record_Text(field));
}

// Names and units: a hand-edited text longer than the field keeps what fits.
template <std::size_t N>
void Put_Name(char16_t (&field)[N], const std::wstring& text) {
    Put_Record_Text_Cut(field, text);
}

// Alarm and threshold texts: a cut one would hold another limit, so a text that does not fit
// means no alarm or threshold.
template <std::size_t N>
void Put_Setting_Text(char16_t (&field)[N], const std::wstring& text) {
    // The field gets either the whole text or "X", never a part of it.
    if (!Set_Record_Text(field, text)) {
        platform::trace::Debug_Output(L"ChannelConf.txt: alarm or threshold text too long, taken as none: " +
                                      text);
        (void)Set_Record_Text(field, No_Text);
    }
}

std::wstring Flag(std::uint8_t value) { return value != 0 ? L"1" : L"0"; }

// A position beyond the text reads as 0, and any character but "0" as 1: "11" gives 1, 1, 0, 0, 0,
// 0 for the six alarm flags.
std::uint8_t Flag_At(const std::wstring& flags, std::size_t position) {
    return position < flags.size() && flags[position] != L'0' ? 1 : 0;
}

}  // namespace

// A comma is allowed, since it has no meaning at line level and the alarm and threshold texts are
// full of them.
bool Is_Line_Safe(std::wstring_view text) { return text.find_first_of(L";\r\n") == std::wstring_view::npos; }

bool Channel_Texts_Line_Safe(const Channel_Parameters& record) {
    // These are all the text members of the record; a new one that goes into the line belongs here
    // too.
    for (const std::wstring& text :
         {Record_Text(record.Channel_Name), Record_Text(record.Source_Channel_A),
          Record_Text(record.Source_Channel_B), Record_Text(record.Custom_Unit),
          Record_Text(record.Alarm_Text_1), Record_Text(record.Alarm_Text_2),
          Record_Text(record.Start_Threshold_Text), Record_Text(record.Stop_Threshold_Text)}) {
        if (!Is_Line_Safe(text)) return false;
    }
    return true;
}

// The order here is the file's, not the record's: the reset time and its unit follow the filter,
// and both scales come near the end. Inserting a field anywhere but at the end shifts the numbers
// that Channel_From_Fields reads by.
std::wstring Channel_Line(const Channel_Parameters& r) {
    std::wstring line;
    auto integer = [&line](std::int64_t value) { line += Format_Int(value) + L";"; };
    auto decimal = [&line](float value) { line += Format_Float_2(value) + L";"; };
    auto text = [&line](const std::wstring& value) { line += value + L";"; };

    for (std::int32_t value :
         {r.Channel_Type, r.Input_Type, r.Sensor_Type, r.Sub_Type, r.Channel_Number, r.Color_Index}) {
        integer(value);
    }
    text(Field_Text(r.Channel_Name));
    text(Field_Text(r.Source_Channel_A));
    text(Field_Text(r.Source_Channel_B));
    integer(r.Math_Operator);
    for (float value : {r.Input_Range_Low, r.Input_Range_High, r.Display_Range_Low, r.Display_Range_High,
                        r.Graph_Range_Low, r.Graph_Range_High, r.Zero_Adjust}) {
        decimal(value);
    }
    for (std::int32_t value : {r.Decimal_Places, r.Input_Unit_Type, r.Unit_Type, r.Unit, r.Filter,
                               r.Reset_Time, r.Reset_Time_Unit}) {
        integer(value);
    }
    decimal(r.Scale_Factor);
    // The device's line: the custom unit carries no separator of its own; the input range and the
    // group bytes each bring theirs in front.
    line += r.Custom_Unit[0] == u'\0' ? std::wstring(Empty_Unit_Text) : Field_Text(r.Custom_Unit);
    // From here the separator goes in front. Unit "bar", input range 2 and groups 1, 0, 0, 1 give
    // "bar;2;1;0;0;1" and then the closing ";".
    line += L";" + Format_Int(r.Input_Range);
    for (std::uint8_t group : r.Channel_Group) line += L";" + Format_Int(group);
    line += L";";
    text(Field_Text(r.Alarm_Text_1));
    text(Field_Text(r.Alarm_Text_2));
    text(Field_Text(r.Start_Threshold_Text));
    text(Field_Text(r.Stop_Threshold_Text));
    decimal(r.Scale_A);
    decimal(r.Scale_B);
    integer(r.Virtual_Channel_Number);
    line += L"\r\n";
    return line;
}

// Every member of the record is assigned, so nothing of its earlier content survives.
void Channel_From_Fields(const Config_Fields& f, Channel_Parameters& r) {
    // The tables of pointers list the members in file order, so that position i in a table is
    // field i plus the table's first number.
    std::int32_t* const integers_0_5[] = {&r.Channel_Type, &r.Input_Type,     &r.Sensor_Type,
                                          &r.Sub_Type,     &r.Channel_Number, &r.Color_Index};
    for (int i = 0; i < 6; ++i) *integers_0_5[i] = Config_Int(f, i);
    Put_Name(r.Channel_Name, Read_Text(f, 6));
    Put_Name(r.Source_Channel_A, Read_Text(f, 7));
    Put_Name(r.Source_Channel_B, Read_Text(f, 8));
    r.Math_Operator = Config_Int(f, 9);
    float* const decimals_10_16[] = {&r.Input_Range_Low,    &r.Input_Range_High, &r.Display_Range_Low,
                                     &r.Display_Range_High, &r.Graph_Range_Low,  &r.Graph_Range_High,
                                     &r.Zero_Adjust};
    for (int i = 0; i < 7; ++i) *decimals_10_16[i] = Config_Float(f, 10 + i);
    std::int32_t* const integers_17_23[] = {&r.Decimal_Places, &r.Input_Unit_Type, &r.Unit_Type,      &r.Unit,
                                            &r.Filter,         &r.Reset_Time,      &r.Reset_Time_Unit};
    // Field 17 is Decimal_Places and field 23 Reset_Time_Unit; the order must match the second
    // integer group in Channel_Line.
    for (int i = 0; i < 7; ++i) *integers_17_23[i] = Config_Int(f, 17 + i);
    r.Scale_Factor = Config_Float(f, 24);
    // Compared before anything is stored: the mark has 20 characters and Put_Name would cut it to
    // the field, after which it could no longer be told from a real unit. An empty field has
    // already become "X" in Read_Text and stays "X".
    if (const std::wstring unit = Read_Text(f, 25); unit == Empty_Unit_Text)
        (void)Set_Record_Text(r.Custom_Unit, L"");
    else
        Put_Name(r.Custom_Unit, unit);
    r.Input_Range = Config_Int(f, 26);
    // Any number but 0 becomes 1, so the group bytes hold only 0 or 1 after reading.
    for (int i = 0; i < 4; ++i) r.Channel_Group[i] = Config_Int(f, 27 + i) != 0 ? 1 : 0;
    Put_Setting_Text(r.Alarm_Text_1, Read_Text(f, 31));
    Put_Setting_Text(r.Alarm_Text_2, Read_Text(f, 32));
    // Any threshold text beginning with "X" is no threshold.
    for (auto [number, field] :
         {std::pair{33, &r.Start_Threshold_Text}, std::pair{34, &r.Stop_Threshold_Text}}) {
        // "X,1,2" is thus stored as plain "X", which Parse_Threshold_Text refuses.
        std::wstring value = Read_Text(f, number);
        Put_Setting_Text(*field, value.starts_with(No_Text) ? std::wstring(No_Text) : value);
    }
    r.Scale_A = Config_Float(f, 35);
    r.Scale_B = Config_Float(f, 36);
    r.Virtual_Channel_Number = Config_Int(f, 37);
}

std::vector<std::wstring> Split_Pieces(std::wstring_view text) {
    std::vector<std::wstring> pieces;
    std::size_t position = 0;
    // Each pass skips separators, then takes the text up to the next one: ",1,,2," gives "1" and
    // "2". An empty piece disappears instead of keeping its place, so a text with a value left out
    // has too few pieces and the parsers refuse it.
    while (position < text.size()) {
        while (position < text.size() && text[position] == L',') ++position;
        if (position == text.size()) break;
        std::size_t end = text.find(L',', position);
        if (end == std::wstring_view::npos) end = text.size();
        pieces.emplace_back(text.substr(position, end - position));
        position = end;
    }
    return pieces;
}

std::wstring Alarm_Text(const Alarm_Parameters& a) {
    // One character per flag: a flag byte holding more than 1 must not shift the others.
    return Flag(a.Buzzer) + Flag(a.Latch) + Flag(a.Screenshot) + Flag(a.Sensor_Check) + Flag(a.Send_Mail) +
           Flag(a.Enable) + L"," + Format_Int(a.Alarm_Output) + L"," + Format_Int(a.Alarm_Type) + L"," +
           Format_Float_2(a.Hysteresis) + L"," + Format_Float_2(a.Lower_Limit) + L"," +
           Format_Float_2(a.Upper_Limit) + L"," + Format_Int(a.Alarm_Slot);
}

bool Parse_Alarm_Text(std::wstring_view text, Alarm_Parameters& a) {
    if (text == No_Text) return false;
    auto pieces = Split_Pieces(text);
    // The count is tested before the first assignment; that is what leaves the alarm unchanged on
    // false.
    if (pieces.size() != 7) return false;
    // "110001,1,0,0.50,0.00,100.00,0" sets Buzzer, Latch and Enable, then output 1, type 0,
    // hysteresis 0.5, limits 0 and 100, and slot 0.
    const std::wstring& flags = pieces[0];
    a.Buzzer = Flag_At(flags, 0);
    a.Latch = Flag_At(flags, 1);
    a.Screenshot = Flag_At(flags, 2);
    a.Sensor_Check = Flag_At(flags, 3);
    a.Send_Mail = Flag_At(flags, 4);
    a.Enable = Flag_At(flags, 5);
    a.Alarm_Output = Parse_Int(pieces[1]);
    a.Alarm_Type = Parse_Int(pieces[2]);
    a.Hysteresis = Parse_Float(pieces[3]);
    a.Lower_Limit = Parse_Float(pieces[4]);
    a.Upper_Limit = Parse_Float(pieces[5]);
    a.Alarm_Slot = Parse_Int(pieces[6]);
    return true;
}

std::wstring Threshold_Text(const Threshold_Parameters& t) {
    // Three pieces in the order that Parse_Threshold_Text reads them. A further value would also
    // need its piece count changed, or every stored text would be refused.
    return Format_Int(t.Condition) + L"," + Format_Float_2(t.Lower_Level) + L"," +
           Format_Float_2(t.Upper_Level);
}

bool Parse_Threshold_Text(std::wstring_view text, Threshold_Parameters& t) {
    if (text == No_Text) return false;
    auto pieces = Split_Pieces(text);
    // "2,10.00,20.00" passes with condition 2 and levels 10 and 20; "2,10.00" has two pieces and
    // is refused before anything is assigned.
    if (pieces.size() != 3) return false;
    t.Condition = Parse_Int(pieces[0]);
    t.Lower_Level = Parse_Float(pieces[1]);
    t.Upper_Level = Parse_Float(pieces[2]);
    return true;
}

}  // namespace Param_Store
