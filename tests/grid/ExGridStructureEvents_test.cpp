// Which structural changes tell of changed cells, and a grouping column
// that comes back as it was beside hidden columns.

#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Inserted columns are empty: no cell changed, so OnCellsChanged stays
// silent; the other changes of shape tell the rectangle they touched.
TEST(ExGridStructureEvents, InsertedColumnsTellNoChangedCells) {
    struct Case {
        const char* Name;
        std::function<void(TExStringGrid&)> Change;
        std::vector<TRect> Told;
    };
    const Case cases[] = {
        {"InsertCols", [](TExStringGrid& g) { g.InsertCols(2, 2); }, {}},
        {"AddColumn", [](TExStringGrid& g) { g.AddColumn(); }, {}},
        {"InsertCols beside a hidden column",
         [](TExStringGrid& g) {
             g.HideColumn(1);
             g.InsertCols(2, 1);
         },
         {}},
        {"RemoveCols", [](TExStringGrid& g) { g.RemoveCols(2, 1); }, {Rect(2, 0, 3, 3)}},
        {"InsertRows", [](TExStringGrid& g) { g.InsertRows(2, 1); }, {Rect(0, 2, 4, 3)}},
        {"RemoveRows", [](TExStringGrid& g) { g.RemoveRows(2, 1); }, {Rect(0, 2, 4, 3)}},
    };
    for (const Case& k : cases)
        for (bool columnGrid : {false, true}) {
            SCOPED_TRACE(std::string(k.Name) + (columnGrid ? ", column grid" : ""));
            std::unique_ptr<TExStringGrid> g(columnGrid ? new TExColumnGrid(nullptr) : new TExStringGrid(nullptr));
            g->SetColCount(5);
            g->SetRowCount(4);
            for (int c = 0; c < 5; ++c)
                for (int r = 0; r < 4; ++r) g->SetCellEx(c, r, IntToStr(c) + u"," + IntToStr(r));
            std::vector<TRect> told;
            g->OnCellsChanged = [&](TObject*, TRect R) { told.push_back(R); };
            k.Change(*g);
            EXPECT_EQ(told, k.Told);
        }
}

// Group takes a real column out and UnGroup puts it back with its width,
// its texts and its place, whether a hidden column stands before it, after
// it or none does; any real column may be grouped, the last one too while
// hidden columns leave fewer shown.
TEST(ExGridStructureEvents, UnGroupGivesTheColumnBackAtItsWidthBesideHiddenColumns) {
    struct Case {
        const char* Name;
        int hidden;   // a real column hidden, or -1
        int groupBy;  // the real column holding the groups
    };
    const Case cases[] = {
        {"no hidden column", -1, 3},
        {"a hidden column before it", 1, 3},
        {"a hidden column after it", 4, 3},
        {"the last column, no hidden column", -1, 4},
        {"the last column, a hidden column before it", 1, 4},
        {"the last column, the hidden column next to it", 3, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(5);
        g.SetRowCount(7);
        // Column groupBy holds the groups, in order; every column its own width.
        const char16_t* groups[] = {u"A", u"A", u"A", u"B", u"B", u"B"};
        for (int c = 0; c < 5; ++c) {
            g.SetColWidths(c, 40 + 4 * c);
            g.SetCellEx(c, 0, u"c" + IntToStr(c));
            for (int r = 1; r < 7; ++r)
                g.SetCellEx(c, r, c == k.groupBy ? String(groups[r - 1]) : u"n" + IntToStr(c) + IntToStr(r));
        }
        if (k.hidden >= 0) g.HideColumn(k.hidden);
        std::vector<int> widths;
        std::vector<String> texts;
        for (int c = 0; c < g.TotalColCount(); ++c) {
            widths.push_back(g.AllColWidths(c));
            for (int r = 0; r < g.RowCount(); ++r) texts.push_back(g.GetGridCell(c, r));
        }
        ASSERT_EQ(widths[size_t(k.groupBy)], 40 + 4 * k.groupBy);

        g.Group(k.groupBy);
        ASSERT_EQ(g.GroupColumn(), k.groupBy);
        ASSERT_EQ(g.TotalColCount(), 4);
        // A header row over each group of three.
        ASSERT_EQ(g.RowCount(), 9);
        EXPECT_TRUE(g.IsNode(1));
        EXPECT_TRUE(g.IsNode(5));
        EXPECT_EQ(g.GetGridCell(1, 5), u"B");
        g.UnGroup();

        ASSERT_EQ(g.TotalColCount(), 5);
        ASSERT_EQ(g.RowCount(), 7);
        std::vector<int> widthsAfter;
        std::vector<String> textsAfter;
        for (int c = 0; c < g.TotalColCount(); ++c) {
            widthsAfter.push_back(g.AllColWidths(c));
            for (int r = 0; r < g.RowCount(); ++r) textsAfter.push_back(g.GetGridCell(c, r));
            EXPECT_EQ(g.IsHiddenColumn(c), c == k.hidden) << c;
        }
        EXPECT_EQ(widthsAfter, widths);
        EXPECT_EQ(textsAfter, texts);
    }
}

}  // namespace
