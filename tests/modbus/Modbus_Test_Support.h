#pragma once

// A libmodbus client as a PC's tool holds it: the connection is closed and the context freed when
// the test lets go of it.
#include <modbus/modbus.h>

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <memory>

namespace modbus_test {

struct Modbus_Context_Deleter {
    void operator()(modbus_t* context) const {
        modbus_close(context);
        modbus_free(context);
    }
};
using Modbus_Context = std::unique_ptr<modbus_t, Modbus_Context_Deleter>;

// A client connected to the server on the loopback port, waiting up to 10 s for each answer. A
// request is asked once: the server holds a new client's requests until its link is served, and
// answers every request it takes; a request left unanswered fails the test.
inline Modbus_Context Connect(int port) {
    Modbus_Context context(modbus_new_tcp("127.0.0.1", port));
    EXPECT_NE(context, nullptr);
    if (context == nullptr) return context;
    modbus_set_response_timeout(context.get(), 10, 0);
    EXPECT_EQ(modbus_connect(context.get()), 0) << modbus_strerror(errno);
    return context;
}

// One holding register as function 3 reads it; a read not answered fails the test.
inline std::uint16_t Read(modbus_t* client, int address) {
    std::uint16_t value = 0xFFFF;
    EXPECT_EQ(modbus_read_registers(client, address, 1, &value), 1)
        << address << ": " << modbus_strerror(errno);
    return value;
}

// A float pair: the high 16 bits in the lower-numbered register. Composed here rather than with
// libmodbus's float helpers, whose setter swaps the bytes of each register.
inline float Read_Float(modbus_t* client, int address) {
    std::uint16_t pair[2] = {};
    EXPECT_EQ(modbus_read_registers(client, address, 2, pair), 2)
        << address << ": " << modbus_strerror(errno);
    return std::bit_cast<float>(static_cast<std::uint32_t>(pair[0]) << 16 | pair[1]);
}

}  // namespace modbus_test
