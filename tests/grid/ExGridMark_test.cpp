#include "grid/ExGrid.h"

#include "grid/foundation/Markup.h"
#include "grid/foundation/MarkupText.h"

#include "framework/Encoding.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

// A fill writes a text into every cell of its range: past what a load of
// the same cells may hold (a grid that declares millions of rows) it is
// refused before the first cell, naming the counts; to the last byte a
// load may hold it fills. Each fill counts the rows as they are, with the
// cells they hold.
TEST(ExGridMark, FillsPastWhatALoadMayHoldAreRefusedBeforeTheFirstCell) {
    constexpr long long row = TExGridTools::LoadRowBytes, slot = TExGridTools::LoadSlotBytes;
    const struct {
        const char* Name;
        std::function<void(TExGridTools&)> Fill;
    } fills[] = {
        {"text", [](TExGridTools& t) { t.TextFill(false, u"x"); }},
        {"format", [](TExGridTools& t) { t.FormatFill(false, u"%d"); }},
        {"random", [](TExGridTools& t) { t.RandomFill(false, 10); }},
        {"linear", [](TExGridTools& t) { t.LinearFill(false); }},
    };
    // The normal cells of 4 x 11 with a fixed row and column: rows 1 to 10,
    // each holding a cell and as wide as column 3 (row 5 holds one in column
    // 1 already: its two slots count once).
    const long long fits = 10 * row + 40 * slot;
    const String over = u" takes more than the ", held = u" bytes a load may hold";
    TempDir t;
    t.write("tall.txt", "8,16777216\r\n");
    constexpr long long rows = GridExtentLimit;
    for (const auto& f : fills) {
        SCOPED_TRACE(f.Name);
        for (const long long limit : {fits, fits - 1}) {
            TExStringGrid g(nullptr);
            g.SetColCount(4);
            g.SetRowCount(11);
            g.SetFixedCols(1);
            g.SetFixedRows(1);
            g.SetCells(1, 5, u"kept");
            g.Tools().SetLoadSizeLimitForTest(limit);
            String message;
            try {
                f.Fill(g.Tools());
            } catch (const EExGridError& e) {
                message = e.Message();
            }
            g.Tools().SetLoadSizeLimitForTest(0);
            const bool filled = limit == fits;
            EXPECT_EQ(message, filled ? String()
                                      : u"Grid too large for operation: filling 10 rows as wide as their last cells (40 "
                                        u"cells, 4 in the widest row)" + over + IntToStr(limit) + held);
            EXPECT_EQ(g.Cells(3, 10) != u"", filled);
            EXPECT_EQ(g.Cells(1, 5) != u"kept", filled);
        }
        TExStringGrid g(nullptr);
        g.Tools().LoadFromFile(Utf8ToString(t.file("tall.txt")));
        ASSERT_EQ(g.RowCount(), rows);
        String message;
        try {
            f.Fill(g.Tools());
        } catch (const EExGridError& e) {
            message = e.Message();
        }
        // The normal cells: columns 1 to 7 of rows 1 to the last.
        EXPECT_EQ(message, u"Grid too large for operation: filling " + IntToStr(rows - 1) +
                               u" rows as wide as their last cells (" + IntToStr(8 * (rows - 1)) +
                               u" cells, 8 in the widest row)" + over + IntToStr(1LL << 31) + held);
        EXPECT_EQ(g.Cells(1, 1), u"");
        EXPECT_EQ(g.Data().RowExtent(), 0);
    }
}

namespace {

// A small grid of the shapes a grid takes: fixed rows and columns, footers
// and right columns, texts (some marked already, some with entities) in
// some rows and none in others, a tail of rows without cells, merged areas,
// check boxes on empty cells, hidden columns and hidden rows.
void MarkedGrid(TExStringGrid& G, std::mt19937& Rnd) {
    const auto pick = [&](int N) { return int(Rnd() % unsigned(N)); };
    const int cols = 3 + pick(7), rows = 4 + pick(30);
    G.SetColCount(cols);
    G.SetRowCount(rows);
    G.SetFixedCols(pick(2));
    G.SetFixedRows(pick(3));
    G.SetFixedFooters(pick(2));
    G.SetFixedRightCols(pick(2));
    const char16_t* texts[] = {u"a",       u"xa",          u"A&b",   u"<b>a</b>", u"aaa",
                               u"ba<c",    u"<hi>a</hi>x", u"<e>a</e>", u"&amp;a", u"x y"};
    for (int k = pick(2) == 0 ? pick(6) : cols * rows / (1 + pick(3)); k > 0; --k)
        G.SetCells(pick(cols), pick(rows), texts[pick(10)]);
    for (int k = pick(3); k > 0; --k) {
        const int c = pick(cols), r = pick(rows);
        if (G.GetGridCell(c, r).empty()) G.AddCheckBox(c, r, pick(2) == 0);
    }
    for (int k = pick(3); k > 0; --k) {
        const int c = pick(cols - 1), r = pick(rows - 1);
        if (!G.IsMergedCell(c, r) && !G.IsMergedCell(c + 1, r) && !G.IsMergedCell(c, r + 1) &&
            !G.IsMergedCell(c + 1, r + 1))
            G.MergeCells(c, r, 2, 1 + pick(2));
    }
    if (pick(3) == 0) G.SetRowCount(rows + 20);
    for (int k = pick(3); k > 0 && G.ColCount() > 2; --k) G.HideColumn(pick(G.ColCount() - 1));
    for (int k = pick(3); k > 0 && G.RowCount() > G.FixedRows() + 2; --k)
        G.HideRow(G.FixedRows() + pick(G.RowCount() - G.FixedRows() - 1));
}

// The texts the store holds, hidden rows shown again (hidden columns lie
// past the shown ones in the store).
std::vector<String> StoredTexts(TExStringGrid& G) {
    G.UnHideRowsAll();
    std::vector<String> t;
    for (int r = 0; r < G.RowCount() + 2; ++r)
        for (int c = 0; c < G.ColCount() + G.NumHiddenColumns() + 2; ++c) t.push_back(G.GetGridCell(c, r));
    return t;
}

// A rectangle of a grid's store, both ends included.
struct TMarkRange {
    int C0, R0, C1, R1;
};

// The ranges of the mark operations: all cells with DoFixed, else the
// normal ones; some extended by the number of hidden columns.
TMarkRange RangeOf(TExStringGrid& G, bool DoFixed, bool WithHidden) {
    TMarkRange a = DoFixed ? TMarkRange{0, 0, G.ColCount() - 1, G.RowCount() - 1}
                           : TMarkRange{G.FixedCols(), G.FixedRows(), G.ColCount() - G.FixedRightCols() - 1,
                                        G.RowCount() - G.FixedFooters() - 1};
    if (WithHidden) a.C1 += G.NumHiddenColumns();
    return a;
}

// The walk as the grid's description gives it: every base cell of the
// rectangle, row by row, read (through the display-text hook where one is
// assigned) and written back changed.
void MarkEachCell(TExStringGrid& G, const TMarkRange& A, const std::function<String(const String&)>& Change) {
    for (int r = A.R0; r <= A.R1; ++r)
        for (int c = A.C0; c <= A.C1; ++c)
            if (G.IsBaseCell(c, r)) G.SetCellEx(c, r, Change(G.OnGetDisplText ? G.GetCellEx(c, r) : G.GetGridCell(c, r)));
}

}  // namespace

// Marking and highlighting go from the rows and cells the grid holds to
// the next, past the empty ones (a grid may declare millions of rows):
// each operation gives what the cell-by-cell walk gives, over generated
// grids, from the fixed cells or not, in case or not, and where a
// display-text hook gives the empty cells a text too.
TEST(ExGridMark, MarksByTheCellsHeldGiveWhatTheCellByCellWalkGives) {
    struct TMarkOp {
        const char* Name;
        std::function<void(TExGridTools&, bool DoFixed, bool DoCase, int Col, int Row, const String& Text)> Call;
        bool Unmark;
        const char16_t* Tag;
        // The rectangle: a column, a row or the grid; extended by the hidden
        // columns always, never, or the normal cells alone ('n').
        char Of;
        char WithHidden;
    };
    using T = TExGridTools;
    const TMarkOp ops[] = {
        {"HilightInCol", [](T& t, bool f, bool k, int c, int, const String& s) { t.HilightInCol(f, k, c, s); }, false, u"hi", 'c', '-'},
        {"HilightInRow", [](T& t, bool f, bool k, int, int r, const String& s) { t.HilightInRow(f, k, r, s); }, false, u"hi", 'r', '-'},
        {"HilightInGrid", [](T& t, bool f, bool k, int, int, const String& s) { t.HilightInGrid(f, k, s); }, false, u"hi", 'g', 'n'},
        {"MarkInCol", [](T& t, bool f, bool k, int c, int, const String& s) { t.MarkInCol(f, k, c, s); }, false, u"e", 'c', '-'},
        {"MarkInRow", [](T& t, bool f, bool k, int, int r, const String& s) { t.MarkInRow(f, k, r, s); }, false, u"e", 'r', '-'},
        {"MarkInGrid", [](T& t, bool f, bool k, int, int, const String& s) { t.MarkInGrid(f, k, s); }, false, u"e", 'g', '-'},
        {"UnHilightInCol", [](T& t, bool f, bool, int c, int, const String&) { t.UnHilightInCol(f, c); }, true, u"hi", 'c', '-'},
        {"UnHilightInRow", [](T& t, bool f, bool, int, int r, const String&) { t.UnHilightInRow(f, r); }, true, u"hi", 'r', 'y'},
        {"UnHilightInGrid", [](T& t, bool f, bool, int, int, const String&) { t.UnHilightInGrid(f); }, true, u"hi", 'g', 'y'},
        {"UnMarkInCol", [](T& t, bool f, bool, int c, int, const String&) { t.UnMarkInCol(f, c); }, true, u"e", 'c', '-'},
        {"UnMarkInRow", [](T& t, bool f, bool, int, int r, const String&) { t.UnMarkInRow(f, r); }, true, u"e", 'r', 'y'},
        {"UnMarkInGrid", [](T& t, bool f, bool, int, int, const String&) { t.UnMarkInGrid(f); }, true, u"e", 'g', 'y'},
    };
    const char16_t* searched[] = {u"a", u"A", u"x", u"<", u"&", u"", u"zz"};
    for (int round = 0; round < 400; ++round) {
        const TMarkOp& op = ops[round % std::size(ops)];
        std::mt19937 rnd(7000 + round);
        const bool doFixed = rnd() % 2 == 0, doCase = rnd() % 2 == 0, hook = rnd() % 6 == 0;
        const String text = searched[rnd() % std::size(searched)];
        SCOPED_TRACE(std::string(op.Name) + ", round " + std::to_string(round));
        std::vector<String> texts[2];
        for (int model = 0; model < 2; ++model) {
            std::mt19937 shape(round);  // the same grid for both
            TExStringGrid g(nullptr);
            MarkedGrid(g, shape);
            // A hook that shows an "a" in every empty cell gives every cell a text to mark.
            if (hook)
                g.OnGetDisplText = [](TObject*, int, int, String& Value) {
                    if (Value.empty()) Value = u"a";
                };
            const int col = int(shape() % unsigned(g.ColCount())), row = int(shape() % unsigned(g.RowCount()));
            if (model == 0) {
                op.Call(g.Tools(), doFixed, doCase, col, row, text);
            } else {
                TMarkRange a = RangeOf(g, doFixed, op.WithHidden == 'y' || (op.WithHidden == 'n' && !doFixed));
                if (op.Of == 'c') a.C0 = a.C1 = col;
                if (op.Of == 'r') a.R0 = a.R1 = row;
                const String tag = op.Tag;
                if (op.Unmark)
                    MarkEachCell(g, a, [&](const String& s) { return RemoveHilightTags(DecodeHTMLEntities(s, false), tag); });
                else
                    MarkEachCell(g, a, [&](const String& s) {
                        return InsertHilightTags(EncodeHTMLEntities(s, false), EncodeHTMLEntities(text, false), tag, doCase);
                    });
            }
            g.OnGetDisplText = nullptr;
            texts[model] = StoredTexts(g);
        }
        EXPECT_EQ(texts[0], texts[1]);
    }
}
