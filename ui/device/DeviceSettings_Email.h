#pragma once

// The e-mail settings form of the alarm e-mails (SMTP server, port, sender, login, password, SSL,
// recipient and message body). Nothing on the device opens it; Load_Record and Collect_Record are
// there for whoever does. The stored password is never shown: the box stays empty, and an empty
// box keeps the stored password when the record is collected.

#include <memory>

#include "platform/xaml/UserControl.h"
#include "settings/email/Email_Setting_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"

// clang-format off
#define DEVICESETTINGS_EMAIL_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, Email) X(TextBlock, textBlock10) X(TextBox, SMTP_OutgoingServer) \
    X(TextBlock, textBlock14) X(TextBox, SMTP_PortNumber) X(TextBlock, textBlock11) \
    X(TextBox, Sender_Address) X(TextBlock, textBlock12) X(TextBox, Login_ID) X(TextBlock, textBlock13) \
    X(PasswordBox, Login_Password) X(CheckBox, SSL) X(TextBlock, textBlock9) X(TextBox, Email_ID) \
    X(TextBlock, textBlock15) X(TextBox, Email_Body)
// clang-format on

class DeviceSettings_Email : public Editor_Page<DeviceSettings_Email>,
                             public Record_Page<Param_Store::Email_Setting_Parameters> {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    static constexpr std::wstring_view Markup = L"DeviceSettings_Email.xaml";

    [[nodiscard]] HRESULT OnLoaded();
    [[nodiscard]] HRESULT InitializeComponent();
    HRESULT SMTP_PortNumber_TextChanged(Element* sender, Args* args);

    // Every field but the password from the record; nothing without a record.
    void Load_Record(const Param_Store::Email_Setting_Parameters* record) override;
    // The record the form shows over `base`, the stored one: the password typed, or the stored
    // one when none was typed.
    Param_Store::Email_Setting_Parameters Collect_Record(
        const Param_Store::Email_Setting_Parameters& base) const override;

private:
    DEVICESETTINGS_EMAIL_ELEMENTS(PAGE_ELEMENT_MEMBER)
};
