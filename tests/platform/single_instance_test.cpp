// The single-instance lock: in one process (flock locks of two opens
// conflict like two processes) and across forked children.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/window/single_instance.h"
#include "tests/platform/test_util.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using plat::InstanceLock;
using plat::InstanceResult;
using test_util::ScopedEnv;

// Gives a test an empty lock folder of its own, so locks of a running program or another test
// cannot interfere.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.Made()); }
    std::string Dir() const { return m_dir.string(); }

    TempFolder m_temp{"instance_test"};
    const fs::path m_dir = m_temp.Path();
};

TEST_F(SingleInstanceTest, SecondStartFindsTheFirstAndAsksItToRaise) {
    InstanceLock first;
    // The folder is passed in so that the default lookup through the environment plays no part
    // here.
    ASSERT_EQ(first.Acquire("My Game", Dir()), InstanceResult::kFirst);
    EXPECT_TRUE(first.Held());
    EXPECT_FALSE(first.TakeRaiseRequest());

    InstanceLock second;
    EXPECT_EQ(second.Acquire("My Game", Dir()), InstanceResult::kAnotherRunning);
    EXPECT_FALSE(second.Held());
    // A refused lock object can simply try again, and this leaves a second raise request for the
    // first.
    EXPECT_EQ(second.Acquire("My Game", Dir()), InstanceResult::kAnotherRunning);
    // Two requests before the pump looks: one raise.
    EXPECT_TRUE(first.TakeRaiseRequest());
    // Taking a request clears it, and both waiting requests were taken together.
    EXPECT_FALSE(first.TakeRaiseRequest());

    first.Release();
    // The same object that was refused twice now becomes the first, so no state is left over from
    // its failures.
    EXPECT_EQ(second.Acquire("My Game", Dir()), InstanceResult::kFirst);
}

TEST_F(SingleInstanceTest, OtherTitlesAndTheEmptyTitleNeverBlock) {
    InstanceLock game;
    ASSERT_EQ(game.Acquire("a/b", Dir()), InstanceResult::kFirst);

    // "a_b" sanitises like "a/b" but is another title.
    InstanceLock other;
    EXPECT_EQ(other.Acquire("a_b", Dir()), InstanceResult::kFirst);
    // Replacing unsafe characters is not enough to name a lock; the name must also tell apart
    // titles that look alike afterwards.
    EXPECT_NE(other.LockPath(), game.LockPath());

    InstanceLock untitled1, untitled2;
    // An empty title takes no lock, so two untitled programs run side by side, and neither asks
    // the titled game to raise.
    EXPECT_EQ(untitled1.Acquire("", Dir()), InstanceResult::kUnguarded);
    EXPECT_EQ(untitled2.Acquire("", Dir()), InstanceResult::kUnguarded);
    EXPECT_FALSE(game.TakeRaiseRequest());
}

TEST_F(SingleInstanceTest, LockNamesAreSafeFileNames) {
    // Path parts, non-ASCII letters, a newline, a title longer than a file name may be, and
    // punctuation.
    const std::string titles[] = {"../../etc/passwd", "Игра", "a b\nc", std::string(300, 'x'), "Game: The *Best*"};
    for (const std::string& title : titles) {
        std::string name = plat::InstanceLockName(title);
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_LT(name.size(), 100u);
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-"),
                  std::string::npos);
        // Taking the lock shows that the name works on a real file system, and its path must lie
        // directly in the given folder.
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(title, Dir()), InstanceResult::kFirst);
        EXPECT_EQ(fs::path(lock.LockPath()).parent_path(), m_dir);
    }
    EXPECT_EQ(plat::InstanceLockName("Game"), plat::InstanceLockName("Game"));
    EXPECT_NE(plat::InstanceLockName("Game"), plat::InstanceLockName("game"));
}

TEST_F(SingleInstanceTest, ALockThatCannotBeTakenLetsTheGameStart) {
    // A folder where the lock file should be, and a missing lock folder.
    fs::create_directory(m_dir / plat::InstanceLockName("Blocked"));
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("Blocked", Dir()), InstanceResult::kUnguarded);
    EXPECT_EQ(lock.Acquire("Game", (m_dir / "missing").string()), InstanceResult::kUnguarded);
    EXPECT_FALSE(lock.Held());
}

TEST_F(SingleInstanceTest, AKilledFirstCopyNeverBlocksAndItsRequestPipeIsReplaced) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        InstanceLock lock;
        char result = lock.Acquire("Crashy", Dir()) == InstanceResult::kFirst ? 'y' : 'n';
        ssize_t ignored = write(ready[1], &result, 1);
        (void)ignored;
        // Keeps the lock held until the parent kills the child; the child must never return into
        // the test framework.
        for (;;) pause();
    }
    char result = 0;
    // Blocks until the child has tried for the lock, so the next Acquire cannot come too early.
    ASSERT_EQ(read(ready[0], &result, 1), 1);
    ASSERT_EQ(result, 'y');
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("Crashy", Dir()), InstanceResult::kAnotherRunning);

    // SIGKILL runs no destructor, so the lock is freed by the kernel alone and whatever the child
    // left on disk stays.
    kill(child, SIGKILL);
    // Waits until the child is really gone; before that its descriptors could still hold the lock.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    ASSERT_EQ(lock.Acquire("Crashy", Dir()), InstanceResult::kFirst);
    InstanceLock second;
    EXPECT_EQ(second.Acquire("Crashy", Dir()), InstanceResult::kAnotherRunning);
    // The request must arrive through the new holder's pipe, not one left by the dead process.
    EXPECT_TRUE(lock.TakeRaiseRequest());
}

TEST_F(SingleInstanceTest, RaiseRequestCrossesProcesses) {
    // The child writes to the first pipe once it holds the lock; the parent writes to the second
    // once it has asked for the raise.
    int ready[2], asked[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(asked), 0);
    pid_t child = fork();
    if (child == 0) {
        InstanceLock lock;
        // _exit skips the destructors inherited from the parent, which would otherwise clean up
        // its temporary folder. The codes tell failures apart: 2 for the lock, 3 for the pipes, 1
        // for a wrong raise state.
        if (lock.Acquire("Shared", Dir()) != InstanceResult::kFirst) _exit(2);
        bool before = lock.TakeRaiseRequest();
        char go = 'r';
        if (write(ready[1], &go, 1) != 1 || read(asked[0], &go, 1) != 1) _exit(3);
        // No request may be waiting before the parent asks, and one must be there afterwards.
        _exit(!before && lock.TakeRaiseRequest() ? 0 : 1);
    }
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    InstanceLock second;
    EXPECT_EQ(second.Acquire("Shared", Dir()), InstanceResult::kAnotherRunning);
    ASSERT_EQ(write(asked[1], &go, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the first copy did not see the raise request";
    for (int fd : {ready[0], ready[1], asked[0], asked[1]}) close(fd);
}

TEST_F(SingleInstanceTest, DefaultFolderIsTheRuntimeFolderElseAPrivateCacheFolder) {
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", Dir().c_str());
        EXPECT_EQ(plat::DefaultInstanceLockFolder(), Dir());
    }
    fs::path cache = m_dir / "cache";
    fs::path folder = cache / "TWEngine-locks";
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.c_str());
    // Unset, relative and missing folders are all unusable and lead to the cache folder. The cast
    // gives the list a single element type.
    for (const char* runtime : {static_cast<const char*>(nullptr), "relative/run", "/no/such/folder"}) {
        ScopedEnv noRuntime("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(plat::DefaultInstanceLockFolder(), folder.string());
        struct stat st;
        // lstat looks at the entry itself, so a link would not pass for the folder it points to.
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        chmod(folder.c_str(), 0755);  // loosened: tightened again on the next call
    }
    // A link in place of the private folder is refused.
    fs::remove(folder);
    fs::create_directory(m_dir / "elsewhere");
    fs::create_directory_symlink(m_dir / "elsewhere", folder);
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(plat::DefaultInstanceLockFolder(), "");
    InstanceLock lock;
    // Without a folder argument the default is used; as that is refused here, the game starts
    // without a lock.
    EXPECT_EQ(lock.Acquire("Game"), InstanceResult::kUnguarded);
}

}  // namespace
