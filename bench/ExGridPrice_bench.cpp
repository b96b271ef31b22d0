// Every public operation of the grid and its tools on the three few-byte
// heads of the grid's own text format (tests/grid/GridPriceTable.h): one
// row per operation and head, each timed once on a grid freshly loaded
// (the load is not timed), with its goal beside it as counters for
// scripts/bench: goal_s, the most the call may take, and peak_mib beside
// goal_mib, how far the process's peak rose during the call. A call the
// grid refuses reports refused = 1: a refusal must come at once too.
#include "grid/GridPriceTable.h"

#include "framework/Encoding.h"
#include "framework/System.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// The process's peak resident memory (VmHWM) put back to what it holds
// now, after the allocator gave back what it kept; and the peak read.
long long PeakBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmHWM:") == 0) {
            const size_t digits = line.find_first_not_of(" \t", 6);
            long long kB = 0;
            if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), kB);
            return kB * 1024;
        }
    return 0;
}
void ResetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5" << std::flush;
}

struct TFolder {
    TFolder()
        : Path((std::filesystem::temp_directory_path() / ("grid_price_bench_" + std::to_string(getpid()))).string()) {
        std::filesystem::create_directories(Path);
    }
    ~TFolder() { std::filesystem::remove_all(Path); }
    std::string Path;
};

void BM_Price(benchmark::State& State, const TPriceHead* Head, const TPriceRow* Row) {
    static TFolder folder;
    for (auto _ : State) {
        TPriceRun run(*Head, Row->ColumnGrid, folder.Path);
        try {
            run.Load();
        } catch (const Exception& e) {
            State.SkipWithError(("the head does not load: " + StringToUtf8(e.Message())).c_str());
            return;
        }
        ResetPeak();
        const long long start = PeakBytes();
        bool refused = false;
        const auto t0 = std::chrono::steady_clock::now();
        try {
            Row->Call(run);
        } catch (const std::exception&) {
            refused = true;
        }
        const auto t1 = std::chrono::steady_clock::now();
        State.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        State.counters["peak_mib"] = double(PeakBytes() - start) / 1048576.0;
        State.counters["refused"] = refused;
    }
    State.counters["goal_s"] = Row->Seconds;
    State.counters["goal_mib"] = double(Row->MiB);
    // The files a call wrote go with the row.
    for (const auto& e : std::filesystem::directory_iterator(folder.Path)) std::filesystem::remove_all(e.path());
}

// A row's name: the head, then the operation as the header reader names it.
const bool kRegistered = [] {
    for (const TPriceHead& h : PriceHeads())
        for (const TPriceRow& r : PriceRows())
            if (r.Call)
                benchmark::RegisterBenchmark((std::string(h.Name) + "/" + r.Op).c_str(), BM_Price, &h, &r)
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
