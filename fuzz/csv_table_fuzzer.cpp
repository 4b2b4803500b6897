// The table reader on whole files, against the plain line-by-line model of its rules.
//
// Input: one header byte, then the separator and the comment marker, then the file.
//   bits 0-1: separator length (0 to 3), bits 2-3: comment marker length (0 to 3),
//   bit 4: the file's read fails after the number of bytes in the next two bytes (little end).
// Every cell of every row is read with getString and getInt, plus cells and rows past the end;
// then the reader is loaded again, grown state and all, and checked once more.
#include "FuzzCheck.h"
#include "MemoryFile.h"
#include "TableModel.h"

#include "ofLog.h"
#include "ofxCsv.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

std::size_t bytesBeforeFailure = 0;

ssize_t failingRead(int fd, void* buffer, std::size_t count) {
    if (bytesBeforeFailure == 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t n = ::read(fd, buffer, std::min(count, bytesBeforeFailure));
    if (n > 0) bytesBeforeFailure -= std::size_t(n);
    return n;
}

// What the reader keeps of a file whose read fails once `limit` bytes are read: the whole lines
// among them. Only a file shorter than that reaches its end before the failure.
std::string wholeLinesOf(const std::string& content, std::size_t limit) {
    if (limit > content.size()) return content;
    const std::size_t lastFeed = limit == 0 ? std::string::npos : content.rfind('\n', limit - 1);
    return lastFeed == std::string::npos ? std::string() : content.substr(0, lastFeed + 1);
}

void checkTable(ofxCsv& csv, std::vector<tablemodel::Row> model) {
    FUZZ_CHECK(csv.numRows == int(model.size()), "numRows %d, model %zu", csv.numRows, model.size());
    for (int r = 0; r < int(model.size()); ++r) {
        tablemodel::Row& row = model[std::size_t(r)];
        FUZZ_CHECK(csv.getNumFields(r) == int(row.size()), "row %d: %d fields, model %zu", r,
                   csv.getNumFields(r), row.size());
        // Every cell, then one past the end: it reads empty and grows the row by one field.
        for (int c = 0; c <= int(row.size()); ++c) {
            const std::string expected = c < int(row.size()) ? row[std::size_t(c)] : std::string();
            FUZZ_CHECK(csv.getString(r, c) == expected, "cell (%d, %d) differs", r, c);
            FUZZ_CHECK(csv.getInt(r, c) == tablemodel::toInt(expected), "getInt (%d, %d): %d, model %d", r, c,
                       csv.getInt(r, c), tablemodel::toInt(expected));
        }
        row.emplace_back();
        FUZZ_CHECK(csv.getNumFields(r) == int(row.size()), "row %d after growth: %d fields", r,
                   csv.getNumFields(r));
    }
    // Back to the first row after the others were cut: nothing of theirs may leak into it.
    if (!model.empty()) {
        FUZZ_CHECK(csv.getString(0, 0) == model[0][0], "first cell differs on a second visit");
    }
    // A row past the end reads empty and makes every row before it exist.
    const int past = int(model.size()) + 1;
    FUZZ_CHECK(csv.getString(past, 2).empty() && csv.getInt(past, 0) == 0, "a row past the end is not empty");
    FUZZ_CHECK(csv.numRows == past + 1, "numRows %d after reading row %d", csv.numRows, past);
    FUZZ_CHECK(csv.getNumFields(past) == 3 && csv.getNumFields(past - 1) == 0, "grown rows have wrong sizes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ofSetLogLevel(OF_LOG_SILENT);  // four notice lines per load would drown the fuzzer's output
    if (size < 1) return 0;
    const std::uint8_t header = data[0];
    std::size_t pos = 1;
    const std::size_t separatorLength = header & 3, commentLength = (header >> 2) & 3;
    const bool readFails = header & 16;
    if (size < pos + separatorLength + commentLength + (readFails ? 2 : 0)) return 0;
    const std::string separator(reinterpret_cast<const char*>(data + pos), separatorLength);
    pos += separatorLength;
    const std::string comments(reinterpret_cast<const char*>(data + pos), commentLength);
    pos += commentLength;
    std::size_t failAfter = 0;
    if (readFails) {
        failAfter = std::size_t(data[pos]) | std::size_t(data[pos + 1]) << 8;
        pos += 2;
    }
    const std::string content(reinterpret_cast<const char*>(data + pos), size - pos);
    const MemoryFile file(content.data(), content.size());

    const std::string kept = readFails ? wholeLinesOf(content, failAfter) : content;
    const std::vector<tablemodel::Row> model = tablemodel::read(kept, separator, comments);

    ofxCsv csv;
    for (int load = 0; load < 2; ++load) {
        bytesBeforeFailure = failAfter;
        ofxCsv::setReadFunctionForTesting(readFails ? failingRead : nullptr);
        csv.loadFile(file.path(), separator, comments);
        ofxCsv::setReadFunctionForTesting(nullptr);
        FUZZ_CHECK(csv.filePath == file.path() && csv.fileSeparator == separator && csv.fileComments == comments,
                   "the load's arguments are not kept");
        checkTable(csv, model);
    }
    return 0;
}
