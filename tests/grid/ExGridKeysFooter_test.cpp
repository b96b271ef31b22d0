// PgDn and End stop on the last data row above fixed footer rows, as
// Ctrl+End does: the footer rows are fixed, no place for the cursor.

#include "GridOnForm.h"

#include "grid/ExGrid.h"

#include "framework/Simulate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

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
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GridOnForm<> f(300, 250);
        TExStringGrid* g = f.g;
        g->SetColCount(3);
        g->SetRowCount(30);
        g->SetFixedFooters(k.footers);
        g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
        if (k.rowSelect) g->SetOptions(g->Options() + TGridOptions{goRowSelect});
        g->SetFocus();
        g->FocusCell(1, k.fromRow, true);
        SimulateKey(k.key, k.shift);
        EXPECT_EQ(g->Row(), k.toRow);
        const TGridRect s = g->Selection();
        EXPECT_EQ(std::min(s.Top, s.Bottom), k.shift.Contains(ssShift) ? k.fromRow : k.toRow);
        EXPECT_EQ(std::max(s.Top, s.Bottom), k.toRow);
        // The row reached is in view.
        EXPECT_GE(k.toRow, g->TopRow());
        EXPECT_LT(k.toRow, g->TopRow() + g->VisibleRowCount());
    }
}

}  // namespace
