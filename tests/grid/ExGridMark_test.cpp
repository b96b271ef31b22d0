#include "grid/ExGrid.h"

#include "framework/Encoding.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

// A fill writes a text into every cell of its range: past what a load of
// the same cells may hold (a grid that declares millions of rows) it is
// refused before the first cell, naming the counts; to the last byte a
// load may hold it fills. Each fill counts the rows as they are, with the
// cells they hold.
TEST(ExGridMark, FillsPastWhatALoadMayHoldAreRefusedBeforeTheFirstCell) {
    constexpr long long row = TExGridTools::LoadRowBytes, slot = TExGridTools::LoadSlotBytes;
    const struct {
        const char* Name;
        std::function<void(TExGridTools&)> Fill;
    } fills[] = {
        {"text", [](TExGridTools& t) { t.TextFill(false, u"x"); }},
        {"format", [](TExGridTools& t) { t.FormatFill(false, u"%d"); }},
        {"random", [](TExGridTools& t) { t.RandomFill(false, 10); }},
        {"linear", [](TExGridTools& t) { t.LinearFill(false); }},
    };
    // The normal cells of 4 x 11 with a fixed row and column: rows 1 to 10,
    // each holding a cell and as wide as column 3 (row 5 holds one in column
    // 1 already: its two slots count once).
    const long long fits = 10 * row + 40 * slot;
    const String over = u" takes more than the ", held = u" bytes a load may hold";
    TempDir t;
    t.write("tall.txt", "8,16777216\r\n");
    constexpr long long rows = GridExtentLimit;
    for (const auto& f : fills) {
        SCOPED_TRACE(f.Name);
        for (const long long limit : {fits, fits - 1}) {
            TExStringGrid g(nullptr);
            g.SetColCount(4);
            g.SetRowCount(11);
            g.SetFixedCols(1);
            g.SetFixedRows(1);
            g.SetCells(1, 5, u"kept");
            g.Tools().SetLoadSizeLimitForTest(limit);
            String message;
            try {
                f.Fill(g.Tools());
            } catch (const EExGridError& e) {
                message = e.Message();
            }
            g.Tools().SetLoadSizeLimitForTest(0);
            const bool filled = limit == fits;
            EXPECT_EQ(message, filled ? String()
                                      : u"Grid too large for operation: filling 10 rows as wide as their last cells (40 "
                                        u"cells, 4 in the widest row)" + over + IntToStr(limit) + held);
            EXPECT_EQ(g.Cells(3, 10) != u"", filled);
            EXPECT_EQ(g.Cells(1, 5) != u"kept", filled);
        }
        TExStringGrid g(nullptr);
        g.Tools().LoadFromFile(Utf8ToString(t.file("tall.txt")));
        ASSERT_EQ(g.RowCount(), rows);
        String message;
        try {
            f.Fill(g.Tools());
        } catch (const EExGridError& e) {
            message = e.Message();
        }
        // The normal cells: columns 1 to 7 of rows 1 to the last.
        EXPECT_EQ(message, u"Grid too large for operation: filling " + IntToStr(rows - 1) +
                               u" rows as wide as their last cells (" + IntToStr(8 * (rows - 1)) +
                               u" cells, 8 in the widest row)" + over + IntToStr(1LL << 31) + held);
        EXPECT_EQ(g.Cells(1, 1), u"");
        EXPECT_EQ(g.Data().RowExtent(), 0);
    }
}
