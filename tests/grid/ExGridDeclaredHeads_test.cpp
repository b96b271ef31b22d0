// The heads of the grid's own text format that declare the most in the
// fewest bytes: "8,16777216" (8 columns by 2^24 rows), 2^24 by 2^24 with
// a cell in each corner, and "2,16777216" with a cell in two corners. The
// operations that walked every declared row or column give what they give
// on a small grid of the same cells, or are refused before anything
// changes, naming the counts; what they do is told by what they give and
// by the cells they look at, never by a time.
#include "grid/ExGrid.h"

#include "framework/Clipboard.h"
#include "framework/DataTransfer.h"
#include "framework/Encoding.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/Measure.h"

#include "GridRefusal.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kLast = GridExtentLimit - 1;

String Cell(long long Col, long long Row, const char16_t* Text) {
    return IntToStr(Col) + u"," + IntToStr(Row) + u"," + Text + u"\r\n";
}

// The three heads, and the small grid of the same cells each stands beside:
// a cell at the far end of the head is at the small grid's far end.
const String kTallest = u"8,16777216";
const String kSquare = u"16777216,16777216\r\n" + Cell(0, 0, u"b") + Cell(kLast, 0, u"a") + Cell(0, kLast, u"a") +
                       Cell(kLast, kLast, u"c");
const String kNarrow = u"2,16777216\r\n" + Cell(0, 0, u"b") + Cell(1, kLast, u"c");
const String kSquareSmall = u"3,3\r\n" + Cell(0, 0, u"b") + Cell(2, 0, u"a") + Cell(0, 2, u"a") + Cell(2, 2, u"c");
const String kNarrowSmall = u"2,3\r\n" + Cell(0, 0, u"b") + Cell(1, 2, u"c");

void Load(TExStringGrid& G, const String& Head) {
    TMemoryStream s;
    s.WriteBytes(StringToUtf16LE(Head));
    s.SetPosition(0);
    G.Tools().LoadFromStream(s);
}

// Counts the cells a walk looks at (a search or a print tells each row or
// cell before it looks) and the formats a sort asks for.
class TCountingGrid : public TExStringGrid {
public:
    TCountingGrid() : TExStringGrid(nullptr) {}
    long long Looked = 0;
    void ExportNotification(int AState, int ARow) override {
        if (AState == 1 || AState == 3) ++Looked;
        TExStringGrid::ExportNotification(AState, ARow);
    }
};

// A cell's text read where it lies: a row of millions of slots is not
// turned into a String a slot to be read.
String TextAt(TExStringGrid& G, int Col, int Row) { return String(G.Data().TextView(Col, Row)); }

}  // namespace

// A sort of the largest grids moves their one held data row where the
// same sort of the small grid of the same cells moves it, and puts it back
// on unsort; with an event that gives each column its format it asks for
// the formats of the held row's cells, not of every column of every tie.
TEST(ExGridDeclaredHeads, SortsMoveTheHeldRowsAsInTheSmallGrid) {
    struct Case {
        const char* Name;
        const String& Head;
        const String& Small;
        int FarCol;
    } const cases[] = {
        {"square", kSquare, kSquareSmall, kLast},
        {"narrow", kNarrow, kNarrowSmall, 1},
    };
    for (const Case& c : cases) {
        TExStringGrid g(nullptr);
        Load(g, c.Head);
        for (const bool formats : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.Name << (formats ? " with a format event" : ""));
            long long asked = 0;
            TExStringGrid small(nullptr);
            Load(small, c.Small);
            PeakMemory peak;
            for (TExStringGrid* x : {&small, &g}) {
                if (formats) x->OnGetFormat = [&](TObject*, int, TSortStyle&, String&, String&) { ++asked; };
                x->InitSortXRef();
                asked = 0;
                x->Tools().Sort(0, sdDescending);
            }
            EXPECT_LT(asked, 100);
            // The cross-reference of 2^24 rows and little more, where a key column of each of 2^24 columns took gigabytes.
            EXPECT_LT(peak.Rise(), 256LL << 20);
            const int smallFar = small.ColCount() - 1, smallLast = small.RowCount() - 1;
            // The first data row holds what the small grid's does; the last data row the same.
            for (const auto& [row, smallRow] : {std::pair{1, 1}, std::pair{kLast, smallLast}})
                for (const auto& [col, smallCol] : {std::pair{0, 0}, std::pair{c.FarCol, smallFar}})
                    EXPECT_EQ(TextAt(g, col, row), small.GetGridCell(smallCol, smallRow)) << col << "," << row;
            EXPECT_EQ(TextAt(g, 0, 0), u"b");  // the fixed row stays
            g.QUnSort();
            EXPECT_EQ(TextAt(g, c.FarCol, kLast), u"c");
            EXPECT_EQ(TextAt(g, c.FarCol, 1), u"");
        }
    }
}

// The last cell of the largest grid made current in a form: the view
// scrolls to it and paints it, its text read where it lies (its row of
// 2^24 slots, each made a String of its own, took 512 MB and seconds).
TEST(ExGridDeclaredHeads, TheLastCellOfTheLargestGridIsShownAsItLies) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 420, 320);
    auto* g = new TExStringGrid(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 400, 300);
    Load(*g, kSquare);
    form.Show();
    PeakMemory peak;
    g->SetCol(kLast);
    g->SetRow(kLast);
    TBitmap b;
    RenderControlToBitmap(g, b);
    EXPECT_LT(peak.Rise(), 128LL << 20);
    ASSERT_EQ(g->Col(), kLast);
    ASSERT_EQ(g->Row(), kLast);
    EXPECT_EQ(g->LeftCol() + g->VisibleColCount() - 1, kLast);
    EXPECT_EQ(g->TopRow() + g->VisibleRowCount() - 1, kLast);
    // Its "c" is drawn: the cell holds ink darker than the selection's own colour.
    const TRect r = g->CellRect(kLast, kLast);
    int ink = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (const TColor c = b.Canvas().Pixels(x, y); c != b.Canvas().Pixels(r.Left + 1, r.Top + 1)) ++ink;
    EXPECT_GT(ink, 3);
    EXPECT_EQ(TextAt(*g, kLast, kLast), u"c");
}

// Grouping adds a header row at the least (a summary row too, with
// summaries) and puts every data row in a node, whose level each keeps:
// a grid that cannot take the rows, or whose levels pass what a load may
// hold, is refused before it is sorted or anything else changes. At the
// most rows a grid takes, and one less; and at a load budget a small grid
// just fits and one row past it.
TEST(ExGridDeclaredHeads, AGroupingTheGridHasNoRoomForIsRefusedBeforeAnythingChanges) {
    // A level's row and cell, and the cell's property object (232 bytes, as the README charges it).
    const long long perRow = TExGridTools::LoadRowBytes + TExGridTools::LoadSlotBytes + 232;
    struct Case {
        const char* Name;
        int Rows;
        bool Summary;
        long long Budget;  // 0: the program's own
        String Refusal;
    } const cases[] = {
        {"the most rows", GridExtentLimit, false, 0,
         u"Grid too large for operation: 8 columns by 16777217 rows, where a grid holds at most 16777216 of each"},
        {"one row less, with summaries", kLast, true, 0,
         u"Grid too large for operation: 8 columns by 16777217 rows, where a grid holds at most 16777216 of each"},
        // Rows 1 .. 2^24 - 1: the data rows and the header.
        {"one row less", kLast, false, 0,
         u"Grid too large for operation: grouping 16777215 rows as wide as their last cells (16777215 cells, 1 in "
         u"the widest row) takes more than the 2147483648 bytes a load may hold"},
        // 10 data rows and the header: 11 levels.
        {"at the budget", 11, false, 11 * perRow, u"(not refused)"},
        {"one row past the budget", 12, false, 11 * perRow,
         u"Grid too large for operation: grouping 12 rows as wide as their last cells (12 cells, 1 in the widest row) "
         u"takes more than the " +
             IntToStr(11 * perRow) + u" bytes a load may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        Load(g, u"8," + IntToStr(c.Rows) + u"\r\n" + Cell(1, c.Rows - 1, u"z") + Cell(1, 1, u"y"));
        g.Grouping().SetSummary(c.Summary);
        if (c.Budget > 0) g.Tools().SetLoadSizeLimitForTest(c.Budget);
        const String refusal = RefusalOf([&] { g.Group(1); });
        EXPECT_EQ(refusal, c.Refusal);
        if (refusal == u"(not refused)") {
            EXPECT_EQ(g.Tools().GroupColumn, 1);
            continue;
        }
        EXPECT_EQ(g.RowCount(), c.Rows);
        EXPECT_EQ(g.ColCount(), 8);
        EXPECT_EQ(g.Tools().GroupColumn, -1);
        EXPECT_EQ(g.SortSettings().Column(), -1);
        EXPECT_EQ(g.GetGridCell(1, c.Rows - 1), u"z");
        EXPECT_EQ(g.GetGridCell(1, 1), u"y");
        EXPECT_EQ(g.Data().RowExtent(), c.Rows);
    }
}

// Searches of the largest grids look at the cells they hold: along the
// rows backward to the first cell, and with hidden rows included past a
// hidden row to the last.
TEST(ExGridDeclaredHeads, SearchesLookAtTheCellsHeld) {
    {
        TCountingGrid g;
        Load(g, kSquare);
        EXPECT_EQ(g.FindFirst(u"B", {fnDirectionLeftRight, fnBackward, fnIncludeFixed}), (TPoint{0, 0}));
        EXPECT_LE(g.Looked, 4);
        g.Looked = 0;
        EXPECT_EQ(g.FindFirst(u"A", {fnDirectionLeftRight, fnBackward, fnIncludeFixed}), (TPoint{0, kLast}));
        EXPECT_EQ(g.FindNext(), (TPoint{kLast, 0}));
        EXPECT_LE(g.Looked, 4);
    }
    {
        TCountingGrid g;
        Load(g, kTallest + u"\r\n" + Cell(7, kLast, u"far") + Cell(2, 5, u"near"));
        g.HideRow(5);
        g.Looked = 0;
        // Real rows with the hidden one included: the far cell is where it was loaded.
        for (const TFindParams p : {TFindParams{fnIncludeHiddenRows}, TFindParams{fnIncludeHiddenRows, fnBackward},
                                    TFindParams{fnIncludeHiddenRows, fnDirectionLeftRight}}) {
            EXPECT_EQ(g.FindFirst(u"FAR", p), (TPoint{7, kLast}));
            EXPECT_EQ(g.FindFirst(u"NEAR", p), (TPoint{2, 5}));
        }
        EXPECT_LE(g.Looked, 12);
    }
}

// Sizing the columns and the rows of the largest grids gives each column
// and row the size the column or row of the same cells has in the small
// grid: the columns and rows without cells that of an empty one.
TEST(ExGridDeclaredHeads, SizingGivesWhatTheSmallGridGives) {
    struct Case {
        const char* Name;
        const String& Head;
        const String& Small;
    } const cases[] = {{"square", kSquare, kSquareSmall}, {"narrow", kNarrow, kNarrowSmall}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid small(nullptr), g(nullptr);
        Load(small, c.Small);
        Load(g, c.Head);
        for (TExStringGrid* x : {&small, &g}) {
            x->SetWordWrap(true);
            x->AutoSizeColumns(false, 3);
            x->AutoSizeRows(false, 0);
        }
        const int far = g.ColCount() - 1, smallFar = small.ColCount() - 1;
        EXPECT_EQ(g.ColWidths(far), small.ColWidths(smallFar));
        if (far > 2) EXPECT_EQ(g.ColWidths(far - 1), small.ColWidths(1));
        if (far > 2) EXPECT_EQ(g.ColWidths(far / 2), small.ColWidths(1));
        EXPECT_EQ(g.RowHeights(kLast), small.RowHeights(2));
        EXPECT_EQ(g.RowHeights(kLast - 1), small.RowHeights(1));
        EXPECT_EQ(g.RowHeights(kLast / 2), small.RowHeights(1));
        EXPECT_EQ(g.RowHeights(0), small.RowHeights(0));
    }
}

namespace {

TBitmap& PreviewPage(TExStringGrid& G, int Page, TBitmap& Into) {
    Into.SetSize(400, 600);
    Into.Canvas().Brush().SetColor(clWhite);
    Into.Canvas().FillRect(Rect(0, 0, 400, 600));
    G.Tools().SetPreviewPage(Page);
    G.Tools().PrintPreview(Into.Canvas(), Rect(0, 0, 400, 600));
    return Into;
}

bool SamePixels(TBitmap& A, TBitmap& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    for (int y = 0; y < A.Height(); ++y)
        for (int x = 0; x < A.Width(); ++x)
            if (A.Canvas().Pixels(x, y) != B.Canvas().Pixels(x, y)) return false;
    return true;
}

}  // namespace

// A preview of the tallest grid counts the pages its rows take and shows
// each page as a grid of its first rows shows such a page: the rows of a
// page are read off the small grid walked row by row (an event at each
// row), the count is the test's own. The largest grid's pages are more
// than a count holds: refused, the canvas as it was.
TEST(ExGridDeclaredHeads, APreviewCountsThePagesOfTheRowsItHolds) {
    TExStringGrid small(nullptr);
    Load(small, u"8,4000");
    small.Tools().PrintSettings().RepeatFixedRows = true;
    small.Tools().OnPrintNewPage = [](TObject*, int, bool&) {};
    int next[3] = {0, 0, 0};  // the row each of the first three pages stops before
    small.Tools().OnPrintPageDone = [&](TObject*, TCanvas&, int LastRow, int, int Page, int, int) {
        if (Page >= 1 && Page <= 3) next[Page - 1] = LastRow;
    };
    TBitmap smallFirst, smallThird, scratch;
    PreviewPage(small, 1, smallFirst);
    PreviewPage(small, 2, scratch);
    PreviewPage(small, 3, smallThird);
    const int first = next[0], perPage = next[2] - next[1];
    ASSERT_GT(first, 2);
    ASSERT_EQ(next[1] - next[0], perPage);
    const auto pagesOf = [&](long long Rows) { return 1 + (Rows - first + perPage - 1) / perPage; };
    ASSERT_EQ(small.Tools().PrintNrOfPages(), pagesOf(4000));
    TCountingGrid g;
    Load(g, kTallest);
    g.Tools().PrintSettings().RepeatFixedRows = true;
    TBitmap page;
    EXPECT_TRUE(SamePixels(PreviewPage(g, 1, page), smallFirst));
    EXPECT_EQ(g.Tools().PrintNrOfPages(), pagesOf(GridExtentLimit));
    // The rows a drawn page shows are told, as they are drawn.
    EXPECT_LE(g.Looked, first);
    EXPECT_TRUE(SamePixels(PreviewPage(g, 100000, page), smallThird));
    TCountingGrid square;
    Load(square, kSquare);
    TBitmap canvas(64, 64), before(64, 64);
    for (TBitmap* b : {&canvas, &before}) {
        b->Canvas().Brush().SetColor(clWhite);
        b->Canvas().FillRect(Rect(0, 0, 64, 64));
    }
    EXPECT_EQ(RefusalOf([&] { square.Tools().PrintPreview(canvas.Canvas(), Rect(0, 0, 64, 64)); }),
              u"Grid too large for operation: printing 16777216 columns by 16777216 rows takes more than 2147483647 "
              u"pages");
    EXPECT_FALSE(square.Tools().IsPrintPreview());
    EXPECT_TRUE(SamePixels(canvas, before));
}

// The own text stream of a grid of millions of columns goes out whole: a
// width line for each column, then the cells; a save past the limit
// leaves the stream as it was, one at it is written.
TEST(ExGridDeclaredHeads, TheStreamOfManyColumnsIsWrittenOnlyWhole) {
    TExStringGrid g(nullptr);
    Load(g, u"100000,2\r\n" + Cell(99999, 1, u"far"));
    String text = u"100000,2\r\n";
    for (int c = 0; c < 100000; ++c) text += u"cw " + IntToStr(c) + u",64\r\n";
    text += Cell(99999, 1, u"far");
    const std::string bytes = StringToUtf16LE(text);
    for (const long long limit : {(long long)bytes.size(), (long long)bytes.size() - 1}) {
        SCOPED_TRACE(limit);
        g.Tools().SetSaveSizeLimitForTest(limit);
        TMemoryStream s;
        s.WriteBytes("before");
        const String refusal = RefusalOf([&] { g.Tools().SaveToStream(s); });
        if (limit == (long long)bytes.size()) {
            EXPECT_EQ(refusal, u"(not refused)");
            EXPECT_TRUE(s.Bytes() == "before" + bytes);
        } else {
            EXPECT_EQ(refusal, u"Grid too large for operation: saving 100000 columns by 2 rows takes more than the " +
                                   IntToStr(limit) + u" bytes a save may write");
            EXPECT_TRUE(s.Bytes() == "before");
        }
    }
    // Written at a place inside a stream, the save writes over what lies there and on past its end.
    TMemoryStream s;
    s.WriteBytes(std::string(10, 'x'));
    s.SetPosition(4);
    g.Tools().SetSaveSizeLimitForTest(0);
    g.Tools().SaveToStream(s);
    EXPECT_TRUE(s.Bytes() == std::string(4, 'x') + bytes);
    EXPECT_EQ(s.Position(), 4 + (long long)bytes.size());
}

// A copy as HTML of the tallest grids is refused before a row of it is
// made where its rows take more than a clipboard block holds at the least
// (a cell of each column in each row without cells), the clipboard as it was.
TEST(ExGridDeclaredHeads, AnHTMLCopyPastTheClipboardIsRefusedBeforeItIsMade) {
    OleSetClipboard(nullptr);
    Clipboard().SetAsText(u"before");
    TCountingGrid g;
    Load(g, kNarrow);
    // Rows 0 .. 2^24 - 1, of which two hold cells; each 13 units of tags, the others a cell of 28 in each column.
    const long long least = 16777216LL * 13 + 16777214LL * 2 * 28;
    EXPECT_EQ(RefusalOf([&] { g.Tools().CopyToClipBoardAsHTML(); }),
              u"Grid too large for operation: copying 2 columns by 16777216 rows takes at least " + IntToStr(least) +
                  u" bytes of HTML, more than the 268435456 bytes a block of the clipboard may hold");
    EXPECT_EQ(g.Looked, 0);
    EXPECT_EQ(Clipboard().AsText(), u"before");
    OleSetClipboard(nullptr);
}

namespace {

// A display hook that changes nothing: it makes the grid read every cell
// of every row and column, as it must where a hook may give any cell a
// text. The walks that pass over cells that hold nothing are checked
// against the same grid with it, cell by cell.
void EveryCellRead(TExStringGrid& G) {
    G.OnGetDisplText = [](TObject*, int, int, String&) {};
}

// A grid of a few rows and columns, most cells empty: texts (of one and
// of two lines) in odd places, whole rows and columns without cells,
// fixed rows, columns and footers, a merged area, check boxes, a rotated
// cell, hidden columns, widths and heights of their own.
void SparseGrid(TExStringGrid& G, std::mt19937& Rnd) {
    const auto pick = [&](int N) { return int(Rnd() % unsigned(N)); };
    const int cols = 2 + pick(12), rows = 2 + pick(40);
    G.SetColCount(cols);
    G.SetRowCount(rows);
    G.SetFixedCols(pick(std::min(3, cols)));
    G.SetFixedRows(pick(std::min(3, rows)));
    if (rows > G.FixedRows() + 2 && pick(3) == 0) G.SetFixedFooters(1);
    const char16_t* texts[] = {u"a", u"wide text here", u"x\r\ny", u"12", u"<b>bold</b>", u"W"};
    for (int k = pick(2 * cols); k > 0; --k) G.SetCells(pick(cols), pick(rows), texts[pick(6)]);
    if (pick(3) == 0 && cols > 2 && rows > 2) G.MergeCells(pick(cols - 1), pick(rows - 1), 2, 1 + pick(2));
    if (pick(3) == 0) G.AddCheckBox(pick(cols), pick(rows), pick(2) == 0);
    if (pick(4) == 0) G.SetColWidths(pick(cols), 20 + pick(80));
    if (pick(4) == 0) G.SetRowHeights(pick(rows), 10 + pick(40));
    if (pick(3) == 0) {
        G.SortSettings().SetShow(true);
        G.SortSettings().SetColumn(pick(cols));
    }
    for (int k = pick(3); k > 0 && G.ColCount() > 2; --k) G.HideColumn(pick(G.ColCount() - 1));
}

}  // namespace

// Sizing columns and rows measures a cell that holds nothing once for all
// such cells: against the same grid read cell by cell, every column's
// width and row's height, with and without word wrap, lines, fixed
// cells, growing only and padding.
TEST(ExGridDeclaredHeads, SizingByTheCellsHeldGivesWhatReadingEveryCellGives) {
    std::mt19937 rnd(5150);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = rnd();
        const bool wrap = round % 2, lines = round / 2 % 2, grow = round / 4 % 2, fixed = round / 8 % 2;
        const int padding = int(rnd() % 3);
        std::vector<int> widths[2], heights[2];
        for (int twin = 0; twin < 2; ++twin) {
            std::mt19937 same(seed);
            TExStringGrid g(nullptr);
            SparseGrid(g, same);
            if (twin) EveryCellRead(g);
            g.SetWordWrap(wrap);
            g.SetMultilinecells(lines);
            g.SetSizeGrowOnly(grow);
            g.AutoSizeColumns(fixed, padding);
            g.AutoSizeRows(fixed, padding);
            for (int c = 0; c < g.ColCount(); ++c) widths[twin].push_back(g.ColWidths(c));
            for (int r = 0; r < g.RowCount(); ++r) heights[twin].push_back(g.RowHeights(r));
        }
        ASSERT_EQ(widths[0], widths[1]);
        ASSERT_EQ(heights[0], heights[1]);
    }
}

// A preview passes the rows without cells of the pages it does not draw
// in steps, and measures a cell that holds nothing once: against the same
// grid read cell by cell and row by row, the count of pages, each drawn
// page's last row and where it ends, and the pixels of the pages drawn.
TEST(ExGridDeclaredHeads, APreviewByTheCellsHeldShowsWhatReadingEveryRowShows) {
    std::mt19937 rnd(777);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = rnd();
        const int rows = 50 + int(rnd() % 400);
        const bool repeat = round % 2, fixedHeight = round / 2 % 3 == 0;
        int pages[2] = {0, 0};
        std::vector<std::vector<int>> ends(2);
        std::vector<std::unique_ptr<TBitmap>> drawn[2];
        for (int twin = 0; twin < 2; ++twin) {
            std::mt19937 same(seed);
            TExStringGrid g(nullptr);
            SparseGrid(g, same);
            g.SetRowCount(rows);
            if (twin) EveryCellRead(g);
            g.Tools().PrintSettings().RepeatFixedRows = repeat;
            g.Tools().PrintSettings().UseFixedHeight = fixedHeight;
            g.Tools().PrintSettings().FixedHeight = 60;
            g.Tools().OnPrintPageDone = [&](TObject*, TCanvas&, int LastRow, int Offset, int Page, int, int) {
                ends[twin].insert(ends[twin].end(), {Page, LastRow, Offset});
            };
            TBitmap first;
            PreviewPage(g, 1, first);
            pages[twin] = g.Tools().PrintNrOfPages();
            for (const int page : {1, 2, pages[twin] / 2 + 1, pages[twin]}) {
                drawn[twin].push_back(std::make_unique<TBitmap>());
                PreviewPage(g, page, *drawn[twin].back());
            }
        }
        ASSERT_EQ(pages[0], pages[1]);
        ASSERT_EQ(ends[0], ends[1]);
        for (std::size_t k = 0; k < drawn[0].size(); ++k) EXPECT_TRUE(SamePixels(*drawn[0][k], *drawn[1][k])) << k;
    }
}

// A print of a grid wider than it holds measures a plain column without
// cells once for all such columns, gives the columns up to the next that
// holds a cell their width and edge by the run, and counts the strips of
// them that it does not draw in one step: against the same grid read cell
// by cell (each column measured, given its own width and each strip laid
// out), through the whole grid, a range, the selected rows or columns and
// direct drawing of the whole or a range: the count of pages, each drawn
// page's last row and where it ends, every column's width and edge, the
// last strip's columns, and the pixels of the first, second, a middle and
// the last page. Over sparse grids with hidden, fixed and merged columns,
// far cells and cells amid the columns without cells (a hidden column
// before them), empty rows, narrow pages, spacings, repeated fixed columns,
// columns fitted to the page and widths the width event changes.
TEST(ExGridDeclaredHeads, AWidePrintLaysOutItsColumnsWithoutCellsAsEachColumnLaidOutShows) {
    enum { kWhole, kRange, kSelectedRows, kDraw, kSelectedCols, kDrawRange, kDoors };
    std::mt19937 rnd(4242);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = rnd();
        const int door = round % kDoors;
        int pages[2] = {0, 0};
        std::vector<int> ends[2], layout[2];
        std::vector<std::unique_ptr<TBitmap>> drawn[2];
        for (int twin = 0; twin < 2; ++twin) {
            std::mt19937 same(seed);
            TExStringGrid g(nullptr);
            SparseGrid(g, same);
            const int held = g.ColCount();
            g.SetColCount(held + 20 + int(same() % 200));
            g.SetRowCount(g.RowCount() + int(same() % 60));
            if (same() % 3 == 0) g.SetCells(g.ColCount() - 1 - int(same() % 5), g.RowCount() - 1, u"far");
            if (same() % 3 == 0) g.HideColumn(held + int(same() % 10));
            if (same() % 2 == 0) {
                const int amid = held + 8 + int(same() % 12);
                g.SetCells(amid, int(same() % unsigned(g.RowCount())), u"amid the empty");
                if (same() % 2 == 0) g.HideColumn(amid - 1 - int(same() % 6));
            }
            if (twin) EveryCellRead(g);
            TPrintSettings& ps = g.Tools().PrintSettings();
            ps.RepeatFixedRows = same() % 2;
            ps.RepeatFixedCols = same() % 2;
            ps.ColumnSpacing = int(same() % 40) - 10;
            ps.LeftSize = int(same() % 30);
            ps.RightSize = int(same() % 30);
            // Columns fitted to the page, or some widened by the width event, in a round of four each.
            if (same() % 4 == 0) ps.FitToPage = fpShrink;
            if (same() % 4 == 0)
                g.Tools().OnPrintSetColumnWidth = [](TObject*, int ACol, int& Width) {
                    if (ACol % 7 == 3) Width += 15;
                };
            const int w = 60 + int(same() % 300), h = 80 + int(same() % 400);
            const int top = int(same() % unsigned(g.RowCount())), bottom = top + int(same() % unsigned(g.RowCount() - top));
            g.SetSelection(TGridRect{g.FixedCols() < g.ColCount() ? g.FixedCols() : 0, top, g.ColCount() - 1, bottom});
            const TGridRect range{int(same() % 3), 0, g.ColCount() - 1 - int(same() % 3), g.RowCount() - 1};
            if (door == kSelectedCols)
                g.SetSelection(TGridRect{range.Left + int(same() % 3), top, range.Right, bottom});
            g.Tools().OnPrintPageDone = [&](TObject*, TCanvas&, int LastRow, int Offset, int Page, int, int) {
                ends[twin].insert(ends[twin].end(), {Page, LastRow, Offset});
            };
            const auto page = [&](int Page) {
                drawn[twin].push_back(std::make_unique<TBitmap>());
                TBitmap& b = *drawn[twin].back();
                b.SetSize(w, h);
                b.Canvas().Brush().SetColor(clWhite);
                b.Canvas().FillRect(Rect(0, 0, w, h));
                g.Tools().SetPreviewPage(Page);
                switch (door) {
                    case kWhole: g.Tools().PrintPreview(b.Canvas(), Rect(0, 0, w, h)); break;
                    case kRange: g.Tools().PrintPreviewRect(b.Canvas(), Rect(0, 0, w, h), range); break;
                    case kSelectedRows: g.Tools().PrintPreviewSelectedRows(b.Canvas(), Rect(0, 0, w, h)); break;
                    case kSelectedCols: g.Tools().PrintPreviewSelectedCols(b.Canvas(), Rect(0, 0, w, h)); break;
                    case kDrawRange: g.Tools().PrintDrawRect(b.Canvas(), Rect(0, 0, w, h), range); break;
                    default: g.Tools().PrintDraw(b.Canvas(), Rect(0, 0, w, h)); break;
                }
                layout[twin].insert(layout[twin].end(), {g.Tools().PrintColStart(), g.Tools().PrintColEnd(),
                                                         g.Tools().PrintPageWidth()});
                layout[twin].insert(layout[twin].end(), g.Tools().MaxWidths().begin(), g.Tools().MaxWidths().end());
                layout[twin].insert(layout[twin].end(), g.Tools().Indents().begin(), g.Tools().Indents().end());
            };
            page(1);
            pages[twin] = g.Tools().PrintNrOfPages();
            for (const int p : {2, pages[twin] / 2 + 1, pages[twin]}) page(p);
        }
        ASSERT_EQ(pages[0], pages[1]);
        EXPECT_EQ(ends[0], ends[1]);
        EXPECT_EQ(layout[0], layout[1]);
        for (std::size_t k = 0; k < drawn[0].size(); ++k) EXPECT_TRUE(SamePixels(*drawn[0][k], *drawn[1][k])) << k;
    }
}

// A print whose pages pass the most a count holds is refused before a
// column is measured where the settings alone bound its pages (each column
// its spacing across, each row its pads down at the least): against the
// count of every page, a limit at the count goes through with that count
// and one page short is refused, over sparse grids with empty rows below
// their cells, page sizes, spacings, margins and repeated fixed cells; the
// square head is refused measuring nothing.
TEST(ExGridDeclaredHeads, APrintPastThePageLimitIsRefusedAtOnceAndOneAtItGoesThrough) {
    std::mt19937 rnd(6161);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        TExStringGrid g(nullptr);
        SparseGrid(g, rnd);
        g.SetRowCount(g.RowCount() + int(rnd() % 300));
        TPrintSettings& ps = g.Tools().PrintSettings();
        ps.RepeatFixedRows = rnd() % 2;
        ps.RepeatFixedCols = rnd() % 2;
        ps.ColumnSpacing = int(rnd() % 60) - 25;
        ps.RowSpacing = int(rnd() % 30) - 8;
        ps.TitleSpacing = int(rnd() % 40);
        ps.LeftSize = int(rnd() % 30);
        ps.RightSize = int(rnd() % 30);
        ps.UseFixedHeight = rnd() % 3 == 0;
        ps.FixedHeight = int(rnd() % 60);
        if (round % 6 == 0) ps.FitToPage = fpShrink;
        const int w = 40 + int(rnd() % 400), h = 40 + int(rnd() % 600);
        TBitmap canvas(w, h);
        const auto preview = [&](long long Limit) {
            g.Tools().SetPrintPageLimitForTest(Limit);
            return RefusalOf([&] { g.Tools().PrintPreview(canvas.Canvas(), Rect(0, 0, w, h)); });
        };
        ASSERT_EQ(preview(0), u"(not refused)");
        const int pages = g.Tools().PrintNrOfPages();
        ASSERT_GE(pages, 1);
        EXPECT_EQ(preview(pages), u"(not refused)");
        EXPECT_EQ(g.Tools().PrintNrOfPages(), pages);
        if (pages > 1)
            EXPECT_EQ(preview(pages - 1), u"Grid too large for operation: printing " + IntToStr(g.ColCount()) +
                                              u" columns by " + IntToStr(g.RowCount()) + u" rows takes more than " +
                                              IntToStr(pages - 1) + u" pages");
    }
    TExStringGrid square(nullptr);
    Load(square, kSquare);
    TBitmap canvas(64, 64);
    EXPECT_EQ(RefusalOf([&] { square.Tools().PrintPreview(canvas.Canvas(), Rect(0, 0, 64, 64)); }),
              u"Grid too large for operation: printing 16777216 columns by 16777216 rows takes more than 2147483647 "
              u"pages");
    EXPECT_TRUE(square.Tools().MaxWidths().empty()) << "a column was measured before the refusal";
}

// A print of the selected rows goes from one selected row to the next at
// once: against the same grid with the same rows chosen one by one (each
// row asked in turn), the count of pages, each drawn page's last row and
// where it ends, and the rows each drawn page shows, with and without the
// fixed rows always printed and repeated.
TEST(ExGridDeclaredHeads, APrintOfTheSelectedRowsShowsWhatTheSameRowsChosenOneByOneShow) {
    std::mt19937 rnd(9091);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = rnd();
        const bool always = round % 2, repeat = round / 2 % 2;
        int pages[2] = {0, 0};
        std::vector<int> ends[2];
        std::vector<std::set<int>> shown[2];
        for (int twin = 0; twin < 2; ++twin) {
            std::mt19937 same(seed);
            TExStringGrid g(nullptr);
            SparseGrid(g, same);
            g.SetRowCount(g.RowCount() + int(same() % 200));
            const int top = int(same() % unsigned(g.RowCount())), bottom = top + int(same() % unsigned(g.RowCount() - top));
            if (twin) {
                g.MouseActions().SetDisjunctRowSelect(true);
                for (int r = top; r <= bottom; ++r) g.SetRowSelect(r, true);
            } else {
                g.SetSelection(TGridRect{g.FixedCols() < g.ColCount() ? g.FixedCols() : 0, top, g.ColCount() - 1, bottom});
            }
            g.Tools().PrintSettings().FixedCellsAlways = always;
            g.Tools().PrintSettings().RepeatFixedRows = repeat;
            g.Tools().OnPrintPageDone = [&](TObject*, TCanvas&, int LastRow, int Offset, int Page, int, int) {
                ends[twin].insert(ends[twin].end(), {Page, LastRow, Offset});
            };
            g.Tools().OnGetCellPrintBorder = [&](TObject*, int r, int, TPen&, TSet<int>&) {
                shown[twin].back().insert(r);
            };
            TBitmap canvas(200, 160);
            const auto preview = [&](int Page) {
                shown[twin].emplace_back();
                g.Tools().SetPreviewPage(Page);
                g.Tools().PrintPreviewSelectedRows(canvas.Canvas(), Rect(0, 0, 200, 160));
            };
            preview(1);
            pages[twin] = g.Tools().PrintNrOfPages();
            for (const int page : {2, pages[twin] / 2 + 1, pages[twin]}) preview(page);
        }
        ASSERT_EQ(pages[0], pages[1]);
        EXPECT_EQ(ends[0], ends[1]);
        EXPECT_EQ(shown[0], shown[1]);
    }
}

// A tie between two rows reads the columns where either holds a cell; the
// columns where neither does tie, and are counted as compared. Against the
// same grid with a comparison event that answers by row (so that no column
// is passed over): the same order and the same count of comparisons, with
// and without an event that gives each column its format.
TEST(ExGridDeclaredHeads, ATieReadsTheColumnsEitherRowHoldsAndCountsTheRest) {
    std::mt19937 rnd(4242);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const unsigned seed = rnd();
        const bool formats = round % 2, descending = round / 2 % 2, ignore = round / 4 % 3 == 0;
        std::vector<String> cells[2];
        long long compares[2] = {0, 0};
        for (int twin = 0; twin < 2; ++twin) {
            std::mt19937 same(seed);
            const auto pick = [&](int N) { return int(same() % unsigned(N)); };
            TExStringGrid g(nullptr);
            const int cols = 3 + pick(30), rows = 3 + pick(20);
            g.SetColCount(cols);
            g.SetRowCount(rows);
            // Each data row holds its key (few distinct ones: many ties) and
            // a text or two far along it, where most rows hold nothing.
            const char16_t* keys[] = {u"k", u"m", u"", u"10", u"9"};
            for (int r = 1; r < rows; ++r) {
                g.SetCells(0, r, keys[pick(5)]);
                g.SetCells(1 + pick(cols - 1), r, pick(2) ? u"p" : u"q");
                if (pick(3) == 0) g.SetCells(1 + pick(cols - 1), r, IntToStr(r));
                if (g.Data().CellExtent(r) == 0) g.SetCells(cols - 1, r, u"z");
            }
            if (pick(3) == 0) g.HideColumn(1 + pick(cols - 2));
            if (ignore) g.IgnoreColumns().Add(1 + pick(cols - 1));
            if (formats) g.OnGetFormat = [](TObject*, int, TSortStyle&, String&, String&) {};
            if (twin) g.OnRawCompare = [](TObject*, int, int, int, int&) {};
            g.SetCompares(0);
            g.Tools().Sort(0, descending ? sdDescending : sdAscending);
            compares[twin] = g.Compares();
            for (int r = 0; r < g.RowCount(); ++r)
                for (int c = 0; c < g.TotalColCount(); ++c) cells[twin].push_back(g.Data().Text(c, r));
        }
        ASSERT_EQ(cells[0], cells[1]);
        ASSERT_EQ(compares[0], compares[1]);
    }
}
