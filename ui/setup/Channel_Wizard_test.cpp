// The channel wizard's mode and draft: every way the operator moves them, and the five views the
// pages' rules read, as the wizard's openings, saves, cancels and the operator's choices leave them.

#include "ui/setup/Channel_Wizard.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace channel_wizard_test {

using Step = std::function<void(Channel_Wizard&)>;

// Each step is one operator action, so a case can replay any sequence. No step calls Hold_Pages,
// so both page pointers stay null and only the mode and the draft move.
const Step New = [](Channel_Wizard& w) { w.Open_New(); };
const Step Edit = [](Channel_Wizard& w) { w.Open_Stored(false, true); };
const Step Copy = [](Channel_Wizard& w) { w.Open_Stored(true, true); };
// Edit becomes Edit_Changed and Copy becomes New, while New and Idle stay as they are.
const Step Leave = [](Channel_Wizard& w) { w.Choice_Changed(true); };
const Step Same = [](Channel_Wizard& w) { w.Choice_Changed(false); };
const Step Save = [](Channel_Wizard& w) { w.Saved(); };
const Step Discard = [](Channel_Wizard& w) { w.Cancelled(); };
// Edit goes to Kept_Edit: editMode drops to false while isEditing stays 1.
const Step Clear = [](Channel_Wizard& w) { w.Cancel_Declined(); };
// Reset goes through Cancel_Declined, so an open edit ends in Kept_Edit and not in Idle.
const Step Reset = [](Channel_Wizard& w) { w.Reset(); };

// The nine modes the cases below reach each give a different set of these five values, so
// comparing the views is enough to tell the modes apart.
struct Views {
    bool editMode, copyMode;
    int isEditing, isCopying, isEditChannel;
    bool operator==(const Views&) const = default;
};

// The values fill Views by position. The last three are all int, so swapping two of them would
// still compile and report the wrong view.
Views Views_Of(const Channel_Wizard& w) {
    return {w.editMode(), w.copyMode(), w.isEditing(), w.isCopying(), w.isEditChannel()};
}

// GoogleTest finds this operator through the namespace of Views and uses it to print both sides of
// a failed comparison by name.
std::ostream& operator<<(std::ostream& out, const Views& v) {
    return out << "editMode " << v.editMode << " copyMode " << v.copyMode << " isEditing " << v.isEditing
               << " isCopying " << v.isCopying << " isEditChannel " << v.isEditChannel;
}

// Each case replays its steps from Idle and compares the views at the end. The kept modes are the
// subtle ones: Edit, Clear, Save runs Edit, Kept_Edit, Kept_Edit, since Saved leaves a kept mode
// alone, whereas Edit, Clear, Discard falls to the default of Cancelled and ends in Idle.
TEST(Channel_Wizard_Mode, EveryStepLeavesTheFiveViewsAsTheSaveAndThePagesExpectThem) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Views views;
    };
    // clang-format off
    const Case cases[] = {
        {"never opened",                              {},                      {false, false, 0, 0, 0}},
        {"add",                                       {New},                   {false, true,  0, 0, 0}},
        {"edit",                                      {Edit},                  {true,  false, 1, 0, 1}},
        {"copy",                                      {Copy},                  {false, true,  0, 1, 0}},
        {"an edit changed",                           {Edit, Leave},           {true,  false, 0, 0, 1}},
        {"a copy changed is a new channel",           {Copy, Leave},           {false, true,  0, 0, 0}},
        {"an add changes nothing by a choice",        {New, Leave},            {false, true,  0, 0, 0}},
        {"a choice like the stored one",              {Edit, Same},            {true,  false, 1, 0, 1}},
        {"an edit saved",                             {Edit, Save},            {false, false, 0, 0, 0}},
        {"a changed edit saved",                      {Edit, Leave, Save},     {false, false, 0, 0, 0}},
        {"an add saved",                              {New, Save},             {false, false, 0, 0, 0}},
        {"a copy saved unchanged",                    {Copy, Save},            {false, false, 0, 1, 0}},
        {"a changed copy saved",                      {Copy, Leave, Save},     {false, false, 0, 0, 0}},
        {"a kept edit saved appends, the mode stays", {Edit, Clear, Save},     {false, false, 1, 0, 1}},
        {"an edit discarded keeps its save mode",     {Edit, Discard},         {true,  false, 0, 0, 0}},
        {"a changed edit discarded",                  {Edit, Leave, Discard},  {true,  false, 0, 0, 0}},
        {"a copy discarded",                          {Copy, Discard},         {false, true,  0, 0, 0}},
        {"an edit kept open after No to discarding",  {Edit, Clear},           {false, false, 1, 0, 1}},
        {"... then changed",                          {Edit, Clear, Leave},    {false, false, 0, 0, 1}},
        {"a changed edit kept open",                  {Edit, Leave, Clear},    {false, false, 0, 0, 1}},
        {"a copy kept open",                          {Copy, Clear},           {false, false, 0, 1, 0}},
        {"... then changed",                          {Copy, Clear, Leave},    {false, false, 0, 0, 0}},
        {"a kept edit discarded",                     {Edit, Clear, Discard},  {false, false, 0, 0, 0}},
        {"an add kept open",                          {New, Clear},            {false, false, 0, 0, 0}},
        {"a discarded edit's save mode cleared",      {Edit, Discard, Clear},  {false, false, 0, 0, 0}},
        {"a new opening ends an edit",                {Edit, Leave, New},      {false, true,  0, 0, 0}},
        {"an edit after a kept copy",                 {Copy, Clear, Edit},     {true,  false, 1, 0, 1}},
        {"the screen reset on an edit",               {Edit, Reset},           {false, false, 1, 0, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new wizard for each case keeps one sequence's mode out of the next.
        Channel_Wizard wizard;
        for (const Step& step : c.steps) step(wizard);
        EXPECT_EQ(Views_Of(wizard), c.views) << c.what;
        // The expected value comes from the row's own isEditing and isCopying, so the table needs
        // no sixth column.
        EXPECT_EQ(wizard.Shows_Stored_Channel(), c.views.isEditing != 0 || c.views.isCopying != 0) << c.what;
    }
}

// One wizard runs through the whole test, so each check depends on the state the calls before it
// left.
TEST(Channel_Wizard_Mode, AnOpeningFreesTheSlotsOfAnEarlierEditAndADiscardReturnsToAPhysicalInput) {
    Channel_Wizard wizard;
    // Slots 4 and 5 differ from the initial -1; otherwise the checks after the opening would pass
    // even if it reset nothing.
    wizard.Set_Edited_Slot(0, 4);
    wizard.Set_Edited_Slot(1, 5);
    // A copy of a math channel: the kind turns false here, which gives Cancelled something to turn
    // back.
    wizard.Open_Stored(true, false);
    EXPECT_EQ(wizard.Edited_Slot(0), -1);
    EXPECT_EQ(wizard.Edited_Slot(1), -1);
    EXPECT_FALSE(wizard.Is_Physical_Input());
    EXPECT_FALSE(wizard.Range_Kind().physical);
    wizard.Cancelled();
    EXPECT_TRUE(wizard.Is_Physical_Input());
    // The operator's choice of kind is the draft's, and an opening for a new channel is physical.
    wizard.Kind_Chosen(false);
    EXPECT_FALSE(wizard.Is_Physical_Input());
    wizard.Open_New();
    EXPECT_TRUE(wizard.Is_Physical_Input());
    // The kind is made false again so that the true read after Reset can only come from Reset.
    wizard.Kind_Chosen(false);
    wizard.Reset();
    EXPECT_TRUE(wizard.Is_Physical_Input());

    // This writes 3 to both math slots, and the move then changes only the one used on save,
    // leaving 3 and 7.
    wizard.Set_Edited_Math_Slot(3);
    wizard.Move_Math_Slot_To(7);
    EXPECT_EQ(wizard.Edited_Math_Slot(), 3);
    EXPECT_EQ(wizard.Math_Slot_On_Save(), 7);
}

}  // namespace channel_wizard_test
