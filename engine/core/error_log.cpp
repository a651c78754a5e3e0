/*
 * Appends time-stamped messages to an error log that opens at the first message, and gives the
 * program its crash handler and mail sending. The open file and the clock are shared state: once
 * the log is closed, the next message opens it again with a new header. A crash handler that fails
 * to install is reported in this log, while a failed mail goes to the debug output.
 */
#include "engine/core/error_log.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/debug_output.h"
#include "engine/core/file.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "platform/crash/crash.h"
#include "platform/mail/mail.h"

namespace {

constexpr int kLineBufferSize = 4096;

FILE* g_errorLog = nullptr;

void SystemLocalTime(std::tm* out) {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, out);
}

logLocalTimeSource g_localTime = SystemLocalTime;

void Write(const char* text, int length) {
    // The length check comes before the cast, since a negative length would turn into a huge
    // unsigned one.
    if (g_errorLog && length > 0) fileWrite(g_errorLog, text, unsigned(length));
}

void WriteText(const char* text) { Write(text, int(std::strlen(text))); }

// "dd-mm-yyyy hh:mm:ss" of now, local time.
void FormatNow(char* out, int size) {
    std::tm now = {};
    g_localTime(&now);
    // tm counts months from 0 and years from 1900, so tm_mon 2 and tm_year 124 print as 03-2024.
    strPrintf(out, size, "%02d-%02d-%04d %02d:%02d:%02d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900,
              now.tm_hour, now.tm_min, now.tm_sec);
}

void OpenLog() {
    const gFileName name("gerr.log");
    g_errorLog = fileOpen(&name, FILE_OPEN_WRITE);
    if (!g_errorLog) return;
    char line[kLineBufferSize];
    char date[32];
    Write(line, strPrintf(line, sizeof line, "------------------- Compilation date: %s time: %s -------------------\n",
                          sysGetBuildDate(), sysGetBuildTime()));
    WriteText("\r\n");
    FormatNow(date, sizeof date);
    Write(line, strPrintf(line, sizeof line, "------------------- Session started: %s -------------------\n", date));
    WriteText("\r\n");
}

}  // namespace

void logError(const char* format, ...) {
    // A failed open leaves the handle null: this message is dropped and the next one tries again.
    if (!g_errorLog) OpenLog();
    if (!g_errorLog) return;
    char line[kLineBufferSize];
    char date[32];
    FormatNow(date, sizeof date);
    Write(line, strPrintf(line, sizeof line, "%s -> ", date));
    va_list args;
    va_start(args, format);
    // A null format gives an empty message, which still gets its time stamp and line end.
    int length = format ? strVPrintf(line, sizeof line, format, args) : 0;
    va_end(args);
    // The line end is the log's: one a message brings would end it twice.
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    Write(line, length);
    WriteText("\r\n");
}

void logCloseErrorLog() {
    if (g_errorLog) fileClose(g_errorLog);
    g_errorLog = nullptr;
}

void logSetLocalTimeSource(logLocalTimeSource source) { g_localTime = source ? source : SystemLocalTime; }

const char* sysGetBuildDate() { return __DATE__; }
const char* sysGetBuildTime() { return __TIME__; }

int sysInstallCrashHandler(const char* /*folder*/, const char* subFolder, const char* suffix) {
    const gFileName gameIni("game.ini");
    plat::CrashHandlerDesc desc;
    // A missing key reads as 0 and so selects kWithData; 1 and unlisted values such as 7 give
    // kNormal.
    switch (iniGetInt(&gameIni, "main", "crash", 0)) {
        case 0: desc.detail = plat::CrashDetail::kWithData; break;
        case 2: desc.detail = plat::CrashDetail::kFullMemory; break;
        default: desc.detail = plat::CrashDetail::kNormal; break;
    }
    // The dumps stay where they were asked for even if the current folder
    // changes later.
    char here[4096];
    // getcwd fails if the path outgrows the buffer or the folder is gone; the dump folder is then
    // relative.
    desc.folder = getcwd(here, sizeof here) ? here : ".";
    if (subFolder && *subFolder) desc.folder += std::string("/") + subFolder;
    desc.namePrefix = std::string("dump") + (suffix ? suffix : "") + ".";
    desc.extension = ".dmp";
    desc.buildDate = std::string(sysGetBuildDate()) + " " + sysGetBuildTime();
    std::string error;
    if (!plat::InstallCrashHandler(desc, &error)) {
        logError("Crash handler not installed: %s", error.c_str());
        return 0;
    }
    return 1;
}

// The fault is meant: the sanitizers would stop it before it happens.
__attribute__((no_sanitize("address", "undefined"))) void sysCrash() {
    // The volatile pointer must really be read, so the compiler can't see the null and drop the
    // write.
    int* volatile nowhere = nullptr;
    ++*nowhere;
}

int sysSendMail(const char* recipient, const char* subject, const char* text, const char* firstPath, int count,
                int stride) {
    if (!firstPath || count <= 0) return 0;
    plat::MailMessage message;
    message.recipient = recipient ? recipient : "";
    message.subject = subject ? subject : "";
    message.body = text ? text : "";
    // stride is the distance in bytes between path starts: with 260, the third path begins at byte
    // 520. The cast widens the product beyond int on 64-bit systems.
    for (int i = 0; i < count; ++i) message.attachments.push_back(firstPath + ptrdiff_t(i) * stride);
    std::string error;
    const plat::MailResult result = plat::SendMail(message, &error);
    if (result == plat::MailResult::kHandedOver) return 1;
    logWarning("The mail to %s was not handed to a mail client: %s", message.recipient.c_str(), error.c_str());
    return 0;
}
