/*
 * Advises the kernel to back a buffer with huge pages, ignoring any refusal.
 */
#include "HugePages.h"

#include <cstdint>
#include <sys/mman.h>

void adviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t hugePageBytes = std::uintptr_t(2) << 20;
    // Rounds inward to whole pages: 3 MiB starting at 1 MiB gives 2 to 4 MiB.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(hugePageBytes - 1);
    if (begin < end) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}
