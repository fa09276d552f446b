#pragma once

#include <cstddef>

namespace server {

// The message the server hands the touch-screen program on "WifiCredentials" before it sets
// "WifiConnect": 8-bit characters, no terminator (a shorter text ends at its first zero byte).
struct Wifi_Credential_Message {
    char ssid[32];
    char key[64];
};
static_assert(sizeof(Wifi_Credential_Message) == 96);
static_assert(offsetof(Wifi_Credential_Message, key) == 32);

inline constexpr char Wifi_Credentials_Queue_Name[] = "WifiCredentials";
inline constexpr char Wifi_Connect_Event_Name[] = "WifiConnect";
// Limits of the queue as its writer creates it.
inline constexpr unsigned Wifi_Credentials_Queue_Messages = 4096;
inline constexpr unsigned Wifi_Credentials_Queue_Message_Size = 500;

}  // namespace server
