#include "Decompression.h"

#include "ArchiveStream.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Enough for libarchive to know every compression and container by (a tar's header lies in
// its first 512 bytes).
constexpr std::size_t firstBytes = std::size_t(64) << 10;
constexpr std::size_t blockBytes = std::size_t(1) << 20;
constexpr std::size_t blocksAhead = 3;

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// A member that documents the data rather than holds it: passed over, and named.
bool isDocumentation(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = upper(slash == std::string::npos ? path : path.substr(slash + 1));
    if (path.rfind("__MACOSX/", 0) == 0 || name.rfind("._", 0) == 0) {
        return true;  // what macOS's archiver adds beside each file
    }
    for (const char* start : {"README", "LICENSE", "LICENCE", "COPYING", "NOTICE", "AUTHORS", "CHANGELOG"}) {
        if (name.rfind(start, 0) == 0) {
            return true;
        }
    }
    for (const char* end : {".MD", ".PDF", ".HTML", ".HTM", ".RTF", ".DOC", ".DOCX"}) {
        const std::size_t n = std::strlen(end);
        if (name.size() > n && name.compare(name.size() - n, n, end) == 0) {
            return true;
        }
    }
    return false;
}

// Fills `into` from `pull` until it is full or the stream ends; the bytes, -1 on a failure.
std::ptrdiff_t fillFrom(const ArchiveStream::Pull& pull, char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const std::ptrdiff_t n = pull(into + got, size - got);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += std::size_t(n);
    }
    return std::ptrdiff_t(got);
}

}  // namespace

Decompression::~Decompression() {
    if (producer.joinable()) {
        {
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
        }
        changed.notify_all();
        producer.join();
    }
}

bool Decompression::open(InputFile& input) {
    file = &input;
    first.resize(firstBytes);
    const std::ptrdiff_t got = fillFrom([&](char* into, std::size_t size) { return file->read(into, size); },
                                        first.data(), first.size());
    if (got < 0) {
        errorText = file->error();
        return false;
    }
    first.resize(std::size_t(got));
    const ArchiveStream::Shape shape = ArchiveStream::shapeOf(first.data(), first.size());
    if (shape == ArchiveStream::Shape::Plain) {
        return true;
    }
    plain = false;
    producer = std::thread([this] { produce(); });
    if (nextMember()) {
        return true;
    }
    if (errorText.empty()) {
        errorText = "is an archive that holds no log";
        const std::vector<std::string> docs = skipped();
        for (std::size_t i = 0; i < docs.size(); ++i) {
            errorText += (i == 0 ? ", only " : ", ") + docs[i];
        }
    }
    return false;
}

// A stream's first bytes, looked at, then passed on before the rest.
struct Decompression::Peeked {
    std::string first;
    std::size_t pos = 0;
    ArchiveStream::Pull rest;

    Peeked(ArchiveStream::Pull from, std::string bytes) : first(std::move(bytes)), rest(std::move(from)) {}
    static bool take(const ArchiveStream::Pull& from, Peeked*& made, std::vector<std::unique_ptr<Peeked>>& owner) {
        std::string bytes(firstBytes, '\0');
        const std::ptrdiff_t got = fillFrom(from, bytes.data(), bytes.size());
        if (got < 0) {
            return false;
        }
        bytes.resize(std::size_t(got));
        owner.push_back(std::make_unique<Peeked>(from, std::move(bytes)));
        made = owner.back().get();
        return true;
    }
    std::ptrdiff_t operator()(char* into, std::size_t size) {
        if (pos < first.size()) {
            const std::size_t n = std::min(size, first.size() - pos);
            std::memcpy(into, first.data() + pos, n);
            pos += n;
            return std::ptrdiff_t(n);
        }
        return rest(into, size);
    }
};

// The layers under a stream's text: gzip as often as it was applied (a server may compress a
// .gz again), by zlib; then, where its bytes call for it, libarchive. `peeked` holds the first
// bytes of what is below. False on a failure, `failure` set where it is not below.
bool Decompression::unwrap(Peeked* peeked, bool members, Layers& layers, std::string& failure) {
    layers.top = [peeked](char* into, std::size_t size) { return (*peeked)(into, size); };
    layers.shape = ArchiveStream::Shape::Plain;
    while (GzipStream::startsGzip(peeked->first.data(), peeked->first.size())) {
        layers.gzip.push_back(std::make_unique<GzipStream>(layers.top));
        GzipStream* gzip = layers.gzip.back().get();
        const ArchiveStream::Pull inflated = [gzip](char* into, std::size_t size) { return gzip->read(into, size); };
        if (!Peeked::take(inflated, peeked, layers.peeked)) {
            failure = gzip->error();
            return false;
        }
        layers.top = [peeked](char* into, std::size_t size) { return (*peeked)(into, size); };
    }
    layers.shape = ArchiveStream::shapeOf(peeked->first.data(), peeked->first.size());
    if (layers.shape == ArchiveStream::Shape::Plain ||
        (layers.shape == ArchiveStream::Shape::Container && !members)) {
        return true;
    }
    layers.archive = std::make_unique<ArchiveStream>();
    ArchiveStream* archive = layers.archive.get();
    if (!archive->open(layers.top, members)) {
        failure = archive->error();
        return false;
    }
    if (!members) {
        std::string none;
        if (!archive->nextMember(none)) {
            failure = archive->error();
            return false;
        }
        layers.top = [archive](char* into, std::size_t size) { return archive->read(into, size); };
    }
    return true;
}

std::string Decompression::layersError(const Layers& layers) const {
    if (layers.archive != nullptr && !layers.archive->error().empty()) {
        return layers.archive->error();
    }
    for (const auto& gzip : layers.gzip) {
        if (!gzip->error().empty()) {
            return gzip->error();
        }
    }
    return "";
}

// The thread alone touches the file from here on.
void Decompression::produce() {
    std::vector<std::unique_ptr<Peeked>> owner;
    owner.push_back(std::make_unique<Peeked>([this](char* into, std::size_t size) { return file->read(into, size); },
                                             std::string(first.data(), first.size())));
    std::string failure;
    Layers outer;
    if ((!unwrap(owner.back().get(), true, outer, failure) || !produceMembers(outer, failure)) && failure.empty()) {
        failure = layersError(outer);
        failure = failure.empty() ? file->error() : failure;
    }
    if (!failure.empty()) {
        failInThread(failure);
    }
    std::lock_guard<std::mutex> guard(lock);
    done = true;
    changed.notify_all();
}

void Decompression::failInThread(const std::string& message) {
    std::lock_guard<std::mutex> guard(lock);
    if (producerError.empty()) {
        producerError = message;
    }
}

// Hands on every member below `outer` (one, where it is no container); false on a failure,
// with `failure` set where it is not below.
bool Decompression::produceMembers(Layers& outer, std::string& failure) {
    if (outer.archive == nullptr) {
        return produceMember("", outer.top);
    }
    std::string name;
    std::string previous;
    bool any = false;
    while (outer.archive->nextMember(name)) {
        if (!name.empty() && isDocumentation(name)) {
            std::lock_guard<std::mutex> guard(lock);
            skippedNames.push_back(name);
            continue;
        }
        if (any && name < previous) {
            failure = "its members are not in the order of their names (" + name + " comes after " + previous +
                      "); they are read as if named in that order: pack them in that order, or unpack them and "
                      "name them on the command line";
            return false;
        }
        any = true;
        previous = name;
        ArchiveStream* archive = outer.archive.get();
        const ArchiveStream::Pull fromArchive = [archive](char* into, std::size_t size) {
            return archive->read(into, size);
        };
        if (name.empty()) {
            // No container: the stream itself, its compressions undone by libarchive.
            if (!produceMember(name, fromArchive)) {
                return false;
            }
            continue;
        }
        // A member compressed on its own, as the published logs are inside their tar.
        std::vector<std::unique_ptr<Peeked>> owner;
        Peeked* peeked = nullptr;
        if (!Peeked::take(fromArchive, peeked, owner)) {
            return false;
        }
        Layers inner;
        if (!unwrap(peeked, false, inner, failure)) {
            return false;
        }
        if (inner.shape == ArchiveStream::Shape::Container) {
            failure = "its member " + name + " is an archive inside the archive: unpack the outer one first";
            return false;
        }
        if (!produceMember(name, inner.top)) {
            failure = failure.empty() ? layersError(inner) : failure;
            return false;
        }
    }
    return outer.archive->error().empty();
}

// Hands on one member: its name, then its bytes from `bytes` in blocks. False on a failure
// below, or when the reader is gone (nothing is said then).
bool Decompression::produceMember(const std::string& name, const ArchiveStream::Pull& bytes) {
    Block start;
    start.startsMember = true;
    start.name = name;
    if (!push(std::move(start))) {
        return false;
    }
    while (true) {
        Block block;
        block.bytes.resize(blockBytes);
        const std::ptrdiff_t n = fillFrom(bytes, block.bytes.data(), block.bytes.size());
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        block.bytes.resize(std::size_t(n));
        if (!push(std::move(block))) {
            return false;
        }
    }
}
// False when the reader is gone.
bool Decompression::push(Block block) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return stop || ready.size() < blocksAhead; });
    if (stop) {
        return false;
    }
    ready.push_back(std::move(block));
    changed.notify_all();
    return true;
}

std::vector<std::string> Decompression::skipped() const {
    std::lock_guard<std::mutex> guard(lock);
    return skippedNames;
}

std::ptrdiff_t Decompression::readPlain(char* into, std::size_t size) {
    if (firstPos < first.size()) {
        const std::size_t n = std::min(size, first.size() - firstPos);
        std::memcpy(into, first.data() + firstPos, n);
        firstPos += n;
        return std::ptrdiff_t(n);
    }
    const std::ptrdiff_t got = file->read(into, size);
    if (got < 0) {
        errorText = file->error();
    }
    return got;
}

// Waits for the next block of the current member: false at its end, the input's end or a
// failure (errorText then set).
bool Decompression::takeBlock() {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return !ready.empty() || done; });
    if (ready.empty()) {
        errorText = producerError;
        return false;
    }
    if (ready.front().startsMember) {
        return false;
    }
    current = std::move(ready.front());
    ready.pop_front();
    currentPos = 0;
    changed.notify_all();
    return true;
}

std::ptrdiff_t Decompression::read(char* into, std::size_t size) {
    if (plain) {
        return readPlain(into, size);
    }
    while (currentPos == current.bytes.size()) {
        if (!takeBlock()) {
            return errorText.empty() ? 0 : -1;
        }
    }
    const std::size_t n = std::min(size, current.bytes.size() - currentPos);
    std::memcpy(into, current.bytes.data() + currentPos, n);
    currentPos += n;
    return std::ptrdiff_t(n);
}

bool Decompression::nextMember() {
    if (plain) {
        return false;
    }
    // What is left of the member before is passed over.
    currentPos = current.bytes.size();
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
        changed.wait(guard, [&] { return !ready.empty() || done; });
        if (ready.empty()) {
            errorText = producerError;
            return false;
        }
        Block block = std::move(ready.front());
        ready.pop_front();
        changed.notify_all();
        if (block.startsMember) {
            archive = archive || !block.name.empty();
            member = block.name;
            current = std::move(block);
            currentPos = 0;
            return true;
        }
    }
}
