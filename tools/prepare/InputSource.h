// One input's bytes as UTF-8 text, whatever shape they arrive in: a file, standard input ("-"),
// a pipe or a FIFO; gzip-compressed or not (known by its first bytes, not its name); UTF-8,
// Latin-1 or Windows-1252 as the user says, or UTF-16 with a byte order mark.
//
// A pipe or FIFO can be read only once, but a run may read an input twice (days counted from
// the earliest record, a log not sorted by user). So what the first reading takes from one is
// copied, as it comes, into a file that has no name (removed by the system however the process
// ends, a signal or a crash included), and a later opening of the same path reads the copy,
// after taking into it what the first reading left in the pipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class TextEncoding {
    Utf8,
    Latin1,  // ISO 8859-1
    Cp1252,  // Windows-1252: Latin-1 with curly quotes, dashes and the euro sign at 0x80 to 0x9F
};

namespace inputCopies {

// The folder whose file system holds the copies of pipes and FIFOs: the output folder, where
// the tables will need room anyway. Until set, the system's temporary folder.
void setFolder(const std::string& folder);

}  // namespace inputCopies

class InputSource {
public:
    InputSource();
    ~InputSource();
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    // False with error() set when the input cannot be opened, is a folder, or a pipe's copy
    // cannot be made. "-" is standard input.
    bool open(const std::string& path, TextEncoding encoding);

    // Fills `into` with up to `size` bytes of UTF-8 text, fewer only at the end of the input;
    // -1 when reading fails (error() says why: a read error, damaged or truncated compression).
    std::ptrdiff_t read(char* into, std::size_t size);

    int64_t fileSize() const;       // 0 when not known (a pipe)
    int64_t bytesFromFile() const;  // read from the file so far, compressed where it is
    bool compressed() const;
    const std::string& error() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
