/*
 * Implements the element tree: layered property values, data bindings, parent and child links,
 * focus and bubbling input. Set_Property passes a value to Store unless On_Set_Property takes it;
 * Store drops any state value, stamps the change up the ancestors and writes two-way bindings back
 * to their Property_Bag. Bindings take their source from the nearest data context, so setting
 * DataContext or moving a subtree refreshes them downwards. Parents own their children through
 * shared pointers, while parent_ is a plain pointer that Detach_Child and the destructor reset.
 * The focused element is one weak pointer shared by the whole program.
 */
#include "platform/xaml/Element.h"

#include "platform/xaml/Dispatcher.h"
#include "platform/xaml/Property_Bag.h"
#include "platform/xaml/Render_Options.h"
#include "platform/xaml/UserControl.h"

#include <algorithm>
#include <cmath>

namespace platform::xaml {

namespace {

// Weak, so focus neither keeps a removed element alive nor dangles after its destruction; lock()
// then gives null.
std::weak_ptr<Element> focused_element;

// NaN never equals itself, so two NaN doubles are matched here first. Without this, storing NaN
// over a Width that is already NaN would count as a change each time.
bool Same_Value(const Property_Value& a, const Property_Value& b) {
    const double* da = std::get_if<double>(&a);
    const double* db = std::get_if<double>(&b);
    if (da && db && std::isnan(*da) && std::isnan(*db)) return true;
    return a == b;
}

// Bag value -> element value of the property's type.
bool To_Property_Value(Property property, const Bag_Value& in, Property_Value& out) {
    const Value_Type type = Info(property).type;
    // A bool is mapped to the named Visibility values before the enum case is reached, which would
    // turn true into a bare 1.
    if (property == Property::Visibility) {
        if (const bool* b = std::get_if<bool>(&in)) {
            out = static_cast<int>(*b ? Visibility::Visible : Visibility::Collapsed);
            return true;
        }
    }
    // The result is written only when the conversion succeeds. On failure out keeps what the
    // caller put there, which Refresh_Bindings relies on to fall back to the default.
    switch (type) {
        case Value_Type::Text:
            if (const auto* s = std::get_if<std::wstring>(&in))
                out = *s;
            else if (const int* i = std::get_if<int>(&in))
                out = std::to_wstring(*i);
            else if (const bool* b = std::get_if<bool>(&in))
                out = std::wstring(*b ? L"True" : L"False");
            else
                return false;
            return true;
        case Value_Type::Int:
        case Value_Type::Enum:
            if (const int* i = std::get_if<int>(&in))
                out = *i;
            else if (const bool* b = std::get_if<bool>(&in))
                out = *b ? 1 : 0;
            else
                return false;
            return true;
        case Value_Type::Double:
            if (const int* i = std::get_if<int>(&in))
                out = static_cast<double>(*i);
            else
                return false;
            return true;
        case Value_Type::Bool:
            if (const bool* b = std::get_if<bool>(&in))
                out = *b;
            else if (const int* i = std::get_if<int>(&in))
                out = *i != 0;
            else
                return false;
            return true;
        case Value_Type::Brush:
            if (const auto* b = std::get_if<std::shared_ptr<Solid_Color_Brush>>(&in))
                out = *b;
            else
                return false;
            return true;
        case Value_Type::Collection:
            if (const auto* c = std::get_if<std::shared_ptr<Observable_Collection_Base>>(&in))
                out = *c;
            else
                return false;
            return true;
        default: return false;
    }
}

// Element value -> bag value of the kind the bag holds.
bool To_Bag_Value(const Property_Value& in, Bag_Kind kind, Bag_Value& out) {
    // The caller passes the kind the bag already holds, and the element's value is converted to it
    // or refused. For a text entry the int 42 becomes the string 42, but a bool is refused.
    switch (kind) {
        case Bag_Kind::Text:
            if (const auto* s = std::get_if<std::wstring>(&in))
                out = *s;
            else if (const int* i = std::get_if<int>(&in))
                out = std::to_wstring(*i);
            else
                return false;
            return true;
        case Bag_Kind::Int:
            // For a double, lround rounds halves away from zero: 2.5 is written as 3 and -2.5 as
            // -3.
            if (const int* i = std::get_if<int>(&in))
                out = *i;
            else if (const double* d = std::get_if<double>(&in))
                out = static_cast<int>(std::lround(*d));
            else if (const bool* b = std::get_if<bool>(&in))
                out = *b ? 1 : 0;
            else
                return false;
            return true;
        case Bag_Kind::Bool:
            if (const bool* b = std::get_if<bool>(&in))
                out = *b;
            else if (const int* i = std::get_if<int>(&in))
                out = *i != 0;
            else
                return false;
            return true;
        case Bag_Kind::Brush:
            if (const auto* b = std::get_if<std::shared_ptr<Solid_Color_Brush>>(&in))
                out = *b;
            else
                return false;
            return true;
        case Bag_Kind::Collection:
            if (const auto* c = std::get_if<std::shared_ptr<Observable_Collection_Base>>(&in))
                out = *c;
            else
                return false;
            return true;
    }
    return false;
}

}  // namespace

// One binding of a property to a path in a data context. Records live behind unique_ptr in the
// bindings vector, so the raw pointer that the change handler captures stays good when the vector
// grows.
struct Element::Binding_Record {
    Property property;
    std::wstring path;
    bool two_way = false;
    bool updating = false;  // the element is taking the source's value: no write-back
    std::weak_ptr<Property_Bag> source;
    Event<Property_Bag, Property_Changed_Args>::Token token = 0;
};

// ---- Element_Collection ----

bool Element_Collection::Add(std::shared_ptr<Element> element) {
    // The collection holds no elements itself: it reads the owner's children_ and passes edits to
    // the owner's Collection_ methods. With no owner, edits are refused and the count is 0.
    return owner_ && owner_->Collection_Insert(owner_->children_.size(), element);
}

bool Element_Collection::Insert(std::size_t index, std::shared_ptr<Element> element) {
    return owner_ && owner_->Collection_Insert(index, element);
}

bool Element_Collection::Remove(const std::shared_ptr<Element>& element) {
    if (!owner_ || !element) return false;
    const int index = Index_Of(*element);
    return index >= 0 && owner_->Collection_Remove_At(static_cast<std::size_t>(index));
}

bool Element_Collection::Remove_At(std::size_t index) {
    return owner_ && owner_->Collection_Remove_At(index);
}

void Element_Collection::Clear() {
    if (owner_) owner_->Collection_Clear();
}

std::size_t Element_Collection::Count() const { return owner_ ? owner_->children_.size() : 0; }

std::shared_ptr<Element> Element_Collection::Get(std::size_t index) const {
    if (!owner_ || index >= owner_->children_.size()) return nullptr;
    return owner_->children_[index];
}

int Element_Collection::Index_Of(const Element& element) const {
    if (!owner_) return -1;
    const auto& c = owner_->children_;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i].get() == &element) return static_cast<int>(i);
    }
    return -1;
}

// ---- Element ----

Element::Element(Element_Kind kind) : kind_(kind) { Mark_Changed(); }

// Handlers are removed from sources that are still alive. Children may outlive this element
// through other shared pointers, so their parent_ is cleared and they are unloaded, which also
// drops focus held inside them.
Element::~Element() {
    if (bindings_) {
        for (const auto& record : *bindings_) {
            if (auto source = record->source.lock()) source->Property_Changed.Remove(record->token);
        }
    }
    for (const auto& child : children_) {
        child->parent_ = nullptr;
        if (child->loaded_) child->Unload_Subtree();
    }
}

void Element::Check_Thread() const { Check_Ui_Thread("an element"); }

void Element::Set_Name(std::wstring name) {
    Check_Thread();
    name_ = std::move(name);
    // An empty name is stored but not registered. Registration also needs an enclosing user
    // control at the time of the call, and an owning shared_ptr, which does not exist yet during
    // construction.
    if (name_.empty()) return;
    if (UserControl* owner = Scope_Owner()) {
        if (auto self = weak_from_this().lock()) owner->Register_Name(name_, self);
    }
}

UserControl* Element::Scope_Owner() const {
    // Starts at the parent, so a user control's own name belongs to the scope around it, not to
    // its own.
    for (Element* e = parent_; e != nullptr; e = e->parent_) {
        if (e->kind_ == Element_Kind::UserControl) return static_cast<UserControl*>(e);
    }
    return nullptr;
}

std::shared_ptr<Element> Element::Find_Name(std::wstring_view name) const {
    Check_Thread();
    if (kind_ == Element_Kind::UserControl) {
        return static_cast<const UserControl*>(this)->Find_In_Scope(name);
    }
    if (const UserControl* owner = Scope_Owner()) return owner->Find_In_Scope(name);
    // Outside any user control: search the whole tree this element belongs to.
    const Element* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    std::vector<const Element*> pending{root};
    while (!pending.empty()) {
        const Element* e = pending.back();
        pending.pop_back();
        if (e->name_ == name) return std::const_pointer_cast<Element>(e->shared_from_this());
        // Children are pushed in reverse so that the stack pops them in order: for A then B, B is
        // pushed first, and A with all its descendants is searched before B. With duplicate names
        // the first in tree order wins.
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) {
            pending.push_back(it->get());
        }
    }
    return nullptr;
}

const Property_Value* Element::Find_Local(Property property) const {
    for (const Slot& slot : slots_) {
        if (slot.property == property) return &slot.value;
    }
    return nullptr;
}

const Element::State_Slot* Element::Find_State(Property property) const {
    if (!state_slots_) return nullptr;
    for (const State_Slot& slot : *state_slots_) {
        if (slot.property == property) return &slot;
    }
    return nullptr;
}

Property_Value Element::Get_Property(Property property) const {
    Check_Thread();
    // State values win over local ones, and local ones over the default. With a local opacity of
    // 1.0 and a state value of 0.5 this returns 0.5, and 1.0 again once the state value is
    // cleared.
    if (const State_Slot* state = Find_State(property)) return state->value;
    if (const Property_Value* local = Find_Local(property)) return *local;
    return Default_Value(property);
}

bool Element::Has_Value(Property property) const {
    Check_Thread();
    return Find_State(property) != nullptr || Find_Local(property) != nullptr;
}

bool Element::Set_Property(Property property, const Property_Value& value) {
    Check_Thread();
    if (!Applies(property) || !Has_Type(property, value)) return false;
    // An empty value that passes the check above is replaced by the default. Store then keeps it
    // like any other local value, so the slot remains and Has_Value still reports true.
    const Property_Value typed =
        std::holds_alternative<std::monostate>(value) ? Default_Value(property) : value;
    bool accepted = true;
    // A hook that returns true has dealt with the value itself: Store is skipped here and the
    // accepted flag becomes the result.
    if (On_Set_Property(property, typed, accepted)) return accepted;
    Store(property, typed);
    return true;
}

bool Element::On_Set_Property(Property, const Property_Value&, bool&) { return false; }

void Element::On_Shown_Value_Changed(Property) {}

bool Element::Store(Property property, Property_Value value) {
    Check_Thread();
    // Read before the slots change, since the comparison below is between shown values, not stored
    // ones. If a state value of 0.5 covers a local 1.0, storing 0.5 returns false because what is
    // shown stays 0.5.
    const Property_Value before = Get_Property(property);
    if (state_slots_) {
        // Dropped so that the new local value is not hidden by an older state value.
        std::erase_if(*state_slots_, [&](const State_Slot& s) { return s.property == property; });
    }
    auto it =
        std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.property == property; });
    if (it == slots_.end()) {
        slots_.push_back(Slot{property, std::move(value)});
        it = slots_.end() - 1;
    } else {
        it->value = std::move(value);
    }
    if (Same_Value(before, it->value)) return false;
    Mark_Changed();
    // Descendants without a context of their own inherit this one, so the whole subtree looks up
    // its sources again.
    if (property == Property::DataContext) Refresh_Bindings_Subtree();
    Write_Back(property);
    return true;
}

void Element::Set_State_Value(Property property, Property_Value value, const void* owner) {
    Check_Thread();
    const Property_Value before = Get_Property(property);
    if (!state_slots_) state_slots_ = std::make_unique<std::vector<State_Slot>>();
    // At most one state value exists per property: a new one replaces the old, whoever owned it,
    // and the local value underneath is untouched.
    std::erase_if(*state_slots_, [&](const State_Slot& s) { return s.property == property; });
    state_slots_->push_back(State_Slot{property, std::move(value), owner});
    if (!Same_Value(before, state_slots_->back().value)) {
        Mark_Changed();
        On_Shown_Value_Changed(property);
    }
}

void Element::Clear_State_Value(Property property, const void* owner) {
    Check_Thread();
    if (!state_slots_) return;
    const State_Slot* slot = Find_State(property);
    // A former owner must not remove a value that another owner has since set in its place.
    if (slot == nullptr || slot->owner != owner) return;
    // Copied, because slot points into the vector that the next line erases from.
    const Property_Value before = slot->value;
    std::erase_if(*state_slots_, [&](const State_Slot& s) { return s.property == property; });
    if (!Same_Value(before, Get_Property(property))) {
        Mark_Changed();
        On_Shown_Value_Changed(property);
    }
}

void Element::Mark_Changed() {
    // One stamp serves the element and its ancestors. A change in a leaf updates changed_at_ on
    // the leaf alone but subtree_changed_at_ all the way to the root, so a walk from the root can
    // tell which branch changed.
    const std::uint64_t stamp = Next_Change_Stamp();
    changed_at_ = stamp;
    for (Element* e = this; e != nullptr; e = e->parent_) e->subtree_changed_at_ = stamp;
}

// ---- Common typed properties ----

Visibility Element::Get_Visibility() const {
    return static_cast<Visibility>(Get_As<int>(Property::Visibility, 0));
}
void Element::Set_Visibility(Visibility v) { Set_Property(Property::Visibility, static_cast<int>(v)); }
bool Element::Get_Is_Enabled() const { return Get_As<bool>(Property::IsEnabled, true); }
void Element::Set_Is_Enabled(bool enabled) { Set_Property(Property::IsEnabled, enabled); }
double Element::Get_Opacity() const { return Get_As<double>(Property::Opacity, 1.0); }
void Element::Set_Opacity(double opacity) { Set_Property(Property::Opacity, opacity); }
std::wstring Element::Get_Tag() const { return Get_As<std::wstring>(Property::Tag, {}); }
void Element::Set_Tag(std::wstring tag) { Set_Property(Property::Tag, std::move(tag)); }
double Element::Get_Width() const { return Get_As<double>(Property::Width, NAN); }
void Element::Set_Width(double width) { Set_Property(Property::Width, width); }
double Element::Get_Height() const { return Get_As<double>(Property::Height, NAN); }
void Element::Set_Height(double height) { Set_Property(Property::Height, height); }
Thickness Element::Get_Margin() const { return Get_As<Thickness>(Property::Margin, {}); }
void Element::Set_Margin(Thickness margin) { Set_Property(Property::Margin, margin); }
int Element::Get_Grid_Row() const { return Get_As<int>(Property::GridRow, 0); }
void Element::Set_Grid_Row(int row) { Set_Property(Property::GridRow, row); }
int Element::Get_Grid_Column() const { return Get_As<int>(Property::GridColumn, 0); }
void Element::Set_Grid_Column(int column) { Set_Property(Property::GridColumn, column); }
int Element::Get_Grid_Row_Span() const { return Get_As<int>(Property::GridRowSpan, 1); }
void Element::Set_Grid_Row_Span(int span) { Set_Property(Property::GridRowSpan, span); }
int Element::Get_Grid_Column_Span() const { return Get_As<int>(Property::GridColumnSpan, 1); }
void Element::Set_Grid_Column_Span(int span) { Set_Property(Property::GridColumnSpan, span); }
double Element::Get_Canvas_Left() const { return Get_As<double>(Property::CanvasLeft, 0.0); }
void Element::Set_Canvas_Left(double left) { Set_Property(Property::CanvasLeft, left); }
double Element::Get_Canvas_Top() const { return Get_As<double>(Property::CanvasTop, 0.0); }
void Element::Set_Canvas_Top(double top) { Set_Property(Property::CanvasTop, top); }

std::shared_ptr<Solid_Color_Brush> Element::Get_Background() const {
    return Get_As<std::shared_ptr<Solid_Color_Brush>>(Property::Background, nullptr);
}
void Element::Set_Background(std::shared_ptr<Solid_Color_Brush> brush) {
    Set_Property(Property::Background, std::move(brush));
}
std::shared_ptr<Solid_Color_Brush> Element::Get_Foreground() const {
    return Get_As<std::shared_ptr<Solid_Color_Brush>>(Property::Foreground, nullptr);
}
void Element::Set_Foreground(std::shared_ptr<Solid_Color_Brush> brush) {
    Set_Property(Property::Foreground, std::move(brush));
}

std::shared_ptr<Property_Bag> Element::Get_Data_Context() const {
    Check_Thread();
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (const Property_Value* local = e->Find_Local(Property::DataContext)) {
            // A local context that is null is passed over and the search goes on upwards, so
            // setting null brings back the inherited context. State values are not consulted.
            if (const auto* bag = std::get_if<std::shared_ptr<Property_Bag>>(local); bag && *bag) {
                return *bag;
            }
        }
    }
    return nullptr;
}

void Element::Set_Data_Context(std::shared_ptr<Property_Bag> context) {
    Set_Property(Property::DataContext, std::move(context));
}

HRESULT Element::Set_Render_Options(std::shared_ptr<Render_Options> options) {
    Check_Thread();
    if (options == render_options_) return S_OK;
    render_options_ = std::move(options);
    Mark_Changed();
    return S_OK;
}

bool Element::Is_Effectively_Visible() const {
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (e->Get_Visibility() == Visibility::Collapsed) return false;
    }
    return true;
}

bool Element::Is_Effectively_Enabled() const {
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (!e->Get_Is_Enabled()) return false;
    }
    return true;
}

bool Element::Focus() {
    Check_Thread();
    if (!Takes_Focus() || !Is_Effectively_Visible() || !Is_Effectively_Enabled()) return false;
    if (focused_element.lock().get() == this) return true;
    // Focus is recorded before GotFocus is raised, so a handler already sees Has_Focus as true.
    // Focusing the focused element again returns true above without raising the event.
    focused_element = weak_from_this();
    auto keep = Self();
    Routed_Event_Args args;
    args.original_source = this;
    GotFocus.Raise(*this, args);
    return true;
}

bool Element::Has_Focus() const { return focused_element.lock().get() == this; }

std::shared_ptr<Element> Focused_Element() { return focused_element.lock(); }

// ---- Tree ----

bool Element::Attach_Child(std::size_t index, const std::shared_ptr<Element>& child) {
    Check_Thread();
    // An index equal to the child count appends. A child that already has a parent is refused, so
    // it must be detached before it can move.
    if (!child || child->parent_ != nullptr || index > children_.size()) return false;
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (e == child.get()) return false;  // would make a cycle
    }
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = this;
    // Needs parent_ set first, so that the stamp climbs to the new ancestors.
    child->Mark_Changed();
    // Bindings are refreshed before loading, so Loaded handlers see values from the inherited
    // context. A childless element without bindings has nothing to refresh.
    if (child->bindings_ || !child->children_.empty()) child->Refresh_Bindings_Subtree();
    if (loaded_) child->Load_Subtree();
    return true;
}

std::shared_ptr<Element> Element::Detach_Child(std::size_t index) {
    Check_Thread();
    if (index >= children_.size()) return nullptr;
    auto child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    if (child->loaded_) child->Unload_Subtree();
    // With parent_ cleared, bindings that relied on a context above this point find none: they
    // unsubscribe and show defaults. Contexts set inside the detached subtree stay in force.
    child->Refresh_Bindings_Subtree();
    // The child no longer leads up to this element, so the removal has to be stamped here.
    Mark_Changed();
    return child;
}

bool Element::Collection_Insert(std::size_t, const std::shared_ptr<Element>&) { return false; }
bool Element::Collection_Remove_At(std::size_t) { return false; }
void Element::Collection_Clear() {}

void Element::Load_Subtree() {
    if (loaded_) return;
    // Set before the hook and the event, so a child attached by either is loaded at once by
    // Attach_Child and returns early in the loop below.
    loaded_ = true;
    auto keep = Self();
    On_Loaded_Hook();
    Routed_Event_Args args;
    args.original_source = this;
    Loaded.Raise(*this, args);
    // Children added by a handler above were loaded when they were added.
    const auto snapshot = children_;
    for (const auto& child : snapshot) {
        // A Loaded handler may unload this element or move a child elsewhere. The snapshot keeps
        // the iteration valid, and this test skips such children.
        if (loaded_ && child->parent_ == this) child->Load_Subtree();
    }
}

// Works from the parent down and raises no event. Resetting loaded_ lets a later attach load the
// subtree, and raise Loaded, again.
void Element::Unload_Subtree() {
    loaded_ = false;
    if (focused_element.lock().get() == this) focused_element.reset();
    for (const auto& child : children_) {
        if (child->loaded_) child->Unload_Subtree();
    }
}

// ---- Binding ----

void Element::Add_Binding(Property property, std::wstring path, bool two_way) {
    Check_Thread();
    if (!bindings_) bindings_ = std::make_unique<std::vector<std::unique_ptr<Binding_Record>>>();
    auto record = std::make_unique<Binding_Record>();
    record->property = property;
    record->path = std::move(path);
    record->two_way = two_way;
    bindings_->push_back(std::move(record));
    Refresh_Bindings();
}

void Element::Refresh_Bindings_Subtree() {
    Refresh_Bindings();
    const auto snapshot = children_;
    for (const auto& child : snapshot) child->Refresh_Bindings_Subtree();
}

void Element::Refresh_Bindings() {
    if (!bindings_) return;
    const std::shared_ptr<Property_Bag> context = Get_Data_Context();
    for (const auto& record_ptr : *bindings_) {
        Binding_Record& record = *record_ptr;
        auto old_source = record.source.lock();
        // The subscription moves only when the context has changed. Otherwise the handler stays
        // and just the value is read again below.
        if (old_source != context) {
            if (old_source) old_source->Property_Changed.Remove(record.token);
            record.source = context;
            record.token = 0;
            if (context) {
                // Held weakly, so the subscription does not keep the element alive. The handler
                // touches raw only after the lock succeeds, when the element and its record still
                // exist.
                std::weak_ptr<Element> weak_self = weak_from_this();
                Binding_Record* raw = &record;
                record.token = context->Property_Changed.Add(
                    [weak_self, raw](Property_Bag& bag, Property_Changed_Args& args) {
                        auto self = weak_self.lock();
                        if (!self || args.property_name != raw->path) return;
                        Bag_Value value;
                        Property_Value shown;
                        // A value that cannot be read or converted leaves the element as it is; in
                        // the refresh below the same failure gives the default instead.
                        if (Failed(bag.Get_Value(raw->path, value)) ||
                            !To_Property_Value(raw->property, value, shown)) {
                            return;
                        }
                        // Makes Write_Back skip this binding, so the incoming value is not sent
                        // straight back to the bag.
                        raw->updating = true;
                        self->Set_Property(raw->property, shown);
                        raw->updating = false;
                    });
            }
        }
        // This default is what the element shows when there is no context, the path cannot be read
        // or the value does not convert.
        Property_Value shown = Default_Value(record.property);
        if (context) {
            Bag_Value value;
            if (Succeeded(context->Get_Value(record.path, value))) {
                To_Property_Value(record.property, value, shown);
            }
        }
        record.updating = true;
        Set_Property(record.property, shown);
        record.updating = false;
    }
}

void Element::Write_Back(Property property) {
    if (!bindings_) return;
    for (const auto& record : *bindings_) {
        // The updating flag belongs to one record, so a second two-way binding of the same
        // property still writes to its own path.
        if (record->property != property || !record->two_way || record->updating) continue;
        auto source = record->source.lock();
        if (!source) continue;
        Bag_Value held;
        Bag_Kind kind;
        // The bag's current value decides the kind to write, so a path that cannot be read is not
        // written either.
        if (Failed(source->Get_Value(record->path, held)) || !Kind_Of(held, kind)) continue;
        Bag_Value value;
        if (!To_Bag_Value(Get_Property(property), kind, value)) continue;
        (void)source->Set_Value(record->path, value);
    }
}

// ---- Input ----

void Element::Bubble_Pointer(Event<Element, Pointer_Event_Args> Element::*event, Point position) {
    Pointer_Event_Args args;
    args.original_source = this;
    args.position = position;
    std::vector<std::shared_ptr<Element>> chain;
    // The route is fixed before the first handler runs, and the shared pointers hold its elements,
    // so a handler may detach or release them without disturbing the walk.
    for (Element* e = this; e != nullptr; e = e->parent_) chain.push_back(e->Self());
    for (const auto& e : chain) {
        if (!e) continue;
        (e.get()->*event).Raise(*e, args);
        if (args.handled) break;
    }
}

void Element::Input_Pointer_Down(Point position) {
    Check_Thread();
    if (!Is_Effectively_Visible() || !Is_Effectively_Enabled()) return;
    auto keep = Self();
    Bubble_Pointer(&Element::MouseLeftButtonDown, position);
    // Runs even when a handler marked the event as handled, unlike the key hook in Input_Key.
    On_Input_Pointer_Down();
}

void Element::Input_Pointer_Move(Point position) {
    Check_Thread();
    if (!Is_Effectively_Visible() || !Is_Effectively_Enabled()) return;
    auto keep = Self();
    Bubble_Pointer(&Element::MouseMove, position);
}

void Element::Input_Pointer_Up(Point position) {
    Check_Thread();
    if (!Is_Effectively_Visible() || !Is_Effectively_Enabled()) return;
    auto keep = Self();
    Bubble_Pointer(&Element::MouseLeftButtonUp, position);
    On_Input_Pointer_Up();
}

void Element::Input_Pointer_Cancel() {
    // There is no visibility or enabled test here: an element collapsed or disabled after the
    // pointer went down still gets the cancel, whereas Input_Pointer_Up would ignore it.
    Check_Thread();
    auto keep = Self();
    On_Input_Pointer_Cancel();
}

void Element::Input_Key(int key, wchar_t character) {
    Check_Thread();
    if (!Is_Effectively_Visible() || !Is_Effectively_Enabled()) return;
    auto keep = Self();
    Key_Event_Args args;
    args.original_source = this;
    args.key = key;
    args.character = character;
    std::vector<std::shared_ptr<Element>> chain;
    for (Element* e = this; e != nullptr; e = e->parent_) chain.push_back(e->Self());
    for (const auto& e : chain) {
        if (!e) continue;
        e->KeyDown.Raise(*e, args);
        // Returns instead of leaving the loop, so a handled key does not reach On_Input_Key.
        if (args.handled) return;
    }
    On_Input_Key(key, character);
}

}  // namespace platform::xaml
