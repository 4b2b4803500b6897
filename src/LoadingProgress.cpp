/*
 * Repaints one status line in place: update() passes the first of every 1024 calls on to show(),
 * which limits repaints by time, and shownLength tells clear() how much to blank.
 */
#include "LoadingProgress.h"

#include "ofExecutablePath.h"

#include <algorithm>

LoadingProgress::LoadingProgress() : LoadingProgress(stderr, ofStderrIsTerminal(), Clock::now()) {}

LoadingProgress::LoadingProgress(std::FILE* out, bool terminal, Clock::time_point start)
    : out(out), terminal(terminal), start(start), lastShown(start) {}

LoadingProgress::~LoadingProgress() {
    clear();
}

void LoadingProgress::update(const char* step, std::size_t done, std::size_t total) {
    // Reading the clock for every row would cost more than the row.
    if ((calls++ & 1023) != 0) return;
    show(step, done, total);
}

void LoadingProgress::show(const char* step, std::size_t done, std::size_t total) {
    if (!terminal) return;
    const Clock::time_point now = Clock::now();
    // Nothing appears during the first second. The 250 ms spacing applies while a line is up, so
    // the first line after a clear() need not wait for it.
    if (now - start < std::chrono::seconds(1) || (shownLength > 0 && now - lastShown < std::chrono::milliseconds(250))) {
        return;
    }
    lastShown = now;
    const double percent = total > 0 ? 100.0 * double(done) / double(total) : 100.0;
    char line[160];
    const int length = std::snprintf(line, sizeof line, "loading the tables: %s, %.0f %%   ", step, percent);
    // Padded over what a longer earlier line left.
    std::fprintf(out, "\r%-*s", shownLength, line);
    // Keeps the greatest length so far, so that clear() also blanks the columns of a longer
    // earlier line.
    shownLength = std::max(shownLength, length);
    std::fflush(out);
}

void LoadingProgress::clear() {
    if (shownLength == 0) return;
    std::fprintf(out, "\r%*s\r", shownLength, "");
    std::fflush(out);
    shownLength = 0;
}
