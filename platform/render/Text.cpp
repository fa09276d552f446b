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

}  // namespace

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
    // formatting was a large part of that.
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

void Text_Engine::Show(cairo_t* cr, const Text_Layout& layout) {
    pango_cairo_show_layout(cr, layout.Pango());
}

}  // namespace platform::render
