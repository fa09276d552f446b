#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/clock/Clock.h"
#include "server/core/Command_Group.h"
#include "server/core/Item_Readers.h"

namespace server {

// Every slot the PC reads or writes, in the form the PC sees: 16-bit numbers and 8-bit text.
struct Device_Settings_Table {
    std::uint16_t Language = 0;
    std::uint16_t Clock_24 = 0;
    std::uint16_t Day = 0;
    std::uint16_t Month = 0;
    std::uint16_t Year = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    Text_Value Device_Name;
    std::uint16_t Graph_Colour = 0;
    std::uint16_t Background_Colour = 0;
    std::uint16_t Screen_Timeout = 0;
    std::uint16_t Key_Sound = 0;
    std::uint16_t Slide_Show_Delay = 0;
    std::uint16_t Brightness = 0;
    std::uint16_t Contrast = 0;
    Text_Value Vendor;
    Text_Value Serial_Number;
    Text_Value Model;
    Text_Value Firmware_Version;
    Text_Value Contact_Number;
    Text_Value Address;
    Text_Value Email_Address;
    Text_Value USB_ID;
    Text_Value Ethernet_IP;
    Text_Value Ethernet_Mask;
    Text_Value Ethernet_Gateway;
    std::uint16_t Ethernet_DHCP = 0;
    Text_Value WLAN_IP;
    Text_Value WLAN_Mask;
    Text_Value WLAN_Gateway;
    std::uint16_t WLAN_DHCP = 0;
    Text_Value WLAN_Key;
    Text_Value Available_Networks;
    Text_Value SMTP_Server;
    Text_Value Mail_User;
    Text_Value Mail_Password;
    Text_Value Mail_From;
    Text_Value Mail_To;
    Text_Value Mail_Subject;
    Text_Value Mail_Body;
    Text_Value Mail_Signature;
    std::uint16_t Port = 0;  // the e-mail record's port (its decimal text)
    // The year of the device clock when the request came: the clock page's year list starts from it.
    std::uint16_t Current_Year = 0;
    // Kept in the table only, from request to request.
    std::uint8_t Restore_Factory_Defaults = 0;
    std::uint8_t Firmware_Upgrade = 0;

    std::array<Text_Value, 3> Language_Names;
    std::array<Text_Value, 3> Background_Colour_Names;
    std::array<Text_Value, 3> Graph_Colour_Names;
    std::array<std::int32_t, 4> Key_Sound_Values{};
};

// Codes 591 to 640: the clock, language and 12/24-hour display, screen options, device
// information, Ethernet and WLAN addresses and the e-mail settings, and the option lists for
// language, colours and key sound. The settings are the screen-option, language,
// communication, e-mail and about records of the settings library; the Device_Settings_Table
// holds them in the form the PC sees, refreshed at every request.
class Device_Settings_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 591;
    static constexpr std::uint16_t Last_Code = 640;

    // The contact address answered to "EMAIL": the one the about page shows.
    static constexpr std::string_view Contact_Email = "sales@example.com";

    Device_Settings_Command(Server_State& state, Param_Store::Configuration_Manager& settings)
        : Command_Group(state, settings) {}

    void Initialize() override;
    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

    // The option lists.
    void Init_Device_Settings();
    // One request of `code`: the reply frame text into `reply`. Returns 0.
    int Parse_Device_Settings_Info(Reply_Text& reply, std::uint16_t code, Request_Cursor position);

    // The records a write stores, each started from the stored one.
    struct Work_Records {
        Param_Store::Screen_Option_Parameters Screen;
        Param_Store::Language_Parameters Language;
        Param_Store::Communication_Parameters Communication;
        Param_Store::Email_Setting_Parameters Email;
        Param_Store::About_Parameters About;
        bool Text_Refused = false;  // a text did not fit its record field
    };

    // What the group does with a key besides reading it: how a given value goes into the work
    // records (none: the table only), and whether it is a field of the device clock.
    struct Setting_Use {
        void (*Store)(const Device_Settings_Table&, Work_Records&) = nullptr;
        bool Clock = false;
    };
    using Setting_Item = Item_Binding<Device_Settings_Table, Setting_Use>;

private:
    void Get_Device_Settings();
    void Read_Setting_Items(std::span<const Setting_Item> items, Request_Cursor position,
                            std::string_view first_key);
    void Read_Byte_Item(Request_Cursor position, std::string_view first_key, std::string_view key,
                        std::uint8_t& value);
    void Read_List_Query(Request_Cursor position, std::string_view first_key, std::uint16_t code);
    [[nodiscard]] bool Set_Clock();
    [[nodiscard]] bool Set_Device_Settings();
    void Fill_Text(Text_Value Device_Settings_Table::*slot, std::wstring_view text);

    static std::span<const Setting_Item> Items_Of(std::uint16_t code);

    Device_Settings_Table table_;

    // ---- one request
    Param_Store::Screen_Option_Parameter_List screen_list_;
    Param_Store::Language_Parameter_List language_list_;
    Param_Store::Communication_Parameter_List communication_list_;
    Param_Store::Email_Setting_Parameter_List email_list_;
    Param_Store::About_Parameter_List about_list_;
    platform::System_Time clock_{};
    bool clock_given_ = false;
    bool value_refused_ = false;              // a number outside its setting's values: nothing is stored
    std::vector<const Setting_Item*> given_;  // values this request sets
    std::vector<Text_Value Device_Settings_Table::*> unfit_;  // stored texts longer than their slot
    Item_Slots<> slots_;
};

}  // namespace server
