/*
 * Turns a device name into a driver object and passes later calls on its handle to that object.
 * Open_Device picks the opener; control requests then go straight to the driver's Io_Control,
 * while the port functions first get a Serial_Port through Port_Of and fail for any other driver.
 * Settings, time-outs and the closed mark live in the device object, so all copies of a handle
 * share them. Closing marks the object closed, and it is destroyed once the last copy is gone.
 */
#include "platform/drivers/Stream_Device.h"

#include <array>
#include <cwctype>
#include <string>

#include "platform/drivers/Driver_Detail.h"
#include "platform/drivers/Serial_Port.h"

namespace platform {
namespace {

enum class Driver { I2C1, I2C2, GPT1, PWM1, IOT1, COM8, COM3, NDS0 };

struct Driver_Name {
    std::wstring_view name;
    Driver driver;
};

// Names are kept in upper case with their colon, because Open_Device compares the whole
// upper-cased string: "com8:" matches, "COM8" does not. A new entry also needs its case in the
// switch there.
constexpr std::array Driver_Names = {
    Driver_Name{L"I2C1:", Driver::I2C1}, Driver_Name{L"I2C2:", Driver::I2C2},
    Driver_Name{L"GPT1:", Driver::GPT1}, Driver_Name{L"PWM1:", Driver::PWM1},
    Driver_Name{L"IOT1:", Driver::IOT1}, Driver_Name{L"COM8:", Driver::COM8},
    Driver_Name{L"COM3:", Driver::COM3}, Driver_Name{L"NDS0:", Driver::NDS0},
};

// The device answers for its own type through a virtual call. The result points at the port but
// shares the handle's reference count.
std::shared_ptr<Serial_Port> Port_Of(const Device_Handle& handle) {
    if (!handle) return nullptr;
    Serial_Port* port = handle->As_Serial_Port();
    if (port == nullptr) return nullptr;
    return std::shared_ptr<Serial_Port>(handle, port);  // keeps the device alive during the call
}

}  // namespace

Device_Handle Open_Device(std::wstring_view name) {
    std::wstring upper(name);
    for (auto& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    for (const auto& entry : Driver_Names) {
        if (entry.name != upper) continue;
        switch (entry.driver) {
            case Driver::I2C1: return driver_detail::Open_I2C(1);
            case Driver::I2C2: return driver_detail::Open_I2C(2);
            case Driver::GPT1: return driver_detail::Open_Timer();
            case Driver::PWM1: return driver_detail::Open_Pwm();
            case Driver::IOT1: return driver_detail::Open_Gpio();
            // The port name goes on without the colon, as it becomes part of the request to the
            // board: "com open COM8".
            case Driver::COM8: return driver_detail::Open_Serial_Port("COM8");
            case Driver::COM3: return driver_detail::Open_Serial_Port("COM3");
            case Driver::NDS0: return driver_detail::Open_Ndis();
        }
    }
    return nullptr;
}

bool Device_Io_Control(const Device_Handle& device, std::uint32_t code, const void* in, std::size_t in_size,
                       void* out, std::size_t out_size, std::uint32_t* bytes_returned) {
    // Cleared before the checks, so a refused call reports 0 and not the caller's old value.
    if (bytes_returned != nullptr) *bytes_returned = 0;
    Device_Handle keep = device;
    // A null pointer is accepted with size 0 and gives the driver an empty span.
    if (!keep || (in == nullptr && in_size != 0) || (out == nullptr && out_size != 0)) return false;
    std::uint32_t returned = 0;
    bool done = keep->Io_Control(code, {static_cast<const std::uint8_t*>(in), in_size},
                                 {static_cast<std::uint8_t*>(out), out_size}, returned);
    if (bytes_returned != nullptr) *bytes_returned = returned;
    return done;
}

// Close comes before the reset: dropping this reference alone would leave the other copies usable.
// A second call on the same variable finds it empty and returns false.
bool Close_Device(Device_Handle& device) {
    if (!device) return false;
    device->Close();
    device.reset();
    return true;
}

bool Get_Port_State(const Device_Handle& port, Port_State& state) {
    auto serial = Port_Of(port);
    return serial && serial->Get_State(state);
}

bool Set_Port_State(const Device_Handle& port, const Port_State& state) {
    auto serial = Port_Of(port);
    return serial && serial->Set_State(state);
}

bool Get_Port_Timeouts(const Device_Handle& port, Port_Timeouts& timeouts) {
    auto serial = Port_Of(port);
    return serial && serial->Get_Timeouts(timeouts);
}

bool Set_Port_Timeouts(const Device_Handle& port, const Port_Timeouts& timeouts) {
    auto serial = Port_Of(port);
    return serial && serial->Set_Timeouts(timeouts);
}

// The count goes through a local because the caller's pointer may be null; it is stored on failure
// too.
bool Read_Port(const Device_Handle& port, void* buffer, std::size_t size, std::uint32_t* bytes_read) {
    std::uint32_t got = 0;
    auto serial = Port_Of(port);
    bool done = serial && (buffer != nullptr || size == 0) && serial->Read(buffer, size, got);
    if (bytes_read != nullptr) *bytes_read = got;
    return done;
}

// A false result can come with a count above 0: if 60 of 100 bytes went out before the time-out,
// `bytes_written` is 60.
bool Write_Port(const Device_Handle& port, const void* data, std::size_t size, std::uint32_t* bytes_written) {
    std::uint32_t sent = 0;
    auto serial = Port_Of(port);
    bool done = serial && (data != nullptr || size == 0) && serial->Write(data, size, sent);
    if (bytes_written != nullptr) *bytes_written = sent;
    return done;
}

// With neither direction flag set, an open port returns true and discards nothing.
bool Purge_Port(const Device_Handle& port, std::uint32_t flags) {
    auto serial = Port_Of(port);
    return serial && serial->Purge(flags);
}

bool Port_Far_End_Open(const Device_Handle& port) {
    auto serial = Port_Of(port);
    return serial && serial->Far_End_Open();
}

}  // namespace platform
