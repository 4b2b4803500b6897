#include "ofOpenForReading.h"

#include "ofWideText.h"

#include <fcntl.h>
#include <io.h>  // Required for: _wopen()

int ofOpenForReading(const std::string& path) {
    return _wopen(ofWiden(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
