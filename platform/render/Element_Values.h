#pragma once

// What every part of the renderer reads from an element the same way: a property's value of the
// kind it expects, and a box or size less (or with) a border or padding.

#include "platform/render/Geometry.h"
#include "platform/xaml/Element.h"

#include <algorithm>
#include <variant>

namespace platform::render {

// The property's value when it holds a V, else the fallback.
template <class V>
V Value(const xaml::Element& e, xaml::Property p, V fallback) {
    const xaml::Property_Value v = e.Get_Property(p);
    if (const V* got = std::get_if<V>(&v)) return *got;
    return fallback;
}

inline Rect Deflate(const Rect& r, xaml::Thickness t) {
    return {r.x + t.left, r.y + t.top, std::max(0.0, r.width - t.left - t.right),
            std::max(0.0, r.height - t.top - t.bottom)};
}

inline Size Deflate(Size s, xaml::Thickness t) {
    return {std::max(0.0, s.width - t.left - t.right), std::max(0.0, s.height - t.top - t.bottom)};
}

inline Size Inflate(Size s, xaml::Thickness t) {
    return {s.width + t.left + t.right, s.height + t.top + t.bottom};
}

}  // namespace platform::render
