#pragma once

// The e-mail settings form of the alarm e-mails (SMTP server, port, sender, login, password, SSL,
// recipient and message body). Nothing on the device opens it; Load_Record and Collect_Record are
// there for whoever does. The stored password is never shown: the box stays empty, and an empty
// box keeps the stored password when the record is collected.

#include <memory>

#include "platform/xaml/UserControl.h"
#include "settings/email/Email_Setting_Parameters.h"

class DeviceSettings_Email : public platform::xaml::UserControl {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    static std::shared_ptr<platform::xaml::UserControl> Create();

    [[nodiscard]] HRESULT OnLoaded();
    [[nodiscard]] HRESULT InitializeComponent();
    HRESULT SMTP_PortNumber_TextChanged(Element* sender, Args* args);

    // Every field but the password from the record.
    void Load_Record(const Param_Store::Email_Setting_Parameters& record);
    // The record the form shows over `stored`: the password typed, or the stored one when none
    // was typed.
    Param_Store::Email_Setting_Parameters Collect_Record(const Param_Store::Email_Setting_Parameters& stored) const;

    HRESULT Load_Result() const { return load_result_; }

    std::shared_ptr<platform::xaml::Grid> LayoutRoot, Email;
    std::shared_ptr<platform::xaml::TextBlock> textBlock9, textBlock10, textBlock11, textBlock12, textBlock13, textBlock14,
        textBlock15;
    std::shared_ptr<platform::xaml::TextBox> SMTP_OutgoingServer, SMTP_PortNumber, Sender_Address, Login_ID, Email_ID,
        Email_Body;
    std::shared_ptr<platform::xaml::PasswordBox> Login_Password;
    std::shared_ptr<platform::xaml::CheckBox> SSL;

protected:
    void On_Loaded() override;

private:
    HRESULT load_result_ = platform::xaml::E_FAIL;
};
