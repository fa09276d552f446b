// Finding the element under a touch.

#include "platform/render/Element_Values.h"
#include "platform/render/Renderer.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace platform::render {

using xaml::Element;
using xaml::Element_Kind;
using xaml::Property;
using Brush = std::shared_ptr<xaml::Solid_Color_Brush>;

namespace {

bool Has_Brush(const Element& e, Property p) {
    return e.Applies(p) && Value<Brush>(e, p, nullptr) != nullptr;
}

// A finger is wider than a line: lines take touches this many pixels to either side.
constexpr double Touch_Slop = 4;

bool Shape_Takes(const Element& e, const Node& node, xaml::Point p) {
    const bool filled = Has_Brush(e, Property::Fill);
    const bool stroked = Has_Brush(e, Property::Stroke);
    if (!filled && !stroked) return false;
    const Rect& b = node.bounds;
    switch (e.Kind()) {
        case Element_Kind::Rectangle: return b.Contains(p.x, p.y);
        case Element_Kind::Ellipse: {
            if (b.Empty()) return false;
            const double dx = (p.x - b.x - b.width / 2) / (b.width / 2);
            const double dy = (p.y - b.y - b.height / 2) / (b.height / 2);
            return dx * dx + dy * dy <= 1;
        }
        case Element_Kind::Polyline: {
            const auto points = Value<std::shared_ptr<xaml::Point_Collection>>(e, Property::Points, nullptr);
            if (!points || points->Size() == 0) return false;
            const double reach = Value<double>(e, Property::StrokeThickness, 1.0) / 2 + Touch_Slop;
            const auto& list = points->Points();
            for (std::size_t i = 0; i < list.size(); ++i) {
                const xaml::Point a{b.x + list[i].x, b.y + list[i].y};
                const xaml::Point c =
                    i + 1 < list.size() ? xaml::Point{b.x + list[i + 1].x, b.y + list[i + 1].y} : a;
                const double vx = c.x - a.x, vy = c.y - a.y, length2 = vx * vx + vy * vy;
                const double t =
                    length2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / length2, 0.0, 1.0) : 0;
                const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
                if (dx * dx + dy * dy <= reach * reach) return true;
            }
            return false;
        }
        case Element_Kind::Path: {
            if (!node.geometry || node.geometry->pieces.empty()) return false;
            // Paths are mostly icons on buttons: their box takes the touch.
            return b.Contains(p.x, p.y);
        }
        default: return false;
    }
}

// Whether the element itself (not a child) takes a touch at the point.
bool Takes_Touch(const Element& e, const Node& node, xaml::Point p) {
    switch (e.Kind()) {
        case Element_Kind::Grid:
        case Element_Kind::StackPanel:
        case Element_Kind::Canvas:
            // A panel without a background lets touches through to what lies below; a
            // transparent background takes them (an annotation surface over the page).
            return Has_Brush(e, Property::Background) && node.bounds.Contains(p.x, p.y);
        case Element_Kind::Border:
        case Element_Kind::UserControl:
            return (Has_Brush(e, Property::Background) || Has_Brush(e, Property::BorderBrush)) &&
                   node.bounds.Contains(p.x, p.y);
        case Element_Kind::Rectangle:
        case Element_Kind::Ellipse:
        case Element_Kind::Path:
        case Element_Kind::Polyline: return Shape_Takes(e, node, p);
        default: return node.bounds.Contains(p.x, p.y);
    }
}

}  // namespace

Element* Renderer::Hit_Test(Element& root, xaml::Point point) {
    if (layout_.Find(&root) == nullptr) Render(root);
    return Hit(root, point);
}

Element* Renderer::Hit(Element& element, xaml::Point point) {
    const Node* node = layout_.Find(&element);
    if (!node || !node->visible || node->pass != layout_.Pass()) return nullptr;
    // A disabled element takes no touch; the touch reaches what lies beneath it.
    if (!element.Get_Is_Enabled()) return nullptr;
    if (node->clipped && !node->clip.Contains(point.x, point.y)) return nullptr;
    if (!node->extent.Contains(point.x, point.y)) return nullptr;
    if (element.Kind() != Element_Kind::ComboBox) {
        std::vector<Element*> order;
        Layout::Drawing_Order(element, order);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (Element* hit = Hit(**it, point)) return hit;
        }
    }
    return Takes_Touch(element, *node, point) ? &element : nullptr;
}

}  // namespace platform::render
