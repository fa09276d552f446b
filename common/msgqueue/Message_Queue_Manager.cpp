/*
 * Gives named platform message queues a set of calls with fixed message sizes and time-outs.
 * Creation goes through one helper that returns a shared handle, or null on failure; writes end in
 * Write_To and reads in Read, which reduce the queue's result to a bool. The functions here keep
 * no queue of their own, so the handle carries all state from call to call. Writer and reader must
 * agree on the message size, since a message too large for the read is thrown away.
 */
#include "common/msgqueue/Message_Queue_Manager.h"

#include <string>
#include <vector>

#include "platform/trace/Trace.h"

namespace {

using platform::Infinite;
using platform::Msg_Queue_Result;

// Both the limit Create_Queue sets and the size Read_Scan_List asks for. They must stay equal, or
// a message the queue accepts could be too long for its reader.
constexpr std::size_t Scan_List_Bytes = 1128;
// Shared by the writing and the reading side, so both buffers must have at least this many bytes.
constexpr std::size_t Wifi_Credentials_Bytes = 96;

}  // namespace

// The first call creates the object; the language makes other threads that arrive meanwhile wait
// until it is complete.
Message_Queue_Manager* Message_Queue_Manager::get_Instance() {
    // Never destroyed: a reader thread may still use it while an exit() runs the static destructors.
    static auto* const instance = new Message_Queue_Manager;
    return instance;
}

// A queue that cannot be opened becomes a null handle, which the write, read and close functions
// answer with failure, so a caller may test it here or later.
Queue_Handle Message_Queue_Manager::Create(bool read_access, std::wstring_view name, std::uint32_t flags,
                                           std::uint32_t max_messages, std::uint32_t max_size) {
    platform::Msg_Queue_Options options{flags, max_messages, max_size, read_access};
    auto queue = platform::Msg_Queue::Create_Or_Open(name, options);
    if (!queue) return nullptr;
    return std::make_shared<platform::Msg_Queue>(std::move(queue));
}

Queue_Handle Message_Queue_Manager::Create_Queue(bool read_access, std::wstring_view name) {
    return Create(read_access, name, 0, 0, Scan_List_Bytes);
}

Queue_Handle Message_Queue_Manager::Create_Queue_Int100(bool read_access, std::wstring_view name) {
    return Create(read_access, name, 0, 100, 4);
}

Queue_Handle Message_Queue_Manager::Create_Queue_Int2(bool read_access, std::wstring_view name) {
    return Create(read_access, name, 0, 2, 4);
}

// 4096 is the number of messages, not a size in bytes; each message may have up to 500 bytes.
Queue_Handle Message_Queue_Manager::Create_Queue_4096(bool read_access, std::wstring_view name) {
    return Create(read_access, name, platform::Msg_Queue_Allow_Broken, 4096, 500);
}

Queue_Handle Message_Queue_Manager::Create_Queue_6x6(bool read_access, std::wstring_view name) {
    return Create(read_access, name, 0, 6, 6);
}

// Translates a result into the matching Windows error number for the trace texts.
std::uint32_t Message_Queue_Manager::Error_Code(Msg_Queue_Result result) {
    switch (result) {
        case Msg_Queue_Result::Done: return 0;
        case Msg_Queue_Result::Timed_Out: return 1460;        // time-out
        case Msg_Queue_Result::Broken: return 109;            // broken pipe
        case Msg_Queue_Result::Message_Too_Long: return 87;   // invalid parameter
        case Msg_Queue_Result::Buffer_Too_Small: return 122;  // insufficient buffer
        case Msg_Queue_Result::Failed: return 6;              // invalid handle
    }
    // Reached for a value that is none of the enumerators; 31 is Windows' general failure. Without
    // a default case the compiler can warn when an enumerator is added and not handled.
    return 31;
}

namespace {

Msg_Queue_Result Write_To(const Queue_Handle& queue, const void* data, std::size_t size,
                          platform::Milliseconds timeout) {
    // A null pointer is accepted together with size 0 and refused otherwise. A null queue is
    // reported as Failed, the same result a failing queue gives.
    if (!queue || (data == nullptr && size != 0)) return Msg_Queue_Result::Failed;
    return queue->Write(data, size, timeout);
}

}  // namespace

// Reduces every result but Done to false, so the caller cannot tell a time-out from a broken
// queue.
bool Message_Queue_Manager::Write_Buffer(const Queue_Handle& queue, const void* data, std::size_t size,
                                         platform::Milliseconds timeout) {
    return Write_To(queue, data, size, timeout) == Msg_Queue_Result::Done;
}

bool Message_Queue_Manager::Write_Byte(const Queue_Handle& queue, std::uint8_t value,
                                       platform::Milliseconds timeout) {
    return Write_Buffer(queue, &value, sizeof value, timeout);
}

bool Message_Queue_Manager::Write_Int(const Queue_Handle& queue, std::int32_t value,
                                      platform::Milliseconds timeout) {
    return Write_Buffer(queue, &value, sizeof value, timeout);
}

bool Message_Queue_Manager::Write_Int_Checked(const Queue_Handle& queue, std::int32_t value,
                                              platform::Milliseconds timeout) {
    return Write_Buffer(queue, &value, sizeof value, timeout);
}

bool Message_Queue_Manager::Write_Alarm_Status(const Queue_Handle& queue, std::int32_t value,
                                               platform::Milliseconds timeout) {
    // Calls Write_To and not Write_Buffer, because the trace needs the result itself: a write that
    // times out is logged with 1460.
    Msg_Queue_Result result = Write_To(queue, &value, sizeof value, timeout);
    if (result == Msg_Queue_Result::Done) return true;
    platform::trace::Debug_Output("Write message alarm status: " + std::to_string(Error_Code(result)));
    return false;
}

bool Message_Queue_Manager::Write_Wifi_Credentials(const Queue_Handle& queue, const void* credentials,
                                                   platform::Milliseconds timeout) {
    // Reads 96 bytes from the pointer whatever it points to, so a shorter buffer would be overrun.
    // A null pointer is caught in Write_To and logged as 6.
    Msg_Queue_Result result = Write_To(queue, credentials, Wifi_Credentials_Bytes, timeout);
    if (result == Msg_Queue_Result::Done) return true;
    platform::trace::Debug_Output("WriteMsgQueue Failed " + std::to_string(Error_Code(result)) + "\r\n");
    return false;
}

// Common path of all the reads. The caller learns success or failure but not the length received,
// so it has to know the format of the queue it reads.
bool Message_Queue_Manager::Read(const Queue_Handle& queue, void* buffer, std::size_t size,
                                 platform::Milliseconds timeout) {
    if (!queue || buffer == nullptr || size == 0) return false;
    std::size_t needed = 0;
    Msg_Queue_Result result = queue->Read(buffer, size, timeout, &needed);
    // The failed read has put the message's real size in needed, and a second read of that size
    // removes it without waiting. A 12-byte message met by Read_Int, for example, is discarded as
    // 12 bytes, and the call returns false although the queue was not empty.
    if (result == Msg_Queue_Result::Buffer_Too_Small) {
        // Left queued, the message would fail every later read of this kind for ever.
        std::vector<std::uint8_t> discard(needed);
        (void)queue->Read(discard.data(), discard.size(), 0);
        platform::trace::Debug_Output("ReadMsgQueue: a message of " + std::to_string(needed) +
                                      " bytes does not fit " + std::to_string(size) + " and was dropped");
        return false;
    }
    return result == Msg_Queue_Result::Done;
}

// Waits without limit, so the calling thread stays here until a message arrives or the read fails.
bool Message_Queue_Manager::Read_Scan_List(const Queue_Handle& q, void* b) {
    return Read(q, b, Scan_List_Bytes, Infinite);
}

// Returns at once with false when nothing is queued; the trace line is written on each call, with
// or without a message.
bool Message_Queue_Manager::Read_Wifi_Credentials(const Queue_Handle& q, void* b) {
    platform::trace::Debug_Output("read wifi cred\r\n");
    return Read(q, b, Wifi_Credentials_Bytes, 0);
}

// In this group of readers the caller must supply a buffer of at least the size passed on, since
// Read has no means to check it.
bool Message_Queue_Manager::Read_Record12(const Queue_Handle& q, void* b) { return Read(q, b, 12, Infinite); }
bool Message_Queue_Manager::Read_Record16(const Queue_Handle& q, void* b) { return Read(q, b, 16, Infinite); }
bool Message_Queue_Manager::Read_Byte(const Queue_Handle& q, void* b) { return Read(q, b, 1, Infinite); }
bool Message_Queue_Manager::Read_Byte_NoWait(const Queue_Handle& q, void* b) { return Read(q, b, 1, 0); }
bool Message_Queue_Manager::Read_Record64_NoWait(const Queue_Handle& q, void* b) { return Read(q, b, 64, 0); }
// Polls for a 56-byte message, so false may just mean that no result has arrived yet.
bool Message_Queue_Manager::Read_Calibration_Result(const Queue_Handle& q, void* b) {
    return Read(q, b, 56, 0);
}
bool Message_Queue_Manager::Read_Int(const Queue_Handle& q, void* b) { return Read(q, b, 4, Infinite); }
bool Message_Queue_Manager::Read_Int_Blocking(const Queue_Handle& q, void* b) {
    return Read(q, b, 4, Infinite);
}
bool Message_Queue_Manager::Read_Int_NoWait(const Queue_Handle& q, void* b) { return Read(q, b, 4, 0); }
// Waits at most one millisecond, which lets a polling loop pause briefly instead of spinning.
bool Message_Queue_Manager::Read_Int_1ms(const Queue_Handle& q, void* b) { return Read(q, b, 4, 1); }
bool Message_Queue_Manager::Read_Frame170(const Queue_Handle& q, void* b) {
    return Read(q, b, 170, Infinite);
}

// The caller's size sets the largest message that can be taken; size 0 is refused before the queue
// is touched.
bool Message_Queue_Manager::Read_Buffer_NoWait(const Queue_Handle& q, void* b, std::size_t size) {
    return Read(q, b, size, 0);
}

bool Message_Queue_Manager::Close_Queue(const Queue_Handle& queue) {
    if (!queue) return false;
    // Closes the queue object that all copies of the handle share, so every other holder is
    // affected too. The pointers stay non-null, and true therefore says that there was a handle,
    // not that the queue had still been open.
    queue->Close();
    return true;
}
