// GL tests need an X display. When gl_tests is started without one (as CTest does: the
// CROSSCOMPILING_EMULATOR set on the target is only read by CMake when cross-compiling), the
// process re-executes itself under tests/with-xvfb.sh before main, so each run gets its own
// virtual X server. Listing the tests needs no display and is left alone.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::vector<std::string> ownArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return args;
}

bool reexecUnderXvfb() {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("SATELLITES_XVFB_REEXEC")) return false;
    std::vector<std::string> args = ownArguments();
    for (const std::string& a : args)
        if (a.rfind("--gtest_list_tests", 0) == 0) return false;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0 || args.empty()) return false;
    exe[n] = '\0';
    setenv("SATELLITES_XVFB_REEXEC", "1", 1);  // never loop if the script fails to set DISPLAY
    const std::string script = std::string(SATELLITES_SOURCE_DIR) + "/tests/with-xvfb.sh";
    args[0] = exe;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(script.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(script.c_str(), argv.data());
    return false;  // exec failed: run without a display and let the fixture report it
}

const bool reexecuted = reexecUnderXvfb();

}  // namespace
