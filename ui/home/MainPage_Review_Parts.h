#pragma once

// The review handlers' steps over the home page's elements. The stored-files and connection
// handlers set the Review button through them too.

#include "platform/xaml/Property_Bag.h"
#include "ui/home/MainPage.h"

struct MainPage::Review_Parts {
    // The Review button of the stored-files toolbar: "Open" with the open icon (folders and screen
    // captures) or "Review" with the review icon (logs).
    static void Set_Review_Button(MainPage& page, bool open);
    static void Open_Stored_Folder(MainPage& page, Stored_Files_State& files,
                                   const platform::xaml::Property_Bag& folder);
    static void Show_Checked_Capture(MainPage& page, Stored_Files_State& files, Review_State& review);
    // Each cursor whose toggle is checked, one step towards `direction`.
    static void Move_Checked_Cursors(MainPage& page, int direction);
};
