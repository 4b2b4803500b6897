// Which encoding text that is not UTF-8 most likely is in, from a sample of it: so that the
// summary can name the --encoding that reads it, rather than advise Latin-1 whatever the text.
#pragma once

#include <string>

struct EncodingGuess {
    std::string name;    // as --encoding takes it: "gb18030", "shift_jis", "latin1" ...
    std::string what;    // for people: "Chinese (GBK or GB18030)"
};

// Single bytes beyond ASCII among ASCII letters are a Western text (Windows-1252 where any lies
// at 0x80 to 0x9F, Latin-1 otherwise); runs of them are tried as the common Chinese, Japanese,
// Korean and Cyrillic encodings, and the one whose characters look like its own script wins.
EncodingGuess guessEncoding(const std::string& sample);
