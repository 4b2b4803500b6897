/*
 * Runs a table of byte strings through ofConvertUTF8ToLatin9 and compares each result, covering
 * characters that Latin-9 has, ones it lacks, and broken UTF-8.
 */
#include "ofLatin9.h"

#include <gtest/gtest.h>

TEST(ofConvertUTF8ToLatin9, WellFormedMalformedAndUnmappable) {
    // A well-formed but unmappable character gives one question mark, while a surrogate's three
    // bytes give three. Literals are split before letters such as A and b, which a hex escape
    // would otherwise absorb.
    struct Row { const char* name; std::string in, out; } rows[] = {
        {"ascii and control bytes", "Ab 1\t\n\r~", "Ab 1\t\n\r~"},
        {"latin-1 letter", "caf\xC3\xA9", "caf\xE9"},
        {"euro sign", "\xE2\x82\xAC", "\xA4"},
        {"S caron", "\xC5\xA0", "\xA6"},
        {"OE ligature", "\xC5\x92", "\xBC"},
        {"currency sign is not in Latin-9", "\xC2\xA4", "?"},
        {"CJK", "\xE4\xB8\xAD", "?"},
        {"four-byte emoji", "\xF0\x9F\x98\x80!", "?!"},
        {"invalid lead byte before a line feed", "caf\xE9\n2,3", "caf?\n2,3"},
        {"stray continuation bytes", "a\x80\xBF" "b", "a??b"},
        {"sequence cut short by ASCII", "\xE2\x82" "A", "?A"},
        {"sequence cut short by the end", "ok\xC3", "ok?"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.out, ofConvertUTF8ToLatin9(row.in));
    }
}
