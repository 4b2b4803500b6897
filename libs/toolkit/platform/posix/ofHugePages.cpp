#include "ofHugePages.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>  // Required for: madvise()
#ifdef __GLIBC__
#include <malloc.h>  // Required for: mallopt()
#endif

namespace {
constexpr std::size_t hugePageBytes = std::size_t(2) << 20;
}  // namespace

void ofAdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, so a range from 1 MiB to 7 MiB advises only 2 MiB to 6
    // MiB.
    const std::uintptr_t begin = (first + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const std::uintptr_t end = (first + bytes) & ~(hugePageBytes - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

namespace {

// Applies `advice` to the whole small pages inside [data, data + bytes).
void adviseWholePages(void* data, std::size_t bytes, int advice) {
    const std::uintptr_t page = 4096;
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + bytes) & ~(page - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, advice);  // a kernel without it refuses: fine
    }
}

}  // namespace

void ofFaultInPages(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    adviseWholePages(data, bytes, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

void ofGiveBackPages(void* data, std::size_t bytes) {
    adviseWholePages(data, bytes, MADV_DONTNEED);
}

void ofAllocateInLargeSteps() {
#ifdef __GLIBC__
    // A thread's heap is at most 64 MiB: with this padding each is opened for writing whole at once.
    mallopt(M_TOP_PAD, 64 << 20);
#endif
}

char* ofAllocateLargeBuffer(std::size_t capacity) {
    if (capacity < 2 * hugePageBytes) {
        return static_cast<char*>(std::malloc(capacity));
    }
    // aligned_alloc wants a size that is a multiple of the alignment: 5 MiB becomes 6 MiB.
    const std::size_t rounded = (capacity + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    char* data = static_cast<char*>(std::aligned_alloc(hugePageBytes, rounded));
    if (data) {
        ofAdviseHugePages(data, rounded);
    }
    return data;
}
