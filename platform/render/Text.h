#pragma once

// Text measured and laid out by pango, for every language the pages show: the fonts of the
// device's markup are looked up by name and fall back, glyph by glyph, to the installed fonts
// that have the characters (DejaVu for Latin, Greek and Cyrillic; WenQuanYi for Chinese,
// Japanese and Korean).

#include "platform/render/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace platform::render {

struct Text_Style {
    std::wstring family;  // empty: the default face
    double size = 15;     // pixels
    bool bold = false;
    int alignment = 0;       // 0 left, 1 centre, 2 right (within the wrap width)
    double wrap_width = -1;  // -1: one line; else the width at which lines break
    // Lines break between words only; with this, a word wider than the wrap width also breaks
    // between its characters rather than standing out of it.
    bool break_words = false;
    bool operator==(const Text_Style&) const = default;
};

// A laid-out text, kept while its text and style stay the same.
class Text_Layout {
public:
    Text_Layout(PangoLayout* layout, Size size, double font_size = 15, double left = 0,
                double widest_line = -1);
    ~Text_Layout();
    Text_Layout(const Text_Layout&) = delete;
    Text_Layout& operator=(const Text_Layout&) = delete;
    Size Extent() const { return size_; }
    // How far right of the point it is drawn at its lines begin: a layout that centres (or
    // right-aligns) its lines within its wrap width draws them there, not at its left edge.
    double Left() const { return left_; }
    // The size of its font in pixels, as laid out (a fitted caption's may be below its look's).
    double Font_Size() const { return font_size_; }
    // The width of its widest line as laid out: beyond Extent()'s width where a word wider than
    // the wrap width stands out of it.
    double Widest_Line() const { return widest_line_; }
    int Line_Count() const;
    PangoLayout* Pango() const { return layout_; }
    // The x position of the caret before the character at `index` (in wide characters).
    double Caret_X(std::size_t index, const std::wstring& text) const;

private:
    PangoLayout* layout_;
    Size size_;
    double font_size_;
    double left_;
    double widest_line_;
    // For each run of glyphs (in the order pango's iterator walks them), the glyphs before which
    // a new stroke of the pen begins: empty where every run can be drawn in one.
    std::vector<std::vector<int>> run_breaks_;
    friend class Text_Engine;
};

class Text_Engine {
public:
    Text_Engine();
    ~Text_Engine();
    Text_Engine(const Text_Engine&) = delete;
    Text_Engine& operator=(const Text_Engine&) = delete;

    // The layout of the text in the style; laid out once and then taken from the cache.
    std::shared_ptr<const Text_Layout> Layout(const std::wstring& text, const Text_Style& style);
    // The height of one line of the style.
    double Line_Height(const Text_Style& style);
    // Draws the layout with its top-left corner at the current point of the context.
    static void Show(cairo_t* cr, const Text_Layout& layout);

    // The cache keeps two generations of at most this many layouts: the texts used since the
    // current one began and those of the one before. A page shows a few hundred texts; the live
    // values it shows change all the time and are laid out anew.
    static constexpr std::size_t Generation_Limit = 512;
    std::size_t Cache_Size() const { return cache_.size() + previous_.size(); }

private:
    std::string Key(const std::wstring& text, const Text_Style& style) const;
    void Keep(std::string key, std::shared_ptr<const Text_Layout> layout);
    PangoContext* context_ = nullptr;
    std::unordered_map<std::string, std::shared_ptr<const Text_Layout>> cache_, previous_;
};

}  // namespace platform::render
