/*
 * Tests the helpers of the table editors, which load the row elements of an XML table into grid
 * rows and write the rows back. They also check the dialogs that guard showing, checking and
 * saving a file. TTableDesc and TColumnDesc describe each table; the Rows grids keep the elements
 * that do not fit and write them back after the shown rows. TScriptedDialogService records every
 * dialog in Shown and answers with whatever AnswerBox set. TShow_Guard carries what Run saw of the
 * file to the later Check_And_Save, so a show must come before its save.
 */
#include "tables/Table_Frame.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "grid/ExCGrid.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "support/StandInRowGrid.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// An empty span, given to every column below in its fourth field, so none of them has a list of
// texts.
constexpr std::span<const char16_t* const> None;
// A small table: a required key, a column with a default, one without.
const TColumnDesc Columns[] = {
    {1, 0, TColKind::Normal, None, 0, 50, Window_Colour, u"Key", nullptr},
    {2, 0, TColKind::CheckBox, None, 0, 50, Window_Colour, u"Flag", u"N"},
    {3, 0, TColKind::Normal, None, 0, 50, Window_Colour, u"Note", u""},
};
// The third field names the key column (No_Key_Col takes its place further down). Trimmed and
// Untrimmed differ only in the fourth field, which decides whether a key of blanks counts as
// empty.
const TTableDesc Trimmed = {u"Rows", u"row", 1, true, 3, Columns};
const TTableDesc Untrimmed = {u"Rows", u"row", 1, false, 3, Columns};

// A grid that keeps the rows it has no room for, as the editors' grids do.
using Rows = TKeeping_Rows<StandInGrid>;

// Loads xml into doc and returns the Rows element under its root. Callers keep doc alive while
// they use the node.
TXmlNode Container(TXmlDocument& doc, const char* xml) {
    doc.LoadFromUtf8(xml);
    return doc.DocumentElement().ChildNode(u"Rows");
}

}  // namespace

// Neither value picks the comment alone. Model 1018 gives the same text under Modbus_Master and
// SNMP, but other models give different texts under different editors.
TEST(TableFrame, VersionCommentByEditorAndModel) {
    const struct {
        TTableEditor editor;
        int model;
        const char* comment;
    } cases[] = {
        {TTableEditor::CAN_Frames, 0, "SW_VERSION = 1.113"},   {TTableEditor::CAN_Frames, 34, "SW_VERSION = 1.000"},
        {TTableEditor::DeviceNet, 1, "SW_VERSION = 1.102"},    {TTableEditor::Modbus_Master, 1018, "SW_VERSION = 1.700"},
        {TTableEditor::Modbus_Master, 30, "SW_VERSION = 1.001"}, {TTableEditor::Modbus_TCP_Master, 19, "SW_VERSION = 1.505"},
        {TTableEditor::J1939, 14, "SW_VERSION = 1.100"},       {TTableEditor::NMEA_2000, 7, "SW_VERSION = 1.003"},
        {TTableEditor::CANopen, 33, "SW_VERSION = 1.001"},     {TTableEditor::CANopen, 24, "SW_VERSION = 1.508"},
        {TTableEditor::DMX, 29, "SW_VERSION = 1.000"},         {TTableEditor::SNMP, 17, "SW_VERSION = 1.100"},
        {TTableEditor::SNMP, 1018, "SW_VERSION = 1.700"},      {TTableEditor::SNMP, 33, "SW_VERSION = 1.001"},
        {TTableEditor::SNMP, 35, "SW_VERSION = 1.000"},        {TTableEditor::SNMP, 16, "SW_VERSION = 1.103"},
        {TTableEditor::SNMP, 99, "SW_VERSION = 1.202"},
    };
    // Streaming the model names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(StringToUtf8(Version_Comment(c.editor, c.model)), c.comment) << c.model;
}

// The limit goes after a detail that ends in a blank (1438, 64). It is left off otherwise, even
// when it is not zero (7).
TEST(TableFrame, RowMessageJoinsLeadRowDetailAndTheLimit) {
    const struct {
        const char* detail;
        int limit;
        const char* message;
    } cases[] = {
        {"!! [Modbus Read] Slave ID must be between 1 and 247", 0, "Error row 3!! [Modbus Read] Slave ID must be between 1 and 247"},
        {"!! Address must be between 0 and ", 1438, "Error row 3!! Address must be between 0 and 1438"},
        {"!! Size must be between 1 and ", 64, "Error row 3!! Size must be between 1 and 64"},
        {"!! Time must be between 1 and 1000000000 ms", 7, "Error row 3!! Time must be between 1 and 1000000000 ms"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToUtf8(Row_Message(u"Error row ", 3, S(c.detail), c.limit)), c.message);
}

// Rows are matched to the grid by position. Row 3's old text is overwritten in every column,
// including the Note that the element leaves out.
TEST(TableFrame, LoadTakesRowsByPositionWithDefaultsAndStopsAtAMissingRequiredAttribute) {
    Rows grid(Trimmed, 4, 4);  // rows 1..3
    grid.SetRow(3, "old|old|old");
    TXmlDocument doc;
    // Row names are not checked; an empty attribute stays empty; a fourth row has no place in the grid.
    Load_Rows(Container(doc, "<R><Rows><row Key='a' Flag='' Note='n'/><x Key=' '/><row Key='c' Flag='Y'/>"
                             "<row Key='d'/></Rows></R>"),
              grid);
    EXPECT_EQ(grid.Row(1), "a||n");
    // The key ' ' keeps its blank, so loading does not trim. Defaults fill only absent attributes:
    // row 2 gets N, while row 1's Flag='' stays empty.
    EXPECT_EQ(grid.Row(2), " |N|");
    EXPECT_EQ(grid.Row(3), "c|Y|");

    Rows partial(Trimmed, 4, 4);
    try {
        // The second row has no Key, and Key has no default.
        Load_Rows(Container(doc, "<R><Rows><row Key='a'/><row Flag='Y'/><row Key='c'/></Rows></R>"), partial);
        FAIL() << "a missing required attribute must end the loading";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"Could not convert variant of type (Null) into type (OleStr)");
    }
    // Row 1 was loaded before the failure, and row 3 stays empty, so nothing after the failing row
    // is read.
    EXPECT_EQ(partial.Row(1), "a|N|");
    EXPECT_EQ(partial.Row(3), "||");

    doc.LoadFromUtf8("<R><Other/></R>");
    // A missing table element is an XML error, not an empty table.
    EXPECT_THROW(Table_Element(doc.DocumentElement(), u"Rows"), EXmlError);
}

TEST(TableFrame, SavedFileHoldsTheRowsUpToTheFirstEmptyKeyInTheFixedForm) {
    Rows grid(Trimmed, 4, 4), untrimmed(Untrimmed, 4, 4);
    Reset_Table(grid, Trimmed);
    // Reset_Table numbers the rows in column 0.
    EXPECT_EQ(grid.GetCellEx(0, 3), u"3");
    for (StandInGrid* g : {static_cast<StandInGrid*>(&grid), static_cast<StandInGrid*>(&untrimmed)}) {
        g->SetRow(1, "a b|Y| x ");
        g->SetRow(2, "  |N|");
        g->SetRow(3, "after|Y|");  // below the end: neither saved nor checked
    }
    TXmlDocument doc;
    Build_Table_Document(doc, u"Root", u"SW_VERSION = 1.000", {{grid}});
    // Row 2's key of blanks trims to empty and ends the table, so only row 1 is written. Its
    // values keep their inner and outer blanks. The version text follows the root as an XML
    // comment, with CRLF line ends.
    EXPECT_EQ(doc.SaveToUtf8(),
              "<Root><Rows><row Key=\"a b\" Flag=\"Y\" Note=\" x \"/></Rows></Root>\r\n<!--SW_VERSION = 1.000-->\r\n");
    // Without trimming a key of blanks is a row.
    Build_Table_Document(doc, u"Root", u"v", {{untrimmed}});
    // Untrimmed, the row of blanks counts, and writing goes on to the empty key in row 4, which
    // makes three rows.
    EXPECT_EQ(doc.DocumentElement().ChildNode(u"Rows").ChildCount(), 3);
    // An empty first key: the table element without rows.
    Rows empty(Untrimmed, 4, 4);
    // With false as its second field, grid writes only its element, although it holds rows.
    Build_Table_Document(doc, u"Root", u"v", {{grid, false}, {empty}});
    EXPECT_EQ(doc.SaveToUtf8(), "<Root><Rows/><Rows/></Root>\r\n<!--v-->\r\n");
}

TEST(TableFrame, FailedShowIsReportedAndOkAsksBeforeReplacingTheFile) {
    Load_Default_Texts();
    TempDir dir;
    const String path = S(dir.file("T.xml"));
    dir.write("T.xml", "original");
    TScriptedDialogService dialogs;
    TShow_Guard guard;
    int steps = 0;
    // Run reports the exception's text in a dialog, returns false and leaves the guard marked
    // incomplete. A count of one shows the body stopped at the throw.
    EXPECT_FALSE(guard.Run(path, [&] {
        ++steps;
        throw EConvertError(u"broken");
        ++steps;
    }));
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, u"broken");
    EXPECT_TRUE(guard.Incomplete());

    Rows grid(Trimmed, 3, 4);
    grid.SetRow(1, "k|Y|");
    auto build = [&](TXmlDocument& doc) { Build_Table_Document(doc, u"Root", u"v", {{grid}}); };
    // No is the default answer.
    EXPECT_FALSE(Check_And_Save(guard, [] { return true; }, build, path));
    EXPECT_EQ(dialogs.Shown.back().Answer, IDNO);
    const String question = dialogs.Shown.back().Text;
    // The question states why the file cannot be read now ("original" is not XML), not the show's
    // own text.
    EXPECT_EQ(question.rfind(u"The file \"" + path + u"\" could not be read (Error in XML document", 0), 0u);
    EXPECT_NE(question.find(u"Replacing it with the rows shown would lose whatever it holds. Do you want to replace it?"),
              String::npos);
    EXPECT_EQ(dir.read("T.xml"), "original");
    dialogs.AnswerBox(IDYES);
    // With Yes the rows are written over the file.
    EXPECT_TRUE(Check_And_Save(guard, [] { return true; }, build, path));
    EXPECT_NE(dir.read("T.xml"), "original");

    // A clean show asks nothing; a failed check writes nothing.
    EXPECT_TRUE(guard.Run(S(dir.file("new.xml")), [] {}));
    const std::size_t shown = dialogs.Shown.size();
    // A failed check stops before any question or write.
    EXPECT_FALSE(Check_And_Save(guard, [] { return false; }, build, S(dir.file("new.xml"))));
    EXPECT_EQ(dialogs.Shown.size(), shown);
    EXPECT_FALSE(FileExists(S(dir.file("new.xml"))));
}

// The look at the file comes before the show reads it: a file written by
// another hand while it is read is one OK asks about, as one written later.
TEST(TableFrame, AFileChangedWhileTheShowReadsItIsAskedAboutAtOk) {
    Load_Default_Texts();
    TempDir dir;
    const String path = S(dir.file("T.xml"));
    dir.write("T.xml", "<Root><Rows><row Key=\"a\" Flag=\"Y\" Note=\"\"/></Rows></Root>");
    TScriptedDialogService dialogs;
    TShow_Guard guard;
    Rows grid(Trimmed, 3, 4);
    // The body rewrites the file and then reads it, so the grid shows b. The guard took its look
    // at the file first.
    EXPECT_TRUE(guard.Run(path, [&] {
        dir.write("T.xml", "<Root><Rows><row Key=\"b\" Flag=\"Y\" Note=\"\"/></Rows></Root>");
        TXmlDocument doc;
        doc.LoadFromFile(path);
        Load_Rows(doc.DocumentElement().ChildNode(u"Rows"), grid);
    }));
    EXPECT_EQ(grid.Row(1), "b|Y|");
    auto build = [&](TXmlDocument& doc) { Build_Table_Document(doc, u"Root", u"v", {{grid}}); };
    // The show succeeded, but the file now differs from what the guard saw. OK therefore asks, and
    // the default No leaves the file unsaved.
    EXPECT_FALSE(Check_And_Save(guard, [] { return true; }, build, path));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1351, {path}));
    EXPECT_EQ(dialogs.Shown[0].Answer, IDNO);
}

TEST(TableFrame, FailedWriteShowsItsTextAndKeepsTheWindowOpen) {
    TempDir dir;
    TScriptedDialogService dialogs;
    TXmlDocument doc;
    doc.CreateRoot(u"Root");
    TShow_Guard guard;
    // The directory "missing" is never created, so the write fails. The result is false, which
    // keeps the window open, and the error text goes to an error dialog.
    EXPECT_FALSE(Write_Table_File(guard, doc, S(dir.file("missing/T.xml"))));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    EXPECT_FALSE(dialogs.Shown[0].Text.empty());
}

TEST(TableFrame, DeleteAsksWithTheRowNumberAndMovesOnlyOnYes) {
    TScriptedDialogService dialogs;
    Rows grid(Trimmed, 4, 4);
    Reset_Table(grid, Trimmed);
    grid.SetRow(1, "a|Y|1");
    grid.SetRow(2, "b|N|2");
    dialogs.AnswerBox(IDNO);
    // The question is the prompt followed by the row number.
    EXPECT_FALSE(Confirm_Delete_Row(grid, 1, u"Are you sure to delete the Row number "));
    EXPECT_EQ(dialogs.Shown[0].Text, u"Are you sure to delete the Row number 1");
    EXPECT_EQ(grid.Row(1), "a|Y|1");
    dialogs.AnswerBox(IDYES);
    EXPECT_TRUE(Confirm_Delete_Row(grid, 1, u"Are you sure to delete the Row number "));
    // Yes moves the rows below up and clears the last row. Column 0 still numbers it 2.
    EXPECT_EQ(grid.Row(1), "b|N|2");
    EXPECT_EQ(grid.Row(2), "||");
    EXPECT_EQ(grid.GetCellEx(0, 2), u"2");
}

// The reset writes every fixed row under the grid's repaint lock: on a
// shown form the grid then paints as one written cell by cell without it,
// and a lock its caller holds is still held after it.
TEST(TableFrame, AResetGridPaintsAsOneWrittenCellByCell) {
    // Each grid shows six rows of four columns, holding x followed by the number c*10+r. The reset
    // grid must end up drawn like the one written cell by cell.
    for (const bool callerLocks : {false, true}) {
        SCOPED_TRACE(callerLocks ? "the caller holds the lock" : "no lock before");
        TForm form(nullptr);
        form.SetBounds(0, 0, 500, 300);
        TExColumnGrid reset(nullptr), written(nullptr);
        int left = 0;
        for (TExColumnGrid* g : {&reset, &written}) {
            g->SetParent(&form);
            g->SetBounds(left, 0, 240, 200);
            left += 250;
            g->SetColCount(4);
            g->SetRowCount(6);
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 4; ++c) g->SetCellEx(c, r, u"x" + IntToStr(c * 10 + r));
        }
        form.Show();
        // When the caller holds the lock, the reset must not release it.
        if (callerLocks) reset.BeginUpdate();
        TColumnGridRows rows(reset);
        Reset_Table(rows, Trimmed);
        // The reset takes the grid's lock and gives it back. The lock is left held only if the
        // caller already held it.
        EXPECT_EQ(reset.LockUpdate(), callerLocks);
        if (callerLocks) reset.EndUpdate();
        for (int r = 1; r < 6; ++r) {
            written.SetCellEx(0, r, IntToStr(r));
            for (int c = 1; c < 4; ++c) written.SetCellEx(c, r, String());
        }
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c) {
                // Row 0 keeps its x text. Below it, column 0 holds the row number and the other
                // cells are empty. For example, cell (0,3) reads 3 and cell (2,3) is empty.
                const String want = r == 0 ? u"x" + IntToStr(c * 10) : c == 0 ? IntToStr(r) : String();
                EXPECT_EQ(reset.GetCellEx(c, r), want) << c << "," << r;
            }
        // Drawn without the form, where neither grid has the focus to mark its cell.
        form.Hide();
        TBitmap a, b;
        RenderControlToBitmap(&reset, a);
        RenderControlToBitmap(&written, b);
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        // Counts every pixel that differs between the two bitmaps; one differing pixel fails the
        // case.
        int differ = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) differ += a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y);
        EXPECT_EQ(differ, 0) << "pixels differ";
    }
}

TEST(TableFrame, ParGenNumbersFallBackToTheDefaultSilently) {
    TempDir dir;
    dir.write("P.xml", "<Par_Gen><PROFINET_NB_IN>x20</PROFINET_NB_IN><PROFINET_NB_OUT>abc</PROFINET_NB_OUT></Par_Gen>");
    dir.write("Bad.xml", "<Par_Gen><PROFINET_NB_IN>");
    const String path = S(dir.file("P.xml"));
    // The 32 expected for x20 shows that a number with an x prefix is read as hexadecimal.
    EXPECT_EQ(ParGen_Number(path, u"PROFINET_NB_IN", 7), 32);
    // A text that is not a number, an absent element and an absent file all give the default, with
    // no dialog.
    EXPECT_EQ(ParGen_Number(path, u"PROFINET_NB_OUT", 7), 7);
    EXPECT_EQ(ParGen_Number(path, u"MODBUS_MASTER_NB_IN", 7), 7);
    EXPECT_EQ(ParGen_Number(S(dir.file("none.xml")), u"PROFINET_NB_IN", 7), 7);
    // Not well-formed: a failure while showing, for the show guard to report.
    EXPECT_THROW(ParGen_Number(S(dir.file("Bad.xml")), u"PROFINET_NB_IN", 7), EXmlError);
}

TEST(TableFrame, RowsBeyondTheGridAreKeptAndWrittenBackAsTheyWere) {
    Rows grid(Trimmed, 3, 4);  // rows 1..2
    TXmlDocument doc;
    Load_Rows(Container(doc, "<R><Rows><row Key='a' Flag='Y' Note='1'/><row Key='b' Flag='N' Note='2'/>"
                             "<x Note='3' Key='c' Old='kept'/><row Key=''/></Rows></R>"),
              grid);
    // The grid holds two rows. The x element and the row with an empty key are kept instead of
    // loaded.
    EXPECT_EQ(grid.Row(2), "b|N|2");
    ASSERT_EQ(grid.Kept().Count(), 2);
    grid.SetRow(1, "a2|Y|1");
    // The edit to row 1 is written. The kept rows follow with their element names, attribute order
    // and empty key as they were loaded.
    Build_Table_Document(doc, u"R", u"v", {{grid}});
    // The rows shown up to their end, then the others by name and attributes unchanged.
    EXPECT_EQ(doc.SaveToUtf8(),
              "<R><Rows><row Key=\"a2\" Flag=\"Y\" Note=\"1\"/><row Key=\"b\" Flag=\"N\" Note=\"2\"/>"
              "<x Note=\"3\" Key=\"c\" Old=\"kept\"/><row Key=\"\"/></Rows></R>\r\n<!--v-->\r\n");
    // A new show starts without them.
    Reset_Rows(grid, Trimmed);
    // Reset_Rows clears the kept rows so they cannot be written into the next file.
    EXPECT_TRUE(grid.Kept().Empty());
}

TEST(TableFrame, AGapIsAnEmptyKeyWithTextInARowBelow) {
    const struct {
        const char* name;
        const TTableDesc& table;
        std::vector<const char*> rows;  // rows 1..
        int gap;
    } cases[] = {
        {"a row below an empty one", Trimmed, {"a||", "||", "c||"}, 2},
        {"only empty rows below", Trimmed, {"a||", "||", "||"}, 0},
        {"a full table", Trimmed, {"a||", "b||", "c||"}, 0},
        {"a ticked box alone fills nothing", Trimmed, {"a||", "||", "|Y|"}, 0},
        {"a note without a key below", Trimmed, {"a||", "||", "|N| x "}, 2},
        {"an empty first key", Trimmed, {"||", "b|N|"}, 1},
        {"the key of the gap row is blanks", Trimmed, {"a||", "  |N|", "c||"}, 2},
        {"blanks are a key where keys are not trimmed", Untrimmed, {"a||", "  |N|", "c||"}, 0},
        {"the first empty key decides", Trimmed, {"a||", "||", "||", "d||"}, 2},
    };
    for (const auto& c : cases) {
        StandInGrid grid(5, 4);
        Reset_Table(grid, c.table);
        for (std::size_t r = 0; r < c.rows.size(); ++r) grid.SetRow(static_cast<int>(r) + 1, c.rows[r]);
        // Gap_Row returns the first row whose key is empty when a row below it holds a key or a
        // note. It returns 0 when there is no such row. A ticked box alone does not count, and
        // blanks count as empty only where the table trims.
        EXPECT_EQ(Gap_Row(grid, c.table), c.gap) << c.name;
    }
    const TTableDesc no_key = {nullptr, u"row", No_Key_Col, false, 3, Columns};
    StandInGrid grid(5, 4);
    grid.SetRow(3, "c||");
    // A table without a key column never has a gap.
    EXPECT_EQ(Gap_Row(grid, no_key), 0);
}

TEST(TableFrame, InsertPushesALastRowThatHoldsAnythingToTheKeptRowsAndDeleteTakesTheFirstBack) {
    const struct {
        const char* name;
        const char* last;        // row 3, the grid's last
        int kept_before;         // rows kept from the file
        int kept_after_insert;
        const char* head_after;  // the first kept row's attributes after the insert
        const char* last_after_delete;  // row 3 once Delete took the kept row back
    } cases[] = {
        {"an empty last row goes", "||", 0, 0, "", "||"},
        {"a ticked box alone fills nothing", "|Y|", 0, 0, "", "||"},
        {"a key is kept", "c|N|", 0, 1, "Key=c Flag=N Note= ", "c|N|"},
        {"a note without a key is kept", "|N|n", 0, 1, "Key= Flag=N Note=n ", "|N|n"},
        {"it goes before the rows kept from the file", "c|Y|3", 1, 2, "Key=c Flag=Y Note=3 ", "c|Y|3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rows grid(Trimmed, 4, 4);  // rows 1..3
        Reset_Rows(grid, Trimmed);
        grid.SetRow(1, "a|N|1");
        grid.SetRow(2, "b|N|2");
        grid.SetRow(3, c.last);
        // These rows stand for ones kept from the file after loading.
        for (int k = 0; k < c.kept_before; ++k) grid.Kept().Add({u"row", {{u"Key", u"file"}}});
        // Inserting at row 1 moves the rows down by one. Row 3 is pushed to the front of the kept
        // rows only if it holds a key or a note; otherwise it is dropped.
        Table_Insert_Row(grid, 1);
        EXPECT_EQ(grid.Row(1), "||");
        EXPECT_EQ(grid.Row(2), "a|N|1");
        EXPECT_EQ(grid.Row(3), "b|N|2");
        ASSERT_EQ(grid.Kept().Count(), c.kept_after_insert);
        if (c.kept_after_insert == 0) continue;
        std::string head;
        // Writes every attribute as Name=Value followed by a blank. An empty key still appears as
        // "Key=" because the pushed row writes all three columns.
        for (const TXmlAttribute& a : grid.Kept().Row(0).Attributes) head += StringToUtf8(a.Name + u"=" + a.Value + u" ");
        EXPECT_EQ(head, c.head_after);
        // Delete on the inserted row brings the grid and the kept rows back as they were.
        Table_Delete_Row(grid, 1);
        EXPECT_EQ(grid.Row(3), c.last_after_delete);
        EXPECT_EQ(grid.Kept().Count(), c.kept_before);
    }
}
