// Data folder resolution and the small string helpers of the toolkit.
//
// Bare file names resolve to the folder "data" three levels above the executable's folder:
// the frame loop changes the working directory to the executable's folder once
// (ofSetWorkingDirectoryToDefault), and ofToDataPath resolves against "../../../data/".
#pragma once

#include <string>
#include <vector>

namespace Poco {
class Path;
}

// Changes the working directory to the folder holding the running executable.
void ofSetWorkingDirectoryToDefault();

// The data root, "../../../data/", parsed once on first use, unless ofSetDataPathRoot set it.
const Poco::Path& dataPathRoot();

// Makes `folder` the data root for the rest of the run. Give an absolute folder: the working
// directory changes when the frame loop starts. Call before the first file name is resolved.
void ofSetDataPathRoot(const std::string& folder);

// The path to open for the file name `path`: absolute names come back unchanged; names that
// already point into the data folder are kept; others are resolved inside the data folder.
std::string ofToDataPath(const std::string& path, bool makeAbsolute = false);

namespace ofFilePath {
// The text without its last character when that is '/' or '\\'.
std::string removeTrailingSlash(const std::string& path);
}

// Cuts `source` at every occurrence of the whole `delimiter` (n occurrences give n + 1 fields).
std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter,
                                       bool ignoreEmpty = false, bool trim = false);

// Reads a decimal int as stream extraction would: leading white space, an optional sign,
// digits up to the first non-digit. No digits gives 0; a value beyond 32 bits saturates to
// INT_MAX or INT_MIN, as the stream does when it overflows.
int ofToInt(const std::string& text);
// The same on the characters [begin, end), for callers that hold text without a std::string.
int ofToInt(const char* begin, const char* end);

std::string ofToString(char c);
std::string ofToString(int value);
