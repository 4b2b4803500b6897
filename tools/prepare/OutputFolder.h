// The folder the tables go into: created with any missing parents when needed, and removed
// again (only what this run created, and only while empty) when the run fails or is ended by a
// signal.
#pragma once

#include "SignalCleanup.h"

#include <string>

class OutputFolder {
public:
    OutputFolder() = default;
    ~OutputFolder();  // forgets the signal clean-up; the folder stays
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // False with `error` set when `path` is not a folder and cannot be made one.
    bool create(const std::string& path, std::string& error);
    // Removes the folders create() made, deepest first, as long as they are empty.
    void removeCreated();

private:
    std::string deepest;    // the folder asked for, when this run made it
    std::string outermost;  // the first folder on its way that this run made
    signalCleanup::Step cleanup = -1;
};
