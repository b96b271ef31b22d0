// Making a grid and freeing it: what opening a table costs before its
// first row. The first run is what a fresh program pays; the loop what each
// further grid of the session pays.
#include "grid/ExGrid.h"

#include "framework/Forms.h"

#include "BenchRuns.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

void BM_MakeGrid(benchmark::State& state) {
    TBenchRuns& runs = BenchRunsOf("MakeGrid");
    for (auto _ : state) {
        runs.Start();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        g.reset();
        // What the grid left to the event loop (its widgets' deferred deletion).
        Application->ProcessMessages();
        runs.Stop();
    }
    runs.Report(state);
}
BENCHMARK(BM_MakeGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
