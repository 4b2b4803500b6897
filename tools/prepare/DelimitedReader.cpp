#include "DelimitedReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t bufferBytes = std::size_t(1) << 20;
constexpr int endOfInput = -1;

// Room after the read bytes, so that sixteen can be looked at from any place before the end.
constexpr std::size_t blockBytes = 16;

// One bit for each of the sixteen bytes at `p` that ends a field or calls for a closer look: the
// delimiter, a line end, a NUL, or `quote` (the delimiter again where quotes do not quote). Fields are
// a dozen bytes long: a library search per field costs more in calls than in searching.
// `high` gains the bits of the bytes above 0x7F, which only a text beyond ASCII holds.
inline unsigned fieldEndMask(const char* p, char delimiter, char quote, unsigned& high) {
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    high |= unsigned(_mm_movemask_epi8(block));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(delimiter)), _mm_cmpeq_epi8(block, _mm_set1_epi8(quote))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
                     _mm_cmpeq_epi8(block, _mm_setzero_si128())));
    return unsigned(_mm_movemask_epi8(hits));
#else
    unsigned mask = 0;
    for (std::size_t i = 0; i < blockBytes; ++i) {
        const char c = p[i];
        mask |= unsigned(c == delimiter || c == quote || c == '\n' || c == '\r' || c == '\0') << i;
        high |= unsigned(static_cast<unsigned char>(c) >> 7) << i;
    }
    return mask;
#endif
}

// A file whose first bytes hold a NUL is binary, not a log with one bad row.
constexpr std::size_t binaryCheckBytes = 512;

// "UTF-16LE" or "UTF-16BE" when the first bytes are ASCII text in UTF-16 (every other byte NUL),
// "" otherwise.
std::string utf16Without(const char* bytes, std::size_t size) {
    std::size_t zeros[2] = {};
    const std::size_t pairs = std::min<std::size_t>(size, 64) / 2;
    for (std::size_t i = 0; i < 2 * pairs; ++i) {
        zeros[i % 2] += bytes[i] == '\0' ? 1 : 0;
    }
    if (pairs < 2) {
        return "";
    }
    if (zeros[0] == 0 && 4 * zeros[1] >= 3 * pairs) {
        return "UTF-16LE";
    }
    if (zeros[1] == 0 && 4 * zeros[0] >= 3 * pairs) {
        return "UTF-16BE";
    }
    return "";
}

// Why a first line without a tab, comma or semicolon cannot be read, and what to do, as far as
// the line tells.
std::string noDelimiterAdvice(std::string_view firstLine) {
    const std::string base = "its first line has no tab, comma or semicolon";
    const auto pipes = std::count(firstLine.begin(), firstLine.end(), '|');
    if (pipes > 0) {
        return base + ", but " + std::to_string(pipes) +
               " '|': columns are read apart by tabs, commas or semicolons; where no text holds a '|', "
               "tr '|' '\\t' turns it into tab-separated text";
    }
    if (firstLine.find(' ') != std::string_view::npos) {
        return base + ": columns apart by spaces cannot be told from the spaces inside a query; export the file "
                      "tab- or comma-separated";
    }
    return base + " (\"" + std::string(firstLine.substr(0, 40)) +
           "\"): a header line names the columns, the user, the query and the time; add one if the file has none";
}

// Whether a text starts as an HTML page does, after any blank space.
bool isWebPage(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        return false;
    }
    std::string opening(text.substr(start, 14));
    std::transform(opening.begin(), opening.end(), opening.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return opening.rfind("<!doctype html", 0) == 0 || opening.rfind("<html", 0) == 0;
}

}  // namespace

char detectDelimiter(std::string_view headerLine) {
    // In order of precedence where counts tie.
    const char delimiters[] = {'\t', ',', ';'};
    std::size_t counts[3] = {};
    bool inQuotes = false;
    for (char c : headerLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        for (std::size_t d = 0; d < 3 && !inQuotes; ++d) {
            counts[d] += c == delimiters[d] ? 1 : 0;
        }
    }
    const std::size_t most = std::size_t(std::max_element(counts, counts + 3) - counts);
    return counts[most] == 0 ? 0 : delimiters[most];
}

bool DelimitedReader::fail(const std::string& message) {
    errorText = path + ": " + message;
    return false;
}

bool DelimitedReader::open(const std::string& filePath, char delimiter, Quoting quotingMode,
                           const TextEncoding& encoding) {
    inputPath = filePath == "-" ? "standard input" : filePath;
    path = inputPath;
    givenDelimiter = delimiter;
    givenQuoting = quotingMode;
    if (!source.open(filePath, encoding)) {
        return fail(source.error());
    }
    return begin();
}

bool DelimitedReader::nextMember() {
    if (!source.nextMember()) {
        if (!source.error().empty()) {
            fail(source.error());
        }
        return false;
    }
    pos = end = 0;
    eof = false;
    line = 1;
    recordStartLine = 0;
    consumed = 0;
    errorText.clear();
    return begin();
}

// Reads the start of a text (a file's, or an archive member's): its delimiter and whether it
// is text at all.
bool DelimitedReader::begin() {
    if (source.isArchive()) {
        path = inputPath + "/" + source.memberName();
    }
    const char delimiter = givenDelimiter;
    const Quoting quotingMode = givenQuoting;
    buffer.resize(bufferBytes + blockBytes);
    if (!fill() && failed()) {
        return false;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    const std::size_t firstLine = std::string_view(buffer.data(), end).find_first_of("\r\n");
    const void* nul = std::memchr(buffer.data(), 0, std::min(end, std::max(binaryCheckBytes, firstLine)));
    if (nul != nullptr) {
        const std::string utf16 = utf16Without(buffer.data(), end);
        if (!utf16.empty()) {
            return fail("looks like UTF-16 text without a byte order mark; convert it to UTF-8 first (iconv -f " +
                        utf16 + " -t UTF-8 " + path + " > " + path + ".txt)");
        }
        return fail("looks binary (a NUL byte at offset " +
                    std::to_string(static_cast<const char*>(nul) - buffer.data()) +
                    "); what is read is tab-, comma- or semicolon-separated text, plain or compressed (gzip, bzip2, xz, "
                    "zstd), or such files in a tar or zip archive");
    }
    if (end >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        pos = 3;
        consumed = 3;
    }
    if (pos == end) {
        return fail("is empty");
    }
    if (isWebPage(std::string_view(buffer.data() + pos, end - pos))) {
        return fail("is a web page (HTML), not a log: the download did not complete (a sign-in or error page was "
                    "saved in its place); download it again, signed in where the site asks for it");
    }
    delim = delimiter;
    if (delim == 0) {
        std::string_view rest(buffer.data() + pos, end - pos);
        std::size_t lineEnd = rest.find_first_of("\r\n");
        if (lineEnd == std::string_view::npos && !eof) {
            return fail("its first line is longer than 1 MiB; is this a header line?");
        }
        delim = detectDelimiter(rest.substr(0, lineEnd));
        if (delim == 0) {
            return fail(noDelimiterAdvice(rest.substr(0, lineEnd)));
        }
    }
    quoting = quotingMode == Quoting::Always || (quotingMode == Quoting::ByDelimiter && delim != '\t');
    return true;
}

// Reads until the buffer is full or the input ends: a short read is not the end of a pipe.
bool DelimitedReader::fill() {
    pos = 0;
    end = 0;
    while (!eof && end < bufferBytes) {
        const std::ptrdiff_t got = source.read(buffer.data() + end, bufferBytes - end);
        if (got < 0) {
            eof = true;
            return fail(source.error());
        }
        end += std::size_t(got);
        eof = got == 0;
    }
    return end > 0;
}

inline int DelimitedReader::get() {
    if (pos == end && !fill()) {
        return endOfInput;
    }
    ++consumed;
    ++recordBytes;
    return static_cast<unsigned char>(buffer[pos++]);
}

inline int DelimitedReader::peek() {
    if (pos == end && !fill()) {
        return endOfInput;
    }
    return static_cast<unsigned char>(buffer[pos]);
}

// Counts a line end; a CR followed by LF is one line end.
void DelimitedReader::endLine(int c) {
    if (c == '\r' && peek() == '\n') {
        get();
    }
    ++line;
}

bool DelimitedReader::readQuoted(std::string& field) {
    while (true) {
        int c = get();
        if (c == endOfInput) {
            return fail("line " + std::to_string(recordStartLine) +
                        ": a quoted field is never closed (--no-quotes reads quotes as text)");
        }
        if (c == '"') {
            if (peek() != '"') {
                return true;
            }
            get();
        } else if (c == '\r' || c == '\n') {
            endLine(c);
            c = '\n';
        } else if (c == '\0') {
            recordProblem = Problem::NulByte;
        }
        field.push_back(char(c));
        if (recordBytes > maxRecordBytes) {
            return fail("line " + std::to_string(recordStartLine) +
                        ": a quoted field runs on past 1 MiB; is a quote never closed? "
                        "(--no-quotes reads quotes as text)");
        }
    }
}

// Reads one field; `terminator` becomes the delimiter, '\n' (any line end) or endOfInput.
bool DelimitedReader::readField(std::string& field, int& terminator) {
    field.clear();
    int c = get();
    if (quoting && c == '"') {
        if (!readQuoted(field)) {
            return false;
        }
        c = get();
    }
    while (c != delim && c != '\n' && c != '\r' && c != endOfInput) {
        field.push_back(char(c));
        if (c == '\0') {
            recordProblem = Problem::NulByte;
        }
        // The rest of the field as far as the buffer holds it, in one append.
        const std::size_t start = pos;
        while (pos < end && buffer[pos] != delim && buffer[pos] != '\n' && buffer[pos] != '\r' && buffer[pos] != '\0') {
            ++pos;
        }
        field.append(buffer.data() + start, pos - start);
        consumed += (long long)(pos - start);
        recordBytes += pos - start;
        if (recordBytes > maxRecordBytes) {
            recordProblem = Problem::TooLong;
            terminator = '\n';
            return skipRestOfLine();
        }
        c = get();
    }
    if (c == '\n' || c == '\r') {
        endLine(c);
        terminator = '\n';
    } else {
        terminator = c;
    }
    return true;
}

// Passes over what is left of the current line, however long, and its line end.
bool DelimitedReader::skipRestOfLine() {
    while (pos < end || fill()) {
        std::size_t i = pos;
        while (i < end && buffer[i] != '\n' && buffer[i] != '\r') {
            ++i;
        }
        consumed += (long long)(i - pos);
        pos = i;
        if (pos < end) {
            endLine(get());
            return true;
        }
    }
    return !failed();
}

// Most records lie whole in the buffer and hold no quote and no lone CR: those are split here,
// sixteen bytes at a time, and not copied. False leaves the record to readRecord.
bool DelimitedReader::splitBufferedRecord(std::vector<std::string_view>& fields) {
    const char* start = buffer.data() + pos;
    const char* bufferEnd = buffer.data() + end;
    // Copies the fields' stores cannot alias, so that they stay in registers.
    const char delimiter = delim;
    const char quote = quoting ? '"' : delimiter;
    fields.clear();
    const char* fieldStart = start;
    unsigned high = 0;  // also of bytes past the record: at worst a record is checked for nothing
    for (const char* block = start; block < bufferEnd; block += blockBytes) {
        unsigned mask = fieldEndMask(block, delimiter, quote, high);
        if (bufferEnd - block < std::ptrdiff_t(blockBytes)) {
            mask &= (1u << (bufferEnd - block)) - 1;
        }
        for (; mask != 0; mask &= mask - 1) {
            const char* p = block + __builtin_ctz(mask);
            if (*p == delimiter) {
                fields.emplace_back(fieldStart, std::size_t(p - fieldStart));
                fieldStart = p + 1;
                continue;
            }
            const char* newline = p;
            if (*p == '\r' && p + 1 != bufferEnd && p[1] == '\n') {
                newline = p + 1;
            } else if (*p != '\n') {
                return false;
            }
            fields.emplace_back(fieldStart, std::size_t(p - fieldStart));
            const std::size_t recordLength = std::size_t(newline + 1 - start);
            recordStartLine = line++;
            recordBytes = recordLength;
            recordProblem = Problem::None;
            recordMayBeBeyondAscii = high != 0;
            pos += recordLength;
            consumed += (long long)recordLength;
            return true;
        }
    }
    return false;
}

bool DelimitedReader::readRecord(std::vector<std::string_view>& fields) {
    recordStartLine = line;
    recordBytes = 0;
    recordProblem = Problem::None;
    recordMayBeBeyondAscii = true;
    std::size_t count = 0;
    int terminator = 0;
    do {
        if (count == copiedFields.size()) {
            copiedFields.emplace_back();
        }
        if (!readField(copiedFields[count], terminator)) {
            return false;
        }
        ++count;
    } while (terminator == delim);
    fields.assign(copiedFields.begin(), copiedFields.begin() + std::ptrdiff_t(count));
    return true;
}

bool DelimitedReader::next(std::vector<std::string_view>& fields) {
    if (failed()) {
        return false;
    }
    while (peek() != endOfInput) {
        if (!splitBufferedRecord(fields) && !readRecord(fields)) {
            return false;
        }
        const bool blank = fields.size() == 1 && fields[0].empty() && recordBytes <= 2;
        if (!blank) {
            return true;
        }
    }
    return false;
}

bool DelimitedReader::next(std::vector<std::string>& fields) {
    if (!next(views)) {
        return false;
    }
    fields.assign(views.begin(), views.end());
    return true;
}
