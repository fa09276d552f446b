// The Reference of docs/PC_QUICKSTART.md tried row by row on one booted device (`device --model 3`,
// headless, nobody logged in: the guest's settings are a fresh user's). The test reads the
// Reference's tables from the guide itself and derives its cases from them, so a row changed in
// the guide changes what is tried here:
// - every key row: the fresh value a query answers; for a key a PC writes, both ends of its range
//   (read back where it is stored), a value just outside each end and one of the wrong type (refused,
//   nothing stored), and a value in range followed by an unknown key (refused whole, nothing stored);
// - every key row asked with blanks around its "?" (a write-only key as its access cell says), a
//   text that may be empty emptied by its key and blank at the request's end, one that may not
//   refusing it, and every text refusing a control character or a byte that is no UTF-8;
// - the limits of a request: its bytes before the CR and each code's items, at the limit
//   and one beyond;
// - the number forms: each value written to an integer key and to a decimal key, and what it reads
//   back;
// - every code: what an unknown key and a request without items answer, and an unknown key after
//   an item of the code (and that nothing of it reached the front end);
// - every factory code: each value at both ends of its range taken, one beyond each and one value
//   too many refused with no command sent to the front end (the board's record of commands);
// - every Modbus function at every class of address, over one Modbus/TCP connection;
// - every Modbus function at the ends of its quantities, and the frames the listener reads by its
//   own rules (lengths, the header's identifiers), the connection usable after each; a client
//   silent for the idle time-out dropped.
// Each case is named by the guide's line, so a failure points at the row that differs.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/modbus/testing/Tcp_Test_Client.h"
#include "server/testing/PC_Serial_Client.h"

namespace reference_replay {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using server::testing::PC_Serial_Client;

// ---------------------------------------------------------------------------------------------
// The guide's tables.

std::string Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const auto next = text.find(separator, at);
        parts.push_back(Trim(text.substr(at, next == std::string_view::npos ? next : next - at)));
        if (next == std::string_view::npos) return parts;
        at = next + separator.size();
    }
}

struct Table {
    int line = 0;            // the header's line in the guide
    std::size_t offset = 0;  // where the header starts in the guide's text
    std::vector<std::string> header;
    struct Row {
        int line;
        std::vector<std::string> cells;
    };
    std::vector<Row> rows;

    int Column(std::string_view name) const {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return static_cast<int>(i);
        return -1;
    }
};

struct Guide {
    std::string text;
    std::vector<Table> tables;  // those of the Reference, in order
};

Guide Read_Guide() {
    Guide guide;
    std::ifstream in(PC_QUICKSTART_GUIDE);
    std::stringstream whole;
    whole << in.rdbuf();
    guide.text = whole.str();
    std::istringstream lines(guide.text);
    bool in_reference = false, fenced = false;
    Table* open = nullptr;
    int number = 0;
    std::size_t offset = 0;
    for (std::string line; std::getline(lines, line); offset += line.size() + 1) {
        ++number;
        if (line.starts_with("```")) fenced = !fenced;
        if (fenced) continue;
        if (line == "## Reference") in_reference = true;
        if (!in_reference) continue;
        if (!line.starts_with("|")) {
            open = nullptr;
            continue;
        }
        const std::string inner = Trim(std::string_view(line).substr(1, line.size() - 2));
        auto cells = Split(inner, "|");
        if (open == nullptr) {
            guide.tables.push_back({number, offset, cells, {}});
            open = &guide.tables.back();
        } else if (!line.starts_with("|---")) {
            open->rows.push_back({number, std::move(cells)});
        }
    }
    return guide;
}

// The texts between backticks.
std::vector<std::string> Quoted(std::string_view text) {
    std::vector<std::string> quoted;
    for (std::size_t at = 0;;) {
        const auto begin = text.find('`', at);
        if (begin == std::string_view::npos) return quoted;
        const auto end = text.find('`', begin + 1);
        if (end == std::string_view::npos) return quoted;
        quoted.emplace_back(text.substr(begin + 1, end - begin - 1));
        at = end + 1;
    }
}

std::optional<long long> Integer(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool Is_Number(std::string_view text) {
    return std::regex_match(std::string(text), std::regex("-?\\d+(\\.\\d+)?"));
}

// "100-110", "591, 593", "0-499, 503-65535": the numbers a cell names.
std::vector<std::pair<long long, long long>> Number_Ranges(std::string_view cell) {
    std::vector<std::pair<long long, long long>> ranges;
    for (const auto& part : Split(cell, ",")) {
        const auto dash = part.find('-', 1);
        const auto low = Integer(std::string_view(part).substr(0, dash));
        const auto high = dash == std::string::npos ? low : Integer(std::string_view(part).substr(dash + 1));
        if (!low || !high) return {};
        ranges.emplace_back(*low, *high);
    }
    return ranges;
}

// ---------------------------------------------------------------------------------------------
// A key row.

enum class Form { Integers, Set, Flag, Text, Decimal, Year, List, Depends };

struct Values {
    Form form = Form::Depends;
    long long low = 0, high = 0;  // integers; a flag's field; a year's low end; a text's most characters
    double low_decimal = 0, high_decimal = 0;
    bool decimal_range = false;
    std::vector<long long> set;
    std::string with;          // the items a write goes with
    bool ends_depend = false;  // "by ...": only what lies outside is tried
    int outside_errid = 15234;
    bool may_be_empty = false;  // a text of "at most N" (or of any length): the empty text is one
};

std::optional<Values> Read_Values(const std::string& cell) {
    const auto parts = Split(cell, ";");
    const std::string& form = parts.front();
    Values values;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& note = parts[i];
        if (note.starts_with("with ")) {
            for (const auto& item : Quoted(note)) values.with += item + "; ";
        } else if (note.starts_with("by ")) {
            values.ends_depend = true;
        } else if (note.starts_with("outside ")) {
            const auto errid = Integer(std::string_view(note).substr(8));
            if (!errid) return std::nullopt;
            values.outside_errid = static_cast<int>(*errid);
        }
    }
    std::smatch match;
    if (form == "flag") {
        values.form = Form::Flag;
    } else if (std::regex_match(form, match, std::regex("flag, (-?\\d+) to (-?\\d+)"))) {
        values.form = Form::Flag;
        values.low = std::stoll(match[1]);
        values.high = std::stoll(match[2]);
    } else if (form == "list" || form == "integer" || form == "none") {
        values.form = Form::List;
    } else if (form == "text") {
        values.form = Form::Text;  // no limit of its own
        values.may_be_empty = true;
    } else if (std::regex_match(form, match, std::regex("text, (at most|1 to) (\\d+)"))) {
        values.form = Form::Text;
        values.high = std::stoll(match[2]);
        values.may_be_empty = match[1] == "at most";
    } else if (form == "decimal") {
        values.form = Form::Decimal;
    } else if (std::regex_match(form, match, std::regex("decimal, (-?[0-9.]+) to (-?[0-9.]+)"))) {
        values.form = Form::Decimal;
        values.decimal_range = true;
        values.low_decimal = std::stod(match[1]);
        values.high_decimal = std::stod(match[2]);
    } else if (std::regex_match(form, match, std::regex("(\\d+) to this year \\+ (\\d+)"))) {
        values.form = Form::Year;
        values.low = std::stoll(match[1]);
        values.high = std::stoll(match[2]);
    } else if (std::regex_match(form, match, std::regex("(-?\\d+)(?:-| to )(-?\\d+)"))) {
        values.form = Form::Integers;
        values.low = std::stoll(match[1]);
        values.high = std::stoll(match[2]);
    } else if (std::regex_match(form, std::regex("-?\\d+(, -?\\d+)+"))) {
        values.form = Form::Set;
        for (const auto& member : Split(form, ",")) values.set.push_back(*Integer(member));
    } else if (form.starts_with("by ")) {
        values.form = Form::Depends;
    } else {
        return std::nullopt;
    }
    return values;
}

struct Key_Row {
    int line = 0;
    int code = 0;
    std::string key;
    Values values;
    std::optional<std::string> fresh;  // what a query answers on a fresh device
    bool reads = false, writes = false, stored = true;
    bool runs_on = false;      // a clock: a query answers what it ran on to
    std::optional<int> asked;  // a key a PC only writes: the ERRID its "?" gets ("asked: N")
    std::string context;       // the channel the table's rows are tried on ("made with `...`")
};

// The channel a table's rows are tried on: "made with `...`" in the text between the section's
// heading and the table.
std::string Context_Of(const Guide& guide, const Table& table) {
    const auto section = guide.text.rfind("\n### ", table.offset);
    const auto at = guide.text.rfind("made with `", table.offset);
    if (at == std::string::npos || (section != std::string::npos && at < section)) return {};
    const auto begin = at + 11;
    std::string made = guide.text.substr(begin, guide.text.find('`', begin) - begin);
    for (char& c : made)
        if (c == '\n') c = ' ';
    return made;
}

// Every key row of the Reference; a row the test cannot read fails the test.
std::vector<Key_Row> Key_Rows(const Guide& guide) {
    std::vector<Key_Row> rows;
    for (const Table& table : guide.tables) {
        const int code = table.Column("code"), key = table.Column("key"),
                  values = table.Column("type, values"), access = table.Column("access");
        int fresh = table.Column("fresh device");
        if (fresh < 0) fresh = table.Column("a new channel without it");
        if (code < 0 || key < 0 || values < 0 || access < 0 || fresh < 0) continue;
        const std::string context = Context_Of(guide, table);
        for (const auto& row : table.rows) {
            SCOPED_TRACE("docs/PC_QUICKSTART.md:" + std::to_string(row.line));
            if (row.cells.size() != table.header.size()) {
                ADD_FAILURE() << "a row of " << row.cells.size() << " cells in a table of "
                              << table.header.size();
                continue;
            }
            const auto parsed = Read_Values(row.cells[values]);
            if (!parsed) {
                ADD_FAILURE() << "values the test does not read: " << row.cells[values];
                continue;
            }
            Key_Row base;
            base.line = row.line;
            base.values = *parsed;
            base.context = context;
            const std::string& fresh_cell = row.cells[fresh];
            if (fresh_cell == "empty") {
                base.fresh = "";
            } else if (Is_Number(fresh_cell)) {
                base.fresh = fresh_cell;
            } else if (fresh_cell.size() > 2 && fresh_cell.front() == '`' && fresh_cell.back() == '`' &&
                       Quoted(fresh_cell).size() == 1) {
                base.fresh = Quoted(fresh_cell).front();
            }
            const std::string& access_cell = row.cells[access];
            const std::string mode = access_cell.substr(0, access_cell.find(' '));
            if (mode != "R" && mode != "W" && mode != "RW") {
                ADD_FAILURE() << "an access the test does not read: " << access_cell;
                continue;
            }
            base.reads = mode.find('R') != std::string::npos;
            base.writes = mode.find('W') != std::string::npos;
            base.stored = access_cell.find("not stored") == std::string::npos;
            base.runs_on = access_cell.find("runs on") != std::string::npos;
            if (const auto asked = access_cell.find("asked: "); asked != std::string::npos) {
                const auto end = access_cell.find_first_not_of("0123456789", asked + 7);
                base.asked = Integer(std::string_view(access_cell).substr(asked + 7, end - asked - 7));
                if (!base.asked) {
                    ADD_FAILURE() << "an access the test does not read: " << access_cell;
                    continue;
                }
            }
            const std::string keys_cell = row.cells[key].substr(0, row.cells[key].find(" ("));
            for (const auto& [low, high] : Number_Ranges(row.cells[code])) {
                for (long long c = low; c <= high; ++c) {
                    for (const auto& name : Quoted(keys_cell)) {
                        Key_Row one = base;
                        one.code = static_cast<int>(c);
                        one.key = name;
                        rows.push_back(one);
                    }
                }
            }
        }
    }
    return rows;
}

// The head each code's requests start with, from the table of every code.
std::map<int, std::string> Heads(const Guide& guide) {
    std::map<int, std::string> heads;
    for (const Table& table : guide.tables) {
        const int codes = table.Column("codes"), head = table.Column("head");
        if (codes < 0 || head < 0) continue;
        for (const auto& row : table.rows) {
            const auto quoted = Quoted(row.cells[head]);
            if (quoted.empty()) continue;
            for (const auto& [low, high] : Number_Ranges(row.cells[codes]))
                for (long long c = low; c <= high; ++c) heads[static_cast<int>(c)] = quoted.front();
        }
    }
    return heads;
}

// ---------------------------------------------------------------------------------------------
// The device.

std::string Code(int code) {
    char head[24];
    std::snprintf(head, sizeof head, "%% 0 0 %05d ", code);
    return head;
}

// The payload of a reply text ("0xA5 0x00 0x00 00516 12 ERRID 15001; "), or the whole text when it
// is no frame.
std::string Payload(std::string reply) {
    while (reply.ends_with(' ')) reply.pop_back();
    if (!reply.starts_with("0xA5 ")) return reply;
    std::size_t at = 0;
    for (int field = 0; field < 5 && at != std::string::npos; ++field) {
        at = reply.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? std::string() : reply.substr(at);
}

std::string Result(int errid) { return "ERRID " + std::to_string(errid) + ";"; }
const std::string Accepted = Result(15001);
const std::string Refused = Result(15234);

// A decimal as the device answers it: stored in single precision, six decimals.
std::string As_Stored(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(static_cast<float>(value)));
    return text;
}

// A text of `length` characters that every text rule takes.
std::string Text_Of(long long length) {
    std::string text;
    for (long long i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

class Reference_Replay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new platform::testing::Temp_Device_Root();
        pc_ = new PC_Serial_Client();
        device_ = new platform::testing::Booted_Device(
            platform::testing::Boot_Options{}.Root(root_->Path()).Model('3'));
        modbus_port_ = device_->Modbus_Port();
        booted_ = device_->Wait_Running();
        guide_ = new Guide(Read_Guide());
    }

    static void TearDownTestSuite() {
        delete pc_;
        if (device_ != nullptr) {
            EXPECT_EQ(device_->Stop(), 0);
        }
        delete device_;
        delete root_;
        delete guide_;
    }

    void SetUp() override {
        ASSERT_TRUE(booted_) << "the device did not come up:\n" << device_->Output().Tail();
        if (!pc_->Is_Open()) {
            ASSERT_NO_FATAL_FAILURE(pc_->Plug(root_->Path() / "run" / "COM8", Booted_Device_Limit));
        }
        // The front end has reported the model: the identity rows answer as on a running device.
        ASSERT_TRUE(platform::testing::Eventually([] { return Ask("% 0 0 00100 MODEL ?;") != "MODEL 0;"; },
                                                  Booted_Device_Limit));
    }

    static std::string Ask(std::string_view request) { return Payload(pc_->Request(request)); }
    // The whole reply text, without its trailing blanks.
    static std::string Reply(std::string_view request) {
        std::string reply = pc_->Request(request);
        while (reply.ends_with(' ')) reply.pop_back();
        return reply;
    }

    static std::string Head(int code) {
        static const auto heads = Heads(*guide_);
        const auto found = heads.find(code);
        return found == heads.end() ? std::string() : found->second + " ";
    }

    // What the table of every code says an unknown key after an item does.
    static std::string Unknown_Key_After_An_Item(int code) {
        for (const Table& table : guide_->tables) {
            const int codes = table.Column("codes"), unknown = table.Column("after an item");
            if (codes < 0 || unknown < 0) continue;
            for (const auto& row : table.rows)
                for (const auto& [low, high] : Number_Ranges(row.cells[codes]))
                    if (code >= low && code <= high) return row.cells[unknown];
        }
        return {};
    }

    // A query: an alarm's or a threshold's head asks its channel (`CHID ?`), whose item the answer
    // then starts with.
    static std::string Query(const Key_Row& row, std::string_view question = " ?;") {
        std::string head = Query_Head(row.code);
        std::string answer = Ask(Code(row.code) + head + row.key + std::string(question));
        if (head.find("CHID ?") != std::string::npos && answer.starts_with("CHID "))
            answer.erase(0, answer.find(';') + 1);
        return answer;
    }
    // The head a query of the code starts with: an alarm's or a threshold's asks its channel.
    static std::string Query_Head(int code) {
        std::string head = Head(code);
        const auto channel = head.find("CHID ");
        if (channel == std::string::npos || channel == 0) return head;
        return head.substr(0, channel) + "CHID ?; ";
    }
    static std::string Write(const Key_Row& row, const std::string& value, const std::string& after = {}) {
        return Ask(Code(row.code) + Head(row.code) + row.values.with + row.key + " " + value + ";" + after);
    }
    static std::string Answer(const Key_Row& row, const std::string& value) {
        return row.key + " " + value + ";";
    }

    // No channel, alarm or threshold; then the channel a table's rows are tried on.
    static void Clear_Channels() {
        for (auto [listing, key, erase, item] :
             {std::tuple{532, "ACHL", 533, "ALMID"}, std::tuple{536, "TCHTL", 537, "TTHID"},
              std::tuple{539, "TCHTL", 540, "TTHID"}}) {
            for (std::string ids = Listed(listing, key); !ids.empty(); ids = Listed(listing, key))
                ASSERT_EQ(Ask(Code(erase) + item + " " + ids.substr(0, ids.find(',')) + ";"), Accepted);
        }
        for (std::string listed = Ask("% 0 0 00517 CHL ?;"); listed.starts_with("CHL ");
             listed = Ask("% 0 0 00517 CHL ?;"))
            ASSERT_EQ(Ask("% 0 0 00518 CHID 1;"), Accepted);
    }
    static std::string Listed(int code, std::string_view key) {
        std::string payload = Ask(Code(code) + std::string(key) + " ?;");
        const std::string head = std::string(key) + " ";
        if (!payload.starts_with(head) || !payload.ends_with(';')) return {};
        return payload.substr(head.size(), payload.size() - head.size() - 1);
    }
    static void Make_Context(const std::string& context) {
        ASSERT_NO_FATAL_FAILURE(Clear_Channels());
        if (!context.empty()) {
            ASSERT_EQ(Ask("% 0 0 00516 CHID 1; " + context), Accepted) << context;
        }
    }

    static platform::testing::Temp_Device_Root* root_;
    static platform::testing::Booted_Device* device_;
    static PC_Serial_Client* pc_;
    static Guide* guide_;
    static int modbus_port_;
    static bool booted_;
};

platform::testing::Temp_Device_Root* Reference_Replay::root_ = nullptr;
platform::testing::Booted_Device* Reference_Replay::device_ = nullptr;
PC_Serial_Client* Reference_Replay::pc_ = nullptr;
Guide* Reference_Replay::guide_ = nullptr;
int Reference_Replay::modbus_port_ = 0;
bool Reference_Replay::booted_ = false;

std::string Where(const Key_Row& row) {
    return "docs/PC_QUICKSTART.md:" + std::to_string(row.line) + " " + std::to_string(row.code) + " " +
           row.key;
}

// What a query answers on a fresh device, for every row that gives it: a table whose rows are
// tried on a channel has it made first, and an alarm or a threshold that does not exist yet answers
// its place's values. Runs first: the suite's device is fresh.
TEST_F(Reference_Replay, EveryFreshValueIsWhatAFreshDeviceAnswers) {
    std::string context = "-";
    int checked = 0;
    for (const Key_Row& row : Key_Rows(*guide_)) {
        SCOPED_TRACE(Where(row));
        if (!row.fresh || !row.reads) continue;
        if (row.context != context) {
            context = row.context;
            ASSERT_NO_FATAL_FAILURE(Make_Context(context));
        }
        // Keys the channel was made with hold what it was given, not their fresh value.
        if (row.code == 516 && context.find(row.key + " ") != std::string::npos) continue;
        const std::string fresh =
            row.values.form == Form::Decimal ? As_Stored(std::stod(*row.fresh)) : *row.fresh;
        EXPECT_EQ(Query(row), Answer(row, fresh));
        ++checked;
    }
    EXPECT_GE(checked, 90) << "fresh values tried";
}

// Every key a PC writes, tried as its row gives it: both ends of its range taken and read back,
// just outside each end and a value of the wrong type refused with nothing stored, and a value in
// range followed by an unknown key refused whole. A key a PC only reads refuses a value.
TEST_F(Reference_Replay, EveryKeyTakesItsRangeAndRefusesWhatLiesOutside) {
    const auto rows = Key_Rows(*guide_);
    std::string context = "-";
    int ranges = 0, read_only = 0;
    for (const Key_Row& row : rows) {
        SCOPED_TRACE(Where(row));
        if (row.context != context) {
            context = row.context;
            ASSERT_NO_FATAL_FAILURE(Make_Context(context));
        }
        const Values& v = row.values;
        if (!row.writes) {
            EXPECT_EQ(Write(row, "1"), Refused) << "a value given to a key a PC only reads";
            ++read_only;
            continue;
        }
        if (v.form == Form::List) continue;
        const std::string before = row.reads ? Query(row) : std::string();
        const bool reads_back = row.reads && row.stored && !row.runs_on;
        std::string last;  // the answer of the last value stored
        const auto take = [&](const std::string& value, const std::string& answer) {
            EXPECT_EQ(Write(row, value), Accepted) << value;
            if (reads_back) {
                EXPECT_EQ(Query(row), Answer(row, answer)) << value;
                last = Query(row);
            } else if (row.reads && !row.stored && row.fresh) {
                EXPECT_EQ(Query(row), Answer(row, *row.fresh)) << value << ": not stored";
            }
        };
        const auto refuse = [&](const std::string& value, int errid) {
            EXPECT_EQ(Write(row, value), Result(errid)) << value;
            if (reads_back && !last.empty()) {
                EXPECT_EQ(Query(row), last) << value << " stored something";
                last = Query(row);
            }
        };
        // The year's ends follow the device's clock: the high end is read from it before each use.
        const auto this_year = [&] {
            const std::string year = Ask("% 0 0 00591 YEAR ?;");
            return year.starts_with("YEAR ") ? std::stoll(year.substr(5)) : 0LL;
        };
        std::vector<std::pair<std::string, std::string>> ends;  // value, answer
        std::vector<std::string> outside, wrong_type = {"x"};
        switch (v.form) {
            case Form::Integers:
                ends = {{std::to_string(v.low), std::to_string(v.low)},
                        {std::to_string(v.high), std::to_string(v.high)}};
                outside = {std::to_string(v.low - 1), std::to_string(v.high + 1)};
                break;
            case Form::Set:
                for (long long member : v.set)
                    ends.emplace_back(std::to_string(member), std::to_string(member));
                outside = {std::to_string(v.set.front() - 1), std::to_string(v.set.back() + 1)};
                break;
            case Form::Flag:
                // Any number other than 0 stores 1; a flag of a field of its own size has its ends.
                if (v.high > v.low) {
                    ends = {{"0", "0"}, {"1", "1"}, {"0", "0"}, {std::to_string(v.high), "1"}};
                    outside = {std::to_string(v.low - 1), std::to_string(v.high + 1)};
                } else {
                    ends = {{"0", "0"}, {"1", "1"}, {"0", "0"}, {"5", "1"}, {"0", "0"}, {"-3", "1"}};
                }
                break;
            case Form::Text:
                ends = {{Text_Of(1), Text_Of(1)}};
                if (v.high > 0) {
                    ends.emplace_back(Text_Of(v.high), Text_Of(v.high));
                    outside = {Text_Of(v.high + 1)};
                }
                wrong_type.clear();
                break;
            case Form::Decimal:
                if (v.decimal_range) {
                    ends = {{Trim(std::to_string(v.low_decimal)), As_Stored(v.low_decimal)},
                            {Trim(std::to_string(v.high_decimal)), As_Stored(v.high_decimal)}};
                    const auto beyond = [](double end, double direction) {
                        return end + direction * std::max(0.001, std::abs(end) * 1e-6);
                    };
                    char low[64], high[64];
                    std::snprintf(low, sizeof low, "%.3f", beyond(v.low_decimal, -1));
                    std::snprintf(high, sizeof high, "%.3f", beyond(v.high_decimal, 1));
                    outside = {low, high};
                }
                break;
            case Form::Year: break;
            case Form::List:
            case Form::Depends: break;
        }
        if (v.ends_depend) ends.clear();
        if (v.form == Form::Year) {
            ends = {{std::to_string(v.low), std::to_string(v.low)}};
            for (const auto& [value, answer] : ends) take(value, answer);
            const std::string high = std::to_string(this_year() + v.high);
            take(high, high);
            refuse(std::to_string(v.low - 1), 15234);
            refuse(std::to_string(this_year() + v.high + 1), 15234);
            refuse("x", 15234);
        } else {
            for (const auto& [value, answer] : ends) take(value, answer);
            // A value in range, then a key the code does not have: nothing of the request is stored,
            // where the code refuses an unknown key.
            if (!ends.empty() && Unknown_Key_After_An_Item(row.code) == "refused")
                refuse(ends.front().first + "; ZZZZ 1", 15234);
            for (const auto& value : outside) refuse(value, v.outside_errid);
            for (const auto& value : wrong_type) refuse(value, 15234);
        }
        if (!ends.empty() || !outside.empty()) ++ranges;
        // Back to what it held, for the rows after it (a place made by the row's writes held a value
        // outside the range before: its last value stays).
        if (reads_back && before.starts_with(row.key + " ") && before.ends_with(';')) {
            const std::string value = before.substr(row.key.size() + 1, before.size() - row.key.size() - 2);
            const auto number = Integer(value);
            const bool in_range =
                v.form != Form::Integers || (number && *number >= v.low && *number <= v.high);
            if (!value.empty() && in_range) {
                EXPECT_EQ(Write(row, value), Accepted) << "restoring " << value;
            }
        }
    }
    EXPECT_GE(ranges, 90) << "key rows tried";
    EXPECT_GE(read_only, 8) << "read-only rows tried";
}

// The queries and empty texts of the request grammar, for every key row: a key read with blanks
// around its "?" answers as with one blank, a key a PC only writes answers "?" as its access cell
// says (its key alone, or the ERRID it names), a text that may be empty is emptied by its key, its
// blank and the request's end and reads back empty (whatever it held fresh: a unit too), and one
// that may not be empty refuses it.
TEST_F(Reference_Replay, EveryKeyIsAskedWithAnyBlanksAndATextIsEmptiedAgain) {
    std::string context = "-";
    int asked = 0, emptied = 0;
    for (const Key_Row& row : Key_Rows(*guide_)) {
        SCOPED_TRACE(Where(row));
        if (row.context != context) {
            context = row.context;
            ASSERT_NO_FATAL_FAILURE(Make_Context(context));
        }
        if (row.reads && row.runs_on) {
            // A clock or the battery may move between two queries: the item is answered.
            EXPECT_TRUE(Query(row, "  ?  ;").starts_with(row.key + " ")) << "blanks around the question mark";
            ++asked;
        } else if (row.reads) {
            EXPECT_EQ(Query(row, "  ?  ;"), Query(row)) << "blanks around the question mark";
            ++asked;
        } else {
            EXPECT_EQ(Query(row), row.asked ? Result(*row.asked) : Answer(row, ""))
                << "a write-only key asked";
            EXPECT_EQ(Query(row, "   ?;"), Query(row)) << "blanks before the question mark";
        }
        const Values& v = row.values;
        if (v.form == Form::Text && !v.may_be_empty && row.writes) {
            // A text whose rule needs a character refuses the empty one, and keeps its value.
            const std::string before = row.reads ? Query(row) : std::string();
            EXPECT_EQ(Ask(Code(row.code) + Head(row.code) + v.with + row.key + " ;"), Refused)
                << "an empty text where the row needs one";
            if (row.reads) {
                EXPECT_EQ(Query(row), before);
            }
        }
        if (v.form == Form::Text && v.may_be_empty && row.reads && row.writes && row.stored && !row.runs_on) {
            const std::string before = Query(row);
            ASSERT_EQ(Write(row, Text_Of(2)), Accepted);
            ASSERT_EQ(Query(row), Answer(row, Text_Of(2)));
            // The key, its blank and the ";" the request loses: the empty text.
            EXPECT_EQ(Ask(Code(row.code) + Head(row.code) + v.with + row.key + " ;"), Accepted);
            EXPECT_EQ(Query(row), Answer(row, ""));
            // The key alone has no value (code 516 answers it `ERRID 0`).
            EXPECT_EQ(Ask(Code(row.code) + Head(row.code) + v.with + row.key + ";"),
                      row.code == 516 ? Result(0) : Refused);
            if (before != Answer(row, "") && before.starts_with(row.key + " ")) {
                EXPECT_EQ(Write(row, before.substr(row.key.size() + 1, before.size() - row.key.size() - 2)),
                          Accepted);
            }
            ++emptied;
        }
    }
    // A heartbeat asked opened a link: it ends.
    EXPECT_EQ(Ask("% 0 0 00101 CONN 2;"), Accepted);
    EXPECT_GE(asked, 90) << "key rows asked";
    EXPECT_GE(emptied, 5) << "texts emptied";
}

// Every text key a PC writes, given a text with a control character (NUL included) or a byte that
// is no UTF-8 in its middle: refused, and what it held is kept (never the text cut at the NUL, nor
// with the byte).
TEST_F(Reference_Replay, EveryTextKeyRefusesControlCharactersAndBytesThatAreNoUtf8) {
    const std::string refused_bytes[] = {std::string(1, '\0'), "\x01", "\x1b", "\x7f", "\t", "\xff"};
    std::string context = "-";
    int tried = 0;
    for (const Key_Row& row : Key_Rows(*guide_)) {
        if (row.values.form != Form::Text || !row.writes) continue;
        SCOPED_TRACE(Where(row));
        if (row.context != context) {
            context = row.context;
            ASSERT_NO_FATAL_FAILURE(Make_Context(context));
        }
        const bool reads_back = row.reads && row.stored && !row.runs_on;
        const std::string before = reads_back ? Query(row) : std::string();
        for (const std::string& byte : refused_bytes) {
            const std::string value = "ab" + byte + "cd";
            EXPECT_EQ(Write(row, value), Refused)
                << "the byte " << static_cast<int>(static_cast<unsigned char>(byte[0]));
            if (reads_back) {
                EXPECT_EQ(Query(row), before)
                    << "the byte " << static_cast<int>(static_cast<unsigned char>(byte[0]));
            }
            ++tried;
        }
    }
    EXPECT_GE(tried, 6 * 25) << "texts tried";
}

// What one request holds at most, from the table of limits: its bytes before the CR, and
// the items of each code (the first key of the code a PC reads, asked that many times).
TEST_F(Reference_Replay, ARequestHoldsWhatItsLimitGivesAndIsRefusedBeyond) {
    const Table* limits = nullptr;
    for (const Table& table : guide_->tables)
        if (table.Column("codes") == 0 && table.Column("a request holds at most") == 1) limits = &table;
    ASSERT_NE(limits, nullptr) << "the table of limits";
    const auto rows = Key_Rows(*guide_);
    int tried = 0;
    for (const auto& row : limits->rows) {
        SCOPED_TRACE("docs/PC_QUICKSTART.md:" + std::to_string(row.line));
        std::smatch match;
        const std::string& cell = row.cells[1];
        ASSERT_TRUE(std::regex_match(cell, match, std::regex("(\\d+) (bytes before its CR|items)")))
            << "a limit the test does not read: " << cell;
        const std::size_t most = std::stoul(match[1]);
        if (match[2] != "items") {
            ASSERT_EQ(row.cells[0], "any");
            ASSERT_NO_FATAL_FAILURE(Make_Context({}));
            const std::string query = "% 0 0 00592 SBRI ?";
            std::string at_most = query + std::string(most - query.size() - 1, ' ') + ";";
            ASSERT_EQ(at_most.size(), most);
            EXPECT_EQ(Ask(at_most), "SBRI 100;") << "a request of " << most << " characters";
            EXPECT_EQ(Ask(query + std::string(most - query.size(), ' ') + ";"), Refused)
                << "a request of " << most + 1 << " characters";
            // Bytes, not characters: a text of 38 "é" (two bytes each) in a request of `most`
            // bytes is taken, in one of a byte more refused, and so is one of `most` characters.
            std::string accents;
            for (int i = 0; i < 38; ++i) accents += "\xC3\xA9";
            const auto of_bytes = [&](std::size_t bytes) {
                std::string text = "% 0 0 00593 ADRES " + accents + ";";
                return text + std::string(bytes - text.size() - 1, ' ') + ";";
            };
            EXPECT_EQ(Ask(of_bytes(most)), Accepted) << "38 \"é\" in a request of " << most << " bytes";
            EXPECT_EQ(Ask("% 0 0 00593 ADRES ?;"), "ADRES " + accents + ";");
            EXPECT_EQ(Ask("% 0 0 00593 ADRES ;"), Accepted);
            EXPECT_EQ(Ask(of_bytes(most + 1)), Refused) << "a request of " << most + 1 << " bytes";
            EXPECT_EQ(Ask(of_bytes(most + 38)), Refused)
                << "a request of " << most << " characters, " << most + 38 << " bytes";
            EXPECT_EQ(Ask("% 0 0 00593 ADRES ?;"), "ADRES ;") << "a refused request stored its text";
            ++tried;
            continue;
        }
        const auto codes = Number_Ranges(row.cells[0]);
        ASSERT_FALSE(codes.empty()) << row.cells[0];
        for (const auto& [low, high] : codes) {
            for (long long c = low; c <= high; ++c) {
                const Key_Row* key = nullptr;
                for (const auto& candidate : rows)
                    if (candidate.code == c && candidate.reads && key == nullptr) key = &candidate;
                ASSERT_NE(key, nullptr) << "no key a PC reads in " << c;
                SCOPED_TRACE(Where(*key));
                ASSERT_NO_FATAL_FAILURE(Make_Context(key->context));
                const auto request = [&](std::size_t items) {
                    std::string text = Code(key->code) + Query_Head(key->code);
                    for (std::size_t i = 0; i < items; ++i) text += key->key + " ?;";
                    return text;
                };
                const std::string answer = Ask(request(most));
                EXPECT_NE(answer, Refused) << most << " items";
                std::size_t answered = 0;
                for (auto at = answer.find(key->key + " "); at != std::string::npos;
                     at = answer.find(key->key + " ", at + 1))
                    ++answered;
                EXPECT_EQ(answered, most) << answer;
                EXPECT_EQ(Ask(request(most + 1)), Refused) << most + 1 << " items";
                ++tried;
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(Make_Context({}));
    EXPECT_GE(tried, 16) << "limits tried";
}

// The number forms of the request grammar, each written to the integer key and the decimal key the
// table names and read back.
TEST_F(Reference_Replay, NumbersAreReadAsTheGrammarSays) {
    const Table* forms = nullptr;
    for (const Table& table : guide_->tables)
        if (table.Column("value") == 0 && table.header.size() == 3) forms = &table;
    ASSERT_NE(forms, nullptr) << "the table of number forms";
    // "as an integer (`SBRI` of 592)": the key and its code.
    struct Column {
        std::string key;
        int code;
        bool decimal;
    };
    std::vector<Column> columns;
    for (std::size_t i = 1; i < forms->header.size(); ++i) {
        const auto key = Quoted(forms->header[i]);
        const auto of = forms->header[i].rfind("of ");
        ASSERT_FALSE(key.empty());
        ASSERT_NE(of, std::string::npos);
        columns.push_back({key.front(), std::stoi(forms->header[i].substr(of + 3)),
                           forms->header[i].find("decimal") != std::string::npos});
    }
    // The channel the decimal key is written to, as the channel rows are tried.
    std::string context;
    for (const auto& row : Key_Rows(*guide_))
        if (row.code == 516) context = row.context;
    ASSERT_NO_FATAL_FAILURE(Make_Context(context));
    for (const auto& row : forms->rows) {
        const std::string value = Quoted(row.cells[0]).front();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            SCOPED_TRACE("docs/PC_QUICKSTART.md:" + std::to_string(row.line) + " " + columns[i].key + " " +
                         value);
            const std::string head = Code(columns[i].code) + Head(columns[i].code);
            const std::string query = head + columns[i].key + " ?;";
            // A known value first, so that a refusal shows as that value kept.
            const std::string known = columns[i].decimal ? "7" : "70";
            ASSERT_EQ(Ask(head + columns[i].key + " " + known + ";"), Accepted);
            const std::string& expected = row.cells[i + 1];
            if (expected == "refused") {
                EXPECT_EQ(Ask(head + columns[i].key + " " + value + ";"), Refused);
                EXPECT_EQ(Ask(query),
                          columns[i].key + " " + (columns[i].decimal ? As_Stored(7) : known) + ";");
            } else {
                EXPECT_EQ(Ask(head + columns[i].key + " " + value + ";"), Accepted);
                EXPECT_EQ(Ask(query), columns[i].key + " " + expected + ";");
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(Make_Context({}));
}

// ---------------------------------------------------------------------------------------------
// Modbus/TCP.

struct Modbus_Answer {
    bool answered = false;
    int exception = 0;  // 0: a normal answer
};

class Modbus_Link {
public:
    explicit Modbus_Link(std::uint16_t port) : client_(port) {}
    bool Connected() const { return client_.Connected(); }

    Modbus_Answer Ask(std::vector<std::uint8_t> pdu) {
        const auto function = pdu.front();
        if (!client_.Send(server::testing::Mbap_Frame(++transaction_, 1, pdu))) return {};
        const auto head = client_.Receive(7, Booted_Device_Limit);
        if (!head) return {};
        const std::size_t length = static_cast<std::size_t>((*head)[4]) << 8 | (*head)[5];
        if (length < 2) return {};
        const auto body = client_.Receive(length - 1, Booted_Device_Limit);
        if (!body) return {};
        Modbus_Answer answer{true, 0};
        if ((*body)[0] == (function | 0x80))
            answer.exception = body->size() > 1 ? (*body)[1] : -1;
        else if ((*body)[0] != function)
            answer.exception = -1;
        return answer;
    }

private:
    server::testing::Tcp_Test_Client client_;
    std::uint16_t transaction_ = 0;
};

std::uint8_t High(unsigned value) { return static_cast<std::uint8_t>(value >> 8); }
std::uint8_t Low(unsigned value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::vector<std::uint8_t> Request_Pdu(int function, std::optional<unsigned> read,
                                      std::optional<std::pair<unsigned, unsigned>> write) {
    const unsigned address = read ? *read : write ? write->first : 0;
    switch (function) {
        case 3:
        case 4: return {static_cast<std::uint8_t>(function), High(address), Low(address), 0, 1};
        case 6: return {6, High(address), Low(address), High(write->second), Low(write->second)};
        case 16: return {16, High(address), Low(address), 0, 1, 2, High(write->second), Low(write->second)};
        case 1:
        case 2: return {static_cast<std::uint8_t>(function), High(address), Low(address), 0, 1};
        case 5: return {5, High(address), Low(address), 0xFF, 0};
        case 15: return {15, High(address), Low(address), 0, 1, 1, 1};
        case 23:
            return {
                23, High(*read),         Low(*read),        0, 1, High(write->first), Low(write->first), 0, 1,
                2,  High(write->second), Low(write->second)};
        default: return {static_cast<std::uint8_t>(function), High(address), Low(address), 0, 1};
    }
}

// Every row of the table of functions and addresses: each range tried at both ends.
TEST_F(Reference_Replay, EveryModbusFunctionAnswersAtEveryAddressClassAsListed) {
    const Table* functions = nullptr;
    for (const Table& table : guide_->tables)
        if (table.Column("function") == 0 && table.Column("read") == 1) functions = &table;
    ASSERT_NE(functions, nullptr) << "the table of Modbus functions";
    ASSERT_NO_FATAL_FAILURE(Make_Context({}));
    int tried = 0;
    {
        Modbus_Link link(static_cast<std::uint16_t>(modbus_port_));
        ASSERT_TRUE(link.Connected());
        for (const auto& row : functions->rows) {
            SCOPED_TRACE("docs/PC_QUICKSTART.md:" + std::to_string(row.line));
            const std::string& answer = row.cells[3];
            const int expected = answer == "the registers"          ? 0
                                 : answer.starts_with("exception ") ? std::stoi(answer.substr(10))
                                                                    : -2;
            ASSERT_NE(expected, -2) << "an answer the test does not read: " << answer;
            // Both ends of every range of reads, and of writes (a value after "=" each).
            std::vector<std::optional<unsigned>> reads;
            for (const auto& [low, high] : Number_Ranges(row.cells[1])) {
                reads.emplace_back(static_cast<unsigned>(low));
                if (high != low) reads.emplace_back(static_cast<unsigned>(high));
            }
            // "580 = 1, 690 = 0": each address its value; "0-579, 597-629 = 1": the last value for all.
            std::vector<std::optional<std::pair<unsigned, unsigned>>> writes;
            const auto all = row.cells[2].rfind(" = ");
            for (const auto& item : Split(row.cells[2], ",")) {
                if (item.empty()) continue;
                auto equals = item.find(" = ");
                ASSERT_NE(all, std::string::npos) << item;
                const unsigned value = static_cast<unsigned>(
                    std::stoul((equals == std::string::npos ? row.cells[2].substr(all) : item.substr(equals))
                                   .substr(3)));
                const auto range = Number_Ranges(item.substr(0, equals));
                ASSERT_EQ(range.size(), 1u) << item;
                writes.emplace_back(std::pair{static_cast<unsigned>(range[0].first), value});
                if (range[0].second != range[0].first)
                    writes.emplace_back(std::pair{static_cast<unsigned>(range[0].second), value});
            }
            // The last write of a row (and a multi-range row's last read) pairs with each of the other.
            if (reads.empty()) reads.emplace_back(std::nullopt);
            if (writes.empty()) writes.emplace_back(std::nullopt);
            const bool pairs = reads.front() && writes.front();
            for (const auto& function : Number_Ranges(row.cells[0])) {
                for (long long f = function.first; f <= function.second; ++f) {
                    for (std::size_t r = 0; r < reads.size(); ++r) {
                        for (std::size_t w = 0; w < writes.size(); ++w) {
                            if (pairs && r > 0 && w > 0) continue;  // each address once
                            const auto got = link.Ask(Request_Pdu(static_cast<int>(f), reads[r], writes[w]));
                            std::string what = "function " + std::to_string(f);
                            if (reads[r]) what += " read " + std::to_string(*reads[r]);
                            if (writes[w])
                                what += " write " + std::to_string(writes[w]->first) + " = " +
                                        std::to_string(writes[w]->second);
                            ASSERT_TRUE(got.answered) << what << ": no answer";
                            EXPECT_EQ(got.exception, expected) << what;
                            ++tried;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GE(tried, 80) << "Modbus requests tried";
    // The serial port is served again once the client has gone.
    EXPECT_TRUE(platform::testing::Eventually([] { return Ask("% 0 0 00100 VENDR ?;") == "VENDR Kavri;"; },
                                              Booted_Device_Limit));
}

// ---------------------------------------------------------------------------------------------
// Modbus/TCP at its limits: every function at the ends of its quantities, and the frames the
// listener reads by its own rules.

struct Register_Block {
    unsigned count = 0, first = 0;
};

// "125 from 675": 125 registers (or coils) from 675.
std::optional<Register_Block> Block_Of(const std::string& text) {
    std::smatch match;
    if (!std::regex_match(text, match, std::regex("(\\d+) from (\\d+)"))) return std::nullopt;
    return Register_Block{static_cast<unsigned>(std::stoul(match[1])),
                          static_cast<unsigned>(std::stoul(match[2]))};
}

// What a frame carries beyond its request.
struct Frame_Form {
    std::size_t extra = 0;  // bytes after the function's fields, counted in the length field
    std::uint16_t protocol = 0;
    std::uint8_t unit = 1;
};

std::optional<Frame_Form> Frame_Of(const std::string& text) {
    Frame_Form form;
    std::smatch match;
    if (text.empty()) return form;
    if (std::regex_match(text, match, std::regex("(\\d+) bytes? more")))
        form.extra = std::stoul(match[1]);
    else if (std::regex_match(text, match, std::regex("protocol (\\d+)")) && std::stoul(match[1]) <= 0xFFFF)
        form.protocol = static_cast<std::uint16_t>(std::stoul(match[1]));
    else if (std::regex_match(text, match, std::regex("unit (\\d+)")) && std::stoul(match[1]) <= 0xFF)
        form.unit = static_cast<std::uint8_t>(std::stoul(match[1]));
    else
        return std::nullopt;
    return form;
}

// The request a client library would send for the blocks, every written register (or coil) given
// `value`; nothing when the function needs a block the row does not give.
std::optional<std::vector<std::uint8_t>> Limit_Pdu(int function, const std::optional<Register_Block>& read,
                                                   const std::optional<Register_Block>& write,
                                                   unsigned value) {
    std::vector<std::uint8_t> pdu{static_cast<std::uint8_t>(function)};
    const auto word = [&pdu](unsigned field) {
        pdu.push_back(High(field));
        pdu.push_back(Low(field));
    };
    const auto values = [&](unsigned count) {
        pdu.push_back(Low(2 * count));
        for (unsigned i = 0; i < count; ++i) word(value);
    };
    switch (function) {
        case 1:
        case 2:
        case 3:
        case 4:
            if (!read) return std::nullopt;
            word(read->first);
            word(read->count);
            return pdu;
        case 5:
        case 6:
            if (!write || write->count != 1) return std::nullopt;
            word(write->first);
            word(function == 5 ? (value != 0 ? 0xFF00 : 0) : value);
            return pdu;
        case 15: {
            if (!write) return std::nullopt;
            word(write->first);
            word(write->count);
            const unsigned bytes = (write->count + 7) / 8;
            pdu.push_back(Low(bytes));
            pdu.insert(pdu.end(), bytes, static_cast<std::uint8_t>(value != 0 ? 0xFF : 0));
            return pdu;
        }
        case 16:
            if (!write) return std::nullopt;
            word(write->first);
            word(write->count);
            values(write->count);
            return pdu;
        case 23:
            if (!read || !write) return std::nullopt;
            word(read->first);
            word(read->count);
            word(write->first);
            word(write->count);
            values(write->count);
            return pdu;
        default: return std::nullopt;
    }
}

// One connection that sends whole frames and reads whole answers, header included.
class Modbus_Frames {
public:
    explicit Modbus_Frames(std::uint16_t port) : port_(port) { client_.emplace(port); }
    bool Connected() const { return client_->Connected(); }
    void Reconnect() { client_.emplace(port_); }

    // The answer's frame; nothing when none came (closed, or nothing within the limit).
    std::optional<std::vector<std::uint8_t>> Exchange(const std::vector<std::uint8_t>& frame) {
        if (!client_->Send(frame)) return std::nullopt;
        auto answer = client_->Receive(7, Booted_Device_Limit);
        if (!answer) return std::nullopt;
        const std::size_t length = static_cast<std::size_t>((*answer)[4]) << 8 | (*answer)[5];
        if (length < 2) return answer;
        const auto body = client_->Receive(length - 1, Booted_Device_Limit);
        if (!body) return std::nullopt;
        answer->insert(answer->end(), body->begin(), body->end());
        return answer;
    }
    bool Closed_After(const std::vector<std::uint8_t>& frame) {
        return client_->Send(frame) && client_->Closed_By_Peer(Booted_Device_Limit);
    }
    bool Silent_For(std::chrono::milliseconds quiet) { return client_->Silent_For(quiet); }
    bool Closed_Within(std::chrono::milliseconds limit) { return client_->Closed_By_Peer(limit); }
    // The holding registers of a block, read by function 3 (125 at most a request).
    std::optional<std::vector<std::uint16_t>> Registers(Register_Block block) {
        std::vector<std::uint16_t> values;
        for (unsigned done = 0; done < block.count;) {
            const unsigned count = std::min(125u, block.count - done), first = block.first + done;
            const auto answer = Exchange(server::testing::Mbap_Frame(
                ++transaction_, 1, {3, High(first), Low(first), High(count), Low(count)}));
            if (!answer || answer->size() != 9 + 2 * count || (*answer)[7] != 3) return std::nullopt;
            for (unsigned i = 0; i < count; ++i)
                values.push_back(
                    static_cast<std::uint16_t>((*answer)[9 + 2 * i] << 8 | (*answer)[10 + 2 * i]));
            done += count;
        }
        return values;
    }
    std::uint16_t Next_Transaction() { return ++transaction_; }

private:
    std::uint16_t port_;
    std::optional<server::testing::Tcp_Test_Client> client_;
    std::uint16_t transaction_ = 0;
};

// One request of the table, then a read of the model on the same connection (a new one after a
// close): answered with `expected` (0: a normal answer), or the connection closed.
struct Limit_Request {
    int function;
    std::optional<Register_Block> read, write;
    unsigned value;
    Frame_Form form;
};

void Try_At_Limit(Modbus_Frames& link, const Limit_Request& request, int expected, bool closes) {
    const int function = request.function;
    const auto& [read, write] = std::tie(request.read, request.write);
    const Frame_Form& form = request.form;
    std::string what = "function " + std::to_string(function);
    if (read) what += ", reads " + std::to_string(read->count) + " from " + std::to_string(read->first);
    if (write) what += ", writes " + std::to_string(write->count) + " from " + std::to_string(write->first);
    what += ", " + std::to_string(form.extra) + " bytes more, protocol " + std::to_string(form.protocol) +
            ", unit " + std::to_string(form.unit);
    SCOPED_TRACE(what);
    auto pdu = Limit_Pdu(function, read, write, request.value);
    ASSERT_TRUE(pdu) << "a function without the blocks it needs";
    pdu->insert(pdu->end(), form.extra, std::uint8_t{0});
    auto frame = server::testing::Mbap_Frame(link.Next_Transaction(), form.unit, *pdu);
    frame[2] = High(form.protocol);
    frame[3] = Low(form.protocol);
    // The holding registers the write would change, as they are before it.
    std::optional<Register_Block> held;
    if (write && (function == 6 || function == 16 || function == 23) && write->count > 0 &&
        write->first + write->count <= 800)
        held = write;
    std::optional<std::vector<std::uint16_t>> before;
    if (held) {
        before = link.Registers(*held);
        ASSERT_TRUE(before);
    }
    if (closes) {
        EXPECT_TRUE(link.Closed_After(frame)) << "the connection stayed";
        link.Reconnect();
        ASSERT_TRUE(link.Connected());
    } else {
        const auto got = link.Exchange(frame);
        if (!got) {
            // The rows after it are still tried, on a new connection.
            ADD_FAILURE() << "no answer";
            link.Reconnect();
            ASSERT_TRUE(link.Connected());
            return;
        }
        ASSERT_GE(got->size(), 9u);
        // The identifiers as the request had them.
        EXPECT_EQ(std::vector(got->begin(), got->begin() + 4), std::vector(frame.begin(), frame.begin() + 4));
        EXPECT_EQ((*got)[6], form.unit);
        const int exception = (*got)[7] == (function | 0x80) ? (*got)[8] : (*got)[7] == function ? 0 : -1;
        EXPECT_EQ(exception, expected);
        if (held && expected != 0) {
            EXPECT_EQ(link.Registers(*held), before) << "an answer with an exception wrote";
        }
    }
    const auto model =
        link.Exchange(server::testing::Mbap_Frame(link.Next_Transaction(), 1, {3, 0x01, 0xF4, 0, 1}));
    ASSERT_TRUE(model) << "the connection is not usable after it";
    EXPECT_EQ(std::vector(model->begin() + 7, model->begin() + 9), (std::vector<std::uint8_t>{3, 2}));
}

TEST_F(Reference_Replay, EveryModbusFunctionAnswersAtTheEndsOfItsQuantitiesAndFramesAsListed) {
    const Table* limits = nullptr;
    for (const Table& table : guide_->tables)
        if (table.Column("function") == 0 && table.Column("reads") >= 0 && table.Column("frame") >= 0)
            limits = &table;
    ASSERT_NE(limits, nullptr) << "the table of Modbus quantities and frames";
    const int reads_column = limits->Column("reads"), writes_column = limits->Column("writes"),
              frame_column = limits->Column("frame"), answer_column = limits->Column("answer");
    ASSERT_GE(writes_column, 0);
    ASSERT_GE(answer_column, 0);
    ASSERT_NO_FATAL_FAILURE(Make_Context({}));
    int tried = 0;
    {
        Modbus_Frames link(static_cast<std::uint16_t>(modbus_port_));
        ASSERT_TRUE(link.Connected());
        for (const auto& row : limits->rows) {
            SCOPED_TRACE("docs/PC_QUICKSTART.md:" + std::to_string(row.line));
            ASSERT_EQ(row.cells.size(), limits->header.size());
            const std::string& answer = row.cells[static_cast<std::size_t>(answer_column)];
            const bool closes = answer == "the connection closed";
            const int expected = answer == "the registers"          ? 0
                                 : answer.starts_with("exception ") ? std::stoi(answer.substr(10))
                                 : closes                           ? 0
                                                                    : -1;
            ASSERT_NE(expected, -1) << "an answer the test does not read: " << answer;
            // Each cell's items; an empty cell is one item of nothing.
            std::vector<std::optional<Register_Block>> reads, writes;
            std::vector<Frame_Form> frames;
            const std::string& writes_cell = row.cells[static_cast<std::size_t>(writes_column)];
            const auto equals = writes_cell.rfind(" = ");
            const unsigned value = equals == std::string::npos
                                       ? 0u
                                       : static_cast<unsigned>(std::stoul(writes_cell.substr(equals + 3)));
            for (const auto& [cell, into] :
                 {std::pair{row.cells[static_cast<std::size_t>(reads_column)], &reads},
                  std::pair{writes_cell.substr(0, equals), &writes}}) {
                for (const auto& item : Split(cell, ",")) {
                    if (item.empty()) continue;
                    const auto block = Block_Of(item);
                    ASSERT_TRUE(block) << "a block the test does not read: " << item;
                    into->push_back(block);
                }
                if (into->empty()) into->push_back(std::nullopt);
            }
            for (const auto& item : Split(row.cells[static_cast<std::size_t>(frame_column)], ",")) {
                const auto form = Frame_Of(item);
                ASSERT_TRUE(form) << "a frame the test does not read: " << item;
                frames.push_back(*form);
            }
            const auto functions = Number_Ranges(row.cells[0]);
            ASSERT_FALSE(functions.empty()) << row.cells[0];
            for (const auto& [low, high] : functions)
                for (long long function = low; function <= high; ++function)
                    for (const auto& read : reads)
                        for (const auto& write : writes)
                            for (const Frame_Form& form : frames) {
                                ASSERT_NO_FATAL_FAILURE(
                                    Try_At_Limit(link, {static_cast<int>(function), read, write, value, form},
                                                 expected, closes));
                                ++tried;
                            }
        }
    }
    EXPECT_GE(tried, 50) << "Modbus requests tried";
    // The serial port is served again once the client has gone.
    EXPECT_TRUE(platform::testing::Eventually([] { return Ask("% 0 0 00100 VENDR ?;") == "VENDR Kavri;"; },
                                              Booted_Device_Limit));
}

// The idle time-out the guide gives a SCADA user ("sends no whole request for N s"): a client
// that sends nothing after its first request keeps its connection for the first half of it, is
// then dropped, and the serial port is served again.
TEST_F(Reference_Replay, AModbusClientThatSendsNothingForTheIdleTimeOutIsDropped) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(guide_->text, match, std::regex("sends no whole request for (\\d+) s")))
        << "the guide's idle time-out";
    const std::chrono::milliseconds idle = std::chrono::seconds(std::stoi(match[1]));
    ASSERT_NO_FATAL_FAILURE(Make_Context({}));
    Modbus_Frames link(static_cast<std::uint16_t>(modbus_port_));
    ASSERT_TRUE(link.Connected());
    ASSERT_TRUE(link.Registers({1, 500})) << "the client's first request";
    EXPECT_TRUE(link.Silent_For(idle / 2)) << "dropped before the time-out";
    EXPECT_TRUE(link.Closed_Within(idle + Booted_Device_Limit)) << "kept after the time-out";
    EXPECT_TRUE(platform::testing::Eventually([] { return Ask("% 0 0 00100 VENDR ?;") == "VENDR Kavri;"; },
                                              Booted_Device_Limit));
}

// ---------------------------------------------------------------------------------------------
// Every code: an unknown key after the code's head, and no item. Last: on a device whose
// factory codes reached the front end unchecked, the model would be gone.

std::string Expected_Reply(int code, const std::string& cell) {
    char head[40];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d ", code);
    if (cell == "Invalid CommandCode") return cell;
    if (cell == "an empty frame") return std::string(head) + "0";
    if (cell == "an empty reply") return "";
    std::string payload;
    if (const auto errid = Integer(cell.starts_with("ERRID ") ? std::string_view(cell).substr(6) : cell))
        payload = Result(static_cast<int>(*errid));
    else if (Quoted(cell).size() == 1)
        payload = Quoted(cell).front();
    else
        return "<an answer the test does not read: " + cell + ">";
    return std::string(head) + std::to_string(payload.size()) + " " + payload;
}

TEST_F(Reference_Replay, EveryCodeAnswersAnUnknownKeyAndNoItemAsListed) {
    const Table* codes = nullptr;
    for (const Table& table : guide_->tables)
        if (table.Column("codes") == 0 && table.Column("an unknown key") >= 0) codes = &table;
    ASSERT_NE(codes, nullptr) << "the table of every code";
    ASSERT_NO_FATAL_FAILURE(Make_Context({}));
    const std::string model = Ask("% 0 0 00100 MODEL ?;");
    const int unknown = codes->Column("an unknown key"), none = codes->Column("no item"),
              head = codes->Column("head"), after = codes->Column("after an item"),
              item = codes->Column("an item");
    ASSERT_GE(after, 0);
    ASSERT_GE(item, 0);
    int items_tried = 0;
    std::vector<int> rows_of(65536, 0);  // how many rows name each code
    long long tried = 0;
    for (const auto& row : codes->rows) {
        SCOPED_TRACE("docs/PC_QUICKSTART.md:" + std::to_string(row.line));
        const auto ranges = Number_Ranges(row.cells[0]);
        ASSERT_FALSE(ranges.empty()) << row.cells[0];
        const auto quoted_head = Quoted(row.cells[head]);
        const std::string items = quoted_head.empty() ? std::string() : quoted_head.front() + " ";
        const bool no_command = row.cells[unknown] == "Invalid CommandCode";
        for (const auto& [low, high] : ranges) {
            for (long long c = low; c <= high && c < 65536; ++c) ++rows_of[static_cast<std::size_t>(c)];
            // Codes without a command: both ends; the others each.
            std::vector<long long> tried_codes;
            if (no_command) {
                tried_codes = {low, high};
            } else {
                for (long long c = low; c <= high; ++c) tried_codes.push_back(c);
            }
            for (long long c : tried_codes) {
                const int code = static_cast<int>(c);
                EXPECT_EQ(Reply(Code(code) + items + "ZZZZ 1;"), Expected_Reply(code, row.cells[unknown]))
                    << code << " with an unknown key";
                EXPECT_EQ(Reply(Code(code) + ";"), Expected_Reply(code, row.cells[none]))
                    << code << " with no item";
                ++tried;
                // An item of the code, then an unknown key: refused as the unknown key alone is,
                // or passed over (answered as the item alone is).
                const auto item_of_code = Quoted(row.cells[item]);
                if (item_of_code.empty()) continue;
                const std::string request = Code(code) + items + item_of_code.front() + ";";
                const std::string with_unknown = Code(code) + items + item_of_code.front() + "; ZZZZ 1;";
                if (row.cells[after] == "refused") {
                    EXPECT_EQ(Reply(with_unknown), Expected_Reply(code, row.cells[unknown])) << with_unknown;
                } else {
                    ASSERT_EQ(row.cells[after], "passed over");
                    EXPECT_EQ(Reply(with_unknown), Reply(request)) << with_unknown;
                }
                ++items_tried;
            }
        }
    }
    for (std::size_t c = 0; c < rows_of.size(); ++c) EXPECT_EQ(rows_of[c], 1) << "the rows naming code " << c;
    EXPECT_GE(tried, 150);
    EXPECT_GE(items_tried, 30) << "codes tried with an item before the unknown key";
    // The heartbeat opened a link: it ends.
    EXPECT_EQ(Ask("% 0 0 00101 CONN 2;"), Accepted);
    // Nothing of it reached the front end: the model is what it was.
    EXPECT_EQ(Ask("% 0 0 00100 MODEL ?;"), model);
}

// ---------------------------------------------------------------------------------------------
// The factory codes: every value at both ends of its range taken, one beyond each end and one value
// more than the code takes refused with nothing sent to the front end. Last: the front end's identity and
// calibration change (the model and the serial number are put back).

// The board's commands after the one numbered `after`, by name, as `devctl state` lists them; and
// the board's count of commands (-1 when the board did not answer).
struct Board_Commands {
    long long count = -1;
    std::vector<std::pair<long long, std::string>> commands;  // sequence, name
};

Board_Commands Board_Commands_Of(const fs::path& root) {
    Board_Commands board;
    platform::testing::Child_Process devctl("devctl", {"--root", root.string(), "state"});
    while (auto line = devctl.Read_Line(Booted_Device_Limit)) {
        std::istringstream words(*line);
        std::string word, at, time, ms, name;
        long long number = 0;
        if (!(words >> word >> number)) continue;
        if (word == "commands") board.count = number;
        if (word == "command" && words >> at >> time >> ms >> name) board.commands.emplace_back(number, name);
    }
    (void)devctl.Wait(Booted_Device_Limit);
    return board;
}

// The front end's commands after `before` that a request could have caused: all but the board
// temperature the engine reads every 30 s on its own.
std::vector<std::string> Commands_Caused_Since(const fs::path& root, long long before) {
    std::vector<std::string> caused;
    const Board_Commands board = Board_Commands_Of(root);
    if (board.count < 0) return {"<the board did not answer>"};
    long long periodic = 0;
    for (const auto& [sequence, name] : board.commands) {
        if (sequence <= before) continue;
        if (name == "READ_BOARD_TEMPERATURE_COMMAND")
            ++periodic;
        else
            caused.push_back(name);
    }
    if (caused.empty() && board.count != before + periodic)
        caused.push_back("<" + std::to_string(board.count - before - periodic) + " commands unlisted>");
    return caused;
}

TEST_F(Reference_Replay, EveryFactoryValueIsTakenWithinItsRangeAndRefusedBeyondWithNothingSent) {
    const Table* factory = nullptr;
    for (const Table& table : guide_->tables)
        if (table.Column("code") == 0 && table.Column("what it does") == 1 && table.header.size() == 3 &&
            table.header[2].starts_with("values"))
            factory = &table;
    ASSERT_NE(factory, nullptr) << "the table of factory codes";
    ASSERT_NO_FATAL_FAILURE(Make_Context({}));
    // The engine's start-up reads of the front end end with its firmware version, stored in the
    // device information: from then on the board sees only what the requests send.
    ASSERT_TRUE(platform::testing::Eventually(
        [] {
            const std::string version = Ask("% 0 0 00593 FWVER ?;");
            return version.starts_with("FWVER ") && version != "FWVER ;";
        },
        Booted_Device_Limit))
        << Ask("% 0 0 00593 FWVER ?;");
    const std::string model = Ask("% 0 0 00100 MODEL ?;"), serial = Ask("% 0 0 00100 SNO ?;");
    ASSERT_TRUE(model.starts_with("MODEL ") && serial.starts_with("SNO ")) << model << serial;
    int taken = 0, refused = 0;
    for (const auto& row : factory->rows) {
        SCOPED_TRACE("docs/PC_QUICKSTART.md:" + std::to_string(row.line));
        // "range 0 to 6, value -65535 to 65535": each value's ends, in order.
        std::vector<std::pair<long long, long long>> ends;
        for (const auto& value : Split(row.cells[2], ",")) {
            if (value.empty()) continue;
            std::smatch match;
            ASSERT_TRUE(std::regex_match(value, match, std::regex(".* (-?\\d+) to (-?\\d+)")))
                << "a value the test does not read: " << value;
            ends.emplace_back(std::stoll(match[1]), std::stoll(match[2]));
        }
        const auto codes = Number_Ranges(row.cells[0]);
        ASSERT_FALSE(codes.empty()) << row.cells[0];
        const auto request = [](long long code, const std::vector<long long>& values) {
            std::string text = Code(static_cast<int>(code));
            for (long long value : values) text += std::to_string(value) + " ";
            return text + ";";
        };
        const auto refuse = [&](const std::string& text) {
            const long long before = Board_Commands_Of(root_->Path()).count;
            ASSERT_GE(before, 0) << "the board did not answer";
            EXPECT_EQ(Ask(text), Refused) << text;
            EXPECT_EQ(Commands_Caused_Since(root_->Path(), before), std::vector<std::string>{}) << text;
            ++refused;
        };
        for (const auto& [first, last] : codes) {
            for (long long code = first; code <= last; ++code) {
                if (ends.empty()) {
                    // A code without values refuses one.
                    refuse(request(code, {0}));
                    continue;
                }
                std::vector<long long> lows, highs;
                for (const auto& [low, high] : ends) {
                    lows.push_back(low);
                    highs.push_back(high);
                }
                EXPECT_NE(Ask(request(code, lows)), Refused) << request(code, lows);
                EXPECT_NE(Ask(request(code, highs)), Refused) << request(code, highs);
                taken += 2;
                // One value more than the code takes, each within the last one's range: no value
                // stands in for another.
                std::vector<long long> more = lows;
                more.push_back(ends.back().first);
                refuse(request(code, more));
                for (std::size_t i = 0; i < ends.size(); ++i) {
                    std::vector<long long> below = lows, above = lows;
                    below[i] = ends[i].first - 1;
                    above[i] = ends[i].second + 1;
                    refuse(request(code, below));
                    refuse(request(code, above));
                }
            }
        }
    }
    EXPECT_GE(taken, 40) << "ends taken";
    EXPECT_GE(refused, 60) << "values refused";
    // The model, the serial number and the front end's firmware version the device had, written
    // back: the front end acknowledges each. The hardware version never reaches the front end
    // (the engine keeps it), which the server answers at once as not taken.
    EXPECT_EQ(Ask("% 0 0 10019 " + model.substr(6)), Accepted);
    EXPECT_EQ(Ask("% 0 0 10018 " + serial.substr(4)), Accepted);
    EXPECT_EQ(Ask("% 0 0 10020 1 4 0 2;"), Accepted);
    EXPECT_EQ(Ask("% 0 0 10021 1 0 1 0 1 0;"), Result(15047));
}

}  // namespace
}  // namespace reference_replay
