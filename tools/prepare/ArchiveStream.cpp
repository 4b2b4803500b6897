#include "ArchiveStream.h"

#include "GzipStream.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>

namespace {

constexpr std::size_t pullBytes = std::size_t(256) << 10;

void supportAll(archive* a, bool members) {
    archive_read_support_filter_all(a);
    if (members) {
        archive_read_support_format_tar(a);
        archive_read_support_format_zip(a);
    }
    archive_read_support_format_raw(a);
}

// libarchive's own words for a stream that stops before its end, which a download cut short
// makes.
bool endsEarly(const char* message) {
    return std::strstr(message, "runcated") != nullptr || std::strstr(message, "remature end") != nullptr ||
           std::strstr(message, "Damaged tar archive") != nullptr;
}

}  // namespace

ArchiveStream::Shape ArchiveStream::shapeOf(const char* first, std::size_t size) {
    archive* a = archive_read_new();
    supportAll(a, true);
    // Plain text always opens (as a raw stream): what libarchive bids on but cannot open is a
    // compression cut short, as are gzip's two first bytes, which no text starts with, before
    // the rest of its header.
    Shape shape = GzipStream::startsGzip(first, size) ? Shape::Compressed : Shape::Plain;
    archive_entry* entry = nullptr;
    if (size > 0 && archive_read_open_memory(a, first, size) != ARCHIVE_OK) {
        shape = Shape::Compressed;
    } else if (size > 0) {
        if (archive_filter_count(a) > 1) {
            shape = Shape::Compressed;
        }
        // On the first bytes alone a container is known only once no compression hides it;
        // plain text always reads as a raw stream, so a header that fails is a container's.
        if (shape == Shape::Plain && (archive_read_next_header(a, &entry) < ARCHIVE_WARN ||
                                      archive_format(a) != ARCHIVE_FORMAT_RAW)) {
            shape = Shape::Container;
        }
    }
    archive_read_free(a);
    return shape;
}

ArchiveStream::~ArchiveStream() {
    if (reader != nullptr) {
        archive_read_free(reader);
    }
}

struct ArchiveCallbacks {
    static la_ssize_t pull(archive*, void* self, const void** into) {
        return la_ssize_t(static_cast<ArchiveStream*>(self)->pullBlock(into));
    }
};

std::ptrdiff_t ArchiveStream::pullBlock(const void** into) {
    block.resize(pullBytes);
    const std::ptrdiff_t got = pull(block.data(), block.size());
    *into = block.data();
    pullFailed = got < 0;
    return got;
}

bool ArchiveStream::failWith(const std::string& what) {
    if (pullFailed) {
        errorText.clear();  // said below
        return false;
    }
    // libarchive says nothing where a stream stops inside its header.
    const char* message = archive_error_string(reader);
    if (message == nullptr || endsEarly(message)) {
        errorText = "the compressed data ends early: the file is not whole (was its download cut short?)";
    } else {
        errorText = "the " + what + " is damaged (" + message + ")";
    }
    return false;
}

bool ArchiveStream::open(Pull from, bool members) {
    pull = std::move(from);
    container = members;
    reader = archive_read_new();
    supportAll(reader, members);
    if (archive_read_open(reader, this, nullptr, &ArchiveCallbacks::pull, nullptr) != ARCHIVE_OK) {
        return failWith("compressed data");
    }
    return true;
}

bool ArchiveStream::nextMember(std::string& name) {
    while (true) {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(reader, &entry);
        if (result == ARCHIVE_EOF) {
            return false;
        }
        if (result < ARCHIVE_WARN) {
            return failWith(container ? "archive" : "compressed data");
        }
        if (archive_format(reader) == ARCHIVE_FORMAT_RAW) {
            name.clear();
            return true;
        }
        if (archive_entry_filetype(entry) == AE_IFREG) {
            const char* path = archive_entry_pathname_utf8(entry);
            name = path != nullptr ? path : archive_entry_pathname(entry);
            return true;
        }
    }
}

std::ptrdiff_t ArchiveStream::read(char* into, std::size_t size) {
    const la_ssize_t got = archive_read_data(reader, into, size);
    if (got < 0) {
        failWith(container ? "archive" : "compressed data");
        return -1;
    }
    return std::ptrdiff_t(got);
}
