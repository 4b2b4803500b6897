#include "Checkouts.h"

#include "QueryRows.h"
#include "TableInput.h"
#include "TextCleaner.h"
#include "TimeParser.h"

#include <Poco/String.h>

namespace {

TableInput::Settings settingsFor(const PrepareOptions& options, const std::vector<std::string>& named) {
    TableInput::Settings settings;
    settings.delimiter = options.delimiter;
    settings.quoting = options.quoting;
    settings.namedColumns = named;
    return settings;
}

}  // namespace

bool readCatalogue(const PrepareOptions& options, Summary::Table& table, Catalogue& catalogue, std::string& error) {
    TableInput input;
    const std::vector<ColumnRequest> requests = {{ColumnRole::ItemId, "item id"}, {ColumnRole::Title, "title"}};
    if (!input.open(options.catalogueFile, requests, settingsFor(options, options.catalogueColumns))) {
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
    TableInput::Settings settings = settingsFor(options, options.checkoutColumns);
    if (catalogue != nullptr) {
        settings.preferredKeywordsFrom = catalogue->idColumnName;
    }
    int64_t outside = 0;
    for (const std::string& path : options.checkoutFiles) {
        TableInput input;
        if (!input.open(path, requests, settings)) {
            error = input.error();
            return false;
        }
        const std::string name = fileNameOf(path);
        while (input.next(table, progress, bytesBefore)) {
            const std::optional<int64_t> time = parseRecordTime(input.field(1));
            if (!time) {
                table.skip("time cannot be read", name, input.line());
                continue;
            }
            if (!insideDateRange(options, *time)) {
                ++outside;
                continue;
            }
            if (catalogue == nullptr) {
                visit(input.field(0), *time);
                continue;
            }
            auto it = catalogue->titles.find(Poco::trim(input.field(0)));
            if (it == catalogue->titles.end()) {
                table.skip("item id not in the catalogue", name, input.line());
                continue;
            }
            visit(it->second, *time);
        }
        if (input.failed()) {
            error = input.error();
            return false;
        }
        bytesBefore += input.size();
    }
    noteOutsideRange(table, outside);
    return true;
}

bool convertCheckouts(const PrepareOptions& options, const Catalogue* catalogue, Summary::Table& table,
                      AtomicTable& out, int64_t earliest, Progress* progress, int64_t bytesBefore,
                      std::string& error) {
    std::string line;
    return readCheckoutRows(
        options, catalogue, table, progress, bytesBefore,
        [&](const std::string& title, int64_t time) {
            const DayHour dh = dayAndHour(time, options.days, earliest);
            line.clear();
            appendCleanText(title, line);
            line += "," + std::to_string(dh.day) + "," + std::to_string(dh.hour) + "\n";
            out.write(line);
            ++table.rowsWritten;
        },
        error);
}
