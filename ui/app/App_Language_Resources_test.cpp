// The reload of the language's texts and the application resources that the home page runs
// before it sets its captions: on a device root with the real settings library, a switch of the
// current language changes the texts that the pages look up.

#include <gtest/gtest.h>

#include "settings/Configuration_Manager.h"
#include "ui/app/App.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/testing/Core_Test_Support.h"

namespace app_language_resources_test {

using namespace platform::xaml;

class Language_Resources : public core_test::Device_Root_Test {
protected:
    // The program's run, its mapper made as the program's start makes it: it installs the
    // languages and their message files on this test's root.
    Configuration_Setting_Mapper::Run run_;
    Language_Resources() { (void)Configuration_Setting_Mapper::get_Instance(); }
};

TEST_F(Language_Resources, TheTextsFollowTheCurrentLanguage) {
    Application app;
    struct Case {
        const wchar_t* language;
        const wchar_t* success;  // message 15001
    };
    for (const Case& c : {Case{L"0409", L"Success"}, Case{L"040C", L"succès "}, Case{L"0409", L"Success"}}) {
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(c.language),
                  Param_Store::Registry_Success);
        EXPECT_EQ(App::Load_Language_Resources(), S_OK) << Narrow(c.language);
        EXPECT_EQ(Message_Text(L"15001"), c.success) << Narrow(c.language);
    }
}

TEST_F(Language_Resources, TheApplicationResourcesAreReplacedWhole) {
    Application app;
    app.Set_Resources(Resource_Dictionary{});
    EXPECT_FALSE(app.Resources().Find_Brush(L"KavriBlue"));
    EXPECT_EQ(App::Load_Language_Resources(), S_OK);
    EXPECT_TRUE(app.Resources().Find_Brush(L"KavriBlue"));
}

TEST_F(Language_Resources, WithoutTheRuntimeTheTextsAreStillLoaded) {
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"040C"),
              Param_Store::Registry_Success);
    EXPECT_EQ(App::Load_Language_Resources(), E_FAIL);
    EXPECT_EQ(Message_Text(L"15002"), L"échec ");
}

}  // namespace app_language_resources_test
