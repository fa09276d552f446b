/*
 * Keeps the basic state of the settings object and of the process around it. The language code,
 * language list and settings folder sit in one record per device root, reached through static
 * accessors, so all objects of a process share them. Managers and log-in state belong to each
 * object instead.
 */
#include "settings/Configuration_Manager.h"

#include <utility>

#include "platform/Device_Root.h"
#include "platform/trace/Trace.h"

namespace Param_Store {

namespace {

struct Process_Languages {
    std::wstring language_ID;
    std::vector<Locale_Parameters> Language_List;
    std::wstring Current_User_Path;
};

// Never destroyed: a thread still running while the program ends may ask for its folder.
Process_Languages& Kept_Languages() {
    // Current() is asked again on every call, so callers should fetch the reference afresh, not
    // keep it across a change of root.
    static auto* const kept = new platform::Per_Device_Root<Process_Languages>;
    return kept->Current();
}

}  // namespace

std::wstring& Configuration_Manager::language_ID() { return Kept_Languages().language_ID; }
std::vector<Locale_Parameters>& Configuration_Manager::Language_List() {
    return Kept_Languages().Language_List;
}
std::wstring& Configuration_Manager::Current_User_Path() { return Kept_Languages().Current_User_Path; }

Configuration_Manager::Configuration_Manager() : Current_User_Name(L"GUEST") {
    DAQ_TRACE_SCOPE("Configuration_Manager::Configuration_Manager");
}

// Memberwise copy: each shared_ptr gains an owner, while log-in fields become independent.
Configuration_Manager::Configuration_Manager(const Configuration_Manager&) = default;
Configuration_Manager& Configuration_Manager::operator=(const Configuration_Manager&) = default;

Configuration_Manager::~Configuration_Manager() {
    DAQ_TRACE_SCOPE("Configuration_Manager::~Configuration_Manager");
}

bool Configuration_Manager::Reset_Configuration_Manager() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Reset_Configuration_Manager");
    // Drops only this object's reference; a manager a copy still holds stays alive. Log-in state
    // is kept.
    Channel_Manager.reset();
    Trigger_Manager.reset();
    Data_Session_Manager.reset();
    Language_Manager.reset();
    Screen_Option_Manager.reset();
    Communication_Manager.reset();
    Email_Setting_Manager.reset();
    User_Manager.reset();
    Indication_Manager.reset();
    return false;
}

void Configuration_Manager::getCurrentPath(std::wstring& path) { path = Current_User_Path(); }

void Configuration_Manager::setCurrentPath(std::wstring path) { Current_User_Path() = std::move(path); }

bool Configuration_Manager::ErrorLog(bool, int, std::wstring& text) {
    // Repeated calls accumulate: "a" becomes "a\r\n", then "a\r\n\r\n".
    text += L"\r\n";
    return true;
}

}  // namespace Param_Store
