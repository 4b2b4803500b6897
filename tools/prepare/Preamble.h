// Lines before a file's header: a comment block ("# exported by ..."), a report's title and
// period, a spreadsheet's "sep=;" line. The header is the first line, past a sep= line and
// comment lines starting with '#' (one with as many fields as the line after it is the header
// itself), with two fields or more that hold more than blanks, looked for in
// the first lines only. A title holding a delimiter is taken for the header, and the run's
// refusal of it then names --skip-lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Preamble {
    std::size_t bytes = 0;  // before the header line
    long long lines = 0;    // lines before it, blank ones included
    char delimiter = 0;     // named by a sep= line; 0 without one
    std::string firstLine;  // the first line skipped, for the summary
};

// The lines before the header in `text`, the start of a file (a byte order mark dropped).
// `delimiter`: the one given, 0 to find it from each line. `skipLines` >= 0: that many lines
// are the preamble, whatever they hold. No preamble when no line fits in the first lines.
Preamble findPreamble(std::string_view text, char delimiter, long long skipLines);
