#pragma once

// How the channel peer prints what it read, shared by the peer and the tests that read its output.

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/fs/Wide_Text.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Parameters.h"
#include "settings/channels/Channel_Text_Codec.h"

namespace Param_Store::testing {

// Every byte of the record, so a round trip is checked field by field and to the last unit.
inline std::string Record_Hex(const Channel_Parameters& record) {
    static constexpr char digits[] = "0123456789abcdef";
    unsigned char bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

// "<channel index> <channel number> <alarm text>"
inline std::string Alarm_Line(const Alarm_Parameters& alarm) {
    return std::to_string(alarm.Channel_Index) + " " + std::to_string(alarm.Channel_Number) + " " +
           platform::To_Utf8(Alarm_Text(alarm));
}

// "<channel number> <channel name> <threshold text> <logical operation>"
inline std::string Threshold_Line(const Threshold_Parameters& threshold) {
    return std::to_string(threshold.Channel_Number) + " " +
           platform::To_Utf8(Record_Text(threshold.Channel_Name)) + " " +
           platform::To_Utf8(Threshold_Text(threshold)) + " " + std::to_string(threshold.Logical_Operation);
}

}  // namespace Param_Store::testing
