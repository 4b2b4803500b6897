#include "ofxCsv.h"

#include "ofLog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Table = std::vector<std::vector<std::string>>;

// A fresh folder of fixture files per test, removed afterwards. Absolute paths pass through
// the data folder resolution unchanged.
class ofxCsvTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ofxCsvTest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        ofxCsv::setReadFunctionForTesting(nullptr);
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string write(const std::string& name, const std::string& content) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Loads without printing the four notice lines into the test output.
    static void quietLoad(ofxCsv& csv, const std::string& path, const std::string& separator = ",",
                          const std::string& comments = "#") {
        ofSetLogLevel(OF_LOG_WARNING);
        csv.loadFile(path, separator, comments);
        ofSetLogLevel(OF_LOG_NOTICE);
    }

    static Table tableOf(ofxCsv& csv) {
        Table table;
        for (int r = 0; r < csv.numRows; ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < csv.getNumFields(r); ++c) {
                row.push_back(csv.getString(r, c));
            }
            table.push_back(row);
        }
        return table;
    }

    std::string folder;
};

TEST_F(ofxCsvTest, LinesBecomeRowsOfFields) {
    const struct {
        const char* name;
        std::string content;
        std::string separator, comments;
        Table expected;
    } rows[] = {
        {"comment and empty lines skipped", "# note\n\n1,a\n", ",", "#", {{"1", "a"}}},
        {"blank before # is data", " #x\n", ",", "#", {{" #x"}}},
        {"two-character marker skips nothing", "//x\n#y\n", ",", "//", {{"//x"}, {"#y"}}},
        {"empty marker skips nothing", "#y\n", ",", "", {{"#y"}}},
        {"carriage return stays", "1,a\r\n2,b\r\n", ",", "#", {{"1", "a\r"}, {"2", "b\r"}}},
        {"line of a lone carriage return", "\r\n", ",", "#", {{"\r"}}},
        {"final line without feed", "a\nb", ",", "#", {{"a"}, {"b"}}},
        {"empty file", "", ",", "#", {}},
        {"only line feeds", "\n\n\n", ",", "#", {}},
        {"empty fields kept", "a,b,,c,\n,\n", ",", "#", {{"a", "b", "", "c", ""}, {"", ""}}},
        {"short and long rows", "1\n1,2,3,4,5\n", ",", "#", {{"1"}, {"1", "2", "3", "4", "5"}}},
        {"quotes are ordinary", "\"a,b\",c\n", ",", "#", {{"\"a", "b\"", "c"}}},
        {"multi-character separator", "a::b:c::\n", "::", "#", {{"a", "b:c", ""}}},
        {"empty separator keeps the line whole", "a,b\n", "", "#", {{"a,b"}}},
        {"byte order mark dropped at the start", "\xEF\xBB\xBF# c\n5,x\n", ",", "#", {{"5", "x"}}},
        {"byte order mark kept elsewhere", "a\n\xEF\xBB\xBF" "b\n", ",", "#", {{"a"}, {"\xEF\xBB\xBF" "b"}}},
        {"NUL bytes are ordinary", std::string("1,a\0b,2\n", 8), ",", "#", {{"1", std::string("a\0b", 3), "2"}}},
        {"bytes that are not UTF-8", "\xff\xfe,\x80\n", ",", "#", {{"\xff\xfe", "\x80"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ofxCsv csv;
        quietLoad(csv, write("t.csv", row.content), row.separator, row.comments);
        EXPECT_EQ(csv.numRows, int(row.expected.size()));
        EXPECT_EQ(tableOf(csv), row.expected);
        EXPECT_EQ(csv.fileSeparator, row.separator);
        EXPECT_EQ(csv.fileComments, row.comments);
    }
}

// The reader scans sixteen bytes at a time: comments, empty lines, carriage returns and
// separators must come out the same wherever they fall against those blocks. Every shift of a
// fixture against the blocks is compared with a plain line-by-line reading.
TEST_F(ofxCsvTest, LinesAndFieldsAcrossSixteenByteBlocks) {
    const std::string body =
        "#a comment line that runs past sixteen bytes\n"
        "\n"
        "1,query text,3,4\r\n"
        "#\n"
        "\n\n"
        "a,,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q\r\n"
        "\r\n"
        "x\n"
        "#last, a comment without a feed";
    // The same reading done the obvious way, one line and one field at a time.
    auto reference = [](const std::string& text) {
        Table table;
        std::size_t begin = 0;
        while (begin < text.size()) {
            std::size_t end = text.find('\n', begin);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(begin, end - begin);
            begin = end + 1;
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> fields;
            std::size_t from = 0, at;
            while ((at = line.find(',', from)) != std::string::npos) {
                fields.push_back(line.substr(from, at - from));
                from = at + 1;
            }
            fields.push_back(line.substr(from));
            table.push_back(fields);
        }
        return table;
    };
    for (int shift = 0; shift < 32; ++shift) {
        SCOPED_TRACE(shift);
        const std::string content = std::string(std::size_t(shift), 'z') + "\n" + body;
        const Table expected = reference(content);
        ASSERT_EQ(expected.size(), shift == 0 ? 4u : 5u);  // no padding: its line is empty
        ofxCsv csv;
        quietLoad(csv, write("t.csv", content));
        EXPECT_EQ(csv.numRows, int(expected.size()));
        EXPECT_EQ(tableOf(csv), expected);
        EXPECT_EQ(csv.getInt(shift == 0 ? 0 : 1, 0), 1);
    }
}

TEST_F(ofxCsvTest, GetIntReadsTheLeadingNumberOfACell) {
    ofxCsv csv;
    quietLoad(csv, write("t.csv", "12\r\n-7,abc,3x, 42,99999999999,-99999999999,\n"));
    EXPECT_EQ(csv.getInt(0, 0), 12);  // the carriage return after the digits is ignored
    EXPECT_EQ(csv.getInt(1, 0), -7);
    EXPECT_EQ(csv.getInt(1, 1), 0);
    EXPECT_EQ(csv.getInt(1, 2), 3);
    EXPECT_EQ(csv.getInt(1, 3), 42);
    EXPECT_EQ(csv.getInt(1, 4), 2147483647);  // beyond 32 bits: saturated
    EXPECT_EQ(csv.getInt(1, 5), -2147483647 - 1);
    EXPECT_EQ(csv.getInt(1, 6), 0);  // empty cell
    EXPECT_EQ(csv.getInt(1, 9), 0);  // missing cell
}

// peekInt gives what getInt gives, for any separator, cell and row, without growing the table,
// also from a second thread while the first reads the table and grows it.
TEST_F(ofxCsvTest, PeekIntReadsWhatGetIntReadsAndChangesNothing) {
    const std::string content = "12\r\n-7,abc,3x, 42,99999999999\n#9,9\n\n5::6::x7\n,,8\n  \n4";
    for (const char* separator : {",", "::", "", "\t", "2"}) {
        SCOPED_TRACE(separator);
        ofxCsv csv;
        quietLoad(csv, write("t.csv", content), separator);
        const Table before = tableOf(csv);
        std::vector<int> peeked;
        for (int r = -1; r <= csv.numRows + 1; ++r) {
            for (int c = -1; c < 7; ++c) peeked.push_back(csv.peekInt(r, c));
        }
        EXPECT_EQ(tableOf(csv), before);
        ofxCsv grown = csv;
        std::size_t at = 0;
        for (int r = -1; r <= csv.numRows + 1; ++r) {
            for (int c = -1; c < 7; ++c) {
                SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
                EXPECT_EQ(peeked[at++], grown.getInt(r, c));
            }
        }
    }

    // Many rows, some short: the main thread's getInt grows their cells while a second thread
    // peeks the first column of every row.
    std::string rows;
    for (int i = 0; i < 20000; ++i) rows += std::to_string(i) + (i % 3 ? ",q,1,2\n" : "\n");
    ofxCsv csv;
    quietLoad(csv, write("many.csv", rows));
    long long peekedSum = 0;
    std::thread peeker([&] {
        for (int r = 0; r < csv.numRows; ++r) peekedSum += csv.peekInt(r, 0);
    });
    long long readSum = 0;
    for (int r = 0; r < csv.numRows; ++r) {
        readSum += csv.getInt(r, 0);
        csv.getInt(r, 3);
    }
    peeker.join();
    EXPECT_EQ(peekedSum, readSum);
    EXPECT_EQ(readSum, 19999LL * 20000 / 2);
}

TEST_F(ofxCsvTest, AskingPastTheEndGrowsTheTableWithEmptyCells) {
    ofxCsv csv;
    quietLoad(csv, write("t.csv", "1,a\n2,b\n"));
    EXPECT_EQ(csv.getString(0, 5), "");
    EXPECT_EQ(csv.getNumFields(0), 6);
    EXPECT_EQ(csv.getString(0, 1), "a");  // existing cells unchanged
    EXPECT_EQ(csv.getString(0, 2), "");
    EXPECT_EQ(csv.getNumFields(0), 6);  // asking inside the row does not shrink or grow it
    EXPECT_EQ(csv.getNumFields(1), 2);

    EXPECT_EQ(csv.getInt(4, 1), 0);
    EXPECT_EQ(csv.numRows, 5);
    EXPECT_EQ(csv.getNumFields(2), 0);
    EXPECT_EQ(csv.getNumFields(4), 2);
    EXPECT_EQ(csv.getString(1, 0), "2");

    csv.allocateData(-1, 0);  // negative indices change nothing
    EXPECT_EQ(csv.getString(0, -3), "");
    EXPECT_EQ(csv.numRows, 5);
}

TEST_F(ofxCsvTest, MissingFilePrintsNoticesThenTheOpenErrorAndLoadsNothing) {
    ofxCsv csv;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    csv.loadFile("no_such_table.csv");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out,
              "[notice ] [ofxCsv] loadFile\n"
              "[notice ]          filePath: no_such_table.csv\n"
              "[notice ]          fileSeparator: ,\n"
              "[notice ]          fileComments: #\n");
    EXPECT_EQ(err, "[ofxCsv] Error opening no_such_table.csv.\n");
    EXPECT_EQ(csv.numRows, 0);
    EXPECT_EQ(csv.filePath, "no_such_table.csv");
}

TEST_F(ofxCsvTest, UnopenableFileKeepsThePreviousTable) {
    ofxCsv csv;
    quietLoad(csv, write("t.csv", "1,a\n"));
    for (const std::string& bad : {folder + "/missing.csv", folder}) {  // a directory is no table
        SCOPED_TRACE(bad);
        testing::internal::CaptureStderr();
        quietLoad(csv, bad);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ofxCsv] Error opening " + bad + ".\n");
        EXPECT_EQ(tableOf(csv), (Table{{"1", "a"}}));
    }
}

TEST_F(ofxCsvTest, SecondLoadReplacesTheTable) {
    ofxCsv csv;
    quietLoad(csv, write("a.csv", "1,a\n2,b\n3,c\n"));
    csv.getString(7, 0);
    quietLoad(csv, write("b.csv", "x;y\n"), ";");
    EXPECT_EQ(tableOf(csv), (Table{{"x", "y"}}));
}

TEST_F(ofxCsvTest, TenMegabyteLineIsOneRow) {
    std::string huge;
    huge.reserve(10 * 1024 * 1024 + 100);
    while (huge.size() < 10 * 1024 * 1024) {
        huge += "abcdefgh,";
    }
    huge += "end";
    ofxCsv csv;
    quietLoad(csv, write("t.csv", "1,2\n" + huge + "\n3\n"));
    ASSERT_EQ(csv.numRows, 3);
    const int fields = csv.getNumFields(1);
    EXPECT_EQ(fields, int(huge.size() / 9) + 1);
    EXPECT_EQ(csv.getString(1, 0), "abcdefgh");
    EXPECT_EQ(csv.getString(1, fields - 1), "end");
    EXPECT_EQ(csv.getString(2, 0), "3");
}

// Serves the first `limit` bytes of the file, then fails as a broken disk would.
std::size_t bytesBeforeFailure = 0;
std::size_t bytesServed = 0;
ssize_t failingRead(int fd, void* buffer, std::size_t count) {
    if (bytesServed >= bytesBeforeFailure) {
        errno = EIO;
        return -1;
    }
    // Small reads, so the failure lands in the middle of the file.
    const std::size_t want = std::min<std::size_t>({count, bytesBeforeFailure - bytesServed, 5});
    const ssize_t n = ::read(fd, buffer, want);
    if (n > 0) {
        bytesServed += std::size_t(n);
    }
    return n;
}

TEST_F(ofxCsvTest, ReadErrorKeepsTheCompleteLinesReadBeforeIt) {
    const std::string path = write("t.csv", "1,a\n2,b\n3,c\n4,d\n");
    const struct {
        std::size_t limit;
        Table expected;
    } rows[] = {
        {0, {}},
        {6, {{"1", "a"}}},           // the cut line "2," is not a record
        {8, {{"1", "a"}, {"2", "b"}}},  // the failure right after a line feed loses nothing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.limit);
        bytesBeforeFailure = row.limit;
        bytesServed = 0;
        ofxCsv::setReadFunctionForTesting(failingRead);
        ofxCsv csv;
        testing::internal::CaptureStderr();
        quietLoad(csv, path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(csv.numRows, int(row.expected.size()));
        EXPECT_EQ(tableOf(csv), row.expected);
    }
}

// Caps this process's address space at what it uses now plus `headroom` bytes.
void limitAddressSpace(std::size_t headroom) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::size_t usedKb = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) usedKb = std::stoul(line.substr(7));
    }
    const rlimit limit{usedKb * 1024 + headroom, usedKb * 1024 + headroom};
    setrlimit(RLIMIT_AS, &limit);
}

// Under a memory limit, each in a child process: a file too large for the reader's buffer, and
// one whose buffer fits but whose line index does not. (The files are sparse: they take no disk.)
TEST_F(ofxCsvTest, RunningOutOfMemoryIsReportedAndKeepsThePreviousTable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit starves AddressSanitizer's own allocator; the ordinary build runs this";
#endif
    const struct {
        const char* name;
        std::uintmax_t fileSize;
    } rows[] = {{"the buffer", std::uintmax_t(1) << 30}, {"the line index", std::uintmax_t(64) << 20}};
    const std::string small = write("small.csv", "1,a\n2,b\n");
    // Each child starts afresh, so memory freed by earlier tests cannot cover for the limit.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string big = write("big.csv", "");
        std::filesystem::resize_file(big, row.fileSize);
        EXPECT_EXIT(
            {
                ofxCsv csv;
                quietLoad(csv, small);
                limitAddressSpace(std::size_t(96) << 20);
                quietLoad(csv, big);
                const bool kept = (tableOf(csv) == Table{{"1", "a"}, {"2", "b"}}) && csv.filePath == big;
                std::filesystem::remove_all(folder);  // the child's own fixture folder
                std::exit(kept ? 0 : 1);
            },
            testing::ExitedWithCode(0),
            "^\\[ error \\] ofxCsv: not enough memory to read /.*/big.csv \\(" + std::to_string(row.fileSize) +
                " bytes\\)\n$");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ofxCsvTest, CopiesAreIndependentTables) {
    ofxCsv original;
    quietLoad(original, write("t.csv", "1,a\n"));
    ofxCsv copy = original;
    copy.getString(3, 3);
    EXPECT_EQ(copy.numRows, 4);
    EXPECT_EQ(original.numRows, 1);
    EXPECT_EQ(original.getNumFields(0), 2);
    EXPECT_EQ(copy.getString(0, 1), "a");
}

}  // namespace
