/*
 * Keeps an off-screen cairo picture of an element tree up to date by redrawing only what changed.
 * Between frames the setters just queue rectangles in pending_ or set invalidate_all_; Render then
 * runs the layout if a stamp moved, compares each node with what was last drawn, and gathers old
 * and new extents in dirty_. Clipped to that region, Draw walks the tree recursively, the open
 * drop-down list is painted over it, and the changed rectangles go to the display if there is one.
 * Geometry is read from the nodes of the latest layout pass, so lookups between frames see the
 * last layout. The text report at the end reads that layout too, while the frame record renders a
 * full frame first.
 */
#include "platform/render/Renderer.h"

#include "platform/fs/File_Replace.h"
#include "platform/render/Element_Values.h"
#include "platform/render/Image_Codec.h"
#include "platform/render/Line_Layers.h"
#include "platform/render/Look.h"
#include "platform/render/Look_Check.h"
#include "platform/render/Paint.h"
#include "platform/xaml/Render_Options.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::render {

namespace {

// Default leaves the switch and meets the final return, as does a value outside the enumeration.
cairo_antialias_t Cairo_Antialias(xaml::Edge_Smoothing smoothing) {
    switch (smoothing) {
        case xaml::Edge_Smoothing::Default: break;
        case xaml::Edge_Smoothing::None: return CAIRO_ANTIALIAS_NONE;
        case xaml::Edge_Smoothing::Gray: return CAIRO_ANTIALIAS_GRAY;
        case xaml::Edge_Smoothing::Fast: return CAIRO_ANTIALIAS_FAST;
        case xaml::Edge_Smoothing::Good: return CAIRO_ANTIALIAS_GOOD;
        case xaml::Edge_Smoothing::Best: return CAIRO_ANTIALIAS_BEST;
    }
    return CAIRO_ANTIALIAS_DEFAULT;
}

}  // namespace

using xaml::Element;
using xaml::Element_Kind;
using xaml::Property;

namespace {

// The newest change of a brush, point collection or picture the element shows.
std::uint64_t Resource_Stamp(const Element& e) {
    // Zero stands for "no resource found": the stamps are unsigned, so it can never compare as
    // newer than drawn_stamp_.
    std::uint64_t newest = 0;
    for (Property p : {Property::Background, Property::Foreground, Property::BorderBrush, Property::Fill,
                       Property::Stroke}) {
        // One list of brush properties serves all kinds of element; those a kind does not have are
        // passed over before their value is read.
        if (!e.Applies(p)) continue;
        if (const auto brush = Value<std::shared_ptr<xaml::Solid_Color_Brush>>(e, p, nullptr)) {
            newest = std::max(newest, brush->Changed_At());
        }
    }
    if (e.Kind() == Element_Kind::Polyline) {
        if (const auto points =
                Value<std::shared_ptr<xaml::Point_Collection>>(e, Property::Points, nullptr)) {
            newest = std::max(newest, points->Changed_At());
        }
    }
    if (e.Kind() == Element_Kind::Image) {
        if (const auto source = Value<std::shared_ptr<xaml::Bitmap_Image>>(e, Property::Source, nullptr)) {
            newest = std::max(newest, source->Changed_At());
        }
    }
    return newest;
}

constexpr double Drop_Down_Item_Padding = 8;

// Any alpha but 0 counts, so a half transparent brush passes too. A property that does not apply,
// is unset or holds no brush gives false.
bool Opaque_Brush(const Element& e, Property p) {
    if (!e.Applies(p) || !e.Has_Value(p)) return false;
    const auto brush = Value<std::shared_ptr<xaml::Solid_Color_Brush>>(e, p, nullptr);
    return brush && brush->Get_Color().a != 0;
}

// Whether the element puts pixels down itself, beside what its children draw: a panel only with
// a background (or a border), a text only with text, a line only with points.
bool Marks_Itself(const Element& e, const Node& node) {
    // The answer goes into drawn_ with the element's box; it does not decide whether the element
    // is painted. Kinds not named here count as marking themselves.
    switch (e.Kind()) {
        case Element_Kind::Grid:
        case Element_Kind::StackPanel:
        case Element_Kind::Canvas: return Opaque_Brush(e, Property::Background);
        case Element_Kind::Border:
        case Element_Kind::UserControl:
        case Element_Kind::ScrollViewer:
            return Opaque_Brush(e, Property::Background) || Opaque_Brush(e, Property::BorderBrush) ||
                   (node.text && node.text->Extent().width > 0);
        case Element_Kind::TextBlock: return node.text && node.text->Extent().width > 0;
        case Element_Kind::Polyline: {
            const auto points = Value<std::shared_ptr<xaml::Point_Collection>>(e, Property::Points, nullptr);
            // A single point makes no segment, so a line needs two.
            return points && points->Size() > 1;
        }
        default: return true;
    }
}

// A group of what the element paints, to be laid on the frame with an alpha. Cairo makes the
// group's picture as large as the clip and lays all of it on the frame: clipped to what the
// element may paint, a faded button costs its own pixels, not those of the whole part of the
// frame redrawn (the whole frame when a page opens).
void Push_Group(cairo_t* cr, const Rect& extent) {
    // The clip must be set before the group is pushed, since cairo takes the group's size from it.
    // The save here is undone by the restore in Pop_Group, so the two calls must come in pairs and
    // nest properly with other saves.
    const Rect r = extent.Pixel_Cover();
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_push_group(cr);
}

// The finished group becomes the source and is painted once with the alpha; the restore then drops
// both the clip of Push_Group and that source.
void Pop_Group(cairo_t* cr, double alpha) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace

// Without a display the frame is 800 by 480.
Renderer::Renderer(Display* display)
    : Renderer(display ? display->Width() : 800, display ? display->Height() : 480, display) {}

Renderer::Renderer(int width, int height, Display* display)
    : width_(width),
      height_(height),
      display_(display),
      layout_(text_, images_),
      lines_(std::make_unique<Line_Layers>()) {
    // Publishing hands over rectangles and pixels in the frame's own coordinates, so a display of
    // another size is dropped: a 1024 by 600 renderer given an 800 by 480 display draws to memory
    // only.
    if (display_ && (display_->Width() != width_ || display_->Height() != height_)) display_ = nullptr;
    // RGB24 takes 32 bits a pixel with the top 8 unused, which is why Pixels can hand out 32-bit
    // words. The frame itself has no alpha.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
}

Renderer::~Renderer() { cairo_surface_destroy(surface_); }

// The pointer leads into the surface itself, so it ends with the renderer and its contents change
// with the next Render. Step from row to row by Stride, not by the width.
const std::uint32_t* Renderer::Pixels() const {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_));
}

// In bytes, not pixels; cairo may pad a row beyond width times 4.
int Renderer::Stride() const { return cairo_image_surface_get_stride(surface_); }

// Takes effect at the next Render. Both the area last drawn and the area of the latest layout are
// queued, as they differ when the element has moved. An element without a node has no known area,
// so the whole frame is redrawn.
void Renderer::Invalidate(const Element& element) {
    if (const Node* node = layout_.Find(&element)) {
        pending_.push_back(node->drawn_extent);
        pending_.push_back(node->extent);
    } else {
        invalidate_all_ = true;
    }
}

void Renderer::Set_Pressed(Element* element) {
    // Held weakly, so a pressed element that leaves the tree is not kept alive; once it is gone,
    // lock gives null and only the new element is queued.
    const auto old = pressed_.lock();
    if (old.get() == element) return;
    if (old) Invalidate(*old);
    pressed_ = element ? element->weak_from_this() : std::weak_ptr<Element>{};
    if (element) Invalidate(*element);
}

void Renderer::Set_Drop_Down(std::shared_ptr<xaml::ComboBox> combo) {
    if (combo == drop_down_) return;
    // The closing list's area is queued so that the elements beneath it are painted again. A null
    // combo closes the list by the same path.
    pending_.push_back(drop_down_drawn_);
    drop_down_ = std::move(combo);
    drop_down_scroll_ = 0;
    if (drop_down_) {
        // Open at the selected item.
        const Drop_Down_Geometry g = Drop_Down_Box();
        const int selected = drop_down_->Get_Selected_Index();
        // With index 10, rows 36 high and a box 200 high, the offset asked for is 360 - 100 = 260;
        // Scroll_Drop_Down holds it between 0 and its maximum.
        if (selected > 0 && g.item_height > 0) Scroll_Drop_Down(selected * g.item_height - g.box.height / 2);
        pending_.push_back(Drop_Down_Box().box);
    }
}

// Worked out afresh on each call from the combo box's node, so it follows the latest layout and
// nothing has to be kept in step. With no open list, or a combo box that has no visible node, the
// geometry comes back as default-constructed; callers test the box or the item height.
Renderer::Drop_Down_Geometry Renderer::Drop_Down_Box() {
    Drop_Down_Geometry g;
    if (!drop_down_) return g;
    const Node* node = layout_.Find(drop_down_.get());
    if (!node || !node->visible) return g;
    Text_Style style = Layout::Style_Of(*drop_down_, node->look);
    // The items do not take over the combo box's own text alignment.
    style.alignment = 0;
    g.item_height = std::ceil(text_.Line_Height(style) + 2 * Drop_Down_Item_Padding);
    // Maps rows to item indexes, leaving out items not shown: of items 0 to 3 with item 1 hidden
    // the result is {0, 2, 3}, so row 1 is item 2. Code that starts from a row must go through
    // this list.
    for (std::size_t i = 0; i < drop_down_->Item_Count(); ++i) {
        if (drop_down_->Item_Shown(i)) g.items.push_back(i);
    }
    g.count = g.items.size();
    const double wanted = g.item_height * static_cast<double>(g.count);
    const double max_height = drop_down_->Has_Value(Property::MaxDropDownHeight)
                                  ? drop_down_->Get_Max_Drop_Down_Height()
                                  : look::Drop_Down_Max_Height;
    // NaN needs its own test: comparisons with it are false, so std::min(wanted, NaN) would return
    // wanted and the list would have no limit.
    double height = std::min(wanted, std::isnan(max_height) ? look::Drop_Down_Max_Height : max_height);
    height = std::min(height, static_cast<double>(height_));
    double top = node->bounds.Bottom();
    // In a frame 480 high, a combo box from y 400 to 440 with a list of 200 would reach 640, so
    // the list starts at 400 - 200 = 200 instead. If there is too little room above, it starts at
    // 0, which fits because the height was cut to the frame's.
    if (top + height > height_) top = std::max(0.0, node->bounds.y - height);  // opens upwards
    // Reached only when the combo box itself starts below the frame's bottom edge; the list is
    // then set against that edge.
    if (top + height > height_) top = height_ - height;
    // As wide as its widest item, where the frame has the room: an item is never cut.
    double widest = 0;
    for (const std::size_t i : g.items) {
        // A swatch is drawn as a colour and not as text, so its text does not widen the list.
        if (const auto item = drop_down_->Get_Item(i); item && Is_Swatch(*item)) continue;
        widest = std::max(widest, text_.Layout(drop_down_->Get_Item_Text(i), style)->Extent().width);
    }
    // A widest text of 130.2 gives 131 + 16 = 147, taken if the combo box is narrower than that;
    // 80 is the least width and the frame's width the most.
    const double width =
        std::min(std::max({node->bounds.width, 80.0, std::ceil(widest) + 2 * Drop_Down_Item_Padding}),
                 static_cast<double>(width_));
    g.box = Rect{node->bounds.x, top, width, height};
    // A list too far right moves left until it fits: at x 700 and 147 wide in a frame of 800, it
    // goes to 653.
    if (g.box.Right() > width_) g.box.x = std::max(0.0, width_ - g.box.width);
    return g;
}

void Renderer::Scroll_Drop_Down(double pixels) {
    const Drop_Down_Geometry g = Drop_Down_Box();
    // Ten rows of 36 in a box of 200 can scroll by 160. The lower bound of 0 keeps the range valid
    // for std::clamp when all rows fit.
    const double max_scroll = std::max(0.0, g.item_height * static_cast<double>(g.count) - g.box.height);
    const double next = std::clamp(drop_down_scroll_ + pixels, 0.0, max_scroll);
    // At either end nothing moves, so nothing is queued and Render can still return early.
    if (next == drop_down_scroll_) return;
    drop_down_scroll_ = next;
    pending_.push_back(g.box);
}

bool Renderer::Scroll_By(Element& element, double pixels) {
    // False for an element that has no scroll position or has not been laid out yet.
    const xaml::Scroll_Position* position = xaml::Scroll_Position_Of(element);
    if (!position || !layout_.Find(&element)) return false;
    // The element marks the change: the next frame lays the list out at its new offset.
    return xaml::Scroll_To_Vertical_Offset(element, position->Offset() + pixels);
}

int Renderer::Drop_Down_Item_At(xaml::Point point) {
    const Drop_Down_Geometry g = Drop_Down_Box();
    // The result has three meanings: -2 is outside the list, -1 is inside it but on no row, and 0
    // or more is an item index, not a row number.
    if (!g.box.Contains(point.x, point.y)) return -2;
    if (g.item_height <= 0) return -1;
    // With the box at y 100, scrolled by 50, and rows 36 high, a point at y 130 gives (30 + 50) /
    // 36 = 2.2, so row 2.
    const auto row = static_cast<long>(std::floor((point.y - g.box.y + drop_down_scroll_) / g.item_height));
    return row >= 0 && row < static_cast<long>(g.count)
               ? static_cast<int>(g.items[static_cast<std::size_t>(row)])
               : -1;
}

// Lays the tree out, then compares every node's new state with what was last drawn. A changed node
// adds its old area, to clear it, and its new one, to paint it.
void Renderer::Find_Changes(Element& root) {
    const Rect frame{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    layout_.Run(root, frame);
    const std::uint64_t pass = layout_.Pass();
    // Shared resources are not tied to the elements that show them. This one test spares the
    // search through each element's brushes, points and picture when none of them changed since
    // the last frame.
    const bool resources_changed = xaml::Last_Resource_Change() > drawn_stamp_;
    auto& nodes = layout_.Nodes();
    for (auto it = nodes.begin(); it != nodes.end();) {
        Node& node = it->second;
        // The element behind this key may already be destroyed, so the key is not dereferenced on
        // this path; the reference to the element is taken only further down.
        if (node.pass != pass) {
            // No longer in the tree: what it drew goes.
            if (node.drawn_visible) dirty_.Add(node.drawn_extent, frame);
            lines_->Forget(it->first);
            it = nodes.erase(it);
            continue;
        }
        const Element& element = *it->first;
        bool changed = node.visible != node.drawn_visible || node.bounds != node.drawn_bounds ||
                       node.extent != node.drawn_extent || node.look != node.drawn_look;
        // The stamps matter only for a visible node whose geometry and look stayed the same, such
        // as one with a new text of equal size. A hidden node that was hidden before needs no
        // redraw.
        if (!changed && node.visible) {
            changed = element.Changed_At() > drawn_stamp_ ||
                      (resources_changed && Resource_Stamp(element) > drawn_stamp_);
        }
        if (changed) {
            if (node.drawn_visible) dirty_.Add(node.drawn_extent, frame);
            if (node.visible) dirty_.Add(node.extent, frame);
        }
        // Recorded before anything is painted, so the region gathered here must be drawn in the
        // same Render; a later pass would find no difference.
        node.drawn_visible = node.visible;
        node.drawn_bounds = node.bounds;
        node.drawn_extent = node.extent;
        node.drawn_look = node.look;
        ++it;
    }
}

// The returned region belongs to the renderer and is cleared by the next call. An empty one means
// that no pixel was touched and nothing was published.
const Dirty_Region& Renderer::Render(Element& root) {
    dirty_.Clear();
    const Rect frame{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    // Read before the layout runs: a change made after this point carries a newer stamp and is
    // found by the next frame, instead of being taken as drawn.
    const std::uint64_t stamp = xaml::Last_Change_Stamp();
    const auto focused = xaml::Focused_Element();
    // A move of the focus is noticed here by comparison, so the element that lost it and the one
    // that gained it are both queued before the early return is considered.
    if (focused != focused_.lock()) {
        if (auto old = focused_.lock()) Invalidate(*old);
        if (focused) Invalidate(*focused);
        focused_ = focused;
    }
    // Pressing, scrolling the open list and moving the focus leave a rectangle in pending_, so
    // they get past this test even when the stamp stands still.
    if (stamp == drawn_stamp_ && !invalidate_all_ && pending_.empty()) {
        drawn_count_ = 0;
        drawn_.clear();
        return dirty_;
    }
    // A frame with only queued rectangles, such as a press, reuses the last layout.
    if (stamp != drawn_stamp_ || invalidate_all_) Find_Changes(root);
    for (const Rect& r : pending_) dirty_.Add(r, frame);
    pending_.clear();
    if (drop_down_) {
        // The list follows its combo box; it closes when the box can no longer be seen.
        const Node* node = layout_.Find(drop_down_.get());
        // Tested after the layout, so the list is judged by where its combo box stands now. On
        // closing, its last drawn area is redrawn without it.
        if (!node || !node->visible || !drop_down_->Is_Effectively_Enabled()) {
            dirty_.Add(drop_down_drawn_, frame);
            drop_down_.reset();
        } else if (Drop_Down_Box().box != drop_down_drawn_ ||
                   drop_down_->Subtree_Changed_At() > drawn_stamp_) {
            dirty_.Add(drop_down_drawn_, frame);
            dirty_.Add(Drop_Down_Box().box, frame);
        }
    }
    if (invalidate_all_) dirty_.Add_All(frame);
    invalidate_all_ = false;
    drawn_stamp_ = stamp;
    drawn_count_ = 0;
    drawn_.clear();
    if (dirty_.Empty()) return dirty_;

    cairo_t* cr = cairo_create(surface_);
    // The rectangles form one path, so the clip is their union. All painting below is held to it,
    // and pixels outside keep the previous frame.
    for (const Rect& r : dirty_.Rects()) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    // The old pixels are still in the surface; without this fill, text edges and faded elements
    // would be blended over their earlier selves.
    Set_Color(cr, look::Frame_Background);
    cairo_paint(cr);
    Draw(cr, root);
    if (drop_down_)
        Draw_Drop_Down(cr);
    else
        drop_down_drawn_ = Rect{};
    cairo_destroy(cr);
    // Cairo requires a flush before the surface's memory is read directly, as Publish and Save_Png
    // do through Pixels.
    cairo_surface_flush(surface_);
    if (display_) display_->Publish(Pixels(), Stride(), dirty_.Rects());
    return dirty_;
}

// Paints an element, then its children by recursion, under its own opacity, smoothing and clip.
void Renderer::Draw(cairo_t* cr, Element& element) {
    const Node* node = layout_.Find(&element);
    // Skipping an element skips all beneath it, so its extent has to cover what its children paint
    // as well.
    if (!node || !node->visible || !dirty_.Intersects(node->extent)) return;
    const double opacity = std::clamp(element.Get_Opacity(), 0.0, 1.0);
    if (opacity <= 0) return;
    const bool own_clip =
        element.Kind() == Element_Kind::ScrollViewer || element.Kind() == Element_Kind::ListBox;
    // Faded as one picture: with the alpha on each part instead, a button's face would show
    // through its caption and overlapping children through one another.
    const bool group = opacity < 1;
    if (group) Push_Group(cr, node->extent);
    ++drawn_count_;
    // Holds a plain pointer, and only for elements that met the redrawn region. Parents come
    // before their children, in the order of painting.
    drawn_.push_back({&element, node->clipped ? node->bounds.Intersect(node->clip) : node->bounds,
                      Marks_Itself(element, *node)});
    // The smoothing holds for the element's children too (cairo keeps it until the restore).
    const auto& options = element.Get_Render_Options();
    if (options) {
        cairo_save(cr);
        cairo_set_antialias(cr, Cairo_Antialias(options->Get_Edge_Smoothing()));
    }
    Paint_State state;
    state.focused = focused_.lock().get();
    state.pressed = pressed_.lock().get();
    if (node->clipped) {
        cairo_save(cr);
        cairo_rectangle(cr, node->clip.x, node->clip.y, node->clip.width, node->clip.height);
        cairo_clip(cr);
    }
    if (Line_Layers::Applies(element)) {
        // The line's kept picture covers its panel, where the line's points may go later (its
        // stroke standing out at the edges), so that it seldom has to be made anew; the line is
        // cut there. A point far outside (a value a million times its chart's span) would
        // otherwise ask for a picture tens of thousands of pixels high, which cairo cannot make,
        // and the frame drawn after it would be lost; nor may a curve cross the bars around it.
        Rect room = node->extent;
        // A stroke of 3 inflates the panel's bounds by 4; a negative thickness counts as 0. A line
        // whose parent has no node keeps its own extent.
        if (const Node* panel = element.Get_Parent() ? layout_.Find(element.Get_Parent()) : nullptr)
            room = panel->bounds.Inflate(
                1 + std::max(0.0, Value<double>(element, Property::StrokeThickness, 1.0)));
        room = room.Intersect(Rect{0, 0, static_cast<double>(width_), static_cast<double>(height_)});
        lines_->Paint(cr, element, *node, room);
    } else {
        Paint_Element(cr, element, *node, state);
    }
    // A combo box's children are not painted in place; its items appear only in the open list,
    // which Draw_Drop_Down lays over the finished tree.
    if (element.Kind() != Element_Kind::ComboBox && !element.Visual_Children().empty()) {
        // A disabled image button greys its icon as it greys its caption.
        const bool faded = Layout::Is_Image_Button(element) && !element.Is_Effectively_Enabled();
        // Opened after the button itself was painted, so only its children are greyed. Inside an
        // opacity group the two alphas multiply.
        if (faded) Push_Group(cr, node->extent);
        std::vector<Element*> order;
        Layout::Drawing_Order(element, order);
        for (Element* child : order) Draw(cr, *child);
        if (faded) Pop_Group(cr, look::Disabled_Icon_Opacity);
    }
    // Comes after the children, so that it lies on top of them, and before the restore, so that it
    // stays within the element's clip.
    if (own_clip) Paint_Element_Over(cr, element, *node);
    // Undone in the reverse order of the saves above: clip, smoothing, group. Each restore takes
    // back the latest save, so another order would close the group under the wrong state.
    if (node->clipped) cairo_restore(cr);
    if (options) cairo_restore(cr);
    if (group) Pop_Group(cr, opacity);
}

void Renderer::Draw_Drop_Down(cairo_t* cr) {
    const Drop_Down_Geometry g = Drop_Down_Box();
    // The shadow stands out by 3 at the right and bottom, so the area to clear later is larger
    // than the box. It is stored before the early return, so that an empty list does not leave an
    // old area behind.
    drop_down_drawn_ = g.box.Inflate(3);
    if (g.box.Empty()) return;
    // A box that is not empty comes only from a visible node, so the pointer holds here.
    const Node* node = layout_.Find(drop_down_.get());
    Text_Style style = Layout::Style_Of(*drop_down_, node->look);
    style.alignment = 0;
    cairo_save(cr);
    Set_Color(cr, look::Drop_Down_Shadow);
    cairo_rectangle(cr, g.box.x + 3, g.box.y + 3, g.box.width, g.box.height);
    cairo_fill(cr);
    // The list opens in the closed box's colours where its text reads on them (a dark theme's
    // field); a box of another colour (a colour swatch) opens on the plain field, its text
    // made dark where it would not read there.
    xaml::Color field = look::Field;
    xaml::Color ink = node->look.foreground;
    if (drop_down_->Has_Value(Property::Background)) {
        const auto brush =
            Value<std::shared_ptr<xaml::Solid_Color_Brush>>(*drop_down_, Property::Background, nullptr);
        // Only a fully opaque colour is taken over, since a translucent field would let the frame
        // and the shadow show through the list.
        if (brush && brush->Get_Color().a == 255 && Contrast_Ratio(brush->Get_Color(), ink) >= 4.5)
            field = brush->Get_Color();
    }
    // Changes the ink only when the plain field was kept: a field taken from the brush has already
    // passed this same test.
    if (Contrast_Ratio(field, ink) < 4.5) ink = look::Text;
    Set_Color(cr, field);
    cairo_rectangle(cr, g.box.x, g.box.y, g.box.width, g.box.height);
    cairo_fill(cr);
    // Filling used up the path, so the rectangle is given again for the clip, which cuts the first
    // and last rows when the list is scrolled part of the way.
    cairo_rectangle(cr, g.box.x, g.box.y, g.box.width, g.box.height);
    cairo_clip(cr);
    const int selected = drop_down_->Get_Selected_Index();
    for (std::size_t row = 0; row < g.count; ++row) {
        const std::size_t i = g.items[row];
        // Row 2 of a list at y 100, with rows of 36 and scrolled by 50, starts at 100 + 72 - 50 =
        // 122.
        const double y = g.box.y + static_cast<double>(row) * g.item_height - drop_down_scroll_;
        if (y + g.item_height < g.box.y || y > g.box.Bottom()) continue;
        const auto item = drop_down_->Get_Item(i);
        xaml::Color text_color = item && item->Is_Effectively_Enabled() ? ink : look::Disabled_Text;
        // Compared by item index, not by row, as hidden items shift the rows. The selection's text
        // colour replaces the one chosen above, the disabled one included.
        if (static_cast<int>(i) == selected) {
            Set_Color(cr, look::Selection);
            cairo_rectangle(cr, g.box.x, y, g.box.width, g.item_height);
            cairo_fill(cr);
            text_color = look::Selected_Text;
        }
        const Rect room{g.box.x + Drop_Down_Item_Padding, y, g.box.width - 2 * Drop_Down_Item_Padding,
                        g.item_height};
        if (item && Paint_Swatch(cr, *item, room)) continue;
        const auto layout = text_.Layout(drop_down_->Get_Item_Text(i), style);
        Draw_Text(cr, *layout, std::round(room.x),
                  std::round(y + (g.item_height - layout->Extent().height) / 2), text_color);
    }
    cairo_restore(cr);
    // Drawn after the restore, so that neither the rows nor their clip affect the frame around
    // them.
    Set_Color(cr, look::Control_Border_Color);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, g.box.x + 0.5, g.box.y + 0.5, g.box.width - 1, g.box.height - 1);
    cairo_stroke(cr);
}

namespace {

// Appends one line of five fields parted by tabs: kind, name, box as "x y width height", state and
// text. A ticked box reads "enabled,checked".
void Add_Record_Line(std::string& record, std::string_view kind, const std::wstring& name, const Rect& box,
                     bool enabled, bool checked, const std::wstring& text) {
    std::string shown = xaml::Narrow(text);
    // A tab or line break in the text would be read as the end of a field or of the record, so
    // each becomes a space.
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    // Rounds to the nearest whole number, halves away from zero: 10.5 is written as 11.
    const auto whole = [](double v) { return std::to_string(std::lround(v)); };
    record.append(kind).append("\t").append(xaml::Narrow(name)).append("\t");
    record.append(whole(box.x)).append(" ").append(whole(box.y)).append(" ");
    record.append(whole(box.width)).append(" ").append(whole(box.height)).append("\t");
    record.append(enabled ? "enabled" : "disabled").append(checked ? ",checked\t" : "\t");
    record.append(shown).append("\n");
}

}  // namespace

std::string Renderer::Frame_Record(Element& root) {
    // drawn_ lists only what the last frame redrew, so a full redraw is forced to get every
    // visible element. It is a real frame: it goes to the display as well.
    Invalidate_All();
    (void)Render(root);
    std::string record;
    for (const Drawn_Element& drawn : drawn_) {
        if (drawn.box.Empty()) continue;
        // An image button draws its tag under its icon: that caption is what the frame shows of it.
        std::wstring text = Shown_Text(*drawn.element);
        if (const Node* node = layout_.Find(drawn.element);
            text.empty() && node && node->caption && !node->caption_box.Empty())
            text = drawn.element->Get_Tag();
        Add_Record_Line(record, xaml::Kind_Name(drawn.element->Kind()), drawn.element->Get_Name(), drawn.box,
                        drawn.element->Is_Effectively_Enabled(),
                        drawn.element->Applies(xaml::Property::IsChecked) &&
                            Value<bool>(*drawn.element, xaml::Property::IsChecked, false),
                        text);
    }
    if (drop_down_) {
        const Drop_Down_Geometry g = Drop_Down_Box();
        for (std::size_t row = 0; row < g.count; ++row) {
            const double y = g.box.y + static_cast<double>(row) * g.item_height - drop_down_scroll_;
            // Only rows wholly inside the box are recorded, though the cut ones are painted too:
            // with the box at y 100, rows of 36 and a scroll of 50, row 1 starts at 86 and is left
            // out.
            if (y < g.box.y || y + g.item_height > g.box.Bottom()) continue;
            const auto item = drop_down_->Get_Item(g.items[row]);
            // The items carry their combo box's name, and "checked" marks the selected one.
            Add_Record_Line(record, "DropDownItem", drop_down_->Get_Name(),
                            Rect{g.box.x, y, g.box.width, g.item_height},
                            !item || item->Is_Effectively_Enabled(),
                            static_cast<int>(g.items[row]) == drop_down_->Get_Selected_Index(),
                            drop_down_->Get_Item_Text(g.items[row]));
        }
    }
    return record;
}

// Writes the frame as last rendered and does not render itself. On failure it returns false, and
// the file is replaced only after the encoding has succeeded.
bool Renderer::Save_Png(const std::filesystem::path& path, std::string& error) const {
    // Widened before multiplying, so the product is not computed in int.
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    const auto* base = reinterpret_cast<const std::uint8_t*>(Pixels());
    for (int y = 0; y < height_; ++y) {
        // The surface's rows lie Stride bytes apart, so the step is made on a byte pointer; the
        // output rows are packed at three bytes a pixel.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            base + static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride()));
        std::uint8_t* out = bgr.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 3;
        for (int x = 0; x < width_; ++x) {
            // A pixel is the word 0x00RRGGBB and the bytes go out lowest first: 0x00102030 becomes
            // 30, 20, 10, that is blue, green, red.
            out[3 * x] = static_cast<std::uint8_t>(row[x]);
            out[3 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
            out[3 * x + 2] = static_cast<std::uint8_t>(row[x] >> 16);
        }
    }
    std::vector<std::uint8_t> file;
    if (!Encode_Png(Bgr_View{bgr.data(), width_, height_, width_ * 3}, file, error)) return false;
    // Replaced whole: a tool that reads the picture never finds half of it.
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    // A result other than 0 is taken as a system error number and put into words by strerror.
    if (const int failed = platform::fs::Replace_Host_File(path, bytes); failed != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

namespace {

// Walks the laid-out tree and collects texts that do not fit. It holds references to the caller's
// layout and list, so it must not outlive the call that made it.
struct Overflow_Walk {
    Layout& layout;
    std::vector<Text_Overflow>& out;

    // An unnamed element is reported under its nearest named ancestor in brackets, such as
    // "(Panel)", or as "()" if there is none.
    static std::wstring Name_Of(const Element& e) {
        if (!e.Get_Name().empty()) return e.Get_Name();
        for (const Element* p = e.Get_Parent(); p; p = p->Get_Parent()) {
            if (!p->Get_Name().empty()) return L"(" + p->Get_Name() + L")";
        }
        return L"()";
    }

    void Report(const Element& e, std::wstring text, Size needed, Rect box) {
        out.push_back(Text_Overflow{Name_Of(e), std::move(text), needed, box});
    }

    // `room`: where the element's text must stay, the bounds of its enclosing elements.
    void Visit(const Element& e, const Rect& room) {
        const Node* node = layout.Find(&e);
        // A node the latest pass did not reach holds old bounds, so it is passed over together
        // with its children.
        if (!node || !node->visible || node->pass != layout.Pass()) return;
        const Element_Kind k = e.Kind();
        const bool text_input = k == Element_Kind::TextBox || k == Element_Kind::PasswordBox;
        // Text in an input field or directly in a scroll viewer is not reported, however long it
        // is.
        if (node->text && !text_input && k != Element_Kind::ScrollViewer) Check_Text(e, *node, room);
        if (node->caption && node->caption_cut) {
            // A laid-out caption is no wider than its box: what it needs is its longest word.
            Text_Style style;
            style.family = node->look.family;
            style.bold = node->look.bold;
            // Measured at the size the caption was really laid out in, which need not be the size
            // in the node's look.
            style.size = node->caption->Font_Size();
            Size needed = node->caption->Extent();
            needed.width = std::max(needed.width, Widest_Word(layout.Text(), e.Get_Tag(), style));
            Report(e, e.Get_Tag(), needed, node->caption_box);
        }
        const bool scroller = k == Element_Kind::ScrollViewer || k == Element_Kind::ListBox;
        // A scroller's content moves up and down past its view, never sideways: what it holds
        // stays within its width, and within the cells and rows it stands in, at any height.
        Rect inner = room.Intersect(node->bounds);
        if (scroller) {
            constexpr double Any_Height = 1e9;
            // With a room from 0 to 800 and a list from 100 to 300, the children get x 100 and
            // width 200, with no practical limit in height. Where the two do not overlap the width
            // is 0, not negative.
            inner = Rect{std::max(room.x, node->bounds.x), -Any_Height,
                         std::max(0.0, std::min(room.Right(), node->bounds.Right()) -
                                           std::max(room.x, node->bounds.x)),
                         2 * Any_Height};
        }
        for (const auto& child : e.Visual_Children()) Visit(*child, inner);
    }

    // Makes two tests and reports an element at most once: first whether the text fits the
    // element's own box, then whether the place where it is drawn lies within the enclosing
    // elements.
    void Check_Text(const Element& e, const Node& node, const Rect& room) {
        const std::wstring text = Shown_Text(e);
        if (text.empty()) return;
        const xaml::Thickness c = Layout::Chrome(e);
        // What the element keeps around its text is taken off its bounds: a width of 100 with 10
        // on each side leaves 80.
        Rect box{node.bounds.x + c.left, node.bounds.y + c.top,
                 std::max(0.0, node.bounds.width - c.left - c.right),
                 std::max(0.0, node.bounds.height - c.top - c.bottom)};
        // The mark and its gap stand to the left of the text, so the text starts later and has
        // less width.
        if ((e.Kind() == Element_Kind::CheckBox || e.Kind() == Element_Kind::RadioButton) &&
            !Layout::Is_Image_Button(e)) {
            box.x += look::Check_Box_Size + look::Check_Gap;
            box.width = std::max(0.0, box.width - look::Check_Box_Size - look::Check_Gap);
        }
        if (e.Kind() == Element_Kind::ComboBox)
            box.width = std::max(0.0, box.width - look::Combo_Arrow_Width);
        const bool wraps = Layout::Wraps(e);
        // A wrapping button or check box, or a text block that fits its text to its box, laid
        // its text out at the size that fits; it knows when none did.
        const bool fitted =
            Layout::Shrinks_To_Fit(e) || e.Kind() == Element_Kind::ComboBox ||
            (wraps && (e.Kind() == Element_Kind::Button || e.Kind() == Element_Kind::CheckBox));
        Size needed = node.text->Extent();
        // Wrapped text is broken to its box, so its laid-out width would hide a word too long for
        // the line; the longest word is measured instead.
        if (wraps && !fitted) needed.width = Widest_Word(layout.Text(), text, Layout::Style_Of(e, node.look));
        // Allows for fractions of a pixel: in a box 100 wide, a need of 100.4 passes and 100.6 is
        // reported.
        constexpr double slack = 0.5;
        if ((fitted && node.caption_cut) || needed.width > box.width + slack ||
            needed.height > box.height + slack) {
            Report(e, text, needed, box);
            return;
        }
        // Where the text is drawn: centred in a button face, else by its alignment from the left.
        double x = box.x;
        const bool face = e.Kind() == Element_Kind::Button || e.Kind() == Element_Kind::RepeatButton ||
                          e.Kind() == Element_Kind::ToggleButton;
        const int align = face                                 ? 1
                          : e.Applies(Property::TextAlignment) ? Value<int>(e, Property::TextAlignment, 0)
                                                               : 0;
        // In a box at x 10 and 100 wide, a text of 60 starts at 30 when centred and at 50 when set
        // right. Wrapped text is tested from the left edge.
        if (!wraps && align == 1) x = box.x + (box.width - needed.width) / 2;
        if (!wraps && align == 2) x = box.Right() - needed.width;
        const Rect drawn{x, box.y, std::min(needed.width, box.width), needed.height};
        // Finds text that fits its own box but is cut by something around it: drawn up to x 210 in
        // a room that ends at 200, it is reported with that room as its box.
        if (drawn.x < room.x - slack || drawn.y < room.y - slack || drawn.Right() > room.Right() + slack ||
            drawn.Bottom() > room.Bottom() + slack) {
            Report(e, text, needed, room);
        }
    }
};

}  // namespace

// Reads the latest layout and runs none, so the tree must have been rendered since its last
// change. An empty result means no overflow was found.
std::vector<Text_Overflow> Renderer::Text_Overflows(const Element& root) {
    std::vector<Text_Overflow> out;
    Overflow_Walk walk{layout_, out};
    walk.Visit(root, Rect{0, 0, static_cast<double>(width_), static_cast<double>(height_)});
    // The open list's items, each on its one line within the list's width.
    const Drop_Down_Geometry g = Drop_Down_Box();
    // As when the list is drawn, a box that is not empty guarantees the node looked up next.
    if (!g.box.Empty()) {
        const Node* node = layout_.Find(drop_down_.get());
        Text_Style style = Layout::Style_Of(*drop_down_, node->look);
        style.alignment = 0;
        const double room = g.box.width - 2 * Drop_Down_Item_Padding;
        for (const std::size_t i : g.items) {
            if (const auto item = drop_down_->Get_Item(i); item && Is_Swatch(*item)) continue;
            const std::wstring text = drop_down_->Get_Item_Text(i);
            const Size needed = text_.Layout(text, style)->Extent();
            // The same half pixel of tolerance as for the elements. Only the width is tested, as
            // each item stands on one line in a row made from that line's height.
            if (needed.width > room + 0.5)
                walk.Report(*drop_down_, text, needed,
                            Rect{g.box.x + Drop_Down_Item_Padding, g.box.y, room, g.item_height});
        }
    }
    return out;
}

}  // namespace platform::render
