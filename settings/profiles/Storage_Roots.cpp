/*
 * Maps a storage value to its root folder and cuts a path at a named component by comparing whole
 * components from the end.
 */
#include "settings/profiles/Storage_Roots.h"

#include "platform/fs/Device_Path.h"

namespace Param_Store {

const wchar_t* Storage_Root(std::int32_t storage) {
    switch (storage) {
        case Storage_USB: return USB_Storage_Root;
        case Storage_SD_Card: return SD_Card_Root;
        default: return Internal_Flash_Root;
    }
}

std::wstring Cut_At_Last_Component(std::wstring_view path, std::wstring_view name) {
    std::size_t end = path.size();
    while (end > 0) {
        // The component that ends at `end` (exclusive), after trailing separators.
        while (end > 0 && platform::fs::Is_Separator(path[end - 1])) --end;
        std::size_t start = end;
        while (start > 0 && !platform::fs::Is_Separator(path[start - 1])) --start;
        // Requiring start > 0 leaves a bare relative "Log" whole instead of returning an empty
        // path; substr(0, start) keeps the separator.
        if (start > 0 && path.substr(start, end - start) == name) return std::wstring(path.substr(0, start));
        end = start;
    }
    return std::wstring(path);
}

}  // namespace Param_Store
