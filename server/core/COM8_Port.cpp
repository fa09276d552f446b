/*
 * Implements the server's serial port interface on top of the platform's device calls, with one
 * handle as its whole state. The handle is empty until Open succeeds and again after Close, and
 * the other calls test it first, so using a closed port gives a failure value instead of reaching
 * the driver. Callers get the object only through the factory function at the end.
 */
#include "server/core/COM8_Port.h"

#include <algorithm>

#include "platform/drivers/Stream_Device.h"
#include "platform/trace/Trace.h"

namespace server {

namespace {

// Reads return at once with what has arrived (at most 1 ms of waiting), so the main loop never
// blocks on the port; a reply write gives up after 10 ms.
constexpr platform::Port_Timeouts USB_Port_Timeouts{
    .read_interval = 1,
    .read_total_multiplier = 0,
    .read_total_constant = 1,
    .write_total_multiplier = 0,
    .write_total_constant = 10,
};
constexpr std::uint32_t USB_Baud_Rate = 115200;

class COM8_Port : public Serial_Port {
public:
    // Releases the device when the owner drops the port without closing it.
    ~COM8_Port() override { Close(); }

    bool Open() override {
        // Opening again first gives up the handle already held, so it is not lost when the new one
        // is stored.
        Close();
        handle_ = platform::Open_Device(USB_Port_Name);
        // Only a device that cannot be opened makes Open fail; refused time-outs or line settings
        // are traced and the port stays usable.
        if (!handle_) return false;
        if (!platform::Set_Port_Timeouts(handle_, USB_Port_Timeouts)) {
            platform::trace::Debug_Output("COM8: the time-outs were not taken");
        }
        platform::Port_State line;
        // The present state is read first so that fields not set below keep the driver's values.
        // If that read fails, nothing is written back.
        bool configured = platform::Get_Port_State(handle_, line);
        line.baud_rate = USB_Baud_Rate;
        line.byte_size = 8;
        line.parity = platform::Parity_None;
        line.stop_bits = platform::One_Stop_Bit;
        line.dtr_control = platform::Dtr_Control_Enable;
        configured = configured && platform::Set_Port_State(handle_, line);
        if (!configured) platform::trace::Debug_Output("COM8: the line settings were not taken");
        return true;
    }

    // May be called repeatedly: the handle is emptied even when the driver reports an error on
    // closing.
    void Close() override {
        if (handle_) (void)platform::Close_Device(handle_);
        handle_.reset();
    }

    // An empty result means a closed port or a failed read; a count of 0 is a successful read that
    // found nothing waiting.
    std::optional<std::size_t> Read(std::span<char> buffer) override {
        std::uint32_t count = 0;
        if (!handle_ || !platform::Read_Port(handle_, buffer.data(), buffer.size(), &count))
            return std::nullopt;
        return count;
    }

    // Reports only whether the driver call succeeded; the number of bytes taken is available from
    // Write_Some.
    bool Write(std::span<const char> bytes) override {
        std::uint32_t count = 0;
        return handle_ && platform::Write_Port(handle_, bytes.data(), bytes.size(), &count);
    }

    std::size_t Write_Some(std::span<const char> bytes) override {
        std::uint32_t count = 0;
        if (handle_) (void)platform::Write_Port(handle_, bytes.data(), bytes.size(), &count);
        // The count starts at 0, so a closed port yields 0, and it is capped so that a caller
        // advancing by it cannot run past its buffer.
        return std::min<std::size_t>(count, bytes.size());
    }

    void Discard_Pending() override {
        // The line is the pulled plug's alone: a plug after it has a line of its own.
        if (handle_ && !platform::Purge_Port(handle_, platform::Purge_Rx_Clear | platform::Purge_Tx_Clear))
            platform::trace::Debug_Output("COM8: what the cable left on the line was not dropped");
    }

    // A closed port counts as having no far end.
    bool Far_End_Open() override { return handle_ && platform::Port_Far_End_Open(handle_); }

private:
    platform::Device_Handle handle_;
};

}  // namespace

std::unique_ptr<Serial_Port> Make_COM8_Port() { return std::make_unique<COM8_Port>(); }

}  // namespace server
