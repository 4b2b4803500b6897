/*
 * Turns pulled compressed bytes into plain ones through one zlib state kept for the object's life.
 * read() refills raw only once zlib has used up its input, so leftovers carry into the next call.
 * memberEnded and inputEnded together tell a proper end from a truncated one.
 */
#include "GzipStream.h"

namespace {

constexpr std::size_t compressedBytes = std::size_t(256) << 10;

}  // namespace

bool GzipStream::startsGzip(const char* first, std::size_t size) {
    return size >= 2 && static_cast<unsigned char>(first[0]) == 0x1F && static_cast<unsigned char>(first[1]) == 0x8B;
}

GzipStream::GzipStream(Pull below) : pull(std::move(below)), raw(compressedBytes) {
    // 15: the largest window; +16: a gzip header and trailer, checked.
    started = inflateInit2(&z, 15 + 16) == Z_OK;
}

GzipStream::~GzipStream() {
    if (started) {
        inflateEnd(&z);
    }
}

std::ptrdiff_t GzipStream::read(char* into, std::size_t wanted) {
    if (!started) {
        errorText = "cannot be decompressed: zlib cannot start";
        return -1;
    }
    z.next_out = reinterpret_cast<Bytef*>(into);
    z.avail_out = uInt(wanted);
    // Stops at the first output, so a call may return less than wanted; input that yields nothing,
    // such as a header alone, goes round again, since 0 would mean the end.
    while (z.avail_out == uInt(wanted) && wanted > 0) {
        if (z.avail_in == 0) {
            const std::ptrdiff_t got = inputEnded ? 0 : pull(raw.data(), raw.size());
            if (got < 0) {
                return -1;
            }
            if (got == 0) {
                inputEnded = true;
                // An input without a single byte fails here too, as no member has ended.
                if (!memberEnded) {
                    errorText = "the compressed data ends early: the file is not whole (was its download cut short?)";
                    return -1;
                }
                break;
            }
            z.next_in = reinterpret_cast<Bytef*>(raw.data());
            z.avail_in = uInt(got);
        }
        if (memberEnded) {
            // Another member follows.
            inflateReset(&z);
            memberEnded = false;
        }
        // Z_BUF_ERROR with no input left only means more bytes are needed.
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            memberEnded = true;
        } else if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0)) {
            errorText = std::string("the compressed data is damaged (") + (z.msg != nullptr ? z.msg : "zlib error") + ")";
            return -1;
        }
    }
    return std::ptrdiff_t(wanted - z.avail_out);
}
