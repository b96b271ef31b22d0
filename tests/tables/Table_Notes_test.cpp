#include "tables/Table_Notes.h"
#include "tables/Table_Write.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/ULanguage.h"
#include "support/StandInRowGrid.h"
#include "support/TempDir.h"
#include "tables/Kept_Rows.h"
#include "tables/Table_Frame.h"
#include "framework/Dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr std::span<const char16_t* const> None;
const TColumnDesc Columns[] = {
    {1, 0, TColKind::Normal, None, 0, 50, Window_Colour, u"Key", u""},
    {2, 0, TColKind::Normal, None, 0, 50, Window_Colour, u"Note", u""},
};
// Rows in a table element, rows under the root, rows without a key.
const TTableDesc In_Table = {u"Rows", u"row", 1, false, 3, Columns};
const TTableDesc Under_Root = {nullptr, u"row", 1, false, 3, Columns};
const TTableDesc Keyless = {nullptr, u"row", No_Key_Col, false, 3, Columns};

// The note as "kind:text@where", or "none".
std::string Note_Of(const std::string& xml, std::initializer_list<const TTableDesc*> tables) {
    TXmlDocument doc;
    doc.LoadFromUtf8(xml);
    const std::vector<const TTableDesc*> t(tables);
    const std::optional<TTable_Note> note = First_Note(doc, t);
    if (!note) return "none";
    const char* kinds[] = {"comment", "instruction", "text", "element", "document type"};
    return std::string(kinds[static_cast<int>(note->Kind)]) + ":" + StringToUtf8(note->Text) + "@" +
           StringToUtf8(note->Where);
}

}  // namespace

TEST(TableNotes, EveryKindOfNoteIsFoundWhereItStandsAndRowsAndTheirTablesAreNone) {
    const std::string row = R"(<row Key="1" Note="a"/>)";
    const struct {
        const char* what;
        std::string xml;
        std::initializer_list<const TTableDesc*> tables;
        const char* note;
    } cases[] = {
        {"rows in a table and the version comment", "<R><Rows>" + row + row + "</Rows><Rows2/></R><!--SW_VERSION = 1.000-->",
         {&In_Table}, "none"},
        {"an empty table written with a line break and indentation", "<R><Rows>\n    </Rows></R>", {&In_Table}, "none"},
        {"a comment before the root", "<!--site--><R><Rows>" + row + "</Rows></R>", {&In_Table}, "comment:site@"},
        {"a version comment before the root", "<!--SW_VERSION = 1.000--><R><Rows/></R>", {&In_Table},
         "comment:SW_VERSION = 1.000@"},
        {"a second version comment", "<R><Rows/></R><!--SW_VERSION = 1.000--><!--SW_VERSION = 1.001-->", {&In_Table},
         "comment:SW_VERSION = 1.001@"},
        {"an instruction before the root", "<?site port 3?><R><Rows/></R>", {&In_Table}, "instruction:site port 3@"},
        {"an instruction without data", "<R><?site?><Rows/></R>", {&In_Table}, "instruction:site@R"},
        {"a comment beside the table", "<R><!--r--><Rows>" + row + "</Rows></R>", {&In_Table}, "comment:r@R"},
        {"a comment among the rows", "<R><Rows>" + row + "<!--t-->" + row + "</Rows></R>", {&In_Table}, "comment:t@Rows"},
        {"a comment inside a row", R"(<R><Rows><row Key="1"><!--in--></row></Rows></R>)", {&In_Table}, "comment:in@row"},
        {"a text among the rows", "<R><Rows>" + row + "spare</Rows></R>", {&In_Table}, "text:spare@Rows"},
        {"an element inside a row", R"(<R><Rows><row Key="1"><x/></row></Rows></R>)", {&In_Table}, "element:x@row"},
        {"a Notes element after rows under the root", "<R>" + row + "<Notes>pump 3</Notes></R>", {&Under_Root},
         "element:Notes@R"},
        {"a Notes element with an attribute", "<R>" + row + R"(<Notes by="me"/></R>)", {&Under_Root},
         "element:Notes@R"},
        {"an empty Notes element", "<R>" + row + "<Notes/></R>", {&Under_Root}, "none"},
        {"a Notes element holding a comment", "<R>" + row + "<Notes><!--c--></Notes></R>", {&Under_Root},
         "comment:c@Notes"},
        {"a row of another name that carries a column", "<R>" + row + R"(<Row Key="2"/></R>)", {&Under_Root}, "none"},
        // Every element of a table without a key is read as a row by position.
        {"a Notes element among keyless rows", "<R>" + row + "<Notes>pump 3</Notes></R>", {&Keyless},
         "text:pump 3@Notes"},
        {"a second table element holding a comment", "<R><Rows/><Rows><!-- spare --></Rows></R>", {&In_Table},
         "comment: spare @Rows"},
        // The writer writes no document type; it stands before everything.
        {"a document type", "<!--c--><!DOCTYPE R><R><Rows/></R>", {&In_Table}, "document type:R@"},
        // The editors write the root's and the table element's attributes back.
        {"attributes of the root and of the table", R"(<R Site="a"><Rows Site="b">)" + row + "</Rows></R>",
         {&In_Table}, "none"},
        // A reader without its tables tells no element, only what holds no row.
        {"no tables: rows, and a comment deep inside", "<R><A><B><row Key='1'/></B><!--deep--></A></R>", {},
         "comment:deep@A"},
    };
    for (const auto& c : cases) EXPECT_EQ(Note_Of(c.xml, c.tables), c.note) << c.what;
}

TEST(TableNotes, ADocumentNestedDeeperThanAnyStackIsWalkedToItsNote) {
    constexpr int Depth = 100000;
    std::string xml = "<R>";
    for (int i = 0; i < Depth; ++i) xml += "<a>";
    xml += "<!--bottom-->";
    for (int i = 0; i < Depth; ++i) xml += "</a>";
    xml += "</R>";
    EXPECT_EQ(Note_Of(xml, {}), "comment:bottom@a");
    EXPECT_EQ(Note_Of(xml, {&Under_Root}), "element:a@R");
}

TEST(TableNotes, TheWordsNameTheFileTheNoteAndWhereItStands) {
    Load_Default_Texts();
    const String long_text(70, u'x');
    const struct {
        TTable_Note note;
        String words;
    } cases[] = {
        {{TNote_Kind::Comment, u" site port ", u""},
         u"\"J1939_Rec_Frames.xml\" holds the comment \"site port\", which its editor does not keep"},
        {{TNote_Kind::Instruction, u"pi x", u"Rows"},
         u"\"J1939_Rec_Frames.xml\" holds the processing instruction \"pi x\" in \"Rows\", which its editor does not keep"},
        {{TNote_Kind::Text, u"pump 3", u"Notes"},
         u"\"J1939_Rec_Frames.xml\" holds the text \"pump 3\" in \"Notes\", which its editor does not keep"},
        {{TNote_Kind::Element, u"Notes", u"Receive_J1939"},
         u"\"J1939_Rec_Frames.xml\" holds the element \"Notes\" in \"Receive_J1939\", which its editor does not keep"},
        // A long note is cut to its first 60 characters.
        {{TNote_Kind::Comment, long_text, u""},
         u"\"J1939_Rec_Frames.xml\" holds the comment \"" + String(60, u'x') + u"...\", which its editor does not keep"},
    };
    for (const auto& c : cases) EXPECT_EQ(Note_Words(u"/p/J1939_Rec_Frames.xml", c.note), c.words);
}

// An editor that names no tables names the elements it writes: an element
// of another name is a note, whatever it holds; one of those names is read
// through.
TEST(TableNotes, WithoutTablesAnElementTheEditorDoesNotWriteIsANote) {
    const String known[] = {u"Nodo_DNET", u"ByteIN", u"ByteOUT", u"row"};
    const struct {
        const char* what;
        std::string xml;
        const char* note;
    } cases[] = {
        {"the editor's elements", "<D><Nodo_DNET><ByteIN><row Offset='1'/></ByteIN><ByteOUT/></Nodo_DNET></D>", "none"},
        {"a Notes element with an attribute", "<D><Nodo_DNET><ByteIN/></Nodo_DNET><Notes by='me'/></D>",
         "element:Notes@D"},
        {"an empty Notes element inside a node", "<D><Nodo_DNET><Notes/><ByteIN/></Nodo_DNET></D>",
         "element:Notes@Nodo_DNET"},
        {"a comment inside a row", "<D><Nodo_DNET><ByteIN><row><!--c--></row></ByteIN></Nodo_DNET></D>", "comment:c@row"},
    };
    const char* kinds[] = {"comment", "instruction", "text", "element", "document type"};
    for (const auto& c : cases) {
        TXmlDocument doc;
        doc.LoadFromUtf8(c.xml);
        const std::vector<TTable_Note> notes = All_Notes(doc, {}, known);
        const std::string found = notes.empty() ? "none"
                                                : std::string(kinds[static_cast<int>(notes[0].Kind)]) + ":" +
                                                      StringToUtf8(notes[0].Text) + "@" + StringToUtf8(notes[0].Where);
        EXPECT_EQ(found, c.note) << c.what;
    }
}

// A question names every kind of note that goes: the first of each, in
// file order.
TEST(TableNotes, TheWordsOfSeveralNotesNameTheFirstOfEachKind) {
    Load_Default_Texts();
    const TTable_Note notes[] = {
        {TNote_Kind::Document_Type, u"R", u""},
        {TNote_Kind::Instruction, u"pi x", u""},
        {TNote_Kind::Comment, u"c", u""},
        {TNote_Kind::Comment, u"d", u"Rows"},
        {TNote_Kind::Element, u"Notes", u"Rows"},
    };
    EXPECT_EQ(Note_Words(u"/p/CAN_Rec_Frames.xml", notes),
              u"\"CAN_Rec_Frames.xml\" holds the document type \"R\", the processing instruction \"pi x\", the "
              u"comment \"c\", the element \"Notes\" in \"Rows\", which its "
              u"editor does not keep");
    EXPECT_EQ(Note_Words(u"/p/CAN_Rec_Frames.xml", std::span<const TTable_Note>(notes + 2, 2)),
              u"\"CAN_Rec_Frames.xml\" holds the comment \"c\", which its editor does not keep");
}

namespace {

// A grid that keeps the rows it has no room for, as the editors' grids do.
using Rows = TKeeping_Rows<StandInGrid>;

// The rows a table writes, one per line, as the file holds them.
std::string Written(const Rows& rows, TXmlDocument& doc) {
    doc.LoadFromUtf8("<R><Rows/></R>");
    Save_Rows(doc.DocumentElement().ChildNode(u"Rows"), rows);
    std::string out;
    for (const TXmlNode& row : doc.DocumentElement().ChildNode(u"Rows").Children()) {
        for (const TXmlAttribute& a : row.Attributes()) out += StringToUtf8(a.Name + u"=" + a.Value) + " ";
        out += "\n";
    }
    return out;
}

}  // namespace

// A row's notes (attributes no column writes) go back with the row of the
// grid that stands for the row of the file they were read with, through
// every row operation, where they stood in it; rows that read alike do not
// take them, nor does a row that takes the place of one deleted or a copy
// pasted. The notes of a row that goes are named, and only those.
TEST(TableNotes, ARowsNotesGoBackWithItsRowThroughEveryRowOperation) {
    Load_Default_Texts();
    // Four rows alike; the third carries a note between its columns.
    const std::string alike = "Key=1 Note=a \n", noted = "Key=1 Site=x Note=a \n", other = "Key=9 Note=b \n";
    const std::string file = R"(<R><Rows><row Key="1" Note="a"/><row Key="1" Note="a"/>)"
                             R"(<row Key="1" Site="x" Note="a"/><row Key="1" Note="a"/></Rows></R>)";
    auto fill = [](Rows& r, int row) {
        r.SetCellEx(1, row, u"9");
        r.SetCellEx(2, row, u"b");
    };
    const struct {
        const char* what;
        int grid_rows;
        std::function<void(Rows&)> act;
        std::string written;
        const char* lost;
    } cases[] = {
        {"nothing done", 5, [](Rows&) {}, alike + alike + noted + alike, ""},
        {"a row inserted above it", 5, [&](Rows& r) { Table_Insert_Row(r, 1); fill(r, 1); },
         other + alike + alike + noted + alike, ""},
        {"a row above it deleted", 5, [](Rows& r) { Table_Delete_Row(r, 1); }, alike + noted + alike, ""},
        {"its row deleted, the next one changed in its place", 5,
         [](Rows& r) { Table_Delete_Row(r, 3); r.SetCellEx(2, 3, u"c"); }, alike + alike + "Key=1 Note=c \n",
         "Site@Rows "},
        {"its row changed", 5, [](Rows& r) { r.SetCellEx(2, 3, u"c"); },
         alike + alike + "Key=1 Site=x Note=c \n" + alike, ""},
        {"its row copied and pasted below", 5,
         [](Rows& r) {
             Grid_Copy_Row(r, 3);
             Grid_Paste_Row(r, 5, true);
         },
         alike + alike + noted + alike + alike, ""},
        {"another row pasted over it", 5,
         [](Rows& r) {
             Grid_Copy_Row(r, 1);
             Grid_Paste_Row(r, 3, true);
         },
         alike + alike + alike + alike, "Site@Rows "},
        // A full grid: Insert pushes the noted row beyond it, Delete takes it back.
        {"pushed beyond a full grid", 3, [&](Rows& r) { Table_Insert_Row(r, 1); fill(r, 1); },
         other + alike + alike + noted + alike, ""},
        {"pushed beyond a full grid and taken back", 3,
         [&](Rows& r) {
             Table_Insert_Row(r, 1);
             fill(r, 1);
             Table_Delete_Row(r, 1);
             Table_Delete_Row(r, 1);
         },
         alike + noted + alike, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TXmlDocument in;
        in.LoadFromUtf8(file);
        Rows rows(In_Table, c.grid_rows + 1, 3);
        Reset_Rows(rows, In_Table);
        Load_Rows(in.DocumentElement().ChildNode(u"Rows"), rows);
        // Paste Row asks before it overwrites a row in use.
        TScriptedDialogService dialogs;
        dialogs.AnswerBox(IDYES);
        c.act(rows);
        TXmlDocument out;
        EXPECT_EQ(Written(rows, out), c.written);
        std::string lost;
        for (const TLost_Attribute& a : Row_Attributes_Lost(in, out, std::vector<const TTableDesc*>{&In_Table}))
            lost += StringToUtf8(a.Name + u"@" + a.Where) + " ";
        EXPECT_EQ(lost, c.lost);
    }
}

// What a table knows besides its columns (a column of another model, an
// older form's attribute) is no note: it goes silently when the row is
// written anew, and is not named.
TEST(TableNotes, AnAttributeTheTableKnowsIsNoNote) {
    const char16_t* const site[] = {u"Site"};
    const TTableDesc knowing = {u"Rows", u"row", 1, false, 3, Columns, site};
    TXmlDocument in;
    in.LoadFromUtf8(R"(<R><Rows><row Key="1" Site="x" Note="a"/></Rows></R>)");
    TKeeping_Rows<StandInGrid> rows(knowing, 4, 3);
    Load_Rows(in.DocumentElement().ChildNode(u"Rows"), rows);
    TXmlDocument out;
    out.LoadFromUtf8("<R><Rows/></R>");
    Save_Rows(out.DocumentElement().ChildNode(u"Rows"), rows);
    EXPECT_FALSE(out.DocumentElement().ChildNode(u"Rows").Child(0).HasAttribute(u"Site"));
    EXPECT_TRUE(Row_Attributes_Lost(in, out, std::vector<const TTableDesc*>{&knowing}).empty());
}

// A hostile file: every one of many rows carries a note; a row inserted at
// the head moves them all, and each goes back with its row.
TEST(TableNotes, ManyNotedRowsAllGoBackWithTheirRows) {
    constexpr int rows = 20000;
    std::string file;
    for (int i = 0; i < rows; ++i)
        file += "<row Key=\"" + std::to_string(i) + "\" Note=\"n\" Site=\"s" + std::to_string(i) + "\"/>";
    TXmlDocument in;
    in.LoadFromUtf8("<R><Rows>" + file + "</Rows></R>");
    TKeeping_Rows<StandInGrid> grid(In_Table, rows + 2, 3);
    Load_Rows(in.DocumentElement().ChildNode(u"Rows"), grid);
    Table_Insert_Row(grid, 1);
    grid.SetCellEx(1, 1, u"new");
    TXmlDocument out;
    out.LoadFromUtf8("<R><Rows/></R>");
    Save_Rows(out.DocumentElement().ChildNode(u"Rows"), grid);
    int kept = 0;
    for (const TXmlNode& row : out.DocumentElement().ChildNode(u"Rows").Children())
        kept += row.AttributeOr(u"Site", u"") == u"s" + row.AttributeOr(u"Key", u"?") ? 1 : 0;
    EXPECT_EQ(kept, rows);
    EXPECT_FALSE(out.DocumentElement().ChildNode(u"Rows").Child(0).HasAttribute(u"Site"));
}
