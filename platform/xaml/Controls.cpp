/*
 * Gives the panels, content controls, buttons, text boxes, ranges and shapes their behaviour on
 * top of Element. Property setters hand their value to Set_Property, and classes that must clamp,
 * refuse or announce a value do so in On_Set_Property, where Store reports whether the stored
 * value changed. Events are raised after the store, so handlers read the new state. Input enters
 * through the On_Input_ methods: button clicks meet in Input_Click, typed characters and editing
 * keys in Text_Input::On_Input_Key. Scroll_Position is used from two sides, by the owner that
 * moves the view and by the layout that reports what it measured.
 */
#include "platform/xaml/Controls.h"

#include "platform/xaml/Dispatcher.h"
#include "platform/xaml/UserControl.h"

#include <algorithm>
#include <cmath>

namespace platform::xaml {

// ---- Panels ----

bool Panel::Collection_Insert(std::size_t index, const std::shared_ptr<Element>& child) {
    return Attach_Child(index, child);
}

// Detach_Child hands back the child it removed; a null result is passed on as a failed removal.
bool Panel::Collection_Remove_At(std::size_t index) { return Detach_Child(index) != nullptr; }

// Children go from the last to the first, so the indexes of those still waiting do not shift.
void Panel::Collection_Clear() {
    while (!Visual_Children().empty()) Detach_Child(Visual_Children().size() - 1);
}

void Grid::Set_Row_Definitions(std::vector<Grid_Length> rows) {
    Check_Thread();
    // Equal definitions leave before Mark_Changed, so setting the same rows again does not count
    // as a change.
    if (rows == rows_) return;
    rows_ = std::move(rows);
    Mark_Changed();
}

void Grid::Set_Column_Definitions(std::vector<Grid_Length> columns) {
    Check_Thread();
    if (columns == columns_) return;
    columns_ = std::move(columns);
    Mark_Changed();
}

// ---- Single child ----

std::shared_ptr<Element> Single_Child_Element::Get_Child() const {
    const auto& c = Visual_Children();
    return c.empty() ? nullptr : c.front();
}

// Both checks run before the old child is detached, so an element refused for having a parent
// leaves the present child in place.
bool Single_Child_Element::Set_Child(std::shared_ptr<Element> child) {
    Check_Thread();
    // This test has to precede the parent test: the current child already has a parent, this
    // element, and would otherwise be refused.
    if (child && child == Get_Child()) return true;
    if (child && child->Get_Parent() != nullptr) return false;
    while (!Visual_Children().empty()) Detach_Child(0);
    return !child || Attach_Child(0, child);
}

bool Scroll_Position::Move_To(double offset) {
    // Without this test std::max(0.0, NaN) would yield 0 and the view would jump to the top.
    if (std::isnan(offset)) return false;
    offset = std::max(0.0, offset);
    // With an extent of 500 and a viewport of 200, a request for 400 becomes 300. Before the first
    // layout the 400 is kept as asked, and Laid_Out_As brings it down once the sizes are known.
    if (laid_out_) offset = std::min(offset, Scrollable());
    if (offset == offset_) return false;
    offset_ = offset;
    return true;
}

// Needs index + 1 to be a valid place in tops_, because an item's bottom is the next entry. With
// the view at 50 and 100 high, an item from 20 to 40 gives 20 (its top), one from 130 to 170 gives
// 70 (its bottom at the lower edge), and one from 60 to 90 leaves 50.
double Scroll_Position::Into_View_Offset(std::size_t index) const {
    const double top = tops_[index], bottom = tops_[index + 1];
    if (top < offset_ || bottom - top > viewport_) return top;
    if (bottom > offset_ + viewport_) return bottom - viewport_;
    return offset_;
}

// The return value tells whether the request could be answered from the last layout; `moved` tells
// whether the offset changed. An item already in view gives true with `moved` false.
bool Scroll_Position::Bring_Into_View(const Element& item, const std::vector<std::shared_ptr<Element>>& items,
                                      bool& moved) {
    moved = false;
    // The places stand only for the very items laid out, none of which changed since.
    if (!laid_out_ || items.size() != items_.size() || tops_.size() != items_.size() + 1) return false;
    std::size_t index = items_.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // items_ holds plain pointers that are only compared, not followed, so an element
        // destroyed since the layout does no harm here. A single replaced, reordered or later
        // changed item makes the stored tops unusable for the whole list.
        if (items[i].get() != items_[i] || items[i]->Subtree_Changed_At() > laid_out_at_) return false;
        if (items_[i] == &item) index = i;
    }
    if (index == items_.size()) return false;
    // This request is the newer one, so a deferred one must not move the view again at the next
    // layout.
    pending_.reset();
    moved = Move_To(Into_View_Offset(index));
    return true;
}

// Records a finished layout, then corrects the offset in two steps: first into the new content,
// then to a deferred item if one is waiting. The sizes and tops_ must be stored before that, as
// Scrollable and Into_View_Offset read them.
void Scroll_Position::Laid_Out_As(double extent, double viewport,
                                  const std::vector<std::shared_ptr<Element>>& items,
                                  std::vector<double> tops, std::uint64_t stamp) {
    extent_ = std::max(0.0, extent);
    viewport_ = std::max(0.0, viewport);
    laid_out_ = true;
    items_.clear();
    for (const auto& item : items) items_.push_back(item.get());
    tops_ = std::move(tops);
    laid_out_at_ = stamp;
    // Content that shrank can leave the offset past its end: at offset 300, an extent now 400 with
    // a viewport of 200 brings it to 200.
    offset_ = std::clamp(offset_, 0.0, Scrollable());
    if (const auto item = pending_.lock()) {
        // A deferred request is good for one layout: it is dropped even if the item is not among
        // those laid out.
        pending_.reset();
        // The second condition keeps index + 1 inside tops_; with the empty tops of a scroll
        // viewer the loop does not run at all.
        for (std::size_t i = 0; i < items_.size() && i + 1 < tops_.size(); ++i) {
            if (items_[i] == item.get()) offset_ = std::clamp(Into_View_Offset(i), 0.0, Scrollable());
        }
    }
}

bool ScrollViewer::Scroll_To_Vertical_Offset(double offset) {
    Check_Thread();
    // A request that leaves the offset where it is, such as scrolling further down at the end,
    // marks no change.
    if (!scroll_.Move_To(offset)) return false;
    Mark_Changed();
    return true;
}

std::wstring Content_Control::Get_Content() const { return Get_As<std::wstring>(Property::Content, {}); }

void Content_Control::Set_Content(std::wstring text) {
    Set_Child(nullptr);
    Set_Property(Property::Content, std::move(text));
}

// An empty pointer clears both the text and the child.
bool Content_Control::Set_Content_Element(std::shared_ptr<Element> element) {
    // Tested before the text is cleared, so a refused element leaves the old content alone. The
    // current child is let through, since its parent is this control.
    if (element && element->Get_Parent() != nullptr && element != Get_Child()) return false;
    Set_Property(Property::Content, std::wstring{});
    return Set_Child(std::move(element));
}

// ---- Buttons ----

bool Button_Base::Input_Click() {
    Check_Thread();
    if (!Is_Effectively_Visible() || !Is_Effectively_Enabled()) return false;
    // A handler may remove the button from the tree and drop the last other reference to it; this
    // one keeps it alive until the method returns.
    auto keep = Self();
    // The toggle comes first so that a Click handler reads the new checked state.
    On_Toggle();
    Routed_Event_Args args;
    args.original_source = this;
    Click.Raise(*this, args);
    return true;
}

void Button_Base::On_Input_Pointer_Up() {
    // A cancel has already cleared pressed_, so a release after it does not click.
    if (!pressed_) return;
    // Cleared before the click, so a Click handler already finds the button released.
    pressed_ = false;
    Input_Click();
}

void Button_Base::On_Input_Key(int key, wchar_t) {
    // A focused button is pressed with Enter, as on the device's keyboard.
    if (key == Key::Enter) Input_Click();
}

RepeatButton::RepeatButton() : Button_Base(Element_Kind::RepeatButton) {}

RepeatButton::~RepeatButton() { Stop_Repeating(); }

void RepeatButton::Set_Delay(std::chrono::milliseconds delay) {
    // A zero or negative time is ignored and the former delay stays.
    if (delay.count() > 0) delay_ = delay;
}

void RepeatButton::Set_Interval(std::chrono::milliseconds interval) {
    if (interval.count() > 0) interval_ = interval;
}

// Clicks at once, then starts a timer whose ticks post Repeat to the dispatcher that was current
// at the press. Stopping first ends the repeats of an earlier press that got no release.
void RepeatButton::On_Input_Pointer_Down() {
    Stop_Repeating();
    Set_Pressed(true);
    const std::uint64_t press = ++press_;
    // Besides a release, this catches a handler that caused another press: Is_Pressed would be
    // true again, but press_ has moved on and that press has its own timer.
    if (!Input_Click() || !Is_Pressed() || press != press_) return;  // a handler may end the press
    Dispatcher* dispatcher = Dispatcher::Current();
    // Without a dispatcher there is nowhere to post the repeats, so the press gives its one click
    // only.
    if (dispatcher == nullptr) return;
    timer_ = std::make_unique<Periodic_Timer>();
    // The button owns the timer, so a strong pointer in the timer's callback would make a cycle
    // and keep the button alive.
    std::weak_ptr<Element> weak = Self();
    (void)timer_->Start(delay_, interval_, [dispatcher, weak, press, queued = repeat_queued_] {
        // The flag allows one posted repeat at a time: the first tick sets it and posts, and
        // further ticks find it set and return until the posted call clears it. It is shared
        // rather than a plain member because the callbacks may outlive the button.
        if (queued->exchange(true)) return;  // the last repeat still waits for the UI thread
        if (!dispatcher->Post([weak, press, queued] {
                // Cleared before the button is looked up, so the flag is freed even if the button
                // is gone, and a tick during a slow handler can queue the next repeat.
                queued->store(false);
                if (const auto self = std::static_pointer_cast<RepeatButton>(weak.lock()))
                    self->Repeat(press);
            })) {
            // Nothing was posted that could clear the flag, so it is cleared here; otherwise each
            // later tick would return at the exchange.
            queued->store(false);
        }
    });
}

void RepeatButton::Repeat(std::uint64_t press) {
    if (press != press_ || !Is_Pressed()) return;  // a repeat timed before the release
    // Hidden or disabled while held: the press ends as a release would.
    if (!Input_Click()) {
        Stop_Repeating();
        Set_Pressed(false);
    }
}

void RepeatButton::On_Input_Pointer_Up() {
    Stop_Repeating();
    Set_Pressed(false);  // it clicked when pressed: the release adds nothing
}

void RepeatButton::On_Input_Pointer_Cancel() {
    Stop_Repeating();
    Set_Pressed(false);
}

// Raising press_ makes repeats already posted harmless. On a new button the first touch stops (1)
// and starts press 2; the release makes it 3, and a Repeat(2) still in the queue finds the
// mismatch and returns.
void RepeatButton::Stop_Repeating() {
    ++press_;
    if (timer_) timer_->Stop();
    timer_.reset();
}

bool ToggleButton::Get_Is_Checked() const { return Get_As<bool>(Property::IsChecked, false); }

void ToggleButton::Set_Is_Checked(bool checked) { Set_Property(Property::IsChecked, checked); }

// Returning true means the property was dealt with here; false leaves it to the general handling.
// Setting the state the button already has is accepted but raises no event.
bool ToggleButton::On_Set_Property(Property property, const Property_Value& value, bool& accepted) {
    if (property != Property::IsChecked) return false;
    accepted = true;
    const bool checked = std::get<bool>(value);
    if (checked != Get_Is_Checked()) Change_Checked(checked);
    return true;
}

// Store is false when nothing changed, and then no event follows. The reference held here keeps
// the button alive through its own handlers.
void ToggleButton::Change_Checked(bool checked) {
    auto keep = Self();
    if (!Store(Property::IsChecked, checked)) return;
    Raise_Checked_Event(checked);
}

void ToggleButton::Raise_Checked_Event(bool checked) {
    Routed_Event_Args args;
    args.original_source = this;
    if (checked)
        Checked.Raise(*this, args);
    else
        Unchecked.Raise(*this, args);
}

std::wstring RadioButton::Get_Group_Name() const { return Get_As<std::wstring>(Property::GroupName, {}); }

void RadioButton::Set_Group_Name(std::wstring name) { Set_Property(Property::GroupName, std::move(name)); }

// Returns the other members, without this button. The strong pointers keep them alive while
// Change_Checked runs handlers that may alter the tree.
std::vector<std::shared_ptr<RadioButton>> RadioButton::Group_Members() {
    std::vector<std::shared_ptr<RadioButton>> members;
    const std::wstring group = Get_Group_Name();
    if (group.empty()) {
        // Without a group name, the radio buttons of one parent form the group.
        if (Element* parent = Get_Parent()) {
            for (const auto& sibling : parent->Visual_Children()) {
                auto radio = std::dynamic_pointer_cast<RadioButton>(sibling);
                // Siblings that do have a group name belong to that group, not to this unnamed
                // one.
                if (radio && radio.get() != this && radio->Get_Group_Name().empty()) {
                    members.push_back(radio);
                }
            }
        }
        return members;
    }
    // The group spans the name scope: the enclosing user control's tree, or the whole tree.
    const Element* root = Scope_Owner();
    // Without a scope owner the climb ends at the topmost parent, which is this button itself when
    // it has none.
    if (root == nullptr) {
        root = this;
        while (root->Get_Parent() != nullptr) root = root->Get_Parent();
    }
    // Walks the tree with a list of its own instead of recursion. Elements are tested as children
    // of the one being visited.
    std::vector<const Element*> pending{root};
    while (!pending.empty()) {
        const Element* e = pending.back();
        pending.pop_back();
        for (const auto& child : e->Visual_Children()) {
            if (auto radio = std::dynamic_pointer_cast<RadioButton>(child);
                radio && radio.get() != this && radio->Get_Group_Name() == group) {
                members.push_back(radio);
            }
            // A nested user control has a scope of its own.
            if (child->Kind() != Element_Kind::UserControl) pending.push_back(child.get());
        }
    }
    return members;
}

// Overrides the plain toggle so that the others are unchecked between the store and the event.
// Unchecking skips the group walk, so the nested Set_Is_Checked(false) calls do not come back
// round to this button.
void RadioButton::Change_Checked(bool checked) {
    auto keep = Self();
    if (!Store(Property::IsChecked, checked)) return;
    if (checked) {
        // The old button's Unchecked runs first and already sees this one checked.
        for (const auto& other : Group_Members()) {
            // Asked at each one's turn, since the handler of an earlier one may have unchecked it
            // already.
            if (other->Get_Is_Checked()) other->Set_Is_Checked(false);
        }
        if (!Get_Is_Checked()) return;  // a handler above took the check back
    }
    Raise_Checked_Event(checked);
}

// ---- Text ----

std::wstring TextBlock::Get_Text() const { return Get_As<std::wstring>(Property::Text, {}); }

void TextBlock::Set_Text(std::wstring text) { Set_Property(Property::Text, std::move(text)); }

Text_Input::Text_Input(Element_Kind kind, Property text_property)
    : Element(kind), text_property_(text_property) {}

int Text_Input::Get_Max_Length() const { return Get_As<int>(Property::MaxLength, 0); }
void Text_Input::Set_Max_Length(int length) { Set_Property(Property::MaxLength, length); }
int Text_Input::Get_Selection_Start() const { return Get_As<int>(Property::SelectionStart, 0); }
int Text_Input::Get_Selection_Length() const { return Get_As<int>(Property::SelectionLength, 0); }

std::wstring Text_Input::Current_Text() const { return Get_As<std::wstring>(text_property_, {}); }

// The start is clamped first because the room for the length depends on it. In a text of 5
// characters, Select(3, 10) stores start 3 and length 2.
void Text_Input::Select(int start, int length) {
    const int size = static_cast<int>(Current_Text().size());
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    Store(Property::SelectionStart, start);
    Store(Property::SelectionLength, length);
}

void Text_Input::Select_All() { Select(0, static_cast<int>(Current_Text().size())); }

bool Text_Input::On_Set_Property(Property property, const Property_Value& value, bool& accepted) {
    accepted = true;
    if (property == text_property_) {
        const auto& text = std::get<std::wstring>(value);
        // The caret stays unless the new text is shorter: at caret 4, a text of 2 characters puts
        // it at 2. Change_Text uses Store, as going through Set_Property would lead back to this
        // method.
        Change_Text(text, std::min(Get_Selection_Start(), static_cast<int>(text.size())));
        return true;
    }
    if (property == Property::SelectionStart || property == Property::SelectionLength) {
        // Setting either half goes through Select with the other half as it stands, so both are
        // clamped together: moving the start towards the end can shorten the selection.
        const int v = std::get<int>(value);
        if (property == Property::SelectionStart)
            Select(v, Get_Selection_Length());
        else
            Select(Get_Selection_Start(), v);
        return true;
    }
    if (property == Property::MaxLength && std::get<int>(value) < 0) {
        // A negative limit is refused: true says it was dealt with, `accepted` says it was not
        // taken.
        accepted = false;
        return true;
    }
    return false;
}

// Stores the caret directly rather than through Select, which would clamp it to the old text:
// typing a third character after two needs caret 3 while the stored text still has 2. Callers must
// therefore pass a caret that fits the new text. Raise_Changed follows only when the text really
// differs.
void Text_Input::Change_Text(std::wstring text, int caret) {
    auto keep = Self();
    // The caret is in place before the handlers run, so a filter can read it.
    Store(Property::SelectionStart, caret);
    Store(Property::SelectionLength, 0);
    if (Store(text_property_, std::move(text))) Raise_Changed();
}

// Judges the outcome by comparing the text before and after, so a change handler that puts the old
// text back also gives false.
bool Text_Input::Input_Type(wchar_t character) {
    Check_Thread();
    const std::wstring before = Current_Text();
    Input_Key(Key_Code_Of(character), character);
    return Current_Text() != before;
}

void Text_Input::On_Input_Pointer_Down() {
    // The caret goes first, so that a page's own GotFocus handler (one that selects the whole text
    // for a new number to replace it) has the last word.
    if (!Has_Focus()) Select(static_cast<int>(Current_Text().size()), 0);
    (void)Focus();
}

void Text_Input::On_Input_Key(int key, wchar_t character) {
    // Leaves before the key handling too, so a read-only box ignores the caret keys as well as
    // typing.
    if (Kind() == Element_Kind::TextBox && Get_As<bool>(Property::IsReadOnly, false)) return;
    std::wstring text = Current_Text();
    const int size = static_cast<int>(text.size());
    const int start = std::clamp(Get_Selection_Start(), 0, size);
    const int length = std::clamp(Get_Selection_Length(), 0, size - start);
    // Moves the text away, so it can be used just once per key. The caret ends where the removed
    // part began.
    const auto erase = [&](int from, int count) {
        text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
        Change_Text(std::move(text), from);
    };
    // Control characters, among them 0x7F (delete), are not inserted; they go on to the switch,
    // which works by key.
    if (character >= 0x20 && character != 0x7F) {
        const int max = Get_Max_Length();
        // The selected characters are about to be replaced, so their room counts as free. With 5
        // characters and a limit of 5, typing over 2 selected ones gives 4 and passes; with no
        // selection it would give 6 and is refused.
        if (max > 0 && size - length + 1 > max) return;  // the box is full
        text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), 1, character);
        Change_Text(std::move(text), start + 1);
        return;
    }
    switch (key) {
        // A selection is erased as a whole, otherwise the one character before the caret. At the
        // start of the text nothing happens and no change is raised.
        case Key::Back:
            if (length > 0)
                erase(start, length);
            else if (start > 0)
                erase(start - 1, 1);
            break;
        case Key::Delete:
            if (length > 0)
                erase(start, length);
            else if (start < size)
                erase(start, 1);
            break;
        case Key::Left: Select(start - 1, 0); break;
        // With characters 1 and 2 selected (start 1, length 2) the caret goes to 3, the end of the
        // selection; without a selection it moves one on. Select keeps it within the text.
        case Key::Right: Select(start + length + (length > 0 ? 0 : 1), 0); break;
        case Key::Home: Select(0, 0); break;
        case Key::End: Select(size, 0); break;
        default: break;
    }
}

void TextBox::Set_Text(std::wstring text) { Set_Property(Property::Text, std::move(text)); }
bool TextBox::Get_Is_Read_Only() const { return Get_As<bool>(Property::IsReadOnly, false); }
void TextBox::Set_Is_Read_Only(bool read_only) { Set_Property(Property::IsReadOnly, read_only); }

void TextBox::Raise_Changed() {
    Text_Changed_Args args;
    args.original_source = this;
    TextChanged.Raise(*this, args);
}

void PasswordBox::Set_Password(std::wstring password) {
    Set_Property(Property::Password, std::move(password));
}

void PasswordBox::Raise_Changed() {
    Routed_Event_Args args;
    args.original_source = this;
    PasswordChanged.Raise(*this, args);
}

// ---- Ranges ----

double Range_Base::Get_Value() const { return Get_As<double>(Property::Value, 0.0); }
void Range_Base::Set_Value(double value) { Set_Property(Property::Value, value); }
double Range_Base::Get_Minimum() const { return Get_As<double>(Property::Minimum, 0.0); }
void Range_Base::Set_Minimum(double minimum) { Set_Property(Property::Minimum, minimum); }
double Range_Base::Get_Maximum() const { return Get_As<double>(Property::Maximum, 1.0); }
void Range_Base::Set_Maximum(double maximum) { Set_Property(Property::Maximum, maximum); }
double Range_Base::Get_Small_Change() const { return Get_As<double>(Property::SmallChange, 0.1); }
void Range_Base::Set_Small_Change(double change) { Set_Property(Property::SmallChange, change); }
double Range_Base::Get_Large_Change() const { return Get_As<double>(Property::LargeChange, 1.0); }
void Range_Base::Set_Large_Change(double change) { Set_Property(Property::LargeChange, change); }

// Keeps Minimum <= Maximum, which std::clamp in Coerce_And_Store requires, by adjusting the limits
// before the value.
bool Range_Base::On_Set_Property(Property property, const Property_Value& value, bool& accepted) {
    accepted = true;
    const double* v = std::get_if<double>(&value);
    if (v == nullptr) return false;
    // NaN compares false with both limits, so clamping could not bring it into the range; infinite
    // values are refused as well.
    if (!std::isfinite(*v) &&
        (property == Property::Value || property == Property::Minimum || property == Property::Maximum)) {
        accepted = false;
        return true;
    }
    switch (property) {
        case Property::Value: Coerce_And_Store(*v); return true;
        case Property::Minimum:
            Store(Property::Minimum, *v);
            // A minimum above the maximum pushes the maximum up: in a range of 0 to 1, Minimum 5
            // makes the maximum 5 and then the value 5.
            if (Get_Maximum() < *v) Store(Property::Maximum, *v);
            Coerce_And_Store(Get_Value());
            return true;
        case Property::Maximum:
            // Here the minimum wins instead: with Minimum 5, setting Maximum to 3 stores 5.
            Store(Property::Maximum, std::max(*v, Get_Minimum()));
            // Only the clamped value is kept. A value of 8 cut to 5 by a lower maximum stays 5
            // when the maximum rises again.
            Coerce_And_Store(Get_Value());
            return true;
        default: return false;
    }
}

// The event carries the clamped value, not the one asked for. In a range of 0 to 1 with the value
// at 1, setting 7 gives 1 again and raises nothing.
void Range_Base::Coerce_And_Store(double value) {
    auto keep = Self();
    // Read before Store overwrites it, for the event's old_value.
    const double old_value = Get_Value();
    const double shown = std::clamp(value, Get_Minimum(), Get_Maximum());
    if (!Store(Property::Value, shown)) return;
    Value_Changed_Args args;
    args.original_source = this;
    args.old_value = old_value;
    args.new_value = shown;
    ValueChanged.Raise(*this, args);
}

// ---- Shapes and images ----

std::shared_ptr<Solid_Color_Brush> Shape::Get_Fill() const {
    // Null when no brush is set.
    return Get_As<std::shared_ptr<Solid_Color_Brush>>(Property::Fill, nullptr);
}
void Shape::Set_Fill(std::shared_ptr<Solid_Color_Brush> brush) {
    Set_Property(Property::Fill, std::move(brush));
}
std::shared_ptr<Solid_Color_Brush> Shape::Get_Stroke() const {
    return Get_As<std::shared_ptr<Solid_Color_Brush>>(Property::Stroke, nullptr);
}
void Shape::Set_Stroke(std::shared_ptr<Solid_Color_Brush> brush) {
    Set_Property(Property::Stroke, std::move(brush));
}
double Shape::Get_Stroke_Thickness() const { return Get_As<double>(Property::StrokeThickness, 1.0); }
void Shape::Set_Stroke_Thickness(double thickness) { Set_Property(Property::StrokeThickness, thickness); }

std::wstring Path::Get_Data() const { return Get_As<std::wstring>(Property::Data, {}); }
// The geometry is passed on as text; it is not parsed or checked here.
void Path::Set_Data(std::wstring data) { Set_Property(Property::Data, std::move(data)); }

std::shared_ptr<Point_Collection> Polyline::Get_Points() const {
    return Get_As<std::shared_ptr<Point_Collection>>(Property::Points, nullptr);
}
void Polyline::Set_Points(std::shared_ptr<Point_Collection> points) {
    Set_Property(Property::Points, std::move(points));
}

bool Polyline::On_Set_Property(Property property, const Property_Value& value, bool& accepted) {
    if (property != Property::Points) return false;
    accepted = true;
    // Store sees no difference when the same collection is set again, so the change is marked by
    // hand.
    if (!Store(Property::Points, value)) Mark_Changed();
    return true;
}

std::shared_ptr<Bitmap_Image> Image::Get_Source() const {
    return Get_As<std::shared_ptr<Bitmap_Image>>(Property::Source, nullptr);
}
void Image::Set_Source(std::shared_ptr<Bitmap_Image> source) {
    Set_Property(Property::Source, std::move(source));
}

}  // namespace platform::xaml
