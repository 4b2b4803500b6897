/*
 * Keeps a fixed list of steps to undo and runs it backwards when a signal interrupts the process.
 * add() copies the paths into a free slot and appends the slot's number to `order`; forget() frees
 * the slot and closes the gap. Both hold signals back meanwhile, because undoSteps() reads the
 * same arrays from the handler.
 */
#include "SignalCleanup.h"

#include "FileSystem.h"
#include "Interruptions.h"

#include <array>
#include <csignal>
#include <cstring>

namespace signalCleanup {
namespace {

enum Kind : int { none, file, rename, folders };

// Fixed storage: a signal handler may not allocate.
constexpr std::size_t maxSteps = 16;
constexpr std::size_t maxPathBytes = 4096;
// What the paths mean depends on the kind: the file to remove, the rename's source and target, or
// the deepest and outermost folder.
struct Slot {
    volatile std::sig_atomic_t kind = none;
    std::array<char, maxPathBytes> first{};
    std::array<char, maxPathBytes> second{};
};
std::array<Slot, maxSteps> slots;
// Needed because freed slots are reused: after steps in slots 0, 1, 2, forgetting 1 and adding
// another gives the order 0, 2, 1.
volatile std::sig_atomic_t order[maxSteps];  // slot numbers in registration order
volatile std::sig_atomic_t used = 0;

// Removes `deepest` and each folder above it through `outermost` until one is not empty; those
// not made yet (a signal while they are made) are passed over. No allocation, as it runs in
// the handler.
void removeEmptyFolders(const char* deepest, const char* outermost) {
    static std::array<char, maxPathBytes> path;
    std::memcpy(path.data(), deepest, std::strlen(deepest) + 1);
    const std::size_t stop = std::strlen(outermost);
    // `outermost` must be a leading part of `deepest`, since just its length is compared. From
    // "out/a/b" up to "out", the path shrinks to "out/a" (5), then "out" (3), and the walk ends
    // there.
    for (std::size_t length = std::strlen(path.data()); length >= stop;) {
        if (!platform::removeFolder(path.data())) {
            return;
        }
        while (length > stop && !platform::isPathSeparator(path[length - 1])) {
            --length;
        }
        if (length <= stop) {
            return;
        }
        path[--length] = '\0';
    }
}

void undoSteps() {
    for (std::sig_atomic_t i = used; i-- > 0;) {
        const Slot& slot = slots[std::size_t(order[i])];
        switch (slot.kind) {
        case file:
            platform::removeFile(slot.first.data());
            break;
        case rename:
            renameBack(slot.first.data(), slot.second.data());
            break;
        case folders:
            removeEmptyFolders(slot.first.data(), slot.second.data());
            break;
        default:
            break;
        }
    }
}

void installHandlers() {
    platform::onInterruption(undoSteps);
}

Step add(Kind kind, const std::string& first, const std::string& second = "") {
    installHandlers();
    // A path needs room for its closing zero, so 4095 bytes is the longest accepted. A refused
    // step is simply not undone on a signal.
    if (first.size() >= maxPathBytes || second.size() >= maxPathBytes || used == std::sig_atomic_t(maxSteps)) {
        return -1;
    }
    const Deferred deferred;
    std::size_t free = 0;
    // Ends within the array: `used` is below maxSteps, and each listed step occupies one slot.
    while (slots[free].kind != none) {
        ++free;
    }
    Slot& slot = slots[free];
    std::memcpy(slot.first.data(), first.c_str(), first.size() + 1);
    std::memcpy(slot.second.data(), second.c_str(), second.size() + 1);
    slot.kind = kind;
    order[used] = std::sig_atomic_t(free);
    used = used + 1;
    return Step(free);
}

}  // namespace

bool renameBack(const char* from, const char* to) {
    // `from` is removed after the replacement succeeded; on failure it stays, as it may be the
    // only copy.
    if (!platform::replaceFile(from, to)) {
        return false;
    }
    platform::removeFile(from);
    return true;
}

Step removeFile(const std::string& path) {
    return add(file, path);
}

Step restore(const std::string& from, const std::string& to) {
    return add(rename, from, to);
}

Step removeFolders(const std::string& deepest, const std::string& outermost) {
    return add(folders, deepest, outermost);
}

// Also keeps the handler from seeing half a step while the list changes.
Deferred::Deferred() {
    platform::holdInterruptions();
}

Deferred::~Deferred() {
    platform::releaseInterruptions();
}

// Accepts the -1 of a refused step. Forget a step once: its number may since belong to a newer
// one.
void forget(Step step) {
    if (step < 0) {
        return;
    }
    const Deferred deferred;
    slots[std::size_t(step)].kind = none;
    std::sig_atomic_t kept = 0;
    for (std::sig_atomic_t i = 0; i < used; ++i) {
        if (order[i] != step) {
            order[kept++] = order[i];
        }
    }
    used = kept;
}

}  // namespace signalCleanup
