// Sorts checked against an order written here from the sort's own rules,
// not from the grid's comparison: numbers compare as numbers, words code
// unit by code unit, an empty cell as the empty text (as 0 among numbers);
// with IgnoreBlanks empty cells go first (blFirst) or last (blLast) in both
// directions; the direction turns the rest; with Full, rows equal in the
// key column go on to the next columns, hidden ones included, or to the
// next index entries; a merged cell sorts by the text it shows. Over generated grids with hidden columns, fixed rows,
// footers, a filter, rows without cells, merged pairs of cells, ignored
// columns, single-column and indexed sorts, and the unsort after each.
#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using TRow = std::vector<String>;

// A column holds numbers or words: never both, as a text against a number
// orders one way and the number against the text the other.
const char16_t* const kNumbers[] = {u"1", u"2", u"3", u"10", u"25"};
const char16_t* const kWords[] = {u"a", u"b", u"c", u"ab", u"ba", u"ca"};

struct TModelCase {
    int Cols = 0;  // real columns, hidden ones among them
    std::vector<bool> Numeric, Hidden;
    int FixedRows = 0, Footers = 0, Data = 0;
    int Key = 0;
    bool Indexed = false;
    std::vector<std::pair<int, int>> Index;  // column, direction (+1 / -1)
    std::vector<int> Ignored;
    int Dir = 1;
    bool Full = true, IgnoreBlanks = false, BlanksLast = false, Single = false;
    int FilterCol = -1;  // a words column filtered to the rows beginning with a or c
    // All rows, fixed and footers included; after the cells of a row, its
    // merged pair of columns: the first column's number, empty for none.
    std::vector<TRow> Rows;
};

// The text a cell shows: a merged pair's second cell shows the first's.
const String& ShownText(const TModelCase& C, const TRow& R, int Col) {
    const String& merged = R[size_t(C.Cols)];
    return !merged.empty() && StrToInt(merged) + 1 == Col ? R[size_t(Col - 1)] : R[size_t(Col)];
}

bool Blank(const String& S) { return S.empty(); }

// One column's order of texts A and B with direction Dir: below 0 when A
// goes first.
int ColumnOrder(const TModelCase& C, int Col, const String& A, const String& B, int Dir) {
    if (C.IgnoreBlanks && Blank(A) != Blank(B)) return Blank(A) == C.BlanksLast ? 1 : -1;
    int r = 0;
    if (C.Numeric[size_t(Col)]) {
        const int a = Blank(A) ? 0 : StrToInt(A), b = Blank(B) ? 0 : StrToInt(B);
        r = a < b ? -1 : a > b ? 1 : 0;
    } else {
        r = A < B ? -1 : A > B ? 1 : 0;
    }
    return r * Dir;
}

bool IsIgnored(const TModelCase& C, int Col) {
    return std::find(C.Ignored.begin(), C.Ignored.end(), Col) != C.Ignored.end();
}

// The order of two rows: the key column (or the first index entry), then,
// with Full, every later column (or entry) while they tie.
int RowOrder(const TModelCase& C, const TRow& A, const TRow& B) {
    const auto cell = [&](int Col, int Dir) {
        return IsIgnored(C, Col) ? 0 : ColumnOrder(C, Col, ShownText(C, A, Col), ShownText(C, B, Col), Dir);
    };
    if (C.Indexed) {
        for (size_t k = 0; k < C.Index.size(); ++k) {
            const int r = cell(C.Index[k].first, C.Index[k].second);
            if (r != 0 || !C.Full) return r;
        }
        return 0;
    }
    for (int col = C.Key; col < C.Cols; ++col) {
        const int r = cell(col, C.Dir);
        if (r != 0 || !C.Full) return r;
    }
    return 0;
}

TModelCase Generate(unsigned Seed) {
    std::mt19937 gen(Seed);
    const auto pick = [&](int N) { return int(gen() % unsigned(N)); };
    TModelCase c;
    c.Cols = 2 + pick(5);
    for (int k = 0; k < c.Cols; ++k) {
        c.Numeric.push_back(pick(2) == 0);
        c.Hidden.push_back(k > 0 && pick(3) == 0);
    }
    c.Hidden[0] = false;  // a grid shows one column at least
    c.FixedRows = pick(3);
    c.Footers = pick(2);
    // Few rows, or a few held among hundreds without cells.
    c.Data = pick(4) == 0 ? 200 + pick(200) : 4 + pick(30);
    const bool sparse = c.Data >= 200;
    c.Indexed = pick(4) == 0;
    c.Single = !c.Indexed && pick(4) == 0;
    c.Key = pick(c.Cols);
    c.Dir = pick(2) == 0 ? 1 : -1;
    c.Full = pick(4) != 0;
    c.IgnoreBlanks = pick(2) == 0;
    c.BlanksLast = pick(2) == 0;
    for (int k = 0, n = 1 + pick(3); c.Indexed && k < n; ++k) c.Index.push_back({pick(c.Cols), pick(2) == 0 ? 1 : -1});
    if (c.Indexed) c.Key = c.Index[0].first;
    if (pick(5) == 0) {
        const int col = pick(c.Cols);
        if (col != c.Key) c.Ignored.push_back(col);
    }
    // Column 0 is never hidden: its shown and real index agree.
    if (!c.Numeric[0] && pick(3) == 0) c.FilterCol = 0;
    const int rows = c.FixedRows + c.Data + c.Footers;
    c.Rows.assign(size_t(rows), TRow(size_t(c.Cols + 1)));
    // Merged pairs of neighbours in some data rows: they move with their
    // rows. Not where cells move alone or columns are hidden.
    const bool merges = !c.Single && std::find(c.Hidden.begin(), c.Hidden.end(), true) == c.Hidden.end() &&
                        c.Cols > 2 && pick(3) == 0;
    for (int r = 0; r < rows; ++r) {
        const bool data = r >= c.FixedRows && r < c.FixedRows + c.Data;
        if (data && sparse && pick(10) != 0) continue;  // a row without cells
        for (int k = 0; k < c.Cols; ++k) {
            if (!data) {
                c.Rows[size_t(r)][size_t(k)] = (r < c.FixedRows ? u"head" : u"foot") + IntToStr(k);
                continue;
            }
            // Few values, so that rows tie in the key and later columns decide.
            if (pick(4) == 0) continue;
            c.Rows[size_t(r)][size_t(k)] = c.Numeric[size_t(k)] ? kNumbers[pick(3)] : kWords[pick(4)];
        }
        // A pair of one kind, so that the shown texts of a column stay of its kind.
        if (data && merges && pick(3) == 0) {
            const int m = 1 + pick(c.Cols - 2);
            if (c.Numeric[size_t(m)] == c.Numeric[size_t(m + 1)]) {
                c.Rows[size_t(r)][size_t(m + 1)] = String();
                c.Rows[size_t(r)][size_t(c.Cols)] = IntToStr(m);
            }
        }
    }
    // The filter keeps a row whose cell begins with a or c: one row at least.
    if (c.FilterCol >= 0) c.Rows[size_t(c.FixedRows)][size_t(c.FilterCol)] = u"a";
    return c;
}

void Fill(TExStringGrid& G, const TModelCase& C) {
    G.SetColCount(C.Cols);
    G.SetRowCount(int(C.Rows.size()));
    G.SetFixedRows(C.FixedRows);
    G.SetFixedCols(0);
    G.SetFixedFooters(C.Footers);
    for (int r = 0; r < int(C.Rows.size()); ++r)
        for (int k = 0; k < C.Cols; ++k)
            if (!C.Rows[size_t(r)][size_t(k)].empty()) G.SetGridCell(k, r, C.Rows[size_t(r)][size_t(k)]);
    for (int r = 0; r < int(C.Rows.size()); ++r)
        if (const String& m = C.Rows[size_t(r)][size_t(C.Cols)]; !m.empty()) G.MergeCells(StrToInt(m), r, 2, 1);
    // From the last: each hidden column keeps its real index.
    for (int k = C.Cols - 1; k >= 0; --k)
        if (C.Hidden[size_t(k)]) G.HideColumn(k);
    TSortSettings& ss = G.SortSettings();
    ss.SetDirection(C.Dir < 0 ? sdDescending : sdAscending);
    ss.SetFull(C.Full);
    ss.SetIgnoreBlanks(C.IgnoreBlanks);
    ss.SetBlankPos(C.BlanksLast ? blLast : blFirst);
    ss.SetSingleColumn(C.Single);
    ss.SetColumn(C.Key);
    for (int col : C.Ignored) G.IgnoreColumns().Add(col);
    for (const auto& [col, dir] : C.Index) G.SortIndexes().AddIndex(col, dir > 0);
    if (C.FilterCol >= 0) {
        G.Filter().GetColFilter(C.FilterCol)->SetCondition(u"a*|c*");
        G.SetFilterActive(true);
    }
}

// The shown rows' texts, hidden columns included, and the merged pair of each.
std::vector<TRow> Shown(TExStringGrid& G, int Cols) {
    std::vector<TRow> rows;
    for (int r = 0; r < G.RowCount(); ++r) {
        TRow row;
        for (int k = 0; k < Cols; ++k) row.push_back(G.GetGridCell(k, r));
        String merged;
        for (int k = 0; k + 1 < Cols; ++k)
            if (G.IsMergedNonBaseCell(k + 1, r) && G.BaseCell(k + 1, r).X == k) merged = IntToStr(k);
        row.push_back(merged);
        rows.push_back(row);
    }
    return rows;
}

// What the sort should leave: the data rows in the model's order (equal
// rows are alike in every compared column, but may differ in the others:
// the test checks order and content, not the place of each equal row), or
// with a single-column sort the key cells alone in the order of their own
// column and every other cell where it was.
void ExpectSorted(const TModelCase& C, const std::vector<TRow>& Before, const std::vector<TRow>& After, int Footers) {
    const int from = C.FixedRows, to = int(Before.size()) - Footers;  // data rows from .. to - 1
    for (int r = 0; r < int(Before.size()); ++r)
        if (r < from || r >= to) {
            ASSERT_EQ(After[size_t(r)], Before[size_t(r)]) << "fixed row " << r;
        }
    if (C.Single) {
        std::vector<String> keys;
        for (int r = from; r < to; ++r) keys.push_back(Before[size_t(r)][size_t(C.Key)]);
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const String& A, const String& B) { return ColumnOrder(C, C.Key, A, B, C.Dir) < 0; });
        for (int r = from; r < to; ++r)
            for (int k = 0; k < C.Cols; ++k)
                ASSERT_EQ(After[size_t(r)][size_t(k)],
                          k == C.Key ? keys[size_t(r - from)] : Before[size_t(r)][size_t(k)])
                    << "row " << r << " column " << k;
        return;
    }
    for (int r = from; r + 1 < to; ++r)
        ASSERT_LE(RowOrder(C, After[size_t(r)], After[size_t(r + 1)]), 0) << "rows " << r << " and " << r + 1;
    std::vector<TRow> was(Before.begin() + from, Before.begin() + to), is(After.begin() + from, After.begin() + to);
    std::sort(was.begin(), was.end());
    std::sort(is.begin(), is.end());
    ASSERT_EQ(is, was) << "the data rows changed";
}

TEST(ExGridSortModel, SortsAsTheRulesOrderAndTheUnsortPutsBackWhatMoved) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const TModelCase c = Generate(seed);
        TExStringGrid g(nullptr);
        Fill(g, c);
        const std::vector<TRow> all = c.Rows, shown = Shown(g, c.Cols);
        g.InitSortXRef();
        c.Indexed ? g.QSortIndexed() : g.QSort();
        ExpectSorted(c, shown, Shown(g, c.Cols), c.Footers);
        // A second sort with the other direction, then the unsort: every row
        // comes back to where it was before the first.
        if (!c.Indexed) {
            g.SortSettings().SetDirection(c.Dir < 0 ? sdAscending : sdDescending);
            g.QSort();
        }
        g.QUnSort();
        ASSERT_EQ(Shown(g, c.Cols), shown) << "unsorted";
        if (c.FilterCol >= 0) {
            g.SetFilterActive(false);
            EXPECT_EQ(Shown(g, c.Cols), all) << "filter released";
        }
    }
}

// Rows r1 .. r6 with keys d b f a e c, sorted by the key column alone and
// unsorted (as the third header click with UndoSort does): every cell is
// back in its row, with or without rows without cells after them.
TEST(ExGridSortModel, UnsortAfterASingleColumnSortPutsBackTheKeyCellsAlone) {
    struct {
        int EmptyRows;
        bool Single;
        std::vector<String> SortedKeys, SortedLabels;
    } const cases[] = {
        {0, true, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"}},
        {300, true, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"}},
        {0, false, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"r4", u"r2", u"r6", u"r1", u"r5", u"r3"}},
        {300, false, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"r4", u"r2", u"r6", u"r1", u"r5", u"r3"}},
    };
    const std::vector<String> keys = {u"d", u"b", u"f", u"a", u"e", u"c"},
                               labels = {u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"};
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.EmptyRows << " empty rows, single " << tc.Single);
        TExStringGrid g(nullptr);
        g.SetColCount(3);
        g.SetRowCount(7 + tc.EmptyRows);
        for (int r = 1; r <= 6; ++r) {
            g.SetGridCell(1, r, labels[size_t(r - 1)]);
            g.SetGridCell(2, r, keys[size_t(r - 1)]);
        }
        g.SortSettings().SetSingleColumn(tc.Single);
        g.SortSettings().SetIgnoreBlanks(true);
        g.SortSettings().SetBlankPos(blLast);
        g.SortSettings().SetColumn(2);
        g.InitSortXRef();
        g.QSort();
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(g.GetGridCell(2, r), tc.SortedKeys[size_t(r - 1)]) << "sorted, row " << r;
            EXPECT_EQ(g.GetGridCell(1, r), tc.SortedLabels[size_t(r - 1)]) << "sorted, row " << r;
        }
        g.QUnSort();
        for (int r = 1; r <= 6; ++r) {
            EXPECT_EQ(g.GetGridCell(1, r), labels[size_t(r - 1)]) << "unsorted, row " << r;
            EXPECT_EQ(g.GetGridCell(2, r), keys[size_t(r - 1)]) << "unsorted, row " << r;
        }
    }
}

// Two single-column sorts of different columns, a whole-row sort between:
// the unsort undoes each.
TEST(ExGridSortModel, UnsortUndoesSingleColumnAndWholeRowSortsTogether) {
    TExStringGrid g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(5);
    const char16_t* const cells[4][4] = {
        {u"r1", u"3", u"c", u"y"}, {u"r2", u"1", u"a", u"z"}, {u"r3", u"4", u"d", u"w"}, {u"r4", u"2", u"b", u"x"}};
    for (int r = 1; r <= 4; ++r)
        for (int k = 0; k < 4; ++k) g.SetGridCell(k, r, cells[r - 1][k]);
    g.InitSortXRef();
    g.SortSettings().SetSingleColumn(true);
    g.Tools().Sort(1, sdAscending);  // column 1 alone: 1 2 3 4
    g.SortSettings().SetSingleColumn(false);
    g.Tools().Sort(3, sdAscending);  // whole rows by column 3: w x y z
    g.SortSettings().SetSingleColumn(true);
    g.Tools().Sort(2, sdDescending);  // column 2 alone: d c b a
    // Rows by w x y z are r3 r4 r1 r2; column 1 went with them as 1 2 3 4 had placed it.
    const char16_t* const sorted[4][4] = {
        {u"r3", u"3", u"d", u"w"}, {u"r4", u"4", u"c", u"x"}, {u"r1", u"1", u"b", u"y"}, {u"r2", u"2", u"a", u"z"}};
    for (int r = 1; r <= 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.GetGridCell(k, r), sorted[r - 1][k]) << "sorted " << k << "," << r;
    g.QUnSort();
    for (int r = 1; r <= 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.GetGridCell(k, r), cells[r - 1][k]) << "unsorted " << k << "," << r;
}

// Rows equal in the key column are ordered by the next columns, hidden
// ones included: shown again, the hidden column is in order.
TEST(ExGridSortModel, TiesGoOnThroughHiddenColumns) {
    struct {
        bool Indexed;
        TSortDirection Dir;
        std::vector<String> Hidden;  // column 2 after the sort
    } const cases[] = {
        {false, sdAscending, {u"1", u"2", u"3", u"4"}},
        {false, sdDescending, {u"4", u"3", u"2", u"1"}},
        {true, sdAscending, {u"1", u"2", u"3", u"4"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << "indexed " << tc.Indexed << " direction " << int(tc.Dir));
        TExStringGrid g(nullptr);
        g.SetColCount(4);
        g.SetRowCount(5);
        const char16_t* const cells[4][4] = {
            {u"r1", u"k", u"3", u"x"}, {u"r2", u"k", u"1", u"x"}, {u"r3", u"k", u"4", u"x"}, {u"r4", u"k", u"2", u"x"}};
        for (int r = 1; r <= 4; ++r)
            for (int k = 0; k < 4; ++k) g.SetGridCell(k, r, cells[r - 1][k]);
        g.HideColumn(2);
        g.SortSettings().SetDirection(tc.Dir);
        g.InitSortXRef();
        if (tc.Indexed) {
            g.SortIndexes().AddIndex(1, true);
            g.SortIndexes().AddIndex(2, true);
            g.QSortIndexed();
        } else {
            g.SortSettings().SetColumn(1);
            g.QSort();
        }
        // A forced read of every row (an event that answers nothing) takes the other path.
        for (bool forced : {false, true}) {
            if (forced) {
                g.QUnSort();
                g.OnGetFormat = [](TObject*, int, TSortStyle&, String&, String&) {};
                g.InitSortXRef();
                tc.Indexed ? g.QSortIndexed() : g.QSort();
            }
            for (int r = 1; r <= 4; ++r)
                EXPECT_EQ(g.GetGridCell(2, r), tc.Hidden[size_t(r - 1)]) << "row " << r << " forced " << forced;
        }
        g.UnHideColumn(2);
    }
}

}  // namespace
