#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"
#include "grid/ExgDD.h"
#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/GridUndoRedo.h"

#include <sys/resource.h>
#include <time.h>

#include "framework/Clipboard.h"
#include "framework/DataTransfer.h"
#include "framework/DateUtils.h"
#include "framework/DesktopNumbers.h"
#include "framework/Encoding.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/Streaming.h"
#include "framework/SysUtils.h"

#include "support/Measure.h"
#include "support/CheckedBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The program's clipboard (the platform's, headless too), emptied around each test.
class ExGridClipboard : public ::testing::Test {
protected:
    void SetUp() override { OleSetClipboard(nullptr); }
    void TearDown() override { OleSetClipboard(nullptr); }
};

TGridRect R(int l, int t, int r, int b) {
    TGridRect g;
    g.Left = l;
    g.Top = t;
    g.Right = r;
    g.Bottom = b;
    return g;
}

void Editable(TExStringGrid& g) { g.SetOptions(g.Options() + TGridOptions{goEditing}); }

void Fill(TExStringGrid& g, int cols, int rows) {
    g.SetColCount(cols);
    g.SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) g.SetCellEx(c, r, IntToStr(c) + u"." + IntToStr(r));
}

std::vector<String> Column(TExStringGrid& g, int c, int from, int to) {
    std::vector<String> v;
    for (int r = from; r <= to; ++r) v.push_back(g.GetCellEx(c, r));
    return v;
}

std::vector<String> Row(TExStringGrid& g, int r, int from, int to) {
    std::vector<String> v;
    for (int c = from; c <= to; ++c) v.push_back(g.GetCellEx(c, r));
    return v;
}

}  // namespace

TEST_F(ExGridClipboard, CopiesExactText) {
    TExStringGrid g(nullptr);
    Fill(g, 4, 4);
    g.SetCellEx(2, 2, u"two\r\nlines");
    g.SetSelection(R(1, 1, 2, 2));
    g.Tools().CopySelectionToClipboard();
    EXPECT_EQ(Clipboard().AsText(), u"1.1\t2.1\r\n1.2\t\"two\n\nlines\"\r\n");
    g.SetSelection(R(1, 3, 3, 3));
    g.Tools().CopySelectionToClipboard();
    EXPECT_EQ(Clipboard().AsText(), u"1.3\t2.3\t3.3");
    EXPECT_EQ(g.Tools().ClipTopLeft().X, 1);
    EXPECT_EQ(g.Tools().ClipTopLeft().Y, 3);

    // The selection grows to the merged areas at its corners.
    g.MergeCells(1, 1, 2, 2);
    g.SetSelection(R(2, 2, 2, 2));
    g.Tools().CopySelectionToClipboard();
    EXPECT_EQ(g.Selection().Left, 1);
    EXPECT_EQ(g.Selection().Top, 1);
}

TEST_F(ExGridClipboard, PastesTextInsideTheCountsAndGrowsWhereAllowed) {
    TExStringGrid g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(3);
    int rows = 0, cols = 0;
    // Without editing nothing is pasted.
    EXPECT_EQ(g.Tools().PasteText(1, 1, rows, cols, u"a\tb"), 0);
    EXPECT_EQ(g.GetCellEx(1, 1), u"");

    Editable(g);
    g.Navigation().SetAllowClipboardColGrow(false);
    g.Navigation().SetAllowClipboardRowGrow(false);
    EXPECT_EQ(g.Tools().PasteText(1, 1, rows, cols, u"a\tb\tc\r\nd\te\tf\r\ng\th\ti"), 9);
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(Row(g, 1, 1, 2), (std::vector<String>{u"a", u"b"}));
    EXPECT_EQ(Row(g, 2, 1, 2), (std::vector<String>{u"d", u"e"}));

    g.Navigation().SetAllowClipboardColGrow(true);
    g.Navigation().SetAllowClipboardRowGrow(true);
    g.Tools().PasteText(1, 1, rows, cols, u"a\tb\tc\r\nd\te\tf\r\ng\t\"x\ny\v z\"\ti");
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(Row(g, 3, 1, 3), (std::vector<String>{u"g", u"x\ny\r\n z", u"i"}));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 3);

    // Events may change or refuse a value; a wide field is decoded for them.
    std::vector<String> seen;
    g.Tools().OnClipboardBeforePasteCell = [](TObject*, int c, int, String& v, bool& allow) {
        allow = c != 2;
        v = v + u"!";
    };
    g.Tools().OnClipboardBeforePasteWideCell = [&](TObject*, int, int, String& v, bool&) { seen.push_back(v); };
    g.Tools().PasteText(1, 2, rows, cols, u"p\tq\t" + EncodeWideCellText(u"\u03A9"));
    EXPECT_EQ(Row(g, 2, 1, 3), (std::vector<String>{u"p!", u"e", EncodeWideCellText(u"\u03A9")}));
    EXPECT_EQ(seen, (std::vector<String>{u"\u03A9"}));

    int c2 = 0, r2 = 0;
    TExGridTools::GetClipTextSize(u"a\tb\r\nc\r\n\r\nd\te\tf\r\n", c2, r2);
    EXPECT_EQ(c2, 3);
    EXPECT_EQ(r2, 2);
}

TEST_F(ExGridClipboard, InsertPasteMakesRowsFirst) {
    TExStringGrid g(nullptr);
    Fill(g, 3, 5);
    Editable(g);
    g.Navigation().SetClipboardPasteAction(paInsert);
    Clipboard().SetAsText(u"x\r\ny\r\nz");
    int rows = 0, cols = 0;
    g.Tools().PasteFromClipboardAt(1, 2, rows, cols);
    EXPECT_EQ(g.RowCount(), 8);
    EXPECT_EQ(Column(g, 1, 1, 6), (std::vector<String>{u"1.1", u"x", u"y", u"z", u"1.2", u"1.3"}));
}

TEST_F(ExGridClipboard, PrivateFormatCarriesCellsAndTellsItsOrigin) {
    TExStringGrid a(nullptr), b(nullptr);
    Fill(a, 4, 4);
    a.GetCellProperties(2, 2)->SetBrushColor(clAqua);
    a.AddCheckBox(1, 2, true);
    a.Navigation().SetAllowFmtClipboard(true);
    a.SetSelection(R(1, 1, 2, 2));
    a.Tools().CopySelectionToClipboard();

    b.SetColCount(3);
    b.SetRowCount(3);
    Editable(b);
    b.Navigation().SetAllowFmtClipboard(true);
    int rows = 0, cols = 0;
    EXPECT_EQ(b.Tools().PasteFromClipboardAt(2, 2, rows, cols), 4);
    EXPECT_EQ(b.ColCount(), 4);  // grown to hold the clip
    EXPECT_EQ(b.RowCount(), 4);
    EXPECT_EQ(b.GetCellEx(2, 2), u"1.1");
    EXPECT_EQ(b.GetCellEx(3, 3), u"2.2");
    EXPECT_EQ(b.GetCellProperties(3, 3)->BrushColor(), clAqua);
    EXPECT_TRUE(b.IsChecked(2, 3));
    EXPECT_EQ(b.Tools().PasteOrigin().X, -1);
    EXPECT_EQ(b.Tools().PasteOrigin().Y, -1);

    Editable(a);
    a.Tools().PasteFromClipboardAt(0, 0, rows, cols);
    EXPECT_EQ(a.GetCellEx(0, 0), u"1.1");
    EXPECT_EQ(a.Tools().PasteOrigin().X, 1);
    EXPECT_EQ(a.Tools().PasteOrigin().Y, 1);

    // Without the option the same clip pastes as text.
    TExStringGrid c(nullptr);
    Editable(c);
    c.Tools().PasteFromClipboardAt(0, 0, rows, cols);
    EXPECT_EQ(c.GetCellEx(1, 1), u"2.2");
    EXPECT_FALSE(c.CellPropsAssigned(1, 1));
}

// Any program may put the grid's format on the clipboard: a clip cut short,
// or one whose wide string claims a billion characters that are not there,
// fails as a short stream before anything is made room for or changed.
TEST_F(ExGridClipboard, DamagedPrivateClipLeavesTheGridAlone) {
    const std::string head = std::string("TPF0\x0bTGridPropIO\x00\x08" "ColCount", 26);
    for (const std::string& clip : {head + "\x02", head + std::string("\x12\xff\xff\xff\x3f\x00\x00", 7)}) {
        auto data = std::make_shared<TDataObject>();
        data->SetBytes(GridCellsClipboardFormat(), clip);
        data->SetText(u"text");
        OleSetClipboard(data);
        TExStringGrid g(nullptr);
        Fill(g, 3, 3);
        Editable(g);
        g.Navigation().SetAllowFmtClipboard(true);
        int rows = 0, cols = 0;
        EXPECT_THROW(g.Tools().PasteFromClipboardAt(1, 1, rows, cols), EReadError);
        EXPECT_EQ(g.GetCellEx(1, 1), u"1.1");
        EXPECT_EQ(g.ColCount(), 3);
    }
}

// The head of the grid's own clip format: its counts and the size lists
// that stand for them, as another program may write it.
std::string PrivateClipHead(int Cols, int Rows, const std::string& Widths, const std::string& Heights) {
    const auto int32 = [](int V) {
        std::string s(1, '\x04');
        for (int i = 0; i < 4; ++i) s += char((unsigned(V) >> (8 * i)) & 0xFF);
        return s;
    };
    const auto text = [](const std::string& V) { return '\x06' + std::string(1, char(V.size())) + V; };
    return std::string("TPF0\x0bTGridPropIO\x00", 17) + "\x08" "ColCount" + int32(Cols) + "\x08" "RowCount" + int32(Rows) +
           "\x09" "ColWidths" + text(Widths) + "\x0a" "RowHeights" + text(Heights) + std::string("\x00\x00", 2);
}

// A clip of the grid's own format grows the grid by the counts in its head.
// Those stand for a size per column and row in the same head, as in a
// whole grid's stream, and the grid's size after the paste is counted before
// it grows: a head of a few bytes that claimed 2^24 columns made the grid
// that wide, and one of 2^24 rows pasted with paInsert grew the grid to
// them before the insert was refused, leaving it so. Up to the limit a clip
// goes through.
TEST_F(ExGridClipboard, APrivateClipIsCountedBeforeTheGridGrows) {
    struct Case {
        const char* Name;
        int GridRows;  // the grid's rows before the paste (3 columns)
        bool Insert;
        int Col, Row;  // where it is pasted
        std::string Clip;
        const char* Refusal;  // the start of the message, nullptr when it goes through
    } cases[] = {
        {"2^24 columns claimed by two widths", 3, false, 1, 1, PrivateClipHead(GridExtentLimit, 2, "64,64", "22,22"),
         "Column width list has 2 items for 16777216"},
        {"2^24 rows claimed by two heights, inserted", 3, true, 1, 1, PrivateClipHead(2, GridExtentLimit, "64,64", "22,22"),
         "Row height list has 2 items for 16777216"},
        {"two rows inserted past the limit", GridExtentLimit - 2, true, 1, GridExtentLimit - 3,
         PrivateClipHead(2, 2, "64,64", "22,22"), "Grid too large for operation"},
        {"two rows inserted up to the limit", GridExtentLimit - 2, true, 1, 1, PrivateClipHead(2, 2, "64,64", "22,22"),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto data = std::make_shared<TDataObject>();
        data->SetBytes(GridCellsClipboardFormat(), c.Clip);
        data->SetText(u"text");
        OleSetClipboard(data);
        TExStringGrid g(nullptr);
        Fill(g, 3, 3);
        g.SetRowCount(c.GridRows);
        Editable(g);
        g.Navigation().SetAllowFmtClipboard(true);
        if (c.Insert) g.Navigation().SetClipboardPasteAction(paInsert);
        int rows = 0, cols = 0;
        String message;
        try {
            g.Tools().PasteFromClipboardAt(c.Col, c.Row, rows, cols);
        } catch (const Exception& e) {
            message = e.Message();
        }
        if (c.Refusal) {
            EXPECT_TRUE(message.starts_with(Utf8ToString(c.Refusal))) << StringToUtf8(message);
            EXPECT_EQ(g.RowCount(), c.GridRows);
        } else {
            EXPECT_EQ(message, u"");
            EXPECT_EQ(g.RowCount(), GridExtentLimit);
        }
        EXPECT_EQ(g.ColCount(), 3);
        EXPECT_EQ(g.GetCellEx(1, 1), c.Refusal ? u"1.1" : u"");
        EXPECT_EQ(g.GetCellEx(1, c.Refusal ? 1 : 3), u"1.1");
    }
}

// A clip of the grid's own cells is counted whole before the grid grows:
// its cells within what a load may hold as well as its counts within the
// grid's limit. A clip of 20 cells pasted at the last of 2^24 columns (20
// rows as wide as the limit, 10 GB) grew the rows for it, or inserted
// them, before the load was refused, leaving the grid so.
TEST_F(ExGridClipboard, APrivateClipPastTheLoadBudgetIsRefusedBeforeTheGridGrows) {
    TExStringGrid source(nullptr);
    source.SetColCount(1);
    source.SetRowCount(20);
    for (int r = 0; r < 20; ++r) source.SetCells(0, r, u"x");
    TMemoryStream clip;
    source.Tools().SaveRectToBinStream(R(0, 0, 0, 19), clip);
    enum class TDoor { Paste, Insert, Drop };
    const struct {
        const char* Name;
        TDoor Door;
        int GridCols, GridRows, Col, Row;  // the grid's counts; where the clip goes
        const char* Refusal;  // the start of the message, nullptr when it goes through
    } cases[] = {
        {"pasted at the last column", TDoor::Paste, GridExtentLimit, 4, GridExtentLimit - 1, 1,
         "Grid too large for operation: loading 20 rows"},
        {"inserted at the last column", TDoor::Insert, GridExtentLimit, 4, GridExtentLimit - 1, 1,
         "Grid too large for operation: loading 20 rows"},
        // A drop leaves the grid's counts: its 8 rows take what it holds.
        {"dropped at the last column", TDoor::Drop, GridExtentLimit, 8, GridExtentLimit - 1, 0,
         "Grid too large for operation: loading 8 rows"},
        {"pasted past the last row", TDoor::Paste, 4, 4, 1, GridExtentLimit - 10, "Grid too large for operation"},
        {"pasted within both", TDoor::Paste, 4, 4, 1, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto data = std::make_shared<TDataObject>();
        data->SetBytes(GridCellsClipboardFormat(), std::string(clip.Bytes()));
        OleSetClipboard(data);
        TExStringGrid g(nullptr);
        g.SetColCount(c.GridCols);
        g.SetRowCount(c.GridRows);
        g.SetCells(1, 1, u"old");
        Editable(g);
        g.Navigation().SetAllowFmtClipboard(true);
        if (c.Door == TDoor::Insert) g.Navigation().SetClipboardPasteAction(paInsert);
        String message;
        try {
            int rows = 0, cols = 0;
            if (c.Door == TDoor::Drop) {
                clip.SetPosition(0);
                g.Tools().LoadAtPointFromBinStream(TPoint{c.Col, c.Row}, clip);
            } else {
                g.Tools().PasteFromClipboardAt(c.Col, c.Row, rows, cols);
            }
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(g.ColCount(), c.GridCols);
        if (c.Refusal) {
            EXPECT_TRUE(message.starts_with(Utf8ToString(c.Refusal))) << StringToUtf8(message);
            EXPECT_EQ(g.RowCount(), c.GridRows);
            EXPECT_EQ(g.GetCellEx(1, 1), u"old");
            EXPECT_EQ(g.Data().RowExtent(), 2);
        } else {
            EXPECT_EQ(message, u"");
            EXPECT_EQ(g.RowCount(), 21);
            EXPECT_EQ(g.GetCellEx(1, 1), u"x");
            EXPECT_EQ(g.GetCellEx(1, 20), u"x");
        }
    }
}

TEST_F(ExGridClipboard, SmartPasteFillsTheSelection) {
    const String jan = DateToStr(EncodeDate(2025, 1, 15)), feb = DateToStr(EncodeDate(2025, 2, 15));
    const String jul = DateToStr(EncodeDate(2025, 7, 31)), aug = DateToStr(EncodeDate(2025, 8, 31));
    struct Case {
        const char* Name;
        String Clip;
        TGridRect Sel;
        bool ByRow;
        std::vector<String> Want;
    } cases[] = {
        {"integer series", u"1\r\n3\r\n", R(1, 1, 1, 5), false, {u"1", u"3", u"5", u"7", u"9"}},
        {"float series", u"1.5\r\n2", R(1, 1, 1, 4), false, {u"1.50", u"2.00", u"2.50", u"3.00"}},
        {"month by month", jan + u"\t" + feb, R(1, 1, 4, 1), true,
         {jan, feb, DateToStr(EncodeDate(2025, 3, 15)), DateToStr(EncodeDate(2025, 4, 15))}},
        {"ends at a missing 31st", jul + u"\t" + aug, R(1, 1, 4, 1), true, {jul, aug, u"", u""}},
        {"text repeats", u"a\r\nb", R(1, 1, 1, 5), false, {u"a", u"b", u"a", u"b", u"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetColCount(6);
        g.SetRowCount(7);
        Editable(g);
        g.Navigation().SetAllowSmartClipboard(true);
        g.SetSelection(c.Sel);
        Clipboard().SetAsText(c.Clip);
        g.Tools().PasteSelectionFromClipboard();
        EXPECT_EQ(c.ByRow ? Row(g, 1, 1, 4) : Column(g, 1, 1, int(c.Want.size())), c.Want);
    }

    // On a desktop of decimal commas a float series reads and writes them.
    {
        TDesktopNumbersGuard german({u',', u'.'});
        TExStringGrid g(nullptr);
        g.SetRowCount(7);
        Editable(g);
        g.Navigation().SetAllowSmartClipboard(true);
        g.SetSelection(R(1, 1, 1, 4));
        Clipboard().SetAsText(u"1,5\r\n2");
        g.Tools().PasteSelectionFromClipboard();
        EXPECT_EQ(Column(g, 1, 1, 4), (std::vector<String>{u"1,50", u"2,00", u"2,50", u"3,00"}));
    }

    // One value into a 3 x 3 selection fills all nine cells.
    TExStringGrid g(nullptr);
    Editable(g);
    g.Navigation().SetAllowSmartClipboard(true);
    g.SetSelection(R(1, 1, 3, 3));
    Clipboard().SetAsText(u"v");
    g.Tools().PasteSelectionFromClipboard();
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(Row(g, r, 1, 3), (std::vector<String>{u"v", u"v", u"v"}));
    EXPECT_EQ(g.GetCellEx(4, 1), u"");
}

TEST_F(ExGridClipboard, CutEmptiesOnlyWritableCellsAndHTMLCopy) {
    TExStringGrid g(nullptr);
    Fill(g, 3, 3);
    g.SetSelection(R(1, 1, 2, 2));
    g.Tools().CutSelectionToClipboard();
    EXPECT_EQ(g.GetCellEx(1, 1), u"1.1");  // not editable: kept
    EXPECT_EQ(Clipboard().AsText(), u"1.1\t2.1\r\n1.2\t2.2\r\n");
    Editable(g);
    g.Tools().CutSelectionToClipboard();
    EXPECT_EQ(g.GetCellEx(1, 1), u"");
    EXPECT_EQ(g.GetCellEx(2, 2), u"");
    EXPECT_EQ(g.GetCellEx(0, 0), u"0.0");
    EXPECT_EQ(g.Tools().ClipLastOp(), coCut);

    g.Tools().CopyToClipBoardAsHTML();
    std::shared_ptr<IDataObject> data;
    ASSERT_EQ(OleGetClipboard(data), S_OK);
    ByteString html;
    ASSERT_TRUE(GetFormatBytes(*data, RegisterClipboardFormat(u"HTML Format"), html));
    EXPECT_EQ(html.rfind("Version:1.0", 0), 0u);
    EXPECT_NE(html.find("<TD class=\"c"), std::string::npos);
    EXPECT_EQ(Clipboard().AsText().rfind(u"0.0\t1.0\t2.0\r\n", 0), 0u);
}

// With ShowModified on, a paste of any kind marks the rows it wrote (the
// real rows under hidden ones), and only those; with it off, none.
TEST_F(ExGridClipboard, PastedRowsAreMarkedModified) {
    auto modified = [](const TExStringGrid& g) {
        std::vector<int> rows;
        for (int r = 0; r < 8; ++r)
            if (g.RowModified(r)) rows.push_back(r);
        return rows;
    };
    auto textAt = [](TExStringGrid& g, int c, int r, const String& text) {
        Clipboard().SetAsText(text);
        int rows = 0, cols = 0;
        g.Tools().PasteFromClipboardAt(c, r, rows, cols);
    };
    struct Case {
        const char* Name;
        bool Show;
        std::function<void(TExStringGrid&)> Paste;
        std::vector<int> Want;
    } cases[] = {
        {"text", true, [&](TExStringGrid& g) { textAt(g, 1, 2, u"a\tb\r\nc\td"); }, {2, 3}},
        {"text, marks off", false, [&](TExStringGrid& g) { textAt(g, 1, 2, u"a\tb\r\nc\td"); }, {}},
        {"under a hidden row", true,
         [&](TExStringGrid& g) {
             g.HideRow(2);
             textAt(g, 1, 2, u"a\r\nb");
         },
         {3, 4}},
        {"private clip of another grid", true,
         [&](TExStringGrid& g) {
             TExStringGrid other(nullptr);
             Fill(other, 3, 3);
             other.Navigation().SetAllowFmtClipboard(true);
             other.SetSelection(R(0, 0, 1, 1));
             other.Tools().CopySelectionToClipboard();
             g.Navigation().SetAllowFmtClipboard(true);
             int rows = 0, cols = 0;
             g.Tools().PasteFromClipboardAt(1, 4, rows, cols);
         },
         {4, 5}},
        {"smart fill of one value", true,
         [&](TExStringGrid& g) {
             g.Navigation().SetAllowSmartClipboard(true);
             g.SetSelection(R(1, 1, 2, 3));
             Clipboard().SetAsText(u"v");
             g.Tools().PasteSelectionFromClipboard();
         },
         {1, 2, 3}},
        // A cut empties its rows: they are marked as pasted ones are.
        {"cut of the save range (the whole grid)", true, [&](TExStringGrid& g) { g.Tools().CutToClipboard(); },
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"cut of the selection", true,
         [&](TExStringGrid& g) {
             g.SetSelection(R(2, 3, 3, 4));
             g.Tools().CutSelectionToClipboard();
         },
         {3, 4}},
        {"cut, marks off", false,
         [&](TExStringGrid& g) {
             g.SetSelection(R(2, 3, 3, 4));
             g.Tools().CutSelectionToClipboard();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        Fill(g, 4, 8);
        Editable(g);
        g.ShowModified().SetEnabled(c.Show);
        c.Paste(g);
        EXPECT_EQ(modified(g), c.Want);
    }
}

namespace {

// Every real column's texts of rows from .. to, hidden columns included.
std::vector<std::vector<String>> RealColumns(TExStringGrid& g, int cols, int from, int to) {
    std::vector<std::vector<String>> v;
    for (int c = 0; c < cols; ++c) v.push_back(Column(g, c, from, to));
    return v;
}

// What a grid filled by Fill holds in rows from .. to after the real columns in Emptied lost them.
std::vector<std::vector<String>> FilledExcept(int cols, const std::vector<int>& Emptied, int from, int to) {
    std::vector<std::vector<String>> v;
    for (int c = 0; c < cols; ++c) {
        const bool gone = std::find(Emptied.begin(), Emptied.end(), c) != Emptied.end();
        std::vector<String> col;
        for (int r = from; r <= to; ++r) col.push_back(gone ? String() : IntToStr(c) + u"." + IntToStr(r));
        v.push_back(col);
    }
    return v;
}

}  // namespace

// Cells are kept by real column: a cut copies what is shown and empties the
// very cells it copied, never a hidden column's.
TEST_F(ExGridClipboard, CutWithHiddenColumnsEmptiesTheCopiedCells) {
    struct Case {
        const char* Name;
        std::vector<int> Hidden;                     // real columns
        std::function<void(TExStringGrid&)> Cut;
        String Text;
        std::vector<int> Emptied;                    // real columns
    } cases[] = {
        {"save range, nothing hidden", {}, [](TExStringGrid& g) { g.Tools().CutToClipboard(); },
         u"0.0\t1.0\t2.0\t3.0\t4.0\r\n0.1\t1.1\t2.1\t3.1\t4.1\r\n0.2\t1.2\t2.2\t3.2\t4.2\r\n", {0, 1, 2, 3, 4}},
        {"save range, column 1 hidden", {1}, [](TExStringGrid& g) { g.Tools().CutToClipboard(); },
         u"0.0\t2.0\t3.0\t4.0\r\n0.1\t2.1\t3.1\t4.1\r\n0.2\t2.2\t3.2\t4.2\r\n", {0, 2, 3, 4}},
        {"save range, columns 1 and 2 hidden", {1, 2}, [](TExStringGrid& g) { g.Tools().CutToClipboard(); },
         u"0.0\t3.0\t4.0\r\n0.1\t3.1\t4.1\r\n0.2\t3.2\t4.2\r\n", {0, 3, 4}},
        {"save range, column 3 hidden", {3}, [](TExStringGrid& g) { g.Tools().CutToClipboard(); },
         u"0.0\t1.0\t2.0\t4.0\r\n0.1\t1.1\t2.1\t4.1\r\n0.2\t1.2\t2.2\t4.2\r\n", {0, 1, 2, 4}},
        {"save range, last column hidden", {4}, [](TExStringGrid& g) { g.Tools().CutToClipboard(); },
         u"0.0\t1.0\t2.0\t3.0\r\n0.1\t1.1\t2.1\t3.1\r\n0.2\t1.2\t2.2\t3.2\r\n", {0, 1, 2, 3}},
        {"selection, column 1 hidden", {1},
         [](TExStringGrid& g) {
             g.SetSelection(R(1, 0, 2, 2));
             g.Tools().CutSelectionToClipboard();
         },
         u"2.0\t3.0\r\n2.1\t3.1\r\n2.2\t3.2\r\n", {2, 3}},
        {"disjunct columns, column 1 hidden", {1},
         [](TExStringGrid& g) {
             g.MouseActions().SetDisjunctColSelect(true);
             g.SetColSelect(1, true);
             g.SetColSelect(3, true);
             g.Tools().CutSelectionToClipboard();
         },
         u"2.0\t4.0\r\n2.1\t4.1\r\n2.2\t4.2\r\n", {2, 4}},
        {"disjunct columns, nothing hidden", {},
         [](TExStringGrid& g) {
             g.MouseActions().SetDisjunctColSelect(true);
             g.SetColSelect(2, true);
             g.Tools().CutSelectionToClipboard();
         },
         u"2.0\r\n2.1\r\n2.2\r\n", {2}},
        {"disjunct columns, first and last, column 2 hidden", {2},
         [](TExStringGrid& g) {
             g.MouseActions().SetDisjunctColSelect(true);
             g.SetColSelect(1, true);
             g.SetColSelect(3, true);
             g.Tools().CutSelectionToClipboard();
         },
         u"1.0\t4.0\r\n1.1\t4.1\r\n1.2\t4.2\r\n", {1, 4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TExStringGrid g(nullptr);
        Fill(g, 5, 3);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        Editable(g);
        for (int c : k.Hidden) g.HideColumn(c);
        k.Cut(g);
        EXPECT_EQ(Clipboard().AsText(), k.Text);
        EXPECT_EQ(RealColumns(g, 5, 0, 2), FilledExcept(5, k.Emptied, 0, 2));
    }
}

// A copy of disjunct columns holds only the selected ones, whichever column
// is hidden; unselected columns leave no empty field behind.
TEST_F(ExGridClipboard, DisjunctColumnCopyLeavesOutUnselectedColumns) {
    struct Case {
        const char* Name;
        std::vector<int> Hidden;
        std::vector<int> Selected;  // displayed columns
        String Text;
    } cases[] = {
        {"one column", {}, {1}, u"1.0\r\n1.1\r\n"},
        {"two apart", {}, {0, 3}, u"0.0\t3.0\r\n0.1\t3.1\r\n"},
        {"the last", {}, {4}, u"4.0\r\n4.1\r\n"},
        {"behind a hidden column", {1}, {1, 2}, u"2.0\t3.0\r\n2.1\t3.1\r\n"},
        {"none", {}, {}, u"\r\n\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TExStringGrid g(nullptr);
        Fill(g, 5, 2);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        for (int c : k.Hidden) g.HideColumn(c);
        g.MouseActions().SetDisjunctColSelect(true);
        for (int c : k.Selected) g.SetColSelect(c, true);
        g.Tools().CopySelectionToClipboard();
        EXPECT_EQ(Clipboard().AsText(), k.Text);
        EXPECT_EQ(RealColumns(g, 5, 0, 1), FilledExcept(5, {}, 0, 1));
    }
}

// The cut of a selection is logged by real column, so that undoing it
// brings back the cut cells and leaves a hidden column as it was; with the
// private format on, the cut cells' properties go, a hidden cell's stay.
TEST_F(ExGridClipboard, SelectionCutUndoesAndFreesByRealColumn) {
    TExGridUndoRedo undo(nullptr);
    TExStringGrid g(nullptr);
    Fill(g, 5, 3);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    Editable(g);
    g.SetUndoRedo(&undo);
    g.GetCellProperties(1, 1)->SetBrushColor(clAqua);
    g.GetCellProperties(2, 1)->SetBrushColor(clLime);
    g.Navigation().SetAllowFmtClipboard(true);
    g.HideColumn(1);
    g.SetSelection(R(1, 0, 2, 2));  // real columns 2 and 3
    g.Tools().CutSelectionToClipboard();
    EXPECT_EQ(RealColumns(g, 5, 0, 2), FilledExcept(5, {2, 3}, 0, 2));
    EXPECT_TRUE(g.CellPropsAssigned(1, 1));
    EXPECT_EQ(g.GetCellProperties(1, 1)->BrushColor(), clAqua);
    EXPECT_FALSE(g.CellPropsAssigned(2, 1));
    undo.Undo();
    EXPECT_EQ(RealColumns(g, 5, 0, 2), FilledExcept(5, {}, 0, 2));
    undo.Redo();
    EXPECT_EQ(RealColumns(g, 5, 0, 2), FilledExcept(5, {2, 3}, 0, 2));
    g.SetUndoRedo(nullptr);
}

// The rich-text copy is of the first copied cell, read by its real column.
TEST_F(ExGridClipboard, RichTextCopyIsOfTheCellShownFirst) {
    TExStringGrid g(nullptr);
    Fill(g, 4, 2);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetCellEx(1, 0, u"{\\rtf1 hidden}");
    g.SetCellEx(2, 0, u"{\\rtf1 shown}");
    g.HideColumn(1);
    g.Navigation().SetAllowRTFClipboard(true);
    g.SetSelection(R(1, 0, 1, 0));
    g.Tools().CopySelectionToClipboard();
    std::shared_ptr<IDataObject> data;
    ASSERT_EQ(OleGetClipboard(data), S_OK);
    ByteString bytes;
    ASSERT_TRUE(GetFormatBytes(*data, CF_RTF(), bytes));
    EXPECT_EQ(bytes, ByteString("{\\rtf1 shown}") + '\0');
}

// The private format holds what is shown: a range of displayed columns is
// read at the real columns behind it, texts and cell properties alike, and
// pastes side by side into a grid without hidden columns.
TEST_F(ExGridClipboard, PrivateCopyWithHiddenColumnsCarriesTheShownCells) {
    struct Case {
        const char* Name;
        std::vector<int> Hidden;  // real columns
        std::vector<int> Copied;  // the real columns behind displayed columns 1 and 2
    } cases[] = {
        {"nothing hidden", {}, {1, 2}},
        {"hidden before the range", {0}, {2, 3}},
        {"hidden inside the range", {2}, {1, 3}},
        {"hidden after the range", {3}, {1, 2}},
        {"hidden before and inside", {0, 2}, {3, 4}},
    };
    // A colour per real column tells whose properties arrived.
    auto colour = [](int c) { return TColor(0x102030 + c); };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TExStringGrid a(nullptr), b(nullptr);
        Fill(a, 5, 3);
        a.SetFixedCols(0);
        a.SetFixedRows(0);
        for (int c = 0; c < 5; ++c) a.GetCellProperties(c, 1)->SetBrushColor(colour(c));
        for (int c : k.Hidden) a.HideColumn(c);
        a.Navigation().SetAllowFmtClipboard(true);
        a.SetSelection(R(1, 0, 2, 1));
        a.Tools().CopySelectionToClipboard();

        b.SetColCount(3);
        b.SetRowCount(3);
        b.SetFixedCols(0);
        b.SetFixedRows(0);
        Editable(b);
        b.Navigation().SetAllowFmtClipboard(true);
        int rows = 0, cols = 0;
        EXPECT_EQ(b.Tools().PasteFromClipboardAt(0, 1, rows, cols), 4);
        for (int i = 0; i < 2; ++i) {
            const int rc = k.Copied[std::size_t(i)];
            EXPECT_EQ(Column(b, i, 1, 2), (std::vector<String>{IntToStr(rc) + u".0", IntToStr(rc) + u".1"}));
            ASSERT_TRUE(b.CellPropsAssigned(i, 2));
            EXPECT_EQ(b.GetCellProperties(i, 2)->BrushColor(), colour(rc));
            EXPECT_FALSE(b.CellPropsAssigned(i, 1));
        }
        EXPECT_EQ(Column(b, 2, 0, 2), (std::vector<String>{u"", u"", u""}));
        // The copy changed nothing in the source.
        EXPECT_EQ(RealColumns(a, 5, 0, 2), FilledExcept(5, {}, 0, 2));
    }
}

// A paste is logged by real column: undoing it brings every cell back,
// the hidden ones untouched, and redoing it writes the pasted texts again
// where they first went.
TEST_F(ExGridClipboard, PasteUndoAndRedoKeepToTheRealColumns) {
    struct Case {
        const char* Name;
        std::vector<int> Hidden;  // real columns
        int At;                   // displayed column the paste starts at
        std::vector<int> Pasted;  // real columns that take the clip
    } cases[] = {
        {"nothing hidden", {}, 1, {1, 2}},
        {"hidden inside the range", {2}, 1, {1, 3}},
        {"hidden before the range", {0, 1}, 0, {2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TExGridUndoRedo undo(nullptr);
        TExStringGrid g(nullptr);
        Fill(g, 5, 3);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        Editable(g);
        g.SetUndoRedo(&undo);
        for (int c : k.Hidden) g.HideColumn(c);
        Clipboard().SetAsText(u"a\tb\r\nc\td");
        int rows = 0, cols = 0;
        g.Tools().PasteFromClipboardAt(k.At, 1, rows, cols);
        auto pasted = FilledExcept(5, {}, 0, 2);
        pasted[std::size_t(k.Pasted[0])][1] = u"a";
        pasted[std::size_t(k.Pasted[1])][1] = u"b";
        pasted[std::size_t(k.Pasted[0])][2] = u"c";
        pasted[std::size_t(k.Pasted[1])][2] = u"d";
        EXPECT_EQ(RealColumns(g, 5, 0, 2), pasted);
        undo.Undo();
        EXPECT_EQ(RealColumns(g, 5, 0, 2), FilledExcept(5, {}, 0, 2));
        undo.Redo();
        EXPECT_EQ(RealColumns(g, 5, 0, 2), pasted);
        g.SetUndoRedo(nullptr);
    }
}

// A paste into a box sets the box's state, and undo and redo give that
// state back and forth; a box whose state is not its text keeps its text.
TEST_F(ExGridClipboard, PasteIntoBoxesUndoesAndRedoesTheirStates) {
    auto state = [](TExStringGrid& g) {
        TCheckBoxState s = cbUnchecked;
        g.GetCheckBoxState(1, 1, s);
        return s == cbChecked ? String(u"on") : s == cbGrayed ? String(u"grey") : String(u"off");
    };
    struct Case {
        const char* Name;
        std::function<void(TExStringGrid&)> Arrange;  // the box at (1, 1)
        const char16_t* Pasted;
        const char16_t* Before;
        const char16_t* After;
        const char16_t* Text;  // the cell's text throughout; null for a data box
    } cases[] = {
        {"plain box checked by the paste", [](TExStringGrid& g) { g.AddCheckBox(1, 1, false); }, u"Y", u"off", u"on",
         u"label"},
        {"plain box unchecked by the paste", [](TExStringGrid& g) { g.AddCheckBox(1, 1, true); }, u"no", u"on", u"off",
         u"label"},
        {"data box", [](TExStringGrid& g) { g.AddCheckBox(1, 1, false, true); }, u"Y", u"off", u"on", nullptr},
        {"grey three-state box, which a paste leaves",
         [](TExStringGrid& g) { g.AddCheckBox(1, 1, cbGrayed); }, u"Y", u"grey", u"grey", u"label"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TExGridUndoRedo undo(nullptr);
        TExStringGrid g(nullptr);
        Fill(g, 3, 3);
        Editable(g);
        g.SetCellEx(1, 1, u"label");
        k.Arrange(g);
        g.SetUndoRedo(&undo);
        Clipboard().SetAsText(k.Pasted);
        int rows = 0, cols = 0;
        g.Tools().PasteFromClipboardAt(1, 1, rows, cols);
        const struct {
            const char* Step;
            std::function<void()> Act;
            const char16_t* State;
        } steps[] = {
            {"pasted", [] {}, k.After},
            {"undone", [&] { undo.Undo(); }, k.Before},
            {"redone", [&] { undo.Redo(); }, k.After},
            {"undone again", [&] { undo.Undo(); }, k.Before},
        };
        for (const auto& s : steps) {
            s.Act();
            EXPECT_EQ(state(g), String(s.State)) << s.Step;
            if (k.Text) {
                EXPECT_EQ(g.GetCellEx(1, 1), String(k.Text)) << s.Step;
            }
        }
        g.SetUndoRedo(nullptr);
    }
}

// A pasted text sets a box by the box's own check texts: in a column grid
// whose check column says "1" and "0", a pasted "1" checks the box and a
// pasted "0" or any other text clears it, whichever door the text comes
// through: the clipboard's text, its rich text, the smart fill of one value
// and a dropped text.
TEST_F(ExGridClipboard, APastedCheckTextSetsTheBoxByItsColumnsTexts) {
    struct Door {
        const char* Name;
        // Puts the text into the grid at (2, 1) (the smart fill: rows 1 to 3).
        std::function<void(TExColumnGrid&, const String&)> Paste;
        int LastRow;
    } doors[] = {
        {"text paste",
         [](TExColumnGrid& g, const String& v) {
             Clipboard().SetAsText(v);
             int rows = 0, cols = 0;
             g.Tools().PasteFromClipboardAt(2, 1, rows, cols);
         },
         1},
        {"rich-text paste",
         [](TExColumnGrid& g, const String& v) {
             auto data = std::make_shared<TDataObject>();
             data->SetBytes(CF_RTF(), StringToUtf8(v) + '\0');
             OleSetClipboard(data);
             g.Navigation().SetAllowRTFClipboard(true);
             int rows = 0, cols = 0;
             g.Tools().PasteFromClipboardAt(2, 1, rows, cols);
         },
         1},
        {"smart fill of one value",
         [](TExColumnGrid& g, const String& v) {
             Clipboard().SetAsText(v);
             g.Navigation().SetAllowSmartClipboard(true);
             g.SetSelection(R(2, 1, 2, 3));
             g.Tools().PasteSelectionFromClipboard();
         },
         3},
        {"dropped text",
         [](TExColumnGrid& g, const String& v) {
             g.DragDropSettings().SetOleDropTarget(true);
             const TRect r = g.CellRect(2, 1);
             const TPoint at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
             SimulateDrag({{TDragInput::Move, &g, at, {}}, {TDragInput::Release, &g, at, {}}});
             auto data = std::make_shared<TDataObject>();
             data->SetText(v);
             Cardinal effect = DROPEFFECT_NONE;
             DoDragDrop(data, std::make_shared<TEXGDropSource>(), DROPEFFECT_COPY, effect);
         },
         1},
    };
    struct Case {
        const char16_t* On;  // the column's check texts
        const char16_t* Off;
        const char16_t* Before;
        const char16_t* Pasted;
        const char16_t* After;
    } cases[] = {
        {u"1", u"0", u"1", u"1", u"1"},  {u"1", u"0", u"0", u"1", u"1"}, {u"1", u"0", u"", u"1", u"1"},
        {u"1", u"0", u"1", u"0", u"0"},  {u"1", u"0", u"1", u"Y", u"0"},  // the grid's text is not the column's
        {u"Y", u"N", u"N", u"Y", u"Y"},  {u"Y", u"N", u"Y", u"N", u"N"},
    };
    for (const Door& d : doors)
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << d.Name << ": " << StringToUtf8(k.Before) << " pasted over by "
                                            << StringToUtf8(k.Pasted) << " in a column of " << StringToUtf8(k.On)
                                            << "/" << StringToUtf8(k.Off));
            OleSetClipboard(nullptr);
            TForm form(nullptr);
            form.SetBounds(0, 0, 500, 300);
            auto* g = new TExColumnGrid(&form);
            g->SetParent(&form);
            g->SetBounds(0, 0, 400, 200);
            form.Show();
            Editable(*g);
            TGridColumnItem* col = g->Columns().Items(2);
            col->SetEditor(edDataCheckBox);
            col->SetCheckTrue(k.On);
            col->SetCheckFalse(k.Off);
            for (int r = 1; r <= d.LastRow; ++r) g->SetCellEx(2, r, k.Before);
            d.Paste(*g, k.Pasted);
            for (int r = 1; r <= d.LastRow; ++r) {
                EXPECT_EQ(g->GetCellEx(2, r), String(k.After)) << "row " << r;
                EXPECT_EQ(g->IsChecked(2, r), String(k.After) == k.On) << "row " << r;
            }
        }
}

// The smart fill of one value into boxes of columns that say checked each
// in their own way gives every box the state of the first one.
TEST_F(ExGridClipboard, ASmartFillCarriesTheFirstBoxsStateIntoColumnsOfOtherTexts) {
    for (const char16_t* pasted : {u"1", u"0"}) {
        SCOPED_TRACE(StringToUtf8(pasted));
        TExColumnGrid g(nullptr);
        Editable(g);
        g.Navigation().SetAllowSmartClipboard(true);
        const struct {
            int Col;
            const char16_t *On, *Off;
        } columns[] = {{1, u"1", u"0"}, {2, u"Y", u"N"}, {3, u"on", u"off"}};
        for (const auto& c : columns) {
            g.Columns().Items(c.Col)->SetEditor(edDataCheckBox);
            g.Columns().Items(c.Col)->SetCheckTrue(c.On);
            g.Columns().Items(c.Col)->SetCheckFalse(c.Off);
        }
        Clipboard().SetAsText(pasted);
        g.SetSelection(R(1, 1, 3, 2));
        g.Tools().PasteSelectionFromClipboard();
        const bool on = String(pasted) == u"1";
        for (const auto& c : columns)
            for (int r = 1; r <= 2; ++r) {
                EXPECT_EQ(g.GetCellEx(c.Col, r), String(on ? c.On : c.Off)) << c.Col << "," << r;
                EXPECT_EQ(g.IsChecked(c.Col, r), on) << c.Col << "," << r;
            }
    }
}

// A paste of the grid's own format gives cells their properties and boxes
// too: undoing it gives each cell back its text and the look it had (its
// box, or none, in the state it had, and its colour), and redoing it brings
// the pasted ones back.
TEST_F(ExGridClipboard, UndoingAPasteOfCellsGivesBackTheBoxesAndLooksItReplaced) {
    // What a cell shows: its text, its box and its colour.
    auto look = [](TExStringGrid& g) {
        String s = g.GetCellEx(1, 1) + u"|";
        s += !g.HasCheckBox(1, 1) ? u"no box" : g.IsChecked(1, 1) ? u"on" : u"off";
        s += g.CellPropsAssigned(1, 1) && g.Colors(1, 1) == clAqua ? u"|aqua" : u"";
        return s;
    };
    struct Case {
        const char* Name;
        std::function<void(TExStringGrid&)> Source;                  // the copied cell (1, 1)
        std::function<std::unique_ptr<TExStringGrid>()> Target;       // the grid pasted into, cell (1, 1)
        const char16_t* Before;
        const char16_t* Pasted;
        const char16_t* Retyped;  // the target's look after undo and "1" typed into it; null: not asked
    } cases[] = {
        {"a box onto a cell without one", [](TExStringGrid& g) { g.AddCheckBox(1, 1, true); },
         [] {
             auto g = std::make_unique<TExStringGrid>(nullptr);
             g->SetCellEx(1, 1, u"t");
             return g;
         },
         u"t|no box", u"s|on", nullptr},
        {"a checked box over an unchecked one", [](TExStringGrid& g) { g.AddCheckBox(1, 1, true); },
         [] {
             auto g = std::make_unique<TExStringGrid>(nullptr);
             g->SetCellEx(1, 1, u"t");
             g->AddCheckBox(1, 1, false);
             return g;
         },
         u"t|off", u"s|on", nullptr},
        {"a box onto a column's data box, which reads its text again",
         [](TExStringGrid& g) { g.AddCheckBox(1, 1, false); },
         [] {
             auto g = std::make_unique<TExColumnGrid>(nullptr);
             g->Columns().Items(1)->SetEditor(edDataCheckBox);
             g->Columns().Items(1)->SetCheckTrue(u"1");
             g->Columns().Items(1)->SetCheckFalse(u"0");
             g->SetCellEx(1, 1, u"0");
             return std::unique_ptr<TExStringGrid>(std::move(g));
         },
         u"0|off", u"s|off", u"1|on"},
        {"a colour over a box, which stays", [](TExStringGrid& g) { g.SetColors(1, 1, clAqua); },
         [] {
             auto g = std::make_unique<TExStringGrid>(nullptr);
             g->SetCellEx(1, 1, u"t");
             g->AddCheckBox(1, 1, true);
             return g;
         },
         u"t|on", u"s|on|aqua", nullptr},
        {"a colour onto a plain cell", [](TExStringGrid& g) { g.SetColors(1, 1, clAqua); },
         [] {
             auto g = std::make_unique<TExStringGrid>(nullptr);
             g->SetCellEx(1, 1, u"t");
             return g;
         },
         u"t|no box", u"s|no box|aqua", nullptr},
    };
    // The two doors of cells with their looks: the clipboard and a drop from another grid.
    for (const bool dropped : {false, true})
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (dropped ? "dropped: " : "pasted: ") << k.Name);
        TForm form(nullptr);
        form.SetBounds(0, 0, 800, 300);
        auto* a = new TExStringGrid(&form);
        a->SetParent(&form);
        a->SetBounds(0, 0, 300, 200);
        Fill(*a, 3, 3);
        a->SetCellEx(1, 1, u"s");
        k.Source(*a);
        a->Navigation().SetAllowFmtClipboard(true);
        a->SetSelection(R(1, 1, 1, 1));

        std::unique_ptr<TExStringGrid> b = k.Target();
        b->SetParent(&form);
        b->SetBounds(400, 0, 300, 200);
        form.Show();
        Editable(*b);
        b->Navigation().SetAllowFmtClipboard(true);
        TExGridUndoRedo undo(nullptr);
        b->SetUndoRedo(&undo);
        ASSERT_EQ(look(*b), String(k.Before));
        if (dropped) {
            b->DragDropSettings().SetOleDropTarget(true);
            const TRect r = b->CellRect(1, 1);
            const TPoint at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
            // With Ctrl held the cells are copied: the source keeps them.
            SimulateDrag({{TDragInput::Move, b.get(), at, {ssLeft, ssCtrl}},
                          {TDragInput::Release, b.get(), at, {ssCtrl}}});
            a->Tools().OleDragStart(1, 1, 10, 10);
        } else {
            a->Tools().CopySelectionToClipboard();
            int rows = 0, cols = 0;
            b->Tools().PasteFromClipboardAt(1, 1, rows, cols);
        }
        const struct {
            const char* Step;
            std::function<void()> Act;
            const char16_t* Look;
        } steps[] = {
            {"pasted", [] {}, k.Pasted},
            {"undone", [&] { undo.Undo(); }, k.Before},
            {"redone", [&] { undo.Redo(); }, k.Pasted},
            {"undone again", [&] { undo.Undo(); }, k.Before},
        };
        for (const auto& s : steps) {
            s.Act();
            EXPECT_EQ(look(*b), String(s.Look)) << s.Step;
        }
        if (k.Retyped) {
            b->SetCellEx(1, 1, u"1");
            EXPECT_EQ(look(*b), String(k.Retyped));
        }
        b->SetUndoRedo(nullptr);
        b.reset();
    }
}

// A paste needs the columns of its widest line and the rows of its lines
// (one inserted per full line with paInsert); up to the grid's limit it
// goes through, and one field or line more is refused before any cell or
// count changes. The grid stands near its limit, so that a small text meets
// it; the fields at the far right are empty, as a row's texts side by side
// at column 2^24 would cost the row half a gigabyte.
TEST_F(ExGridClipboard, APasteUpToTheGridsLimitGoesThroughAndOneMoreIsRefusedFirst) {
    struct Case {
        const char* Name;
        bool Columns;  // near the limit of columns, else of rows
        bool Insert;
        bool SelectionText;  // SetSelectionAsText, else PasteText
        const char16_t* Fits;
        const char16_t* Over;
    } cases[] = {
        {"fields", true, false, false, u"a\t\t", u"a\t\t\t"},
        {"lines", false, false, false, u"a\r\n\r\n\r\n", u"a\r\n\r\n\r\nd"},
        {"inserted lines", false, true, false, u"a\r\nb", u"a\r\nb\r\nc"},
        {"fields as the selection's text", true, false, true, u"a\t\t", u"a\t\t\t"},
        {"lines as the selection's text", false, false, true, u"a\r\n\r\n\r\n", u"a\r\n\r\n\r\nd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        Editable(g);
        if (c.Insert) g.Navigation().SetClipboardPasteAction(paInsert);
        // The other way the grid is as small as the case allows: the cells
        // of the fixed line and one more are all that is written.
        if (c.Columns) g.SetRowCount(2);
        else g.SetColCount(2);
        if (c.Columns) g.SetColCount(GridExtentLimit - 2);
        else g.SetRowCount(GridExtentLimit - 2);
        const int col = c.Columns ? GridExtentLimit - 3 : 1, row = c.Columns || c.Insert ? 1 : GridExtentLimit - 3;
        g.SetCells(col, row, u"old");
        g.SetSelection(R(col, row, col, row));
        const int cols = g.ColCount(), rows = g.RowCount();
        int r = 0, n = 0;
        auto paste = [&](const char16_t* Text) {
            if (c.SelectionText) g.Tools().SetSelectionAsText(Text);
            else g.Tools().PasteText(col, row, r, n, Text);
        };
        try {
            paste(c.Over);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(e.Message(), u"Grid too large for operation");
        }
        EXPECT_EQ(g.ColCount(), cols);
        EXPECT_EQ(g.RowCount(), rows);
        EXPECT_EQ(g.Cells(col, row), u"old");

        paste(c.Fits);
        EXPECT_EQ(c.Columns ? g.ColCount() : g.RowCount(), GridExtentLimit);
        EXPECT_EQ(g.Cells(col, row), u"a");
    }
}

// One line of 2^24 + 1 fields grew the grid a column per field for half a
// minute and a gigabyte, only to be refused at 2^24 columns with the grid
// left that wide. It is counted first: refused before the grid changes
// (how soon, bench/ measures), the grid as it was. The memory is each
// case's own peak, which only a paste that went ahead would raise by much.
TEST_F(ExGridClipboard, ALineOfMoreFieldsThanTheGridHoldsIsRefusedAtOnce) {
    const String text = u"a" + String(std::size_t(GridExtentLimit), u'\t');
    for (const bool selectionText : {false, true}) {
        SCOPED_TRACE(selectionText ? "as the selection's text" : "pasted");
        TExStringGrid g(nullptr);
        Fill(g, 4, 4);
        Editable(g);
        g.SetSelection(R(1, 1, 1, 1));
        const auto before = Row(g, 1, 0, 3);
        const PeakMemory peak;
        int r = 0, n = 0;
        try {
            if (selectionText) g.Tools().SetSelectionAsText(text);
            else g.Tools().PasteText(1, 1, r, n, text);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(e.Message(), u"Grid too large for operation");
        }
        EXPECT_LT(peak.Rise(), 256LL << 20);
        EXPECT_EQ(g.ColCount(), 4);
        EXPECT_EQ(g.RowCount(), 4);
        EXPECT_EQ(Row(g, 1, 0, 3), before);
    }
}

namespace {

// A tall grid of few cells: 4 columns by 1000 rows, two of them holding a
// text, the others nothing.
constexpr int kTallCols = 4, kTallRows = 1000;
struct TTallCell {
    int Col, Row;
    const char16_t* Text;
};
const TTallCell kTallCells[] = {{1, 1, u"ab"}, {3, 700, u"xyz"}};

String TallCellText(int Col, int Row) {
    for (const TTallCell& c : kTallCells)
        if (c.Col == Col && c.Row == Row) return c.Text;
    return String();
}

std::vector<int> Span(int From, int To) {
    std::vector<int> v;
    for (int i = From; i <= To; ++i) v.push_back(i);
    return v;
}

// The copy's text of the tall grid's Cols of Rows, laid out by hand: the
// fields of a line between TABs, CR LF after every line.
String TallText(const std::vector<int>& Cols, const std::vector<int>& Rows) {
    String t;
    for (int r : Rows) {
        for (std::size_t i = 0; i < Cols.size(); ++i) t += (i ? u"\t" : u"") + TallCellText(Cols[i], r);
        t += u"\r\n";
    }
    return t;
}

ByteString WideSlot() {
    std::shared_ptr<IDataObject> data;
    ByteString b;
    if (OleGetClipboard(data) == S_OK && data) GetFormatBytes(*data, CF_UNICODETEXT, b);
    return b;
}

// The message of what F refused, from a call or from a key's handler.
String RefusalOf(const std::function<void()>& F) {
    String message = u"(not refused)";
    Application->OnException = [&](TObject*, const Exception& E) { message = E.Message(); };
    try {
        F();
    } catch (const EExGridError& e) {
        message = e.Message();
    }
    Application->OnException = nullptr;
    return message;
}

String ClipboardRefusal(long long Cols, long long Rows, long long Length, long long Limit, bool Least = false) {
    return u"Grid too large for operation: copying " + IntToStr(Cols) + u" columns by " + IntToStr(Rows) +
           u" rows takes " + String(Least ? u"at least " : u"") + IntToStr(2 * Length) +
           u" bytes of text, more than the " + IntToStr(2 * Limit) + u" bytes the clipboard's text may hold";
}

}  // namespace

// The clipboard's text slot carries so many characters; a copy whose text
// is longer is refused before its text is made, naming the counts and the
// bytes, by every door alike: the clipboard keeps what it held and a cut
// empties nothing. At the longest the slot carries, the copy goes through
// and the slot holds the whole text. (The text slot used to be left empty
// past its size while the copy seemed to work.)
TEST_F(ExGridClipboard, ATextLongerThanTheClipboardCarriesIsRefusedByEveryDoorBeforeItIsMade) {
    const auto all = [](TExStringGrid& g) { g.SetSelection(R(0, 0, kTallCols - 1, kTallRows - 1)); };
    const auto rowsApart = [](TExStringGrid& g) {
        g.MouseActions().SetDisjunctRowSelect(true);
        g.SetRowSelect(1, true);
        for (int r = 300; r < kTallRows; ++r) g.SetRowSelect(r, true);
    };
    const auto colsApart = [](TExStringGrid& g) {
        g.MouseActions().SetDisjunctColSelect(true);
        g.SetColSelect(1, true);
        g.SetColSelect(3, true);
    };
    std::vector<int> rowsApartRows = Span(300, kTallRows - 1);
    rowsApartRows.insert(rowsApartRows.begin(), 1);
    struct Door {
        const char* Name;
        std::function<void(TExStringGrid&)> Arrange;
        std::function<void(TExStringGrid&)> Copy;
        std::vector<int> Cols, Rows;  // what the text holds
        bool Cuts;
    };
    const Door doors[] = {
        {"CopyToClipBoard", nullptr, [](TExStringGrid& g) { g.Tools().CopyToClipBoard(); }, Span(0, 3),
         Span(0, kTallRows - 1), false},
        {"everything selected", all, [](TExStringGrid& g) { g.Tools().CopySelectionToClipboard(); }, Span(0, 3),
         Span(0, kTallRows - 1), false},
        {"Ctrl+C, everything selected", all, [](TExStringGrid&) { SimulateKey('C', {ssCtrl}); }, Span(0, 3),
         Span(0, kTallRows - 1), false},
        {"CutToClipboard", nullptr, [](TExStringGrid& g) { g.Tools().CutToClipboard(); }, Span(0, 3),
         Span(0, kTallRows - 1), true},
        {"cut of everything selected", all, [](TExStringGrid& g) { g.Tools().CutSelectionToClipboard(); },
         Span(0, 3), Span(0, kTallRows - 1), true},
        {"Ctrl+X, everything selected", all, [](TExStringGrid&) { SimulateKey('X', {ssCtrl}); }, Span(0, 3),
         Span(0, kTallRows - 1), true},
        {"rows selected apart", rowsApart, [](TExStringGrid& g) { g.Tools().CopySelectionToClipboard(); },
         Span(0, 3), rowsApartRows, false},
        {"cut of rows selected apart", rowsApart, [](TExStringGrid& g) { g.Tools().CutSelectionToClipboard(); },
         Span(0, 3), rowsApartRows, true},
        {"columns selected apart", colsApart, [](TExStringGrid& g) { g.Tools().CopySelectionToClipboard(); },
         std::vector<int>{1, 3}, Span(0, kTallRows - 1), false},
    };
    for (const Door& d : doors) {
        const String text = TallText(d.Cols, d.Rows);
        const long long length = (long long)text.size();
        for (const long long limit : {length, length - 1}) {
            SCOPED_TRACE(testing::Message() << d.Name << ", " << length << " characters, at most " << limit);
            Clipboard().SetAsText(u"before");
            TForm form(nullptr);
            form.SetBounds(0, 0, 500, 400);
            auto* g = new TExStringGrid(&form);
            g->SetParent(&form);
            g->SetBounds(0, 0, 400, 300);
            g->SetColCount(kTallCols);
            g->SetRowCount(kTallRows);
            g->SetFixedCols(0);
            g->SetFixedRows(0);
            for (const TTallCell& c : kTallCells) g->SetCellEx(c.Col, c.Row, c.Text);
            Editable(*g);
            g->Navigation().SetAllowClipboardShortCuts(true);
            form.Show();
            g->SetFocus();
            g->FocusCell(0, 0, false);
            if (d.Arrange) d.Arrange(*g);
            g->Tools().SetClipboardTextLimitForTest(limit);
            const String refusal = RefusalOf([&] { d.Copy(*g); });
            const bool refused = limit < length;
            // A cut empties its cells only when the copy went through.
            for (const TTallCell& c : kTallCells)
                EXPECT_EQ(g->GetCellEx(c.Col, c.Row), refused || !d.Cuts ? String(c.Text) : String());
            if (refused) {
                EXPECT_EQ(refusal, ClipboardRefusal(kTallCols, kTallRows, length, limit));
                EXPECT_EQ(Clipboard().AsText(), u"before");
            } else {
                EXPECT_EQ(refusal, u"(not refused)");
                EXPECT_TRUE(WideSlot() == StringToUtf16LE(text) + ByteString(2, '\0'));
                EXPECT_EQ(Clipboard().AsText(), text);
            }
        }
    }
}

// Every block the copy puts on the clipboard fits in it, or the copy is
// refused before the clipboard changes: the grid's own cells (their
// colours make them far longer than the text) are measured by what a copy
// that went through put there. A block as long as the limit goes; one byte
// more is refused, naming the block.
TEST_F(ExGridClipboard, TheGridsOwnCellsPastWhatAClipboardBlockHoldsAreRefusedBeforeTheClipboardChanges) {
    const auto make = [](TExStringGrid& g) {
        g.SetColCount(3);
        g.SetRowCount(200);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < 3; ++c) g.GetCellProperties(c, r)->SetBrushColor(clAqua);
        g.SetCellEx(1, 7, u"x");
        g.Navigation().SetAllowFmtClipboard(true);
    };
    const auto ownSlot = [] {
        std::shared_ptr<IDataObject> data;
        ByteString b;
        if (OleGetClipboard(data) == S_OK && data) GetFormatBytes(*data, GridCellsClipboardFormat(), b);
        return b;
    };
    ByteString whole;
    {
        TExStringGrid g(nullptr);
        make(g);
        g.Tools().CopyToClipBoard();
        whole = ownSlot();
    }
    const long long bytes = (long long)whole.size();
    const long long text = 200LL * 4 + 1;  // "\t\t\r\n" a row, and "x"
    ASSERT_GT(bytes, 2 * (text + 1)) << "the own cells are to be the longest block";
    // The wide text's block holds (limit + 1) characters of two bytes.
    const long long fits = (bytes + 1) / 2 - 1;
    for (const long long limit : {fits, fits - 1}) {
        SCOPED_TRACE(limit);
        Clipboard().SetAsText(u"before");
        TExStringGrid g(nullptr);
        make(g);
        g.Tools().SetClipboardTextLimitForTest(limit);
        const String refusal = RefusalOf([&] { g.Tools().CopyToClipBoard(); });
        if (limit == fits) {
            EXPECT_EQ(refusal, u"(not refused)");
            EXPECT_EQ(ownSlot().size(), whole.size());
            EXPECT_EQ(Clipboard().AsText().size(), std::size_t(text));
        } else {
            EXPECT_EQ(refusal, u"Grid too large for operation: copying 3 columns by 200 rows takes " + IntToStr(bytes) +
                                   u" bytes of the grid's own cells, more than the " + IntToStr(2 * (limit + 1)) +
                                   u" bytes a block of the clipboard may hold");
            EXPECT_EQ(Clipboard().AsText(), u"before");
        }
    }
}

// Where a hook gives empty cells their texts every cell is looked at: a
// text whose lines alone pass what the clipboard carries is refused before
// the first cell, naming the least it would take; a longer limit copies it.
TEST_F(ExGridClipboard, ACopyThatLooksAtEveryCellIsRefusedBeforeTheFirstWhenItsLinesAlonePassTheLimit) {
    const String text = TallText(Span(0, 3), Span(0, kTallRows - 1));
    const long long lines = kTallRows * (long long)String(u"\t\t\t\r\n").size();
    struct Case {
        long long Limit;
        String Refusal;
        bool Copied;
    } const cases[] = {
        {lines - 1, ClipboardRefusal(kTallCols, kTallRows, lines, lines - 1, true), false},
        {(long long)text.size() - 1, ClipboardRefusal(kTallCols, kTallRows, (long long)text.size(), (long long)text.size() - 1), false},
        {(long long)text.size(), u"(not refused)", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Limit);
        Clipboard().SetAsText(u"before");
        TExStringGrid g(nullptr);
        g.SetColCount(kTallCols);
        g.SetRowCount(kTallRows);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        for (const TTallCell& c : kTallCells) g.SetCellEx(c.Col, c.Row, c.Text);
        long long looked = 0;
        g.OnSaveCell = [&](TObject*, int, int, String&) { ++looked; };
        g.Tools().SetClipboardTextLimitForTest(k.Limit);
        EXPECT_EQ(RefusalOf([&] { g.Tools().CopyToClipBoard(); }), k.Refusal);
        EXPECT_EQ(Clipboard().AsText(), k.Copied ? text : String(u"before"));
        // Refused by the lines alone: no cell looked at.
        if (k.Limit < lines) {
            EXPECT_EQ(looked, 0);
        }
    }
}
