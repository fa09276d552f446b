/*
 * Connects the loader link to the board's serial and GPIO drivers. The host opens a device and
 * moves its handle into a port or lines object, which owns it from then on and closes it on
 * destruction. A device that does not open gives a null pointer, so callers must test for it. The
 * event names shared with other programs are compared at build time, so a mismatch stops the
 * build.
 */
#include "boot_launcher/install/Device_Front_End.h"

#include <algorithm>

#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "platform/drivers/Stream_Device.h"

namespace launcher {

// The loader link names its events itself; they are the ones the other programs open.
static_assert(BSL_Request_Event_Name == named_objects::Fw_Upgradation_BSL_Event);
static_assert(Progress_Event_Name == named_objects::Firmware_Update_Progress_Changed);

namespace {

constexpr std::uint8_t Driver_Parity(Parity parity) {
    switch (parity) {
        case Parity::Odd: return platform::Parity_Odd;
        case Parity::Even: return platform::Parity_Even;
        case Parity::None: break;
    }
    return platform::Parity_None;
}

// A serial port of the board's serial driver.
class Driver_Serial_Port final : public Serial_Port {
public:
    explicit Driver_Serial_Port(platform::Device_Handle port) : port_(std::move(port)) {}
    ~Driver_Serial_Port() override { (void)platform::Close_Device(port_); }
    // Two copies would close the same handle twice, so the object cannot be copied.
    Driver_Serial_Port(const Driver_Serial_Port&) = delete;
    Driver_Serial_Port& operator=(const Driver_Serial_Port&) = delete;

    bool Write(std::span<const std::uint8_t> bytes) override {
        std::uint32_t written = 0;
        // A write the driver took only in part counts as failed.
        return platform::Write_Port(port_, bytes.data(), bytes.size(), &written) && written == bytes.size();
    }

    // The first byte is awaited for its own time; the rest of an answer follows at once, so the
    // read then ends at the first gap.
    std::ptrdiff_t Read(std::span<std::uint8_t> buffer, const Serial_Read_Timeouts& timeouts) override {
        // The first read below always asks for one byte, which an empty buffer has no room for.
        if (buffer.empty()) return 0;
        std::uint32_t got = 0;
        if (!platform::Set_Port_Timeouts(port_, {0, 0, timeouts.first_byte_ms, 0, 1000}) ||
            !platform::Read_Port(port_, buffer.data(), 1, &got)) {
            // -1 is a driver failure; silence until the timeout is 0, so a caller can tell the two
            // apart.
            return -1;
        }
        // Either nothing came in time, or the one byte asked for has filled the buffer. Both skip
        // the second read.
        if (got == 0 || buffer.size() == 1) return got;
        // A gap of 0 ms is raised to 1, so the read times set from it below are never zero.
        const std::uint32_t gap = std::max<std::uint32_t>(timeouts.inter_byte_gap_ms, 1);
        std::uint32_t more = 0;
        if (!platform::Set_Port_Timeouts(port_, {gap, 0, gap, 0, 1000}) ||
            !platform::Read_Port(port_, buffer.data() + 1, buffer.size() - 1, &more)) {
            // The first byte is already in the buffer here, but the caller gets -1 and no count
            // for it.
            return -1;
        }
        // Counts the first byte too: an 8-byte answer read into a 64-byte buffer gives 1 + 7 = 8.
        // If nothing follows the first byte, the result is 1.
        return static_cast<std::ptrdiff_t>(1 + more);
    }

    void Purge() override {
        (void)platform::Purge_Port(port_, platform::Purge_Tx_Abort | platform::Purge_Rx_Abort |
                                              platform::Purge_Tx_Clear | platform::Purge_Rx_Clear);
    }

private:
    platform::Device_Handle port_;
};

// The RST and TEST lines through the GPIO driver.
class Driver_Lines final : public Bsl_Entry_Lines {
public:
    explicit Driver_Lines(platform::Device_Handle gpio) : gpio_(std::move(gpio)) {}
    ~Driver_Lines() override { (void)platform::Close_Device(gpio_); }
    Driver_Lines(const Driver_Lines&) = delete;
    Driver_Lines& operator=(const Driver_Lines&) = delete;

    bool Set_Pin(std::uint32_t line) override { return GPIO_API::Set_Pin(gpio_, line); }
    bool Clear_Pin(std::uint32_t line) override { return GPIO_API::Clear_Pin(gpio_, line); }

private:
    platform::Device_Handle gpio_;
};

// Adds only the two ways to open devices; the other host calls come from Device_Bsl_Host.
class Board_Bsl_Host final : public Device_Bsl_Host {
public:
    std::unique_ptr<Serial_Port> Open_Port(std::wstring_view name,
                                           const Serial_Line_Settings& settings) override {
        platform::Device_Handle port = platform::Open_Device(name);
        if (!port) return nullptr;
        // Only the line settings change; flow control and the rest stay as the port has them.
        platform::Port_State state;
        if (platform::Get_Port_State(port, state)) {
            state.baud_rate = settings.baud_rate;
            state.byte_size = settings.data_bits;
            state.parity = Driver_Parity(settings.parity);
            // Every value other than Two selects one stop bit.
            state.stop_bits =
                settings.stop_bits == Stop_Bits::Two ? platform::Two_Stop_Bits : platform::One_Stop_Bit;
            state.dtr_control =
                settings.dtr_enabled ? platform::Dtr_Control_Enable : platform::Dtr_Control_Disable;
            (void)platform::Set_Port_State(port, state);
        }
        return std::make_unique<Driver_Serial_Port>(std::move(port));
    }

    std::unique_ptr<Bsl_Entry_Lines> Open_Lines() override {
        platform::Device_Handle gpio = GPIO_API::Open();
        if (!gpio) return nullptr;
        return std::make_unique<Driver_Lines>(std::move(gpio));
    }
};

}  // namespace

std::unique_ptr<Bsl_Host> Make_Device_Bsl_Host() { return std::make_unique<Board_Bsl_Host>(); }

}  // namespace launcher
