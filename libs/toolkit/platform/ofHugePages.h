// Large arrays that fill up at once fault their memory in page by page; with 2 MiB pages there
// are 512 times fewer faults. Only Linux offers them to ordinary programs (Windows asks for a
// privilege few accounts hold), so elsewhere these are plain allocations and no advice.
#pragma once

#include <cstddef>

// Asks for huge pages on the whole 2 MiB pages inside [data, data + bytes). Only a hint: the
// memory stays in small pages where the system refuses.
void ofAdviseHugePages(void* data, std::size_t bytes);

// Faults in the pages inside [data, data + bytes) now, ready for writing, so that the first
// writes there later clear no pages: for spreading the clearing of a large array about to be
// filled over several threads. Only where the system offers it (Linux from 5.14); a no-op
// elsewhere. The memory's contents do not change.
void ofFaultInPages(void* data, std::size_t bytes);

// A buffer of `capacity` bytes that is freed with std::free(), aligned to and advised for huge
// pages where that pays (from two huge pages on). Null when there is not that much memory.
char* ofAllocateLargeBuffer(std::size_t capacity);
