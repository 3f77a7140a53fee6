#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/CParallelWork.h"

// Work on the items 0 to count - 1 split into shares, done at the same time on the threads of a
// CParallelWork (the calling thread among them), when there are enough items for it to pay: at
// most `mostShares` (and kMaxShares) shares, one per processor, each of at least `itemsPerShare`
// items. Shares whose threads cannot be started are done on the threads there are. Run returns
// once every share is done; an exception that left a share is thrown again there.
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
                                    CParallelWork::Processors()});
        const size_t share = (count + shares - 1) / shares;
        CParallelWork::ForEach(shares, shares, [&work, count, share](size_t k) {
            work(std::min(count, k * share), std::min(count, (k + 1) * share));
        });
    }
};
