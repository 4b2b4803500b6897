// --renumber-users: users whose ids are not whole numbers (UUIDs, hashes, names) get the
// numbers 1, 2, ... in the order of their ids, every user of the query logs alike so that no
// number is given twice; users.csv keeps the key (number, id) beside the tables.
#pragma once

#include "AtomicTable.h"
#include "PrepareOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern const char* const userKeyTable;  // "users.csv"

class UserNumbering {
public:
    // Numbers the user ids of the query logs' usable rows: one pass over them. False with
    // `error` set when a file cannot be read or the users are more than the program can number.
    bool collect(const PrepareOptions& options, std::string& error);

    // The number of the user id `id` (blanks around it allowed), when collect() saw it.
    std::optional<int32_t> number(std::string_view id) const;
    // The id numbered `number` (from 1 to size()).
    const std::string& id(int32_t number) const { return ids[std::size_t(number) - 1]; }
    std::size_t size() const { return ids.size(); }
    // users.csv: a header, then "number,id" per user, the id quoted where it needs to be.
    void write(AtomicTable& out) const;

private:
    std::vector<std::string> ids;  // sorted; the number of ids[i] is i + 1
};
