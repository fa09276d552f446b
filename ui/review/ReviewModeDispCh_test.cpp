// The review's channel list as the home page uses it: the reader's rows handed to the page and
// the channels chosen read back, after touches on the rows' check boxes, with the fifth channel
// and the removal of the last one refused.

#include "ui/review/ReviewModeDispCh.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/fs/Wide_Text.h"
#include "ui/review/ReviewMode_ReadFile.h"
#include "ui/review/testing/Review_Page_Test_Support.h"

namespace reviewmodedispch_test {
namespace {

using namespace platform::xaml;

namespace rf = ReviewMode_ReadFile;

class Review_Channel_Page : public review_test::Review_Page_Test<::ReviewModeDispCh> {
protected:
    rf::Log_Reader reader_;

    // A stored log of `count` channels read by the review's reader, which lists its rows and
    // chooses the first four.
    void Read_Channels(int count) {
        const std::wstring path = L"\\NANDFlash\\channels.csv";
        samplestore::Log_Header header;
        header.logging_rate_name = "1 s";
        for (int i = 0; i < count; ++i) {
            samplestore::Channel_Info info;
            info.number = std::to_string(i + 1);
            info.name = "Ch " + std::to_string(i + 1);
            info.input_type = "Voltage";
            info.display_high = 100.0;
            info.decimal_places = 1;
            info.unit = "V";
            info.colour = "Blue";
            header.channels.push_back(info);
        }
        {
            auto stream = review_test::Start_Log(path, header);
            ASSERT_TRUE(stream);
            const std::vector<std::optional<double>> values(static_cast<std::size_t>(count), 1.0);
            const std::string row =
                samplestore::Format_Row(1, review_test::Log_Day(), values, header.channels);
            std::fwrite(row.data(), 1, row.size(), stream.get());
        }
        ASSERT_TRUE(reader_.Set_File_Name(platform::To_Utf8(path)));
        ASSERT_EQ(reader_.Read_Full_File(), rf::Read_Ok);
    }
};

TEST_F(Review_Channel_Page, TheRowsHandedOverAreListedAndTheTouchedChoiceIsReadBack) {
    Read_Channels(6);
    sub->Fill(reader_.Channel_List());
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
    sub->Fill(reader_.Channel_List());
    EXPECT_TRUE(sub->Chosen().empty());
    Read_Channels(2);
    sub->Fill(reader_.Channel_List());
    EXPECT_EQ(sub->Chosen(), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace reviewmodedispch_test
