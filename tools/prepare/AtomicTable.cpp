#include "AtomicTable.h"

#include "FileSystem.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t pendingBytes = std::size_t(1) << 20;
constexpr long long writebackBytes = 2ll << 20;

std::string because(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

AtomicTable::~AtomicTable() {
    discard();
}

bool AtomicTable::fail(const std::string& what) {
    errorText = because(what);
    return false;
}

void AtomicTable::discard() {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (!temporary.empty()) {
        platform::removeFile(temporary.c_str());
        signalCleanup::forget(cleanup);
        temporary.clear();
    }
}

bool AtomicTable::create(const std::string& folderPath, const std::string& name) {
    folder = folderPath;
    target = folder + "/" + name;
    std::string pattern = folder + "/." + name + ".partial-XXXXXX";
    // A signal between the file's creation and its clean-up step would leave it behind.
    const signalCleanup::Deferred held;
    fd = platform::createTemporary(pattern);
    if (fd < 0) {
        return fail("cannot create a file in " + folder);
    }
    temporary = pattern;
    cleanup = signalCleanup::removeFile(temporary);
    pending.reserve(pendingBytes);
    return true;
}

void AtomicTable::write(std::string_view text) {
    if (pending.size() + text.size() > pendingBytes) {
        flushPending();
    }
    if (text.size() > pendingBytes) {
        putOut(text);
    } else {
        pending.append(text);
    }
}

void AtomicTable::flushPending() {
    putOut(pending);
    pending.clear();
}

void AtomicTable::putOut(std::string_view bytes) {
    while (!bytes.empty() && writeError == 0) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            writeError = errno == EINTR ? 0 : errno;
            continue;
        }
        bytes.remove_prefix(std::size_t(written));
        fileBytes += written;
    }
    startWriteback();
}

// Hands what is written so far to the disk while the run goes on, so that the flush before the
// rename waits for the last few megabytes only. Only a hint: the final fsync reports any error.
void AtomicTable::startWriteback() {
    if (fileBytes - writebackFrom >= writebackBytes) {
        platform::startWriteback(fd, writebackFrom, fileBytes - writebackFrom);
        writebackFrom = fileBytes;
    }
}

bool AtomicTable::restart() {
    pending.clear();
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        return fail("cannot rewrite " + temporary);
    }
    fileBytes = 0;
    writebackFrom = 0;
    writeError = 0;
    return true;
}

bool AtomicTable::finish() {
    flushPending();
    if (writeError != 0) {
        errno = writeError;
        return fail("cannot write " + temporary);
    }
    if (!platform::syncFile(fd)) {
        return fail("cannot write " + temporary);
    }
    if (!platform::giveTableMode(fd, target)) {
        return fail("cannot set the mode of " + temporary);
    }
    const int closed = close(fd);
    fd = -1;
    return closed == 0 || fail("cannot write " + temporary);
}

bool AtomicTable::commit() {
    return commitTogether({this}, errorText) == Commit::Written;
}

// One table's way into place: its old file kept aside under `backup` until all are in place.
struct TableSwap {
    AtomicTable* table;
    std::string backup;  // empty when there was no old table
    bool placed = false;
    signalCleanup::Step undo = -1;

    bool keepOldAside(std::string& error) {
        if (access(table->target.c_str(), F_OK) != 0) {
            return true;
        }
        backup = table->folder + "/." + table->target.substr(table->folder.size() + 1) + ".old-" +
                 table->temporary.substr(table->temporary.size() - 6);
        // A second name keeps the old table readable where it is until the new one replaces
        // it; where the file system has no hard links, it moves aside for that moment.
        if (!platform::hardLink(table->target.c_str(), backup.c_str()) &&
            !platform::replaceFile(table->target.c_str(), backup.c_str())) {
            error = because("cannot keep the old " + table->target + " aside as " + backup);
            backup.clear();
            return false;
        }
        undo = signalCleanup::restore(backup, table->target);
        return true;
    }

    bool putNewInPlace(std::string& error) {
        if (!platform::replaceFile(table->temporary.c_str(), table->target.c_str())) {
            error = because("cannot rename " + table->temporary + " to " + table->target);
            return false;
        }
        placed = true;
        signalCleanup::forget(table->cleanup);
        table->temporary.clear();
        if (backup.empty()) {
            undo = signalCleanup::removeFile(table->target);
        }
        return true;
    }

    // Puts the old table back (or removes a new one that had none). False when that failed.
    bool putOldBack(std::string& error) {
        bool back = true;
        if (!backup.empty()) {
            back = signalCleanup::renameBack(backup, table->target);
        } else if (placed) {
            back = platform::removeFile(table->target.c_str());
        }
        if (!back) {
            error += "; " + because(table->target + " was replaced and the old table could not be put back") +
                     " (it is kept as " + backup + ")";
        }
        signalCleanup::forget(undo);
        return back;
    }

    void dropOld() {
        signalCleanup::forget(undo);
        if (!backup.empty()) {
            platform::removeFile(backup.c_str());
        }
    }
};

namespace {

Commit putAllBack(std::vector<TableSwap>& swaps, const std::string& folder, std::string& error) {
    bool allBack = true;
    for (auto it = swaps.rbegin(); it != swaps.rend(); ++it) {
        allBack = it->putOldBack(error) && allBack;
    }
    platform::syncFolder(folder);
    return allBack ? Commit::NothingWritten : Commit::Mixed;
}

}  // namespace

Commit commitTogether(const std::vector<AtomicTable*>& tables, std::string& error) {
    error.clear();
    for (AtomicTable* table : tables) {
        if (!table->finish()) {
            error = table->error();
            return Commit::NothingWritten;
        }
    }
    if (tables.empty()) {
        return Commit::Written;
    }
    const std::string& folder = tables.front()->folder;
    // A signal amid the swaps would undo some tables and not others: it waits until all are in
    // place or all are back.
    const signalCleanup::Deferred deferred;
    std::vector<TableSwap> swaps;
    for (AtomicTable* table : tables) {
        swaps.push_back(TableSwap{table, ""});
        if (!swaps.back().keepOldAside(error)) {
            return putAllBack(swaps, folder, error);
        }
    }
    for (TableSwap& swap : swaps) {
        if (!swap.putNewInPlace(error)) {
            return putAllBack(swaps, folder, error);
        }
    }
    for (TableSwap& swap : swaps) {
        swap.dropOld();
    }
    if (!platform::syncFolder(folder)) {
        error = because("the tables are in place, but " + folder + " could not be flushed to the disk");
    }
    return Commit::Written;
}
