#include "QueryGrouping.h"

#include "ofHugePages.h"
#include "QueryRows.h"
#include "TextCleaner.h"
#include "TextStore.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

bool earlier(const UserQuery& a, const UserQuery& b) {
    if (a.time != b.time) {
        return a.time < b.time;
    }
    return a.textView() < b.textView();
}

bool sameQuery(const UserQuery& a, const UserQuery& b) {
    return a.time == b.time && a.textView() == b.textView();
}

// Formats into `at`, which has room for any int64_t; returns the end.
char* writeNumber(int64_t value, char* at) {
    return std::to_chars(at, at + 20, value).ptr;
}

constexpr std::size_t prefetchAhead = 4;
// ",day,hour\n" at its longest
constexpr std::size_t maxTailBytes = 1 + 20 + 1 + 20 + 1;
// Published query logs hold 50 to 60 bytes a row; a little less leaves room for short rows.
constexpr int64_t typicalRowBytes = 40;
// Beyond this the vector grows as it goes: a huge reservation could be refused outright.
constexpr int64_t maxReservedRows = int64_t(1) << 25;

// Everything between a user's gathered rows and the table: ordering, merging, selection, writing.
class UserPipeline {
public:
    UserPipeline(const PrepareOptions& options, const std::vector<std::string>& ids, Summary::Table& table,
                 AtomicTable& out, int64_t earliest)
        : options(options), table(table), out(out), earliest(earliest), selection(options, ids) {}

    // Orders and merges the user's queries; true when the selection keeps the user.
    bool select(UserQueries& user) {
        mergedClicks += int64_t(orderAndMerge(user, options.keepClicks));
        return selection.keep(user);
    }

    void write(const UserQueries& user) {
        char userPrefix[24];
        char* prefixEnd = writeNumber(user.user, userPrefix);
        *prefixEnd++ = ',';
        const std::size_t prefixBytes = std::size_t(prefixEnd - userPrefix);
        // The user's rows are written in place, each piece by hand: appending them one by one
        // would call into the library three times a row.
        std::size_t room = 0;
        for (std::size_t i = 0; i < user.count; ++i) {
            room += prefixBytes + maxCleanBytes(user.queries[i].textLength) + maxTailBytes;
        }
        if (line.size() < room) {
            line.resize(room);
        }
        char* at = line.data();
        for (std::size_t i = 0; i < user.count; ++i) {
            // Grouped in memory, a user's texts lie scattered: ask for the coming ones early.
            if (i + prefetchAhead < user.count) {
                __builtin_prefetch(user.queries[i + prefetchAhead].text);
            }
            const UserQuery& query = user.queries[i];
            const DayHour dh = dayAndHour(wallClockOf(query.time), options.days, earliest);
            if (options.checkoutsForKeptUsers) {
                keptQueries.dayHours.add(dh);
            }
            std::memcpy(at, userPrefix, prefixBytes);
            at = writeCleanText(query.textView(), at + prefixBytes);
            *at++ = ',';
            at = writeNumber(dh.day, at);
            *at++ = ',';
            at = writeNumber(dh.hour, at);
            *at++ = '\n';
        }
        out.write(std::string_view(line.data(), std::size_t(at - line.data())));
        table.rowsWritten += int64_t(user.count);
        ++usersWritten;
        keptQueries.forecast.addQueries(user.user, user.count);
    }

    // After the last user: the users that the selection held back until the end (a sample).
    void finish(const std::function<void(UserQueries&)>& kept) { selection.finish(kept); }

    KeptQueries& kept() { return keptQueries; }

    void addNotes() {
        table.notes.push_back(std::to_string(usersWritten) + " users kept");
        if (mergedClicks > 0) {
            table.notes.push_back(std::to_string(mergedClicks) +
                                  " click rows merged into their query (--keep-clicks keeps them)");
        }
        selection.addNotes(table);
    }

private:
    const PrepareOptions& options;
    Summary::Table& table;
    AtomicTable& out;
    int64_t earliest;
    UserSelection selection;
    KeptQueries keptQueries;
    std::vector<char> line;  // the rows of the user being written
    int64_t usersWritten = 0;
    int64_t mergedClicks = 0;
};

// Streams input sorted by user. False in `sorted` when a user id goes down.
bool convertSorted(const PrepareOptions& options, const std::vector<std::string>& ids, Summary::Table& table,
                   AtomicTable& out, int64_t earliest, Progress* progress, KeptQueries& kept, bool& sorted,
                   std::string& error) {
    UserPipeline pipeline(options, ids, table, out, earliest);
    TextStore texts;
    std::vector<UserQuery> rows;
    UserQueries user;
    auto finishUser = [&] {
        user.queries = rows.data();
        user.count = rows.size();
        if (pipeline.select(user)) {
            pipeline.write(user);
        }
        ++user.order;
        rows.clear();
        texts.clear();
    };
    sorted = true;
    const bool read = readQueryRows(
        options, table, progress,
        [&](QueryRow& row) {
            if (!rows.empty() && row.user != user.user) {
                if (row.user < user.user) {
                    sorted = false;
                    return false;
                }
                finishUser();
            }
            user.user = row.user;
            const std::string_view text = texts.add(row.text);
            rows.push_back(UserQuery{zonedTime(row.time, row.offsetCode), text.data(), uint32_t(text.size()), row.user});
            return true;
        },
        error);
    if (!read || !sorted) {
        return read;
    }
    if (!rows.empty()) {
        finishUser();
    }
    // Users come in the order of their ids here, so what is held back can follow in that order.
    pipeline.finish([&](UserQueries& held) { pipeline.write(held); });
    pipeline.addNotes();
    kept = std::move(pipeline.kept());
    return true;
}

// One user's rows among all rows held, by user id.
struct Group {
    UserQueries queries;
    std::size_t firstRow;  // TextStore::sequence of the user's first row in the input
    bool kept = false;
};

bool convertInMemory(const PrepareOptions& options, const std::vector<std::string>& ids, Summary::Table& table,
                     AtomicTable& out, int64_t earliest, Progress* progress, KeptQueries& kept, std::string& error) {
    TextStore texts(true);
    std::vector<UserQuery> rows;
    // Room for the rows a log of this size usually holds, so that the vector seldom has to
    // move; pages reserved but never filled cost no memory.
    rows.reserve(std::size_t(std::min(totalBytes(options.queryFiles) / typicalRowBytes, maxReservedRows)));
    ofAdviseHugePages(rows.data(), rows.capacity() * sizeof(UserQuery));
    const bool read = readQueryRows(
        options, table, progress,
        [&](QueryRow& row) {
            const std::string_view text = texts.add(row.text);
            rows.push_back(UserQuery{zonedTime(row.time, row.offsetCode), text.data(), uint32_t(text.size()), row.user});
            return true;
        },
        error);
    if (!read) {
        return false;
    }
    const double megabytes = double(rows.size() * sizeof(UserQuery) + texts.capacity()) / 1e6;
    // Each user's rows together and in time order, so that orderAndMerge is left with at most
    // the rows of the same second to put in order by their texts: comparing texts here, among
    // all rows, would cost more than the rest of the sort.
    std::sort(rows.begin(), rows.end(), [](const UserQuery& a, const UserQuery& b) {
        return a.user != b.user ? a.user < b.user : a.time < b.time;
    });
    std::vector<Group> groups;
    for (auto first = rows.begin(); first != rows.end();) {
        Group group{{first->user, 0, &*first, 0}, std::numeric_limits<std::size_t>::max()};
        auto last = first;
        for (; last != rows.end() && last->user == first->user; ++last) {
            group.firstRow = std::min(group.firstRow, texts.sequence(last->text));
        }
        group.queries.count = std::size_t(last - first);
        groups.push_back(group);
        first = last;
    }
    std::vector<Group*> byFirstRow;
    for (Group& group : groups) {
        byFirstRow.push_back(&group);
    }
    std::sort(byFirstRow.begin(), byFirstRow.end(), [](const Group* a, const Group* b) { return a->firstRow < b->firstRow; });
    UserPipeline pipeline(options, ids, table, out, earliest);
    for (std::size_t order = 0; order < byFirstRow.size(); ++order) {
        Group& group = *byFirstRow[order];
        group.queries.order = uint32_t(order);
        group.kept = pipeline.select(group.queries);
    }
    std::vector<UserQueries> keptUsers;
    for (const Group& group : groups) {
        if (group.kept) {
            keptUsers.push_back(group.queries);
        }
    }
    // A sample's users come last, in the order of their first rows; the table lists users by id.
    pipeline.finish([&](UserQueries& held) { keptUsers.push_back(held); });
    std::sort(keptUsers.begin(), keptUsers.end(),
              [](const UserQueries& a, const UserQueries& b) { return a.user < b.user; });
    for (const UserQueries& user : keptUsers) {
        pipeline.write(user);
    }
    pipeline.addNotes();
    kept = std::move(pipeline.kept());
    table.notes.push_back("input not sorted by user: grouped in memory (" + std::to_string(int64_t(megabytes + 0.5)) +
                          " MB of rows held)");
    return true;
}

}  // namespace

std::size_t orderAndMerge(UserQueries& user, bool keepClicks) {
    if (!std::is_sorted(user.begin(), user.end(), earlier)) {
        std::sort(user.begin(), user.end(), earlier);
    }
    if (keepClicks) {
        return 0;
    }
    const std::size_t before = user.count;
    user.count = std::size_t(std::unique(user.begin(), user.end(), sameQuery) - user.begin());
    return before - user.count;
}

bool convertQueries(const PrepareOptions& options, const std::vector<std::string>& ids, Summary::Table& table,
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
