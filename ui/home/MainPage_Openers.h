#pragma once

// What the openers of the settings pages and tabs (MainPage_Openers.cpp) leave for the shared
// toolbars between touches.

#include <atomic>

// Which page the shared toolbar's Save and Apply act on, whose help Help shows and Back closes,
// and which device-settings tab is open. Written on the UI thread only: the opener of a page sets
// its contexts (the handlers of other files that open a page or a form call the home page's
// Save_Apply_Acts_On and Help_Shows), the toolbar's handlers set them back. Read on the UI thread.
struct Toolbar_Context {
    // What Save and Apply act on (home_steps::Context_*); -1 nothing.
    std::atomic<int> saveApplyContext{-1};
    // Whose help is shown (home_steps::Help_* and the device-settings tabs); -1 none.
    std::atomic<int> helpContext{-1};
    // The device-settings tab open (home_steps::Tab_*); -1 none.
    std::atomic<int> deviceSettingsTab{-1};
};
