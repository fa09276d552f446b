// Feeds arbitrary wire bytes, as a faulty or noisy front-end link could deliver them, to the
// incremental frame decoder. Every frame it hands over must be a well-formed frame that fits a
// queue message, and must come back unchanged through encoding and decoding again; every payload
// decoder must take it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Payloads.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

void Decode_Payloads(std::span<const std::uint8_t> frame) {
    using namespace frontend;
    (void)Decode_Write_Config(frame);
    (void)Decode_Calibration_Command(frame);
    (void)Decode_Write_Coulomb(frame);
    (void)Decode_Write_Hardware_Version(frame);
    (void)Decode_Write_Firmware_Version(frame);
    (void)Decode_Set_CJC_Offset(frame);
    (void)Decode_Status_Reply(frame);
    (void)Decode_Coulomb_Reply(frame);
    (void)Decode_Serial_Number_Reply(frame);
    (void)Decode_Hardware_Version_Reply(frame);
    (void)Decode_Firmware_Version_Reply(frame);
    (void)Decode_Product_Model_Reply(frame);
    (void)Decode_Board_Temperature_Reply(frame);
    (void)Decode_Battery_Temperature_Reply(frame);
    (void)Decode_Cold_Junction_Reply(frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace frontend;
    Frame_Decoder decoder;
    const Decoded_Bytes decoded = Decode_All(decoder, {data, size});
    for (const auto& frame : decoded.frames) {
        Check(frame.size() >= kHeader_Size && frame.size() <= kReceive_Frame_Size);
        Check(frame[0] == frame.size());
        I2C_Receive_Frame message;
        Check(Make_Receive_Frame(frame, message));
        Check(message.Length() == frame.size());

        Frame_Decoder again;
        const Decoded_Bytes round = Decode_All(again, Encode_Frame(frame));
        Check(round.errors.empty() && round.frames.size() == 1 && round.frames[0] == frame);
        Decode_Payloads(frame);
    }
    return 0;
}
