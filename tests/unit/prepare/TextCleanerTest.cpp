#include "TextCleaner.h"

#include "ofUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCleaner, MakesTextsSafeForTheProgramsReader) {
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "cheap flights", "cheap flights"},
        {"empty stays empty", "", ""},
        {"comma, tab, line breaks", "a,b\tc\r\nd\ne", "a b c  d e"},
        {"control characters and DEL", std::string("a\x01\x1f\x7f" "b", 5), "a   b"},
        {"a leading # gets a space", "#1 hits", " #1 hits"},
        {"a # further in stays", "c# tutorial", "c# tutorial"},
        {"valid UTF-8 kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a C1 control becomes a space", "a\xC2\x85" "b", "a b"},
        {"a lone continuation byte is replaced", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
        {"a Latin-1 byte is replaced", "caf\xE9", "caf\xEF\xBF\xBD"},
        {"an overlong form is replaced byte by byte", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate is replaced", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a cut sequence at the end is replaced", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"the longest a text can grow", "#\xFF\xFF", " #\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cleaned = cleanText(c.in);
        EXPECT_EQ(cleaned, c.out);
        EXPECT_LE(cleaned.size(), maxCleanBytes(c.in.size()));  // rows are written in room of that size
        // Whatever came in, the program's reader sees one field that is not a comment.
        EXPECT_EQ(ofSplitString(cleaned, ",").size(), 1u);
        EXPECT_EQ(cleaned.find_first_of("\r\n\t"), std::string::npos);
        EXPECT_TRUE(cleaned.empty() || cleaned[0] != '#');
    }
}

// Plain ASCII is recognised eight bytes at a time: every byte value, at every place of a word,
// must be told apart exactly as one byte alone is.
TEST(TextCleaner, EveryByteIsJudgedTheSameAtEveryPlaceInAWord) {
    const std::string letters = "abcdefghijklmnopq";
    for (int value = 0; value < 256; ++value) {
        const char c = char(value);
        const bool plain = value >= 0x20 && value < 0x7F && c != ',';
        const std::string replacement = value < 0x80 ? " " : "\xEF\xBF\xBD";
        for (std::size_t at = 1; at < letters.size(); ++at) {
            std::string text = letters;
            text[at] = c;
            const std::string expected = plain ? text : letters.substr(0, at) + replacement + letters.substr(at + 1);
            ASSERT_EQ(cleanText(text), expected) << "byte " << value << " at " << at;
        }
    }
}

// What is counted as "not UTF-8" is exactly what cleaning replaces, at every place in a word.
TEST(TextCleaner, TextIsValidUtf8ExactlyWhenCleaningReplacesNothing) {
    const std::string samples[] = {"plain words here", "caf\xC3\xA9 cr\xC3\xA8me and more", "\xF0\x9F\x98\x80 smile",
                                   "caf\xE9 latin", "cut \xE2\x82", "overlong \xC0\xAF", "surrogate \xED\xA0\x80",
                                   "\x93quoted\x94 words"};
    for (const std::string& sample : samples) {
        for (std::size_t at = 0; at <= 9; ++at) {
            const std::string text = std::string(at, 'x') + sample;
            SCOPED_TRACE(text);
            EXPECT_EQ(isValidUtf8(text), cleanText(text).find("\xEF\xBF\xBD") == std::string::npos);
        }
    }
}

}  // namespace
