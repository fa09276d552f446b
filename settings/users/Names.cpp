#include "settings/users/Names.h"

#include <array>
#include <cstdint>

#include "platform/fs/Wide_Text.h"
#include "settings/Settings_File_Codec.h"

namespace Param_Store {

namespace {

struct Char_Range {
    char32_t first;
    char32_t last;
};

bool In(const Char_Range* begin, const Char_Range* end, char32_t c) {
    for (const Char_Range* r = begin; r != end; ++r) {
        if (c >= r->first && c <= r->last) return true;
    }
    return false;
}

// Characters that draw no mark of their own, or none the screen's font has: two names that differ
// by one look alike, and a name of them shows as nothing.
constexpr Char_Range Unseen_Characters[] = {
    {0x0000, 0x001F},  // control characters
    {0x007F, 0x00A0},  // delete, control characters, no-break space
    {0x00AD, 0x00AD},  // soft hyphen
    {0x0300, 0x036F},  // combining diacritical marks (combining grapheme joiner among them)
    {0x0483, 0x0489},  // Cyrillic combining marks
    {0x061C, 0x061C},  // Arabic letter mark
    {0x115F, 0x1160},  // Hangul fillers
    {0x1680, 0x1680},  // Ogham space mark
    {0x17B4, 0x17B5},  // Khmer inherent vowels
    {0x180B, 0x180F},  // Mongolian variation selectors and vowel separator
    {0x1AB0, 0x1AFF},  // combining diacritical marks, extended
    {0x1DC0, 0x1DFF},  // combining diacritical marks, supplement
    {0x2000, 0x200F},  // the typographic spaces, zero-width characters, direction marks
    {0x2028, 0x202F},  // line and paragraph separators, embeddings, narrow no-break space
    {0x205F, 0x206F},  // medium mathematical space, word joiner, invisible operators, isolates
    {0x20D0, 0x20FF},  // combining marks for symbols
    {0x2800, 0x2800},  // blank Braille pattern
    {0x3000, 0x3000},  // ideographic space
    {0x3099, 0x309A},  // combining kana voiced marks
    {0x3164, 0x3164},  // Hangul filler
    {0xD800, 0xF8FF},  // surrogates, private use
    {0xFDD0, 0xFDEF},  // non-characters
    {0xFE00, 0xFE0F},  // variation selectors
    {0xFE20, 0xFE2F},  // combining half marks
    {0xFEFF, 0xFEFF},  // byte-order mark
    {0xFFA0, 0xFFA0},  // half-width Hangul filler
    {0xFFF0, 0xFFFF},  // specials: object and replacement characters, non-characters
};

bool Shows(wchar_t w) {
    const auto c = static_cast<char32_t>(w);
    return c <= 0xFFFF && !In(std::begin(Unseen_Characters), std::end(Unseen_Characters), c);
}

bool Is_Name_Control(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A compatibility character and the plain text it stands for.
struct Compatibility_Form {
    char16_t form;
    std::u16string_view plain;
};
// Sorted by form. Full-width ASCII and half-width katakana are ranges, handled apart.
constexpr Compatibility_Form Compatibility_Forms[] = {
    {0x00AA, u"a"},       {0x00B2, u"2"},      {0x00B3, u"3"},      {0x00B5, u"\u03BC"}, {0x00B9, u"1"},
    {0x00BA, u"o"},       {0x017F, u"s"},      {0x2070, u"0"},      {0x2071, u"i"},      {0x2074, u"4"},
    {0x2075, u"5"},       {0x2076, u"6"},      {0x2077, u"7"},      {0x2078, u"8"},      {0x2079, u"9"},
    {0x207A, u"+"},       {0x207B, u"\u2212"}, {0x207C, u"="},      {0x207D, u"("},      {0x207E, u")"},
    {0x207F, u"n"},       {0x2080, u"0"},      {0x2081, u"1"},      {0x2082, u"2"},      {0x2083, u"3"},
    {0x2084, u"4"},       {0x2085, u"5"},      {0x2086, u"6"},      {0x2087, u"7"},      {0x2088, u"8"},
    {0x2089, u"9"},       {0x208A, u"+"},      {0x208B, u"\u2212"}, {0x208C, u"="},      {0x208D, u"("},
    {0x208E, u")"},       {0x2090, u"a"},      {0x2091, u"e"},      {0x2092, u"o"},      {0x2093, u"x"},
    {0x2095, u"h"},       {0x2096, u"k"},      {0x2097, u"l"},      {0x2098, u"m"},      {0x2099, u"n"},
    {0x209A, u"p"},       {0x209B, u"s"},      {0x209C, u"t"},      {0x2102, u"C"},      {0x2103, u"\u00B0C"},
    {0x2109, u"\u00B0F"}, {0x210A, u"g"},      {0x210B, u"H"},      {0x210C, u"H"},      {0x210D, u"H"},
    {0x210E, u"h"},       {0x2110, u"I"},      {0x2111, u"I"},      {0x2112, u"L"},      {0x2113, u"l"},
    {0x2115, u"N"},       {0x2116, u"No"},     {0x2119, u"P"},      {0x211A, u"Q"},      {0x211B, u"R"},
    {0x211C, u"R"},       {0x211D, u"R"},      {0x2120, u"SM"},     {0x2121, u"TEL"},    {0x2122, u"TM"},
    {0x2124, u"Z"},       {0x2126, u"\u03A9"}, {0x2128, u"Z"},      {0x212A, u"K"},      {0x212B, u"\u00C5"},
    {0x212C, u"B"},       {0x212D, u"C"},      {0x212F, u"e"},      {0x2130, u"E"},      {0x2131, u"F"},
    {0x2133, u"M"},       {0x2134, u"o"},      {0x2139, u"i"},      {0x2160, u"I"},      {0x2161, u"II"},
    {0x2162, u"III"},     {0x2163, u"IV"},     {0x2164, u"V"},      {0x2165, u"VI"},     {0x2166, u"VII"},
    {0x2167, u"VIII"},    {0x2168, u"IX"},     {0x2169, u"X"},      {0x216A, u"XI"},     {0x216B, u"XII"},
    {0x216C, u"L"},       {0x216D, u"C"},      {0x216E, u"D"},      {0x216F, u"M"},      {0x2170, u"i"},
    {0x2171, u"ii"},      {0x2172, u"iii"},    {0x2173, u"iv"},     {0x2174, u"v"},      {0x2175, u"vi"},
    {0x2176, u"vii"},     {0x2177, u"viii"},   {0x2178, u"ix"},     {0x2179, u"x"},      {0x217A, u"xi"},
    {0x217B, u"xii"},     {0x217C, u"l"},      {0x217D, u"c"},      {0x217E, u"d"},      {0x217F, u"m"},
    {0x24EA, u"0"},       {0xFB00, u"ff"},     {0xFB01, u"fi"},     {0xFB02, u"fl"},     {0xFB03, u"ffi"},
    {0xFB04, u"ffl"},     {0xFB05, u"st"},     {0xFB06, u"st"},
};

// Half-width katakana U+FF61 to U+FF9F and the full-width forms they stand for.
constexpr std::u16string_view Half_Width_Katakana =
    u"\u3002\u300C\u300D\u3001\u30FB\u30F2\u30A1\u30A3\u30A5\u30A7\u30A9\u30E3\u30E5\u30E7\u30C3"
    u"\u30FC\u30A2\u30A4\u30A6\u30A8\u30AA\u30AB\u30AD\u30AF\u30B1\u30B3\u30B5\u30B7\u30B9\u30BB"
    u"\u30BD\u30BF\u30C1\u30C4\u30C6\u30C8\u30CA\u30CB\u30CC\u30CD\u30CE\u30CF\u30D2\u30D5\u30D8"
    u"\u30DB\u30DE\u30DF\u30E0\u30E1\u30E2\u30E4\u30E6\u30E8\u30E9\u30EA\u30EB\u30EC\u30ED\u30EF"
    u"\u30F3\u309B\u309C";
static_assert(Half_Width_Katakana.size() == 0xFF9F - 0xFF61 + 1);

// Appends the plain form of one character.
void Append_Plain(std::wstring& out, wchar_t w) {
    const auto c = static_cast<char32_t>(w);
    if (c >= 0xFF01 && c <= 0xFF5E) {
        out += static_cast<wchar_t>(c - 0xFF01 + 0x21);
        return;
    }
    if (c >= 0xFF61 && c <= 0xFF9F) {
        out += static_cast<wchar_t>(Half_Width_Katakana[c - 0xFF61]);
        return;
    }
    // Circled digits 1-20, parenthesised digits, digits with a full stop, parenthesised, circled
    // capital and circled small letters.
    if (c >= 0x2460 && c <= 0x249B) {
        const unsigned n = (c - 0x2460) % 20 + 1;
        const std::wstring digits = std::to_wstring(n);
        if (c < 0x2474)
            out += digits;
        else if (c < 0x2488)
            out += L"(" + digits + L")";
        else
            out += digits + L".";
        return;
    }
    if (c >= 0x249C && c <= 0x24B5) {
        out += L"(";
        out += static_cast<wchar_t>(L'a' + (c - 0x249C));
        out += L")";
        return;
    }
    if (c >= 0x24B6 && c <= 0x24CF) {
        out += static_cast<wchar_t>(L'A' + (c - 0x24B6));
        return;
    }
    if (c >= 0x24D0 && c <= 0x24E9) {
        out += static_cast<wchar_t>(L'a' + (c - 0x24D0));
        return;
    }
    for (const auto& [form, plain] : Compatibility_Forms) {
        if (form == c) {
            for (char16_t p : plain) out += static_cast<wchar_t>(p);
            return;
        }
    }
    out += w;
}

// Appends the small (case-folded) form of one character: simple folding of the Latin, Greek,
// Cyrillic and Armenian letters, "ß" and capital sharp s folded in full to "ss".
void Append_Folded(std::wstring& out, wchar_t w) {
    auto c = static_cast<char32_t>(w);
    const auto pair_lower = [&](char32_t first, char32_t last, bool even_upper) {
        if (c < first || c > last) return false;
        if (((c & 1u) == 0) == even_upper) ++c;
        return true;
    };
    if (c == 0x00DF || c == 0x1E9E) {
        out += L"ss";
        return;
    }
    if ((c >= L'A' && c <= L'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)) {
        c += 0x20;
    } else if (c == 0x0178) {
        c = 0x00FF;
    } else if (c == 0x0130) {
        c = L'i';
    } else if (pair_lower(0x0100, 0x012F, true) || pair_lower(0x0132, 0x0137, true) ||
               pair_lower(0x0139, 0x0148, false) || pair_lower(0x014A, 0x0177, true) ||
               pair_lower(0x0179, 0x017E, false)) {
    } else if (c == 0x0386) {
        c = 0x03AC;
    } else if (c >= 0x0388 && c <= 0x038A) {
        c += 0x25;
    } else if (c == 0x038C) {
        c = 0x03CC;
    } else if (c == 0x038E || c == 0x038F) {
        c += 0x3F;
    } else if ((c >= 0x0391 && c <= 0x03A1) || (c >= 0x03A3 && c <= 0x03AB)) {
        c += 0x20;
    } else if (c == 0x03C2) {
        c = 0x03C3;
    } else if (c >= 0x0400 && c <= 0x040F) {
        c += 0x50;
    } else if (c >= 0x0410 && c <= 0x042F) {
        c += 0x20;
    } else if (pair_lower(0x0460, 0x0481, true) || pair_lower(0x048A, 0x04BF, true) ||
               pair_lower(0x04C1, 0x04CE, false) || pair_lower(0x04D0, 0x04FF, true) ||
               pair_lower(0x1E00, 0x1E95, true) || pair_lower(0x1EA0, 0x1EFF, true)) {
    } else if (c >= 0x0531 && c <= 0x0556) {
        c += 0x30;
    }
    out += static_cast<wchar_t>(c);
}

// Letters of other scripts that look like a Latin one, as the screen's font draws them, in their
// small forms (case is folded first). A small letter whose capital looks like a Latin capital
// takes that letter, so that a name and its capitals keep one key: Greek "ν" is "n" as "Ν" is "N".
struct Confusable {
    wchar_t look_alike;
    wchar_t ascii;
};
constexpr Confusable Confusable_Letters[] = {
    // Cyrillic
    {0x0430, L'a'},
    {0x0432, L'b'},
    {0x0435, L'e'},
    {0x043A, L'k'},
    {0x043C, L'm'},
    {0x043D, L'h'},
    {0x043E, L'o'},
    {0x0440, L'p'},
    {0x0441, L'c'},
    {0x0442, L't'},
    {0x0443, L'y'},
    {0x0445, L'x'},
    {0x0455, L's'},
    {0x0456, L'i'},
    {0x0457, L'i'},
    {0x0458, L'j'},
    {0x0491, L'r'},
    {0x04AF, L'y'},
    {0x04BB, L'h'},
    {0x04C0, L'i'},
    {0x04CF, L'i'},
    {0x0501, L'd'},
    {0x050D, L'g'},
    {0x051B, L'q'},
    {0x051D, L'w'},
    // Greek
    {0x03B1, L'a'},
    {0x03B2, L'b'},
    {0x03B5, L'e'},
    {0x03B6, L'z'},
    {0x03B7, L'h'},
    {0x03B9, L'i'},
    {0x03BA, L'k'},
    {0x03BC, L'm'},
    {0x03BD, L'n'},
    {0x03BF, L'o'},
    {0x03C1, L'p'},
    {0x03C4, L't'},
    {0x03C5, L'y'},
    {0x03C7, L'x'},
    {0x03F2, L'c'},
    {0x03F3, L'j'},
    // Latin letters that pass for others
    {0x0131, L'i'},
    {0x0261, L'g'},
    {0x01C0, L'l'},
    {0x2170, L'i'},
    {0x217C, L'l'},
};

wchar_t Latin_Look(wchar_t c) {
    for (const auto& [look_alike, ascii] : Confusable_Letters) {
        if (c == look_alike) return ascii;
    }
    return c;
}

// Device names of the file system: a file of that name, with any extension, is the device.
constexpr std::wstring_view Reserved_Device_Names[] = {L"con",    L"prn",    L"aux",    L"nul",
                                                       L"clock$", L"conin$", L"conout$"};

bool Is_Reserved_Device_Name(std::wstring_view name) {
    // Compared on the key: "ＮＵＬ" and "COM¹" are the devices too.
    const std::wstring key = User_Name_Skeleton(name);
    const std::wstring_view base = std::wstring_view(key).substr(0, key.find(L'.'));
    for (std::wstring_view reserved : Reserved_Device_Names) {
        if (base == reserved) return true;
    }
    return base.size() == 4 && (base.starts_with(L"com") || base.starts_with(L"lpt")) && base[3] >= L'0' &&
           base[3] <= L'9';
}

}  // namespace

std::optional<std::wstring> Name_From_Utf8(std::string_view bytes) {
    std::wstring out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        if (extra < 0 || bytes.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
        char32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3Fu);
        }
        static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        if (c < Least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool Name_Text_Is_Visible(std::wstring_view text) {
    if (text.empty() || text.front() == L' ' || text.back() == L' ') return false;
    for (wchar_t c : text) {
        if (!Shows(c)) return false;
    }
    return true;
}

bool Screen_Name_Is_Valid(std::wstring_view name) {
    return Name_Text_Is_Visible(name) && name.find_first_of(List_Separators) == std::wstring_view::npos &&
           name.find_first_of(Screen_Filtered_Characters) == std::wstring_view::npos;
}

bool Is_Plain_Path_Component(std::wstring_view name) {
    if (name.empty() || name.find(L"..") != std::wstring_view::npos) return false;
    for (wchar_t c : name) {
        if (c == L'/' || c == L'\\' || c == L':' || c == L';' || Is_Name_Control(c)) return false;
    }
    return true;
}

bool File_Name_Is_Valid(std::wstring_view name, std::size_t max_characters) {
    if (name.size() > max_characters || !Screen_Name_Is_Valid(name) || !Is_Plain_Path_Component(name))
        return false;
    // The device's file system drops a name's trailing dots ("kavri." is the folder "kavri").
    if (name.back() == L'.') return false;
    // Characters its file system does not hold in a name, and wildcards of the folder search.
    if (name.find_first_of(L"<>\"|?*") != std::wstring_view::npos) return false;
    return !Is_Reserved_Device_Name(name);
}

bool User_Name_Is_Valid(std::wstring_view name) {
    if (!File_Name_Is_Valid(name, Max_User_Name_Length)) return false;
    // A user's folder lies beside the settings files of the profiles: a user named after one of
    // them could have no folder.
    for (const Config_File& file : Config_File_Table) {
        std::wstring_view file_name = file.name;
        if (!file_name.empty() && file_name.front() == L'/') file_name.remove_prefix(1);
        if (platform::Equal_No_Case(name, file_name)) return false;
    }
    return !platform::Equal_No_Case(name, L"Messages.txt");
}

bool New_User_Name_Is_Valid(std::wstring_view name) {
    return name.size() >= Min_New_User_Name_Length && name.size() <= Max_New_User_Name_Length &&
           User_Name_Is_Valid(name);
}

std::wstring User_Name_Skeleton(std::wstring_view name) {
    std::wstring plain;
    for (wchar_t c : name) Append_Plain(plain, c);
    std::wstring skeleton;
    std::wstring folded;
    for (wchar_t c : plain) Append_Folded(folded, c);
    for (wchar_t c : folded) skeleton += Latin_Look(c);
    return skeleton;
}

bool Same_Name_But_Case(std::wstring_view a, std::wstring_view b) {
    std::wstring folded_a;
    for (wchar_t c : a) Append_Folded(folded_a, c);
    std::wstring folded_b;
    for (wchar_t c : b) Append_Folded(folded_b, c);
    return folded_a == folded_b;
}

}  // namespace Param_Store
