#include "ofxCsv.h"

#include "ofHugePages.h"
#include "ofLog.h"
#include "ofOpenForReading.h"
#include "ofUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <sys/stat.h>
#include <unistd.h>

namespace {

ofxCsv::ReadFunction readFunction = nullptr;  // null: read(2)

ssize_t readSome(int fd, void* buffer, std::size_t count) {
    return readFunction ? readFunction(fd, buffer, count) : ::read(fd, buffer, count);
}

void printOpenError(const std::string& filePath) {
    // Not a log line: it is not subject to the log threshold.
    ofWriteOutput(stderr, "[ofxCsv] Error opening " + filePath + ".\n");
}

enum class ReadResult { complete, readError, outOfMemory };

// Reads the whole descriptor into one buffer. After a read error the bytes read before it are
// still returned; when a buffer cannot be allocated, `wanted` holds the size asked for.
ReadResult readAll(int fd, std::size_t sizeHint, char*& data, std::size_t& size, std::size_t& wanted) {
    // One byte beyond the expected size, so that the read reporting the end of the file does not
    // force the buffer to grow.
    std::size_t capacity = std::max<std::size_t>(sizeHint + 1, 64 * 1024);
    wanted = capacity;
    data = ofAllocateLargeBuffer(capacity);
    size = 0;
    if (!data) {
        return ReadResult::outOfMemory;
    }
    while (true) {
        if (size == capacity) {
            const std::size_t grown = capacity * 2;
            wanted = grown;
            char* bigger = ofAllocateLargeBuffer(grown);
            if (!bigger) {
                return ReadResult::outOfMemory;
            }
            std::memcpy(bigger, data, size);
            std::free(data);
            data = bigger;
            capacity = grown;
        }
        const ssize_t n = readSome(fd, data + size, capacity - size);
        if (n > 0) {
            size += std::size_t(n);
        } else if (n == 0) {
            return ReadResult::complete;
        } else if (errno != EINTR) {
            return ReadResult::readError;
        }
    }
}

// The offset of every kept line of data[pos, size): not empty, not a comment. Throws
// std::bad_alloc when the index does not fit in memory.
std::vector<std::uint64_t> keptLineStarts(const char* data, std::size_t pos, std::size_t size,
                                          const std::string& fileComments) {
    // Only a one-character marker can equal a line's first character taken as a string.
    const bool hasMarker = fileComments.size() == 1;
    const char marker = hasMarker ? fileComments[0] : '\0';

    // Reserving only takes address space: pages are touched as lines are stored.
    std::vector<std::uint64_t> starts;
    starts.reserve(size / 16 + 1);
    const std::size_t maxRows = std::size_t(INT_MAX);  // numRows must be able to count them
    // Called with each line [begin, end): keeps the non-empty lines that are not comments.
    auto keep = [&](std::size_t begin, std::size_t end) {
        if (end > begin && !(hasMarker && data[begin] == marker) && starts.size() < maxRows) {
            starts.push_back(begin);
        }
    };
#ifdef __SSE2__
    // Line feeds sixteen bytes at a time: most lines are short, so one library call per line
    // would cost more than the search itself.
    const __m128i feeds = _mm_set1_epi8('\n');
    std::size_t lineBegin = pos;
    for (; pos + 16 <= size; pos += 16) {
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos)), feeds)));
        while (mask) {
            const std::size_t feed = pos + unsigned(__builtin_ctz(mask));
            keep(lineBegin, feed);
            lineBegin = feed + 1;
            mask &= mask - 1;
        }
    }
    pos = lineBegin;
#endif
    while (pos < size) {
        const char* feed = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
        const std::size_t end = feed ? std::size_t(feed - data) : size;
        keep(pos, end);
        pos = end + 1;
    }
    return starts;
}

void logOutOfMemory(const std::string& filePath, std::size_t bytes) {
    ofLogError("ofxCsv") << "not enough memory to read " << filePath << " (" << bytes << " bytes)";
}

}  // namespace

void ofxCsv::setReadFunctionForTesting(ReadFunction function) {
    readFunction = function;
}

void ofxCsv::loadFile(std::string filePath) {
    loadFile(std::move(filePath), ",", "#");
}

int ofxCsv::openForLoading(const std::string& filePath, const std::string& fileSeparator,
                           const std::string& fileComments, struct stat& info) {
    ofLogNotice() << "[ofxCsv] loadFile";
    ofLogNotice() << "         filePath: " << filePath;
    ofLogNotice() << "         fileSeparator: " << fileSeparator;
    ofLogNotice() << "         fileComments: " << fileComments;

    const std::string path = ofToDataPath(filePath, true);
    const int fd = ofOpenForReading(path);
    if (fd < 0) {
        printOpenError(filePath);
        return -1;
    }
    // A directory opens fine on Linux but holds no lines: report it like a missing file rather
    // than loading an empty table in silence.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        printOpenError(filePath);
        return -1;
    }
    return fd;
}

void ofxCsv::loadFile(std::string filePath, std::string fileSeparator, std::string fileComments) {
    this->filePath = filePath;
    this->fileSeparator = fileSeparator;
    this->fileComments = fileComments;

    struct stat info;
    const int fd = openForLoading(filePath, fileSeparator, fileComments, info);
    if (fd < 0) {
        return;
    }
    const std::size_t sizeHint = S_ISREG(info.st_mode) ? std::size_t(info.st_size) : 0;

    char* data = nullptr;
    std::size_t size = 0;
    std::size_t wanted = 0;
    const ReadResult result = readAll(fd, sizeHint, data, size, wanted);
    ::close(fd);
    if (result == ReadResult::outOfMemory) {
        std::free(data);
        // The file's size where it has one; a pipe's, as far as it was read.
        logOutOfMemory(filePath, S_ISREG(info.st_mode) ? sizeHint : wanted);  // the table stays
        return;
    }
    if (result == ReadResult::readError) {
        // Keep only whole lines: a line cut by the failure would be a truncated record.
        const std::size_t lastFeed = std::string_view(data, size).rfind('\n');
        size = lastFeed == std::string_view::npos ? 0 : lastFeed + 1;
    }

    std::size_t pos = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        pos = 3;
    }
    std::shared_ptr<const char> buffer;
    std::vector<std::uint64_t> starts;
    try {
        // Owns the bytes from here on, also when this very step fails (the deleter then runs).
        buffer.reset(data, [](const char* p) { std::free(const_cast<char*>(p)); });
        starts = keptLineStarts(data, pos, size, fileComments);
    } catch (const std::bad_alloc&) {
        logOutOfMemory(filePath, size);  // and the table stays as it was
        return;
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
    cachedFields.count = 0;
}

const ofxCsv::FieldList& ofxCsv::fieldsOf(std::size_t row) const {
    if (cachedRow != (long long)row) {
        cachedRow = (long long)row;
        cutLine(row, cachedFields);
    }
    return cachedFields;
}

void ofxCsv::cutLine(std::size_t row, FieldList& fields) const {
    fields.count = 0;
    const std::uint64_t begin = lineStarts[row];
    if (begin == noLine) {
        return;
    }
    const char* data = text.get();
    if (separator.size() == 1) {
        cutAtCharacter(begin, fields);
        return;
    }
    const char* feed = static_cast<const char*>(std::memchr(data + begin, '\n', textSize - begin));
    const std::uint64_t end = feed ? std::uint64_t(feed - data) : textSize;
    if (separator.empty()) {
        fields.add(begin, end);
        return;
    }
    // The same cut as ofSplitString: whole-substring matches, scanning on after each one.
    const std::string_view line(data + begin, end - begin);
    std::size_t from = 0;
    while (true) {
        const std::size_t at = line.find(separator, from);
        if (at == std::string_view::npos) {
            fields.add(begin + from, end);
            return;
        }
        fields.add(begin + from, begin + at);
        from = at + separator.size();
    }
}

void ofxCsv::cutAtCharacter(std::uint64_t begin, FieldList& fields) const {
    // The common case, and the hot loop of reading a table: the line's end and its separators
    // are found together, sixteen bytes at a time where the platform allows.
    const char* data = text.get();
    const char sep = separator[0];
    std::uint64_t fieldBegin = begin;
    std::uint64_t p = begin;
#ifdef __SSE2__
    const __m128i separators = _mm_set1_epi8(sep);
    const __m128i feeds = _mm_set1_epi8('\n');
    while (p + 16 <= textSize) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        unsigned sepMask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, separators)));
        const unsigned feedMask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feeds)));
        if (feedMask) {
            sepMask &= (1u << __builtin_ctz(feedMask)) - 1;  // only separators before the feed
        }
        while (sepMask) {
            const std::uint64_t at = p + unsigned(__builtin_ctz(sepMask));
            fields.add(fieldBegin, at);
            fieldBegin = at + 1;
            sepMask &= sepMask - 1;
        }
        if (feedMask) {
            fields.add(fieldBegin, p + unsigned(__builtin_ctz(feedMask)));
            return;
        }
        p += 16;
    }
#endif
    for (; p < textSize && data[p] != '\n'; ++p) {
        if (data[p] == sep) {
            fields.add(fieldBegin, p);
            fieldBegin = p + 1;
        }
    }
    fields.add(fieldBegin, p);
}

int ofxCsv::getNumFields(int row) const {
    if (row < 0 || std::size_t(row) >= lineStarts.size()) {
        return 0;
    }
    std::size_t count = fieldsOf(std::size_t(row)).count;
    if (!grownFieldCounts.empty()) {
        const auto grown = grownFieldCounts.find(std::size_t(row));
        if (grown != grownFieldCounts.end()) {
            count = std::max(count, grown->second);
        }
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
    if (std::size_t(col) < fieldsOf(std::size_t(row)).count) {
        return;  // a cell of the file: the common case
    }
    if (col >= getNumFields(row)) {
        grownFieldCounts[std::size_t(row)] = std::size_t(col) + 1;
    }
}

const ofxCsv::FieldSpan* ofxCsv::cellSlow(int row, int col) {
    allocateData(row, col);
    if (row < 0 || col < 0) {
        return nullptr;
    }
    const FieldList& fields = fieldsOf(std::size_t(row));
    // Past the line's own fields lie only cells added by allocateData: empty.
    return std::size_t(col) < fields.count ? &fields[std::size_t(col)] : nullptr;
}

std::string ofxCsv::getString(int row, int col) {
    const FieldSpan* f = cell(row, col);
    return f ? std::string(text.get() + f->begin, std::size_t(f->end - f->begin)) : std::string();
}

int ofxCsv::getInt(int row, int col) {
    // The same as ofToInt(getString(row, col)), without making the string.
    const FieldSpan* f = cell(row, col);
    return f ? ofToInt(text.get() + f->begin, text.get() + f->end) : 0;
}

int ofxCsv::peekInt(int row, int col) const {
    if (row < 0 || col < 0 || std::size_t(row) >= lineStarts.size() || lineStarts[std::size_t(row)] == noLine) {
        return 0;
    }
    const char* data = text.get();
    if (separator.size() != 1) {
        // One list per thread, kept between calls: cutting a row must not cost an allocation.
        thread_local FieldList fields;
        cutLine(std::size_t(row), fields);
        if (std::size_t(col) >= fields.count) return 0;
        return ofToInt(data + fields[std::size_t(col)].begin, data + fields[std::size_t(col)].end);
    }
    // Cut only as far as the cell: a peek is mostly at the first cell of a long row.
    const char sep = separator[0];
    const auto cellEnd = [&](std::uint64_t p) {
        while (p < textSize && data[p] != sep && data[p] != '\n') ++p;
        return p;
    };
    std::uint64_t begin = lineStarts[std::size_t(row)];
    for (int skipped = 0; skipped < col; ++skipped) {
        begin = cellEnd(begin);
        if (begin >= textSize || data[begin] == '\n') return 0;
        ++begin;
    }
    return ofToInt(data + begin, data + cellEnd(begin));
}
