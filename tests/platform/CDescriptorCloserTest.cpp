/*
 * Checks the step from a descriptor limit to the highest number to close, then each way of closing
 * in a forked process. The fork is needed because closing everything from 20 on would also take
 * descriptors the test runner uses. The copy plants descriptors, closes them and answers through
 * its exit code: 1 or 2 for a failed set-up, 3 when too much was closed, 4 when too little was.
 */
#include "platform/CDescriptorCloser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace {

TEST(CDescriptorCloser, HighestNumberIsBelowTheLimitAndNeverPastTheLargestInt) {
    struct Case {
        const char* name;
        rlim_t limit;
        int highest;
    };
    // As an int, 2^32 + 1024 would wrap to 1024 and leave every descriptor above that open, so
    // limits this large must give INT_MAX.
    const rlim_t bit31 = rlim_t{1} << 31;
    const rlim_t bit32 = rlim_t{1} << 32;
    const std::vector<Case> cases = {
        {"no descriptor at all", 0, -1},
        {"one descriptor", 1, 0},
        {"the usual soft limit", 1024, 1023},
        {"the usual hard limit", 1048576, 1048575},
        {"INT_MAX", static_cast<rlim_t>(INT_MAX), INT_MAX - 1},
        {"one above INT_MAX", bit31, INT_MAX},
        {"above INT_MAX, negative as an int", bit31 + 1024, INT_MAX},
        {"2^32, zero as an int", bit32, INT_MAX},
        {"2^32 + 1024, 1024 as an int", bit32 + 1024, INT_MAX},
        {"RLIM_INFINITY", RLIM_INFINITY, INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDescriptorCloser::HighestNumber(c.limit), c.highest) << c.name;
    }
}

// What a forked copy finds after closing from kFirst on: 0 when the descriptor below kFirst is
// still open and each one planted from kFirst on is closed, also the one at the highest number
// the limit allows (raised as far as the hard limit lets, at most 65,536).
constexpr int kFirst = 20;

int CloseInACopy(CDescriptorCloser::Method method) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Raises the soft limit but never lowers it: a soft 1024 under a hard 1048576 becomes 65536,
    // and the highest number planted is then 65535.
    limit.rlim_cur = std::max(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 65536));
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const int highest = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536) - 1);
    const int opened = ::open("/dev/null", O_RDONLY);  // no close-on-exec
    const int planted[] = {kFirst, kFirst + 1, 1000, highest};
    if (opened < 0 || ::dup2(opened, kFirst - 1) < 0) {
        return 1;
    }
    for (int fd : planted) {
        if (::dup2(opened, fd) < 0) {
            return 2;
        }
    }
    const CDescriptorCloser closer;
    closer.CloseFrom(kFirst, method);
    if (::fcntl(kFirst - 1, F_GETFD) < 0) {
        return 3;
    }
    for (int fd : planted) {
        // EBADF tells a closed descriptor from a call that failed for another reason.
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            return 4;
        }
    }
    return 0;
}

TEST(CDescriptorCloser, EachMethodClosesEveryDescriptorFromTheFirstOn) {
    using Method = CDescriptorCloser::Method;
    for (Method method : {Method::kCloseRange, Method::kListed, Method::kEveryNumber}) {
        SCOPED_TRACE(static_cast<int>(method));
        const pid_t copy = ::fork();
        ASSERT_GE(copy, 0);
        // The copy leaves through _exit, so it neither runs the runner's exit handlers nor flushes
        // its buffered output a second time.
        if (copy == 0) {
            ::_exit(CloseInACopy(method));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
