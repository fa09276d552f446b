// Change notification: the device-wide registry of (event name, kind) and the setting of those
// events when a kind changes.

#include <algorithm>
#include <string>
#include <string_view>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/notification/Handle_Memory_Map_Manager.h"

namespace Param_Store {

namespace {

// The name a record holds, up to its terminator; nothing when the field has none (a record that
// some process wrote past its end).
std::optional<std::u16string_view> Record_Name(const Handle_Parameters& record) {
    const char16_t* begin = record.Event_Name;
    const char16_t* end = std::find(begin, begin + Handle_Parameters::Name_Units, u'\0');
    if (end == begin + Handle_Parameters::Name_Units) return std::nullopt;
    return std::u16string_view(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

bool Configuration_Manager::Register_Notification(const std::wstring& event_name, CONFIG_NOTIFY_TYPE type) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Register_Notification");
    const std::u16string name = platform::To_Utf16(event_name);
    if (name.empty() || name.size() >= Handle_Parameters::Name_Units) {
        platform::trace::Debug_Output(
            L"Register_Notification: event name refused (empty or over 49 characters): " + event_name);
        return false;
    }

    Handle_Memory_Map_Manager manager{std::wstring(named_objects::Handle_Memory)};
    // The whole read-modify-write holds the mutex, so two processes registering at the same moment
    // both land.
    Area_Mutex registry_mutex;
    const auto guard = registry_mutex.Lock("Configuration_Manager::Register_Notification");
    if (!guard) {
        platform::trace::Debug_Output(L"Register_Notification: HandleMemory not available, not registered: " +
                                      event_name);
        return false;
    }

    Handle_Parameter_List list;
    manager.Get_Memory_Map(list);
    const std::int32_t count = Records_In_Use<Handle_Parameter_List::Capacity>(list.Count);
    for (std::int32_t i = 0; i < count; ++i) {
        if (list.Handles[i].Notify_Type == type &&
            Record_Name(list.Handles[i]) == std::u16string_view(name)) {
            return true;  // a program that starts again registers its names again
        }
    }
    if (count >= static_cast<std::int32_t>(Handle_Parameter_List::Capacity)) {
        platform::trace::Debug_Output(L"Register_Notification: registry full, not registered: " + event_name);
        return false;
    }
    Handle_Parameters& record = list.Handles[count];
    std::fill(std::begin(record.Event_Name), std::end(record.Event_Name), u'\0');
    std::copy(name.begin(), name.end(), record.Event_Name);
    record.Notify_Type = type;
    list.Count = count + 1;

    manager.Set_Handle_List(list);
    if (manager.Set_Memory_Map() != 0) {
        platform::trace::Debug_Output(L"Register_Notification: HandleMemory not available, not registered: " +
                                      event_name);
        return false;
    }
    return true;
}

bool Configuration_Manager::Notify(CONFIG_NOTIFY_TYPE type) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Notify");
    Handle_Memory_Map_Manager manager{std::wstring(named_objects::Handle_Memory)};
    Handle_Parameter_List list;
    manager.Get_Memory_Map(list);
    const std::int32_t count = Records_In_Use<Handle_Parameter_List::Capacity>(list.Count);
    for (std::int32_t i = 0; i < count; ++i) {
        if (list.Handles[i].Notify_Type != type) continue;
        auto name = Record_Name(list.Handles[i]);
        if (!name || name->empty()) continue;
        // Setting an event nobody holds makes and drops it: the signal is lost, as on the device.
        auto event = platform::Named_Event::Create_Or_Open(platform::From_Utf16(*name));
        if (event) (void)event.Set();
    }
    return true;
}

}  // namespace Param_Store
