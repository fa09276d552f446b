/*
 * Keeps the screen options in a shared area guarded by a mutex and carries them to and from a text
 * file. Reading puts defaults into the area and then the file's first line over them; writing
 * turns record 0 back into one line. Both directions walk the same field table, so its order is
 * the file format. Methods that touch the list take the mutex themselves, and a caller can hold it
 * across several of them.
 */
#include "settings/screen_options/Screen_Option_Memory_Map_Manager.h"

#include <iterator>
#include <utility>
#include <vector>

#include "platform/trace/Trace.h"
#include "settings/data_session/Settings_Text_Field.h"

namespace Param_Store {

namespace {

// The record's fields in file order (field numbers 0 to 8).
constexpr std::int32_t Screen_Option_Parameters::*Screen_Option_Fields[] = {
    &Screen_Option_Parameters::Screen_Timeout, &Screen_Option_Parameters::Background_Colour,
    &Screen_Option_Parameters::Grid_Colour,    &Screen_Option_Parameters::Slide_Show_Time,
    &Screen_Option_Parameters::Key_Sound,      &Screen_Option_Parameters::Spare_1,
    &Screen_Option_Parameters::Spare_2,        &Screen_Option_Parameters::Brightness,
    &Screen_Option_Parameters::Contrast,
};

}  // namespace

Screen_Option_Memory_Map_Manager::Screen_Option_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<Screen_Option_Parameter_List>()) {
    DAQ_TRACE_SCOPE("Screen_Option_Memory_Map_Manager::Screen_Option_Memory_Map_Manager");
    Map_Name = std::move(area_name);
    // The callback captures this object, so the manager must stay at its address as long as the
    // callback can run.
    Reload_After_Holder_Death(Mutex, CONFIG_TYPE_SCREEN_OPTION, [this] { return Read_Screen_Option_Data(); });
}

Screen_Option_Memory_Map_Manager::~Screen_Option_Memory_Map_Manager() = default;

int Screen_Option_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Screen_Option_Memory_Map_Manager::Initialize");
    Map_List(Mutex, List, false, "Screen_Option_Memory_Map_Manager::Initialize");
    return 0;
}

void Screen_Option_Memory_Map_Manager::Get_Memory_Map(Screen_Option_Parameter_List& out) const {
    const auto hold = Mutex.Lock("Screen_Option_Memory_Map_Manager::Get_Memory_Map");
    // Without the mutex the caller's list is left untouched.
    if (!hold) return;
    // The count is adjusted in a local copy, so the shared area itself is not changed by a read.
    Screen_Option_Parameter_List local = *List;
    local.Count = Records_In_Use<Screen_Option_Parameter_List::Capacity>(local.Count);
    out = local;
}

int Screen_Option_Memory_Map_Manager::Set_Memory_Map(const Screen_Option_Parameter_List& list) {
    const auto hold = Mutex.Lock("Screen_Option_Memory_Map_Manager::Set_Memory_Map");
    if (!hold) return -1;
    Copy_In_Use(list.Records, list.Count, List->Records, List->Count);
    return 0;
}

int Screen_Option_Memory_Map_Manager::Read_Screen_Option_Data() {
    DAQ_TRACE_SCOPE("Screen_Option_Memory_Map_Manager::Read_Screen_Option_Data");
    const auto hold = Mutex.Lock("Screen_Option_Memory_Map_Manager::Read_Screen_Option_Data");
    if (!hold) return -1;
    if (!List) return -1;
    // The defaults go in before the file is opened, so a failed read still leaves one usable
    // record.
    List->Records[0] = Screen_Option_Parameters();
    List->Count = 1;

    std::vector<Config_Fields> lines;
    if (Read_Configuration(lines, CONFIG_TYPE_SCREEN_OPTION) == -1) return -1;
    if (!lines.empty()) {
        Screen_Option_Parameters record;
        for (int field = 0; field < static_cast<int>(std::size(Screen_Option_Fields)); ++field) {
            // A field the line lacks keeps its default: a line of three fields sets the timeout
            // and the two colours, and the other six stay as constructed.
            if (Has_Field(lines.front(), field))
                record.*Screen_Option_Fields[field] = Config_Int(lines.front(), field);
        }
        // The record is stored in one step after all its fields are gathered.
        List->Records[0] = record;
    }
    List->Count = 1;
    return 0;
}

int Screen_Option_Memory_Map_Manager::Write_Screen_Option_Data() {
    DAQ_TRACE_SCOPE("Screen_Option_Memory_Map_Manager::Write_Screen_Option_Data");
    const auto hold = Mutex.Lock("Screen_Option_Memory_Map_Manager::Write_Screen_Option_Data");
    if (!hold) return -1;
    if (!List) return -1;
    if (Records_In_Use<Screen_Option_Parameter_List::Capacity>(List->Count) == 0) {
        (void)Delete_Configuration(CONFIG_TYPE_SCREEN_OPTION);
        return 0;
    }
    std::wstring line;
    for (auto field : Screen_Option_Fields) {
        // The separator goes before every field but the first, so nine numbers get eight
        // semicolons and none at the end.
        if (!line.empty()) line += L";";
        line += Format_Int(List->Records[0].*field);
    }
    line += L"\r\n";
    (void)Write_Configuration({line}, CONFIG_TYPE_SCREEN_OPTION);
    return 0;
}

}  // namespace Param_Store
