// One input's bytes as UTF-8 text, whatever shape they arrive in, read in three stages, each
// pulling from the one below: the file as it lies (InputFile: a file, standard input, a pipe or
// FIFO and its copy), decompression (Decompression: gzip, bzip2, xz, zstd, tar and zip, known by
// their bytes, never by the name), and decoding (TextDecoding: UTF-8, UTF-16 by its byte order
// mark, or the encoding the user names). An archive is one text per member.
#pragma once

#include "Decompression.h"
#include "InputFile.h"
#include "TextDecoding.h"
#include "TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class InputSource {
public:
    // False with error() set when the input cannot be opened or its first text cannot be read.
    // "-" is standard input.
    bool open(const std::string& path, const TextEncoding& encoding);

    // Fills `into` with up to `size` bytes of UTF-8 text, fewer only at the end of the text (of
    // the member, in an archive), whatever `size` is; -1 when reading fails (error() says why: a
    // read error, damaged or truncated compression).
    std::ptrdiff_t read(char* into, std::size_t size);

    // In an archive, moves to the next member that is a log: false when there is none (or on a
    // failure, error() then set).
    bool nextMember();
    bool isArchive() const { return stream.isArchive(); }
    const std::string& memberName() const { return stream.memberName(); }
    std::vector<std::string> skipped() const { return stream.skipped(); }  // documentation members

    int64_t fileSize() const { return file.size(); }  // 0 when not known (a pipe)
    int64_t bytesFromFile() const { return file.bytesRead(); }  // read from the file so far, compressed where it is
    const std::string& error() const { return errorText; }

private:
    bool startText();
    std::string belowError() const;

    InputFile file;
    Decompression stream;
    TextDecoding text;
    TextEncoding encoding;
    std::string errorText;
};
