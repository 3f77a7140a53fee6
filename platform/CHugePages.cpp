#include "platform/CHugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

// Below this, the block is smaller than one huge page and there is nothing to gain.
constexpr size_t kHugePageBytes = size_t{2} << 20;
constexpr uintptr_t kPageBytes = 4096;

}  // namespace

void CHugePages::Prefer(const void* data, size_t bytes) {
#if defined(MADV_HUGEPAGE)
    if (data == nullptr || bytes < kHugePageBytes) {
        return;
    }
    const uintptr_t start =
        (reinterpret_cast<uintptr_t>(data) + kPageBytes - 1) & ~(kPageBytes - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPageBytes - 1);
    if (end > start) {
        // Only advice: a refusal leaves ordinary pages.
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}
