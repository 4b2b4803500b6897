/*
 * Feeds command lines to parsePrepareCommandLine and checks the action, the options and the error
 * text that come back. The tests go through parse(), which adds the program's name, so a row holds
 * just the arguments a user would type. Accepted lines are checked option by option, and refused
 * ones by how their message begins. The last test covers the options that choose, sample and
 * renumber users, with the rules on which options need one another.
 */
#include "PrepareOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The parser takes argc and argv, so the program's name has to stand at index 0, or the first real
// argument would sit in its place. The vector is taken by value, so the insertion leaves the
// callers' tables as they were.
ParsedCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "satellites-prepare");
    return parsePrepareCommandLine(int(args.size()), args.data());
}

TEST(PrepareOptions, ReadsAFullCommandLine) {
    const ParsedCommandLine p =
        parse({"--queries", "a.tsv", "b.tsv", "--checkouts", "c.csv", "--catalogue", "cat.csv", "--out", "dir",
               "--delimiter", "tab", "--query-columns", "u,t,w", "--day", "serial", "--keep-clicks", "--min-queries",
               "10", "--max-users", "5", "--from", "2006-03-01", "--to", "2006-03-31", "--force", "--no-quotes",
               "--checkout-columns", "Title,Date+Time", "--keep-placeholders"});
    // An assertion rather than an expectation: after a usage error the checks below would just
    // repeat that failure, so the test stops here and prints the parser's message.
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.error;
    const PrepareOptions& o = p.options;
    // One --queries takes several files; the list runs until the next argument that is an option,
    // here --checkouts.
    EXPECT_EQ(o.queryFiles, (std::vector<std::string>{"a.tsv", "b.tsv"}));
    EXPECT_EQ(o.checkoutFiles, (std::vector<std::string>{"c.csv"}));
    EXPECT_EQ(o.catalogueFile, "cat.csv");
    EXPECT_EQ(o.outFolder, "dir");
    EXPECT_EQ(o.delimiter, '\t');
    EXPECT_EQ(o.queryColumns, (std::vector<std::string>{"u", "t", "w"}));
    EXPECT_EQ(o.days, DayNumbering::Serial);
    EXPECT_TRUE(o.keepClicks);
    EXPECT_EQ(o.minQueries, 10);
    EXPECT_EQ(o.maxUsers, 5);
    EXPECT_EQ(o.from, parseDate("2006-03-01"));
    // The upper bound is held as parseDate gives it, 00:00 at the start of 31 March and not the
    // end of that day.
    EXPECT_EQ(o.to, parseDate("2006-03-31"));
    EXPECT_TRUE(o.force);
    EXPECT_EQ(o.quoting, Quoting::Never);
    // Commas separate the names, while a plus sign stays inside one: "Title,Date+Time" gives two
    // entries, not three.
    EXPECT_EQ(o.checkoutColumns, (std::vector<std::string>{"Title", "Date+Time"}));
    EXPECT_TRUE(o.keepPlaceholders);
}

TEST(PrepareOptions, DefaultsAndHelp) {
    const ParsedCommandLine p = parse({"--queries", "a.tsv", "--out", "dir"});
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.error;
    // 0 records that no --delimiter was given, which is distinct from each of the three characters
    // the option can set.
    EXPECT_EQ(p.options.delimiter, 0);
    EXPECT_EQ(p.options.quoting, Quoting::ByDelimiter);
    EXPECT_EQ(parse({"--queries", "a", "--out", "d", "--quotes"}).options.quoting, Quoting::Always);
    EXPECT_EQ(parse({"--queries", "a", "--out", "d", "--delimiter", "semicolon"}).options.delimiter, ';');
    EXPECT_EQ(p.options.encoding, TextEncoding::Utf8);
    EXPECT_EQ(parse({"--queries", "a", "--out", "d", "--encoding", "cp1252"}).options.encoding, TextEncoding::Cp1252);
    EXPECT_EQ(parse({"--queries", "a", "--out", "d", "--encoding", "latin1"}).options.encoding, TextEncoding::Latin1);
    EXPECT_EQ(p.options.days, DayNumbering::DayOfMonth);
    EXPECT_EQ(p.options.minQueries, 1);
    // -1 stands for no limit given. It can't be confused with a typed value, because --max-users
    // accepts whole numbers above 0.
    EXPECT_EQ(p.options.maxUsers, -1);
    EXPECT_FALSE(p.options.force);
    EXPECT_FALSE(p.options.keepPlaceholders);
    // --help wins over anything else on the line, even a mistake.
    EXPECT_EQ(parse({"--bogus", "--help"}).action, ParsedCommandLine::Action::Help);
    // Neither --queries nor --out is present, so the check for required options must not get in
    // the way of --version.
    EXPECT_EQ(parse({"--version"}).action, ParsedCommandLine::Action::Version);
}

TEST(PrepareOptions, UsageErrorsSayWhatIsWrong) {
    const struct {
        // A whole command line, unlike the table in the last test, whose rows are added to a line
        // that is already valid.
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{}, "--queries is required"},
        {{"--queries", "a", "--out"}, "--out needs a value"},
        {{"--queries", "a"}, "--out is required"},
        {{"--queries", "--out", "d"}, "--queries needs at least one file"},
        {{"--queries", "a", "--out", "d", "--bogus"}, "unknown option --bogus"},
        {{"--queries", "a", "--out", "d", "stray"}, "unexpected argument \"stray\""},
        {{"--queries", "a", "--out", "d", "--delimiter", ";"}, "--delimiter takes one of comma, semicolon, tab, not \";\""},
        {{"--queries", "a", "--out", "d", "--day", "week"}, "--day takes one of month, serial, year, not \"week\""},
        {{"--queries", "a", "--out", "d", "--min-queries", "0"}, "--min-queries takes a whole number above 0, not \"0\""},
        {{"--queries", "a", "--out", "d", "--max-users", "-3"}, "--max-users takes a whole number above 0, not \"-3\""},
        {{"--queries", "a", "--out", "d", "--from", "03/01/2006"}, "--from takes a date written YYYY-MM-DD"},
        {{"--queries", "a", "--out", "d", "--from", "2006-03-02", "--to", "2006-03-01"}, "--from is after --to"},
        {{"--queries", "a", "--out", "d", "--query-columns", "u,t"}, "--query-columns takes 3 names"},
        {{"--queries", "a", "--out", "d", "--catalogue", "c"}, "--catalogue needs --checkouts"},
        {{"--queries", "a", "--out", "d", "--encoding", "klingon"},
         "--encoding takes an encoding the system converts (utf-8, latin1, cp1252, gbk, gb18030, shift_jis, koi8-r ...), "
         "not \"klingon\""},
        {{"--queries", "-", "-", "--out", "d"}, "standard input (-) can be read only once"},
        {{"--queries", "-", "--checkouts", "c", "--catalogue", "-", "--out", "d"},
         "standard input (-) can be read only once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const ParsedCommandLine p = parse(c.args);
        EXPECT_EQ(p.action, ParsedCommandLine::Action::UsageError);
        // The message has to begin with the expected text but may go on after it, so a row can
        // leave out the tail. An empty message fails too, since find then returns npos.
        EXPECT_EQ(p.error.find(c.error), 0u) << p.error;
    }
}

TEST(PrepareOptions, ChoosingUsers) {
    ParsedCommandLine p = parse({"--queries", "a", "--checkouts", "c", "--out", "d", "--users", "7, 3", "--match",
                                 "Pizza", "--match", "pie", "--match-regex", "^(?i)fl[iy]", "--sample", "20",
                                 "--seed", "18446744073709551615", "--checkouts-for-kept-users"});
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.error;
    EXPECT_TRUE(p.options.usersGiven);
    // The space after the comma is dropped and the ids keep the order typed; they are not sorted
    // into 3, 7.
    EXPECT_EQ(p.options.users, (std::vector<int32_t>{7, 3}));
    EXPECT_TRUE(p.options.usersFile.empty());
    // A repeated --match adds to the list, whereas a second --users is refused as given twice.
    EXPECT_EQ(p.options.matchTexts, (std::vector<std::string>{"Pizza", "pie"}));
    EXPECT_EQ(p.options.matchPatterns, (std::vector<std::string>{"^(?i)fl[iy]"}));
    EXPECT_EQ(p.options.sample, 20);
    // The largest 64-bit unsigned value, 2^64 - 1, has to come through whole; a signed 64-bit
    // parse would stop at half of it.
    EXPECT_EQ(p.options.seed, 18446744073709551615u);
    EXPECT_TRUE(p.options.checkoutsForKeptUsers);

    p = parse({"--queries", "a", "--out", "d", "--users", "@ids.txt", "--sample", "5"});
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.error;
    // The @ marks a file name and is stripped from it. The ids in that file are not part of the
    // parsed options, so users stays empty.
    EXPECT_EQ(p.options.usersFile, "ids.txt");
    EXPECT_TRUE(p.options.users.empty());
    // A sample without --seed uses seed 1, so repeating the same command draws with the same seed.
    EXPECT_EQ(p.options.seed, 1u);
    EXPECT_FALSE(parse({"--queries", "a", "--out", "d"}).options.usersGiven);

    // --seed is accepted here without --sample because --checkouts-per-hour is present; with
    // neither, it is an error in the table below.
    p = parse({"--queries", "a", "--out", "d", "--checkouts", "c", "--checkouts-per-hour", "4", "--seed", "9",
               "--date-order", "dmy", "--utc-offset", "-03:30", "--renumber-users"});
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.error;
    EXPECT_EQ(p.options.checkoutsPerHour, 4);
    EXPECT_EQ(p.options.seed, 9u);
    EXPECT_EQ(p.options.dateOrder, DateOrder::DayFirst);
    // The sign covers the minutes as well as the hours: -03:30 is -(10800 + 1800) = -12600
    // seconds, not -10800 + 1800 = -9000.
    EXPECT_EQ(p.options.utcOffsetSeconds, -(3 * 3600 + 30 * 60));
    EXPECT_TRUE(p.options.renumberUsers);

    const struct {
        std::vector<const char*> args;
        // The three --utc-offset rows mark its limits: the form needs two digits for the hours and
        // two for the minutes, 14:30 is too far from UTC, and minutes stop at 59.
        const char* error;
    } errors[] = {
        {{"--users", "1,x"}, "--users: \"x\" is not a user id"},
        {{"--users", "1", "--users", "2"}, "--users is given twice"},
        {{"--match", ""}, "--match needs a text that is not empty"},
        {{"--match-regex", "(a"}, "--match-regex \"(a\": missing )"},
        {{"--sample", "0"}, "--sample takes a whole number above 0"},
        {{"--sample", "3", "--seed", "-1"}, "--seed takes a whole number from 0"},
        {{"--seed", "4"}, "--seed needs --sample"},
        {{"--checkouts-for-kept-users"}, "--checkouts-for-kept-users needs --checkouts"},
        {{"--checkouts-per-hour", "2"}, "--checkouts-per-hour needs --checkouts"},
        {{"--date-order", "ymd"}, "--date-order takes one of dmy, mdy, not \"ymd\""},
        {{"--utc-offset", "+5"}, "--utc-offset takes +HH:MM or -HH:MM"},
        {{"--utc-offset", "+14:30"}, "--utc-offset takes +HH:MM or -HH:MM"},
        {{"--utc-offset", "+02:60"}, "--utc-offset takes +HH:MM or -HH:MM"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.error);
        // This base line is complete by itself, so an error can come only from the arguments the
        // row appends.
        std::vector<const char*> args = {"--queries", "a", "--out", "d"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        p = parse(args);
        EXPECT_EQ(p.action, ParsedCommandLine::Action::UsageError);
        EXPECT_EQ(p.error.find(c.error), 0u) << p.error;
    }
}

}  // namespace
