// The channel operations of Configuration_Manager.

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/channels/Channel_Memory_Map_Manager.h"

namespace Param_Store {

std::unique_ptr<Channel_Parameter_List> Configuration_Manager::Initialize_Channel(bool reload) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Channel");
    auto& manager = Lazy_Manager(Channel_Manager, named_objects::Channel_Memory);
    if (reload) {
        // A user without a channel file (none made yet, or the last one deleted) has no channels.
        // Reading it empties the list: when that took another user's channels away, the engine
        // hears of it like of any change, or it would go on measuring them.
        // The list held before and the file read in its place are one access.
        const auto hold = manager.Hold();
        if (!hold) return nullptr;
        const auto before = manager.Get_Memory_Map();
        const bool held_channels = before && before->Count > 0;
        if (manager.Read_Channel_Data() != -1 || held_channels) (void)Notify(CONFIG_NOTIFY_TYPE_CHANNEL);
    }
    return manager.Get_Memory_Map();
}

// Without Initialize_Channel this object has no list to work on: the operations below change and
// read nothing and return 0, as every program calls Initialize_Channel before them.

int Configuration_Manager::Channel_Settings_Set(const Channel_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Channel_Settings_Set");
    if (!Channel_Manager) return 0;
    const int result = Channel_Manager->Edit_Channel_Data(-1, record);
    (void)Notify(CONFIG_NOTIFY_TYPE_CHANNEL);
    return result;
}

int Configuration_Manager::Channel_Settings_Get(Channel_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Channel_Settings_Get");
    if (!Channel_Manager) return 0;
    auto copy = Channel_Manager->Get_Memory_Map();
    if (!copy) return -1;  // the area's mutex not had: the list is left as it was
    Copy_In_Use(copy->Records, copy->Count, list.Records, list.Count);
    return 0;
}

int Configuration_Manager::Channel_Settings_Delete(const std::vector<int>& indexes) {
    std::vector<int> removed;
    return Channel_Settings_Delete(indexes, removed);
}

int Configuration_Manager::Channel_Settings_Delete(const std::vector<int>& indexes,
                                                   std::vector<int>& removed) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Channel_Settings_Delete");
    removed.clear();
    if (!Channel_Manager) return 0;
    (void)Channel_Manager->Delete_Channel_Data(indexes, &removed);
    (void)Notify(CONFIG_NOTIFY_TYPE_CHANNEL);
    return 0;
}

int Configuration_Manager::Channel_Settings_Edit(int index, const Channel_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Channel_Settings_Edit");
    if (!Channel_Manager) return 0;
    const int result = Channel_Manager->Edit_Channel_Data(index, record);
    (void)Notify(CONFIG_NOTIFY_TYPE_CHANNEL);
    // A refusal (index outside the list, a full list on append, a record the file cannot hold)
    // is -1, not 0: the server answers a PC's channel write by this result, and a write that
    // stored nothing must not be acknowledged.
    return result;
}

int Configuration_Manager::Update_Channel_Group(int channel_index, std::vector<bool> flags) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Update_Channel_Group");
    if (!Channel_Manager) return 0;
    return Channel_Manager->Update_Channel_Group(channel_index, std::move(flags));
}

int Configuration_Manager::Get_Channel_Data(int channel_index, Channel_Parameters& out) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Channel_Data");
    if (!Channel_Manager) return 0;
    return Channel_Manager->Get_Channel_Data(channel_index, out);
}

}  // namespace Param_Store
