/*
 * Runs twelve made-up users through the selection and checks who comes out, in what order, and
 * what the notes say about the rest. Each user is offered once, in input order, and is either kept
 * at once or may come back when the selection is finished. The tests therefore gather both routes
 * into one list, which must look the same to a caller whether or not sampling held users back.
 */
#include "UserSelection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::Contains;
using testing::HasSubstr;

struct Written {
    int32_t user;
    std::size_t queries;
    bool operator==(const Written& o) const { return user == o.user && queries == o.queries; }
};

// One user's queries as grouping hands them on, with their texts.
struct LoggedUser {
    std::vector<std::string> texts;
    std::vector<UserQuery> queries;

    // The queries point into this object's texts and the result points into its queries, so the
    // offer is good only while the object lives and neither vector changes. A second call
    // overwrites the first offer.
    UserQueries offer(int32_t user, uint32_t order) {
        queries.clear();
        for (const std::string& text : texts) {
            queries.push_back(UserQuery{0, text.data(), uint32_t(text.size()), user});
        }
        return UserQueries{user, order, queries.data(), queries.size()};
    }
};

// Users 1 to 12; user i has i queries, and the even ones searched for pizza once.
std::vector<Written> select(const PrepareOptions& options, const std::vector<std::string>& ids = {},
                            Summary::Table* notes = nullptr) {
    std::vector<Written> written;
    UserSelection selection(options, ids);
    for (int32_t user = 1; user <= 12; ++user) {
        // Lives for one turn of the loop. A selection that holds a user until the end must copy
        // the texts, or the callback below would read freed memory.
        LoggedUser logged{std::vector<std::string>(std::size_t(user), "weather"), {}};
        if (user % 2 == 0) {
            // Replaces the last query instead of adding one, so the count still equals the user
            // number: user 4 has three "weather" and one "Pizza Express".
            logged.texts.back() = "Pizza Express";
        }
        UserQueries queries = logged.offer(user, uint32_t(user - 1));
        // True means the user can be written now; false covers both those left out and those held
        // for the finish.
        if (selection.keep(queries)) {
            written.push_back({user, queries.count});
        }
    }
    selection.finish([&](UserQueries& held) {
        // The held user's queries and texts are its own copies.
        EXPECT_EQ(held.queries[held.count - 1].textView(), held.user % 2 == 0 ? "Pizza Express" : "weather");
        written.push_back({held.user, held.count});
    });
    if (notes != nullptr) {
        selection.addNotes(*notes);
    }
    return written;
}

std::vector<int32_t> usersOf(const std::vector<Written>& written) {
    std::vector<int32_t> users;
    for (const Written& w : written) {
        users.push_back(w.user);
    }
    return users;
}

TEST(UserSelection, FiltersKeepWholeUsersInInputOrder) {
    PrepareOptions options;
    options.matchTexts = {"PIZZA"};
    options.minQueries = 4;
    Summary::Table notes;
    // Letter case does not matter to a text match. Each user is counted under one filter only, the
    // minimum first: users 1, 2 and 3 go there with 1 + 2 + 3 = 6 queries, though 1 and 3 have no
    // pizza either. The match then drops 5, 7, 9 and 11, which is 32 queries.
    EXPECT_EQ(select(options, {}, &notes), (std::vector<Written>{{4, 4}, {6, 6}, {8, 8}, {10, 10}, {12, 12}}));
    EXPECT_THAT(notes.notes, Contains(HasSubstr("3 users (6 queries) left out by --min-queries")));
    EXPECT_THAT(notes.notes, Contains(HasSubstr("4 users (32 queries) left out by --match")));

    PrepareOptions some;
    some.usersGiven = true;
    // The order of the ids given does not matter: users come out in input order, and the unknown
    // ids are noted in ascending order.
    EXPECT_EQ(usersOf(select(some, {"12", "99", "3", "0", "5"}, &notes)), (std::vector<int32_t>{3, 5, 12}));
    EXPECT_THAT(notes.notes, Contains(HasSubstr("2 ids given to --users have no usable query in the input: 0, 99")));

    some.matchPatterns = {"^Pizza"};
    EXPECT_EQ(usersOf(select(some, {"12", "99", "3", "0", "5"})), (std::vector<int32_t>{12}));
}

TEST(UserSelection, SampleComesAfterTheFiltersAndMaxUsersAfterTheSample) {
    PrepareOptions options;
    options.matchTexts = {"pizza"};
    options.minQueries = 4;
    options.sample = 3;
    options.seed = 5;
    Summary::Table notes;
    const std::vector<Written> sampled = select(options, {}, &notes);
    // Must stop the test on failure, since the first two elements are taken by iterator further
    // down.
    ASSERT_EQ(sampled.size(), 3u);
    EXPECT_TRUE(std::is_sorted(sampled.begin(), sampled.end(),
                               [](const Written& a, const Written& b) { return a.user < b.user; }));
    // Which three users are drawn depends on the seed, so only what holds for any draw is checked:
    // each passed both filters and kept all its queries.
    for (const Written& w : sampled) {
        SCOPED_TRACE(w.user);
        EXPECT_TRUE(w.user >= 4 && w.user % 2 == 0);
        EXPECT_EQ(w.queries, std::size_t(w.user));  // all of the user's queries
    }
    // Five users pass the filters (4, 6, 8, 10 and 12), so a sample of three leaves out two.
    EXPECT_THAT(notes.notes, Contains(HasSubstr("--sample 3 --seed 5: 2 users"))) << notes.notes.size();
    EXPECT_THAT(notes.notes, Contains(HasSubstr("left out of 5 that passed the filters")));

    options.maxUsers = 2;
    // The same seed must draw the same three users again, of which the limit keeps the first two
    // in input order.
    EXPECT_EQ(select(options), std::vector<Written>(sampled.begin(), sampled.begin() + 2));

    options.sample = 50;  // more than pass: all of them
    // The limit of two still applies, so of the five users sampled only the first two remain.
    EXPECT_EQ(usersOf(select(options)), (std::vector<int32_t>{4, 6}));
}

}  // namespace
