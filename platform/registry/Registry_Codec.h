#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The registry store's file format, apart from the file handling. One store file per root; text,
// so that a person can read it:
//   DAQ registry 1
//   [Software\Microsoft\Windows\DAQ]
//   4 01000000 MSP_FW_VERSION
// A value line is its type number, its bytes in hex ("-" for none) and its name (rest of line).
namespace platform::registry::codec {

struct Value {
    std::string name;  // UTF-8
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

struct Key_Record {
    std::string path;  // UTF-8, names joined with "\", no leading or trailing "\"
    std::vector<Value> values;
};

struct Hive {
    std::vector<Key_Record> keys;

    Key_Record* Find_Key(std::string_view path);
    const Key_Record* Find_Key(std::string_view path) const;
};

Value* Find_Value(Key_Record& key, std::string_view name);
const Value* Find_Value(const Key_Record& key, std::string_view name);

// "\Software\\Microsoft\" -> "Software\Microsoft"; nothing when a name holds a line break.
std::optional<std::string> Normalise_Key_Path(std::string_view path);
bool Is_Valid_Value_Name(std::string_view name);

std::string Encode(const Hive& hive);
// Lines it cannot read are skipped: a damaged line costs that value only.
Hive Decode(std::string_view text);

}  // namespace platform::registry::codec
