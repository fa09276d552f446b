/*
 * Keeps a row's named values in a flat list of entries whose kind is fixed at registration. Each
 * write ends in Store, which checks the name, then the kind, then whether the value differs, and
 * only then assigns and, unless the write is raw, raises the change event. Reads find the entry by
 * name and copy its value out. Registration has to come first, because a write to an unknown name
 * fails instead of adding an entry.
 */
#include "platform/xaml/Property_Bag.h"

#include "platform/xaml/Observable_Collection.h"

namespace platform::xaml {

bool Kind_Of(const Bag_Value& value, Bag_Kind& kind) {
    // The case numbers are positions in Bag_Value (int is alternative 2, for example), so
    // reordering that variant means changing them here too. For the empty value `kind` is left
    // unwritten.
    switch (value.index()) {
        case 1: kind = Bag_Kind::Text; return true;
        case 2: kind = Bag_Kind::Int; return true;
        case 3: kind = Bag_Kind::Bool; return true;
        case 4: kind = Bag_Kind::Collection; return true;
        case 5: kind = Bag_Kind::Brush; return true;
        default: return false;
    }
}

namespace {
// Returns an empty value that still carries its kind: a cleared brush is a null brush pointer, not
// monostate, so Kind_Of keeps working on stored values.
Bag_Value Empty_Value(Bag_Kind kind) {
    switch (kind) {
        case Bag_Kind::Text: return std::wstring{};
        case Bag_Kind::Int: return 0;
        case Bag_Kind::Bool: return false;
        case Bag_Kind::Collection: return std::shared_ptr<Observable_Collection_Base>{};
        case Bag_Kind::Brush: return std::shared_ptr<Solid_Color_Brush>{};
    }
    return {};
}
}  // namespace

HRESULT Property_Bag::Register_Property(std::wstring name, Bag_Kind kind) {
    // The kind plays no part in the duplicate check; names stay unique, which lets Find stop at
    // its first match.
    if (name.empty() || Find(name) != nullptr) return E_INVALIDARG;
    // Growing the vector may move the entries, so a pointer from Find must not be kept across a
    // registration.
    entries_.push_back(Entry{std::move(name), kind, Empty_Value(kind)});
    return S_OK;
}

Property_Bag::Entry* Property_Bag::Find(std::wstring_view name) {
    for (Entry& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

const Property_Bag::Entry* Property_Bag::Find(std::wstring_view name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

HRESULT Property_Bag::Set_Value(std::wstring_view name, const Bag_Value& value) {
    return Set_Property(name, value);
}

HRESULT Property_Bag::Set_Property(std::wstring_view name, const Bag_Value& value) {
    return Store(name, value, true);
}

HRESULT Property_Bag::Set_Raw(std::wstring_view name, const Bag_Value& value) {
    return Store(name, value, false);
}

HRESULT Property_Bag::Store(std::wstring_view name, const Bag_Value& value, bool notify) {
    Entry* entry = Find(name);
    if (entry == nullptr) return E_FAIL;
    Bag_Kind kind;
    if (std::holds_alternative<std::monostate>(value)) {
        // The empty value clears a collection or brush property.
        if (entry->kind != Bag_Kind::Collection && entry->kind != Bag_Kind::Brush) return E_INVALIDARG;
        // Kind_Of gives no kind for the empty value, so the entry's own kind picks the null
        // pointer below.
        kind = entry->kind;
    } else if (!Kind_Of(value, kind) || kind != entry->kind) {
        return E_INVALIDARG;
    }
    const Bag_Value stored = std::holds_alternative<std::monostate>(value) ? Empty_Value(kind) : value;
    // Brushes and collections compare by pointer: setting the same brush after recolouring it
    // counts as no change here.
    if (entry->value == stored) return S_OK;
    // Assigned before the event, so a handler that reads the property back sees the new value.
    entry->value = stored;
    if (notify) {
        // Keeps the row alive while bound elements follow the change.
        auto keep = weak_from_this().lock();
        // The name is copied, so it outlives any move of the entries caused by a handler that
        // registers a property.
        Property_Changed_Args args{entry->name};
        Property_Changed.Raise(*this, args);
    }
    return S_OK;
}

HRESULT Property_Bag::Get_Value(std::wstring_view name, Bag_Value& out) const {
    const Entry* entry = Find(name);
    if (entry == nullptr) return E_FAIL;
    out = entry->value;
    return S_OK;
}

std::wstring Property_Bag::Get_Text(std::wstring_view name) const {
    const Entry* e = Find(name);
    // An unknown name and a value of another kind both end as a null pointer, hence the single
    // fallback.
    const auto* v = e ? std::get_if<std::wstring>(&e->value) : nullptr;
    return v ? *v : std::wstring{};
}

int Property_Bag::Get_Int(std::wstring_view name) const {
    const Entry* e = Find(name);
    const int* v = e ? std::get_if<int>(&e->value) : nullptr;
    return v ? *v : 0;
}

bool Property_Bag::Get_Bool(std::wstring_view name) const {
    const Entry* e = Find(name);
    const bool* v = e ? std::get_if<bool>(&e->value) : nullptr;
    return v ? *v : false;
}

std::shared_ptr<Observable_Collection_Base> Property_Bag::Get_Collection(std::wstring_view name) const {
    const Entry* e = Find(name);
    const auto* v = e ? std::get_if<std::shared_ptr<Observable_Collection_Base>>(&e->value) : nullptr;
    return v ? *v : nullptr;
}

std::shared_ptr<Solid_Color_Brush> Property_Bag::Get_Brush(std::wstring_view name) const {
    const Entry* e = Find(name);
    const auto* v = e ? std::get_if<std::shared_ptr<Solid_Color_Brush>>(&e->value) : nullptr;
    return v ? *v : nullptr;
}

bool Property_Bag::Has_Property(std::wstring_view name) const { return Find(name) != nullptr; }

std::vector<std::wstring> Property_Bag::Property_Names() const {
    std::vector<std::wstring> names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_) names.push_back(entry.name);
    return names;
}

}  // namespace platform::xaml
