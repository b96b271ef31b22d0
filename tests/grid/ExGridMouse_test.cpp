/*
 * Drives TExColumnGrid and TExStringGrid with simulated presses, releases, moves, double clicks
 * and keys, and checks what follows: which events fire and in what order, the current cell and
 * selection, cell texts, column and row sizes, and pictures read back from the shown window.
 * MouseForm builds the usual setup, a column grid whose columns 1 and 2 are data check boxes
 * (column 2 read-only) and whose column 3 holds plain text, and appends one line to log for each
 * event, so most tests compare that log with an expected list. Other tests build a GridOnForm and
 * attach their own handlers, logging into local vectors captured by reference. Case tables run one
 * scenario under several settings, and one test drives a real X display and skips itself where
 * there is none.
 */
#include "grid/ExCGrid.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include "grid/foundation/GridUndoRedo.h"

#include "GridOnForm.h"
#include "support/DesktopDrag.h"
#include "support/RealDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <string>
#include <vector>

namespace {

// A shown form with a column grid: columns 1 and 2 hold data check boxes
// (column 2 read-only), column 3 plain text. Clicks and check boxes logged.
struct MouseForm {
    // Declared before g, so the form exists when the constructor creates the grid with the form as
    // its owner and parent; the grid is not deleted here.
    TForm form{nullptr};
    TExColumnGrid* g;
    // One entry per event, such as "change 1,2 on" or "clickcell 3,2", in the order the grid
    // raises them.
    std::vector<std::string> log;

    MouseForm() {
        form.SetBounds(0, 0, 600, 400);
        g = new TExColumnGrid(&form);
        g->SetParent(&form);
        g->SetBounds(0, 0, 450, 250);
        g->SetRowCount(5);
        g->Columns().Items(1)->SetEditor(edDataCheckBox);
        g->Columns().Items(2)->SetEditor(edDataCheckBox);
        g->Columns().Items(2)->SetReadOnly(true);
        // Every data row starts with empty check-box cells in columns 1 and 2 and with "t" in
        // column 3.
        for (int r = 1; r < g->RowCount(); ++r) {
            g->SetCellEx(1, r, u"");
            g->SetCellEx(2, r, u"");
            g->SetCellEx(3, r, u"t");
        }
        // Formats a cell as " c,r", so at(1,2) gives " 1,2".
        auto at = [](int c, int r) { return " " + std::to_string(c) + "," + std::to_string(r); };
        g->OnCheckBoxClick = [this, at](TObject*, int c, int r, bool s) {
            log.push_back("check" + at(c, r) + (s ? " on" : " off"));
        };
        g->OnCheckBoxChange = [this, at](TObject*, int c, int r, bool s) {
            log.push_back("change" + at(c, r) + (s ? " on" : " off"));
        };
        // OnClickCell passes the row before the column; the log puts the column first, to match
        // the other entries.
        g->OnClickCell = [this, at](TObject*, int r, int c) { log.push_back("clickcell" + at(c, r)); };
        g->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("mousedown"); };
        g->OnClick = [this](TObject*) { log.push_back("click"); };
        // The form is shown and the grid focused, so simulated clicks and keys land on the grid.
        form.Show();
        g->SetFocus();
    }
    // Clicks dx, dy pixels inside the cell's top left corner; the default of 5 keeps clear of the
    // grid lines.
    void Press(int c, int r, int dx = 5, int dy = 5) {
        TRect R = g->CellRect(c, r);
        SimulateClick(g, R.Left + dx, R.Top + dy);
    }
};

// A press and release of Button 5 pixels inside the cell, with Shift held.
void ClickCell(TExStringGrid* G, TMouseButton Button, int ACol, int ARow, TShiftState Shift) {
    // Unlike MouseForm::Press, this takes the button and the shift state, and it works on any
    // grid.
    const TRect R = G->CellRect(ACol, ARow);
    SimulateMouseDown(G, Button, R.Left + 5, R.Top + 5, Shift);
    SimulateMouseUp(G, Button, R.Left + 5, R.Top + 5, Shift);
}

TEST(ExGridMouse, APressAnywhereInACheckBoxCellTogglesItInsteadOfACellClick) {
    MouseForm f;
    TRect R = f.g->CellRect(1, 2);
    // The press lands 3 pixels inside the cell's bottom right corner and still toggles the box:
    // the empty text becomes "Y", and no clickcell enters the log.
    f.Press(1, 2, R.Right - R.Left - 3, R.Bottom - R.Top - 3);
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"Y");
    EXPECT_EQ(f.g->Col(), 1);
    EXPECT_EQ(f.g->Row(), 2);
    // The change event comes before the check event, and both come before the mouse-down handler.
    EXPECT_EQ(f.log, (std::vector<std::string>{"change 1,2 on", "check 1,2 on", "mousedown", "click"}));
    f.log.clear();
    // A second press toggles the box back, writing "N".
    f.Press(1, 2);
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"N");
    EXPECT_EQ(f.log, (std::vector<std::string>{"change 1,2 off", "check 1,2 off", "mousedown", "click"}));
    // Anything but the check-true text counts as unchecked.
    f.g->SetCellEx(1, 3, u"x");
    f.Press(1, 3);
    EXPECT_EQ(f.g->GetCellEx(1, 3), u"Y");
    // The second press of a double click is no second toggle.
    R = f.g->CellRect(1, 4);
    // Only the first press of the double click toggles, so row 4 ends up checked.
    SimulateDblClick(f.g, R.Left + 5, R.Top + 5);
    EXPECT_EQ(f.g->GetCellEx(1, 4), u"Y");
}

TEST(ExGridMouse, ReadOnlyAndHeaderCheckBoxCellsOnlySelect) {
    MouseForm f;
    // Column 2 is read-only: the press selects 2,3 and reports a cell click without touching its
    // text.
    f.Press(2, 3);
    EXPECT_EQ(f.g->GetCellEx(2, 3), u"");
    EXPECT_EQ(f.g->Col(), 2);
    EXPECT_EQ(f.g->Row(), 3);
    EXPECT_EQ(f.log, (std::vector<std::string>{"mousedown", "clickcell 2,3", "click"}));
    f.log.clear();
    // The header text is kept to show that the press on the header leaves it unchanged.
    const String header = f.g->Cells(1, 0);
    f.Press(1, 0);
    EXPECT_EQ(f.g->Cells(1, 0), header);
    // A press on the header keeps the current row left by the press before it.
    EXPECT_EQ(f.g->Row(), 3);
    // The release on a fixed cell is the grid's click there.
    EXPECT_EQ(f.log, (std::vector<std::string>{"mousedown", "clickcell 1,0", "click"}));
}

TEST(ExGridMouse, APlainPressSelectsAndAPressOnTheCurrentCellOpensTheEditor) {
    MouseForm f;
    // The first press selects 3,2 without opening the editor; the second press, on the cell that
    // is now current, opens it.
    f.Press(3, 2);
    EXPECT_EQ(f.g->Col(), 3);
    EXPECT_EQ(f.g->Row(), 2);
    EXPECT_EQ(f.log, (std::vector<std::string>{"mousedown", "clickcell 3,2", "click"}));
    EXPECT_FALSE(f.g->EditorMode());
    f.Press(3, 2);
    EXPECT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->Visible());
}

TEST(ExGridMouse, ACheckBoxPressKeepsTheTextTypedInAnotherCell) {
    MouseForm f;
    f.Press(3, 2);
    // Typing into the selected cell opens the editor with "ab".
    SimulateText(u"ab");
    ASSERT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->Visible());
    // A press on a check box in another cell must close the editor, store "ab" and still toggle
    // its box.
    f.Press(1, 3);
    EXPECT_FALSE(f.g->InplaceEditor()->Visible());
    EXPECT_EQ(f.g->GetCellEx(3, 2), u"ab");
    EXPECT_EQ(f.g->GetCellEx(1, 3), u"Y");
    EXPECT_EQ(f.g->Row(), 3);
}

TEST(ExGridMouse, APressBelowTheLastRowClosesTheEditorAndKeepsTheText) {
    MouseForm f;
    // With FixedRowAlways, a press 20 pixels below the last row hits no cell; it closes the
    // editor, keeps "ab" and leaves the current row at 2.
    f.g->SetFixedRowAlways(true);
    f.Press(3, 2);
    SimulateText(u"ab");
    TRect last = f.g->CellRect(3, f.g->RowCount() - 1);
    SimulateClick(f.g, last.Left + 5, last.Bottom + 20);
    EXPECT_FALSE(f.g->InplaceEditor()->Visible());
    EXPECT_EQ(f.g->GetCellEx(3, 2), u"ab");
    EXPECT_EQ(f.g->Row(), 2);
}

TEST(ExGridMouse, APressOnAHeaderBorderSizesAndIsNoCellClick) {
    MouseForm f;
    f.g->SetOptions(f.g->Options() + TGridOptions{goColSizing});
    TRect R = f.g->CellRect(3, 0);
    // Pressed 2 pixels left of the right border of column 3 in the header, which is a sizing
    // press.
    SimulateMouseDown(f.g, mbLeft, R.Right - 2, R.Top + 5);
    SimulateMouseUp(f.g, mbLeft, R.Right - 2, R.Top + 5);
    // Then a plain click 10 pixels into the same header.
    SimulateClick(f.g, R.Left + 10, R.Top + 5);
    // The sizing release clicks nothing; the plain release on the header does.
    EXPECT_EQ(f.log, (std::vector<std::string>{"mousedown", "mousedown", "clickcell 3,0", "click"}));
}

TEST(ExGridMouse, ARefusedClickLeavesTheCurrentCell) {
    MouseForm f;
    // Every click is refused, so no press may move the current cell, toggle a box or reach any
    // handler that writes to the log.
    f.g->OnCanClickCell = [](TObject*, int, int, bool& Allow) { Allow = false; };
    f.Press(3, 3);
    f.Press(1, 3);
    // The refused presses leave the current row at its initial 1.
    EXPECT_EQ(f.g->Row(), 1);
    EXPECT_EQ(f.g->GetCellEx(1, 3), u"");
    EXPECT_TRUE(f.log.empty());
    // Nor does it size a fixed column at its border or edit the current cell.
    f.g->MouseActions().SetSizeFixedCol(true);
    // border is the x of the grid line right of column 0; border + 1 is the first pixel past it,
    // where SizeFixedCol would start sizing.
    const int border = f.g->ColWidths(0) + 1;
    const int width = f.g->ColWidths(0);
    TRect R = f.g->CellRect(1, 3);
    SimulateMouseMove(f.g, border + 1, R.Top + 5);
    SimulateMouseDown(f.g, mbLeft, border + 1, R.Top + 5);
    // Dragging to x = 80 would make column 0 80 pixels wide if the press were allowed.
    SimulateMouseMove(f.g, 80, R.Top + 5, {ssLeft});
    SimulateMouseUp(f.g, mbLeft, 80, R.Top + 5);
    EXPECT_EQ(f.g->ColWidths(0), width);
    // RangeSelectAndEdit is on and 3,2 is already current, so a press would otherwise edit; the
    // refusal keeps the editor closed.
    f.g->MouseActions().SetRangeSelectAndEdit(true);
    f.g->FocusCell(3, 2, true);
    f.log.clear();
    f.Press(3, 2);
    EXPECT_FALSE(f.g->InplaceEditor() && f.g->InplaceEditor()->Visible());
    EXPECT_TRUE(f.log.empty());
}

TEST(ExGridMouse, SpaceTogglesAnEditableCheckBoxCellOnly) {
    MouseForm f;
    // The press on 1,2, being a check-box cell, has already toggled it on, so the first Space
    // turns it off.
    f.Press(3, 2);
    f.Press(1, 2);
    f.log.clear();
    SimulateKey(VK_SPACE);
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"N");
    // A toggle by key raises the check-box events without any mouse-down or click.
    EXPECT_EQ(f.log, (std::vector<std::string>{"change 1,2 off", "check 1,2 off"}));
    SimulateKey(VK_SPACE);
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"Y");
    f.log.clear();
    // Column 2 is read-only, so Space there changes nothing and logs nothing.
    SimulateKey(VK_RIGHT);
    ASSERT_EQ(f.g->Col(), 2);
    f.log.clear();
    SimulateKey(VK_SPACE);
    EXPECT_EQ(f.g->GetCellEx(2, 2), u"");
    EXPECT_TRUE(f.log.empty());
    // Another look: the read-only box still answers.
    f.g->ControlLook().CheckAlwaysActive = true;
    // With CheckAlwaysActive set, Space toggles the read-only box, and its empty text becomes "Y".
    SimulateKey(VK_SPACE);
    EXPECT_EQ(f.g->GetCellEx(2, 2), u"Y");
}

// Space and Enter click the button of an editable current cell; an expand
// button is no click control and takes neither key.
TEST(ExGridMouse, SpaceAndEnterClickAnEditableButtonCell) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetColCount(5);
    g->SetRowCount(5);
    // A push button labelled Go in cell 2,2, and an expand button in cell 3,2 that would expand
    // its row to 80.
    g->AddButton(2, 2, 30, 14, u"Go", haCenter, vaCenter);
    g->AddExpand(3, 2, 80);
    bool refuse = false;
    // refuse lets a case make OnCanEditCell deny editing of every cell.
    g->OnCanEditCell = [&](TObject*, int, int, bool& CanEdit) {
        if (refuse) CanEdit = false;
    };
    std::vector<std::string> log;
    g->OnButtonClick = [&](TObject*, int c, int r) {
        log.push_back("button " + std::to_string(c) + "," + std::to_string(r));
    };
    g->OnExpandClick = [&](TObject*, int, int, bool) { log.push_back("expand"); };
    g->SetFocus();
    struct Case {
        const char* name;
        Word key;
        int col;
        bool editing, refused;
        std::vector<std::string> log;
    } cases[] = {
        {"Space, editing", VK_SPACE, 2, true, false, {"button 2,2"}},
        {"Enter, editing", VK_RETURN, 2, true, false, {"button 2,2"}},
        {"Space, no editing", VK_SPACE, 2, false, false, {}},
        {"Enter, no editing", VK_RETURN, 2, false, false, {}},
        {"Space, the cell refused", VK_SPACE, 2, true, true, {}},
        {"Space on an expand button", VK_SPACE, 3, true, false, {}},
    };
    for (const Case& c : cases) {
        // Each case sets goEditing on or off itself, so no case inherits the setting of the case
        // before it.
        g->SetOptions(c.editing ? g->Options() + TGridOptions{goEditing} : g->Options() - TGridOptions{goEditing});
        refuse = c.refused;
        g->FocusCell(c.col, 2);
        log.clear();
        SimulateKey(c.key);
        EXPECT_EQ(log, c.log) << c.name;
        // Neither key may expand row 2, which the expand button in cell 3,2 would do.
        EXPECT_EQ(g->RowHeights(2), g->DefaultRowHeight()) << c.name;
        // A button cell gets no editor: the key types nothing into it.
        if (c.col == 2) {
            EXPECT_FALSE(g->InplaceEditor() && g->InplaceEditor()->Visible()) << c.name;
            EXPECT_EQ(g->GetCellEx(2, 2), u"") << c.name;
        }
        // Closes any open editor so the next case starts with none.
        g->HideInplaceEdit();
    }
}

TEST(ExGridMouse, ADoubleClickAtAHeaderBorderSizesTheColumnLeftOfIt) {
    MouseForm f;
    f.g->SetOptions(f.g->Options() + TGridOptions{goColSizing});
    // A long text in column 2 makes its automatic width far larger than 150.
    f.g->SetCellEx(2, 1, u"a rather long text of this column");
    std::vector<std::string> sized;
    // OnColumnSize is asked while the mouse is over a sizeable border as well as for the double
    // click, so repeated entries are folded further down.
    f.g->OnColumnSize = [&](TObject*, int c, bool&) { sized.push_back("size " + std::to_string(c)); };
    f.g->OnEndColumnSize = [&](TObject*, int c) { sized.push_back("end " + std::to_string(c)); };
    f.g->OnDblClickCell = [&](TObject*, int r, int c) {
        sized.push_back("dbl " + std::to_string(c) + "," + std::to_string(r));
    };
    struct Case {
        int dx;
        bool sizes;
    };
    // Offsets from the left edge of column 3's header cell.
    for (Case c : {Case{4, false}, Case{3, true}, Case{0, true}}) {
        // dx 0 to 3 lie on column 2's right border or within 3 pixels of it and size that column;
        // dx 4 is inside the header of column 3 and gives a plain double click there.
        SCOPED_TRACE(c.dx);
        // Each case starts column 2 at 50, so the width shows whether this double click sized it.
        f.g->SetColWidths(2, 50);
        sized.clear();
        TRect R = f.g->CellRect(3, 0);
        SimulateDblClick(f.g, R.Left + c.dx, R.Top + 5);
        // The mouse over a border that can be sized asks OnColumnSize as well.
        std::vector<std::string> told;
        // Consecutive equal entries are folded into one, which leaves the distinct steps.
        for (const std::string& e : sized)
            if (told.empty() || e != told.back()) told.push_back(e);
        if (c.sizes) {
            EXPECT_GT(f.g->ColWidths(2), 150);
            EXPECT_EQ(told, (std::vector<std::string>{"size 2", "end 2"}));
        } else {
            EXPECT_EQ(f.g->ColWidths(2), 50);
            // The last event of a plain double click is the cell double click on header 3.
            EXPECT_EQ(told.back(), "dbl 3,0");
            EXPECT_EQ(std::count(told.begin(), told.end(), "end 2"), 0);
        }
    }
    // A refusal keeps the width.
    f.g->SetColWidths(2, 50);
    // The refusing handler keeps the double click at dx 1 from sizing.
    f.g->OnColumnSize = [](TObject*, int, bool& Allow) { Allow = false; };
    TRect R = f.g->CellRect(3, 0);
    SimulateDblClick(f.g, R.Left + 1, R.Top + 5);
    EXPECT_EQ(f.g->ColWidths(2), 50);
    // Without column sizing it is a plain double click on the header.
    f.g->SetOptions(f.g->Options() - TGridOptions{goColSizing});
    sized.clear();
    // Without goColSizing the same point only reports the double click on the header.
    SimulateDblClick(f.g, R.Left + 1, R.Top + 5);
    EXPECT_EQ(sized, (std::vector<std::string>{"dbl 3,0"}));
}

TEST(ExGridMouse, DoubleClicksOnDataAndCheckBoxCells) {
    MouseForm f;
    std::vector<std::string> dbl;
    f.g->OnDblClickCell = [&](TObject*, int r, int c) {
        dbl.push_back(std::to_string(c) + "," + std::to_string(r));
    };
    TRect R = f.g->CellRect(3, 2);
    // A double click on a text cell reports that cell once.
    SimulateDblClick(f.g, R.Left + 5, R.Top + 5);
    EXPECT_EQ(dbl, (std::vector<std::string>{"3,2"}));
    // In the open editor too.
    SimulateClick(f.g, R.Left + 5, R.Top + 5);
    ASSERT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->Visible());
    dbl.clear();
    // After a click on the current cell has opened the editor, a double click sent to the editor
    // window, at the editor's own coordinates, is still reported as cell 3,2.
    SimulateDblClick(f.g->InplaceEditor(), 3, 3);
    EXPECT_EQ(dbl, (std::vector<std::string>{"3,2"}));
    // A check-box cell toggles once and reports no double click.
    dbl.clear();
    R = f.g->CellRect(1, 3);
    // A check-box cell toggles once, from empty to "Y", and raises no cell double click.
    SimulateDblClick(f.g, R.Left + 5, R.Top + 5);
    EXPECT_TRUE(dbl.empty());
    EXPECT_EQ(f.g->GetCellEx(1, 3), u"Y");
}

TEST(ExGridMouse, RightClicksReportTheirCellAndMayMoveTheCurrentOne) {
    MouseForm f;
    std::vector<std::string> right;
    f.g->OnRightClickCell = [&](TObject*, int r, int c) {
        right.push_back(std::to_string(c) + "," + std::to_string(r));
    };
    TRect R = f.g->CellRect(3, 3);
    // Without SelectOnRightClick, the right click reports its cell but leaves the current row at
    // 1.
    SimulateMouseDown(f.g, mbRight, R.Left + 5, R.Top + 5);
    SimulateMouseUp(f.g, mbRight, R.Left + 5, R.Top + 5);
    EXPECT_EQ(f.g->Row(), 1);
    f.g->MouseActions().SetSelectOnRightClick(true);
    SimulateMouseDown(f.g, mbRight, R.Left + 5, R.Top + 5);
    SimulateMouseUp(f.g, mbRight, R.Left + 5, R.Top + 5);
    EXPECT_EQ(f.g->Col(), 3);
    EXPECT_EQ(f.g->Row(), 3);
    TRect last = f.g->CellRect(3, f.g->RowCount() - 1);
    // 30 pixels below the last row no cell is hit, which is reported as -1,-1.
    SimulateMouseDown(f.g, mbRight, last.Left + 5, last.Bottom + 30);
    SimulateMouseUp(f.g, mbRight, last.Left + 5, last.Bottom + 30);
    // Both right clicks on 3,3 are reported, the one that moved nothing as well as the one that
    // moved the current cell.
    EXPECT_EQ(right, (std::vector<std::string>{"3,3", "3,3", "-1,-1"}));
}

// A right click with SelectOnRightClick acts as a left click when nobody
// handles right clicks, and only moves the focus when a handler does.
TEST(ExGridMouse, ARightClickWithoutItsHandlerActsAsALeftClick) {
    struct Case {
        bool handler;
        bool disjunctCells;
        std::vector<std::string> events;
        int col, row;
    };
    // Each case lists the events raised by the press alone and the current cell after it.
    const Case cases[] = {
        {false, false, {"down L", "click", "up L"}, 3, 3},
        {true, false, {"click", "right 3,3"}, 3, 3},
        // A cell inside a disjunct cell selection keeps that selection.
        {false, true, {}, 1, 1},
    };
    for (const Case& c : cases) {
        MouseForm f;
        std::vector<std::string> events;
        f.g->MouseActions().SetSelectOnRightClick(true);
        f.g->MouseActions().SetDisjunctCellSelect(c.disjunctCells);
        // In the disjunct case 3,3 is already picked, so the right press keeps the picks and the
        // current cell stays at 1,1.
        if (c.disjunctCells) f.g->SetSelectedCells(3, 3, true);
        f.g->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
            events.push_back(b == mbLeft ? "down L" : "down R");
        };
        f.g->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int, int) {
            if (b == mbLeft) events.push_back("up L");
        };
        f.g->OnClick = [&](TObject*) { events.push_back("click"); };
        if (c.handler)
            f.g->OnRightClickCell = [&](TObject*, int r, int col) {
                events.push_back("right " + std::to_string(col) + "," + std::to_string(r));
            };
        const TRect R = f.g->CellRect(3, 3);
        // Only the press is sent before the checks; the release after them leaves no button down
        // for the next case.
        SimulateMouseDown(f.g, mbRight, R.Left + 5, R.Top + 5);
        // Every case gets "down R" from the right press itself; it is dropped so that only the
        // reaction to the press is compared.
        std::erase(events, std::string("down R"));
        EXPECT_EQ(events, c.events) << c.handler << c.disjunctCells;
        EXPECT_EQ(f.g->Col(), c.col);
        EXPECT_EQ(f.g->Row(), c.row);
        SimulateMouseUp(f.g, mbRight, R.Left + 5, R.Top + 5);
    }
}

TEST(ExGridMouse, SizingAColumnReportsItsWidthAndShowsItAsHint) {
    MouseForm f;
    f.g->SetOptions(f.g->Options() + TGridOptions{goColSizing});
    // HintShowSizing shows the width being dragged in a hint window.
    f.g->SetHintShowSizing(true);
    std::vector<int> sizing;
    std::vector<int> ended;
    f.g->OnColumnSizing = [&](TObject*, int c, int w) {
        EXPECT_EQ(c, 2);
        sizing.push_back(w);
    };
    f.g->OnEndColumnSize = [&](TObject*, int c) { ended.push_back(c); };
    // The handler adds 1 to every width the grid would set, so the final width is the last
    // reported width plus 1.
    f.g->OnUpdateColumnSize = [](TObject*, int, int& w) { w += 1; };
    TRect R = f.g->CellRect(2, 0);
    const int border = R.Right;
    // Pressed exactly on the right border of column 2 in the header, then dragged to 85 pixels
    // right of the column's left edge.
    SimulateMouseDown(f.g, mbLeft, border, R.Top + 5);
    SimulateMouseMove(f.g, R.Left + 85, R.Top + 5, {ssLeft});
    ASSERT_FALSE(sizing.empty());
    THTMLHintWindow* w = f.g->ScrollHintWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsHintShowing());
    // The hint text is the width in bold, and the hint sits at the column's left edge and at the
    // header's top, in screen coordinates.
    EXPECT_EQ(w->Text(), u"cw=<b>" + IntToStr(sizing.back()) + u"</b>");
    EXPECT_EQ(w->Left(), f.g->ClientToScreen({R.Left, 0}).X);
    EXPECT_EQ(w->Top(), f.g->ClientToScreen({0, R.Top}).Y);
    SimulateMouseUp(f.g, mbLeft, R.Left + 85, R.Top + 5);
    EXPECT_FALSE(w->IsHintShowing());
    EXPECT_EQ(ended, (std::vector<int>{2}));
    // The final width is one more than the last sizing width reported, because of
    // OnUpdateColumnSize.
    EXPECT_EQ(f.g->ColWidths(2), sizing.back() + 1);
}

TEST(ExGridMouse, TheHoverRowFollowsTheMouse) {
    MouseForm f;
    f.g->SetHoverRow(true);
    TRect R = f.g->CellRect(3, 2);
    // Any point in row 2 sets the hover row, and leaving the grid sets it back to -1.
    SimulateMouseMove(f.g, R.Left + 5, R.Top + 5);
    EXPECT_EQ(f.g->HoverRowIndex(), 2);
    SimulateMouseLeave();
    EXPECT_EQ(f.g->HoverRowIndex(), -1);
}

TEST(ExGridMouse, AFixedColumnIsSizedByItsBorderInAnyRow) {
    MouseForm f;
    f.g->SetHintShowSizing(true);
    std::vector<std::string> events;
    f.g->OnColumnSizing = [&](TObject*, int c, int w) {
        events.push_back("sizing " + std::to_string(c) + " " + std::to_string(w));
    };
    f.g->OnEndColumnSize = [&](TObject*, int c) { events.push_back("end " + std::to_string(c)); };
    // The grid line right of column 0; one pixel past it lies in column 1.
    const int border = f.g->ColWidths(0) + 1;
    TRect R = f.g->CellRect(1, 3);
    // Off by default: the press selects the cell beside the border.
    SimulateMouseMove(f.g, border + 1, R.Top + 5);
    // Without SizeFixedCol the press there is an ordinary press in cell 1,3.
    SimulateClick(f.g, border + 1, R.Top + 5);
    EXPECT_EQ(f.g->Row(), 3);
    EXPECT_TRUE(events.empty());

    f.g->MouseActions().SetSizeFixedCol(true);
    SimulateMouseMove(f.g, border + 1, R.Top + 5);
    SimulateMouseDown(f.g, mbLeft, border + 1, R.Top + 5);
    // Column 0 starts at x = 0, so releasing at 80 gives it a width of 80.
    SimulateMouseMove(f.g, 80, R.Top + 5, {ssLeft});
    THTMLHintWindow* w = f.g->ScrollHintWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsHintShowing());
    EXPECT_EQ(w->Text(), u"cw=<b>80</b>");
    // Whatever row is pressed, the hint is placed at the top of the header row, not beside the
    // pressed row.
    EXPECT_EQ(w->Top(), f.g->ClientToScreen({0, f.g->CellRect(0, 0).Top}).Y);
    SimulateMouseUp(f.g, mbLeft, 80, R.Top + 5);
    EXPECT_FALSE(w->IsHintShowing());
    EXPECT_EQ(f.g->ColWidths(0), 80);
    EXPECT_EQ(events, (std::vector<std::string>{"sizing 0 80", "end 0"}));
    // Sizing leaves the current row where the earlier click put it.
    EXPECT_EQ(f.g->Row(), 3);
}

TEST(ExGridMouse, HeadersSelectRowsColumnsOrEverythingWhenAllowed) {
    MouseForm f;
    f.g->SetOptions(f.g->Options() + TGridOptions{goColSizing});
    // The centre of a cell, away from the borders that would offer sizing.
    auto cellPoint = [&](int c, int r) {
        TRect R = f.g->CellRect(c, r);
        return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    };
    auto sel = [&] {
        TGridRect s = f.g->Selection();
        return std::to_string(s.Left) + "," + std::to_string(s.Top) + "-" + std::to_string(s.Right) + "," +
               std::to_string(s.Bottom);
    };
    // Nothing is offered unless asked for.
    TPoint p = cellPoint(0, 2);
    SimulateMouseMove(f.g, p.X, p.Y);
    // Over a row header, with none of the header selections enabled, no selection mode is offered.
    EXPECT_EQ(f.g->MouseSelectMode(), msNormal);

    f.g->MouseActions().SetRowSelect(true);
    f.g->MouseActions().SetColSelect(true);
    f.g->MouseActions().SetAllSelect(true);
    SimulateMouseMove(f.g, p.X, p.Y);
    EXPECT_EQ(f.g->MouseSelectMode(), msRow);
    // The press selects row 2 from the first data column to the last; dragging down to row 4
    // extends the selection.
    SimulateMouseDown(f.g, mbLeft, p.X, p.Y);
    const std::string lastCol = std::to_string(f.g->ColCount() - 1);
    EXPECT_EQ(sel(), "1,2-" + lastCol + ",2");
    TPoint q = cellPoint(0, 4);
    SimulateMouseMove(f.g, q.X, q.Y, {ssLeft});
    EXPECT_EQ(sel(), "1,2-" + lastCol + ",4");
    SimulateMouseUp(f.g, mbLeft, q.X, q.Y);
    EXPECT_EQ(f.g->MouseSelectMode(), msNormal);

    p = cellPoint(2, 0);
    SimulateMouseMove(f.g, p.X, p.Y);
    EXPECT_EQ(f.g->MouseSelectMode(), msColumn);
    // In a column header the press selects column 2 over all data rows; dragging to column 3
    // extends the selection.
    SimulateMouseDown(f.g, mbLeft, p.X, p.Y);
    const std::string lastRow = std::to_string(f.g->RowCount() - 1);
    EXPECT_EQ(sel(), "2,1-2," + lastRow);
    q = cellPoint(3, 0);
    SimulateMouseMove(f.g, q.X, q.Y, {ssLeft});
    EXPECT_EQ(sel(), "2,1-3," + lastRow);
    SimulateMouseUp(f.g, mbLeft, q.X, q.Y);
    // A column border in the header offers sizing, not a column.
    TRect R = f.g->CellRect(2, 0);
    // One pixel left of the right border of column 2, sizing comes before column selection.
    SimulateMouseMove(f.g, R.Right - 1, R.Top + 5);
    EXPECT_EQ(f.g->MouseSelectMode(), msNormal);

    p = cellPoint(0, 0);
    // The corner selects every data cell, from 1,1 to the last column and row.
    SimulateClick(f.g, p.X, p.Y);
    EXPECT_EQ(sel(), "1,1-" + lastCol + "," + lastRow);
    // Leaving the grid takes the offer back.
    SimulateMouseMove(f.g, p.X, p.Y);
    EXPECT_EQ(f.g->MouseSelectMode(), msAll);
    SimulateMouseLeave();
    EXPECT_EQ(f.g->MouseSelectMode(), msNormal);
}


// A press on a cell's push button holds it down with the mouse captured; the
// release clicks it only over that same button.
TEST(ExGridMouse, ACellButtonClicksWhenReleasedOverItself) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetColCount(5);
    g->SetRowCount(5);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->AddButton(2, 2, 30, 14, u"Go", haCenter, vaCenter);
    g->AddButton(3, 3, 30, 14, u"No", haCenter, vaCenter);
    // Paints the grid now, so the button rectangles and the first pictures are up to date.
    UpdateWindow(g->Handle());
    std::vector<TPoint> clicks;
    g->OnButtonClick = [&](TObject*, int c, int r) { clicks.push_back({c, r}); };
    // Returns the window as it is currently painted.
    auto render = [g] {
        UpdateWindow(g->Handle());
        auto b = std::make_unique<TBitmap>();
        RenderControlToBitmap(g, *b);
        return b;
    };
    // Compares every pixel; both bitmaps come from the same window and have the same size.
    auto same = [](TBitmap& a, TBitmap& b) {
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y)) return false;
        return true;
    };
    // The button that is pressed, another cell's button, and the cell of the pressed button.
    const TRect button = g->GetCellButtonRect(2, 2);
    const TRect other = g->GetCellButtonRect(3, 3);
    const TRect cell = g->CellRect(2, 2);
    ASSERT_FALSE(IsRectEmpty(button));
    // The press makes the button's cell current; away from the buttons the
    // mouse mixes no hot look into the pictures.
    g->FocusCell(2, 2);
    // The mouse rests in cell 1,1 so that neither picture shows a button in its hot state.
    SimulateMouseMove(g, g->CellRect(1, 1).Left + 2, g->CellRect(1, 1).Top + 2);
    const auto normal = render();

    struct Case {
        const char* name;
        TPoint release;
        size_t clicks;
    } cases[] = {
        {"on the button", {button.Left + 3, button.Top + 3}, 1},
        {"in its cell beside it", {cell.Left + 1, cell.Bottom - 2}, 0},
        {"on another cell's button", {other.Left + 3, other.Top + 3}, 0},
        {"outside the cells", {g->Width() - 2, g->Height() - 2}, 0},
    };
    for (const Case& c : cases) {
        clicks.clear();
        // Every case presses the same button; only the release point differs, and only a release
        // on that button clicks it.
        SimulateMouseDown(g, mbLeft, button.Left + 3, button.Top + 3);
        EXPECT_EQ(g->PushedCellButton(), (TPoint{2, 2})) << c.name;
        EXPECT_TRUE(g->MouseCapture()) << c.name;
        EXPECT_EQ(g->Col(), 2) << c.name;
        EXPECT_EQ(g->Row(), 2) << c.name;
        const auto held = render();
        EXPECT_FALSE(same(*held, *normal)) << c.name;  // drawn pushed while held
        SimulateMouseUp(g, mbLeft, c.release.X, c.release.Y);
        EXPECT_EQ(clicks.size(), c.clicks) << c.name;
        if (c.clicks) {
            EXPECT_EQ(clicks[0], (TPoint{2, 2})) << c.name;
        }
        // After any release nothing stays pushed and the mouse capture is released, so the picture
        // returns to the normal one.
        EXPECT_EQ(g->PushedCellButton(), (TPoint{-1, -1})) << c.name;
        EXPECT_FALSE(g->MouseCapture()) << c.name;
        SimulateMouseMove(g, g->CellRect(1, 1).Left + 2, g->CellRect(1, 1).Top + 2);
        const auto after = render();
        EXPECT_TRUE(same(*after, *normal)) << c.name;
    }

    // A press in the button's cell beside the button pushes nothing.
    SimulateMouseDown(g, mbLeft, cell.Left + 1, cell.Bottom - 2);
    EXPECT_EQ(g->PushedCellButton(), (TPoint{-1, -1}));
    // Releasing on the button afterwards does not click it, because no press pushed it.
    SimulateMouseUp(g, mbLeft, button.Left + 3, button.Top + 3);
    EXPECT_TRUE(clicks.empty());
}

// A click on a cell's expand button flips its row between the height it had
// when the button was added and the expanded height; beside it, nothing.
TEST(ExGridMouse, ExpandButtonClickTogglesRowHeight) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetColCount(5);
    g->SetRowCount(5);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    // The height of 22 is set before the expand is added, so 22 is the height a collapse returns
    // to.
    g->SetRowHeights(2, 22);
    g->AddExpand(2, 2, 80);
    UpdateWindow(g->Handle());
    std::vector<bool> reported;
    g->OnExpandClick = [&](TObject*, int c, int r, bool e) {
        EXPECT_EQ(c, 2);
        EXPECT_EQ(r, 2);
        reported.push_back(e);
    };
    auto click = [g](TPoint p) {
        SimulateMouseDown(g, mbLeft, p.X, p.Y);
        SimulateMouseUp(g, mbLeft, p.X, p.Y);
    };
    const TRect cell = g->CellRect(2, 2);
    const TRect button = g->GetExpandButtonRect(2, 2);
    // The button is 11 × 11 pixels, 2 pixels in from the cell's top and right edges: a cell whose
    // right edge is at 64 puts it at 51 to 62.
    EXPECT_EQ(button, Rect(cell.Right - 13, cell.Top + 2, cell.Right - 2, cell.Top + 13));

    // A click in the cell's bottom left corner, away from the button, leaves both the height and
    // the state alone.
    click({cell.Left + 2, cell.Bottom - 3});
    EXPECT_EQ(g->RowHeights(2), 22);
    EXPECT_TRUE(reported.empty());

    // The press pushes the button and captures the mouse; the release on it expands the row to 80.
    SimulateMouseDown(g, mbLeft, button.Left + 4, button.Top + 4);
    EXPECT_EQ(g->PushedCellButton(), (TPoint{2, 2}));
    EXPECT_TRUE(g->MouseCapture());
    SimulateMouseUp(g, mbLeft, button.Left + 4, button.Top + 4);
    EXPECT_FALSE(g->MouseCapture());
    EXPECT_EQ(g->RowHeights(2), 80);
    EXPECT_TRUE(g->GetExpandState(2, 2));

    // The button stays at the cell's top right, so the same point clicks it again.
    EXPECT_EQ(g->GetExpandButtonRect(2, 2), button);
    click({button.Left + 4, button.Top + 4});
    EXPECT_EQ(g->RowHeights(2), 22);
    EXPECT_FALSE(g->GetExpandState(2, 2));
    // Each click reported the state it switched to: expanded first, then collapsed.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));

    // Pressed on the button but released beside it: no click.
    SimulateMouseDown(g, mbLeft, button.Left + 4, button.Top + 4);
    // Pressed on the button but released in the cell beside it: the row stays at 22 and nothing is
    // reported.
    SimulateMouseUp(g, mbLeft, cell.Left + 2, cell.Bottom - 3);
    EXPECT_EQ(g->RowHeights(2), 22);
    EXPECT_EQ(reported.size(), 2u);
    // A cell without an expand button reports the default row height as its expanded height.
    EXPECT_EQ(g->GetExpandHeight(1, 1, true), g->DefaultRowHeight());
}

// Fixed cells acting as buttons: a press draws the cell sunken until the
// release, which clicks it only over the same cell; only with both fixed
// grid lines and the 3D look.
TEST(ExGridMouse, FixedCellsActAsButtonsWithBothFixedLinesAndThe3DLook) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetColCount(5);
    g->SetRowCount(5);
    // With FixedAsButtons, fixed cells may be pushed like buttons; the conditions this needs are
    // switched off one at a time further down.
    g->SetFixedAsButtons(true);
    std::vector<std::string> log;
    g->OnButtonClick = [&](TObject*, int c, int r) {
        log.push_back("button " + std::to_string(c) + "," + std::to_string(r));
    };
    g->OnClick = [&](TObject*) { log.push_back("click"); };
    auto render = [g] {
        UpdateWindow(g->Handle());
        auto b = std::make_unique<TBitmap>();
        RenderControlToBitmap(g, *b);
        return b;
    };
    // The client point (x, y) in the rendered window, whose border is 2 pixels.
    auto at = [](const std::unique_ptr<TBitmap>& b, int x, int y) { return b->Canvas().Pixels(x + 2, y + 2); };
    // The dark shadow colour marks a sunken edge; it is turned into RGB so it can be compared with
    // pixels read back.
    const TColor sunken = ColorToRGB(cl3DDkShadow);
    auto mid = [g](int c, int r) {
        const TRect R = g->CellRect(c, r);
        return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    };

    struct Case {
        const char* name;
        TPoint press, release;
        bool pushed;
        std::vector<std::string> log;
    } cases[] = {
        {"a header released on itself", {2, 0}, {2, 0}, true, {"button 2,0", "click"}},
        {"a row header released on itself", {0, 3}, {0, 3}, true, {"button 0,3", "click"}},
        {"the corner released on itself", {0, 0}, {0, 0}, true, {"button 0,0", "click"}},
        {"a header released on another", {2, 0}, {3, 0}, true, {"click"}},
        {"a header released on a data cell", {2, 0}, {2, 2}, true, {}},
        {"a data cell, a plain selection", {2, 2}, {2, 2}, false, {"click"}},
    };
    // For each case: paint once, press at the centre of one cell, check the pushed state and the
    // edges while the button is held, release at the centre of a cell, then check the log and that
    // the picture has come back.
    for (const Case& c : cases) {
        log.clear();
        const TRect R = g->CellRect(c.press.X, c.press.Y);
        const auto before = render();
        const TPoint p = mid(c.press.X, c.press.Y), q = mid(c.release.X, c.release.Y);
        SimulateMouseDown(g, mbLeft, p.X, p.Y);
        // A pushed fixed cell is also reported as the pushed cell button.
        EXPECT_EQ(g->FixedCellPushed(), c.pushed) << c.name;
        EXPECT_EQ(g->PushedCellButton(), (c.pushed ? c.press : TPoint{-1, -1})) << c.name;
        // While the button is held, the pixels 3 in from the top-left corner along the left and
        // top edges are dark only for a pushed cell; before the press they never are.
        const auto held = render();
        // Sunken: dark along the top and left edges, light along the others.
        EXPECT_EQ(at(held, R.Left, R.Top + 3) == sunken, c.pushed) << c.name;
        EXPECT_EQ(at(held, R.Left + 3, R.Top) == sunken, c.pushed) << c.name;
        EXPECT_NE(at(before, R.Left, R.Top + 3), sunken) << c.name;
        SimulateMouseUp(g, mbLeft, q.X, q.Y);
        EXPECT_FALSE(g->FixedCellPushed()) << c.name;
        EXPECT_EQ(g->PushedCellButton(), (TPoint{-1, -1})) << c.name;
        // Only a release on the pressed cell raises the button click; a release on another header
        // gives only the plain click, and one on a data cell gives neither.
        EXPECT_EQ(log, c.log) << c.name;
        const auto after = render();
        EXPECT_EQ(at(after, R.Left, R.Top + 3), at(before, R.Left, R.Top + 3)) << c.name;
        EXPECT_EQ(at(after, R.Left + 3, R.Top), at(before, R.Left + 3, R.Top)) << c.name;
    }

    // Without either fixed line, without the 3D look or without the setting
    // a header is pressed as any header.
    struct Off {
        const char* name;
        std::function<void()> set, reset;
    } offs[] = {
        {"no vertical fixed lines", [g] { g->SetOptions(g->Options() - TGridOptions{goFixedVertLine}); },
         [g] { g->SetOptions(g->Options() + TGridOptions{goFixedVertLine}); }},
        {"no horizontal fixed lines", [g] { g->SetOptions(g->Options() - TGridOptions{goFixedHorzLine}); },
         [g] { g->SetOptions(g->Options() + TGridOptions{goFixedHorzLine}); }},
        {"no 3D look", [g] { g->SetCtl3D(false); }, [g] { g->SetCtl3D(true); }},
        {"not as buttons", [g] { g->SetFixedAsButtons(false); }, [g] { g->SetFixedAsButtons(true); }},
    };
    // Each entry breaks one condition and restores it afterwards, so each entry checks its own
    // condition alone.
    for (const Off& o : offs) {
        o.set();
        log.clear();
        const TPoint p = mid(2, 0);
        SimulateMouseDown(g, mbLeft, p.X, p.Y);
        EXPECT_FALSE(g->FixedCellPushed()) << o.name;
        SimulateMouseUp(g, mbLeft, p.X, p.Y);
        // With the condition broken, the header press is only a plain click and nothing is pushed.
        EXPECT_EQ(log, std::vector<std::string>{"click"}) << o.name;
        o.reset();
    }

    // A header sized at its border is no button click.
    g->SetOptions(g->Options() + TGridOptions{goColSizing});
    const TRect R = g->CellRect(2, 0);
    const int width = g->ColWidths(2);
    log.clear();
    // Pressed inside the header, on its sizing border.
    SimulateMouseDown(g, mbLeft, R.Right - 2, R.Top + 5);
    // Being in the column-sizing state shows that the press was taken as sizing, not as a button
    // press.
    ASSERT_EQ(g->GridState(), gsColSizing);
    // Dragging 18 pixels to the left narrows column 2, and no button click follows the release.
    SimulateMouseMove(g, R.Right - 20, R.Top + 5, {ssLeft});
    SimulateMouseUp(g, mbLeft, R.Right - 20, R.Top + 5);
    EXPECT_LT(g->ColWidths(2), width);
    EXPECT_EQ(std::count(log.begin(), log.end(), "button 2,0"), 0);
    EXPECT_FALSE(g->FixedCellPushed());
}

// Where a cell cannot be edited its button looks disabled and does not
// click, unless NoDisabledButtonLook keeps it enabled; editing enables it.
TEST(ExGridMouse, NoDisabledButtonLookKeepsButtonsOfUneditableCellsEnabled) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetColCount(5);
    g->SetRowCount(5);
    // The pixels of this button are compared with goEditing on and off.
    g->AddButton(2, 2, 40, 16, u"Go", haCenter, vaCenter);
    int clicks = 0;
    g->OnButtonClick = [&](TObject*, int, int) { ++clicks; };
    const TPoint away{g->CellRect(1, 1).Left + 2, g->CellRect(1, 1).Top + 2};
    // Focuses 1,1 and moves the mouse there first, so that only the enabled or disabled look can
    // change the button's pixels.
    auto button = [&] {
        g->FocusCell(1, 1);
        SimulateMouseMove(g, away.X, away.Y);
        UpdateWindow(g->Handle());
        TBitmap b;
        RenderControlToBitmap(g, b);
        const TRect r = g->GetCellButtonRect(2, 2);
        std::vector<TColor> pixels;
        // Pixels are read 2 pixels further in, because the rendered window includes its 2-pixel
        // border.
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) pixels.push_back(b.Canvas().Pixels(x + 2, y + 2));
        return pixels;
    };
    const auto disabled = button();
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    const auto enabled = button();
    // Editing is switched off again once the enabled picture has been taken.
    g->SetOptions(g->Options() - TGridOptions{goEditing});
    // The two pictures must differ, or the cases below could not tell the two looks apart.
    ASSERT_NE(disabled, enabled);

    struct Case {
        const char* name;
        bool editing, noDisabledLook, clicks;
    } cases[] = {
        {"not editable", false, false, false},
        {"not editable, never disabled", false, true, true},
        {"editing", true, false, true},
        {"editing, never disabled", true, true, true},
    };
    for (const Case& c : cases) {
        g->SetOptions(c.editing ? g->Options() + TGridOptions{goEditing} : g->Options() - TGridOptions{goEditing});
        g->ControlLook().NoDisabledButtonLook = c.noDisabledLook;
        // The button looks enabled when editing is on or when the disabled look is switched off.
        EXPECT_EQ(button(), c.editing || c.noDisabledLook ? enabled : disabled) << c.name;
        clicks = 0;
        const TRect r = g->GetCellButtonRect(2, 2);
        SimulateMouseDown(g, mbLeft, r.Left + 3, r.Top + 3);
        // A press pushes the button in every case; only whether the release clicks depends on the
        // settings.
        EXPECT_EQ(g->PushedCellButton(), (TPoint{2, 2})) << c.name;
        SimulateMouseUp(g, mbLeft, r.Left + 3, r.Top + 3);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.name;
        EXPECT_EQ(g->PushedCellButton(), (TPoint{-1, -1})) << c.name;
    }
}

// A release on a button belongs to the button even when the press was
// elsewhere: no click, mouse-up or sort follows, and the selection the press
// began ends there.
TEST(ExGridMouse, AReleaseOnAButtonEndsTheReleaseWhoeverPressed) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetColCount(5);
    g->SetRowCount(5);
    g->SortSettings().SetShow(true);
    g->AddButton(2, 2, 30, 14, u"Go", haCenter, vaCenter);
    g->AddButton(3, 0, 30, 14, u"H", haCenter, vaCenter);
    // Column 3 holds 4, 3, 2 and 1 going down, so a sort on it would reorder the rows.
    for (int r = 1; r < 5; ++r) g->SetCellEx(3, r, IntToStr(5 - r));
    UpdateWindow(g->Handle());
    std::vector<std::string> log;
    g->OnButtonClick = [&](TObject*, int c, int r) {
        log.push_back("button " + std::to_string(c) + "," + std::to_string(r));
    };
    g->OnClick = [&](TObject*) { log.push_back("click"); };
    g->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    g->OnClickSort = [&](TObject*, int c) { log.push_back("sort " + std::to_string(c)); };
    const TRect data = g->GetCellButtonRect(2, 2), head = g->GetCellButtonRect(3, 0);
    const TRect plain = g->CellRect(1, 1), headCell = g->CellRect(3, 0);
    ASSERT_FALSE(IsRectEmpty(data));
    ASSERT_FALSE(IsRectEmpty(head));
    struct Case {
        const char* name;
        TPoint press, release;
        std::vector<std::string> log;
    } cases[] = {
        {"pressed in a cell, released on a button", {plain.Left + 5, plain.Top + 5}, {data.Left + 3, data.Top + 3}, {}},
        {"pressed in a cell, released beside the button", {plain.Left + 5, plain.Top + 5},
         {data.Left - 2, data.Bottom + 1}, {"click", "up"}},
        {"a header's button", {head.Left + 3, head.Top + 3}, {head.Left + 3, head.Top + 3}, {"button 3,0"}},
        {"a header beside its button", {headCell.Left + 3, headCell.Top + 3}, {headCell.Left + 3, headCell.Top + 3},
         {"click", "up", "sort 3"}},
    };
    // Each case first makes 1,3 current, so a press in cell 1,1 starts a selection from there.
    for (const Case& c : cases) {
        log.clear();
        g->FocusCell(1, 3);
        SimulateMouseDown(g, mbLeft, c.press.X, c.press.Y);
        SimulateMouseUp(g, mbLeft, c.release.X, c.release.Y);
        // A release on a data button logs nothing at all, not even the mouse-up; a release beside
        // it brings the ordinary click and mouse-up, and on a header also the sort.
        EXPECT_EQ(log, c.log) << c.name;
        EXPECT_EQ(g->GridState(), gsNormal) << c.name;
        EXPECT_FALSE(g->MouseCapture()) << c.name;
        // The button is up: moving on selects nothing more.
        const TGridRect sel = g->Selection();
        SimulateMouseMove(g, g->CellRect(4, 4).Left + 3, g->CellRect(4, 4).Top + 3);
        // Moving to 4,4 with no button down must leave the selection unchanged, which shows that
        // the press ended with the release.
        EXPECT_EQ(g->Selection(), sel) << c.name;
    }

    // A column sized by its border ends on the header's button as anywhere.
    g->SetOptions(g->Options() + TGridOptions{goColSizing});
    const TRect left = g->CellRect(2, 0);
    // Pressed on the right border of column 2 in the header, which starts sizing that column.
    SimulateMouseDown(g, mbLeft, left.Right, left.Top + 5);
    ASSERT_EQ(g->GridState(), gsColSizing);
    SimulateMouseMove(g, head.Left + 3, head.Top + 3, {ssLeft});
    SimulateMouseUp(g, mbLeft, head.Left + 3, head.Top + 3);
    EXPECT_EQ(g->GridState(), gsNormal);
    // The drag onto the header's button widened column 2, and the sizing ended normally.
    EXPECT_GT(g->ColWidths(2), left.Right - left.Left);
}

// RemoveExpand takes away an expand button and nothing else.
TEST(ExGridMouse, RemoveExpandRemovesOnlyAnExpandButton) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetColCount(5);
    g->SetRowCount(5);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->AddExpand(2, 2, 80);
    g->AddButton(3, 2, 30, 14, u"Go", haCenter, vaCenter);
    const TRect button = g->GetExpandButtonRect(2, 2);
    // RemoveExpand on a push-button cell, on an empty cell and on a negative column is expected to
    // change nothing.
    g->RemoveExpand(3, 2);
    g->RemoveExpand(1, 2);
    g->RemoveExpand(-1, 2);
    EXPECT_TRUE(g->HasButton(3, 2));
    ASSERT_TRUE(g->HasExpand(2, 2));
    g->RemoveExpand(2, 2);
    EXPECT_FALSE(g->HasExpand(2, 2));
    // Once removed, the expand button has an empty rectangle, and a click where it was neither
    // expands the row nor reports anything.
    EXPECT_TRUE(IsRectEmpty(g->GetExpandButtonRect(2, 2)));
    int expands = 0;
    g->OnExpandClick = [&](TObject*, int, int, bool) { ++expands; };
    SimulateMouseDown(g, mbLeft, button.Left + 4, button.Top + 4);
    SimulateMouseUp(g, mbLeft, button.Left + 4, button.Top + 4);
    EXPECT_EQ(expands, 0);
    EXPECT_EQ(g->RowHeights(2), g->DefaultRowHeight());
}

}  // namespace

TEST(ExGridMouse, DoubleClickReportsItsCell) {
    MouseForm f;
    std::vector<std::pair<int, int>> clicks;
    // The handler gets the row first, and the pairs are kept as (row, column), so {2, 3} is row 2,
    // column 3.
    f.g->OnDblClickCell = [&](TObject*, int row, int col) { clicks.emplace_back(row, col); };
    const TRect r = f.g->CellRect(3, 2);
    SimulateDblClick(f.g, r.Left + 5, r.Top + 5);
    SimulateDblClick(f.g, 440, 240);  // right of every column: the last column's header
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 3}, {0, f.g->ColCount() - 1}}));
}

namespace {

// Clicked boxes go into the undo list: a plain box by its check texts, and
// undoing or redoing it sets the box without writing a text into its cell;
// a data box by its cell text; a three-state box by its check texts too,
// grey by an empty text.
TEST(ExGridMouse, ClickedCheckBoxesUndoAndRedo) {
    // Declared before the form, so it is destroyed after the grid; the grid is also detached from
    // it at the end.
    TExGridUndoRedo undo(nullptr);
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetColCount(5);
    g->SetRowCount(4);
    // CheckAlwaysActive is set so that the clicked boxes answer.
    g->ControlLook().CheckAlwaysActive = true;
    g->SetUndoRedo(&undo);
    // A plain box in 1,1, a check-box column 2 whose state is its cell text, and a three-state box
    // in 3,1.
    g->AddCheckBox(1, 1, false);
    g->AddCheckBoxColumn(2, false, true);
    g->AddCheckBox(3, 1, cbUnchecked);
    // Clicks the centre of column c in row 1.
    auto click = [&](int c) {
        const TRect R = g->CellRect(c, 1);
        SimulateClick(g, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    };
    // Reads the state of the plain box, which is kept apart from the cell text.
    auto plain = [&] {
        bool on = false;
        g->GetCheckBoxState(1, 1, on);
        return on;
    };
    click(1);
    click(2);
    click(3);
    ASSERT_EQ(undo.Items().Count(), 3);
    // The plain box is entered with the check texts "N" to "Y", although its cell text stays
    // empty.
    EXPECT_EQ(undo.Items().Item(0)->OrigValue, u"N");
    EXPECT_EQ(undo.Items().Item(0)->Value, u"Y");
    // The three-state box went from unchecked to grey, entered as "N" to an empty text.
    EXPECT_EQ(undo.Items().Item(2)->OrigValue, u"N");
    EXPECT_EQ(undo.Items().Item(2)->Value, u"");
    TCheckBoxState three = cbUnchecked;
    g->GetCheckBoxState(3, 1, three);
    EXPECT_EQ(three, cbGrayed);
    // Undoing the three-state click sets the box back to unchecked and writes no text into its
    // cell.
    undo.Undo();
    g->GetCheckBoxState(3, 1, three);
    EXPECT_EQ(three, cbUnchecked);
    EXPECT_EQ(g->GetCellEx(3, 1), u"");
    struct Step {
        const char* name;
        std::function<void()> act;
        bool plainOn;
        const char16_t* data;
    } steps[] = {
        {"undo the data box", [&] { undo.Undo(); }, true, u"N"},
        {"undo the plain box", [&] { undo.Undo(); }, false, u"N"},
        {"redo the plain box", [&] { undo.Redo(); }, true, u"N"},
        {"redo the data box", [&] { undo.Redo(); }, true, u"Y"},
        {"click the plain box off", [&] { click(1); }, false, u"Y"},
        {"and undo that", [&] { undo.Undo(); }, true, u"Y"},
    };
    // The steps run in order on the shared undo list, which now holds the clicks on the data box
    // and on the plain box.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(plain(), s.plainOn) << s.name;
        // Cell 1,1 stays empty through every undo and redo of the plain box.
        EXPECT_EQ(g->GetCellEx(1, 1), u"") << s.name;
        EXPECT_EQ(g->GetCellEx(2, 1), String(s.data)) << s.name;
    }
    g->SetUndoRedo(nullptr);
}


TEST(ExGridMouse, ARightClickOnALinkCellEditsItAndRightClicksFollowDisjunctRows) {
    MouseForm f;
    // A link text in row 3 and a plain text in row 2, both in column 4.
    f.g->SetCellEx(4, 3, u"https://example.org");
    f.g->SetCellEx(4, 2, u"plain");
    struct Case {
        const char* name;
        bool show, edit;
        int row;
        bool editor;
    };
    const Case cases[] = {
        {"link edited", true, true, 3, true},
        {"links not shown", false, true, 3, false},
        {"no link editing", true, false, 3, false},
        {"plain text", true, true, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        f.g->HideInplaceEdit();
        // Each case starts with the editor closed, editing off and 1,1 current, so an open editor
        // can only come from the right click on a link.
        f.g->SetOptions(f.g->Options() - TGridOptions{goEditing});
        f.g->FocusCell(1, 1, true);
        f.g->SetURLShow(k.show);
        f.g->SetURLEdit(k.edit);
        const TRect R = f.g->CellRect(4, k.row);
        SimulateMouseDown(f.g, mbRight, R.Left + 5, R.Top + 5);
        SimulateMouseUp(f.g, mbRight, R.Left + 5, R.Top + 5);
        EXPECT_EQ(f.g->EditorMode(), k.editor);
        // The edited link cell also becomes the current cell.
        if (k.editor) { EXPECT_EQ(f.g->Row(), k.row); }
    }
    f.g->HideInplaceEdit();
    f.g->SetURLEdit(false);
    // Selecting by right click with disjunct rows: the clicked row alone, Ctrl adds.
    f.g->MouseActions().SetSelectOnRightClick(true);
    f.g->MouseActions().SetDisjunctRowSelect(true);
    // Right clicks on column 3: Ctrl adds the row to the picked rows, and a plain right click
    // replaces them.
    auto right = [&](int r, TShiftState Shift) { ClickCell(f.g, mbRight, 3, r, Shift); };
    right(2, {});
    right(4, {ssCtrl});
    EXPECT_TRUE(f.g->RowSelect(2));
    EXPECT_TRUE(f.g->RowSelect(4));
    right(3, {});
    EXPECT_FALSE(f.g->RowSelect(2));
    EXPECT_TRUE(f.g->RowSelect(3));
    EXPECT_FALSE(f.g->RowSelect(4));
}

TEST(ExGridMouse, AReleaseOverARadioGroupReportsItsChosenOption) {
    MouseForm f;
    TStringList options;
    for (const char16_t* t : {u"A", u"B", u"C"}) options.Add(t);
    // A radio group of the three options A, B and C in cell 3,2.
    f.g->AddRadio(3, 2, 0, 1, &options);
    std::vector<std::string> ups;
    f.g->OnRadioMouseUp = [&](TObject*, int c, int r, int i) {
        ups.push_back(std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(i));
    };
    const TRect R = f.g->CellRect(3, 2);
    // Pressed and released 3 pixels inside the cell's bottom right corner.
    SimulateMouseDown(f.g, mbLeft, R.Right - 3, R.Bottom - 3);
    SimulateMouseUp(f.g, mbLeft, R.Right - 3, R.Bottom - 3);
    const TRect P = f.g->CellRect(3, 3);
    // A click in another cell raises no radio report.
    SimulateClick(f.g, P.Left + 5, P.Top + 5);
    int index = -1;
    ASSERT_TRUE(f.g->GetRadioIdx(3, 2, index));
    // The single report carries the index the group holds afterwards.
    EXPECT_EQ(ups, (std::vector<std::string>{"3,2 " + std::to_string(index)}));
}


TEST(ExGridMouse, APressOnThePartlyShownRowMayKeepTheViewStill) {
    for (bool noScroll : {false, true})
        for (bool noRange : {false, true}) {
            SCOPED_TRACE(std::string(noScroll ? "no scroll" : "scroll") + (noRange ? ", no range" : ", range"));
            TForm form(nullptr);
            form.SetBounds(0, 0, 500, 400);
            auto* g = new TExStringGrid(&form);
            g->SetParent(&form);
            g->SetRowCount(30);
            g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
            // Six and a half rows high, so the row after the last fully shown row is cut off.
            g->SetBounds(0, 0, 400, g->DefaultRowHeight() * 6 + g->DefaultRowHeight() / 2);
            form.Show();
            g->MouseActions().SetNoScrollOnPartialRow(noScroll);
            g->MouseActions().SetNoAutoRangeScroll(noRange);
            // partial is that cut-off row, whose top is inside the client area and whose bottom is
            // beyond it.
            const int partial = g->TopRow() + g->VisibleRowCount();
            const TRect R = g->CellRect(2, partial);
            ASSERT_LT(R.Top, g->ClientHeight());
            ASSERT_GT(R.Bottom, g->ClientHeight());
            SimulateMouseDown(g, mbLeft, R.Left + 5, R.Top + 3);
            // With range selection the press starts selecting, unless NoAutoRangeScroll is set.
            EXPECT_EQ(g->GridState() == gsSelecting, !noRange);
            SimulateMouseUp(g, mbLeft, R.Left + 5, R.Top + 3);
            // Lets any scroll that the press queued take place before TopRow is checked.
            Application->ProcessMessages();
            EXPECT_EQ(g->Row(), partial);
            // The view stays at top row 1 only with NoScrollOnPartialRow.
            EXPECT_EQ(g->TopRow() == 1, noScroll);
            EXPECT_EQ(g->GridState(), gsNormal);
        }
}


TEST(ExGridMouse, APressOnARatingCellSetsHalfStarsUnlessRefused) {
    // dx: the press from the cell's left edge; the handler may change or refuse the rate.
    struct Case {
        int dx;
        bool readOnly, refuse;
        double changeTo;  // < 0: kept
        const char16_t* text;
        const char* asked;
    };
    // With the cell text 1 and five stars: dx 4 gives 0, dx 9 half a star, dx 40 two stars; the
    // handler may turn 2 into 3, or refuse and so keep 1; a read-only column asks nothing and
    // counts as a plain cell click.
    const Case cases[] = {
        {4, false, false, -1, u"0", "0"},
        {9, false, false, -1, u"0.5", "0.5"},
        {40, false, false, -1, u"2", "2"},
        {40, false, false, 3, u"3", "2"},
        {40, false, true, -1, u"1", "2"},
        {40, true, false, -1, u"1", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dx);
        MouseForm f;
        f.g->Columns().Items(4)->SetReadOnly(k.readOnly);
        f.g->SetCellEx(4, 2, u"1");
        f.g->AddRating(4, 2, 5, clYellow, clSilver);
        // The column grid edits (goEditing) only while an editable cell is current.
        f.g->FocusCell(4, 2, true);
        std::string asked;
        f.g->OnRatingChange = [&](TObject*, int c, int r, double& rate, bool& allow) {
            // c * 10 + r is 42 only for column 4, row 2.
            EXPECT_EQ(c * 10 + r, 42);
            // The rate offered is recorded as text, so a half star shows as "0.5".
            asked = StringToUtf8(FloatToStr(rate));
            if (k.changeTo >= 0) rate = k.changeTo;
            allow = !k.refuse;
        };
        int clicks = 0;
        f.g->OnClickCell = [&](TObject*, int, int) { ++clicks; };
        const TRect R = f.g->CellRect(4, 2);
        SimulateClick(f.g, R.Left + k.dx, R.Top + 5);
        EXPECT_EQ(asked, k.asked);
        EXPECT_EQ(FloatToStr(f.g->Floats(4, 2)), String(k.text));
        // A press on a rating is no cell click, except in the read-only column.
        EXPECT_EQ(clicks, k.readOnly ? 1 : 0);
    }
}

TEST(ExGridMouse, APressNotesTheHeaderADragWouldMoveAndWhereInItItWasTaken) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    struct Case {
        // col and row are the pressed cell, dx and dy the point inside it, and movecell the header
        // index that a drag would move, -1 for a data cell and for the corner.
        int col, row, dx, dy, movecell;
    } cases[] = {{3, 0, 7, 4, 3}, {0, 4, 9, 3, 4}, {2, 2, 5, 5, -1}, {0, 0, 6, 6, -1}};
    for (const Case& c : cases) {
        const TRect R = g->CellRect(c.col, c.row);
        SimulateMouseDown(g, mbLeft, R.Left + c.dx, R.Top + c.dy);
        SimulateMouseUp(g, mbLeft, R.Left + c.dx, R.Top + c.dy);
        // The header of column 3 notes 3 and the header of row 4 notes 4.
        EXPECT_EQ(g->Movecell, c.movecell) << c.col << "," << c.row;
        // The offset inside the cell and the press point in client coordinates are noted in every
        // case.
        EXPECT_EQ(g->MoveOfsX, c.dx);
        EXPECT_EQ(g->MoveOfsY, c.dy);
        EXPECT_EQ(g->Clickposx, R.Left + c.dx);
        EXPECT_EQ(g->Clickposy, R.Top + c.dy);
    }
}

}  // namespace

TEST(ExGridMouse, FixedAndDeclaredFixedCellsCloseTheEditorAndAreOnlyReported) {
    MouseForm f;
    f.Press(3, 2);
    // The second press on the current cell opens the editor.
    f.Press(3, 2);
    SimulateText(u"ab");
    ASSERT_TRUE(f.g->InplaceEditor()->Visible());
    // The header closes the editor and keeps its text.
    f.Press(3, 0, 20);
    EXPECT_FALSE(f.g->InplaceEditor()->Visible());
    EXPECT_EQ(f.g->GetCellEx(3, 2), u"ab");
    struct Case {
        const char* name;
        std::function<void()> set;
        int col, row;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"declared fixed column", [&] { f.g->Columns().Items(4)->SetFixed(true); }, 4, 3, {"clickcell 4,3"}},
        {"fixed footer row", [&] { f.g->SetFixedFooters(1); }, 3, 4, {"clickcell 3,4"}},
        {"under a floating footer",
         [&] {
             f.g->SetFixedFooters(1);
             f.g->FloatingFooter().SetVisible(true);
         },
         3, 4, {}},
    };
    // Each case sets one kind of fixed cell, presses it with 3,2 current, then undoes all three
    // settings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        f.g->FocusCell(3, 2, true);
        f.log.clear();
        f.Press(c.col, c.row);
        // Neither selected nor pressed through the framework.
        EXPECT_EQ(f.log, c.log);
        // The current cell stays at 3,2: the press moved nothing.
        EXPECT_EQ(f.g->Col(), 3);
        EXPECT_EQ(f.g->Row(), 2);
        f.g->Columns().Items(4)->SetFixed(false);
        f.g->FloatingFooter().SetVisible(false);
        f.g->SetFixedFooters(0);
    }
}

TEST(ExGridMouse, DoubleClicksOnClickControlsAreNoCellDoubleClicks) {
    MouseForm f;
    f.g->AddButton(3, 1, 20, 14, u"b", haRight, vaCenter);
    f.g->AddRadioButton(3, 3, false);
    f.g->OnDblClick = [&](TObject*) { f.log.push_back("dblclick"); };
    f.g->OnDblClickCell = [&](TObject*, int r, int c) {
        f.log.push_back("dblcell " + std::to_string(c) + "," + std::to_string(r));
    };
    f.g->OnButtonClick = [&](TObject*, int, int) { f.log.push_back("button"); };
    // Repaints so the button rectangle is laid out before it is read.
    f.g->Repaint();
    const TRect B = f.g->GetCellButtonRect(3, 1);
    ASSERT_LT(B.Left, B.Right);
    // A point 3 pixels in from a cell's left edge and 5 below its top.
    auto in = [&](int c, int r) { return TPoint{f.g->CellRect(c, r).Left + 3, f.g->CellRect(c, r).Top + 5}; };
    struct Case {
        const char* name;
        TPoint at;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        // The double click stands for the second click: the button took the first.
        {"on the button", {(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}, {}},
        {"beside the button", {B.Right + 20, B.Top + 2}, {"dblclick", "mousedown"}},
        {"radio button", in(3, 3), {"dblclick", "mousedown"}},
        {"check box", in(1, 3), {"dblclick", "mousedown"}},
        {"text", in(3, 2), {"dblclick", "mousedown", "dblcell 3,2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.log.clear();
        // The message the window system sends in place of the second press.
        f.g->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(c.at.X, c.at.Y));
        // Plain clicks are dropped, so only the double-click and press reports are compared.
        std::erase(f.log, std::string("click"));
        EXPECT_EQ(f.log, c.log);
        // Each case ends the press with a release, so the next case starts with no button down.
        SimulateMouseUp(f.g, mbLeft, c.at.X, c.at.Y);
    }
    // With no first press sent, the double click never toggled check box 1,3.
    EXPECT_EQ(f.g->GetCellEx(1, 3), u"");
}

TEST(ExGridMouse, DirectEditOpensTheEditorWithThePressThatSelects) {
    struct Case {
        const char* name;
        bool direct;
        int col, dx;
        bool refuse, editor;
    };
    const Case cases[] = {
        {"plain press", false, 3, 10, false, false},
        {"direct edit", true, 3, 10, false, true},
        {"read-only column", true, 2, 10, false, false},
        {"check box column", true, 1, 10, false, false},
        {"at the cell's left side", true, 3, 3, false, false},
        {"a refused move", true, 3, 10, true, false},
    };
    // dx is measured from the cell's left edge; 3 pixels in is too close to that edge for the
    // press to open the editor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseForm f;
        f.g->MouseActions().SetDirectEdit(c.direct);
        // 3,1 is made current so that the press on row 3 is a move; a refused move must keep row 1
        // and open nothing.
        f.g->FocusCell(3, 1, true);
        if (c.refuse) f.g->OnCellChanging = [](TObject*, int, int, int, int, bool& Allow) { Allow = false; };
        f.Press(c.col, 3, c.dx);
        const bool open = f.g->InplaceEditor() && f.g->InplaceEditor()->Visible();
        EXPECT_EQ(open, c.editor);
        if (c.editor) {
            EXPECT_EQ(f.g->Row(), 3);
            // The editor opened by the single press takes the typing and stores it on Enter.
            SimulateText(u"ab");
            SimulateKey(VK_RETURN);
            EXPECT_EQ(f.g->GetCellEx(3, 3), u"ab");
        }
        if (c.refuse) { EXPECT_EQ(f.g->Row(), 1); }
    }
}

TEST(ExGridMouse, TheReleaseReportsASelectionThePressChanged) {
    MouseForm f;
    std::vector<std::string> sel;
    f.g->OnSelectionChanged = [&](TObject*, int l, int t, int r, int b) {
        sel.push_back(std::to_string(l) + "," + std::to_string(t) + "-" + std::to_string(r) + "," + std::to_string(b));
    };
    // Cells that edit select no ranges.
    f.g->Columns().Items(3)->SetReadOnly(true);
    f.g->Columns().Items(4)->SetReadOnly(true);
    f.g->SetOptions(f.g->Options() + TGridOptions{goRangeSelect});
    // A single press is reported as a one-cell selection.
    f.Press(3, 2);
    EXPECT_EQ(sel, (std::vector<std::string>{"3,2-3,2"}));
    // The same cell again changes nothing.
    sel.clear();
    // A second press on the same cell, 10 pixels in, reports no selection change.
    f.Press(3, 2, 10);
    EXPECT_TRUE(sel.empty());
    // A range dragged out is reported with the release too.
    TRect a = f.g->CellRect(3, 1), b = f.g->CellRect(4, 3);
    SimulateMouseDown(f.g, mbLeft, a.Left + 5, a.Top + 5);
    SimulateMouseMove(f.g, b.Left + 5, b.Top + 5, TShiftState{ssLeft});
    sel.clear();
    // Cleared after the drag, so that only what the release reports is compared.
    SimulateMouseUp(f.g, mbLeft, b.Left + 5, b.Top + 5);
    EXPECT_EQ(sel, (std::vector<std::string>{"3,1-4,3"}));
    // A right click that selects is a left click for this.
    f.g->MouseActions().SetSelectOnRightClick(true);
    sel.clear();
    TRect c = f.g->CellRect(3, 4);
    SimulateMouseDown(f.g, mbRight, c.Left + 5, c.Top + 5);
    SimulateMouseUp(f.g, mbRight, c.Left + 5, c.Top + 5);
    EXPECT_EQ(sel, (std::vector<std::string>{"3,4-3,4"}));
}

TEST(ExGridMouse, AColumnSizingDroppedPastTheGridsEdgeIsGivenUp) {
    MouseForm f;
    f.g->SetOptions(f.g->Options() + TGridOptions{goColSizing});
    std::vector<int> ended;
    f.g->OnEndColumnSize = [&](TObject*, int c) { ended.push_back(c); };
    struct Case {
        int x;  // the release point, from the grid's right edge
        bool sized;
    };
    // A release 20 pixels or 1 pixel inside the right edge sizes column 3; at the edge, or 100
    // pixels beyond it, the sizing is dropped, the width stays 64 and no end event is sent.
    for (Case c : {Case{-20, true}, Case{-1, true}, Case{0, false}, Case{100, false}}) {
        SCOPED_TRACE(c.x);
        f.g->SetColWidths(3, 64);
        ended.clear();
        const TRect R = f.g->CellRect(3, 0);
        const int x = f.g->ClientWidth() + c.x;
        SimulateMouseDown(f.g, mbLeft, R.Right - 1, R.Top + 5);
        SimulateMouseMove(f.g, x, R.Top + 5, TShiftState{ssLeft});
        SimulateMouseUp(f.g, mbLeft, x, R.Top + 5);
        // Either way the grid returns to its normal state.
        EXPECT_EQ(f.g->GridState(), gsNormal);
        EXPECT_EQ(f.g->ColWidths(3) != 64, c.sized);
        EXPECT_EQ(ended, c.sized ? std::vector<int>{3} : std::vector<int>{});
    }
}

TEST(ExGridMouse, ACoupledGridFollowsThePressedCell) {
    struct Case {
        bool col, row;
        int wantCol, wantRow;
    };
    // Which of b's column and row follow the press on 3,4; where nothing follows, b stays at 1,1.
    for (Case c : {Case{false, false, 1, 1}, Case{true, false, 3, 1}, Case{false, true, 1, 4}, Case{true, true, 3, 4}}) {
        SCOPED_TRACE(std::to_string(c.col) + std::to_string(c.row));
        MouseForm a;
        GridOnForm<TExStringGrid> b;
        b.g->SetColCount(5);
        b.g->SetRowCount(6);
        // b follows a only in the parts that SelectionColumn and SelectionRow switch on.
        a.g->SyncGrid().SetGrid(b.g);
        a.g->SyncGrid().SetSelectionColumn(c.col);
        a.g->SyncGrid().SetSelectionRow(c.row);
        a.Press(3, 4);
        EXPECT_EQ(b.g->Col(), c.wantCol);
        EXPECT_EQ(b.g->Row(), c.wantRow);
    }
}

TEST(ExGridMouse, ColumnZeroOfAGroupedGridSelectsNothingBesideTheNodes) {
    struct Case {
        const char* name;
        std::function<void(TExStringGrid*)> set;
        int row;  // the current row after pressing column 0 of row 3
    };
    const Case cases[] = {
        {"grouped", [](TExStringGrid*) {}, 1},
        {"with row selection", [](TExStringGrid* g) { g->MouseActions().SetRowSelect(true); }, 3},
        {"with row sizing", [](TExStringGrid* g) { g->SetOptions(g->Options() + TGridOptions{goRowSizing}); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm<TExStringGrid> f;
        f.g->SetColCount(4);
        f.g->SetRowCount(6);
        // No fixed columns, so column 0 holds data next to the group nodes.
        f.g->SetFixedCols(0);
        f.g->Tools().AddNode(1, 4);
        c.set(f.g);
        f.g->FocusCell(1, 1, true);
        std::vector<std::string> log;
        f.g->OnClickCell = [&](TObject*, int r, int col) { log.push_back(std::to_string(col) + "," + std::to_string(r)); };
        const TRect R = f.g->CellRect(0, 3);
        // Pressed 10 pixels left of column 0's right edge, in row 3.
        SimulateClick(f.g, R.Right - 10, R.Top + 5);
        EXPECT_EQ(f.g->Row(), c.row);
        // The cell click is reported in every case, even when the current row stays at 1.
        EXPECT_EQ(log, (std::vector<std::string>{"0,3"}));
    }
}

// A grid that logs what the corner press announces and narrows its rectangle.
class HookedGrid : public TExColumnGrid {
public:
    using TExColumnGrid::TExColumnGrid;
    // Entries of the form "export <state> <row>" and "hook", in the order of the calls.
    std::vector<std::string> log;
    // When set, the hook shrinks the rectangle to its top row.
    bool narrow = false;

protected:
    void ExportNotification(int AState, int ARow) override {
        log.push_back("export " + std::to_string(AState) + " " + std::to_string(ARow));
    }
    // Receives the rectangle the corner press is about to select; changes made to ARect reach the
    // selection.
    void ClickHook(TGridRect& ARect) override {
        log.push_back("hook");
        if (narrow) ARect.Bottom = ARect.Top;
    }
};

TEST(ExGridMouse, ThePressInTheCornerSelectsWhatItsHookLeaves) {
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow);
        GridOnForm<HookedGrid> f;
        f.g->SetRowCount(5);
        f.g->narrow = narrow;
        f.g->MouseActions().SetAllSelect(true);
        f.g->SetOptions(f.g->Options() + TGridOptions{goRangeSelect});
        int exits = 0;
        f.g->OnExit = [&](TObject*) { ++exits; };
        const TRect R = f.g->CellRect(0, 0);
        SimulateMouseMove(f.g, R.Left + 5, R.Top + 5);
        SimulateClick(f.g, R.Left + 5, R.Top + 5);
        // The export notifications come before the hook; the 4 in "export 1 4" equals RowCount − 1
        // of this 5-row grid.
        EXPECT_EQ(f.g->log, (std::vector<std::string>{"export 0 -1", "export 1 4", "export 4 -1", "hook"}));
        const TGridRect s = f.g->Selection();
        EXPECT_EQ(s.Left, 1);
        EXPECT_EQ(s.Top, 1);
        EXPECT_EQ(s.Right, f.g->ColCount() - 1);
        // The narrowing hook leaves only row 1 selected.
        EXPECT_EQ(s.Bottom, narrow ? 1 : 4);
        // The corner press raises OnExit once.
        EXPECT_EQ(exits, 1);
    }
}

TEST(ExGridMouse, APressStartsANewIncrementalLookup) {
    for (bool press : {false, true}) {
        SCOPED_TRACE(press);
        GridOnForm<TExStringGrid> f;
        f.g->SetColCount(3);
        f.g->SetRowCount(5);
        // Both settings are needed for typed letters to jump to a matching row.
        f.g->Navigation().SetAutoGotoWhenSorted(true);
        f.g->Navigation().SetAutoGotoIncremental(true);
        const char16_t* names[] = {u"alpha", u"beta", u"bear", u"apple"};
        for (int r = 1; r < 5; ++r) f.g->SetCellEx(1, r, names[r - 1]);
        f.g->SetFocus();
        // "be" finds "beta" in row 2.
        SimulateText(u"be");
        ASSERT_EQ(f.g->Row(), 2);
        if (press) {
            const TRect R = f.g->CellRect(2, 2);
            SimulateClick(f.g, R.Left + 5, R.Top + 5);
        }
        SimulateText(u"a");
        // "bea" goes on to "bear"; after the press "a" finds "alpha".
        EXPECT_EQ(f.g->Row(), press ? 1 : 3);
    }
}

TEST(ExGridMouse, ARowSelectGridThatKeepsItsColumnScrollStaysOnAPress) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        GridOnForm<TExStringGrid> f(300, 200);
        f.g->SetColCount(12);
        f.g->SetRowCount(8);
        f.g->SetOptions(f.g->Options() + TGridOptions{goRowSelect});
        // KeepHorizScroll decides whether a press in the cut-off column may scroll the view.
        f.g->Navigation().SetKeepHorizScroll(keep);
        f.g->SetLeftCol(3);
        // The column cut off at the right edge.
        const int last = f.g->LeftCol() + f.g->VisibleColCount();
        const TRect R = f.g->CellRect(last, 4);
        ASSERT_LT(R.Left + 5, f.g->ClientWidth());
        SimulateMouseMove(f.g, R.Left + 5, R.Top + 5);
        SimulateMouseDown(f.g, mbLeft, R.Left + 5, R.Top + 5);
        EXPECT_EQ(f.g->Row(), 4);
        // The press alone; the release goes on as the framework's selecting does.
        EXPECT_EQ(f.g->LeftCol() == 3, keep);
        SimulateMouseUp(f.g, mbLeft, R.Left + 5, R.Top + 5);
    }
}

TEST(ExGridMouse, CaretPositioningPutsTheCaretWhereThePressOpenedTheEditor) {
    for (bool positioning : {false, true}) {
        SCOPED_TRACE(positioning);
        MouseForm f;
        f.g->MouseActions().SetCaretPositioning(positioning);
        f.g->SetCellEx(3, 2, u"abcdefgh");
        f.Press(3, 2);
        // The second press opens the editor, three characters in.
        const TRect R = f.g->CellRect(3, 2);
        // 2 pixels of text margin plus the width of "abc" put the press between the third and the
        // fourth character.
        const int x = R.Left + 2 + f.g->Canvas().TextWidth(u"abc");
        SimulateClick(f.g, x, R.Top + 5);
        TInplaceEdit* e = f.g->InplaceEditor();
        ASSERT_TRUE(e && e->Visible());
        if (positioning) {
            // Within one character of 3, which allows for where the press falls inside a
            // character; nothing is selected.
            EXPECT_NEAR(e->SelStart(), 3, 1);
            EXPECT_EQ(e->SelLength(), 0);
        } else {
            // Without positioning, the whole 8-character text is selected.
            EXPECT_EQ(e->SelLength(), 8);
        }
        // A press that opens nothing leaves a later typed value alone.
        SimulateKey(VK_RETURN);
        // Enter closes the editor; a press 2 pixels into 3,3 selects that cell without opening an
        // editor.
        f.Press(3, 3, 2);
        SimulateMouseMove(f.g, x, f.g->CellRect(3, 3).Top + 5);
        SimulateText(u"xy");
        SimulateKey(VK_RETURN);
        // Typing then replaces the cell's text with "xy".
        EXPECT_EQ(f.g->GetCellEx(3, 3), u"xy");
    }
}

TEST(ExGridMouse, ACtrlClickDeselectsItsRowAndCountsAsNoSelectionChange) {
    GridOnForm<TExStringGrid> f;
    f.g->SetColCount(4);
    f.g->SetRowCount(6);
    f.g->MouseActions().SetDisjunctRowSelect(true);
    auto click = [&](int r, TShiftState Shift) { ClickCell(f.g, mbLeft, 2, r, Shift); };
    click(2, {});
    click(4, TShiftState{ssCtrl});
    EXPECT_TRUE(f.g->RowSelect(2));
    EXPECT_TRUE(f.g->RowSelect(4));
    // Adding row 4 by Ctrl click counts as a selection change.
    EXPECT_TRUE(f.g->SelChange());
    click(2, TShiftState{ssCtrl});
    EXPECT_FALSE(f.g->RowSelect(2));
    EXPECT_TRUE(f.g->RowSelect(4));
    // Dropping row 2 by Ctrl click does not.
    EXPECT_FALSE(f.g->SelChange());
}

TEST(ExGridMouse, ADoubleClickJustRightOfTheLastColumnSizesIt) {
    MouseForm f;
    f.g->SetOptions(f.g->Options() + TGridOptions{goColSizing});
    const int last = f.g->ColCount() - 1;
    f.g->SetCellEx(last, 2, u"a rather long text of the last column");
    std::vector<std::string> dbl;
    f.g->OnDblClickCell = [&](TObject*, int r, int c) { dbl.push_back(std::to_string(c) + "," + std::to_string(r)); };
    struct Case {
        int dx;  // from the last column's right edge, at the height of a data row
        bool fixedRowAlways, sizes;
    };
    // 1 to 3 pixels right of the last column's edge sizes that column and 4 does not; with
    // FixedRowAlways, even 2 does not.
    for (Case c : {Case{1, false, true}, Case{3, false, true}, Case{4, false, false}, Case{2, true, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + (c.fixedRowAlways ? " fixed row always" : ""));
        f.g->SetFixedRowAlways(c.fixedRowAlways);
        f.g->SetColWidths(last, 40);
        dbl.clear();
        const TRect R = f.g->CellRect(last, 2);
        SimulateDblClick(f.g, R.Right + c.dx, R.Top + 5);
        // The long text gives an automatic width above 100, up from the 40 set before.
        EXPECT_EQ(f.g->ColWidths(last) > 100, c.sizes);
        // Otherwise a double click on the last column's header, or on nothing.
        if (!c.sizes && !c.fixedRowAlways) { EXPECT_EQ(dbl, (std::vector<std::string>{std::to_string(last) + ",0"})); }
        if (c.sizes || c.fixedRowAlways) { EXPECT_TRUE(dbl.empty()); }
    }
}

TEST(ExGridMouse, ARowPickedInItsHeaderReplacesSingleCellsPickedBefore) {
    MouseForm f;
    f.g->MouseActions().SetRowSelect(true);
    f.g->MouseActions().SetDisjunctCellSelect(true);
    ClickCell(f.g, mbLeft, 3, 1, {});
    // Cells 3,1 and 3,3 are picked by a click and a Ctrl click.
    ClickCell(f.g, mbLeft, 3, 3, TShiftState{ssCtrl});
    ASSERT_TRUE(f.g->SelectedCells(3, 1));
    ASSERT_TRUE(f.g->SelectedCells(3, 3));
    const TRect R = f.g->CellRect(0, 2);
    SimulateMouseMove(f.g, R.Left + 5, R.Top + 5);
    ASSERT_EQ(f.g->MouseSelectMode(), msRow);
    // The press on the row header drops both picks and selects row 2 from its first data column to
    // its last.
    SimulateMouseDown(f.g, mbLeft, R.Left + 5, R.Top + 5);
    EXPECT_FALSE(f.g->SelectedCells(3, 1));
    EXPECT_FALSE(f.g->SelectedCells(3, 3));
    EXPECT_EQ(f.g->Selection().Top, 2);
    EXPECT_EQ(f.g->Selection().Right, f.g->ColCount() - 1);
    SimulateMouseUp(f.g, mbLeft, R.Left + 5, R.Top + 5);
}

TEST(ExGridMouse, APressOnAMergedAreaActsOnItsBaseCell) {
    for (bool handler : {false, true}) {
        SCOPED_TRACE(handler);
        GridOnForm<TExStringGrid> f;
        f.g->SetColCount(5);
        f.g->SetRowCount(6);
        f.g->SetOptions(f.g->Options() + TGridOptions{goEditing});
        // A 2 × 2 area over columns 1 and 2 and rows 1 and 2, whose base cell 1,1 holds "m".
        f.g->MergeCells(1, 1, 2, 2);
        f.g->SetCellEx(1, 1, u"m");
        // The press must act on the base cell whether or not a mouse-down handler is assigned.
        if (handler) f.g->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {};
        f.g->SetFocus();
        // 3,3 is made current so that the first press is a move.
        f.g->FocusCell(3, 3, true);
        // The hidden part of the area selects the base cell, a second press edits it.
        const TRect R = f.g->CellRect(2, 2);
        SimulateClick(f.g, R.Left + 10, R.Top + 5);
        EXPECT_EQ(f.g->Col(), 1);
        EXPECT_EQ(f.g->Row(), 1);
        EXPECT_FALSE(f.g->InplaceEditor() && f.g->InplaceEditor()->Visible());
        SimulateClick(f.g, R.Left + 10, R.Top + 5);
        ASSERT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->Visible());
        // The editor shows the base cell's text.
        EXPECT_EQ(f.g->InplaceEditor()->Text(), u"m");
    }
}

// A press on the hidden part of a merged area makes the area's base cell
// current also while ranges may be selected, left to right and right to
// left, from any of its hidden cells; a press on the base cell itself is
// an ordinary press.
TEST(ExGridMouse, APressOnAMergedAreaMakesItsBaseCellCurrentWhileRangesMayBeSelected) {
    struct Case {
        const char* Name;
        TGridOptions Options;
        bool RightToLeft;
        int PressCol, PressRow;
    } cases[] = {
        {"range select, lower right cell", TGridOptions{goRangeSelect}, false, 3, 3},
        {"range select, upper right cell", TGridOptions{goRangeSelect}, false, 3, 2},
        {"range select, lower left cell", TGridOptions{goRangeSelect}, false, 2, 3},
        {"range select with editing", TGridOptions{goRangeSelect, goEditing}, false, 3, 3},
        {"range select, right to left", TGridOptions{goRangeSelect}, true, 3, 3},
        {"editing, right to left", TGridOptions{goEditing}, true, 3, 2},
        {"range select, the base cell itself", TGridOptions{goRangeSelect}, false, 2, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        GridOnForm<TExStringGrid> f;
        f.g->SetColCount(6);
        f.g->SetRowCount(6);
        f.g->SetOptions(f.g->Options() + k.Options);
        if (k.RightToLeft) f.g->SetBiDiMode(bdRightToLeft);
        // A 2 × 2 area over columns 2 and 3 and rows 2 and 3, with base cell 2,2.
        f.g->MergeCells(2, 2, 2, 2);
        f.g->SetFocus();
        f.g->FocusCell(4, 4, true);
        // A point of the pressed cell away from the area's edges.
        const TRect area = f.g->CellRect(2, 2);
        const int colWidth = f.g->ColWidths(2), rowHeight = f.g->RowHeights(2);
        // CellRect(2,2) spans the whole area, so the centre of the pressed cell is found in steps
        // of whole cells: for column 3 with a width of 64, dx = 64 + 32 = 96.
        const int dx = (k.PressCol - 2) * colWidth + colWidth / 2, dy = (k.PressRow - 2) * rowHeight + rowHeight / 2;
        // Right to left mirrors the offset from the area's right edge.
        const int x = k.RightToLeft ? area.Right - 1 - dx : area.Left + dx;
        SimulateClick(f.g, x, area.Top + dy);
        EXPECT_EQ(f.g->Col(), 2);
        EXPECT_EQ(f.g->Row(), 2);
        const TGridRect s = f.g->Selection();
        EXPECT_EQ(s.Left, 2);
        // The selection starts at the base cell, not at the hidden cell that was pressed.
        EXPECT_EQ(s.Top, 2);
    }
}

// A press on the part of a merged area still in view, its base cell
// scrolled out of it to the left or above, makes the base cell current
// and brings it into view, with and without range selection, left to right
// and right to left: the press moved onto the base cell's place fell
// outside the grid and did nothing.
TEST(ExGridMouse, APressOnAMergedAreaWhoseBaseCellIsScrolledAwayMakesTheBaseCellCurrent) {
    struct Case {
        const char* Name;
        TGridOptions Options;
        bool RightToLeft;
        int LeftCol, TopRow;  // the view when pressed; the area is columns 2 to 6, rows 2 to 5
        int PressCol, PressRow;
    } cases[] = {
        {"scrolled left, range select", TGridOptions{goRangeSelect}, false, 4, 1, 5, 3},
        {"scrolled left", TGridOptions{}, false, 4, 1, 5, 3},
        {"scrolled left, editing", TGridOptions{goEditing}, false, 4, 1, 6, 2},
        {"scrolled up, range select", TGridOptions{goRangeSelect}, false, 1, 4, 3, 5},
        {"scrolled left and up, range select", TGridOptions{goRangeSelect}, false, 4, 4, 5, 5},
        {"scrolled left, range select, right to left", TGridOptions{goRangeSelect}, true, 4, 1, 5, 3},
        {"scrolled left, right to left", TGridOptions{}, true, 4, 1, 5, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        GridOnForm<TExStringGrid> f(500, 250);
        TExStringGrid* g = f.g;
        g->SetColCount(12);
        g->SetRowCount(20);
        // With LeftCol 4, columns 1 to 3 are scrolled away, base column 2 among them; TopRow 4
        // does the same for the rows.
        g->SetDefaultColWidth(60);
        g->SetOptions(g->Options() + k.Options);
        if (k.RightToLeft) g->SetBiDiMode(bdRightToLeft);
        g->MergeCells(2, 2, 5, 4);
        g->SetFocus();
        // 9,15 is made current first, so the press must move the current cell.
        g->FocusCell(9, 15, true);
        g->SetLeftCol(k.LeftCol);
        g->SetTopRow(k.TopRow);
        ASSERT_EQ(g->LeftCol(), k.LeftCol);
        ASSERT_EQ(g->TopRow(), k.TopRow);
        // The middle of the pressed cell, counted from the grid's leading edge.
        int x = g->ColWidths(0) + g->GridLineWidth(), y = g->RowHeights(0) + g->GridLineWidth();
        // Starts past column 0 and row 0 and their grid lines, then steps over each shown column
        // and row before the pressed one: "scrolled left" presses column 5 from LeftCol 4, so with
        // grid line width w, x = ColWidths(0) + w + (60 + w) + 30.
        for (int c = k.LeftCol; c < k.PressCol; ++c) x += g->ColWidths(c) + g->GridLineWidth();
        for (int r = k.TopRow; r < k.PressRow; ++r) y += g->RowHeights(r) + g->GridLineWidth();
        x += g->ColWidths(k.PressCol) / 2;
        y += g->RowHeights(k.PressRow) / 2;
        // Right to left counts the same distance from the client area's right edge.
        if (k.RightToLeft) x = g->ClientWidth() - 1 - x;
        SimulateClick(g, x, y);
        EXPECT_EQ(g->Col(), 2);
        EXPECT_EQ(g->Row(), 2);
        // The base cell has been brought back into view.
        EXPECT_LE(g->LeftCol(), 2);
        EXPECT_LE(g->TopRow(), 2);
    }
}

// The window system's own double click on a shown window: X delivers two
// presses and releases, the toolkit makes the second press a double click.
// Runs where the tests are given an X display (QT_QPA_PLATFORM=xcb).
TEST(ExGridMouseRealDisplay, AHeaderDoubleClickSizesTheColumnLeftOfItsBorder) {
    // Skipped where there is no X display.
    if (!HaveXDisplay()) GTEST_SKIP() << "needs an X display";
    MouseForm f;
    f.g->SetOptions(f.g->Options() + TGridOptions{goColSizing});
    f.g->SetCellEx(2, 1, u"a rather long text of this column");
    std::vector<std::string> dbl;
    f.g->OnDblClickCell = [&](TObject*, int r, int c) { dbl.push_back(std::to_string(c) + "," + std::to_string(r)); };
    // The caption names the window that the X steps wait for.
    f.form.SetCaption(u"grid under test");
    // Waits until the window system shows the form.
    ASSERT_TRUE(RunXSteps({XWindowShown("grid under test")}));
    struct Case {
        int dx;
        bool sizes;
    };
    // Offsets from the left edge of column 3's header cell.
    for (Case c : {Case{3, true}, Case{4, false}, Case{0, true}}) {
        // The same offsets and outcomes as in the simulated double-click test above, now through
        // real X double clicks.
        SCOPED_TRACE(c.dx);
        f.g->SetColWidths(2, 50);
        dbl.clear();
        const TRect R = f.g->CellRect(3, 0);
        // Double-clicks at the screen point until the expected outcome appears.
        XDoubleClickUntil(f.g->ClientToScreen({R.Left + c.dx, R.Top + 5}),
                          [&] { return c.sizes ? f.g->ColWidths(2) > 150 : !dbl.empty(); });
        // Past the double-click time, so the next case starts afresh; a late
        // release must not undo the width either.
        PumpEvents(30);
        if (c.sizes) {
            EXPECT_GT(f.g->ColWidths(2), 150);
            EXPECT_TRUE(dbl.empty());
        } else {
            EXPECT_EQ(f.g->ColWidths(2), 50);
            EXPECT_EQ(dbl, (std::vector<std::string>{"3,0"}));
        }
    }
}

TEST(ExGridMouse, OnRowSizeAndOnColumnSizeRefuseTheBordersTheyAreAskedAbout) {
    MouseForm f;
    // Row sizing and column sizing are both switched on.
    f.g->SetOptions(f.g->Options() + TGridOptions{goColSizing, goRowSizing});
    std::vector<std::string> asked;
    bool allow = true;
    // Records each border the grid asks about; allow decides the answer.
    f.g->OnRowSize = [&](TObject*, int r, bool& Allow) {
        asked.push_back("row " + std::to_string(r));
        Allow = allow;
    };
    f.g->OnColumnSize = [&](TObject*, int c, bool& Allow) {
        asked.push_back("col " + std::to_string(c));
        Allow = allow;
    };
    struct Case {
        bool row;
        bool allow;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.row ? "row" : "column") + (c.allow ? " allowed" : " refused"));
        allow = c.allow;
        asked.clear();
        f.g->SetRowHeights(2, 20);
        f.g->SetColWidths(2, 60);
        // A drag of the border in the fixed column (row) by 15 pixels.
        const TRect r = f.g->CellRect(c.row ? 0 : 2, c.row ? 2 : 0);
        // For a row, the bottom border of row 2 in fixed column 0; for a column, the right border
        // of column 2 in the header row.
        const TPoint from = c.row ? TPoint{r.Left + 5, r.Bottom} : TPoint{r.Right, r.Top + 5};
        const TPoint to = c.row ? TPoint{from.X, from.Y + 15} : TPoint{from.X + 15, from.Y};
        // Moving there first lets the grid notice the border before the press.
        SimulateMouseMove(f.g, from.X, from.Y);
        SimulateMouseDown(f.g, mbLeft, from.X, from.Y);
        SimulateMouseMove(f.g, to.X, to.Y, TShiftState{ssLeft});
        SimulateMouseUp(f.g, mbLeft, to.X, to.Y);
        const std::string question = c.row ? "row 2" : "col 2";
        // The handler must have been asked about border 2, among any others.
        EXPECT_NE(std::find(asked.begin(), asked.end(), question), asked.end());
        const int size = c.row ? f.g->RowHeights(2) : f.g->ColWidths(2);
        const int before = c.row ? 20 : 60;
        // When allowed, the 15-pixel drag grows the size; when refused, it stays at 20 or 60.
        if (c.allow) EXPECT_GT(size, before);
        else EXPECT_EQ(size, before);
    }
}
