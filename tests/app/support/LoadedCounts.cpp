/*
 * Runs the program on a test's data folder and cuts its count lines out of the printed output, or
 * returns the reason when they never came.
 */
#include "LoadedCounts.h"

#include <gtest/gtest.h>

#include <fstream>

std::string countsLoadedFrom(const std::string& folder, AppHarness::Options options, std::string* stderrText) {
    std::ofstream(folder + "/courier_new.ttf", std::ios::binary) << AppHarness::bundledFont();
    options.arguments.insert(options.arguments.end(), {"--data", folder});
    AppHarness app(options);
    if (!app.start() || !app.waitForStdout(" pillars\n")) {
        return "no counts: " + app.lastError() + "\nstdout:\n" + app.stdoutText() + "\nstderr:\n" + app.stderrText();
    }
    const std::string out = app.stdoutText();
    if (stderrText != nullptr) {
        *stderrText = app.stderrText();
    }
    EXPECT_TRUE(app.waitForWindow()) << app.lastError();
    app.quitWithEscape();
    // The search goes back from the systems line to the line feed before it; with none, that line
    // came first and the whole output is returned.
    const std::size_t lineStart = out.rfind('\n', out.rfind(" systems\n"));
    return lineStart == std::string::npos ? out : out.substr(lineStart + 1);
}
