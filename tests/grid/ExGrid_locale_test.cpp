#include "grid/ExCGrid.h"

#include "framework/SysUtils.h"

#include "support/DecimalCommaDesktop.h"

#include <gtest/gtest.h>

namespace {

using DecimalCommaGrid = DecimalCommaDesktop;

// A float column shows, writes and reads its numbers with the program's "."
// on a desktop that writes numbers with a decimal comma.
TEST_F(DecimalCommaGrid, AFloatColumnWritesAndReadsItsNumbers) {
    TExColumnGrid g(nullptr);
    g.SetRowCount(6);
    g.Columns().Items(1)->SetFloatFormat(u"%.2f");
    g.SetCellEx(1, 1, u"1.5");
    EXPECT_EQ(g.GetFormattedCell(1, 1), u"1.50") << Name;
    g.SetFloats(1, 2, 1234.5);
    EXPECT_EQ(g.GetCellEx(1, 2), u"1234.50");
    EXPECT_DOUBLE_EQ(g.Floats(1, 2), 1234.5);
    g.SetCellEx(1, 3, u"(1,234.5)");
    EXPECT_DOUBLE_EQ(g.Floats(1, 3), -1234.5);
}

// Sums and the other column figures read every cell's number.
TEST_F(DecimalCommaGrid, ColumnFiguresCountTheDecimals) {
    TExStringGrid g(nullptr);
    g.SetRowCount(5);
    const char16_t* cells[] = {u"1.5", u"2.25", u"0.25", u"-4.5"};
    for (int r = 1; r <= 4; ++r) g.SetCellEx(1, r, cells[r - 1]);
    EXPECT_DOUBLE_EQ(g.ColumnSum(1, 1, 4), -0.5) << Name;
    EXPECT_DOUBLE_EQ(g.ColumnAvg(1, 1, 4), -0.125);
    EXPECT_DOUBLE_EQ(g.ColumnMin(1, 1, 4), -4.5);
    EXPECT_DOUBLE_EQ(g.ColumnMax(1, 1, 4), 2.25);
    g.SetCellEx(2, 1, u"0.5");
    EXPECT_DOUBLE_EQ(g.Tools().RowSum(1, 1, 2), 2);
}

}  // namespace
