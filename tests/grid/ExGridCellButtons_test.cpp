// Expand buttons on merged areas: every cell of the area answers for the
// button its base cell carries, and a click on it where it is drawn works.
#include "grid/ExGrid.h"

#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/Windows.h"

#include "GridOnForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Columns 1-2 of rows 1-2 merged, an expand button to 80 on the area's base
// cell while row 1 is 22 high.
struct MergedExpand {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    MergedExpand() {
        g->SetColCount(5);
        g->SetRowCount(5);
        g->SetOptions(g->Options() + TGridOptions{goEditing});
        g->SetRowHeights(1, 22);
        g->MergeCells(1, 1, 2, 2);
        g->AddExpand(1, 1, 80);
        UpdateWindow(g->Handle());
    }
};

TEST(ExGridCellButtons, EveryCellOfAMergedAreaAnswersForItsBaseCellsExpandButton) {
    MergedExpand m;
    TExStringGrid* g = m.g;
    struct Case {
        int col, row;
        bool has;
        int expanded, collapsed;
    } cases[] = {
        {1, 1, true, 80, 22},  {2, 1, true, 80, 22},  {1, 2, true, 80, 22},  {2, 2, true, 80, 22},
        {3, 1, false, g->DefaultRowHeight(), g->DefaultRowHeight()},
        {1, 3, false, g->DefaultRowHeight(), g->DefaultRowHeight()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(g->HasExpand(c.col, c.row), c.has);
        EXPECT_FALSE(g->GetExpandState(c.col, c.row));
        EXPECT_EQ(g->GetExpandHeight(c.col, c.row, true), c.expanded);
        EXPECT_EQ(g->GetExpandHeight(c.col, c.row, false), c.collapsed);
        // A toggle from any cell of the area flips the one button, and back.
        EXPECT_EQ(g->ToggleExpand(c.col, c.row), c.has);
        EXPECT_EQ(g->GetExpandState(1, 1), c.has);
        EXPECT_EQ(g->GetExpandState(c.col, c.row), c.has);
        EXPECT_FALSE(g->ToggleExpand(c.col, c.row));
        EXPECT_FALSE(g->GetExpandState(1, 1));
    }
}

TEST(ExGridCellButtons, AClickOnTheButtonInAMergedAreasCornerExpandsAndCollapsesItsRow) {
    MergedExpand m;
    TExStringGrid* g = m.g;
    std::vector<std::string> reported;
    g->OnExpandClick = [&](TObject*, int c, int r, bool e) {
        reported.push_back(std::to_string(c) + "," + std::to_string(r) + (e ? " open" : " closed"));
    };
    // The button stands at the area's top right, over the cell of column 2.
    const TRect area = g->CellRect(1, 1);
    const TRect button = g->GetExpandButtonRect(1, 1);
    ASSERT_EQ(button, Rect(area.Right - 13, area.Top + 2, area.Right - 2, area.Top + 13));
    int col = -1, row = -1;
    g->MouseToCell(button.Left + 4, button.Top + 4, col, row);
    ASSERT_EQ((TPoint{col, row}), (TPoint{2, 1}));
    struct Step {
        int height;
        const char* report;
    } steps[] = {{80, "1,1 open"}, {22, "1,1 closed"}, {80, "1,1 open"}};
    for (const Step& s : steps) {
        SimulateMouseDown(g, mbLeft, button.Left + 4, button.Top + 4);
        SimulateMouseUp(g, mbLeft, button.Left + 4, button.Top + 4);
        EXPECT_EQ(g->RowHeights(1), s.height) << s.report;
        ASSERT_FALSE(reported.empty()) << s.report;
        EXPECT_EQ(reported.back(), s.report);
        UpdateWindow(g->Handle());
    }
    EXPECT_EQ(reported.size(), 3u);
}

}  // namespace
