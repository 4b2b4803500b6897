#include "OutputFolder.h"

#include "FileSystem.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

OutputFolder::~OutputFolder() {
    for (const Created& folder : created) {
        signalCleanup::forget(folder.cleanup);
    }
}

bool OutputFolder::create(const std::string& path, std::string& error) {
    // Each prefix of the path that ends before a '/', then the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (platform::makeFolder(prefix)) {
            created.push_back(Created{prefix, signalCleanup::removeFolder(prefix)});
        } else {
            struct stat info {};
            if (errno != EEXIST || stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
                error = "cannot create " + path + ": " + (errno == EEXIST ? prefix + " is not a folder" : std::strerror(errno));
                removeCreated();
                return false;
            }
        }
        if (end == std::string::npos) {
            return true;
        }
    }
}

void OutputFolder::removeCreated() {
    while (!created.empty()) {
        platform::removeFolder(created.back().path.c_str());
        signalCleanup::forget(created.back().cleanup);
        created.pop_back();
    }
}
