// The loading progress line: only on a terminal, only once loading has taken a second, rewritten
// in place, and blanked before anything else is printed.
#include "LoadingProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Clock = LoadingProgress::Clock;

std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
    return text;
}

// Every call that looks at the clock: the first, then one in 1024.
void updateOften(LoadingProgress& progress, std::size_t done, std::size_t total) {
    for (int i = 0; i < 1024; ++i) progress.update("query rows", done, total);
}

}  // namespace

TEST(LoadingProgress, ShowsOnATerminalAfterASecondAndBlanksItsLine) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        LoadingProgress progress(out, true, Clock::now() - std::chrono::seconds(2));
        updateOften(progress, 1, 4);
        const std::string line = "\rloading the tables: query rows, 25 %   ";
        EXPECT_EQ(contents(out), line);
        std::fseek(out, 0, SEEK_END);
        progress.clear();
        // Spaces over every column written (the carriage return takes none).
        EXPECT_EQ(contents(out), line + "\r" + std::string(line.size() - 1, ' ') + "\r");
    }
    std::fclose(out);
}

TEST(LoadingProgress, SaysNothingWithinTheFirstSecondOrOffATerminal) {
    for (const bool terminal : {true, false}) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        {
            const Clock::time_point start = terminal ? Clock::now() : Clock::now() - std::chrono::seconds(5);
            LoadingProgress progress(out, terminal, start);
            updateOften(progress, 3, 4);
        }
        EXPECT_EQ(contents(out), "") << terminal;
        std::fclose(out);
    }
}
