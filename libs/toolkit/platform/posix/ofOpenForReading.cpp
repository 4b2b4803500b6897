#include "ofOpenForReading.h"

#include <fcntl.h>  // Required for: open()

int ofOpenForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
