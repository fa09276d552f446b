// Loading pages from markup: elements, names, properties, resources, visual states, bound lists
// and user controls.

#include "platform/testing/Temp_Device_Root.h"
#include "platform/xaml/testing/Xaml_Test_Support.h"

#include <fstream>

namespace platform::xaml::testing {
namespace {

using Markup = Page_Test;

// Typed getters check the stored value, while driver.Read checks its text form, so a colour
// written as a name or a number comes back as one canonical string.
TEST_F(Markup, Builds_Elements_In_Order_With_Their_Properties) {
    Show(
        R"(<Grid.RowDefinitions><RowDefinition Height="40"/><RowDefinition Height="2*"/><RowDefinition Height="Auto"/></Grid.RowDefinitions>
            <TextBlock x:Name="Title" Grid.Row="1" Grid.ColumnSpan="3" Margin="1,2,3,4" Text="Input Type" Visibility="Collapsed"/>
            <Border x:Name="Frame" Background="#FF102030" BorderThickness="2"><Canvas x:Name="Plot"><Polyline x:Name="Curve" Points="0,0 10,5 20,8"/></Canvas></Border>
            <Button x:Name="Ok" Tag="Login" IsEnabled="false">OK</Button>
            <Slider x:Name="Page" Value="5" Maximum="9" Minimum="1"/>
            <Path x:Name="Icon" Data="M 0,0 L 10,10 Z" Fill="Red"/>)");
    auto root = Get<Grid>(L"LayoutRoot");
    // The five are Title, Frame, Ok, Page and Icon. The row definitions are a property element and
    // add no child, and Plot and Curve sit below Frame.
    ASSERT_EQ(root->Visual_Children().size(), 5u);
    EXPECT_EQ(root->Visual_Children()[0]->Get_Name(), L"Title");
    EXPECT_EQ(root->Visual_Children()[4]->Get_Name(), L"Icon");
    ASSERT_EQ(root->Row_Definitions().size(), 3u);
    // "40" becomes 40 pixels and "2*" becomes two star shares. For "Auto" only the unit is
    // compared, so the number stored beside it is not fixed by this test.
    EXPECT_EQ(root->Row_Definitions()[0], (Grid_Length{40, Grid_Length::Unit::Pixel}));
    EXPECT_EQ(root->Row_Definitions()[1], (Grid_Length{2, Grid_Length::Unit::Star}));
    EXPECT_EQ(root->Row_Definitions()[2].unit, Grid_Length::Unit::Auto);

    auto title = Get<TextBlock>(L"Title");
    EXPECT_EQ(title->Get_Grid_Row(), 1);
    EXPECT_EQ(title->Get_Grid_Column_Span(), 3);
    EXPECT_EQ(title->Get_Margin(), (Thickness{1, 2, 3, 4}));
    EXPECT_EQ(title->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(*driver.Read(L"Title", "Text"), L"Input Type");
    EXPECT_EQ(*driver.Read(L"Frame", "Background"), L"#FF102030");
    EXPECT_EQ(*driver.Read(L"Curve", "Points"), L"0,0 10,5 20,8");
    // The text between the button's tags ends up in its Content property, without a Content
    // attribute.
    EXPECT_EQ(*driver.Read(L"Ok", "Content"), L"OK");
    EXPECT_EQ(*driver.Read(L"Ok", "Tag"), L"Login");
    EXPECT_EQ(*driver.Read(L"Ok", "IsEnabled"), L"False");
    // The markup gives Value before Maximum and Minimum. The 5 has to come through unchanged
    // whatever order the attributes stand in, since it lies within 1 to 9.
    EXPECT_EQ(*driver.Read(L"Page", "Value"), L"5");
    // The colour name is turned into alpha, red, green and blue, with full alpha: Red gives FF FF
    // 00 00.
    EXPECT_EQ(*driver.Read(L"Icon", "Fill"), L"#FFFF0000");
    EXPECT_EQ(*driver.Read(L"Plot", "Name"), L"Plot");
    EXPECT_FALSE(driver.Read(L"Title", "SelectedIndex").has_value());  // not a list
    // An unknown element name gives the same empty optional as a property that the element's kind
    // lacks, so a caller cannot tell the two apart from the result alone.
    EXPECT_FALSE(driver.Read(L"Nobody", "Text").has_value());
    EXPECT_EQ(Get<Border>(L"Frame")->Get_Child(), Get(L"Plot"));
}

TEST_F(Markup, Lookup_By_Name_Including_Names_Built_At_Run_Time) {
    Show(R"(<StackPanel>
              <RadioButton x:Name="AlarmOutput1"/><RadioButton x:Name="AlarmOutput2"/><RadioButton x:Name="AlarmOutput3"/>
            </StackPanel>)");
    for (int n = 1; n <= 3; ++n) {
        const std::wstring name = L"AlarmOutput" + std::to_wstring(n);
        auto found = page->Find<RadioButton>(name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Get_Name(), name);
        // Any element of the scope finds it too.
        EXPECT_EQ(Get(L"LayoutRoot")->Find_Name(name), found);
    }
    // A name that is not in the scope and an empty name both give an empty reference, not an
    // error.
    EXPECT_FALSE(page->Find_Name(L"AlarmOutput4"));
    EXPECT_FALSE(page->Find_Name(L""));
    EXPECT_FALSE(page->Find<TextBox>(L"AlarmOutput1"));  // another kind: an empty reference

    // An element made and named by code is found once it is in the tree.
    auto made = std::make_shared<TextBlock>();
    // The name is set while the element is outside the tree, so the page cannot find it yet.
    // Adding it to LayoutRoot below is what brings it into the page's scope, with no separate
    // registration step.
    made->Set_Name(L"StatisticsScreen");
    EXPECT_FALSE(page->Find_Name(L"StatisticsScreen"));
    Get<Grid>(L"LayoutRoot")->Get_Children().Add(made);
    EXPECT_EQ(page->Find_Name(L"StatisticsScreen"), made);
}

// One row of the error table. The body is wrapped by Page_Markup before loading, and the test
// passes only if the load fails with a message that contains message_part.
struct Bad_Markup_Case {
    // Printed on failure and also turned into the test's name by Bad_Name, so two rows must still
    // differ after their spaces and signs have become underscores.
    const char* what;
    const char* body;
    // Matched as a substring, so a row needs to spell out the source name and line, as in
    // "markup:6:", only when the position itself is under test.
    const char* message_part;
};

// Does not build on the page fixture: each row makes its own application and page, so a failed
// load leaves nothing behind for the next row.
class Bad_Markup : public ::testing::TestWithParam<Bad_Markup_Case> {};

TEST_P(Bad_Markup, Fails_With_A_Message_Naming_The_Fault) {
    // Nothing is loaded or registered here. The missing resource and unregistered user control
    // rows rely on that to fail.
    Application app;
    auto page = std::make_shared<UserControl>();
    EXPECT_EQ(page->Load_Markup_Text(Page_Markup(GetParam().body)), E_FAIL) << GetParam().what;
    EXPECT_NE(page->Load_Error().find(GetParam().message_part), std::string::npos)
        << GetParam().what << ": " << page->Load_Error();
    // A failed load must leave nothing half built. Several bodies open with a valid element named
    // Fine ahead of the fault, so a loader that kept what it had read so far would be caught by
    // these two checks.
    EXPECT_FALSE(page->Get_Content());
    EXPECT_FALSE(page->Find_Name(L"Fine"));
}

const Bad_Markup_Case Bad_Markup_Cases[] = {
    {"unknown element", R"(<TextBlock x:Name="Fine"/><Widget/>)", "unknown element \"Widget\""},
    {"unknown property", R"(<TextBlock x:Name="Fine" Colour="Red"/>)", "unknown property \"Colour\""},
    {"property of another kind", R"(<Grid x:Name="Fine" Text="x"/>)", "Text does not apply to Grid"},
    {"bad value", R"(<TextBlock x:Name="Fine" Visibility="Hidden"/>)", "\"Hidden\" is not a known value"},
    {"bad number", R"(<TextBlock x:Name="Fine" Width="wide"/>)", "\"wide\" is not a number"},
    {"name used twice", R"(<TextBlock x:Name="Fine"/><TextBlock x:Name="Fine"/>)", "used twice"},
    // The body starts on line 4 of the page.
    {"malformed markup with its line", "<TextBlock x:Name=\"Fine\"/>\n<TextBlock", "markup:6: Error parsing"},
    {"line of a later fault", "<TextBlock x:Name=\"Fine\"/>\n\n<TextBlock Colour=\"1\"/>",
     "markup:6: unknown"},
    {"missing resource", R"(<Border x:Name="Fine" Background="{StaticResource Nowhere}"/>)",
     "no resource \"Nowhere\""},
    {"unregistered user control", R"(<local:Graph xmlns:local="clr-namespace:KAVRIui"/>)",
     "no user control registered"},
    {"undeclared prefix", R"(<local:Graph/>)", "undeclared prefix"},
    {"two children of a border", R"(<Border><Grid/><Grid/></Border>)", "holds one element only"},
    {"text in a panel", R"(<StackPanel>words</StackPanel>)", "cannot hold text"},
    {"selected index beyond the items",
     R"(<ComboBox x:Name="Fine" SelectedIndex="2"><ComboBoxItem/></ComboBox>)",
     "value refused for SelectedIndex"},
    {"state setter on a property its element lacks",
     R"(<TextBlock x:Name="Fine"/><VisualStateManager.VisualStateGroups><VisualStateGroup x:Name="G"><VisualState x:Name="S">
          <Setter Target="Fine.Password" Value="x"/></VisualState></VisualStateGroup>
        </VisualStateManager.VisualStateGroups>)",
     "sets Password of \"Fine\""},
    {"bad binding", R"(<TextBlock Text="{Binding Name, Mode=Sideways}"/>)", "bad binding"},
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, and names must be
// unique. "two children of a border" becomes two_children_of_a_border.
std::string Bad_Name(const ::testing::TestParamInfo<Bad_Markup_Case>& info) {
    std::string name;
    // The cast matters because isalnum is undefined for a negative char.
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Makes one test per row, so a new error case needs only a new row in the table.
INSTANTIATE_TEST_SUITE_P(Errors, Bad_Markup, ::testing::ValuesIn(Bad_Markup_Cases), Bad_Name);

TEST_F(Markup, Resources_And_Styles_From_The_Application_And_The_Page) {
    // Loaded before the page, because the page's StaticResource references are looked up in it and
    // an unknown key fails the load. The Template setter with its ControlTemplate is accepted here
    // and does not stop the style from loading.
    ASSERT_EQ(app.Load_Resource_Dictionary_Text(R"(
        <ResourceDictionary xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">
          <SolidColorBrush x:Key="KavriBlue" Color="#FF0060A0"/>
          <FontFamily x:Key="Application Font">Arial</FontFamily>
          <Style x:Key="FlatTextButton" TargetType="Button">
            <Setter Property="FontSize" Value="20"/>
            <Setter Property="Foreground" Value="{StaticResource KavriBlue}"/>
            <Setter Property="Template"><Setter.Value><ControlTemplate/></Setter.Value></Setter>
          </Style>
          <Style x:Key="BigButton" BasedOn="{StaticResource FlatTextButton}"><Setter Property="Height" Value="80"/></Style>
        </ResourceDictionary>)"),
              S_OK)
        << app.Load_Error();
    // The button draws on several sources at once: Height 80 from BigButton, Foreground from
    // FlatTextButton through BasedOn, Background from the grid's own resources, and FontSize from
    // its attribute, where 12 beats the 20 of the base style.
    Show(R"(<Grid.Resources><SolidColorBrush x:Key="Local" Color="Green"/></Grid.Resources>
            <Button x:Name="B" Style="{StaticResource BigButton}" FontSize="12" Background="{StaticResource Local}"
                    FontFamily="{StaticResource Application Font}"/>
            <Border x:Name="Edge"><Border.Background><SolidColorBrush Color="#80FFFFFF"/></Border.Background></Border>)");
    EXPECT_EQ(*driver.Read(L"B", "FontSize"), L"12");  // the element's own value over the style's
    EXPECT_EQ(*driver.Read(L"B", "Height"), L"80");
    EXPECT_EQ(*driver.Read(L"B", "Foreground"), L"#FF0060A0");
    EXPECT_EQ(*driver.Read(L"B", "Background"), L"#FF008000");
    EXPECT_EQ(*driver.Read(L"B", "FontFamily"), L"Arial");
    // A style reads back as the key it was found under.
    EXPECT_EQ(*driver.Read(L"B", "Style"), L"BigButton");
    // The brush given as a property element reads back the same way as one given as an attribute.
    EXPECT_EQ(*driver.Read(L"Edge", "Background"), L"#80FFFFFF");
    // One brush object shared by every element that names it.
    EXPECT_EQ(Get(L"B")->Get_Foreground(), app.Resources().Find_Brush(L"KavriBlue"));
}

TEST_F(Markup, Bad_Resource_Dictionary_Keeps_The_Old_Resources) {
    // The x prefix is bound to the plain text "x" here, not to the usual XAML namespace, and x:Key
    // is still understood.
    ASSERT_EQ(
        app.Load_Resource_Dictionary_Text(
            R"(<ResourceDictionary xmlns:x="x"><SolidColorBrush x:Key="A" Color="Red"/></ResourceDictionary>)"),
        S_OK);
    // The second dictionary is rejected as a whole, and brush A from the first load must still be
    // found afterwards. A load therefore may not clear the current resources before it has
    // succeeded.
    EXPECT_EQ(app.Load_Resource_Dictionary_Text(
                  R"(<ResourceDictionary xmlns:x="x"><Brush x:Key="B"/></ResourceDictionary>)"),
              E_FAIL);
    EXPECT_NE(app.Load_Error().find("unsupported resource"), std::string::npos);
    EXPECT_TRUE(app.Resources().Find_Brush(L"A"));
    // A path that cannot be read is reported through the same E_FAIL result as bad markup.
    EXPECT_EQ(app.Load_Resource_Dictionary(std::filesystem::path("/nonexistent/App.xaml")), E_FAIL);
}

// ---- Visual states ----

constexpr std::string_view States_Page = R"xml(
  <VisualStateManager.VisualStateGroups>
    <VisualStateGroup x:Name="RangeState">
      <VisualState x:Name="Voltage">
        <Setter Target="InputUnitType.SelectedIndex" Value="2"/>
        <Setter Target="HelpVoltage.Visibility" Value="Visible"/>
        <Setter Target="HelpCurrent.Visibility" Value="Collapsed"/>
        <Setter Target="Low.Text" Value="0"/>
      </VisualState>
      <VisualState x:Name="Current">
        <VisualState.Setters>
          <Setter TargetName="HelpCurrent" Property="Visibility" Value="Visible"/>
          <Setter Target="ZeroAdjust.(Grid.Column)" Value="1"/>
          <Setter Target="Low.IsEnabled" Value="False"/>
        </VisualState.Setters>
      </VisualState>
    </VisualStateGroup>
    <VisualStateGroup x:Name="Background">
      <VisualState x:Name="Black"><Setter Target="LayoutRoot.Background" Value="#FF000000"/></VisualState>
      <VisualState x:Name="White"><Setter Target="LayoutRoot.Background" Value="#FFFFFFFF"/></VisualState>
    </VisualStateGroup>
  </VisualStateManager.VisualStateGroups>
  <ComboBox x:Name="InputUnitType"><ComboBoxItem/><ComboBoxItem/><ComboBoxItem/></ComboBox>
  <Grid x:Name="HelpVoltage" Visibility="Collapsed"/>
  <Grid x:Name="HelpCurrent" Visibility="Collapsed"/>
  <TextBox x:Name="Low"/>
  <TextBlock x:Name="ZeroAdjust"/>)xml";

TEST_F(Markup, States_Set_Properties_And_Leaving_A_State_Restores_The_Display_Values) {
    Show(States_Page);
    // Before a state is entered, the group's current state is an empty string.
    EXPECT_EQ(driver.State(L"RangeState"), L"");
    // The setters take effect in the order they are written, as the log shows: the selection goes
    // from -1 to 2 first, then Low receives "0". The Visibility setters leave no line in the log.
    ASSERT_TRUE(page->Go_To_State(L"Voltage", true));
    EXPECT_EQ(driver.State(L"RangeState"), L"Voltage");
    // Operator values are changed as code changes them, events included.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"InputUnitType.SelectionChanged:-1>2", "Low.TextChanged:0"}));
    EXPECT_EQ(*driver.Read(L"HelpVoltage", "Visibility"), L"Visible");
    EXPECT_EQ(*driver.Read(L"HelpCurrent", "Visibility"), L"Collapsed");

    // Cleared so that the later check for an empty log covers the move to Current alone.
    log.lines.clear();
    ASSERT_TRUE(page->Go_To_State(L"Current"));
    EXPECT_EQ(driver.State(L"RangeState"), L"Current");
    // Current has no setter for HelpVoltage. Its value returns because leaving Voltage undoes that
    // state's display setters.
    EXPECT_EQ(*driver.Read(L"HelpVoltage", "Visibility"), L"Collapsed");  // back to its own value
    EXPECT_EQ(*driver.Read(L"HelpCurrent", "Visibility"), L"Visible");
    EXPECT_EQ(*driver.Read(L"ZeroAdjust", "Grid.Column"), L"1");
    EXPECT_EQ(*driver.Read(L"Low", "IsEnabled"), L"False");
    // The selection and the text count as operator values: leaving the state does not undo them,
    // which is also why the log stays empty.
    EXPECT_EQ(*driver.Read(L"InputUnitType", "SelectedIndex"), L"2");  // kept
    EXPECT_EQ(*driver.Read(L"Low", "Text"), L"0");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(driver.Type(L"Low", L"5"));  // disabled by the state

    // Groups are independent; the other group's state stays.
    ASSERT_TRUE(page->Go_To_State(L"White"));
    EXPECT_EQ(driver.State(L"Background"), L"White");
    EXPECT_EQ(driver.State(L"RangeState"), L"Current");
    EXPECT_EQ(*driver.Read(L"LayoutRoot", "Background"), L"#FFFFFFFF");

    // Unknown names change nothing.
    EXPECT_FALSE(page->Go_To_State(L"Purple"));
    EXPECT_EQ(driver.State(L"Background"), L"White");
    // An unknown group reads the same as a group with no state entered.
    EXPECT_EQ(driver.State(L"NoSuchGroup"), L"");
}

TEST_F(Markup, A_State_Whose_Element_Is_Missing_Loads_And_Sets_The_Others) {
    // A setter whose target element does not exist is tolerated, and the rest of the state still
    // applies. This differs from the error table, where the element exists but lacks the property,
    // which fails the load.
    auto lacking = std::make_shared<UserControl>();
    ASSERT_EQ(lacking->Load_Markup_Text(Page_Markup(R"(<TextBlock x:Name="Shown" Visibility="Collapsed"/>
        <VisualStateManager.VisualStateGroups><VisualStateGroup x:Name="G"><VisualState x:Name="S">
          <Setter Target="Ghost.Visibility" Value="Collapsed"/><Setter Target="Shown.Visibility" Value="Visible"/>
        </VisualState></VisualStateGroup></VisualStateManager.VisualStateGroups>)")),
              S_OK)
        << lacking->Load_Error();
    ASSERT_TRUE(lacking->Go_To_State(L"S"));
    EXPECT_EQ(lacking->Get_Current_State(L"G"), L"S");
    EXPECT_EQ(lacking->Find_Name(L"Shown")->Get_Visibility(), Visibility::Visible);
}

TEST_F(Markup, Code_Writes_Over_A_State_Value_And_Reentering_Applies_It_Again) {
    Show(States_Page);
    ASSERT_TRUE(page->Go_To_State(L"Current"));
    auto low = Get<TextBox>(L"Low");
    low->Set_Is_Enabled(true);  // the latest change is what shows
    EXPECT_TRUE(low->Get_Is_Enabled());
    // Entering the state that is already current is not skipped: its setters run again and disable
    // the box that code had enabled.
    ASSERT_TRUE(page->Go_To_State(L"Current"));
    EXPECT_FALSE(low->Get_Is_Enabled());
    ASSERT_TRUE(page->Go_To_State(L"Voltage"));
    EXPECT_TRUE(low->Get_Is_Enabled());  // its own value, set by code above

    // A selection changed by the operator is set again by re-entering the state, with an event.
    auto list = Get<ComboBox>(L"InputUnitType");
    // The operator moves the selection from 2 to 0 while Voltage is still current. Clearing the
    // log afterwards drops that event, so only the 0 to 2 change made by re-entering is checked.
    // Low already holds "0", so its setter raises no second event.
    ASSERT_TRUE(driver.Select(L"InputUnitType", 0));
    log.lines.clear();
    ASSERT_TRUE(page->Go_To_State(L"Voltage"));
    EXPECT_EQ(list->Get_Selected_Index(), 2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"InputUnitType.SelectionChanged:0>2"}));
}

// ---- Bound lists ----

class Row : public Property_Bag {
public:
    Row(std::wstring name) {
        // Properties must be registered before they are set. The checks are EXPECT, not ASSERT,
        // because a fatal assertion returns from the function in a way that a constructor cannot.
        EXPECT_EQ(Register_Property(L"ChannelName", Bag_Kind::Text), S_OK);
        EXPECT_EQ(Register_Property(L"Selected", Bag_Kind::Bool), S_OK);
        EXPECT_EQ(Set_Raw(L"ChannelName", name), S_OK);
    }
    // The row model's own rule: counts each check written through the binding.
    HRESULT Set_Value(std::wstring_view name, const Bag_Value& value) override {
        // Counted before the value is stored, and for Selected only, so writes to the name do not
        // disturb the count.
        if (name == L"Selected") ++writes;
        // Set_Property stores the value and does not come back through Set_Value. That is what
        // lets the count tell a write through the binding from a direct one.
        return Set_Property(name, value);
    }
    // Stays 0 when code calls Set_Property and reaches 1 after one click on the bound check box.
    int writes = 0;
};

// Serves as the list's data context, offering its rows under the name that the ItemsSource binding
// looks up.
class Context_Row : public Property_Bag {
public:
    // Created before the constructor body runs, so the property is given a live collection. Tests
    // append through this pointer and the bound list follows, since both refer to the same object.
    std::shared_ptr<Observable_Collection<Row>> rows = std::make_shared<Observable_Collection<Row>>();
    Context_Row() {
        EXPECT_EQ(Register_Property(L"ChannelList", Bag_Kind::Collection), S_OK);
        EXPECT_EQ(Set_Property(L"ChannelList", rows), S_OK);
    }
};

constexpr std::string_view List_Page = R"(
  <ListBox x:Name="Channels" ItemsSource="{Binding ChannelList}">
    <ListBox.ItemTemplate>
      <DataTemplate>
        <StackPanel Orientation="Horizontal">
          <CheckBox x:Name="Tick" IsChecked="{Binding Selected, Mode=TwoWay}"/>
          <TextBlock Text="{Binding ChannelName}"/>
        </StackPanel>
      </DataTemplate>
    </ListBox.ItemTemplate>
  </ListBox>)";

// Covers the path from a collection to its items: the data context supplies the collection, the
// template builds one item per row, and later changes to rows or collection reach the items
// already shown.
TEST_F(Markup, A_Bound_List_Follows_Its_Collection) {
    Show(List_Page);
    auto list = Get<ListBox>(L"Channels");
    EXPECT_EQ(list->Item_Count(), 0u);  // no data context yet
    auto context = std::make_shared<Context_Row>();
    list->Set_Data_Context(context);
    EXPECT_EQ(list->Item_Count(), 0u);
    // The rows arrive after the binding was made, so the items come from change notices and not
    // from a first read of the collection.
    for (const wchar_t* name : {L"CH1", L"CH2", L"CH3"}) context->rows->Append(std::make_shared<Row>(name));
    ASSERT_EQ(list->Item_Count(), 3u);
    EXPECT_EQ(list->Get_Item_Text(2), L"CH3");
    ASSERT_TRUE(context->rows->Insert(0, std::make_shared<Row>(L"CH0")));
    EXPECT_EQ(list->Get_Item_Text(0), L"CH0");

    // The rows are now CH0 to CH3, so index 2 is CH2. Removing row 0 moves the selection to index
    // 1 silently, because the same row stays selected. Removing row 1 takes the selected row away
    // and raises 1>-1. The log therefore holds two events, and the second starts from 1, not from
    // 2.
    ASSERT_TRUE(driver.Select(L"Channels", 2));  // CH2
    ASSERT_TRUE(context->rows->Remove_At(0));
    EXPECT_EQ(list->Get_Selected_Index(), 1);  // still CH2
    EXPECT_EQ(list->Get_Item_Text(1), L"CH2");
    ASSERT_TRUE(context->rows->Remove_At(1));
    EXPECT_EQ(list->Item_Count(), 2u);
    EXPECT_EQ(list->Get_Selected_Index(), -1);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Channels.SelectionChanged:-1>2", "Channels.SelectionChanged:1>-1"}));

    // A row's change shows; the row's own setter does not run its rule again.
    auto row = context->rows->Get(0);
    // After the two removals the rows are CH1 and CH3, so this renames CH1.
    ASSERT_EQ(row->Set_Property(L"ChannelName", std::wstring(L"Oven")), S_OK);
    EXPECT_EQ(list->Get_Item_Text(0), L"Oven");
    ASSERT_EQ(row->Set_Property(L"Selected", true), S_OK);
    // Walks from the item to the template's StackPanel and then to its first child. The check box
    // is reached by position because the template repeats the name Tick in each row.
    auto tick =
        std::dynamic_pointer_cast<CheckBox>(list->Get_Item(0)->Visual_Children()[0]->Visual_Children()[0]);
    ASSERT_TRUE(tick);
    EXPECT_TRUE(tick->Get_Is_Checked());
    // Showing the row's change in the check box must not be taken for operator input and written
    // back, even though the binding is two-way.
    EXPECT_EQ(row->writes, 0);
    // A touch on the check box writes through the row's Set_Value, once.
    ASSERT_TRUE(tick->Input_Click());
    EXPECT_FALSE(row->Get_Bool(L"Selected"));
    // One click means one write: the notice that follows the row's change must not start another
    // round through the binding.
    EXPECT_EQ(row->writes, 1);
    // A raw set is not followed.
    ASSERT_EQ(row->Set_Raw(L"ChannelName", std::wstring(L"Quiet")), S_OK);
    EXPECT_EQ(list->Get_Item_Text(0), L"Oven");

    log.lines.clear();
    // Two rows are left, so index 1 is valid. Clearing the collection then drops the selection
    // with a single event, however many rows go.
    ASSERT_TRUE(list->Set_Selected_Index(1));
    context->rows->Clear();
    EXPECT_EQ(list->Item_Count(), 0u);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Channels.SelectionChanged:-1>1", "Channels.SelectionChanged:1>-1"}));
    // The rows decide the items: the list's own collection refuses changes.
    EXPECT_FALSE(list->Get_Items().Add(std::make_shared<ListBoxItem>()));

    // Another data context brings its own rows.
    auto other = std::make_shared<Context_Row>();
    other->rows->Append(std::make_shared<Row>(L"M1"));
    // Switching the context replaces the items and also ends the link to the old collection. The
    // old context is still alive here, so its next append would show up if the list were still
    // listening.
    list->Set_Data_Context(other);
    ASSERT_EQ(list->Item_Count(), 1u);
    EXPECT_EQ(list->Get_Item_Text(0), L"M1");
    context->rows->Append(std::make_shared<Row>(L"stale"));  // no longer shown
    EXPECT_EQ(list->Item_Count(), 1u);
}

// ---- User controls ----

constexpr Class_Id Child_Id{0x1111, 0x2222};

// Counts its loads and its clicks separately, so a test can tell a page that was loaded twice from
// one whose handler was attached twice.
class Child_Page : public UserControl {
public:
    int on_loaded_runs = 0;
    int clicks = 0;

protected:
    // Runs on each entry into a loaded tree, not just the first. The counter is raised ahead of
    // the early return so that repeated loads are counted too.
    void On_Loaded() override {
        ++on_loaded_runs;
        if (Load_Count() > 1) return;  // wired once, however often the page is loaded
        // Without the guard above, a second load would attach a second handler and one click would
        // count as two. The handler keeps a plain this pointer, so it is valid only while the page
        // lives.
        if (auto ok = Find<Button>(L"Ok")) ok->Click.Add([this](Element&, Routed_Event_Args&) { ++clicks; });
    }
};

// The factory given to Register_User_Control. It loads the markup before returning, so Find
// already works when On_Loaded runs, and it reports a failed load as an empty pointer.
std::shared_ptr<UserControl> Make_Child() {
    auto child = std::make_shared<Child_Page>();
    if (Failed(child->Load_Markup_Text(Page_Markup(R"(<Button x:Name="Ok"/><TextBlock x:Name="Title"/>)")))) {
        return nullptr;
    }
    return child;
}

TEST_F(Markup, User_Control_Loaded_Twice_Runs_Its_Handlers_Once) {
    ASSERT_EQ(app.Register_User_Control(Child_Id, L"Child", L"clr-namespace:KAVRIui", Make_Child), S_OK);
    Show(R"(<Grid x:Name="Home_Content"/>)");
    auto child = app.Create_User_Control_As<Child_Page>(Child_Id);
    ASSERT_TRUE(child);
    int loaded_events = 0;
    child->Loaded.Add([&](Element&, Routed_Event_Args&) { ++loaded_events; });
    // A copy of what Get_Children returns, yet adding through it loads the child, so it acts on
    // the grid's own children.
    auto content = Get<Grid>(L"Home_Content")->Get_Children();
    ASSERT_TRUE(content.Add(child));
    auto ok = child->Find<Button>(L"Ok");
    // The local pointer keeps the child alive while it is out of the tree, so the same instance
    // goes back in with its content and handler.
    ASSERT_TRUE(content.Remove(child));
    EXPECT_FALSE(child->Is_Loaded());
    ASSERT_TRUE(content.Add(child));
    EXPECT_EQ(child->on_loaded_runs, 2);
    EXPECT_EQ(loaded_events, 2);
    EXPECT_EQ(child->Find<Button>(L"Ok"), ok);  // the markup is not loaded again
    // Two loads have happened by now, and a single click must still count once.
    ASSERT_TRUE(driver.Click(L"Ok"));
    EXPECT_EQ(child->clicks, 1);

    // A second instance has its own scope and handlers.
    auto second = app.Create_User_Control_As<Child_Page>(Child_Id);
    ASSERT_TRUE(second && content.Add(second));
    // Two buttons named Ok are now in the tree, so this one is reached through its own control and
    // not by name through the driver.
    ASSERT_TRUE(second->Find<Button>(L"Ok")->Input_Click());
    EXPECT_EQ(second->clicks, 1);
    EXPECT_EQ(child->clicks, 1);
    EXPECT_NE(second->Find_Name(L"Ok"), ok);
    // Names of a nested control belong to its own scope.
    EXPECT_FALSE(page->Find_Name(L"Title"));
}

TEST_F(Markup, Registered_Controls_In_Markup_And_By_Class_Id) {
    ASSERT_EQ(app.Register_User_Control(Child_Id, L"Child", L"clr-namespace:KAVRIui", Make_Child), S_OK);
    // Both the id and the pair of name and namespace must be unique: this call repeats the id, and
    // the next repeats the name under a new id. An empty name is a bad argument and gets a
    // different error code.
    EXPECT_EQ(app.Register_User_Control(Child_Id, L"Other", L"clr-namespace:KAVRIui", Make_Child), E_FAIL);
    EXPECT_EQ(app.Register_User_Control({9, 9}, L"Child", L"clr-namespace:KAVRIui", Make_Child), E_FAIL);
    EXPECT_EQ(app.Register_User_Control({9, 9}, L"", L"clr-namespace:KAVRIui", Make_Child), E_INVALIDARG);
    EXPECT_FALSE(app.Create_User_Control(Class_Id{7, 7}));
    // Registration does not show that the factory yields nothing. That surfaces at creation, which
    // returns an empty pointer as it does for an unknown id.
    EXPECT_EQ(app.Register_User_Control({8, 8}, L"Broken", L"clr-namespace:KAVRIui",
                                        [] { return std::shared_ptr<UserControl>{}; }),
              S_OK);
    EXPECT_FALSE(app.Create_User_Control(Class_Id{8, 8}));

    // The name and the column span are set on the instance from outside. GraphScreen belongs to
    // the page's scope, while Ok stays in the control's own scope.
    Show(R"(<local:Child xmlns:local="clr-namespace:KAVRIui" x:Name="GraphScreen" Grid.ColumnSpan="10"/>)");
    auto graph = Get<Child_Page>(L"GraphScreen");
    EXPECT_EQ(graph->Get_Grid_Column_Span(), 10);
    EXPECT_TRUE(graph->Is_Loaded());
    EXPECT_EQ(graph->on_loaded_runs, 1);
    ASSERT_TRUE(driver.Click(L"Ok"));  // found in the nested control's scope
    EXPECT_EQ(graph->clicks, 1);
}

// Pages load their markup in their constructor.
class Self_Loading_Page : public UserControl {
public:
    // No shared_ptr owns the object yet while its constructor runs, so loading markup must work
    // without a shared pointer to the page.
    Self_Loading_Page() {
        result = Load_Markup_Text(Page_Markup(R"(<CheckBox x:Name="Box" IsChecked="True"/>)"));
    }
    // The initialiser runs before the constructor body, which then replaces it with the real
    // outcome of the load.
    HRESULT result = E_FAIL;
};

TEST_F(Markup, A_Page_Loads_Its_Markup_In_Its_Constructor) {
    auto self_loading = std::make_shared<Self_Loading_Page>();
    EXPECT_EQ(self_loading->result, S_OK) << self_loading->Load_Error();
    auto box = self_loading->Find<CheckBox>(L"Box");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->Get_Is_Checked());
    // Hosting the page loads it together with the elements its constructor had already built.
    auto window = app.Create_Host(self_loading);
    ASSERT_TRUE(window);
    EXPECT_TRUE(box->Is_Loaded());
}

TEST_F(Markup, Loads_From_A_Resource_File) {
    platform::testing::Temp_Device_Root root;
    const auto folder = root.Path() / "resources";
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read. The character reference 233 is hexadecimal E9, which must arrive as the single
    // character é.
    std::ofstream(folder / "Page.xaml") << Page_Markup(R"(<TextBlock x:Name="Hello" Text="h&#233;llo"/>)");
    app.Set_Resource_Folder(folder);
    EXPECT_EQ(page->Load_Markup_Resource(L"Page.xaml"), S_OK) << page->Load_Error();
    EXPECT_EQ(page->Find<TextBlock>(L"Hello")->Get_Text(), L"h\u00e9llo");
    // The same page is asked for a file that is not there, and Load_Error must then describe this
    // failure.
    EXPECT_EQ(page->Load_Markup_Resource(L"Missing.xaml"), E_FAIL);
    EXPECT_NE(page->Load_Error().find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace platform::xaml::testing
