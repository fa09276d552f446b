/*
 * Builds an alarm mail from the stored settings and one alarm line, then sends it over a new
 * connection. Send_Alarm_Mail reads the settings, Prepare_Alarm_Mail converts and checks them, and
 * Send_Mail looks up the server, connects and runs the SMTP dialogue. Failure reasons travel back
 * as text, and Send_Alarm_Mail traces them. The password is copied from settings to mail to
 * request, and each of these holders has its own wipe.
 */
#include "acq_engine/mail/Mail_Client.h"

#include <arpa/inet.h>

#include <openssl/crypto.h>

#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/mail/Mail_Text.h"
#include "acq_engine/mail/Smtp_Dialogue.h"
#include "acq_engine/mail/Socket_Mail_Stream.h"
#include "acq_engine/service/Engine_Trace.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Record_Text.h"

namespace mail {

// OPENSSL_cleanse is used because a plain fill just before the memory is released may be optimised
// away. Copies of a mail hold their own password, which their own destructor wipes.
Alarm_Mail::~Alarm_Mail() {
    if (!Password.empty()) OPENSSL_cleanse(Password.data(), Password.size());
}

std::optional<Alarm_Mail> Prepare_Alarm_Mail(const Param_Store::Email_Setting_Parameters& email,
                                             const Param_Store::About_Parameters& about,
                                             std::wstring_view alarm_line, std::string& error) {
    using Param_Store::Record_Text;
    Alarm_Mail message;
    message.Server = platform::To_Utf8(Record_Text(email.SMTP_Server));
    message.Sender = platform::To_Utf8(Record_Text(email.Sender));
    message.Recipient = First_Recipient(platform::To_Utf8(Record_Text(email.Recipients)));
    message.Subject = platform::To_Utf8(Readable_Model_Text(Record_Text(about.Model)));
    message.User = platform::To_Utf8(Record_Text(email.Login_User));
    message.Password = platform::To_Utf8(Record_Text(email.Login_Password));
    std::wstring body(alarm_line);
    body += Record_Text(email.Body);
    // The alarm line stands first, so the cut falls on the body setting: a line of 60 bytes leaves
    // 39 for it. Cutting comes after the conversion because the limit is in bytes, and a character
    // such as ° takes two in UTF-8.
    message.Body = Cut_Utf8(platform::To_Utf8(body), Alarm_Mail::Max_Body_Bytes);

    if (message.Server.empty() || message.Sender.empty() || message.Recipient.empty()) {
        error = "server, sender or recipient not set";
        return std::nullopt;
    }
    if (message.Subject.empty() || message.Body.empty()) {
        error = "no subject (device model) or body";
        return std::nullopt;
    }
    // Addresses become part of SMTP command lines, where a line break would end the command and a
    // bracket would end the address early.
    if (!Is_Safe_Address(message.Sender) || !Is_Safe_Address(message.Recipient)) {
        error = "sender or recipient holds a control character or bracket";
        return std::nullopt;
    }
    // The subject fills one header line, so a line break in it would begin another header.
    if (!Is_Safe_Header_Text(message.Subject)) {
        error = "subject (device model) holds a line break";
        return std::nullopt;
    }
    // Nothing on the device sets the port (the PC's PORT is answered, not stored; the file holds
    // "X" for it), so an empty one means the standard submission port.
    const std::wstring port_text = Record_Text(email.Port);
    // A text of nothing but spaces and tabs counts as unset, just as an empty one does.
    const bool port_unset = port_text.find_first_not_of(L" \t") == std::wstring::npos;
    const auto port = port_unset ? std::optional<int>(k_Mail_Submission_Port) : Port_Number(port_text);
    if (!port) {
        error = "port setting is not a port number";
        return std::nullopt;
    }
    message.Port = *port;
    return message;
}

namespace {

// The server's address, once the message names a server, a sender and a recipient (a message
// made elsewhere than by Prepare_Alarm_Mail may not): without them no dialogue could be held.
bool Resolve_Server(const Alarm_Mail& message, in_addr& address, std::string& error) {
    if (message.Server.empty() || message.Sender.empty() || message.Recipient.empty()) {
        error = "server, sender or recipient not set";
        return false;
    }
    return Host_To_Address(message.Server, address, error);
}

}  // namespace

Smtp_Outcome Send_Mail(const Alarm_Mail& message, Time_Outs time_outs) {
    // Prefixed to each failure text, so the trace shows which server and port were tried.
    const std::string where = message.Server + ":" + std::to_string(message.Port);
    std::string error;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The socket address takes the port in network byte order: 587 is stored as the bytes 2 and
    // 75.
    address.sin_port = htons(static_cast<std::uint16_t>(message.Port));
    if (!Resolve_Server(message, address.sin_addr, error))
        return {Smtp_Status::Unreachable, where + ": " + error};

    Socket_Mail_Stream stream(message.Server, time_outs.Reply);
    if (!stream.Connect(address, time_outs.Connect, error))
        return {Smtp_Status::Unreachable, where + ": " + error};

    Smtp_Request request;
    // Asked for only after Connect, since the local address is settled by the connection.
    request.Client_Name = stream.Local_Address_Literal();
    request.Sender = message.Sender;
    request.Recipient = message.Recipient;
    request.Data = Compose_Mail_Data(message.Sender, message.Recipient, message.Subject, message.Body);
    request.User = message.User;
    request.Password = message.Password;
    Smtp_Outcome outcome = Run_Smtp_Dialogue(stream, request, time_outs.Reply);
    // The request holds its own copy of the password, which the destructor of message does not
    // reach.
    OPENSSL_cleanse(request.Password.data(), request.Password.size());
    if (outcome.Status != Smtp_Status::Sent) outcome.Detail = where + ": " + outcome.Detail;
    return outcome;
}

}  // namespace mail

bool Mail_Client::Send_Alarm_Mail(std::wstring_view alarm_line) {
    auto mapper = acq_engine::Configuration_Setting_Mapper::get_Instance();
    // The settings list holds the password: wiped once the mail is prepared.
    struct Settings {
        Param_Store::Email_Setting_Parameter_List email;
        Param_Store::About_Parameter_List about;
        // Runs on every return below, so the settings stay in memory until the sending has ended
        // or failed.
        ~Settings() { OPENSSL_cleanse(&email, sizeof email); }
    } settings;
    (void)mapper->Email_Settings_Get(settings.email);
    (void)mapper->Device_About_Get(settings.about);

    std::string error;
    const auto prepared =
        mail::Prepare_Alarm_Mail(settings.email.Records[0], settings.about.Records[0], alarm_line, error);
    // Settings that make no valid mail end here, before any look-up or connection is tried.
    if (!prepared) {
        Engine_Trace("AcqEngine: alarm mail not sent: " + error);
        return false;
    }
    // Holds up the calling thread until the dialogue ends or a time-out in time_outs_ stops it.
    const mail::Smtp_Outcome outcome = mail::Send_Mail(*prepared, time_outs_);
    if (outcome.Status != mail::Smtp_Status::Sent) {
        Engine_Trace("AcqEngine: alarm mail not sent: " + outcome.Detail);
        return false;
    }
    return true;
}
