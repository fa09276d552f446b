// Fuzz target: arbitrary bytes from the PC through the request assembly of the USB transport and
// the dispatcher with the server's command groups, and the same bytes as an internal request.
// The replies must stay within their buffers and every frame on the wire must end with its
// carriage return.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/testing/Temp_Device_Root.h"
#include "server/core/Command_Server.h"
#include "server/core/Remote_Protocol.h"

namespace {

// Collects what the dispatcher writes to the port.
class Sink_Port : public server::Serial_Port {
public:
    bool Open() override { return true; }
    void Close() override {}
    std::optional<std::size_t> Read(std::span<char>) override { return 0; }
    bool Write(std::span<const char> bytes) override {
        // A frame is a reply text, its checksum byte and a carriage return.
        if (bytes.size() < 2 || bytes.back() != server::Carriage_Return ||
            bytes.size() > server::Reply_Text_Size + 2) {
            std::abort();
        }
        return true;
    }
};

struct Fuzz_World {
    // Members are destroyed in reverse: the groups close their kernel objects before the root goes.
    platform::testing::Temp_Device_Root root;
    server::Server_State state;
    server::Command_Server commands{state};
    // Plays the touch-screen program, so the medium reports never fill their queue.
    Queue_Handle comm_type_info =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Comm_Type_Info);
    Sink_Port port;

    Fuzz_World() { commands.Initialize_Handlers(); }

    void Drain() {
        std::uint8_t byte = 0;
        while (Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &byte)) {
        }
    }
};

Fuzz_World& World() {
    static Fuzz_World world;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz_World& world = World();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // As the main loop serves the port: reads of up to the free space, whole requests dispatched.
    server::Request_Assembler assembler;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        auto space = assembler.Free_Space();
        std::size_t n = std::min(space.size(), rest.size());
        std::memcpy(space.data(), rest.data(), n);
        assembler.Commit(n);
        rest.remove_prefix(n);
        while (auto piece = assembler.Next()) {
            if (piece->kind == server::Request_Assembler::Kind::Too_Long) {
                world.commands.Refuse_Request(&world.port, piece->text);
            } else {
                (void)world.commands.Process_Request(&world.port, piece->text, {}, false);
            }
        }
    }

    // As the main loop's and the register bridge's own requests are run.
    char reply[1000];
    std::memset(reply, 'x', sizeof reply);
    (void)world.commands.Process_Request(nullptr, bytes, reply, true);
    if (std::memchr(reply, '\0', sizeof reply) == nullptr) std::abort();

    world.Drain();
    return 0;
}
