#pragma once

// The values and time labels of the log under review, one value column per channel position of
// the file, indexed by record number (from 0). A log can hold up to 1.5 million records of up
// to 32 channels; memory is taken in blocks as records are stored, so a short log or one of few
// channels costs only what it holds, and opening a long one returns at once.
//
// Threads: the home screen's 40 ms update stores records (Parse_Data) while the review page
// reads the records it was told are loaded. A block, once taken, stays where it is until
// Clear(), so a reader never sees storage move under it; the block table is published with
// release/acquire, and a record is read only after the update has handed its count on (through
// the dispatcher), which orders the values before the read. Clear() only when no one reads.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class Review_Data_Store {
public:
    static constexpr int Channel_Capacity = 32;
    static constexpr int Record_Capacity = 1'500'000;
    // A label holds the time part of a record's date field: at most 30 characters and its zero.
    static constexpr std::size_t Label_Capacity = 30;

    Review_Data_Store();
    ~Review_Data_Store();
    Review_Data_Store(const Review_Data_Store&) = delete;
    Review_Data_Store& operator=(const Review_Data_Store&) = delete;

    // False (and nothing stored) for a channel or record outside the capacity, or when no memory
    // is left for the block.
    [[nodiscard]] bool Set_Value(int channel, int record, double value);
    // 0 for a record that was never stored.
    double Value(int channel, int record) const;

    // The text is cut to Label_Capacity characters.
    [[nodiscard]] bool Set_Label(int record, std::string_view text);
    // Empty for a record that was never stored; valid until the label is set again or Clear().
    std::string_view Label(int record) const;

    // The column's own number: the reader numbers the columns it fills 0, 1, 2, ...; -1 before.
    void Set_Channel_Index(int channel, int index);
    int Channel_Index(int channel) const;

    // Gives every block back and forgets every value, label and column number.
    void Clear();

    // Bytes held by value and label blocks.
    std::size_t Bytes_In_Use() const { return bytes_.load(std::memory_order_relaxed); }

private:
    static constexpr int Block_Records = 4096;
    static constexpr int Block_Count = (Record_Capacity + Block_Records - 1) / Block_Records;
    static constexpr std::size_t Label_Slot = Label_Capacity + 2;  // the zero, and a round size

    using Label_Block = std::array<char, Label_Slot * Block_Records>;
    struct Column {
        std::array<std::atomic<double*>, Block_Count> blocks{};
        std::atomic<int> index{-1};
    };

    // The block, taken when it is not there yet; null when no memory is left.
    double* Take_Value_Block(int channel, int block);
    char* Take_Label_Block(int block);

    std::unique_ptr<Column[]> columns_;
    std::array<std::atomic<char*>, Block_Count> labels_{};
    std::atomic<std::size_t> bytes_{0};
};
