#pragma once

// Objects of the runtime's own that a program creates by class id through the application object
// and hands to elements, as the device's runtime hands out its platform objects.
//
// `Render_Options` is the one such class: a drawing setting shared by every element that holds
// it, so a program changes how a whole page draws through one object. The renderer honours its
// edge smoothing for the shapes and lines of the element that holds it and of that element's
// children (an element's own options win over an ancestor's).

#include "platform/xaml/Xaml_Types.h"

#include <atomic>
#include <cstdint>

namespace platform::xaml {

// The identifier of an interface through which an object is taken (a GUID on the device).
struct Interface_Id {
    std::uint64_t high = 0, low = 0;
    auto operator<=>(const Interface_Id&) const = default;
};

class Platform_Object {
public:
    virtual ~Platform_Object() = default;
    virtual bool Supports(const Interface_Id& id) const = 0;
};

// How the edges of shapes and lines are smoothed; Default leaves the renderer's own choice.
enum class Edge_Smoothing : std::uint8_t { Default, None, Gray, Fast, Good, Best };

// {ED15A81C-4974-4BD7-A3C1-227A2F5516AD}, taken through {10863250-A026-4A23-820A-81C3894E90DA}.
inline constexpr Class_Id Render_Options_Class{0xED15A81C49744BD7u, 0xA3C1227A2F5516ADu};
inline constexpr Interface_Id Render_Options_Interface{0x10863250A0264A23u, 0x820A81C3894E90DAu};

class Render_Options : public Platform_Object {
public:
    bool Supports(const Interface_Id& id) const override { return id == Render_Options_Interface; }
    // Read by the renderer while the UI thread may change it.
    Edge_Smoothing Get_Edge_Smoothing() const { return smoothing_.load(); }
    void Set_Edge_Smoothing(Edge_Smoothing smoothing) { smoothing_.store(smoothing); }

private:
    std::atomic<Edge_Smoothing> smoothing_{Edge_Smoothing::Default};
};

}  // namespace platform::xaml
