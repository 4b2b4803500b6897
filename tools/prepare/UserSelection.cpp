#include "UserSelection.h"

namespace {

class MinQueries : public UserStage {
public:
    explicit MinQueries(int minimum) : minimum(minimum) {}
    bool keep(UserQueries& user) override { return int64_t(user.count) >= minimum; }
    std::string name() const override { return "--min-queries"; }

private:
    int64_t minimum;
};

// The first `limit` users to reach it; users come in the order of their first rows, so a larger
// limit keeps a superset.
class MaxUsers : public UserStage {
public:
    explicit MaxUsers(int64_t limit) : limit(limit) {}
    bool keep(UserQueries&) override {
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

UserSelection::UserSelection(const PrepareOptions& options) {
    if (options.minQueries > 1) {
        steps.push_back(Step{std::make_unique<MinQueries>(options.minQueries)});
    }
    if (options.maxUsers >= 0) {
        steps.push_back(Step{std::make_unique<MaxUsers>(options.maxUsers)});
    }
}

bool UserSelection::keep(UserQueries& user) {
    for (Step& step : steps) {
        if (!step.stage->keep(user)) {
            ++step.usersLeftOut;
            step.queriesLeftOut += int64_t(user.count);
            return false;
        }
    }
    return true;
}

void UserSelection::addNotes(Summary::Table& table) const {
    for (const Step& step : steps) {
        if (step.usersLeftOut > 0) {
            table.notes.push_back(std::to_string(step.usersLeftOut) + " users (" +
                                  std::to_string(step.queriesLeftOut) + " queries) left out by " +
                                  step.stage->name());
        }
    }
}
