#pragma once

// What the home page's Apply and settings-load steps call on the trigger settings page: the
// narrow face of a page whose elements are otherwise its own. The threshold editor has no such
// face: the home page fills it and reads it back through its class.

#include <string>

// `TriggerSettings`: the check run on Apply, and the stored times put back into the page. (The
// home page reads and fills the page's other elements as its bound members.)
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
