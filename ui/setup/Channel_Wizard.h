#pragma once

// The channel wizard as one object: its two pages (the input page and the data-range page), how it
// was opened and how far the operator has moved from the stored channel, physical input or math
// channel, and the slots of the edited channel. The home page holds it and changes its mode only
// through the operations below; the pages read the mode through the five views the rules know
// (editMode, copyMode, isEditing, isCopying, isEditChannel) and reach each other only through the
// wizard's operations, each page filling and reading its own elements. UI thread throughout; the
// members are atomics so that a reader on another thread sees a whole value.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "settings/channels/Channel_Parameters.h"
#include "ui/setup/Data_Range_Rules.h"
#include "ui/setup/Input_Setup_Rules.h"

class AddChannel_DataRange;
class AddChannel_InputSetup;

class Channel_Wizard {
public:
    // Every state the wizard can be in. The save acts by the first part of the name (an edit
    // replaces the edited row; New and Copy append and close the wizard; Idle and the Kept states
    // append and leave it open), the pages by the second (the stored channel still shown, or
    // changed by the operator's first differing choice).
    enum class Mode : std::uint8_t {
        Idle,               // never opened, saved, or reset: nothing to replace, nothing shown
        New,                // opened to add a channel, or a copy after its first differing choice
        Copy,               // opened to copy a channel, its stored settings shown
        Edit,               // opened to edit a channel, its stored settings shown
        Edit_Changed,       // an edit after the first differing choice
        Edit_Discarded,     // an edit left without a save
        Kept_Edit,          // the discard question answered No on an edit still showing its channel
        Kept_Edit_Changed,  // ... on an edit after its first differing choice
        Kept_Copy,          // ... on a copy still showing its channel, or an unchanged copy saved
    };

    Channel_Wizard() = default;
    Channel_Wizard(const Channel_Wizard&) = delete;
    Channel_Wizard& operator=(const Channel_Wizard&) = delete;

    // ---- The two pages: the holder's slots, empty while a page is not made ----
    void Hold_Pages(const std::shared_ptr<AddChannel_InputSetup>& input,
                    const std::shared_ptr<AddChannel_DataRange>& range) {
        input_ = &input;
        range_ = &range;
    }
    AddChannel_InputSetup* Input_Page() const { return input_ != nullptr ? input_->get() : nullptr; }
    AddChannel_DataRange* Range_Page() const { return range_ != nullptr ? range_->get() : nullptr; }

    // ---- The mode and its views ----
    Mode Current_Mode() const { return mode_.load(); }
    // The save replaces the edited row.
    bool editMode() const;
    // The save appends the row and closes the wizard.
    bool copyMode() const;
    // The edited (isEditing 1) or copied (isCopying 1) channel's stored settings are still shown.
    int isEditing() const;
    int isCopying() const;
    // The wizard was opened on an edited channel and the operator has not left it.
    int isEditChannel() const;
    input_setup::Wizard_Flags Flags() const;
    bool Shows_Stored_Channel() const { return isEditing() != 0 || isCopying() != 0; }

    // ---- The operations that change the mode ----
    // Add Channel: a new channel, a physical input.
    void Open_New();
    // Edit (copy false) or Copy of a stored channel; the slots of an earlier edit are not this
    // channel's.
    void Open_Stored(bool copy);
    // The operator's first choice that differs from the stored channel's: from now on the pages
    // propose a new channel's defaults.
    void Leave_Stored_Channel();
    // The edited channel saved: what the wizard opens next is no edit.
    void End_Edit();
    // A new or copied channel saved: what the wizard opens next is no copy.
    void End_Copy();
    // The wizard left without a save: no stored channel shown, and it opens next on an input.
    void Discard();
    // The save's mode dropped (the discard question answered No, the screen reset): a save then
    // appends and the wizard stays open.
    void Clear_Save_Mode();

    // ---- Physical input or math channel (the input page's choice) ----
    bool Is_Physical_Input() const { return physical_.load(); }
    void Set_Physical_Input(bool physical) { physical_ = physical; }

    // ---- The channel the range page works for ----
    // The input type, sensor and sub-type handed to the range page (the input page's choice, or a
    // stored channel's as it loads), physical or math channel: what its unit chain and ranges follow.
    [[nodiscard]] data_range::Channel_Kind Range_Kind() const {
        return {inputType_.load(), sensorType_.load(), subType_.load(), physical_.load()};
    }

    // ---- The edited channel's slots ----
    // The slot or two slots of the edited channel (-1 in the second for one slot).
    int Edited_Slot(int which) const { return which == 0 ? editSlot1_.load() : editSlot2_.load(); }
    void Set_Edited_Slot(int which, int slot) { (which == 0 ? editSlot1_ : editSlot2_) = slot; }
    // The math slot of the edited math channel, and the one it moves to on save.
    int Edited_Math_Slot() const { return mathSlot_.load(); }
    void Set_Edited_Math_Slot(int slot) {
        mathSlot_ = slot;
        mathSlotOnSave_ = slot;
    }
    void Move_Math_Slot_To(int slot) { mathSlotOnSave_ = slot; }
    int Math_Slot_On_Save() const { return mathSlotOnSave_.load(); }

    // ---- The channel record: both pages' parts ----
    // A stored channel on both pages for an edit or a copy: the input page's part, then the range
    // page's. Nothing without the input page or without a record.
    void Load_Record(const Param_Store::Channel_Parameters* record);
    // A copy's name on the input page: the loaded name with "_Copy" after it.
    void Name_As_Copy() const;
    // The entries of both pages as the stored channel record, on top of `base` (the groups and
    // thresholds the wizard does not show).
    [[nodiscard]] Param_Store::Channel_Parameters Collect_Record(
        const Param_Store::Channel_Parameters& base) const;

    // ---- The input page's choice handed to the range page ----
    // The range page started from the input page's choice, with the preset the choice gives it,
    // each page writing its own elements (the input page's SetInputType runs this).
    void Hand_Choice_To_Range_Page();
    // The totalizer's reset count, which is the top of its display range.
    void Take_Reset_Count(const std::wstring& count) const;
    // The stored input range chosen on the range page before the input page's type cascade runs,
    // so that the cascade takes it for the channel's own range (the input page's Load_Record).
    void Hold_Input_Range(int index) const;

private:
    void Take_Range_Kind(int input_type, int sensor_type, int sub_type);
    void Apply_Physical_Preset(AddChannel_InputSetup& input, AddChannel_DataRange& range, int input_type,
                               int sensor_type, int sub_type);
    void Apply_Virtual_Preset(AddChannel_InputSetup& input, AddChannel_DataRange& range) const;

    const std::shared_ptr<AddChannel_InputSetup>* input_ = nullptr;
    const std::shared_ptr<AddChannel_DataRange>* range_ = nullptr;
    std::atomic<Mode> mode_{Mode::Idle};
    std::atomic<bool> physical_{true};
    std::atomic<int> inputType_{0}, sensorType_{0}, subType_{0};
    std::atomic<int> editSlot1_{-1}, editSlot2_{-1};
    std::atomic<int> mathSlot_{-1}, mathSlotOnSave_{-1};
};
