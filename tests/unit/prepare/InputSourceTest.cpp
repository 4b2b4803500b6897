#include "InputSource.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace {

// Everything the source gives, asked for in reads of the sizes in `sizes` in turn, so that
// characters and compressed blocks fall across the ends of reads. Only the end answers 0.
std::string readAll(InputSource& source, const std::vector<std::size_t>& sizes) {
    std::string text;
    std::string buffer(*std::max_element(sizes.begin(), sizes.end()), '\0');
    for (std::size_t i = 0;; ++i) {
        const std::size_t size = sizes[i % sizes.size()];
        const std::ptrdiff_t got = source.read(buffer.data(), size);
        EXPECT_GE(got, 0) << source.error();
        if (got <= 0) {
            return text;
        }
        text.append(buffer.data(), std::size_t(got));
    }
}

std::string gzipped(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is an upper limit for this stream's settings, so one deflate call with Z_FINISH
    // can complete. The string is cut to the real length afterwards.
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A text long enough to cross every internal buffer several times: the same count of pieces
// whatever their size, so that a text and its encodings match.
std::string longText(const std::string& piece) {
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += piece;
    }
    return text;
}

TEST(InputSource, DecodesEveryShapeAcrossTheEndsOfReads) {
    const std::string latin = longText("caf\xE9 \x93q\x94 \x80\n");
    const std::string asUtf8 = longText("caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC\n");
    // "a" then U+1F600 (a surrogate pair) then "\n", little-endian, after the byte order mark.
    const std::string utf16 = "\xFF\xFE" + longText(std::string("a\0\x3D\xD8\x00\xDE\n\0", 8));
    const std::string utf16AsUtf8 = longText("a\xF0\x9F\x98\x80\n");
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string text;
    } cases[] = {
        {"UTF-8 as it is", asUtf8, TextEncoding::Utf8, asUtf8},
        {"Windows-1252", latin, TextEncoding::Cp1252, asUtf8},
        {"UTF-8 with its mark, whatever encoding is given", "\xEF\xBB\xBF" + asUtf8, TextEncoding::Cp1252,
         "\xEF\xBB\xBF" + asUtf8},
        {"UTF-16 by its mark", utf16, TextEncoding::Utf8, utf16AsUtf8},
        {"gzip", gzipped(asUtf8), TextEncoding::Utf8, asUtf8},
        {"gzip, two members", gzipped(asUtf8) + gzipped("tail\n"), TextEncoding::Utf8, asUtf8 + "tail\n"},
        {"gzip of Windows-1252", gzipped(latin), TextEncoding::Cp1252, asUtf8},
        {"gzip of UTF-16", gzipped(utf16), TextEncoding::Utf8, utf16AsUtf8},
        // Double bytes that the ends of reads cut in two: "北京天气" and "東京の天気".
        {"GBK by the system's converter", longText("\xB1\xB1\xBE\xA9\xCC\xEC\xC6\xF8\n"), TextEncoding::named("GBK"),
         longText("\xE5\x8C\x97\xE4\xBA\xAC\xE5\xA4\xA9\xE6\xB0\x94\n")},
        {"Shift_JIS, a byte it lacks as U+FFFD", longText("\x93\x8C\x8B\x9E\x82\xCC\x93\x56\x8B\x43\xA0\n"),
         TextEncoding::named("shift_jis"),
         longText("\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE5\xA4\xA9\xE6\xB0\x97\xEF\xBF\xBD\n")},
        // The five bytes Windows-1252 leaves undefined are no characters, and say so.
        {"Windows-1252's undefined bytes", longText("\x81\x8D\x8F\x90\x9D\n"), TextEncoding::Cp1252,
         longText("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n")},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        // A buffer being filled asks at its end for the 1, 2 or 3 bytes of room it has left.
        const std::vector<std::size_t> reads[] = {{7}, {std::size_t(1) << 20}, {1}, {2}, {3}, {1021, 1, 2, 3}};
        for (const std::vector<std::size_t>& sizes : reads) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(sizes[0]) + (sizes.size() > 1 ? ", 1, 2, 3" : ""));
            InputSource source;
            ASSERT_TRUE(source.open(folder.write("in", c.bytes), c.encoding)) << source.error();
            EXPECT_TRUE(readAll(source, sizes) == c.text);
            EXPECT_EQ(source.bytesFromFile(), int64_t(c.bytes.size()));
        }
    }
}

TEST(InputSource, DamagedOrTruncatedCompressionIsAnErrorNotAnEnd) {
    const std::string whole = gzipped(longText("2006-03-01 07:17:12\tweather\n"));
    std::string damaged = whole;
    // A gzip member ends in four bytes of checksum and four of length, so the sixth byte from the
    // end is in the checksum. The compressed data itself stays intact.
    damaged[damaged.size() - 6] ^= 0x55;  // in the checksum
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), "the compressed data ends early"},
        {"damaged", damaged, "the compressed data is damaged"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputSource source;
        ASSERT_TRUE(source.open(folder.write("in.gz", c.bytes), TextEncoding::Utf8));
        std::string buffer(1 << 16, '\0');
        std::ptrdiff_t got = 0;
        while ((got = source.read(buffer.data(), buffer.size())) > 0) {
        }
        EXPECT_EQ(got, -1);
        EXPECT_NE(source.error().find(c.error), std::string::npos) << source.error();
    }
}

// A FIFO gives its bytes once: a second opening reads them from the copy, the part the first
// reading left in it included, and the copy never has a name in the folder.
TEST(InputSource, AFifoIsReadAgainFromACopyWithoutAName) {
    TempFolder folder;
    TempFolder copies;
    inputCopies::setFolder(copies.path);
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = longText("1\tq\t2006-03-01 07:17:12\n");
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t written = ::write(fd, text.data() + at, text.size() - at);
            ASSERT_GT(written, 0);
            at += std::size_t(written);
        }
        ::close(fd);
    });
    {
        InputSource first;
        ASSERT_TRUE(first.open(fifo, TextEncoding::Utf8)) << first.error();
        std::string start(100, '\0');
        ASSERT_EQ(first.read(start.data(), start.size()), 100);
        EXPECT_EQ(start, text.substr(0, 100));
        EXPECT_EQ(copies.names(), std::vector<std::string>{});
    }
    for (int again = 0; again < 2; ++again) {
        InputSource next;
        ASSERT_TRUE(next.open(fifo, TextEncoding::Utf8)) << next.error();
        EXPECT_TRUE(readAll(next, {std::size_t(1) << 20}) == text);
    }
    writer.join();
    EXPECT_EQ(copies.names(), std::vector<std::string>{});
    inputCopies::setFolder("");
}

}  // namespace
