#include "grid/ExGrid.h"
#include "grid/ExGridTools.h"

#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>
#include <string>
#include <vector>

namespace {

// What the README charges the cells a door makes against what a load may
// hold: a row that holds a cell 108 bytes, a slot 32, a cell's property
// object 232 more, a check box or radio button's graphic 188 more than
// that, and a text of 8 to 11 characters a heap block of 32 (one of up to
// 7 lives in its slot).
constexpr long long RowBytes = 108, SlotBytes = 32, PropsBytes = 232, BoxBytes = PropsBytes + 188, Text8Bytes = 32;

// Every cell's text and whether it holds properties: what a refused door must leave as it was.
std::vector<std::pair<String, bool>> CellsOf(TExStringGrid& G) {
    std::vector<std::pair<String, bool>> cells;
    for (int r = 0; r < G.RowCount(); ++r)
        for (int c = 0; c < G.ColCount(); ++c) cells.emplace_back(G.Cells(c, r), G.CellPropsAssigned(c, r));
    return cells;
}

}  // namespace

// Each door that gives cells properties of their own or texts is charged
// what those cells really take: on a grid of 11 x 11 with a fixed row and
// column, each completes at the limit its cells take to the byte, and one
// byte below it is refused naming the counts, the grid as it was (a row
// merged by its runs not half merged either).
TEST(ExGridCellsMade, EachDoorIsChargedWhatItsCellsTakeAndRefusedOneBytePast) {
    // Row 3 of the merges: runs "x" x4 (columns 1 to 4), "y" x2, "z" alone, and three empty cells.
    const auto runs = [](TExStringGrid& g) {
        for (int c = 1; c <= 4; ++c) g.SetCells(c, 3, u"x");
        g.SetCells(5, 3, u"y");
        g.SetCells(6, 3, u"y");
        g.SetCells(7, 3, u"z");
    };
    const auto none = [](TExStringGrid&) {};
    const struct {
        const char* Name;
        std::function<void(TExStringGrid&)> Before, Door;
        long long Bytes;     // what the cells made take, by the charges above
        const char* Counts;  // the refusal's words after "Grid too large for operation: "
    } cases[] = {
        // Columns 1 to 10 of row 3 each get properties; the row is as wide as 11 slots.
        {"row colour", none, [](TExStringGrid& g) { g.SetRowColor(3, clRed); },
         RowBytes + 11 * SlotBytes + 10 * PropsBytes,
         "colouring 1 rows as wide as their last cells (11 cells, 11 in the widest row)"},
        {"row colour to", none, [](TExStringGrid& g) { g.SetRowColorTo(3, clRed); },
         RowBytes + 11 * SlotBytes + 10 * PropsBytes,
         "colouring 1 rows as wide as their last cells (11 cells, 11 in the widest row)"},
        {"row font colour", none, [](TExStringGrid& g) { g.SetRowFontColor(3, clBlue); },
         RowBytes + 11 * SlotBytes + 10 * PropsBytes,
         "colouring 1 rows as wide as their last cells (11 cells, 11 in the widest row)"},
        // The three runs of two cells or more (4 + 2 + the 3 empty ones) in a row of 11 slots.
        {"row merged by its runs", runs, [](TExStringGrid& g) { g.MergeRowCells(3, true); },
         RowBytes + 11 * SlotBytes + 9 * PropsBytes,
         "merging 1 rows as wide as their last cells (11 cells, 11 in the widest row)"},
        // Columns 2 and 3 of rows 1 to 10: ten rows 4 slots wide, 20 cells with properties.
        {"area", none, [](TExStringGrid& g) { g.MergeCells(2, 1, 2, 10); },
         10 * RowBytes + 40 * SlotBytes + 20 * PropsBytes,
         "merging 10 rows as wide as their last cells (40 cells, 4 in the widest row)"},
        // Column 0 of rows 1 to 10, each its level in properties.
        {"node", none, [](TExStringGrid& g) { g.Tools().AddNode(1, 10); },
         10 * RowBytes + 10 * SlotBytes + 10 * PropsBytes,
         "making a node of 10 rows as wide as their last cells (10 cells, 1 in the widest row)"},
        // Column 2 of rows 1 to 10, each a box: three slots a row.
        {"check boxes", none, [](TExStringGrid& g) { g.AddCheckBoxColumn(2); },
         10 * RowBytes + 30 * SlotBytes + 10 * BoxBytes,
         "adding check boxes to 10 rows as wide as their last cells (30 cells, 3 in the widest row)"},
        {"tri-state check boxes", none, [](TExStringGrid& g) { g.AddTriStateCheckBoxColumn(2, cbChecked); },
         10 * RowBytes + 30 * SlotBytes + 10 * BoxBytes,
         "adding check boxes to 10 rows as wide as their last cells (30 cells, 3 in the widest row)"},
        {"radio buttons", none, [](TExStringGrid& g) { g.AddRadioButtonColumn(2); },
         10 * RowBytes + 30 * SlotBytes + 10 * BoxBytes,
         "adding radio buttons to 10 rows as wide as their last cells (30 cells, 3 in the widest row)"},
        // Numbers from 10000000 on: eight digits each, past what a slot holds.
        {"numbered row, eight digits", [](TExStringGrid& g) { g.SetAutoNumberOffset(9999999); },
         [](TExStringGrid& g) { g.AutoNumberRow(0); }, RowBytes + 11 * SlotBytes + 10 * Text8Bytes,
         "numbering 1 rows as wide as their last cells (11 cells, 11 in the widest row)"},
        {"numbered column, eight digits", [](TExStringGrid& g) { g.SetAutoNumberOffset(9999999); },
         [](TExStringGrid& g) { g.AutoNumberCol(2); }, 10 * RowBytes + 30 * SlotBytes + 10 * Text8Bytes,
         "numbering 10 rows as wide as their last cells (30 cells, 3 in the widest row)"},
        // Numbers up to 10 fit their slots.
        {"numbered row", none, [](TExStringGrid& g) { g.AutoNumberRow(0); }, RowBytes + 11 * SlotBytes,
         "numbering 1 rows as wide as their last cells (11 cells, 11 in the widest row)"},
        // The normal cells, columns 1 to 10 of rows 1 to 10, each an eight-character text.
        {"text fill", none, [](TExStringGrid& g) { g.Tools().TextFill(false, u"12345678"); },
         10 * RowBytes + 110 * SlotBytes + 100 * Text8Bytes,
         "filling 10 rows as wide as their last cells (110 cells, 11 in the widest row)"},
        {"text fill of seven characters", none, [](TExStringGrid& g) { g.Tools().TextFill(false, u"1234567"); },
         10 * RowBytes + 110 * SlotBytes,
         "filling 10 rows as wide as their last cells (110 cells, 11 in the widest row)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const long long limit : {c.Bytes, c.Bytes - 1}) {
            TExStringGrid g(nullptr);
            g.SetColCount(11);
            g.SetRowCount(11);
            g.SetFixedCols(1);
            g.SetFixedRows(1);
            c.Before(g);
            const auto before = CellsOf(g);
            g.Tools().SetLoadSizeLimitForTest(limit);
            String message;
            try {
                c.Door(g);
            } catch (const EExGridError& e) {
                message = e.Message();
            }
            g.Tools().SetLoadSizeLimitForTest(0);
            if (limit == c.Bytes) {
                EXPECT_EQ(StringToUtf8(message), "") << "at the limit";
                EXPECT_NE(CellsOf(g), before) << "at the limit, nothing was made";
            } else {
                EXPECT_EQ(StringToUtf8(message), std::string("Grid too large for operation: ") + c.Counts +
                                                     " takes more than the " + std::to_string(limit) +
                                                     " bytes a load may hold");
                EXPECT_EQ(CellsOf(g), before) << "the refused door changed the grid";
            }
        }
    }
}

// Taking a colour away makes nothing: it passes any limit, and only the
// colour named goes.
TEST(ExGridCellsMade, TakingARowsColourAwayPassesAnyLimit) {
    TExStringGrid g(nullptr);
    g.SetColCount(11);
    g.SetRowCount(11);
    g.SetFixedCols(1);
    g.SetRowColor(3, clRed);
    g.SetRowFontColor(3, clBlue);
    g.Tools().SetLoadSizeLimitForTest(1);
    g.SetRowColor(3, clNone);
    g.SetRowColorTo(3, clNone);
    g.SetRowFontColor(3, clNone);
    g.SetRowColor(5, clNone);
    g.Tools().SetLoadSizeLimitForTest(0);
    for (int c = 1; c <= 10; ++c) {
        EXPECT_EQ(g.Colors(c, 3), clNone) << c;
        EXPECT_TRUE(g.CellPropsAssigned(c, 3)) << c;
        EXPECT_FALSE(g.CellPropsAssigned(c, 5)) << c;
    }
    EXPECT_FALSE(g.CellPropsAssigned(0, 3));
}

namespace {

// A row merged by its runs as a grid did it before the runs were counted
// first: column by column, each run merged as soon as the next text differs.
void MergeRowOneByOne(TExStringGrid& G, int Row, bool MainMerge) {
    if (Row < 0 || Row >= G.RowCount()) return;
    const int first = static_cast<TCustomGrid&>(G).FixedCols(), last = G.ColCount() - G.FixedRightCols() - 1;
    if (first > last) return;
    int start = first, counter = 0;
    for (int c = first + 1; c <= last; ++c) {
        if (G.GetCellEx(c, Row) != G.GetCellEx(c - 1, Row) || (!MainMerge && !G.ColSpanIdentical(c, c - 1))) {
            if (counter > 0) G.MergeCells(start, Row, counter + 1, 1);
            start = c;
            counter = 0;
            continue;
        }
        ++counter;
    }
    if (counter > 0) G.MergeCells(start, Row, counter + 1, 1);
}

// Every cell's shown text, place in its area and properties.
std::vector<std::tuple<String, int, int, int, int, bool>> AreasOf(TExStringGrid& G) {
    std::vector<std::tuple<String, int, int, int, int, bool>> cells;
    for (int r = 0; r < G.RowCount(); ++r)
        for (int c = 0; c < G.AllColCount(); ++c) {
            const TPoint span = G.CellSpan(c, r), base = G.BaseCell(c, r);
            cells.emplace_back(G.GetCellEx(c, r), span.X, span.Y, base.X, base.Y, G.CellPropsAssigned(c, r));
        }
    return cells;
}

}  // namespace

// A row merged by its runs, found from held cell to held cell, merges what
// the column-by-column walk merged: over generated rows of few texts,
// empty runs, far cells, areas already merged across them, fixed columns
// on both sides, hidden columns, a hook that shows empty cells a text, and
// without the main merge.
TEST(ExGridCellsMade, ARowMergedByItsRunsEqualsTheColumnByColumnWalk) {
    std::mt19937 rng(20261214);
    const auto pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); };
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const bool far = i % 10 == 3, hook = i % 7 == 5, mainMerge = i % 11 != 4;
        const int cols = far ? 3000 : pick(2, 30), rows = pick(2, 6);
        TExStringGrid twins[2] = {TExStringGrid(nullptr), TExStringGrid(nullptr)};
        std::vector<std::tuple<int, int, int, int, int>> steps;  // kind, col, row, a, b
        const int texts = pick(0, 3 * rows);
        for (int k = 0; k < texts; ++k) {
            // Far cells lie past the first 40 columns, the rows holding them kept cell by cell.
            const int c = far && k % 2 ? pick(cols - 40, cols - 1) : pick(0, std::min(cols, 40) - 1);
            steps.emplace_back(0, c, pick(0, rows - 1), pick(0, 2), 0);
        }
        for (int k = pick(0, 2); k > 0; --k) {
            const int c = pick(0, std::min(cols, 30) - 1), r = pick(0, rows - 1);
            steps.emplace_back(1, c, r, pick(1, 4), pick(1, 3));
        }
        const int fixedCols = pick(0, 2), rightCols = pick(0, 1), hidden = pick(-1, std::min(cols, 30) - 1);
        const int row = pick(0, rows - 1);
        for (TExStringGrid& g : twins) {
            g.SetColCount(cols);
            g.SetRowCount(rows);
            g.SetFixedRows(0);
            g.SetFixedCols(std::min(fixedCols, cols - 1));
            for (const auto& [kind, c, r, a, b] : steps) {
                if (kind == 0)
                    g.SetCells(c, r, a == 0 ? String() : a == 1 ? String(u"a") : String(u"b"));
                else
                    g.MergeCells(c, r, std::min(a, cols - c), std::min(b, rows - r));
            }
            if (rightCols > 0 && cols - g.FixedCols() > 1) g.SetFixedRightCols(rightCols);
            if (hidden > g.FixedCols()) g.HideColumn(hidden);
            if (hook)
                g.OnGetDisplText = [](TObject*, int ACol, int, String& Value) {
                    if (Value.empty() && ACol % 3 == 0) Value = u"h";
                };
        }
        twins[0].MergeRowCells(row, mainMerge);
        MergeRowOneByOne(twins[1], row, mainMerge);
        ASSERT_EQ(AreasOf(twins[0]), AreasOf(twins[1]))
            << "cols " << cols << " row " << row << (hook ? " hook" : "") << (mainMerge ? "" : " not main");
    }
}
