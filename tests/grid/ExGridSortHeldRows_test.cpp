// Sorts of grids with few rows holding cells among many empty ones. A sort
// that reads keys without events sorts the rows that hold cells around the
// one key the empty rows share; a grid with an OnGetFormat handler (one
// that does nothing) sorts every row one by one. Over generated grids both
// give a valid sort of the same rows, equal up to the order of rows that
// compare equal, and the unsort puts every row back.
#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using TRow = std::vector<String>;

// Texts whose comparison orders them the same way whichever pair is
// compared: numbers (equal ones in different forms among them) order as
// numbers and before words, whose first character is a letter; the empty
// text comes first as text and counts as 0 as a number.
const char16_t* const kTexts[] = {u"0",   u"00",  u"10",  u"9",   u"-3", u"1.5", u"7",
                                  u"abc", u"Abc", u"ABC", u"b",   u"B",  u"x1",  u"Zed"};

String SomeText(std::mt19937& Gen) {
    return Gen() % 4 == 0 ? String() : String(kTexts[Gen() % std::size(kTexts)]);
}

// One generated case: its grid and the settings it sorts with.
struct TCase {
    bool Column = false;  // a column grid, a sort style per column
    bool Indexed = false;
    int Cols = 0, FixedRows = 0, Footers = 0, FixedCols = 0, Data = 0;
    bool Hidden = false;
    int Key = 0;
    std::vector<std::pair<int, bool>> Index;  // column, ascending
    std::vector<int> Ignored;
    TSortDirection Direction = sdAscending;
    bool Full = true, IgnoreBlanks = false, BlanksLast = false, AutoFormat = true, IgnoreCase = false;
    bool Virtual = true, Single = false, NormalCellsOnly = false;
    std::vector<TSortStyle> Styles;  // column grid: per column
    int BoxColumn = -1;              // column grid: a data check box column
    struct TCell {
        int Col, Row;
        String Text;
    };
    std::vector<TCell> Cells;
    std::vector<std::pair<int, int>> Boxes, Images;  // (col, row)
};

TCase Generate(unsigned Seed) {
    std::mt19937 gen(Seed);
    TCase c;
    c.Column = gen() % 3 == 0;
    c.Indexed = gen() % 3 == 0;
    c.Cols = 3 + int(gen() % 4);
    c.FixedRows = int(gen() % 3);
    c.Footers = int(gen() % 2);
    c.FixedCols = int(gen() % 2);
    c.Data = 8 + int(gen() % 40);
    c.Hidden = gen() % 2 == 0;
    c.Key = int(gen() % unsigned(c.Cols));
    const int total = c.Cols + (c.Hidden ? 1 : 0);
    for (int k = 0, n = 1 + int(gen() % 3); c.Indexed && k < n; ++k) c.Index.push_back({int(gen() % unsigned(total)), gen() % 2 == 0});
    if (gen() % 4 == 0) c.Ignored.push_back(int(gen() % unsigned(c.Cols)));
    c.Direction = gen() % 2 ? sdDescending : sdAscending;
    c.Full = gen() % 4 != 0;
    c.IgnoreBlanks = gen() % 2 == 0;
    c.BlanksLast = gen() % 2 == 0;
    c.AutoFormat = gen() % 5 != 0;
    c.IgnoreCase = gen() % 3 == 0;
    c.Virtual = gen() % 4 != 0;
    c.Single = !c.Indexed && gen() % 6 == 0;
    c.NormalCellsOnly = c.FixedCols > 0 && gen() % 2 == 0;
    // Column 0 keeps its texts then: sorting by it leaves it unsorted.
    if (c.NormalCellsOnly) {
        c.Key = std::max(c.Key, 1);
        for (auto& entry : c.Index) entry.first = std::max(entry.first, 1);
    }
    // A single-column sort's result is checked by its key cells: they decide.
    if (c.Single) std::erase(c.Ignored, c.Key);
    if (c.Column) {
        const TSortStyle styles[] = {ssAutomatic, ssNumeric, ssAlphaNoCase, ssAlphabetic, ssAlphaNumeric,
                                     ssAlphaNumericNoCase, ssCheckBox, ssImages, ssHTML};
        for (int k = 0; k < total; ++k) c.Styles.push_back(styles[gen() % std::size(styles)]);
        if (gen() % 3 == 0) c.BoxColumn = int(gen() % unsigned(total));
    }
    // Few rows hold cells; the others hold nothing. Fixed rows and footers
    // hold texts that would sort first and last.
    const int rows = c.FixedRows + c.Data + c.Footers;
    for (int r = 0; r < c.FixedRows; ++r) c.Cells.push_back({0, r, u"head" + IntToStr(r)});
    for (int r = rows - c.Footers; r < rows; ++r) c.Cells.push_back({1, r, u"-99"});
    const int held = 1 + int(gen() % unsigned(std::max(2, c.Data / 4)));
    for (int k = 0; k < held; ++k) {
        const int r = c.FixedRows + int(gen() % unsigned(c.Data));
        for (int col = 0; col < total; ++col)
            if (gen() % 3 != 0) c.Cells.push_back({col, r, SomeText(gen)});
        if (c.Column && gen() % 4 == 0) c.Boxes.push_back({int(gen() % unsigned(c.Cols)), r});
        if (c.Column && gen() % 4 == 0) c.Images.push_back({int(gen() % unsigned(c.Cols)), r});
    }
    // A row of column 0 only: it holds a cell that no sort compares when
    // the fixed column keeps its texts.
    if (gen() % 2 == 0) c.Cells.push_back({0, c.FixedRows + int(gen() % unsigned(c.Data)), u"only0"});
    return c;
}

std::unique_ptr<TExStringGrid> Make(const TCase& C, bool Forced) {
    std::unique_ptr<TExStringGrid> g =
        C.Column ? std::unique_ptr<TExStringGrid>(new TExColumnGrid(nullptr)) : std::make_unique<TExStringGrid>(nullptr);
    const int total = C.Cols + (C.Hidden ? 1 : 0);
    g->SetColCount(total);
    g->SetRowCount(C.FixedRows + C.Data + C.Footers);
    g->SetFixedRows(C.FixedRows);
    g->SetFixedCols(C.FixedCols);
    g->SetFixedFooters(C.Footers);
    if (C.Column) {
        auto& cg = static_cast<TExColumnGrid&>(*g);
        for (int k = 0; k < total && k < cg.Columns().Count(); ++k) cg.Columns().Items(k)->SetSortStyle(C.Styles[size_t(k)]);
        if (C.BoxColumn >= 0 && C.BoxColumn < cg.Columns().Count()) {
            cg.Columns().Items(C.BoxColumn)->SetEditor(edDataCheckBox);
            cg.Columns().Items(C.BoxColumn)->SetCheckTrue(u"10");
        }
    }
    for (const TCase::TCell& cell : C.Cells) g->SetGridCell(cell.Col, cell.Row, cell.Text);
    for (const auto& [col, row] : C.Boxes) g->AddCheckBox(col, row, (col + row) % 2 == 0, false);
    for (const auto& [col, row] : C.Images) g->AddImageIdx(col, row, (col * 7 + row) % 3, haBeforeText, vaCenter);
    if (C.Hidden) g->HideColumn(C.Cols);
    TSortSettings& ss = g->SortSettings();
    ss.SetDirection(C.Direction);
    ss.SetFull(C.Full);
    ss.SetIgnoreBlanks(C.IgnoreBlanks);
    ss.SetBlankPos(C.BlanksLast ? blLast : blFirst);
    ss.SetAutoFormat(C.AutoFormat);
    ss.SetIgnoreCase(C.IgnoreCase);
    ss.SetSortOnVirtualCells(C.Virtual);
    ss.SetSingleColumn(C.Single);
    ss.SetNormalCellsOnly(C.NormalCellsOnly);
    ss.SetColumn(C.Key);
    for (int col : C.Ignored) g->IgnoreColumns().Add(col);
    for (const auto& [col, up] : C.Index) g->SortIndexes().AddIndex(col, up);
    // An event that answers nothing: keys are read afresh for every row.
    if (Forced) g->OnGetFormat = [](TObject*, int, TSortStyle&, String&, String&) {};
    return g;
}

// The texts of a row, hidden columns included, and whether a cell holds a
// check box (with its state) or a picture: what moves with the row. Column
// 0's text stays in place when the fixed column keeps its texts (NoZero).
TRow Content(TExStringGrid& G, int R, bool NoZero = false) {
    TRow row;
    for (int c = 0; c < G.TotalColCount(); ++c) {
        String cell = NoZero && c == 0 ? String() : G.GetGridCell(c, R);
        bool checked = false;
        if (G.GetCheckBoxState(c, R, checked) && G.GetCellType(c, R) == ctCheckBox) cell += checked ? u"[x]" : u"[ ]";
        if (const std::intptr_t image = G.CellGraphicRef(c, R); image >= 0) cell += u"#" + IntToStr(int(image));
        row.push_back(cell);
    }
    return row;
}

std::vector<TRow> Contents(TExStringGrid& G, bool NoZero = false) {
    std::vector<TRow> rows;
    for (int r = 0; r < G.RowCount(); ++r) rows.push_back(Content(G, r, NoZero));
    return rows;
}

TRow ColumnZero(TExStringGrid& G) {
    TRow col;
    for (int r = 0; r < G.RowCount(); ++r) col.push_back(G.GetGridCell(0, r));
    return col;
}

// The order of rows A and B as the sort's rules give it, from the grid's
// comparison of two cells: 1 when A goes after B. Ties go on by the
// columns after the key, hidden ones included (single-column sort), or by
// the later index entries, with Full.
int Order(TExStringGrid& G, int A, int B, bool Indexed) {
    TSortSettings& ss = G.SortSettings();
    auto cells = [&](int Col, int Dir) {
        if (G.IsIgnoredColumn(Col)) return 0;
        return G.CompareCells(Col, A, B, Dir < 0 ? sdDescending : sdAscending) * Dir;
    };
    const int total = G.TotalColCount();
    if (!Indexed) {
        const int dir = ss.Direction() == sdDescending ? -1 : 1;
        int r = cells(ss.Column(), dir);
        for (int c = ss.Column() + 1; r == 0 && ss.Full() && c < total; ++c) r = cells(c, dir);
        return r;
    }
    TSortIndexList& index = G.SortIndexes();
    int r = cells(index.GetSortColumns(0), index.GetSortDirections(0) ? 1 : -1);
    for (int k = 1; r == 0 && ss.Full() && k < index.Count(); ++k)
        if (index.GetSortColumns(k) < total) r = cells(index.GetSortColumns(k), index.GetSortDirections(k) ? 1 : -1);
    return r;
}

// The runs of rows that compare equal, as [first, last] pairs, asserting
// on the way that every neighbour is in order.
std::vector<std::pair<int, int>> CheckedRuns(TExStringGrid& G, const TCase& C, const char* Which) {
    std::vector<std::pair<int, int>> runs;
    const int from = C.FixedRows, to = C.FixedRows + C.Data - 1;
    int start = from;
    for (int r = from; r < to; ++r) {
        // A single-column sort moves the key cells alone: the rows around
        // them hold the other columns as they were.
        const int o = C.Single ? G.CompareCells(C.Key, r, r + 1, C.Direction) * (C.Direction == sdDescending ? -1 : 1)
                               : Order(G, r, r + 1, C.Indexed);
        EXPECT_LE(o, 0) << Which << ": rows " << r << " and " << r + 1 << " out of order";
        if (o != 0) {
            runs.push_back({start, r});
            start = r + 1;
        }
    }
    runs.push_back({start, to});
    return runs;
}

// The rows of a run, as a sorted list: a run is the same whatever order
// its equal rows take. A single-column sort compares its key cells alone.
std::vector<TRow> RunRows(const std::vector<TRow>& Rows, std::pair<int, int> Run, const TCase& C) {
    std::vector<TRow> rows;
    for (int r = Run.first; r <= Run.second; ++r)
        rows.push_back(C.Single ? TRow{Rows[size_t(r)][size_t(C.Key)]} : Rows[size_t(r)]);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Sort(TExStringGrid& G, const TCase& C) {
    G.InitSortXRef();
    C.Indexed ? G.QSortIndexed() : G.QSort();
}

}  // namespace

// Generated grids of few held rows among many empty ones, over every sort
// setting: the sort without events gives a valid sort of the same rows,
// equal to the sort that reads each row (forced by an OnGetFormat handler)
// up to the order of equal rows; fixed rows and footers stay, the rows'
// cross-reference tells where each came from, and the unsort restores all.
TEST(ExGridSortHeldRows, AValidSortOfTheSameRowsAsTheRowByRowSortUpToEqualRows) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const TCase c = Generate(seed);
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::unique_ptr<TExStringGrid> fast = Make(c, false), slow = Make(c, true);
        const std::vector<TRow> before = Contents(*fast), original = Contents(*fast, c.NormalCellsOnly);
        const TRow zero = ColumnZero(*fast);
        ASSERT_EQ(Contents(*slow), before);
        Sort(*fast, c);
        Sort(*slow, c);
        const std::vector<TRow> fastRows = Contents(*fast, c.NormalCellsOnly),
                                slowRows = Contents(*slow, c.NormalCellsOnly);
        const int from = c.FixedRows, to = c.FixedRows + c.Data - 1;

        // Fixed rows and footers never move; column 0's texts stay with NormalCellsOnly.
        for (int r = 0; r < int(before.size()); ++r)
            if (r < from || r > to) {
                ASSERT_EQ(fastRows[size_t(r)], original[size_t(r)]) << "fixed row " << r;
            }
        if (c.NormalCellsOnly) {
            EXPECT_EQ(ColumnZero(*fast), zero);
        }
        // Each row of the range is at one place, and each place holds what
        // the row the cross-reference names held.
        std::vector<int> came;
        for (int r = from; r <= to; ++r) came.push_back(fast->Tools().SortedRowIndex(r));
        std::sort(came.begin(), came.end());
        for (int r = from; r <= to; ++r) ASSERT_EQ(came[size_t(r - from)], r);
        for (int r = from; r <= to && !c.Single; ++r)
            ASSERT_EQ(fastRows[size_t(r)], original[size_t(fast->Tools().SortedRowIndex(r))]) << "row " << r;
        if (c.Single) {
            // The other columns stay; the key column holds the same cells.
            for (int r = from; r <= to; ++r)
                for (int col = 0; col < int(original[0].size()); ++col)
                    if (col != c.Key) {
                        ASSERT_EQ(fastRows[size_t(r)][size_t(col)], original[size_t(r)][size_t(col)]);
                    }
        }

        const auto fastRuns = CheckedRuns(*fast, c, "fast"), slowRuns = CheckedRuns(*slow, c, "row by row");
        ASSERT_EQ(fastRuns, slowRuns);
        for (const auto& run : fastRuns)
            ASSERT_EQ(RunRows(fastRows, run, c), RunRows(slowRows, run, c)) << "rows " << run.first << ".." << run.second;

        // The unsort moves what the sort moved: whole rows, or the key cells alone.
        fast->QUnSort();
        EXPECT_EQ(Contents(*fast), before);
    }
}

// Column 0's row check boxes show each row's chosen mark, held or not: a
// sort by them orders the chosen rows that hold no cell apart from the
// others (here the chosen marks move with their rows), for every setting
// of the blank rule.
TEST(ExGridSortHeldRows, RowCheckBoxesOrderRowsThatHoldNoCell) {
    for (bool ignoreBlanks : {false, true}) {
        TExStringGrid g(nullptr);
        g.SetColCount(3);
        g.SetRowCount(12);
        g.MouseActions().SetHotmailRowSelect(true);
        g.MouseActions().SetDisjunctRowSelect(true);
        g.Navigation().SetMoveRowOnSort(true);
        g.SetGridCell(1, 3, u"held");
        g.SetRowSelect(6, true);
        g.SetRowSelect(9, true);
        g.SortSettings().SetIgnoreBlanks(ignoreBlanks);
        g.SortSettings().SetFull(false);
        g.InitSortXRef();
        // Checked after unchecked: descending puts the two chosen rows first.
        g.Tools().Sort(0, sdDescending);
        std::vector<int> first = {g.Tools().SortedRowIndex(1), g.Tools().SortedRowIndex(2)};
        std::sort(first.begin(), first.end());
        EXPECT_EQ(first, (std::vector<int>{6, 9})) << ignoreBlanks;
        EXPECT_TRUE(g.RowSelect(1));
        EXPECT_TRUE(g.RowSelect(2));
        EXPECT_FALSE(g.RowSelect(3));
    }
}
