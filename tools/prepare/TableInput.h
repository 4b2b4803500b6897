// One input file: its header read, the columns a conversion needs found, and its rows handed
// out one at a time.
//
// Where names leave columns tied (two names that both say "user"), the values of the first rows
// decide: a user id is a whole number, a time reads as one, an item id keys its rows (or is
// found in the catalogue). Where they cannot, open() raises ColumnChoiceNeeded naming the
// columns and the option that chooses. A row may lack trailing fields as long as every column
// used is there; rows with more fields than the header, or too few, are counted as skipped.
#pragma once

#include "ColumnFinder.h"
#include "DelimitedReader.h"
#include "PrepareOptions.h"
#include "Progress.h"
#include "Summary.h"
#include "TextCleaner.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TableInput {
public:
    struct Settings {
        char delimiter = 0;
        Quoting quoting = Quoting::ByDelimiter;
        TextEncoding encoding = TextEncoding::Utf8;
        std::vector<std::string> namedColumns;  // empty: find by common names
        std::string choosingOption;             // "--query-columns USER,TEXT,TIME", for messages
        bool anyUserIds = false;                // user ids are numbered by the run (--renumber-users)
        // How well sampled item ids fit, from 0 to 1, where names tie; empty: how many of them
        // are distinct (a catalogue's key names one row each).
        std::function<double(const std::vector<std::string>& values)> itemIdFit;
    };

    // rows read to settle a tie of names before any row is handed out
    static constexpr std::size_t sampleRows = 1000;

    // False with error() set when the file cannot be read, has no header or lacks a column, or
    // when its user column holds ids that are mostly not whole numbers.
    // Throws ColumnChoiceNeeded when the columns cannot be told apart.
    bool open(const std::string& path, const std::vector<ColumnRequest>& requests, const Settings& settings);

    // In an archive, moves to the next member that is a log and reads its header as open() does
    // a file's: false when none is left or on a failure (error() then says why).
    bool nextMember();
    bool isArchive() const { return reader.isArchive(); }
    std::string skippedMembers() const;  // an archive's documentation, named, comma-separated

    // The next row that holds every column used. False at the end or on a read error (then
    // failed()). `bytesBefore` is what earlier files of the run contributed to progress.
    bool next(Summary::Table& table, Progress* progress = nullptr, int64_t bytesBefore = 0);

    // The field of the i-th requested column in the current row (of a date and time, the date),
    // valid until the next row.
    std::string_view field(std::size_t request) const { return row[std::size_t(columns[request][0])]; }
    // The time in the i-th requested column, or its date and time columns, when it reads.
    std::optional<int64_t> time(std::size_t request) const;
    // What the i-th requested column holds, for messages: the date and time joined by a space.
    std::string text(std::size_t request) const;
    // Counts the current row in `table` when the text of the i-th requested column is not UTF-8
    // (it is written with U+FFFD).
    void checkEncoding(std::size_t request, Summary::Table& table) const {
        if (rowMayBeBeyondAscii && !isValidUtf8(field(request))) {
            markNotUtf8(table, field(request));
        }
    }
    // The header name of the i-th requested column: "CheckoutDate+CheckoutTime" for two.
    std::string columnName(std::size_t request) const;
    // The columns used, for the summary: "user=AnonID text=Query time=QueryTime".
    std::string columnsUsed() const;

    int64_t line() const { return currentLine; }
    const std::string& path() const { return filePath; }
    const std::string& fileName() const { return name; }  // "stdin" for standard input
    int64_t size() const { return reader.fileSize(); }
    bool failed() const { return reader.failed(); }
    const std::string& error() const { return errorText.empty() ? reader.error() : errorText; }

private:
    struct SampledRow {
        std::vector<std::string> fields;  // none for a row with a problem
        int64_t line = 0;
        DelimitedReader::Problem problem = DelimitedReader::Problem::None;
    };

    bool readHeader(const std::vector<ColumnRequest>& requests, const Settings& settings);
    bool fetch();
    void markNotUtf8(Summary::Table& table, std::string_view text) const;
    void readSample();
    bool userIdsAreNumbers();
    void settleTies(std::vector<std::vector<ColumnSet>>& found, const Settings& settings);
    double fit(const ColumnRequest& request, const ColumnSet& set, const Settings& settings) const;
    std::string setName(const ColumnSet& set) const;

    DelimitedReader reader;
    std::string givenPath;
    Settings givenSettings;
    std::string filePath;  // of the file or the archive's member
    std::string name;
    std::vector<std::string> headerFields;
    std::vector<ColumnRequest> requested;
    std::vector<ColumnSet> columns;
    std::size_t fieldsNeeded = 0;
    std::vector<std::string_view> row;
    int64_t currentLine = 0;
    DelimitedReader::Problem rowProblem = DelimitedReader::Problem::None;
    bool rowMayBeBeyondAscii = true;
    std::vector<SampledRow> sample;
    std::size_t sampleNext = 0;
    std::string errorText;
};

// The delimiter and quoting the options give, with the user's column names for this kind of
// file and the option that names them.
TableInput::Settings inputSettings(const PrepareOptions& options, const std::vector<std::string>& namedColumns,
                                   const std::string& choosingOption);

// Says in `table`, when rows were counted by checkEncoding, which encoding such text looks like
// and the option that reads it.
void addEncodingNote(Summary::Table& table);

// Reads `files` in turn, finding `requests` in each header (and naming them in the summary), and
// calls `visit(const TableInput&)` for every usable row until it returns false. Progress counts
// on from `bytesBefore`. False with `error` set when a file cannot be read. A template, so that
// the per-row call is inlined rather than made through a function object.
template <typename Visit>
bool forEachRow(const std::vector<std::string>& files, const std::vector<ColumnRequest>& requests,
                const TableInput::Settings& settings, Summary::Table& table, Progress* progress, int64_t bytesBefore,
                Visit&& visit, std::string& error) {
    for (const std::string& path : files) {
        TableInput input;
        if (!input.open(path, requests, settings)) {
            error = input.error();
            return false;
        }
        // An archive's members are read as if each were named here.
        do {
            table.useColumns(input.columnsUsed() + " (" + input.fileName() + ")");
            while (input.next(table, progress, bytesBefore)) {
                if (!visit(static_cast<const TableInput&>(input))) {
                    return true;
                }
            }
            if (input.failed()) {
                error = input.error();
                return false;
            }
        } while (input.nextMember());
        if (!input.error().empty()) {
            error = input.error();
            return false;
        }
        const std::string skipped = input.skippedMembers();
        if (!skipped.empty()) {
            table.notes.push_back(path + ": passed over " + skipped + " (documentation, not a log)");
        }
        bytesBefore += input.size();
    }
    return true;
}
