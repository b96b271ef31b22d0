/*
 * Tests editing in the column grid by driving a shown form with simulated clicks and keys, then
 * checking cell text, position, options and an ordered log of the grid's events. Most tests share
 * EditForm: it fills the cells, makes column 2 read-only, and records each handler call as a short
 * string. That lets a test compare the exact order of validation, moves, selection, row update and
 * end of edit. RoadForm adds key and change events on top. Some events arrive only after
 * Application->ProcessMessages, so tests take snapshots before and after that call.
 */
#include "grid/ExCGrid.h"
#include "grid/foundation/CellCodecs.h"

#include "framework/BalloonTip.h"
#include "framework/Windows.h"

#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A shown form with a column grid as the table editors build it: no
// goEditing in Options, column 2 read-only, every event logged in order.
struct EditForm {
    // The form has no owner; the grid below is created with the form as owner and parent, and no
    // test deletes it.
    TForm form{nullptr};
    TExColumnGrid* g;
    // Entries such as "validate 1,2 new" or "row 2>5"; tests compare whole sequences, so the
    // wording here must match the expected vectors exactly.
    std::vector<std::string> log;
    // Read by the validate handler at each call, so setting it partway through a test affects only
    // later validations.
    bool refuse = false;

    EditForm() {
        form.SetBounds(0, 0, 500, 350);
        g = new TExColumnGrid(&form);
        g->SetParent(&form);
        g->SetBounds(0, 0, 400, 250);
        // Tests rely on this read-only column to see goEditing switched off when column 2 is
        // selected.
        g->Columns().Items(2)->SetReadOnly(true);
        // Skips the fixed row and column 0 and writes "v" + column + row, so cell (1,2) holds
        // "v12" and (2,4) holds "v24"; tests compare restored text against these.
        for (int r = 1; r < g->RowCount(); ++r)
            for (int c = 1; c < g->ColCount(); ++c) g->SetCellEx(c, r, u"v" + IntToStr(c) + IntToStr(r));
        auto n = [](int v) { return std::to_string(v); };
        // Logs the cell and the text being validated, then accepts unless refuse is set.
        g->OnCellValidate = [this, n](TObject*, int c, int r, String& v, bool& valid) {
            log.push_back("validate " + n(c) + "," + n(r) + " " + StringToUtf8(v));
            valid = !refuse;
        };
        // Each of these handlers only logs and never clears the allow flag, so the recorded order
        // is the grid's own, unchanged.
        g->OnRowChanging = [this, n](TObject*, int o, int nw, bool&) { log.push_back("row " + n(o) + ">" + n(nw)); };
        g->OnColChanging = [this, n](TObject*, int o, int nw, bool&) { log.push_back("col " + n(o) + ">" + n(nw)); };
        g->OnCellChanging = [this](TObject*, int, int, int, int, bool&) { log.push_back("cell"); };
        g->OnSelectCell = [this, n](TObject*, int c, int r, bool&) { log.push_back("select " + n(c) + "," + n(r)); };
        g->OnRowUpdate = [this, n](TObject*, int o, int nw) { log.push_back("update " + n(o) + ">" + n(nw)); };
        g->OnEditCellDone = [this, n](TObject*, int c, int r) { log.push_back("done " + n(c) + "," + n(r)); };
        form.Show();
        // Simulated text goes to the focused control, so the grid must hold focus before any
        // typing.
        g->SetFocus();
    }
    // Clicks 5 pixels inside the cell's top-left corner; c and r are the displayed positions,
    // which differ from real columns once one is hidden.
    void Click(int c, int r) {
        TRect R = g->CellRect(c, r);
        SimulateClick(g, R.Left + 5, R.Top + 5);
    }
};

TEST(ExGridEdit, SelectingACellSwitchesEditingByItsColumn) {
    EditForm f;
    // Column 2 is read-only, so selecting it must leave goEditing off; column 1 turns it on and
    // column 2 turns it off again.
    f.Click(2, 3);
    EXPECT_EQ(f.g->Col(), 2);
    EXPECT_FALSE(f.g->Options().Contains(goEditing));
    f.Click(1, 3);
    EXPECT_TRUE(f.g->Options().Contains(goEditing));
    f.Click(2, 4);
    EXPECT_FALSE(f.g->Options().Contains(goEditing));
    // Typing on the read-only cell opens nothing and changes nothing.
    SimulateText(u"x");
    EXPECT_FALSE(f.g->EditorMode());
    EXPECT_EQ(f.g->GetCellEx(2, 4), u"v24");
}

TEST(ExGridEdit, TypingAndAClickElsewhereValidateThenReportTheEnd) {
    EditForm f;
    f.Click(1, 2);
    // Clearing after the first click leaves only the events caused by the typing and the second
    // click.
    f.log.clear();
    SimulateText(u"new");
    ASSERT_TRUE(f.g->InplaceEditor());
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"new");
    f.Click(3, 5);
    EXPECT_EQ(f.g->Col(), 3);
    EXPECT_EQ(f.g->Row(), 5);
    EXPECT_TRUE(f.g->Modified());
    // The snapshot before message processing shows that "done" is not yet logged. The old cell is
    // validated first, then come the row, column, cell, selection and row update reports.
    std::vector<std::string> before = f.log;
    Application->ProcessMessages();
    std::vector<std::string> expected = {"validate 1,2 new", "row 2>5", "col 1>3", "cell", "select 3,5", "update 2>5"};
    EXPECT_EQ(before, expected);
    ASSERT_FALSE(f.log.empty());
    // The end-of-edit report arrives only once queued messages have run, and it names the cell
    // that was left, not the new one.
    EXPECT_EQ(f.log.back(), "done 1,2");
}

TEST(ExGridEdit, ARefusalRestoresTheTextAndReturnsToTheCell) {
    EditForm f;
    f.Click(1, 2);
    SimulateText(u"bad");
    f.refuse = true;
    f.Click(3, 5);
    // After the refusal the position stays at (1,2), the cell goes back to its filled value "v12",
    // and the editor stays open with nothing marked modified.
    EXPECT_EQ(f.g->Col(), 1);
    EXPECT_EQ(f.g->Row(), 2);
    EXPECT_EQ(f.g->GetCellEx(1, 2), u"v12");
    EXPECT_TRUE(f.g->EditorMode());
    EXPECT_FALSE(f.g->Modified());
}

}  // namespace

namespace {

TEST(ExGridEdit, ARefusedRowChangeStillReportsTheTargetOnce) {
    EditForm f;
    f.Click(1, 2);
    // This replaces the logging handler, so row changes are refused and no longer appear in the
    // log.
    f.g->OnRowChanging = [](TObject*, int, int, bool& allow) { allow = false; };
    f.log.clear();
    f.Click(1, 5);
    EXPECT_EQ(f.g->Row(), 2);
    f.Click(1, 5);
    int updates = 0;
    // Two refused attempts to reach row 5 must produce exactly one "update 2>5" entry between
    // them.
    for (const std::string& s : f.log) updates += s == "update 2>5";
    EXPECT_EQ(updates, 1);
}

}  // namespace

namespace {

TEST(ExGridEdit, CellsRightOfAHiddenColumnEditTheirRealColumn) {
    EditForm f;
    f.g->HideColumn(1);  // displayed 1 is now the read-only real 2, displayed 2 real 3
    f.Click(1, 2);
    EXPECT_FALSE(f.g->Options().Contains(goEditing));
    f.Click(2, 2);
    EXPECT_TRUE(f.g->Options().Contains(goEditing));
    // The editor is on displayed column 2, which is real column 3. The text must land in real
    // column 3 and leave real column 2 at "v22".
    SimulateText(u"zz");
    EXPECT_EQ(f.g->GetCellEx(3, 2), u"zz");
    EXPECT_EQ(f.g->GetCellEx(2, 2), u"v22");
    f.log.clear();
    f.Click(3, 4);
    Application->ProcessMessages();
    ASSERT_FALSE(f.log.empty());
    // Validation and the end report also name the real column, 3, not the displayed 2.
    EXPECT_EQ(f.log.front(), "validate 3,2 zz");
    EXPECT_EQ(f.log.back(), "done 3,2");
}

}  // namespace

// No cells are filled here, so every cell apart from the two typed into must still be empty
// afterwards.
TEST(ExGridEdit, AGridThatAlwaysEditsWritesTypedTextOnlyIntoItsCell) {
    // As the table editors build it: goEditing from the start, no validation handler.
    TForm form{nullptr};
    form.SetBounds(0, 0, 500, 350);
    TExColumnGrid* g = new TExColumnGrid(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 400, 250);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    form.Show();
    g->SetFocus();
    auto click = [&](int c, int r) {
        const TRect R = g->CellRect(c, r);
        SimulateClick(g, R.Left + 5, R.Top + 5);
    };
    click(3, 1);
    SimulateText(u"a");
    click(2, 2);
    SimulateText(u"b");
    click(1, 3);
    EXPECT_EQ(g->GetCellEx(3, 1), u"a");
    EXPECT_EQ(g->GetCellEx(2, 2), u"b");
    // Checks the 3x3 block of columns 1–3 and rows 1–3, skipping (3,1) and (2,2), and prints the
    // failing cell.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (!((c == 3 && r == 1) || (c == 2 && r == 2))) { EXPECT_EQ(g->GetCellEx(c, r), u"") << c << "," << r; }
}

namespace {

// The road of one edit with the typing events logged as well.
struct RoadForm : EditForm {
    RoadForm() {
        // Adds key, Enter keydown, change and editing-done entries, so the log shows the whole
        // path from keystroke to end of edit.
        g->OnKeyPress = [this](TObject*, Char& k) { log.push_back("key " + StringToUtf8(String(1, k))); };
        g->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
            if (k == VK_RETURN) log.push_back("keydown enter");
        };
        g->OnEditChange = [this](TObject*, int, int, const String& v) { log.push_back("change " + StringToUtf8(v)); };
        g->OnEditingDone = [this](TObject*) { log.push_back("editing done"); };
    }
};

}  // namespace

TEST(ExGridEdit, TheRoadOfOneEditByKeysAndMouse) {
    // Each character logs its key and then a change entry carrying the whole text so far: "a",
    // then "ab".
    const std::vector<std::string> typing = {"key a", "change a", "key b", "change ab"};
    {
        SCOPED_TRACE("typing, then a click on another row");
        RoadForm f;
        f.Click(1, 2);
        f.log.clear();
        SimulateText(u"ab");
        f.Click(3, 5);
        Application->ProcessMessages();
        std::vector<std::string> expected = typing;
        // "editing done" comes before validation of the old cell; "done 1,2" is last, after
        // message processing.
        for (const char* e : {"editing done", "validate 1,2 ab", "row 2>5", "col 1>3", "cell", "select 3,5",
                              "update 2>5", "done 1,2"})
            expected.push_back(e);
        EXPECT_EQ(f.log, expected);
        EXPECT_EQ(f.g->GetCellEx(1, 2), u"ab");
    }
    {
        SCOPED_TRACE("typing, then Enter");
        RoadForm f;
        f.Click(1, 2);
        f.log.clear();
        SimulateText(u"ab");
        SimulateKey(VK_RETURN);
        Application->ProcessMessages();
        EXPECT_FALSE(f.g->EditorMode());
        EXPECT_EQ(f.g->GetCellEx(1, 2), u"ab");
        // Takes at most typing.size() entries, so a shorter log still compares instead of reading
        // past the end.
        const std::vector<std::string> head(f.log.begin(), f.log.begin() + std::min(f.log.size(), typing.size()));
        EXPECT_EQ(head, typing);
        // Returns the entry's index, or the log size when it is absent, so EXPECT_LT checks that
        // validation happened at all.
        auto at = [&](const char* e) { return std::find(f.log.begin(), f.log.end(), e) - f.log.begin(); };
        EXPECT_LT(at("validate 1,2 ab"), int(f.log.size()));
        EXPECT_EQ(f.log.back(), "done 1,2");
    }
    {
        SCOPED_TRACE("a read-only column");
        RoadForm f;
        f.Click(2, 2);
        f.log.clear();
        SimulateText(u"ab");
        EXPECT_FALSE(f.g->EditorMode());
        EXPECT_EQ(f.g->GetCellEx(2, 2), u"v22");
        f.log.clear();
        SimulateKey(VK_RETURN);
        EXPECT_FALSE(f.g->EditorMode());
        ASSERT_FALSE(f.log.empty());
        // On the read-only column no editor opens, so Enter reaches the grid's keydown handler
        // first.
        EXPECT_EQ(f.log.front(), "keydown enter");
    }
    {
        SCOPED_TRACE("Escape");
        RoadForm f;
        f.Click(1, 2);
        SimulateText(u"ab");
        f.log.clear();
        SimulateKey(VK_ESCAPE);
        Application->ProcessMessages();
        EXPECT_EQ(f.g->GetCellEx(1, 2), u"v12");
        // Escape restores the cell to "v12" and no validation runs at any point.
        for (const std::string& e : f.log) EXPECT_EQ(e.find("validate"), std::string::npos) << e;
    }
}

namespace {

// A refusal names the problem in a balloon on the editor the user is sent
// back to, when the grid has a text for it.
TEST(ExGridEdit, ARefusedValueShowsTheInvalidEntryBalloonOnTheReopenedEditor) {
    // Run once for the plain editor and once for the combo edit, since the balloon must sit on
    // whichever control was reopened.
    for (TEditorType kind : {edNormal, edComboEdit}) {
        SCOPED_TRACE(int(kind));
        EditForm f;
        f.g->Columns().Items(1)->SetEditor(kind);
        f.g->SetInvalidEntryTitle(u"Wrong value");
        f.g->SetInvalidEntryText(u"Type a number");
        f.g->SetInvalidEntryIcon(ieError);
        f.Click(1, 2);
        SimulateKey(VK_F2);
        SimulateText(u"bad");
        f.refuse = true;
        SimulateKey(VK_RETURN);
        // A single balloon shared by the editors, so each loop pass checks its title, text, icon
        // and the control it points at.
        TBalloonTip& tip = EditBalloonTip();
        ASSERT_TRUE(tip.IsTipShowing());
        EXPECT_EQ(tip.Title(), u"Wrong value");
        EXPECT_EQ(tip.TipText(), u"Type a number");
        EXPECT_EQ(tip.Icon(), TTI_ERROR);
        TWinControl* editor = kind == edNormal ? static_cast<TWinControl*>(f.g->InplaceEditor())
                                               : static_cast<TWinControl*>(f.g->Combobox());
        EXPECT_EQ(tip.CurrentTool(), editor);
        // EditCtrl is null for the plain editor and is the combobox for the combo edit.
        EXPECT_EQ(f.g->EditCtrl(), kind == edNormal ? nullptr : editor);
        // Hides the tip so the next pass, and the check without texts below, start with nothing
        // showing.
        tip.Pop();
    }
    // Without texts a refusal shows nothing.
    EditForm f;
    f.Click(1, 2);
    SimulateText(u"bad");
    f.refuse = true;
    SimulateKey(VK_RETURN);
    EXPECT_TRUE(f.g->EditorMode());
    EXPECT_FALSE(EditBalloonTip().IsTipShowing());
}

TEST(ExGridEdit, AnAcceptedChangeMarksItsRowAndRepaintsTheMark) {
    EditForm f;
    f.g->ShowModified().SetEnabled(true);
    f.Click(1, 2);
    SimulateText(u"new");
    // Flushes pending paints before Enter, so the update region read next holds only what the
    // accepted change invalidated.
    UpdateWindow(f.g->Handle());
    SimulateKey(VK_RETURN);
    EXPECT_TRUE(f.g->RowModified(2));
    TRect pending{};
    GetUpdateRect(f.g->Handle(), &pending, false);
    const TRect mark = f.g->CellRect(0, 2);
    // The fixed column 0 cell of row 2, where the mark is drawn, must lie inside the pending
    // repaint rectangle.
    EXPECT_TRUE(pending.Left <= mark.Left && pending.Top <= mark.Top && pending.Right >= mark.Right &&
                pending.Bottom >= mark.Bottom);
    // A refused change leaves another row unmarked.
    f.refuse = true;
    f.Click(1, 3);
    SimulateText(u"bad");
    SimulateKey(VK_RETURN);
    EXPECT_FALSE(f.g->RowModified(3));
}

TEST(ExGridEdit, ACellHoldingWideTextIsValidatedAsWideText) {
    EditForm f;
    f.g->SetCellEx(1, 2, EncodeWideCellText(u"\u03A9"));
    std::vector<std::string> wide;
    bool accept = true;
    // The handler logs the cell and the text it received, replaces that text with two omegas, and
    // accepts or refuses according to accept.
    f.g->OnCellValidateWide = [&](TObject*, int c, int r, String& v, bool& valid) {
        wide.push_back(std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(v));
        v = u"\u03A9\u03A9";
        valid = accept;
    };
    // The cell is left without any typing, so the handler entry expected below comes from
    // validation running on an untouched value.
    f.g->SetAlwaysValidate(true);
    f.Click(1, 2);
    // The edit is left through the grid, with the wide text still in the cell.
    f.g->ShowCellEdit();
    ASSERT_TRUE(f.g->EditorMode());
    f.g->SetFocus();
    f.log.clear();
    f.Click(3, 5);
    EXPECT_EQ(wide, std::vector<std::string>{"1,2 \u03A9"});
    // Only the wide handler runs for a wide cell; the plain validate handler logs nothing.
    for (const std::string& s : f.log) EXPECT_EQ(s.find("validate"), std::string::npos) << s;
    EXPECT_EQ(f.g->WideCells(1, 2), u"\u03A9\u03A9");
    EXPECT_EQ(f.g->Row(), 5);
    // A refusal with a replacement keeps the replacement and goes back to the cell.
    f.g->SetCellEx(1, 3, EncodeWideCellText(u"x"));
    accept = false;
    f.Click(1, 3);
    f.g->ShowCellEdit();
    f.g->SetFocus();
    f.Click(3, 5);
    EXPECT_EQ(f.g->Row(), 3);
    EXPECT_EQ(f.g->Col(), 1);
    // A refusal still writes the handler's replacement, keeps the position at (1,3) and leaves the
    // editor open.
    EXPECT_EQ(f.g->WideCells(1, 3), u"\u03A9\u03A9");
    EXPECT_TRUE(f.g->EditorMode());
}

TEST(ExGridEdit, ShowCellEditOpensTheCellsEditorAndEditCtrlNamesTheDedicatedOne) {
    // dedicated marks the editor kinds for which EditCtrl must return a visible control; for the
    // others it must be null.
    struct Case {
        TEditorType kind;
        bool dedicated;
    };
    for (const Case& k : {Case{edNormal, false}, Case{edComboList, true}, Case{edSpinEdit, true},
                          Case{edCheckBox, false}, Case{edDateTimeEdit, false}}) {
        SCOPED_TRACE(int(k.kind));
        EditForm f;
        f.g->Columns().Items(1)->SetEditor(k.kind);
        f.Click(1, 2);
        f.g->ShowCellEdit();
        // Some kinds report an open editor through EditorMode, others through EditActive, so
        // either counts.
        EXPECT_TRUE(f.g->EditorMode() || f.g->EditActive());
        if (k.dedicated) {
            ASSERT_TRUE(f.g->EditCtrl());
            EXPECT_TRUE(f.g->EditCtrl()->Visible());
        } else {
            EXPECT_EQ(f.g->EditCtrl(), nullptr);
        }
    }
    EditForm f;
    f.Click(1, 2);
    f.g->ShowCellEdit();
    // With the default column editor, EditCombo and Combobox name the same control.
    EXPECT_EQ(f.g->EditCombo(), f.g->Combobox());
}

}  // namespace
