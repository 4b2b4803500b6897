// The two tables' rows made into records in place: each table cut into pieces (TablePieces),
// whose lines are first counted, so that every piece knows where its records go in `data` or
// `pillars`, and then cut and parsed straight into those places, the pieces of both tables on
// several threads at once. No piece holds records of its own, so nothing is held twice. A table
// that is not a regular file (a pipe) is one piece read once, into records of its own that are
// then moved into place.
//
// The steps, in order: count(t) for every task t < tasks(), makeRoom(), parse(t) for every task,
// then finish(). The tasks of a step are independent: run them on any threads, in any order,
// each once, and the result is the same (readTables does so on several threads; a caller with
// one thread, or one that spreads the work over frames, calls them in turn itself).
#pragma once

#include "Pillar.h"
#include "Query.h"
#include "TablePieces.h"

#include <atomic>
#include <cstddef>
#include <vector>

// Column 0 the user id, 1 the text, 2 the day and 3 the hour, the two last already times
// dayFactor and hourFactor. A missing cell is empty text or 0.
void parseQuery(const char* begin, const char* end, Query& query);
// Column 0 the title, 1 the day and 2 the hour. The height is left as it is.
void parseCheckout(const char* begin, const char* end, Pillar& pillar);

class TablesReading {
public:
    TablesReading(const TablePieces& queries, const TablePieces& checkouts, const std::atomic<bool>* stop);

    std::size_t tasks() const { return queryTable.pieces.size() + checkoutTable.pieces.size(); }
    // Counts the lines of one piece (a pipe's: reads them into records of its own).
    void count(std::size_t task);
    // Appends room for every counted record to `data` and `pillars` (default records).
    void makeRoom();
    // Parses one piece's lines into its place.
    void parse(std::size_t task);
    // Leaves in `data` and `pillars` what ofxCsv would have loaded from each table: after a read
    // error only the rows before it; at most INT_MAX rows; none at all, with an error line on
    // standard error, when the file changed while it was read (its rows would mix two versions)
    // or did not fit in memory (the line ofxCsv logs then).
    // False when the stop flag was seen: then what was appended is unfinished.
    bool finish();

private:
    struct Piece {
        TablePieces::Outcome outcome = TablePieces::Outcome::complete;
        std::size_t lines = 0;    // counted
        std::size_t first = 0;    // its first record's place, from the table's first
        std::size_t parsed = 0;   // lines parsed into place
        bool overran = false;     // more lines at parsing than at counting: the file changed
    };
    template <class Record>
    struct Table {
        const TablePieces& file;
        std::vector<Record>& records;
        std::vector<Piece> pieces;
        std::size_t before = 0;           // records there before
        std::size_t kept = 0;             // pieces kept after counting (those before a read error, and it)
        std::vector<Record> piped;        // a pipe's records, read at counting
        std::atomic<bool> outOfMemory{false};
    };

    template <class Record>
    void countPiece(Table<Record>& table, std::size_t k);
    template <class Record>
    void makeRoomFor(Table<Record>& table);
    template <class Record>
    void parsePiece(Table<Record>& table, std::size_t k);
    template <class Record>
    void settle(Table<Record>& table);
    // Runs `step` on the table; a failed allocation marks the table instead of ending the load.
    template <class Record, class Step>
    static void guarded(Table<Record>& table, const Step& step);
    // Runs step(table, piece) for the piece the task names, guarded.
    template <class Step>
    void onTask(std::size_t task, const Step& step);

    const std::atomic<bool>* stop;
    Table<Query> queryTable;
    Table<Pillar> checkoutTable;
};

// All the steps, each step's tasks on `threads` threads (the calling one among them; 1: the
// calling thread alone). False when stopped. Passes on what a reading thread threw.
bool readTables(TablesReading& reading, unsigned threads);
