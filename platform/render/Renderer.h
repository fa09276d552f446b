#pragma once

// The software renderer: draws an element tree into a frame of 800 x 480 pixels with cairo and
// pango, and on later calls draws again only what changed since (found by the runtime's change
// stamps and by comparing each element's place with the one it was drawn at), clipped to the
// rectangles that changed. Every frame goes to the display (Display.h) for captures and the
// window. UI thread only, like the elements it reads.

#include "platform/render/Display.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image_Cache.h"
#include "platform/render/Layout.h"
#include "platform/render/Text.h"
#include "platform/xaml/Items.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace platform::render {

class Line_Layers;

// A text of the last frame that does not fit where it is shown.
struct Text_Overflow {
    std::wstring name;  // the element's x:Name, else "(" + the nearest named ancestor's + ")"
    std::wstring text;
    Size needed;  // the widest line (or, for wrapped text, word) and the height of the lines
    Rect box;     // the room the element gives its text
};

// An element the last Render drew, in the order drawn.
struct Drawn_Element {
    const xaml::Element* element;
    Rect box;    // its box in the frame, cut to the views of the scroll viewers around it
    bool marks;  // it put pixels down itself: a panel without background or border does not
};

class Renderer {
public:
    // A frame of the display's size; `display` null: the frame is not published.
    explicit Renderer(Display* display = &Display::Instance());
    Renderer(int width, int height, Display* display);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Lays the tree out and draws what changed since the last call (everything the first
    // time, or after Invalidate_All). Returns the rectangles drawn; empty when nothing changed.
    const Dirty_Region& Render(xaml::Element& root);
    // The next Render draws the whole frame.
    void Invalidate_All() { invalidate_all_ = true; }
    // The next Render draws the element again: for states the runtime does not stamp.
    void Invalidate(const xaml::Element& element);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The frame: 32-bit pixels 0x00RRGGBB, rows top down, Stride() bytes apart.
    const std::uint32_t* Pixels() const;
    int Stride() const;
    // The frame as a PNG file. False with a message when it cannot be written.
    [[nodiscard]] bool Save_Png(const std::filesystem::path& path, std::string& error) const;

    // ---- Input support (see Input_Router) ----
    // The element a touch at the point reaches: the topmost visible one there that takes
    // touches, skipping disabled elements and panels without a background; null when none.
    xaml::Element* Hit_Test(xaml::Element& root, xaml::Point point);
    Layout& Get_Layout() { return layout_; }
    // The button drawn pressed (null: none).
    void Set_Pressed(xaml::Element* element);
    // The combo box whose list is open, drawn above everything (null: none).
    void Set_Drop_Down(std::shared_ptr<xaml::ComboBox> combo);
    const std::shared_ptr<xaml::ComboBox>& Drop_Down() const { return drop_down_; }
    // The open list's item at the point: its index, -1 on the list but on no item, -2 outside.
    int Drop_Down_Item_At(xaml::Point point);
    // Scrolls the open list by pixels (positive: down).
    void Scroll_Drop_Down(double pixels);
    // Scrolls a scroll viewer or list by pixels (positive: down), within what it holds.
    // False when it cannot move that way.
    bool Scroll_By(xaml::Element& element, double pixels);

    // The texts of the last frame that are cut: a line, or a word of a wrapped text, wider than
    // its element's text room, lines taller than it, a text that reaches outside an enclosing
    // element, or an image button's caption that does not fit even at the smallest size. Text
    // boxes are left out (their text scrolls), and so is what scroll viewers hold beyond their
    // own bounds. For the caption checks of the pages in every language.
    std::vector<Text_Overflow> Text_Overflows(const xaml::Element& root);

    // Elements drawn by the last Render, for benchmarks and tests.
    std::size_t Last_Drawn_Count() const { return drawn_count_; }
    // What the last Render drew, in the order drawn (after Invalidate_All: the whole frame): for
    // the checks that nothing of one page shows inside another's area. Valid until the next
    // Render; the elements are the tree's, not owned.
    const std::vector<Drawn_Element>& Last_Drawn() const { return drawn_; }
    // The whole frame drawn afresh, and what it shows as text for the bench tools: one line per
    // element drawn, in drawing order (what comes later lies on top), "kind<TAB>name<TAB>x y w
    // h<TAB>state<TAB>text" in UTF-8 (the box in whole frame pixels, cut to the scroll viewers
    // around it; the state "enabled" or "disabled", whether it takes touches as far as its own and
    // its ancestors' state goes, with ",checked" for a checked box or button; the text as
    // Shown_Text gives it, or the caption under an image button's icon, tabs and line breaks made
    // blanks), then a line per row of an open
    // drop-down list, kind "DropDownItem", named after its combo box, the selected row checked.
    std::string Frame_Record(xaml::Element& root);
    // The long lines' kept pictures (Line_Layers.h), for benchmarks and tests.
    const Line_Layers& Lines() const { return *lines_; }

private:
    struct Drop_Down_Geometry {
        Rect box;
        double item_height = 0;
        std::size_t count = 0;           // rows shown
        std::vector<std::size_t> items;  // the item of each row: hidden entries take no row
    };
    void Find_Changes(xaml::Element& root);
    void Draw(cairo_t* cr, xaml::Element& element);
    void Draw_Drop_Down(cairo_t* cr);
    Drop_Down_Geometry Drop_Down_Box();
    xaml::Element* Hit(xaml::Element& element, xaml::Point point);

    int width_, height_;
    Display* display_;
    cairo_surface_t* surface_ = nullptr;
    Text_Engine text_;
    Image_Cache images_;
    Layout layout_;
    Dirty_Region dirty_;
    std::uint64_t drawn_stamp_ = 0;
    bool invalidate_all_ = true;
    std::vector<Rect> pending_;
    std::weak_ptr<xaml::Element> focused_;
    std::weak_ptr<xaml::Element> pressed_;
    std::shared_ptr<xaml::ComboBox> drop_down_;
    double drop_down_scroll_ = 0;
    Rect drop_down_drawn_;
    std::size_t drawn_count_ = 0;
    std::vector<Drawn_Element> drawn_;
    std::unique_ptr<Line_Layers> lines_;  // the kept pictures of long lines
};

}  // namespace platform::render
