// Several rows removed at once end as the same rows removed one at a time:
// hidden rows among and after them keep their places among the rows left,
// with their heights and marks; RemoveDuplicates leaves the footer rows.
#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include "RowRemovalTwins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A header row 0 and rows "r1" .. "rN" below it, each row r Height(r) high.
int Height(int r) { return 20 + r; }

void Named(TExStringGrid& g, int Rows) {
    g.SetColCount(3);
    g.SetRowCount(Rows + 1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int r = 1; r <= Rows; ++r) {
        g.SetCells(0, r, u"r" + IntToStr(r));
        g.SetRowHeights(r, Height(r));
    }
}

// The names of the rows below the header, and the marked ones among them.
std::vector<std::string> Names(TExStringGrid& g) {
    std::vector<std::string> n;
    for (int r = 1; r < g.RowCount(); ++r) n.push_back(StringToUtf8(g.Cells(0, r)));
    return n;
}

TEST(ExGridRowRemoval, HiddenRowsAmongTheRemovedOnesComeBackWhereTheyStood) {
    struct TCase {
        const char* Name;
        int Rows;
        int Footers;  // the last rows are footers, named "Sum"
        std::vector<int> Hidden;
        std::vector<int> Marked;  // rows marked modified, hidden ones among them
        int At, Count;
        std::vector<std::string> Shown;  // the rows shown after the removal
        std::vector<std::string> All;    // the rows after every hidden one is shown again
    };
    const TCase cases[] = {
        {"one hidden row between two removed", 12, 0, {4}, {4, 6}, 3, 2,
         {"r1", "r2", "r6", "r7", "r8", "r9", "r10", "r11", "r12"},
         {"r1", "r2", "r4", "r6", "r7", "r8", "r9", "r10", "r11", "r12"}},
        // RemoveRows(2, 5) takes r2, r4, r5, r7 and r8 from among r3, r6 and r9.
        {"three hidden rows among and after the removed", 12, 0, {3, 6, 9}, {6, 10}, 2, 5,
         {"r1", "r10", "r11", "r12"},
         {"r1", "r3", "r6", "r9", "r10", "r11", "r12"}},
        {"a hidden row among the removed above a footer", 10, 1, {5}, {5}, 4, 5,
         {"r1", "r2", "r3", "Sum"},
         {"r1", "r2", "r3", "r5", "Sum"}},
        {"hidden rows before and after the removed", 10, 0, {2, 8}, {2, 8}, 3, 3,
         {"r1", "r3", "r7", "r9", "r10"},
         {"r1", "r2", "r3", "r7", "r8", "r9", "r10"}},
        {"two hidden rows side by side among the removed", 10, 0, {4, 5}, {5}, 3, 3,
         {"r1", "r2", "r8", "r9", "r10"},
         {"r1", "r2", "r4", "r5", "r8", "r9", "r10"}},
        {"every shown row after the first removed", 8, 0, {3, 6}, {6}, 2, 10,
         {"r1"},
         {"r1", "r3", "r6"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        Named(g, c.Rows);
        for (int f = 0; f < c.Footers; ++f) g.SetCells(0, c.Rows - f, u"Sum");
        g.SetFixedFooters(c.Footers);
        // A merged area above the removed rows keeps its span.
        g.MergeCells(1, 1, 2, 1);
        g.ShowModified().SetEnabled(true);
        for (int r : c.Marked) g.SetRowModified(r, true);
        for (auto it = c.Hidden.rbegin(); it != c.Hidden.rend(); ++it) g.HideRow(*it);

        g.RemoveRows(c.At, c.Count);

        EXPECT_EQ(Names(g), c.Shown);
        EXPECT_EQ(g.NumHiddenRows(), int(c.Hidden.size()));
        EXPECT_NO_THROW(g.UnHideRowsAll());
        EXPECT_EQ(Names(g), c.All);
        if (Names(g) != c.All) continue;
        EXPECT_EQ(g.FixedFooters(), c.Footers);
        EXPECT_EQ(g.CellSpan(1, 1), (TPoint{1, 0}));
        std::vector<std::string> marked, wantMarked;
        for (int r = 1; r < g.RowCount(); ++r) {
            const std::string name = StringToUtf8(g.Cells(0, r));
            if (name != "Sum") EXPECT_EQ(g.RowHeights(r), Height(std::stoi(name.substr(1)))) << name;
            if (g.RowModified(r)) marked.push_back(name);
        }
        for (int r : c.Marked)
            if (std::find(c.All.begin(), c.All.end(), "r" + std::to_string(r)) != c.All.end())
                wantMarked.push_back("r" + std::to_string(r));
        EXPECT_EQ(marked, wantMarked);
    }
}

// The footer rows are no data: RemoveDuplicates neither compares nor
// removes them, and the empty data rows it closes up stop above them.
TEST(ExGridRowRemoval, RemoveDuplicatesLeavesTheFooterRows) {
    struct TCase {
        const char* Name;
        std::vector<const char16_t*> Data;
        std::vector<const char16_t*> Footers;
        std::vector<const char16_t*> Left;  // data rows and then footers
    };
    const TCase cases[] = {
        {"an empty footer under an empty data row", {u"a", u"", u"b", u"a", u"c"}, {u""}, {u"a", u"", u"b", u"c", u""}},
        {"a footer that a data row also holds", {u"Sum", u"b"}, {u"Sum"}, {u"Sum", u"b", u"Sum"}},
        {"empty data rows over an empty footer", {u"a", u"b", u"", u""}, {u""}, {u"a", u"b", u"", u""}},
        {"two footers, one a duplicate", {u"a", u"a", u"b"}, {u"b", u""}, {u"a", u"b", u"b", u""}},
        {"only empty data rows", {u"", u""}, {u"", u""}, {u"", u"", u""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        const int data = int(c.Data.size()), footers = int(c.Footers.size());
        g.SetColCount(2);
        g.SetRowCount(1 + data + footers);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        g.SetFixedFooters(footers);
        for (int i = 0; i < data; ++i) g.SetCells(1, 1 + i, c.Data[size_t(i)]);
        for (int i = 0; i < footers; ++i) {
            g.SetCells(1, 1 + data + i, c.Footers[size_t(i)]);
            g.SetCells(0, 1 + data + i, u"footer " + IntToStr(i));
        }

        g.RemoveDuplicates(1, false);

        EXPECT_EQ(g.RowCount(), 1 + int(c.Left.size()));
        if (g.RowCount() != 1 + int(c.Left.size())) continue;
        for (int i = 0; i < int(c.Left.size()); ++i) EXPECT_EQ(g.Cells(1, 1 + i), c.Left[size_t(i)]) << i;
        // The footers are the same rows, still last.
        for (int i = 0; i < footers; ++i)
            EXPECT_EQ(g.Cells(0, g.RowCount() - footers + i), u"footer " + IntToStr(i)) << i;
        EXPECT_EQ(g.FixedFooters(), footers);
    }
}

// Nor does RemoveCheckedRows: the footer rows stay, boxes or none, checked
// or not, and the last data row stays a data row. RemoveCheckedRows(col,
// false) took the footers without boxes and made the last data row the
// footer.
TEST(ExGridRowRemoval, RemoveCheckedRowsLeavesTheFooterRows) {
    enum TBox { None, Unchecked, Checked };
    struct TCase {
        const char* Name;
        bool RemoveChecked;
        std::vector<TBox> Data, Footers;
        std::vector<int> Left;  // the data rows left, by their number
    };
    const TCase cases[] = {
        {"unchecked taken, footer without a box", false, {Checked, Unchecked, Checked}, {None}, {1, 3}},
        {"unchecked taken, two footers without boxes", false, {Checked, None, Checked}, {None, None}, {1, 3}},
        {"unchecked taken, an unchecked footer", false, {Unchecked, Checked}, {Unchecked}, {2}},
        {"checked taken, a checked footer", true, {Checked, Unchecked, Checked}, {Checked}, {2}},
        {"checked taken, every data row checked", true, {Checked, Checked}, {Checked, None}, {}},
        {"unchecked taken, no box at all", false, {None, None}, {None}, {}},
        {"unchecked taken, every data row checked", false, {Checked, Checked}, {None}, {1, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        const int data = int(c.Data.size()), footers = int(c.Footers.size());
        g.SetColCount(3);
        g.SetRowCount(1 + data + footers);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        g.SetFixedFooters(footers);
        const auto box = [&](int r, TBox b) {
            if (b != None) g.AddCheckBox(2, r, b == Checked);
        };
        for (int i = 0; i < data; ++i) {
            g.SetCells(1, 1 + i, u"d" + IntToStr(1 + i));
            box(1 + i, c.Data[size_t(i)]);
        }
        for (int i = 0; i < footers; ++i) {
            g.SetCells(1, 1 + data + i, u"footer " + IntToStr(i));
            box(1 + data + i, c.Footers[size_t(i)]);
        }

        g.RemoveCheckedRows(2, c.RemoveChecked);

        const int left = int(c.Left.size());
        EXPECT_EQ(g.RowCount(), 1 + left + footers);
        if (g.RowCount() != 1 + left + footers) continue;
        for (int i = 0; i < left; ++i) EXPECT_EQ(g.Cells(1, 1 + i), u"d" + IntToStr(c.Left[size_t(i)])) << i;
        for (int i = 0; i < footers; ++i) EXPECT_EQ(g.Cells(1, 1 + left + i), u"footer " + IntToStr(i)) << i;
        EXPECT_EQ(g.FixedFooters(), footers);
    }
}

// Generated layouts, each with its own operations: rows hidden before,
// among and after the removed ones, a filter, footers, merged cells,
// heights, marks, chosen rows, boxes and undo. A removal in one step must
// leave the grid as removing the rows one at a time does.
TEST(ExGridRowRemoval, OneStepIsTheSameAsOneRowAtATime) {
    constexpr unsigned Seeds = 1500;
    constexpr int StepBytes = 160;
    for (unsigned seed = 1; seed <= Seeds; ++seed) {
        TExStringGrid a(nullptr);
        TOneRowAtATimeGrid b(nullptr);
        std::mt19937 random(seed);
        std::string choices(StepBytes, '\0');
        for (char& c : choices) c = char(random() & 0xFF);
        ASSERT_EQ(RunRowRemovalTwins(a, b, choices), "") << "seed " << seed;
    }
}

}  // namespace
