// Makes a text safe for the program's table reader, which cuts fields at every comma, ends a row
// at a line feed and skips a line that starts with '#'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends the cleaned `text` to `out`:
// - commas, tabs, line breaks and other control characters (C0, DEL and C1) become a space;
// - a text that would start with '#' gets a leading space, so that a row beginning with it is
//   never read as a comment (applied to every text, not only the first column, so one rule
//   holds everywhere);
// - a byte sequence that is not valid UTF-8 becomes U+FFFD, one per bad byte, so that the
//   length of what was there stays visible;
// - empty text stays empty.
void appendCleanText(std::string_view text, std::string& out);

// The most bytes cleaning `size` bytes can give: a bad byte becomes three, a leading '#' gains
// a space.
constexpr std::size_t maxCleanBytes(std::size_t size) {
    return 3 * size + 1;
}

// The same, written at `out`, which has room for maxCleanBytes(text.size()); returns the end.
char* writeCleanText(std::string_view text, char* out);

std::string cleanText(std::string_view text);

// A text of an input as a message gives it: control characters become spaces and bad UTF-8
// U+FFFD, so that no escape sequence reaches a terminal; commas and a leading '#' stay.
std::string messageText(std::string_view text);

// A field of an input as a message quotes it: cleaned, cut after 40 bytes ("..." then), in
// double quotes, so that no control character or escape sequence of it reaches a terminal.
std::string quotedField(std::string_view text);

// Whether `text` from `from` on is well-formed UTF-8; the part beyond ASCII.
bool isValidUtf8From(std::string_view text, std::size_t from);

// Whether `text` is well-formed UTF-8 (what cleaning leaves without a U+FFFD). Inline, since it
// is asked of every row and most texts are short and plain ASCII.
inline bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return isValidUtf8From(text, i);
        }
    }
    return true;
}

// True when every byte of `text` is copied as it is (printable ASCII other than the comma), so
// that cleaning changes nothing but the space before a leading '#'.
bool isKeptAsWritten(std::string_view text);
