// A merged area whose base row went with the rows above it: its other cells
// stand for themselves, so that writing one, or undoing an edit of one,
// reaches that cell and no row above the grid's first.
#include "grid/ExGrid.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(ExGridMergedRemoval, AnAreaCellWhoseBaseWentIsWrittenAndUndoneInPlace) {
    struct TCase {
        const char* Name;
        int Merged;  // column 1 of rows Merged and Merged + 1 merged
        std::function<void(TExStringGrid&, TExGridUndoRedo&)> Steps;
        std::vector<std::string> Texts;  // column 1 of every row after the steps
    };
    // Rows 0..5 without a header, column 1 holding "c<row>".
    const TCase cases[] = {
        {"written after the rows above it went", 1,
         [](TExStringGrid& g, TExGridUndoRedo&) {
             g.RemoveRows(0, 2);
             g.SetCellEx(1, 0, u"x");
         },
         {"x", "c3", "c4", "c5"}},
        {"edited, the rows above removed, the edit undone", 1,
         [](TExStringGrid& g, TExGridUndoRedo& u) {
             // The cell shows its base's text and the edit goes there.
             const String old = g.GetCellEx(1, 2);
             g.SetCellEx(1, 2, u"x");
             u.RegisterChange(1, 2, old, u"x");
             g.RemoveRows(0, 2);
             u.Undo();
         },
         {"c1", "c3", "c4", "c5"}},
        {"edited, the base row alone removed, the edit undone", 3,
         [](TExStringGrid& g, TExGridUndoRedo& u) {
             const String old = g.GetCellEx(1, 4);
             g.SetCellEx(1, 4, u"x");
             u.RegisterChange(1, 4, old, u"x");
             g.RemoveRows(3, 1);
             u.Undo();
         },
         {"c0", "c1", "c2", "c3", "c5"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(3);
        g.SetRowCount(6);
        g.SetFixedRows(0);
        g.SetFixedCols(1);
        for (int r = 0; r < 6; ++r) g.SetCells(1, r, u"c" + IntToStr(r));
        g.MergeCells(1, c.Merged, 1, 2);
        TExGridUndoRedo undo(nullptr);
        g.SetUndoRedo(&undo);

        EXPECT_NO_THROW(c.Steps(g, undo));

        std::vector<std::string> texts;
        for (int r = 0; r < g.RowCount(); ++r) texts.push_back(StringToUtf8(g.Cells(1, r)));
        EXPECT_EQ(texts, c.Texts);
        g.SetUndoRedo(nullptr);
    }
}

}  // namespace
