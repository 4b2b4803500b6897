#include "InputFile.h"

#include "FileSystem.h"
#include "ofOpenForReading.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t drainBytes = std::size_t(256) << 10;

std::string systemError() {
    return std::strerror(errno);
}

std::string& copyFolder() {
    static std::string folder;
    return folder;
}

inputCopies::LaterReading& laterReading() {
    static inputCopies::LaterReading later = inputCopies::LaterReading::Certain;
    return later;
}

std::string folderForCopies() {
    return copyFolder().empty() ? std::filesystem::temp_directory_path().u8string() : copyFolder();
}

bool writeAll(int fd, const char* bytes, std::size_t size, int64_t at) {
    while (size > 0) {
        const long long written = platform::writeAt(fd, bytes, size, at);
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

std::string megabytes(int64_t bytes) {
    return std::to_string((bytes + 999999) / 1000000) + " MB";
}

}  // namespace

// What a pipe or FIFO gave so far, kept in a file without a name while a later reading may
// come.
struct InputFile::Copy {
    int source = -1;   // the pipe, left open until the process ends: nothing more comes from it
    int copy = -1;     // -1 when none is kept
    int64_t copied = 0;  // what came from the pipe, kept or not
    bool ended = false;  // the pipe is at its end
    std::string lost;    // why the copy could not be kept, when it was wanted
};

namespace {

// Inputs are opened from many places in a run, and a second opening must find the first one's
// copy: so the copies are the process's, as the pipes themselves are.
std::map<std::string, InputFile::Copy>& copies() {
    static std::map<std::string, InputFile::Copy> all;
    return all;
}

}  // namespace

void inputCopies::setFolder(const std::string& folder) {
    copyFolder() = folder;
}

void inputCopies::expect(LaterReading later) {
    laterReading() = later;
}

InputFile::~InputFile() {
    if (ownsFd && fd >= 0) {
        close(fd);
    }
}

bool InputFile::fail(const std::string& message) {
    errorText = message;
    return false;
}

bool InputFile::open(const std::string& path) {
    const auto known = copies().find(path);
    if (known != copies().end()) {
        return openCopy(known->second);
    }
    int stream = -1;
    if (path == "-") {
        if (platform::stdinIsTerminal()) {
            return fail("is a terminal, not a log: pipe one in (zcat log.gz | satellites-prepare --queries - ...)");
        }
        stream = platform::stdinForBytes();
    } else {
        stream = ofOpenForReading(path);
        if (stream < 0) {
            return fail("cannot be opened: " + systemError());
        }
        ownsFd = true;
    }
    fd = stream;
    platform::InputKind kind;
    long long fileBytes = 0;
    if (!platform::inputKind(fd, kind, fileBytes)) {
        return fail("cannot be read: " + systemError());
    }
    if (kind == platform::InputKind::folder) {
        return fail("is a folder, not a file");
    }
    if (kind == platform::InputKind::file) {
        bytes = fileBytes;
        positioned = path == "-";
        return true;
    }
    ownsFd = false;
    return openStream(path, stream);
}

// A pipe, FIFO or device read for the first time: copied while a later reading may come.
bool InputFile::openStream(const std::string& path, int stream) {
    Copy* copy = &copies()[path];
    copy->source = stream;
    if (laterReading() != inputCopies::LaterReading::None) {
        copy->copy = platform::namelessFile(folderForCopies());
        if (copy->copy < 0) {
            copy->lost = systemError();
            if (laterReading() == inputCopies::LaterReading::Certain) {
                return fail("is a pipe, which can be read only once, and no copy of it can be kept in " +
                            folderForCopies() + " to read it again: " + copy->lost);
            }
        }
    }
    teeInto = copy;
    return true;
}

// A pipe read before: its copy, after what the first reading left in the pipe.
bool InputFile::openCopy(Copy& copy) {
    std::vector<char> chunk(drainBytes);
    while (!copy.ended) {
        const ssize_t got = readSome(copy.source, chunk.data(), chunk.size());
        if (got < 0) {
            return fail("read error: " + systemError());
        }
        if (copy.copy >= 0 && !writeAll(copy.copy, chunk.data(), std::size_t(got), copy.copied)) {
            copy.lost = systemError();
            close(copy.copy);
            copy.copy = -1;
        }
        copy.copied += got;
        copy.ended = got == 0;
    }
    if (copy.copy < 0) {
        if (copy.lost.empty()) {
            return fail("is a pipe, which can be read only once");
        }
        return fail("is a pipe, which can be read only once; reading it again needs a copy of " +
                    megabytes(copy.copied) + " in " + folderForCopies() + ", which could not be kept (" + copy.lost +
                    "): make that room there, choose another --out, or give the log as a file");
    }
    fromCopy = &copy;
    bytes = copy.copied;
    return true;
}

// Adds what a reading took from the pipe to its copy. Where the copy cannot take it, the room
// it took goes back and the reading goes on without it, unless a later reading is certain: then
// the rest of the pipe is counted, to say how much room the copy needs.
bool InputFile::tee(const char* bytesRead, std::size_t count) {
    Copy& copy = *teeInto;
    if (copy.copy >= 0 && !writeAll(copy.copy, bytesRead, count, copy.copied)) {
        copy.lost = systemError();
        close(copy.copy);
        copy.copy = -1;
    }
    copy.copied += int64_t(count);
    copy.ended = count == 0;
    if (copy.copy < 0 && !copy.lost.empty() && laterReading() == inputCopies::LaterReading::Certain) {
        openCopy(copy);
        return false;
    }
    return true;
}

std::ptrdiff_t InputFile::read(char* into, std::size_t wanted) {
    long long got;
    if (fromCopy != nullptr || positioned) {
        do {
            got = platform::readAt(fromCopy != nullptr ? fromCopy->copy : fd, into, wanted, offset);
        } while (got < 0 && errno == EINTR);
        offset += got > 0 ? got : 0;
    } else {
        got = readSome(fd, into, wanted);
        if (teeInto != nullptr && got >= 0 && !tee(into, std::size_t(got))) {
            return -1;
        }
    }
    if (got < 0) {
        if (errorText.empty()) {
            errorText = "read error: " + systemError();
        }
        return -1;
    }
    fromFile += got;
    return std::ptrdiff_t(got);
}
