// Large buffers that fill up at once (the rows of an unsorted log, blocks of texts) fault in
// page by page; with huge pages there are 512 times fewer faults.
#pragma once

#include <cstddef>

// Asks the kernel to back the whole 2 MiB pages inside [data, data + bytes) with huge pages.
// Only a hint: nothing changes where the system does not offer them.
void adviseHugePages(void* data, std::size_t bytes);
