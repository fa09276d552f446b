#pragma once

// A 32-bit mark of what a channel list measures, position by position: the count and, of each
// channel, its kind, input, number, name, math sources and operator. Two lists with one mark put
// the same channel at each position (within the chance of a 32-bit clash); a change that moves,
// adds, deletes, renames or re-points a channel changes it. Display ranges, colours, groups, alarms
// and the like are left out: they change no value's channel, and some are stored unannounced.
// The engine stamps the live area with the mark of the list its values were measured under; the
// server frames them only while the stored list has the same mark.

#include <cstddef>
#include <cstdint>

#include "settings/channels/Channel_Parameters.h"

namespace Param_Store {

namespace list_mark_detail {
constexpr std::uint32_t Fnv_Basis = 2166136261u;
constexpr std::uint32_t Fnv_Prime = 16777619u;

inline void Mix(std::uint32_t& mark, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) mark = (mark ^ bytes[i]) * Fnv_Prime;
}
inline void Mix_Int(std::uint32_t& mark, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    Mix(mark, bytes, sizeof bytes);
}
// The text up to its terminator (what follows it in the field is not part of the name).
template <std::size_t N>
void Mix_Text(std::uint32_t& mark, const char16_t (&text)[N]) {
    for (std::size_t i = 0; i < N && text[i] != u'\0'; ++i) Mix_Int(mark, static_cast<std::int32_t>(text[i]));
    Mix_Int(mark, -1);
}
}  // namespace list_mark_detail

[[nodiscard]] inline std::uint32_t Channel_List_Mark(const Channel_Parameter_List& list) {
    using namespace list_mark_detail;
    std::uint32_t mark = Fnv_Basis;
    // The count comes from a shared area: a wrong one never reaches past the records.
    constexpr auto capacity = static_cast<std::int32_t>(Channel_Parameter_List::Capacity);
    const std::int32_t count = list.Count < 0 ? 0 : (list.Count > capacity ? capacity : list.Count);
    Mix_Int(mark, count);
    for (std::int32_t i = 0; i < count; ++i) {
        const Channel_Parameters& c = list.Records[i];
        Mix_Int(mark, c.Channel_Type);
        Mix_Int(mark, c.Input_Type);
        Mix_Int(mark, c.Channel_Number);
        Mix_Int(mark, c.Virtual_Channel_Number);
        Mix_Text(mark, c.Channel_Name);
        if (c.Channel_Type == 0) {
            Mix_Text(mark, c.Source_Channel_A);
            Mix_Text(mark, c.Source_Channel_B);
            Mix_Int(mark, c.Math_Operator);
        }
    }
    return mark;
}

}  // namespace Param_Store
