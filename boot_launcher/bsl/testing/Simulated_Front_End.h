#pragma once

// The front end as devsim wires it, for the loader link's and the upgrade's tests: a port and the
// RST and TEST lines in front of the simulated bootstrap loader, all in the test's own process.
// It records what the run asked of the host; a test that needs more at those moments overrides
// the calls and calls these too.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boot_launcher/bsl/Bsl_Link.h"
#include "sim/bsl/Bsl_Model.h"

namespace launcher::testing {

class Simulated_Front_End : public Bsl_Host {
public:
    explicit Simulated_Front_End(board::Bsl_Entry_Mode mode) : model(mode) {}

    void Signal_BSL_Request() override { model.Enter_Loader(); }
    std::unique_ptr<Serial_Port> Open_Port(std::wstring_view name,
                                           const Serial_Line_Settings& settings) override;
    std::unique_ptr<Bsl_Entry_Lines> Open_Lines() override;
    void Pause(std::uint32_t ms) override { pauses.push_back(ms); }
    void Progress_Changed() override { ++progress; }

    board::Bsl_Model model;
    // What the loader answered and the run has not read yet.
    std::deque<std::uint8_t> from_loader;
    std::vector<std::wstring> opened_ports;
    std::vector<std::uint32_t> pauses;  // ms
    int progress = 0;
};

}  // namespace launcher::testing
