#pragma once
// What a test measures of the work it bounds: the thread's own processor
// time, which other work on a shared machine does not lengthen, and the
// process's peak memory, which only grows.

#include <sys/resource.h>
#include <time.h>

// The calling thread's processor time, in seconds.
inline double ThreadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The most memory the process has held so far, in bytes.
inline long long PeakMemoryBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (long long)u.ru_maxrss * 1024;
}
