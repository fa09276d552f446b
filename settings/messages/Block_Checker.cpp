/*
 * Checks a block of "ID;text" entries against a set of rules and returns what it finds as a list
 * of violations. Check_Block first works out which ID belongs in each slot, then walks the slots
 * and hands each entry to the checks for characters, blanks, writing and likeness to English.
 * Counts and texts that concern the whole block are checked after the walk, from what it gathered.
 * The checks append to one shared list and do not stop at a finding, so one run shows them
 * together, sorted by slot; Describe turns each into a line of text.
 */
#include "settings/messages/Block_Checker.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace settings::messages {

namespace {

// Violation details are byte strings, so texts are turned into UTF-8, one 16-bit unit at a time.
std::string To_Utf8(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Quoted(std::u16string_view text) { return "\"" + To_Utf8(text) + "\""; }

std::string Hex(char16_t c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "U+";
    // Takes four bits at a time from the top, so there are always four digits: a line feed is
    // U+000A.
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(digits[(c >> shift) & 0xF]);
    }
    return out;
}

// Builds the number from its last digit forward, padded with zeros: prefix "P_", 3 digits and
// number 7 give "P_007". The number has to fit the width, as higher digits are cut off.
std::u16string Id_Of(const Id_Run& run, int number) {
    std::u16string digits;
    for (int i = 0; i < run.digits; ++i) {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
        number /= 10;
    }
    return std::u16string(run.prefix) + digits;
}

// The reverse of Id_Of: the rest after the prefix must be exactly the run's width in digits, and
// its value within first and last, both included. With 3 digits "P_007" can match, "P_7" cannot.
bool In_Run(const Id_Run& run, std::u16string_view id) {
    if (!id.starts_with(run.prefix)) {
        return false;
    }
    const std::u16string_view number_text = id.substr(run.prefix.size());
    if (number_text.size() != static_cast<std::size_t>(run.digits)) {
        return false;
    }
    int number = 0;
    for (const char16_t c : number_text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        number = number * 10 + (c - u'0');
    }
    return number >= run.first && number <= run.last;
}

// With no runs the answer is false, so an empty list in the rules applies to no ID.
bool In_Any(std::span<const Id_Run> runs, std::u16string_view id) {
    return std::any_of(runs.begin(), runs.end(), [id](const Id_Run& run) { return In_Run(run, id); });
}

// The ID the rules put in each slot 1..entry_count (index 0 is slot 1), or nothing when the runs
// do not cover those slots exactly.
std::optional<std::vector<std::u16string>> Expected_Ids(const Block_Rules& rules,
                                                        std::vector<Violation>& violations) {
    std::vector<std::u16string> ids;
    bool consistent = true;
    for (const Slot_Run& run : rules.runs) {
        // Slot 0 holds the locale code, so the first ID belongs in slot 1 and ten IDs so far make
        // 11 the next slot.
        const int next_slot = static_cast<int>(ids.size()) + 1;
        if (run.ids.last < run.ids.first || run.ids.digits <= 0) {
            violations.push_back(
                {run.first_slot, Violation_Kind::Rules_Inconsistent,
                 "run " + Quoted(Id_Of(run.ids, run.ids.first)) + " is empty or has no digits"});
            consistent = false;
            // Such a run adds no IDs, so the runs after it are placed as if it were not there.
            continue;
        }
        // The IDs of a run in the wrong place are still added below, so the runs that follow are
        // measured against the full count.
        if (run.first_slot != next_slot) {
            violations.push_back({run.first_slot, Violation_Kind::Rules_Inconsistent,
                                  "run " + Quoted(Id_Of(run.ids, run.ids.first)) + " starts in slot " +
                                      std::to_string(run.first_slot) + ", the runs before it end in slot " +
                                      std::to_string(next_slot - 1)});
            consistent = false;
        }
        for (int number = run.ids.first; number <= run.ids.last; ++number) {
            ids.push_back(Id_Of(run.ids, number));
        }
    }
    if (static_cast<int>(ids.size()) != rules.entry_count) {
        violations.push_back({rules.entry_count, Violation_Kind::Rules_Inconsistent,
                              "the runs hold " + std::to_string(ids.size()) + " IDs for " +
                                  std::to_string(rules.entry_count) + " entries"});
        consistent = false;
    }
    // Without a consistent list Check_Block leaves out the comparison of IDs, which would
    // otherwise report slot after slot for one mistake in the rules.
    if (!consistent) {
        return std::nullopt;
    }
    return ids;
}

// The order of the branches decides the kind: line breaks are also control characters and must be
// tested first. The last branch is reached by U+00A0 to U+00FF only, and without a list of allowed
// characters it reports nothing. Each offending character gives its own violation, in the ID as
// well as in the text.
void Check_Characters(int slot, std::u16string_view entry, const Block_Rules& rules,
                      std::vector<Violation>& violations) {
    for (const char16_t c : entry) {
        if (c == u'\r' || c == u'\n') {
            violations.push_back({slot, Violation_Kind::Line_Break, Hex(c)});
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            violations.push_back({slot, Violation_Kind::Control_Character, Hex(c)});
        } else if (c > 0xFF) {
            violations.push_back({slot, Violation_Kind::Outside_Latin_1, Hex(c)});
        } else if (c > 0x7E && rules.non_ascii_characters &&
                   rules.non_ascii_characters->find(c) == std::u16string_view::npos) {
            violations.push_back({slot, Violation_Kind::Character_Not_Allowed, Hex(c)});
        }
    }
}

// The flag turns the list around: when it is false the listed IDs must end in a blank, when it is
// true every ID except the listed ones must.
bool Trailing_Blank_Expected(const Block_Rules& rules, std::u16string_view id) {
    return In_Any(rules.trailing_blank_ids, id) != rules.trailing_blank_on_all_others;
}

void Check_Blanks(int slot, std::u16string_view id, std::u16string_view text, const Block_Rules& rules,
                  std::vector<Violation>& violations) {
    // front and back must not be called on an empty view. An empty text thus counts as having no
    // blank, and is reported as missing one where the rules ask for it.
    const bool leading = !text.empty() && text.front() == u' ';
    const bool trailing = !text.empty() && text.back() == u' ';
    const bool leading_expected = In_Any(rules.leading_blank_ids, id);
    const bool trailing_expected = Trailing_Blank_Expected(rules, id);
    if (leading && !leading_expected) {
        violations.push_back({slot, Violation_Kind::Leading_Blank, Quoted(text)});
    }
    if (!leading && leading_expected) {
        violations.push_back({slot, Violation_Kind::Missing_Leading_Blank, Quoted(text)});
    }
    if (trailing && !trailing_expected) {
        violations.push_back({slot, Violation_Kind::Trailing_Blank, Quoted(text)});
    }
    if (!trailing && trailing_expected) {
        violations.push_back({slot, Violation_Kind::Missing_Trailing_Blank, Quoted(text)});
    }
}

// The text of every ID of the English block, which the translations are held against.
std::map<std::u16string_view, std::u16string_view> English_Texts() {
    // The map holds views into the block, not copies, so the English texts must outlive it.
    std::map<std::u16string_view, std::u16string_view> texts;
    const Language_Block* english = Default_Language_Block(0);
    // If there is no English block the map stays empty and the comparison passes over every ID.
    for (std::size_t slot = 1; english != nullptr && slot < Slot_Count; ++slot) {
        if (!(*english)[slot].empty()) {
            texts.emplace(Entry_Id((*english)[slot]), Entry_Text((*english)[slot]));
        }
    }
    return texts;
}

void Check_Against_English(int slot, std::u16string_view id, std::u16string_view text,
                           const Block_Rules& rules,
                           const std::map<std::u16string_view, std::u16string_view>& english_texts,
                           std::vector<Violation>& violations) {
    // An ID that English does not have cannot be compared; a wrong ID is reported elsewhere.
    const auto english = english_texts.find(id);
    if (english == english_texts.end()) {
        return;
    }
    // The block's own final blank is not part of what is compared.
    std::u16string_view core = text;
    if (Trailing_Blank_Expected(rules, id) && core.ends_with(u' ')) {
        // One blank only is taken off, so a second one still makes the text differ from English.
        core.remove_suffix(1);
    }
    // This list is asked first and wins for an ID that is also in same_as_english. Here the whole
    // text is compared, as the blank is the very thing being checked.
    if (In_Any(rules.english_with_final_blank, id)) {
        if (std::u16string(text) != std::u16string(english->second) + u" ") {
            violations.push_back(
                {slot, Violation_Kind::Not_Same_As_English,
                 Quoted(text) + " is not " + Quoted(english->second) + " with a blank added"});
        }
    } else if (In_Any(rules.same_as_english, id)) {
        if (core != english->second) {
            violations.push_back({slot, Violation_Kind::Not_Same_As_English,
                                  Quoted(text) + " instead of " + Quoted(english->second)});
        }
    } else if (core == english->second) {
        // For an ID in neither list, equality with English means the text was left untranslated.
        violations.push_back({slot, Violation_Kind::Same_As_English, Quoted(text)});
    }
}

void Check_Writing(int slot, std::u16string_view id, std::u16string_view text, const Block_Rules& rules,
                   std::vector<Violation>& violations) {
    if (rules.single_blanks) {
        // Blanks at the start are skipped, as Check_Blanks deals with them: "  A" is not reported
        // here, while "A  B" and "A  " are.
        const std::size_t first = text.find_first_not_of(u' ');
        if (first != std::u16string_view::npos && text.find(u"  ", first) != std::u16string_view::npos) {
            violations.push_back({slot, Violation_Kind::Double_Blank, Quoted(text)});
        }
    }
    if (rules.spaced_slashes) {
        for (std::size_t i = text.find(u'/'); i != std::u16string_view::npos; i = text.find(u'/', i + 1)) {
            // "a / b" passes, while "a/b" and a slash at either end do not. The bounds are tested
            // before the neighbours are read.
            if (i == 0 || text[i - 1] != u' ' || i + 1 >= text.size() || text[i + 1] != u' ') {
                violations.push_back({slot, Violation_Kind::Unspaced_Slash, Quoted(text)});
                // One violation for a text is enough, however many slashes it has.
                break;
            }
        }
    }
    if (In_Any(rules.decimal_ids, id)) {
        const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
        // Only positions with a character on both sides are looked at; i + 1 on the left keeps an
        // empty text from wrapping the unsigned size.
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            // A mark counts only between two digits: with a comma as the separator "1.5" is
            // reported, but the full stop that ends a sentence is not.
            if ((text[i] == u',' || text[i] == u'.') && text[i] != rules.decimal_separator &&
                digit(text[i - 1]) && digit(text[i + 1])) {
                violations.push_back({slot, Violation_Kind::Decimal_Separator, Quoted(text)});
                break;
            }
        }
    }
}

}  // namespace

// Without a separator the whole entry is taken as the ID, since substr cuts a length of npos at
// the end.
std::u16string_view Entry_Id(std::u16string_view entry) { return entry.substr(0, entry.find(u';')); }

// Everything after the first separator belongs to the text, so "A;b;c" gives "b;c"; without a
// separator the text is empty.
std::u16string_view Entry_Text(std::u16string_view entry) {
    const std::size_t separator = entry.find(u';');
    return separator == std::u16string_view::npos ? std::u16string_view{} : entry.substr(separator + 1);
}

std::vector<Violation> Check_Block(const Language_Block& block, const Block_Rules& rules) {
    std::vector<Violation> violations;
    // Problems in the rules themselves land in the same list as those of the block.
    const std::optional<std::vector<std::u16string>> expected_ids = Expected_Ids(rules, violations);

    if (block[0] != rules.locale_code) {
        violations.push_back({0, Violation_Kind::Wrong_Locale_Code,
                              Quoted(block[0]) + " instead of " + Quoted(rules.locale_code)});
    }

    // Built once for the whole walk, and only when the rules ask for the comparison.
    std::map<std::u16string_view, std::u16string_view> english_texts;
    if (rules.compared_with_english) {
        english_texts = English_Texts();
    }
    std::map<std::u16string_view, int> slot_of_id;
    int texts_with_slash = 0;

    std::set<std::u16string_view> seen_ids;
    // Runs past entry_count to the end of the block, so that entries where none belong are found
    // too.
    for (int slot = 1; slot < static_cast<int>(Slot_Count); ++slot) {
        const std::u16string_view entry = block[static_cast<std::size_t>(slot)];
        const bool in_entry_range = slot <= rules.entry_count;
        if (entry.empty()) {
            if (in_entry_range) {
                violations.push_back({slot, Violation_Kind::Missing_Entry, "empty slot"});
            }
            // An empty slot has no ID or text, so the checks below would only repeat the finding.
            continue;
        }
        if (!in_entry_range) {
            violations.push_back({slot, Violation_Kind::Unexpected_Entry, Quoted(entry)});
        }

        Check_Characters(slot, entry, rules, violations);

        const auto separators = std::count(entry.begin(), entry.end(), u';');
        if (separators != 1) {
            violations.push_back(
                {slot, Violation_Kind::Separator_Count, std::to_string(separators) + " in " + Quoted(entry)});
        }

        const std::u16string_view id = Entry_Id(entry);
        const std::u16string_view text = Entry_Text(entry);
        // insert reports false in its second part when the ID was there already, so the later slot
        // is the one reported.
        if (!seen_ids.insert(id).second) {
            violations.push_back({slot, Violation_Kind::Duplicate_Id, Quoted(id)});
        }
        if (in_entry_range && expected_ids) {
            // The list starts with slot 1 at index 0, hence slot - 1.
            const std::u16string& expected = (*expected_ids)[static_cast<std::size_t>(slot - 1)];
            if (id != expected) {
                violations.push_back(
                    {slot, Violation_Kind::Wrong_Id, Quoted(id) + " instead of " + Quoted(expected)});
            }
        }
        if (text.empty()) {
            violations.push_back({slot, Violation_Kind::Empty_Text, Quoted(entry)});
        }
        Check_Blanks(slot, id, text, rules, violations);
        Check_Writing(slot, id, text, rules, violations);
        if (rules.compared_with_english) {
            Check_Against_English(slot, id, text, rules, english_texts, violations);
        }
        // emplace keeps an existing key, so for a repeated ID the first slot is the one looked up
        // for the kept texts.
        slot_of_id.emplace(id, slot);
        if (text.find(u'/') != std::u16string_view::npos) {
            ++texts_with_slash;
        }
    }

    // This counts texts, not slashes: "a / b / c" adds one. The result belongs to no single entry
    // and is reported under slot 0.
    if (rules.texts_with_slash && *rules.texts_with_slash != texts_with_slash) {
        violations.push_back({0, Violation_Kind::Slash_Count,
                              std::to_string(texts_with_slash) + " texts hold a \"/\", not " +
                                  std::to_string(*rules.texts_with_slash)});
    }
    for (const Kept_Text& kept : rules.kept_texts) {
        const auto found = slot_of_id.find(kept.id);
        // An ID the block does not have gives slot 0 and an empty text, and so is reported as
        // lacking its kept text.
        const int slot = found == slot_of_id.end() ? 0 : found->second;
        const std::u16string_view text = found == slot_of_id.end()
                                             ? std::u16string_view{}
                                             : Entry_Text(block[static_cast<std::size_t>(slot)]);
        if (text.find(kept.text) == std::u16string_view::npos) {
            violations.push_back(
                {slot, Violation_Kind::Missing_Kept_Text, Quoted(kept.id) + " lacks " + Quoted(kept.text)});
        }
    }

    // The kept texts and the slash count were found last but may belong to earlier slots. A stable
    // sort leaves the violations of one slot in the order they were found.
    std::stable_sort(violations.begin(), violations.end(),
                     [](const Violation& a, const Violation& b) { return a.slot < b.slot; });
    return violations;
}

std::string Describe(const Violation& violation) {
    // The kind's value is the index, so these names must stand in the order of Violation_Kind.
    static constexpr std::string_view kind_names[] = {
        "Rules_Inconsistent",  "Wrong_Locale_Code", "Missing_Entry",         "Unexpected_Entry",
        "Separator_Count",     "Wrong_Id",          "Duplicate_Id",          "Empty_Text",
        "Line_Break",          "Control_Character", "Outside_Latin_1",       "Character_Not_Allowed",
        "Leading_Blank",       "Trailing_Blank",    "Missing_Leading_Blank", "Missing_Trailing_Blank",
        "Not_Same_As_English", "Same_As_English",   "Double_Blank",          "Unspaced_Slash",
        "Slash_Count",         "Decimal_Separator", "Missing_Kept_Text",
    };
    // Catches a kind added or removed before the last one without its name; it compares the number
    // of names, not their order.
    static_assert(std::size(kind_names) == static_cast<std::size_t>(Violation_Kind::Missing_Kept_Text) + 1);
    // A line break in slot 12 reads "slot 12: Line_Break: U+000A".
    return "slot " + std::to_string(violation.slot) + ": " +
           std::string(kind_names[static_cast<std::size_t>(violation.kind)]) + ": " + violation.detail;
}

}  // namespace settings::messages
