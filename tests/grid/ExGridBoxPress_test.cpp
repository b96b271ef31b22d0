// Presses and Space on the boxes of cells: radio buttons, the row boxes of
// column 0, the header box that sets a whole column, and precise clicks.

#include "grid/ExGrid.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/Simulate.h"
#include "GridOnForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// BoxGrid builds a grid of 4 columns and 6 rows with editing on, since a press on a cell that
// cannot be edited leaves its radio choice unchanged.
struct BoxGrid {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    BoxGrid() {
        g->SetColCount(4);
        g->SetRowCount(6);
        // Adds goEditing to the options already set instead of replacing them.
        g->SetOptions(g->Options() + TGridOptions{goEditing});
    }
    // Press clicks dx pixels right of the cell's left edge, at its vertical middle; the default 4
    // lands on the box, while 50 lands beside it, as the precise-click test shows.
    void Press(int c, int r, int dx = 4) {
        const TRect R = g->CellRect(c, r);
        SimulateClick(g, R.Left + dx, (R.Top + R.Bottom) / 2);
    }
};

}  // namespace

TEST(ExGridBoxPress, RadioButtonsArePickedByPressAndBySpace) {
    BoxGrid b;
    TExStringGrid* g = b.g;
    g->AddRadioButtonColumn(2);
    std::vector<std::pair<int, int>> clicks;
    // Each pick is recorded as (column, row), so the order and the count of events can be checked.
    g->OnRadioButtonClick = [&](TObject*, int c, int r) { clicks.push_back({c, r}); };

    b.Press(2, 3);
    EXPECT_EQ(g->GetRadioButtonColumnIndex(2), 3);
    b.Press(2, 1);
    EXPECT_EQ(g->GetRadioButtonColumnIndex(2), 1);
    EXPECT_FALSE(g->IsRadioButtonChecked(2, 3));

    // Space acts on the focused grid's current cell, so focus, column and row must all be set
    // before the key is sent.
    g->SetFocus();
    g->SetCol(2);
    g->SetRow(4);
    SimulateKey(VK_SPACE);
    EXPECT_EQ(g->GetRadioButtonColumnIndex(2), 4);
    EXPECT_EQ(g->Cells(2, 4), u"") << "Space picks the button and types nothing";
    // Exactly three events: the two presses and the Space; the refused press at row 5 comes after
    // this check.
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 3}, {2, 1}, {2, 4}}));

    // A cell that cannot be edited keeps its choice.
    g->OnCanEditCell = [](TObject*, int, int, bool& CanEdit) { CanEdit = false; };
    // With OnCanEditCell refusing every cell, this press must leave row 4 picked.
    b.Press(2, 5);
    EXPECT_EQ(g->GetRadioButtonColumnIndex(2), 4);
}

TEST(ExGridBoxPress, RowBoxesInColumnZeroSelectTheirRows) {
    BoxGrid b;
    TExStringGrid* g = b.g;
    // Both settings are needed for column 0 to show row boxes that select rows.
    g->MouseActions().SetDisjunctRowSelect(true);
    g->MouseActions().SetHotmailRowSelect(true);
    // The row boxes work even where the grid may not be edited.
    g->SetOptions(g->Options() - TGridOptions{goEditing});

    b.Press(0, 2);
    EXPECT_TRUE(g->RowSelect(2));
    EXPECT_EQ(g->Selection().Top, 2);
    EXPECT_EQ(g->Selection().Bottom, 2);
    // A row box selects its row from the first non-fixed column to the last column.
    EXPECT_EQ(g->Selection().Left, g->FixedCols());
    EXPECT_EQ(g->Selection().Right, g->ColCount() - 1);
    // Disjunct selection adds row 4 and keeps row 2.
    b.Press(0, 4);
    EXPECT_TRUE(g->RowSelect(2));
    EXPECT_TRUE(g->RowSelect(4));
    b.Press(0, 2);
    EXPECT_FALSE(g->RowSelect(2));
    // state starts true, so a false result proves GetCheckBoxState wrote it.
    bool state = true;
    g->GetCheckBoxState(0, 2, state);
    EXPECT_FALSE(state);
    g->GetCheckBoxState(0, 4, state);
    EXPECT_TRUE(state);
}

TEST(ExGridBoxPress, TheHeaderBoxSetsTheWholeColumnWithCheckAllCheck) {
    struct Case {
        bool rowBoxes;
        int col;
    } cases[] = {{false, 2}, {true, 0}};
    for (const Case& c : cases) {
        BoxGrid b;
        TExStringGrid* g = b.g;
        g->MouseActions().SetCheckAllCheck(true);
        if (c.rowBoxes) {
            g->MouseActions().SetDisjunctRowSelect(true);
            g->MouseActions().SetHotmailRowSelect(true);
        } else {
            g->AddCheckBoxColumn(2);
        }
        // Row 0 is the header; with CheckAllCheck, a press there sets every data row's box, and a
        // second press clears them.
        b.Press(c.col, 0);
        for (int r = 1; r < g->RowCount(); ++r) {
            // state starts false, so a true result proves it was written.
            bool state = false;
            g->GetCheckBoxState(c.col, r, state);
            EXPECT_TRUE(state) << c.rowBoxes << " row " << r;
            if (c.rowBoxes) { EXPECT_TRUE(g->RowSelect(r)) << r; }
        }
        b.Press(c.col, 0);
        for (int r = 1; r < g->RowCount(); ++r) {
            bool state = true;
            g->GetCheckBoxState(c.col, r, state);
            EXPECT_FALSE(state) << c.rowBoxes << " row " << r;
        }
    }
}

// A row's box is its row's selection flag: undoing a press gives the flag
// back, and so does undoing the header box's press that set every row.
TEST(ExGridBoxPress, UndoAndRedoOfRowBoxesGiveBackTheRowsSelection) {
    BoxGrid b;
    TExStringGrid* g = b.g;
    TExGridUndoRedo undo(nullptr);
    g->MouseActions().SetDisjunctRowSelect(true);
    g->MouseActions().SetHotmailRowSelect(true);
    g->MouseActions().SetCheckAllCheck(true);
    g->SetUndoRedo(&undo);
    // chosen shows rows 1 to 5 as 'x' for selected and '.' otherwise; rows 2 and 4 selected give
    // ".x.x.".
    auto chosen = [&] {
        std::string s;
        for (int r = 1; r < g->RowCount(); ++r) s += g->RowSelect(r) ? 'x' : '.';
        return s;
    };
    const struct {
        const char* Name;
        std::function<void()> Act;
        const char* Rows;  // rows 1 .. 5
    } steps[] = {
        {"press row 2", [&] { b.Press(0, 2); }, ".x..."},
        {"press row 4", [&] { b.Press(0, 4); }, ".x.x."},
        {"undo row 4", [&] { undo.Undo(); }, ".x..."},
        {"undo row 2", [&] { undo.Undo(); }, "....."},
        {"redo row 2", [&] { undo.Redo(); }, ".x..."},
        {"redo row 4", [&] { undo.Redo(); }, ".x.x."},
        {"press row 2 off", [&] { b.Press(0, 2); }, "...x."},
        {"undo that", [&] { undo.Undo(); }, ".x.x."},
        {"press the header box", [&] { b.Press(0, 0); }, "xxxxx"},
        {"undo the header box", [&] { undo.Undo(); }, ".x.x."},
    };
    // The steps run in order, and each expected string depends on the state the steps before it
    // left.
    for (const auto& s : steps) {
        s.Act();
        EXPECT_EQ(chosen(), s.Rows) << s.Name;
    }
    // undo is destroyed before b, so the grid must not keep its address past this point.
    g->SetUndoRedo(nullptr);
}

TEST(ExGridBoxPress, PreciseClicksToggleOnlyOnTheBox) {
    BoxGrid b;
    TExStringGrid* g = b.g;
    // With precise checking, only a press on the box itself toggles it.
    g->MouseActions().SetPreciseCheckBoxCheck(true);
    g->AddCheckBox(2, 2, false);
    bool state = true;
    b.Press(2, 2, 50);
    g->GetCheckBoxState(2, 2, state);
    EXPECT_FALSE(state) << "a press beside the box leaves it";
    b.Press(2, 2, 4);
    g->GetCheckBoxState(2, 2, state);
    EXPECT_TRUE(state);
}
