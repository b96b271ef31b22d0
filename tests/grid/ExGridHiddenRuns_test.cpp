// Hiding, showing and filtering rows of grids declared far larger than they
// hold: the rows come and go with their cells at their places, and the
// hidden rows answer as rows of their own. A model of the hidden rows, one
// entry per row as the hidden-row store is described, checks the grid's
// answers over generated grids and sequences of hiding, showing, filtering,
// removing and inserting rows.
#include "grid/ExGrid.h"

#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1 << 24;
constexpr int kLast = kRows - 1;

struct TCell {
    int Col, Row;
    const char16_t* Text;
};

// 8 columns by 2^24 rows from the own text stream, holding Cells.
void LoadTall(TExStringGrid& G, const std::vector<TCell>& Cells) {
    String t = u"8," + IntToStr(kRows) + u"\r\n";
    for (const TCell& c : Cells) t += IntToStr(c.Col) + u"," + IntToStr(c.Row) + u"," + c.Text + u"\r\n";
    TMemoryStream s;
    s.WriteBytes(StringToUtf16LE(t));
    s.SetPosition(0);
    G.Tools().LoadFromStream(s);
}

std::string Utf8(const String& S) { return StringToUtf8(S); }

// The corners, and a few cells in the first rows.
const std::vector<TCell> kCells = {{0, 0, u"b"},      {7, 0, u"a"},   {0, kLast, u"a"}, {7, kLast, u"c"},
                                   {0, 1, u"a"},      {3, 2, u"x"},   {0, 5, u"a5"},    {1, 7, u"b7"}};

void ExpectCellsAtTheirPlaces(TExStringGrid& G) {
    ASSERT_EQ(G.RowCount(), kRows);
    EXPECT_EQ(G.NumHiddenRows(), 0);
    for (const TCell& c : kCells) EXPECT_EQ(G.GetGridCell(c.Col, c.Row), c.Text) << c.Col << "," << c.Row;
    EXPECT_EQ(G.GetGridCell(0, 3), u"");
    EXPECT_EQ(G.GetGridCell(0, kLast - 1), u"");
}

// Rows without cells hidden together share the store's items: it holds a
// few however many such rows are hidden.
constexpr int kFewItems = 16;

}  // namespace

TEST(ExGridHiddenRuns, AHiddenRowOfTheTallestGridComesBackWithTheOthersAtTheirPlaces) {
    TExStringGrid g(nullptr);
    LoadTall(g, kCells);
    g.HideRow(1);
    EXPECT_EQ(g.RowCount(), kRows - 1);
    EXPECT_TRUE(g.IsHiddenRow(1));
    EXPECT_FALSE(g.IsHiddenRow(2));
    EXPECT_EQ(g.RealRowIndex(1), 2);
    EXPECT_EQ(g.DisplRowIndex(kLast), kLast - 1);
    EXPECT_EQ(g.AllCells(0, 1), u"a");
    EXPECT_EQ(g.GetGridCell(0, kLast - 1), u"a");
    g.UnHideRowsAll();
    ExpectCellsAtTheirPlaces(g);
}

TEST(ExGridHiddenRuns, AFilterOverTheTallestGridHidesItsEmptyRowsAndGivesThemBack) {
    TExStringGrid g(nullptr);
    LoadTall(g, kCells);
    g.Filter().GetColFilter(0)->SetCondition(u"a");
    g.SetFilterActive(true);
    // Row 0 is fixed; rows 1 and the last hold "a" in column 0.
    ASSERT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.NumHiddenRows(), kRows - 3);
    EXPECT_LE(g.GridItems().Count(), kFewItems);
    EXPECT_EQ(g.GetGridCell(0, 1), u"a");
    EXPECT_EQ(g.GetGridCell(0, 2), u"a");
    EXPECT_EQ(g.GetGridCell(7, 2), u"c");
    EXPECT_EQ(g.RealRowIndex(2), kLast);
    EXPECT_EQ(g.DisplRowIndex(kLast), 2);
    for (int r : {2, 3, 5, 7, 1000, kLast - 1}) EXPECT_TRUE(g.IsHiddenRow(r)) << r;
    EXPECT_FALSE(g.IsHiddenRow(1));
    EXPECT_EQ(g.AllCells(0, 5), u"a5");
    EXPECT_EQ(g.AllCells(1, 7), u"b7");
    EXPECT_EQ(g.AllCells(0, 6), u"");
    g.SetFilterActive(false);
    ExpectCellsAtTheirPlaces(g);
}

TEST(ExGridHiddenRuns, NestedFiltersOverTheTallestGridComeBackLastFirst) {
    TExStringGrid g(nullptr);
    LoadTall(g, kCells);
    // Level 1: column 0 not empty keeps rows 1, 5 and the last.
    g.Filter().GetColFilter(0)->SetCondition(u"?*");
    g.ApplyFilter();
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.RealRowIndex(2), 5);
    EXPECT_EQ(g.RealRowIndex(3), kLast);
    // Level 2, over the rows left: column 7 "c" keeps the last only.
    g.Filter().Clear();
    g.Filter().GetColFilter(7)->SetCondition(u"c");
    g.ApplyFilter();
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.RealRowIndex(1), kLast);
    EXPECT_EQ(g.GetGridCell(7, 1), u"c");
    // The second level names the rows by their displayed places of its
    // time: row 5 was displayed row 2 then.
    EXPECT_TRUE(g.IsHiddenRow(1));
    EXPECT_TRUE(g.IsHiddenRow(2));
    EXPECT_EQ(g.NumHiddenRows(), kRows - 2);
    EXPECT_LE(g.GridItems().Count(), kFewItems);
    g.RemoveLastFilter();
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.GetGridCell(0, 1), u"a");
    EXPECT_EQ(g.GetGridCell(0, 2), u"a5");
    EXPECT_EQ(g.GetGridCell(7, 3), u"c");
    g.RemoveLastFilter();
    ExpectCellsAtTheirPlaces(g);
}

TEST(ExGridHiddenRuns, OneRowOfAHiddenRunComesBackAloneAtItsPlace) {
    TExStringGrid g(nullptr);
    LoadTall(g, kCells);
    g.Filter().GetColFilter(0)->SetCondition(u"a");
    g.SetFilterActive(true);
    ASSERT_EQ(g.RowCount(), 3);
    // Rows 2 .. 999 stay hidden below it: it comes back as displayed row 2.
    g.UnHideRow(1000);
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_FALSE(g.IsHiddenRow(1000));
    EXPECT_TRUE(g.IsHiddenRow(999));
    EXPECT_TRUE(g.IsHiddenRow(1001));
    EXPECT_EQ(g.RealRowIndex(2), 1000);
    EXPECT_EQ(g.RealRowIndex(3), kLast);
    EXPECT_EQ(g.DisplRowIndex(1000), 2);
    EXPECT_EQ(g.NumHiddenRows(), kRows - 4);
    EXPECT_EQ(g.GetGridCell(0, 3), u"a");
    g.SetFilterActive(false);
    ExpectCellsAtTheirPlaces(g);
}

TEST(ExGridHiddenRuns, ARangeOfEmptyRowsWithHeldOnesInsideHidesAndShows) {
    TExStringGrid g(nullptr);
    LoadTall(g, kCells);
    g.SetRowHeights(6, 40);
    const int to = 1 << 20;
    g.HideRows(3, to);
    const int hidden = to - 3 + 1;
    ASSERT_EQ(g.RowCount(), kRows - hidden);
    EXPECT_EQ(g.NumHiddenRows(), hidden);
    EXPECT_LE(g.GridItems().Count(), kFewItems);
    EXPECT_EQ(g.RealRowIndex(2), 2);
    EXPECT_EQ(g.RealRowIndex(3), to + 1);
    EXPECT_EQ(g.DisplRowIndex(kLast), kLast - hidden);
    for (int r : {3, 5, 6, 7, to}) EXPECT_TRUE(g.IsHiddenRow(r)) << r;
    EXPECT_FALSE(g.IsHiddenRow(to + 1));
    EXPECT_EQ(g.AllCells(0, 5), u"a5");
    EXPECT_EQ(g.AllCells(1, 7), u"b7");
    EXPECT_EQ(g.GetGridCell(0, kLast - hidden), u"a");
    // A held row and an empty one of another height come back alone.
    g.UnHideRow(7);
    g.UnHideRow(6);
    EXPECT_EQ(g.RowCount(), kRows - hidden + 2);
    EXPECT_EQ(g.DisplRowIndex(6), 3);
    EXPECT_EQ(g.RealRowIndex(4), 7);
    EXPECT_EQ(g.GetGridCell(1, 4), u"b7");
    EXPECT_EQ(g.RowHeights(3), 40);
    EXPECT_TRUE(g.IsHiddenRow(5));
    EXPECT_TRUE(g.IsHiddenRow(8));
    // A cell written into a row of the hidden run goes with that row alone.
    g.SetAllCells(2, 9, u"nine");
    EXPECT_EQ(g.AllCells(2, 9), u"nine");
    EXPECT_EQ(g.AllCells(2, 8), u"");
    EXPECT_EQ(g.AllCells(2, 10), u"");
    g.UnHideRowsAll();
    ExpectCellsAtTheirPlaces(g);
    EXPECT_EQ(g.GetGridCell(2, 9), u"nine");
    EXPECT_EQ(g.RowHeights(6), 40);
    EXPECT_EQ(g.RowHeights(5), g.DefaultRowHeight());
}

// Columns inserted, removed, swapped and moved while rows without cells are
// hidden together with a held row: each hidden row keeps the cells a row
// copied out of the grid keeps (as many as the grid's columns then, the
// inserted ones among them), and the held row's text moves with its column.
TEST(ExGridHiddenRuns, HiddenRowsWithoutCellsFollowColumnChangesAsHeldOnesDo) {
    struct TCase {
        const char* Name;
        std::function<void(TExStringGrid&)> Change;
        int Cells;       // the cells each hidden row keeps after the change
        int HeldCol;     // where the held row's text "h" stands then
    };
    const TCase cases[] = {
        {"insert 2 at 1", [](TExStringGrid& g) { g.InsertCols(1, 2); }, 6, 4},
        {"insert 1 past the end", [](TExStringGrid& g) { g.InsertCols(4, 1); }, 4, 2},
        {"remove 1 at 0", [](TExStringGrid& g) { g.RemoveCols(0, 1); }, 3, 1},
        {"swap 2 and 3", [](TExStringGrid& g) { g.SwapColumns(2, 3); }, 4, 3},
        {"move 2 to 0", [](TExStringGrid& g) { g.MoveColumn(2, 0); }, 4, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(4);
        g.SetRowCount(10);
        g.SetGridCell(2, 4, u"h");
        g.HideRows(2, 6);  // 2, 3 and 5, 6 hold nothing; 4 holds "h"
        c.Change(g);
        for (int r = 2; r <= 6; ++r) {
            const TStringList* cells = g.GetHiddenRowCells(r);
            ASSERT_NE(cells, nullptr) << r;
            EXPECT_EQ(cells->Count(), c.Cells) << r;
        }
        EXPECT_EQ(g.AllGridCells(c.HeldCol, 4), u"h");
        EXPECT_EQ(g.AllGridCells(c.HeldCol, 3), u"");
        g.UnHideRowsAll();
        ASSERT_EQ(g.RowCount(), 10);
        EXPECT_EQ(g.GetGridCell(c.HeldCol, 4), u"h");
        for (int r : {2, 3, 5, 6})
            for (int col = 0; col < g.ColCount(); ++col) EXPECT_EQ(g.GetGridCell(col, r), u"") << col << "," << r;
    }
}

// ---------------------------------------------------------------------------
// The model: the shown rows in order, and one hidden entry per hidden row in
// the store's order (HideRows keeps it in order of index; HideRowsEx and a
// filter level append). A row is known by its text in column 0 (empty for
// the rows without cells) and its height.

namespace {

struct TModelRow {
    String Text;
    int Height;
    bool operator==(const TModelRow&) const = default;
};

struct TModelItem {
    int Idx;
    int Level;
    TModelRow Row;
};

struct TModel {
    std::vector<TModelRow> Shown;
    std::vector<TModelItem> Hidden;
    int Levels = 0;

    bool IsHidden(int R) const {
        return std::any_of(Hidden.begin(), Hidden.end(), [&](const TModelItem& i) { return i.Idx == R; });
    }
    int Displ(int R) const {
        return R - int(std::count_if(Hidden.begin(), Hidden.end(), [&](const TModelItem& i) { return i.Idx < R; }));
    }
    // Each hidden index at or below the real row found so far moves it one further.
    int Real(int D) const {
        std::vector<int> idx;
        for (const TModelItem& i : Hidden) idx.push_back(i.Idx);
        std::sort(idx.begin(), idx.end());
        int real = D;
        for (int h : idx)
            if (h <= real) ++real;
        return real;
    }
    // The entries of Which in order of index; entries of one index come last stored first.
    std::vector<TModelItem> Take(const std::function<bool(const TModelItem&)>& Which) {
        std::vector<TModelItem> taken;
        for (int k = int(Hidden.size()) - 1; k >= 0; --k)
            if (Which(Hidden[size_t(k)])) {
                taken.push_back(Hidden[size_t(k)]);
                Hidden.erase(Hidden.begin() + k);
            }
        std::stable_sort(taken.begin(), taken.end(), [](const TModelItem& x, const TModelItem& y) { return x.Idx < y.Idx; });
        return taken;
    }
    void Insert(int At, const TModelRow& Row) {
        At = std::clamp(At, 0, int(Shown.size()));
        Shown.insert(Shown.begin() + At, Row);
    }
    // New rows before displayed row D. A level counts the rows shown in its
    // own time (entries of level 0 and below share the first count), the
    // latest level first: the new rows' place in a level's count is passed
    // by each of its entries at or before it (one after another from their
    // index on), and the entries past it move down by N.
    void InsertNew(int D, int N, const TModelRow& Row) {
        int place = D;
        std::map<int, std::vector<TModelItem*>, std::greater<int>> levels;
        for (TModelItem& i : Hidden) levels[std::max(i.Level, 0)].push_back(&i);
        for (auto& [level, items] : levels) {
            std::stable_sort(items.begin(), items.end(),
                             [](const TModelItem* x, const TModelItem* y) { return x->Idx < y->Idx; });
            int at = INT_MIN;
            std::vector<TModelItem*> past;
            for (TModelItem* i : items) {
                at = std::max(i->Idx, at == INT_MIN ? INT_MIN : at + 1);
                if (at <= place) ++place;
                else past.push_back(i);
            }
            for (TModelItem* i : past) i->Idx += N;
        }
        for (int k = 0; k < N; ++k) Insert(D, Row);
    }

    // The range's shown rows lie in the grid (a filter's entries may name
    // real rows past them).
    bool CanHide(int From, int To) const {
        int shown = 0;
        for (int r = From; r <= To; ++r) shown += !IsHidden(r);
        return Displ(From) >= 0 && Displ(From) + shown <= int(Shown.size());
    }
    void HideRows(int From, int To) {
        int cursor = Displ(From);
        std::vector<int> gone;
        for (int r = From; r <= To; ++r) {
            if (IsHidden(r)) continue;
            // After the entries below it.
            const auto at = std::find_if(Hidden.begin(), Hidden.end(), [&](const TModelItem& i) { return i.Idx > r; });
            Hidden.insert(at, TModelItem{r, 0, Shown[size_t(cursor)]});
            gone.push_back(cursor++);
        }
        if (!gone.empty()) Shown.erase(Shown.begin() + gone.front(), Shown.begin() + gone.back() + 1);
    }
    void HideRowsEx(int From, int To) {
        if (IsHidden(From)) return;
        const int from2 = Displ(From);
        const int count = std::min(To - From + 1, int(Shown.size()) - from2);
        if (count <= 0) return;
        for (int k = 0; k < count; ++k) Hidden.push_back({From + k, 0, Shown[size_t(from2 + k)]});
        Shown.erase(Shown.begin() + from2, Shown.begin() + from2 + count);
    }
    void UnHideRows(int From, int To) {
        if (!IsHidden(From)) return;
        const int from2 = Displ(From);
        for (const TModelItem& i : Take([&](const TModelItem& i) { return i.Idx >= From && i.Idx <= To; }))
            Insert(from2 + i.Idx - From, i.Row);
    }
    void UnHideRowsAll() {
        for (const TModelItem& i : Take([](const TModelItem&) { return true; })) Insert(i.Idx, i.Row);
    }
    // The rows from the first data row on that fail Match, the footer rows left.
    void Filter(int Fixed, const std::function<bool(const TModelRow&)>& Match, int Footers = 0) {
        std::vector<TModelRow> kept;
        for (int d = 0; d < int(Shown.size()); ++d) {
            if (d < Fixed || d >= int(Shown.size()) - Footers || Match(Shown[size_t(d)])) kept.push_back(Shown[size_t(d)]);
            else Hidden.push_back({d, Levels, Shown[size_t(d)]});
        }
        Shown = kept;
        ++Levels;
    }
    void Release() {
        if (Levels == 0) return;
        const int level = --Levels;
        for (const TModelItem& i : Take([&](const TModelItem& i) { return i.Level == level; })) Insert(i.Idx, i.Row);
    }
    // One at a time: each hidden row past the removed one moves up by one.
    void RemoveRows(int D, int Count) {
        for (int k = 0; k < Count; ++k) {
            const int real = Real(D);
            for (TModelItem& i : Hidden)
                if (i.Idx > real) --i.Idx;
            Shown.erase(Shown.begin() + D);
        }
    }
};

// A generated grid of 3 columns: rows holding a text in column 0 (named
// after the row) and rows without cells, at two heights.
void Generate(std::mt19937& Rng, TExStringGrid& G, TModel& M) {
    const int rows = 8 + int(Rng() % 24);
    G.SetColCount(3);
    G.SetRowCount(rows);
    const int tall = G.DefaultRowHeight() + 9;
    for (int r = 0; r < rows; ++r) {
        TModelRow row{String(), Rng() % 4 == 0 ? tall : G.DefaultRowHeight()};
        if (Rng() % 3 == 0) row.Text = (Rng() % 2 ? u"a" : u"b") + IntToStr(r);
        if (!row.Text.empty()) G.SetGridCell(0, r, row.Text);
        G.SetRowHeights(r, row.Height);
        M.Shown.push_back(row);
    }
}

std::string Describe(const TModel& M) {
    std::string s = "shown:";
    for (const TModelRow& r : M.Shown) s += " [" + Utf8(r.Text) + "/" + std::to_string(r.Height) + "]";
    s += "\nhidden:";
    for (const TModelItem& i : M.Hidden)
        s += " " + std::to_string(i.Idx) + "@" + std::to_string(i.Level) + "[" + Utf8(i.Row.Text) + "]";
    return s;
}

// The grid answers as the model does: its shown rows, and every reader of
// the hidden rows.
// The rows' texts stand in column Col.
::testing::AssertionResult SameAsModel(TExStringGrid& G, const TModel& M, int Col = 0) {
    if (G.RowCount() != int(M.Shown.size()))
        return ::testing::AssertionFailure() << "RowCount " << G.RowCount() << ", model " << M.Shown.size();
    for (int d = 0; d < G.RowCount(); ++d) {
        const TModelRow got{G.GetGridCell(Col, d), G.RowHeights(d)};
        if (!(got == M.Shown[size_t(d)]))
            return ::testing::AssertionFailure() << "shown row " << d << ": \"" << Utf8(got.Text) << "\"/" << got.Height;
    }
    if (G.NumHiddenRows() != int(M.Hidden.size()))
        return ::testing::AssertionFailure() << "NumHiddenRows " << G.NumHiddenRows() << ", model " << M.Hidden.size();
    const int reals = int(M.Shown.size() + M.Hidden.size()) + 3;
    for (int r = 0; r < reals; ++r) {
        if (G.IsHiddenRow(r) != M.IsHidden(r)) return ::testing::AssertionFailure() << "IsHiddenRow(" << r << ")";
        if (G.DisplRowIndex(r) != M.Displ(r))
            return ::testing::AssertionFailure() << "DisplRowIndex(" << r << ") " << G.DisplRowIndex(r) << ", model "
                                                 << M.Displ(r);
        if (G.RealRowIndex(r) != M.Real(r))
            return ::testing::AssertionFailure() << "RealRowIndex(" << r << ") " << G.RealRowIndex(r) << ", model "
                                                 << M.Real(r);
        // A hidden row's cells: those of its first entry in the store.
        const auto first =
            std::find_if(M.Hidden.begin(), M.Hidden.end(), [&](const TModelItem& i) { return i.Idx == r; });
        if (first != M.Hidden.end() && G.AllCells(Col, r) != first->Row.Text)
            return ::testing::AssertionFailure() << "AllCells(" << Col << ", " << r << ") \"" << Utf8(G.AllCells(Col, r))
                                                 << "\"";
    }
    return ::testing::AssertionSuccess();
}

// The grid keeps one row: the sequences leave it one shown.
bool Empties(const TModel& M, const std::function<void(TModel&)>& Step) {
    TModel x = M;
    Step(x);
    return x.Shown.empty();
}

}  // namespace

// Random sequences over generated grids. Rows are removed only while no
// filter level stands (a level keeps the displayed places of its time).
TEST(ExGridHiddenRuns, HiddenRowsAnswerAsTheModelOverGeneratedGrids) {
    for (unsigned seed = 1; seed <= 500; ++seed) {
        std::mt19937 rng(seed);
        TExStringGrid g(nullptr);
        TModel m;
        Generate(rng, g, m);
        std::string trail;
        for (int step = 0; step < 14; ++step) {
            const int fixed = g.FixedRows();
            const int total = int(m.Shown.size() + m.Hidden.size());
            const int a = int(rng() % unsigned(total)), span = int(rng() % 6);
            const int b = std::min(a + span, total - 1);
            switch (rng() % 9) {
                case 0:
                case 1:
                    if (!m.CanHide(a, b) || Empties(m, [&](TModel& x) { x.HideRows(a, b); })) break;
                    trail += " HideRows(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    g.HideRows(a, b);
                    m.HideRows(a, b);
                    break;
                case 2:
                    if (m.Displ(a) < 0 || Empties(m, [&](TModel& x) { x.HideRowsEx(a, b); })) break;
                    trail += " HideRowsEx(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    g.HideRowsEx(a, b);
                    m.HideRowsEx(a, b);
                    break;
                case 3:
                    trail += " UnHideRows(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    g.UnHideRows(a, b);
                    m.UnHideRows(a, b);
                    break;
                case 4:
                    trail += " UnHideRowsAll";
                    g.UnHideRowsAll();
                    m.UnHideRowsAll();
                    break;
                case 5: {
                    // Rows whose text starts with "a", or (negated) all others, the rows without cells among them.
                    const bool negated = rng() % 2;
                    const auto match = [&](const TModelRow& r) { return r.Text.starts_with(u"a") != negated; };
                    const int fr = g.FixedRows();
                    if (Empties(m, [&](TModel& x) { x.Filter(fr, match); })) break;
                    trail += negated ? " Filter(!a*)" : " Filter(a*)";
                    g.Filter().Clear();
                    g.Filter().GetColFilter(0)->SetCondition(negated ? u"!a*" : u"a*");
                    g.ApplyFilter();
                    m.Filter(fr, match);
                    break;
                }
                case 6:
                    trail += " Release";
                    g.RemoveLastFilter();
                    m.Release();
                    break;
                case 7: {
                    const int shown = int(m.Shown.size());
                    if (m.Levels > 0 || shown < 4) break;
                    const int d = fixed + int(rng() % unsigned(shown - fixed - 1));
                    const int n = 1 + int(rng() % unsigned(std::min(3, shown - d - 1)));
                    trail += " RemoveRows(" + std::to_string(d) + "," + std::to_string(n) + ")";
                    g.RemoveRows(d, n);
                    m.RemoveRows(d, n);
                    break;
                }
                case 8: {
                    const int d = fixed + int(rng() % unsigned(std::max<int>(1, int(m.Shown.size()) - fixed)));
                    const int n = 1 + int(rng() % 3);
                    trail += " InsertRows(" + std::to_string(d) + "," + std::to_string(n) + ")";
                    g.InsertRows(d, n);
                    m.InsertNew(d, n, {String(), g.DefaultRowHeight()});
                    break;
                }
            }
            const auto same = SameAsModel(g, m);
            ASSERT_TRUE(same) << "seed " << seed << ":" << trail << "\n" << Describe(m);
        }
    }
}

// The same over grids with a footer row and merged cells, through writes
// into the rows' cells, hidden ones among them (through their saved cells
// and through the real-row writer), columns inserted and removed around the
// texts' column, shown rows moved and checked rows removed: every write
// comes back with its row, and the hidden rows answer as the model after
// each step.
TEST(ExGridHiddenRuns, HiddenRowsAnswerAsTheModelThroughWritesColumnChangesAndMoves) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        TExStringGrid g(nullptr);
        TModel m;
        Generate(rng, g, m);
        // A footer row, which a filter leaves, and an area of merged cells
        // beside the texts, whose rows hide and come back with the others.
        const int footers = int(rng() % 2);
        g.SetFixedFooters(footers);
        if (rng() % 2) g.MergeCells(1, 1 + int(rng() % unsigned(m.Shown.size() - 2)), 2, 2);
        int col = 0;  // where the rows' texts stand
        std::string trail;
        // The first entry of real row R, which its readers read.
        const auto entryOf = [&](int R) {
            return std::find_if(m.Hidden.begin(), m.Hidden.end(), [&](const TModelItem& i) { return i.Idx == R; });
        };
        for (int step = 0; step < 16; ++step) {
            const int total = int(m.Shown.size() + m.Hidden.size());
            const int a = int(rng() % unsigned(total)), b = std::min(a + int(rng() % 6), total - 1);
            const String text = (rng() % 2 ? u"a" : u"b") + String(u"w") + IntToStr(int(step));
            switch (rng() % 12) {
                case 0:
                    if (!m.CanHide(a, b) || Empties(m, [&](TModel& x) { x.HideRows(a, b); })) break;
                    trail += " HideRows(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    g.HideRows(a, b);
                    m.HideRows(a, b);
                    break;
                case 1:
                    if (m.Displ(a) < 0 || Empties(m, [&](TModel& x) { x.HideRowsEx(a, b); })) break;
                    trail += " HideRowsEx(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    g.HideRowsEx(a, b);
                    m.HideRowsEx(a, b);
                    break;
                case 2:
                    trail += " UnHideRows(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    g.UnHideRows(a, b);
                    m.UnHideRows(a, b);
                    break;
                case 3: {
                    const bool negated = rng() % 2;
                    const auto match = [&](const TModelRow& r) { return r.Text.starts_with(u"a") != negated; };
                    const int fr = g.FixedRows();
                    if (Empties(m, [&](TModel& x) { x.Filter(fr, match, footers); })) break;
                    trail += negated ? " Filter(!a*)" : " Filter(a*)";
                    g.Filter().Clear();
                    g.Filter().GetColFilter(col)->SetCondition(negated ? u"!a*" : u"a*");
                    g.ApplyFilter();
                    m.Filter(fr, match, footers);
                    break;
                }
                case 4:
                    trail += " Release";
                    g.RemoveLastFilter();
                    m.Release();
                    break;
                case 5: {
                    // Into a hidden row's saved cells.
                    const auto entry = entryOf(a);
                    if (entry == m.Hidden.end()) break;
                    TStringList* cells = g.GetHiddenRowCells(a);
                    ASSERT_NE(cells, nullptr) << "seed " << seed << ":" << trail << " row " << a;
                    if (cells->Count() <= col) break;
                    trail += " GetHiddenRowCells(" + std::to_string(a) + ")=" + Utf8(text);
                    cells->SetStrings(col, text);
                    entry->Row.Text = text;
                    break;
                }
                case 6: {
                    // Through the real-row writer, into a hidden row or a shown one.
                    const auto entry = entryOf(a);
                    const int d = m.Displ(a);
                    if (entry == m.Hidden.end() && (d < 0 || d >= int(m.Shown.size()))) break;
                    trail += " SetAllCells(" + std::to_string(a) + ")=" + Utf8(text);
                    g.SetAllCells(col, a, text);
                    (entry != m.Hidden.end() ? entry->Row : m.Shown[size_t(d)]).Text = text;
                    break;
                }
                case 7: {
                    if (g.ColCount() >= 6) break;
                    const int c = int(rng() % unsigned(g.ColCount() + 1));
                    trail += " InsertCols(" + std::to_string(c) + ")";
                    g.InsertCols(c, 1);
                    if (c <= col) ++col;
                    break;
                }
                case 8: {
                    if (g.ColCount() <= 2) break;
                    const int c = int(rng() % unsigned(g.ColCount()));
                    if (c == col) break;
                    trail += " RemoveCols(" + std::to_string(c) + ")";
                    g.RemoveCols(c, 1);
                    if (c < col) --col;
                    break;
                }
                case 9: {
                    // A shown row moves with its text and height; the hidden ones stay.
                    const int shown = int(m.Shown.size()), fixed = g.FixedRows();
                    if (shown - fixed < 2) break;
                    const int from = fixed + int(rng() % unsigned(shown - fixed)), to = fixed + int(rng() % unsigned(shown - fixed));
                    trail += " MoveRow(" + std::to_string(from) + "," + std::to_string(to) + ")";
                    g.MoveRow(from, to);
                    const TModelRow row = m.Shown[size_t(from)];
                    m.Shown.erase(m.Shown.begin() + from);
                    m.Shown.insert(m.Shown.begin() + to, row);
                    break;
                }
                case 10:
                    trail += " UnHideRowsAll";
                    g.UnHideRowsAll();
                    m.UnHideRowsAll();
                    break;
                case 11: {
                    // Some data rows checked and removed, bottom up, each as
                    // if removed alone (while no filter level stands).
                    const int shown = int(m.Shown.size()), fixed = g.FixedRows();
                    if (m.Levels > 0) break;
                    std::vector<int> checked;
                    for (int d = fixed; d < shown - footers; ++d)
                        if (rng() % 3 == 0) checked.push_back(d);
                    if (shown - int(checked.size()) <= fixed + footers) break;
                    trail += " RemoveCheckedRows(";
                    for (int d : checked) {
                        trail += " " + std::to_string(d);
                        g.AddCheckBox(col, d, true);
                    }
                    trail += ")";
                    g.RemoveCheckedRows(col, true);
                    for (auto d = checked.rbegin(); d != checked.rend(); ++d) m.RemoveRows(*d, 1);
                    break;
                }
            }
            const auto same = SameAsModel(g, m, col);
            ASSERT_TRUE(same) << "seed " << seed << ":" << trail << "\n" << Describe(m);
        }
    }
}
