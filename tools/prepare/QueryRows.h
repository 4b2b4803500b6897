// The rows of the query logs, checked and filtered: a whole-number user id the program can hold,
// a readable time inside the --from/--to range, and (unless --keep-placeholders) a query text
// that is not a placeholder. Everything else is counted in the summary.
#pragma once

#include "PrepareOptions.h"
#include "Progress.h"
#include "Summary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct QueryRow {
    int32_t user = 0;
    int64_t time = 0;  // seconds since 1970 (see TimeParser)
    std::string_view text;  // as read, valid only during the visit; cleaned when written
};

// Calls `visit` for every usable row of every query file, in file order, until it returns false.
// False with `error` set when a file cannot be read.
bool readQueryRows(const PrepareOptions& options, Summary::Table& table, Progress* progress,
                   const std::function<bool(QueryRow&)>& visit, std::string& error);

struct UserId {
    enum class Status { Read, NotWholeNumber, BeyondRange };
    Status status = Status::NotWholeNumber;
    int32_t value = 0;
};

// The user id in `text` (blanks around it allowed). The program holds user ids in 32 bits, so a
// whole number beyond them is told apart from text.
UserId parseUserId(std::string_view text);

// What published logs write where a query was withheld or empty: "-", or nothing.
bool isPlaceholderQuery(std::string_view text);
