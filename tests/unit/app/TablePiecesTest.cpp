// Reading a table in pieces: every cut gives the file's lines in file order, a table that
// changes while it is read loads nothing, a read error keeps the rows before it, a pipe reads as
// a file does, and a load asked to stop stops.
#include "AppState.h"
#include "CapturedOutput.h"
#include "DatasetLoader.h"
#include "TablePieces.h"
#include "TableRecords.h"
#include "TempFolder.h"

#include "ofLog.h"
#include "ofOpenForReading.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The lines ofxCsv keeps, worked out plainly: after a byte order mark, cut at line feeds, not
// empty, not starting with '#'.
std::vector<std::string> keptLines(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        if (end > begin && text[begin] != '#') lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

struct Collected : TablePieces::Lines {
    std::vector<std::string> lines;
    void line(const char* begin, const char* end) override { lines.emplace_back(begin, end); }
};

std::vector<std::string> readAllPieces(const TablePieces& table) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < table.count(); ++k) {
        Collected piece;
        EXPECT_EQ(table.read(k, piece, nullptr), TablePieces::Outcome::complete);
        lines.insert(lines.end(), piece.lines.begin(), piece.lines.end());
    }
    return lines;
}

class TablePiecesTest : public testing::Test {
protected:
    void SetUp() override {
        resetAppStateForTesting();
        ofSetLogLevel(OF_LOG_WARNING);
    }
    void TearDown() override {
        TablePieces::setReadAtForTesting(nullptr);
        ofSetLogLevel(OF_LOG_NOTICE);
        resetAppStateForTesting();
    }
    TempFolder folder;
};

// Every number of pieces (so a cut at every byte: inside a CRLF, right after a feed, inside a
// comment or an empty line at a piece's end, pieces shorter than a line) and reads smaller than
// a line give the lines the whole file gives.
TEST_F(TablePiecesTest, EveryCutGivesTheFileLinesInFileOrder) {
    const std::string longLine(70, 'x');
    const struct {
        const char* name;
        std::string text;
    } shapes[] = {
        {"CRLF line ends", "1,a,2,3\r\n4,b,5,6\r\n\r\n7,c,8,9\r\n"},
        {"comments and empty lines", "#head\n\n1,a\n#x,y\n\n\n2,b\n#end\n"},
        {"lines longer than pieces and reads", longLine + "\n#" + longLine + "\n" + longLine + "1\nz\n"},
        {"a byte order mark before a comment", "\xEF\xBB\xBF#c\n1,a\n"},
        {"a byte order mark before a row", "\xEF\xBB\xBF" "1\n2"},
        {"a byte order mark alone", "\xEF\xBB\xBF"},
        {"no final line feed", "a\nbb\nccc"},
        {"only line feeds", "\n\n\n"},
        {"shorter than a mark", "ab"},
        {"a line feed alone", "\n"},
        {"line feeds shorter than a mark", "\n\n"},
        {"a row shorter than a mark", "5\n"},
        {"empty", ""},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const std::string path = folder.write("t.csv", shape.text);
        const std::vector<std::string> expected = keptLines(shape.text);
        for (std::size_t pieces = 1; pieces <= shape.text.size() + 1; ++pieces) {
            SCOPED_TRACE(pieces);
            const TablePieces table(path, TablePieces::Sizes{pieces, 1, 16});
            ASSERT_TRUE(table.opened());
            EXPECT_EQ(table.count(), std::max<std::size_t>(1, std::min(pieces, shape.text.size())));
            EXPECT_EQ(readAllPieces(table), expected);
            EXPECT_TRUE(table.unchanged());
        }
    }
}

// A pipe is one piece, read as it comes, with the lines the file gives.
TEST_F(TablePiecesTest, APipeGivesTheLinesAFileGives) {
    std::string text = "\xEF\xBB\xBF# user,query,day,hour\r\n";
    for (int i = 0; i < 20000; ++i) text += std::to_string(i / 13) + ",query " + std::to_string(i) + ",3,4\n";
    const std::string pipe = folder.file("pipe.csv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = open(pipe.c_str(), O_WRONLY);
        for (std::size_t at = 0; fd >= 0 && at < text.size(); at += 777) {
            ASSERT_GT(write(fd, text.data() + at, std::min<std::size_t>(777, text.size() - at)), 0);
        }
        close(fd);
    });
    const TablePieces table(pipe, TablePieces::Sizes{8, 1, 1000});
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(readAllPieces(table), keptLines(text));
    EXPECT_TRUE(table.unchanged());
    writer.join();
}

// The scene a pipe loads is the scene the same table as a file loads.
TEST_F(TablePiecesTest, ALoadFromAPipeEqualsALoadFromTheFile) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += std::to_string(i / 17) + ",q" + std::to_string(i) + "," + std::to_string(i % 31) + ",5\n";
    const std::string file = folder.write("q.csv", text);
    const std::string checkouts = folder.write("c.csv", "Map of Rome,3,4\n");
    setupMesh();
    const Captured fromFile = capture([&] { loadDataset(file, checkouts); });
    const std::vector<Query> records = data;
    const std::vector<ofVec3f> vertices = theMesh.getVertices();
    ASSERT_EQ(fromFile.out, "294 systems\n1 pillars\n");

    resetAppStateForTesting();
    setupMesh();
    const std::string pipe = folder.file("pipe.csv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = open(pipe.c_str(), O_WRONLY);
        EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        close(fd);
    });
    const Captured fromPipe = capture([&] { loadDataset(pipe, checkouts); });
    writer.join();
    EXPECT_EQ(fromPipe.out, fromFile.out);
    ASSERT_EQ(data.size(), records.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        ASSERT_TRUE(data[i].text == records[i].text && data[i].userId == records[i].userId &&
                    data[i].day == records[i].day && data[i].hour == records[i].hour)
            << i;
    }
    EXPECT_EQ(theMesh.getVertices(), vertices);
}

// What the test's read call does to the query table on its first read, once.
struct Change {
    const char* name;
    void (*apply)(const std::string& path);
};
std::string changedPath;
ino_t changedFile = 0;
const Change* pendingChange = nullptr;

long long changingReadAt(int fd, void* buffer, std::size_t count, unsigned long long offset) {
    struct stat info;
    if (pendingChange && fstat(fd, &info) == 0 && info.st_ino == changedFile) {
        const Change* change = pendingChange;
        pendingChange = nullptr;
        change->apply(changedPath);
    }
    return ofReadAt(fd, buffer, count, offset);
}

void laterModificationTime(const std::string& path) {
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 5, info.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A table cut short, rewritten in place or grown while it is read loads none of its rows, says
// so on standard error, and the rest loads as usual.
TEST_F(TablePiecesTest, ATableChangedWhileItIsReadLoadsNothingOfItAndSaysSo) {
    static const Change changes[] = {
        {"cut short", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 3000), 0); }},
        {"rewritten in place",
         [](const std::string& path) {
             const int fd = open(path.c_str(), O_WRONLY);
             ASSERT_EQ(pwrite(fd, "9,other", 7, 0), 7);
             close(fd);
             laterModificationTime(path);
         }},
        {"grown",
         [](const std::string& path) {
             const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(write(fd, "5,more,1,1\n", 11), 11);
             close(fd);
         }},
    };
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::to_string(i / 12) + ",query " + std::to_string(i) + ",1,2\n";
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        resetAppStateForTesting();
        setupMesh();
        changedPath = folder.write("q.csv", text);
        const std::string checkouts = folder.write("c.csv", "Map of Rome,3,4\n");
        struct stat info;
        ASSERT_EQ(stat(changedPath.c_str(), &info), 0);
        changedFile = info.st_ino;
        pendingChange = &change;
        TablePieces::setReadAtForTesting(changingReadAt);
        const Captured loaded = capture([&] { loadDataset(changedPath, checkouts); });
        EXPECT_EQ(pendingChange, nullptr) << "the table was never read";
        EXPECT_EQ(loaded.out, "0 systems\n1 pillars\n");
        EXPECT_EQ(loaded.err, "[ofxCsv] " + changedPath +
                                  " changed while it was read: none of it is loaded. Read it again once nothing "
                                  "writes to it.\n");
        EXPECT_TRUE(data.empty());
        EXPECT_TRUE(systems.empty());
        EXPECT_EQ(theMesh.getNumVertices(), 0);
    }
}

long long failingAt500(int fd, void* buffer, std::size_t count, unsigned long long offset) {
    if (offset >= 500) {
        errno = EIO;
        return -1;
    }
    return ofReadAt(fd, buffer, std::min<std::size_t>(count, std::size_t(500 - offset)), offset);
}

// A read error part-way keeps every whole row before it, however the table was cut.
TEST_F(TablePiecesTest, AReadErrorKeepsTheRowsBeforeIt) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += std::to_string(100 + i) + ",row,1\n";  // ten bytes a row
    const std::string path = folder.write("q.csv", text);
    const std::string none = folder.write("c.csv", "");
    TablePieces::setReadAtForTesting(failingAt500);
    for (std::size_t pieces : {1u, 2u, 7u, 64u}) {
        for (unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(pieces) + " pieces, " + std::to_string(threads) + " threads");
            resetAppStateForTesting();
            const TablePieces queries(path, TablePieces::Sizes{pieces, 1, 16});
            const TablePieces checkouts(none, TablePieces::Sizes{});
            TablesReading reading(queries, checkouts, nullptr);
            ASSERT_TRUE(readTables(reading, threads));
            ASSERT_EQ(data.size(), 50u);
            for (int i = 0; i < 50; ++i) EXPECT_EQ(data[std::size_t(i)].userId, 100 + i);
        }
    }
}

// The status of a load of the two tables under a 1 GiB address-space limit: 0 when the query
// table loaded as empty and the checkouts as usual.
int loadUnderAddressLimit(const std::string& queries, const std::string& checkouts) {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = rlim_t(1) << 30;
    setrlimit(RLIMIT_AS, &limit);
    setupMesh();
    testing::internal::CaptureStdout();
    loadDataset(queries, checkouts);
    const std::string out = testing::internal::GetCapturedStdout();
    return out == "0 systems\n1 pillars\n" && data.empty() ? 0 : 1;
}

// A table that does not fit in memory (here one line of 4 GiB: a sparse file, no disk taken)
// loads as empty with the reader's line, and the rest loads; in a child process under an
// address-space limit.
TEST_F(TablePiecesTest, ATableThatDoesNotFitInMemoryLoadsAsEmptyAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit starves AddressSanitizer's own allocator; the ordinary build runs this";
#endif
    const std::string big = folder.write("big.csv", "");
    ASSERT_EQ(truncate(big.c_str(), off_t(4) << 30), 0);
    const std::string checkouts = folder.write("c.csv", "Map of Rome,3,4\n");
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(loadUnderAddressLimit(big, checkouts)),
        testing::ExitedWithCode(0),
        "^\\[ error \\] ofxCsv: not enough memory to read /.*/big.csv \\(4294967296 bytes\\)\n$");
    GTEST_FLAG_SET(death_test_style, style);
}

// A load asked to stop while its table keeps coming through a pipe ends without the rest of it
// and prints no counts.
TEST_F(TablePiecesTest, ALoadAskedToStopEndsBeforeItsTableDoes) {
    const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
    const std::string pipe = folder.file("pipe.csv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string checkouts = folder.write("c.csv", "Map of Rome,3,4\n");
    std::string rows;
    for (int i = 0; i < 1000; ++i) rows += "7,query,1,2\n";
    const int rounds = 5000;  // 60 MB: more than the pipe holds many times over
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        const int fd = open(pipe.c_str(), O_WRONLY);
        for (int round = 0; round < rounds && write(fd, rows.data(), rows.size()) > 0; ++round) {
            if (++written == 10) stop = true;
        }
        close(fd);
    });
    setupMesh();
    const Captured loaded = capture([&] { loadDataset(pipe, checkouts, &stop); });
    writer.join();
    std::signal(SIGPIPE, oldPipeAction);
    EXPECT_EQ(loaded.out, "");
    EXPECT_LT(written.load(), rounds) << "the whole table went through";
}

}  // namespace
