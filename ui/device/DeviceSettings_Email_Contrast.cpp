/*
 * Moves settings between stored records and two forms, the e-mail form and the brightness and
 * contrast sliders. On loading, each page binds its named elements, and the e-mail page also
 * limits its boxes to the sizes of the record's fields. Load_Record then shows a record, and
 * Collect_Record lays what the form shows over a copy of the base record. Neither page stores
 * anything itself; the caller gets the new record back.
 */
#include <algorithm>
#include <string>

#include "ui/device/DeviceSettings_Contrast.h"
#include "ui/device/DeviceSettings_Email.h"
#include "ui/device/Device_Page_Support.h"
#include "ui/device/Screen_Option_Rules.h"

using device_page::Copy_Units;
using platform::xaml::HRESULT;
using platform::xaml::Text_Changed_Args;
using platform::xaml::Text_Input;

namespace {

// Stops at the first null or at the end of the array, so a field filled to its last unit without a
// terminator is not read past. Units are widened one by one.
template <std::size_t N>
std::wstring Wide(const char16_t (&field)[N]) {
    std::wstring text;
    for (std::size_t i = 0; i < N && field[i] != u'\0'; ++i) text += static_cast<wchar_t>(field[i]);
    return text;
}

// The array is passed only for its size. One unit is kept for the terminator: a field of 20 units
// allows 19 characters.
template <std::size_t N>
constexpr int Limit(const char16_t (&)[N]) {
    return static_cast<int>(N - 1);
}

}  // namespace

// ---- E-mail ----

HRESULT DeviceSettings_Email::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(DEVICESETTINGS_EMAIL_ELEMENTS).Result();
}

HRESULT DeviceSettings_Email::OnLoaded() {
    // The result is kept and returned at the end, so a page with a missing element still sets up
    // the boxes it did bind, which is why each is tested for null.
    const HRESULT result = InitializeComponent();
    if (SMTP_PortNumber) {
        SMTP_PortNumber->TextChanged.Add(
            [this](Element& s, Text_Changed_Args& a) { (void)SMTP_PortNumber_TextChanged(&s, &a); });
    }
    // The boxes take no more than the record's fields hold.
    const Param_Store::Email_Setting_Parameters sizes;
    // Text_Input is the common type through which text boxes and the password box can share one
    // loop. The pointers are borrowed from the page's members.
    const std::pair<Text_Input*, int> limits[] = {
        {SMTP_OutgoingServer.get(), Limit(sizes.SMTP_Server)},
        {SMTP_PortNumber.get(), Limit(sizes.Port)},
        {Sender_Address.get(), Limit(sizes.Sender)},
        {Login_ID.get(), Limit(sizes.Login_User)},
        {Login_Password.get(), Limit(sizes.Login_Password)},
        {Email_ID.get(), Limit(sizes.Recipients)},
        {Email_Body.get(), Limit(sizes.Body)},
    };
    for (const auto& [box, limit] : limits) {
        if (box) box->Set_Max_Length(limit);
    }
    return result;
}

// The port's text is neither checked nor changed here; it stays text until Collect_Record copies
// it.
HRESULT DeviceSettings_Email::SMTP_PortNumber_TextChanged(Element* sender, Args* args) {
    return platform::xaml::Handler_Result(sender, args);
}

void DeviceSettings_Email::Load_Record(const Param_Store::Email_Setting_Parameters* stored) {
    if (stored == nullptr) return;
    const Param_Store::Email_Setting_Parameters& record = *stored;
    if (SMTP_OutgoingServer) SMTP_OutgoingServer->Set_Text(Wide(record.SMTP_Server));
    if (SMTP_PortNumber) SMTP_PortNumber->Set_Text(Wide(record.Port));
    if (Sender_Address) Sender_Address->Set_Text(Wide(record.Sender));
    if (Login_ID) Login_ID->Set_Text(Wide(record.Login_User));
    // Cleared on each load, so a password typed for an earlier record cannot be collected into
    // this one.
    if (Login_Password) Login_Password->Set_Password(L"");
    if (SSL) SSL->Set_Is_Checked(record.Flag);
    if (Email_ID) Email_ID->Set_Text(Wide(record.Recipients));
    if (Email_Body) Email_Body->Set_Text(Wide(record.Body));
}

Param_Store::Email_Setting_Parameters DeviceSettings_Email::Collect_Record(
    const Param_Store::Email_Setting_Parameters& base) const {
    // Starting from the base keeps its value for any field whose element is missing.
    Param_Store::Email_Setting_Parameters record = base;
    if (SMTP_OutgoingServer) Copy_Units(record.SMTP_Server, SMTP_OutgoingServer->Get_Text());
    if (SMTP_PortNumber) Copy_Units(record.Port, SMTP_PortNumber->Get_Text());
    if (Sender_Address) Copy_Units(record.Sender, Sender_Address->Get_Text());
    if (Login_ID) Copy_Units(record.Login_User, Login_ID->Get_Text());
    // An empty box means "unchanged", so the form can replace a stored password but not blank it.
    if (Login_Password && !Login_Password->Get_Password().empty()) {
        Copy_Units(record.Login_Password, Login_Password->Get_Password());
    }
    if (SSL) record.Flag = SSL->Get_Is_Checked();
    if (Email_ID) Copy_Units(record.Recipients, Email_ID->Get_Text());
    if (Email_Body) Copy_Units(record.Body, Email_Body->Get_Text());
    return record;
}

// ---- Contrast ----

HRESULT DeviceSettings_Contrast::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(DEVICESETTINGS_CONTRAST_ELEMENTS).Result();
}

HRESULT DeviceSettings_Contrast::OnLoaded() { return InitializeComponent(); }

void DeviceSettings_Contrast::Load_Record(const Param_Store::Screen_Option_Parameters* record) {
    if (record == nullptr) return;
    page_elements::Set_Value(BrightnessSlide, record->Brightness);
    page_elements::Set_Value(ContrastSlide, record->Contrast);
}

Param_Store::Screen_Option_Parameters DeviceSettings_Contrast::Collect_Record(
    const Param_Store::Screen_Option_Parameters& base) const {
    // Only the two levels are replaced; other fields, such as the screen timeout, come from the
    // base.
    Param_Store::Screen_Option_Parameters record = base;
    record.Brightness = screen_options::Level_Of(page_elements::Value_Of(BrightnessSlide));
    record.Contrast = screen_options::Level_Of(page_elements::Value_Of(ContrastSlide));
    return record;
}
