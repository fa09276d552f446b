#pragma once

// Test support of the session, screen, network, mail, device information and alarm history kinds:
// one line of text per list, the same in the test and in the peer process, so a list read back in
// another process can be compared whole; the records the peer stores; and the peer itself.

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/testing/Child_Process.h"
#include "settings/Configuration_Manager.h"

namespace Param_Store::testing {

std::string Describe(const Data_Session_Parameter_List& list);
std::string Describe(const Language_Parameter_List& list);
std::string Describe(const Screen_Option_Parameter_List& list);
std::string Describe(const Communication_Parameter_List& list);
std::string Describe(const Email_Setting_Parameter_List& list);
std::string Describe(const About_Parameter_List& list);
std::string Describe(const AlarmHistory_Parameter_List& list);

// The record the peer stores with "about-set".
About_Parameters Peer_About_Record();
// Entry i (0 first) that the peer adds with "history-add".
AlarmHistory_Parameters Peer_History_Entry(int i);

inline platform::testing::Child_Process Session_Peer(const std::vector<std::string>& args) {
    return platform::testing::Child_Process("settings_session_peer", args);
}

// A process that registers one event per (name, kind) and says "woke <name>" at each wake; it is
// ready when this returns.
std::unique_ptr<platform::testing::Child_Process> Watch(
    std::initializer_list<std::pair<std::string, int>> registrations);
// One watcher event per kind of change there is ("Kind_<number>").
std::unique_ptr<platform::testing::Child_Process> Watch_Every_Kind();

// A settings file of the test user's folder ("/DataSessionConf.txt") as a device path.
std::wstring User_File(std::wstring_view name);
// Whole files by device path; File_Bytes gives "<missing>" for a file that is not there.
std::string File_Bytes(std::wstring_view device_path);
void Put_File(std::wstring_view device_path, const std::string& bytes);

// The lines a watcher says within the period, in order.
std::vector<std::string> Lines_Within(platform::testing::Child_Process& peer,
                                      std::chrono::milliseconds period);

}  // namespace Param_Store::testing
