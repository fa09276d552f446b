/*
 * Carries one touch from press to release, with state kept between the calls. A press renders
 * first, so that hits are tested against current places, then climbs from the element hit to its
 * control and holds that in captured_ until the release. Moves compare the point with down_at_ to
 * tell a tap from a drag, and once scrolling_ is set the release no longer acts on the control. A
 * press on an open combo box list sets pressed_on_list_ instead, which sends the rest of the touch
 * to the list.
 */
#include "platform/render/Input_Router.h"

#include "platform/render/Look.h"
#include "platform/render/Mouse_Points.h"

#include <cmath>

namespace platform::render {

using xaml::Element;
using xaml::Element_Kind;
using xaml::Point;

namespace {

// A touch that travels further than this is a drag, not a tap.
constexpr double Drag_Distance = 10;

bool Is_Item(const Element& e) {
    return e.Kind() == Element_Kind::ListBoxItem || e.Kind() == Element_Kind::ComboBoxItem;
}

}  // namespace

// Climbs from the element hit and stops at the first control, so a touch on the icon in a button
// gives the button, and a button inside a list item wins over the item. A null hit comes back as
// null.
Element* Input_Router::Input_Target(Element* hit) {
    for (Element* e = hit; e != nullptr; e = e->Get_Parent()) {
        switch (e->Kind()) {
            case Element_Kind::Button:
            case Element_Kind::RepeatButton:
            case Element_Kind::ToggleButton:
            case Element_Kind::CheckBox:
            case Element_Kind::RadioButton:
            case Element_Kind::TextBox:
            case Element_Kind::PasswordBox:
            case Element_Kind::ComboBox:
            case Element_Kind::ComboBoxItem:
            case Element_Kind::ListBoxItem:
            case Element_Kind::Slider: return e;
            default: break;
        }
    }
    return hit;
}

// The search starts at the element itself and the innermost match wins: a list inside a scroll
// viewer takes the drag, not the viewer.
Element* Input_Router::Scroller_Of(Element* element) const {
    for (Element* e = element; e != nullptr; e = e->Get_Parent()) {
        if (e->Kind() == Element_Kind::ScrollViewer || e->Kind() == Element_Kind::ListBox) return e;
    }
    return nullptr;
}

void Input_Router::Slide(Element& slider, Point point) {
    auto* range = dynamic_cast<xaml::Slider*>(&slider);
    const Node* node = renderer_.Get_Layout().Find(&slider);
    if (!range || !node) return;
    const Rect& b = node->bounds;
    const bool horizontal = !slider.Has_Value(xaml::Property::Orientation) ||
                            std::get<int>(slider.Get_Property(xaml::Property::Orientation)) == 1;
    // The thumb's centre can travel the length less half a thumb at each end. A slider no longer
    // than its thumb has no travel, and returning here avoids a division by zero.
    const double track = (horizontal ? b.width : b.height) - look::Slider_Thumb;
    if (track <= 0) return;
    // A vertical slider grows upwards while y grows downwards, hence the 1 minus. With a range of
    // 10 to 50, a share of 0.25 sets 10 + 0.25 * 40 = 20.
    double share = horizontal ? (point.x - b.x - look::Slider_Thumb / 2) / track
                              : 1 - (point.y - b.y - look::Slider_Thumb / 2) / track;
    share = std::clamp(share, 0.0, 1.0);
    range->Set_Value(range->Get_Minimum() + share * (range->Get_Maximum() - range->Get_Minimum()));
}

void Input_Router::Pointer_Down(Point point) {
    renderer_.Render(*root_);  // the places of the elements as the screen shows them now
    down_at_ = last_at_ = point;
    Record_Mouse_Point(point.x, point.y, true);
    scrolling_ = false;
    pressed_on_list_ = false;
    if (renderer_.Drop_Down()) {
        // Here -2 means the point is off the list. Other negative results still count as a press
        // on the list, but Pointer_Up picks nothing for them.
        if (renderer_.Drop_Down_Item_At(point) != -2) {
            pressed_on_list_ = true;
            return;
        }
        // A touch beside an open list closes it and goes no further.
        renderer_.Set_Drop_Down(nullptr);
        renderer_.Render(*root_);
        return;
    }
    Element* hit = renderer_.Hit_Test(*root_, point);
    Element* target = Input_Target(hit);
    if (target == nullptr) return;
    captured_ = target->shared_from_this();
    Element* scroller = Scroller_Of(target);
    scroller_ = scroller ? scroller->shared_from_this() : nullptr;
    if (dynamic_cast<xaml::Button_Base*>(target) || target->Kind() == Element_Kind::ComboBox ||
        Is_Item(*target)) {
        renderer_.Set_Pressed(target);
    }
    // This second reference keeps the element alive during the calls below, even if a handler they
    // run leads to captured_ being dropped.
    auto keep = captured_;
    target->Input_Pointer_Down(point);
    if (target->Kind() == Element_Kind::Slider) Slide(*target, point);
    renderer_.Render(*root_);
}

void Input_Router::Pointer_Move(Point point) {
    const double dy = point.y - last_at_.y;
    last_at_ = point;
    Record_Mouse_Point(point.x, point.y, false);
    if (pressed_on_list_) {
        // The flag stays set until the touch ends, so dragging back to the start does not turn the
        // drag into a pick.
        if (std::abs(point.y - down_at_.y) > Drag_Distance) scrolling_ = true;
        if (scrolling_) renderer_.Scroll_Drop_Down(-dy);
        renderer_.Render(*root_);
        return;
    }
    if (!captured_) return;  // a touch screen reports moves only while touched
    auto keep = captured_;
    if (captured_->Kind() == Element_Kind::Slider) {
        Slide(*captured_, point);
    } else if (scroller_ && !scrolling_ && std::abs(point.y - down_at_.y) > Drag_Distance &&
               captured_->Kind() != Element_Kind::TextBox && captured_->Kind() != Element_Kind::PasswordBox) {
        // The touch became a drag: the pressed control lets go, the list scrolls.
        if (renderer_.Scroll_By(*scroller_, down_at_.y - point.y)) {
            scrolling_ = true;
            captured_->Input_Pointer_Cancel();
            renderer_.Set_Pressed(nullptr);
        }
    } else if (scrolling_ && scroller_) {
        renderer_.Scroll_By(*scroller_, -dy);
    }
    if (!scrolling_) captured_->Input_Pointer_Move(point);
    renderer_.Render(*root_);
}

void Input_Router::Pointer_Up(Point point) {
    if (pressed_on_list_) {
        pressed_on_list_ = false;
        const auto combo = renderer_.Drop_Down();
        const int index = renderer_.Drop_Down_Item_At(point);
        // A drag or a release off the items leaves the list open and the selection as it was.
        if (!scrolling_ && combo && index >= 0) {
            renderer_.Set_Drop_Down(nullptr);
            combo->Input_Select(index);
        }
        scrolling_ = false;
        renderer_.Render(*root_);
        return;
    }
    // The touch state is cleared before any handler runs, and the local reference keeps the
    // element alive to the end.
    const auto captured = std::move(captured_);
    scroller_.reset();
    renderer_.Set_Pressed(nullptr);
    if (!captured) return;
    const bool was_scrolling = scrolling_;
    scrolling_ = false;
    if (was_scrolling) {
        renderer_.Render(*root_);
        return;
    }
    Element* over = Input_Target(renderer_.Hit_Test(*root_, point));
    if (over == captured.get()) {
        captured->Input_Pointer_Up(point);
        // Tested after the release was delivered, so a combo box that its handler disabled or hid
        // does not open.
        if (captured->Kind() == Element_Kind::ComboBox && captured->Is_Effectively_Enabled() &&
            captured->Is_Effectively_Visible()) {
            renderer_.Set_Drop_Down(std::static_pointer_cast<xaml::ComboBox>(captured));
        }
    } else {
        // Released elsewhere: the pressed control does not act, but the release still reaches
        // the element that took the press (a stroke drawn on a surface ends there).
        captured->Input_Pointer_Cancel();
        if (!Is_Item(*captured) && captured->Kind() != Element_Kind::ComboBox)
            captured->Input_Pointer_Up(point);
    }
    renderer_.Render(*root_);
}

void Input_Router::Type(std::wstring_view text) {
    for (const wchar_t c : text) {
        // Looked up again for each character, because handling one may move the focus; the rest
        // then go to the new element.
        const auto focused = xaml::Focused_Element();
        if (!focused) return;
        if (auto* box = dynamic_cast<xaml::Text_Input*>(focused.get()))
            box->Input_Type(c);
        else
            focused->Input_Key(xaml::Key_Code_Of(c), c);
    }
    renderer_.Render(*root_);
}

void Input_Router::Key(int key) {
    // An open list uses up Escape, so the focused element does not see it.
    if (key == xaml::Key::Escape && renderer_.Drop_Down()) {
        renderer_.Set_Drop_Down(nullptr);
    } else if (const auto focused = xaml::Focused_Element()) {
        focused->Input_Key(key, 0);
    }
    renderer_.Render(*root_);
}

void Input_Router::Wheel(Point point, double pixels) {
    if (renderer_.Drop_Down() && renderer_.Drop_Down_Item_At(point) != -2) {
        renderer_.Scroll_Drop_Down(pixels);
    } else if (Element* scroller = Scroller_Of(renderer_.Hit_Test(*root_, point))) {
        renderer_.Scroll_By(*scroller, pixels);
    }
    renderer_.Render(*root_);
}

}  // namespace platform::render
