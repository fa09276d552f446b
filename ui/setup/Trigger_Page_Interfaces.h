#pragma once

// What the home page calls on the trigger pages. The pages are built on top of the home page
// (they read its members), so the home page reaches them through these interfaces instead of
// their classes: a page object made by the application is cast to the interface it serves.

#include <string>

// `TriggerSettings`: the check run on Apply, and the stored times put back into the page. (The
// home page reads and fills the page's other elements by their names.)
class Trigger_Settings_Page {
public:
    virtual ~Trigger_Settings_Page() = default;

    // True when the entries may be stored; false with the text of the first failed check in
    // Validation_Message() (which may be empty: some of its message IDs have no text).
    [[nodiscard]] virtual bool Validate_Trigger_Settings() = 0;
    virtual const std::wstring& Validation_Message() const = 0;

    // Put a stored time back into a half's boxes and AM/PM list (code: the stored AM/PM code).
    virtual void Set_Start_Time(const std::wstring& hour, const std::wstring& minute,
                                const std::wstring& second, int code) = 0;
    virtual void Set_Stop_Time(const std::wstring& hour, const std::wstring& minute,
                               const std::wstring& second, int code) = 0;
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
