#pragma once
// Hands a message to the user's mail client through xdg-email, which opens
// the client's compose window with the fields filled in; the user sends it.
//
// xdg-email is started without a shell, with one argument a field:
//   xdg-email --utf8 --subject <subject> --body <body>
//             --attach <path> ... <recipient>
// so quotes, semicolons or $(...) in any field arrive as they are.

#include <string>
#include <vector>

namespace plat {

struct MailMessage {
    std::string recipient;  // one plain address, e.g. "support@example.org"
    std::string subject;    // UTF-8
    std::string body;       // UTF-8
    std::vector<std::string> attachments;  // paths of existing files
};

enum class MailResult {
    kHandedOver,  // xdg-email took the message (exit status 0)
    kNoClient,    // xdg-email is not on PATH, or it found no mail client (its status 3)
    kFailed,      // refused recipient, or xdg-email failed (non-zero exit, signal)
};

// Blocks until xdg-email ends (some clients keep it until their compose
// window closes). The reason of a failure goes to *error.
//
// The recipient must contain '@' and must not start with '-' nor contain
// '?' or control characters: it is an argument of xdg-email, which would
// take it as an option or a mailto: query that adds headers or attachments.
MailResult SendMail(const MailMessage& message, std::string* error);

}  // namespace plat
