#pragma once

// The channel wizard's steps over the home page's elements. The shared toolbar's Apply closes the
// wizard through them too, when the operator discards it.

#include <memory>
#include <string>

#include "settings/channels/Channel_Parameters.h"
#include "ui/core/Row_Models.h"
#include "ui/home/MainPage.h"
#include "ui/setup/AddChannel_InputSetup.h"

struct MainPage::Wizard_Parts {
    // Closes the channel wizard, saved or cancelled: to the channel list when it was opened from
    // there, else to the live view.
    static void Close_Channel_Wizard(MainPage& page);
    static void Wizard_Ask(MainPage& page, std::wstring text);
    static bool Wizard_Replace_Edited_Channel(MainPage& page, const std::shared_ptr<InputChannel>& row,
                                              bool physical);
    static void Wizard_Complete_Save(MainPage& page, const Input_Settings& in, bool physical);
    static AddChannel_InputSetup* Wizard_Open_Input_Page(MainPage& page, bool is_virtual);
    static bool Wizard_Copy_Has_Input(MainPage& page, const Param_Store::Channel_Parameters& record);
};
