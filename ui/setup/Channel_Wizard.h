#pragma once

// The channel wizard as one object: its two pages (the input page and the data-range page), its
// mode (how it was opened and how far the operator has moved from the stored channel) and the
// draft of the channel being set up (physical input or math channel, the input type, sensor and
// sub-type the range page follows, a math channel's sources, the slots of the edited channel).
// The home page holds it; the operations below are named for what the operator does (opens it
// for a new channel, an edit or a copy; changes a choice; saves; cancels), and the pages show the
// draft and report their choices to it. The decisions read the mode (input_setup::Wizard_Mode) and
// the draft; each page fills and reads only its own elements. UI thread throughout.

#include <array>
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
    using Mode = input_setup::Wizard_Mode;

    // A math channel's formula: the operator and the two source channels' list positions.
    struct Sources {
        int operator_index = -1;
        int channel_a = -1;
        int channel_b = -1;
    };
    // The channel being set up, as both pages and the save share it.
    struct Draft {
        bool physical = true;  // a physical input, or a math channel
        // The input type, sensor and sub-type the range page's unit chain and ranges follow: the
        // input page's choice, or a stored channel's as it loads.
        int input_type = 0, sensor_type = 0, sub_type = 0;
        Sources sources;
        // The slot or two slots of the edited channel (-1 in the second for one slot).
        std::array<int, 2> edited_slots{-1, -1};
        // The math slot of the edited math channel, and the one it moves to on save.
        int math_slot = -1;
        int math_slot_on_save = -1;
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

    // ---- The mode and its views (input_setup's views of it) ----
    Mode Current_Mode() const { return mode_; }
    bool editMode() const { return input_setup::Edit_Mode(mode_); }
    bool copyMode() const { return input_setup::Copy_Mode(mode_); }
    int isEditing() const { return input_setup::Is_Editing(mode_) ? 1 : 0; }
    int isCopying() const { return input_setup::Is_Copying(mode_) ? 1 : 0; }
    int isEditChannel() const { return input_setup::Is_Edit_Channel(mode_) ? 1 : 0; }
    bool Shows_Stored_Channel() const { return isEditing() != 0 || isCopying() != 0; }

    // ---- The draft ----
    const Draft& Current_Draft() const { return draft_; }
    bool Is_Physical_Input() const { return draft_.physical; }
    [[nodiscard]] data_range::Channel_Kind Range_Kind() const {
        return {draft_.input_type, draft_.sensor_type, draft_.sub_type, draft_.physical};
    }
    int Edited_Slot(int which) const { return draft_.edited_slots[which == 0 ? 0 : 1]; }
    int Edited_Math_Slot() const { return draft_.math_slot; }
    int Math_Slot_On_Save() const { return draft_.math_slot_on_save; }

    // ---- What the operator does ----
    // Add Channel: a new physical input.
    void Open_New();
    // Edit (copy false) or Copy of a stored channel of that kind; the slots of an earlier edit
    // are not this channel's.
    void Open_Stored(bool copy, bool physical);
    // A choice on either page, differing from the stored channel's or not: the first that
    // differs ends the edit's or copy's showing of it, and the pages propose a new channel's
    // defaults from then on.
    void Choice_Changed(bool differs_from_stored);
    // Physical input or math channel chosen on the input page.
    void Kind_Chosen(bool physical);
    // A math channel's operator or source chosen on the input page: a change of either makes the
    // range page propose the ranges of the sources now chosen.
    void Sources_Chosen(const Sources& sources);
    // The channel saved: what the wizard opens next is no edit; a copy saved unchanged keeps
    // showing its channel while the wizard stays open.
    void Saved();
    // Cancel answered Yes, the wizard left without a save: the save's mode stays as the opening
    // set it, no stored channel is shown any more, and it opens next on a physical input.
    void Cancelled();
    // Cancel answered No: the save's mode dropped, so that a save then appends and the wizard
    // stays open.
    void Cancel_Declined();
    // The screen's start values: no save mode, a physical input.
    void Reset();

    // ---- The page's proposals kept in the draft ----
    // The edited channel's own slots, found in the list as its stored number is selected.
    void Set_Edited_Slot(int which, int slot) { draft_.edited_slots[which == 0 ? 0 : 1] = slot; }
    void Set_Edited_Math_Slot(int slot) {
        draft_.math_slot = slot;
        draft_.math_slot_on_save = slot;
    }
    void Move_Math_Slot_To(int slot) { draft_.math_slot_on_save = slot; }

    // ---- The channel record: both pages' parts ----
    // A stored channel on both pages for an edit or a copy: the input page's part, then the range
    // page's. Nothing without the input page or without a record.
    void Load_Record(const Param_Store::Channel_Parameters* record);
    // A copy's name on the input page: the loaded name with "_Copy" after it.
    void Name_As_Copy() const;
    // The entries of both pages as the stored channel record, on top of `base` (the groups and
    // thresholds the wizard does not show). For an edit, a field whose entry the
    // operator left as the pages showed it after Load_Record keeps the loaded record's value: a
    // unit, range or name the pages cannot show or take whole is never narrowed to what their
    // boxes hold.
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
    // The stored channel Load_Record showed, and what the pages made of it then.
    struct Loaded {
        Param_Store::Channel_Parameters stored;
        Param_Store::Channel_Parameters shown;
    };

    [[nodiscard]] Param_Store::Channel_Parameters Pages_Record(
        const Param_Store::Channel_Parameters& base) const;
    void Leave_Stored_Channel();
    void Take_Range_Kind(int input_type, int sensor_type, int sub_type);
    void Apply_Physical_Preset(AddChannel_InputSetup& input, AddChannel_DataRange& range, int input_type,
                               int sensor_type, int sub_type);
    void Apply_Virtual_Preset(AddChannel_InputSetup& input, AddChannel_DataRange& range) const;

    const std::shared_ptr<AddChannel_InputSetup>* input_ = nullptr;
    const std::shared_ptr<AddChannel_DataRange>* range_ = nullptr;
    Mode mode_ = Mode::Idle;
    Draft draft_;
    std::unique_ptr<Loaded> loaded_;
};
