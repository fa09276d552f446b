#pragma once

// The element tree of the UI runtime.
//
// Every element has a kind, a name (x:Name), typed properties (see Property.h), its children in
// drawing order and a change stamp (see Resources.h). Elements are always held through
// std::shared_ptr; a lookup that finds nothing gives an empty pointer.
//
// Event rules, the same for every element:
// - a change made from code raises the element's event synchronously, as a touch does; handlers
//   may change other elements, whose events run nested;
// - no event is raised when a value does not change;
// - a disabled element can still be changed from code (only input is refused);
// - Click comes from input only (a touch, the test driver), never from a change made in code;
// - Loaded is raised once each time an element enters a tree shown by a host, parents first.
//
// Elements belong to the UI thread (see Dispatcher.h); in debug builds an access from another
// thread is refused and ends the program with a message.

#include "platform/xaml/Event.h"
#include "platform/xaml/Property.h"
#include "platform/xaml/Xaml_Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xaml {

class Element;
class UserControl;
class Property_Bag;
class Solid_Color_Brush;
class Render_Options;

// A handle on the children of a panel or the items of a list, as the device's collections are
// handed out (the home page keeps the children of its content grid). An empty handle refuses
// every change.
class Element_Collection {
public:
    Element_Collection() = default;
    explicit Element_Collection(std::shared_ptr<Element> owner) : owner_(std::move(owner)) {}

    // False when the element is empty, already has a parent, or the owner refuses it.
    bool Add(std::shared_ptr<Element> element);
    // False also when the index is above the count.
    bool Insert(std::size_t index, std::shared_ptr<Element> element);
    bool Remove(const std::shared_ptr<Element>& element);
    bool Remove_At(std::size_t index);
    void Clear();
    std::size_t Count() const;
    std::shared_ptr<Element> Get(std::size_t index) const;
    // -1 when the element is not in the collection.
    int Index_Of(const Element& element) const;
    bool Contains(const Element& element) const { return Index_Of(element) >= 0; }
    bool Is_Valid() const { return owner_ != nullptr; }

private:
    std::shared_ptr<Element> owner_;
};

class Element : public std::enable_shared_from_this<Element> {
public:
    explicit Element(Element_Kind kind);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Element_Kind Kind() const { return kind_; }

    const std::wstring& Get_Name() const { return name_; }
    // Also makes the name known to the enclosing user control's name scope.
    void Set_Name(std::wstring name);

    // ---- Tree ----
    Element* Get_Parent() const { return parent_; }
    // Children in drawing order: panel children, the content of a content control or border,
    // the items of a list. A renderer walks these.
    const std::vector<std::shared_ptr<Element>>& Visual_Children() const { return children_; }
    // True while the element is part of a tree shown by a host.
    bool Is_Loaded() const { return loaded_; }
    // The user control whose name scope holds this element's name (for a user control, the
    // one that encloses it); null for an element outside any user control.
    UserControl* Scope_Owner() const;
    // The element of that name in this element's name scope (a user control searches its own).
    // Empty when there is none.
    std::shared_ptr<Element> Find_Name(std::wstring_view name) const;
    // As Find_Name, empty also when the element found is of another class.
    template <class T>
    std::shared_ptr<T> Find(std::wstring_view name) const {
        return std::dynamic_pointer_cast<T>(Find_Name(name));
    }

    // ---- Properties by id (markup, visual states, test driver, renderer) ----
    bool Applies(Property property) const { return Applies_To(property, kind_); }
    // The value shown: a visual state's value while one holds, else the value set, else the
    // default.
    Property_Value Get_Property(Property property) const;
    // True when the element holds a value of its own for the property (set from code or markup,
    // or by a visual state) rather than showing the default: what a renderer needs to let
    // the default of a kind differ, or an unset text colour follow the enclosing element's.
    bool Has_Value(Property property) const;
    // The same path as the typed setter of the property, events included. False when the
    // property does not apply to this kind, the value has another type, or the element refuses
    // the value (an index out of range).
    bool Set_Property(Property property, const Property_Value& value);

    // ---- Common typed properties ----
    Visibility Get_Visibility() const;
    void Set_Visibility(Visibility visibility);
    bool Get_Is_Enabled() const;
    void Set_Is_Enabled(bool enabled);
    double Get_Opacity() const;
    void Set_Opacity(double opacity);
    std::wstring Get_Tag() const;
    void Set_Tag(std::wstring tag);
    double Get_Width() const;  // NaN: sized by layout
    void Set_Width(double width);
    double Get_Height() const;
    void Set_Height(double height);
    Thickness Get_Margin() const;
    void Set_Margin(Thickness margin);
    int Get_Grid_Row() const;
    void Set_Grid_Row(int row);
    int Get_Grid_Column() const;
    void Set_Grid_Column(int column);
    int Get_Grid_Row_Span() const;
    void Set_Grid_Row_Span(int span);
    int Get_Grid_Column_Span() const;
    void Set_Grid_Column_Span(int span);
    double Get_Canvas_Left() const;
    void Set_Canvas_Left(double left);
    double Get_Canvas_Top() const;
    void Set_Canvas_Top(double top);
    std::shared_ptr<Solid_Color_Brush> Get_Background() const;
    void Set_Background(std::shared_ptr<Solid_Color_Brush> brush);
    std::shared_ptr<Solid_Color_Brush> Get_Foreground() const;
    void Set_Foreground(std::shared_ptr<Solid_Color_Brush> brush);
    // The element's own data context, or the nearest ancestor's.
    std::shared_ptr<Property_Bag> Get_Data_Context() const;
    void Set_Data_Context(std::shared_ptr<Property_Bag> context);

    // The shared drawing options the element holds (see Render_Options.h); empty clears them.
    // S_OK.
    HRESULT Set_Render_Options(std::shared_ptr<Render_Options> options);
    const std::shared_ptr<Render_Options>& Get_Render_Options() const { return render_options_; }

    // Visible and enabled, this element and every ancestor: what a touch can reach.
    bool Is_Effectively_Visible() const;
    bool Is_Effectively_Enabled() const;

    // Moves the input focus here and raises GotFocus when the focus moves. False for elements
    // that take no input, and for hidden or disabled ones.
    bool Focus();
    bool Has_Focus() const;

    // ---- Change stamps (see Resources.h) ----
    std::uint64_t Changed_At() const { return changed_at_; }
    std::uint64_t Subtree_Changed_At() const { return subtree_changed_at_; }

    // ---- Binding ----
    // Makes the property follow the property `path` of the data context (and, two-way, write
    // the element's changes back through the bag's Set_Value).
    void Add_Binding(Property property, std::wstring path, bool two_way);

    // ---- Events ----
    Event<Element, Routed_Event_Args> Loaded;
    Event<Element, Routed_Event_Args> GotFocus;
    Event<Element, Key_Event_Args> KeyDown;
    Event<Element, Pointer_Event_Args> MouseLeftButtonDown;
    Event<Element, Pointer_Event_Args> MouseMove;
    Event<Element, Pointer_Event_Args> MouseLeftButtonUp;

    // ---- Input (the window and the test driver; the pages do not call these) ----
    // Pointer events bubble from this element to the root until a handler marks them handled.
    void Input_Pointer_Down(Point position);
    void Input_Pointer_Move(Point position);
    void Input_Pointer_Up(Point position);
    // The touch that pressed this element went elsewhere and was released there: the element
    // forgets the press (a button then does not click on a later release). No event.
    void Input_Pointer_Cancel();
    // A key pressed while this element has the focus; KeyDown bubbles, then the element's own
    // action runs unless a handler marked it handled.
    void Input_Key(int key, wchar_t character);

    // ---- Visual-state values (UserControl::Go_To_State) ----
    void Set_State_Value(Property property, Property_Value value, const void* owner);
    void Clear_State_Value(Property property, const void* owner);

protected:
    // Stores a value set from code (dropping a visual state's value for it). Returns true when
    // the value shown changed; then marks the change and updates two-way bindings.
    bool Store(Property property, Property_Value value);
    // Typed read of the value shown.
    template <class V>
    V Get_As(Property property, V fallback) const {
        const Property_Value value = Get_Property(property);
        if (const V* v = std::get_if<V>(&value)) return *v;
        return fallback;
    }
    // A subclass takes over the setting of its own properties (to raise its events); returns
    // true when it did, with `accepted` telling whether the value was taken.
    virtual bool On_Set_Property(Property property, const Property_Value& value, bool& accepted);
    // The value shown changed for a reason other than a set from code (a visual state).
    virtual void On_Shown_Value_Changed(Property property);
    virtual bool Takes_Focus() const { return false; }
    // The element's own reaction to input after the handlers ran.
    virtual void On_Input_Pointer_Down() {}
    virtual void On_Input_Pointer_Up() {}
    virtual void On_Input_Pointer_Cancel() {}
    virtual void On_Input_Key(int /*key*/, wchar_t /*character*/) {}
    // Called when the element is loaded, before the Loaded handlers.
    virtual void On_Loaded_Hook() {}

    // Children management for the subclasses that own children.
    bool Attach_Child(std::size_t index, const std::shared_ptr<Element>& child);
    std::shared_ptr<Element> Detach_Child(std::size_t index);
    virtual bool Collection_Insert(std::size_t index, const std::shared_ptr<Element>& child);
    virtual bool Collection_Remove_At(std::size_t index);
    virtual void Collection_Clear();

    void Mark_Changed();
    void Check_Thread() const;
    std::shared_ptr<Element> Self() { return weak_from_this().lock(); }

private:
    friend class Element_Collection;
    friend class Visual_Host;
    friend class Binding_Link;
    struct Slot {
        Property property;
        Property_Value value;
    };
    struct State_Slot {
        Property property;
        Property_Value value;
        const void* owner;
    };
    struct Binding_Record;

    const Property_Value* Find_Local(Property property) const;
    const State_Slot* Find_State(Property property) const;
    void Load_Subtree();
    void Unload_Subtree();
    void Refresh_Bindings_Subtree();
    void Refresh_Bindings();
    void Write_Back(Property property);
    void Bubble_Pointer(Event<Element, Pointer_Event_Args> Element::*event, Point position);

    Element_Kind kind_;
    bool loaded_ = false;
    Element* parent_ = nullptr;
    std::wstring name_;
    std::vector<std::shared_ptr<Element>> children_;
    std::vector<Slot> slots_;
    std::unique_ptr<std::vector<State_Slot>> state_slots_;
    std::unique_ptr<std::vector<std::unique_ptr<Binding_Record>>> bindings_;
    std::shared_ptr<Render_Options> render_options_;
    std::uint64_t changed_at_ = 0;
    std::uint64_t subtree_changed_at_ = 0;
};

// The element that has the input focus, empty when none.
std::shared_ptr<Element> Focused_Element();

}  // namespace platform::xaml
