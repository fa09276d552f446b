#include "server/core/Device_Command.h"

#include <array>
#include <charconv>
#include <cwctype>
#include <string>
#include <string_view>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/fs/Wide_Text.h"
#include "server/core/Server_State.h"
#include "settings/Record_Text.h"

namespace server {

namespace {

constexpr std::uint16_t Identity_Code = 100;
constexpr std::uint16_t Connection_Code = 101;
constexpr std::uint16_t Heartbeat_Code = 102;

constexpr std::string_view Default_Vendor = "Kavri";
constexpr std::string_view Default_Device_Name = "KVLOGMX 2";
constexpr std::string_view Default_Model = "0";

constexpr std::int64_t Connect_Link = 1;
constexpr std::int64_t End_Link = 2;

// The medium bit of the requests this group answers: the text protocol comes over USB.
constexpr std::uint8_t Request_Medium = Server_State::USB_Medium;

// Language codes are hexadecimal digits ("040C"), compared without regard to case.
bool Same_Language_Code(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    }
    return true;
}

}  // namespace

Device_Command::Device_Command(Server_State& state, Param_Store::Configuration_Manager& settings)
    : Command_Group(state, settings),
      comm_type_event_(platform::Named_Event::Create_Or_Open(named_objects::Comm_Type_Event)),
      comm_type_info_(
          Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Comm_Type_Info)),
      model_number_info_(
          Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Model_Number_Info)) {}

void Device_Command::Initialize() {
    State.Medium_Mask = 0;
    (void)Vendor.Assign(Default_Vendor);
    Serial_Number.Clear();
    (void)Device_Name.Assign(Default_Device_Name);
    (void)Model_Text.Assign(Default_Model);
    Language_Code = 0;
}

void Device_Command::Refresh_Identity() {
    // The language the device shows: its place in the installed list, as the screen's language
    // list and 591's LANG number them (0 English, 1 French, 2 Italian, 3 German, ...).
    Language_Code = 0;
    (void)Param_Store::Configuration_Manager::Installed_Language_Count();
    const std::wstring current = Param_Store::Configuration_Manager::Current_Language_Code();
    const auto& languages = Param_Store::Configuration_Manager::Language_List();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (Same_Language_Code(languages[i].Language_Code, current)) {
            Language_Code = static_cast<std::uint16_t>(i);
            break;
        }
    }
    std::uint8_t model = 0;
    if (Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(model_number_info_, &model))
        State.Model_Number = model;
    std::array<char, 16> digits{};
    auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), State.Model_Number.load());
    if (error == std::errc()) (void)Model_Text.Assign(std::string_view(digits.data(), end));
    // One serial number for the whole device: the one the front end reported, which the device
    // information, code 593 and every log's header carry.
    Param_Store::About_Parameter_List about;
    Serial_Number.Clear();
    if (Settings.Device_About_Get(about) == 0 && about.Count > 0)
        (void)Serial_Number.Assign(
            platform::To_Utf8(Param_Store::Record_Text(about.Records[0].Serial_Number)));
}

int Device_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    reply.Clear();
    slots_.Clear();
    Refresh_Identity();
    auto first = position.Next_Token();
    if (!first && code <= Heartbeat_Code) {
        // An empty request of these codes is answered with an empty payload, not refused.
        (void)Format_Frame(reply, code, {});
        return 0;
    }
    if (!first) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }
    switch (code) {
        case Identity_Code:
            if (!Process_Identity(position, *first)) {
                Format_Result_Frame(reply, code, ERRID_Refused);
                return 0;
            }
            break;
        case Connection_Code: Process_Connection(position, *first); break;
        case Heartbeat_Code: Process_Heartbeat(position, *first); break;
        default:
            if (auto* slot = slots_.Take()) slot->Refuse();
            break;
    }
    Reply_Text payload;
    (void)Build_Payload(slots_, payload);
    Format_Reply(reply, code, payload.View());
    return 0;
}

bool Device_Command::Process_Identity(Request_Cursor position, std::string_view first_key) {
    // The model and the serial number come from the front end and the language code from a list
    // nobody fills: they are answered, never set, since the next request's refresh would undo a
    // written value.
    static constexpr Item_Binding<Device_Command> Identity_Items[] = {
        {"VENDR", &Device_Command::Vendor},
        {"SNO", &Device_Command::Serial_Number, Text_Value::Capacity, Item_Access::Read_Only},
        {"NAME", &Device_Command::Device_Name},
        {"MODEL", &Device_Command::Model_Text, Text_Value::Capacity, Item_Access::Read_Only},
        {"LANG", &Device_Command::Language_Code, 0, 0, Item_Access::Read_Only},
    };
    const Text_Value vendor = Vendor;
    const Text_Value device_name = Device_Name;
    // A value the item cannot hold, a key the code does not have (or more items than slots) refuses
    // the whole request, as in the settings groups: the values written before it are not kept.
    if (!Read_Items<Device_Command>(*this, Identity_Items, position, first_key, slots_).Refused) return true;
    Vendor = vendor;
    Device_Name = device_name;
    return false;
}

void Device_Command::Process_Connection(Request_Cursor position, std::string_view first_token) {
    const auto link_value = [](Request_Cursor& cursor) {
        auto value_token = cursor.Next_Token();
        return value_token ? Parse_Decimal(*value_token, 0, 255) : std::nullopt;
    };
    // A value other than 1 or 2 refuses the whole request before any link is opened or ended.
    Request_Cursor look = position;
    for (std::optional<std::string_view> token = first_token; token; token = look.Next_Token()) {
        if (!Same_Key(*token, "CONN")) continue;
        const auto value = link_value(look);
        if (value != Connect_Link && value != End_Link) {
            if (Item_Slot* slot = slots_.Take()) slot->Refuse();
            return;
        }
    }
    std::optional<std::string_view> token = first_token;
    for (; token; token = position.Next_Token()) {
        if (!Same_Key(*token, "CONN")) continue;
        Item_Slot* slot = slots_.Take();
        if (slot == nullptr) return;
        const auto value = link_value(position);
        const std::uint8_t medium = Request_Medium;
        if (value == Connect_Link) {
            (void)slot->Status.Assign("1");
            State.Medium_Mask = static_cast<std::uint8_t>(State.Medium_Mask | medium);
            Send_Medium_Mask();
            State.Session.Remote_Link_Opened();
        } else if (value == End_Link) {
            (void)slot->Status.Assign("2");
            if ((State.Medium_Mask & medium) != 0) {
                State.Medium_Mask = static_cast<std::uint8_t>(State.Medium_Mask & ~medium);
                Send_Medium_Mask();
            }
            State.Session.Remote_Link_Closed();
        } else {
            slot->Refuse();
        }
    }
}

void Device_Command::Process_Heartbeat(Request_Cursor position, std::string_view first_token) {
    // The heartbeat has no value: a token right after it is passed over unread. Any other token
    // refuses the whole request before the heartbeat opens a link.
    const auto next_heartbeat = [](Request_Cursor& cursor) {
        auto token = cursor.Next_Token();
        if (token && !Same_Key(*token, "HBEAT")) token = cursor.Next_Token();
        return token;
    };
    Request_Cursor look = position;
    for (std::optional<std::string_view> token = first_token; token; token = next_heartbeat(look)) {
        if (!Same_Key(*token, "HBEAT")) {
            if (Item_Slot* slot = slots_.Take()) slot->Refuse();
            return;
        }
    }
    std::optional<std::string_view> token = first_token;
    for (; token; token = next_heartbeat(position)) {
        Item_Slot* slot = slots_.Take();
        if (slot == nullptr) return;
        // An empty status: the heartbeat counts as a write.
        if (State.Medium_Mask == 0) {
            State.Medium_Mask = Request_Medium;
            Send_Medium_Mask();
            State.Session.Heartbeat_Link_Opened();
        }
    }
}

void Device_Command::Send_Medium_Mask() {
    // The byte goes first: the touch-screen program reads it when the event wakes it.
    (void)Message_Queue_Manager::get_Instance()->Write_Byte(comm_type_info_, State.Medium_Mask);
    (void)comm_type_event_.Set();
}

}  // namespace server
