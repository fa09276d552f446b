#pragma once

// How a page reaches the named elements of its markup. Each page lists its elements once, as
// X(kind, name) pairs of an X-macro in its header: PAGE_ELEMENT_MEMBER declares a member of that
// name and kind for each, and BIND_PAGE_ELEMENTS binds them all by name. Elements a page finds by
// a name it builds (numbered sets) go through the same binder. Code reaches an element through
// its member; only a name that comes as data (a report's, a stored record's) is looked up, with
// the page's Find<Kind>. What an element shows or holds is read, and set, here once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"

namespace page_elements {

class Binder {
public:
    // `list` names the page's element list in what is traced.
    Binder(const platform::xaml::UserControl& page, std::string_view list) : page_(&page), list_(list) {}

    // Binds `member` to the element of that name in the page's scope. A missing element, or one
    // of another kind, leaves the member empty and is remembered.
    template <class T>
    void Bind(std::shared_ptr<T>& member, std::wstring_view name) {
        member = std::dynamic_pointer_cast<T>(page_->Find_In_Scope(name));
        if (!member) missing_.emplace_back(name);
    }

    // The names not bound, in binding order.
    const std::vector<std::wstring>& Missing() const { return missing_; }
    // S_OK when every element was bound; else E_FAIL, with each missing name traced (the
    // elements found stay bound).
    [[nodiscard]] platform::xaml::HRESULT Result() const;

private:
    const platform::xaml::UserControl* page_;
    std::string_view list_;
    std::vector<std::wstring> missing_;
};

// An element may be missing (its page not made yet, or its markup without it): a missing element
// reads as nothing (not shown, empty, -1, unchecked, 0), and the writers leave it alone.

// Whether the element is there and shown.
inline bool Visible(const std::shared_ptr<platform::xaml::Element>& element) {
    return element && element->Get_Visibility() == platform::xaml::Visibility::Visible;
}

// The position of the list's chosen entry; -1 when nothing is chosen.
inline int Selected_Index(const platform::xaml::Items_Control* list) {
    return list ? list->Get_Selected_Index() : -1;
}
template <class Kind>
int Selected_Index(const std::shared_ptr<Kind>& list) {
    return Selected_Index(list.get());
}

// What the operator entered or chose in the element: a text box's text, a password box's
// password, a list's chosen entry; empty when nothing is chosen. (A message's text is
// Message_Text's.)
inline std::wstring Text_Of(const platform::xaml::TextBox* box) {
    return box ? box->Get_Text() : std::wstring();
}
inline std::wstring Text_Of(const platform::xaml::PasswordBox* box) {
    return box ? box->Get_Password() : std::wstring();
}
inline std::wstring Text_Of(const platform::xaml::Items_Control* list) {
    const int at = Selected_Index(list);
    return at < 0 ? std::wstring() : list->Get_Item_Text(static_cast<std::size_t>(at));
}
template <class Kind>
std::wstring Text_Of(const std::shared_ptr<Kind>& element) {
    return Text_Of(element.get());
}

// Whether the check box, radio or toggle button is checked.
inline bool Is_Checked(const platform::xaml::ToggleButton* button) {
    return button && button->Get_Is_Checked();
}
template <class Kind>
bool Is_Checked(const std::shared_ptr<Kind>& button) {
    return Is_Checked(button.get());
}

// Where a slider or progress bar stands.
inline double Value_Of(const platform::xaml::Range_Base* range) { return range ? range->Get_Value() : 0.0; }
template <class Kind>
double Value_Of(const std::shared_ptr<Kind>& range) {
    return Value_Of(range.get());
}

// Chooses the list's entry at `index`; a position the list does not hold is refused by the list
// and changes nothing.
inline void Select(platform::xaml::Items_Control* list, int index) {
    if (list) (void)list->Set_Selected_Index(index);
}
template <class Kind>
void Select(const std::shared_ptr<Kind>& list, int index) {
    Select(list.get(), index);
}

inline void Check(platform::xaml::ToggleButton* button, bool checked) {
    if (button) button->Set_Is_Checked(checked);
}
template <class Kind>
void Check(const std::shared_ptr<Kind>& button, bool checked) {
    Check(button.get(), checked);
}

inline void Set_Value(platform::xaml::Range_Base* range, double value) {
    if (range) range->Set_Value(value);
}
template <class Kind>
void Set_Value(const std::shared_ptr<Kind>& range, double value) {
    Set_Value(range.get(), value);
}

}  // namespace page_elements

#define PAGE_ELEMENT_MEMBER(kind, name) std::shared_ptr<platform::xaml::kind> name;
// The explicit kind makes a member whose type differs from its list entry a compile error.
#define PAGE_ELEMENT_BIND(kind, name) page_elements_binder.Bind<platform::xaml::kind>(name, L## #name);
// In a member function of the page: a binder that has bound every element of the list.
#define BIND_PAGE_ELEMENTS(LIST)                                    \
    [&] {                                                           \
        ::page_elements::Binder page_elements_binder(*this, #LIST); \
        LIST(PAGE_ELEMENT_BIND)                                     \
        return page_elements_binder;                                \
    }()
