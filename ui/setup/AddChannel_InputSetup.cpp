/*
 * Drives the page where a channel's input is chosen, either a physical terminal or a math channel.
 * OnLoaded binds the elements, fills the captions, attaches the handlers and only then picks the
 * section, so that pick already runs through them. From there control moves as a cascade of list
 * changes: input type fills the sensor types, sensor type the sub types, and sub type may rebuild
 * the channel numbers, whose handler paints the channel map. The handlers run nested inside the
 * call that changes a list, and `refilling_` silences a list while its entries are replaced. The
 * wizard state behind Main() is shared by them.
 */
#include "ui/setup/AddChannel_InputSetup.h"

#include "platform/xaml/Application.h"
#include "ui/core/Channel_Identity.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/AddChannel_InputSetup_Page_Support.h"
#include "ui/setup/Input_Setup_Rules.h"
#include "ui/setup/Setup_Home.h"

namespace xaml = platform::xaml;
using xaml::E_FAIL;
using xaml::HRESULT;
using xaml::S_OK;
using xaml::Visibility;

namespace is = input_setup;
namespace xaml = platform::xaml;
using input_setup_page::Collapse;
using input_setup_page::Greyed_Opacity;
using input_setup_page::Math_Slots;
using input_setup_page::Mode_Of;
using input_setup_page::Msg;
using input_setup_page::Physical_Slots;
using input_setup_page::Select;
using input_setup_page::Selected_Index;
using input_setup_page::Set_Text;
using input_setup_page::Show;
using input_setup_page::Stored_Of;

namespace {

// Messages of the page, by their ids in the message table.
constexpr const wchar_t* Msg_Two_Physical_Needed = L"15085";
// Shown for both ways out of a full digital input: on to the math section or back to Temperature.
constexpr const wchar_t* Msg_All_Digital_Used = L"15088";
// Shown just before the input type is moved to Digital.
constexpr const wchar_t* Msg_All_Analog_Used = L"15089";
// Shared by the physical and the math number lists when the chosen number is refused.
constexpr const wchar_t* Msg_Number_Used = L"15093";

// `Common` sits lower under the physical section's rows than under the virtual section's.
constexpr double Common_Top_Physical = 152.0;
constexpr double Common_Top_Virtual = 79.0;

// Works on a copy of the margin and changes its top alone, so the left, right and bottom margins
// from the layout are kept.
void Place_Common_At(const std::shared_ptr<xaml::Grid>& common, double top) {
    if (!common) return;
    auto margin = common->Get_Margin();
    margin.top = top;
    common->Set_Margin(margin);
}

// The box of the reset time, and of the totalizer's reset count, which has more digits.
constexpr int Reset_Time_Length = 5;
constexpr int Reset_Count_Length = 8;

// The sub-type row: one list of its full width, or a resettable counter's reset time and its
// unit side by side in that width, clear of the channel colour beside the row.
constexpr double Sub_Type_Row_Width = 250.0;
constexpr double Reset_Time_Box_Width = 100.0;
// Used as the unit list's left margin. With a counter the list gets 250 - 100 - 6 = 144, so box,
// gap and list together fill the row exactly.
constexpr double Sub_Type_Row_Gap = 6.0;

}  // namespace

// ---- Creation and load -----------------------------------------------------------------------

Setup_Home* AddChannel_InputSetup::Main() const { return Setup_Home_Of().get(); }

// The order matters. Captions need bound elements, and the first fill of the input types comes
// before any handler is attached. Enable_Input_Type_Selection comes last because it relies on the
// radio buttons' handlers. The binding result is returned only after the other steps have run, so
// those steps test their elements for null.
HRESULT AddChannel_InputSetup::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    Attach_Handlers();
    Enable_Input_Type_Selection();
    return hr;
}

// Element names count from 1 while the arrays count from 0, so index 0 binds to CH1 and index 15
// to CH16. A renamed element in the layout must be renamed here too, as the names are built at run
// time.
HRESULT AddChannel_InputSetup::InitializeComponent() {
    auto binder = BIND_PAGE_ELEMENTS(ADDCHANNEL_INPUTSETUP_ELEMENTS);
    for (std::size_t i = 0; i < terminals.size(); ++i) {
        binder.Bind(terminals[i], L"CH" + std::to_wstring(i + 1));
    }
    // One index serves all five arrays: entry 0 takes CH1_Status, Channel1_icon, M_CH1_Status,
    // M_Channel1_icon and the first swatch's name. Each of them therefore needs at least 16
    // entries.
    for (std::size_t i = 0; i < 16; ++i) {
        const std::wstring n = std::to_wstring(i + 1);
        binder.Bind(analogStatus[i], L"CH" + n + L"_Status");
        binder.Bind(analogIcons[i], L"Channel" + n + L"_icon");
        binder.Bind(mathStatus[i], L"M_CH" + n + L"_Status");
        binder.Bind(mathIcons[i], L"M_Channel" + n + L"_icon");
        binder.Bind(colourSwatches[i], Channel_Colour_Swatches[i].name);
    }
    for (std::size_t i = 0; i < digitalStatus.size(); ++i) {
        binder.Bind(digitalStatus[i], L"D_CH" + std::to_wstring(i + 1) + L"_Status");
    }
    for (std::size_t i = 0; i < digitalIcons.size(); ++i) {
        binder.Bind(digitalIcons[i], L"D_Channel" + std::to_wstring(i + 1) + L"_icon");
    }
    return binder.Result();
}

// Connects the events to the member functions; elements that were not found are skipped and not
// counted. The lambdas hold a plain `this`, so the page has to outlive the events. Run it once for
// a set of elements, since it adds handlers and removes none.
void AddChannel_InputSetup::Attach_Handlers() {
    attachment_count_ = 0;
    using Method = HRESULT (AddChannel_InputSetup::*)(Element*, Args*);
    // Adds two handlers for a button, hence the count of 2. Both radio buttons go through here,
    // and each one's handlers may set the other button, so the sections switch by calling one
    // another.
    const auto toggle = [&](const std::shared_ptr<xaml::RadioButton>& button, Method checked,
                            Method unchecked) {
        if (!button) return;
        button->Unchecked.Add([this, unchecked](Element& s, Args& a) { (void)(this->*unchecked)(&s, &a); });
        button->Checked.Add([this, checked](Element& s, Args& a) { (void)(this->*checked)(&s, &a); });
        attachment_count_ += 2;
    };
    // The handler methods take the general Args, so one method type fits every list; the event's
    // own argument is passed on by address. The text helper below does the same.
    const auto selection = [&](const std::shared_ptr<xaml::ComboBox>& list, Method handler) {
        if (!list) return;
        list->SelectionChanged.Add(
            [this, handler](Element& s, xaml::Selection_Changed_Args& a) { (void)(this->*handler)(&s, &a); });
        ++attachment_count_;
    };
    const auto focus = [&](const std::shared_ptr<xaml::TextBox>& box, Method handler) {
        if (!box) return;
        box->GotFocus.Add([this, handler](Element& s, Args& a) { (void)(this->*handler)(&s, &a); });
        ++attachment_count_;
    };
    const auto text = [&](const std::shared_ptr<xaml::TextBox>& box, Method handler) {
        if (!box) return;
        box->TextChanged.Add(
            [this, handler](Element& s, xaml::Text_Changed_Args& a) { (void)(this->*handler)(&s, &a); });
        ++attachment_count_;
    };
    toggle(Physical_Input, &AddChannel_InputSetup::Physical_Input_Checked,
           &AddChannel_InputSetup::Physical_Input_Unchecked);
    toggle(Virtual_Math, &AddChannel_InputSetup::Virtual_Math_Checked,
           &AddChannel_InputSetup::Virtual_Math_Unchecked);
    selection(InputType, &AddChannel_InputSetup::InputType_SelectionChanged);
    selection(SensorType, &AddChannel_InputSetup::SensorType_SelectionChanged);
    selection(SensorRange, &AddChannel_InputSetup::SensorRange_SelectionChanged);
    selection(ChannelNumber, &AddChannel_InputSetup::ChannelNumber_SelectionChanged);
    selection(Channel1, &AddChannel_InputSetup::Channel1_SelectionChanged);
    selection(Operator, &AddChannel_InputSetup::Operator_SelectionChanged);
    selection(Channel2, &AddChannel_InputSetup::Channel2_SelectionChanged);
    selection(ChannelColor, &AddChannel_InputSetup::ChannelColor_SelectionChanged);
    // Selected after its handler is attached, so the first colour goes through
    // ChannelColor_SelectionChanged just as an operator's choice would.
    Select(ChannelColor, 0);  // Red
    focus(ResetTime, &AddChannel_InputSetup::ResetTime_GotFocus);
    text(ResetTime, &AddChannel_InputSetup::ResetTime_TextChanged);
    text(ChannelName, &AddChannel_InputSetup::ChannelName_TextChanged);
    focus(ChannelName, &AddChannel_InputSetup::ChannelName_GotFocus);
    // Written out because none of the helpers above covers KeyDown; it needs its own null test and
    // count.
    if (CHALinearScaleConstTextbox) {
        CHALinearScaleConstTextbox->KeyDown.Add([this](Element& s, xaml::Key_Event_Args& a) {
            (void)CHALinearScaleConstTextbox_KeyDown(&s, &a);
        });
        ++attachment_count_;
    }
    focus(CHALinearScaleConstTextbox, &AddChannel_InputSetup::CHALinearScaleConstTextbox_GotFocus);
    text(CHALinearScaleConstTextbox, &AddChannel_InputSetup::CHALinearScaleConstTextbox_TextChanged);
    focus(CHBLinearScaleConstTextbox, &AddChannel_InputSetup::CHBLinearScaleConstTextbox_GotFocus);
    text(CHBLinearScaleConstTextbox, &AddChannel_InputSetup::CHBLinearScaleConstTextbox_TextChanged);
    selection(VirtualChannelNumberComboBox, &AddChannel_InputSetup::VirtualChannelNumber_SelectionChanged);
}

// Texts come first, then the parts that depend on the model, then the input type list. The list is
// left with its entries only; selecting one is up to later steps.
void AddChannel_InputSetup::Set_Captions() {
    static const page_captions::Caption_Row<AddChannel_InputSetup> Captions[] = {
        {&AddChannel_InputSetup::textBlock1, L"CHN_TBI_503"},
        {&AddChannel_InputSetup::textBlock2, L"CHN_TEXT_100"},
        {&AddChannel_InputSetup::txtSubType, L"CHN_TEXT_101"},
        {&AddChannel_InputSetup::textBlock3, L"CHN_TEXT_102"},
        {&AddChannel_InputSetup::textBlock9, L"CHN_TEXT_103"},
        {&AddChannel_InputSetup::textBlock10, L"CHN_TEXT_104"},
        {&AddChannel_InputSetup::textBlock4, L"CHN_TEXT_105"},
        {&AddChannel_InputSetup::textBlock5, L"CHN_TEXT_106"},
        {&AddChannel_InputSetup::textBlock, L"CHN_TEXT_107"},
        {&AddChannel_InputSetup::Physical_Input, L"CHN_TEXT_108"},
        {&AddChannel_InputSetup::Virtual_Math, L"CHN_TEXT_109"},
        {&AddChannel_InputSetup::textBlock6, L"CHN_TEXT_110"},
        {&AddChannel_InputSetup::textBlock7, L"CHN_TEXT_111"},
    };
    page_captions::Set_Captions(*this, Captions);
    const Setup_Home* main = Main();
    const int model = main ? main->Model() : 0;
    // On models 1 and 3 the terminals at index 8 to 15, CH9 to CH16, are taken out of view.
    // Without a setup home the model counts as 0 and all stay.
    if (model == 1 || model == 3) {
        for (std::size_t i = 8; i < 16; ++i) Collapse(terminals[i]);
    }
    std::vector<Entry> types;
    for (std::wstring_view id : is::Input_Types) types.push_back({Msg(id)});
    Refill(InputType, types);
}

// Replaces a list's entries while `refilling_` points at it, so handlers that ask Refilling()
// return at once. The former value is put back instead of null, because a refill can start inside
// a handler that runs during another one. No entry is selected here; callers do that afterwards,
// when the handler is active again.
void AddChannel_InputSetup::Refill(const std::shared_ptr<xaml::ComboBox>& list,
                                   const std::vector<Entry>& entries) {
    if (!list) return;
    const auto* outer = refilling_;
    refilling_ = list.get();
    list->Get_Items().Clear();
    // With an application object the shared utility builds the items; without one, plain items
    // with the same text and height are inserted, so the list still has its entries.
    auto* application = xaml::Application::Current();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (application != nullptr) {
            Utility_Manager::get_Instance()->Add_ComboBox_Item(list->Get_Items(), entry.text,
                                                               static_cast<int>(i), *application,
                                                               static_cast<float>(entry.height));
        } else {
            auto item = std::make_shared<xaml::ComboBoxItem>();
            item->Set_Content(entry.text);
            item->Set_Height(entry.height);
            (void)list->Get_Items().Insert(i, item);
        }
        // A collapsed entry stays in the list and keeps its index, so positions go on matching the
        // rule tables. The count is tested because the item at `i` must exist before it can be
        // collapsed.
        if (entry.collapsed && i < list->Item_Count()) Collapse(list->Get_Item(i));
    }
    refilling_ = outer;
}

// `list_kind` is an is::Channel_List passed as int. Unchanged leaves the list and its present
// selection alone, which matters when a sub type change does not call for other channel numbers.
void AddChannel_InputSetup::Fill_Channel_Numbers(int list_kind, int model) {
    std::vector<Entry> entries;
    for (const auto& e : is::Channel_Number_List(static_cast<is::Channel_List>(list_kind), model))
        entries.push_back({std::wstring(e.text), e.height});
    // The number list's own handler runs for the emptying too: it repaints the map without a
    // choice, so no mark of the old list stays when nothing is selected afterwards.
    if (list_kind != static_cast<int>(is::Channel_List::Unchanged)) Refill(ChannelNumber, entries);
}

// Puts the page in its opening state for the wizard's kind of channel, physical when there is no
// setup home. Setting the radio buttons runs their handlers, so everything after them corrects or
// completes what those handlers did.
void AddChannel_InputSetup::Enable_Input_Type_Selection() {
    if (ChannelName) ChannelName->Set_Text(L"");
    Setup_Home* main = Main();
    const bool physical = main == nullptr || main->Wizard().Is_Physical_Input();
    if (physical) {
        Collapse(VirtualMath);
        if (Physical_Input) Physical_Input->Set_Is_Checked(true);
    } else {
        if (Physical_Input) Physical_Input->Set_Is_Checked(false);
        // Collapsed here as well, because Physical_Input_Unchecked leaves the section in view when
        // Virtual_Math is not yet checked and the entries do not validate.
        Collapse(PhysicalInput);
        Show(HelpScreen_Virtual);
        Show(VirtualMath);
        if (Virtual_Math) Virtual_Math->Set_Is_Checked(true);
    }
    // The Checked handler above may have shown these rows and set the pending flags through
    // InputType_Changed, so both are reset after it and not before.
    Collapse(SensorTypeSelector);
    Collapse(SubTypeSelector);
    Collapse(ResetTime);
    inputTypePending = false;
    sensorTypePending = false;
    m_bInitialPassDone = 0;
    // An existing channel keeps its input type: while editing the list is greyed and cannot be
    // opened. It is enabled again otherwise, so a page used for editing before does not stay
    // locked.
    if (InputType) {
        const bool editing = main != nullptr && main->Wizard().isEditing() == 1;
        InputType->Set_Is_Enabled(!editing);
        InputType->Set_Opacity(editing ? Greyed_Opacity : 1.0);
    }
}

// Call this before showing a panel, so that the one from the previous choice does not stay in view
// beside it.
void AddChannel_InputSetup::Hide_Help_Screens() {
    for (const auto& panel :
         {HelpScreen_Temperature, HelpScreen_Voltage, HelpScreen_Strain, HelpScreen_Frequency,
          HelpScreen_Current, HelpScreen_Virtual, HelpScreen_Totalizer, HelpScreen_ResetCounter})
        Collapse(panel);
}

// Fills a list with the names of the existing channels, where an item's index equals its row, then
// selects `index` and the operator. Only the emptying is silenced; the selections below do reach
// their handlers.
void AddChannel_InputSetup::BindData(xaml::ComboBox* combo, int index, int operator_position) {
    if (combo == nullptr) return;
    const auto* outer = refilling_;
    refilling_ = combo;
    combo->Get_Items().Clear();
    refilling_ = outer;
    Setup_Home* main = Main();
    if (main && main->Channel_Rows()) {
        auto& rows = **main->Channel_Rows();
        auto* application = xaml::Application::Current();
        // A missing row still adds an entry, with empty text, so later names keep their row index.
        // Without an application object nothing is added and the selection below becomes -1.
        for (std::size_t i = 0; i < rows.Size() && application != nullptr; ++i) {
            const auto row = rows.Get(i);
            Utility_Manager::get_Instance()->Add_ComboBox_Item(combo->Get_Items(),
                                                               row ? row->Get_Text(L"ChannelName") : L"",
                                                               static_cast<int>(i), *application, 40.0F);
        }
    }
    // An index outside the list selects nothing: with three rows 2 is accepted, while 3 and -1
    // both give -1.
    const bool has = index >= 0 && static_cast<std::size_t>(index) < combo->Item_Count();
    (void)combo->Set_Selected_Index(has ? index : -1);
    Select(Operator, operator_position);
    // A selection that ends as it was before the refill raises no change: the draft takes it here.
    Report_Sources();
}

// ---- The physical and virtual sections --------------------------------------------------------

HRESULT AddChannel_InputSetup::Physical_Input_Checked(Element* sender, Args* args) {
    // The wizard is told first because InputType_Changed asks it for the kind and fills the
    // physical fields only for a physical input.
    if (Setup_Home* main = Main()) main->Wizard().Kind_Chosen(true);
    if (Physical_Input) Physical_Input->Set_Is_Checked(true);
    // If Virtual_Math was checked, this runs Virtual_Math_Unchecked, which collapses the math
    // section and moves `Common` back down. That is why neither is done here.
    if (Virtual_Math) Virtual_Math->Set_Is_Checked(false);
    Show(PhysicalInput);
    Hide_Help_Screens();
    InputType_Changed();
    Show(HelpScreen_Temperature);
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::Physical_Input_Unchecked(Element* sender, Args* args) {
    // Read first, as it decides whether the entries must validate: a switch to the math section
    // passes without that test, because Virtual_Math is already checked when its handler unchecks
    // this button.
    const bool virtual_checked = page_elements::Is_Checked(Virtual_Math);
    Setup_Home* main = Main();
    if (main) main->Wizard().Kind_Chosen(false);
    // Leaving the physical section by code, not for the virtual one: its entries must hold.
    if (!virtual_checked && (main == nullptr || !main->Validate_Channel_Input()))
        return Handler_Result(sender, args);
    Collapse(PhysicalInput);
    return Handler_Result(sender, args);
}

// Opens the math section if at least two channels exist, otherwise returns to the physical one.
// `Common` is moved and the map painted before that is known; on the way back, unchecking
// Virtual_Math restores the position.
HRESULT AddChannel_InputSetup::Virtual_Math_Checked(Element* sender, Args* args) {
    Place_Common_At(Common, Common_Top_Virtual);
    Show_Virtual_Channel_Map();
    Setup_Home* main = Main();
    const int rows = main ? main->Get_Channel_Count() : 0;
    // More than one row also proves that `main` is not null, since the count is 0 without it; the
    // branch uses `main` untested for that reason. One row, or none, takes the other branch.
    if (rows > 1) {
        main->Wizard().Kind_Chosen(false);
        Hide_Help_Screens();
        Show(HelpScreen_Virtual);
        Show(VirtualMath);
        if (Physical_Input) Physical_Input->Set_Is_Checked(false);
        Collapse(PhysicalInput);
        // Only a new channel starts with the first operator; an edited one keeps the operator it
        // has.
        if (main->Wizard().isEditing() == 0) Select(Operator, 0);
        SetInputType();
    } else {
        if (main) (void)main->Show_Info_Message(Msg(Msg_Two_Physical_Needed));
        if (main) main->Wizard().Kind_Chosen(true);
        // Runs Physical_Input_Checked, which shows the physical section, fills it for the current
        // input type and unchecks Virtual_Math.
        if (Physical_Input) Physical_Input->Set_Is_Checked(true);
        if (Virtual_Math) Virtual_Math->Set_Is_Checked(false);
    }
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::Virtual_Math_Unchecked(Element* sender, Args* args) {
    Place_Common_At(Common, Common_Top_Physical);
    Collapse(VirtualMath);
    if (Setup_Home* main = Main()) main->Wizard().Kind_Chosen(true);
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::InputType_SelectionChanged(Element* sender, Args* args) {
    // A refill empties the list and would otherwise be taken for a choice of no type.
    if (Refilling(InputType.get())) return Handler_Result(sender, args);
    Setup_Home* main = Main();
    // The list belongs to the physical section: while a math channel is shown (the wizard opening
    // on one resets the list too) its changes are no change of the stored channel's input.
    const bool physical = main && main->Wizard().Is_Physical_Input();
    if (physical) {
        // Nothing selected is no type of the stored row either.
        const std::wstring chosen = channel_identity::Input_Type_Name(Selected_Index(InputType));
        // Compared by name, as the row stores the type as text. With no edited channel the stored
        // name is empty, so any named type counts as a change.
        const std::wstring stored =
            main->Edited_Channel() ? main->Edited_Channel()->Get_Text(L"InputType") : L"";
        main->Wizard().Choice_Changed(chosen != stored);
    }
    InputType_Changed();
    return Handler_Result(sender, args);
}

// ---- Input type ------------------------------------------------------------------------------

void AddChannel_InputSetup::Reset_Input_Type() {
    // Selects the first type with the handler silenced, then runs the cascade by hand. It so runs
    // exactly once, even if index 0 was selected already and no change would be raised, and the
    // wizard is not told of a changed choice.
    if (!InputType) return;
    const auto* outer = refilling_;
    refilling_ = InputType.get();
    (void)InputType->Set_Selected_Index(0);
    refilling_ = outer;
    InputType_Changed();
}

// Rebuilds everything that depends on the input type. A math channel has no such fields and only
// needs SetInputType. For a physical one the lists are filled first and the proposal comes last,
// because an entry can be selected only once it is in its list.
void AddChannel_InputSetup::InputType_Changed() {
    Setup_Home* main = Main();
    if (main == nullptr) return;
    if (!main->Wizard().Is_Physical_Input()) {
        SetInputType();
        return;
    }
    const int t = Selected_Index(InputType);
    const int model = main->Model();
    // Applies to new channels only. After a redirect this run must stop: the change it made has
    // already been handled inside the call, and going on would fill the fields for the old type
    // `t`.
    if (main->Wizard().editMode() == 0 && Redirect_Used_Up_Type(*main, t, model)) return;
    // This flag and `sensorTypePending` exclude each other: it is set here, and
    // SensorType_SelectionChanged swaps the two once a sensor is chosen.
    inputTypePending = true;
    sensorTypePending = false;
    const std::shared_ptr<xaml::Grid> help = Show_Input_Type_Fields(t, model);
    SetInputType();
    Hide_Help_Screens();
    Show(help);
    Propose_Channel_And_Sensor(*main, t, model);
}

// Returns true when it has moved the page to another type. Selecting a type runs InputType_Changed
// again, so the new type is checked in turn: an analog type with no free slot goes to Digital, and
// if the digital slots are used as well, that nested run redirects once more.
bool AddChannel_InputSetup::Redirect_Used_Up_Type(Setup_Home& main, int t, int model) {
    switch (is::Check_Used_Up(t, model, false, Physical_Slots(main))) {
        case is::Used_Up::Analog_To_Digital:
            (void)main.Show_Info_Message(Msg(Msg_All_Analog_Used));
            Select(InputType, is::Digital);
            return true;
        case is::Used_Up::Digital_To_Virtual:
            (void)main.Show_Info_Message(Msg(Msg_All_Digital_Used));
            // Checking the button runs Virtual_Math_Checked, which makes the switch of sections
            // itself.
            if (Virtual_Math) Virtual_Math->Set_Is_Checked(true);
            Hide_Help_Screens();
            Show(HelpScreen_Virtual);
            return true;
        case is::Used_Up::Digital_To_Temperature:
            (void)main.Show_Info_Message(Msg(Msg_All_Digital_Used));
            Select(InputType, is::Temperature);
            return true;
        case is::Used_Up::No: break;
    }
    return false;
}

void AddChannel_InputSetup::Fill_Sensor_Types(int t) {
    std::vector<Entry> entries;
    // An entry without an id becomes a blank one instead of being dropped, which keeps the indexes
    // equal to the rule table's.
    for (const auto& e : is::Sensor_Types_Of(t))
        entries.push_back({e.id.empty() ? std::wstring() : Msg(e.id), e.height, e.collapsed});
    Refill(SensorType, entries);
}

// Fills and shows the rows the type needs and collapses the others. The help panel is returned,
// not shown, so that the caller can first hide the previous one; it is null when no known type is
// selected.
std::shared_ptr<xaml::Grid> AddChannel_InputSetup::Show_Input_Type_Fields(int t, int model) {
    switch (t) {
        case is::Temperature:
            Set_Text(txtSubType, Msg(L"CHN_TEXT_101"));
            Fill_Sensor_Types(t);
            Fill_Channel_Numbers(static_cast<int>(is::Channel_List::Single), model);
            Show(SensorTypeSelector);
            Show(SubTypeSelector);
            Collapse(ResetTime);
            Collapse(Current_Type_Note);
            return HelpScreen_Temperature;
        case is::Strain_Gauge: {
            Fill_Sensor_Types(t);
            Fill_Channel_Numbers(static_cast<int>(is::Channel_List::Strain_Pairs), model);
            Set_Text(txtSubType, Msg(L"CHN_TEXT_112"));
            Show(SensorTypeSelector);
            Show(SensorRange);
            // The excitation voltages do not depend on the sensor type, so they are filled here;
            // SensorType_SelectionChanged only selects among them. For temperature and digital
            // inputs that handler fills the list.
            std::vector<Entry> volts;
            for (const auto& e : is::Excitation_Voltages) volts.push_back({Msg(e.id), e.height});
            Refill(SensorRange, volts);
            Show(SubTypeSelector);
            Collapse(ResetTime);
            Collapse(Current_Type_Note);
            return HelpScreen_Strain;
        }
        // Neither type has a sensor or sub type, so the cascade goes straight to the channel
        // number. The note is shown for Current alone; its text comes from
        // ChannelNumber_SelectionChanged.
        case is::Voltage:
        case is::Current:
            Collapse(SensorTypeSelector);
            Collapse(SubTypeSelector);
            Collapse(ResetTime);
            Fill_Channel_Numbers(static_cast<int>(is::Channel_List::Single), model);
            Show(Current_Type_Note, t == is::Current);
            return t == is::Current ? HelpScreen_Current : HelpScreen_Voltage;
        case is::Digital:
            Fill_Sensor_Types(t);
            Fill_Channel_Numbers(static_cast<int>(is::Channel_List::Digital), model);
            Show(SensorTypeSelector);
            // Whether a digital input has a sub type row depends on its sensor type, so the row
            // stays hidden until SensorType_SelectionChanged shows it.
            Collapse(SubTypeSelector);
            Collapse(ResetTime);
            Collapse(Current_Type_Note);
            return HelpScreen_Frequency;
        default: return nullptr;
    }
}

// Selects a channel and a sensor for the type just chosen. Each selection runs its handler before
// the next line, so the order of the lines is the order of the effects.
void AddChannel_InputSetup::Propose_Channel_And_Sensor(Setup_Home& main, int t, int model) {
    const auto proposal = is::Propose_For_Input_Type(t, model, Mode_Of(main), Stored_Of(main));
    // The type's channel first, the sensor after it: the sensor's cascade, which may rebuild the
    // list as pairs and find the channel there, has the last word, as on the device, where the
    // sensor list's change arrives once this step is over.
    if (proposal.next_free) {
        Select(ChannelNumber, main.getNextChannelIndex(t, proposal.pair_flag));
    } else {
        // The edited channel's own slots count as free before its entry is selected.
        if (proposal.editChannelNumber1) main.Wizard().Set_Edited_Slot(0, *proposal.editChannelNumber1);
        if (proposal.editChannelNumber2) main.Wizard().Set_Edited_Slot(1, *proposal.editChannelNumber2);
        if (proposal.channel_index) Select(ChannelNumber, *proposal.channel_index);
    }
    // A negative value means there is no sensor to select. Otherwise the sensor's handler fills
    // and selects the sub type, and that handler may in turn replace the channel chosen above.
    if (proposal.sensor_type >= 0) Select(SensorType, proposal.sensor_type);
}

// ---- Sensor and sub type ---------------------------------------------------------------------

// Each change of these lists reaches its handler once, inside the call that made it, whether a
// touch or the page made it; so a chained run arms no skip of a later notification (one that
// this runtime never sends), and every choice of the operator is applied.
HRESULT AddChannel_InputSetup::SensorType_SelectionChanged(Element* sender, Args* args) {
    if (Refilling(SensorType.get())) return Handler_Result(sender, args);
    sensorTypePending = true;
    inputTypePending = false;
    Setup_Home* main = Main();
    if (main == nullptr) return Handler_Result(sender, args);
    const int s = Selected_Index(SensorType);
    const int t = Selected_Index(InputType);
    main->Wizard().Choice_Changed(s != Stored_Of(*main).sensor_type);
    // Worked out before the sub type list is touched, and applied by `select_sub` only after the
    // branch has refilled it, since the index refers to the new entries.
    const auto proposal = is::Propose_Sub_Type(t, s, Mode_Of(*main), Stored_Of(*main));
    const auto sub_types = [&](const is::Sub_Type_List& row) {
        std::vector<Entry> entries;
        for (const auto& e : row.entries) entries.push_back({Msg(e.id), e.height});
        Refill(SensorRange, entries);
    };
    const auto select_sub = [&] {
        if (proposal.sub_type) Select(SensorRange, *proposal.sub_type);
    };
    const is::Sub_Type_List* row = is::Sub_Type_List_Of(t, s);
    const bool counter = t == is::Digital && s == is::Resettable_Counter && row;
    // Widths are set on every sensor change, not just for counters, so that leaving a counter
    // gives the box and the list the full row again and removes the gap.
    if (ResetTime) ResetTime->Set_Width(counter ? Reset_Time_Box_Width : Sub_Type_Row_Width);
    if (SensorRange) {
        SensorRange->Set_Width(counter ? Sub_Type_Row_Width - Reset_Time_Box_Width - Sub_Type_Row_Gap
                                       : Sub_Type_Row_Width);
        SensorRange->Set_Margin(xaml::Thickness{counter ? Sub_Type_Row_Gap : 0.0, 0, 0, 0});
    }
    if (counter) {
        Set_Text(txtSubType, Msg(L"CHN_TEXT_113"));
        Show(SubTypeSelector);
        Show(ResetTime);
        if (ResetTime) ResetTime->Set_Max_Length(Reset_Time_Length);
        Show(SensorRange);
        sub_types(*row);
        select_sub();
        Show(ResetTime);
        Hide_Help_Screens();
        Show(HelpScreen_ResetCounter);
    } else if (t == is::Digital && s == is::Totalizer) {
        Set_Text(txtSubType, Msg(L"CHN_TEXT_114"));
        Show(SubTypeSelector);
        Show(ResetTime);
        // The reset box is shared with the resettable counter, so each branch sets its own length,
        // 8 here and 5 there.
        if (ResetTime) ResetTime->Set_Max_Length(Reset_Count_Length);
        Collapse(SensorRange);
        select_sub();
        Show(ResetTime);
        // Called directly because the list is hidden and not refilled here, so a change of
        // SensorRange, whose handler makes this call for the other sensors, cannot be counted on.
        SetInputType();
        Hide_Help_Screens();
        Show(HelpScreen_Totalizer);
    } else if (t == is::Digital && s == is::Frequency && row) {
        Set_Text(txtSubType, Msg(L"CHN_TEXT_115"));
        Show(SubTypeSelector);
        Show(SensorRange);
        sub_types(*row);
        select_sub();
        Collapse(ResetTime);
        Hide_Help_Screens();
        Show(HelpScreen_Frequency);
    } else if (t == is::Temperature && row) {
        Show(SensorRange);
        sub_types(*row);
        Collapse(ResetTime);
        select_sub();
    } else if (t == is::Strain_Gauge) {
        // Selecting another sensor runs this handler again, nested, and the sub type is selected
        // after that run has finished.
        if (proposal.sensor_type) Select(SensorType, *proposal.sensor_type);
        select_sub();
    }
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::SensorRange_SelectionChanged(Element* sender, Args* args) {
    if (Refilling(SensorRange.get())) return Handler_Result(sender, args);
    // The first sub type change after a sensor change ends the pending state and records that the
    // initial pass is done.
    if (sensorTypePending) {
        sensorTypePending = false;
        m_bInitialPassDone = 1;
    }
    Setup_Home* main = Main();
    if (main == nullptr) return Handler_Result(sender, args);
    const int t = Selected_Index(InputType);
    const int sub = Selected_Index(SensorRange);
    const int s = Selected_Index(SensorType);
    main->Wizard().Choice_Changed(sub != Stored_Of(*main).sub_type);
    const int model = main->Model();
    // The numbers are refilled before the proposal is applied, because a sub type can switch the
    // list to another kind and the proposed index refers to the new one.
    Fill_Channel_Numbers(static_cast<int>(is::Sensor_Channel_List(t, s, sub)), model);
    const auto proposal = is::Propose_Channel_For_Sub_Type(t, s, sub, model, Mode_Of(*main),
                                                           main->Wizard().Edited_Slot(0), Stored_Of(*main));
    if (proposal.next_free) {
        // The next free channel is looked up in any case, but an index named by the proposal goes
        // before it.
        const int found = main->getNextChannelIndex(t, proposal.pair_flag);
        Select(ChannelNumber, proposal.channel_index ? *proposal.channel_index : found);
    } else if (proposal.channel_index) {
        // The edited slots are set before the selection, because ChannelNumber_SelectionChanged
        // reads them at once to decide whether the number is taken.
        if (proposal.editChannelNumber1) main->Wizard().Set_Edited_Slot(0, *proposal.editChannelNumber1);
        if (proposal.editChannelNumber2) main->Wizard().Set_Edited_Slot(1, *proposal.editChannelNumber2);
        Select(ChannelNumber, *proposal.channel_index);
    }
    SetInputType();
    return Handler_Result(sender, args);
}

// ---- Channel number and the channel map --------------------------------------------------------

void AddChannel_InputSetup::Show_Configured_Channels() {
    Setup_Home* main = Main();
    const auto slots = main ? Physical_Slots(*main) : std::array<std::uint8_t, 20>{};
    // Paints all 20 physical slots afresh, which also clears the mark of an earlier choice.
    // Callers add the selected marks afterwards. Without a setup home every slot is shown as
    // unconfigured.
    for (int s = 0; s < 20; ++s) {
        const auto state =
            slots[static_cast<std::size_t>(s)] ? is::Slot_State::Configured : is::Slot_State::Unconfigured;
        (void)Go_To_State(is::Map_State_Name(is::Slot_Label(s), state), true);
    }
}

// Paints the 16 math slots by use and then the chosen one on top. The order counts: with index 2
// chosen, the loop first gives slot 2 its plain state and the last line turns it to Selected. An
// index of -1 marks none.
void AddChannel_InputSetup::Show_Virtual_Channel_Map() {
    Setup_Home* main = Main();
    const int i = Selected_Index(VirtualChannelNumberComboBox);
    const auto slots = main ? Math_Slots(*main) : std::array<std::uint8_t, 16>{};
    for (int m = 0; m < 16; ++m) {
        const auto state =
            slots[static_cast<std::size_t>(m)] ? is::Slot_State::Configured : is::Slot_State::Unconfigured;
        (void)Go_To_State(is::Math_State_Name(m, state), true);
    }
    if (i >= 0 && i < 16) (void)Go_To_State(is::Math_State_Name(i, is::Slot_State::Selected), true);
}

HRESULT AddChannel_InputSetup::ChannelNumber_SelectionChanged(Element* sender, Args* args) {
    Setup_Home* main = Main();
    if (main == nullptr) return Handler_Result(sender, args);
    const int t = Selected_Index(InputType);
    // The rules take the item count along with the index, as the list can hold single numbers or
    // pairs.
    const int length = ChannelNumber ? static_cast<int>(ChannelNumber->Item_Count()) : 0;
    const int i = Selected_Index(ChannelNumber);
    const int model = main->Model();
    const auto slots = Physical_Slots(*main);
    if (is::Is_Choice_Taken(t, model, length, i, slots, main->Wizard().editMode() != 0,
                            main->Wizard().Edited_Slot(0), main->Wizard().Edited_Slot(1))) {
        // The message appears only while editing and not copying; in the other cases a taken
        // number is replaced silently.
        if (main->Wizard().isEditing() == 1 && main->Wizard().copyMode() == 0)
            (void)main->Show_Info_Message(Msg(Msg_Number_Used));
        // If the replacement equals the current index, or neither selection below succeeds, no
        // nested run has painted the map and this run carries on to do it.
        const int next = main->getNextChannelIndex(t, is::Replacement_Pair_Flag(t, model, length));
        // The replacement's own run paints the map for it; a taken entry is never left chosen.
        if (next != i && ChannelNumber &&
            (ChannelNumber->Set_Selected_Index(next) || ChannelNumber->Set_Selected_Index(-1)))
            return Handler_Result(sender, args);
    }
    // The base states come first, since they would overwrite the selected marks; one choice may
    // mark several slots.
    Show_Configured_Channels();
    const auto marks = is::Marks_Of_Choice(t, model, length, i);
    for (int slot : marks.slots)
        (void)Go_To_State(is::Map_State_Name(is::Slot_Label(slot), is::Slot_State::Selected), true);
    // The note is the caption, a space and the number, so channel 3 ends it with " 3". With 0 or
    // less the text stays as it was.
    if (marks.note_channel > 0)
        Set_Text(Current_Type_Note, Msg(L"CHN_TEXT_117") + L" " + std::to_wstring(marks.note_channel));
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::VirtualChannelNumber_SelectionChanged(Element* sender, Args* args) {
    // The map is painted before the choice is checked. If the check selects another number below,
    // the nested run paints it again for that one.
    const int i = Selected_Index(VirtualChannelNumberComboBox);
    Show_Virtual_Channel_Map();
    Setup_Home* main = Main();
    if (main == nullptr) return Handler_Result(sender, args);
    const auto choice =
        is::Check_Math_Choice(i, Mode_Of(*main), main->Wizard().Edited_Math_Slot(), Math_Slots(*main));
    if (choice.refused) (void)main->Show_Info_Message(Msg(Msg_Number_Used));
    // The slot is moved before any selection, so the nested run and the reselection below read the
    // wizard's slot after the move.
    if (choice.newVirtualChannelIndex) main->Wizard().Move_Math_Slot_To(*choice.newVirtualChannelIndex);
    if (choice.select_next_free) Select(VirtualChannelNumberComboBox, main->getNextVirtualChannelIndex());
    if (choice.reselect_current) Select(VirtualChannelNumberComboBox, main->Wizard().Edited_Math_Slot());
    return Handler_Result(sender, args);
}
