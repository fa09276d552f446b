#pragma once

// What every page's look tests share: the nine built-in languages and their message files, the
// switch to another language as the language screen makes it, the texts of a drawn frame that do
// not fit their boxes, the touch targets smaller than a finger, and the comparison of a frame with
// the page's reference picture.
//
// A test executable that includes this defines RENDER_TEST_DATA as its folder of reference
// pictures (see platform/render/testing/Render_Test_Support.h). Set RENDER_UPDATE_REFERENCE=1 to re-make
// the pictures on purpose; look at every one before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/File_Stream.h"
#include "platform/render/Image_Codec.h"
#include "platform/render/Look.h"
#include "platform/render/Look_Check.h"
#include "platform/render/Renderer.h"
#include "platform/render/testing/Render_Test_Support.h"
#include "platform/xaml/Controls.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/app/testing/Screen_Texts.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/testing/Core_Test_Support.h"

namespace page_look {

// The built-in languages in the order of the settings library's list.
inline constexpr const wchar_t* Language_Codes[] = {L"0409", L"040C", L"0410", L"0413", L"0407",
                                                    L"0416", L"0411", L"0412", L"0804"};
inline constexpr int Language_Count = static_cast<int>(std::size(Language_Codes));

// "ID;text" lines of a message file (ISO 8859-1, one byte a character), by ID.
inline std::map<std::string, std::wstring> Read_Message_File(const std::wstring& path) {
    auto stream = platform::fs::Open_Stream(path, "rb");
    if (!stream) return {};
    std::string bytes;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0) bytes.append(chunk, got);
    return screen_texts::Parse_Message_File(bytes);
}

// The message file of the language at `index` of Language_Codes, on the device root.
inline std::map<std::string, std::wstring> Read_Language_Messages(int index) {
    return Read_Message_File(std::wstring(L"\\NANDFlash\\") + Language_Codes[index] + L"\\Messages.txt");
}

// The settings library's first start on a device root: every language's folder with its message
// file. Call once per test, before the first page loads.
inline void Install_Languages() { (void)Param_Store::Configuration_Manager{}.Initialize_Language_List(); }

// As the language screen does it, then the settings library's part of the restart that follows;
// the page loaded next shows the new language.
inline void Switch_Language(int index) {
    Param_Store::Language_Parameters record{};
    (void)Configuration_Setting_Mapper::get_Instance()->Language_Configuration_Set(record, index);
    (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
}

// Every text of the frame drawn now that does not fit its box, as "name: text needs w x h in w x h".
inline std::vector<std::string> Overflows(platform::render::Renderer& renderer,
                                          platform::xaml::Element& root) {
    renderer.Render(root);
    std::vector<std::string> found;
    for (const platform::render::Text_Overflow& o : renderer.Text_Overflows(root)) {
        found.push_back(platform::xaml::Narrow(o.name) + ": \"" + platform::xaml::Narrow(o.text) +
                        "\" needs " + std::to_string(o.needed.width) + " x " +
                        std::to_string(o.needed.height) + " in " + std::to_string(o.box.width) + " x " +
                        std::to_string(o.box.height));
    }
    return found;
}

// The text the frame record (Renderer::Frame_Record) lists for the element named `name`; "<not
// drawn>" when no line names it.
inline std::string Recorded_Text(const std::string& record, std::string_view name) {
    std::size_t start = 0;
    while (start < record.size()) {
        std::size_t end = record.find('\n', start);
        if (end == std::string::npos) end = record.size();
        const std::string_view line(record.data() + start, end - start);
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second != std::string_view::npos && line.substr(first + 1, second - first - 1) == name) {
            const std::size_t last = line.rfind('\t');
            return std::string(line.substr(last + 1));
        }
        start = end + 1;
    }
    return "<not drawn>";
}

// The two themes, as the display options name their states.
inline constexpr const wchar_t* Themes[] = {L"White", L"Black"};

// The theme as the program sets it: the page and every page it holds go to the theme's state.
inline void Set_Theme(platform::xaml::Element& root, std::wstring_view theme) {
    if (auto* control = dynamic_cast<platform::xaml::UserControl*>(&root)) (void)control->Go_To_State(theme);
    for (const auto& child : root.Visual_Children()) Set_Theme(*child, theme);
}

// Every rule of the page contract that the view shown now breaks in either theme (texts cut,
// below their floor or their contrast, elements outside the frame, texts over each other), read
// from the renderer's records, each as "<where> <theme>: <finding>". `only`: the findings within
// that page of the tree drawn. `set_theme`: how the page takes a theme where the states alone do
// not do it all (default: Set_Theme). The page is left in the White theme.
using Theme_Setter = std::function<void(std::wstring_view)>;
inline std::vector<std::string> Look_Findings(platform::render::Renderer& renderer,
                                              platform::xaml::Element& root, const std::string& where,
                                              const platform::xaml::Element* only = nullptr,
                                              const Theme_Setter& set_theme = {}) {
    std::vector<std::string> found;
    for (const wchar_t* theme : {L"Black", L"White"}) {
        if (set_theme)
            set_theme(theme);
        else
            Set_Theme(root, theme);
        for (const auto& f : platform::render::Look_Findings(renderer, root, only)) {
            found.push_back(where + " " + platform::xaml::Narrow(theme) + ": " +
                            platform::render::Describe(f));
        }
        // LOOK_PNG_DIR=folder: every frame checked is also saved there, as
        // "<where> <theme>.png" with blanks as "_", for a person to look at.
        if (const char* folder = std::getenv("LOOK_PNG_DIR")) {
            std::string file = where + " " + platform::xaml::Narrow(theme) + ".png";
            std::replace(file.begin(), file.end(), ' ', '_');
            std::string error;
            (void)renderer.Save_Png(std::filesystem::path(folder) / file, error);
        }
    }
    return found;
}

// The findings that are known and left for a later change, one a line as Look_Findings names
// them, in ui/app/test_data/Known_Look_Findings.txt; the check passes over these and fails on any
// other. A finding mended is taken off the list.
inline const std::vector<std::string>& Known_Look_Findings() {
    static const std::vector<std::string> known = [] {
        std::vector<std::string> lines;
        std::ifstream in(std::string(RENDER_TEST_DATA) + "/../../app/test_data/Known_Look_Findings.txt");
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.front() != '#') lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }();
    return known;
}

// Fails on every finding of Look_Findings that is not a known one. `language`: index into
// Language_Codes, named in `where`.
inline void Expect_Look(platform::render::Renderer& renderer, platform::xaml::Element& root,
                        const std::string& page_and_state, int language,
                        const platform::xaml::Element* only = nullptr, const Theme_Setter& set_theme = {}) {
    const std::string where = page_and_state + " " + platform::xaml::Narrow(Language_Codes[language]);
    std::vector<std::string> unexpected;
    for (std::string& f : Look_Findings(renderer, root, where, only, set_theme)) {
        const auto& known = Known_Look_Findings();
        if (!std::binary_search(known.begin(), known.end(), f)) unexpected.push_back(std::move(f));
    }
    // LOOK_FINDINGS_OUT=file: every unexpected finding is also added to the file, for a person
    // to go through them all at once.
    if (const char* list = std::getenv("LOOK_FINDINGS_OUT")) {
        std::ofstream out(list, std::ios::app);
        for (const std::string& f : unexpected) out << f << '\n';
    }
    std::string listed;
    for (const std::string& f : unexpected) listed += "\n  " + f;
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " look findings:" << listed;
}

// The reference pictures beside English in the White theme that the list page, the form and the
// log-in, home and About screens also have: German and French in White, English in Black, named
// <page>_<state>_<suffix>.
struct Picture_Variant {
    int language;  // index into Language_Codes
    const wchar_t* theme;
    const char* suffix;
};
inline constexpr Picture_Variant Picture_Variants[] = {
    {3, L"White", "de"}, {1, L"White", "fr"}, {0, L"Black", "Black"}};

// Every control a finger presses that is shown in the frame drawn now and is smaller than 44 x 44,
// as "name: w x h".
inline std::vector<std::string> Small_Touch_Targets(platform::render::Renderer& renderer,
                                                    platform::xaml::Element& root) {
    using platform::xaml::Element_Kind;
    renderer.Render(root);
    std::vector<std::string> found;
    auto& layout = renderer.Get_Layout();
    for (const auto& [element, node] : layout.Nodes()) {
        const Element_Kind k = element->Kind();
        const bool touched =
            k == Element_Kind::Button || k == Element_Kind::RepeatButton || k == Element_Kind::ToggleButton ||
            k == Element_Kind::RadioButton || k == Element_Kind::CheckBox || k == Element_Kind::TextBox ||
            k == Element_Kind::PasswordBox || k == Element_Kind::ListBoxItem || k == Element_Kind::Slider;
        if (!touched || !node.visible || node.pass != layout.Pass()) continue;
        if (node.bounds.width < 44 || node.bounds.height < 44) {
            found.push_back(platform::xaml::Narrow(element->Get_Name()) + ": " +
                            std::to_string(node.bounds.width) + " x " + std::to_string(node.bounds.height));
        }
    }
    return found;
}

// Every entry box and list shown in the frame drawn now that stands on a light field (white text
// would read at less than 3:1 on it), as "name: #RRGGBB"; in the Black theme none does. A list
// that shows a colour of its own, as the colour lists do, is judged by that colour.
inline std::vector<std::string> Light_Fields(platform::render::Renderer& renderer,
                                             platform::xaml::Element& root) {
    using platform::xaml::Element_Kind;
    using platform::xaml::Property;
    renderer.Render(root);
    std::vector<std::string> found;
    auto& layout = renderer.Get_Layout();
    for (const auto& [element, node] : layout.Nodes()) {
        const Element_Kind k = element->Kind();
        const bool field =
            k == Element_Kind::TextBox || k == Element_Kind::PasswordBox || k == Element_Kind::ComboBox;
        if (!field || !node.visible || node.pass != layout.Pass() || node.bounds.Empty()) continue;
        platform::xaml::Color colour = platform::render::look::Field;
        if (element->Has_Value(Property::Background)) {
            if (const auto brush = element->Get_Background()) colour = brush->Get_Color();
        }
        if (platform::render::Contrast_Ratio(colour, platform::xaml::Color{255, 255, 255, 255}) < 3.0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "#%02X%02X%02X", colour.r, colour.g, colour.b);
            found.push_back(platform::xaml::Narrow(element->Get_Name()) + ": " + hex);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The frame drawn last compared with RENDER_TEST_DATA/<name>.png (800 x 480), as closely as
// platform/render/testing/Render_Test_Support.h says. A frame that differs is left in the temporary folder
// as <name>.drawn.png for a person to look at.
inline void Expect_Reference_Picture(const platform::render::Renderer& renderer, const std::string& name) {
    namespace fs = std::filesystem;
    namespace render = platform::render;
    const fs::path out = fs::temp_directory_path() / (name + ".drawn.png");
    std::string error;
    ASSERT_TRUE(renderer.Save_Png(out, error)) << error;
    const fs::path reference = render::testing::Test_Data() / (name + ".png");
    if (const char* update = std::getenv("RENDER_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        fs::copy_file(out, reference, fs::copy_options::overwrite_existing);
    }
    const std::string mismatch = render::testing::Reference_Mismatch(renderer, reference);
    EXPECT_EQ(mismatch, "") << "frame written to " << out;
    std::error_code ec;
    if (mismatch.empty()) fs::remove(out, ec);
}

// Each of the two themes on the page shown now: its "Black" and "White" states give the page's
// root its background brush and every text in `texts` the theme's text brush.
inline void Expect_Theme_Brushes(platform::xaml::Application& app, platform::xaml::UserControl& page,
                                 std::wstring_view page_name, std::initializer_list<const wchar_t*> texts) {
    const auto argb = [&](std::wstring_view key) {
        return app.Resources().Find_Brush(key)->Get_Color().Argb();
    };
    struct Theme {
        const wchar_t* state;
        const wchar_t* background;
        const wchar_t* text;
    };
    const std::string name = platform::xaml::Narrow(page_name);
    for (const Theme theme : {Theme{L"Black", L"BlackModeBackground", L"BlackModeTextColor"},
                              Theme{L"White", L"OffWhite", L"WhiteModeTextColor"}}) {
        ASSERT_TRUE(page.Go_To_State(theme.state));
        EXPECT_EQ(page.Find_Name(L"LayoutRoot")->Get_Background()->Get_Color().Argb(), argb(theme.background))
            << name << " " << platform::xaml::Narrow(theme.state);
        for (const wchar_t* text : texts) {
            // A text without a colour of its own takes the nearest one around it, as drawn.
            const platform::xaml::Element* element = page.Find_Name(text).get();
            ASSERT_TRUE(element) << platform::xaml::Narrow(text);
            while (element &&
                   !(element->Applies(platform::xaml::Property::Foreground) &&
                     element->Has_Value(platform::xaml::Property::Foreground) && element->Get_Foreground())) {
                element = element->Get_Parent();
            }
            ASSERT_TRUE(element) << platform::xaml::Narrow(text) << " has no colour";
            EXPECT_EQ(element->Get_Foreground()->Get_Color().Argb(), argb(theme.text))
                << name << " " << platform::xaml::Narrow(theme.state) << " " << platform::xaml::Narrow(text);
        }
    }
}

// A page shown as the program shows it, on a device root of its own with the real settings
// library, every language installed, the program's classes registered and its shared styles
// loaded, drawn by an 800 x 480 renderer of its own. Create the page, then Show(page).
class Page_Look_Test : public core_test::Device_Root_Test {
protected:
    platform::xaml::Application app;
    std::shared_ptr<platform::xaml::Visual_Host> host;
    platform::render::Renderer renderer{800, 480, nullptr};

    void SetUp() override {
        (void)Configuration_Setting_Mapper::get_Instance();
        Install_Languages();
        ASSERT_EQ(RegisterUserControls(), platform::xaml::S_OK);
        const auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), platform::xaml::S_OK) << app.Load_Error();
    }

    void TearDown() override { host.reset(); }

    // Hosts the page in the application's window, as the home page hosts its sub-pages.
    void Show(const std::shared_ptr<platform::xaml::UserControl>& page) {
        ASSERT_TRUE(page);
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
    }
};

}  // namespace page_look
