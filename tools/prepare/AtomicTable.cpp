#include "AtomicTable.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Paths the signal handler removes; fixed storage because a handler may not allocate.
constexpr std::size_t maxPending = 4;
constexpr std::size_t maxPathBytes = 4096;
std::array<std::array<char, maxPathBytes>, maxPending> pendingPaths{};
volatile std::sig_atomic_t pendingUsed[maxPending] = {};

extern "C" void removePendingAndExit(int signum) {
    for (std::size_t i = 0; i < maxPending; ++i) {
        if (pendingUsed[i]) {
            unlink(pendingPaths[i].data());
        }
    }
    std::signal(signum, SIG_DFL);
    raise(signum);
}

void installHandlers() {
    static bool installed = false;
    if (!installed) {
        for (int signum : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signum, removePendingAndExit);
        }
        installed = true;
    }
}

void addPending(const std::string& path) {
    if (path.size() >= maxPathBytes) {
        return;
    }
    for (std::size_t i = 0; i < maxPending; ++i) {
        if (!pendingUsed[i]) {
            std::memcpy(pendingPaths[i].data(), path.c_str(), path.size() + 1);
            pendingUsed[i] = 1;
            return;
        }
    }
}

void removePending(const std::string& path) {
    for (std::size_t i = 0; i < maxPending; ++i) {
        if (pendingUsed[i] && path == pendingPaths[i].data()) {
            pendingUsed[i] = 0;
        }
    }
}

}  // namespace

AtomicTable::~AtomicTable() {
    discard();
}

bool AtomicTable::fail(const std::string& what) {
    errorText = what + ": " + std::strerror(errno);
    return false;
}

void AtomicTable::discard() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        removePending(temporary);
        temporary.clear();
    }
}

bool AtomicTable::create(const std::string& folder, const std::string& name) {
    installHandlers();
    target = folder + "/" + name;
    std::string pattern = folder + "/." + name + ".partial-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return fail("cannot create a file in " + folder);
    }
    temporary = pattern;
    addPending(temporary);
    file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        return fail("cannot write " + temporary);
    }
    // Tables are read by others; mkstemp's owner-only mode is not what a plain write would give.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return true;
}

void AtomicTable::write(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        writeFailed = true;
    }
}

bool AtomicTable::restart() {
    if (std::fflush(file) != 0 || ftruncate(fileno(file), 0) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return fail("cannot rewrite " + temporary);
    }
    writeFailed = false;
    return true;
}

bool AtomicTable::commit() {
    if (writeFailed || std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
        return fail("cannot write " + temporary);
    }
    std::fclose(file);
    file = nullptr;
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        return fail("cannot rename " + temporary + " to " + target);
    }
    removePending(temporary);
    temporary.clear();
    return true;
}
