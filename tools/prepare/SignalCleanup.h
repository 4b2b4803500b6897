// What to undo when SIGINT, SIGTERM or SIGHUP ends the process part-way: temporary files to
// remove, old tables to put back, folders the run created. Undone in the reverse order of
// registration, like a stack of steps taken, then the signal ends the process as it would have.
//
// A signal that was ignored when the process started (nohup, a shell's background job) stays
// ignored: only signals that would have ended the process get the handler.
#pragma once

#include <string>

namespace signalCleanup {

using Step = int;  // -1 when there was no room (a path too long, too many steps)

// Removes the file `path`.
Step removeFile(const std::string& path);
// Renames `from` back to `to` (see renameBack).
Step restore(const std::string& from, const std::string& to);
// Removes the folder `deepest` if it is empty, then each folder above it up to and including
// `outermost` while they are empty: the folders one run made, in one step.
Step removeFolders(const std::string& deepest, const std::string& outermost);
// The step is done or no longer wanted.
void forget(Step step);

// Holds the handled signals back while it lives, so that steps taken together (a commit of
// several tables) are never undone half-way; a signal that came meanwhile then acts.
class Deferred {
public:
    Deferred();
    ~Deferred();
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;
};

// Renames `from` to `to`; where both are names of the same file (a link kept aside), rename
// leaves both, so `from` is removed. False when `to` is not back.
bool renameBack(const char* from, const char* to);
inline bool renameBack(const std::string& from, const std::string& to) {
    return renameBack(from.c_str(), to.c_str());
}

}  // namespace signalCleanup
