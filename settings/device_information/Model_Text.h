#pragma once

// The device's model text as a person or a PC reads it. The acquisition engine keeps the front
// end's model number as the first character of the "about" record's model text, as the character
// of that code (1 to 4 on the models made): a control character there is shown as the number in
// decimal digits, which a mail subject and a reply of the text protocol can carry.

#include <cstdint>
#include <string>
#include <string_view>

namespace Param_Store {

inline std::wstring Readable_Model_Text(std::wstring_view model) {
    if (model.empty()) return {};
    const auto code = static_cast<std::uint32_t>(model.front());
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    if (!control) return std::wstring(model);
    return std::to_wstring(code) + std::wstring(model.substr(1));
}

}  // namespace Param_Store
