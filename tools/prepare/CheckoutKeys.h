// The day-and-hour pairs of the kept queries, for --checkouts-for-kept-users. The program
// draws a checkout for a selected user when its day and hour equal one of the user's queries'
// (compared as day x 2 and hour x 6 in floats, exact for every day and hour these tables can
// hold), so a checkout whose pair is in none of the kept queries is never drawn for anyone.
#pragma once

#include "TimeParser.h"

#include <cstdint>
#include <unordered_set>

class CheckoutKeys {
public:
    void add(DayHour dayHour) { keys.insert(key(dayHour)); }
    bool contains(DayHour dayHour) const { return keys.count(key(dayHour)) > 0; }

private:
    static uint64_t key(DayHour dayHour) {
        return (uint64_t(uint32_t(dayHour.day)) << 32) | uint32_t(dayHour.hour);
    }
    std::unordered_set<uint64_t> keys;
};
