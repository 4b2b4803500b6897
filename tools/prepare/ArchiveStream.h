// libarchive over bytes pulled from below: one compressed stream (gzip, bzip2, xz, zstd, in
// layers where a server compressed twice) or a container (tar, zip) of members, each one
// decompressed as it is read. What the bytes are is libarchive's to tell, never the name.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct archive;

class ArchiveStream {
public:
    // Up to `size` bytes from below, 0 only at the end, -1 on a failure already reported below.
    using Pull = std::function<std::ptrdiff_t(char* into, std::size_t size)>;

    enum class Shape {
        Plain,       // no compression and no container: read the bytes as they are
        Compressed,  // one stream
        Container,   // members
    };

    // What `first` (the input's first bytes) shows: libarchive bids on them alone.
    static Shape shapeOf(const char* first, std::size_t size);

    ArchiveStream() = default;
    ~ArchiveStream();
    ArchiveStream(const ArchiveStream&) = delete;
    ArchiveStream& operator=(const ArchiveStream&) = delete;

    // Opens over `pull`; `members` also reads tar and zip. False with error() set.
    bool open(Pull pull, bool members);
    // The next member that holds bytes (folders and links are passed over); false at the end
    // or on a failure. A stream that is no container is one member named "".
    bool nextMember(std::string& name);
    // Up to `size` bytes of the member, 0 at its end, -1 on a failure.
    std::ptrdiff_t read(char* into, std::size_t size);
    const std::string& error() const { return errorText; }

private:
    friend struct ArchiveCallbacks;
    std::ptrdiff_t pullBlock(const void** into);
    bool failWith(const std::string& what);

    archive* reader = nullptr;
    Pull pull;
    std::string block;
    bool container = false;
    bool pullFailed = false;
    std::string errorText;
};
