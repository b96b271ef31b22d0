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
//
// Each row reports its goal too (goal): the most its ratio may be, from the
// table kGoals by the row's work and the size its grid declares.
// scripts/bench prints every row's ratio beside its goal; a row whose work
// has no goal there is reported as missing one.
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

// The goal of each work: the most its ratio to the 2 x 2 grid may be, for a
// grid of 2^20 rows or columns and for one of 2^24. A declared row or column
// costs a few bytes and steps (its height, the store's row pointer, the
// sort's cross-reference), the 2 x 2 grid microseconds. Each goal is the
// work's largest ratio over the shapes of its size in one Release run on a
// busy machine (load 30), times 3, rounded up to 1, 2 or 5 times a power of
// ten: a work that came to cost per declared cell again (the sort's 19 GB,
// the filter's 81 s) misses it by far.
struct TGoal {
    const char* Work;
    double At2p20, At2p24;
};
const TGoal kGoals[] = {
    {"Load", 500, 2e5},
    {"Sort", 5e5, 5e6},
    {"SortAndUnSort", 5e5, 1e6},
    {"SortIndexed", 2e5, 2e6},
    {"Clear", 2e5, 2e6},
    {"FindFirst", 5e4, 5e5},
    {"FindByRowsBack", 2e5, 5e6},
    {"FindByColumns", 1e5, 5e5},
    {"FindByColumnsBack", 5e4, 5e5},
    {"RemoveDuplicates", 1e5, 2e6},
    {"RemoveCheckedRows", 1e5, 1e6},
    {"Filter", 2e4, 2e5},
    {"AutoSizeCol", 5000, 2e4},
    {"HideAndShowRows", 2e4, 2e5},
    {"FilterNested", 5e4, 1e5},
    {"InsertRows", 1e4, 50},  // 2^24 rows take no more: refused at once
    {"SaveFile", 100, 1000},
    {"SaveStream", 1e6, 1e7},
    // As the sort and the search without the hook.
    {"SortWithFormatEvent", 5e5, 5e6},
    {"FindIncludingHiddenRows", 5e4, 5e5},
    {"FindByRowsIncludingHiddenRows", 2e5, 5e6},
    // The few-byte doors, on the tallest grids only: about a second (or,
    // refused, a tenth of it) against the small grid's microseconds.
    {"CopyText", 0, 5e5},
    // Past what the clipboard's text carries: refused before it is made.
    {"CopyToClipBoard", 0, 5e4},
    {"CopyAllSelected", 0, 5e4},
    {"CutToClipboard", 0, 5e4},
    {"CopyAllSelectedWithCells", 0, 5e4},
    {"SaveToCSV", 0, 5e5},
    {"SaveToASCII", 0, 5e5},
    {"SaveToXML", 0, 5e5},
    {"AutoSizeRows", 0, 2e5},
    {"AutoNumberCol", 0, 5e4},
    {"MergeCellsDown", 0, 5e4},
    {"AddNodeOverAllRows", 0, 5e4},
    {"AutoSizeRowsWrapped", 0, 2e5},
};

// The row's goal, 0 when its work has none.
double GoalOf(const std::string& Work, const TShape& Shape) {
    for (const TGoal& g : kGoals)
        if (Work == g.Work) return std::max(Shape.Cols, Shape.Rows) > (1 << 20) ? g.At2p24 : g.At2p20;
    return 0;
}

void ReportGoal(benchmark::State& State, const std::string& Work, const TShape& Shape) {
    if (const double goal = GoalOf(Work, Shape); goal > 0) State.counters["goal"] = goal;
}

void BM_HeldCells(benchmark::State& State, TShape Shape, std::string WorkName, TWork Work) {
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
    ReportGoal(State, WorkName, Shape);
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
    ReportGoal(State, "Load", Shape);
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

// Doors that read every row before the rows without cells were passed over
// alike whatever hook is assigned. An event that gives a column its format
// knows no row; the search of hidden rows in a grid that hides none
// searches the shown ones.
void SortWithFormatEvent(TExStringGrid& g) {
    g.OnGetFormat = [](TObject*, int, TSortStyle&, String&, String&) {};
    g.Tools().Sort(0, sdDescending);
}

const std::pair<const char*, TWork> kHookedWorks[] = {
    {"SortWithFormatEvent", SortWithFormatEvent},
    {"FindIncludingHiddenRows",
     [](TExStringGrid& g) { benchmark::DoNotOptimize(g.FindFirst(u"none", {fnIncludeHiddenRows})); }},
    {"FindByRowsIncludingHiddenRows",
     [](TExStringGrid& g) {
         benchmark::DoNotOptimize(g.FindFirst(u"none", {fnIncludeHiddenRows, fnDirectionLeftRight}));
     }},
};

// What a few-byte file declares: each door that used to walk every declared
// cell of 8 x 2^24 (a copy past 20 s, a text save past 15 s), run on the
// tallest grids only. Its goal (kGoals) stands for about a second, the speed
// of the bytes the format asks for (a line for each declared row), or a
// refusal at once.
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

const std::pair<const char*, TWork> kFewBytesWorks[] = {
    {"CopyText", [](TExStringGrid& g) {
         benchmark::DoNotOptimize(g.Tools().GetRectAsText(TGridRect{0, 0, g.ColCount() - 1, g.RowCount() - 1}, false));
     }},
    {"CopyToClipBoard", [](TExStringGrid& g) { g.Tools().CopyToClipBoard(); }},
    {"CopyAllSelected", CopyAllSelected},
    {"CutToClipboard", [](TExStringGrid& g) { g.Tools().CutToClipboard(); }},
    {"CopyAllSelectedWithCells", [](TExStringGrid& g) {
         g.Navigation().SetAllowFmtClipboard(true);
         CopyAllSelected(g);
     }},
    {"SaveToCSV", [](TExStringGrid& g) { SaveTo(g, ".csv", [](TExStringGrid& h, const String& f) { h.Tools().SaveToCSV(f); }); }},
    {"SaveToASCII", [](TExStringGrid& g) { SaveTo(g, ".txt", [](TExStringGrid& h, const String& f) { h.Tools().SaveToASCII(f); }); }},
    {"SaveToXML", [](TExStringGrid& g) {
         SaveTo(g, ".xml", [](TExStringGrid& h, const String& f) { h.Tools().SaveToXML(f, u"LIST", u"REC", nullptr, false); });
     }},
    {"AutoSizeRows", [](TExStringGrid& g) { g.AutoSizeRows(false, 0); }},
    // Refused at once: a number in every declared row is past what a load may hold.
    {"AutoNumberCol", [](TExStringGrid& g) { g.AutoNumberCol(0); }},
    // Refused at once too: properties for every cell of the area, or every spanned row.
    {"MergeCellsDown", [](TExStringGrid& g) { g.MergeCells(1, 1, 2, g.RowCount() - 1); }},
    {"AddNodeOverAllRows", [](TExStringGrid& g) { g.Tools().AddNode(1, g.RowCount() - 1); }},
    {"AutoSizeRowsWrapped", [](TExStringGrid& g) {
         g.SetWordWrap(true);
         g.AutoSizeRows(false, 0);
     }},
};

using TWorks = std::span<const std::pair<const char*, TWork>>;

void Register(const char* WorkName, const char* ShapeName, TShape Shape, const TWork& Work) {
    benchmark::RegisterBenchmark((std::string("BM_HeldCells/") + WorkName + "/" + ShapeName).c_str(), BM_HeldCells,
                                 Shape, std::string(WorkName), Work)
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
        for (const auto works : {TWorks(kSorts), TWorks(kWorks), TWorks(kHookedWorks)})
            for (const auto& [workName, work] : works) Register(workName, shapeName, shape, work);
    }
    for (const auto& [shapeName, shape] :
         {std::pair<const char*, TShape>{"TallestCorners", Tallest(true)}, {"TallestFirst", Tallest(false)}})
        for (const auto& [workName, work] : kFewBytesWorks) Register(workName, shapeName, shape, work);
    return true;
}();

}  // namespace
