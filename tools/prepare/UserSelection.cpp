#include "UserSelection.h"

namespace {

// At most this many ids are listed in a note; the rest are counted.
constexpr std::size_t idsListed = 20;

std::string idList(const std::vector<int32_t>& ids) {
    std::string text;
    for (std::size_t i = 0; i < ids.size() && i < idsListed; ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(ids[i]);
    }
    if (ids.size() > idsListed) {
        text += " and " + std::to_string(ids.size() - idsListed) + " more";
    }
    return text;
}

std::string usersAndQueries(int64_t users, int64_t queries) {
    return std::to_string(users) + " users (" + std::to_string(queries) + " queries)";
}

}  // namespace

UserSelection::UserSelection(const PrepareOptions& options, const std::vector<int32_t>& ids, Write write)
    : options(options),
      filter(ids, options.usersGiven, options.matchTexts, options.matchPatterns),
      write(std::move(write)) {
    if (options.sample >= 0) {
        sample.emplace(std::size_t(options.sample), options.seed);
    }
}

bool UserSelection::passesFilters(int32_t user, const TimedQuery* first, const TimedQuery* last) {
    // The id and the count first: they are cheap, the texts are not.
    if (!filter.wantsId(user) || last - first < options.minQueries) {
        return false;
    }
    if (!filter.looksAtTexts()) {
        return true;
    }
    for (const TimedQuery* query = first; query != last; ++query) {
        if (filter.textMatches(query->text)) {
            return true;
        }
    }
    return false;
}

void UserSelection::offer(int32_t user, const TimedQuery* first, const TimedQuery* last) {
    const std::size_t count = std::size_t(last - first);
    if (count == 0) {
        return;
    }
    if (!passesFilters(user, first, last)) {
        byFilters.add(count);
        return;
    }
    if (!sample) {
        applyMaxUsers(user, first, last);
        return;
    }
    queriesOfferedToSample += int64_t(count);
    if (HeldUser* held = sample->admit()) {
        // Reuses the buffers of the user it replaces.
        held->user = user;
        held->queries.assign(first, last);
    }
}

void UserSelection::applyMaxUsers(int32_t user, const TimedQuery* first, const TimedQuery* last) {
    if (options.maxUsers >= 0 && written >= options.maxUsers) {
        byMaxUsers.add(std::size_t(last - first));
        return;
    }
    write(user, first, last);
    ++written;
}

void UserSelection::finish() {
    if (!sample) {
        return;
    }
    const std::vector<HeldUser> drawn = sample->take();
    int64_t queriesDrawn = 0;
    for (const HeldUser& held : drawn) {
        queriesDrawn += int64_t(held.queries.size());
        applyMaxUsers(held.user, held.queries.data(), held.queries.data() + held.queries.size());
    }
    bySample.users = int64_t(sample->itemsSeen()) - int64_t(drawn.size());
    bySample.queries = queriesOfferedToSample - queriesDrawn;
}

bool UserSelection::full() const {
    return !sample && options.maxUsers >= 0 && written >= options.maxUsers;
}

std::string UserSelection::filterNames() const {
    std::string names;
    const auto name = [&](bool given, const char* option) {
        if (given) {
            names += (names.empty() ? "" : ", ") + std::string(option);
        }
    };
    name(options.usersGiven, "--users");
    name(!options.matchTexts.empty(), "--match");
    name(!options.matchPatterns.empty(), "--match-regex");
    name(options.minQueries > 1, "--min-queries");
    return names;
}

void UserSelection::addNotes(Summary::Table& table, bool readToTheEnd) const {
    table.notes.push_back(std::to_string(written) + " users written");
    if (byFilters.users > 0) {
        table.notes.push_back(usersAndQueries(byFilters.users, byFilters.queries) + " left out by " + filterNames());
    }
    if (sample) {
        table.notes.push_back("--sample " + std::to_string(options.sample) + " --seed " + std::to_string(options.seed) +
                              ": " + usersAndQueries(bySample.users, bySample.queries) + " left out of " +
                              std::to_string(sample->itemsSeen()) + " that passed the filters");
    }
    if (byMaxUsers.users > 0) {
        table.notes.push_back(usersAndQueries(byMaxUsers.users, byMaxUsers.queries) + " left out by --max-users");
    }
    const std::vector<int32_t> notMet = filter.idsNotMet();
    if (!notMet.empty()) {
        table.notes.push_back(readToTheEnd ? std::to_string(notMet.size()) +
                                                 " ids given to --users have no usable query in the input: " +
                                                 idList(notMet)
                                           : std::to_string(notMet.size()) +
                                                 " ids given to --users were not met before reading stopped at "
                                                 "--max-users: " +
                                                 idList(notMet));
    }
    if (filter.unmatchableQueries() > 0) {
        table.notes.push_back(std::to_string(filter.unmatchableQueries()) +
                              " queries could not be tested against --match-regex and count as not matching (" +
                              filter.matchError() + ")");
    }
}
