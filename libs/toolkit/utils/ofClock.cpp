#include "ofClock.h"

#include <ctime>
#include <sys/time.h>  // Required for: gettimeofday()
#include <utility>

namespace {

std::function<uint64_t()>& clockSource() {
    static std::function<uint64_t()> source;
    return source;
}

std::function<void(uint64_t)>& sleepFunction() {
    static std::function<void(uint64_t)> sleeper;
    return sleeper;
}

uint64_t startTime = 0;        // milliseconds, time of day at the last reset
uint64_t startTimeMicros = 0;  // microseconds, time of day at the last reset

}  // namespace

uint64_t ofGetSystemTimeMicros() {
    if (clockSource()) {
        return clockSource()();
    }
    timeval now;
    gettimeofday(&now, nullptr);
    return uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_usec);
}

void ofResetElapsedTimeCounter() {
    const uint64_t now = ofGetSystemTimeMicros();
    startTimeMicros = now;
    startTime = now / 1000;
}

uint64_t ofGetElapsedTimeMicros() {
    return ofGetSystemTimeMicros() - startTimeMicros;
}

uint64_t ofGetElapsedTimeMillis() {
    return ofGetSystemTimeMicros() / 1000 - startTime;
}

void ofSleepMicros(uint64_t micros) {
    if (sleepFunction()) {
        sleepFunction()(micros);
        return;
    }
    timespec request;
    request.tv_sec = time_t(micros / 1000000);
    request.tv_nsec = long(micros % 1000000) * 1000;
    // A signal cuts the sleep short; that only shortens one frame, and lets the loop react to
    // the signal sooner, so the remainder is not slept.
    nanosleep(&request, nullptr);
}

void ofSetClockSourceForTesting(std::function<uint64_t()> microsSource) {
    clockSource() = std::move(microsSource);
}

void ofSetSleepForTesting(std::function<void(uint64_t)> sleepMicros) {
    sleepFunction() = std::move(sleepMicros);
}
