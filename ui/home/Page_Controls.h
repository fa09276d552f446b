#pragma once

// What the home page's settings load and save do to the settings pages' elements, which they
// reach through the pages' bound members: an element may be missing (its page not made yet), so
// every helper leaves a missing element alone and reads it as nothing (-1, empty, unchecked, 0).

#include <climits>
#include <cwchar>
#include <memory>
#include <string>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"

namespace page_controls {

// The position of the selected entry; -1 when nothing (or no list) is there.
inline int Selected_Index(const std::shared_ptr<platform::xaml::Items_Control>& list) {
    return list ? list->Get_Selected_Index() : -1;
}

// The text of the selected entry; empty when nothing is selected.
inline std::wstring Selected_Text(const std::shared_ptr<platform::xaml::Items_Control>& list) {
    const int index = Selected_Index(list);
    return index < 0 ? std::wstring() : list->Get_Item_Text(static_cast<std::size_t>(index));
}

inline std::wstring Text(const std::shared_ptr<platform::xaml::TextBox>& box) {
    return box ? box->Get_Text() : std::wstring();
}

inline std::wstring Text(const std::shared_ptr<platform::xaml::PasswordBox>& box) {
    return box ? box->Get_Password() : std::wstring();
}

inline bool Is_Checked(const std::shared_ptr<platform::xaml::ToggleButton>& button) {
    return button && button->Get_Is_Checked();
}

inline double Value(const std::shared_ptr<platform::xaml::Range_Base>& range) {
    return range ? range->Get_Value() : 0.0;
}

// Selecting an entry the list does not hold is refused by the list and changes nothing.
inline void Select(const std::shared_ptr<platform::xaml::Items_Control>& list, int index) {
    if (list) (void)list->Set_Selected_Index(index);
}

inline void Check(const std::shared_ptr<platform::xaml::ToggleButton>& button, bool checked) {
    if (button) button->Set_Is_Checked(checked);
}

inline void Set_Value(const std::shared_ptr<platform::xaml::Range_Base>& range, double value) {
    if (range) range->Set_Value(value);
}

// A number typed as text, as the C library reads it: leading blanks skipped, the number ends at
// the first character that cannot belong to it, no number at all is 0.
inline float Number(const std::wstring& text) {
    return static_cast<float>(std::wcstod(text.c_str(), nullptr));
}

// An integer typed as text, read the same way in decimal; a value beyond an int is held at its
// limit rather than wrapped into another number.
inline int Integer(const std::wstring& text) {
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace page_controls
