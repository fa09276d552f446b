/*
 * Holds the conversions between characters, key codes and text encodings, and the change tracking
 * behind shared resources. A resource that changes takes a stamp from one process-wide counter,
 * keeps it, and publishes it as the latest resource change. Taking a stamp also wakes threads
 * blocked in Wait_For_Change, which compare the counter with the value they last saw. Setters that
 * would leave a resource as it was take no stamp, so they wake nobody.
 */
#include "platform/xaml/Xaml_Types.h"

#include "platform/xaml/Resources.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cwctype>
#include <mutex>

namespace platform::xaml {

namespace {

// Markup tag of each kind, in the order of Element_Kind.
constexpr std::array<std::string_view, 25> Kind_Names{
    "Grid",         "StackPanel", "Canvas",       "Border",       "ScrollViewer", "TextBlock", "TextBox",
    "PasswordBox",  "Button",     "RepeatButton", "ToggleButton", "RadioButton",  "CheckBox",  "ComboBox",
    "ComboBoxItem", "ListBox",    "ListBoxItem",  "Slider",       "ProgressBar",  "Rectangle", "Ellipse",
    "Path",         "Polyline",   "Image",        "UserControl",
};
// Catches a kind added without its tag, as long as UserControl stays the last enumerator. A
// changed order is not caught.
static_assert(Kind_Names.size() == static_cast<std::size_t>(Element_Kind::UserControl) + 1);

std::atomic<std::uint64_t> change_sequence{0};
std::atomic<std::uint64_t> resource_sequence{0};

}  // namespace

// The index is not checked, so the kind must be a declared enumerator.
std::string_view Kind_Name(Element_Kind kind) { return Kind_Names[static_cast<std::size_t>(kind)]; }

// Letters fold to their capital: 'c' gives 2 + 65 = 67, the same as 'C'. Digits are their own
// code, so '7' gives 55. A character without a mapping gives 0.
int Key_Code_Of(wchar_t character) {
    if (character >= L'a' && character <= L'z') return character - L'a' + 'A';
    if ((character >= L'A' && character <= L'Z') || (character >= L'0' && character <= L'9')) {
        return character;
    }
    switch (character) {
        case L'-': return Key::Minus;
        case L'.': return Key::Period;
        case L' ': return 32;
        case L'\r':
        case L'\n': return Key::Enter;
        case L'\b': return Key::Back;
        case L'\t': return Key::Tab;
        default: return 0;
    }
}

// Decodes one sequence per round: the lead byte gives the first bits and the number of bytes to
// follow, each of which adds six bits. For C3 A9 the lead leaves 3 with one byte to follow, and (3
// << 6) | 0x29 is 233, the letter é. Malformed input never fails; it yields U+FFFD.
std::wstring Widen(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = 0;
        std::size_t extra = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a lead, or a byte from F8 up, which no sequence starts
            // with.
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        // Must come before the loop below, which reads up to i + extra. E2 82 at the end needs
        // index 2 of a text of 2 bytes, so it becomes one U+FFFD.
        if (i + extra >= utf8.size()) {  // a sequence cut short at the end
            out.push_back(L'\uFFFD');
            break;
        }
        bool valid = true;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out.push_back(L'\uFFFD');
            // Skips the lead byte only, so the byte that broke the sequence is read again on its
            // own: C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        i += extra + 1;
    }
    return out;
}

// Picks the shortest form for each code. The euro sign, 20AC, takes three bytes: E0 | 2, 80 | 2
// and 80 | 2C, that is E2 82 AC.
std::string Narrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto code = static_cast<std::uint32_t>(wc);
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// ---- Change stamps and shared resources ----

namespace {
// Waiters of Wait_For_Change. A change looks at the count after taking its stamp and a waiter
// counts itself before it looks at the stamp, so one of the two always sees the other; a change
// with nobody waiting costs no lock.
std::atomic<int> change_waiters{0};
std::mutex change_lock;
// Never destroyed: a thread may wait on it while an exit() runs the static destructors.
std::condition_variable& Change_Wake() {
    static auto* const wake = new std::condition_variable;
    return *wake;
}
}  // namespace

std::uint64_t Next_Change_Stamp() {
    // fetch_add returns the old count, so the first stamp is 1 and 0 means that nothing has
    // changed yet.
    const std::uint64_t stamp = change_sequence.fetch_add(1) + 1;
    if (change_waiters.load() != 0) Wake_Change_Waiters();
    return stamp;
}

// True when the count differs from since, at once if it already does; false when stop or the
// deadline ended the wait. Setting stop wakes nobody by itself: call Wake_Change_Waiters after it,
// or the waiter may sleep until the next change or the deadline.
bool Wait_For_Change(std::uint64_t since, const std::atomic<bool>& stop,
                     std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(change_lock);
    change_waiters.fetch_add(1);
    Change_Wake().wait_until(lock, deadline, [&] { return change_sequence.load() != since || stop.load(); });
    change_waiters.fetch_sub(1);
    return change_sequence.load() != since;
}

// Taking the lock, though it guards no data here, waits out a thread that has tested its condition
// but is not asleep yet. Without it the notification could fall into that gap and be lost.
void Wake_Change_Waiters() {
    { std::lock_guard lock(change_lock); }
    Change_Wake().notify_all();
}

std::uint64_t Last_Change_Stamp() { return change_sequence.load(); }
std::uint64_t Last_Resource_Change() { return resource_sequence.load(); }

// A new resource counts as a change, so its stamp is never 0.
Shared_Resource::Shared_Resource() { Mark_Changed(); }

void Shared_Resource::Mark_Changed() {
    changed_at_ = Next_Change_Stamp();
    resource_sequence.store(changed_at_);
}

void Solid_Color_Brush::Set_Color(Color color) {
    if (color == color_) return;
    color_ = color;
    Mark_Changed();
}

void Point_Collection::Append(Point point) {
    points_.push_back(point);
    Mark_Changed();
}

bool Point_Collection::Insert(std::size_t index, Point point) {
    // An index equal to the size is allowed and appends: with 3 points, 3 is accepted and 4
    // refused. Remove_At refuses 3 as well.
    if (index > points_.size()) return false;
    points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(index), point);
    Mark_Changed();
    return true;
}

bool Point_Collection::Remove_At(std::size_t index) {
    if (index >= points_.size()) return false;
    points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(index));
    Mark_Changed();
    return true;
}

void Point_Collection::Clear() {
    if (points_.empty()) return;
    points_.clear();
    Mark_Changed();
}

// An index past the end gives the point (0, 0), which looks the same as a stored point at the
// origin.
Point Point_Collection::Get(std::size_t index) const {
    return index < points_.size() ? points_[index] : Point{};
}

void Bitmap_Image::Set_Uri_Source(std::wstring uri) {
    if (uri == uri_) return;
    uri_ = std::move(uri);
    Mark_Changed();
}

}  // namespace platform::xaml
