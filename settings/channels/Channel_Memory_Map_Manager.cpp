#include "settings/channels/Channel_Memory_Map_Manager.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Delete_Rule.h"
#include "settings/channels/Channel_Text_Codec.h"

namespace Param_Store {

namespace {

// A record's texts as the file will hold them: an empty one becomes "X" in the area too, so the
// area and a reload of the file agree. An empty unit stays empty: the file has a form of its own
// for it (`Empty_Unit_Text`).
void Fill_Empty_Texts(Channel_Parameters& r) {
    auto fill = [](auto& field) {
        if (field[0] == u'\0') (void)Set_Record_Text(field, No_Text);
    };
    fill(r.Channel_Name);
    fill(r.Source_Channel_A);
    fill(r.Source_Channel_B);
    fill(r.Alarm_Text_1);
    fill(r.Alarm_Text_2);
    fill(r.Start_Threshold_Text);
    fill(r.Stop_Threshold_Text);
}

// The text of a field as a name is compared: its units up to the terminator.
template <std::size_t N>
std::u16string_view Field_Name(const char16_t (&field)[N]) {
    return {field, static_cast<std::size_t>(std::find(field, field + N, u'\0') - field)};
}

// A math channel names its sources by name, and the engine takes for a name the first channel
// that has it. When the channel at `index`, the one its old name finds, is to be called `renamed`,
// every math channel that named it is made to name it anew: its value and its log column go on
// with the channel they were made of, however the rename came (the screen, a PC, a Modbus client).
void Carry_Rename(Channel_Parameters* records, std::int32_t count, std::int32_t index,
                  const Channel_Parameters& renamed) {
    const std::u16string old_name(Field_Name(records[index].Channel_Name));
    const std::u16string_view new_name = Field_Name(renamed.Channel_Name);
    if (old_name == new_name) return;
    for (std::int32_t i = 0; i < index; ++i) {
        if (Field_Name(records[i].Channel_Name) == old_name) return;  // the name finds another channel
    }
    const auto rename = [&](auto& field) {
        if (Field_Name(field) != old_name) return;
        const std::size_t length = std::min(new_name.size(), std::size(field) - 1);
        std::fill(std::begin(field), std::end(field), u'\0');
        std::copy_n(new_name.begin(), length, std::begin(field));
    };
    for (std::int32_t i = 0; i < count; ++i) {
        if (i == index || records[i].Channel_Type != 0) continue;
        rename(records[i].Source_Channel_A);
        rename(records[i].Source_Channel_B);
    }
}

// A line with nothing but its line end (a blank line of a hand-edited file) is no channel.
bool Is_Blank(const Config_Fields& fields) {
    if (fields.size() > 1) return false;
    for (wchar_t c : Config_Text(fields, 0)) {
        if (!std::iswspace(static_cast<wint_t>(c))) return false;
    }
    return true;
}

}  // namespace

Channel_Memory_Map_Manager::Channel_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<Channel_Parameter_List>()) {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Channel_Memory_Map_Manager");
    Map_Name = std::move(area_name);
    Reload_After_Holder_Death(Mutex, CONFIG_TYPE_CHANNEL, [this] { return Read_Channel_Data(); });
}

Channel_Memory_Map_Manager::~Channel_Memory_Map_Manager() = default;

int Channel_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Initialize");
    Map_List(Mutex, List, true, "Channel_Memory_Map_Manager::Initialize");
    return 0;
}

std::int32_t Channel_Memory_Map_Manager::In_Use() const {
    return Records_In_Use<Channel_Parameter_List::Capacity>(List->Count);
}

std::unique_ptr<Channel_Parameter_List> Channel_Memory_Map_Manager::Get_Memory_Map() const {
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Get_Memory_Map");
    if (!hold) return nullptr;
    auto copy = std::make_unique<Channel_Parameter_List>();
    Copy_In_Use(List->Records, List->Count, copy->Records, copy->Count);
    return copy;
}

int Channel_Memory_Map_Manager::Write_Channel_Data() {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Write_Channel_Data");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Write_Channel_Data");
    if (!hold) return -1;
    const std::int32_t count = In_Use();
    if (count == 0) {
        (void)Delete_Configuration(CONFIG_TYPE_CHANNEL);
        return 0;
    }
    std::vector<std::wstring> lines;
    for (std::int32_t i = 0; i < count; ++i) {
        Fill_Empty_Texts(List->Records[i]);
        lines.push_back(Channel_Line(List->Records[i]));
    }
    if (Write_Configuration(lines, CONFIG_TYPE_CHANNEL) != 0) {
        platform::trace::Debug_Output("Write_Channel_Data: ChannelConf.txt not written");
    }
    return 0;
}

int Channel_Memory_Map_Manager::Read_Channel_Data() {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Read_Channel_Data");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Read_Channel_Data");
    if (!hold) return -1;
    // Emptied first: a missing file leaves no channels, not the previous user's.
    List->Count = 0;
    for (auto& record : List->Records) record = Channel_Parameters{};

    std::vector<Config_Fields> lines;
    if (Read_Configuration(lines, CONFIG_TYPE_CHANNEL) == -1) return -1;
    for (const auto& fields : lines) {
        if (Is_Blank(fields)) continue;
        if (List->Count >= Channel_Parameter_List::Max_Channels) {
            platform::trace::Debug_Output("Read_Channel_Data: lines beyond 36 channels ignored");
            break;
        }
        Channel_From_Fields(fields, List->Records[List->Count]);
        ++List->Count;
    }
    return 0;
}

int Channel_Memory_Map_Manager::Delete_Channel_Data(const std::vector<int>& indexes,
                                                    std::vector<int>* removed) {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Delete_Channel_Data");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Delete_Channel_Data");
    if (!hold) return -1;
    const std::int32_t count = In_Use();
    // Which go is decided on the list as it stands under the hold: a math channel goes with its
    // sources whoever deletes them.
    const std::vector<int> going = Deleted_Channel_Positions(*List, indexes);
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (std::binary_search(going.begin(), going.end(), i)) continue;
        if (kept != i) List->Records[kept] = List->Records[i];
        ++kept;
    }
    for (std::int32_t i = kept; i < count; ++i) List->Records[i] = Channel_Parameters{};
    List->Count = kept;
    if (removed != nullptr) *removed = going;
    return Write_Channel_Data();
}

int Channel_Memory_Map_Manager::Edit_Channel_Data(int index, const Channel_Parameters& record) {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Edit_Channel_Data");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Edit_Channel_Data");
    if (!hold) return -1;
    if (!Channel_Texts_Line_Safe(record)) {
        platform::trace::Debug_Output("Edit_Channel_Data: a text holds \";\" or a line break, refused");
        return -1;
    }
    const std::int32_t count = In_Use();
    if (index == -1) {
        if (count >= Channel_Parameter_List::Max_Channels) return -1;
        List->Records[count] = record;
        List->Count = count + 1;
    } else {
        if (index < 0 || index >= count) return -1;
        Carry_Rename(List->Records, count, index, record);
        List->Records[index] = record;
    }
    return Write_Channel_Data();
}

int Channel_Memory_Map_Manager::Get_Channel_Data(int index, Channel_Parameters& out) const {
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Get_Channel_Data");
    if (!hold) return -1;
    const std::int32_t count = In_Use();
    if (count == 0) return 0;
    if (index < 0 || index >= count) return -1;
    out = List->Records[index];
    return 0;
}

int Channel_Memory_Map_Manager::Update_Channel_Group(int channel_index, std::vector<bool> flags) {
    DAQ_TRACE_SCOPE("Channel_Memory_Map_Manager::Update_Channel_Group");
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Update_Channel_Group");
    if (!hold) return -1;
    if (channel_index < 0 || channel_index >= In_Use()) return -1;
    auto& groups = List->Records[channel_index].Channel_Group;
    for (std::size_t i = 0; i < flags.size() && i < std::size(groups); ++i) groups[i] = flags[i] ? 1 : 0;
    return Write_Channel_Data();
}

int Channel_Memory_Map_Manager::Channel_Index_Of(std::int32_t channel_number) const {
    const auto hold = Mutex.Lock("Channel_Memory_Map_Manager::Channel_Index_Of");
    if (!hold) return -1;
    const std::int32_t count = In_Use();
    for (std::int32_t i = 0; i < count; ++i) {
        if (List->Records[i].Channel_Number == channel_number) return i;
    }
    return -1;
}

}  // namespace Param_Store
