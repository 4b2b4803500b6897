// Which users a conversion writes, judged on each user's complete queries, in this order: the
// filters (--users, --match, --match-regex, --min-queries), then --sample, then --max-users.
//
// Without --sample every user that passes is handed on at once. With it the sample holds the
// queries of at most N users until the input ends, and hands them on in the order they came.
#pragma once

#include "PrepareOptions.h"
#include "ReservoirSample.h"
#include "Summary.h"
#include "UserFilter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TimedQuery {
    int64_t time = 0;  // seconds since 1970
    std::string text;  // as read
};

class UserSelection {
public:
    using Write = std::function<void(int32_t user, const TimedQuery* first, const TimedQuery* last)>;

    // `ids`: the users --users names (read from its file when it names one). Throws
    // Poco::RegularExpressionException for a --match-regex that does not compile.
    UserSelection(const PrepareOptions& options, const std::vector<int32_t>& ids, Write write);

    // One user's complete queries [first, last), which may be handed to `write` before this returns.
    void offer(int32_t user, const TimedQuery* first, const TimedQuery* last);
    // After the last user: hands on the sample.
    void finish();
    // True when no later user can be written: the rest of the input need not be read.
    bool full() const;
    // Adds what the selection kept and left out to the summary. `readToTheEnd` is false when
    // reading stopped early because full() was true.
    void addNotes(Summary::Table& table, bool readToTheEnd) const;

    int64_t usersWritten() const { return written; }

private:
    struct HeldUser {
        int32_t user = 0;
        std::vector<TimedQuery> queries;
    };
    struct LeftOut {
        int64_t users = 0;
        int64_t queries = 0;
        void add(std::size_t count) {
            ++users;
            queries += int64_t(count);
        }
    };

    bool passesFilters(int32_t user, const TimedQuery* first, const TimedQuery* last);
    void applyMaxUsers(int32_t user, const TimedQuery* first, const TimedQuery* last);
    std::string filterNames() const;

    const PrepareOptions& options;
    UserFilter filter;
    Write write;
    std::optional<ReservoirSample<HeldUser>> sample;
    int64_t queriesOfferedToSample = 0;
    int64_t written = 0;
    LeftOut byFilters;
    LeftOut bySample;
    LeftOut byMaxUsers;
};
