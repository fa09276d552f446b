#pragma once

// The one thin wrapper around the device's named point-to-point message queues that the
// touch-screen program, the acquisition engine, the remote-control server and the boot launcher
// use alike. Each operation fixes the options of a kind of queue, or the message size and the
// wait of a kind of exchange. The class holds nothing; the caller keeps the handles.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/kernel/Kernel_Types.h"
#include "platform/kernel/Msg_Queue.h"

// A queue handle; empty (null) when the creation was refused. Copies share the open queue.
using Queue_Handle = std::shared_ptr<platform::Msg_Queue>;

class Message_Queue_Manager {
public:
    // The process's one instance, made on the first call.
    static Message_Queue_Manager* get_Instance();

    // --- Creation: (read access 1 / write 0, name) -> handle or null ---------------------------
    // flags 0, no count limit, messages up to 1,128 bytes
    Queue_Handle Create_Queue(bool read_access, std::wstring_view name);
    // flags 0, up to 100 messages of 4 bytes
    Queue_Handle Create_Queue_Int100(bool read_access, std::wstring_view name);
    // flags 0, up to 2 messages of 4 bytes
    Queue_Handle Create_Queue_Int2(bool read_access, std::wstring_view name);
    // allow broken (writes succeed while no reader holds the queue), 4,096 messages of up to 500 bytes
    Queue_Handle Create_Queue_4096(bool read_access, std::wstring_view name);
    // flags 0, up to 6 messages of up to 6 bytes
    Queue_Handle Create_Queue_6x6(bool read_access, std::wstring_view name);

    // --- Writes ---------------------------------------------------------------------------------
    // Each waits for room for as long as `timeout` (default: without limit) and returns whether
    // the whole message went in. A bounded time-out is for queues whose reader may be absent or
    // stalled: the write then fails instead of holding its thread for ever.
    bool Write_Buffer(const Queue_Handle& queue, const void* data, std::size_t size,
                      platform::Milliseconds timeout = platform::Infinite);
    bool Write_Byte(const Queue_Handle& queue, std::uint8_t value,
                    platform::Milliseconds timeout = platform::Infinite);
    bool Write_Int(const Queue_Handle& queue, std::int32_t value,
                   platform::Milliseconds timeout = platform::Infinite);
    bool Write_Int_Checked(const Queue_Handle& queue, std::int32_t value,
                           platform::Milliseconds timeout = platform::Infinite);
    // As Write_Int; a failure writes "Write message alarm status: <error>" to the debug output.
    bool Write_Alarm_Status(const Queue_Handle& queue, std::int32_t value,
                            platform::Milliseconds timeout = platform::Infinite);
    // 96 bytes from `credentials`; a failure writes "WriteMsgQueue Failed <error>" (never the
    // content) to the debug output.
    bool Write_Wifi_Credentials(const Queue_Handle& queue, const void* credentials,
                                platform::Milliseconds timeout = platform::Infinite);

    // Fixed-size records, passed by value: the record's size must be the operation's.
    template <typename Record>
    bool Write_Record16(const Queue_Handle& queue, const Record& record,
                        platform::Milliseconds timeout = platform::Infinite) {
        return Write_Record<16>(queue, record, timeout);
    }
    template <typename Record>
    bool Write_Record24(const Queue_Handle& queue, const Record& record,
                        platform::Milliseconds timeout = platform::Infinite) {
        return Write_Record<24>(queue, record, timeout);
    }
    template <typename Record>
    bool Write_Record56(const Queue_Handle& queue, const Record& record,
                        platform::Milliseconds timeout = platform::Infinite) {
        return Write_Record<56>(queue, record, timeout);
    }
    template <typename Record>
    bool Write_Record60(const Queue_Handle& queue, const Record& record,
                        platform::Milliseconds timeout = platform::Infinite) {
        return Write_Record<60>(queue, record, timeout);
    }
    template <typename Record>
    bool Write_Record64(const Queue_Handle& queue, const Record& record,
                        platform::Milliseconds timeout = platform::Infinite) {
        return Write_Record<64>(queue, record, timeout);
    }

    // --- Reads: (handle, buffer) -> true when a whole message was read --------------------------
    // The buffer must hold the operation's size; a shorter message fills its start. A message
    // longer than the size is taken off the queue and dropped (the read fails), so that a
    // reader looping on its queue never sticks on it.
    bool Read_Scan_List(const Queue_Handle& queue, void* buffer);  // 1,128 bytes, no limit
    bool Read_Wifi_Credentials(const Queue_Handle& queue,
                               void* buffer);                        // 96, no wait; traces "read wifi cred"
    bool Read_Record12(const Queue_Handle& queue, void* buffer);     // 12, no limit
    bool Read_Record16(const Queue_Handle& queue, void* buffer);     // 16, no limit
    bool Read_Byte(const Queue_Handle& queue, void* buffer);         // 1, no limit
    bool Read_Byte_NoWait(const Queue_Handle& queue, void* buffer);  // 1, no wait
    bool Read_Record64_NoWait(const Queue_Handle& queue, void* buffer);     // 64, no wait
    bool Read_Calibration_Result(const Queue_Handle& queue, void* buffer);  // 56, no wait
    bool Read_Int(const Queue_Handle& queue, void* buffer);                 // 4, no limit
    bool Read_Int_Blocking(const Queue_Handle& queue, void* buffer);        // 4, no limit
    bool Read_Int_NoWait(const Queue_Handle& queue, void* buffer);          // 4, no wait
    bool Read_Int_1ms(const Queue_Handle& queue, void* buffer);             // 4, at most 1 ms
    bool Read_Frame170(const Queue_Handle& queue, void* buffer);            // 170, no limit
    // The caller's size, no wait.
    bool Read_Buffer_NoWait(const Queue_Handle& queue, void* buffer, std::size_t size);

    // Closes the queue for every copy of the handle; false for a null handle.
    bool Close_Queue(const Queue_Handle& queue);

    // The device's error number of a queue result, as the traces give it.
    static std::uint32_t Error_Code(platform::Msg_Queue_Result result);

private:
    Message_Queue_Manager() = default;

    template <std::size_t Size, typename Record>
    bool Write_Record(const Queue_Handle& queue, const Record& record, platform::Milliseconds timeout) {
        static_assert(sizeof(Record) == Size, "the record's size is the operation's");
        static_assert(std::is_trivially_copyable_v<Record>);
        return Write_Buffer(queue, &record, Size, timeout);
    }

    bool Read(const Queue_Handle& queue, void* buffer, std::size_t size, platform::Milliseconds timeout);
    Queue_Handle Create(bool read_access, std::wstring_view name, std::uint32_t flags,
                        std::uint32_t max_messages, std::uint32_t max_size);
};
