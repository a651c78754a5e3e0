#pragma once
// The engine's last-resort diagnostics: the error log "gerr.log" in the
// current folder, the crash handler and handing a mail to the mail client.
//
// gerr.log is emptied by the first error of a run, which writes two header
// lines (the build's compilation date, the session's start time); every
// error then adds one line "dd-mm-yyyy hh:mm:ss -> message" with CR LF (a
// line end at the message's end is dropped).
// A run without errors leaves the previous run's log alone.

#include <ctime>

// Appends one dated line; the message is cut at 4095 bytes on a character
// boundary. Main thread.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Closes the log, so the next error starts a new one as at the start of a
// run.
void logCloseErrorLog();
// The local time the log dates its lines with; null puts the system's
// clock back.
using logLocalTimeSource = void (*)(std::tm* out);
void logSetLocalTimeSource(logLocalTimeSource source);

// The program's build date and time, as "Jan  7 2021" and "09:41:05".
const char* sysGetBuildDate();
const char* sysGetBuildTime();

// Installs the crash handler: a fault writes a text report named
// [subFolder/]dump<suffix>.N.dmp (N the first free of 0 to 9, else the
// oldest is replaced) in the current folder. The detail comes from game.ini
// [main] crash: 0 (default) with registers and memory map, 1 the report
// only, 2 also a system core dump. folder is kept for callers and not used:
// no code is loaded for crash reports. 1 installed, 0 not (reason logged).
int sysInstallCrashHandler(const char* folder, const char* subFolder, const char* suffix);
// Makes the program fault, for trying the handler.
void sysCrash();

// Opens the user's mail client with a new message to recipient, with count
// attachments whose paths are the strings at firstPath, firstPath + stride,
// ... (bytes). Nothing happens when firstPath is null or count is 0. 1 when
// the client took the message; 0 when there is none or it failed (traced).
int sysSendMail(const char* recipient, const char* subject, const char* text, const char* firstPath, int count,
                int stride);
