#include "grid/ExCGrid.h"

#include "framework/SysUtils.h"
#include "grid/foundation/FilterMatch.h"
#include "grid/foundation/GridText.h"

#include "support/DecimalCommaDesktop.h"
#include "support/Desktops.h"

#include <gtest/gtest.h>

namespace {

using DecimalCommaGrid = DecimalCommaDesktop;

// A float column shows, writes and reads its numbers with the desktop's
// decimal comma; the C library's locale plays no part in reading them.
TEST_F(DecimalCommaGrid, AFloatColumnWritesAndReadsItsNumbers) {
    TExColumnGrid g(nullptr);
    g.SetRowCount(6);
    g.Columns().Items(1)->SetFloatFormat(u"%.2f");
    g.SetCellEx(1, 1, u"1,5");
    EXPECT_EQ(g.GetFormattedCell(1, 1), u"1,50") << Name;
    g.SetFloats(1, 2, 1234.5);
    EXPECT_EQ(g.GetCellEx(1, 2), u"1234,50");
    EXPECT_DOUBLE_EQ(g.Floats(1, 2), 1234.5);
    g.SetCellEx(1, 3, u"(1" + String(1, Thousand) + u"234,5)");
    EXPECT_DOUBLE_EQ(g.Floats(1, 3), -1234.5);
}

// Sums and the other column figures read every cell's number.
TEST_F(DecimalCommaGrid, ColumnFiguresCountTheDecimals) {
    TExStringGrid g(nullptr);
    g.SetRowCount(5);
    const char16_t* cells[] = {u"1,5", u"2,25", u"0,25", u"-4,5"};
    for (int r = 1; r <= 4; ++r) g.SetCellEx(1, r, cells[r - 1]);
    EXPECT_DOUBLE_EQ(g.ColumnSum(1, 1, 4), -0.5) << Name;
    EXPECT_DOUBLE_EQ(g.ColumnAvg(1, 1, 4), -0.125);
    EXPECT_DOUBLE_EQ(g.ColumnMin(1, 1, 4), -4.5);
    EXPECT_DOUBLE_EQ(g.ColumnMax(1, 1, 4), 2.25);
    g.SetCellEx(2, 1, u"0,5");
    EXPECT_DOUBLE_EQ(g.Tools().RowSum(1, 1, 2), 2);
}

using GridOnDesktop = OnDesktop;

// The float columns, the typed views, DisplayToFloatText and the filter read
// and write numbers with the desktop's two separators.
TEST_P(GridOnDesktop, NumbersInCellsAreTheDesktops) {
    struct Case {
        const char16_t* cell;  // {D} decimal, {T} thousands separator
        double value;
        const char16_t* parsable;
    };
    const Case cases[] = {
        {u"2{D}5", 2.5, u"2.5"},
        {u"1{T}234{D}5", 1234.5, u"1234.5"},
        {u"(1{T}234{D}5)", -1234.5, u"-1234.5"},
        {u"-0{D}25", -0.25, u"-0.25"},
        {u"1{T}000{T}000", 1e6, u"1000000"},
    };
    TExColumnGrid g(nullptr);
    g.SetRowCount(3);
    g.Columns().Items(1)->SetFloatFormat(u"%.2f");
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(Num(c.cell)));
        EXPECT_EQ(DisplayToFloatText(Num(c.cell)), String(c.parsable));
        g.SetCellEx(1, 1, Num(c.cell));
        EXPECT_DOUBLE_EQ(g.Floats(1, 1), c.value);
        g.SetFloats(1, 2, c.value);
        EXPECT_DOUBLE_EQ(g.Floats(1, 2), c.value);
    }
    g.SetFloats(1, 2, 2.5);
    EXPECT_EQ(g.GetCellEx(1, 2), Num(u"2{D}50"));
    g.SetCellEx(1, 1, Num(u"1{D}5"));
    EXPECT_EQ(g.GetFormattedCell(1, 1), Num(u"1{D}50"));

    const struct {
        const char16_t* condition;
        const char16_t* value;
        bool matches;
    } filters[] = {
        {u">1{D}5", u"1{D}75", true},        {u">1{D}5", u"1{D}25", false},
        {u"<=1{T}000{D}5", u"1000{D}5", true}, {u">=5", u"5{D}0", true},
        {u"<2{D}5", u"2{D}25", true},
    };
    for (const auto& f : filters)
        EXPECT_EQ(MatchFilterExpression(Num(f.condition), Num(f.value), true), f.matches)
            << StringToUtf8(Num(f.condition)) << " " << StringToUtf8(Num(f.value));
}

// A sort by number reads the cells as the desktop writes them: "10,5"
// after "9,75" on a German desktop, where the text order says otherwise.
TEST_P(GridOnDesktop, NumbersSortByTheirValue) {
    const struct {
        TSortStyle style;
        const char16_t* a;
        const char16_t* b;
        int expected;
    } cases[] = {
        {ssAutomatic, u"10{D}5", u"9{D}75", 1},
        {ssNumeric, u"10{D}5", u"10{D}25", 1},
        {ssNumeric, u"-1{D}5", u"-1{D}25", -1},
        {ssFinancial, u"1{T}200{D}5", u"900{D}75", 1},
        {ssFinancial, u"1{T}200{D}5", u"1{T}200{D}75", -1},
    };
    TExColumnGrid g(nullptr);
    g.SetRowCount(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(Num(c.a)) + " against " + StringToUtf8(Num(c.b)));
        g.Columns().Items(2)->SetSortStyle(c.style);
        g.SetCellEx(2, 1, Num(c.a));
        g.SetCellEx(2, 2, Num(c.b));
        EXPECT_EQ(g.CompareCells(2, 1, 2, sdAscending), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, GridOnDesktop, ::testing::ValuesIn(Desktops), DesktopName);

}  // namespace
