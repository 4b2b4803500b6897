#include "TablePieces.h"

#include "ofOpenForReading.h"
#include "ofxCsv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <unistd.h>

namespace {

TablePieces::ReadAtFunction readAtFunction = nullptr;  // null: ofReadAt

// Read at a time past a piece's end, for the rest of its last line.
constexpr std::uint64_t lastLineBytes = 4096;

// Bytes read into, not cleared when made or grown: only what was read into it is looked at.
// (Clearing a chunk for every piece read cost a browser's loading more than the reads did.)
class ReadBuffer {
public:
    explicit ReadBuffer(std::size_t size) : bytes(new char[size]), count(size) {}
    char* data() { return bytes.get(); }
    std::size_t size() const { return count; }
    // Twice the size, its first `kept` bytes as they were.
    void grow(std::size_t kept) {
        std::unique_ptr<char[]> larger(new char[count * 2]);
        std::memcpy(larger.get(), bytes.get(), kept);
        bytes = std::move(larger);
        count *= 2;
    }

private:
    std::unique_ptr<char[]> bytes;
    std::size_t count;
};

}  // namespace

void TablePieces::setReadAtForTesting(ReadAtFunction function) {
    readAtFunction = function;
}

TablePieces::TablePieces(const std::string& filePath, const Sizes& sizes)
    : filePath(filePath), chunkBytes(std::max<std::size_t>(sizes.chunkBytes, 16)) {
    fd = ofxCsv::openForLoading(filePath, ",", "#", opening);
    if (fd < 0) return;
    regular = S_ISREG(opening.st_mode);
    const std::uint64_t size = regular ? std::uint64_t(opening.st_size) : 0;
    std::size_t pieces = 1;
    if (regular) {
        const std::uint64_t least = std::max<std::uint64_t>(sizes.leastPieceBytes, 1);
        pieces = std::size_t(std::max<std::uint64_t>(1, std::min<std::uint64_t>(sizes.pieces, size / least)));
    }
    // No cut before byte 4: a line that starts after a byte order mark starts after no line feed,
    // so only the first piece, which reads the mark, can find it.
    const std::uint64_t firstCut = std::min<std::uint64_t>(size, 4);
    for (std::size_t k = 0; k <= pieces; ++k) {
        const std::uint64_t cut = size / pieces * k + size % pieces * k / pieces;
        bounds.push_back(k == 0 ? 0 : std::max(cut, firstCut));
    }
}

TablePieces::~TablePieces() {
    if (fd >= 0) ::close(fd);
}

long long TablePieces::readAt(char* buffer, std::size_t count, std::uint64_t offset) const {
    while (true) {
        long long n;
        if (regular) {
            const std::uint64_t size = bounds.back();
            if (offset >= size) return 0;
            count = std::size_t(std::min<std::uint64_t>(count, size - offset));
            n = readAtFunction ? readAtFunction(fd, buffer, count, offset) : ofReadAt(fd, buffer, count, offset);
            if (n == 0) foundShorter = true;  // the end came before the size it had
        } else {
            n = (long long)::read(fd, buffer, count);
        }
        if (n >= 0 || errno != EINTR) return n;
    }
}

TablePieces::Outcome TablePieces::read(std::size_t k, Lines& lines, const std::atomic<bool>* stop) const {
    const std::uint64_t begin = regular ? bounds[k] : 0;
    const std::uint64_t end = regular ? bounds[k + 1] : UINT64_MAX;
    // A piece that starts inside a line leaves that line to the piece before: reading from the
    // byte before its start, everything up to the first line feed is skipped (only that feed,
    // when the piece starts right after one).
    bool skipping = begin > 0;
    std::uint64_t next = skipping ? begin - 1 : 0;  // offset of the next read
    std::uint64_t base = next;                       // offset of buffer[0]
    bool markChecked = skipping;                     // the byte order mark, at the file's start only
    ReadBuffer buffer(chunkBytes);
    std::size_t have = 0;      // bytes in the buffer
    std::size_t from = 0;      // where the unfinished line starts in the buffer
    std::size_t scanned = 0;   // bytes already searched for a line feed

    const auto keep = [&](std::size_t lineBegin, std::size_t lineEnd) {
        const char* bytes = buffer.data();
        if (lineEnd > lineBegin && bytes[lineBegin] != '#') lines.line(bytes + lineBegin, bytes + lineEnd);
    };
    while (true) {
        if (stop && stop->load(std::memory_order_relaxed)) return Outcome::stopped;
        if (have == buffer.size()) buffer.grow(have);  // a line longer than a chunk
        // Past the piece's end only its last line is wanted, not another chunk.
        const std::uint64_t wanted = std::max<std::uint64_t>(next < end ? end - next : 0, lastLineBytes);
        const long long n = readAt(buffer.data() + have, std::size_t(std::min<std::uint64_t>(buffer.size() - have, wanted)), next);
        if (n < 0) return Outcome::readError;
        const bool atEnd = n == 0;
        have += std::size_t(n);
        next += std::uint64_t(n);
        if (!markChecked) {
            // A file shorter than a mark still has its line feeds looked for.
            if (have < 3 && !atEnd) continue;
            markChecked = true;
            if (have >= 3 && std::memcmp(buffer.data(), "\xEF\xBB\xBF", 3) == 0) from = scanned = 3;
        }
        while (const void* found = std::memchr(buffer.data() + scanned, '\n', have - scanned)) {
            const std::size_t feed = std::size_t(static_cast<const char*>(found) - buffer.data());
            if (skipping) {
                skipping = false;
            } else {
                if (base + from >= end) return Outcome::complete;  // the next piece's first line
                keep(from, feed);
            }
            from = scanned = feed + 1;
        }
        scanned = have;
        if (atEnd) {
            // The file's last line, without a line feed.
            if (!skipping && have > from && base + from < end) keep(from, have);
            return Outcome::complete;
        }
        if (skipping) {
            // Still inside the line the piece before owns: nothing of it is kept.
            base += have;
            have = from = scanned = 0;
            continue;
        }
        if (base + from >= end) return Outcome::complete;
        // The unfinished line moves to the front; the rest of the buffer is free for the next read.
        std::memmove(buffer.data(), buffer.data() + from, have - from);
        base += from;
        have -= from;
        scanned -= from;
        from = 0;
    }
}

bool TablePieces::unchanged() const {
    if (!regular) return true;
    struct stat now;
    return !foundShorter && ::fstat(fd, &now) == 0 && now.st_size == opening.st_size &&
           ofModifiedNanoseconds(now) == ofModifiedNanoseconds(opening);
}
