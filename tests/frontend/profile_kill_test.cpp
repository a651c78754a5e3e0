// A profile delete killed between any two of its steps on disk: a forked
// child deletes and is SIGKILLed after its n-th step; the parent starts the
// store again and finds it as it was before the delete or as the delete
// leaves it, never in between.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "tests/frontend/profile_fixture.h"

namespace {

int g_stepsLeft = 0;
void KillAfterSteps(const char*) {
    if (--g_stepsLeft == 0) kill(getpid(), SIGKILL);
}

std::string Table(const std::vector<SRecord>& records) {
    std::string text;
    for (const SRecord& r : records) text += r.name + ":" + std::to_string(r.score) + ":" + std::to_string(r.difficulty) + " ";
    return text;
}

}  // namespace

class ProfileKillTest : public ProfileTest {
protected:
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(User()))
            files[entry.path().filename().string()] = Read(entry.path().filename().string());
        return files;
    }
    void Restore(const std::map<std::string, std::string>& files) const {
        for (const auto& entry : std::filesystem::directory_iterator(User())) std::filesystem::remove_all(entry);
        for (const auto& [name, bytes] : files) Write(name, bytes);
    }
    // Deletes the current profile in a child killed after its n-th step;
    // true when the kill came before the delete was through.
    static bool DeleteKilledAfter(int steps) {
        const pid_t child = fork();
        if (child == 0) {
            g_stepsLeft = steps;
            fileSetStepObserver(KillAfterSteps);
            DeleteCurrentProfile();
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return false;
    }
};

TEST_F(ProfileKillTest, ADeleteKilledAtAnyStepLeavesTheOldOrTheNewStore) {
    SetPlayerNames("");
    CreateProfile(u"\"a");
    GetCurrentProfile()->SetDifficulty(0);
    GetCurrentProfile()->SetLevelResult(0, 1, 50, 10.0f);
    CreateProfile(u"\"b");
    for (int difficulty : {0, 1, 2}) {
        GetCurrentProfile()->SetDifficulty(difficulty);
        GetCurrentProfile()->SetLevelResult(0, 1, 100 + difficulty, 10.0f);
    }
    const std::map<std::string, std::string> before = Files();
    const std::string oldTable = "Player2:102:2 Player2:101:1 Player2:100:0 Player1:50:0 ";
    ASSERT_EQ(Table(LoadRecords()), oldTable);

    int olds = 0, news = 0, steps = 1;
    for (;; ++steps) {
        ASSERT_LT(steps, 50) << "the delete never ended";
        Restore(before);
        NewRun();
        LoadProfile("Player2");
        ASSERT_EQ(Files(), before);
        const bool killed = DeleteKilledAfter(steps);

        // The next start.
        fileRemoveStaleSaves(User().c_str());
        NewRun();
        const std::vector<std::string> keys = GetProfileKeys();
        const std::string table = Table(LoadRecords());
        const std::string at = "killed after step " + std::to_string(steps);
        if (keys == std::vector<std::string>{"Player1", "Player2"}) {
            ++olds;
            EXPECT_TRUE(killed) << at;
            EXPECT_EQ(Files(), before) << at;
        } else {
            ++news;
            EXPECT_EQ(keys, std::vector<std::string>{"Player1"}) << at;
            EXPECT_EQ(table, "Player1:50:0 ") << at;
            EXPECT_FALSE(Exists("Player2.xml")) << at;
            EXPECT_EQ(Read("Player1.xml"), before.at("Player1.xml")) << at;
            // The next profile gets the key again, and nothing of the old one.
            ASSERT_NE(CreateProfile(u"\"c"), nullptr);
            EXPECT_EQ(GetCurrentProfile()->GetName(), "Player2") << at;
            EXPECT_TRUE(GetCurrentProfile()->HasNoResults()) << at;
            GetCurrentProfile()->SetLevelResult(0, 1, 10, 1.0f);
            EXPECT_EQ(Table(LoadRecords()), "Player1:50:0 Player2:10:0 ") << at;
        }
        for (const auto& [name, bytes] : Files())
            EXPECT_TRUE(name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) << name << ", " << at;
        EXPECT_FALSE(Exists("profile-delete.txt")) << at;
        if (!killed) break;
    }
    // Kills fell before the list was written and after it.
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 1);
    EXPECT_GE(steps, 8);
}
