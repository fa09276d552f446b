// Fuzz target: arbitrary bytes as the self-test report, read whole and in pieces. Whatever the
// file holds, the reader names only elements of the report table, shows at most 35 characters a
// field, never shows a separator, a line feed or an empty text, and reads the same whatever the pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/device/Diagnostic_Report_Reader.h"

namespace {

namespace dr = diagnostic_report;

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Is_Report_Element(std::wstring_view element) {
    for (const auto& row : dr::Report_Rows) {
        for (auto target : row.targets) {
            if (!target.empty() && target == element) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto whole = dr::Read_Report(bytes);
    // Each line gives at most three texts, and every line but the last holds a byte.
    Check(whole.size() <= 3 * (size + 1));
    for (const auto& text : whole) {
        Check(Is_Report_Element(text.element));
        Check(!text.text.empty() && text.text.size() <= dr::Field_Limit);
        Check(text.text.find_first_of(L",\n") == std::wstring::npos);
    }
    // The first byte chooses the piece size.
    const std::size_t piece = size == 0 ? 1 : data[0] % 64 + 1;
    dr::Reader reader;
    for (std::size_t at = 0; at < size; at += piece) reader.Feed(bytes.substr(at, piece));
    Check(reader.Finish() == whole);
    return 0;
}
