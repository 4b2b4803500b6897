#include "Preamble.h"

#include "DelimitedReader.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t linesLookedAt = 20;

struct Line {
    std::string_view text;
    std::size_t start = 0;  // offset in the text
    long long number = 0;   // 0-based
};

// The lines of `text`, blank ones left out, as far as `count` of them; each line end (LF,
// CRLF, CR) counts one line.
std::vector<Line> linesOf(std::string_view text, std::size_t count) {
    std::vector<Line> lines;
    std::size_t at = 0;
    long long number = 0;
    while (at < text.size() && lines.size() < count) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        if (end > at) {
            lines.push_back({text.substr(at, end - at), at, number});
        }
        at = end;
        if (at < text.size()) {
            at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        }
        ++number;
    }
    return lines;
}

// The offset of the line numbered `number` (0-based), and where it is past the text's end.
std::size_t startOfLine(std::string_view text, long long number) {
    std::size_t at = 0;
    for (long long n = 0; n < number && at < text.size(); ++n) {
        at = std::min(text.find_first_of("\r\n", at), text.size());
        if (at < text.size()) {
            at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        }
    }
    return at;
}

// The fields of a line apart by `delimiter` that hold more than blanks, quotes not looked into:
// a title exported from a spreadsheet ("Statistics;;;") has one.
std::size_t filledFields(std::string_view line, char delimiter) {
    std::size_t filled = 0;
    std::size_t at = 0;
    while (at <= line.size()) {
        const std::size_t end = delimiter == 0 ? line.size() : std::min(line.find(delimiter, at), line.size());
        filled += line.substr(at, end - at).find_first_not_of(" \t\"") != std::string_view::npos ? 1 : 0;
        at = end + 1;
    }
    return filled;
}

// A line starting with '#' that is the header itself ("#user,query,time"), not a comment: it has
// as many fields as the line after it, and two or more.
bool isHeaderWithHash(const std::vector<Line>& lines, std::size_t at, char given) {
    if (at + 1 >= lines.size() || lines[at + 1].text[0] == '#') {
        return false;
    }
    const char d = given != 0 ? given : detectDelimiter(lines[at].text);
    const std::size_t fields = filledFields(lines[at].text, d);
    return fields >= 2 && fields == filledFields(lines[at + 1].text, d);
}

bool isSepLine(std::string_view line) {
    return line.size() == 5 && line.compare(0, 4, "sep=") == 0;
}

Preamble before(std::string_view text, const Line& header, char delimiter) {
    Preamble preamble;
    preamble.bytes = header.start;
    preamble.lines = header.number;
    preamble.delimiter = delimiter;
    if (header.number > 0) {
        const std::vector<Line> first = linesOf(text, 1);
        preamble.firstLine = first.empty() ? "" : std::string(first[0].text);
    }
    return preamble;
}

}  // namespace

Preamble findPreamble(std::string_view text, char delimiter, long long skipLines) {
    if (skipLines >= 0) {
        Preamble preamble;
        preamble.bytes = startOfLine(text, skipLines);
        preamble.lines = skipLines;
        const std::vector<Line> first = linesOf(text, 1);
        preamble.firstLine = skipLines == 0 || first.empty() ? "" : std::string(first[0].text);
        return preamble;
    }
    const std::vector<Line> lines = linesOf(text, linesLookedAt);
    std::size_t i = 0;
    char named = 0;
    if (i < lines.size() && isSepLine(lines[i].text)) {
        named = lines[i].text[4];
        ++i;
    }
    const char given = delimiter != 0 ? delimiter : named;
    while (i < lines.size() && lines[i].text[0] == '#' && !isHeaderWithHash(lines, i, given)) {
        ++i;
    }
    // Lines of one field or none before the first of two or more: a title, a period, a note.
    for (std::size_t h = i; h < lines.size() && h < linesLookedAt; ++h) {
        const char d = given != 0 ? given : detectDelimiter(lines[h].text);
        if (filledFields(lines[h].text, d) >= 2) {
            return h == 0 ? Preamble{} : before(text, lines[h], named);
        }
    }
    return Preamble{};
}
