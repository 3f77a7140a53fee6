#pragma once

#include <sys/resource.h>

// Closes every descriptor from a number on in a process about to run another program, so that
// none that a library opened without close-on-exec reaches that program.
//
// The object is made before a fork, and CloseFrom is called in the forked copy, where only
// async-signal-safe calls may be made: it allocates nothing, takes no lock and never throws.
// Its calls: close_range, open, getdents64, lseek and close.
class CDescriptorCloser {
  public:
    // The ways to close, each used when the one before it is not available.
    enum class Method {
        kCloseRange,   // close_range(2), from Linux 5.9 on
        kListed,       // the descriptors listed in /proc/self/fd
        kEveryNumber,  // close(2) on every number up to the highest that the limit allows
    };

    // Reads the descriptor limit, for kEveryNumber.
    CDescriptorCloser();

    // Closes every descriptor numbered `first` or above, by `method` or, when that is not
    // available, by the methods after it.
    void CloseFrom(int first, Method method = Method::kCloseRange) const;

    // The highest number a descriptor can have under the soft limit `limit`: limit - 1, and
    // INT_MAX, the highest number there is, for any limit above it and for RLIM_INFINITY;
    // -1 for a limit of 0.
    static int HighestNumber(rlim_t limit);

  private:
    int m_highest;
};
