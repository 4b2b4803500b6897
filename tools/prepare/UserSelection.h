// Which users the query table keeps, decided one user at a time between grouping and writing.
//
// Grouping (QueryGrouping.h) hands every user to UserSelection::keep exactly once, with all of
// the user's queries: complete, in time order, repeats merged. Users come in the order of their
// first row in the input, for streamed and in-memory input alike, so "the first N users" means
// the same whatever the input's order. Kept users are then written in the order of their ids.
//
// With --sample, a user that passes the filters is held by the sample instead (keep says no)
// and finish() hands on the users drawn, in the order of their first rows, through the stages
// after it: the sample holds the queries of at most N users until the input ends.
//
// To add a selection, write a UserStage and add it in UserSelection's constructor at its place
// in the chain. Each stage sees only the users every stage before it kept, so filters on what a
// user is come first, then sampling, and --max-users last, so that it counts only users that
// every other stage kept. Each stage's refusals are counted in the summary under its name().
#pragma once

#include "PrepareOptions.h"
#include "Summary.h"
#include "TimeParser.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A query's time as grouping orders and compares it: the wall-clock seconds, then the code of
// the UTC offset written with them, so that clocks reading the same under two offsets are two
// queries, never repeats of one.
inline int64_t zonedTime(int64_t seconds, int offsetCode) {
    return seconds * utcOffsetCodes + offsetCode;
}
// The wall-clock seconds of a zonedTime (rounded down, for times before 1970 too).
inline int64_t wallClockOf(int64_t zoned) {
    return zoned >= 0 ? zoned / utcOffsetCodes : -((-zoned + utcOffsetCodes - 1) / utcOffsetCodes);
}

// One query as grouping holds it: 24 bytes, the text kept elsewhere (see TextStore).
struct UserQuery {
    int64_t time = 0;  // zonedTime(): seconds since 1970 (see TimeParser) with the offset's code
    const char* text = nullptr;
    uint32_t textLength = 0;
    int32_t user = 0;

    std::string_view textView() const { return {text, textLength}; }
};
static_assert(sizeof(UserQuery) == 24, "the memory figures in QueryGrouping.h and the README assume 24 bytes");

// One user's queries, in time order (equal times by text), repeats merged unless --keep-clicks.
struct UserQueries {
    int32_t user = 0;
    uint32_t order = 0;  // 0 for the user whose first row comes first in the input
    UserQuery* queries = nullptr;
    std::size_t count = 0;

    UserQuery* begin() const { return queries; }
    UserQuery* end() const { return queries + count; }
};

class UserStage {
public:
    virtual ~UserStage() = default;
    // Whether `user` goes on to the next stage and, after the last, to the table.
    virtual bool keep(UserQueries& user) = 0;
    // The option the stage stands for, naming it in the summary: "--min-queries".
    virtual std::string name() const = 0;
    // Notes of the stage's own beyond the users it left out.
    virtual void addNotes(Summary::Table&) const {}
};

class UserSelection {
public:
    // The chain the options ask for: --users, --min-queries, --match and --match-regex, then
    // --sample, then --max-users. `ids`: the log's ids of the users --users names (read from its
    // file when it names one). Throws Poco::RegularExpressionException for a --match-regex that does not
    // compile.
    UserSelection(const PrepareOptions& options, const std::vector<std::string>& ids);
    ~UserSelection();

    // Whether every stage keeps `user`; stops at the first refusal.
    // With --sample: false, and the user is held if the sample takes it.
    bool keep(UserQueries& user);
    // After the last user: calls `kept` for every user of the sample that the stages after it
    // keep, in the order of their first rows; their queries stay valid as long as the
    // selection. Nothing without --sample.
    void finish(const std::function<void(UserQueries&)>& kept);
    // A note per stage that left users out: "2 users (9 queries) left out by --min-queries".
    void addNotes(Summary::Table& table) const;

private:
    struct Step {
        std::unique_ptr<UserStage> stage;
        int64_t usersLeftOut = 0;
        int64_t queriesLeftOut = 0;
    };
    class Sample;

    // Runs steps [first, last) on `user`.
    bool keepThrough(std::size_t first, std::size_t last, UserQueries& user);

    std::vector<Step> steps;
    std::size_t sampleAt = 0;        // the steps before this one come before the sample
    std::unique_ptr<Sample> sample;  // null without --sample
};
