// Undo and redo after the grid's structure changed: each text goes back
// into the cell it was taken from, wherever that cell went, and never into
// another one.

#include "GridTestFiles.h"

#include "grid/ExGrid.h"
#include "grid/ExGridTools.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/Clipboard.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Every stored cell as "r<row>c<column>", the grid's real columns and shown rows.
using TStore = std::vector<std::vector<String>>;

// The grid a load's file is written from: 6 x 7 cells that name their place.
void Fill_File_Grid(TExStringGrid& file) {
    // The texts start with F, so any cell a load wrote can be told apart from the fixture's
    // "r<row>c<column>" texts and from the pasted P1 to P4. The load tests check that cell (2, 3)
    // holds "F3c2".
    file.SetColCount(6);
    file.SetRowCount(7);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 6; ++c) file.SetCellEx(c, r, u"F" + IntToStr(r) + u"c" + IntToStr(c));
}

// The fixture grid holds a 2 x 2 paste that undo can take back. Each test case builds a fresh one,
// so no case sees another's structure or history.
struct TPasted {
    TExStringGrid grid{nullptr};
    TExGridUndoRedo undo{nullptr};
    // The pasted texts and what their cells held before.
    const std::map<String, String> was{{u"P1", u"r3c2"}, {u"P2", u"r3c3"}, {u"P3", u"r4c2"}, {u"P4", u"r4c3"}};

    // Texts are written before the undo object is attached, so the fill is not part of the
    // history. The paste is the one step a later Undo is expected to take back.
    TPasted() {
        grid.SetColCount(6);
        grid.SetRowCount(7);
        grid.SetOptions(grid.Options() + TGridOptions{goEditing});
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 6; ++c) grid.SetCellEx(c, r, u"r" + IntToStr(r) + u"c" + IntToStr(c));
        grid.SetUndoRedo(&undo);
        int rows = 0, cols = 0;
        // Tabs separate columns and CRLF separates rows. Starting at column 2, row 3, the four
        // texts land at (2,3), (3,3), (2,4) and (3,4), which are the cells listed in was.
        grid.Tools().PasteText(2, 3, rows, cols, u"P1\tP2\r\nP3\tP4\r\n");
    }
    // Members are destroyed in reverse declaration order, so undo goes before grid. Detaching it
    // here keeps the grid from pointing at a destroyed undo object.
    ~TPasted() { grid.SetUndoRedo(nullptr); }

    // The row count comes from RowCount and the column count from TotalColCount. The snapshot
    // therefore has the shown rows of every real column, which is the view that both undo
    // expectations and redo expectations are compared against.
    TStore Store() {
        TStore s(std::size_t(grid.RowCount()));
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.TotalColCount(); ++c) s[std::size_t(r)].push_back(grid.GetGridCell(c, r));
        return s;
    }
    // The store with every pasted text still there taken back, but those of Kept.
    TStore Undone(TStore S, const std::vector<String>& Kept = {}) const {
        for (auto& row : S)
            for (String& cell : row)
                if (auto it = was.find(cell); it != was.end() && std::find(Kept.begin(), Kept.end(), cell) == Kept.end())
                    cell = it->second;
        return S;
    }
};

// Each row becomes one line of space-separated cells, with "-" for an empty cell. Comparing these
// strings makes a failing EXPECT_EQ print both grids in full.
std::string Show(const TStore& S) {
    std::string out;
    for (const auto& row : S) {
        for (const String& cell : row) out += " " + (cell.empty() ? std::string("-") : StringToUtf8(cell));
        out += "\n";
    }
    return out;
}

// For each case the structure is changed after the paste and a snapshot is taken. Undo must equal
// that snapshot with the pasted texts mapped back, and redo must equal the snapshot exactly.
TEST(ExGridUndoStructure, UndoAndRedoFollowTheCellsThroughEveryChangeOfStructure) {
    struct TCase {
        const char* Name;
        std::function<void(TExStringGrid&)> Change;
        // Pasted texts whose cells left their rows: undo no longer knows them.
        std::vector<String> Kept = {};
    };
    // All earlier conditions are cleared first, so only the one condition given here decides which
    // rows are shown.
    auto filter = [](TExStringGrid& g, int Col, const String& Condition) {
        g.Filter().Clear();
        g.Filter().GetColFilter(Col)->SetCondition(Condition);
        g.SetFilterActive(true);
    };
    const TCase cases[] = {
        {"a row inserted above", [](TExStringGrid& g) { g.InsertRows(1, 1); }},
        {"a row inserted between the pasted ones", [](TExStringGrid& g) { g.InsertRows(4, 1); }},
        {"a row removed above", [](TExStringGrid& g) { g.RemoveRows(1, 1); }},
        {"a pasted row removed: its cells are gone", [](TExStringGrid& g) { g.RemoveRows(3, 1); }},
        {"a pasted row removed and a new one inserted in its place",
         [](TExStringGrid& g) {
             // The new row 3 is a different, empty row. Undo must leave it empty rather than write
             // "r3c2" into it, and Undone leaves it alone because it holds no pasted text.
             g.RemoveRows(3, 1);
             g.InsertRows(3, 1);
         }},
        {"every row removed, the last one left over emptied",
         [](TExStringGrid& g) {
             // With 7 rows this removes rows 5 and 6, then rows 0 to 2, then the two rows left,
             // which held the paste. The case name says one emptied row stays over. The snapshot
             // then has no pasted text, so undo must write nothing.
             g.RemoveRows(5, 2);
             g.RemoveRows(0, 3);
             g.RemoveRows(0, 2);
         }},
        {"a row moved from below to above", [](TExStringGrid& g) { g.MoveRow(6, 1); }},
        {"a pasted row moved down", [](TExStringGrid& g) { g.MoveRow(3, 6); }},
        {"two rows swapped", [](TExStringGrid& g) { g.SwapRows(1, 4); }},
        {"sorted by a pasted column", [](TExStringGrid& g) { g.Tools().Sort(2, sdDescending); }},
        {"sorted by another column", [](TExStringGrid& g) { g.Tools().Sort(1, sdDescending); }},
        {"a pasted column sorted alone",
         [](TExStringGrid& g) {
             // Only column 2's cells are reordered, so P1 and P3 leave the rows of their step.
             // They are listed as Kept, and undo is expected to restore only P2 and P4.
             g.SortSettings().SetSingleColumn(true);
             g.Tools().Sort(2, sdAscending);
         },
         {u"P1", u"P3"}},
        {"a column inserted in front", [](TExStringGrid& g) { g.InsertCols(1, 1); }},
        {"a column inserted between the pasted ones", [](TExStringGrid& g) { g.InsertCols(3, 1); }},
        {"a column removed in front", [](TExStringGrid& g) { g.RemoveCols(1, 1); }},
        {"a pasted column removed: its cells are gone", [](TExStringGrid& g) { g.RemoveCols(2, 1); }},
        {"a pasted column removed and a new one inserted in its place",
         [](TExStringGrid& g) {
             g.RemoveCols(2, 1);
             g.InsertCols(2, 1);
         }},
        {"a column moved to the front", [](TExStringGrid& g) { g.MoveColumn(5, 1); }},
        {"a pasted column moved to the end", [](TExStringGrid& g) { g.MoveColumn(2, 5); }},
        {"two columns swapped", [](TExStringGrid& g) { g.SwapColumns(1, 3); }},
        {"a column in front hidden", [](TExStringGrid& g) { g.HideColumn(1); }},
        {"a row in front hidden", [](TExStringGrid& g) { g.HideRow(1); }},
        {"a filter hides a row in front", [&](TExStringGrid& g) { filter(g, 1, u"!r1c1"); }},
        {"a pasted row hidden, a row in front removed, the pasted row shown again",
         [](TExStringGrid& g) {
             // Row 1 is removed while the pasted row is hidden, so the pasted cells move up out of
             // view. Undo must follow them once they are shown again.
             g.HideRow(3);
             g.RemoveRows(1, 1);
             g.UnHideRowsAll();
         }},
        {"the columns cut through the paste and grown again",
         [](TExStringGrid& g) {
             // Cutting the grid down to 3 columns drops columns 3 to 5 along with P2 and P4. The
             // regrown columns are new and empty, so only P1 and P3 are taken back.
             g.SetColCount(3);
             g.SetColCount(6);
         }},
        {"the rows cut off with the paste and grown again",
         [](TExStringGrid& g) {
             // Three rows drop rows 3 to 6 and every pasted cell with them. The regrown rows hold
             // nothing pasted, so undo is expected to change nothing.
             g.SetRowCount(3);
             g.SetRowCount(7);
         }},
    };
    for (const TCase& c : cases) {
        TPasted p;
        c.Change(p.grid);
        // The snapshot is taken before Undo and serves both as the base for the undo expectation
        // and as the exact redo expectation.
        const TStore changed = p.Store();
        p.undo.Undo();
        EXPECT_EQ(Show(p.Store()), Show(p.Undone(changed, c.Kept))) << c.Name << ": undo";
        p.undo.Redo();
        EXPECT_EQ(Show(p.Store()), Show(changed)) << c.Name << ": redo";
    }
}

// A step with a cell in a row out of view waits for the row: undo writes
// nothing while it is hidden, and takes the whole step back once it shows.
TEST(ExGridUndoStructure, AStepWithAHiddenRowWaitsUntilTheRowIsShown) {
    struct TCase {
        const char* Name;
        std::function<void(TExStringGrid&)> Hide, Show;
    } cases[] = {
        {"filtered out",
         [](TExStringGrid& g) {
             // This is a fresh grid with no earlier condition, so the single condition on column 1
             // filters out row 3, one of the pasted rows, as the case name says.
             g.Filter().GetColFilter(1)->SetCondition(u"!r3c1");
             g.SetFilterActive(true);
         },
         [](TExStringGrid& g) { g.SetFilterActive(false); }},
        {"hidden", [](TExStringGrid& g) { g.HideRow(3); }, [](TExStringGrid& g) { g.UnHideRow(3); }},
    };
    for (const TCase& c : cases) {
        TPasted p;
        const TStore pasted = p.Store();
        c.Hide(p.grid);
        // The store covers shown rows only, so this snapshot lacks row 3 while it is out of view.
        const TStore hidden = p.Store();
        p.undo.Undo();
        EXPECT_EQ(Show(p.Store()), Show(hidden)) << c.Name;
        // The step is kept while it waits, not dropped.
        EXPECT_TRUE(p.undo.CanUndo()) << c.Name;
        c.Show(p.grid);
        // Showing the row does not carry out the undo that was asked for while it was hidden. The
        // grid still holds the paste, and the step needs a fresh Undo.
        EXPECT_EQ(Show(p.Store()), Show(pasted)) << c.Name;
        p.undo.Undo();
        EXPECT_EQ(Show(p.Store()), Show(p.Undone(pasted))) << c.Name;
        c.Hide(p.grid);
        // Redo is kept back the same way, and showing the row again does not carry it out.
        p.undo.Redo();  // waits as well
        c.Show(p.grid);
        EXPECT_EQ(Show(p.Store()), Show(p.Undone(pasted))) << c.Name;
        p.undo.Redo();
        // Once the row is shown, the waiting Redo writes the whole paste back.
        EXPECT_EQ(Show(p.Store()), Show(pasted)) << c.Name;
    }
}

// A paste, drop or cut made while a filter holds a row out of the range
// changes the shown rows only; undo and redo give back what was there,
// with the filter still on and after it is taken off.
TEST(ExGridUndoStructure, UndoOfAPasteDropOrCutUnderAFilterGivesBackWhatWasThere) {
    struct TCase {
        const char* Name;
        std::function<void(TExStringGrid&)> Change;  // at shown places; row 2 is filtered out
    } cases[] = {
        {"a text paste over the filtered row",
         [](TExStringGrid& g) {
             int rows = 0, cols = 0;
             // The three text rows start at shown row 1, so the paste spans the filtered row 2.
             // Per the test's claim, only shown rows receive text.
             g.Tools().PasteText(2, 1, rows, cols, u"P1\tP2\r\nP3\tP4\r\nP5\tP6\r\n");
         }},
        {"a drop of cells from below the filtered row onto it",
         [](TExStringGrid& g) {
             // The block at (3,3) to (4,4) is saved and then dropped at (1,1), over the filtered
             // row.
             TMemoryStream s;
             g.Tools().SaveRectToBinStream(TGridRect{3, 3, 4, 4}, s);
             // The stream is rewound so the load reads from the first byte the save wrote.
             s.SetPosition(0);
             g.Tools().LoadAtPointFromBinStream(TPoint{1, 1}, s);
         }},
        {"a cut across the filtered row",
         [](TExStringGrid& g) {
             // The selected range crosses the filtered row 2, which the cut must leave untouched.
             g.SetSelection(TGridRect{2, 1, 3, 3});
             g.Tools().CutSelectionToClipboard();
         }},
    };
    auto filterOn = [](TExStringGrid& g) {
        g.Filter().Clear();
        g.Filter().GetColFilter(1)->SetCondition(u"!r2c1");
        g.SetFilterActive(true);
    };
    for (const TCase& c : cases) {
        TExStringGrid g(nullptr);
        TExGridUndoRedo undo(nullptr);
        g.SetColCount(6);
        g.SetRowCount(7);
        g.SetOptions(g.Options() + TGridOptions{goEditing});
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 6; ++col) g.SetCellEx(col, r, u"r" + IntToStr(r) + u"c" + IntToStr(col));
        // The store lambda matches TPasted::Store, applied to this local grid.
        auto store = [&g] {
            TStore s(std::size_t(g.RowCount()));
            for (int r = 0; r < g.RowCount(); ++r)
                for (int col = 0; col < g.TotalColCount(); ++col) s[std::size_t(r)].push_back(g.GetGridCell(col, r));
            return s;
        };
        // This snapshot is taken before undo is attached and before the filter is set, so it holds
        // every row as first written.
        const TStore whole = store();
        g.SetUndoRedo(&undo);
        filterOn(g);
        const TStore shownBefore = store();
        c.Change(g);
        const TStore shownAfter = store();
        // The change must alter the shown rows; otherwise the undo and redo checks below would
        // pass without testing anything.
        ASSERT_NE(Show(shownAfter), Show(shownBefore)) << c.Name;
        undo.Undo();
        EXPECT_EQ(Show(store()), Show(shownBefore)) << c.Name << ": undo under the filter";
        undo.Redo();
        EXPECT_EQ(Show(store()), Show(shownAfter)) << c.Name << ": redo under the filter";
        g.SetFilterActive(false);
        const TStore wholeAfter = store();
        // Row 2 of the unfiltered grid must still match its first contents, whichever change ran.
        EXPECT_EQ(wholeAfter[2], whole[2]) << c.Name << ": the filtered row is untouched";
        undo.Undo();
        EXPECT_EQ(Show(store()), Show(whole)) << c.Name << ": undo after the filter";
        undo.Redo();
        EXPECT_EQ(Show(store()), Show(wholeAfter)) << c.Name << ": redo after the filter";
        // undo was declared after g and is destroyed first, so it is detached before the end of
        // the scope.
        g.SetUndoRedo(nullptr);
    }
    // Clearing the system clipboard means the text from the cut case does not outlive the test.
    OleSetClipboard(nullptr);
}

// A load replaces the cells it reads into: what undo knew of them before
// is over, and neither undo nor redo writes an earlier text into a loaded
// cell. Records inserted after the rows replace nothing: the paste above
// them is still taken back and done again.
TEST(ExGridUndoStructure, ALoadEndsTheUndoHistoryOfTheCellsItReplaced) {
    struct TLoad {
        const char* Name;
        // Writes the file from the grid of the file's texts, then reads it into the pasted grid.
        std::function<void(TExStringGrid& File, const TempDir&)> Write;
        std::function<void(TExStringGrid& Grid, TExStringGrid& File, const TempDir&)> Load;
        // Replaces is false only for a load that adds rows without writing into the pasted cells.
        bool Replaces = true;
    };
    // Each file name is placed under the case's temporary directory and converted to the grid's
    // string type.
    auto path = [](const TempDir& t, const char* Name) { return Utf8ToString(t.file(Name)); };
    const TLoad loads[] = {
        {"own text file", [&](TExStringGrid& f, const TempDir& t) { f.Tools().SaveToFile(path(t, "f.txt")); },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) { g.Tools().LoadFromFile(path(t, "f.txt")); }},
        {"own text stream", [&](TExStringGrid& f, const TempDir& t) { SaveStreamFile(f, path(t, "f.stream")); },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) { LoadStreamFile(g, path(t, "f.stream")); }},
        {"another grid assigned", [](TExStringGrid&, const TempDir&) {},
         [](TExStringGrid& g, TExStringGrid& f, const TempDir&) { g.Assign(&f); }},
        {"CSV", [&](TExStringGrid& f, const TempDir& t) { f.Tools().SaveToCSV(path(t, "f.csv")); },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) { g.Tools().LoadFromCSV(path(t, "f.csv")); }},
        {"CSV stream", [&](TExStringGrid& f, const TempDir& t) { f.Tools().SaveToCSV(path(t, "f.csv")); },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) {
             TMemoryStream s;
             s.LoadFromFile(path(t, "f.csv"));
             s.SetPosition(0);
             g.Tools().LoadFromCSVStream(s);
         }},
        {"fixed width",
         [&](TExStringGrid& f, const TempDir& t) {
             TIntList widths(0, 0);
             for (int c = 0; c < f.ColCount(); ++c) widths.Add(5);
             f.Tools().SaveToFixed(path(t, "f.fix"), widths);
         },
         [&](TExStringGrid& g, TExStringGrid& f, const TempDir& t) {
             // Positions are 1-based field starts, with one extra entry to mark the end. For 6
             // columns they are 1, 6, 11, 16, 21, 26 and 31, which match the width of 5 used by
             // the save and fit four-character texts such as F3c2.
             TIntList positions(0, 0);
             for (int c = 0; c <= f.ColCount(); ++c) positions.Add(1 + 5 * c);
             g.Tools().LoadFromFixed(path(t, "f.fix"), positions);
         }},
        {"XML",
         [&](TExStringGrid& f, const TempDir& t) {
             f.Tools().SaveToXML(path(t, "f.xml"), u"LIST", u"REC", nullptr, true);
         },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) {
             g.Tools().LoadFromXML(path(t, "f.xml"), false, false);
         }},
        {"workbook", [&](TExStringGrid& f, const TempDir& t) { f.Tools().SaveToXLS(path(t, "f.xlsx")); },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) { g.Tools().LoadFromXLS(path(t, "f.xlsx")); }},
        {"binary file", [&](TExStringGrid& f, const TempDir& t) { f.SaveToBinFile(path(t, "f.bin")); },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) { g.LoadFromBinFile(path(t, "f.bin")); }},
        {"database",
         [](TExStringGrid&, const TempDir& t) {
             // The table gets 6 rows by 5 columns, built from the file grid's texts for rows 1 to
             // 6 and columns 1 to 5. Its third record's second value is "F3c2", the text checked
             // at cell (2, 3).
             std::string sql = "CREATE TABLE t (a TEXT, b TEXT, c TEXT, d TEXT, e TEXT);";
             for (int r = 1; r < 7; ++r) {
                 sql += "INSERT INTO t VALUES (";
                 for (int c = 1; c < 6; ++c) sql += std::string(c > 1 ? ", " : "") + "'F" + std::to_string(r) + "c" + std::to_string(c) + "'";
                 sql += ");";
             }
             ASSERT_TRUE(MakeDatabase(Utf8ToString(t.path()), u"f.db", sql));
         },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) { g.Tools().LoadFromMDBTable(path(t, "f.db"), u"t"); }},
        {"CSV records inserted after the rows",
         [&](TExStringGrid& f, const TempDir& t) { f.Tools().SaveToCSV(path(t, "f.csv")); },
         [&](TExStringGrid& g, TExStringGrid&, const TempDir& t) { g.Tools().InsertFromCSV(path(t, "f.csv")); },
         false},
    };
    for (const TLoad& l : loads) {
        SCOPED_TRACE(l.Name);
        // Each load gets its own temporary directory, so no case reads another case's file.
        TempDir t;
        TExStringGrid file(nullptr);
        Fill_File_Grid(file);
        l.Write(file, t);
        TPasted p;
        l.Load(p.grid, file, t);
        const TStore loaded = p.Store();
        // ASSERT stops the case if the load did not reach cell (2, 3), so the undo check never
        // runs on a grid that was not loaded.
        ASSERT_EQ(loaded[3][2], l.Replaces ? String(u"F3c2") : String(u"P1"));
        p.undo.Undo();
        // After a replacing load, undo must change nothing. After an appending load, undo must
        // take back exactly the pasted cells.
        EXPECT_EQ(Show(p.Store()), Show(l.Replaces ? loaded : p.Undone(loaded))) << "undo";
        p.undo.Redo();
        EXPECT_EQ(Show(p.Store()), Show(loaded)) << "redo";
    }
}

// A load that stops part way, at a line it cannot read or a cell its
// OnLoadCell refuses, has replaced the cells it wrote before: neither undo
// nor redo writes an earlier text into them, whichever reader stopped. A
// reader that finds the bad line before it writes (Refused) leaves the grid
// and its history as they were.
TEST(ExGridUndoStructure, ALoadThatStopsPartWayEndsTheUndoHistoryOfTheCellsItWrote) {
    struct TLoad {
        const char* Name;
        // Writes the file from the grid of the file's texts, which holds one
        // text the grid refuses below the pasted rows.
        std::function<void(TExStringGrid& File, const TempDir&)> Write;
        std::function<void(TExStringGrid& Grid, const TempDir&)> Load;
        // Refused marks a reader that rejects the file before it writes any cell, so the paste and
        // its history stay as they were.
        bool Refused = false;
    };
    auto path = [](const TempDir& t, const char* Name) { return Utf8ToString(t.file(Name)); };
    const TLoad loads[] = {
        {"own text file", [&](TExStringGrid& f, const TempDir& t) { f.Tools().SaveToFile(path(t, "f.txt")); },
         [&](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromFile(path(t, "f.txt")); }},
        {"own text file with a line that is no cell",
         [](TExStringGrid&, const TempDir& t) { t.write("f.txt", "6,7\r\n2,3,F3c2\r\n3,4,F4c3\r\nx,5,F5c1\r\n"); },
         [&](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromFile(path(t, "f.txt")); }, true},
        {"own text stream", [&](TExStringGrid& f, const TempDir& t) { SaveStreamFile(f, path(t, "f.stream")); },
         [&](TExStringGrid& g, const TempDir& t) { LoadStreamFile(g, path(t, "f.stream")); }},
        {"CSV", [&](TExStringGrid& f, const TempDir& t) { f.Tools().SaveToCSV(path(t, "f.csv")); },
         [&](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromCSV(path(t, "f.csv")); }},
        {"fixed width",
         [&](TExStringGrid& f, const TempDir& t) {
             TIntList widths(0, 0);
             // The fields are 8 wide because "refused" has seven characters and would be cut at 5.
             for (int c = 0; c < f.ColCount(); ++c) widths.Add(8);
             f.Tools().SaveToFixed(path(t, "f.fix"), widths);
         },
         [&](TExStringGrid& g, const TempDir& t) {
             TIntList positions(0, 0);
             // Positions 1, 9, 17 and so on up to 49 give six 8-wide fields plus the end mark.
             for (int c = 0; c <= 6; ++c) positions.Add(1 + 8 * c);
             g.Tools().LoadFromFixed(path(t, "f.fix"), positions);
         }},
        {"XML",
         [&](TExStringGrid& f, const TempDir& t) {
             f.Tools().SaveToXML(path(t, "f.xml"), u"LIST", u"REC", nullptr, true);
         },
         [&](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromXML(path(t, "f.xml"), false, false); }},
        {"workbook", [&](TExStringGrid& f, const TempDir& t) { f.Tools().SaveToXLS(path(t, "f.xlsx")); },
         [&](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromXLS(path(t, "f.xlsx")); }},
        {"binary file cut short",
         [&](TExStringGrid& f, const TempDir& t) {
             f.SaveToBinFile(path(t, "f.bin"));
             const std::string whole = t.read("f.bin");
             // Dropping the last 7 bytes makes the reader run out of data part way. This happens
             // after row 3 is written, since the case expects "F3c2" there.
             t.write("f.bin", whole.substr(0, whole.size() - 7));
         },
         [&](TExStringGrid& g, const TempDir& t) { g.LoadFromBinFile(path(t, "f.bin")); }},
        {"database",
         [](TExStringGrid& f, const TempDir& t) {
             std::string sql = "CREATE TABLE t (a TEXT, b TEXT, c TEXT, d TEXT, e TEXT);";
             for (int r = 1; r < 7; ++r) {
                 sql += "INSERT INTO t VALUES (";
                 for (int c = 1; c < 6; ++c)
                     sql += std::string(c > 1 ? ", " : "") + "'" + StringToUtf8(f.Cells(c, r)) + "'";
                 sql += ");";
             }
             ASSERT_TRUE(MakeDatabase(Utf8ToString(t.path()), u"f.db", sql));
         },
         [&](TExStringGrid& g, const TempDir& t) { g.Tools().LoadFromMDBTable(path(t, "f.db"), u"t"); }},
    };
    for (const TLoad& l : loads) {
        SCOPED_TRACE(l.Name);
        TempDir t;
        TExStringGrid file(nullptr);
        Fill_File_Grid(file);
        // The refused text sits in row 5, below pasted rows 3 and 4, so a reader that goes row by
        // row has written the paste's cells before it stops.
        file.SetCellEx(1, 5, u"refused");
        l.Write(file, t);
        TPasted p;
        // The handler throws for the one refused text, which lets the exception stop the load.
        p.grid.OnLoadCell = [](TObject*, int, int, String& Value) {
            if (Value == u"refused") throw Exception(u"The cell is refused");
        };
        // Each reader must pass the exception on to the caller, whether it came from the handler
        // or from a line the reader could not read.
        EXPECT_ANY_THROW(l.Load(p.grid, t));
        const TStore loaded = p.Store();
        // A reader that stopped part way has already replaced cell (2, 3). A Refused reader has
        // left P1 in it.
        ASSERT_EQ(loaded[3][2], l.Refused ? String(u"P1") : String(u"F3c2"));
        p.undo.Undo();
        // Cells the stopped load wrote keep their loaded texts through undo and redo. Only a
        // Refused load leaves the paste for undo to take back.
        EXPECT_EQ(Show(p.Store()), Show(l.Refused ? p.Undone(loaded) : loaded)) << "undo";
        p.undo.Redo();
        EXPECT_EQ(Show(p.Store()), Show(loaded)) << "redo";
    }
}

}  // namespace
