#pragma once

// What the home page's Apply and settings-load steps call on the trigger settings page: the
// narrow face of a page whose elements are otherwise its own. The threshold editor has no such
// face: the home page fills it and reads it back through its class.

#include <string>

#include "settings/trigger/Trigger_Parameters.h"

// `TriggerSettings`: the stored record shown and read back by the page itself, and the check run
// on Apply.
class Trigger_Settings_Page {
public:
    virtual ~Trigger_Settings_Page() = default;

    // The record's start and stop halves and repeat flag on the page (null: no record is stored,
    // both type lists go to None and nothing else changes). A stored choice whose button the page
    // does not have (a week day, alarm output or external option out of range) checks nothing.
    virtual void Load_Record(const Param_Store::Trigger_Parameters* record) = 0;
    // What the page holds as a trigger record, from a record of zeros: the fields of each half's
    // chosen type only; under the 24-hour clock a time's AM/PM code tells the half of the day of
    // the device's local time (3 before noon, 4 after).
    virtual Param_Store::Trigger_Parameters Collect_Record() const = 0;

    // True when the entries may be stored; false with the text of the first failed check in
    // Validation_Message() (which may be empty: some of its message IDs have no text).
    [[nodiscard]] virtual bool Validate_Trigger_Settings() = 0;
    virtual const std::wstring& Validation_Message() const = 0;
};
