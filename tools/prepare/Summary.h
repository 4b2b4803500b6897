// What a run did, for the report on standard error: rows read, written and skipped, and why,
// with the first few places of each kind of skip.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class Summary {
public:
    static constexpr std::size_t placesKept = 5;

    struct Table {
        std::string name;  // "queries", "checkouts"
        int64_t rowsRead = 0;
        int64_t rowsWritten = 0;
        std::string writtenWord = "written";  // "kept" for a table that is only looked up
        std::vector<std::string> notes;  // facts worth a line: merged clicks, users dropped
        std::vector<std::string> columns;  // per input file: "user=AnonID text=Query time=QueryTime (log.txt)"
        struct Skip {
            int64_t count = 0;
            std::vector<std::string> places;  // "file:line", or file:line "value"
        };
        std::vector<std::pair<std::string, Skip>> skips;  // in order of first occurrence
        std::vector<std::pair<std::string, Skip>> marks;  // rows kept but worth a word, the same way
        std::string notUtf8Sample;  // some of the text that is not UTF-8, to guess its encoding by

        // `value`, when given, is quoted after the place (cut short if long).
        void skip(const std::string& reason, const std::string& file, int64_t line, const std::string& value = "");
        // Counts a row that is kept but not as it was: "with text that is not UTF-8".
        void mark(const std::string& what, const std::string& file, int64_t line);
        void useColumns(const std::string& description);
        int64_t skipped() const;
    };

    Table& table(const std::string& name);
    const Table* find(const std::string& name) const;
    void print(std::ostream& out) const;
    // For a run that wrote nothing: rows "written" to a table are only "converted".
    void nothingWritten();

private:
    std::vector<Table> tables;
};
