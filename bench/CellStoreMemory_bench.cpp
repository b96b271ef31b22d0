// The memory of a string grid's cell store as it is filled once: a grid of
// 3 x 3, a table editor's 100 x 10 and a large table's 100,000 x 20 cells
// ("row:column" texts). It reports what the store holds for its rows
// (cell_kib), the resident memory and large pages the fill added to the
// process (rss_kib, huge_kib), and the fill's first run and faults.
#include "framework/Grids.h"

#include "BenchRuns.h"
#include "StartMemory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void BM_CellStoreMemory(benchmark::State& State) {
    const int cols = static_cast<int>(State.range(0)), rows = static_cast<int>(State.range(1));
    std::vector<String> texts;
    texts.reserve(size_t(cols) * size_t(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) texts.push_back(Utf8ToString(std::to_string(r) + ":" + std::to_string(c)));
    TBenchRuns& runs = BenchRunsOf("CellStoreMemory" + std::to_string(cols) + "x" + std::to_string(rows));
    for (auto _ : State) {
        State.PauseTiming();
        auto cells = std::make_unique<TGridCells>();
        const double rss = start_memory::ProcKiBLineMiB("/proc/self/status", "VmRSS");
        const double huge = start_memory::ProcKiBLineMiB("/proc/self/smaps_rollup", "AnonHugePages");
        State.ResumeTiming();
        runs.Start();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) cells->SetText(c, r, texts[size_t(r) * size_t(cols) + size_t(c)]);
        runs.Stop();
        State.PauseTiming();
        State.counters["cell_kib"] = double(cells->ArenaBytes()) / 1024.0;
        State.counters["rss_kib"] = (start_memory::ProcKiBLineMiB("/proc/self/status", "VmRSS") - rss) * 1024.0;
        State.counters["huge_kib"] =
            (start_memory::ProcKiBLineMiB("/proc/self/smaps_rollup", "AnonHugePages") - huge) * 1024.0;
        cells.reset();
        State.ResumeTiming();
    }
    runs.Report(State);
}
// Columns, rows. One run: the first fill of a fresh process is what counts.
BENCHMARK(BM_CellStoreMemory)->Args({3, 3})->Args({10, 100})->Args({20, 100000})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
