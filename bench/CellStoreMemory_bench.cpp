// The memory of a string grid's cell store as it is filled once: a grid of
// 3 x 3, a table editor's 100 x 10 and a large table's 100,000 x 20 cells
// ("row:column" texts). It reports what the store holds for its rows
// (cell_kib), the resident memory and large pages the fill added to the
// process (rss_kib, huge_kib), and the fill's first run and faults.
// BM_GridRowMemory: what a row of one short text costs a string grid, as
// the load budget counts a row: the grid's own data for the row
// (grid_bytes_per_row), the store's as the row is filled
// (store_bytes_per_row, its block in the arena arena_bytes_per_row) and
// what reading its text adds (read_bytes_per_row: the text's own String).
#include "framework/Grids.h"
#include "grid/ExGrid.h"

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

// A grid given Rows rows, then a one-character text in each, then each read.
void BM_GridRowMemory(benchmark::State& State) {
    const int rows = static_cast<int>(State.range(0));
    TBenchRuns& runs = BenchRunsOf("GridRowMemory" + std::to_string(rows));
    for (auto _ : State) {
        State.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        g->SetColCount(2);
        const String a = u"a";
        const double rss0 = start_memory::ProcKiBLineMiB("/proc/self/status", "VmRSS");
        State.ResumeTiming();
        runs.Start();
        g->SetRowCount(rows);
        const double rss1 = start_memory::ProcKiBLineMiB("/proc/self/status", "VmRSS");
        for (int r = 0; r < rows; ++r) g->SetCells(0, r, a);
        runs.Stop();
        State.PauseTiming();
        const double rss2 = start_memory::ProcKiBLineMiB("/proc/self/status", "VmRSS");
        long long n = 0;
        for (int r = 0; r < rows; ++r) n += g->Data().Text(0, r).size();
        const double rss3 = start_memory::ProcKiBLineMiB("/proc/self/status", "VmRSS");
        benchmark::DoNotOptimize(n);
        State.counters["read_bytes_per_row"] = (rss3 - rss2) * 1048576.0 / rows;
        State.counters["grid_bytes_per_row"] = (rss1 - rss0) * 1048576.0 / rows;
        State.counters["store_bytes_per_row"] = (rss2 - rss1) * 1048576.0 / rows;
        State.counters["arena_bytes_per_row"] = double(g->Data().ArenaBytes()) / rows;
        g.reset();
        State.ResumeTiming();
    }
    runs.Report(State);
}
BENCHMARK(BM_GridRowMemory)->Arg(1 << 22)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
