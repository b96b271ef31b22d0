#pragma once
// What a test measures of the work it bounds: the process's peak memory,
// which only grows and which other work on the machine does not raise.
// (Times are no outcome: bench/ measures them.)

#include <sys/resource.h>

// The most memory the process has held so far, in bytes.
inline long long PeakMemoryBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (long long)u.ru_maxrss * 1024;
}
