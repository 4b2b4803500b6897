// The two tables' rows made into records: each table cut into pieces (TablePieces) whose lines
// are cut and parsed on several threads at once, each piece into records of its own, kept in
// file order for the caller to join.
//
// A caller with one thread only (or one that spreads the work over frames) drives the same
// steps itself: for each piece k of a table, read(k, lines, stop) into that piece's
// QueryLines/CheckoutLines, then settle() the table with the outcomes; readTableRecords does
// exactly that, the pieces handed out to `threads` threads.
#pragma once

#include "Pillar.h"
#include "Query.h"
#include "TablePieces.h"

#include <atomic>
#include <cstddef>
#include <vector>

// One piece's query rows: column 0 the user id, 1 the text, 2 the day and 3 the hour, the two
// last already times dayFactor and hourFactor. A missing cell is empty text or 0.
class QueryLines : public TablePieces::Lines {
public:
    void line(const char* begin, const char* end) override;
    std::vector<Query> records;
};

// One piece's checkout rows: column 0 the title, 1 the day and 2 the hour. The pillars stand at
// height 0 until the caller knows how high they rise.
class CheckoutLines : public TablePieces::Lines {
public:
    void line(const char* begin, const char* end) override;
    std::vector<Pillar> records;
};

// A table's pieces of records, in file order.
template <class Piece>
struct PieceRecords {
    std::vector<Piece> pieces;
    std::size_t rows() const {
        std::size_t n = 0;
        for (const Piece& piece : pieces) n += piece.records.size();
        return n;
    }
};

// Leaves in `records` what ofxCsv would have loaded from the table: after a read error only the
// rows before it; at most INT_MAX rows; none at all, with an error line on standard error, when
// the file changed while it was read (its rows would mix two versions). `outcomes`: one per piece.
template <class Piece>
void settle(const TablePieces& table, const std::vector<TablePieces::Outcome>& outcomes, PieceRecords<Piece>& records);

struct TableRecords {
    PieceRecords<QueryLines> queries;
    PieceRecords<CheckoutLines> checkouts;
    bool stopped = false;  // the stop flag was seen: the records are unfinished
};

// Both tables' pieces read on `threads` threads (the calling one among them; 1: the calling
// thread alone, with the same result). Passes on what a reading thread threw.
TableRecords readTableRecords(const TablePieces& queries, const TablePieces& checkouts, unsigned threads,
                              const std::atomic<bool>* stop);
