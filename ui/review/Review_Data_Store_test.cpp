// The review data store: memory follows the records stored, and nothing lands outside it.

#include "ui/review/Review_Data_Store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Review_Data_Store, TakesMemoryOnlyForTheRecordsStored) {
    Review_Data_Store store;
    EXPECT_EQ(store.Bytes_In_Use(), 0u);
    // One block of 500 records of 4 channels with labels.
    for (int r = 0; r < 500; ++r) {
        for (int c = 0; c < 4; ++c) ASSERT_TRUE(store.Set_Value(c, r, r * 10.0 + c));
        ASSERT_TRUE(store.Set_Label(r, "10:00:00.000"));
    }
    const std::size_t one_block = store.Bytes_In_Use();
    EXPECT_GT(one_block, 0u);
    EXPECT_LT(one_block, 512u * 1024u);

    // The last record of a full log costs one block per channel more, not the whole range.
    ASSERT_TRUE(store.Set_Value(3, Review_Data_Store::Record_Capacity - 1, 7.0));
    EXPECT_LT(store.Bytes_In_Use() - one_block, 64u * 1024u);
    EXPECT_EQ(store.Value(3, Review_Data_Store::Record_Capacity - 1), 7.0);
    EXPECT_EQ(store.Value(3, Review_Data_Store::Record_Capacity - 2), 0.0);
    EXPECT_EQ(store.Value(2, Review_Data_Store::Record_Capacity - 1), 0.0);
    EXPECT_EQ(store.Label(Review_Data_Store::Record_Capacity - 1), "");

    EXPECT_EQ(store.Value(1, 499), 4991.0);
    EXPECT_EQ(store.Label(499), "10:00:00.000");

    store.Clear();
    EXPECT_EQ(store.Bytes_In_Use(), 0u);
    EXPECT_EQ(store.Value(1, 499), 0.0);
    EXPECT_EQ(store.Label(499), "");
}

TEST(Review_Data_Store, RefusesEverythingOutsideItsRange) {
    Review_Data_Store store;
    const std::pair<int, int> outside[] = {
        {-1, 0}, {Review_Data_Store::Channel_Capacity, 0}, {0, -1}, {0, Review_Data_Store::Record_Capacity}};
    for (const auto& [channel, record] : outside) {
        EXPECT_FALSE(store.Set_Value(channel, record, 1.0)) << channel << " " << record;
        EXPECT_EQ(store.Value(channel, record), 0.0);
    }
    EXPECT_FALSE(store.Set_Label(-1, "x"));
    EXPECT_FALSE(store.Set_Label(Review_Data_Store::Record_Capacity, "x"));
    EXPECT_EQ(store.Label(-1), "");
    EXPECT_EQ(store.Bytes_In_Use(), 0u);
    store.Set_Channel_Index(Review_Data_Store::Channel_Capacity, 5);
    EXPECT_EQ(store.Channel_Index(Review_Data_Store::Channel_Capacity), -1);
}

TEST(Review_Data_Store, LabelsAreCutToTheirSlot) {
    Review_Data_Store store;
    const std::string long_label(40, 'x');
    ASSERT_TRUE(store.Set_Label(7, long_label));
    EXPECT_EQ(store.Label(7), long_label.substr(0, Review_Data_Store::Label_Capacity));
    // A shorter label replaces it whole, and the neighbours keep theirs.
    ASSERT_TRUE(store.Set_Label(8, "neighbour"));
    ASSERT_TRUE(store.Set_Label(7, "short"));
    EXPECT_EQ(store.Label(7), "short");
    EXPECT_EQ(store.Label(8), "neighbour");
}

}  // namespace
