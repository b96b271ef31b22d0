// What a user types into the in-place editor goes once into the row the
// editor was opened on, whatever moves under the open editor; an edit in a
// merged area never reaches a cell outside it, whichever of its rows are
// hidden, filtered out or gone.
#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"

#include "framework/Simulate.h"
#include "framework/SysUtils.h"

#include "GridOnForm.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TAct = std::function<void(TExStringGrid&)>;

// Rows r1 .. r10 below a header: column 1 holds "t<n>", column 2 the key
// the case gives (for duplicates, sorting and filters).
void Lay(TExStringGrid& g, const std::vector<const char16_t*>& Keys) {
    g.SetColCount(3);
    g.SetRowCount(11);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetOptions(g.Options() + TGridOptions{goEditing});
    for (int r = 1; r <= 10; ++r) {
        g.SetCells(0, r, u"r" + IntToStr(r));
        g.SetCells(1, r, u"t" + IntToStr(r));
        g.SetCells(2, r, r - 1 < int(Keys.size()) ? String(Keys[size_t(r - 1)]) : u"k" + IntToStr(r));
    }
}

// The display row of the row named Name, -1 when it is not shown.
int Shown(TExStringGrid& g, const String& Name) {
    for (int r = 0; r < g.RowCount(); ++r)
        if (g.Cells(0, r) == Name) return r;
    return -1;
}

// Types Text into the cell of column ACol in the row named Name, as a user
// does: a click on the cell and the keys.
template <class Grid>
void TypeInto(GridOnForm<Grid>& f, int ACol, const String& Name, const String& Text) {
    f.g->SetFocus();
    const TRect R = f.g->CellRect(ACol, Shown(*f.g, Name));
    SimulateClick(f.g, R.Left + 4, R.Top + 4);
    SimulateText(Text);
}

// Every filter and hidden row released.
void Release(TExStringGrid& g) {
    g.SetFilterActive(false);
    g.Filter().Clear();
    g.UnHideRowsAll();
}

TEST(ExGridOpenEditor, TheTypedTextGoesOnceIntoItsOwnRowWhateverMovesUnderTheEditor) {
    struct TCase {
        const char* Name;
        std::vector<const char16_t*> Keys;  // column 2 of r1, r2, ...
        TAct Before;                        // before the editor opens
        TAct Under;                         // while it is open
    };
    const std::vector<const char16_t*> none;
    const TAct nothing = [](TExStringGrid&) {};
    const TCase cases[] = {
        {"two rows above removed", none, nothing, [](TExStringGrid& g) { g.RemoveRows(2, 2); }},
        {"one row above removed", none, nothing, [](TExStringGrid& g) { g.RemoveRows(2, 1); }},
        {"three rows above removed past a hidden one", none, [](TExStringGrid& g) { g.HideRow(4); },
         [](TExStringGrid& g) { g.RemoveRows(2, 3); }},
        {"rows above removed one at a time", none, nothing,
         [](TExStringGrid& g) {
             g.RemoveRows(2, 1);
             g.RemoveRows(2, 1);
         }},
        {"duplicates above removed", {u"a", u"a", u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}, nothing,
         [](TExStringGrid& g) { g.RemoveDuplicates(2, true); }},
        {"the edited row removed", none, nothing, [](TExStringGrid& g) { g.RemoveRows(5, 2); }},
        {"rows inserted above", none, nothing, [](TExStringGrid& g) { g.InsertRows(2, 2); }},
        {"sorted", {u"j", u"i", u"h", u"g", u"f", u"e", u"d", u"c", u"b", u"a"}, nothing,
         [](TExStringGrid& g) {
             g.SortSettings().SetColumn(2);
             g.QSort();
         }},
        {"rows above filtered out", {u"k", u"x", u"x", u"x", u"k", u"k", u"k", u"k", u"k", u"k"}, nothing,
         [](TExStringGrid& g) {
             g.Filter().GetColFilter(2)->SetCondition(u"k*");
             g.SetFilterActive(true);
         }},
        {"the edited row filtered out", {u"k", u"k", u"k", u"k", u"k", u"x", u"k", u"k", u"k", u"k"}, nothing,
         [](TExStringGrid& g) {
             g.Filter().GetColFilter(2)->SetCondition(u"k*");
             g.SetFilterActive(true);
         }},
        {"rows above hidden", none, nothing, [](TExStringGrid& g) { g.HideRows(2, 3); }},
        {"the edited row hidden", none, nothing, [](TExStringGrid& g) { g.HideRows(5, 6); }},
        {"a hidden row above shown again", none, [](TExStringGrid& g) { g.HideRows(2, 3); },
         [](TExStringGrid& g) { g.UnHideRowsAll(); }},
        {"rows moved from above to below", none, nothing, [](TExStringGrid& g) { g.MoveRows(2, 9, 2); }},
        // As a filter released does: the current cell goes back to another cell.
        {"a hidden selection put back elsewhere", none,
         [](TExStringGrid& g) {
             g.MoveColRow(2, 3, true, false);
             g.HideSelection();
         },
         [](TExStringGrid& g) { g.UnHideSelection(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        GridOnForm<> f;
        TExStringGrid& g = *f.g;
        Lay(g, c.Keys);
        c.Before(g);
        TypeInto(f, 1, u"r6", u"TYPED");
        ASSERT_TRUE(g.EditorMode());
        ASSERT_EQ(g.Cells(1, Shown(g, u"r6")), u"TYPED");

        c.Under(g);
        g.HideInplaceEdit();
        Release(g);

        // Each named row holds its own text, r6 the typed one; rows inserted hold nothing.
        for (int r = 1; r < g.RowCount(); ++r) {
            const String name = g.Cells(0, r);
            const String want = name.empty() ? String() : name == u"r6" ? String(u"TYPED") : u"t" + name.substr(1);
            EXPECT_EQ(StringToUtf8(g.Cells(1, r)), StringToUtf8(want)) << "row " << StringToUtf8(name);
        }
    }
}

// The grid as rows of its cells joined by spaces, "." for an empty cell.
std::vector<std::string> Rows(TExStringGrid& g) {
    std::vector<std::string> rows;
    for (int r = 0; r < g.RowCount(); ++r) {
        std::string row;
        for (int c = 0; c < g.ColCount(); ++c) {
            const std::string cell = StringToUtf8(g.Cells(c, r));
            row += (c ? " " : "") + (cell.empty() ? std::string(".") : cell);
        }
        rows.push_back(row);
    }
    return rows;
}

using TDoor = std::function<void(TExStringGrid&, const String& File)>;
struct TDoorCase {
    const char* Name;
    TDoor Under;  // while the editor is open
    std::vector<std::string> Want;
};

// Header A B K over rows r1 .. r5, the editor opened on column 1 of r3 and
// "TYPED" typed, the grid saved to File before; after the door the editor
// is closed and every hidden row and column shown.
template <class Grid>
void TakeTheDoor(const TDoorCase& c) {
    TempDir t;
    const String file = Utf8ToString(t.file("grid"));
    GridOnForm<Grid> f;
    TExStringGrid& g = *f.g;
    g.SetColCount(4);
    g.SetRowCount(6);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetOptions(g.Options() + TGridOptions{goEditing});
    const char16_t* keys[] = {u"e", u"d", u"c", u"b", u"a"};
    g.SetCells(1, 0, u"A");
    g.SetCells(2, 0, u"B");
    g.SetCells(3, 0, u"K");
    for (int r = 1; r <= 5; ++r) {
        g.SetCells(0, r, u"r" + IntToStr(r));
        g.SetCells(1, r, u"a" + IntToStr(r));
        g.SetCells(2, r, u"b" + IntToStr(r));
        g.SetCells(3, r, keys[r - 1]);
    }
    g.SaveToFile(file);
    TypeInto(f, 1, u"r3", u"TYPED");
    ASSERT_TRUE(g.EditorMode());

    c.Under(g, file);
    EXPECT_FALSE(g.EditorMode());
    g.HideInplaceEdit();
    Release(g);
    g.UnHideColumnsAll();

    EXPECT_EQ(Rows(g), c.Want);
}

// Every door that changes the grid's shape or order, taken with the editor
// open: the editor closes first, the typed text stays in its own cell (and
// leaves with it when its row or column goes), and nothing else is
// written. The key column K sorts the rows backwards. The column grid's
// columns follow its own column list.
TEST(ExGridOpenEditor, EveryDoorThatChangesTheShapeClosesTheEditorFirst) {
    const std::string head = ". A B K", r1 = "r1 a1 b1 e", r2 = "r2 a2 b2 d", r3 = "r3 TYPED b3 c",
                      r4 = "r4 a4 b4 b", r5 = "r5 a5 b5 a";
    const std::vector<std::string> same = {head, r1, r2, r3, r4, r5};
    const TDoorCase cases[] = {
        // Rows.
        {"a row above removed", [](TExStringGrid& g, const String&) { g.RemoveRows(1, 1); }, {head, r2, r3, r4, r5}},
        {"the edited row removed", [](TExStringGrid& g, const String&) { g.RemoveRows(3, 1); }, {head, r1, r2, r4, r5}},
        {"a row inserted above", [](TExStringGrid& g, const String&) { g.InsertRows(1, 1); },
         {head, ". . . .", r1, r2, r3, r4, r5}},
        {"a row moved from above to below", [](TExStringGrid& g, const String&) { g.MoveRow(1, 5); },
         {head, r2, r3, r4, r5, r1}},
        {"rows moved from above to below", [](TExStringGrid& g, const String&) { g.MoveRows(1, 5, 1); },
         {head, r2, r3, r4, r5, r1}},
        {"rows hidden", [](TExStringGrid& g, const String&) { g.HideRows(1, 3); }, same},
        {"the edited row filtered out",
         [](TExStringGrid& g, const String&) {
             g.Filter().GetColFilter(3)->SetCondition(u"e");
             g.SetFilterActive(true);
         },
         same},
        {"sorted",
         [](TExStringGrid& g, const String&) {
             g.SortSettings().SetColumn(3);
             g.QSort();
         },
         {head, r5, r4, r3, r2, r1}},
        // The file holds the grid as it was before the typing.
        {"loaded", [](TExStringGrid& g, const String& File) { g.LoadFromFile(File); },
         {head, r1, r2, "r3 a3 b3 c", r4, r5}},
        // Columns.
        {"the edited column moved right", [](TExStringGrid& g, const String&) { g.MoveColumn(1, 3); },
         {". B K A", "r1 b1 e a1", "r2 b2 d a2", "r3 b3 c TYPED", "r4 b4 b a4", "r5 b5 a a5"}},
        {"a column moved before the edited one", [](TExStringGrid& g, const String&) { g.MoveColumn(3, 1); },
         {". K A B", "r1 e a1 b1", "r2 d a2 b2", "r3 c TYPED b3", "r4 b a4 b4", "r5 a a5 b5"}},
        {"a column inserted before the edited one", [](TExStringGrid& g, const String&) { g.InsertCols(1, 1); },
         {". . A B K", "r1 . a1 b1 e", "r2 . a2 b2 d", "r3 . TYPED b3 c", "r4 . a4 b4 b", "r5 . a5 b5 a"}},
        {"a column added", [](TExStringGrid& g, const String&) { g.AddColumn(); },
         {". A B K .", "r1 a1 b1 e .", "r2 a2 b2 d .", "r3 TYPED b3 c .", "r4 a4 b4 b .", "r5 a5 b5 a ."}},
        {"a column after the edited one removed", [](TExStringGrid& g, const String&) { g.RemoveCols(2, 1); },
         {". A K", "r1 a1 e", "r2 a2 d", "r3 TYPED c", "r4 a4 b", "r5 a5 a"}},
        {"the edited column removed", [](TExStringGrid& g, const String&) { g.RemoveCols(1, 1); },
         {". B K", "r1 b1 e", "r2 b2 d", "r3 b3 c", "r4 b4 b", "r5 b5 a"}},
        {"a column hidden", [](TExStringGrid& g, const String&) { g.HideColumn(2); }, same},
        // Counts: what a lower count cut off does not come back.
        {"a column cut off and grown again",
         [](TExStringGrid& g, const String&) {
             g.SetColCount(3);
             g.SetColCount(4);
         },
         {". A B .", "r1 a1 b1 .", "r2 a2 b2 .", "r3 TYPED b3 .", "r4 a4 b4 .", "r5 a5 b5 ."}},
        {"columns grown", [](TExStringGrid& g, const String&) { g.SetColCount(5); },
         {". A B K .", "r1 a1 b1 e .", "r2 a2 b2 d .", "r3 TYPED b3 c .", "r4 a4 b4 b .", "r5 a5 b5 a ."}},
        {"a row cut off and grown again",
         [](TExStringGrid& g, const String&) {
             g.SetRowCount(5);
             g.SetRowCount(6);
         },
         {head, r1, r2, r3, r4, ". . . ."}},
        {"the edited row cut off and grown again",
         [](TExStringGrid& g, const String&) {
             g.SetRowCount(3);
             g.SetRowCount(6);
         },
         {head, r1, r2, ". . . .", ". . . .", ". . . ."}},
        {"rows grown", [](TExStringGrid& g, const String&) { g.SetRowCount(7); },
         {head, r1, r2, r3, r4, r5, ". . . ."}},
        // Selections removed.
        {"rows above chosen and removed",
         [](TExStringGrid& g, const String&) {
             g.SelectRows(1, 2);
             g.RemoveSelectedRows();
         },
         {head, r3, r4, r5}},
        {"the edited row chosen and removed",
         [](TExStringGrid& g, const String&) {
             g.SelectRows(3, 1);
             g.RemoveSelectedRows();
         },
         {head, r1, r2, r4, r5}},
        {"columns after the edited one chosen and removed",
         [](TExStringGrid& g, const String&) {
             g.SelectCols(2, 2);
             g.RemoveSelectedCols();
         },
         {". A", "r1 a1", "r2 a2", "r3 TYPED", "r4 a4", "r5 a5"}},
    };
    for (const TDoorCase& c : cases) {
        {
            SCOPED_TRACE(std::string("string grid: ") + c.Name);
            TakeTheDoor<TExStringGrid>(c);
        }
        SCOPED_TRACE(std::string("column grid: ") + c.Name);
        TakeTheDoor<TExColumnGrid>(c);
    }
}

// The edit closed under a change of the rows marks its own row modified,
// wherever that row goes, and no other.
TEST(ExGridOpenEditor, TheEditClosedUnderAChangeMarksItsOwnRowModified) {
    struct TCase {
        const char* Name;
        TAct Under;
        int Marked;  // the display row r3 stands on afterwards
    };
    const TCase cases[] = {
        {"a row inserted above", [](TExStringGrid& g) { g.InsertRows(1, 1); }, 4},
        {"a row removed above", [](TExStringGrid& g) { g.RemoveRows(1, 1); }, 2},
        {"a row moved from above to below", [](TExStringGrid& g) { g.MoveRow(1, 5); }, 2},
        {"a column inserted", [](TExStringGrid& g) { g.InsertCols(1, 1); }, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        GridOnForm<> f;
        TExStringGrid& g = *f.g;
        Lay(g, {});
        g.SetRowCount(7);
        g.ShowModified().SetEnabled(true);
        TypeInto(f, 1, u"r3", u"TYPED");
        ASSERT_TRUE(g.EditorMode());

        c.Under(g);
        g.HideInplaceEdit();

        for (int r = 1; r < g.RowCount(); ++r)
            EXPECT_EQ(g.RowModified(r), r == c.Marked) << "row " << StringToUtf8(g.Cells(0, r));
    }
}

// A load replaces the cells, the typed one too: the editor closed after it
// writes nothing into a loaded row.
TEST(ExGridOpenEditor, ALoadUnderTheOpenEditorKeepsTheLoadedTexts) {
    using TFile = std::function<void(TExStringGrid&, const String&)>;
    struct TCase {
        const char* Name;
        TFile Save, Load;
    };
    const TCase cases[] = {
        {"CSV", [](TExStringGrid& g, const String& f) { g.SaveToCSV(f); },
         [](TExStringGrid& g, const String& f) { g.LoadFromCSV(f); }},
        {"the own text file", [](TExStringGrid& g, const String& f) { g.SaveToFile(f); },
         [](TExStringGrid& g, const String& f) { g.LoadFromFile(f); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir t;
        const String file = Utf8ToString(t.file("grid"));
        GridOnForm<> f;
        TExStringGrid& g = *f.g;
        Lay(g, {});
        c.Save(g, file);
        TypeInto(f, 1, u"r6", u"TYPED");
        ASSERT_TRUE(g.EditorMode());

        c.Load(g, file);
        g.HideInplaceEdit();

        ASSERT_EQ(g.RowCount(), 11);
        for (int r = 1; r <= 10; ++r) {
            EXPECT_EQ(StringToUtf8(g.Cells(0, r)), "r" + std::to_string(r));
            EXPECT_EQ(StringToUtf8(g.Cells(1, r)), "t" + std::to_string(r));
        }
    }
}

// Column 2 of rows 4 and 5 merged; the texts are "c<row>". The edit goes
// into the row named r5 of column 2, opened there as a user does.
TEST(ExGridOpenEditor, AnEditInAMergedAreaStaysInsideTheAreaWhateverItsRowsDo) {
    struct TCase {
        const char* Name;
        TAct Change;        // before the editor opens
        const char* Reads;  // what the editor opens with
        const char* Holds;  // the row whose column 2 takes the typed text
    };
    const TCase cases[] = {
        {"the area whole", [](TExStringGrid&) {}, "c4", "r4"},
        {"a row above the area hidden", [](TExStringGrid& g) { g.HideRow(2); }, "c4", "r4"},
        // Its base out of view, the cell stands for itself.
        {"the base row hidden", [](TExStringGrid& g) { g.HideRow(4); }, "c5", "r5"},
        {"the base row filtered out",
         [](TExStringGrid& g) {
             g.SetCells(1, 4, u"x");
             g.Filter().GetColFilter(1)->SetCondition(u"t*");
             g.SetFilterActive(true);
         },
         "c5", "r5"},
        {"the base row removed", [](TExStringGrid& g) { g.RemoveRows(4, 1); }, "c5", "r5"},
        {"a row inserted inside the area", [](TExStringGrid& g) { g.InsertRows(5, 1); }, "c5", "r5"},
        // Rows 2 and 3 merged too: with rows 3 and 4 gone, rows 2 and 5 meet,
        // and row 5's offset leads to the other area's base.
        {"another area's base where the base was, rows hidden",
         [](TExStringGrid& g) {
             g.MergeCells(2, 2, 1, 2);
             g.HideRows(3, 4);
         },
         "c5", "r5"},
        {"another area's base where the base was, rows removed",
         [](TExStringGrid& g) {
             g.MergeCells(2, 2, 1, 2);
             g.RemoveRows(3, 2);
         },
         "c5", "r5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        GridOnForm<> f;
        TExStringGrid& g = *f.g;
        Lay(g, {});
        for (int r = 1; r <= 10; ++r) g.SetCells(2, r, u"c" + IntToStr(r));
        g.MergeCells(2, 4, 1, 2);
        c.Change(g);
        const int d = Shown(g, u"r5");
        ASSERT_GE(d, 0);
        EXPECT_EQ(StringToUtf8(g.GetCellEx(2, d)), c.Reads);

        g.SetFocus();
        g.MoveColRow(2, d, true, false);
        g.ShowInplaceEdit();
        ASSERT_TRUE(g.InplaceEditor());
        EXPECT_EQ(StringToUtf8(g.InplaceEditor()->Text()), c.Reads);
        SimulateText(u"NEW");
        g.HideInplaceEdit();
        Release(g);

        for (int r = 1; r < g.RowCount(); ++r) {
            const std::string name = StringToUtf8(g.Cells(0, r));
            if (name.empty()) continue;
            const std::string want = name == c.Holds ? "NEW" : "c" + name.substr(1);
            EXPECT_EQ(StringToUtf8(g.Cells(2, r)), want) << "row " << name;
        }
    }
}

}  // namespace
