#pragma once

// Turns pointer and keyboard input on the screen into the runtime's touch events, on the UI
// thread: a press goes to the element under the pointer (the topmost one that can be seen, is
// enabled and takes touches; an overlay covers what lies below it), moves go to the pressed
// element while the touch lasts, and the release clicks a button only when it comes on the
// button that was pressed. Typed text and keys go to the element that has the focus.
// Besides: combo boxes open their list and take the pick from it, sliders follow the touch,
// and a drag on a scroll viewer or list scrolls it.

#include "platform/render/Renderer.h"

#include <memory>
#include <string_view>

namespace platform::render {

class Input_Router {
public:
    Input_Router(Renderer& renderer, std::shared_ptr<xaml::Element> root)
        : renderer_(renderer), root_(std::move(root)) {}

    void Pointer_Down(xaml::Point point);
    void Pointer_Move(xaml::Point point);
    void Pointer_Up(xaml::Point point);
    // Characters typed on the keyboard, for the focused element.
    void Type(std::wstring_view text);
    // A key that types no character (Key::Back, Key::Enter, Key::Left, ...).
    void Key(int key);
    // A turn of the wheel over the point: pixels to scroll (positive: down).
    void Wheel(xaml::Point point, double pixels);

    // The element that reacts to a touch on `hit`: the nearest control around it, else `hit`.
    static xaml::Element* Input_Target(xaml::Element* hit);

private:
    void Slide(xaml::Element& slider, xaml::Point point);
    xaml::Element* Scroller_Of(xaml::Element* element) const;

    Renderer& renderer_;
    std::shared_ptr<xaml::Element> root_;
    std::shared_ptr<xaml::Element> captured_;  // the element pressed, while the touch lasts
    std::shared_ptr<xaml::Element> scroller_;  // what a drag would scroll
    xaml::Point down_at_{};
    xaml::Point last_at_{};
    bool scrolling_ = false;
    bool pressed_on_list_ = false;  // the press came on an open combo box list
};

}  // namespace platform::render
