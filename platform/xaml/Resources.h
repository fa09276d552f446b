#pragma once

// Objects that elements share rather than own: brushes, point collections and images, and the
// change stamps by which a renderer finds what to draw again.
//
// Every change to an element or to one of these objects takes a new stamp from one increasing
// sequence. An element keeps the stamp of its own last change and the newest stamp of its
// subtree; a shared object keeps its own. A renderer that drew a frame at stamp S redraws an
// element whose stamp, or the stamp of a brush, point collection or image it shows, is above S,
// and need not enter a subtree whose subtree stamp is not above S unless a shared object changed
// after S (Last_Resource_Change).

#include "platform/xaml/Xaml_Types.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::xaml {

// A new stamp, above every stamp handed out before.
std::uint64_t Next_Change_Stamp();
// The newest stamp handed out so far.
std::uint64_t Last_Change_Stamp();
// The newest stamp of a change to a brush, point collection or image.
std::uint64_t Last_Resource_Change();
// Sleeps until a stamp above `since` has been handed out, `stop` is true (after
// Wake_Change_Waiters) or the deadline passes; true when there is a newer stamp. Lets a screen
// with nothing to draw sleep instead of looking on a period.
bool Wait_For_Change(std::uint64_t since, const std::atomic<bool>& stop,
                     std::chrono::steady_clock::time_point deadline);
// Ends the waits of Wait_For_Change so that they look at their stop flags.
void Wake_Change_Waiters();

class Shared_Resource {
public:
    virtual ~Shared_Resource() = default;
    std::uint64_t Changed_At() const { return changed_at_; }

protected:
    Shared_Resource();
    void Mark_Changed();

private:
    std::uint64_t changed_at_ = 0;
};

class Solid_Color_Brush : public Shared_Resource {
public:
    explicit Solid_Color_Brush(Color color = {}) : color_(color) {}
    Color Get_Color() const { return color_; }
    void Set_Color(Color color);

private:
    Color color_;
};

// The points of a polyline, in drawing order.
class Point_Collection : public Shared_Resource {
public:
    void Append(Point point);
    // False when the index is above the size.
    [[nodiscard]] bool Insert(std::size_t index, Point point);
    [[nodiscard]] bool Remove_At(std::size_t index);
    void Clear();
    std::size_t Size() const { return points_.size(); }
    // (0, 0) for an index out of range.
    Point Get(std::size_t index) const;
    const std::vector<Point>& Points() const { return points_; }

private:
    std::vector<Point> points_;
};

// An image file shown by Image elements; the path is a file of the program's resources or a
// device file (a stored screen capture).
class Bitmap_Image : public Shared_Resource {
public:
    explicit Bitmap_Image(std::wstring uri = {}) : uri_(std::move(uri)) {}
    const std::wstring& Get_Uri_Source() const { return uri_; }
    void Set_Uri_Source(std::wstring uri);

private:
    std::wstring uri_;
};

}  // namespace platform::xaml
