#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "common/Calibration_Requests.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "server/core/Command_Group.h"

namespace server {

// What each value of a factory code may be, both ends included, as the PC gives it (an input
// counted from 1), in the order of the values the request writes. The ends are those of the front
// end's fields and blocks: a range index within its block's pairs (7 voltage ranges, 16
// thermocouple inputs, 3 two- and three-wire RTD pairs, 2 thermistor pairs, 4 gain pairs), a value
// within its field (a sign and 16 bits, 16 bits, 24 bits, a byte), the model 1-4, an input 1-16,
// a serial number of the nine digits the device information holds, a read-back selector 1-9.
struct Value_Range {
    std::int32_t Low;
    std::int32_t High;
};
struct Calibration_Value_Ranges {
    std::uint16_t Code;
    std::uint8_t Count;
    std::array<Value_Range, calibration::Calib_Msg_Queue_Max_Messages> Values;
};
inline constexpr Value_Range Signed_16{-65535, 65535}, Unsigned_16{0, 65535}, Unsigned_24{0, 16777215},
    Byte_Value{0, 255}, Input{1, 16},
    Any_32{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
inline constexpr Calibration_Value_Ranges Calibration_Ranges[] = {
    {10000, 0, {}},
    {10001, 0, {}},
    {10002, 0, {}},
    {10003, 2, {{{0, 6}, Signed_16}}},
    {10004, 2, {{{0, 6}, Signed_16}}},
    {10005, 2, {{{0, 6}, Signed_16}}},
    {10006, 2, {{{0, 6}, Signed_16}}},
    {10007, 1, {{{1, 9}}}},
    {10008, 2, {{Input, Any_32}}},
    {10009, 2, {{Input, Any_32}}},
    {10010, 1, {{Input}}},
    {10011, 1, {{Input}}},
    {10012, 2, {{{0, 2}, Unsigned_16}}},
    {10013, 2, {{{0, 2}, Unsigned_16}}},
    {10014, 2, {{{0, 1}, Unsigned_24}}},
    {10015, 2, {{{0, 1}, Unsigned_24}}},
    {10016, 2, {{{0, 1}, Unsigned_24}}},
    {10017, 2, {{{0, 1}, Unsigned_24}}},
    {10018, 1, {{{0, 999999999}}}},
    {10019, 1, {{{1, 4}}}},
    {10020, 4, {{Byte_Value, Byte_Value, Byte_Value, Byte_Value}}},
    {10021, 6, {{Byte_Value, Byte_Value, Byte_Value, Byte_Value, Byte_Value, Byte_Value}}},
    {10022, 3, {{{0, 2}, Unsigned_16, Byte_Value}}},
    {10023, 3, {{{0, 2}, Unsigned_16, Byte_Value}}},
    {10024, 2, {{{0, 3}, Signed_16}}},
    {10025, 2, {{{0, 3}, Signed_16}}},
    {10026, 2, {{{0, 3}, Signed_16}}},
    {10027, 2, {{{0, 3}, Signed_16}}},
};
constexpr bool Ranges_Match_The_Requests() {
    if (std::size(Calibration_Ranges) != std::size(calibration::Calibration_Event_Table)) return false;
    for (std::size_t i = 0; i < std::size(Calibration_Ranges); ++i) {
        if (Calibration_Ranges[i].Code != calibration::Calibration_Event_Table[i].Remote_Code) return false;
        if (Calibration_Ranges[i].Count != calibration::Calibration_Event_Table[i].Value_Count) return false;
    }
    return true;
}
static_assert(Ranges_Match_The_Requests());
// The ranges of a code's values, or null.
[[nodiscard]] const Calibration_Value_Ranges* Find_Calibration_Ranges(std::uint16_t code);

// The values a calibration request writes, taken from the tokens after its code by the request's
// value form. Nothing when a token is not a whole 32-bit decimal number, when a code that takes
// values is given none or one that takes none is given one, or when a value lies outside its
// range (`Calibration_Ranges`): a typing error, an empty value or a value the front end's field
// cannot hold must not reach the front end.
[[nodiscard]] std::optional<std::vector<std::int32_t>> Calibration_Values(
    const calibration::Calibration_Request& request, Request_Cursor position);

// The read-back texts of the relay's answers (payloads of the normal frame).
// "RANGE R:0,O:<offset>,S:<gain>,R:1,..." for the first `ranges` pairs of a message.
void Format_Ranges(Reply_Text& text, const calibration::Calibration_Result_Message& message,
                   std::size_t ranges);
// "RANGE 0:<v>,1:<v>,...,15:<v>".
void Format_Sixteen_Values(Reply_Text& text, const calibration::Calibration_Gain_Result_Message& message);
// "RANGE CH:0,R:0,...,CH:1,..." with three ranges per channel message.
void Format_All_Channels(Reply_Text& text, std::span<const calibration::Calibration_Result_Message> channels);

// Codes 10000 to 10027: factory calibration and identity requests relayed to the acquisition
// engine. The values go on "Calib_Msg_Queue", the request's event is set, and the reply waits (at
// most 5 s, for a request the engine relays to the front end) for the engine's acknowledgement or
// a read-back of calibration values.
class Calibration_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = calibration::First_Calibration_Code;
    static constexpr std::uint16_t Last_Code = calibration::Last_Calibration_Code;

    // How long the engine has to answer a relayed request.
    static constexpr platform::Milliseconds Result_Wait_Ms = 5000;
    // How long a value may wait for room in the queue: the engine takes the values of a request
    // as soon as its event wakes it, so a full queue means it is stalled.
    static constexpr platform::Milliseconds Value_Write_Wait_Ms = 1000;

    Calibration_Command(Server_State& state, Param_Store::Configuration_Manager& settings);

    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

    // Creates every request and result event and opens both queues; run by the constructor.
    void Initialize_Calibration_Events();
    // One request of `code`: the reply frame text into `reply` (empty when the engine did not
    // answer in time). Returns 0.
    int Process_Calibration_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position);

private:
    enum class Reply_Kind { Success, Failure, Ranges, Sixteen_Values, All_Channels };
    struct Result_Reply {
        Reply_Kind Kind;
        std::uint8_t Ranges;  // pairs shown per message
        bool Drain;           // further messages left in the queue are read and dropped
    };
    // By the index of calibration::Calibration_Result_Events.
    static constexpr Result_Reply Result_Replies[] = {
        {Reply_Kind::Success, 0, false},         {Reply_Kind::Failure, 0, false},
        {Reply_Kind::Ranges, 7, true},           {Reply_Kind::Ranges, 7, false},
        {Reply_Kind::Ranges, 3, true},           {Reply_Kind::Ranges, 2, false},
        {Reply_Kind::Sixteen_Values, 16, false}, {Reply_Kind::Ranges, 3, true},
        {Reply_Kind::Ranges, 4, true},           {Reply_Kind::Ranges, 4, false},
        {Reply_Kind::All_Channels, 3, true},
    };
    static_assert(std::size(Result_Replies) == std::size(calibration::Calibration_Result_Events));

    void Build_Read_Back(Reply_Text& reply, std::uint16_t code, const Result_Reply& kind);
    void Drain_Read_Backs();

    std::array<platform::Named_Event, std::size(calibration::Calibration_Event_Table)> request_events_;
    std::array<platform::Named_Event, std::size(calibration::Calibration_Result_Events)> result_events_;
    Queue_Handle values_;      // write side of "Calib_Msg_Queue"
    Queue_Handle read_backs_;  // read side of "ServerVoltageCalib"
};

}  // namespace server
