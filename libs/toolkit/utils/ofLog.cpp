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
    if (level < threshold || level == OF_LOG_SILENT) {
        return;
    }
    ofWriteOutput(level < OF_LOG_ERROR ? stdout : stderr, ofFormatLogLine(level, module, message.str()) + "\n");
}

void ofHoldOutputOnThisThread(ofHeldOutput* held) {
    heldOutput = held;
}

void ofWriteOutput(std::FILE* out, const std::string& text) {
    if (heldOutput) {
        heldOutput->pieces.push_back({out, text});
        return;
    }
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

void ofHeldOutput::print() const {
    for (const Piece& piece : pieces) ofWriteOutput(piece.out, piece.text);
}
