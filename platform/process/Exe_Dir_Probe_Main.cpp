// Prints the folder of its own program file in device form.
#include <cstdio>

#include "platform/fs/Wide_Text.h"
#include "platform/process/Process.h"

int main() {
    std::printf("[%s]\n", platform::To_Utf8(platform::process::Get_Exe_Directory()).c_str());
    return 0;
}
