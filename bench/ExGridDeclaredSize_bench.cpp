// Small hostile inputs of the grid's own text format and the work that
// follows them, and saves whose files would pass the save limit. Each should
// end, loaded or refused, well within a second.
//
// - a 19-byte file declaring 2^24 x 2^24, loaded and then cleared, searched,
//   rid of duplicates and its column sized;
// - a stream whose head declares 12,262,256 rows over four cells;
// - a 13-byte file declaring 16384 x 2000, loaded and saved as XML and binary;
// - a grid sized on purpose to 2^24 rows with ten cells: the walks over it,
//   and RemoveDuplicates at 2^16, 2^20 and 2^24 rows side by side (the
//   empty rows after the first go at once, so the time follows the rows);
// - a grid of 4 columns sized to 2^24 rows with a few cells: every walk a
//   user or a caller can start over the whole grid;
// - saves of 16384 x 6000 empty cells as XML and binary (gigabytes): refused;
// - a stream refused at a width line past its columns, into a 4 x 4 grid.
#include "grid/ExGrid.h"

#include "framework/Encoding.h"
#include "framework/System.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// A file in the temporary folder, removed at the end of the benchmark.
struct TempFile {
    explicit TempFile(const std::string& Suffix)
        : Path(std::filesystem::temp_directory_path() /
               ("grid_declared_bench_" + std::to_string(getpid()) + Suffix)) {}
    ~TempFile() { std::filesystem::remove(Path); }
    std::filesystem::path Path;
    String Name() const { return Utf8ToString(Path.string()); }
    void Write(const std::string& Bytes) const { std::ofstream(Path, std::ios::binary) << Bytes; }
};

void Try(const std::function<void()>& F) {
    try {
        F();
    } catch (const Exception&) {
        // Refused: what is measured is how soon.
    }
}

// A file of a few bytes declaring its grid, loaded and then walked by Walk.
void BM_DeclaredFile(benchmark::State& state, const char* Head, void (*Walk)(TExStringGrid&, const String&)) {
    TempFile f(".txt");
    f.Write(Head);
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        state.ResumeTiming();
        g->Tools().LoadFromFile(f.Name());
        Walk(*g, f.Name());
        benchmark::DoNotOptimize(g->RowCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}

void LoadOnly(TExStringGrid&, const String&) {}
void Walks(TExStringGrid& g, const String&) {
    g.Clear();
    g.ClearNormalCells();
    benchmark::DoNotOptimize(g.FindFirst(u"x", {}));
    g.RemoveDuplicates(1, false);
    g.AutoSizeCol(1, 0);
}
void SaveXML(TExStringGrid& g, const String& f) {
    Try([&] { g.Tools().SaveToXML(f + u".xml", u"L", u"R", nullptr, true); });
    std::filesystem::remove(StringToUtf8(f + u".xml"));
}
void SaveBinary(TExStringGrid& g, const String& f) {
    Try([&] { g.Tools().SaveToBinFile(f + u".bin"); });
    std::filesystem::remove(StringToUtf8(f + u".bin"));
}

BENCHMARK_CAPTURE(BM_DeclaredFile, WholeGridLoad, "16777216,16777216", LoadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeclaredFile, WholeGridWalks, "16777216,16777216", Walks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeclaredFile, WideSaveXML, "16384,2000", SaveXML)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeclaredFile, WideSaveBinary, "16384,2000", SaveBinary)->Unit(benchmark::kMillisecond);

void BM_DeclaredStreamRows(benchmark::State& state) {
    String text = u"3,12262256\r\n";
    for (int i = 0; i < 4; ++i) text += IntToStr(i % 3) + u"," + IntToStr(i) + u",cell " + IntToStr(i) + u"\r\n";
    const std::string bytes = StringToUtf16LE(text);
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        TMemoryStream s;
        s.WriteBytes(bytes);
        s.SetPosition(0);
        state.ResumeTiming();
        g->Tools().LoadFromStream(s);
        benchmark::DoNotOptimize(g->RowCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeclaredStreamRows)->Unit(benchmark::kMillisecond);

// A grid sized on purpose: 2^24 rows (or Rows), 5 columns, ten cells in its first rows.
void Sized(TExStringGrid& g, int Rows = GridExtentLimit) {
    g.SetColCount(5);
    g.SetRowCount(Rows);
    for (int r = 1; r <= 10; ++r) g.SetCells(1 + r % 4, r, u"cell " + IntToStr(r % 7));
}

void BM_WalkSizedGrid(benchmark::State& state, void (*Walk)(TExStringGrid&)) {
    TExStringGrid g(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        Sized(g);
        state.ResumeTiming();
        Walk(g);
        benchmark::DoNotOptimize(g.RowCount());
    }
}
BENCHMARK_CAPTURE(BM_WalkSizedGrid, Clear, [](TExStringGrid& g) { g.Clear(); })
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_WalkSizedGrid, ClearNormalCells, [](TExStringGrid& g) { g.ClearNormalCells(); })
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_WalkSizedGrid, FindFirst, [](TExStringGrid& g) { benchmark::DoNotOptimize(g.FindFirst(u"none", {})); })
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_WalkSizedGrid, AutoSizeCol, [](TExStringGrid& g) { g.AutoSizeCol(1, 0); })
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// The grid is sized again for every run: the removal leaves it a few rows.
void BM_RemoveDuplicatesSizedGrid(benchmark::State& state) {
    TExStringGrid g(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        Sized(g, int(state.range(0)));
        state.ResumeTiming();
        g.RemoveDuplicates(1, false);
        benchmark::DoNotOptimize(g.RowCount());
    }
}
BENCHMARK(BM_RemoveDuplicatesSizedGrid)
    ->Arg(1 << 16)->Arg(1 << 20)->Arg(GridExtentLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

// A grid of 4 columns sized on purpose to 2^24 rows, a few cells in its
// first rows (numbers in column 1, texts beside them): every walk a user or
// a caller can start over the whole grid, once each (a walk that still went
// through every row took from seconds to minutes).
void Four(TExStringGrid& g) {
    g.SetColCount(4);
    g.SetRowCount(GridExtentLimit);
    for (int r = 1; r <= 6; ++r) {
        g.SetCells(1, r, IntToStr(r * 7 % 5));
        g.SetCells(2 + r % 2, r, u"cell " + IntToStr(r % 3));
    }
}

void BM_WalkFourColumns(benchmark::State& state, void (*Walk)(TExStringGrid&)) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        Four(*g);
        state.ResumeTiming();
        Walk(*g);
        benchmark::DoNotOptimize(g->RowCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}

#define WALK(Name, ...)                                                                                  \
    BENCHMARK_CAPTURE(BM_WalkFourColumns, Name, [](TExStringGrid& g) { __VA_ARGS__; }) \
        ->Unit(benchmark::kMillisecond)                                                                   \
        ->Iterations(1)

int LastRow(TExStringGrid& g) { return g.RowCount() - 1; }

WALK(AutoSizeCells, g.AutoSizeCells(false, 0, 0));
WALK(AutoSizeCellsFixed, g.AutoSizeCells(true, 4, 4));
WALK(AutoSizeRows, g.AutoSizeRows(false, 0));
WALK(AutoSizeRowsWrapped, g.SetWordWrap(true); g.AutoSizeRows(false, 2));
WALK(AutoSizeColumns, g.AutoSizeColumns(false, 0));
WALK(SizeToRows, g.SizeToRows());
WALK(Zoom, g.Zoom(1));
WALK(QSort, g.SortSettings().SetColumn(1); g.QSort());
WALK(FindFirst, benchmark::DoNotOptimize(g.FindFirst(u"none", {fnDirectionLeftRight})));
WALK(Replace, benchmark::DoNotOptimize(g.Replace(u"none", u"x", {})));
WALK(Search, benchmark::DoNotOptimize(g.Search(u"NONE")));
WALK(IsCell, int c = 0; int r = 0; benchmark::DoNotOptimize(g.IsCell(u"none", c, r)));
WALK(ClearSelectionAll, g.SetSelection({0, 0, 3, LastRow(g)}); g.ClearSelection());
WALK(ClearNormalRows, g.ClearNormalRows(1, LastRow(g)));
WALK(ClearCols, g.ClearCols(1, 2));
WALK(TrimAll, g.TrimAll());
WALK(HilightInGrid, g.Tools().HilightInGrid(false, false, u"cell"));
WALK(UnHilightInGrid, g.Tools().UnHilightInGrid(false));
WALK(MarkInGrid, g.Tools().MarkInGrid(false, false, u"cell"));
WALK(UnMarkInGrid, g.Tools().UnMarkInGrid(false));
WALK(ColumnSum, benchmark::DoNotOptimize(g.ColumnSum(1, 1, LastRow(g))));
WALK(ColumnAvg, benchmark::DoNotOptimize(g.ColumnAvg(1, 1, LastRow(g))));
WALK(ColumnMin, benchmark::DoNotOptimize(g.ColumnMin(1, 1, LastRow(g))));
WALK(ColumnMax, benchmark::DoNotOptimize(g.ColumnMax(1, 1, LastRow(g))));
WALK(ColumnDistinct, benchmark::DoNotOptimize(g.ColumnDistinct(1, 1, LastRow(g))));
WALK(ColumnStdDev, benchmark::DoNotOptimize(g.ColumnStdDev(1, 1, LastRow(g))));
WALK(FooterSum, g.FloatingFooter().SetVisible(true); g.FloatingFooter().SetColumnCalc(1, acSUM); g.CalcFooter(-1));
WALK(SwapColumns, g.SwapColumns(1, 2));
WALK(MoveColumn, g.MoveColumn(1, 2));
WALK(InsertCols, g.InsertCols(1, 1));
WALK(RemoveCols, g.RemoveCols(1, 1));
WALK(MergeCols, g.MergeCols(1, 2, u" "));
WALK(SplitAllCells, g.SplitAllCells());
WALK(RemoveAllButtons, g.RemoveAllButtons());
WALK(RemoveCheckedRows, g.RemoveCheckedRows(1, true));
WALK(CheckAll, g.CheckAll(1));
WALK(SelectedRowCount, benchmark::DoNotOptimize(g.SelectedRowCount()));
WALK(ModifiedRowCount, benchmark::DoNotOptimize(g.ModifiedRowCount()));
WALK(UsedCells, benchmark::DoNotOptimize(g.UsedCells()));
WALK(SelectedText, g.SetSelection({0, 0, 3, LastRow(g)}); benchmark::DoNotOptimize(g.SelectedText()));
WALK(CopySelection, g.SetSelection({0, 0, 3, LastRow(g)}); g.CopySelectionToClipboard());
WALK(Filter, g.Filter().GetColFilter(1)->SetCondition(u"2"); g.ApplyFilter());

// A save of 16384 x 6000 empty cells: 2.5 GB of XML, 4 GB of binary cells.
void BM_RefusedSave(benchmark::State& state, bool Binary) {
    TempFile f(Binary ? ".bin" : ".xml");
    TExStringGrid g(nullptr);
    g.SetColCount(16384);
    g.SetRowCount(6000);
    for (auto _ : state) {
        Try([&] {
            if (Binary) g.Tools().SaveToBinFile(f.Name());
            else g.Tools().SaveToXML(f.Name(), u"L", u"R", nullptr, true);
        });
    }
}
BENCHMARK_CAPTURE(BM_RefusedSave, XML, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RefusedSave, Binary, true)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RefusedStream(benchmark::State& state) {
    const std::string bytes = StringToUtf16LE(u"2,2\r\ncw 0,64\r\ncw 9,64\r\n0,0,a\r\n1,1,b\r\n");
    TExStringGrid g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(4);
    for (auto _ : state) {
        TMemoryStream s;
        s.WriteBytes(bytes);
        s.SetPosition(0);
        Try([&] { g.Tools().LoadFromStream(s); });
        benchmark::DoNotOptimize(g.ColCount());
    }
}
BENCHMARK(BM_RefusedStream)->Unit(benchmark::kMicrosecond);

}  // namespace
