// A second program on the registry store of the device root it inherits:
//   registry_peer get <value>            prints the DAQ key's 32-bit value or "missing"
//   registry_peer set <value> <number>   writes it and prints "done"
//   registry_peer crash <value> <number> writes it but dies before the store is replaced
//   registry_peer save-loop <value>      writes generation 1, 2, ... as the text Generation_Text(g)
//                                        for ever; says "saving" once the first is written
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/registry/Registry_Generation_Text.h"

namespace {

void Die_Before_Rename() {
    std::puts("ready");
    std::fflush(stdout);
    for (;;) ::pause();  // the test ends the process here
}

}  // namespace

int main(int argc, char** argv) {
    using namespace platform::registry;
    if (argc < 3) return 2;
    std::string command = argv[1];
    std::wstring name = platform::From_Utf8(argv[2]);
    auto key = Key::Open(Root::Local_Machine, L"Software\\Microsoft\\Windows\\DAQ");
    if (!key) return 3;
    if (command == "get") {
        std::uint32_t value = 0;
        if (key->Get_Dword(name, value) == Reg_Status::Success) {
            std::printf("%u\n", value);
        } else {
            std::puts("missing");
        }
        return 0;
    }
    if (command == "save-loop") {
        for (std::uint32_t g = 1;; ++g) {
            if (key->Set_Text(name, testing::Generation_Text(g)) != Reg_Status::Success) return 4;
            if (g == 1) {
                std::puts("saving");
                std::fflush(stdout);
            }
        }
    }
    if (argc < 4) return 2;
    auto value = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    if (command == "crash") testing::Set_Before_Rename_Hook(Die_Before_Rename);
    if (key->Set_Dword(name, value) != Reg_Status::Success) return 4;
    std::puts("done");
    return 0;
}
