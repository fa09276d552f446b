// Function code 3 requests for 125 registers from one libmodbus client on loopback, answered by
// our server and, side by side, by libmodbus's own TCP server holding the same 800 registers.
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <thread>

#include "platform/testing/Temp_Device_Root.h"
#include "server/modbus/Ethernet_Server.h"
#include "server/modbus/Modbus_Register_Layout.h"

namespace {

// The read covers registers 580 to 704, inside the 800 that both servers hold; 125 is the most one
// function code 3 request may ask for.
constexpr int Start_Address = 580;
constexpr int Register_Count = 125;

// Answers at once with fixed results, so no other part of the device adds to the measured time.
class Zero_Bridge final : public server::Modbus_Bridge_Interface {
public:
    std::uint16_t u16_Read_Status_Register(std::uint16_t) override { return 0; }
    bool Write_Register(std::uint16_t, std::uint16_t, server::Modbus_Register_Map&) override { return true; }
    void Send_Wifi_Credentials(std::uint16_t, server::Modbus_Register_Map&) override {}
};

// Runs the client loop against 127.0.0.1:port; true when every request was answered.
void Read_Loop(benchmark::State& state, int port) {
    // Failures reach the caller only through the benchmark state, as nothing is returned.
    modbus_t* client = modbus_new_tcp("127.0.0.1", port);
    if (client == nullptr || modbus_connect(client) != 0) {
        state.SkipWithError("cannot connect");
        if (client != nullptr) modbus_free(client);
        return;
    }
    std::uint16_t values[Register_Count];
    for (auto _ : state) {
        if (modbus_read_registers(client, Start_Address, Register_Count, values) != Register_Count) {
            state.SkipWithError(modbus_strerror(errno));
            // Leaves the loop, not the function, so that the client is still closed and freed
            // below.
            break;
        }
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations());
    // This close also ends the libmodbus server's thread, whose modbus_receive then returns -1.
    modbus_close(client);
    modbus_free(client);
}

void BM_Ethernet_Server_Read_125(benchmark::State& state) {
    platform::testing::Temp_Device_Root root;
    server::Modbus_Register_Map map(false);
    server::Size_Server_Holding_Registers(map);
    // Each register holds its own index, as in the libmodbus mapping, so both servers hold the
    // same data.
    for (std::uint16_t i = 0; i < 800; ++i) map.Holding_Registers().Set(i, i);
    Zero_Bridge bridge;
    server::Modbus_Processor engine(map, bridge);
    server::Ethernet_Server_Options options;
    // Port 0 lets the system choose a free port; Port() gives the chosen one after the start.
    options.port = 0;
    server::Ethernet_Server ethernet(engine, options);
    if (!ethernet.Start()) {
        state.SkipWithError("server did not start");
        return;
    }
    Read_Loop(state, ethernet.Port());
}
BENCHMARK(BM_Ethernet_Server_Read_125)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Libmodbus_Server_Read_125(benchmark::State& state) {
    modbus_t* listener = modbus_new_tcp("127.0.0.1", 0);
    modbus_mapping_t* mapping = modbus_mapping_new(0, 0, 800, 0);
    for (int i = 0; i < 800; ++i) mapping->tab_registers[i] = static_cast<std::uint16_t>(i);
    const int listen_socket = modbus_tcp_listen(listener, 1);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // The listener was also opened on port 0, so the port to connect to is read back from the
    // socket, in network byte order.
    if (listen_socket < 0 ||
        getsockname(listen_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        state.SkipWithError("libmodbus server did not start");
        return;
    }
    std::thread served([&] {
        // A copy, because accept takes the socket by pointer; listen_socket keeps its value for
        // the close at the end.
        int socket = listen_socket;
        if (modbus_tcp_accept(listener, &socket) < 0) return;
        std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
        for (;;) {
            const int size = modbus_receive(listener, request);
            if (size > 0) {
                modbus_reply(listener, request, size, mapping);
            } else if (size < 0) {
                break;  // the client closed
            }
        }
    });
    Read_Loop(state, ntohs(address.sin_port));
    // The thread uses the listener and the mapping, so it must end before they are freed.
    served.join();
    close(listen_socket);
    modbus_close(listener);
    modbus_mapping_free(mapping);
    modbus_free(listener);
}
BENCHMARK(BM_Libmodbus_Server_Read_125)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The engine alone, without the network: what our server adds to each round trip.
void BM_Modbus_Processor_Read_125(benchmark::State& state) {
    server::Modbus_Register_Map map(false);
    server::Size_Server_Holding_Registers(map);
    Zero_Bridge bridge;
    server::Modbus_Processor engine(map, bridge);
    // The request without its TCP header: function code, address and count, high byte first. 580
    // is 2 * 256 + 68, so the address bytes are 2 and 68; the count of 125 fits the low byte,
    // leaving the high one 0.
    const std::uint8_t request[] = {3, Start_Address >> 8, Start_Address & 0xFF, 0, Register_Count};
    for (auto _ : state) benchmark::DoNotOptimize(engine.Process(request));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Modbus_Processor_Read_125);

}  // namespace
