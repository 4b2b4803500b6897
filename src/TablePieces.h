// A table file read in pieces cut at line boundaries, so that several threads can cut and parse
// one file at once and no buffer ever holds the whole of it.
//
// A piece of a regular file is a byte range [bounds[k], bounds[k + 1]) and owns the lines that
// start inside it (a line starts at byte 0, after the byte order mark, or after a line feed);
// its last line may run on past the range. So the pieces' lines, taken in piece order, are the
// file's lines in file order, wherever the bounds fall. Anything else (a pipe, a FIFO, a device)
// is a single piece, read from start to end. Lines are cut at line feeds only, as ofxCsv cuts
// them: a carriage return stays part of the line.
//
// Pieces are independent: read them in any order, on any threads, each once (a single thread
// reading piece 0, 1, ... in turn gets the same lines).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

class TablePieces {
public:
    struct Sizes {
        std::size_t pieces = 1;               // wanted; fewer for a small file, one for a pipe
        std::size_t leastPieceBytes = 1 << 20;  // a regular file is cut no finer than this
        std::size_t chunkBytes = 1 << 20;       // read at a time (grown for a longer line)
    };

    // Receives a piece's kept lines: not empty, not a comment ('#' first), without the line feed.
    class Lines {
    public:
        virtual void line(const char* begin, const char* end) = 0;

    protected:
        ~Lines() = default;
    };

    // How reading a piece ended.
    enum class Outcome {
        complete,
        readError,  // every whole line before the failure was given
        stopped,    // the stop flag was seen
    };

    // Opens `filePath` as ofxCsv::loadFile does (its notice lines, and its error line for a file
    // that cannot be opened or is a directory; then the table has no pieces).
    TablePieces(const std::string& filePath, const Sizes& sizes);
    ~TablePieces();
    TablePieces(const TablePieces&) = delete;
    TablePieces& operator=(const TablePieces&) = delete;

    const std::string& name() const { return filePath; }
    bool opened() const { return fd >= 0; }
    // A regular file, which can be read more than once; otherwise a pipe or the like.
    bool rereadable() const { return regular; }
    std::size_t count() const { return opened() ? bounds.size() - 1 : 0; }
    // The size of a regular file when it was opened; 0 for a pipe.
    std::uint64_t size() const { return bounds.empty() ? 0 : bounds.back(); }

    // Gives piece k's kept lines to `lines`, in file order. `stop` (may be null) is looked at
    // between reads.
    Outcome read(std::size_t k, Lines& lines, const std::atomic<bool>* stop) const;

    // Once every piece is read: whether the file stayed as it was opened (same size and
    // modification time, and never found shorter). Always true for a pipe.
    bool unchanged() const;

    // Replaces the call that reads at an offset (nullptr: ofReadAt again). Only for tests that
    // change a table while it is read or fail a read part-way.
    using ReadAtFunction = long long (*)(int fd, void* buffer, std::size_t count, unsigned long long offset);
    static void setReadAtForTesting(ReadAtFunction function);

private:
    // Up to `count` bytes at `offset` (a regular file: never past the size it had when opened;
    // a pipe: the next bytes, `offset` unused): the bytes read, 0 at the end, -1 on an error.
    long long readAt(char* buffer, std::size_t count, std::uint64_t offset) const;

    std::string filePath;
    int fd = -1;
    bool regular = false;
    struct stat opening {};
    std::size_t chunkBytes;
    std::vector<std::uint64_t> bounds;  // pieces + 1 offsets, the last one the size
    mutable std::atomic<bool> foundShorter{false};
};
