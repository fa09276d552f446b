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

// A client connected to the server on the loopback port, waiting up to 10 s for each answer.
inline Modbus_Context Connect(int port) {
    Modbus_Context context(modbus_new_tcp("127.0.0.1", port));
    EXPECT_NE(context, nullptr);
    if (context == nullptr) return context;
    modbus_set_response_timeout(context.get(), 10, 0);
    EXPECT_EQ(modbus_connect(context.get()), 0) << modbus_strerror(errno);
    return context;
}

// One request, asked again when it got no answer. The server leaves a request unanswered when
// its main loop holds the register map longer than the server waits for it (300 ms; opening a
// PC's link does on a busy machine, under the sanitizers); a PC tool asks again after its
// time-out, and so does a test. The request's result (-1 with errno on failure).
template <class Request>
int Asked(Request request) {
    int result = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        result = request();
        if (result != -1 || errno != ETIMEDOUT) break;
    }
    return result;
}

}  // namespace modbus_test
