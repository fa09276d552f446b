/*
 * Turns the values in a request into slot contents, and the filled slots into the reply payload.
 * The readers take the cursor by value and return it moved past what they read, so the caller must
 * go on from the returned cursor. The scalar number readers share one routine and differ only in
 * how they show and parse a value; the list readers answer queries and change no data. A slot's
 * status carries the result on: the payload step runs after the readers and looks at the item
 * texts only when the statuses come to a pure query.
 */
#include "server/core/Item_Readers.h"

#include <cstdio>
#include <limits>

#include "settings/users/Names.h"

namespace server {

namespace {

// "KEY value" into the slot's item text with status "?"; refused when it does not fit.
void Set_Query_Item(Item_Slot& slot, std::string_view key, std::string_view value) {
    // An append may fail after the key is already in place; Refuse then clears the item, so no
    // half-built text stays in the slot.
    slot.Item.Clear();
    if (slot.Item.Append(key) && slot.Item.Append(' ') && slot.Item.Append(value) &&
        slot.Status.Assign(Status_Query)) {
        return;
    }
    slot.Refuse();
}

// The returned view points into the caller's buffer, so that buffer must outlive every use of the
// view.
std::string_view Decimal(std::int64_t value, char (&digits)[24]) {
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;  // 24 characters hold every 64-bit value
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

// The common shape of the number readers: "?" shows the value, a token that parses and fits the
// status is stored, anything else is refused.
template <class Value, class Show, class Parse>
Request_Cursor Handle_Number(Request_Cursor position, Value& value, Item_Slot& slot, Show show, Parse parse) {
    auto token = position.Next_Token();
    if (!token) {
        slot.Refuse();
    } else if (*token == Status_Query) {
        show(slot);
    } else if (auto parsed = parse(*token); parsed && token->size() <= decltype(slot.Status)::Capacity) {
        // Parsing and the room in the status were both checked before this point, so the value
        // never changes without its token becoming the status.
        value = *parsed;
        // A slot may be used again, and the text of an earlier query must not stand beside a
        // written value.
        slot.Item.Clear();
        (void)slot.Status.Assign(*token);
    } else {
        slot.Refuse();
    }
    return position;
}

}  // namespace

std::size_t Text_Characters(std::string_view text) {
    const auto name = Param_Store::Name_From_Utf8(text);
    return name ? name->size() : text.size();
}

bool Is_Written_Text(std::string_view text) {
    const auto characters = Param_Store::Name_From_Utf8(text);
    if (!characters) return false;
    for (const wchar_t c : *characters) {
        const auto code = static_cast<std::uint32_t>(c);
        // Refuses 0x00 to 0x1F and 0x7F to 0x9F: U+0085 fails, while U+00A0, the first code after
        // the gap, passes.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
    }
    return true;
}

Request_Cursor Handle_String_Item(Request_Cursor position, std::string_view key, Text_Value& value,
                                  Item_Slot& slot) {
    // A text runs to the semicolon, not to the next blank: "Acme Data Systems;SNO ?" gives the
    // whole name and leaves SNO as the next token.
    auto token = position.Next_Text_Value();
    if (!token) {
        slot.Refuse();
    } else if (Is_Query_Value(*token)) {
        Set_Query_Item(slot, key, value.View());
    } else if (token->size() <= Text_Value::Capacity && token->size() <= decltype(slot.Status)::Capacity &&
               Text_Characters(*token) <= Text_Value_Characters && Is_Written_Text(*token)) {
        (void)value.Assign(*token);
        // Bytes and characters were both bounded above: 39 one-byte letters fit the bytes but
        // exceed the 38 characters, while 38 letters of three bytes pass both.
        slot.Item.Clear();
        (void)slot.Status.Assign(*token);
    } else {
        slot.Refuse();
    }
    return position;
}

Request_Cursor Handle_Int_Item(Request_Cursor position, std::string_view key, std::int32_t& value,
                               Item_Slot& slot) {
    return Handle_Number(
        position, value, slot,
        [&](Item_Slot& s) {
            char digits[24];
            Set_Query_Item(s, key, Decimal(value, digits));
        },
        [](std::string_view token) -> std::optional<std::int32_t> {
            auto parsed = Parse_Decimal(token, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max());
            if (!parsed) return std::nullopt;
            // The parse was bounded by the ends of the field, so the cast loses nothing:
            // -2147483648 is stored and 2147483648 is refused.
            return static_cast<std::int32_t>(*parsed);
        });
}

Request_Cursor Handle_UShort_Item(Request_Cursor position, std::string_view key, std::uint16_t& value,
                                  Item_Slot& slot) {
    return Handle_Number(
        position, value, slot,
        [&](Item_Slot& s) {
            char digits[24];
            Set_Query_Item(s, key, Decimal(value, digits));
        },
        [](std::string_view token) -> std::optional<std::uint16_t> {
            // With these bounds 65536 and -1 are refused instead of wrapping to 0 and 65535.
            auto parsed = Parse_Decimal(token, 0, std::numeric_limits<std::uint16_t>::max());
            if (!parsed) return std::nullopt;
            return static_cast<std::uint16_t>(*parsed);
        });
}

Request_Cursor Handle_Float_Item(Request_Cursor position, std::string_view key, float& value,
                                 Item_Slot& slot) {
    return Handle_Number(
        position, value, slot,
        [&](Item_Slot& s) {
            // "%f" of the largest float is 46 characters: the buffer holds every value.
            char text[64];
            int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
            Set_Query_Item(s, key, std::string_view(text, static_cast<std::size_t>(n)));
        },
        [](std::string_view token) { return Parse_Float(token); });
}

Request_Cursor Handle_String_List_Query(Request_Cursor position, std::string_view key,
                                        std::span<const Text_Value> rows, Item_Slot& slot) {
    auto token = position.Next_Token();
    // The empty case must be tested first, since the comparison reads the token.
    if (!token || *token != Status_Query) {
        slot.Refuse();
        return position;
    }
    slot.Item.Clear();
    bool fits = slot.Item.Append(key) && slot.Item.Append(' ');
    for (std::size_t i = 0; fits && i < rows.size(); ++i) {
        // The comma goes before each row but the first, and the first failed append ends the loop.
        // Four rows of 38 characters after "LLIST " need 6 + 152 + 3 = 161 characters, more than
        // the item text holds, so the list is refused whole, not cut short. An empty list leaves
        // just the key and a blank.
        fits = (i == 0 || slot.Item.Append(',')) && slot.Item.Append(rows[i].View());
    }
    if (fits && slot.Status.Assign(Status_Query)) return position;
    slot.Refuse();
    return position;
}

Request_Cursor Handle_Int_List_Query(Request_Cursor position, std::string_view key,
                                     std::span<const std::int32_t> values, Item_Slot& slot) {
    auto token = position.Next_Token();
    if (!token || *token != Status_Query) {
        slot.Refuse();
        return position;
    }
    slot.Item.Clear();
    bool fits = slot.Item.Append(key) && slot.Item.Append(' ');
    for (std::size_t i = 0; fits && i < values.size(); ++i) {
        char digits[24];
        // The buffer is filled anew for each number: 1, -2 and 30 become "1,-2,30".
        fits = (i == 0 || slot.Item.Append(',')) && slot.Item.Append(Decimal(values[i], digits));
    }
    if (fits && slot.Status.Assign(Status_Query)) return position;
    slot.Refuse();
    return position;
}

// Only reports the outcome and undoes nothing: a value that a reader stored before a later item
// was refused is still in its row, so the caller must discard it.
Payload_Outcome Build_Payload_From(std::span<const Item_Slot> used, bool overflow, Reply_Text& payload) {
    payload.Clear();
    // More items than slots: the request was not read to its end, so nothing of it is accepted.
    Payload_Outcome outcome =
        overflow ? Payload_Outcome::Refused
                 : Slots_Outcome(used, [](const Item_Slot& slot) { return slot.Status.View(); });
    // No used slots also count as queries, which leaves the payload empty.
    if (outcome == Payload_Outcome::Queries) {
        for (const auto& slot : used) {
            // 20 slots of 77 characters fit the reply text; a larger slot count could not.
            if (!payload.Append(slot.Item.View()) || !payload.Append(';')) {
                // Changing the outcome here makes the check after the loop write the refusal item
                // and the caller see a refusal.
                outcome = Payload_Outcome::Refused;
                break;
            }
        }
    }
    if (outcome == Payload_Outcome::Accepted) (void)Format_Result_Item(payload, ERRID_Accepted);
    if (outcome == Payload_Outcome::Refused) (void)Format_Result_Item(payload, ERRID_Refused);
    return outcome;
}

}  // namespace server
