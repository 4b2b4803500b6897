// Queries into the program's query table: one query per (user, text, time) unless clicks are
// kept, each user's queries together and in time order, users filtered by --min-queries and
// --max-users.
//
// Input sorted by user, as published logs are, streams: only one user's rows are held at a
// time. Input that is not sorted by user is noticed on the way, the output so far is dropped,
// and the rows are read again into memory and grouped there: 24 bytes per row plus the query
// texts, and while sorting up to half the 24-byte part again for the sort's buffer.
#pragma once

#include "AtomicTable.h"
#include "PrepareOptions.h"
#include "Progress.h"
#include "QueryRows.h"
#include "Summary.h"

#include <cstdint>
#include <string>
#include <vector>

// Takes one user's rows in input order and writes what the options keep.
class UserBlockWriter {
public:
    UserBlockWriter(const PrepareOptions& options, Summary::Table& table, AtomicTable& out, int64_t earliest);

    // Appends a row of the current user.
    void add(const QueryRow& row);
    // Writes the current user's queries (if kept) and starts the next user.
    void finishUser();
    // True once --max-users users are written: the rest of the input changes nothing.
    bool full() const;
    // Adds the notes on merged clicks and dropped users to the summary.
    void addNotes();

    int64_t usersWritten() const { return written; }

private:
    struct Entry {
        int64_t time;
        std::string text;
    };
    const PrepareOptions& options;
    Summary::Table& table;
    AtomicTable& out;
    int64_t earliest;
    int32_t user = 0;
    std::vector<Entry> entries;
    std::size_t used = 0;  // entries in use; the rest keep their buffers for the next user
    std::string line;
    int64_t written = 0;
    int64_t mergedClicks = 0;
    int64_t droppedUsers = 0;
    int64_t droppedQueries = 0;
};

// Converts the query files into `out`. False with `error` set when an input cannot be read.
bool convertQueries(const PrepareOptions& options, Summary::Table& table, AtomicTable& out, int64_t earliest,
                    Progress* progress, std::string& error);
