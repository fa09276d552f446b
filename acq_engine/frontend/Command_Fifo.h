#pragma once

// The transmit thread's rule for the command FIFO. The thread sends at most one command per wake:
// with one id queued it sends that one; with several it takes ids from the front until it takes
// WRITE_CONFIG (1), DIAGNOSTICS (0) or BSL_ENTRY_COMMAND (39) or the FIFO is empty, sends the last
// one taken and discards the rest. Commands queued close together are thus mostly lost, except
// those three.

#include <cstdint>
#include <deque>
#include <optional>

// The id to send, or nothing for an empty FIFO; the FIFO is empty afterwards.
[[nodiscard]] std::optional<std::int32_t> i32_Take_Command(std::deque<std::int32_t>& fifo);
