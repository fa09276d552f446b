#include "platform/render/Text.h"

#include "platform/xaml/Xaml_Types.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::render {

namespace {

// Faces that stand behind every family the markup names: the first has Latin, Greek and
// Cyrillic, the second the characters of Chinese, Japanese and Korean.
constexpr const char* Fallback_Families = "DejaVu Sans,WenQuanYi Micro Hei";

// Where a run of glyphs is drawn in more than one stroke. Cairo lays a stroke whose glyphs' boxes
// meet (a kerned pair such as "Te" or "Ty") on the frame through a mask as large as those boxes,
// which it takes from the unhinted outlines, while the glyphs it puts in the mask are hinted: the
// bar of a T then stands a pixel row above the mask and is lost. A stroke whose boxes stay apart
// keeps every glyph whole where no clip cuts its box; so a run is cut before every glyph whose box
// meets those of the glyphs before it in its stroke.
std::vector<int> Run_Breaks(const PangoLayoutRun& run) {
    std::vector<int> breaks;
    cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.item->analysis.font));
    if (font == nullptr || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return breaks;
    const PangoGlyphString& glyphs = *run.glyphs;
    int at = 0;
    bool open = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < glyphs.num_glyphs; ++i) {
        const PangoGlyphInfo& g = glyphs.glyphs[i];
        const double x = static_cast<double>(at + g.geometry.x_offset) / PANGO_SCALE;
        const double y = static_cast<double>(g.geometry.y_offset) / PANGO_SCALE;
        at += g.geometry.width;
        if (g.glyph == PANGO_GLYPH_EMPTY || (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) continue;
        cairo_glyph_t glyph{g.glyph, 0, 0};
        cairo_text_extents_t ink;
        cairo_scaled_font_glyph_extents(font, &glyph, 1, &ink);
        if (ink.width <= 0 || ink.height <= 0) continue;
        const double l = x + ink.x_bearing, t = y + ink.y_bearing;
        const double r = l + ink.width, b = t + ink.height;
        if (open && l < right && r > left && t < bottom && b > top) {
            breaks.push_back(i);
            open = false;
        }
        if (!open) {
            left = l, top = t, right = r, bottom = b;
            open = true;
        } else {
            left = std::min(left, l), top = std::min(top, t);
            right = std::max(right, r), bottom = std::max(bottom, b);
        }
    }
    return breaks;
}

}  // namespace

Text_Layout::Text_Layout(PangoLayout* layout, Size size, double font_size, double left, double widest_line)
    : layout_(layout),
      size_(size),
      font_size_(font_size),
      left_(left),
      widest_line_(widest_line < 0 ? size.width : widest_line) {
    bool any = false;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (run == nullptr) continue;
        run_breaks_.push_back(Run_Breaks(*run));
        any = any || !run_breaks_.back().empty();
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    if (!any) run_breaks_.clear();
}

Text_Layout::~Text_Layout() { g_object_unref(layout_); }

int Text_Layout::Line_Count() const { return pango_layout_get_line_count(layout_); }

double Text_Layout::Caret_X(std::size_t index, const std::wstring& text) const {
    const std::string before = xaml::Narrow(std::wstring_view(text).substr(0, std::min(index, text.size())));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout_, static_cast<int>(before.size()), &strong, nullptr);
    return static_cast<double>(strong.x) / PANGO_SCALE;
}

Text_Engine::Text_Engine() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    context_ = pango_font_map_create_context(map);
    // Grey antialiasing and unhinted metrics: the same text measures and looks the same
    // wherever it stands, so a frame compares with a reference image.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 96.0);
}

Text_Engine::~Text_Engine() {
    cache_.clear();
    previous_.clear();
    g_object_unref(context_);
}

std::string Text_Engine::Key(const std::wstring& text, const Text_Style& style) const {
    // Built by hand: a page looks up every text it shows on each layout, and printf's number
    // formatting would cost much of that look-up.
    std::string key;
    key.reserve(32 + style.family.size() + text.size());
    auto number = [&key](double value, int decimals) {
        char digits[64];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
        if (written.ec == std::errc())
            key.append(digits, written.ptr);
        else
            key += std::to_string(value);  // a width beyond 60 digits: any unique text will do
        key += '|';
    };
    number(style.size, 2);
    key += style.bold ? "1|" : "0|";
    key += std::to_string(style.alignment);
    key += '|';
    number(style.wrap_width, 1);
    key += style.break_words ? "1|" : "0|";
    key += xaml::Narrow(style.family);
    key += '|';
    key += xaml::Narrow(text);
    return key;
}

std::shared_ptr<const Text_Layout> Text_Engine::Layout(const std::wstring& text, const Text_Style& style) {
    std::string key = Key(text, style);
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (const auto it = previous_.find(key); it != previous_.end()) {
        // Still shown: carried into the current generation rather than laid out again.
        auto kept = it->second;
        previous_.erase(it);
        Keep(std::move(key), kept);
        return kept;
    }

    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* font = pango_font_description_new();
    std::string families = xaml::Narrow(style.family);
    families += families.empty() ? Fallback_Families : std::string(",") + Fallback_Families;
    pango_font_description_set_family(font, families.c_str());
    pango_font_description_set_absolute_size(font, std::max(1.0, style.size) * PANGO_SCALE);
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (style.wrap_width >= 0) {
        pango_layout_set_width(layout, static_cast<int>(std::max(1.0, style.wrap_width) * PANGO_SCALE));
        // Lines break between words only: a word wider than the width stands out of it (and the
        // fitting of captions and the look check see it) rather than being split or hyphenated,
        // unless the style asks for its characters to go on the next line.
        pango_layout_set_wrap(layout, style.break_words ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
        if (style.break_words) {
            // A word broken between its characters shows every one of them and nothing more:
            // a hyphen pango would add reads as a character of the name or unit.
            PangoAttrList* attributes = pango_attr_list_new();
            pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        }
        pango_layout_set_alignment(layout, style.alignment == 1   ? PANGO_ALIGN_CENTER
                                           : style.alignment == 2 ? PANGO_ALIGN_RIGHT
                                                                  : PANGO_ALIGN_LEFT);
    }
    const std::string utf8 = xaml::Narrow(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    Size size{static_cast<double>(logical.width), static_cast<double>(logical.height)};
    const double widest_line = size.width;
    double left = 0;
    if (style.wrap_width >= 0) {
        const double wrap = std::max(0.0, style.wrap_width);
        size.width = std::min<double>(size.width, wrap);
        left = std::clamp(static_cast<double>(logical.x), 0.0, wrap - size.width);
    }
    auto made =
        std::make_shared<const Text_Layout>(layout, size, std::max(1.0, style.size), left, widest_line);
    Keep(std::move(key), made);
    return made;
}

void Text_Engine::Keep(std::string key, std::shared_ptr<const Text_Layout> layout) {
    if (cache_.size() >= Generation_Limit) {
        // What was not used since the generation before began goes: live values, clock times
        // and the texts of pages closed long ago would otherwise fill the memory.
        previous_ = std::move(cache_);
        cache_.clear();
    }
    cache_.emplace(std::move(key), std::move(layout));
}

double Text_Engine::Line_Height(const Text_Style& style) {
    Text_Style one = style;
    one.wrap_width = -1;
    one.alignment = 0;
    return Layout(L"Xg", one)->Extent().height;
}

namespace {

// The runs of the layout drawn with its top-left corner at (x, y), each run in the strokes its
// breaks make, where pango would draw it.
void Show_Strokes(cairo_t* cr, PangoLayout* layout, const std::vector<std::vector<int>>& run_breaks, double x,
                  double y) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    std::size_t index = 0;
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (run == nullptr) continue;
        const std::vector<int>& breaks = run_breaks[index++];
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(iter, nullptr, &logical);
        const double left = x + static_cast<double>(logical.x) / PANGO_SCALE;
        const double baseline = y + static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
        PangoGlyphString& glyphs = *run->glyphs;
        int start = 0, at = 0;
        for (std::size_t b = 0; b <= breaks.size(); ++b) {
            const int end = b < breaks.size() ? breaks[b] : glyphs.num_glyphs;
            PangoGlyphString stroke{};
            stroke.num_glyphs = end - start;
            stroke.glyphs = glyphs.glyphs + start;
            stroke.log_clusters = glyphs.log_clusters + start;
            cairo_move_to(cr, left + static_cast<double>(at) / PANGO_SCALE, baseline);
            pango_cairo_show_glyph_string(cr, run->item->analysis.font, &stroke);
            for (int i = start; i < end; ++i) at += glyphs.glyphs[i].geometry.width;
            start = end;
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
}

}  // namespace

void Text_Engine::Show(cairo_t* cr, const Text_Layout& layout) {
    if (layout.run_breaks_.empty()) {
        pango_cairo_show_layout(cr, layout.Pango());
        return;
    }
    double origin_x = 0, origin_y = 0;
    cairo_get_current_point(cr, &origin_x, &origin_y);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0) {
        Show_Strokes(cr, layout.Pango(), layout.run_breaks_, origin_x, origin_y);
        return;
    }
    // Cairo also bounds a single glyph by its unhinted box where it meets a clip: the strokes are
    // drawn on a mask of their own, with no clip, that is then laid on the frame through the clip
    // in the colour set.
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout.Pango(), &ink, nullptr);
    constexpr int room = 3;  // pixels beyond the ink pango reports, for the hinted glyphs
    const double x = std::floor(origin_x + matrix.x0) + ink.x - room;
    const double y = std::floor(origin_y + matrix.y0) + ink.y - room;
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, ink.width + 2 * room + 1, ink.height + 2 * room + 1);
    cairo_t* pen = cairo_create(mask);
    Show_Strokes(pen, layout.Pango(), layout.run_breaks_, origin_x + matrix.x0 - x, origin_y + matrix.y0 - y);
    cairo_destroy(pen);
    cairo_surface_flush(mask);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, mask, x, y);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

}  // namespace platform::render
