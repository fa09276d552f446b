#pragma once

// The channel kind's manager: form A (mapped view) over "ChannelMemory", with "/ChannelConf.txt".
// It also turns the alarm and threshold texts of the channel records into alarm and threshold
// lists and back: those settings have no area or file of their own. Every operation below is one
// whole access under "Mem_Map_Mutex" (Memory_Map_Manager.h); one refused because the mutex
// cannot be had at all returns -1 (Get_Memory_Map null) and leaves the area alone.

#include <memory>
#include <string>
#include <vector>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/channels/Alarm_Parameters.h"
#include "settings/channels/Channel_Parameters.h"
#include "settings/channels/Threshold_Parameters.h"

namespace Param_Store {

class Channel_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Channel_Memory_Map_Manager(std::wstring area_name);
    ~Channel_Memory_Map_Manager() override;

    // Maps the area once per manager; returns 0.
    int Initialize();
    // Holds the area's mutex for a caller that makes several of the operations below one access
    // (an alarm list read, checked and written back): nothing another program stores comes
    // between them. Empty when the mutex cannot be had at all.
    [[nodiscard]] Area_Mutex::Guard Hold() const { return Mutex.Lock("Channel_Memory_Map_Manager::Hold"); }
    // A copy of the count and the records in use.
    std::unique_ptr<Channel_Parameter_List> Get_Memory_Map() const;

    // Rewrites "/ChannelConf.txt" from the area, or deletes it when no channel is in use. Empty
    // texts but the unit become "X", in the area too. Returns 0.
    int Write_Channel_Data();
    // Empties the list, then fills it from "/ChannelConf.txt" (at most 36 lines). 0, or -1 when the
    // file could not be read (the list stays empty).
    int Read_Channel_Data();
    // Removes records; each index counts in the list as it stands after the removals before it, so
    // indexes must not decrease ("2, 4" removes positions 2 and 5 of the list before the call). An
    // index that reaches no record removes nothing. An empty vector removes every record. The math
    // channels made of a removed record go with it (Channel_Delete_Rule.h). `removed`, when given,
    // gets every position removed, in the list before the call, increasing. Returns 0.
    int Delete_Channel_Data(const std::vector<int>& indexes, std::vector<int>* removed = nullptr);
    // index -1 appends (-1 when 36 channels are in use), else replaces the record at the index (-1
    // for an index outside the list). A replacement that renames the channel renames it in the
    // sources of every math channel that named it too. Rewrites the file. 0 stored.
    int Edit_Channel_Data(int index, const Channel_Parameters& record);
    // 0 with the record at the index, -1 for an index outside the list; 0 and `out` untouched when
    // the list is empty.
    int Get_Channel_Data(int index, Channel_Parameters& out) const;
    // Sets group byte i (i < 4) of the channel to flags[i]; bytes beyond the flags keep theirs.
    // Rewrites the file. 0; -1 (nothing changed) for a channel index outside the list.
    int Update_Channel_Group(int channel_index, std::vector<bool> flags);

    // ---- alarms: each channel carries at most two, as its two alarm texts ----
    // The two texts for a channel's slots; an empty slot (no_alarm[i] true, or no alarm given) is "X".
    std::vector<std::wstring> Build_Alarm_Texts(const std::vector<Alarm_Parameters>& alarms,
                                                std::vector<bool> no_alarm) const;
    // Appends the alarms of channel record i, first text before second. 0 when at least one text
    // is not "X", else -1.
    int Parse_Alarm_Texts(int channel_index, std::vector<Alarm_Parameters>& alarms) const;
    // Rebuilds the list from the channel records, in their order; keeps the first 50. Returns 0.
    int Read_Alarm_Data(const std::shared_ptr<Alarm_Parameter_List>& list) const;
    // Rewrites every channel's alarm texts from the list (the list's Alarm_Slot values too) and
    // the file. Alarms the list could not hold (beyond the 50 a rebuild keeps) stay in their
    // channels unless `keep_unlisted` is false. Returns 0.
    int Write_Alarm_Data(const std::shared_ptr<Alarm_Parameter_List>& list, bool keep_unlisted = true);
    // How many alarms channel record i would carry after Write_Alarm_Data with the list.
    int Alarms_Of_Channel(int channel_index, const Alarm_Parameter_List& list) const;
    // Position of the first channel record with the number, or -1.
    int Channel_Index_Of(std::int32_t channel_number) const;
    // The one channel record an alarm belongs to: its Channel_Index when that record has the
    // alarm's number, else the first record with the number; -1 for none. Numbers are not unique
    // (a pair "3 - 4" and the single input 2 are both 1, every math channel is -1), so an alarm
    // matched by number alone would be written into each of them.
    int Alarm_Owner(const Alarm_Parameters& alarm) const;

    // ---- start and stop thresholds: one of each per channel, as its two threshold texts ----
    // The one channel record a threshold belongs to: the record with its channel number and its
    // channel's name, else (a threshold that names no channel) the first record with the number;
    // -1 for none. Numbers are not unique (a current on input 2 and an RTD on inputs 4 and 5 are
    // both 2), names are: by number alone a threshold would be stored with, and tested against,
    // another channel than the one it was set on.
    int Threshold_Owner(const Threshold_Parameters& threshold) const;
    // Puts the threshold's text ("X" with clear) into the start or stop text of its channel record
    // (Threshold_Owner), rewrites the file, and returns the text.
    std::wstring Set_Threshold_Text(const Threshold_Parameters& threshold, bool clear, bool start);
    // 0 with the threshold of channel record i (number and name from the record), -1 when the
    // record has none (or an index outside the list); `out` is changed only on 0.
    int GetThresholdFromChannelSetting(Threshold_Parameters& out, int channel_index, bool start) const;
    // Rebuilds the list from the channel records, in their order. Returns 0.
    int Read_Threshold_Data(const std::shared_ptr<Threshold_Parameter_List>& list, bool start) const;
    // The thresholds' channels get "X" as their start or stop text; the file is not written.
    int Clear_Threshold_Texts(const std::vector<Threshold_Parameters>& thresholds, bool start);

    bool Is_Shared() const { return View() != nullptr; }

private:
    // Records in use, never trusted past the list: another process may have written the count.
    std::int32_t In_Use() const;
    // Per channel record, its alarms that a list built from the records cannot hold (beyond 50).
    // Called with the mutex held.
    std::vector<std::vector<Alarm_Parameters>> Unlisted_Alarms() const;

    Area_Mutex Mutex;
    std::shared_ptr<Channel_Parameter_List> List;
};

}  // namespace Param_Store
