/*
 * Checks how a field's text becomes a 32-bit user id, or one of two refusals: not a whole number,
 * or a whole number out of range. It also checks which query texts count as placeholders.
 */
#include "QueryRows.h"

#include <gtest/gtest.h>

#include <string>

// Short plain ids take a quicker path than the rest; both must agree at the borders between them.
TEST(QueryUserId, ReadsWholeNumbersWithinThirtyTwoBits) {
    using Status = UserId::Status;
    // Lengths of nine and ten digits are tried with and without leading zeros, and both limits of
    // the range with the number just past them. In "12345678/" the slash is the character right
    // before '0' in ASCII, so a digit test that is off by one would let it in.
    const struct {
        std::string text;
        Status status;
        int32_t value;
    } cases[] = {
        {"0", Status::Read, 0},
        {"7", Status::Read, 7},
        {"999999999", Status::Read, 999999999},
        {"1000000000", Status::Read, 1000000000},
        {"000000012", Status::Read, 12},
        {"0000000012", Status::Read, 12},
        {"2147483647", Status::Read, 2147483647},
        {"2147483648", Status::BeyondRange, 0},
        {"-2147483648", Status::Read, -2147483647 - 1},
        {"-2147483649", Status::BeyondRange, 0},
        {"99999999999999999999999", Status::BeyondRange, 0},
        {" 42 ", Status::Read, 42},
        {"+42", Status::Read, 42},
        {"-42", Status::Read, -42},
        {"", Status::NotWholeNumber, 0},
        {" ", Status::NotWholeNumber, 0},
        {"+", Status::NotWholeNumber, 0},
        {"+-4", Status::NotWholeNumber, 0},
        {"12a", Status::NotWholeNumber, 0},
        {"1 2", Status::NotWholeNumber, 0},
        {"\t12\r", Status::Read, 12},  // blanks of any kind around it, as in --users files
        {"12345678/", Status::NotWholeNumber, 0},
        {"1.5", Status::NotWholeNumber, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        const UserId id = parseUserId(c.text);
        EXPECT_EQ(id.status, c.status);
        // The value counts only when the id was read; the zeros in the refused cases are not
        // checked.
        if (c.status == Status::Read) {
            EXPECT_EQ(id.value, c.value);
        }
    }
}

TEST(PlaceholderQuery, IsADashOrNothingBetweenSpaces) {
    for (const char* text : {"", "-", " - ", "   ", " -"}) {
        EXPECT_TRUE(isPlaceholderQuery(text)) << '"' << text << '"';
    }
    // One dash at most may stand among the spaces. A second dash, even apart from the first, makes
    // the text a real query.
    for (const char* text : {"x", "-x", "--", "- -", " x", "x -"}) {
        EXPECT_FALSE(isPlaceholderQuery(text)) << '"' << text << '"';
    }
}
