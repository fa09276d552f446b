/*
 * Turns a test's calls into input on named elements of a page. An action looks its element up
 * afresh through Find, casts it where it needs a certain type, then calls the element's input
 * methods or setters. Apart from Select, the actions pass Usable first, so a missing, wrongly
 * typed, hidden or disabled element gets no input and the call returns false. The only state is
 * the shared root, so the tree may change between calls.
 */
#include "platform/xaml/Test_Driver.h"

namespace platform::xaml {

std::shared_ptr<Element> Test_Driver::Find(std::wstring_view name) const {
    if (!root_) return nullptr;
    if (auto found = root_->Find_In_Scope(name)) return found;
    std::vector<const Element*> pending{root_.get()};
    while (!pending.empty()) {
        const Element* e = pending.back();
        pending.pop_back();
        // The root's own scope was searched above, so it is only walked through here. The kind
        // check is what makes the static_cast valid.
        if (e != root_.get() && e->Kind() == Element_Kind::UserControl) {
            if (auto found = static_cast<const UserControl*>(e)->Find_In_Scope(name)) return found;
        }
        const auto& children = e->Visual_Children();
        // Pushed in reverse, because the stack pops the last one first: children A, B, C go in as
        // C, B, A and are visited as A, B, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    }
    return nullptr;
}

// A failed cast in a caller arrives here as null and is refused like a missing name.
bool Test_Driver::Usable(const std::shared_ptr<Element>& element) const {
    return element && element->Is_Effectively_Visible() && element->Is_Effectively_Enabled();
}

bool Test_Driver::Click(std::wstring_view name) {
    const auto element = Find(name);
    if (!Usable(element)) return false;
    // Usable is asked once, before the press, so the release is still delivered when a handler of
    // the press hides or disables the element.
    element->Input_Pointer_Down({});
    element->Input_Pointer_Up({});
    return true;
}

bool Test_Driver::Type(std::wstring_view name, std::wstring_view text) {
    const auto box = std::dynamic_pointer_cast<Text_Input>(Find(name));
    if (!Usable(box) || !box->Focus()) return false;
    bool all_taken = true;
    for (wchar_t c : text) {
        // A refused character does not stop the ones after it; it only turns the result false.
        if (!box->Input_Type(c)) all_taken = false;
    }
    return all_taken;
}

bool Test_Driver::Clear(std::wstring_view name) {
    const auto box = std::dynamic_pointer_cast<Text_Input>(Find(name));
    if (!Usable(box)) return false;
    box->Input_Pointer_Down({});
    box->Input_Pointer_Up({});
    // The touch may leave the focus elsewhere, and Back presses would then not be a user's.
    if (!box->Has_Focus()) return false;
    // Read anew at each call, since handlers of a key press may change the text. A Text_Input that
    // is not a TextBox is taken to be a PasswordBox.
    const auto text = [&] {
        if (const auto* text_box = dynamic_cast<const TextBox*>(box.get())) return text_box->Get_Text();
        return static_cast<const PasswordBox&>(*box).Get_Password();
    };
    // One press per character held: a box that keeps or refills its text stays uncleared.
    for (std::size_t presses = text().size(); presses > 0 && !text().empty(); --presses)
        box->Input_Key(Key::Back, 0);
    return text().empty();
}

bool Test_Driver::Retype(std::wstring_view name, std::wstring_view text) {
    return Clear(name) && (text.empty() || Type(name, text));
}

bool Test_Driver::Press_Key(std::wstring_view name, int key) {
    const auto element = Find(name);
    if (!Usable(element)) return false;
    // The result of Focus is ignored: the key is sent even to an element that refuses the focus,
    // and true means only that the element was usable.
    element->Focus();
    element->Input_Key(key, 0);
    return true;
}

bool Test_Driver::Select(std::wstring_view name, int index) {
    const auto list = std::dynamic_pointer_cast<Items_Control>(Find(name));
    return list && list->Input_Select(index);
}

bool Test_Driver::Set_Checked(std::wstring_view name, bool checked) {
    const auto toggle = std::dynamic_pointer_cast<ToggleButton>(Find(name));
    if (!Usable(toggle)) return false;
    // Already in the wanted state: success without a click, so no events are raised.
    if (toggle->Get_Is_Checked() == checked) return true;
    if (!checked && toggle->Kind() == Element_Kind::RadioButton) return false;
    return toggle->Input_Click();
}

bool Test_Driver::Drag_To(std::wstring_view name, double value) {
    const auto slider = std::dynamic_pointer_cast<Slider>(Find(name));
    if (!Usable(slider)) return false;
    slider->Set_Value(value);
    return true;
}

bool Test_Driver::Pointer_Down(std::wstring_view name, Point position) {
    const auto element = Find(name);
    if (!Usable(element)) return false;
    element->Input_Pointer_Down(position);
    return true;
}

bool Test_Driver::Pointer_Move(std::wstring_view name, Point position) {
    const auto element = Find(name);
    if (!Usable(element)) return false;
    element->Input_Pointer_Move(position);
    return true;
}

// Usable is asked again at each pointer step, so a release returns false if a handler of the press
// has disabled the element.
bool Test_Driver::Pointer_Up(std::wstring_view name, Point position) {
    const auto element = Find(name);
    if (!Usable(element)) return false;
    element->Input_Pointer_Up(position);
    return true;
}

// Works on hidden and disabled elements too, as it does not ask Usable. An empty optional means
// there is nothing to read, while an empty string is a real value.
std::optional<std::wstring> Test_Driver::Read(std::wstring_view name, std::string_view property) const {
    const auto element = Find(name);
    if (!element) return std::nullopt;
    if (property == "Name" || property == "x:Name") return element->Get_Name();
    const auto id = Find_Property(property);
    if (!id || !element->Applies(*id)) return std::nullopt;
    return Format_Value(*id, element->Get_Property(*id));
}

std::wstring Test_Driver::State(std::wstring_view group) const {
    return root_ ? root_->Get_Current_State(group) : std::wstring{};
}

// The result is also empty when the name belongs to an element that is not a user control.
std::wstring Test_Driver::State(std::wstring_view control_name, std::wstring_view group) const {
    const auto control = std::dynamic_pointer_cast<UserControl>(Find(control_name));
    return control ? control->Get_Current_State(group) : std::wstring{};
}

std::size_t Test_Driver::Run_Pending() {
    Dispatcher* dispatcher = Dispatcher::Current();
    return dispatcher ? dispatcher->Run_Pending() : 0;
}

}  // namespace platform::xaml
