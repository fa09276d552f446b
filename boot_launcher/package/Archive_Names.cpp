/*
 * Translates raw zip directory fields and caller-supplied paths into the forms the reader works
 * with. Names, attributes and times are converted independently and no state is shared, but the
 * times build on each other: the DOS time fills all three slots, and an extended timestamp may
 * then overwrite some of them. Cleaning a name does not by itself make it fit as a target, because
 * a leading or trailing ".." survives; Is_Safe_Target catches those.
 */
#include "boot_launcher/package/Archive_Names.h"

#include <array>

#include "boot_launcher/package/Archive.h"
#include "platform/fs/Device_Path.h"

namespace launcher {

std::wstring Clean_Item_Name(std::wstring name) {
    static constexpr std::array<std::wstring_view, 4> climbs{L"\\..\\", L"\\../", L"/../", L"/..\\"};
    // Each removal restarts the checks, since it can expose another prefix: "/a/../b/../c.txt"
    // becomes "a/../b/../c.txt", then "b/../c.txt", then "c.txt". The loop ends because every
    // round but the last shortens the name.
    for (;;) {
        // Any first character counts as a drive, so "1:a" becomes "a".
        if (name.size() >= 2 && name[1] == L':') {
            name.erase(0, 2);
            continue;
        }
        if (!name.empty() && platform::fs::Is_Separator(name[0])) {
            name.erase(0, 1);
            continue;
        }
        bool changed = false;
        for (std::wstring_view climb : climbs) {
            std::size_t at = name.find(climb);
            if (at != std::wstring::npos) {
                name.erase(0, at + climb.size());
                changed = true;
                break;
            }
        }
        if (!changed) return name;
    }
}

std::uint32_t Item_Attributes(std::uint32_t external_attributes, std::uint32_t version_made_by) {
    const std::uint32_t host = (version_made_by >> 8) & 0xFF;
    // These defaults read the Unix mode in the upper half: bit 30 marks a folder and bit 23 is
    // owner-write, inverted for read-only. For example, 0x81A40000 (a regular file, mode 0644) has
    // bit 30 clear and bit 23 set, which leaves only the archive attribute.
    bool folder = (external_attributes & 0x40000000u) != 0;
    bool read_only = (external_attributes & 0x00800000u) == 0;
    bool hidden = false;
    bool system = false;
    bool archive = true;
    // Hosts that store DOS attributes: MS-DOS, OS/2-era 7, NTFS 11 and VFAT 14.
    if (host == 0 || host == 7 || host == 11 || host == 14) {
        read_only = (external_attributes & 0x01) != 0;
        hidden = (external_attributes & 0x02) != 0;
        system = (external_attributes & 0x04) != 0;
        folder = (external_attributes & 0x10) != 0;
        archive = (external_attributes & 0x20) != 0;
    }
    // Other hosts keep the Unix mode in the upper half; the file type is its bits 15:12.
    constexpr std::uint32_t Type_Mask = 0170000, Link_Type = 0120000;
    const bool dos_host = host == 0 || host == 7 || host == 11 || host == 14;
    const bool link = !dos_host && ((external_attributes >> 16) & Type_Mask) == Link_Type;
    return (link ? Archive_Attr_Link : 0) | (folder ? Archive_Attr_Folder : 0) |
           (archive ? Archive_Attr_Archive : 0) | (hidden ? Archive_Attr_Hidden : 0) |
           (read_only ? Archive_Attr_Read_Only : 0) | (system ? Archive_Attr_System : 0);
}

Item_Times Dos_Item_Times(std::uint32_t dos_date_time) {
    const std::uint32_t date = dos_date_time >> 16;
    const std::uint32_t time = dos_date_time & 0xFFFF;
    platform::System_Time local;
    // Years count from 1980 and seconds in steps of two: date 0x5A21 is 2025-01-01 and time 0x6C8F
    // is 13:36:30.
    local.wYear = static_cast<std::uint16_t>(((date >> 9) & 0x7F) + 1980);
    local.wMonth = static_cast<std::uint16_t>((date >> 5) & 0x0F);
    local.wDay = static_cast<std::uint16_t>(date & 0x1F);
    local.wHour = static_cast<std::uint16_t>((time >> 11) & 0x1F);
    local.wMinute = static_cast<std::uint16_t>((time >> 5) & 0x3F);
    local.wSecond = static_cast<std::uint16_t>((time & 0x1F) * 2);
    platform::File_Time file_time = 0;
    if (!platform::System_Time_To_File_Time(local, file_time)) return {};
    const platform::File_Time utc = platform::Local_File_Time_To_File_Time(file_time);
    return {utc, utc, utc};
}

void Apply_Extended_Timestamp(std::span<const std::uint8_t> extra, Item_Times& times) {
    auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(extra[at] | (extra[at + 1] << 8)); };
    std::size_t block = 0;
    // Each block is a 2-byte id, a 2-byte length and its data. Requiring more than 4 bytes
    // guarantees that the flags byte can be read.
    while (extra.size() - block > 4) {
        const std::uint32_t id = u16(block);
        const std::uint32_t length = u16(block + 2);
        if (id != 0x5455) {  // "UT"
            block += 4 + length;
            // Keeps block below the field's size; past it, the unsigned subtraction in the loop
            // condition would wrap and let reads run outside the field.
            if (block >= extra.size()) return;
            continue;
        }
        const std::size_t flags = extra[block + 4];
        std::size_t at = block + 5;
        // The order matches the flag bits. An absent time takes no space, so with flags 5 the
        // write time is at block + 5 and the creation time at block + 9.
        platform::File_Time* slots[] = {&times.write, &times.access, &times.creation};
        for (int bit = 0; bit < 3; ++bit) {
            if ((flags & (1u << bit)) == 0) continue;
            if (at + 4 > extra.size()) return;
            // The seconds are signed, so 0xFFFFFFFF is one second before 1970. Widening to 64 bits
            // before the multiplication keeps the product from overflowing.
            const auto seconds =
                static_cast<std::int32_t>(extra[at] | (extra[at + 1] << 8) | (extra[at + 2] << 16) |
                                          (static_cast<std::uint32_t>(extra[at + 3]) << 24));
            *slots[bit] = static_cast<platform::File_Time>(
                static_cast<std::int64_t>(seconds) *
                    static_cast<std::int64_t>(platform::File_Time_Per_Second) +
                static_cast<std::int64_t>(platform::File_Time_Of_Unix_Epoch));
            at += 4;
        }
        return;
    }
}

std::wstring Normalize_Base_Folder(std::wstring_view folder) {
    std::wstring base(folder.substr(0, 259));
    if (base.empty() || !platform::fs::Is_Separator(base.back())) base += L'/';
    return base;
}

bool Is_Absolute_Target(std::wstring_view path) {
    return (!path.empty() && platform::fs::Is_Separator(path[0])) || (path.size() >= 2 && path[1] == L':');
}

bool Is_Safe_Target(std::wstring_view path) {
    if (path.find(L'\0') != std::wstring_view::npos) return false;
    std::size_t start = 0;
    // The bound is inclusive so that the component after a final separator, possibly empty, is
    // also checked. Only a component equal to ".." is refused: "dir/.." fails, while "a..b" and
    // "..." pass.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !platform::fs::Is_Separator(path[end])) ++end;
        if (path.substr(start, end - start) == L"..") return false;
        start = end + 1;
    }
    return true;
}

// Folder and file joined give the path back unchanged. A path ending in a separator, such as
// "a/b/", yields an empty file part.
Split_Path Split_Target_Path(std::wstring_view path) {
    const std::size_t last = path.find_last_of(L"/\\");
    if (last == std::wstring_view::npos) return {L"", std::wstring(path)};
    return {std::wstring(path.substr(0, last + 1)), std::wstring(path.substr(last + 1))};
}

}  // namespace launcher
