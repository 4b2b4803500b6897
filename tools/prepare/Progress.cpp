#include "Progress.h"

#include <cstdio>
#include <unistd.h>

Progress::Progress(int64_t totalBytes)
    : enabled(isatty(STDERR_FILENO) && totalBytes > minimumBytes), total(totalBytes), start(Clock::now()),
      lastShown(start) {}

Progress::~Progress() {
    if (shown) {
        std::fputc('\n', stderr);
    }
}

void Progress::restart() {
    start = Clock::now();
}

void Progress::update(int64_t bytesSoFar, int64_t rowsSoFar) {
    // Reading the clock for every row would cost more than the row.
    if (!enabled || (++calls & 4095) != 0) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now - lastShown < std::chrono::milliseconds(250)) {
        return;
    }
    lastShown = now;
    shown = true;
    const double seconds = std::chrono::duration<double>(now - start).count();
    std::fprintf(stderr, "\rread %.0f of %.0f MB (%.0f %%), %.0f rows/s   ", double(bytesSoFar) / 1e6,
                 double(total) / 1e6, 100.0 * double(bytesSoFar) / double(total), double(rowsSoFar) / seconds);
    std::fflush(stderr);
}
