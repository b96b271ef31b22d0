// Every writer of the grid beside the CSV writer, in bytes a second: a save
// costs what its format costs. Each benchmark saves the same grid with the
// CSV writer and with its own writer in turn, several rounds, and reports
// the best rate of each (its best time) and their ratio (the writer's to the CSV writer's:
// 1 or more is a writer as fast as the CSV one). Two grids: 1024 x 1024
// empty cells (what RowCount and ColCount make; the writers that write
// empty cells write them all) and 100,000 x 10 cells of short texts; and
// XML and binary cells on 4096 x 4096 empty cells.
//
//     ExGridWriters_bench --benchmark_filter=Empty
//
// The counters: csv_MBps, MBps (the writer's), ratio, and bytes (the
// writer's file); cells_ratio is the CSV writer's time to the writer's for
// the same cells (1 or more: as many cells a second), which tells more of a
// writer that writes little or nothing for an empty cell.
#include "grid/ExGrid.h"

#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

const bool kOffscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

constexpr int kRounds = 3;

struct TempFiles {
    std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("grid_writers_bench_" + std::to_string(getpid()));
    TempFiles() { std::filesystem::create_directories(Dir); }
    ~TempFiles() { std::filesystem::remove_all(Dir); }
    String Name(const char* File) const { return Utf8ToString((Dir / File).string()); }
    long long Size(const char* File) const { return (long long)std::filesystem::file_size(Dir / File); }
};

void Empty(TExStringGrid& g) {
    g.SetColCount(1024);
    g.SetRowCount(1024);
}

// The grid a 4096 x 4096 head makes: 16,777,216 empty cells.
void Empty4096(TExStringGrid& g) {
    g.SetColCount(4096);
    g.SetRowCount(4096);
}

void Texts(TExStringGrid& g) {
    std::mt19937 gen(1);
    std::uniform_int_distribution<int> pick(0, 999999);
    g.SetColCount(10);
    g.SetRowCount(100000);
    for (int r = 0; r < 100000; ++r)
        for (int c = 0; c < 10; ++c) g.SetGridCell(c, r, u"cell " + IntToStr(pick(gen)));
}

// A writer: saves the grid and says how many bytes it wrote.
using TWriterFn = std::function<long long(TExStringGrid&, const TempFiles&)>;

long long Csv(TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToCSV(t.Name("g.csv"));
    return t.Size("g.csv");
}

// The seconds F takes.
double Seconds(const std::function<void()>& F) {
    const auto start = std::chrono::steady_clock::now();
    F();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Writer(benchmark::State& state, void (*Fill)(TExStringGrid&), TWriterFn Writer) {
    TempFiles t;
    TExStringGrid g(nullptr);
    Fill(g);
    for (auto _ : state) {
        double csvBest = 1e300, best = 1e300;
        long long bytes = 0, csvBytes = 0;
        for (int round = 0; round < kRounds; ++round) {
            csvBest = std::min(csvBest, Seconds([&] { csvBytes = Csv(g, t); }));
            best = std::min(best, Seconds([&] { bytes = Writer(g, t); }));
        }
        state.counters["csv_MBps"] = double(csvBytes) / csvBest / 1e6;
        state.counters["MBps"] = double(bytes) / best / 1e6;
        state.counters["ratio"] = (double(bytes) / best) / (double(csvBytes) / csvBest);
        state.counters["cells_ratio"] = csvBest / best;
        state.counters["bytes"] = double(bytes);
    }
}

const TWriterFn kXml = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToXML(t.Name("g.xml"), u"L", u"R", nullptr, false);
    return t.Size("g.xml");
};
const TWriterFn kXmlEmptyCells = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToXML(t.Name("g.xml"), u"L", u"R", nullptr, true);
    return t.Size("g.xml");
};
const TWriterFn kXmlUtf8EmptyCells = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().XMLEncoding = u"UTF-8";
    g.Tools().SaveToXML(t.Name("g.xml"), u"L", u"R", nullptr, true);
    g.Tools().XMLEncoding = u"ISO-8859-1";
    return t.Size("g.xml");
};
const TWriterFn kBinary = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToBinFile(t.Name("g.bin"));
    return t.Size("g.bin");
};
const TWriterFn kOwnFile = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToFile(t.Name("g.txt"));
    return t.Size("g.txt");
};
const TWriterFn kOwnStream = [](TExStringGrid& g, const TempFiles&) {
    TMemoryStream s;
    g.Tools().SaveToStream(s);
    return (long long)s.Size();
};
const TWriterFn kFixed = [](TExStringGrid& g, const TempFiles& t) {
    TIntList widths(0, 0);
    g.Tools().SaveToFixed(t.Name("g.fix"), widths);
    return t.Size("g.fix");
};
const TWriterFn kHtml = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToHTML(t.Name("g.html"), false, false);
    return t.Size("g.html");
};
const TWriterFn kAscii = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToASCII(t.Name("g.asc"), false);
    return t.Size("g.asc");
};
const TWriterFn kWorkbook = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToXLS(t.Name("g.xlsx"));
    return t.Size("g.xlsx");
};
const TWriterFn kDocument = [](TExStringGrid& g, const TempFiles& t) {
    g.Tools().SaveToDOC(t.Name("g.docx"));
    return t.Size("g.docx");
};
const TWriterFn kClipboardText = [](TExStringGrid& g, const TempFiles&) {
    const String s = g.Tools().GetRectAsText(TGridRect{0, 0, g.ColCount() - 1, g.RowCount() - 1}, false);
    return (long long)s.size() * 2;
};

#define WRITER(Name, Fn)                                                                                          \
    BENCHMARK_CAPTURE(BM_Writer, Name##Empty, Empty, Fn)->Iterations(1)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(BM_Writer, Name##Texts, Texts, Fn)->Iterations(1)->Unit(benchmark::kMillisecond)

BENCHMARK_CAPTURE(BM_Writer, XMLEmptyCellsEmpty4096, Empty4096, kXmlEmptyCells)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Writer, BinaryEmpty4096, Empty4096, kBinary)->Iterations(1)->Unit(benchmark::kMillisecond);
WRITER(XML, kXml);
WRITER(XMLEmptyCells, kXmlEmptyCells);
WRITER(XMLUtf8EmptyCells, kXmlUtf8EmptyCells);
WRITER(Binary, kBinary);
WRITER(OwnFile, kOwnFile);
WRITER(OwnStream, kOwnStream);
WRITER(Fixed, kFixed);
WRITER(HTML, kHtml);
WRITER(ASCII, kAscii);
WRITER(Workbook, kWorkbook);
WRITER(Document, kDocument);
WRITER(ClipboardText, kClipboardText);

}  // namespace
