// The toolkit's clock: microseconds and milliseconds since the last ofResetElapsedTimeCounter(),
// read from the wall-clock time of day, and the sleep that paces the frame loop.
//
// Test seam: ofSetClockSourceForTesting() replaces the time-of-day source and
// ofSetSleepForTesting() replaces the sleep, so frame pacing and timing-dependent input
// (a double press) can be driven deterministically:
//
//     uint64_t now = 1000000;
//     std::vector<uint64_t> slept;
//     ofSetClockSourceForTesting([&] { return now; });
//     ofSetSleepForTesting([&](uint64_t us) { slept.push_back(us); now += us; });
//     ofResetElapsedTimeCounter();   // elapsed time is now 0
//     now += 250000;                 // ofGetElapsedTimeMillis() == 250
//     ...
//     ofSetClockSourceForTesting(nullptr);  // back to the real clock
//     ofSetSleepForTesting(nullptr);        // back to the real sleep
//
// The source returns an absolute time of day in microseconds; the elapsed counters subtract
// the reading taken by ofResetElapsedTimeCounter(). Both seams are plain globals: set them on
// the main thread while nothing else reads the clock.
#pragma once

#include <cstdint>
#include <functional>

// Takes the start readings that the elapsed-time functions count from.
void ofResetElapsedTimeCounter();

// Microseconds since the last reset (unsigned 64-bit, wraps rather than going negative).
uint64_t ofGetElapsedTimeMicros();
// Milliseconds since the last reset.
uint64_t ofGetElapsedTimeMillis();

// The current time of day in microseconds (seconds * 1000000 + sub-second part).
uint64_t ofGetSystemTimeMicros();

// Blocks the calling thread for `micros` microseconds.
void ofSleepMicros(uint64_t micros);

// Replace the time-of-day source (microseconds); nullptr restores gettimeofday().
void ofSetClockSourceForTesting(std::function<uint64_t()> microsSource);
// Replace the sleep; nullptr restores the real one.
void ofSetSleepForTesting(std::function<void(uint64_t)> sleepMicros);
