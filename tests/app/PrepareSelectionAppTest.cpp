// satellites-prepare choosing users: each selection option on one fixture log gives the users
// the test works out on its own; a sample is the same for one seed and another for another; the
// summary's last line says what the program will show; and keeping only the checkouts of kept
// users changes nothing the program draws for any of them.
#include "AppState.h"
#include "DatasetLoader.h"
#include "LoadedCounts.h"
#include "RecordingRenderer.h"
#include "TableModel.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include "ofLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct LoggedQuery {
    std::string text;
    std::string time;
};

struct LoggedUser {
    int id;
    std::vector<LoggedQuery> queries;
};

// Twenty users, sorted by id as published logs are, with 3 to 19 queries each. A few searched
// for pizza, for an école or for hotels, in various cases.
std::vector<LoggedUser> fixtureUsers() {
    std::vector<LoggedUser> users;
    for (int u = 0; u < 20; ++u) {
        LoggedUser user{100 + 7 * u, {}};
        const int count = 3 + (u * 5) % 17;
        for (int k = 0; k < count; ++k) {
            std::string text = (k % 2 ? "weather " : "news ") + std::to_string(k);
            if (k == 1 && u % 4 == 1) text = u % 8 == 1 ? "Pizza Hut delivery" : "PIZZA near me";
            if (k == 2 && u % 5 == 2) text = u % 10 == 2 ? "ÉCOLE polytechnique" : "école maternelle";
            if (k == 0 && u % 6 == 3) text = "cheap hotels rome";
            const std::string day = std::to_string(10 + u % 9);
            // Hours spread out, so that a checkout an hour off a query's matches none.
            const int h = (k * 5) % 24;
            const std::string hour = (h < 10 ? "0" : "") + std::to_string(h);
            user.queries.push_back({text, "2006-03-" + day + " " + hour + ":" + std::to_string(10 + u) + ":00"});
        }
        users.push_back(user);
    }
    return users;
}

// The log as research releases publish it: tab-separated, a row per clicked result.
std::string queryLog(const std::vector<LoggedUser>& users) {
    std::string log = "AnonID\tQuery\tQueryTime\tItemRank\tClickURL\n";
    for (const LoggedUser& user : users) {
        for (std::size_t k = 0; k < user.queries.size(); ++k) {
            const std::string row = std::to_string(user.id) + "\t" + user.queries[k].text + "\t" + user.queries[k].time;
            log += row + "\t1\thttp://example.com/1\n";
            if (k % 3 == 0) log += row + "\t2\thttp://example.com/2\n";
        }
    }
    return log;
}

// The same rows, no longer sorted by user: each user's last row is moved after the next user's
// rows. Every user's first row keeps its place, so the users' order stays the same.
std::string interleavedLog(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    const auto userOf = [](const std::string& line) { return line.substr(0, line.find('\t')); };
    std::vector<std::string> moved(lines.begin(), lines.begin() + 1);
    std::string pending;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const bool lastOfUser = i + 1 == lines.size() || userOf(lines[i + 1]) != userOf(lines[i]);
        if (lastOfUser && pending.empty()) {
            pending = lines[i];
            continue;
        }
        moved.push_back(lines[i]);
        if (lastOfUser) {
            moved.push_back(pending);
            pending.clear();
        }
    }
    if (!pending.empty()) moved.push_back(pending);
    std::string result;
    for (const std::string& line : moved) result += line;
    return result;
}

// Lower case as the test's own fixture needs it: ASCII letters and the one capital it uses.
std::string lowered(std::string text) {
    for (char& c : text) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::size_t at;
    while ((at = text.find("É")) != std::string::npos) text.replace(at, 2, "é");
    return text;
}

std::vector<int> idsWhere(const std::vector<LoggedUser>& users, const std::function<bool(const LoggedUser&)>& keep) {
    std::vector<int> ids;
    for (const LoggedUser& user : users) {
        if (keep(user)) ids.push_back(user.id);
    }
    return ids;
}

bool anyQuery(const LoggedUser& user, const std::function<bool(const std::string&)>& test) {
    return std::any_of(user.queries.begin(), user.queries.end(), [&](const LoggedQuery& q) { return test(q.text); });
}

// The rows of a written query table, by user.
std::map<int, std::vector<tablemodel::Row>> rowsByUser(const std::string& content) {
    std::map<int, std::vector<tablemodel::Row>> rows;
    for (const tablemodel::Row& row : tablemodel::read(content, ",", "#")) {
        rows[tablemodel::toInt(row[0])].push_back(row);
    }
    return rows;
}

struct Conversion {
    ToolRun run;
    std::string queries;
    std::string checkouts;
};

Conversion convert(const std::string& log, std::vector<std::string> options, const std::string& checkouts = "") {
    TempFolder in;
    TempFolder out;
    std::vector<std::string> args = {"--queries", in.write("log.txt", log), "--out", out.path};
    if (!checkouts.empty()) {
        args.push_back("--checkouts");
        args.push_back(in.write("checkouts.csv", checkouts));
    }
    args.insert(args.end(), options.begin(), options.end());
    Conversion c;
    c.run = runPrepare(args);
    c.queries = out.read("varo_data.csv");
    c.checkouts = out.read("tesk_data.csv");
    // The summary's last line: what the program will show for these tables.
    const std::string forecast = "satellites --data " + out.path + " will show " +
                                 std::to_string(tablemodel::systemsIn(c.queries)) +
                                 " systems (runs of 10 or more queries) and " +
                                 std::to_string(tablemodel::pillarsIn(c.checkouts)) + " pillars\n";
    const std::string& err = c.run.err;
    EXPECT_TRUE(err.size() >= forecast.size() && err.compare(err.size() - forecast.size(), forecast.size(), forecast) == 0)
        << err;
    return c;
}

TEST(PrepareSelectionApp, EachOptionKeepsTheUsersItNamesWithAllTheirQueries) {
    const std::vector<LoggedUser> users = fixtureUsers();
    const std::string log = queryLog(users);
    TempFolder lists;
    const std::string idFile = lists.write("ids.txt", "135\n\n100\r\n999\n");
    const auto contains = [](const std::string& word) {
        return [word](const std::string& text) { return lowered(text).find(word) != std::string::npos; };
    };
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::vector<int> expected;
        std::string unknownIds = "";  // ids given that no user of the log has, as the summary lists them
    } cases[] = {
        {"--users LIST", {"--users", "121,107,4000"}, {107, 121}, "4000"},
        {"--users @FILE", {"--users", "@" + idFile}, {100, 135}, "999"},
        {"--match, twice",
         {"--match", "PiZZa", "--match", "École"},
         idsWhere(users, [&](const LoggedUser& u) { return anyQuery(u, contains("pizza")) || anyQuery(u, contains("école")); })},
        {"--match-regex",
         {"--match-regex", "^cheap (hotels|flights) rome$"},
         idsWhere(users, [&](const LoggedUser& u) { return anyQuery(u, [](const std::string& t) { return t == "cheap hotels rome"; }); })},
        {"--min-queries and --max-users",
         {"--min-queries", "12", "--max-users", "3"},
         [&] {
             std::vector<int> ids = idsWhere(users, [](const LoggedUser& u) { return u.queries.size() >= 12; });
             ids.resize(3);
             return ids;
         }()},
        {"--users with --match",
         {"--users", "107,121,128", "--match", "pizza"},
         idsWhere(users, [&](const LoggedUser& u) { return (u.id == 107 || u.id == 121 || u.id == 128) && anyQuery(u, contains("pizza")); })},
    };
    const std::string unsortedLog = interleavedLog(log);
    ASSERT_NE(unsortedLog, log);
    const std::string everyone = convert(log, {}).queries;
    ASSERT_EQ(tablemodel::usersIn(everyone).size(), users.size());
    const auto everyonesRows = rowsByUser(everyone);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.expected.empty());
        const Conversion conversion = convert(log, c.options);
        ASSERT_EQ(conversion.run.status, 0) << conversion.run.err;
        const std::vector<int> kept = tablemodel::usersIn(conversion.queries);
        EXPECT_EQ(kept, c.expected);
        const auto keptRows = rowsByUser(conversion.queries);
        for (int user : kept) {
            EXPECT_EQ(keptRows.at(user), everyonesRows.at(user)) << user;
        }
        if (!c.unknownIds.empty()) {
            EXPECT_NE(conversion.run.err.find("1 ids given to --users have no usable query in the input: " +
                                              c.unknownIds + "\n"),
                      std::string::npos)
                << conversion.run.err;
        }
        // Grouped in memory, the same users are chosen.
        const Conversion unsorted = convert(unsortedLog, c.options);
        EXPECT_NE(unsorted.run.err.find("input not sorted by user"), std::string::npos) << unsorted.run.err;
        EXPECT_EQ(unsorted.queries, conversion.queries);
    }

    // Nobody chosen: no table, and a reason.
    TempFolder in;
    TempFolder out;
    const ToolRun nobody = runPrepare({"--queries", in.write("log.txt", log), "--out", out.path, "--match", "zebra",
                                       "--users", "@" + lists.file("absent")});
    EXPECT_EQ(nobody.status, 1);
    EXPECT_NE(nobody.err.find("absent: cannot be opened"), std::string::npos) << nobody.err;
    const ToolRun none = runPrepare({"--queries", in.file("log.txt"), "--out", out.path, "--match", "zebra"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no user with usable queries passes --users, --match or --match-regex\n"
                            "satellites-prepare: no table written"),
              std::string::npos)
        << none.err;
    EXPECT_TRUE(out.names().empty());
}

TEST(PrepareSelectionApp, ASeedNamesOneSampleOfTheUsersThatPassTheFilters) {
    const std::vector<LoggedUser> users = fixtureUsers();
    const std::string log = queryLog(users);
    const std::vector<int> passing = idsWhere(users, [](const LoggedUser& u) { return u.queries.size() >= 8; });
    const auto sampleOptions = [](const std::string& seed, std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"--min-queries", "8", "--sample", "5", "--seed", seed});
        return more;
    };
    const auto sampleTable = [&](const std::vector<std::string>& options) {
        const Conversion c = convert(log, options);
        EXPECT_EQ(c.run.status, 0) << c.run.err;
        return c.queries;
    };
    const auto sample = [&](const std::vector<std::string>& options) {
        const std::string table = sampleTable(options);
        // Grouped in memory, the users come in the same order and the sample is the same.
        EXPECT_EQ(convert(interleavedLog(log), options).queries, table);
        return tablemodel::usersIn(table);
    };
    const std::vector<int> first = sample(sampleOptions("11"));
    ASSERT_EQ(first.size(), 5u);
    EXPECT_TRUE(std::includes(passing.begin(), passing.end(), first.begin(), first.end()));  // and in input order
    EXPECT_EQ(tablemodel::usersIn(sampleTable(sampleOptions("11"))), first);
    const std::vector<int> other = sample(sampleOptions("12"));
    EXPECT_EQ(other.size(), 5u);
    EXPECT_NE(std::set<int>(other.begin(), other.end()), std::set<int>(first.begin(), first.end()));
    // --max-users takes the first of the sample.
    EXPECT_EQ(sample(sampleOptions("11", {"--max-users", "2"})), std::vector<int>(first.begin(), first.begin() + 2));
}

// What the program draws for each user when that user's system is selected: the pillars' lines
// and the heads-up list of their titles, as the program's own loading and drawing make them.
std::vector<std::string> drawnForEachSelectedSystem(const TempFolder& folder) {
    resetAppStateForTesting();
    ofSetLogLevel(OF_LOG_WARNING);
    testing::internal::CaptureStdout();
    loadDataset(folder.file("varo_data.csv"), folder.file("tesk_data.csv"));
    testing::internal::GetCapturedStdout();
    std::vector<std::string> drawn;
    for (SatelliteSystem& system : systems) {
        RecordingRenderer::Guard renderer;
        system.selected = true;
        system.draw(ofVec3f(0, 0, 0));
        system.selected = false;
        std::string record = "user " + std::to_string(system.userId) + ": " + hudTextPillars + "|";
        for (const RecordingRenderer::Line& line : renderer->lines) {
            if (line.from.y == 0) {  // a pillar rises from the ground; the other lines do not
                record += " (" + std::to_string(line.from.x) + "," + std::to_string(line.from.z) + ")-" +
                          std::to_string(line.to.y);
            }
        }
        drawn.push_back(record);
    }
    resetAppStateForTesting();
    return drawn;
}

TEST(PrepareSelectionApp, CheckoutsForKeptUsersChangeNothingDrawnForAnyOfThem) {
    const std::vector<LoggedUser> users = fixtureUsers();
    // Checkouts in every hour of the fixture's days: some share a kept user's day and hour, most
    // do not.
    std::string checkouts = "Title,CheckoutDateTime\n";
    for (int day = 10; day <= 18; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            checkouts += "\"Book " + std::to_string(day) + "/" + std::to_string(hour) + "\",2006-03-" +
                         std::to_string(day) + " " + (hour < 10 ? "0" : "") + std::to_string(hour) + ":30:00\n";
        }
    }
    const std::vector<std::string> selection = {"--match", "pizza", "--min-queries", "10"};
    std::vector<std::string> trimmedOptions = selection;
    trimmedOptions.push_back("--checkouts-for-kept-users");
    TempFolder whole;
    TempFolder trimmed;
    for (auto [folder, options] : {std::pair{&whole, selection}, std::pair{&trimmed, trimmedOptions}}) {
        const Conversion c = convert(queryLog(users), options, checkouts);
        ASSERT_EQ(c.run.status, 0) << c.run.err;
        folder->write("varo_data.csv", c.queries);
        folder->write("tesk_data.csv", c.checkouts);
    }
    ASSERT_LT(tablemodel::pillarsIn(trimmed.read("tesk_data.csv")), tablemodel::pillarsIn(whole.read("tesk_data.csv")));

    const std::vector<std::string> drawnWhole = drawnForEachSelectedSystem(whole);
    const std::vector<std::string> drawnTrimmed = drawnForEachSelectedSystem(trimmed);
    ASSERT_GE(drawnWhole.size(), 2u);
    EXPECT_EQ(drawnTrimmed, drawnWhole);

    EXPECT_TRUE(std::any_of(drawnWhole.begin(), drawnWhole.end(),
                            [](const std::string& d) { return d.find("| (") != std::string::npos; }))
        << "no selected user has a pillar: the comparison shows nothing";

    // The program itself prints the counts the summary promised.
    const std::string promised = std::to_string(tablemodel::systemsIn(trimmed.read("varo_data.csv"))) + " systems\n" +
                                 std::to_string(tablemodel::pillarsIn(trimmed.read("tesk_data.csv"))) + " pillars\n";
    const std::string counts = countsLoadedFrom(trimmed.path);
    EXPECT_NE(counts.find(promised), std::string::npos) << counts;
}

}  // namespace
