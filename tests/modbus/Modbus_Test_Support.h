#pragma once

// A libmodbus client as a PC's tool holds it: the connection is closed and the context freed when
// the test lets go of it.
#include <modbus/modbus.h>

#include <memory>

namespace modbus_test {

struct Modbus_Context_Deleter {
    void operator()(modbus_t* context) const {
        modbus_close(context);
        modbus_free(context);
    }
};
using Modbus_Context = std::unique_ptr<modbus_t, Modbus_Context_Deleter>;

}  // namespace modbus_test
