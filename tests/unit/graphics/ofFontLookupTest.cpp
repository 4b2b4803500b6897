#include "ofFontLookup.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

TEST(ofFindSystemFontPath, OnlyRealMatchesGiveAPath) {
    struct Row { const char* name; const char* fileContains; } rows[] = {
        {"Liberation Mono", "LiberationMono-Regular"},  // full name (and family)
        {"liberation mono", "LiberationMono-Regular"},
        {"Liberation Mono Bold", "LiberationMono-Bold."},
        {"LiberationMono-Italic", "LiberationMono-Italic"},  // PostScript name
        // fontconfig would offer a substitute for each of these; that is not a match.
        {"Helvetica Neue", nullptr},
        {"Menlo Regular", nullptr},
        {"No Such Font 12345", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = ofFindSystemFontPath(row.name);
        if (row.fileContains == nullptr) {
            EXPECT_EQ("", path);
        } else {
            EXPECT_NE(std::string::npos, path.find(row.fileContains)) << path;
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitized suite leaves out the leaks of fontconfig's configuration parser (see
// tests/sanitizers/fontconfig_init.c) and no more: a pattern made through fontconfig, as the lookup makes
// its own, and then lost is still reported, and once a lookup has run the parser it is the only
// leak reported.
TEST(ofFindSystemFontPathDeathTest, APatternLostAfterALookupIsReportedAsTheOnlyLeak) {
    const auto failed = [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; };
    EXPECT_EXIT(
        {
            ofFindSystemFontPath("Liberation Mono");
            // Made and lost on a thread of its own, whose stack is gone by the leak check, so no
            // stale copy of the pointer keeps it reachable.
            std::thread([] { FcPatternCreate(); }).join();
            std::exit(0);
        },
        failed, "FcPatternCreate.*leaked in 1 allocation\\(s\\)");
}
#endif
