/*
 * Resolves an encoding name, first against a small table in lower case, then by opening the
 * system's converter on trial. `encoding` is written only on success.
 */
#include "TextEncoding.h"

#include "TextConverter.h"

#include <Poco/String.h>

#include <map>

bool encodingNamed(const std::string& name, TextEncoding& encoding) {
    // Read by the converter's own tables rather than the system's, and fast.
    static const std::map<std::string, TextEncoding::Kind> own = {
        {"utf-8", TextEncoding::Utf8},         {"utf8", TextEncoding::Utf8},
        {"latin1", TextEncoding::Latin1},      {"latin-1", TextEncoding::Latin1},
        {"iso-8859-1", TextEncoding::Latin1},  {"iso8859-1", TextEncoding::Latin1},
        {"cp1252", TextEncoding::Cp1252},      {"windows-1252", TextEncoding::Cp1252},
    };
    const auto found = own.find(Poco::toLower(name));
    if (found != own.end()) {
        encoding = found->second;
        return true;
    }
    platform::TextConverter converter;
    if (name.empty() || !converter.open(name)) {
        return false;
    }
    // The name keeps the user's spelling, the one just opened, because TextDecoding::start() opens
    // a converter by it again.
    encoding = TextEncoding::named(name);
    return true;
}
