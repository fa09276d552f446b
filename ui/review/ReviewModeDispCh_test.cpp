// The review's channel list as the home page uses it: the reader's rows handed to the page and
// the channels chosen read back, after touches on the rows' check boxes, with the fifth channel
// and the removal of the last one refused.

#include "ui/review/ReviewModeDispCh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/review/ReviewMode_ReadFile.h"
#include "ui/review/Review_Page_Test_Support.h"

namespace reviewmodedispch_test {
namespace {

using namespace platform::xaml;

class Review_Channel_Page : public review_test::Review_Page_Test<::ReviewModeDispCh> {
protected:
    Review_Channel_List channels;

    void SetUp() override {
        ReviewDispCh_Model::i32Selected_Count = 0;
        Review_Page_Test::SetUp();
    }

    void TearDown() override {
        channels = Review_Channel_List();
        Review_Page_Test::TearDown();
    }

    // The reader's rows of a log of `count` channels, the first four chosen as the reader
    // chooses them.
    void Read_Channels(int count) {
        ASSERT_EQ(ReviewDispCh_Model::Create(&channels.m_pReviewListModel), S_OK);
        (void)channels.m_pReviewListModel->Initialize(L"", L"", L"", -1, -1, L"", 0xFF000000);
        channels.m_pReviewChannelCollection = std::make_shared<Observable_Collection<ReviewDispCh_Model>>();
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<ReviewDispCh_Model> row;
            ASSERT_EQ(ReviewDispCh_Model::Create(&row), S_OK);
            (void)row->Initialize(std::to_wstring(i + 1), L"Ch " + std::to_wstring(i + 1), L"Voltage", 100, 1,
                                  L"V", 0xFF0000FF);
            if (i < ReviewDispCh_Model::Max_Selected) {
                (void)row->Set_Property(L"logFileSelected", Bag_Value(true));
                ++ReviewDispCh_Model::i32Selected_Count;
            }
            channels.m_pReviewChannelCollection->Append(std::move(row));
        }
    }
};

TEST_F(Review_Channel_Page, TheRowsHandedOverAreListedAndTheTouchedChoiceIsReadBack) {
    Read_Channels(6);
    sub->Fill(channels);
    ASSERT_EQ(List(L"ReviewMode_ChList")->Item_Count(), 6u);
    EXPECT_EQ(sub->Chosen(), (std::vector<int>{0, 1, 2, 3}));

    struct Step {
        const char* what;
        std::vector<std::size_t> touched;
        std::vector<int> chosen;
    };
    const Step steps[] = {
        {"a fifth channel is refused", {4}, {0, 1, 2, 3}},
        {"one out, another in", {1, 5}, {0, 2, 3, 5}},
        {"down to one", {2, 3, 5}, {0}},
        {"the last one stays", {0}, {0}},
        {"up to four again, in file order", {5, 1, 2}, {0, 1, 2, 5}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const std::size_t row : step.touched) Touch_Row(L"ReviewMode_ChList", row);
        EXPECT_EQ(sub->Chosen(), step.chosen);
    }
}

TEST_F(Review_Channel_Page, NoRowsListNothingAndChooseNothing) {
    sub->Fill(channels);
    EXPECT_TRUE(sub->Chosen().empty());
    Read_Channels(2);
    sub->Fill(channels);
    EXPECT_EQ(sub->Chosen(), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace reviewmodedispch_test
