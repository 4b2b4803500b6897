/*
 * Turns a delimited file, or each member of an archive, into rows whose requested columns are
 * known by index. Reading the header picks the candidate columns, and a sample of the first rows
 * settles ties between them and checks the user ids. The sampled rows are kept and handed out
 * again before the reader goes on, so looking ahead loses none of them. The chosen columns run
 * parallel to the requests, which is why the accessors take a request's index and need a
 * successful open first.
 */
#include "TableInput.h"

#include "EncodingGuess.h"
#include "TextCleaner.h"
#include "TimeParser.h"
#include "UserId.h"

#include <Poco/Path.h>
#include <Poco/String.h>

#include <algorithm>
#include <unordered_set>

namespace {

// Serves both as the text a mark is counted under and as the key addEncodingNote searches for, so
// the two have to share it.
const char* const notUtf8 = "with text that is not UTF-8";
constexpr std::size_t notUtf8SampleBytes = 16384;

// A whole number, in the user ids' range or beyond it.
bool isWholeNumber(const std::string& text) {
    return parseUserId(Poco::trim(text)).status != UserId::Status::NotWholeNumber;
}

// Blank values count on neither side: "a", " a ", "" and "b" give 2 distinct of 3 filled, about
// 0.67.
double distinctShare(const std::vector<std::string>& values) {
    std::unordered_set<std::string> distinct;
    std::size_t filled = 0;
    for (const std::string& value : values) {
        const std::string key = Poco::trim(value);
        if (!key.empty()) {
            ++filled;
            distinct.insert(key);
        }
    }
    return filled == 0 ? 0.0 : double(distinct.size()) / double(filled);
}

}  // namespace

bool TableInput::open(const std::string& path, const std::vector<ColumnRequest>& requests,
                      const Settings& settings) {
    // Kept apart from filePath, which readHeader overwrites with the member's path in an archive.
    // The requests and settings are stored too, since nextMember reads later headers with them.
    givenPath = path;
    filePath = path;
    name = path == "-" ? "stdin" : Poco::Path(path).getFileName();
    requested = requests;
    givenSettings = settings;
    if (!reader.open(path, settings.delimiter, settings.quoting, settings.encoding)) {
        return false;
    }
    return readHeader(requests, settings);
}

bool TableInput::nextMember() {
    if (!reader.nextMember()) {
        return false;
    }
    // All that the previous member left has to go: readHeader appends to columns and only ever
    // raises fieldsNeeded, and leftover sampled rows would be handed out as rows of the new
    // member.
    headerFields.clear();
    columns.clear();
    fieldsNeeded = 0;
    row.clear();
    currentLine = 0;
    sample.clear();
    sampleNext = 0;
    errorText.clear();
    return readHeader(requested, givenSettings);
}

std::string TableInput::skippedMembers() const {
    std::string names;
    for (const std::string& member : reader.skippedMembers()) {
        names += (names.empty() ? "" : ", ") + member;
    }
    return names;
}

// The order matters: columns are found by name, then rows are sampled, then ties are settled from
// the sample, and only then can the user column be checked, as it must be a single choice by that
// time.
bool TableInput::readHeader(const std::vector<ColumnRequest>& requests, const Settings& settings) {
    if (reader.isArchive()) {
        // For a member a.txt of logs.zip the messages then name logs.zip/a.txt, while the summary
        // uses just a.txt.
        filePath = givenPath + "/" + reader.memberName();
        name = Poco::Path(reader.memberName()).getFileName();
    }
    const std::string& path = filePath;
    if (!reader.next(headerFields)) {
        // On a read failure errorText stays empty, so that error() falls back to the reader's own
        // message.
        if (!reader.failed()) {
            errorText = path + ": has no header line";
        }
        return false;
    }
    if (reader.problem() != DelimitedReader::Problem::None) {
        errorText = path + ": its first line is longer than 1 MiB or holds a NUL byte: it is not a header line";
        return false;
    }
    std::string why;
    std::vector<std::vector<ColumnSet>> found;
    try {
        found = findColumns(headerFields, requests, settings.namedColumns, why, settings.choosingOption);
    } catch (const ColumnChoiceNeeded& e) {
        // Raised again with the path in front, so that the user learns which file needs the
        // choice.
        throw ColumnChoiceNeeded(filePath + ": " + e.what());
    }
    if (found.empty()) {
        errorText = path + ": " + why;
        const bool looksLikeData = std::any_of(headerFields.begin(), headerFields.end(), [](const std::string& f) {
            return isWholeNumber(f) || parseRecordTime(f).has_value();
        });
        if (looksLikeData) {
            errorText += "; the first line looks like a row of data: a file without a header line needs one added, "
                         "naming the columns";
        }
        return false;
    }
    const bool tied = std::any_of(found.begin(), found.end(), [](const auto& sets) { return sets.size() > 1; });
    const bool withUsers = std::any_of(requests.begin(), requests.end(),
                                       [](const ColumnRequest& r) { return r.role == ColumnRole::User; });
    // Without a tie or a user column nothing depends on the values, and the rows are read straight
    // from the file.
    if (tied || withUsers) {
        readSample();
    }
    // Leaves exactly one set per request or throws, so front() below is the final choice.
    settleTies(found, settings);
    for (const std::vector<ColumnSet>& sets : found) {
        columns.push_back(sets.front());
        for (int column : sets.front()) {
            // The highest index in use plus one: columns 1 and 3 need rows of at least 4 fields.
            fieldsNeeded = std::max(fieldsNeeded, std::size_t(column) + 1);
        }
    }
    // Sampling may have hit a read error, which counts as a failed open even though the header was
    // fine.
    return !reader.failed() && (settings.anyUserIds || userIdsAreNumbers());
}

void TableInput::readSample() {
    SampledRow sampled;
    while (sample.size() < sampleRows && reader.next(sampled.fields)) {
        sampled.line = reader.recordLine();
        sampled.problem = reader.problem();
        // A row with a problem stays in the sample without its fields, so that next() can still
        // count it as skipped with its line.
        if (sampled.problem != DelimitedReader::Problem::None) {
            sampled.fields.clear();
        }
        sample.push_back(sampled);
    }
}

// A few odd ids among numbers are rows to skip; a column mostly of other ids (UUIDs, hashes,
// names) would leave no user, or keep the few that happen to be digits, so it is refused.
bool TableInput::userIdsAreNumbers() {
    for (std::size_t r = 0; r < requested.size(); ++r) {
        if (requested[r].role != ColumnRole::User) {
            continue;
        }
        const std::size_t column = std::size_t(columns[r][0]);
        std::size_t filled = 0;
        std::size_t other = 0;
        const SampledRow* first = nullptr;
        for (const SampledRow& sampled : sample) {
            // Short rows, rows with a problem (they have no fields) and blank ids say nothing
            // about the column and are not counted.
            if (column >= sampled.fields.size() || Poco::trim(sampled.fields[column]).empty()) {
                continue;
            }
            ++filled;
            if (!isWholeNumber(sampled.fields[column])) {
                first = first == nullptr ? &sampled : first;
                ++other;
            }
        }
        // More than half must be other ids: 5 of 10 pass, 6 of 10 are refused. A column with no
        // filled ids passes, as 0 > 0 is false. Being here means other is at least 1, so `first`
        // is set.
        if (2 * other > filled) {
            errorText = filePath + ": the user ids in column " + headerFields[column] + " are not whole numbers (\"" +
                        cleanText(first->fields[column].substr(0, 60)) + "\" on line " + std::to_string(first->line) +
                        "); add --renumber-users to number the users 1, 2, ... in the order of their ids";
            return false;
        }
    }
    return true;
}

void TableInput::settleTies(std::vector<std::vector<ColumnSet>>& found, const Settings& settings) {
    for (std::size_t r = 0; r < found.size(); ++r) {
        std::vector<ColumnSet>& sets = found[r];
        if (sets.size() < 2) {
            continue;
        }
        std::vector<double> fits;
        for (const ColumnSet& set : sets) {
            fits.push_back(fit(requested[r], set, settings));
        }
        const std::size_t best = std::size_t(std::max_element(fits.begin(), fits.end()) - fits.begin());
        const std::size_t equal = std::size_t(std::count(fits.begin(), fits.end(), fits[best]));
        // A winner needs a fit above zero that no other set shares: 0.9 against 0.4 is settled,
        // while 0.9 twice is not. With no rows sampled every fit is 0, and the user has to choose.
        if (fits[best] > 0 && equal == 1) {
            sets = {sets[best]};
            continue;
        }
        const std::size_t other = best == 0 ? 1 : 0;
        throw ColumnChoiceNeeded(filePath + ": the columns " + setName(sets[best]) + " and " + setName(sets[other]) +
                                 " could both be the " + requested[r].description + "; name the one to use with " +
                                 settings.choosingOption);
    }
}

// The share of sampled rows whose values in `set` look right for the request.
double TableInput::fit(const ColumnRequest& request, const ColumnSet& set, const Settings& settings) const {
    std::vector<std::string> values;
    std::size_t fitting = 0;
    for (const SampledRow& sampled : sample) {
        const std::vector<std::string>& fields = sampled.fields;
        // A row that lacks one of the set's columns counts neither for nor against it.
        if (std::any_of(set.begin(), set.end(), [&](int c) { return std::size_t(c) >= fields.size(); })) {
            continue;
        }
        const std::string& value = fields[std::size_t(set[0])];
        values.push_back(value);
        switch (request.role) {
        case ColumnRole::User:
            fitting += isWholeNumber(value) ? 1 : 0;
            break;
        case ColumnRole::Time: {
            // A date and a time in separate columns have to read as one time together.
            const bool reads = set.size() == 2 ? parseRecordTime(value, fields[std::size_t(set[1])]).has_value()
                                               : parseRecordTime(value).has_value();
            fitting += reads ? 1 : 0;
            break;
        }
        // Other roles have no test for a value, so their fit stays 0 and a tie between them ends
        // in ColumnChoiceNeeded.
        default:
            break;
        }
    }
    if (values.empty()) {
        return 0.0;
    }
    // An item id is judged by the whole column, not value by value: by the caller's function if
    // one is set, otherwise by how distinct the ids are.
    if (request.role == ColumnRole::ItemId) {
        return settings.itemIdFit ? settings.itemIdFit(values) : distinctShare(values);
    }
    return double(fitting) / double(values.size());
}

std::string TableInput::setName(const ColumnSet& set) const {
    std::string text;
    for (int column : set) {
        text += (text.empty() ? "" : "+") + headerFields[std::size_t(column)];
    }
    return text;
}

// Replays the sampled rows first, then reads on from where the sampling stopped.
bool TableInput::fetch() {
    if (sampleNext < sample.size()) {
        // The row only views the strings held in the sample, so the sample must stay unchanged
        // while this row is in use.
        row.assign(sample[sampleNext].fields.begin(), sample[sampleNext].fields.end());
        currentLine = sample[sampleNext].line;
        rowProblem = sample[sampleNext].problem;
        // The sample does not record this, so true is the cautious answer: checkEncoding then
        // examines the text itself.
        rowMayBeBeyondAscii = true;
        ++sampleNext;
        return true;
    }
    if (!sample.empty()) {
        sample = {};  // the last sampled row is no longer in use
    }
    if (!reader.next(row)) {
        return false;
    }
    currentLine = reader.recordLine();
    rowProblem = reader.problem();
    rowMayBeBeyondAscii = reader.mayBeBeyondAscii();
    return true;
}

bool TableInput::next(Summary::Table& table, Progress* progress, int64_t bytesBefore) {
    while (fetch()) {
        // Counted before any check, so rows read include those skipped below.
        ++table.rowsRead;
        if (progress != nullptr) {
            progress->update(bytesBefore + reader.bytesFromFile(), table.rowsRead);
        }
        if (rowProblem != DelimitedReader::Problem::None) {
            table.skip(rowProblem == DelimitedReader::Problem::NulByte ? "a NUL byte: not text"
                                                                       : "a line longer than 1 MiB",
                       name, currentLine);
            continue;
        }
        // Exports drop trailing empty fields; what is missing then is nothing the run uses.
        if (row.size() == headerFields.size() || (row.size() < headerFields.size() && row.size() >= fieldsNeeded)) {
            return true;
        }
        // With a header of 5 fields and the first 3 in use, rows of 3 to 5 fields are returned,
        // while those of 2 or 6 end here.
        table.skip("wrong number of fields", name, currentLine);
    }
    return false;
}

std::optional<int64_t> TableInput::time(std::size_t request) const {
    const ColumnSet& set = columns[request];
    return set.size() == 2 ? parseRecordTime(row[std::size_t(set[0])], row[std::size_t(set[1])])
                           : parseRecordTime(row[std::size_t(set[0])]);
}

void TableInput::markNotUtf8(Summary::Table& table, std::string_view text) const {
    table.mark(notUtf8, name, currentLine);
    // Each such row is counted, but text is collected only up to the limit. The line feed that
    // separates the texts comes after the cut, so the sample can end one byte over it.
    if (table.notUtf8Sample.size() < notUtf8SampleBytes) {
        table.notUtf8Sample.append(text.substr(0, notUtf8SampleBytes - table.notUtf8Sample.size()));
        table.notUtf8Sample += '\n';
    }
}

// Works from the marks and sample gathered while reading, so it belongs after the table's last
// row.
void addEncodingNote(Summary::Table& table) {
    const bool marked = std::any_of(table.marks.begin(), table.marks.end(),
                                    [](const auto& mark) { return mark.first == notUtf8; });
    if (!marked) {
        return;
    }
    const std::string replaced = "such text is written with U+FFFD for each byte that is not UTF-8; ";
    const EncodingGuess guess = guessEncoding(table.notUtf8Sample);
    if (guess.name.empty()) {
        table.notes.push_back(replaced + "--encoding NAME reads text in another encoding (latin1, cp1252, gb18030, "
                                         "shift_jis, koi8-r ...; iconv -l lists them)");
    } else {
        table.notes.push_back(replaced + "it looks like " + guess.what + ", which --encoding " + guess.name +
                              " reads");
    }
}

std::string TableInput::text(std::size_t request) const {
    std::string joined;
    for (int column : columns[request]) {
        // No space is put before the second part when the first is empty.
        joined += (joined.empty() ? "" : " ");
        joined += row[std::size_t(column)];
    }
    return joined;
}

std::string TableInput::columnName(std::size_t request) const {
    return setName(columns[request]);
}

std::string TableInput::columnsUsed() const {
    std::string text;
    for (std::size_t r = 0; r < requested.size(); ++r) {
        text += (r == 0 ? "" : " ") + requested[r].label + "=" + columnName(r);
    }
    return text;
}

TableInput::Settings inputSettings(const PrepareOptions& options, const std::vector<std::string>& namedColumns,
                                   const std::string& choosingOption) {
    TableInput::Settings settings;
    settings.delimiter = options.delimiter;
    settings.quoting = options.quoting;
    settings.encoding = options.encoding;
    settings.namedColumns = namedColumns;
    settings.choosingOption = choosingOption;
    // With renumbering, ids of any form are accepted and readHeader leaves out the whole-number
    // check. itemIdFit stays empty here, which means distinctness decides unless the caller sets
    // it.
    settings.anyUserIds = options.renumberUsers;
    return settings;
}
