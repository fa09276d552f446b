// The WLAN support's lists without a radio: the visible list built from the networks in range,
// the preferred list's order when networks are chosen, and the search by SSID and BSS type.

#include <gtest/gtest.h>

#include "ui/device/Wlan_Support.h"

namespace wlan_support_test {

using namespace platform::wlan;

Wlan_Ssid Ssid_Of(std::string_view text) {
    Wlan_Ssid ssid;
    ssid.Length = static_cast<std::uint32_t>(text.size());
    std::copy(text.begin(), text.end(), ssid.Bytes.begin());
    return ssid;
}

Available_Network Network_In_Range(std::string_view name, std::uint32_t bss, std::uint32_t authentication) {
    Available_Network entry;
    entry.ssid = Ssid_Of(name);
    entry.bss_type = bss;
    entry.default_authentication = authentication;
    entry.default_cipher = Cipher_Aes;
    return entry;
}

std::vector<std::string> Node_Names(const Wlan_Config_List& list) {
    std::vector<std::string> names;
    for (const Wlan_Config_Node& node : list) names.emplace_back(node.Config.Ssid.View());
    return names;
}

TEST(Wlan_Support, TheVisibleListHasOneNodePerNetworkWithItsFirstEntrysConfiguration) {
    Wlan_Context context;
    // Two access points of one network, the same name as an ad-hoc network, another network.
    const std::vector<Available_Network> range = {
        Network_In_Range("Plant", Bss_Infrastructure, Auth_Wpa2_Psk),
        Network_In_Range("Plant", Bss_Infrastructure, Auth_Open),
        Network_In_Range("Plant", Bss_Independent, Auth_Open),
        Network_In_Range("Office", Bss_Infrastructure, Auth_Wpa_Psk),
    };
    ASSERT_EQ(Wlan_Build_Visible_List(context, range), Wlan_Success);
    EXPECT_EQ(Node_Names(context.Visible), (std::vector<std::string>{"Plant", "Plant", "Office"}));
    EXPECT_EQ(context.Visible[0].Config.Authentication, Auth_Wpa2_Psk) << "the first entry's configuration";
    EXPECT_EQ(context.Visible[1].Config.Bss_Type, Bss_Independent);
    for (const Wlan_Config_Node& node : context.Visible) {
        EXPECT_EQ(node.List_Flags, Wlan_List_In_Range);
        EXPECT_EQ(node.Config.Flags & Wlan_Flag_Ssid_Broadcast, Wlan_Flag_Ssid_Broadcast);
        EXPECT_EQ(node.Config.Cipher, Cipher_Aes);
    }

    Wlan_Config_Node* found = nullptr;
    ASSERT_TRUE(Wlan_Find_Config_Node(context.Visible, Ssid_Of("Plant"), Bss_Independent, found));
    EXPECT_EQ(found, &context.Visible[1]);
    EXPECT_FALSE(Wlan_Find_Config_Node(context.Visible, Ssid_Of("Plan"), Bss_Infrastructure, found));
    EXPECT_EQ(found, nullptr);
    // A rebuild starts from nothing.
    ASSERT_EQ(Wlan_Build_Visible_List(context, {range[3]}), Wlan_Success);
    EXPECT_EQ(Node_Names(context.Visible), (std::vector<std::string>{"Office"}));
}

TEST(Wlan_Support, AChosenNetworkGoesToTheFrontOfThePreferredListWithItsNewSecurity) {
    Wlan_Context context;
    const auto config = [](std::string_view name, std::uint32_t authentication) {
        Wlan_Network_Config c;
        c.Ssid = Ssid_Of(name);
        c.Bss_Type = Bss_Infrastructure;
        c.Authentication = authentication;
        return c;
    };
    struct Step {
        unsigned options;
        Wlan_Network_Config config;
        std::uint32_t result;
        std::vector<std::string> order;
    };
    const Step steps[] = {
        {2, config("A", Auth_Open), Wlan_Success, {"A"}},                  // a stored connection read in
        {2, config("B", Auth_Open), Wlan_Success, {"A", "B"}},             // the next one behind it
        {2, config("A", Auth_Wpa_Psk), Wlan_Already_Exists, {"A", "B"}},   // found: stays in place
        {3, config("B", Auth_Wpa2_Psk), Wlan_Already_Exists, {"B", "A"}},  // chosen again: to the front
        {3, config("C", Auth_Wpa2_Psk), Wlan_Success, {"C", "B", "A"}},    // chosen new: at the front
    };
    for (const Step& step : steps) {
        Wlan_Config_Node* node = nullptr;
        EXPECT_EQ(Wlan_Add_Config_Node(context, step.options, Wlan_List_Preferred, step.config, &node),
                  step.result);
        EXPECT_EQ(Node_Names(context.Preferred), step.order);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Config.Authentication, step.config.Authentication)
            << "option bit 1 takes the new security";
    }
    EXPECT_TRUE(context.Visible.empty());
    // The pending connect is the front of the preferred list.
    {
        std::lock_guard guard(context.Context_Lock);
        ASSERT_EQ(Wlan_Set_Pending_Connect(context), Wlan_Success);
        ASSERT_TRUE(context.Pending);
        EXPECT_EQ(context.Pending->Config.Ssid.View(), "C");
        Wlan_Clear_Pending_Connect(context);
        EXPECT_FALSE(context.Pending);
    }
    // Without a connect event no request is handed over.
    EXPECT_EQ(Wlan_Request_Connect(context), Wlan_Invalid_State);
}

}  // namespace wlan_support_test
