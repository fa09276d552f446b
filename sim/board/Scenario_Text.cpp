/*
 * Turns scenario text into typed statements and carries them out on the two board models. Parsing
 * and applying are separate: Parse_Scenario cuts the text into lines, splits each into a Words
 * cursor and lets Parse_Statement choose a grammar by the first word, while Apply_Statement later
 * hands one finished statement to the front end or the gauge. The helpers share the cursor by
 * reference, so each picks up where the last one stopped and the order of calls is the grammar.
 * Errors travel as exceptions up to Parse_Scenario, which turns the first one into an error string
 * with its line number.
 */
#include "sim/board/Scenario_Text.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace board {

namespace {

// A statement's words, consumed left to right; every failure throws a message that the caller
// prefixes with the line number.
class Words {
public:
    // Splits on spaces, tabs and carriage returns. The last matters because lines are cut at '\n'
    // only, so text with "\r\n" endings would otherwise keep '\r' glued to the final word.
    explicit Words(std::string_view line) {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
            std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            // Trailing blanks leave i == start at the end of the line; without this test they
            // would add an empty word, and a blank line would no longer count as empty.
            if (i > start) words_.emplace_back(line.substr(start, i - start));
        }
    }

    // The pointer from Peek stays valid after later Take calls, since words_ is not changed once
    // the constructor is done and only next_ moves. Parse_Sensor relies on this.
    bool Empty() const { return next_ >= words_.size(); }
    const std::string* Peek() const { return Empty() ? nullptr : &words_[next_]; }

    // `what` names the expected word in the error, so a line that stops early says which part is
    // missing.
    std::string Take(const char* what) {
        if (Empty()) throw std::runtime_error(std::string("missing ") + what);
        return words_[next_++];
    }

    // The whole word must be a number: "5V" fails because the conversion stops before the end.
    // from_chars ignores the locale, so the decimal mark is always a point, and it takes no
    // leading '+'. It does accept "inf" and "nan", which isfinite turns away; the range checks in
    // the callers count on that, as a NaN would pass a test such as `value < 0`.
    double Number(const char* what) {
        std::string word = Take(what);
        double value = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
            throw std::runtime_error(std::string(what) + " '" + word + "' is not a number");
        }
        return value;
    }

    // Unlike Number, this takes digits only: "-1", "1e3" and "2.0" all fail, and so does a value
    // too large for 64 bits, which sets ec.
    std::uint64_t Whole(const char* what) {
        std::string word = Take(what);
        std::uint64_t value = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size()) {
            throw std::runtime_error(std::string(what) + " '" + word + "' is not a whole number");
        }
        return value;
    }

    // Called once a statement is complete, so that surplus words are an error and not silently
    // ignored.
    void End() const {
        if (!Empty()) throw std::runtime_error("unexpected '" + words_[next_] + "'");
    }

private:
    std::vector<std::string> words_;
    std::size_t next_ = 0;
};

// Being noreturn lets callers use it as the last branch of a choice, and lets Parse_Statement end
// on it without returning a value.
[[noreturn]] void Expected(const std::string& word, const char* choices) {
    throw std::runtime_error("unknown '" + word + "' (expected " + choices + ")");
}

// Reads a shape and its arguments up to the end of the line. Because it calls End itself, it must
// be the last thing a statement parses.
Signal Parse_Signal(Words& w) {
    std::string shape = w.Take("shape (constant, ramp, sine, noise or step)");
    Signal signal = Signal::Constant(0);
    if (shape == "constant") {
        signal = Signal::Constant(w.Number("value"));
    } else if (shape == "ramp") {
        double from = w.Number("ramp start");
        double to = w.Number("ramp end");
        double seconds = w.Number("ramp duration");
        // Zero is let through here, whereas a sine period of zero is refused below.
        if (seconds < 0) throw std::runtime_error("ramp duration must not be negative");
        signal = Signal::Ramp(from, to, seconds);
    } else if (shape == "sine") {
        double offset = w.Number("sine offset");
        double amplitude = w.Number("sine amplitude");
        double period = w.Number("sine period");
        if (period <= 0) throw std::runtime_error("sine period must be above 0");
        signal = Signal::Sine(offset, amplitude, period);
    } else if (shape == "noise") {
        double mean = w.Number("noise mean");
        double stddev = w.Number("noise deviation");
        if (stddev < 0) throw std::runtime_error("noise deviation must not be negative");
        // Without a seed, every noise signal gets seed 1, so two that should differ need seeds of
        // their own.
        std::uint64_t seed = w.Empty() ? 1 : w.Whole("noise seed");
        signal = Signal::Noise(mean, stddev, seed);
    } else if (shape == "step") {
        double before = w.Number("step start value");
        double after = w.Number("step end value");
        double at = w.Number("step time");
        signal = Signal::Step(before, after, at);
    } else {
        Expected(shape, "constant, ramp, sine, noise or step");
    }
    w.End();
    return signal;
}

// Takes the words that belong to the sensor and leaves the cursor on the shape. `kind` has already
// been taken by Parse_Input, which had to look at it for "none". Fields that a kind does not set
// keep the defaults of Sensor.
Sensor Parse_Sensor(Words& w, const std::string& kind) {
    Sensor sensor;
    if (kind == "thermocouple") {
        std::string type = w.Take("thermocouple type");
        // The length is tested first so that type[0] stands for the whole word; "KX" fails.
        // Letters are case-sensitive, so "k" fails too.
        if (type.size() != 1 || std::string_view("JKTERSBCN").find(type[0]) == std::string_view::npos) {
            Expected(type, "J, K, T, E, R, S, B, C or N");
        }
        sensor.kind = Sensor_Kind::Thermocouple;
        sensor.thermocouple_type = type[0];
    } else if (kind == "rtd") {
        std::string size = w.Take("RTD element (pt100, pt500 or pt1000)");
        sensor.kind = Sensor_Kind::RTD;
        if (size == "pt100")
            sensor.nominal_ohm = 100;
        else if (size == "pt500")
            sensor.nominal_ohm = 500;
        else if (size == "pt1000")
            sensor.nominal_ohm = 1000;
        else
            Expected(size, "pt100, pt500 or pt1000");
        // The curve is optional, so it is looked at before it is taken. In "rtd pt100 ramp 20 80
        // 120" the next word is "ramp", which stays for Parse_Signal, and alpha keeps its default
        // of 0.00385.
        const std::string* next = w.Peek();
        if (next && (*next == "385" || *next == "392")) {
            sensor.alpha = *next == "385" ? 0.00385 : 0.00392;
            w.Take("curve");
        }
    } else if (kind == "thermistor") {
        std::string nominal = w.Take("thermistor (2252 or 10k)");
        sensor.kind = Sensor_Kind::Thermistor;
        if (nominal == "2252")
            sensor.nominal_ohm = 2252;
        else if (nominal == "10k" || nominal == "10000")
            sensor.nominal_ohm = 10000;
        else
            Expected(nominal, "2252 or 10k");
    } else if (kind == "voltage") {
        sensor.kind = Sensor_Kind::Voltage;
    } else if (kind == "current") {
        sensor.kind = Sensor_Kind::Current;
    } else if (kind == "bridge") {
        sensor.kind = Sensor_Kind::Bridge;
    } else if (kind == "pulses") {
        sensor.kind = Sensor_Kind::Pulses;
    } else if (kind == "resistance") {
        sensor.kind = Sensor_Kind::Resistance;
    } else {
        Expected(kind, "thermocouple, rtd, thermistor, voltage, current, bridge, pulses, resistance or none");
    }
    // The quantity's name may follow, for readability; a different one is a mistake.
    const std::string* next = w.Peek();
    static constexpr std::string_view kQuantities[] = {"temperature", "voltage",   "current",
                                                       "ratio",       "frequency", "resistance"};
    // A word outside this list is left in place and read as the shape, so a misspelt quantity is
    // reported as an unknown shape.
    for (std::string_view q : kQuantities) {
        if (next && *next == q) {
            // Compares the characters, not the pointers, because q is a string_view.
            if (q != Quantity_Name(sensor.kind)) {
                throw std::runtime_error("a " + kind + " gives " + Quantity_Name(sensor.kind) + ", not " +
                                         *next);
            }
            w.Take("quantity");
            break;
        }
    }
    return sensor;
}

Scenario_Statement Parse_Input(Words& w) {
    double channel_number = w.Number("channel number");
    // The number is read as a double, so "3.0" is accepted as 3 while 2.5 fails the floor test.
    // The range test has to come before the cast below, since converting a double that does not
    // fit an int is undefined.
    if (channel_number < 0 || channel_number >= frontend::kInputs ||
        channel_number != std::floor(channel_number)) {
        throw std::runtime_error("channel number must be 0 to 19");
    }
    Input_Statement statement{static_cast<int>(channel_number), std::nullopt};
    std::string kind = w.Take("sensor");
    if (kind == "none") {
        w.End();
        return statement;
    }
    statement.sensor = Parse_Sensor(w, kind);
    bool counter = statement.channel >= frontend::kAnalog_Inputs;
    // Both sides must agree: a counter input takes pulses and nothing else, and pulses go nowhere
    // else. "input 3 pulses" gives false != true and throws. Testing before Parse_Signal reports
    // this ahead of any mistake in the shape.
    if (counter != (statement.sensor->kind == Sensor_Kind::Pulses)) {
        throw std::runtime_error(counter ? "channels 16-19 are counter inputs: only pulses"
                                         : "pulses need a counter input (channels 16-19)");
    }
    statement.signal = Parse_Signal(w);
    return statement;
}

// Each branch either returns a complete statement, with no words left over, or throws.
Scenario_Statement Parse_Statement(Words& w) {
    std::string keyword = w.Take("statement");
    if (keyword == "input") {
        return Parse_Input(w);
    }
    if (keyword == "cold-junction" || keyword == "board-temperature" || keyword == "battery-temperature") {
        using Which = Board_Signal_Statement::Which;
        Which which = keyword == "cold-junction"       ? Which::Cold_Junction
                      : keyword == "board-temperature" ? Which::Board_Temperature
                                                       : Which::Battery_Temperature;
        // Filled in place: moving a temporary statement into the variant makes GCC 12 at -O3 warn of
        // an uninitialised read inside std::variant that cannot happen.
        Scenario_Statement statement{std::in_place_type<Board_Signal_Statement>};
        // A reference into the variant, so the assignments below fill the statement that is
        // returned.
        auto& signal_statement = std::get<Board_Signal_Statement>(statement);
        signal_statement.which = which;
        signal_statement.signal = Parse_Signal(w);
        return statement;
    }
    if (keyword == "adapter") {
        std::string state = w.Take("adapter state");
        if (state != "connected" && state != "disconnected") Expected(state, "connected or disconnected");
        w.End();
        return Adapter_Statement{state == "connected"};
    }
    if (keyword == "battery") {
        using What = Battery_Statement::What;
        std::string what = w.Take("battery setting");
        Battery_Statement statement{What::Connected, 0};
        if (what == "connected" || what == "disconnected") {
            statement.value = what == "connected" ? 1 : 0;
        } else if (what == "charge") {
            statement = {What::Charge_Percent, w.Number("charge")};
            // Checked after the assignment, which does no harm: on a throw the local statement is
            // dropped.
            if (statement.value < 0 || statement.value > 100)
                throw std::runtime_error("charge must be 0 to 100 %");
        } else if (what == "load") {
            statement = {What::Load_Amperes, w.Number("load")};
            if (statement.value < 0) throw std::runtime_error("load must not be negative");
        } else {
            Expected(what, "connected, disconnected, charge or load");
        }
        w.End();
        return statement;
    }
    if (keyword == "fault") {
        std::string target = w.Take("fault target (frontend or gauge)");
        std::string kind = w.Take("fault");
        if (target == "frontend") {
            // Status 1 is the default for "wrong-status" without a number. The other faults carry
            // it along as well.
            Front_End_Fault_Statement statement{Front_End_Fault::None, 1};
            if (kind == "none")
                statement.fault = Front_End_Fault::None;
            else if (kind == "silent")
                statement.fault = Front_End_Fault::Silent;
            else if (kind == "malformed")
                statement.fault = Front_End_Fault::Malformed_Frame;
            else if (kind == "wrong-status") {
                statement.fault = Front_End_Fault::Wrong_Status;
                if (!w.Empty()) {
                    std::uint64_t status = w.Whole("status");
                    // Must precede the narrowing to 8 bits, where 256 would turn into 0.
                    if (status < 1 || status > 255) throw std::runtime_error("status must be 1 to 255");
                    statement.status = static_cast<std::uint8_t>(status);
                }
            } else
                Expected(kind, "none, silent, wrong-status or malformed");
            w.End();
            return statement;
        }
        if (target == "gauge") {
            if (kind != "none" && kind != "transfer") Expected(kind, "none or transfer");
            w.End();
            return Gauge_Fault_Statement{kind == "transfer"};
        }
        Expected(target, "frontend or gauge");
    }
    Expected(keyword,
             "input, cold-junction, board-temperature, battery-temperature, adapter, battery or fault");
}

}  // namespace

// All or nothing: the result holds either every statement in order or only an error. Empty text,
// or text of comments alone, gives no statements and no error.
Scenario_Parse Parse_Scenario(std::string_view text) {
    Scenario_Parse result;
    int line_number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a '\n'. npos + 1 would wrap round to 0, leave the text as it was
        // and loop for ever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the text.
        ++line_number;
        // A '#' cuts the line wherever it stands, even inside a word: "constant 5#x" reads as
        // "constant 5". With no '#', find gives npos and the line is kept whole.
        line = line.substr(0, line.find('#'));
        Words words(line);
        if (words.Empty()) {
            continue;
        }
        try {
            result.statements.push_back(Parse_Statement(words));
        } catch (const std::exception& e) {
            // Drops the good statements before the bad line, so a caller cannot apply half a
            // scenario.
            result.statements.clear();
            result.error = "line " + std::to_string(line_number) + ": " + e.what();
            return result;
        }
    }
    return result;
}

void Apply_Statement(const Scenario_Statement& statement, Front_End_Model& front_end,
                     Battery_Gauge_Model& gauge, std::int64_t now_ms) {
    // std::visit needs a call operator for every alternative, so a new statement type in the
    // variant does not compile until it is handled here.
    struct Visitor {
        Front_End_Model& fe;
        Battery_Gauge_Model& gauge;
        std::int64_t now;

        void operator()(const Input_Statement& s) const {
            if (s.sensor) {
                // `now` becomes start_ms, the zero of the signal's clock. A ramp applied at 5000
                // ms is evaluated at 1.5 s when the board time is 6500 ms.
                fe.Set_Input(s.channel, Input_Scenario{*s.sensor, s.signal, now});
            } else {
                fe.Clear_Input(s.channel);
            }
        }
        void operator()(const Board_Signal_Statement& s) const {
            switch (s.which) {
                case Board_Signal_Statement::Which::Cold_Junction: fe.Set_Cold_Junction(s.signal, now); break;
                case Board_Signal_Statement::Which::Board_Temperature:
                    fe.Set_Board_Temperature(s.signal, now);
                    break;
                case Board_Signal_Statement::Which::Battery_Temperature:
                    fe.Set_Battery_Temperature(s.signal, now);
                    break;
            }
        }
        void operator()(const Adapter_Statement& s) const { gauge.Set_Adapter_Connected(s.connected); }
        void operator()(const Battery_Statement& s) const {
            switch (s.what) {
                case Battery_Statement::What::Connected: gauge.Set_Battery_Connected(s.value != 0); break;
                case Battery_Statement::What::Charge_Percent:
                    // The text gives percent and the gauge is passed a fraction: "battery charge
                    // 40" sends 0.4.
                    gauge.Set_State_Of_Charge(s.value / 100.0);
                    break;
                case Battery_Statement::What::Load_Amperes: gauge.Set_Load_Current(s.value); break;
            }
        }
        void operator()(const Front_End_Fault_Statement& s) const { fe.Set_Fault(s.fault, s.status); }
        void operator()(const Gauge_Fault_Statement& s) const { gauge.Set_Transfer_Fault(s.transfer_fails); }
    };
    std::visit(Visitor{front_end, gauge, now_ms}, statement);
}

}  // namespace board
