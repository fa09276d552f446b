// The alarm operations of Configuration_Manager. Alarms live in their channels' alarm texts; the
// object's list is a working copy built from them.

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/channels/Channel_List_Mark.h"
#include "settings/channels/Channel_Memory_Map_Manager.h"

namespace Param_Store {

namespace {

std::int32_t Alarms_In(const Alarm_Parameter_List& list) {
    return Records_In_Use<Alarm_Parameter_List::Capacity>(list.Count);
}

// The channel area held for one alarm change; none without a manager.
std::optional<Area_Mutex::Guard> Hold_Channels(const Channel_Memory_Map_Manager* manager) {
    if (!manager) return std::nullopt;
    return manager->Hold();
}

// Whether the indexes select every alarm of a list of `count`, in whatever order.
bool Selects_All(const std::vector<int>& indexes, std::int32_t count) {
    std::set<int> distinct;
    for (int index : indexes) {
        if (index >= 0 && index < count) distinct.insert(index);
    }
    return count > 0 && static_cast<std::int32_t>(distinct.size()) == count;
}

}  // namespace

Alarm_Parameter_List& Configuration_Manager::Cached_Alarm_List() {
    if (!Alarm_List) {
        Alarm_List = std::make_shared<Alarm_Parameter_List>();
        // Every change rewrites all channels' alarm texts from this list: made empty, the first
        // change of an object that never listed the alarms would wipe every other alarm.
        if (Channel_Manager) (void)Channel_Manager->Read_Alarm_Data(Alarm_List);
    }
    return *Alarm_List;
}

Alarm_Parameter_List Configuration_Manager::Initialize_Alarm(bool) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Alarm");
    const auto& cached = Cached_Alarm_List();
    if (Channel_Manager) (void)Channel_Manager->Read_Alarm_Data(Alarm_List);
    Alarm_Parameter_List copy;
    Copy_In_Use(cached.Records, cached.Count, copy.Records, copy.Count);
    return copy;
}

bool Configuration_Manager::Initialize_Alarm(Alarm_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Alarm");
    const auto& cached = Cached_Alarm_List();
    const std::int32_t before = Alarms_In(cached);
    if (Channel_Manager) (void)Channel_Manager->Read_Alarm_Data(Alarm_List);
    Copy_In_Use(cached.Records, cached.Count, list.Records, list.Count);
    // A list that went empty (another user's without alarms) is news to the engine as much as a
    // list with alarms: the alarms it had would go on holding their outputs.
    if (Alarms_In(cached) > 0 || before > 0) (void)Notify(CONFIG_NOTIFY_TYPE_ALARM);
    return Channel_Manager != nullptr;
}

int Configuration_Manager::Alarm_Settings_Set(const Alarm_Parameters& alarm) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Alarm_Settings_Set");
    auto& list = Cached_Alarm_List();
    int result = -1;
    // The owner found, the checks and the texts written are one access.
    const auto hold = Hold_Channels(Channel_Manager.get());
    if (hold && *hold) {
        const std::int32_t count = Alarms_In(list);
        const int channel = Channel_Manager->Alarm_Owner(alarm);
        if (count >= static_cast<std::int32_t>(Alarm_Parameter_List::Capacity)) {
            platform::trace::Debug_Output("Alarm_Settings_Set: the alarm list holds 50 alarms, refused");
        } else if (channel < 0) {
            platform::trace::Debug_Output("Alarm_Settings_Set: no channel " +
                                          std::to_string(alarm.Channel_Number) + ", refused");
        } else if (Channel_Manager->Alarms_Of_Channel(channel, list) >= 2) {
            platform::trace::Debug_Output("Alarm_Settings_Set: channel " +
                                          std::to_string(alarm.Channel_Number) + " has two alarms, refused");
        } else {
            list.Records[count] = alarm;
            list.Count = count + 1;
            result = Channel_Manager->Write_Alarm_Data(Alarm_List);
        }
    }
    (void)Notify(CONFIG_NOTIFY_TYPE_ALARM);
    return result;
}

int Configuration_Manager::Alarm_Settings_Edit(int index, const Alarm_Parameters& alarm) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Alarm_Settings_Edit");
    int result = -1;
    const auto hold = Hold_Channels(Alarm_List ? Channel_Manager.get() : nullptr);
    if (hold && *hold) {
        auto& list = *Alarm_List;
        const int channel = Channel_Manager->Alarm_Owner(alarm);
        if (index < 0 || index >= Alarms_In(list)) {
            platform::trace::Debug_Output("Alarm_Settings_Edit: index " + std::to_string(index) +
                                          " outside the list");
        } else if (channel < 0) {
            platform::trace::Debug_Output("Alarm_Settings_Edit: no channel " +
                                          std::to_string(alarm.Channel_Number) + ", refused");
        } else if (alarm.Channel_Number != list.Records[index].Channel_Number &&
                   Channel_Manager->Alarms_Of_Channel(channel, list) >= 2) {
            platform::trace::Debug_Output("Alarm_Settings_Edit: channel " +
                                          std::to_string(alarm.Channel_Number) + " has two alarms, refused");
        } else {
            list.Records[index] = alarm;
            result = Channel_Manager->Write_Alarm_Data(Alarm_List);
        }
    }
    (void)Notify(CONFIG_NOTIFY_TYPE_ALARM);
    return result;
}

int Configuration_Manager::Alarm_Settings_Delete(const std::vector<int>& indexes) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Alarm_Settings_Delete");
    const auto& list = Cached_Alarm_List();
    const std::int32_t count = Alarms_In(list);
    auto kept = std::make_shared<Alarm_Parameter_List>();
    const bool delete_all = indexes.empty() || Selects_All(indexes, count);
    if (!delete_all) {
        std::size_t k = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            if (k < indexes.size() && indexes[k] == i) {
                ++k;
                continue;
            }
            kept->Records[kept->Count++] = list.Records[i];
        }
        if (k < indexes.size()) {
            platform::trace::Debug_Output(
                "Alarm_Settings_Delete: indexes not increasing or outside the list, " +
                std::to_string(indexes.size() - k) + " ignored");
        }
    }
    if (!Channel_Manager) return -1;
    // "All" means every alarm of every channel, also those beyond what the list could hold.
    (void)Channel_Manager->Write_Alarm_Data(kept, !delete_all);
    Alarm_List = kept;
    (void)Notify(CONFIG_NOTIFY_TYPE_ALARM);
    return 0;
}

int Configuration_Manager::Alarm_Settings_Get(Alarm_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Alarm_Settings_Get");
    (void)Cached_Alarm_List();
    if (!Channel_Manager) return -1;
    (void)Channel_Manager->Read_Alarm_Data(Alarm_List);
    list = *Alarm_List;
    return 0;
}

int Configuration_Manager::Alarm_Settings_Get(Alarm_Parameter_List& list, std::uint32_t& channel_list_mark) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Alarm_Settings_Get");
    (void)Cached_Alarm_List();
    // An alarm names its channel by a place in the list: the list and the alarms made from it are
    // one access, or a change between them would pair an alarm with another channel's place.
    const auto hold = Hold_Channels(Channel_Manager.get());
    if (!hold || !*hold) return -1;
    if (Channel_Manager->Read_Alarm_Data(Alarm_List) != 0) return -1;
    auto channels = std::make_unique<Channel_Parameter_List>();
    if (Channel_Settings_Get(*channels) != 0) return -1;
    channel_list_mark = Channel_List_Mark(*channels);
    list = *Alarm_List;
    return 0;
}

}  // namespace Param_Store
