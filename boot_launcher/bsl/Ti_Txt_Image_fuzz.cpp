// Feeds arbitrary text as the front end's firmware image of a package to the image reader. An
// image it accepts must fit the buffers the programming sends from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "boot_launcher/bsl/Ti_Txt_Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    const auto result = Read_TI_Txt_Image({reinterpret_cast<const char*>(data), size});
    if (result.status == Image_Status::OK) {
        if (result.image.program.size() > Image_Buffer_Size) std::abort();
        if (result.image.vectors.size() > Max_Vector_Bytes) std::abort();
    }
    return 0;
}
