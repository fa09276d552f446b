// The renderer: a page of every element kind against its reference frame, redrawing only what
// changed (and drawing it as a full redraw would), layout of the panels, hit testing and the
// input router's touches.

#include "platform/render/Element_Values.h"
#include "platform/render/Input_Router.h"
#include "platform/render/Line_Layers.h"
#include "platform/render/Look.h"
#include "platform/render/Look_Check.h"
#include "platform/render/Mouse_Points.h"
#include "platform/render/testing/Render_Test_Support.h"
#include "platform/xaml/Render_Options.h"

#include <cairo.h>
#include <pango/pango.h>

#include <cmath>
#include <cwchar>
#include <functional>
#include <map>
#include <set>

namespace platform::render::testing {
namespace {

using xaml::Point;

class Render : public Page_Fixture {
protected:
    Renderer renderer{800, 480, nullptr};

    // The frame drawn from nothing by a renderer that never saw the page before.
    Frame_Difference Against_Full_Redraw() {
        Renderer fresh(800, 480, nullptr);
        fresh.Render(*page);
        return Compare(renderer.Pixels(), renderer.Stride(), fresh.Pixels(), fresh.Stride(), 800, 480, 0);
    }
    Rect Bounds(std::wstring_view name) {
        const Node* node = renderer.Get_Layout().Find(page->Find_Name(name).get());
        EXPECT_TRUE(node) << xaml::Narrow(name);
        return node ? node->bounds : Rect{};
    }
};

TEST_F(Render, Page_Of_Every_Element_Kind_Matches_Its_Reference_Frame) {
    Load_File(Test_Data() / "All_Kinds.xaml");
    const auto& drawn = renderer.Render(*page);
    EXPECT_EQ(drawn.Bounds(), (Rect{0, 0, 800, 480}));
    const std::filesystem::path out = folder.Path() / "All_Kinds.png";
    std::string error;
    ASSERT_TRUE(renderer.Save_Png(out, error)) << error;
    const std::filesystem::path reference = Test_Data() / "All_Kinds.png";
    if (const char* update = std::getenv("RENDER_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        std::filesystem::copy_file(out, reference, std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(Reference_Mismatch(renderer, reference), "") << "frame written to " << out;
    if (HasFailure())
        std::filesystem::copy_file(out, std::filesystem::temp_directory_path() / "All_Kinds.failed.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

// The comparison is tight enough that the page without one small thing it shows fails it: a
// caption blanked, one digit of a number changed, an icon taken away, one check mark cleared.
TEST_F(Render, A_Frame_Without_One_Caption_Or_Icon_Fails_Its_Reference) {
    struct Case {
        const char* what;
        std::function<void(xaml::UserControl&)> change;
    };
    const Case cases[] = {
        {"a check box's caption blanked",
         [](xaml::UserControl& p) { p.Find<xaml::CheckBox>(L"Beep")->Set_Content(std::wstring()); }},
        {"the title blanked", [](xaml::UserControl& p) { p.Find<xaml::TextBlock>(L"Title")->Set_Text(L""); }},
        {"one digit changed",
         [](xaml::UserControl& p) {
             p.Find<xaml::TextBlock>(L"Right_Aligned")->Set_Text(L"right aligned 12.6 \u00B0C");
         }},
        {"a picture taken away",
         [](xaml::UserControl& p) {
             p.Find<xaml::Image>(L"Swatch")->Set_Visibility(xaml::Visibility::Collapsed);
         }},
        {"a small ring icon taken away",
         [](xaml::UserControl& p) { p.Find_Name(L"Arc")->Set_Visibility(xaml::Visibility::Collapsed); }},
        {"a check mark cleared",
         [](xaml::UserControl& p) { p.Find<xaml::CheckBox>(L"Alarm")->Set_Is_Checked(false); }},
    };
    const std::filesystem::path reference = Test_Data() / "All_Kinds.png";
    for (const Case& c : cases) {
        page = std::make_shared<xaml::UserControl>();
        Load_File(Test_Data() / "All_Kinds.xaml");
        Renderer drawn(800, 480, nullptr);
        (void)drawn.Render(*page);
        ASSERT_EQ(Reference_Mismatch(drawn, reference), "") << c.what << ": the page as it is must match";
        c.change(*page);
        (void)drawn.Render(*page);
        EXPECT_NE(Reference_Mismatch(drawn, reference), "") << c.what;
    }
}

TEST_F(Render, Unchanged_Page_Draws_Nothing_And_A_Change_Draws_Only_Its_Place) {
    Load_File(Test_Data() / "All_Kinds.xaml");
    renderer.Render(*page);
    EXPECT_TRUE(renderer.Render(*page).Empty());
    EXPECT_EQ(renderer.Last_Drawn_Count(), 0u);

    Get<xaml::TextBlock>(L"Status")->Set_Text(L"Logging · 4 channels");
    const Dirty_Region& drawn = renderer.Render(*page);
    ASSERT_FALSE(drawn.Empty());
    EXPECT_TRUE(drawn.Bounds().Intersects(Bounds(L"Status")));
    EXPECT_LT(drawn.Area(), 800.0 * 480.0 / 10);  // a line of the status bar, not the frame
    EXPECT_LT(renderer.Last_Drawn_Count(), 10u);
    EXPECT_EQ(Against_Full_Redraw().differing, 0u);
}

// Each change, drawn by the incremental path, gives the frame a full redraw gives.
TEST_F(Render, Every_Kind_Of_Change_Redraws_As_A_Full_Redraw_Would) {
    Load_File(Test_Data() / "All_Kinds.xaml");
    renderer.Render(*page);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes{
        {"text of a text block", [&] { Get<xaml::TextBlock>(L"Title")->Set_Text(L"Channel list"); }},
        {"text grows a stack panel's child",
         [&] { Get<xaml::Button>(L"Start")->Set_Content(L"Stop logging and save the file"); }},
        {"margin moves the later children of a panel",
         [&] {
             Get(L"Start")->Set_Margin(xaml::Thickness{0, 14, 0, 6});
         }},
        {"colour of a text",
         [&] {
             Get(L"Title")->Set_Foreground(
                 std::make_shared<xaml::Solid_Color_Brush>(xaml::Color::From_Argb(0xFFFFD27F)));
         }},
        {"collapse", [&] { Get(L"Dot")->Set_Visibility(xaml::Visibility::Collapsed); }},
        {"show again", [&] { Get(L"Dot")->Set_Visibility(xaml::Visibility::Visible); }},
        {"show an overlay", [&] { Get(L"Hidden")->Set_Visibility(xaml::Visibility::Visible); }},
        {"hide it", [&] { Get(L"Hidden")->Set_Visibility(xaml::Visibility::Collapsed); }},
        {"colour of a shared brush",
         [&] { Get<xaml::Shape>(L"Box")->Get_Fill()->Set_Color(xaml::Color::From_Argb(0xFFE91E63)); }},
        {"points rebuilt in place",
         [&] {
             auto points = Get<xaml::Polyline>(L"Curve")->Get_Points();
             points->Clear();
             for (int i = 0; i < 50; ++i) points->Append({i * 5.0, 20 + 18 * std::sin(i / 4.0)});
         }},
        {"canvas position", [&] { Get(L"Box")->Set_Canvas_Left(40); }},
        {"opacity", [&] { Get(L"Badge")->Set_Opacity(1.0); }},
        {"check", [&] { Get<xaml::CheckBox>(L"Beep")->Set_Is_Checked(true); }},
        {"radio group", [&] { Get<xaml::RadioButton>(L"Fahrenheit")->Set_Is_Checked(true); }},
        {"slider", [&] { Get<xaml::Slider>(L"Brightness")->Set_Value(90); }},
        {"progress", [&] { Get<xaml::ProgressBar>(L"Memory")->Set_Value(10); }},
        {"list selection", [&] { Get<xaml::ListBox>(L"Files")->Set_Selected_Index(2); }},
        {"combo selection", [&] { Get<xaml::ComboBox>(L"Range")->Set_Selected_Index(2); }},
        {"item removed", [&] { Get<xaml::ListBox>(L"Files")->Get_Items().Remove_At(0); }},
        {"child removed", [&] { Get<xaml::Canvas>(L"Drawing")->Get_Children().Remove(Get(L"Arrow")); }},
        {"child added",
         [&] {
             auto text = std::make_shared<xaml::TextBlock>();
             text->Set_Text(L"added");
             text->Set_Canvas_Left(200);
             text->Set_Canvas_Top(90);
             Get<xaml::Canvas>(L"Drawing")->Get_Children().Add(text);
         }},
        {"picture source",
         [&] {
             Get<xaml::Image>(L"Photo")->Set_Source(std::make_shared<xaml::Bitmap_Image>(L"swatch.png"));
         }},
        {"disable", [&] { Get(L"Start")->Set_Is_Enabled(false); }},
        {"wrapped text", [&] { Get<xaml::TextBlock>(L"Wrapped")->Set_Text(L"Short."); }},
        {"typed text", [&] { Get<xaml::TextBox>(L"Channel_Name")->Set_Text(L"CH02"); }},
        {"panel background",
         [&] {
             Get(L"LayoutRoot")
                 ->Set_Background(
                     std::make_shared<xaml::Solid_Color_Brush>(xaml::Color::From_Argb(0xFFFFFFFF)));
         }},
    };
    for (const Change& change : changes) {
        change.make();
        const Dirty_Region& drawn = renderer.Render(*page);
        EXPECT_FALSE(drawn.Empty()) << change.what;
        const Frame_Difference d = Against_Full_Redraw();
        EXPECT_EQ(d.differing, 0u) << change.what;
    }
}

// A strip chart's curve as the live graph feeds it: a point every `spacing` pixels, filling from
// the left, then its values moving left at fixed x positions. A growing curve has only its new
// segments stroked and gives the frame a full redraw gives; a moving one has its kept picture
// moved, and stays as a full redraw draws it (to the joins of its runs where the spacing is whole
// pixels, within a pixel where it is not), however long it moves.
TEST_F(Render, A_Strip_Charts_Curve_Draws_Only_What_Each_Tick_Changed) {
    struct Case {
        double spacing;
        // Pixels off by more than a faint edge after 80 ticks; a curve a pixel off covers about
        // 3000, one whose moves added up their rounding (32 pixels by then) all of its 5000.
        std::size_t most_differing;
    };
    Load_Text(R"(
<Grid Background="White">
  <Canvas x:Name="Plot" Width="800" Height="248" HorizontalAlignment="Left" VerticalAlignment="Top" Margin="0,40,0,0">
    <Polyline x:Name="Curve" Points="0,0 1,1" Stroke="#FF0000FF" StrokeThickness="2"/>
  </Canvas>
  <TextBlock x:Name="Value" VerticalAlignment="Bottom" Text="0"/>
</Grid>)");
    for (const Case c : {Case{2.0, 0}, Case{1.28, 1500}}) {
        Renderer screen(800, 480, nullptr);
        const auto curve = Get<xaml::Polyline>(L"Curve");
        const auto points = curve->Get_Points();
        ASSERT_TRUE(points);
        const int count = static_cast<int>(780 / c.spacing);
        std::vector<double> values;
        double t = 0;
        const auto show = [&](std::size_t shown) {
            // Rebuilt from the values, as the chart rebuilds its polylines every tick.
            points->Clear();
            for (std::size_t i = 0; i < shown && i < values.size(); ++i)
                points->Append({static_cast<double>(static_cast<int>(static_cast<double>(i) * c.spacing)),
                                std::floor(124 + 100 * std::sin(values[i]))});
            Get<xaml::TextBlock>(L"Value")->Set_Text(std::to_wstring(values.size()));
        };
        const auto compare = [&] {
            Renderer fresh(800, 480, nullptr);
            fresh.Render(*page);
            return Compare(screen.Pixels(), screen.Stride(), fresh.Pixels(), fresh.Stride(), 800, 480, 64);
        };
        for (int i = 0; i < 100; ++i) values.push_back(t += 0.05);
        show(values.size());
        screen.Render(*page);
        EXPECT_EQ(screen.Lines().Last_Update(), 3) << c.spacing;
        for (int tick = 0; values.size() + 5 <= static_cast<std::size_t>(count); ++tick) {
            for (int i = 0; i < 5; ++i) values.push_back(t += 0.05);
            show(values.size());
            screen.Render(*page);
            ASSERT_EQ(screen.Lines().Last_Update(), 1) << c.spacing << " tick " << tick;
            ASSERT_EQ(compare().differing, 0u) << c.spacing << " tick " << tick;
        }
        for (int tick = 0; tick < 80; ++tick) {
            values.erase(values.begin(), values.begin() + 5);
            for (int i = 0; i < 5; ++i) values.push_back(t += 0.05);
            show(values.size());
            const Dirty_Region& drawn = screen.Render(*page);
            ASSERT_EQ(screen.Lines().Last_Update(), 2) << c.spacing << " tick " << tick;
            EXPECT_LE(drawn.Area(), 820.0 * 300.0) << c.spacing;
        }
        const Frame_Difference d = compare();
        EXPECT_LE(d.differing, c.most_differing) << c.spacing;
        // Whatever the kept picture: a curve not moved but redrawn anew is drawn whole.
        values.assign(values.size(), 0.3);
        show(values.size());
        screen.Render(*page);
        EXPECT_EQ(screen.Lines().Last_Update(), 3) << c.spacing;
        EXPECT_EQ(compare().differing, 0u) << c.spacing;
    }
}

TEST_F(Render, Grid_Rows_And_Columns_Stack_Panels_Canvas_Margins_And_Alignment) {
    Load_Text(R"(
<Grid x:Name="Root">
  <Grid.RowDefinitions><RowDefinition Height="40"/><RowDefinition Height="Auto"/><RowDefinition Height="*"/><RowDefinition Height="2*"/></Grid.RowDefinitions>
  <Grid.ColumnDefinitions><ColumnDefinition Width="100"/><ColumnDefinition Width="*"/><ColumnDefinition Width="Auto"/></Grid.ColumnDefinitions>
  <Border x:Name="Top_Left" Background="Red"/>
  <Border x:Name="Auto_Row" Grid.Row="1" Grid.Column="1" Height="30" Background="Blue"/>
  <Border x:Name="Auto_Column" Grid.Column="2" Width="50" Background="Green"/>
  <Border x:Name="Star" Grid.Row="2" Grid.ColumnSpan="3" Background="Gray"/>
  <Border x:Name="Two_Star" Grid.Row="3" Grid.Column="1" Margin="10,5,10,5" Background="Gray"/>
  <StackPanel x:Name="Stack" Grid.Row="3" Grid.Column="0">
    <Border x:Name="S1" Height="20"/>
    <Border x:Name="S2" Height="30" Margin="0,5,0,0" Width="40" HorizontalAlignment="Right"/>
  </StackPanel>
  <Canvas Grid.Row="2" Grid.Column="1">
    <Border x:Name="Placed" Canvas.Left="15" Canvas.Top="25" Width="10" Height="10"/>
  </Canvas>
  <Border x:Name="Centered" Grid.Row="2" Grid.Column="0" Width="20" Height="10" HorizontalAlignment="Center" VerticalAlignment="Bottom"/>
</Grid>)");
    renderer.Render(*page);
    // Rows: 40, 30 (auto), then 410 shared 1:2 = 136.67 and 273.33. Columns: 100, 650, 50.
    const struct {
        const wchar_t* name;
        Rect expected;
    } cases[] = {
        {L"Top_Left", {0, 0, 100, 40}},
        {L"Auto_Row", {100, 40, 650, 30}},
        {L"Auto_Column", {750, 0, 50, 40}},
        {L"Star", {0, 70, 800, 410.0 / 3}},
        {L"Two_Star", {110, 70 + 410.0 / 3 + 5, 630, 410.0 * 2 / 3 - 10}},
        {L"S1", {0, 70 + 410.0 / 3, 100, 20}},
        {L"S2", {60, 70 + 410.0 / 3 + 25, 40, 30}},
        {L"Placed", {115, 95, 10, 10}},
        {L"Centered", {40, 70 + 410.0 / 3 - 10, 20, 10}},
    };
    for (const auto& c : cases) {
        const Rect b = Bounds(c.name);
        EXPECT_NEAR(b.x, c.expected.x, 0.01) << xaml::Narrow(c.name);
        EXPECT_NEAR(b.y, c.expected.y, 0.01) << xaml::Narrow(c.name);
        EXPECT_NEAR(b.width, c.expected.width, 0.01) << xaml::Narrow(c.name);
        EXPECT_NEAR(b.height, c.expected.height, 0.01) << xaml::Narrow(c.name);
    }
}

TEST_F(Render, Image_Button_Shows_Its_Tag_Under_The_Icon_And_Steps_Its_Font_Down_To_Fit) {
    Load_Text(R"(
<StackPanel Orientation="Horizontal">
  <Button x:Name="Short" Width="100" Height="64" Padding="2" Tag="Save" FontSize="14">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/>
  </Button>
  <Button x:Name="Wraps" Width="100" Height="64" Padding="2" Tag="Copy to Internal" FontSize="14">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/>
  </Button>
  <RadioButton x:Name="Long_Word" Width="100" Height="64" Padding="2" Tag="Aufzeichnung" FontSize="15">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/>
  </RadioButton>
  <Button x:Name="Never_Fits" Width="50" Height="64" Padding="2" Tag="Einstellungsmöglichkeiten" FontSize="14">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/>
  </Button>
  <Button x:Name="No_Tag" Width="80" Height="64">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/>
  </Button>
</StackPanel>)");
    renderer.Render(*page);
    const auto node = [&](const wchar_t* name) {
        return renderer.Get_Layout().Find(page->Find_Name(name).get());
    };
    const auto icon = [&](const wchar_t* name) {
        const auto button = page->Find_Name(name);
        const Node* n = button && !button->Visual_Children().empty()
                            ? renderer.Get_Layout().Find(button->Visual_Children().front().get())
                            : nullptr;
        return n ? n->bounds : Rect{};
    };
    for (const wchar_t* name : {L"Short", L"Wraps", L"Long_Word"}) {
        const Node* n = node(name);
        ASSERT_TRUE(n && n->caption) << xaml::Narrow(name);
        EXPECT_FALSE(n->caption_cut) << xaml::Narrow(name);
        // Under the icon, within the face.
        EXPECT_GE(n->caption_box.y, icon(name).Bottom()) << xaml::Narrow(name);
        EXPECT_LE(n->caption_box.y + n->caption->Extent().height, n->bounds.Bottom() + 0.5)
            << xaml::Narrow(name);
        EXPECT_LE(n->caption->Extent().width, n->bounds.width) << xaml::Narrow(name);
    }
    // A caption that fits keeps its size; two words wrap to a second line at the same size; a
    // word too long for the face makes the font smaller, down to the caption floor and no
    // further: what does not fit there is cut, for the page to give it room.
    const double line = node(L"Short")->caption->Extent().height;
    EXPECT_NEAR(node(L"Wraps")->caption->Extent().height, 2 * line, 2);
    EXPECT_LT(node(L"Long_Word")->caption->Font_Size(), 15);
    EXPECT_GE(node(L"Long_Word")->caption->Font_Size(), look::Caption_Text_Floor);
    EXPECT_TRUE(node(L"Never_Fits")->caption_cut);
    EXPECT_EQ(node(L"Never_Fits")->caption->Font_Size(), look::Caption_Text_Floor);
    EXPECT_FALSE(node(L"No_Tag")->caption);
    // The radio button is drawn as a face: its icon stands where a button's would.
    EXPECT_NEAR(icon(L"Long_Word").x - node(L"Long_Word")->bounds.x,
                icon(L"Short").x - node(L"Short")->bounds.x, 0.5);

    const auto overflows = renderer.Text_Overflows(*page);
    ASSERT_EQ(overflows.size(), 1u);
    EXPECT_EQ(overflows[0].name, L"Never_Fits");

    // A disabled image button greys its icon as it greys its caption.
    const auto icon_blue = [&](const wchar_t* name) {
        const Rect r = icon(name);
        const auto x = static_cast<std::size_t>(r.x + r.width * 0.75),
                   y = static_cast<std::size_t>(r.y + r.height * 0.2);
        return renderer.Pixels()[y * static_cast<std::size_t>(renderer.Stride()) / 4 + x] & 0xFFu;
    };
    EXPECT_EQ(icon_blue(L"Short"), 0u);
    page->Find_Name(L"Short")->Set_Is_Enabled(false);
    renderer.Render(*page);
    EXPECT_GT(icon_blue(L"Short"), 80u);
    EXPECT_LT(icon_blue(L"Short"), 200u);
    EXPECT_EQ(icon_blue(L"Wraps"), 0u);
}

// The frame record lists every text the frame shows, with the element that drew it: a caption
// under an image button's icon as well as a text block's, a button's and a list's text.
TEST_F(Render, Frame_Record_Lists_Every_Text_The_Frame_Shows) {
    Load_Text(R"(
<StackPanel>
  <TextBlock x:Name="Label" Text="Sampling :"/>
  <Button x:Name="Flat" Width="120" Height="48" Content="Connexion"/>
  <Button x:Name="Icon_Caption" Width="100" Height="64" Padding="2" Tag="Entrar" FontSize="14">
    <Path Width="20" Height="20" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/>
  </Button>
  <RadioButton x:Name="Icon_Radio" Width="100" Height="64" Padding="2" Tag="Aufzeichnung" FontSize="14">
    <Path Width="20" Height="20" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/>
  </RadioButton>
  <Button x:Name="Icon_Only" Width="64" Height="64">
    <Path Width="20" Height="20" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/>
  </Button>
  <CheckBox x:Name="Box" Content="Alle"/>
</StackPanel>)");
    const std::string record = renderer.Frame_Record(*page);
    // The text field of each element's line, by name.
    std::map<std::string, std::string> texts;
    std::size_t start = 0;
    while (start < record.size()) {
        std::size_t end = record.find('\n', start);
        if (end == std::string::npos) end = record.size();
        const std::string line = record.substr(start, end - start);
        std::vector<std::string> fields;
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (fields.size() == 5) texts[fields[1]] = fields[4];
        start = end + 1;
    }
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        // clang-format off
        {.name = "Label", .text = "Sampling :"},
        {.name = "Flat", .text = "Connexion"},
        {.name = "Icon_Caption", .text = "Entrar"},
        {.name = "Icon_Radio", .text = "Aufzeichnung"},
        {.name = "Icon_Only", .text = ""},
        {.name = "Box", .text = "Alle"},
        // clang-format on
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(texts.contains(c.name)) << c.name << " is not in the record:\n" << record;
        EXPECT_EQ(texts[c.name], c.text) << c.name;
    }
}

// A toolbar of star columns sized to its captions: a column whose caption's longest word does not
// fit its share gets room for that word, at the caption's size where the toolbar holds every such
// word, at the caption floor where only that fits; the other columns share the rest. Where not
// even the floor fits, the shares stand and the caption is reported cut: on one line, its word
// whole, never broken or hyphenated.
TEST_F(Render, Star_Columns_Give_An_Image_Buttons_Caption_Room_For_Its_Longest_Word) {
    Load_Text(R"(
<Grid x:Name="Toolbar" Width="800" Height="64" HorizontalAlignment="Left" VerticalAlignment="Top">
  <Grid.ColumnDefinitions>
    <ColumnDefinition Width="*"/><ColumnDefinition Width="*"/><ColumnDefinition Width="*"/>
    <ColumnDefinition Width="*"/><ColumnDefinition Width="*"/>
  </Grid.ColumnDefinitions>
  <Button x:Name="B0" Grid.Column="0" Tag="OK" FontSize="13" Padding="0,2,0,2" BorderThickness="0">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/></Button>
  <Button x:Name="B1" Grid.Column="1" Tag="Einstellungen " FontSize="13" Padding="0,2,0,2" BorderThickness="0">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/></Button>
  <Button x:Name="B2" Grid.Column="2" Tag="OK" FontSize="13" Padding="0,2,0,2" BorderThickness="0">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/></Button>
  <Button x:Name="B3" Grid.Column="3" Tag="Gespeicherte Dateien" FontSize="13" Padding="0,2,0,2" BorderThickness="0">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/></Button>
  <Button x:Name="B4" Grid.Column="4" Tag="OK" FontSize="13" Padding="0,2,0,2" BorderThickness="0">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/></Button>
</Grid>)");
    const auto load = [&](double width) {
        page->Find_Name(L"Toolbar")->Set_Width(width);
        renderer.Render(*page);
    };
    const auto node = [&](const wchar_t* name) {
        return renderer.Get_Layout().Find(page->Find_Name(name).get());
    };
    // The widths the captions need, read from a toolbar wide enough for all.
    load(800);
    const double icon_only = node(L"B0")->least_width;
    EXPECT_NEAR(icon_only, 22 + look::Caption_Side_Room, 0.01);
    const double own = node(L"B1")->least_width + node(L"B3")->least_width;
    const double floor = node(L"B1")->least_width_at_floor + node(L"B3")->least_width_at_floor;
    ASSERT_LT(floor + 2, own);
    enum class Fit { Own, Floor, None };
    struct Case {
        const char* name;
        double width;  // of the toolbar
        Fit at;        // the size at which the long captions' words fit
        bool cut;
    };
    const Case cases[] = {{"room at the caption's size", own + 3 * icon_only + 30, Fit::Own, false},
                          {"room at the floor only", (own + floor) / 2 + 3 * icon_only, Fit::Floor, false},
                          {"no room even at the floor", floor + 3 * icon_only - 20, Fit::None, true}};
    for (const Case& c : cases) {
        load(c.width);
        double total = 0;
        for (const wchar_t* name : {L"B0", L"B1", L"B2", L"B3", L"B4"}) total += Bounds(name).width;
        EXPECT_NEAR(total, c.width, 0.5) << c.name;
        EXPECT_NEAR(Bounds(L"B0").width, Bounds(L"B2").width, 0.01) << c.name;
        EXPECT_NEAR(Bounds(L"B0").width, Bounds(L"B4").width, 0.01) << c.name;
        EXPECT_GE(Bounds(L"B0").width, icon_only - 0.01) << c.name;
        for (const wchar_t* name : {L"B1", L"B3"}) {
            const Node* n = node(name);
            ASSERT_TRUE(n && n->caption) << c.name;
            EXPECT_EQ(n->caption_cut, c.cut) << c.name << " " << xaml::Narrow(name);
            // The column is the caption's least width at the size the toolbar holds (which a
            // caption may fill at its own size, leaving no side room), or a share where none fits.
            EXPECT_LE(n->caption->Font_Size(), 13) << c.name << " " << xaml::Narrow(name);
            EXPECT_GE(n->caption->Font_Size(), look::Caption_Text_Floor)
                << c.name << " " << xaml::Narrow(name);
            const double column = c.at == Fit::Own     ? n->least_width
                                  : c.at == Fit::Floor ? n->least_width_at_floor
                                                       : c.width / 5;
            EXPECT_NEAR(n->bounds.width, column, 0.01) << c.name << " " << xaml::Narrow(name);
            if (c.cut) {
                EXPECT_EQ(n->caption->Font_Size(), look::Caption_Text_Floor)
                    << c.name << " " << xaml::Narrow(name);
            }
        }
        // One word a line, whole: "Einstellungen" on one, "Gespeicherte" and "Dateien" on two.
        EXPECT_EQ(pango_layout_get_line_count(node(L"B1")->caption->Pango()), 1) << c.name;
        EXPECT_EQ(pango_layout_get_line_count(node(L"B3")->caption->Pango()), 2) << c.name;
        const auto overflows = renderer.Text_Overflows(*page);
        EXPECT_EQ(overflows.size(), c.cut ? 2u : 0u) << c.name;
        // Reported with the width its longest word needs, wider than the box it was given.
        for (const Text_Overflow& o : overflows)
            EXPECT_GT(o.needed.width, o.box.width) << c.name << " " << xaml::Narrow(o.name);
    }
}

// A text block that fits its text to its box: whole on one line at its own size where it fits, on
// more lines between words, smaller down to the floor, and a word too long even then broken between
// its characters; a new text of the same length keeps the size found for the last one while it
// fits there, and is fitted anew when it does not.
TEST_F(Render, Text_Block_Fitted_To_Its_Box_Keeps_Its_Size_While_The_Length_Stays) {
    Load_Text(R"(
<StackPanel>
  <TextBlock x:Name="Value" Width="120" Height="40" FontSize="30" TextWrapping="WrapOrShrink" TextAlignment="Center"/>
  <TextBlock x:Name="Cell" Width="96" Height="34" FontSize="15" TextWrapping="WrapOrShrink" TextAlignment="Center"/>
  <TextBlock x:Name="Unit" Width="72" Height="90" FontSize="16" TextWrapping="WrapOrShrink"/>
</StackPanel>)");
    const auto block = [&](const wchar_t* name) { return page->Find<xaml::TextBlock>(name); };
    const auto drawn = [&](const wchar_t* name) {
        renderer.Render(*page);
        return renderer.Get_Layout().Find(block(name).get());
    };
    struct Step {
        const wchar_t* name;
        const wchar_t* text;
        double size;  // 0: below the element's own size, at least the floor
        int lines;
        bool cut;
    };
    // clang-format off
    const Step steps[] = {
        {L"Value", L"23.5", 30, 1, false},
        {L"Value", L"-1.5", 30, 1, false},            // same length: the size kept
        {L"Value", L"123.4567", 0, 1, false},         // longer: smaller
        {L"Value", L"888.8888", 0, 1, false},         // same length, laid out at the size found
        {L"Value", L"1.1", 30, 1, false},             // shorter: its own size again
        {L"Cell", L"-2500.0000", 15, 1, false},
        {L"Cell", L"11000000000.0000", 14, 2, false}, // too long a word even at the floor: broken
        {L"Cell", L"-1000000000.0000", 14, 2, false},
        {L"Cell", L"110000000000000000000000000000000.0000", 14, 4, true},
    };
    // clang-format on
    for (const Step& step : steps) {
        block(step.name)->Set_Text(step.text);
        const Node* n = drawn(step.name);
        ASSERT_TRUE(n && n->text) << xaml::Narrow(step.text);
        if (step.size > 0)
            EXPECT_EQ(n->text->Font_Size(), step.size) << xaml::Narrow(step.text);
        else
            EXPECT_TRUE(n->text->Font_Size() < 30 && n->text->Font_Size() >= look::Body_Text_Floor)
                << xaml::Narrow(step.text) << " at " << n->text->Font_Size();
        EXPECT_EQ(n->caption_cut, step.cut) << xaml::Narrow(step.text);
        if (!step.cut) {
            EXPECT_EQ(n->text->Line_Count(), step.lines) << xaml::Narrow(step.text);
            EXPECT_LE(n->text->Widest_Line(), n->bounds.width + 0.5) << xaml::Narrow(step.text);
            EXPECT_LE(n->text->Extent().height, n->bounds.height + 0.5) << xaml::Narrow(step.text);
        }
    }
    // The two texts of eight characters took one size: the second was laid out at the first's.
    block(L"Value")->Set_Text(L"123.4567");
    const double first = drawn(L"Value")->text->Font_Size();
    block(L"Value")->Set_Text(L"111.1111");
    EXPECT_EQ(drawn(L"Value")->text->Font_Size(), first);
    // A cut text is what the look check reports.
    std::vector<std::wstring> names;
    for (const Text_Overflow& o : renderer.Text_Overflows(*page)) names.push_back(o.name);
    EXPECT_EQ(names, std::vector<std::wstring>{L"Cell"});
    // A word of letters broken between its characters shows each of them and nothing else: no
    // hyphen is added at a line's end ("kgf/cm2_Ma-" / "nométric-" / "a" read as another unit).
    for (const wchar_t* word : {L"WWWWWWWWWWWWWWWWWWW", L"Corrente_Longa_Agua"}) {
        block(L"Unit")->Set_Text(word);
        const Node* n = drawn(L"Unit");
        ASSERT_TRUE(n && n->text);
        EXPECT_FALSE(n->caption_cut) << xaml::Narrow(word);
        ASSERT_GT(n->text->Line_Count(), 1) << xaml::Narrow(word);
        int glyphs = 0;
        PangoLayoutIter* run = pango_layout_get_iter(n->text->Pango());
        do {
            if (const PangoLayoutRun* r = pango_layout_iter_get_run_readonly(run))
                glyphs += r->glyphs->num_glyphs;
        } while (pango_layout_iter_next_run(run));
        pango_layout_iter_free(run);
        EXPECT_EQ(glyphs, static_cast<int>(std::wcslen(word))) << xaml::Narrow(word);
    }
}

TEST_F(Render, Wrapping_Button_Fits_Its_Text_To_Its_Face_On_More_Lines_Then_Smaller) {
    Load_Text(R"(
<StackPanel>
  <Button x:Name="Short" Width="148" Height="46" FontSize="18" TextWrapping="Wrap" Content="1 : Oven"/>
  <Button x:Name="Two_Lines" Width="148" Height="56" FontSize="18" TextWrapping="Wrap" Content="12 : Oven door on the left"/>
  <Button x:Name="Smaller" Width="148" Height="46" FontSize="18" TextWrapping="Wrap"
          Content="36 : Temperature of outlet"/>
  <Button x:Name="Long_Word" Width="148" Height="46" FontSize="18" TextWrapping="Wrap" Content="3 : Durchflussmesser"/>
  <Button x:Name="Never_Fits" Width="50" Height="30" FontSize="18" TextWrapping="Wrap" Content="Einstellungsmöglichkeiten"/>
  <Button x:Name="One_Line" Width="148" Height="46" FontSize="18" Content="3 : Durchflussmengenmessung"/>
</StackPanel>)");
    renderer.Render(*page);
    const auto node = [&](const wchar_t* name) {
        return renderer.Get_Layout().Find(page->Find_Name(name).get());
    };
    const double line = node(L"Short")->text->Extent().height;
    struct Case {
        const wchar_t* name;
        int lines;  // at the button's own size; 0: smaller than its own size
    };
    // clang-format off
    const Case cases[] = {
        {L"Short", 1},
        {L"Two_Lines", 2},
        {L"Smaller", 0},
        {L"Long_Word", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Node* n = node(c.name);
        ASSERT_TRUE(n && n->text) << xaml::Narrow(c.name);
        EXPECT_FALSE(n->caption_cut) << xaml::Narrow(c.name);
        const xaml::Thickness chrome = Layout::Chrome(*page->Find_Name(c.name));
        EXPECT_LE(n->text->Extent().width, n->bounds.width - chrome.left - chrome.right + 0.5)
            << xaml::Narrow(c.name);
        EXPECT_LE(n->text->Extent().height, n->bounds.height - chrome.top - chrome.bottom + 0.5)
            << xaml::Narrow(c.name);
        if (c.lines > 0) {
            EXPECT_NEAR(n->text->Extent().height, c.lines * line, 2) << xaml::Narrow(c.name);
        }
    }
    // A word too long for the face at the button's size takes a smaller one rather than breaking,
    // but never one below the body floor.
    EXPECT_LT(node(L"Long_Word")->text->Extent().height, 2 * line);
    for (const wchar_t* name : {L"Smaller", L"Long_Word", L"Never_Fits"}) {
        EXPECT_GE(node(name)->text->Font_Size(), look::Body_Text_Floor) << xaml::Narrow(name);
    }
    std::vector<std::wstring> names;
    for (const Text_Overflow& o : renderer.Text_Overflows(*page)) names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Never_Fits", L"One_Line"}));

    // The lines stand in the middle of the face: as much room to the left of the text as to the
    // right of it.
    const auto ink = [&](const wchar_t* name) {
        const Rect b = node(name)->bounds;
        int left = -1, right = -1;
        const auto y = static_cast<std::size_t>(b.y + b.height / 2);
        for (int x = static_cast<int>(b.x) + 2; x < static_cast<int>(b.Right()) - 2; ++x) {
            const std::uint32_t p = renderer.Pixels()[y * static_cast<std::size_t>(renderer.Stride()) / 4 +
                                                      static_cast<std::size_t>(x)];
            if ((p & 0xFFu) < 0x80u) {
                if (left < 0) left = x;
                right = x;
            }
        }
        return std::pair{left - b.x, b.Right() - right};
    };
    const auto [left, right] = ink(L"Short");
    EXPECT_NEAR(left, right, 4);
}

// A check box whose text may wrap puts it on more lines beside its glyph, from the left, and
// reports a word that no line holds.
TEST_F(Render, Wrapping_Check_Box_Puts_Its_Text_On_More_Lines_Beside_Its_Glyph) {
    Load_Text(R"(
<StackPanel>
  <CheckBox x:Name="Short" Width="200" Height="56" FontSize="14" TextWrapping="Wrap" Content="Boiler"/>
  <CheckBox x:Name="Words" Width="200" Height="56" FontSize="14" TextWrapping="Wrap" Content="Vorlauftemperatur Heizkreis Nord 2"/>
  <CheckBox x:Name="Long_Word" Width="120" Height="56" FontSize="14" TextWrapping="Wrap" Content="WWWWWWWWWWWWWWW"/>
  <CheckBox x:Name="One_Line" Width="120" Height="56" FontSize="14" Content="Vorlauftemperatur Heizkreis"/>
</StackPanel>)");
    renderer.Render(*page);
    const auto node = [&](const wchar_t* name) {
        return renderer.Get_Layout().Find(page->Find_Name(name).get());
    };
    const double line = node(L"Short")->text->Extent().height;
    const Node* words = node(L"Words");
    ASSERT_TRUE(words && words->text);
    EXPECT_NEAR(words->text->Extent().height, 2 * line, 2);
    EXPECT_LE(words->text->Extent().width, 200 - look::Check_Box_Size - look::Check_Gap + 0.5);
    EXPECT_GE(words->text->Font_Size(), look::Body_Text_Floor);
    std::vector<std::wstring> names;
    for (const Text_Overflow& o : renderer.Text_Overflows(*page)) names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Long_Word", L"One_Line"}));
    // The lines start beside the glyph, not centred in the rest of the box.
    const Rect b = words->bounds;
    int left = -1;
    const auto y = static_cast<std::size_t>(b.y + b.height / 2 - line / 2);
    for (int x = static_cast<int>(b.x + look::Check_Box_Size + 1); x < static_cast<int>(b.Right()); ++x) {
        const std::uint32_t p =
            renderer
                .Pixels()[y * static_cast<std::size_t>(renderer.Stride()) / 4 + static_cast<std::size_t>(x)];
        if ((p & 0xFFu) < 0x80u) {
            left = x;
            break;
        }
    }
    EXPECT_GE(left, 0);
    EXPECT_LT(left - (b.x + look::Check_Box_Size + look::Check_Gap), 4);
}

// A text that fits itself to its box (a live value over the whole content area) and spans a row
// that grows with its content (the tiles' row) besides a shared one is fitted to the rows it is
// given, not to unlimited room: nothing of it cut below.
TEST_F(Render, A_Text_Spanning_An_Auto_Row_And_A_Shared_One_Fits_The_Rows_It_Gets) {
    Load_Text(R"(
<Grid Width="400" Height="200">
  <Grid.RowDefinitions><RowDefinition Height="*"/><RowDefinition Height="Auto"/></Grid.RowDefinitions>
  <TextBlock x:Name="Value" Grid.RowSpan="2" FontSize="180" TextWrapping="WrapOrShrink" Text="0.0V"/>
  <Rectangle Grid.Row="1" Width="0" Height="76"/>
</Grid>)");
    renderer.Render(*page);
    std::vector<std::wstring> names;
    for (const Text_Overflow& o : renderer.Text_Overflows(*page)) names.push_back(o.name);
    EXPECT_EQ(names, std::vector<std::wstring>{});
    const Node* n = renderer.Get_Layout().Find(page->Find_Name(L"Value").get());
    ASSERT_TRUE(n && n->text);
    EXPECT_LT(n->text->Font_Size(), 180);
    EXPECT_LE(n->text->Extent().height, n->bounds.height + 0.5);
}

// A button, check box or image button whose text is data (a channel name the PC stored, 34 letters
// without a blank) fits it with TextWrapping="WrapOrShrink": on more lines, smaller down to its
// floor, and then a word wider than the face breaks between its characters, every one of them
// shown and no hyphen added; with "Wrap" the same word is cut and reported, for the page to give
// it room. Where even the broken lines do not fit, the text is reported.
TEST_F(Render, A_Face_That_Fits_Its_Text_Breaks_A_Word_Too_Wide_Even_At_The_Floor) {
    Load_Text(R"(
<StackPanel>
  <Button x:Name="Tile" Width="188" Height="68" FontSize="18" FontWeight="Bold" TextWrapping="WrapOrShrink"
          Content="1 : Corrente_Longa_Agua_Fria_Entrada_1"/>
  <Button x:Name="Tile_Words" Width="188" Height="68" FontSize="18" FontWeight="Bold" TextWrapping="WrapOrShrink"
          Content="2 : Kühlwasser Nord"/>
  <CheckBox x:Name="Slot" Width="240" Height="56" FontSize="14" TextWrapping="WrapOrShrink"
            Content="Corrente_Longa_Agua_Fria_Entrada_1"/>
  <Button x:Name="Enlarged" Width="188" Height="84" FontSize="16" FontWeight="Bold" BorderThickness="3"
          Padding="2,0,2,0" TextWrapping="WrapOrShrink" Tag="3 : Corrente_Longa_Agua_Fria_Entrada_3">
    <Path Width="20" Height="20" Stretch="Uniform" Fill="Black" Data="M0,0 L10,0 L10,10 Z"/></Button>
  <Button x:Name="Wrapped_Tile" Width="188" Height="68" FontSize="18" FontWeight="Bold" TextWrapping="Wrap"
          Content="1 : Corrente_Longa_Agua_Fria_Entrada_1"/>
  <Button x:Name="Too_Low" Width="188" Height="24" FontSize="18" TextWrapping="WrapOrShrink"
          Content="1 : Corrente_Longa_Agua_Fria_Entrada_1"/>
</StackPanel>)");
    renderer.Render(*page);
    struct Case {
        const wchar_t* name;
        bool broken;  // a word goes on between its characters
        bool reported;
    };
    // clang-format off
    const Case cases[] = {
        {L"Tile", true, false},
        {L"Tile_Words", false, false},
        {L"Slot", true, false},
        {L"Enlarged", true, false},
        {L"Wrapped_Tile", false, true},
        {L"Too_Low", false, true},
    };
    // clang-format on
    std::set<std::wstring> reported;
    for (const Text_Overflow& o : renderer.Text_Overflows(*page)) reported.insert(o.name);
    for (const Case& c : cases) {
        const auto element = page->Find_Name(c.name);
        const Node* n = renderer.Get_Layout().Find(element.get());
        ASSERT_TRUE(n) << xaml::Narrow(c.name);
        const bool image = Layout::Is_Image_Button(*element);
        const auto& text = image ? n->caption : n->text;
        ASSERT_TRUE(text) << xaml::Narrow(c.name);
        EXPECT_EQ(reported.count(c.name), c.reported ? 1u : 0u) << xaml::Narrow(c.name);
        EXPECT_EQ(n->caption_cut, c.reported) << xaml::Narrow(c.name);
        const std::wstring shown = image ? element->Get_Tag() : Shown_Text(*element);
        // Broken between its characters: some line ends inside a word, with no character added.
        const char* const all = pango_layout_get_text(text->Pango());
        EXPECT_EQ(std::string(all), xaml::Narrow(shown)) << xaml::Narrow(c.name);
        bool inside_word = false;
        for (PangoLayoutIter* lines = pango_layout_get_iter(text->Pango()); lines;) {
            const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(lines);
            const int end = line->start_index + line->length;
            if (end > 0 && all[end] != '\0' && all[end - 1] != ' ' && all[end] != ' ') inside_word = true;
            if (!pango_layout_iter_next_line(lines)) {
                pango_layout_iter_free(lines);
                lines = nullptr;
            }
        }
        EXPECT_EQ(inside_word, c.broken) << xaml::Narrow(c.name);
        if (c.reported) continue;
        // Every line within the face, at the body text's floor or above: a name under a tile's
        // symbol is data, not a toolbar caption.
        const double floor = look::Body_Text_Floor;
        EXPECT_GE(text->Font_Size(), floor) << xaml::Narrow(c.name);
        const Rect box = image ? n->caption_box : Deflate(n->bounds, Layout::Chrome(*element));
        const double glyph =
            element->Kind() == xaml::Element_Kind::CheckBox ? look::Check_Box_Size + look::Check_Gap : 0;
        EXPECT_LE(text->Widest_Line(), box.width - glyph + 0.5) << xaml::Narrow(c.name);
        EXPECT_LE(text->Extent().height, box.height + 0.5) << xaml::Narrow(c.name);
    }
}

TEST_F(Render, Text_Overflows_Name_Every_Text_That_Does_Not_Fit_Where_It_Is_Shown) {
    Load_Text(R"(
<Grid x:Name="Root">
  <Grid.ColumnDefinitions><ColumnDefinition Width="120"/><ColumnDefinition Width="*"/></Grid.ColumnDefinitions>
  <StackPanel x:Name="Column">
    <TextBlock x:Name="Fits" Text="Short"/>
    <TextBlock x:Name="Too_Wide" Text="A line far wider than the column"/>
    <TextBlock x:Name="Wrapped" TextWrapping="Wrap" Text="Words that wrap inside the column"/>
    <TextBlock x:Name="Word_Broken" TextWrapping="Wrap" Text="Unbreakablewordthatcannotwrap"/>
    <TextBlock x:Name="Too_Low" Height="8" Text="Low"/>
    <Button x:Name="Button_Fits" Content="OK"/>
    <Button x:Name="Button_Cut" Width="60" Content="Change Language"/>
    <CheckBox x:Name="Check_Cut" Width="90" Content="Do not show again"/>
    <TextBox x:Name="Scrolls" Width="60" Text="A text box scrolls its long text"/>
    <TextBlock x:Name="Collapsed" Visibility="Collapsed" Text="Hidden texts are not drawn at all"/>
  </StackPanel>
  <Border x:Name="Narrow" Grid.Column="1" Width="60" HorizontalAlignment="Left">
    <TextBlock x:Name="Spills" HorizontalAlignment="Left" Text="Spills out of its border"/>
  </Border>
</Grid>)");
    renderer.Render(*page);
    std::vector<std::wstring> names;
    for (const Text_Overflow& o : renderer.Text_Overflows(*page)) {
        names.push_back(o.name);
        EXPECT_TRUE(o.needed.width > o.box.width || o.needed.height > o.box.height || o.name == L"Spills")
            << xaml::Narrow(o.name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Too_Wide", L"Word_Broken", L"Too_Low", L"Button_Cut",
                                                L"Check_Cut", L"Spills"}));
}

TEST_F(Render, A_Touch_Reaches_The_Topmost_Visible_Enabled_Element_That_Takes_It) {
    Load_Text(R"(
<Grid x:Name="Root" Background="White">
  <Button x:Name="Under" Width="200" Height="100" HorizontalAlignment="Left" VerticalAlignment="Top" Content="Under"/>
  <Canvas x:Name="Overlay" Background="Transparent" Visibility="Collapsed"/>
  <Canvas x:Name="Glass"/>
  <Button x:Name="Off" Margin="300,0,0,0" Width="100" Height="50" HorizontalAlignment="Left" VerticalAlignment="Top" IsEnabled="False"/>
  <ScrollViewer x:Name="View" Margin="0,200,0,0" Height="50" Width="100" HorizontalAlignment="Left" VerticalAlignment="Top">
    <StackPanel>
      <Button x:Name="In_View" Height="40" Content="a"/>
      <Button x:Name="Below_View" Height="40" Content="b"/>
    </StackPanel>
  </ScrollViewer>
  <Canvas>
    <Rectangle x:Name="Low" Canvas.Left="500" Canvas.Top="300" Width="50" Height="50" Fill="Red" Canvas.ZIndex="2"/>
    <Rectangle x:Name="High" Canvas.Left="520" Canvas.Top="320" Width="50" Height="50" Fill="Blue" Canvas.ZIndex="1"/>
    <Polyline x:Name="Line" Canvas.Left="600" Canvas.Top="100" Points="0,0 100,0" Stroke="Black" StrokeThickness="2"/>
  </Canvas>
</Grid>)");
    renderer.Render(*page);
    const auto hit = [&](double x, double y) {
        xaml::Element* e = renderer.Hit_Test(*page, {x, y});
        return e ? xaml::Narrow(e->Get_Name()) : std::string("(none)");
    };
    // A panel without a background lets the touch through to the button below it.
    EXPECT_EQ(hit(50, 50), "Under");
    // A transparent overlay covers what is below once it is shown.
    Get(L"Overlay")->Set_Visibility(xaml::Visibility::Visible);
    renderer.Render(*page);
    EXPECT_EQ(hit(50, 50), "Overlay");
    Get(L"Overlay")->Set_Visibility(xaml::Visibility::Collapsed);
    renderer.Render(*page);
    // A disabled button takes no touch: the page's background behind it does.
    EXPECT_EQ(hit(320, 20), "Root");
    // Clipped away by the scroll viewer.
    EXPECT_EQ(Input_Router::Input_Target(renderer.Hit_Test(*page, {50, 210}))->Get_Name(), L"In_View");
    EXPECT_EQ(hit(50, 270), "Root");
    // The higher Canvas.ZIndex is on top, whatever the order of the children.
    EXPECT_EQ(hit(530, 330), "Low");
    // A line takes a touch near it, not far from it.
    EXPECT_EQ(hit(650, 103), "Line");
    EXPECT_EQ(hit(650, 120), "Root");
}

// Shared drawing options: an element's edge smoothing holds for its shapes and its children's,
// and the renderer's own smoothing for every element without options.
TEST_F(Render, Edge_Smoothing_Of_Shared_Options_Holds_For_The_Element_And_Its_Children) {
    Load_Text(R"(<Grid x:Name="Root" Background="White">
  <Canvas x:Name="Plot">
    <Polyline x:Name="Curve" Canvas.Left="100" Canvas.Top="100" Points="0,0 200,70" Stroke="Black" StrokeThickness="2"/>
  </Canvas>
</Grid>)");
    // The colours drawn where the slanted line runs.
    const auto shades = [&] {
        renderer.Render(*page);
        std::set<std::uint32_t> colours;
        for (int y = 95; y < 180; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const std::uint8_t*>(renderer.Pixels()) +
                static_cast<std::ptrdiff_t>(y) * renderer.Stride());
            for (int x = 95; x < 310; ++x) colours.insert(row[x] & 0xFFFFFF);
        }
        return colours.size();
    };
    EXPECT_GT(shades(), 2u) << "smoothed edges by default";
    const auto options = std::make_shared<xaml::Render_Options>();
    options->Set_Edge_Smoothing(xaml::Edge_Smoothing::None);
    ASSERT_EQ(Get(L"Plot")->Set_Render_Options(options), xaml::S_OK);
    EXPECT_EQ(shades(), 2u) << "black on white only";
    EXPECT_EQ(Against_Full_Redraw().differing, 0u);
    // The element's own options win over its parent's.
    const auto smooth = std::make_shared<xaml::Render_Options>();
    smooth->Set_Edge_Smoothing(xaml::Edge_Smoothing::Gray);
    ASSERT_EQ(Get(L"Curve")->Set_Render_Options(smooth), xaml::S_OK);
    EXPECT_GT(shades(), 2u);
    ASSERT_EQ(Get(L"Curve")->Set_Render_Options(nullptr), xaml::S_OK);
    ASSERT_EQ(Get(L"Plot")->Set_Render_Options(nullptr), xaml::S_OK);
    EXPECT_GT(shades(), 2u);
}

class Touch : public Render {
protected:
    std::unique_ptr<Input_Router> input;
    void Start(std::string_view body) {
        Load_Text(body);
        renderer.Render(*page);
        input = std::make_unique<Input_Router>(renderer, page);
    }
    Point Center(std::wstring_view name) {
        const Rect b = Bounds(name);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void Tap(Point p) {
        input->Pointer_Down(p);
        input->Pointer_Up(p);
    }
};

TEST_F(Touch, A_Button_Clicks_Only_When_Released_On_It) {
    Start(R"(
<StackPanel Background="White">
  <Button x:Name="A" Height="60" Content="A"/>
  <Button x:Name="B" Height="60" Content="B"/>
</StackPanel>)");
    int a = 0, b = 0;
    Get<xaml::Button>(L"A")->Click.Add([&](xaml::Element&, xaml::Routed_Event_Args&) { ++a; });
    Get<xaml::Button>(L"B")->Click.Add([&](xaml::Element&, xaml::Routed_Event_Args&) { ++b; });
    Tap(Center(L"A"));
    EXPECT_EQ(a, 1);
    // Pressed on A, released on B: neither clicks, and A has forgotten the press.
    input->Pointer_Down(Center(L"A"));
    input->Pointer_Up(Center(L"B"));
    input->Pointer_Up(Center(L"A"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // A disabled button ignores the touch.
    Get(L"B")->Set_Is_Enabled(false);
    Tap(Center(L"B"));
    EXPECT_EQ(b, 0);
}

TEST_F(Touch, Text_Box_Takes_The_Focus_And_The_Typed_Characters) {
    Start(R"(
<StackPanel Background="White">
  <TextBox x:Name="Name" MaxLength="6"/>
  <PasswordBox x:Name="Secret"/>
</StackPanel>)");
    std::vector<std::wstring> seen;
    Get<xaml::TextBox>(L"Name")->TextChanged.Add([&](xaml::Element& e, xaml::Text_Changed_Args&) {
        seen.push_back(static_cast<xaml::TextBox&>(e).Get_Text());
    });
    Tap(Center(L"Name"));
    EXPECT_TRUE(Get(L"Name")->Has_Focus());
    input->Type(L"CH01ab");
    input->Type(L"x");  // beyond MaxLength
    input->Key(xaml::Key::Back);
    EXPECT_EQ(Get<xaml::TextBox>(L"Name")->Get_Text(), L"CH01a");
    EXPECT_EQ(seen.size(), 7u);
    Tap(Center(L"Secret"));
    input->Type(L"pw");
    EXPECT_EQ(Get<xaml::PasswordBox>(L"Secret")->Get_Password(), L"pw");
    EXPECT_EQ(Get<xaml::TextBox>(L"Name")->Get_Text(), L"CH01a");
}

TEST_F(Touch, Combo_Box_Opens_Its_List_And_Takes_The_Pick) {
    Start(R"(
<StackPanel Background="White">
  <ComboBox x:Name="Unit" Width="200" HorizontalAlignment="Left">
    <ComboBoxItem Content="°C"/>
    <ComboBoxItem Content="°F"/>
    <ComboBoxItem Content="K"/>
  </ComboBox>
  <Button x:Name="Behind" Height="200" Content="behind"/>
</StackPanel>)");
    int clicks = 0;
    Get<xaml::Button>(L"Behind")->Click.Add([&](xaml::Element&, xaml::Routed_Event_Args&) { ++clicks; });
    std::vector<int> picked;
    Get<xaml::ComboBox>(L"Unit")->SelectionChanged.Add(
        [&](xaml::Element&, xaml::Selection_Changed_Args& a) { picked.push_back(a.new_index); });
    Tap(Center(L"Unit"));
    ASSERT_TRUE(renderer.Drop_Down());
    // The list lies over the button: a tap on its third row picks "K", not the button.
    const Rect unit = Bounds(L"Unit");
    Point third{unit.x + 20, 0};
    for (double y = unit.Bottom(); y < 480; y += 1) {
        if (renderer.Drop_Down_Item_At({third.x, y}) == 2) {
            third.y = y + 2;
            break;
        }
    }
    ASSERT_GT(third.y, 0);
    Tap(third);
    EXPECT_FALSE(renderer.Drop_Down());
    EXPECT_EQ(picked, (std::vector<int>{2}));
    EXPECT_EQ(clicks, 0);
    // Opened again and closed by a touch beside it: nothing picked, nothing clicked.
    Tap(Center(L"Unit"));
    ASSERT_TRUE(renderer.Drop_Down());
    Tap({700, 400});
    EXPECT_FALSE(renderer.Drop_Down());
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_EQ(clicks, 0);
}

// A list opens in its closed box's colours where its text reads on them (a dark theme's field);
// a box that shows a colour of its own opens on the plain field, with text that reads there.
TEST_F(Touch, An_Open_List_Takes_The_Colours_Of_Its_Box_Where_Its_Text_Reads_On_Them) {
    Start(R"(
<StackPanel Background="#FF121820">
  <ComboBox x:Name="Dark" Width="200" HorizontalAlignment="Left" Background="#FF2A3540" Foreground="#FFFFFFFF">
    <ComboBoxItem Content="Seconds"/><ComboBoxItem Content="Minutes"/><ComboBoxItem Content="Hours"/>
  </ComboBox>
  <ComboBox x:Name="Swatch" Width="200" HorizontalAlignment="Left" Background="#FFFFFF00" Foreground="#FFFFFFFF">
    <ComboBoxItem Content="Yellow"/><ComboBoxItem Content="Aqua"/><ComboBoxItem Content="Lime"/>
  </ComboBox>
</StackPanel>)");
    struct Case {
        const wchar_t* combo;
        std::uint32_t field;  // the list's fill
        bool light_text;
    };
    for (const Case c : {Case{L"Dark", 0x2A3540u, true}, Case{L"Swatch", 0xFFFFFFu, false}}) {
        SCOPED_TRACE(xaml::Narrow(c.combo));
        Get<xaml::ComboBox>(c.combo)->Set_Selected_Index(0);
        Tap(Center(c.combo));
        ASSERT_TRUE(renderer.Drop_Down());
        renderer.Render(*page);
        // The last row is not the selected one: its fill and its text are the list's own.
        const Rect box = Bounds(c.combo);
        int last = -1;
        double top = 0, bottom = 0;
        for (double y = box.Bottom(); y < 480; y += 1) {
            if (renderer.Drop_Down_Item_At({box.x + 20, y}) == 2) {
                if (last != 2) top = y;
                bottom = y;
            }
            last = renderer.Drop_Down_Item_At({box.x + 20, y});
        }
        ASSERT_GT(bottom, top);
        const auto pixel = [&](double x, double y) {
            return renderer.Pixels()[static_cast<std::size_t>(y) *
                                         static_cast<std::size_t>(renderer.Stride()) / 4 +
                                     static_cast<std::size_t>(x)] &
                   0xFFFFFFu;
        };
        EXPECT_EQ(pixel(box.Right() - 20, top + 2), c.field);
        // The darkest and the lightest pixel of the row's text.
        int darkest = 255, lightest = 0;
        for (double y = top; y <= bottom; y += 1) {
            for (double x = box.x + 4; x < box.x + 80; x += 1) {
                const int green = static_cast<int>((pixel(x, y) >> 8) & 0xFFu);
                darkest = std::min(darkest, green);
                lightest = std::max(lightest, green);
            }
        }
        if (c.light_text)
            EXPECT_GT(lightest, 0xD0);
        else
            EXPECT_LT(darkest, 0x40);
        Tap({700, 400});
        ASSERT_FALSE(renderer.Drop_Down());
    }
}

TEST_F(Touch, Slider_Follows_The_Touch_And_A_Drag_Scrolls_A_List) {
    Start(R"(
<StackPanel Background="White">
  <Slider x:Name="Level" Orientation="Horizontal" Minimum="0" Maximum="100" Width="210" HorizontalAlignment="Left"/>
  <ListBox x:Name="Rows" Height="100">
    <ListBoxItem Content="1" Height="40"/><ListBoxItem Content="2" Height="40"/><ListBoxItem Content="3" Height="40"/>
    <ListBoxItem Content="4" Height="40"/><ListBoxItem Content="5" Height="40"/>
  </ListBox>
</StackPanel>)");
    const Rect slider = Bounds(L"Level");
    input->Pointer_Down({slider.x + 5, slider.y + 10});
    input->Pointer_Move({slider.x + 105, slider.y + 10});
    input->Pointer_Up({slider.x + 105, slider.y + 10});
    EXPECT_NEAR(Get<xaml::Slider>(L"Level")->Get_Value(), 50, 0.5);

    const Rect list = Bounds(L"Rows");
    const Point start{list.x + 50, list.y + 80};
    input->Pointer_Down(start);
    input->Pointer_Move({start.x, start.y - 30});
    input->Pointer_Move({start.x, start.y - 60});
    input->Pointer_Up({start.x, start.y - 60});
    // A drag is no tap: nothing selected, and the rows moved up by the drag.
    EXPECT_EQ(Get<xaml::ListBox>(L"Rows")->Get_Selected_Index(), -1);
    const Node* rows = renderer.Get_Layout().Find(Get(L"Rows").get());
    EXPECT_NEAR(rows->scroll_offset, 60, 0.5);
    // A tap selects the row under it.
    Tap({list.x + 50, list.y + 10});
    EXPECT_EQ(Get<xaml::ListBox>(L"Rows")->Get_Selected_Index(), 1);
}

TEST_F(Touch, Strokes_On_A_Transparent_Surface_Reach_Its_Handlers_In_Order) {
    Start(R"(
<Grid Background="White">
  <Button x:Name="Under" Content="under"/>
  <Canvas x:Name="Ink" Background="Transparent">
    <Polyline x:Name="Stroke" Stroke="#FFFF0000" StrokeThickness="3"/>
  </Canvas>
</Grid>)");
    std::vector<std::string> seen;
    std::vector<std::pair<int, int>> trail;
    const auto take_trail = [&] {
        Mouse_Point points[64];
        int count = 0;
        ASSERT_TRUE(Get_Mouse_Move_Points(points, 64, &count));
        for (int i = 0; i < count; ++i) trail.emplace_back(points[i].x, points[i].y);
    };
    auto ink = Get(L"Ink");
    ink->MouseLeftButtonDown.Add([&](xaml::Element&, xaml::Pointer_Event_Args& a) {
        seen.push_back("down " + std::to_string(static_cast<int>(a.position.x)));
        take_trail();
    });
    ink->MouseMove.Add([&](xaml::Element&, xaml::Pointer_Event_Args& a) {
        seen.push_back("move " + std::to_string(static_cast<int>(a.position.x)));
        take_trail();
    });
    ink->MouseLeftButtonUp.Add([&](xaml::Element&, xaml::Pointer_Event_Args& a) {
        seen.push_back("up " + std::to_string(static_cast<int>(a.position.x)));
    });
    int clicks = 0;
    Get<xaml::Button>(L"Under")->Click.Add([&](xaml::Element&, xaml::Routed_Event_Args&) { ++clicks; });
    input->Pointer_Down({100, 100});
    input->Pointer_Move({110, 100});
    input->Pointer_Move({120, 104});
    input->Pointer_Up({130, 104});
    EXPECT_EQ(seen, (std::vector<std::string>{"down 100", "move 110", "move 120", "up 130"}));
    EXPECT_EQ(clicks, 0);
    // The positions passed through, in quarter pixels, each handed out once.
    EXPECT_EQ(trail, (std::vector<std::pair<int, int>>{{400, 400}, {440, 400}, {480, 416}}));
    Mouse_Point none[4];
    int count = -1;
    EXPECT_TRUE(Get_Mouse_Move_Points(none, 4, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(Get_Mouse_Move_Points(nullptr, 4, &count));
}

// ---- Scroll position -------------------------------------------------------------------------------

class Scrolling : public Touch {
protected:
    // The name of the element a touch at the point reaches (through an item's content to the item).
    std::string At(Point p) {
        xaml::Element* e = Input_Router::Input_Target(renderer.Hit_Test(*page, p));
        return e ? xaml::Narrow(e->Get_Name()) : std::string("(none)");
    }
};

TEST_F(Scrolling, A_Viewers_Offset_Is_Kept_Within_Its_Content_And_Touches_Land_On_What_Is_Shown_There) {
    Start(R"(
<Grid x:Name="Root" Background="White">
  <ScrollViewer x:Name="View" Width="200" Height="100" HorizontalAlignment="Left" VerticalAlignment="Top">
    <StackPanel>
      <Button x:Name="B0" Height="40" Content="0"/><Button x:Name="B1" Height="40" Content="1"/>
      <Button x:Name="B2" Height="40" Content="2"/><Button x:Name="B3" Height="40" Content="3"/>
      <Button x:Name="B4" Height="40" Content="4"/>
    </StackPanel>
  </ScrollViewer>
</Grid>)");
    const auto view = Get<xaml::ScrollViewer>(L"View");
    EXPECT_DOUBLE_EQ(view->Get_Extent_Height(), 200);
    EXPECT_DOUBLE_EQ(view->Get_Viewport_Height(), 100);
    EXPECT_DOUBLE_EQ(view->Get_Scrollable_Height(), 100);
    const Rect box = Bounds(L"View");
    struct Case {
        double asked, offset;
        bool moves;
        const char* at_top;  // the button a touch 5 px below the view's top reaches
    };
    const Case cases[] = {
        // clang-format off
        {50, 50, true, "B1"},
        {50, 50, false, "B1"},
        {1000, 100, true, "B2"},
        {-20, 0, true, "B0"},
        {NAN, 0, false, "B0"},
        {79, 79, true, "B2"},
        {120.5, 100, true, "B2"},
        // clang-format on
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->Scroll_To_Vertical_Offset(c.asked), c.moves) << c.asked;
        EXPECT_DOUBLE_EQ(view->Get_Vertical_Offset(), c.offset) << c.asked;
        renderer.Render(*page);
        EXPECT_EQ(At({box.x + 50, box.y + 5}), c.at_top) << c.asked;
        // Drawn at the offset as a renderer that never saw the page draws it.
        EXPECT_EQ(Against_Full_Redraw().differing, 0u) << c.asked;
    }
    // Scrolled to the end, the last button fills the view's bottom and takes the touch there;
    // nothing below the view does.
    EXPECT_EQ(At({box.x + 50, box.Bottom() - 5}), "B4");
    EXPECT_EQ(At({box.x + 50, box.Bottom() + 5}), "Root");
    int clicks = 0;
    Get<xaml::Button>(L"B4")->Click.Add([&](xaml::Element&, xaml::Routed_Event_Args&) { ++clicks; });
    Tap({box.x + 50, box.Bottom() - 5});
    EXPECT_EQ(clicks, 1);

    // Content that shrinks below the view brings the view back to the top.
    for (const wchar_t* name : {L"B2", L"B3", L"B4"}) Get(name)->Set_Visibility(xaml::Visibility::Collapsed);
    renderer.Render(*page);
    EXPECT_DOUBLE_EQ(view->Get_Vertical_Offset(), 0);
    EXPECT_DOUBLE_EQ(view->Get_Scrollable_Height(), 0);
    EXPECT_FALSE(view->Scroll_To_Vertical_Offset(30));
    EXPECT_EQ(At({box.x + 50, box.y + 5}), "B0");
}

TEST_F(Scrolling, An_Offset_Set_Before_The_First_Layout_Is_Kept_Within_The_Content_By_It) {
    Load_Text(R"(
<ScrollViewer x:Name="View" Height="100" VerticalAlignment="Top" Background="White">
  <StackPanel><Button Height="150" Content="a"/><Button Height="150" Content="b"/></StackPanel>
</ScrollViewer>)");
    const auto view = Get<xaml::ScrollViewer>(L"View");
    EXPECT_FALSE(view->Scroll_To_Vertical_Offset(-5));
    EXPECT_TRUE(view->Scroll_To_Vertical_Offset(900));
    EXPECT_DOUBLE_EQ(view->Get_Vertical_Offset(), 900);
    renderer.Render(*page);
    EXPECT_DOUBLE_EQ(view->Get_Vertical_Offset(), 200);
}

// A list of eight rows of 40 px in a box that shows about two and a half of them.
constexpr std::string_view Eight_Rows = R"(
<Grid Background="White">
  <ListBox x:Name="Rows" Width="200" Height="110" HorizontalAlignment="Left" VerticalAlignment="Top">
    <ListBoxItem x:Name="R0" Content="0" Height="40"/><ListBoxItem x:Name="R1" Content="1" Height="40"/>
    <ListBoxItem x:Name="R2" Content="2" Height="40"/><ListBoxItem x:Name="R3" Content="3" Height="40"/>
    <ListBoxItem x:Name="R4" Content="4" Height="40"/><ListBoxItem x:Name="R5" Content="5" Height="40"/>
    <ListBoxItem x:Name="R6" Content="6" Height="40"/><ListBoxItem x:Name="R7" Content="7" Height="40"/>
  </ListBox>
</Grid>)";

TEST_F(Scrolling, A_List_Brings_An_Item_Into_View_Moving_No_Further_Than_Needed) {
    Start(Eight_Rows);
    const auto list = Get<xaml::ListBox>(L"Rows");
    const double view = list->Get_Viewport_Height();
    ASSERT_GT(view, 80);
    ASSERT_LT(view, 120);
    EXPECT_DOUBLE_EQ(list->Get_Extent_Height(), 320);
    struct Step {
        int index;
        bool taken;
        double offset;  // the view's offset afterwards
    };
    const Step steps[] = {
        {1, true, 0},           // in view already: nothing moves
        {5, true, 240 - view},  // below: its bottom comes to the view's bottom
        {6, true, 280 - view},
        {5, true, 280 - view},  // wholly in view now
        {1, true, 40},          // above: its top comes to the view's top
        {0, true, 0},
        {7, true, 320 - view},   // the last row: the end of the list
        {8, false, 320 - view},  // past the last item: nothing scrolls
        {-1, false, 320 - view},
        {0, true, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(list->Scroll_Into_View(s.index), s.taken) << s.index;
        EXPECT_DOUBLE_EQ(list->Get_Vertical_Offset(), s.offset) << s.index;
        renderer.Render(*page);
        EXPECT_DOUBLE_EQ(list->Get_Vertical_Offset(), s.offset) << s.index;
        EXPECT_EQ(Against_Full_Redraw().differing, 0u) << s.index;
    }
    // Brought into view, the last row takes the touch where it is shown, and is picked by it.
    ASSERT_TRUE(list->Scroll_Into_View(7));
    renderer.Render(*page);
    const Rect box = Bounds(L"Rows");
    const Point last{box.x + 50, box.y + view - 10};
    EXPECT_EQ(At(last), "R7");
    Tap(last);
    EXPECT_EQ(list->Get_Selected_Index(), 7);
}

TEST_F(Scrolling, An_Item_Without_A_Place_Yet_Is_Brought_Into_View_By_The_Next_Layout) {
    Load_Text(Eight_Rows);
    const auto list = Get<xaml::ListBox>(L"Rows");
    // Before the first layout.
    EXPECT_TRUE(list->Scroll_Into_View(7));
    EXPECT_DOUBLE_EQ(list->Get_Vertical_Offset(), 0);
    renderer.Render(*page);
    input = std::make_unique<Input_Router>(renderer, page);
    const double view = list->Get_Viewport_Height();
    EXPECT_DOUBLE_EQ(list->Get_Vertical_Offset(), 320 - view);
    const Rect box = Bounds(L"Rows");
    EXPECT_EQ(At({box.x + 50, box.y + view - 10}), "R7");

    // Items added after the last layout: the new last item is placed by the next one.
    for (int i = 8; i < 10; ++i) {
        auto item = std::make_shared<xaml::ListBoxItem>();
        item->Set_Name(L"R" + std::to_wstring(i));
        item->Set_Height(40);
        item->Set_Content(std::to_wstring(i));
        ASSERT_TRUE(list->Get_Items().Add(item));
    }
    EXPECT_TRUE(list->Scroll_Into_View(9));
    renderer.Render(*page);
    EXPECT_DOUBLE_EQ(list->Get_Vertical_Offset(), 400 - view);
    EXPECT_EQ(At({box.x + 50, box.y + view - 10}), "R9");
    // A drag scrolls the same offset that code reads.
    const Point start{box.x + 50, box.y + 60};
    input->Pointer_Down(start);
    input->Pointer_Move({start.x, start.y + 30});
    input->Pointer_Move({start.x, start.y + 50});
    input->Pointer_Up({start.x, start.y + 50});
    EXPECT_DOUBLE_EQ(list->Get_Vertical_Offset(), 350 - view);
}

// Each rule of the look check broken once, beside texts that keep them all: the check names
// every broken one by its element and kind, and nothing else.
TEST_F(Render, Look_Findings_Name_Each_Broken_Rule_By_Element) {
    Load_Text(R"(
<Grid Background="#FF121820">
  <TextBlock x:Name="Fine" Text="Channel" FontSize="16" Foreground="#FFFFFFFF" Margin="10,10,0,0"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <TextBlock x:Name="Tiny" Text="Pin 9" FontSize="11" Foreground="#FFFFFFFF" Margin="10,60,0,0"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <TextBlock x:Name="Dark_On_Dark" Text="Model Number" FontSize="16" Foreground="#FF1A1A1A" Margin="10,110,0,0"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <TextBlock x:Name="Large_Blue" Text="Alarm" FontSize="20" Foreground="#FF2B78C2" Margin="200,10,0,0"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <Border Background="#FFFFFFFF" Margin="10,160,0,0" Width="200" Height="40" HorizontalAlignment="Left" VerticalAlignment="Top">
    <TextBlock x:Name="White_On_Panel" Text="to" FontSize="16" Foreground="#FFFFFFFF"/>
  </Border>
  <TextBlock x:Name="Cut" Text="Gespeicherte Dateien" FontSize="16" Foreground="#FFFFFFFF" Width="60" Margin="10,220,0,0"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <TextBlock x:Name="Under" Text="Hysteresis" FontSize="16" Foreground="#FFFFFFFF" Margin="300,100,0,0"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <TextBlock x:Name="Over" Text="Latching" FontSize="16" Foreground="#FFFFFFFF" Margin="330,104,0,0"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <Border Background="#FFF4F4F2" Margin="500,100,0,0" Width="200" Height="60" HorizontalAlignment="Left" VerticalAlignment="Top">
    <TextBlock x:Name="Hidden_By_Pop_Up" Text="Hidden" FontSize="16" Foreground="#FF1A1A1A"/>
  </Border>
  <TextBlock x:Name="Off_Frame" Text="Right" FontSize="16" Foreground="#FFFFFFFF" Margin="780,300,0,0" Width="60"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <Button x:Name="Caption" Tag="Einstellungen" FontSize="13" Width="100" Height="64" Margin="10,300,0,0"
          HorizontalAlignment="Left" VerticalAlignment="Top" Background="#FF24323F" Foreground="#FFFFFFFF">
    <Path Width="22" Height="22" Stretch="Uniform" Fill="White" Data="M0,0 L10,0 L10,10 Z"/>
  </Button>
  <Border Background="#FFF4F4F2" Margin="460,90,0,0" Width="300" Height="90" HorizontalAlignment="Left" VerticalAlignment="Top">
    <TextBlock Text="A pop-up over what lies below" FontSize="16" Foreground="#FF1A1A1A"/>
  </Border>
  <Grid x:Name="Content">
    <TextBlock x:Name="Time_Label" Text="10:02:07" FontSize="14" Foreground="#FFFFFFFF" Margin="300,400,0,0"
               HorizontalAlignment="Left" VerticalAlignment="Top"/>
    <Border x:Name="Tile" Background="#FF0000FF" Margin="280,408,0,0" Width="200" Height="60" HorizontalAlignment="Left"
            VerticalAlignment="Top"/>
  </Grid>
  <!-- Captions side by side: two with nothing between them read as one word; a third keeps its
       distance. -->
  <StackPanel Orientation="Horizontal" Margin="10,400,0,0" HorizontalAlignment="Left" VerticalAlignment="Top"
              Background="#FF24323F">
    <Button x:Name="Review_Caption" Content="Review" Padding="0" BorderThickness="0" FontSize="14" Height="44"
            Background="#FF24323F" Foreground="#FFFFFFFF"/>
    <Button x:Name="Rename_Caption" Content="Rename" Padding="0" BorderThickness="0" FontSize="14" Height="44"
            Background="#FF24323F" Foreground="#FFFFFFFF"/>
    <Button x:Name="Delete_Caption" Content="Delete" Padding="0" BorderThickness="0" FontSize="14" Height="44"
            Margin="8,0,0,0" Background="#FF24323F" Foreground="#FFFFFFFF"/>
  </StackPanel>
  <!-- Image buttons' captions, each centred under its icon: a caption as wide as its button beside
       a short one stands well apart from it; two that fill their buttons run together. -->
  <StackPanel Orientation="Horizontal" Margin="300,220,0,0" HorizontalAlignment="Left" VerticalAlignment="Top"
              Background="#FF24323F">
    <Button x:Name="Wide_Caption" Tag="Editar alarma" FontSize="13" Width="88" Height="64" Padding="0"
            BorderThickness="0" Background="#FF24323F" Foreground="#FFFFFFFF">
      <Path Width="22" Height="22" Stretch="Uniform" Fill="White" Data="M0,0 L10,0 L10,10 Z"/>
    </Button>
    <Button x:Name="Short_Caption" Tag="Eliminar" FontSize="13" Width="88" Height="64" Padding="0"
            BorderThickness="0" Background="#FF24323F" Foreground="#FFFFFFFF">
      <Path Width="22" Height="22" Stretch="Uniform" Fill="White" Data="M0,0 L10,0 L10,10 Z"/>
    </Button>
    <Button x:Name="Full_Caption" Tag="Eliminar" FontSize="13" Width="56" Height="64" Padding="0"
            BorderThickness="0" Background="#FF24323F" Foreground="#FFFFFFFF">
      <Path Width="22" Height="22" Stretch="Uniform" Fill="White" Data="M0,0 L10,0 L10,10 Z"/>
    </Button>
    <Button x:Name="Next_Caption" Tag="Eliminar" FontSize="13" Width="56" Height="64" Padding="0"
            BorderThickness="0" Background="#FF24323F" Foreground="#FFFFFFFF">
      <Path Width="22" Height="22" Stretch="Uniform" Fill="White" Data="M0,0 L10,0 L10,10 Z"/>
    </Button>
  </StackPanel>
  <!-- A menu of the window's pop-up layer opened over a label of another layer: not a fault. -->
  <TextBlock x:Name="Under_Menu" Text="10:02:09" FontSize="14" Foreground="#FFFFFFFF" Margin="520,410,0,0"
             HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <Border x:Name="Menu" Background="#FFF4F4F2" Margin="560,400,0,0" Width="100" Height="60" HorizontalAlignment="Left"
          VerticalAlignment="Top"/>
</Grid>)");
    std::map<std::string, std::string> found;  // element: kinds
    for (const Look_Finding& f : Look_Findings(renderer, *page)) {
        static const char* const kinds[] = {"cut",     "small",   "contrast", "outside",
                                            "overlap", "covered", "touch"};
        std::string& kinds_of = found[xaml::Narrow(f.name)];
        kinds_of += (kinds_of.empty() ? "" : " ") + std::string(kinds[static_cast<int>(f.kind)]);
        EXPECT_FALSE(Describe(f).empty());
    }
    const std::map<std::string, std::string> expected = {
        {"Tiny", "small"},
        {"Dark_On_Dark", "contrast"},
        {"White_On_Panel", "contrast"},
        {"Cut", "cut"},
        {"Under", "overlap"},
        {"Off_Frame", "cut outside"},
        // At the caption floor the word still does not fit: cut, not smaller.
        {"Caption", "cut"},
        // A panel laid over the lower half of a label, as the live tiles once lay over the time
        // axis: only fragments of it show.
        {"Time_Label", "covered"},
        {"Review_Caption", "touch"},
        {"Full_Caption", "touch"},
    };
    EXPECT_EQ(found, expected);
}

TEST(Look_Check, ContrastRatioIsWcags) {
    EXPECT_NEAR(Contrast_Ratio(xaml::Color::From_Argb(0xFF000000), xaml::Color::From_Argb(0xFFFFFFFF)), 21.0,
                0.01);
    EXPECT_NEAR(Contrast_Ratio(xaml::Color::From_Argb(0xFFFFFFFF), xaml::Color::From_Argb(0xFFFFFFFF)), 1.0,
                0.01);
    // The red warning on the dark card, as the Black theme first drew it.
    EXPECT_NEAR(Contrast_Ratio(xaml::Color::From_Argb(0xFFC62828), xaml::Color::From_Argb(0xFF1E2731)), 2.7,
                0.05);
}

// A logger's screen shows live values for weeks: each new value is a text laid out once, and the
// cache must not keep them all, nor lay out again the captions the page shows all the while.
// A text drawn by the engine, in black on white, with its top-left corner at (4, 4) of a
// picture of 120 x 40, under a clip as the renderer's redrawn part of a frame makes one; each
// pixel's darkness (0 to 255), by row.
std::vector<std::vector<int>> Drawn(Text_Engine& engine, const std::wstring& text, const Text_Style& style) {
    constexpr int width = 120, height = 40;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_rectangle(cr, 1, 1, width - 2, height - 2);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 4, 4);
    Text_Engine::Show(cr, *engine.Layout(text, style));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<std::vector<int>> dark(height, std::vector<int>(width));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) dark[y][x] = 255 - static_cast<int>(row[x] & 0xFF);
    }
    cairo_surface_destroy(surface);
    return dark;
}

// The first row of the picture with ink in it.
int First_Ink_Row(const std::vector<std::vector<int>>& dark) {
    for (std::size_t y = 0; y < dark.size(); ++y) {
        for (const int v : dark[y])
            if (v > 0) return static_cast<int>(y);
    }
    return static_cast<int>(dark.size());
}

TEST(Text_Drawing, A_T_Kerned_Under_Its_Neighbour_Keeps_Its_Bar_As_It_Is_Drawn_Alone) {
    Text_Engine engine;
    for (const double size : {14.0, 15.0, 16.0, 20.0}) {
        Text_Style style;
        style.size = size;
        const auto alone = Drawn(engine, L"T", style);
        // The T's bar stands above the small letters: its rows above the top of an "x" hold
        // nothing of the letters after it.
        const int top = First_Ink_Row(alone), small = First_Ink_Row(Drawn(engine, L"x", style));
        ASSERT_LT(top, small) << size;
        int left = 120, right = 0;  // the T's columns
        for (int y = top; y < small; ++y) {
            for (int x = 0; x < 120; ++x) {
                if (alone[y][x] > 0) left = std::min(left, x), right = std::max(right, x);
            }
        }
        for (const wchar_t* text : {L"Te", L"Ty", L"TypK", L"Termopar1", L"Temperature", L"Tw"}) {
            const auto whole = Drawn(engine, text, style);
            for (int y = top; y < small; ++y) {
                for (int x = left; x <= right; ++x) {
                    EXPECT_EQ(whole[y][x], alone[y][x])
                        << xaml::Narrow(text) << " at " << size << " px: row " << y << ", column " << x;
                }
            }
        }
    }
}

TEST(Text_Cache, Keeps_The_Texts_A_Page_Shows_And_Lets_Go_Of_Values_Shown_Long_Ago) {
    Text_Engine engine;
    const Text_Style style;
    std::vector<std::wstring> captions;
    std::vector<std::shared_ptr<const Text_Layout>> laid_out;
    for (int i = 0; i < 100; ++i) {
        captions.push_back(L"Channel " + std::to_wstring(i));
        laid_out.push_back(engine.Layout(captions.back(), style));
    }
    std::size_t most = 0;
    for (int tick = 0; tick < 300; ++tick) {
        for (int channel = 0; channel < 20; ++channel)
            (void)engine.Layout(std::to_wstring(tick * 20 + channel) + L".25", style);
        for (std::size_t i = 0; i < captions.size(); ++i)
            ASSERT_EQ(engine.Layout(captions[i], style), laid_out[i]) << "laid out again at tick " << tick;
        most = std::max(most, engine.Cache_Size());
    }
    EXPECT_LE(most, 2 * Text_Engine::Generation_Limit);
}

}  // namespace
}  // namespace platform::render::testing
