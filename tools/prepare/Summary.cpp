/*
 * Collects what happened to each table's rows and prints it as text. table() finds or creates the
 * entry for a name; skip() and mark() both go through count(), which groups rows by the wording of
 * the reason. print() walks the tables and their reasons in the order they first appeared.
 */
#include "Summary.h"

#include "TextCleaner.h"

#include <algorithm>

namespace {

// Reasons are compared as whole strings, so details that vary by row belong in `value`; within the
// reason they would start a new kind for each row.
void count(std::vector<std::pair<std::string, Summary::Table::Skip>>& kinds, const std::string& reason,
           const std::string& file, int64_t line, const std::string& value) {
    auto it = kinds.begin();
    while (it != kinds.end() && it->first != reason) {
        ++it;
    }
    if (it == kinds.end()) {
        kinds.emplace_back(reason, Summary::Table::Skip{});
        // Taken anew because emplace_back may move the vector's storage and invalidate the old
        // iterator.
        it = kinds.end() - 1;
    }
    ++it->second.count;
    // The count goes on for all rows, but places stop at placesKept, which bounds the memory used.
    if (it->second.places.size() < Summary::placesKept) {
        std::string place = file + ":" + std::to_string(line);
        if (!value.empty()) {
            place += " " + quotedField(value);
        }
        it->second.places.push_back(place);
    }
}

}  // namespace

void Summary::Table::skip(const std::string& reason, const std::string& file, int64_t line, const std::string& value) {
    count(skips, reason, file, line, value);
}

// Marks are kept apart from skips and do not enter skipped(), so a marked row can still be
// written.
void Summary::Table::mark(const std::string& what, const std::string& file, int64_t line) {
    count(marks, what, file, line, "");
}

void Summary::Table::useColumns(const std::string& description) {
    // Files with the same columns share one line in the output.
    if (std::find(columns.begin(), columns.end(), description) == columns.end()) {
        columns.push_back(description);
    }
}

int64_t Summary::Table::skipped() const {
    int64_t total = 0;
    for (const auto& entry : skips) {
        total += entry.second.count;
    }
    return total;
}

Summary::Table& Summary::table(const std::string& name) {
    for (Table& t : tables) {
        if (t.name == name) {
            return t;
        }
    }
    tables.push_back(Table{});
    tables.back().name = name;
    return tables.back();
}

// Unlike table(), adds no entry for an unknown name, so asking does not change what is printed.
const Summary::Table* Summary::find(const std::string& name) const {
    for (const Table& t : tables) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

void Summary::nothingWritten() {
    for (Table& t : tables) {
        // Replaces just the word "written"; a table with another word keeps it, and the row counts
        // stay as they are.
        if (t.writtenWord == "written") {
            t.writtenWord = "converted";
        }
    }
}

void Summary::print(std::ostream& out) const {
    for (const Table& t : tables) {
        for (const std::string& used : t.columns) {
            out << t.name << ": " << used << '\n';
        }
        // Read can exceed written plus skipped: rows outside --from/--to, for example, appear in a
        // note instead.
        out << t.name << ": " << t.rowsRead << " rows read, " << t.rowsWritten << " " << t.writtenWord << ", " << t.skipped()
            << " skipped\n";
        for (const auto& [reason, skip] : t.skips) {
            out << "  skipped " << skip.count << " (" << reason << "), first at";
            for (const std::string& place : skip.places) {
                out << ' ' << place;
            }
            out << '\n';
        }
        for (const auto& [what, marked] : t.marks) {
            out << "  " << marked.count << " rows " << what << ", first at";
            for (const std::string& place : marked.places) {
                out << ' ' << place;
            }
            out << '\n';
        }
        for (const std::string& note : t.notes) {
            out << "  " << note << '\n';
        }
    }
}
