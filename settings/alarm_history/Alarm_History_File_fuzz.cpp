// Feeds arbitrary bytes as the alarm history file of an SD card to its reader. Every entry it
// accepts must write back as a line the reader accepts again, with the same channel, type and time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "settings/Record_Text.h"
#include "settings/alarm_history/Alarm_History_File.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Param_Store;
    const std::wstring text = Decode_Utf16le({reinterpret_cast<const char*>(data), size});
    for (const auto& entry : Parse_Alarm_History(text)) {
        Check(entry.Alarm_Type[AlarmHistory_Parameters::Alarm_Type_Units - 1] == 0);
        const auto read_back = Parse_Alarm_History(Format_Alarm_History_Line(entry));
        Check(read_back.size() == 1);
        const auto* again = &read_back[0];
        Check(again->Channel_Number == entry.Channel_Number);
        // The type as every reader takes it: up to its first zero.
        Check(Record_Text(again->Alarm_Type) == Record_Text(entry.Alarm_Type));
        Check(std::memcmp(&again->Alarm_Time, &entry.Alarm_Time, sizeof entry.Alarm_Time) == 0);
    }
    return 0;
}
