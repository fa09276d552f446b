#include "acq_engine/frontend/Calibration_Store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

Front_End_Calibration All(float value) {
    Front_End_Calibration store;
    store.f_Values.fill(value);
    return store;
}

// Every value of the copy came from one write: a conversion never meets a new gain beside an old
// offset. The writer replaces the whole store, as a read-back of every block would, while the
// reader copies it as the processing thread does.
TEST(Shared_Calibration_Store, IsReadWholeWhileAnotherThreadWritesIt) {
    Calibration_Store store;
    store.Commit(store.Snapshot(), All(0.0f));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (float generation = 1.0f; !stop.load(); generation += 1.0f) {
            const Front_End_Calibration before = store.Snapshot();
            store.Commit(before, All(generation));
        }
    });
    int torn = 0;
    float last = 0.0f;
    int changes = 0;
    // Until the reader has seen the store change often enough to have met writes in progress.
    for (int copies = 0; copies < 200000 && changes < 200; ++copies) {
        const Front_End_Calibration copy = store.Snapshot();
        for (float value : copy.f_Values) torn += value != copy.f_Values[0];
        if (copy.f_Values[0] != last) ++changes;
        last = copy.f_Values[0];
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(changes, 0);
}

// A reply is handled on a copy while the transmit thread stores the cold-junction offset it
// sends: the reply's block lands, the offset stays.
TEST(Shared_Calibration_Store, CommitWritesWhatTheCopyChangedAndKeepsOtherWrites) {
    Calibration_Store store;
    const Front_End_Calibration before = store.Snapshot();
    Front_End_Calibration after = before;
    after.f_Values[k_Cal_Thermocouple] = 1.25f;
    after.f_Values[k_Cal_Thermocouple + 1] = -0.5f;
    after.f_Values[k_Cal_PhotoMOS] = std::numeric_limits<float>::quiet_NaN();

    store.Update([](Front_End_Calibration& values) { values.f_Values[k_Cal_CJC_Scratch] = 0.75f; });
    store.Commit(before, after);

    const Front_End_Calibration now = store.Snapshot();
    EXPECT_EQ(now.f_Values[k_Cal_Thermocouple], 1.25f);
    EXPECT_EQ(now.f_Values[k_Cal_Thermocouple + 1], -0.5f);
    EXPECT_TRUE(std::isnan(now.f_Values[k_Cal_PhotoMOS]));
    EXPECT_EQ(now.f_Values[k_Cal_CJC_Scratch], 0.75f);
    EXPECT_EQ(now.f_Values[k_Cal_Voltage_Even], before.f_Values[k_Cal_Voltage_Even]);
}

}  // namespace
