// Data folders as people hand them over: tables exported by other programs, cut short, edited
// by hand or not tables at all, and font files that are not the font. For each, the program
// starts, prints the counts the reader's rules give (checked against a separate reading of the
// same bytes), still selects a system on a click and ends with status 0 on Escape.
#include "AppHarness.h"
#include "TableModel.h"
#include "TestFonts.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>

namespace {

const std::string QUERIES = "varo_data.csv";
const std::string CHECKOUTS = "tesk_data.csv";
const std::string FONT = "courier_new.ttf";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string sampleFile(const std::string& name) {
    return readFile(std::string(SATELLITES_SOURCE_DIR) + "/data/" + name);
}

// `count` rows of one user, each ended by `end`.
std::string queryRows(const std::string& user, int count, const std::string& day = "3",
                      const std::string& hour = "4", const std::string& end = "\n") {
    std::string rows;
    for (int i = 0; i < count; ++i) {
        rows += user + ",query " + std::to_string(i) + "," + day + "," + hour + end;
    }
    return rows;
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string randomBytes(std::size_t count) {
    std::mt19937 generator(20061);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = char(generator() & 0xFF);
    return bytes;
}

// One hostile data folder. `queries` and `checkouts` are the bytes the tables hold, or, for a
// table the program cannot read, what it can get from it: nothing. `setUp` then makes what
// plain files cannot.
struct Case {
    using Bytes = std::function<std::string()>;
    using SetUp = std::function<bool(const std::string& dataFolder)>;
    Case(std::string name, Bytes queries, Bytes checkouts, Bytes font, SetUp setUp = nullptr,
         bool boundByFilePermissions = false)
        : name(std::move(name)), queries(std::move(queries)), checkouts(std::move(checkouts)),
          font(std::move(font)), setUp(std::move(setUp)), boundByFilePermissions(boundByFilePermissions) {}
    std::string name;
    Bytes queries;
    Bytes checkouts;
    Bytes font;
    SetUp setUp;
    bool boundByFilePermissions;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string sampleQueries() { return sampleFile(QUERIES); }
std::string sampleCheckouts() { return sampleFile(CHECKOUTS); }
std::string sampleFont() { return sampleFile(FONT); }
std::string nothing() { return ""; }
const std::string someQueries = queryRows("1", 12) + queryRows("2", 10);
const std::string someCheckouts = "Map of Rome,3,4\nTax Forms,5,6\n";

// Replaces the checkout table by `make(path)`.
std::function<bool(const std::string&)> checkoutTableMadeBy(std::function<bool(const std::string&)> make) {
    return [make](const std::string& folder) {
        const std::string path = folder + "/" + CHECKOUTS;
        std::remove(path.c_str());
        return make(path);
    };
}

std::vector<Case> cases() {
    const std::string bom = "\xEF\xBB\xBF";
    return {
        // The reader drops the mark at the start of a file: the first row's user id reads as 1.
        {"ByteOrderMark", [=] { return bom + someQueries; }, [=] { return bom + someCheckouts; }, sampleFont},
        {"CrLfLineEnds", [] { return queryRows("1", 12, "3", "4", "\r\n") + queryRows("2", 9, "3", "4", "\r\n"); },
         [] { return std::string("Map,3,4\r\nForms,5,6\r\n"); }, sampleFont},
        // Lone carriage returns end no line: the 15 rows after them are one row.
        {"LoneCrLineEnds", [] { return queryRows("3", 12) + queryRows("4", 15, "1", "1", "\r"); },
         [] { return std::string("Map,3,4\rForms,5,6\r"); }, sampleFont},
        {"NulBytes",
         [] { return queryRows("5", 11, std::string("1\0", 2), "2") + std::string("\0\0\0\n6\0,x\0y,1,1\n", 15); },
         [] { return std::string("Ma\0p,3,4\n\0\n", 11); }, sampleFont},
        // The long row is one user's only query: loaded and counted, never a system to draw.
        {"FiftyMegabyteLine",
         [] { return queryRows("7", 12) + "8," + std::string(50u << 20, 'x') + ",1,1\n" + queryRows("9", 10); },
         sampleCheckouts, sampleFont},
        {"OnlySeparators", [] { return repeated(",,,,\n", 20) + ",,,"; }, [] { return repeated(",,\n", 5); },
         sampleFont},
        {"TenThousandFields", [] { return repeated("10,q,1,1" + repeated(",f", 9996) + "\n", 12); },
         [] { return "T,1,2" + repeated(",f", 9997) + "\n"; }, sampleFont},
        {"InvalidUtf8",
         [] {
             return queryRows("11", 4) + repeated("11,\xFF\xFE \xC3\x28 \xE2\x82 \xC0\xAF \xED\xA0\x80 end\xC3,1,1\n", 8);
         },
         [] { return std::string("\xFF\xC3,1,1\n"); }, sampleFont},
        // Ids, days and hours past 32 bits; the two users stay apart whatever the bound is.
        {"NumbersBeyond32Bits",
         [] {
             return queryRows("99999999999", 12, "4294967296", "-99999999999") +
                    queryRows("12", 10, "2147483647", "-2147483648");
         },
         [] { return std::string("T,99999999999,-2147483648\nU,2147483647,2147483647\n"); }, sampleFont},
        {"NegativeDaysAndHours", [] { return queryRows("13", 12, "-5", "-24") + queryRows("14", 10, "-1", "-1"); },
         [] { return std::string("T,-3,-4\n"); }, sampleFont},
        {"TableIsADirectory", [] { return someQueries; }, nothing, sampleFont,
         checkoutTableMadeBy([](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; })},
        {"TableWithoutReadPermission", [] { return someQueries; }, nothing, sampleFont,
         checkoutTableMadeBy([](const std::string& path) {
             std::ofstream(path) << someCheckouts;
             return chmod(path.c_str(), 0) == 0;
         }),
         true},
        {"SymbolicLinkLoop", [] { return someQueries; }, nothing, sampleFont,
         checkoutTableMadeBy([](const std::string& path) {
             return symlink((path + ".loop").c_str(), path.c_str()) == 0 &&
                    symlink(path.c_str(), (path + ".loop").c_str()) == 0;
         })},
        // Fonts: the sample tables with a font file that is not the font. The program loads it
        // at 50 and at 12 pixels.
        {"EmptyFont", sampleQueries, sampleCheckouts, nothing},
        {"TruncatedFont", sampleQueries, sampleCheckouts, [] { return sampleFont().substr(0, 4096); }},
        {"RandomBytesFont", sampleQueries, sampleCheckouts, [] { return randomBytes(65536); }},
        {"BitmapFont12", sampleQueries, sampleCheckouts, [] { return testfonts::bdfFont(12, 1); }},
        {"BitmapFont50", sampleQueries, sampleCheckouts, [] { return testfonts::bdfFont(50, 1); }},
        {"EnormousGlyphFont", sampleQueries, sampleCheckouts, testfonts::enormousGlyphFont},
    };
}

// The number before `suffix` on its own line of `text`, or -1.
long countBefore(const std::string& text, const std::string& suffix) {
    const std::size_t at = text.find(suffix);
    if (at == std::string::npos) return -1;
    const std::size_t lineStart = text.rfind('\n', at);
    return std::strtol(text.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1), nullptr, 10);
}

}  // namespace

class HostileDataApp : public testing::TestWithParam<Case> {};

TEST_P(HostileDataApp, SurvivesLoadsByTheRulesAndStillSelects) {
    const Case& c = GetParam();
    const std::string queries = c.queries();
    const std::string checkouts = c.checkouts();
    const std::size_t systems = tablemodel::systemsIn(queries);
    const std::size_t pillars = tablemodel::pillarsIn(checkouts);
    AppHarness::Options options;
    options.withDataFile(QUERIES, queries).withDataFile(CHECKOUTS, checkouts).withDataFile(FONT, c.font());
    if (c.setUp) options.withDataSetUp(c.setUp);
    if (c.boundByFilePermissions) options.withFilePermissionsBinding();
    AppHarness app(options);
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout(" pillars\n", 60)) << app.stdoutText().substr(0, 2000) << "\nstderr:\n"
                                                     << app.stderrText().substr(0, 2000);
    const std::string out = app.stdoutText();
    EXPECT_EQ(long(systems), countBefore(out, " systems\n"));
    EXPECT_EQ(long(pillars), countBefore(out, " pillars\n"));
    RecordProperty("systems", int(systems));
    RecordProperty("pillars", int(pillars));

    ASSERT_TRUE(app.waitForWindow());
    const AppHarness::Geometry g = app.geometry();
    ASSERT_TRUE(g.valid);
    // The first frame is drawn from the origin, with every system behind the camera, where a
    // press selects nothing: press once the start view is in place.
    ASSERT_TRUE(app.steadyScreenshot().valid()) << "the picture kept changing";
    ASSERT_TRUE(app.moveMouse(g.width / 2, g.height / 2));
    ASSERT_TRUE(app.mouseDown(AppHarness::Left));
    const bool clicked = app.waitForStdout("Index clicked: ");
    ASSERT_TRUE(app.mouseUp(AppHarness::Left));
    ASSERT_TRUE(clicked) << app.stdoutText().substr(0, 2000);
    const std::string clicks = app.stdoutText();
    const long index = std::strtol(clicks.c_str() + clicks.find("Index clicked: ") + 15, nullptr, 10);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, long(systems));

    ASSERT_TRUE(app.key("Escape"));
    const AppHarness::Exit exit = app.waitForExit(60);
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal << "\nstderr:\n" << app.stderrText().substr(0, 4000);
    EXPECT_EQ(0, exit.status) << app.stderrText().substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(Folders, HostileDataApp, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

namespace {
std::string reportingProgram;  // set by the test below; EXPECT_NONFATAL_FAILURE takes no locals

void runReportingProgram() {
    AppHarness app(AppHarness::Options().withExecutable(reportingProgram));
    ASSERT_TRUE(app.start()) << app.lastError();
    EXPECT_TRUE(app.waitForExit().exited);
}
}  // namespace

// The cases above are only as strong as this: in the sanitized suite, a report that the program
// prints and survives (a leak is reported at a clean exit) fails the test that ran it.
TEST(HostileDataAppHarness, SanitizerReportFromTheProgramFailsTheTest) {
    reportingProgram = testing::TempDir() + "reports_a_leak_" + std::to_string(getpid());
    std::ofstream(reportingProgram) << "#!/bin/sh\necho '==1==ERROR: LeakSanitizer: detected memory leaks' >&2\n";
    ASSERT_EQ(0, chmod(reportingProgram.c_str(), 0755));
    EXPECT_NONFATAL_FAILURE(runReportingProgram(), "sanitizer report from the program");
    std::remove(reportingProgram.c_str());
}
