// Mail goes to a fake xdg-email on PATH that records its arguments.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mail/mail.h"
#include "tests/platform/test_util.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives a test its own folder with a bin directory inside and points PATH at that directory alone.
// A client is found there once InstallFakeClient has run; until then SendMail meets a system
// without one.
class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.Made());
        fs::create_directory(m_dir / "bin");
    }

    // A fake client that writes each argument followed by a NUL byte.
    void InstallFakeClient(int exitStatus) {
        // The script needs nothing from PATH itself: the shell has an absolute path, and printf is
        // built into the usual shells. NUL is the separator because an argument can hold newlines
        // and spaces but never a NUL byte.
        fs::path script = m_dir / "bin" / "xdg-email";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "for arg in \"$@\"; do printf '%s\\0' \"$arg\"; done > '" << Recorded().string()
                              << "'\nexit " << exitStatus << "\n";
        // The stream above is a temporary, so the script is closed and complete by now. Without
        // the execute bit a PATH search could not run it.
        chmod(script.c_str(), 0755);
    }

    // The shell creates this file as soon as the script runs, even with no arguments, so its
    // absence shows that no client was started.
    fs::path Recorded() const { return m_dir / "args"; }

    std::vector<std::string> RecordedArgs() const {
        std::ifstream in(Recorded(), std::ios::binary);
        std::vector<std::string> args;
        // Empty arguments survive: "--subject", NUL, NUL reads back as "--subject" and "". A
        // missing file gives an empty list.
        for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
        return args;
    }

    TempFolder m_temp{"mail_test"};
    // Initialised from m_temp and used by m_path, so these three members must stay in this order.
    const fs::path m_dir = m_temp.Path();
    // The fake client is the only xdg-email to be found.
    test_util::ScopedEnv m_path{"PATH", (m_dir / "bin").c_str()};
};

TEST_F(MailTest, EveryFieldArrivesVerbatimAsOneArgument) {
    InstallFakeClient(0);
    fs::path report = m_dir / "report 1.txt";
    fs::path log = m_dir / "gerr.log";
    std::ofstream(report) << "r";
    std::ofstream(log) << "l";

    plat::MailMessage message;
    message.recipient = "support@example.org";
    // Quotes, a command substitution, backticks and an ampersand: a shell that parsed this text
    // would alter it, and the comparison with the recorded arguments would fail.
    message.subject = "It's \"broken\"; $(touch " + (m_dir / "pwned").string() + ") `id` & more";
    message.body = "Line one\nline two with 'quotes' and \\ backslash\n\u00e9t\u00e9";
    message.attachments = {report.string(), log.string()};
    std::string error;
    ASSERT_EQ(plat::SendMail(message, &error), plat::MailResult::kHandedOver) << error;

    // Options come first and the address last, with one --attach before each file. The space in
    // "report 1.txt" must not split the path.
    std::vector<std::string> expected = {"--utf8",        "--subject", message.subject, "--body",
                                         message.body,    "--attach",  report.string(), "--attach",
                                         log.string(),    "support@example.org"};
    EXPECT_EQ(RecordedArgs(), expected);
    EXPECT_FALSE(fs::exists(m_dir / "pwned"));
}

TEST_F(MailTest, NoAttachmentsAndEmptyFields) {
    InstallFakeClient(0);
    plat::MailMessage message;
    message.recipient = "a@b";
    std::string error;
    ASSERT_EQ(plat::SendMail(message, &error), plat::MailResult::kHandedOver) << error;
    // Empty fields are still passed as empty arguments, so each option keeps its value and the
    // address is not taken for the body.
    std::vector<std::string> expected = {"--utf8", "--subject", "", "--body", "", "a@b"};
    EXPECT_EQ(RecordedArgs(), expected);
}

TEST_F(MailTest, MissingClientAndFailingClientAreReported) {
    struct Case {
        const char* name;
        int fakeStatus;  // -1: no xdg-email on PATH
        plat::MailResult result;
    };
    const Case cases[] = {
        {"not installed", -1, plat::MailResult::kNoClient},
        {"no mail client configured", 3, plat::MailResult::kNoClient},
        {"attachment missing", 2, plat::MailResult::kFailed},
        {"client failed", 4, plat::MailResult::kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the script of the previous row, so that -1 really means no client. On the first
        // row there is nothing to remove, which is no error.
        fs::remove(m_dir / "bin" / "xdg-email");
        if (c.fakeStatus >= 0) InstallFakeClient(c.fakeStatus);
        plat::MailMessage message;
        message.recipient = "someone@example.org";
        std::string error;
        EXPECT_EQ(plat::SendMail(message, &error), c.result);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(MailTest, RecipientsThatWouldBeOptionsOrQueriesAreRefused) {
    InstallFakeClient(0);
    // In turn: empty, no at sign, two that start with a dash and would read as options, one with a
    // query part, and two with control characters.
    const char* refused[] = {"",
                             "nobody",
                             "--attach=/etc/passwd@x",
                             "-x@y",
                             "a@b?attach=/home/user/.ssh/id_rsa",
                             "a@b\n--attach",
                             "a@b\x7f"};
    for (const char* recipient : refused) {
        SCOPED_TRACE(recipient);
        plat::MailMessage message;
        message.recipient = recipient;
        std::string error;
        EXPECT_EQ(plat::SendMail(message, &error), plat::MailResult::kFailed);
        EXPECT_NE(error.find("address"), std::string::npos) << error;
        // Holds for the whole loop because no row may start the client; one accepted address would
        // leave the file behind for the rows after it.
        EXPECT_FALSE(fs::exists(Recorded()));
    }
}

}  // namespace
