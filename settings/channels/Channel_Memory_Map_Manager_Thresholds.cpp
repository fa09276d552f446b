// The threshold operations of the channel manager: a channel's start and stop thresholds are its
// two threshold texts.

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Memory_Map_Manager.h"
#include "settings/channels/Channel_Text_Codec.h"

namespace Param_Store {

namespace {

// Returns the array itself by reference, not a pointer, so that the text functions can still see
// its length. This works because the start and stop fields have the same array type.
auto& Threshold_Field(Channel_Parameters& record, bool start) {
    return start ? record.Start_Threshold_Text : record.Stop_Threshold_Text;
}

const auto& Threshold_Field(const Channel_Parameters& record, bool start) {
    return start ? record.Start_Threshold_Text : record.Stop_Threshold_Text;
}

}  // namespace

int Channel_Memory_Map_Manager::Threshold_Owner(const Threshold_Parameters& threshold) const {
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Threshold_Owner");
    if (!hold) return -1;
    const std::wstring name = Record_Text(threshold.Channel_Name);
    const std::int32_t count = In_Use();
    // An empty name ends the loop before its first pass, leaving the choice to the number alone.
    // Otherwise number and name must both agree: for number 2 with the name "RTD", a record 2 with
    // another name is passed over.
    for (std::int32_t i = 0; !name.empty() && i < count; ++i) {
        const Channel_Parameters& record = List->Records[i];
        if (record.Channel_Number == threshold.Channel_Number && Record_Text(record.Channel_Name) == name)
            return i;
    }
    return Channel_Index_Of(threshold.Channel_Number);
}

std::wstring Channel_Memory_Map_Manager::Set_Threshold_Text(const Threshold_Parameters& threshold, bool clear,
                                                            bool start) {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Set_Threshold_Text");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Set_Threshold_Text");
    // An empty result means that the mutex was not had; a cleared threshold returns "X" instead.
    if (!hold) return {};
    std::wstring text = clear ? std::wstring(No_Text) : Threshold_Text(threshold);
    // The owner is looked up under the same hold as the write, so the index cannot come to mean
    // another record in between.
    const int index = Threshold_Owner(threshold);
    if (index >= 0) (void)Set_Record_Text(Threshold_Field(List->Records[index], start), text);
    (void)Write_Channel_Data();
    return text;
}

int Channel_Memory_Map_Manager::GetThresholdFromChannelSetting(Threshold_Parameters& out, int channel_index,
                                                               bool start) const {
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::GetThresholdFromChannelSetting");
    if (!hold) return -1;
    if (channel_index < 0 || channel_index >= In_Use()) return -1;
    const Channel_Parameters& record = List->Records[channel_index];
    // Parsing goes into a copy, which is what leaves `out` alone on failure. The copy starts from
    // `out`, so members that neither the text nor the record supplies keep the caller's values.
    Threshold_Parameters threshold = out;
    if (!Parse_Threshold_Text(Record_Text(Threshold_Field(record, start)), threshold)) return -1;
    threshold.Channel_Number = record.Channel_Number;
    // Number and name are set together because Threshold_Owner needs both to lead back to this
    // record.
    Put_Record_Text_Cut(threshold.Channel_Name, Record_Text(record.Channel_Name));
    out = threshold;
    return 0;
}

int Channel_Memory_Map_Manager::Read_Threshold_Data(const std::shared_ptr<Threshold_Parameter_List>& list,
                                                    bool start) const {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Read_Threshold_Data");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Read_Threshold_Data");
    if (!hold) return -1;
    *list = Threshold_Parameter_List{};
    const std::int32_t count = In_Use();
    // The capacity is tested before each record, so the store below stays inside the list; once it
    // is full, the remaining channels are not read.
    for (std::int32_t i = 0;
         i < count && list->Count < static_cast<std::int32_t>(Threshold_Parameter_List::Capacity); ++i) {
        // A fresh object per channel, since GetThresholdFromChannelSetting carries over what it
        // finds in `out`.
        Threshold_Parameters threshold;
        // Channels without a threshold leave no gap: if only records 0 and 3 have one, they become
        // list positions 0 and 1. A list position is therefore not a channel index.
        if (GetThresholdFromChannelSetting(threshold, i, start) == 0)
            list->Records[list->Count++] = threshold;
    }
    return 0;
}

int Channel_Memory_Map_Manager::Clear_Threshold_Texts(const std::vector<Threshold_Parameters>& thresholds,
                                                      bool start) {
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Clear_Threshold_Texts");
    if (!hold) return -1;
    for (const auto& threshold : thresholds) {
        const int index = Threshold_Owner(threshold);
        // Only the start or the stop text is reset, as `start` says; the channel's other threshold
        // stays. A threshold without an owner is passed over.
        if (index >= 0) (void)Set_Record_Text(Threshold_Field(List->Records[index], start), No_Text);
    }
    return 0;
}

}  // namespace Param_Store
