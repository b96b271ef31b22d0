// The operations that walked every row or column a few-byte file declares,
// run on the three heads of the grid's own text format that declare the
// most: "8,16777216" (20 bytes: 8 columns by 2^24 rows, no cell), the
// 126 bytes of 2^24 x 2^24 with a cell in each corner, and the 31 bytes
// of "2,16777216" with a cell in the top left and the bottom right corner.
// Each work runs on the head and on a grid of 2 x 2 holding the same cells
// in the same round, best of three rounds (one where the work is slower
// than a few seconds), and reports the large grid's time (ms), the small
// one's (small_ms), their ratio and the goal of the ratio (goal), as the
// other ratio benchmarks do; scripts/bench prints each ratio beside its
// goal.
//
// Each goal is the work's worst ratio over the three heads in one Release
// run beside other work (load 20 to 25), times 3, rounded up to 1, 2 or 5
// times a power of ten: a work that came to walk every declared row or
// column again (a preview of 2^24 rows past 100 s, a sort of 2^24 columns
// 2.5 GB) misses it by far. The filter rows compare one condition against
// a long value and against a one-character one: their goals are the
// value's length, a walk along it that is linear.
#include "grid/ExGrid.h"
#include "grid/foundation/FilterMatch.h"

#include "framework/DataTransfer.h"
#include "framework/Encoding.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Streams.h"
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

constexpr int kLast = GridExtentLimit - 1;

// A head of the own text format: the counts and the cells, as the few bytes of a file hold them.
struct THead {
    const char* Name;
    String Text;
};

String Cell(long long Col, long long Row, const char16_t* Text) {
    return IntToStr(Col) + u"," + IntToStr(Row) + u"," + Text + u"\r\n";
}

const THead kHeads[] = {
    {"Tallest", u"8,16777216"},
    {"Square", u"16777216,16777216\r\n" + Cell(0, 0, u"b") + Cell(kLast, 0, u"a") + Cell(0, kLast, u"a") +
                   Cell(kLast, kLast, u"c")},
    {"Narrow", u"2,16777216\r\n" + Cell(0, 0, u"b") + Cell(1, kLast, u"c")},
};

// The same cells in a grid that declares no more than they need.
const String kSmall = u"2,2\r\n" + Cell(0, 0, u"b") + Cell(1, 0, u"a") + Cell(0, 1, u"a") + Cell(1, 1, u"c");

std::unique_ptr<TExStringGrid> Loaded(const String& Text, TWinControl* Parent = nullptr) {
    auto g = std::make_unique<TExStringGrid>(Parent);
    if (Parent) g->SetParent(Parent);
    TMemoryStream s;
    s.WriteBytes(StringToUtf16LE(Text));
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

void PreviewFirstPage(TExStringGrid& g) {
    TBitmap page(800, 1100);
    g.Tools().SetPreviewPage(1);
    g.Tools().PrintPreview(page.Canvas(), Rect(0, 0, 800, 1100));
}

void SortDescending(TExStringGrid& g) { g.Tools().Sort(0, sdDescending); }

void SortWithFormatEvent(TExStringGrid& g) {
    g.OnGetFormat = [](TObject*, int, TSortStyle&, String&, String&) {};
    SortDescending(g);
}

void SaveToStream(TExStringGrid& g) {
    TMemoryStream s;
    g.Tools().SaveToStream(s);
    benchmark::DoNotOptimize(s.Size());
}

// The grid shown in a form, its last cell made current (the view scrolls
// there) and painted.
void ScrollToLastAndPaint(TExStringGrid& g) {
    g.SetCol(g.ColCount() - 1);
    g.SetRow(g.RowCount() - 1);
    TBitmap b;
    RenderControlToBitmap(&g, b);
    benchmark::DoNotOptimize(b.Width());
}

void FindWithOneRowHidden(TExStringGrid& g) {
    g.HideRow(1);
    benchmark::DoNotOptimize(g.FindFirst(u"none", {fnIncludeHiddenRows}));
}

struct TNamedWork {
    const char* Name;
    TWork Work;
    double Goal;
    bool Shown;  // run in a form that is shown
};

// The works, each with its goal and, before it was mended, what the heads
// took: the square's preview of page 1 and sort past 100 s, its search
// back along the rows past 100 s, its stream 60 s and 1.4 GB, its sized
// columns past 100 s and rows 19 s, its last cell shown 15 s; the narrow
// grid's HTML copy past 100 s and 1.2 GB, its copy 6 s; the tallest's
// search with a row hidden 8 s (one Release run, load 21 to 33).
const TNamedWork kWorks[] = {
    {"PrintPreview", PreviewFirstPage, 500, false},
    {"QSort", SortDescending, 1e6, false},
    {"QSortWithFormatEvent", SortWithFormatEvent, 1e6, false},
    {"FindByRowsBack", [](TExStringGrid& g) { benchmark::DoNotOptimize(g.FindFirst(u"B", {fnDirectionLeftRight, fnBackward})); }, 2e5, false},
    // Refused at once: the rows a grouping adds are past the most a grid takes.
    {"Group", [](TExStringGrid& g) { g.Group(1); }, 20, false},
    // A width line for each of 2^24 columns: 540 MB the format asks for.
    {"SaveToStream", SaveToStream, 2e6, false},
    {"AutoSizeColumns", [](TExStringGrid& g) { g.AutoSizeColumns(false, 0); }, 2e4, false},
    {"AutoSizeRows", [](TExStringGrid& g) { g.AutoSizeRows(false, 0); }, 2e4, false},
    // A view at the far end takes a few times the small grid's paint
    // (13.8 at load 20); the walk over every row it replaced, thousands.
    {"ScrollToLastAndPaint", ScrollToLastAndPaint, 50, true},
    {"CopyToClipBoardAsHTML", [](TExStringGrid& g) { g.Tools().CopyToClipBoardAsHTML(); }, 500, false},
    // A line for each of 2^24 rows: its time goes with that text, 33 M
    // characters (3.3e5 at load 20, beside a 2 x 2 copy of 20 us).
    {"CopyToClipBoard", [](TExStringGrid& g) { g.Tools().CopyToClipBoard(); }, 1e6, false},
    {"FindWithOneRowHidden", FindWithOneRowHidden, 2e4, false},
};

void BM_Head(benchmark::State& State, const THead* Head, const TNamedWork* Work) {
    double best = 1e300, bestSmall = 1e300;
    std::unique_ptr<TForm> form;
    if (Work->Shown) {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 640, 480);
        form->Show();
    }
    for (auto _ : State)
        for (int round = 0; round < 3; ++round) {
            // Each copy starts from an empty clipboard: what one leaves there
            // is freed apart from the next one's time.
            auto g = Loaded(Head->Text, form.get());
            if (form) g->SetBounds(0, 0, 600, 440);
            const double ms = Ms([&] { Work->Work(*g); });
            best = std::min(best, ms);
            OleSetClipboard(nullptr);
            auto h = Loaded(kSmall, form.get());
            if (form) h->SetBounds(0, 0, 600, 440);
            bestSmall = std::min(bestSmall, Ms([&] { Work->Work(*h); }));
            OleSetClipboard(nullptr);
            // A work of seconds is not run again: one round tells.
            if (ms > 3000) break;
        }
    State.counters["ms"] = best;
    State.counters["small_ms"] = bestSmall;
    State.counters["ratio"] = best / std::max(bestSmall, 1e-6);
    State.counters["goal"] = Work->Goal;
}

// A filter piece against one long value and against a one-character one.
struct TLongValue {
    const char* Name;
    const char16_t* Condition;
    String Value;
    String Short;
};

String Repeated(const String& Piece, size_t Count) {
    String s;
    for (size_t i = 0; i < Count; ++i) s += Piece;
    return s;
}

const TLongValue kLongValues[] = {
    {"Above9_16000Zeros", u"*>9", Repeated(u"0", 16000), u"0"},
    {"AtLeast9_16000Zeros", u"*>=9", Repeated(u"0", 16000), u"0"},
    {"AboveHalf_16000Zeros", u"*>0.5", Repeated(u"0", 16000), u"0"},
    {"Above9_40000Zeros", u"*>9", Repeated(u"0", 40000), u"0"},
    {"Above9_64KBOfOneBlank", u"*>9", Repeated(u"1 ", 32768), u"1"},
    {"AboveDate_16000Dates", u"*>1/1/2020", Repeated(u"1/1/1 ", 3200), u"1"},
};

void BM_LongValue(benchmark::State& State, const TLongValue* L) {
    double best = 1e300, bestSmall = 1e300;
    bool matched = false;
    for (auto _ : State)
        for (int round = 0; round < 3; ++round) {
            const double ms = Ms([&] { matched = MatchFilterExpression(L->Condition, L->Value, false); });
            best = std::min(best, ms);
            bestSmall = std::min(bestSmall, Ms([&] { benchmark::DoNotOptimize(MatchFilterExpression(L->Condition, L->Short, false)); }));
            if (ms > 3000) break;
        }
    State.counters["ms"] = best;
    State.counters["small_ms"] = bestSmall;
    State.counters["ratio"] = best / std::max(bestSmall, 1e-6);
    State.counters["goal"] = double(L->Value.size());
    State.counters["matched"] = matched;
}

const bool kRegistered = [] {
    for (const TNamedWork& w : kWorks)
        for (const THead& h : kHeads)
            benchmark::RegisterBenchmark((std::string("BM_Head/") + w.Name + "/" + h.Name).c_str(), BM_Head, &h, &w)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    for (const TLongValue& l : kLongValues)
        benchmark::RegisterBenchmark((std::string("BM_LongValue/") + l.Name).c_str(), BM_LongValue, &l)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

}  // namespace
