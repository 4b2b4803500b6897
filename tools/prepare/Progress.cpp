/*
 * Adds up input sizes and keeps one line on standard error, redrawn in place. The constructor
 * decides once whether it is shown; update() then draws, and clear(), which the destructor also
 * calls, blanks it.
 */
#include "Progress.h"

#include "ofExecutablePath.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

// std::filesystem rather than stat: the C runtime's stat on Windows holds sizes in 32 bits.
int64_t totalBytes(const std::vector<std::string>& files) {
    int64_t total = 0;
    for (const std::string& path : files) {
        const std::filesystem::path file = std::filesystem::u8path(path);
        std::error_code problem;
        if (std::filesystem::is_regular_file(file, problem)) {
            const std::uintmax_t size = std::filesystem::file_size(file, problem);
            // On failure file_size returns the largest uintmax_t, which must not reach the sum.
            total += problem ? 0 : int64_t(size);
        }
    }
    return total;
}

// The size threshold also keeps `total` above zero for the percentage in update().
Progress::Progress(int64_t totalBytes)
    : enabled(ofStderrIsTerminal() && totalBytes > minimumBytes), total(totalBytes), start(Clock::now()),
      lastShown(start) {}

Progress::~Progress() {
    clear();
}

void Progress::clear() {
    if (shownLength > 0) {
        std::fprintf(stderr, "\r%*s\r", shownLength, "");
        std::fflush(stderr);
        shownLength = 0;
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
    const double seconds = std::chrono::duration<double>(now - start).count();
    const int length = std::fprintf(stderr, "\rread %.0f of %.0f MB (%.0f %%), %.0f rows/s   ", double(bytesSoFar) / 1e6,
                                    double(total) / 1e6, 100.0 * double(bytesSoFar) / double(total),
                                    double(rowsSoFar) / seconds);
    // Keeps the longest length since the last clear(): after lines of 50 and 48 columns, 50 are
    // blanked, leaving no tail behind.
    shownLength = std::max(shownLength, length - 1);  // the carriage return takes no column
    std::fflush(stderr);
}
