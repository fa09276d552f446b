/*
 * Runs the editor of one alarm or trigger threshold: a channel is picked, its kind decides which
 * threshold types and level boxes apply, and the entries are checked and turned into a record.
 * OnLoaded binds the elements and attaches the handlers, after which BindData fills the channel
 * list and selects its first entry. That selection sets the channel kind and decimal places, the
 * state the type handler, the text filter and Load_Record depend on. Load_Record therefore selects
 * the channel before it fills in type and levels. Collect_Record goes the other way, running
 * Check_Entries first and then reading the boxes into the record.
 */
#include "ui/setup/TriggerSettings_AddThreshold.h"

#include <string_view>
#include <vector>

#include "platform/trace/Trace.h"
#include "platform/xaml/Application.h"
#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Typed_Numbers.h"
#include "ui/core/UserParamStore.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Data_Range_Rules.h"
#include "ui/setup/Setup_Home.h"

using platform::xaml::Application;
using platform::xaml::Selection_Changed_Args;
using platform::xaml::TextBox;
using platform::xaml::Visibility;

namespace {

constexpr float Editor_Item_Height = 40.0F;

// The threshold types of the caption step; the first channel selection replaces them. A type the
// language lacks ("Open Sensor" outside English) shows in English rather than as an empty entry.
constexpr std::wstring_view Type_Messages[] = {L"2600", L"2601", L"2602", L"2603", L"2604"};

// The input types of the channel rows by kind: a digital channel's threshold is a count.
constexpr std::wstring_view Analog_Input_Types[] = {L"Temperature", L"Strain Gauge", L"Voltage", L"Current"};
// Compared with a row's InputType both when a channel is selected and when the entries are
// checked, so the two places agree on what counts as digital.
constexpr std::wstring_view Digital_Input_Type = L"Digital";

// The detection texts as the threshold list shows them, by threshold-type index.
constexpr std::wstring_view Detections[] = {L"High", L"Low", L"Window In", L"Window Out"};

// The level boxes each analog threshold type shows (lower, upper), by index.
struct Level_Boxes {
    bool lower, upper;
};
// The index is the position in the analog type list, which is also the stored Condition: 0 High, 1
// Low, 2 Window In, 3 Window Out. Reordering these rows means reordering Detections, the analog
// texts given to Fill_Type_List and the switches in Load_Record and Collect_Record too.
constexpr Level_Boxes Analog_Levels[] = {{false, true}, {true, false}, {true, true}, {true, true}};

// The lower box serves both as a digital channel's count and as an analog lower level, so its
// label is rewritten when a channel of either kind is selected.
constexpr std::wstring_view Count_Label = L"Threshold Count";
constexpr std::wstring_view Lower_Label = L"Lower";

Visibility Shown(bool shown) { return shown ? Visibility::Visible : Visibility::Collapsed; }

using page_elements::Selected_Index;
using page_elements::Text_Of;
using page_elements::Visible;

// The detection a digital channel's threshold shows: it has no type.
constexpr std::wstring_view Digital_Detection = L"-----";

// The decimal places the settings keep a level in.
constexpr int Stored_Places = 2;

}  // namespace

// An element that was not found may be left null, which is why the other methods test an element
// before using it.
HRESULT TriggerSettings_AddThreshold::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(ADDTHRESHOLD_ELEMENTS).Result();
}

// A failed binding does not stop the load: the elements that are present still get their captions
// and handlers, and the binding result is returned at the end. The handlers capture this, so the
// page must outlive any event its elements raise.
HRESULT TriggerSettings_AddThreshold::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    if (ThresholdType) {
        ThresholdType->SelectionChanged.Add(
            [this](Element&, Selection_Changed_Args&) { ThresholdType_SelectionChanged(); });
    }
    // Both boxes share the same two handlers. The raw pointer is enough because the handler is
    // held by the box that raises it; capturing the shared pointer would make the box keep itself
    // alive.
    for (const auto& box : {txtLowerThreshold, txtUpperThreshold}) {
        if (!box) continue;
        TextBox* raw = box.get();
        box->GotFocus.Add(
            [this, raw](Element&, platform::xaml::Routed_Event_Args&) { Level_GotFocus(*raw); });
        box->TextChanged.Add(
            [this, raw](Element&, platform::xaml::Text_Changed_Args&) { Level_TextChanged(*raw); });
    }
    if (ThresholdChannelSelect) {
        ThresholdChannelSelect->SelectionChanged.Add(
            [this](Element&, Selection_Changed_Args&) { ThresholdChannelSelect_SelectionChanged(); });
    }
    // Neither level box shows until a channel and a type decide which are needed.
    if (LowerThreshold) LowerThreshold->Set_Visibility(Visibility::Collapsed);
    if (UpperThreshold) UpperThreshold->Set_Visibility(Visibility::Collapsed);
    // Index 0 is the first type of a list, so a new threshold on an analog channel starts as High
    // until Load_Record sets another.
    m_i32DetectionIndex = 0;
    m_i32ChannelDecimalPlaces = 0;
    return hr;
}

// Runs before OnLoaded attaches the type handler, so filling the list here does not reach
// ThresholdType_SelectionChanged.
void TriggerSettings_AddThreshold::Set_Captions() {
    static const page_captions::Caption_Row<TriggerSettings_AddThreshold> Captions[] = {
        {&TriggerSettings_AddThreshold::textBlock, L"THR_TEXT_100"},
        {&TriggerSettings_AddThreshold::textBlock1, L"THR_TEXT_101"},
        {&TriggerSettings_AddThreshold::textBlock2, L"THR_TEXT_102"},
        {&TriggerSettings_AddThreshold::Threshold_Low_Label, L"THR_TEXT_103"},
        {&TriggerSettings_AddThreshold::Threshold_High_Label, L"THR_TEXT_104"},
        {&TriggerSettings_AddThreshold::textBlock3, L"ALM_TEXT_204"},
        {&TriggerSettings_AddThreshold::textBlock4, L"COMM_TEXT_110"},
    };
    page_captions::Set_Captions(*this, Captions);
    Application* application = Application::Current();
    if (!ThresholdType || application == nullptr) return;
    platform::xaml::Element_Collection items = ThresholdType->Get_Items();
    // Emptied first so that setting the captions again does not list the types twice.
    items.Clear();
    int position = 0;
    for (std::wstring_view id : Type_Messages) {
        Utility_Manager::get_Instance()->Add_ComboBox_Item(items, Caption_Text(std::wstring(id)), position++,
                                                           *application, Editor_Item_Height);
    }
}

std::shared_ptr<Setup_Home> TriggerSettings_AddThreshold::Main_Page() const { return Setup_Home_Of(); }

// Appends to the type list without clearing it; the channel handler empties the list beforehand.
// The analog texts stay in English on purpose of matching: Check_Entries compares the selected
// text with "High", "Window In" and "Window Out", so a translated entry would take the wrong
// branch there.
void TriggerSettings_AddThreshold::Fill_Type_List(std::initializer_list<const wchar_t*> texts) {
    Application* application = Application::Current();
    if (!ThresholdType || application == nullptr) return;
    int position = 0;
    for (const wchar_t* text : texts) {
        Utility_Manager::get_Instance()->Add_ComboBox_Item(ThresholdType->Get_Items(), text, position++,
                                                           *application, Editor_Item_Height);
    }
}

// Call it after OnLoaded, since selecting the first entry has to reach the channel handler to set
// the kind and fill the type list. Entries are added to whatever the list already holds. Without a
// home page or channel rows nothing is added.
void TriggerSettings_AddThreshold::BindData() {
    const auto main = Main_Page();
    Application* application = Application::Current();
    if (!ThresholdChannelSelect || application == nullptr) return;
    if (main && main->Channel_Rows()) {
        const auto& rows = *main->Channel_Rows();
        // Entries go in row order, so a list index is also a row index; the channel handler relies
        // on this to find the selected row.
        for (std::size_t i = 0; i < rows->Size(); ++i) {
            Utility_Manager::get_Instance()->Add_ComboBox_Item(
                ThresholdChannelSelect->Get_Items(), rows->Get(i)->Get_Text(L"ChannelName"),
                static_cast<int>(i), *application, Editor_Item_Height);
        }
    }
    if (ThresholdChannelSelect->Item_Count() > 0) (void)ThresholdChannelSelect->Set_Selected_Index(0);
}

// Rebuilds the type list for the selected channel and sets the kind and decimal places that later
// steps read. With no selection (-1) the type list is just left empty of new entries.
void TriggerSettings_AddThreshold::ThresholdChannelSelect_SelectionChanged() {
    if (!ThresholdType || !ThresholdChannelSelect) return;
    // Emptying the list can leave the type selection at -1, which ThresholdType_SelectionChanged
    // ignores.
    ThresholdType->Get_Items().Clear();
    const auto main = Main_Page();
    // Without a home page this is 0, so a selected index can reach the row lookup below only when
    // the home page and its rows exist; that is why the lookup does not test them again.
    const std::size_t rows = main && main->Channel_Rows() ? (*main->Channel_Rows())->Size() : 0;
    const int selected = ThresholdChannelSelect->Get_Selected_Index();
    // With four channel rows, indexes 0 to 3 are channels and index 4 falls here.
    if (selected >= 0 && static_cast<std::size_t>(selected) >= rows) {
        // An entry without a channel row: the external input.
        (void)Go_To_State(L"External");
        m_i32ChannelKind = External;
        Fill_Type_List({L"Rising Edge", L"Falling Edge", L"Level High", L"Level Low"});
    } else if (selected >= 0) {
        const auto row = (*main->Channel_Rows())->Get(static_cast<std::size_t>(selected));
        const std::wstring input_type = row->Get_Text(L"InputType");
        for (std::wstring_view analog : Analog_Input_Types) {
            if (input_type == analog) m_i32ChannelKind = Analog;
        }
        if (input_type == Digital_Input_Type) m_i32ChannelKind = Digital;
        if (m_i32ChannelKind == Digital) {
            if (!Go_To_State(L"Digital"))
                platform::trace::Debug_Output("KAVRIui: the threshold editor has no Digital state");
            // A digital threshold is one count in the lower box: no type is offered.
            (void)ThresholdType->Set_Selected_Index(1);
            if (Threshold_Low_Label) Threshold_Low_Label->Set_Text(std::wstring(Count_Label));
        } else if (m_i32ChannelKind == Analog) {
            (void)Go_To_State(L"Analog");
            // The range shown comes from the same row fields that Check_Entries tests the levels
            // against.
            if (DisplayRangeHigh) DisplayRangeHigh->Set_Text(row->Get_Text(L"DisplayRangeHigh"));
            if (DisplayRangeLow) DisplayRangeLow->Set_Text(row->Get_Text(L"DisplayRangeLow"));
            if (Threshold_Low_Label) Threshold_Low_Label->Set_Text(std::wstring(Lower_Label));
            Fill_Type_List({L"High", L"Low", L"Window In", L"Window Out"});
        }
        // Level_TextChanged filters with this value, so text put in the boxes before the channel
        // is selected would be filtered with the previous channel's places.
        m_i32ChannelDecimalPlaces = row->Get_Int(L"DecimalPlaces");
    }
    (void)ThresholdType->Set_Selected_Index(m_i32DetectionIndex);
}

// Shows the level boxes the analog type needs: index 1 (Low) shows the lower box and hides the
// upper, index 2 (Window In) shows both. For the other kinds the boxes are left as they are. The
// choice matters beyond looks, because Check_Entries tests only boxes that are visible.
void TriggerSettings_AddThreshold::ThresholdType_SelectionChanged() {
    if (m_i32ChannelKind != Analog || !ThresholdType) return;
    const int index = ThresholdType->Get_Selected_Index();
    if (index < 0 || index >= static_cast<int>(std::size(Analog_Levels))) return;
    const Level_Boxes boxes = Analog_Levels[index];
    if (LowerThreshold) LowerThreshold->Set_Visibility(Shown(boxes.lower));
    if (UpperThreshold) UpperThreshold->Set_Visibility(Shown(boxes.upper));
}

// Runs for text set by Load_Record as well as for typed text. Without a home page the text is left
// unfiltered.
void TriggerSettings_AddThreshold::Level_TextChanged(TextBox& box) {
    // Only an analog level may be negative; a count never is.
    if (const auto main = Main_Page()) {
        (void)main->Filter_Numeric_Input(&box, m_i32ChannelDecimalPlaces, m_i32ChannelKind != Analog ? 1 : 0);
    }
}

// Selecting the whole text lets the next key replace the old level.
void TriggerSettings_AddThreshold::Level_GotFocus(TextBox& box) {
    if (const auto main = Main_Page()) (void)main->Select_All_Text(&box);
}

// A name that matches nothing leaves the current selection as it was. The search does not stop at
// a match, so of two entries with the same name the later one ends up selected.
void TriggerSettings_AddThreshold::Select_Channel(const std::wstring& channel_name) {
    if (!ThresholdChannelSelect) return;
    // The names the list offers, with whatever the program-wide name store holds beside them; a
    // name only the store knows has no entry to select.
    std::vector<std::wstring> offered;
    for (std::size_t i = 0; i < ThresholdChannelSelect->Item_Count(); ++i)
        offered.push_back(ThresholdChannelSelect->Get_Item_Text(i));
    const std::vector<std::wstring> names = UserParamStore::get_Instance()->GetAllChannelNames(offered);
    // A name's position is used as the list index, so the names must come back in the list's
    // order. The second bound stops at the list's end: with 4 entries and 6 names, the last two
    // are not tried.
    for (std::size_t i = 0; i < names.size() && i < ThresholdChannelSelect->Item_Count(); ++i) {
        if (names[i] == channel_name) (void)ThresholdChannelSelect->Set_Selected_Index(static_cast<int>(i));
    }
}

// Empty when there is no home page to ask.
std::wstring TriggerSettings_AddThreshold::Get_Channel_Number(const std::wstring& channel_name) {
    const auto main = Main_Page();
    return main ? main->Channel_Number_Of(channel_name) : std::wstring();
}

void TriggerSettings_AddThreshold::Set_Title(const std::wstring& text) {
    if (textBlock) textBlock->Set_Text(text);
}

bool TriggerSettings_AddThreshold::Has_Channels() const {
    return ThresholdChannelSelect && ThresholdChannelSelect->Item_Count() > 0;
}

// A null record leaves the page as it stands, with the selection and type made by BindData.
void TriggerSettings_AddThreshold::Load_Record(const Param_Store::Threshold_Parameters* stored) {
    if (stored == nullptr) return;
    const Param_Store::Threshold_Parameters& record = *stored;
    // The channel first: its kind decides what is asked, its decimal places what the boxes keep.
    Select_Channel(Param_Store::Record_Text(record.Channel_Name));
    // In the two places the settings keep and the threshold list shows; the box's filter then
    // cuts them to the channel's places, as it cuts what the operator types.
    const auto level = [](const std::shared_ptr<TextBox>& box, float value) {
        if (box) box->Set_Text(data_range::Range_Text(value, Stored_Places));
    };
    // The kind read here was set by the channel handler during Select_Channel. The range test
    // matters because the stored Condition is used as a list index.
    const bool typed = m_i32ChannelKind == Analog && record.Condition >= 0 &&
                       record.Condition < static_cast<int>(std::size(Detections));
    if (typed) {
        // Remembered so that the channel handler, which ends by selecting this index, returns to
        // the stored type when the operator changes channel.
        m_i32DetectionIndex = record.Condition;
        if (ThresholdType) (void)ThresholdType->Set_Selected_Index(record.Condition);
    }
    // A digital count, like a level of no type, is the lower box's.
    switch (typed ? record.Condition : -1) {
        // High is the one type whose single level is in the upper box; Low falls to the default
        // and uses the lower one.
        case 0: level(txtUpperThreshold, record.Upper_Level); break;
        case 2:
        case 3:
            level(txtLowerThreshold, record.Lower_Level);
            level(txtUpperThreshold, record.Upper_Level);
            break;
        default: level(txtLowerThreshold, record.Lower_Level); break;
    }
}

// The record is filled in even when the check refuses the entries, so the caller must look at
// refusal before using it; null there means accepted. Fields the chosen type does not use keep
// their values from base: with Low selected, Upper_Level stays as base had it.
Threshold_Entry TriggerSettings_AddThreshold::Collect_Record(
    const Param_Store::Threshold_Parameters& base) const {
    Threshold_Entry entry;
    entry.record = base;
    // Has to come before the record is filled, because the check also puts the channel name into
    // the entry, and that name is copied into the record next.
    entry.refusal = Check_Entries(entry);
    Param_Store::Threshold_Parameters& record = entry.record;
    Param_Store::Put_Record_Text_Cut(record.Channel_Name, entry.channel_name);
    record.Condition = Selected_Index(ThresholdType);
    const auto level = [](const std::shared_ptr<TextBox>& box) {
        return static_cast<float>(Typed_Number(Text_Of(box)));
    };
    switch (record.Condition) {
        case 0: record.Upper_Level = level(txtUpperThreshold); break;
        case 2:
        case 3:
            record.Lower_Level = level(txtLowerThreshold);
            record.Upper_Level = level(txtUpperThreshold);
            break;
        default: record.Lower_Level = level(txtLowerThreshold); break;
    }
    return entry;
}

// Returns the message ID of the first failed check, or null when the entries are accepted. Along
// the way it fills the entry's channel, detection and level texts, so an early return leaves the
// later ones empty.
const wchar_t* TriggerSettings_AddThreshold::Check_Entries(Threshold_Entry& entry) const {
    if (!ThresholdChannelSelect) return L"15084";
    const int index = ThresholdChannelSelect->Get_Selected_Index();
    entry.channel_index = index;
    if (index >= 0)
        entry.channel_name = ThresholdChannelSelect->Get_Item_Text(static_cast<std::size_t>(index));
    const auto main = Main_Page();
    const auto channel = main ? main->Channel_Row_At(index) : nullptr;
    // An index equal to the channel count is not a channel, so its entry keeps an empty channel
    // number.
    if (!entry.channel_name.empty() && main && index != main->Get_Channel_Count() && channel)
        entry.channel_number = channel->Get_Text(L"ChannenlNum");
    if (ThresholdType && ThresholdType->Get_Selected_Index() >= 0) {
        entry.detection =
            ThresholdType->Get_Item_Text(static_cast<std::size_t>(ThresholdType->Get_Selected_Index()));
    }
    // Must precede the branch on the detection text: the dashes match no analog type, which sends
    // a digital channel to the single-level branch and its lower box.
    if (channel && channel->Get_Text(L"InputType") == Digital_Input_Type) entry.detection = Digital_Detection;
    const bool lower_shown = Visible(LowerThreshold);
    const bool upper_shown = Visible(UpperThreshold);
    // The zeros used when there is no row are never compared with, since each range test below
    // first requires the row.
    const double range_low = channel ? Typed_Number(channel->Get_Text(L"DisplayRangeLow")) : 0.0;
    const double range_high = channel ? Typed_Number(channel->Get_Text(L"DisplayRangeHigh")) : 0.0;
    // A lone minus sign is what remains of a negative level that was begun but not finished, and
    // it is not a number.
    const auto is_dash = [](const std::wstring& text) { return text == L"-"; };
    if (entry.detection == L"Window In" || entry.detection == L"Window Out") {
        const std::wstring lower = Text_Of(txtLowerThreshold);
        const std::wstring upper = Text_Of(txtUpperThreshold);
        // A text of both bounds, such as "20-80". Collect_Record reads the numbers from the boxes
        // and not from this text, so a negative bound, as in "-5-10", does no harm to the record.
        entry.level = lower + L"-" + upper;
        if (lower_shown && upper_shown) {
            if (lower.empty() || upper.empty()) return L"15133";
            if (is_dash(lower) || is_dash(upper)) return L"15132";
            // Equal bounds are refused too, so 50 and 50 does not pass.
            if (Typed_Number(lower) >= Typed_Number(upper)) return L"15136";
            // One test per bound is enough because lower is already known to be below upper. For a
            // display range of 0 to 100, 20 and 80 pass, while 20 and 120 are refused.
            if (channel && (Typed_Number(lower) < range_low || Typed_Number(upper) > range_high))
                return L"15136";
        }
    } else {
        // Only High reads the upper box; Low, the digital count and the external input types read
        // the lower one.
        const bool high = entry.detection == L"High";
        entry.level = Text_Of(high ? txtUpperThreshold : txtLowerThreshold);
        // A hidden box is not checked, though its text has already been taken as the level.
        if (high ? upper_shown : lower_shown) {
            if (entry.level.empty() || is_dash(entry.level)) return L"15132";
            const double value = Typed_Number(entry.level);
            // The ends of the range are allowed: with 0 to 100, a level of 100 passes and 100.5 is
            // refused.
            if (channel && (value < range_low || value > range_high)) return L"15136";
        }
    }
    return nullptr;
}
