#include "TableRecords.h"

#include "AppState.h"
#include "DatasetLoader.h"

#include "ofLog.h"
#include "ofUtils.h"

#include <climits>
#include <cstring>
#include <exception>
#include <mutex>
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

}  // namespace

void QueryLines::line(const char* begin, const char* end) {
    Cell cells[4];
    cutCells(begin, end, cells);
    Query& q = records.emplace_back();
    q.userId = cells[0].number();
    q.text.assign(cells[1].begin, std::size_t(cells[1].end - cells[1].begin));
    q.day = scaledValue(cells[2].number(), dayFactor);
    q.hour = scaledValue(cells[3].number(), hourFactor);
}

void CheckoutLines::line(const char* begin, const char* end) {
    Cell cells[3];
    cutCells(begin, end, cells);
    const ofVec3f foot(float(scaledValue(cells[1].number(), dayFactor)), 0,
                       float(scaledValue(cells[2].number(), hourFactor)));
    records.emplace_back(foot, std::string(cells[0].begin, cells[0].end), 0.0f);
}

template <class Piece>
void settle(const TablePieces& table, const std::vector<TablePieces::Outcome>& outcomes, PieceRecords<Piece>& records) {
    if (!table.unchanged()) {
        records.pieces.clear();
        ofWriteOutput(stderr, "[ofxCsv] " + table.name() +
                                  " changed while it was read: none of it is loaded. Read it again once "
                                  "nothing writes to it.\n");
        return;
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < records.pieces.size(); ++k) {
        auto& piece = records.pieces[k].records;
        const std::size_t room = std::size_t(INT_MAX) - kept;  // the most a table can count
        if (piece.size() > room) piece.resize(room);
        kept += piece.size();
        if (outcomes[k] == TablePieces::Outcome::readError) {
            records.pieces.resize(k + 1);  // the rows before the failure stay
            return;
        }
    }
}

template void settle(const TablePieces&, const std::vector<TablePieces::Outcome>&, PieceRecords<QueryLines>&);
template void settle(const TablePieces&, const std::vector<TablePieces::Outcome>&, PieceRecords<CheckoutLines>&);

TableRecords readTableRecords(const TablePieces& queries, const TablePieces& checkouts, unsigned threads,
                              const std::atomic<bool>* stop) {
    TableRecords result;
    result.queries.pieces.resize(queries.count());
    result.checkouts.pieces.resize(checkouts.count());
    std::vector<TablePieces::Outcome> queryOutcomes(queries.count()), checkoutOutcomes(checkouts.count());

    // Every piece of both tables is one task, handed out in file order, queries first.
    const std::size_t tasks = queries.count() + checkouts.count();
    std::atomic<std::size_t> nextTask{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t t; (t = nextTask.fetch_add(1)) < tasks;) {
                if (t < queries.count()) {
                    queryOutcomes[t] = queries.read(t, result.queries.pieces[t], stop);
                } else {
                    const std::size_t k = t - queries.count();
                    checkoutOutcomes[k] = checkouts.read(k, result.checkouts.pieces[k], stop);
                }
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            nextTask = tasks;  // the others stop after their piece
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads && i < tasks; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);

    for (const auto* outcomes : {&queryOutcomes, &checkoutOutcomes}) {
        for (TablePieces::Outcome outcome : *outcomes) result.stopped |= outcome == TablePieces::Outcome::stopped;
    }
    if (result.stopped) return result;
    settle(queries, queryOutcomes, result.queries);
    settle(checkouts, checkoutOutcomes, result.checkouts);
    return result;
}
