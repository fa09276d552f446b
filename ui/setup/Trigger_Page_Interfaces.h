#pragma once

// What the home page calls on the trigger pages. The pages are built on top of the home page
// (they read its members), so the home page reaches them through these interfaces instead of
// their classes: a page object made by the application is cast to the interface it serves.

#include <string>

#include "settings/trigger/Trigger_Parameters.h"

// `TriggerSettings`: the check run on Apply and the record the page holds.
class Trigger_Settings_Page {
public:
    virtual ~Trigger_Settings_Page() = default;

    // True when the entries may be stored; false with the text of the first failed check in
    // Validation_Message() (which may be empty: some of its message IDs have no text).
    [[nodiscard]] virtual bool Validate_Trigger_Settings() = 0;
    virtual const std::wstring& Validation_Message() const = 0;

    // The record the page holds, as the home page stores it after a passed check: the two
    // types, the repeat flag and, by each side's type, its time with its AM/PM code, date,
    // week day, alarm output or external option. time_format is the home page's clock format
    // (0 12-hour, 1 24-hour); local_hour is the device's local hour at the moment of saving,
    // which decides the AM/PM code stored under the 24-hour clock.
    virtual Param_Store::Trigger_Parameters Get_Trigger_Record(int time_format, int local_hour) = 0;

    // Fills the page from a stored record as the home page does on opening it: the types
    // (their handlers run, as a touch's would), the repeat flag, the week day, alarm output and
    // external option buttons, the times and the date lists. An empty list selects None twice.
    virtual void Show_Trigger_Record(const Param_Store::Trigger_Parameter_List& list) = 0;

    // Put a stored time back into a half's boxes and AM/PM list (code: the stored AM/PM code).
    virtual void Set_Start_Time(const std::wstring& hour, const std::wstring& minute, const std::wstring& second,
                                int code) = 0;
    virtual void Set_Stop_Time(const std::wstring& hour, const std::wstring& minute, const std::wstring& second,
                               int code) = 0;
};

// `TriggerSettings_AddThreshold`: filling the threshold editor.
class Threshold_Editor_Page {
public:
    virtual ~Threshold_Editor_Page() = default;
    // Offers the home page's channels and selects the first.
    virtual void BindData() = 0;
    // Shows an existing threshold: its channel, detection text and level text as the list shows
    // them.
    virtual void FillDetails(const std::wstring& channel_name, const std::wstring* detection,
                             const std::wstring& threshold) = 0;
    // The channel-number text of the first channel row of that name; empty when none has it.
    virtual std::wstring Get_Channel_Number(const std::wstring& channel_name) = 0;
};
