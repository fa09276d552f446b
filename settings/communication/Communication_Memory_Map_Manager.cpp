/*
 * Moves the device's network record between a shared list and one line of a text file. Reading
 * puts the defaults into the list and then the file's first line over them, writing builds the
 * line from record 0, and updating stores a record and writes it out in one go. Each of these
 * steps takes Mutex first and gives up with -1 without it. Records enter the list through
 * Assign_Communication_Fields, which spares the reserved block. The reader's field numbers and the
 * writer's field order describe the same line, so they must change together.
 */
#include "settings/communication/Communication_Memory_Map_Manager.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "settings/data_session/Settings_Text_Field.h"

namespace Param_Store {

void Assign_Communication_Fields(Communication_Parameters& to, const Communication_Parameters& from) {
    // Everything from the interface on; the reserved block lies before it.
    constexpr std::size_t begin = offsetof(Communication_Parameters, Interface);
    const auto* source = reinterpret_cast<const std::uint8_t*>(&from);
    // Copies bytes 408 to 1123, 716 in all. This works only while the class stays trivially
    // copyable and the reserved block stays its first member; a std::string member, for example,
    // would be corrupted by a byte copy.
    std::copy(source + begin, source + sizeof(Communication_Parameters),
              reinterpret_cast<std::uint8_t*>(&to) + begin);
}

Communication_Memory_Map_Manager::Communication_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<Communication_Parameter_List>()) {
    DAQ_TRACE_SCOPE("Communication_Memory_Map_Manager::Communication_Memory_Map_Manager");
    Map_Name = std::move(area_name);
    // The callback captures this, so it must not be run once the manager is gone.
    Reload_After_Holder_Death(Mutex, CONFIG_TYPE_COMMUNICATION, [this] { return Read_Communication_Data(); });
}

Communication_Memory_Map_Manager::~Communication_Memory_Map_Manager() = default;

int Communication_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Communication_Memory_Map_Manager::Initialize");
    Map_List(Mutex, List, false, "Communication_Memory_Map_Manager::Initialize");
    return 0;
}

void Communication_Memory_Map_Manager::Get_Memory_Map(Communication_Parameter_List& out) const {
    const auto hold = Mutex.Lock("Communication_Memory_Map_Manager::Get_Memory_Map");
    if (!hold) return;
    // Copied under the lock, so the caller gets one consistent list. Without the lock, out keeps
    // what it held before.
    Communication_Parameter_List local = *List;
    local.Count = Records_In_Use<Communication_Parameter_List::Capacity>(local.Count);
    out = local;
}

int Communication_Memory_Map_Manager::Set_Memory_Map(const Communication_Parameter_List& list) {
    const auto hold = Mutex.Lock("Communication_Memory_Map_Manager::Set_Memory_Map");
    if (!hold) return -1;
    // With count 0 the loop does not run: record 0 keeps its old fields and only the count says
    // that it is not in use. The file is not touched here.
    const std::int32_t count = Records_In_Use<Communication_Parameter_List::Capacity>(list.Count);
    List->Count = count;
    for (std::int32_t i = 0; i < count; ++i) Assign_Communication_Fields(List->Records[i], list.Records[i]);
    return 0;
}

int Communication_Memory_Map_Manager::Read_Communication_Data() {
    DAQ_TRACE_SCOPE("Communication_Memory_Map_Manager::Read_Communication_Data");
    const auto hold = Mutex.Lock("Communication_Memory_Map_Manager::Read_Communication_Data");
    if (!hold) return -1;
    if (!List) return -1;
    Assign_Communication_Fields(List->Records[0], Communication_Parameters());
    List->Count = 1;

    std::vector<Config_Fields> lines;
    if (Read_Configuration(lines, CONFIG_TYPE_COMMUNICATION) == -1) return -1;
    if (!lines.empty()) {
        const Config_Fields& fields = lines.front();
        // Starts from the defaults, and the helpers below assign only fields the line has, so a
        // short line leaves the remaining settings at their defaults.
        Communication_Parameters record;
        auto text = [&fields](int field, auto& to) {
            if (Has_Field(fields, field)) Put_Record_Text_Cut(to, Config_Stored_Text(fields, field));
        };
        auto flag = [&fields](int field, bool& to) {
            if (Has_Field(fields, field)) to = Config_Int(fields, field) != 0;
        };
        auto number = [&fields](int field, std::int32_t& to) {
            if (Has_Field(fields, field)) to = Config_Int(fields, field);
        };
        number(0, record.Interface);
        for (std::size_t network : {Communication_Parameters::Ethernet, Communication_Parameters::WiFi}) {
            // Each network takes four fields in a row: DHCP, address, mask, gateway. Ethernet has
            // 1 to 4 and WiFi 5 to 8, so the WiFi gateway is field 5 + 3 = 8.
            const int first = network == Communication_Parameters::Ethernet ? 1 : 5;
            flag(first, record.DHCP[network]);
            text(first + 1, record.IP_Address[network]);
            text(first + 2, record.Subnet_Mask[network]);
            text(first + 3, record.Gateway[network]);
        }
        number(9, record.Spare);
        text(10, record.WiFi_Key);
        number(11, record.Device_Identifier);
        Assign_Communication_Fields(List->Records[0], record);
    }
    List->Count = 1;
    return 0;
}

int Communication_Memory_Map_Manager::Write_Communication_Data() {
    DAQ_TRACE_SCOPE("Communication_Memory_Map_Manager::Write_Communication_Data");
    const auto hold = Mutex.Lock("Communication_Memory_Map_Manager::Write_Communication_Data");
    if (!hold) return -1;
    if (!List) return -1;
    if (Records_In_Use<Communication_Parameter_List::Capacity>(List->Count) == 0) {
        (void)Delete_Configuration(CONFIG_TYPE_COMMUNICATION);
        return 0;
    }
    const Communication_Parameters& record = List->Records[0];
    std::wstring line = Format_Int(record.Interface) + L";";
    for (std::size_t network : {Communication_Parameters::Ethernet, Communication_Parameters::WiFi}) {
        line += Format_Int(record.DHCP[network] ? 1 : 0) + L";" + Format_Text(record.IP_Address[network]) +
                L";" + Format_Text(record.Subnet_Mask[network]) + L";" +
                Format_Text(record.Gateway[network]) + L";";
    }
    // The line ends with spare, key, identifier (fields 9, 10, 11), which is not the order of the
    // members in the class.
    line += Format_Int(record.Spare) + L";" + Format_Text(record.WiFi_Key) + L";" +
            Format_Int(record.Device_Identifier) + L";\r\n";
    (void)Write_Configuration({line}, CONFIG_TYPE_COMMUNICATION);
    return 0;
}

int Communication_Memory_Map_Manager::Update_Communication_Data(const Communication_Parameters& record) {
    DAQ_TRACE_SCOPE("Communication_Memory_Map_Manager::Update_Communication_Data");
    const auto hold = Mutex.Lock("Communication_Memory_Map_Manager::Update_Communication_Data");
    if (!hold) return -1;
    if (!List) return -1;
    // List and file change under one hold of the lock; a reload between the two could put the
    // file's older record back. Write_Communication_Data locks Mutex again inside this hold, so
    // the same thread must be able to take it twice.
    Assign_Communication_Fields(List->Records[0], record);
    List->Count = 1;
    return Write_Communication_Data();
}

}  // namespace Param_Store
