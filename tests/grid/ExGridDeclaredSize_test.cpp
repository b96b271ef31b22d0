// The walks over a grid larger than its cells, the bytes a save counts before it writes, and a stream refused
// before it changes the grid.
#include "grid/ExGrid.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/Encoding.h"
#include "framework/Simulate.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include "ExGridLoadDoors.h"
#include "GridOnForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

TMemoryStream& Put(TMemoryStream& s, const String& Text) {
    s.WriteBytes(StringToUtf16LE(Text));
    s.SetPosition(0);
    return s;
}

}  // namespace

// What the grid writes it reads back: its cells, its columns, for which it
// writes a width line each, and its rows, the empty ones after the last
// cell too (the head counts them).
TEST(ExGridDeclaredSize, AGridsOwnFileAndStreamBringBackItsCellsAndColumns) {
    struct TCase {
        const char* Name;
        int FixedCols, FixedRows, LastCol, LastRow;
        bool SaveFixed;
    };
    const TCase cases[] = {
        {"no fixed cells", 0, 0, 3, 9, true},
        {"fixed cells saved", 1, 1, 2, 9, true},
        {"fixed cells left out", 1, 1, 2, 9, false},
        {"a cell in the last column and row", 1, 2, 7, 39, false},
    };
    TempDir t;
    for (const TCase& c : cases)
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (stream ? " (stream)" : " (file)"));
            TExStringGrid g(nullptr);
            Shape(g, 8, 40, c.FixedCols, c.FixedRows);
            g.Tools().SaveFixedCells = c.SaveFixed;
            for (int r = c.FixedRows; r <= c.LastRow; r += 3) g.SetCells(c.FixedCols + r % 5, r, u"r" + IntToStr(r));
            g.SetCells(c.LastCol, c.LastRow, u"last");
            g.SetColWidths(5, 91);
            TExStringGrid h(nullptr);
            Shape(h, 4, 4, c.FixedCols, c.FixedRows);
            h.Tools().SaveFixedCells = c.SaveFixed;
            if (stream) {
                TMemoryStream s;
                g.Tools().SaveToStream(s);
                s.SetPosition(0);
                h.Tools().LoadFromStream(s);
            } else {
                g.Tools().SaveToFile(P(t, "g.txt"));
                h.Tools().LoadFromFile(P(t, "g.txt"));
            }
            EXPECT_EQ(h.ColCount(), 8);
            EXPECT_EQ(h.RowCount(), 40);
            EXPECT_EQ(h.ColWidths(5), 91);
            EXPECT_EQ(Texts(h, 8, 40), Texts(g, 8, 40));
        }
}

// A grid in memory copied to another is copied at its counts: they are its
// own, not a file's.
TEST(ExGridDeclaredSize, AssignKeepsTheSourcesCounts) {
    TExStringGrid g(nullptr);
    Shape(g, 6, 1000, 1, 1);
    g.SetCells(2, 3, u"x");
    TExStringGrid h(nullptr);
    Shape(h, 2, 2, 1, 1);
    h.Assign(&g);
    EXPECT_EQ(h.ColCount(), 6);
    EXPECT_EQ(h.RowCount(), 1000);
    EXPECT_EQ(h.GetGridCell(2, 3), u"x");
}

// A grid sized on purpose larger than its cells behaves as before: the walks
// over it end at its last cell, and what they do shows the same.
TEST(ExGridDeclaredSize, WalksOverRowsWithoutCellsShowTheSame) {
    const auto grid = [](TExStringGrid& g) {
        Shape(g, 5, 1000, 1, 1);
        g.SetCells(1, 1, u"alpha");
        g.SetCells(3, 2, u"beta");
        g.SetCells(2, 9, u"alpha");
        g.SetCells(4, 9, u"a much longer text than the others");
    };
    {
        TExStringGrid g(nullptr);
        grid(g);
        g.Clear();
        EXPECT_EQ(g.RowCount(), 1000);
        EXPECT_EQ(g.Data().RowExtent(), 0);
        grid(g);
        g.SetCells(0, 0, u"head");
        g.ClearNormalCells();
        EXPECT_EQ(g.RowCount(), 1000);
        EXPECT_EQ(g.GetGridCell(0, 0), u"head");
        EXPECT_EQ(g.GetGridCell(4, 9), u"");
    }
    struct TFind {
        const char* Name;
        const char16_t* Text;
        TFindParams Params;
        int Col, Row;
    };
    const TFind finds[] = {
        {"by columns", u"ALPHA", {}, 1, 1},
        {"by rows", u"BETA", {fnDirectionLeftRight}, 3, 2},
        {"backward by columns", u"ALPHA", {fnBackward}, 2, 9},
        {"backward by rows", u"ALPHA", {fnBackward, fnDirectionLeftRight}, 2, 9},
        {"none", u"GAMMA", {}, -1, -1},
        {"none backward", u"GAMMA", {fnBackward}, -1, -1},
        // An empty cell is found where the rows without cells begin.
        {"an empty cell", u"\"\"", {}, 1, 2},
        {"the last empty cell", u"\"\"", {fnBackward, fnDirectionLeftRight}, 4, 999},
    };
    for (const TFind& f : finds) {
        SCOPED_TRACE(f.Name);
        TExStringGrid g(nullptr);
        grid(g);
        const TPoint p = g.Tools().FindFirst(f.Text, f.Params);
        EXPECT_EQ(p.X, f.Col);
        EXPECT_EQ(p.Y, f.Row);
    }
    {
        // In column 2 every empty row after the first goes, those without
        // cells too, and the "alpha" below them stays.
        TExStringGrid g(nullptr);
        grid(g);
        g.RemoveDuplicates(2, false);
        EXPECT_EQ(g.RowCount(), 3);
        EXPECT_EQ(g.GetGridCell(1, 1), u"alpha");
        EXPECT_EQ(g.GetGridCell(2, 2), u"alpha");
        EXPECT_EQ(g.GetGridCell(3, 2), u"");
    }
    {
        // In column 1 the first empty row stays, the rest go.
        TExStringGrid g(nullptr);
        grid(g);
        g.RemoveDuplicates(1, false);
        EXPECT_EQ(g.RowCount(), 3);
        EXPECT_EQ(g.GetGridCell(3, 2), u"beta");
    }
    {
        // A column's width is its longest text's, the same as over the cells alone.
        TExStringGrid g(nullptr), h(nullptr);
        grid(g);
        grid(h);
        h.SetRowCount(11);
        g.AutoSizeCol(4, 0);
        h.AutoSizeCol(4, 0);
        EXPECT_EQ(g.ColWidths(4), h.ColWidths(4));
        EXPECT_GT(g.ColWidths(4), 64);
    }
}

// RemoveDuplicates keeps the first row of each text of the column and closes
// up the rest; each run of rows next to each other that go (the empty rows
// at the end with those before them) goes in one step, however many. Each
// row carries its label, its height and a recorded change that undo gives
// back where the row went. The grid's size changes once per run.
class TSizeCountingGrid : public TExStringGrid {
public:
    TSizeCountingGrid() : TExStringGrid(nullptr) {}
    int SizeChanges = 0;
    int HeightChanges = 0;
    int WidthChanges = 0;

protected:
    void SizeChanged(int OldColCount, int OldRowCount) override {
        ++SizeChanges;
        TExStringGrid::SizeChanged(OldColCount, OldRowCount);
    }
    void RowHeightsChanged() override {
        ++HeightChanges;
        TExStringGrid::RowHeightsChanged();
    }
    void ColWidthsChanged() override {
        ++WidthChanges;
        TExStringGrid::ColWidthsChanged();
    }
};

TEST(ExGridDeclaredSize, RemoveDuplicatesKeepsTheFirstOfEachAndTakesTheEmptyEndAtOnce) {
    struct TCase {
        const char* Name;
        int Rows;
        std::vector<const char16_t*> Texts;  // column 1 from row 1; the rows after them are empty
        bool DoCase;
        int Current;            // the current row before
        std::vector<int> Kept;  // the rows left after the fixed one, by where they stood
        int CurrentAfter;
        int SizeChanges;
        int CellsChanges;
    };
    const TCase cases[] = {
        {"among the cells only", 6, {u"a", u"b", u"A", u"c", u"b"}, false, 4, {1, 2, 4}, 3, 2, 2},
        {"among the cells, case kept", 6, {u"a", u"b", u"A", u"c", u"b"}, true, 5, {1, 2, 3, 4}, 4, 1, 1},
        {"the empty end", 10, {u"a", u"b"}, false, 8, {1, 2, 3}, 3, 1, 1},
        {"among the cells and the empty end", 10, {u"a", u"b", u"a", u"c"}, false, 2, {1, 2, 4, 5}, 2, 2, 2},
        {"an empty row before the empty end", 8, {u"a", u"", u"b", u"a"}, false, 6, {1, 2, 3}, 3, 1, 1},
        {"the current row above the empty end", 10, {u"x", u"x", u"y"}, false, 3, {1, 3, 4}, 3, 2, 2},
        {"nothing to remove", 4, {u"a", u"b", u"c"}, false, 2, {1, 2, 3}, 2, 0, 0},
        {"the empty end of a grid sized to the limit", GridExtentLimit, {u"a", u"b", u"a"}, false, 2, {1, 2, 4}, 2, 2,
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSizeCountingGrid g;
        Shape(g, 3, c.Rows, 1, 1);
        const auto label = [](int r) { return u"row " + IntToStr(r); };
        for (int r = 1; r < int(c.Texts.size()) + 3 && r < c.Rows; ++r) {
            if (r <= int(c.Texts.size())) g.SetCells(1, r, c.Texts[size_t(r - 1)]);
            g.SetCells(2, r, label(r));
            g.SetRowHeights(r, 30 + r);
        }
        g.SetRow(c.Current);
        TExGridUndoRedo undo(nullptr);
        g.SetUndoRedo(&undo);
        const int last = c.Kept.back();
        undo.RegisterChange(2, last, u"before", label(last));
        int cellsChanges = 0;
        g.OnCellsChanged = [&](TObject*, TRect) { ++cellsChanges; };
        g.SizeChanges = 0;

        g.RemoveDuplicates(1, c.DoCase);

        EXPECT_EQ(g.SizeChanges, c.SizeChanges);
        EXPECT_EQ(cellsChanges, c.CellsChanges);
        ASSERT_EQ(g.RowCount(), int(c.Kept.size()) + 1);
        for (int i = 0; i < int(c.Kept.size()); ++i) {
            const int was = c.Kept[size_t(i)];
            EXPECT_EQ(g.GetGridCell(2, i + 1), label(was)) << i;
            EXPECT_EQ(g.GetGridCell(1, i + 1), was <= int(c.Texts.size()) ? c.Texts[size_t(was - 1)] : u"") << i;
            EXPECT_EQ(g.RowHeights(i + 1), 30 + was) << i;
        }
        EXPECT_EQ(g.Row(), c.CurrentAfter);
        undo.Undo();
        EXPECT_EQ(g.GetGridCell(2, int(c.Kept.size())), u"before");
        g.SetUndoRedo(nullptr);
    }
}

// The sizing walks measure the rows without cells once: the first of them
// stands for all, and the rest take its result in one step, each from the
// height it had (rows only grow in AutoSizeCells, and with SizeGrowOnly);
// a zoom step grows every row by one in one step.
// A grid sized past its cells ends as a grid of those cells alone whose
// empty rows stood at the same heights: every height, every width, the
// current cell, and no more than one height change besides the small
// grid's. Walked row by row, the large grid changed a height per row.
TEST(ExGridDeclaredSize, SizingWalksGiveTheRowsWithoutCellsTheirHeightsInOneStep) {
    struct TCase {
        const char* Name;
        int Rows;
        std::function<void(TExStringGrid&)> Walk;
    };
    const TCase cases[] = {
        {"cells", 3000, [](TExStringGrid& g) { g.AutoSizeCells(false, 0, 0); }},
        {"cells with the fixed ones, padded", 3000, [](TExStringGrid& g) { g.AutoSizeCells(true, 3, 5); }},
        {"cells, a least height", 3000,
         [](TExStringGrid& g) {
             g.SetMinRowHeight(27);
             g.AutoSizeCells(false, 0, 0);
         }},
        {"cells, grown only", 3000,
         [](TExStringGrid& g) {
             g.SetSizeGrowOnly(true);
             g.AutoSizeCells(false, 1, 1);
         }},
        {"rows by lines", 3000, [](TExStringGrid& g) { g.AutoSizeRows(false, 0); }},
        {"rows by lines, padded", 3000,
         [](TExStringGrid& g) {
             g.SetMultilinecells(true);
             g.AutoSizeRows(true, 4);
         }},
        {"rows by content", 3000,
         [](TExStringGrid& g) {
             g.SetWordWrap(true);
             g.AutoSizeRows(false, 0);
         }},
        {"rows by content, grown only, padded", 3000,
         [](TExStringGrid& g) {
             g.SetWordWrap(true);
             g.SetSizeGrowOnly(true);
             g.AutoSizeRows(false, 3);
         }},
        {"rows by content, the current row among the empty ones", 3000,
         [](TExStringGrid& g) {
             // The high empty row of either grid.
             g.SetRow(g.RowCount() > 12 ? g.RowCount() / 2 : 11);
             g.SetWordWrap(true);
             g.AutoSizeRows(false, 0);
         }},
        {"a zoom step", 3000, [](TExStringGrid& g) { g.Zoom(1); }},
        {"cells of a grid sized to the limit", GridExtentLimit, [](TExStringGrid& g) { g.AutoSizeCells(true, 2, 2); }},
        {"rows of a grid sized to the limit", GridExtentLimit,
         [](TExStringGrid& g) {
             g.SetWordWrap(true);
             g.AutoSizeRows(false, 2);
         }},
    };
    // The small grid: cells in rows 1 to 6, row 9 empty at the default
    // height, rows 10 and 11 empty at a low and a high one. The large grid
    // has the same cells and heights, and its empty rows past them stand
    // as one of rows 9, 10 or 11. A default height below a line's makes
    // every walk change every row.
    constexpr int SmallRows = 12, Low = 5, High = 90;
    const auto fill = [](TExStringGrid& g, int Rows) {
        Shape(g, 4, Rows, 1, 1);
        g.SetDefaultRowHeight(12);
        g.SetCells(1, 0, u"head");
        g.SetCells(0, 2, u"row head");
        g.SetCells(1, 1, u"12");
        g.SetCells(2, 3, u"two\nlines");
        g.SetCells(3, 6, u"a much longer text than the others");
        g.SetRowHeights(10, Low);
        g.SetRowHeights(11, High);
        g.SetRow(3);
        g.SetCol(2);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSizeCountingGrid small, large;
        fill(small, SmallRows);
        fill(large, c.Rows);
        const int half = c.Rows / 2, last = c.Rows - 1;
        large.SetRowHeights(half, High);
        large.SetRowHeights(last, Low);
        const auto standsAs = [&](int r) {
            if (r < SmallRows) return r;
            return r == half ? 11 : r == last ? 10 : 9;
        };
        small.HeightChanges = large.HeightChanges = small.WidthChanges = large.WidthChanges = 0;

        c.Walk(small);
        c.Walk(large);

        for (int col = 0; col < 4; ++col) EXPECT_EQ(large.ColWidths(col), small.ColWidths(col)) << col;
        int wrong = 0;
        for (int r = 0; r < c.Rows; ++r)
            if (large.RowHeights(r) != small.RowHeights(standsAs(r)) && ++wrong < 5)
                ADD_FAILURE() << "row " << r << ": " << large.RowHeights(r) << " for "
                              << small.RowHeights(standsAs(r));
        EXPECT_EQ(Texts(large, 4, SmallRows), Texts(small, 4, SmallRows));
        EXPECT_EQ(standsAs(large.Row()), small.Row());
        EXPECT_EQ(large.Col(), small.Col());
        EXPECT_EQ(large.WidthChanges, small.WidthChanges);
        EXPECT_LE(large.HeightChanges, small.HeightChanges + 1);
        // The walk gave the low empty row a height of its own.
        EXPECT_NE(small.RowHeights(10), Low);
    }
}

namespace {

// Counts the progress notifications a walk gives per row it reads.
class TProgressCountingGrid : public TExStringGrid {
public:
    TProgressCountingGrid() : TExStringGrid(nullptr) {}
    int RowsRead = 0;
    void ExportNotification(int AState, int ARow) override {
        if (AState == 5) ++RowsRead;
        TExStringGrid::ExportNotification(AState, ARow);
    }
};

// Cells in rows 1 to 5: numbers in column 1, texts with blanks, a merged
// pair, check boxes and a button beside them; the rows after are empty.
void WalkedCells(TExStringGrid& g, int Rows) {
    Shape(g, 4, Rows, 1, 1);
    const char16_t* numbers[] = {u"3", u"-2", u"7.5", u"12", u"0"};
    for (int r = 1; r <= 5; ++r) g.SetCells(1, r, numbers[r - 1]);
    g.SetCells(2, 1, u" cell a ");
    g.SetCells(3, 2, u"cell b");
    g.SetCells(2, 3, u"the cell");
    g.SetCells(0, 4, u"row head");
    g.MergeCells(2, 4, 2, 1);
    g.AddButton(3, 5, 20, 16, u"go", haBeforeText, vaCenter);
    g.AddCheckBox(2, 2, false);
    g.AddCheckBox(2, 5, true);
}

}  // namespace

// The walks over the whole grid end at the last row that may show a text:
// past it every cell is empty and they find, count, mark, trim, swap, join
// or check nothing there (the rows without a box go in one step), so a grid sized far past its cells gives what the
// same cells give in a small grid, texts, figures and found cells alike.
// The figures read fewer rows than the small grid has; read row by row,
// the large grid's read every one of its rows.
TEST(ExGridDeclaredSize, WholeGridWalksEndAtTheLastRowThatShowsAText) {
    struct TCase {
        const char* Name;
        int Rows;
        std::function<String(TExStringGrid&)> Walk;
    };
    // The walks without a notification per row run over a million rows.
    constexpr int Large = 1 << 20;
    const auto figure = [](double V) { return FloatToStr(V); };
    const auto found = [](bool F, int C, int R) { return F ? IntToStr(C) + u"," + IntToStr(R) : String(u"none"); };
    const TCase cases[] = {
        {"sum", 3000, [&](TExStringGrid& g) { return figure(g.ColumnSum(1, -1, -1)); }},
        {"least", 3000, [&](TExStringGrid& g) { return figure(g.ColumnMin(1, -1, -1)); }},
        {"largest", 3000, [&](TExStringGrid& g) { return figure(g.ColumnMax(1, -1, -1)); }},
        {"distinct texts", 3000, [&](TExStringGrid& g) { return figure(g.ColumnDistinct(2, -1, -1)); }},
        {"the footer's sum", 3000,
         [&](TExStringGrid& g) {
             g.FloatingFooter().SetVisible(true);
             g.FloatingFooter().SetColumnCalc(1, acSUM);
             g.CalcFooter(-1);
             return g.GetGridCell(1, g.RowCount() - 1);
         }},
        {"search found", Large, [](TExStringGrid& g) { return IntToStr(g.Search(u"THE")); }},
        {"search not found", Large, [](TExStringGrid& g) { return IntToStr(g.Search(u"NONE")); }},
        {"a cell found", Large,
         [&](TExStringGrid& g) {
             int c = -1, r = -1;
             const bool f = g.IsCell(u"cell b", c, r);
             return found(f, c, r);
         }},
        {"no cell found", Large,
         [&](TExStringGrid& g) {
             int c = -1, r = -1;
             const bool f = g.IsCell(u"none", c, r);
             return found(f, c, r);
         }},
        {"the used cells", Large,
         [](TExStringGrid& g) {
             const TGridRect u = g.UsedCells();
             return IntToStr(u.Left) + u"," + IntToStr(u.Top) + u"," + IntToStr(u.Right) + u"," + IntToStr(u.Bottom);
         }},
        {"trimmed", Large, [](TExStringGrid& g) { return (g.TrimAll(), String()); }},
        {"highlighted", Large,
         [](TExStringGrid& g) { return (g.Tools().HilightInGrid(false, false, u"cell"), String()); }},
        {"highlighted and back", Large,
         [](TExStringGrid& g) {
             g.Tools().HilightInGrid(true, false, u"cell");
             g.Tools().UnHilightInGrid(true);
             return String();
         }},
        {"marked", Large,
         [](TExStringGrid& g) { return (g.Tools().MarkInGrid(false, true, u"cell"), String()); }},
        {"columns swapped", Large, [](TExStringGrid& g) { return (g.SwapColumns(1, 3), String()); }},
        {"columns joined", Large,
         [](TExStringGrid& g) { return (g.MergeCols(1, 2, u" "), IntToStr(g.ColCount())); }},
        {"merged cells split", Large,
         [](TExStringGrid& g) { return (g.SplitAllCells(), IntToStr(g.IsMergedCell(2, 4))); }},
        {"every box checked", Large,
         [](TExStringGrid& g) { return (g.CheckAll(2), IntToStr(g.IsChecked(2, 2)) + IntToStr(g.IsChecked(2, 5))); }},
        {"every box unchecked", Large,
         [](TExStringGrid& g) {
             return (g.UnCheckAll(2), IntToStr(g.IsChecked(2, 2)) + IntToStr(g.IsChecked(2, 5)));
         }},
        {"checked rows removed", Large,
         [](TExStringGrid& g) {
             const int before = g.RowCount();
             g.RemoveCheckedRows(2, true);
             return IntToStr(before - g.RowCount());
         }},
        {"unchecked rows removed", Large,
         [](TExStringGrid& g) { return (g.RemoveCheckedRows(2, false), IntToStr(g.RowCount())); }},
        {"buttons removed", Large,
         [](TExStringGrid& g) { return (g.RemoveAllButtons(), IntToStr(int(g.GetCellType(3, 5)))); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgressCountingGrid small, large;
        WalkedCells(small, 12);
        WalkedCells(large, c.Rows);
        const String expected = c.Walk(small);
        EXPECT_EQ(c.Walk(large), expected);
        EXPECT_EQ(Texts(large, 4, 7), Texts(small, 4, 7));
        EXPECT_LE(large.RowsRead, small.RowsRead);
    }
}

// The mean and the spread count the empty rows past the cells as zeros,
// as a walk through every one of them does (a display hook, which may
// give any row a text, makes the grid read them all).
TEST(ExGridDeclaredSize, TheMeanAndSpreadCountTheEmptyRowsWithoutReadingThem) {
    struct TCase {
        const char* Name;
        double (TExStringGrid::*Figure)(int, int, int);
    };
    const TCase cases[] = {{"mean", &TExStringGrid::ColumnAvg}, {"spread", &TExStringGrid::ColumnStdDev}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgressCountingGrid walked, read;
        WalkedCells(walked, 3000);
        WalkedCells(read, 3000);
        read.OnGetDisplText = [](TObject*, int, int, String&) {};
        EXPECT_EQ((walked.*c.Figure)(1, -1, -1), (read.*c.Figure)(1, -1, -1));
        EXPECT_LT(walked.RowsRead, 10);
        EXPECT_GE(read.RowsRead, 2999);
    }
}

namespace {

class TRowSizeCountingGrid : public TExStringGrid {
public:
    explicit TRowSizeCountingGrid(TComponent* AOwner) : TExStringGrid(AOwner) {}
    int HeightChanges = 0;

protected:
    void RowHeightsChanged() override {
        ++HeightChanges;
        TExStringGrid::RowHeightsChanged();
    }
};

}  // namespace

// With AllRowSize a row sized by the mouse takes every other data row with
// it in proportion, each from its own height, in one step: a grid of
// thousands of rows follows the drag as a grid of a dozen does, with no
// more notifications, where it had one per row.
TEST(ExGridDeclaredSize, RowsSizedWithADraggedRowFollowInOneStep) {
    constexpr int SmallRows = 12, Rows = 3000;
    const auto drag = [](TRowSizeCountingGrid* g, int RowCount) {
        g->SetColCount(4);
        g->SetRowCount(RowCount);
        g->SetCells(1, 1, u"a");
        g->SetCells(2, 3, u"b");
        g->SetOptions(g->Options() + TGridOptions{goRowSizing});
        g->MouseActions().SetAllRowSize(true);
        g->SetRowHeights(5, 15);
        g->SetRowHeights(RowCount - 1, 40);
        g->HeightChanges = 0;
        const TRect row1 = g->CellRect(0, 1);
        const int x = row1.Left + 5, to = row1.Top + 2 * g->DefaultRowHeight();
        SimulateMouseMove(g, x, row1.Bottom + 1);
        SimulateMouseDown(g, mbLeft, x, row1.Bottom + 1);
        SimulateMouseMove(g, x, to, {ssLeft});
        SimulateMouseUp(g, mbLeft, x, to);
    };
    GridOnForm<TRowSizeCountingGrid> s, l;
    drag(s.g, SmallRows);
    drag(l.g, Rows);
    // The drag sized row 1 and the others followed it.
    EXPECT_GT(s.g->RowHeights(1), s.g->DefaultRowHeight());
    EXPECT_GT(s.g->RowHeights(2), s.g->DefaultRowHeight());
    EXPECT_EQ(s.g->RowHeights(0), s.g->DefaultRowHeight());
    for (int r = 0; r < SmallRows - 1; ++r) EXPECT_EQ(l.g->RowHeights(r), s.g->RowHeights(r)) << r;
    EXPECT_EQ(l.g->RowHeights(Rows / 2), s.g->RowHeights(9));
    EXPECT_EQ(l.g->RowHeights(Rows - 1), s.g->RowHeights(SmallRows - 1));
    EXPECT_LE(l.g->HeightChanges, s.g->HeightChanges);
}

// A stream refused part way left the grid cut to its head's counts with the
// cells it had read. Everything that refuses it is found before the grid changes.
TEST(ExGridDeclaredSize, ARefusedStreamLeavesTheGridAsItWas) {
    struct TCase {
        const char16_t* Text;
        const char* Error;
    };
    const TCase cases[] = {
        {u"2,2\r\ncw 0,64\r\ncw 9,64\r\n0,0,a\r\n", "Grid index out of range"},
        {u"2,2\r\ncw -1,64\r\n0,0,a\r\n", "Grid index out of range"},
        {u"2,2\r\n0,0,a\r\ncw 9,64\r\n", "Grid index out of range"},
        {u"2,2\r\ncw x,64\r\n0,0,a\r\n", "conversion"},
        {u"2,2\r\ncw 0,wide\r\n0,0,a\r\n", "conversion"},
        {u"2,2\r\n0,0,a\r\n1,y,b\r\n", "conversion"},
        {u"2,2\r\n0,0,a\r\nz,1,b\r\n", "conversion"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Text));
        TExStringGrid g(nullptr);
        Shape(g, 4, 4, 0, 0);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) g.SetCells(col, r, IntToStr(r * 4 + col));
        const std::vector<String> before = Texts(g, 4, 4);
        TMemoryStream s;
        String error;
        try {
            g.Tools().LoadFromStream(Put(s, c.Text));
        } catch (const EInvalidGridOperation& e) {
            error = e.Message();
        } catch (const EConvertError&) {
            error = u"conversion";
        }
        EXPECT_EQ(error, Utf8ToString(c.Error));
        EXPECT_EQ(g.ColCount(), 4);
        EXPECT_EQ(g.RowCount(), 4);
        EXPECT_EQ(Texts(g, 4, 4), before);
    }
}

// The same for a file whose field does not read.
TEST(ExGridDeclaredSize, ARefusedFileLeavesTheGridAsItWas) {
    const char* files[] = {"2,2\r\n0,0,a\r\n1,y,b\r\n", "2,2\r\n0,0,a\r\ncw x,64\r\n", "2,2\r\ncw 0,wide\r\n0,0,a\r\n"};
    TempDir t;
    for (const char* f : files) {
        SCOPED_TRACE(f);
        TExStringGrid g(nullptr);
        Shape(g, 4, 4, 0, 0);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) g.SetCells(col, r, IntToStr(r * 4 + col));
        const std::vector<String> before = Texts(g, 4, 4);
        t.write("g.txt", f);
        EXPECT_THROW(g.Tools().LoadFromFile(P(t, "g.txt")), EConvertError);
        EXPECT_EQ(g.ColCount(), 4);
        EXPECT_EQ(g.RowCount(), 4);
        EXPECT_EQ(Texts(g, 4, 4), before);
    }
}

// At the real limit, a grid whose file would take gigabytes more than the
// limit, which a least of 7 (XML) or 16 (binary) bytes a cell let through,
// is refused before it writes.
TEST(ExGridSaveBytes, AtTheRealLimitAGridOfGigabytesIsRefusedBeforeItWrites) {
    TempDir t;
    TExStringGrid g(nullptr);
    Shape(g, 16384, 6000, 0, 0);
    t.write("g.xml", "old");
    EXPECT_THROW(g.Tools().SaveToXML(P(t, "g.xml"), u"L", u"R", nullptr, true), EExGridError);
    EXPECT_EQ(t.read("g.xml"), "old");
    t.write("g.bin", "old");
    EXPECT_THROW(g.Tools().SaveToBinFile(P(t, "g.bin")), EExGridError);
    EXPECT_EQ(t.read("g.bin"), "old");
}
