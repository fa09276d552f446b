/*
 * Opens named message queues with fixed limits and passes single bytes through them, the writer
 * blocking and the reader polling; failures come back as an empty handle or false.
 */
#include "server/core/Server_Queues.h"

#include <string>

#include "platform/trace/Trace.h"

namespace server::queues {

platform::Msg_Queue Create_Queue_4096(bool read_side, std::wstring_view name) {
    platform::Msg_Queue_Options options;
    options.flags = platform::Msg_Queue_Allow_Broken;
    options.max_messages = Max_Messages_4096;
    options.max_message_size = Max_Message_Size_500;
    options.read_access = read_side;
    platform::Msg_Queue queue = platform::Msg_Queue::Create_Or_Open(name, options);
    if (!queue) {
        platform::trace::Debug_Output(L"CreateMsgQueue Failed " + std::wstring(name));
    }
    return queue;
}

bool Write_Byte(platform::Msg_Queue& queue, std::uint8_t byte) {
    // The handle is tested first, so an empty one from a failed open returns false at once instead
    // of entering the unlimited wait.
    return queue && queue.Write(&byte, 1, platform::Infinite) == platform::Msg_Queue_Result::Done;
}

bool Read_Byte_NoWait(platform::Msg_Queue& queue, std::uint8_t& byte) {
    if (!queue) return false;
    // A longer message than expected is read whole and dropped, so it cannot block the queue.
    std::uint8_t buffer[Max_Message_Size_500];
    std::size_t length = 0;
    // Timeout 0 makes this a poll. A 3-byte message sets length to 3, so it returns false just as
    // an empty queue does, and the caller's byte keeps its old value.
    if (queue.Read(buffer, sizeof buffer, 0, &length) != platform::Msg_Queue_Result::Done || length != 1) return false;
    byte = buffer[0];
    return true;
}

}  // namespace server::queues
