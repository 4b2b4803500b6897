#include "Checkouts.h"

#include "RowTimeFilter.h"
#include "TableInput.h"
#include "TextCleaner.h"
#include "TimeParser.h"

#include <Poco/String.h>

bool readCatalogue(const PrepareOptions& options, Summary::Table& table, Catalogue& catalogue, std::string& error) {
    TableInput input;
    const std::vector<ColumnRequest> requests = {{ColumnRole::ItemId, "item id"}, {ColumnRole::Title, "title"}};
    if (!input.open(options.catalogueFile, requests, inputSettings(options, options.catalogueColumns))) {
        error = input.error();
        return false;
    }
    catalogue.idColumnName = input.columnName(0);
    while (input.next(table)) {
        catalogue.titles.emplace(Poco::trim(input.field(0)), input.field(1));
    }
    if (input.failed()) {
        error = input.error();
        return false;
    }
    table.rowsWritten = int64_t(catalogue.titles.size());
    table.writtenWord = "kept";
    return true;
}

bool readCheckoutRows(const PrepareOptions& options, const Catalogue* catalogue, Summary::Table& table,
                      Progress* progress, int64_t bytesBefore,
                      const std::function<void(const std::string& title, int64_t time)>& visit, std::string& error) {
    const std::vector<ColumnRequest> requests = {
        catalogue ? ColumnRequest{ColumnRole::ItemId, "item id"} : ColumnRequest{ColumnRole::Title, "title"},
        {ColumnRole::Time, "checkout time"}};
    TableInput::Settings settings = inputSettings(options, options.checkoutColumns);
    if (catalogue != nullptr) {
        settings.preferredKeywordsFrom = catalogue->idColumnName;
    }
    RowTimeFilter times(options);
    const bool read = forEachRow(
        options.checkoutFiles, requests, settings, table, progress, bytesBefore,
        [&](const TableInput& input) {
            const std::optional<int64_t> time = times.keep(input, 1, table);
            if (!time) {
                return true;
            }
            if (catalogue == nullptr) {
                visit(input.field(0), *time);
                return true;
            }
            auto it = catalogue->titles.find(Poco::trim(input.field(0)));
            if (it == catalogue->titles.end()) {
                table.skip("item id not in the catalogue", fileNameOf(input.path()), input.line());
                return true;
            }
            visit(it->second, *time);
            return true;
        },
        error);
    times.addNote(table);
    return read;
}

bool convertCheckouts(const PrepareOptions& options, const Catalogue* catalogue, const CheckoutKeys* keptDayHours,
                      Summary::Table& table, AtomicTable& out, int64_t earliest, Progress* progress,
                      int64_t bytesBefore, int64_t& leftOut, std::string& error) {
    std::string line;
    leftOut = 0;
    const bool read = readCheckoutRows(
        options, catalogue, table, progress, bytesBefore,
        [&](const std::string& title, int64_t time) {
            const DayHour dh = dayAndHour(time, options.days, earliest);
            if (keptDayHours != nullptr && !keptDayHours->contains(dh)) {
                ++leftOut;
                return;
            }
            line.clear();
            appendCleanText(title, line);
            line += "," + std::to_string(dh.day) + "," + std::to_string(dh.hour) + "\n";
            out.write(line);
            ++table.rowsWritten;
        },
        error);
    if (keptDayHours != nullptr) {
        table.notes.push_back(std::to_string(leftOut) +
                              " checkouts left out by --checkouts-for-kept-users (no kept query on their day and hour)");
    }
    return read;
}
