// Queries into the program's query table: one query per (user, text, time) unless clicks are
// kept, each user's queries together and in time order, users chosen by UserSelection.
//
// Input sorted by user, as published logs are, streams: only one user's rows are held at a
// time. Input that is not sorted by user is noticed on the way, the output so far is dropped,
// and the rows are read again into memory and grouped there: 24 bytes per row plus the query
// texts, and while sorting up to half the 24-byte part again for the sort's buffer.
#pragma once

#include "AtomicTable.h"
#include "CheckoutKeys.h"
#include "PrepareOptions.h"
#include "Progress.h"
#include "QueryRows.h"
#include "Summary.h"
#include "SystemForecast.h"
#include "UserSelection.h"

#include <cstdint>
#include <string>
#include <vector>

// What the kept queries tell the rest of the run.
struct KeptQueries {
    SystemForecast forecast;
    CheckoutKeys dayHours;  // filled only for --checkouts-for-kept-users
};

// Takes one user's rows in input order and writes what the options keep.
class UserBlockWriter {
public:
    // `ids`: the users --users names.
    UserBlockWriter(const PrepareOptions& options, const std::vector<int32_t>& ids, Summary::Table& table,
                    AtomicTable& out, int64_t earliest);

    // Appends a row of the current user.
    void add(const QueryRow& row);
    // Hands the current user's queries to the selection and starts the next user.
    void finishUser();
    // True once no later user can be written: the rest of the input changes nothing.
    bool full() const;
    // After the last user: writes what the selection still holds and adds the notes on merged
    // clicks and on the users kept and left out to the summary.
    void finish(bool readToTheEnd);

    KeptQueries& kept() { return keptQueries; }

private:
    void write(int32_t user, const TimedQuery* first, const TimedQuery* last);

    const PrepareOptions& options;
    Summary::Table& table;
    AtomicTable& out;
    int64_t earliest;
    UserSelection selection;
    KeptQueries keptQueries;
    int32_t user = 0;
    std::vector<TimedQuery> entries;
    std::size_t used = 0;  // entries in use; the rest keep their buffers for the next user
    std::string line;
    int64_t mergedClicks = 0;
};

// Converts the query files into `out`. False with `error` set when an input cannot be read.
bool convertQueries(const PrepareOptions& options, const std::vector<int32_t>& ids, Summary::Table& table,
                    AtomicTable& out, int64_t earliest, Progress* progress, KeptQueries& kept, std::string& error);
