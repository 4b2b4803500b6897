// Checkouts into the program's checkout table: the title from the title column or, through a
// catalogue keyed by item id, from the id; a readable time inside --from/--to.
#pragma once

#include "AtomicTable.h"
#include "CheckoutKeys.h"
#include "PrepareOptions.h"
#include "Progress.h"
#include "Summary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

struct Catalogue {
    std::unordered_map<std::string, std::string> titles;  // item id (trimmed) -> title as read
    std::string idColumnName;                              // to find the matching checkout column
    std::string someId;                                    // one id, for the message when none matches
};

// Reads the catalogue; rows with the wrong field count are skipped and counted in `table`.
bool readCatalogue(const PrepareOptions& options, Summary::Table& table, Catalogue& catalogue, std::string& error);

// Settles options.checkoutTimes from the checkout logs' time column (see TimeColumnSurvey.h).
// False with `error` set when a file cannot be read.
bool surveyCheckoutTimes(PrepareOptions& options, const Catalogue* catalogue, std::string& error);

// Calls `visit` with the title and time of every usable checkout. `catalogue` is null when
// checkouts carry their titles.
bool readCheckoutRows(const PrepareOptions& options, const Catalogue* catalogue, Summary::Table& table,
                      Progress* progress, int64_t bytesBefore,
                      const std::function<void(const std::string& title, int64_t time)>& visit, std::string& error);

// Writes the usable checkouts; with `keptDayHours`, only those on one of its days and hours
// (the others are counted in `leftOut`).
bool convertCheckouts(const PrepareOptions& options, const Catalogue* catalogue, const CheckoutKeys* keptDayHours,
                      Summary::Table& table, AtomicTable& out, int64_t earliest, Progress* progress,
                      int64_t bytesBefore, int64_t& leftOut, std::string& error);
