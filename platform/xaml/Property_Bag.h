#pragma once

// A bindable property bag: the base of the row models behind the list pages. It keeps named
// properties of five kinds, in registration order, and raises Property_Changed when a value
// changes. Lists bind their items to a collection property of such a bag (their data context)
// and the elements of an item template to the properties of the row.

#include "platform/xaml/Event.h"
#include "platform/xaml/Resources.h"
#include "platform/xaml/Xaml_Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::xaml {

class Observable_Collection_Base;

enum class Bag_Kind : std::uint8_t { Text, Int, Bool, Collection, Brush };

using Bag_Value =
    std::variant<std::monostate, std::wstring, int, bool, std::shared_ptr<Observable_Collection_Base>,
                 std::shared_ptr<Solid_Color_Brush>>;

struct Property_Changed_Args {
    std::wstring property_name;
};

class Property_Bag : public std::enable_shared_from_this<Property_Bag> {
public:
    Property_Bag() = default;
    virtual ~Property_Bag() = default;
    Property_Bag(const Property_Bag&) = delete;
    Property_Bag& operator=(const Property_Bag&) = delete;

    // Adds a property with the empty value of its kind (empty text, 0, false, no collection,
    // no brush). E_INVALIDARG for an empty name or a name already registered.
    [[nodiscard]] HRESULT Register_Property(std::wstring name, Bag_Kind kind);

    // The value change of a row: models override it to add their own rule and then hand the
    // value on to Set_Property. The binding of an element writes through it.
    [[nodiscard]] virtual HRESULT Set_Value(std::wstring_view name, const Bag_Value& value);

    // The property's own setter: stores the value and raises Property_Changed when it differs
    // from the one held. E_FAIL for an unknown name, E_INVALIDARG for a value of another kind.
    [[nodiscard]] HRESULT Set_Property(std::wstring_view name, const Bag_Value& value);

    // Stores the value without any notification; bound elements do not follow it.
    [[nodiscard]] HRESULT Set_Raw(std::wstring_view name, const Bag_Value& value);

    // E_FAIL for an unknown name.
    [[nodiscard]] HRESULT Get_Value(std::wstring_view name, Bag_Value& out) const;

    // Typed reads; an unknown name or another kind gives the empty value.
    std::wstring Get_Text(std::wstring_view name) const;
    int Get_Int(std::wstring_view name) const;
    bool Get_Bool(std::wstring_view name) const;
    std::shared_ptr<Observable_Collection_Base> Get_Collection(std::wstring_view name) const;
    std::shared_ptr<Solid_Color_Brush> Get_Brush(std::wstring_view name) const;

    bool Has_Property(std::wstring_view name) const;
    // Property names in registration order.
    std::vector<std::wstring> Property_Names() const;

    Event<Property_Bag, Property_Changed_Args> Property_Changed;

private:
    struct Entry {
        std::wstring name;
        Bag_Kind kind;
        Bag_Value value;
    };
    Entry* Find(std::wstring_view name);
    const Entry* Find(std::wstring_view name) const;
    HRESULT Store(std::wstring_view name, const Bag_Value& value, bool notify);

    std::vector<Entry> entries_;
};

// The kind a value holds; false for the empty value.
bool Kind_Of(const Bag_Value& value, Bag_Kind& kind);

}  // namespace platform::xaml
