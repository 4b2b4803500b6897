// Three layers, each pulling from the one below: the file (or a pipe, teed into its copy, or the
// copy), gzip decompression with zlib, and decoding into UTF-8 with Poco's encodings.
#include "InputSource.h"

#include "FileSystem.h"
#include "ofOpenForReading.h"

#include <Poco/Latin1Encoding.h>
#include <Poco/UTF16Encoding.h>
#include <Poco/UTF8Encoding.h>
#include <Poco/Windows1252Encoding.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>
#include <zlib.h>

namespace {

constexpr std::size_t compressedBytes = std::size_t(256) << 10;
constexpr std::size_t stageBytes = std::size_t(256) << 10;
constexpr std::size_t inflatedBlockBytes = std::size_t(1) << 20;
constexpr std::size_t inflatedBlocksAhead = 3;

// What a pipe or FIFO gave so far, kept in a file without a name.
struct PipeCopy {
    int source = -1;  // the pipe, left open until the process ends: nothing more comes from it
    int copy = -1;
    int64_t copied = 0;
    bool ended = false;  // the pipe is at its end: the copy holds all of it
};

// Inputs are opened from many places in a run, and a second opening must find the first one's
// copy: so the copies are the process's, as the pipes themselves are.
std::map<std::string, PipeCopy>& pipeCopies() {
    static std::map<std::string, PipeCopy> copies;
    return copies;
}

std::string& copyFolder() {
    static std::string folder;
    return folder;
}

std::string systemError() {
    return std::strerror(errno);
}

bool writeAll(int fd, const char* bytes, std::size_t size, int64_t at) {
    while (size > 0) {
        const ssize_t written = platform::writeAt(fd, bytes, size, at);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= std::size_t(written);
        at += written;
    }
    return true;
}

ssize_t readSome(int fd, char* into, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Each byte's UTF-8 form, from the encoding's table of code points (bytes the encoding leaves
// undefined become U+FFFD).
struct ByteTable {
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<unsigned char, 256> lengths{};

    explicit ByteTable(const Poco::TextEncoding& encoding) {
        const Poco::UTF8Encoding utf8;
        const Poco::TextEncoding::CharacterMap& map = encoding.characterMap();
        for (int b = 0; b < 256; ++b) {
            unsigned char out[4];
            const int length = utf8.convert(map[b] < 0 ? 0xFFFD : map[b], out, 4);
            lengths[std::size_t(b)] = static_cast<unsigned char>(length);
            std::memcpy(bytes[std::size_t(b)].data(), out, std::size_t(length));
        }
    }
};

const ByteTable& tableFor(TextEncoding encoding) {
    static const ByteTable latin1{Poco::Latin1Encoding()};
    static const ByteTable cp1252{Poco::Windows1252Encoding()};
    return encoding == TextEncoding::Latin1 ? latin1 : cp1252;
}

}  // namespace

void inputCopies::setFolder(const std::string& folder) {
    copyFolder() = folder;
}

struct InputSource::State {
    std::string error;

    // The file, or a pipe teed into its copy, or the copy.
    int fd = -1;
    bool ownsFd = false;
    PipeCopy* teeInto = nullptr;
    PipeCopy* fromCopy = nullptr;
    int64_t copyOffset = 0;
    int64_t size = 0;
    std::atomic<int64_t> fromFile{0};  // written by the decompressing thread, read for progress

    // Bytes read from the file and not yet passed on: the first ones, looked at to know the
    // file, then compressed ones.
    std::vector<char> raw = std::vector<char>(compressedBytes);
    std::size_t rawPos = 0;
    std::size_t rawEnd = 0;
    bool fileEnded = false;

    bool gzip = false;
    z_stream z{};
    bool memberEnded = false;

    // Decompression runs on its own thread, some blocks ahead of the reading: on two cores a
    // compressed log then costs little more than decompressing it. The thread alone touches the
    // file, the raw buffer and `z` once started.
    std::thread inflater;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<char>> ready;  // in order; at most inflatedBlocksAhead
    bool inflaterDone = false;             // no more blocks will come
    bool stopInflater = false;
    std::string inflaterError;             // written by that thread until it is done
    std::vector<char> current;  // the block being read
    std::size_t currentPos = 0;

    enum class Decoding { None, Table, Utf16 } decoding = Decoding::None;
    const ByteTable* table = nullptr;
    std::unique_ptr<Poco::UTF16Encoding> utf16;
    std::vector<char> stage;  // decompressed bytes not yet decoded
    std::size_t stagePos = 0;
    std::size_t stageEnd = 0;
    bool textEnded = false;

    ~State() {
        if (inflater.joinable()) {
            {
                std::lock_guard<std::mutex> guard(lock);
                stopInflater = true;
            }
            changed.notify_all();
            inflater.join();
        }
        if (gzip) {
            inflateEnd(&z);
        }
        if (ownsFd && fd >= 0) {
            close(fd);
        }
    }

    bool fail(const std::string& message) {
        error = message;
        return false;
    }

    // A failure of reading the file or decompressing it: once the decompressing thread runs,
    // it is that thread's to report, and the reading thread takes it when the thread is done.
    std::string* readError = &error;
    void readFailure(const std::string& message) { *readError = message; }

    bool openPath(const std::string& path);
    bool openPipe(const std::string& path, int pipe);
    ssize_t fileRead(char* into, std::size_t size);
    bool fillRaw();
    std::ptrdiff_t bytes(char* into, std::size_t size);
    std::ptrdiff_t inflated(char* into, std::size_t size);
    void inflateAhead();
    std::ptrdiff_t nextInflated(char* into, std::size_t size);
    bool detectText(TextEncoding encoding);
    std::ptrdiff_t fillStage();
    std::size_t decode(char* into, std::size_t size);
};

bool InputSource::State::openPath(const std::string& path) {
    if (path == "-") {
        if (platform::stdinIsTerminal()) {
            return fail("is a terminal, not a log: pipe one in (zcat log.gz | satellites-prepare --queries - ...)");
        }
        return openPipe(path, platform::stdinForBytes());
    }
    if (pipeCopies().count(path) > 0) {
        return openPipe(path, -1);
    }
    fd = ofOpenForReading(path);
    if (fd < 0) {
        return fail("cannot be opened: " + systemError());
    }
    ownsFd = true;
    platform::InputKind kind;
    long long bytes = 0;
    if (!platform::inputKind(fd, kind, bytes)) {
        return fail("cannot be read: " + systemError());
    }
    if (kind == platform::InputKind::folder) {
        return fail("is a folder, not a file");
    }
    if (kind == platform::InputKind::file) {
        size = bytes;
        return true;
    }
    ownsFd = false;
    return openPipe(path, fd);
}

// A pipe, FIFO or device: read through its copy. `pipe` is -1 when it was opened before.
bool InputSource::State::openPipe(const std::string& path, int pipe) {
    auto found = pipeCopies().find(path);
    if (found == pipeCopies().end()) {
        const std::string folder =
            copyFolder().empty() ? std::filesystem::temp_directory_path().u8string() : copyFolder();
        const int copy = platform::namelessFile(folder);
        if (copy < 0) {
            return fail("is a pipe, which can be read only once, and no copy of it can be kept in " + folder +
                        " to read it again: " + systemError());
        }
        PipeCopy& entry = pipeCopies()[path];
        entry.source = pipe;
        entry.copy = copy;
        teeInto = &entry;
        fd = pipe;
        return true;
    }
    // Read again: what the first reading left in the pipe goes into the copy first.
    PipeCopy& entry = found->second;
    std::vector<char> chunk(compressedBytes);
    while (!entry.ended) {
        const ssize_t got = readSome(entry.source, chunk.data(), chunk.size());
        if (got < 0) {
            return fail("read error: " + systemError());
        }
        if (!writeAll(entry.copy, chunk.data(), std::size_t(got), entry.copied)) {
            return fail("cannot keep a copy of it to read it again: " + systemError());
        }
        entry.copied += got;
        entry.ended = got == 0;
    }
    fromCopy = &entry;
    size = entry.copied;
    return true;
}

ssize_t InputSource::State::fileRead(char* into, std::size_t wanted) {
    ssize_t got;
    if (fromCopy != nullptr) {
        do {
            got = platform::readAt(fromCopy->copy, into, wanted, copyOffset);
        } while (got < 0 && errno == EINTR);
        copyOffset += got > 0 ? got : 0;
    } else {
        got = readSome(fd, into, wanted);
        if (teeInto != nullptr && got >= 0) {
            if (!writeAll(teeInto->copy, into, std::size_t(got), teeInto->copied)) {
                readFailure("cannot keep a copy of it to read it again: " + systemError());
                return -1;
            }
            teeInto->copied += got;
            teeInto->ended = got == 0;
        }
    }
    if (got < 0) {
        readFailure("read error: " + systemError());
        return -1;
    }
    fromFile += got;
    return got;
}

// Refills the raw buffer when it is spent; false at the end of the file or on a failure.
bool InputSource::State::fillRaw() {
    if (rawPos < rawEnd) {
        return true;
    }
    if (fileEnded) {
        return false;
    }
    const ssize_t got = fileRead(raw.data(), raw.size());
    rawPos = 0;
    rawEnd = got > 0 ? std::size_t(got) : 0;
    fileEnded = got <= 0;
    return got > 0;
}

// Up to `size` decompressed bytes; 0 at the end, -1 on a failure.
std::ptrdiff_t InputSource::State::bytes(char* into, std::size_t wanted) {
    if (gzip) {
        return nextInflated(into, wanted);
    }
    if (rawPos < rawEnd) {
        const std::size_t n = std::min(wanted, rawEnd - rawPos);
        std::memcpy(into, raw.data() + rawPos, n);
        rawPos += n;
        return std::ptrdiff_t(n);
    }
    if (fileEnded) {
        return 0;
    }
    const ssize_t got = fileRead(into, wanted);
    fileEnded = got <= 0;
    return got;
}

std::ptrdiff_t InputSource::State::inflated(char* into, std::size_t wanted) {
    z.next_out = reinterpret_cast<Bytef*>(into);
    z.avail_out = uInt(wanted);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            if (!fillRaw()) {
                if (!readError->empty()) {
                    return -1;
                }
                if (!memberEnded) {
                    readFailure("the compressed data ends early: the file is not whole (was its download cut short?)");
                    return -1;
                }
                break;
            }
            z.next_in = reinterpret_cast<Bytef*>(raw.data() + rawPos);
            z.avail_in = uInt(rawEnd - rawPos);
            rawPos = rawEnd;
        }
        if (memberEnded) {
            // Another member follows, as `cat a.gz b.gz` makes.
            inflateReset(&z);
            memberEnded = false;
        }
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            memberEnded = true;
        } else if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0)) {
            readFailure(std::string("the compressed data is damaged (") + (z.msg != nullptr ? z.msg : "zlib error") + ")");
            return -1;
        }
    }
    return std::ptrdiff_t(wanted - z.avail_out);
}

// The decompressing thread: fills blocks until the end, a failure, or the reader is gone.
void InputSource::State::inflateAhead() {
    while (true) {
        std::vector<char> block(inflatedBlockBytes);
        const std::ptrdiff_t got = inflated(block.data(), block.size());
        std::unique_lock<std::mutex> guard(lock);
        if (got <= 0) {
            inflaterDone = true;
            changed.notify_all();
            return;
        }
        block.resize(std::size_t(got));
        changed.wait(guard, [&] { return stopInflater || ready.size() < inflatedBlocksAhead; });
        if (stopInflater) {
            return;
        }
        ready.push_back(std::move(block));
        changed.notify_all();
    }
}

// Up to `size` bytes from the decompressing thread's blocks; 0 at the end, -1 on a failure.
std::ptrdiff_t InputSource::State::nextInflated(char* into, std::size_t wanted) {
    if (currentPos == current.size()) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return !ready.empty() || inflaterDone; });
        if (ready.empty()) {
            if (!inflaterError.empty()) {
                error = inflaterError;
                return -1;
            }
            return 0;
        }
        current = std::move(ready.front());
        ready.erase(ready.begin());
        currentPos = 0;
        changed.notify_all();
    }
    const std::size_t n = std::min(wanted, current.size() - currentPos);
    std::memcpy(into, current.data() + currentPos, n);
    currentPos += n;
    return std::ptrdiff_t(n);
}

// Looks at the first decompressed bytes: a byte order mark says UTF-8 or UTF-16 whatever the
// encoding given.
bool InputSource::State::detectText(TextEncoding encoding) {
    stage.resize(stageBytes);
    while (stageEnd < 4) {
        const std::ptrdiff_t got = bytes(stage.data() + stageEnd, stage.size() - stageEnd);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        stageEnd += std::size_t(got);
    }
    const auto* b = reinterpret_cast<const unsigned char*>(stage.data());
    const bool utf8Mark = stageEnd >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
    if (stageEnd >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        if (stageEnd >= 4 && b[0] == 0xFF && b[2] == 0 && b[3] == 0) {
            return fail("is UTF-32 text, which is not read; convert it to UTF-8 first (iconv -f UTF-32 -t UTF-8)");
        }
        decoding = Decoding::Utf16;
        utf16 = std::make_unique<Poco::UTF16Encoding>(b[0] == 0xFE ? Poco::UTF16Encoding::BIG_ENDIAN_BYTE_ORDER
                                                                    : Poco::UTF16Encoding::LITTLE_ENDIAN_BYTE_ORDER);
        stagePos = 2;
    } else if (encoding != TextEncoding::Utf8 && !utf8Mark) {
        decoding = Decoding::Table;
        table = &tableFor(encoding);
    }
    return true;
}

// Moves what is left of the stage to its front and reads more behind it: the bytes read, 0 at
// the end, -1 on a failure.
std::ptrdiff_t InputSource::State::fillStage() {
    const std::size_t left = stageEnd - stagePos;
    std::memmove(stage.data(), stage.data() + stagePos, left);
    stagePos = 0;
    stageEnd = left;
    const std::ptrdiff_t got = bytes(stage.data() + left, stage.size() - left);
    textEnded = got <= 0;
    stageEnd += got > 0 ? std::size_t(got) : 0;
    return got;
}

// Decodes from the stage into `into` as far as both go; the bytes written.
std::size_t InputSource::State::decode(char* into, std::size_t room) {
    static const Poco::UTF8Encoding utf8;
    std::size_t out = 0;
    if (decoding == Decoding::Table) {
        while (stagePos < stageEnd && out + 3 <= room) {
            const auto b = static_cast<unsigned char>(stage[stagePos++]);
            std::memcpy(into + out, table->bytes[b].data(), 3);
            out += table->lengths[b];
        }
        return out;
    }
    while (stagePos < stageEnd && out + 4 <= room) {
        const auto* at = reinterpret_cast<const unsigned char*>(stage.data() + stagePos);
        const int available = int(std::min<std::size_t>(stageEnd - stagePos, 4));
        int length = utf16->sequenceLength(at, available);
        if (length < 0 && !textEnded) {
            break;  // the rest of a pair is in the next read
        }
        int codePoint = length > 0 ? utf16->queryConvert(at, length) : -1;
        if (codePoint < 0) {
            codePoint = 0xFFFD;
            length = std::min(available, 2);
        }
        stagePos += std::size_t(length);
        out += std::size_t(utf8.convert(codePoint, reinterpret_cast<unsigned char*>(into + out), 4));
    }
    return out;
}

InputSource::InputSource() : state(std::make_unique<State>()) {}
InputSource::~InputSource() = default;

bool InputSource::open(const std::string& path, TextEncoding encoding) {
    State& s = *state;
    if (!s.openPath(path)) {
        return false;
    }
    // The gzip magic: two bytes no text starts with.
    while (s.rawEnd < 2 && !s.fileEnded) {
        const ssize_t got = s.fileRead(s.raw.data() + s.rawEnd, s.raw.size() - s.rawEnd);
        if (got < 0) {
            return false;
        }
        s.rawEnd += std::size_t(got);
        s.fileEnded = got == 0;
    }
    if (s.rawEnd >= 2 && static_cast<unsigned char>(s.raw[0]) == 0x1F && static_cast<unsigned char>(s.raw[1]) == 0x8B) {
        s.gzip = true;
        // 15: the largest window; +32: a gzip or zlib header, whichever is there.
        if (inflateInit2(&s.z, 15 + 32) != Z_OK) {
            return s.fail("cannot be decompressed: zlib cannot start");
        }
        s.readError = &s.inflaterError;
        s.inflater = std::thread([&s] { s.inflateAhead(); });
    }
    return s.detectText(encoding);
}

std::ptrdiff_t InputSource::read(char* into, std::size_t size) {
    State& s = *state;
    std::size_t got = 0;
    while (got < size) {
        if (s.stagePos == s.stageEnd && s.decoding == State::Decoding::None) {
            const std::ptrdiff_t n = s.bytes(into + got, size - got);
            if (n < 0) {
                return -1;
            }
            if (n == 0) {
                break;
            }
            got += std::size_t(n);
            continue;
        }
        if (s.decoding == State::Decoding::None) {
            const std::size_t n = std::min(size - got, s.stageEnd - s.stagePos);
            std::memcpy(into + got, s.stage.data() + s.stagePos, n);
            s.stagePos += n;
            got += n;
            continue;
        }
        if (size - got < 4) {
            break;  // a character may need four bytes: the next call takes it
        }
        const std::size_t n = s.decode(into + got, size - got);
        got += n;
        if (n == 0) {
            // At the end the stage is decoded to its last byte, so nothing decoded means none left.
            if (s.textEnded) {
                break;
            }
            if (s.fillStage() < 0) {
                return -1;
            }
        }
    }
    return std::ptrdiff_t(got);
}

int64_t InputSource::fileSize() const {
    return state->size;
}

int64_t InputSource::bytesFromFile() const {
    return state->fromFile;
}

bool InputSource::compressed() const {
    return state->gzip;
}

const std::string& InputSource::error() const {
    return state->error;
}
