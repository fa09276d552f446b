/*
 * Keeps named connection records in one text file and offers a read (Load) and a read-modify-write
 * (Change). Both decode the whole file into a vector; Change lets its callback edit the vector
 * and, if the callback asks for it, encodes and replaces the file whole. Load takes no lock,
 * because it sees either the old file or the new one, while Change holds a lock from the read to
 * the write so that concurrent changes are not lost.
 */
#include "platform/wlan/Connection_Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/Device_Root.h"
#include "platform/Unique_Fd.h"
#include "platform/drivers/Board_Link.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/Wide_Text.h"

namespace platform::wlan::store {
namespace {

std::filesystem::path Folder() { return Device_Root() / "wlan"; }
std::filesystem::path Store_File() { return Folder() / "connections"; }

bool Make_Folder() {
    if (::mkdir(Folder().c_str(), 0700) != 0 && errno != EEXIST) return false;
    // A folder left by an older run with wider rights is narrowed: the file names keys.
    return ::chmod(Folder().c_str(), 0700) == 0;
}

std::optional<std::string> Read_File(const std::filesystem::path& file) {
    Unique_Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // No file yet counts as an empty store, so a first Change can add to it. Other errors are
        // kept apart, or Change would write an almost empty list over a store it merely failed to
        // read.
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// One line per connection: the name (UTF-8) and the record, both as hex.
std::vector<Stored_Connection> Decode(const std::string& text) {
    std::vector<Stored_Connection> connections;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line end is still read; `at` then becomes size + 1, which ends the
        // loop.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        // For "4142 0102" the name is "AB" and the record is the two bytes 01 02.
        std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        auto name = board_link::From_Hex(line.substr(0, space));
        auto record = board_link::From_Hex(line.substr(space + 1));
        if (!name || !record) continue;  // a damaged line loses that connection only
        connections.push_back(
            {From_Utf8({reinterpret_cast<const char*>(name->data()), name->size()}), std::move(*record)});
    }
    return connections;
}

std::string Encode(const std::vector<Stored_Connection>& connections) {
    std::string text;
    for (const auto& c : connections) {
        std::string name = To_Utf8(c.name);
        text += board_link::To_Hex(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
        text += ' ';
        text += board_link::To_Hex(c.record.data(), c.record.size());
        text += '\n';
    }
    return text;
}

// Owner-only whatever the file had: it holds the networks' keys.
bool Write_Whole(const std::string& text) {
    return platform::fs::Replace_Host_File(
               Store_File(), [&text](int fd) { return platform::fs::Write_All(fd, text); }, 0600, true) == 0;
}

// Locks a file of its own and not the store: the store is replaced by renaming, so a lock on it
// would stay with the old file while the next process locked the new one.
class Store_Lock {
public:
    Store_Lock() : fd_(::open((Folder() / "connections.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_.Get() >= 0) {
            while (::flock(fd_.Get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    explicit operator bool() const { return fd_.Get() >= 0; }

private:
    Unique_Fd fd_;  // closing it releases the lock
};

}  // namespace

bool Same_Name(std::wstring_view a, std::wstring_view b) { return Equal_No_Case(a, b); }

std::optional<std::vector<Stored_Connection>> Load() {
    auto text = Read_File(Store_File());
    if (!text) return std::nullopt;
    return Decode(*text);
}

bool Change(const std::function<bool(std::vector<Stored_Connection>&)>& change) {
    // The folder comes first, since the lock file is created in it.
    if (!Make_Folder()) return false;
    Store_Lock lock;
    if (!lock) return false;
    auto text = Read_File(Store_File());
    if (!text) return false;
    auto connections = Decode(*text);
    // A callback that declines still gives true, because the result tells only whether the store
    // could be used. A caller that needs the reason lets the callback set it.
    if (!change(connections)) return true;
    return Write_Whole(Encode(connections));
}

}  // namespace platform::wlan::store
