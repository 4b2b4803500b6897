/*
 * Runs findPreamble over a table of small files and checks where it places the header. Each row
 * pairs a text and two optional hints with the expected rest of the text, the number of lines
 * skipped, the delimiter named and the first line skipped.
 */
#include "Preamble.h"

#include <gtest/gtest.h>

namespace {

TEST(Preamble, LinesBeforeTheHeaderAreFoundAndCounted) {
    const struct {
        const char* name;
        std::string text;
        // 0 means no delimiter is given. With tab given, "a,b" is a single field and gets skipped,
        // although a comma would split it in two.
        char delimiter;
        // -1 leaves the count to be found; 2 skips "x,y" and "z,w" although both could pass as
        // headers.
        long long skipLines;
        std::string header;  // the text from the header on
        long long lines;
        char named;
        const char* first;
    } cases[] = {
        {"none", "user,query,time\n1,a,b\n", 0, -1, "user,query,time\n1,a,b\n", 0, 0, ""},
        {"comments", "# one\n# two\nuser\tquery\ttime\n", 0, -1, "user\tquery\ttime\n", 2, 0, "# one"},
        {"a comment with the delimiter", "# made 2006, all users\nu,q,t\n1,a,b\n", 0, -1, "u,q,t\n1,a,b\n", 1, 0,
         "# made 2006, all users"},
        {"a header starting with '#'", "#user,query,time\n1,a,b\n", 0, -1, "#user,query,time\n1,a,b\n", 0, 0, ""},
        {"a title, a period and a blank line, CRLF", "Statistics\r\nMarch 2006\r\n\r\nu;q;t\r\n1;a;b\r\n", 0, -1,
         "u;q;t\r\n1;a;b\r\n", 3, 0, "Statistics"},
        {"a sep= line", "sep=;\nu;q;t\n", 0, -1, "u;q;t\n", 1, ';', "sep=;"},
        {"a spreadsheet's title row", "Statistics;;;\nu;q;t;x\n", 0, -1, "u;q;t;x\n", 1, 0, "Statistics;;;"},
        {"a title with the delimiter is the header", "Report, March\nu,q,t\n", 0, -1, "Report, March\nu,q,t\n", 0, 0,
         ""},
        {"the delimiter given", "a,b\nu\tq\tt\n", '\t', -1, "u\tq\tt\n", 1, 0, "a,b"},
        {"told how many", "x,y\nz,w\nu,q,t\n", 0, 2, "u,q,t\n", 2, 0, "x,y"},
        {"nothing with two fields", "one\ntwo\n", 0, -1, "one\ntwo\n", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Preamble p = findPreamble(c.text, c.delimiter, c.skipLines);
        EXPECT_EQ(c.text.substr(p.bytes), c.header);
        EXPECT_EQ(p.lines, c.lines);
        EXPECT_EQ(p.delimiter, c.named);
        EXPECT_EQ(p.firstLine, c.first);
    }
}

}  // namespace
