#pragma once

// Copying the records in use of a settings list, the step every kind's Get_Memory_Map and
// Set_Memory_Map makes between the shared area and a list in process memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Param_Store {

// The number of records a count allows. A count lies in a shared area that any process of the
// device can write, so it is never trusted past the list's end (nor below 0).
template <std::size_t N>
constexpr std::int32_t Records_In_Use(std::int32_t count) {
    return std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(N));
}

// Copies the count and then records 0 to count-1; records from the count onwards keep what `to`
// held.
template <class Record, std::size_t N>
void Copy_In_Use(const Record (&from)[N], std::int32_t from_count, Record (&to)[N], std::int32_t& to_count) {
    const std::int32_t count = Records_In_Use<N>(from_count);
    to_count = count;
    for (std::int32_t i = 0; i < count; ++i) to[i] = from[i];
}

}  // namespace Param_Store
