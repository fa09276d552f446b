#pragma once

// What an item's directory entry says, turned into the reader's terms: the cleaned name, the
// platform attributes, the file times; and the checks and splits of target paths. Pure, apart
// from the platform's calendar conversions.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock/Clock.h"

namespace launcher {

// Drops a drive ("C:"), leading separators and everything up to the end of the first "\..\",
// "\../", "/../" or "/..\", again and again until none is left. "C:\dir/sub/../x.bin" gives
// "x.bin", "//share/f.txt" gives "share/f.txt". A leading "../" is left as it is (the unzip
// refuses such a path).
std::wstring Clean_Item_Name(std::wstring name);

// Attribute bits from the external attributes and the host system (the high byte of the
// version-made-by field): DOS bits for hosts 0, 7, 11 and 14, else the Unix mode's folder and
// owner-write bits.
std::uint32_t Item_Attributes(std::uint32_t external_attributes, std::uint32_t version_made_by);

struct Item_Times {
    platform::File_Time access = 0;
    platform::File_Time creation = 0;
    platform::File_Time write = 0;
};

// The DOS date and time (date in the high half), local time, as UTC file times; all 0 when they
// are not a calendar time.
Item_Times Dos_Item_Times(std::uint32_t dos_date_time);

// Replaces times with those of an extended-timestamp ("UT") block of a local extra field, when
// there is one: flag bit 0 the write, bit 1 the access, bit 2 the creation time, each 4 bytes of
// seconds since 1970 when it lies inside the field.
void Apply_Extended_Timestamp(std::span<const std::uint8_t> extra_field, Item_Times& times);

// At most 259 characters, ending with a separator ("/" added when it has none); empty gives "/".
std::wstring Normalize_Base_Folder(std::wstring_view folder);

// A path that begins with a separator or has ":" as its second character.
bool Is_Absolute_Target(std::wstring_view path);

// False for a path with a NUL or a ".." component: written anywhere, it could leave the folder
// it is meant for.
bool Is_Safe_Target(std::wstring_view path);

struct Split_Path {
    std::wstring folder;  // up to and with the last separator; empty when there is none
    std::wstring file;
};
Split_Path Split_Target_Path(std::wstring_view path);

}  // namespace launcher
