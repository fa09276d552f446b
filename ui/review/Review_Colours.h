#pragma once

#include <cstdint>
#include <string_view>

// The opaque ARGB value of a channel colour as a stored log names it. The names are the ones the
// storage program writes for the channel colours; the match is exact and case-sensitive, and any
// other name (lower case, a trailing line end) is black.
std::uint32_t Get_Colour_Value(std::wstring_view colour_name);
// The text colour on that channel colour: white on a dark one, black otherwise.
std::uint32_t Get_Text_Colour_On(std::wstring_view colour_name);
