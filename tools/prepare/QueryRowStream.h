// The rows of readQueryRows, read and checked on a thread of their own and handed over in
// batches, so that reading (two thirds of a conversion's work) runs beside grouping and writing.
//
// The reading thread alone writes to the summary table and the progress line until finish():
// the caller must not touch them before.
#pragma once

#include "PrepareOptions.h"
#include "Progress.h"
#include "QueryRows.h"
#include "Summary.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QueryRowStream {
public:
    // Starts reading. `table` and `progress` must outlive the stream.
    QueryRowStream(const PrepareOptions& options, Summary::Table& table, Progress* progress);
    // Stops reading and waits for the thread, when finish() was not called.
    ~QueryRowStream();
    QueryRowStream(const QueryRowStream&) = delete;
    QueryRowStream& operator=(const QueryRowStream&) = delete;

    // The next row in file order, or nullptr after the last one. The row and its text stay
    // valid until the next call.
    const QueryRow* next();

    // Stops reading, if it has not ended, and waits for the thread. False with `error` set when
    // a file could not be read; what the reading threw is thrown again here.
    bool finish(std::string& error);

private:
    struct Batch {
        struct Row {
            int32_t user;
            int64_t time;
            std::size_t textStart;
            std::size_t textLength;
        };
        std::vector<Row> rows;
        std::string texts;
    };

    void read();
    std::unique_ptr<Batch> spareBatch();
    // Queues a full batch for the caller; false when the caller wants no more rows.
    bool handOver(std::unique_ptr<Batch> batch);

    const PrepareOptions options;  // a copy: the caller's may end before the thread does
    Summary::Table& table;
    Progress* progress;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Batch>> ready;
    std::vector<std::unique_ptr<Batch>> spare;
    bool stopping = false;
    bool done = false;

    // The reading thread's results, read after it has ended.
    bool readSucceeded = true;
    std::string readError;
    std::exception_ptr thrown;

    std::unique_ptr<Batch> current;  // the batch next() hands rows from
    std::size_t nextRow = 0;
    QueryRow row;
    std::thread reader;  // last: started once everything above is in place
};
