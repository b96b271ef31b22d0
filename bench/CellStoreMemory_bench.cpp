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
// BM_FarRowMemory: what a row of a few far cells costs the store, as the
// load budget counts it: rows holding a text in column 0 and then Cells - 1
// more from column 16383 on (the first of them makes the row far), their
// blocks in the arena and the heap's bytes in use for their lists, each
// text read once (far_bytes_per_row, far_bytes_per_cell past the first two).
// BM_FarRowsLoad: what a load of such rows leaves the store holding,
// beside what the load count charges them.
// BM_CellPropertiesMemory: what a cell's property object adds to its slot
// (props_bytes_per_cell: the object, its font name and the row's pointer to
// it), as the count of cells given properties of their own charges a cell.
#include "framework/Grids.h"
#include "grid/ExGrid.h"
#include "grid/ExGridTools.h"

#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "BenchRuns.h"
#include "StartMemory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <climits>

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

// Rows rows of Cells cells far apart, filled and read; the bytes they took.
double FarRowsBytes(int Rows, int Cells) {
    auto cells = std::make_unique<TGridCells>();
    const String a = u"a";
    const std::size_t heap0 = mallinfo2().uordblks;
    for (int r = 0; r < Rows; ++r) {
        cells->SetText(0, r, a);
        for (int k = 1; k < Cells; ++k) cells->SetText(16382 + k, r, a);
    }
    long long n = 0;
    for (int r = 0; r < Rows; ++r)
        for (int c = cells->NextHeldColumn(r, 0); c != INT_MAX; c = cells->NextHeldColumn(r, c + 1))
            n += cells->Text(c, r).size();
    benchmark::DoNotOptimize(n);
    // The store's index of rows: a pointer a row.
    return double(cells->ArenaBytes()) + double(mallinfo2().uordblks - heap0) + 8.0 * Rows;
}

void BM_FarRowMemory(benchmark::State& State) {
    const int rows = static_cast<int>(State.range(0)), many = static_cast<int>(State.range(1));
    TBenchRuns& runs = BenchRunsOf("FarRowMemory" + std::to_string(rows) + "x" + std::to_string(many));
    for (auto _ : State) {
        runs.Start();
        const double two = FarRowsBytes(rows, 2);
        const double more = FarRowsBytes(rows, many);
        runs.Stop();
        State.counters["far_bytes_per_row"] = two / rows;
        State.counters["far_bytes_per_cell"] = (more - two) / (double(rows) * (many - 2));
    }
    runs.Report(State);
}
BENCHMARK(BM_FarRowMemory)
    ->Args({100000, 64})
    ->Args({1000, 3000})
    ->Args({4, (1 << 20) + 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The own text stream of A and XFD in each of Rows rows (16384 columns)
// loaded into a grid: the heap and arena bytes the load leaves in use
// (load_bytes_per_row), beside what the load count charges such a row by
// the README's prices (count_bytes_per_row: 140 a far row, 100 a cell).
void BM_FarRowsLoad(benchmark::State& State) {
    const int rows = static_cast<int>(State.range(0));
    std::string text = "16384," + std::to_string(rows) + "\r\n";
    for (int r = 0; r < rows; ++r) text += "0," + std::to_string(r) + ",1\r\n16383," + std::to_string(r) + ",2\r\n";
    const ByteString bytes = StringToUtf16LE(Utf8ToString(text));
    TBenchRuns& runs = BenchRunsOf("FarRowsLoad" + std::to_string(rows));
    for (auto _ : State) {
        State.PauseTiming();
        TMemoryStream s;
        s.WriteBytes(bytes);
        s.SetPosition(0);
        auto g = std::make_unique<TExStringGrid>(nullptr);
        const std::size_t heap0 = mallinfo2().uordblks;
        const long long arena0 = g->Data().ArenaBytes();
        State.ResumeTiming();
        runs.Start();
        g->Tools().LoadFromStream(s);
        runs.Stop();
        State.PauseTiming();
        State.counters["load_bytes_per_row"] =
            (double(mallinfo2().uordblks - heap0) + double(g->Data().ArenaBytes() - arena0)) / rows;
        State.counters["count_bytes_per_row"] = 140.0 + 2 * 100.0;
        g.reset();
        State.ResumeTiming();
    }
    runs.Report(State);
}
BENCHMARK(BM_FarRowsLoad)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Rows of Cols cells each given a text, each text read, then each cell a
// colour (its property object) or, with a third argument of 1, a check box
// (the property object and the box's graphic).
void BM_CellPropertiesMemory(benchmark::State& State) {
    const int rows = static_cast<int>(State.range(0)), cols = static_cast<int>(State.range(1));
    const bool boxes = State.range(2) == 1;
    TBenchRuns& runs = BenchRunsOf("CellPropertiesMemory" + std::to_string(rows) + "x" + std::to_string(cols) +
                                   (boxes ? "boxes" : ""));
    for (auto _ : State) {
        State.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        g->SetColCount(cols);
        g->SetRowCount(rows);
        const String a = u"a";
        long long n = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) g->SetCells(c, r, a);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) n += g->Data().Text(c, r).size();
        benchmark::DoNotOptimize(n);
        // The heap's bytes in use, not the resident memory: the fill and the
        // reads leave freed blocks that the objects would take unseen.
        const double rss0 = start_memory::ProcKiBLineMiB("/proc/self/status", "VmRSS");
        const std::size_t heap0 = mallinfo2().uordblks;
        State.ResumeTiming();
        runs.Start();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (boxes)
                    g->AddCheckBox(c, r, cbUnchecked);
                else
                    g->SetColors(c, r, clRed);
            }
        runs.Stop();
        State.PauseTiming();
        const std::size_t heap1 = mallinfo2().uordblks;
        const double rss1 = start_memory::ProcKiBLineMiB("/proc/self/status", "VmRSS");
        State.counters["props_bytes_per_cell"] = double(heap1 - heap0) / (double(rows) * cols);
        State.counters["rss_bytes_per_cell"] = (rss1 - rss0) * 1048576.0 / (double(rows) * cols);
        g.reset();
        State.ResumeTiming();
    }
    runs.Report(State);
}
BENCHMARK(BM_CellPropertiesMemory)
    ->Args({64, 16384, 0})
    ->Args({64, 16384, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
