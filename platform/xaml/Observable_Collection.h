#pragma once

// An ordered collection of rows that raises Collection_Changed after every change, so that the
// lists bound to it follow appends, inserts, removals and clears as they happen.

#include "platform/xaml/Event.h"
#include "platform/xaml/Property_Bag.h"

#include <concepts>
#include <memory>
#include <vector>

namespace platform::xaml {

enum class Collection_Change : std::uint8_t { Added, Removed, Cleared };

struct Collection_Changed_Args {
    Collection_Change action = Collection_Change::Added;
    std::size_t index = 0;  // of the row added or removed
};

class Observable_Collection_Base {
public:
    virtual ~Observable_Collection_Base() = default;
    virtual std::size_t Size() const = 0;
    // The row at the index as a property bag; empty out of range.
    virtual std::shared_ptr<Property_Bag> Get_Bag(std::size_t index) const = 0;

    Event<Observable_Collection_Base, Collection_Changed_Args> Collection_Changed;

protected:
    void Notify(Collection_Change action, std::size_t index) {
        Collection_Changed_Args args{action, index};
        Collection_Changed.Raise(*this, args);
    }
};

template <class Row>
    requires std::derived_from<Row, Property_Bag>
class Observable_Collection : public Observable_Collection_Base {
public:
    void Append(std::shared_ptr<Row> row) {
        rows_.push_back(std::move(row));
        Notify(Collection_Change::Added, rows_.size() - 1);
    }

    // False when the index is above the size.
    [[nodiscard]] bool Insert(std::size_t index, std::shared_ptr<Row> row) {
        if (index > rows_.size()) return false;
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
        Notify(Collection_Change::Added, index);
        return true;
    }

    // False when there is no row at the index.
    [[nodiscard]] bool Remove_At(std::size_t index) {
        if (index >= rows_.size()) return false;
        // The row lives until the lists have let go of it.
        auto row = std::move(rows_[index]);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
        Notify(Collection_Change::Removed, index);
        return true;
    }

    // Removes the first occurrence; false when the row is not in the collection.
    bool Remove(const std::shared_ptr<Row>& row) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i] == row) return Remove_At(i);
        }
        return false;
    }

    void Clear() {
        if (rows_.empty()) return;
        auto rows = std::move(rows_);
        rows_.clear();
        Notify(Collection_Change::Cleared, 0);
    }

    // Empty out of range.
    std::shared_ptr<Row> Get(std::size_t index) const {
        return index < rows_.size() ? rows_[index] : nullptr;
    }

    std::size_t Size() const override { return rows_.size(); }

    std::shared_ptr<Property_Bag> Get_Bag(std::size_t index) const override { return Get(index); }

private:
    std::vector<std::shared_ptr<Row>> rows_;
};

}  // namespace platform::xaml
