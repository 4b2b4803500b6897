// gzip decompression with zlib, member after member (as `cat a.gz b.gz` makes), each member's
// checksum and length checked: libarchive's own gzip reader does not check them, and a damaged
// log must not pass for a whole one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

class GzipStream {
public:
    // Up to `size` compressed bytes, 0 only at the end, -1 on a failure said below.
    using Pull = std::function<std::ptrdiff_t(char* into, std::size_t size)>;

    // Whether `first`, a stream's first bytes, start as gzip: two bytes no text starts with.
    static bool startsGzip(const char* first, std::size_t size);

    explicit GzipStream(Pull below);
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    // Up to `size` decompressed bytes, 0 only at the end, -1 on a failure (error() says why; it
    // is empty when the failure was below).
    std::ptrdiff_t read(char* into, std::size_t size);
    const std::string& error() const { return errorText; }

private:
    Pull pull;
    z_stream z{};
    bool started = false;
    std::vector<char> raw;
    bool memberEnded = false;
    bool inputEnded = false;
    std::string errorText;
};
