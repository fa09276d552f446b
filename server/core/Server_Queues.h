#pragma once

// The message-queue variants the server uses: every queue it opens allows a broken pipe (a write
// waits for a reader that is not there yet) and holds at most 4096 messages of at most 500 bytes.

#include <cstdint>
#include <string_view>

#include "platform/kernel/Msg_Queue.h"

namespace server::queues {

inline constexpr std::uint32_t Max_Messages_4096 = 4096;
inline constexpr std::uint32_t Max_Message_Size_500 = 500;

// read_side true opens the reading end, false the writing end; an empty handle on failure
// (traced "CreateMsgQueue Failed").
[[nodiscard]] platform::Msg_Queue Create_Queue_4096(bool read_side, std::wstring_view name);

// Writes one byte, waiting as long as the queue needs. False on a failed queue.
[[nodiscard]] bool Write_Byte(platform::Msg_Queue& queue, std::uint8_t byte);

// Reads one whole 1-byte message without waiting; false when none is there.
[[nodiscard]] bool Read_Byte_NoWait(platform::Msg_Queue& queue, std::uint8_t& byte);

}  // namespace server::queues
