/*
 * Exercises the log from both ends: the text that reaches log.txt and the text passed to a
 * replaceable output sink. Record is installed as that sink and gathers everything in g_output,
 * which is then compared with the file or with fixed text. The sink has to be in place before the
 * first message, or its opening lines would be missing from g_output.
 */
#include "framework/log.h"

#include "engine/core/debug_output.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string g_output;
void Record(const char* text) { g_output += text; }

}  // namespace

// The run's log is made once per process, so its first use is watched in a
// child process started in a fresh folder.
TEST(LogFile, FirstUseReplacesLogTxtAndWritesEveryLine) {
    TempFolder folder("framework_log");
    ASSERT_TRUE(folder.Made());
    const std::string& dir = folder.Path();
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the child starts.
    std::ofstream(dir + "/log.txt") << "an older run\n";
    // Exit code 2 means the folder could not be entered, 3 that file and sink text differ.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0) std::_Exit(2);
            logSetOutputSink(Record);
            LogError("x=%d", 5);
            LogAssert(true, "never");
            LogAssert(false, "a");
            LogErrorAssert(true, "never");
            LogErrorAssert(false, "e");
            LogWarningAssert(false, "w%s", "!");
            LogMessage(nullptr);
            LogMessage("ends its own line\n");
            LogWarning("%s", std::string(3000, 'z').c_str());
            // Every line reached the debug output too.
            std::exit(g_output == ReadFile("log.txt") ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    // The long warning is cut: "WARNING: " takes 9 characters and 1014 of the 3000 z's follow,
    // 1023 in all before the newline.
    EXPECT_EQ(ReadFile(dir + "/log.txt"),
              "##### LOG #####\nERROR: x=5\na\nERROR: e\nWARNING: w!\nends its own line\nWARNING: " +
                  std::string(1014, 'z') + "\n");
}

TEST(LogFile, AFileThatCannotBeOpenedStillFeedsTheDebugOutput) {
    g_output.clear();
    logOutputSink old = logSetOutputSink(Record);
    {
        CLogFile log("/nonexistent-folder/for/log");
        log.WriteLine("kept");
    }
    // The log object is gone by now, so anything written while closing it would have been recorded
    // too.
    logSetOutputSink(old);
    EXPECT_EQ(g_output, "kept\n");
}
