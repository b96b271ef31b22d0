// The hidden rows' store and its index: what is written into a hidden row's
// saved cells comes back with that row, whichever door hid it and whichever
// shows it again; and where an item stands is changed by the store alone.
#include "grid/ExGrid.h"

#include "framework/Encoding.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Read by anyone, changed through the setters that tell the index.
template <class T>
concept PlaceWritable = requires(T& Item) { Item.Idx = 1; } || requires(T& Item) { Item.Run = 1; } ||
                        requires(T& Item) { Item.Level = 1; };
static_assert(!PlaceWritable<TGridItem>, "an item's place is changed through its setters only");
// A read-only grid hands out its hidden rows' cells to read only.
static_assert(std::is_same_v<decltype(std::declval<const TExStringGrid&>().GetHiddenRowCells(0)), const TStringList*>);

std::string Utf8(const String& S) { return StringToUtf8(S); }

// 2 columns by 12 rows; rows 4 .. 7 hold nothing, the others their number in column 0.
void Fill(TExStringGrid& G) {
    G.SetColCount(2);
    G.SetRowCount(12);
    for (int r = 0; r < 12; ++r)
        if (r < 4 || r > 7) G.SetGridCell(0, r, u"a" + IntToStr(r));
}

}  // namespace

// Rows 4 .. 7 hidden together (they share one item while they hold
// nothing): "W" written into one row's saved cells comes back in that row
// alone when the rows show again.
TEST(ExGridHiddenRows, AWriteIntoAHiddenRowsSavedCellsComesBackWithThatRow) {
    struct TCase {
        const char* Name;
        std::function<void(TExStringGrid&)> Hide;
        int Written;  // the real row written into
        std::function<void(TExStringGrid&)> Show;
    };
    const auto hideRows = [](TExStringGrid& g) { g.HideRows(4, 7); };
    const auto hideRowsEx = [](TExStringGrid& g) { g.HideRowsEx(4, 7); };
    // A filter on column 0 "a*" keeps the rows that hold text: 4 .. 7 go.
    const auto filter = [](TExStringGrid& g) {
        g.Filter().GetColFilter(0)->SetCondition(u"a*");
        g.ApplyFilter();
    };
    const auto all = [](TExStringGrid& g) { g.UnHideRowsAll(); };
    const auto range = [](TExStringGrid& g) { g.UnHideRows(4, 7); };
    const auto oneByOne = [](TExStringGrid& g) {
        for (int r = 4; r <= 7; ++r) g.UnHideRow(r);
    };
    const auto release = [](TExStringGrid& g) { g.RemoveLastFilter(); };
    const TCase cases[] = {
        {"HideRows, the second, all shown", hideRows, 5, all},
        {"HideRows, the first, all shown", hideRows, 4, all},
        {"HideRows, the last, all shown", hideRows, 7, all},
        {"HideRows, the third, the range shown", hideRows, 6, range},
        {"HideRows, the second, one by one", hideRows, 5, oneByOne},
        {"HideRowsEx, the second, all shown", hideRowsEx, 5, all},
        {"HideRowsEx, the third, the range shown", hideRowsEx, 6, range},
        {"filter, the second, released", filter, 5, release},
        {"filter, the last, released", filter, 7, release},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        Fill(g);
        c.Hide(g);
        ASSERT_EQ(g.RowCount(), 8);
        TStringList* cells = g.GetHiddenRowCells(c.Written);
        ASSERT_NE(cells, nullptr);
        ASSERT_GE(cells->Count(), 2);
        cells->SetStrings(1, u"W");
        // Seen at once through the real-row readers, in that row only.
        for (int r = 4; r <= 7; ++r) EXPECT_EQ(g.AllCells(1, r), r == c.Written ? u"W" : u"") << r;
        c.Show(g);
        ASSERT_EQ(g.RowCount(), 12);
        EXPECT_EQ(g.NumHiddenRows(), 0);
        for (int r = 0; r < 12; ++r) {
            EXPECT_EQ(Utf8(g.GetGridCell(1, r)), r == c.Written ? "W" : "") << r;
            EXPECT_EQ(Utf8(g.GetGridCell(0, r)), r < 4 || r > 7 ? "a" + std::to_string(r) : "") << r;
        }
    }
}

// A shown row has no saved cells, through either kind of grid.
TEST(ExGridHiddenRows, AShownRowHasNoSavedCells) {
    TExStringGrid g(nullptr);
    Fill(g);
    g.HideRows(4, 7);
    const TExStringGrid& readOnly = g;
    for (int r : {3, 8, 11, 12, -1}) {
        EXPECT_EQ(g.GetHiddenRowCells(r), nullptr) << r;
        EXPECT_EQ(readOnly.GetHiddenRowCells(r), nullptr) << r;
    }
    for (int r = 4; r <= 7; ++r) {
        ASSERT_NE(readOnly.GetHiddenRowCells(r), nullptr) << r;
        EXPECT_EQ(readOnly.GetHiddenRowCells(r)->Count(), 2) << r;
    }
}
