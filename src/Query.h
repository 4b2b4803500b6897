// One row of the query table.
#pragma once

#include <string>

struct Query {
    std::string text;  // column 1
    int userId = 0;    // column 0
    int day = 0;       // column 2 times dayFactor: scene x
    int hour = 0;      // column 3 times hourFactor: scene z
};
