#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace server {

// A text in a fixed buffer of `Size` bytes, terminator included, as the protocol's fields are
// sized. Nothing is ever written past the buffer: an assignment or append that does not fit
// changes nothing and reports false, so a caller refuses the input instead of cutting it.
template <std::size_t Size>
class Fixed_Text {
    static_assert(Size >= 1);

public:
    static constexpr std::size_t Capacity = Size - 1;  // characters, without the terminator

    Fixed_Text() { bytes_[0] = '\0'; }
    Fixed_Text(const Fixed_Text&) = default;
    Fixed_Text& operator=(const Fixed_Text&) = default;

    void Clear() {
        length_ = 0;
        bytes_[0] = '\0';
    }

    [[nodiscard]] bool Assign(std::string_view text) {
        if (text.size() > Capacity) return false;
        Clear();
        return Append(text);
    }

    [[nodiscard]] bool Append(std::string_view text) {
        if (text.size() > Capacity - length_) return false;
        for (char c : text) bytes_[length_++] = c;
        bytes_[length_] = '\0';
        return true;
    }

    [[nodiscard]] bool Append(char c) { return Append(std::string_view(&c, 1)); }

    std::string_view View() const { return std::string_view(bytes_.data(), length_); }
    std::size_t Length() const { return length_; }
    bool Empty() const { return length_ == 0; }
    const char* C_Str() const { return bytes_.data(); }

private:
    std::array<char, Size> bytes_{};
    std::size_t length_ = 0;
};

}  // namespace server
