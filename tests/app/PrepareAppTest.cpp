// satellites-prepare from outside: logs in the two shapes they are published in are converted
// and then loaded by the program with --data; hostile inputs end with a clear message and the
// right exit status, and never write or change a table.
#include "AppHarness.h"
#include "LoadedCounts.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <random>
#include <string>
#include <vector>

#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tables a run must leave exactly as they were.
void writeOldTables(const TempFolder& out) {
    out.write("varo_data.csv", "old queries\n");
    out.write("tesk_data.csv", "old checkouts\n");
}

void expectOldTablesKept(const TempFolder& out) {
    EXPECT_EQ(out.read("varo_data.csv"), "old queries\n");
    EXPECT_EQ(out.read("tesk_data.csv"), "old checkouts\n");
    EXPECT_EQ(out.names(), (std::vector<std::string>{"tesk_data.csv", "varo_data.csv"}));
}

// A query log as research releases publish it: tab-separated, a header, one line per clicked
// result (so a query repeats on consecutive lines), '-' for a withheld query.
std::string tsvRow(int user, const std::string& query, const std::string& time, int rank = 0) {
    return std::to_string(user) + "\t" + query + "\t" + time + "\t" + (rank ? std::to_string(rank) : "") + "\t" +
           (rank ? "http://www.example.com/" + std::to_string(rank) : "") + "\n";
}

std::string publishedQueryLog() {
    std::string log = "AnonID\tQuery\tQueryTime\tItemRank\tClickURL\n";
    // 1101: 12 queries, three of them with two or three clicked results.
    log += tsvRow(1101, "cheap flights, paris", "2006-03-01 07:17:12", 1);
    log += tsvRow(1101, "cheap flights, paris", "2006-03-01 07:17:12", 4);
    log += tsvRow(1101, "cheap flights, paris", "2006-03-01 07:17:12", 9);
    log += tsvRow(1101, "\"harry potter\" books", "2006-03-01 08:20:00");
    log += tsvRow(1101, "-", "2006-03-01 08:25:00");
    for (int i = 0; i < 9; ++i) {
        log += tsvRow(1101, "weather " + std::to_string(i), "2006-03-02 1" + std::to_string(i) + ":00:00", 1);
        if (i < 2) log += tsvRow(1101, "weather " + std::to_string(i), "2006-03-02 1" + std::to_string(i) + ":00:00", 2);
    }
    // 2202: 9 queries on 15 lines. Counted line by line it would make a system; it must not.
    for (int i = 0; i < 9; ++i) {
        log += tsvRow(2202, "recipe " + std::to_string(i), "2006-03-05 0" + std::to_string(i) + ":30:00", 1);
        if (i < 6) log += tsvRow(2202, "recipe " + std::to_string(i), "2006-03-05 0" + std::to_string(i) + ":30:00", 3);
    }
    // 3303: 10 queries, one withheld, one starting with '#'.
    log += tsvRow(3303, "-", "2006-03-09 21:00:00");
    log += tsvRow(3303, "#1 song 2006", "2006-03-09 21:05:00", 2);
    for (int i = 0; i < 8; ++i) {
        log += tsvRow(3303, "tickets " + std::to_string(i), "2006-03-09 22:0" + std::to_string(i) + ":00");
    }
    return log;
}

const std::string expectedQueries =
    "1101,cheap flights  paris,1,7\n1101,\"harry potter\" books,1,8\n"
    "1101,weather 0,2,10\n1101,weather 1,2,11\n1101,weather 2,2,12\n1101,weather 3,2,13\n1101,weather 4,2,14\n"
    "1101,weather 5,2,15\n1101,weather 6,2,16\n1101,weather 7,2,17\n1101,weather 8,2,18\n"
    "2202,recipe 0,5,0\n2202,recipe 1,5,1\n2202,recipe 2,5,2\n2202,recipe 3,5,3\n2202,recipe 4,5,4\n"
    "2202,recipe 5,5,5\n2202,recipe 6,5,6\n2202,recipe 7,5,7\n2202,recipe 8,5,8\n"
    "3303, #1 song 2006,9,21\n3303,tickets 0,9,22\n3303,tickets 1,9,22\n3303,tickets 2,9,22\n"
    "3303,tickets 3,9,22\n3303,tickets 4,9,22\n3303,tickets 5,9,22\n3303,tickets 6,9,22\n3303,tickets 7,9,22\n";

// Checkout records as open-data portals publish them: quoted CSV, item ids with the titles in
// a separate catalogue, US times with AM/PM and ISO times, CRLF line ends, a byte order mark.
const std::string portalCheckouts =
    "BibNumber,ItemBarcode,ItemType,CheckoutDateTime\r\n"
    "11,0010101,acbk,03/01/2006 07:15:00 AM\r\n"
    "12,0010102,acbk,03/01/2006 09:05:00 PM\r\n"
    "13,0010103,\"acbk, juv\",2006-03-02T10:00:00\r\n"
    "99,0010199,acbk,03/02/2006 11:00:00 AM\r\n"
    "12,0010102,acbk,03/09/2006 10:30:00 PM\r\n";
const std::string portalCatalogue =
    "\xEF\xBB\xBF" "BibNum,Title,Author,ISBN\r\n"
    "11,\"Rome, a history\",\"Smith, J\",123\r\n"
    "12,\"The \"\"Best\"\" book, vol. 2\",X,1\r\n"
    "13,\"#1 Ladies' Detective Agency\",\"McCall Smith, A\",2\r\n";
const std::string expectedCheckouts =
    "Rome  a history,1,7\nThe \"Best\" book  vol. 2,1,21\n #1 Ladies' Detective Agency,2,10\n"
    "The \"Best\" book  vol. 2,9,22\n";

TEST(PrepareApp, PublishedLogsConvertAndLoadWithTheExpectedCountsAndNoShiftedColumn) {
    TempFolder in;
    TempFolder out;
    in.write("user-ct-test-collection-01.txt", publishedQueryLog());
    in.write("checkouts.csv", portalCheckouts);
    in.write("catalogue.csv", portalCatalogue);
    const ToolRun run = runPrepare({"--queries", in.file("user-ct-test-collection-01.txt"), "--checkouts",
                                    in.file("checkouts.csv"), "--catalogue", in.file("catalogue.csv"), "--out", out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("queries: 41 rows read, 29 written, 2 skipped\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("10 click rows merged"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("checkouts: 5 rows read, 4 written, 1 skipped\n"
                           "  skipped 1 (item id not in the catalogue), first at checkouts.csv:5\n"),
              std::string::npos)
        << run.err;

    // Every row has the program's field count, and each field holds what its column should.
    EXPECT_EQ(out.read("varo_data.csv"), expectedQueries);
    EXPECT_EQ(out.read("tesk_data.csv"), expectedCheckouts);
    EXPECT_EQ(out.names(), (std::vector<std::string>{"courier_new.ttf", "tesk_data.csv", "varo_data.csv"}));

    // The program reads them from --data, not from its own data folder (which holds a decoy).
    std::string errors;
    const std::string counts =
        countsLoadedFrom(out.path, AppHarness::Options().withDataFile("varo_data.csv", "1,a,1,1\n"), &errors);
    // 1101 has at least ten queries; 2202 has nine once its clicks are merged, 3303 nine without
    // its withheld query.
    EXPECT_NE(counts.find("1 systems\n4 pillars\n"), std::string::npos) << counts;
    EXPECT_EQ(errors.find("[ofxCsv] Error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("error"), std::string::npos) << errors;
}

TEST(PrepareApp, CheckoutsWithTitlesAndUnsortedQueriesInSeveralFiles) {
    TempFolder in;
    TempFolder out;
    // Two files, each with its header; user 5 comes back in the second file.
    in.write("a.csv", "user_id,search,time\n5,one,2006-03-01 01:00:00\n7,two,2006-03-01 02:00:00\n");
    in.write("b.csv", "user_id,search,time\n5,three,2006-02-28 23:00:00\n");
    in.write("c.csv", "title,checkout_date\n\"Cats, dogs\",2006-03-01T05:00:00.500\n");
    const ToolRun run = runPrepare({"--queries", in.file("a.csv"), in.file("b.csv"), "--checkouts", in.file("c.csv"),
                                    "--out", out.path, "--day", "serial"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "5,three,0,23\n5,one,1,1\n7,two,1,2\n");
    EXPECT_EQ(out.read("tesk_data.csv"), "Cats  dogs,1,5\n");
    EXPECT_NE(run.err.find("input not sorted by user"), std::string::npos) << run.err;
}

struct HostileCase {
    const char* name;
    std::string content;  // the query log
    int status;
    const char* message;
};

std::string randomBytes(std::size_t count) {
    std::mt19937 random(20061);
    std::string bytes(count, '\0');
    for (char& b : bytes) {
        b = char(random() & 0xFF);
    }
    bytes[7] = '\0';
    return bytes;
}

TEST(PrepareApp, HostileInputsFailClearlyAndLeaveTheTablesAlone) {
    const std::string header = "AnonID\tQuery\tQueryTime\tItemRank\tClickURL\n";
    const std::string good = "1\tok\t2006-03-01 01:00:00\t\t\n";
    const HostileCase cases[] = {
        {"missing columns", "AnonID\tQuery\n1\tweather\n", 1, "no column for the query time in the header (AnonID, Query)"},
        {"header only", header, 1, "no usable queries found"},
        {"no usable row", header + "1\ty\tz\t\t\n", 1, "no usable queries found"},
        {"binary garbage", randomBytes(4096), 1, "looks binary"},
        {"compressed, cut short", std::string("\x1f\x8b\x08\x00\x00\x00", 6), 1, "the compressed data ends early"},
        {"empty file", "", 1, "is empty"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        in.write("log.txt", c.content);
        writeOldTables(out);
        // --force: a failing run must not replace the tables even when allowed to.
        const ToolRun run = runPrepare({"--queries", in.file("log.txt"), "--out", out.path, "--force"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find("no table written"), std::string::npos) << run.err.substr(0, 2000);
        expectOldTablesKept(out);
    }
}

TEST(PrepareApp, MixedLineEndsAreReadAsLineEnds) {
    TempFolder in;
    TempFolder out;
    in.write("log.txt", "AnonID\tQuery\tQueryTime\tItemRank\tClickURL\r\n"
                                  "1\ta\t2006-03-01 01:00:00\t\t\n"
                                  "1\tb\t2006-03-01 02:00:00\t\t\r"
                                  "1\tc\t2006-03-01 03:00:00\t\t\r\n"
                                  "1\td\t2006-03-01 04:00:00\t\t");
    const ToolRun run = runPrepare({"--queries", in.file("log.txt"), "--out", out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "1,a,1,1\n1,b,1,2\n1,c,1,3\n1,d,1,4\n");
    EXPECT_EQ(out.read("tesk_data.csv"), "");
}

// Whether a file whose name starts with `prefix` is in `folder`.
bool hasFileStartingWith(const TempFolder& folder, const std::string& prefix) {
    for (const std::string& name : folder.names()) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// A run whose query log ends in a named pipe that the test writes: while the test holds the
// pipe open the run is certainly mid-way, its tables half written.
class PipedRun {
public:
    struct Options {
        std::vector<std::string> filesBefore;  // query logs read before the pipe
        std::vector<std::string> moreArgs;     // after --queries ... pipe
        bool ignoreHangup = false;             // start it as nohup does
        bool onTerminal = false;               // output to a terminal (see terminalLines)
    };

    // Starts the run and returns once it has opened the pipe.
    PipedRun(const TempFolder& in, const Options& options)
        : pipePath(in.file("pipe.txt")), errPath(in.file("stderr.txt")) {
        if (mkfifo(pipePath.c_str(), 0600) != 0) {
            return;
        }
        // A run that ends early must fail the test, not end it.
        std::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> args = {SATELLITES_PREPARE_TOOL, "--queries"};
        args.insert(args.end(), options.filesBefore.begin(), options.filesBefore.end());
        args.push_back(pipePath);
        args.insert(args.end(), options.moreArgs.begin(), options.moreArgs.end());
        child = options.onTerminal ? forkpty(&terminal, nullptr, nullptr, nullptr) : fork();
        if (child == 0) {
            if (options.ignoreHangup) {
                std::signal(SIGHUP, SIG_IGN);
            }
            if (!options.onTerminal) {
                const int null = open("/dev/null", O_WRONLY);
                const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(null, 1);
                dup2(err, 2);
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        pipe = open(pipePath.c_str(), O_WRONLY);
        for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
    }
    ~PipedRun() {
        if (pipe >= 0) close(pipe);
        if (terminal >= 0) close(terminal);
        std::ifstream err(errPath, std::ios::binary);
        keepStandardErrorOfRun(command, terminal >= 0 ? terminalBytes
                                                      : std::string(std::istreambuf_iterator<char>(err),
                                                                    std::istreambuf_iterator<char>()));
    }

    bool started() const { return child > 0 && pipe >= 0; }
    bool feed(const std::string& text) { return write(pipe, text.data(), text.size()) == ssize_t(text.size()); }
    void send(int signum) const { kill(child, signum); }
    // Whether the terminal has shown `text` so far; takes what it has to show without waiting.
    bool terminalShows(const std::string& text) {
        pollfd waiting{terminal, POLLIN, 0};
        char buffer[4096];
        for (ssize_t n; poll(&waiting, 1, 0) > 0 && (n = read(terminal, buffer, sizeof(buffer))) > 0;) {
            terminalBytes.append(buffer, std::size_t(n));
        }
        return terminalBytes.find(text) != std::string::npos;
    }
    // Ends the input and waits for the run's end; its wait status.
    int finish() {
        close(pipe);
        pipe = -1;
        if (terminal >= 0) {
            char buffer[4096];
            for (ssize_t n; (n = read(terminal, buffer, sizeof(buffer))) > 0;) {
                terminalBytes.append(buffer, std::size_t(n));
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
    // The lines the terminal shows once everything written to it is drawn: a carriage return
    // goes back to the start of the line, later characters overwrite earlier ones.
    std::vector<std::string> terminalLines() const {
        std::vector<std::string> lines(1);
        std::size_t column = 0;
        for (char c : terminalBytes) {
            if (c == '\n') {
                lines.emplace_back();
                column = 0;
            } else if (c == '\r') {
                column = 0;
            } else {
                std::string& line = lines.back();
                if (column < line.size()) line[column] = c; else line += c;
                ++column;
            }
        }
        return lines;
    }

private:
    std::string pipePath;
    std::string errPath;  // its standard error, unless it runs on a terminal
    std::string command;
    pid_t child = -1;
    int pipe = -1;
    int terminal = -1;
    std::string terminalBytes;
};

// Sorted query rows for users first..last, one row each.
std::string queryRows(int first, int last) {
    std::string rows;
    for (int user = first; user <= last; ++user) {
        rows += std::to_string(user) + "\tquery\t2006-03-01 01:00:00\n";
    }
    return rows;
}

const std::string queryHeader = "AnonID\tQuery\tQueryTime\n";

TEST(PrepareApp, AnInterruptedRunLeavesTheTablesAsTheyWere) {
    TempFolder in;
    TempFolder out;
    writeOldTables(out);
    PipedRun run(in, {{}, {"--out", out.path, "--force"}});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.feed(queryHeader + queryRows(1, 2000)));
    EXPECT_TRUE(AppHarness::waitUntil([&] { return hasFileStartingWith(out, ".varo_data.csv.partial-"); }, 30));

    run.send(SIGTERM);
    const int status = run.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    expectOldTablesKept(out);
}

TEST(PrepareApp, ASignalIgnoredAtTheStartStaysIgnored) {
    TempFolder in;
    TempFolder out;
    PipedRun run(in, {{}, {"--out", out.path}, true});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.feed(queryHeader + queryRows(1, 2000)));
    EXPECT_TRUE(AppHarness::waitUntil([&] { return hasFileStartingWith(out, ".varo_data.csv.partial-"); }, 30));

    run.send(SIGHUP);
    ASSERT_TRUE(run.feed(queryRows(2001, 2002)));
    const int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(out.read("varo_data.csv"), [] {
        std::string table;
        for (int user = 1; user <= 2002; ++user) table += std::to_string(user) + ",query,1,1\n";
        return table;
    }());
}

TEST(PrepareApp, TheTwoTablesAreReplacedTogetherOrNotAtAll) {
    TempFolder in;
    TempFolder out;
    writeOldTables(out);
    in.write("c.csv", "title,checkout_date\nCats,2006-03-01 05:00:00\n");
    PipedRun run(in, {{}, {"--checkouts", in.file("c.csv"), "--out", out.path, "--force"}, false, true});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.feed(queryHeader + queryRows(1, 20)));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return hasFileStartingWith(out, ".tesk_data.csv.partial-"); }, 30));
    // The checkout table cannot be put in place once the query table would be.
    for (const std::string& name : out.names()) {
        if (name.compare(0, 10, ".tesk_data") == 0) unlink(out.file(name).c_str());
    }
    const int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::vector<std::string> lines = run.terminalLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "satellites-prepare: no table written"), lines.end());
    expectOldTablesKept(out);
}

TEST(PrepareApp, AReplacedTableKeepsItsModeAndANewOneGetsTheUsualMode) {
    TempFolder in;
    TempFolder out;
    in.write("q.txt", queryHeader + queryRows(1, 3));
    writeOldTables(out);
    chmod(out.file("varo_data.csv").c_str(), 0600);
    const mode_t mask = umask(027);  // the run inherits it
    const ToolRun replaced = runPrepare({"--queries", in.file("q.txt"), "--out", out.path, "--force"});
    const ToolRun fresh = runPrepare({"--queries", in.file("q.txt"), "--out", out.file("new")});
    umask(mask);
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    auto modeOf = [](const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(out.file("varo_data.csv")), 0600u);
    EXPECT_EQ(modeOf(out.file("new/varo_data.csv")), 0640u);
    EXPECT_EQ(modeOf(out.file("new/tesk_data.csv")), 0640u);
}

TEST(PrepareApp, WithoutCheckoutsAnExistingCheckoutTableIsLeftExactlyAsItIs) {
    const struct {
        const char* name;
        bool oldQueries;
        std::vector<std::string> extra;
    } cases[] = {
        {"--force", true, {"--force"}},
        {"no --force, no query table yet", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        in.write("q.txt", queryHeader + queryRows(1, 3));
        if (c.oldQueries) out.write("varo_data.csv", "old queries\n");
        out.write("tesk_data.csv", "old checkouts\n");
        struct stat before {};
        stat(out.file("tesk_data.csv").c_str(), &before);
        std::vector<std::string> args = {"--queries", in.file("q.txt"), "--out", out.path};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolRun run = runPrepare(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("left " + out.file("tesk_data.csv") + " as it was (no --checkouts)"), std::string::npos)
            << run.err;
        EXPECT_EQ(out.read("varo_data.csv"), "1,query,1,1\n2,query,1,1\n3,query,1,1\n");
        struct stat after {};
        stat(out.file("tesk_data.csv").c_str(), &after);
        EXPECT_EQ(out.read("tesk_data.csv"), "old checkouts\n");
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(out.names(), (std::vector<std::string>{"courier_new.ttf", "tesk_data.csv", "varo_data.csv"}));
    }
}

TEST(PrepareApp, AnOutFolderThatCannotBeMadeIsAnInputOutputProblemAndAFailedRunRemovesWhatItMade) {
    TempFolder in;
    in.write("q.txt", queryHeader + queryRows(1, 3));
    in.write("empty.txt", queryHeader);
    const ToolRun blocked = runPrepare({"--queries", in.file("q.txt"), "--out", in.file("q.txt") + "/sub"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("cannot create " + in.file("q.txt") + "/sub"), std::string::npos) << blocked.err;
    EXPECT_NE(blocked.err.find("no table written"), std::string::npos) << blocked.err;

    const ToolRun failed = runPrepare({"--queries", in.file("empty.txt"), "--out", in.file("made/deeper")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("no usable queries found"), std::string::npos) << failed.err;
    EXPECT_FALSE(in.exists("made"));
}

TEST(PrepareApp, OnATerminalTheProgressLineIsClearedBeforeTheSummary) {
    TempFolder in;
    TempFolder out;
    // Over the size at which progress is shown; the pipe after it holds the run until the line
    // has appeared, which it does once the run has gone on for a while.
    const int bigUsers = 400000;
    in.write("big.txt", queryHeader + queryRows(1, bigUsers));
    PipedRun run(in, {{in.file("big.txt")}, {"--out", out.path}, false, true});
    ASSERT_TRUE(run.started());
    std::string rows = queryHeader;
    int fedUsers = bigUsers;
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] {
            rows += queryRows(fedUsers + 1, fedUsers + 5000);
            fedUsers += 5000;
            const bool fed = run.feed(rows);
            rows.clear();
            return fed && run.terminalShows("rows/s");
        },
        30));
    const int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<std::string> lines = run.terminalLines();
    std::string shown;
    for (const std::string& line : lines) shown += line + "\n";
    auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("queries:") != std::string::npos; });
    ASSERT_NE(summary, lines.end()) << shown;
    EXPECT_EQ(summary->find("queries:"), 0u) << shown;
    EXPECT_EQ(summary->find("rows/s"), std::string::npos) << shown;
}

TEST(PrepareApp, UsageErrorsAndExistingTablesExitWithTwo) {
    TempFolder in;
    TempFolder out;
    in.write("log.txt", "AnonID\tQuery\tQueryTime\n1\ta\t2006-03-01 01:00:00\n");
    out.write("varo_data.csv", "old\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"existing table", {"--queries", in.file("log.txt"), "--out", out.path},
         "varo_data.csv exists; add --force to replace it"},
        {"unknown option", {"--queries", in.file("log.txt"), "--out", out.path, "--fast"}, "unknown option --fast"},
        {"nothing", {}, "--queries is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runPrepare(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message + std::string("\nTry 'satellites-prepare --help'.")), std::string::npos)
            << run.err;
        EXPECT_EQ(out.read("varo_data.csv"), "old\n");
    }
    const ToolRun missing = runPrepare({"--queries", in.file("absent.txt"), "--out", out.path, "--force"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.txt: cannot be opened: No such file or directory"), std::string::npos);
    EXPECT_EQ(out.read("varo_data.csv"), "old\n");

    const ToolRun help = runPrepare({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find("Usage: satellites-prepare --queries FILE..."), 0u);
    const ToolRun version = runPrepare({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.find("satellites-prepare "), 0u);
}

}  // namespace
