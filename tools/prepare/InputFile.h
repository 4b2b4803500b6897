// The bytes of one input as they lie in the file system, the first stage of reading one: a file,
// standard input ("-"), a pipe, a FIFO or a device, nothing decompressed or decoded.
//
// A file is read in place, whatever way it arrives (standard input redirected from a file
// included). A pipe or FIFO can be read only once, but a run may read an input again (days
// counted from the earliest record, users numbered, a log not sorted by user). So while the run
// says a later reading may come, what a reading takes from a pipe is copied, as it comes, into a
// file that has no name (removed by the system however the process ends, a signal or a crash
// included), and a later opening of the same path reads the copy, after taking into it what the
// first reading left in the pipe. A reading the run says is the last copies nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace inputCopies {

// The folder whose file system holds the copies of pipes and FIFOs: the output folder, where
// the tables will need room anyway. Until set, the system's temporary folder.
void setFolder(const std::string& folder);

// Whether the readings that follow may be followed by another of the same inputs.
enum class LaterReading {
    Certain,  // a pass that only looks (days from the earliest record, users numbered)
    Possible, // the pass that writes, which reads again only a log not sorted by user: a copy that
              // cannot be made fails only that reading again, saying what room it needs and where
    None,     // the inputs' last reading: nothing is copied
};
void expect(LaterReading later);

}  // namespace inputCopies

class InputFile {
public:
    struct Copy;  // of a pipe

    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False with error() set when the input cannot be opened, is a folder, is a terminal, or a
    // pipe read before has no copy to read again.
    bool open(const std::string& path);

    // Up to `size` bytes, 0 only at the end; -1 on a failure (error() says why).
    std::ptrdiff_t read(char* into, std::size_t size);

    int64_t size() const { return bytes; }  // 0 when not known (a pipe)
    int64_t bytesRead() const { return fromFile; }  // may be read from another thread
    const std::string& error() const { return errorText; }

private:
    bool openStream(const std::string& path, int stream);
    bool openCopy(Copy& copy);
    bool tee(const char* bytesRead, std::size_t count);
    bool fail(const std::string& message);

    int fd = -1;
    bool ownsFd = false;
    bool positioned = false;  // a file reached through standard input: read at offsets from 0
    Copy* teeInto = nullptr;
    Copy* fromCopy = nullptr;
    int64_t offset = 0;
    int64_t bytes = 0;
    std::atomic<int64_t> fromFile{0};
    std::string errorText;
};
