// Output tables written to temporary files beside their final names and put in place only when
// complete, so that an interrupted or failed run leaves no half table and the tables in place
// stay as they were. Tables put in place together (commitTogether) are all replaced or none.
// A signal that ends the run removes the temporary files (see SignalCleanup.h).
#pragma once

#include "SignalCleanup.h"

#include <string>
#include <string_view>
#include <vector>

enum class Commit {
    Written,        // every table in place and flushed to the disk
    NothingWritten, // a table could not be put in place; every old table is back as it was
    Mixed,          // ... and an old table could not be put back; the error says where it is
};

class AtomicTable {
public:
    AtomicTable() = default;
    ~AtomicTable();  // removes the temporary file unless committed
    AtomicTable(const AtomicTable&) = delete;
    AtomicTable& operator=(const AtomicTable&) = delete;

    // Creates the temporary file for `folder`/`name`. False with error() set on failure.
    bool create(const std::string& folder, const std::string& name);
    void write(std::string_view text);
    // Empties the temporary file, for a second attempt at the same table.
    bool restart();
    // Puts this table alone in place (see commitTogether). False with error() set on failure.
    bool commit();

    const std::string& finalPath() const { return target; }
    const std::string& error() const { return errorText; }

private:
    friend struct TableSwap;
    friend Commit commitTogether(const std::vector<AtomicTable*>& tables, std::string& error);

    bool fail(const std::string& what);
    void flushPending();
    void putOut(std::string_view bytes);
    void startWriteback();
    // Flushes the file to the disk and gives it the mode of the table it replaces, or the usual
    // mode of a new file. False with error() set on failure.
    bool finish();
    void discard();

    int fd = -1;
    std::string pending;      // written out a mebibyte at a time
    long long fileBytes = 0;  // what the file holds
    long long writebackFrom = 0;
    int writeError = 0;       // errno of the first failed write
    std::string folder;
    std::string temporary;
    std::string target;
    std::string errorText;
    signalCleanup::Step cleanup = -1;
};


// Replaces the tables' final files with what was written, all of them or none: each old table
// is kept aside until every new one is in place, and put back if one fails. A replaced table
// keeps the mode of the old one. `error` says what failed; with Written it is empty unless the
// folder could not be flushed to the disk.
Commit commitTogether(const std::vector<AtomicTable*>& tables, std::string& error);
