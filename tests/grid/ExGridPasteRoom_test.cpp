// A pasted text is counted before the grid changes: the grid grows once,
// to the counts the text needs, the lines below a grid that does not grow
// are counted without being read, and the cells a paste writes are a
// load's, held to what a load may hold. Every door of a text (a paste, the
// selection's text, a drop's check) keeps the same rule.

#include "grid/ExGrid.h"

#include "framework/Clipboard.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/CheckedBuild.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A grid that notes how often its counts change and which rows a paste
// announced.
// The grid every paste here starts from: 4 x 4 and open to editing.
void EditableFourByFour(TExStringGrid& g) {
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetOptions(g.Options() + TGridOptions{goEditing});
}

class TNotingGrid : public TExStringGrid {
public:
    TNotingGrid() : TExStringGrid(nullptr) {}
    int SizeChanges = 0;
    long long Announced = 0;
    int LastAnnounced = -1;

protected:
    void SizeChanged(int OldColCount, int OldRowCount) override {
        ++SizeChanges;
        TExStringGrid::SizeChanged(OldColCount, OldRowCount);
    }
    void ImportNotification(int AState, int ARow) override {
        if (AState != 3) return;
        ++Announced;
        LastAnnounced = ARow;
    }
};

TGridRect At(int ACol, int ARow) {
    TGridRect g;
    g.Left = g.Right = ACol;
    g.Top = g.Bottom = ARow;
    return g;
}

String Lines(int Count, const String& Line) {
    const String line = Line + u"\r\n";
    String s;
    s.reserve(std::size_t(Count) * line.size());
    for (int i = 0; i < Count; ++i) s += line;
    return s;
}

// The doors a text comes in by.
enum class TDoor { Paste, SelectionText, DropCheck };

const char* Name(TDoor D) {
    switch (D) {
    case TDoor::Paste: return "pasted";
    case TDoor::SelectionText: return "as the selection's text";
    default: return "checked for a drop";
    }
}

void Put(TExStringGrid& G, TDoor D, int ACol, int ARow, const String& Text) {
    int rows = 0, cols = 0;
    switch (D) {
    case TDoor::Paste: G.Tools().PasteText(ACol, ARow, rows, cols, Text); break;
    case TDoor::SelectionText:
        G.SetSelection(At(ACol, ARow));
        G.Tools().SetSelectionAsText(Text);
        break;
    case TDoor::DropCheck: G.Tools().CheckPasteRoom(ACol, ARow, Text, 0); break;
    }
}

}  // namespace

// A paste of many lines grew the grid a row per line: 2^24 - 1 lines took
// more than a minute. It grows once to the counts the text needs (a run of
// full lines inserts its rows at once with paInsert), and the cells are
// where they were.
TEST(ExGridPasteRoom, TheGridGrowsOnceToTheCountsTheTextNeeds) {
    const struct {
        const char* Name;
        TDoor Door;
        bool Insert;
        String Text;
        int Cols, Rows;  // after the paste at (1, 1) into 4 x 4
    } cases[] = {
        {"lines", TDoor::Paste, false, Lines(500, u"a\tb"), 4, 501},
        {"lines and fields", TDoor::Paste, false, Lines(499, u"a") + u"a\tb\tc\td\te", 6, 501},
        {"inserted lines", TDoor::Paste, true, Lines(500, u"a\tb"), 4, 504},
        {"lines as the selection's text", TDoor::SelectionText, false, Lines(500, u"a\tb"), 4, 501},
        {"lines and fields as the selection's text", TDoor::SelectionText, false,
         Lines(499, u"a") + u"a\tb\tc\td\te", 6, 501},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TNotingGrid g;
        EditableFourByFour(g);
        if (c.Insert) g.Navigation().SetClipboardPasteAction(paInsert);
        g.SetCells(1, 2, u"old");
        g.SizeChanges = 0;
        Put(g, c.Door, 1, 1, c.Text);
        EXPECT_LE(g.SizeChanges, 2);
        EXPECT_EQ(g.ColCount(), c.Cols);
        EXPECT_EQ(g.RowCount(), c.Rows);
        EXPECT_EQ(g.Cells(1, 1), u"a");
        EXPECT_EQ(g.Cells(1, 500), u"a");
        EXPECT_EQ(g.Cells(2, 499), c.Cols == 4 ? u"b" : u"");
        // Replaced, or with paInsert moved below the inserted rows.
        EXPECT_EQ(g.Cells(1, c.Insert ? 502 : 2), c.Insert ? u"old" : u"a");
    }
}

// A paste of 2^24 + 1 lines into a 4 x 4 grid that does not grow split
// every line into a list of its own (half a gigabyte) to fill three rows.
// The lines below the grid are counted, not read: the paste reports them,
// and announces their rows, as before.
TEST(ExGridPasteRoom, LinesBelowAGridThatDoesNotGrowAreCountedNotRead) {
    const String text = Lines(GridExtentLimit + 1, u"a\tb");
    const struct {
        const char* Name;
        int Row;
        const char16_t* Last;  // the text of the grid's last row
    } cases[] = {
        {"from the first data row", 1, u"a"},
        {"from below the grid", 9, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TNotingGrid g;
        EditableFourByFour(g);
        g.Navigation().SetAllowClipboardRowGrow(false);
        const PeakMemory peak;
        int rows = 0, cols = 0;
        const int fields = g.Tools().PasteText(1, c.Row, rows, cols, text);
        std::printf("the peak %lld MB higher\n", peak.Rise() >> 20);
        // The text's own 160 MB are the caller's: a list of its lines was 512 MB more.
        EXPECT_LT(peak.Rise(), (128LL << 20) * Checked_Build_Memory);
        EXPECT_EQ(fields, 2 * (GridExtentLimit + 1));
        EXPECT_EQ(rows, GridExtentLimit + 1);
        EXPECT_EQ(cols, 2);
        EXPECT_EQ(g.Announced, GridExtentLimit + 1);
        EXPECT_EQ(g.LastAnnounced, c.Row + GridExtentLimit);
        EXPECT_EQ(g.RowCount(), 4);
        EXPECT_EQ(g.ColCount(), 4);
        EXPECT_EQ(g.Cells(1, 3), c.Last);
        EXPECT_EQ(g.Cells(2, 3), c.Row == 1 ? u"b" : u"");
    }
}

// A paste's cells are a load's: the store keeps a row as wide as its last
// cell, and five rows ending at column 2^24 - 1 would take 2.5 GB. Each
// door refuses such a text as a load is refused, with the grid unchanged.
TEST(ExGridPasteRoom, APastePastWhatALoadMayHoldIsRefusedAsALoadIs) {
    for (const TDoor door : {TDoor::Paste, TDoor::SelectionText, TDoor::DropCheck}) {
        SCOPED_TRACE(Name(door));
        TExStringGrid g(nullptr);
        g.SetColCount(GridExtentLimit);
        g.SetRowCount(8);
        g.SetOptions(g.Options() + TGridOptions{goEditing});
        g.SetCells(1, 1, u"old");
        try {
            Put(g, door, GridExtentLimit - 2, 1, Lines(5, u"a\tb"));
            ADD_FAILURE() << "no error";
        } catch (const EExGridError& e) {
            EXPECT_EQ(e.Message().substr(0, 37), u"Grid too large for operation: loading");
            EXPECT_NE(e.Message().find(u"5 rows"), String::npos) << StringToUtf8(e.Message());
        }
        EXPECT_EQ(g.ColCount(), GridExtentLimit);
        EXPECT_EQ(g.RowCount(), 8);
        EXPECT_EQ(g.Cells(1, 1), u"old");
        EXPECT_EQ(g.Cells(GridExtentLimit - 2, 1), u"");
        EXPECT_EQ(g.Data().RowExtent(), 2);
    }
}

// 2^24 - 1 lines of one character, built once for the tests that take them (100 MB).
const String& LinesToTheLimit() {
    static const String text = Lines(GridExtentLimit - 1, u"a");
    return text;
}

// Each row that holds a cell costs the store and the grid a block of its
// own besides its cells: 2^24 - 1 lines of one character took 2 GB and
// seconds to paste, or to load as CSV, while the count of their cells
// alone let them through. Counted with their rows they are past what a
// load may hold, at column 0 too, and refused before the grid changes, at
// either door with the same message.
TEST(ExGridPasteRoom, LinesThatTakeMoreThanALoadMayHoldByTheirRowsAreRefusedAtEveryDoor) {
    static_assert((GridExtentLimit - 1LL) * (TExGridTools::LoadRowBytes + TExGridTools::LoadSlotBytes) >
                  TExGridTools::LoadSizeLimit);
    enum class TWay { Paste, CSV };
    const struct {
        const char* Name;
        TWay Way;
        int At;  // the paste's column and row
        const char16_t* Refusal;
    } cases[] = {
        // Row 1 keeps its two cells; the lines add a cell to each other row.
        {"pasted at (0, 0)", TWay::Paste, 0,
         u"Grid too large for operation: loading 16777215 rows as wide as their last cells (16777216 cells, 2 in the "
         u"widest row) takes more than the 2147483648 bytes a load may hold"},
        {"pasted at (1, 1)", TWay::Paste, 1,
         u"Grid too large for operation: loading 16777215 rows as wide as their last cells (33554430 cells, 2 in the "
         u"widest row) takes more than the 2147483648 bytes a load may hold"},
        {"loaded as CSV", TWay::CSV, 0,
         u"Grid too large for operation: loading 16777215 rows as wide as their last cells (16777216 cells, 2 in the "
         u"widest row) takes more than the 2147483648 bytes a load may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        EditableFourByFour(g);
        g.SetCells(1, 1, u"old");
        String message = u"taken";
        try {
            if (c.Way == TWay::Paste) {
                int rows = 0, cols = 0;
                g.Tools().PasteText(c.At, c.At, rows, cols, LinesToTheLimit());
            } else {
                TMemoryStream s;
                s.WriteBytes(StringToUtf8(LinesToTheLimit()));
                s.SetPosition(0);
                g.Tools().LoadFromCSVStream(s);
            }
        } catch (const EExGridError& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, String(c.Refusal));
        EXPECT_EQ(g.ColCount(), 4);
        EXPECT_EQ(g.RowCount(), 4);
        EXPECT_EQ(g.Cells(1, 1), u"old");
        EXPECT_EQ(g.Data().RowExtent(), 2);
        EXPECT_EQ(g.Data().SlotsInUse(), 2);
    }
}

// With paInsert a full line makes a row at its place and an empty line
// writes into the row that stands there: a run of full lines makes its
// rows at once, and the rows end as a row made per line would leave them.
TEST(ExGridPasteRoom, InsertedRowsStandWhereARowPerLineWouldPutThem) {
    const struct {
        const char* Name;
        const char16_t* Text;
        std::vector<String> Column;  // column 1 from row 0 on
    } cases[] = {
        {"a run", u"a\r\nb\r\nc", {u"1.0", u"a", u"b", u"c", u"1.1", u"1.2", u"1.3", u"1.4"}},
        {"runs around an empty line", u"a\r\n\r\nb\r\nc", {u"1.0", u"a", u"", u"b", u"c", u"1.2", u"1.3", u"1.4"}},
        {"an empty line first", u"\r\na\r\nb", {u"1.0", u"", u"a", u"b", u"1.2", u"1.3", u"1.4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(3);
        g.SetRowCount(5);
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 3; ++col) g.SetCells(col, r, IntToStr(col) + u"." + IntToStr(r));
        g.SetOptions(g.Options() + TGridOptions{goEditing});
        g.Navigation().SetClipboardPasteAction(paInsert);
        int rows = 0, cols = 0;
        g.Tools().PasteText(1, 1, rows, cols, c.Text);
        ASSERT_EQ(g.RowCount(), int(c.Column.size()));
        std::vector<String> column;
        for (int r = 0; r < g.RowCount(); ++r) column.push_back(g.Cells(1, r));
        EXPECT_EQ(column, c.Column);
    }
}
