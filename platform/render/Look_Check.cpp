#include "platform/render/Look_Check.h"

#include "platform/render/Element_Values.h"
#include "platform/render/Look.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace platform::render {

using xaml::Color;
using xaml::Element;
using xaml::Element_Kind;
using xaml::Property;

namespace {

using Brush = std::shared_ptr<xaml::Solid_Color_Brush>;

// What the painter fills an element's box with beneath its children, as Paint.cpp draws it;
// none for kinds that fill nothing or shapes it cannot tell.
std::optional<Color> Own_Brush(const Element& e, Property p) {
    if (!e.Applies(p) || !e.Has_Value(p)) return std::nullopt;
    const Brush brush = Value<Brush>(e, p, nullptr);
    return brush ? brush->Get_Color() : Color{};
}

bool Is_Face(Element_Kind k) {
    return k == Element_Kind::Button || k == Element_Kind::RepeatButton || k == Element_Kind::ToggleButton;
}

std::optional<Color> Fill_Of(const Element& e) {
    const Element_Kind k = e.Kind();
    const auto or_ = [&](Property p, Color fallback) { return Own_Brush(e, p).value_or(fallback); };
    if (Is_Face(k) ||
        ((k == Element_Kind::CheckBox || k == Element_Kind::RadioButton) && Layout::Is_Image_Button(e))) {
        const bool checked = e.Applies(Property::IsChecked) && Value<bool>(e, Property::IsChecked, false);
        if (!e.Has_Value(Property::Background)) return checked ? look::Button_Checked : look::Button_Face;
        Color face = or_(Property::Background, look::Button_Face);
        if (checked) {
            const auto f = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.85)); };
            face = Color{face.a, f(face.r), f(face.g), f(face.b)};
        }
        return face;
    }
    switch (k) {
        case Element_Kind::Grid:
        case Element_Kind::StackPanel:
        case Element_Kind::Canvas:
        case Element_Kind::Border:
        case Element_Kind::UserControl:
        case Element_Kind::ScrollViewer:
        case Element_Kind::CheckBox:
        case Element_Kind::RadioButton: return Own_Brush(e, Property::Background);
        case Element_Kind::TextBox:
        case Element_Kind::PasswordBox:
        case Element_Kind::ComboBox:
        case Element_Kind::ListBox: return or_(Property::Background, look::Field);
        case Element_Kind::ComboBoxItem:
        case Element_Kind::ListBoxItem:
            if (Value<bool>(e, Property::IsSelected, false)) return look::Selection;
            return Own_Brush(e, Property::Background);
        case Element_Kind::Rectangle:
        case Element_Kind::Ellipse: return Own_Brush(e, Property::Fill);
        default: return std::nullopt;
    }
}

Color Over(Color top, Color under) {
    if (top.a == 255) return top;
    const double a = top.a / 255.0;
    const auto mix = [a](std::uint8_t t, std::uint8_t u) {
        return static_cast<std::uint8_t>(std::lround(t * a + u * (1 - a)));
    };
    return Color{255, mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b)};
}

std::string Hex(Color c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.r, c.g, c.b);
    return buffer;
}

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

struct Fill {
    Rect box;
    Color color;
    bool picture = false;  // an image: what it shows behind a text is not known here
    const Element* element = nullptr;
    bool raised = false;  // within a panel raised over the page (see Raised_Z_Index)
};

// A panel raised this far over its page (Canvas.ZIndex) is one the operator opens over it on
// purpose, a pop-up or the ink layer: what it hides of the page below is not a fault of the page.
constexpr int Raised_Z_Index = 10;

struct Shown {
    const Element* element;
    std::wstring text;
    Rect drawn;  // where its glyphs stand, within what the scroll viewers show
    Color color;
    double size;
    double floor;
    std::size_t fills_before;  // the fills drawn before it
    bool checked;              // enabled: disabled texts are greyed on purpose
    bool reported;             // within the part of the tree asked about
};

// What an element draws beside texts that a text must keep clear of: the mark of a check box or
// radio button, an icon (a path or an ellipse) or a picture. Rectangles are left out: a panel or a
// colour swatch lies under texts on purpose.
constexpr double Mark_Clearance = 2.0;
// Kept between the captions of two controls side by side: about a blank at the caption floor.
constexpr double Caption_Clearance = 3.0;
constexpr double Icon_Size = 48.0;

// A control's own caption (a button's text or the caption under an image button's icon).
bool Is_Caption(const Shown& t) {
    const Element_Kind k = t.element->Kind();
    return Is_Face(k) || ((k == Element_Kind::CheckBox || k == Element_Kind::RadioButton) &&
                          Layout::Is_Image_Button(*t.element));
}

struct Mark {
    const Element* element;
    Rect box;
    bool raised;
    bool reported;
    std::size_t fills_before;  // the fills drawn before it
};

struct Walk {
    Layout& layout;
    std::vector<Fill> fills;
    std::vector<Shown> texts;
    std::vector<Look_Finding> outside;
    Rect frame;
    const Element* only = nullptr;
    bool inside = false;
    bool raised = false;
    std::vector<Mark> marks{};

    static std::wstring Name_Of(const Element& e) {
        if (!e.Get_Name().empty()) return e.Get_Name();
        for (const Element* p = e.Get_Parent(); p; p = p->Get_Parent()) {
            if (!p->Get_Name().empty()) return L"(" + p->Get_Name() + L")";
        }
        return L"()";
    }

    void Add_Text(const Element& e, const std::shared_ptr<const Text_Layout>& text, std::wstring shown,
                  Rect box, int align, bool v_center, Color color, double opacity, double floor,
                  const Rect& view) {
        if (!text || shown.empty()) return;
        const Size s = text->Extent();
        double x = box.x;
        if (align == 1) x = box.x + (box.width - s.width) / 2;
        if (align == 2) x = box.Right() - s.width;
        // The painter draws the layout from there; a layout that centres its lines within its
        // width (an image button's caption) draws them that far in.
        x += text->Left();
        const double y = v_center ? box.y + (box.height - s.height) / 2 : box.y;
        Rect drawn{x, y, s.width, s.height};
        drawn = drawn.Intersect(box.Inflate(0.5));
        if (!view.Empty()) drawn = drawn.Intersect(view);
        if (drawn.Empty()) return;
        color.a = static_cast<std::uint8_t>(std::lround(color.a * opacity));
        texts.push_back(Shown{&e, std::move(shown), drawn, color, text->Font_Size(), floor, fills.size(),
                              e.Is_Effectively_Enabled(), inside});
    }

    void Visit(const Element& e, double opacity, Rect view, bool in_scroller) {
        const Node* node = layout.Find(&e);
        if (!node || !node->visible || node->pass != layout.Pass()) return;
        const bool was_inside = inside;
        const bool was_raised = raised;
        if (&e == only) inside = true;
        if (e.Has_Value(Property::CanvasZIndex) && Value<int>(e, Property::CanvasZIndex, 0) >= Raised_Z_Index)
            raised = true;
        Visit_Node(e, *node, opacity, view, in_scroller);
        inside = was_inside;
        raised = was_raised;
    }

    void Visit_Node(const Element& e, const Node& n, double opacity, Rect view, bool in_scroller) {
        const Node* node = &n;
        opacity *= std::clamp(e.Get_Opacity(), 0.0, 1.0);
        if (opacity <= 0) return;
        if (node->clipped) view = view.Empty() ? node->clip : view.Intersect(node->clip);
        if (node->clipped && view.Empty()) return;
        const Element_Kind k = e.Kind();
        const Rect b = node->bounds;
        if (inside && !in_scroller && !b.Empty() &&
            (b.x < frame.x - 0.5 || b.y < frame.y - 0.5 || b.Right() > frame.Right() + 0.5 ||
             b.Bottom() > frame.Bottom() + 0.5)) {
            outside.push_back(Look_Finding{
                Look_Finding::Kind::Outside, Name_Of(e), Shown_Text(e),
                Number(b.x) + "," + Number(b.y) + " " + Number(b.width) + " x " + Number(b.height)});
            return;  // its content is outside with it; once is enough
        }
        const Rect seen = view.Empty() ? b : b.Intersect(view);
        if (auto fill = Fill_Of(e); fill && fill->a > 0 && !seen.Empty()) {
            fill->a = static_cast<std::uint8_t>(std::lround(fill->a * opacity));
            fills.push_back(Fill{seen, *fill, false, &e, raised});
        }
        if (k == Element_Kind::Image && node->picture && !seen.Empty())
            fills.push_back(Fill{seen, {}, true, &e, raised});
        // An icon: a drawing of a symbol's size (a curve, a grid or a picture behind texts is none).
        if ((k == Element_Kind::Path || k == Element_Kind::Ellipse || k == Element_Kind::Image) &&
            !seen.Empty() && b.width <= Icon_Size && b.height <= Icon_Size)
            marks.push_back(Mark{&e, seen, raised, inside, fills.size()});

        const Color fore = e.Is_Effectively_Enabled() ? node->look.foreground : look::Disabled_Text;
        const Rect inner = Deflate(b, Layout::Chrome(e));
        const bool image_button = Layout::Is_Image_Button(e);
        if (node->text && !image_button) {
            const std::wstring text = Shown_Text(e);
            switch (k) {
                case Element_Kind::TextBlock:
                    Add_Text(e, node->text, text, inner,
                             Layout::Wraps(e) ? 0 : Value<int>(e, Property::TextAlignment, 0), false,
                             node->look.foreground, opacity, look::Body_Text_Floor, view);
                    break;
                case Element_Kind::ScrollViewer:
                    Add_Text(e, node->text, text, inner, 0, false, fore, opacity, look::Body_Text_Floor,
                             view);
                    break;
                case Element_Kind::Button:
                case Element_Kind::RepeatButton:
                case Element_Kind::ToggleButton:
                    Add_Text(e, node->text, text, inner, Layout::Wraps(e) ? 0 : 1, true, fore, opacity,
                             look::Body_Text_Floor, view);
                    break;
                case Element_Kind::CheckBox:
                case Element_Kind::RadioButton: {
                    const Rect mark{inner.x, inner.y + (inner.height - look::Check_Box_Size) / 2,
                                    look::Check_Box_Size, look::Check_Box_Size};
                    if (const Rect seen_mark = view.Empty() ? mark : mark.Intersect(view); !seen_mark.Empty())
                        marks.push_back(Mark{&e, seen_mark, raised, inside, fills.size()});
                    Rect box = inner;
                    box.x += look::Check_Box_Size + look::Check_Gap;
                    box.width = std::max(0.0, box.width - look::Check_Box_Size - look::Check_Gap);
                    Add_Text(e, node->text, text, box, 0, true, fore, opacity, look::Body_Text_Floor, view);
                    break;
                }
                case Element_Kind::ComboBox: {
                    Rect box = inner;
                    box.width = std::max(0.0, box.width - look::Combo_Arrow_Width);
                    Add_Text(e, node->text, text, box, 0, true, fore, opacity, look::Body_Text_Floor, view);
                    break;
                }
                case Element_Kind::ComboBoxItem:
                case Element_Kind::ListBoxItem: {
                    const bool selected = Value<bool>(e, Property::IsSelected, false);
                    Add_Text(e, node->text, text, inner, 0, true, selected ? look::Selected_Text : fore,
                             opacity, look::Body_Text_Floor, view);
                    break;
                }
                case Element_Kind::TextBox:
                case Element_Kind::PasswordBox: {
                    // The text scrolls within the box; what shows of it is the box's inner part.
                    const bool wraps = Layout::Wraps(e);
                    int align =
                        e.Applies(Property::TextAlignment) ? Value<int>(e, Property::TextAlignment, 0) : 0;
                    if (node->text->Extent().width >= inner.width) align = 0;
                    Add_Text(e, node->text, text, inner, wraps ? 0 : align, !wraps, fore, opacity,
                             look::Body_Text_Floor, view);
                    break;
                }
                default: break;
            }
        }
        if (node->caption && image_button && !node->caption_box.Empty()) {
            Add_Text(e, node->caption, e.Get_Tag(), node->caption_box, 0, false, fore, opacity,
                     Layout::Caption_Floor(e), view);
        }
        if (k == Element_Kind::ComboBox) return;
        const bool scroller = k == Element_Kind::ScrollViewer || k == Element_Kind::ListBox;
        std::vector<Element*> order;
        Layout::Drawing_Order(e, order);
        for (Element* child : order) Visit(*child, opacity, view, in_scroller || scroller);
    }

    // What is drawn at a point before the fill numbered `before`, with the ones under it blended in.
    std::optional<Color> Behind(double x, double y, std::size_t before) const {
        std::vector<const Fill*> stack;
        for (std::size_t i = before; i-- > 0;) {
            const Fill& f = fills[i];
            if (!f.box.Contains(x, y)) continue;
            if (f.picture) return std::nullopt;
            stack.push_back(&f);
            if (f.color.a == 255) break;
        }
        Color under = look::Frame_Background;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) under = Over((*it)->color, under);
        return under;
    }

    // The panel whose children are the window's layers (content, pop-up menus, log-in screen,
    // toolbars): the root, or the one child it wraps, and so on down.
    const Element* layers = nullptr;

    static bool Within(const Element* e, const Element* ancestor) {
        for (; e != nullptr; e = e->Get_Parent()) {
            if (e == ancestor) return true;
        }
        return false;
    }

    // Whether the two lie in one layer: their nearest common ancestor is below the layers'
    // panel. Layers are stacked over each other on purpose (a pop-up menu over the content);
    // within one, every part has room of its own.
    bool One_Layer(const Element& a, const Element& b) const {
        for (const Element* p = &a; p != nullptr; p = p->Get_Parent()) {
            if (Within(&b, p)) return p != layers && !Within(layers, p);
        }
        return false;
    }

    // An opaque fill drawn after the text, in the text's layer, that covers part of `r` but not
    // all of it: the text shows only in fragments (a panel laid over another part's labels).
    const Fill* Partly_Covering(const Element& text, const Rect& r, std::size_t from) const {
        for (std::size_t i = from; i < fills.size(); ++i) {
            const Fill& f = fills[i];
            if ((f.color.a != 255 && !f.picture) || f.raised || !f.element || !One_Layer(text, *f.element))
                continue;
            const Rect both = f.box.Intersect(r);
            // Pixels of rounding and the blank above and below a line's glyphs are not a cover.
            if (both.width < 1.5 || both.height < 3 || both == r) continue;
            return &f;
        }
        return nullptr;
    }

    // An opaque fill drawn after the text that covers all of `r`: the text is hidden.
    bool Covered(const Rect& r, std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to && i < fills.size(); ++i) {
            const Fill& f = fills[i];
            if ((f.color.a == 255 || f.picture) && f.box.Intersect(r) == r) return true;
        }
        return false;
    }
};

}  // namespace

double Contrast_Ratio(Color a, Color b) {
    const auto luminance = [](Color c) {
        const auto channel = [](std::uint8_t v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<Look_Finding> Look_Findings(Renderer& renderer, Element& root, const Element* only) {
    std::vector<Look_Finding> out;
    renderer.Render(root);
    for (Text_Overflow& o : renderer.Text_Overflows(only ? *only : root)) {
        out.push_back(Look_Finding{Look_Finding::Kind::Cut, std::move(o.name), std::move(o.text),
                                   "needs " + Number(o.needed.width) + " x " + Number(o.needed.height) +
                                       " in " + Number(o.box.width) + " x " + Number(o.box.height)});
    }
    Walk walk{renderer.Get_Layout(),
              {},
              {},
              {},
              Rect{0, 0, static_cast<double>(renderer.Width()), static_cast<double>(renderer.Height())}};
    walk.only = only ? only : &root;
    walk.layers = &root;
    while (walk.layers->Visual_Children().size() == 1)
        walk.layers = walk.layers->Visual_Children().front().get();
    walk.Visit(root, 1.0, Rect{}, false);
    for (Look_Finding& f : walk.outside) out.push_back(std::move(f));

    std::vector<bool> hidden(walk.texts.size(), false);
    for (std::size_t i = 0; i < walk.texts.size(); ++i) {
        const Shown& t = walk.texts[i];
        hidden[i] = walk.Covered(t.drawn, t.fills_before, walk.fills.size());
        if (hidden[i] || !t.reported) continue;
        if (const Fill* cover = walk.Partly_Covering(*t.element, t.drawn, t.fills_before)) {
            out.push_back(Look_Finding{
                Look_Finding::Kind::Covered, Walk::Name_Of(*t.element), t.text,
                "partly under " + xaml::Narrow(cover->element ? Walk::Name_Of(*cover->element) : L"()")});
        }
        if (t.size < t.floor - 0.01) {
            out.push_back(Look_Finding{Look_Finding::Kind::Small, Walk::Name_Of(*t.element), t.text,
                                       Number(t.size) + " px, floor " + Number(t.floor)});
        }
        if (!t.checked || t.color.a == 0) continue;
        const auto behind =
            walk.Behind(t.drawn.x + t.drawn.width / 2, t.drawn.y + t.drawn.height / 2, t.fills_before);
        if (!behind) continue;
        const Color ink = Over(t.color, *behind);
        const double ratio = Contrast_Ratio(ink, *behind);
        const double needed = t.size >= 18 ? 3.0 : 4.5;
        if (ratio < needed - 0.005) {
            out.push_back(Look_Finding{
                Look_Finding::Kind::Contrast, Walk::Name_Of(*t.element), t.text,
                Number(ratio) + ":1 (" + Hex(ink) + " on " + Hex(*behind) + "), needs " + Number(needed)});
        }
    }
    // A text run into the mark or icon of another element of its layer (a caption into the radio
    // button beside it, a status text over an icon).
    for (std::size_t i = 0; i < walk.texts.size(); ++i) {
        const Shown& t = walk.texts[i];
        if (hidden[i]) continue;
        for (const Mark& m : walk.marks) {
            if (!(t.reported || m.reported) || m.raised || m.element == t.element) continue;
            if (Walk::Within(m.element, t.element) || Walk::Within(t.element, m.element)) continue;
            if (!walk.One_Layer(*t.element, *m.element)) continue;
            // A text needs a few pixels clear of a mark beside it to read as apart from it.
            const Rect near{m.box.x - Mark_Clearance, m.box.y, m.box.width + 2 * Mark_Clearance,
                            m.box.height};
            const Rect both = t.drawn.Intersect(near);
            if (both.width < 1.5 || both.height < 3) continue;
            // A mark a panel drawn later hides (a help screen over the page) is not seen beside it.
            if (walk.Covered(both, m.fills_before, walk.fills.size())) continue;
            out.push_back(Look_Finding{Look_Finding::Kind::Overlap, Walk::Name_Of(*t.element), t.text,
                                       "over " + xaml::Narrow(Walk::Name_Of(*m.element)) + " (drawing)"});
            break;
        }
    }
    // Captions of two controls side by side on one line with less than a blank between them read
    // as one word ("Überprüfen" and "umbenennen" as "Überprüfenumbenennen").
    for (std::size_t i = 0; i < walk.texts.size(); ++i) {
        if (hidden[i] || !Is_Caption(walk.texts[i])) continue;
        for (std::size_t j = i + 1; j < walk.texts.size(); ++j) {
            if (hidden[j] || !Is_Caption(walk.texts[j])) continue;
            const Shown& a = walk.texts[i];
            const Shown& b = walk.texts[j];
            if (a.element == b.element || !(a.reported || b.reported)) continue;
            if (!walk.One_Layer(*a.element, *b.element)) continue;
            const double top = std::max(a.drawn.y, b.drawn.y);
            const double bottom = std::min(a.drawn.Bottom(), b.drawn.Bottom());
            // On one line: they share at least half the height of the lower line.
            if (bottom - top < std::min(a.drawn.height, b.drawn.height) / 2) continue;
            const Shown& left = a.drawn.x <= b.drawn.x ? a : b;
            const Shown& right = a.drawn.x <= b.drawn.x ? b : a;
            const double gap = right.drawn.x - left.drawn.Right();
            // Texts drawn over each other are the overlap rule's below.
            if (gap >= Caption_Clearance || gap <= -1.5) continue;
            out.push_back(Look_Finding{Look_Finding::Kind::Touch, Walk::Name_Of(*left.element), left.text,
                                       Number(gap) + " px from " +
                                           xaml::Narrow(Walk::Name_Of(*right.element)) + " \"" +
                                           xaml::Narrow(right.text) + "\""});
        }
    }
    for (std::size_t i = 0; i < walk.texts.size(); ++i) {
        if (hidden[i]) continue;
        for (std::size_t j = i + 1; j < walk.texts.size(); ++j) {
            if (hidden[j]) continue;
            const Shown& a = walk.texts[i];
            const Shown& b = walk.texts[j];
            if (a.element == b.element || !(a.reported || b.reported)) continue;
            const Rect both = a.drawn.Intersect(b.drawn);
            // Pixels of rounding and the blank above and below a line's glyphs are not a collision.
            if (both.width < 1.5 || both.height < 3) continue;
            if (walk.Covered(both, a.fills_before, b.fills_before)) continue;
            out.push_back(Look_Finding{
                Look_Finding::Kind::Overlap, Walk::Name_Of(*a.element), a.text,
                "over " + xaml::Narrow(Walk::Name_Of(*b.element)) + " \"" + xaml::Narrow(b.text) + "\""});
        }
    }
    return out;
}

std::string Describe(const Look_Finding& f) {
    static const char* const kinds[] = {"cut", "small", "contrast", "outside", "overlap", "covered", "touch"};
    return std::string(kinds[static_cast<int>(f.kind)]) + " " + xaml::Narrow(f.name) + " \"" +
           xaml::Narrow(f.text) + "\": " + f.detail;
}

}  // namespace platform::render
