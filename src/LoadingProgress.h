// A line on standard error that says how far loading has come: shown only when standard error
// is a terminal and loading has already taken more than a second, rewritten in place now and
// then, and blanked before anything else is printed and when loading ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

class LoadingProgress {
public:
    using Clock = std::chrono::steady_clock;

    // Standard error, shown when it is a terminal, loading counted from now.
    LoadingProgress();
    LoadingProgress(std::FILE* out, bool terminal, Clock::time_point start);
    ~LoadingProgress();
    LoadingProgress(const LoadingProgress&) = delete;
    LoadingProgress& operator=(const LoadingProgress&) = delete;

    // `done` of `total` in the step named `step` ("query rows", ...). Cheap enough to call per
    // row: it looks at the clock only now and then.
    void update(const char* step, std::size_t done, std::size_t total);
    // The same for a caller that comes by only now and then: looks at the clock every time.
    void show(const char* step, std::size_t done, std::size_t total);
    // Blanks the line, if one is shown, so that what is printed next starts on a clean line.
    void clear();

private:
    std::FILE* out;
    bool terminal;
    Clock::time_point start;
    Clock::time_point lastShown;
    unsigned calls = 0;
    int shownLength = 0;  // characters on the line, 0 when none is shown
};
