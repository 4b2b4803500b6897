#include "HugePages.h"

// Windows gives large pages only to accounts holding the "lock pages in memory" privilege, and
// only to memory allocated for them from the start: there is nothing to advise afterwards.
void adviseHugePages(void*, std::size_t) {}
