#include "ofExecutablePath.h"

#include <unistd.h>  // Required for: readlink(), chdir(), isatty()

#include <vector>

bool ofGetExecutablePath(std::string& path) {
    // readlink does not say how long the link is: grow the buffer until the path fits.
    std::vector<char> buffer(1024);
    while (buffer.size() <= (std::size_t(1) << 20)) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            break;
        }
        if (std::size_t(n) < buffer.size()) {
            path.assign(buffer.data(), std::size_t(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
    path.clear();
    return false;
}

bool ofChangeWorkingDirectory(const std::string& folder) {
    return chdir(folder.c_str()) == 0;
}

bool ofStderrIsTerminal() {
    return isatty(STDERR_FILENO);
}
