#include "QueryGrouping.h"

#include "TextCleaner.h"

#include <algorithm>

UserBlockWriter::UserBlockWriter(const PrepareOptions& options, const std::vector<int32_t>& ids,
                                 Summary::Table& table, AtomicTable& out, int64_t earliest)
    : options(options),
      table(table),
      out(out),
      earliest(earliest),
      selection(options, ids, [this](int32_t id, const TimedQuery* first, const TimedQuery* last) {
          write(id, first, last);
      }) {}

void UserBlockWriter::add(const QueryRow& row) {
    if (used > 0) {
        const TimedQuery& last = entries[used - 1];
        // A published log repeats a query once per clicked result, on consecutive lines.
        if (!options.keepClicks && last.time == row.time && last.text == row.text) {
            ++mergedClicks;
            return;
        }
    }
    user = row.user;
    if (used == entries.size()) {
        entries.push_back(TimedQuery{});
    }
    entries[used].time = row.time;
    entries[used].text = row.text;
    ++used;
}

bool UserBlockWriter::full() const {
    return selection.full();
}

void UserBlockWriter::finishUser() {
    if (used == 0) {
        return;
    }
    std::stable_sort(entries.begin(), entries.begin() + std::ptrdiff_t(used),
                     [](const TimedQuery& a, const TimedQuery& b) { return a.time < b.time; });
    selection.offer(user, entries.data(), entries.data() + used);
    used = 0;
}

void UserBlockWriter::write(int32_t id, const TimedQuery* first, const TimedQuery* last) {
    const std::string userText = std::to_string(id) + ",";
    for (const TimedQuery* query = first; query != last; ++query) {
        const DayHour dh = dayAndHour(query->time, options.days, earliest);
        if (options.checkoutsForKeptUsers) {
            keptQueries.dayHours.add(dh);
        }
        line = userText;
        appendCleanText(query->text, line);
        line += "," + std::to_string(dh.day) + "," + std::to_string(dh.hour) + "\n";
        out.write(line);
    }
    table.rowsWritten += int64_t(last - first);
    keptQueries.forecast.addQueries(id, std::size_t(last - first));
}

void UserBlockWriter::finish(bool readToTheEnd) {
    selection.finish();
    if (mergedClicks > 0) {
        table.notes.push_back(std::to_string(mergedClicks) +
                              " click rows merged into their query (--keep-clicks keeps them)");
    }
    selection.addNotes(table, readToTheEnd);
}

namespace {

// Streams input sorted by user. False in `sorted` when a user id goes down.
bool convertSorted(const PrepareOptions& options, const std::vector<int32_t>& ids, Summary::Table& table,
                   AtomicTable& out, int64_t earliest, Progress* progress, KeptQueries& kept, bool& sorted,
                   std::string& error) {
    UserBlockWriter writer(options, ids, table, out, earliest);
    bool any = false;
    bool stoppedEarly = false;
    int32_t current = 0;
    sorted = true;
    const bool read = readQueryRows(
        options, table, progress,
        [&](QueryRow& row) {
            if (any && row.user != current) {
                if (row.user < current) {
                    sorted = false;
                    return false;
                }
                writer.finishUser();
                if (writer.full()) {
                    stoppedEarly = true;
                    return false;
                }
            }
            any = true;
            current = row.user;
            writer.add(row);
            return true;
        },
        error);
    if (!read || !sorted) {
        return read;
    }
    writer.finishUser();
    writer.finish(!stoppedEarly);
    if (stoppedEarly) {
        table.notes.push_back("reading stopped at --max-users");
    }
    kept = std::move(writer.kept());
    return true;
}

// All rows in memory: the texts in one buffer, 24 bytes of fixed fields per row.
struct StoredRow {
    int64_t time;
    uint64_t textOffset;
    uint32_t textLength;
    int32_t user;
};
static_assert(sizeof(StoredRow) == 24, "the memory figure in QueryGrouping.h assumes 24 bytes");

bool convertInMemory(const PrepareOptions& options, const std::vector<int32_t>& ids, Summary::Table& table,
                     AtomicTable& out, int64_t earliest, Progress* progress, KeptQueries& kept, std::string& error) {
    std::vector<StoredRow> rows;
    std::string texts;
    const bool read = readQueryRows(
        options, table, progress,
        [&](QueryRow& row) {
            rows.push_back(StoredRow{row.time, texts.size(), uint32_t(row.text.size()), row.user});
            texts += row.text;
            return true;
        },
        error);
    if (!read) {
        return false;
    }
    const double megabytes = double(rows.capacity() * sizeof(StoredRow) + texts.capacity()) / 1e6;
    std::stable_sort(rows.begin(), rows.end(), [](const StoredRow& a, const StoredRow& b) { return a.user < b.user; });
    UserBlockWriter writer(options, ids, table, out, earliest);
    QueryRow row;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i].user != rows[i - 1].user) {
            writer.finishUser();
        }
        row.user = rows[i].user;
        row.time = rows[i].time;
        row.text.assign(texts, rows[i].textOffset, rows[i].textLength);
        writer.add(row);
    }
    writer.finishUser();
    writer.finish(true);
    kept = std::move(writer.kept());
    table.notes.push_back("input not sorted by user: grouped in memory (" + std::to_string(int64_t(megabytes + 0.5)) +
                          " MB of rows held)");
    return true;
}

}  // namespace

bool convertQueries(const PrepareOptions& options, const std::vector<int32_t>& ids, Summary::Table& table,
                    AtomicTable& out, int64_t earliest, Progress* progress, KeptQueries& kept, std::string& error) {
    bool sorted = true;
    if (!convertSorted(options, ids, table, out, earliest, progress, kept, sorted, error)) {
        return false;
    }
    if (sorted) {
        return true;
    }
    const std::string name = table.name;
    table = Summary::Table{};
    table.name = name;
    if (!out.restart()) {
        error = out.error();
        return false;
    }
    if (progress != nullptr) {
        progress->restart();
    }
    return convertInMemory(options, ids, table, out, earliest, progress, kept, error);
}
