#pragma once

// The transmit thread's rule for the command FIFO. The thread sends at most one command per wake:
// with one id queued it sends that one; with several it takes ids from the front until it takes
// WRITE_CONFIG (1), DIAGNOSTICS (0) or BSL_ENTRY_COMMAND (39) or the FIFO is empty, sends the last
// one taken and discards the rest. Commands queued close together are thus mostly lost, except
// those three.
//
// The acquisition state is not lost that way: a channel change stops the front end, writes the
// configuration and queues START last, and a read-back of the start-up schedule, the 30 s board
// temperature or a rate change's WRITE_CONFIG queued before the thread woke would sweep the START
// away and leave the front end stopped, every channel without a value, until the next channel
// change. So when the id sent is neither a start or stop itself nor DIAGNOSTICS or the loader
// entry (whose own sequences keep the rule as it was), the last START_MSP_DATA_ACQ (3) or
// STOP_MSP_DATA_ACQ (4) among the ids taken or discarded follows it.
//
// Nor is a calibration read-back lost that way: the engine converts with its copy of the front
// end's calibration, and a block whose request was swept away would stay at the engine's factory
// values, which are not the board's (a type K input then reads 0.8 degC low for as long as the
// engine runs). A stalled transmit thread or a channel change beside the start-up schedule sweeps
// them easily. The start-up schedule's reads of the board's identity are swept the same way, and
// one lost leaves the model, serial number or versions unknown until a restart. So the read-backs
// and those reads among the ids not sent stay in the FIFO, in queue order and once each, and go
// out on the following wakes.

#include <cstdint>
#include <deque>
#include <optional>

struct Command_Take {
    std::optional<std::int32_t> sent;       // the id to send; nothing for an empty FIFO
    std::optional<std::int32_t> then_sent;  // START or STOP to send right after it
};

// Afterwards the FIFO holds only the calibration read-backs and identity reads that were not sent.
[[nodiscard]] Command_Take st_Take_Command(std::deque<std::int32_t>& fifo);
