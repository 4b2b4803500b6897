/*
 * Turns the words of the command line into a ParsedCommandLine: an action, the options filled in,
 * or a usage error with its message. The words are walked twice, first for a request for help or
 * the version, then option by option; the rules that tie options to each other are checked last,
 * when all of them are known. The parsing methods share one position in argv and one result, and
 * each takes the words it needs from that position on. A method that returns false has already
 * recorded the error, so its callers only pass the false up, and the first error ends the parse.
 * Nothing is printed and no input file is opened here.
 */
#include "PrepareOptions.h"

#include "UserIdList.h"

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>
#include <Poco/StringTokenizer.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

// Nothing ties this prose to the parser below: an option added there, or a changed limit or
// choice, has to be written here by hand. The limits worth keeping in step are the 14 hours
// checked in utcOffset(), the number of names passed to columns(), and the words listed in each
// choice() call.
const char* const prepareHelpText = R"(Usage: satellites-prepare --queries FILE... [--checkouts FILE...] [--catalogue FILE]
                          --out DIR [options]

Converts published logs into the two tables the satellites program reads, varo_data.csv
(queries) and tesk_data.csv (checkouts), written into DIR. Then run: satellites --data DIR

Inputs are tab-, comma- or semicolon-separated text with a header line, plain or compressed
(gzip, bzip2, xz, zstd, a .gz compressed twice), or such files in a tar or zip archive, as logs
are published: each member is read as if named here, in name order, and a README or licence
is passed over and named. What a file is, is known by its first bytes, whatever its name.
FILE - is standard input, and a pipe or FIFO is read once (where the run reads it again, a copy
that no folder shows, in DIR's file system, serves the second pass; a file is never copied). Text is UTF-8 unless --encoding says otherwise; a byte order mark is dropped, and one of
UTF-16 is read as UTF-16. In comma- and semicolon-separated files quoted fields are read as RFC
4180 has them; tab-separated files, as query logs are published, do not quote, and their quotes
are text. A row may lack trailing fields when every column used is there.

Columns are found by their header names, compared without case, spaces or underscores. A name
that is a keyword beats one that contains it, which beats one that only ends like it:
  queries:   user id ("user", "uid", "userid"; containing "user" or "uid"; else ending in
             "id", but never a name saying it identifies a query, item, document, session,
             search, click, request or result), query text ("query", "text", "search"),
             time ("time", "date", "datetime", "timestamp"; containing "time" or "date";
             one containing "query" first)
  checkouts: title ("title") or, with --catalogue, item id ("id", "item", "barcode", "bib";
             one sharing the catalogue id's keyword first); time as above, one containing
             "checkout" first
  catalogue: item id and title, as above
A date and a time of day in two columns whose names differ only in "date" and "time"
(CheckoutDate, CheckoutTime) are read together. Where names tie, the first 1000 rows decide
(a user id is a whole number, a time reads, a catalogue's id names one row, a checkout's id is
in the catalogue); where they cannot, the run stops and names both columns. Two columns of one
name are never told apart silently: name one by its position (#2). A user column whose ids are
mostly not whole numbers (UUIDs, hashes, names) is refused. The summary names the columns used
in each file.

Times may be written 2011-03-01 07:17:12 or 2011/03/01 07:17:12 (with or without the T,
seconds and a fraction, hours of one or two digits), 01/05/2011 9:15:00 AM (the year last), or
as seconds or milliseconds since 1970. An ISO time may carry a zone (Z, +02:00, -0700): it is
left out, and the day and hour are the wall-clock time as written, the time of day the user saw,
also when files come from different zones. Seconds since 1970 are read as UTC (--utc-offset
places them on a local clock). With the year last, the values decide whether the day or the
month comes first (13/05/2011 can only be day first); until one tells, the month is taken first
with AM/PM, as US exports write it, and the summary says so; a later value showing the day first
stops the run and names --date-order. A 24-hour clock after such a date reads once the order is
known. A date that is not on the calendar (month or day 0, 0000-00-00, 30 February) or a clock
time past 23:59:59 does not read; a date before 1900 (0001-01-01) is an export's "no date" and
its row is skipped. A time that does not read says why where it can: a date without a time of
day, a two-digit year, a spreadsheet's serial number.

Options:
  --queries FILE...        query logs, read in the order given
  --checkouts FILE...      checkout logs
  --catalogue FILE         titles by item id, for checkouts that carry an id, not a title;
                           a checkout whose id is not in it is counted and skipped
  --out DIR                folder for the two tables (created if missing)
  --force                  replace tables already in DIR (otherwise they are left alone);
                           without --checkouts a checkout table in DIR is never touched
  --delimiter tab|comma|semicolon
                           the delimiter of every input (default: found from each header)
  --encoding NAME          the encoding of every input's text (default utf-8): latin1,
                           cp1252, or any the system converts (gbk, gb18030, shift_jis,
                           euc-kr, koi8-r, utf-16le ...; iconv -l lists them); rows whose
                           text is not UTF-8 are counted in the summary, with their lines
                           and the encoding they look like
  --quotes                 read quoted fields in tab-separated files too
  --no-quotes              read double quotes as text in comma- and semicolon-separated
                           files too
  --query-columns USER,TEXT,TIME      header names of the query columns
  --checkout-columns TITLE,TIME       header names of the checkout columns
                                      (ID,TIME with --catalogue)
                           a time in two columns is named DATE+TIME in either, e.g.
                           --checkout-columns Title,CheckoutDate+CheckoutTime
  --catalogue-columns ID,TITLE        header names of the catalogue columns
                           a column may be named by its position instead: #2 is the second
  --day month|year|serial  the day the tables hold: day of the month (default), day of the
                           year, or days since the earliest record
  --keep-clicks            keep one query per clicked result; by default rows repeating the
                           same user, text and time are one query
  --keep-placeholders      count "-" and empty query texts as queries; by default such rows
                           (a withheld query in published logs) are skipped and counted
  --min-queries N          keep only users with at least N queries (the program draws
                           users with 10 or more)
  --max-users N            keep the first N users in the order their first rows appear
                           in the input (after the filters and --sample, see below); the
                           table lists users by id
  --from YYYY-MM-DD        drop records before this day (queries and checkouts)
  --to YYYY-MM-DD          drop records after this day
  --date-order dmy|mdy     dates with the year last have the day (dmy) or the month (mdy)
                           first; by default their values decide (see above)
  --utc-offset +HH:MM      place times written as seconds since 1970 (UTC) on the clock of
                           this offset, e.g. -05:00
  --renumber-users         users whose ids are not whole numbers (UUIDs, names): every user
                           is numbered 1, 2, ... in the order of the ids, and DIR/users.csv
                           (number,user) keeps the key, written with the tables
  --checkouts-per-hour N   keep at most N checkouts of each day and hour, a uniform draw of
                           them (the same for the same --seed on every machine)
  --help                   this text
  --version                the version

)"
R"(Choosing users, in this order: the filters (--users, --match, --match-regex, --min-queries),
then --sample among the users that pass them, then --max-users among those:
  --users LIST             keep only these users (ids separated by commas)
  --users @FILE            the same, one id per line in FILE; ids with no usable query in
                           the input are listed in the summary
  --match TEXT             keep the users with at least one query containing TEXT, with all
                           their queries; repeatable (any of them). Letters are compared
                           lower-cased one by one as Unicode maps them: A-Z, À-Þ, the Latin
                           Extended letters and other scripts' capitals; accents count (é does
                           not match e) and no letter becomes two (ß does not match ss)
  --match-regex RE         the same with a regular expression (PCRE syntax, on UTF-8 text,
                           found anywhere in the query; case counts unless RE starts with
                           (?i)); repeatable
  --sample N               a uniform random sample of N of the users that pass the filters
                           (all of them when fewer pass), drawn in one pass over the input;
                           it holds N users' queries in memory
  --seed S                 which sample: the same seed and input give the same users
                           (default 1); also the draw of --checkouts-per-hour
  --checkouts-for-kept-users
                           keep only the checkouts on the day and hour of a kept query: the
                           program draws no other for any user, so what it shows for every
                           kept user is unchanged, and it loads far fewer rows
Texts are looked for in each query as the program will show it (cleaned as below). The summary
ends with the number of systems (runs of 10 or more queries) and of pillars the program will
show for the tables written.

Each user's queries are written together, in time order. Input sorted by user, as published
logs are, is converted in constant memory; other input is grouped in memory.

Texts are made safe for the program's reader: commas, tabs, line breaks and other control
characters become spaces, a text starting with '#' gets a leading space (the reader skips
lines starting with '#'), invalid UTF-8 becomes U+FFFD.

Rows with the wrong number of fields, a NUL byte, a line over 1 MiB, a time that cannot be
read, a user id that is not a whole number or is beyond the 32 bits the program reads
(-2147483648 to 2147483647), or a placeholder query are skipped; a summary on standard error
counts rows read, written and skipped, with the first line numbers of each kind (and the
value, for times and user ids), and the rows whose text is not UTF-8.

The two tables are replaced together or not at all; a replaced table keeps its mode. Something
that is not a file where a table goes (a folder) is refused, with --force too. A DIR that holds
no courier_new.ttf gets a copy of the font the program uses, with the tables: the program shows
no text without it.

Exit status: 0 tables written; 1 an input cannot be read or holds nothing usable, or DIR cannot
be created or written (no table is written or changed); 2 a usage error, or columns or an
order of day and month that only the user can choose.
)";

namespace {

using Result = ParsedCommandLine;

// Two dashes and at least one more character. A single dash is not enough, so "-" can stand for
// standard input among the files and "-05:00" can be the value of --utc-offset. A bare "--" is not
// an option either; it is treated like a plain word.
bool isOption(const std::string& arg) {
    return arg.size() > 2 && arg.compare(0, 2, "--") == 0;
}

// Whole numbers from 1 to the largest int64_t, in digits alone. The digits are checked first
// because strtoll() by itself accepts leading blanks and a sign, and stops quietly at the first
// other character: "12x" would read as 12. Leading zeros are fine, "007" is 7.
std::optional<int64_t> positiveNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // strtoll() reports a number out of range only through errno and never clears it, so a value
    // left by an earlier call would make a good number look too large. With it cleared,
    // 9223372036854775808, one above the limit, sets errno and is refused.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value <= 0) {
        return std::nullopt;
    }
    return value;
}

// Apart from positiveNumber() because a seed may be 0 and may use all 64 bits, twice the range
// strtoll() covers. For an unsigned type from_chars() takes no sign and no blanks, and it reports
// overflow in its result, not in errno.
std::optional<uint64_t> seedNumber(const std::string& text) {
    uint64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars() succeeds on a leading run of digits, so the end it reached must be the end of
    // the text: for "12x" it stops at the x with the value 12, and the seed is refused.
    if (text.empty() || problem != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Between calls `i` is the last word consumed, not the next one to read: the loop in run() steps
// past it. A method that takes a value therefore leaves `i` on that value. There is no
// constructor, and parsePrepareCommandLine() fills the members by position, so their order is part
// of how the struct is used.
struct Parser {
    int argc;
    const char* const* argv;
    int i = 1;
    Result result;

    // Returns false whatever the message, so that a method can record the error and fail in one
    // statement, "return error(...)". A later call would overwrite the message; callers return at
    // once, which keeps the first one.
    bool error(const std::string& message) {
        result.action = Result::Action::UsageError;
        result.error = message;
        return false;
    }

    // The value of the option at argv[i], advancing past it.
    bool value(const std::string& option, std::string& out) {
        // A next word that looks like an option is not taken as the value: "--out --force" says
        // that --out needs a value instead of writing to a folder named "--force". The price is
        // that a value cannot begin with two dashes and a further character. An empty word ("")
        // does pass, and callers that cannot use one check for it.
        if (i + 1 >= argc || isOption(argv[i + 1])) {
            return error(option + " needs a value");
        }
        out = argv[++i];
        return true;
    }

    // Takes words up to the next option or the end: with "--queries a.tsv b.tsv --out d" both
    // files are added and `i` rests on b.tsv. The names are appended, so giving the option again
    // extends the list, in the order given.
    bool files(const std::string& option, std::vector<std::string>& out) {
        while (i + 1 < argc && !isOption(argv[i + 1])) {
            out.push_back(argv[++i]);
        }
        return out.empty() ? error(option + " needs at least one file") : true;
    }

    bool columns(const std::string& option, std::size_t count, std::vector<std::string>& out) {
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        // Split at commas only, with no tokenizer options: blanks around a name stay part of it
        // and an empty name between two commas is counted, so "A,,B" is three names. A time in two
        // columns stays one name, because "+" does not split: "Title,CheckoutDate+CheckoutTime" is
        // the two names --checkout-columns asks for.
        const Poco::StringTokenizer names(text, ",");
        // Replaces the names of an earlier use of the same option, where files() adds to them.
        // Whether the names occur in a header is not known here; only their number is checked.
        out.assign(names.begin(), names.end());
        if (out.size() != count) {
            return error(option + " takes " + std::to_string(count) + " names separated by commas");
        }
        return true;
    }

    // `out` is written only on success and then holds 1 or more. checkComplete() relies on this: a
    // value below 0 in such a field can only be the one it started with, which means the option
    // was not given.
    bool number(const std::string& option, int64_t& out) {
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        const std::optional<int64_t> n = positiveNumber(text);
        if (!n) {
            return error(option + " takes a whole number above 0, not \"" + text + "\"");
        }
        out = *n;
        return true;
    }

    // Leaves `out` empty when the text does not read as a date, and reports it. An option that was
    // not given leaves its field empty as well, without an error, which is why checkComplete()
    // compares the two days only when both are there.
    bool date(const std::string& option, std::optional<int64_t>& out) {
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        out = parseDate(text);
        return out ? true : error(option + " takes a date written YYYY-MM-DD, not \"" + text + "\"");
    }

    // +HH:MM or -HH:MM, at most 14 hours as zones go.
    bool utcOffset(const std::string& option) {
        PrepareOptions& o = result.options;
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        // The length is tested first, since the indexes up to 5 after it rely on it, and all four
        // digits are tested before std::stoi() below, which throws on text that does not start
        // with a number. The casts are needed because isdigit() is undefined for a negative char,
        // which a byte of non-ASCII text can be.
        const bool shaped = text.size() == 6 && (text[0] == '+' || text[0] == '-') && text[3] == ':' &&
                            std::isdigit(static_cast<unsigned char>(text[1])) &&
                            std::isdigit(static_cast<unsigned char>(text[2])) &&
                            std::isdigit(static_cast<unsigned char>(text[4])) &&
                            std::isdigit(static_cast<unsigned char>(text[5]));
        const int hours = shaped ? std::stoi(text.substr(1, 2)) : 0;
        const int minutes = shaped ? std::stoi(text.substr(4, 2)) : 0;
        // The minutes have a limit of their own because the total would not catch them: "+01:75"
        // is 135 minutes, well under the 840 of 14 hours. "+14:00" is exactly 840 and passes;
        // "+14:01" does not. The limit is the same on both sides of UTC.
        if (!shaped || minutes > 59 || hours * 60 + minutes > 14 * 60) {
            return error(option + " takes +HH:MM or -HH:MM (at most 14:00), not \"" + text + "\"");
        }
        // The sign goes on the whole sum, not on the hours alone: "-05:30" is -(18000 + 1800) =
        // -19800 seconds, where signed hours plus the minutes would give -16200, an offset of
        // -04:30.
        o.utcOffsetSeconds = (text[0] == '-' ? -1 : 1) * int64_t(hours * 3600 + minutes * 60);
        o.utcOffsetText = text;
        return true;
    }

    // Each accepted word comes with the action that stores it, and only the action of the word
    // given is run. Words are compared exactly, case included. The actions hold references to the
    // caller's variables, so they are to be run during this call and not kept.
    bool choice(const std::string& option, const std::map<std::string, std::function<void()>>& choices) {
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        auto it = choices.find(text);
        if (it == choices.end()) {
            std::string names;
            // The accepted words are listed from the map itself, so a choice added to it shows up
            // in the message without further work. They come in the map's sorted order, not in the
            // order the caller wrote them: for --delimiter, "comma, semicolon, tab".
            for (const auto& entry : choices) {
                names += (names.empty() ? "" : ", ") + entry.first;
            }
            return error(option + " takes one of " + names + ", not \"" + text + "\"");
        }
        it->second();
        return true;
    }

    // Choosing users. Sets `known` false for an option that is not one of these.
    bool selectionOption(const std::string& arg, bool& known) {
        PrepareOptions& o = result.options;
        // Set before anything can fail, so that each early return below, errors included, tells
        // option() that the word was dealt with here. Only the end of the method takes it back.
        // Were it set after the value is read, "--users" without one would go on to the other
        // options and end as an unknown option.
        known = true;
        std::string text;
        if (arg == "--users") {
            // Unlike --match, which gathers its texts, --users is taken once: its value is either
            // a list or a file, and the two are stored in different fields.
            if (o.usersGiven) return error("--users is given twice");
            if (!value(arg, text)) return false;
            o.usersGiven = true;
            // "@ids.txt" stores "ids.txt" and leaves reading the file to later code, so a file
            // that is missing is not noticed here. A lone "@" names no file and is parsed as a
            // list instead.
            if (text.size() > 1 && text[0] == '@') {
                o.usersFile = text.substr(1);
                return true;
            }
            std::string problem;
            return parseUserList(text, o.users, problem) ? true : error("--users: " + problem);
        }
        if (arg == "--match") {
            if (!value(arg, text)) return false;
            // An empty text is contained in every query, so it would let each user with a query
            // through and filter nothing.
            if (text.empty()) return error("--match needs a text that is not empty");
            o.matchTexts.push_back(text);
            return true;
        }
        if (arg == "--match-regex") {
            if (!value(arg, text)) return false;
            try {
                // Compiled only to see whether it can be, then dropped; what is kept is the text
                // of the pattern. A mistake such as "(cat", with its parenthesis left open, is
                // thus a usage error with the library's own explanation before any input is read.
                // Whoever compiles the pattern for matching needs RE_UTF8 too, or this check says
                // nothing about that compilation.
                Poco::RegularExpression check(text, Poco::RegularExpression::RE_UTF8);
            } catch (const Poco::RegularExpressionException& e) {
                return error("--match-regex \"" + text + "\": " + e.message());
            }
            o.matchPatterns.push_back(text);
            return true;
        }
        if (arg == "--sample") return number(arg, o.sample);
        if (arg == "--seed") {
            if (!value(arg, text)) return false;
            const std::optional<uint64_t> seed = seedNumber(text);
            if (!seed) return error("--seed takes a whole number from 0 to 18446744073709551615, not \"" + text + "\"");
            o.seed = *seed;
            // Remembered apart from the value, because 0 and the default are both seeds a user may
            // type: the number alone cannot show whether --seed was given, and checkComplete() has
            // to know.
            o.seedGiven = true;
            return true;
        }
        if (arg == "--checkouts-for-kept-users") {
            o.checkoutsForKeptUsers = true;
            return true;
        }
        // Not an error yet: the word may still be one of the options that option() knows. The true
        // returned with it carries no meaning, since option() looks at the result only when
        // `known` is set.
        known = false;
        return true;
    }

    // Handles one option and the values after it, and leaves `i` on the last word used. The word
    // is compared whole, so a value has to be a word of its own: "--from=2011-03-01" matches no
    // option and is refused as unknown. Files and folders are only recorded, not looked at.
    bool option(const std::string& arg) {
        PrepareOptions& o = result.options;
        bool known = false;
        const bool ok = selectionOption(arg, known);
        // Has to come before the comparisons below: an option handled by selectionOption() has
        // already moved `i` past its value, and going on would report the same word as unknown.
        if (known) return ok;
        if (arg == "--queries") return files(arg, o.queryFiles);
        if (arg == "--checkouts") return files(arg, o.checkoutFiles);
        if (arg == "--catalogue") return value(arg, o.catalogueFile);
        if (arg == "--out") return value(arg, o.outFolder);
        if (arg == "--query-columns") return columns(arg, 3, o.queryColumns);
        if (arg == "--checkout-columns") return columns(arg, 2, o.checkoutColumns);
        if (arg == "--catalogue-columns") return columns(arg, 2, o.catalogueColumns);
        if (arg == "--from") return date(arg, o.from);
        if (arg == "--to") return date(arg, o.to);
        if (arg == "--delimiter") {
            // The actions write to the options through the reference `o`, which outlives the call
            // because it refers to the parser's own result.
            return choice(arg, {{"tab", [&] { o.delimiter = '\t'; }},
                                {"comma", [&] { o.delimiter = ','; }},
                                {"semicolon", [&] { o.delimiter = ';'; }}});
        }
        if (arg == "--encoding") {
            std::string name;
            if (!value(arg, name)) {
                return false;
            }
            // The name is looked up while the command line is parsed, so an encoding that cannot
            // be used stops the run as a usage error instead of failing at the first input.
            return encodingNamed(name, o.encoding)
                       ? true
                       : error(arg + " takes an encoding the system converts (utf-8, latin1, cp1252, gbk, gb18030, "
                                     "shift_jis, koi8-r ...), not \"" + name + "\"");
        }
        if (arg == "--date-order") {
            return choice(arg, {{"dmy", [&] { o.dateOrder = DateOrder::DayFirst; }},
                                {"mdy", [&] { o.dateOrder = DateOrder::MonthFirst; }}});
        }
        if (arg == "--utc-offset") return utcOffset(arg);
        if (arg == "--checkouts-per-hour") return number(arg, o.checkoutsPerHour);
        if (arg == "--renumber-users") {
            o.renumberUsers = true;
            return true;
        }
        if (arg == "--day") {
            return choice(arg, {{"month", [&] { o.days = DayNumbering::DayOfMonth; }},
                                {"year", [&] { o.days = DayNumbering::DayOfYear; }},
                                {"serial", [&] { o.days = DayNumbering::Serial; }}});
        }
        if (arg == "--min-queries") {
            int64_t n = 0;
            if (!number(arg, n)) return false;
            // Checked before the value is narrowed to int. number() accepts anything up to 64
            // bits, and 3000000000 would not fit the 32 bits an int commonly has; 1000000000 does,
            // with a largest int of 2147483647.
            if (n > 1000000000) return error(arg + " is too large");
            o.minQueries = int(n);
            return true;
        }
        if (arg == "--max-users") return number(arg, o.maxUsers);
        // From here on the options take no value: they set a field and leave `i` where it is, so a
        // plain word after one of them is reported by run() as an unexpected argument.
        if (arg == "--keep-placeholders") {
            o.keepPlaceholders = true;
        } else if (arg == "--keep-clicks") {
            o.keepClicks = true;
        } else if (arg == "--quotes") {
            // --quotes and --no-quotes set the same field, so with both on the command line the
            // later one counts, without an error.
            o.quoting = Quoting::Always;
        } else if (arg == "--no-quotes") {
            o.quoting = Quoting::Never;
        } else if (arg == "--force") {
            o.force = true;
        } else {
            return error("unknown option " + arg);
        }
        return true;
    }

    // Rules between options, which can only be judged when every word has been read: --catalogue
    // may stand before or after the --checkouts it needs. The checks stop at the first that fails,
    // so the required options are asked for before any finer conflict is named. An option that has
    // no effect without another is refused here, so that it is not silently ignored.
    bool checkComplete() {
        const PrepareOptions& o = result.options;
        if (o.queryFiles.empty()) return error("--queries is required");
        if (o.outFolder.empty()) return error("--out is required");
        if (!o.catalogueFile.empty() && o.checkoutFiles.empty()) return error("--catalogue needs --checkouts");
        if (!o.catalogueColumns.empty() && o.catalogueFile.empty()) {
            return error("--catalogue-columns needs --catalogue");
        }
        if (!o.checkoutColumns.empty() && o.checkoutFiles.empty()) {
            return error("--checkout-columns needs --checkouts");
        }
        // Both days are optional, and one alone needs no check. The same day in both passes, since
        // only a --from later than --to is refused.
        if (o.from && o.to && *o.from > *o.to) return error("--from is after --to");
        std::vector<std::string> inputs = o.queryFiles;
        inputs.insert(inputs.end(), o.checkoutFiles.begin(), o.checkoutFiles.end());
        // Added without asking whether a catalogue was given: without one the name is empty, which
        // is not "-" and so does not change the count.
        inputs.push_back(o.catalogueFile);
        // Counted over all the inputs together, since the stream is gone once one of them has read
        // it: "--queries - --checkouts -" is refused just as "--queries - -" is.
        if (std::count(inputs.begin(), inputs.end(), "-") > 1) {
            return error("standard input (-) can be read only once: give it for one input");
        }
        // A seed matters only to a random draw, and these two options are the ones that make one.
        // Below 0 means not given, as number() stores nothing under 1.
        if (o.seedGiven && o.sample < 0 && o.checkoutsPerHour < 0) return error("--seed needs --sample or --checkouts-per-hour");
        if (o.checkoutsPerHour > 0 && o.checkoutFiles.empty()) return error("--checkouts-per-hour needs --checkouts");
        if (o.checkoutsForKeptUsers && o.checkoutFiles.empty()) {
            return error("--checkouts-for-kept-users needs --checkouts");
        }
        return true;
    }

    // Both loops start at 1, past the program's name. Each way out returns `result`, and its
    // action tells the caller which way it was, so the true or false of the methods called here
    // need not be handed on.
    Result run() {
        // A pass of its own, so that help is given however wrong the rest of the line is: "--bogus
        // --help" shows the help, where a single pass would have stopped at --bogus. If help and
        // version are both asked for, the one written first wins.
        for (; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") {
                result.action = Result::Action::Help;
                return result;
            }
            if (arg == "--version") {
                result.action = Result::Action::Version;
                return result;
            }
        }
        // `i` has to be set back, since the first pass left it at argc. From here on option()
        // moves it as well, over the values it takes, so the loop lands only on words that no
        // option has claimed.
        for (i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // A word gets here only when the option before it did not want it: in "--out tables
            // extra", --out takes "tables" and "extra" is the stray one. Options that take files
            // claim every plain word after them, so no stray word can follow those.
            if (!isOption(arg)) {
                error("unexpected argument \"" + arg + "\"");
                return result;
            }
            if (!option(arg)) {
                return result;
            }
        }
        // The returned value can be dropped: a failed check has already put its error into
        // `result`, which is returned either way.
        checkComplete();
        return result;
    }
};

}  // namespace

// The entry point: a fresh parser for each call, so nothing is carried over from one command line
// to the next. The values are given in the order of the struct's members (argc, argv, i, result),
// with the position at the first word after the program's name and an empty result. The words of
// argv are only read.
ParsedCommandLine parsePrepareCommandLine(int argc, const char* const* argv) {
    Parser parser{argc, argv, 1, {}};
    return parser.run();
}
