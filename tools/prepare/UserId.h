// User ids as logs write them. The program holds user ids in 32 bits, so a whole number beyond
// them is told apart from text.
#pragma once

#include <cstdint>
#include <string_view>

struct UserId {
    enum class Status { Read, NotWholeNumber, BeyondRange };
    Status status = Status::NotWholeNumber;
    int32_t value = 0;
};

// The user id in `text`, spaces around it allowed.
UserId parseUserId(std::string_view text);
