/*
 * Checks that a folder's lock has one holder at a time, among objects of one process as well as
 * between processes, and that it ends with its holder. A refused object gets the lock only by
 * calling Take again after the holder has released it or died.
 */
#include "platform/CFolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "tests/support/CTemporaryFolder.h"

namespace {

using Outcome = CFolderLock::Outcome;

TEST(CFolderLock, OneHolderAtATimeAndNoFileForIt) {
    CTemporaryFolder folder;
    CFolderLock first;
    CFolderLock second;
    EXPECT_EQ(first.Take(folder.Path()), Outcome::kHeld);
    EXPECT_EQ(first.Take(folder.Path()), Outcome::kHeld);  // already held: still held
    // Both objects live in one process, so the lock must belong to the object; POSIX record locks
    // from fcntl belong to the process and would not conflict here.
    EXPECT_EQ(second.Take(folder.Path()), Outcome::kHeldByOther);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(folder.Names(), std::set<std::string>{});

    first.Release();
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(second.Take(folder.Path()), Outcome::kHeld);
    EXPECT_EQ(first.Take(folder.Path()), Outcome::kHeldByOther);
    {
        CFolderLock elsewhere;  // another folder is another lock
        CTemporaryFolder other;
        EXPECT_EQ(elsewhere.Take(other.Path()), Outcome::kHeld);
    }
}

TEST(CFolderLock, AFolderThatCannotBeOpenedHasNoLock) {
    CTemporaryFolder folder;
    folder.Write("file", "not a folder");
    CFolderLock lock;
    EXPECT_EQ(lock.Take(folder / "missing/"), Outcome::kUnavailable);
    EXPECT_EQ(lock.Take(folder / "file"), Outcome::kUnavailable);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(CFolderLock, TheLockOfAProcessThatDiedIsNoLock) {
    CTemporaryFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Takes the lock, says so, and waits to be killed.
        CFolderLock lock;
        const char held = lock.Take(folder.Path()) == Outcome::kHeld ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char held = 0;
    // Blocks until the child has tried the lock, so the Take below cannot run ahead of it.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, 'y');

    CFolderLock lock;
    EXPECT_EQ(lock.Take(folder.Path()), Outcome::kHeldByOther);
    ::kill(pid, SIGKILL);
    int status = 0;
    // kill only sends the signal. Once waitpid returns, the child is gone and its descriptors are
    // closed.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(lock.Take(folder.Path()), Outcome::kHeld);
}

}  // namespace
