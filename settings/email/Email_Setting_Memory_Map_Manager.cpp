#include "settings/email/Email_Setting_Memory_Map_Manager.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "settings/data_session/Settings_Text_Field.h"
#include "settings/users/Device_Secrets.h"

namespace Param_Store {

Email_Setting_Memory_Map_Manager::Email_Setting_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<Email_Setting_Parameter_List>()) {
    DAQ_TRACE_SCOPE("Email_Setting_Memory_Map_Manager::Email_Setting_Memory_Map_Manager");
    Map_Name = std::move(area_name);
    Reload_After_Holder_Death(Mutex, CONFIG_TYPE_EMAIL_SETTING, [this] { return Read_Email_Data(); });
}

Email_Setting_Memory_Map_Manager::~Email_Setting_Memory_Map_Manager() = default;

int Email_Setting_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Email_Setting_Memory_Map_Manager::Initialize");
    Map_List(Mutex, List, false, "Email_Setting_Memory_Map_Manager::Initialize");
    return 0;
}

void Email_Setting_Memory_Map_Manager::Get_Memory_Map(Email_Setting_Parameter_List& out) const {
    const auto hold = Mutex.Lock("Email_Setting_Memory_Map_Manager::Get_Memory_Map");
    if (!hold) return;
    Email_Setting_Parameter_List local = *List;
    local.Count = Records_In_Use<Email_Setting_Parameter_List::Capacity>(local.Count);
    out = local;
}

int Email_Setting_Memory_Map_Manager::Set_Memory_Map(const Email_Setting_Parameter_List& list) {
    const auto hold = Mutex.Lock("Email_Setting_Memory_Map_Manager::Set_Memory_Map");
    if (!hold) return -1;
    Copy_In_Use(list.Records, list.Count, List->Records, List->Count);
    return 0;
}

namespace {

// The record of a new area: every text empty, the flag clear.
Email_Setting_Parameters Blank_Record() {
    Email_Setting_Parameters record;
    const auto clear = [](auto& text) { std::fill(std::begin(text), std::end(text), u'\0'); };
    clear(record.SMTP_Server);
    clear(record.Sender);
    clear(record.Recipients);
    clear(record.Login_User);
    clear(record.Login_Password);
    clear(record.Body);
    clear(record.Port);
    record.Flag = false;
    return record;
}

}  // namespace

int Email_Setting_Memory_Map_Manager::Read_Email_Data() {
    DAQ_TRACE_SCOPE("Email_Setting_Memory_Map_Manager::Read_Email_Data");
    const auto hold = Mutex.Lock("Email_Setting_Memory_Map_Manager::Read_Email_Data");
    if (!hold) return -1;
    // A process that does not know its user (the engine's, at its start) leaves the area to the
    // programs that do: the mail client reads it.
    if (!List || !Knows_User_Folder()) return -1;
    // A user without the file gets what a new area holds (count 0, every text empty: the mail
    // client then sends nothing, or to the submission port), and a field the line lacks reads
    // empty: never what the previous user left in the area, password included.
    List->Records[0] = Blank_Record();
    List->Count = 0;
    std::vector<Config_Fields> lines;
    if (Read_Configuration(lines, CONFIG_TYPE_EMAIL_SETTING) == -1) return -1;
    if (!lines.empty()) {
        const Config_Fields& fields = lines.front();
        Email_Setting_Parameters record = Blank_Record();
        auto text = [&fields](int field, auto& to) {
            if (Has_Field(fields, field)) Put_Record_Text_Cut(to, Config_Stored_Text(fields, field));
        };
        text(0, record.SMTP_Server);
        text(1, record.Sender);
        text(2, record.Recipients);
        text(3, record.Login_User);
        // Sealed with the device key; a clear one of an older version is sealed at the next write.
        if (Has_Field(fields, 4))
            Put_Record_Text_Cut(record.Login_Password, Open_Secret(Config_Stored_Text(fields, 4)));
        text(5, record.Body);
        if (Has_Field(fields, 6)) record.Flag = Config_Int(fields, 6) != 0;
        text(7, record.Port);
        List->Records[0] = record;
    }
    List->Count = 1;
    return 0;
}

int Email_Setting_Memory_Map_Manager::Write_Email_Data() {
    DAQ_TRACE_SCOPE("Email_Setting_Memory_Map_Manager::Write_Email_Data");
    const auto hold = Mutex.Lock("Email_Setting_Memory_Map_Manager::Write_Email_Data");
    if (!hold) return -1;
    if (!List) return -1;
    if (Records_In_Use<Email_Setting_Parameter_List::Capacity>(List->Count) == 0) {
        (void)Delete_Configuration(CONFIG_TYPE_EMAIL_SETTING);
        return 0;
    }
    const Email_Setting_Parameters& record = List->Records[0];
    // The mail password must be sent on, so it cannot be hashed: the file holds it sealed with the
    // device key, never in the clear (without a key, not at all).
    const std::wstring password = Seal_Secret(Record_Text(record.Login_Password)).value_or(L"");
    const std::wstring line = Format_Text(record.SMTP_Server) + L";" + Format_Text(record.Sender) + L";" +
                              Format_Text(record.Recipients) + L";" + Format_Text(record.Login_User) + L";" +
                              Format_Text(password) + L";" + Format_Text(record.Body) + L";" +
                              Format_Int(record.Flag ? 1 : 0) + L";" + Format_Text(record.Port) + L";\r\n";
    (void)Write_Configuration({line}, CONFIG_TYPE_EMAIL_SETTING);
    return 0;
}

}  // namespace Param_Store
