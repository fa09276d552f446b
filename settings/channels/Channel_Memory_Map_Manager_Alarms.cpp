// The alarm operations of the channel manager: a channel's alarms are its two alarm texts.

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Memory_Map_Manager.h"
#include "settings/channels/Channel_Text_Codec.h"

namespace Param_Store {

namespace {

// A signed copy of the capacity, so that it compares with the 32-bit counts without a sign
// conversion.
constexpr std::int32_t Alarm_Capacity = static_cast<std::int32_t>(Alarm_Parameter_List::Capacity);

}  // namespace

std::vector<std::wstring> Channel_Memory_Map_Manager::Build_Alarm_Texts(
    const std::vector<Alarm_Parameters>& alarms, std::vector<bool> no_alarm) const {
    std::vector<std::wstring> texts;
    for (std::size_t slot = 0; slot < 2; ++slot) {
        // A slot past the end of `alarms` is empty whatever its flag says, which also keeps
        // `alarms[slot]` in range. Flags missing from a short `no_alarm` count as false. One alarm
        // with flags {false, true} gives its text, then "X".
        bool empty = slot >= alarms.size() || (slot < no_alarm.size() && no_alarm[slot]);
        texts.push_back(empty ? std::wstring(No_Text) : Alarm_Text(alarms[slot]));
    }
    return texts;
}

int Channel_Memory_Map_Manager::Parse_Alarm_Texts(int channel_index,
                                                  std::vector<Alarm_Parameters>& alarms) const {
    // Read_Alarm_Data and Unlisted_Alarms call this with the mutex already held, so the holding
    // thread must be able to take it again.
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Parse_Alarm_Texts");
    if (!hold) return -1;
    if (channel_index < 0 || channel_index >= In_Use()) return -1;
    const Channel_Parameters& record = List->Records[channel_index];
    bool any = false;
    for (const std::wstring& text : {Record_Text(record.Alarm_Text_1), Record_Text(record.Alarm_Text_2)}) {
        if (text == No_Text) continue;
        // Set before parsing: a text that is not "X" but does not parse adds no alarm, yet the
        // result is 0. The callers in this class therefore go by the vector, not the result.
        any = true;
        Alarm_Parameters alarm;
        if (!Parse_Alarm_Text(text, alarm)) continue;
        // The text carries neither number nor index, so both come from the record. Alarm_Owner
        // later uses them to find the way back.
        alarm.Channel_Number = record.Channel_Number;
        alarm.Channel_Index = channel_index;
        alarms.push_back(alarm);
    }
    return any ? 0 : -1;
}

int Channel_Memory_Map_Manager::Read_Alarm_Data(const std::shared_ptr<Alarm_Parameter_List>& list) const {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Read_Alarm_Data");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Read_Alarm_Data");
    if (!hold) return -1;
    *list = Alarm_Parameter_List{};
    const std::int32_t count = In_Use();
    bool full = false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::vector<Alarm_Parameters> alarms;
        (void)Parse_Alarm_Texts(i, alarms);
        for (const auto& alarm : alarms) {
            // The break leaves only this channel's alarms; later channels are still parsed but
            // meet the same test, so nothing is stored past the end. 36 channels with two alarms
            // each make 72, of which 50 are listed.
            if (list->Count >= Alarm_Capacity) {
                full = true;
                break;
            }
            list->Records[list->Count++] = alarm;
        }
    }
    if (full)
        platform::trace::Debug_Output("Read_Alarm_Data: more than 50 alarms, the list holds the first 50");
    return 0;
}

// Counts alarms in the same record and text order as Read_Alarm_Data, so the two must change
// together. With 26 channels of two alarms each, records 0 to 24 fill the list and both alarms of
// record 25 come back here.
std::vector<std::vector<Alarm_Parameters>> Channel_Memory_Map_Manager::Unlisted_Alarms() const {
    const std::int32_t count = In_Use();
    std::vector<std::vector<Alarm_Parameters>> unlisted(static_cast<std::size_t>(count));
    std::int32_t listed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::vector<Alarm_Parameters> alarms;
        (void)Parse_Alarm_Texts(i, alarms);
        for (const auto& alarm : alarms) {
            if (listed >= Alarm_Capacity) unlisted[static_cast<std::size_t>(i)].push_back(alarm);
            ++listed;
        }
    }
    return unlisted;
}

int Channel_Memory_Map_Manager::Alarm_Owner(const Alarm_Parameters& alarm) const {
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Alarm_Owner");
    if (!hold) return -1;
    const std::int32_t at = alarm.Channel_Index;
    // The index can be out of date once channels have been removed, so its range is tested before
    // the record is read, and the number must still agree.
    if (at >= 0 && at < In_Use() && List->Records[at].Channel_Number == alarm.Channel_Number) return at;
    return Channel_Index_Of(alarm.Channel_Number);
}

int Channel_Memory_Map_Manager::Alarms_Of_Channel(int channel_index, const Alarm_Parameter_List& list) const {
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Alarms_Of_Channel");
    if (!hold) return 0;
    if (channel_index < 0 || channel_index >= In_Use()) return 0;
    // The sum is not capped at two: one unlisted alarm and two owned ones give 3, although a
    // record has only two texts.
    int alarms = static_cast<int>(Unlisted_Alarms()[static_cast<std::size_t>(channel_index)].size());
    const std::int32_t listed = Records_In_Use<Alarm_Parameter_List::Capacity>(list.Count);
    for (std::int32_t k = 0; k < listed; ++k) {
        if (Alarm_Owner(list.Records[k]) == channel_index) ++alarms;
    }
    return alarms;
}

int Channel_Memory_Map_Manager::Write_Alarm_Data(const std::shared_ptr<Alarm_Parameter_List>& list,
                                                 bool keep_unlisted) {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Write_Alarm_Data");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Write_Alarm_Data");
    if (!hold) return -1;
    const std::int32_t count = In_Use();
    // Taken before the loop below overwrites the alarm texts that Unlisted_Alarms reads.
    const auto unlisted = keep_unlisted
                              ? Unlisted_Alarms()
                              : std::vector<std::vector<Alarm_Parameters>>(static_cast<std::size_t>(count));
    const std::int32_t listed = Records_In_Use<Alarm_Parameter_List::Capacity>(list->Count);
    // Each alarm's channel is found before any record is written: an alarm is one channel's.
    std::vector<int> owners(static_cast<std::size_t>(listed));
    for (std::int32_t k = 0; k < listed; ++k)
        owners[static_cast<std::size_t>(k)] = Alarm_Owner(list->Records[k]);
    // Every record in use is rewritten, so a channel without alarms in either source gets "X"
    // twice. An alarm whose owner is -1 matches no record and is not stored.
    for (std::int32_t i = 0; i < count; ++i) {
        Channel_Parameters& record = List->Records[i];
        std::vector<Alarm_Parameters> alarms;
        std::int32_t slot = 0;
        for (std::int32_t k = 0; k < listed; ++k) {
            if (owners[static_cast<std::size_t>(k)] != i) continue;
            Alarm_Parameters& alarm = list->Records[k];
            // Slots are numbered anew in list order: when a channel's first alarm has left the
            // list, its second moves from slot 1 to slot 0.
            alarm.Alarm_Slot = slot++;
            alarm.Channel_Index = i;
            alarms.push_back(alarm);
        }
        // Unlisted alarms come after the listed ones, so the listed ones take the two texts first.
        for (Alarm_Parameters alarm : unlisted[static_cast<std::size_t>(i)]) {
            alarm.Alarm_Slot = static_cast<std::int32_t>(alarms.size());
            alarms.push_back(alarm);
        }
        // A third alarm has no text to live in.
        if (alarms.size() > 2) {
            platform::trace::Debug_Output("Write_Alarm_Data: more than two alarms for channel " +
                                          std::to_string(record.Channel_Number) + ", the first two kept");
        }
        // No alarm gives {true, true}, one gives {false, true}, two or more give {false, false}.
        auto texts = Build_Alarm_Texts(alarms, {alarms.empty(), alarms.size() < 2});
        (void)Set_Record_Text(record.Alarm_Text_1, texts[0]);
        (void)Set_Record_Text(record.Alarm_Text_2, texts[1]);
    }
    return Write_Channel_Data();
}

}  // namespace Param_Store
