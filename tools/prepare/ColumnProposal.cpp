/*
 * Suggests column names to pass to the column option, working through the requests in the order
 * resolutionOrder gives. Each request first tries the common names through findColumns, then words
 * of other languages in the names; times and users finally look at the values of the first rows. A
 * column given to one request is marked as taken for those after it, so the order decides who gets
 * a contested column. If one request finds nothing, the whole answer is empty.
 */
#include "ColumnProposal.h"

#include "TimeParser.h"
#include "UserId.h"

#include <Poco/String.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// Header words of other languages for each role, normalized as column names are (for a time,
// of a time of day).
const std::vector<std::string>& foreignWords(ColumnRole role) {
    // A session column can stand for the user only through this list, because findColumns turns
    // down a name with "session" and no user keyword. The order of the words has no effect:
    // named() goes column by column, so the leftmost free match wins.
    static const std::map<ColumnRole, std::vector<std::string>> words = {
        {ColumnRole::User,
         {"benutzer", "nutzer", "kunde", "leser", "utilisateur", "usager", "usuario", "utente", "gebruiker",
          "användare", "bruger", "bruker", "käyttäjä", "session"}},
        {ColumnRole::Text,
         {"suchbegriff", "suchanfrage", "suche", "anfrage", "begriff", "requête", "requete", "recherche", "consulta",
          "búsqueda", "busqueda", "ricerca", "zoekterm", "zoekopdracht", "sökord", "søgeord", "haku"}},
        {ColumnRole::Time,
         {"uhrzeit", "zeit", "zeitpunkt", "zeitstempel", "hora", "heure", "horodatage", "ora", "tijd", "tid",
          "klockslag", "aika"}},
        {ColumnRole::Title, {"titel", "titre", "titulo", "título", "titolo"}},
        {ColumnRole::ItemId, {"exemplar", "mediennummer", "signatur", "numero", "número"}},
    };
    return words.at(role);
}

// Words of other languages for a date without a time of day.
const std::vector<std::string>& dateWords() {
    static const std::vector<std::string> words = {"datum", "fecha", "data", "dato", "päivämäärä"};
    return words;
}

// Refers to the caller's header and rows, so it must not outlive them. names and taken run
// parallel to header, one entry per column.
struct Proposer {
    const std::vector<std::string>& header;
    const std::vector<std::vector<std::string>>& rows;
    std::vector<std::string> names;
    std::vector<bool> taken;

    // The first free column whose name contains one of `words`.
    std::optional<std::size_t> named(const std::vector<std::string>& words) const {
        for (std::size_t c = 0; c < names.size(); ++c) {
            const bool says = std::any_of(words.begin(), words.end(),
                                          [&](const std::string& w) { return names[c].find(w) != std::string::npos; });
            if (!taken[c] && says) {
                return c;
            }
        }
        return std::nullopt;
    }

    // The first free column whose first rows' values mostly pass `fits`.
    template <typename Fits>
    std::optional<std::size_t> byValues(Fits&& fits) const {
        for (std::size_t c = 0; c < names.size(); ++c) {
            std::size_t filled = 0;
            std::size_t fitting = 0;
            for (const std::vector<std::string>& row : rows) {
                if (c < row.size() && !Poco::trim(row[c]).empty()) {
                    ++filled;
                    fitting += fits(row[c]) ? 1 : 0;
                }
            }
            // Needs a strict majority of the filled cells: 3 of 5 are enough (6 > 5), 2 of 4 are
            // not (4 > 4). Blank cells and rows too short for the column do not count.
            if (!taken[c] && filled > 0 && 2 * fitting > filled) {
                return c;
            }
        }
        return std::nullopt;
    }

    // The columns the common names find for `request` alone.
    std::optional<ColumnSet> common(const ColumnRequest& request) {
        std::string ignored;
        try {
            const auto found = findColumns(header, {request}, {}, ignored);
            for (const ColumnSet& set : found.empty() ? std::vector<ColumnSet>{} : found[0]) {
                // findColumns is asked about this request alone and starts with every column free,
                // so a set touching a column already given away has to be dropped here.
                if (std::none_of(set.begin(), set.end(), [&](int c) { return taken[std::size_t(c)]; })) {
                    return set;
                }
            }
        } catch (const ColumnChoiceNeeded&) {
        }
        // Also reached when a shared name made findColumns throw: the foreign words and the values
        // then get their turn.
        return std::nullopt;
    }

    std::optional<ColumnSet> propose(const ColumnRequest& request) {
        if (const std::optional<ColumnSet> set = common(request)) {
            return set;
        }
        if (request.role == ColumnRole::Time) {
            const std::optional<std::size_t> date = named(dateWords());
            const std::optional<std::size_t> clock = named(foreignWords(ColumnRole::Time));
            // "Datum" and "Uhrzeit" give a pair, the date first. A single name such as "Datumzeit"
            // matches both word lists at the same index; the test for different columns keeps it
            // from being paired with itself, and it is used alone below.
            if (date && clock && *date != *clock) {
                return ColumnSet{int(*date), int(*clock)};
            }
            if (const std::optional<std::size_t> c = date ? date : clock) {
                return ColumnSet{int(*c)};
            }
            if (const auto c = byValues([](const std::string& v) { return parseRecordTime(v).has_value(); })) {
                return ColumnSet{int(*c)};
            }
            return std::nullopt;
        }
        if (const std::optional<std::size_t> c = named(foreignWords(request.role))) {
            return ColumnSet{int(*c)};
        }
        if (request.role == ColumnRole::User) {
            if (const auto c = byValues([](const std::string& v) {
                    return parseUserId(Poco::trim(v)).status == UserId::Status::Read;
                })) {
                return ColumnSet{int(*c)};
            }
        }
        return std::nullopt;
    }
};


}  // namespace

std::string proposeColumns(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                           const std::vector<ColumnRequest>& requests) {
    Proposer proposer{header, rows, {}, std::vector<bool>(header.size(), false)};
    for (const std::string& h : header) {
        proposer.names.push_back(normalizedColumnName(h));
    }
    std::vector<ColumnSet> sets(requests.size());
    // For user, text and time over "SessionID,Query,Time", time takes column 2, then user column 0
    // through "session", then text column 1. Storing by r puts the sets back in request order for
    // the line.
    for (std::size_t r : resolutionOrder(requests)) {
        const std::optional<ColumnSet> set = proposer.propose(requests[r]);
        if (!set) {
            return "";
        }
        sets[r] = *set;
        for (int c : *set) {
            proposer.taken[std::size_t(c)] = true;
        }
    }
    std::string line;
    for (const ColumnSet& set : sets) {
        line += line.empty() ? "" : ",";
        for (std::size_t i = 0; i < set.size(); ++i) {
            line += (i == 0 ? "" : "+") + header[std::size_t(set[i])];
        }
    }
    return line;
}
