// The command line of satellites-prepare.
#pragma once

#include "DelimitedReader.h"
#include "TimeParser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UserNumbering;

struct PrepareOptions {
    std::vector<std::string> queryFiles;      // --queries: one or more
    std::vector<std::string> checkoutFiles;   // --checkouts
    std::string catalogueFile;                // --catalogue: titles by item id
    std::string outFolder;                    // --out
    char delimiter = 0;                       // --delimiter: '\t', ',' or ';'; 0 detects per file
    Quoting quoting = Quoting::ByDelimiter;   // --quotes, --no-quotes: RFC 4180 quoting in every file or none
    TextEncoding encoding = TextEncoding::Utf8;  // --encoding NAME: of every input
    std::vector<std::string> queryColumns;    // --query-columns user,text,time
    std::vector<std::string> checkoutColumns; // --checkout-columns title,time (id,time with a catalogue)
    std::vector<std::string> catalogueColumns;// --catalogue-columns id,title
    DayNumbering days = DayNumbering::DayOfMonth;  // --day month|year|serial
    bool keepClicks = false;                  // --keep-clicks: one query per clicked result
    int minQueries = 1;                       // --min-queries N
    int64_t maxUsers = -1;                    // --max-users N; -1 keeps all
    std::optional<int64_t> from;              // --from YYYY-MM-DD, first day kept
    std::optional<int64_t> to;                // --to YYYY-MM-DD, last day kept
    bool force = false;                       // --force: replace existing tables
    std::optional<DateOrder> dateOrder;       // --date-order dmy|mdy: dates with the year last
    int64_t utcOffsetSeconds = 0;             // --utc-offset +HH:MM: for seconds since 1970
    std::string utcOffsetText;                // as given, for the summary
    bool renumberUsers = false;               // --renumber-users: users numbered 1, 2, ... (users.csv)
    int64_t checkoutsPerHour = -1;            // --checkouts-per-hour N; -1 keeps all

    // Reading
    bool keepPlaceholders = false;            // --keep-placeholders: "-" and empty queries count

    // Choosing users, applied in this order: the filters (--users, --match, --match-regex,
    // --min-queries), then --sample, then --max-users.
    bool usersGiven = false;                  // --users LIST or --users @FILE
    std::vector<int32_t> users;               // --users LIST: the ids to keep
    std::string usersFile;                    // --users @FILE: the ids to keep, one per line
    std::vector<std::string> matchTexts;      // --match TEXT, repeatable: any of them
    std::vector<std::string> matchPatterns;   // --match-regex RE, repeatable: any of them
    int64_t sample = -1;                      // --sample N; -1 takes no sample
    uint64_t seed = 1;                        // --seed S: which sample
    bool seedGiven = false;
    bool checkoutsForKeptUsers = false;       // --checkouts-for-kept-users

    // Set by the run, not the command line: the numbers --renumber-users gives (null while
    // they are being collected).
    const UserNumbering* userNumbers = nullptr;
};

struct ParsedCommandLine {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::Convert;
    PrepareOptions options;
    std::string error;  // for UsageError
};

ParsedCommandLine parsePrepareCommandLine(int argc, const char* const* argv);

extern const char* const prepareHelpText;
