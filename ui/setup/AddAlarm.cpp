/*
 * Turns the alarm editor's controls into an alarm record and back. OnLoaded fills the type list
 * and attaches the handlers; BindData then has to offer the channels before Load_Record can select
 * one, since an index beyond the list is ignored. Choosing a channel sets
 * m_i32ChannelDecimalPlaces, which the filters of the level and hysteresis boxes use, and choosing
 * a type decides which boxes show. Collect_Record runs Check_Entries first and then reads the same
 * controls. List positions carry the meaning: a channel's is its row on the home page, a type's is
 * the stored Alarm_Type.
 */
#include "ui/setup/AddAlarm.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/xaml/Application.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Typed_Numbers.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Data_Range_Rules.h"
#include "ui/setup/Setup_Home.h"

namespace Key = platform::xaml::Key;
using platform::xaml::Application;
using platform::xaml::CheckBox;
using platform::xaml::ComboBox;
using platform::xaml::Key_Event_Args;
using platform::xaml::Property_Bag;
using platform::xaml::RadioButton;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Selection_Changed_Args;
using platform::xaml::Text_Changed_Args;
using platform::xaml::TextBox;
using platform::xaml::Visibility;

namespace {

constexpr float Item_Height = 40.0F;
constexpr std::wstring_view Default_Hysteresis = L"0.5";
// The decimal places of an alarm's levels and hysteresis as the settings store them.
constexpr int Stored_Places = 2;

// Every other language's table lacks the fifth type ("Open Sensor"): it shows in English, since an
// entry without a text hides the limits when chosen and cannot be told from a blank row.
constexpr std::wstring_view Type_Messages[] = {L"2600", L"2601", L"2602", L"2603", L"2604"};

// The fields each detection type shows, by AlarmType index: low box, "to", high box, threshold
// caption, unit, hysteresis caption, hysteresis box.
constexpr std::array<std::array<bool, 7>, 5> Field_Layout = {{
    {false, false, true, true, true, true, true},       // High
    {true, false, false, true, true, true, true},       // Low
    {true, true, true, true, true, true, true},         // Window In
    {true, true, true, true, true, true, true},         // Window Out
    {false, false, false, false, false, false, false},  // Open Sensor
}};

constexpr std::wstring_view Output_Prefix = L"AlarmOutput";

Visibility Shown(bool shown) { return shown ? Visibility::Visible : Visibility::Collapsed; }

}  // namespace

std::wstring Alarm_Window_Text(std::wstring_view low, std::wstring_view high) {
    // Blanks around the dash keep a negative high level ("-10.00 - -2.00") from reading as one
    // number.
    std::wstring text(low);
    text += L" - ";
    text += high;
    return text;
}

HRESULT AddAlarm::InitializeComponent() { return BIND_PAGE_ELEMENTS(ADDALARM_ELEMENTS).Result(); }

// The order matters: Set_Captions fills AlarmType before an entry is selected, and the handlers
// are attached before the first values are set. Each element is tested for null, so a page whose
// binding failed in part still gets the rest of its setup, and the binding's result is returned at
// the end.
HRESULT AddAlarm::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    if (AlarmType) {
        AlarmType->SelectionChanged.Add(
            [this](Element&, Selection_Changed_Args&) { AlarmType_SelectionChanged(); });
        (void)AlarmType->Set_Selected_Index(0);
    }
    for (const auto& button : {AlarmOutputNone, AlarmOutput1, AlarmOutput2, AlarmOutput3, AlarmOutput4}) {
        if (button)
            button->Checked.Add([this](Element& sender, Routed_Event_Args&) { AlarmOutput_Checked(sender); });
    }
    if (AlarmLowThreshold) {
        AlarmLowThreshold->KeyDown.Add(
            [this](Element&, Key_Event_Args& args) { AlarmLowThreshold_KeyDown(args); });
        AlarmLowThreshold->GotFocus.Add(
            [this](Element&, Routed_Event_Args&) { AlarmLowThreshold_GotFocus(); });
        AlarmLowThreshold->TextChanged.Add(
            [this](Element&, Text_Changed_Args&) { AlarmLowThreshold_TextChanged(); });
    }
    if (AlarmHighThreshold) {
        AlarmHighThreshold->GotFocus.Add(
            [this](Element&, Routed_Event_Args&) { AlarmHighThreshold_GotFocus(); });
        AlarmHighThreshold->TextChanged.Add(
            [this](Element&, Text_Changed_Args&) { AlarmHighThreshold_TextChanged(); });
    }
    if (AlarmHysteresis) {
        AlarmHysteresis->GotFocus.Add([this](Element&, Routed_Event_Args&) { AlarmHysteresis_GotFocus(); });
        AlarmHysteresis->TextChanged.Add(
            [this](Element&, Text_Changed_Args&) { AlarmHysteresis_TextChanged(); });
    }
    if (ChannelListAlarm) {
        ChannelListAlarm->SelectionChanged.Add(
            [this](Element&, Selection_Changed_Args&) { ChannelListAlarm_SelectionChanged(); });
    }
    for (const auto& element :
         {std::static_pointer_cast<Element>(AlarmLowThreshold), std::static_pointer_cast<Element>(toLabel),
          std::static_pointer_cast<Element>(AlarmHighThreshold)}) {
        if (element) element->Set_Visibility(Visibility::Collapsed);
    }
    // Whatever the filter made of it, the type's layout decides what shows: High shows the high box.
    AlarmType_SelectionChanged();
    // Set before the decimal places, as the device does; a channel with places filters it back
    // to "0.5" when BindData selects it.
    m_i32ChannelDecimalPlaces = 1;
    if (AlarmHysteresis) AlarmHysteresis->Set_Text(std::wstring(Default_Hysteresis));
    m_i32ChannelDecimalPlaces = 0;
    if (AlarmOutputNone) AlarmOutputNone->Set_Is_Checked(true);
    return hr;
}

void AddAlarm::Set_Captions() {
    static const page_captions::Caption_Row<AddAlarm> Captions[] = {
        {&AddAlarm::textBlock1, L"ALM_TEXT_200"},          {&AddAlarm::textBlock5, L"ALM_TEXT_201"},
        {&AddAlarm::textBlock6, L"ALM_TEXT_202"},          {&AddAlarm::textBlock8, L"ALM_TEXT_203"},
        {&AddAlarm::textBlock7, L"ALM_TEXT_204"},          {&AddAlarm::textBlock9, L"ALM_TEXT_205"},
        {&AddAlarm::textBlock2, L"ALM_TEXT_206"},          {&AddAlarm::textBlock3, L"ALM_TEXT_208"},
        {&AddAlarm::AlarmOutputNone, L"ALM_CONTENT_204"},  {&AddAlarm::AlarmLatching, L"ALM_CONTENT_205"},
        {&AddAlarm::AlarmSensorCheck, L"ALM_CONTENT_206"}, {&AddAlarm::AlarmEmail, L"ALM_CONTENT_207"},
        {&AddAlarm::AlarmScreenshot, L"ALM_CONTENT_208"},  {&AddAlarm::AlarmBuzzer, L"ALM_CONTENT_209"},
    };
    page_captions::Set_Captions(*this, Captions);
    Application* application = Application::Current();
    if (!AlarmType || application == nullptr) return;
    // Emptied first, so that a second call does not double the entries. Each entry's position must
    // match its row in Field_Layout and its text in Alarm_Detection_Texts: "2602" lands at
    // position 2, Window In.
    AlarmType->Get_Items().Clear();
    int position = 0;
    for (std::wstring_view id : Type_Messages) {
        Utility_Manager::get_Instance()->Add_ComboBox_Item(
            AlarmType->Get_Items(), Caption_Text(std::wstring(id)), position++, *application, Item_Height);
    }
}

std::shared_ptr<Setup_Home> AddAlarm::Main_Page() const { return Setup_Home_Of(); }

// Uses the list's position as the row of Field_Layout. With no entry selected, or a position past
// the table, the fields stay as they are.
void AddAlarm::AlarmType_SelectionChanged() {
    if (!AlarmType) return;
    const int index = AlarmType->Get_Selected_Index();
    if (index < 0 || index >= static_cast<int>(Field_Layout.size())) return;
    const auto& shown = Field_Layout[static_cast<std::size_t>(index)];
    // In the column order of Field_Layout; a field moved within this array would follow another
    // column. For Low (row 1), "to" and the high box collapse and the other five show.
    const std::shared_ptr<Element> fields[] = {AlarmLowThreshold, toLabel,    AlarmHighThreshold, textBlock6,
                                               textBlock4,        textBlock2, AlarmHysteresis};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (fields[i]) fields[i]->Set_Visibility(Shown(shown[i]));
    }
}

// "AlarmOutput3" gives "3" and "AlarmOutputNone" gives "None". A name that is only the prefix, or
// starts otherwise, leaves the last output in place.
void AddAlarm::AlarmOutput_Checked(const Element& sender) {
    const std::wstring name = sender.Get_Name();
    if (name.size() > Output_Prefix.size() && name.starts_with(Output_Prefix))
        m_AlarmOutput = name.substr(Output_Prefix.size());
}

// Copies the chosen row's display range, unit and decimal places to the page. The list position
// serves as the row index, which holds because BindData adds the rows in order; it is tested
// against the rows' present size because they belong to the home page, not to this list.
void AddAlarm::ChannelListAlarm_SelectionChanged() {
    if (!ChannelListAlarm) return;
    const int selected = ChannelListAlarm->Get_Selected_Index();
    const auto main = Main_Page();
    if (selected < 0 || !main || !main->Channel_Rows()) return;
    const auto& rows = *main->Channel_Rows();
    if (static_cast<std::size_t>(selected) >= rows->Size()) return;
    const auto row = rows->Get(static_cast<std::size_t>(selected));
    if (DisplayRangeHigh) DisplayRangeHigh->Set_Text(row->Get_Text(L"DisplayRangeHigh"));
    if (DisplayRangeLow) DisplayRangeLow->Set_Text(row->Get_Text(L"DisplayRangeLow"));
    if (textBlock4) textBlock4->Set_Text(row->Get_Text(L"EngUnits"));
    // Set before the filter runs, which cuts the hysteresis to these places. The threshold boxes
    // are not filtered here and keep their texts until they next change.
    m_i32ChannelDecimalPlaces = row->Get_Int(L"DecimalPlaces");
    AlarmHysteresis_TextChanged();
}

// The last argument is 0 for the levels and 1 for the hysteresis: a level may be negative, while
// Check_Entries refuses a hysteresis below 0.
void AddAlarm::Threshold_TextChanged(TextBox& box) {
    if (const auto main = Main_Page()) (void)main->Filter_Numeric_Input(&box, m_i32ChannelDecimalPlaces, 0);
}

void AddAlarm::AlarmLowThreshold_KeyDown(const Key_Event_Args& args) {
    if (args.key == Key::Enter && AlarmHighThreshold) (void)AlarmHighThreshold->Focus();
}

void AddAlarm::Select_All(TextBox* box) {
    if (const auto main = Main_Page(); main && box) (void)main->Select_All_Text(box);
}

void AddAlarm::AlarmHysteresis_TextChanged() {
    if (!AlarmHysteresis) return;
    if (const auto main = Main_Page())
        (void)main->Filter_Numeric_Input(AlarmHysteresis.get(), m_i32ChannelDecimalPlaces, 1);
}

// Position i in the list is row i of the home page, and the rest of the page relies on that.
// Selecting the first entry at the end runs ChannelListAlarm_SelectionChanged, which brings in
// that channel's range, unit and decimal places. Without rows the list ends empty, and
// Check_Entries then answers with a refusal.
void AddAlarm::BindData() {
    if (!ChannelListAlarm) return;
    ChannelListAlarm->Get_Items().Clear();
    Application* application = Application::Current();
    const auto main = Main_Page();
    if (main && main->Channel_Rows() && application != nullptr) {
        const auto& rows = *main->Channel_Rows();
        for (std::size_t i = 0; i < rows->Size(); ++i) {
            Utility_Manager::get_Instance()->Add_ComboBox_Item(
                ChannelListAlarm->Get_Items(), rows->Get(i)->Get_Text(L"ChannelName"), static_cast<int>(i),
                *application, Item_Height);
        }
    }
    if (ChannelListAlarm->Item_Count() > 0) (void)ChannelListAlarm->Set_Selected_Index(0);
}

int AddAlarm::Get_Channel_Count() const {
    return ChannelListAlarm ? static_cast<int>(ChannelListAlarm->Item_Count()) : 0;
}

std::wstring AddAlarm::Get_Channel_Number(const std::wstring& channel_name) const {
    const auto main = Main_Page();
    return main ? main->Channel_Number_Of(channel_name) : std::wstring();
}

void AddAlarm::Set_Title(const std::wstring& text) {
    if (textBlock) textBlock->Set_Text(text);
}

void AddAlarm::Enable_Channel_List(bool enabled) {
    if (ChannelListAlarm) ChannelListAlarm->Set_Is_Enabled(enabled);
}

// Writes through the controls, so the handlers from OnLoaded take part: the type's selection shows
// its boxes, and the texts pass the boxes' filters. The box of a level the type does not use keeps
// its old text.
void AddAlarm::Load_Record(const Param_Store::Alarm_Parameters* stored) {
    if (stored == nullptr) return;
    const Param_Store::Alarm_Parameters& record = *stored;
    // With three channels in the list, index 3 selects nothing, and the channel BindData selected
    // stays.
    const auto select = [](const std::shared_ptr<ComboBox>& list, std::int32_t index) {
        if (list && index >= 0 && static_cast<std::size_t>(index) < list->Item_Count())
            (void)list->Set_Selected_Index(index);
    };
    // The channel first: its decimal places are those the levels are shown in.
    select(ChannelListAlarm, record.Channel_Index);
    select(AlarmType, record.Alarm_Type);
    // In the two places the settings keep and the alarm list shows; the box's filter then cuts
    // them to the channel's places, as it cuts what the operator types.
    const auto level = [](const std::shared_ptr<TextBox>& box, float value) {
        if (box) box->Set_Text(data_range::Range_Text(value, Stored_Places));
    };
    // High (0) takes the upper limit, Low (1) the lower, the windows (2 and 3) both, and Open
    // Sensor (4) neither.
    if (record.Alarm_Type == 0 || record.Alarm_Type == 2 || record.Alarm_Type == 3)
        level(AlarmHighThreshold, record.Upper_Limit);
    if (record.Alarm_Type >= 1 && record.Alarm_Type <= 3) level(AlarmLowThreshold, record.Lower_Limit);
    level(AlarmHysteresis, record.Hysteresis);
    // None stands at 0 here, so the stored number is the index itself; Collect_Record leaves None
    // out of its array and adds 1 instead.
    const std::shared_ptr<RadioButton> outputs[] = {AlarmOutputNone, AlarmOutput1, AlarmOutput2, AlarmOutput3,
                                                    AlarmOutput4};
    if (record.Alarm_Output >= 0 && record.Alarm_Output < static_cast<std::int32_t>(std::size(outputs))) {
        if (const auto& button = outputs[record.Alarm_Output]) button->Set_Is_Checked(true);
    }
    for (const auto& [box, flag] :
         {std::pair{AlarmScreenshot, record.Screenshot}, std::pair{AlarmEmail, record.Send_Mail},
          std::pair{AlarmBuzzer, record.Buzzer}, std::pair{AlarmLatching, record.Latch},
          std::pair{AlarmSensorCheck, record.Sensor_Check}}) {
        if (box) box->Set_Is_Checked(flag != 0);
    }
}

namespace {

using page_elements::Is_Checked;
using page_elements::Selected_Index;
using page_elements::Text_Of;

}  // namespace

// A refused entry is still filled in, so the caller has to look at the refusal before it stores
// the record. Fields not assigned below keep their values from `base`.
Alarm_Entry AddAlarm::Collect_Record(const Param_Store::Alarm_Parameters& base) const {
    Alarm_Entry entry;
    entry.record = base;
    // Must run before the boxes are read: for an open-sensor alarm it rewrites the hysteresis box,
    // and both the record and the row's text below take that new value.
    entry.refusal = Check_Entries(entry);
    Param_Store::Alarm_Parameters& record = entry.record;
    // The output whose button is checked (1 to 4); 0 when none of them is.
    const std::shared_ptr<RadioButton> outputs[] = {AlarmOutput1, AlarmOutput2, AlarmOutput3, AlarmOutput4};
    record.Alarm_Output = 0;
    // Stops at the first checked button. With AlarmOutput3 checked, n is 2 and the record gets 3.
    for (std::size_t n = 0; n < std::size(outputs) && record.Alarm_Output == 0; ++n) {
        if (outputs[n] && outputs[n]->Get_Is_Checked())
            record.Alarm_Output = static_cast<std::int32_t>(n) + 1;
    }
    record.Screenshot = Is_Checked(AlarmScreenshot) ? 1 : 0;
    record.Send_Mail = Is_Checked(AlarmEmail) ? 1 : 0;
    record.Buzzer = Is_Checked(AlarmBuzzer) ? 1 : 0;
    record.Latch = Is_Checked(AlarmLatching) ? 1 : 0;
    record.Unused_Flag = record.Latch;
    record.Enable = 0;
    record.Sensor_Check = Is_Checked(AlarmSensorCheck) ? 1 : 0;
    record.Hysteresis = static_cast<float>(Typed_Number(Text_Of(AlarmHysteresis)));
    record.Channel_Index = Selected_Index(ChannelListAlarm);
    record.Alarm_Type = Selected_Index(AlarmType);
    // A Low alarm has no upper limit and a High alarm no lower one. The hidden box may still hold
    // text from another type, so 0 is stored in its place.
    record.Upper_Limit =
        record.Alarm_Type == 1 ? 0.0F : static_cast<float>(Typed_Number(Text_Of(AlarmHighThreshold)));
    record.Lower_Limit =
        record.Alarm_Type == 0 ? 0.0F : static_cast<float>(Typed_Number(Text_Of(AlarmLowThreshold)));
    entry.hysteresis = Text_Of(AlarmHysteresis);
    entry.output = m_AlarmOutput;
    return entry;
}

// Fills the row's texts as it goes and stops at the first refusal, so a refused entry can lack the
// later ones: a window with an empty low level leaves the threshold text empty.
const wchar_t* AddAlarm::Check_Entries(Alarm_Entry& entry) const {
    // Also covers a missing list, whose count is 0, so ChannelListAlarm can be used without a test
    // below.
    if (Get_Channel_Count() < 1) return L"15084";
    const int index = ChannelListAlarm->Get_Selected_Index();
    if (index >= 0) entry.channel_name = ChannelListAlarm->Get_Item_Text(static_cast<std::size_t>(index));
    const auto main = Main_Page();
    const std::shared_ptr<Property_Bag> channel = main ? main->Channel_Row_At(index) : nullptr;
    if (channel) entry.channel_number = channel->Get_Text(L"ChannenlNum");
    // The detection by the list's position: the list shows "Hoch" in German for the row's "High".
    const int kind = Selected_Index(AlarmType);
    entry.detection = kind >= 0 && static_cast<std::size_t>(kind) < std::size(Alarm_Detection_Texts)
                          ? Alarm_Detection_Texts[static_cast<std::size_t>(kind)]
                          : L"";
    const double range_low = channel ? Typed_Number(channel->Get_Text(L"DisplayRangeLow")) : 0.0;
    const double range_high = channel ? Typed_Number(channel->Get_Text(L"DisplayRangeHigh")) : 0.0;
    // Both ends of the display range are allowed. Without a channel row there is no range to hold
    // a level to, and the answer is false.
    const auto outside = [&](double value) { return channel && (value < range_low || value > range_high); };
    const auto is_dash = [](const std::wstring& text) { return text == L"-"; };
    if (entry.detection == L"Window In" || entry.detection == L"Window Out") {
        const std::wstring low = Text_Of(AlarmLowThreshold);
        const std::wstring high = Text_Of(AlarmHighThreshold);
        // A lone "-" is a number begun with its sign and not finished; for a window it has a
        // message of its own, apart from the one for an empty box.
        if (is_dash(low) || is_dash(high)) return L"15132";
        if (low.empty() || high.empty()) return L"15133";
        // Equal levels leave no window: 5 and 5 are refused, 4.9 and 5 pass this test.
        if (Typed_Number(low) >= Typed_Number(high)) return L"15137";
        if (channel && (Typed_Number(low) < range_low || Typed_Number(high) > range_high)) return L"15136";
        entry.threshold = Alarm_Window_Text(low, high);
    } else if (entry.detection == L"High" || entry.detection == L"Low") {
        // Only the box of the chosen side is read. On a display range of 0 to 100, a high level of
        // 100 passes and 100.5 is refused.
        entry.threshold = Text_Of(entry.detection == L"High" ? AlarmHighThreshold : AlarmLowThreshold);
        if (entry.threshold.empty() || is_dash(entry.threshold)) return L"15132";
        if (outside(Typed_Number(entry.threshold))) return L"15136";
    } else {
        // An old hysteresis of 25 would otherwise fail the limit of 20 below and refuse an alarm
        // that does not use it.
        if (AlarmHysteresis) AlarmHysteresis->Set_Text(L"0");
        entry.threshold = L"N/A";
    }
    const std::wstring hysteresis = Text_Of(AlarmHysteresis);
    if (hysteresis.empty()) return L"15134";
    if (Typed_Number(hysteresis) < 0.0 || Typed_Number(hysteresis) > 20.0) return L"15135";
    return nullptr;
}
