#pragma once

// A reading source over the link's own store, fed with parsed channel-data frames: what the
// conversion pass meets in the program, without the link's threads, for tests and benchmarks.

#include <cstdint>
#include <vector>

#include "acq_engine/engine/Sample_Processing.h"
#include "acq_engine/frontend/Front_End_Calibration.h"
#include "acq_engine/frontend/Reading_Queues.h"
#include "common/frontend/Front_End_Frame.h"

namespace engine_testing {

class Frame_Source final : public Reading_Source {
public:
    // The front end's default calibration, or the one given.
    Frame_Source() { Load_Default_Calibration(calibration_); }
    explicit Frame_Source(const Calibration_Values& calibration) { calibration_.f_Values = calibration; }

    void Store(const std::vector<frontend::Channel_Entry>& entries) { queues_.Store_Frame(entries); }
    bool Pop_Raw_Value(int input, float& value) override {
        std::int32_t polarity = 1;
        return queues_.Pop(input, value, polarity);
    }
    bool Pop_Raw_Reading(int input, float& magnitude, std::int32_t& polarity) override {
        return queues_.Pop(input, magnitude, polarity);
    }
    bool Pop_Counter_Value(int input, double& value) override { return queues_.Pop_Count(input, value); }
    std::int32_t i32_Pending_Readings() const override { return queues_.Pending(); }
    std::int32_t i32_Queued_Readings(int input) const override { return queues_.Queued(input); }
    std::int32_t i32_Reading_Polarity(int input) const override { return queues_.Polarity(input); }
    bool Take_Readings(const Reading_Request& request, Taken_Readings& taken) override {
        int dropped = 0;
        return queues_.Take(request, taken, dropped);
    }
    Calibration_Values Calibration() const override { return calibration_.f_Values; }

private:
    Reading_Queues queues_;
    Front_End_Calibration calibration_;
};

}  // namespace engine_testing
