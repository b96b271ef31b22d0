#pragma once
// A benchmark's first run in its process beside its loop's mean, and the
// minor page faults of each. A user fills, sorts or saves once in a process,
// on memory it has not touched yet, while a loop runs on memory the process
// has touched already: the first run tells what the user waits for.
//
//     TBenchRuns& Runs = BenchRunsOf("the benchmark's name");
//     for (auto _ : State) {
//         ...untimed setup...
//         Runs.Start();
//         ...the work...
//         Runs.Stop();
//     }
//     Runs.Report(State);
//
// reports first_ms, first_cpu_ms and first_faults (the first run of this benchmark in the
// process: a fresh process's own first run when the benchmark runs alone,
// as bench/compare.py runs it) and faults (the mean per run of the loop).
// Header only, so that the peer's benchmark uses it without our libraries.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <map>
#include <string>

class TBenchRuns {
public:
    void Start() {
        FFaults = MinorFaults();
        FCpu = CpuMs();
        FStart = std::chrono::steady_clock::now();
    }
    void Stop() {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - FStart).count();
        const long faults = MinorFaults() - FFaults;
        if (!FHasFirst) {
            FHasFirst = true;
            FFirstMs = ms;
            FFirstCpuMs = CpuMs() - FCpu;
            FFirstFaults = faults;
        }
        ++FRuns;
        FFaultSum += faults;
    }
    // The counters of the loop just run; the next loop counts afresh.
    void Report(benchmark::State& State) {
        State.counters["first_ms"] = FFirstMs;
        State.counters["first_cpu_ms"] = FFirstCpuMs;
        State.counters["first_faults"] = double(FFirstFaults);
        State.counters["faults"] = FRuns ? double(FFaultSum) / double(FRuns) : 0.0;
        FRuns = 0;
        FFaultSum = 0;
    }
    // The process's processor time (user and system): on a loaded machine
    // the wall time of one run depends on what else runs.
    static double CpuMs() {
        rusage Usage{};
        getrusage(RUSAGE_SELF, &Usage);
        return (Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
               (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
    }
    static long MinorFaults() {
        rusage Usage{};
        getrusage(RUSAGE_SELF, &Usage);
        return Usage.ru_minflt;
    }

private:
    std::chrono::steady_clock::time_point FStart;
    long FFaults = 0;
    double FCpu = 0;
    double FFirstCpuMs = 0;
    bool FHasFirst = false;
    double FFirstMs = 0;
    long FFirstFaults = 0;
    long FRuns = 0;
    long FFaultSum = 0;
};

// One record per benchmark (by a name of its own) for the whole process: the
// library calls a benchmark's function more than once while it settles its
// count, and some functions serve more than one benchmark.
inline TBenchRuns& BenchRunsOf(const std::string& Name) {
    static std::map<std::string, TBenchRuns> Runs;
    return Runs[Name];
}
