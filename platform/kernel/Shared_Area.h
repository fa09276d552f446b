#pragma once

#include <cstddef>
#include <string_view>

#include "platform/kernel/Shared_Object.h"

namespace platform {

// A named shared memory area, mapped for reading and writing. A new area is zero-filled; an
// opened one keeps its size and content. It lives while any process holds it: when the last
// holder closes it, or dies, its content is gone and the next creator gets zeros.
class Shared_Area {
public:
    Shared_Area() = default;
    Shared_Area(Shared_Area&&) noexcept = default;
    Shared_Area& operator=(Shared_Area&&) noexcept = default;
    Shared_Area(const Shared_Area&) = delete;
    Shared_Area& operator=(const Shared_Area&) = delete;
    ~Shared_Area() = default;

    // Creates the area with `size` bytes or opens the existing one. An existing area smaller
    // than `size` is refused (an empty handle), so that no caller reaches past its end.
    [[nodiscard]] static Shared_Area Create_Or_Open(std::wstring_view name, std::size_t size);
    [[nodiscard]] static Shared_Area Create_Or_Open(std::string_view utf8_name, std::size_t size);

    explicit operator bool() const { return object_.Valid(); }
    void* Data() const { return object_.Base(); }
    // The area's real size: an opened area keeps the size its creator gave it.
    std::size_t Size() const { return object_.Size(); }
    void Close() { object_.Close(); }

private:
    kernel_detail::Shared_Object object_;
};

}  // namespace platform
