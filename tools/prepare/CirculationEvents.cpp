/*
 * Decides which rows of a checkout log are loans, going by a column that says what each row is.
 * For each input, open() settles on that column, either the one the user named or one whose
 * sampled values are mostly known event words, and it throws when a column's name suggests events
 * but its values are not understood. keep() then looks up the row's cell in the word table and
 * tallies what it leaves out by kind. The tally runs on across inputs until addNotes() turns it
 * into one summary note.
 */
#include "CirculationEvents.h"

#include "ColumnFinder.h"
#include "TextCleaner.h"

#include <Poco/String.h>

#include <algorithm>
#include <map>

namespace {

// "Check-in " -> "checkin".
std::string eventKey(std::string_view value) {
    std::string key;
    for (const char c : value) {
        // Dropping separators lets "In-House Use", "in_house_use" and "inhouseuse" share one key.
        if (c != ' ' && c != '-' && c != '_' && c != '.' && c != '\t' && c != '\r') {
            // The cast is needed because bytes of accented UTF-8 letters are negative where char
            // is signed, and std::tolower is undefined for such values.
            key.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return key;
}

const std::map<std::string, CirculationEvent>& eventWords() {
    using E = CirculationEvent;
    // Keys must be spelled as eventKey() leaves them, in lower case and without spaces, hyphens,
    // underscores or dots; an entry "check-in" could never be found. Built once, on the first
    // call.
    static const std::map<std::string, CirculationEvent> words = {
        {"loan", E::Loan}, {"loans", E::Loan}, {"checkout", E::Loan}, {"checkouts", E::Loan},
        {"checkedout", E::Loan}, {"co", E::Loan}, {"issue", E::Loan}, {"issued", E::Loan}, {"issues", E::Loan},
        {"charge", E::Loan}, {"charged", E::Loan}, {"borrow", E::Loan}, {"borrowed", E::Loan}, {"lend", E::Loan},
        {"lending", E::Loan}, {"ausleihe", E::Loan}, {"entlehnung", E::Loan}, {"prêt", E::Loan}, {"pret", E::Loan},
        {"préstamo", E::Loan}, {"prestamo", E::Loan}, {"lån", E::Loan}, {"utlån", E::Loan}, {"uitlening", E::Loan},
        {"return", E::Return}, {"returned", E::Return}, {"returns", E::Return}, {"checkin", E::Return},
        {"checkedin", E::Return}, {"ci", E::Return}, {"discharge", E::Return}, {"discharged", E::Return},
        {"rückgabe", E::Return}, {"ruckgabe", E::Return}, {"retour", E::Return}, {"devolución", E::Return},
        {"devolucion", E::Return}, {"återlämning", E::Return}, {"inlevering", E::Return},
        {"renewal", E::Renewal}, {"renewals", E::Renewal}, {"renew", E::Renewal}, {"renewed", E::Renewal},
        {"verlängerung", E::Renewal}, {"verlangerung", E::Renewal}, {"renouvellement", E::Renewal},
        {"renovación", E::Renewal}, {"renovacion", E::Renewal}, {"prolongation", E::Renewal},
        {"förnyelse", E::Renewal}, {"verlenging", E::Renewal},
        {"localuse", E::LocalUse}, {"inhouse", E::LocalUse}, {"inhouseuse", E::LocalUse},
        {"inlibraryuse", E::LocalUse}, {"browse", E::LocalUse}, {"browsed", E::LocalUse},
        {"präsenznutzung", E::LocalUse}, {"consultation", E::LocalUse}, {"onsiteuse", E::LocalUse},
        {"hold", E::Other}, {"holds", E::Other}, {"reserve", E::Other}, {"reservation", E::Other},
        {"recall", E::Other}, {"transit", E::Other}, {"lost", E::Other}, {"claimreturned", E::Other},
        {"vormerkung", E::Other},
    };
    return words;
}

// Header names that say a column logs events, normalized as column names are.
bool nameSaysEvents(const std::string& name) {
    static const std::vector<std::string> names = {
        "event", "events", "eventtype", "eventcode", "eventname", "action", "actiontype", "actioncode",
        "transaction", "transactiontype", "transactioncode", "transtype", "transcode", "txntype", "circulationtype",
        "circulationevent", "circtype", "circevent", "circaction", "activity", "activitytype", "operation",
        "ereignis", "vorgang", "vorgangsart", "aktion", "buchungsart", "mouvement"};
    // Names are compared whole after normalizing, so entries in the list must be in normalized
    // form too.
    const std::string key = normalizedColumnName(name);
    return std::find(names.begin(), names.end(), key) != names.end();
}

// The share of the filled `values` that name a known event, and the first that does not.
double knownShare(const std::vector<std::string>& values, std::string& firstUnknown) {
    std::size_t filled = 0;
    std::size_t known = 0;
    for (const std::string& value : values) {
        // Blank cells count neither for nor against a column: "loan", "", "return", "xyz" gives 2
        // of 3.
        if (Poco::trim(value).empty()) {
            continue;
        }
        ++filled;
        if (circulationEventOf(value) != CirculationEvent::Unknown) {
            ++known;
        } else if (firstUnknown.empty()) {
            firstUnknown = value;
        }
    }
    // A column with no filled sample scores 0 instead of dividing by zero, so it is not chosen by
    // its values.
    return filled == 0 ? 0.0 : double(known) / double(filled);
}

// Four known values of five are just enough; three of four are not. The slack leaves room for a
// few local codes in a real event column.
constexpr double eventColumnShare = 0.8;

}  // namespace

// The whole cell has to be a known word: "Loan desk 3" becomes "loandesk3" and is Unknown.
CirculationEvent circulationEventOf(std::string_view value) {
    const auto it = eventWords().find(eventKey(value));
    return it == eventWords().end() ? CirculationEvent::Unknown : it->second;
}

EventFilter::EventFilter(const PrepareOptions& options)
    : named(options.eventColumn), none(options.noEventColumn), keepRenewals(options.keepRenewals) {}

void EventFilter::open(const TableInput& input) {
    // Inputs may order their columns differently, so the choice from the previous one must not
    // carry over.
    column.reset();
    if (none) {
        return;
    }
    const std::vector<std::string>& header = input.header();
    // A name given by the user is taken without looking at the values. Both sides are normalized,
    // and the first matching column wins.
    if (!named.empty()) {
        const auto it = std::find_if(header.begin(), header.end(), [&](const std::string& h) {
            return normalizedColumnName(h) == normalizedColumnName(named);
        });
        if (it == header.end()) {
            throw ColumnChoiceNeeded(input.path() + ": no column named " + quotedField(named) +
                                     " (--event-column) in the header");
        }
        column = std::size_t(it - header.begin());
    }
    // Skipped when the name above has set the column; otherwise it stops at the first column that
    // qualifies.
    for (std::size_t c = 0; c < header.size() && !column; ++c) {
        // A column already in use for this input is not considered as the event column.
        if (input.used(c)) {
            continue;
        }
        std::string firstUnknown;
        const bool known = knownShare(input.sampledValues(c), firstUnknown) >= eventColumnShare;
        if (known) {
            // Values outweigh the header: a column full of loans and returns is taken whatever its
            // name.
            column = c;
        } else if (nameSaysEvents(header[c])) {
            // Reached when the name suggests events but under 80% of the filled samples are known.
            // Columns are judged from left to right, so this throws even if one further right
            // would have qualified. Going on without the column could count returns as loans.
            const std::string name = messageText(header[c]);
            throw ColumnChoiceNeeded(
                input.path() + ": the column " + name +
                " may say what each row is (a loan, a return, a renewal), but values such as " +
                quotedField(firstUnknown) + " are none of the kinds known; if it does, name it with --event-column " +
                name + " (rows that are not loans are then left out and counted); if every row is a loan, add "
                "--no-event-column");
        }
    }
    // The note names one column for all inputs, the first one found.
    if (column && columnName.empty()) {
        columnName = messageText(header[*column]);
    }
}

bool EventFilter::keep(const TableInput& input) {
    // Without an event column each row counts as a loan.
    if (!column) {
        return true;
    }
    const std::string_view value = input.cell(*column);
    CirculationEvent event = circulationEventOf(value);
    if (event == CirculationEvent::Loan || (event == CirculationEvent::Renewal && keepRenewals)) {
        return true;
    }
    // Unknown words, blank cells included, are left out and tallied as Other, so keep() never
    // counts under Unknown.
    if (event == CirculationEvent::Unknown) {
        event = CirculationEvent::Other;
    }
    // Kept as written in the file, not as its key, so the user can find it there. A blank cell
    // leaves this empty for a later row to fill.
    if (event == CirculationEvent::Other && firstOther.empty()) {
        firstOther = std::string(value);
    }
    // The event's enum value is the index into the tally, and addNotes() reads it the same way.
    ++leftOut[std::size_t(event)];
    return false;
}

void EventFilter::addNotes(Summary::Table& table) const {
    // Loan and Unknown have no entry because keep() tallies nothing under them. Other must stay
    // last, since the example value is appended right after its count.
    const struct {
        CirculationEvent event;
        const char* words;
    } kinds[] = {{CirculationEvent::Return, " returns"},
                 {CirculationEvent::Renewal, " renewals (--keep-renewals keeps them)"},
                 {CirculationEvent::LocalUse, " local uses"},
                 {CirculationEvent::Other, " other events"}};
    std::string counts;
    for (const auto& kind : kinds) {
        const int64_t count = leftOut[std::size_t(kind.event)];
        if (count > 0) {
            // Kinds with a count of 0 are passed over: 12 returns and 3 others give "12 returns, 3
            // other events".
            counts += (counts.empty() ? "" : ", ") + std::to_string(count) + kind.words;
        }
    }
    if (leftOut[std::size_t(CirculationEvent::Other)] > 0) {
        counts += " such as " + quotedField(firstOther);
    }
    // When nothing was left out, the summary gets no note.
    if (!counts.empty()) {
        table.notes.push_back("left out by the event column " + columnName + ": " + counts +
                              " (--no-event-column keeps every row)");
    }
}
