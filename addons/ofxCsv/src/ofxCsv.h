// ofxCsv: reads a delimited text file into a table of string cells.
//
// One line is one row; fields are cut at every occurrence of the separator (no quoting, no
// escaping). Empty lines and lines whose first character is the comment marker are skipped.
// Cells stay text until asked for; getInt reads them with ofToInt.
//
// Storage: conceptually the table is a vector of rows of strings. Millions of small strings
// cost far more in fresh memory than in parsing, so the reader keeps the file's bytes in one
// buffer and one offset per kept line, and cuts a row into fields only when one of its cells is
// asked for (the last row cut is cached, so reading a row's cells in turn scans it once).
// Cells added by allocateData are empty by definition and are kept only as field counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

class ofxCsv {
public:
    ofxCsv() = default;

    // loadFile(path, ",", "#").
    void loadFile(std::string filePath);

    // Reads the file named `filePath` (resolved in the data folder). A file that cannot be
    // opened (missing, unreadable, a directory) prints "[ofxCsv] Error opening <name>.\n" on
    // standard error and leaves the table as it was. A successful open replaces the table with
    // the file's rows; a read error part-way keeps every complete line read before it.
    // A UTF-8 byte order mark at the very start of the file is not part of the first line.
    void loadFile(std::string filePath, std::string fileSeparator, std::string fileComments);

    // The steps of loadFile before any byte is read, for a caller that reads the lines its own
    // way: prints the four notice lines, resolves `filePath` in the data folder and opens it.
    // Returns the descriptor with `info` filled, or -1 once the error line is printed (a file
    // that cannot be opened, or a directory).
    static int openForLoading(const std::string& filePath, const std::string& fileSeparator,
                              const std::string& fileComments, struct stat& info);

    // Makes sure the cell exists (see allocateData), then returns a copy of its text.
    std::string getString(int row, int col);
    // Makes sure the cell exists, then returns ofToInt of its text.
    int getInt(int row, int col);
    // What getInt(row, col) returns, read without making the cell exist and without the row cache
    // (0 for a cell the file does not hold, as for one getInt would add). So another thread may
    // call it while this table is read through getInt and getString.
    int peekInt(int row, int col) const;

    // Appends empty rows until `row` exists (numRows follows), then empty fields to that row
    // until `col` exists. Negative indices change nothing.
    void allocateData(int row, int col);

    // The number of fields of a row (0 for a row that does not exist).
    int getNumFields(int row) const;

    // Replaces the low-level read call used by loadFile; nullptr restores read(2). Only for
    // tests that need a read error part-way through a file.
    using ReadFunction = ssize_t (*)(int fd, void* buffer, std::size_t count);
    static void setReadFunctionForTesting(ReadFunction function);

    std::string filePath;             // name given to the last loadFile, as passed in
    std::string fileSeparator = ",";  // separator used by the last loadFile
    std::string fileComments;         // comment marker used by the last loadFile
    int numRows = 0;                  // rows in the table

private:
    // Offset of a kept line in `text`; rows appended by allocateData have none.
    static constexpr std::uint64_t noLine = ~std::uint64_t(0);

    // One field of the cached row: [begin, end) in `text`.
    struct FieldSpan {
        std::uint64_t begin;
        std::uint64_t end;
    };

    // The file's bytes, shared between copies of a reader (never changed after loading).
    std::shared_ptr<const char> text;
    std::uint64_t textSize = 0;
    std::string separator = ",";  // the separator the current table was cut with

    std::vector<std::uint64_t> lineStarts;  // one per row
    // Field counts raised by allocateData beyond what a row's line holds (sparse).
    std::unordered_map<std::size_t, std::size_t> grownFieldCounts;

    // The fields of the row cut last: a cache, so const queries may fill it.
    mutable long long cachedRow = -1;
    // The spans live in a vector used as plain storage (its size is the capacity) and are
    // written member by member: building a span as a temporary and pushing it stalled on
    // store forwarding, which cost more than finding the separators.
    struct FieldList {
        std::vector<FieldSpan> spans;
        std::size_t count = 0;
        void add(std::uint64_t begin, std::uint64_t end) {
            if (count == spans.size()) {
                spans.resize(spans.empty() ? 16 : spans.size() * 2);
            }
            spans[count].begin = begin;
            spans[count].end = end;
            ++count;
        }
        const FieldSpan& operator[](std::size_t i) const { return spans[i]; }
    };
    mutable FieldList cachedFields;

    const FieldList& fieldsOf(std::size_t row) const;
    // The fields of the row's line into `fields` (none for a row added by allocateData).
    void cutLine(std::size_t row, FieldList& fields) const;
    void cutAtCharacter(std::uint64_t begin, FieldList& fields) const;
    // The cell after allocateData, or null for an empty one (added or negative). A cell of the
    // row cut last needs no allocation: the fast path of reading a row's cells in turn.
    const FieldSpan* cell(int row, int col) {
        if (row >= 0 && (long long)row == cachedRow && col >= 0 && std::size_t(col) < cachedFields.count) {
            return &cachedFields[std::size_t(col)];
        }
        return cellSlow(row, col);
    }
    const FieldSpan* cellSlow(int row, int col);
    void invalidateCache();
};
