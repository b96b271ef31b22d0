// The scan that sizes an XML document from its text must place the fields
// exactly as the walk over the parsed document does: it refuses what the
// grid cannot hold before the parser runs, and a count above the walk's
// would refuse a document that loads.

#include "grid/ExGrid.h"
#include "grid/ExGridXMLLayout_p.h"

#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The same document in UTF-16 with its byte-order mark, as the reader takes it too.
std::string Utf16(const std::string& Utf8) {
    std::string b = "\xFF\xFE";
    for (char16_t c : Utf8ToString(Utf8)) {
        b += char(c & 0xFF);
        b += char(c >> 8);
    }
    return b;
}

TEST(ExGridXMLScan, FieldsArePlacedAsTheWalkOverTheParsedDocumentPlacesThem) {
    // Each kind of node the parser makes or drops, in the places where the
    // layout treats it differently.
    const std::string documents[] = {
        "<L><R><A>1</A><B>2</B></R><R><A>3</A></R></L>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<L>\r\n<R>\r\n<F0>a</F0>\r\n<F1>\"\"</F1>\r\n</R>\r\n</L>\r\n",
        // Blank texts: kept only as an element's one and only child.
        "<L><R> </R><R>  <A>1</A>  </R><R><!--c-->  </R><R>\n<A> </A>\n<B/>\n</R></L>",
        // Attributes, whose values may hold ">" and "<", with and without children.
        "<L><R id=\"1\" n='a>b'/><R id = \"2\"><A x=\"<\">1</A><B>2</B></R><R a=\"1\" b=\"2\">t</R></L>",
        // A text first among the records, comments, instructions and character data as nodes.
        "<L>text<R><A>1</A><!--c--><?pi data?><![CDATA[x<y]]><B/></R><?pi?><R>x<![CDATA[]]></R></L>",
        // A field whose only child has children of its own: its inside is one text.
        "<L><R><A><B>1</B></A><C><D>2</D><E>3</E></C></R><R><A><B><C>deep</C></B></A></R></L>",
        // Levels: nodes of several children nested under nodes with attributes.
        "<L><G k=\"1\"><R a=\"1\"><X>1</X><Y>2</Y></R><R><X>3</X><Y>4</Y></R></G><G><H><I>5</I><J>6</J></H><K>7</K></G></L>",
        // Before and after the document element: a document type, comments, a second element.
        "<!DOCTYPE L SYSTEM \"a>b.dtd\">\n<!--x--><?style x?>\n<L a=\"1\"><R>1</R><S/></L>\n<!--e--><M><N>9</N></M>",
        "<L/>",
        "<L>only text</L>",
        "<é><ü a:b=\"ä\">ö</ü><_x.y-z><w>1</w><w>2</w></_x.y-z></é>",
        // Document types with declarations of their own: quoted texts, comments,
        // instructions and conditional sections whole, nested declarations, a
        // "]" or ">" that closes nothing, an entity the reader does not expand.
        "<!DOCTYPE L [ ]><L><R>1</R></L>",
        "<!DOCTYPE L [<!ENTITY e \"x>]\">]><L><R>&e;</R><R><A>1</A><B>2</B></R></L>",
        "<!DOCTYPE L [<!ELEMENT L (#PCDATA)><!ATTLIST L a CDATA '>'><!-- ]> --><?pi ]> ?>]><L a=\"1\"><R>1</R></L>",
        "<!DOCTYPE L [<![IGNORE[ <![ <x> ]]> ' ]]> %pe; <!X <!Y > > [ ] ]><L><R>1</R></L>",
        "<!DOCTYPE L [ ] junk ><L><R>1</R></L>",
        "<!DOCTYPE L [ > <L><R>1</R></L>",
        "<!DOCTYPE L SYSTEM \"a\" [ <!--x--> ]><!DOCTYPE M><L><R>1</R></L>",
        // A character 0 ends the document, as it ends the reader's reading.
        "<L><R>1</R><R>2</R></L>\0<x"s,
        "<L><R>1</R></L>\0"s,
    };
    TempDir t;
    const String file = Utf8ToString(t.file("d.xml"));
    TExStringGrid g(nullptr);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    for (const std::string& d : documents)
        for (const std::string& bytes : {d, Utf16(d)})
            for (bool levelToRow : {false, true}) {
                SCOPED_TRACE(d + (levelToRow ? " by level" : "") + (bytes[0] == '<' ? "" : " in UTF-16"));
                t.write("d.xml", bytes);
                g.Tools().LoadFromXML(file, levelToRow, false);
                TXMLLayout scan{levelToRow};
                ASSERT_TRUE(ScanXMLLayout(bytes, scan, GridExtentLimit, GridExtentLimit));
                EXPECT_EQ(scan.M + 1, g.ColCount());
                EXPECT_EQ(scan.N + 1, g.RowCount());
            }
}

// What the scan does not follow is left to the parser, which reads the
// document or refuses it with its own message.
TEST(ExGridXMLScan, WhatTheScanCannotTellIsLeftToTheParser) {
    const std::string documents[] = {
        "<!DOCTYPE L [<x>]><L><R>1</R></L>",
        "<!DOCTYPE L [ ' ]><L><R>1</R></L>",
        "<!DOCTYPE L [<!-- ]><L><R>1</R></L>",
        "<!DOCTYPE L [<![IGNORE[ <![ x ]]> ]><L/>",
        "<!DOCTYPE L [<?x]><L/>",
        "<L><R>1\0</R></L>"s,
        "\0<L/>"s,
        "<L><R>1</R>",
        "<L><R>1</S></L>",
        "<L><R a=\"1\"b=\"2\">1</R></L>",
        "<L><R><?xml version=\"1.0\"?></R></L>",
        "<?xml version<\"1.0\"?><L/>",
        "<L><!-- open </L>",
        "no document",
    };
    for (const std::string& d : documents) {
        SCOPED_TRACE(d);
        TXMLLayout scan{false};
        EXPECT_FALSE(ScanXMLLayout(d, scan, GridExtentLimit, GridExtentLimit));
    }
}

// A text that is no whole document (cut short, a wrong end tag, a
// character 0 inside the document element, a tag broken off) still tells
// that the fields placed before it broke off pass the limits: the parser
// would build them all before it failed. Fields inside an element that may
// yet turn out to be one field itself are left to the parser.
TEST(ExGridXMLScan, FieldsBeforeWhereATextBreaksOffCountAgainstTheLimits) {
    const std::string five = "<A>1</A><B>2</B><C>3</C><D>4</D><E>5</E>";
    const struct {
        const char* Name;
        std::string Document;
        bool Refused;  // more than 4 columns
        bool LevelToRow = false;
    } cases[] = {
        {"cut short", "<L><R>" + five, true},
        {"cut short within the limits", "<L><R><A>1</A><B>2</B><C>3</C><D>4</D>", false},
        {"a wrong end tag", "<L><R>" + five + "</R></M>", true},
        {"a character 0 inside the document", "<L><R>" + five + "\0</R></L>"s, true},
        {"a tag broken off", "<L><R>" + five + "<F", true},
        {"in a second record", "<L><R><A>1</A></R><R>" + five, true},
        {"inside a record of one child so far", "<L><R><X><Y>" + five, false},
        {"inside an element of one child so far", "<L><R><W/><X><Y>" + five, false},
        {"inside an element of several children", "<L><R><W/><X><Y/>" + five, true},
        // By level, an element of several children starts a row of its own
        // from the first column: one of a single child so far, past the
        // limit, may yet do so.
        {"by level, an element of one child so far past the limit",
         "<L><R><A>1</A><B>2</B><C>3</C><D>4</D><X><Y>1</Y>", false, true},
        {"by level, an element of several children past the limit",
         "<L><R><A>1</A><B>2</B><C>3</C><D>4</D><E>5</E><X><Y>1</Y>", true, true},
    };
    for (const auto& c : cases)
        for (const std::string& bytes : {c.Document, Utf16(c.Document)}) {
            SCOPED_TRACE(std::string(c.Name) + (bytes[0] == '<' ? "" : " in UTF-16"));
            TXMLLayout scan{c.LevelToRow};
            const bool refused = ScanXMLLayout(bytes, scan, 4, GridExtentLimit);
            EXPECT_EQ(refused, c.Refused);
            if (refused) {
                EXPECT_GT(scan.ColCount(), 4);
            }
        }
}

}  // namespace
