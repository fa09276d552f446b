// The device registry values: current user, current language and on-screen keyboard, firmware
// versions, upgrade state and package folder, under "Software\Microsoft\Windows\DAQ".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/session/Session_Record.h"
#include "settings/users/Credentials.h"

namespace Param_Store {

namespace {

using platform::registry::Key;
using platform::registry::Reg_Status;
using platform::registry::Root;
using platform::registry::Value_Type;

// Folds every platform error into one code, so callers can tell only that an operation failed, not
// why.
Registry_Status Result(Reg_Status status) {
    return status == Reg_Status::Success ? Registry_Success : Registry_Generic_Failure;
}

// A text value written as the device writes it: a fixed-size buffer holding the text and its
// terminator. A text that would lose its terminator is refused instead of being cut.
Registry_Status Write_Fixed_Text(std::wstring_view name, std::wstring_view text, std::size_t bytes) {
    // Counts UTF-16 units, since wchar_t may be wider on the host than the stored text. With 50
    // bytes, 24 units pass, (24 + 1) * 2 = 50, and 25 units need 52 and are refused before the key
    // is opened.
    if ((platform::To_Utf16(text).size() + 1) * sizeof(char16_t) > bytes) return Registry_Generic_Failure;
    auto key = Key::Open(Root::Local_Machine, registry_values::Device_Key);
    if (!key) return Registry_Generic_Failure;
    return Result(key->Set_Text(name, text, bytes, Value_Type::None));
}

Registry_Status Read_Text(std::wstring_view name, std::wstring& text, std::size_t bytes) {
    // Cleared first, so a key that cannot be opened leaves an empty text and not the caller's old
    // one. Get_Current_Language_ID tests for that empty text.
    text.clear();
    auto key = Key::Open(Root::Local_Machine, registry_values::Device_Key);
    if (!key) return Registry_Generic_Failure;
    return Result(key->Get_Text(name, text, bytes));
}

Registry_Status Write_Number(std::wstring_view name, std::uint32_t value) {
    auto key = Key::Open(Root::Local_Machine, registry_values::Device_Key);
    if (!key) return Registry_Generic_Failure;
    // A failed write returns before the flush. Success therefore means that both the write and the
    // flush went through.
    if (key->Set_Dword(name, value, Value_Type::None) != Reg_Status::Success) return Registry_Generic_Failure;
    // The firmware values must survive a power loss in the middle of an upgrade.
    return Result(key->Flush());
}

Registry_Status Read_Number(std::wstring_view name, std::uint32_t& value) {
    value = 0;
    auto key = Key::Open(Root::Local_Machine, registry_values::Device_Key);
    if (!key) return Registry_Generic_Failure;
    Registry_Status status = Result(key->Get_Dword(name, value));
    // Whatever a failed read left behind is replaced by 0. A stored 0 looks the same, so only the
    // status tells the two apart.
    if (status != Registry_Success) value = 0;
    return status;
}

// An on-screen keyboard value: the whole text with its terminator.
Registry_Status Write_Keyboard_Text(Root root, std::wstring_view key_path, std::wstring_view name,
                                    std::wstring_view text) {
    // Unlike the device values, these live under different roots and keys, so the caller names
    // both. The length 0 passed below sets no fixed size, and no text is refused for its length
    // here.
    auto key = Key::Open(root, key_path);
    if (!key) return Registry_Generic_Failure;
    return Result(key->Set_Text(name, text, 0, Value_Type::None));
}

}  // namespace

std::wstring Configuration_Manager::Get_Current_User_Path(std::wstring& name) const {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Current_User_Path");
    // Asks the session record on each call and keeps no copy, so a user change made elsewhere is
    // seen at once. The name goes out both ways, by argument and by result.
    name = Session_Record::Current_User();
    return name;
}

Registry_Status Configuration_Manager::Get_Current_Language_ID(std::wstring& code) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Current_Language_ID");
    Registry_Status status =
        Read_Text(registry_values::Current_Lang_ID, code, registry_values::Current_Lang_ID_Bytes);
    // Falls back to the language this program last set when the registry gives none. The status
    // still reports the failed read, so `code` can be filled although the result is a failure.
    // language_ID() is only read here; storing into it would let a mere query change the program's
    // own language.
    if (code.empty()) code = language_ID();
    return status;
}

std::wstring Configuration_Manager::Current_Language_Code() {
    std::wstring code;
    (void)Get_Current_Language_ID(code);
    // Drops the status, so the fallback language cannot be told from the one in the registry.
    return code;
}

Registry_Status Configuration_Manager::Set_Current_Language_ID(const std::wstring& code) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Set_Current_Language_ID");
    (void)Write_Fixed_Text(registry_values::Current_Lang_ID, code, registry_values::Current_Lang_ID_Bytes);
    (void)Set_Current_LCID(code.c_str());
    // Set whatever the two writes above gave, since it is the fallback for Get_Current_Language_ID
    // and the language that Set_Default_SIP works with. The result is success in every case, so it
    // says nothing about the registry.
    language_ID() = code;
    return Registry_Success;
}

Registry_Status Configuration_Manager::Set_Current_LCID(const wchar_t* code) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Set_Current_LCID");
    // Must come before the call below, where the pointer becomes a string view and its length is
    // read.
    if (code == nullptr) return Registry_Generic_Failure;
    return Write_Keyboard_Text(Root::Classes_Root, registry_values::Western_Input_Key,
                               registry_values::Default_Input_Language, code);
}

// Works from language_ID(), not from the argument, so the language has to be set before this call.
Registry_Status Configuration_Manager::Set_Default_SIP(const std::wstring&) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Set_Default_SIP");
    bool western = false;
    for (auto code : registry_values::Western_Input_Languages) {
        // For example "0407" is in the list and goes to the western key under the classes root,
        // while "0411" is not and goes to the other key under the current user. The comparison is
        // exact, so "040c" would not match "040C".
        if (language_ID() == code) western = true;
    }
    Registry_Status language_written =
        western ? Write_Keyboard_Text(Root::Classes_Root, registry_values::Western_Input_Key,
                                      registry_values::Default_Input_Language, language_ID())
                : Write_Keyboard_Text(Root::Current_User, registry_values::Asian_Input_Key,
                                      registry_values::Default_Input_Language, language_ID());
    // The value's name is the language code itself, so each language keeps its own input method
    // under this key.
    Registry_Status method_written = Write_Keyboard_Text(
        Root::Current_User, registry_values::Default_Input_Method_Key, language_ID(),
        western ? registry_values::Western_Input_Method : registry_values::Asian_Input_Method);
    // One successful write is enough; failure is returned only when both failed.
    return language_written == Registry_Success || method_written == Registry_Success
               ? Registry_Success
               : Registry_Generic_Failure;
}

Registry_Status Configuration_Manager::Set_Firmware_Source_Location(std::wstring folder) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Set_Firmware_Source_Location");
    // The fixed size of 50 bytes leaves room for 24 UTF-16 units. A longer folder is refused and
    // the stored one stays.
    return Write_Fixed_Text(registry_values::Firmware_Source_Loc, folder,
                            registry_values::Firmware_Source_Loc_Bytes);
}

Registry_Status Configuration_Manager::Get_Firmware_Source_Location(std::wstring& folder) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Firmware_Source_Location");
    return Read_Text(registry_values::Firmware_Source_Loc, folder,
                     registry_values::Firmware_Source_Loc_Bytes);
}

// Each getter and setter below shares one value name, and the getters give 0 on failure, so check
// the status before comparing versions.
Registry_Status Configuration_Manager::Get_MSP_Firmware_Version(std::uint32_t& version) {
    return Read_Number(registry_values::MSP_FW_Version, version);
}
Registry_Status Configuration_Manager::Set_MSP_Firmware_Version(std::uint32_t version) {
    return Write_Number(registry_values::MSP_FW_Version, version);
}
Registry_Status Configuration_Manager::Get_IMX_Firmware_Version(std::uint32_t& version) {
    return Read_Number(registry_values::IMX_FW_Version, version);
}
Registry_Status Configuration_Manager::Set_IMX_Firmware_Version(std::uint32_t version) {
    return Write_Number(registry_values::IMX_FW_Version, version);
}
// The temporary versions are separate values; writing one leaves the main version as it was.
Registry_Status Configuration_Manager::Get_IMX_Temp_Firmware_Version(std::uint32_t& version) {
    return Read_Number(registry_values::IMX_FW_Temp_Version, version);
}
Registry_Status Configuration_Manager::Set_IMX_Temp_Firmware_Version(std::uint32_t version) {
    return Write_Number(registry_values::IMX_FW_Temp_Version, version);
}
Registry_Status Configuration_Manager::Get_MSP_Temp_Firmware_Version(std::uint32_t& version) {
    return Read_Number(registry_values::MSP_FW_Temp_Version, version);
}
Registry_Status Configuration_Manager::Set_MSP_Temp_Firmware_Version(std::uint32_t version) {
    return Write_Number(registry_values::MSP_FW_Temp_Version, version);
}
Registry_Status Configuration_Manager::Get_Firmware_Upgrade_Status(std::uint32_t& status) {
    return Read_Number(registry_values::Firmware_Upgrade_Status, status);
}
// The number is stored as given, without a range check, and flushed like the versions.
Registry_Status Configuration_Manager::Set_Firmware_Upgrade_Status(std::uint32_t status) {
    return Write_Number(registry_values::Firmware_Upgrade_Status, status);
}

}  // namespace Param_Store
