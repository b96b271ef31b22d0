// Every key move stops on the data rows: fixed footer rows at the bottom and
// fixed header rows at the top are no place for the cursor, whichever key,
// advance, wheel or wrap takes it towards them.

#include "GridOnForm.h"

#include "grid/ExGrid.h"

#include "framework/Simulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Each case builds a fresh 3 x 30 grid and sends one key from row fromRow; the last data row is 29
// less the footer count, so one footer gives 28, two give 27 and none gives 29.
TEST(ExGridKeysFooter, PageDownAndEndStopAboveTheFixedFooters) {
    // A 3 x 30 grid (one fixed row and column) showing about ten rows.
    struct Case {
        const char* name;
        bool rowSelect;
        int footers;
        Word key;
        TShiftState shift;
        int fromRow, toRow;
    };
    // In "PgDn by rows from the last data row" the cursor already sits on row 28 above one footer,
    // so the page key has nowhere to go and the row stays 28.
    const Case cases[] = {
        {"End by rows above one footer", true, 1, VK_END, {}, 5, 28},
        {"End by rows above two footers", true, 2, VK_END, {}, 5, 27},
        {"End by rows without footers", true, 0, VK_END, {}, 5, 29},
        {"Shift+End by rows above one footer", true, 1, VK_END, {ssShift}, 5, 28},
        {"PgDn by rows onto the last page", true, 1, VK_NEXT, {}, 25, 28},
        {"PgDn by rows from the last data row", true, 1, VK_NEXT, {}, 28, 28},
        {"PgDn by cells onto the last page", false, 1, VK_NEXT, {}, 25, 28},
        {"Shift+PgDn by cells onto the last page", false, 2, VK_NEXT, {ssShift}, 22, 27},
        {"PgDn by cells without footers", false, 0, VK_NEXT, {}, 25, 29},
    };
    // A new form and grid per case keeps each case's footer and option settings out of the next
    // one.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GridOnForm<> f(300, 250);
        TExStringGrid* g = f.g;
        g->SetColCount(3);
        g->SetRowCount(30);
        g->SetFixedFooters(k.footers);
        // Range selection is switched on so that Shift can extend the selection, which the
        // selection checks below depend on.
        g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
        if (k.rowSelect) g->SetOptions(g->Options() + TGridOptions{goRowSelect});
        g->SetFocus();
        g->FocusCell(1, k.fromRow, true);
        // SimulateKey sends the key to the focused control, so the grid must hold the focus from
        // the SetFocus above.
        SimulateKey(k.key, k.shift);
        EXPECT_EQ(g->Row(), k.toRow);
        const TGridRect s = g->Selection();
        // With Shift the selection runs from the start row to the row reached, e.g. 5..28 for
        // Shift+End over one footer; without Shift it shrinks to the reached row alone. Taking min
        // and max makes the check hold whichever way Top and Bottom are ordered.
        EXPECT_EQ(std::min(s.Top, s.Bottom), k.shift.Contains(ssShift) ? k.fromRow : k.toRow);
        EXPECT_EQ(std::max(s.Top, s.Bottom), k.toRow);
        // The row reached is in view.
        EXPECT_GE(k.toRow, g->TopRow());
        // In view means TopRow <= toRow < TopRow + VisibleRowCount, so the key must also have
        // scrolled the grid far enough down.
        EXPECT_LT(k.toRow, g->TopRow() + g->VisibleRowCount());
    }
}

// The grids of the table below: 4 columns (one fixed) and 12 rows, all in
// view; the last rows may be fixed footers, and data rows at the end may be
// hidden. Column 1 names each row by its real index, a footer by "foot".
struct Layout {
    // rowSelect adds goRowSelect; fixedRows header rows sit at indices 0 up to fixedRows - 1;
    // footers are taken from the end of the 12 rows; hiddenAtEnd data rows just above the footers
    // are hidden.
    bool rowSelect;
    int fixedRows, footers, hiddenAtEnd;
    // Used as the trace label, so a failure names the layout along with the case.
    std::string Name() const {
        return std::string(rowSelect ? "by rows" : "by cells") + ", " + std::to_string(fixedRows) + " fixed, " +
               std::to_string(footers) + " footers, " + std::to_string(hiddenAtEnd) + " hidden at the end";
    }
    // The header rows fill indices 0 up to fixedRows - 1, so the first data row's index equals the
    // number of fixed rows.
    int First() const { return fixedRows; }
    // The last data row shown: hidden rows leave the display.
    int Last() const { return 12 - footers - hiddenAtEnd - 1; }
};

// A row counted from the first data row (First) or from the last one (Last).
struct Place {
    bool fromLast;
    int offset;
    // Row(L) resolves the place against a layout, e.g. Last(-1) with one footer and nothing hidden
    // gives 12 - 1 - 0 - 1 - 1 = 9, while First(2) with two fixed rows gives 4.
    int Row(const Layout& L) const { return (fromLast ? L.Last() : L.First()) + offset; }
};
// First() and Last() build places with an optional offset, so a case table reads as positions
// relative to the data rows and holds for every layout.
constexpr Place First(int Offset = 0) { return {false, Offset}; }
constexpr Place Last(int Offset = 0) { return {true, Offset}; }

// The form is a member and is built before g, which takes its grid, so g is valid from the start
// of the constructor body.
struct KeyGrid {
    GridOnForm<> f{400, 330};
    TExStringGrid* g = f.g;
    explicit KeyGrid(const Layout& L) {
        g->SetColCount(4);
        g->SetRowCount(12);
        g->SetFixedRows(L.fixedRows);
        // Labels are set on real rows before any row is hidden; the last footers rows read "foot",
        // which the footer check at the end of each case looks for.
        for (int r = 0; r < 12; ++r) g->SetCells(1, r, r >= 12 - L.footers ? String(u"foot") : IntToStr(r));
        g->SetFixedFooters(L.footers);
        g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
        if (L.rowSelect) g->SetOptions(g->Options() + TGridOptions{goRowSelect});
        // lastData is a real index, e.g. one footer gives 10; with two rows hidden HideRows(9, 10)
        // removes them and Last() becomes 12 - 1 - 2 - 1 = 8, a displayed index.
        const int lastData = 12 - L.footers - 1;
        if (L.hiddenAtEnd > 0) g->HideRows(lastData - L.hiddenAtEnd + 1, lastData);
        g->SetFocus();
    }
};

// Every case runs on every layout (10 layouts by 31 cases), except the moves along a row, which
// are skipped on row-select layouts.
TEST(ExGridKeysFooter, EveryKeyMoveStopsOnTheDataRows) {
    const Layout layouts[] = {
        {false, 1, 0, 0}, {true, 1, 0, 0}, {false, 1, 1, 0}, {true, 1, 1, 0}, {false, 1, 2, 0},
        {true, 1, 2, 0},  {true, 2, 1, 0}, {false, 2, 2, 0}, {true, 1, 1, 2}, {false, 1, 2, 2},
    };
    using Act = std::function<void(TExStringGrid&)>;
    // The returned Act ignores its grid argument because SimulateKey goes to whatever control
    // holds the focus.
    auto key = [](Word K, TShiftState S = {}) { return [=](TExStringGrid&) { SimulateKey(K, S); }; };
    // The wheel moves the selection only once the wheel action is waMoveSelection; a negative
    // delta moves down and a positive one up, as the "notch down" and "notch up" cases show.
    auto wheel = [](int Delta) {
        return [=](TExStringGrid& G) {
            G.MouseActions().SetWheelAction(waMoveSelection);
            SimulateWheel(&G, 60, 60, Delta);
        };
    };
    // Calls AdvanceCell directly from the current cell, the same advance that Enter triggers once
    // AdvanceOnEnter is set; Forward picks the direction.
    auto advance = [](TAdvanceDirection D, bool Forward) {
        return [=](TExStringGrid& G) {
            G.Navigation().SetAdvanceOnEnter(true);
            G.Navigation().SetAdvanceDirection(D);
            G.AdvanceCell(G.Col(), G.Row(), false, Forward, false, false);
        };
    };
    // with applies a navigation setting just before the move, so a case can combine one setting
    // with any action.
    auto with = [](std::function<void(TNavigation&)> Set, Act Then) {
        return [=](TExStringGrid& G) {
            Set(G.Navigation());
            Then(G);
        };
    };
    // goTabs makes Tab move inside the grid instead of leaving it; the tab direction decides
    // whether it walks down columns or along rows.
    auto tabs = [](TAdvanceDirection D, Act Then) {
        return [=](TExStringGrid& G) {
            G.SetOptions(G.Options() + TGridOptions{goTabs});
            G.Navigation().SetTabAdvanceDirection(D);
            Then(G);
        };
    };
    auto wrap = [](TCursorAdvance How) { return [=](TNavigation& N) { N.SetCursorAdvance(How); }; };
    auto noSkip = [](TNavigation& N) { N.SetSkipFixedCells(false); };
    auto moveRows = [](TNavigation& N) { N.SetCursorMoveRows(true); };
    // The row beside the cursor refuses it.
    auto disabledNext = [](int Step, Act Then) {
        return [=](TExStringGrid& G) {
            // Row() is a displayed index, while SetRowEnabled takes a real one, so RealRowIndex
            // converts it; the two differ in layouts with hidden rows.
            G.SetRowEnabled(G.RealRowIndex(G.Row() + Step), false);
            Then(G);
        };
    };
    struct Case {
        const char* name;
        int fromCol;
        Place from;
        Act act;
        int toCol;  // -1: the column stays
        Place to;
        // In the "Tab past the last cell" and "Enter past the last cell" cases, walking along the
        // row wraps to the first column, a move that a row-select grid does not make.
        bool byCellsOnly = false;  // a move along the row, which selecting by rows has not
    };
    const Case cases[] = {
        {"Down on the last data row", 1, Last(), key(VK_DOWN), -1, Last()},
        {"Down onto the last data row", 1, Last(-1), key(VK_DOWN), -1, Last()},
        {"Down without skipping fixed cells", 1, Last(), with(noSkip, key(VK_DOWN)), -1, Last()},
        {"Up on the first data row", 1, First(), key(VK_UP), -1, First()},
        {"Up without skipping fixed cells", 1, First(), with(noSkip, key(VK_UP)), -1, First()},
        {"Right in the last column of the last data row", 3, Last(), key(VK_RIGHT), -1, Last()},
        {"Left on the first data row", 1, First(), key(VK_LEFT), -1, First()},
        {"Down over a disabled last data row", 1, Last(-1), disabledNext(1, key(VK_DOWN)), -1, Last(-1)},
        {"Up over a disabled first data row", 1, First(1), disabledNext(-1, key(VK_UP)), -1, First(1)},
        {"PgDn", 1, Last(-2), key(VK_NEXT), -1, Last()},
        {"PgUp", 1, First(2), key(VK_PRIOR), -1, First()},
        {"Ctrl+PgDn", 1, First(), key(VK_NEXT, {ssCtrl}), -1, Last()},
        {"Ctrl+PgUp", 1, Last(), key(VK_PRIOR, {ssCtrl}), -1, First()},
        {"Ctrl+End", 1, First(), key(VK_END, {ssCtrl}), 3, Last()},
        {"Ctrl+Down on the last data row", 1, Last(), key(VK_DOWN, {ssCtrl}), -1, Last()},
        {"Ctrl+Down moving a row onto the last data row", 1, Last(-1), with(moveRows, key(VK_DOWN, {ssCtrl})), -1,
         Last()},
        {"Ctrl+Down moving rows", 1, Last(), with(moveRows, key(VK_DOWN, {ssCtrl})), -1, Last()},
        {"Ctrl+Up moving rows", 1, First(), with(moveRows, key(VK_UP, {ssCtrl})), -1, First()},
        {"a wheel notch down", 1, Last(-1), wheel(-120), -1, Last()},
        {"a wheel notch up", 1, First(1), wheel(120), -1, First()},
        {"Up wrapping round", 1, First(), with(wrap(caLoop), key(VK_UP)), -1, Last()},
        {"Down wrapping round", 1, Last(), with(wrap(caLoop), key(VK_DOWN)), -1, First()},
        {"Down snaking on", 1, Last(), with(wrap(caSnake), key(VK_DOWN)), 2, First()},
        {"Tab down the column", 1, Last(), tabs(adTopBottom, key(VK_TAB)), 2, First()},
        {"Shift+Tab up the column", 2, First(), tabs(adTopBottom, key(VK_TAB, {ssShift})), 1, Last()},
        {"Tab past the last cell", 3, Last(), tabs(adLeftRight, key(VK_TAB)), 1, First(), true},
        {"Shift+Tab before the first cell", 1, First(), tabs(adLeftRight, key(VK_TAB, {ssShift})), 3, Last(), true},
        {"Enter down the column", 1, Last(), advance(adTopBottom, true), 2, First()},
        {"Enter back up the column", 2, First(), advance(adTopBottom, false), 1, Last()},
        {"Enter past the last cell", 3, Last(), advance(adLeftRight, true), 1, First(), true},
        {"Enter back before the first cell", 1, First(), advance(adLeftRight, false), 3, Last(), true},
    };
    for (const Layout& L : layouts)
        for (const Case& k : cases) {
            if (k.byCellsOnly && L.rowSelect) continue;
            SCOPED_TRACE(L.Name() + ": " + k.name);
            KeyGrid kg(L);
            TExStringGrid& g = *kg.g;
            g.FocusCell(k.fromCol, k.from.Row(L), true);
            // ASSERT ends the test here if the start row could not be taken, since every later
            // expectation assumes it.
            ASSERT_EQ(g.Row(), k.from.Row(L));
            k.act(g);
            EXPECT_EQ(g.Row(), k.to.Row(L));
            // Selecting by rows keeps the cursor in the first column.
            if (!L.rowSelect) { EXPECT_EQ(g.Col(), k.toCol < 0 ? k.fromCol : k.toCol); }
            // The rows keep their places: nothing moved into the footers.
            for (int r = 12 - L.footers - L.hiddenAtEnd; r < g.RowCount(); ++r) EXPECT_EQ(g.Cells(1, r), u"foot") << r;
        }
}

// Down on the last data row with AppendOnArrowDown adds a row above the
// footers and steps onto it.
TEST(ExGridKeysFooter, AppendingByDownStepsOntoTheNewDataRow) {
    // Layouts with no footer, one footer, two footers, and two footers with two hidden rows, by
    // cells and by rows.
    for (const Layout& L : {Layout{false, 1, 0, 0}, Layout{true, 1, 1, 0}, Layout{false, 1, 2, 0}, Layout{true, 1, 2, 2}}) {
        SCOPED_TRACE(L.Name());
        KeyGrid kg(L);
        TExStringGrid& g = *kg.g;
        g.Navigation().SetAppendOnArrowDown(true);
        const int rows = g.RowCount();
        // From the last data row, Down with AppendOnArrowDown set appends a row instead of
        // stopping.
        g.FocusCell(1, L.Last(), true);
        SimulateKey(VK_DOWN);
        EXPECT_EQ(g.RowCount(), rows + 1);
        EXPECT_EQ(g.Row(), L.Last() + 1);
        // The new row must sit directly above the footers, e.g. two footers and nothing hidden: 12
        // rows become 13 and the cursor goes from 9 to 10 = 13 - 2 - 1.
        EXPECT_EQ(g.Row(), g.RowCount() - L.footers - 1);
    }
}

}  // namespace
