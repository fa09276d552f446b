/*
 * Keeps values and labels in fixed-size blocks reached through tables of atomic pointers: dividing
 * the record number gives the block, the remainder gives the place in it. The setters go through
 * the two Take functions, which allocate a block on first use and publish it; the getters only
 * load the pointer and treat null as nothing stored. One thread at a time may store, and Clear()
 * needs readers and the writer stopped.
 */
#include "ui/review/Review_Data_Store.h"

#include <cstring>
#include <new>

Review_Data_Store::Review_Data_Store() : columns_(std::make_unique<Column[]>(Channel_Capacity)) {}

Review_Data_Store::~Review_Data_Store() { Clear(); }

// Expects indexes the caller has already checked. The load and the later store are separate steps,
// so two threads filling the same slot would each allocate and one block would be lost.
double* Review_Data_Store::Take_Value_Block(int channel, int block) {
    auto& slot = columns_[static_cast<std::size_t>(channel)].blocks[static_cast<std::size_t>(block)];
    double* values = slot.load(std::memory_order_acquire);
    if (values != nullptr) return values;
    // The empty parentheses zero the block, so its records not yet stored read as 0.
    values = new (std::nothrow) double[Block_Records]();
    if (values == nullptr) return nullptr;
    bytes_.fetch_add(sizeof(double) * Block_Records, std::memory_order_relaxed);
    // Published last: a reader whose acquire load sees the pointer also sees the zeroed contents.
    slot.store(values, std::memory_order_release);
    return values;
}

char* Review_Data_Store::Take_Label_Block(int block) {
    auto& slot = labels_[static_cast<std::size_t>(block)];
    char* labels = slot.load(std::memory_order_acquire);
    if (labels != nullptr) return labels;
    // Zeroed as well, so an unset slot begins with its terminator and reads as empty.
    labels = new (std::nothrow) char[sizeof(Label_Block)]();
    if (labels == nullptr) return nullptr;
    bytes_.fetch_add(sizeof(Label_Block), std::memory_order_relaxed);
    slot.store(labels, std::memory_order_release);
    return labels;
}

bool Review_Data_Store::Set_Value(int channel, int record, double value) {
    if (channel < 0 || channel >= Channel_Capacity || record < 0 || record >= Record_Capacity) return false;
    // Record 5000 goes to block 1, place 904 (5000 - 4096).
    double* values = Take_Value_Block(channel, record / Block_Records);
    if (values == nullptr) return false;
    values[record % Block_Records] = value;
    return true;
}

double Review_Data_Store::Value(int channel, int record) const {
    if (channel < 0 || channel >= Channel_Capacity || record < 0 || record >= Record_Capacity) return 0.0;
    const double* values = columns_[static_cast<std::size_t>(channel)]
                               .blocks[static_cast<std::size_t>(record / Block_Records)]
                               .load(std::memory_order_acquire);
    return values != nullptr ? values[record % Block_Records] : 0.0;
}

bool Review_Data_Store::Set_Label(int record, std::string_view text) {
    if (record < 0 || record >= Record_Capacity) return false;
    char* labels = Take_Label_Block(record / Block_Records);
    if (labels == nullptr) return false;
    char* slot = labels + Label_Slot * static_cast<std::size_t>(record % Block_Records);
    const std::size_t length = text.size() < Label_Capacity ? text.size() : Label_Capacity;
    // An empty view may carry a null pointer, which memcpy must not be given even for length 0.
    if (length > 0) std::memcpy(slot, text.data(), length);
    // At index 30 at the latest, inside the 32-character slot. What a longer earlier label left
    // behind this zero is not read.
    slot[length] = '\0';
    return true;
}

std::string_view Review_Data_Store::Label(int record) const {
    if (record < 0 || record >= Record_Capacity) return {};
    const char* labels =
        labels_[static_cast<std::size_t>(record / Block_Records)].load(std::memory_order_acquire);
    if (labels == nullptr) return {};
    // A label may hold a zero of the file's own; the text ends there, as a C string would.
    return std::string_view(labels + Label_Slot * static_cast<std::size_t>(record % Block_Records));
}

void Review_Data_Store::Set_Channel_Index(int channel, int index) {
    if (channel < 0 || channel >= Channel_Capacity) return;
    // Relaxed: the number is atomic by itself, and seeing it says nothing about which values are
    // visible.
    columns_[static_cast<std::size_t>(channel)].index.store(index, std::memory_order_relaxed);
}

int Review_Data_Store::Channel_Index(int channel) const {
    if (channel < 0 || channel >= Channel_Capacity) return -1;
    return columns_[static_cast<std::size_t>(channel)].index.load(std::memory_order_relaxed);
}

void Review_Data_Store::Clear() {
    for (int c = 0; c < Channel_Capacity; ++c) {
        auto& column = columns_[static_cast<std::size_t>(c)];
        // The exchange leaves null behind, so a second Clear(), such as the destructor's, frees
        // nothing twice and the store can be filled again.
        for (auto& block : column.blocks) delete[] block.exchange(nullptr, std::memory_order_acq_rel);
        column.index.store(-1, std::memory_order_relaxed);
    }
    for (auto& block : labels_) delete[] block.exchange(nullptr, std::memory_order_acq_rel);
    bytes_.store(0, std::memory_order_relaxed);
}
