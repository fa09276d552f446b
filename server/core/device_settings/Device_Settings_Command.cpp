#include "server/core/device_settings/Device_Settings_Command.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/fs/Wide_Text.h"
#include "settings/Record_Text.h"
#include "settings/device_information/Model_Text.h"

namespace server {

namespace {

using Command = Device_Settings_Command;
using Table = Device_Settings_Table;
using Records = Device_Settings_Command::Work_Records;

constexpr std::uint16_t Clock_Code = 591;
constexpr std::uint16_t Restore_Defaults_Code = 598;
constexpr std::uint16_t Firmware_Upgrade_Code = 599;
constexpr std::uint16_t Language_List_Code = 600;
constexpr std::uint16_t Key_Sound_List_Code = 603;

constexpr std::string_view Fixed_Device_Name = "RU RIVO";
constexpr std::string_view Fixed_Vendor = "Kavri";

// Longest texts: the network and SMTP slots hold 24 characters; a record field of N units holds
// N - 1. A text longer than the smaller of the two is refused, never cut.
constexpr std::size_t Network_Text = 24;

constexpr auto Read_Write = Item_Access::Read_Write;
constexpr auto Write_Only = Item_Access::Write_Only;
constexpr Command::Setting_Use Clock_Field{nullptr, true};

// The ends of the number items, each from where the value is set or kept:
// - the clock page's lists: days 1-31 (the date as a whole is checked when the clock is set),
//   months 1-12, hours 0-23, minutes and seconds 0-59; its year list runs from the current year
//   ten years on, and its year reset sets 2016, so a year is 2016 to the current year + 9;
// - the screen options page (and its record): time-out 6 entries (0-5), slide show 5 (0-4),
//   grid colour 5 (0-4), key sound "Off", "1".."4" (0-4), brightness slider 10-100, contrast
//   slider 0-100; the background is a position of the PC's own colour list (code 601, 0-2);
// - the records' flags (12/24-hour clock, DHCP): any value the item holds, a value not 0 stored
//   as 1;
// - the e-mail record's port: a TCP port, 1-65535;
// - the language: a position in the installed-language list.
constexpr double Any_Number = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint16_t Year_Reset = 2016;
constexpr std::uint16_t Years_Offered = 10;

// The mail client's port for a record that names none: the standard submission port.
constexpr std::uint16_t Unset_Mail_Port = 587;

// The largest language index: the installed languages, or the PC's own list of them (code 600)
// on a device that has not installed its list yet.
std::uint32_t Largest_Language_Index() {
    const std::size_t installed = Param_Store::Configuration_Manager::Installed_Language_Count();
    return static_cast<std::uint32_t>(installed > 0 ? installed - 1 : 2);
}

// The language and the clock's year have ends that move: the installed languages, the year of
// the clock when the request came.
bool Installed_Language(const Table& table) { return table.Language <= Largest_Language_Index(); }
bool Offered_Year(const Table& table) {
    return table.Year >= Year_Reset &&
           table.Year <= std::max<std::uint32_t>(Year_Reset, table.Current_Year + Years_Offered - 1u);
}

// The port of the record's decimal text; the mail client's own for a text that names none.
std::uint16_t Port_Of(std::wstring_view text) {
    std::uint32_t value = 0;
    bool digits = false;
    for (wchar_t c : text) {
        if (c == L' ' || c == L'\t') continue;
        if (c < L'0' || c > L'9' || value > 6553) return Unset_Mail_Port;
        value = value * 10 + static_cast<std::uint32_t>(c - L'0');
        digits = true;
    }
    return digits && value >= 1 && value <= 65535 ? static_cast<std::uint16_t>(value) : Unset_Mail_Port;
}

template <std::size_t N>
void Store_Text(Records& records, char16_t (&field)[N], const Text_Value& text) {
    if (!Param_Store::Set_Record_Text(field, platform::From_Utf8(text.View()))) records.Text_Refused = true;
}

}  // namespace

std::span<const Command::Setting_Item> Command::Items_Of(std::uint16_t code) {
    // clang-format off
    static constexpr Setting_Item Clock_Items[] = {
        {"LANG", &Table::Language, 0, Any_Number, Read_Write,
         {[](const Table& c, Records& r) { r.Language.Language_Index = c.Language; }}, Installed_Language},
        {"DAY", &Table::Day, 1, 31, Read_Write, Clock_Field},
        {"MONTH", &Table::Month, 1, 12, Read_Write, Clock_Field},
        {"YEAR", &Table::Year, 0, Any_Number, Read_Write, Clock_Field, Offered_Year},
        {"HOUR", &Table::Hour, 0, 23, Read_Write, Clock_Field},
        {"MINUT", &Table::Minute, 0, 59, Read_Write, Clock_Field},
        {"SEC", &Table::Second, 0, 59, Read_Write, Clock_Field},
        {"CLK24", &Table::Clock_24, 0, Any_Number, Read_Write,
         {[](const Table& c, Records& r) { r.Language.Clock_24_Hour = c.Clock_24 != 0; }}},
        {"NAME", &Table::Device_Name},
    };
    static constexpr Setting_Item Screen_Items[] = {
        {"GCLOR", &Table::Graph_Colour, 0, 4, Read_Write,
         {[](const Table& c, Records& r) { r.Screen.Grid_Colour = c.Graph_Colour; }}},
        {"BGC", &Table::Background_Colour, 0, 2, Read_Write,
         {[](const Table& c, Records& r) { r.Screen.Background_Colour = c.Background_Colour; }}},
        {"STIMO", &Table::Screen_Timeout, 0, 5, Read_Write,
         {[](const Table& c, Records& r) { r.Screen.Screen_Timeout = c.Screen_Timeout; }}},
        {"KEYSO", &Table::Key_Sound, 0, 4, Read_Write,
         {[](const Table& c, Records& r) { r.Screen.Key_Sound = c.Key_Sound; }}},
        {"SSDLY", &Table::Slide_Show_Delay, 0, 4, Read_Write,
         {[](const Table& c, Records& r) { r.Screen.Slide_Show_Time = c.Slide_Show_Delay; }}},
        {"SBRI", &Table::Brightness, 10, 100, Read_Write,
         {[](const Table& c, Records& r) { r.Screen.Brightness = c.Brightness; }}},
        {"SCON", &Table::Contrast, 0, 100, Read_Write,
         {[](const Table& c, Records& r) { r.Screen.Contrast = c.Contrast; }}},
    };
    // clang-format on
    static constexpr Setting_Item About_Items[] = {
        {"VENDR", &Table::Vendor},
        {"SNO", &Table::Serial_Number},
        {"NAME", &Table::Device_Name},
        {"MODEL", &Table::Model, 19, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.About.Model, c.Model);
         }}},
        {"FWVER", &Table::Firmware_Version, 19, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.About.Firmware_Version, c.Firmware_Version);
         }}},
        {"CNTNO", &Table::Contact_Number, 14, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.About.Contact_Number, c.Contact_Number);
         }}},
        {"EMAIL", &Table::Email_Address},
        {"ADRES", &Table::Address, Text_Value::Capacity, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.About.Address, c.Address);
         }}},
    };
    static constexpr Setting_Item USB_Items[] = {
        {"USBID", &Table::USB_ID, Network_Text},
    };
    static constexpr Setting_Item Ethernet_Items[] = {
        {"IP", &Table::Ethernet_IP, Network_Text, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Communication.IP_Address[0], c.Ethernet_IP);
         }}},
        {"SMASK", &Table::Ethernet_Mask, Network_Text, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Communication.Subnet_Mask[0], c.Ethernet_Mask);
         }}},
        {"DHCP", &Table::Ethernet_DHCP, 0, Any_Number, Read_Write, {[](const Table& c, Records& r) {
             r.Communication.DHCP[0] = c.Ethernet_DHCP != 0;
         }}},
        {"GWAY", &Table::Ethernet_Gateway, Network_Text, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Communication.Gateway[0], c.Ethernet_Gateway);
         }}},
    };
    static constexpr Setting_Item WLAN_Items[] = {
        {"IP", &Table::WLAN_IP, Network_Text, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Communication.IP_Address[1], c.WLAN_IP);
         }}},
        {"AWNW", &Table::Available_Networks, Network_Text},
        {"PSW", &Table::WLAN_Key, Network_Text, Write_Only, {[](const Table& c, Records& r) {
             Store_Text(r, r.Communication.WiFi_Key, c.WLAN_Key);
         }}},
        {"SMASK", &Table::WLAN_Mask, Network_Text, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Communication.Subnet_Mask[1], c.WLAN_Mask);
         }}},
        {"DHCP", &Table::WLAN_DHCP, 0, Any_Number, Read_Write, {[](const Table& c, Records& r) {
             r.Communication.DHCP[1] = c.WLAN_DHCP != 0;
         }}},
        {"GWAY", &Table::WLAN_Gateway, Network_Text, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Communication.Gateway[1], c.WLAN_Gateway);
         }}},
    };
    static constexpr Setting_Item Email_Items[] = {
        {"SMTP", &Table::SMTP_Server, Network_Text, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Email.SMTP_Server, c.SMTP_Server);
         }}},
        {"USER", &Table::Mail_User, 19, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Email.Login_User, c.Mail_User);
         }}},
        {"PSW", &Table::Mail_Password, 19, Write_Only, {[](const Table& c, Records& r) {
             Store_Text(r, r.Email.Login_Password, c.Mail_Password);
         }}},
        {"FROM", &Table::Mail_From, 19, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Email.Sender, c.Mail_From);
         }}},
        {"PORT", &Table::Port, 1, 65535, Read_Write, {[](const Table& c, Records& r) {
             if (!Param_Store::Set_Record_Text(r.Email.Port, std::to_wstring(c.Port))) r.Text_Refused = true;
         }}},
        {"TO", &Table::Mail_To, Network_Text, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Email.Recipients, c.Mail_To);
         }}},
        {"SUBJT", &Table::Mail_Subject},
        {"BODY", &Table::Mail_Body, Text_Value::Capacity, Read_Write, {[](const Table& c, Records& r) {
             Store_Text(r, r.Email.Body, c.Mail_Body);
         }}},
        {"SIGN", &Table::Mail_Signature},
    };
    switch (code) {
        case Clock_Code: return Clock_Items;
        case 592: return Screen_Items;
        case 593: return About_Items;
        case 594: return USB_Items;
        case 595: return Ethernet_Items;
        case 596: return WLAN_Items;
        case 597: return Email_Items;
        default: return {};
    }
}

void Device_Settings_Command::Initialize() { Init_Device_Settings(); }

int Device_Settings_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    return Parse_Device_Settings_Info(reply, code, position);
}

void Command::Init_Device_Settings() {
    constexpr std::string_view languages[] = {"ENGLISH", "FRENCH", "GERMAN"};
    constexpr std::string_view backgrounds[] = {"BLUE", "BLACK", "WHITE"};
    constexpr std::string_view graph_colours[] = {"BLUE", "GREEN", "RED"};
    for (std::size_t i = 0; i < 3; ++i) {
        (void)table_.Language_Names[i].Assign(languages[i]);
        (void)table_.Background_Colour_Names[i].Assign(backgrounds[i]);
        (void)table_.Graph_Colour_Names[i].Assign(graph_colours[i]);
    }
    table_.Key_Sound_Values = {0, 1, 2, 3};
}

void Command::Fill_Text(Text_Value Table::*slot, std::wstring_view text) {
    (table_.*slot).Clear();
    // A stored text longer than the slot is not answered at all rather than answered cut.
    const std::string bytes = platform::To_Utf8(text);
    if (Text_Characters(bytes) > Text_Value_Characters || !(table_.*slot).Assign(bytes))
        unfit_.push_back(slot);
}

void Command::Get_Device_Settings() {
    unfit_.clear();
    for (auto slot : {&Table::USB_ID, &Table::Available_Networks, &Table::Mail_Subject,
                      &Table::Mail_Signature, &Table::WLAN_Key, &Table::Mail_Password}) {
        (table_.*slot).Clear();
    }
    (void)table_.Device_Name.Assign(Fixed_Device_Name);
    (void)table_.Vendor.Assign(Fixed_Vendor);
    (void)table_.Email_Address.Assign(Contact_Email);

    clock_ = platform::Get_Local_Time();
    table_.Day = clock_.wDay;
    table_.Month = clock_.wMonth;
    table_.Year = clock_.wYear;
    table_.Hour = clock_.wHour;
    table_.Minute = clock_.wMinute;
    table_.Second = clock_.wSecond;
    table_.Current_Year = clock_.wYear;

    // Re-read the current user's files, so that what the touch screen set is answered at once.
    (void)Settings.Initialize_ScreenOption(screen_list_);
    (void)Settings.Initialize_Language(language_list_);
    (void)Settings.Initialize_Communication(communication_list_);
    (void)Settings.Initialize_EmailSetting(email_list_, true);
    (void)Settings.Screen_Option_Get(screen_list_);
    (void)Settings.Language_Settings_Get(language_list_);
    (void)Settings.Ethernet_Configuration_Get(communication_list_);
    (void)Settings.Email_Settings_Get(email_list_);
    (void)Settings.Device_About_Get(about_list_);

    const auto& screen = screen_list_.Records[0];
    table_.Graph_Colour = static_cast<std::uint16_t>(screen.Grid_Colour);
    table_.Background_Colour = static_cast<std::uint16_t>(screen.Background_Colour);
    table_.Screen_Timeout = static_cast<std::uint16_t>(screen.Screen_Timeout);
    table_.Key_Sound = static_cast<std::uint16_t>(screen.Key_Sound);
    table_.Slide_Show_Delay = static_cast<std::uint16_t>(screen.Slide_Show_Time);
    table_.Brightness = static_cast<std::uint16_t>(screen.Brightness);
    table_.Contrast = static_cast<std::uint16_t>(screen.Contrast);

    const auto& language = language_list_.Records[0];
    table_.Language = static_cast<std::uint16_t>(language.Language_Index);
    table_.Clock_24 = language.Clock_24_Hour ? 1 : 0;

    const auto& about = about_list_.Records[0];
    // The engine keeps the model number as the character of that code: answered as its digits, a
    // PC reads the model as it reads code 100's, never as a control character in a text reply.
    Fill_Text(&Table::Model, Param_Store::Readable_Model_Text(Param_Store::Record_Text(about.Model)));
    Fill_Text(&Table::Firmware_Version, Param_Store::Record_Text(about.Firmware_Version));
    Fill_Text(&Table::Contact_Number, Param_Store::Record_Text(about.Contact_Number));
    Fill_Text(&Table::Address, Param_Store::Record_Text(about.Address));
    // The device's one serial number, the front end's: answered as code 100 answers it and as
    // every log's header carries it. A value given is taken for this request only.
    Fill_Text(&Table::Serial_Number, Param_Store::Record_Text(about.Serial_Number));

    const auto& network = communication_list_.Records[0];
    Fill_Text(&Table::Ethernet_IP, Param_Store::Record_Text(network.IP_Address[0]));
    Fill_Text(&Table::Ethernet_Mask, Param_Store::Record_Text(network.Subnet_Mask[0]));
    Fill_Text(&Table::Ethernet_Gateway, Param_Store::Record_Text(network.Gateway[0]));
    table_.Ethernet_DHCP = network.DHCP[0] ? 1 : 0;
    Fill_Text(&Table::WLAN_IP, Param_Store::Record_Text(network.IP_Address[1]));
    Fill_Text(&Table::WLAN_Mask, Param_Store::Record_Text(network.Subnet_Mask[1]));
    Fill_Text(&Table::WLAN_Gateway, Param_Store::Record_Text(network.Gateway[1]));
    table_.WLAN_DHCP = network.DHCP[1] ? 1 : 0;
    // The WiFi key and the SMTP password never enter the table: they are write-only.

    const auto& mail = email_list_.Records[0];
    Fill_Text(&Table::SMTP_Server, Param_Store::Record_Text(mail.SMTP_Server));
    Fill_Text(&Table::Mail_From, Param_Store::Record_Text(mail.Sender));
    Fill_Text(&Table::Mail_To, Param_Store::Record_Text(mail.Recipients));
    Fill_Text(&Table::Mail_User, Param_Store::Record_Text(mail.Login_User));
    Fill_Text(&Table::Mail_Body, Param_Store::Record_Text(mail.Body));
    table_.Port = Port_Of(Param_Store::Record_Text(mail.Port));
}

int Command::Parse_Device_Settings_Info(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    reply.Clear();
    slots_.Clear();
    given_.clear();
    clock_given_ = false;
    value_refused_ = false;
    // The records read here are the ones written back with the request's items: a change another
    // program stores in between (the screen's save of its options) would be undone by them. The
    // data session's hold is the settings lock of every kind.
    const auto held = Settings.Hold_Data_Session();
    if (!held) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }
    Get_Device_Settings();

    auto first = position.Next_Token();
    if (!first) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }
    if (code == Restore_Defaults_Code) {
        Read_Byte_Item(position, *first, "RFDS", table_.Restore_Factory_Defaults);
    } else if (code == Firmware_Upgrade_Code) {
        Read_Byte_Item(position, *first, "FWUPG", table_.Firmware_Upgrade);
    } else if (code >= Language_List_Code && code <= Key_Sound_List_Code) {
        Read_List_Query(position, *first, code);
    } else if (auto items = Items_Of(code); !items.empty()) {
        Read_Setting_Items(items, position, *first);
    } else if (Item_Slot* slot = slots_.Take()) {
        slot->Refuse();
    }

    // The clock is set after the last keyword. A value outside what its setting can hold (or no
    // number at all, or a text too long), and a key the code does not have, refuse the whole
    // request: nothing is stored and the clock is left; so does a date that does not exist.
    Reply_Text payload;
    Payload_Outcome outcome = Build_Payload(slots_, payload);
    const bool clock_refused =
        !value_refused_ && outcome == Payload_Outcome::Accepted && clock_given_ && !Set_Clock();
    if (value_refused_ || clock_refused || (outcome == Payload_Outcome::Accepted && !Set_Device_Settings()))
        Format_Result_Frame(reply, code, ERRID_Refused);
    else
        Format_Reply(reply, code, payload.View());
    return 0;
}

void Command::Read_Setting_Items(std::span<const Setting_Item> items, Request_Cursor position,
                                 std::string_view first_key) {
    for (std::optional<std::string_view> key = first_key; key; key = position.Next_Token()) {
        const Setting_Item* item = Find_Binding(items, *key);
        Item_Slot* slot = slots_.Take();
        if (slot == nullptr) return;
        if (item == nullptr) {
            slot->Refuse();
            return;
        }
        switch (Read_Item(table_, *item, *key, position, *slot)) {
            case Item_Read::Refused:
                // A value the setting cannot hold: refused, and nothing of the request is stored.
                value_refused_ = true;
                return;
            case Item_Read::Written:
                given_.push_back(item);
                if (item->Also.Clock) clock_given_ = true;
                break;
            case Item_Read::Query:
                // A stored text longer than the slot is not answered at all rather than answered cut.
                if (const auto* text = std::get_if<Text_Value Table::*>(&item->Value);
                    text != nullptr && item->Access != Item_Access::Write_Only &&
                    std::find(unfit_.begin(), unfit_.end(), *text) != unfit_.end())
                    slot->Refuse();
                break;
        }
    }
}

void Command::Read_Byte_Item(Request_Cursor position, std::string_view first_key, std::string_view key,
                             std::uint8_t& value) {
    Item_Slot* slot = slots_.Take();
    if (slot == nullptr) return;
    auto token = Same_Key(first_key, key) ? position.Next_Token() : std::nullopt;
    auto parsed = token ? Parse_Decimal(*token, 0, std::numeric_limits<std::uint8_t>::max()) : std::nullopt;
    if (!parsed) {
        slot->Refuse();
        return;
    }
    // The item's value token stays empty: the reply rule counts it as a write.
    value = static_cast<std::uint8_t>(*parsed);
}

void Command::Read_List_Query(Request_Cursor position, std::string_view first_key, std::uint16_t code) {
    struct List {
        std::string_view Key;
        std::span<const Text_Value> Names;
    };
    const List lists[] = {{"LANG", table_.Language_Names},
                          {"BGC", table_.Background_Colour_Names},
                          {"GCLOR", table_.Graph_Colour_Names}};
    std::optional<std::string_view> key = first_key;
    for (; key; key = position.Next_Token()) {
        Item_Slot* slot = slots_.Take();
        if (slot == nullptr) return;
        if (code == Key_Sound_List_Code) {
            if (!Same_Key(*key, "KEYSO")) {
                slot->Refuse();
                return;
            }
            position = Handle_Int_List_Query(position, "KEYSO", table_.Key_Sound_Values, *slot);
            continue;
        }
        const List& list = lists[code - Language_List_Code];
        if (!Same_Key(*key, list.Key)) {
            slot->Refuse();
            return;
        }
        position = Handle_String_List_Query(position, list.Key, list.Names, *slot);
    }
}

bool Command::Set_Clock() {
    platform::System_Time wanted = clock_;
    wanted.wDay = table_.Day;
    wanted.wMonth = table_.Month;
    wanted.wYear = table_.Year;
    wanted.wHour = table_.Hour;
    wanted.wMinute = table_.Minute;
    wanted.wSecond = table_.Second;
    if (wanted.wHour > 23 || wanted.wMinute > 59 || wanted.wSecond > 59) return false;
    // A day the month does not have (the 30th of February) is no date the clock page offers.
    static constexpr std::uint16_t Month_Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (wanted.wYear % 4 == 0 && wanted.wYear % 100 != 0) || wanted.wYear % 400 == 0;
    if (wanted.wMonth < 1 || wanted.wMonth > 12 || wanted.wDay < 1 ||
        wanted.wDay > Month_Days[wanted.wMonth - 1] - (wanted.wMonth == 2 && !leap ? 1 : 0))
        return false;
    return platform::Set_Local_Time(wanted);
}

bool Command::Set_Device_Settings() {
    Work_Records records{screen_list_.Records[0], language_list_.Records[0], {},
                         email_list_.Records[0],  about_list_.Records[0],    false};
    Param_Store::Assign_Communication_Fields(records.Communication, communication_list_.Records[0]);
    // Only what this request gave goes over the stored records: a field that the table could not
    // hold whole is never written back cut.
    for (const Setting_Item* item : given_)
        if (item->Also.Store != nullptr) item->Also.Store(table_, records);
    if (records.Text_Refused) return false;

    bool stored = Settings.Screen_Option_Set(records.Screen) == 0;
    stored = Settings.Language_Settings_Set(records.Language, -1) == 0 && stored;
    stored = Settings.Communication_Configuration_Set(records.Communication) == 0 && stored;
    stored = Settings.Email_Settings_Set(records.Email) == 0 && stored;
    stored = Settings.Device_About_Set(records.About) == 0 && stored;
    return stored;
}

}  // namespace server
