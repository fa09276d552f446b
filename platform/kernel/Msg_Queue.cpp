#include "platform/kernel/Msg_Queue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/kernel/Kernel_Sync.h"

namespace platform {
namespace kernel_detail {

// The queue's file: this header, then a ring of records. A record is an 8-byte head (length,
// kind) and the message padded to 8 bytes; a record never wraps: when it does not fit before the
// ring's end, a wrap mark sends the reader back to the start.
struct Queue_Header {
    std::uint32_t magic;
    std::uint32_t max_messages;
    std::uint32_t max_message_size;
    std::uint32_t unused;
    std::uint64_t capacity;                // ring bytes
    std::uint64_t head;                    // ring offset of the oldest record
    std::uint64_t tail;                    // ring offset where the next record goes
    std::uint64_t count;                   // messages queued
    std::uint64_t reserved;                // ring bytes from the start that have memory
    std::atomic<std::uint32_t> not_empty;  // bumped by every write; readers sleep on it
    std::atomic<std::uint32_t> not_full;   // bumped by every read; writers sleep on it
    // Sleepers not yet woken, changed under the lock only. The side that wakes them takes the
    // count to zero, so a burst of writes (or reads) wakes each sleeper once rather than once per
    // message, and a sleeper killed in its sleep costs one wake call, not one per message for ever.
    std::atomic<std::uint32_t> readers_waiting;
    std::atomic<std::uint32_t> writers_waiting;
    pthread_mutex_t lock;  // guards everything above (the words are atomic for the futex calls)
};

}  // namespace kernel_detail

namespace {

using kernel_detail::Deadline;
using kernel_detail::Lock_Status;
using kernel_detail::Queue_Header;

constexpr std::uint32_t Queue_Magic = 0x5155454Du;
constexpr std::uint32_t Record_Message = 0;
constexpr std::uint32_t Record_Wrap = 1;
constexpr std::size_t Record_Head = 8;
constexpr std::size_t Ring_Offset = (sizeof(Queue_Header) + 63) / 64 * 64;
// A queue without a count limit gets a ring this large; memory is given to it only as far as
// messages reach, and taken back when a long backlog has drained.
constexpr std::size_t Unlimited_Ring = std::size_t{512} << 20;
constexpr std::size_t Largest_Ring = Unlimited_Ring;
constexpr std::size_t Largest_Message = std::size_t{1} << 20;
constexpr std::size_t Memory_Step = std::size_t{1} << 20;
// A writer without the allow-broken flag looks again this often for a reader that died.
constexpr Milliseconds Reader_Check_Interval = 100;
// The queue's reading handles hold this byte of the file (see Shared_Object role marks).
constexpr int Reader_Byte = 1;

std::size_t Record_Size(std::size_t message) { return Record_Head + (message + 7) / 8 * 8; }

struct Record {
    std::uint32_t length;
    std::uint32_t kind;
};

// Rings of a count-limited queue hold the full count of the largest messages whatever the
// wrap marks waste: two spare records cover the end of the ring that a wrap skips.
std::size_t Ring_Capacity(const Msg_Queue_Options& options) {
    if (options.max_messages == 0) return Unlimited_Ring;
    return (std::size_t{options.max_messages} + 2) * Record_Size(options.max_message_size);
}

class Queue_Lock {
public:
    Queue_Lock(Queue_Header& header) : header_(header) {
        Lock_Status status = kernel_detail::Lock_Shared_Mutex(header.lock, Deadline(Infinite), false);
        locked_ = status == Lock_Status::Locked || status == Lock_Status::Owner_Died;
        if (status == Lock_Status::Owner_Died) Repair();
    }
    ~Queue_Lock() {
        if (locked_) (void)kernel_detail::Unlock_Shared_Mutex(header_.lock);
    }
    Queue_Lock(const Queue_Lock&) = delete;
    Queue_Lock& operator=(const Queue_Lock&) = delete;
    bool Locked() const { return locked_; }
    void Unlock() {
        if (locked_) (void)kernel_detail::Unlock_Shared_Mutex(header_.lock);
        locked_ = false;
    }

private:
    // A process died in the middle of a read or write: positions that no longer make sense
    // empty the queue rather than send anyone outside the ring.
    void Repair() {
        bool sane = header_.head < header_.capacity && header_.tail < header_.capacity &&
                    header_.head % 8 == 0 && header_.tail % 8 == 0 &&
                    (header_.count != 0 || header_.head == header_.tail) &&
                    header_.reserved <= header_.capacity;
        if (!sane) {
            header_.head = header_.tail = header_.count = 0;
            header_.reserved = 0;
        }
    }

    Queue_Header& header_;
    bool locked_ = false;
};

// Sleeps on `word` (the side's change counter) as one of `waiting`, until the other side changes
// it or the deadline. A waker empties `waiting` in the same locked step as it bumps `word`, so a
// sleeper whose word is unchanged is still counted and takes itself off; one whose word moved has
// been taken off by its waker.
// The caller found no message (no room) under `lock`; the sleeper is counted before it is let go,
// so no change of the other side can fall between the look and the sleep.
void Sleep(Queue_Lock& lock, Queue_Header& h, std::atomic<std::uint32_t>& word,
           std::atomic<std::uint32_t>& waiting, const Deadline& deadline) {
    const std::uint32_t seen = word.load();
    waiting.fetch_add(1);
    lock.Unlock();
    kernel_detail::Futex_Wait(word, seen, deadline);
    Queue_Lock again(h);
    if (again.Locked() && word.load() == seen && waiting.load() != 0) waiting.fetch_sub(1);
}

}  // namespace

Msg_Queue::~Msg_Queue() { Close(); }

Msg_Queue::Msg_Queue(Msg_Queue&& other) noexcept
    : object_(std::move(other.object_)),
      header_(std::exchange(other.header_, nullptr)),
      ring_(std::exchange(other.ring_, nullptr)),
      read_access_(other.read_access_),
      allow_broken_(other.allow_broken_),
      burst_(std::exchange(other.burst_, false)),
      wake_owed_(std::exchange(other.wake_owed_, false)) {}

Msg_Queue& Msg_Queue::operator=(Msg_Queue&& other) noexcept {
    if (this != &other) {
        Close();
        object_ = std::move(other.object_);
        header_ = std::exchange(other.header_, nullptr);
        ring_ = std::exchange(other.ring_, nullptr);
        read_access_ = other.read_access_;
        allow_broken_ = other.allow_broken_;
        burst_ = std::exchange(other.burst_, false);
        wake_owed_ = std::exchange(other.wake_owed_, false);
    }
    return *this;
}

Msg_Queue Msg_Queue::Create_Or_Open(std::wstring_view name, const Msg_Queue_Options& options) {
    Msg_Queue queue;
    if (options.max_message_size == 0 || options.max_message_size > Largest_Message) return queue;
    std::size_t capacity = Ring_Capacity(options);
    if (capacity > Largest_Ring) return queue;
    std::string path = kernel_detail::Object_Path("queue", name);
    bool open = queue.object_.Open(
        path, Ring_Offset + capacity, Ring_Offset,
        [&](void* base, std::size_t) {
            auto* header = new (base) Queue_Header{};
            header->max_messages = options.max_messages;
            header->max_message_size = options.max_message_size;
            header->capacity = capacity;
            if (!kernel_detail::Init_Shared_Mutex(header->lock, false)) return false;
            header->magic = Queue_Magic;
            return true;
        },
        [](void* base, std::size_t size) {
            const auto* header = static_cast<const Queue_Header*>(base);
            return size >= Ring_Offset && header->magic == Queue_Magic &&
                   header->capacity == size - Ring_Offset;
        });
    if (!open) return queue;
    if (options.read_access && !queue.object_.Mark_Role(Reader_Byte)) {
        queue.object_.Close();
        return queue;
    }
    queue.header_ = static_cast<Queue_Header*>(queue.object_.Base());
    queue.ring_ = static_cast<unsigned char*>(queue.object_.Base()) + Ring_Offset;
    queue.read_access_ = options.read_access;
    queue.allow_broken_ = (options.flags & Msg_Queue_Allow_Broken) != 0;
    return queue;
}

Msg_Queue Msg_Queue::Create_Or_Open(std::string_view utf8_name, const Msg_Queue_Options& options) {
    return Create_Or_Open(kernel_detail::Widen(utf8_name), options);
}

std::uint32_t Msg_Queue::Max_Messages() const { return header_ != nullptr ? header_->max_messages : 0; }

std::uint32_t Msg_Queue::Max_Message_Size() const {
    return header_ != nullptr ? header_->max_message_size : 0;
}

Msg_Queue_Result Msg_Queue::Write(const void* data, std::size_t size, Milliseconds timeout) {
    if (header_ == nullptr || read_access_ || (data == nullptr && size != 0)) return Msg_Queue_Result::Failed;
    Queue_Header& h = *header_;
    if (size > h.max_message_size) return Msg_Queue_Result::Message_Too_Long;
    const std::size_t record = Record_Size(size);
    Deadline deadline(timeout);
    for (;;) {
        if (!allow_broken_ && !object_.Role_Held_Elsewhere(Reader_Byte)) return Msg_Queue_Result::Broken;
        Queue_Lock lock(h);
        if (!lock.Locked()) return Msg_Queue_Result::Failed;

        bool room = h.max_messages == 0 || h.count < h.max_messages;
        bool wrap = false;
        std::size_t at = h.tail;
        if (room) {
            if (h.count == 0) {
                h.head = h.tail = at = 0;
            } else if (h.tail > h.head) {
                if (h.capacity - h.tail < record) {
                    wrap = true;
                    at = 0;
                    room = h.head >= record;
                }
            } else {
                room = h.tail < h.head && h.head - h.tail >= record;
            }
        }
        if (room) {
            std::size_t needed =
                wrap ? std::max<std::size_t>(at + record, h.tail + Record_Head) : at + record;
            if (needed > h.reserved) {
                std::size_t grown =
                    std::min<std::size_t>(h.capacity, (needed + Memory_Step - 1) / Memory_Step * Memory_Step);
                if (!object_.Reserve(Ring_Offset + h.reserved, Ring_Offset + grown))
                    return Msg_Queue_Result::Failed;
                h.reserved = grown;
            }
            if (wrap) {
                Record mark{0, Record_Wrap};
                std::memcpy(ring_ + h.tail, &mark, sizeof mark);
            }
            Record head{static_cast<std::uint32_t>(size), Record_Message};
            std::memcpy(ring_ + at, &head, sizeof head);
            if (size != 0) std::memcpy(ring_ + at + Record_Head, data, size);
            h.tail = at + record == h.capacity ? 0 : at + record;
            h.count += 1;
            h.not_empty.fetch_add(1);
            bool wake = h.readers_waiting.exchange(0) != 0;
            lock.Unlock();
            if (wake && burst_) {
                wake_owed_ = true;
            } else if (wake) {
                kernel_detail::Futex_Wake(h.not_empty, kernel_detail::Wake_All);
            }
            return Msg_Queue_Result::Done;
        }
        if (timeout == 0 || deadline.Passed()) return Msg_Queue_Result::Timed_Out;
        if (wake_owed_) {
            // Only the reader makes room: it must not sleep through the burst it is waited for.
            lock.Unlock();
            Pay_Owed_Wake();
            continue;
        }
        Sleep(lock, h, h.not_full, h.writers_waiting,
              allow_broken_ ? deadline : deadline.Capped(Reader_Check_Interval));
    }
}

void Msg_Queue::Begin_Burst() { burst_ = true; }

void Msg_Queue::End_Burst() {
    burst_ = false;
    Pay_Owed_Wake();
}

void Msg_Queue::Pay_Owed_Wake() {
    // The writes bumped the counter the reader sleeps on and took it off the sleepers' count.
    if (std::exchange(wake_owed_, false) && header_ != nullptr) {
        kernel_detail::Futex_Wake(header_->not_empty, kernel_detail::Wake_All);
    }
}

Msg_Queue_Result Msg_Queue::Read(void* buffer, std::size_t size, Milliseconds timeout,
                                 std::size_t* bytes_read) {
    if (header_ == nullptr || !read_access_ || (buffer == nullptr && size != 0))
        return Msg_Queue_Result::Failed;
    Queue_Header& h = *header_;
    Deadline deadline(timeout);
    for (;;) {
        Queue_Lock lock(h);
        if (!lock.Locked()) return Msg_Queue_Result::Failed;
        if (h.count != 0) {
            Record head{};
            std::memcpy(&head, ring_ + h.head, sizeof head);
            if (head.kind == Record_Wrap) {
                h.head = 0;
                std::memcpy(&head, ring_, sizeof head);
            }
            if (head.kind != Record_Message || head.length > h.max_message_size ||
                h.head + Record_Size(head.length) > h.capacity) {
                // Only a writer that died half-way leaves such a record: drop what is queued.
                h.head = h.tail = h.count = 0;
                return Msg_Queue_Result::Timed_Out;
            }
            if (bytes_read != nullptr) *bytes_read = head.length;
            if (head.length > size) return Msg_Queue_Result::Buffer_Too_Small;
            if (head.length != 0) std::memcpy(buffer, ring_ + h.head + Record_Head, head.length);
            std::size_t next = h.head + Record_Size(head.length);
            h.head = next == h.capacity ? 0 : next;
            h.count -= 1;
            if (h.count == 0) {
                // Start again at the ring's beginning, and give back the memory of a backlog.
                h.head = h.tail = 0;
                if (h.reserved > Memory_Step) {
                    object_.Release(Ring_Offset + Memory_Step, Ring_Offset + h.reserved);
                    h.reserved = Memory_Step;
                }
            }
            h.not_full.fetch_add(1);
            bool wake = h.writers_waiting.exchange(0) != 0;
            lock.Unlock();
            if (wake) kernel_detail::Futex_Wake(h.not_full, kernel_detail::Wake_All);
            return Msg_Queue_Result::Done;
        }
        if (timeout == 0 || deadline.Passed()) return Msg_Queue_Result::Timed_Out;
        Sleep(lock, h, h.not_empty, h.readers_waiting, deadline);
    }
}

void Msg_Queue::Close() {
    burst_ = false;
    Pay_Owed_Wake();
    if (header_ != nullptr && read_access_) {
        // Writers that need a reader learn at once that this one has gone.
        object_.Unmark_Role(Reader_Byte);
        Queue_Lock lock(*header_);
        header_->not_full.fetch_add(1);
        bool wake = header_->writers_waiting.exchange(0) != 0;
        lock.Unlock();
        if (wake) kernel_detail::Futex_Wake(header_->not_full, kernel_detail::Wake_All);
    }
    header_ = nullptr;
    ring_ = nullptr;
    object_.Close();
}

}  // namespace platform
