#pragma once

// What the device-settings pages share: filling a list from message ids and the page pattern's
// default handler result. (A list's selection is read and set through ui/app/Page_Elements.h.)

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/xaml/Application.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"

class Device_Home;

namespace device_page {

using platform::xaml::HRESULT;

using platform::xaml::Handler_Result;

// Empties the list and refills it with the texts of the message ids, items of height 40; the
// list ends with nothing selected.
void Fill_List(platform::xaml::ComboBox* list, std::span<const std::wstring_view> ids);
// The same with texts as they are.
void Fill_List_Texts(platform::xaml::ComboBox* list, std::span<const std::wstring> texts);

inline void Show(platform::xaml::Element* element, bool shown) {
    if (element) {
        element->Set_Visibility(shown ? platform::xaml::Visibility::Visible
                                      : platform::xaml::Visibility::Collapsed);
    }
}

// The text into a record's fixed UTF-16 field, cut to fit and zero-filled.
template <std::size_t N>
void Copy_Units(char16_t (&field)[N], std::wstring_view text) {
    const std::size_t count = std::min(text.size(), N - 1);
    for (std::size_t i = 0; i < count; ++i) field[i] = static_cast<char16_t>(text[i]);
    std::fill(field + count, field + N, u'\0');
}

// The home page the pages sit on (Device_Home.h), empty before there is one. UI thread.
std::shared_ptr<Device_Home> Home();

}  // namespace device_page
