#include "ofUtils.h"

#include "ofExecutablePath.h"
#include "ofLog.h"

#include <Poco/Path.h>
#include <Poco/String.h>

#include <climits>

namespace {

constexpr std::size_t exePathBufferSize = 1024;

}  // namespace

void ofSetWorkingDirectoryToDefault() {
    std::string exe;
    // When the path cannot be read or entered, the program goes on where it started, as with a
    // path too long, and a data file then missing reports itself when it is opened.
    if (!ofGetExecutablePath(exe)) {
        return;
    }
    if (exe.size() >= exePathBufferSize) {
        ofLogFatalError("ofUtils") << "ofSetDataPathRoot(): path buffer too small, need size " << exe.size() + 1;
        return;
    }
    ofChangeWorkingDirectory(exe.substr(0, exe.find_last_of('/') + 1));  // stays where it started on failure
}

namespace {

Poco::Path& mutableDataPathRoot() {
    static Poco::Path root("../../../data/");
    return root;
}

}  // namespace

const Poco::Path& dataPathRoot() {
    return mutableDataPathRoot();
}

void ofSetDataPathRoot(const std::string& folder) {
    mutableDataPathRoot() = Poco::Path(folder, Poco::Path::PATH_NATIVE).makeDirectory();
}

// Paths are parsed in the system's own form: Unix on POSIX systems; on Windows drive letters and
// both separators.
std::string ofToDataPath(const std::string& path, bool makeAbsolute) {
    Poco::Path inputPath(path, Poco::Path::PATH_NATIVE);
    if (inputPath.isAbsolute()) {
        return path;
    }
    const std::string rootText = ofFilePath::removeTrailingSlash(dataPathRoot().toString());
    Poco::Path outputPath;
    if (inputPath.toString().find(rootText) == 0) {
        outputPath = inputPath;
    } else {
        outputPath = Poco::Path(dataPathRoot()).resolve(inputPath);
    }
    if (makeAbsolute) {
        return outputPath.absolute().toString();
    }
    return outputPath.toString();
}

std::string ofFilePath::removeTrailingSlash(const std::string& path) {
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        return path.substr(0, path.size() - 1);
    }
    return path;
}

std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter,
                                       bool ignoreEmpty, bool trim) {
    std::vector<std::string> result;
    if (delimiter.empty()) {
        result.push_back(source);
        return result;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t end = source.find(delimiter, start);
        std::string field =
            source.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (trim) {
            Poco::trimInPlace(field);
        }
        if (!ignoreEmpty || !field.empty()) {
            result.push_back(std::move(field));
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + delimiter.size();
    }
    return result;
}

int ofToInt(const std::string& text) {
    return ofToInt(text.data(), text.data() + text.size());
}

int ofToInt(const char* begin, const char* end) {
    const char* p = begin;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (p < end && isSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p >= end || *p < '0' || *p > '9') {
        return 0;
    }
    // Accumulate in 64 bits, stopping once past the int range, so nothing overflows.
    long long value = 0;
    const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (value <= limit) {
            value = value * 10 + (*p - '0');
        }
    }
    if (value > limit) {
        return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

std::string ofToString(char c) {
    return std::string(1, c);
}

std::string ofToString(int value) {
    return std::to_string(value);
}
