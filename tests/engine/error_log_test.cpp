// The error log, the crash handler and the mail hand-over. Crashes happen
// in forked children; the parent reads the dump files they leave.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/str.h"
#include "platform/crash/crash.h"
#include "tests/engine/user_fixture.h"

namespace {

// Outlives each test and is not reset between them: a test that never calls SetTime gets the stamp
// an earlier one left, so it must not compare exact times.
std::tm g_time = {};
void TestTime(std::tm* out) { *out = g_time; }

// Takes calendar numbers and shifts them to what std::tm counts: months from 0, years from 1900.
// 5, 1, 2027 is stored as tm_mon 0 and tm_year 127. Nothing is range-checked.
void SetTime(int day, int month, int year, int hour, int minute, int second) {
    g_time = {};
    g_time.tm_mday = day;
    g_time.tm_mon = month - 1;
    g_time.tm_year = year - 1900;
    g_time.tm_hour = hour;
    g_time.tm_min = minute;
    g_time.tm_sec = second;
}

class ErrorLogTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        logSetLocalTimeSource(TestTime);
    }
    // The source is global to the log, so TestTime is taken out here before the base class cleans
    // up, or later tests would keep reading g_time.
    void TearDown() override {
        logSetLocalTimeSource(nullptr);
        UserTest::TearDown();
    }
    // The block that opens a new log. It ends in LF, then CR LF, unlike the message lines, which
    // end in a single CR LF. The date and time come from the build functions, so the text stays
    // right after a rebuild.
    std::string Header() const {
        return std::string("------------------- Compilation date: ") + sysGetBuildDate() + " time: " + sysGetBuildTime() +
               " -------------------\n\r\n";
    }
};

}  // namespace

TEST_F(ErrorLogTest, FirstErrorEmptiesTheLogAndWritesTheHeaders) {
    dir.Write("gerr.log", "the previous run\n");
    SetTime(5, 1, 2027, 9, 3, 7);
    logError("Texture %s failed", "a.png");
    // One second later: the new line must carry its own time, while "Session started" keeps the
    // time of the first error.
    SetTime(5, 1, 2027, 9, 3, 8);
    logError("second");
    EXPECT_EQ(dir.Read("gerr.log"), Header() +
                                        "------------------- Session started: 05-01-2027 09:03:07 -------------------\n\r\n"
                                        "05-01-2027 09:03:07 -> Texture a.png failed\r\n"
                                        "05-01-2027 09:03:08 -> second\r\n");
    // A new run starts a new log.
    logCloseErrorLog();
    SetTime(31, 12, 2027, 23, 59, 59);
    logError("new run");
    EXPECT_EQ(dir.Read("gerr.log"), Header() +
                                        "------------------- Session started: 31-12-2027 23:59:59 -------------------\n\r\n"
                                        "31-12-2027 23:59:59 -> new run\r\n");
}

// Line ends at the tail of a message are dropped and one CR LF is put in their place. "with
// two\n\n" loses both, and "\n" alone still gives a stamped line with no text.
TEST_F(ErrorLogTest, AMessageEndsItsLineOnce) {
    SetTime(5, 1, 2027, 9, 3, 7);
    for (const char* message : {"plain", "with LF\n", "with CR LF\r\n", "with two\n\n", "\n"}) logError("%s", message);
    const std::string log = dir.Read("gerr.log");
    // Starts at the first message to leave the header out. If that message is missing, find gives
    // npos and substr throws, which also fails the test.
    EXPECT_EQ(log.substr(log.find("05-01-2027 09:03:07 -> plain")),
              "05-01-2027 09:03:07 -> plain\r\n"
              "05-01-2027 09:03:07 -> with LF\r\n"
              "05-01-2027 09:03:07 -> with CR LF\r\n"
              "05-01-2027 09:03:07 -> with two\r\n"
              "05-01-2027 09:03:07 -> \r\n");
}

TEST_F(ErrorLogTest, LongMessagesAreCutOnACharacterBoundary) {
    std::string huge;
    while (huge.size() < 5000) huge += "\xd0\xb8";  // two bytes a letter
    logError("x%s", huge.c_str());
    const std::string log = dir.Read("gerr.log");
    // Skips the four characters of " -> ", so start stands on the "x" and the length counts the
    // message without its stamp.
    const size_t start = log.find(" -> x") + 4;
    const size_t end = log.rfind("\r\n");
    // The "x" puts each two-byte letter at an odd offset: 1 + 2 * 2047 = 4095. One more byte would
    // be half a letter.
    EXPECT_EQ(end - start, 4095u);  // "x" and 2047 whole letters
    EXPECT_TRUE(strIsValidUtf8(log.data() + start, int(end - start)));
}

// An error that cannot be written is dropped, not kept for later, and the failed attempt must not
// stop the next call from trying to open the file again.
TEST_F(ErrorLogTest, ALogThatCannotBeOpenedIsSkipped) {
    mkdir(dir.Path("gerr.log").c_str(), 0700);  // a folder stands in its way
    logError("lost");
    struct stat info;
    EXPECT_TRUE(stat(dir.Path("gerr.log").c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    // Once the way is free the next error opens the log.
    rmdir(dir.Path("gerr.log").c_str());
    logError("found");
    const std::string log = dir.Read("gerr.log");
    // rfind with position 0 can match only at the start, so this asks whether the log begins with
    // the header.
    EXPECT_EQ(log.rfind(Header(), 0), 0u) << log;
    EXPECT_EQ(log.find("lost"), std::string::npos);
    EXPECT_NE(log.find(" -> found\r\n"), std::string::npos);
}

// ---- crash handler -------------------------------------------------------------

class CrashHandlerTest : public UserTest {
protected:
    // Runs body in a child with no core dumps; returns its wait status.
    static int InChild(const std::function<void()>& body) {
        // The child has a copy of the whole test program, so it must never return into the test
        // runner. It ends by the crash or by _exit, which skips exit handlers and does not flush
        // stdio buffers copied from the parent.
        const pid_t pid = fork();
        if (pid == 0) {
            struct rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
            body();
            // Tells a body that came back without crashing (101) from a handler that could not be
            // installed (100, in InstallAndCrash).
            _exit(101);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    // The handler is installed inside the child, so the parent's signal handling stays as it was.
    // The result is a raw wait status, to be read with WIFSIGNALED and WTERMSIG.
    int InstallAndCrash(const char* subFolder, const char* suffix) {
        return InChild([&] {
            if (!sysInstallCrashHandler("dump", subFolder, suffix)) _exit(100);
            sysCrash();
        });
    }
    // Matters for tests that call sysInstallCrashHandler in the parent itself. What a child
    // installs ends with the child.
    void TearDown() override {
        plat::UninstallCrashHandler();
        UserTest::TearDown();
    }
};

// The name is built as "dump", the suffix, a dot, a number and ".dmp". With suffix "0.0" the
// numbers 0 and 1 are taken, so the report goes to dump0.0.2.dmp and the older files keep their
// content.
TEST_F(CrashHandlerTest, AFaultWritesTheNextFreeNumberedDump) {
    dir.Write("dump0.0.0.dmp", "older 0");
    dir.Write("dump0.0.1.dmp", "older 1");
    const int status = InstallAndCrash("", "0.0");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // Writing the dump does not swallow the fault: the process still dies of the same signal, so
    // whoever waits for it sees a crash.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_EQ(dir.Read("dump0.0.0.dmp"), "older 0");
    EXPECT_EQ(dir.Read("dump0.0.1.dmp"), "older 1");
    const std::string dump = dir.Read("dump0.0.2.dmp");
    EXPECT_EQ(dump.rfind("crash report\nsignal: 11 SIGSEGV\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\naddress: 0x0000000000000000\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::string("\nbuild: ") + sysGetBuildDate() + " " + sysGetBuildTime() + "\n"),
              std::string::npos);
    EXPECT_NE(dump.find("\nbacktrace:\n"), std::string::npos);
    EXPECT_FALSE(dir.Exists("dump0.0.3.dmp"));
}

TEST_F(CrashHandlerTest, DetailComesFromGameIni) {
    struct Case {
        const char* gameIni;
        // Covers both optional parts, the registers and the memory map, which appear or stay away
        // together. Of the values tried, 0 and 2 give them, 1 and 7 do not.
        bool registers;
    };
    const Case cases[] = {
        {"", true},                   // default 0: with registers and memory map
        {"[main]\ncrash=1\n", false},  // the report alone
        {"[main]\ncrash=2\n", true},
        {"[main]\ncrash=7\n", false},
    };
    mkdir(dir.Path("dumps").c_str(), 0700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameIni);
        dir.Write("game.ini", c.gameIni);
        // The child inherits the parent's cached ini files through fork. Without this, a later
        // case could still see the crash value of the one before.
        iniUnloadAll();
        InstallAndCrash("dumps", "");
        const std::string dump = dir.Read("dumps/dump.0.dmp");
        EXPECT_NE(dump.find("crash report"), std::string::npos);
        EXPECT_EQ(dump.find("\nregisters:\n") != std::string::npos, c.registers) << dump;
        EXPECT_EQ(dump.find("\nmemory map:\n") != std::string::npos, c.registers);
        // Frees number 0 again. If the file stayed, the next case would write dump.1.dmp and the
        // test would read the old report.
        unlink(dir.Path("dumps/dump.0.dmp").c_str());
    }
}

// Installing checks the folder at once instead of waiting for a crash: it returns 0, leaves no
// handler behind and puts the reason in the error log.
TEST_F(CrashHandlerTest, AMissingDumpFolderIsReported) {
    EXPECT_EQ(sysInstallCrashHandler("dump", "no-such-folder", "0.0"), 0);
    EXPECT_FALSE(plat::CrashHandlerInstalled());
    EXPECT_NE(dir.Read("gerr.log").find("Crash handler not installed: crash dump folder does not exist"),
              std::string::npos)
        << dir.Read("gerr.log");
}

// ---- mail ----------------------------------------------------------------------

class MailTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        mkdir(dir.Path("bin").c_str(), 0700);
        SetEnv("PATH", dir.Path("bin").c_str());  // the fake is the only xdg-email
    }
    // A fake client that writes each argument followed by a NUL byte.
    void InstallFakeClient(int exitStatus) {
        // NUL cannot occur inside an argument, so spaces and line breaks in one survive the
        // recording. The script names its shell by full path and needs only shell built-ins,
        // because PATH holds nothing but the fake.
        dir.Write("bin/xdg-email", "#!/bin/sh\nfor arg in \"$@\"; do printf '%s\\0' \"$arg\"; done > '" +
                                       dir.Path("args") + "'\nexit " + std::to_string(exitStatus) + "\n");
        chmod(dir.Path("bin/xdg-email").c_str(), 0755);
    }
    // Cuts the recording at each NUL and relies on the script ending every argument with one. An
    // empty argument comes back as an empty string.
    std::vector<std::string> RecordedArgs() const {
        const std::string all = dir.Read("args");
        std::vector<std::string> args;
        for (size_t start = 0; start < all.size();) {
            const size_t end = all.find('\0', start);
            args.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return args;
    }
};

// The attachment names lie in one block, each starting 64 bytes after the one before. With a count
// of 2 the third row is not read.
TEST_F(MailTest, AttachmentsAreTakenAtTheirStride) {
    InstallFakeClient(0);
    char paths[3][64] = {};
    std::strcpy(paths[0], "/tmp/report one.txt");
    std::strcpy(paths[1], "gerr.log");
    std::strcpy(paths[2], "never");
    EXPECT_EQ(sysSendMail("support@example.org", "Crash; $(id)", "It broke.\n", paths[0], 2, sizeof paths[0]), 1);
    // The subject must arrive character for character, with "$(id)" unexpanded. Each file gets its
    // own "--attach", and the address comes last.
    const std::vector<std::string> expected = {"--utf8",   "--subject",           "Crash; $(id)", "--body",
                                               "It broke.\n", "--attach",        "/tmp/report one.txt",
                                               "--attach", "gerr.log",            "support@example.org"};
    EXPECT_EQ(RecordedArgs(), expected);
}

TEST_F(MailTest, NothingIsSentWithoutAttachmentsOrAClient) {
    InstallFakeClient(0);
    const char path[] = "a.txt";
    EXPECT_EQ(sysSendMail("a@b", "s", "t", nullptr, 1, 0), 0);
    EXPECT_EQ(sysSendMail("a@b", "s", "t", path, 0, 0), 0);
    // The fake writes this file whenever it runs, so its absence shows that the client was not
    // even started.
    EXPECT_FALSE(dir.Exists("args"));

    struct Case {
        const char* name;
        int fakeStatus;  // -1: no xdg-email on PATH
    };
    const Case cases[] = {{"not installed", -1}, {"no mail client", 3}, {"client failed", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the client left by the step before, so the case with -1 really finds none. The
        // other two put back one with their own exit status, and any status but 0 must count as
        // not sent.
        unlink(dir.Path("bin/xdg-email").c_str());
        if (c.fakeStatus >= 0) InstallFakeClient(c.fakeStatus);
        testing::internal::CaptureStderr();
        EXPECT_EQ(sysSendMail("a@b", "s", "t", path, 1, 0), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("warning: The mail to a@b was not handed"),
                  std::string::npos);
    }
}
