#pragma once

// What the list pages share (the alarm table, the channel list, the threshold list, the active
// alarms and the alarm history): a list box showing the rows of one of the home page's
// collections and a header box that checks or clears every row (where the page has one); their help
// screens are Page_Help's. A page names these elements once (`List_Parts`) and takes these operations under
// the names the home page calls.
//
// UI thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/Property_Bag.h"
#include "ui/core/Row_List.h"

// The elements of a list page that the shared operations act on; `select_all` is nullptr on a
// page without a header box.
template <class Page>
struct List_Elements {
    std::shared_ptr<platform::xaml::CheckBox> Page::*select_all;
    std::shared_ptr<platform::xaml::ListBox> Page::*list;
};

// `Page` derives from List_Page<Page> and has `static constexpr List_Elements<Page> List_Parts()`.
template <class Page>
class List_Page {
public:
    // The header box and the rows take touches (false while a delete question is open).
    void Enable_List(bool enabled) {
        Enable_Select_All(enabled);
        if (const auto& list = List()) list->Set_Is_Enabled(enabled);
    }
    void Enable_Select_All(bool enabled) {
        if (const auto& box = Select_All()) box->Set_Is_Enabled(enabled);
    }
    // The header box's mark set without its click: the rows stay as they are.
    void Check_Select_All(bool checked) {
        if (const auto& box = Select_All()) box->Set_Is_Checked(checked);
    }
    // The rows shown are the context's collection.
    void Show_Rows(std::shared_ptr<platform::xaml::Property_Bag> context) {
        if (const auto& list = List()) list->Set_Data_Context(std::move(context));
    }
    [[nodiscard]] int Rows_Shown() const {
        const auto& list = List();
        return list ? static_cast<int>(list->Item_Count()) : 0;
    }
    // The rows as the list shows them; empty before the list has any.
    std::shared_ptr<platform::xaml::Observable_Collection_Base> Rows() const {
        const auto& list = List();
        return list ? list->Get_Items_Source() : nullptr;
    }
    // The row at `row` scrolled into view; a row past either end brings nothing into view.
    void Scroll_To(int row) {
        if (const auto& list = List()) (void)list->Scroll_Into_View(row);
    }
    void Scroll_To_Top() {
        if (const auto& list = List()) (void)list->Scroll_To_Vertical_Offset(0.0);
    }
    // The position of the first row shown whose `flag` is set, with the row; -1 and empty when
    // none is.
    std::pair<int, std::shared_ptr<platform::xaml::Property_Bag>> First_Checked_Row(
        std::wstring_view flag) const {
        const auto rows = Rows();
        for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
            const auto row = rows->Get_Bag(i);
            if (row && row->Get_Bool(flag)) return {static_cast<int>(i), row};
        }
        return {-1, nullptr};
    }

protected:
    // The header box's click: `flag` of every row set to the box's mark past the rows' own check
    // rule (which counts one row at a time and signals each), then the list's count set for the
    // whole list, `before_event` run, and `event` set once. The rows checked; nothing is done
    // without the box.
    template <class Row, class Before_Event>
    std::size_t Check_Every_Row(const std::shared_ptr<Row_List<Row>>& rows, std::wstring_view flag,
                                std::wstring_view event, Before_Event before_event) {
        const auto& box = Select_All();
        if (!box) return 0;
        const bool checked = box->Get_Is_Checked();
        const std::size_t count = rows ? (*rows)->Size() : 0;
        for (std::size_t i = 0; i < count; ++i) (void)(*rows)->Get(i)->Set_Property(flag, checked);
        if (rows) rows->Selection().Set_Checked_Count(checked ? static_cast<std::int32_t>(count) : 0);
        before_event(checked);
        auto named = platform::Named_Event::Create_Or_Open(event);
        (void)named.Set();
        return checked ? count : 0;
    }
    template <class Row>
    std::size_t Check_Every_Row(const std::shared_ptr<Row_List<Row>>& rows, std::wstring_view flag,
                                std::wstring_view event) {
        return Check_Every_Row(rows, flag, event, [](bool) {});
    }

private:
    const Page& Self() const { return static_cast<const Page&>(*this); }
    const std::shared_ptr<platform::xaml::CheckBox>& Select_All() const {
        static const std::shared_ptr<platform::xaml::CheckBox> none;
        const auto member = Page::List_Parts().select_all;
        return member != nullptr ? Self().*member : none;
    }
    const std::shared_ptr<platform::xaml::ListBox>& List() const { return Self().*(Page::List_Parts().list); }
};
