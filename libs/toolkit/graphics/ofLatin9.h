// UTF-8 to ISO 8859-15 (Latin-9), the 8-bit set the fonts' glyph tables are built for.
#pragma once

#include <string>

// Every well-formed UTF-8 sequence becomes the one Latin-9 byte of its character; a
// character Latin-9 lacks becomes '?'. A malformed sequence (a stray continuation byte,
// an invalid lead byte, a lead byte whose continuation stops early, an overlong form or a
// surrogate) becomes one '?', and decoding resumes at the first byte that did not belong
// to it, so a line feed after a broken sequence survives.
std::string ofConvertUTF8ToLatin9(const std::string& utf8);
