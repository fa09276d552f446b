#include "platform/registry/Registry_Codec.h"

#include <charconv>

#include "platform/fs/Wide_Text.h"

namespace platform::registry::codec {
namespace {

constexpr std::string_view Header = "DAQ registry 1";
constexpr char Hex_Digits[] = "0123456789abcdef";

bool Has_Line_Break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

int Hex_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> Decode_Hex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    if (hex == "-") return bytes;
    if (hex.size() % 2 != 0) return std::nullopt;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = Hex_Value(hex[i]);
        int low = Hex_Value(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

}  // namespace

Key_Record* Hive::Find_Key(std::string_view path) {
    for (auto& key : keys) {
        if (Equal_No_Case(key.path, path)) return &key;
    }
    return nullptr;
}

const Key_Record* Hive::Find_Key(std::string_view path) const {
    return const_cast<Hive*>(this)->Find_Key(path);
}

Value* Find_Value(Key_Record& key, std::string_view name) {
    for (auto& value : key.values) {
        if (Equal_No_Case(value.name, name)) return &value;
    }
    return nullptr;
}

const Value* Find_Value(const Key_Record& key, std::string_view name) {
    return Find_Value(const_cast<Key_Record&>(key), name);
}

std::optional<std::string> Normalise_Key_Path(std::string_view path) {
    if (Has_Line_Break(path) || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::string result;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view name = path.substr(start, end - start);
        if (!name.empty()) {
            if (!result.empty()) result += '\\';
            result += name;
        }
        start = end + 1;
    }
    return result;
}

bool Is_Valid_Value_Name(std::string_view name) {
    return !Has_Line_Break(name) && name.find('\0') == std::string_view::npos;
}

std::string Encode(const Hive& hive) {
    std::string out(Header);
    out += '\n';
    for (const auto& key : hive.keys) {
        out += '[';
        out += key.path;
        out += "]\n";
        for (const auto& value : key.values) {
            out += std::to_string(value.type);
            out += ' ';
            if (value.data.empty()) out += '-';
            for (std::uint8_t byte : value.data) {
                out += Hex_Digits[byte >> 4];
                out += Hex_Digits[byte & 0xF];
            }
            out += ' ';
            out += value.name;
            out += '\n';
        }
    }
    return out;
}

Hive Decode(std::string_view text) {
    Hive hive;
    Key_Record* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line == Header) continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            auto path = Normalise_Key_Path(line.substr(1, line.size() - 2));
            if (!path) {
                current = nullptr;
                continue;
            }
            current = hive.Find_Key(*path);
            if (current == nullptr) current = &hive.keys.emplace_back(Key_Record{*path, {}});
            continue;
        }
        if (current == nullptr) continue;
        size_t first = line.find(' ');
        if (first == std::string_view::npos) continue;
        size_t second = line.find(' ', first + 1);
        if (second == std::string_view::npos) continue;
        std::uint32_t type = 0;
        auto type_text = line.substr(0, first);
        auto [rest, error] = std::from_chars(type_text.data(), type_text.data() + type_text.size(), type);
        if (error != std::errc() || rest != type_text.data() + type_text.size()) continue;
        auto data = Decode_Hex(line.substr(first + 1, second - first - 1));
        if (!data) continue;
        std::string name(line.substr(second + 1));
        if (Value* existing = Find_Value(*current, name)) {
            existing->type = type;
            existing->data = std::move(*data);
        } else {
            current->values.push_back(Value{std::move(name), type, std::move(*data)});
        }
    }
    return hive;
}

}  // namespace platform::registry::codec
