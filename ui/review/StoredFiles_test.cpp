// The stored-files page as the home page uses it: the rename form's record loaded and collected,
// the rows it lists and the ones checked in them, the rename form opened for the first checked
// row, all driven and read through the page's elements.

#include "ui/review/StoredFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"
#include "ui/review/testing/Review_Page_Test_Support.h"

namespace storedfiles_test {
namespace {

using namespace platform::xaml;

class Stored_Files_Page : public review_test::Review_Page_Test<::StoredFiles> {
protected:
    std::shared_ptr<Row_List<StoredFileModel>> rows = std::make_shared<Row_List<StoredFileModel>>();

    // The files listed as the home page lists a folder: one row each, none checked.
    void List_Files(const std::vector<std::wstring>& names) {
        auto context = std::make_shared<StoredFileModel>();
        (void)context->Initialize(L"", L"", L"", L"");
        (void)context->SetCollection(rows->Get_Collection());
        for (const auto& name : names) {
            auto row = std::make_shared<StoredFileModel>();
            (void)row->Initialize(name, L"31/12/2026 09:00", L"File", L"1 KB");
            (*rows)->Append(std::move(row));
        }
        sub->Fill(context);
    }

    std::wstring Text(std::wstring_view box) const { return driver->Find_As<TextBox>(box)->Get_Text(); }

    bool Shown(std::wstring_view name) const {
        const auto element = driver->Find(name);
        return element && element->Get_Visibility() == Visibility::Visible;
    }
};

TEST_F(Stored_Files_Page, TheRenameFormShowsTheRecordItLoadsAndCollectsWhatItShows) {
    struct Case {
        const char* what;
        Stored_File_Rename loaded;
        Stored_File_Rename shown;
    };
    const Case cases[] = {
        // clang-format off
        {"a log and its new name", {L"31_12_2026_09_00_00.csv", L"Boiler_test"},
         {L"31_12_2026_09_00_00.csv", L"Boiler_test"}},
        {"a capture", {L"Screen_1.jpg", L"Night run 2"}, {L"Screen_1.jpg", L"Night run 2"}},
        {"an empty form", {L"", L""}, {L"", L""}},
        {"letters beyond ASCII", {L"Kessel.csv", L"Kessel_\u00e4\u00df\u00e9"},
         {L"Kessel.csv", L"Kessel_\u00e4\u00df\u00e9"}},
        // The new name is filtered as when typed: no leading blank, nothing that breaks a path.
        {"leading blanks", {L"a.csv", L"  new"}, {L"a.csv", L"new"}},
        {"path characters", {L"a.csv", L"x/y\\z;~`"}, {L"a.csv", L"xyz"}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sub->Load_Record(&c.loaded);
        EXPECT_EQ(Text(L"Source_Name"), c.shown.source);
        EXPECT_EQ(Text(L"Target_Name"), c.shown.target);
        EXPECT_EQ(sub->Collect_Record({}), c.shown);
    }
}

TEST_F(Stored_Files_Page, TheCheckedRowsAreChosenAndTheFirstOneIsRenamed) {
    const std::vector<std::wstring> names = {L"a.csv", L"b.csv", L"c.csv", L"d.csv"};
    List_Files(names);
    ASSERT_EQ(List(L"StoredList")->Item_Count(), names.size());
    EXPECT_EQ(sub->Listed_Rows()->Size(), names.size());

    // Nothing checked: nothing chosen, and no rename form.
    EXPECT_TRUE(sub->Chosen().empty());
    EXPECT_EQ(sub->Open_Rename(), -1);
    EXPECT_FALSE(sub->Is_Renaming());
    EXPECT_TRUE(Shown(L"StoredList"));

    struct Step {
        std::size_t touched;
        std::vector<std::wstring> chosen;
    };
    const Step steps[] = {
        {2, {L"c.csv"}},
        {0, {L"a.csv", L"c.csv"}},
        {3, {L"a.csv", L"c.csv", L"d.csv"}},
        {0, {L"c.csv", L"d.csv"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.touched);
        Touch_Row(L"StoredList", step.touched);
        EXPECT_EQ(sub->Chosen(), step.chosen);
    }

    // The form takes the list's place for the first checked row, its new name empty; what the
    // operator types there is what the page collects.
    const Stored_File_Rename before{L"old.csv", L"left from before"};
    sub->Load_Record(&before);
    EXPECT_EQ(sub->Open_Rename(), 2);
    EXPECT_EQ(sub->Collect_Record({}), (Stored_File_Rename{L"c.csv", L""}));
    EXPECT_TRUE(sub->Is_Renaming());
    EXPECT_TRUE(Shown(L"Rename_Grid"));
    EXPECT_FALSE(Shown(L"StoredList"));
    EXPECT_FALSE(Shown(L"SelectAllStorageFiles"));
    ASSERT_TRUE(driver->Type(L"Target_Name", L"Typed_name"));
    EXPECT_EQ(sub->Collect_Record({}), (Stored_File_Rename{L"c.csv", L"Typed_name"}));
    sub->Close_Rename();
    EXPECT_FALSE(sub->Is_Renaming());
    EXPECT_TRUE(Shown(L"StoredList"));
    EXPECT_TRUE(Shown(L"SelectAllStorageFiles"));
}

}  // namespace
}  // namespace storedfiles_test
