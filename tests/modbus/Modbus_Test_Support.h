#pragma once

// A libmodbus client as a PC's tool holds it: the connection is closed and the context freed when
// the test lets go of it.
#include <modbus/modbus.h>

#include <gtest/gtest.h>

#include <cerrno>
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

}  // namespace modbus_test
