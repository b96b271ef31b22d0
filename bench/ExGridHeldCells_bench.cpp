// Grids declared far larger than they hold, holding four cells (in the
// corners, or in the first rows and columns), against the same four cells in
// a grid of 2 x 2 that declares only what they need: each ordinary
// operation, run on both in the same round, best of three rounds. Reports
// the large grid's time (ms), the small one's (small_ms) and their ratio.
//
// - "tall": 8 columns by 2^20 rows;
// - "wide": 2 rows by 2^20 columns (the far cells make both rows as wide
//   as the grid);
// - "tallest" and "widest": the same at 2^24, the most a grid takes.
#include "grid/ExGrid.h"

#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "framework/System.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>

namespace {

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();


struct TShape {
    int Cols, Rows;
    bool Corners;  // the cells in the corners, else in the first rows and columns
};

// 8 columns by 2^20 rows and 2 rows by 2^20 columns, and the same at 2^24.
TShape Tall(bool Corners) { return {8, 1 << 20, Corners}; }
TShape Tallest(bool Corners) { return {8, 1 << 24, Corners}; }
TShape Wide(bool Corners) { return {1 << 20, 2, Corners}; }
TShape Widest(bool Corners) { return {1 << 24, 2, Corners}; }

// The grid's own text stream for the shape, its four cells "b", "a", "a", "c".
std::string OwnText(const TShape& S) {
    const int c1 = S.Corners ? S.Cols - 1 : 1, r1 = S.Corners ? S.Rows - 1 : 1;
    String t = IntToStr(S.Cols) + u"," + IntToStr(S.Rows) + u"\r\n";
    t += u"0,0,b\r\n" + IntToStr(c1) + u",0,a\r\n0," + IntToStr(r1) + u",a\r\n" + IntToStr(c1) + u"," + IntToStr(r1) +
         u",c\r\n";
    return StringToUtf16LE(t);
}

std::unique_ptr<TExStringGrid> Loaded(const std::string& Bytes) {
    auto g = std::make_unique<TExStringGrid>(nullptr);
    TMemoryStream s;
    s.WriteBytes(Bytes);
    s.SetPosition(0);
    g->Tools().LoadFromStream(s);
    return g;
}

double Ms(const std::function<void()>& F) {
    const auto t = std::chrono::steady_clock::now();
    try {
        F();
    } catch (const Exception&) {
        // Refused: what is measured is how soon.
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

using TWork = std::function<void(TExStringGrid&)>;

void BM_HeldCells(benchmark::State& State, TShape Shape, TWork Work) {
    const std::string large = OwnText(Shape), small = OwnText({2, 2, true});
    double best = 1e300, bestSmall = 1e300;
    for (auto _ : State) {
        for (int round = 0; round < 3; ++round) {
            auto g = Loaded(large);
            best = std::min(best, Ms([&] { Work(*g); }));
            auto h = Loaded(small);
            bestSmall = std::min(bestSmall, Ms([&] { Work(*h); }));
        }
    }
    State.counters["ms"] = best;
    State.counters["small_ms"] = bestSmall;
    State.counters["ratio"] = best / std::max(bestSmall, 1e-6);
}

void BM_HeldCellsLoad(benchmark::State& State, TShape Shape) {
    const std::string large = OwnText(Shape), small = OwnText({2, 2, true});
    double best = 1e300, bestSmall = 1e300;
    for (auto _ : State)
        for (int round = 0; round < 3; ++round) {
            best = std::min(best, Ms([&] { benchmark::DoNotOptimize(Loaded(large)); }));
            bestSmall = std::min(bestSmall, Ms([&] { benchmark::DoNotOptimize(Loaded(small)); }));
        }
    State.counters["ms"] = best;
    State.counters["small_ms"] = bestSmall;
    State.counters["ratio"] = best / std::max(bestSmall, 1e-6);
}

void SaveFile(TExStringGrid& g) {
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("grid_held_bench_" + std::to_string(getpid()) + ".txt");
    g.Tools().SaveToFile(Utf8ToString(p.string()));
    std::filesystem::remove(p);
}

void SaveStream(TExStringGrid& g) {
    TMemoryStream s;
    g.Tools().SaveToStream(s);
    benchmark::DoNotOptimize(s.Size());
}

void Filter(TExStringGrid& g) {
    g.Filter().GetColFilter(0)->SetCondition(u"a");
    g.SetFilterActive(true);
    g.SetFilterActive(false);
}

// Descending, so that the rows with cells move to the top, and back.
void SortAndUnSort(TExStringGrid& g) {
    g.Tools().Sort(0, sdDescending);
    g.QUnSort();
}

void SortIndexed(TExStringGrid& g) {
    g.SortIndexes().AddIndex(1, false);
    g.SortIndexes().AddIndex(0, true);
    g.QSortIndexed();
}

// The sorts, run on every shape and on the tallest grid.
const std::pair<const char*, TWork> kSorts[] = {
    {"Sort", [](TExStringGrid& g) { g.Tools().Sort(0, sdAscending); }},
    {"SortAndUnSort", SortAndUnSort},
    {"SortIndexed", SortIndexed},
};

// Two levels: the rows holding a text in column 0, then among them those
// holding "a"; both released, last first.
void FilterNested(TExStringGrid& g) {
    g.Filter().GetColFilter(0)->SetCondition(u"?*");
    g.ApplyFilter();
    g.Filter().Clear();
    g.Filter().GetColFilter(0)->SetCondition(u"a");
    g.ApplyFilter();
    g.RemoveLastFilter();
    g.RemoveLastFilter();
}

void HideAndShowRows(TExStringGrid& g) {
    g.HideRow(1);
    g.UnHideRowsAll();
}

const std::pair<const char*, TWork> kWorks[] = {
    {"Clear", [](TExStringGrid& g) { g.Clear(); }},
    {"FindFirst", [](TExStringGrid& g) { benchmark::DoNotOptimize(g.FindFirst(u"none", {})); }},
    {"FindByRowsBack", [](TExStringGrid& g) { benchmark::DoNotOptimize(g.FindFirst(u"B", {fnDirectionLeftRight, fnBackward})); }},
    {"FindByColumns", [](TExStringGrid& g) { benchmark::DoNotOptimize(g.FindFirst(u"C", {})); }},
    {"FindByColumnsBack", [](TExStringGrid& g) { benchmark::DoNotOptimize(g.FindFirst(u"B", {fnBackward})); }},
    {"RemoveDuplicates", [](TExStringGrid& g) { g.RemoveDuplicates(0, false); }},
    {"RemoveCheckedRows", [](TExStringGrid& g) { g.RemoveCheckedRows(0, false); }},
    {"Filter", Filter},
    {"AutoSizeCol", [](TExStringGrid& g) { g.AutoSizeCol(0, 0); }},
    {"HideAndShowRows", HideAndShowRows},
    {"FilterNested", FilterNested},
    {"InsertRows", [](TExStringGrid& g) { g.InsertRows(1, 2); }},
    {"SaveFile", SaveFile},
    {"SaveStream", SaveStream},
};

// What a few-byte file declares: each door that used to walk every declared
// cell of 8 x 2^24 (a copy past 20 s, a text save past 15 s), with its goal:
// about a second, the speed of the bytes the format asks for (a line for
// each declared row), or a refusal at once.
void SaveTo(TExStringGrid& g, const char* Ext, const std::function<void(TExStringGrid&, const String&)>& Save) {
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("grid_held_bench_" + std::to_string(getpid()) + Ext);
    Save(g, Utf8ToString(p.string()));
    std::filesystem::remove(p);
}

void CopyAllSelected(TExStringGrid& g) {
    g.SetSelection(TGridRect{0, 0, g.ColCount() - 1, g.RowCount() - 1});
    g.Tools().CopySelectionToClipboard();
}

struct TGoalWork {
    const char* Name;
    TWork Work;
    double GoalMs;
};

const TGoalWork kFewBytesWorks[] = {
    {"CopyText", [](TExStringGrid& g) {
         benchmark::DoNotOptimize(g.Tools().GetRectAsText(TGridRect{0, 0, g.ColCount() - 1, g.RowCount() - 1}, false));
     }, 1000},
    {"CopyToClipBoard", [](TExStringGrid& g) { g.Tools().CopyToClipBoard(); }, 1500},
    {"CopyAllSelected", CopyAllSelected, 1500},
    {"CopyAllSelectedWithCells", [](TExStringGrid& g) {
         g.Navigation().SetAllowFmtClipboard(true);
         CopyAllSelected(g);
     }, 100},
    {"SaveToCSV", [](TExStringGrid& g) { SaveTo(g, ".csv", [](TExStringGrid& h, const String& f) { h.Tools().SaveToCSV(f); }); }, 1500},
    {"SaveToASCII", [](TExStringGrid& g) { SaveTo(g, ".txt", [](TExStringGrid& h, const String& f) { h.Tools().SaveToASCII(f); }); }, 1500},
    {"SaveToXML", [](TExStringGrid& g) {
         SaveTo(g, ".xml", [](TExStringGrid& h, const String& f) { h.Tools().SaveToXML(f, u"LIST", u"REC", nullptr, false); });
     }, 1500},
    {"AutoSizeRows", [](TExStringGrid& g) { g.AutoSizeRows(false, 0); }, 1000},
    // Refused at once: a number in every declared row is past what a load may hold.
    {"AutoNumberCol", [](TExStringGrid& g) { g.AutoNumberCol(0); }, 300},
    // Refused at once too: properties for every cell of the area, or every spanned row.
    {"MergeCellsDown", [](TExStringGrid& g) { g.MergeCells(1, 1, 2, g.RowCount() - 1); }, 300},
    {"AddNodeOverAllRows", [](TExStringGrid& g) { g.Tools().AddNode(1, g.RowCount() - 1); }, 300},
    {"AutoSizeRowsWrapped", [](TExStringGrid& g) {
         g.SetWordWrap(true);
         g.AutoSizeRows(false, 0);
     }, 1000},
};

void BM_FewBytes(benchmark::State& State, TShape Shape, TWork Work, double GoalMs) {
    BM_HeldCells(State, Shape, std::move(Work));
    State.counters["goal_ms"] = GoalMs;
    // At most 1 where the goal is met.
    State.counters["of_goal"] = State.counters["ms"] / GoalMs;
}

using TWorks = std::span<const std::pair<const char*, TWork>>;

void Register(const char* WorkName, const char* ShapeName, TShape Shape, const TWork& Work) {
    benchmark::RegisterBenchmark((std::string("BM_HeldCells/") + WorkName + "/" + ShapeName).c_str(), BM_HeldCells,
                                 Shape, Work)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

const bool kRegistered = [] {
    const std::pair<const char*, TShape> shapes[] = {
        {"TallCorners", Tall(true)},       {"TallFirst", Tall(false)},       {"WideCorners", Wide(true)},
        {"WideFirst", Wide(false)},        {"TallestCorners", Tallest(true)}, {"TallestFirst", Tallest(false)},
        {"WidestCorners", Widest(true)}, {"WidestFirst", Widest(false)}};
    for (const auto& [shapeName, shape] : shapes) {
        benchmark::RegisterBenchmark((std::string("BM_HeldCells/Load/") + shapeName).c_str(), BM_HeldCellsLoad, shape)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        for (const auto works : {TWorks(kSorts), TWorks(kWorks)})
            for (const auto& [workName, work] : works) Register(workName, shapeName, shape, work);
    }
    for (const auto& [shapeName, shape] :
         {std::pair<const char*, TShape>{"TallestCorners", Tallest(true)}, {"TallestFirst", Tallest(false)}})
        for (const TGoalWork& w : kFewBytesWorks)
            benchmark::RegisterBenchmark((std::string("BM_FewBytes/") + w.Name + "/" + shapeName).c_str(), BM_FewBytes,
                                         shape, w.Work, w.GoalMs)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    return true;
}();

}  // namespace
