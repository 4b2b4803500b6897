/*
 * Runs a program in a forked child whose output goes to files in a fresh temporary folder, polls
 * until it ends or its time is up, then reads the files back and deletes them. Because the output
 * goes to files, a child that prints a lot cannot block on a full pipe while the parent only
 * polls. Each run's standard error is also handed to a GoogleTest listener, which prints what it
 * holds if the test fails and is emptied between tests.
 */
#include "ToolRun.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each run's standard error, kept for the test that made it: a test that fails shows them all,
// whatever its failed check printed.
class StandardErrorOfFailedTests : public testing::EmptyTestEventListener {
public:
    void keep(const std::string& command, const std::string& err) { runs.push_back({command, err}); }

private:
    // Drops anything kept outside a test, such as during suite set-up, so it is not shown under
    // the next one.
    void OnTestStart(const testing::TestInfo&) override { runs.clear(); }
    void OnTestEnd(const testing::TestInfo& test) override {
        if (test.result() != nullptr && test.result()->Failed()) {
            for (const auto& [command, err] : runs) {
                std::printf("--- standard error of %s ---\n%s%s--- end of its standard error ---\n", command.c_str(),
                            err.c_str(), err.empty() || err.back() == '\n' ? "" : "\n");
            }
            std::fflush(stdout);
        }
        runs.clear();
    }
    std::vector<std::pair<std::string, std::string>> runs;
};

// Owned by GoogleTest's list of listeners, in place before any test runs.
StandardErrorOfFailedTests* const standardErrors = [] {
    auto* listener = new StandardErrorOfFailedTests;
    testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();

}  // namespace

ToolRun runTool(const std::string& executable, const std::vector<std::string>& args, double timeoutSeconds) {
    ToolRun run;
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/satellites-toolrun-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return run;
    }
    const std::string folder = pattern;
    const std::string outPath = folder + "/out";
    const std::string errPath = folder + "/err";
    std::vector<std::string> all = {executable};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, which must stay unchanged until the fork;
    // execv needs the closing null.
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(executable.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, and the caller sees status 127.
        _exit(127);
    }
    int waitStatus = 0;
    const auto start = std::chrono::steady_clock::now();
    // waitpid returns 0 while the child still runs. After a failed fork the loop is skipped and
    // the status stays -1.
    while (pid > 0 && waitpid(pid, &waitStatus, WNOHANG) == 0) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeoutSeconds) {
            kill(pid, SIGKILL);
            // Reaps the killed child so no zombie remains; a death by signal is not a normal exit,
            // so the status stays -1.
            waitpid(pid, &waitStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (pid > 0 && WIFEXITED(waitStatus)) {
        run.status = WEXITSTATUS(waitStatus);
    }
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    std::string command = executable;
    for (const std::string& a : args) command += " " + a;
    keepStandardErrorOfRun(command, run.err);
    // rmdir removes only an empty folder, so both files go first.
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(folder.c_str());
    return run;
}

void keepStandardErrorOfRun(const std::string& command, const std::string& err) {
    standardErrors->keep(command, err);
}

ToolRun runPrepare(const std::vector<std::string>& args) {
    return runTool(SATELLITES_PREPARE_TOOL, args);
}
