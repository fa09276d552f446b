#pragma once

// The owner of a list page's rows. Each row holds its list's collection as a property (the
// page binds its list to it) while the collection holds the rows: a cycle of shared owners that
// would keep both alive for ever. The page keeps its rows in a Row_List, which empties the
// collection when it goes, so that the rows are released and release the collection in turn.
//
// The list also keeps its rows' checks (Selection_State): a row the list takes counts its checks
// there, so two lists never share a count and a new list starts with none checked.

#include <memory>

#include "platform/xaml/Observable_Collection.h"
#include "ui/core/Row_Selection.h"

template <class Row>
class Row_List {
public:
    using Collection = platform::xaml::Observable_Collection<Row>;

    Row_List()
        : collection_(std::make_shared<Collection>()), selection_(std::make_shared<Selection_State>()) {
        if constexpr (requires(Row& row, std::shared_ptr<Selection_State> state) {
                          row.Share_Selection(state);
                      }) {
            // The handler holds the state, never the collection: no cycle through the event.
            collection_->Collection_Changed.Add(
                [selection = selection_](platform::xaml::Observable_Collection_Base& sender,
                                         platform::xaml::Collection_Changed_Args& args) {
                    // No row left, none checked.
                    if (args.action == platform::xaml::Collection_Change::Cleared || sender.Size() == 0) {
                        selection->Set_Checked_Count(0);
                    } else if (args.action == platform::xaml::Collection_Change::Added) {
                        if (const auto row = static_cast<Collection&>(sender).Get(args.index))
                            row->Share_Selection(selection);
                    }
                });
        }
    }
    ~Row_List() { collection_->Clear(); }
    Row_List(const Row_List&) = delete;
    Row_List& operator=(const Row_List&) = delete;

    // The collection that the rows and the page's list refer to.
    const std::shared_ptr<Collection>& Get_Collection() const { return collection_; }
    Collection& operator*() const { return *collection_; }
    Collection* operator->() const { return collection_.get(); }

    // The checks of the rows on the list. A removed row does not take its check along: whoever
    // removes a checked row lowers the count.
    Selection_State& Selection() const { return *selection_; }

private:
    std::shared_ptr<Collection> collection_;
    std::shared_ptr<Selection_State> selection_;
};
