#include "grid/ExGrid.h"

#include "framework/Classes.h"
#include "framework/SysUtils.h"

#include "support/Measure.h"
#include "support/CheckedBuild.h"
#include "support/TempDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace {

String P(const TempDir& t, const std::string& name) { return Utf8ToString(t.file(name)); }

std::string Golden(const std::string& name) {
    std::ifstream f(TestDataDir() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fixed row of names, texts to escape, an empty cell, a letter outside
// Latin-1 and a merged area written once.
void FillXMLSample(TExStringGrid& g) {
    g.SetColCount(4);
    g.SetRowCount(4);
    const char16_t* texts[4][4] = {
        {u"", u"Name", u"Note", u"Value"},
        {u"1", u"a & b < c", u"say \"hi\"", u""},
        {u"2", u"\u03A9mega \u00E9", u"merged", u""},
        {u"3", u"x", u"", u"y"},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g.SetCellEx(c, r, texts[r][c]);
    g.MergeCells(2, 2, 2, 1);
}

}  // namespace

TEST(ExGridXML, GoldenFileAndRoundTrip) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillXMLSample(g);
    TStringList names;
    names.Add(u"NR");
    names.Add(u"NAME");
    g.Tools().SaveToXML(P(t, "list.xml"), u"LIST", u"REC", &names, true);
    EXPECT_EQ(t.read("list.xml"), Golden("grid.xml"));

    g.Tools().XMLEncoding = u"UTF-8";
    g.Tools().SaveToXML(P(t, "utf8.xml"), u"LIST", u"REC", nullptr, false);
    const std::string u8 = t.read("utf8.xml");
    EXPECT_NE(u8.find("<FIELD1>\xCE\xA9mega \xC3\xA9</FIELD1>"), std::string::npos);
    EXPECT_EQ(u8.find("&quot;&quot;"), std::string::npos);  // empty cells skipped

    TExStringGrid h(nullptr);
    h.SetColCount(9);
    h.SetRowCount(9);
    h.Tools().LoadFromXML(P(t, "list.xml"), false, false);
    EXPECT_EQ(h.ColCount(), 4);
    EXPECT_EQ(h.RowCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(r == 2 && c == 3)) { EXPECT_EQ(h.GetGridCell(c, r), g.GetGridCell(c, r)) << c << "," << r; }
    TExStringGrid u(nullptr);
    u.Tools().LoadFromXML(P(t, "utf8.xml"), false, false);
    EXPECT_EQ(u.GetGridCell(1, 2), u"\u03A9mega \u00E9");
}

// Every text comes back from the file, in either encoding: what XML cannot
// hold at all (U+0000 and other control characters, U+FFFF, a surrogate
// without its partner) and the writer's own escapes as plain text. The file
// holds nothing that XML 1.0 forbids, even as a character reference.
TEST(ExGridXML, EveryTextComesBackAndTheFileStaysXML) {
    const String texts[] = {
        String(1, u'\0'), u"a\x01b\x1F", u"$amp;", u"$amp;gt;", u"&gt;", u"&#0;", u"&amp;#36;",
        u"line\r\nbreak", u"lone\rCR", u"lone\nLF", u"\t", String(1, Char(0xD800)) + u"x",
        String(1, Char(0xDC00)), u"\uFFFF\uFFFE", u"\U0001F600 \u00E9", u"a & b < c > \"d\"", u" ", u"\"\"",
        u"&quot;&quot;", u"\"\"\""};
    const int n = int(std::size(texts));
    for (const char16_t* encoding : {u"ISO-8859-1", u"UTF-8"}) {
        SCOPED_TRACE(StringToUtf8(encoding));
        TempDir t;
        TExStringGrid g(nullptr);
        g.SetFixedRows(0);
        g.SetColCount(2);
        g.SetRowCount(n);
        for (int r = 0; r < n; ++r) {
            g.SetCells(0, r, IntToStr(r));
            g.SetCells(1, r, texts[r]);
        }
        g.Tools().XMLEncoding = encoding;
        g.Tools().SaveToXML(P(t, "cells.xml"), u"LIST", u"REC", nullptr, true);
        const std::string file = t.read("cells.xml");
        for (unsigned char b : file) EXPECT_TRUE(b >= 0x20 || b == '\t' || b == '\n' || b == '\r') << int(b);
        for (size_t at = file.find("&#"); at != std::string::npos; at = file.find("&#", at + 2)) {
            const unsigned long code = std::stoul(file.substr(at + 2));
            EXPECT_TRUE(code == 9 || code == 10 || code == 13 || (code >= 0x20 && code < 0xD800) ||
                        (code >= 0xE000 && code < 0xFFFE) || code >= 0x10000)
                << code;
        }
        TExStringGrid h(nullptr);
        h.SetFixedRows(0);
        h.Tools().LoadFromXML(P(t, "cells.xml"), false, false);
        ASSERT_EQ(h.RowCount(), n);
        for (int r = 0; r < n; ++r) EXPECT_EQ(h.Cells(1, r), texts[r]) << r;
    }
}

// The empty cell's mark reads as an empty cell as it always did, also
// escaped once more by another writer, and so does an element without text.
TEST(ExGridXML, TheEmptyCellsMarkReadsEmpty) {
    TempDir t;
    t.write("marks.xml", "<L><R><F0>&quot;&quot;</F0><F1>&amp;quot;&amp;quot;</F1><F2/><F3>\"\"</F3>"
                         "<F4>&amp;#34;&amp;#34;</F4><F5>x</F5></R></L>");
    TExStringGrid g(nullptr);
    g.SetFixedRows(0);
    g.Tools().LoadFromXML(P(t, "marks.xml"), false, false);
    EXPECT_EQ(g.ColCount(), 6);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g.Cells(c, 0), u"") << c;
    EXPECT_EQ(g.Cells(4, 0), u"\"\"");
    EXPECT_EQ(g.Cells(5, 0), u"x");
    // Without the mark in use, two quotes are two quotes.
    TExStringGrid h(nullptr);
    h.SetFixedRows(0);
    h.Tools().QuoteEmptyCells = false;
    h.Tools().LoadFromXML(P(t, "marks.xml"), false, false);
    EXPECT_EQ(h.Cells(0, 0), u"\"\"");
}

// Two hundred thousand levels: a chain of single elements is one field of
// the text at its end; elements of two children each are walked level by
// level, a field for each first child. Taken on the stack, either overflowed it.
TEST(ExGridXML, DocumentsNestedDeepLoad) {
    constexpr int Depth = 200000;
    TempDir t;
    std::string chain = "<L><R>";
    for (int i = 0; i < Depth; ++i) chain += "<a>";
    chain += "deep";
    for (int i = 0; i < Depth; ++i) chain += "</a>";
    t.write("chain.xml", chain + "<b>after</b></R></L>");
    std::string tree = "<L>";
    for (int i = 0; i < Depth; ++i) tree += "<a><b>" + std::to_string(i % 10) + "</b>";
    tree += "<b>end</b>";
    for (int i = 0; i < Depth; ++i) tree += "</a>";
    t.write("tree.xml", tree + "</L>");

    TExStringGrid g(nullptr);
    g.SetFixedRows(0);
    g.Tools().LoadFromXML(P(t, "chain.xml"), false, false);
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.Cells(0, 0), u"deep");
    EXPECT_EQ(g.Cells(1, 0), u"after");
    g.Tools().LoadFromXML(P(t, "tree.xml"), false, false);
    EXPECT_EQ(g.RowCount(), 1);
    ASSERT_EQ(g.ColCount(), Depth + 1);
    EXPECT_EQ(g.Cells(0, 0), u"0");
    EXPECT_EQ(g.Cells(Depth - 1, 0), u"9");
    EXPECT_EQ(g.Cells(Depth, 0), u"end");
}

// The grid stands near its limit, so that a small document meets it: one
// record or field more than the grid has room for up to 2^24 is refused
// before the grid changes, and a document that fills the room exactly loads.
// The fields at the far right are empty cells: the store keeps a row's texts
// side by side, and one at column 2^24 would cost the row half a gigabyte.
TEST(ExGridXML, RecordsAndFieldsUpToTheGridsLimitLoadAndOneMoreIsRefusedFirst) {
    TempDir t;
    t.write("two.xml", "<L><R><A>1</A><B>2</B></R><R><A>3</A><B>4</B></R></L>");
    t.write("three.xml", "<L><R><A>1</A><B>2</B></R><R><A>3</A><B>4</B></R><R><A>5</A><B>6</B></R></L>");
    t.write("empty.xml", "<L><R><A>\"\"</A><B>\"\"</B></R></L>");
    t.write("wide.xml", "<L><R><A>\"\"</A><B>\"\"</B><C>\"\"</C></R></L>");
    struct Case {
        bool Columns;  // the grid near its limit of columns, else of rows
        const char* Over;
        const char* Fits;
    } cases[] = {{false, "three.xml", "two.xml"}, {true, "wide.xml", "empty.xml"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Columns ? "columns" : "rows");
        TExStringGrid g(nullptr);
        g.Tools().SaveFixedCells = false;
        // Fields go right of the fixed columns, records below the fixed rows.
        if (c.Columns) {
            g.SetColCount(GridExtentLimit - 1);
            g.SetFixedCols(GridExtentLimit - 2);
        } else {
            g.SetRowCount(GridExtentLimit - 1);
            g.SetFixedRows(GridExtentLimit - 2);
        }
        const int cols = g.ColCount(), rows = g.RowCount();
        const int c0 = g.FixedCols(), r0 = g.FixedRows();
        g.SetCells(0, r0, u"old");
        try {
            g.Tools().LoadFromXML(P(t, c.Over), false, true);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(e.Message(), u"Grid too large for operation");
        }
        EXPECT_EQ(g.ColCount(), cols);
        EXPECT_EQ(g.RowCount(), rows);
        EXPECT_EQ(g.Cells(0, r0), u"old");
        EXPECT_EQ(g.Cells(c0, r0), u"");

        g.Tools().LoadFromXML(P(t, c.Fits), false, true);
        EXPECT_EQ(c.Columns ? g.ColCount() : g.RowCount(), GridExtentLimit);
        if (!c.Columns) {
            EXPECT_EQ(g.Cells(c0 + 1, r0 + 1), u"4");
        }
    }
}

// One record of 2^24 empty nodes and a field past them, 64 MB: the
// parser would take many seconds and gigabytes to build it, only for the
// grid to refuse it. It is refused from the file's text (how soon, bench/
// measures), and the grid stays as it was.
TEST(ExGridXML, ARecordOfMoreFieldsThanTheGridHoldsIsRefusedBeforeItIsParsed) {
    const LargeFilesTurn turn;  // its files take 64 MB of the temporary folder
    TempDir t;
    {
        std::string doc = "<L><R>";
        doc.reserve(std::size_t(GridExtentLimit) * 4 + 32);
        for (int i = 0; i < GridExtentLimit; ++i) doc += "<A/>";  // 2^24 columns taken
        doc += "<A>1</A></R></L>";
        t.write("wide.xml", doc);
    }
    TExStringGrid g(nullptr);
    g.SetCells(1, 1, u"old");
    const int cols = g.ColCount(), rows = g.RowCount();
    try {
        g.Tools().LoadFromXML(P(t, "wide.xml"), false, false);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), u"Grid too large for operation");
    }
    EXPECT_EQ(g.ColCount(), cols);
    EXPECT_EQ(g.RowCount(), rows);
    EXPECT_EQ(g.Cells(1, 1), u"old");
}

// A record wider than the grid behind what the scan gave up on and left
// to the parser, which then took 11 to 61 s and 2.6 GB: a document type of
// 16 bytes with declarations of its own, a character 0 after the document,
// and UTF-16, which the scan converted whole before reading; and a document
// that is not whole (cut short, a character 0 before its end, a wrong end
// tag), which the parser built up to the fault for 2 to 9 s and 2.3 GB
// before it failed. Each is refused from the file's text (how soon, bench/
// measures). The record is 2^24 empty nodes, each taking a column, and a
// field behind them past column 2^24: as many nodes for the parser as 2^24
// fields would give, in half their bytes, so that the UTF-16 file stays
// within 128 MB of the temporary folder. The memory is the
// case's own peak, which the file's bytes and the scan's token list raise
// (a byte per character) but no parsed document does.
TEST(ExGridXML, ARecordOfMoreFieldsThanTheGridHoldsIsRefusedBeforeItIsParsedWhateverSurroundsIt) {
    struct Case {
        const char* Name;
        const char* Before;
        bool Utf16;
        std::size_t After;  // a character 0 and this many bytes after the document, 0 for none
        std::string End = "</R></L>";  // what follows the fields
    } cases[] = {
        {"a document type with declarations", "<!DOCTYPE L [ ]>", false, 0},
        {"a character 0 after the document", "", false, 4},
        {"UTF-16", "", true, 0},
        {"UTF-16 with a document type", "<!DOCTYPE L [<!ENTITY e 'x'>]>", true, 0},
        // No whole document: the parser built the record before it failed.
        {"cut short", "", false, 0, ""},
        {"a character 0 inside the document", "", false, 0, std::string("</R>\0</L>", 9)},
        {"a wrong end tag", "", false, 0, "</R></M>"},
        {"cut short in UTF-16", "", true, 0, ""},
    };
    const LargeFilesTurn turn;  // its files take up to 128 MB of the temporary folder
    TempDir t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written piece by piece, so that the test's own copy does not set the peak.
        std::size_t bytes = 0;
        {
            FixtureFile f(t.file("wide.xml"));
            auto put = [&](const std::string& Piece) {
                std::string out = Piece;
                if (c.Utf16) {
                    out.clear();
                    for (char ch : Piece) out += std::string{ch, '\0'};
                }
                f.put(out);
            };
            if (c.Utf16) f.put("\xFF\xFE");
            put(std::string(c.Before) + "<L><R>");
            std::string empties;
            for (int i = 0; i < 4096; ++i) empties += "<A/>";
            for (int i = 0; i < GridExtentLimit / 4096; ++i) put(empties);  // 2^24 columns taken
            put("<A>1</A>");
            put(c.End);
            if (c.After) put(std::string(1, '\0') + std::string(c.After, '<'));
            f.close();
            bytes = f.bytes();
        }
        TExStringGrid g(nullptr);
        g.SetCells(1, 1, u"old");
        const int cols = g.ColCount(), rows = g.RowCount();
        const PeakMemory peak;
        try {
            g.Tools().LoadFromXML(P(t, "wide.xml"), false, false);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(e.Message(), u"Grid too large for operation");
        }
        const long long grown = peak.Rise();
        // The bytes read and a byte of tokens per character at the most, far from a parsed document.
        EXPECT_LT(grown, (long long)bytes * 2 + (256LL << 20));
        EXPECT_EQ(g.ColCount(), cols);
        EXPECT_EQ(g.RowCount(), rows);
        EXPECT_EQ(g.Cells(1, 1), u"old");
    }
}

TEST(ExGridXML, AttributesNamesAndErrors) {
    TempDir t;
    t.write("attr.xml", "<?xml version=\"1.0\"?><LIST><R id=\"1\" name=\"a\"/><R id=\"2\" name=\"b\"/></LIST>");
    TExStringGrid g(nullptr);
    g.Tools().LoadFromXML(P(t, "attr.xml"), false, true);
    EXPECT_EQ(g.GetGridCell(0, 0), u"id");
    EXPECT_EQ(g.GetGridCell(1, 0), u"name");
    EXPECT_EQ(g.GetGridCell(1, 2), u"b");
    EXPECT_EQ(g.RowCount(), 3);

    // Field names go to row 0 with LoadFieldDescr; records start under the fixed row.
    t.write("f.xml", "<L><R><A>1</A><B>2</B></R><R><A>3</A><B></B></R></L>");
    TExStringGrid f(nullptr);
    f.Tools().LoadFromXML(P(t, "f.xml"), false, true);
    EXPECT_EQ(f.GetGridCell(0, 0), u"A");
    EXPECT_EQ(f.GetGridCell(1, 0), u"B");
    EXPECT_EQ(f.GetGridCell(0, 2), u"3");
    EXPECT_EQ(f.RowCount(), 3);

    t.write("bad.xml", "<L>\n<R>\n</L>");
    struct Case {
        const char* File;
        const char16_t* Message;
    } cases[] = {{"none.xml", u"XML file not found"}, {"bad.xml", u"XMLDOM Parsing error "}};
    for (const Case& c : cases) {
        try {
            g.Tools().LoadFromXML(P(t, c.File), false, false);
            FAIL() << c.File;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message().substr(0, String(c.Message).size()), c.Message);
        }
    }
    EXPECT_EQ(g.GetGridCell(1, 2), u"b");
    try {
        g.Tools().SaveToXML(P(t, "no/folder/x.xml"), u"L", u"R", nullptr, false);
        FAIL();
    } catch (const EExGridError& e) {
        EXPECT_EQ(e.Message(), u"Cannot Create file " + P(t, "no/folder/x.xml"));
    }
}

namespace {

// A fixed row and column, a two-line cell, a merged 2 x 3 area, an empty
// cell, a letter outside Latin-1 and two cells with looks of their own.
void FillHTMLSample(TExStringGrid& g) {
    g.SetColCount(5);
    g.SetRowCount(5);
    const char16_t* texts[5][5] = {
        {u"", u"Name", u"Note", u"Value", u"Area"},
        {u"1", u"first\r\nsecond", u"\u03A9mega", u"7", u"m"},
        {u"2", u"", u"caf\u00E9", u"x", u""},
        {u"3", u"plain", u"", u"", u""},
        {u"4", u"last", u"z", u"", u""},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) g.SetCellEx(c, r, texts[r][c]);
    g.MergeCells(3, 2, 2, 3);
    g.SetCellEx(3, 2, u"merged");
    g.GetCellProperties(3, 1)->SetAlignment(taRightJustify);
    g.GetCellProperties(1, 3)->SetFontStyle(TFontStyles{fsBold});
}

int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(ExGridHTML, GoldenFilesPlainAndXHTML) {
    TempDir t;
    TExStringGrid g(nullptr);
    FillHTMLSample(g);
    g.Tools().SaveToHTML(P(t, "plain.html"));
    g.Tools().HTMLSettings().XHTML = true;
    g.Tools().HTMLSettings().Summary = u"cells";
    g.Tools().SaveToHTML(P(t, "x.html"));
    const std::string plain = t.read("plain.html"), x = t.read("x.html");
    EXPECT_EQ(plain, Golden("grid.html"));
    EXPECT_EQ(x, Golden("grid_xhtml.html"));

    // One TD for the merged area, none for the cells it covers; one TD per
    // other cell of the 5 x 5 grid.
    EXPECT_EQ(Count(plain, "COLSPAN=\"2\" ROWSPAN=\"3\""), 1);
    EXPECT_EQ(Count(plain, "<TD "), 25 - 5);
    EXPECT_EQ(Count(plain, "<TR>"), 5);
    EXPECT_NE(plain.find(">first<br>\nsecond</td>"), std::string::npos);
    EXPECT_NE(plain.find(">&#937;mega</td>"), std::string::npos);  // 7-bit file, letter kept
    EXPECT_NE(plain.find(">&nbsp;</td>"), std::string::npos);
    EXPECT_NE(plain.find("text-align: right"), std::string::npos);
    EXPECT_NE(plain.find("font-weight: bold"), std::string::npos);
    EXPECT_EQ(plain.rfind("<style>", 0), 0u);
    EXPECT_EQ(x.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE html PUBLIC ", 0), 0u);
    EXPECT_NE(x.find("SUMMARY=\"cells\" "), std::string::npos);
    EXPECT_NE(x.find("</TABLE>\r\n</HTML>\r\n"), std::string::npos);
}

TEST(ExGridHTML, StylesSettingsAndSurroundingFiles) {
    TempDir t;
    TExStringGrid g(nullptr);
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetCellEx(0, 0, u"a b");
    g.SetCellEx(1, 0, u"caf\u00E9");
    g.SetCellEx(0, 1, u"<b>");
    g.GetCellProperties(1, 1)->SetFontStyle(TFontStyles{fsItalic});
    THTMLSettings& hs = g.Tools().HTMLSettings();
    hs.PrefixTag = u"<p>pre</p>";
    hs.ConvertSpecialChars = true;
    hs.NonBreakingText = true;
    hs.ColWidths.Add(40);
    String html = g.Tools().SaveToHTMLString(String());
    // Two looks: the plain one and the italic cell's.
    EXPECT_NE(html.find(u".c0 {"), String::npos);
    EXPECT_NE(html.find(u".c1 {"), String::npos);
    EXPECT_EQ(html.find(u".c2 {"), String::npos);
    EXPECT_EQ(html.rfind(u"<p>pre</p><style>\r\n", 0), 0u);
    EXPECT_NE(html.find(u"width=40>a&nbsp;b</td>"), String::npos);
    EXPECT_NE(html.find(u">&lt;b&gt;</td>"), String::npos);
    EXPECT_EQ(html.find(u"caf\u00E9"), String::npos);  // the accent as its entity

    // Header and footer files around the table; appending keeps what was there.
    t.write("head.txt", "<h1>top</h1>\r\n");
    t.write("foot.txt", "<p>end</p>\r\n");
    hs.HeaderFile = P(t, "head.txt");
    hs.FooterFile = P(t, "foot.txt");
    t.write("out.html", "before\r\n");
    g.Tools().AppendToHTML(P(t, "out.html"), false, true);
    const std::string out = t.read("out.html");
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.substr(0, 2), "\xFF\xFE");
    // A header file that cannot be read stops the export: the file stays.
    hs.HeaderFile = P(t, "missing.txt");
    EXPECT_THROW(g.Tools().SaveToHTML(P(t, "out.html")), Exception);
    EXPECT_EQ(t.read("out.html"), out);
}

namespace {

// A small grid of its own for each seed: texts the writer escapes, rows
// without cells (in runs, and many past the last held one), fixed rows and
// columns, a footer, colours, alignments, bands, a merged area, hidden
// columns and rows, the current row's header, a colour by row, and the
// settings that change the document.
void GenerateHTMLGrid(TExStringGrid& g, unsigned Seed) {
    std::mt19937 gen(Seed);
    auto pick = [&](unsigned N) { return int(gen() % N); };
    static const char16_t* const texts[] = {u"a", u"plain text", u"1234", u"a & b", u"<b>", u"say \"hi\"",
                                            u"two\r\nlines", u"caf\u00E9", u"\u03A9mega", u"\U0001F600", u"  ",
                                            u" lead", u"x  y"};
    const int cols = 1 + pick(6), rows = 3 + pick(12);
    g.SetColCount(cols);
    g.SetRowCount(rows);
    g.SetFixedCols(pick(2) ? 0 : std::min(1, cols - 1));
    g.SetFixedRows(pick(3));
    for (int r = 0; r < rows; ++r) {
        if (pick(2)) continue;  // a row without cells
        for (int c = 0; c < cols; ++c)
            if (pick(3)) g.SetCells(c, r, texts[pick(std::size(texts))]);
    }
    const TColor colours[] = {clRed, clYellow, TColor(0x00336699)};
    for (int k = pick(4); k > 0; --k) g.SetColors(pick(unsigned(cols)), pick(unsigned(rows)), colours[pick(3)]);
    for (int k = pick(3); k > 0; --k) g.SetFontColors(pick(unsigned(cols)), pick(unsigned(rows)), colours[pick(3)]);
    for (int k = pick(3); k > 0; --k)
        g.SetAlignments(pick(unsigned(cols)), pick(unsigned(rows)), pick(2) ? taRightJustify : taCenter);
    if (pick(3) == 0) {
        g.Bands().SetActive(true);
        g.Bands().SetPrimaryColor(clYellow);
        g.Bands().SetSecondaryColor(clRed);
    }
    if (cols > 2 && rows > 3 && pick(2)) g.MergeCells(pick(unsigned(cols - 1)), 1 + pick(unsigned(rows - 3)), 2, 2);
    if (pick(3) == 0) g.SetRowCount(rows + 40 + pick(40));  // rows past the last held one
    if (pick(4) == 0) g.SetFixedFooters(1);
    if (cols > 1 && pick(3) == 0) g.HideColumn(pick(unsigned(cols)));
    if (pick(2)) g.HideRow(1 + pick(unsigned(rows - 2)));
    if (pick(3) == 0) g.HideRows(1, 2);
    if (pick(4) == 0)
        g.OnGetCellColor = [](TObject*, int ARow, int, TGridDrawState, TBrush& ABrush, TFont&) {
            if (ARow % 3 == 0) ABrush.SetColor(clRed);
        };
    TExGridTools& t = g.Tools();
    t.SaveFixedCells = pick(2);
    t.SaveFixedRows = pick(2);
    t.SaveFixedCols = pick(2);
    THTMLSettings& hs = t.HTMLSettings();
    hs.XHTML = pick(3) == 0;
    hs.ConvertSpecialChars = pick(2);
    hs.NonBreakingText = pick(2);
    hs.SaveColor = pick(4) != 0;
    hs.Summary = pick(3) == 0 ? u"the cells" : u"";
    hs.PrefixTag = pick(3) == 0 ? u"<p>pre</p>" : u"";
    hs.SuffixTag = pick(3) == 0 ? u"<p>post</p>" : u"";
    for (int k = pick(4); k > 0; --k) hs.ColWidths.Add(20 + pick(80));
    if (g.ColCount() > 1 && pick(3) == 0) {
        // The current row's header in the fixed column has a look of its own.
        g.SetFixedCols(1);
        t.SaveFixedCols = true;
        g.SetActiveCellShow(true);
        g.SetActiveCellColor(clYellow);
        g.ActiveCellFont().SetSize(13);
        g.SetRow(std::min(g.RowCount() - 1, g.FixedRows() + 1 + pick(20)));
    }
}

}  // namespace

// The HTML writers give, byte for byte, what the writer that built the
// whole table in memory first gave (its files kept in data/html_writer,
// written by it from the same grids): the file in both encodings, appended
// to a file without a line end at its end, and the text.
TEST(ExGridHTML, GeneratedGridsGiveTheBytesTheWholeTableWriterGave) {
    TempDir t;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TExStringGrid g(nullptr);
        GenerateHTMLGrid(g, seed);
        const std::string name = "html_writer/" + std::to_string(seed);
        const bool unicode = seed % 2 == 0;
        g.Tools().SaveToHTML(P(t, "save.html"), false, unicode);
        EXPECT_EQ(t.read("save.html"), Golden(name + "_save.html"));
        t.write("append.html", "<p>before</p>");
        g.Tools().AppendToHTML(P(t, "append.html"), false, !unicode);
        EXPECT_EQ(t.read("append.html"), Golden(name + "_append.html"));
        EXPECT_EQ(StringToUtf8(g.Tools().SaveToHTMLString(String())), Golden(name + "_string.html"));
    }
}
