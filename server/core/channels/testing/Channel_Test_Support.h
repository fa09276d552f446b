#pragma once

// The server's channel tests: a dispatcher on a fresh device root whose current user has a
// settings folder, and the channels stored in it through the settings library as the
// touch-screen program stores them (its facade keeps "ChannelMemory" alive, as that program does).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/fs/File_System.h"
#include "platform/registry/Registry.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"

namespace server::testing {

inline constexpr std::wstring_view Channel_Test_User_Folder = L"/NANDFlash/0409/Profiles/kavri/Config";

// A math channel "<name>" in slot `slot` (M1 is 0) as the screen's wizard stores one: "+" of the
// channels named `a` and `b`, no input and no input range, shown from -200 to 1100 in V. A PC
// names no sources, so only the screen makes one.
inline Param_Store::Channel_Parameters Math_Channel(const wchar_t* name, std::int32_t slot, const wchar_t* a,
                                                    const wchar_t* b) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 0;
    record.Channel_Number = -1;
    record.Virtual_Channel_Number = slot;
    record.Input_Type = 2;
    record.Sub_Type = -1;
    record.Input_Range = 3;
    record.Display_Range_Low = -200.0f;
    record.Display_Range_High = 1100.0f;
    record.Graph_Range_Low = -200.0f;
    record.Graph_Range_High = 1100.0f;
    record.Input_Unit_Type = 14;
    record.Unit = 1;
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Custom_Unit, L"V"));
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_A, a));
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_B, b));
    return record;
}

class Channel_Test : public Server_Test {
protected:
    Channel_Test() {
        EXPECT_TRUE(platform::registry::Provision());
        std::wstring_view folder = Channel_Test_User_Folder;
        for (std::size_t end = 1; end <= folder.size(); ++end) {
            if (end == folder.size() || folder[end] == L'/') {
                std::wstring part(folder.substr(0, end));
                if (platform::fs::Get_File_Attributes(part) == platform::fs::Invalid_Attributes) {
                    EXPECT_TRUE(platform::fs::Create_Directory(part));
                }
            }
        }
        Param_Store::Configuration_Manager::setCurrentPath(std::wstring(folder));
        // The device's current user, whose settings the server follows.
        EXPECT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
        (void)settings.Initialize_Channel(false);
    }

    // A physical channel "T<n>" on input `number` as the wizard makes it: a voltage input of
    // -5 V to +5 V (unit V), shown from -10 to 10 and drawn from -5 to 5.
    static Param_Store::Channel_Parameters Channel(int n, std::int32_t number) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = 1;
        record.Channel_Number = number;
        record.Input_Type = 2;
        record.Sub_Type = -1;
        record.Input_Range = 3;
        record.Input_Range_Low = -5.0f;
        record.Input_Range_High = 5.0f;
        record.Display_Range_Low = -10.0f;
        record.Display_Range_High = 10.0f;
        record.Graph_Range_Low = -5.0f;
        record.Graph_Range_High = 5.0f;
        record.Input_Unit_Type = 14;
        record.Unit = 1;
        record.Virtual_Channel_Number = -1;
        EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, L"T" + std::to_wstring(n)));
        return record;
    }

    // Channels T1..T<count> on inputs 0, 1, 2, ... (wrapping at the 20 inputs).
    void Store_Channels(int count) {
        for (int n = 1; n <= count; ++n)
            ASSERT_EQ(settings.Channel_Settings_Set(Channel(n, (n - 1) % 20)), 0);
    }

    Param_Store::Channel_Parameters Stored(int index) {
        Param_Store::Channel_Parameters record;
        EXPECT_EQ(settings.Get_Channel_Data(index, record), 0);
        return record;
    }

    int Stored_Count() {
        Param_Store::Channel_Parameter_List list;
        EXPECT_EQ(settings.Channel_Settings_Get(list), 0);
        return list.Count;
    }

    Param_Store::Configuration_Manager settings;
};

}  // namespace server::testing
