#include "server/core/calibration/Calibration_Command.h"

#include <cstdio>
#include <limits>

#include "platform/kernel/Named_Event.h"

namespace server {

namespace {

using calibration::Value_Form;

void Append_Number(Reply_Text& text, const char* format, double value) {
    // "%f" of the largest float is 46 characters.
    char digits[64];
    int n = std::snprintf(digits, sizeof digits, format, value);
    if (n > 0) (void)text.Append(std::string_view(digits, static_cast<std::size_t>(n)));
}

void Append_Integer(Reply_Text& text, int value) {
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", value);
    if (n > 0) (void)text.Append(std::string_view(digits, static_cast<std::size_t>(n)));
}

// "R:r,O:<offset>,S:<gain>" for each range, joined by ",": the gain of pair r is its first float.
void Append_Range_List(Reply_Text& text, const calibration::Calibration_Result_Message& message,
                       std::size_t ranges) {
    for (std::size_t r = 0; r < ranges && 2 * r + 1 < std::size(message.Values); ++r) {
        if (r > 0) (void)text.Append(',');
        (void)text.Append("R:");
        Append_Integer(text, static_cast<int>(r));
        (void)text.Append(",O:");
        Append_Number(text, "%f", static_cast<double>(message.Values[2 * r + 1]));
        (void)text.Append(",S:");
        Append_Number(text, "%f", static_cast<double>(message.Values[2 * r]));
    }
}

}  // namespace

const Calibration_Value_Ranges* Find_Calibration_Ranges(std::uint16_t code) {
    for (const auto& row : Calibration_Ranges)
        if (row.Code == code) return &row;
    return nullptr;
}

std::optional<std::vector<std::int32_t>> Calibration_Values(const calibration::Calibration_Request& request,
                                                            Request_Cursor position) {
    std::vector<std::int32_t> tokens;
    while (auto token = position.Next_Token()) {
        auto value = Parse_Decimal(*token, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
        if (!value) return std::nullopt;
        tokens.push_back(static_cast<std::int32_t>(*value));
    }
    // A code that takes values and is given none would write 0 to the front end (a model 0, a
    // serial number 0): refused before anything is sent. So is a value for a code that takes none,
    // and a value more than the code takes: it would stand in for another (`10012 1 5 6` would
    // calibrate with 6), a value nobody asked the front end to take.
    if ((request.Form != Value_Form::None) == tokens.empty()) return std::nullopt;
    if (tokens.size() > request.Value_Count) return std::nullopt;
    // Values after the first that the request does not give are sent as 0.
    std::vector<std::int32_t> values(request.Value_Count, 0);
    switch (request.Form) {
        case Value_Form::None: break;
        case Value_Form::Value:
        case Value_Form::Value_Minus_One: values[0] = tokens.front(); break;
        case Value_Form::Range_And_Value:
            if (!tokens.empty()) {
                values[0] = tokens.front();
                values[1] = tokens.back();
            }
            break;
        case Value_Form::In_Order:
            for (std::size_t i = 0; i < tokens.size(); ++i) values[i] = tokens[i];
            break;
    }
    // Each value as the PC gave it, against its range, before anything is sent.
    const auto* ranges = Find_Calibration_Ranges(request.Remote_Code);
    if (ranges == nullptr || ranges->Count != values.size()) return std::nullopt;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] < ranges->Values[i].Low || values[i] > ranges->Values[i].High) return std::nullopt;
    }
    // The PC counts inputs from 1.
    if (request.Form == Value_Form::Value_Minus_One) values[0] -= 1;
    return values;
}

void Format_Ranges(Reply_Text& text, const calibration::Calibration_Result_Message& message,
                   std::size_t ranges) {
    text.Clear();
    (void)text.Append("RANGE ");
    Append_Range_List(text, message, ranges);
}

void Format_Sixteen_Values(Reply_Text& text, const calibration::Calibration_Gain_Result_Message& message) {
    text.Clear();
    (void)text.Append("RANGE ");
    for (std::size_t i = 0; i < std::size(message.Values); ++i) {
        if (i > 0) (void)text.Append(',');
        Append_Integer(text, static_cast<int>(i));
        (void)text.Append(':');
        Append_Number(text, "%f", static_cast<double>(message.Values[i]));
    }
}

void Format_All_Channels(Reply_Text& text,
                         std::span<const calibration::Calibration_Result_Message> channels) {
    text.Clear();
    (void)text.Append("RANGE");
    for (std::size_t c = 0; c < channels.size(); ++c) {
        (void)text.Append(c == 0 ? " CH:" : ",CH:");
        Append_Integer(text, static_cast<int>(c));
        (void)text.Append(',');
        Append_Range_List(text, channels[c], 3);
    }
}

Calibration_Command::Calibration_Command(Server_State& state, Param_Store::Configuration_Manager& settings)
    : Command_Group(state, settings) {
    Initialize_Calibration_Events();
}

int Calibration_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    return Process_Calibration_Command(reply, code, position);
}

void Calibration_Command::Initialize_Calibration_Events() {
    // Every event is made at start-up, so that an engine started later finds them and a result
    // set before the first request is kept.
    for (std::size_t i = 0; i < request_events_.size(); ++i) {
        const auto& name = calibration::Calibration_Event_Table[i].Event;
        if (!name.empty()) request_events_[i] = platform::Named_Event::Create_Or_Open(name);
    }
    for (std::size_t i = 0; i < result_events_.size(); ++i)
        result_events_[i] = platform::Named_Event::Create_Or_Open(calibration::Calibration_Result_Events[i]);
    auto* queues = Message_Queue_Manager::get_Instance();
    values_ = queues->Create_Queue_6x6(false, calibration::Calib_Msg_Queue);
    read_backs_ = queues->Create_Queue_4096(true, calibration::Server_Voltage_Calib);
}

int Calibration_Command::Process_Calibration_Command(Reply_Text& reply, std::uint16_t code,
                                                     Request_Cursor position) {
    reply.Clear();
    const auto* request = calibration::Find_Calibration_Request(code);
    if (request == nullptr) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }
    auto values = Calibration_Values(*request, position);
    if (!values) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }

    if (!request->Event.empty()) {
        // No engine holding the queue fails at once (the queue allows no broken writes); a
        // stalled one within the bounded wait. Either way the engine did not take the request,
        // and its event is not set.
        auto* queues = Message_Queue_Manager::get_Instance();
        for (std::int32_t value : *values) {
            if (!queues->Write_Int(values_, value, Value_Write_Wait_Ms)) {
                Format_Result_Frame(reply, code, ERRID_Calibration_Failed);
                return 0;
            }
        }
        auto& event =
            request_events_[static_cast<std::size_t>(request - calibration::Calibration_Event_Table)];
        if (!event.Set()) {
            Format_Result_Frame(reply, code, ERRID_Calibration_Failed);
            return 0;
        }
    }

    std::array<platform::Named_Event*, std::size(calibration::Calibration_Result_Events)> waited{};
    for (std::size_t i = 0; i < waited.size(); ++i) waited[i] = &result_events_[i];
    // Only a request the engine relays to the front end is answered by it; the others (the
    // factory defaults and the codes that ask nothing) collect a result already signalled, such
    // as a read-back of the start-up schedule, without holding the main loop.
    const platform::Milliseconds wait = request->Engine_Command != 0 ? Result_Wait_Ms : 0;
    auto woken = platform::Wait_Any(waited, wait);
    // No answer in time: an empty reply, so the PC receives only the checksum byte.
    if (woken.result != platform::Wait_Result::Signalled || woken.index >= std::size(Result_Replies))
        return 0;

    const Result_Reply& answer = Result_Replies[woken.index];
    switch (answer.Kind) {
        case Reply_Kind::Success: Format_Result_Frame(reply, code, ERRID_Accepted); break;
        case Reply_Kind::Failure: Format_Result_Frame(reply, code, ERRID_Calibration_Failed); break;
        default: Build_Read_Back(reply, code, answer); break;
    }
    return 0;
}

void Calibration_Command::Build_Read_Back(Reply_Text& reply, std::uint16_t code, const Result_Reply& kind) {
    auto* queues = Message_Queue_Manager::get_Instance();
    Reply_Text text;
    switch (kind.Kind) {
        case Reply_Kind::Ranges: {
            calibration::Calibration_Result_Message message{};
            if (queues->Read_Calibration_Result(read_backs_, &message))
                Format_Ranges(text, message, kind.Ranges);
            break;
        }
        case Reply_Kind::Sixteen_Values: {
            calibration::Calibration_Gain_Result_Message message{};
            if (queues->Read_Record64_NoWait(read_backs_, &message)) Format_Sixteen_Values(text, message);
            break;
        }
        case Reply_Kind::All_Channels: {
            std::array<calibration::Calibration_Result_Message, 8> channels{};
            std::size_t arrived = 0;
            while (arrived < channels.size() &&
                   queues->Read_Calibration_Result(read_backs_, &channels[arrived]))
                ++arrived;
            if (arrived > 0) Format_All_Channels(text, std::span(channels.data(), arrived));
            break;
        }
        default: break;
    }
    if (kind.Drain) Drain_Read_Backs();
    // A missing read-back gives the frame with an empty payload.
    Format_Reply(reply, code, text.View());
}

void Calibration_Command::Drain_Read_Backs() {
    auto* queues = Message_Queue_Manager::get_Instance();
    calibration::Calibration_Gain_Result_Message discard{};
    while (queues->Read_Buffer_NoWait(read_backs_, &discard, sizeof discard)) {
    }
}

}  // namespace server
