#include "grid/ExGrid.h"
#include "grid/ExCGrid.h"

#include "framework/Files.h"
#include "framework/Forms.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include "GridAreasText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Texts "c,r" in every cell.
void Fill(TExStringGrid& g) {
    for (int c = 0; c < g.TotalColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r) g.SetCellEx(c, r, IntToStr(c) + u"," + IntToStr(r));
}

// The texts of column C from the first data row down.
std::vector<std::string> Column(TExStringGrid& g, int c) {
    std::vector<std::string> v;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) v.push_back(StringToUtf8(g.Cells(c, r)));
    return v;
}

TEST(ExGridStructure, TheUsedRangeIsTheSmallestRectangleOfTexts) {
    TExStringGrid g(nullptr);
    const TGridRect none = g.UsedCells();
    EXPECT_EQ(none, (TGridRect{0, 0, 0, 0}));
    g.SetCells(2, 3, u"x");
    g.SetCells(4, 1, u"y");
    EXPECT_EQ(g.UsedCells(), (TGridRect{2, 1, 4, 3}));
    g.SetCells(0, 8, u"z");
    EXPECT_EQ(g.UsedCells(), (TGridRect{0, 1, 4, 8}));
}

TEST(ExGridStructure, ChosenRowsGoOrHideAndTheOthersToo) {
    struct Case {
        const char* name;
        void (TExStringGrid::*Op)();
        std::vector<std::string> left;
        int hidden;
    } cases[] = {
        {"remove chosen", &TExStringGrid::RemoveSelectedRows, {"0,1", "0,3", "0,5", "0,6", "0,7", "0,8", "0,9"}, 0},
        {"remove others", &TExStringGrid::RemoveUnSelectedRows, {"0,2", "0,4"}, 0},
        {"hide chosen", &TExStringGrid::HideSelectedRows, {"0,1", "0,3", "0,5", "0,6", "0,7", "0,8", "0,9"}, 2},
        {"hide others", &TExStringGrid::HideUnSelectedRows, {"0,2", "0,4"}, 7},
    };
    for (const Case& c : cases) {
        TExStringGrid g(nullptr);
        g.MouseActions().SetDisjunctRowSelect(true);
        Fill(g);
        g.SetRowSelect(2, true);
        g.SetRowSelect(4, true);
        (g.*c.Op)();
        EXPECT_EQ(Column(g, 0), c.left) << c.name;
        EXPECT_EQ(g.NumHiddenRows(), c.hidden) << c.name;
    }
    // Rows kept chosen stay chosen when the choice follows the rows.
    TExStringGrid g(nullptr);
    g.MouseActions().SetDisjunctRowSelect(true);
    g.MouseActions().SetRowSelectPersistent(true);
    Fill(g);
    g.SetRowSelect(3, true);
    g.RemoveUnSelectedRows();
    EXPECT_EQ(Column(g, 0), std::vector<std::string>{"0,3"});
    EXPECT_TRUE(g.GetRowSelect(1));
}

TEST(ExGridStructure, ColumnsGoByTheSelectionOrByTheirChoice) {
    TExStringGrid g(nullptr);
    g.SetColCount(8);
    Fill(g);
    g.SelectCells(2, 1, 4, 3);
    g.RemoveSelectedCols();
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.Cells(2, 1), u"5,1");

    TExStringGrid u(nullptr);
    u.SetColCount(8);
    Fill(u);
    u.SelectCells(3, 1, 4, 3);
    u.RemoveUnSelectedCols();
    // The fixed column and the chosen ones stay.
    EXPECT_EQ(u.ColCount(), 3);
    EXPECT_EQ(u.Cells(0, 1), u"0,1");
    EXPECT_EQ(u.Cells(1, 1), u"3,1");
    EXPECT_EQ(u.Cells(2, 1), u"4,1");

    TExStringGrid d(nullptr);
    d.SetColCount(8);
    d.MouseActions().SetDisjunctColSelect(true);
    Fill(d);
    d.SetColSelect(2, true);
    d.SetColSelect(5, true);
    d.RemoveSelectedCols();
    EXPECT_EQ(d.ColCount(), 6);
    EXPECT_EQ(d.Cells(2, 1), u"3,1");
    EXPECT_EQ(d.Cells(4, 1), u"6,1");
    EXPECT_EQ(d.ColSelectCount(), 0);
}

// Real columns c0 .. c8 named in row 0; hidden ones marked "h".
std::string RealColumns(TExStringGrid& g) {
    std::string s;
    for (int c = 0; c < g.TotalColCount(); ++c)
        s += (s.empty() ? "" : " ") + StringToUtf8(g.Cells(c, 0)) + (g.IsHiddenColumn(c) ? "h" : "");
    return s;
}

// The selection and the choice of columns are shown places: what goes is
// the real column shown at each chosen place. A hidden column, whether
// before, between or after the chosen places, is not seen chosen and stays.
template <class TGrid>
void RemoveChosenColumnsBehindHiddenOnes() {
    struct Case {
        const char* Name;
        std::vector<int> Hidden;  // real columns
        int Fixed;
        std::function<void(TExStringGrid&)> Act;  // chooses shown places and removes
        std::string Left;
    } cases[] = {
        {"one place after two hidden columns", {2, 3}, 1,
         [](TExStringGrid& g) {
             g.SelectCols(2, 1);
             g.RemoveSelectedCols();
         },
         "c0 c1 c2h c3h c5 c6 c7 c8"},
        {"a range across two hidden columns", {2, 3}, 1,
         [](TExStringGrid& g) {
             g.SelectCols(1, 3);
             g.RemoveSelectedCols();
         },
         "c0 c2h c3h c6 c7 c8"},
        {"a range with a hidden column inside", {5}, 1,
         [](TExStringGrid& g) {
             g.SelectCols(3, 4);
             g.RemoveSelectedCols();
         },
         "c0 c1 c2 c5h c8"},
        {"the columns around a range", {2, 7}, 1,
         [](TExStringGrid& g) {
             g.SelectCols(3, 2);
             g.RemoveUnSelectedCols();
         },
         "c0 c2h c4 c5 c7h"},
        {"columns chosen one by one", {1, 4}, 1,
         [](TExStringGrid& g) {
             g.MouseActions().SetDisjunctColSelect(true);
             for (int d : {1, 3, 4}) g.SetColSelect(d, true);
             g.RemoveSelectedCols();
         },
         "c0 c1h c3 c4h c7 c8"},
        {"the columns not chosen one by one", {3}, 1,
         [](TExStringGrid& g) {
             g.MouseActions().SetDisjunctColSelect(true);
             for (int d : {2, 5}) g.SetColSelect(d, true);
             g.RemoveUnSelectedCols();
         },
         "c0 c2 c3h c6"},
        // Every shown column chosen: the removal stops at the last shown
        // one, as ever; a range goes from its left end, columns chosen one
        // by one from the right.
        {"a range of every shown column", {2}, 0,
         [](TExStringGrid& g) {
             g.SelectCols(0, 8);
             g.RemoveSelectedCols();
         },
         "c2h c8"},
        {"every shown column chosen one by one", {2}, 0,
         [](TExStringGrid& g) {
             g.MouseActions().SetDisjunctColSelect(true);
             g.SelectCols(0, 8);
             g.RemoveSelectedCols();
         },
         "c0 c2h"},
        {"no column chosen, every other goes", {4}, 0,
         [](TExStringGrid& g) {
             g.MouseActions().SetDisjunctColSelect(true);
             g.RemoveUnSelectedCols();
         },
         "c0 c4h"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TGrid g(nullptr);
        g.SetColCount(9);
        g.SetRowCount(3);
        g.SetFixedCols(k.Fixed);
        for (int c = 0; c < 9; ++c) {
            g.SetCells(c, 0, u"c" + IntToStr(c));
            g.SetCells(c, 1, u"c" + IntToStr(c) + u"r1");
        }
        if constexpr (std::is_same_v<TGrid, TExColumnGrid>)
            for (int c = 0; c < 9; ++c) g.Columns().Items(c)->SetName(u"c" + IntToStr(c));
        for (int c : k.Hidden) g.HideColumn(c);
        k.Act(g);
        EXPECT_EQ(RealColumns(g), k.Left);
        // Each column's cells went or stayed with it.
        for (int c = 0; c < g.TotalColCount(); ++c) EXPECT_EQ(g.Cells(c, 1), g.Cells(c, 0) + u"r1") << c;
        if (g.MouseActions().DisjunctColSelect()) EXPECT_EQ(g.ColSelectCount(), 0);
        if constexpr (std::is_same_v<TGrid, TExColumnGrid>) {
            // The column items go with their columns.
            ASSERT_EQ(g.Columns().Count(), g.TotalColCount());
            for (int c = 0; c < g.TotalColCount(); ++c) EXPECT_EQ(g.Columns().Items(c)->Name(), g.Cells(c, 0)) << c;
        }
    }
}

TEST(ExGridStructure, ChosenColumnsGoAsTheUserSeesThemWithHiddenOnesBefore) {
    RemoveChosenColumnsBehindHiddenOnes<TExStringGrid>();
    RemoveChosenColumnsBehindHiddenOnes<TExColumnGrid>();
}

// A grid laid out at random, twice alike: its columns, some hidden (runs
// of them before, inside and after what is chosen), fixed columns, widths,
// colours, a merged area, a hidden row, and a choice of shown places, by a
// range or one by one (several ranges).
struct TColumnLayout {
    int Cols = 0, Rows = 0, Fixed = 0;
    std::vector<int> Widths;  // by real column
    std::vector<int> Hide;    // real columns, in the order hidden
    bool Merge = false;
    int MergeCol = 0, MergeRow = 0, SpanX = 0, SpanY = 0;
    int HiddenRow = -1;
    std::vector<std::pair<int, int>> Colours;  // real column, row
    bool OneByOne = false;
    int Left = 0, Count = 0;        // a range of shown places
    std::vector<int> Chosen;        // shown places chosen one by one
    bool Others = false;            // remove the columns not chosen

    explicit TColumnLayout(unsigned Seed) {
        std::mt19937 random(Seed);
        const auto pick = [&](int N) { return N <= 1 ? 0 : int(random() % unsigned(N)); };
        Cols = 3 + pick(12);
        Rows = 3 + pick(3);
        for (int c = 0; c < Cols; ++c) Widths.push_back(20 + pick(60));
        for (int k = pick(4); k > 0; --k)
            for (int c = pick(Cols), n = 1 + pick(3); n > 0 && c < Cols; --n, ++c) Hide.push_back(c);
        Merge = pick(3) == 0;
        MergeCol = pick(Cols - 1);
        MergeRow = 1 + pick(Rows - 1);
        SpanX = 1 + pick(std::min(3, Cols - MergeCol));
        SpanY = 1 + pick(std::min(2, Rows - MergeRow));
        if (pick(3) == 0) HiddenRow = 1 + pick(Rows - 1);
        for (int k = pick(4); k > 0; --k) Colours.emplace_back(pick(Cols), pick(Rows));
        const int shown = int(Shown().size());
        Fixed = std::min(pick(3), shown - 1);
        OneByOne = pick(2) == 1;
        for (int d = 0; d < shown; ++d)
            if (pick(2) == 1) Chosen.push_back(d);
        Left = Fixed + pick(shown - Fixed);
        Count = 1 + pick(shown - Left);
        Others = pick(2) == 1;
    }

    // The model: the real columns shown, in order, after the hiding (the
    // last shown column is never hidden).
    std::vector<int> Shown() const {
        std::vector<bool> hidden(size_t(Cols), false);
        int shown = Cols;
        for (int c : Hide)
            if (!hidden[size_t(c)] && shown >= 2) {
                hidden[size_t(c)] = true;
                --shown;
            }
        std::vector<int> real;
        for (int c = 0; c < Cols; ++c)
            if (!hidden[size_t(c)]) real.push_back(c);
        return real;
    }

    // The model: the real columns that go, ascending. The chosen places (or
    // the others past the fixed ones) are shown places: each stands for the
    // real column shown there, and no hidden column goes. When they are
    // every shown column the last shown one stays: the last of a range
    // (it goes from its left end), the first of columns chosen one by one
    // (they go from the right).
    std::vector<int> Gone() const {
        const std::vector<int> shown = Shown();
        std::vector<bool> chosen(shown.size(), false);
        if (OneByOne) {
            for (int d : Chosen)
                if (d >= Fixed) chosen[size_t(d)] = true;
        } else {
            for (int d = Left; d < Left + Count; ++d) chosen[size_t(d)] = true;
        }
        std::vector<int> gone;
        for (size_t d = Others ? size_t(Fixed) : 0; d < shown.size(); ++d)
            if (chosen[d] != Others) gone.push_back(shown[d]);
        if (!gone.empty() && gone.size() == shown.size()) {
            if (OneByOne || Others) gone.erase(gone.begin());
            else gone.pop_back();
        }
        return gone;
    }

    void Lay(TExStringGrid& g) const {
        g.SetColCount(Cols);
        g.SetRowCount(Rows);
        for (int c = 0; c < Cols; ++c) {
            g.SetColWidths(c, Widths[size_t(c)]);
            g.SetCells(c, 0, u"c" + IntToStr(c));
            for (int r = 1; r < Rows; ++r)
                if ((c + r) % 3 != 0) g.SetCells(c, r, u"c" + IntToStr(c) + u"r" + IntToStr(r));
        }
        for (const auto& [c, r] : Colours) g.SetColors(c, r, TColor(0x100 + 7 * c + r));
        if (Merge) g.MergeCells(MergeCol, MergeRow, SpanX, SpanY);
        for (int c : Hide) g.HideColumn(c);
        g.SetFixedCols(Fixed);
        if (HiddenRow >= 0) g.HideRow(HiddenRow);
        g.MouseActions().SetDisjunctColSelect(OneByOne);
        if (OneByOne)
            for (int d : Chosen) g.SetColSelect(d, true);
        else
            g.SelectCols(Left, Count);
    }

    std::string Describe() const {
        std::ostringstream s;
        s << Cols << " columns, " << Rows << " rows, " << Fixed << " fixed, hidden:";
        for (int c : Hide) s << " " << c;
        if (Merge) s << "; merged " << SpanX << "x" << SpanY << " at " << MergeCol << "," << MergeRow;
        s << "; hidden row " << HiddenRow << "; ";
        if (OneByOne) {
            s << "chosen places:";
            for (int d : Chosen) s << " " << d;
        } else {
            s << "range of " << Count << " places at " << Left;
        }
        s << (Others ? "; the others removed" : "; removed");
        return s.str();
    }
};

// What a user or a caller sees of the grid: its counts, fixed columns,
// current cell, anchor, selection and first column in view, the shown
// columns' real indexes and widths, every real column's cells with their
// colours and hidden marks, merged areas and the hidden rows' cells.
std::string SeenColumns(TExStringGrid& g) {
    std::ostringstream s;
    const TGridRect sel = g.Selection();
    s << "columns " << g.ColCount() << " (" << g.NumHiddenColumns() << " hidden), fixed " << g.FixedCols()
      << ", current " << g.Col() << "," << g.Row() << ", anchor " << g.Anchor().X << "," << g.Anchor().Y
      << ", selection " << sel.Left << "," << sel.Top << "-" << sel.Right << "," << sel.Bottom << ", first in view "
      << g.LeftCol() << ", chosen " << g.ColSelectCount() << "\n shown:";
    for (int d = 0; d < g.ColCount(); ++d) s << " " << g.RealColIndex(d) << "/" << g.ColWidths(d);
    s << "\n";
    for (int c = 0; c < g.TotalColCount(); ++c) {
        s << " " << c << (g.IsHiddenColumn(c) ? "h" : "") << ":";
        for (int r = 0; r < g.RowCount(); ++r) {
            s << " [" << StringToUtf8(g.Cells(c, r)) << "]";
            if (g.Colors(c, r) != clNone) s << "#" << int(g.Colors(c, r));
        }
        s << "\n";
    }
    WriteAreasAndHiddenRows(s, g);
    return s.str();
}

// Over generated grids: the columns left are the model's (names, hidden
// marks, widths), and the grid is the one that removing the model's real
// columns one at a time from the right leaves, every other thing kept as
// that removal keeps it.
TEST(ExGridStructure, ChosenColumnsGoAsTheModelSaysOverGeneratedGrids) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const TColumnLayout layout(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + layout.Describe());
        TExStringGrid g(nullptr), twin(nullptr);
        layout.Lay(g);
        layout.Lay(twin);
        if (layout.Others) g.RemoveUnSelectedCols();
        else g.RemoveSelectedCols();
        const std::vector<int> gone = layout.Gone();
        for (auto c = gone.rbegin(); c != gone.rend(); ++c) twin.RemoveCols(*c, 1);
        twin.ClearColSelect();

        std::string left, shownWidths;
        const std::vector<int> shown = layout.Shown();
        for (int c = 0; c < layout.Cols; ++c) {
            if (std::find(gone.begin(), gone.end(), c) != gone.end()) continue;
            const bool hidden = std::find(shown.begin(), shown.end(), c) == shown.end();
            left += (left.empty() ? "c" : " c") + std::to_string(c) + (hidden ? "h" : "");
            if (!hidden) shownWidths += " " + std::to_string(layout.Widths[size_t(c)]);
        }
        ASSERT_EQ(RealColumns(g), left);
        std::string widths;
        for (int d = 0; d < g.ColCount(); ++d) widths += " " + std::to_string(g.ColWidths(d));
        ASSERT_EQ(widths, shownWidths);
        ASSERT_EQ(SeenColumns(g), SeenColumns(twin));
    }
}

TEST(ExGridStructure, ClearingNormalRowsAndColumnsSparesTheFixedCells) {
    TExStringGrid g(nullptr);
    g.SetFixedRightCols(1);
    g.SetFixedFooters(1);
    Fill(g);
    int told = 0;
    g.OnCellsChanged = [&](TObject*, TRect) { ++told; };
    g.ClearNormalRows(2, 1);
    EXPECT_EQ(g.Cells(0, 2), u"0,2");
    EXPECT_EQ(g.Cells(1, 2), u"");
    EXPECT_EQ(g.Cells(3, 2), u"");
    EXPECT_EQ(g.Cells(4, 2), u"4,2");
    g.ClearNormalCols(3, 1);
    EXPECT_EQ(g.Cells(3, 0), u"3,0");
    EXPECT_EQ(g.Cells(3, 5), u"");
    EXPECT_EQ(g.Cells(3, 9), u"3,9");
    EXPECT_EQ(told, 2);
    // A whole clear leaves no properties and tells once.
    g.SetColors(2, 2, clRed);
    told = 0;
    g.ClearRect(0, 0, g.ColCount() - 1, g.RowCount() - 1);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(g.CellPropsAssigned(2, 2));
    EXPECT_EQ(g.UsedCells(), (TGridRect{0, 0, 0, 0}));
}

// Cells are kept by real column. The whole-grid and whole-row clears and
// ClearCols take real columns and report them as they are; a selection is
// in displayed columns and is emptied and reported at the real columns
// behind it, a hidden column between them keeping its cells.
TEST(ExGridStructure, ClearsWithAHiddenColumnEmptyAndReportRealColumns) {
    struct Case {
        const char* Name;
        std::function<void(TExStringGrid&)> Clear;
        std::vector<int> Cols;  // real columns emptied ...
        int Top, Bottom;        // ... in these rows
        TRect Told;
    } cases[] = {
        {"whole grid", [](TExStringGrid& g) { g.Clear(); }, {0, 1, 2, 3, 4, 5}, 0, 3, Rect(0, 0, 5, 3)},
        {"one row", [](TExStringGrid& g) { g.ClearRows(2, 1); }, {0, 1, 2, 3, 4, 5}, 2, 2, Rect(0, 2, 5, 2)},
        {"normal cells", [](TExStringGrid& g) { g.ClearNormalCells(); }, {1, 2, 3, 4, 5}, 1, 3, Rect(1, 1, 5, 3)},
        {"a real column", [](TExStringGrid& g) { g.ClearCols(3, 1); }, {3}, 0, 3, Rect(3, 0, 3, 3)},
        {"selection across the hidden column",
         [](TExStringGrid& g) {
             g.SetSelection(TGridRect{1, 1, 2, 2});
             g.ClearSelection();
         },
         {1, 3}, 1, 2, Rect(1, 1, 3, 2)},
        {"selection behind the hidden column",
         [](TExStringGrid& g) {
             g.SetSelection(TGridRect{3, 1, 4, 3});
             g.ClearSelection();
         },
         {4, 5}, 1, 3, Rect(4, 1, 5, 3)},
        {"disjunct columns",
         [](TExStringGrid& g) {
             g.MouseActions().SetDisjunctColSelect(true);
             g.SetColSelect(2, true);
             g.ClearSelection();
         },
         {3}, 0, 3, Rect(3, 0, 3, 3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(6);
        g.SetRowCount(4);
        Fill(g);
        g.HideColumn(2);
        std::vector<TRect> told;
        g.OnCellsChanged = [&](TObject*, TRect R) { told.push_back(R); };
        k.Clear(g);
        EXPECT_EQ(told, std::vector<TRect>{k.Told});
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 4; ++r) {
                const bool gone = r >= k.Top && r <= k.Bottom &&
                                  std::find(k.Cols.begin(), k.Cols.end(), c) != k.Cols.end();
                EXPECT_EQ(g.Cells(c, r), gone ? String() : IntToStr(c) + u"," + IntToStr(r)) << c << "," << r;
            }
    }
}

// Every cell by real column, row by row: its text, a box with its state
// and a colour of its own.
std::string Cells(TExStringGrid& g) {
    std::string s;
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.TotalColCount(); ++c) {
            s += " [" + StringToUtf8(g.Cells(c, r));
            if (g.HasCheckBox(c, r)) s += g.IsChecked(c, r) ? " x" : " o";
            if (g.Colors(c, r) != g.Colors(0, 0)) s += " #" + std::to_string(int(g.Colors(c, r)));
            s += "]";
        }
        s += "\n";
    }
    return s;
}

// Rows taken out of the grid (by a filter, or hidden) keep their cells by
// real column: a column inserted, removed or moved while they are out
// changes them as it changes the shown rows, so that each row comes back
// with its texts, boxes and colours in their columns. The twin grid makes
// the same change with every row shown.
TEST(ExGridStructure, RowsOutOfTheGridTakeEveryColumnChange) {
    struct THiding {
        const char* Name;
        std::function<void(TExStringGrid&)> Out, Back;
    } hidings[] = {
        {"filtered",
         [](TExStringGrid& g) {
             g.Filter().GetColFilter(1)->SetCondition(u"1,1|1,3|1,6");
             g.SetFilterActive(true);
         },
         [](TExStringGrid& g) { g.SetFilterActive(false); }},
        {"filtered twice",
         [](TExStringGrid& g) {
             g.Filter().GetColFilter(1)->SetCondition(u"!1,2");
             g.SetFilterActive(true);
             g.Filter().GetColFilter(1)->SetCondition(u"!1,5");
             g.Tools().ApplyFilter();
         },
         [](TExStringGrid& g) {
             g.Tools().RemoveAllFilters();
         }},
        {"hidden",
         [](TExStringGrid& g) {
             g.HideRows(2, 3);
             g.HideRow(5);
         },
         [](TExStringGrid& g) { g.UnHideRowsAll(); }},
    };
    struct TChange {
        const char* Name;
        std::function<void(TExStringGrid&)> Make;
    } changes[] = {
        {"insert a column", [](TExStringGrid& g) { g.InsertCols(1, 1); }},
        {"insert two columns after the box", [](TExStringGrid& g) { g.InsertCols(4, 2); }},
        {"insert a column at the end", [](TExStringGrid& g) { g.InsertCols(g.TotalColCount(), 1); }},
        {"remove the first data column", [](TExStringGrid& g) { g.RemoveCols(1, 1); }},
        {"remove the box's column and the next", [](TExStringGrid& g) { g.RemoveCols(3, 2); }},
        {"remove the last column", [](TExStringGrid& g) { g.RemoveCols(g.TotalColCount() - 1, 1); }},
        {"remove the last column and add one",
         [](TExStringGrid& g) {
             g.RemoveCols(g.TotalColCount() - 1, 1);
             g.InsertCols(g.TotalColCount(), 1);
         }},
        {"remove the hidden column", [](TExStringGrid& g) { g.RemoveCols(2, 1); }},
        {"move a column right", [](TExStringGrid& g) { g.MoveColumn(1, 3); }},
        {"move a column left", [](TExStringGrid& g) { g.MoveColumn(4, 1); }},
        {"swap two columns", [](TExStringGrid& g) { g.SwapColumns(1, 4); }},
    };
    auto make = [](TExStringGrid& g, bool HideCol) {
        g.SetColCount(6);
        g.SetRowCount(7);
        Fill(g);
        for (int r = 1; r < 7; ++r) {
            g.AddCheckBox(3, r, r % 2 == 0);
            g.SetColors(4, r, TColor(0x100 + r));
        }
        if (HideCol) g.HideColumn(2);
    };
    for (const bool hideCol : {false, true})
        for (const THiding& h : hidings)
            for (const TChange& k : changes) {
                if (!hideCol && std::string(k.Name) == "remove the hidden column") continue;
                SCOPED_TRACE(std::string(h.Name) + ", " + k.Name + (hideCol ? ", column 2 hidden" : ""));
                TExStringGrid g(nullptr), twin(nullptr);
                make(g, hideCol);
                make(twin, hideCol);
                h.Out(g);
                ASSERT_GT(g.NumHiddenRows(), 0);
                k.Make(g);
                h.Back(g);
                k.Make(twin);
                ASSERT_EQ(g.NumHiddenRows(), 0);
                EXPECT_EQ(Cells(g), Cells(twin));
            }
}

TEST(ExGridStructure, TrimmingAndColouringRanges) {
    TExStringGrid g(nullptr);
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } texts[] = {{u"  a b  ", u"a b"}, {u"\t\r\nx\x01", u"x"}, {u"", u""}, {u"y", u"y"}};
    for (int i = 0; i < 4; ++i) g.SetCells(1, i + 1, texts[i].in);
    g.SetCells(2, 1, u" kept ");
    g.TrimColumn(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.Cells(1, i + 1), texts[i].out) << i;
    EXPECT_EQ(g.Cells(2, 1), u" kept ");
    g.TrimRow(1);
    EXPECT_EQ(g.Cells(2, 1), u"kept");
    g.SetCells(4, 9, u" end ");
    g.TrimAll();
    EXPECT_EQ(g.Cells(4, 9), u"end");

    g.ColorRect(1, 2, 2, 3, clRed);
    EXPECT_EQ(g.Colors(1, 2), clRed);
    EXPECT_EQ(g.Colors(2, 3), clRed);
    EXPECT_NE(g.Colors(3, 3), clRed);
    g.ColorRect(3, 5, 3, 4, clBlue);  // upside down: nothing
    EXPECT_NE(g.Colors(3, 5), clBlue);

    g.SetCells(1, 1, u"|\\wide");
    EXPECT_TRUE(g.IsWideCell(1, 1));
    g.SetCells(1, 1, u"|wide");
    EXPECT_FALSE(g.IsWideCell(1, 1));
}

TEST(ExGridStructure, AWholeCheckBoxColumnChecksAndGoes) {
    TExStringGrid g(nullptr);
    g.AddCheckBoxColumn(2);
    std::vector<int> changed;
    g.OnCheckBoxChange = [&](TObject*, int, int ARow, bool State) {
        if (State) changed.push_back(ARow);
    };
    g.SetCheckBoxState(2, 4, true);
    changed.clear();
    g.CheckAll(2);
    // Only the boxes that were unchecked report a change.
    EXPECT_EQ(changed.size(), 8u);
    for (int r = 1; r < 10; ++r) EXPECT_TRUE(g.IsChecked(2, r)) << r;
    g.UnCheckAll(2);
    for (int r = 1; r < 10; ++r) EXPECT_FALSE(g.IsChecked(2, r)) << r;
    g.RemoveCheckBoxColumn(2);
    for (int r = 0; r < 10; ++r) EXPECT_FALSE(g.HasCheckBox(2, r)) << r;
}

TEST(ExGridStructure, ScreenPointsFindTheirCells) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 400);
    TExStringGrid* g = new TExStringGrid(&form);
    g->SetParent(&form);
    g->SetBounds(10, 10, 400, 250);
    form.Show();
    const TRect r = g->CellRect(2, 3);
    int c = -1, w = -1;
    g->ScreenToCell(g->ClientToScreen({r.Left + 3, r.Top + 3}), c, w);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(w, 3);
    g->ScreenToCell(g->ClientToScreen({g->ClientWidth() - 2, g->ClientHeight() - 2}), c, w);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(w, -1);
}

}  // namespace

// Rows and columns go in at once, up to 2^24 and not one beyond: a count
// too large is refused before anything changes, and the texts after the
// place move on by the count.
TEST(ExGridStructure, RowsAndColumnsAreInsertedAtOnceUpToTheGridsLimit) {
    struct Case {
        const char* Name;
        bool Columns;
    } cases[] = {{"rows", false}, {"columns", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetCells(1, 1, u"before");
        g.SetCells(2, 2, u"after");
        auto count = [&] { return c.Columns ? g.ColCount() : g.RowCount(); };
        auto insert = [&](int N) { c.Columns ? g.InsertCols(2, N) : g.InsertRows(2, N); };
        auto at = [&](int I) { return c.Columns ? g.Cells(I, 2) : g.Cells(2, I); };
        const int was = count();
        insert(3);
        EXPECT_EQ(count(), was + 3);
        EXPECT_EQ(at(2), u"");
        EXPECT_EQ(at(5), u"after");
        // Nothing right of (below) the place from here on: a text at column
        // 2^24 would cost its row half a gigabyte in the store.
        c.Columns ? g.SetCells(5, 2, u"") : g.SetCells(2, 5, u"");
        for (const int n : {GridExtentLimit - was - 2, INT_MAX}) {
            try {
                insert(n);
                ADD_FAILURE() << "no error for " << n;
            } catch (const EInvalidGridOperation& e) {
                // The refusal names the counts the grid would have.
                const long long grown = (long long)was + 3 + n;
                const String counts = c.Columns ? IntToStr(grown) + u" columns by " + IntToStr(g.RowCount()) + u" rows"
                                                : IntToStr(g.ColCount()) + u" columns by " + IntToStr(grown) + u" rows";
                EXPECT_EQ(e.Message(),
                          u"Grid too large for operation: " + counts + u", where a grid holds at most 16777216 of each");
            }
            EXPECT_EQ(count(), was + 3);
        }
        insert(GridExtentLimit - was - 3);
        EXPECT_EQ(count(), GridExtentLimit);
        EXPECT_EQ(g.Cells(1, 1), u"before");
    }
}

namespace {

// A wide grid's real columns as the user expects them: each column's name
// (its text in row 1) and whether it is hidden. The same changes are made
// to it as to the grid.
struct TWideModel {
    struct TCol {
        String Name;
        bool Hidden;
    };
    std::vector<TCol> Cols;

    int Shown() const {
        int n = 0;
        for (const TCol& c : Cols) n += c.Hidden ? 0 : 1;
        return n;
    }
    int Real(int Displ) const {
        for (int c = 0, d = 0; c < int(Cols.size()); ++c)
            if (!Cols[std::size_t(c)].Hidden && d++ == Displ) return c;
        return -1;
    }
    void Insert(int At, int Count) { Cols.insert(Cols.begin() + At, std::size_t(Count), TCol{String(), false}); }
    void Remove(int At) { Cols.erase(Cols.begin() + At); }
    void Move(int From, int To) {
        const TCol c = Cols[std::size_t(From)];
        Cols.erase(Cols.begin() + From);
        Cols.insert(Cols.begin() + To, c);
    }
    // The shown columns past the first Count go; the hidden ones stay.
    void CutShown(int Count) {
        std::vector<TCol> kept;
        int shown = 0;
        for (const TCol& c : Cols)
            if (c.Hidden || shown++ < Count) kept.push_back(c);
        Cols = kept;
    }
};

// The texts of row 1 that a save of the shown columns writes, as CSV.
String ShownLine(const TWideModel& M) {
    String line;
    bool first = true;
    for (const TWideModel::TCol& c : M.Cols) {
        if (c.Hidden) continue;
        if (!first) line += u",";
        first = false;
        line += c.Name.empty() ? String(u"\"\"") : c.Name;
    }
    return line;
}

// The first way in which the grid differs from the model: its counts, a
// real column's flag or text, a shown column's place, the CSV of the shown
// columns, or the columns all shown again; empty when it agrees.
std::string WideDisagreement(TExStringGrid& G, const TWideModel& M, const TempDir& T) {
    std::ostringstream s;
    if (G.ColCount() != M.Shown() || G.TotalColCount() != int(M.Cols.size())) {
        s << "shows " << G.ColCount() << " of " << G.TotalColCount() << " columns, not " << M.Shown() << " of "
          << M.Cols.size();
        return s.str();
    }
    for (int c = 0; c < G.TotalColCount(); ++c) {
        const TWideModel::TCol& col = M.Cols[std::size_t(c)];
        if (G.IsHiddenColumn(c) != col.Hidden || G.GetCellEx(c, 1) != col.Name) {
            s << "real column " << c << " holds \"" << StringToUtf8(G.GetCellEx(c, 1)) << "\""
              << (G.IsHiddenColumn(c) ? ", hidden" : "") << ", not \"" << StringToUtf8(col.Name) << "\""
              << (col.Hidden ? ", hidden" : "");
            return s.str();
        }
    }
    for (int d = 0; d < G.ColCount(); ++d)
        if (G.RealColIndex(d) != M.Real(d) || G.DisplColIndex(M.Real(d)) != d) {
            s << "shown column " << d << " maps to real column " << G.RealColIndex(d) << ", not " << M.Real(d);
            return s.str();
        }
    G.Tools().SaveToCSV(Utf8ToString(T.file("wide.csv")));
    const std::vector<String> lines = SplitString(Utf8ToString(T.read("wide.csv")), u'\n');
    if (lines.size() < 2 || TrimRight(lines[1]) != ShownLine(M)) return "the CSV of the shown columns differs";
    try {
        G.UnHideColumnsAll();
    } catch (const Exception& e) {
        return "showing every column raised " + StringToUtf8(e.Message());
    }
    for (int d = 0; d < int(M.Cols.size()); ++d)
        if (G.Cells(d, 1) != M.Cols[std::size_t(d)].Name) {
            s << "shown again, column " << d << " holds \"" << StringToUtf8(G.Cells(d, 1)) << "\"";
            return s.str();
        }
    return std::string();
}

}  // namespace

// Any column can be hidden, wherever it stands: past the first 512 a hidden
// column keeps its cells, keeps out of every shown place and moves with
// each change of structure, and the columns after it stay reachable.
TEST(ExGridStructure, HiddenColumnsOfAWideGridFollowEveryChangeOfStructure) {
    constexpr int Wide = 600;
    struct TChange {
        const char* Name;
        std::function<void(TExStringGrid&, TWideModel&)> Make;
    };
    // Displayed columns for MoveColumn, real ones for the rest, as the grid takes them.
    const TChange changes[] = {
        {"a column inserted in front",
         [](TExStringGrid& g, TWideModel& m) {
             g.InsertCols(0, 1);
             m.Insert(0, 1);
         }},
        {"two columns inserted just before column 511",
         [](TExStringGrid& g, TWideModel& m) {
             g.InsertCols(510, 2);
             m.Insert(510, 2);
         }},
        {"a column inserted at the end",
         [](TExStringGrid& g, TWideModel& m) {
             m.Insert(g.TotalColCount(), 1);
             g.InsertCols(g.TotalColCount(), 1);
         }},
        {"a column removed in front",
         [](TExStringGrid& g, TWideModel& m) {
             g.RemoveCols(1, 1);
             m.Remove(1);
         }},
        {"the hidden column 511 removed",
         [](TExStringGrid& g, TWideModel& m) {
             g.RemoveCols(511, 1);
             m.Remove(511);
         }},
        {"a column moved from the front past 512",
         [](TExStringGrid& g, TWideModel& m) {
             m.Move(m.Real(1), m.Real(580));
             g.MoveColumn(1, 580);
         }},
        {"a column moved from past 512 to the front",
         [](TExStringGrid& g, TWideModel& m) {
             m.Move(m.Real(580), m.Real(1));
             g.MoveColumn(580, 1);
         }},
        {"the shown columns cut to 505",
         [](TExStringGrid& g, TWideModel& m) {
             g.SetColCount(505);
             m.CutShown(505);
         }},
        {"the shown columns cut and grown again",
         [](TExStringGrid& g, TWideModel& m) {
             g.SetColCount(520);
             m.CutShown(520);
             g.SetColCount(530);
             m.Insert(int(m.Cols.size()), 530 - m.Shown());
         }},
        {"column 590 hidden, 511 shown again",
         [](TExStringGrid& g, TWideModel& m) {
             g.HideColumn(590);
             m.Cols[590].Hidden = true;
             g.UnHideColumn(511);
             m.Cols[511].Hidden = false;
         }},
    };
    struct THidden {
        const char* Name;
        std::vector<int> Cols;
    } hiddens[] = {{"columns 5 and 511 hidden", {5, 511}}, {"columns 5, 511, 530 and 599 hidden", {5, 511, 530, 599}}};
    TempDir t;
    for (const THidden& h : hiddens)
        for (const TChange& k : changes) {
            SCOPED_TRACE(std::string(h.Name) + ", " + k.Name);
            TExStringGrid g(nullptr);
            g.SetColCount(Wide);
            g.SetRowCount(2);
            TWideModel m;
            for (int c = 0; c < Wide; ++c) {
                g.SetCellEx(c, 1, u"c" + IntToStr(c));
                m.Cols.push_back({u"c" + IntToStr(c), false});
            }
            for (int c : h.Cols) {
                g.HideColumn(c);
                m.Cols[std::size_t(c)].Hidden = true;
            }
            k.Make(g, m);

            EXPECT_EQ(WideDisagreement(g, m, t), "");
        }
}

namespace {

// The grid whose rows not selected go, or hide, one at a time from the
// bottom, as before they went run by run: the model of the runs over
// generated grids. Which rows are selected, and which are data rows, is
// read before the first goes (the walk before read both again after each
// row: the selection moves as rows go, so a selected row could go and one
// not selected stay, and the fixed rows went too once the data rows were
// gone).
class TOneRowAtATimeGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    std::vector<bool> Chosen(int End) {
        std::vector<bool> chosen;
        for (int r = 0; r < End; ++r) chosen.push_back(r >= FixedRows() && GetRowSelect(RowSelectIndex(r)));
        return chosen;
    }
    void RemoveUnSelectedRowByRow() {
        BeginUpdate();
        const std::vector<bool> chosen = Chosen(RowCount() - FixedFooters());
        for (int r = RowCount() - FixedFooters() - 1, first = FixedRows(); r >= first; --r)
            if (!chosen[size_t(r)]) RemoveRowsInternal(r, 1);
        if (MouseActions().RowSelectPersistent()) SelectRows(FixedRows(), RowCount() - FixedRows());
        else ClearRowSelect();
        EndUpdate();
    }
    void HideUnSelectedRowByRow() {
        BeginUpdate();
        const std::vector<bool> chosen = Chosen(RowCount());
        for (int r = RowCount() - 1, first = FixedRows(); r >= first; --r)
            if (!chosen[size_t(r)]) HideRow(RealRowIndex(r));
        EndUpdate();
    }
};

// A small grid of texts "c,r" with hidden rows, a footer, and rows chosen
// by the selection or one by one, from Seed; both twins get the same.
void MakeChosenRows(TExStringGrid& g, unsigned Seed) {
    std::mt19937 rnd(Seed);
    const auto pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rnd); };
    const int rows = pick(2, 14);
    g.SetColCount(2);
    g.SetRowCount(rows);
    g.SetFixedRows(pick(0, std::min(2, rows - 1)));
    Fill(g);
    if (rows - g.FixedRows() > 2 && pick(0, 2) == 0) g.SetFixedFooters(1);
    g.MouseActions().SetRowSelectPersistent(pick(0, 1) == 1);
    for (int k = pick(0, 2); k > 0 && g.RowCount() > 2; --k) {
        const int from = pick(g.FixedRows(), g.RowCount() - 1);
        g.HideRows(g.RealRowIndex(from), g.RealRowIndex(std::min(g.RowCount() - 1, from + pick(0, 2))));
    }
    if (pick(0, 1) == 1) {
        g.MouseActions().SetDisjunctRowSelect(true);
        for (int r = 0; r < g.AllRowCount(); ++r)
            if (pick(0, 2) == 0) g.SetRowSelect(r, true);
    } else {
        const int top = pick(0, g.RowCount() - 1), bottom = pick(top, g.RowCount() - 1);
        g.SetSelection(TGridRect{0, top, 1, bottom});
    }
}

// What a user sees of the grid afterwards: its counts, each real row's
// texts and whether it hides, and the rows chosen.
std::string RowsSeen(TExStringGrid& g) {
    std::ostringstream s;
    s << g.RowCount() << " rows, " << g.NumHiddenRows() << " hidden, fixed " << g.FixedRows() << "+"
      << g.FixedFooters() << ":";
    for (int r = 0; r < g.AllRowCount(); ++r)
        s << " " << StringToUtf8(g.AllCells(1, r)) << (g.IsHiddenRow(r) ? "(h)" : "");
    s << " | chosen:";
    for (int r = 0; r < g.AllRowCount(); ++r)
        if (g.GetRowSelect(r)) s << " " << r;
    return s.str();
}

}  // namespace

// Removing or hiding the rows not selected takes each run of them in one
// step (millions one at a time took minutes): over generated grids, with
// hidden rows, footers, and rows chosen by the selection or one by one,
// the rows left, hidden and chosen are those the row-by-row walk left.
TEST(ExGridStructure, RowsNotSelectedGoOrHideRunByRunAsTheyDidRowByRow) {
    for (const bool hide : {false, true})
        for (unsigned seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE(std::string(hide ? "hide" : "remove") + ", seed " + std::to_string(seed));
            TOneRowAtATimeGrid runs(nullptr), model(nullptr);
            MakeChosenRows(runs, seed);
            MakeChosenRows(model, seed);
            ASSERT_EQ(RowsSeen(runs), RowsSeen(model));
            std::string byRuns, byRows;
            try {
                hide ? runs.HideUnSelectedRows() : runs.RemoveUnSelectedRows();
            } catch (const Exception& e) {
                byRuns = "refused: " + StringToUtf8(e.Message());
            }
            try {
                hide ? model.HideUnSelectedRowByRow() : model.RemoveUnSelectedRowByRow();
            } catch (const Exception& e) {
                byRows = "refused: " + StringToUtf8(e.Message());
            }
            EXPECT_EQ(byRuns, byRows);
            EXPECT_EQ(RowsSeen(runs), RowsSeen(model));
        }
}
