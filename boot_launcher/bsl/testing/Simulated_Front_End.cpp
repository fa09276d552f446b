/*
 * Puts a simulated bootstrap loader behind the port and line interfaces, so code that drives them
 * runs without hardware. Bytes written go straight into the model, and its answer waits in
 * from_loader until a read drains it. Port and lines hold only a reference to the
 * Simulated_Front_End, which must outlive them.
 */
#include "boot_launcher/bsl/testing/Simulated_Front_End.h"

namespace launcher::testing {

namespace {

// Bytes written reach the loader at once; its answer waits for the run's reads.
class Loader_Port : public Serial_Port {
public:
    explicit Loader_Port(Simulated_Front_End& front_end) : front_end_(front_end) {}

    bool Write(std::span<const std::uint8_t> bytes) override {
        const std::vector<std::uint8_t> answer = front_end_.model.Receive(bytes);
        front_end_.from_loader.insert(front_end_.from_loader.end(), answer.begin(), answer.end());
        return true;
    }
    // Never waits, whatever the timeouts: with 3 bytes queued and room for 10 it returns 3, and
    // with none queued it returns 0.
    std::ptrdiff_t Read(std::span<std::uint8_t> buffer, const Serial_Read_Timeouts&) override {
        std::size_t n = 0;
        for (; n < buffer.size() && !front_end_.from_loader.empty(); ++n) {
            buffer[n] = front_end_.from_loader.front();
            front_end_.from_loader.pop_front();
        }
        return static_cast<std::ptrdiff_t>(n);
    }
    // Drops unread answers only; the model keeps its state.
    void Purge() override { front_end_.from_loader.clear(); }

private:
    Simulated_Front_End& front_end_;
};

class Loader_Lines : public Bsl_Entry_Lines {
public:
    explicit Loader_Lines(Simulated_Front_End& front_end) : front_end_(front_end) {}

    bool Set_Pin(std::uint32_t line) override {
        front_end_.model.Set_Line(line, true);
        return true;
    }
    bool Clear_Pin(std::uint32_t line) override {
        front_end_.model.Set_Line(line, false);
        return true;
    }

private:
    Simulated_Front_End& front_end_;
};

}  // namespace

std::unique_ptr<Serial_Port> Simulated_Front_End::Open_Port(std::wstring_view name,
                                                            const Serial_Line_Settings&) {
    // Any name opens; it is recorded for the test to check.
    opened_ports.emplace_back(name);
    return std::make_unique<Loader_Port>(*this);
}

std::unique_ptr<Bsl_Entry_Lines> Simulated_Front_End::Open_Lines() {
    return std::make_unique<Loader_Lines>(*this);
}

}  // namespace launcher::testing
