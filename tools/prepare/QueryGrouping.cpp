#include "QueryGrouping.h"

#include "QueryRows.h"
#include "TextCleaner.h"
#include "TextStore.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <unordered_map>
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

void appendNumber(int64_t value, std::string& out) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, result.ptr);
}

// Everything between a user's gathered rows and the table: ordering, merging, selection, writing.
class UserPipeline {
public:
    UserPipeline(const PrepareOptions& options, const std::vector<int32_t>& ids, Summary::Table& table,
                 AtomicTable& out, int64_t earliest)
        : options(options), table(table), out(out), earliest(earliest), selection(options, ids) {}

    // Orders and merges the user's queries; true when the selection keeps the user.
    bool select(UserQueries& user) {
        mergedClicks += int64_t(orderAndMerge(user, options.keepClicks));
        return selection.keep(user);
    }

    void write(const UserQueries& user) {
        line.clear();
        for (const UserQuery& query : user) {
            const DayHour dh = dayAndHour(query.time, options.days, earliest);
            if (options.checkoutsForKeptUsers) {
                keptQueries.dayHours.add(dh);
            }
            appendNumber(user.user, line);
            line += ',';
            appendCleanText(query.textView(), line);
            line += ',';
            appendNumber(dh.day, line);
            line += ',';
            appendNumber(dh.hour, line);
            line += '\n';
        }
        out.write(line);
        table.rowsWritten += int64_t(user.count);
        ++usersWritten;
        keptQueries.forecast.addQueries(user.user, user.count);
    }

    // After the last user: the users that the selection held back until the end (a sample).
    void finish(const std::function<void(UserQueries&)>& kept) { selection.finish(kept); }

    KeptQueries& kept() { return keptQueries; }

    void addNotes() {
        table.notes.push_back(std::to_string(usersWritten) + " users written");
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
    std::string line;
    int64_t usersWritten = 0;
    int64_t mergedClicks = 0;
};

// Streams input sorted by user. False in `sorted` when a user id goes down.
bool convertSorted(const PrepareOptions& options, const std::vector<int32_t>& ids, Summary::Table& table,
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
            rows.push_back(UserQuery{row.time, text.data(), uint32_t(text.size()), user.order});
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

bool convertInMemory(const PrepareOptions& options, const std::vector<int32_t>& ids, Summary::Table& table,
                     AtomicTable& out, int64_t earliest, Progress* progress, KeptQueries& kept, std::string& error) {
    TextStore texts;
    std::vector<UserQuery> rows;
    std::unordered_map<int32_t, uint32_t> orderOf;
    std::vector<int32_t> userOfOrder;
    const bool read = readQueryRows(
        options, table, progress,
        [&](QueryRow& row) {
            const auto [it, added] = orderOf.try_emplace(row.user, uint32_t(userOfOrder.size()));
            if (added) {
                userOfOrder.push_back(row.user);
            }
            const std::string_view text = texts.add(row.text);
            rows.push_back(UserQuery{row.time, text.data(), uint32_t(text.size()), it->second});
            return true;
        },
        error);
    if (!read) {
        return false;
    }
    const double megabytes = double(rows.capacity() * sizeof(UserQuery) + texts.capacity()) / 1e6;
    orderOf = {};
    // Users in the order of their first rows, each user's rows together (ordered within by
    // orderAndMerge).
    std::sort(rows.begin(), rows.end(), [](const UserQuery& a, const UserQuery& b) { return a.userOrder < b.userOrder; });
    UserPipeline pipeline(options, ids, table, out, earliest);
    std::vector<UserQueries> keptUsers;
    for (auto first = rows.begin(); first != rows.end();) {
        const auto last = std::find_if(first, rows.end(), [&](const UserQuery& q) { return q.userOrder != first->userOrder; });
        UserQueries user{userOfOrder[first->userOrder], first->userOrder, &*first, std::size_t(last - first)};
        if (pipeline.select(user)) {
            keptUsers.push_back(user);
        }
        first = last;
    }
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
    std::sort(user.begin(), user.end(), earlier);
    if (keepClicks) {
        return 0;
    }
    const std::size_t before = user.count;
    user.count = std::size_t(std::unique(user.begin(), user.end(), sameQuery) - user.begin());
    return before - user.count;
}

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
