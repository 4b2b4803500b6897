/*
 * Decides whether a query matches one of several plain texts or regular expressions, and checks it
 * on a table of cases. Plain texts ignore the case of letters, also beyond ASCII, while patterns
 * respect it unless they say (?i). Both see the query as it is shown, with commas and tabs as
 * spaces and broken UTF-8 replaced.
 */
#include "QueryMatcher.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryMatcher, TextsMatchWithLettersFoldedAndAsTheProgramShowsTheQuery) {
    // Cleaning explains the comma cases: the text "paris, france" becomes two words with two
    // spaces between, while the query "Paris,France" has one space and so does not match.
    const struct {
        const char* name;
        std::vector<std::string> texts;
        std::vector<std::string> patterns;
        const char* query;
        bool matches;
    } cases[] = {
        {"ascii, any case", {"PiZZa"}, {}, "cheap pizza near me", true},
        {"Latin-1 capitals", {"école"}, {}, "ÉCOLE DES BEAUX-ARTS", true},
        {"Latin Extended-A", {"łódź"}, {}, "hotels ŁÓDŹ", true},
        {"Greek capitals", {"σα"}, {}, "ΣΑ", true},
        {"accents count", {"ecole"}, {}, "école", false},
        {"ß is not ss", {"straße"}, {}, "STRASSE", false},
        {"any of several", {"zebra", "paris"}, {}, "flights to Paris", true},
        {"none of several", {"zebra", "lion"}, {}, "flights to Paris", false},
        {"commas are spaces in the shown query", {"paris  france"}, {}, "paris, france", true},
        {"a text with a comma is cleaned too", {"paris, france"}, {}, "Paris,France", false},
        {"a comma in the text and in the query", {"paris, france"}, {}, "Paris, France", true},
        {"a tab shows as a space", {"New York"}, {}, "new\tyork", true},
        {"invalid UTF-8 shows as U+FFFD", {"a\xEF\xBF\xBD" "b"}, {}, "a\xFF" "b", true},
        {"a leading # is the query's own", {"#1 song"}, {}, "#1 song 2006", true},
        {"regex anywhere", {}, {"fl[iy]ghts? to"}, "cheap flights to Rome", true},
        {"regex, case counts", {}, {"ROME"}, "cheap flights to Rome", false},
        {"regex, (?i)", {}, {"(?i)ROME"}, "cheap flights to Rome", true},
        {"regex anchored at the query's start", {}, {"^#1"}, "#1 song", true},
        {"regex on characters, not bytes", {}, {"^.{5}$"}, "école", true},
        {"regex on a query that was invalid UTF-8", {}, {"^a.b$"}, "a\xC3" "b", true},
        {"text or regex", {"zebra"}, {"rome$"}, "to rome", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryMatcher matcher(c.texts, c.patterns);
        EXPECT_EQ(matcher.matches(c.query), c.matches);
    }
}

TEST(QueryMatcher, APatternThatBacktracksWithoutEndCountsAsNotMatching) {
    QueryMatcher matcher({}, {"^(a+)+$"});
    // The 40 letters can be divided among the nested repeats in 2^39 ways, and the final b makes
    // each of them fail. The search gives up, and the query is counted instead of ending the run.
    EXPECT_FALSE(matcher.matches(std::string(40, 'a') + "b"));
    EXPECT_EQ(matcher.unmatchableQueries(), 1);
    EXPECT_FALSE(matcher.matchError().empty());
    // Giving up on one query leaves the matcher usable for the next.
    EXPECT_TRUE(matcher.matches("aaa"));
}

TEST(QueryMatcher, BadPatternsThrow) {
    // A pattern is compiled on construction, so a bad one is found before any query is tested.
    EXPECT_THROW(QueryMatcher({}, {"(a"}), Poco::RegularExpressionException);
}

}  // namespace
