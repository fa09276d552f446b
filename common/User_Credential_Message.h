#pragma once

#include <cstddef>

// One message on "MSGQ_USERCRED": a user name or a password, UTF-16, at most 32 characters and a
// terminator. The touch-screen program sends the name, then the password, at each log-in; the
// server reads them in that order for the log-in of a network link.
struct User_Credential_Message {
    static constexpr std::size_t Max_Characters = 32;
    char16_t text[Max_Characters + 1];
};
static_assert(sizeof(User_Credential_Message) == 66);
