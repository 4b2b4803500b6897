// One input file: its header read, the columns a conversion needs found, and its rows handed
// out one at a time. Rows whose field count differs from the header's are counted as skipped.
#pragma once

#include "ColumnFinder.h"
#include "DelimitedReader.h"
#include "PrepareOptions.h"
#include "Progress.h"
#include "Summary.h"

#include <functional>
#include <string>
#include <vector>

class TableInput {
public:
    struct Settings {
        char delimiter = 0;
        Quoting quoting = Quoting::ByDelimiter;
        std::vector<std::string> namedColumns;  // empty: find by common names
        std::string preferredKeywordsFrom;      // see findColumns
    };

    // False with error() set when the file cannot be read, has no header or lacks a column.
    bool open(const std::string& path, const std::vector<ColumnRequest>& requests, const Settings& settings);

    // The next row with as many fields as the header. False at the end or on a read error
    // (then failed()). `bytesBefore` is what earlier files of the run contributed to progress.
    bool next(Summary::Table& table, Progress* progress = nullptr, int64_t bytesBefore = 0);

    // The field of the i-th requested column in the current row.
    const std::string& field(std::size_t request) const { return row[std::size_t(columns[request])]; }
    // The header name of the i-th requested column.
    const std::string& columnName(std::size_t request) const { return headerFields[std::size_t(columns[request])]; }
    int64_t line() const { return reader.recordLine(); }
    const std::string& path() const { return filePath; }
    int64_t size() const { return reader.fileSize(); }
    bool failed() const { return reader.failed(); }
    const std::string& error() const { return errorText.empty() ? reader.error() : errorText; }

private:
    DelimitedReader reader;
    std::string filePath;
    std::vector<std::string> headerFields;
    std::vector<int> columns;
    std::vector<std::string> row;
    std::string errorText;
};

// The delimiter and quoting the options give, with the user's column names for this kind of file.
TableInput::Settings inputSettings(const PrepareOptions& options, const std::vector<std::string>& namedColumns);

// Reads `files` in turn, finding `requests` in each header, and calls `visit` for every row of
// the header's width until it returns false. Progress counts on from `bytesBefore`. False with
// `error` set when a file cannot be read.
bool forEachRow(const std::vector<std::string>& files, const std::vector<ColumnRequest>& requests,
                const TableInput::Settings& settings, Summary::Table& table, Progress* progress, int64_t bytesBefore,
                const std::function<bool(const TableInput&)>& visit, std::string& error);

// The name of a file without its folders, for the summary's places.
std::string fileNameOf(const std::string& path);
