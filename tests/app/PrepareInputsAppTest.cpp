// satellites-prepare on inputs as they arrive from elsewhere: text in other encodings, compressed
// logs, standard input, pipes and FIFOs, a bad row deep inside a large log, semicolons, headers
// that name a column twice, and user ids that are not numbers. Each is read right, or refused
// with what to do, and never written wrong.
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const std::string header = "AnonID\tQuery\tQueryTime\n";

// Runs `script` with sh, "$0" being the converter: for pipes and FIFOs.
ToolRun runShell(const std::string& script, const std::vector<std::string>& args = {}, double timeoutSeconds = 60) {
    std::vector<std::string> all = {"-c", script, SATELLITES_PREPARE_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    return runTool("/bin/sh", all, timeoutSeconds);
}

// Latin-1 and Windows-1252 bytes in a log believed to be UTF-8 are counted with their lines and
// the option that reads them named; with the option they are read as the characters they are.
TEST(PrepareInputsApp, TextInAnotherEncodingIsCountedAndNamedOrReadWithEncoding) {
    TempFolder in;
    const std::string log = header + "1\tcaf\xE9 cr\xE8me\t2006-03-01 01:00:00\n" +
                            "1\tplain\t2006-03-01 02:00:00\n" + "1\t\x93quoted\x94 \x80 5\t2006-03-01 03:00:00\n";
    in.write("q.tsv", log);
    {
        TempFolder out;
        const ToolRun run = runPrepare({"--queries", in.file("q.tsv"), "--out", out.path});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("2 rows with text that is not UTF-8, first at q.tsv:2 q.tsv:4"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("it looks like Windows-1252, which --encoding cp1252 reads"), std::string::npos)
            << run.err;
    }
    const struct {
        const char* encoding;
        std::string table;
    } cases[] = {
        {"cp1252", "1,caf\xC3\xA9 cr\xC3\xA8me,1,1\n1,plain,1,2\n1,\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC 5,1,3\n"},
        // In Latin-1 the three are C1 control characters, which the program's reader is spared.
        {"latin1", "1,caf\xC3\xA9 cr\xC3\xA8me,1,1\n1,plain,1,2\n1, quoted    5,1,3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        TempFolder out;
        const ToolRun run = runPrepare({"--queries", in.file("q.tsv"), "--out", out.path, "--encoding", c.encoding});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(out.read("varo_data.csv"), c.table);
        EXPECT_EQ(run.err.find("not UTF-8"), std::string::npos) << run.err;
    }
}

std::string utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return out;
}

TEST(PrepareInputsApp, Utf16WithAByteOrderMarkIsRead) {
    const std::string log = header + "1\tsnow\t2006-03-01 01:00:00\r\n1\train\t2006-03-02 05:00:00\r\n";
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TempFolder in;
        TempFolder out;
        // A character beyond the 16 bits, as a surrogate pair: U+1F600.
        std::string bytes = utf16(log, bigEndian);
        bytes += bigEndian ? std::string("\0" "2\0\t\xD8\x3D\xDE\x00\0\t", 10) : std::string("2\0\t\0\x3D\xD8\x00\xDE\t\0", 10);
        bytes += utf16("2006-03-03 06:00:00\n", bigEndian).substr(2);
        in.write("q.txt", bytes);
        const ToolRun run = runPrepare({"--queries", in.file("q.txt"), "--out", out.path});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(out.read("varo_data.csv"), "1,snow,1,1\n1,rain,2,5\n2,\xF0\x9F\x98\x80,3,6\n");
    }
}

// Compressed logs are known by their first bytes, whatever their name; a file of several gzip
// members (what `cat a.gz b.gz` makes) is read whole.
TEST(PrepareInputsApp, GzipCompressedLogsAreReadDirectly) {
    TempFolder in;
    TempFolder out;
    in.write("a.tsv", header + "1\ta\t2006-03-01 01:00:00\n");
    in.write("b.tsv", "2\tb\t2006-03-01 02:00:00\n");
    const ToolRun zip = runTool("/bin/sh", {"-c", "cd \"$0\" && gzip -c a.tsv > log.txt && gzip -c b.tsv >> log.txt",
                                            in.path});
    ASSERT_EQ(zip.status, 0) << zip.err;
    const ToolRun run = runPrepare({"--queries", in.file("log.txt"), "--out", out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "1,a,1,1\n2,b,1,2\n");

    // Cut short: the rows read so far are not passed off as the whole log.
    const ToolRun cut = runTool("/bin/sh", {"-c", "cd \"$0\" && head -c 40 log.txt > cut.gz", in.path});
    ASSERT_EQ(cut.status, 0);
    TempFolder none;
    const ToolRun truncated = runPrepare({"--queries", in.file("cut.gz"), "--out", none.path});
    EXPECT_EQ(truncated.status, 1) << truncated.err;
    EXPECT_NE(truncated.err.find("cut.gz: the compressed data ends early"), std::string::npos) << truncated.err;
}

// A log of several MiB, larger than every buffer between the file and the rows, as Latin-1
// bytes: its text is within the part of Latin-1 that Windows-1252 shares. Not sorted by user,
// the earliest record last, so that a run reads it twice.
std::string largeLatin1Log() {
    std::string log = header;
    const char* words[] = {"caf\xE9", "cr\xE8me br\xFBl\xE9" "e", "M\xFCnchen", "stra\xDF" "e", "ni\xF1o", "snow"};
    for (int i = 0; i < 150000; ++i) {
        log += std::to_string(1 + (i * 7919) % 1000) + "\t" + words[i % 6] + " " + std::to_string(i) + "\t2006-03-" +
               std::to_string(2 + i % 20) + " " + std::to_string(10 + i % 14) + ":00:00\n";
    }
    return log + "3\tlast \xE9\t2006-03-01 00:00:00\n";
}

std::string latin1ToUtf8(const std::string& latin1) {
    std::string out;
    for (char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        out += b < 0x80 ? std::string(1, c) : std::string{char(0xC0 | (b >> 6)), char(0x80 | (b & 0x3F))};
    }
    return out;
}

std::string latin1ToUtf16(const std::string& latin1) {
    std::string out = "\xFF\xFE";
    for (char c : latin1) {
        out += c;
        out += '\0';
    }
    return out;
}

// The query table of the large log read from the plain UTF-8 file `path`, the yardstick of its
// other shapes; checked to hold every row.
std::string plainTable(const std::string& path) {
    TempFolder out;
    const ToolRun run = runPrepare({"--queries", path, "--out", out.path, "--day", "serial"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string table = out.read("varo_data.csv");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 150001);
    EXPECT_NE(table.find("3,last \xC3\xA9,0,0\n"), std::string::npos);
    return table;
}

// Each encoding, from a file, gzip-compressed and through a pipe, gives the table the same log
// in UTF-8 gives, byte for byte.
TEST(PrepareInputsApp, ALargeLogInEveryEncodingAndShapeGivesTheUtf8Table) {
    TempFolder in;
    const std::string latin1 = largeLatin1Log();
    ASSERT_GT(latin1.size(), std::size_t(5) << 20);
    in.write("utf8.tsv", latin1ToUtf8(latin1));
    in.write("latin1.tsv", latin1);
    in.write("utf16.tsv", latin1ToUtf16(latin1));
    const std::string expected = plainTable(in.file("utf8.tsv"));
    const struct {
        const char* file;
        const char* encoding;
    } encodings[] = {{"utf8.tsv", "utf-8"}, {"latin1.tsv", "latin1"}, {"latin1.tsv", "cp1252"}, {"utf16.tsv", "utf-8"}};
    const struct {
        const char* name;
        const char* script;
    } shapes[] = {
        {"a file", "exec \"$0\" --queries \"$1\" --out \"$2\" --day serial --encoding \"$3\""},
        {"gzip", "gzip -c \"$1\" > \"$2/in.gz\" && \"$0\" --queries \"$2/in.gz\" --out \"$2\" --day serial "
                 "--encoding \"$3\" && rm \"$2/in.gz\""},
        {"a pipe", "cat \"$1\" | \"$0\" --queries - --out \"$2\" --day serial --encoding \"$3\""},
    };
    for (const auto& e : encodings) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(e.file) + " as " + e.encoding + ", " + shape.name);
            TempFolder out;
            const ToolRun run = runShell(shape.script, {in.file(e.file), out.path, e.encoding});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(out.read("varo_data.csv") == expected) << run.err;
            EXPECT_EQ(out.names(), (std::vector<std::string>{"courier_new.ttf", "tesk_data.csv", "varo_data.csv"}));
        }
    }
}

// Logs as they are published: a tar of ten gzip-compressed parts and a README, a zip, one log
// compressed with bzip2, xz or zstd, or gzip-compressed twice. Each gives the table the plain
// log gives, read from its file or through a pipe, and the README is named, not read.
TEST(PrepareInputsApp, ArchivesAndCompressionsAsPublishedGiveThePlainTable) {
    TempFolder in;
    const std::string log = latin1ToUtf8(largeLatin1Log());
    in.write("log.tsv", log);
    // Ten parts, each with the header, in the order of their names.
    std::size_t at = header.size();
    for (int part = 0; part < 10; ++part) {
        std::size_t end = part == 9 ? log.size() : log.find('\n', at + (log.size() - header.size()) / 10) + 1;
        in.write("part-0" + std::to_string(part) + ".txt", header + log.substr(at, end - at));
        at = end;
    }
    in.write("README.txt", "About these logs.\n");
    const ToolRun pack = runTool("/bin/sh", {"-c",
        "cd \"$0\" && gzip -k part-0*.txt && tar -czf published.tar.gz README.txt part-0*.txt.gz && "
        "zip -q portal.zip README.txt part-0*.txt && bzip2 -kc log.tsv > log.bz2 && xz -kc log.tsv > log.xz && "
        "zstd -qc log.tsv > log.zst && gzip -c log.tsv | gzip -c > twice.gz && tar -cJf parts.tar.xz part-0*.txt",
        in.path});
    ASSERT_EQ(pack.status, 0) << pack.err;
    const std::string expected = plainTable(in.file("log.tsv"));
    for (const char* file : {"published.tar.gz", "portal.zip", "log.bz2", "log.xz", "log.zst", "twice.gz", "parts.tar.xz"}) {
        for (const char* script : {"exec \"$0\" --queries \"$1\" --out \"$2\" --day serial",
                                   "cat \"$1\" | \"$0\" --queries - --out \"$2\" --day serial"}) {
            SCOPED_TRACE(std::string(file) + ": " + script);
            TempFolder out;
            const ToolRun run = runShell(script, {in.file(file), out.path});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(out.read("varo_data.csv") == expected) << run.err;
            EXPECT_NE(run.err.find("queries: 150001 rows read"), std::string::npos) << run.err;
            const bool withReadme = std::string(file) == "published.tar.gz" || std::string(file) == "portal.zip";
            EXPECT_EQ(run.err.find("passed over README.txt (documentation, not a log)") != std::string::npos,
                      withReadme)
                << run.err;
        }
    }
}

// A catalogue published as an archive of parts gives every part's titles, not the first's only.
TEST(PrepareInputsApp, ACatalogueInPartsGivesTheTitlesOfEveryPart) {
    TempFolder in;
    in.write("checkouts.csv", "ItemId,CheckoutDateTime\n11,2006-03-01 07:15:00\n12,2006-03-02 09:05:00\n"
                              "13,2006-03-03 10:00:00\n");
    in.write("cat-1.csv", "ItemId,Title\n11,Rome\n12,Paris\n");
    in.write("cat-2.csv", "ItemId,Title\n13,Lima\n");
    const ToolRun pack = runTool("/bin/sh", {"-c", "cd \"$0\" && zip -q catalogue.zip cat-1.csv cat-2.csv", in.path});
    ASSERT_EQ(pack.status, 0) << pack.err;
    in.write("q.tsv", header + "1\ta\t2006-03-01 01:00:00\n");
    TempFolder out;
    const ToolRun run = runPrepare({"--queries", in.file("q.tsv"), "--checkouts", in.file("checkouts.csv"),
                                    "--catalogue", in.file("catalogue.zip"), "--out", out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("tesk_data.csv"), "Rome,1,7\nParis,2,9\nLima,3,10\n") << run.err;
}

// What an archive holds that is no log, or holds in an order it cannot be read in, is refused
// by name; so is a web page saved in place of a log.
TEST(PrepareInputsApp, ArchivesThatCannotBeReadAsLogsAreRefusedByName) {
    TempFolder in;
    in.write("a.tsv", header + "1\ta\t2006-03-01 01:00:00\n");
    in.write("b.tsv", header + "2\tb\t2006-03-01 02:00:00\n");
    in.write("README", "About.\n");
    in.write("LICENSE", "Free.\n");
    in.write("photo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    in.write("page.html", "<!DOCTYPE html>\n<html><head><title>Sign in</title></head></html>\n");
    const ToolRun pack = runTool("/bin/sh", {"-c",
        "cd \"$0\" && tar -cf backwards.tar b.tsv a.tsv && tar -cf docs.tar README LICENSE && "
        "tar -cf inner.tar a.tsv && gzip -k inner.tar && tar -cf nested.tar inner.tar.gz && "
        "tar -cf withphoto.tar a.tsv photo.png && "
        "gzip -c a.tsv | head -c 30 > cut.gz", in.path});
    ASSERT_EQ(pack.status, 0) << pack.err;
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"backwards.tar", "its members are not in the order of their names (a.tsv comes after b.tsv)"},
        {"docs.tar", "docs.tar: is an archive that holds no log, only README, LICENSE"},
        {"nested.tar", "nested.tar: its member inner.tar.gz is an archive inside the archive: unpack the outer one"},
        {"withphoto.tar", "withphoto.tar/photo.png: looks binary"},
        {"cut.gz", "cut.gz: the compressed data ends early"},
        {"page.html", "page.html: is a web page (HTML), not a log: the download did not complete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder out;
        const ToolRun run = runPrepare({"--queries", in.file(c.file), "--out", out.path});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(out.names(), std::vector<std::string>{});
    }
}

// Text in an encoding of another script is read with --encoding and its name; without it, the
// summary names the encoding it looks like.
TEST(PrepareInputsApp, AnyEncodingTheSystemConvertsIsReadAndTheLikelyOneNamed) {
    TempFolder in;
    std::string utf8 = header;
    std::string gbk = header;
    for (int i = 0; i < 20000; ++i) {
        const std::string row = std::to_string(1 + i % 50) + "\t";
        const std::string time = "\t2006-03-0" + std::to_string(1 + i % 9) + " 0" + std::to_string(i % 10) + ":00:00\n";
        utf8 += row + "\xE5\x8C\x97\xE4\xBA\xAC\xE5\xA4\xA9\xE6\xB0\x94 " + std::to_string(i) + time;  // 北京天气
        gbk += row + "\xB1\xB1\xBE\xA9\xCC\xEC\xC6\xF8 " + std::to_string(i) + time;
    }
    in.write("utf8.tsv", utf8);
    in.write("gbk.tsv", gbk);
    TempFolder plain;
    ASSERT_EQ(runPrepare({"--queries", in.file("utf8.tsv"), "--out", plain.path}).status, 0);
    TempFolder out;
    const ToolRun run = runPrepare({"--queries", in.file("gbk.tsv"), "--out", out.path, "--encoding", "GBK"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(out.read("varo_data.csv") == plain.read("varo_data.csv"));
    TempFolder guessed;
    const ToolRun unsaid = runPrepare({"--queries", in.file("gbk.tsv"), "--out", guessed.path});
    ASSERT_EQ(unsaid.status, 0) << unsaid.err;
    EXPECT_NE(unsaid.err.find("it looks like Chinese (GBK or GB18030), which --encoding gb18030 reads"),
              std::string::npos)
        << unsaid.err;
}

// A pipe or FIFO is read once: what a second pass needs (days counted from the earliest record,
// a log not sorted by user) comes from a copy that is gone when the run ends.
TEST(PrepareInputsApp, StandardInputPipesAndFifosAreReadOnceAndRight) {
    TempFolder in;
    in.write("q.tsv", latin1ToUtf8(largeLatin1Log()));
    in.write("c.csv", "title,time\nRome,2006-03-02 04:00:00\n");
    const std::string expected = plainTable(in.file("q.tsv"));
    {
        TempFolder out;
        const ToolRun run = runShell("exec \"$0\" --queries - --out \"$2\" --day serial < \"$1\"",
                                     {in.file("q.tsv"), out.path});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(out.read("varo_data.csv") == expected);
        EXPECT_EQ(out.names(), (std::vector<std::string>{"courier_new.ttf", "tesk_data.csv", "varo_data.csv"}));
    }
    {
        TempFolder out;
        const ToolRun run = runShell("cat \"$1\" | \"$0\" --queries - --checkouts \"$3\" --out \"$2\" --day serial",
                                     {in.file("q.tsv"), out.path, in.file("c.csv")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(out.read("varo_data.csv") == expected);
        EXPECT_EQ(out.read("tesk_data.csv"), "Rome,1,4\n");
    }
    {
        TempFolder out;
        ASSERT_EQ(mkfifo(in.file("fifo").c_str(), 0600), 0);
        const ToolRun run = runShell("cat \"$1\" > \"$3\" & exec \"$0\" --queries \"$3\" --out \"$2\" --day serial",
                                     {in.file("q.tsv"), out.path, in.file("fifo")}, 20);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(out.read("varo_data.csv") == expected);
        EXPECT_EQ(out.names(), (std::vector<std::string>{"courier_new.ttf", "tesk_data.csv", "varo_data.csv"}));
    }
    TempFolder out;
    const ToolRun twice = runShell("exec \"$0\" --queries - --checkouts - --out \"$2\" < \"$1\"",
                                   {in.file("q.tsv"), out.path});
    EXPECT_EQ(twice.status, 2) << twice.err;
    EXPECT_NE(twice.err.find("standard input (-) can be read only once"), std::string::npos) << twice.err;
}

// Only what a second pass needs is copied: a file on standard input never, a pipe while a later
// reading may come. Where the copy cannot be made (here files are held under 1 MiB, and the log
// is 6 MiB), a run that needs no second reading succeeds, and one that needs it says how much
// room the copy needs and where.
TEST(PrepareInputsApp, OnlyWhatASecondReadingNeedsIsCopiedAndAMissingCopySaysItsRoom) {
    TempFolder in;
    const std::string log = latin1ToUtf8(largeLatin1Log());
    in.write("q.tsv", log);
    // Sorted by user: one reading does.
    const ToolRun sort = runTool("/bin/sh", {"-c", "cd \"$0\" && { head -n 1 q.tsv; tail -n +2 q.tsv | sort -s -t \"$(printf '\\t')\" -k1,1n; } > sorted.tsv", in.path});
    ASSERT_EQ(sort.status, 0) << sort.err;
    // 2048 blocks of 512 bytes (dash) or of 1024 (bash): at most 2 MiB per file written.
    const std::string limited = "trap '' XFSZ; ulimit -f 2048; ";
    const struct {
        const char* name;
        std::string script;
        int status;
        std::string message;
    } cases[] = {
        {"a file on standard input, read twice", "exec \"$0\" --queries - --out \"$2\" --day serial --max-users 5 < \"$1\"",
         0, "queries: 150001 rows read"},
        {"a pipe of a sorted log, read once", "cat \"$3\" | \"$0\" --queries - --out \"$2\" --max-users 5", 0,
         "queries: 150001 rows read"},
        {"a pipe read before the pass that writes", "cat \"$1\" | \"$0\" --queries - --out \"$2\" --day serial --max-users 5",
         1, "standard input: is a pipe, which can be read only once; reading it again needs a copy of 6 MB in "},
        {"a pipe of a log not sorted by user", "cat \"$1\" | \"$0\" --queries - --out \"$2\" --max-users 5", 1,
         "standard input: is a pipe, which can be read only once; reading it again needs a copy of 6 MB in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder out;
        const ToolRun run = runShell(limited + c.script, {in.file("q.tsv"), out.path, in.file("sorted.tsv")});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status != 0) {
            EXPECT_NE(run.err.find(out.path + ", which could not be kept (File too large)"), std::string::npos)
                << run.err;
        }
    }
}

// One bad row deep in a large log costs that row, counted with its line, not the whole log; a
// file that is binary from its start is still refused.
TEST(PrepareInputsApp, ANulByteOrAnOverlongLineInsideALogSkipsThatRowOnly) {
    TempFolder in;
    TempFolder out;
    std::string log = header;
    for (int i = 0; i < 100; ++i) {
        log += "1\tq" + std::to_string(i) + "\t2006-03-01 01:00:00\n";
    }
    log += std::string("1\tnul\0here\t2006-03-01 02:00:00\n", 31);
    log += "1\t" + std::string(2u << 20, 'x') + "\t2006-03-01 03:00:00\n";
    log += "1\tlast\t2006-03-01 04:00:00\n";
    in.write("q.tsv", log);
    const ToolRun run = runPrepare({"--queries", in.file("q.tsv"), "--out", out.path, "--keep-clicks"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("skipped 1 (a NUL byte: not text), first at q.tsv:102"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("skipped 1 (a line longer than 1 MiB), first at q.tsv:103"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("queries: 103 rows read, 101 written, 2 skipped"), std::string::npos) << run.err;
    EXPECT_NE(out.read("varo_data.csv").find("1,last,1,4\n"), std::string::npos);
}

struct RefusalCase {
    const char* name;
    std::string content;
    std::vector<std::string> extraArgs;
    int status;
    std::string message;
    std::string table;  // when the status is 0
};

TEST(PrepareInputsApp, ShapesThatAreReadOrRefusedWithWhatToDo) {
    const RefusalCase cases[] = {
        {"semicolons", "user;query;time\n1;\"Rom; Geschichte\";2006-03-01 01:00:00\n", {}, 0, "",
         "1,Rom; Geschichte,1,1\n"},
        {"a column named twice", "user,query,time,query\n1,a,2006-03-01 01:00:00,b\n", {}, 2,
         "q.csv: two columns are named \"query\" (#2 and #4): name the one to use for the query text by its "
         "position, #2 or #4, with --query-columns USER,TEXT,TIME",
         ""},
        {"the column named twice chosen by position", "user,query,time,query\n1,a,2006-03-01 01:00:00,b\n",
         {"--query-columns", "user,#4,time"}, 0, "", "1,b,1,1\n"},
        {"UUIDs for users beside a query id",
         "client_id,query_id,query,timestamp\nc81d4e2e-bcf2-11e6-869b-7df92533d2db,1,a,2006-03-01 01:00:00\n", {}, 1,
         "q.csv: the user ids in column client_id are not whole numbers (\"c81d4e2e-bcf2-11e6-869b-7df92533d2db\" on "
         "line 2); add --renumber-users",
         ""},
        {"UTF-16 without a byte order mark", std::string("u\0,\0q\0,\0t\0\n\0", 12), {}, 1,
         "q.csv: looks like UTF-16 text without a byte order mark; convert it to UTF-8 first "
         "(iconv -f UTF-16LE -t UTF-8",
         ""},
        {"columns apart by spaces", "user query time\n1 a 2006-03-01\n", {}, 1,
         "q.csv: its first line has no tab, comma or semicolon", ""},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        in.write("q.csv", c.content);
        std::vector<std::string> args = {"--queries", in.file("q.csv"), "--out", out.path};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        const ToolRun run = runPrepare(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status == 0) {
            EXPECT_EQ(out.read("varo_data.csv"), c.table);
        } else {
            EXPECT_EQ(out.names(), std::vector<std::string>{});
        }
    }
}

}  // namespace
