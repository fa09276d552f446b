#include "platform/render/Mouse_Points.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace platform::render {

namespace {

// More than a page asks for at once: a slow UI thread loses only the oldest positions.
constexpr std::size_t Kept = 256;

std::mutex mutex;
std::deque<Mouse_Point> trail;

}  // namespace

void Record_Mouse_Point(double x, double y, bool new_touch) {
    std::lock_guard lock(mutex);
    if (new_touch) trail.clear();
    trail.push_back({static_cast<int>(std::lround(x * 4)), static_cast<int>(std::lround(y * 4))});
    while (trail.size() > Kept) trail.pop_front();
}

bool Get_Mouse_Move_Points(Mouse_Point* points, int capacity, int* count) {
    if (count) *count = 0;
    if (points == nullptr || count == nullptr || capacity <= 0) return false;
    std::lock_guard lock(mutex);
    const std::size_t taken = std::min(trail.size(), static_cast<std::size_t>(capacity));
    std::copy(trail.end() - static_cast<std::ptrdiff_t>(taken), trail.end(), points);
    trail.clear();
    *count = static_cast<int>(taken);
    return true;
}

}  // namespace platform::render
