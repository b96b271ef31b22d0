// The looks at hidden rows that hold text: 60,000 rows of text, half of
// them filtered out (each its own hidden row), against the same 60,000 rows
// unfiltered, each operation run on both in the same round, best of three
// rounds. Reports the filtered grid's time (ms), the unfiltered one's
// (plain_ms), their ratio, the goal for the ratio (goal) and whether it is
// met (met: 1 or 0).
//
// - RemoveCheckedRows: every tenth data row checked, those removed;
// - ColumnSum: over every real row (hidden ones included on the filtered grid);
// - FindFirst: a text held nowhere, hidden rows included;
// - FindAll, FindAllByRows, FindAllBackward: FindFirst and FindNext to the
//   end for the 600 cells "7" of column 1 (300 of them in hidden rows on the
//   filtered grid), hidden rows included, down the columns, along the rows
//   and backward;
// - AllCells: both columns of every real row;
// - InsertRows: 2,000 rows put in one at a time, before every tenth shown
//   row from the top (each moves the hidden rows below it on the filtered grid).
#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

constexpr int kRows = 60000;
constexpr int kBoxCol = 2;
// Each look at a row is a search among the 30,000 hidden ones (some 15
// steps) where the unfiltered grid takes one: a walk of them all made the
// ratios thousands.
constexpr double kGoalRatio = 20.0;

// Column 0 "a<r>" on even rows and "b<r>" on odd ones, column 1 the row's
// number, column 2 a check box, checked on every tenth row. Filtered: "a*"
// in column 0 hides the 30,000 odd rows.
std::unique_ptr<TExStringGrid> Made(bool Filtered) {
    auto g = std::make_unique<TExStringGrid>(nullptr);
    g->SetColCount(3);
    g->SetRowCount(kRows);
    g->SetFixedRows(1);
    for (int r = 1; r < kRows; ++r) {
        g->SetGridCell(0, r, (r % 2 ? u"b" : u"a") + IntToStr(r));
        g->SetGridCell(1, r, IntToStr(r % 100));
        g->AddCheckBox(kBoxCol, r, r % 10 == 0);
    }
    if (Filtered) {
        g->Filter().GetColFilter(0)->SetCondition(u"a*");
        g->ApplyFilter();
    }
    return g;
}

double Ms(const std::function<void()>& F) {
    const auto t = std::chrono::steady_clock::now();
    F();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

using TWork = std::function<void(TExStringGrid&)>;

void BM_HiddenRows(benchmark::State& State, TWork Work) {
    double best = 1e300, bestPlain = 1e300;
    for (auto _ : State) {
        for (int round = 0; round < 3; ++round) {
            auto filtered = Made(true), plain = Made(false);
            best = std::min(best, Ms([&] { Work(*filtered); }));
            bestPlain = std::min(bestPlain, Ms([&] { Work(*plain); }));
        }
    }
    const double ratio = best / std::max(bestPlain, 1e-6);
    State.counters["ms"] = best;
    State.counters["plain_ms"] = bestPlain;
    State.counters["ratio"] = ratio;
    State.counters["goal"] = kGoalRatio;
    State.counters["met"] = ratio <= kGoalRatio ? 1 : 0;
}

double gSink = 0;

// Every cell of the 60,000 real rows that holds "7" alone, first to last.
void FindAll(TExStringGrid& G, TFindParams P) {
    P.Include(fnIncludeHiddenRows);
    P.Include(fnMatchFull);
    for (TPoint p = G.FindFirst(u"7", P); p.X >= 0; p = G.FindNext()) gSink += p.Y;
}

const bool kRegistered = [] {
    const std::pair<const char*, TWork> works[] = {
        {"RemoveCheckedRows", [](TExStringGrid& g) { g.RemoveCheckedRows(kBoxCol, true); }},
        {"ColumnSum", [](TExStringGrid& g) { gSink += g.ColumnSum(1, 1, g.TotalRowCount() - 1); }},
        {"FindFirst",
         [](TExStringGrid& g) {
             TFindParams p;
             p.Include(fnIncludeHiddenRows);
             gSink += g.FindFirst(u"held nowhere", p).X;
         }},
        {"FindAll", [](TExStringGrid& g) { FindAll(g, {}); }},
        {"FindAllByRows", [](TExStringGrid& g) { FindAll(g, {fnDirectionLeftRight}); }},
        {"FindAllBackward", [](TExStringGrid& g) { FindAll(g, {fnBackward}); }},
        {"AllCells",
         [](TExStringGrid& g) {
             const int rows = g.TotalRowCount();
             for (int r = 0; r < rows; ++r) gSink += double(g.AllCells(0, r).size() + g.AllCells(1, r).size());
         }},
        {"InsertRows",
         [](TExStringGrid& g) {
             for (int k = 0; k < 2000; ++k) g.InsertRows(1 + 11 * k, 1);
             gSink += g.RealRowIndex(g.RowCount() - 1);
         }},
    };
    for (const auto& [name, work] : works)
        benchmark::RegisterBenchmark((std::string("BM_HiddenRows/") + name).c_str(), BM_HiddenRows, work)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

}  // namespace
