/*
 * Checks that DelimitedReader splits tab-, comma- and semicolon-separated text into records, and
 * reports the line each starts on and the bytes consumed. The tests write a temporary file, open
 * it with a delimiter (0 to have it detected) and a quoting mode, then call next() until it
 * returns false. False stands both for the end of the input and for an error, so failed() has to
 * be asked afterwards. An unclosed quote ends the reading with an error, while a record with a NUL
 * byte or too many bytes is only marked through problem().
 */
#include "DelimitedReader.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

// One input and what reading it must yield: expected and lines run in parallel, one entry per
// record. The name also becomes part of the test's name, so two names must still differ once their
// punctuation is replaced.
struct ReadCase {
    const char* name;
    std::string content;
    char delimiter;
    Quoting quoting;
    Records expected;
    std::vector<long long> lines;  // first line of each record
};

// ByDelimiter quotes for comma and semicolon but not for tab, where a quote is plain text. Lines
// are counted as they stand in the file: a record whose quoted field holds a break starts at 2 and
// takes up 3, so the next one starts at 4. The CRLF inside that field becomes a single LF.
const ReadCase readCases[] = {
    {"plain tab rows, empty trailing fields kept", "a\tb\tc\n1\t\t\n", '\t', Quoting::ByDelimiter, {{"a", "b", "c"}, {"1", "", ""}}, {1, 2}},
    {"quoted comma, escaped quote", "t,d\n\"Rome, a history\",\"say \"\"hi\"\"\"\n", ',', Quoting::ByDelimiter,
     {{"t", "d"}, {"Rome, a history", "say \"hi\""}}, {1, 2}},
    {"line break inside quotes belongs to the field", "t,d\n\"two\r\nlines\",x\nnext,y\n", ',', Quoting::ByDelimiter,
     {{"t", "d"}, {"two\nlines", "x"}, {"next", "y"}}, {1, 2, 4}},
    {"LF, CRLF and lone CR mixed", "h,i\r\na,1\nb,2\rc,3\r\n", ',', Quoting::ByDelimiter, {{"h", "i"}, {"a", "1"}, {"b", "2"}, {"c", "3"}},
     {1, 2, 3, 4}},
    {"byte order mark dropped, last line without line end", "\xEF\xBB\xBFh,i\nx,y", ',', Quoting::ByDelimiter, {{"h", "i"}, {"x", "y"}},
     {1, 2}},
    {"blank lines skipped but counted", "h,i\n\n\r\nx,y\n\n", ',', Quoting::ByDelimiter, {{"h", "i"}, {"x", "y"}}, {1, 4}},
    {"text after a closing quote is kept", "h,i\n\"a\" b,c\n", ',', Quoting::ByDelimiter, {{"h", "i"}, {"a b", "c"}}, {1, 2}},
    {"quotes inside a field are text", "h,i\nsay \"x,z\n", ',', Quoting::ByDelimiter, {{"h", "i"}, {"say \"x", "z"}}, {1, 2}},
    {"tab-separated files do not quote", "h\ti\n\"harry potter\tz\nnext\t\"\n", '\t', Quoting::ByDelimiter,
     {{"h", "i"}, {"\"harry potter", "z"}, {"next", "\""}}, {1, 2, 3}},
    {"unless asked to", "h\ti\n\"a\tb\"\tz\n", '\t', Quoting::Always, {{"h", "i"}, {"a\tb", "z"}}, {1, 2}},
    {"and comma-separated ones can be told not to", "h,i\n\"a,b\"\n", ',', Quoting::Never,
     {{"h", "i"}, {"\"a", "b\""}}, {1, 2}},
    {"semicolon-separated files quote as comma-separated ones do", "t;d\n\"Rom; eine Geschichte\";x\n", ';',
     Quoting::ByDelimiter, {{"t", "d"}, {"Rom; eine Geschichte", "x"}}, {1, 2}},
    {"a quoted empty field is a record, not a blank line", "h\n\"\"\n", ',', Quoting::ByDelimiter, {{"h"}, {""}}, {1, 2}},
};

// GoogleTest finds this overload through the namespace of ReadCase and shows the name in failure
// messages; without it the parameter would be printed as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class DelimitedReaderRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DelimitedReaderRead, YieldsTheRecordsAndTheirLines) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(folder.write("in.txt", c.content), c.delimiter, c.quoting)) << reader.error();
    Records records;
    std::vector<long long> lines;
    std::vector<std::string> fields;
    while (reader.next(fields)) {
        records.push_back(fields);
        lines.push_back(reader.recordLine());
    }
    EXPECT_FALSE(reader.failed()) << reader.error();
    EXPECT_EQ(records, c.expected);
    EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelimitedReaderRead, ::testing::ValuesIn(readCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // Test names may hold only ASCII letters, digits and underscores.
                                 // The cast keeps isalnum() defined for bytes above 127, which a
                                 // signed char would pass as negative numbers.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Records are split in place while they lie whole in the read buffer and character by character
// where one runs past its end: both ways must give the same fields, lines and byte counts.
TEST(DelimitedReader, RecordsAcrossTheEndsOfTheReadBufferAreWhole) {
    std::string content = "user\tquery\ttime\n";
    std::vector<std::string> expectedQueries;
    // Three MiB of rows whose length changes with i, by 0 to 36 bytes of padding, so that buffer
    // ends fall at varied places within a record. Every fifth row has an empty last field and ends
    // in CRLF instead of LF.
    for (int i = 0; content.size() < 3 * (std::size_t(1) << 20); ++i) {
        expectedQueries.push_back("query number " + std::to_string(i) + std::string(std::size_t(i % 37), 'x'));
        content += std::to_string(i) + "\t" + expectedQueries.back() + (i % 5 == 0 ? "\t\r\n" : "\t2006\n");
    }
    TempFolder folder;
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(folder.write("in.txt", content), 0, Quoting::ByDelimiter)) << reader.error();
    // Views own no bytes, so each record is compared in full before next() is called again.
    std::vector<std::string_view> fields;
    ASSERT_TRUE(reader.next(fields));
    for (std::size_t i = 0; i < expectedQueries.size(); ++i) {
        ASSERT_TRUE(reader.next(fields)) << i;
        ASSERT_EQ(fields.size(), 3u) << i;
        ASSERT_EQ(fields[0], std::to_string(i));
        ASSERT_EQ(fields[1], expectedQueries[i]);
        ASSERT_EQ(fields[2], i % 5 == 0 ? "" : "2006") << i;
        ASSERT_EQ(reader.recordLine(), (long long)i + 2);
    }
    EXPECT_FALSE(reader.next(fields));
    EXPECT_FALSE(reader.failed()) << reader.error();
    EXPECT_EQ(reader.bytesRead(), (long long)content.size());
}

// Whole records are split sixteen bytes at a time: each byte that ends a field or a line, or
// sends the record to the slow path (a quote, a lone CR), must be found at every place in a block.
TEST(DelimitedReader, FieldAndLineEndsAreFoundAtEveryPlaceInABlock) {
    const struct {
        const char* name;
        const char* tail;  // follows a run of 'a' of every length from 1 to 40
        Records expected;  // "a" in a field stands for the run
    } cases[] = {
        {"delimiter then LF", ",b\n", {{"a", "b"}}},
        {"CRLF", ",b\r\n", {{"a", "b"}}},
        {"lone CR", "\rb,c\n", {{"a"}, {"b", "c"}}},
        {"quoted delimiter", ",\"x,y\",z\n", {{"a", "x,y", "z"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content = "h,i\n";
        Records expected = {{"h", "i"}};
        // Runs of 1 to 40 bytes span more than two blocks of sixteen, so the byte after the run
        // lands at every offset; earlier rows shift the later ones as well.
        for (std::size_t run = 1; run <= 40; ++run) {
            content += std::string(run, 'a') + c.tail;
            // Taken by value, since the placeholder is overwritten and the table serves every run.
            // With a run of 3, the lone CR case adds {"aaa"} and {"b", "c"}.
            for (std::vector<std::string> record : c.expected) {
                for (std::string& field : record) {
                    field = field == "a" ? std::string(run, 'a') : field;
                }
                expected.push_back(record);
            }
        }
        TempFolder folder;
        DelimitedReader reader;
        ASSERT_TRUE(reader.open(folder.write("in.csv", content), ',', Quoting::ByDelimiter)) << reader.error();
        Records records;
        std::vector<std::string> fields;
        while (reader.next(fields)) {
            records.push_back(fields);
        }
        EXPECT_FALSE(reader.failed()) << reader.error();
        EXPECT_EQ(records, expected);
        EXPECT_EQ(reader.bytesRead(), (long long)content.size());
    }
}

// After a short last read, the read buffer still holds the earlier read's bytes past the end of
// the input (here a line end every four bytes): a last line without its line end must stop at the
// end of the input.
TEST(DelimitedReader, ALastLineWithoutLineEndIsNotReadPastTheEndOfTheInput) {
    std::string content = "h,i\n";
    // Rows of four bytes fill the first MiB exactly, 1,048,576 bytes, so only the nine bytes of
    // "last,line" remain for a read after it.
    while (content.size() < (std::size_t(1) << 20)) {
        content += "a,b\n";
    }
    content += "last,line";
    TempFolder folder;
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(folder.write("in.csv", content), ',', Quoting::ByDelimiter)) << reader.error();
    std::vector<std::string> fields;
    std::vector<std::string> last;
    while (reader.next(fields)) {
        last = fields;
    }
    EXPECT_FALSE(reader.failed()) << reader.error();
    EXPECT_EQ(last, (std::vector<std::string>{"last", "line"}));
    EXPECT_EQ(reader.bytesRead(), (long long)content.size());
}

TEST(DelimitedReader, DetectsTheDelimiterFromTheFirstLine) {
    // A delimiter of 0 means none was found. Where a header has two kinds, one tab goes before one
    // comma, and two semicolons before one comma; characters inside quotes do not count.
    const struct {
        const char* header;
        char expected;
    } cases[] = {
        {"AnonID\tQuery\tQueryTime\tItemRank\tClickURL", '\t'},
        {"BibNumber,ItemBarcode,CheckoutDateTime", ','},
        {"\"a\tb\",c", ','},  // a tab inside quotes is not a delimiter
        {"title\tnotes, misc", '\t'},
        {"Nutzer;Suchanfrage;Zeit", ';'},
        {"\"a;b\",c", ','},
        {"Titel;Datum, Uhrzeit;Ort", ';'},
        {"single", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(detectDelimiter(c.header), c.expected);
    }
    TempFolder folder;
    DelimitedReader reader;
    ASSERT_TRUE(reader.open(folder.write("in.tsv", "a\tb,c\tx\n"), 0, Quoting::ByDelimiter));
    EXPECT_EQ(reader.delimiter(), '\t');
}

TEST(DelimitedReader, RefusesWhatIsNotDelimitedTextWithAReason) {
    const struct {
        const char* name;
        // Contents with NUL bytes are built with an explicit length, as a bare literal would end
        // at the first NUL.
        std::string content;
        const char* reason;
    } cases[] = {
        {"empty", "", "is empty"},
        {"gzip cut short", std::string("\x1f\x8b\x08\x00rest", 8), "the compressed data ends early"},
        {"binary", std::string("ab\x00\x01\x00\x00garbage,\t", 15), "looks binary"},
        {"a zip archive cut short", std::string("PK\x03\x04\x00\x00garbage,\t", 15), "the compressed data ends early"},
        {"UTF-16 without a mark", std::string("u\0,\0q\0\n\0", 8), "looks like UTF-16 text without a byte order mark"},
        {"one column", "justonename\nvalue\n", "its first line has no tab, comma or semicolon (\"justonename\"): a header line"},
        {"pipes", "a|b|c\n", "its first line has no tab, comma or semicolon, but 2 '|'"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelimitedReader reader;
        // The files bear the case names, without an extension, so compressed data has to be
        // recognised by its bytes. Delimiter 0 is needed for the last two cases, which fail in the
        // detection.
        EXPECT_FALSE(reader.open(folder.write(c.name, c.content), 0, Quoting::ByDelimiter));
        EXPECT_NE(reader.error().find(c.reason), std::string::npos) << reader.error();
    }
    DelimitedReader missing;
    EXPECT_FALSE(missing.open(folder.path + "/absent.csv", ',', Quoting::ByDelimiter));
    EXPECT_NE(missing.error().find("cannot be opened"), std::string::npos);
}

TEST(DelimitedReader, StopsAtAQuotedFieldPastTheLimitInsteadOfBufferingIt) {
    TempFolder folder;
    const std::string longField(DelimitedReader::maxRecordBytes + 10, 'x');
    const struct {
        const char* name;
        std::string content;
        const char* reason;
    } cases[] = {
        {"unclosed quote", "h,i\n\"open," + longField + "\n", "line 2: a quoted field runs on past 1 MiB"},
        {"unclosed quote at the end", "h,i\n\"open,1\n", "line 2: a quoted field is never closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelimitedReader reader;
        ASSERT_TRUE(reader.open(folder.write("in.csv", c.content), ',', Quoting::ByDelimiter));
        std::vector<std::string> fields;
        int records = 0;
        while (reader.next(fields)) {
            ++records;
        }
        EXPECT_TRUE(reader.failed());
        EXPECT_NE(reader.error().find(c.reason), std::string::npos) << reader.error();
        EXPECT_LE(records, 2);
    }
}

// A NUL byte or an overlong line anywhere in a log is that record's fault, not the file's: the
// record is handed out marked, without buffering it, and reading goes on at the next line.
TEST(DelimitedReader, ARecordWithANulByteOrPastTheLimitIsMarkedAndReadingGoesOn) {
    const std::string longField(DelimitedReader::maxRecordBytes + 10, 'x');
    std::string start = "h\ti\n";
    while (start.size() < 4096) {
        start += "a\tb\n";  // past the start, where a NUL says the file is binary
    }
    const struct {
        const char* name;
        std::string bad;
        // A line that is both too long and holds a NUL counts as TooLong.
        DelimitedReader::Problem problem;
    } cases[] = {
        {"NUL byte", std::string("x\0y\tz\n", 6), DelimitedReader::Problem::NulByte},
        {"NUL byte at a field's end", std::string("xy\t\0\n", 5), DelimitedReader::Problem::NulByte},
        {"long line", longField + "\tz\n", DelimitedReader::Problem::TooLong},
        {"long line with a NUL in it", longField + std::string("\0\tz\r\n", 5), DelimitedReader::Problem::TooLong},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelimitedReader reader;
        ASSERT_TRUE(reader.open(folder.write("in.tsv", start + c.bad + "after\tlast\n"), 0, Quoting::ByDelimiter))
            << reader.error();
        std::vector<std::string> fields;
        std::vector<DelimitedReader::Problem> problems;
        while (reader.next(fields)) {
            problems.push_back(reader.problem());
        }
        EXPECT_FALSE(reader.failed()) << reader.error();
        // Guards the index size() - 2 below, the place of the bad record: only the "after" line
        // follows it.
        ASSERT_GE(problems.size(), 2u);
        EXPECT_EQ(problems[problems.size() - 2], c.problem);
        EXPECT_EQ(problems.back(), DelimitedReader::Problem::None);
        // Read after next() has returned false, so the end of the input must leave the last
        // record's fields and line in place.
        EXPECT_EQ(fields, (std::vector<std::string>{"after", "last"}));
        EXPECT_EQ(reader.recordLine(), (long long)std::count(start.begin(), start.end(), '\n') + 2);
    }
}

}  // namespace
