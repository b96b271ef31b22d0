// How soon the grid refuses what it cannot hold, each beside a peer of the
// same size that it takes or reads: the refusal should cost a fraction of
// the peer (compare the pairs as ratios, not the times alone).
//
//   Workbook: 100,000 rows with a cell at XFD (refused by the store's
//   budget) beside 100,000 rows with a cell at B (loaded); the same bytes
//   but for two letters a row.
//   Fixed-width file of 2^24 + 1 lines (refused) beside reading its bytes.
//   XML record of 2^24 + 1 fields (refused) beside reading its bytes.
//   Paste of one line of 2^24 + 1 fields (refused) beside one of 4096 fields.
//   Save of the grid a whole sheet makes (refused) beside the CSV save of
//   100 x 10 cells.
//   Workbook whose range is the whole sheet over its corners (loaded)
//   beside a workbook of its two cells alone.
#include "grid/ExGrid.h"
#include "grid/GridTestFiles.h"

#include "framework/Files.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "BenchRuns.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// A file in the temporary folder, removed at the end of the benchmark.
struct TempFile {
    explicit TempFile(const std::string& Ext)
        : Path(std::filesystem::temp_directory_path() / ("grid_refusal_" + std::to_string(getpid()) + Ext)) {}
    ~TempFile() { std::filesystem::remove(Path); }
    String Name() const { return Utf8ToString(Path.string()); }
    void Write(const std::string& Bytes) const { std::ofstream(Path, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size())); }
    std::filesystem::path Path;
};

// Runs Work on a fresh grid of 3 x 3 cells each round, the grid made and
// dropped outside the time; a refusal (an exception) is what is expected
// of a refused input and is no failure here.
void RunOnFreshGrid(benchmark::State& State, const char* Name, const std::function<void(TExStringGrid&)>& Work) {
    TBenchRuns& runs = BenchRunsOf(Name);
    for (auto _ : State) {
        State.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        g->SetColCount(3);
        g->SetRowCount(3);
        State.ResumeTiming();
        runs.Start();
        try {
            Work(*g);
        } catch (const Exception&) {
        }
        runs.Stop();
        State.PauseTiming();
        g.reset();
        State.ResumeTiming();
    }
    runs.Report(State);
}

// ----- a workbook of 100,000 rows, each with a cell at A and one at Col

std::string TwoCellRows(const std::string& Col, int Rows) {
    std::string s = "<dimension ref=\"A1:" + Col + std::to_string(Rows) + "\"/><sheetData>";
    for (int r = 1; r <= Rows; ++r) {
        const std::string n = std::to_string(r);
        s += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c><c r=\"" + Col + n + "\"><v>2</v></c></row>";
    }
    return s + "</sheetData>";
}

void BM_WorkbookPastTheBudget(benchmark::State& State, const char* Col) {
    TempFile t(".xlsx");
    WriteOneSheetBook(t.Name(), TwoCellRows(Col, 100000));
    RunOnFreshGrid(State, Col, [&](TExStringGrid& g) { g.Tools().LoadFromXLS(t.Name()); });
}
BENCHMARK_CAPTURE(BM_WorkbookPastTheBudget, , "XFD")->Name("BM_WorkbookOf100000RowsAtXFDRefused")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorkbookPastTheBudget, , "B")->Name("BM_WorkbookOf100000RowsAtBLoaded")->Unit(benchmark::kMillisecond);

// ----- a file of more lines than the grid holds, beside reading its bytes

void BM_FixedLinesPastTheGrid(benchmark::State& State) {
    TempFile t(".txt");
    t.Write(std::string(std::size_t(GridExtentLimit) + 1, '\n'));
    TIntList pos(0, 0);
    pos.Add(1);
    pos.Add(5);
    RunOnFreshGrid(State, "FixedLinesPastTheGrid", [&](TExStringGrid& g) { g.Tools().LoadFromFixed(t.Name(), pos); });
}
BENCHMARK(BM_FixedLinesPastTheGrid)->Unit(benchmark::kMillisecond);

void BM_FixedLinesFileRead(benchmark::State& State) {
    TempFile t(".txt");
    t.Write(std::string(std::size_t(GridExtentLimit) + 1, '\n'));
    for (auto _ : State) benchmark::DoNotOptimize(ReadFileBytes(t.Name()).size());
}
BENCHMARK(BM_FixedLinesFileRead)->Unit(benchmark::kMillisecond);

// ----- an XML record of more fields than the grid holds, beside reading its bytes

std::string WideRecord() {
    std::string doc = "<L><R>";
    doc.reserve(std::size_t(GridExtentLimit + 1) * 8 + 16);
    for (int i = 0; i <= GridExtentLimit; ++i) doc += "<A>1</A>";
    return doc + "</R></L>";
}

void BM_XMLRecordPastTheGrid(benchmark::State& State) {
    TempFile t(".xml");
    t.Write(WideRecord());
    RunOnFreshGrid(State, "XMLRecordPastTheGrid",
                   [&](TExStringGrid& g) { g.Tools().LoadFromXML(t.Name(), false, false); });
}
BENCHMARK(BM_XMLRecordPastTheGrid)->Unit(benchmark::kMillisecond);

void BM_XMLRecordFileRead(benchmark::State& State) {
    TempFile t(".xml");
    t.Write(WideRecord());
    for (auto _ : State) benchmark::DoNotOptimize(ReadFileBytes(t.Name()).size());
}
BENCHMARK(BM_XMLRecordFileRead)->Unit(benchmark::kMillisecond);

// ----- a pasted line of more fields than the grid holds, beside one of 4096

void BM_PasteOfALine(benchmark::State& State, int Fields) {
    const String text = u"a" + String(std::size_t(Fields - 1), u'\t');
    RunOnFreshGrid(State, Fields > 4096 ? "PastePastTheGrid" : "PasteOf4096", [&](TExStringGrid& g) {
        g.SetOptions(g.Options() + TGridOptions{goEditing});
        int r = 0, n = 0;
        g.Tools().PasteText(1, 1, r, n, text);
    });
}
BENCHMARK_CAPTURE(BM_PasteOfALine, , GridExtentLimit + 1)->Name("BM_PasteOfALinePastTheGrid")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasteOfALine, , 4096)->Name("BM_PasteOfALineOf4096Fields")->Unit(benchmark::kMillisecond);

// ----- saves: the grid a whole sheet makes (refused by every writer) and a small one

void BM_SaveOfAWholeSheet(benchmark::State& State) {
    TempFile t(".csv");
    TExStringGrid g(nullptr);
    g.SetColCount(16384);
    g.SetRowCount(1048576);
    g.SetCells(16383, 1048575, u"far");
    TBenchRuns& runs = BenchRunsOf("SaveOfAWholeSheet");
    for (auto _ : State) {
        runs.Start();
        try {
            g.Tools().SaveToCSV(t.Name());
        } catch (const Exception&) {
        }
        try {
            g.Tools().SaveToXLS(t.Name());
        } catch (const Exception&) {
        }
        try {
            g.Tools().SaveToBinFile(t.Name());
        } catch (const Exception&) {
        }
        runs.Stop();
    }
    runs.Report(State);
}
BENCHMARK(BM_SaveOfAWholeSheet)->Unit(benchmark::kMillisecond);

void BM_SaveOf100By10(benchmark::State& State) {
    TempFile t(".csv");
    TExStringGrid g(nullptr);
    g.SetColCount(10);
    g.SetRowCount(100);
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 10; ++c) g.SetGridCell(c, r, u"cell " + IntToStr(r * 10 + c));
    for (auto _ : State) {
        g.Tools().SaveToCSV(t.Name());
        g.Tools().SaveToXLS(t.Name());
        g.Tools().SaveToBinFile(t.Name());
    }
}
BENCHMARK(BM_SaveOf100By10)->Unit(benchmark::kMillisecond);

// ----- a workbook whose range is the whole sheet over its two corners

void BM_WorkbookOfTwoCorners(benchmark::State& State, bool WholeSheet) {
    TempFile t(".xlsx");
    const std::string far = WholeSheet ? "XFD1048576" : "B2";
    WriteOneSheetBook(t.Name(), "<dimension ref=\"A1:" + far + "\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                "<row r=\"" + far.substr(far.find_first_of("0123456789")) + "\"><c r=\"" + far +
                                "\"><v>2</v></c></row></sheetData>");
    RunOnFreshGrid(State, WholeSheet ? "WholeSheet" : "TwoCells", [&](TExStringGrid& g) { g.Tools().LoadFromXLS(t.Name()); });
}
BENCHMARK_CAPTURE(BM_WorkbookOfTwoCorners, , true)->Name("BM_WorkbookOfAWholeSheetsCorners")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorkbookOfTwoCorners, , false)->Name("BM_WorkbookOfTwoNearCells")->Unit(benchmark::kMillisecond);

}  // namespace
