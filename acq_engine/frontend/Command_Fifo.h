#pragma once

// The transmit thread's rule for the command FIFO. The thread sends at most one command per wake:
// with one id queued it sends that one; with several it takes ids from the front until it takes
// WRITE_CONFIG (1), DIAGNOSTICS (0) or BSL_ENTRY_COMMAND (39) or the FIFO is empty, sends the last
// one taken and discards the rest. Commands queued close together are thus mostly lost, except
// those three.
//
// A configuration written while a start or stop waits behind it (or was taken before it) must not
// lose the acquisition state: a channel change queues its START last and a rate change right
// after it queues WRITE_CONFIG, and without the START the front end would stay stopped until the
// next channel change. So when WRITE_CONFIG is sent, the last START_MSP_DATA_ACQ (3) or
// STOP_MSP_DATA_ACQ (4) among the ids it swept away follows it.

#include <cstdint>
#include <deque>
#include <optional>

struct Command_Take {
    std::optional<std::int32_t> sent;       // the id to send; nothing for an empty FIFO
    std::optional<std::int32_t> then_sent;  // START or STOP to send right after a WRITE_CONFIG
};

// The FIFO is empty afterwards.
[[nodiscard]] Command_Take st_Take_Command(std::deque<std::int32_t>& fifo);
