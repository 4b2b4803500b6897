#include "TableInput.h"

bool TableInput::open(const std::string& path, const std::vector<ColumnRequest>& requests,
                      const Settings& settings) {
    filePath = path;
    if (!reader.open(path, settings.delimiter, settings.quoting)) {
        return false;
    }
    if (!reader.next(headerFields)) {
        if (!reader.failed()) {
            errorText = path + ": has no header line";
        }
        return false;
    }
    std::string why;
    columns = findColumns(headerFields, requests, settings.namedColumns, why, settings.preferredKeywordsFrom);
    if (columns.empty()) {
        errorText = path + ": " + why;
        return false;
    }
    return true;
}

bool TableInput::next(Summary::Table& table, Progress* progress, int64_t bytesBefore) {
    while (reader.next(row)) {
        ++table.rowsRead;
        if (progress != nullptr) {
            progress->update(bytesBefore + reader.bytesRead(), table.rowsRead);
        }
        if (row.size() == headerFields.size()) {
            return true;
        }
        table.skip("wrong number of fields", fileNameOf(filePath), reader.recordLine());
    }
    return false;
}

TableInput::Settings inputSettings(const PrepareOptions& options, const std::vector<std::string>& namedColumns) {
    TableInput::Settings settings;
    settings.delimiter = options.delimiter;
    settings.quoting = options.quoting;
    settings.namedColumns = namedColumns;
    return settings;
}

bool forEachRow(const std::vector<std::string>& files, const std::vector<ColumnRequest>& requests,
                const TableInput::Settings& settings, Summary::Table& table, Progress* progress, int64_t bytesBefore,
                const std::function<bool(const TableInput&)>& visit, std::string& error) {
    for (const std::string& path : files) {
        TableInput input;
        if (!input.open(path, requests, settings)) {
            error = input.error();
            return false;
        }
        while (input.next(table, progress, bytesBefore)) {
            if (!visit(input)) {
                return true;
            }
        }
        if (input.failed()) {
            error = input.error();
            return false;
        }
        bytesBefore += input.size();
    }
    return true;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
