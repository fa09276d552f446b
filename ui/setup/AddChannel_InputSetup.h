#pragma once

// The channel wizard's first page: physical input or virtual math channel, the input type,
// sensor and sub-type cascade, the channel number with the back-panel channel map, the two
// sources, operator and scale factors of a math channel, colour and name. The page stores
// nothing and shows, enables and fills only its own elements: the wizard (Channel_Wizard) hands it
// a stored channel and collects the record from both pages, and the page reports the operator's
// choices of kind and sources to the wizard's draft; the home page takes the list row's texts
// (Get_Input_Settings) on save. The data-range page is reached only through the wizard.
//
// Every operation and handler runs on the UI thread. The wizard's mode and its draft (the kind of
// channel, the sources, the edit slots) are the wizard's; the edited channel and the slots in use the home
// page's (Setup_Home); the decisions that need no element are the input_setup functions
// (Input_Setup_Rules.h).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/channels/Channel_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"
#include "ui/setup/Input_Setup_Rules.h"

class Setup_Home;

// The fifteen results the page hands over on save, in the order of Get_Input_Settings. The
// text results start as a single blank; channel_a, operator_index and channel_b are written
// for a virtual channel only and otherwise keep what the caller put in.
struct Input_Settings {
    std::wstring input_type;  // the input type's fixed name ("Voltage", ...), "Virtual", or "-" when none
    int sensor_type = -1;
    std::wstring reset_time;  // "0" when empty
    int sub_type = -1;
    int channel_position = -1;    // ChannelNumber's selected position
    std::wstring channel_number;  // "5", "3 - 4", "D2", or "M4" for a virtual channel
    int colour_index = -1;
    std::wstring channel_name;  // trimmed
    std::wstring channel_a;
    int operator_index = -1;
    std::wstring channel_b;
    std::wstring cha_scale;  // trimmed
    std::wstring chb_scale;  // trimmed
    int math_position = -1;
    std::wstring math_channel;
};

// The page's named elements with their kinds, bound by InitializeComponent; the numbered sets
// (terminals, status dots, icons and colour swatches) are bound by the names Numbered_Names
// builds.
// clang-format off
#define ADDCHANNEL_INPUTSETUP_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, PhysicalInput) X(Grid, VirtualMath) X(Grid, Common) \
    X(Grid, HelpScreen_Temperature) X(Grid, HelpScreen_Voltage) X(Grid, HelpScreen_Strain) \
    X(Grid, HelpScreen_Frequency) X(Grid, HelpScreen_Current) X(Grid, HelpScreen_Virtual) \
    X(Grid, HelpScreen_Totalizer) X(Grid, HelpScreen_ResetCounter) \
    X(ScrollViewer, HelpScreen) \
    X(RadioButton, Physical_Input) X(RadioButton, Virtual_Math) \
    X(ComboBox, InputType) X(ComboBox, SensorType) X(ComboBox, SensorRange) X(ComboBox, Channel1) \
    X(ComboBox, Channel2) X(ComboBox, Operator) X(ComboBox, ChannelNumber) \
    X(ComboBox, VirtualChannelNumberComboBox) X(ComboBox, ChannelColor) \
    X(TextBox, ResetTime) X(TextBox, CHALinearScaleConstTextbox) X(TextBox, CHBLinearScaleConstTextbox) \
    X(TextBox, ChannelName) \
    X(TextBlock, textBlock) X(TextBlock, textBlock1) X(TextBlock, textBlock2) X(TextBlock, textBlock3) \
    X(TextBlock, textBlock4) X(TextBlock, textBlock5) X(TextBlock, textBlock6) X(TextBlock, textBlock7) \
    X(TextBlock, textBlock8) X(TextBlock, textBlock9) X(TextBlock, textBlock10) X(TextBlock, txtSubType) \
    X(TextBlock, Current_Type_Note) X(TextBlock, AnalogChText) X(TextBlock, DigChTxt) \
    X(TextBlock, CHALinearScaleConstLabel) X(TextBlock, CHBLinearScaleConstLabel) \
    X(TextBlock, VirtualMathCHLabel) X(TextBlock, VirtualChannelNumberLabel) \
    X(StackPanel, SensorTypeSelector) X(StackPanel, SubTypeSelector) X(StackPanel, VirtualChannelStackPanel) \
    X(StackPanel, CH_STATUS_Group1) X(StackPanel, CH_STATUS_Group2) X(StackPanel, CH_STATUS_Group3) \
    X(StackPanel, CH_STATUS_Group4) X(StackPanel, Analog_Group1) X(StackPanel, Analog_Group2) \
    X(StackPanel, Analog_Group3) X(StackPanel, Analog_Group4) X(StackPanel, D_CH_STATUS_Group) \
    X(StackPanel, Digital4) X(StackPanel, Digital5) X(StackPanel, Digital6) \
    X(StackPanel, M_CH_STATUS_Group1) X(StackPanel, M_CH_STATUS_Group2) X(StackPanel, M_CH_STATUS_Group3) \
    X(StackPanel, M_CH_STATUS_Group4) X(StackPanel, VituralMath_Group1) X(StackPanel, VirtualMath_Group2) \
    X(StackPanel, VirtualMath_Group3) X(StackPanel, VirtualMath_Group4) \
    X(Border, border) X(Border, DigitalChannelsIcon1)
// clang-format on

// The colour swatches of ChannelColor by colour index, with their fills (ARGB).
struct Colour_Swatch {
    std::wstring_view name;
    std::uint32_t fill;
};
inline constexpr std::array<Colour_Swatch, 16> Channel_Colour_Swatches = {{
    {L"Red", 0xFFFF0000u},
    {L"Green", 0xFF008000u},
    {L"Orange", 0xFFFFA500u},
    {L"Blue", 0xFF0000FFu},
    {L"Dark_Grey", 0xFFA9A9A9u},
    {L"Aqua", 0xFF00FFFFu},
    {L"Sky_Blue", 0xFF87CEEBu},
    {L"Sienna", 0xFFA0522Du},
    {L"Magenta", 0xFFFF00FFu},
    {L"Lawn_Green", 0xFF7CFC00u},
    {L"Light_Coral", 0xFFF08080u},
    {L"Olive", 0xFF808000u},
    {L"Deep_Sky_Blue", 0xFF008FFFu},
    {L"Firebrick", 0xFFB22222u},
    {L"Misty_Rose", 0xFFFFE4E1u},
    {L"Medium_Orchid", 0xFFBA55D3u},
}};

class AddChannel_InputSetup : public Editor_Page<AddChannel_InputSetup>,
                              public Page_Help<AddChannel_InputSetup>,
                              public Record_Page<Param_Store::Channel_Parameters> {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    static constexpr std::wstring_view Markup = L"AddChannel_InputSetup.xaml";

    // ---- The frame ----
    // The load step, once: binds, captions, wires the handlers, colour Red, a newly opened
    // wizard. The result is that of InitializeComponent.
    [[nodiscard]] HRESULT OnLoaded();
    // S_OK when every named element was found, else E_FAIL (the ones found are bound).
    [[nodiscard]] HRESULT InitializeComponent();
    void Set_Captions();
    // Resets the page for a wizard that opens now (Add, Edit, Copy).
    void Enable_Input_Type_Selection();
    void InputType_Changed();
    // The first input type selected as the opening of an edit or a copy starts the page: no
    // choice of the operator's, so the stored channel's edit or copy goes on.
    void Reset_Input_Type();
    // Fills a source-channel list with the channel names; selects the index when the list has
    // it (else nothing) and the operator position.
    void BindData(platform::xaml::ComboBox* combo, int index, int operator_position);
    void Get_Input_Settings(Input_Settings& out) const;
    // The fifteen results as out parameters, in the order of Input_Settings.
    void Get_Input_Settings(std::wstring& input_type, int& sensor_type, std::wstring& reset_time,
                            int& sub_type, int& channel_position, std::wstring& channel_number,
                            int& colour_index, std::wstring& channel_name, std::wstring& channel_a,
                            int& operator_index, std::wstring& channel_b, std::wstring& cha_scale,
                            std::wstring& chb_scale, int& math_position, std::wstring& math_channel) const;
    void Hide_Help_Screens();

    // ---- The channel record: the page's part of it (Channel_Wizard joins both pages') ----
    // A stored channel for an edit or a copy: the sources, the kind, the stored input range held
    // on the range page before the input type (whose cascade then keeps it), then the name,
    // colour and reset time. Call it on a page opened by Enable_Input_Type_Selection and
    // Reset_Input_Type. Nothing without a record.
    void Load_Record(const Param_Store::Channel_Parameters* record) override;
    // A copy's name: the loaded name with "_Copy" after it.
    void Name_As_Copy();
    // The page's entries on top of `base` (the range page's part and the groups and thresholds the
    // wizard does not show). Texts longer than the record holds are cut.
    [[nodiscard]] Param_Store::Channel_Parameters Collect_Record(
        const Param_Store::Channel_Parameters& base) const override;

    // ---- Operations of the home page ----
    // The page for a new channel: either kind offered, a physical input of the first type, its
    // help; the math channel's sources from the first two channels when there are two.
    // Its colour is one no listed channel has (Propose_Free_Colour).
    void Start_New_Channel(bool with_sources);
    // The first colour of the list that no channel of the list has: a new channel or a copy can
    // join a display group beside any other.
    void Propose_Free_Colour();
    // The physical input chosen (its kind's handlers run).
    void Choose_Physical_Input();
    // The physical/virtual choice fixed to a stored channel's kind: the other one cleared and off.
    void Lock_Channel_Kind(bool is_virtual);
    // The first entry of the channel numbers (math: of the virtual channel numbers) chosen.
    void Select_First_Number(bool math);
    // The chosen input number as the slot table needs it: the list's length and position, and
    // the input type.
    struct Number_Choice {
        int list_length = 0;
        int position = -1;
        int input_type = -1;
    };
    [[nodiscard]] Number_Choice Chosen_Number() const;
    // What the page shows for the home page's checks on save: a missing element reads as
    // nothing (empty, -1, hidden, unchecked).
    struct Shown_Entries {
        std::wstring name;
        int number_count = 0;   // entries of the ChannelNumber list
        int number_index = -1;  // selected index of ChannelNumber
        int input_type = -1;
        bool reset_visible = false;
        std::wstring reset_text;
        int sensor_type = -1;
        std::wstring sub_type_caption;
        int operator_index = -1;
        int math_index = -1;  // selected index of VirtualChannelNumberComboBox
        bool physical_input_checked = false;
    };
    [[nodiscard]] Shown_Entries Shown() const;
    // Hands the choice over to the data-range page as its starting state, through the wizard
    // (Channel_Wizard::Hand_Choice_To_Range_Page), which gives each page its part of the preset.
    void SetInputType();

    // ---- The page's part of the hand-over (Channel_Wizard) ----
    // The chosen input type, sensor and sub-type (-1 where nothing is chosen).
    struct Choice {
        int input_type = -1;
        int sensor_type = -1;
        int sub_type = -1;
    };
    [[nodiscard]] Choice Chosen() const;
    // The stored settings of the edited or copied channel the presets start from (none for a new one).
    [[nodiscard]] input_setup::Stored_Channel Stored() const;
    // The sensor and type rows as they stand while there is no range page to hand the choice to.
    void Show_Sensor_Rows();
    void Select_Sensor(int index);
    void Select_Number(int index);
    // A math channel's preset: the scale factors and its math slot (a free one, or the edited one's).
    void Take_Math_Preset(const input_setup::Virtual_Plan& plan);

    // ---- The channel map ----
    void Show_Configured_Channels();
    void Show_Virtual_Channel_Map();

    // ---- Handlers: E_INVALIDARG without sender or arguments, else E_NOTIMPL; the work is done
    // in both cases ----
    HRESULT Physical_Input_Checked(Element* sender, Args* args);
    HRESULT Physical_Input_Unchecked(Element* sender, Args* args);
    HRESULT Virtual_Math_Checked(Element* sender, Args* args);
    HRESULT Virtual_Math_Unchecked(Element* sender, Args* args);
    HRESULT InputType_SelectionChanged(Element* sender, Args* args);
    HRESULT SensorType_SelectionChanged(Element* sender, Args* args);
    HRESULT SensorRange_SelectionChanged(Element* sender, Args* args);
    HRESULT ChannelNumber_SelectionChanged(Element* sender, Args* args);
    HRESULT VirtualChannelNumber_SelectionChanged(Element* sender, Args* args);
    HRESULT Channel1_SelectionChanged(Element* sender, Args* args);
    HRESULT Channel2_SelectionChanged(Element* sender, Args* args);
    HRESULT Operator_SelectionChanged(Element* sender, Args* args);
    HRESULT ChannelColor_SelectionChanged(Element* sender, Args* args);
    HRESULT ResetTime_GotFocus(Element* sender, Args* args);
    HRESULT ResetTime_TextChanged(Element* sender, Args* args);
    HRESULT ChannelName_TextChanged(Element* sender, Args* args);
    HRESULT ChannelName_GotFocus(Element* sender, Args* args);
    // Enter moves the focus on to the second scale factor; needs the key, so E_INVALIDARG and
    // nothing done without arguments.
    HRESULT CHALinearScaleConstTextbox_KeyDown(Element* sender, platform::xaml::Key_Event_Args* args);
    HRESULT CHALinearScaleConstTextbox_GotFocus(Element* sender, Args* args);
    HRESULT CHALinearScaleConstTextbox_TextChanged(Element* sender, Args* args);
    HRESULT CHBLinearScaleConstTextbox_GotFocus(Element* sender, Args* args);
    HRESULT CHBLinearScaleConstTextbox_TextChanged(Element* sender, Args* args);

    // Handlers attached by the load step.
    int Attachment_Count() const { return attachment_count_; }

    // ---- The cascade's bookkeeping ----
    // Set when an input type refills the sensor list, consumed by the sensor handler; set by
    // every sensor run, consumed by the sub-type handler; the first chained sub-type run of an
    // opening marks the initial pass done.
    bool inputTypePending = false;
    bool sensorTypePending = false;
    std::uint8_t m_bInitialPassDone = 0;

private:
    ADDCHANNEL_INPUTSETUP_ELEMENTS(PAGE_ELEMENT_MEMBER)
    // CH1-CH16 the analog terminals, CH17-CH25 the pins of the digital connector.
    std::array<std::shared_ptr<platform::xaml::ToggleButton>, 25> terminals;
    std::array<std::shared_ptr<platform::xaml::Shape>, 16> analogStatus, analogIcons, mathStatus, mathIcons;
    std::array<std::shared_ptr<platform::xaml::Shape>, 4> digitalStatus;
    std::array<std::shared_ptr<platform::xaml::Shape>, 9> digitalIcons;
    std::array<std::shared_ptr<platform::xaml::Border>, 16> colourSwatches;
    friend class Page_Help<AddChannel_InputSetup>;

    Setup_Home* Main() const;
    void Attach_Handlers();
    // A math channel's operator and sources as the lists show them, told to the wizard's draft.
    void Report_Sources() const;
    // An entry the page adds to one of its lists; a collapsed one keeps its position unseen.
    struct Entry {
        std::wstring text;
        double height = 40.0;
        bool collapsed = false;
    };
    // Empties the list and adds the entries. The selection change that emptying a selected list
    // raises is no choice of the operator: the sensor, sub-type and input-type handlers leave it.
    void Refill(const std::shared_ptr<platform::xaml::ComboBox>& list, const std::vector<Entry>& entries);
    bool Refilling(const platform::xaml::ComboBox* list) const {
        return list != nullptr && refilling_ == list;
    }
    void Fill_Channel_Numbers(int list_kind, int model);
    // The steps of a new input type: a type whose channels are used up moves the choice on to
    // the next type with free channels (true: this type goes no further); the type's lists and
    // fields shown, with its help screen returned; the channel and sensor proposed for it.
    bool Redirect_Used_Up_Type(Setup_Home& main, int t, int model);
    void Fill_Sensor_Types(int t);
    std::shared_ptr<platform::xaml::Grid> Show_Input_Type_Fields(int t, int model);
    void Propose_Channel_And_Sensor(Setup_Home& main, int t, int model);

    int attachment_count_ = 0;
    const platform::xaml::ComboBox* refilling_ = nullptr;
};
