/*
 * Keeps a list's items and its selected index in step, whether the items are edited directly or
 * follow an observable collection. Both routes end in Insert_Item, Remove_Item and Clear_Items,
 * which also correct the stored index. A new choice arrives in On_Set_Property, which checks the
 * range and hands a real change to Change_Selection; a pointer released on an item gets there
 * through Input_Select. The index is stored before SelectionChanged is raised, so handlers read
 * the new state.
 */
#include "platform/xaml/Items.h"

#include <cmath>

namespace platform::xaml {

namespace {

Items_Control* Owner_List(Element* item) {
    Element* parent = item->Get_Parent();
    if (parent == nullptr) return nullptr;
    const Element_Kind kind = parent->Kind();
    if (kind != Element_Kind::ComboBox && kind != Element_Kind::ListBox) return nullptr;
    return static_cast<Items_Control*>(parent);
}

// The position is searched by pointer when it is needed, because inserts and removals shift it.
// The loop returns right after Input_Select, since a SelectionChanged handler may alter the
// children being walked.
void Select_Own_Item(Element* item) {
    if (Items_Control* list = Owner_List(item)) {
        const auto& items = list->Visual_Children();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].get() == item) {
                list->Input_Select(static_cast<int>(i));
                return;
            }
        }
    }
}

}  // namespace

bool ComboBoxItem::Get_Is_Selected() const { return Get_As<bool>(Property::IsSelected, false); }
void ComboBoxItem::On_Input_Pointer_Up() { Select_Own_Item(this); }
bool ListBoxItem::Get_Is_Selected() const { return Get_As<bool>(Property::IsSelected, false); }
void ListBoxItem::On_Input_Pointer_Up() { Select_Own_Item(this); }

Items_Control::~Items_Control() {
    // The collection may outlive the list, so the handler must not stay behind in its event.
    if (source_) source_->Collection_Changed.Remove(source_token_);
}

std::shared_ptr<Element> Items_Control::Get_Item(std::size_t index) const {
    const auto& items = Visual_Children();
    return index < items.size() ? items[index] : nullptr;
}

std::wstring Items_Control::Get_Item_Text(std::size_t index) const {
    const auto item = Get_Item(index);
    if (!item) return {};
    // Breadth first: the item's own content text, else the first text block inside it.
    std::vector<const Element*> pending{item.get()};
    // The vector grows while it is walked: the index stays valid when push_back reallocates, where
    // an iterator would not.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Element* e = pending[i];
        if (e->Applies(Property::Content)) {
            const Property_Value v = e->Get_Property(Property::Content);
            // Empty or non-text Content lets the search go on, whereas the first TextBlock reached
            // ends it even with an empty text.
            if (const auto* text = std::get_if<std::wstring>(&v); text && !text->empty()) {
                return *text;
            }
        }
        if (e->Kind() == Element_Kind::TextBlock) {
            const Property_Value v = e->Get_Property(Property::Text);
            if (const auto* text = std::get_if<std::wstring>(&v)) return *text;
        }
        for (const auto& child : e->Visual_Children()) pending.push_back(child.get());
    }
    return {};
}

int Items_Control::Get_Selected_Index() const { return Get_As<int>(Property::SelectedIndex, -1); }

bool Items_Control::Set_Selected_Index(int index) { return Set_Property(Property::SelectedIndex, index); }

std::shared_ptr<Element> Items_Control::Get_Selected_Item() const {
    const int index = Get_Selected_Index();
    return index < 0 ? nullptr : Get_Item(static_cast<std::size_t>(index));
}

// The result says whether the property is handled here, accepted whether the value was taken. With
// 3 items, -1 to 2 are accepted and 3 is refused.
bool Items_Control::On_Set_Property(Property property, const Property_Value& value, bool& accepted) {
    if (property == Property::SelectedIndex) {
        const int index = std::get<int>(value);
        accepted = index >= -1 && index < static_cast<int>(Item_Count());
        if (accepted && index != Get_Selected_Index()) Change_Selection(index);
        return true;
    }
    if (property == Property::ItemsSource) {
        accepted = true;
        auto source = std::get<std::shared_ptr<Observable_Collection_Base>>(value);
        if (source != source_) {
            Store(Property::ItemsSource, source);
            Attach_Source(std::move(source));
        }
        return true;
    }
    return false;
}

// Get_Selected_Item reads the stored index, so the old item has to be unmarked before Store and
// the new one marked after it. Going from 1 to -1 unmarks item 1 and marks nothing.
void Items_Control::Change_Selection(int index) {
    // Keeps the list alive to the end of the method, as a handler may release the last other
    // reference.
    auto keep = Self();
    const int old_index = Get_Selected_Index();
    if (auto old_item = Get_Selected_Item(); old_item && old_item->Applies(Property::IsSelected)) {
        old_item->Set_Property(Property::IsSelected, false);
    }
    Store(Property::SelectedIndex, index);
    if (auto new_item = Get_Selected_Item(); new_item && new_item->Applies(Property::IsSelected)) {
        new_item->Set_Property(Property::IsSelected, true);
    }
    Selection_Changed_Args args;
    args.original_source = this;
    args.old_index = old_index;
    args.new_index = index;
    SelectionChanged.Raise(*this, args);
}

bool Items_Control::Input_Select(int index) {
    Check_Thread();
    if (!Is_Effectively_Visible() || !Is_Effectively_Enabled()) return false;
    // Input cannot deselect: -1 is refused here, before the cast would turn it into a huge index.
    if (index < 0 || !Item_Shown(static_cast<std::size_t>(index))) return false;
    return Set_Selected_Index(index);
}

bool Items_Control::Item_Shown(std::size_t index) const {
    const auto item = Get_Item(index);
    if (!item) return false;
    const double height = item->Get_Height();
    // NaN needs its own test because comparing it with 1.0 gives false. A height of 0.5 counts as
    // hidden, like 0.
    return item->Get_Visibility() != Visibility::Collapsed && (std::isnan(height) || height >= 1.0);
}

// ---- Items ----

bool Items_Control::Collection_Insert(std::size_t index, const std::shared_ptr<Element>& child) {
    if (source_) return false;  // the rows decide the items
    return Insert_Item(index, child);
}

bool Items_Control::Collection_Remove_At(std::size_t index) {
    if (source_ || index >= Item_Count()) return false;
    Remove_Item(index);
    return true;
}

void Items_Control::Collection_Clear() {
    if (!source_) Clear_Items();
}

bool Items_Control::Insert_Item(std::size_t index, const std::shared_ptr<Element>& item) {
    auto keep = Self();
    if (!Attach_Child(index, item)) return false;
    const int selected = Get_Selected_Index();
    // With item 2 selected, an insert at 0, 1 or 2 moves the selection to 3, and one at 3 leaves
    // it. The -1 of an empty selection is below every index and stays.
    if (selected >= static_cast<int>(index)) Store(Property::SelectedIndex, selected + 1);
    return true;
}

// With item 2 selected, removing 0 stores 1, removing 3 changes nothing, and removing 2 stores -1
// and raises the event, in that order.
void Items_Control::Remove_Item(std::size_t index) {
    auto keep = Self();
    const int selected = Get_Selected_Index();
    if (selected == static_cast<int>(index)) {
        Detach_Child(index);
        Store(Property::SelectedIndex, -1);
        Selection_Changed_Args args;
        args.original_source = this;
        args.old_index = selected;
        args.new_index = -1;
        SelectionChanged.Raise(*this, args);
        return;
    }
    Detach_Child(index);
    if (selected > static_cast<int>(index)) Store(Property::SelectedIndex, selected - 1);
}

// Detaches from the end, so the remaining items keep their positions, and raises at most one
// event, once the list is empty.
void Items_Control::Clear_Items() {
    auto keep = Self();
    const int selected = Get_Selected_Index();
    while (Item_Count() > 0) Detach_Child(Item_Count() - 1);
    if (selected < 0) return;
    Store(Property::SelectedIndex, -1);
    Selection_Changed_Args args;
    args.original_source = this;
    args.old_index = selected;
    args.new_index = -1;
    SelectionChanged.Raise(*this, args);
}

// ---- Items source ----

std::shared_ptr<Observable_Collection_Base> Items_Control::Get_Items_Source() const { return source_; }

void Items_Control::Set_Items_Source(std::shared_ptr<Observable_Collection_Base> source) {
    Set_Property(Property::ItemsSource, std::move(source));
}

// Containers already made keep their content, so the template must be set before the source to
// reach its first rows.
void Items_Control::Set_Item_Template(std::shared_ptr<const Data_Template> item_template) {
    Check_Thread();
    item_template_ = std::move(item_template);
}

std::shared_ptr<Element> Items_Control::Make_Container(const std::shared_ptr<Property_Bag>& row) const {
    std::shared_ptr<Content_Control> container;
    if (Kind() == Element_Kind::ComboBox)
        container = std::make_shared<ComboBoxItem>();
    else
        container = std::make_shared<ListBoxItem>();
    container->Set_Data_Context(row);
    if (item_template_) {
        // A template that yields nothing still leaves a container, which keeps item positions
        // equal to row positions.
        if (auto content = item_template_->Instantiate()) container->Set_Content_Element(content);
    }
    return container;
}

// Ends the old subscription before clearing. With a null source it stops there, leaving an empty
// list that accepts direct edits again.
void Items_Control::Attach_Source(std::shared_ptr<Observable_Collection_Base> source) {
    auto keep = Self();
    if (source_) source_->Collection_Changed.Remove(source_token_);
    source_.reset();
    source_token_ = 0;
    Clear_Items();
    if (!source) return;
    source_ = std::move(source);
    // The list holds the collection and the collection holds this handler; a strong pointer in it
    // would close a cycle and keep both alive.
    std::weak_ptr<Element> weak_self = weak_from_this();
    source_token_ = source_->Collection_Changed.Add(
        [weak_self](Observable_Collection_Base&, Collection_Changed_Args& args) {
            if (auto self = std::static_pointer_cast<Items_Control>(weak_self.lock())) {
                self->On_Source_Changed(args);
            }
        });
    for (std::size_t i = 0; i < source_->Size(); ++i) {
        Insert_Item(i, Make_Container(source_->Get_Bag(i)));
    }
}

// Runs after the collection has changed, as the new row is read back from it. Added takes an index
// equal to the count as an append; Removed ignores that index.
void Items_Control::On_Source_Changed(const Collection_Changed_Args& args) {
    Check_Thread();
    switch (args.action) {
        case Collection_Change::Added:
            if (args.index <= Item_Count()) {
                Insert_Item(args.index, Make_Container(source_->Get_Bag(args.index)));
            }
            break;
        case Collection_Change::Removed:
            if (args.index < Item_Count()) Remove_Item(args.index);
            break;
        case Collection_Change::Cleared: Clear_Items(); break;
    }
}

double ComboBox::Get_Max_Drop_Down_Height() const { return Get_As<double>(Property::MaxDropDownHeight, NAN); }

void ComboBox::Set_Max_Drop_Down_Height(double height) { Set_Property(Property::MaxDropDownHeight, height); }

bool ListBox::Scroll_To_Vertical_Offset(double offset) {
    Check_Thread();
    if (!scroll_.Move_To(offset)) return false;
    Mark_Changed();
    return true;
}

bool ListBox::Scroll_Into_View(int index) {
    Check_Thread();
    if (index < 0 || static_cast<std::size_t>(index) >= Item_Count()) return false;
    const auto& item = Visual_Children()[static_cast<std::size_t>(index)];
    bool moved = false;
    // The result is true even if the item was already in view; only moved tells whether a redraw
    // is needed.
    if (scroll_.Bring_Into_View(*item, Visual_Children(), moved)) {
        if (moved) Mark_Changed();
        return true;
    }
    // Not placed yet (or the items changed since): the layout this change asks for settles it.
    scroll_.Defer_Into_View(item);
    Mark_Changed();
    return true;
}

Scroll_Position* Scroll_Position_Of(Element& element) {
    if (auto* viewer = dynamic_cast<ScrollViewer*>(&element)) return &viewer->Scrolling();
    if (auto* list = dynamic_cast<ListBox*>(&element)) return &list->Scrolling();
    return nullptr;
}

bool Scroll_To_Vertical_Offset(Element& element, double offset) {
    if (auto* viewer = dynamic_cast<ScrollViewer*>(&element))
        return viewer->Scroll_To_Vertical_Offset(offset);
    if (auto* list = dynamic_cast<ListBox*>(&element)) return list->Scroll_To_Vertical_Offset(offset);
    return false;
}

}  // namespace platform::xaml
