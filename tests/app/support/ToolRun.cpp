#include "ToolRun.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ToolRun runTool(const std::string& executable, const std::vector<std::string>& args, double timeoutSeconds) {
    ToolRun run;
    char pattern[] = "/tmp/satellites-toolrun-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return run;
    }
    const std::string folder = pattern;
    const std::string outPath = folder + "/out";
    const std::string errPath = folder + "/err";
    std::vector<std::string> all = {executable};
    all.insert(all.end(), args.begin(), args.end());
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
        _exit(127);
    }
    int waitStatus = 0;
    const auto start = std::chrono::steady_clock::now();
    while (pid > 0 && waitpid(pid, &waitStatus, WNOHANG) == 0) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeoutSeconds) {
            kill(pid, SIGKILL);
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
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(folder.c_str());
    return run;
}

ToolRun runPrepare(const std::vector<std::string>& args) {
    return runTool(SATELLITES_PREPARE_TOOL, args);
}

ToolRun runPrepare(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return runPrepare(args);
}
