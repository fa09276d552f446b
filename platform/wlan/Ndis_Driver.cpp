// "NDS0:", the network stack's control device: rebinding an adapter makes the stack take up the
// TCP/IP values of the adapter's registry key, which the board applies to its simulated adapter.

#include <string>

#include "platform/drivers/Board_Link.h"
#include "platform/drivers/Driver_Detail.h"
#include "platform/fs/Wide_Text.h"
#include "platform/wlan/Wlan.h"

namespace platform {
namespace {

class Ndis_Device final : public Stream_Device {
public:
    bool Io_Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t>,
                    std::uint32_t& returned) override {
        returned = 0;
        if (closed_ || code != wlan::IOCTL_NDIS_REBIND_ADAPTER) return false;
        // The adapter name: UTF-16 up to its terminator, which must lie within the input.
        std::u16string name;
        bool terminated = false;
        for (std::size_t at = 0; at + 1 < in.size(); at += 2) {
            char16_t unit = static_cast<char16_t>(in[at] | (in[at + 1] << 8));
            if (unit == u'\0') {
                terminated = true;
                break;
            }
            name.push_back(unit);
        }
        std::string adapter = To_Utf8(From_Utf16(name));
        if (!terminated || adapter.empty() || adapter.find_first_of(" \r\n") != std::string::npos)
            return false;
        auto reply = board_link::Request("adapter rebind " + adapter);
        return reply && reply->ok;
    }
    void Close() override { closed_ = true; }

private:
    bool closed_ = false;
};

}  // namespace

namespace driver_detail {
Device_Handle Open_Ndis() { return std::make_shared<Ndis_Device>(); }
}  // namespace driver_detail

}  // namespace platform
