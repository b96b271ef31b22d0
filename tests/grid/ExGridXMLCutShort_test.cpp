// A document that is not whole fails in the parser, but only after the
// parser built what came before the fault: a record of 2^24 + 1 fields cut
// short took half a minute and gigabytes before its parse error. Fields
// that need more of the grid than it holds, before where the text breaks
// off, refuse the document from its text, counted as the grid counts them;
// one field fewer is the parser's to judge.

#include "grid/ExGrid.h"
#include "grid/ExGridXMLLayout_p.h"

#include "framework/SysUtils.h"

#include "support/CheckedBuild.h"
#include "support/Measure.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace std::string_literals;

// The grid stands near its limit, so that a small document meets it: the
// fields go right of 2^24 - 2 fixed columns, the records below 2^24 - 2
// fixed rows. Two fields (records) fill the grid's room.
void NearTheLimit(TExStringGrid& G, bool Columns) {
    G.Tools().SaveFixedCells = false;
    if (Columns) {
        G.SetColCount(GridExtentLimit - 1);
        G.SetFixedCols(GridExtentLimit - 2);
    } else {
        G.SetRowCount(GridExtentLimit - 1);
        G.SetFixedRows(GridExtentLimit - 2);
    }
}

}  // namespace

TEST(ExGridXMLCutShort, FieldsBeforeTheBreakThatPassTheGridAreRefusedBeforeTheParse) {
    const std::string two = "<A>1</A><B>2</B>", three = two + "<C>3</C>";
    const struct {
        const char* Name;
        bool Columns;
        std::string Document;
        bool Refused;  // too large, else the parser's error
        bool LevelToRow = false;
    } cases[] = {
        {"cut short", true, "<L><R>" + three, true},
        {"cut short, the grid's room", true, "<L><R>" + two, false},
        {"a wrong end tag", true, "<L><R>" + three + "</R></M>", true},
        {"a wrong end tag, the grid's room", true, "<L><R>" + two + "</R></M>", false},
        {"a character 0 inside the document", true, "<L><R>" + three + "</R>\0</L>"s, true},
        {"a character 0, the grid's room", true, "<L><R>" + two + "</R>\0</L>"s, false},
        {"a tag broken off", true, "<L><R>" + three + "<D", true},
        {"records cut short", false, "<L><R><A>1</A></R><R><A>2</A></R><R><A>3</A></R>", true},
        {"records cut short, the grid's room", false, "<L><R><A>1</A></R><R><A>2</A></R>", false},
        {"records by level cut short", false, "<L><R a=\"1\"/><R a=\"2\"/><R a=\"3\"/>", true, true},
        {"records by level, the grid's room", false, "<L><R a=\"1\"/><R a=\"2\"/>", false, true},
    };
    TempDir t;
    const String file = Utf8ToString(t.file("cut.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        t.write("cut.xml", c.Document);
        TExStringGrid g(nullptr);
        NearTheLimit(g, c.Columns);
        const int cols = g.ColCount(), rows = g.RowCount();
        g.SetCells(0, g.FixedRows(), u"old");
        try {
            g.Tools().LoadFromXML(file, c.LevelToRow, true);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_TRUE(c.Refused) << StringToUtf8(e.Message());
            EXPECT_EQ(e.Message(), u"Grid too large for operation");
        } catch (const Exception& e) {
            EXPECT_FALSE(c.Refused) << StringToUtf8(e.Message());
            EXPECT_EQ(e.Message().substr(0, 21), u"XMLDOM Parsing error ");
        }
        EXPECT_EQ(g.ColCount(), cols);
        EXPECT_EQ(g.RowCount(), rows);
        EXPECT_EQ(g.Cells(0, g.FixedRows()), u"old");
    }
}

// The scan judges the fields by the columns and rows they need, as the
// grid's counts do: a limit of 4 columns takes fields up to the fourth
// column, whole or cut short, and refuses the fifth.
TEST(ExGridXMLCutShort, TheScanCountsColumnsAndRowsAsTheGridDoes) {
    const struct {
        const char* Name;
        std::string Document;
        bool Refused;
    } cases[] = {
        {"four fields", "<L><R><A>1</A><B>2</B><C>3</C><D>4</D></R></L>", false},
        {"five fields", "<L><R><A>1</A><B>2</B><C>3</C><D>4</D><E>5</E></R></L>", true},
        {"four fields cut short", "<L><R><A>1</A><B>2</B><C>3</C><D>4</D>", false},
        {"five fields cut short", "<L><R><A>1</A><B>2</B><C>3</C><D>4</D><E>5</E>", true},
        {"four records cut short", "<L><R>1</R><R>2</R><R>3</R><R>4</R>", false},
        {"five records cut short", "<L><R>1</R><R>2</R><R>3</R><R>4</R><R>5</R>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TXMLLayout scan{false};
        const bool refused = ScanXMLLayout(c.Document, scan, 4, 4) && (scan.M + 1 > 4 || scan.N + 1 > 4);
        EXPECT_EQ(refused, c.Refused);
    }
}

// The largest grid a document is written from loads back: the fields of
// its last column at the grid's limit are not refused.
TEST(ExGridXMLCutShort, TheLargestGridTheWriterSavesLoadsBack) {
    TempDir t;
    const String file = Utf8ToString(t.file("full.xml"));
    for (const bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        TExStringGrid g(nullptr);
        NearTheLimit(g, columns);
        // One record as wide as the grid: a row's cells up to column 2^24 - 1
        // take what a load may hold for a few rows.
        if (columns) {
            g.SetColCount(GridExtentLimit);
            g.SetRowCount(2);
        } else {
            g.SetRowCount(GridExtentLimit);
        }
        g.SetCells(g.ColCount() - 1, g.RowCount() - 1, u"last");
        // Empty cells written too, so that every field keeps its column.
        g.Tools().SaveToXML(file, u"L", u"R", nullptr, true);
        TExStringGrid back(nullptr);
        NearTheLimit(back, columns);
        back.Tools().LoadFromXML(file, false, false);
        EXPECT_EQ(back.ColCount(), columns ? GridExtentLimit : 5);
        EXPECT_EQ(back.RowCount(), columns ? 2 : GridExtentLimit);
        EXPECT_EQ(back.Cells(back.ColCount() - 1, back.RowCount() - 1), u"last");
    }
}

// A character 0 ends the parser's reading: what follows it was read and
// copied whole (400 MB for a record of 2^24 fields behind one in a comment
// before the root) only for the parser to stop at it. It no longer reaches
// the parser: the load ends as the load of the text before it ends, and
// the peak rises by the file's bytes, read once, and no copy of them.
TEST(ExGridXMLCutShort, WhatFollowsACharacter0DoesNotReachTheParser) {
    const struct {
        const char* Name;
        std::string Head;  // before the character 0
        bool Utf16;
    } cases[] = {
        {"in a comment before the root", "<!-- ", false},
        {"after a whole document", "<L><R><A>1</A><B>2</B></R></L>", false},
        {"in a comment before the root, in UTF-16", "<!-- ", true},
    };
    const LargeFilesTurn turn;  // its files take 96 MB of the temporary folder
    TempDir t;
    const String file = Utf8ToString(t.file("nul.xml")), head = Utf8ToString(t.file("head.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto text = [&](const std::string& Piece) {
            if (!c.Utf16) return Piece;
            std::string out;
            for (char ch : Piece) out += std::string{ch, '\0'};
            return out;
        };
        const std::string bom = c.Utf16 ? "\xFF\xFE" : "";
        t.write("head.xml", bom + text(c.Head));
        // Written piece by piece, so that the test's own copy does not set the peak.
        std::size_t bytes = 0;
        {
            FixtureFile f(t.file("nul.xml"));
            auto put = [&](const std::string& Piece) {
                f.put(Piece);
                bytes += Piece.size();
            };
            put(bom + text(c.Head + std::string(1, '\0') + " --><L><R>"));
            std::string fields;
            for (int i = 0; i < 4096; ++i) fields += "<A>1</A>";
            fields = text(fields);
            while (bytes < (96u << 20)) put(fields);
            put(text("</R></L>"));
            f.close();
        }
        auto load = [](TExStringGrid& G, const String& File) {
            try {
                G.Tools().LoadFromXML(File, false, false);
                return String(u"loaded");
            } catch (const Exception& e) {
                return e.Message();
            }
        };
        TExStringGrid expected(nullptr), g(nullptr);
        const String outcome = load(expected, head);
        const PeakMemory peak;
        EXPECT_EQ(load(g, file), outcome);
        const long long grown = peak.Rise();
        std::printf("%s: the peak %lld MB higher for a file of %zu MB\n", c.Name, grown >> 20, bytes >> 20);
        EXPECT_LT(grown, (long long)bytes * 3 / 2 * Checked_Build_Memory);
        EXPECT_EQ(g.ColCount(), expected.ColCount());
        EXPECT_EQ(g.RowCount(), expected.RowCount());
        EXPECT_EQ(g.Cells(1, 1), expected.Cells(1, 1));
    }
}
