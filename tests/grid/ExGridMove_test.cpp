/*
 * Tests moving columns and rows of the extended grid in three ways: by dragging headers with
 * simulated mouse events, by direct MoveColumn and MoveRow calls, and by placing a whole new order
 * in one step through TExGridMemberCheck::PlaceColumns. MoveForm builds a shown grid with known
 * cells, widths and a log of move events. OrderSeen turns everything a column order carries into
 * one string, so two grids can be compared. The randomised test builds two grids from the same
 * seed, places the order on one and replays single moves on the other, then compares their
 * strings.
 */
#include "grid/ExCGrid.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"

#include "GridMemberCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The grid as the move tests drive it.
struct FeedbackGrid : TExColumnGrid {
    using TExColumnGrid::TExColumnGrid;
};

// A shown column grid that moves columns and rows by their headers; cell
// (c, r) holds "c,r" and column c is c * 10 + 40 pixels wide.
struct MoveForm {
    TForm form{nullptr};
    // Made with the form passed to its constructor and set as its parent; every test reaches the
    // grid only through this pointer.
    FeedbackGrid* g;
    // Filled by the OnColumnMoved and OnAfterColumnMoved handlers as "moved f>t" and "after f>t",
    // in the order the grid fires them.
    std::vector<std::string> log;

    MoveForm() {
        form.SetBounds(0, 0, 700, 400);
        g = new FeedbackGrid(&form);
        g->SetParent(&form);
        g->SetBounds(0, 0, 600, 300);
        g->SetRowCount(6);
        g->SetOptions(g->Options() + TGridOptions{goColMoving, goRowMoving});
        for (int c = 0; c < g->ColCount(); ++c) {
            // Column 0 is 40 wide, column 1 is 50 and column 2 is 60; later tests check that a
            // moved column 1 keeps its 50.
            g->SetColWidths(c, c * 10 + 40);
            g->Columns().Items(c)->SetHeader(u"H" + IntToStr(c));
            for (int r = 1; r < g->RowCount(); ++r) g->SetCellEx(c, r, IntToStr(c) + u"," + IntToStr(r));
        }
        // Only column 1 gets this editor, so a test can see the column item travel with its cells.
        g->Columns().Items(1)->SetEditor(edComboList);
        g->OnColumnMoved = [this](TObject*, int f, int t) { log.push_back("moved " + Pair(f, t)); };
        g->OnAfterColumnMoved = [this](TObject*, int f, int t) { log.push_back("after " + Pair(f, t)); };
        form.Show();
    }
    static std::string Pair(int a, int b) { return std::to_string(a) + ">" + std::to_string(b); }
    // Centre of the cell in grid client coordinates; a cell spanning 40 to 90 gives X 65.
    TPoint Mid(int c, int r) {
        const TRect R = g->CellRect(c, r);
        return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    }
    // Presses on a header, moves over the steps and releases on the last.
    void Drag(TPoint from, const std::vector<TPoint>& steps) {
        // The release happens at steps.back(), so steps must not be empty.
        SimulateMouseDown(g, mbLeft, from.X, from.Y);
        for (TPoint p : steps) SimulateMouseMove(g, p.X, p.Y, {ssLeft});
        SimulateMouseUp(g, mbLeft, steps.back().X, steps.back().Y);
    }
    // Searches the grid's components for the arrow window of the given direction; returns nullptr
    // if there is none.
    TArrowWindow* Arrow(TArrowDirection dir) {
        for (int i = 0; i < g->ComponentCount(); ++i)
            if (auto* a = dynamic_cast<TArrowWindow*>(g->Components(i)); a && a->Dir() == dir) return a;
        return nullptr;
    }
    // Passes over the adjacent header toward the target before reaching it, so a move from 1 to 3
    // goes through column 2, and releases on the target.
    void DragColumn(int from, int to) { Drag(Mid(from, 0), {Mid(from + (to > from ? 1 : -1), 0), Mid(to, 0)}); }
};

// What a new order of the columns moves: every real column's cells with
// their colours and where its key went, the shown widths and tab stops,
// the current cell, the anchor, the view, the recorded order, the sort
// column and the columns chosen.
std::string OrderSeen(TExStringGrid& g, const std::vector<std::int64_t>& Keys) {
    std::ostringstream s;
    // TotalColCount includes hidden columns, which are marked "h", so columns that are not shown
    // are compared too.
    for (int c = 0; c < g.TotalColCount(); ++c) {
        s << c << (g.IsHiddenColumn(c) ? "h" : "") << ":";
        // Only rows 0 and 1 are recorded, as text and colour, because the generated grids put
        // headers and content there.
        for (int r = 0; r < 2; ++r) s << " [" << StringToUtf8(g.Cells(c, r)) << "#" << int(g.Colors(c, r)) << "]";
        s << "\n";
    }
    s << "keys:";
    // For each key taken before any move, the column that key maps to now.
    for (std::int64_t k : Keys) s << " " << g.Data().ColumnOfKey(k);
    s << "\nshown:";
    // Shown widths, each followed by "-" when the column has no tab stop.
    for (int d = 0; d < g.ColCount(); ++d) s << " " << g.ColWidths(d) << (g.TabStops(d) ? "" : "-");
    s << "\ncurrent " << g.Col() << "," << g.Row() << " anchor " << g.Anchor().X << "," << g.Anchor().Y << " view "
      << g.LeftCol() << "," << g.TopRow() << " sorted by " << g.SortSettings().Column() << "\norder:";
    for (int v : g.ColumnOrder()) s << " " << v;
    s << "\nchosen:";
    for (int c = 0; c < g.ColCount(); ++c)
        if (g.GetColSelect(c)) s << " " << c;
    return s.str();
}

// A new order placed in one step leaves the grid as moving each column to
// its place in turn (lowest place first) does, over generated grids: many
// long moves, fixed columns, colours, tab stops, a column order recorded,
// a sort column, chosen columns; and where one step cannot stand for the
// moves (hidden columns or rows, a stretched column, a handler told of each
// move) it changes nothing and says so.
TEST(ExGridMove, ANewOrderInOneStepIsTheMovesOneAtATime) {
    // Each seed is reproducible, and SCOPED_TRACE names it when a check fails.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](int N) { return N <= 1 ? 0 : int(random() % unsigned(N)); };
        // cols is 2 to 41, and n, the count of leading columns given a new order, is 1 to cols;
        // from is then a permutation of 0..n-1.
        const int cols = 2 + pick(40), n = 1 + pick(cols);
        std::vector<int> from(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) from[size_t(i)] = i;
        // Half the cases reverse the order, which gives the longest moves; the other half shuffle
        // it.
        if (pick(2) == 0) std::reverse(from.begin(), from.end());
        else std::shuffle(from.begin(), from.end(), random);
        // Both grids are built from this one value, so they start out identical.
        const unsigned layout = random();
        // 0 and 5 add nothing, so one step is expected to work for them.
        const int fallback = pick(6);  // 1 to 4: what keeps the moves one at a time
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(n) + " of " + std::to_string(cols) +
                     " columns, fallback " + std::to_string(fallback));
        TExStringGrid one(nullptr), moved(nullptr);
        int told[2] = {0, 0};
        std::vector<std::int64_t> keys[2];
        for (int i = 0; i < 2; ++i) {
            TExStringGrid& g = i == 0 ? one : moved;
            // Each grid restarts its own generator from layout, so both draw the same sequence and
            // get the same widths, texts, colours and tab stops.
            std::mt19937 r(layout);
            const auto at = [&](int N) { return N <= 1 ? 0 : int(r() % unsigned(N)); };
            g.SetColCount(cols);
            g.SetRowCount(4);
            for (int c = 0; c < cols; ++c) {
                g.SetColWidths(c, 10 + at(60));
                g.SetCells(c, 0, u"c" + IntToStr(c));
                if (at(3) == 0) g.SetCells(c, 1, u"t" + IntToStr(c));
                if (at(4) == 0) g.SetColors(c, 1, TColor(0x100 + c));
                if (at(6) == 0) g.SetTabStops(c, false);
                keys[i].push_back(g.Data().ColumnKey(c));
            }
            // min with cols - 1 keeps at least one column that is not fixed.
            if (at(3) == 0) g.SetFixedCols(std::min(at(3), cols - 1));
            if (at(2) == 0) g.SetColumnOrder([&] {
                std::vector<int> o(static_cast<size_t>(cols));
                // (c * 7) % cols; for 5 columns this gives 0, 2, 4, 1, 3.
                for (int c = 0; c < cols; ++c) o[size_t(c)] = (c * 7) % cols;
                return o;
            }());
            if (at(3) == 0) g.SortSettings().SetColumn(at(cols));
            if (at(3) == 0) {
                g.MouseActions().SetDisjunctColSelect(true);
                // Selects at(4) + 1 columns, that is 1 to 4, with repeats possible.
                for (int k = at(4); k >= 0; --k) g.SetColSelect(at(cols), true);
            }
            // One column move and one row move, the same on both grids, so the grids do not start
            // from their first order.
            g.MoveColRow(at(cols), 1 + at(3), true, false);
            g.MoveColRow(at(cols), 1 + at(3), false, false);
            if (fallback == 1) g.HideRow(2);
            if (fallback == 2) g.ColumnSize().SetStretch(true);
            if (fallback == 3) g.OnColumnMoved = [&told, i](TObject*, int, int) { ++told[i]; };
        }
        // The column is hidden on both grids after the loop, so the grids still match.
        if (fallback == 4) one.HideColumn(cols - 1);
        if (fallback == 4) moved.HideColumn(cols - 1);
        // Taken before the call so that a refused placement can be shown to leave everything as it
        // was.
        const std::string before = OrderSeen(one, keys[0]);
        const bool placed = TExGridMemberCheck::PlaceColumns(one, from);
        // One step wherever nothing follows each move; otherwise nothing changed.
        EXPECT_EQ(placed, fallback == 0 || fallback == 5);
        if (!placed) {
            ASSERT_EQ(OrderSeen(one, keys[0]), before);
            continue;
        }
        // at[p] is the original column now at place p on the grid that is moved one column at a
        // time.
        std::vector<int> at(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) at[size_t(i)] = i;
        // Places below k are already final, so when j differs from k it is greater than k; for
        // from {2, 0, 1}, k = 0 finds 2 at j = 2 and moves it to 0, after which places 1 and 2
        // already hold 0 and 1.
        for (int k = 0; k < n; ++k) {
            const int j = int(std::find(at.begin(), at.end(), from[size_t(k)]) - at.begin());
            if (j == k) continue;
            moved.MoveColumn(j, k);
            // Inserting at k pushes the old entry from j to j + 1, which is then erased; this
            // mirrors the shift that MoveColumn makes.
            at.insert(at.begin() + k, at[size_t(j)]);
            at.erase(at.begin() + j + 1);
        }
        ASSERT_EQ(OrderSeen(one, keys[0]), OrderSeen(moved, keys[1]));
    }
}

TEST(ExGridMove, ADraggedColumnTakesItsCellsWidthItemAndCurrentCell) {
    MoveForm f;
    f.g->SetCol(1);
    f.g->SortSettings().SetShow(true);
    f.g->OnClickSort = [&](TObject*, int) { f.log.push_back("sorted"); };
    // Columns 2 and 3 shift left, so place 1 now shows "2,2" at width 60, while column 1's cells,
    // its width of 50, its column item and the current cell end up at 3.
    f.DragColumn(1, 3);
    EXPECT_EQ(f.g->GetCellEx(3, 2), u"1,2");
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"2,2");
    EXPECT_EQ(f.g->ColWidths(3), 50);
    EXPECT_EQ(f.g->ColWidths(1), 60);
    EXPECT_EQ(f.g->Col(), 3);
    TGridColumnItem* moved = f.g->Columns().Items(3);
    EXPECT_EQ(moved->Header(), u"H1");
    EXPECT_EQ(moved->Editor(), edComboList);
    EXPECT_EQ(moved->Width(), 50);
    EXPECT_EQ(f.log, (std::vector<std::string>{"moved 1>3", "after 1>3"}));
    // The release that ended the move is no sort click: it used up the move's mark.
    EXPECT_FALSE(f.g->ColMoveFlg());
    // -1: the release did not set a sort column.
    EXPECT_EQ(f.g->SortSettings().Column(), -1);
    // The recorded order holds original columns by place, so the one that came from 1 sits at
    // place 3.
    EXPECT_EQ(f.g->ColumnOrder(), (std::vector<int>{0, 2, 3, 1, 4}));
    // A later move shifts the recorded order the same way: the entry at place 4 goes to place 1.
    f.g->MoveColumn(4, 1);
    EXPECT_EQ(f.g->ColumnOrder(), (std::vector<int>{0, 4, 2, 3, 1}));
}

TEST(ExGridMove, TheSortColumnAndItsKeysFollowTheMove) {
    const struct {
        int sortColumn, expected;
    } cases[] = {{3, 2}, {2, 1}, {1, 3}, {4, 4}};
    for (auto c : cases) {
        MoveForm f;
        f.g->SortSettings().SetColumn(c.sortColumn);
        f.g->MoveColumn(1, 3);
        EXPECT_EQ(f.g->SortSettings().Column(), c.expected) << c.sortColumn;
    }
    MoveForm f;
    f.g->SortSettings().SetIndexShow(true);
    f.g->SortIndexes().AddIndex(3, false);
    f.g->SortIndexes().AddIndex(1, true);
    // Moving 3 to 1 makes the first sort index, column 3, become 1 with its descending direction,
    // and the second, column 1, become 2.
    f.g->MoveColumn(3, 1);
    EXPECT_EQ(f.g->SortIndexes().GetSortColumns(0), 1);
    EXPECT_FALSE(f.g->SortIndexes().GetSortDirections(0));
    EXPECT_EQ(f.g->SortIndexes().GetSortColumns(1), 2);
}

TEST(ExGridMove, HiddenRowsAndColumnsKeepTheirCellsInStep) {
    MoveForm f;
    // The row is hidden during the move and shown again after it; its cells must have moved with
    // the column.
    f.g->HideRow(2);
    f.g->MoveColumn(1, 3);
    f.g->UnHideRow(2);
    EXPECT_EQ(f.g->GetCellEx(3, 2), u"1,2");
    EXPECT_EQ(f.g->GetCellEx(2, 2), u"3,2");

    // Shown columns 0, 1, 3, 4: the third is real column 4.
    MoveForm h;
    h.g->SortSettings().SetColumn(4);
    // With column 2 hidden, MoveColumn takes shown places, so real column 1 lands after real
    // column 4 and the sort column moves from 4 to 3.
    h.g->HideColumn(2);
    h.g->MoveColumn(1, 3);
    EXPECT_EQ(h.g->SortSettings().Column(), 3);
    EXPECT_EQ(h.g->ColumnOrder(), (std::vector<int>{0, 2, 3, 4, 1}));
    // Real place 1 now holds the hidden original column 2, whose cells and hidden state came with
    // it.
    EXPECT_TRUE(h.g->IsHiddenColumn(1));
    h.g->UnHideColumn(1);
    EXPECT_EQ(h.g->GetCellEx(1, 3), u"2,3");
    EXPECT_EQ(h.g->GetCellEx(4, 3), u"1,3");
    EXPECT_EQ(h.g->ColWidths(4), 50);
}

TEST(ExGridMove, AMovedRowIsReportedOnceWithItsHeightInPlace) {
    MoveForm f;
    // Row 1 is 40 high, so the handler can see that the height has moved with the row.
    f.g->SetRowHeights(1, 40);
    std::vector<std::string> seen;
    f.g->OnRowMoved = [&](TObject*, int from, int to) {
        seen.push_back(MoveForm::Pair(from, to) + " h" + std::to_string(f.g->RowHeights(to)) + " " +
                       StringToUtf8(f.g->GetCellEx(2, to)));
    };
    // The handler runs once, with the row already at 3: it sees height 40 and the text "2,1".
    f.Drag(f.Mid(0, 1), {f.Mid(0, 2), f.Mid(0, 3)});
    EXPECT_EQ(seen, (std::vector<std::string>{"1>3 h40 2,1"}));

    // The floating footer's row stays last.
    f.g->FloatingFooter().SetVisible(true);
    // seen keeps one entry while row 2's cells rise to row 1, so this move fires no OnRowMoved.
    f.g->MoveRow(1, f.g->RowCount() - 1);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(f.g->GetCellEx(2, 1), u"2,2");
}

TEST(ExGridMove, GridsSynchronisedBothWaysMoveOnceEach) {
    MoveForm a, b;
    // Each grid is synchronised with the other; each log holding a single pair shows the move did
    // not bounce back.
    a.g->SyncGrid().SetGrid(b.g);
    a.g->SyncGrid().SetMoveColumn(true);
    b.g->SyncGrid().SetGrid(a.g);
    b.g->SyncGrid().SetMoveColumn(true);
    a.DragColumn(1, 3);
    EXPECT_EQ(a.log, (std::vector<std::string>{"moved 1>3", "after 1>3"}));
    EXPECT_EQ(b.log, (std::vector<std::string>{"moved 1>3", "after 1>3"}));
    EXPECT_EQ(b.g->GetCellEx(3, 2), u"1,2");

    a.g->SyncGrid().SetMoveRow(true);
    b.g->SyncGrid().SetMoveRow(true);
    a.g->MoveRow(1, 2);
    EXPECT_EQ(a.g->GetCellEx(1, 2), u"2,1");
    EXPECT_EQ(b.g->GetCellEx(1, 2), u"2,1");
}

TEST(ExGridMove, TheDragShowsTheHeaderButtonArrowsAndARefusalMovesNothing) {
    MoveForm f;
    // With ShowCells off, the drag shows the header button instead of a picture of the cells.
    f.g->DragDropSettings().SetShowCells(false);
    std::vector<int> moving;
    bool refuse = false;
    f.g->OnColumnMoving = [&](TObject*, int col, bool& allow) {
        moving.push_back(col);
        if (refuse) allow = false;
    };
    SimulateMouseDown(f.g, mbLeft, f.Mid(1, 0).X, f.Mid(1, 0).Y);
    SimulateMouseMove(f.g, f.Mid(2, 0).X, f.Mid(2, 0).Y, {ssLeft});
    THeaderDragButton* button = f.g->MoveButton();
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->Caption(), u"H1");
    EXPECT_EQ(button->Width(), 50);
    EXPECT_EQ(Screen->Cursor(), crDrag);
    // It looks like the header, its caption drawn on it.
    TBitmap picture;
    RenderControlToBitmap(button, picture);
    // Counts pixels with a red part below 100; the count must be between 10 and a third of the
    // area, which is a drawn caption and not a blank or dark-filled button.
    int dark = 0;
    for (int x = 0; x < picture.Width(); ++x)
        for (int y = 0; y < picture.Height(); ++y)
            if (GetRValue(ColorToRGB(picture.Canvas().Pixels(x, y))) < 100) ++dark;
    EXPECT_GT(dark, 10);
    EXPECT_LT(dark, picture.Width() * picture.Height() / 3);
    SimulateMouseMove(f.g, f.Mid(3, 0).X, f.Mid(3, 0).Y, {ssLeft});
    // The arrows mark the drop place of the step before: right of column 2.
    TArrowWindow* up = f.Arrow(arrUp);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->Visible());
    EXPECT_TRUE(f.Arrow(arrDown)->Visible());
    EXPECT_FALSE(f.Arrow(arrLeft)->Visible());
    EXPECT_EQ(up->Left(), f.g->ClientToScreen({f.g->CellRect(2, 0).Right - 5, 0}).X);
    EXPECT_EQ(up->Top(), f.g->ClientToScreen({0, f.g->CellRect(2, 0).Bottom}).Y);
    // From this step on, the handler refuses, which turns the cursor to crNoDrop; the release then
    // moves nothing and fires no move event.
    refuse = true;
    SimulateMouseMove(f.g, f.Mid(4, 0).X, f.Mid(4, 0).Y, {ssLeft});
    // OnColumnMoving is asked once for each header passed over: 2, 3 and 4.
    EXPECT_EQ(moving, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Screen->Cursor(), crNoDrop);
    SimulateMouseUp(f.g, mbLeft, f.Mid(4, 0).X, f.Mid(4, 0).Y);
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"1,2");
    EXPECT_EQ(f.g->GridState(), gsNormal);

    // Accepted: the drop moves the column.
    refuse = false;
    f.DragColumn(1, 3);
    EXPECT_EQ(f.g->GetCellEx(3, 2), u"1,2");
}

// Data tools that give the floating picture of the dragged cells.
struct PictureTools : TGridDataTools {
    using TGridDataTools::TGridDataTools;
    // The rectangle last asked for; all -1 until the grid asks.
    TGridRect asked{-1, -1, -1, -1};
    TCustomForm* SelectionToForm(const TGridRect& R) override {
        asked = R;
        auto* f = new TForm(nullptr);
        // The 30 by 80 size is how the test finds this form among the screen's forms.
        f->SetBounds(0, 0, 30, 80);
        return f;
    }
};

TEST(ExGridMove, WithShowCellsThePictureOfTheCellsFollowsTheMouse) {
    MoveForm f;
    auto tools = std::make_unique<PictureTools>(*f.g);
    PictureTools* t = tools.get();
    f.g->SetDataTools(std::move(tools));
    const TPoint press = f.Mid(1, 0);
    SimulateMouseDown(f.g, mbLeft, press.X, press.Y);
    SimulateMouseMove(f.g, press.X + 30, press.Y + 4, {ssLeft});
    // The picture covers column 1 from the header row down to the last visible row.
    EXPECT_EQ(t->asked, (TGridRect{1, 0, 1, f.g->TopRow() + f.g->VisibleRowCount() - 1}));
    EXPECT_FALSE(f.g->MoveButton()->Visible());
    // Where the header was taken stays under the mouse.
    const TRect R = f.g->CellRect(1, 0);
    TCustomForm* picture = nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Width() == 30 && Screen->Forms(i)->Height() == 80) picture = Screen->Forms(i);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->Visible());
    // The mouse moved 30 right and 4 down from the press, so the picture's corner is the header's
    // corner shifted by the same amount.
    const TPoint at = f.g->ClientToScreen({R.Left + 30, R.Top + 4});
    EXPECT_EQ(picture->Left(), at.X);
    EXPECT_EQ(picture->Top(), at.Y);
    SimulateMouseUp(f.g, mbLeft, press.X + 30, press.Y + 4);
}

TEST(ExGridMove, DraggingPastTheEdgeScrollsTheColumns) {
    MoveForm f;
    f.g->SetColCount(20);
    ASSERT_LT(f.g->VisibleColCount() + f.g->FixedCols(), f.g->ColCount());
    const TPoint press = f.Mid(1, 0);
    SimulateMouseDown(f.g, mbLeft, press.X, press.Y);
    // Each move just past the right edge scrolls one more column, and moving back near the left
    // edge scrolls back by one.
    SimulateMouseMove(f.g, f.g->Width() + 5, press.Y, {ssLeft});
    EXPECT_EQ(f.g->LeftCol(), 2);
    SimulateMouseMove(f.g, f.g->Width() + 6, press.Y, {ssLeft});
    EXPECT_EQ(f.g->LeftCol(), 3);
    SimulateMouseMove(f.g, 2, press.Y, {ssLeft});
    EXPECT_EQ(f.g->LeftCol(), 2);
    SimulateMouseUp(f.g, mbLeft, 2, press.Y);
}

TEST(ExGridMove, OnColumnMoveRefusingEndsTheDrag) {
    MoveForm f;
    // A refusal from OnColumnMove leaves the cells in place, fires no move event and hides the
    // drag button.
    f.g->OnColumnMove = [](TObject*, int, bool& allow) { allow = false; };
    f.DragColumn(1, 3);
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"1,2");
    EXPECT_TRUE(f.log.empty());
    EXPECT_FALSE(f.g->MoveButton()->Visible());
}

}  // namespace
