#include <algorithm>
#include <string>

#include "platform/trace/Trace.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/device/DeviceSettings_Contrast.h"
#include "ui/device/DeviceSettings_Email.h"
#include "ui/device/Device_Page_Support.h"

using namespace platform::xaml;
using device_page::Copy_Units;

namespace {

template <class Page>
std::shared_ptr<UserControl> Load(std::wstring_view resource) {
    auto page = std::make_shared<Page>();
    if (Failed(Load_Kavri_Markup(*page, resource))) {
        platform::trace::Debug_Output(L"KAVRIui: the markup " + std::wstring(resource) + L" cannot be loaded");
        platform::trace::Debug_Output(page->Load_Error());
        return nullptr;
    }
    return page;
}

template <std::size_t N>
std::wstring Wide(const char16_t (&field)[N]) {
    std::wstring text;
    for (std::size_t i = 0; i < N && field[i] != u'\0'; ++i) text += static_cast<wchar_t>(field[i]);
    return text;
}

template <std::size_t N>
constexpr int Limit(const char16_t (&)[N]) {
    return static_cast<int>(N - 1);
}

}  // namespace

// ---- E-mail ----

std::shared_ptr<UserControl> DeviceSettings_Email::Create() { return Load<DeviceSettings_Email>(L"DeviceSettings_Email.xaml"); }

void DeviceSettings_Email::On_Loaded() {
    if (Load_Count() == 1) load_result_ = OnLoaded();
}

HRESULT DeviceSettings_Email::InitializeComponent() {
    bool all = true;
    device_page::Bind(*this, L"LayoutRoot", LayoutRoot, all);
    device_page::Bind(*this, L"Email", Email, all);
    device_page::Bind(*this, L"textBlock10", textBlock10, all);
    device_page::Bind(*this, L"SMTP_OutgoingServer", SMTP_OutgoingServer, all);
    device_page::Bind(*this, L"textBlock14", textBlock14, all);
    device_page::Bind(*this, L"SMTP_PortNumber", SMTP_PortNumber, all);
    device_page::Bind(*this, L"textBlock11", textBlock11, all);
    device_page::Bind(*this, L"Sender_Address", Sender_Address, all);
    device_page::Bind(*this, L"textBlock12", textBlock12, all);
    device_page::Bind(*this, L"Login_ID", Login_ID, all);
    device_page::Bind(*this, L"textBlock13", textBlock13, all);
    device_page::Bind(*this, L"Login_Password", Login_Password, all);
    device_page::Bind(*this, L"SSL", SSL, all);
    device_page::Bind(*this, L"textBlock9", textBlock9, all);
    device_page::Bind(*this, L"Email_ID", Email_ID, all);
    device_page::Bind(*this, L"textBlock15", textBlock15, all);
    device_page::Bind(*this, L"Email_Body", Email_Body, all);
    return all ? S_OK : E_FAIL;
}

HRESULT DeviceSettings_Email::OnLoaded() {
    const HRESULT result = InitializeComponent();
    if (SMTP_PortNumber) {
        SMTP_PortNumber->TextChanged.Add([this](Element& s, Text_Changed_Args& a) { (void)SMTP_PortNumber_TextChanged(&s, &a); });
    }
    // The boxes take no more than the record's fields hold.
    const Param_Store::Email_Setting_Parameters sizes;
    const std::pair<Text_Input*, int> limits[] = {
        {SMTP_OutgoingServer.get(), Limit(sizes.SMTP_Server)}, {SMTP_PortNumber.get(), Limit(sizes.Port)},
        {Sender_Address.get(), Limit(sizes.Sender)},           {Login_ID.get(), Limit(sizes.Login_User)},
        {Login_Password.get(), Limit(sizes.Login_Password)},   {Email_ID.get(), Limit(sizes.Recipients)},
        {Email_Body.get(), Limit(sizes.Body)},
    };
    for (const auto& [box, limit] : limits) {
        if (box) box->Set_Max_Length(limit);
    }
    return result;
}

HRESULT DeviceSettings_Email::SMTP_PortNumber_TextChanged(Element* sender, Args* args) {
    return device_page::Default_Result(sender, args);
}

void DeviceSettings_Email::Load_Record(const Param_Store::Email_Setting_Parameters& record) {
    if (SMTP_OutgoingServer) SMTP_OutgoingServer->Set_Text(Wide(record.SMTP_Server));
    if (SMTP_PortNumber) SMTP_PortNumber->Set_Text(Wide(record.Port));
    if (Sender_Address) Sender_Address->Set_Text(Wide(record.Sender));
    if (Login_ID) Login_ID->Set_Text(Wide(record.Login_User));
    if (Login_Password) Login_Password->Set_Password(L"");
    if (SSL) SSL->Set_Is_Checked(record.Flag);
    if (Email_ID) Email_ID->Set_Text(Wide(record.Recipients));
    if (Email_Body) Email_Body->Set_Text(Wide(record.Body));
}

Param_Store::Email_Setting_Parameters DeviceSettings_Email::Collect_Record(
    const Param_Store::Email_Setting_Parameters& stored) const {
    Param_Store::Email_Setting_Parameters record = stored;
    if (SMTP_OutgoingServer) Copy_Units(record.SMTP_Server, SMTP_OutgoingServer->Get_Text());
    if (SMTP_PortNumber) Copy_Units(record.Port, SMTP_PortNumber->Get_Text());
    if (Sender_Address) Copy_Units(record.Sender, Sender_Address->Get_Text());
    if (Login_ID) Copy_Units(record.Login_User, Login_ID->Get_Text());
    if (Login_Password && !Login_Password->Get_Password().empty()) {
        Copy_Units(record.Login_Password, Login_Password->Get_Password());
    }
    if (SSL) record.Flag = SSL->Get_Is_Checked();
    if (Email_ID) Copy_Units(record.Recipients, Email_ID->Get_Text());
    if (Email_Body) Copy_Units(record.Body, Email_Body->Get_Text());
    return record;
}

// ---- Contrast ----

std::shared_ptr<UserControl> DeviceSettings_Contrast::Create() {
    return Load<DeviceSettings_Contrast>(L"DeviceSettings_Contrast.xaml");
}

void DeviceSettings_Contrast::On_Loaded() {
    if (Load_Count() == 1) load_result_ = OnLoaded();
}

HRESULT DeviceSettings_Contrast::InitializeComponent() {
    bool all = true;
    device_page::Bind(*this, L"LayoutRoot", LayoutRoot, all);
    device_page::Bind(*this, L"BrightnessSlide", BrightnessSlide, all);
    device_page::Bind(*this, L"ContrastSlide", ContrastSlide, all);
    device_page::Bind(*this, L"HelpScreen", HelpScreen, all);
    return all ? S_OK : E_FAIL;
}

HRESULT DeviceSettings_Contrast::OnLoaded() { return InitializeComponent(); }
