// Rows that hold no cell: the sort, the filter and the find answer them
// alike and go from held row to held row, unless something answers by
// row, which every one of them then hears of.
#include "grid/ExGrid.h"

#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Counts the cells a search tests (it is told before each) and the formats
// a sort asks for.
class TCountingGrid : public TExStringGrid {
public:
    TCountingGrid() : TExStringGrid(nullptr) {
        OnGetFormat = [this](TObject*, int, TSortStyle&, String&, String&) { ++FormatsAsked; };
    }
    long long CellsTested = 0, FormatsAsked = 0;
    void ExportNotification(int AState, int ARow) override {
        if (AState == 1) ++CellsTested;
        TExStringGrid::ExportNotification(AState, ARow);
    }
};

// The grid's own text of 8 columns by Rows rows, its cells (if any) in the
// four corners: "b" and "a" in the first row, "a" and "c" in the last.
void LoadDeclared(TExStringGrid& G, int Rows, bool Corners) {
    String t = u"8," + IntToStr(Rows) + u"\r\n";
    if (Corners) {
        const String last = IntToStr(Rows - 1);
        t += u"0,0,b\r\n7,0,a\r\n0," + last + u",a\r\n7," + last + u",c\r\n";
    }
    TMemoryStream s;
    s.WriteBytes(StringToUtf16LE(t));
    s.SetPosition(0);
    G.Tools().LoadFromStream(s);
}

constexpr int kRows = 1 << 20;  // far more rows than cells

// A sort with an event that gives each column its format (it knows no row)
// sorts the held rows around the rows without cells: it asks for formats
// for the held rows' cells, not for every row.
TEST(ExGridRowsWithoutCells, ASortWithAFormatEventAsksForTheHeldRowsOnly) {
    struct {
        bool Corners;
        TSortDirection Dir;
        int RowOfA;  // where the last row's "a" and "c" go; -1 without cells
    } const cases[] = {
        {true, sdDescending, 1},
        {true, sdAscending, kRows - 1},  // empty cells first
        {false, sdDescending, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "corners " << c.Corners << " direction " << int(c.Dir));
        TCountingGrid g;
        LoadDeclared(g, kRows, c.Corners);
        ASSERT_EQ(g.RowCount(), kRows);
        g.InitSortXRef();
        g.Tools().Sort(0, c.Dir);
        EXPECT_LT(g.FormatsAsked, 1000);
        if (c.RowOfA < 0) continue;
        EXPECT_EQ(g.GetGridCell(0, c.RowOfA), u"a");
        EXPECT_EQ(g.GetGridCell(7, c.RowOfA), u"c");
        EXPECT_EQ(g.GetGridCell(0, 0), u"b");  // the fixed row stays
        g.QUnSort();
        EXPECT_EQ(g.GetGridCell(0, kRows - 1), u"a");
        EXPECT_EQ(g.GetGridCell(7, kRows - 1), u"c");
    }
}

// A search of the hidden rows too, in a grid that hides none, searches the
// shown rows as a search without them does: from held cell to held cell.
TEST(ExGridRowsWithoutCells, ASearchOfHiddenRowsInAGridThatHidesNoneTestsTheHeldCells) {
    struct {
        TFindParams Params;
        const char16_t* Text;
        TPoint Found;
    } const cases[] = {
        {{fnIncludeHiddenRows}, u"c", {7, kRows - 1}},
        {{fnIncludeHiddenRows, fnDirectionLeftRight}, u"c", {7, kRows - 1}},
        {{fnIncludeHiddenRows, fnIncludeFixed}, u"a", {0, kRows - 1}},
        {{fnIncludeHiddenRows, fnIncludeFixed, fnBackward}, u"a", {7, 0}},
        {{fnIncludeHiddenRows, fnIncludeFixed, fnDirectionLeftRight}, u"a", {7, 0}},
        {{fnIncludeHiddenRows}, u"none", {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << StringToUtf8(c.Text));
        TCountingGrid g;
        LoadDeclared(g, kRows, true);
        const TPoint found = g.FindFirst(c.Text, c.Params);
        EXPECT_EQ(found.X, c.Found.X);
        EXPECT_EQ(found.Y, c.Found.Y);
        EXPECT_LE(g.CellsTested, 4);
    }
}

// A display-text event that gives a row without cells a text: every walk
// sees that text, none takes the row for one like the others.
TEST(ExGridRowsWithoutCells, AnEventThatAnswersByRowIsHeardByEveryWalk) {
    struct {
        const char* Door;
        bool Hooked;
        int Expected;  // the row found, the row the held text lands in, or whether row 7 is filtered out
    } const cases[] = {
        {"find", false, -1}, {"find", true, 7},    {"search", false, -1}, {"search", true, 7},
        {"filter", false, 1}, {"filter", true, 0}, {"sort", false, 1},    {"sort", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Door << " hooked " << c.Hooked);
        TExStringGrid g(nullptr);
        g.SetColCount(3);
        g.SetRowCount(20);
        g.SetGridCell(1, 2, u"held");
        // Row 7 holds nothing; the event shows "x" in its column 1.
        if (c.Hooked)
            g.OnGetDisplText = [&g](TObject*, int ACol, int ARow, String& Value) {
                if (ACol == 1 && ARow == 7 && g.GetGridCell(1, ARow).empty()) Value = u"x";
            };
        const std::string door = c.Door;
        if (door == "find") {
            EXPECT_EQ(g.FindFirst(u"X", {}).Y, c.Expected);
        } else if (door == "search") {
            g.SortSettings().SetShow(true);
            g.SortSettings().SetColumn(1);
            EXPECT_EQ(g.Tools().Search(u"X"), c.Expected);
        } else if (door == "filter") {
            g.Filter().GetColFilter(1)->SetCondition(u"x");
            g.SetFilterActive(true);
            EXPECT_EQ(int(g.IsHiddenRow(7)), c.Expected);  // row 7 filtered out
        } else {
            // Descending: "x" (shown at row 7, which the sort reads before
            // any row moves) goes before the held text; the row it stood
            // for holds nothing, so the held text lands below it.
            g.Tools().Sort(1, sdDescending);
            EXPECT_EQ(g.GetGridCell(1, c.Expected), u"held");
        }
    }
}

// What each hook that may answer by row for a row that holds nothing
// changes: a walk that reads that much of such rows may not take them for
// one another while the hook is assigned.
TEST(ExGridRowsWithoutCells, TheHooksThatAnswerByRowAndWhatTheyChange) {
    using G = TExStringGrid;
    struct {
        const char* Hook;
        void (*Assign)(TExStringGrid&);
        bool Texts, SortKeys, Filter, Sizes;  // alike for each look
    } const cases[] = {
        {"none", [](TExStringGrid&) {}, true, true, true, true},
        {"display text", [](TExStringGrid& g) { g.OnGetDisplText = [](TObject*, int, int, String&) {}; }, false, false,
         false, false},
        {"wide display text", [](TExStringGrid& g) { g.OnGetDisplWideText = [](TObject*, int, int, String&) {}; },
         false, false, false, false},
        {"row check boxes", [](TExStringGrid& g) { g.MouseActions().SetHotmailRowSelect(true); }, true, false, true,
         true},
        {"checked text", [](TExStringGrid& g) { g.OnGetCheckTrue = [](TObject*, int, int, String&) {}; }, true, false,
         true, true},
        {"raw comparison", [](TExStringGrid& g) { g.OnRawCompare = [](TObject*, int, int, int, int&) {}; }, true,
         false, true, true},
        {"custom filter", [](TExStringGrid& g) { g.Tools().OnCustomFilter = [](TObject*, int, bool&) {}; }, true, true,
         false, true},
        {"calculated filter",
         [](TExStringGrid& g) { g.Filter().GetColFilter(1)->SetData(fcCalculated); }, true, true, false, true},
        {"cell colour",
         [](TExStringGrid& g) { g.OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush&, TFont&) {}; }, true,
         true, true, false},
        // A format is given by column: it does not tell rows apart.
        {"format", [](TExStringGrid& g) { g.OnGetFormat = [](TObject*, int, TSortStyle&, String&, String&) {}; }, true,
         true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hook);
        TExStringGrid g(nullptr);
        c.Assign(g);
        EXPECT_EQ(g.RowsWithoutCellsAlike(G::rlTexts), c.Texts);
        EXPECT_EQ(g.RowsWithoutCellsAlike(G::rlSortKeys), c.SortKeys && c.Texts);
        EXPECT_EQ(g.RowsWithoutCellsAlike(G::rlFilter), c.Filter && c.Texts);
        EXPECT_EQ(g.RowsWithoutCellsAlike(G::rlSizes), c.Sizes && c.Texts);
    }
}

// The walk from held row to held row: a row holds a cell with a text or an
// object; a row emptied again holds none.
TEST(ExGridRowsWithoutCells, TheStoreWalksFromHeldRowToHeldRow) {
    TGridCells cells;
    TObject object;
    cells.SetText(2, 3, u"t");
    cells.SetObject(0, 5, &object);
    cells.SetText(1, 8, u"u");
    cells.SetText(4, 9, u"v");
    cells.ClearRow(9);
    cells.SetText(0, 12, u"w");
    struct {
        int From, Next;
    } const cases[] = {{-4, 3}, {0, 3}, {3, 3}, {4, 5}, {6, 8}, {9, 12}, {12, 12}, {13, INT_MAX}, {1000, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(cells.NextHeldRow(c.From), c.Next) << "from " << c.From;
}
}  // namespace
