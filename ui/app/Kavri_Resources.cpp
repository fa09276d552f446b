/*
 * Finds built-in markup by a linear scan of the generated table and hands its text to a control.
 */
#include "ui/app/Kavri_Resources.h"

std::optional<std::string_view> Find_Kavri_Resource(std::wstring_view name) {
    for (std::size_t i = 0; i < Kavri_Resource_Count; ++i) {
        const Kavri_Resource& resource = Kavri_Resource_Table[i];
        // The view aliases the table's bytes and takes its length from size, so don't count on a
        // terminating zero.
        if (resource.name == name)
            return std::string_view(reinterpret_cast<const char*>(resource.data), resource.size);
    }
    return std::nullopt;
}

platform::xaml::HRESULT Load_Kavri_Markup(platform::xaml::UserControl& control, std::wstring_view name) {
    auto text = Find_Kavri_Resource(name);
    if (!text) return platform::xaml::E_FAIL;
    return control.Load_Markup_Text(*text);
}
