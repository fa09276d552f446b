#pragma once

// The handler frame that every command group follows: item slots, the item readers that fill
// them from a request, and the payload built from the slots. Pure functions over the request
// text and the handler's own values.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

#include "server/core/Fixed_Text.h"
#include "server/core/Remote_Protocol.h"

namespace server {

// A text value of a handler: at most 38 characters. A PC's texts are UTF-8, and a name's
// characters take up to three bytes (nothing beyond the Basic Multilingual Plane is a name's), so
// the value holds three bytes a character; the length that counts is in characters.
inline constexpr std::size_t Text_Value_Characters = 38;
inline constexpr std::size_t Text_Value_Size = Text_Value_Characters * 3 + 1;
using Text_Value = Fixed_Text<Text_Value_Size>;

inline constexpr std::size_t Item_Text_Size = 128;  // key, blank, value, terminator
inline constexpr std::size_t Status_Text_Size = Text_Value_Size;
inline constexpr std::size_t Default_Slot_Count = 20;  // 40 in the channel and alarm groups

// The characters of a PC's text: those of its UTF-8, or its bytes when it is no UTF-8.
[[nodiscard]] std::size_t Text_Characters(std::string_view text);

// A text a PC may write: UTF-8 without a control character (C0, DEL or C1; a zero too). The
// settings hold texts as UTF-16, so a byte that is no UTF-8 could be stored only as another
// character, a zero would cut the text there, and a line break or tab would break the settings
// file's line or what the screen draws: such a text is refused, never stored changed.
[[nodiscard]] bool Is_Written_Text(std::string_view text);

// Status of a slot: "?" a query whose item is in the item text; "!" refused; anything else
// (also empty) a value that was written.
inline constexpr std::string_view Status_Query = "?";
inline constexpr std::string_view Status_Refused = "!";

struct Item_Slot {
    Fixed_Text<Item_Text_Size> Item;
    Fixed_Text<Status_Text_Size> Status;

    void Refuse() {
        Item.Clear();
        (void)Status.Assign(Status_Refused);
    }
};

// The slots of one request. Taking a slot beyond the last one marks the request as refused:
// more items than slots are never read past the array.
template <std::size_t Count = Default_Slot_Count>
class Item_Slots {
public:
    void Clear() {
        used_ = 0;
        overflow_ = false;
        for (auto& slot : slots_) {
            slot.Item.Clear();
            slot.Status.Clear();
        }
    }

    // The next free slot, or nothing when all are taken (the request is then refused).
    Item_Slot* Take() {
        if (used_ == Count) {
            overflow_ = true;
            return nullptr;
        }
        return &slots_[used_++];
    }

    std::span<const Item_Slot> Used() const { return std::span<const Item_Slot>(slots_.data(), used_); }
    bool Overflow() const { return overflow_; }

private:
    std::array<Item_Slot, Count> slots_{};
    std::size_t used_ = 0;
    bool overflow_ = false;
};

// Item readers: each reads the value token after the key from `position` into `slot` and returns
// the position after it. A query ("?") gives the item text "KEY value" and status "?"; an
// accepted value is stored and its token becomes the status; a missing value, one that does not
// fit its field (a text of more than Text_Value_Characters characters), or an item text too long
// for the slot, or a text `Is_Written_Text` refuses, gives status "!" and stores nothing.
[[nodiscard]] Request_Cursor Handle_String_Item(Request_Cursor position, std::string_view key,
                                                Text_Value& value, Item_Slot& slot);
[[nodiscard]] Request_Cursor Handle_Int_Item(Request_Cursor position, std::string_view key,
                                             std::int32_t& value, Item_Slot& slot);
[[nodiscard]] Request_Cursor Handle_UShort_Item(Request_Cursor position, std::string_view key,
                                                std::uint16_t& value, Item_Slot& slot);
[[nodiscard]] Request_Cursor Handle_Float_Item(Request_Cursor position, std::string_view key, float& value,
                                               Item_Slot& slot);
// Read-only lists: only a query is allowed; the item text is the rows joined by ",".
[[nodiscard]] Request_Cursor Handle_String_List_Query(Request_Cursor position, std::string_view key,
                                                      std::span<const Text_Value> rows, Item_Slot& slot);
[[nodiscard]] Request_Cursor Handle_Int_List_Query(Request_Cursor position, std::string_view key,
                                                   std::span<const std::int32_t> values, Item_Slot& slot);

// Appends the value in decimal and ":" (the channel and alarm groups' field lists).
template <std::size_t Size>
[[nodiscard]] bool Append_Int_Field(std::int32_t value, Fixed_Text<Size>& text) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() &&
           text.Append(std::string_view(digits, static_cast<std::size_t>(end - digits))) && text.Append(':');
}

enum class Payload_Outcome {
    Queries,   // the payload is the queried items
    Accepted,  // a value was written: the payload is "ERRID 15001;" (a group with a save step saves now)
    Refused,   // "ERRID 15234;"
};

// What the statuses of a request's slots come to: one "!" refuses the whole request wherever it
// stands (a value written before an unknown key or a refused value is not kept either); else one
// written value accepts it; else it answers its queries.
template <class Slots, class Status_Of>
Payload_Outcome Slots_Outcome(const Slots& slots, Status_Of status_of) {
    Payload_Outcome outcome = Payload_Outcome::Queries;
    for (const auto& slot : slots) {
        const std::string_view status = status_of(slot);
        if (status == Status_Refused) return Payload_Outcome::Refused;
        if (status != Status_Query) outcome = Payload_Outcome::Accepted;
    }
    return outcome;
}

// Builds the payload from the slots by `Slots_Outcome`: the result item alone when the request
// is refused or accepted, else each item text followed by ";".
template <std::size_t Count>
Payload_Outcome Build_Payload(const Item_Slots<Count>& slots, Reply_Text& payload);

// Who may do what with an item: a value the next request's refresh would undo is only answered,
// a key or a password is only written.
enum class Item_Access : std::uint8_t { Read_Write, Read_Only, Write_Only };

// How a number is shown to the PC: as the row holds it, or one more (a count the PC starts at 1;
// a value the PC writes is stored as it is given).
enum class Item_Form : std::uint8_t { As_Stored, Plus_One };

// What a group's rows carry besides the value: nothing for most.
struct No_Use {};

// One key of a command code, the value it reads or writes in `Row` (the handler or a row of its
// table) and what the value may be: a number between its two ends (both taken), a text of at most
// its longest length (in characters, as the record's field and the screen's box count them), and what `Check`
// takes once the value is in the row (a rule that reads the value with the rest of the row, such as a
// name's). A number binding cannot be written without its ends. `Also` holds what the group itself does with
// the key (where a value goes when it is saved, which checks it starts).
template <class Row, class Use = No_Use>
struct Item_Binding {
    using Value_Member =
        std::variant<Text_Value Row::*, std::int32_t Row::*, std::uint16_t Row::*, float Row::*>;
    using Rule = bool (*)(const Row& row);

    constexpr Item_Binding(std::string_view key, Text_Value Row::*text,
                           std::size_t longest = Text_Value::Capacity,
                           Item_Access access = Item_Access::Read_Write, Use also = {}, Rule check = nullptr)
        : Key(key),
          Value(text),
          High(static_cast<double>(longest)),
          Access(access),
          Also(also),
          Check(check) {}
    template <class Number>
        requires(!std::is_same_v<Number, Text_Value>)
    constexpr Item_Binding(std::string_view key, Number Row::*number, double low, double high,
                           Item_Access access = Item_Access::Read_Write, Use also = {}, Rule check = nullptr,
                           Item_Form form = Item_Form::As_Stored)
        : Key(key),
          Value(number),
          Low(low),
          High(high),
          Access(access),
          Also(also),
          Check(check),
          Form(form) {}

    std::string_view Key;
    Value_Member Value;
    double Low = 0;   // numbers: the smallest value taken
    double High = 0;  // numbers: the largest value taken; texts: the longest length
    Item_Access Access = Item_Access::Read_Write;
    Use Also{};
    Rule Check = nullptr;
    Item_Form Form = Item_Form::As_Stored;

    constexpr bool Is_Text() const { return std::holds_alternative<Text_Value Row::*>(Value); }
};

// The row of the key in a table (compared without regard to case), or null.
template <class Row, class Use>
const Item_Binding<Row, Use>* Find_Binding(std::span<const Item_Binding<Row, Use>> table,
                                           std::string_view key) {
    for (const auto& binding : table) {
        if (Same_Key(binding.Key, key)) return &binding;
    }
    return nullptr;
}

// What reading one item came to.
enum class Item_Read : std::uint8_t {
    Query,    // the slot holds the item text
    Written,  // the value is in the row
    Refused,  // no value, none the item's type holds, outside the ends, or one the check refuses:
              // the row keeps what it held
};

// Reads the value token of one item after its key from `position` (moved past it) into `slot`:
// a query gives the item text, a value is stored in the row only when it is within the binding's
// ends and its check takes it.
template <class Row, class Use>
Item_Read Read_Item(Row& row, const Item_Binding<Row, Use>& binding, std::string_view key,
                    Request_Cursor& position, Item_Slot& slot);

// The rows of a table that a request reached, as bits by their place in the table.
struct Items_Read {
    std::uint64_t Given = 0;     // given a value that was stored
    std::uint64_t Answered = 0;  // asked, or given a value that was stored
    // The request is refused: a key the table does not have, a value refused, a value for a
    // read-only item, or more items than slots.
    bool Refused = false;

    bool Has(std::size_t row) const { return row < 64 && ((Given >> row) & 1u) != 0; }
};

// Steps of the handler frame after the first key token: every key found in the table is read
// by `Read_Item` into the next slot; the first key not in the table (or one more than the slots),
// and a value for a read-only item, end the reading with a refused slot and refuse the request.
template <class Row, class Use = No_Use, std::size_t Count>
Items_Read Read_Items(Row& row, std::span<const Item_Binding<Row, std::type_identity_t<Use>>> table,
                      Request_Cursor position, std::string_view first_key, Item_Slots<Count>& slots);

// ---- templates

Payload_Outcome Build_Payload_From(std::span<const Item_Slot> used, bool overflow, Reply_Text& payload);

template <std::size_t Count>
Payload_Outcome Build_Payload(const Item_Slots<Count>& slots, Reply_Text& payload) {
    return Build_Payload_From(slots.Used(), slots.Overflow(), payload);
}

template <class Row, class Use>
Item_Read Read_Item(Row& row, const Item_Binding<Row, Use>& binding, std::string_view key,
                    Request_Cursor& position, Item_Slot& slot) {
    // Read into a copy: a value outside what the item takes is refused and nothing is stored.
    const Item_Read read = std::visit(
        [&](auto member) {
            auto& stored = row.*member;
            using Value = std::remove_reference_t<decltype(stored)>;
            Value value = stored;
            if constexpr (std::is_same_v<Value, Text_Value>) {
                position = Handle_String_Item(position, key, value, slot);
            } else if constexpr (std::is_same_v<Value, std::int32_t>) {
                if (binding.Form == Item_Form::Plus_One)
                    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
                position = Handle_Int_Item(position, key, value, slot);
            } else if constexpr (std::is_same_v<Value, std::uint16_t>) {
                position = Handle_UShort_Item(position, key, value, slot);
            } else {
                position = Handle_Float_Item(position, key, value, slot);
            }
            const auto status = slot.Status.View();
            if (status == Status_Query) return Item_Read::Query;
            if (status == Status_Refused) return Item_Read::Refused;
            bool taken = true;
            if constexpr (std::is_same_v<Value, Text_Value>) {
                // Counted in bytes, a name with umlauts would be refused below its length.
                taken = static_cast<double>(Text_Characters(value.View())) <= binding.High;
            } else {
                // Compared as the value is held: an end typed in full rounds as a value does.
                taken = value >= static_cast<Value>(binding.Low) && value <= static_cast<Value>(binding.High);
            }
            if (taken && binding.Check != nullptr) {
                const Value before = stored;
                stored = value;
                taken = binding.Check(row);
                if (!taken) stored = before;
            } else if (taken) {
                stored = value;
            }
            if (!taken) slot.Refuse();
            return taken ? Item_Read::Written : Item_Read::Refused;
        },
        binding.Value);
    if (read == Item_Read::Query && binding.Access == Item_Access::Write_Only) {
        // Asked for a key or a password: the item is there, its value never is.
        slot.Item.Clear();
        (void)slot.Item.Append(key);
        (void)slot.Item.Append(' ');
    }
    return read;
}

template <class Row, class Use, std::size_t Count>
Items_Read Read_Items(Row& row, std::span<const Item_Binding<Row, std::type_identity_t<Use>>> table,
                      Request_Cursor position, std::string_view first_key, Item_Slots<Count>& slots) {
    Items_Read result;
    // A value for a read-only item refuses the whole request before anything of it is stored.
    Request_Cursor look = position;
    for (std::optional<std::string_view> key = first_key; key; key = look.Next_Token()) {
        const auto* binding = Find_Binding(table, *key);
        if (binding == nullptr) break;
        auto value = binding->Is_Text() ? look.Next_Text_Value() : look.Next_Token();
        if (binding->Access == Item_Access::Read_Only && value && !Is_Query_Value(*value)) {
            if (Item_Slot* slot = slots.Take()) slot->Refuse();
            result.Refused = true;
            return result;
        }
    }
    for (std::optional<std::string_view> key = first_key; key; key = position.Next_Token()) {
        const auto* binding = Find_Binding(table, *key);
        Item_Slot* slot = slots.Take();
        if (slot == nullptr || binding == nullptr) {
            if (slot != nullptr) slot->Refuse();
            result.Refused = true;
            return result;
        }
        // Rows past the 64th are read as any other; only the report leaves them out.
        const auto place = static_cast<std::size_t>(binding - table.data());
        const std::uint64_t bit = place < 64 ? std::uint64_t{1} << place : 0;
        switch (Read_Item(row, *binding, *key, position, *slot)) {
            case Item_Read::Query: result.Answered |= bit; break;
            case Item_Read::Written:
                result.Answered |= bit;
                result.Given |= bit;
                break;
            case Item_Read::Refused: result.Refused = true; break;
        }
    }
    return result;
}

}  // namespace server
