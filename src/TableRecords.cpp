#include "TableRecords.h"

#include "AppState.h"
#include "DatasetLoader.h"
#include "FaultIn.h"

#include "ofLog.h"
#include "ofUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace {

struct Cell {
    const char* begin = nullptr;
    const char* end = nullptr;
    int number() const { return ofToInt(begin, end); }
};

// The first `count` cells of [begin, end) cut at commas, as ofxCsv cuts them; those the line does
// not hold stay empty.
template <std::size_t count>
void cutCells(const char* begin, const char* end, Cell (&cells)[count]) {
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

struct CountedLines : TablePieces::Lines {
    std::size_t count = 0;
    void line(const char*, const char*) override { ++count; }
};

// Lines parsed into records appended to a vector of their own.
template <class Record, void (*parseLine)(const char*, const char*, Record&)>
struct AppendedLines : TablePieces::Lines {
    std::vector<Record>& records;
    explicit AppendedLines(std::vector<Record>& records) : records(records) {}
    void line(const char* begin, const char* end) override { parseLine(begin, end, records.emplace_back()); }
};

// Lines parsed into the places [at, at + room); `overran` once there were more.
template <class Record, void (*parseLine)(const char*, const char*, Record&)>
struct PlacedLines : TablePieces::Lines {
    Record* at;
    std::size_t room;
    std::size_t filled = 0;
    bool overran = false;
    PlacedLines(Record* at, std::size_t room) : at(at), room(room) {}
    void line(const char* begin, const char* end) override {
        if (filled == room) {
            overran = true;
            return;
        }
        parseLine(begin, end, at[filled++]);
    }
};

// Runs task(0) ... task(count - 1) on `threads` threads, the calling one among them.
template <class Task>
void runTasks(std::size_t count, unsigned threads, const Task& task) {
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t t; (t = next.fetch_add(1)) < count;) task(t);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = count;  // the others stop after their task
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads && i < count; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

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

TablesReading::TablesReading(const TablePieces& queries, const TablePieces& checkouts, const std::atomic<bool>* stop)
    : stop(stop),
      queryTable{queries, data, std::vector<Piece>(queries.count()), data.size(), 0, {}, {false}},
      checkoutTable{checkouts, pillars, std::vector<Piece>(checkouts.count()), pillars.size(), 0, {}, {false}},
      queryPieces(queryTable.pieces),
      checkoutPieces(checkoutTable.pieces) {}

template <class Record, void (*parseLine)(const char*, const char*, Record&)>
void TablesReading::countPiece(Table<Record>& table, std::size_t k) {
    Piece& piece = table.pieces[k];
    if (table.file.rereadable()) {
        CountedLines lines;
        piece.outcome = table.file.read(k, lines, stop);
        piece.lines = lines.count;
    } else {
        AppendedLines<Record, parseLine> lines(table.piped);
        piece.outcome = table.file.read(k, lines, stop);
        piece.lines = piece.parsed = table.piped.size();
    }
}

template <class Record, class Step>
void TablesReading::guarded(Table<Record>& table, const Step& step) {
    if (table.outOfMemory) return;
    try {
        step();
    } catch (const std::bad_alloc&) {
        table.outOfMemory = true;
    }
}

void TablesReading::count(std::size_t task) {
    if (task < queryPieces.size()) {
        guarded(queryTable, [&] { countPiece<Query, parseQuery>(queryTable, task); });
    } else {
        const std::size_t k = task - queryPieces.size();
        guarded(checkoutTable, [&] { countPiece<Pillar, parseCheckout>(checkoutTable, k); });
    }
}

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
    table.records.reserve(table.before + total);
    if (table.file.rereadable()) {
        faultInRoom(table.records);
        table.records.resize(table.before + total);
    } else {
        table.piped.resize(total);
        for (Piece& piece : table.pieces) piece.parsed = piece.lines;
        for (Record& record : table.piped) table.records.push_back(std::move(record));
        std::vector<Record>().swap(table.piped);
    }
}

void TablesReading::makeRoom() {
    guarded(queryTable, [&] { makeRoomFor(queryTable); });
    guarded(checkoutTable, [&] { makeRoomFor(checkoutTable); });
}

template <class Record, void (*parseLine)(const char*, const char*, Record&)>
void TablesReading::parsePiece(Table<Record>& table, std::size_t k) {
    if (!table.file.rereadable() || k >= table.kept) return;
    Piece& piece = table.pieces[k];
    PlacedLines<Record, parseLine> lines(table.records.data() + table.before + piece.first, piece.lines);
    const TablePieces::Outcome outcome = table.file.read(k, lines, stop);
    piece.parsed = lines.filled;
    // After a read error at counting the lines beyond it are not this table's.
    piece.overran = lines.overran && piece.outcome == TablePieces::Outcome::complete;
    if (piece.outcome == TablePieces::Outcome::complete) piece.outcome = outcome;
}

void TablesReading::parse(std::size_t task) {
    if (task < queryPieces.size()) {
        guarded(queryTable, [&] { parsePiece<Query, parseQuery>(queryTable, task); });
    } else {
        const std::size_t k = task - queryPieces.size();
        guarded(checkoutTable, [&] { parsePiece<Pillar, parseCheckout>(checkoutTable, k); });
    }
}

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
        changed |= piece.overran || (complete && piece.parsed != piece.lines);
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

bool TablesReading::finish() {
    for (const auto* pieces : {&queryPieces, &checkoutPieces}) {
        for (const Piece& piece : *pieces) {
            if (piece.outcome == TablePieces::Outcome::stopped) return false;
        }
    }
    settle(queryTable);
    settle(checkoutTable);
    return true;
}

bool readTables(TablesReading& reading, unsigned threads) {
    runTasks(reading.tasks(), threads, [&](std::size_t t) { reading.count(t); });
    reading.makeRoom();
    runTasks(reading.tasks(), threads, [&](std::size_t t) { reading.parse(t); });
    return reading.finish();
}
