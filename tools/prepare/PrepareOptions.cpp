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
#include <limits>
#include <map>

namespace {

using Result = ParsedCommandLine;

bool isOption(const std::string& arg) {
    return arg.size() > 2 && arg.compare(0, 2, "--") == 0;
}

std::optional<int64_t> positiveNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value <= 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint64_t> wholeNumber(const std::string& text) {
    uint64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// +HH:MM or -HH:MM, at most 14 hours as zones go: the offset in seconds.
std::optional<int64_t> utcOffsetSeconds(const std::string& text) {
    const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
    const bool shaped = text.size() == 6 && (text[0] == '+' || text[0] == '-') && text[3] == ':' && digit(1) &&
                        digit(2) && digit(4) && digit(5);
    if (!shaped) {
        return std::nullopt;
    }
    const int hours = std::stoi(text.substr(1, 2));
    const int minutes = std::stoi(text.substr(4, 2));
    if (minutes > 59 || hours * 60 + minutes > 14 * 60) {
        return std::nullopt;
    }
    return (text[0] == '-' ? -1 : 1) * int64_t(hours * 3600 + minutes * 60);
}

// The command line read option by option: the readers of values, then one handler per option
// (options()), then the checks of the whole (complete()).
struct Parser {
    int argc;
    const char* const* argv;
    int i = 1;
    Result result;
    std::optional<std::string> userList;  // --users LIST, as given

    PrepareOptions& o() { return result.options; }

    bool error(const std::string& message) {
        result.action = Result::Action::UsageError;
        result.error = message;
        return false;
    }

    // The value of the option at argv[i], advancing past it.
    bool value(const std::string& option, std::string& out) {
        if (i + 1 >= argc || isOption(argv[i + 1])) {
            return error(option + " needs a value");
        }
        out = argv[++i];
        return true;
    }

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
        const Poco::StringTokenizer names(text, ",");
        out.assign(names.begin(), names.end());
        if (out.size() != count) {
            return error(option + " takes " + std::to_string(count) + " names separated by commas");
        }
        return true;
    }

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

    // A whole number from 0 to `most`.
    bool count(const std::string& option, uint64_t most, uint64_t& out) {
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        const std::optional<uint64_t> n = wholeNumber(text);
        if (!n || *n > most) {
            return error(option + " takes a whole number from 0 to " + std::to_string(most) + ", not \"" + text +
                         "\"");
        }
        out = *n;
        return true;
    }

    bool date(const std::string& option, std::optional<int64_t>& out) {
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        out = parseDate(text);
        return out ? true : error(option + " takes a date written YYYY-MM-DD, not \"" + text + "\"");
    }

    bool utcOffset(const std::string& option) {
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        const std::optional<int64_t> seconds = utcOffsetSeconds(text);
        if (!seconds) {
            return error(option + " takes +HH:MM or -HH:MM (at most 14:00), not \"" + text + "\"");
        }
        o().utcOffsetSeconds = *seconds;
        o().utcOffsetText = text;
        return true;
    }

    template <typename T>
    bool choice(const std::string& option, const std::map<std::string, T>& choices, T& out) {
        std::string text;
        if (!value(option, text)) {
            return false;
        }
        const auto it = choices.find(text);
        if (it == choices.end()) {
            std::string names;
            for (const auto& entry : choices) {
                names += (names.empty() ? "" : ", ") + entry.first;
            }
            return error(option + " takes one of " + names + ", not \"" + text + "\"");
        }
        out = it->second;
        return true;
    }

    template <typename T>
    bool optionalChoice(const std::string& option, const std::map<std::string, T>& choices, std::optional<T>& out) {
        T chosen{};
        if (!choice(option, choices, chosen)) {
            return false;
        }
        out = chosen;
        return true;
    }

    static bool set(bool& flag) {
        flag = true;
        return true;
    }

    bool quoteAs(Quoting quoting) {
        o().quoting = quoting;
        return true;
    }

    bool users(const std::string& option) {
        std::string text;
        if (o().usersGiven) return error(option + " is given twice");
        if (!value(option, text)) return false;
        o().usersGiven = true;
        if (text.size() > 1 && text[0] == '@') {
            o().usersFile = text.substr(1);
        } else {
            // Read once every option is known: --renumber-users, given later, lets any text be an id.
            userList = text;
        }
        return true;
    }

    bool match(const std::string& option) {
        std::string text;
        if (!value(option, text)) return false;
        if (text.empty()) return error(option + " needs a text that is not empty");
        o().matchTexts.push_back(text);
        return true;
    }

    bool matchRegex(const std::string& option) {
        std::string text;
        if (!value(option, text)) return false;
        try {
            Poco::RegularExpression check(text, Poco::RegularExpression::RE_UTF8);
        } catch (const Poco::RegularExpressionException& e) {
            return error(option + " \"" + text + "\": " + e.message());
        }
        o().matchPatterns.push_back(text);
        return true;
    }

    bool seed(const std::string& option) {
        uint64_t seed = 0;
        if (!count(option, std::numeric_limits<uint64_t>::max(), seed)) return false;
        o().seed = seed;
        o().seedGiven = true;
        return true;
    }

    bool minQueries(const std::string& option) {
        int64_t n = 0;
        if (!number(option, n)) return false;
        if (n > 1000000000) return error(option + " is too large");
        o().minQueries = int(n);
        return true;
    }

    bool encoding(const std::string& option) {
        std::string name;
        if (!value(option, name)) return false;
        if (encodingNamed(name, o().encoding)) return true;
        return error(option + " takes an encoding the system converts (utf-8, latin1, cp1252, gbk, gb18030, "
                              "shift_jis, koi8-r ...), not \"" + name + "\"");
    }

    bool skipLines(const std::string& option) {
        uint64_t lines = 0;
        if (!count(option, 1000000, lines)) return false;
        o().skipLines = static_cast<long long>(lines);
        return true;
    }

    using Handler = bool (*)(Parser&, const std::string&);

    // One handler per option, each reading its value into the options.
    static const std::map<std::string, Handler>& options() {
        static const std::map<std::string, Handler> handlers = {
            // Inputs and output
            {"--queries", [](Parser& p, const std::string& a) { return p.files(a, p.o().queryFiles); }},
            {"--checkouts", [](Parser& p, const std::string& a) { return p.files(a, p.o().checkoutFiles); }},
            {"--catalogue", [](Parser& p, const std::string& a) { return p.value(a, p.o().catalogueFile); }},
            {"--out", [](Parser& p, const std::string& a) { return p.value(a, p.o().outFolder); }},
            {"--force", [](Parser& p, const std::string&) { return set(p.o().force); }},
            // Reading text
            {"--delimiter", [](Parser& p, const std::string& a) {
                 return p.choice(a, std::map<std::string, char>{{"tab", '\t'}, {"comma", ','}, {"semicolon", ';'}},
                                 p.o().delimiter);
             }},
            {"--encoding", [](Parser& p, const std::string& a) { return p.encoding(a); }},
            {"--quotes", [](Parser& p, const std::string&) { return p.quoteAs(Quoting::Always); }},
            {"--no-quotes", [](Parser& p, const std::string&) { return p.quoteAs(Quoting::Never); }},
            {"--skip-lines", [](Parser& p, const std::string& a) { return p.skipLines(a); }},
            {"--keep-placeholders", [](Parser& p, const std::string&) { return set(p.o().keepPlaceholders); }},
            {"--keep-clicks", [](Parser& p, const std::string&) { return set(p.o().keepClicks); }},
            // Columns
            {"--query-columns", [](Parser& p, const std::string& a) { return p.columns(a, 3, p.o().queryColumns); }},
            {"--checkout-columns",
             [](Parser& p, const std::string& a) { return p.columns(a, 2, p.o().checkoutColumns); }},
            {"--catalogue-columns",
             [](Parser& p, const std::string& a) { return p.columns(a, 2, p.o().catalogueColumns); }},
            {"--renumber-users", [](Parser& p, const std::string&) { return set(p.o().renumberUsers); }},
            {"--event-column", [](Parser& p, const std::string& a) { return p.value(a, p.o().eventColumn); }},
            {"--no-event-column", [](Parser& p, const std::string&) { return set(p.o().noEventColumn); }},
            {"--keep-renewals", [](Parser& p, const std::string&) { return set(p.o().keepRenewals); }},
            // Times and days
            {"--from", [](Parser& p, const std::string& a) { return p.date(a, p.o().from); }},
            {"--to", [](Parser& p, const std::string& a) { return p.date(a, p.o().to); }},
            {"--day", [](Parser& p, const std::string& a) {
                 return p.choice(a,
                                 std::map<std::string, DayNumbering>{{"month", DayNumbering::DayOfMonth},
                                                                     {"year", DayNumbering::DayOfYear},
                                                                     {"serial", DayNumbering::Serial}},
                                 p.o().days);
             }},
            {"--date-order", [](Parser& p, const std::string& a) {
                 return p.optionalChoice(
                     a, std::map<std::string, DateOrder>{{"dmy", DateOrder::DayFirst}, {"mdy", DateOrder::MonthFirst}},
                     p.o().dateOrder);
             }},
            {"--digit-times", [](Parser& p, const std::string& a) {
                 return p.optionalChoice(
                     a, std::map<std::string, DigitTimes>{{"epoch", DigitTimes::Epoch}, {"compact", DigitTimes::Compact}},
                     p.o().digitTimes);
             }},
            {"--utc-offset", [](Parser& p, const std::string& a) { return p.utcOffset(a); }},
            // Choosing users and checkouts
            {"--users", [](Parser& p, const std::string& a) { return p.users(a); }},
            {"--match", [](Parser& p, const std::string& a) { return p.match(a); }},
            {"--match-regex", [](Parser& p, const std::string& a) { return p.matchRegex(a); }},
            {"--min-queries", [](Parser& p, const std::string& a) { return p.minQueries(a); }},
            {"--sample", [](Parser& p, const std::string& a) { return p.number(a, p.o().sample); }},
            {"--seed", [](Parser& p, const std::string& a) { return p.seed(a); }},
            {"--max-users", [](Parser& p, const std::string& a) { return p.number(a, p.o().maxUsers); }},
            {"--checkouts-per-hour",
             [](Parser& p, const std::string& a) { return p.number(a, p.o().checkoutsPerHour); }},
            {"--checkouts-for-kept-users",
             [](Parser& p, const std::string&) { return set(p.o().checkoutsForKeptUsers); }},
        };
        return handlers;
    }

    bool option(const std::string& arg) {
        const auto it = options().find(arg);
        return it == options().end() ? error("unknown option " + arg) : it->second(*this, arg);
    }

    bool requiredGiven() {
        if (o().queryFiles.empty()) return error("--queries is required");
        if (o().outFolder.empty()) return error("--out is required");
        return true;
    }

    // Options that mean something only beside another.
    bool companionsGiven() {
        const PrepareOptions& x = o();
        const bool checkouts = !x.checkoutFiles.empty();
        if (!x.catalogueFile.empty() && !checkouts) return error("--catalogue needs --checkouts");
        if (!x.catalogueColumns.empty() && x.catalogueFile.empty()) return error("--catalogue-columns needs --catalogue");
        if (!x.checkoutColumns.empty() && !checkouts) return error("--checkout-columns needs --checkouts");
        if (x.seedGiven && x.sample < 0 && x.checkoutsPerHour < 0) {
            return error("--seed needs --sample or --checkouts-per-hour");
        }
        if (x.checkoutsPerHour > 0 && !checkouts) return error("--checkouts-per-hour needs --checkouts");
        if ((!x.eventColumn.empty() || x.noEventColumn || x.keepRenewals) && !checkouts) {
            return error("--event-column, --no-event-column and --keep-renewals need --checkouts");
        }
        if (!x.eventColumn.empty() && x.noEventColumn) return error("--event-column and --no-event-column contradict");
        if (x.checkoutsForKeptUsers && !checkouts) return error("--checkouts-for-kept-users needs --checkouts");
        return true;
    }

    bool inputsReadOnce() {
        std::vector<std::string> inputs = o().queryFiles;
        inputs.insert(inputs.end(), o().checkoutFiles.begin(), o().checkoutFiles.end());
        inputs.push_back(o().catalogueFile);
        if (std::count(inputs.begin(), inputs.end(), "-") > 1) {
            return error("standard input (-) can be read only once: give it for one input");
        }
        return true;
    }

    bool usersRead() {
        std::string problem;
        if (userList && !parseUserList(*userList, !o().renumberUsers, o().users, problem)) {
            return error("--users: " + problem);
        }
        return true;
    }

    bool complete() {
        if (o().from && o().to && *o().from > *o().to) return error("--from is after --to");
        return requiredGiven() && usersRead() && inputsReadOnce() && companionsGiven();
    }

    // --help and --version answer whatever else is given.
    bool asksForText() {
        for (int a = 1; a < argc; ++a) {
            const std::string arg = argv[a];
            if (arg == "--help" || arg == "-h" || arg == "--version") {
                result.action = arg == "--version" ? Result::Action::Version : Result::Action::Help;
                return true;
            }
        }
        return false;
    }

    Result run() {
        if (asksForText()) {
            return result;
        }
        for (i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (!isOption(arg)) {
                error("unexpected argument \"" + arg + "\"");
                return result;
            }
            if (!option(arg)) {
                return result;
            }
        }
        complete();
        return result;
    }
};

}  // namespace

ParsedCommandLine parsePrepareCommandLine(int argc, const char* const* argv) {
    Parser parser{argc, argv, 1, {}, {}};
    return parser.run();
}
