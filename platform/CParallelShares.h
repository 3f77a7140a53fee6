#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <system_error>
#include <thread>

#include "platform/CBackgroundTask.h"

// Work on the items 0 to count - 1 split into shares, each on a background task of its own and
// the first on the calling thread, when there are enough items for it to pay: at most
// `mostShares` (and kMaxShares) shares, one per processor, each of at least `itemsPerShare`
// items. A share whose
// thread cannot be started is done on the calling thread. Run returns once every share is done;
// an exception that left a share is thrown again there.
class CParallelShares {
  public:
    static constexpr size_t kMaxShares = 16;

    // Calls `work(begin, end)` once for each share of the items; the shares run at the same
    // time, so that `work` must only touch what belongs to its own items.
    template <class Work>
    static void Run(size_t count, size_t itemsPerShare, size_t mostShares, Work work) {
        if (count == 0) {
            return;
        }
        const size_t perShare = std::max<size_t>(itemsPerShare, 1);
        const size_t shares =
            count < perShare * 2
                ? 1
                : std::min<size_t>({kMaxShares, std::max<size_t>(mostShares, 1), count / perShare,
                                    std::max(1u, std::thread::hardware_concurrency())});
        // The other shares, waited for before this function leaves, also by an exception.
        std::array<CBackgroundTask<>, kMaxShares - 1> others;
        const size_t share = (count + shares - 1) / shares;
        for (size_t k = 1; k < shares; ++k) {
            const size_t begin = std::min(count, k * share);
            const size_t end = std::min(count, (k + 1) * share);
            try {
                others[k - 1].Start([&work, begin, end]() { work(begin, end); });
            } catch (const std::system_error&) {
                work(begin, end);  // no thread for it: done here
            }
        }
        work(0, std::min(count, share));
        for (CBackgroundTask<>& other : others) {
            other.Get();
        }
    }
};
