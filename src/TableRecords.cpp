/*
 * Turns the lines of two tables into records in two passes over each regular file. Counting leaves
 * a line count in each piece, makeRoom adds these up into starting places, and parsing writes
 * through those places without locks, as no two pieces share one. A pipe is parsed while it is
 * counted, and its records are moved over in makeRoom. Finally settle compares what was parsed
 * with what was counted to decide which rows stay. Running out of memory is marked per table, so
 * one table can fail while the other still loads.
 */
#include "TableRecords.h"

#include "AppState.h"
#include "DatasetLoader.h"
#include "FaultIn.h"
#include "ParallelTasks.h"

#include "ofLog.h"
#include "ofUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Points into the line being read, so it holds only until the line callback returns. A cell the
// line lacks keeps two null pointers, which make an empty range.
struct Cell {
    const char* begin = nullptr;
    const char* end = nullptr;
    int number() const { return ofToInt(begin, end); }
};

// The first `count` cells of [begin, end) cut at commas, as ofxCsv cuts them; those the line does
// not hold stay empty.
template <std::size_t count>
void cutCells(const char* begin, const char* end, Cell (&cells)[count]) {
    // For "7,abc,3" and four cells: "7", "abc", "3", and the fourth stays null. Text after the
    // last wanted cell's comma is ignored. After a trailing comma p equals end, so memchr searches
    // zero bytes and the cell is empty.
    const char* p = begin;
    for (std::size_t i = 0; i < count; ++i) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', std::size_t(end - p)));
        cells[i].begin = p;
        cells[i].end = comma ? comma : end;
        if (!comma) return;
        p = comma + 1;
    }
}

// A cell's text with no more room than it needs: assigned to an empty string, a text longer
// than the string's own buffer would get twice that buffer's room (up to 14 bytes unused, for
// tens of millions of records).
std::string exactText(const Cell& cell) {
    return std::string(cell.begin, cell.end);
}

// Sees the same kept lines as the parsing pass, comments and empty lines already left out, so its
// count is the number of records to make room for.
struct CountedLines : TablePieces::Lines {
    std::size_t count = 0;
    void line(const char*, const char*) override { ++count; }
};

// The overloads let the templates below pick the parser by record type.
void parseLine(const char* begin, const char* end, Query& query) {
    parseQuery(begin, end, query);
}
void parseLine(const char* begin, const char* end, Pillar& pillar) {
    parseCheckout(begin, end, pillar);
}

// Lines parsed into records appended to a vector of their own.
template <class Record>
struct AppendedLines : TablePieces::Lines {
    std::vector<Record>& records;
    explicit AppendedLines(std::vector<Record>& records) : records(records) {}
    void line(const char* begin, const char* end) override { parseLine(begin, end, records.emplace_back()); }
};

// Lines parsed into the places [at, at + room); `overran` once there were more.
template <class Record>
struct PlacedLines : TablePieces::Lines {
    Record* at;
    std::size_t room;
    std::size_t filled = 0;
    bool overran = false;
    PlacedLines(Record* at, std::size_t room) : at(at), room(room) {}
    void line(const char* begin, const char* end) override {
        // The place after the last one may belong to the next piece, which another thread could be
        // filling, so a surplus line is only noted.
        if (filled == room) {
            overran = true;
            return;
        }
        parseLine(begin, end, at[filled++]);
    }
};

}  // namespace

void parseQuery(const char* begin, const char* end, Query& q) {
    Cell cells[4];
    cutCells(begin, end, cells);
    q.userId = cells[0].number();
    q.text = exactText(cells[1]);
    q.day = scaledValue(cells[2].number(), dayFactor);
    q.hour = scaledValue(cells[3].number(), hourFactor);
}

void parseCheckout(const char* begin, const char* end, Pillar& pillar) {
    Cell cells[3];
    cutCells(begin, end, cells);
    pillar.position = ofVec3f(float(scaledValue(cells[1].number(), dayFactor)), 0,
                              float(scaledValue(cells[2].number(), hourFactor)));
    pillar.title = exactText(cells[0]);
}

// The sizes of `data` and `pillars` are taken here as the point to append from and to cut back to,
// so nothing else may add to or remove from them until finish() is done. A table that was not
// opened has no pieces and so adds no tasks.
TablesReading::TablesReading(const TablePieces& queries, const TablePieces& checkouts, const std::atomic<bool>* stop)
    : stop(stop),
      queryTable{queries, data, std::vector<Piece>(queries.count()), data.size(), 0, {}, {false}},
      checkoutTable{checkouts, pillars, std::vector<Piece>(checkouts.count()), pillars.size(), 0, {}, {false}} {}

template <class Record>
void TablesReading::countPiece(Table<Record>& table, std::size_t k) {
    Piece& piece = table.pieces[k];
    if (table.file.rereadable()) {
        CountedLines lines;
        piece.outcome = table.file.read(k, lines, stop);
        piece.lines = lines.count;
    } else {
        AppendedLines<Record> lines(table.piped);
        piece.outcome = table.file.read(k, lines, stop);
        // A pipe cannot be read a second time, so its lines count as parsed already.
        piece.lines = piece.parsed = table.piped.size();
    }
}

// Once the mark is set, the table's later steps return at once. It is atomic because tasks of one
// table may run on several threads. Exceptions other than bad_alloc pass through.
template <class Record, class Step>
void TablesReading::guarded(Table<Record>& table, const Step& step) {
    if (table.outOfMemory) return;
    try {
        step();
    } catch (const std::bad_alloc&) {
        table.outOfMemory = true;
    }
}

// Query pieces come first in the numbering: with 3 of them, task 4 is checkout piece 1.
template <class Step>
void TablesReading::onTask(std::size_t task, const Step& step) {
    if (task < queryTable.pieces.size()) {
        guarded(queryTable, [&] { step(queryTable, task); });
    } else {
        const std::size_t k = task - queryTable.pieces.size();
        guarded(checkoutTable, [&] { step(checkoutTable, k); });
    }
}

void TablesReading::count(std::size_t task) {
    onTask(task, [this](auto& table, std::size_t k) { countPiece(table, k); });
}

// Gives each kept piece its place by a running sum. Pieces of 5, 3 and 4 lines where the second
// ended in a read error get first = 0 and 5, kept = 2 and a total of 8; the third is left out, as
// its rows would follow a gap.
template <class Record>
void TablesReading::makeRoomFor(Table<Record>& table) {
    // The pieces up to the first read error; no more rows than a table can count.
    std::size_t total = 0;
    table.kept = 0;
    for (Piece& piece : table.pieces) {
        piece.first = total;
        piece.lines = std::min(piece.lines, std::size_t(INT_MAX) - total);
        total += piece.lines;
        ++table.kept;
        if (piece.outcome != TablePieces::Outcome::complete) break;
    }
    // All the growth happens here, before parsing, because parsePiece writes through plain
    // pointers that a later reallocation would leave dangling.
    table.records.reserve(table.before + total);
    if (table.file.rereadable()) {
        faultInRoom(table.records);
        table.records.resize(table.before + total);
    } else {
        table.piped.resize(total);
        for (Piece& piece : table.pieces) piece.parsed = piece.lines;
        for (Record& record : table.piped) table.records.push_back(std::move(record));
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<Record>().swap(table.piped);
    }
}

void TablesReading::makeRoom() {
    guarded(queryTable, [&] { makeRoomFor(queryTable); });
    guarded(checkoutTable, [&] { makeRoomFor(checkoutTable); });
}

template <class Record>
void TablesReading::parsePiece(Table<Record>& table, std::size_t k) {
    // A pipe's records are in place by now, and pieces from kept on were given no place.
    if (!table.file.rereadable() || k >= table.kept) return;
    Piece& piece = table.pieces[k];
    PlacedLines<Record> lines(table.records.data() + table.before + piece.first, piece.lines);
    const TablePieces::Outcome outcome = table.file.read(k, lines, stop);
    piece.parsed = lines.filled;
    // After a read error at counting the lines beyond it are not this table's.
    piece.overran = lines.overran && piece.outcome == TablePieces::Outcome::complete;
    // An error met while counting stands even if this second read gets further; otherwise the
    // outcome of this read counts.
    if (piece.outcome == TablePieces::Outcome::complete) piece.outcome = outcome;
}

void TablesReading::parse(std::size_t task) {
    onTask(task, [this](auto& table, std::size_t k) { parsePiece(table, k); });
}

// Runs after the last parse, as unchanged() is only meaningful once the reading is over. Either
// way out, the records that were there before the load stay.
template <class Record>
void TablesReading::settle(Table<Record>& table) {
    if (table.outOfMemory) {
        std::vector<Record>().swap(table.piped);
        if (table.records.size() > table.before) table.records.resize(table.before);
        ofLogError("ofxCsv") << "not enough memory to read " << table.file.name() << " (" << table.file.size()
                             << " bytes)";
        return;
    }
    bool changed = !table.file.unchanged();
    std::size_t keep = 0;
    for (std::size_t k = 0; k < table.kept; ++k) {
        const Piece& piece = table.pieces[k];
        const bool complete = piece.outcome == TablePieces::Outcome::complete;
        // Fewer lines than counted means a change only when both reads were complete; a read that
        // failed part-way naturally gives fewer.
        changed |= piece.overran || (complete && piece.parsed != piece.lines);
        // With 5 and 3 lines counted and the second piece failing after 2 at parsing, keep is 5 +
        // 2 = 7, and the default records behind those are cut off below.
        keep = piece.first + piece.parsed;
        if (!complete) break;  // the rows before the read error stay
    }
    if (changed) {
        table.records.resize(table.before);
        ofWriteOutput(stderr, "[ofxCsv] " + table.file.name() +
                                  " changed while it was read: none of it is loaded. Read it again once "
                                  "nothing writes to it.\n");
        return;
    }
    table.records.resize(table.before + keep);
}

// Looks through both tables for a stopped piece before settling either, so after a stop no rows
// are trimmed and no error is reported.
bool TablesReading::finish() {
    for (const auto* pieces : {&queryTable.pieces, &checkoutTable.pieces}) {
        for (const Piece& piece : *pieces) {
            if (piece.outcome == TablePieces::Outcome::stopped) return false;
        }
    }
    settle(queryTable);
    settle(checkoutTable);
    return true;
}

// makeRoom runs on the calling thread between the two rounds: it needs the counts of all pieces,
// and parsing needs the places it hands out.
bool readTables(TablesReading& reading, unsigned threads) {
    runTasks(reading.tasks(), threads, [&](std::size_t t) { reading.count(t); });
    reading.makeRoom();
    runTasks(reading.tasks(), threads, [&](std::size_t t) { reading.parse(t); });
    return reading.finish();
}
