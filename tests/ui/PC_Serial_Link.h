#pragma once

// The former name of the tests' PC on the USB serial port, kept for tests written against it: new
// tests use server::testing::PC_Serial_Client (server/testing/PC_Serial_Client.h) itself.

#include "server/testing/PC_Serial_Client.h"

namespace e2e_test {

class PC_Serial_Link : public server::testing::PC_Serial_Client {
public:
    void Unplug() { Close(); }
};

}  // namespace e2e_test
