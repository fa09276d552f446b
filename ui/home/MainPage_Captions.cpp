// The home page's captions in the current language: each message ID of the tables goes to its
// elements as the tag text (the toolbar buttons, whose styles show it under their icon), the
// content (the flat text buttons of the pop-ups and screens) or the text (the labels).

#include <array>
#include <initializer_list>
#include <string_view>

#include "platform/xaml/Controls.h"
#include "ui/app/App.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Wiring.h"

using platform::xaml::Content_Control;
using platform::xaml::Element;
using platform::xaml::TextBlock;

namespace {

// Chooses the setter that Set_Caption uses. Tag works on any element, while Content and Text need
// an element of the matching control type.
enum class Caption_Property { Tag, Content, Text };

// The names are plain text that the compiler cannot check against the page; a name that matches no
// bound element is simply passed over in Set_Captions.
struct Caption_Row {
    std::wstring_view id;
    // An initializer_list does not own its strings. In the static tables below, the array behind
    // it lives as long as the table, but a row copied out of a temporary would be left pointing at
    // nothing.
    std::initializer_list<std::wstring_view> elements;
};

// One row a message ID, in the order of the page's caption list.
const Caption_Row Tag_Captions[] = {
    {L"HOME_TBI_100", {L"Home_Tools", L"HomeToolbarBack"}},
    {L"HOME_TBI_101", {L"Home_Log"}},
    {L"HOME_TBI_102", {L"Home_Screenshot"}},
    {L"HOME_TBI_103", {L"Home_Annotate"}},
    {L"HOME_TBI_104", {L"Home_Views"}},
    {L"HOME_TBI_105", {L"Home_DisplayChannel", L"Review_DisplayChannel"}},
    {L"HOME_TBI_106", {L"Home_AddChannel"}},
    {L"HOME_TBI_107", {L"Home_ChannelList"}},
    {L"HOME_TBI_108", {L"Home_StoredFiles"}},
    {L"HOME_TBI_109", {L"Home_Settings"}},
    {L"HOME_TBI_110",
     {L"Home_Help", L"AnnotateHelp", L"ChannelList_Help", L"DeviceSettings_Help", L"AddChannel_Help",
      L"StoredFiles_Help", L"ThresholdListHelp", L"AlarmListHelp", L"Help", L"User_Help", L"Review_Help",
      L"ChangePasswordHelp", L"Upgrade_Help"}},
    {L"HOME_TBI_112", {L"Save", L"SaveAnnotate", L"AddChannel_Save"}},
    {L"HOME_TBI_113", {L"Apply"}},
    {L"HOME_TBI_114",
     {L"Cancel", L"CancelAnnotate", L"CancelChangePass", L"CancelDelete", L"CancelUpgrade",
      L"AddChannel_Cancel", L"CancelChange", L"Cancel_Language_Change"}},
    {L"HOME_TBI_115", {L"Erase"}},
    {L"HOME_TBI_141",
     {L"Back", L"AlarmListBack", L"DeviceSettingsBack", L"User_Back", L"StoredFilesBack",
      L"ThresholdListBack", L"ChannelListBack"}},
    {L"HOME_TBI_143", {L"StorageSelect"}},
    {L"HOME_TBI_144", {L"CopyToSD"}},
    {L"HOME_TBI_145", {L"CopyToUSB"}},
    {L"HOME_TBI_146", {L"CopyToInternal"}},
    {L"ALM_TBI_200", {L"AddAlarm"}},
    {L"ALM_TBI_201", {L"EditAlarm"}},
    {L"ALM_TBI_202", {L"DeleteAlarm", L"DeleteFileFolder", L"DeleteChannel", L"Delete"}},
    {L"ALM_TBI_204", {L"AlarmHistory"}},
    {L"DEV_TBI_306", {L"DeviceSettings_Language"}},
    {L"DEV_TBI_301", {L"DeviceSettings_ScreenOptions"}},
    {L"DEV_TBI_302", {L"DeviceSettings_Communication"}},
    {L"DEV_TBI_303", {L"DeviceSettings_Diagnostics"}},
    {L"DEV_TBI_304", {L"DeviceSettings_UserManagement"}},
    {L"DEV_TBI_305", {L"Upgrade"}},
    {L"USR_TBI_700", {L"User_Add"}},
    {L"USR_TBI_701", {L"User_ChangePassword"}},
    {L"USR_TBI_702", {L"User_DeleteFiles"}},
    {L"USR_TBI_703", {L"User_DeleteUser"}},
    {L"STR_TBI_400", {L"Rename"}},
    {L"THR_TBI_600", {L"AddTrigger"}},
    {L"THR_TBI_601", {L"EditTrigger"}},
    {L"THR_TBI_602", {L"DeleteTrigger"}},
    {L"CHN_TBI_500", {L"ChannelGroups"}},
    {L"CHN_TBI_501", {L"EditChannel"}},
    {L"CHN_TBI_502", {L"CopyChannel"}},
    {L"CHN_TBI_503", {L"InputSetup"}},
    {L"CHN_TBI_504", {L"DataRange"}},
};

// An element may stand in more than one table: CancelChangePass gets the text of HOME_TBI_114 as
// its tag from the table above and as its content from this one. Each name here must belong to a
// Content_Control, or its caption is dropped without a report.
const Caption_Row Content_Captions[] = {
    {L"HOME_TBI_116", {L"Waveform"}},
    {L"HOME_TBI_117", {L"WaveformTable"}},
    {L"HOME_TBI_118", {L"Table"}},
    {L"HOME_TBI_119", {L"Digital"}},
    {L"HOME_TBI_162", {L"SlideShow"}},
    {L"HOME_TBI_121", {L"Group1"}},
    {L"HOME_TBI_122", {L"Group2"}},
    {L"HOME_TBI_123", {L"Group3"}},
    {L"HOME_TBI_124", {L"Group4"}},
    {L"HOME_TBI_125", {L"CustomGroup"}},
    {L"HOME_TBI_126", {L"TriggerSetting"}},
    {L"HOME_TBI_127", {L"AlarmSetting"}},
    {L"HOME_TBI_128", {L"DataSessionSetting"}},
    {L"HOME_TBI_129", {L"DeviceSetting"}},
    {L"HOME_TBI_130", {L"ShowAlarm"}},
    {L"HOME_TBI_132", {L"LockDataLogger"}},
    {L"HOME_TBI_133", {L"ChangePassword"}},
    {L"HOME_TBI_134", {L"Logout"}},
    {L"HOME_TBI_156", {L"About"}},
    {L"HOME_TBI_157", {L"HelpScreen"}},
    {L"HOME_TBI_152", {L"ForgotPassword"}},
    {L"HOME_TBI_140", {L"Login"}},
    {L"HOME_TBI_154", {L"ChangeLanguage"}},
    {L"HOME_TBI_155", {L"CancelLogin"}},
    {L"HOME_TBI_137", {L"AcceptChangePass"}},
    {L"HOME_TBI_114", {L"CancelChangePass"}},
    {L"HOME_TBI_147", {L"SD_Memory"}},
    {L"HOME_TBI_149", {L"USB_Memory"}},
    {L"HOME_TBI_148", {L"Internal_Memory"}},
};

// These names must belong to TextBlock elements, since the text is set on no other type.
const Caption_Row Text_Captions[] = {
    {L"USR_TEXT_100", {L"Username_Label"}},        {L"COMM_TEXT_105", {L"Passowrd_Label"}},
    {L"HOME_TBI_158", {L"Alarm_Label"}},           {L"HOME_TBI_159", {L"AdminUsername_Label"}},
    {L"HOME_TBI_160", {L"AdminPassword_Label"}},   {L"USR_TEXT_104", {L"NewPassword_Label"}},
    {L"USR_TEXT_101", {L"ConfirmPassword_Label"}}, {L"HOME_TBI_150", {L"Home_SamplingLabel"}},
    {L"HOME_TBI_151", {L"Home_LoggingLabel"}},     {L"STR_TBI_403", {L"Loading_Text"}},
};

// Ties one array of rows to the property that all its captions go to. The arrays differ in length,
// so each is held as a pointer and a count.
struct Caption_Table {
    Caption_Property property;
    const Caption_Row* rows;
    std::size_t count;
};

// The counts come from the arrays themselves, so a row added above is picked up with no change
// here. This table can be constexpr although the rows are not, because it holds only their
// addresses and lengths. A new property needs a row here and a case in Set_Caption.
constexpr std::array<Caption_Table, 3> Caption_Tables = {{
    {Caption_Property::Tag, Tag_Captions, std::size(Tag_Captions)},
    {Caption_Property::Content, Content_Captions, std::size(Content_Captions)},
    {Caption_Property::Text, Text_Captions, std::size(Text_Captions)},
}};

// An element of the wrong type for the property is left unchanged: the cast gives null and the
// call returns without an error.
void Set_Caption(Element& element, Caption_Property property, const std::wstring& text) {
    switch (property) {
        case Caption_Property::Tag: element.Set_Tag(text); return;
        case Caption_Property::Content:
            if (auto* control = dynamic_cast<Content_Control*>(&element)) control->Set_Content(text);
            return;
        case Caption_Property::Text:
            if (auto* block = dynamic_cast<TextBlock*>(&element)) block->Set_Text(text);
            return;
    }
}

}  // namespace

// The reload has to come first, since the texts are looked up straight after it. Each run
// overwrites the captions of the run before, so the method can be called again whenever the
// language changes.
void MainPage::Set_Captions() {
    // The captions come from the table as it stands after the reload, whatever the reload says.
    (void)App::Load_Language_Resources();
    // Each message is looked up once and then given to all elements of its row; HOME_TBI_110, for
    // one, goes to thirteen help buttons.
    for (const Caption_Table& table : Caption_Tables) {
        for (std::size_t i = 0; i < table.count; ++i) {
            const Caption_Row& row = table.rows[i];
            // A fresh, empty string for each row, so that a failed lookup cannot hand on the
            // caption of the row before.
            std::wstring text;
            (void)Get_Message_Text(std::wstring(row.id), text);
            for (std::wstring_view name : row.elements) {
                // An element the load did not bind is left out; the load has reported it.
                if (const auto element = Bound_Element(*this, name))
                    Set_Caption(*element, table.property, text);
            }
        }
    }
}
