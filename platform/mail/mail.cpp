/*
 * Checks the recipient, starts xdg-email with one argument vector and waits for it, then turns the
 * way it ended into a MailResult. The error text is optional: a null pointer skips it and leaves
 * the result the same.
 */
#include "platform/mail/mail.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace plat {
namespace {

bool PlainAddress(const std::string& recipient) {
    if (recipient.empty() || recipient[0] == '-') return false;
    if (recipient.find('@') == std::string::npos) return false;
    // Read as unsigned, so UTF-8 bytes from 0x80 up pass; as signed chars they would be negative
    // and fail the test against 0x20.
    for (unsigned char c : recipient) {
        if (c < 0x20 || c == 0x7f || c == '?') return false;
    }
    return true;
}

}  // namespace

MailResult SendMail(const MailMessage& message, std::string* error) {
    if (!PlainAddress(message.recipient)) {
        if (error) *error = "not a plain mail address: " + message.recipient;
        return MailResult::kFailed;
    }

    std::vector<std::string> args = {"xdg-email", "--utf8", "--subject", message.subject, "--body", message.body};
    for (const std::string& path : message.attachments) {
        args.push_back("--attach");
        args.push_back(path);
    }
    args.push_back(message.recipient);
    // These pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "xdg-email", nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns its error number and does not report through errno.
    if (spawned != 0) {
        if (error) *error = std::string("cannot start xdg-email: ") + strerror(spawned);
        return spawned == ENOENT ? MailResult::kNoClient : MailResult::kFailed;
    }

    int status = 0;
    // A signal can interrupt the wait. Trying again collects the exit status and leaves no zombie
    // process behind.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno == EINTR) continue;
        if (error) *error = std::string("lost track of xdg-email: ") + strerror(errno);
        return MailResult::kFailed;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return MailResult::kHandedOver;
    // xdg-email's status 3: no mail client it knows how to start.
    bool noClient = WIFEXITED(status) && WEXITSTATUS(status) == 3;
    if (error) {
        if (WIFEXITED(status))
            *error = "xdg-email failed with exit status " + std::to_string(WEXITSTATUS(status));
        else
            *error = "xdg-email ended by signal " + std::to_string(WTERMSIG(status));
    }
    return noClient ? MailResult::kNoClient : MailResult::kFailed;
}

}  // namespace plat
