/*
 * Exercises the SNMP trap access helpers outside the window, on two TKeeping_Rows<StandInGrid>
 * maps shaped like the window's read and write maps. SNMP_Map_Type and SNMP_Column_Setup turn the
 * model code and ParGen.xml into shown and hidden columns, Mnemonic widths and header hints.
 * SNMP_Controllo_dati reports the first failing cell. SNMP_Show_Tables loads SNMP_Trap.xml into
 * the maps, and SNMP_OK checks and saves them, the two sharing one TShow_Guard per show. Row
 * delete, insert, copy and paste are called on the maps directly, and Maps resets both grids in
 * its constructor so each case starts from the same state.
 */
#include "tables/USNMP_Trap_Access.h"

#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "support/StandInRowGrid.h"
#include "support/TempDir.h"
#include "tables/Check_Outcome.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace snmp_col;

// Restores Model_Code, captured at construction, when the test leaves the scope, including after a
// failed ASSERT.
struct ModelGuard {
    int model = Model_Code;
    ~ModelGuard() { Model_Code = model; }
};

// The two maps as the window has them: 257 rows, read columns 0..14, write 0..9.
struct Maps {
    // Built in the constructor, since the split between its shown and hidden columns comes from
    // the constructor's argument.
    TKeeping_Rows<StandInGrid> read;
    // 257 rows and 10 columns, none of them hidden.
    TKeeping_Rows<StandInGrid> write{SNMP_Write_Table, 257, 10};
    // readHidden: read columns hidden by the set-up (they follow the shown ones).
    explicit Maps(int readHidden = 0) : read(SNMP_Read_Table, 257, 15 - readHidden, readHidden) {
        // SNMP_Reset leaves each row with Enable "Y" only and a plain row number in column 0; the
        // load, numbering and paste tests below start from that state.
        SNMP_Reset(read, write);
        // These columns hold check boxes; the paste helper treats a row with nothing but check
        // boxes set as unused.
        read.checkBoxCols = {1, 4, 5, 6};
        write.checkBoxCols = {1};
    }
    // A row that passes every check.
    void Read_Row(int r, const char* description) {
        // Cells follow the saved attribute order: Enable, Community_Name, Type, On_Change,
        // On_Command, On_Timer, Time, Position, Bit, NumBits, Description, IP_Address, Conversion,
        // Mnemonic. With the timer off, the empty Time is not checked.
        read.SetRow(r, std::string("Y|public|Int|N|N|N||0|0|16|") + description + "|192.168.1.5|None|");
    }
    void Write_Row(int r, const char* description) {
        // Write cells are Enable, Community_Name, Type, Position, Bit, NumBits, Description,
        // Conversion and Mnemonic; a String of 4 bytes from bit 0 is within the 1..16 byte limit.
        write.SetRow(r, std::string("Y|public|String|3|0|4|") + description + "|None|");
    }
};

// Joins with single spaces, so {5, 13} gives "5 13" and an empty list gives "".
std::string Ints(const std::vector<int>& v) {
    std::string s;
    for (int i : v) s += (s.empty() ? "" : " ") + std::to_string(i);
    return s;
}

}  // namespace

// Six ParGen.xml states are crossed with thirteen models. SNMP_Map_Type gives 1 for an absent or
// malformed file, and 0 for a file without the element, with "0", or with a non-numeric value.
// Each model's conversion string holds one flag per state. Model 17's "100101" shows Conversion
// exactly where the map type is 1, "111111" always shows it, and "000000" never does.
TEST(SnmpTrapAccess, ColumnSetUpByModelAndMapType) {
    TempDir dir;
    // "ParGen.xml" states: absent, element missing, "0", "1", "abc", not well-formed.
    const char* const pargen[] = {nullptr, "<Par_Gen><X>1</X></Par_Gen>", "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>",
                                  "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>",
                                  "<Par_Gen><SNMP_MapType>abc</SNMP_MapType></Par_Gen>", "<Par_Gen><SNMP_MapType>"};
    const int map_types[] = {1, 0, 0, 1, 0, 1};
    // Per model: On CMD shown, Conversion shown for each state, Mnemonic widths
    // with Conversion hidden (read), Write tab.
    const struct {
        int model;
        bool on_cmd;
        const char* conversion;  // per state, '1' shown
        int hidden_read_width;
        bool write_tab;
    } models[] = {
        {15, true, "000000", 230, true},   {16, true, "000000", 230, true},   {17, true, "100101", 280, true},
        {18, false, "100101", 280, true},  {19, false, "100101", 280, true},  {20, false, "000000", 280, true},
        {21, false, "111111", 0, false},   {30, false, "111111", 0, true},    {32, true, "000000", 230, true},
        {33, false, "111111", 0, true},    {34, true, "000000", 230, true},   {35, false, "111111", 0, true},
        {1018, false, "111111", 0, true},
    };
    const std::string hints_read[2][2] = {
        // [on_cmd][conversion]
        {"1039 1040 1041 1042 1044 1045 1046 1047 1048 1049 1050 1051",
         "1039 1040 1041 1042 1044 1045 1046 1047 1048 1049 1050 1083 1051"},
        {"1039 1040 1041 1042 1043 1044 1045 1046 1047 1048 1049 1050 1051",
         "1039 1040 1041 1042 1043 1044 1045 1046 1047 1048 1049 1050 1083 1051"},
    };
    const std::string hints_write[2] = {"1052 1053 1054 1055 1056 1057 1058 1059",
                                        "1052 1053 1054 1055 1056 1057 1058 1084 1059"};
    for (int s = 0; s < 6; ++s) {
        // One file per state so the states never overwrite one another; state 0's file is never
        // written.
        const String path = S(dir.file("ParGen" + std::to_string(s) + ".xml"));
        if (pargen[s]) dir.write("ParGen" + std::to_string(s) + ".xml", pargen[s]);
        ASSERT_EQ(SNMP_Map_Type(path), map_types[s]) << s;
        for (const auto& m : models) {
            const TSNMP_Column_Setup c = SNMP_Column_Setup(m.model, SNMP_Map_Type(path));
            const bool conv = m.conversion[s] == '1';
            SCOPED_TRACE("model " + std::to_string(m.model) + " state " + std::to_string(s));
            EXPECT_EQ(c.On_CMD_Shown, m.on_cmd);
            EXPECT_EQ(c.Conversion_Shown, conv);
            // With Conversion shown, the Mnemonic widths are 180 and 500. With it hidden, the read
            // width comes from the model and the write width is 600. Models listed with 0 always
            // show Conversion, so their 0 is never compared.
            EXPECT_EQ(c.Mnemonic_Width_Read, conv ? 180 : m.hidden_read_width);
            EXPECT_EQ(c.Mnemonic_Width_Write, conv ? 500 : 600);
            EXPECT_EQ(c.Write_Tab, m.write_tab);
            // The read hint list gains 1043 after 1042 only when On CMD is shown, and 1083 before
            // 1051 only when Conversion is shown. The write list gains 1084 before 1059 on the
            // same condition.
            EXPECT_EQ(Ints(c.Hint_Read), hints_read[m.on_cmd][conv]);
            EXPECT_EQ(Ints(c.Hint_Write), hints_write[conv]);
            // Read column 5 is hidden without On CMD, and column 13 without Conversion. The space
            // before "13" is added only when "5" precedes it, matching Ints: with on_cmd false and
            // Conversion hidden, the result is "5" + " 13".
            EXPECT_EQ(Ints(c.Hidden_Read), std::string(m.on_cmd ? "" : "5") + (conv ? "" : m.on_cmd ? "13" : " 13"));
            // Write column 8 is hidden exactly when Conversion is hidden.
            EXPECT_EQ(Ints(c.Hidden_Write), conv ? "" : "8");
        }
    }
    Load_Default_Texts();
    // Model 16 with map type 1 shows On CMD and hides Conversion.
    const TSNMP_Column_Setup c16 = SNMP_Column_Setup(16, 1);
    // Header hints come only with 0 as the second argument: the same column with 1 gives an empty
    // text, and column 0 has no hint at all.
    EXPECT_EQ(SNMP_Header_Hint(c16.Hint_Read, 0, 5), u"Enable/Disable the possibility to Send the SNMP Trap when a Command Arrive");
    EXPECT_EQ(SNMP_Header_Hint(c16.Hint_Read, 0, 13), u"Insert a Description of SNMP Trap");
    EXPECT_EQ(SNMP_Header_Hint(c16.Hint_Read, 1, 5), u"");
    EXPECT_EQ(SNMP_Header_Hint(c16.Hint_Read, 0, 0), u"");
}

// The maps start with valid read rows "alpha" and "beta" and write row "gamma", and each case
// applies one edit. Rows with Enable "N" or empty are skipped, and a lowercase "y" turns the timer
// on. Time accepts "x3E8" as hexadecimal. String rows need start bit 0 and 1..16 bytes, while
// other types take 1..64 bits. Descriptions must differ across both maps, compared with case, so
// two empty descriptions clash but one empty description passes.
TEST(SnmpTrapAccess, ValidationStopsAtTheFirstFailureWithItsMessage) {
    Load_Default_Texts();
    using Edit = std::function<void(Maps&)>;
    // Builds an edit that writes one cell of either the read or the write map.
    auto cell = [](bool read, int col, int row, const char* text) {
        return [=](Maps& m) { (read ? m.read : m.write).SetCellEx(col, row, S(text)); };
    };
    const struct {
        const char* name;
        Edit edit;
        bool conversion_shown;
        const char* message;  // nullptr: passes
    } cases[] = {
        {"valid maps", [](Maps&) {}, true, nullptr},
        {"community with a blank", cell(true, Community, 2, "pub lic"), false,
         "Error row 2!! [SNMP Read] Community Name is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\")"},
        {"disabled rows skipped", [](Maps& m) { m.read.SetRow(2, "N|bad name|||||||||||"); }, true, nullptr},
        {"unchecked box skipped too", [](Maps& m) { m.read.SetRow(2, "|bad name|||||||||||"); }, true, nullptr},
        {"type empty", cell(true, Type, 1, " "), false, "Error row 1!! [SNMP Read] Type must be selected"},
        {"timer off ignores the time", cell(true, R_Time, 1, "abc"), false, nullptr},
        {"timer 0", [](Maps& m) { m.read.SetCellEx(R_On_Timer, 1, u"y"); m.read.SetCellEx(R_Time, 1, u"0"); }, false,
         "Error row 1!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
        {"timer too long", [](Maps& m) { m.read.SetCellEx(R_On_Timer, 1, u"Y"); m.read.SetCellEx(R_Time, 1, u"1000000001"); },
         false, "Error row 1!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
        {"timer hexadecimal", [](Maps& m) { m.read.SetCellEx(R_On_Timer, 1, u"Y"); m.read.SetCellEx(R_Time, 1, u"x3E8"); },
         false, nullptr},
        {"position empty", cell(true, R_Position, 1, ""), false, "Error row 1!! [SNMP Read] Position must be selected"},
        {"bit empty", cell(true, R_Bit, 1, ""), false, "Error row 1!! [SNMP Read] Start Bit must be selected"},
        {"string from bit 3", [](Maps& m) { m.read.SetCellEx(Type, 1, u"String"); m.read.SetCellEx(R_Bit, 1, u"3"); }, false,
         "Error row 1!! [SNMP Read] Start Bit must be 0 if Type is String"},
        {"17 bytes of a string", [](Maps& m) { m.read.SetCellEx(Type, 1, u"String"); m.read.SetCellEx(R_NumBits, 1, u"17"); },
         false, "Error row 1!! [SNMP Read] Num Bits/Bytes must be between 1 and 16 bytes"},
        {"16 bytes of a string", [](Maps& m) { m.read.SetCellEx(Type, 1, u"String"); m.read.SetCellEx(R_NumBits, 1, u"16"); },
         false, nullptr},
        {"17 bits of an int", cell(true, R_NumBits, 1, "17"), false, nullptr},
        {"65 bits", cell(true, R_NumBits, 1, "65"), false, "Error row 1!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits"},
        {"description capital", cell(true, R_Description, 1, "Temp"), false,
         "Error row 1!! [SNMP Read] Description is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and must be lowercase"},
        {"description a MIB name", cell(true, R_Description, 1, "countin"), false,
         "Error row 1!! [SNMP Read] Description \"countin\" cannot name its object in the MIB: the module uses the name \"countin\" itself"},
        {"description a generated MIB name", cell(false, W_Description, 1, "bufferinval2"), false,
         "Error row 1!! [SNMP Write] Description \"bufferinval2\" cannot name its object in the MIB: the module makes names \"bufferinval\" and a number itself"},
        {"empty IP", cell(true, R_IP, 1, ""), false,
         "Error row 1!! [SNMP Read] IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {"conversion shown and empty", cell(true, R_Conversion, 1, ""), true, "Error row 1!! [SNMP Read] Conversion must be selected"},
        {"conversion hidden and empty", cell(true, R_Conversion, 1, ""), false, nullptr},
        {"write community", cell(false, Community, 1, "a_b"), false,
         "Error row 1!! [SNMP Write] Community Name is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\")"},
        {"write type", cell(false, Type, 1, ""), false, "Error row 1!! [SNMP Write] Type must be selected"},
        {"write position", cell(false, W_Position, 1, ""), false, "Error row 1!! [SNMP Write] Position must be selected"},
        {"write bit", cell(false, W_Bit, 1, ""), false, "Error row 1!! [SNMP Write] Start Bit must be selected"},
        {"write string bit", cell(false, W_Bit, 1, "1"), false, "Error row 1!! [SNMP Write] Start Bit must be 0 if Type is String"},
        {"write 17 bytes", cell(false, W_NumBits, 1, "17"), false,
         "Error row 1!! [SNMP Write] Num Bits/Bytes must be between 1 and 16 bytes"},
        {"write int 0 bits", [](Maps& m) { m.write.SetCellEx(Type, 1, u"INT"); m.write.SetCellEx(W_NumBits, 1, u"0"); }, false,
         "Error row 1!! [SNMP Write] Num Bits/Bytes must be between 1 and 64 bits"},
        {"write description", cell(false, W_Description, 1, "9a"), false,
         "Error row 1!! [SNMP Write] Descrtiption is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and must be lowercase"},
        {"write conversion", cell(false, W_Conversion, 1, " "), true, "Error row 1!! [SNMP Write] Conversion must be selected"},
        {"same description in both maps", cell(false, W_Description, 1, "alpha"), false,
         "Error!! The Descriptions must be all differents"},
        {"case differs", cell(false, W_Description, 1, "Alpha"), false,
         "Error row 1!! [SNMP Write] Descrtiption is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and must be lowercase"},
        {"case differs inside", [](Maps& m) { m.read.SetCellEx(R_Description, 1, u"aBc"); m.write.SetCellEx(W_Description, 1, u"abc"); },
         false, nullptr},
        {"two empty descriptions",
         [](Maps& m) { m.read.SetCellEx(R_Description, 1, u""); m.write.SetCellEx(W_Description, 1, u""); }, false,
         "Error!! The Descriptions must be all differents"},
        {"one empty description", cell(true, R_Description, 1, ""), false, nullptr},
        {"rows after the end unchecked", [](Maps& m) { m.read.SetRow(3, "N|||||||||||||"); m.read.SetCellEx(Community, 3, u"  ");
                                                      // Row 3's blank Community ends the table, so row 4
                                                      // is never checked even though it is enabled and
                                                      // holds a bad name.
                                                      m.read.SetRow(4, "Y|bad name|||||||||||"); }, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Maps m;
        m.Read_Row(1, "alpha");
        m.Read_Row(2, "beta");
        m.Write_Row(1, "gamma");
        c.edit(m);
        std::vector<String> descs;
        // The call runs inside Expect_Check_Outcome, which matches the dialog it raises against
        // c.message.
        Expect_Check_Outcome([&] { return SNMP_Controllo_dati(m.read, m.write, c.conversion_shown, descs); }, c.message);
    }
}

// Row 1 has only Community_Name, so the missing attributes take their defaults: Enable "Y", the
// three On flags "N" and Conversion "None". Row 2 gives those attributes as empty strings, which
// stay empty. Row 3, absent from the file, keeps its reset "Y". The comment after the root element
// raises no dialog. Model 21 leaves the write map at its reset row even though the file has a
// write row.
TEST(SnmpTrapAccess, LoadTakesDefaultsForMissingAttributesAndModel21IgnoresTheWriteMap) {
    ModelGuard guard;
    TempDir dir;
    dir.write("SNMP_Trap.xml",
              "<SNMP_Trap><SNMP_Trap_Read><row Community_Name='a'/>"
              "<row Enable='' Community_Name='b' On_Change='' On_Command='' On_Timer='' Conversion='' Time=''/>"
              "</SNMP_Trap_Read><SNMP_Trap_Write><row Community_Name='w'/></SNMP_Trap_Write></SNMP_Trap>\r\n"
              "<!--SW_VERSION = 1.100-->\r\n");
    const String path = S(dir.file("SNMP_Trap.xml"));
    for (int model : {17, 21}) {
        Maps m;
        // The same guard is passed to SNMP_Show_Tables and, in later tests, to SNMP_OK of the same
        // show.
        TShow_Guard show;
        TScriptedDialogService dialogs;
        SNMP_Show_Tables(show, m.read, m.write, model, path);
        EXPECT_TRUE(dialogs.Shown.empty());
        EXPECT_EQ(m.read.Row(1), "Y|a||N|N|N|||||||None|");
        EXPECT_EQ(m.read.Row(2), "|b||||||||||||");
        EXPECT_EQ(m.read.Row(3), "Y|||||||||||||");
        // Only enabled rows are numbered.
        EXPECT_EQ(m.read.GetCellEx(0, 1), u"1");
        EXPECT_EQ(m.read.GetCellEx(0, 2), u"");
        EXPECT_EQ(m.read.GetCellEx(0, 3), u"2");
        EXPECT_EQ(m.write.Row(1), model == 21 ? "Y||||||||" : "Y|w||||||None|");
    }
}

// The load raises one error dialog, but the read rows taken before it stay in the map, and the
// numbering of enabled rows does not run.
TEST(SnmpTrapAccess, FailedShowKeepsTheReadRowsAndOkAsksBeforeReplacing) {
    Load_Default_Texts();
    TempDir dir;
    const std::string original = "<SNMP_Trap><SNMP_Trap_Read><row Enable='Y' Community_Name='a' Type='Int' "
                                 "Position='0' Bit='0' NumBits='8' Description='x' IP_Address='1.2.3.4'/>"
                                 "</SNMP_Trap_Read></SNMP_Trap>";
    dir.write("SNMP_Trap.xml", original);
    const String path = S(dir.file("SNMP_Trap.xml"));
    Maps m;
    TShow_Guard show;
    TScriptedDialogService dialogs;
    SNMP_Show_Tables(show, m.read, m.write, 17, path);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    EXPECT_EQ(m.read.GetCellEx(Community, 1), u"a");
    // The numbering was skipped: N keeps the plain row numbers of the reset.
    m.read.SetCellEx(Enable, 1, u"N");
    EXPECT_EQ(m.read.GetCellEx(0, 1), u"1");
    EXPECT_EQ(m.write.GetCellEx(0, 2), u"2");

    std::vector<String> descs;
    // SNMP_OK asks before replacing the existing file. The No answer makes it return false and
    // leaves the file exactly as written, so two dialogs are recorded: the load error and the
    // question.
    dialogs.AnswerBox(IDNO);
    EXPECT_FALSE(SNMP_OK(show, m.read, m.write, 17, false, descs, path));
    EXPECT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dir.read("SNMP_Trap.xml"), original);
}

// Maps(1) builds the read map with one hidden column. Deleting row 3 moves rows 4..256 up one
// place, hidden cells included, and clears row 256 entirely. Column 0 is left as numbered, and
// insert leaves it unchanged too; only Index_Row_Build renumbers.
TEST(SnmpTrapAccess, DeleteMovesHiddenCellsAndMnemonicAndLeavesTheNumbers) {
    Maps m(1);  // Conversion hidden
    for (int r = 1; r <= 5; ++r) {
        m.Read_Row(r, ("d" + std::to_string(r)).c_str());
        m.read.SetCellEx(R_Conversion, r, S("Float * " + std::to_string(r)));
        m.read.SetCellEx(R_Mnemonic, r, S("m" + std::to_string(r)));
    }
    m.read.SetRow(256, "Y|last|Int|N|N|N||0|0|8|z|1.1.1.1|Int * 10|ml");
    // The enabled rows are numbered before the delete, so the checks after it show that delete and
    // insert leave column 0 as it was.
    Index_Row_Build(m.read);
    Grid_Delete_Row(3, m.read);
    EXPECT_EQ(m.read.Row(3), "Y|public|Int|N|N|N||0|0|16|d4|192.168.1.5|Float * 4|m4");
    EXPECT_EQ(m.read.Row(4), "Y|public|Int|N|N|N||0|0|16|d5|192.168.1.5|Float * 5|m5");
    EXPECT_EQ(m.read.Row(255), "Y|last|Int|N|N|N||0|0|8|z|1.1.1.1|Int * 10|ml");
    // The freed last row is cleared, Enable included, rather than reset to "Y".
    EXPECT_EQ(m.read.Row(256), "|||||||||||||");
    EXPECT_EQ(m.read.GetCellEx(0, 255), u"255");
    EXPECT_EQ(m.read.GetCellEx(0, 256), u"256");
    Grid_Insert_Row(1, m.read);
    EXPECT_EQ(m.read.Row(1), "|||||||||||||");
    EXPECT_EQ(m.read.GetCellEx(0, 1), u"1");
    Index_Row_Build(m.read);
    // The inserted row is empty and not enabled, so after renumbering it has no number and row 2
    // becomes number 1.
    EXPECT_EQ(m.read.GetCellEx(0, 1), u"");
    EXPECT_EQ(m.read.GetCellEx(0, 2), u"1");
}

// The last argument of Grid_Paste_Row is the window's per-grid flag saying the copy came from that
// grid. A read row has 14 cells and a write row 9, so a read row pasted into the write map is
// refused whichever way the flag is set, with a different message each way.
TEST(SnmpTrapAccess, PasteOnlyIntoTheGridCopiedFrom) {
    Load_Default_Texts();
    TScriptedDialogService dialogs;
    Maps m;
    m.Read_Row(1, "alpha");
    Grid_Copy_Row(m.read, 1);
    // The window's flags: copied in the read grid, so the write grid's flag is false.
    Grid_Paste_Row(m.write, 1, false);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, u"Error!!! Copy a valid row before Paste it");
    // Same width check as a paste of a row of another grid with a stale flag.
    Grid_Paste_Row(m.write, 1, true);
    EXPECT_EQ(dialogs.Shown[1].Text, u"Error in the Copy values!!! Copy a valid row before Paste it");
    // Into a row in use of the read grid: the question, then No.
    m.Read_Row(2, "beta");
    // No keeps row 2's own values, so its description is still "beta".
    dialogs.AnswerBox(IDNO);
    Grid_Paste_Row(m.read, 2, true);
    EXPECT_EQ(dialogs.Shown[2].Text, u"Row Already used. Do you want to overwrite the values?");
    EXPECT_EQ(m.read.GetCellEx(R_Description, 2), u"beta");
    // Into the reset row 3 (Enable "Y" only, a check box): pasted at once.
    Grid_Paste_Row(m.read, 3, true);
    EXPECT_EQ(dialogs.Shown.size(), 3u);
    EXPECT_EQ(m.read.GetCellEx(R_Description, 3), u"alpha");
}

// Model 17 runs first with no file, so loading gives empty maps and saving asks nothing. Model 21
// then loads the file model 17 saved. Its OK asks before replacing that file, the answer is Yes,
// and it writes an empty SNMP_Trap_Write element and a different version comment.
TEST(SnmpTrapAccess, SavedFileForModel17And21) {
    ModelGuard guard;
    Load_Default_Texts();  // model 21's question has words to ask with
    TempDir dir;
    const String path = S(dir.file("SNMP_Trap.xml"));
    for (int model : {17, 21}) {
        Maps m;
        TShow_Guard show;
        // No file for model 17: empty maps. Model 21 neither shows nor
        // writes the write row that model 17 saved: its OK asks first.
        SNMP_Show_Tables(show, m.read, m.write, model, path);
        // The rows are set after SNMP_Show_Tables, which rewrites the maps.
        m.Read_Row(1, "alpha");
        // A disabled row is not checked, so its padded community and empty cells are saved as they
        // stand.
        m.read.SetRow(2, "N| x |String|||||||||||");
        m.Write_Row(1, "gamma");
        TScriptedDialogService dialogs;
        if (model == 21) dialogs.AnswerBox(IDYES);
        std::vector<String> descs;
        ASSERT_TRUE(SNMP_OK(show, m.read, m.write, model, false, descs, path));
        EXPECT_EQ(dialogs.Shown.size(), model == 21 ? 1u : 0u);
        const std::string read_rows =
            "<SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" On_Change=\"N\" On_Command=\"N\" "
            "On_Timer=\"N\" Time=\"\" Position=\"0\" Bit=\"0\" NumBits=\"16\" Description=\"alpha\" "
            "IP_Address=\"192.168.1.5\" Conversion=\"None\" Mnemonic=\"\"/><row Enable=\"N\" Community_Name=\" x \" "
            "Type=\"String\" On_Change=\"\" On_Command=\"\" On_Timer=\"\" Time=\"\" Position=\"\" Bit=\"\" NumBits=\"\" "
            "Description=\"\" IP_Address=\"\" Conversion=\"\" Mnemonic=\"\"/></SNMP_Trap_Read>";
        const std::string write_rows =
            model == 21 ? "<SNMP_Trap_Write/>"
                        : "<SNMP_Trap_Write><row Enable=\"Y\" Community_Name=\"public\" Type=\"String\" Position=\"3\" "
                          "Bit=\"0\" NumBits=\"4\" Description=\"gamma\" Conversion=\"None\" Mnemonic=\"\"/></SNMP_Trap_Write>";
        // Every attribute is written in column order, empty ones included, and the file ends with
        // CRLF after the root element and after the version comment.
        EXPECT_EQ(dir.read("SNMP_Trap.xml"), "<SNMP_Trap>" + read_rows + write_rows + "</SNMP_Trap>\r\n<!--SW_VERSION = " +
                                                 (model == 21 ? "1.201" : "1.100") + "-->\r\n");
    }
}
