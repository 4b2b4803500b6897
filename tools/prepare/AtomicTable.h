// An output table written to a temporary file beside its final name and renamed into place only
// when complete, so that an interrupted or failed run leaves no half table and an existing table
// stays as it was. SIGINT, SIGTERM and SIGHUP remove the temporary file before the process ends.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
    // Flushes, closes and renames into place. False with error() set on failure.
    bool commit();

    const std::string& finalPath() const { return target; }
    const std::string& error() const { return errorText; }

private:
    bool fail(const std::string& what);
    void discard();

    std::FILE* file = nullptr;
    std::string temporary;
    std::string target;
    std::string errorText;
    bool writeFailed = false;
};
