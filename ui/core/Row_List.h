#pragma once

// The owner of a list page's rows. Each row holds its list's collection as a property (the
// page binds its list to it) while the collection holds the rows: a cycle of shared owners that
// would keep both alive for ever. The page keeps its rows in a Row_List, which empties the
// collection when it goes, so that the rows are released and release the collection in turn.

#include <memory>

#include "platform/xaml/Observable_Collection.h"

template <class Row>
class Row_List {
public:
    using Collection = platform::xaml::Observable_Collection<Row>;

    Row_List() : collection_(std::make_shared<Collection>()) {}
    ~Row_List() { collection_->Clear(); }
    Row_List(const Row_List&) = delete;
    Row_List& operator=(const Row_List&) = delete;

    // The collection that the rows and the page's list refer to.
    const std::shared_ptr<Collection>& Get_Collection() const { return collection_; }
    Collection& operator*() const { return *collection_; }
    Collection* operator->() const { return collection_.get(); }

private:
    std::shared_ptr<Collection> collection_;
};
