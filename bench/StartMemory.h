#pragma once
// What a process holds and has spent since it started, read at one moment
// (a program's window just shown): the wall time since the process began,
// its processor time and minor page faults so far, its resident memory and
// the part of it in anonymous large pages. Header only, so that the bare Qt
// window's benchmark uses it without our libraries.
//
// The wall time counts from BENCH_LAUNCH_NS (the monotonic clock in
// nanoseconds, as bench/compare.py sets it just before it starts the
// process), else from the process's start time as the system keeps it
// (in ticks of 10 ms).

#include "BenchRuns.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace start_memory {

inline double NowMs(clockid_t Clock) {
    timespec t{};
    clock_gettime(Clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Milliseconds since the process began.
inline double SinceLaunchMs() {
    if (const char* launched = std::getenv("BENCH_LAUNCH_NS"))
        return NowMs(CLOCK_MONOTONIC) - double(std::strtoll(launched, nullptr, 10)) / 1e6;
    // Field 22 of /proc/self/stat: the start in ticks since boot; the
    // command's name (field 2) may hold spaces, so fields count after ')'.
    std::ifstream stat("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    return NowMs(CLOCK_BOOTTIME) - std::stod(field) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// A "Name: value kB" line of a /proc file, in MiB (0 when missing).
inline double ProcKiBLineMiB(const char* File, const std::string& Name) {
    std::ifstream in(File);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, Name.size() + 1, Name + ":") == 0) return std::stod(line.substr(Name.size() + 1)) / 1024.0;
    return 0;
}

// Reports the process so far as the counters bench/compare.py reads: the
// time since launch as the first run (first_ms), with its processor time
// and faults, resident memory (rss_mib) and large pages (huge_mib).
inline void Report(benchmark::State& State) {
    State.counters["first_ms"] = SinceLaunchMs();
    State.counters["first_cpu_ms"] = TBenchRuns::CpuMs();
    State.counters["first_faults"] = double(TBenchRuns::MinorFaults());
    State.counters["faults"] = 0;
    State.counters["rss_mib"] = ProcKiBLineMiB("/proc/self/status", "VmRSS");
    State.counters["huge_mib"] = ProcKiBLineMiB("/proc/self/smaps_rollup", "AnonHugePages");
}

}  // namespace start_memory
