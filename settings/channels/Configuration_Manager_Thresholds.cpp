// The start and stop threshold operations of Configuration_Manager. Thresholds live in their
// channels' threshold texts; the object's two lists are working copies built from them.

#include <vector>

#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Memory_Map_Manager.h"
#include "settings/trigger/Trigger_Memory_Map_Manager.h"

namespace Param_Store {

namespace {

std::int32_t Thresholds_In(const Threshold_Parameter_List& list) {
    return Records_In_Use<Threshold_Parameter_List::Capacity>(list.Count);
}

// Whether two thresholds are on one channel: the same number, and the same channel name where
// both name one (two channels can share a number, never a name).
bool Same_Channel(const Threshold_Parameters& a, const Threshold_Parameters& b) {
    if (a.Channel_Number != b.Channel_Number) return false;
    const std::wstring name_a = Record_Text(a.Channel_Name);
    const std::wstring name_b = Record_Text(b.Channel_Name);
    return name_a.empty() || name_b.empty() || name_a == name_b;
}

// Position of the list's entry on the threshold's channel, other than `except`; -1 when none.
int Entry_Of(const Threshold_Parameter_List& list, const Threshold_Parameters& threshold, int except = -1) {
    const std::int32_t count = Thresholds_In(list);
    for (std::int32_t i = 0; i < count; ++i) {
        if (i != except && Same_Channel(list.Records[i], threshold)) return i;
    }
    return -1;
}

// Puts the entries of `stored` (read from the channels, in channel order) in the order `shown`
// has them, the entries `shown` lacks last. The screen's rows keep the order they were added in,
// and an edit names its entry by the row's position: a list re-read in channel order after a
// delete would make the next edit change another channel's threshold.
void Keep_Order_Of(const Threshold_Parameter_List& shown, Threshold_Parameter_List& stored) {
    const std::int32_t count = Thresholds_In(stored);
    Threshold_Parameter_List ordered = stored;
    std::int32_t placed = 0;
    std::vector<bool> taken(static_cast<std::size_t>(count), false);
    const auto take = [&](std::int32_t i) {
        ordered.Records[placed++] = stored.Records[i];
        taken[static_cast<std::size_t>(i)] = true;
    };
    for (std::int32_t s = 0; s < Thresholds_In(shown); ++s) {
        const int i = Entry_Of(stored, shown.Records[s]);
        if (i >= 0 && !taken[static_cast<std::size_t>(i)]) take(i);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (!taken[static_cast<std::size_t>(i)]) take(i);
    }
    stored = ordered;
}

}  // namespace

std::shared_ptr<Threshold_Parameter_List>& Configuration_Manager::Cached_Threshold_List(bool start) {
    return Threshold_Lists[start ? 0 : 1];
}

std::shared_ptr<Threshold_Parameter_List> Configuration_Manager::Initialize_Threshold(bool start) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Threshold");
    auto& cached = Cached_Threshold_List(start);
    if (!cached) cached = std::make_shared<Threshold_Parameter_List>();
    auto fresh = std::make_shared<Threshold_Parameter_List>();
    if (Channel_Manager) {
        (void)Channel_Manager->Read_Threshold_Data(fresh, start);
        *cached = *fresh;
    }
    return fresh;
}

bool Configuration_Manager::Initialize_Threshold(Threshold_Parameter_List& list, bool start) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Threshold");
    auto& cached = Cached_Threshold_List(start);
    if (!cached) cached = std::make_shared<Threshold_Parameter_List>();
    if (!Channel_Manager) return false;
    (void)Channel_Manager->Read_Threshold_Data(cached, start);
    Copy_In_Use(cached->Records, cached->Count, list.Records, list.Count);
    (void)Notify(CONFIG_NOTIFY_TYPE_THRESHOLD);
    return true;
}

int Configuration_Manager::Threshold_Settings_Get(Threshold_Parameter_List& list, bool start) const {
    DAQ_TRACE_SCOPE("Configuration_Manager::Threshold_Settings_Get");
    if (!Channel_Manager) return -1;
    auto read = std::make_shared<Threshold_Parameter_List>();
    (void)Channel_Manager->Read_Threshold_Data(read, start);
    list = *read;
    return 0;
}

int Configuration_Manager::Threshold_Settings_Set(const Threshold_Parameters& threshold, bool start) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Threshold_Settings_Set");
    auto& cached = Cached_Threshold_List(start);
    if (!Channel_Manager || !cached) return -1;
    // The owner found and its text written with the file are one access.
    const auto hold = Channel_Manager->Hold();
    if (!hold) return -1;
    if (Channel_Manager->Threshold_Owner(threshold) < 0) {
        platform::trace::Debug_Output("Threshold_Settings_Set: no channel " +
                                      std::to_string(threshold.Channel_Number) + ", refused");
        return -1;
    }
    auto& list = *cached;
    // The channel holds one threshold of each trigger: a new one takes the place of the old, in
    // the list as in the channel, so the list never shows one that is gone.
    int entry = Entry_Of(list, threshold);
    if (entry < 0) {
        const std::int32_t count = Thresholds_In(list);
        if (count >= static_cast<std::int32_t>(Threshold_Parameter_List::Capacity)) {
            platform::trace::Debug_Output("Threshold_Settings_Set: the threshold list is full, refused");
            return -1;
        }
        entry = count;
        list.Count = count + 1;
    }
    list.Records[entry] = threshold;
    (void)Channel_Manager->Set_Threshold_Text(threshold, false, start);
    (void)Notify(CONFIG_NOTIFY_TYPE_THRESHOLD);
    return 0;
}

int Configuration_Manager::Threshold_Settings_Edit(int index, const Threshold_Parameters& threshold,
                                                   bool start) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Threshold_Settings_Edit");
    auto& cached = Cached_Threshold_List(start);
    if (!Channel_Manager || !cached) return -1;
    auto& list = *cached;
    if (index < 0 || index >= Thresholds_In(list)) {
        platform::trace::Debug_Output("Threshold_Settings_Edit: index " + std::to_string(index) +
                                      " outside the list");
        return -1;
    }
    // The owners found and the texts written are one access.
    const auto hold = Channel_Manager->Hold();
    if (!hold) return -1;
    if (Channel_Manager->Threshold_Owner(threshold) < 0) {
        platform::trace::Debug_Output("Threshold_Settings_Edit: no channel " +
                                      std::to_string(threshold.Channel_Number) + ", refused");
        return -1;
    }
    // Moving onto a channel whose threshold another entry shows would silently drop that one.
    if (Entry_Of(list, threshold, index) >= 0) {
        platform::trace::Debug_Output("Threshold_Settings_Edit: channel " +
                                      std::to_string(threshold.Channel_Number) +
                                      " has a threshold already, refused");
        return -1;
    }
    if (Channel_Manager->Threshold_Owner(list.Records[index]) !=
        Channel_Manager->Threshold_Owner(threshold)) {
        (void)Channel_Manager->Set_Threshold_Text(list.Records[index], true, start);
    }
    (void)Channel_Manager->Set_Threshold_Text(threshold, false, start);
    list.Records[index] = threshold;
    (void)Notify(CONFIG_NOTIFY_TYPE_THRESHOLD);
    return 0;
}

int Configuration_Manager::Threshold_Settings_Delete(const std::vector<int>& indexes, bool start) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Threshold_Settings_Delete");
    auto& cached = Cached_Threshold_List(start);
    if (!Channel_Manager || !cached) return -1;
    // The texts cleared, the file written and the list read again are one access.
    const auto hold = Channel_Manager->Hold();
    if (!hold) return -1;
    const std::int32_t count = Thresholds_In(*cached);
    std::vector<Threshold_Parameters> selected;
    for (int index : indexes) {
        if (index < 0 || index >= count) {
            platform::trace::Debug_Output("Threshold_Settings_Delete: index " + std::to_string(index) +
                                          " outside the list, ignored");
            continue;
        }
        selected.push_back(cached->Records[index]);
    }
    (void)Channel_Manager->Clear_Threshold_Texts(selected, start);
    (void)Channel_Manager->Write_Channel_Data();
    auto stored = std::make_shared<Threshold_Parameter_List>();
    (void)Channel_Manager->Read_Threshold_Data(stored, start);
    Keep_Order_Of(*cached, *stored);
    *cached = *stored;
    (void)Notify(CONFIG_NOTIFY_TYPE_THRESHOLD);
    return 0;
}

bool Configuration_Manager::Set_Threshold_Logical_Operation(bool start, int operation) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Set_Threshold_Logical_Operation");
    if (!Trigger_Manager) return false;
    const auto hold = Trigger_Manager->Hold();
    if (!hold) return false;
    Trigger_Parameter_List list;
    Trigger_Manager->Get_Memory_Map(list);
    list.Records[0].Threshold_Logical_Operation[start ? 0 : 1] = operation;
    list.Count = 1;  // the record is stored, as Trigger_Settings_Set stores it
    (void)Trigger_Manager->Set_Memory_Map(list);
    (void)Trigger_Manager->Write_Trigger_Data();
    (void)Notify(CONFIG_NOTIFY_TYPE_TRIGGER);
    return true;
}

}  // namespace Param_Store
