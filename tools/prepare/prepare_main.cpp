// satellites-prepare: converts published query and checkout logs into the two tables the
// satellites program reads. The usage is in PrepareOptions.cpp (--help).
#include "AtomicTable.h"
#include "Checkouts.h"
#include "ColumnFinder.h"
#include "PrepareOptions.h"
#include "Progress.h"
#include "QueryGrouping.h"
#include "Summary.h"
#include "Version.h"

#include <Poco/Exception.h>
#include <Poco/File.h>

#include <algorithm>
#include <iostream>
#include <limits>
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

int inputProblem(const Summary& summary, const std::string& message) {
    summary.print(std::cerr);
    std::cerr << program << ": " << message << "\n" << program << ": no table written\n";
    return exitInputProblem;
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Refuses to go on when a table would be replaced without --force, or DIR cannot be made.
std::string checkOutFolder(const PrepareOptions& options) {
    for (const char* name : {queryTable, checkoutTable}) {
        const std::string path = options.outFolder + "/" + name;
        if (!options.force && exists(path)) {
            return path + " exists; add --force to replace it";
        }
    }
    try {
        Poco::File(options.outFolder).createDirectories();
    } catch (const Poco::Exception& e) {
        return "cannot create " + options.outFolder + ": " + e.displayText();
    }
    return "";
}

int64_t bytesOf(const std::vector<std::string>& files) {
    int64_t total = 0;
    for (const std::string& path : files) {
        struct stat info {};
        if (stat(path.c_str(), &info) == 0) {
            total += info.st_size;
        }
    }
    return total;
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

int convert(const PrepareOptions& options) {
    const std::string folderProblem = checkOutFolder(options);
    if (!folderProblem.empty()) {
        return usageError(folderProblem);
    }
    Summary summary;
    std::string error;
    Catalogue catalogue;
    const Catalogue* catalogueUsed = nullptr;
    if (!options.catalogueFile.empty()) {
        if (!readCatalogue(options, summary.table("catalogue"), catalogue, error)) {
            return inputProblem(summary, error);
        }
        if (catalogue.titles.empty()) {
            return inputProblem(summary, options.catalogueFile + ": no usable rows");
        }
        catalogueUsed = &catalogue;
    }
    int64_t earliest = 0;
    if (options.days == DayNumbering::Serial && !findEarliest(options, catalogueUsed, earliest, error)) {
        return inputProblem(summary, error);
    }

    AtomicTable queries;
    AtomicTable checkouts;
    if (!queries.create(options.outFolder, queryTable) || !checkouts.create(options.outFolder, checkoutTable)) {
        return inputProblem(summary, queries.error().empty() ? checkouts.error() : queries.error());
    }
    const int64_t queryBytes = bytesOf(options.queryFiles);
    Progress progress(queryBytes + bytesOf(options.checkoutFiles));
    Summary::Table& queryCounts = summary.table("queries");
    if (!convertQueries(options, queryCounts, queries, earliest, &progress, error)) {
        return inputProblem(summary, error);
    }
    if (queryCounts.rowsWritten == 0) {
        return inputProblem(summary, "no usable queries found");
    }
    if (!options.checkoutFiles.empty()) {
        Summary::Table& checkoutCounts = summary.table("checkouts");
        if (!convertCheckouts(options, catalogueUsed, checkoutCounts, checkouts, earliest, &progress,
                              queryBytes, error)) {
            return inputProblem(summary, error);
        }
        if (checkoutCounts.rowsWritten == 0) {
            return inputProblem(summary, "no usable checkouts found");
        }
    }
    if (!queries.commit() || !checkouts.commit()) {
        return inputProblem(summary, queries.error().empty() ? checkouts.error() : queries.error());
    }
    summary.print(std::cerr);
    std::cerr << program << ": wrote " << queries.finalPath() << " and " << checkouts.finalPath() << "\n";
    return exitSuccess;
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
    try {
        return convert(parsed.options);
    } catch (const ColumnChoiceNeeded& e) {
        std::cerr << program << ": " << e.what() << "\n" << program << ": no table written\n";
        return exitUsage;
    }
}
