#include "server/core/COM8_Port.h"

#include "platform/trace/Trace.h"

namespace server {

namespace {

// Stands in until the serial driver is part of the platform: the port never opens, so the main
// loop idles while a cable is reported.
class Unavailable_Port : public Serial_Port {
public:
    bool Open() override {
        platform::trace::Debug_Output("COM8: no serial driver");
        return false;
    }
    void Close() override {}
    std::optional<std::size_t> Read(std::span<char>) override { return std::nullopt; }
    bool Write(std::span<const char>) override { return false; }
};

}  // namespace

std::unique_ptr<Serial_Port> Make_COM8_Port() { return std::make_unique<Unavailable_Port>(); }

}  // namespace server
