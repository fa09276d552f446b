#pragma once

// Internal to the kernel objects: one handle's hold on a named object in POSIX shared memory.
// Programs use Named_Event, Named_Mutex, Shared_Area and Msg_Queue instead.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform::kernel_detail {

// The shared-memory name of the object `name` of a kind ("event", "area", ...) in the current
// device root's namespace: "/daq.<namespace>.<kind>.<escaped name>". Every character outside
// [A-Za-z0-9_-] is escaped ("%XX", "%uXXXX", "%UXXXXXX", hex code point), so names stay
// case-sensitive and distinct. Empty when the name is empty or too long for the system.
std::string Object_Path(std::string_view kind, std::wstring_view name);

// UTF-8 text as wide text; a byte that is not part of valid UTF-8 stands for itself.
std::wstring Widen(std::string_view text);

// An object lives while a handle holds it in any process: every handle keeps a shared lock on
// the first byte of the object's file, taken on its own open file description, which the
// kernel drops when the handle closes or its process dies. A handle that can lock that byte
// exclusively is the only holder: an opener then makes the object from zeros (after removing
// one that dead holders left), a closer removes its name. Lock conversions are atomic, so no
// opener can slip in between.
class Shared_Object {
public:
    // Fills a new object whose bytes are all zero; false refuses it.
    using Initializer = std::function<bool(void* base, std::size_t size)>;
    // Judges an object that other handles hold; false refuses it.
    using Acceptor = std::function<bool(void* base, std::size_t size)>;

    Shared_Object() = default;
    ~Shared_Object();
    Shared_Object(Shared_Object&& other) noexcept;
    Shared_Object& operator=(Shared_Object&& other) noexcept;
    Shared_Object(const Shared_Object&) = delete;
    Shared_Object& operator=(const Shared_Object&) = delete;

    // Creates the object `path` with `size` bytes, or opens it at the size it has. `reserve`
    // bytes from the start get their memory at once, so that a full memory file system fails
    // the open instead of killing a later writer. False when the object cannot be had.
    [[nodiscard]] bool Open(const std::string& path, std::size_t size, std::size_t reserve,
                            const Initializer& initialize, const Acceptor& accept);
    void Close();

    bool Valid() const { return base_ != nullptr; }
    void* Base() const { return base_; }
    std::size_t Size() const { return size_; }

    // Gives memory to the bytes [from, to) of the object; false when the system has none left.
    [[nodiscard]] bool Reserve(std::size_t from, std::size_t to) const;
    // Returns the memory of the bytes [from, to) to the system; they read as zero afterwards.
    void Release(std::size_t from, std::size_t to) const;

    // Role marks: a handle that plays a role (a queue's reader) holds a shared lock on the
    // role's byte for as long as it is open; others ask whether anyone else holds one.
    [[nodiscard]] bool Mark_Role(int role_byte) const;
    void Unmark_Role(int role_byte) const;
    bool Role_Held_Elsewhere(int role_byte) const;

private:
    std::string path_;
    int fd_ = -1;
    void* base_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform::kernel_detail
