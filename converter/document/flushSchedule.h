#pragma once
// When the text written so far is handed to the output file: by size or by time, not by line.
//
// A converter stopped at its time limit keeps what it had written, and a cache file read while
// the conversion runs shows what is done, as with a flush after every line; but the text reaches
// the file every 100 ms (or every 64 KB, which the sink's buffer holds), not with a system call
// per line. A stopped converter loses at most the last 100 ms of text.

#include <cstdint>

#include "converter/document/TextSink.h"

namespace flatdoc {

// Milliseconds of a monotonic clock.
using MonotonicClock = std::int64_t (*)();

// A coarse monotonic clock: cheap enough to read once per line.
std::int64_t coarseMonotonicMilliseconds();

class FlushSchedule {
public:
    static constexpr std::int64_t kIntervalMilliseconds = 100;

    explicit FlushSchedule(MonotonicClock clock) : clock_(clock), lastFlush_(clock()) {}

    // Called after each piece written: flushes when the interval has passed. False once the
    // sink has failed.
    bool afterWrite(TextSink& sink)
    {
        std::int64_t now = clock_();
        if (now - lastFlush_ < kIntervalMilliseconds)
            return !sink.failed();
        lastFlush_ = now;
        return sink.flush();
    }

    // True once the interval has passed: a converter that gathers its text before writing it
    // hands it on then.
    bool isDue() const { return clock_() - lastFlush_ >= kIntervalMilliseconds; }

private:
    MonotonicClock clock_;
    std::int64_t lastFlush_;
};

}  // namespace flatdoc
