/*
 * Tests a string grid's range operations. These cover reading a selected block as tab-separated
 * text, keeping fixed cells out of a selection, writing running numbers, and swapping rows and
 * columns, including the sort swap with its cross-reference and row marks. They also check that
 * selection listeners and change notifiers are told once, and that freed linked objects are
 * dropped. Drag scrolling is driven by calling DragOver directly and ticking the timer it creates,
 * and Assign is checked for copying settings. Most tests use an unowned grid; tests that need a
 * window parent the grid to a form that owns it.
 */
#include "grid/ExCGrid.h"

#include "grid/foundation/PictureContainer.h"

#include "framework/ExtCtrls.h"
#include "framework/ImgList.h"
#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/SysUtils.h"
#include "framework/Threads.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Converts a UTF-8 literal to the grid's String type, so the cell text can be built by
// concatenating it with IntToStr.
String Str(const char* s) { return Utf8ToString(s); }

TEST(ExGridRange, ASelectedBlockReadsAsTabbedLines) {
    TExStringGrid g(nullptr);
    const char16_t* texts[] = {u"a", u"b", u"c", u"d", u"e", u"f"};
    // i % 3 gives columns 1 to 3 and i / 3 gives rows 1 to 2, so "a b c" fill row 1 and "d e f"
    // fill row 2; the expected text joins columns with tabs and rows with CR LF, with no trailing
    // break.
    for (int i = 0; i < 6; ++i) g.SetCellEx(1 + i % 3, 1 + i / 3, texts[i]);
    g.SelectCells(1, 1, 3, 2);
    EXPECT_EQ(g.SelectedText(), u"a\tb\tc\r\nd\te\tf");

    // Spreadsheets take a line break inside a quoted cell as character 11.
    g.SetCellEx(2, 1, u"x\r\ny");
    // Only the cell that now holds a line break is selected; without the Excel format its text
    // comes back unchanged.
    g.SelectCells(2, 1, 2, 1);
    EXPECT_EQ(g.SelectedText(), u"x\r\ny");
    g.SetExcelClipboardFormat(true);
    // The CR LF pair collapses into the single character 11, and the whole cell is wrapped in
    // double quotes.
    EXPECT_EQ(g.SelectedText(), u"\"x\vy\"");
    // Rich text goes as its plain text.
    g.SetCellEx(2, 1, u"{\\rtf1 plain {\\b bold}}");
    // The selection and the Excel format are both still in force, and the expected plain text
    // carries no quotes.
    EXPECT_EQ(g.SelectedText(), u"plain bold");
}

TEST(ExGridRange, FixedCellsAreNeverSelected) {
    TExStringGrid g(nullptr);
    // The range starts on fixed row 0 and fixed column 0, yet only cells 1 to 3 by 1 to 2 report
    // as selected; one past each edge does not.
    g.SelectCells(0, 0, 3, 2);
    EXPECT_FALSE(g.IsSelected(0, 1));
    EXPECT_FALSE(g.IsSelected(1, 0));
    EXPECT_TRUE(g.IsSelected(1, 1));
    EXPECT_TRUE(g.IsSelected(3, 2));
    EXPECT_FALSE(g.IsSelected(4, 1));
    EXPECT_FALSE(g.IsSelected(1, 3));
}

// Collects column c below the fixed rows, so a header written into row 0 never appears in the
// result.
std::vector<std::string> Column(TExStringGrid& g, int c) {
    std::vector<std::string> v;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) v.push_back(StringToUtf8(g.GetCellEx(c, r)));
    return v;
}

TEST(ExGridRange, RunningNumbersFromTheStartOffsetAndDirection) {
    TExStringGrid g(nullptr);
    g.SetRowCount(5);
    // With offset 10 the four data rows read 11 to 14, which is the offset plus 1 to 4.
    g.SetAutoNumberOffset(10);
    g.AutoNumberCol(1);
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"11", "12", "13", "14"}));
    g.SetAutoNumberOffset(0);
    // Descending with offset 0 counts down over the four data rows: 4, 3, 2, 1.
    g.SetAutoNumberDirection(sdDescending);
    g.AutoNumberCol(2);
    EXPECT_EQ(Column(g, 2), (std::vector<std::string>{"4", "3", "2", "1"}));
    g.SetAutoNumberDirection(sdAscending);
    // Start 2 leaves the first two data rows empty, and the rows after them keep their positional
    // values 3 and 4 rather than restarting at 1.
    g.SetAutoNumberStart(2);
    g.AutoNumberCol(3);
    EXPECT_EQ(Column(g, 3), (std::vector<std::string>{"", "", "3", "4"}));

    g.SetAutoNumberStart(0);
    // Numbering row 0 writes into the fixed header row: columns 1 to 4 get 1 to 4.
    g.AutoNumberRow(0);
    std::vector<std::string> header;
    for (int c = 1; c < g.ColCount(); ++c) header.push_back(StringToUtf8(g.GetCellEx(c, 0)));
    EXPECT_EQ(header, (std::vector<std::string>{"1", "2", "3", "4"}));
}

// A row holding a cell in its first and its last column, thousands apart,
// is kept by those cells alone; numbered or pasted along, it fills up past
// the share at which the store keeps it whole again. Every column must end
// up with its own text, the first column's cell (fixed) with its own.
TEST(ExGridRange, RunsWrittenAlongARowOfFarCellsLandInTheirColumns) {
    // Column 11999 is the last one; line holds the numbers 1 to 11999 separated by tabs, one for
    // each of columns 1 to 11999.
    constexpr int cols = 12000, row = 1;
    String line;
    for (int c = 1; c < cols; ++c) line += (c > 1 ? u"\t" : u"") + IntToStr(c);
    const struct {
        const char* Name;
        std::function<void(TExStringGrid&)> Write;
        std::function<int(int)> Number;  // the number column c holds after it
    } cases[] = {
        {"numbered", [](TExStringGrid& g) { g.AutoNumberRow(row); }, [](int c) { return c; }},
        {"numbered backward",
         [](TExStringGrid& g) {
             g.SetAutoNumberDirection(sdDescending);
             g.AutoNumberRow(row);
         },
         [](int c) { return cols - c; }},
        {"pasted",
         [&](TExStringGrid& g) {
             int rows = 0, pasted = 0;
             g.SetOptions(g.Options() + TGridOptions{goEditing});  // a grid pastes only where it edits
             // Pasting starts at column 1 of the row; the row and cell counts it reports are not
             // checked.
             g.Tools().PasteText(1, row, rows, pasted, line);
         },
         [](int c) { return c; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TExStringGrid g(nullptr);
        // Each case uses a fresh grid, so the row starts out holding only its two far cells, the
        // first and the last.
        g.SetColCount(cols);
        g.SetRowCount(3);
        g.SetCellEx(0, row, u"first");
        // Every case overwrites "last", with a number or a pasted value.
        g.SetCellEx(cols - 1, row, u"last");
        k.Write(g);
        EXPECT_EQ(g.Cells(0, row), u"first");
        int wrong = 0;
        // All wrong columns are counted, but only the first three are reported, which keeps a mass
        // failure readable.
        for (int c = 1; c < cols; ++c)
            if (g.Cells(c, row) != IntToStr(k.Number(c)) && ++wrong <= 3)
                ADD_FAILURE() << "column " << c << ": " << StringToUtf8(g.Cells(c, row));
        EXPECT_EQ(wrong, 0);
        // The row must now span all 12000 columns, and no later row may be held, which the test
        // expects NextHeldRow to report as INT_MAX.
        EXPECT_EQ(g.Data().CellExtent(row), cols);
        EXPECT_EQ(g.Data().NextHeldRow(row + 1), INT_MAX);
    }
}

TEST(ExGridRange, SwappedColumnsKeepTheirCellObjectsWidthsAndTheSortColumn) {
    TExStringGrid g(nullptr);
    g.SetCellEx(1, 1, u"one");
    g.SetCellEx(3, 1, u"three");
    g.AddCheckBox(1, 2, true);
    g.SetColWidths(1, 40);
    g.SetColWidths(3, 90);
    g.SortSettings().SetColumn(3);
    const int cols = g.ColCount();
    // The check box object, the widths 40 and 90 and the sort column index all follow their
    // columns, so the sort column moves from 3 to 1; the column count stays the same.
    g.SwapColumns(1, 3);
    EXPECT_EQ(g.ColCount(), cols);
    EXPECT_EQ(g.GetCellEx(1, 1), u"three");
    EXPECT_EQ(g.GetCellEx(3, 1), u"one");
    EXPECT_FALSE(g.HasCheckBox(1, 2));
    ASSERT_TRUE(g.HasCheckBox(3, 2));
    EXPECT_TRUE(g.IsChecked(3, 2));
    EXPECT_EQ(g.ColWidths(1), 90);
    EXPECT_EQ(g.ColWidths(3), 40);
    EXPECT_EQ(g.SortSettings().Column(), 1);
    // Column 99 lies outside the grid, so the swap throws.
    EXPECT_THROW(g.SwapColumns(1, 99), EExGridError);
}

TEST(ExGridRange, SwappedRowsTakeTheirCellsAndHeights) {
    TExStringGrid g(nullptr);
    g.SetCellEx(1, 1, u"first");
    g.SetCellEx(4, 3, u"third");
    g.AddCheckBox(2, 3, true);
    g.SetRowHeights(3, 40);
    // The check box at (2, 3) moves to (2, 1), and height 40 moves to row 1 while row 3 falls back
    // to the default height.
    g.SwapRows(1, 3);
    EXPECT_EQ(g.GetCellEx(1, 3), u"first");
    EXPECT_EQ(g.GetCellEx(4, 1), u"third");
    EXPECT_TRUE(g.HasCheckBox(2, 1));
    EXPECT_EQ(g.RowHeights(1), 40);
    EXPECT_EQ(g.RowHeights(3), g.DefaultRowHeight());
    // A negative row index throws rather than being ignored.
    EXPECT_THROW(g.SwapRows(-1, 2), EExGridError);
}

TEST(ExGridRange, TheSortSwapKeepsTheCrossReferenceAndFollowsItsRow) {
    TExStringGrid g(nullptr);
    g.SetRowCount(4);
    // Starts the cross-reference as the identity mapping over the four rows.
    g.DataTools().InitSortXRef();
    ASSERT_EQ(g.SortRowXRef(), (std::vector<int>{0, 1, 2, 3}));
    for (int r = 1; r < 4; ++r) {
        g.SetCellEx(1, r, Str("a") + IntToStr(r));
        g.SetCellEx(2, r, Str("b") + IntToStr(r));
    }
    // The tracked sort row is 1; after the swap it follows its data to row 3, entries 1 and 3 of
    // the cross-reference trade places giving 0, 3, 2, 1, and the swap counter goes from 0 to 1.
    g.SetSortRow(1);
    g.SetSwaps(0);
    g.SortSwapRows(1, 3);
    EXPECT_EQ(g.SortRowXRef(), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(g.SortRow(), 3);
    EXPECT_EQ(g.GetCellEx(1, 1), u"a3");
    EXPECT_EQ(g.GetCellEx(2, 1), u"b3");
    EXPECT_EQ(g.Swaps(), 1);

    // Only the sort column's cells change places.
    g.SortSettings().SetSingleColumn(true);
    g.SortSettings().SetColumn(2);
    // Column 2 read b3, b2, b1 over rows 1 to 3, so afterwards row 1 holds b2 and row 2 holds b3,
    // while column 1 keeps a3.
    g.SortSwapRows(1, 2);
    g.SortSwapRows(-1, 2);  // out of the grid: nothing moves
    EXPECT_EQ(g.GetCellEx(1, 1), u"a3");
    EXPECT_EQ(g.GetCellEx(2, 1), u"b2");
    EXPECT_EQ(g.GetCellEx(2, 2), u"b3");
}

TEST(ExGridRange, TheSortSwapTakesChosenAndModifiedMarksOnlyWhenAskedTo) {
    const struct {
        bool disjunct, moveRow, showModified;
        const char* marks;  // row 1's and row 3's marks after the swap: s chosen, m modified
    } cases[] = {
        {true, true, true, "- sm"},
        {true, false, true, "s m"},
        {false, true, true, "s m"},
        {true, true, false, "m s"},
        {false, false, false, "sm -"},
    };
    // Row 1 starts chosen and modified. The chosen mark moves to row 3 only when disjunct row
    // select and move-row-on-sort are both on, and the modified mark moves only when show-modified
    // is on; so case one gives "- sm" and case four gives "m s".
    for (const auto& c : cases) {
        TExStringGrid g(nullptr);
        g.SetRowCount(4);
        g.MouseActions().SetDisjunctRowSelect(c.disjunct);
        g.Navigation().SetMoveRowOnSort(c.moveRow);
        g.ShowModified().SetEnabled(c.showModified);
        g.SetRowSelect(1, true);
        g.SetRowModified(1, true);
        g.SortSwapRows(1, 3);
        auto marks = [&](int r) {
            std::string m = std::string(g.RowSelect(r) ? "s" : "") + (g.RowModified(r) ? "m" : "");
            return m.empty() ? std::string("-") : m;
        };
        EXPECT_EQ(marks(1) + " " + marks(3), c.marks)
            << c.disjunct << c.moveRow << c.showModified;
    }
}

// Records each cell that SelectCell reports, in order, so the tests can compare the whole
// sequence.
struct Listener : ITExStringGridSelect {
    std::vector<std::pair<int, int>> cells;
    void SelectCell(int ACol, int ARow) override { cells.emplace_back(ACol, ARow); }
};

// Counts CellsChanged calls and ignores the rectangle it is given.
struct Notifier : TGridChangeNotifier {
    explicit Notifier(TComponent* Owner) : TGridChangeNotifier(Owner) {}
    int told = 0;
    void CellsChanged(TRect) override { ++told; }
};

TEST(ExGridRange, ListenersAndNotifiersAreToldOnceAndLetGo) {
    TForm form(nullptr);
    auto* g = new TExStringGrid(&form);
    g->SetParent(&form);
    Listener a, b;
    g->RegisterSelListener(&a);
    g->SetCol(2);
    g->SetRow(3);
    // SetCol(2) reports (2, 1) because the current row is still 1; SetRow(3) then reports (2, 3).
    EXPECT_EQ(a.cells, (std::vector<std::pair<int, int>>{{2, 1}, {2, 3}}));
    g->RegisterSelListener(&b);  // replaces a
    g->UnRegisterSelListener(&a);  // not the stored one: b stays
    g->SetRow(2);
    // After being replaced, a received nothing more.
    EXPECT_EQ(a.cells.size(), 2u);
    EXPECT_EQ(b.cells, (std::vector<std::pair<int, int>>{{2, 2}}));
    g->UnRegisterSelListener(&b);
    g->SetRow(1);
    // Once b is unregistered, the move to row 1 no longer reaches it.
    EXPECT_EQ(b.cells.size(), 1u);

    auto* n = new Notifier(&form);
    g->RegisterNotifier(n);
    // Registering the same notifier twice still produces a single call for each change.
    g->RegisterNotifier(n);
    g->InsertRows(1, 1);
    EXPECT_EQ(n->told, 1);
    g->UnRegisterNotifier(n);
    g->InsertRows(1, 1);
    EXPECT_EQ(n->told, 1);
    // A freed notifier is forgotten.
    g->RegisterNotifier(n);
    delete n;
    // This step checks that the change is not delivered to the deleted notifier.
    g->InsertRows(1, 1);
}

TEST(ExGridRange, ArrowColourDialogCodeAndFreedCheckerAndSynchronisedGrid) {
    TExStringGrid g(nullptr);
    // The arrow colour starts as lime.
    EXPECT_EQ(g.ArrowColor(), clLime);
    g.SetArrowColor(clRed);
    EXPECT_EQ(g.ArrowColor(), clRed);

    // Characters reach a grid that does not edit (its incremental lookup), and one that edits.
    EXPECT_TRUE(g.Perform(WM_GETDLGCODE) & DLGC_WANTCHARS);
    g.SetOptions(g.Options() + TGridOptions{goEditing});
    EXPECT_TRUE(g.Perform(WM_GETDLGCODE) & DLGC_WANTCHARS);
    g.SetOptions(g.Options() - TGridOptions{goEditing});
    g.Navigation().SetAutoGotoWhenSorted(true);
    // With editing off and auto-goto-when-sorted on, the grid also asks for arrow keys.
    EXPECT_TRUE(g.Perform(WM_GETDLGCODE) & DLGC_WANTARROWS);

    auto* checker = new TExStringGridCheck(nullptr);
    g.SetCellChecker(checker);
    // Deleting the checker clears the grid's reference to it.
    delete checker;
    EXPECT_EQ(g.CellChecker(), nullptr);

    auto other = std::make_unique<TExStringGrid>(nullptr);
    g.SyncGrid().SetGrid(other.get());
    // Destroying the synchronised grid through reset clears the link in the same way.
    other.reset();
    EXPECT_EQ(g.SyncGrid().Grid(), nullptr);
}

TEST(ExGridRange, FreedImagesAndPicturesAreForgottenAndNotPaintedFrom) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* g = new TExStringGrid(&form);
    g->SetParent(&form);
    // The image list and picture container have no owner; the test deletes them while they are
    // still linked to the grid.
    auto* images = new TImageList(16, 16);
    auto* pictures = new TPictureContainer(nullptr);
    g->SetGridImages(images);
    g->SetPictureContainer(pictures);
    g->AddImageIdx(1, 1, 0, haLeft, vaTop);
    // The cell's markup refers to a picture from the container, so painting would read the
    // container.
    g->SetCells(2, 1, u"<B>bold</B> <IMG SRC=\"pic\">");
    form.Show();
    delete images;
    delete pictures;
    EXPECT_EQ(g->GridImages(), nullptr);
    EXPECT_EQ(g->PictureContainer(), nullptr);
    TBitmap shot;
    RenderControlToBitmap(g, shot);  // paints without them

    // Another list set in between lets the first one go.
    TImageList first(16, 16), second(16, 16);
    g->SetGridImages(&first);
    // Setting the second list replaces the first.
    g->SetGridImages(&second);
    EXPECT_EQ(g->GridImages(), &second);
    // Cleared here because first and second are destroyed at the end of scope, before the form
    // that owns the grid.
    g->SetGridImages(nullptr);
}

// A grid whose drag-over handling the test drives as the drag protocol does.
struct DragGrid : TExStringGrid {
    using TExStringGrid::TExStringGrid;
    using TExStringGrid::DragDrop;
    using TExStringGrid::DragOver;
};

// Returns the first timer the owner holds; the tests read null as no drag scroll running.
TTimer* ScrollTimer(TComponent& owner) {
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (auto* t = dynamic_cast<TTimer*>(owner.Components(i))) return t;
    return nullptr;
}

// Puts a 300 by 200 grid of 50 rows, scrolled to top row 10, on the form, with drag scrolling
// active: 300 ms before the first scroll and 40 ms between repeats.
struct DragScroll : ::testing::Test {
    TForm form{nullptr};
    DragGrid* g = new DragGrid(&form);
    std::vector<std::string> log;

    DragScroll() {
        form.SetBounds(0, 0, 500, 400);
        g->SetParent(&form);
        g->SetBounds(0, 0, 300, 200);
        g->SetRowCount(50);
        g->SetTopRow(10);
        g->DragScrollOptions().Active = true;
        g->DragScrollOptions().Delays = {300, 40};
    }
    // Drives the grid's protected DragOver with no source object and discards the accept result.
    void Over(int X, int Y, TDragState State = dsDragMove) {
        bool accept = false;
        g->DragOver(nullptr, X, Y, State, accept);
    }
};

TEST_F(DragScroll, AMouseRestingNearTheTopScrollsAfterTheFirstDelayThenAtTheRepeatDelay) {
    // y 10 lies in the top margin; entering starts the timer at the first delay without scrolling
    // yet.
    Over(100, 10, dsDragEnter);
    TTimer* t = ScrollTimer(form);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(t->Interval(), 300u);
    EXPECT_EQ(g->TopRow(), 10);
    // Ticking by hand scrolls up one row, from 10 to 9, and switches the timer to the repeat
    // delay.
    t->Tick();
    EXPECT_EQ(g->TopRow(), 9);
    EXPECT_EQ(t->Interval(), 40u);
    // Moving on within the margin does not start the wait again.
    Over(120, 12);
    EXPECT_EQ(t->Interval(), 40u);
    t->Tick();
    EXPECT_EQ(g->TopRow(), 8);

    // A handler may refuse a tick or change its direction.
    bool refuse = true;
    // The handler gets the top row and left column, here 8 and 1; clearing can refuses the tick,
    // and setting dir replaces the direction.
    g->OnDragScroll = [&](TObject*, int top, int left, TDragScrollDirection& dir, bool& can) {
        log.push_back(std::to_string(top) + "," + std::to_string(left));
        if (refuse) can = false;
        else dir = {dsdDown};
    };
    t->Tick();
    EXPECT_EQ(g->TopRow(), 8);
    refuse = false;
    t->Tick();
    EXPECT_EQ(g->TopRow(), 9);
    // Both entries read 8,1 because the refused tick did not move the grid.
    EXPECT_EQ(log, (std::vector<std::string>{"8,1", "8,1"}));

    // Leaving the grid stops it.
    Over(100, 10, dsDragLeave);
    // Leaving frees the timer rather than just disabling it.
    EXPECT_EQ(ScrollTimer(form), nullptr);
}

TEST_F(DragScroll, TheMiddleTheDropAndSwitchingOffStopIt) {
    // x 290 is inside the right margin of the 300-wide grid.
    Over(290, 100, dsDragEnter);  // right margin
    ASSERT_NE(ScrollTimer(form), nullptr);
    EXPECT_TRUE(g->DragScrollDirection().Contains(dsdRight));
    // The centre of the grid is outside every margin, so the timer is freed.
    Over(150, 100);
    EXPECT_EQ(ScrollTimer(form), nullptr);
    // y 195 is inside the bottom margin of the 200-high grid.
    Over(100, 195);
    ASSERT_NE(ScrollTimer(form), nullptr);
    EXPECT_TRUE(g->DragScrollDirection().Contains(dsdDown));
    g->DragDrop(nullptr, 100, 195);
    EXPECT_EQ(ScrollTimer(form), nullptr);
    Over(100, 10);
    ASSERT_NE(ScrollTimer(form), nullptr);
    // Switched off in mid-scroll, the next tick disables the timer without scrolling, and only the
    // next DragOver frees it.
    g->DragScrollOptions().Active = false;
    ScrollTimer(form)->Tick();
    ASSERT_NE(ScrollTimer(form), nullptr);
    EXPECT_FALSE(ScrollTimer(form)->Enabled());
    EXPECT_EQ(g->TopRow(), 10);
    Over(100, 10);
    EXPECT_EQ(ScrollTimer(form), nullptr);
}

TEST_F(DragScroll, TheTimerRunsOnItsOwn) {
    g->DragScrollOptions().Delays = {150, 20};
    // Uses wall-clock time and pumps real messages, so the timer fires by itself here.
    const Cardinal start = GetTickCount();
    Over(100, 10, dsDragEnter);
    Cardinal first = 0;
    // Runs until two rows have scrolled, 10 to 8, or 60 seconds pass.
    while (g->TopRow() > 8 && GetTickCount() - start < 60000) {  // 60 s: a hang
        Application->ProcessMessages();
        if (!first && g->TopRow() < 10) first = GetTickCount() - start;
    }
    EXPECT_EQ(g->TopRow(), 8);
    // Coarse timers may fire a little early, but not at the repeat pace.
    EXPECT_GE(first, 120u);
}

}  // namespace

namespace {

// Assign must carry over the drag scroll settings, the synchronised grid's link and move-column
// flag, and the filter list width.
TEST(ExGridRange, CopyingAGridTakesItsDragScrollingSyncAndFilterListSettings) {
    TExStringGrid a(nullptr), b(nullptr), peer(nullptr);
    a.DragScrollOptions().Active = true;
    a.DragScrollOptions().Delays.RepeatDelay = 99;
    a.DragScrollOptions().Margins.LeftMargin = 7;
    a.SyncGrid().SetGrid(&peer);
    a.SyncGrid().SetMoveColumn(true);
    a.FilterDropDown().SetWidth(222);
    b.Assign(&a);
    EXPECT_TRUE(b.DragScrollOptions().Active);
    EXPECT_EQ(b.DragScrollOptions().Delays.RepeatDelay, 99);
    EXPECT_EQ(b.DragScrollOptions().Margins.LeftMargin, 7);
    EXPECT_EQ(b.SyncGrid().Grid(), &peer);
    EXPECT_TRUE(b.SyncGrid().MoveColumn());
    EXPECT_EQ(b.FilterDropDown().Width(), 222);
}

}  // namespace
