/*
 * Tests of TExStringGrid and TExColumnGrid covering their defaults, the loading bracket, fixed
 * rows, the typed cell views, hidden columns and rows with their real and displayed indexes, the
 * store of hidden rows, inserting and removing, selection, check boxes, colours, automatic sizing,
 * the update lock, scrolling, the floating footer, integral height and coupled grids. Fill and
 * ExpectDefaults are shared helpers used before the checks. Tests that need painting, scroll bars
 * or a size on screen put the grid on a shown form, which owns the grid made with new.
 */
#include "grid/ExGrid.h"

#include "grid/ExCGrid.h"

#include "GridOnForm.h"

#include "framework/Forms.h"
#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Texts "c,r" in every cell.
void Fill(TExStringGrid& g) {
    // Each text names its own real column and row, so after rows or columns move a check such as
    // "1,4" at displayed row 1 shows which real row is there.
    for (int c = 0; c < g.TotalColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r) g.SetCellEx(c, r, IntToStr(c) + u"," + IntToStr(r));
}

// Taken as a template so both grid types run the same checks; only the version text differs
// between them.
template <class Grid>
void ExpectDefaults(Grid& g, const char* version) {
    EXPECT_EQ(g.RowCount(), 10);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.DefaultRowHeight(), 22);
    EXPECT_EQ(g.FixedRowHeight(), 22);
    EXPECT_EQ(g.Width(), 400);
    EXPECT_EQ(g.Height(), 250);
    EXPECT_EQ(g.CheckTrue(), u"Y");
    EXPECT_EQ(g.CheckFalse(), u"N");
    EXPECT_EQ(g.FloatFormat(), u"%.2f");
    EXPECT_EQ(g.Look(), glXP);
    EXPECT_EQ(g.SelectionColor(), TColor(0xEACAB6));
    EXPECT_EQ(g.BorderColor(), TColor(0xB99D7F));
    EXPECT_TRUE(g.EnableHTML());
    EXPECT_FALSE(g.EnableBlink());
    EXPECT_FALSE(g.URLUnderlineOnHover());
    EXPECT_FALSE(g.URLShowInText());
    EXPECT_FALSE(g.ControlLook().ProgressXP);
    EXPECT_EQ(g.Version(), Utf8ToString(version));
}

TEST(ExGrid, DefaultsOfBothGridsAndTheLoadingBracket) {
    TExStringGrid s(nullptr);
    ExpectDefaults(s, "6.2.1.3");
    EXPECT_EQ(s.GetVersionString(), u"6.2.1.3 Sep, 2012");
    TExColumnGrid c(nullptr);
    ExpectDefaults(c, "3.1.3.1");
    EXPECT_EQ(c.GetVersionString(), u"3.1.3.1 Aug, 2012");
    EXPECT_EQ(c.Columns().Count(), 5);

    // A form sets the stored properties inside the bracket; Loaded settles the rest.
    TExColumnGrid g(nullptr);
    // Inside the bracket the stored properties are set; after EndLoading the test expects
    // goAlwaysShowEditor moved out of Options into Navigation().AlwaysEdit, MinRowHeight following
    // the row height of 18, and MinColWidth at 10.
    g.BeginLoading();
    g.SetOptions(g.Options() + TGridOptions{goAlwaysShowEditor});
    g.SetDefaultRowHeight(18);
    g.EndLoading();
    EXPECT_TRUE(g.IsLoaded());
    EXPECT_EQ(g.MinColWidth(), 10);
    EXPECT_EQ(g.MinRowHeight(), 18);
    EXPECT_TRUE(g.Navigation().AlwaysEdit());
    EXPECT_FALSE(g.Options().Contains(goAlwaysShowEditor));
}

TEST(ExGrid, FixedRowAlwaysKeepsTheHeaderAndComesBack) {
    TExStringGrid g(nullptr);
    // With the flag set, a one-row grid reports 0 fixed rows from TCustomGrid but 1 from the grid
    // itself; at 5 rows the base count is 1 again, and MaxRowCount keeps the 10 the grid began
    // with.
    g.SetFixedRowAlways(true);
    g.SetRowCount(1);
    EXPECT_EQ(g.TCustomGrid::FixedRows(), 0);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_TRUE(g.IsFixed(1, 0));
    g.SetRowCount(5);
    EXPECT_EQ(g.TCustomGrid::FixedRows(), 1);
    EXPECT_EQ(g.MaxRowCount(), 10);

    TExStringGrid plain(nullptr);
    try {
        // Without the flag, as many fixed rows as rows throws instead of being clipped.
        plain.SetFixedRows(plain.RowCount());
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Fixed row count must be less than row count");
    }
}

TEST(ExGrid, TypedViewsReadTheLocaleAndWriteTheFormat) {
    // The guard sets a decimal comma and a thousands point for this test only: "(1.234,5)" reads
    // as -1234.5 through the parentheses, HTML tags are stripped, and an empty cell or a lone "-"
    // reads as 0.
    TDesktopNumbersGuard comma({u',', u'.'});
    TExStringGrid g(nullptr);
    struct Case {
        const char* text;
        double value;
    } floats[] = {{"(1.234,5)", -1234.5}, {"", 0}, {"-", 0}, {"12,25", 12.25}, {"<b>3</b>", 3}};
    for (const Case& c : floats) {
        g.SetCellEx(1, 1, Utf8ToString(c.text));
        EXPECT_DOUBLE_EQ(g.Floats(1, 1), c.value) << c.text;
    }
    struct IntCase {
        const char* text;
        long long value;
    } ints[] = {{"", 0}, {"-", 0}, {"<b>12</b>", 12}, {" -7 ", -7}};
    for (const IntCase& c : ints) {
        g.SetCellEx(1, 1, Utf8ToString(c.text));
        EXPECT_EQ(g.Ints(1, 1), c.value) << c.text;
    }
    // A text that is no integer throws EExGridError, and the cell keeps its text.
    g.SetCellEx(1, 1, u"12a");
    try {
        g.Ints(1, 1);
        FAIL() << "no error";
    } catch (const EExGridError& e) {
        EXPECT_EQ(e.Message(), u"Cell does not contain integer value");
    }
    EXPECT_EQ(g.GetCellEx(1, 1), u"12a");
}

TEST(ExGrid, FloatsWriteTheFloatFormat) {
    TExStringGrid g(nullptr);
    // The default float format "%.2f" writes 3.14159 as "3.14".
    g.SetFloats(1, 1, 3.14159);
    EXPECT_EQ(g.GetCellEx(1, 1), u"3.14");
    g.SetInts(2, 1, -42);
    EXPECT_EQ(g.GetCellEx(2, 1), u"-42");
}

TEST(ExGrid, HiddenColumnsMapRealAndDisplayedIndexes) {
    TExStringGrid g(nullptr);
    Fill(g);
    g.SetColWidths(2, 90);
    // Hiding real column 2 takes one from ColCount but not from TotalColCount, so displayed 2 maps
    // to real 3 and every later index shifts by one; the hidden column keeps its width of 90 and
    // gets it back when shown.
    g.HideColumn(2);
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.NumHiddenColumns(), 1);
    EXPECT_TRUE(g.IsHiddenColumn(2));
    EXPECT_EQ(g.TotalColCount(), 5);
    struct Map {
        int displ, real;
    } maps[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {7, 8}};
    for (const Map& m : maps) EXPECT_EQ(g.RealColIndex(m.displ), m.real) << m.displ;
    EXPECT_EQ(g.DisplColIndex(3), 2);
    EXPECT_EQ(g.DisplColIndex(2), 2);  // where it would stand
    EXPECT_EQ(g.GetCellEx(2, 3), u"2,3");  // the text stays by real index
    EXPECT_EQ(g.AllColWidths(2), 90);
    g.UnHideColumn(2);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.ColWidths(2), 90);
    EXPECT_FALSE(g.IsHiddenColumn(2));

    // Any column can be hidden, however far right, and every column stands
    // past the hidden ones before it.
    g.SetColCount(700);
    g.HideColumn(600);
    EXPECT_TRUE(g.IsHiddenColumn(600));
    EXPECT_EQ(g.ColCount(), 699);
    g.HideColumn(2);
    g.HideColumn(511);
    EXPECT_EQ(g.RealColIndex(2), 3);
    EXPECT_EQ(g.RealColIndex(500), 501);
    EXPECT_EQ(g.RealColIndex(598), 601);
    EXPECT_EQ(g.DisplColIndex(601), 598);
    EXPECT_EQ(g.DisplColIndex(600), 598);  // where the hidden one would stand
    EXPECT_EQ(g.RealColIndex(600), 603);
    EXPECT_EQ(g.DisplColIndex(603), 600);
    EXPECT_EQ(g.DisplColIndex(501), 500);
    // Every shown column has a real one of its own, shown, and back again;
    // the last real column is reached.
    std::set<int> reals;
    // The loop checks that the mapping is one to one and goes back to where it began, and that the
    // last displayed index reaches real column 699.
    for (int d = 0; d < g.ColCount(); ++d) {
        const int r = g.RealColIndex(d);
        EXPECT_FALSE(g.IsHiddenColumn(r)) << d;
        EXPECT_EQ(g.DisplColIndex(r), d) << d;
        reals.insert(r);
    }
    EXPECT_EQ(int(reals.size()), g.ColCount());
    EXPECT_EQ(g.RealColIndex(g.ColCount() - 1), g.TotalColCount() - 1);
}

TEST(ExGrid, HiddenRowsLeaveTheGridAndComeBack) {
    TExStringGrid g(nullptr);
    Fill(g);
    std::vector<std::pair<int, int>> updates;
    // Three rows leave the grid, so displayed 3 is real 6; AllCells and SetAllCells work by real
    // row, and writing column 7 of hidden row 2 grows that row's saved texts to 8, the ones for
    // columns 0 to 7.
    g.HideRows(1, 3);
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.NumHiddenRows(), 3);
    EXPECT_EQ(g.RealRowIndex(3), 6);
    EXPECT_EQ(g.DisplRowIndex(6), 3);
    EXPECT_EQ(g.AllCells(1, 2), u"1,2");
    g.SetAllCells(7, 2, u"far");
    EXPECT_EQ(g.GridItems()[1].Items().Count(), 8);
    EXPECT_EQ(g.GetCellEx(1, 1), u"1,4");
    g.UnHideRows(1, 3);
    EXPECT_EQ(g.RowCount(), 10);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(g.GetCellEx(1, r), IntToStr(1) + u"," + IntToStr(r));
    EXPECT_EQ(g.GetCellEx(7, 2), u"far");

    // Stacked hide levels come back last first.
    g.HideRowList({2, 4});
    g.HideRowList({1});
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.GetCellEx(1, 1), u"1,3");
    g.UnHideRowList();
    EXPECT_EQ(g.GetCellEx(1, 1), u"1,1");
    EXPECT_EQ(g.GetCellEx(1, 2), u"1,3");
    g.UnHideRowList();
    for (int r = 0; r < 10; ++r) EXPECT_EQ(g.GetCellEx(1, r), IntToStr(1) + u"," + IntToStr(r));
    EXPECT_EQ(g.NumHiddenRows(), 0);
}

TEST(ExGrid, TheHiddenRowStoreKeepsOneItemPerRowInOrderOfIndex) {
    TExStringGrid g(nullptr);
    Fill(g);
    g.SetRowHeights(5, 33);
    g.GetCellProperties(2, 5)->SetBrushColor(clRed);
    // Whatever the order of hiding, the store holds one item per real row, sorted as 2, 4, 5, 6;
    // rows already hidden are not added again.
    g.HideRows(5, 6);
    g.HideRow(2);
    g.HideRows(4, 6);  // 5 and 6 are hidden already: only 4 joins them
    const TGridItems& store = g.GridItems();
    ASSERT_EQ(store.Count(), 4);
    std::vector<int> order;
    for (const TGridItem& i : store) order.push_back(i.Idx());
    EXPECT_EQ(order, (std::vector<int>{2, 4, 5, 6}));
    // The item for row 5 keeps its height of 33, a text for every real column, and the cell
    // properties object in column 2.
    const TGridItem& five = store[2];
    EXPECT_EQ(five.Collection(), &store);
    EXPECT_EQ(five.Index(), 2);
    EXPECT_EQ(five.Height, 33);
    EXPECT_EQ(five.Level(), 0);
    EXPECT_EQ(five.Items().Count(), g.TotalColCount());
    EXPECT_EQ(five.Items()[2], u"2,5");
    ASSERT_NE(dynamic_cast<TCellProperties*>(five.Items().Objects(2)), nullptr);
    EXPECT_EQ(g.GetHiddenRowCells(5), &five.Items());
    EXPECT_EQ(g.GetHiddenRowCells(3), nullptr);
    // Objects by real row: inside the saved properties, or in the saved cell itself.
    TStringList tagged, plain, shown;
    // On a hidden row, column 2 has properties and keeps its object inside them; column 3 has
    // none, so its object goes into the saved texts' object slot.
    g.SetAllObjects(2, 5, &tagged);
    g.SetAllObjects(3, 5, &plain);
    g.SetAllObjects(1, 8, &shown);
    EXPECT_EQ(g.AllObjects(2, 5), &tagged);
    EXPECT_EQ(g.AllObjects(3, 5), &plain);
    EXPECT_EQ(five.Items().Objects(3), &plain);
    EXPECT_EQ(g.GetObjectEx(1, g.DisplRowIndex(8)), &shown);
    g.SetAllObjects(3, 5, nullptr);

    // Row 2 stays hidden, so real row 5 comes back at displayed 4 with its text, height, colour
    // and object.
    g.UnHideRows(4, 6);
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(store[0].Idx(), 2);
    const int five2 = g.DisplRowIndex(5);
    EXPECT_EQ(five2, 4);
    EXPECT_EQ(g.GetCellEx(2, five2), u"2,5");
    EXPECT_EQ(g.RowHeights(five2), 33);
    ASSERT_TRUE(g.CellPropsAssigned(2, five2));
    EXPECT_EQ(g.GetCellProperties(2, five2)->BrushColor(), clRed);
    EXPECT_EQ(g.GetObjectEx(2, five2), &tagged);
    g.UnHideRowsAll();
    EXPECT_EQ(store.Count(), 0);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(g.GetCellEx(1, r), IntToStr(1) + u"," + IntToStr(r));
}

TEST(ExGrid, HideRowsExAppendsToTheStoreAndClearAllEmptiesIt) {
    TExStringGrid g(nullptr);
    Fill(g);
    g.SetRowHeights(6, 31);
    // HideRowsEx appends in call order instead of sorting, skips rows already hidden and clips 9
    // to 12 to row 9; of ten rows four are hidden, and the shown ones 0, 1, 3, 4, 5, 8 put real 8
    // at displayed 5.
    g.HideRowsEx(6, 7);
    g.HideRowsEx(2, 2);
    g.HideRowsEx(2, 3);  // 2 is hidden: nothing
    g.HideRowsEx(9, 12);  // only row 9 is there
    EXPECT_EQ(g.RowCount(), 6);
    std::vector<int> order;
    for (const TGridItem& i : g.GridItems()) order.push_back(i.Idx());
    EXPECT_EQ(order, (std::vector<int>{6, 7, 2, 9}));
    EXPECT_EQ(g.GridItems()[0].Height, 31);
    EXPECT_EQ(g.AllCells(1, 7), u"1,7");
    EXPECT_EQ(g.RealRowIndex(5), 8);
    EXPECT_EQ(g.GetCellEx(1, 5), u"1,8");

    TExStringGrid h(nullptr);
    Fill(h);
    h.HideRowsEx(6, 7);
    h.HideRowsEx(2, 2);
    h.UnHideRowsAll();
    EXPECT_EQ(h.RowCount(), 10);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(h.GetCellEx(1, r), IntToStr(1) + u"," + IntToStr(r));

    // ClearAll keeps the rows hidden but with nothing in them.
    g.ClearAll();
    EXPECT_EQ(g.NumHiddenRows(), 4);
    EXPECT_EQ(g.GetCellEx(1, 1), u"");
    EXPECT_EQ(g.AllCells(1, 7), u"");
    g.UnHideRowsAll();
    EXPECT_EQ(g.RowCount(), 10);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(g.GetCellEx(1, r), u"") << r;
}

TEST(ExGrid, RemoveRowsKeepsHeightsAndLowersHiddenIndexes) {
    TExStringGrid g(nullptr);
    Fill(g);
    // Heights are 20 plus the row; row 8 is hidden before displayed rows 2 and 3 are removed.
    for (int r = 0; r < 10; ++r) g.SetRowHeights(r, 20 + r);
    g.GetCellProperties(1, 2)->SetBrushColor(clRed);
    g.HideRow(8);
    EXPECT_EQ(g.RowCount(), 9);
    g.RemoveRows(2, 2);
    EXPECT_EQ(g.RowCount(), 7);
    // The hidden row's index drops by the two removed rows from 8 to 6, displayed 2 now holds old
    // row 4 with height 24, and the red cell of removed row 2 has no properties left.
    EXPECT_EQ(g.GridItems()[0].Idx(), 6);
    EXPECT_EQ(g.GetCellEx(1, 2), u"1,4");
    EXPECT_EQ(g.RowHeights(2), 24);
    EXPECT_EQ(g.RowHeights(1), 21);
    EXPECT_FALSE(g.CellPropsAssigned(1, 2));
    EXPECT_EQ(g.MaxRowCount(), 8);

    // Two empty rows of the default height go in at 1, pushing old row 1, height 21, down to 3.
    g.InsertRows(1, 2);
    EXPECT_EQ(g.RowCount(), 9);
    EXPECT_EQ(g.GetCellEx(1, 1), u"");
    EXPECT_EQ(g.GetCellEx(1, 3), u"1,1");
    EXPECT_EQ(g.RowHeights(1), g.DefaultRowHeight());
    EXPECT_EQ(g.RowHeights(3), 21);
}

TEST(ExGrid, ColumnsInsertAndRemoveWithTheirHiddenFlags) {
    TExStringGrid g(nullptr);
    Fill(g);
    // Inserting a column before hidden real 3 moves its hidden flag to 4 with its text "3,1";
    // ColCount stays 5 of 6 real columns.
    g.HideColumn(3);
    g.InsertCols(1, 1);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_TRUE(g.IsHiddenColumn(4));
    EXPECT_EQ(g.GetCellEx(4, 1), u"3,1");
    EXPECT_EQ(g.GetCellEx(2, 1), u"1,1");
    // Removing the hidden column also clears its flag, so all 5 real columns are shown again.
    g.RemoveCols(4, 1);  // the hidden one
    EXPECT_EQ(g.NumHiddenColumns(), 0);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.GetCellEx(4, 1), u"4,1");
}

TEST(ExGrid, SelectionOfRowsAndItsErrors) {
    TExStringGrid g(nullptr);
    // Five rows from 8 would run past the grid; the selection stops at row 9 and spans columns 1
    // to 4, right of the fixed column.
    g.SelectRows(8, 5);
    EXPECT_EQ(g.Selection(), (TGridRect{1, 8, 4, 9}));
    EXPECT_TRUE(g.RowSelect(9));
    EXPECT_FALSE(g.RowSelect(7));
    try {
        g.RowSelect(12);
        FAIL() << "no error";
    } catch (const EExGridError& e) {
        EXPECT_EQ(e.Message(), u"Invalid row 12 accessed");
    }
}

TEST(ExGrid, CheckBoxesOfTheirOwn) {
    TExStringGrid g(nullptr);
    // ToggleCheckBox returns true and passes the new state, false, to OnCheckBoxChange; a column
    // equal to ColCount lies past the last one and throws "Invalid cell".
    g.AddCheckBox(1, 1, true);
    EXPECT_TRUE(g.HasCheckBox(1, 1));
    EXPECT_TRUE(g.IsChecked(1, 1));
    EXPECT_FALSE(g.IsChecked(2, 1));
    std::vector<bool> changes;
    g.OnCheckBoxChange = [&](TObject*, int, int, bool s) { changes.push_back(s); };
    EXPECT_TRUE(g.ToggleCheckBox(1, 1));
    EXPECT_FALSE(g.IsChecked(1, 1));
    EXPECT_EQ(changes, std::vector<bool>{false});
    try {
        g.AddCheckBox(g.ColCount(), 1, true);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Invalid cell");
    }
}

TEST(ExGrid, RowColoursClearOnlyTheColourNamed) {
    TExStringGrid g(nullptr);
    // Setting clNone clears the row's brush colour but keeps the font colour set in the same cell;
    // the fixed column 0 gets no cell properties at all.
    g.SetRowColor(2, clRed);
    g.SetFontColors(2, 2, clBlue);
    g.SetRowColor(2, clNone);
    EXPECT_EQ(g.Colors(2, 2), clNone);
    EXPECT_EQ(g.FontColors(2, 2), clBlue);
    EXPECT_EQ(g.Colors(0, 2), clNone);  // fixed column untouched
    EXPECT_FALSE(g.CellPropsAssigned(0, 2));
}

TEST(ExGrid, AutoSizeOfAnEmptyColumnGivesTheMinimum) {
    TExColumnGrid g(nullptr);
    g.BeginLoading();
    g.EndLoading();
    // After the loading bracket an empty column sizes to the minimum width of 10; the column's
    // AutoMaxSize of 30 caps a long text and its AutoMinSize of 50 raises a short one.
    g.AutoSizeCol(2);
    EXPECT_EQ(g.ColWidths(2), 10);
    g.SetCellEx(2, 3, u"a rather long text");
    g.AutoSizeCol(2);
    EXPECT_GT(g.ColWidths(2), 40);
    // The column's automatic limits hold.
    g.Columns().Items(2)->SetAutoMaxSize(30);
    g.AutoSizeCol(2);
    EXPECT_EQ(g.ColWidths(2), 30);
    g.Columns().Items(1)->SetAutoMinSize(50);
    g.AutoSizeCol(1);
    EXPECT_EQ(g.ColWidths(1), 50);
}

TEST(ExGrid, LockCountsAndPaintsOnceAtTheOutermostEnd) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 400);
    auto* g = new TExStringGrid(&form);
    g->SetParent(&form);
    form.Show();
    int painted = 0;
    g->OnPainted = [&](TObject*) { ++painted; };
    // The lock nests: a Repaint under one remaining level paints nothing, and only after the
    // outermost EndUpdate does Update paint, once.
    g->BeginUpdate();
    g->BeginUpdate();
    g->EndUpdate();
    g->Repaint();
    EXPECT_EQ(painted, 0);
    g->EndUpdate();
    g->Update();
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(g->UpdateCount(), 0);

    // Taken while shown, released while hidden: the grid paints again once shown.
    g->BeginUpdate();
    g->SetVisible(false);
    g->EndUpdate();
    EXPECT_EQ(g->UpdateCount(), 0);
    g->SetVisible(true);
    g->Invalidate();
    g->Update();
    EXPECT_EQ(painted, 2);
    g->StartUpdate();
    g->ResetUpdate();
    EXPECT_EQ(g->UpdateCount(), 0);
}

}  // namespace

namespace {

TEST(ExGrid, ProportionalThumbs) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 400);
    auto* g = new TExStringGrid(&form);
    g->SetParent(&form);
    g->SetRowCount(3);
    form.Show();
    // The grid is shown at 3 rows and then grown to 100 before proportional thumbs are switched
    // on, so the page size is read from the grid's window after the change.
    g->SetRowCount(100);
    g->SetScrollProportional(true);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(g->Handle(), SB_VERT, info));
    // About a tenth of the rows in view: the page is about a tenth of the range.
    EXPECT_GT(int(info.nPage), 5);
    EXPECT_LT(int(info.nPage), 30);
    EXPECT_EQ(info.nPos, 0);
}

}  // namespace

namespace {

// With the floating footer shown the last row is the footer's: a new row
// count carries its texts and calculations to the new last row.
TEST(ExGridDimensions, TheFloatingFootersRowStaysTheLastRowWhenTheCountChanges) {
    // The default grid has 10 rows, so the footer is row 9; the sum of 1 to 8 is 36, written with
    // the float format as "36.00".
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    for (int r = 1; r <= 8; ++r) g->SetCellEx(1, r, IntToStr(r));
    g->FloatingFooter().SetVisible(true);
    g->FloatingFooter().SetColumnCalc(1, acSUM);
    g->SetCellEx(3, 9, u"note");
    ASSERT_EQ(g->GetCellEx(1, 9), u"36.00");
    // Growing to 12 moves the footer's texts and calculation to row 11 and leaves old row 9 empty
    // and without properties.
    g->SetRowCount(12);
    EXPECT_EQ(g->GetCellEx(3, 11), u"note");
    EXPECT_EQ(g->FloatingFooter().ColumnCalc(1), acSUM);
    EXPECT_EQ(g->GetCellEx(1, 11), u"36.00");
    EXPECT_EQ(g->GetCellEx(1, 9), u"");
    EXPECT_EQ(g->GetCellEx(3, 9), u"");
    EXPECT_FALSE(g->CellPropsAssigned(1, 9));
    // Shrinking: the footer replaces what the new last row held.
    g->SetCellEx(1, 9, u"100");
    g->SetColors(2, 7, clRed);
    // Shrinking to 8 puts the footer on row 7, which sums rows 1 to 6 to 21 and drops the red
    // colour row 7 held; MaxRowCount stays at the 12 reached before.
    g->SetRowCount(8);
    EXPECT_EQ(g->GetCellEx(3, 7), u"note");
    EXPECT_EQ(g->FloatingFooter().ColumnCalc(1), acSUM);
    EXPECT_EQ(g->GetCellEx(1, 7), u"21.00");  // rows 1 to 6
    EXPECT_EQ(g->Colors(2, 7), clNone);
    EXPECT_EQ(g->MaxRowCount(), 12);
    // Without the footer nothing moves.
    g->FloatingFooter().SetVisible(false);
    g->SetRowCount(9);
    EXPECT_EQ(g->GetCellEx(3, 7), u"note");
}

}  // namespace

namespace {

TEST(ExGridDimensions, SwitchingIntegralHeightOnSnapsTheHeightAtOnce) {
    // With a height of 100 the inside is 98, and 98 mod 22 is 10, so the grid snaps to 4 + 88 =
    // 92.
    GridOnForm<> f(400, 100);
    ASSERT_EQ(f.g->Height(), 100);
    f.g->SetIntegralHeight(true);
    // A single border: 2 * 2 + 98 - 98 mod 22.
    EXPECT_EQ(f.g->Height(), 92);
}

}  // namespace

namespace {

TEST(ExGridView, ACoupledGridFollowsTheScroll) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 700, 300);
    auto* a = new TExStringGrid(&form);
    auto* b = new TExStringGrid(&form);
    for (auto [g, x] : {std::pair{a, 0}, std::pair{b, 350}}) {
        g->SetParent(&form);
        g->SetBounds(x, 0, 300, 150);
        g->SetRowCount(40);
        g->SetColCount(20);
    }
    // Each grid's settings steer only what it passes on: a sends its vertical scroll to b, while b
    // sends both, so a's left column of 5 leaves b at 1 but b's 6 moves a.
    a->SyncGrid().SetGrid(b);
    a->SyncGrid().SetScrollVertical(true);
    b->SyncGrid().SetGrid(a);
    b->SyncGrid().SetScrollVertical(true);
    b->SyncGrid().SetScrollHorizontal(true);
    form.Show();
    a->SetTopRow(12);
    EXPECT_EQ(b->TopRow(), 12);
    a->SetLeftCol(5);
    EXPECT_EQ(b->LeftCol(), 1);  // a does not couple its columns
    b->SetLeftCol(6);
    EXPECT_EQ(a->LeftCol(), 6);
    b->SetTopRow(20);
    EXPECT_EQ(a->TopRow(), 20);

}

}  // namespace
