#pragma once

// Places every element of a tree in the frame: a measure pass (what size each element wants,
// given the room offered) and an arrange pass (where it stands), as the device's runtime lays
// out Grid rows and columns, StackPanel, Canvas positions, Border, ScrollViewer and the
// controls. The result is kept per element for drawing, for redrawing only what changed, and
// for finding the element under a touch.

#include "platform/render/Geometry.h"
#include "platform/render/Image_Cache.h"
#include "platform/render/Path_Data.h"
#include "platform/render/Text.h"
#include "platform/xaml/Element.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

namespace platform::render {

// Text properties that an element takes from its enclosing elements unless it sets its own.
struct Text_Look {
    std::wstring family;
    double size = 15;
    bool bold = false;
    xaml::Color foreground{255, 0, 0, 0};
    bool operator==(const Text_Look&) const = default;
};

struct Node {
    std::uint64_t pass = 0;         // the layout pass that last reached the element
    bool visible = false;           // not collapsed, itself or any ancestor
    Size desired;                   // margin included
    Size offered{-1, -1};           // the room of the last measure
    std::uint64_t measured_at = 0;  // change stamp when it was measured
    Text_Look inherited;            // the look its parent passed down at that measure
    Rect arranged_slot;             // the slot of the last arrange that reached the element
    std::uint64_t arranged_at = 0;  // change stamp of that arrange
    Rect bounds;                    // the arranged box, margin excluded, in frame pixels
    Rect extent;                    // what the element and its descendants may paint
    Rect clip;                      // the view of the enclosing scroll viewers; empty: none
    bool clipped = false;
    Text_Look look;
    std::shared_ptr<const Text_Layout> text;  // the text the element shows itself, if any
    // An image button's caption (its Tag) and where it stands, under the icon.
    std::shared_ptr<const Text_Layout> caption;
    Rect caption_box;
    bool caption_cut = false;  // even the smallest size leaves a word or a line outside its box
    // The narrowest width (margin included) at which the caption's longest word still fits, at
    // the caption's own size and at its floor; 0 for an element without such a caption.
    double least_width = 0;
    double least_width_at_floor = 0;
    // A text fitted to its room (TextWrapping="WrapOrShrink"): what it was fitted for and the
    // size and lines found. A live value changes its digits at every update but seldom its
    // length: a text of the same length in the same room and look is laid out at the size found
    // and fitted anew only when it no longer fits there. A panel may measure it in a guessed room
    // and then in its own, and a value's length goes back and forth (a sign, a tenth digit): the
    // fits of the last few lengths and rooms are kept.
    struct Fitted {
        std::size_t length = 0;
        Size room{-1, -1};
        Text_Style look;
        double size = 0;
        int lines = 0;
        bool break_words = false;
        bool valid = false;
    };
    std::array<Fitted, 8> fitted{};
    std::size_t next_fitted = 0;
    std::shared_ptr<const Picture> picture;         // an Image's picture
    std::shared_ptr<const Path_Geometry> geometry;  // a Path's geometry
    double scroll_offset = 0;                       // a scroll viewer or list: its offset as last laid out
    double content_height = 0;                      // a scroll viewer or list: height of what it holds

    // The element the node was made for: an element made where a dropped one lay takes its
    // address, and must not inherit its text, picture or sizes.
    std::weak_ptr<const xaml::Element> element;

    // What the renderer drew for the element in the last frame.
    Rect drawn_extent;
    Rect drawn_bounds;
    Text_Look drawn_look;
    bool drawn_visible = false;
};

class Layout {
public:
    Layout(Text_Engine& text, Image_Cache& images) : text_(text), images_(images) {}

    // Lays the tree out into the viewport (the root fills it). Subtrees in which nothing changed
    // since they were last placed in the same slot keep their places, unless `full`; a caller
    // that moved something the change stamps do not show asks for `full`.
    void Run(xaml::Element& root, const Rect& viewport, bool full = false);
    std::uint64_t Pass() const { return pass_; }

    Node* Find(const xaml::Element* element) {
        const auto it = nodes_.find(element);
        return it == nodes_.end() ? nullptr : &it->second;
    }
    std::unordered_map<const xaml::Element*, Node>& Nodes() { return nodes_; }

    // The children in drawing order: by Canvas.ZIndex, then by their order.
    static void Drawing_Order(const xaml::Element& element, std::vector<xaml::Element*>& out);

    // The chrome (border and padding) a control draws around its content.
    static xaml::Thickness Chrome(const xaml::Element& element);
    // The text style of an element from its look, for laying out its text.
    static Text_Style Style_Of(const xaml::Element& element, const Text_Look& look);
    // A button, repeat, toggle or radio button whose content is an element (its icon): drawn as
    // a button face, with its Tag as a caption under the icon, as the device's image-button
    // styles show it.
    static bool Is_Image_Button(const xaml::Element& element);
    // The smallest font an image button's caption steps down to: the toolbar caption's floor, or
    // the body text's for a caption of data (TextWrapping="WrapOrShrink").
    static double Caption_Floor(const xaml::Element& element);
    // Whether the element's text wraps (TextWrapping="Wrap"); a button's then also steps its
    // font down to fit its face, and `caption_cut` tells when even the floor does not. A button
    // or check box with TextWrapping="WrapOrShrink" wraps so too and, at the floor, breaks a
    // word too wide for its face between its characters.
    static bool Wraps(const xaml::Element& element);
    static bool Breaks_Long_Words(const xaml::Element& element);
    // A text block that keeps its text inside its box (TextWrapping="WrapOrShrink"): on more
    // lines, then smaller, down to the body text floor; `caption_cut` tells when even that fails.
    static bool Shrinks_To_Fit(const xaml::Element& element);
    Text_Engine& Text() { return text_; }
    Image_Cache& Images() { return images_; }

private:
    static constexpr double Infinite = std::numeric_limits<double>::infinity();

    Size Measure(xaml::Element& element, Size room, const Text_Look& parent_look);
    // The size of what is inside the element's margin, by its kind.
    Size Measure_Content(xaml::Element& element, Node& node, Size room);
    void Arrange(xaml::Element& element, const Rect& slot, const Rect& clip, bool clipped);
    // Marks the descendants that the last pass reached as reached by this one.
    void Keep_Places(const xaml::Element& element);
    // Places what is inside the element's box, by its kind.
    void Arrange_Content(xaml::Element& element, Node& node);
    void Arrange_Child(xaml::Element& child, const Rect& slot, Node& parent);

    // The panels (Layout_Panels.cpp).
    Size Measure_Grid(xaml::Element& grid, Node& node, Size room);
    void Arrange_Grid(xaml::Element& grid, Node& node, const Rect& inner);
    Size Measure_Stack_Panel(xaml::Element& panel, const Text_Look& look, Size room);
    void Arrange_Stack_Panel(xaml::Element& panel, Node& node);
    Size Measure_Canvas(xaml::Element& canvas, const Text_Look& look);
    void Arrange_Canvas(xaml::Element& canvas, Node& node);
    Size Measure_List_Box(xaml::Element& list, const Text_Look& look, Size room);
    // A list box's items or a scroll viewer's content, at the element's scroll offset.
    void Arrange_Scrolled(xaml::Element& element, Node& node);

    // The controls, the shapes and the text.
    Size Measure_Combo_Box(xaml::Element& box, const Text_Look& look, Size room);
    Size Measure_Shape(xaml::Element& shape);  // a Path or a Polyline
    // A Path's geometry parsed once for each text of path data.
    std::shared_ptr<const Path_Geometry> Geometry_Of(const std::wstring& data);
    Size Measure_Image(xaml::Element& image, Size room);
    Size Measure_Text_Block(xaml::Element& block, const Node& node, const Text_Look& look, Size room);
    Size Measure_Text_Box(xaml::Element& box, const Node& node, const Text_Look& look, Size room);
    void Arrange_Text(xaml::Element& element, Node& node);
    // Borders, buttons, check boxes, items, scroll viewers: one child, or a text, in the chrome.
    Size Measure_Content_Control(xaml::Element& control, const Text_Look& look, Size room);
    Size Measure_Image_Button(xaml::Element& button, const Text_Look& look, Size inner);
    Size Measure_Content_Text(xaml::Element& control, const Text_Look& look, Size inner);
    void Arrange_Content_Control(xaml::Element& control, Node& node);
    void Arrange_Image_Button(xaml::Element& button, const Rect& inner);
    // The caption laid out to fit the width (and the height, when it is finite) at the look's
    // size or, where a word or the lines do not fit, a smaller one, down to the floor of its
    // role and never below it, where a bold one gives up its weight: what does not fit then is
    // cut, for the page to give it room, or, with `break_words`, a word too wide for the width
    // breaks between its characters where the lines then fit (a text of data, such as a name,
    // which no room the page could give would hold). `alignment`: of its lines (0 left,
    // 1 centred).
    std::shared_ptr<const Text_Layout> Caption_For(const Text_Look& look, const std::wstring& caption,
                                                   Size room, double floor, bool& cut, int alignment = 1,
                                                   bool break_words = false);
    // The text at the largest size from the look's down to `floor` whose lines stand within
    // `room` (words whole, lines broken between them); at the floor, a word too wide for the
    // room breaks between its characters where the lines then fit; `cut` when even they do not.
    // `node`: its last fits, taken for a text of the same length, and kept.
    std::shared_ptr<const Text_Layout> Shrunk_To_Fit(const Text_Style& style, const std::wstring& text,
                                                     Size room, double floor, bool& cut, Node& node);
    std::shared_ptr<const Text_Layout> Text_For(const xaml::Element& element, const Node& node,
                                                const std::wstring& text, double wrap_width);

    Text_Engine& text_;
    Image_Cache& images_;
    std::unordered_map<const xaml::Element*, Node> nodes_;
    std::unordered_map<std::wstring, std::shared_ptr<const Path_Geometry>> geometries_;
    std::uint64_t pass_ = 0;
    bool full_ = false;
};

// The text an element shows itself: a text block's or text box's text, a content control's
// text content, a password box's dots, a combo box's selected item. Empty for others.
std::wstring Shown_Text(const xaml::Element& element);

// The width of the widest word of a text (split at blanks) in the style, on one line: what a
// wrapped text needs so that no word is broken.
double Widest_Word(Text_Engine& engine, const std::wstring& text, Text_Style style);

}  // namespace platform::render
