#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/kernel/Kernel_Types.h"
#include "platform/kernel/Shared_Object.h"

namespace platform {

namespace kernel_detail {
struct Queue_Header;
}

// A write from a handle with this flag succeeds while no reader holds the queue (the message
// waits for one); without it such a write fails as broken.
inline constexpr std::uint32_t Msg_Queue_Allow_Broken = 2;

// The options a queue is created or opened with. The limits of the process that creates the
// queue govern; an opener's limits are ignored. The flags and the access are the handle's own.
struct Msg_Queue_Options {
    std::uint32_t flags = 0;
    std::uint32_t max_messages = 0;      // 0: no limit
    std::uint32_t max_message_size = 0;  // bytes, 1 or more
    bool read_access = false;            // true: this handle reads; false: it writes
};

enum class Msg_Queue_Result {
    Done,
    Timed_Out,         // a read found no message, a write found no room, within the time-out
    Broken,            // a write without Msg_Queue_Allow_Broken while no reader holds the queue
    Message_Too_Long,  // a write longer than the queue's maximum message size
    Buffer_Too_Small,  // the next message is longer than the read buffer; it stays queued
    Failed,            // no queue, a write on a reading handle or the reverse, or no memory
};

// A named point-to-point message queue carrying whole messages. A write waits while the queue
// holds its maximum count; a read waits while it is empty. The queue lives while any handle in
// any process holds it.
class Msg_Queue {
public:
    Msg_Queue() = default;
    ~Msg_Queue();
    Msg_Queue(Msg_Queue&& other) noexcept;
    Msg_Queue& operator=(Msg_Queue&& other) noexcept;
    Msg_Queue(const Msg_Queue&) = delete;
    Msg_Queue& operator=(const Msg_Queue&) = delete;

    // Creates the queue or opens the existing one; an empty handle when the name or the options
    // are unusable (no maximum message size, limits too large for memory) or the system refuses.
    [[nodiscard]] static Msg_Queue Create_Or_Open(std::wstring_view name, const Msg_Queue_Options& options);
    [[nodiscard]] static Msg_Queue Create_Or_Open(std::string_view utf8_name,
                                                  const Msg_Queue_Options& options);

    explicit operator bool() const { return header_ != nullptr; }

    [[nodiscard]] Msg_Queue_Result Write(const void* data, std::size_t size, Milliseconds timeout);
    // Reads the oldest message. `bytes_read` (when given) receives its length, also the length
    // needed when the buffer is too small. A failed read leaves the buffer untouched.
    [[nodiscard]] Msg_Queue_Result Read(void* buffer, std::size_t size, Milliseconds timeout,
                                        std::size_t* bytes_read = nullptr);

    // A burst of writes from this handle: until End_Burst, a write that finds the reader asleep
    // leaves it asleep, and the end of the burst wakes it once. A reader woken by the first of many
    // messages would otherwise take each of the rest as it comes, sleeping and being woken again
    // in between, and the writer would be stopped for it each time. A write that has to wait for
    // room wakes the reader first. One thread uses the handle for the burst.
    void Begin_Burst();
    void End_Burst();

    // The limits that govern the queue (its creator's).
    std::uint32_t Max_Messages() const;
    std::uint32_t Max_Message_Size() const;

    void Close();

private:
    void Pay_Owed_Wake();

    kernel_detail::Shared_Object object_;
    kernel_detail::Queue_Header* header_ = nullptr;
    unsigned char* ring_ = nullptr;
    bool read_access_ = false;
    bool allow_broken_ = false;
    bool burst_ = false;
    bool wake_owed_ = false;  // a write of the burst found the reader asleep
};

}  // namespace platform
