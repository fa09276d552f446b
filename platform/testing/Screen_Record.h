#pragma once

// The touch-screen program's record of its frame, as `devctl screen-record` writes it: a line per
// element drawn, in drawing order, with five tab-separated fields (kind, name, "x y width height",
// its state such as "enabled" or "disabled,checked", and its text). Read by the booted tests and
// the soak to see what a person sees.

#include <sstream>
#include <string>
#include <vector>

namespace platform::testing {

// One element of the frame as the record lists it.
struct Shown_Element {
    std::string kind;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool enabled = false;
    bool checked = false;
    std::string text;
};

// The elements of a record, in drawing order (later elements lie on top); a line that is no
// element is passed over.
inline std::vector<Shown_Element> Parse_Screen_Record(const std::string& record) {
    std::vector<Shown_Element> elements;
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            fields.push_back(line.substr(start, tab - start));
        }
        fields.push_back(line.substr(start));
        if (fields.size() != 5) continue;
        Shown_Element e;
        e.kind = fields[0];
        e.name = fields[1];
        std::istringstream box(fields[2]);
        box >> e.x >> e.y >> e.width >> e.height;
        e.enabled = fields[3].starts_with("enabled");
        e.checked = fields[3].ends_with(",checked");
        e.text = fields[4];
        elements.push_back(std::move(e));
    }
    return elements;
}

}  // namespace platform::testing
