// A progress line on standard error (bytes read, rows per second), shown only when standard
// error is a terminal and the input is large enough for the wait to be noticed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The size of the files together, those that cannot be looked at (pipes among them) as 0.
int64_t totalBytes(const std::vector<std::string>& files);

class Progress {
public:
    static constexpr int64_t minimumBytes = int64_t(8) << 20;

    // `totalBytes`: the size of everything this run will read.
    explicit Progress(int64_t totalBytes);
    ~Progress();  // clears the line if one is shown

    // Called per row; cheap, it looks at the clock only now and then.
    void update(int64_t bytesSoFar, int64_t rowsSoFar);
    // The input is read again from the start: rows per second count from now.
    void restart();
    // Blanks the line, if one is shown, so that what is printed next starts on a clean line.
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled = false;
    int shownLength = 0;  // characters on the line, 0 when none is shown
    int64_t total = 0;
    int64_t calls = 0;
    Clock::time_point start;
    Clock::time_point lastShown;
};
