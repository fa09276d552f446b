#pragma once

// Drawing of one element of each kind, in its arranged box: the part of the renderer that knows
// how each control looks.

#include "platform/render/Layout.h"

typedef struct _cairo cairo_t;

namespace platform::render {

struct Paint_State {
    const xaml::Element* focused = nullptr;
    const xaml::Element* pressed = nullptr;
};

// Draws what the element shows beneath its children.
void Paint_Element(cairo_t* cr, const xaml::Element& element, const Node& node, const Paint_State& state);
// Draws what lies above its children (the scroll position of a scroll viewer or list).
// An entry of a list whose content is a colour field (a border or rectangle with a background or
// fill, as the colour lists hold), drawn as that field within the room; false for any other entry.
bool Paint_Swatch(cairo_t* cr, const xaml::Element& item, const Rect& room);
// Whether the entry is such a colour field.
bool Is_Swatch(const xaml::Element& item);
void Paint_Element_Over(cairo_t* cr, const xaml::Element& element, const Node& node);

void Set_Color(cairo_t* cr, xaml::Color color);
void Draw_Text(cairo_t* cr, const Text_Layout& layout, double x, double y, xaml::Color color);

}  // namespace platform::render
