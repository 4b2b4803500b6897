#include "ofxCsv.h"

#include "ofLog.h"
#include "ofUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ofxCsv::ReadFunction readFunction = nullptr;  // null: read(2)

ssize_t readSome(int fd, void* buffer, std::size_t count) {
    return readFunction ? readFunction(fd, buffer, count) : ::read(fd, buffer, count);
}

void printOpenError(const std::string& filePath) {
    // Written directly, not through the log: this line is not subject to the log threshold.
    const std::string line = "[ofxCsv] Error opening " + filePath + ".\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Reads the whole descriptor into one malloc'd buffer. Returns false when a read failed; the
// bytes read before the failure are still returned.
bool readAll(int fd, std::size_t sizeHint, char*& data, std::size_t& size) {
    // One byte beyond the expected size, so that the read reporting the end of the file does not
    // force the buffer to grow.
    std::size_t capacity = std::max<std::size_t>(sizeHint + 1, 64 * 1024);
    data = static_cast<char*>(std::malloc(capacity));
    size = 0;
    if (!data) {
        return false;
    }
    while (true) {
        if (size == capacity) {
            const std::size_t grown = capacity * 2;
            char* bigger = static_cast<char*>(std::realloc(data, grown));
            if (!bigger) {
                return false;
            }
            data = bigger;
            capacity = grown;
        }
        const ssize_t n = readSome(fd, data + size, capacity - size);
        if (n > 0) {
            size += std::size_t(n);
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

void ofxCsv::setReadFunctionForTesting(ReadFunction function) {
    readFunction = function;
}

void ofxCsv::loadFile(std::string filePath) {
    loadFile(std::move(filePath), ",", "#");
}

void ofxCsv::loadFile(std::string filePath, std::string fileSeparator, std::string fileComments) {
    this->filePath = filePath;
    this->fileSeparator = fileSeparator;
    this->fileComments = fileComments;

    ofLogNotice() << "[ofxCsv] loadFile";
    ofLogNotice() << "         filePath: " << filePath;
    ofLogNotice() << "         fileSeparator: " << fileSeparator;
    ofLogNotice() << "         fileComments: " << fileComments;

    const std::string path = ofToDataPath(filePath, true);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        printOpenError(filePath);
        return;
    }
    struct stat info;
    // A directory opens fine on Linux but holds no lines: report it like a missing file rather
    // than loading an empty table in silence.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        printOpenError(filePath);
        return;
    }
    const std::size_t sizeHint = S_ISREG(info.st_mode) ? std::size_t(info.st_size) : 0;

    char* data = nullptr;
    std::size_t size = 0;
    const bool complete = readAll(fd, sizeHint, data, size);
    ::close(fd);
    std::shared_ptr<const char> buffer(data, [](const char* p) { std::free(const_cast<char*>(p)); });
    if (!complete) {
        // Keep only whole lines: a line cut by the failure would be a truncated record.
        const char* lastFeed = size ? static_cast<const char*>(memrchr(data, '\n', size)) : nullptr;
        size = lastFeed ? std::size_t(lastFeed - data) + 1 : 0;
    }

    std::size_t pos = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        pos = 3;
    }
    // Only a one-character marker can equal a line's first character taken as a string.
    const bool hasMarker = fileComments.size() == 1;
    const char marker = hasMarker ? fileComments[0] : '\0';

    std::vector<std::uint64_t> starts;
    starts.reserve(size / 32 + 1);
    while (pos < size && starts.size() < std::size_t(INT_MAX)) {
        const char* feed = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
        const std::size_t end = feed ? std::size_t(feed - data) : size;
        if (end > pos && !(hasMarker && data[pos] == marker)) {
            starts.push_back(pos);
        }
        pos = end + 1;
    }

    text = std::move(buffer);
    textSize = size;
    separator = fileSeparator;
    lineStarts = std::move(starts);
    grownFieldCounts.clear();
    invalidateCache();
    numRows = int(lineStarts.size());
}

void ofxCsv::invalidateCache() {
    cachedRow = -1;
    cachedFields.clear();
}

const std::vector<ofxCsv::FieldSpan>& ofxCsv::fieldsOf(std::size_t row) {
    if (cachedRow == (long long)row) {
        return cachedFields;
    }
    cachedFields.clear();
    cachedRow = (long long)row;
    const std::uint64_t begin = lineStarts[row];
    if (begin == noLine) {
        return cachedFields;
    }
    const char* data = text.get();
    const char* feed = static_cast<const char*>(std::memchr(data + begin, '\n', textSize - begin));
    const std::uint64_t end = feed ? std::uint64_t(feed - data) : textSize;
    if (separator.empty()) {
        cachedFields.push_back({begin, end});
        return cachedFields;
    }
    // The same cut as ofSplitString: whole-substring matches, scanning on after each one.
    const std::string_view line(data + begin, end - begin);
    std::size_t from = 0;
    while (true) {
        const std::size_t at = separator.size() == 1 ? line.find(separator[0], from) : line.find(separator, from);
        if (at == std::string_view::npos) {
            cachedFields.push_back({begin + from, end});
            return cachedFields;
        }
        cachedFields.push_back({begin + from, begin + at});
        from = at + separator.size();
    }
}

std::size_t ofxCsv::lineFieldCount(std::size_t row) {
    return fieldsOf(row).size();
}

int ofxCsv::getNumFields(int row) const {
    if (row < 0 || std::size_t(row) >= lineStarts.size()) {
        return 0;
    }
    // The cache is bookkeeping, not state: cutting the row in a const query is harmless.
    std::size_t count = const_cast<ofxCsv*>(this)->lineFieldCount(std::size_t(row));
    const auto grown = grownFieldCounts.find(std::size_t(row));
    if (grown != grownFieldCounts.end()) {
        count = std::max(count, grown->second);
    }
    return int(count);
}

void ofxCsv::allocateData(int row, int col) {
    if (row < 0 || col < 0) {
        return;
    }
    if (std::size_t(row) >= lineStarts.size()) {
        lineStarts.resize(std::size_t(row) + 1, noLine);
        numRows = int(lineStarts.size());
    }
    if (col >= getNumFields(row)) {
        grownFieldCounts[std::size_t(row)] = std::size_t(col) + 1;
    }
}

std::string ofxCsv::getString(int row, int col) {
    allocateData(row, col);
    if (row < 0 || col < 0) {
        return std::string();
    }
    const std::vector<FieldSpan>& fields = fieldsOf(std::size_t(row));
    if (std::size_t(col) >= fields.size()) {
        return std::string();  // a cell added by allocateData
    }
    const FieldSpan& f = fields[std::size_t(col)];
    return std::string(text.get() + f.begin, std::size_t(f.end - f.begin));
}

int ofxCsv::getInt(int row, int col) {
    return ofToInt(getString(row, col));
}
