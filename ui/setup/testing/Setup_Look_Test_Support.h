#pragma once

// For the look tests of the trigger and alarm pages: a caption a page sets at load, the element
// that shows it (as a content control's content or a text block's text) and its English text; and
// the pages shown alone as the program shows them, with the checks both tests make of every view.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/xaml/Controls.h"
#include "ui/app/App.h"
#include "ui/app/User_Control_Classes.h"
#include "ui/app/testing/Page_Look_Test_Support.h"

namespace setup_look {

enum class Shown_As { Content, Text };

struct Caption_Case {
    const char* id;
    const wchar_t* page;
    const wchar_t* element;
    Shown_As as;
    const wchar_t* english;
};

inline std::wstring Shown_Caption(const platform::xaml::Element& element, Shown_As as) {
    if (as == Shown_As::Content) {
        const auto* control = dynamic_cast<const platform::xaml::Content_Control*>(&element);
        return control ? control->Get_Content() : L"<not a content control>";
    }
    const auto* block = dynamic_cast<const platform::xaml::TextBlock*>(&element);
    return block ? block->Get_Text() : L"<not a text block>";
}

// A page of a class, made by the application as the home page makes it and shown alone in the
// default theme, with the texts of the current language as the program's start reads them.
class Setup_Page_Look : public page_look::Page_Look_Test {
protected:
    std::shared_ptr<platform::xaml::UserControl> page;
    std::unique_ptr<platform::render::Renderer> frame;

    // A view of a page: the page's class, the view's name, and the changes that show it on the
    // page just opened.
    struct View {
        const wchar_t* page;
        std::string name;
        std::function<void()> show;
    };

    void SetUp() override {
        Page_Look_Test::SetUp();
        ASSERT_EQ(App::Load_Language_Resources(), platform::xaml::S_OK);
    }

    void Switch_Language(int index) {
        page_look::Switch_Language(index);
        ASSERT_EQ(App::Load_Language_Resources(), platform::xaml::S_OK);
    }

    void TearDown() override {
        Page_Look_Test::TearDown();
        page.reset();
    }

    void Open(std::wstring_view class_name) {
        host.reset();
        page = app.Create_User_Control(*Class_Id_Of(class_name));
        ASSERT_TRUE(page);
        Show(page);
        (void)page->Go_To_State(L"White");
        // A renderer of its own per page: its layout is kept by element, and an element of the page
        // before may have left its place to one of this page.
        frame = std::make_unique<platform::render::Renderer>(800, 480, nullptr);
    }

    std::shared_ptr<platform::xaml::Element> Named(std::wstring_view name) const {
        return page->Find_Name(name);
    }

    // Each caption as its page shows it after load, letter for letter: the English text.
    void Expect_English_Captions(std::span<const Caption_Case> cases) {
        using platform::xaml::Narrow;
        for (const Caption_Case& c : cases) {
            Open(c.page);
            const auto element = Named(c.element);
            ASSERT_TRUE(element) << Narrow(c.element);
            EXPECT_EQ(Shown_Caption(*element, c.as), c.english) << Narrow(c.element) << " (" << c.id << ")";
        }
    }

    // Each caption as its page shows it after load: the text of its id in the message file.
    void Expect_Captions_Of(std::span<const Caption_Case> cases,
                            const std::map<std::string, std::wstring>& texts) {
        using platform::xaml::Narrow;
        for (const Caption_Case& c : cases) {
            Open(c.page);
            const auto text = texts.find(c.id);
            ASSERT_NE(text, texts.end()) << c.id;
            EXPECT_EQ(Shown_Caption(*Named(c.element), c.as), text->second)
                << Narrow(c.element) << " (" << c.id << ")";
        }
    }

    // In the language (an index into page_look::Language_Codes) no text of any view is cut or
    // overflows, and in the black theme no field stays light.
    void Expect_Nothing_Cut(const std::vector<View>& views, int language) {
        using platform::xaml::Narrow;
        for (const View& view : views) {
            Open(view.page);
            view.show();
            page_look::Expect_Look(*frame, *page, Narrow(view.page) + " " + view.name, language);
            page_look::Set_Theme(*page, L"Black");
            EXPECT_EQ(page_look::Light_Fields(*frame, *page), std::vector<std::string>{})
                << Narrow(view.page) << " " << view.name;
            page_look::Set_Theme(*page, L"White");
        }
    }

    void Expect_Finger_Sized(const std::vector<View>& views) {
        using platform::xaml::Narrow;
        for (const View& view : views) {
            Open(view.page);
            view.show();
            EXPECT_EQ(page_look::Small_Touch_Targets(*frame, *page), std::vector<std::string>{})
                << Narrow(view.page) << " " << view.name;
        }
    }

    // Every view but the help screens, as its reference picture "<page>_<view>".
    void Expect_Reference_Pictures(const std::vector<View>& views) {
        using platform::xaml::Narrow;
        for (const View& view : views) {
            if (view.name == "Help") continue;
            Open(view.page);
            view.show();
            frame->Render(*page);
            page_look::Expect_Reference_Picture(*frame, Narrow(view.page) + "_" + view.name);
        }
    }
};

}  // namespace setup_look
