#pragma once

// Small steps that the home page's handlers share: showing and hiding elements that may be
// missing from the markup, the handlers' result convention, the page's state codes, and giving the
// content area to a sub-page that opens (the holder's Give_Content). The page's parts compile in batches (a
// unity build): a helper that two parts need lives here, once, rather than in each part.

#include <array>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "ui/app/Page_Elements.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Screen_Option_Rules.h"
#include "ui/home/MainPage.h"

namespace home_steps {

using platform::xaml::Element;
using platform::xaml::UserControl;
using platform::xaml::Visibility;

inline void Collapse(const std::shared_ptr<Element>& element) {
    if (element) element->Set_Visibility(Visibility::Collapsed);
}

inline void Show(const std::shared_ptr<Element>& element) {
    if (element) element->Set_Visibility(Visibility::Visible);
}

inline void Show(const std::shared_ptr<Element>& element, bool shown) {
    if (element) element->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
}

inline void Collapse_All(std::initializer_list<std::shared_ptr<Element>> elements) {
    for (const auto& element : elements) Collapse(element);
}

using page_elements::Visible;

// The status bar's storage icon for the data session's medium (`FileLocation`: 0 USB stick,
// 1 SD card, 2 internal memory), as loaded and as saved.
inline void Show_Storage_Medium(MainPage& page, int location) {
    (void)page.Go_To_State(location == 0 ? L"USBMemory1" : location == 1 ? L"SDMemory1" : L"InternalMemory1");
}

inline void Enable(const std::shared_ptr<Element>& element, bool enabled) {
    if (element) element->Set_Is_Enabled(enabled);
}

inline std::shared_ptr<platform::xaml::Solid_Color_Brush> Brush(std::uint32_t argb) {
    return std::make_shared<platform::xaml::Solid_Color_Brush>(platform::xaml::Color::From_Argb(argb));
}

inline bool Among(const platform::xaml::Element_Collection& children,
                  const std::shared_ptr<UserControl>& page) {
    return page && children.Contains(*page);
}

using platform::xaml::Handler_Result;

// The page's state codes that several of its parts set and read.
// Toolbar_Context::deviceSettingsTab
inline constexpr int Tab_None = -1;
inline constexpr int Tab_About = 10;
inline constexpr int Tab_Communication = 11;
inline constexpr int Tab_Display = 12;
inline constexpr int Tab_Diagnostics = 13;
inline constexpr int Tab_Language = 14;
inline constexpr int Tab_Screen_Options = 15;
// Toolbar_Context::saveApplyContext
inline constexpr int Context_None = -1;
inline constexpr int Context_Pages = 0;  // data session (Save) or triggers (Apply)
inline constexpr int Context_Alarm = 1;
inline constexpr int Context_Stop_Logging = 2;
inline constexpr int Context_Threshold = 3;
inline constexpr int Context_Discard_Channel = 5;
inline constexpr int Context_Display_Groups = 6;
inline constexpr int Context_New_User = 7;
inline constexpr int Context_Password = 8;
inline constexpr int Context_Rename = 15;
inline constexpr int Context_Language = 17;
inline constexpr int Context_Channel_Alarms = 18;
inline constexpr int Context_Channel_Confirmed = 19;
inline constexpr int Context_Year_Reset = 20;
// The stop question asked by a log-out while a log runs: Yes stops the log, then logs out.
inline constexpr int Context_Stop_Logging_Log_Out = 21;
// Delete_Question::deleteContext
inline constexpr int Delete_Channels = 1;
inline constexpr int Delete_Thresholds = 3;
inline constexpr int Delete_Users = 7;
inline constexpr int Delete_Alarms = 9;
inline constexpr int Delete_User_Files = 14;
inline constexpr int Delete_Stored_Files = 16;
// The log mode: free running, armed by a trigger, logging.
inline constexpr int Log_Free_Running = 0;
inline constexpr int Log_Armed = 1;
inline constexpr int Log_Logging = 2;
// Toolbar_Context::helpContext of the home page's own help.
inline constexpr int Help_Home = 0;
// A sub-page covers the whole content grid.
inline constexpr int Content_Span = Sub_Pages::Content_Span;
// The live view (graph, statistics) is drawn below the tiles; every page added to the content area
// is drawn over both, so that no tile shows over a page, however the tiles were left.
inline constexpr int Live_View_Z_Index = -1;
// Rows the user, alarm and file lists show at once.
inline constexpr int Users_Per_Screen = 5;
inline constexpr int Rows_In_View = 5;
// The trigger records' weekday names, and the digital inputs' channel type and first slot.
inline constexpr std::array<std::wstring_view, 7> Week_Days = {L"Su", L"Mo", L"Tu", L"We",
                                                               L"Th", L"Fr", L"Sa"};
inline constexpr int Digital_Input = 4;
inline constexpr int First_Digital_Slot = 16;

inline void Tell(MainPage& page, const wchar_t* id) { (void)page.Show_Info_Message(Message_Text(id)); }

// The stop-logging question (15145) on the shared toolbar, Apply captioned "Yes" and Cancel "No";
// Apply then acts on `context`.
inline void Show_Stop_Question(MainPage& page, int context) { page.Ask_Stop_Logging(context); }

// A page that opens owns the content area: the home page's pop-ups close (at most one is open,
// and none stays over a page) and its live view goes, tiles, graph and statistics alike, so that
// nothing of it shows through or over the page. Reset_Main_Page brings the live view back.
inline void Give_Content_To_Page(MainPage& page) { page.Clear_Screen_For_Page(); }

// Back to the bare content area before a page opens over it.
inline void Clear_Content_For_Page(MainPage& page) {
    (void)page.Reset_Main_Page();
    Give_Content_To_Page(page);
}

// The Save/Apply toolbar with Apply and Cancel and no question above them, for a page whose
// changes take effect on Apply.
inline void Offer_Apply(MainPage& page) { page.Offer_Apply_Toolbar(); }

inline std::wstring Theme_State(const MainPage& page) {
    return std::wstring(screen_options::Theme_State_Of(page.Theme().Theme_Colour()));
}

}  // namespace home_steps
