#include "framework/Clipboard.h"
#include "framework/Forms.h"
#include "framework/Grids.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include "support/Measure.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define LEAK_CHECKED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(LEAK_CHECKED_BUILD)
#define LEAK_CHECKED_BUILD 1
#endif
#ifdef LEAK_CHECKED_BUILD
#include <sanitizer/lsan_interface.h>
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_CHECKED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ADDRESS_CHECKED_BUILD)
#define ADDRESS_CHECKED_BUILD 1
#endif
#ifdef ADDRESS_CHECKED_BUILD
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::string U8(const String& s) { return StringToUtf8(s); }
std::string Num(int v) { return std::to_string(v); }

// A string grid that opens its protected operations to the tests and logs
// the notifications the grid library relies on. Without a border, so that
// window and client coordinates agree (the border has its own test).
class TestGrid : public TStringGrid {
public:
    explicit TestGrid(TComponent* owner) : TStringGrid(owner) { SetBorderStyle(bsNone); }

    void Key(Word key, TShiftState shift = {}) { KeyDown(key, shift); }
    Word KeyResult(Word key, TShiftState shift = {}) {
        KeyDown(key, shift);
        return key;
    }
    Char Press(Char ch) {
        KeyPress(ch);
        return ch;
    }
    void Down(int x, int y, TShiftState shift = {}) { MouseDown(mbLeft, shift, x, y); }
    void Move(int x, int y) { MouseMove({ssLeft}, x, y); }
    void Up(int x, int y) { MouseUp(mbLeft, {}, x, y); }
    bool CanEdit() { return CanEditShow(); }

    std::vector<std::string> log;
    bool refuse = false;                // SelectCell answers false
    std::vector<TGridCoord> refused;    // cells SelectCell refused
    struct Drawn {
        int col, row;
        TGridDrawState state;
        TRect rect;
    };
    std::vector<Drawn> drawn;
    int limit = 0;  // GetEditLimit

protected:
    int GetEditLimit() override { return limit; }
    bool SelectCell(int c, int r) override {
        log.push_back("select " + Num(c) + "," + Num(r));
        if (refuse) {
            refused.push_back({c, r});
            return false;
        }
        return TStringGrid::SelectCell(c, r);
    }
    void SetEditText(int c, int r, const String& v) override {
        log.push_back("settext " + Num(c) + "," + Num(r) + "=" + U8(v));
        TStringGrid::SetEditText(c, r, v);
    }
    void ColWidthsChanged() override {
        log.push_back("colwidths");
        TStringGrid::ColWidthsChanged();
    }
    void RowHeightsChanged() override {
        log.push_back("rowheights");
        TStringGrid::RowHeightsChanged();
    }
    void ColumnMoved(int from, int to) override {
        TStringGrid::ColumnMoved(from, to);
        log.push_back("columnmoved " + Num(from) + "," + Num(to) + " text " + U8(Cells(to, 0)));
    }
    void RowMoved(int from, int to) override {
        TStringGrid::RowMoved(from, to);
        log.push_back("rowmoved " + Num(from) + "," + Num(to));
    }
    void WMVScroll(TWMScroll& m) override {
        log.push_back("vscroll " + Num(m.ScrollCode()) + "," + Num(m.Pos()));
        TStringGrid::WMVScroll(m);
    }
    void TopLeftChanged() override {
        log.push_back("topleft " + Num(LeftCol()) + "," + Num(TopRow()));
        TStringGrid::TopLeftChanged();
    }
    void DrawCell(int c, int r, TRect rect, TGridDrawState st) override {
        drawn.push_back({c, r, st, rect});
        TStringGrid::DrawCell(c, r, rect, st);
    }
};

// Column pitch 65 (64 + one line), row pitch 25 (24 + one line); the
// default size 320 x 120 shows the fixed column and three scrolled columns
// wholly, the fixed row and three scrolled rows wholly.
constexpr int kColPitch = 65;
constexpr int kRowPitch = 25;

bool Contains(const std::vector<std::string>& log, const std::string& s) {
    for (const auto& l : log)
        if (l == s) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rules the grid library relies on without stating them. Each is decided
// here and kept:
// 1. Draw state: gdFixed for fixed cells; gdFocused for the current cell
//    while the grid has the focus; gdSelected for cells inside Selection,
//    except the focused current cell unless goDrawFocusSelected or goRowSelect.
// 2. Setting Col or Row scrolls the new current cell into view.
// 3. TopRow and LeftCol are clamped so that the last page is full.
// 4. The area right of the last column and below the last row has the grid's Color.
// 5. Everything but painting works without a window; repainting requests
//    do nothing before the window exists.
// 6. Right to left the grid is the mirror of its left-to-right picture.
// Besides: counts shrinking never cut the cell store (cells beyond a count
// come back when it grows), while deleting a row or column removes its
// cells; a Shift press or a drag moves the anchor end of the selection and
// leaves the current cell; a move refused by SelectCell sets the key to 0.
TEST(Grids, RulesWithoutAWindow) {
    TestGrid g(nullptr);
    g.SetRowCount(20);
    g.SetColCount(10);
    EXPECT_FALSE(g.HandleAllocated());
    // Rule 2.
    g.SetRow(12);
    EXPECT_EQ(g.TopRow(), 10);  // rows 10..12 in view, 12 the last
    g.SetCol(8);
    EXPECT_EQ(g.LeftCol(), 6);
    // Rule 3.
    g.SetTopRow(100);
    EXPECT_EQ(g.TopRow(), 17);
    EXPECT_EQ(g.TopRow() + g.VisibleRowCount(), g.RowCount());
    g.SetLeftCol(-5);
    EXPECT_EQ(g.LeftCol(), 1);
    // Rule 5: repaint requests before the window exists are harmless.
    g.InvalidateCell(3, 3);
    g.InvalidateRow(2);
    g.InvalidateGrid();
    g.SetCells(2, 2, u"x");
    EXPECT_EQ(g.Cells(2, 2), u"x");
    // The store survives shrinking and keeps columns beyond the count.
    g.SetCells(9, 19, u"corner");
    g.SetCells(15, 3, u"beyond");
    g.SetColCount(3);
    g.SetRowCount(4);
    EXPECT_EQ(g.Cells(15, 3), u"beyond");
    g.SetColCount(10);
    g.SetRowCount(20);
    EXPECT_EQ(g.Cells(9, 19), u"corner");
    EXPECT_TRUE(g.Cells(-1, 5).empty());
    EXPECT_THROW(g.SetCells(-1, 0, u"x"), EInvalidGridOperation);
}

TEST(Grids, DefaultsAndTheFixedCountErrors) {
    TestGrid g(nullptr);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.DefaultColWidth(), 64);
    EXPECT_EQ(g.GridLineWidth(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_TRUE(g.TabStop());

    struct Case {
        bool rows;
        int value;
        const char* message;
    } cases[] = {
        {true, 5, "Fixed row count must be less than row count"},
        {true, 9, "Fixed row count must be less than row count"},
        {false, 5, "Fixed column count must be less than column count"},
        {false, 6, "Fixed column count must be less than column count"},
    };
    for (const Case& c : cases) {
        try {
            if (c.rows) g.SetFixedRows(c.value);
            else g.SetFixedCols(c.value);
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(U8(e.Message()), c.message);
        }
        EXPECT_EQ(g.FixedRows(), 1);
        EXPECT_EQ(g.FixedCols(), 1);
    }
    g.SetFixedRows(4);
    EXPECT_EQ(g.FixedRows(), 4);
    EXPECT_EQ(g.Row(), 4);  // the current cell starts after the fixed ones
    // A count at or below the fixed count lowers the fixed count.
    g.SetRowCount(3);
    EXPECT_EQ(g.FixedRows(), 2);
    EXPECT_EQ(g.Row(), 2);
    // The default sizes go to every column and row, and to new ones.
    g.SetColWidths(2, 10);
    g.SetDefaultColWidth(30);
    EXPECT_EQ(g.ColWidths(2), 30);
    g.SetColCount(8);
    EXPECT_EQ(g.ColWidths(7), 30);
    g.SetDefaultRowHeight(18);
    EXPECT_EQ(g.RowHeights(0), 18);
    EXPECT_THROW(g.SetColWidths(8, 5), EInvalidGridOperation);
    // Counts beyond the limit are refused, the grid unchanged.
    EXPECT_THROW(g.SetRowCount(GridExtentLimit + 1), EInvalidGridOperation);
    EXPECT_THROW(g.SetColCount(INT_MAX), EInvalidGridOperation);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.ColCount(), 8);
}

TEST(Grids, CellRectAndMouseToCell) {
    TestGrid g(nullptr);
    g.SetColCount(10);
    g.SetRowCount(20);
    g.SetColWidths(2, 30);
    // Both scroll bars show: the client area is 303 x 103.
    EXPECT_EQ(g.ClientRect(), Rect(0, 0, 320 - TCustomGrid::ScrollBarSize, 120 - TCustomGrid::ScrollBarSize));
    // Rectangles exclude the line after the cell; the last partly visible
    // cell is clipped to the client area.
    EXPECT_EQ(g.CellRect(0, 0), Rect(0, 0, 64, 24));
    EXPECT_EQ(g.CellRect(1, 1), Rect(65, 25, 129, 49));
    EXPECT_EQ(g.CellRect(2, 1), Rect(130, 25, 160, 49));
    EXPECT_EQ(g.CellRect(4, 4), Rect(226, 100, 290, 103));
    EXPECT_EQ(g.CellRect(5, 1), Rect(291, 25, 303, 49));
    EXPECT_TRUE(IsRectEmpty(g.CellRect(6, 1)));    // beyond the client area
    EXPECT_TRUE(IsRectEmpty(g.CellRect(10, 1)));   // beyond the grid
    EXPECT_TRUE(IsRectEmpty(g.CellRect(-1, 1)));
    g.SetTopRow(5);
    EXPECT_TRUE(IsRectEmpty(g.CellRect(1, 4)));    // scrolled away
    EXPECT_EQ(g.CellRect(0, 5), Rect(0, 25, 64, 49));
    EXPECT_EQ(g.CellRect(1, 0), Rect(65, 0, 129, 24));  // fixed rows stay

    struct Case {
        int x, y, col, row;
    } cases[] = {
        {0, 0, 0, 0},     {63, 23, 0, 0},  {64, 24, 0, 0},  // the line belongs to the cell before it
        {65, 25, 1, 5},   {129, 49, 1, 5}, {130, 50, 2, 6},
        {302, 102, 5, 8}, {-1, 10, -1, -1}, {10, 103, -1, -1}, {303, 10, -1, -1},
    };
    for (const Case& c : cases) {
        int col = 99, row = 99;
        g.MouseToCell(c.x, c.y, col, row);
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
    // Past the last column and row there is no cell.
    TestGrid small(nullptr);
    small.SetColCount(2);
    small.SetRowCount(2);
    EXPECT_EQ(small.MouseCoord(200, 10), (TGridCoord{-1, -1}));
    EXPECT_EQ(small.MouseCoord(10, 60), (TGridCoord{-1, -1}));
}

TEST(Grids, VisibleCountsAndTheLastFullPage) {
    TestGrid g(nullptr);
    g.SetScrollBars(ssNone);  // the client area is the whole control
    g.SetColCount(10);
    g.SetRowCount(20);
    EXPECT_EQ(g.VisibleColCount(), 3);
    EXPECT_EQ(g.VisibleRowCount(), 3);
    g.SetBounds(0, 0, 1 + kColPitch * 4, kRowPitch * 21);
    EXPECT_EQ(g.VisibleColCount(), 3);
    EXPECT_EQ(g.VisibleRowCount(), 19);  // all rows fit
    EXPECT_GE(g.VisibleRowCount() + g.FixedRows(), g.RowCount());
    g.SetTopRow(5);
    EXPECT_EQ(g.TopRow(), 1);
    // Shrinking the window brings the top row back so that the last page stays full.
    g.SetBounds(0, 0, 320, 120);
    g.SetTopRow(17);
    g.SetBounds(0, 0, 320, kRowPitch * 11);
    EXPECT_EQ(g.TopRow(), 10);
    EXPECT_EQ(g.TopRow() + g.VisibleRowCount(), 20);
}

// The keyboard navigation of the grid, each key with its goRowSelect and
// goTabs variants. Grid of 10 columns and 20 rows, three scrolled rows and
// columns wholly visible; a page is the visible count less one.
TEST(Grids, KeyboardNavigationTable) {
    struct Case {
        const char* name;
        Word key;
        TShiftState shift;
        TGridOptions add;
        int col, row, topRow;  // start; topRow 0: as scrolled by the move
        int expCol, expRow;
    } cases[] = {
        {"Down", VK_DOWN, {}, {}, 3, 5, 0, 3, 6},
        {"Up", VK_UP, {}, {}, 3, 5, 0, 3, 4},
        {"Left", VK_LEFT, {}, {}, 3, 5, 0, 2, 5},
        {"Right", VK_RIGHT, {}, {}, 3, 5, 0, 4, 5},
        {"Up at the first row", VK_UP, {}, {}, 3, 1, 0, 3, 1},
        {"Right at the last column", VK_RIGHT, {}, {}, 9, 5, 0, 9, 5},
        {"Left with row select", VK_LEFT, {}, {goRowSelect}, 1, 5, 0, 1, 4},
        {"Right with row select", VK_RIGHT, {}, {goRowSelect}, 1, 5, 0, 1, 6},
        {"Down with row select", VK_DOWN, {}, {goRowSelect}, 1, 5, 0, 1, 6},
        {"Up with row select", VK_UP, {}, {goRowSelect}, 1, 5, 0, 1, 4},
        {"PgDn with row select", VK_NEXT, {}, {goRowSelect}, 1, 5, 0, 1, 7},
        {"PgDn", VK_NEXT, {}, {}, 3, 5, 0, 3, 7},
        {"PgUp", VK_PRIOR, {}, {}, 3, 5, 0, 3, 3},
        {"PgDn near the end", VK_NEXT, {}, {}, 3, 19, 0, 3, 19},
        {"Home", VK_HOME, {}, {}, 5, 5, 0, 1, 5},
        {"End", VK_END, {}, {}, 3, 5, 0, 9, 5},
        {"Home with row select", VK_HOME, {}, {goRowSelect}, 1, 5, 0, 1, 1},
        {"End with row select", VK_END, {}, {goRowSelect}, 1, 5, 0, 1, 19},
        {"Ctrl+Home", VK_HOME, {ssCtrl}, {}, 5, 7, 0, 1, 1},
        {"Ctrl+End", VK_END, {ssCtrl}, {}, 3, 5, 0, 9, 19},
        {"Ctrl+PgUp", VK_PRIOR, {ssCtrl}, {}, 3, 5, 4, 3, 4},
        {"Ctrl+PgDn", VK_NEXT, {ssCtrl}, {}, 3, 5, 4, 3, 6},
        {"Ctrl+Left", VK_LEFT, {ssCtrl}, {}, 5, 5, 0, 3, 5},
        {"Ctrl+Right", VK_RIGHT, {ssCtrl}, {}, 5, 5, 0, 7, 5},
        {"Ctrl+Left with row select", VK_LEFT, {ssCtrl}, {goRowSelect}, 1, 5, 0, 1, 5},
        {"Ctrl+Right with row select", VK_RIGHT, {ssCtrl}, {goRowSelect}, 1, 5, 0, 1, 5},
        {"Ctrl+End with row select", VK_END, {ssCtrl}, {goRowSelect}, 1, 5, 0, 1, 19},
        {"Tab with row select and goTabs", VK_TAB, {}, {goTabs, goRowSelect}, 1, 5, 0, 1, 5},
        {"Tab without goTabs", VK_TAB, {}, {}, 3, 5, 0, 3, 5},
        {"Tab", VK_TAB, {}, {goTabs}, 3, 5, 0, 4, 5},
        {"Tab at the row end", VK_TAB, {}, {goTabs}, 9, 5, 0, 1, 6},
        {"Tab at the last cell", VK_TAB, {}, {goTabs}, 9, 19, 0, 1, 1},
        {"Shift+Tab", VK_TAB, {ssShift}, {goTabs}, 4, 5, 0, 3, 5},
        {"Shift+Tab at the row start", VK_TAB, {ssShift}, {goTabs}, 1, 5, 0, 9, 4},
        {"Shift+Tab at the first cell", VK_TAB, {ssShift}, {goTabs}, 1, 1, 0, 9, 19},
        {"Tab skips a column that is no tab stop", VK_TAB, {}, {goTabs}, 1, 5, 0, 3, 5},
    };
    for (const Case& c : cases) {
        TestGrid g(nullptr);
        g.SetColCount(10);
        g.SetRowCount(20);
        g.SetTabStops(2, false);
        g.SetOptions(g.Options() + c.add);
        g.SetRow(c.row);
        g.SetCol(c.col);
        if (c.topRow) g.SetTopRow(c.topRow);
        int clicks = 0;
        g.OnClick = [&](TObject*) { ++clicks; };
        g.Key(c.key, c.shift);
        EXPECT_EQ(g.Col(), c.expCol) << c.name;
        // A key that moves the current cell clicks the grid.
        EXPECT_EQ(clicks, c.expCol != c.col || c.expRow != c.row ? 1 : 0) << c.name;
        EXPECT_EQ(g.Row(), c.expRow) << c.name;
        // The current cell is always in view after a key.
        EXPECT_GE(g.Row(), g.TopRow()) << c.name;
        EXPECT_LT(g.Row(), g.TopRow() + g.VisibleRowCount()) << c.name;
    }
}

TEST(Grids, KeysScrollAndExtendTheSelection) {
    TestGrid g(nullptr);
    g.SetColCount(10);
    g.SetRowCount(20);
    g.SetRow(5);
    g.SetTopRow(4);
    g.Key(VK_DOWN, {ssCtrl});  // Ctrl+Down scrolls only
    EXPECT_EQ(g.TopRow(), 5);
    EXPECT_EQ(g.Row(), 5);
    g.Key(VK_NEXT);  // a page moves the view with the cell
    EXPECT_EQ(g.Row(), 7);
    EXPECT_EQ(g.TopRow(), 7);
    // Shift with goRangeSelect keeps the anchor.
    g.Key(VK_DOWN, {ssShift});
    g.Key(VK_RIGHT, {ssShift});
    EXPECT_EQ(g.Selection(), (TGridRect{1, 7, 2, 8}));
    EXPECT_EQ(g.Anchor(), (TGridCoord{1, 7}));
    g.Key(VK_DOWN);  // without Shift the selection is one cell again
    EXPECT_EQ(g.Selection(), (TGridRect{2, 9, 2, 9}));
    // Without goRangeSelect Shift extends nothing.
    g.SetOptions(g.Options() - TGridOptions{goRangeSelect});
    g.Key(VK_DOWN, {ssShift});
    EXPECT_EQ(g.Selection(), (TGridRect{2, 10, 2, 10}));
    // F2 asks for the editor (which shows only with a window).
    g.Key(VK_F2);
    EXPECT_TRUE(g.EditorMode());
    EXPECT_FALSE(g.CanEdit());
}

TEST(Grids, SelectCellRefusalKeepsTheCell) {
    TestGrid g(nullptr);
    g.SetColCount(6);
    g.SetRowCount(8);
    g.SetRow(3);
    g.refuse = true;
    EXPECT_EQ(g.KeyResult(VK_DOWN), 0);  // the refused key goes no further
    g.SetRow(6);
    g.SetCol(4);
    g.MoveColRow(2, 2, true, true);
    g.Down(kColPitch * 3 + 5, kRowPitch * 2 + 5);
    g.Up(kColPitch * 3 + 5, kRowPitch * 2 + 5);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 3);
    std::vector<TGridCoord> expected{{1, 4}, {1, 6}, {4, 3}, {2, 2}, {3, 2}};
    EXPECT_EQ(g.refused, expected);
    g.refuse = false;
    g.SetRow(6);
    EXPECT_EQ(g.Row(), 6);
    EXPECT_THROW(g.SetRow(8), EInvalidGridOperation);
}

TEST(Grids, SelectionIsOrderedFromAnchorAndCurrentCell) {
    TestGrid g(nullptr);
    g.SetColCount(8);
    g.SetRowCount(8);
    // Setting: anchor at (Left, Top), current cell at (Right, Bottom), as given.
    g.SetSelection({5, 6, 2, 3});
    EXPECT_EQ(g.Anchor(), (TGridCoord{5, 6}));
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Selection(), (TGridRect{2, 3, 5, 6}));
    // Setting it does not ask SelectCell.
    EXPECT_TRUE(g.log.empty());
    // A selection outside every cell hides it.
    g.SetSelection({-1, -1, -1, -1});
    EXPECT_EQ(g.Selection(), (TGridRect{-1, -1, -1, -1}));
    EXPECT_TRUE(IsRectEmpty(g.CellRect(g.Col(), g.Row())));
    g.SetRowCount(9);  // and stays hidden when the counts change
    EXPECT_EQ(g.Row(), -1);
    // Setting a row while the selection is hidden starts at the first scrolled column.
    g.SetRow(3);
    EXPECT_EQ(g.Col(), 1);
    // With row select a cell selects its whole row.
    g.SetOptions(g.Options() + TGridOptions{goRowSelect});
    g.SetRow(4);
    EXPECT_EQ(g.Selection(), (TGridRect{1, 4, 7, 4}));
    g.Key(VK_DOWN, {ssShift});
    EXPECT_EQ(g.Selection(), (TGridRect{1, 4, 7, 5}));
}

TEST(Grids, StructureMovesTextsObjectsAndSizesTogether) {
    TestGrid g(nullptr);
    g.SetColCount(5);
    g.SetRowCount(6);
    TObject o1, o2;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) g.SetCells(c, r, Utf8ToString(Num(c) + ":" + Num(r)));
    g.SetCells(7, 2, u"hidden");  // a column kept beyond the count
    g.SetObjects(1, 2, &o1);
    g.SetObjects(3, 4, &o2);
    g.SetRowHeights(2, 40);
    g.SetColWidths(1, 20);
    g.SetRow(4);

    g.MoveRow(2, 4);
    EXPECT_EQ(g.Cells(0, 4), u"0:2");
    EXPECT_EQ(g.Cells(0, 2), u"0:3");
    EXPECT_EQ(g.Objects(1, 4), &o1);
    EXPECT_EQ(g.Cells(7, 4), u"hidden");
    EXPECT_EQ(g.RowHeights(4), 40);
    EXPECT_EQ(g.Row(), 3);  // the current row moved up with its row
    EXPECT_TRUE(Contains(g.log, "rowmoved 2,4"));

    g.MoveColumn(1, 3);
    EXPECT_EQ(g.Cells(3, 0), u"1:0");
    EXPECT_EQ(g.Objects(3, 4), &o1);
    EXPECT_EQ(g.Objects(2, 3), &o2);
    EXPECT_EQ(g.ColWidths(3), 20);
    EXPECT_TRUE(Contains(g.log, "columnmoved 1,3 text 1:0"));

    g.DeleteRow(1);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.Cells(0, 1), u"0:3");
    EXPECT_EQ(g.RowHeights(3), 40);
    EXPECT_EQ(g.Cells(7, 3), u"hidden");
    g.SetRowCount(6);  // a deleted row does not come back
    EXPECT_TRUE(g.Cells(0, 5).empty());
    EXPECT_EQ(g.RowHeights(5), g.DefaultRowHeight());

    g.InsertRow(1);
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_TRUE(g.Cells(0, 1).empty());
    EXPECT_EQ(g.Cells(0, 2), u"0:3");
    EXPECT_EQ(g.RowHeights(4), 40);
    EXPECT_EQ(g.Cells(7, 4), u"hidden");

    g.DeleteColumn(0);
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.Cells(6, 4), u"hidden");
    EXPECT_EQ(g.ColWidths(2), 20);
    g.InsertColumn(0);
    EXPECT_EQ(g.Cells(7, 4), u"hidden");
    EXPECT_EQ(g.ColWidths(3), 20);
    EXPECT_EQ(g.ColWidths(0), g.DefaultColWidth());
}

// A grid that notes what it held when it was first told of a change of
// its shape: its counts and two cells.
class ShapeWatchingGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    int calls = 0;
    std::string seen;

protected:
    void ShapeChanging() override {
        if (calls++ == 0)
            seen = Num(ColCount()) + "x" + Num(RowCount()) + " " + U8(Cells(1, 1)) + " " + U8(Cells(2, 2));
    }
};

// Every change of the counts, every insert, removal, move and swap of
// columns or rows, the grid's own and the cell store's, is told before
// anything of it has changed; writing a cell or a width is no such change.
TEST(Grids, EveryChangeOfTheShapeIsToldBeforeItHappens) {
    using TAct = std::function<void(TStringGrid&)>;
    struct TCase {
        const char* Name;
        TAct Act;
        bool Told;
    };
    const TCase cases[] = {
        {"fewer columns", [](TStringGrid& g) { g.SetColCount(3); }, true},
        {"more columns", [](TStringGrid& g) { g.SetColCount(6); }, true},
        {"fewer rows", [](TStringGrid& g) { g.SetRowCount(2); }, true},
        {"more rows", [](TStringGrid& g) { g.SetRowCount(8); }, true},
        {"a column inserted", [](TStringGrid& g) { g.InsertColumn(1); }, true},
        {"a row inserted", [](TStringGrid& g) { g.InsertRow(1); }, true},
        {"a column deleted", [](TStringGrid& g) { g.DeleteColumn(1); }, true},
        {"rows deleted", [](TStringGrid& g) { g.DeleteRows(1, 2); }, true},
        {"a column moved", [](TStringGrid& g) { g.MoveColumn(1, 3); }, true},
        {"a row moved", [](TStringGrid& g) { g.MoveRow(1, 3); }, true},
        {"the store's rows swapped", [](TStringGrid& g) { g.Data().SwapRows(1, 2); }, true},
        {"the store's row moved", [](TStringGrid& g) { g.Data().MoveRow(1, 3); }, true},
        {"the store's row inserted", [](TStringGrid& g) { g.Data().InsertRow(1); }, true},
        {"the store's rows deleted", [](TStringGrid& g) { g.Data().DeleteRows(1, 1); }, true},
        {"the store's row taken out", [](TStringGrid& g) { g.Data().TakeRow(1); }, true},
        {"the store's column inserted", [](TStringGrid& g) { g.Data().InsertColumn(1); }, true},
        {"the store's column deleted", [](TStringGrid& g) { g.Data().DeleteColumn(1); }, true},
        {"the store's column moved", [](TStringGrid& g) { g.Data().MoveColumn(1, 2); }, true},
        {"the store's rows cut off", [](TStringGrid& g) { g.Data().ClearRowsFrom(1); }, true},
        {"the store's columns cut off", [](TStringGrid& g) { g.Data().ClearColumnsFrom(1); }, true},
        {"a cell written", [](TStringGrid& g) { g.SetCells(1, 1, u"x"); }, false},
        {"a width set", [](TStringGrid& g) { g.SetColWidths(1, 30); }, false},
        {"the same count again", [](TStringGrid& g) { g.SetColCount(4); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ShapeWatchingGrid g(nullptr);
        g.SetColCount(4);
        g.SetRowCount(5);
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 4; ++col) g.SetCells(col, r, Utf8ToString(Num(col) + ":" + Num(r)));
        g.calls = 0;
        c.Act(g);
        if (!c.Told) {
            EXPECT_EQ(g.calls, 0);
            continue;
        }
        EXPECT_GE(g.calls, 1);
        EXPECT_EQ(g.seen, "4x5 1:1 2:2");
    }
}

TEST(Grids, CellStoreIsProportionalToTheCellsInUse) {
    TGridCells cells;
    cells.SetText(3, 100000, u"far");
    EXPECT_EQ(cells.SlotsInUse(), 4);  // one row of four text slots
    cells.SetText(3, 100000, u"");
    EXPECT_EQ(cells.RowExtent(), 0);
    EXPECT_EQ(cells.SlotsInUse(), 0);
    cells.SetText(0, 5, u"a");
    cells.SetText(0, 9, u"b");
    cells.MoveRow(5, 20);
    EXPECT_EQ(cells.Text(0, 20), u"a");
    EXPECT_EQ(cells.Text(0, 8), u"b");
    cells.MoveColumn(0, 30);
    EXPECT_EQ(cells.Text(30, 20), u"a");
    cells.DeleteColumn(30);
    cells.DeleteRow(8);
    EXPECT_EQ(cells.RowExtent(), 0);
}

// A row's extent is an int: a cell at column INT_MAX, text or object, is
// refused before anything changes, in every form a row is kept in; a cell
// far out that fits is kept as any other.
TEST(Grids, CellStoreRefusesTheLastColumnAndKeepsFarOnes) {
    TObject marker;
    struct Case {
        const char* Name;
        int Col;
        bool Object;
        bool Refused;
    } cases[] = {
        {"object at INT_MAX", INT_MAX, true, true},
        {"text at INT_MAX", INT_MAX, false, true},
        {"object far out", 70000, true, false},
        {"text far out", 70000, false, false},
    };
    // Row 0 filled from the left, row 1 written out of order, row 2 new.
    const int rows[] = {0, 1, 2};
    for (const Case& k : cases)
        for (int r : rows) {
            SCOPED_TRACE(std::string(k.Name) + ", row " + std::to_string(r));
            TGridCells cells;
            cells.SetText(0, 0, u"a");
            cells.SetText(1, 0, u"b");
            cells.SetText(1, 1, u"d");
            cells.SetText(0, 1, u"c");
            const long long slots = cells.SlotsInUse();
            auto write = [&] {
                if (k.Object) cells.SetObject(k.Col, r, &marker);
                else cells.SetText(k.Col, r, u"far");
            };
            if (k.Refused) {
                EXPECT_THROW(write(), EInvalidGridOperation);
                EXPECT_EQ(cells.SlotsInUse(), slots);
                EXPECT_EQ(cells.RowExtent(), 2);
                // Clearing such a cell has nothing to clear.
                cells.SetObject(k.Col, r, nullptr);
                cells.SetText(k.Col, r, u"");
            } else {
                write();
                if (k.Object) {
                    EXPECT_EQ(cells.Object(k.Col, r), &marker);
                } else {
                    EXPECT_EQ(cells.Text(k.Col, r), u"far");
                }
            }
            EXPECT_EQ(cells.Text(0, 0), u"a");
            EXPECT_EQ(cells.Text(1, 0), u"b");
            EXPECT_EQ(cells.Text(0, 1), u"c");
            EXPECT_EQ(cells.Text(1, 1), u"d");
        }
}

// Under the leak checker of a sanitizer build, the texts of a living store
// are not lost: its rows lie in pages of its own, which the checker must be
// shown (a grid kept to the program's end would report its cells).
TEST(Grids, ALivingStoresTextsAreNotCountedAsLost) {
#ifndef LEAK_CHECKED_BUILD
    GTEST_SKIP() << "no leak checker in this build";
#else
    TGridCells cells;
    cells.SetText(1, 0, u"b");
    cells.SetText(0, 0, u"a text past a short string's room");  // out of order: the row holds single Strings
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    EXPECT_EQ(cells.Text(0, 0), u"a text past a short string's room");
#endif
}

// The rows' blocks are carved from the store's own chunks, which the
// address sanitizer sees as one allocation each: what no row owns (a freed
// block, the end of a chunk not handed out yet, the gap after each block) is
// marked for it, so that a fault in the store's users is reported as it
// would be on the allocator's memory. Each case plants one such fault in a
// process of its own and expects the sanitizer's report.
TEST(Grids, TheSanitizerSeesWritesPastARowAndReadsOfAFreedRow) {
#ifndef ADDRESS_CHECKED_BUILD
    GTEST_SKIP() << "no address sanitizer in this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void(TGridCells&)> arrange;  // row 0 holds the cell written or read
        bool freeFirst;                             // row 0 is freed before its text is read
    };
    const Case cases[] = {
        {"a write run past the last row into the chunk's unused end", [](TGridCells& c) { c.SetText(0, 0, u"abc"); },
         false},
        {"a write run past a row into the next row's block",
         [](TGridCells& c) {
             c.SetText(0, 0, u"abc");
             c.SetText(0, 1, u"def");
         },
         false},
        {"a read of a freed row's text",
         [](TGridCells& c) {
             c.SetText(0, 0, u"abc");
             c.SetText(0, 1, u"def");
         },
         true},
    };
    for (const Case& k : cases) {
        const auto plant = [&] {
            // The report goes where the death test reads it, whatever the
            // run's options say.
            __sanitizer_set_report_path("stderr");
            TGridCells cells;
            k.arrange(cells);
            volatile Char* text = const_cast<Char*>(cells.TextView(0, 0).data());
            if (k.freeFirst) {
                cells.SetText(0, 0, u"");
                (void)text[0];
                return;
            }
            // Well within the chunk: only the store's own marks can tell.
            for (int i = 0; i < 256; ++i) text[i] = u'x';
        };
        EXPECT_DEATH(plant(), "AddressSanitizer: use-after-poison") << k.what;
    }
#endif
}

TEST(Grids, ATakenRowKeepsItsCellsAndLeavesAnEmptyRowBehind) {
    TGridCells cells;
    TObject marker;
    cells.SetText(0, 2, u"a");
    cells.SetText(2, 2, u"a text past a short string's room");  // packed, with an empty cell between
    cells.SetText(1, 3, u"y");
    cells.SetText(0, 3, u"x");  // written out of order
    cells.SetObject(2, 3, &marker);
    cells.SetText(0, 4, u"below");
    TGridCells::TTakenRow packed = cells.TakeRow(2);
    TGridCells::TTakenRow single = cells.TakeRow(3);
    EXPECT_EQ(packed.TextView(0), u"a");
    EXPECT_EQ(packed.TextView(1), u"");
    EXPECT_EQ(packed.TextView(2), u"a text past a short string's room");
    EXPECT_EQ(packed.TextView(3), u"");
    EXPECT_EQ(packed.Object(2), nullptr);
    EXPECT_EQ(single.TextView(0), u"x");
    EXPECT_EQ(single.TextView(1), u"y");
    EXPECT_EQ(single.Object(2), &marker);
    EXPECT_EQ(single.Object(-1), nullptr);
    EXPECT_EQ(cells.TextExtent(2), 0);
    EXPECT_EQ(cells.Object(2, 3), nullptr);
    EXPECT_EQ(cells.Text(0, 4), u"below");  // the rows below stay where they are

    // Taking the last row gives the empty tail back; an empty row takes out nothing.
    TGridCells::TTakenRow last = cells.TakeRow(4);
    EXPECT_EQ(cells.RowExtent(), 0);
    TGridCells::TTakenRow none = cells.TakeRow(7);
    EXPECT_EQ(none.TextView(0), u"");
    none = std::move(last);
    EXPECT_EQ(none.TextView(0), u"below");
    EXPECT_EQ(last.TextView(0), u"");
}

// Rows filled from left to right are held in another form than rows written
// out of order; every operation, with reads between them, must see the same
// cells as a plain model of the grid.
TEST(Grids, CellStoreMatchesAPlainModelUnderMixedOperations) {
    constexpr int kSide = 10;
    std::vector<std::vector<String>> model;  // grows as cells are written or moved
    auto at = [&](int c, int r) -> String& {
        if (r >= static_cast<int>(model.size())) model.resize(r + 1);
        if (c >= static_cast<int>(model[r].size())) model[r].resize(c + 1);
        return model[r][c];
    };
    TGridCells cells;
    unsigned seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    auto moveItem = [](auto& v, int from, int to) {
        auto item = v[from];
        v.erase(v.begin() + from);
        v.insert(v.begin() + to, item);
    };
    // Texts of every length a row's buffer copies in its own way (one
    // character, pieces up to 16, longer), with characters outside ASCII and
    // surrogate pairs.
    auto text = [&](const String& head) {
        static const Char kPool[] = u"xy\u00e9\u4e2d\xd83d\xde00";
        String v = head;
        for (int n = next(24); n > 0; --n) v += kPool[next(6)];
        return next(6) == 0 ? v.substr(0, size_t(1 + next(2))) : v;
    };
    auto check = [&](int step) {
        int extent = 0;
        const int rows = std::max<int>(static_cast<int>(model.size()), 2 * kSide);
        for (int r = 0; r < rows; ++r) {
            const int cols = std::max<int>(r < static_cast<int>(model.size()) ? static_cast<int>(model[r].size()) : 0, 2 * kSide);
            for (int c = 0; c < cols; ++c) {
                const String expected = at(c, r);
                // The view first: it leaves a packed row packed.
                ASSERT_EQ(String(cells.TextView(c, r)), expected) << "step " << step << " cell " << c << "," << r;
                if (next(2)) { ASSERT_EQ(cells.Text(c, r), expected) << "step " << step << " cell " << c << "," << r; }
                if (!expected.empty()) extent = r + 1;
            }
        }
        ASSERT_EQ(cells.RowExtent(), extent) << "step " << step;
    };
    for (int step = 0; step < 4000; ++step) {
        const int a = next(kSide), b = next(kSide);
        switch (next(12)) {
        case 0: case 1: case 2: case 3: {  // mostly writes, some of them clearing
            const String v = next(5) == 0 ? String() : text(u"t" + IntToStr(step));
            cells.SetText(a, b, v);
            at(a, b) = v;
            break;
        }
        case 4:  // a whole row from left to right, as a fill writes it
            for (int c = 0; c < kSide; ++c) {
                const String v = c == a ? String() : text(u"r" + IntToStr(step) + u"." + IntToStr(c));
                cells.SetText(c, b, v);
                at(c, b) = v;
            }
            break;
        case 5:
            cells.InsertColumn(a);
            for (auto& row : model)
                if (a < static_cast<int>(row.size())) row.insert(row.begin() + a, String());
            break;
        case 6:
            cells.DeleteColumn(a);
            for (auto& row : model)
                if (a < static_cast<int>(row.size())) row.erase(row.begin() + a);
            break;
        case 7:
            cells.MoveColumn(a, b);
            for (auto& row : model) {
                if (static_cast<int>(row.size()) <= std::max(a, b)) row.resize(std::max(a, b) + 1);
                moveItem(row, a, b);
            }
            break;
        case 8:
            cells.InsertRow(a);
            if (a < static_cast<int>(model.size())) model.insert(model.begin() + a, std::vector<String>());
            break;
        case 9:
            cells.DeleteRow(a);
            if (a < static_cast<int>(model.size())) model.erase(model.begin() + a);
            break;
        case 10:
            at(0, std::max(a, b));
            if (next(2)) {
                cells.MoveRow(a, b);
                moveItem(model, a, b);
            } else {
                cells.SwapRows(a, b);
                std::swap(model[a], model[b]);
            }
            break;
        default:
            if (next(8) == 0) {
                cells.ClearColumnsFrom(a + 3);
                for (auto& row : model)
                    if (static_cast<int>(row.size()) > a + 3) row.resize(a + 3);
            } else if (next(8) == 0) {
                cells.ClearRowsFrom(a + 3);
                if (static_cast<int>(model.size()) > a + 3) model.resize(a + 3);
            }
            break;
        }
        // Reads at some steps only, so that rows are written on in both forms.
        if (next(4) == 0) check(step);
        if (HasFatalFailure()) return;
    }
    check(-1);
}

// Rows far down a grid of millions of rows and cells far along a row of
// millions of columns are kept as the store's pages and sparse rows keep
// them: every operation, rows and columns moving across page edges and far
// cells mixed with rows filled from left to right, must see the same cells
// as a plain model that holds cells by place.
TEST(Grids, CellStoreOfFarRowsAndColumnsMatchesAPlainModel) {
    using TCellModel = std::map<int, std::map<int, std::pair<String, TObject*>>>;
    TObject objects[3];
    unsigned seed = 4242;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    // Places near the start, about the edges of the store's pages of rows,
    // past the width a row fills slot by slot, and at the grid's last.
    const int lanes[] = {0, 1020, 2045, 5000, 70000, GridExtentLimit - 4};
    auto place = [&] { return lanes[next(6)] + next(5); };
    auto nearOrFar = [&] { return next(3) == 0 ? next(8) : place(); };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TGridCells cells;
        TCellModel model;
        auto dropEmpty = [&] {
            for (auto r = model.begin(); r != model.end();) {
                for (auto c = r->second.begin(); c != r->second.end();)
                    c = c->second.first.empty() && !c->second.second ? r->second.erase(c) : std::next(c);
                r = r->second.empty() ? model.erase(r) : std::next(r);
            }
        };
        // Places at or past From move by Delta; moving down, the Delta places below From go.
        auto shifted = [](auto& Map, int From, int Delta) {
            std::remove_reference_t<decltype(Map)> moved;
            for (auto& [i, v] : Map)
                if (i >= From) moved[i + Delta] = std::move(v);
                else if (Delta > 0 || i < From + Delta) moved[i] = std::move(v);
            Map = std::move(moved);
        };
        auto shiftRows = [&](int From, int Delta) { shifted(model, From, Delta); };
        auto shiftColumns = [&](int From, int Delta) {
            for (auto& [r, row] : model) shifted(row, From, Delta);
        };
        auto movedTo = [](int i, int From, int To) {
            if (i == From) return To;
            if (From < To && i > From && i <= To) return i - 1;
            if (From > To && i >= To && i < From) return i + 1;
            return i;
        };
        auto check = [&](int step) {
            SCOPED_TRACE("step " + std::to_string(step));
            std::vector<int> held;
            for (int r = cells.NextHeldRow(0); r != INT_MAX; r = cells.NextHeldRow(r + 1)) held.push_back(r);
            std::vector<int> expectedRows;
            for (const auto& [r, row] : model) expectedRows.push_back(r);
            ASSERT_EQ(held, expectedRows);
            ASSERT_EQ(cells.RowExtent(), model.empty() ? 0 : model.rbegin()->first + 1);
            for (const auto& [r, row] : model) {
                int textEnd = 0;
                for (const auto& [c, cell] : row) {
                    ASSERT_EQ(String(cells.TextView(c, r)), cell.first) << c << "," << r;
                    if (next(3) == 0) { ASSERT_EQ(cells.Text(c, r), cell.first) << c << "," << r; }
                    ASSERT_EQ(cells.Object(c, r), cell.second) << c << "," << r;
                    if (!cell.first.empty()) textEnd = c + 1;
                }
                ASSERT_EQ(cells.CellExtent(r), row.rbegin()->first + 1) << "row " << r;
                ASSERT_EQ(cells.TextExtent(r), textEnd) << "row " << r;
                // The walk along the row meets the columns that hold something, from any column on.
                std::vector<int> walked, expectedColumns;
                for (int c = cells.NextHeldColumn(r, 0); c != INT_MAX; c = cells.NextHeldColumn(r, c + 1))
                    walked.push_back(c);
                for (const auto& [c, cell] : row) expectedColumns.push_back(c);
                ASSERT_EQ(walked, expectedColumns) << "row " << r;
                const int from = nearOrFar();
                const auto at = row.lower_bound(from);
                ASSERT_EQ(cells.NextHeldColumn(r, from), at == row.end() ? INT_MAX : at->first) << from << "," << r;
            }
            ASSERT_EQ(cells.NextHeldColumn(-1, 0), INT_MAX);
            if (const int r = nearOrFar(); !model.count(r)) ASSERT_EQ(cells.NextHeldColumn(r, 0), INT_MAX) << r;
            // Places holding nothing read as nothing.
            for (int i = 0; i < 20; ++i) {
                const int c = nearOrFar(), r = nearOrFar();
                const auto row = model.find(r);
                if (row != model.end() && row->second.count(c)) continue;
                ASSERT_EQ(cells.TextView(c, r), u"") << c << "," << r;
                ASSERT_EQ(cells.Object(c, r), nullptr) << c << "," << r;
            }
        };
        for (int step = 0; step < 300; ++step) {
            const int a = nearOrFar(), b = nearOrFar(), count = 1 + next(3);
            switch (next(14)) {
            case 0: case 1: case 2: {
                const String v = next(6) == 0 ? String() : u"t" + IntToStr(step) + String(size_t(next(20)), u'\u00e9');
                cells.SetText(a, b, v);
                model[b][a].first = v;
                break;
            }
            case 3: {
                TObject* o = next(4) == 0 ? nullptr : &objects[next(3)];
                cells.SetObject(a, b, o);
                model[b][a].second = o;
                break;
            }
            case 4:  // a row from left to right, as a fill writes it
                for (int c = 0; c < 6; ++c) {
                    const String v = u"f" + IntToStr(step) + u"." + IntToStr(c);
                    cells.SetText(c, b, v);
                    model[b][c].first = v;
                }
                break;
            case 5:
                cells.InsertRow(a, count);
                shiftRows(a, count);
                break;
            case 6:
                cells.DeleteRows(a, count);
                shiftRows(a + count, -count);
                break;
            case 7: {
                cells.MoveRow(a, b);
                TCellModel moved;
                for (auto& [r, row] : model) moved[movedTo(r, a, b)] = std::move(row);
                model = std::move(moved);
                break;
            }
            case 8: {
                cells.SwapRows(a, b);
                TCellModel swapped;
                for (auto& [r, row] : model) swapped[r == a ? b : r == b ? a : r] = std::move(row);
                model = std::move(swapped);
                break;
            }
            case 9:
                cells.InsertColumn(a, count);
                shiftColumns(a, count);
                break;
            case 10:
                cells.DeleteColumn(a);
                shiftColumns(a + 1, -1);
                break;
            case 11:
                cells.MoveColumn(a, b);
                for (auto& [r, row] : model) {
                    std::map<int, std::pair<String, TObject*>> moved;
                    for (auto& [c, cell] : row) moved[movedTo(c, a, b)] = std::move(cell);
                    row = std::move(moved);
                }
                break;
            case 12: {
                // A row taken out keeps its cells; a copy of another reads as it does.
                const TGridCells::TTakenRow copy = cells.CopyRow(a);
                const TGridCells::TTakenRow taken = cells.TakeRow(b);
                for (const auto& [c, cell] : model[a]) {
                    ASSERT_EQ(String(copy.TextView(c)), cell.first) << "copy " << c << "," << a;
                    ASSERT_EQ(copy.Object(c), cell.second) << "copy " << c << "," << a;
                }
                int extent = 0;
                for (const auto& [c, cell] : model[b]) {
                    ASSERT_EQ(String(taken.TextView(c)), cell.first) << "taken " << c << "," << b;
                    ASSERT_EQ(taken.Object(c), cell.second) << "taken " << c << "," << b;
                    if (!cell.first.empty() || cell.second) extent = c + 1;
                }
                ASSERT_EQ(taken.CellExtent(), extent) << "taken row " << b;
                model.erase(b);
                break;
            }
            default:
                if (next(2)) {
                    cells.ClearColumnsFrom(a);
                    for (auto& [r, row] : model) row.erase(row.lower_bound(a), row.end());
                } else {
                    cells.ClearRowsFrom(a);
                    model.erase(model.lower_bound(a), model.end());
                }
                break;
            }
            dropEmpty();
            if (next(3) == 0) check(step);
            if (HasFatalFailure()) return;
        }
        check(-1);
        if (HasFatalFailure()) return;
    }
}

// A row of a few cells far apart keeps only those cells; once it holds a
// cell for a quarter of its columns up to its last it is kept whole again,
// a slot a column. Cells written into such rows in every order, in runs
// that cross that share, and cleared again, must read as a plain model
// holds them, and the row must cost its cells alone or a slot for each
// column up to its last: its cells alone until a write brings it to the
// quarter, a slot a column from that write on.
TEST(Grids, ARowOfFarCellsFilledUpReadsAsAPlainModelAndIsKeptWholeFromAQuarter) {
    using TRowModel = std::map<int, std::pair<String, TObject*>>;
    TObject objects[2];
    unsigned seed = 977;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    constexpr int row = 2;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TGridCells cells;
        TRowModel model;
        std::set<int> texts, objectsAt;  // the model's columns holding a text, an object
        // The row's shape by the model: cells held, one past the last text,
        // the last object and the last cell.
        struct TShape {
            long long Held = 0, TextEnd = 0, ObjectEnd = 0, Width = 0;
        };
        auto shape = [&] {
            TShape s;
            s.Held = static_cast<long long>(model.size());
            s.TextEnd = texts.empty() ? 0 : *texts.rbegin() + 1LL;
            s.ObjectEnd = objectsAt.empty() ? 0 : *objectsAt.rbegin() + 1LL;
            s.Width = std::max(s.TextEnd, s.ObjectEnd);
            return s;
        };
        // Kept sparse (its cells alone), kept whole (a slot a column), or
        // the two cost the same (a full row).
        enum TForm { fSparse, fWhole, fEither };
        auto form = [&](const TShape& s) {
            const long long slots = cells.SlotsInUse(), whole = s.TextEnd + s.ObjectEnd;
            EXPECT_TRUE(slots == s.Held || slots == whole) << slots << " slots for " << s.Held << " cells";
            return s.Held == whole ? fEither : slots == s.Held ? fSparse : fWhole;
        };
        auto checkCells = [&](const char* After) {
            SCOPED_TRACE(After);
            const TShape s = shape();
            ASSERT_EQ(cells.CellExtent(row), s.Width);
            ASSERT_EQ(cells.TextExtent(row), s.TextEnd);
            std::vector<int> walked, expected;
            for (int c = cells.NextHeldColumn(row, 0); c != INT_MAX; c = cells.NextHeldColumn(row, c + 1))
                walked.push_back(c);
            for (const auto& [c, cell] : model) {
                expected.push_back(c);
                ASSERT_EQ(String(cells.TextView(c, row)), cell.first) << c;
                ASSERT_EQ(cells.Object(c, row), cell.second) << c;
            }
            ASSERT_EQ(walked, expected);
            for (int i = 0; i < 20; ++i)
                if (const int c = next(int(s.Width) + 10); !model.count(c)) {
                    ASSERT_EQ(cells.TextView(c, row), u"") << c;
                    ASSERT_EQ(cells.Object(c, row), nullptr) << c;
                }
        };
        // One cell written (an empty text or nil clears it), its form
        // checked against the form before it.
        auto write = [&](int c, bool Object, bool MayClear = true) {
            const TShape before = shape();
            const TForm was = model.empty() ? fEither : form(before);
            auto& cell = model[c];
            if (Object) {
                TObject* o = MayClear && next(3) == 0 ? nullptr : &objects[next(2)];
                cells.SetObject(c, row, o);
                cell.second = o;
            } else {
                // Some as short as a slot holds, some past it.
                const String v = MayClear && next(6) == 0 ? String() : u"n" + IntToStr(c) + String(size_t(next(12)), u'x');
                cells.SetText(c, row, v);
                cell.first = v;
            }
            if (cell.first.empty()) texts.erase(c);
            else texts.insert(c);
            if (cell.second) objectsAt.insert(c);
            else objectsAt.erase(c);
            if (cell.first.empty() && !cell.second) model.erase(c);
            const TShape after = shape();
            const TForm is = form(after);
            if (after.Held <= before.Held) return;  // no cell added
            if (4 * after.Held >= after.Width) {
                EXPECT_NE(is, fSparse) << "a quarter of " << after.Width << " held sparse, at " << c;
            } else if (was == fSparse) {
                EXPECT_NE(is, fWhole) << after.Held << " of " << after.Width << " kept whole, at " << c;
            }
        };
        const int width = 5000 + next(30000);
        // A row of a few far cells, or first filled from left to right and then given one far cell.
        if (next(3) == 0) {
            for (int c = 0; c < 200; ++c) write(c, false);
        } else {
            write(0, next(2) == 0);
        }
        write(width - 1, false, false);
        ASSERT_EQ(form(shape()), fSparse) << "a row of a few cells far apart";
        checkCells("the far cells");
        for (int run = 0; run < 8 && !HasFatalFailure(); ++run) {
            // Runs of up to a third of the row: forward, backward or in any
            // order, texts or objects, writing or clearing.
            const int first = next(width), count = 1 + next(width / 3), order = next(3);
            const bool object = next(4) == 0;
            std::vector<int> cols;
            for (int c = first; c < std::min(first + count, width + 100); ++c) cols.push_back(c);
            if (order == 1) std::reverse(cols.begin(), cols.end());
            if (order == 2)
                for (size_t i = cols.size(); i > 1; --i) std::swap(cols[i - 1], cols[size_t(next(int(i)))]);
            for (int c : cols) write(c, object);
            if (next(4) == 0) {
                // Read as Strings now and then, as a grid's readers do.
                for (const auto& [c, cell] : model) ASSERT_EQ(cells.Text(c, row), cell.first) << c;
            }
            if (next(6) == 0) {
                const int from = next(width);
                cells.ClearColumnsFrom(from);
                model.erase(model.lower_bound(from), model.end());
                texts.erase(texts.lower_bound(from), texts.end());
                objectsAt.erase(objectsAt.lower_bound(from), objectsAt.end());
            }
            checkCells(("run " + std::to_string(run)).c_str());
        }
    }
}

// A store holding a cell in each corner of the largest grid costs what it
// holds, through writes, reads and rows and columns moved: no slot for each
// row above its last or each column before a row's last cell.
TEST(Grids, ACellStoreOfFarCornersCostsWhatItHolds) {
    constexpr int last = GridExtentLimit - 1;
    PeakMemory peak;
    TGridCells cells;
    TObject tag;
    cells.SetText(0, 0, u"a");
    cells.SetText(last, 0, u"b");
    cells.SetText(0, last, u"c");
    cells.SetObject(last, last, &tag);
    EXPECT_EQ(cells.Text(last, 0), u"b");  // read as a String
    cells.SetText(last, 0, u"B");          // and written again
    cells.InsertRow(1, 2);
    cells.DeleteRows(1, 2);
    cells.MoveRow(last, 1);
    cells.MoveRow(1, last);
    cells.MoveColumn(last, 1);
    cells.MoveColumn(1, last);
    cells.InsertColumn(1);
    cells.DeleteColumn(1);
    EXPECT_EQ(cells.Text(0, 0), u"a");
    EXPECT_EQ(cells.Text(last, 0), u"B");
    EXPECT_EQ(cells.Text(0, last), u"c");
    EXPECT_EQ(cells.Object(last, last), &tag);
    EXPECT_EQ(cells.RowExtent(), GridExtentLimit);
    EXPECT_EQ(cells.CellExtent(0), GridExtentLimit);
    EXPECT_EQ(cells.NextHeldRow(1), last);
    EXPECT_EQ(cells.SlotsInUse(), 4);
    // Each of the 2^24 rows or columns held a slot of 4 to 32 bytes.
    EXPECT_LT(peak.Rise(), 8 << 20) << "the peak rose by " << peak.Rise() / 1048576 << " MiB";
}

// A row filled from left to right lives in one block sized after the row
// above; texts longer or more than that move it to a larger block, and
// reading a text as a String moves it to a block of its own again. Its
// objects and every text must come along each time.
// Keys stay with their row or column through every change of the store's
// structure, also past the cells it holds; what leaves takes its key along.
TEST(Grids, RowAndColumnKeysGoWhereTheirRowsAndColumnsGo) {
    struct TCase {
        const char* Name;
        std::function<void(TGridCells&)> Change;
        std::vector<int> RowsAt, ColsAt;  // where the key of row (column) 0 .. 5 is after it; -1: gone
    } cases[] = {
        {"rows inserted", [](TGridCells& g) { g.InsertRow(1, 2); }, {0, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5}},
        {"a row deleted", [](TGridCells& g) { g.DeleteRow(2); }, {0, 1, -1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}},
        {"an empty row past the cells deleted", [](TGridCells& g) { g.DeleteRow(4); }, {0, 1, 2, 3, -1, 4},
         {0, 1, 2, 3, 4, 5}},
        {"a row moved down", [](TGridCells& g) { g.MoveRow(0, 4); }, {4, 0, 1, 2, 3, 5}, {0, 1, 2, 3, 4, 5}},
        {"an empty row moved up", [](TGridCells& g) { g.MoveRow(5, 1); }, {0, 2, 3, 4, 5, 1}, {0, 1, 2, 3, 4, 5}},
        {"rows swapped", [](TGridCells& g) { g.SwapRows(1, 5); }, {0, 5, 2, 3, 4, 1}, {0, 1, 2, 3, 4, 5}},
        {"a row taken", [](TGridCells& g) { (void)g.TakeRow(2); }, {0, 1, -1, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {"rows cleared", [](TGridCells& g) { g.ClearRowsFrom(3); }, {0, 1, 2, -1, -1, -1}, {0, 1, 2, 3, 4, 5}},
        {"columns inserted", [](TGridCells& g) { g.InsertColumn(1, 2); }, {0, 1, 2, 3, 4, 5}, {0, 3, 4, 5, 6, 7}},
        {"a column deleted", [](TGridCells& g) { g.DeleteColumn(2); }, {0, 1, 2, 3, 4, 5}, {0, 1, -1, 2, 3, 4}},
        {"a column moved", [](TGridCells& g) { g.MoveColumn(5, 0); }, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 0}},
        {"columns cleared", [](TGridCells& g) { g.ClearColumnsFrom(4); }, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, -1, -1}},
        {"all cleared", [](TGridCells& g) { g.Clear(); }, {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}},
    };
    for (const TCase& c : cases) {
        TGridCells cells;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) cells.SetText(col, r, u"x");
        EXPECT_EQ(cells.PeekRowKey(1), 0) << c.Name;  // looking gives none
        std::vector<std::int64_t> rows, cols;
        for (int i = 0; i < 6; ++i) {
            rows.push_back(cells.RowKey(i));
            cols.push_back(cells.ColumnKey(i));
        }
        EXPECT_EQ(cells.RowKey(3), rows[3]) << c.Name;  // a row keeps the key it was given
        c.Change(cells);
        auto where = [](const std::vector<std::int64_t>& Keys, const std::function<std::int64_t(int)>& Peek) {
            std::vector<int> at;
            for (std::int64_t k : Keys) {
                int found = -1;
                for (int i = 0; i < 12; ++i)
                    if (Peek(i) == k) found = i;
                at.push_back(found);
            }
            return at;
        };
        EXPECT_EQ(where(rows, [&](int i) { return cells.PeekRowKey(i); }), c.RowsAt) << c.Name;
        EXPECT_EQ(where(cols, [&](int i) { return cells.PeekColumnKey(i); }), c.ColsAt) << c.Name;
    }
    // Keys are never given twice, in one store or two.
    TGridCells a, b;
    EXPECT_NE(a.RowKey(0), b.RowKey(0));
    EXPECT_NE(a.RowKey(0), a.ColumnKey(0));
}

TEST(Grids, APackedRowKeepsItsCellsWhenItOutgrowsItsRoomOrIsUnpacked) {
    TGridCells cells;
    TObject first, second;
    cells.SetText(0, 0, u"ab");
    cells.SetText(1, 0, u"cd");
    // Row 1 starts with room for two short texts, its object written first.
    cells.SetObject(4, 1, &first);
    cells.SetText(0, 1, u"x");
    cells.SetText(1, 1, u"yz");
    const String longText(100, u'\u00e9');
    cells.SetText(2, 1, longText);       // more characters than the room
    cells.SetText(3, 1, u"w");           // more cells than the room
    cells.SetText(9, 1, u"far");         // cells skipped past the room
    EXPECT_EQ(cells.TextView(0, 1), u"x");
    EXPECT_EQ(cells.TextView(2, 1), longText);
    EXPECT_EQ(cells.TextView(3, 1), u"w");
    EXPECT_EQ(cells.TextView(5, 1), u"");
    EXPECT_EQ(cells.TextView(9, 1), u"far");
    EXPECT_EQ(cells.TextExtent(1), 10);
    EXPECT_EQ(cells.Object(4, 1), &first);
    EXPECT_EQ(cells.SlotsInUse(), 2 + 10 + 5);

    // Read as a String: the row is unpacked, and written on in that form.
    EXPECT_EQ(cells.Text(1, 1), u"yz");
    cells.SetObject(6, 1, &second);
    cells.SetText(1, 1, u"");
    cells.SetText(10, 1, u"end");
    EXPECT_EQ(cells.TextView(0, 1), u"x");
    EXPECT_EQ(cells.TextView(1, 1), u"");
    EXPECT_EQ(cells.Text(9, 1), u"far");
    EXPECT_EQ(cells.Text(10, 1), u"end");
    EXPECT_EQ(cells.Object(4, 1), &first);
    EXPECT_EQ(cells.Object(6, 1), &second);

    // A row below an unpacked one, and a packed row that grew, taken out whole.
    cells.SetText(0, 2, u"below");
    cells.SetText(1, 2, longText + u"+");
    cells.SetObject(0, 2, &second);
    TGridCells::TTakenRow grown = cells.TakeRow(2);
    TGridCells::TTakenRow single = cells.TakeRow(1);
    EXPECT_EQ(grown.TextView(0), u"below");
    EXPECT_EQ(grown.TextView(1), longText + u"+");
    EXPECT_EQ(grown.Object(0), &second);
    EXPECT_EQ(single.TextView(2), longText);
    EXPECT_EQ(single.TextView(10), u"end");
    EXPECT_EQ(single.Object(4), &first);
    EXPECT_EQ(cells.RowExtent(), 1);
    EXPECT_EQ(cells.Text(1, 0), u"cd");
}

TEST(Grids, SwapRowsExchangesWholeRowsAndKeepsTheStoreTight) {
    TGridCells cells;
    TObject tag;
    cells.SetText(0, 1, u"one");
    cells.SetText(2, 1, u"one-c");
    cells.SetObject(1, 3, &tag);
    cells.SetText(0, 3, u"three");
    cells.SwapRows(1, 3);
    EXPECT_EQ(cells.Text(0, 1), u"three");
    EXPECT_EQ(cells.Object(1, 1), &tag);
    EXPECT_EQ(cells.Text(2, 3), u"one-c");
    EXPECT_EQ(cells.Object(1, 3), nullptr);
    // With an empty row beyond the store: the store grows, and shrinks back.
    cells.SwapRows(3, 10);
    EXPECT_EQ(cells.Text(0, 10), u"one");
    EXPECT_EQ(cells.RowExtent(), 11);
    cells.SwapRows(10, 3);
    EXPECT_EQ(cells.RowExtent(), 4);
    cells.SwapRows(50, 60);  // two empty rows: nothing changes
    cells.SwapRows(-1, 2);
    cells.SwapRows(2, 2);
    EXPECT_EQ(cells.RowExtent(), 4);
    EXPECT_EQ(cells.Text(0, 3), u"one");
}

// A run of rows takes its heights in one step, each from the height it
// had (none below 0); the grid hears of it once, and not at all when
// nothing changed. A run past the rows is refused before anything changes.
TEST(Grids, ARunOfRowsTakesItsHeightsInOneStep) {
    TestGrid g(nullptr);
    g.SetRowCount(10);
    g.SetRowHeights(4, 40);
    const auto heights = [&] {
        std::vector<int> h;
        for (int r = 0; r < g.RowCount(); ++r) h.push_back(g.RowHeights(r));
        return h;
    };
    const auto notified = [&] { return std::count(g.log.begin(), g.log.end(), "rowheights"); };
    g.log.clear();
    g.SetRowHeightsFrom(2, 8, [](int r, int h) { return r == 5 ? h : r == 7 ? -3 : h + 1; });
    EXPECT_EQ(heights(), (std::vector<int>{24, 24, 25, 25, 41, 24, 25, 0, 24, 24}));
    EXPECT_EQ(notified(), 1);
    g.log.clear();
    g.SetRowHeightsFrom(0, 10, [](int, int h) { return h; });
    EXPECT_EQ(notified(), 0);
    EXPECT_THROW(g.SetRowHeightsFrom(5, 11, [](int, int) { return 1; }), EInvalidGridOperation);
    EXPECT_THROW(g.SetRowHeightsFrom(-1, 3, [](int, int) { return 1; }), EInvalidGridOperation);
    EXPECT_EQ(heights(), (std::vector<int>{24, 24, 25, 25, 41, 24, 25, 0, 24, 24}));
}

// The layout walks (what shows, the scroll bars, the last full page) take
// the columns and rows past the last one that holds a size of its own in
// one step. A twin grid holds the same sizes for every column and row, its
// default being one that none has, so that it is walked one by one: both
// must lay out alike, over generated sizes, lines, fixed counts, scroll
// bars and client sizes, sums past the largest int among them.
TEST(Grids, LayoutTakesTheColumnsAndRowsOfTheDefaultSizeAsOneByOne) {
    std::mt19937 rnd(4242);
    const auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
    constexpr int kNoneHas = 777;  // the twin's default: no generated size
    const int defaults[] = {0, 1, 7, 64, 1 << 29};
    const int sizes[] = {0, 1, 3, 20, 64, 100, 1 << 30};
    const TScrollStyle bars[] = {ssNone, ssBoth, ssVertical, ssHorizontal};
    const auto layout = [](TestGrid& g) {
        std::vector<int> l{g.VisibleColCount(), g.VisibleRowCount(), g.ClientWidth(), g.ClientHeight()};
        g.SetLeftCol(g.ColCount() - 1);
        g.SetTopRow(g.RowCount() - 1);
        l.insert(l.end(), {g.LeftCol(), g.TopRow(), g.VisibleColCount(), g.VisibleRowCount()});
        g.SetLeftCol(g.FixedCols());
        g.SetTopRow(g.FixedRows());
        g.SetCol(g.ColCount() - 1);
        g.SetRow(g.RowCount() - 1);
        l.insert(l.end(), {g.LeftCol(), g.TopRow(), g.VisibleColCount(), g.VisibleRowCount()});
        return l;
    };
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        const int cols = 1 + pick(pick(4) == 0 ? 3000 : 40), rows = 1 + pick(40);
        const int defW = defaults[pick(5)], defH = defaults[pick(5)];
        const int heldW = pick(std::min(cols, 30) + 1), heldH = pick(rows + 1);
        std::vector<int> w(size_t(cols), defW), h(size_t(rows), defH);
        for (int c = 0; c < heldW; ++c) w[size_t(c)] = pick(3) == 0 ? defW : sizes[pick(7)];
        for (int r = 0; r < heldH; ++r) h[size_t(r)] = pick(3) == 0 ? defH : sizes[pick(7)];
        const int line = pick(3), fixedCols = pick(std::min(cols, 3)), fixedRows = pick(std::min(rows, 3));
        const TScrollStyle bar = bars[pick(4)];
        const int width = pick(4) == 0 ? INT_MAX - pick(2) * pick(1 << 30) : pick(900), height = pick(700);
        TestGrid runs(nullptr), each(nullptr);
        for (TestGrid* g : {&runs, &each}) {
            const bool oneByOne = g == &each;
            g->SetColCount(cols);
            g->SetRowCount(rows);
            g->SetFixedCols(fixedCols);
            g->SetFixedRows(fixedRows);
            g->SetGridLineWidth(line);
            g->SetScrollBars(bar);
            g->SetBounds(0, 0, width, height);
            g->SetDefaultColWidth(oneByOne ? kNoneHas : defW);
            g->SetDefaultRowHeight(oneByOne ? kNoneHas : defH);
            for (int c = 0; c < (oneByOne ? cols : heldW); ++c) g->SetColWidths(c, w[size_t(c)]);
            for (int r = 0; r < (oneByOne ? rows : heldH); ++r) g->SetRowHeights(r, h[size_t(r)]);
        }
        for (int c = 0; c < cols; ++c) ASSERT_EQ(runs.ColWidths(c), each.ColWidths(c));
        ASSERT_EQ(layout(runs), layout(each));
    }
}

// Widths, heights and tab stops are held only up to the last that differs
// from the default: through every change of counts, defaults, scale and
// structure they must read as a plain model that keeps one for each
// column and row.
TEST(Grids, SizesAndTabStopsMatchAPlainModelOfOneForEachColumnAndRow) {
    struct TScaledGrid : TDrawGrid {
        using TDrawGrid::TDrawGrid;
        using TCustomGrid::ChangeScale;
    };
    unsigned seed = 777;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    auto rotate = [](auto& v, int From, int To) {
        const auto item = v[size_t(From)];
        v.erase(v.begin() + From);
        v.insert(v.begin() + To, item);
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TScaledGrid g(nullptr);
        int defaultWidth = g.DefaultColWidth(), defaultHeight = g.DefaultRowHeight();
        std::vector<int> widths(size_t(g.ColCount()), defaultWidth), heights(size_t(g.RowCount()), defaultHeight);
        std::vector<int> stops(size_t(g.ColCount()), 1);
        for (int step = 0; step < 400; ++step) {
            const int cols = int(widths.size()), rows = int(heights.size());
            const int c = next(cols), r = next(rows), value = next(4) == 0 ? defaultWidth : next(60);
            switch (next(15)) {
            case 0:
                g.SetColCount(1 + next(30));
                widths.resize(size_t(g.ColCount()), defaultWidth);
                stops.resize(size_t(g.ColCount()), 1);
                break;
            case 1:
                g.SetRowCount(1 + next(30));
                heights.resize(size_t(g.RowCount()), defaultHeight);
                break;
            case 2:
                g.SetColWidths(c, value);
                widths[size_t(c)] = value;
                break;
            case 3:
                g.SetRowHeights(r, value);
                heights[size_t(r)] = value;
                break;
            case 4:
            {
                const int stop = next(2);
                g.SetTabStops(c, stop == 1);
                stops[size_t(c)] = stop;
            }
                break;
            case 5:
                if (next(4) == 0) {
                    defaultWidth = next(50);
                    g.SetDefaultColWidth(defaultWidth);
                    std::fill(widths.begin(), widths.end(), defaultWidth);
                } else if (next(3) == 0) {
                    defaultHeight = next(50);
                    g.SetDefaultRowHeight(defaultHeight);
                    std::fill(heights.begin(), heights.end(), defaultHeight);
                }
                break;
            case 6: {
                const int to = next(cols);
                g.MoveColumn(c, to);
                rotate(widths, c, to);
                rotate(stops, c, to);
                break;
            }
            case 7: {
                const int to = next(rows);
                g.MoveRow(r, to);
                rotate(heights, r, to);
                break;
            }
            case 8:
                if (cols > 1) {
                    g.DeleteColumn(c);
                    widths.erase(widths.begin() + c);
                    stops.erase(stops.begin() + c);
                }
                break;
            case 9: {
                const int asked = 1 + next(3);
                // The grid keeps one row, and counts no row past its last.
                const int n = std::max(0, std::min({asked, rows - r, rows - 1}));
                g.DeleteRows(r, asked);
                heights.erase(heights.begin() + r, heights.begin() + r + n);
                break;
            }
            case 10: {
                const int at = next(cols + 1), n = 1 + next(3);
                g.InsertColumn(at, n);
                widths.insert(widths.begin() + at, size_t(n), defaultWidth);
                stops.insert(stops.begin() + at, size_t(n), 1);
                break;
            }
            case 11: {
                const int at = next(rows + 1), n = 1 + next(3);
                g.InsertRow(at, n);
                heights.insert(heights.begin() + at, size_t(n), defaultHeight);
                break;
            }
            case 12: {
                // A run of columns to the last or short of it, each from its width (a few to the default).
                const int to = c + next(cols - c + 1), add = next(5) - 2;
                const auto width = [&](int i, int w) { return i % 3 == 0 ? defaultWidth : w + add; };
                g.SetColWidthsFrom(c, to, width);
                for (int i = c; i < to; ++i) widths[size_t(i)] = std::max(width(i, widths[size_t(i)]), 0);
                break;
            }
            case 13: {
                const int to = r + next(rows - r + 1), add = next(5) - 2;
                const auto height = [&](int i, int h) { return i % 4 == 1 ? defaultHeight : h + add; };
                g.SetRowHeightsFrom(r, to, height);
                for (int i = r; i < to; ++i) heights[size_t(i)] = std::max(height(i, heights[size_t(i)]), 0);
                break;
            }
            default: {
                const int m = 1 + next(3), d = 1 + next(3);
                g.ChangeScale(m, d);
                if (m != d) {
                    const auto scale = [&](int v) { return int(static_cast<long long>(v) * m / d); };
                    defaultWidth = scale(defaultWidth);
                    defaultHeight = scale(defaultHeight);
                    for (int& w : widths) w = scale(w);
                    for (int& h : heights) h = scale(h);
                }
                break;
            }
            }
            ASSERT_EQ(g.ColCount(), int(widths.size())) << "step " << step;
            ASSERT_EQ(g.RowCount(), int(heights.size())) << "step " << step;
            ASSERT_EQ(g.DefaultColWidth(), defaultWidth) << "step " << step;
            ASSERT_EQ(g.DefaultRowHeight(), defaultHeight) << "step " << step;
            for (int i = 0; i < int(widths.size()); ++i) {
                ASSERT_EQ(g.ColWidths(i), widths[size_t(i)]) << "step " << step << " column " << i;
                ASSERT_EQ(g.TabStops(i), stops[size_t(i)] == 1) << "step " << step << " column " << i;
            }
            for (int i = 0; i < int(heights.size()); ++i)
                ASSERT_EQ(g.RowHeights(i), heights[size_t(i)]) << "step " << step << " row " << i;
        }
    }
}

// A grid of the most rows and columns it holds costs its counts, not a
// width, height or tab stop for each: also after sizes set at either end,
// and rows and columns moved, inserted and deleted between them.
TEST(Grids, TheLargestGridHoldsNoSizeForEachColumnAndRow) {
    constexpr int last = GridExtentLimit - 1;
    PeakMemory peak;
    TDrawGrid g(nullptr);
    g.SetColCount(GridExtentLimit);
    g.SetRowCount(GridExtentLimit);
    g.SetColWidths(0, 10);
    g.SetRowHeights(0, 10);
    g.SetTabStops(0, false);
    g.MoveRow(last, 1);
    g.MoveColumn(last, 1);
    g.DeleteRows(1, 2);
    g.DeleteColumn(1);
    g.DeleteColumn(1);
    g.InsertRow(1, 2);
    g.InsertColumn(1, 2);
    g.SetDefaultRowHeight(30);
    EXPECT_EQ(g.RowHeights(last), 30);
    EXPECT_EQ(g.RowHeights(0), 30);
    EXPECT_EQ(g.ColWidths(0), 10);
    EXPECT_EQ(g.ColWidths(last), g.DefaultColWidth());
    EXPECT_FALSE(g.TabStops(0));
    EXPECT_TRUE(g.TabStops(last));
    // A width, height or tab stop for each would be 1 to 4 bytes times 2^24.
    EXPECT_LT(peak.Rise(), 8 << 20) << "the peak rose by " << peak.Rise() / 1048576 << " MiB";
}

TEST(Grids, ScrollBarThumbSpreadsOverTheScrollableRows) {
    TestGrid g(nullptr);
    g.SetColCount(10);
    g.SetRowCount(101);  // rows 1..100, last full top row 98
    auto scroll = [&](Cardinal msg, Word code, int pos = 0) { g.Perform(msg, MakeWParam(code, pos), 0); };
    scroll(WM_VSCROLL, SB_THUMBPOSITION, 127);
    EXPECT_EQ(g.TopRow(), 98);
    EXPECT_EQ(g.ScrollPos(SB_VERT), 127);
    scroll(WM_VSCROLL, SB_THUMBPOSITION, 64);
    EXPECT_EQ(g.TopRow(), 1 + MulDiv(64, 97, 127));
    scroll(WM_VSCROLL, SB_THUMBTRACK, 10);  // tracking moves only with goThumbTracking
    EXPECT_EQ(g.TopRow(), 1 + MulDiv(64, 97, 127));
    scroll(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(g.ScrollPos(SB_VERT), 0);
    scroll(WM_VSCROLL, SB_LINEDOWN);
    scroll(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(g.TopRow(), 4);
    scroll(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(g.TopRow(), 98);
    // Asked to, the view scrolls on past its last page (up to the last row), the thumb staying at the end.
    g.SetTopRow(100);
    EXPECT_EQ(g.TopRow(), 98);
    g.SetTopRow(99, true);
    EXPECT_EQ(g.TopRow(), 99);
    EXPECT_EQ(g.ScrollPos(SB_VERT), 127);
    g.SetTopRow(200, true);
    EXPECT_EQ(g.TopRow(), 100);
    scroll(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(g.TopRow(), 98);
    scroll(WM_HSCROLL, SB_THUMBPOSITION, 127);
    EXPECT_EQ(g.LeftCol(), 7);
    EXPECT_EQ(g.ScrollPos(SB_HORZ), 127);
    EXPECT_TRUE(Contains(g.log, "topleft 7,98"));
    // The wheel steps the current row.
    g.SetRow(50);
    g.Perform(WM_MOUSEWHEEL, MakeWParam(0, -120), 0);
    EXPECT_EQ(g.Row(), 51);
}

// ---------------------------------------------------------------------------
// With a window (offscreen)

namespace {

struct GridForm {
    explicit GridForm(TGridOptions add = {}) {
        form.SetBounds(50, 50, 400, 200);
        grid = new TestGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 320, 120);
        grid->SetColCount(6);
        grid->SetRowCount(10);
        grid->SetOptions(grid->Options() + add);
        for (int r = 1; r < 10; ++r)
            for (int c = 1; c < 6; ++c) grid->SetCells(c, r, Utf8ToString("r" + Num(r) + "c" + Num(c)));
        form.Show();
        grid->SetFocus();
        grid->log.clear();
    }
    TForm form{nullptr};
    TestGrid* grid;
};

}  // namespace

TEST(Grids, EditorShowsOverTheCellAndWritesEveryChange) {
    GridForm f({goEditing});
    TestGrid& g = *f.grid;
    ASSERT_TRUE(g.Focused());
    g.SetRow(2);
    g.ShowEditor();
    TInplaceEdit* ed = g.InplaceEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->Visible());
    EXPECT_EQ(ed->Text(), u"r2c1");
    EXPECT_EQ(ed->BoundsRect(), g.CellRect(1, 2));
    EXPECT_EQ(ed->SelLength(), 4);  // the text is selected
    EXPECT_TRUE(ed->Focused());
    g.log.clear();
    // Typing: every change goes into the cell at once, and OnKeyPress sees every character.
    std::string pressed;
    g.OnKeyPress = [&](TObject*, Char& k) { pressed += char(k); };
    SimulateText(u"ab");
    EXPECT_EQ(g.Cells(1, 2), u"ab");
    EXPECT_EQ(pressed, "ab");
    std::vector<std::string> expected{"settext 1,2=a", "settext 1,2=ab"};
    EXPECT_EQ(g.log, expected);
    SimulateKey(VK_BACK);
    EXPECT_EQ(g.Cells(1, 2), u"a");
    // Down goes to the grid: the editor writes back, hides and the cell moves.
    g.log.clear();
    SimulateKey(VK_DOWN);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_FALSE(g.EditorMode());
    EXPECT_FALSE(ed->Visible());
    EXPECT_TRUE(g.Focused());
    EXPECT_TRUE(Contains(g.log, "settext 1,2=a"));
}

TEST(Grids, EnterTogglesTheEditorAndACharacterOpensIt) {
    GridForm f({goEditing});
    TestGrid& g = *f.grid;
    g.SetRow(3);
    SimulateKey(VK_RETURN);
    ASSERT_TRUE(g.EditorMode());
    ASSERT_NE(g.InplaceEditor(), nullptr);
    EXPECT_TRUE(g.InplaceEditor()->Visible());
    SimulateKey(VK_RETURN);  // from the editor: closes it again
    EXPECT_FALSE(g.EditorMode());
    EXPECT_FALSE(g.InplaceEditor()->Visible());
    EXPECT_EQ(g.Cells(1, 3), u"r3c1");
    // A printable character opens the editor and is its first input (the
    // selected old text goes).
    g.log.clear();
    SimulateText(u"x");
    EXPECT_TRUE(g.EditorMode());
    EXPECT_EQ(g.InplaceEditor()->Text(), u"x");
    EXPECT_EQ(g.Cells(1, 3), u"x");
    // HideEditor writes the editor's text back into its cell.
    g.InplaceEditor()->SetSelText(u"yz");
    g.log.clear();
    g.HideEditor();
    EXPECT_EQ(g.log, std::vector<std::string>{"settext 1,3=xyz"});
    // Writing the current cell from code refills an open editor.
    g.ShowEditor();
    g.SetCells(1, 3, u"new");
    EXPECT_EQ(g.InplaceEditor()->Text(), u"new");
    // Taking goEditing away hides the editor at once.
    g.SetOptions(g.Options() - TGridOptions{goEditing});
    EXPECT_FALSE(g.InplaceEditor()->Visible());
    EXPECT_FALSE(g.EditorMode());
    // Without goEditing a character only reaches KeyPress.
    std::string pressed;
    g.OnKeyPress = [&](TObject*, Char& k) { pressed += char(k); };
    SimulateText(u"q");
    EXPECT_EQ(pressed, "q");
    EXPECT_FALSE(g.EditorMode());
}

TEST(Grids, EditorFollowsTheProtocolOnCellMoves) {
    GridForm f({goEditing, goAlwaysShowEditor});
    TestGrid& g = *f.grid;
    // goAlwaysShowEditor: the editor stays open and is refilled for each cell.
    g.ShowEditor();
    TInplaceEdit* ed = g.InplaceEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->Text(), u"r1c1");
    ed->SetSelText(u"edited");
    g.log.clear();
    g.SetCol(2);
    EXPECT_TRUE(ed->Visible());
    EXPECT_EQ(ed->Text(), u"r1c2");
    EXPECT_EQ(ed->BoundsRect(), g.CellRect(2, 1));
    EXPECT_EQ(g.Cells(1, 1), u"edited");
    EXPECT_EQ(g.log.front(), "select 2,1");
    EXPECT_TRUE(Contains(g.log, "settext 1,1=edited"));
    // InvalidateEditor refills from the cell.
    g.Data().SetText(2, 1, u"behind");
    g.InvalidateEditor();
    EXPECT_EQ(ed->Text(), u"behind");
    // Keys at the ends of the text go to the grid.
    ed->SetSelStart(int(ed->Text().size()));
    SimulateKey(VK_RIGHT);
    EXPECT_EQ(g.Col(), 3);
    ed->SetSelStart(3);
    SimulateKey(VK_RIGHT);  // inside the text the caret moves
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(ed->SelStart(), 4);
}

TEST(Grids, MaskedEditorTakesOnlyWhatTheMaskAllows) {
    GridForm f({goEditing});
    TestGrid& g = *f.grid;
    g.OnGetEditMask = [](TObject*, int c, int, String& mask) {
        if (c == 1) mask = u"000";
    };
    g.SetRow(2);
    g.log.clear();
    // A letter opens the editor but is refused: the cell keeps its text.
    SimulateText(u"a");
    ASSERT_TRUE(g.EditorMode());
    TInplaceEdit* ed = g.InplaceEditor();
    EXPECT_EQ(ed->EditMask(), u"000");
    EXPECT_EQ(g.Cells(1, 2), u"r2c1");
    EXPECT_TRUE(g.log.empty());
    // Digits go into the cell one by one; another letter and a digit beyond
    // the mask are refused; blanks are stored as spaces.
    SimulateText(u"7x429");
    std::vector<std::string> expected{"settext 1,2=7  ", "settext 1,2=74 ", "settext 1,2=742"};
    EXPECT_EQ(g.log, expected);
    EXPECT_EQ(g.Cells(1, 2), u"742");
    // Backspace and Delete blank their position; the others stay in place.
    SimulateKey(VK_BACK);
    EXPECT_EQ(ed->EditText(), u"74_");
    ed->SetSelStart(0);
    SimulateKey(VK_DELETE);
    EXPECT_EQ(ed->EditText(), u"_4_");
    EXPECT_EQ(g.Cells(1, 2), u" 4 ");
    // The incomplete entry is refused when checked.
    EXPECT_THROW(ed->ValidateEdit(), EDBEditError);
    EXPECT_EQ(ed->SelStart(), 0);
    // A column without a mask edits freely again.
    g.SetCol(2);
    g.ShowEditor();
    SimulateText(u"ab");
    EXPECT_EQ(g.Cells(2, 2), u"ab");
}

TEST(Grids, EditorCopiesCutsAndPastesThroughTheClipboard) {
    GridForm f({goEditing});
    TestGrid& g = *f.grid;
    g.SetRow(2);
    g.ShowEditor();
    TInplaceEdit* ed = g.InplaceEditor();
    SimulateKey('C', {ssCtrl});
    EXPECT_EQ(Clipboard().AsText(), u"r2c1");
    // Into another cell: the pasted text replaces the selection and goes
    // into that cell through SetEditText.
    SimulateKey(VK_DOWN);
    g.ShowEditor();
    g.log.clear();
    SimulateKey('V', {ssCtrl});
    EXPECT_EQ(g.Cells(1, 3), u"r2c1");
    EXPECT_EQ(g.log, std::vector<std::string>{"settext 1,3=r2c1"});
    // The other keys: Shift+Delete cuts, Shift+Insert pastes, Ctrl+Insert
    // copies, Ctrl+X cuts.
    ed->SetSelStart(0);
    ed->SetSelLength(2);
    SimulateKey(VK_DELETE, {ssShift});
    EXPECT_EQ(g.Cells(1, 3), u"c1");
    EXPECT_EQ(Clipboard().AsText(), u"r2");
    ed->SetSelStart(2);
    SimulateKey(VK_INSERT, {ssShift});
    EXPECT_EQ(g.Cells(1, 3), u"c1r2");
    ed->SelectAll();
    SimulateKey(VK_INSERT, {ssCtrl});
    EXPECT_EQ(Clipboard().AsText(), u"c1r2");
    ed->SetSelStart(0);
    ed->SetSelLength(1);
    SimulateKey('X', {ssCtrl});
    EXPECT_EQ(g.Cells(1, 3), u"1r2");
    EXPECT_EQ(Clipboard().AsText(), u"c");
    // A password edit gives nothing away.
    ed->SetPasswordChar(u'*');
    ed->SelectAll();
    SimulateKey('C', {ssCtrl});
    SimulateKey('X', {ssCtrl});
    EXPECT_EQ(Clipboard().AsText(), u"c");
    EXPECT_EQ(g.Cells(1, 3), u"1r2");
}

TEST(Grids, PasteKeepsToTheLimitAndTheMask) {
    GridForm f({goEditing});
    TestGrid& g = *f.grid;
    g.limit = 5;
    g.OnGetEditMask = [](TObject*, int c, int, String& mask) {
        if (c == 2) mask = u"(000) 000-0000;0;_";
    };
    g.SetRow(2);
    g.ShowEditor();
    Clipboard().SetAsText(u"abcdefgh");
    SimulateKey('V', {ssCtrl});
    EXPECT_EQ(g.Cells(1, 2), u"abcde");  // cut to MaxLength
    SimulateKey('V', {ssCtrl});          // no room left: nothing changes
    EXPECT_EQ(g.Cells(1, 2), u"abcde");
    // With a mask: a text that does not fit is refused as a whole; literals
    // may be pasted or left out; what is beyond the mask is cut.
    g.SetCol(2);
    g.ShowEditor();
    TInplaceEdit* ed = g.InplaceEditor();
    ed->SelectAll();
    SimulateKey('V', {ssCtrl});
    EXPECT_EQ(g.Cells(2, 2), u"r2c2");
    struct Case {
        const char* clip;
        const char* cell;
    };
    const Case cases[] = {
        {"(555) 123-4567 ext 9", "5551234567"},
        {"5551234", "5551234"},
        {"555_12", "555 12"},  // a copied blank stays blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        ed->SelectAll();
        Clipboard().SetAsText(Utf8ToString(c.clip));
        SimulateKey(VK_INSERT, {ssShift});
        EXPECT_EQ(StringToUtf8(g.Cells(2, 2)), c.cell);
    }
}

TEST(Grids, SizingAndMovingByMouse) {
    GridForm f({goColSizing, goColMoving, goRowMoving});
    TestGrid& g = *f.grid;
    // The border after column 1 lies at x = 129 in the header row.
    SimulateMouseDown(&g, mbLeft, 129, 10);
    EXPECT_EQ(g.GridState(), gsColSizing);
    SimulateMouseMove(&g, 150, 10);
    SimulateMouseUp(&g, mbLeft, 150, 10);
    EXPECT_EQ(g.GridState(), gsNormal);
    EXPECT_EQ(g.ColWidths(1), 64 + 21);
    EXPECT_TRUE(Contains(g.log, "colwidths"));
    g.SetColWidths(1, 64);
    // Dragging the header of column 1 onto column 3 moves it there.
    g.SetCells(1, 0, u"H1");
    g.log.clear();
    SimulateMouseDown(&g, mbLeft, 80, 10);
    EXPECT_EQ(g.GridState(), gsColMoving);
    SimulateMouseMove(&g, 3 * kColPitch - 5 + 10, 10);
    {
        // While dragging, the drop place shows as an inverted line at the target's far edge.
        TBitmap bmp;
        RenderControlToBitmap(&g, bmp);
        const TRect target = g.CellRect(3, 0);
        EXPECT_NE(bmp.Canvas().Pixels(target.Right, 60), clSilver);
        EXPECT_EQ(bmp.Canvas().Pixels(target.Right + 2, 60), ColorToRGB(clWindow));
    }
    SimulateMouseUp(&g, mbLeft, 3 * kColPitch + 10, 10);
    EXPECT_EQ(g.GridState(), gsNormal);
    EXPECT_TRUE(Contains(g.log, "columnmoved 1,3 text H1"));
    EXPECT_EQ(g.Cells(3, 5), u"r5c1");
    // Rows by their fixed column.
    g.log.clear();
    SimulateMouseDown(&g, mbLeft, 10, kRowPitch + 5);
    SimulateMouseMove(&g, 10, 2 * kRowPitch + 5);
    SimulateMouseUp(&g, mbLeft, 10, 2 * kRowPitch + 5);
    EXPECT_TRUE(Contains(g.log, "rowmoved 1,2"));
    EXPECT_EQ(g.Cells(2, 2), u"r1c3");  // column 3 moved to 2 before
    // A press on a data cell selects a range by dragging (the anchor end moves).
    SimulateMouseDown(&g, mbLeft, kColPitch + 5, kRowPitch + 5);
    EXPECT_EQ(g.GridState(), gsSelecting);
    SimulateMouseMove(&g, 2 * kColPitch + 5, 3 * kRowPitch + 5);
    SimulateMouseUp(&g, mbLeft, 2 * kColPitch + 5, 3 * kRowPitch + 5);
    EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 2, 3}));
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);
}

TEST(Grids, DrawStatesOfTheCells) {
    struct Case {
        const char* name;
        TGridOptions add;
        bool focused;
        bool currentSelected;  // the current cell gets gdSelected
    } cases[] = {
        {"focused", {}, true, false},
        {"focused, draw focus selected", {goDrawFocusSelected}, true, true},
        {"focused, row select", {goRowSelect}, true, true},
        {"not focused", {}, false, true},
    };
    for (const Case& c : cases) {
        GridForm f(c.add);
        TestGrid& g = *f.grid;
        if (!c.focused) {
            auto* other = new TCustomControl(&f.form);
            other->SetParent(&f.form);
            other->SetBounds(330, 0, 50, 50);
            other->SetFocus();
        }
        g.SetSelection({2, 3, 1, 2});  // current cell (1, 2)
        g.drawn.clear();
        TBitmap bmp;
        RenderControlToBitmap(&g, bmp);
        ASSERT_FALSE(g.drawn.empty()) << c.name;
        bool sawCurrent = false;
        for (const auto& d : g.drawn) {
            const bool fixed = d.col < 1 || d.row < 1;
            EXPECT_EQ(d.state.Contains(gdFixed), fixed) << c.name;
            if (fixed) continue;
            EXPECT_EQ(d.rect, g.CellRect(d.col, d.row)) << c.name;
            const bool current = d.col == g.Col() && d.row == g.Row();
            if (current) sawCurrent = true;
            EXPECT_EQ(d.state.Contains(gdFocused), current && g.Focused()) << c.name;
            const TGridRect sel = g.Selection();
            const bool inSel = GridRectContains(sel, d.col, d.row);
            EXPECT_EQ(d.state.Contains(gdSelected), inSel && (!current || c.currentSelected)) << c.name;
        }
        EXPECT_TRUE(sawCurrent) << c.name;
        EXPECT_EQ(g.Focused(), c.focused) << c.name;
    }
}

TEST(Grids, RenderedGridShowsLinesFixedCellsSelectionAndFocus) {
    GridForm f;
    TestGrid& g = *f.grid;
    g.SetColCount(3);  // columns end at x = 195
    g.SetColor(clAqua);
    g.SetFixedColor(clYellow);
    g.SetSelection({2, 2, 1, 1});  // current cell (1, 1), selection to (2, 2)
    ASSERT_TRUE(g.Focused());
    TBitmap bmp;
    RenderControlToBitmap(&g, bmp);
    TCanvas& px = bmp.Canvas();
    // Fixed cells in FixedColor with black lines between them.
    EXPECT_EQ(px.Pixels(30, 12), clYellow);
    EXPECT_EQ(px.Pixels(64, 12), clBlack);
    EXPECT_EQ(px.Pixels(30, 24), clBlack);
    EXPECT_EQ(px.Pixels(100, 24), clBlack);  // below the header of a scrolled column
    // Silver lines between normal cells.
    EXPECT_EQ(px.Pixels(129, 60), clSilver);
    EXPECT_EQ(px.Pixels(100, 49), clSilver);
    // Selected cells in the highlight colour; the focused current cell keeps
    // the grid's colour and shows the focus rectangle.
    EXPECT_EQ(px.Pixels(160, 60), ColorToRGB(clHighlight));
    EXPECT_EQ(px.Pixels(100, 35), clAqua);
    int inverted = 0;
    for (int x = 65; x < 129; ++x)
        if (px.Pixels(x, 25) != clAqua) ++inverted;
    EXPECT_GT(inverted, 20);
    // Beyond the last column and below the last row: the grid's colour.
    EXPECT_EQ(px.Pixels(250, 10), clAqua);
    EXPECT_EQ(px.Pixels(250, 100), clAqua);
    // The vertical scroll bar (the rows do not fit): its thumb at the top of the track.
    EXPECT_EQ(px.Pixels(311, 25), ColorToRGB(clBtnFace));
    EXPECT_NE(px.Pixels(311, 60), ColorToRGB(clBtnFace));  // the track is lighter than the thumb
    // The text of a cell.
    bool text = false;
    for (int y = 52; y < 72 && !text; ++y)
        for (int x = 67; x < 120 && !text; ++x)
            if (px.Pixels(x, y) != ColorToRGB(clHighlight) && px.Pixels(x, y) != clAqua) text = true;
    EXPECT_TRUE(text);
}

TEST(Grids, InplaceEditTypesWithinItsLimitAndFindsTheCharacterUnderAPoint) {
    TInplaceEdit ed(nullptr);
    ed.SetBounds(0, 0, 200, 40);
    EXPECT_EQ(ed.FormatRect(), Rect(3, 3, 198, 40));
    int changes = 0;
    ed.OnChange = [&](TObject*) { ++changes; };
    ed.SetMaxLength(3);
    for (Char ch : String(u"abcd")) ed.Perform(WM_CHAR, ch, 0);
    EXPECT_EQ(ed.Text(), u"abc");  // the fourth character does not fit
    EXPECT_EQ(changes, 3);
    ed.Perform(WM_CHAR, 8, 0);
    EXPECT_EQ(ed.Text(), u"ab");
    EXPECT_TRUE(ed.Modified());
    EXPECT_EQ(ed.CharFromPos({0, 5}), 0);
    EXPECT_EQ(ed.CharFromPos({190, 5}), 2);
    // Word wrap breaks the text at the format width; a point on the second
    // line finds a character of the second word.
    ed.SetMaxLength(0);
    ed.SetText(u"alpha beta gamma");
    ed.SetBounds(0, 0, 60, 80);
    ed.SetWordWrap(true);
    const int lineHeight = ed.Canvas().TextHeight(u"Wg");
    EXPECT_GE(ed.CharFromPos({4, 3 + lineHeight + 2}), 6);
    ed.SetWordWrap(false);
    EXPECT_LT(ed.CharFromPos({4, 3 + lineHeight + 2}), 6);
    // A line feed starts a new line when the edit wants returns.
    ed.SelectAll();
    ed.Perform(WM_CHAR, 10, 0);
    EXPECT_EQ(ed.Text(), u"\r\n");
    ed.SetWantReturns(false);
    ed.Perform(WM_CHAR, 10, 0);
    EXPECT_EQ(ed.Text(), u"\r\n");
}

TEST(Grids, DoubleClickAndRightPress) {
    GridForm f;
    TestGrid& g = *f.grid;
    int dbl = 0, right = 0;
    g.OnDblClick = [&](TObject*) { ++dbl; };
    g.OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) { right += b == mbRight; };
    SimulateDblClick(&g, 2 * kColPitch + 5, 2 * kRowPitch + 5);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(g.Col(), 2);
    SimulateMouseDown(&g, mbRight, 5, 5);
    SimulateMouseUp(&g, mbRight, 5, 5);
    EXPECT_EQ(right, 1);
}

TEST(Grids, ScrollBarsTakeTheirRoomAndScrollTheGrid) {
    TestGrid g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(3);
    EXPECT_FALSE(g.ScrollBarShown(SB_VERT));
    EXPECT_FALSE(g.ScrollBarShown(SB_HORZ));
    EXPECT_EQ(g.ClientRect(), Rect(0, 0, 320, 120));
    g.SetRowCount(20);  // rows no longer fit: a vertical bar, and the columns still fit beside it
    EXPECT_TRUE(g.ScrollBarShown(SB_VERT));
    EXPECT_FALSE(g.ScrollBarShown(SB_HORZ));
    EXPECT_EQ(g.ClientWidth(), 303);
    g.SetScrollBars(ssHorizontal);
    EXPECT_FALSE(g.ScrollBarShown(SB_VERT));
    g.SetScrollBars(ssBoth);

    // The bar at x 303..320: arrows of 17 pixels at both ends, the thumb
    // (17 pixels) on the track between them.
    auto mouse = [&](Cardinal msg, int x, int y) { g.Perform(msg, 0, MakeLParam(x, y)); };
    g.log.clear();
    mouse(WM_LBUTTONDOWN, 310, 110);  // the down arrow
    mouse(WM_LBUTTONUP, 310, 110);
    EXPECT_EQ(g.TopRow(), 2);
    mouse(WM_LBUTTONDOWN, 310, 80);  // the track below the thumb: a page (the visible rows less one)
    mouse(WM_LBUTTONUP, 310, 80);
    EXPECT_EQ(g.TopRow(), 2 + 2);
    std::vector<std::string> expected{"vscroll 1,0", "topleft 1,2", "vscroll 8,0", "vscroll 3,0", "topleft 1,4",
                                      "vscroll 8,0"};
    EXPECT_EQ(g.log, expected);
    // Dragging the thumb to the end: tracking, then the position on release.
    g.log.clear();
    const int thumbTop = 17 + g.ScrollPos(SB_VERT) * (120 - 3 * 17) / 127;
    mouse(WM_LBUTTONDOWN, 310, thumbTop + 5);
    mouse(WM_MOUSEMOVE, 310, 200);
    mouse(WM_LBUTTONUP, 310, 200);
    EXPECT_EQ(g.TopRow(), 17);  // rows 17..19 fill the last page
    expected = {"vscroll 5,127", "vscroll 4,127", "topleft 1,17", "vscroll 8,0"};
    EXPECT_EQ(g.log, expected);
    EXPECT_EQ(g.ScrollPos(SB_VERT), 127);
    // Presses on the bar are not presses on cells.
    EXPECT_EQ(g.Row(), 1);
    EXPECT_FALSE(g.MouseCapture());
}

// A grid that asks for bars to be kept or left hidden.
class BarGrid : public TStringGrid {
public:
    explicit BarGrid(TComponent* owner) : TStringGrid(owner) { SetBorderStyle(bsNone); }
    bool keepH = false, hideH = false, hideV = false;

protected:
    bool ScrollBarKept(int Bar) const override { return Bar == SB_HORZ && keepH; }
    bool ScrollBarHidden(int Bar) const override { return Bar == SB_HORZ ? hideH : hideV; }
};

TEST(Grids, ABarTheGridHidesStaysAwayUnlessItIsKept) {
    // 5 x 20 cells of 64 x 24 on 320 x 120: the rows do not fit, nor the columns beside the vertical bar.
    BarGrid g(nullptr);
    g.SetColCount(5);
    g.SetRowCount(20);
    ASSERT_TRUE(g.ScrollBarShown(SB_VERT));
    ASSERT_TRUE(g.ScrollBarShown(SB_HORZ));
    const int height = g.ClientHeight(), width = g.ClientWidth();
    g.hideH = true;  // the rows still need the vertical bar; the client gets the horizontal bar's room
    EXPECT_FALSE(g.ScrollBarShown(SB_HORZ));
    EXPECT_TRUE(g.ScrollBarShown(SB_VERT));
    EXPECT_EQ(g.ClientHeight(), height + TCustomGrid::ScrollBarSize);
    EXPECT_EQ(g.ClientWidth(), width);
    g.keepH = true;  // a kept bar shows all the same
    EXPECT_TRUE(g.ScrollBarShown(SB_HORZ));
    EXPECT_EQ(g.ClientHeight(), height);
    g.keepH = g.hideH = false;
    g.hideV = true;  // without the vertical bar the columns fit no better: the horizontal one stays
    EXPECT_FALSE(g.ScrollBarShown(SB_VERT));
    EXPECT_TRUE(g.ScrollBarShown(SB_HORZ));
    EXPECT_EQ(g.ClientWidth(), width + TCustomGrid::ScrollBarSize);
    g.hideV = false;  // asked again, the bars come back
    EXPECT_TRUE(g.ScrollBarShown(SB_VERT));
    EXPECT_EQ(g.ClientRect(), Rect(0, 0, width, height));
}

TEST(Grids, ScrollBarTakesRealMouseInput) {
    GridForm f;
    TestGrid& g = *f.grid;
    ASSERT_TRUE(g.ScrollBarShown(SB_VERT));
    ASSERT_TRUE(g.ScrollBarShown(SB_HORZ));  // the vertical bar ends above the horizontal one
    SimulateMouseMove(&g, 310, 95);
    SimulateMouseDown(&g, mbLeft, 310, 95);  // the down arrow
    SimulateMouseMove(&g, 200, 50);           // leaving the bar while held: still the bar's
    SimulateMouseUp(&g, mbLeft, 200, 50);
    EXPECT_EQ(g.TopRow(), 2);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.GridState(), gsNormal);
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST(Grids, ASingleBorderIsAClientEdgeWithThe3DLookElseALine) {
    struct Case {
        TFormBorderStyle border;
        bool ctl3D;
        int inset;
        TColor corner;  // the window's top-left pixel
    } cases[] = {
        {bsSingle, true, 2, ColorToRGB(clBtnShadow)},
        {bsSingle, false, 1, ColorToRGB(clWindowFrame)},
        {bsNone, true, 0, clNone},
    };
    for (const Case& c : cases) {
        TStringGrid g(nullptr);
        g.SetScrollBars(ssNone);
        g.SetBorderStyle(c.border);
        g.SetCtl3D(c.ctl3D);
        EXPECT_EQ(g.ClientRect(), Rect(0, 0, 320 - 2 * c.inset, 120 - 2 * c.inset)) << c.inset;
        g.SetScrollBars(ssBoth);
        g.SetRowCount(50);  // a vertical bar, inside the border
        EXPECT_EQ(g.ClientWidth(), 320 - 2 * c.inset - TCustomGrid::ScrollBarSize) << c.inset;
        TBitmap bmp;
        RenderControlToBitmap(&g, bmp);
        if (c.inset > 0) { EXPECT_EQ(bmp.Canvas().Pixels(0, 60), c.corner) << c.inset; }
    }
}

TEST(Grids, RightToLeftTheGridIsTheMirrorOfItsPicture) {
    GridForm f({goColSizing});
    TestGrid& g = *f.grid;
    g.SetColCount(3);  // columns end at x = 195 of the left-to-right layout
    g.SetColor(clAqua);
    g.SetFixedColor(clYellow);
    g.SetBiDiMode(bdRightToLeft);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int W = g.ClientWidth();
    ASSERT_EQ(W, 320 - bar);
    // The cells in the window's coordinates, and the way back.
    EXPECT_EQ(g.CellRect(1, 1), (TRect{W - 129, 25, W - 65, 49}));
    EXPECT_EQ(g.CellRect(0, 0), (TRect{W - 64, 0, W, 24}));
    EXPECT_EQ(g.MouseCoord(W - 70, 30), (TGridCoord{1, 1}));
    EXPECT_EQ(g.MouseCoord(W - 1, 1), (TGridCoord{0, 0}));
    EXPECT_EQ(g.MouseCoord(10, 30), (TGridCoord{-1, -1}));  // left of the last column
    // DrawCell still gets the left-to-right rectangle.
    g.drawn.clear();
    TBitmap bmp;
    RenderControlToBitmap(&g, bmp);
    const auto cell11 = std::find_if(g.drawn.begin(), g.drawn.end(), [](const auto& d) { return d.col == 1 && d.row == 1; });
    ASSERT_NE(cell11, g.drawn.end());
    EXPECT_EQ(cell11->rect, (TRect{65, 25, 129, 49}));
    // The picture: the vertical bar at the left, the fixed column at the right.
    TCanvas& px = bmp.Canvas();
    auto at = [&](int clientX, int y) { return px.Pixels(bar + clientX, y); };
    EXPECT_NE(px.Pixels(bar / 2, 60), clAqua);
    EXPECT_EQ(at(W - 30, 12), clYellow);
    EXPECT_EQ(at(W - 65, 12), clBlack);   // the line between the fixed column and column 1
    EXPECT_EQ(at(W - 130, 60), clSilver);  // between columns 1 and 2
    EXPECT_EQ(at(50, 10), clAqua);        // beyond the last column, now at the left
    // The text of cell (2, 1) stands at the cell's right edge.
    int inkLeft = W, inkRight = -1;
    for (int y = 27; y < 47; ++y)
        for (int x = W - 194; x < W - 130; ++x)
            if (at(x, y) != clAqua && at(x, y) != ColorToRGB(clHighlight)) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    EXPECT_GE(inkRight, W - 130 - 8);
    EXPECT_GT(inkLeft, W - 194 + 8);
    // The arrow keys move to the cell on their side of the screen.
    g.SetCol(1);
    g.Key(VK_LEFT);
    EXPECT_EQ(g.Col(), 2);
    g.Key(VK_RIGHT);
    EXPECT_EQ(g.Col(), 1);
    // The border between columns 1 and 2 is dragged leftwards to widen column 1.
    SimulateMouseDown(&g, mbLeft, W - 129, 10);
    EXPECT_EQ(g.GridState(), gsColSizing);
    SimulateMouseMove(&g, W - 150, 10);
    SimulateMouseUp(&g, mbLeft, W - 150, 10);
    EXPECT_EQ(g.ColWidths(1), 64 + 21);
    g.SetColWidths(1, 64);
    // The horizontal bar starts with its thumb at the right end.
    g.SetColCount(9);
    SCROLLINFO si;
    si.fMask = SIF_POS | SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(g.Handle(), SB_HORZ, si));
    EXPECT_EQ(si.nPos, si.nMax);
    g.Perform(WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(g.LeftCol(), 2);
    // The editor stands over the mirrored cell.
    g.SetLeftCol(1);
    g.SetOptions(g.Options() + TGridOptions{goEditing});
    g.SetCol(1);
    g.SetRow(1);
    g.ShowEditor();
    ASSERT_NE(g.InplaceEditor(), nullptr);
    EXPECT_EQ(g.InplaceEditor()->Left(), W - 129);
}

// The rows' blocks come from the store's arena: it grows by chunks as rows
// are added, a deleted row's block serves the next row of its size, a row
// too large for the arena's classes takes memory of its own (and gives it
// back), and a cleared store gives its chunks back and starts small again.
TEST(Grids, CellStoreArenaGrowsByChunksAndReusesFreedBlocks) {
    constexpr long long kChunk = 2 << 20;
    constexpr int kCols = 20;
    TGridCells cells;
    EXPECT_EQ(cells.ArenaBytes(), 0);
    auto cell = [](int c, int r) { return String(8, Char(u'a' + (r + c) % 26)); };
    auto fill = [&](int from, int to) {
        for (int r = from; r < to; ++r)
            for (int c = 0; c < kCols; ++c) cells.SetText(c, r, cell(c, r));
    };
    auto check = [&](int from, int to, int shift) {
        for (int r = from; r < to; ++r) {
            for (int c = 0; c < kCols; ++c) {
                ASSERT_EQ(cells.TextView(c, r), cell(c, r + shift)) << c << "," << r;
            }
        }
    };
    fill(0, 10000);
    const long long filled = cells.ArenaBytes();
    EXPECT_GT(filled, 0);
    EXPECT_LE(filled, 3 * kChunk + (256 << 10));  // 10,000 rows of 20 short texts: about 500 bytes each

    // Half the rows go; 4,000 new ones take their blocks (the room left in
    // the last chunk would not hold them).
    for (int i = 0; i < 5000; ++i) cells.DeleteRow(0);
    fill(5000, 9000);
    EXPECT_EQ(cells.ArenaBytes(), filled);
    check(0, 5000, 5000);
    check(5000, 9000, 0);

    // Four times the rows: more chunks.
    fill(9000, 40000);
    EXPECT_GT(cells.ArenaBytes(), 2 * filled);
    check(9000, 40000, 0);

    // A row of 300,000 characters is a block of its own.
    const long long before = cells.ArenaBytes();
    cells.SetText(0, 50000, String(300000, u'z'));
    EXPECT_GE(cells.ArenaBytes(), before + 600000);
    EXPECT_EQ(cells.TextView(0, 50000).size(), 300000u);
    cells.DeleteRow(50000);
    EXPECT_EQ(cells.ArenaBytes(), before);

    cells.Clear();
    EXPECT_EQ(cells.ArenaBytes(), 0);
    fill(0, 100);  // and takes small chunks again
    EXPECT_GT(cells.ArenaBytes(), 0);
    EXPECT_LT(cells.ArenaBytes(), 128 << 10);
    check(0, 100, 0);
}

// A store costs about what its rows need, a form's small grid a few KiB:
// every form of the program keeps its grids from the start on, and a large
// page for each would hold tens of MiB that no one uses.
TEST(Grids, ACellStoreCostsWhatItsRowsNeed) {
    struct Case {
        int cols, rows;
        long long most;  // bytes
    };
    const Case cases[] = {
        {3, 3, 64 << 10},
        {10, 100, 64 << 10},
        // A table editor's 500 rows, about 120 KiB: no large page of 2 MiB.
        {10, 500, 256 << 10},
    };
    for (const Case& k : cases) {
        TGridCells cells;
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.cols; ++c) cells.SetText(c, r, IntToStr(r) + u":" + IntToStr(c));
        EXPECT_GT(cells.ArenaBytes(), 0) << k.cols << " x " << k.rows;
        EXPECT_LT(cells.ArenaBytes(), k.most) << k.cols << " x " << k.rows;
        EXPECT_EQ(cells.TextView(k.cols - 1, k.rows - 1), IntToStr(k.rows - 1) + u":" + IntToStr(k.cols - 1));
    }
}

// A taken row's block stays valid after its store is gone: the arena lives
// on with the rows taken out of it.
TEST(Grids, ATakenRowOutlivesItsStore) {
    TGridCells::TTakenRow packed, single;
    {
        TGridCells cells;
        for (int r = 0; r < 1000; ++r)
            for (int c = 0; c < 5; ++c) cells.SetText(c, r, u"cell " + IntToStr(r) + u"." + IntToStr(c));
        EXPECT_EQ(cells.Text(1, 20), u"cell 20.1");  // unpacked: single texts
        packed = cells.TakeRow(10);
        single = cells.TakeRow(20);
    }
    // Another store meanwhile may take the chunks a store gives back.
    TGridCells other;
    for (int r = 0; r < 1000; ++r) other.SetText(0, r, String(40, u'o'));
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(packed.TextView(c), u"cell 10." + IntToStr(c));
        EXPECT_EQ(single.TextView(c), u"cell 20." + IntToStr(c));
    }
}
