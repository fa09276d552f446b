#include "platform/kernel/Shared_Area.h"

#include <string>

namespace platform {

Shared_Area Shared_Area::Create_Or_Open(std::wstring_view name, std::size_t size) {
    Shared_Area area;
    std::string path = kernel_detail::Object_Path("area", name);
    // The memory file system gives zero pages, so a new area needs no filling.
    (void)area.object_.Open(
        path, size, size, [](void*, std::size_t) { return true; },
        [size](void*, std::size_t existing) { return existing >= size; });
    return area;
}

Shared_Area Shared_Area::Create_Or_Open(std::string_view utf8_name, std::size_t size) {
    return Create_Or_Open(kernel_detail::Widen(utf8_name), size);
}

}  // namespace platform
