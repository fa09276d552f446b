#pragma once

// The one rule for the names people give the device (a user's, a log's or another file's, a
// channel's), whether typed on the touch screen or sent by a PC: a name is one the lists can show
// and a delete can name again. It is refused, never changed: a name the rule does not take is not
// cleaned up into another one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Param_Store {

inline constexpr std::size_t Max_User_Name_Length = 32;  // characters, as the user record holds them

// The name of a PC's 8-bit text: its UTF-8 characters, or nothing when the bytes are no UTF-8
// (a stray byte, a cut sequence, an overlong form, a surrogate). A name is never taken with a
// replacement character standing for bytes it cannot spell.
[[nodiscard]] std::optional<std::wstring> Name_From_Utf8(std::string_view bytes);

// A text people read as a name: not empty; every character one that the screen draws as a mark
// of its own (none of the control characters; no blank but the plain one; no format, joiner,
// direction or variation character; no combining mark; no private-use character, non-character
// or replacement character; nothing beyond the Basic Multilingual Plane, which the screen's font
// does not draw and a name field counts twice); no blank at either end.
[[nodiscard]] bool Name_Text_Is_Visible(std::wstring_view text);

// The separators of the protocol and its lists: a name holding one would read as two.
inline constexpr std::wstring_view List_Separators = L";,:";
// What the touch screen's name boxes remove as they are typed: a name holding one could never be
// typed there, nor found again by the one who reads it.
inline constexpr std::wstring_view Screen_Filtered_Characters = L";/\\~`";
// A name shown on the screen (a channel's): visible, none of the list separators nor of
// Screen_Filtered_Characters.
[[nodiscard]] bool Screen_Name_Is_Valid(std::wstring_view name);

// A name that can stand as one folder of a path: not empty, none of "/", "\", ":", ";", no
// control character, and no "..".
[[nodiscard]] bool Is_Plain_Path_Component(std::wstring_view name);

// A file or folder name that a person gives (a log's own name, a file a PC makes): a screen name
// of 1 to `max_characters` characters that is also one plain path component; none of "<>\"|?*";
// no trailing dot (the device's file system drops it: "kavri." is "kavri"); no reserved device
// name (CON, PRN, AUX, NUL, CLOCK$, CONIN$, CONOUT$, COM0-9, LPT0-9, also COM and LPT with a
// superscript digit), in any letter case or compatibility form, with or without an extension.
[[nodiscard]] bool File_Name_Is_Valid(std::wstring_view name, std::size_t max_characters);

// A user name names the user's folders: a file name of 1 to 32 characters that is not the name
// of a settings file beside the profiles ("UserConf.txt", "Lang_Default.txt", "Messages.txt", ...).
[[nodiscard]] bool User_Name_Is_Valid(std::wstring_view name);

// A new account's name as the screen's Add User page takes it (and so as the PC's): a user name
// of 4 to 10 characters.
inline constexpr std::size_t Min_New_User_Name_Length = 4;
inline constexpr std::size_t Max_New_User_Name_Length = 10;
[[nodiscard]] bool New_User_Name_Is_Valid(std::wstring_view name);

// What a name looks like on the screen, the key two names are told apart by: compatibility forms
// become their plain letters (full-width and half-width forms, the Kelvin and Angstrom signs and
// the other letterlike symbols, super- and subscripts, Roman numerals, circled and parenthesised
// letters and digits, ligatures); letter case goes (Latin, Greek, Cyrillic, Armenian; "ß" is
// "ss"); letters of other scripts that look like Latin ones (Cyrillic "а", Greek "Ο") become
// those. Two names of one key cannot be told apart by whoever picks one, so the second is
// refused. Latin letters and digits are never folded into each other ("bob1" and "bobl" are
// two). Compatibility characters outside that list (squared CJK words, vertical and small forms,
// compatibility jamo) are kept as they are.
[[nodiscard]] std::wstring User_Name_Skeleton(std::wstring_view name);

// Two names that differ in letter case only, folded as the key folds it ("MÜLLER" is "müller",
// "STRASSE" is "straße"); other look-alikes stay apart. An account is found by its name so.
[[nodiscard]] bool Same_Name_But_Case(std::wstring_view a, std::wstring_view b);

}  // namespace Param_Store
