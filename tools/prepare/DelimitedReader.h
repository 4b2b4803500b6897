// Reads a delimited text file record by record, in constant memory.
//
// Quoting, where it applies, follows RFC 4180: a field that starts with a double quote runs to the matching quote,
// "" inside it is one quote, and line breaks inside it belong to the field. Characters after a
// closing quote up to the next delimiter are kept as they are rather than rejected, because real
// exports do contain `"a" b`. LF, CRLF and a lone CR all end a line, mixed in one file. A UTF-8
// byte order mark at the start is dropped. Blank lines are skipped.
#pragma once

#include "InputSource.h"
#include "TextEncoding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The delimiter a header line uses: '\t', ',' or ';' (whichever occurs most often outside
// quotes, in that order where they tie), or 0 when it has none of them.
char detectDelimiter(std::string_view headerLine);

// Whether double quotes quote. Comma- and semicolon-separated exports quote titles that hold the
// delimiter; tab-separated
// query logs do not quote at all, and a query such as `"harry potter` would otherwise swallow
// the lines after it.
enum class Quoting {
    ByDelimiter,  // quotes quote in comma- and semicolon-separated files
    Always,
    Never,
};

class DelimitedReader {
public:
    // A record longer than this is not a row of a log of short texts: it is handed out marked
    // TooLong and the rest of its line passed over. A quoted field this long means a quote is
    // never closed, and reading stops, since where the next record starts is then unknown.
    static constexpr std::size_t maxRecordBytes = std::size_t(1) << 20;

    // What is wrong with a record handed out marked: its fields are not to be used.
    enum class Problem {
        None,
        NulByte,  // a NUL byte, which no text holds
        TooLong,  // longer than maxRecordBytes; the rest of its line is passed over unread
    };

    DelimitedReader() = default;
    DelimitedReader(const DelimitedReader&) = delete;
    DelimitedReader& operator=(const DelimitedReader&) = delete;

    // Opens `path` ("-": standard input; see InputSource for what is read). `delimiter` 0 means
    // detect it from the first line. False with error() set when the file cannot be opened, is
    // binary from its start, or has no usable first line.
    bool open(const std::string& path, char delimiter, Quoting quoting,
              const TextEncoding& encoding = TextEncoding::Utf8);

    // In an archive, moves to its next member that is a log and reads it as a file of its own
    // (its lines counted from 1): false when none is left, or when it cannot be read (failed()).
    bool nextMember();
    bool isArchive() const { return source.isArchive(); }
    const std::string& memberName() const { return source.memberName(); }
    std::vector<std::string> skippedMembers() const { return source.skipped(); }  // documentation

    // The next non-blank record; false at the end of the input or when reading fails
    // (failed() then tells, and error() says why). The views stay valid until the next call:
    // most records are not copied out of the read buffer.
    bool next(std::vector<std::string_view>& fields);
    // The same, copied.
    bool next(std::vector<std::string>& fields);

    Problem problem() const { return recordProblem; }  // of the last record
    // False when the last record is plain ASCII for sure: its text needs no check of its UTF-8.
    bool mayBeBeyondAscii() const { return recordMayBeBeyondAscii; }
    char delimiter() const { return delim; }
    bool quotesQuote() const { return quoting; }
    long long recordLine() const { return recordStartLine; }  // 1-based first line of the last record
    long long bytesRead() const { return consumed; }  // of the text, decompressed and decoded
    long long bytesFromFile() const { return source.bytesFromFile(); }  // for progress
    long long fileSize() const { return source.fileSize(); }  // 0 for a pipe
    bool failed() const { return !errorText.empty(); }
    const std::string& error() const { return errorText; }

private:
    bool begin();
    bool fill();
    int get();
    int peek();
    void endLine(int c);
    bool readField(std::string& field, int& terminator);
    bool readQuoted(std::string& field);
    bool skipRestOfLine();
    bool splitBufferedRecord(std::vector<std::string_view>& fields);
    bool readRecord(std::vector<std::string_view>& fields);
    bool fail(const std::string& message);

    InputSource source;
    std::string inputPath;  // as given, for messages
    std::string path;       // of the file or the archive's member, for messages
    char givenDelimiter = 0;
    Quoting givenQuoting = Quoting::ByDelimiter;
    std::vector<char> buffer;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool eof = false;
    char delim = 0;
    bool quoting = true;
    long long line = 1;
    long long recordStartLine = 0;
    long long consumed = 0;
    std::size_t recordBytes = 0;
    Problem recordProblem = Problem::None;
    bool recordMayBeBeyondAscii = true;
    std::string errorText;
    std::vector<std::string> copiedFields;  // a record read character by character
    std::vector<std::string_view> views;    // for the copying next()
};
