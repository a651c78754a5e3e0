// The crash handler, exercised in forked children that really crash; the
// parent reads the dump files they leave.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/crash/crash.h"
#include "tests/platform/test_util.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Forks children that install the crash handler and then crash, and checks from the parent how
// each child ended and what its dump file says; only the refused installs run in the test process
// itself. CrashWith installs and crashes through InChild, and Dump builds the file name that
// ReadFile then loads. A child reports back through its wait status and the files in the temporary
// folder. Exit codes 100 to 103 mean the child did not end the way the test wants.
const char kBuild[] = "Jan  7 2021 09:41:05";

// A file that cannot be opened gives an empty string, so a dump that was never written fails the
// checks that look for text in it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Hex(const void* address) {
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "0x%016llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    return buffer;
}

// Counts the lines after the "backtrace:" heading that hold a bracketed address such as
// "[0x7f12]". It stops at "memory map:", and runs to the end of the text when the report has no
// such section; a report without a backtrace counts 0.
int CountFrames(const std::string& report) {
    size_t at = report.find("backtrace:\n");
    if (at == std::string::npos) return 0;
    int frames = 0;
    std::istringstream lines(report.substr(at));
    for (std::string line; std::getline(lines, line);) {
        if (line == "memory map:") break;
        if (line.find("[0x") != std::string::npos) ++frames;
    }
    return frames;
}

// Deep enough for any stack; the limit only keeps the compiler from seeing
// an endless recursion.
volatile int g_recursionLimit = 1 << 30;

// Each call keeps a volatile 1024-byte array, so an 8 MiB stack is used up in at most 8192 calls.
// Adding pad[0] after the inner call returns keeps the recursion from being turned into a loop
// that would never overflow.
int Recurse(int depth) {
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    if (depth >= g_recursionLimit) return pad[0];
    return Recurse(depth + 1) + pad[0];
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.Made()); }

    plat::CrashHandlerDesc Desc(plat::CrashDetail detail = plat::CrashDetail::kWithData) const {
        plat::CrashHandlerDesc desc;
        desc.folder = m_dir.string();
        desc.namePrefix = "dump0.0.";
        desc.extension = ".txt";
        desc.buildDate = kBuild;
        desc.detail = detail;
        return desc;
    }

    // Runs body in a child with no core dumps; returns its wait status.
    static int InChild(const std::function<void()>& body) {
        pid_t pid = fork();
        if (pid == 0) {
            struct rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
            body();
            // Reached only when body returns without crashing. _exit ends the child at once, so it
            // neither goes on running the parent's tests nor flushes the stdio buffers copied by
            // fork.
            _exit(101);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    int CrashWith(const plat::CrashHandlerDesc& desc, const std::function<void()>& crash) {
        return InChild([&] {
            std::string error;
            if (!plat::InstallCrashHandler(desc, &error)) _exit(100);
            crash();
        });
    }

    fs::path Dump(int n) const { return m_dir / ("dump0.0." + std::to_string(n) + ".txt"); }

    TempFolder m_temp{"crash_test"};
    const fs::path m_dir = m_temp.Path();
};

struct CrashCase {
    const char* name;
    int signal;
    const char* signalName;
    std::function<void(const fs::path& dir, void** address)> crash;
};

TEST_F(CrashTest, EachFaultWritesAReportAndEndsWithTheSignal) {
    const CrashCase cases[] = {
        {"write to a protected page", SIGSEGV, "SIGSEGV",
         [](const fs::path&, void** address) {
             // The address is stored before the write because nothing after the fault runs. With
             // PROT_NONE the page is mapped but not accessible, so the write raises SIGSEGV at
             // exactly that address.
             void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *address = page;
             *static_cast<volatile int*>(page) = 1;
         }},
        {"stack overflow", SIGSEGV, "SIGSEGV", [](const fs::path&, void**) { Recurse(0); }},
        {"read past the end of a mapped file", SIGBUS, "SIGBUS",
         [](const fs::path& dir, void** address) {
             // The new file has length 0, so the whole mapped page lies past its end and reading
             // it raises SIGBUS rather than SIGSEGV.
             int fd = open((dir / "empty").c_str(), O_RDWR | O_CREAT, 0600);
             void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
             *address = page;
             (void)*static_cast<volatile char*>(page);
         }},
        {"arithmetic fault", SIGFPE, "SIGFPE", [](const fs::path&, void**) { raise(SIGFPE); }},
        {"illegal instruction", SIGILL, "SIGILL", [](const fs::path&, void**) { raise(SIGILL); }},
        {"abort", SIGABRT, "SIGABRT", [](const fs::path&, void**) { abort(); }},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The child reports the fault address through a shared page.
        void** shared = static_cast<void**>(
            mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        *shared = nullptr;
        int status = CrashWith(Desc(), [&] { c.crash(m_dir, shared); });
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::string report = ReadFile(Dump(0));
        EXPECT_EQ(report.rfind("crash report\n", 0), 0u) << report;
        EXPECT_NE(report.find("\nsignal: " + std::to_string(c.signal) + " " + c.signalName + "\n"), std::string::npos)
            << report;
        EXPECT_NE(report.find(std::string("\nbuild: ") + kBuild + "\n"), std::string::npos);
        EXPECT_NE(report.find("\nregisters:\n"), std::string::npos);
        EXPECT_NE(report.find("\nmemory map:\n"), std::string::npos);
        EXPECT_GE(CountFrames(report), 2) << report;
        if (*shared) {
            EXPECT_NE(report.find("\naddress: " + Hex(*shared) + "\n"), std::string::npos) << report;
        }
        munmap(shared, 4096);
        // Frees number 0 again; otherwise the next case would write its dump under number 1 and
        // the test would read the old one.
        fs::remove(Dump(0));
    }
}

TEST_F(CrashTest, NormalDetailLeavesOutRegistersAndMemoryMap) {
    CrashWith(Desc(plat::CrashDetail::kNormal), [] { raise(SIGSEGV); });
    std::string report = ReadFile(Dump(0));
    // This also proves that a report was written: on an empty text the two checks for missing
    // sections would pass by themselves.
    EXPECT_NE(report.find("\nbacktrace:\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("registers:"), std::string::npos);
    EXPECT_EQ(report.find("memory map:"), std::string::npos);
}

TEST_F(CrashTest, TakesTheFirstFreeNumberAndKeepsEarlierDumps) {
    std::ofstream(Dump(0)) << "first";
    std::ofstream(Dump(1)) << "second";
    CrashWith(Desc(), [] { raise(SIGSEGV); });
    EXPECT_EQ(ReadFile(Dump(0)), "first");
    EXPECT_EQ(ReadFile(Dump(1)), "second");
    EXPECT_NE(ReadFile(Dump(2)).find("crash report"), std::string::npos);
    EXPECT_FALSE(fs::exists(Dump(3)));
}

TEST_F(CrashTest, WithAllTenNamesTakenTheOldestIsReplaced) {
    // Dump 6 gets the time 1000 and the others 1100 + n, from 1100 to 1109. The oldest file is
    // thus neither the first nor the last number, so picking by position would fail the test.
    for (int n = 0; n < 10; ++n) {
        std::ofstream(Dump(n)) << "old " << n;
        // Dump 6 is the oldest; the others count up from it.
        struct timespec times[2] = {{1000 + (n == 6 ? 0 : 100 + n), 0}, {1000 + (n == 6 ? 0 : 100 + n), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Dump(n).c_str(), times, 0), 0);
    }
    CrashWith(Desc(), [] { raise(SIGSEGV); });
    for (int n = 0; n < 10; ++n) {
        std::string text = ReadFile(Dump(n));
        if (n == 6)
            EXPECT_EQ(text.rfind("crash report\n", 0), 0u) << text;
        else
            EXPECT_EQ(text, "old " + std::to_string(n));
    }
}

TEST_F(CrashTest, CrashOnAnotherThreadNamesThatThread) {
    int status = CrashWith(Desc(), [] {
        std::thread worker([] {
            plat::CrashThreadStack stack;
            Recurse(0);
        });
        worker.join();
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    std::string report = ReadFile(Dump(0));
    size_t pid = report.find("\npid: ");
    size_t thread = report.find("\nthread: ");
    ASSERT_NE(pid, std::string::npos);
    ASSERT_NE(thread, std::string::npos) << report;
    // For "\npid: 4711\n" the value starts 6 characters after the first newline and ends at the
    // next one, 10 after it, which leaves 10 - 6 = 4 characters. "\nthread: " is 9 long.
    std::string pidValue = report.substr(pid + 6, report.find('\n', pid + 1) - pid - 6);
    std::string threadValue = report.substr(thread + 9, report.find('\n', thread + 1) - thread - 9);
    // On Linux a process's main thread has the process id as its thread id, so differing values
    // show that the worker was reported.
    EXPECT_NE(pidValue, threadValue);
    EXPECT_GE(CountFrames(report), 2) << report;
}

void ExitWith42(int) { _exit(42); }

TEST_F(CrashTest, UninstallBringsBackTheEarlierHandler) {
    int status = InChild([&] {
        signal(SIGSEGV, ExitWith42);
        std::string error;
        if (!plat::InstallCrashHandler(Desc(), &error)) _exit(100);
        if (!plat::CrashHandlerInstalled()) _exit(102);
        plat::UninstallCrashHandler();
        if (plat::CrashHandlerInstalled()) _exit(103);
        raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_FALSE(fs::exists(Dump(0)));
}

TEST_F(CrashTest, InstallRefusesAMissingFolderOrAnOverlongName) {
    std::string error;
    plat::CrashHandlerDesc desc = Desc();
    desc.folder = (m_dir / "missing").string();
    EXPECT_FALSE(plat::InstallCrashHandler(desc, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    desc = Desc();
    desc.namePrefix = std::string(5000, 'd');
    EXPECT_FALSE(plat::InstallCrashHandler(desc, &error));
    EXPECT_FALSE(plat::CrashHandlerInstalled());
}

TEST_F(CrashTest, AFolderRemovedAfterInstallStillEndsWithTheSignal) {
    plat::CrashHandlerDesc desc = Desc();
    fs::create_directory(m_dir / "gone");
    desc.folder = (m_dir / "gone").string();
    // The folder has to exist while the handler is installed, as a missing one is refused, and is
    // removed only then. The handler can write no dump here and must still let the signal end the
    // child.
    int status = CrashWith(desc, [&] {
        fs::remove(m_dir / "gone");
        raise(SIGSEGV);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
}

}  // namespace
