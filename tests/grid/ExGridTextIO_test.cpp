#include "grid/ExCGrid.h"
#include "grid/ExGrid.h"
#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/GridText.h"

#include "GridTestFiles.h"

#include "framework/Encoding.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "framework/TextFiles.h"

#include "support/Measure.h"
#include "support/CheckedBuild.h"
#include "support/TempDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <cstring>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

// One fixed row and column, a two-line cell, quotes, the delimiter in a
// text, empty cells, a letter outside Latin-1 and a merged 2 x 3 area.
void FillSample(TExStringGrid& g) {
    g.SetColCount(5);
    g.SetRowCount(5);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    const char16_t* texts[5][5] = {
        {u"", u"Name", u"Note", u"Value", u"Area"},
        {u"1", u"first\r\nsecond", u"say \"hi\"", u"1,5", u"m"},
        {u"2", u"", u"\u03A9mega", u"x", u""},
        {u"3", u"plain", u"", u"", u""},
        {u"4", u"last", u"z", u"", u""},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) g.SetCellEx(c, r, texts[r][c]);
    g.MergeCells(3, 2, 2, 3);
    g.SetCellEx(3, 2, u"merged");
    // The stored texts: the merged area's text is saved at its base cell only.
    g.SetSaveVirtCells(false);
}

std::vector<std::vector<String>> CellsOf(TExStringGrid& g) {
    std::vector<std::vector<String>> cells(std::size_t(g.RowCount()));
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) cells[std::size_t(r)].push_back(g.GetGridCell(c, r));
    return cells;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Golden(const std::string& name) { return ReadBytes(TestDataDir() + "/" + name); }

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

// The cells as the ANSI forms carry them: the letter outside the code page becomes "?".
std::vector<std::vector<String>> AnsiCells(TExStringGrid& g) {
    auto cells = CellsOf(g);
    cells[2][2] = u"?mega";
    return cells;
}

}  // namespace

TEST(ExGridOwnText, FilesMatchTheirGoldenBytesAndLoadBack) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillSample(g);
    g.SetColWidths(2, 80);
    g.Tools().SaveToFile(P(t, "ansi.txt"), false);
    g.Tools().SaveToFile(P(t, "wide.txt"), true);
    EXPECT_EQ(t.read("ansi.txt"), Golden("own_ansi.txt"));
    EXPECT_EQ(t.read("wide.txt"), Golden("own_unicode.txt"));

    struct Case {
        const char* File;
        bool Ansi;
    } cases[] = {{"ansi.txt", true}, {"wide.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        TExStringGrid h(nullptr);
        h.Tools().Multilinecells = true;
        h.Tools().LoadFromFile(P(t, c.File));
        EXPECT_EQ(h.ColCount(), 5);
        EXPECT_EQ(h.RowCount(), 5);
        EXPECT_EQ(h.ColWidths(2), 80);
        EXPECT_EQ(CellsOf(h), c.Ansi ? AnsiCells(g) : CellsOf(g));
    }
}

TEST(ExGridOwnText, LineBreaksAndForeignLines) {
    TempDir t;
    // A loaded cell keeps all its lines, whether or not the grid shows
    // them (Multilinecells); a lone CR or LF survives the escape; lines
    // outside the grid are skipped.
    t.write("in.txt", "3,3\r\n0,0,a\t\x08" "b\r\n1,0,only\r\n-1,0,neg\r\n0,-2,neg\r\n7,1,far\r\n1,9,far\r\n");
    TExStringGrid g(nullptr);
    g.Tools().LoadFromFile(P(t, "in.txt"));
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.GetGridCell(0, 0), u"a\r\nb");
    EXPECT_EQ(g.GetGridCell(1, 0), u"only");
    EXPECT_EQ(g.GetGridCell(2, 2), u"");

    TExStringGrid h(nullptr);
    h.Tools().Multilinecells = true;
    h.SetCellEx(1, 1, u"lf\nonly");
    h.SetCellEx(2, 1, u"cr\ronly");
    h.SetCellEx(3, 1, u"a\r\nb");
    h.Tools().SaveToFile(P(t, "out.txt"));
    const std::string bytes = t.read("out.txt");
    EXPECT_NE(bytes.find("3,1,a\t\x08" "b\r\n"), std::string::npos);
    TExStringGrid back(nullptr);
    back.Tools().LoadFromFile(P(t, "out.txt"));
    EXPECT_EQ(back.GetGridCell(1, 1), u"lf\nonly");
    EXPECT_EQ(back.GetGridCell(2, 1), u"cr\ronly");
    EXPECT_EQ(back.GetGridCell(3, 1), u"a\r\nb");
}

TEST(ExGridOwnText, FixedCellsLeftOutAndCorruptHeaders) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillSample(g);
    g.Tools().SaveFixedCells = false;
    g.Tools().SaveToFile(P(t, "normal.txt"));
    const std::string bytes = t.read("normal.txt");
    EXPECT_EQ(bytes.substr(0, 5), "4,4\r\n");
    EXPECT_NE(bytes.find("\r\n1,1,first"), std::string::npos);
    EXPECT_EQ(bytes.find("Name"), std::string::npos);

    TExStringGrid h(nullptr);
    h.SetFixedCols(1);
    h.SetFixedRows(1);
    h.Tools().SaveFixedCells = false;
    h.Tools().LoadFromFile(P(t, "normal.txt"));
    EXPECT_EQ(h.ColCount(), 5);
    EXPECT_EQ(h.RowCount(), 5);
    EXPECT_EQ(h.GetGridCell(2, 1), u"say \"hi\"");

    t.write("zero.txt", "0,3\r\n0,0,x\r\n");
    t.write("word.txt", "two,3\r\n");
    TExStringGrid z(nullptr);
    z.SetCellEx(1, 1, u"kept");
    try {
        z.Tools().LoadFromFile(P(t, "zero.txt"));
        FAIL() << "no error";
    } catch (const EExGridError& e) {
        EXPECT_EQ(e.Message(), u"File contains no data or corrupt file " + P(t, "zero.txt"));
    }
    EXPECT_THROW(z.Tools().LoadFromFile(P(t, "word.txt")), EConvertError);
    EXPECT_THROW(z.Tools().LoadFromFile(P(t, "missing.txt")), EFOpenError);
    // A count no grid can hold is refused before room is made for it; two
    // million rows (more than a worksheet holds) are an ordinary file.
    t.write("huge.txt", "3,2147483647\r\n0,0,x\r\n");
    const int cols = z.ColCount(), rows = z.RowCount();
    try {
        z.Tools().LoadFromFile(P(t, "huge.txt"));
        FAIL() << "no error";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), u"Grid too large for operation");
    }
    EXPECT_EQ(z.GetGridCell(1, 1), u"kept");
    EXPECT_EQ(z.ColCount(), cols);
    EXPECT_EQ(z.RowCount(), rows);
    t.write("long.txt", "3,2000000\r\n2,1999999,last\r\n");
    z.Tools().LoadFromFile(P(t, "long.txt"));
    EXPECT_EQ(z.RowCount(), 2000000);
    EXPECT_EQ(z.GetGridCell(2, 1999999), u"last");
}

TEST(ExGridOwnText, ProgressOfAOneRowFile) {
    TempDir t;
    TExStringGrid g(nullptr);
    g.SetFixedRows(0);
    g.SetRowCount(1);
    g.SetCellEx(1, 0, u"x");
    std::vector<int> seen;
    g.Tools().OnFileProgress = [&](TObject*, short p) { seen.push_back(p); };
    g.Tools().SaveToFile(P(t, "one.txt"));
    EXPECT_EQ(seen, std::vector<int>{0});
    seen.clear();
    g.Tools().LoadFromFile(P(t, "one.txt"));
    EXPECT_EQ(seen, std::vector<int>{0});
}

TEST(ExGridOwnStream, GoldenBytesRelativePositionsAndTrailingData) {
    TExStringGrid g(nullptr);
    FillSample(g);
    g.Tools().SaveFixedCells = false;
    TMemoryStream s;
    g.Tools().SaveToStream(s);
    const String tail = u"after\r\n";
    s.WriteBytes(StringToUtf16LE(tail));
    const std::string golden = Golden("own_stream.bin");
    ASSERT_GE(s.Size(), Int64(golden.size()));
    s.SetPosition(0);
    EXPECT_EQ(std::string(s.ReadBytes(int(golden.size()))), golden);

    TExStringGrid h(nullptr);
    h.SetFixedCols(1);
    h.SetFixedRows(1);
    h.Tools().SaveFixedCells = false;
    h.Tools().Multilinecells = true;
    s.SetPosition(0);
    h.Tools().LoadFromStream(s);
    EXPECT_EQ(s.Position(), Int64(golden.size()));
    EXPECT_EQ(h.GetGridCell(1, 1), u"first\r\nsecond");
    EXPECT_EQ(h.GetGridCell(2, 2), u"\u03A9mega");
    EXPECT_EQ(h.GetGridCell(0, 1), u"");

    // A field that is not a number stops the read with the conversion error.
    TMemoryStream bad;
    bad.WriteBytes(StringToUtf16LE(u"2,2\r\nx,1,t\r\n"));
    bad.SetPosition(0);
    EXPECT_THROW(h.Tools().LoadFromStream(bad), EConvertError);
}

// A cell line outside the grid's rows, before its first column or past the
// grid's limit of columns is skipped, and the lines after it are read: a
// line of a few bytes naming row 500000000 made the store room for every
// row up to it (seconds and gigabytes), a larger one ran out of memory, and
// a negative place or one past an int stopped the read with the grid half
// loaded. A column past the shown ones is kept, as a writer's hidden
// columns stand there.
TEST(ExGridOwnStream, CellsOutsideTheGridAreSkipped) {
    const char16_t* lines[] = {u"-1,0,neg",          u"0,-2,neg",          u"1,9,far",
                               u"1,500000000,far",   u"1,2147483000,far",  u"16777216,1,far",
                               u"2147483647,1,far",  u"1,2147483647,far"};
    for (const char16_t* line : lines) {
        SCOPED_TRACE(StringToUtf8(line));
        TMemoryStream s;
        s.WriteBytes(StringToUtf16LE(u"3,3\r\n" + String(line) + u"\r\n0,0,a\r\n2,2,b\r\n"));
        s.SetPosition(0);
        TExStringGrid g(nullptr);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        const PeakMemory peak;
        EXPECT_NO_THROW(g.Tools().LoadFromStream(s));
        EXPECT_LT(peak.Rise(), 64LL << 20);
        EXPECT_EQ(g.ColCount(), 3);
        EXPECT_EQ(g.RowCount(), 3);
        EXPECT_LE(g.Data().RowExtent(), 3);
        EXPECT_EQ(g.GetGridCell(0, 0), u"a");
        EXPECT_EQ(g.GetGridCell(2, 2), u"b");
    }
    // Past the shown columns, as a hidden column's cell is written.
    TMemoryStream s;
    s.WriteBytes(StringToUtf16LE(u"3,3\r\n7,1,hidden\r\n"));
    s.SetPosition(0);
    TExStringGrid g(nullptr);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.Tools().LoadFromStream(s);
    EXPECT_EQ(g.GetCellEx(7, 1), u"hidden");
}

TEST(ExGridOwnStream, AssignCopiesTheCells) {
    TExStringGrid g(nullptr);
    FillSample(g);
    TExStringGrid h(nullptr);
    h.Tools().Multilinecells = true;
    h.Assign(&g);
    EXPECT_EQ(CellsOf(h), CellsOf(g));
}

// ----- CSV

TEST(ExGridCSV, FilesMatchTheirGoldenBytesAndLoadBack) {
    TempDir t;
    struct Case {
        const char* Golden;
        bool Unicode, Java, Always;
    } cases[] = {
        {"csv_ansi.csv", false, false, false},
        {"csv_utf8.csv", true, false, false},
        {"csv_java.csv", false, true, false},
        {"csv_quotes.csv", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Golden);
        TExStringGrid g(nullptr);
        FillSample(g);
        g.Tools().JavaCSV = c.Java;
        g.Tools().AlwaysQuotes = c.Always;
        g.Tools().SaveToCSV(P(t, c.Golden), c.Unicode);
        EXPECT_EQ(t.read(c.Golden), Golden(c.Golden));

        TExStringGrid h(nullptr);
        h.Tools().JavaCSV = c.Java;
        h.Tools().LoadFromCSV(P(t, c.Golden));
        EXPECT_EQ(h.ColCount(), 5);
        EXPECT_EQ(h.RowCount(), 5);
        EXPECT_EQ(CellsOf(h), c.Unicode ? CellsOf(g) : AnsiCells(g));
    }
}

TEST(ExGridCSV, EmptyCellsAndAppending) {
    TempDir t;
    TExStringGrid g(nullptr);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(3);
    g.SetRowCount(1);
    g.SetCellEx(1, 0, u"b");
    g.Tools().SaveToCSV(P(t, "a.csv"));
    EXPECT_EQ(t.read("a.csv"), "\"\",b,\"\"\r\n");
    g.Tools().QuoteEmptyCells = false;
    g.Tools().SaveToCSV(P(t, "a.csv"));
    EXPECT_EQ(t.read("a.csv"), ",b,\r\n");
    g.Tools().JavaCSV = true;
    g.Tools().SaveToCSV(P(t, "a.csv"));
    EXPECT_EQ(t.read("a.csv"), "^,b,^\r\n");

    // An appended file keeps the encoding it was found in.
    t.write("u.csv", "\xEF\xBB\xBFold\r\n");
    g.Tools().JavaCSV = false;
    g.SetCellEx(0, 0, u"\u00E9");
    g.Tools().AppendToCSV(P(t, "u.csv"));
    EXPECT_EQ(t.read("u.csv"), "\xEF\xBB\xBFold\r\n\xC3\xA9,b,\r\n");
    g.Tools().AppendToCSV(P(t, "new.csv"));
    EXPECT_EQ(t.read("new.csv"), "\xE9,b,\r\n");
    // A file without a line end at its end gets one before the new records.
    t.write("n.csv", "old");
    g.Tools().AppendToCSV(P(t, "n.csv"));
    EXPECT_EQ(t.read("n.csv"), "old\r\n\xE9,b,\r\n");
}

TEST(ExGridCSV, DelimiterGuess) {
    struct Case {
        const char16_t* L1;
        const char16_t* L2;
        Char Expected;
    } cases[] = {
        {u"a;b;c", u"d;e;f", u';'},
        {u"a,b;c", u"d,e;f", u','},            // a tie: the earlier candidate
        {u"a|b|c|d", u"", u'|'},               // one line: the most frequent
        {u"\"x;y\",b", u"c,d", u','},          // quoted runs count as field ends
        {u"a-b-c,d", u"e,f", u','},            // equal counts win over more
        {u"a\tb\tc", u"d\te", u'\t'},          // no equal counts: the largest
        {u"plain", u"text", Char(0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExGridTools::GuessDelimiter(c.L1, c.L2), c.Expected) << StringToUtf8(c.L1);
}

TEST(ExGridCSV, ReadingRecords) {
    TempDir t;
    // A quoted field holding a bare LF is one record; more fields than
    // columns widen the grid; the row count ends at the records read.
    t.write("in.csv", "a,\"two\nlines\",c,d,e,f,g\r\n\"q\"\"x\",  lead,\"\"\r\n");
    TExStringGrid g(nullptr);
    g.Tools().LoadFromCSV(P(t, "in.csv"));
    EXPECT_EQ(g.ColCount(), 7);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.MaxRowCount(), 2);
    EXPECT_EQ(g.GetGridCell(1, 0), u"two\r\nlines");
    EXPECT_EQ(g.GetGridCell(6, 0), u"g");
    EXPECT_EQ(g.GetGridCell(0, 1), u"q\"x");
    EXPECT_EQ(g.GetGridCell(1, 1), u"lead");
    EXPECT_EQ(g.GetGridCell(2, 1), u"");

    TExStringGrid m(nullptr);
    m.Tools().LoadFirstRow = false;
    m.Tools().LoadFromCSV(P(t, "in.csv"), 1);
    EXPECT_EQ(m.RowCount(), 1);
    EXPECT_EQ(m.GetGridCell(0, 0), u"q\"x");

    // Inserting adds after the last row; an empty file loads nothing.
    TExStringGrid ins(nullptr);
    ins.SetRowCount(3);
    ins.Tools().InsertFromCSV(P(t, "in.csv"));
    EXPECT_EQ(ins.RowCount(), 5);
    EXPECT_EQ(ins.GetGridCell(0, 3), u"a");
    t.write("empty.csv", "");
    ins.Tools().LoadFromCSV(P(t, "empty.csv"));
    EXPECT_EQ(ins.RowCount(), 5);

    TMemoryStream s;
    try {
        ins.Tools().LoadFromCSVStream(s);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"File is empty");
    }

    // OEM text: the bytes are code page 850.
    t.write("oem.csv", "\x82t\x82,x\r\n");
    TExStringGrid o(nullptr);
    o.Tools().OemConvert = true;
    o.Tools().LoadFromCSV(P(t, "oem.csv"));
    EXPECT_EQ(o.GetGridCell(0, 0), u"\u00E9t\u00E9");
}

TEST(ExGridCSV, ProgressCountsTheRecords) {
    TempDir t;
    t.write("in.csv", "a,b\r\nc,d\r\ne,f\r\ng,h\r\n");
    TExStringGrid g(nullptr);
    std::vector<int> seen;
    g.Tools().OnFileProgress = [&](TObject*, short p) { seen.push_back(p); };
    g.Tools().LoadFromCSV(P(t, "in.csv"));
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(g.RowCount(), 4);
}

// Every text a cell may hold comes back from the CSV file it was saved to,
// wherever it stands in its record, next to filled and empty cells, with
// either delimiter. A lone LF and character 11 come back as CR LF, the
// grid's line break: inside quotes a LF stands for CR LF, which a text with
// a quote but no delimiter is saved with, and character 11 is how a line
// break is saved. Such a text's CR before its CR LF is lost the same way.
TEST(ExGridCSV, HostileTextsComeBackFromTheirFile) {
    TempDir t;
    const String lone = String(1, Char(0xD800));
    struct Case {
        const char* Name;
        String Text, Back;
    } cases[] = {
        {"plain", u"abc", u"abc"},
        {"lone CR", u"a\rb", u"a\rb"},
        {"lone CR at the ends", u"\ra\r", u"\ra\r"},
        {"two CRs", u"a\r\rb", u"a\r\rb"},
        {"CR LF", u"a\r\nb", u"a\r\nb"},
        {"CR LF at the ends", u"\r\na\r\n", u"\r\na\r\n"},
        {"CR before CR LF", u"a\r\r\nb", u"a\r\r\nb"},
        {"lone LF", u"a\nb", u"a\r\nb"},
        {"LF CR", u"a\n\rb", u"a\r\n\rb"},
        {"quote", u"say \"hi\"", u"say \"hi\""},
        {"quotes only", u"\"\"", u"\"\""},
        {"quote and CR LF", u"\"hi\"\r\nbye", u"\"hi\"\r\nbye"},
        {"quote and lone CR", u"a\"\rb", u"a\"\rb"},
        {"quote and lone LF", u"a\"\nb", u"a\"\r\nb"},
        {"quote and CR before CR LF", u"a\"\r\r\nb", u"a\"\r\nb"},
        {"comma", u"a,b", u"a,b"},
        {"semicolon", u"a;b", u"a;b"},
        {"tab", u"a\tb", u"a\tb"},
        {"delimiters, quote and lone LF", u"x;\"y\",\nz", u"x;\"y\",\r\nz"},
        {"delimiters, quote and lone CR", u"x;\"y\",\rz", u"x;\"y\",\rz"},
        {"leading blank", u" a", u" a"},
        {"leading blanks", u"  a", u"  a"},
        {"one blank", u" ", u" "},
        {"blanks", u"   ", u"   "},
        {"trailing blank", u"a ", u"a "},
        {"blank and quote", u" \"", u" \""},
        {"empty", u"", u""},
        {"character 0", String(u"a\0b", 3), String(u"a\0b", 3)},
        {"character 11", u"a\vb", u"a\r\nb"},
        {"beyond the code page", u"\u03A9 \U0001F600", u"\u03A9 \U0001F600"},
        {"lone surrogate", u"a" + lone, u"a\uFFFD"},
        {"byte-order mark", u"\uFEFFa", u"\uFEFFa"},
        {"alternative dialect's marks", u"~^", u"~^"},
    };
    for (const Char d : {u',', u';'})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.Name << ", delimiter " << char(d));
            // The text in every column, then between a filled and an empty cell.
            TExStringGrid g(nullptr);
            g.SetFixedCols(0);
            g.SetFixedRows(0);
            g.SetColCount(3);
            g.SetRowCount(2);
            g.SetMultilinecells(true);
            const String cells[2][3] = {{c.Text, c.Text, c.Text}, {u"x", c.Text, u""}};
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 3; ++col) g.SetCells(col, r, cells[r][col]);
            g.Tools().Delimiter = d;
            g.Tools().SaveToCSV(P(t, "h.csv"), true);

            TExStringGrid h(nullptr);
            h.SetFixedCols(0);
            h.SetFixedRows(0);
            h.SetColCount(1);
            h.Tools().Delimiter = d;
            h.Tools().LoadFromCSV(P(t, "h.csv"));
            EXPECT_EQ(h.ColCount(), 3);
            EXPECT_EQ(h.RowCount(), 2);
            if (h.RowCount() != 2) continue;
            const String back[2][3] = {{c.Back, c.Back, c.Back}, {u"x", c.Back, u""}};
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 3; ++col)
                    EXPECT_EQ(StringToUtf8(h.Cells(col, r)), StringToUtf8(back[r][col])) << col << "," << r;
        }
}

// ----- fixed width

TEST(ExGridFixed, GoldenFileComputedWidthsAndReading) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillSample(g);
    g.SetCellEx(1, 1, u"first");  // fixed-width lines carry no line breaks
    TIntList widths(0, 0);
    g.Tools().SaveToFixed(P(t, "fixed.txt"), widths);
    EXPECT_EQ(widths.StrValue(), u"2,6,9,7,5");
    EXPECT_EQ(t.read("fixed.txt"), Golden("fixed.txt"));

    TIntList given(0, 0);
    given.SetStrValue(u"1,3");
    g.Tools().SaveToFixed(P(t, "cut.txt"), given);
    EXPECT_EQ(given.StrValue(), u"1,3,9,7,5");
    EXPECT_EQ(t.read("cut.txt").substr(0, 27), " NamNote     Value  Area \r\n");

    struct Read {
        int MaxRows;
        int Rows;
    } reads[] = {{-1, 5}, {0, 1}, {1, 1}, {3, 3}};
    for (const Read& r : reads) {
        SCOPED_TRACE(r.MaxRows);
        TExStringGrid h(nullptr);
        h.SetFixedCols(0);
        h.SetFixedRows(0);
        h.SetRowCount(1);
        TIntList pos(0, 0);
        pos.SetStrValue(u"9,1,5");
        h.Tools().LoadFromFixed(P(t, "fixed.txt"), pos, r.MaxRows, true);
        EXPECT_EQ(pos.StrValue(), u"1,5,9");
        EXPECT_EQ(h.ColCount(), 2);
        EXPECT_EQ(h.RowCount(), r.Rows);
        EXPECT_EQ(h.GetGridCell(0, 0), u"Na");
        EXPECT_EQ(h.GetGridCell(1, 0), u"me");
    }

    TIntList pos(0, 0);
    try {
        g.Tools().LoadFromFixed(P(t, "none.txt"), pos);
        FAIL() << "no error";
    } catch (const EExGridError& e) {
        EXPECT_EQ(e.Message(), u"File " + P(t, "none.txt") + u" not found");
    }
    try {
        g.Tools().SaveToFixed(P(t, "no/such/folder.txt"), widths);
        FAIL() << "no error";
    } catch (const EExGridError& e) {
        EXPECT_EQ(e.Message(), u"Cannot Create file " + P(t, "no/such/folder.txt"));
    }
}

// A text on one line comes back from the fixed-width file it was saved to,
// wherever it stands, with the columns after it in place: trimmed, as the
// reader is asked to, and with "?" for a character the code page lacks.
TEST(ExGridFixed, OneLineTextsComeBackFromTheirFile) {
    TempDir t;
    struct Case {
        const char* Name;
        String Text, Back;
    } cases[] = {
        {"plain", u"abc", u"abc"},
        {"blanks around", u"  a b  ", u"a b"},
        {"tab and character 0 inside", String(u"a\tb\0c", 5), String(u"a\tb\0c", 5)},
        {"beyond the code page", u"\u03A9x", u"?x"},
        {"pair of surrogates", u"\U0001F600x\U0001F600", u"?x?"},
        {"lone surrogate", String(1, Char(0xDC00)) + u"x", u"?x"},
        {"code page letters", u"\u00e9\u20ac", u"\u00e9\u20ac"},
        {"empty", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TExStringGrid g(nullptr);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.SetColCount(3);
        g.SetRowCount(2);
        const String cells[2][3] = {{c.Text, c.Text, c.Text}, {u"x", c.Text, u"y"}};
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 3; ++col) g.SetCells(col, r, cells[r][col]);
        TIntList widths(0, 0);
        g.Tools().SaveToFixed(P(t, "f.txt"), widths);
        TIntList positions(0, 0);
        positions.Add(1);
        for (int i = 0; i < widths.Count(); ++i) positions.Add(positions.GetInteger(i) + widths.GetInteger(i));

        TExStringGrid h(nullptr);
        h.SetFixedCols(0);
        h.SetFixedRows(0);
        h.SetRowCount(1);
        h.Tools().LoadFromFixed(P(t, "f.txt"), positions, -1, true);
        ASSERT_EQ(h.RowCount(), 2);
        ASSERT_EQ(h.ColCount(), 3);
        const String back[2][3] = {{c.Back, c.Back, c.Back}, {u"x", c.Back, u"y"}};
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(StringToUtf8(h.Cells(col, r)), StringToUtf8(back[r][col])) << col << "," << r;
    }
}

TEST(ExGridCellToReal, NumbersAndErrors) {
    TExStringGrid g(nullptr);
    struct Case {
        const char16_t* Text;
        double Value;
    } cases[] = {{u"", 0}, {u"12.5", 12.5}, {u"(3)", -3}, {u"-2.25", -2.25}, {u"$ 1,000.5", 1000.5}, {u"1e3", 1000}};
    for (const Case& c : cases) {
        g.SetCellEx(1, 1, c.Text);
        EXPECT_DOUBLE_EQ(g.Tools().CellToReal(1, 1), c.Value) << StringToUtf8(c.Text);
    }
    g.SetCellEx(2, 3, u"1-2");
    try {
        g.Tools().CellToReal(2, 3);
        FAIL() << "no error";
    } catch (const EExGridError& e) {
        EXPECT_EQ(e.Message(), u"Error at position: 2 in Cell [2, 3].");
    }
}

// ----- aligned plain text

TEST(ExGridASCII, AlignedColumnsAndFurtherLines) {
    TempDir t;
    TExStringGrid g(nullptr);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(3);
    g.SetRowCount(2);
    g.SetCellEx(0, 0, u"abc");
    g.SetCellEx(0, 1, u"7");
    g.SetAlignments(0, 1, taRightJustify);
    g.SetCellEx(1, 0, u"two\r\nlines");
    g.SetCellEx(2, 0, u"c");
    g.SetAlignments(2, 0, taCenter);
    g.SetCellEx(2, 1, u"mid");
    g.Tools().SaveToASCII(P(t, "a.txt"));
    EXPECT_EQ(t.read("a.txt"), "abc two    c  \r\n  7       mid \r\n");

    g.Tools().Multilinecells = true;
    g.Tools().SaveToASCII(P(t, "m.txt"));
    EXPECT_EQ(t.read("m.txt"), "abc two    c  \r\n    lines\r\n  7       mid \r\n");

    // Appending keeps the encoding the file was found in.
    const std::string head("\xFF\xFEo\0\r\0\n\0", 8);
    t.write("u.txt", head);
    g.Tools().Multilinecells = false;
    g.SetRowCount(1);
    g.Tools().AppendToASCII(P(t, "u.txt"));
    EXPECT_EQ(t.read("u.txt"), head + std::string(StringToUtf16LE(u"abc two   c \r\n")));
}

TEST(ExGridCSV, InsertingKeepsTheFloatingFooterRowLast) {
    TempDir t;
    t.write("in.csv", "a,b\r\nc,d\r\n");
    TExStringGrid g(nullptr);
    g.SetRowCount(4);
    g.FloatingFooter().SetVisible(true);
    const int rows = g.RowCount();
    g.SetCellEx(1, rows - 1, u"footer");
    g.SetCellEx(1, rows - 2, u"data");
    g.Tools().InsertFromCSV(P(t, "in.csv"));
    EXPECT_EQ(g.RowCount(), rows + 2);
    EXPECT_EQ(g.GetGridCell(1, rows - 2), u"data");
    EXPECT_EQ(g.GetGridCell(0, rows - 1), u"a");
    EXPECT_EQ(g.GetGridCell(1, rows), u"d");
    EXPECT_EQ(g.GetGridCell(1, rows + 1), u"footer");
}

// The grid stands near its limit, so that a small file meets it: a file of
// one record more than the rows left up to 2^24 is refused before the grid
// changes, and one that fills them exactly loads, whether loaded below the
// fixed rows or inserted after the last row.
TEST(ExGridCSV, RecordsUpToTheGridsLimitLoadAndOneMoreIsRefusedFirst) {
    TempDir t;
    constexpr int Room = 1500;  // more than one step (1000 rows) of the reader's growing
    std::string fits;
    for (int i = 0; i < Room; ++i) fits += "r" + std::to_string(i) + ",x\r\n";
    t.write("fits.csv", fits);
    t.write("over.csv", fits + "one more,x\r\n");
    for (const bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "inserted" : "loaded");
        TExStringGrid g(nullptr);
        g.Tools().SaveFixedCells = false;
        if (insert) {
            g.SetRowCount(GridExtentLimit - Room);
        } else {
            g.SetRowCount(GridExtentLimit - Room + 1);
            g.SetFixedRows(GridExtentLimit - Room);
        }
        const int rows = g.RowCount(), cols = g.ColCount();
        g.SetCells(1, rows - 1, u"old");
        auto read = [&](const char* File) {
            if (insert) g.Tools().InsertFromCSV(P(t, File));
            else g.Tools().LoadFromCSV(P(t, File));
        };
        try {
            read("over.csv");
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(e.Message(), u"Grid too large for operation");
        }
        EXPECT_EQ(g.RowCount(), rows);
        EXPECT_EQ(g.ColCount(), cols);
        EXPECT_EQ(g.GetGridCell(1, rows - 1), u"old");
        EXPECT_EQ(g.GetGridCell(2, rows - 1), u"");

        read("fits.csv");
        EXPECT_EQ(g.RowCount(), GridExtentLimit);
        EXPECT_EQ(g.GetGridCell(1, GridExtentLimit - Room), u"r0");
        EXPECT_EQ(g.GetGridCell(1, GridExtentLimit - 1), u"r1499");
    }
}

// Columns likewise: a record of one field more than the columns left is
// refused before a cell is stored, and one that fills them exactly loads.
// The fields at the far right are empty: the store keeps a row's texts
// side by side, and one at column 2^24 would cost the row half a gigabyte.
TEST(ExGridCSV, FieldsUpToTheGridsLimitLoadAndOneMoreIsRefusedFirst) {
    TempDir t;
    t.write("fits.csv", "a,\"\",\"\"\r\n");
    t.write("over.csv", "a,\"\",\"\"\r\na,\"\",\"\",\"\"\r\n");
    TExStringGrid g(nullptr);
    g.Tools().SaveFixedCells = false;
    g.SetColCount(GridExtentLimit - 2);
    g.SetFixedCols(GridExtentLimit - 3);
    g.SetCells(0, 1, u"old");
    const int rows = g.RowCount();
    try {
        g.Tools().LoadFromCSV(P(t, "over.csv"));
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), u"Grid too large for operation");
    }
    EXPECT_EQ(g.ColCount(), GridExtentLimit - 2);
    EXPECT_EQ(g.RowCount(), rows);
    EXPECT_EQ(g.GetGridCell(0, 1), u"old");
    EXPECT_EQ(g.GetGridCell(GridExtentLimit - 3, 1), u"");
    g.Tools().LoadFromCSV(P(t, "fits.csv"));
    EXPECT_EQ(g.ColCount(), GridExtentLimit);
    EXPECT_EQ(g.GetGridCell(GridExtentLimit - 3, 1), u"a");
}

// A record without a quote is counted without being split: its fields at
// the last columns the grid may have load, one more is refused, and a
// delimiter that ends the record opens no field, as the split gives.
TEST(ExGridCSV, UnquotedRecordsCountTheFieldsTheSplitGives) {
    TempDir t;
    const struct {
        const char* Bytes;
        bool Fits;
    } cases[] = {
        {"a,b,c\r\n", true}, {"a,b,c,\r\n", true}, {"a,b,c,d\r\n", false}, {",,,\r\n", true},
        {",,,,\r\n", false}, {"a;b;c;d\r\n", true}, {"  a,  ,c,\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        t.write("in.csv", c.Bytes);
        TExStringGrid g(nullptr);
        g.Tools().SaveFixedCells = false;
        g.Tools().Delimiter = u',';
        g.SetColCount(GridExtentLimit - 2);
        g.SetFixedCols(GridExtentLimit - 3);
        try {
            g.Tools().LoadFromCSV(P(t, "in.csv"));
            EXPECT_TRUE(c.Fits);
            EXPECT_EQ(g.ColCount(), std::max(GridExtentLimit - 2, GridExtentLimit - 3 + CountChar(u',', Utf8ToString(c.Bytes)) +
                                                                         (c.Bytes[std::strlen(c.Bytes) - 3] != ',')));
        } catch (const EInvalidGridOperation& e) {
            EXPECT_FALSE(c.Fits);
            EXPECT_EQ(e.Message(), u"Grid too large for operation");
        }
    }
}

// Fixed-width lines likewise: a file of one line more than the rows left up
// to 2^24 is refused before the grid changes, one that fills them loads, and
// so does the longer file when MaxRows reads no more than fit. The rows are
// made at once: a row at a time, each step walked the grid's millions of
// rows, and the loads took minutes (their speed is measured in bench/).
TEST(ExGridFixed, LinesUpToTheGridsLimitLoadAndOneMoreIsRefusedFirst) {
    TempDir t;
    constexpr int Room = 1500;
    std::string fits;
    for (int i = 0; i < Room; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "r%04d x\r\n", i);
        fits += line;
    }
    t.write("fits.txt", fits);
    t.write("over.txt", fits + "rmore x\r\n");
    struct Case {
        const char* File;
        int MaxRows;
        bool Loads;
    } cases[] = {{"over.txt", -1, false}, {"fits.txt", -1, true}, {"over.txt", Room, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " reading " + std::to_string(c.MaxRows));
        TExStringGrid g(nullptr);
        g.Tools().SaveFixedCells = false;
        g.SetRowCount(GridExtentLimit - Room + 1);
        g.SetFixedRows(GridExtentLimit - Room);
        const int rows = g.RowCount();
        g.SetCells(1, rows - 1, u"old");
        TIntList pos(0, 0);
        pos.Add(1);
        pos.Add(6);
        pos.Add(8);
        try {
            g.Tools().LoadFromFixed(P(t, c.File), pos, c.MaxRows, true);
            EXPECT_TRUE(c.Loads);
        } catch (const EInvalidGridOperation& e) {
            EXPECT_FALSE(c.Loads);
            EXPECT_EQ(e.Message(), u"Grid too large for operation");
        }
        if (c.Loads) {
            EXPECT_EQ(g.RowCount(), GridExtentLimit);
            EXPECT_EQ(g.GetGridCell(1, GridExtentLimit - Room), u"r0000");
            EXPECT_EQ(g.GetGridCell(2, GridExtentLimit - 1), u"x");
        } else {
            EXPECT_EQ(g.RowCount(), rows);
            EXPECT_EQ(g.GetGridCell(1, rows - 1), u"old");
        }
    }
}

// A file of 2^24 + 1 empty lines (16 MB) was split into as many strings, 7
// to 11 seconds and a gigabyte, before its count was refused. The lines are
// counted first (how soon, bench/ measures). The memory is the process's
// peak, which holds the file's text but no line of it.
TEST(ExGridFixed, AFileOfMoreLinesThanTheGridHoldsIsRefusedAtOnce) {
    TempDir t;
    t.write("lines.txt", std::string(std::size_t(GridExtentLimit) + 1, '\n'));
    TExStringGrid g(nullptr);
    g.SetCells(1, 1, u"old");
    const int cols = g.ColCount(), rows = g.RowCount();
    TIntList pos(0, 0);
    pos.Add(1);
    pos.Add(5);
    const PeakMemory peak;
    try {
        g.Tools().LoadFromFixed(P(t, "lines.txt"), pos);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), u"Grid too large for operation");
    }
    EXPECT_LT(peak.Rise(), 256LL << 20);
    EXPECT_EQ(g.ColCount(), cols);
    EXPECT_EQ(g.RowCount(), rows);
    EXPECT_EQ(g.Cells(1, 1), u"old");
}

namespace {
struct SavingGrid : TExStringGrid {
    using TExStringGrid::TExStringGrid;
    using TExStringGrid::SaveCell;
    using TExStringGrid::SaveCellView;
};
}  // namespace

// What a save takes from a cell: the displayed or the stored text, the check
// texts of an empty check box, markup with or without its tags.
TEST(ExGridSaveCell, DisplayedStoredCheckAndMarkupTexts) {
    SavingGrid g(nullptr);
    g.SetColCount(5);
    g.SetRowCount(4);
    g.SetCellEx(1, 1, u"1.5");
    g.OnGetFloatFormat = [](TObject*, int, int, bool&, String& F) { F = u"%.3f"; };
    g.MergeCells(2, 1, 2, 1);
    g.SetCellEx(2, 1, u"wide");
    g.AddCheckBox(1, 2, true);
    g.AddCheckBox(2, 2, false);
    g.AddCheckBox(3, 2, true);
    g.SetCellEx(3, 2, u"own");
    g.SetCellEx(4, 2, u"");
    g.SetCellEx(1, 3, u"<b>bold</b><br>next");
    g.SetCellEx(2, 3, u"x<HR>y<B>z</B>");
    g.SetCellEx(3, 3, u"2 < 3");
    struct Case {
        const char* Name;
        bool Virt, Html;
        int C, R;
        const char16_t* Saved;
    } cases[] = {
        {"a number as shown", true, true, 1, 1, u"1.500"},
        {"a number as stored", false, true, 1, 1, u"1.5"},
        {"a covered cell shows its area's text", true, true, 3, 1, u"wide"},
        {"a covered cell stores nothing", false, true, 3, 1, u""},
        {"an empty checked box", true, true, 1, 2, u"Y"},
        {"an empty checked box, stored", false, true, 1, 2, u"Y"},
        {"an empty unchecked box", true, true, 2, 2, u"N"},
        {"a box with a text keeps it", true, true, 3, 2, u"own"},
        {"an empty cell without a box", true, true, 4, 2, u""},
        {"markup kept", true, true, 1, 3, u"<b>bold</b><br>next"},
        {"markup stripped, the break kept", true, false, 1, 3, u"bold\r\nnext"},
        {"a rule becomes a break", true, false, 2, 3, u"x\r\nyz"},
        {"plain text with a bracket", true, false, 3, 3, u"2 < 3"},
    };
    for (const Case& c : cases) {
        g.SetSaveVirtCells(c.Virt);
        g.SetSaveWithHTML(c.Html);
        EXPECT_EQ(g.SaveCell(c.C, c.R), String(c.Saved)) << c.Name;
    }
    // The check texts are the grid's, asked per cell.
    g.SetCheckTrue(u"yes");
    g.OnGetCheckFalse = [](TObject*, int ACol, int ARow, String& S) { S = u"no" + IntToStr(ACol) + IntToStr(ARow); };
    EXPECT_EQ(g.SaveCell(1, 2), u"yes");
    EXPECT_EQ(g.SaveCell(2, 2), u"no22");
}

// An empty three-state box saves checked as the check-true text and both
// other states as the check-false text, read at the real row when rows above
// it are hidden; a text of its own is saved as it is.
TEST(ExGridSaveCell, ThreeStateBoxesSaveTheirCheckTexts) {
    SavingGrid g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(7);
    const TCheckBoxState states[] = {cbChecked, cbUnchecked, cbGrayed, cbChecked, cbGrayed, cbChecked};
    for (int r = 1; r < 7; ++r) g.AddCheckBox(1, r, states[r - 1]);
    g.SetCellEx(1, 6, u"mine");
    g.HideRow(1);  // display row r now shows real row r + 1
    struct Case {
        int DisplRow;
        const char16_t* Saved;
    } cases[] = {{1, u"N"}, {2, u"N"}, {3, u"Y"}, {4, u"N"}, {5, u"mine"}};
    for (const Case& c : cases) EXPECT_EQ(g.SaveCell(1, c.DisplRow), String(c.Saved)) << c.DisplRow;
    g.OnGetCheckTrue = [](TObject*, int ACol, int ARow, String& S) { S = u"on" + IntToStr(ACol) + IntToStr(ARow); };
    EXPECT_EQ(g.SaveCell(1, 3), u"on13");
}

// OnSaveCell has the last word on every saved text, OnLoadCell the first on
// every loaded one.
TEST(ExGridSaveCell, TheEventsSeeEveryCellOfACSVFile) {
    TempDir t;
    TExStringGrid g(nullptr);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetCellEx(0, 0, u"a");
    g.SetCellEx(1, 0, u"<i>b</i>");
    g.AddCheckBox(0, 1, true);
    g.SetSaveWithHTML(false);
    std::vector<std::string> seen;
    g.OnSaveCell = [&](TObject* Sender, int ACol, int ARow, String& V) {
        EXPECT_EQ(Sender, &g);
        seen.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + "=" + StringToUtf8(V));
        if (ACol == 1 && ARow == 1) V = u"last";
    };
    g.Tools().QuoteEmptyCells = false;
    g.Tools().SaveToCSV(P(t, "a.csv"));
    EXPECT_EQ(t.read("a.csv"), "a,b\r\nY,last\r\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"0,0=a", "1,0=b", "0,1=Y", "1,1="}));

    TExStringGrid h(nullptr);
    h.SetFixedRows(0);
    h.SetFixedCols(0);
    h.OnLoadCell = [](TObject*, int ACol, int ARow, String& V) { V = UpperCase(V) + IntToStr(ACol + 2 * ARow); };
    h.Tools().LoadFromCSV(P(t, "a.csv"));
    EXPECT_EQ(h.GetGridCell(0, 0), u"A0");
    EXPECT_EQ(h.GetGridCell(1, 0), u"B1");
    EXPECT_EQ(h.GetGridCell(0, 1), u"Y2");
    EXPECT_EQ(h.GetGridCell(1, 1), u"LAST3");
}

namespace {

// The CSV rules cell by cell, as plainly as they read: what a saved file
// must hold byte for byte, and the fields a loaded file must give.
String ReferenceCSV(SavingGrid& g, Char d) {
    TExGridTools& t = g.Tools();
    String text;
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColCount(); ++c) {
            String s = DoubleQuoteChars(g.SaveCell(c, r));
            if (t.OemConvert) StringToOem(s);
            bool quoted = false;
            if (t.AlwaysQuotes || (s.find(d) == String::npos && s.find(u'"') != String::npos)) {
                s = u"\"" + s + u"\"";
                quoted = true;
            }
            if (s.empty()) {
                if (t.JavaCSV) s = u"^";
                else if (t.QuoteEmptyCells) s = u"\"\"";
            }
            const bool blank = !s.empty() && s[0] == u' ';
            if (s.find(d) != String::npos || s.find(u'\r') != String::npos || s.find(u'\n') != String::npos || blank) {
                if (t.JavaCSV) {
                    CRLFToTilde(s);
                    if (!quoted && (blank || s.find(d) != String::npos)) s = u"\"" + s + u"\"";
                } else if (quoted) {
                    CRLFToLF(s);
                } else {
                    QuoteMultiLine(s);
                }
            }
            if (c > 0) text += d;
            text += s;
        }
        text += u"\r\n";
    }
    return text;
}

// D 0: the delimiter guessed from the first two records.
std::vector<std::vector<String>> ReferenceFields(const String& Text, Char d, bool Java) {
    // The lines, each with its break: a lone CR joins a record as CR, the others as CR LF.
    std::vector<String> raw, breaks;
    for (size_t i = 0, from = 0; i <= Text.size(); ++i) {
        if (i == Text.size()) {
            if (from < i) raw.push_back(Text.substr(from)), breaks.push_back(u"");
            break;
        }
        if (Text[i] != u'\r' && Text[i] != u'\n') continue;
        raw.push_back(Text.substr(from, i - from));
        const bool crlf = Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n';
        breaks.push_back(Text[i] == u'\r' && !crlf ? u"\r" : u"\r\n");
        if (crlf) ++i;
        from = i + 1;
    }
    std::vector<String> records;
    for (size_t i = 0; i < raw.size(); ++i) {
        String line = raw[i];
        int quotes = CountChar(u'"', raw[i]);
        while (quotes % 2 == 1 && i + 1 < raw.size()) {
            line += breaks[i] + raw[i + 1];
            quotes += CountChar(u'"', raw[++i]);
        }
        records.push_back(line);
    }
    if (!d && !records.empty())
        d = TExGridTools::GuessDelimiter(records[0], records.size() > 1 ? records[1] : String());
    auto strip = [](String& S) {
        size_t n = 0;
        while (S.size() - n >= 2 && S[n] == u' ') ++n;
        S.erase(0, n);
    };
    auto convert = [Java](String& f) {
        if (Java) TildeToCRLF(f);
        else LTToCRLF(f);
    };
    std::vector<std::vector<String>> rows;
    for (String line : records) {
        std::vector<String> fields;
        size_t p;
        while (d && (p = line.find(d)) != String::npos) {
            strip(line);
            p = line.find(d);
            String field;
            if (!line.empty() && line[0] == u'"') {
                line.erase(0, 1);
                int q = 0;
                if (FindQuoteEnd(u'"', line, q) > 0) {
                    field = CollapseDoubledChar(u'"', line.substr(0, size_t(q - 1)));
                    line.erase(0, size_t(q));
                }
                p = line.find(d);
            } else {
                field = line.substr(0, p);
            }
            convert(field);
            fields.push_back(field);
            line.erase(0, p == String::npos ? 0 : p + 1);
        }
        if (!line.empty()) {
            strip(line);
            if (line[0] == u'"') {
                line.erase(0, 1);
                if (!line.empty() && line.back() == u'"') line.pop_back();
                line = CollapseDoubledChar(u'"', line);
            }
            convert(line);
            fields.push_back(line);
        }
        rows.push_back(fields);
    }
    return rows;
}

String RandomPieces(std::mt19937& Gen, const std::vector<String>& Pieces, int Max) {
    String s;
    for (int n = int(Gen() % unsigned(Max + 1)); n > 0; --n) s += Pieces[Gen() % Pieces.size()];
    return s;
}

// Random grids of quotes, delimiters, line breaks, blanks, markup and
// letters beyond the code page save to the bytes the cell rules give,
// under every quoting choice.
TEST(ExGridCSV, RandomGridsSaveToTheBytesOfTheCellRules) {
    TempDir t;
    std::mt19937 gen(3);
    const std::vector<String> pieces = {u"a", u"cell 12", u" ", u"\"", u",", u";", u"\r\n", u"\n", String(1, Char(11)),
                                        u"~", u"^", u"<B>b</B>", u"\u00e9", u"\u20ac", u"\u4e2d", u"=1+2", u"7"};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        SavingGrid g(nullptr);
        g.SetColCount(5);
        g.SetRowCount(30);
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 5; ++c) g.SetGridCell(c, r, RandomPieces(gen, pieces, 3));
        TExGridTools& tools = g.Tools();
        tools.Delimiter = gen() % 3 == 0 ? u';' : Char(0);
        tools.AlwaysQuotes = gen() % 4 == 0;
        tools.QuoteEmptyCells = gen() % 2 == 0;
        tools.JavaCSV = gen() % 4 == 0;
        tools.OemConvert = gen() % 5 == 0;
        g.SetSaveVirtCells(gen() % 2 == 0);
        const bool unicode = gen() % 2 == 0;
        tools.SaveToCSV(P(t, "r.csv"), unicode);
        const Char d = tools.Delimiter ? tools.Delimiter : u',';
        EXPECT_EQ(t.read("r.csv"),
                  EncodeText(ReferenceCSV(g, d), unicode ? TTextEncoding::Utf8Bom : TTextEncoding::Windows1252));
    }
}

// Random files of fields, quotes, blanks, delimiters and line breaks load
// into the fields the record rules give.
TEST(ExGridCSV, RandomFilesLoadIntoTheFieldsOfTheRecordRules) {
    TempDir t;
    std::mt19937 gen(4);
    const std::vector<std::string> pieces = {"a", "cell 12", " ", "  ", "\"", "\"\"", ",", ";", "\r\n", "\n",
                                             "\r", "\v", "~", "^", "\xe9", "x y", "7"};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        std::string bytes;
        for (int n = 1 + int(gen() % 60); n > 0; --n) bytes += pieces[gen() % pieces.size()];
        if (gen() % 2) bytes += "\r\n";
        t.write("in.csv", bytes);
        TExStringGrid g(nullptr);
        TExGridTools& tools = g.Tools();
        tools.Delimiter = gen() % 3 == 0 ? u',' : Char(0);
        tools.JavaCSV = gen() % 4 == 0;
        const String text = DecodeText(bytes);
        try {
            tools.LoadFromCSV(P(t, "in.csv"));
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"File is empty");
            EXPECT_TRUE(SplitLines(text).empty());
            continue;
        }
        const std::vector<std::vector<String>> rows = ReferenceFields(text, tools.Delimiter, tools.JavaCSV);
        ASSERT_EQ(g.RowCount(), std::max<int>(1, int(rows.size())));
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                EXPECT_EQ(g.GetGridCell(int(c), int(r)), rows[r][c]) << r << "," << c;
    }
}

// Generated files in each encoding the reader tells (a UTF-8 mark before
// bytes that are no UTF-8, UTF-16 with either mark, the code page), with
// fields far longer than a row's first block and records far wider than the
// grid, load into the fields of the record rules, cell for cell, the grid
// widened to the widest record and every other cell empty.
TEST(ExGridCSV, HostileFilesLoadIntoTheFieldsOfTheRecordRules) {
    TempDir t;
    std::mt19937 gen(102);
    const std::vector<String> pieces = {u"a",  u"cell 12", u" ",      u"\"",     u"\"\"", u",",         u";",
                                        u"\r\n", u"\n",       u"\r",     u"\v",     u"~",    u"\u00e9",    u"\u4e2d",
                                        u"\U0001F600",          u",,,,,,,,,,,,,,,,,,,,", u"\"\",\"", u"\r\r\n\n"};
    const char* notUtf8[] = {"\xff", "\xc0\x80", "\xe2\x82", "\xed\xa0\x80", "\x80\x80\x80"};
    for (int round = 0; round < 90; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        String text;
        for (int n = 1 + int(gen() % 80); n > 0; --n) {
            text += pieces[gen() % pieces.size()];
            if (gen() % 40 == 0) text += String(70000 + gen() % 1000, u'x');
        }
        if (gen() % 2) text += u"\r\n";
        std::string bytes;
        switch (round % 4) {
        case 0:
            bytes = EncodeText(text, TTextEncoding::Utf8Bom);
            for (int n = int(gen() % 4); n > 0; --n)
                bytes.insert(3 + gen() % (bytes.size() - 2), notUtf8[gen() % std::size(notUtf8)]);
            break;
        case 1: bytes = EncodeText(text, TTextEncoding::Utf16LE); break;
        case 2: {
            // The big-endian order: each unit's bytes swapped after the mark.
            bytes = EncodeText(text, TTextEncoding::Utf16LE);
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
            break;
        }
        default: bytes = EncodeText(text, TTextEncoding::Windows1252); break;
        }
        t.write("in.csv", bytes);
        TExStringGrid g(nullptr);
        g.SetColCount(4);
        TExGridTools& tools = g.Tools();
        tools.Delimiter = gen() % 3 == 0 ? u';' : Char(0);
        tools.JavaCSV = gen() % 5 == 0;
        const String decoded = DecodeText(bytes);
        try {
            tools.LoadFromCSV(P(t, "in.csv"));
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"File is empty");
            EXPECT_TRUE(SplitLines(decoded).empty());
            continue;
        }
        const std::vector<std::vector<String>> rows = ReferenceFields(decoded, tools.Delimiter, tools.JavaCSV);
        ASSERT_EQ(g.RowCount(), std::max<int>(1, int(rows.size())));
        std::size_t widest = 4;
        for (const auto& row : rows) widest = std::max(widest, row.size());
        ASSERT_EQ(g.ColCount(), int(widest));
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < widest; ++c)
                ASSERT_EQ(g.GetGridCell(int(c), int(r)), c < rows[r].size() ? rows[r][c] : String()) << r << "," << c;
    }
}

}  // namespace

namespace {

// A grid of every kind of cell a save treats on its own: plain texts,
// numbers, markup, rich text, formulas, wide texts, empty cells, check boxes
// and merged areas.
void FillForSaving(TExStringGrid& G, std::mt19937& Gen) {
    const std::vector<String> pieces = {u"a",    u"cell 12", u" ",    u"\"",       u",",  u"\r\n", u"<B>b</B>",
                                        u"<x",   u"1.5",     u"-7",   u"\u00e9",   u"\u4e2d", u"=1+2", u"{\\rtf1 r}",
                                        u"|\\",  u"www.example.org"};
    G.SetColCount(6);
    G.SetRowCount(25);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 6; ++c) G.SetGridCell(c, r, RandomPieces(Gen, pieces, 2));
    for (int n = 0; n < 6; ++n) G.AddCheckBox(int(Gen() % 6), int(Gen() % 25), Gen() % 2 == 0);
    G.MergeCells(1, 3, 2, 2);
    G.MergeCells(3, 10, 1, 3);
}

}  // namespace

// Wherever a save takes a cell's stored text as it is, that text is the one
// SaveCell gives, whatever the grid's settings and hooks.
TEST(ExGridSaveCell, ASavedViewIsTheSavedText) {
    std::mt19937 gen(11);
    int views = 0, others = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        SavingGrid g(nullptr);
        FillForSaving(g, gen);
        g.SetSaveVirtCells(round % 2 == 0);
        g.SetSaveWithHTML(round % 3 == 0);
        g.SetURLShowInText(round % 5 == 1);
        if (round % 4 == 2) g.OnGetDisplText = [](TObject*, int ACol, int, String& V) { V += IntToStr(ACol); };
        if (round % 6 == 3)
            g.OnGetFloatFormat = [](TObject*, int, int, bool&, String& F) { F = u"%.2f"; };
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c) {
                std::u16string_view v;
                if (!g.SaveCellView(c, r, v)) {
                    ++others;
                    continue;
                }
                ++views;
                // Taken before SaveCell runs: reading a cell of the row as a
                // String unpacks the row, and the view goes with its block.
                const String viewed(v);
                EXPECT_EQ(viewed, g.SaveCell(c, r)) << c << "," << r;
            }
    }
    EXPECT_GT(views, 1000);
    EXPECT_GT(others, 1000);
}

// A file saved cell by cell through OnSaveCell, which changes nothing here,
// has the bytes of one saved without it, for the grid and the column grid
// with a float format of its own.
TEST(ExGridCSV, SavingWithoutAnEventGivesTheBytesOfSavingThroughIt) {
    TempDir t;
    std::mt19937 gen(5);
    auto compare = [&](TExStringGrid& g, const char* what) {
        SCOPED_TRACE(what);
        g.Tools().Delimiter = gen() % 2 ? u';' : Char(0);
        g.SetSaveVirtCells(gen() % 2 == 0);
        g.SetSaveWithHTML(gen() % 2 == 0);
        g.Tools().SaveToCSV(P(t, "direct.csv"));
        g.OnSaveCell = [](TObject*, int, int, String&) {};
        g.Tools().SaveToCSV(P(t, "event.csv"));
        g.OnSaveCell = nullptr;
        EXPECT_EQ(t.read("direct.csv"), t.read("event.csv"));
    };
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TExStringGrid g(nullptr);
        FillForSaving(g, gen);
        compare(g, "grid");
        TExColumnGrid cg(nullptr);
        FillForSaving(cg, gen);
        cg.Columns().Items(2)->SetFloatFormat(u"%.3f");
        compare(cg, "column grid");
    }
}

namespace {

// Every writer of the grid, with the least bytes it states for a cell of
// its save range (what it writes, or builds in memory before writing), and
// for a row besides.
struct TSaveDoor {
    const char* Name;
    const char* File;  // the file it writes, nullptr for a stream or a text
    std::function<void(TExStringGrid&, const String&)> Save;
};

std::vector<TSaveDoor> SaveDoors() {
    auto xml = [](bool Empty) {
        return [Empty](TExStringGrid& g, const String& f) { g.Tools().SaveToXML(f, u"L", u"R", nullptr, Empty); };
    };
    return {
        {"CSV", "g.csv", [](TExStringGrid& g, const String& f) { g.Tools().SaveToCSV(f); }},
        {"CSV appended", "g.csv", [](TExStringGrid& g, const String& f) { g.Tools().AppendToCSV(f); }},
        {"fixed width", "g.txt",
         [](TExStringGrid& g, const String& f) {
             TIntList widths(0, 0);
             g.Tools().SaveToFixed(f, widths);
         }},
        {"own text file", "g.txt", [](TExStringGrid& g, const String& f) { g.Tools().SaveToFile(f); }},
        {"own text stream", nullptr,
         [](TExStringGrid& g, const String&) {
             TMemoryStream s;
             g.Tools().SaveToStream(s);
         }},
        {"XML", "g.xml", xml(false)},
        {"XML with empty cells", "g.xml", xml(true)},
        {"HTML", "g.html", [](TExStringGrid& g, const String& f) { g.Tools().SaveToHTML(f, false, false); }},
        {"HTML appended", "g.html", [](TExStringGrid& g, const String& f) { g.Tools().AppendToHTML(f, false, true); }},
        {"HTML text", nullptr, [](TExStringGrid& g, const String&) { g.Tools().SaveToHTMLString(String()); }},
        {"aligned text", "g.txt", [](TExStringGrid& g, const String& f) { g.Tools().SaveToASCII(f, false); }},
        {"aligned text appended", "g.txt", [](TExStringGrid& g, const String& f) { g.Tools().AppendToASCII(f, false); }},
        // Held to what a load of it may hold, so that it loads back.
        {"workbook", "g.xlsx",
         [](TExStringGrid& g, const String& f) { g.Tools().SaveToXLS(f); }},
        {"document", "g.docx", [](TExStringGrid& g, const String& f) { g.Tools().SaveToDOC(f); }},
        {"binary cells", "g.bin", [](TExStringGrid& g, const String& f) { g.Tools().SaveToBinFile(f); }},
        {"clipboard text", nullptr,
         [](TExStringGrid& g, const String&) { g.Tools().GetRectAsText(TGridRect{0, 0, g.ColCount() - 1, g.RowCount() - 1}, false); }},
    };
}

String SaveMessage(const std::function<void()>& F) {
    try {
        F();
    } catch (const EExGridError& e) {
        return e.Message();
    }
    return u"saved";
}

}  // namespace

// The grid a workbook with one real cell in the far corner of its sheet
// makes: 16384 columns by 1048576 rows, seventeen thousand million cells,
// which every writer took hours (or 51 GB) to write. The own text format
// writes the one cell and the counts; every other writer refuses it at
// once with the limit's message and leaves the file it would write as it
// was (how soon, bench/ measures); the memory is each writer's own peak, which
// only a writer that went ahead would raise by much.
TEST(ExGridSaveSize, AGridTooLargeToWriteIsRefusedByEveryWriterBeforeItWrites) {
    TempDir t;
    TExStringGrid g(nullptr);
    g.SetColCount(16384);
    g.SetRowCount(1048576);
    g.SetCells(16383, 1048575, u"far");
    for (const TSaveDoor& d : SaveDoors()) {
        SCOPED_TRACE(d.Name);
        if (d.File) t.write(d.File, "old");
        const PeakMemory peak;
        const String m = SaveMessage([&] { d.Save(g, d.File ? P(t, d.File) : String()); });
        // The own text format writes the cells the grid holds and its
        // counts, not every empty cell: it saves, and loads back.
        if (std::string(d.Name).starts_with("own text")) {
            EXPECT_EQ(m, u"saved");
            if (d.File) {
                TExStringGrid back(nullptr);
                back.Tools().LoadFromFile(P(t, d.File));
                EXPECT_EQ(back.ColCount(), 16384);
                EXPECT_EQ(back.RowCount(), 1048576);
                EXPECT_EQ(back.GetGridCell(16383, 1048575), u"far");
            }
            continue;
        }
        // A copy for the clipboard is refused as a copy.
        const bool copy = std::string(d.Name).starts_with("clipboard");
        EXPECT_EQ(m, copy ? u"Grid too large for operation: copying 16384 columns by 1048576 rows takes more than the "
                            u"2147483648 bytes a copy may hold"
                          : u"Grid too large for operation: saving 16384 columns by 1048576 rows takes more than the "
                            u"2147483648 bytes a save may write");
        if (d.File) {
            EXPECT_EQ(t.read(d.File), "old");
        }
        EXPECT_LT(peak.Rise(), 256LL << 20);
    }
}

// ----- what a load's cells take in the store

namespace {

// A sheet whose cells are A1 and XFD in each of its first Rows rows; with
// Whole cells at FAO, LCC and RDQ too (columns 4096, 8192 and 12288), no
// further apart than the store keeps a row whole for.
std::string FarColumnSheet(int Rows, bool Whole = false) {
    std::string s = "<dimension ref=\"A1:XFD" + std::to_string(Rows) + "\"/><sheetData>";
    for (int r = 1; r <= Rows; ++r) {
        const std::string n = std::to_string(r);
        s += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c>";
        if (Whole)
            for (const char* c : {"FAO", "LCC", "RDQ"}) s += "<c r=\"" + std::string(c) + n + "\"><v>3</v></c>";
        s += "<c r=\"XFD" + n + "\"><v>2</v></c></row>";
    }
    return s + "</sheetData>";
}

// The own text format with the head Head and a cell "x" at (Col, r) for
// every row r of Rows, and one "a" at (0, r) when Short; with Whole "a" at
// every 4096th column before Col too, so that the store keeps the row whole.
std::string FarColumnText(const std::string& Head, long long Col, int Rows, bool Short = false, bool Whole = false) {
    std::string s = Head + "\r\n";
    for (int r = 0; r < Rows; ++r) {
        if (Short) s += "0," + std::to_string(r) + ",a\r\n";
        for (long long c = 0; Whole && c < Col; c += 4096) s += std::to_string(c) + "," + std::to_string(r) + ",a\r\n";
        s += std::to_string(Col) + "," + std::to_string(r) + ",x\r\n";
    }
    return s;
}

// The own text format with, from row 2 on, a cell at column 16777215 in
// every other row and one at column 0 in each row under such a row.
std::string UnderFarRows(int Far) {
    std::string s = "16777216," + std::to_string(2 * Far + 2) + "\r\n";
    for (int r = 2; r < 2 * Far + 2; r += 2)
        s += "16777215," + std::to_string(r) + ",x\r\n0," + std::to_string(r + 1) + ",x\r\n";
    return s;
}

// A document whose record holds Branches nodes of two children, each of
// which moves the column that a row begun by a node's attributes starts
// at one further, and then Rows nodes of one attribute, each a row of its
// own with its field at that column.
std::string FarColumnDocument(int Branches, int Rows) {
    std::string s = "<doc><rec>";
    for (int i = 0; i < Branches; ++i) s += "<p><q/><q/></p>";
    for (int i = 0; i < Rows; ++i) s += "<n x=\"1\"/>";
    return s + "</rec></doc>";
}

// The most rows as wide as column XFD that a load may hold, by the budget
// the README gives: 2 GiB, 32 bytes a slot and 108 a row that holds a cell.
// A row of 16384 slots takes 16384 x 32 + 108 = 524396 bytes, and
// 2147483648 / 524396 is 4095 and a little (the 4095 rows of 16384 cells
// the README says the workbook writer writes at most).
constexpr long long LoadBudgetBytes = 2147483648LL, LoadBudgetSlotBytes = 32, LoadBudgetRowBytes = 108;
constexpr int XFDRowsInBudget = int(LoadBudgetBytes / (16384 * LoadBudgetSlotBytes + LoadBudgetRowBytes));
static_assert(XFDRowsInBudget == 4095);

struct TLoadCase {
    const char* Name;
    bool Wide;  // the grid has the most columns it may have
    std::function<void(TempDir&, TExStringGrid&)> Load;
    const char16_t* Refusal;  // nullptr: the load goes through; u"": refused in other words
    std::function<void(TExStringGrid&)> Loaded;
    long long MostBytes = 128LL << 20;  // the peak's growth at most, 0: not looked at
};

std::vector<TLoadCase> LoadCases() {
    auto file = [](const char* Name, std::string Text) {
        return [Name, Text](TempDir& t, TExStringGrid& g) {
            t.write(Name, Text);
            g.Tools().LoadFromFile(P(t, Name));
        };
    };
    auto book = [](int Rows, bool Whole) {
        return [Rows, Whole](TempDir& t, TExStringGrid& g) {
            WriteOneSheetBook(P(t, "far.xlsx"), FarColumnSheet(Rows, Whole));
            g.Tools().LoadFromXLS(P(t, "far.xlsx"));
        };
    };
    const std::string text20 = FarColumnText("16777216,100000", 16777215, 20);
    return {
        // Rows of two cells far apart: the store keeps their cells alone,
        // 100,000 x (140 + 2 x 100) bytes (34 MB) by the README's prices;
        // counted as wide as XFD they were refused.
        {"workbook with a cell at XFD in each of 100,000 rows", false, book(100000, false), nullptr,
         [](TExStringGrid& g) {
             EXPECT_EQ(g.ColCount(), 16384);
             EXPECT_EQ(g.RowCount(), 100000);
             for (int r : {0, 50000, 99999}) {
                 EXPECT_EQ(g.Cells(0, r), u"1");
                 EXPECT_EQ(g.Cells(16383, r), u"2");
                 EXPECT_EQ(g.Cells(8192, r), u"");
             }
             EXPECT_EQ(g.Data().SlotsInUse(), 200000);
         }},
        // A grid of 2^24 columns (84 MB of widths and tab stops) and 100,000
        // rows, 20 of them holding one far cell.
        {"own text file of 20 lines at column 16777215", false, file("far.txt", text20), nullptr,
         [](TExStringGrid& g) {
             EXPECT_EQ(g.ColCount(), 16777216);
             EXPECT_EQ(g.RowCount(), 100000);
             EXPECT_EQ(g.Cells(16777215, 19), u"x");
             EXPECT_EQ(g.Cells(16777215, 20), u"");
             EXPECT_EQ(g.Data().SlotsInUse(), 20);
         },
         256LL << 20},
        {"own text stream of 20 lines at column 16777215", false,
         [text20](TempDir&, TExStringGrid& g) {
             TMemoryStream s;
             s.WriteBytes(StringToUtf16LE(Utf8ToString(text20)));
             s.SetPosition(0);
             g.Tools().LoadFromStream(s);
         },
         nullptr,
         [](TExStringGrid& g) {
             EXPECT_EQ(g.RowCount(), 100000);
             EXPECT_EQ(g.Cells(16777215, 0), u"x");
             EXPECT_EQ(g.Data().SlotsInUse(), 20);
         },
         256LL << 20},
        {"XML rows begun past 100,000 branches", false,
         [](TempDir& t, TExStringGrid& g) {
             t.write("far.xml", FarColumnDocument(100000, 2000));
             g.Tools().LoadFromXML(P(t, "far.xml"), true, false);
         },
         u"", nullptr},
        {"clip of 20 cells pasted at the last column", true,
         [](TempDir&, TExStringGrid& g) {
             TExStringGrid src(nullptr);
             src.SetColCount(1);
             src.SetRowCount(20);
             for (int r = 0; r < 20; ++r) src.SetCells(0, r, u"x");
             TMemoryStream s;
             src.Tools().SaveRectToBinStream(TGridRect{0, 0, 0, 19}, s);
             s.SetPosition(0);
             g.Tools().LoadAtPointFromBinStream(TPoint{GridExtentLimit - 1, 0}, s);
         },
         u"", nullptr},
        // Short rows under a far one take their own cells, not its width.
        {"own text file of short lines under ones at column 16777215", false,
         file("far.txt", UnderFarRows(3)), nullptr,
         [](TExStringGrid& g) {
             // The far rows' blocks of 16777216 ends and little more (looked
             // at before a cell is read, which gives each slot its text).
             EXPECT_LT(g.Data().ArenaBytes(), 3 * (64LL << 20) + (16LL << 20));
             EXPECT_EQ(g.Data().TextExtent(7), 1);
             EXPECT_EQ(g.Cells(16777215, 6), u"x");
             EXPECT_EQ(g.Cells(0, 7), u"x");
         },
         0},
        // The rows of 16384 slots the budget takes, a text a slot and each
        // row's own cost: the largest block the workbook writer writes.
        {"workbook with a cell at XFD in each row up to the budget", false, book(XFDRowsInBudget, true), nullptr,
         [](TExStringGrid& g) {
             EXPECT_EQ(g.ColCount(), 16384);
             EXPECT_EQ(g.RowCount(), XFDRowsInBudget);
             EXPECT_EQ(g.Cells(16383, XFDRowsInBudget - 1), u"2");
             EXPECT_EQ(g.Cells(1, 1), u"");
         },
         0},
        {"workbook with a cell at XFD in each row and one past the budget", false, book(XFDRowsInBudget + 1, true), u"",
         nullptr},
        {"own text file of lines at column 16383 up to the budget", false,
         file("far.txt", FarColumnText("16384," + std::to_string(XFDRowsInBudget), 16383, XFDRowsInBudget, false, true)),
         nullptr,
         [](TExStringGrid& g) {
             EXPECT_EQ(g.Cells(16383, XFDRowsInBudget - 1), u"x");
             // The file has no text there: the load leaves none.
             EXPECT_EQ(g.Cells(1, 1), u"");
         },
         0},
        {"own text file of lines at column 16383 and one past the budget", false,
         file("far.txt",
              FarColumnText("16384," + std::to_string(XFDRowsInBudget + 1), 16383, XFDRowsInBudget + 1, false, true)),
         u"", nullptr},
    };
}

}  // namespace

// A load's places, kept as runs of rows as wide: each row counts once, at
// its widest cell, in whatever order the cells came.
TEST(ExGridLoadSize, ALoadsRowsCountOnceEachAtTheirWidestCell) {
    using TCells = std::vector<std::pair<int, int>>;  // (column, row) in the order read
    using TRuns = std::vector<std::array<int, 3>>;    // first row, rows, extent
    const struct {
        const char* Name;
        TCells Cells;
        TRuns Runs;
    } cases[] = {
        {"rows in order as wide", {{0, 0}, {0, 1}, {0, 2}}, {{0, 3, 1}}},
        {"a row filled cell by cell", {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}, {{0, 1, 1}, {1, 1, 3}, {2, 1, 1}}},
        {"a row filled to the width of the one before", {{2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 2, 3}}},
        {"the last row of a run made wider", {{0, 0}, {0, 1}, {0, 2}, {4, 2}}, {{0, 2, 1}, {2, 1, 5}}},
        {"rows back and forth", {{0, 5}, {3, 1}, {0, 5}, {1, 2}, {2, 1}}, {{1, 1, 4}, {2, 1, 2}, {5, 1, 1}}},
        {"runs over each other",
         [] {
             TCells c;
             for (int r = 0; r < 10; ++r) c.push_back({0, r});
             for (int r = 5; r < 15; ++r) c.push_back({1, r});
             for (int r = 0; r < 3; ++r) c.push_back({0, r});
             return c;
         }(),
         {{0, 5, 1}, {5, 10, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TExGridTools::TLoadRows rows;
        for (const auto& [col, row] : c.Cells) rows.Cell(col, row);
        TRuns runs;
        long long count = 0;
        for (const auto& r : rows.Runs()) {
            runs.push_back({r.First, r.Count, r.Extent});
            count += r.Count;
        }
        EXPECT_EQ(runs, c.Runs);
        EXPECT_EQ(rows.RowCount(), count);
    }
}

// A load's texts, in the order it writes them, tell how the store will
// keep each row, by the store's rule as the README gives it: a text more
// than 4096 columns past the row's last, in a row of fewer texts than an
// eighth of the columns up to it, leaves the row kept by its cells alone
// (far), until it would hold a cell for a quarter of its columns; where
// texts may repeat a place the row may be kept either way.
// Rows that come back out of order take all their parts' cells.
TEST(ExGridLoadSize, ALoadsTextsTellHowTheStoreKeepsEachRow) {
    using F = TExGridTools::TLoadRows;
    using TTexts = std::vector<std::pair<int, int>>;                // (column, row) in the order written
    using TRuns = std::vector<std::tuple<int, int, int, int, int>>;  // first row, rows, extent, cells, form
    const auto span = [](int First, int Last, int Row) {
        TTexts t;
        for (int c = First; c <= Last; ++c) t.push_back({c, Row});
        return t;
    };
    const auto join = [](TTexts A, const TTexts& B) {
        A.insert(A.end(), B.begin(), B.end());
        return A;
    };
    const struct {
        const char* Name;
        TTexts Texts;
        TRuns Runs;
    } cases[] = {
        {"two far cells", {{0, 0}, {5000, 0}}, {{0, 1, 5001, 2, F::Far}}},
        {"4097 columns past the last is not far", {{0, 0}, {4097, 0}}, {{0, 1, 4098, 0, F::Whole}}},
        {"4098 columns past the last is", {{0, 0}, {4098, 0}}, {{0, 1, 4099, 2, F::Far}}},
        {"a far cell first", {{9000, 0}, {0, 0}}, {{0, 1, 9001, 2, F::Far}}},
        {"a row filled left to right", span(0, 4, 0), {{0, 1, 5, 0, F::Whole}}},
        {"rows alike join", {{0, 0}, {5000, 0}, {0, 1}, {5000, 1}}, {{0, 2, 5001, 2, F::Far}}},
        // Once it would hold a cell for a quarter of its columns it is kept
        // whole again.
        {"a far row filled after", join({{0, 0}, {5000, 0}}, span(1, 1248, 0)), {{0, 1, 5001, 1250, F::Far}}},
        {"a far row filled to a quarter", join({{0, 0}, {5000, 0}}, span(1, 1249, 0)), {{0, 1, 5001, 0, F::Whole}}},
        // An eighth of the columns up to the far cell: the store keeps it
        // whole, unless a place came twice.
        {"many texts before a far one", join(span(0, 999, 0), {{5999, 0}}), {{0, 1, 6000, 1001, F::Either}}},
        {"a far row's parts out of order", {{0, 0}, {5000, 0}, {0, 1}, {5001, 0}},
         {{0, 1, 5002, 3, F::Either}, {1, 1, 1, 0, F::Whole}}},
        {"a whole row's parts out of order", {{0, 0}, {1, 0}, {0, 1}, {2, 0}},
         {{0, 1, 3, 0, F::Whole}, {1, 1, 1, 0, F::Whole}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        F rows;
        for (const auto& [col, row] : c.Texts) rows.Text(col, row);
        TRuns runs;
        for (const auto& r : rows.Runs()) runs.push_back({r.First, r.Count, r.Extent, r.Cells, int(r.Form)});
        EXPECT_EQ(runs, c.Runs);
    }
}

// A load counts the slots its rows will take (each row as wide as its last
// cell, a text a slot once read, and what each row costs itself) before
// the grid changes. A few bytes per
// far cell took seconds and gigabytes (the 100,000-row workbook 16.7 s and
// 7.7 GB, 64 MB a line of the own text file); they are refused before the
// cells are read (how soon, bench/ measures), the grid as it was, with the
// sizes in the message. What fits the budget loads, at its edge too.
TEST(ExGridLoadSize, ALoadPastTheStoresBudgetIsRefusedBeforeTheGridChangesAndOneWithinItLoads) {
    for (const TLoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.Name);
        TempDir t;
        TExStringGrid g(nullptr);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
        g.SetColCount(c.Wide ? GridExtentLimit : 3);
        g.SetRowCount(c.Wide ? 20 : 3);
        g.SetCells(1, 1, u"old");
        const PeakMemory peak;
        String message = u"loaded";
        try {
            c.Load(t, g);
        } catch (const EExGridError& e) {
            message = e.Message();
        }
        if (c.MostBytes > 0) {
            EXPECT_LT(peak.Rise(), c.MostBytes * Checked_Build_Memory);
        }
        if (!c.Refusal) {
            EXPECT_EQ(message, u"loaded");
            c.Loaded(g);
            continue;
        }
        if (*c.Refusal) EXPECT_EQ(message, String(c.Refusal));
        else EXPECT_TRUE(message.starts_with(u"Grid too large for operation: loading ")) << StringToUtf8(message);
        EXPECT_EQ(g.ColCount(), c.Wide ? GridExtentLimit : 3);
        EXPECT_EQ(g.RowCount(), c.Wide ? 20 : 3);
        EXPECT_EQ(g.Cells(1, 1), u"old");
        EXPECT_LE(g.Data().SlotsInUse(), 2);
    }
}

// A fixed-width save writes a row without cells as its widths in blanks,
// made once and repeated over each run of such rows (a tall grid of few
// cells was padded cell by cell, for minutes): over generated grids, with
// runs of rows without cells, rows of empty texts, fixed cells saved or
// not, widths of none to several characters and a line too long to hold,
// the file is every row's cells, each cut or padded to its width, as the
// cell-by-cell save wrote it.
TEST(ExGridTextIO, AFixedWidthSaveRepeatsTheLineOfRowsWithoutCells) {
    TempDir t;
    const String file = Utf8ToString(t.file("fixed.txt"));
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rnd(seed);
        const auto pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rnd); };
        TExStringGrid g(nullptr);
        g.SetColCount(pick(1, 4));
        g.SetRowCount(pick(1, 40));
        g.SetFixedCols(pick(0, g.ColCount() - 1));
        g.SetFixedRows(pick(0, g.RowCount() - 1));
        g.Tools().SaveFixedCells = pick(0, 1) == 1;
        for (int r = 0; r < g.RowCount(); ++r) {
            if (pick(0, 2) != 0) continue;  // most rows hold nothing
            for (int c = 0; c < g.ColCount(); ++c) {
                std::string text(size_t(pick(0, 6)), 'x');
                for (char& ch : text) ch = char('a' + pick(0, 25));
                g.SetCells(c, r, Utf8ToString(text));  // an empty text too: the row is then held
            }
        }
        TIntList widths(0, 0);
        const bool longLine = seed % 20 == 0;  // past the line that is made once
        for (int c = 0; c < g.ColCount(); ++c) widths.Add(longLine ? 20000 : pick(0, 5));
        g.Tools().SaveToFixed(file, widths);
        std::string expected;
        for (int r = g.Tools().SaveStartRow(); r <= g.Tools().SaveEndRow(); ++r) {
            for (int c = g.Tools().SaveStartCol(); c <= g.Tools().SaveEndCol(); ++c) {
                std::string cell = StringToUtf8(g.Cells(c, r));
                cell.resize(size_t(widths.GetInteger(c - g.Tools().SaveStartCol())), ' ');
                expected += cell;
            }
            expected += "\r\n";
        }
        EXPECT_EQ(t.read("fixed.txt"), expected);
    }
}
