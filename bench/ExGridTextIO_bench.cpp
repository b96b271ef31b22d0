// The grid's CSV file on 100,000 rows of 10 columns: save and load. Each
// should stay under 800 ms.
#include "grid/ExGrid.h"

#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "BenchRuns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <random>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// A file in the temporary folder, removed at the end of the benchmark.
struct TempFile {
    std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("grid_bench_" + std::to_string(getpid()) + ".csv");
    ~TempFile() { std::filesystem::remove(Path); }
    String Name() const { return Utf8ToString(Path.string()); }
};

void Fill(TExStringGrid& g) {
    std::mt19937 gen(1);
    std::uniform_int_distribution<int> pick(0, 999999);
    g.SetColCount(kCols);
    g.SetRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) g.SetGridCell(c, r, u"cell " + IntToStr(pick(gen)));
}

void BM_SaveToCSV(benchmark::State& state) {
    TempFile t;
    TExStringGrid g(nullptr);
    Fill(g);
    const String file = t.Name();
    TBenchRuns& runs = BenchRunsOf("SaveToCSV");
    for (auto _ : state) {
        runs.Start();
        g.Tools().SaveToCSV(file);
        runs.Stop();
    }
    runs.Report(state);
}
BENCHMARK(BM_SaveToCSV)->Unit(benchmark::kMillisecond);

void BM_LoadFromCSV(benchmark::State& state) {
    TempFile t;
    const String file = t.Name();
    {
        TExStringGrid g(nullptr);
        Fill(g);
        g.Tools().SaveToCSV(file);
    }
    TBenchRuns& runs = BenchRunsOf("LoadFromCSV");
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        state.ResumeTiming();
        runs.Start();
        g->Tools().LoadFromCSV(file);
        runs.Stop();
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    runs.Report(state);
}
BENCHMARK(BM_LoadFromCSV)->Unit(benchmark::kMillisecond);

// A CSV of about 60 MB from another program: 600,000 records of 8 fields,
// some quoted, every fiftieth with a line end inside its quotes. The load
// looks at the text before it fills the grid; the best of the rounds.
void BM_LoadFromLargeCSV(benchmark::State& state) {
    TempFile t;
    {
        std::string text;
        text.reserve(64u << 20);
        std::mt19937 gen(2);
        for (int r = 0; r < 600000; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (c > 0) text += ',';
                if (c == 3) text += r % 50 == 0 ? "\"line one\nline two\"" : "\"a \"\"quoted\"\" text\"";
                else text += "value " + std::to_string(gen() % 1000000);
            }
            text += "\r\n";
        }
        TFileStream f(t.Name(), fmCreate);
        f.WriteBytes(text);
    }
    TBenchRuns& runs = BenchRunsOf("LoadFromLargeCSV");
    double best = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        g->Tools().Delimiter = u',';
        state.ResumeTiming();
        runs.Start();
        const auto start = std::chrono::steady_clock::now();
        g->Tools().LoadFromCSV(t.Name());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        runs.Stop();
        best = best == 0 ? ms : std::min(best, ms);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    runs.Report(state);
    state.counters["best_ms"] = best;
}
BENCHMARK(BM_LoadFromLargeCSV)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// The binary cell stream of 20,000 cells that carry properties: save and
// load. Each should stay under 300 ms.
namespace {

constexpr int kStreamRows = 2000;

void FillWithProperties(TExStringGrid& g) {
    g.SetColCount(kCols);
    g.SetRowCount(kStreamRows);
    for (int r = 0; r < kStreamRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            g.SetGridCell(c, r, u"cell " + IntToStr(r * kCols + c));
            g.SetAlignments(c, r, (r + c) % 2 ? taRightJustify : taCenter);
        }
}

// Save and load of a grid made by Fill: the cells with properties above, or
// the CSV's 100,000 x 10 grid, whose cells hold text only.
void BM_SaveToBinStream(benchmark::State& state, void (*FillGrid)(TExStringGrid&)) {
    TExStringGrid g(nullptr);
    FillGrid(g);
    for (auto _ : state) {
        TMemoryStream s;
        g.Tools().SaveToBinStream(s);
        benchmark::DoNotOptimize(s.Size());
    }
}

void BM_LoadFromBinStream(benchmark::State& state, void (*FillGrid)(TExStringGrid&)) {
    TMemoryStream s;
    {
        TExStringGrid g(nullptr);
        FillGrid(g);
        g.Tools().SaveToBinStream(s);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        s.SetPosition(0);
        state.ResumeTiming();
        g->Tools().LoadFromBinStream(s);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_SaveToBinStream, , FillWithProperties)->Name("BM_SaveToBinStream")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFromBinStream, , FillWithProperties)->Name("BM_LoadFromBinStream")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveToBinStream, , Fill)->Name("BM_SaveToBinStreamPlain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFromBinStream, , Fill)->Name("BM_LoadFromBinStreamPlain")->Unit(benchmark::kMillisecond);

}  // namespace
