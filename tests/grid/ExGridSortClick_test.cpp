/*
 * Tests how an extended string grid turns header clicks into sorts and filter-button releases into
 * a drop-down filter list. A recording data-tools object replaces the grid's sort routines and
 * logs each sort request, and the grid's OnClickSort event adds to the same log, so most tests
 * compare log sequences. Clicks go through HeaderSortClick and FilterButtonRelease directly or
 * through simulated mouse events. Each fixture shows its form before clicking, and the log vector
 * it owns must outlive the tools the grid holds.
 */
#include "grid/ExCGrid.h"

#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Data tools that record which sort the grid asks for, with its settings,
// and hold the two filter lists.
struct RecordingTools : TGridDataTools {
    // The log is held by reference; it belongs to the fixture that installs these tools, so it
    // must live at least as long as the grid.
    RecordingTools(TExStringGrid& g, std::vector<std::string>& log) : TGridDataTools(g), log(log) {}
    std::vector<std::string>& log;
    TListBox* plain = nullptr;
    TCheckListBox* check = nullptr;

    // Formats the current sort column and direction; column 2 ascending gives "2 up".
    std::string Settings() {
        return std::to_string(FGrid.SortSettings().Column()) +
               (FGrid.SortSettings().Direction() == sdAscending ? " up" : " down");
    }
    // Appends one " <column><u|d>" entry per key of the multi-column sort, so keys 1 ascending and
    // 3 descending give " 1u 3d".
    std::string Keys() {
        std::string s;
        for (int i = 0; i < FGrid.SortIndexes().Count(); ++i)
            s += " " + std::to_string(FGrid.SortIndexes().GetSortColumns(i)) +
                 (FGrid.SortIndexes().GetSortDirections(i) ? "u" : "d");
        return s;
    }
    // The overrides only log and do not sort, so cells in fixture-based tests never move.
    void QSort() override { log.push_back("QSort " + Settings()); }
    void QUnSort() override { log.push_back("QUnSort"); }
    void QSortIndexed() override { log.push_back("QSortIndexed" + Keys()); }
    void QSortGroup() override { log.push_back("QSortGroup"); }
    // Logs "xref" and then hands the call to FGrid.Tools(), so the first sort in a log starts with
    // "xref".
    void InitSortXRef() override {
        log.push_back("xref");
        FGrid.Tools().InitSortXRef();
    }
    // Returns whichever list the test assigned, so it is null until a test sets plain or check.
    TListBox* FilterDropList(bool Check) override { return Check ? check : plain; }
};

// The Grid parameter lets one fixture build either a TExStringGrid or a TExColumnGrid.
template <class Grid>
struct SortFormOf {
    TForm form{nullptr};
    Grid* g;
    RecordingTools* tools;
    std::vector<std::string> log;

    // The fixture adds goColSizing, so releases near a column border count as sizing. It installs
    // the tools before the form is shown and turns on the sort display so header clicks can sort.
    SortFormOf() {
        form.SetBounds(0, 0, 600, 400);
        g = new Grid(&form);
        g->SetParent(&form);
        g->SetBounds(0, 0, 500, 300);
        g->SetOptions(g->Options() + TGridOptions{goColSizing});
        // The raw pointer stays valid because the grid takes ownership of the unique_ptr on the
        // next line.
        auto t = std::make_unique<RecordingTools>(*g, log);
        tools = t.get();
        g->SetDataTools(std::move(t));
        g->SortSettings().SetShow(true);
        g->OnClickSort = [this](TObject*, int c) { log.push_back("click " + std::to_string(c)); };
        form.Show();
    }
    // A press and release in the middle of the cells, dx from the release cell's left edge.
    void Click(int col, int row, int dx = -1, int pressRow = -1) {
        // With a negative dx the release x is the cell's centre, and the press lands in the same
        // cell unless pressRow names another row; for example, dx = 3 gives x = R.Left + 3.
        const TRect R = g->CellRect(col, row);
        const int x = dx < 0 ? (R.Left + R.Right) / 2 : R.Left + dx;
        g->HeaderSortClick(col, row, x, R.Top + 5, col, pressRow < 0 ? row : pressRow);
    }
};
using SortForm = SortFormOf<TExStringGrid>;

// Only the last two rows of this test vary the press or release row. With two rows a header click
// logs nothing, and with three rows it sorts column 2 ascending. Turning SortSettings().Show off
// stops header clicks from sorting again.
TEST(ExGridSortClick, OnlyAPressAndReleaseInTheSortRowOfAGridWithDataRowsSorts) {
    SortForm f;
    f.g->SetRowCount(2);
    f.Click(2, 0);
    EXPECT_TRUE(f.log.empty());
    f.g->SetRowCount(3);
    f.Click(2, 0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"xref", "QSort 2 up", "click 2"}));
    f.log.clear();
    f.Click(2, 1, -1, 0);  // released in a data row
    f.Click(2, 0, -1, 1);  // pressed in a data row
    EXPECT_TRUE(f.log.empty());
    f.g->SortSettings().SetShow(false);
    f.Click(2, 0);
    EXPECT_TRUE(f.log.empty());
}

// Releases 3 pixels from the header cell's left or right edge are taken as sizing and log nothing.
// A release 4 pixels from the right edge sorts.
TEST(ExGridSortClick, AReleaseAtAHeaderBorderIsSizing) {
    SortForm f;
    const TRect R = f.g->CellRect(2, 0);
    const int w = R.Right - R.Left;
    f.Click(2, 0, w - 3);
    f.Click(2, 0, 3);
    EXPECT_TRUE(f.log.empty());
    f.Click(2, 0, w - 4);
    EXPECT_EQ(f.log.back(), "click 2");
}

// With UndoSort, the third click on the same column unsorts the grid and reports column -1, and
// the fourth starts again at ascending.
TEST(ExGridSortClick, ClicksOnOneColumnCycleThroughTheDirectionsAndBackToUnsorted) {
    SortForm f;
    f.g->SortSettings().SetUndoSort(true);
    for (int i = 0; i < 4; ++i) f.Click(2, 0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"xref", "QSort 2 up", "click 2", "QSort 2 down", "click 2", "QUnSort",
                                               "click -1", "QSort 2 up", "click 2"}));
    EXPECT_GE(int(f.g->SortTime()), 0);

    // Without UndoSort the clicks alternate; a first click takes the initial direction.
    SortForm d;
    // Without UndoSort, clicks on column 3 alternate starting from the initial direction,
    // descending. Moving to column 1 starts at that initial direction again.
    d.g->SortSettings().SetInitSortDirection(sdDescending);
    d.Click(3, 0);
    d.Click(3, 0);
    d.Click(3, 0);
    d.Click(1, 0);
    EXPECT_EQ(d.log, (std::vector<std::string>{"xref", "QSort 3 down", "click 3", "QSort 3 up", "click 3",
                                               "QSort 3 down", "click 3", "QSort 1 down", "click 1"}));
}

// Three clicks on a key column of a single-column sort with UndoSort:
// ascending, descending, then every cell back in its row (rows r1 .. r6
// with keys d b f a e c), with or without rows without cells after them.
TEST(ExGridSortClick, TheThirdClickPutsBackTheKeyCellsOfASingleColumnSortAlone) {
    // The keys d b f a e c sit in rows 1 to 6 of column 2, and the labels r1 to r6 sit beside them
    // in column 1.
    const std::vector<String> keys = {u"d", u"b", u"f", u"a", u"e", u"c"},
                              labels = {u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"};
    // The second case puts 300 cell-less rows after the data; both cases expect the same six keys.
    struct {
        int EmptyRows;
        std::vector<String> Up, Down;  // the key column after the first and the second click
    } const cases[] = {
        {0, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"f", u"e", u"d", u"c", u"b", u"a"}},
        {300, {u"a", u"b", u"c", u"d", u"e", u"f"}, {u"f", u"e", u"d", u"c", u"b", u"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.EmptyRows);
        TForm form(nullptr);
        form.SetBounds(0, 0, 600, 400);
        auto* g = new TExStringGrid(&form);
        g->SetParent(&form);
        g->SetBounds(0, 0, 500, 300);
        g->SetColCount(3);
        // There is one header row, six data rows and the extra empty rows.
        g->SetRowCount(7 + c.EmptyRows);
        for (int r = 1; r <= 6; ++r) {
            g->SetGridCell(1, r, labels[size_t(r - 1)]);
            g->SetGridCell(2, r, keys[size_t(r - 1)]);
        }
        TSortSettings& ss = g->SortSettings();
        ss.SetShow(true);
        ss.SetUndoSort(true);
        ss.SetSingleColumn(true);
        ss.SetIgnoreBlanks(true);
        ss.SetBlankPos(blLast);
        form.Show();
        // Presses and releases in the middle of the column 2 header, so each call is one sort
        // click.
        const auto click = [&] {
            const TRect R = g->CellRect(2, 0);
            g->HeaderSortClick(2, 0, (R.Left + R.Right) / 2, R.Top + 5, 2, 0);
        };
        const auto column = [&](int Col) {
            std::vector<String> v;
            for (int r = 1; r <= 6; ++r) v.push_back(g->GetGridCell(Col, r));
            return v;
        };
        // The label column is checked after every click; it stays r1 to r6 while only the key
        // cells reorder. The third click restores the original key order and clears the sort
        // column to -1.
        click();
        EXPECT_EQ(column(2), c.Up);
        EXPECT_EQ(column(1), labels);
        click();
        EXPECT_EQ(column(2), c.Down);
        EXPECT_EQ(column(1), labels);
        click();
        EXPECT_EQ(column(2), keys);
        EXPECT_EQ(column(1), labels);
        EXPECT_EQ(ss.Column(), -1);
    }
}

// After a plain click on column 1, a Shift-click adds column 3 as an ascending key, and a second
// Shift-click flips it, giving "1u 3d". The click event still reports column 1. A plain click then
// replaces all keys with column 3 alone.
TEST(ExGridSortClick, TheIndexKeyBuildsTheSortKeys) {
    SortForm f;
    f.g->SortSettings().SetIndexShow(true);
    f.g->SetFocus();
    // Shift is held down around the click so the grid sees the index modifier.
    auto shiftClick = [&](int c) {
        SimulateKeyDown(VK_SHIFT, {ssShift});
        f.Click(c, 0);
        SimulateKeyUp(VK_SHIFT);
    };
    f.Click(1, 0);
    shiftClick(3);
    shiftClick(3);
    EXPECT_EQ(f.log.back(), "click 1");
    EXPECT_EQ(f.log[f.log.size() - 2], "QSortIndexed 1u 3d");
    f.Click(3, 0);
    EXPECT_EQ(f.log[f.log.size() - 2], "QSortIndexed 3u");
    f.Click(3, 0);
    EXPECT_EQ(f.log[f.log.size() - 2], "QSortIndexed 3d");
    EXPECT_EQ(f.log.back(), "click 3");
    // The sort column is the plain column number, whatever the key's direction.
    EXPECT_EQ(f.g->SortSettings().Column(), 3);
}

// A release anywhere in a header cell holding a check box does not sort. With
// PreciseCheckBoxCheck, a release 5 pixels in still hits the box, while one 6 pixels from the
// right edge sorts.
TEST(ExGridSortClick, AReleaseOnAHeaderCheckBoxDoesNotSort) {
    SortForm f;
    f.g->AddCheckBox(3, 0, false);
    f.Click(3, 0);
    EXPECT_TRUE(f.log.empty());
    // Narrowed to the box itself, a release beside it sorts.
    f.g->MouseActions().SetPreciseCheckBoxCheck(true);
    const TRect R = f.g->CellRect(3, 0);
    f.Click(3, 0, 5);
    EXPECT_TRUE(f.log.empty());
    f.Click(3, 0, R.Right - R.Left - 6);
    EXPECT_EQ(f.log.back(), "click 3");
}

// A column in IgnoreColumns never sorts, and OnCanSort runs only for the clicked column and can
// veto it. After SetColMoveFlg(true), one release is swallowed and the following release sorts.
TEST(ExGridSortClick, ARefusedOrIgnoredColumnAndAReleaseAfterAMoveDoNotSort) {
    SortForm f;
    f.g->IgnoreColumns().Add(2);
    f.Click(2, 0);
    std::vector<int> asked;
    f.g->OnCanSort = [&](TObject*, int c, bool& doSort) {
        asked.push_back(c);
        doSort = false;
    };
    f.Click(3, 0);
    EXPECT_EQ(asked, (std::vector<int>{3}));
    EXPECT_TRUE(f.log.empty());
    f.g->OnCanSort = nullptr;
    f.g->SetColMoveFlg(true);
    f.Click(3, 0);
    EXPECT_TRUE(f.log.empty());
    f.Click(3, 0);  // the next release sorts again
    EXPECT_EQ(f.log.back(), "click 3");
}

TEST(ExGridSortClick, AReleaseOnTheFixedDropDownButtonDoesNotSort) {
    // Each case releases fromRight pixels left of the column 3 header's right edge. It records
    // whether a drop-down button is shown, whether OnCanShowFixedDropDown refuses it, and whether
    // a sort is expected.
    const struct {
        const char* what;
        bool button;
        bool refused;
        int fromRight;
        bool sorts;
    } cases[] = {
        {"on the button", true, false, 8, false},
        {"left of the button", true, false, 20, true},
        {"column refuses its button", true, true, 8, true},
        {"no buttons", false, false, 8, true},
    };
    for (const auto& c : cases) {
        SortForm f;
        f.g->ControlLook().FixedDropDownButton = c.button;
        std::vector<int> asked;
        f.g->OnCanShowFixedDropDown = [&](TObject*, int col, bool& canShow) {
            asked.push_back(col);
            canShow = !c.refused;
        };
        const TRect R = f.g->CellRect(3, 0);
        f.Click(3, 0, R.Right - R.Left - c.fromRight);
        EXPECT_EQ(!f.log.empty() && f.log.back() == "click 3", c.sorts) << c.what;
        // Releases under 16 pixels from the right edge fall in the button zone, where the grid
        // must ask OnCanShowFixedDropDown about column 3.
        if (c.button && c.fromRight < 16) {
            EXPECT_EQ(asked, (std::vector<int>{3})) << c.what;
        }
    }
}

// Sorting the names b a c a b a gives aaabbc. Original rows 2, 4 and 6 fill rows 1 to 3, and rows
// 1 and 5 fill rows 4 to 5, so column 3 reads "2" in row 1 and "1" in row 4.
TEST(ExGridSortClick, AutoColumnMergeSplitsBeforeTheSortAndMergesTheListedColumnsAfter) {
    for (const bool autoMerge : {true, false}) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 600, 400);
        auto* g = new TExStringGrid(&form);
        g->SetParent(&form);
        g->SetBounds(0, 0, 500, 300);
        g->SetRowCount(7);
        g->SortSettings().SetShow(true);
        g->SortSettings().SetAutoColumnMerge(autoMerge);
        const char16_t* names[] = {u"b", u"a", u"c", u"a", u"b", u"a"};
        for (int r = 1; r < 7; ++r) {
            g->SetCellEx(1, r, names[r - 1]);
            g->SetCellEx(2, r, u"x");
            g->SetCellEx(3, r, IntToStr(r));
        }
        g->MergedColumns().Add(1);
        // Column 2 is merged over all six data rows before the sort; only column 1 is listed for
        // re-merging.
        g->MergeCells(2, 1, 1, 6);
        form.Show();
        const TRect R = g->CellRect(1, 0);
        g->HeaderSortClick(1, 0, (R.Left + R.Right) / 2, R.Top + 5, 1, 0);
        std::u16string sorted;
        for (int r = 1; r < 7; ++r) sorted += g->GetCellEx(1, r);
        EXPECT_EQ(sorted, u"aaabbc") << autoMerge;
        // Each row keeps its own data.
        EXPECT_EQ(g->GetCellEx(3, 1) + g->GetCellEx(3, 4), u"21") << autoMerge;
        // With auto-merge, equal runs in column 1 become merged cells: rows 1 to 3 and rows 4 to
        // 5. The lone c in row 6 stays single.
        if (autoMerge) {
            EXPECT_EQ(g->FullCell(1, 2), (TRect{1, 1, 1, 3}));
            EXPECT_EQ(g->FullCell(1, 5), (TRect{1, 4, 1, 5}));
            EXPECT_FALSE(g->IsMergedCell(1, 6));
            // A column that is not listed stays split.
            for (int r = 1; r < 7; ++r) EXPECT_FALSE(g->IsMergedCell(2, r)) << r;
        } else {
            for (int r = 1; r < 7; ++r) EXPECT_FALSE(g->IsMergedCell(1, r)) << r;
        }
    }
}

// Filter entries written as name=value show only the name, so "two words=\"two words\"" appears as
// "two words". Column 2 has values, but column 1 has none.
TEST(ExGridSortClick, TheFilterButtonOpensTheColumnsListOnlyInItsZone) {
    SortForm f;
    TListBox plain(nullptr);
    f.tools->plain = &plain;
    f.g->OnGetColumnFilter = [](TObject*, int col, TStringList& list) {
        if (col == 2 || col == 4) {
            list.Add(u"one");
            list.Add(u"two words=\"two words\"");
        }
    };
    const TRect R = f.g->CellRect(2, 0);
    // A real click on the button opens the list; a second one closes it.
    SimulateClick(f.g, R.Right - 8, R.Top + 5);
    EXPECT_TRUE(plain.Visible());
    SimulateClick(f.g, R.Right - 8, R.Top + 5);
    EXPECT_FALSE(plain.Visible());
    // The sizing margin, the area below the button, the area left of it and a column without
    // values all leave the list closed, with FilterCol at -1.
    f.g->FilterButtonRelease(R.Right - 2, R.Top + 5);  // the sizing margin
    f.g->FilterButtonRelease(R.Right - 8, R.Top + 20);  // below the button
    f.g->FilterButtonRelease(R.Right - 20, R.Top + 5);  // left of it
    const TRect R1 = f.g->CellRect(1, 0);
    f.g->FilterButtonRelease(R1.Right - 8, R1.Top + 5);  // a column without filter values
    EXPECT_FALSE(plain.Visible());
    EXPECT_EQ(f.g->FilterCol(), -1);

    f.g->FilterButtonRelease(R.Right - 8, R.Top + 5);
    EXPECT_TRUE(plain.Visible());
    EXPECT_EQ(plain.Parent(), f.g);
    EXPECT_EQ(f.g->FilterCol(), 2);
    ASSERT_EQ(plain.Items().Count(), 2);
    EXPECT_EQ(plain.Items()[1], u"two words");
    EXPECT_EQ(plain.ItemIndex(), 0);
    // The list opens 16 pixels left of the column's right edge and 16 pixels below the header top,
    // with a width of 150.
    EXPECT_EQ(plain.Left(), R.Right - 16);
    EXPECT_EQ(plain.Top(), R.Top + 16);
    EXPECT_EQ(plain.Width(), 150);

    // The same button again closes it.
    f.g->FilterButtonRelease(R.Right - 8, R.Top + 5);
    EXPECT_FALSE(plain.Visible());
    EXPECT_EQ(f.g->FilterCol(), -1);
    // And the sort click leaves the button alone.
    f.g->HeaderSortClick(2, 0, R.Right - 8, R.Top + 5, 2, 0);
    EXPECT_TRUE(f.log.empty());

    // A list wider than the room right of the button ends at the column's edge.
    f.g->SetColWidths(4, 100);
    f.g->FilterDropDown().SetWidth(400);
    const TRect R4 = f.g->CellRect(4, 0);
    ASSERT_GT(R4.Right - 16 + 400, f.g->Width());
    f.g->FilterButtonRelease(R4.Right - 8, R4.Top + 5);
    EXPECT_TRUE(plain.Visible());
    EXPECT_EQ(plain.Left(), std::max(0, R4.Right - 400));
    EXPECT_LE(plain.Left() + plain.Width(), std::max(R4.Right, 400));
}

// Only conditions on the opened column are checked: the quoted "two words" condition on column 2
// checks item 1. The "one" condition belongs to column 3 and leaves item 0 unchecked.
TEST(ExGridSortClick, TheCheckListShowsTheColumnsActiveConditionsChecked) {
    SortForm f;
    TCheckListBox check(nullptr);
    f.tools->check = &check;
    f.g->SetFilterDropDownCheck(true);
    f.g->OnGetColumnFilter = [](TObject*, int, TStringList& list) {
        list.Add(u"one");
        list.Add(u"two words");
    };
    TFilterData* cond = f.g->Filter().Add();
    cond->SetColumn(2);
    cond->SetCondition(u"\"two words\"");
    TFilterData* other = f.g->Filter().Add();
    other->SetColumn(3);
    other->SetCondition(u"one");
    const TRect R = f.g->CellRect(2, 0);
    f.g->FilterButtonRelease(R.Right - 8, R.Top + 5);
    ASSERT_EQ(check.Items().Count(), 2);
    EXPECT_FALSE(check.Checked(0));
    EXPECT_TRUE(check.Checked(1));
}

// In a column grid the values come from the column's own Filter list, so column 1, which has none,
// opens nothing. "Low=<10" appears as "Low".
TEST(ExGridSortClick, AColumnGridOffersItsColumnsFilterValues) {
    SortFormOf<TExColumnGrid> f;
    TExColumnGrid* g = f.g;
    TListBox plain(nullptr);
    f.tools->plain = &plain;
    g->Columns().Items(2)->Filter().Add(u"Low=<10");
    g->Columns().Items(2)->Filter().Add(u"High");
    const TRect R1 = g->CellRect(1, 0), R2 = g->CellRect(2, 0);
    g->FilterButtonRelease(R1.Right - 8, R1.Top + 5);
    EXPECT_FALSE(plain.Visible());
    g->FilterButtonRelease(R2.Right - 8, R2.Top + 5);
    ASSERT_TRUE(plain.Visible());
    ASSERT_EQ(plain.Items().Count(), 2);
    EXPECT_EQ(plain.Items()[0], u"Low");
    EXPECT_EQ(plain.Items()[1], u"High");
}

// A real click on the header sorts once. A press in data row 3 with a release on the header adds
// nothing to the three log entries.
TEST(ExGridSortClick, RealClicksSortOnlyWhenPressAndReleaseAreInTheSortRow) {
    SortForm f;
    TExStringGrid* g = f.g;
    std::vector<std::string>& log = f.log;
    const TRect head = g->CellRect(2, 0), data = g->CellRect(2, 3);
    SimulateClick(g, head.Left + 10, head.Top + 5);
    EXPECT_EQ(log, (std::vector<std::string>{"xref", "QSort 2 up", "click 2"}));
    // Pressed in a data row, released on the header.
    SimulateMouseDown(g, mbLeft, data.Left + 10, data.Top + 5);
    SimulateMouseUp(g, mbLeft, head.Left + 10, head.Top + 5);
    EXPECT_EQ(log.size(), 3u);
}

// A double-click on the right border autosizes the column to fit its longer text, and its release
// does not sort. A later click in the middle of the widened header sorts normally.
TEST(ExGridSortClick, TheReleaseOfAnAutoSizeDoubleClickDoesNotSort) {
    SortForm f;
    f.g->MouseActions().SetAutoSizeColOnDblClick(true);
    f.g->SetCells(2, 1, u"a rather long text for the column");
    const TRect head = f.g->CellRect(2, 0);
    SimulateDblClick(f.g, head.Right - 1, head.Top + 5);
    EXPECT_GT(f.g->ColWidths(2), head.Right - head.Left);  // sized
    EXPECT_TRUE(f.log.empty());
    const TRect sized = f.g->CellRect(2, 0);
    SimulateClick(f.g, (sized.Left + sized.Right) / 2, sized.Top + 5);
    EXPECT_EQ(f.log, (std::vector<std::string>{"xref", "QSort 2 up", "click 2"}));
}

}  // namespace
