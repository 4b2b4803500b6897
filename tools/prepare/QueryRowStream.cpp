/*
 * Runs readQueryRows() on a background thread and passes its rows to the calling thread through a
 * bounded queue of batches. read() fills a batch and handOver() queues it, waiting while
 * batchesAhead are queued; next() gives the rows out one by one and puts the used batch into
 * `spare`, where spareBatch() picks it up again. `ready`, `spare`, `stopping` and `done` are
 * shared under `mutex`, and `changed` signals in both directions. finish() joins the thread before
 * it looks at the reading's results.
 */
#include "QueryRowStream.h"

namespace {

// Rows per batch: enough that handing a batch over costs little beside reading it, few enough
// that the batches in flight take a few megabytes at most.
constexpr std::size_t batchRows = 8192;
// Batches read ahead of the caller.
constexpr std::size_t batchesAhead = 4;

}  // namespace

QueryRowStream::QueryRowStream(const PrepareOptions& options, Summary::Table& table, Progress* progress)
    : options(options), table(table), progress(progress), reader([this] { read(); }) {}

QueryRowStream::~QueryRowStream() {
    if (reader.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        reader.join();
    }
}

void QueryRowStream::read() {
    try {
        std::unique_ptr<Batch> batch = spareBatch();
        bool wanted = true;
        readSucceeded = readQueryRows(
            options, table, progress,
            [&](QueryRow& row) {
                // Offsets, not views, because `texts` may move as it grows. After "ab" and "cde"
                // it holds "abcde" and the rows hold (0, 2) and (2, 3). The user id's text is not
                // carried over, so `userText` stays empty in the rows of next().
                batch->rows.push_back({row.user, row.time, batch->texts.size(), row.text.size()});
                batch->texts.append(row.text);
                if (batch->rows.size() < batchRows) {
                    return true;
                }
                // A request to stop is noticed only here, so ending early can still wait for the
                // rest of a batch to be read.
                wanted = handOver(std::move(batch));
                batch = spareBatch();
                return wanted;
            },
            readError);
        if (wanted && !batch->rows.empty()) {
            handOver(std::move(batch));
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    {
        // Reached after an exception too; without `done`, next() would wait forever for a batch.
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
}

std::unique_ptr<QueryRowStream::Batch> QueryRowStream::spareBatch() {
    std::unique_ptr<Batch> batch;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!spare.empty()) {
            batch = std::move(spare.back());
            spare.pop_back();
        }
    }
    if (!batch) {
        batch = std::make_unique<Batch>();
        batch->rows.reserve(batchRows);
    }
    batch->rows.clear();
    batch->texts.clear();
    return batch;
}

bool QueryRowStream::handOver(std::unique_ptr<Batch> batch) {
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return stopping || ready.size() < batchesAhead; });
        if (stopping) {
            return false;
        }
        ready.push_back(std::move(batch));
    }
    changed.notify_all();
    return true;
}

const QueryRow* QueryRowStream::next() {
    if (!current || nextRow == current->rows.size()) {
        {
            // The used batch goes back only now, which is why the last row's text is valid just
            // until this call.
            std::unique_lock<std::mutex> lock(mutex);
            if (current) {
                spare.push_back(std::move(current));
            }
            changed.wait(lock, [this] { return !ready.empty() || done; });
            // Batches still queued when `done` is set are handed out first. A failed reading ends
            // in nullptr as well, so only finish() tells it from a normal end.
            if (ready.empty()) {
                return nullptr;
            }
            current = std::move(ready.front());
            ready.pop_front();
        }
        // Wakes the reading thread if it waits in handOver() for room in the queue.
        changed.notify_all();
        nextRow = 0;
    }
    const Batch::Row& held = current->rows[nextRow++];
    row.user = held.user;
    row.time = held.time;
    row.text = std::string_view(current->texts).substr(held.textStart, held.textLength);
    return &row;
}

// To be called once at most: joining a thread that has already been joined throws.
bool QueryRowStream::finish(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    reader.join();
    if (thrown) {
        std::rethrow_exception(thrown);
    }
    if (!readSucceeded) {
        error = readError;
    }
    return readSucceeded;
}
