// Inputs an attacker makes small or a user makes by mistake, at the grid's
// limit of 2^24 rows and columns: each must be refused, or taken, within a
// second. A paste of 2^24 - 1 lines into a grid that grows (at (1, 1) and at
// (0, 0): past what a load may hold, refused by counting), one of 2^24 + 1
// lines into a 4 x 4 grid that does not, an XML record of 2^24 + 1 fields
// cut short, and an XML document with a character 0 in a comment before its
// root. One run each: the first is what the user waits for. A paste that a
// grid takes costs what a load of the same cells costs: a CSV file of the
// same lines is measured beside it. Column states of many hidden and moved
// columns are read as well.
#include "grid/ExGrid.h"

#include "framework/DataTransfer.h"
#include "framework/Forms.h"
#include "framework/SysUtils.h"

#include "BenchRuns.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

struct TempFile {
    std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("grid_hostile_" + std::to_string(getpid()) + ".xml");
    ~TempFile() { std::filesystem::remove(Path); }
    String Name() const { return Utf8ToString(Path.string()); }
};

String Lines(int Count) {
    String s;
    s.reserve(std::size_t(Count) * 3);
    for (int i = 0; i < Count; ++i) s += u"a\r\n";
    return s;
}

// Act on a new grid that Prepare makes ready, Act alone timed: making and
// freeing the grid is not what the user waits for, and a refusal is an
// outcome like a load.
template <class TPrepare, class TAct>
void TimeOnNewGrid(benchmark::State& state, TBenchRuns& runs, TPrepare&& Prepare, TAct&& Act) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TExStringGrid>(nullptr);
        Prepare(*g);
        state.ResumeTiming();
        runs.Start();
        try {
            Act(*g);
        } catch (const Exception&) {
        }
        runs.Stop();
        state.counters["rows"] = g->RowCount();
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    runs.Report(state);
}

// Unit written Count times, in blocks: files of millions of lines.
void WriteRepeated(std::ofstream& f, const std::string& Unit, long long Count) {
    std::string block;
    for (int i = 0; i < 4096; ++i) block += Unit;
    for (long long i = 0; i < Count / 4096; ++i) f << block;
    for (long long i = 0; i < Count % 4096; ++i) f << Unit;
}

// A paste of Lines lines at (At, At) of a 4 x 4 grid that may grow its rows.
void BM_PasteLines(benchmark::State& state, int Count, bool Grows, int At) {
    const String text = Lines(Count);
    TBenchRuns& runs = BenchRunsOf(std::string(Grows ? "PasteLinesGrowing" : "PasteLinesNotGrowing") + "At" +
                                   std::to_string(At));
    TimeOnNewGrid(
        state, runs,
        [&](TExStringGrid& g) {
            g.SetColCount(4);
            g.SetRowCount(4);
            g.SetOptions(g.Options() + TGridOptions{goEditing});
            g.Navigation().SetAllowClipboardRowGrow(Grows);
        },
        [&](TExStringGrid& g) {
            int rows = 0, cols = 0;
            g.Tools().PasteText(At, At, rows, cols, text);
        });
}
BENCHMARK_CAPTURE(BM_PasteLines, , GridExtentLimit - 1, true, 1)
    ->Name("BM_PasteLinesToTheLimit")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasteLines, , GridExtentLimit - 1, true, 0)
    ->Name("BM_PasteLinesToTheLimitAtTheCorner")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasteLines, , GridExtentLimit + 1, false, 1)
    ->Name("BM_PastePastAGridThatDoesNotGrow")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same lines as a CSV file loaded into the same grid: what a grid of
// 2^24 rows costs to fill from a file, beside which a paste is measured.
void BM_LoadCSVLinesToTheLimit(benchmark::State& state) {
    TempFile t;
    {
        std::ofstream f(t.Path, std::ios::binary);
        WriteRepeated(f, "a\r\n", GridExtentLimit - 1);
    }
    TimeOnNewGrid(
        state, BenchRunsOf("LoadCSVLines"),
        [](TExStringGrid& g) {
            g.SetColCount(4);
            g.SetRowCount(4);
        },
        [&](TExStringGrid& g) { g.Tools().LoadFromCSV(t.Name()); });
}
BENCHMARK(BM_LoadCSVLinesToTheLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

// A paste that a grid takes beside the CSV load of the same lines, in one
// run: Count lines of "a" pasted at (1, 1) of a 4 x 4 grid that grows its
// rows (12,485,370 lines fill what a load may hold: two slots and a row
// each), and the same lines loaded from a CSV file into a 4 x 4 grid, each
// grid shown in a window; the text given to the paste, or put on the
// clipboard first and pasted from there, as a user pastes it. Three
// rounds, each on new grids; the best time of each, and their ratio (the
// paste's time to the load's).
void BM_PasteBesideTheLoad(benchmark::State& state, int Count, bool Clipboard) {
    TempFile t;
    {
        std::ofstream f(t.Path, std::ios::binary);
        WriteRepeated(f, "a\r\n", Count);
    }
    const String text = Lines(Count);
    // The grid in a window on the screen, as a user pastes into it.
    const auto seconds = [](auto&& F) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 800, 600);
        auto* g = new TExStringGrid(&form);
        g->SetParent(&form);
        g->SetBounds(0, 0, 800, 600);
        form.Show();
        g->SetColCount(4);
        g->SetRowCount(4);
        g->SetOptions(g->Options() + TGridOptions{goEditing});
        g->Navigation().SetAllowClipboardRowGrow(true);
        const auto start = std::chrono::steady_clock::now();
        F(*g);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        double load = 1e300, paste = 1e300;
        for (int round = 0; round < 3; ++round) {
            load = std::min(load, seconds([&](TExStringGrid& g) { g.Tools().LoadFromCSV(t.Name()); }));
            if (Clipboard) {
                auto data = std::make_shared<TDataObject>();
                data->SetText(text);
                OleSetClipboard(data);
            }
            paste = std::min(paste, seconds([&](TExStringGrid& g) {
                int rows = 0, cols = 0;
                if (Clipboard) g.Tools().PasteFromClipboardAt(1, 1, rows, cols);
                else g.Tools().PasteText(1, 1, rows, cols, text);
            }));
        }
        state.counters["load_ms"] = load;
        state.counters["paste_ms"] = paste;
        state.counters["ratio"] = paste / load;
    }
}
BENCHMARK_CAPTURE(BM_PasteBesideTheLoad, , 1000000, false)
    ->Name("BM_PasteBesideTheLoad1M")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasteBesideTheLoad, , 1000000, true)
    ->Name("BM_PasteFromTheClipboardBesideTheLoad1M")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasteBesideTheLoad, , 12485370, false)
    ->Name("BM_PasteBesideTheLoadAtTheBudget")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasteBesideTheLoad, , 12485370, true)
    ->Name("BM_PasteFromTheClipboardBesideTheLoadAtTheBudget")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// An XML file of Before, "<L><R>", Fields fields and After, loaded into a
// new grid: refused or failed, the grid as it was.
void BM_LoadXML(benchmark::State& state, const char* Name, const std::string& Before, long long Fields,
                const std::string& After) {
    TempFile t;
    {
        std::ofstream f(t.Path, std::ios::binary);
        f << Before << "<L><R>";
        WriteRepeated(f, "<A>1</A>", Fields);
        f << After;
    }
    TimeOnNewGrid(
        state, BenchRunsOf(Name), [](TExStringGrid&) {},
        [&](TExStringGrid& g) { g.Tools().LoadFromXML(t.Name(), false, false); });
}
BENCHMARK_CAPTURE(BM_LoadXML, , "XMLCutShort", std::string(), GridExtentLimit + 1LL, std::string())
    ->Name("BM_LoadXMLRecordCutShortPastTheLimit")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadXML, , "XMLCharacter0InAComment", std::string("<!-- \0 -->", 10), GridExtentLimit / 2,
                  std::string("</R></L>"))
    ->Name("BM_LoadXMLCharacter0InACommentBeforeTheRoot")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A column state of Count columns, each moved one place (neighbours swapped
// in pairs) or, Reversed, every one moved (the order reversed, into a grid
// whose first row holds a text in every column), and every Step-th one
// shown, the rest hidden: within the limit a state may take, read into a
// new grid of as many columns.
void BM_ReadColumnState(benchmark::State& state, const char* Name, int Count, int Step, bool Reversed = false) {
    String widths, order, shown;
    for (int i = 0; i < Count; ++i) {
        const String sep = i ? u"," : u"";
        widths += sep + IntToStr(20 + i % 50);
        order += sep + IntToStr(Reversed ? Count - 1 - i : i ^ 1);
        shown += sep + (Step > 0 && i % Step == 0 ? u"1" : u"0");
    }
    const String text = IntToStr(Count) + u"#" + widths + u"#" + order + u"#" + shown;
    TimeOnNewGrid(
        state, BenchRunsOf(Name),
        [&](TExStringGrid& g) {
            g.SetColCount(Count);
            if (Reversed)
                for (int c = 0; c < Count; ++c) g.SetCells(c, 0, IntToStr(c));
        },
        [&](TExStringGrid& g) { g.Tools().StringToColumnStates(text); });
}
BENCHMARK_CAPTURE(BM_ReadColumnState, , "ColumnStateEveryOtherHidden", 80000, 2)
    ->Name("BM_ReadColumnState80000EveryOtherHidden")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadColumnState, , "ColumnStateAllHidden", 20000, 0)
    ->Name("BM_ReadColumnState20000AllHidden")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadColumnState, , "ColumnStateAllHidden80000", 80000, 0)
    ->Name("BM_ReadColumnState80000AllHidden")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadColumnState, , "ColumnStateReversed20000", 20000, 2, true)
    ->Name("BM_ReadColumnState20000ReversedEveryOtherHidden")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadColumnState, , "ColumnStateReversed80000", 80000, 2, true)
    ->Name("BM_ReadColumnState80000ReversedEveryOtherHidden")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
