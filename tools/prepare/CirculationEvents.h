// Circulation exports that log events, not loans: a library system's statistics export has a
// column saying what each row is (a loan, a return, a renewal, a local use), and counting
// returns as checkouts would be wrong without a word.
//
// The column is found by its values: one whose first rows are mostly (80 %) known event words,
// in the common spellings ("Checkout", "check-in", "ISSUE", "Rückgabe"). A column whose name
// says it logs events ("Event", "TransactionType", "Action") but whose values are not known
// ones is refused by name, since only the user knows what they mean. --event-column names it,
// --no-event-column says every row is a loan; --keep-renewals counts renewals as loans.
#pragma once

#include "PrepareOptions.h"
#include "Summary.h"
#include "TableInput.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class CirculationEvent { Loan, Return, Renewal, LocalUse, Other, Unknown };

// The event a value names, compared without case, spaces, hyphens, underscores or dots;
// Unknown for a value that names none known.
CirculationEvent circulationEventOf(std::string_view value);

class EventFilter {
public:
    explicit EventFilter(const PrepareOptions& options);

    // Finds the event column of the file `input` has open, if it has one. Throws
    // ColumnChoiceNeeded for a column the name of which says it logs events but whose values
    // are not known ones, or for an --event-column that is not in the header.
    void open(const TableInput& input);
    // Whether the current row of `input` is a loan (or a renewal, with --keep-renewals); the
    // other rows are counted by kind.
    bool keep(const TableInput& input);
    // How many rows of each kind were left out, when any were.
    void addNotes(Summary::Table& table) const;

private:
    std::string named;
    bool none;
    bool keepRenewals;
    std::optional<std::size_t> column;
    std::string columnName;  // of the first file's event column, for the summary
    std::array<int64_t, 6> leftOut{};
    std::string firstOther;
};
