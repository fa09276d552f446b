#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/Calibration_Requests.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "server/core/Command_Group.h"

namespace server {

// The values a calibration request writes, taken from the tokens after its code by the request's
// value form. Nothing when a token is not a whole 32-bit decimal number, or when a code that takes
// values is given none: a typing error or an empty value must not reach the front end as a 0.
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
