// The program's command line parsed as main parses it, for tests of its options.
#pragma once

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline CommandLine parseArguments(std::vector<const char*> args, const std::string& cwd = "/") {
    args.insert(args.begin(), "satellites");
    return parseCommandLine(int(args.size()), args.data(), cwd);
}

// Each case's arguments are a usage error with exactly its message.
struct UsageErrorCase {
    std::vector<const char*> args;
    std::string error;
};
inline void expectUsageErrors(const std::vector<UsageErrorCase>& cases) {
    for (const UsageErrorCase& c : cases) {
        SCOPED_TRACE(c.error);
        const CommandLine parsed = parseArguments(c.args);
        EXPECT_EQ(parsed.action, CommandLine::Action::UsageError);
        EXPECT_EQ(parsed.error, c.error);
    }
}
