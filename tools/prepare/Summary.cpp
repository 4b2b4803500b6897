#include "Summary.h"

void Summary::Table::skip(const std::string& reason, const std::string& file, int64_t line) {
    auto it = skips.begin();
    while (it != skips.end() && it->first != reason) {
        ++it;
    }
    if (it == skips.end()) {
        skips.emplace_back(reason, Skip{});
        it = skips.end() - 1;
    }
    ++it->second.count;
    if (it->second.places.size() < placesKept) {
        it->second.places.push_back(file + ":" + std::to_string(line));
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

const Summary::Table* Summary::find(const std::string& name) const {
    for (const Table& t : tables) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

void Summary::print(std::ostream& out) const {
    for (const Table& t : tables) {
        out << t.name << ": " << t.rowsRead << " rows read, " << t.rowsWritten << " " << t.writtenWord << ", " << t.skipped()
            << " skipped\n";
        for (const auto& [reason, skip] : t.skips) {
            out << "  skipped " << skip.count << " (" << reason << "), first at";
            for (const std::string& place : skip.places) {
                out << ' ' << place;
            }
            out << '\n';
        }
        for (const std::string& note : t.notes) {
            out << "  " << note << '\n';
        }
    }
}
