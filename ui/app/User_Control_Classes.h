#pragma once

// The program's 26 user-control classes with their class ids: the application object registers
// them (User_Controls.h) and the home page creates its sub-pages by these ids.

#include <array>
#include <string_view>

#include "platform/xaml/Application.h"

inline constexpr std::wstring_view Kavri_Xml_Namespace = L"clr-namespace:KAVRIui";

struct User_Control_Class {
    std::wstring_view name;
    platform::xaml::Class_Id id;
};

// The registration order.
inline constexpr std::array<User_Control_Class, 26> User_Control_Classes = {{
    {L"Graph", {0x4B41565249756901, 0x0001}},
    {L"MainPage", {0x4B41565249756901, 0x0002}},
    {L"ReviewMode", {0x4B41565249756901, 0x0003}},
    {L"Statistics", {0x4B41565249756901, 0x0004}},
    {L"StoredFiles", {0x4B41565249756901, 0x0005}},
    {L"TriggerSettings", {0x4B41565249756901, 0x0006}},
    {L"TriggerSettings_AddThreshold", {0x4B41565249756901, 0x0007}},
    {L"TriggerSettings_ThresholdList", {0x4B41565249756901, 0x0008}},
    {L"ReviewModeDispCh", {0x4B41565249756901, 0x0009}},
    {L"UserManagement", {0x4B41565249756901, 0x000A}},
    {L"DeviceSettings_Email", {0x4B41565249756901, 0x000B}},
    {L"ActiveAlarm", {0x4B41565249756901, 0x000C}},
    {L"AddAlarm", {0x4B41565249756901, 0x000D}},
    {L"AddChannel_DataRange", {0x4B41565249756901, 0x000E}},
    {L"AddChannel_InputSetup", {0x4B41565249756901, 0x000F}},
    {L"AlarmHistory", {0x4B41565249756901, 0x0010}},
    {L"ChannelList", {0x4B41565249756901, 0x0011}},
    {L"AlarmSettings", {0x4B41565249756901, 0x0012}},
    {L"DataSessionSettings", {0x4B41565249756901, 0x0013}},
    {L"DeviceSettings_About", {0x4B41565249756901, 0x0014}},
    {L"DeviceSettings_Communication", {0x4B41565249756901, 0x0015}},
    {L"DeviceSettings_Contrast", {0x4B41565249756901, 0x0016}},
    {L"DeviceSettings_Diagnostic", {0x4B41565249756901, 0x0017}},
    {L"DeviceSettings_Language", {0x4B41565249756901, 0x0018}},
    {L"DeviceSettings_ScreenOpt", {0x4B41565249756901, 0x0019}},
    {L"DisplayChannelSelect", {0x4B41565249756901, 0x001A}},
}};

// The class id registered for the class name; nothing for a name outside the table.
const platform::xaml::Class_Id* Class_Id_Of(std::wstring_view name);
