/*
 * Runs the page on which the operator sets a start trigger and a stop trigger. Both sides share
 * one set of functions, which work on a Half: the bundle of controls that Start_Half or Stop_Half
 * hands out. Picking a type goes through Type_Changed, which asks Choose_Type for the visual
 * state, the AM/PM list and the time to propose. Load_Record selects the types first and then
 * fills in the stored values, while Collect_Record reads the controls back over a copy of a given
 * record. Validation takes a snapshot of the entries and leaves the rules to trigger_page. The
 * home page supplies the clock format, the channel count and the threshold rows; without it the
 * page works on the 24-hour clock.
 */
#include "ui/setup/TriggerSettings.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/clock/Clock.h"
#include "platform/xaml/Application.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Typed_Numbers.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Setup_Home.h"

namespace Key = platform::xaml::Key;
using platform::xaml::Application;
using platform::xaml::ComboBox;
using platform::xaml::Element;
using platform::xaml::Element_Collection;
using platform::xaml::Key_Event_Args;
using platform::xaml::RadioButton;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Selection_Changed_Args;
using platform::xaml::Text_Changed_Args;
using platform::xaml::TextBox;
using platform::xaml::ToggleButton;
using platform::xaml::Visibility;
using trigger_page::Alarm_Output_Choice;
using trigger_page::Allowed_Stop_Options;
using trigger_page::Am_Index;
using trigger_page::Am_Pm_Change;
using trigger_page::Choice_Member;
using trigger_page::Choice_Value;
using trigger_page::Choose_Type;
using trigger_page::Day_List;
using trigger_page::Final_Digit;
using trigger_page::No_Selection;
using trigger_page::Pm_Index;
using trigger_page::Proposal_Kind;
using trigger_page::Propose_Time;
using trigger_page::Read_Number;
using trigger_page::Rebuild_Day_List;
using trigger_page::Show_Stored_Time;
using trigger_page::Shown_Time;
using trigger_page::Stop_Options;
using trigger_page::Time_Format_12H;
using trigger_page::Time_Format_24H;
using trigger_page::Time_Proposal;
using trigger_page::Trigger_Alarm_Output;
using trigger_page::Trigger_Date_Time;
using trigger_page::Trigger_Entries;
using trigger_page::Trigger_External;
using trigger_page::Trigger_Side;
using trigger_page::Trigger_Timer;
using trigger_page::Trigger_Types;
using trigger_page::Trigger_Weekday_Time;
using trigger_page::Type_Choice;
using trigger_page::Week_Day_Choice;
using trigger_page::Year_Change_Rebuilds_Days;
using trigger_page::Year_Entries;
using trigger_page::Year_Of_Year_Index;

namespace {

constexpr float Item_Height = 40.0F;

// The captions the page sets from the message table: the message and the elements that show it.
constexpr std::wstring_view Month_Messages[] = {L"1209", L"1210", L"1211", L"1212", L"1213", L"1214",
                                                L"1215", L"1216", L"1217", L"1218", L"1219", L"1220"};
// The position here becomes the index in the AM/PM lists, and on the 12-hour clock Collect_Side
// stores that index as the AM/PM code. Swapping the two would change the meaning of stored
// records.
constexpr std::wstring_view Am_Pm_Messages[] = {L"1221", L"1222"};

// Shown in place of the threshold list when the home page counts no channels.
constexpr std::wstring_view No_Channel_For_Start = L"No Channel Configured to Configure Start Threshold";
constexpr std::wstring_view No_Channel_For_Stop = L"No Channel Configured to Configure Stop Threshold";

// Replaces the entries of a list, giving each text its position as index. It selects nothing
// itself, so a caller that needs a selection sets one afterwards, as Propose and Rebuild_Days do.
void Rebuild_List(const std::shared_ptr<ComboBox>& list, const std::vector<std::wstring>& texts) {
    Application* application = Application::Current();
    // Tested before Clear, so that a list keeps its old entries when there is no application to
    // build new ones with.
    if (!list || application == nullptr) return;
    Element_Collection items = list->Get_Items();
    items.Clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Utility_Manager::get_Instance()->Add_ComboBox_Item(items, texts[i], static_cast<int>(i), *application,
                                                           Item_Height);
    }
}

using page_elements::Is_Checked;
using page_elements::Select;
using page_elements::Selected_Index;
using page_elements::Text_Of;

// Flags in the order of the buttons, the form in which the validation and the stop option rules
// take a choice.
template <std::size_t N>
std::array<bool, N> Checks(const std::array<std::shared_ptr<RadioButton>, N>& buttons) {
    std::array<bool, N> checks{};
    for (std::size_t i = 0; i < N; ++i) checks[i] = Is_Checked(buttons[i]);
    return checks;
}

// Copies at most five characters into the six places, so the last one stays a terminator. A
// nine-letter text would keep its first five letters.
void Store_Week(std::array<wchar_t, 6>& week, std::wstring_view value) {
    // Clears the whole buffer first: a shorter text would otherwise end in the tail of the one
    // before it.
    week.fill(L'\0');
    for (std::size_t i = 0; i < value.size() && i + 1 < week.size(); ++i) week[i] = value[i];
}

// Adds no leading zero: a stored minute of 5 goes on as "5".
std::wstring Decimal(long long value) { return std::to_wstring(value); }

// Checks the button of a numbered choice (1 to N); a number outside the set checks nothing.
template <std::size_t N>
void Check_Choice(const std::array<std::shared_ptr<RadioButton>, N>& buttons, int number) {
    // The test for less than 1 comes first, so a negative number is never cast to an unsigned one.
    // After a refused number the buttons keep the checks they had.
    if (number < 1 || static_cast<std::size_t>(number) > N) return;
    if (const auto& button = buttons[static_cast<std::size_t>(number - 1)]) button->Set_Is_Checked(true);
}

// The number (1 to N) of the checked button of a choice; 0 when none is checked.
template <std::size_t N>
int Checked_Choice(const std::array<std::shared_ptr<RadioButton>, N>& buttons) {
    // The first checked button in array order decides: with the third one checked, i is 2 and the
    // result is 3.
    for (std::size_t i = 0; i < N; ++i) {
        if (Is_Checked(buttons[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

// The AM/PM codes a trigger stores on the 24-hour clock: the hour is kept as it is, the code
// only tells which half of the day the trigger was saved in.
constexpr int Clock_24_Before_Noon = 3;
constexpr int Clock_24_After_Noon = 4;

}  // namespace

// The order matters. The captions and handlers work on the elements that InitializeComponent
// binds, and the lists are filled before the handlers are attached, so filling them runs none of
// this page's selection handlers. A failed binding does not stop the later steps; its result is
// handed back at the end.
HRESULT TriggerSettings::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    Attach_Handlers();
    return hr;
}

HRESULT TriggerSettings::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(TRIGGERSETTINGS_ELEMENTS).Result();
}

// Sets the fixed captions from a table, then fills the type, month and AM/PM lists. The entries'
// positions matter beyond the display, since records store list indexes and not texts.
void TriggerSettings::Set_Captions() {
    // Pairs a pointer to member with a message id, so one static table serves whichever page
    // object is being loaded. The start and stop controls with the same meaning share an id.
    static const page_captions::Caption_Row<TriggerSettings> Captions[] = {
        {&TriggerSettings::textBlock, L"TRG_TEXT_100"},
        {&TriggerSettings::textBlock1, L"TRG_TEXT_101"},
        {&TriggerSettings::textBlock16, L"TRG_TEXT_101"},
        {&TriggerSettings::textBlock2, L"LANG_TEXT_105"},
        {&TriggerSettings::textBlock17, L"LANG_TEXT_105"},
        {&TriggerSettings::textBlock3, L"LANG_TEXT_106"},
        {&TriggerSettings::textBlock18, L"LANG_TEXT_106"},
        {&TriggerSettings::textBlock4, L"TRG_TEXT_102"},
        {&TriggerSettings::textBlock19, L"TRG_TEXT_102"},
        {&TriggerSettings::textBlock7, L"TRG_TEXT_103"},
        {&TriggerSettings::textBlock22, L"TRG_TEXT_103"},
        {&TriggerSettings::textBlock8, L"LANG_TEXT_100"},
        {&TriggerSettings::textBlock11, L"LANG_TEXT_100"},
        {&TriggerSettings::textBlock23, L"LANG_TEXT_100"},
        {&TriggerSettings::textBlock26, L"LANG_TEXT_100"},
        {&TriggerSettings::textBlock9, L"LANG_TEXT_101"},
        {&TriggerSettings::textBlock24, L"LANG_TEXT_101"},
        {&TriggerSettings::textBlock10, L"LANG_TEXT_102"},
        {&TriggerSettings::textBlock25, L"LANG_TEXT_102"},
        {&TriggerSettings::textBlock15, L"TRG_TEXT_104"},
        {&TriggerSettings::textBlock28, L"TRG_TEXT_105"},
        {&TriggerSettings::textBlock29, L"TRG_TEXT_106"},
        {&TriggerSettings::StartThreshold, L"TRG_CONTENT_100"},
        {&TriggerSettings::StopThreshold, L"TRG_CONTENT_100"},
        {&TriggerSettings::StartSu, L"TRG_CONTENT_101"},
        {&TriggerSettings::StopSu, L"TRG_CONTENT_101"},
        {&TriggerSettings::StartMo, L"TRG_CONTENT_102"},
        {&TriggerSettings::StopMo, L"TRG_CONTENT_102"},
        {&TriggerSettings::StartTu, L"TRG_CONTENT_103"},
        {&TriggerSettings::StopTu, L"TRG_CONTENT_103"},
        {&TriggerSettings::StartWe, L"TRG_CONTENT_104"},
        {&TriggerSettings::StopWe, L"TRG_CONTENT_104"},
        {&TriggerSettings::StartTh, L"TRG_CONTENT_105"},
        {&TriggerSettings::StopTh, L"TRG_CONTENT_105"},
        {&TriggerSettings::StartFr, L"TRG_CONTENT_106"},
        {&TriggerSettings::StopFr, L"TRG_CONTENT_106"},
        {&TriggerSettings::StartSa, L"TRG_CONTENT_107"},
        {&TriggerSettings::StopSa, L"TRG_CONTENT_107"},
        {&TriggerSettings::StartDigitalChannel1, L"TRG_CONTENT_108"},
        {&TriggerSettings::StopDigitalChannel1, L"TRG_CONTENT_108"},
        {&TriggerSettings::StartDigitalChannel2, L"TRG_CONTENT_109"},
        {&TriggerSettings::StopDigitalChannel2, L"TRG_CONTENT_109"},
        {&TriggerSettings::StartDigitalChannel3, L"ALM_CONTENT_200"},
        {&TriggerSettings::StopDigitalChannel3, L"ALM_CONTENT_200"},
        {&TriggerSettings::StartDigitalChannel4, L"ALM_CONTENT_201"},
        {&TriggerSettings::StopDigitalChannel4, L"ALM_CONTENT_201"},
        {&TriggerSettings::RepeatTrigger, L"TRG_CONTENT_110"},
    };
    page_captions::Set_Captions(*this, Captions);
    Application* application = Application::Current();
    // An entry's index is the trigger type itself: Selected_Index of this list is compared with
    // the Trigger_ constants and stored as Event_Type. The entries must therefore follow the order
    // of Trigger_Types.
    for (const auto& list : {StartTriggerType, StopTriggerType}) {
        if (!list || application == nullptr) continue;
        Element_Collection items = list->Get_Items();
        items.Clear();
        for (std::size_t index = 0; index < Trigger_Types.size(); ++index) {
            // May be null, for a type that has no caption. Such an entry gets an empty text and is
            // hidden below instead of being left out.
            const wchar_t* message = Trigger_Types[index].message;
            Utility_Manager::get_Instance()->Add_ComboBox_Item(
                items, message ? Message_Text(message) : std::wstring(), static_cast<int>(index),
                *application, Item_Height);
            // The Threshold entry keeps the other types' indexes but cannot be picked: only a
            // stored type reaches its state.
            if (message == nullptr) {
                if (const auto entry = list->Get_Item(index)) entry->Set_Visibility(Visibility::Collapsed);
            }
        }
    }
    // Both month lists are built from the same texts, so a month index means the same month on
    // either side.
    std::vector<std::wstring> months;
    for (std::wstring_view id : Month_Messages) months.push_back(Message_Text(std::wstring(id)));
    Rebuild_List(month, months);
    Rebuild_List(StopMonth, months);
    std::vector<std::wstring> am_pm;
    for (std::wstring_view id : Am_Pm_Messages) am_pm.push_back(Message_Text(std::wstring(id)));
    Rebuild_List(Start_AM_PM_Selector, am_pm);
    Rebuild_List(Stop_AM_PM_Selector, am_pm);
}

// Connects the controls to the methods below, skipping elements that were not bound. The lambdas
// hold a plain this, so the page must outlive any event they can receive. Nothing here removes a
// handler, so a second call would register them again.
void TriggerSettings::Attach_Handlers() {
    if (StartTriggerType)
        StartTriggerType->SelectionChanged.Add(
            [this](Element&, Selection_Changed_Args&) { StartTriggerType_SelectionChanged(); });
    if (StopTriggerType)
        StopTriggerType->SelectionChanged.Add(
            [this](Element&, Selection_Changed_Args&) { StopTriggerType_SelectionChanged(); });
    if (StartThreshold)
        StartThreshold->Click.Add([this](Element&, Routed_Event_Args&) { StartThreshold_Click(); });
    if (StopThreshold)
        StopThreshold->Click.Add([this](Element&, Routed_Event_Args&) { StopThreshold_Click(); });
    // One handler serves both sides; it tells start from stop by the name of the sender.
    for (const auto& button : {TAlarmOutput1, TAlarmOutput2, TAlarmOutput3, TAlarmOutput4, StopAlarmOutput1,
                               StopAlarmOutput2, StopAlarmOutput3, StopAlarmOutput4}) {
        if (button)
            button->Checked.Add([this](Element& sender, Routed_Event_Args&) { AlarmOutput_Checked(sender); });
    }
    for (const auto& button : {StartSu, StartMo, StartTu, StartWe, StartTh, StartFr, StartSa, StopSu, StopMo,
                               StopTu, StopWe, StopTh, StopFr, StopSa}) {
        if (button)
            button->Checked.Add([this](Element& sender, Routed_Event_Args&) { WeekDay_Checked(sender); });
    }
    // The start side has a handler of its own because its choice also decides which stop options
    // remain open.
    for (const auto& button :
         {StartDigitalChannel1, StartDigitalChannel2, StartDigitalChannel3, StartDigitalChannel4}) {
        if (button)
            button->Checked.Add(
                [this](Element& sender, Routed_Event_Args&) { StartDigitalChannel_Checked(sender); });
    }
    for (const auto& button :
         {StopDigitalChannel1, StopDigitalChannel2, StopDigitalChannel3, StopDigitalChannel4}) {
        if (button)
            button->Checked.Add(
                [this](Element& sender, Routed_Event_Args&) { StopDigitalChannel_Checked(sender); });
    }
    // The lambdas take a raw pointer to the box. A shared pointer kept in the box's own event
    // would make the box own itself, and it would never be freed.
    for (const auto& box : {hour, min, sec, StopHour, StopMin, StopSec}) {
        if (!box) continue;
        TextBox* raw = box.get();
        box->TextChanged.Add([this, raw](Element&, Text_Changed_Args&) { Time_TextChanged(*raw); });
        box->GotFocus.Add([this, raw](Element&, Routed_Event_Args&) { Time_GotFocus(*raw); });
    }
    // The key handlers are split by side because Enter leads to a different year list on each.
    for (const auto& box : {hour, min, sec}) {
        if (box) box->KeyDown.Add([this](Element&, Key_Event_Args& args) { StartTime_KeyDown(args.key); });
    }
    for (const auto& box : {StopHour, StopMin, StopSec}) {
        if (box) box->KeyDown.Add([this](Element&, Key_Event_Args& args) { StopTime_KeyDown(args.key); });
    }
    // The month and year lists rebuild the day list. The day lists get no handler here, so setting
    // the day during a rebuild does not start another one.
    if (month)
        month->SelectionChanged.Add([this](Element&, Selection_Changed_Args&) { month_SelectionChanged(); });
    if (year)
        year->SelectionChanged.Add([this](Element&, Selection_Changed_Args&) { year_SelectionChanged(); });
    if (StopMonth)
        StopMonth->SelectionChanged.Add(
            [this](Element&, Selection_Changed_Args&) { StopMonth_SelectionChanged(); });
    if (StopYear)
        StopYear->SelectionChanged.Add(
            [this](Element&, Selection_Changed_Args&) { StopYear_SelectionChanged(); });
}

// May be null; the callers test it and then fall back to the 24-hour clock or do nothing.
std::shared_ptr<Setup_Home> TriggerSettings::Main_Page() const { return Setup_Home_Of(); }

// Filled by position, in the order of Half's fields. Many of them have the same type, so a swapped
// pair would compile and quietly mix up two controls. The order inside the arrays counts too: the
// week starts with StartSu, which makes a stored weekday of 0 that button, and the output and
// external buttons are numbered from 1.
TriggerSettings::Half TriggerSettings::Start_Half() const {
    return {StartTriggerType,
            Start_AM_PM_Selector,
            day,
            month,
            year,
            hour,
            min,
            sec,
            StartDaySelector,
            {StartSu, StartMo, StartTu, StartWe, StartTh, StartFr, StartSa},
            {TAlarmOutput1, TAlarmOutput2, TAlarmOutput3, TAlarmOutput4},
            {StartDigitalChannel1, StartDigitalChannel2, StartDigitalChannel3, StartDigitalChannel4}};
}

// Must keep the same order as Start_Half, since the shared functions treat both sides by field and
// array position.
TriggerSettings::Half TriggerSettings::Stop_Half() const {
    return {StopTriggerType,
            Stop_AM_PM_Selector,
            StopDay,
            StopMonth,
            StopYear,
            StopHour,
            StopMin,
            StopSec,
            StopDaySelector,
            {StopSu, StopMo, StopTu, StopWe, StopTh, StopFr, StopSa},
            {StopAlarmOutput1, StopAlarmOutput2, StopAlarmOutput3, StopAlarmOutput4},
            {StopDigitalChannel1, StopDigitalChannel2, StopDigitalChannel3, StopDigitalChannel4}};
}

// ---- Trigger types ---------------------------------------------------------------------------

void TriggerSettings::StartTriggerType_SelectionChanged() { Type_Changed(Start_Half(), true); }
void TriggerSettings::StopTriggerType_SelectionChanged() { Type_Changed(Stop_Half(), false); }

// Applies what Choose_Type decides for the new type: first the AM/PM list, then the visual state,
// then the proposed time, and last the week day selector.
void TriggerSettings::Type_Changed(const Half& half, bool start) {
    // Shared by both sides, so it holds the type of whichever list changed last, not that of a
    // particular side.
    m_SelectedTriggerIndex = Selected_Index(half.type);
    const auto main = Main_Page();
    const int time_format = main ? main->Time_Format() : Time_Format_24H;
    const Type_Choice choice = Choose_Type(m_SelectedTriggerIndex, time_format, start);
    // Changes the home page's start trigger only when the choice carries a value; otherwise the
    // earlier setting stays.
    if (choice.start_trigger_set && main) main->Set_Start_Trigger(*choice.start_trigger_set);
    if (half.am_pm) {
        // A choice that is neither Show nor Collapse leaves the list as it is.
        if (choice.am_pm == Am_Pm_Change::Show) half.am_pm->Set_Visibility(Visibility::Visible);
        if (choice.am_pm == Am_Pm_Change::Collapse) half.am_pm->Set_Visibility(Visibility::Collapsed);
    }
    (void)Go_To_State(choice.state);
    // Fills the boxes after the state has changed, and only as far as the kind of proposal asks.
    Propose(half, choice.proposal);
    // Comes after Go_To_State so that the selector ends up collapsed even if the state has just
    // shown it.
    if (choice.collapse_week_days && half.week_days) half.week_days->Set_Visibility(Visibility::Collapsed);
}

// ---- Time and date entry ---------------------------------------------------------------------

void TriggerSettings::Propose(const Half& half, Proposal_Kind kind) {
    if (kind == Proposal_Kind::None) return;
    // Read once, so the proposed time and the date belong to the same moment.
    const platform::System_Time now = platform::Get_Local_Time();
    if (kind == Proposal_Kind::Date_And_Time) {
        // The year list starts at the current year every time: a stored year is an offset
        // from it.
        Rebuild_List(half.year, Year_Entries(now.wYear));
        // Happens even when a time is already entered, so changing to a dated type returns the
        // year to the first entry. A stored year has to be selected after this, which is why
        // Load_Side runs later.
        if (half.year) (void)half.year->Set_Selected_Index(0);
    }
    // The hour box alone decides whether a time is already there. With "8" in it nothing more is
    // proposed, and the typed minute, second, day and month stay; an empty hour lets the proposal
    // replace the minute and second too.
    if (!half.hour || !half.hour->Get_Text().empty()) return;
    const Time_Proposal proposal = Propose_Time(now);
    half.hour->Set_Text(proposal.hour);
    if (half.minute) half.minute->Set_Text(proposal.minute);
    if (half.second) half.second->Set_Text(proposal.second);
    // For the kinds without a date the proposal ends with the time.
    if (kind != Proposal_Kind::Date_And_Time) return;
    if (half.day) (void)half.day->Set_Selected_Index(proposal.day_index);
    if (half.month) (void)half.month->Set_Selected_Index(proposal.month_index);
}

// Refills the day list for the selected month and the given year, and puts the selection back
// where Rebuild_Day_List places it.
void TriggerSettings::Rebuild_Days(const Half& half, int shown_year) {
    if (!half.day) return;
    // Must come before the list is refilled, because the day selected so far is read from the list
    // that Rebuild_List clears.
    const Day_List days = Rebuild_Day_List(Selected_Index(half.month), shown_year, Selected_Index(half.day));
    std::vector<std::wstring> texts;
    // The text is one more than the index: a count of 30 gives "1" to "30" at the indexes 0 to 29.
    for (int d = 1; d <= days.count; ++d) texts.push_back(Decimal(d));
    Rebuild_List(half.day, texts);
    (void)half.day->Set_Selected_Index(days.selected);
}

namespace {
// The number the selected entry of a year list shows; 0 with nothing selected.
int Shown_Year(const std::shared_ptr<ComboBox>& list) {
    // Also keeps the index of an empty selection, which is negative, from being cast to an
    // unsigned position below.
    if (!list || list->Get_Selected_Index() < 0) return 0;
    return static_cast<int>(
        Read_Number(list->Get_Item_Text(static_cast<std::size_t>(list->Get_Selected_Index()))));
}
}  // namespace

// Takes the year from the text of the selected entry, which Shown_Year turns into a number, or 0
// when no year is selected yet.
void TriggerSettings::month_SelectionChanged() { Rebuild_Days(Start_Half(), Shown_Year(year)); }
void TriggerSettings::StopMonth_SelectionChanged() { Rebuild_Days(Stop_Half(), Shown_Year(StopYear)); }

void TriggerSettings::year_SelectionChanged() {
    // The month alone decides whether a new year calls for a new day list; otherwise the list and
    // its selection are left untouched.
    if (!Year_Change_Rebuilds_Days(Selected_Index(month))) return;
    Rebuild_Days(Start_Half(), Year_Of_Year_Index(platform::Get_System_Time().wYear, Selected_Index(year)));
}

void TriggerSettings::StopYear_SelectionChanged() {
    if (!Year_Change_Rebuilds_Days(Selected_Index(StopMonth))) return;
    Rebuild_Days(Stop_Half(),
                 Year_Of_Year_Index(platform::Get_System_Time().wYear, Selected_Index(StopYear)));
}

// Passes the box to the home page's numeric filter after a change. Without a home page the text
// stays as entered.
void TriggerSettings::Time_TextChanged(TextBox& box) {
    if (const auto main = Main_Page()) (void)main->Filter_Numeric_Input(&box, 0, 1);
}

// Selects the whole text on entry, so that the next digit typed replaces the old number instead of
// adding to it.
void TriggerSettings::Time_GotFocus(TextBox& box) {
    if (const auto main = Main_Page()) (void)main->Select_All_Text(&box);
}

// Enter in the hour, minute or second box moves on to the year list; other keys get no treatment
// here.
void TriggerSettings::StartTime_KeyDown(int key) {
    if (key == Key::Enter && year) (void)year->Focus();
}

void TriggerSettings::StopTime_KeyDown(int key) {
    if (key == Key::Enter && StopYear) (void)StopYear->Focus();
}

// Writes a prepared time into the boxes of one side. The minute and second are written in any
// case, while an hour or AM/PM index that is not set leaves the control as it was.
void TriggerSettings::Show_Time(const Half& half, const Shown_Time& shown) {
    if (half.minute) half.minute->Set_Text(shown.minute);
    if (half.second) half.second->Set_Text(shown.second);
    if (shown.hour && half.hour) half.hour->Set_Text(*shown.hour);
    if (shown.am_pm && half.am_pm) (void)half.am_pm->Set_Selected_Index(*shown.am_pm);
}

// Shows a stored start time on the clock now in use, which Show_Stored_Time works out from the
// stored code. Unlike Set_Stop_Time it also shows or hides the AM/PM list, to match the clock
// format.
void TriggerSettings::Set_Start_Time(const std::wstring& hour_text, const std::wstring& minute,
                                     const std::wstring& second, int code) {
    const auto main = Main_Page();
    const int time_format = main ? main->Time_Format() : Time_Format_24H;
    Show_Time(Start_Half(), Show_Stored_Time(hour_text, minute, second, code, time_format));
    if (!Start_AM_PM_Selector) return;
    if (time_format == Time_Format_12H) Start_AM_PM_Selector->Set_Visibility(Visibility::Visible);
    if (time_format == Time_Format_24H) Start_AM_PM_Selector->Set_Visibility(Visibility::Collapsed);
}

void TriggerSettings::Set_Stop_Time(const std::wstring& hour_text, const std::wstring& minute,
                                    const std::wstring& second, int code) {
    const auto main = Main_Page();
    const int time_format = main ? main->Time_Format() : Time_Format_24H;
    // The stop time comes back as the same time of day as the start time does; where the stored
    // code says nothing for the clock shown, the list keeps the code's AM/PM (AM for the codes of
    // the 24-hour clock). The stop list's visibility is its type handler's.
    Shown_Time shown = Show_Stored_Time(hour_text, minute, second, code, time_format);
    // With no converted hour the stored one is shown as it is, so that an hour proposed earlier
    // does not stay in the box.
    if (!shown.hour) shown.hour = hour_text;
    // Off the 12-hour clock the index is replaced even if one was worked out.
    if (!shown.am_pm || time_format != Time_Format_12H) {
        // The codes 3 and 4 both select Am_Index. A code up to 2 is used as the index when it is
        // Am_Index or Pm_Index, and otherwise clears the selection.
        shown.am_pm = code <= 2 ? (code == Am_Index || code == Pm_Index ? code : No_Selection) : Am_Index;
    }
    Show_Time(Stop_Half(), shown);
}

// ---- The stored record ----------------------------------------------------------------------

void TriggerSettings::Load_Record(const Param_Store::Trigger_Parameters* record) {
    // Without a record both sides go to the type for no trigger, and the repeat box and the other
    // entries are left alone.
    if (record == nullptr) {
        Select(StartTriggerType, trigger_page::Trigger_None);
        Select(StopTriggerType, trigger_page::Trigger_None);
        return;
    }
    // Selecting the types runs their handlers, which show each half's selectors first.
    Select(StartTriggerType, record->Event_Type[0]);
    Select(StopTriggerType, record->Event_Type[1]);
    if (RepeatTrigger) RepeatTrigger->Set_Is_Checked(record->Repeat);
    // Comes after both type selections, whose handlers may propose the current time and set the
    // year to its first entry. In the other order they could overwrite the stored values.
    Load_Side(Start_Half(), true, *record);
    Load_Side(Stop_Half(), false, *record);
}

// Restores the fields that belong to the stored type of one side and leaves the other controls
// alone. The first place of each record array is the start side, the second the stop side.
void TriggerSettings::Load_Side(const Half& half, bool start, const Param_Store::Trigger_Parameters& record) {
    const std::size_t side = start ? 0 : 1;
    const int event = record.Event_Type[side];
    // A choice is restored by checking its button; the button's own handler takes the value from
    // there.
    const int weekday = record.Weekday[side];
    // The record counts weekdays from 0 and Check_Choice from 1: a stored 3 becomes 4 and checks
    // half.week[3], the We button. A value outside 0 to 6 checks nothing.
    if (event == Trigger_Weekday_Time && weekday >= 0 && weekday < static_cast<int>(half.week.size()))
        Check_Choice(half.week, weekday + 1);
    switch (event) {
        case Trigger_Timer:
        case Trigger_Date_Time:
        case Trigger_Weekday_Time: {
            const std::wstring hour_text = Decimal(record.Hour[side]);
            const std::wstring minute = Decimal(record.Minute[side]);
            const std::wstring second = Decimal(record.Second[side]);
            // Each half shows a stored time as the same time of day.
            if (start)
                Set_Start_Time(hour_text, minute, second, record.AM_PM[side]);
            else
                Set_Stop_Time(hour_text, minute, second, record.AM_PM[side]);
            // The other timed types have no date, so their stored day, month and year are not
            // shown. The three values are list indexes, not calendar numbers.
            if (event == Trigger_Date_Time) {
                Select(half.day, record.Day[side]);
                Select(half.month, record.Month[side]);
                Select(half.year, record.Year[side]);
            }
            break;
        }
        // The number runs from 1 to 4 here; the 0 that Collect_Side stores for no choice leaves
        // the buttons unchanged.
        case Trigger_Alarm_Output: Check_Choice(half.outputs, record.Alarm_Output[side]); break;
        case Trigger_External: Check_Choice(half.external, record.External_Edge[side]); break;
        default: break;
    }
}

// Works on a copy of base, so what the chosen types do not use keeps its earlier value, such as
// the alarm output of a side now set to a timer. It does not validate the entries.
Param_Store::Trigger_Parameters TriggerSettings::Collect_Record(
    const Param_Store::Trigger_Parameters& base) const {
    const auto main = Main_Page();
    const int time_format = main ? main->Time_Format() : Time_Format_24H;
    // Read once for both sides, so that a save at the turn of noon cannot give them different
    // codes.
    const int local_hour = platform::Get_Local_Time().wHour;
    Param_Store::Trigger_Parameters record = base;
    record.Repeat = Is_Checked(RepeatTrigger);
    Collect_Side(Start_Half(), 0, time_format, local_hour, record);
    Collect_Side(Stop_Half(), 1, time_format, local_hour, record);
    return record;
}

// The counterpart of Load_Side: writes the type and the fields that go with it, and leaves the
// rest of the record untouched.
void TriggerSettings::Collect_Side(const Half& half, std::size_t side, int time_format, int local_hour,
                                   Param_Store::Trigger_Parameters& record) const {
    const int event = Selected_Index(half.type);
    record.Event_Type[side] = event;
    if (event == Trigger_Weekday_Time) {
        // With no day checked the weekday of the base record stays. A checked We button is choice
        // 4 and is stored as 3.
        if (const int chosen = Checked_Choice(half.week); chosen > 0) record.Weekday[side] = chosen - 1;
    }
    switch (event) {
        case Trigger_Timer:
        case Trigger_Date_Time:
        case Trigger_Weekday_Time:
            record.Hour[side] = Typed_Integer(Text_Of(half.hour));
            record.Minute[side] = Typed_Integer(Text_Of(half.minute));
            record.Second[side] = Typed_Integer(Text_Of(half.second));
            // On the 24-hour clock the code follows the hour of saving, not the hour typed: an
            // entry of 8 saved at 15:00 gets code 4. Noon itself, hour 12, already counts as after
            // noon.
            if (time_format == Time_Format_24H) {
                record.AM_PM[side] = local_hour >= 12 ? Clock_24_After_Noon : Clock_24_Before_Noon;
            } else {
                // On the 12-hour clock the list index is the code, so an AM/PM list without a
                // selection stores the value for no selection.
                record.AM_PM[side] = Selected_Index(half.am_pm);
            }
            if (event == Trigger_Date_Time) {
                // Stored as an index from 0: the entry "15" gives 14. Load_Side selects by the
                // same index.
                record.Day[side] = Selected_Index(half.day);
                record.Month[side] = Selected_Index(half.month);
                record.Year[side] = Selected_Index(half.year);
            }
            break;
        // Stores 0 when no button is checked, unlike the weekday, which then keeps its earlier
        // value.
        case Trigger_Alarm_Output: record.Alarm_Output[side] = Checked_Choice(half.outputs); break;
        case Trigger_External: record.External_Edge[side] = Checked_Choice(half.external); break;
        default: break;
    }
}

// ---- Choice buttons --------------------------------------------------------------------------

void TriggerSettings::WeekDay_Checked(const Element& sender) {
    // The side and the value both come from the element's name, so renaming a week button in the
    // page changes what is stored.
    const Choice_Value choice = Week_Day_Choice(sender.Get_Name());
    // Anything not marked Start_Week goes to the stop member. Store_Week keeps at most five
    // characters of the value.
    Store_Week(choice.member == Choice_Member::Start_Week ? m_pWeek : m_pStopWeek, choice.value);
}

void TriggerSettings::AlarmOutput_Checked(const Element& sender) {
    // As with the week days, the name of the button gives both the side and the value.
    const Choice_Value choice = Alarm_Output_Choice(sender.Get_Name());
    (choice.member == Choice_Member::Start_Alarm_Output ? m_TriggerAlarmOutput : m_StopAlarmOutput) =
        choice.value;
}

void TriggerSettings::StartDigitalChannel_Checked(const Element& sender) {
    // The number is read from the end of the name: StartDigitalChannel3 gives the digit 3. The
    // names must therefore keep ending in their number.
    m_TriggerDigitalChannel = Final_Digit(sender.Get_Name());
    const Half start = Start_Half();
    const Half stop = Stop_Half();
    // Read after the new start button is checked and before the loop unchecks anything, so the
    // rule sees the operator's current choice on both sides.
    const Stop_Options options = Allowed_Stop_Options(Checks(start.external), Checks(stop.external));
    for (std::size_t i = 0; i < stop.external.size(); ++i) {
        const auto& button = stop.external[i];
        if (!button) continue;
        // Set both ways, so an option closed by an earlier start choice opens again when the new
        // choice allows it.
        button->Set_Is_Enabled(options.enabled[i]);
        // Unchecking runs no handler that clears the stop member: it keeps its old digit, and
        // the check on Apply asks for a stop option again.
        if (!options.enabled[i]) button->Set_Is_Checked(false);
    }
}

void TriggerSettings::StopDigitalChannel_Checked(const Element& sender) {
    // Records the digit only; a stop choice does not limit the start options in return.
    m_StopDigitalChannel = Final_Digit(sender.Get_Name());
}

// ---- Threshold buttons -----------------------------------------------------------------------

void TriggerSettings::StartThreshold_Click() {
    const auto main = Main_Page();
    if (!main) return;
    // A threshold needs a channel to belong to, so without one the operator gets a message and the
    // list does not open.
    if (main->Get_Channel_Count() == 0) {
        (void)main->Show_Info_Message(std::wstring(No_Channel_For_Start));
        return;
    }
    (void)main->Show_Threshold_List(true);
}

void TriggerSettings::StopThreshold_Click() {
    const auto main = Main_Page();
    if (!main) return;
    // The same check as on the start side, with the message for the stop threshold.
    if (main->Get_Channel_Count() == 0) {
        (void)main->Show_Info_Message(std::wstring(No_Channel_For_Stop));
        return;
    }
    (void)main->Show_Threshold_List(false);
}

// ---- Validation ------------------------------------------------------------------------------

Trigger_Side TriggerSettings::Read_Side(const Half& half, int threshold_rows) const {
    // Takes the entries as they stand, the times still as text, so the validation can tell an
    // empty box from a typed zero.
    Trigger_Side side;
    side.type = Selected_Index(half.type);
    side.hour = Text_Of(half.hour);
    side.minute = Text_Of(half.minute);
    side.second = Text_Of(half.second);
    side.am_pm = Selected_Index(half.am_pm);
    side.day = Selected_Index(half.day);
    side.month = Selected_Index(half.month);
    side.year = Selected_Index(half.year);
    side.week_days = Checks(half.week);
    side.alarm_outputs = Checks(half.outputs);
    side.external = Checks(half.external);
    // Passed in by the caller, because the threshold rows belong to the home page and not to the
    // controls of this side.
    side.threshold_rows = threshold_rows;
    return side;
}

Trigger_Entries TriggerSettings::Read_Entries() const {
    const auto main = Main_Page();
    // A list that is not there counts as having no rows, the same as an empty one.
    const auto rows = [](const auto& list) { return list ? static_cast<int>((*list)->Size()) : 0; };
    Trigger_Entries entries;
    entries.time_format = main ? main->Time_Format() : Time_Format_24H;
    // Start and stop have separate threshold lists; true asks for the start one. Without a home
    // page the count is 0.
    entries.start = Read_Side(Start_Half(), main ? rows(main->Threshold_Rows(true)) : 0);
    entries.stop = Read_Side(Stop_Half(), main ? rows(main->Threshold_Rows(false)) : 0);
    return entries;
}

bool TriggerSettings::Validate_Trigger_Settings() {
    // The namespace has to be written out: the bare name would find this method itself and not the
    // function that checks the entries.
    return trigger_page::Validate_Trigger_Settings(Read_Entries(), m_ValidationMessage);
}
