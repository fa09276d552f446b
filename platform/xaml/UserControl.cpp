/*
 * Implements the name scope and visual states of a user control. Names resolve through a map of
 * weak references first and through a walk of the element tree when the map has no valid entry.
 * Go_To_State uses that same lookup to find the targets of its setters, so a renamed or replaced
 * element is picked up at the next change of state. Each group remembers its current state as an
 * index, which tells what to undo when the next one is entered.
 */
#include "platform/xaml/UserControl.h"

namespace platform::xaml {

// The kind is fixed here for derived pages as well; tree searches rely on it to recognise the
// border of a scope.
UserControl::UserControl() : Single_Child_Element(Element_Kind::UserControl) {}

UserControl::~UserControl() = default;

bool UserControl::Register_Name(const std::wstring& name, const std::shared_ptr<Element>& element) {
    if (name.empty() || !element) return false;
    auto it = names_.find(name);
    if (it != names_.end()) {
        const auto held = it->second.lock();
        // Only a live, different element that still bears the name blocks it. An entry whose
        // element was destroyed or renamed is taken over, and registering the same element twice
        // succeeds.
        if (held && held != element && held->Get_Name() == name) return false;
        it->second = element;
        return true;
    }
    names_.emplace(name, element);
    return true;
}

std::shared_ptr<Element> UserControl::Find_In_Scope(std::wstring_view name) const {
    Check_Thread();
    if (name.empty()) return nullptr;
    if (const auto it = names_.find(name); it != names_.end()) {
        // A name given by markup stays valid until the element is renamed or destroyed.
        if (auto element = it->second.lock(); element && element->Get_Name() == name) {
            return element;
        }
    }
    // Elements named from code, or added to the tree after loading: search the scope's tree,
    // without entering nested user controls (they have scopes of their own).
    std::vector<const Element*> pending;
    // The walk starts at the children, so it does not compare the control's own name.
    for (auto it = Visual_Children().rbegin(); it != Visual_Children().rend(); ++it) {
        pending.push_back(it->get());
    }
    while (!pending.empty()) {
        const Element* e = pending.back();
        pending.pop_back();
        // Compared before the kind check below: a nested user control's own name belongs to this
        // scope, its content does not.
        if (e->Get_Name() == name) return std::const_pointer_cast<Element>(e->shared_from_this());
        if (e->Kind() == Element_Kind::UserControl) continue;
        const auto& children = e->Visual_Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    }
    return nullptr;
}

bool UserControl::Go_To_State(std::wstring_view state_name, bool /*use_transitions*/) {
    Check_Thread();
    // Keeps the control alive while handlers run by the setters may drop the last outside
    // reference to it.
    auto keep = Self();
    for (Visual_State_Group& group : groups_) {
        for (std::size_t s = 0; s < group.states.size(); ++s) {
            if (group.states[s].name != state_name) continue;
            const auto target_of = [&](const State_Setter& setter) -> std::shared_ptr<Element> {
                if (setter.target.empty()) return Self();
                return Find_In_Scope(setter.target);
            };
            // Leave the current state: its display values give way to the elements' own.
            if (group.current >= 0) {
                for (const State_Setter& setter :
                     group.states[static_cast<std::size_t>(group.current)].setters) {
                    // These were written with Set_Property as ordinary values, so there is no
                    // state value to clear and they outlast the state.
                    if (Is_Operator_Value(setter.property)) continue;
                    if (auto target = target_of(setter)) target->Clear_State_Value(setter.property, &group);
                }
            }
            // Set before the setters run, so a handler that asks for the current state gets the
            // new one. Going from state 0 to state 2 clears the values of state 0, stores 2 here,
            // then applies the setters of state 2.
            group.current = static_cast<int>(s);
            // Copy: a handler run by a setter may enter another state of this control.
            const std::vector<State_Setter> setters = group.states[s].setters;
            for (const State_Setter& setter : setters) {
                auto target = target_of(setter);
                // A setter whose target is missing or lacks the property is skipped; the state
                // still counts as entered.
                if (!target || !target->Applies(setter.property)) continue;
                if (Is_Operator_Value(setter.property)) {
                    target->Set_Property(setter.property, setter.value);
                } else {
                    target->Set_State_Value(setter.property, setter.value, &group);
                }
            }
            return true;
        }
    }
    return false;
}

std::wstring UserControl::Get_Current_State(std::wstring_view group_name) const {
    for (const Visual_State_Group& group : groups_) {
        if (group.name == group_name && group.current >= 0) {
            return group.states[static_cast<std::size_t>(group.current)].name;
        }
    }
    return {};
}

void UserControl::On_Loaded_Hook() {
    // Counted before On_Loaded, so that a page sees 1 there during its first load.
    ++load_count_;
    On_Loaded();
}

}  // namespace platform::xaml
