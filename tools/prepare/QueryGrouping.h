// Queries into the program's query table: each user's rows gathered, put in time order and
// repeats merged (one query per user, text and time unless --keep-clicks), then offered to the
// user selection (UserSelection.h) and, when kept, written, users in the order of their ids.
//
// Input sorted by user, as published logs are, streams: only one user's rows are held at a
// time. Input that is not sorted by user is noticed on the way, the output so far is dropped,
// and the rows are read again into memory and grouped there: 24 bytes per row plus the query
// texts and some 40 bytes per user.
#pragma once

#include "AtomicTable.h"
#include "CheckoutKeys.h"
#include "PrepareOptions.h"
#include "Progress.h"
#include "Summary.h"
#include "SystemForecast.h"
#include "UserSelection.h"

#include <cstdint>
#include <string>
#include <vector>

// Puts one user's queries in time order (equal times by text, so that the order of the input
// does not matter) and, unless --keep-clicks, merges repeats of the same text and time wherever
// they stood. Returns how many were merged.
std::size_t orderAndMerge(UserQueries& user, bool keepClicks);

// What the kept queries tell the rest of the run.
struct KeptQueries {
    SystemForecast forecast;
    CheckoutKeys dayHours;  // filled only for --checkouts-for-kept-users
};

// Converts the query files into `out`. `ids`: the users --users names. False with `error` set
// when an input cannot be read.
bool convertQueries(const PrepareOptions& options, const std::vector<std::string>& ids, Summary::Table& table,
                    AtomicTable& out, int64_t earliest, Progress* progress, KeptQueries& kept, std::string& error);
