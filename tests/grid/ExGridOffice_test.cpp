#include "GridTestFiles.h"

#include "grid/ExGrid.h"
#include "grid/ExGridLegacyBook.h"

#include "framework/Classes.h"
#include "framework/Files.h"
#include "framework/Process.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "framework/Zip.h"

#include "support/Measure.h"
#include "support/StandInDatabaseReader.h"
#include "support/TempDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

// A fixed row and column, a two-line cell, markup characters, a letter
// outside Latin-1 and an empty cell.
void FillSample(TExStringGrid& g) {
    g.SetColCount(4);
    g.SetRowCount(4);
    const char16_t* texts[4][4] = {
        {u"", u"Name", u"Note", u"Value"},
        {u"1", u"a & b < c", u"two\r\nlines", u"3.5"},
        {u"2", u"\u03A9mega", u"", u"-7"},
        {u"3", u"x", u"y", u"z"},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g.SetCellEx(c, r, texts[r][c]);
}

// A block of two rows and columns: "p" at its top left, "q" at its bottom right.
void FillSmall(TExStringGrid& g) {
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetCellEx(0, 0, u"p");
    g.SetCellEx(1, 1, u"q");
}

// One right-aligned and one centred cell.
void FillAligned(TExStringGrid& g) {
    FillSample(g);
    g.SetAlignments(3, 1, taRightJustify);
    g.SetAlignments(1, 2, taCenter);
}

std::vector<std::vector<String>> CellsOf(TExStringGrid& g) {
    std::vector<std::vector<String>> v(g.RowCount(), std::vector<String>(g.ColCount()));
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) v[r][c] = g.Cells(c, r);
    return v;
}

std::vector<String> Names(const TStringList& L) {
    std::vector<String> v;
    for (int i = 0; i < L.Count(); ++i) v.push_back(L.Strings(i));
    return v;
}

// A workbook written by hand as another program would: prefixed names,
// shared strings with a rich run, a boolean, an error value and a used
// range that starts right of column A and spans more than 26 columns.
void WriteForeignBook(const String& FileName) {
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    TZipWriter w(FileName);
    w.Add(u"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    w.Add(u"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
          "Id=\"r1\" Type=\"" + rel + "/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>");
    w.Add(u"xl/workbook.xml", "<x:workbook xmlns:x=\"" + ns + "\" xmlns:r=\"" + rel +
                                  "\"><x:bookViews><x:workbookView activeTab=\"1\"/></x:bookViews><x:sheets>"
                                  "<x:sheet name=\"First\" sheetId=\"1\" r:id=\"a\"/>"
                                  "<x:sheet name=\"Wide\" sheetId=\"2\" r:id=\"b\"/></x:sheets></x:workbook>");
    w.Add(u"xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"a\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/one.xml\"/>"
          "<Relationship Id=\"b\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/two.xml\"/>"
          "<Relationship Id=\"s\" Type=\"" + rel + "/sharedStrings\" Target=\"strings.xml\"/></Relationships>");
    w.Add(u"xl/strings.xml", "<x:sst xmlns:x=\"" + ns +
                                 "\"><x:si><x:t>left</x:t></x:si><x:si><x:r><x:t>ri</x:t></x:r><x:r><x:t>ch</x:t>"
                                 "</x:r></x:si></x:sst>");
    w.Add(u"xl/worksheets/one.xml", "<x:worksheet xmlns:x=\"" + ns +
                                        "\"><x:dimension ref=\"B2\"/><x:sheetData><x:row r=\"2\"><x:c r=\"B2\" "
                                        "t=\"s\"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>");
    w.Add(u"xl/worksheets/two.xml",
          "<x:worksheet xmlns:x=\"" + ns +
              "\"><x:dimension ref=\"$C$1:$AF$5\"/><x:sheetData>"
              "<x:row r=\"1\"><x:c r=\"C1\" t=\"s\"><x:v>1</x:v></x:c><x:c r=\"AF1\"><x:v>2.5</x:v></x:c></x:row>"
              "<x:row r=\"3\"><x:c r=\"D3\" t=\"b\"><x:v>1</x:v></x:c><x:c r=\"E3\" t=\"e\"><x:v>#DIV/0!</x:v></x:c>"
              "<x:c r=\"F3\" t=\"inlineStr\"><x:is><x:t>inline</x:t></x:is></x:c></x:row>"
              "<x:row r=\"5\"><x:c r=\"AF5\" t=\"str\"><x:v>end</x:v></x:c></x:row>"
              "</x:sheetData></x:worksheet>");
    w.Commit();
}

String MessageOf(const std::function<void()>& F) {
    try {
        F();
    } catch (const EExGridError& E) {
        return u"EExGridError: " + E.Message();
    } catch (const Exception& E) {
        return u"Exception: " + E.Message();
    }
    return u"none";
}

// The document part of a written document.
std::string DocumentXml(const String& FileName) { return TZipReader(FileName).Read(u"word/document.xml"); }

int Count(const std::string& S, const std::string& What) {
    int n = 0;
    for (std::size_t p = S.find(What); p != std::string::npos; p = S.find(What, p + 1)) ++n;
    return n;
}

// Runs a python script, its output (errors too) kept; 2 when a module is missing.
int RunPython(const TempDir& t, const std::string& Script, const std::vector<String>& Args, String& Out) {
    t.write("check.py", "import sys\nsys.stdout = sys.stderr = open(sys.argv.pop(1), 'w')\n" + Script);
    TProcess p;
    std::vector<String> args{P(t, "check.py"), P(t, "check.out")};
    args.insert(args.end(), Args.begin(), Args.end());
    p.Start(u"/usr/bin/python3", args);
    EXPECT_TRUE(p.WaitFor(60000));
    Out = Utf8ToString(t.read("check.out"));
    return p.ExitCode();
}

// RunPython with Modules imported first; exit code 2 says one is missing.
int RunReader(const TempDir& t, const std::string& Modules, const std::string& Body, const std::vector<String>& Args,
              String& Out) {
    return RunPython(t,
                     "import sys\n"
                     "try:\n"
                     "    import " + Modules + "\n"
                     "except ImportError as e:\n"
                     "    print(e); sys.exit(2)\n" + Body,
                     Args, Out);
}

}  // namespace

TEST(ExGridOffice, A1Addresses) {
    struct Case {
        const char16_t* Address;
        bool Ok;
        int C1, R1, C2, R2;
    } cases[] = {
        {u"$B$2:$D$5", true, 2, 2, 4, 5},   {u"B2:D5", true, 2, 2, 4, 5},  {u"$C$1:$AF$5", true, 3, 1, 32, 5},
        {u"$1:$5", true, 1, 1, 256, 5},      {u"$E$7", true, 5, 7, 5, 7},   {u"A1", true, 1, 1, 1, 1},
        {u"$A$1:$B$x", false, 1, 1, -1, -1}, {u"$A:$C", false, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        int c1, r1, c2, r2;
        EXPECT_EQ(TExGridTools::XLSRangeBounds(c.Address, c1, r1, c2, r2), c.Ok) << StringToUtf8(c.Address);
        EXPECT_EQ(std::vector<int>({c1, r1, c2, r2}), std::vector<int>({c.C1, c.R1, c.C2, c.R2}))
            << StringToUtf8(c.Address);
    }
    const std::pair<int, const char16_t*> letters[] = {{1, u"A"},   {26, u"Z"},  {27, u"AA"}, {30, u"AD"},
                                                       {52, u"AZ"}, {53, u"BA"}, {702, u"ZZ"}, {703, u"AAA"}};
    for (const auto& [col, text] : letters) EXPECT_EQ(TExGridTools::XLSColumnLetters(col), String(text)) << col;
}

TEST(ExGridOffice, WorkbookWriteListAndReadBack) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillSample(g);
    g.Tools().SaveToXLS(P(t, "book.xlsx"));
    EXPECT_EQ(Names(*g.Tools().GetXLSSheets(P(t, "book.xlsx"))), std::vector<String>{u"Sheet1"});

    auto expected = CellsOf(g);
    TExStringGrid h(nullptr);
    h.Tools().LoadFromXLS(P(t, "book.xlsx"));
    EXPECT_EQ(CellsOf(h), expected);

    // A named sheet is added to the workbook; the first one stays.
    TExStringGrid small(nullptr);
    FillSmall(small);
    small.Tools().SaveToXLSSheet(P(t, "book.xlsx"), u"Data");
    EXPECT_EQ(Names(*g.Tools().GetXLSSheets(P(t, "book.xlsx"))), (std::vector<String>{u"Sheet1", u"Data"}));
    TExStringGrid k(nullptr);
    k.Tools().LoadFromXLSSheet(P(t, "book.xlsx"), u"Data");
    EXPECT_EQ(CellsOf(k), (std::vector<std::vector<String>>{{u"p", u""}, {u"", u"q"}}));
    k.Tools().LoadFromXLSSheet(P(t, "book.xlsx"), u"Sheet1");
    EXPECT_EQ(CellsOf(k), expected);

    // Writing the first sheet again replaces its block and keeps the cells beyond it.
    small.Tools().SaveToXLSSheet(P(t, "book.xlsx"), u"Sheet1");
    k.Tools().LoadFromXLSSheet(P(t, "book.xlsx"), u"Sheet1");
    expected[0][0] = u"p";
    expected[0][1] = u"";
    expected[1][0] = u"";
    expected[1][1] = u"q";
    EXPECT_EQ(CellsOf(k), expected);
}

TEST(ExGridOffice, ForeignWorkbookReadsWholeUsedRange) {
    TempDir t;
    WriteForeignBook(P(t, "foreign.xlsx"));
    TExStringGrid g(nullptr);
    EXPECT_EQ(Names(*g.Tools().GetXLSSheets(P(t, "foreign.xlsx"))), (std::vector<String>{u"First", u"Wide"}));

    // The active sheet: C1:AF5, 30 columns and 5 rows.
    g.Tools().LoadFromXLS(P(t, "foreign.xlsx"));
    ASSERT_EQ(g.ColCount(), 30);
    ASSERT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.Cells(0, 0), u"rich");
    EXPECT_EQ(g.Cells(29, 0), u"2.5");
    EXPECT_EQ(g.Cells(1, 2), u"TRUE");
    EXPECT_EQ(g.Cells(2, 2), u"");  // an error value is not loaded
    EXPECT_EQ(g.Cells(3, 2), u"inline");
    EXPECT_EQ(g.Cells(29, 4), u"end");

    // One used cell goes to the first normal cell when the fixed cells are not in the file.
    TExStringGrid f(nullptr);
    f.SetColCount(5);
    f.SetRowCount(5);
    f.SetFixedCols(1);
    f.SetFixedRows(1);
    f.Tools().SaveFixedCells = false;
    f.Tools().LoadFromXLSSheet(P(t, "foreign.xlsx"), u"First");
    EXPECT_EQ(f.ColCount(), 2);
    EXPECT_EQ(f.RowCount(), 2);
    EXPECT_EQ(f.FixedCols(), 1);
    EXPECT_EQ(f.FixedRows(), 1);
    EXPECT_EQ(f.Cells(1, 1), u"left");
}

// A book whose used range is the whole sheet, though only its corners hold
// values, loads: earlier texts are cleared where the grid holds them, not
// cell by cell over sixteen thousand columns and a million rows (bench/
// measures how soon).
TEST(ExGridOffice, WholeSheetRangeLoadsItsCornersOverEarlierCells) {
    TempDir t;
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    {
        TZipWriter w(P(t, "whole.xlsx"));
        w.Add(u"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                                      "\"><sheets><sheet name=\"All\" sheetId=\"1\" r:id=\"a\"/></sheets></workbook>");
        w.Add(u"xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"a\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/all.xml\"/></Relationships>");
        w.Add(u"xl/worksheets/all.xml", "<worksheet xmlns=\"" + ns +
                                            "\"><dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"A1\">"
                                            "<v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"
                                            "</sheetData></worksheet>");
        w.Commit();
    }
    TExStringGrid g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetCells(1, 1, u"old");
    // Loaded twice: the second time over a grid that holds the far corner.
    for (int i = 0; i < 2; ++i) {
        g.Tools().LoadFromXLS(P(t, "whole.xlsx"));
        EXPECT_EQ(g.ColCount(), 16384);
        EXPECT_EQ(g.RowCount(), 1048576);
        EXPECT_EQ(g.Cells(0, 0), u"1");
        EXPECT_EQ(g.Cells(1, 1), u"");
        EXPECT_EQ(g.Cells(16383, 1048575), u"2");
    }
}

namespace {

// A workbook of one sheet whose rows 1 to Rows each hold "1" at A and the
// cell FarCell (its "%" the row's number) after it; Shared is the shared
// texts' part, none when empty.
void WriteFarCellBook(const String& FileName, int Rows, const std::string& FarCell, const std::string& Shared) {
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string sheet = "<worksheet xmlns=\"" + ns + "\"><dimension ref=\"A1:XFD" + std::to_string(Rows) + "\"/><sheetData>";
    for (int r = 1; r <= Rows; ++r) {
        const std::string n = std::to_string(r);
        std::string far = FarCell;
        for (std::size_t p; (p = far.find('%')) != std::string::npos;) far.replace(p, 1, n);
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c>" + far + "</row>";
    }
    sheet += "</sheetData></worksheet>";
    TZipWriter w(FileName);
    w.Add(u"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                                  "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"a\"/></sheets></workbook>");
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"a\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/s.xml\"/>";
    if (!Shared.empty()) {
        rels += "<Relationship Id=\"b\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        w.Add(u"xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\">" + Shared + "</sst>");
    }
    w.Add(u"xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    w.Add(u"xl/worksheets/s.xml", sheet);
    w.Commit();
}

}  // namespace

// A sheet past the store's budget is refused from its cells' references
// before its texts are read; only cells that hold a value count, as in the
// load itself. With the budget lowered to 4097 rows of one text at A (a
// slot and the row's own cost, 32 + 108 bytes as the README prices them),
// a cell at XFD in each of 4097 rows (a row of two far cells, 140 bytes
// and 100 a cell) is refused when it holds a value, and loads when it
// holds none (no value, an empty text, an error, a cell in a comment): the
// count never refuses what the load takes.
TEST(ExGridOffice, ASheetIsRefusedByTheCellsThatHoldValuesAndOnlyThem) {
    const struct {
        const char* what;
        std::string far;
        std::string shared;
        bool refused;
    } cases[] = {
        {"a number", "<c r=\"XFD%\"><v>2</v></c>", "", true},
        {"a truth value", "<c r=\"XFD%\" t=\"b\"><v>0</v></c>", "", true},
        {"a truth value without its value", "<c r=\"XFD%\" t=\"b\"/>", "", true},
        {"a shared text", "<c r=\"XFD%\" t=\"s\"><v>0</v></c>", "<si><t>x</t></si>", true},
        {"a number behind a character reference", "<c r=\"XFD%\"><v>&#50;</v></c>", "", true},
        {"a text written in place", "<c r=\"XFD%\" t=\"inlineStr\"><is><t>x</t></is></c>", "", true},
        {"no value", "<c r=\"XFD%\"/>", "", false},
        {"an empty value", "<c r=\"XFD%\"><v></v></c>", "", false},
        {"an empty shared text", "<c r=\"XFD%\" t=\"s\"><v>0</v></c>", "<si><t></t></si>", false},
        {"an empty text written in place", "<c r=\"XFD%\" t=\"inlineStr\"><is><t></t></is></c>", "", false},
        {"an error", "<c r=\"XFD%\" t=\"e\"><v>#N/A</v></c>", "", false},
        {"a cell in a comment", "<!-- <c r=\"XFD%\"><v>2</v></c> -->", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        WriteFarCellBook(P(t, "far.xlsx"), 4097, c.far, c.shared);
        TExStringGrid g(nullptr);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.SetColCount(3);
        g.SetRowCount(3);
        g.SetCells(0, 1, u"old");
        g.Tools().SetLoadSizeLimitForTest(4097 * (32 + 108));
        const String m = MessageOf([&] { g.Tools().LoadFromXLS(P(t, "far.xlsx")); });
        g.Tools().SetLoadSizeLimitForTest(0);
        if (c.refused) {
            EXPECT_TRUE(m.starts_with(u"EExGridError: Grid too large for operation: loading 4097 rows")) << StringToUtf8(m);
            EXPECT_EQ(g.RowCount(), 3);
            EXPECT_EQ(g.Cells(0, 1), u"old");
        } else {
            EXPECT_EQ(m, u"none") << StringToUtf8(m);
            EXPECT_EQ(g.RowCount(), 4097);
            EXPECT_EQ(g.Cells(0, 4096), u"1");
            EXPECT_EQ(g.Cells(16383, 4096), u"");
        }
    }
}

// A sheet is as large as its cells: the range it declares goes no further
// than the last column and row a cell stands in (one without a value
// counts), and from its first cell on as declared. A declared range of the
// whole sheet over one cell made a grid of 16384 x 1048576 cells, which a
// save then wrote for hours; a real cell in the far corner still loads
// where it is.
TEST(ExGridOffice, ASheetIsNoLargerThanTheCellsItHolds) {
    struct Case {
        const char* Name;
        std::string Inner;
        int Cols, Rows;
        std::vector<std::tuple<int, int, const char16_t*>> Cells;
    } cases[] = {
        {"whole sheet declared, one cell", "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>",
         1, 1, {{0, 0, u"1"}}},
        {"whole sheet declared, no cell", "<dimension ref=\"A1:XFD1048576\"/><sheetData/>", 1, 1, {}},
        {"whole sheet declared, two cells", "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
         "<row r=\"2\"><c r=\"C2\"><v>2</v></c></row></sheetData>",
         3, 2, {{0, 0, u"1"}, {2, 1, u"2"}}},
        {"an empty cell counts", "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
         "<row r=\"4\"><c r=\"D4\"/></row></sheetData>",
         4, 4, {{0, 0, u"1"}, {3, 3, u""}}},
        {"declared from B2 on", "<dimension ref=\"B2:XFD1048576\"/><sheetData><row r=\"3\"><c r=\"C3\"><v>3</v></c></row></sheetData>",
         2, 2, {{1, 1, u"3"}}},
        {"declared smaller than the cells", "<dimension ref=\"A1:B2\"/><sheetData><row r=\"3\"><c r=\"C3\"><v>3</v></c></row></sheetData>",
         2, 2, {{1, 1, u""}}},
        {"a real cell in the far corner", "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1048576\"><c r=\"XFD1048576\">"
         "<v>far</v></c></row></sheetData>",
         16384, 1048576, {{0, 0, u""}, {16383, 1048575, u"far"}}},
    };
    TempDir t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteOneSheetBook(P(t, "book.xlsx"), c.Inner);
        TExStringGrid g(nullptr);
        g.SetCells(1, 1, u"old");
        g.Tools().LoadFromXLS(P(t, "book.xlsx"));
        EXPECT_EQ(g.ColCount(), c.Cols);
        EXPECT_EQ(g.RowCount(), c.Rows);
        for (const auto& [col, row, text] : c.Cells) EXPECT_EQ(g.Cells(col, row), String(text)) << col << "," << row;
    }
}

// A block whose last row and column are empty comes back in its own shape:
// the writer gives its last cell an element of its own, empty, which the
// reader and another program take as the sheet's extent.
TEST(ExGridOffice, ABlockWithEmptyEdgesComesBackInItsShape) {
    TempDir t;
    const String book = P(t, "book.xlsx");
    TExStringGrid g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(5);
    g.SetCells(1, 1, u"x");
    g.Tools().SaveToXLS(book);
    g.Tools().SaveToXLSSheet(book, u"Second");
    // Written again into the first sheet, over cells it held.
    g.Tools().SaveToXLSSheet(book, u"Sheet1");
    for (const char16_t* sheet : {u"Sheet1", u"Second"}) {
        SCOPED_TRACE(StringToUtf8(sheet));
        TExStringGrid h(nullptr);
        h.Tools().LoadFromXLSSheet(book, sheet);
        EXPECT_EQ(CellsOf(h), CellsOf(g));
    }
    String out;
    const int rc = RunReader(t, "openpyxl",
                             "b = openpyxl.load_workbook(sys.argv[1])\n"
                             "for s in b.worksheets:\n"
                             "    assert (s.max_row, s.max_column) == (5, 4), (s.title, s.max_row, s.max_column)\n"
                             "    assert s['B2'].value == 'x' and s['D5'].value is None\n"
                             "print('ok')\n",
                             {book}, out);
    if (rc == 2) GTEST_SKIP() << "python3-openpyxl is not installed: " << StringToUtf8(out);
    EXPECT_EQ(rc, 0) << StringToUtf8(out);
}

TEST(ExGridOffice, UnreadableFilesLeaveGridAndFileUnchanged) {
    TempDir t;
    t.write("damaged.xlsx", "PK\x03\x04 this is no workbook");
    t.write("damaged.docx", "not a document");
    t.write("damaged.db", "not a database either, but long enough to be looked at as one............");
    WriteForeignBook(P(t, "foreign.xlsx"));
    TExStringGrid g(nullptr);
    FillSample(g);
    const auto before = CellsOf(g);

    struct Case {
        std::function<void()> Run;
        const char16_t* Starts;
    } cases[] = {
        {[&] { g.Tools().LoadFromXLS(P(t, "damaged.xlsx")); }, u"Exception: Incorrect XLS file"},
        {[&] { g.Tools().LoadFromXLS(P(t, "missing.xlsx")); }, u"Exception: Incorrect XLS file"},
        {[&] { g.Tools().GetXLSSheets(P(t, "damaged.xlsx")); }, u"Exception: Incorrect XLS file"},
        {[&] { g.Tools().LoadFromXLSSheet(P(t, "foreign.xlsx"), u"Nope"); },
         u"EExGridError: Excel worksheet Nope not found"},
        {[&] { g.Tools().SaveToXLSSheet(P(t, "damaged.xlsx"), u"S"); }, u"EExGridError: Cannot open workbook "},
        {[&] { g.Tools().AppendToDoc(P(t, "damaged.docx"), u"b"); }, u"EExGridError: Cannot open document "},
        {[&] { g.Tools().AppendToDoc(P(t, "missing.docx"), u"b"); }, u"EExGridError: Cannot open document "},
        {[&] { g.Tools().LoadFromMDBTable(P(t, "damaged.db"), u"t"); }, u"EExGridError: "},
        {[&] { g.Tools().LoadFromMDBTable(P(t, "missing.db"), u"t"); }, u"EExGridError: "},
        {[&] { g.Tools().SaveToXLS(P(t, "no/such/folder/x.xlsx")); }, u"EExGridError: Cannot Create file "},
    };
    for (const Case& c : cases) {
        const String m = MessageOf(c.Run);
        EXPECT_TRUE(m.starts_with(c.Starts)) << StringToUtf8(m);
        EXPECT_EQ(CellsOf(g), before) << StringToUtf8(m);
    }
    EXPECT_EQ(t.read("damaged.xlsx"), std::string("PK\x03\x04 this is no workbook"));
    EXPECT_EQ(t.read("damaged.docx"), "not a document");
}

TEST(ExGridOffice, DocumentHoldsTableWithAlignments) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillAligned(g);
    g.Tools().SaveToDOC(P(t, "new.docx"));
    const std::string doc = DocumentXml(P(t, "new.docx"));
    EXPECT_EQ(Count(doc, "<w:tbl>"), 1);
    EXPECT_EQ(Count(doc, "<w:tr>"), 4);
    EXPECT_EQ(Count(doc, "<w:tc>"), 16);
    EXPECT_EQ(Count(doc, "<w:jc w:val=\"right\"/>"), 1);
    EXPECT_EQ(Count(doc, "<w:jc w:val=\"center\"/>"), 1);
    EXPECT_NE(doc.find("<w:jc w:val=\"right\"/></w:pPr><w:r><w:t xml:space=\"preserve\">3.5</w:t>"), std::string::npos);
    EXPECT_NE(doc.find("a &amp; b &lt; c"), std::string::npos);
    EXPECT_NE(doc.find("two</w:t><w:br/><w:t xml:space=\"preserve\">lines"), std::string::npos);
    TXmlDocument parsed;
    EXPECT_NO_THROW(parsed.LoadFromUtf8(doc));

    // Appended after the paragraph holding the bookmark, other parts kept.
    const std::string head = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    const std::string tail = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
    {
        TZipWriter w(P(t, "mark.docx"));
        w.Add(u"word/document.xml",
              head + "<w:p><w:r><w:t>before</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"here\"/><w:bookmarkEnd "
                     "w:id=\"0\"/></w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>" + tail);
        w.Add(u"word/styles.xml", "<styles/>");
        w.Commit();
    }
    t.write("plain.docx", t.read("mark.docx"));
    g.Tools().AppendToDoc(P(t, "mark.docx"), u"here");
    std::string m = DocumentXml(P(t, "mark.docx"));
    EXPECT_EQ(Count(m, "<w:tbl>"), 1);
    EXPECT_LT(m.find("before"), m.find("<w:tbl>"));
    EXPECT_LT(m.find("</w:tbl>"), m.find("after"));
    EXPECT_EQ(TZipReader(P(t, "mark.docx")).Read(u"word/styles.xml"), "<styles/>");

    // Without the bookmark: at the end, before the section settings.
    g.Tools().AppendToDoc(P(t, "plain.docx"), u"elsewhere");
    m = DocumentXml(P(t, "plain.docx"));
    EXPECT_LT(m.find("after"), m.find("<w:tbl>"));
    EXPECT_LT(m.find("</w:tbl>"), m.find("<w:sectPr>"));
}


TEST(ExGridOffice, DatabaseFieldNamesAndRecords) {
    TempDir t;
    ASSERT_TRUE(MakeDatabase(Utf8ToString(t.path()), u"meters.db",
                             "CREATE TABLE meters (id INTEGER, name TEXT, note TEXT);"
                             "INSERT INTO meters VALUES (1, 'pump', 'ok'); INSERT INTO meters VALUES (2, 'valve', NULL);"
                             "INSERT INTO meters VALUES (3, '', 'x');"));

    TExStringGrid g(nullptr);
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.Tools().LoadFromMDBTable(P(t, "meters.db"), u"meters");
    ASSERT_EQ(g.ColCount(), 4);
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cells(1, 0), u"id");
    EXPECT_EQ(g.Cells(2, 0), u"name");
    EXPECT_EQ(g.Cells(3, 0), u"note");
    EXPECT_EQ(g.Cells(1, 1), u"1");
    EXPECT_EQ(g.Cells(2, 1), u"pump");
    EXPECT_EQ(g.Cells(3, 2), u"");
    EXPECT_EQ(g.Cells(2, 3), u"");
    EXPECT_EQ(g.Cells(3, 3), u"x");

    g.Tools().LoadFromMDBSQL(P(t, "meters.db"), u"SELECT name FROM meters WHERE id = 2");
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.Cells(1, 1), u"valve");
    EXPECT_TRUE(MessageOf([&] { g.Tools().LoadFromMDBSQL(P(t, "meters.db"), u"SELECT nothing FROM nowhere"); })
                    .starts_with(u"EExGridError: "));
}

// A desktop database's table comes from the helper that reads it, as a
// SQLite table comes from the engine: three fields under a fixed row and
// column give their names in row 0, columns 1 to 3, the rows below. When the
// helper fails, the grid stays as it was. A stand-in gives a real helper's
// answer, for want of a real desktop database here.
TEST(ExGridOffice, ADesktopDatabaseTableComesFromItsHelperAndAFailureLeavesTheGrid) {
    using namespace DesktopDatabaseFormat;
    TempDir t;
    t.write("plant.mdb", std::string(4096, 'x'));
    t.write("answer", TDesktopAnswer()
                          .Field(Integer, "id")
                          .Field(Text, "name")
                          .Field(Text, "note")
                          .Row().Value(4, "1").Value(4, "pump").Value(2, "ok")
                          .Row().Value(4, "2").Value(5, "valve").Null()
                          .End()
                          .Bytes);
    TStandInDatabaseReader reader(t, "cat '" + t.file("answer") + "'");
    TExStringGrid g(nullptr);
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.Tools().LoadFromMDBTable(P(t, "plant.mdb"), u"meters");
    EXPECT_EQ(t.read("args"), t.file("plant.mdb") + "\nSELECT * FROM meters\n16777215\n268435456\n");
    ASSERT_EQ(g.ColCount(), 4);
    ASSERT_EQ(g.RowCount(), 3);
    const String cells[3][3] = {{u"id", u"name", u"note"}, {u"1", u"pump", u"ok"}, {u"2", u"valve", u""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(g.Cells(c + 1, r), cells[r][c]) << c + 1 << "," << r;

    FillSample(g);
    const auto before = CellsOf(g);
    for (const char* failing : {"kill -SEGV $$", "exit 2", "printf R"}) {
        reader.Rewrite(failing);
        const String m = MessageOf([&] { g.Tools().LoadFromMDBTable(P(t, "plant.mdb"), u"meters"); });
        EXPECT_TRUE(m.starts_with(u"EExGridError: Cannot read database \"" + P(t, "plant.mdb") + u"\": "))
            << failing << ": " << StringToUtf8(m);
        EXPECT_EQ(CellsOf(g), before) << failing;
    }
}

// A table that is a view over an endless query, or of one value of a
// gigabyte, is refused with a message that names the limit; the grid stays.
// The query's time limit is set out of the size limit's way, so that a
// busy machine cannot make it the one that stops the query.
TEST(ExGridOffice, ADatabaseTableWithoutEndLeavesTheGridAsItWas) {
    TempDir t;
    ASSERT_TRUE(MakeDatabase(Utf8ToString(t.path()), u"views.db",
                             "CREATE VIEW endless AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                             " SELECT x, 'meter' FROM c; CREATE VIEW blob AS SELECT zeroblob(1000000000);"));
    TExStringGrid g(nullptr);
    FillSample(g);
    const auto before = CellsOf(g);
    g.Tools().SetQueryTimeLimitForTest(INT_MAX);
    for (const char16_t* table : {u"endless", u"blob"}) {
        EXPECT_EQ(MessageOf([&] { g.Tools().LoadFromMDBTable(P(t, "views.db"), table); }),
                  u"EExGridError: The query was stopped: its result comes to more than 256 MiB");
        EXPECT_EQ(CellsOf(g), before);
    }
}

// The written files open in readers of their own.
// Every text comes back from the workbook: the characters XML cannot hold
// and a CR, which an XML reader would make a LF, travel in the spreadsheet's
// "_x" hex "_" form, and a text that looks like that form is kept from being
// read as one.
TEST(ExGridOffice, EveryTextComesBackFromTheWorkbook) {
    const String texts[] = {String(1, u'\0'), u"a\x01b\x1F", u"\uFFFF\uFFFE", String(1, Char(0xD800)) + u"x",
                            String(1, Char(0xDC00)), u"_x0041_", u"_x005F_x0041_", u"_x12G4_", u"\U0001F600",
                            u"tab\there", u"a & b < c", u"a\rb", u"a\r\nb", u"\r\n", u"\r", u"a\nb",
                            u"_x000D_\r\n",
                            // A "_" whose escape is completed by the escape of what follows it.
                            String(u"_x000D") + Char(0), u"_x000D\r", String(u"__x0041") + Char(1), u"_x0041\uFFFF_"};
    const int n = int(std::size(texts));
    TempDir t;
    TExStringGrid g(nullptr);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(1);
    g.SetRowCount(n);
    for (int r = 0; r < n; ++r) g.SetCells(0, r, texts[r]);
    g.Tools().SaveToXLS(P(t, "book.xlsx"));
    TExStringGrid h(nullptr);
    h.Tools().LoadFromXLS(P(t, "book.xlsx"));
    ASSERT_EQ(h.RowCount(), n);
    for (int r = 0; r < n; ++r) EXPECT_EQ(h.Cells(0, r), texts[r]) << r;
}

// The written files open in readers of their own.
TEST(ExGridOffice, IndependentReadersOpenWrittenFiles) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillAligned(g);
    g.Tools().SaveToXLS(P(t, "book.xlsx"));
    g.Tools().SaveToXLSSheet(P(t, "book.xlsx"), u"Second");
    g.Tools().SaveToDOC(P(t, "doc.docx"));

    String out;
    const int rc = RunReader(t, "openpyxl, docx, re",
                             "b = openpyxl.load_workbook(sys.argv[1])\n"
                             "assert b.sheetnames == ['Sheet1', 'Second'], b.sheetnames\n"
                             "for s in b.worksheets:\n"
                             "    assert s['B2'].value == 'a & b < c', s['B2'].value\n"
                             "    v = re.sub('_x([0-9A-F]{4})_', lambda m: chr(int(m.group(1), 16)), s['C2'].value)\n"
                             "    assert v == 'two\\r\\nlines', s['C2'].value\n"
                             "    assert s['B3'].value == '\\u03a9mega'\n"
                             "    assert s.max_row == 4 and s.max_column == 4\n"
                             "d = docx.Document(sys.argv[2])\n"
                             "assert len(d.tables) == 1\n"
                             "t = d.tables[0]\n"
                             "assert len(t.rows) == 4 and len(t.columns) == 4\n"
                             "assert t.cell(1, 1).text == 'a & b < c'\n"
                             "assert t.cell(1, 3).paragraphs[0].alignment == 2\n"
                             "assert t.cell(2, 1).paragraphs[0].alignment == 1\n"
                             "assert t.cell(1, 1).paragraphs[0].alignment is None\n"
                             "print('ok')\n",
                             {P(t, "book.xlsx"), P(t, "doc.docx")}, out);
    if (rc == 2) GTEST_SKIP() << "python3-openpyxl or python3-docx is not installed: " << StringToUtf8(out);
    EXPECT_EQ(rc, 0) << StringToUtf8(out);
}

// An old binary workbook (made with a spreadsheet writer of the
// distribution): sheet Meters uses B2:D5, sheet Spare A1.
TEST(ExGridOffice, OldBinaryWorkbooksAreReadAndNeverWritten) {
    TempDir t;
    const String xls = Utf8ToString(TestDataDir() + "/legacy.xls");
    {
        std::ifstream in(StringToUtf8(xls), std::ios::binary);
        t.write("copy.xls", std::string(std::istreambuf_iterator<char>(in), {}));
    }
    TExStringGrid g(nullptr);
    EXPECT_EQ(Names(*g.Tools().GetXLSSheets(xls)), (std::vector<String>{u"Meters", u"Spare"}));
    g.Tools().LoadFromXLS(xls);  // its first sheet
    EXPECT_EQ(CellsOf(g), (std::vector<std::vector<String>>{{u"Name", u"Reading", u"Note"},
                                                             {u"\u03A9mega", u"3.5", u"two\nlines"},
                                                             {u"Heat", u"42", u""},
                                                             {u"", u"", u"end"}}));
    g.Tools().LoadFromXLSSheet(xls, u"Spare");
    EXPECT_EQ(CellsOf(g), (std::vector<std::vector<String>>{{u"only"}}));
    EXPECT_EQ(MessageOf([&] { g.Tools().LoadFromXLSSheet(xls, u"Nope"); }),
              u"EExGridError: Excel worksheet Nope not found");

    // Writing into one, replacing one, or writing a new file under either old
    // name is refused in so many words, and no file changes or appears.
    const String copy = P(t, "copy.xls");
    const std::string bytes = t.read("copy.xls");
    const String book = u"EExGridError: Workbooks in the old binary format (.xls) are read but not written: ";
    const String doc = u"EExGridError: Documents in the old binary format (.doc) are not written: ";
    const String fresh = P(t, "fresh.XLS"), freshDoc = P(t, "fresh.doc");
    const struct {
        std::function<void()> Write;
        String Message;
    } refused[] = {
        {[&] { g.Tools().SaveToXLS(copy, false); }, book + copy},
        {[&] { g.Tools().SaveToXLS(copy, true); }, book + copy},
        {[&] { g.Tools().SaveToXLSSheet(copy, u"Meters"); }, book + copy},
        {[&] { g.Tools().SaveToXLS(fresh); }, book + fresh},
        {[&] { g.Tools().AppendToDoc(copy, u"b"); }, doc + copy},
        {[&] { g.Tools().SaveToDOC(copy, false); }, doc + copy},
        {[&] { g.Tools().SaveToDOC(copy, true); }, doc + copy},
        {[&] { g.Tools().SaveToDOC(freshDoc); }, doc + freshDoc},
    };
    for (const auto& r : refused) EXPECT_EQ(MessageOf(r.Write), r.Message);
    EXPECT_EQ(t.read("copy.xls"), bytes);
    EXPECT_FALSE(FileExists(fresh) || FileExists(freshDoc));

    // A compound file that is no workbook is an incorrect one.
    t.write("broken.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\x07'));
    EXPECT_EQ(MessageOf([&] { g.Tools().LoadFromXLS(P(t, "broken.xls")); }), u"Exception: Incorrect XLS file");
    EXPECT_EQ(MessageOf([&] { g.Tools().GetXLSSheets(P(t, "broken.xls")); }), u"Exception: Incorrect XLS file");
}

// A damaged old workbook that makes the workbook library read far past a
// buffer of its own: the library runs in the helper, and the program sees an
// incorrect file, its grid as it was.
TEST(ExGridOffice, AnOldWorkbookThatBreaksTheLibraryIsAnIncorrectFile) {
    EXPECT_TRUE(FileExists(LegacyBookReader())) << StringToUtf8(LegacyBookReader());
    TempDir t;
    {
        std::ifstream in(TestDataDir() + "/legacy_damaged.xls", std::ios::binary);
        // Taken as an old workbook by its content, whatever its name.
        t.write("book.dat", std::string(std::istreambuf_iterator<char>(in), {}));
    }
    TExStringGrid g(nullptr);
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetCells(1, 1, u"kept");
    EXPECT_EQ(MessageOf([&] { g.Tools().GetXLSSheets(P(t, "book.dat")); }), u"Exception: Incorrect XLS file");
    EXPECT_EQ(MessageOf([&] { g.Tools().LoadFromXLS(P(t, "book.dat")); }), u"Exception: Incorrect XLS file");
    EXPECT_EQ(g.Cells(1, 1), u"kept");
    EXPECT_EQ(g.ColCount(), 2);
}

// The helper's answer is read defensively: anything but its form to the end
// is an incorrect file.
TEST(ExGridOffice, TheWorkbookHelpersAnswerIsTakenOnlyWhole) {
    auto num = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto text = [&](const std::string& s) { return num(std::uint32_t(s.size())) + s; };
    const std::string sheets = "S" + text("One") + "S" + text("\xCE\xA9");
    const std::string good = sheets + "C" + num(2) + num(3) + text("x") + "C" + num(1048576) + num(16384) + text("y") + "E";
    const TLegacyBookData d = ParseLegacyBookOutput(good);
    EXPECT_EQ(d.Sheets, (std::vector<String>{u"One", u"\u03A9"}));
    EXPECT_EQ(d.Cells, (std::map<std::pair<int, int>, String>{{{2, 3}, u"x"}, {{1048576, 16384}, u"y"}}));

    const struct {
        const char* what;
        std::string output;
    } bad[] = {
        {"nothing", ""},
        {"no end", sheets},
        {"no sheet", "E"},
        {"a cell before the sheets", "C" + num(1) + num(1) + text("x") + sheets + "E"},
        {"a sheet after the cells", sheets + "C" + num(1) + num(1) + text("x") + sheets + "E"},
        {"a text past the end", "S" + num(1000) + "abc" + "E"},
        {"a text of 4 GiB", "S" + num(0xFFFFFFFF) + "E"},
        {"a number cut short", sheets + "C" + num(1) + "\x01\x00"},
        {"row 0", sheets + "C" + num(0) + num(1) + text("x") + "E"},
        {"column 0", sheets + "C" + num(1) + num(0) + text("x") + "E"},
        {"a row beyond any sheet", sheets + "C" + num(1048577) + num(1) + text("x") + "E"},
        {"a column beyond any sheet", sheets + "C" + num(1) + num(16385) + text("x") + "E"},
        {"an unknown tag", sheets + "X" + "E"},
        {"bytes after the end", sheets + "E" + "S"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(MessageOf([&] { ParseLegacyBookOutput(c.output); }), u"Exception: Incorrect XLS file") << c.what;
}

// Without CreateNewSheet the workbook in the file takes the block in its
// active sheet from the row of its active cell; with it the file is replaced.
TEST(ExGridOffice, AWorkbookWithoutANewSheetTakesTheBlockAtItsActiveCell) {
    TempDir t;
    const String book = P(t, "book.xlsx");
    TExStringGrid g(nullptr);
    FillSample(g);
    g.Tools().SaveToXLS(book);
    g.Tools().SaveToXLSSheet(book, u"Second");
    {
        // The first sheet's active cell goes to A6, as a spreadsheet would keep it.
        std::map<String, std::string> parts;
        std::vector<String> order;
        {
            TZipReader r(book);
            for (const TZipEntry& e : r.Entries()) {
                parts[e.Name] = r.Read(e.Name);
                order.push_back(e.Name);
            }
        }
        std::string& sheet = parts.at(u"xl/worksheets/sheet1.xml");
        sheet.replace(sheet.find("<sheetData"), 0,
                      "<sheetViews><sheetView workbookViewId=\"0\"><selection activeCell=\"A6\" sqref=\"A6\"/>"
                      "</sheetView></sheetViews>");
        TZipWriter w(book);
        for (const String& n : order) w.Add(n, parts.at(n));
        w.Commit();
    }
    TExStringGrid small(nullptr);
    FillSmall(small);
    small.Tools().SaveToXLS(book, false);
    EXPECT_EQ(Names(*g.Tools().GetXLSSheets(book)), (std::vector<String>{u"Sheet1", u"Second"}));
    TExStringGrid h(nullptr);
    h.Tools().LoadFromXLSSheet(book, u"Sheet1");
    auto expected = CellsOf(g);
    expected.push_back(std::vector<String>(4));
    expected.push_back({u"p", u"", u"", u""});
    expected.push_back({u"", u"q", u"", u""});
    EXPECT_EQ(CellsOf(h), expected);

    String out;
    const int rc = RunReader(t, "openpyxl",
                             "b = openpyxl.load_workbook(sys.argv[1])\n"
                             "s = b['Sheet1']\n"
                             "assert s['A6'].value == 'p' and s['B7'].value == 'q', (s['A6'].value, s['B7'].value)\n"
                             "assert s['B2'].value == 'a & b < c'\n"
                             "print('ok')\n",
                             {book}, out);
    if (rc == 2) GTEST_SKIP() << "python3-openpyxl is not installed: " << StringToUtf8(out);
    EXPECT_EQ(rc, 0) << StringToUtf8(out);

    // A new sheet asked for: a new workbook in place of the file.
    small.Tools().SaveToXLS(book, true);
    EXPECT_EQ(Names(*g.Tools().GetXLSSheets(book)), std::vector<String>{u"Sheet1"});
    h.Tools().LoadFromXLS(book);
    EXPECT_EQ(CellsOf(h), (std::vector<std::vector<String>>{{u"p", u""}, {u"", u"q"}}));
}

// Without CreateNewDocument the document in the file takes the table at its
// start and keeps what it had; with it the file is replaced.
TEST(ExGridOffice, ADocumentWithoutANewDocumentTakesTheTableAtItsStart) {
    TempDir t;
    const String doc = P(t, "doc.docx");
    TExStringGrid g(nullptr);
    FillAligned(g);
    g.Tools().SaveToDOC(doc);
    TExStringGrid small(nullptr);
    small.SetColCount(1);
    small.SetRowCount(1);
    small.SetCellEx(0, 0, u"first");
    small.Tools().SaveToDOC(doc, false);
    const std::string x = DocumentXml(doc);
    EXPECT_EQ(Count(x, "<w:tbl>"), 2);
    EXPECT_LT(x.find(">first<"), x.find(">a &amp; b &lt; c<"));

    String out;
    const int rc = RunReader(t, "docx",
                             "d = docx.Document(sys.argv[1])\n"
                             "assert len(d.tables) == 2, len(d.tables)\n"
                             "assert d.tables[0].cell(0, 0).text == 'first'\n"
                             "assert d.tables[1].cell(1, 1).text == 'a & b < c'\n"
                             "print('ok')\n",
                             {doc}, out);
    if (rc == 2) GTEST_SKIP() << "python3-docx is not installed: " << StringToUtf8(out);
    EXPECT_EQ(rc, 0) << StringToUtf8(out);

    small.Tools().SaveToDOC(doc, true);
    EXPECT_EQ(Count(DocumentXml(doc), "<w:tbl>"), 1);
}

// A document's table goes into one part of its package, which holds at most
// 256 MiB: a table that passes it at the least each row ("<w:tr></w:tr>")
// and cell ("<w:tc><w:p><w:r></w:r></w:p></w:tc>") takes, with what the
// part held before, is refused before a row of it is made, and the file
// stays as it was.
TEST(ExGridOffice, ADocumentPastWhatItsPartHoldsIsRefusedBeforeItsTableIsMade) {
    constexpr long long part = 268435456, row = 13, cell = 35;
    TempDir t;
    const String existing = P(t, "doc.docx");
    TExStringGrid small(nullptr);
    small.SetColCount(1);
    small.SetRowCount(1);
    small.SetCellEx(0, 0, u"kept");
    small.Tools().SaveToDOC(existing);
    const std::string before = t.read("doc.docx");
    const long long held = (long long)DocumentXml(existing).size();
    struct TCase {
        const char* What;
        int Cols;
        long long PartBefore;
        std::function<void(TExStringGrid&)> Save;
        const char* File;
    };
    const TCase cases[] = {
        {"a new document of one column", 1, 0, [&](TExStringGrid& g) { g.Tools().SaveToDOC(P(t, "new.docx")); },
         "new.docx"},
        {"a new document of 300 columns", 300, 0,
         [&](TExStringGrid& g) { g.Tools().SaveToDOC(P(t, "new.docx"), true); }, "new.docx"},
        {"the table put in front of a document", 1, held,
         [&](TExStringGrid& g) { g.Tools().SaveToDOC(existing, false); }, "doc.docx"},
        {"the table put at a bookmark", 7, held,
         [&](TExStringGrid& g) { g.Tools().AppendToDoc(existing, u"mark"); }, "doc.docx"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The fewest rows whose table passes the part at its least.
        const long long perRow = row + c.Cols * cell, rows = (part - c.PartBefore) / perRow + 1;
        ASSERT_GT(c.PartBefore + rows * perRow, part);
        TExStringGrid g(nullptr);
        g.SetColCount(c.Cols);
        g.SetRowCount(int(rows));
        g.SetCells(0, 0, u"a");
        const bool existed = FileExists(P(t, c.File));
        long long rise = 0;
        String refusal;
        {
            PeakMemory peak;
            try {
                c.Save(g);
            } catch (const Exception& e) {
                refusal = e.Message();
            }
            rise = peak.Rise();
        }
        EXPECT_EQ(StringToUtf8(refusal), "Grid too large for operation: saving " + std::to_string(c.Cols) +
                                             " columns by " + std::to_string(rows) +
                                             " rows takes more than the 268435456 bytes a document part may hold");
        EXPECT_LT(rise, 64LL * 1048576) << "the peak rose by " << rise / 1048576 << " MiB";
        EXPECT_EQ(FileExists(P(t, c.File)), existed);
        EXPECT_EQ(t.read("doc.docx"), before);
    }
}

// A workbook whose sheet inflates to hundreds of MiB of blanks from a few
// hundred KiB (a deflate bomb) is refused as an incorrect workbook once a
// few MiB of it are inflated, and the grid keeps its cells;
// a large workbook of ordinary, highly compressible cells (the same text in
// every one, more than the few MiB from which the check applies) and the
// program's own workbooks and documents of that size read back whole.
TEST(ExGridOffice, AWorkbookThatInflatesFarBeyondItsSizeIsIncorrectAndLargeOnesLoad) {
    TempDir t;
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    {
        TZipWriter w(P(t, "bomb.xlsx"));
        w.Add(u"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                                      "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"a\"/></sheets></workbook>");
        w.Add(u"xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"a\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/s.xml\"/></Relationships>");
        w.Add(u"xl/worksheets/s.xml", "<worksheet xmlns=\"" + ns + "\"><sheetData>" +
                                          std::string(64 * 1024 * 1024, ' ') + "</sheetData></worksheet>");
        w.Commit();
    }
    TExStringGrid g(nullptr);
    FillSample(g);
    const auto before = CellsOf(g);
    EXPECT_EQ(MessageOf([&] { g.Tools().LoadFromXLS(P(t, "bomb.xlsx")); }), u"Exception: Incorrect XLS file");
    EXPECT_EQ(CellsOf(g), before);

    // 60000 rows of the same two texts: a sheet of about 9 MiB that deflate
    // takes to far less than a twentieth.
    TExStringGrid big(nullptr);
    big.SetColCount(2);
    big.SetRowCount(60000);
    for (int r = 0; r < big.RowCount(); ++r) {
        big.SetCells(0, r, u"the same text in every cell");
        big.SetCells(1, r, u"and the same beside it");
    }
    big.Tools().SaveToXLS(P(t, "big.xlsx"));
    {
        TZipReader zip(P(t, "big.xlsx"));
        for (const TZipEntry& e : zip.Entries())
            if (e.Name.starts_with(u"xl/worksheets/")) { EXPECT_GT(e.Size, MinZipRatioCheckSize); }
    }
    TExStringGrid back(nullptr);
    back.Tools().LoadFromXLS(P(t, "big.xlsx"));
    EXPECT_EQ(CellsOf(back), CellsOf(big));

    // The same grid as a document: read back whole when a table is put in front.
    big.Tools().SaveToDOC(P(t, "big.docx"));
    EXPECT_GT(DocumentXml(P(t, "big.docx")).size(), MinZipRatioCheckSize);
    TExStringGrid small(nullptr);
    small.SetColCount(1);
    small.SetRowCount(1);
    small.SetCellEx(0, 0, u"first");
    small.Tools().SaveToDOC(P(t, "big.docx"), false);
    const std::string doc = DocumentXml(P(t, "big.docx"));
    EXPECT_EQ(Count(doc, "<w:tbl>"), 2);
    EXPECT_EQ(Count(doc, ">the same text in every cell<"), 60000);
}

// A workbook whose reading passes the time or the answer's size allowed is
// sound but large: the message names the limit it passed. Below the limits
// an answer of a few hundred thousand cells is read whole, and the helper's
// other failures stay an incorrect file.
TEST(ExGridOffice, AnOldWorkbookBeyondTheHelpersLimitsIsToldByTheLimitItPassed) {
    auto num = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto text = [&](const std::string& s) { return num(std::uint32_t(s.size())) + s; };
    std::string large = "S" + text("Big");
    for (std::uint32_t r = 1; r <= 20000; ++r)
        for (std::uint32_t c = 1; c <= 10; ++c) large += "C" + num(r) + num(c) + text(std::to_string(r * c));
    large += "E";
    struct TCase {
        const char* what;
        TProgramOutput run;
        String message;
    };
    auto stopped = [](bool time) {
        TProgramOutput o;
        o.Stopped = true;
        (time ? o.TimedOut : o.OutputTooLarge) = true;
        o.ExitCode = 128 + 9;
        return o;
    };
    TProgramOutput crashed;
    crashed.ExitCode = 128 + 11;
    TProgramOutput whole;
    whole.ExitCode = 0;
    whole.Output = large;
    const TCase cases[] = {
        {"past the time", stopped(true), u"Exception: The XLS file was not read: reading it took longer than 30 seconds"},
        {"past the size", stopped(false), u"Exception: The XLS file was not read: its cells come to more than 256 MiB"},
        {"crashed", crashed, u"Exception: Incorrect XLS file"},
        {"200,000 cells", whole, u"none"},
    };
    TempDir t;
    // An old workbook by its compound-file signature; the run stands in for the helper.
    t.write("book.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
    for (const TCase& c : cases) {
        std::vector<std::vector<String>> asked;
        TExStringGrid g(nullptr);
        g.Tools().SetLegacyBookRunForTest([&](const std::vector<String>& Arguments, int TimeoutMs,
                                              std::size_t MaxOutput) {
            EXPECT_EQ(TimeoutMs, 30000);
            EXPECT_EQ(MaxOutput, 256u << 20);
            asked.push_back(Arguments);
            // Asked for the sheet names only, the helper answers them alone.
            if (c.run.ExitCode == 0 && Arguments.size() == 1) {
                TProgramOutput names;
                names.ExitCode = 0;
                names.Output = "S" + text("Big") + "E";
                return names;
            }
            return c.run;
        });
        EXPECT_EQ(MessageOf([&] { g.Tools().LoadFromXLS(P(t, "book.xls")); }), c.message) << c.what;
        ASSERT_FALSE(asked.empty()) << c.what;
        EXPECT_EQ(asked.front(), std::vector<String>{P(t, "book.xls")}) << c.what;
        if (c.message == u"none") {
            EXPECT_EQ(g.RowCount(), 20000) << c.what;
            EXPECT_EQ(g.ColCount(), 10) << c.what;
            EXPECT_EQ(g.Cells(9, 19999), u"200000") << c.what;
        }
    }
}

// The helper is looked for beside the program only: a copy of the program
// without it says so in its own words, and never names a build folder.
TEST(ExGridOffice, TheWorkbookHelperIsFoundBesideTheProgramOnly) {
    EXPECT_EQ(LegacyBookReader(), PathJoin(ExeDir(), u"xls_reader"));
    TempDir t;
    const String folder = Utf8ToString(t.path());
    try {
        LegacyBookReaderIn(folder);
        ADD_FAILURE() << "no helper, yet found";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), u"The XLS file cannot be read: the helper xls_reader was not found beside the program (" +
                                   PathJoin(folder, u"xls_reader") + u")");
    }
    t.write("xls_reader", "#!/bin/sh\n");
    EXPECT_EQ(LegacyBookReaderIn(folder), PathJoin(folder, u"xls_reader"));
}

// A sheet's name is one a workbook can hold, or the sheet is not written:
// a workbook tells names apart without regard to case, so a name that
// differs from a sheet's in case only names that sheet, which takes the
// block as a sheet of the very name does, and is read back by it.
TEST(ExGridOffice, SheetNamesAreOnesAWorkbookHolds) {
    TempDir t;
    const String book = P(t, "book.xlsx");
    TExStringGrid g(nullptr);
    FillSample(g);
    g.Tools().SaveToXLS(book);
    TExStringGrid small(nullptr);
    FillSmall(small);
    const std::vector<std::vector<String>> block{{u"p", u""}, {u"", u"q"}};

    small.Tools().SaveToXLSSheet(book, u"sheet1");
    EXPECT_EQ(Names(*g.Tools().GetXLSSheets(book)), std::vector<String>{u"Sheet1"});
    TExStringGrid h(nullptr);
    h.Tools().LoadFromXLSSheet(book, u"SHEET1");
    EXPECT_EQ(h.Cells(0, 0), u"p");
    EXPECT_EQ(h.Cells(1, 1), u"q");
    EXPECT_EQ(h.Cells(2, 1), u"two\r\nlines");

    const String longest(31, u'n');
    small.Tools().SaveToXLSSheet(book, longest);
    small.Tools().SaveToXLSSheet(book, u"it's \u00DCber");
    small.Tools().SaveToXLSSheet(book, u"IT'S \u00FCBER");
    EXPECT_EQ(Names(*g.Tools().GetXLSSheets(book)), (std::vector<String>{u"Sheet1", longest, u"it's \u00DCber"}));
    h.Tools().LoadFromXLSSheet(book, longest);
    EXPECT_EQ(CellsOf(h), block);

    const std::string before = t.read("book.xlsx");
    const String refused[] = {u"a/b", u"a\\b", u"a[1]", u"]", u"x:y", u"why?", u"a*", String(32, u'n'), u"",
                              u"'quoted'", u"end'"};
    for (const String& name : refused) {
        for (const bool exists : {true, false}) {
            const String file = exists ? book : P(t, "new.xlsx");
            EXPECT_EQ(MessageOf([&] { small.Tools().SaveToXLSSheet(file, name); }),
                      u"EExGridError: Invalid worksheet name \"" + name +
                          u"\": a name has 1 to 31 characters, none of : \\ / ? * [ ], and no apostrophe at its "
                          u"start or end")
                << StringToUtf8(name);
        }
    }
    EXPECT_EQ(t.read("book.xlsx"), before);
    EXPECT_FALSE(FileExists(P(t, "new.xlsx")));
}

// A workbook of a few kilobytes whose shared string and inline string are
// nested two hundred thousand levels deep: read level by level on the stack,
// they overflowed it.
TEST(ExGridOffice, AWorkbookNestedDeepLoads) {
    constexpr int Depth = 200000;
    std::string open, close;
    for (int i = 0; i < Depth; ++i) open += "<x:r>";
    for (int i = 0; i < Depth; ++i) close += "</x:r>";
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    TempDir t;
    TZipWriter w(P(t, "deep.xlsx"));
    w.Add(u"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    w.Add(u"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
          "Id=\"r1\" Type=\"" + rel + "/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>");
    w.Add(u"xl/workbook.xml", "<x:workbook xmlns:x=\"" + ns + "\" xmlns:r=\"" + rel +
                                  "\"><x:sheets><x:sheet name=\"Deep\" sheetId=\"1\" r:id=\"a\"/></x:sheets>"
                                  "</x:workbook>");
    w.Add(u"xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"a\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/one.xml\"/>"
          "<Relationship Id=\"s\" Type=\"" + rel + "/sharedStrings\" Target=\"strings.xml\"/></Relationships>");
    w.Add(u"xl/strings.xml",
          "<x:sst xmlns:x=\"" + ns + "\"><x:si><x:t>shared" + open + "deep" + close + "</x:t></x:si></x:sst>");
    w.Add(u"xl/worksheets/one.xml", "<x:worksheet xmlns:x=\"" + ns +
                                        "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>"
                                        "<x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>inline" + open + "deep" + close +
                                        "</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>");
    w.Commit();
    TExStringGrid g(nullptr);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.Tools().LoadFromXLS(P(t, "deep.xlsx"));
    EXPECT_EQ(g.Cells(0, 0), u"shareddeep");
    EXPECT_EQ(g.Cells(1, 0), u"inlinedeep");
}
