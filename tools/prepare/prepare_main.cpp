// satellites-prepare: converts published query and checkout logs into the two tables the
// satellites program reads. The usage is in PrepareOptions.cpp (--help).
#include "AtomicTable.h"
#include "Checkouts.h"
#include "ColumnFinder.h"
#include "DateOrderJudge.h"
#include "InputSource.h"
#include "OutputFolder.h"
#include "PrepareOptions.h"
#include "ProgramFont.h"
#include "Progress.h"
#include "QueryGrouping.h"
#include "QueryRows.h"
#include "Summary.h"
#include "UserIdList.h"
#include "UserNumbering.h"
#include "Version.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace {

constexpr int exitSuccess = 0;
constexpr int exitInputProblem = 1;
constexpr int exitUsage = 2;

const char* const program = "satellites-prepare";
const char* const queryTable = "varo_data.csv";
const char* const checkoutTable = "tesk_data.csv";

int usageError(const std::string& message) {
    std::cerr << program << ": " << message << "\nTry '" << program << " --help'.\n";
    return exitUsage;
}

int inputProblem(Summary summary, const std::string& message) {
    summary.nothingWritten();
    summary.print(std::cerr);
    std::cerr << program << ": " << message << "\n" << program << ": no table written\n";
    return exitInputProblem;
}

// What only the user can settle (which column, which order of day and month): nothing written.
int choiceNeeded(const std::exception& e) {
    std::cerr << program << ": " << e.what() << "\n" << program << ": no table written\n";
    return exitUsage;
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// A folder (or a device, a pipe) where a table goes is not a table to replace.
bool existsAndIsNoFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Without --checkouts an existing checkout table is left alone; only a folder without one gets
// an empty table, so that the program finds both.
bool writesCheckouts(const PrepareOptions& options) {
    return !options.checkoutFiles.empty() || !exists(options.outFolder + "/" + checkoutTable);
}

// Why the run may not go on: a table it would replace without --force (a usage error), or
// something that is not a file where a table goes (an output problem).
struct Refusal {
    std::string message;
    bool usage = true;
};

Refusal refusal(const PrepareOptions& options, bool withCheckoutTable) {
    std::vector<const char*> written = {queryTable};
    if (withCheckoutTable) {
        written.push_back(checkoutTable);
    }
    if (options.renumberUsers) {
        written.push_back(userKeyTable);
    }
    for (const char* name : written) {
        const std::string path = options.outFolder + "/" + name;
        if (existsAndIsNoFile(path)) {
            return {path + " is a folder or another kind of file, not a table; move it away or choose another --out",
                    false};
        }
        if (!options.force && exists(path)) {
            return {path + " exists; add --force to replace it"};
        }
    }
    return {};
}

// Days counted from the earliest record need that record before anything is written: one
// extra pass over the times.
bool findEarliest(const PrepareOptions& options, const Catalogue* catalogue, int64_t& earliest, std::string& error) {
    earliest = std::numeric_limits<int64_t>::max();
    Summary scratch;
    const bool queries = readQueryRows(
        options, scratch.table("queries"), nullptr,
        [&](QueryRow& row) {
            earliest = std::min(earliest, row.time);
            return true;
        },
        error);
    return queries && readCheckoutRows(
                          options, catalogue, scratch.table("checkouts"), nullptr, 0,
                          [&](const std::string&, int64_t time) { earliest = std::min(earliest, time); }, error);
}

// Reads the inputs and writes the tables into the existing out folder; the exit status.
int convertInto(PrepareOptions options, bool withCheckoutTable) {
    const int64_t queryBytes = totalBytes(options.queryFiles);
    Progress progress(queryBytes + totalBytes(options.checkoutFiles));
    Summary summary;
    auto fail = [&](const std::string& message) {
        progress.clear();
        return inputProblem(summary, message);
    };
    std::string error;
    // The list first: a mistake in it should not wait for the inputs to be read.
    std::vector<int32_t> ids = options.users;
    if (!options.usersFile.empty() && !readUserFile(options.usersFile, ids, error)) {
        return fail(error);
    }
    // A pipe is copied only while a reading of it may follow: the catalogue is read once, the
    // passes that only look come next, the pass that writes the queries reads them again only
    // when they are not sorted by user, and the checkouts are read last.
    inputCopies::expect(inputCopies::LaterReading::None);
    Catalogue catalogue;
    const Catalogue* catalogueUsed = nullptr;
    if (!options.catalogueFile.empty()) {
        if (!readCatalogue(options, summary.table("catalogue"), catalogue, error)) {
            return fail(error);
        }
        if (catalogue.titles.empty()) {
            return fail(options.catalogueFile + ": no usable rows");
        }
        catalogueUsed = &catalogue;
    }
    inputCopies::expect(inputCopies::LaterReading::Certain);
    UserNumbering userNumbers;
    if (options.renumberUsers) {
        if (!userNumbers.collect(options, error)) {
            return fail(error);
        }
        options.userNumbers = &userNumbers;
    }
    int64_t earliest = 0;
    if (options.days == DayNumbering::Serial && !findEarliest(options, catalogueUsed, earliest, error)) {
        return fail(error);
    }

    AtomicTable queries;
    AtomicTable checkouts;
    std::vector<AtomicTable*> tables = {&queries};
    if (withCheckoutTable) {
        tables.push_back(&checkouts);
    }
    for (AtomicTable* table : tables) {
        if (!table->create(options.outFolder, table == &queries ? queryTable : checkoutTable)) {
            return fail(table->error());
        }
    }
    Summary::Table& queryCounts = summary.table("queries");
    KeptQueries kept;
    inputCopies::expect(inputCopies::LaterReading::Possible);
    if (!convertQueries(options, ids, queryCounts, queries, earliest, &progress, kept, error)) {
        return fail(error);
    }
    if (queryCounts.rowsWritten == 0) {
        const bool choosing = options.usersGiven || !options.matchTexts.empty() || !options.matchPatterns.empty();
        return fail(choosing ? "no user with usable queries passes --users, --match or --match-regex"
                             : "no usable queries found");
    }
    if (!options.checkoutFiles.empty()) {
        Summary::Table& checkoutCounts = summary.table("checkouts");
        const CheckoutKeys* keptDayHours = options.checkoutsForKeptUsers ? &kept.dayHours : nullptr;
        int64_t leftOut = 0;
        inputCopies::expect(inputCopies::LaterReading::None);
        if (!convertCheckouts(options, catalogueUsed, keptDayHours, checkoutCounts, checkouts, earliest, &progress,
                              queryBytes, leftOut, error)) {
            return fail(error);
        }
        // Usable checkouts that --checkouts-for-kept-users leaves out are an answer, not a fault.
        if (checkoutCounts.rowsWritten + leftOut == 0) {
            return fail("no usable checkouts found");
        }
        kept.forecast.addPillars(checkoutCounts.rowsWritten);
    }
    std::vector<AtomicTable*> committed = tables;
    AtomicTable userKey;
    if (options.renumberUsers) {
        if (!userKey.create(options.outFolder, userKeyTable)) {
            return fail(userKey.error());
        }
        userNumbers.write(userKey);
        committed.push_back(&userKey);
    }
    AtomicTable font;
    bool fontStaged = false;
    std::string fontSaid;
    if (!stageProgramFont(options.outFolder, font, fontStaged, fontSaid, error)) {
        return fail(error);
    }
    if (fontStaged) {
        committed.push_back(&font);
    }
    const Commit commit = commitTogether(committed, error);
    if (commit == Commit::NothingWritten) {
        return fail(error);
    }
    progress.clear();
    summary.print(std::cerr);
    if (commit == Commit::Mixed) {
        std::cerr << program << ": " << error << "\n";
        return exitInputProblem;
    }
    std::cerr << program << ": wrote " << queries.finalPath();
    if (tables.size() == 2) {
        std::cerr << " and " << checkouts.finalPath() << "\n";
    } else {
        std::cerr << "\n" << program << ": left " << options.outFolder << "/" << checkoutTable << " as it was (no --checkouts)\n";
    }
    if (!options.renumberUsers && exists(options.outFolder + "/" + userKeyTable)) {
        std::cerr << program << ": warning: " << options.outFolder << "/" << userKeyTable
                  << " is the key of an earlier run with --renumber-users, not of these tables\n";
    }
    if (options.renumberUsers) {
        std::cerr << program << ": numbered " << userNumbers.size() << " users 1 to " << userNumbers.size()
                  << " in the order of their ids (--renumber-users); the key is " << userKey.finalPath() << "\n";
    }
    if (!fontSaid.empty()) {
        std::cerr << program << ": " << fontSaid << "\n";
    }
    if (!error.empty()) {
        std::cerr << program << ": warning: " << error << "\n";
    }
    std::cerr << kept.forecast.line(options.outFolder, tables.size() == 2) << "\n";
    return exitSuccess;
}

int convert(const PrepareOptions& options) {
    // Decided once, before the folder is touched: what is refused and what is written agree.
    const bool withCheckoutTable = writesCheckouts(options);
    const Refusal refused = refusal(options, withCheckoutTable);
    if (!refused.message.empty()) {
        return refused.usage ? usageError(refused.message) : inputProblem(Summary{}, refused.message);
    }
    OutputFolder folder;
    std::string error;
    if (!folder.create(options.outFolder, error)) {
        return inputProblem(Summary{}, error);
    }
    inputCopies::setFolder(options.outFolder);
    int status = exitSuccess;
    try {
        status = convertInto(options, withCheckoutTable);
    } catch (const ColumnChoiceNeeded& e) {
        status = choiceNeeded(e);
    } catch (const DateOrderNeeded& e) {
        status = choiceNeeded(e);
    } catch (const std::bad_alloc&) {
        // Unwound: the temporary files are gone. Only an unsorted query log is held whole.
        status = inputProblem(Summary{}, "out of memory; a query log that is not sorted by user is grouped in "
                                         "memory: sort it by user id first (or convert fewer files at once)");
    }
    if (status != exitSuccess) {
        folder.removeCreated();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = parsePrepareCommandLine(argc, argv);
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
        std::cout << prepareHelpText;
        return exitSuccess;
    case ParsedCommandLine::Action::Version:
        std::cout << program << " " << satellitesVersion << "\n";
        return exitSuccess;
    case ParsedCommandLine::Action::UsageError:
        return usageError(parsed.error);
    case ParsedCommandLine::Action::Convert:
        break;
    }
    return convert(parsed.options);
}
