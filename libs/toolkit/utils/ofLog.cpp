#include "ofLog.h"

#include <cstdio>

namespace {
ofLogLevel threshold = OF_LOG_NOTICE;  // constant-initialised: usable before main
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
    // One write per line, flushed, so that lines from stdout and stderr keep their order
    // when both go to one terminal or file.
    std::string line = ofFormatLogLine(level, module, message.str()) + "\n";
    FILE* out = level < OF_LOG_ERROR ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}
