#include "UserSelection.h"

#include "QueryMatcher.h"
#include "ReservoirSample.h"
#include "TextCleaner.h"
#include "UserId.h"
#include "UserNumbering.h"

#include <algorithm>
#include <set>

namespace {

std::string usersAndQueries(int64_t users, int64_t queries) {
    return std::to_string(users) + " users (" + std::to_string(queries) + " queries)";
}

// The users --users names, by the log's own ids: with --renumber-users, the numbers the run
// gave them. The summary lists those never met.
class ListedUsers : public UserStage {
public:
    ListedUsers(const std::vector<std::string>& ids, const UserNumbering* numbers) : numbers(numbers) {
        for (const std::string& id : ids) {
            const std::optional<int32_t> number = numbers != nullptr ? numbers->number(id) : std::optional<int32_t>(parseUserId(id).value);
            if (number) {
                wanted.insert(*number);
            } else {
                unnumbered.insert(id);
            }
        }
    }
    bool keep(UserQueries& user) override {
        if (wanted.count(user.user) == 0) {
            return false;
        }
        met.insert(user.user);
        return true;
    }
    std::string name() const override { return "--users"; }
    void addNotes(Summary::Table& table) const override {
        std::vector<int32_t> missing;
        std::set_difference(wanted.begin(), wanted.end(), met.begin(), met.end(), std::back_inserter(missing));
        // Numbers follow the order of the ids they stand for, so the list stays in id order.
        std::set<std::string> missingIds = unnumbered;
        std::vector<std::string> listedIds;
        for (const int32_t number : missing) {
            if (numbers != nullptr) {
                missingIds.insert(numbers->id(number));
            } else {
                listedIds.push_back(std::to_string(number));
            }
        }
        listedIds.insert(listedIds.end(), missingIds.begin(), missingIds.end());
        if (listedIds.empty()) {
            return;
        }
        constexpr std::size_t listed = 20;
        std::string note =
            std::to_string(listedIds.size()) + " ids given to --users have no usable query in the input: ";
        for (std::size_t i = 0; i < listedIds.size() && i < listed; ++i) {
            note += (i > 0 ? ", " : "") + (numbers != nullptr ? quotedField(listedIds[i]) : listedIds[i]);
        }
        if (listedIds.size() > listed) {
            note += " and " + std::to_string(listedIds.size() - listed) + " more";
        }
        table.notes.push_back(note);
    }

private:
    const UserNumbering* numbers;
    std::set<int32_t> wanted;
    std::set<int32_t> met;
    std::set<std::string> unnumbered;  // ids no usable row carries
};

class MinQueries : public UserStage {
public:
    explicit MinQueries(int minimum) : minimum(minimum) {}
    bool keep(UserQueries& user) override { return int64_t(user.count) >= minimum; }
    std::string name() const override { return "--min-queries"; }

private:
    int64_t minimum;
};

// Users with at least one query that --match or --match-regex finds.
class MatchingQueries : public UserStage {
public:
    explicit MatchingQueries(const PrepareOptions& options)
        : matcher(options.matchTexts, options.matchPatterns),
          options(options.matchTexts.empty()         ? "--match-regex"
                  : options.matchPatterns.empty()    ? "--match"
                                                     : "--match and --match-regex") {}
    bool keep(UserQueries& user) override {
        // Stops at the first query that matches, so the user's later queries are not tested.
        return std::any_of(user.begin(), user.end(), [&](const UserQuery& q) { return matcher.matches(q.textView()); });
    }
    std::string name() const override { return options; }
    void addNotes(Summary::Table& table) const override {
        if (matcher.unmatchableQueries() > 0) {
            table.notes.push_back(std::to_string(matcher.unmatchableQueries()) +
                                  " queries could not be tested against --match-regex and count as not matching (" +
                                  matcher.matchError() + ")");
        }
    }

private:
    QueryMatcher matcher;
    std::string options;
};

// The first `limit` users to reach it; users come in the order of their first rows, so a larger
// limit keeps a superset.
class MaxUsers : public UserStage {
public:
    explicit MaxUsers(int64_t limit) : limit(limit) {}
    bool keep(UserQueries&) override {
        // A limit of 0 keeps nobody; with 2, the third user and those after it are refused.
        if (kept == limit) {
            return false;
        }
        ++kept;
        return true;
    }
    std::string name() const override { return "--max-users"; }

private:
    int64_t limit;
    int64_t kept = 0;
};

}  // namespace

// The users drawn by --sample, each held with copies of its queries and their texts (grouping
// reuses its own buffers for the next user).
class UserSelection::Sample {
public:
    Sample(std::size_t size, uint64_t seed) : size(size), seed(seed), drawn(size, seed) {}

    void offer(const UserQueries& user) {
        // Counted before the draw, so that the note can also tell the queries of users who were
        // not drawn.
        queriesOffered += int64_t(user.count);
        Held* held = drawn.admit();
        if (held == nullptr) {
            return;
        }
        // A place may hold a user drawn earlier, whose buffers are reused.
        held->user = user.user;
        held->order = user.order;
        held->texts.clear();
        for (const UserQuery& query : user) {
            held->texts.append(query.textView());
        }
        // The copied queries still point at the caller's texts; finish() redirects them to
        // `texts`, relying on both being in the same order.
        held->queries.assign(user.begin(), user.end());
    }

    // Hands on the users drawn, in the order they were offered. Their queries stay valid as
    // long as the sample.
    void finish(const std::function<void(UserQueries&)>& handOn) {
        users = drawn.take();
        for (const Held& held : users) {
            queriesDrawn += int64_t(held.queries.size());
        }
        for (Held& held : users) {
            // The texts moved with their string: point the queries at them only now.
            const char* text = held.texts.data();
            for (UserQuery& query : held.queries) {
                query.text = text;
                // Texts of 5 and 3 bytes start at offsets 0 and 5; the lengths alone mark where
                // each one begins.
                text += query.textLength;
            }
            UserQueries user{held.user, held.order, held.queries.data(), held.queries.size()};
            handOn(user);
        }
    }

    // Right only after finish(), which fills `users` and `queriesDrawn`. With 100 users and 400
    // queries offered, and 10 users with 60 queries drawn, it reports 90 users (340 queries) left
    // out of 100.
    std::string note() const {
        return "--sample " + std::to_string(size) + " --seed " + std::to_string(seed) + ": " +
               usersAndQueries(int64_t(drawn.itemsSeen() - users.size()), queriesOffered - queriesDrawn) +
               " left out of " + std::to_string(drawn.itemsSeen()) + " that passed the filters";
    }

private:
    struct Held {
        int32_t user = 0;
        uint32_t order = 0;
        std::string texts;  // the queries' texts one after the other
        std::vector<UserQuery> queries;
    };
    std::size_t size;
    uint64_t seed;
    ReservoirSample<Held> drawn;
    std::vector<Held> users;  // the sample once taken
    int64_t queriesOffered = 0;
    int64_t queriesDrawn = 0;
};

UserSelection::UserSelection(const PrepareOptions& options, const std::vector<std::string>& ids) {
    // The filters, cheapest first: they decide the same whatever their order.
    if (options.usersGiven) {
        steps.push_back(Step{std::make_unique<ListedUsers>(ids, options.userNumbers)});
    }
    if (options.minQueries > 1) {
        steps.push_back(Step{std::make_unique<MinQueries>(options.minQueries)});
    }
    if (!options.matchTexts.empty() || !options.matchPatterns.empty()) {
        steps.push_back(Step{std::make_unique<MatchingQueries>(options)});
    }
    sampleAt = steps.size();
    if (options.sample >= 0) {
        sample = std::make_unique<Sample>(std::size_t(options.sample), options.seed);
    }
    if (options.maxUsers >= 0) {
        steps.push_back(Step{std::make_unique<MaxUsers>(options.maxUsers)});
    }
}

// Defined here because destroying the owned Sample needs its full definition, which only this file
// has.
UserSelection::~UserSelection() = default;

// Runs the steps from `first` up to but not including `last`. A user is charged to the first step
// that refuses it and later steps never see it, so no user is counted twice.
bool UserSelection::keepThrough(std::size_t first, std::size_t last, UserQueries& user) {
    for (std::size_t i = first; i < last; ++i) {
        Step& step = steps[i];
        if (!step.stage->keep(user)) {
            ++step.usersLeftOut;
            step.queriesLeftOut += int64_t(user.count);
            return false;
        }
    }
    return true;
}

bool UserSelection::keep(UserQueries& user) {
    if (!sample) {
        return keepThrough(0, steps.size(), user);
    }
    if (keepThrough(0, sampleAt, user)) {
        sample->offer(user);
    }
    // With a sample, false means only "not yet": the user may still reach the callback of
    // finish().
    return false;
}

// Without a sample nothing was held back, so the callback is never called.
void UserSelection::finish(const std::function<void(UserQueries&)>& kept) {
    if (!sample) {
        return;
    }
    sample->finish([&](UserQueries& user) {
        if (keepThrough(sampleAt, steps.size(), user)) {
            kept(user);
        }
    });
}

void UserSelection::addNotes(Summary::Table& table) const {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i == sampleAt && sample) {
            table.notes.push_back(sample->note());
        }
        const Step& step = steps[i];
        if (step.usersLeftOut > 0) {
            table.notes.push_back(usersAndQueries(step.usersLeftOut, step.queriesLeftOut) + " left out by " +
                                  step.stage->name());
        }
        // Asked even of a step that left nobody out, since it may have something else to report,
        // such as listed ids never met.
        step.stage->addNotes(table);
    }
    // When no step follows the sample, the loop ends before reaching `sampleAt`, and the sample's
    // note is added here.
    if (sampleAt == steps.size() && sample) {
        table.notes.push_back(sample->note());
    }
}
