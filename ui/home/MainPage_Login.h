#pragma once

// What the log-in and user-list handlers (MainPage_Login.cpp) keep between touches.

#include <atomic>
#include <memory>
#include <string>

#include "platform/xaml/Property_Bag.h"
#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"

// Written on the UI thread by the log-in, "Login as Guest" and the log-out (and set back by the
// page's start-up); the tick reads the guest flag for the auto-lock, the channel reload whether
// a session is open.
struct Session_State {
    std::atomic<int> isSessionActive{0}, isGuestSession{0};
};

// The user list's rows and the context the user page's list is bound to. UI thread only: the
// start-up and the log-in fill them, the user page's Save adds a row and its delete takes rows
// away; the event thread's selection step reads them on the UI thread.
struct User_Rows {
    std::shared_ptr<Row_List<UserData>> m_pUserCollection;
    std::shared_ptr<platform::xaml::Property_Bag> m_pUserContext;
};

// The battery pop-up's text: charge state 1 charging, 2 full; `on_battery` 1 without adapter;
// the level in percent; the time to empty in seconds.
std::wstring Battery_Popup_Text(int charge_state, int on_battery, int level, float seconds_to_empty);
