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

// Gives the pages inside [data, data + bytes) back to the system now, as the end of the process
// would: for spreading that work, which the end does on one thread, over several. Afterwards
// the memory reads as zeros, so call it only on memory that nothing reads or writes again.
// Only where the system offers it; a no-op elsewhere.
void ofGiveBackPages(void* data, std::size_t bytes);

// Many threads allocating small blocks at once (a string per record) grow the allocator's heaps
// a page at a time, and every step is a call that takes the process's memory-map lock for
// writing: the threads then mostly wait on one another. Asks the allocator to make room in
// large steps instead (memory that is never written stays unused). Only glibc has such a
// setting; a no-op elsewhere. Call it before the threads start.
void ofAllocateInLargeSteps();

// A buffer of `capacity` bytes that is freed with std::free(), aligned to and advised for huge
// pages where that pays (from two huge pages on). Null when there is not that much memory.
char* ofAllocateLargeBuffer(std::size_t capacity);
