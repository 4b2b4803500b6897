// The encoding a user names for the inputs' text (--encoding).
#pragma once

#include <string>

struct TextEncoding {
    enum Kind {
        Utf8,
        Latin1,  // ISO 8859-1
        Cp1252,  // Windows-1252: Latin-1 with curly quotes, dashes and the euro sign at 0x80 to 0x9F
        Named,   // any other the system converts (GBK, Shift_JIS, KOI8-R ...), by its name
    };

    TextEncoding(Kind k = Utf8) : kind(k) {}
    static TextEncoding named(const std::string& name) {
        TextEncoding encoding(Named);
        encoding.name = name;
        return encoding;
    }
    bool operator==(Kind k) const { return kind == k; }
    bool operator!=(Kind k) const { return kind != k; }

    Kind kind;
    std::string name;  // of a Named one
};

// The encoding `name` names (in any case: "UTF-8", "latin1", "ISO-8859-1", "cp1252", "GBK",
// "Shift_JIS", any the system converts), into `encoding`; false for a name the system does not
// know.
bool encodingNamed(const std::string& name, TextEncoding& encoding);
