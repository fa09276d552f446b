#pragma once

// Lists: ComboBox and ListBox with their items.
//
// The items are elements (usually ComboBoxItem / ListBoxItem), held in order; or, when an items
// source is set, one item per row of an observable collection, made from the item template
// with the row as its data context, following the collection's changes.
//
// Selection rules:
// - SelectedIndex -1 means nothing is selected; an index outside -1 .. count-1 is refused
//   without an event;
// - selecting the index already selected raises nothing;
// - removing the selected item, or clearing a list that has a selection, selects nothing and
//   raises SelectionChanged with new index -1; an insert or removal before the selected item
//   moves the index with the item, without an event (the selection did not change).

#include "platform/xaml/Controls.h"
#include "platform/xaml/Observable_Collection.h"

#include <memory>

namespace platform::xaml {

// A piece of markup that makes one element per use (the item template of a list).
class Data_Template {
public:
    virtual ~Data_Template() = default;
    virtual std::shared_ptr<Element> Instantiate() const = 0;
};

class ComboBoxItem : public Content_Control {
public:
    ComboBoxItem() : Content_Control(Element_Kind::ComboBoxItem) {}
    bool Get_Is_Selected() const;

protected:
    void On_Input_Pointer_Up() override;
};

class ListBoxItem : public Content_Control {
public:
    ListBoxItem() : Content_Control(Element_Kind::ListBoxItem) {}
    bool Get_Is_Selected() const;

protected:
    void On_Input_Pointer_Up() override;
};

class Items_Control : public Element {
public:
    ~Items_Control() override;

    // The items. Changes are refused while an items source is set.
    Element_Collection Get_Items() { return Element_Collection(Self()); }
    std::size_t Item_Count() const { return Visual_Children().size(); }
    std::shared_ptr<Element> Get_Item(std::size_t index) const;
    // The text an item shows: its Content text, else the Text of its first text block.
    std::wstring Get_Item_Text(std::size_t index) const;

    int Get_Selected_Index() const;
    // False (and no event) for an index outside -1 .. count-1.
    bool Set_Selected_Index(int index);
    std::shared_ptr<Element> Get_Selected_Item() const;

    // The rows shown; an empty pointer returns to the list's own items (none).
    void Set_Items_Source(std::shared_ptr<Observable_Collection_Base> source);
    std::shared_ptr<Observable_Collection_Base> Get_Items_Source() const;
    void Set_Item_Template(std::shared_ptr<const Data_Template> item_template);

    // Selection by input (a touch on an item, the test driver). Refused for a hidden or
    // disabled list and for an item that cannot be seen (collapsed, or of height 0).
    bool Input_Select(int index);
    // Whether the item is an entry one can see and pick: not collapsed and not of height 0. An
    // entry kept only for its position takes no room in the open list either.
    bool Item_Shown(std::size_t index) const;

    Event<Element, Selection_Changed_Args> SelectionChanged;

protected:
    using Element::Element;
    bool Takes_Focus() const override { return true; }
    bool On_Set_Property(Property property, const Property_Value& value, bool& accepted) override;
    bool Collection_Insert(std::size_t index, const std::shared_ptr<Element>& child) override;
    bool Collection_Remove_At(std::size_t index) override;
    void Collection_Clear() override;

private:
    bool Insert_Item(std::size_t index, const std::shared_ptr<Element>& item);
    void Remove_Item(std::size_t index);
    void Clear_Items();
    void Change_Selection(int index);
    std::shared_ptr<Element> Make_Container(const std::shared_ptr<Property_Bag>& row) const;
    void On_Source_Changed(const Collection_Changed_Args& args);
    void Attach_Source(std::shared_ptr<Observable_Collection_Base> source);

    std::shared_ptr<const Data_Template> item_template_;
    std::shared_ptr<Observable_Collection_Base> source_;
    Event<Observable_Collection_Base, Collection_Changed_Args>::Token source_token_ = 0;
};

class ComboBox : public Items_Control {
public:
    ComboBox() : Items_Control(Element_Kind::ComboBox) {}
    double Get_Max_Drop_Down_Height() const;
    void Set_Max_Drop_Down_Height(double height);
};

class ListBox : public Items_Control {
public:
    ListBox() : Items_Control(Element_Kind::ListBox) {}
    double Get_Vertical_Offset() const { return scroll_.Offset(); }
    // Height of all items and of the view as last laid out; 0 before the first layout.
    double Get_Extent_Height() const { return scroll_.Extent(); }
    double Get_Viewport_Height() const { return scroll_.Viewport(); }
    double Get_Scrollable_Height() const { return scroll_.Scrollable(); }
    // Moves the view (see Scroll_Position::Move_To); the next frame shows it. True when it moved.
    bool Scroll_To_Vertical_Offset(double offset);
    // Scrolls only as far as needed for the item at the index to be wholly in view, now when the
    // last layout placed it, else at the next layout. False (nothing scrolls) for an index outside
    // the items.
    bool Scroll_Into_View(int index);
    Scroll_Position& Scrolling() { return scroll_; }

private:
    Scroll_Position scroll_;
};

// The scroll position of a scroll viewer or a list box; null for any other element.
Scroll_Position* Scroll_Position_Of(Element& element);
// Moves the view of a scroll viewer or a list box as its Scroll_To_Vertical_Offset does; false
// for any other element and when the view did not move.
bool Scroll_To_Vertical_Offset(Element& element, double offset);

}  // namespace platform::xaml
