// The toolkit's log: one line per message,
//   "[" + level name padded to seven characters + "] " + ("module: " when given) + message.
// Levels below error go to standard output, error and fatal to standard error.
// A message prints only when its level is at least the threshold (notice by default).
#pragma once

#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

enum ofLogLevel {
    OF_LOG_VERBOSE = 0,
    OF_LOG_NOTICE = 1,
    OF_LOG_WARNING = 2,
    OF_LOG_ERROR = 3,
    OF_LOG_FATAL_ERROR = 4,
    OF_LOG_SILENT = 5
};

void ofSetLogLevel(ofLogLevel level);
ofLogLevel ofGetLogLevel();

// The padded level name ("notice ", " error ", ...).
std::string ofGetLogLevelName(ofLogLevel level);

// The whole line as it is printed, without the line feed.
std::string ofFormatLogLine(ofLogLevel level, const std::string& module, const std::string& message);

// Output that a thread holds back until another releases it: printed then in its order, and
// passed straight through from then on. Safe to use from any thread.
class ofHeldOutput {
public:
    // Holds `text` for `out` (standard output or standard error), or writes it once released.
    void write(std::FILE* out, const std::string& text);
    // Writes everything held, in order, each piece as ofWriteOutput would; later pieces are
    // written as they come.
    void release();

private:
    struct Piece {
        std::FILE* out;
        std::string text;
    };
    std::mutex mutex;  // keeps the pieces in order across the release
    std::vector<Piece> pieces;
    bool released = false;
};

// From now on the calling thread's log lines and ofWriteOutput pieces go to `held` (nullptr:
// printed again). `held` must outlive the holding.
void ofHoldOutputOnThisThread(ofHeldOutput* held);

// Writes `text` to `out` (standard output or standard error) in one write and flushes it, so
// that what goes to both keeps its order in one terminal or file; or hands it to the calling
// thread's ofHeldOutput.
void ofWriteOutput(std::FILE* out, const std::string& text);

// Collects a message with operator<< and prints it as one line when it goes out of scope:
//   ofLog(OF_LOG_NOTICE) << "text";
//   ofLogError("module") << "text " << 42;
class ofLog {
public:
    explicit ofLog(ofLogLevel level = OF_LOG_NOTICE, const std::string& module = "");
    ofLog(ofLogLevel level, const std::string& module, const std::string& message);
    ~ofLog();

    ofLog(const ofLog&) = delete;
    ofLog& operator=(const ofLog&) = delete;

    template <class T>
    ofLog& operator<<(const T& value) {
        message << value;
        return *this;
    }

private:
    ofLogLevel level;
    std::string module;
    std::ostringstream message;
};

struct ofLogVerbose : ofLog {
    explicit ofLogVerbose(const std::string& module = "") : ofLog(OF_LOG_VERBOSE, module) {}
};
struct ofLogNotice : ofLog {
    explicit ofLogNotice(const std::string& module = "") : ofLog(OF_LOG_NOTICE, module) {}
};
struct ofLogWarning : ofLog {
    explicit ofLogWarning(const std::string& module = "") : ofLog(OF_LOG_WARNING, module) {}
};
struct ofLogError : ofLog {
    explicit ofLogError(const std::string& module = "") : ofLog(OF_LOG_ERROR, module) {}
};
struct ofLogFatalError : ofLog {
    explicit ofLogFatalError(const std::string& module = "") : ofLog(OF_LOG_FATAL_ERROR, module) {}
};
