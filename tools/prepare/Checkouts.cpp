/*
 * Turns checkout logs into table lines of title, day and hour, taking titles from the log itself
 * or, by item id, from a catalogue. The catalogue has to be read first, because its titles and the
 * name of its id column steer the choice of the checkouts' id column. The survey then settles
 * options.checkoutTimes, which the time filter uses in the row pass. In that pass a row goes
 * through the event filter, the time filter and the title lookup before it reaches the visitor,
 * and convertCheckouts supplies a visitor that writes or samples lines.
 */
#include "Checkouts.h"

#include "CheckoutsPerHour.h"
#include "CirculationEvents.h"
#include "TimeColumnSurvey.h"
#include "RowTimeFilter.h"
#include "TableInput.h"
#include "TextCleaner.h"
#include "TimeParser.h"

#include <Poco/String.h>

#include <algorithm>
#include <optional>

namespace {

// Catalogue keys and looked-up checkout ids both pass through here, so "123 " in one file meets
// "123" in the other. Trimming one side alone would lose such matches.
std::string trimmed(std::string_view id) {
    return Poco::trim(std::string(id));
}

const ColumnRequest itemIdRequest{ColumnRole::ItemId, "item id", "id", {}, ""};
const ColumnRequest checkoutTimeRequest{ColumnRole::Time, "checkout time", "time", {"checkout"}, ""};
const ColumnRequest titleRequest{ColumnRole::Title, "title", "title", {}, ""};
// Differs from titleRequest in its last text, which points users whose logs hold ids and no titles
// to --catalogue.
const ColumnRequest checkoutTitleRequest{
    ColumnRole::Title, "title", "title", {},
    "checkouts that carry item ids instead take their titles from a catalogue (--catalogue FILE)"};

// Checkouts keyed the way the catalogue is: an id column sharing the catalogue id's keywords
// ranks first, and where names still tie, the column whose ids the catalogue holds wins.
TableInput::Settings checkoutSettings(const PrepareOptions& options, const Catalogue* catalogue) {
    // The option text follows the first column asked for: ids with a catalogue, titles without
    // one.
    TableInput::Settings settings = inputSettings(
        options, options.checkoutColumns, catalogue ? "--checkout-columns ID,TIME" : "--checkout-columns TITLE,TIME");
    if (catalogue != nullptr) {
        // The lambda holds the bare pointer, so the catalogue must outlive these settings.
        settings.itemIdFit = [catalogue](const std::vector<std::string>& ids) {
            const auto known = std::count_if(ids.begin(), ids.end(), [&](const std::string& id) {
                return catalogue->titles.count(trimmed(id)) > 0;
            });
            // A share from 0 to 1: with three of four ids in the catalogue the column scores 0.75.
            return double(known) / double(ids.size());
        };
    }
    // The rows read ahead show which column, if any, says what each row is (CirculationEvents.h).
    settings.sampled = !options.noEventColumn;
    return settings;
}

}  // namespace

bool readCatalogue(const PrepareOptions& options, Summary::Table& table, Catalogue& catalogue, std::string& error) {
    const std::vector<ColumnRequest> requests = {itemIdRequest, titleRequest};
    // Every member of an archive holds part of the catalogue: a checkout whose item stands in a
    // later member must find its title too.
    const bool read = forEachRow(
        {options.catalogueFile}, requests,
        inputSettings(options, options.catalogueColumns, "--catalogue-columns ID,TITLE"), table, nullptr, 0,
        [&](const TableInput& input) {
            // Only the first input's column name is kept; it later ranks the checkout columns and
            // appears in the error when no id matches.
            if (catalogue.idColumnName.empty()) {
                catalogue.idColumnName = input.columnName(0);
            }
        },
        [&](const TableInput& input) {
            input.checkEncoding(1, table);
            std::string id = trimmed(input.field(0));
            // Copied before the move below empties `id`. A blank id leaves this empty, so the next
            // row gets its turn.
            if (catalogue.someId.empty()) {
                catalogue.someId = id;
            }
            // emplace keeps the first title of a repeated id: after rows "7,A" and "7,B", item 7
            // is still A.
            catalogue.titles.emplace(std::move(id), std::string(input.field(1)));
            return true;
        },
        error);
    if (!read) {
        return false;
    }
    addEncodingNote(table);
    // Counts distinct ids, not rows: three rows that share two ids give 2.
    table.rowsWritten = int64_t(catalogue.titles.size());
    table.writtenWord = "kept";
    return true;
}

namespace {

// A checkout's title, or its item id when a catalogue holds the titles; then its time.
std::vector<ColumnRequest> checkoutRequests(const Catalogue* catalogue) {
    // Works on a copy, since the shared request is constant and the preference depends on this
    // catalogue.
    ColumnRequest idRequest = itemIdRequest;
    if (catalogue != nullptr) {
        idRequest.preferred = roleKeywordsIn(ColumnRole::ItemId, catalogue->idColumnName);
    }
    // The order fixes the field numbers used below: 0 is the title or id, 1 is the time.
    return {catalogue ? idRequest : checkoutTitleRequest, checkoutTimeRequest};
}

}  // namespace

// Uses the same requests and settings as readCheckoutRows, so that the survey and the later
// reading look for the same time column. It has to run before that reading, which builds its time
// filter from options.checkoutTimes.
bool surveyCheckoutTimes(PrepareOptions& options, const Catalogue* catalogue, std::string& error) {
    return surveyTimeColumn(options.checkoutFiles, checkoutRequests(catalogue), 1, checkoutSettings(options, catalogue),
                            options.digitTimes, options.checkoutTimes, error);
}

bool readCheckoutRows(const PrepareOptions& options, const Catalogue* catalogue, Summary::Table& table,
                      Progress* progress, int64_t bytesBefore,
                      const std::function<void(const std::string& title, int64_t time)>& visit, std::string& error) {
    const std::vector<ColumnRequest> requests = checkoutRequests(catalogue);
    RowTimeFilter times(options, options.checkoutTimes);
    EventFilter events(options);
    int64_t matched = 0;
    std::string unmatchedId;
    std::string idColumn;
    const bool read = forEachRow(
        options.checkoutFiles, requests, checkoutSettings(options, catalogue), table, progress, bytesBefore,
        [&](const TableInput& input) { events.open(input); },
        [&](const TableInput& input) {
            // Events are judged first, so a row left out as a return is not also counted for its
            // time.
            if (!events.keep(input)) {
                return true;
            }
            const std::optional<int64_t> time = times.keep(input, 1, table);
            if (!time) {
                return true;
            }
            if (catalogue == nullptr) {
                input.checkEncoding(0, table);
                visit(std::string(input.field(0)), *time);
                return true;
            }
            const std::string id = trimmed(input.field(0));
            auto it = catalogue->titles.find(id);
            // An unknown id costs only its own row, which is skipped and counted. The first one
            // that is not blank is remembered for the error below.
            if (it == catalogue->titles.end()) {
                table.skip("item id not in the catalogue", input.fileName(), input.line());
                if (unmatchedId.empty()) {
                    unmatchedId = id;
                    idColumn = input.columnName(0);
                }
                return true;
            }
            ++matched;
            visit(it->second, *time);
            return true;
        },
        error);
    // The notes are added even when reading failed, so the summary still tells what was left out
    // until then.
    events.addNotes(table);
    times.addNote(table);
    addEncodingNote(table);
    // Fails only if the files were read, no id matched and at least one id that is not blank was
    // looked up. A single match among thousands is enough to pass, and a log whose rows were all
    // filtered out earlier is no error here.
    if (read && catalogue != nullptr && matched == 0 && !unmatchedId.empty()) {
        error = "no checkout item id is in the catalogue: the checkouts' column " + idColumn + " holds ids such as " +
                quotedField(unmatchedId) + ", the catalogue's column " + catalogue->idColumnName + " ids such as " +
                quotedField(catalogue->someId) + "; name the matching columns with --checkout-columns ID,TIME and "
                "--catalogue-columns ID,TITLE";
        return false;
    }
    return read;
}

// Lines go to the table's temporary file, so the final table stays untouched until a commit.
// Failed writes do not show in the result: `out` remembers them and reports them when it is
// committed.
bool convertCheckouts(const PrepareOptions& options, const Catalogue* catalogue, const CheckoutKeys* keptDayHours,
                      Summary::Table& table, AtomicTable& out, int64_t earliest, Progress* progress,
                      int64_t bytesBefore, int64_t& leftOut, std::string& error) {
    std::string line;
    leftOut = 0;
    // Stays empty when the option is 0, which means no limit, and lines are then written as they
    // come.
    std::optional<CheckoutsPerHour> perHour;
    if (options.checkoutsPerHour > 0) {
        perHour.emplace(std::size_t(options.checkoutsPerHour), options.seed);
    }
    const bool read = readCheckoutRows(
        options, catalogue, table, progress, bytesBefore,
        [&](const std::string& title, int64_t time) {
            const DayHour dh = dayAndHour(time, options.days, earliest);
            // Tested before the sampling, so that checkouts on days and hours without a kept query
            // take no place in a sample.
            if (keptDayHours != nullptr && !keptDayHours->contains(dh)) {
                ++leftOut;
                return;
            }
            line.clear();
            appendCleanText(title, line);
            // A cleaned title Dune on day 3 at hour 14 becomes "Dune,3,14" and a line end.
            line += "," + std::to_string(dh.day) + "," + std::to_string(dh.hour) + "\n";
            if (perHour) {
                // offer() takes its string by value, so `line` can be reused for the next
                // checkout.
                perHour->offer(dh, line);
                return;
            }
            out.write(line);
            ++table.rowsWritten;
        },
        error);
    // This note has to come before the sample's share is added to `leftOut` below, or it would
    // blame this option for both.
    if (keptDayHours != nullptr) {
        table.notes.push_back(std::to_string(leftOut) +
                              " checkouts left out by --checkouts-for-kept-users (no kept query on their day and hour)");
    }
    if (perHour) {
        // Sampled lines can be written only now, since a later checkout may still push out an
        // earlier one while rows are read.
        for (const std::string& kept : perHour->take()) {
            out.write(kept);
            ++table.rowsWritten;
        }
        table.notes.push_back(std::to_string(perHour->leftOut()) + " checkouts left out by --checkouts-per-hour " +
                              std::to_string(options.checkoutsPerHour) + " (a uniform draw of each day and hour, seed " +
                              std::to_string(options.seed) + ")");
        // The caller gets the sum of both causes: 40 without a kept query and 25 not sampled give
        // 65.
        leftOut += perHour->leftOut();
    }
    return read;
}
