/*
 * Tests the grid's node, grouping and sub-grouping features through its public calls. A node
 * covers a span of rows that starts with its own row; contracting it removes the rest of the span
 * from the displayed rows and expanding puts them back in place. Grouping by a column turns each
 * run of equal values into a header node, optionally followed by a summary row, and sub-grouping
 * nests headers inside those groups. Fixtures write marker text into cells, so each round trip can
 * be checked row by row. The later tests put the grid on a form, simulate clicks and paint it to a
 * bitmap, checking events, selection, check boxes and glyph pixels.
 */
#include "grid/ExGrid.h"

#include "framework/Resources.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"

#include "GridOnForm.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One fixed row; column 1 holds "r<real row>" so moved rows can be told apart.
struct NodeGrid : ::testing::Test {
    TExStringGrid g{nullptr};
    // Bound in the member initializer after g, which works only because g is declared first; gtest
    // builds a fresh fixture for every test, so no node survives from one test to the next.
    TExGridTools& t = g.Tools();
    void SetUp() override {
        g.SetRowCount(12);
        for (int r = 0; r < g.RowCount(); ++r) g.SetCellEx(1, r, u"r" + IntToStr(r));
    }
    // Reads the displayed row, so after a contract it shows which real row now sits at index r.
    String At(int r) { return g.GetCellEx(1, r); }
};

TEST_F(NodeGrid, ContractHidesTheSpanAndExpandShowsItAgain) {
    // The span counts the node row itself: AddNode(1, 4) covers rows 1 to 4, so contracting hides
    // rows 2 to 4, giving 12 - 3 = 9 rows, and displayed row 2 becomes r5.
    t.AddNode(1, 4);
    EXPECT_TRUE(g.IsNode(1));
    EXPECT_EQ(g.GetNodeLevel(1), 1);
    EXPECT_EQ(g.GetNodeSpan(1), 4);
    g.ContractNode(1);
    EXPECT_TRUE(g.GetNodeState(1));
    EXPECT_EQ(g.RowCount(), 9);
    EXPECT_EQ(At(2), u"r5");
    g.ExpandNode(1);
    EXPECT_FALSE(g.GetNodeState(1));
    EXPECT_EQ(g.RowCount(), 12);
    for (int r = 0; r < 12; ++r) EXPECT_EQ(At(r), u"r" + IntToStr(r));

    // Plain rows answer as rows without a node.
    EXPECT_EQ(g.GetNodeLevel(6), -1);
    // The tools object answers with -1 for a plain row, just as the grid does.
    EXPECT_EQ(t.GetNodeSpan(6), -1);
    EXPECT_EQ(g.GetSubNodeCount(6), 0);
    EXPECT_FALSE(g.GetNodeState(6));
}

TEST_F(NodeGrid, NestedNodesComeBackWhole) {
    // Outer node spans rows 1 to 6 and the inner one rows 3 to 5, which makes the inner node level
    // 2.
    t.AddNode(1, 6);  // rows 1..6
    t.AddNode(3, 3);  // rows 3..5
    EXPECT_EQ(g.GetNodeLevel(3), 2);
    // Contracting the inner node hides rows 4 and 5, leaving 10. The outer node then hides its
    // remaining displayed rows 2, 3 and 6, leaving 7, so displayed row 2 holds r7.
    g.ContractNode(3);
    EXPECT_EQ(g.RowCount(), 10);
    g.ContractNode(1);
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(At(2), u"r7");
    // Expanding the outer node brings back the inner node's rows as well, and the inner node comes
    // back open.
    g.ExpandNode(1);
    EXPECT_EQ(g.RowCount(), 12);
    for (int r = 0; r < 12; ++r) EXPECT_EQ(At(r), u"r" + IntToStr(r));
    EXPECT_FALSE(g.GetNodeState(3));

    // Parents: the node itself at the top, the inner node for its rows, none outside.
    EXPECT_EQ(g.GetParentRow(1), 1);
    EXPECT_EQ(g.GetParentRow(3), 1);
    EXPECT_EQ(g.GetParentRow(4), 3);
    EXPECT_EQ(g.GetParentRow(6), 1);
    EXPECT_EQ(g.GetParentRow(9), -1);
    // With the inner node contracted, the outer node's later rows still find it.
    g.ContractNode(3);
    EXPECT_EQ(g.GetParentRow(4), 1);  // was row 6
    EXPECT_EQ(g.GetParentRow(5), -1);
}

TEST_F(NodeGrid, ContractAllIsOneFilterLevelAndRemoveNodeShowsRows) {
    t.AddNode(1, 3);
    t.AddNode(5, 2);
    // Spans 1 to 3 and 5 to 6 hide 2 + 1 rows, leaving 9. The second node's real row 5 moves up to
    // displayed row 3.
    g.ContractAll();
    EXPECT_EQ(g.RowCount(), 9);
    EXPECT_TRUE(g.GetNodeState(1));
    EXPECT_TRUE(g.GetNodeState(3));  // the second node, moved up
    g.ExpandAll();
    EXPECT_EQ(g.RowCount(), 12);

    g.ContractNode(1);
    // Removing a contracted node first shows its hidden rows again, so the row count returns to
    // 12, and it clears the node level stored for its former rows.
    t.RemoveNode(1);
    EXPECT_EQ(g.RowCount(), 12);
    EXPECT_FALSE(g.IsNode(1));
    EXPECT_EQ(g.GetCellProperties(0, 2)->NodeLevel(), 0);
    EXPECT_EQ(t.NumNodes(), 1);
    g.RemoveAllNodes();
    EXPECT_EQ(t.NumNodes(), 0);
    EXPECT_FALSE(g.IsNode(5));
}

TEST_F(NodeGrid, ChildRowsGrowAndShrinkEveryEnclosingNode) {
    t.AddNode(1, 6);
    t.AddNode(3, 3);
    // The new row goes below row 4, which lies inside both nodes. Both spans grow by one (3 to 4,
    // 6 to 7), and the empty row takes level 2 from the inner node.
    t.InsertChildRow(4, 1);  // below row 4, inside the inner node
    EXPECT_EQ(g.RowCount(), 13);
    EXPECT_EQ(g.GetNodeSpan(3), 4);
    EXPECT_EQ(g.GetNodeSpan(1), 7);
    EXPECT_EQ(At(5), u"");
    EXPECT_EQ(g.GetCellProperties(0, 5)->NodeLevel(), 2);
    // Removing the inserted row shrinks both enclosing spans back and leaves every marker at its
    // original index.
    t.RemoveChildRow(5);
    EXPECT_EQ(g.RowCount(), 12);
    EXPECT_EQ(g.GetNodeSpan(3), 3);
    EXPECT_EQ(g.GetNodeSpan(1), 6);
    for (int r = 0; r < 12; ++r) EXPECT_EQ(At(r), u"r" + IntToStr(r));
}

TEST_F(NodeGrid, FindOpensTheNodeOfAHiddenMatch) {
    t.AddNode(1, 4);
    g.ContractNode(1);
    // Starting from {-1, -1} searches from the start. With hidden rows included, the match at real
    // row 3 is found, reported as column 1, row 3, its node is expanded and the cursor moves to
    // that row.
    TPoint p = g.Find({-1, -1}, u"r3", {fnIncludeHiddenRows, fnAutoGoto});
    EXPECT_EQ(p, (TPoint{1, 3}));
    EXPECT_FALSE(g.GetNodeState(1));
    EXPECT_EQ(g.Row(), 3);
}

}  // namespace

namespace {

// Fixed row and footer row; column 2 holds the group value.
struct GroupGrid : ::testing::Test {
    TExStringGrid g{nullptr};
    // Snapshot of every cell taken at the end of SetUp, which UnGroup must reproduce exactly.
    std::vector<std::vector<String>> before;
    void SetUp() override {
        g.SetColCount(4);
        g.SetRowCount(8);
        // Row 7 becomes a fixed footer, and grouping is expected to keep it last.
        g.SetFixedFooters(1);
        const char16_t* groups[] = {u"A", u"A", u"A", u"B", u"C", u"C"};
        for (int r = 1; r <= 6; ++r) {
            g.SetCellEx(1, r, u"n" + IntToStr(r));
            g.SetCellEx(2, r, groups[r - 1]);
            g.SetCellEx(3, r, IntToStr(r * 10));
        }
        g.SetCellEx(2, 0, u"Group");
        g.SetCellEx(2, 7, u"foot");
        // A width that is not the default, so the tests can tell that UnGroup restores the grouped
        // column's own width.
        g.SetColWidths(2, 91);
        before = Cells();
    }
    // Reads every cell by displayed row and column, giving a value that compares equal only if
    // layout and text both match.
    std::vector<std::vector<String>> Cells() {
        std::vector<std::vector<String>> v;
        for (int r = 0; r < g.RowCount(); ++r) {
            v.emplace_back();
            for (int c = 0; c < g.ColCount(); ++c) v.back().push_back(g.GetCellEx(c, r));
        }
        return v;
    }
};

TEST_F(GroupGrid, GroupWithSummariesAndBack) {
    g.Grouping().SetSummary(true);
    g.Grouping().SetHeaderColor(clYellow);
    // Grouping takes column 2 out of the displayed columns, leaving 3, so the values move from
    // column 3 to column 2.
    g.Group(2);
    EXPECT_EQ(g.GroupColumn(), 2);
    EXPECT_EQ(g.ColCount(), 3);
    // Header A, 3 rows, summary, header B, 1 row, summary, header C, 2 rows, summary, footer.
    ASSERT_EQ(g.RowCount(), 1 + 3 * 2 + 6 + 1);
    // Layout: 0 fixed, A header 1, rows 2 to 4, summary 5, B header 6, row 7, summary 8, C header
    // 9, rows 10 and 11, summary 12, footer 13. Each span counts the header and its data rows, so
    // its summary is at header + span.
    int headers[] = {1, 6, 9};
    int spans[] = {4, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(g.IsNode(headers[i])) << i;
        EXPECT_EQ(g.GetNodeSpan(headers[i]), spans[i]);
        EXPECT_TRUE(g.Tools().IsSummary(headers[i] + spans[i])) << i;
        EXPECT_EQ(g.Colors(1, headers[i]), clYellow);
    }
    EXPECT_EQ(g.GetCellEx(1, 6), u"B");
    EXPECT_EQ(g.GetCellEx(2, 2), u"10");

    // Sums into the summary rows: A gives 10 + 20 + 30 = 60 and B gives 40, both written with two
    // decimals.
    g.Tools().GroupSum(2);
    EXPECT_EQ(g.GetCellEx(2, 5), u"60.00");
    EXPECT_EQ(g.GetCellEx(2, 8), u"40.00");
    // Contracting C hides rows 10 and 11, so C's summary moves to displayed row 10; clearing it
    // shows that GroupCount leaves a contracted group's summary alone.
    g.ContractNode(9);
    g.SetCellEx(2, 10, u"");
    g.Tools().GroupCount(2);
    EXPECT_EQ(g.GetCellEx(2, 5), u"3");
    EXPECT_EQ(g.GetCellEx(2, 10), u"");  // the contracted group gets no figure
    // Displayed rows 1 to 10 hold the data values 10, 20, 30 and 40 along with header and summary
    // text; only the data rows add up, giving 100.
    EXPECT_EQ(g.ColumnSum(2, 1, 10), 100);  // headers and summaries do not count

    // UnGroup is expected to undo everything: the cells, column 2's width of 91, the header colour
    // and all node and summary marks.
    g.UnGroup();
    EXPECT_EQ(g.GroupColumn(), -1);
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(g.ColWidths(2), 91);
    EXPECT_EQ(g.Colors(1, 1), clNone);
    for (int r = 0; r < g.RowCount(); ++r) {
        EXPECT_FALSE(g.IsNode(r));
        EXPECT_FALSE(g.Tools().IsSummary(r));
    }
}

TEST_F(GroupGrid, OneValueMakesOneGroupAndColumnZeroIsRefused) {
    for (int r = 1; r <= 6; ++r) g.SetCellEx(2, r, u"same");
    // Column 0 is refused, so no grouping happens, and setting -1 while ungrouped leaves the 8
    // rows as they are.
    g.SetGroupColumn(0);
    EXPECT_EQ(g.GroupColumn(), -1);
    g.SetGroupColumn(-1);
    EXPECT_EQ(g.RowCount(), 8);
    // A single value makes one header, 9 rows in all, whose span of 7 is the header plus the six
    // data rows; the footer stays outside it.
    g.SetGroupColumn(2);
    EXPECT_EQ(g.RowCount(), 9);
    EXPECT_TRUE(g.IsNode(1));
    EXPECT_EQ(g.GetNodeSpan(1), 7);
    g.SetGroupColumn(-1);
    EXPECT_EQ(g.RowCount(), 8);
    EXPECT_EQ(g.GetCellEx(2, 3), u"same");
}

}  // namespace

namespace {

// Rows 1 to 6: a name, its group, its sub-group and a value, in columns 1 to 4.
void FillGroupRows(TExStringGrid& g, const char16_t* const (&Groups)[6], const char16_t* const (&Subs)[6]) {
    // Value column holds r, so sums stay distinct per row.
    for (int r = 1; r <= 6; ++r) {
        g.SetCellEx(1, r, u"n" + IntToStr(r));
        g.SetCellEx(2, r, Groups[r - 1]);
        g.SetCellEx(3, r, Subs[r - 1]);
        g.SetCellEx(4, r, IntToStr(r));
    }
}

TEST(SubGroups, HeadersInsideGroupsAndBack) {
    TExStringGrid g(nullptr);
    g.SetColCount(5);
    g.SetRowCount(8);
    g.SetFixedFooters(1);
    const char16_t* groups[] = {u"A", u"A", u"A", u"B", u"C", u"C"};
    const char16_t* subs[] = {u"x", u"x", u"y", u"z", u"w", u"w"};
    FillGroupRows(g, groups, subs);
    // 11 rows: fixed, three headers, six data rows, footer. Group and sub-group columns shift left
    // by one, so column 2 now holds the sub-group values.
    g.Group(2);
    ASSERT_EQ(g.RowCount(), 11);
    std::vector<String> before;
    for (int r = 0; r < g.RowCount(); ++r) before.push_back(g.GetCellEx(2, r));

    // Layout after sub-grouping: 1 A, 2 x, 3 to 4, 5 y, 6, 7 B, 8 z, 9, 10 C, 11 w, 12 to 13, 14
    // footer. A's span grows from 4 to 6 to take in its two sub-headers.
    g.Tools().SubGroup(2);
    // A: sub-headers x (2 rows) and y (1 row); B: z; C: w (2 rows).
    ASSERT_EQ(g.RowCount(), 15);
    EXPECT_EQ(g.GetNodeSpan(1), 6);
    struct Sub {
        int row, span;
        const char16_t* text;
    } expected[] = {{2, 3, u"x"}, {5, 2, u"y"}, {8, 2, u"z"}, {11, 3, u"w"}};
    for (const Sub& s : expected) {
        EXPECT_TRUE(g.IsNode(s.row)) << s.row;
        EXPECT_EQ(g.GetNodeSpan(s.row), s.span) << s.row;
        EXPECT_EQ(g.GetCellEx(3, s.row), s.text) << s.row;
        // Sub-header text is written in column 3, the column after the sub-grouped one, while the
        // rows under a sub-header show column 2 empty.
        EXPECT_EQ(g.GetCellEx(2, s.row + 1), u"");
    }

    g.Tools().SubUnGroup(2);
    ASSERT_EQ(g.RowCount(), 11);
    EXPECT_EQ(g.GetNodeSpan(1), 4);
    // Only data rows are compared, because the header rows hold group text in place of the
    // sub-group value.
    for (int r = 0; r < g.RowCount(); ++r)
        if (!g.IsNode(r)) { EXPECT_EQ(g.GetCellEx(2, r), before[size_t(r)]) << r; }
}

// A sub-group header's text stands in the column after the sub-grouped
// one; merged headers run from there to the last column, so the text shows
// and comes back into its column when the sub-groups go.
TEST(SubGroups, MergedHeadersRunFromTheColumnAfter) {
    // Runs the same checks once with merged and once with coloured headers; SCOPED_TRACE labels
    // each failure with the run.
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged headers" : "coloured headers");
        TExStringGrid g(nullptr);
        g.SetColCount(6);
        g.SetRowCount(7);
        const char16_t* groups[] = {u"A", u"A", u"A", u"B", u"B", u"B"};
        const char16_t* subs[] = {u"x", u"x", u"y", u"z", u"z", u"z"};
        FillGroupRows(g, groups, subs);
        g.Grouping().SetMergeHeader(merge);
        g.Grouping().SetHeaderColor(clYellow);
        g.Group(2);
        // Names, sub-groups, values, an empty last column.
        ASSERT_EQ(g.RowCount(), 9);
        std::vector<String> before;
        for (int r = 0; r < g.RowCount(); ++r) before.push_back(g.GetCellEx(2, r));

        g.Tools().SubGroup(2);
        // A: x (2 rows), y (1 row); B: z (3 rows).
        ASSERT_EQ(g.RowCount(), 12);
        struct Sub {
            int row;
            const char16_t* text;
        } expected[] = {{2, u"x"}, {5, u"y"}, {8, u"z"}};
        for (const Sub& s : expected) {
            ASSERT_TRUE(g.IsNode(s.row)) << s.row;
            EXPECT_EQ(g.GetCellEx(3, s.row), s.text) << s.row;
            EXPECT_EQ(g.IsMergedCell(3, s.row), merge) << s.row;
            EXPECT_FALSE(g.IsMergedCell(1, s.row)) << s.row;
            // With five displayed columns, a merge from column 3 to the last column covers one
            // column more, which is what X reports.
            if (merge) { EXPECT_EQ(g.CellSpan(3, s.row).X, 1) << s.row; }
            // Both runs colour the header's text cell, not only the merged one.
            EXPECT_EQ(g.Colors(3, s.row), clYellow) << s.row;
        }

        g.Tools().SubUnGroup(2);
        ASSERT_EQ(g.RowCount(), 9);
        for (int r = 0; r < g.RowCount(); ++r)
            if (!g.IsNode(r)) { EXPECT_EQ(g.GetCellEx(2, r), before[size_t(r)]) << r; }
        for (int r = 0; r < g.RowCount(); ++r)
            if (!g.IsNode(r)) { EXPECT_FALSE(g.IsMergedCell(3, r)) << r; }
    }
}

// SubGroup takes any real column whose next real column can hold the
// header texts, with hidden columns leaving fewer shown, and remembers that
// column's own width and caption, which UnGroup then gives the column it
// puts back at the sub-grouped place.
TEST(SubGroups, ARealColumnBesideHiddenColumns) {
    // Each case runs in a fresh grid under SCOPED_TRACE, so a failure names the hidden column.
    struct Case {
        const char* name;
        int hidden;  // a real column hidden after grouping, or -1
    };
    const Case cases[] = {
        {"no hidden column", -1},
        {"a hidden column before the sub-group column", 1},
        {"the hidden column next before it", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExStringGrid g(nullptr);
        // After grouping by column 2: names, values, the sub-groups in the
        // last column but one, notes last.
        g.SetColCount(6);
        g.SetRowCount(7);
        const char16_t* groups[] = {u"A", u"A", u"A", u"B", u"C", u"C"};
        const char16_t* subs[] = {u"x", u"x", u"y", u"z", u"w", u"w"};
        for (int c = 0; c < 6; ++c) {
            // Widths 40 + 4c and captions "c" + c give every real column a distinct identity, so
            // the test can tell which column UnGroup put back.
            g.SetColWidths(c, 40 + 4 * c);
            g.SetCellEx(c, 0, u"c" + IntToStr(c));
        }
        for (int r = 1; r <= 6; ++r) {
            g.SetCellEx(1, r, u"n" + IntToStr(r));
            g.SetCellEx(2, r, groups[r - 1]);
            g.SetCellEx(3, r, IntToStr(r));
            g.SetCellEx(4, r, subs[r - 1]);
            g.SetCellEx(5, r, u"note");
        }
        g.Group(2);
        ASSERT_EQ(g.RowCount(), 10);
        if (k.hidden >= 0) g.HideColumn(k.hidden);

        // Column 3 is the sub-group column counted among real columns, whether or not column 1 or
        // 2 is hidden. Afterwards GroupColumn reports 3 and the header texts land in real column
        // 4.
        g.Tools().SubGroup(3);
        // A: sub-headers x (2 rows) and y (1 row); B: z; C: w (2 rows).
        ASSERT_EQ(g.RowCount(), 14);
        EXPECT_EQ(g.GroupColumn(), 3);
        struct Sub {
            int row, span;
            const char16_t* text;
        } expected[] = {{2, 3, u"x"}, {5, 2, u"y"}, {8, 2, u"z"}, {11, 3, u"w"}};
        for (const Sub& s : expected) {
            EXPECT_TRUE(g.IsNode(s.row)) << s.row;
            EXPECT_EQ(g.GetNodeSpan(s.row), s.span) << s.row;
            EXPECT_EQ(g.GetGridCell(4, s.row), s.text) << s.row;
        }

        g.Tools().SubUnGroup(3);
        ASSERT_EQ(g.RowCount(), 10);
        g.UnGroup();
        ASSERT_EQ(g.TotalColCount(), 6);
        // Real column 3 ends up with the sub-grouped column's own width 40 + 4 * 4 = 56 and
        // caption "c4".
        EXPECT_EQ(g.AllColWidths(3), 40 + 4 * 4);
        EXPECT_EQ(g.GetGridCell(3, 0), u"c4");
    }
}

}  // namespace

namespace {

TEST_F(NodeGrid, ExpandOneContractsTheOtherNodesButNotTheAncestors) {
    t.AddNode(1, 3);
    // Spans: 1 to 3, 4 to 8 with 5 to 6 inside it, and 9 to 11.
    t.AddNode(4, 5);
    t.AddNode(5, 2);  // inside the node at 4
    t.AddNode(9, 3);
    g.CellNode().SetExpandOne(true);
    // With ExpandOne set, expanding node 5 closes nodes 1 and 9 but keeps its ancestor 4 open.
    // That leaves displayed rows 0, 1, 4, 5, 6, 7, 8, 9.
    g.ExpandNode(5);  // already open: the others close all the same
    EXPECT_TRUE(g.GetNodeState(1));
    // Rows now: 0, 1 (closed), 4, 5, 6, 7, 8, 9 (closed).
    EXPECT_EQ(At(2), u"r4");
    EXPECT_FALSE(g.GetNodeState(2));
    EXPECT_FALSE(g.GetNodeState(3));
    EXPECT_TRUE(g.GetNodeState(7));

    // Only eight rows are displayed here, so ExpandNode(9) takes a real row index. It opens node 9
    // and closes node 4, which is not its ancestor, leaving rows 0, 1, 4, 9, 10 and 11.
    g.ExpandNode(9);
    EXPECT_TRUE(g.GetNodeState(1));
    EXPECT_TRUE(g.GetNodeState(2));
    EXPECT_EQ(At(3), u"r9");
    EXPECT_FALSE(g.GetNodeState(3));
    EXPECT_EQ(g.RowCount(), 6);

    // ExpandAll opens every node whatever ExpandOne says.
    g.ExpandAll();
    EXPECT_EQ(g.RowCount(), 12);
    for (int r = 0; r < 12; ++r) EXPECT_FALSE(g.GetNodeState(r)) << r;
}

TEST_F(NodeGrid, GlyphClickAreaByNodeKindAndLevel) {
    t.AddNode(1, 6);
    t.AddNode(2, 2);
    TBitmap glyph, none;
    glyph.SetSize(10, 10);
    // The expected hit ranges are all measured for node 1. XP and flat glyphs take x 5 to 15 and
    // move 12 px right at level 2. 3D takes 1 to 17 and leaf 3 to 19. The glyph kind without a
    // bitmap takes x 1, and with the 10 px bitmap it takes 3 to 16.
    struct Case {
        TNodeType type;
        bool withGlyph;
        int row, x;
        bool hit;
    } cases[] = {
        {cnXP, false, 1, 4, false},    {cnXP, false, 1, 5, true},     {cnXP, false, 1, 15, true},
        {cnXP, false, 1, 16, false},   {cnXP, false, 2, 16, false},   {cnXP, false, 2, 17, true},
        {cnXP, false, 2, 27, true},    {cnXP, false, 2, 28, false},   {cnFlat, false, 1, 5, true},
        {cn3D, false, 1, 1, true},     {cn3D, false, 1, 17, true},    {cn3D, false, 1, 18, false},
        {cnLeaf, false, 1, 2, false},  {cnLeaf, false, 1, 3, true},   {cnLeaf, false, 1, 19, true},
        {cnLeaf, false, 1, 20, false}, {cnGlyph, false, 1, 1, true},  {cnGlyph, false, 1, 12, false},
        {cnGlyph, true, 1, 2, false},  {cnGlyph, true, 1, 3, true},   {cnGlyph, true, 1, 16, true},
        {cnGlyph, true, 1, 17, false},
    };
    for (const Case& c : cases) {
        g.CellNode().SetNodeType(c.type);
        g.CellNode().SetExpandGlyph(c.withGlyph ? glyph : none);
        EXPECT_EQ(g.InNodeClickArea(c.row, c.x), c.hit) << int(c.type) << " row " << c.row << " x " << c.x;
    }
    // With precise node clicks turned off, a point well past the glyph (x 60) still counts as a
    // hit.
    g.MouseActions().SetPreciseNodeClick(false);
    EXPECT_TRUE(g.InNodeClickArea(1, 60));
}

TEST_F(GroupGrid, ExpandOneLeavesTheFirstGroupOpenAndUnGroupRestores) {
    g.CellNode().SetExpandOne(true);
    // Setting ExpandOne before Group leaves only the first group open: fixed, A with its 3 rows,
    // B, C and footer make 8 rows.
    g.Group(2);
    // Header A (open, 3 rows), B and C closed.
    ASSERT_EQ(g.RowCount(), 1 + 4 + 1 + 1 + 1);
    EXPECT_FALSE(g.GetNodeState(1));
    EXPECT_TRUE(g.GetNodeState(5));
    EXPECT_TRUE(g.GetNodeState(6));
    g.UnGroup();
    // UnGroup must not reset the ExpandOne setting it grouped under.
    EXPECT_TRUE(g.CellNode().ExpandOne());
    EXPECT_EQ(Cells(), before);
}

TEST_F(GroupGrid, HeadersShowTheirRowCount) {
    g.Grouping().SetShowGroupCount(true);
    g.Group(2);
    // The count is added only to header text: data row 2 keeps "n1", and a new format or switching
    // the option off takes effect at once.
    EXPECT_EQ(g.GetCellEx(1, 1), u"A (3)");
    EXPECT_EQ(g.GetCellEx(1, 5), u"B (1)");
    EXPECT_EQ(g.GetCellEx(1, 2), u"n1");
    g.Grouping().SetGroupCountFormat(u" [%d rows]");
    EXPECT_EQ(g.GetCellEx(1, 7), u"C [2 rows]");
    g.Grouping().SetShowGroupCount(false);
    EXPECT_EQ(g.GetCellEx(1, 1), u"A");
    g.Grouping().SetShowGroupCount(true);
    // The count is still shown when ungrouping, yet the restored cells carry no count text.
    g.UnGroup();
    EXPECT_EQ(Cells(), before);
}

}  // namespace

namespace {

TEST(NodeClicks, GlyphPressesContractAndExpandThroughTheEvents) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetRowCount(8);
    for (int r = 0; r < 8; ++r) g->SetCellEx(1, r, u"r" + IntToStr(r));
    g->Tools().AddNode(2, 4);
    std::vector<String> log;
    bool allow = false;
    auto asked = [&](const char16_t* what) {
        // what is captured by value because the handler outlives the call to asked; log and allow
        // still refer to the test's own locals. Each asking handler answers with whatever allow
        // holds at the time of the click.
        return [&, what](TObject*, int r, int real, bool& a) {
            log.push_back(String(what) + IntToStr(r) + u"," + IntToStr(real));
            a = allow;
        };
    };
    auto told = [&](const char16_t* what) {
        return [&, what](TObject*, int r, int real) { log.push_back(String(what) + IntToStr(r) + u"," + IntToStr(real)); };
    };
    g->OnBeforeContractNode = asked(u"may contract ");
    g->OnBeforeExpandNode = asked(u"may expand ");
    g->OnContractNode = told(u"contracted ");
    g->OnExpandNode = told(u"expanded ");
    const TRect R = g->CellRect(0, 2);
    const int y = (R.Top + R.Bottom) / 2;
    // x = Left + 8 lands on the node glyph of row 2. The refused request is still logged, and
    // nothing else is, so no contract event follows it.
    SimulateClick(g, R.Left + 8, y);  // refused
    EXPECT_FALSE(g->GetNodeState(2));
    allow = true;
    SimulateClick(g, R.Left + 8, y);
    EXPECT_TRUE(g->GetNodeState(2));
    EXPECT_EQ(g->RowCount(), 5);
    // A click 40 px in misses the glyph, so it changes no state and adds nothing to the log.
    SimulateClick(g, R.Left + 40, y);  // beside the glyph
    EXPECT_TRUE(g->GetNodeState(2));
    SimulateClick(g, R.Left + 8, y);
    EXPECT_FALSE(g->GetNodeState(2));
    EXPECT_EQ(g->RowCount(), 8);
    // Each entry gives the displayed and real row, both 2 because no rows above the node are ever
    // hidden.
    EXPECT_EQ(log, (std::vector<String>{u"may contract 2,2", u"may contract 2,2", u"contracted 2,2",
                                        u"may expand 2,2", u"expanded 2,2"}));
}

struct GroupClicks : ::testing::Test {
    GridOnForm<> f{400, 330};
    TExStringGrid* g = f.g;
    void SetUp() override {
        // The expected checks and selection below imply header 1 over rows 2 to 4 and header 5
        // over rows 6 to 8, nine rows in all.
        GroupSixRowsInTwo(g);
        for (int r = 1; r < g->RowCount(); ++r) g->AddCheckBox(2, r, false);
        g->SetOptions(g->Options() + TGridOptions{goEditing});
    }
    void Click(int ACol, int ARow) {
        const TRect R = g->CellRect(ACol, ARow);
        // Presses 30 px into the cell, away from the box that ClickBox presses at 8 px.
        SimulateClick(g, R.Left + 30, (R.Top + R.Bottom) / 2);
    }
    void ClickBox(int ACol, int ARow) {
        const TRect R = g->CellRect(ACol, ARow);
        SimulateClick(g, R.Left + 8, (R.Top + R.Bottom) / 2);
    }
    std::vector<bool> Checks() {
        std::vector<bool> v;
        for (int r = 1; r < g->RowCount(); ++r) v.push_back(g->IsChecked(2, r));
        return v;
    }
};

TEST_F(GroupClicks, AClickOnAnOpenHeaderSelectsItsGroup) {
    g->Grouping().SetAutoSelectGroup(true);
    // Clicking open header 5 selects its group: rows 5 to 8 across every column from the first
    // non-fixed one to the last.
    Click(1, 5);
    TGridRect s = g->Selection();
    EXPECT_EQ(s.Left, g->FixedCols());
    EXPECT_EQ(s.Right, g->ColCount() - 1);
    EXPECT_EQ(s.Top, 5);
    EXPECT_EQ(s.Bottom, 8);
    // ContractNode needs a real index, so displayed row 1 is converted before it is contracted.
    g->ContractNode(g->RealRowIndex(1));
    Click(1, 1);  // a closed header selects only its cell
    s = g->Selection();
    EXPECT_EQ(s.Top, 1);
    EXPECT_EQ(s.Bottom, 1);
    g->Grouping().SetAutoSelectGroup(false);
    Click(1, 2);
    Click(1, 1);
    EXPECT_EQ(g->Selection().Bottom, 1);
}

TEST_F(GroupClicks, CheckBoxesCarryBetweenHeaderAndGroup) {
    g->Grouping().SetAutoCheckGroup(true);
    // The header's box copies its state to all three rows in its group, and the second group stays
    // untouched.
    ClickBox(2, 1);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true, false, false, false, false}));
    // Unchecking one row leaves the header checked; it clears only once all three rows are clear.
    ClickBox(2, 3);  // the group no longer agrees: the header keeps its box
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false, true, false, false, false, false}));
    ClickBox(2, 2);
    ClickBox(2, 4);  // now all rows are clear, so is the header
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false, false, false, false, false, false}));
    // Checking every row of the second group checks its header 5 as well.
    ClickBox(2, 6);
    ClickBox(2, 7);
    ClickBox(2, 8);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false, false, true, true, true, true}));

    g->Grouping().SetAutoCheckGroup(false);
    // With the option off, the header's box changes only itself.
    ClickBox(2, 1);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false, true, true, true, true}));
}

}  // namespace

namespace {

struct NodePaint : ::testing::Test {
    GridOnForm<> f{400, 300};
    TExStringGrid* g = f.g;
    void SetUp() override {
        g->SetRowCount(8);
        g->Tools().AddNode(1, 3);
        g->Tools().AddNode(4, 3);
    }
    // How often each colour shows in column 0 of a displayed row.
    std::map<TColor, int> Inks(int ARow) {
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(g->ClientWidth(), g->ClientHeight());
        g->PaintTo(b.Canvas(), 0, 0);
        const TRect R = g->CellRect(0, ARow);
        std::map<TColor, int> inks;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x) ++inks[b.Canvas().Pixels(x, y)];
        return inks;
    }
};

TEST_F(NodePaint, GlyphsByKindAndState) {
    TBitmap open, closed;
    LoadBitmapResource(open, u"XPNODEO");
    LoadBitmapResource(closed, u"XPNODEC");
    // The colour is read from the open glyph resource itself, so the test does not depend on the
    // colour's value. Counting it shows whether an XP glyph was drawn in a row.
    const TColor frame = open.Canvas().Pixels(4, 0);
    EXPECT_NE(frame, GlyphSeeThrough);
    EXPECT_EQ(open.Canvas().Pixels(4, 2), open.Canvas().Pixels(2, 2));  // no plus bar while open
    EXPECT_NE(closed.Canvas().Pixels(4, 2), closed.Canvas().Pixels(2, 2));
    EXPECT_GE(Inks(1)[frame], 20);
    EXPECT_EQ(Inks(2).count(frame), 0u);  // a plain row has no glyph
    // From here on, displayed row 1 is the closed node, row 2 is real row 4 (an open node) and row
    // 3 is a plain child row.
    g->ContractNode(1);
    EXPECT_GE(Inks(1)[frame], 20);

    // Flat boxes in the node colour; the closed one has its plus bar.
    g->CellNode().SetNodeType(cnFlat);
    g->CellNode().SetNodeColor(clRed);
    g->CellNode().SetColor(clWhite);
    // The closed box draws its plus bar in the node colour as well, so it holds more red pixels
    // than the open box.
    const int openFrame = Inks(2)[clRed], closedFrame = Inks(1)[clRed];
    EXPECT_GE(openFrame, 30);
    EXPECT_GT(closedFrame, openFrame);

    g->CellNode().SetNodeType(cn3D);
    g->CellNode().SetColor(clYellow);
    // A 3D node fills its cell with the node colour whether open or closed, and the plain row 3
    // gets none of it.
    EXPECT_GT(Inks(1)[clYellow], 100);  // the whole cell in the node colour
    EXPECT_GT(Inks(2)[clYellow], 100);
    EXPECT_EQ(Inks(3).count(clYellow), 0u);

    TBitmap leaf;
    LoadBitmapResource(leaf, u"EXGLEAFCLOSE");
    // As with the XP frame, the colour is sampled from the resource bitmap rather than named.
    const TColor green = leaf.Canvas().Pixels(6, 8);
    g->CellNode().SetNodeType(cnLeaf);
    EXPECT_GT(Inks(1)[green], 20);

    TBitmap plus, minus;
    plus.SetSize(10, 10);
    plus.Canvas().Brush().SetColor(clBlue);
    plus.Canvas().FillRect(Rect(0, 0, 10, 10));
    plus.Canvas().SetPixels(0, 0, clFuchsia);
    minus.SetSize(10, 10);
    minus.Canvas().Brush().SetColor(clLime);
    minus.Canvas().FillRect(Rect(0, 0, 10, 10));
    minus.Canvas().SetPixels(0, 0, clFuchsia);
    g->CellNode().SetNodeType(cnGlyph);
    g->CellNode().SetContractGlyph(plus);
    g->CellNode().SetExpandGlyph(minus);
    // Contract glyph on closed row 1, expand glyph on open row 2. The counts of 99 mean every
    // pixel of each 10 by 10 glyph shows except the fuchsia corner one.
    EXPECT_EQ(Inks(1)[clBlue], 99);
    EXPECT_EQ(Inks(2)[clLime], 99);
}

TEST_F(NodePaint, TreeLinesFollowShowTree) {
    g->CellNode().SetTreeColor(clRed);
    // With no node contracted here, row 2 is a child of node 1, so it draws its own branch, and
    // the open node draws a line down to its rows.
    EXPECT_GE(Inks(2)[clRed], 10);  // a child row's branch
    EXPECT_GE(Inks(1)[clRed], 2);   // from the open node down to its rows
    g->CellNode().SetShowTree(false);
    EXPECT_EQ(Inks(2).count(clRed), 0u);
    EXPECT_EQ(Inks(1).count(clRed), 0u);
}

}  // namespace

namespace {

TEST(NodeClicks, AHeaderNodeOpensAndClosesAllWithNodeAllExpandContract) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetRowCount(9);
    g->Tools().AddNode(1, 3);
    g->Tools().AddNode(4, 3);
    // A one-row node on the fixed row 0 acts as a header for the whole grid once
    // NodeAllExpandContract is on.
    g->Tools().AddNode(0, 1);  // the header's own node
    const TRect R = g->CellRect(0, 0);
    const int y = (R.Top + R.Bottom) / 2;
    SimulateClick(g, R.Left + 8, y);  // without the option nothing happens
    EXPECT_EQ(g->RowCount(), 9);
    g->MouseActions().SetNodeAllExpandContract(true);
    // Contracting all hides two rows under each node, 9 - 4 = 5. The second node moves to
    // displayed row 2; a second click expands everything again.
    SimulateClick(g, R.Left + 8, y);
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_TRUE(g->GetNodeState(1));
    EXPECT_TRUE(g->GetNodeState(2));
    SimulateClick(g, R.Left + 8, y);
    EXPECT_EQ(g->RowCount(), 9);
    EXPECT_FALSE(g->GetNodeState(1));
}

}  // namespace
