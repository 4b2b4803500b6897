/*
 * Predicts the count lines from raw file bytes: rowsOf does the cutting and filtering, and both
 * counts are built on its rows.
 */
#include "TableModel.h"

#include <sstream>

namespace tablemodel {

std::vector<std::string> rowsOf(const std::string& fileBytes) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < fileBytes.size()) {
        std::size_t end = fileBytes.find('\n', start);
        if (end == std::string::npos) {
            end = fileBytes.size();
        }
        const std::string line = fileBytes.substr(start, end - start);
        if (!line.empty() && line[0] != '#') {
            rows.push_back(line);
        }
        // After a last line without a line feed this is size + 1, which still ends the loop.
        start = end + 1;
    }
    return rows;
}

int userIdOf(const std::string& row) {
    std::istringstream field(row.substr(0, row.find(',')));
    int id = 0;
    field >> id;  // on overflow the stream stores the bound
    return id;
}

std::size_t systemsIn(const std::string& queryFileBytes) {
    const std::vector<std::string> rows = rowsOf(queryFileBytes);
    std::size_t systems = 0;
    std::size_t run = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool sameUser = run > 0 && userIdOf(rows[i]) == userIdOf(rows[i - 1]);
        if (!sameUser) {
            // A run is judged when the user changes: 10 rows of user 7, then 9 of user 8, add 1
            // here and 0 at the return, which judges the last run.
            systems += run >= 10 ? 1 : 0;
            run = 0;
        }
        ++run;
    }
    return systems + (run >= 10 ? 1 : 0);
}

std::size_t pillarsIn(const std::string& checkoutFileBytes) {
    return rowsOf(checkoutFileBytes).size();
}

}  // namespace tablemodel
