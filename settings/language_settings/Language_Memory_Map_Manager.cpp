/*
 * Keeps one language and clock record in an area guarded by a mutex and carries it to and from a
 * one-line text file. Reading first puts a default record in the area and then overlays the fields
 * found in the file; writing formats record 0 in the same field order. Each operation takes the
 * mutex itself, and a caller may already hold it through Hold, so the same holder must be able to
 * lock it again.
 */
#include "settings/language_settings/Language_Memory_Map_Manager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/data_session/Settings_Text_Field.h"

namespace Param_Store {

namespace {

// The place of the device's language in the installed list; 0 when the list does not have it.
std::int32_t Current_Language_Place() {
    (void)Configuration_Manager::Installed_Language_Count();
    const std::wstring current = Configuration_Manager::Current_Language_Code();
    const auto& languages = Configuration_Manager::Language_List();
    // Ignores case, so "040c" matches "040C". The lengths have to agree too: a code that is only
    // the beginning of another is no match.
    const auto same = [](std::wstring_view a, std::wstring_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
            return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
        });
    };
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (same(languages[i].Language_Code, current)) return static_cast<std::int32_t>(i);
    }
    return 0;
}

}  // namespace

Language_Memory_Map_Manager::Language_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<Language_Parameter_List>()) {
    DAQ_TRACE_SCOPE("Language_Memory_Map_Manager::Language_Memory_Map_Manager");
    Map_Name = std::move(area_name);
    // The callback captures this, so it is tied to the address of this object. Rereading the file
    // rebuilds the whole record, whatever state the area was left in.
    Reload_After_Holder_Death(Mutex, CONFIG_TYPE_LANGUAGE, [this] { return Read_Language_Data(); });
}

Language_Memory_Map_Manager::~Language_Memory_Map_Manager() = default;

int Language_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Language_Memory_Map_Manager::Initialize");
    // Until this call List is the private block made in the constructor.
    Map_List(Mutex, List, true, "Language_Memory_Map_Manager::Initialize");
    return 0;
}

void Language_Memory_Map_Manager::Get_Memory_Map(Language_Parameter_List& out) const {
    const auto hold = Mutex.Lock("Language_Memory_Map_Manager::Get_Memory_Map");
    // Without the lock out keeps what the caller had in it, and no error is returned.
    if (!hold) return;
    Language_Parameter_List local = *List;
    local.Count = Records_In_Use<Language_Parameter_List::Capacity>(local.Count);
    out = local;
}

int Language_Memory_Map_Manager::Set_Memory_Map(const Language_Parameter_List& list) {
    const auto hold = Mutex.Lock("Language_Memory_Map_Manager::Set_Memory_Map");
    if (!hold) return -1;
    Copy_In_Use(list.Records, list.Count, List->Records, List->Count);
    return 0;
}

int Language_Memory_Map_Manager::Read_Language_Data() {
    DAQ_TRACE_SCOPE("Language_Memory_Map_Manager::Read_Language_Data");
    // A user's settings folder belongs to the device's language, and its record says which language
    // was chosen: one the language page never stored (the folder of a language switched to, a new
    // user's) holds the device's own, not English.
    Language_Parameters fresh;
    // Worked out before the mutex is taken. The other fields keep their zero defaults.
    fresh.Language_Index = Current_Language_Place();
    const auto hold = Mutex.Lock("Language_Memory_Map_Manager::Read_Language_Data");
    if (!hold) return -1;
    if (!List) return -1;
    // Stored before the file is read, so a failed read leaves this default with count 1 and not an
    // older record.
    List->Records[0] = fresh;
    List->Count = 1;

    std::vector<Config_Fields> lines;
    if (Read_Configuration(lines, CONFIG_TYPE_LANGUAGE) == -1) return -1;
    if (!lines.empty()) {
        const Config_Fields& fields = lines.front();
        Language_Parameters record = fresh;
        // A field missing from the line keeps its default: with only fields 0 and 1 present, the
        // language and day come from the file and the rest stays 0.
        auto number = [&fields](int field, std::int32_t& to) {
            if (Has_Field(fields, field)) to = Config_Int(fields, field);
        };
        number(0, record.Language_Index);
        number(1, record.Day);
        number(2, record.Month);
        number(3, record.Year);
        if (Has_Field(fields, 4)) record.Clock_24_Hour = Config_Int(fields, 4) != 0;
        number(5, record.Hour);
        number(6, record.Minute);
        number(7, record.AM_PM);
        List->Records[0] = record;
    }
    List->Count = 1;
    return 0;
}

int Language_Memory_Map_Manager::Write_Language_Data() {
    DAQ_TRACE_SCOPE("Language_Memory_Map_Manager::Write_Language_Data");
    const auto hold = Mutex.Lock("Language_Memory_Map_Manager::Write_Language_Data");
    if (!hold) return -1;
    if (!List) return -1;
    // A count of 0 means there is nothing to keep, so the file is removed.
    if (Records_In_Use<Language_Parameter_List::Capacity>(List->Count) == 0) {
        (void)Delete_Configuration(CONFIG_TYPE_LANGUAGE);
        return 0;
    }
    const Language_Parameters& record = List->Records[0];
    // The order must match the field numbers in Read_Language_Data. Language 3 on 15 June 2016 at
    // 9:30 on the 24-hour clock gives "3;14;5;2016;1;9;30;0", day and month being stored minus 1.
    const std::wstring line = Format_Int(record.Language_Index) + L";" + Format_Int(record.Day) + L";" +
                              Format_Int(record.Month) + L";" + Format_Int(record.Year) + L";" +
                              Format_Int(record.Clock_24_Hour ? 1 : 0) + L";" + Format_Int(record.Hour) +
                              L";" + Format_Int(record.Minute) + L";" + Format_Int(record.AM_PM) + L"\r\n";
    (void)Write_Configuration({line}, CONFIG_TYPE_LANGUAGE);
    return 0;
}

}  // namespace Param_Store
