// The counts a file or stream declares, the walks over a grid larger than
// its cells, the bytes a save counts before it writes, and a stream refused
// before it changes the grid.
#include "grid/ExGrid.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

TMemoryStream& Put(TMemoryStream& s, const String& Text) {
    s.WriteBytes(StringToUtf16LE(Text));
    s.SetPosition(0);
    return s;
}

// A grid of Cols x Rows with FixedCols and FixedRows and no cell.
void Shape(TExStringGrid& g, int Cols, int Rows, int FixedCols, int FixedRows) {
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(Cols);
    g.SetRowCount(Rows);
    g.SetFixedCols(FixedCols);
    g.SetFixedRows(FixedRows);
}

// Every stored text of the grid's first Cols x Rows cells, row by row.
std::vector<String> Texts(TExStringGrid& g, int Cols, int Rows) {
    std::vector<String> t;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) t.push_back(g.GetGridCell(c, r));
    return t;
}

// The own text format read from a file or from a stream.
struct TTextDoor {
    const char* Name;
    std::function<void(TExStringGrid&, const TempDir&, const String&)> Load;
};

std::vector<TTextDoor> TextDoors() {
    return {
        {"file",
         [](TExStringGrid& g, const TempDir& t, const String& Text) {
             t.write("g.txt", StringToUtf8(Text));
             g.Tools().LoadFromFile(P(t, "g.txt"));
         }},
        {"stream",
         [](TExStringGrid& g, const TempDir&, const String& Text) {
             TMemoryStream s;
             g.Tools().LoadFromStream(Put(s, Text));
         }},
    };
}

}  // namespace

// The head's counts are a hint, held to what the lines after it need (the
// last cell, a width line per column) and never below the grid's fixed rows
// and columns with one more. A head of a few bytes made a grid of 2^24 x
// 2^24 that every walk crawled through, or one whose save wrote gigabytes.
TEST(ExGridDeclaredSize, TheHeadsCountsGoNoFurtherThanTheLinesNeed) {
    struct TCase {
        const char16_t* Text;
        int FixedCols, FixedRows;
        int Cols, Rows;
    };
    const TCase cases[] = {
        {u"16777216,16777216\r\n", 0, 0, 1, 1},
        {u"16777215,16777215\r\n", 1, 1, 2, 2},
        {u"16384,2000\r\n", 0, 0, 1, 1},
        {u"16384,2000\r\n", 2, 3, 3, 4},
        {u"3,12262256\r\n0,0,a\r\n2,4,b\r\n", 0, 0, 3, 5},
        {u"16777216,16777216\r\n5,9,far\r\n", 0, 0, 6, 10},
        // Width lines hold columns as cells do; the head still caps both.
        {u"6,6\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\ncw 3,64\r\n1,1,x\r\n", 0, 0, 4, 2},
        {u"2,2\r\n0,0,a\r\n7,9,far\r\n", 0, 0, 2, 2},
        // A head within what the lines need is taken as it is.
        {u"4,3\r\n3,2,last\r\n", 0, 0, 4, 3},
        {u"4,3\r\n4,3,last\r\n", 1, 1, 5, 4},
    };
    TempDir t;
    for (const TTextDoor& d : TextDoors())
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(d.Name) + ": " + StringToUtf8(c.Text));
            TExStringGrid g(nullptr);
            Shape(g, 9, 9, c.FixedCols, c.FixedRows);
            g.Tools().SaveFixedCells = false;
            d.Load(g, t, c.Text);
            EXPECT_EQ(g.ColCount(), c.Cols);
            EXPECT_EQ(g.RowCount(), c.Rows);
        }
}

// What the grid writes it reads back: its cells, and its columns, for which
// it writes a width line each. Empty rows after the last cell are not in the
// file (it has no line for them), and a loaded grid ends at its last cell.
TEST(ExGridDeclaredSize, AGridsOwnFileAndStreamBringBackItsCellsAndColumns) {
    struct TCase {
        const char* Name;
        int FixedCols, FixedRows, LastCol, LastRow;
        bool SaveFixed;
    };
    const TCase cases[] = {
        {"no fixed cells", 0, 0, 3, 9, true},
        {"fixed cells saved", 1, 1, 2, 9, true},
        {"fixed cells left out", 1, 1, 2, 9, false},
        {"a cell in the last column and row", 1, 2, 7, 39, false},
    };
    TempDir t;
    for (const TCase& c : cases)
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (stream ? " (stream)" : " (file)"));
            TExStringGrid g(nullptr);
            Shape(g, 8, 40, c.FixedCols, c.FixedRows);
            g.Tools().SaveFixedCells = c.SaveFixed;
            for (int r = c.FixedRows; r <= c.LastRow; r += 3) g.SetCells(c.FixedCols + r % 5, r, u"r" + IntToStr(r));
            g.SetCells(c.LastCol, c.LastRow, u"last");
            g.SetColWidths(5, 91);
            TExStringGrid h(nullptr);
            Shape(h, 4, 4, c.FixedCols, c.FixedRows);
            h.Tools().SaveFixedCells = c.SaveFixed;
            if (stream) {
                TMemoryStream s;
                g.Tools().SaveToStream(s);
                s.SetPosition(0);
                h.Tools().LoadFromStream(s);
            } else {
                g.Tools().SaveToFile(P(t, "g.txt"));
                h.Tools().LoadFromFile(P(t, "g.txt"));
            }
            EXPECT_EQ(h.ColCount(), 8);
            EXPECT_EQ(h.RowCount(), c.LastRow + 1);
            EXPECT_EQ(h.ColWidths(5), 91);
            EXPECT_EQ(Texts(h, 8, c.LastRow + 1), Texts(g, 8, c.LastRow + 1));
        }
}

// A grid in memory copied to another is copied at its counts: they are its
// own, not a file's.
TEST(ExGridDeclaredSize, AssignKeepsTheSourcesCounts) {
    TExStringGrid g(nullptr);
    Shape(g, 6, 1000, 1, 1);
    g.SetCells(2, 3, u"x");
    TExStringGrid h(nullptr);
    Shape(h, 2, 2, 1, 1);
    h.Assign(&g);
    EXPECT_EQ(h.ColCount(), 6);
    EXPECT_EQ(h.RowCount(), 1000);
    EXPECT_EQ(h.GetGridCell(2, 3), u"x");
}

// A grid sized on purpose larger than its cells behaves as before: the walks
// over it end at its last cell, and what they do shows the same.
TEST(ExGridDeclaredSize, WalksOverRowsWithoutCellsShowTheSame) {
    const auto grid = [](TExStringGrid& g) {
        Shape(g, 5, 1000, 1, 1);
        g.SetCells(1, 1, u"alpha");
        g.SetCells(3, 2, u"beta");
        g.SetCells(2, 9, u"alpha");
        g.SetCells(4, 9, u"a much longer text than the others");
    };
    {
        TExStringGrid g(nullptr);
        grid(g);
        g.Clear();
        EXPECT_EQ(g.RowCount(), 1000);
        EXPECT_EQ(g.Data().RowExtent(), 0);
        grid(g);
        g.SetCells(0, 0, u"head");
        g.ClearNormalCells();
        EXPECT_EQ(g.RowCount(), 1000);
        EXPECT_EQ(g.GetGridCell(0, 0), u"head");
        EXPECT_EQ(g.GetGridCell(4, 9), u"");
    }
    struct TFind {
        const char* Name;
        const char16_t* Text;
        TFindParams Params;
        int Col, Row;
    };
    const TFind finds[] = {
        {"by columns", u"ALPHA", {}, 1, 1},
        {"by rows", u"BETA", {fnDirectionLeftRight}, 3, 2},
        {"backward by columns", u"ALPHA", {fnBackward}, 2, 9},
        {"backward by rows", u"ALPHA", {fnBackward, fnDirectionLeftRight}, 2, 9},
        {"none", u"GAMMA", {}, -1, -1},
        {"none backward", u"GAMMA", {fnBackward}, -1, -1},
        // An empty cell is found where the rows without cells begin.
        {"an empty cell", u"\"\"", {}, 1, 2},
        {"the last empty cell", u"\"\"", {fnBackward, fnDirectionLeftRight}, 4, 999},
    };
    for (const TFind& f : finds) {
        SCOPED_TRACE(f.Name);
        TExStringGrid g(nullptr);
        grid(g);
        const TPoint p = g.Tools().FindFirst(f.Text, f.Params);
        EXPECT_EQ(p.X, f.Col);
        EXPECT_EQ(p.Y, f.Row);
    }
    {
        // In column 2 every empty row after the first goes, those without
        // cells too, and the "alpha" below them stays.
        TExStringGrid g(nullptr);
        grid(g);
        g.RemoveDuplicates(2, false);
        EXPECT_EQ(g.RowCount(), 3);
        EXPECT_EQ(g.GetGridCell(1, 1), u"alpha");
        EXPECT_EQ(g.GetGridCell(2, 2), u"alpha");
        EXPECT_EQ(g.GetGridCell(3, 2), u"");
    }
    {
        // In column 1 the first empty row stays, the rest go.
        TExStringGrid g(nullptr);
        grid(g);
        g.RemoveDuplicates(1, false);
        EXPECT_EQ(g.RowCount(), 3);
        EXPECT_EQ(g.GetGridCell(3, 2), u"beta");
    }
    {
        // A column's width is its longest text's, the same as over the cells alone.
        TExStringGrid g(nullptr), h(nullptr);
        grid(g);
        grid(h);
        h.SetRowCount(11);
        g.AutoSizeCol(4, 0);
        h.AutoSizeCol(4, 0);
        EXPECT_EQ(g.ColWidths(4), h.ColWidths(4));
        EXPECT_GT(g.ColWidths(4), 64);
    }
}

// RemoveDuplicates keeps the first row of each text of the column and closes
// up the rest; the empty rows at the end go in one step, however many. Each
// row carries its label, its height and a recorded change that undo gives
// back where the row went. The grid's size changes once per row removed
// among the cells and once for the rows at the end.
class TSizeCountingGrid : public TExStringGrid {
public:
    TSizeCountingGrid() : TExStringGrid(nullptr) {}
    int SizeChanges = 0;

protected:
    void SizeChanged(int OldColCount, int OldRowCount) override {
        ++SizeChanges;
        TExStringGrid::SizeChanged(OldColCount, OldRowCount);
    }
};

TEST(ExGridDeclaredSize, RemoveDuplicatesKeepsTheFirstOfEachAndTakesTheEmptyEndAtOnce) {
    struct TCase {
        const char* Name;
        int Rows;
        std::vector<const char16_t*> Texts;  // column 1 from row 1; the rows after them are empty
        bool DoCase;
        int Current;            // the current row before
        std::vector<int> Kept;  // the rows left after the fixed one, by where they stood
        int CurrentAfter;
        int SizeChanges;
        int CellsChanges;
    };
    const TCase cases[] = {
        {"among the cells only", 6, {u"a", u"b", u"A", u"c", u"b"}, false, 4, {1, 2, 4}, 3, 2, 2},
        {"among the cells, case kept", 6, {u"a", u"b", u"A", u"c", u"b"}, true, 5, {1, 2, 3, 4}, 4, 1, 1},
        {"the empty end", 10, {u"a", u"b"}, false, 8, {1, 2, 3}, 3, 2, 2},
        {"among the cells and the empty end", 10, {u"a", u"b", u"a", u"c"}, false, 2, {1, 2, 4, 5}, 2, 3, 3},
        {"an empty row before the empty end", 8, {u"a", u"", u"b", u"a"}, false, 6, {1, 2, 3}, 3, 4, 4},
        {"the current row above the empty end", 10, {u"x", u"x", u"y"}, false, 3, {1, 3, 4}, 3, 3, 3},
        {"nothing to remove", 4, {u"a", u"b", u"c"}, false, 2, {1, 2, 3}, 2, 0, 0},
        {"the empty end of a grid sized to the limit", GridExtentLimit, {u"a", u"b", u"a"}, false, 2, {1, 2, 4}, 2, 3,
         3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSizeCountingGrid g;
        Shape(g, 3, c.Rows, 1, 1);
        const auto label = [](int r) { return u"row " + IntToStr(r); };
        for (int r = 1; r < int(c.Texts.size()) + 3 && r < c.Rows; ++r) {
            if (r <= int(c.Texts.size())) g.SetCells(1, r, c.Texts[size_t(r - 1)]);
            g.SetCells(2, r, label(r));
            g.SetRowHeights(r, 30 + r);
        }
        g.SetRow(c.Current);
        TExGridUndoRedo undo(nullptr);
        g.SetUndoRedo(&undo);
        const int last = c.Kept.back();
        undo.RegisterChange(2, last, u"before", label(last));
        int cellsChanges = 0;
        g.OnCellsChanged = [&](TObject*, TRect) { ++cellsChanges; };
        g.SizeChanges = 0;

        g.RemoveDuplicates(1, c.DoCase);

        EXPECT_EQ(g.SizeChanges, c.SizeChanges);
        EXPECT_EQ(cellsChanges, c.CellsChanges);
        ASSERT_EQ(g.RowCount(), int(c.Kept.size()) + 1);
        for (int i = 0; i < int(c.Kept.size()); ++i) {
            const int was = c.Kept[size_t(i)];
            EXPECT_EQ(g.GetGridCell(2, i + 1), label(was)) << i;
            EXPECT_EQ(g.GetGridCell(1, i + 1), was <= int(c.Texts.size()) ? c.Texts[size_t(was - 1)] : u"") << i;
            EXPECT_EQ(g.RowHeights(i + 1), 30 + was) << i;
        }
        EXPECT_EQ(g.Row(), c.CurrentAfter);
        undo.Undo();
        EXPECT_EQ(g.GetGridCell(2, int(c.Kept.size())), u"before");
        g.SetUndoRedo(nullptr);
    }
}

// A stream refused part way left the grid cut to its head's counts with the
// cells it had read. Everything that refuses it is found before the grid changes.
TEST(ExGridDeclaredSize, ARefusedStreamLeavesTheGridAsItWas) {
    struct TCase {
        const char16_t* Text;
        const char* Error;
    };
    const TCase cases[] = {
        {u"2,2\r\ncw 0,64\r\ncw 9,64\r\n0,0,a\r\n", "Grid index out of range"},
        {u"2,2\r\ncw -1,64\r\n0,0,a\r\n", "Grid index out of range"},
        {u"2,2\r\n0,0,a\r\ncw 9,64\r\n", "Grid index out of range"},
        {u"2,2\r\ncw x,64\r\n0,0,a\r\n", "conversion"},
        {u"2,2\r\ncw 0,wide\r\n0,0,a\r\n", "conversion"},
        {u"2,2\r\n0,0,a\r\n1,y,b\r\n", "conversion"},
        {u"2,2\r\n0,0,a\r\nz,1,b\r\n", "conversion"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Text));
        TExStringGrid g(nullptr);
        Shape(g, 4, 4, 0, 0);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) g.SetCells(col, r, IntToStr(r * 4 + col));
        const std::vector<String> before = Texts(g, 4, 4);
        TMemoryStream s;
        String error;
        try {
            g.Tools().LoadFromStream(Put(s, c.Text));
        } catch (const EInvalidGridOperation& e) {
            error = e.Message();
        } catch (const EConvertError&) {
            error = u"conversion";
        }
        EXPECT_EQ(error, Utf8ToString(c.Error));
        EXPECT_EQ(g.ColCount(), 4);
        EXPECT_EQ(g.RowCount(), 4);
        EXPECT_EQ(Texts(g, 4, 4), before);
    }
}

// The same for a file whose field does not read.
TEST(ExGridDeclaredSize, ARefusedFileLeavesTheGridAsItWas) {
    const char* files[] = {"2,2\r\n0,0,a\r\n1,y,b\r\n", "2,2\r\n0,0,a\r\ncw x,64\r\n", "2,2\r\ncw 0,wide\r\n0,0,a\r\n"};
    TempDir t;
    for (const char* f : files) {
        SCOPED_TRACE(f);
        TExStringGrid g(nullptr);
        Shape(g, 4, 4, 0, 0);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) g.SetCells(col, r, IntToStr(r * 4 + col));
        const std::vector<String> before = Texts(g, 4, 4);
        t.write("g.txt", f);
        EXPECT_THROW(g.Tools().LoadFromFile(P(t, "g.txt")), EConvertError);
        EXPECT_EQ(g.ColCount(), 4);
        EXPECT_EQ(g.RowCount(), 4);
        EXPECT_EQ(Texts(g, 4, 4), before);
    }
}

namespace {

struct TSaveLimit {
    explicit TSaveLimit(long long Bytes) { TExGridTools::SetSaveSizeLimitForTest(Bytes); }
    ~TSaveLimit() { TExGridTools::SetSaveSizeLimitForTest(0); }
};

// A writer that counts what it writes for empty cells. (Without its empty
// cells the XML file may take fewer bytes than the cells it looks at, which
// bound it then.)
struct TCountedDoor {
    const char* Name;
    std::function<void(TExStringGrid&, const String&)> Save;
};

std::vector<TCountedDoor> CountedDoors() {
    const auto xml = [](const char16_t* Encoding, bool Empty, bool Quote, bool Names) {
        return [=](TExStringGrid& g, const String& f) {
            g.Tools().XMLEncoding = Encoding;
            g.Tools().QuoteEmptyCells = Quote;
            TStringList names;
            names.Add(u"first");
            names.Add(u"\u00E9t\u00E9");
            names.Add(u"\u03A9");
            g.Tools().SaveToXML(f, u"list", u"record", Names ? &names : nullptr, Empty);
        };
    };
    return {
        {"XML with empty cells", xml(u"ISO-8859-1", true, false, false)},
        {"XML with empty cells, UTF-8", xml(u"UTF-8", true, false, false)},
        {"XML with empty cells marked", xml(u"UTF-8", true, true, false)},
        {"XML with named fields", xml(u"ISO-8859-1", true, false, true)},
        {"XML with named fields, UTF-8", xml(u"UTF-8", true, false, true)},
        {"binary cells", [](TExStringGrid& g, const String& f) { g.Tools().SaveToBinFile(f); }},
    };
}

}  // namespace

// The limit bounds the file: a save whose file takes the limit to the byte
// is written, and one row more, which would write past it, is refused
// before the file is touched. Each writer counts the bytes of its empty
// cells, rows and head as it writes them; a least of a few bytes a cell let
// a save within the limit write five times as much.
TEST(ExGridSaveBytes, ASaveTakingTheLimitToTheByteIsWrittenAndARowMoreIsRefused) {
    struct TShape {
        int Cols, Rows;
    };
    // Widths and positions past 127 and 32767 take more bytes in the binary
    // cells; field names past 9 and 99 take more in XML.
    const TShape shapes[] = {{3, 5}, {120, 140}, {12, 33000}};
    TempDir t;
    for (const TCountedDoor& d : CountedDoors())
        for (const TShape& s : shapes) {
            SCOPED_TRACE(std::string(d.Name) + " " + std::to_string(s.Cols) + " x " + std::to_string(s.Rows));
            TExStringGrid g(nullptr);
            Shape(g, s.Cols, s.Rows, 0, 0);
            g.SetColWidths(1, 130);
            d.Save(g, P(t, "free"));
            const long long bytes = (long long)t.read("free").size();
            const TSaveLimit limit(bytes);
            t.write("g", "old");
            EXPECT_NO_THROW(d.Save(g, P(t, "g")));
            EXPECT_EQ((long long)t.read("g").size(), bytes);
            g.SetRowCount(s.Rows + 1);
            t.write("g", "old");
            EXPECT_THROW(d.Save(g, P(t, "g")), EExGridError);
            EXPECT_EQ(t.read("g"), "old");
        }
}

// At the real limit, a grid whose file would take gigabytes more than the
// limit, which a least of 7 (XML) or 16 (binary) bytes a cell let through,
// is refused before it writes.
TEST(ExGridSaveBytes, AtTheRealLimitAGridOfGigabytesIsRefusedBeforeItWrites) {
    TempDir t;
    TExStringGrid g(nullptr);
    Shape(g, 16384, 6000, 0, 0);
    t.write("g.xml", "old");
    EXPECT_THROW(g.Tools().SaveToXML(P(t, "g.xml"), u"L", u"R", nullptr, true), EExGridError);
    EXPECT_EQ(t.read("g.xml"), "old");
    t.write("g.bin", "old");
    EXPECT_THROW(g.Tools().SaveToBinFile(P(t, "g.bin")), EExGridError);
    EXPECT_EQ(t.read("g.bin"), "old");
}
