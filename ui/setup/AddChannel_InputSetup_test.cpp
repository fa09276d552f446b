// The channel wizard's input page in the home page, on a device root of its own with the real
// settings library's message files: the page as it loads, the input type, sensor and sub-type
// cascade per device model, the proposals for new, edited and copied channels, used-up inputs,
// taken channel numbers and the channel map, virtual channels, the presets handed to the
// data-range page, the field handlers, and the settings handed over on save.

#include "ui/setup/AddChannel_InputSetup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/setup/testing/AddChannel_Test_Support.h"

namespace addchannel_inputsetup_test {

using namespace platform::xaml;
using namespace wizard_test;
using Texts = std::vector<std::wstring>;

// ---- The page as it loads ----------------------------------------------------------------------

TEST_F(Wizard_Page, LoadsWithEveryElementCaptionedInEnglishAndItsFixedLists) {
    // No Open_Add follows the creation, so the page is read as its load leaves it, before any
    // proposal for a new channel has touched a list or a box.
    Create_Wizard(2);
    // Elements are found by name because two captions occur twice: "Analog Channels" on textBlock4
    // and AnalogChText, "Digital Connector" on textBlock5 and DigChTxt. A look-up by text could
    // not tell those pairs apart.
    const std::pair<std::wstring_view, std::wstring_view> captions[] = {
        {L"textBlock1", L"Input Type"},
        {L"textBlock2", L"Sensor Type"},
        {L"txtSubType", L"Sensor Sub Type"},
        {L"textBlock3", L"Channel Number"},
        {L"textBlock9", L"Channel Color"},
        {L"textBlock10", L"Channel Name"},
        {L"textBlock4", L"Analog Channels"},
        {L"textBlock5", L"Digital Connector"},
        {L"textBlock", L"Connection Type"},
        {L"textBlock6", L"Channel A"},
        {L"textBlock7", L"Operator"},
        {L"textBlock8", L"Channel B"},
        {L"CHALinearScaleConstLabel", L"Channel A Linear Scale Factor"},
        {L"CHBLinearScaleConstLabel", L"Channel B Linear Scale Factor"},
        {L"VirtualMathCHLabel", L"Virtual Math Channels"},
        {L"VirtualChannelNumberLabel", L"Math Channel Number"},
        {L"AnalogChText", L"Analog Channels"},
        {L"DigChTxt", L"Digital Connector"},
    };
    // An expectation rather than an assertion lets the loop run to its end, so one run reports
    // every wrong caption, each with its element's name.
    for (const auto& [name, text] : captions)
        EXPECT_EQ(wizard->Find<TextBlock>(name)->Get_Text(), text) << platform::To_Utf8(name);
    EXPECT_EQ(wizard->Find<RadioButton>(L"Physical_Input")->Get_Content(), L"Physical Input Channel");
    EXPECT_EQ(wizard->Find<RadioButton>(L"Virtual_Math")->Get_Content(), L"Virtual Math Channel");
    // The order is part of the contract: the rest of these tests, and the page's own choice, go by
    // position. 0 is Temperature, 1 Strain Gauge, 2 Voltage, 3 Current and 4 Digital, so an entry
    // put in between would shift the meaning of each number after it.
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"InputType")),
              (Texts{L"Temperature", L"Strain Gauge", L"Voltage", L"Current", L"Digital"}));
    // The two blanks in front of each sign belong to the entry and are compared with it. They are
    // also why the screen readings further down show three blanks before the sign: "In2", a
    // joining blank and "  +" give "In2   +".
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"Operator")), (Texts{L"  +", L"  -", L"  *", L"  /"}));
    // The count is asserted because the next line reads entry 15, which exists only in a full
    // list. Entries count from 0 and captions from 1, so entry 15 is M16.
    ASSERT_EQ(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")->Item_Count(), 16u);
    EXPECT_EQ(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")->Get_Item_Text(15), L"M16");
    // The colour index is the swatch's position; red is chosen at load.
    ASSERT_EQ(wizard->Find<ComboBox>(L"ChannelColor")->Item_Count(), 16u);
    // Each swatch must be the very child of the list item at its own position, compared by
    // address. That ties the selected index to the colour: if two swatches changed places, index 3
    // would show one colour and be saved as another.
    for (std::size_t i = 0; i < Channel_Colour_Swatches.size(); ++i) {
        const auto swatch = wizard->Find<Border>(Channel_Colour_Swatches[i].name);
        EXPECT_EQ(swatch->Get_Parent(), wizard->Find<ComboBox>(L"ChannelColor")->Get_Item(i).get()) << i;
        EXPECT_EQ(swatch->Get_Background()->Get_Color().Argb(), Channel_Colour_Swatches[i].fill) << i;
    }
    EXPECT_EQ(wizard->Find<ComboBox>(L"ChannelColor")->Get_Selected_Index(), 0);
    EXPECT_EQ(wizard->Find<TextBox>(L"CHALinearScaleConstTextbox")->Get_Text(), L"1");
    EXPECT_EQ(wizard->Find<TextBox>(L"ChannelName")->Get_Max_Length(), 15);
}

// Two steps are told apart here. The short markup is well formed, so reading it gives S_OK; the
// missing names only come out in OnLoaded, which gives E_FAIL. What follows then shows that the
// failure is reported at the end of the work and does not cut it short.
TEST_F(Wizard_Page, AMissingElementFailsTheLoadButTheRestIsStillCaptionedAndWired) {
    // The control is made directly and never put into a home page, so it has only the few elements
    // of the markup below. The fixture's own wizard would bring the full page.
    auto control = std::make_shared<AddChannel_InputSetup>();
    ASSERT_EQ(control->Load_Markup_Text(
                  R"(<UserControl xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
        xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml"><Grid x:Name="LayoutRoot"><StackPanel>
        <TextBlock x:Name="textBlock1"/><ComboBox x:Name="InputType"/><TextBlock x:Name="Current_Type_Note"/>
        <ComboBox x:Name="ChannelColor"><ComboBoxItem/><ComboBoxItem/></ComboBox>
        </StackPanel></Grid></UserControl>)"),
              S_OK);
    // An expectation, not an assertion: the failed load is the starting point of this test, and
    // the readings after it are what it is about.
    EXPECT_EQ(control->OnLoaded(), E_FAIL);
    // The driver is built on this control itself, since the fixture's Driver() serves the wizard
    // that Create_Wizard makes, and none is made here.
    Test_Driver driver(control);
    const auto read = [&](const wchar_t* name, std::string_view property) {
        return platform::To_Utf8(driver.Read(name, property).value_or(L"<none>"));
    };
    EXPECT_EQ(read(L"textBlock1", "Text"), "Input Type");
    EXPECT_EQ(driver.Find_As<ComboBox>(L"InputType")->Item_Count(), 5u);
    EXPECT_EQ(driver.Find_As<ComboBox>(L"ChannelColor")->Get_Selected_Index(), 0);
    // The elements there still answer a touch: the colour list takes the chosen colour, a current
    // input shows its note.
    ASSERT_TRUE(driver.Select(L"ChannelColor", 1));
    // The two list items in this markup are empty and hold no swatch, so the green can only follow
    // from the chosen position 1, not from an element inside the item.
    EXPECT_EQ(read(L"ChannelColor", "Background"), "#FF008000");
    ASSERT_TRUE(driver.Select(L"InputType", 3));
    EXPECT_EQ(read(L"Current_Type_Note", "Visibility"), "Visible");
    ASSERT_TRUE(driver.Select(L"InputType", 0));
    EXPECT_EQ(read(L"Current_Type_Note", "Visibility"), "Collapsed");
}

// Each of the four models gets a wizard of its own, and all 25 terminal buttons are read each
// time, so a terminal hidden on the wrong model shows up as well as one left visible.
TEST_F(Wizard_Page, ModelsWithEightInputsHideTerminalsNineToSixteen) {
    for (int model : {1, 2, 3, 4}) {
        SCOPED_TRACE(model);
        // From the second round on, the wizard of the round before is still in the home page's
        // content. It is taken out first so that the new one does not stand beside it; in the
        // first round there is none yet.
        if (wizard) page->Take_Out_Of_Content(wizard);
        Create_Wizard(model);
        for (std::size_t t = 0; t < 25; ++t) {
            // t counts from 0 and the names from 1: t 8 to 15 are CH9 to CH16, hidden on models 1
            // and 3. CH17 to CH25 lie past that range and stay visible on all four models.
            const bool hidden = (model == 1 || model == 3) && t >= 8 && t < 16;
            EXPECT_EQ(wizard->Find<ToggleButton>(L"CH" + std::to_wstring(t + 1))->Get_Visibility(),
                      hidden ? Visibility::Collapsed : Visibility::Visible)
                << t + 1;
        }
    }
}

// The theme chosen on the display options reaches the open wizard through the home page.
TEST_F(Wizard_Page, TheThemeStatesRecolourTheBackgroundAndTheLabels) {
    Create_Wizard(2);
    const Test_Driver driver = Driver();
    const auto read = [&](const wchar_t* name, std::string_view property) {
        return platform::To_Utf8(driver.Read(name, property).value_or(L"<none>"));
    };
    EXPECT_EQ(State(L"Background"), L"White");  // the home page's default theme
    // The theme is set on the home page, never on the wizard itself, so the colours read below
    // prove that the home page passes it on. Theme 0 is the one with the dark background and white
    // labels.
    page->Apply_Theme(0);
    EXPECT_EQ(read(L"LayoutRoot", "Background"), "#FF121820");
    for (const wchar_t* label : {L"textBlock", L"textBlock3", L"textBlock10", L"txtSubType"})
        EXPECT_EQ(read(label, "Foreground"), "#FFFFFFFF") << platform::To_Utf8(label);
    // Going back to theme 1 shows that a theme replaces the colours of the one before: the label
    // that was just white must turn dark again and not keep its last value.
    page->Apply_Theme(1);
    EXPECT_EQ(read(L"textBlock3", "Foreground"), "#FF1A1A1A");
}

// The result code tells only whether both arguments came, not whether the work was done:
// 0x80070057 is E_INVALIDARG, for a missing sender or missing arguments, and 0x80004001 is
// E_NOTIMPL, given when both are there. A caller must therefore not read a failure code from these
// handlers as a handler that did nothing.
TEST_F(Wizard_Page, HandlersRunWithoutSenderAndSayWhetherTheyGotOne) {
    Create_Wizard(2);
    Open_Add();
    // Current is chosen first so that the type has a visible sign, the shunt note. The bare call
    // below carries no type at all, so the handler has to take it from the list on the page.
    ASSERT_TRUE(Driver().Select(L"InputType", 3));
    Routed_Event_Args args;
    EXPECT_EQ(wizard->InputType_SelectionChanged(nullptr, nullptr), static_cast<HRESULT>(0x80070057));
    EXPECT_EQ(wizard->Find<TextBlock>(L"Current_Type_Note")->Get_Visibility(),
              Visibility::Visible);  // the work is done all the same
    EXPECT_EQ(wizard->InputType_SelectionChanged(wizard->Find<ComboBox>(L"InputType").get(), &args),
              static_cast<HRESULT>(0x80004001));
    // A sender alone is not enough: with the arguments missing the result is the same E_INVALIDARG
    // as with both missing.
    EXPECT_EQ(wizard->ChannelColor_SelectionChanged(wizard->Find<ComboBox>(L"ChannelColor").get(), nullptr),
              static_cast<HRESULT>(0x80070057));
    // The key handler needs its key: without arguments it does nothing.
    EXPECT_EQ(wizard->CHALinearScaleConstTextbox_KeyDown(nullptr, nullptr), static_cast<HRESULT>(0x80070057));
}

// ---- What each touch shows ----------------------------------------------------------------------

// The page as the operator reads it, part by part: what a touch is checked against, before and
// after. Every reading goes through the driver's look-up, as a person sees the screen.
using Screen = std::map<std::string, std::wstring>;

// The channel map as the operator tells its inputs apart by their dot and icon: '.' a free input
// (white dot, blue icon), 'C' a configured one (blue dot, white icon), 'S' the chosen one (orange
// dot, blue icon), '?' any other look. The analog terminals, a blank, then the digital inputs.
constexpr std::wstring_view White = L"#FFFFFFFF", Blue = L"#FF015EAB", Orange = L"#FFFFA500";

std::wstring Map_Look(const Test_Driver& driver, const std::wstring& dot, const std::wstring& icon) {
    const auto fill = [&](const std::wstring& name) { return driver.Read(name, "Fill").value_or(L"<none>"); };
    const std::wstring d = fill(dot), i = fill(icon);
    if (d == White && i == Blue) return L".";
    if (d == Blue && i == White) return L"C";
    if (d == Orange && i == Blue) return L"S";
    return L"?";
}

// The result has 21 characters: 16 analog terminals, one blank, 4 digital inputs. The position
// tells the input, so "CCSS............ ...." means that terminals 1 and 2 are configured, 3 and 4
// are chosen and all digital inputs are free.
std::wstring Physical_Map(const Test_Driver& driver) {
    std::wstring map;
    for (int n = 1; n <= 16; ++n) {
        const std::wstring i = std::to_wstring(n);
        map += Map_Look(driver, L"CH" + i + L"_Status", L"Channel" + i + L"_icon");
    }
    map += L" ";
    for (int n = 1; n <= 4; ++n) {
        const std::wstring i = std::to_wstring(n);
        map += Map_Look(driver, L"D_CH" + i + L"_Status", L"D_Channel" + i + L"_icon");
    }
    return map;
}

// Same reading as for the physical inputs, but from the elements whose names start with "M_", and
// without a blank, as there is only one group of 16. "..CS............" means M3 configured and M4
// chosen.
std::wstring Math_Map(const Test_Driver& driver) {
    std::wstring map;
    for (int n = 1; n <= 16; ++n) {
        const std::wstring i = std::to_wstring(n);
        map += Map_Look(driver, L"M_CH" + i + L"_Status", L"M_Channel" + i + L"_icon");
    }
    return map;
}

// A touch on one element, as a person makes it.
struct Touch {
    enum class Kind { Pick, Check, Type, Enter } kind;
    // Plain pointers are enough because the touches are written with string literals, which live
    // as long as the program. A Touch must not be given the buffer of a temporary string.
    const wchar_t* element;
    // Only Pick reads the index and only Type reads the text; the other kinds leave both at their
    // defaults.
    int index = 0;
    const wchar_t* text = L"";

    // Gives whether the touch could be made at all, not whether it had the right effect. Going
    // through the driver matters: it refuses a list that is greyed or an entry that cannot be
    // touched, where setting the value on the element by name would succeed.
    bool On(Test_Driver& driver) const {
        switch (kind) {
            case Kind::Pick: return driver.Select(element, index);
            // Check can only set a button, never clear it. A radio button loses its mark when the
            // other one of the pair gets it, so one Check of Virtual_Math also runs the unchecked
            // handler of Physical_Input.
            case Kind::Check: return driver.Set_Checked(element, true);
            // A character the box's filter takes out again counts as refused: the text shows it.
            case Kind::Type: {
                const auto box = driver.Find(element);
                // Taken before typing, this tells a filtered text from a box that could not be
                // reached. Typing "2.5x" leaves "2.5", which the driver reports as not fully
                // typed, yet the touch counts because the box was usable. A missing, hidden or
                // disabled box still fails.
                const bool usable = box && box->Is_Effectively_Visible() && box->Is_Effectively_Enabled();
                return driver.Type(element, text) || usable;
            }
            case Kind::Enter: return driver.Press_Key(element, Key::Enter);
        }
        // Reached only by a value outside the enumeration. The switch has no default case, so a
        // compiler can warn when a new kind is added without its branch.
        return false;
    }
};
Touch Pick(const wchar_t* element, int index) { return {Touch::Kind::Pick, element, index}; }
Touch Check(const wchar_t* element) { return {Touch::Kind::Check, element}; }
// The 0 fills the index, which stands before the text in the struct: the braces go by position, so
// leaving it out would put the text in the index's place.
Touch Type(const wchar_t* element, const wchar_t* text) { return {Touch::Kind::Type, element, 0, text}; }
Touch Enter(const wchar_t* element) { return {Touch::Kind::Enter, element}; }

class Wizard_Presses : public Wizard_Page {
protected:
    Screen Read_Screen() const {
        const Test_Driver d = Driver();
        const auto read = [&](const wchar_t* name, std::string_view property) {
            return d.Read(name, property).value_or(L"<none>");
        };
        const auto shown = [&](const wchar_t* name) { return read(name, "Visibility") == L"Visible"; };
        // Reads the chosen entry whether or not the list is on screen. That is why the sensor and
        // the sub type are tested for visibility separately, while the channel number and the math
        // number keep their last text when their section is hidden.
        const auto chosen = [&](const wchar_t* name) {
            const auto list = d.Find_As<ComboBox>(name);
            const int i = list ? list->Get_Selected_Index() : -1;
            return i < 0 ? std::wstring(L"<none>") : list->Get_Item_Text(static_cast<std::size_t>(i));
        };
        // Keeps hidden and empty apart. For the reset box this is the difference between a
        // totalizer, which shows an empty box, and a frequency input, which shows no box at all.
        const auto shown_text = [&](const wchar_t* name) {
            return shown(name) ? read(name, "Text") : std::wstring(L"-");
        };
        // Panels are joined, not just the first one taken: if a touch showed a new help panel and
        // forgot to hide the old one, two names would stand here and the comparison would fail.
        std::wstring help;
        for (const wchar_t* panel : {L"HelpScreen_Temperature", L"HelpScreen_Voltage", L"HelpScreen_Strain",
                                     L"HelpScreen_Frequency", L"HelpScreen_Current", L"HelpScreen_Virtual",
                                     L"HelpScreen_Totalizer", L"HelpScreen_ResetCounter"})
            if (shown(panel)) help += (help.empty() ? L"" : L" ") + std::wstring(panel);
        // Only the four text boxes are asked for focus. With the focus elsewhere, such as on a
        // list, the part stays "-".
        std::wstring focus = L"-";
        for (const wchar_t* box :
             {L"ResetTime", L"ChannelName", L"CHALinearScaleConstTextbox", L"CHBLinearScaleConstTextbox"})
            if (const auto e = d.Find(box); e && e->Has_Focus()) focus = box;
        // Some parts join several readings. "section" would read "physicalvirtual" if both
        // sections were shown and be empty if neither was. The sub type can be hidden by its row
        // or by the list inside it, and either gives "-". "next" joins the data-range page's
        // state, its input label and the top of its display range, as in "Voltage Input Range 50",
        // so a choice that does not reach that page is seen too.
        return {
            {"section", std::wstring(shown(L"PhysicalInput") ? L"physical" : L"") +
                            (shown(L"VirtualMath") ? L"virtual" : L"")},
            {"common", read(L"Common", "Margin")},
            {"help", help},
            {"type", chosen(L"InputType")},
            {"sensor", shown(L"SensorTypeSelector") ? chosen(L"SensorType") : L"-"},
            {"sub", shown(L"SubTypeSelector") && shown(L"SensorRange") ? chosen(L"SensorRange") : L"-"},
            {"number", chosen(L"ChannelNumber")},
            {"map", Physical_Map(d)},
            {"math", chosen(L"VirtualChannelNumberComboBox")},
            {"math map", Math_Map(d)},
            {"sources", chosen(L"Channel1") + L" " + chosen(L"Operator") + L" " + chosen(L"Channel2")},
            {"note", shown_text(L"Current_Type_Note")},
            {"colour", read(L"ChannelColor", "Background")},
            {"name", read(L"ChannelName", "Text")},
            {"reset", shown_text(L"ResetTime")},
            {"a", read(L"CHALinearScaleConstTextbox", "Text")},
            {"b", read(L"CHBLinearScaleConstTextbox", "Text")},
            {"focus", focus},
            {"info", Info_Text()},
            {"next",
             Range_State() + L" " + Range_Text(L"InputRangeLabel") + L" " + Range_Text(L"DisplayRangeHigh")},
        };
    }
};

// Each touch of a wired element shows what its own handler shows and nothing else changes: an
// element wired to another's handler, or left unwired, shows otherwise. One touch often runs two
// handlers (a radio button checks one and unchecks the other); the row names both.
TEST_F(Wizard_Presses, EachTouchShowsWhatItsOwnHandlerShowsAndNothingElse) {
    // The rows are one continuous session, each starting from the screen the row before left. The
    // name shows it: "Tank1" from one row becomes "Tank12" when a later row types "2". Temperature
    // is also picked only after Voltage, since the wizard opens on it and picking it at once would
    // change nothing. A row that is moved, added or taken out therefore changes what the rows
    // after it must expect.
    struct Press {
        const char* handlers;
        Touch touch;
        // Lists only the parts the touch changes; a part not listed is required to stay as it was.
        // The names must be spelled as Read_Screen gives them, because the comparison goes through
        // the parts of the screen.
        std::vector<std::pair<std::string, std::wstring>> shows;  // the parts that change
    };
    // clang-format off
    const Press presses[] = {
        {"InputType", Pick(L"InputType", 2),
         {{"type", L"Voltage"}, {"sensor", L"-"}, {"sub", L"-"}, {"help", L"HelpScreen_Voltage"},
          {"next", L"Voltage Input Range 50"}}},
        {"InputType", Pick(L"InputType", 0),
         {{"type", L"Temperature"}, {"sensor", L"Thermocouple"}, {"sub", L"J Type"},
          {"help", L"HelpScreen_Temperature"}, {"next", L"Temperature Input Range 1100"}}},
        {"SensorType", Pick(L"SensorType", 2),
         {{"sensor", L"RTD"}, {"sub", L"2,3W - PT100 0.00392"}, {"number", L"3 - 4"},
          {"map", L"CCSS............ ...."}, {"next", L"Temperature Input Range 850"}}},
        {"ChannelNumber", Pick(L"ChannelNumber", 3), {{"number", L"7 - 8"}, {"map", L"CC....SS........ ...."}}},
        // A new channel's other sub type starts again on the first free pair.
        {"SensorRange", Pick(L"SensorRange", 15),
         {{"sub", L"4W - PT100 0.00385"}, {"number", L"3 - 4"}, {"map", L"CCSS............ ...."}}},
        {"ChannelColor", Pick(L"ChannelColor", 3), {{"colour", L"#FF0000FF"}}},
        {"ChannelName got focus, text changed", Type(L"ChannelName", L" Tank;1"),
         {{"name", L"Tank1"}, {"focus", L"ChannelName"}}},
        {"Virtual_Math checked, Physical_Input unchecked", Check(L"Virtual_Math"),
         {{"section", L"virtual"}, {"common", L"424,79,0,0"}, {"help", L"HelpScreen_Virtual"}, {"math", L"M1"},
          {"math map", L"S..............."}, {"next", L"Virtual Input Range 0"}}},
        {"VirtualChannelNumber", Pick(L"VirtualChannelNumberComboBox", 3),
         {{"math", L"M4"}, {"math map", L"...S............"}}},
        {"Channel1", Pick(L"Channel1", 1), {{"sources", L"In2   + In2"}}},
        // The range page proposes a product's range at once.
        {"Operator", Pick(L"Operator", 2), {{"sources", L"In2   * In2"}, {"next", L"Virtual Input Range 100"}}},
        {"Channel2", Pick(L"Channel2", 0), {{"sources", L"In2   * In1"}}},
        // A factor is replaced whole and takes only what a number holds.
        {"CHA got focus, text changed", Type(L"CHALinearScaleConstTextbox", L"2.5x"),
         {{"a", L"2.5"}, {"focus", L"CHALinearScaleConstTextbox"}}},
        {"CHA key down", Enter(L"CHALinearScaleConstTextbox"), {{"focus", L"CHBLinearScaleConstTextbox"}}},
        {"CHB got focus, text changed", Type(L"CHBLinearScaleConstTextbox", L"-0.5x"), {{"b", L"-0.5"}}},
        // Back to the physical section, which proposes a new channel of its type again.
        {"Physical_Input checked, Virtual_Math unchecked", Check(L"Physical_Input"),
         {{"section", L"physical"}, {"common", L"424,152,0,0"}, {"help", L"HelpScreen_Temperature"},
          {"sensor", L"Thermocouple"}, {"sub", L"J Type"}, {"number", L"3"}, {"map", L"CCS............. ...."},
          {"next", L"Temperature Input Range 1100"}}},
        {"InputType", Pick(L"InputType", 4),
         {{"type", L"Digital"}, {"sensor", L"Frequency"}, {"sub", L"Frequency"}, {"number", L"D1"},
          {"map", L"CC.............. S..."}, {"help", L"HelpScreen_Frequency"},
          {"next", L"Frequency Input Frequency 250"}}},
        {"SensorType", Pick(L"SensorType", 1),
         {{"sensor", L"Totalizer"}, {"sub", L"-"}, {"reset", L""}, {"help", L"HelpScreen_Totalizer"},
          {"next", L"Counter Input Frequency 1000"}}},
        // The totalizer's reset count is the top of its display range.
        {"ResetTime got focus, text changed", Type(L"ResetTime", L"12.5"),
         {{"reset", L"125"}, {"focus", L"ResetTime"}, {"next", L"Counter Input Frequency 125"}}},
        {"ChannelName got focus, text changed", Type(L"ChannelName", L"2"),
         {{"name", L"Tank12"}, {"focus", L"ChannelName"}}},
        {"ResetTime got focus, text changed", Type(L"ResetTime", L"40"),
         {{"reset", L"40"}, {"focus", L"ResetTime"}, {"next", L"Counter Input Frequency 40"}}},
        {"SensorType", Pick(L"SensorType", 0),
         {{"sensor", L"Frequency"}, {"sub", L"Frequency"}, {"reset", L"-"}, {"help", L"HelpScreen_Frequency"},
          {"next", L"Frequency Input Frequency 250"}}},
        {"SensorRange", Pick(L"SensorRange", 2),
         {{"sub", L"Volumetric Flow Rate"}, {"next", L"FlowRate Input Range 500"}}},
    };
    // clang-format on
    Create_Wizard(2);
    // Two stored channels serve two ends: the virtual section opens only with at least two, and
    // they occupy terminals 1 and 2. So each physical map below starts with "CC", and a new
    // thermocouple is offered number 3, a new RTD "3 - 4".
    Add_Row({L"In1", L"Voltage", L"1"});
    Add_Row({L"In2", L"Voltage", L"2"});
    Open_Add();
    Test_Driver driver = Driver();
    Screen before = Read_Screen();
    for (const Press& p : presses) {
        // An assertion, because each later row builds on this touch; going on after a refused one
        // would only report errors that follow from it.
        ASSERT_TRUE(p.touch.On(driver)) << p.handlers;
        // Starts from the whole screen before the touch and then overwrites just the parts the row
        // names. That is how "nothing else changes" gets checked without writing it out in each
        // row.
        Screen expected = before;
        for (const auto& [part, text] : p.shows) expected[part] = text;
        const Screen after = Read_Screen();
        for (const auto& [part, text] : after) {
            EXPECT_EQ(platform::To_Utf8(text), platform::To_Utf8(expected[part]))
                << p.handlers << ": " << part;
        }
        // The screen actually read is carried on, not the expected one. A row that fails is then
        // reported once and does not make the rows after it fail for the same difference.
        before = after;
    }
}

// ---- The channel map's look ----------------------------------------------------------------------

// Each input's dot and icon on the back panel, after the operator picks a number with some inputs
// configured: every analog, digital and math input is seen free, configured and chosen. A state
// that colours another input's dot, or the wrong colour, shows here.
TEST_F(Wizard_Presses, TheMapShowsEachInputFreeConfiguredOrChosenByItsDotAndIcon) {
    // The enumerators index the names in the next line, so both must stay in the same order.
    // Thermistor stands for the analog inputs: it takes them in pairs, so eight picks are enough
    // to see all 16 terminals chosen.
    enum Section { Thermistor, Digital, Math };
    constexpr const char* Section_Names[] = {"thermistor", "digital", "math"};
    struct Map_Case {
        std::vector<const wchar_t*> stored;  // the numbers of configured channels
        Section section;
        // Counts from 0. For a thermistor, entry p covers terminals 2p+1 and 2p+2: entry 1 is "3 -
        // 4", so with terminal 1 stored the map reads "C.SS", and entry 7 is "15 - 16". For the
        // digital and math lists, entry p is simply D or M number p+1.
        int pick;  // the entry picked in the section's number list
        std::wstring_view map;
    };
    // clang-format off
    const Map_Case cases[] = {
        {{},                                     Thermistor, 0, L"SS.............. ...."},
        {{L"1"},                                 Thermistor, 1, L"C.SS............ ...."},
        {{L"3", L"4"},                           Thermistor, 2, L"..CCSS.......... ...."},
        {{L"D2"},                                Thermistor, 3, L"......SS........ .C.."},
        {{L"16"},                                Thermistor, 4, L"........SS.....C ...."},
        {{},                                     Thermistor, 5, L"..........SS.... ...."},
        {{L"9", L"10"},                          Thermistor, 6, L"........CC..SS.. ...."},
        {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12", L"13", L"14", L"D1", L"D2", L"D3", L"D4"},
                                                 Thermistor, 7, L"CCCCCCCCCCCCCCSS CCCC"},
        {{L"15"},                                Digital,    0, L"..............C. S..."},
        {{L"D1"},                                Digital,    1, L"................ CS.."},
        {{L"D4"},                                Digital,    2, L"................ ..SC"},
        {{L"D1", L"D2", L"D3"},                  Digital,    3, L"................ CCCS"},
        {{L"M16"},                               Math,       0, L"S..............C"},
        {{L"M1"},                                Math,       1, L"CS.............."},
        {{},                                     Math,       2, L"..S............."},
        {{L"M3"},                                Math,       3, L"..CS............"},
        {{},                                     Math,       4, L"....S..........."},
        {{L"M7"},                                Math,       5, L".....SC........."},
        {{},                                     Math,       6, L"......S........."},
        {{},                                     Math,       7, L".......S........"},
        {{},                                     Math,       8, L"........S......."},
        {{},                                     Math,       9, L".........S......"},
        {{},                                     Math,      10, L"..........S....."},
        {{},                                     Math,      11, L"...........S...."},
        {{},                                     Math,      12, L"............S..."},
        {{},                                     Math,      13, L".............S.."},
        {{},                                     Math,      14, L"..............S."},
        {{L"M1", L"M2", L"M3", L"M4", L"M5", L"M6", L"M7", L"M8", L"M9", L"M10", L"M11", L"M12", L"M13", L"M14", L"M15"},
                                                 Math,      15, L"CCCCCCCCCCCCCCCS"},
    };
    // clang-format on
    Create_Wizard(2);
    for (const Map_Case& c : cases) {
        const std::string where = std::string(Section_Names[c.section]) + " entry " + std::to_string(c.pick);
        // Rows and slots are both emptied before each case. Otherwise channels stored by the case
        // before would still count, showing as configured inputs this case does not expect or
        // making its pick a taken number.
        No_Stored_Channels();
        page->Free_All_Slots();
        // A math channel's two sources, on inputs no row below uses.
        if (c.section == Math) {
            Add_Row({L"In1", L"Voltage", L"1"});
            Add_Row({L"In2", L"Voltage", L"2"});
        }
        for (const wchar_t* number : c.stored) {
            const std::wstring n = number;
            // The first letter of the number decides the type of the stored channel: "M16" becomes
            // a virtual one, "D2" a digital one and a plain "16" a voltage input.
            Add_Row({L"Ch" + n, n[0] == L'M' ? L"Virtual" : n[0] == L'D' ? L"Digital" : L"Voltage", n});
        }
        // Opened only after the rows are stored, since the wizard works out free and taken inputs
        // from them when it opens and on each later choice.
        Open_Add();
        Test_Driver driver = Driver();
        // The section must be chosen before the number, because that choice fills the number list
        // and makes its own proposal. A pick made earlier would be taken from another list or be
        // replaced.
        switch (c.section) {
            case Thermistor: ASSERT_TRUE(driver.Select(L"SensorType", 1)) << where; break;
            case Digital: ASSERT_TRUE(driver.Select(L"InputType", 4)) << where; break;
            case Math: ASSERT_TRUE(driver.Set_Checked(L"Virtual_Math", true)) << where; break;
        }
        ASSERT_TRUE(
            driver.Select(c.section == Math ? L"VirtualChannelNumberComboBox" : L"ChannelNumber", c.pick))
            << where;
        // Only the map of the case's own section is compared. The two voltage channels that a math
        // case needs as sources sit on terminals 1 and 2 and so do not appear in the expected
        // text.
        const std::wstring shown = c.section == Math ? Math_Map(driver) : Physical_Map(driver);
        EXPECT_EQ(platform::To_Utf8(shown), platform::To_Utf8(c.map)) << where;
    }
}

// ---- Opening the wizard and the edit state ------------------------------------------------------------

TEST_F(Wizard_Page, AnEditOpensWithTheInputTypeGreyedAndAddOrCopyWithItEnabled) {
    Create_Wizard(2);
    // A row is given as name, type, number, sensor position and sub type position, with unit type
    // and decimal places after them where a test needs them. Here 0 and 1 are a thermocouple of
    // the K type, chosen because it differs from the J type that a new channel starts on.
    Add_Row({L"TC", L"Temperature", L"3", 0, 1});
    Open_Edit(0);
    EXPECT_FALSE(wizard->Find<ComboBox>(L"InputType")->Get_Is_Enabled());
    EXPECT_EQ(wizard->Find<ComboBox>(L"InputType")->Get_Opacity(), 0.6);
    EXPECT_EQ(page->Wizard().isEditing(), 1);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"SensorRange")), L"K Type");  // the stored sub type
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"3");
    // The second argument opens the same stored row as a copy. The copy takes over what describes
    // the sensor but not what must be unique: terminal 3 belongs to the original, so the first
    // free one, 1, is offered, and the name gets "_Copy" at its end.
    Open_Edit(0, true);
    EXPECT_TRUE(wizard->Find<ComboBox>(L"InputType")->Get_Is_Enabled());
    EXPECT_EQ(wizard->Find<ComboBox>(L"InputType")->Get_Opacity(), 1.0);
    EXPECT_EQ(wizard->Find<TextBox>(L"ChannelName")->Get_Text(), L"TC_Copy");
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"SensorRange")),
              L"K Type");                                                      // a copy keeps the sub type...
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"1");  // ...but takes a free channel
    page->Wizard().Saved();                                                    // as the copy's save leaves it
    Open_Add();
    EXPECT_TRUE(wizard->Find<ComboBox>(L"InputType")->Get_Is_Enabled());
    // Back on the J type: nothing of the stored K type may leak into a new channel opened after a
    // copy.
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"SensorRange")), L"J Type");
}

// The stored values are proposed only as long as the edit lasts. It ends at the first choice that
// differs from the stored one, and going back to the stored sensor afterwards gives the defaults
// of a new channel.
TEST_F(Wizard_Page, TheFirstDifferentChoiceEndsTheEditAndTheWizardThenProposesDefaults) {
    Create_Wizard(2);
    // Sensor position 2 is the RTD and sub type 13 its entry "2,3W - PT500 0.00385". A new RTD
    // starts on entry 3, so the two positions show whether the stored or the default value was
    // proposed.
    Add_Row({L"Pt", L"Temperature", L"3 - 4", 2, 13});
    Add_Row({L"Volts", L"Voltage", L"5"});
    Open_Edit(0);
    // Without a running edit the checks after the sensor change would pass without proving
    // anything, so this one is asserted.
    ASSERT_EQ(page->Wizard().isEditing(), 1);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"SensorRange")), L"2,3W - PT500 0.00385");
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"3 - 4");
    ASSERT_TRUE(Driver().Select(L"SensorType", 0));  // a thermocouple instead of the RTD
    EXPECT_EQ(page->Wizard().isEditing(), 0);
    EXPECT_EQ(page->Wizard().isCopying(), 0);
    ASSERT_TRUE(Driver().Select(L"SensorType", 2));
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"SensorRange")),
              L"2,3W - PT100 0.00392");  // the default, not the stored one

    // The input type: only a type other than the stored one (the voltage row's, position 2) ends
    // the edit or the copy. The stored type is chosen anew after the page's own reset to the first
    // type, which is no choice of the operator's.
    struct Case {
        // Whether the row is opened as a copy or as an edit. The two differ in the flag that marks
        // them and in how the list can be reached, so both are run through the same positions.
        bool copy;
        int position;
        int shown_after;
    };
    // A copy and an edit are marked by separate flags, so the one that belongs to the case is
    // read.
    const auto shown = [this](bool copy) {
        return copy ? page->Wizard().isCopying() : page->Wizard().isEditing();
    };
    // Each mode is tried with the stored type, position 2, after which the flag must still be 1,
    // and with position 0, after which it must be 0.
    for (const Case c : {Case{true, 2, 1}, Case{true, 0, 0}, Case{false, 2, 1}, Case{false, 0, 0}}) {
        wizard->Reset_Input_Type();  // the list on the first type, where the opening starts it
        Open_Edit(1, c.copy);
        ASSERT_EQ(shown(c.copy), 1) << c.copy << c.position;
        // The opening has already put the list on position 2, and choosing the entry that is
        // selected raises no change. Moving the list away first makes the choice of the stored
        // type a real change that runs the handler. For position 0 the list stands elsewhere
        // anyway.
        if (c.position == 2) wizard->Reset_Input_Type();
        // An edit greys the list: no touch reaches it there, so the choice is made by name.
        ASSERT_TRUE(c.copy ? Driver().Select(L"InputType", c.position)
                           : wizard->Find<ComboBox>(L"InputType")->Set_Selected_Index(c.position));
        EXPECT_EQ(shown(c.copy), c.shown_after) << c.copy << c.position;
    }
    // Once ended, the stored type chosen again (by name: the list stays greyed) does not bring the
    // edit back.
    ASSERT_TRUE(wizard->Find<ComboBox>(L"InputType")->Set_Selected_Index(2));
    EXPECT_EQ(page->Wizard().isEditing(), 0);
}

// BindData is called directly with a list, the row to select and the operator's position. It fills
// the list with the stored channels' names and selects the row only if it is there; the operator
// is set either way.
TEST_F(Wizard_Page, TheSourceListsHoldTheChannelNamesAndSelectOnlyARowThatExists) {
    Create_Wizard(2);
    Add_Row({L"Only", L"Voltage", L"1"});
    // Row 1 is asked for while only row 0 exists. The list must end without a choice, at -1,
    // rather than on a row nobody asked for, and the operator still moves to position 3.
    wizard->BindData(wizard->Find<ComboBox>(L"Channel2").get(), 1, 3);
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"Channel2")), (Texts{L"Only"}));
    EXPECT_EQ(wizard->Find<ComboBox>(L"Channel2")->Get_Selected_Index(), -1);
    EXPECT_EQ(wizard->Find<ComboBox>(L"Operator")->Get_Selected_Index(), 3);
    Add_Row({L"Second", L"Voltage", L"2"});
    // The same call after a second channel was stored: the list is filled afresh, so row 1 now
    // exists and gets selected.
    wizard->BindData(wizard->Find<ComboBox>(L"Channel2").get(), 1, 0);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"Channel2")), L"Second");
}

// ---- The input type cascade per model -----------------------------------------------------------

struct Cascade_Case {
    // 0 means that the model is not known yet. The analog number lists are then empty, while the
    // digital one is filled, as its four inputs do not depend on the model.
    int model;
    int input_type;
    Texts sensors;  // SensorType's texts (empty entries for the hidden half bridges)
    Texts numbers;  // ChannelNumber's texts
    // Left empty where the heights are not checked. They matter for strain gauges, whose unusable
    // pairs stay in the list at height 1.
    std::vector<double> number_heights;
    bool sensor_row, sub_row, note;
    // Empty where the sub type row is hidden; its caption is then not checked.
    std::wstring sub_caption;
    // Names the one help panel that must be visible; the test requires all the other panels to be
    // hidden.
    std::wstring_view help;
    std::wstring chosen_number;  // what a new channel is offered
};

const Texts Singles_8{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"};
const Texts Singles_16{L"1", L"2",  L"3",  L"4",  L"5",  L"6",  L"7",  L"8",
                       L"9", L"10", L"11", L"12", L"13", L"14", L"15", L"16"};
const Texts Temperature_Sensors{L"Thermocouple", L"Thermistor", L"RTD"};
// The two empty entries hold the places of the half bridges. They keep the 100-ohm full bridge at
// position 2, the number that stored strain gauges carry, so taking them out would change the
// meaning of stored data.
const Texts Strain_Sensors{L"", L"", L"Full Bridge - 100 Ohms", L"Full Bridge - 350 Ohms"};
const Texts Digital_Sensors{L"Frequency", L"Totalizer", L"Resettable Counter"};
const Texts Digitals{L"D1", L"D2", L"D3", L"D4"};

class Input_Type_Cascade : public Wizard_Page, public ::testing::WithParamInterface<Cascade_Case> {};

// One case per row: the wizard is made for the model and opened for a new channel, the type is
// chosen, and then everything the choice should have built is read back. Model 3, for instance,
// has eight inputs, and a strain gauge there offers just "1 - 2" and "3 - 4".
TEST_P(Input_Type_Cascade, BuildsTheListsRowsAndHelpOfTheTypeForTheModel) {
    const Cascade_Case& c = GetParam();
    Create_Wizard(c.model);
    Open_Add();
    // The wizard opens on type 0, so touching it again need not count as a change. The second half
    // of the condition lets that row through, while for the other types the touch itself has to
    // succeed.
    ASSERT_TRUE(Driver().Select(L"InputType", c.input_type) || c.input_type == 0);
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"SensorType")), c.sensors);
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"ChannelNumber")), c.numbers);
    // Unusable pairs are made nearly invisible, not removed, so that positions stay fixed: on a
    // 16-input model "9 - 10" is entry 4 although "5 - 6" and "7 - 8" before it have height 1. The
    // edit of a stored strain gauge finds its pair by that position.
    if (!c.number_heights.empty()) {
        EXPECT_EQ(Heights(wizard->Find<ComboBox>(L"ChannelNumber")), c.number_heights);
    }
    EXPECT_EQ(wizard->Find<StackPanel>(L"SensorTypeSelector")->Get_Visibility() == Visibility::Visible,
              c.sensor_row);
    EXPECT_EQ(wizard->Find<StackPanel>(L"SubTypeSelector")->Get_Visibility() == Visibility::Visible,
              c.sub_row);
    EXPECT_EQ(wizard->Find<TextBlock>(L"Current_Type_Note")->Get_Visibility() == Visibility::Visible, c.note);
    if (!c.sub_caption.empty()) {
        EXPECT_EQ(wizard->Find<TextBlock>(L"txtSubType")->Get_Text(), c.sub_caption);
    }
    // All eight panels are visited and each one's visibility is compared with whether its name is
    // the expected one. A panel left open from the type before fails just like a missing one.
    for (const auto& panel :
         {wizard->Find<Grid>(L"HelpScreen_Temperature"), wizard->Find<Grid>(L"HelpScreen_Voltage"),
          wizard->Find<Grid>(L"HelpScreen_Strain"), wizard->Find<Grid>(L"HelpScreen_Frequency"),
          wizard->Find<Grid>(L"HelpScreen_Current"), wizard->Find<Grid>(L"HelpScreen_Virtual"),
          wizard->Find<Grid>(L"HelpScreen_Totalizer"), wizard->Find<Grid>(L"HelpScreen_ResetCounter")})
        EXPECT_EQ(panel->Get_Visibility() == Visibility::Visible, panel->Get_Name() == c.help)
            << platform::To_Utf8(panel->Get_Name());
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), c.chosen_number);
}

// Strain gauges on 16-input models keep "5 - 6", "7 - 8", "13 - 14", "15 - 16" at height 1.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Models, Input_Type_Cascade,
    ::testing::Values(
        Cascade_Case{1, 0, Temperature_Sensors, Singles_8, {}, true, true, false, L"Sensor Sub Type", L"HelpScreen_Temperature", L"1"},
        Cascade_Case{2, 0, Temperature_Sensors, Singles_16, {}, true, true, false, L"Sensor Sub Type", L"HelpScreen_Temperature", L"1"},
        Cascade_Case{3, 1, Strain_Sensors, {L"1 - 2", L"3 - 4"}, {40, 40}, true, true, false, L"Excitation Voltage", L"HelpScreen_Strain", L"1 - 2"},
        Cascade_Case{4, 1, Strain_Sensors,
                     {L"1 - 2", L"3 - 4", L"5 - 6", L"7 - 8", L"9 - 10", L"11 - 12", L"13 - 14", L"15 - 16"},
                     {40, 40, 1, 1, 40, 40, 1, 1}, true, true, false, L"Excitation Voltage", L"HelpScreen_Strain", L"1 - 2"},
        // The sensor list of the type before stays behind its hidden row.
        Cascade_Case{2, 2, Temperature_Sensors, Singles_16, {}, false, false, false, L"", L"HelpScreen_Voltage", L"1"},
        Cascade_Case{1, 3, Temperature_Sensors, Singles_8, {}, false, false, true, L"", L"HelpScreen_Current", L"1"},
        // A digital input offers its measurement types once Frequency is proposed.
        Cascade_Case{3, 4, Digital_Sensors, Digitals, {}, true, true, false, L"Measurement Type", L"HelpScreen_Frequency", L"D1"},
        // Before the model is known only the digital list has entries.
        Cascade_Case{0, 0, Temperature_Sensors, {}, {}, true, true, false, L"Sensor Sub Type", L"HelpScreen_Temperature", L"<none>"},
        Cascade_Case{0, 4, Digital_Sensors, Digitals, {}, true, true, false, L"Measurement Type", L"HelpScreen_Frequency", L"D1"}));
// clang-format on

// ---- Sensor and sub type --------------------------------------------------------------------------

struct Sub_Type_Case {
    // The members have defaults so that a row names only what differs from a new thermocouple, the
    // channel the wizard opens on.
    int input_type = 0;
    int sensor_type = 0;
    Texts sub_types = {};              // left unread when empty (a hidden list keeps the entries before)
    std::vector<double> heights = {};  // of the sub types
    // Mostly 0, but 3 for an RTD, whose entries 0 to 2 are two-wire sensors that an operator
    // cannot pick.
    int chosen = 0;                    // the sub type a new channel starts on
    Texts numbers = {};
    std::wstring caption = {};
    // One number carries two facts: whether the box is visible and how many characters it takes, 8
    // for the totalizer's count and 5 for the resettable counter's time.
    int reset_length = 0;  // the reset box's length, or 0 when the box is hidden
};

class Sub_Types : public Wizard_Page, public ::testing::WithParamInterface<Sub_Type_Case> {};

// Runs on model 1, so singles go up to 8 and pairs up to "7 - 8". Whether a sensor takes one
// terminal or two shows in the number list: the thermocouple gets the singles, the thermistor and
// the three- or four-wire RTDs the pairs.
TEST_P(Sub_Types, ASensorFillsItsSubTypesPicksTheNewChannelDefaultAndItsChannelList) {
    const Sub_Type_Case& c = GetParam();
    Create_Wizard(1);
    Open_Add();
    // The type goes before the sensor because it fills the sensor list and makes a proposal in it.
    // Position 0 is skipped for both: it means that the page's own proposal is to be tested, as
    // for the strain gauge, which the page itself moves off the half bridge.
    if (c.input_type != 0) {
        ASSERT_TRUE(Driver().Select(L"InputType", c.input_type));
    }
    if (c.sensor_type != 0) {
        ASSERT_TRUE(Driver().Select(L"SensorType", c.sensor_type));
    }
    // The totalizer hides this list without emptying it, so what it holds says nothing about the
    // totalizer and is not compared.
    if (!c.sub_types.empty()) {
        EXPECT_EQ(Items(wizard->Find<ComboBox>(L"SensorRange")), c.sub_types);
        EXPECT_EQ(Heights(wizard->Find<ComboBox>(L"SensorRange")), c.heights);
    }
    EXPECT_EQ(wizard->Find<ComboBox>(L"SensorRange")->Get_Selected_Index(), c.chosen);
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"ChannelNumber")), c.numbers);
    EXPECT_EQ(wizard->Find<TextBlock>(L"txtSubType")->Get_Text(), c.caption);
    EXPECT_EQ(wizard->Find<TextBox>(L"ResetTime")->Get_Visibility() == Visibility::Visible,
              c.reset_length != 0);
    if (c.reset_length != 0) {
        EXPECT_EQ(wizard->Find<TextBox>(L"ResetTime")->Get_Max_Length(), c.reset_length);
    }
}

const Texts Pairs_8{L"1 - 2", L"3 - 4", L"5 - 6", L"7 - 8"};
// The position in this list is the stored sub type: 1 is the K type, 5 the S type.
const Texts Thermocouples{L"J Type", L"K Type", L"T Type", L"E Type", L"R Type",
                          L"S Type", L"B Type", L"C Type", L"N Type"};
// Eighteen entries in a fixed pattern: first the nine with 0.00392, then the nine with 0.00385;
// within each nine the wiring goes 2W, 2,3W, 4W, and within each wiring PT100, PT500, PT1000.
// Position 13 is 9 + 3 + 1, so "2,3W - PT500 0.00385", and position 9 is "2W - PT100 0.00385". The
// positions are stored with the channels, so the order must not change.
const Texts Rtds{L"2W - PT100 0.00392",   L"2W - PT500 0.00392",   L"2W - PT1000 0.00392",
                 L"2,3W - PT100 0.00392", L"2,3W - PT500 0.00392", L"2,3W - PT1000 0.00392",
                 L"4W - PT100 0.00392",   L"4W - PT500 0.00392",   L"4W - PT1000 0.00392",
                 L"2W - PT100 0.00385",   L"2W - PT500 0.00385",   L"2W - PT1000 0.00385",
                 L"2,3W - PT100 0.00385", L"2,3W - PT500 0.00385", L"2,3W - PT1000 0.00385",
                 L"4W - PT100 0.00385",   L"4W - PT500 0.00385",   L"4W - PT1000 0.00385"};
// The two-wire RTDs keep their positions unseen (height 0).
const std::vector<double> Rtd_Heights{0, 0, 0, 40, 40, 40, 40, 40, 40, 0, 0, 0, 40, 40, 40, 40, 40, 40};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sensors, Sub_Types,
    ::testing::Values(
        Sub_Type_Case{.sub_types = Thermocouples, .heights = std::vector<double>(9, 40.0), .numbers = Singles_8, .caption = L"Sensor Sub Type"},
        Sub_Type_Case{.sensor_type = 1, .sub_types = {L"2252 Ohms", L"10k Ohms"}, .heights = {40, 40}, .numbers = Pairs_8, .caption = L"Sensor Sub Type"},
        // A new RTD starts on the first three-wire one.
        Sub_Type_Case{.sensor_type = 2, .sub_types = Rtds, .heights = Rtd_Heights, .chosen = 3, .numbers = Pairs_8, .caption = L"Sensor Sub Type"},
        // A new strain gauge never stays on a half bridge: it moves to the 100-ohm full bridge at 5 V.
        Sub_Type_Case{.input_type = 1, .sub_types = {L"5V", L"10V"}, .heights = {40, 40}, .numbers = {L"1 - 2", L"3 - 4"}, .caption = L"Excitation Voltage"},
        Sub_Type_Case{.input_type = 4, .sub_types = {L"Frequency", L"Mass Flow Rate", L"Volumetric Flow Rate"}, .heights = {40, 0, 40}, .numbers = Digitals, .caption = L"Measurement Type"},
        // The totalizer's hidden list keeps the entries of the sensor before.
        Sub_Type_Case{.input_type = 4, .sensor_type = 1, .numbers = Digitals, .caption = L" Reset Count", .reset_length = 8},
        Sub_Type_Case{.input_type = 4, .sensor_type = 2, .sub_types = {L"ms", L"sec", L"min", L"hr"}, .heights = {40, 40, 40, 40}, .numbers = Digitals, .caption = L" Reset Time", .reset_length = 5}));
// clang-format on

TEST_F(Wizard_Page, AHiddenTwoWireRtdFromStoredDataSwitchesToSingleChannels) {
    Create_Wizard(2);
    // Sub type 9 is a two-wire RTD on the single terminal 5, a combination that can come from
    // stored data but not from a touch on the page.
    Add_Row({L"Old_Pt", L"Temperature", L"5", 2, 9});
    Open_Add();
    ASSERT_TRUE(Driver().Select(L"SensorType", 2));
    // A new RTD starts on a three-wire sensor, which takes two terminals, so the 16 inputs give 8
    // entries.
    EXPECT_EQ(wizard->Find<ComboBox>(L"ChannelNumber")->Item_Count(), 8u);
    // Stored index 9 still means "2W - PT100 0.00385"; a touch cannot pick it, a stored channel's
    // edit shows it.
    EXPECT_FALSE(Driver().Select(L"SensorRange", 9));
    Open_Edit(0);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"SensorRange")), L"2W - PT100 0.00385");
    // A two-wire sensor takes one terminal, so the edit has to bring back the list of singles. The
    // stored number "5" has no entry in a list of pairs.
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"ChannelNumber")), Singles_16);
}

// Three rounds go back and forth between an RTD and a thermocouple, and each touch must have its
// effect in each round. The item count shows that the number list was rebuilt, 8 pairs or 16
// singles, and Kind() shows that the sub type reached the data-range page.
TEST_F(Wizard_Page, EachChoiceOfTheOperatorIsAppliedAlsoAfterTheFirstCascade) {
    Create_Wizard(2);
    Open_Add();
    // Every later touch in the cascade still reaches the page, however many ran before it.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Driver().Select(L"SensorType", 2));
        EXPECT_EQ(wizard->Find<ComboBox>(L"ChannelNumber")->Item_Count(), 8u) << round;
        // Position 4 differs from the RTD's default 3, so this is a real change; the same goes for
        // position 5 below against the thermocouple's 0.
        ASSERT_TRUE(Driver().Select(L"SensorRange", 4));
        EXPECT_EQ(range->Kind().sub_type, 4) << round;
        ASSERT_TRUE(Driver().Select(L"SensorType", 0));
        EXPECT_EQ(wizard->Find<ComboBox>(L"ChannelNumber")->Item_Count(), 16u) << round;
        ASSERT_TRUE(Driver().Select(L"SensorRange", 5));
        EXPECT_EQ(range->Kind().sub_type, 5) << round;
    }
    EXPECT_EQ(wizard->m_bInitialPassDone, 1);
}

// ---- Used-up inputs --------------------------------------------------------------------------------

TEST_F(Wizard_Page, AllAnalogInputsUsedMovesTheChoiceToDigitalWithTheFirstFreeDigitalChannel) {
    Create_Wizard(2);
    // Sixteen rows use up all analog inputs of model 2, and the two digital rows after them take
    // D1 and D2. That makes D3 the first free input, which tells a search for a free one from a
    // plain jump to the first entry.
    Add_Analog_Rows(16);
    Add_Digital_Rows(2);
    Open_Add();
    // Opening on Temperature already finds no analog input; a touch on Voltage is turned too.
    EXPECT_EQ(wizard->Find<ComboBox>(L"InputType")->Get_Selected_Index(), 4);
    (void)page->Show_Info_Message(L"");
    ASSERT_TRUE(Driver().Select(L"InputType", 2));
    // The opening had already given its own message, which was cleared before the touch, so this
    // text can only come from the touch on Voltage.
    EXPECT_EQ(Info_Text(), L"You have already configured all analog channels.");
    EXPECT_EQ(wizard->Find<ComboBox>(L"InputType")->Get_Selected_Index(), 4);
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"ChannelNumber")), Digitals);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"D3");
}

// Where the page goes next depends on what is left. With 6 of 8 analog inputs used it moves to
// Temperature and offers terminal 7; with all 8 used as well, no physical input is left and it
// moves to the virtual section.
TEST_F(Wizard_Page, AllDigitalInputsUsedMovesToTemperatureOrToTheVirtualSection) {
    struct Case {
        int model, analog;
        bool to_virtual;
    };
    for (const Case c : {Case{3, 6, false}, Case{1, 8, true}}) {
        SCOPED_TRACE(c.model);
        if (wizard) page->Take_Out_Of_Content(wizard);
        // The second case must not inherit rows or used slots from the first; the number of free
        // inputs is the very thing that differs between the two.
        No_Stored_Channels();
        page->Free_All_Slots();
        Create_Wizard(c.model);
        Add_Analog_Rows(c.analog);
        Add_Digital_Rows(4);
        Open_Add();
        // With every physical input used, the opening itself can already have ended in the virtual
        // section, where the input type list is hidden and takes no touch. A refused touch is
        // accepted for that case only.
        ASSERT_TRUE(Driver().Select(L"InputType", 4) || c.to_virtual);
        EXPECT_EQ(Info_Text(), L"You have already configured all digital channels.");
        EXPECT_EQ(wizard->Find<RadioButton>(L"Virtual_Math")->Get_Is_Checked(), c.to_virtual);
        EXPECT_EQ(wizard->Find<Grid>(L"VirtualMath")->Get_Visibility() == Visibility::Visible, c.to_virtual);
        if (!c.to_virtual) {
            EXPECT_EQ(wizard->Find<ComboBox>(L"InputType")->Get_Selected_Index(), 0);
        }
        if (!c.to_virtual) {
            EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"7");
        }
    }
}

// All eight analog and all four digital inputs are used, the state that sends a new channel to the
// virtual section. An edited channel occupies one of those inputs itself, so the page must stay on
// its type and number.
TEST_F(Wizard_Page, EditingMakesNoUsedUpCheck) {
    Create_Wizard(1);
    Add_Analog_Rows(8);
    Add_Digital_Rows(4);
    // Rows count from 0: the eight analog ones are 0 to 7, so row 8 is the first digital channel,
    // on D1.
    Open_Edit(8);
    EXPECT_EQ(wizard->Find<ComboBox>(L"InputType")->Get_Selected_Index(), 4);
    EXPECT_FALSE(wizard->Find<RadioButton>(L"Virtual_Math")->Get_Is_Checked());
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"D1");
}

// ---- Taken channel numbers and the channel map ---------------------------------------------------

TEST_F(Wizard_Page, ANewChannelOnATakenNumberMovesSilentlyToTheFirstFreeOne) {
    Create_Wizard(2);
    // The names T5 and T6 say nothing about the terminals; the number in the third place does.
    // Terminals 1 and 6 are taken, which makes 2 the first free one.
    Add_Row({L"T5", L"Voltage", L"1"});
    Add_Row({L"T6", L"Voltage", L"6"});
    Open_Add();
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"2");
    (void)page->Show_Info_Message(L"");
    // Entry 5 is terminal 6, which is taken. The page answers by moving the choice back to
    // terminal 2.
    ASSERT_TRUE(Driver().Select(L"ChannelNumber", 5));
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"2");
    // The message was cleared before the touch, so an empty text shows that nothing was said. An
    // edited channel making the same choice does get a message.
    EXPECT_EQ(Info_Text(), L"");
    // The map shows the configured channels and the replacement, not the refused choice.
    EXPECT_EQ(State(L"CH1 States"), L"CH_1_Configured");
    EXPECT_EQ(State(L"CH6 States"), L"CH_6_Configured");
    EXPECT_EQ(State(L"CH2 States"), L"CH_2_Selected");
    EXPECT_EQ(State(L"CH3 States"), L"CH_3_Unconfigured");
    EXPECT_EQ(State(L"D_CH1 States"), L"CH_D1_Unconfigured");
}

// Three choices are told apart: the channel's own terminal is allowed although a stored channel,
// itself, sits on it; another channel's terminal is refused with a message and replaced by the
// first free one; and afterwards its own is still allowed.
TEST_F(Wizard_Page, AnEditedChannelKeepsItsOwnNumberAndIsToldWhenItChoosesATakenOne) {
    Create_Wizard(2);
    Add_Row({L"Five", L"Temperature", L"5"});
    Add_Row({L"Six", L"Temperature", L"6"});
    Open_Edit(0);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"5");
    // Slots count from 0, so terminal 5 is slot 4. The second slot is for the other terminal of a
    // pair and holds -1 when the channel uses just one.
    EXPECT_EQ(page->Wizard().Edited_Slot(0), 4);
    EXPECT_EQ(page->Wizard().Edited_Slot(1), -1);
    EXPECT_EQ(State(L"CH5 States"), L"CH_5_Selected");
    ASSERT_TRUE(Driver().Select(L"ChannelNumber", 5));
    EXPECT_EQ(Info_Text(), L"Channel Number has already been configured.");
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"1");
    // Entry 4 is terminal 5, the channel's own. Having been moved to terminal 1 in between must
    // not turn its own terminal into a taken one.
    ASSERT_TRUE(Driver().Select(L"ChannelNumber", 4));
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"5");
}

// Terminal 4 alone blocks the pair "3 - 4" even though terminal 3 is free, so picking entry 1
// falls back to "1 - 2". For the edited gauge both of its terminals are remembered, slots 8 and 9,
// and so neither counts as taken.
TEST_F(Wizard_Page, APairIsTakenWhenEitherOfItsTerminalsIsAndTheEditedStrainGaugeKeepsItsPair) {
    Create_Wizard(2);
    Add_Row({L"Four", L"Voltage", L"4"});
    Add_Row({L"SG", L"Strain Gauge", L"9 - 10", 2, 0});
    Open_Add();
    ASSERT_TRUE(Driver().Select(L"InputType", 1));
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"1 - 2");
    ASSERT_TRUE(Driver().Select(L"ChannelNumber", 1));
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"1 - 2");
    Open_Edit(1);
    EXPECT_EQ(wizard->Find<ComboBox>(L"InputType")->Get_Selected_Index(), 1);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"9 - 10");
    EXPECT_EQ(page->Wizard().Edited_Slot(0), 8);
    EXPECT_EQ(page->Wizard().Edited_Slot(1), 9);
    EXPECT_EQ(State(L"CH9 States"), L"CH_9_Selected");
    EXPECT_EQ(State(L"CH10 States"), L"CH_10_Selected");
}

// Checks how a stored number text is turned into a list entry and slots. The entry depends on the
// model's list, and the slots share one count for analog and digital: the 16 analog terminals come
// first, so D3 is 16 + 2 = 18.
TEST_F(Wizard_Page, EditedChannelNumbersAreFoundInTheListsOfTheirModel) {
    struct Case {
        int model;
        Row row;
        // The slots are compared only where the first one is given. A row with -1 for both, a
        // terminal the model does not have, checks just that the list falls back to entry 0.
        int entry, slot1, slot2;
    };
    const Case cases[] = {
        {2, {L"SG", L"Strain Gauge", L"9 - 10", 2, 0}, 4, 8, 9},
        {2, {L"Dig", L"Digital", L"D3"}, 2, 18, -1},
        // A stored terminal the model lacks selects the first entry.
        {1, {L"V12", L"Voltage", L"12"}, 0, -1, -1},
        {1, {L"SG", L"Strain Gauge", L"9 - 10", 2, 0}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.row.number));
        if (wizard) page->Take_Out_Of_Content(wizard);
        No_Stored_Channels();
        page->Free_All_Slots();
        // Both slots are set to -1 so that the values read below come from this round's opening
        // and not from the row before.
        page->Wizard().Set_Edited_Slot(0, -1);
        page->Wizard().Set_Edited_Slot(1, -1);
        Create_Wizard(c.model);
        Add_Row(c.row);
        Open_Edit(0);
        EXPECT_EQ(wizard->Find<ComboBox>(L"ChannelNumber")->Get_Selected_Index(), c.entry);
        if (c.slot1 >= 0) {
            EXPECT_EQ(page->Wizard().Edited_Slot(0), c.slot1);
        }
        // A first slot without a second is checked as well: for D3 the second slot has to be -1,
        // which shows that a single input leaves no second slot behind.
        if (c.slot2 >= 0 || c.slot1 >= 0) {
            EXPECT_EQ(page->Wizard().Edited_Slot(1), c.slot2);
        }
    }
}

// Terminals 1 to 3 and D2 are taken. Entries 0 and 2 of the digital list share their positions
// with taken analog terminals, so a test against the wrong slots would refuse D1 and D3; only
// entry 1, D2, may be refused.
TEST_F(Wizard_Page, ADigitalChoiceIsTestedAgainstTheDigitalSlotsOnly) {
    Create_Wizard(1);
    Add_Analog_Rows(3);
    Add_Row({L"Dig", L"Digital", L"D2"});
    Open_Add();
    ASSERT_TRUE(Driver().Select(L"InputType", 4));
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"D1");
    ASSERT_TRUE(Driver().Select(L"ChannelNumber", 1));
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"ChannelNumber")), L"D1");
    ASSERT_TRUE(Driver().Select(L"ChannelNumber", 2));
    EXPECT_EQ(State(L"D_CH3 States"), L"CH_D3_Selected");
    EXPECT_EQ(State(L"D_CH2 States"), L"CH_D2_Configured");
    EXPECT_EQ(State(L"CH1 States"), L"CH_1_Configured");
}

// The note names the terminal, so it has to be rewritten with each new number and not just shown.
// Entry 11 counts from 0 and is channel 12.
TEST_F(Wizard_Page, ASingleChannelChoiceWritesTheShuntNoteWithItsTerminal) {
    Create_Wizard(4);
    Open_Add();
    ASSERT_TRUE(Driver().Select(L"InputType", 3));
    ASSERT_TRUE(Driver().Select(L"ChannelNumber", 11));
    EXPECT_EQ(wizard->Find<TextBlock>(L"Current_Type_Note")->Get_Text(),
              L"Please connect the shunt resistor to terminals of channel 12");
    EXPECT_EQ(wizard->Find<TextBlock>(L"Current_Type_Note")->Get_Visibility(), Visibility::Visible);
}

// Only terminal 8 is left on an eight-input model, so no pair is free. The page must then leave
// the list empty and the last terminal unmarked rather than offer half a pair, and the save has to
// refuse such a channel on its own.
TEST_F(Wizard_Page, WithNoFreeChannelNothingIsSelectedNothingMarkedAndTheSaveIsRefusedWithTheReason) {
    Create_Wizard(1);
    Add_Analog_Rows(7);
    Open_Add();
    ASSERT_TRUE(Driver().Select(L"SensorType", 1));  // a thermistor needs two free terminals
    EXPECT_EQ(wizard->Find<ComboBox>(L"ChannelNumber")->Get_Selected_Index(), -1);
    EXPECT_EQ(Info_Text(), L"Requires two consecutive open channels.");
    EXPECT_EQ(State(L"CH8 States"), L"CH_8_Unconfigured");
    // With a name filled in, the save cannot be refused for an empty name; the missing channel is
    // what is left to refuse.
    ASSERT_TRUE(Driver().Retype(L"ChannelName", L"Pair"));
    (void)page->Show_Info_Message(L"");
    EXPECT_FALSE(page->Validate_Channel_Input());
    // The message was cleared before the check, so the reason is given again at the save and is
    // not left over from the choice of the sensor.
    EXPECT_EQ(Info_Text(), L"Requires two consecutive open channels.");
}

// ---- Virtual channels --------------------------------------------------------------------------------

TEST_F(Wizard_Page, TheVirtualSectionNeedsTwoConfiguredChannels) {
    Create_Wizard(2);
    Add_Row({L"Only", L"Voltage", L"1"});
    Open_Add();
    // The touch itself succeeds; it is the page that turns back afterwards. So the button, the
    // visible section, the margin and the wizard's own flag all have to agree on the physical side
    // again.
    ASSERT_TRUE(Driver().Set_Checked(L"Virtual_Math", true));
    EXPECT_EQ(Info_Text(), L"At least two physical channels must be configured.");
    EXPECT_TRUE(wizard->Find<RadioButton>(L"Physical_Input")->Get_Is_Checked());
    EXPECT_FALSE(wizard->Find<RadioButton>(L"Virtual_Math")->Get_Is_Checked());
    EXPECT_EQ(wizard->Find<Grid>(L"PhysicalInput")->Get_Visibility(), Visibility::Visible);
    // The top margin of the shared fields goes with the section: 152 under the physical one, 79
    // under the virtual one.
    EXPECT_EQ(wizard->Find<Grid>(L"Common")->Get_Margin().top, 152.0);
    EXPECT_EQ(page->Wizard().Is_Physical_Input(), 1);
}

// Walks into the virtual section and out again. On the way in it checks the whole proposal for a
// new math channel, and on the way out that the layout and the wizard's flag are restored.
TEST_F(Wizard_Page, ANewVirtualChannelGetsTheSourcesTheFirstFreeMathChannelAndItsMap) {
    Create_Wizard(2);
    Add_Row({L"In1", L"Voltage", L"1"});
    Add_Row({L"In2", L"Voltage", L"2"});
    Add_Row({L"Sum", L"Virtual", L"M1"});
    Open_Add();
    ASSERT_TRUE(Driver().Set_Checked(L"Virtual_Math", true));
    EXPECT_EQ(page->Wizard().Is_Physical_Input(), 0);
    EXPECT_EQ(wizard->Find<Grid>(L"VirtualMath")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(wizard->Find<Grid>(L"PhysicalInput")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(wizard->Find<Grid>(L"HelpScreen_Virtual")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(wizard->Find<Grid>(L"Common")->Get_Margin().top, 79.0);
    // The source lists hold every stored channel, the virtual one too, in the order of the rows.
    // The second source starts on the second row, In2.
    EXPECT_EQ(Items(wizard->Find<ComboBox>(L"Channel1")), (Texts{L"In1", L"In2", L"Sum"}));
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"Channel2")), L"In2");
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"Operator")), L"  +");
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")), L"M2");
    EXPECT_EQ(State(L"M_CH1 States"), L"CH_M1_Configured");
    EXPECT_EQ(State(L"M_CH2 States"), L"CH_M2_Selected");
    EXPECT_EQ(State(L"M_CH3 States"), L"CH_M3_Unconfigured");
    // A taken math channel moves to the lowest free one, with the reason.
    ASSERT_TRUE(Driver().Select(L"VirtualChannelNumberComboBox", 0));
    // Unlike a new physical channel, which moves silently, a new math channel on a taken number is
    // told the reason.
    EXPECT_EQ(Info_Text(), L"Channel Number has already been configured.");
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")), L"M2");
    EXPECT_EQ(Range_Text(L"InputRangeLabel"), L"Input Range");
    EXPECT_EQ(Range_Selected(L"InputUnitType"), 0);
    // Back to the physical section.
    ASSERT_TRUE(Driver().Set_Checked(L"Physical_Input", true));
    EXPECT_EQ(wizard->Find<Grid>(L"Common")->Get_Margin().top, 152.0);
    EXPECT_EQ(wizard->Find<Grid>(L"VirtualMath")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(page->Wizard().Is_Physical_Input(), 1);
}

// A number that is free becomes the slot to save under. A refused choice and an empty list must
// both leave that slot as it was.
TEST_F(Wizard_Page, AnEditedMathChannelMovesOnlyToAFreeSlotAndNoSelectionIsNeverItsSlot) {
    Create_Wizard(2);
    Add_Row({L"In1", L"Voltage", L"1"});
    Add_Row({L"In2", L"Voltage", L"2"});
    Add_Row({L"M-one", L"Virtual", L"M1"});
    Add_Row({L"M-two", L"Virtual", L"M2"});
    Open_Edit(3);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")), L"M2");
    // Slots count from 0, so M2 is slot 1. Take_Math_Preset hands this slot to the wizard before
    // it selects the number, because the list's handler must already know it as the channel's own;
    // otherwise M2 would look taken by another channel.
    EXPECT_EQ(page->Wizard().Edited_Math_Slot(), 1);
    // The row above gives no factor, so 2.5 is what the fixture stores for a virtual channel. It
    // differs from the 1 the box holds after loading, which shows that the stored factor was taken
    // over.
    EXPECT_EQ(wizard->Find<TextBox>(L"CHALinearScaleConstTextbox")->Get_Text(), L"2.5");
    ASSERT_TRUE(Driver().Select(L"VirtualChannelNumberComboBox", 4));
    EXPECT_EQ(page->Wizard().Math_Slot_On_Save(), 4);
    ASSERT_TRUE(Driver().Select(L"VirtualChannelNumberComboBox", 0));
    EXPECT_EQ(Info_Text(), L"Channel Number has already been configured.");
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")), L"M2");
    EXPECT_EQ(page->Wizard().Math_Slot_On_Save(), 4);
    // No touch empties a list's choice: it is emptied by name.
    ASSERT_TRUE(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")->Set_Selected_Index(-1));
    // An empty list gives position -1, which is no slot; the last valid one, 4, has to survive it.
    EXPECT_EQ(page->Wizard().Math_Slot_On_Save(), 4);
}

// The same rule as for physical inputs: with nothing free, the list stays without a choice, and
// the check before saving refuses the channel and repeats the reason.
TEST_F(Wizard_Page, WithAllMathChannelsUsedANewOneGetsNoNumberAndCannotBeSaved) {
    Create_Wizard(2);
    Add_Row({L"In1", L"Voltage", L"1"});
    Add_Row({L"In2", L"Voltage", L"2"});
    for (int m = 1; m <= 16; ++m) Add_Row({L"V" + std::to_wstring(m), L"Virtual", L"M" + std::to_wstring(m)});
    Open_Add();
    ASSERT_TRUE(Driver().Set_Checked(L"Virtual_Math", true));
    EXPECT_EQ(Info_Text(), L"You have already configured all virtual math input channels.");
    EXPECT_EQ(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")->Get_Selected_Index(), -1);
    // The name is filled in so that the missing number remains as the cause of the refusal.
    ASSERT_TRUE(Driver().Retype(L"ChannelName", L"Extra"));
    (void)page->Show_Info_Message(L"");
    EXPECT_FALSE(page->Validate_Virtual_Channel());
    EXPECT_EQ(Info_Text(), L"You have already configured all virtual math input channels.");
}

// A copy mixes both ways of starting: the factors and the unit come from the stored row, the
// number from the search for a free one. In Take_Math_Preset this is the branch that writes the
// scales and then selects the next free math channel, here M2, as the original keeps M1.
TEST_F(Wizard_Page, ACopiedVirtualChannelKeepsItsFactorsButTakesTheNextFreeNumber) {
    Create_Wizard(2);
    Add_Row({L"In1", L"Voltage", L"1"});
    Add_Row({L"In2", L"Voltage", L"2"});
    Add_Row({L"M-one", L"Virtual", L"M1", 0, 0, 5});
    Open_Edit(2, true);
    EXPECT_EQ(Selected_Text(wizard->Find<ComboBox>(L"VirtualChannelNumberComboBox")), L"M2");
    EXPECT_EQ(wizard->Find<TextBox>(L"CHALinearScaleConstTextbox")->Get_Text(), L"2.5");
    EXPECT_EQ(wizard->Find<TextBox>(L"CHBLinearScaleConstTextbox")->Get_Text(), L"-1");
    EXPECT_EQ(Range_Selected(L"InputUnitType"), 5);
    EXPECT_EQ(wizard->Find<TextBox>(L"ChannelName")->Get_Text(), L"M-one_Copy");
}

// ---- Presets handed to the data-range page ----------------------------------------------------------

// A low and a high box of the data-range page; a null text is left unread.
struct Box_Pair {
    // Null and an empty text mean different things: null leaves the box unchecked, while an empty
    // text would require the box to be empty.
    const wchar_t* low = nullptr;
    const wchar_t* high = nullptr;
};

struct Preset_Case {
    // Also becomes the name of the test case, with blanks replaced, so it has to be different in
    // each row.
    const char* what;
    int input_type = 0;
    int sensor_type = -1;  // -1: the new channel's default
    int sub_type = -1;     // -1: the new channel's default
    std::wstring state = {}, label = {};
    int unit_type = 0;
    // 18 is the full list of unit types. Only the totalizer departs from it: its list is cut to 3
    // entries and greyed.
    std::size_t unit_entries = 18;
    bool units_enabled = true;
    int decimal_places = 0;
    Box_Pair input = {}, display = {}, graph = {};
    const wchar_t* k_factor = nullptr;
    const wchar_t* zero_adjust = nullptr;
    // The high limit alone decides whether the limits are compared, so 0 cannot be used as a real
    // upper limit in a row.
    float low = 0, high = 0;  // the input range's limits; both 0: left unread
};

class Presets : public Wizard_Page, public ::testing::WithParamInterface<Preset_Case> {};

// Makes the choices on the input page and reads the result on the data-range page, so the whole
// hand-over is covered: the choice as Chosen() reads it from the three lists, and the preset the
// range page derives from it. The order type, sensor, sub type is required, since each choice
// refills the lists after it.
TEST_P(Presets, ANewChannelStartsTheDataRangePageWithItsPreset) {
    const Preset_Case& c = GetParam();
    Create_Wizard(2);
    Open_Add();
    if (c.input_type != 0) {
        ASSERT_TRUE(Driver().Select(L"InputType", c.input_type));
    }
    if (c.sensor_type >= 0) {
        // Sensor 0 is what a digital input already proposes, so the touch on it may have nothing
        // to change; for the other positions it must succeed.
        ASSERT_TRUE(Driver().Select(L"SensorType", c.sensor_type) || c.sensor_type == 0);
    }
    if (c.sub_type >= 0) {
        ASSERT_TRUE(Driver().Select(L"SensorRange", c.sub_type));
    }
    EXPECT_EQ(Range_State(), c.state);
    EXPECT_EQ(Range_Text(L"InputRangeLabel"), c.label);
    EXPECT_EQ(Range_Selected(L"InputUnitType"), c.unit_type);
    EXPECT_EQ(range->Find<ComboBox>(L"InputUnitType")->Item_Count(), c.unit_entries);
    EXPECT_EQ(range->Find<ComboBox>(L"InputUnitType")->Get_Is_Enabled(), c.units_enabled);
    EXPECT_EQ(range->Find<ComboBox>(L"InputUnitType")->Get_Opacity(), c.units_enabled ? 1.0 : 0.6);
    EXPECT_EQ(Range_Selected(L"DecimalPlaces"), c.decimal_places);
    const std::pair<const wchar_t*, const wchar_t*> texts[] = {
        // clang-format off
        {L"InputRangeLow", c.input.low},
        {L"InputRangeHigh", c.input.high},
        {L"DisplayRangeLow", c.display.low},
        {L"DisplayRangeHigh", c.display.high},
        {L"GraphRangeLow", c.graph.low},
        {L"GraphRangeHigh", c.graph.high},
        {L"K_FactorTextbox", c.k_factor},
        {L"ZeroAdjust", c.zero_adjust},
        // clang-format on
    };
    // A box with a null text is skipped, so a row states only the values its preset is known by.
    for (const auto& [name, text] : texts) {
        if (text) {
            EXPECT_EQ(Range_Text(name), text) << platform::To_Utf8(name);
        }
    }
    // Compared with the lists as they stand now, not with the numbers in the row. This also covers
    // the choices the page made itself, which the row gives as -1.
    EXPECT_EQ(range->Kind().input_type, wizard->Find<ComboBox>(L"InputType")->Get_Selected_Index());
    EXPECT_EQ(range->Kind().sensor_type, wizard->Find<ComboBox>(L"SensorType")->Get_Selected_Index());
    EXPECT_EQ(range->Kind().sub_type, wizard->Find<ComboBox>(L"SensorRange")->Get_Selected_Index());
    if (c.high != 0.0F) {
        EXPECT_EQ(range->Input_Range_Limits().low, c.low);
        EXPECT_EQ(range->Input_Range_Limits().high, c.high);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Matrix, Presets,
    ::testing::Values(
        Preset_Case{.what = "thermocouple", .state = L"Temperature", .label = L"Input Range"},
        Preset_Case{.what = "strain gauge", .input_type = 1, .state = L"Strain", .label = L"Input Range (mV)", .unit_type = 2, .decimal_places = 1,
                    .input = {L"0", L"100"}, .display = {L"0", L"1000"}, .low = -500.0F, .high = 10000.0F},
        Preset_Case{.what = "voltage", .input_type = 2, .state = L"Voltage", .label = L"Input Range", .unit_type = 14},
        Preset_Case{.what = "current", .input_type = 3, .state = L"Current", .label = L"Input Range", .unit_type = 13,
                    .input = {L"0", L"20"}, .display = {L"0", L"20"}, .graph = {L"0", L"20"}, .low = -20.0F, .high = 20.0F},
        Preset_Case{.what = "volumetric flow", .input_type = 4, .sensor_type = 0, .sub_type = 2, .state = L"FlowRate", .label = L"Input Range", .unit_type = 12,
                    .input = {nullptr, L"250000"}, .display = {nullptr, L"500"}, .graph = {nullptr, L"500"}, .k_factor = L"1", .zero_adjust = L"0"},
        // The counters keep the label the digital input got first.
        Preset_Case{.what = "totalizer", .input_type = 4, .sensor_type = 1, .state = L"Counter", .label = L"Input Frequency", .unit_type = 1, .unit_entries = 3, .units_enabled = false,
                    .input = {L"0", L"250000"}, .display = {nullptr, L"1000"}, .graph = {nullptr, L"1000"}, .k_factor = L"1"},
        Preset_Case{.what = "resettable counter", .input_type = 4, .sensor_type = 2, .state = L"ResetCounter", .label = L"Input Frequency",
                    .display = {nullptr, L"1000000"}, .graph = {nullptr, L"1000000"}}),
    [](const ::testing::TestParamInfo<Preset_Case>& param) {
        // GoogleTest allows only letters, digits and underscores in the name of a parameter case,
        // so "strain gauge" becomes "strain_gauge".
        std::string name = param.param.what;
        for (char& ch : name) ch = ch == ' ' ? '_' : ch;
        return name;
    });
// clang-format on

// A temperature offers 0 or 1 decimal places: the oven keeps its 1.
TEST_F(Wizard_Page, AnEditedOrCopiedChannelRestoresItsStoredUnitAndACopyItsDecimals) {
    Create_Wizard(2);
    // After sensor 0 and sub type 1 come the unit type, 5, and the decimal places, 1. Both differ
    // from a new temperature's 0, so each reading below shows whether the stored value or the
    // default was used.
    Add_Row({L"Oven", L"Temperature", L"2", 0, 1, 5, 1});
    Open_Edit(0);
    EXPECT_EQ(Range_Selected(L"InputUnitType"), 5);
    EXPECT_EQ(Range_Selected(L"DecimalPlaces"), 1);
    EXPECT_TRUE(range->Find<ComboBox>(L"InputUnitType")->Get_Is_Enabled());
    EXPECT_EQ(Range_State(), L"Temperature");
    Open_Edit(0, true);
    EXPECT_EQ(Range_Selected(L"InputUnitType"), 5);
    EXPECT_EQ(Range_Selected(L"DecimalPlaces"), 1);
    // Ends the copy before the next opening, so that the new channel starts from the defaults and
    // not from the stored oven.
    page->Wizard().Choice_Changed(true);
    Open_Add();
    EXPECT_EQ(Range_Selected(L"InputUnitType"), 0);
    EXPECT_EQ(Range_Selected(L"DecimalPlaces"), 0);
}

// The two types reach the range page by different ways. A voltage takes its limits from the chosen
// voltage range, -50 to 50 for the first one, and a digital input runs through the units down to
// the list of engineering units.
TEST_F(Wizard_Page, AFrequencyInputRunsTheUnitHandlerAndAVoltageInputTheRangeHandler) {
    Create_Wizard(2);
    Open_Add();
    // The range handler: the first voltage range's limits in the input and display boxes.
    ASSERT_TRUE(Driver().Select(L"InputType", 2));
    EXPECT_EQ(Range_Selected(L"InputRangeVoltage"), 0);
    EXPECT_EQ(Range_Text(L"InputRangeLow") + L" " + Range_Text(L"InputRangeHigh"), L"-50 50");
    EXPECT_EQ(Range_Text(L"DisplayRangeLow") + L" " + Range_Text(L"DisplayRangeHigh"), L"-50 50");
    // The limits are kept as numbers apart from the texts in the boxes, so both are checked; boxes
    // showing -50 and 50 would not prove that the limits had changed.
    EXPECT_EQ(range->Input_Range_Limits().low, -50.0F);
    EXPECT_EQ(range->Input_Range_Limits().high, 50.0F);
    EXPECT_EQ(Range_Selected(L"InputUnitType"), 14);
    // The unit handler: the unit chain run to the frequency units.
    ASSERT_TRUE(Driver().Select(L"InputType", 4));
    // The unit list belongs to the data-range page, so it is read through a driver made for that
    // page and not through the wizard's.
    EXPECT_EQ(Items(Test_Driver(range).Find_As<ComboBox>(L"EnggUnit")),
              (Texts{L"Hz", L"KHz", L"MHz", L"RPM", L"RPH"}));
    EXPECT_EQ(Range_Selected(L"EnggUnit"), 0);
    EXPECT_EQ(Range_State(), L"Frequency");
    EXPECT_EQ(Range_Text(L"InputRangeLabel"), L"Input Frequency");
}

// ---- Field handlers ---------------------------------------------------------------------------------

TEST_F(Wizard_Page, TheBoxesFilterWhatIsTypedAndEnterMovesToTheSecondScaleFactor) {
    Create_Wizard(2);
    // The two voltage channels play no part in the first half; they are needed for the virtual
    // section, which opens only with two stored channels.
    Add_Row({L"In1", L"Voltage", L"1"});
    Add_Row({L"In2", L"Voltage", L"2"});
    Open_Add();
    ASSERT_TRUE(Driver().Select(L"InputType", 4));
    ASSERT_TRUE(Driver().Select(L"SensorType", 2));
    // The box is emptied before each text, so the result shows only what the filter let through
    // from that text.
    ASSERT_TRUE(Driver().Clear(L"ResetTime"));
    (void)Driver().Type(L"ResetTime", L"12.5");  // the point is taken out again
    // Only the point is dropped, not the text after it: "12.5" becomes "125".
    EXPECT_EQ(wizard->Find<TextBox>(L"ResetTime")->Get_Text(), L"125");
    ASSERT_TRUE(Driver().Clear(L"ResetTime"));
    (void)Driver().Type(L"ResetTime", L"-");
    EXPECT_EQ(wizard->Find<TextBox>(L"ResetTime")->Get_Text(), L"");
    // The totalizer's reset count is the top of its display range.
    ASSERT_TRUE(Driver().Select(L"SensorType", 1));
    ASSERT_TRUE(Driver().Clear(L"ResetTime"));
    ASSERT_TRUE(Driver().Type(L"ResetTime", L"5000"));
    EXPECT_EQ(Range_Text(L"DisplayRangeHigh"), L"5000");
    // The box keeps the focus and its text, so these digits are added to "5000". That would make
    // nine, and the box takes eight: "50006789". The last 0 has no room, which the driver reports
    // as a failed typing.
    EXPECT_FALSE(Driver().Type(L"ResetTime", L"67890"));  // eight digits at most
    EXPECT_EQ(wizard->Find<TextBox>(L"ResetTime")->Get_Text(), L"50006789");
    (void)Driver().Type(L"ChannelName", L" Tank;1/2");
    // The blank, the semicolon and the slash are taken out, and the letters and digits around them
    // stay in order.
    EXPECT_EQ(wizard->Find<TextBox>(L"ChannelName")->Get_Text(), L"Tank12");

    ASSERT_TRUE(Driver().Set_Checked(L"Virtual_Math", true));
    ASSERT_TRUE(Driver().Press_Key(L"CHALinearScaleConstTextbox", Key::Enter));
    EXPECT_TRUE(wizard->Find<TextBox>(L"CHBLinearScaleConstTextbox")->Has_Focus());
    // Focus selects the whole box, so typing replaces the factor.
    ASSERT_TRUE(Driver().Type(L"CHALinearScaleConstTextbox", L"-1.25"));
    // A scale factor keeps its sign and its point, both of which the reset box refuses.
    EXPECT_EQ(wizard->Find<TextBox>(L"CHALinearScaleConstTextbox")->Get_Text(), L"-1.25");
}

// ---- Hand-over on save ---------------------------------------------------------------------------

TEST_F(Wizard_Page, APhysicalChannelHandsOverItsChoicesAndLeavesTheSourceResultsAlone) {
    Create_Wizard(2);
    // Terminals 1 and 2 are in use, so the RTD chosen below is offered the pair "3 - 4", entry 1.
    Add_Row({L"In1", L"Voltage", L"1"});
    Add_Row({L"In2", L"Voltage", L"2"});
    Open_Add();
    ASSERT_TRUE(Driver().Select(L"SensorType", 2));
    ASSERT_TRUE(Driver().Select(L"ChannelColor", 3));
    ASSERT_TRUE(Driver().Retype(L"ChannelName", L"Oven "));  // the box keeps a blank at the end
    Input_Settings s;
    // The source fields are filled beforehand with values the page would not write itself. Finding
    // them unchanged below shows that a physical channel does not write to them at all, rather
    // than writing empty ones.
    s.channel_a = L"kept";
    s.operator_index = 7;
    s.channel_b = L"kept too";
    wizard->Get_Input_Settings(s);
    EXPECT_EQ(s.input_type, L"Temperature");
    EXPECT_EQ(s.sensor_type, 2);
    // A sensor without a reset box hands over "0" and not an empty text.
    EXPECT_EQ(s.reset_time, L"0");
    EXPECT_EQ(s.sub_type, 3);
    // Position and number describe the same entry in two forms: position 1, counted from 0, is the
    // text "3 - 4".
    EXPECT_EQ(s.channel_position, 1);
    EXPECT_EQ(s.channel_number, L"3 - 4");
    EXPECT_EQ(s.colour_index, 3);
    // The blank at the end is cut off in the hand-over only; the box itself still holds it.
    EXPECT_EQ(s.channel_name, L"Oven");
    EXPECT_EQ(s.channel_a, L"kept");
    EXPECT_EQ(s.operator_index, 7);
    EXPECT_EQ(s.channel_b, L"kept too");
    // The factors are handed over for a physical channel too, with the 1 the boxes got at load,
    // while the math position is -1 because no math channel is chosen.
    EXPECT_EQ(s.cha_scale, L"1");
    EXPECT_EQ(s.chb_scale, L"1");
    EXPECT_EQ(s.math_position, -1);
}

// Uses the form of Get_Input_Settings with one variable per value, where the test before uses the
// struct. The math number comes back in both the channel number and the math number, so code that
// reads either one gets M4.
TEST_F(Wizard_Page, AVirtualChannelHandsOverItsFormulaAndItsMathChannelTwice) {
    Create_Wizard(2);
    Add_Row({L"In1", L"Voltage", L"1"});
    Add_Row({L"In2", L"Voltage", L"2"});
    Add_Row({L"M-one", L"Virtual", L"M1"});
    Open_Add();
    // A reset time typed for a digital input before the operator chose a math channel instead.
    ASSERT_TRUE(Driver().Select(L"InputType", 4));
    ASSERT_TRUE(Driver().Select(L"SensorType", 2));
    // The reset box is hidden once the virtual section opens, but its text is kept and handed
    // over; the check for "12" below depends on this order of steps.
    ASSERT_TRUE(Driver().Retype(L"ResetTime", L"12"));
    ASSERT_TRUE(Driver().Set_Checked(L"Virtual_Math", true));
    ASSERT_TRUE(Driver().Select(L"Operator", 2));
    ASSERT_TRUE(Driver().Select(L"VirtualChannelNumberComboBox", 3));
    ASSERT_TRUE(Driver().Select(L"Channel1", 1));
    std::wstring input_type, reset_time, number, name, a = L"x", b = L"y", sa, sb, math;
    // All start at 9, which none of the checks below expects, so a value that the call does not
    // write cannot pass by chance.
    int sensor = 9, sub = 9, position = 9, colour = 9, op = 9, math_position = 9;
    wizard->Get_Input_Settings(input_type, sensor, reset_time, sub, position, number, colour, name, a, op, b,
                               sa, sb, math_position, math);
    // The input type list still stands on Digital from the steps above; the chosen section decides
    // the type, not the list.
    EXPECT_EQ(input_type, L"Virtual");
    EXPECT_EQ(number, L"M4");
    EXPECT_EQ(math, L"M4");
    EXPECT_EQ(math_position, 3);
    // Both sources are In2: the first was picked as entry 1, and the second is the page's own
    // proposal, which the pick did not move. The same channel may stand on both sides.
    EXPECT_EQ(a, L"In2");
    EXPECT_EQ(b, L"In2");
    EXPECT_EQ(op, 2);
    EXPECT_EQ(reset_time, L"12");
    // The listed channels are all of the list's first colour: the new one is proposed the next.
    EXPECT_EQ(colour, 1);
}

}  // namespace addchannel_inputsetup_test
