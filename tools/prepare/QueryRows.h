// The rows of the query logs, checked and filtered: a whole-number user id, a readable time,
// inside the --from/--to range. Everything else is counted in the summary.
#pragma once

#include "PrepareOptions.h"
#include "Progress.h"
#include "Summary.h"

#include <cstdint>
#include <functional>
#include <string>

struct QueryRow {
    int32_t user = 0;
    int64_t time = 0;  // seconds since 1970 (see TimeParser)
    std::string text;  // as read; cleaned when written
};

// Calls `visit` for every usable row of every query file, in file order, until it returns false.
// False with `error` set when a file cannot be read.
bool readQueryRows(const PrepareOptions& options, Summary::Table& table, Progress* progress,
                   const std::function<bool(QueryRow&)>& visit, std::string& error);

// The user id in `text` if it is a whole number that fits 32 bits (blanks around it allowed).
std::optional<int32_t> parseUserId(const std::string& text);
