/*
 * Builds each log message in an object and emits it as one line from that object's destructor. The
 * line goes through ofWriteOutput, which writes and flushes it at once or passes it to the buffer
 * installed for the calling thread. That buffer keeps its pieces until release() prints them, and
 * its mutex serialises writers with the release.
 */
#include "ofLog.h"

#include <cstdio>

namespace {
ofLogLevel threshold = OF_LOG_NOTICE;  // constant-initialised: usable before main
thread_local ofHeldOutput* heldOutput = nullptr;
}

void ofSetLogLevel(ofLogLevel level) {
    threshold = level;
}

ofLogLevel ofGetLogLevel() {
    return threshold;
}

std::string ofGetLogLevelName(ofLogLevel level) {
    switch (level) {
    case OF_LOG_VERBOSE: return "verbose";
    case OF_LOG_NOTICE: return "notice ";
    case OF_LOG_WARNING: return "warning";
    case OF_LOG_ERROR: return " error ";
    case OF_LOG_FATAL_ERROR: return " fatal ";
    case OF_LOG_SILENT: return "silent ";
    }
    return "";
}

std::string ofFormatLogLine(ofLogLevel level, const std::string& module, const std::string& message) {
    std::string line = "[" + ofGetLogLevelName(level) + "] ";
    if (!module.empty()) {
        line += module + ": ";
    }
    return line + message;
}

ofLog::ofLog(ofLogLevel level, const std::string& module) : level(level), module(module) {}

ofLog::ofLog(ofLogLevel level, const std::string& module, const std::string& message)
    : level(level), module(module) {
    this->message << message;
}

ofLog::~ofLog() {
    // OF_LOG_SILENT is the highest value and would pass any threshold, so it needs its own test;
    // as a threshold it mutes every level.
    if (level < threshold || level == OF_LOG_SILENT) {
        return;
    }
    ofWriteOutput(level < OF_LOG_ERROR ? stdout : stderr, ofFormatLogLine(level, module, message.str()) + "\n");
}

void ofHoldOutputOnThisThread(ofHeldOutput* held) {
    heldOutput = held;
}

namespace {

void writeNow(std::FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

}  // namespace

void ofWriteOutput(std::FILE* out, const std::string& text) {
    if (heldOutput) {
        heldOutput->write(out, text);
    } else {
        writeNow(out, text);
    }
}

void ofHeldOutput::write(std::FILE* out, const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex);
    // Uses writeNow because ofWriteOutput, on a thread still holding into this object, would come
    // back here and lock the mutex twice.
    if (released) {
        writeNow(out, text);
    } else {
        pieces.push_back({out, text});
    }
}

void ofHeldOutput::release() {
    const std::lock_guard<std::mutex> lock(mutex);
    // The lock is kept while printing, so a piece arriving meanwhile waits and follows the held
    // ones.
    for (const Piece& piece : pieces) writeNow(piece.out, piece.text);
    pieces.clear();
    released = true;
}
