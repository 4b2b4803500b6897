// The toolkit's string helpers on any text: ofSplitString against a plain cut, ofToInt against
// stream extraction, and ofToDataPath against the data folder's rules.
//
// Input: one header byte (bits 0-1: separator length 0 to 3, bit 2: drop empty fields,
// bit 3: trim fields), the separator, then the text.
#include "FuzzCheck.h"
#include "TableModel.h"

#include "ofUtils.h"

#include <Poco/Path.h>

#include <cstdint>
#include <cstring>

namespace {

bool isTrimmedSpace(char c) {
    return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0';
}

std::string trimmed(const std::string& field) {
    std::size_t begin = 0, end = field.size();
    while (begin < end && isTrimmedSpace(field[begin])) ++begin;
    while (end > begin && isTrimmedSpace(field[end - 1])) --end;
    return field.substr(begin, end - begin);
}

void checkSplit(const std::string& text, const std::string& separator, bool dropEmpty, bool trim) {
    // Without a separator the text comes back whole: neither trimmed nor dropped.
    std::vector<std::string> expected;
    if (separator.empty()) expected.push_back(text);
    for (std::string field : separator.empty() ? tablemodel::Row() : tablemodel::split(text, separator)) {
        if (trim) field = trimmed(field);
        if (!dropEmpty || !field.empty()) expected.push_back(field);
    }
    FUZZ_CHECK(ofSplitString(text, separator, dropEmpty, trim) == expected,
               "split differs (separator of %zu bytes, drop %d, trim %d)", separator.size(), dropEmpty, trim);
}

void checkToInt(const std::uint8_t* begin, const std::uint8_t* end) {
    // The bytes as they come, with no terminator behind them: a read past the end is a finding.
    const char* first = reinterpret_cast<const char*>(begin);
    const char* last = reinterpret_cast<const char*>(end);
    const int expected = tablemodel::toInt(std::string(first, last));
    FUZZ_CHECK(ofToInt(first, last) == expected, "ofToInt gives %d, stream extraction %d", ofToInt(first, last),
               expected);
    FUZZ_CHECK(ofToInt(std::string(first, last)) == expected, "ofToInt of the string form differs");
}

void checkDataPath(const std::string& name) {
    const std::string relative = ofToDataPath(name, false);
    const std::string absolute = ofToDataPath(name, true);
    // Absolute as the path parser sees it: a leading "/", a home folder "~/", and also a first
    // component ending in ':' (a device, as in "a:/b"), which Unix rules would call relative.
    if (Poco::Path(name, Poco::Path::PATH_UNIX).isAbsolute()) {
        FUZZ_CHECK(relative == name && absolute == name, "an absolute name was changed");
        return;
    }
    FUZZ_CHECK(!absolute.empty() && absolute[0] == '/', "made absolute, the path is relative");
    // A name resolved into the data folder is not moved a second time.
    if (relative.rfind("../../../data/", 0) == 0) {
        FUZZ_CHECK(ofToDataPath(relative, false) == relative, "a path into the data folder was prefixed again");
    }
    if (name.find("..") == std::string::npos) {
        FUZZ_CHECK(relative.rfind("../../../data", 0) == 0, "a plain name resolved outside the data folder");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t separatorLength = data[0] & 3;
    const bool dropEmpty = data[0] & 4, trim = data[0] & 8;
    if (size < 1 + separatorLength) return 0;
    const std::string separator(reinterpret_cast<const char*>(data + 1), separatorLength);
    const std::uint8_t* textBegin = data + 1 + separatorLength;
    const std::string text(reinterpret_cast<const char*>(textBegin), std::size_t(data + size - textBegin));

    checkSplit(text, separator, dropEmpty, trim);
    checkToInt(textBegin, data + size);
    checkDataPath(text);
    return 0;
}
