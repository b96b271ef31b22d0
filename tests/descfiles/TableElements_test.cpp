// The elements of a table file beside the tables its editor shows, judged
// alike at every door: the editor's show and OK, Update Device and the
// description writer that reads the file. An element that holds no row
// (nothing, blanks or a comment) is taken by every door as an empty table
// (the editor's OK writes the file as from the tables alone, asking first
// when that drops a comment); one that holds anything (a second table
// element with rows, a note with text or attributes) is named by the
// editor's show in the words with which Update Device and the writer refuse
// the file, and the editor's OK asks, naming it again, before it writes the
// file without it.
#include "BuilderWords.h"
#include "CheckedEds.h"
#include "DescFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UEds.h"
#include "descfiles/USNMP_MIB.h"
#include "framework/Dialogs.h"
#include "framework/XmlDoc.h"
#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"
#include "tables/UModbus_TCP_Master_Set_Access.h"
#include "tables/USNMP_Trap_Access.h"
#include "tables/USetAccess.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

enum class TWriter { None, EDS, MIB };

template <class T>
std::function<std::unique_ptr<TForm>()> Editor_Of() {
    return [] {
        std::unique_ptr<TForm> form(new T(nullptr));
        form->AfterConstruction();
        return form;
    };
}

// One table element and a row of it that every door takes.
struct TTable_Element {
    std::string Name;
    std::string Row;
};

// A kind of table file: its tables, its editor, the writer that reads it and
// the models that offer its editor.
struct TFile_Kind {
    std::string File, Root;
    std::vector<TTable_Element> Tables;
    std::function<std::unique_ptr<TForm>()> Editor;
    TWriter Writer;
    std::vector<int> Models;
};

const std::string Modbus_Tail = R"( Type="Holding Register" Address="0" NPoint="1" PollTime="100" MaxError="3" Position="0" Bit="0" Swap="N" Swap_Word="N")";
const std::string Modbus_Read = R"(<row Slave_ID="1")" + Modbus_Tail + R"( Mnemonic=""/>)";
const std::string Modbus_Write = R"(<row Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="0" OnChange="N" MaxError="0" Position="2" Bit="0" Swap="N" Swap_Word="N" Force_F16="N" Mnemonic=""/>)";
const std::string TCP_Read = R"(<row IP_Address="10.0.0.2" Port="502" Slave_ID="1")" + Modbus_Tail + R"( Mnemonic=""/>)";
const std::string TCP_Write = R"(<row IP_Address="10.0.0.2" Port="502" Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="0" OnChange="N" MaxError="0" Position="2" Bit="0" Swap="N" Swap_Word="N" Mnemonic=""/>)";
const std::string CAN_Receive = R"x(<row Cob_Id="5" Type="2.0A (11 bits)" Dimension="1" TimeOut="1000" Mnemonic=""/>)x";
const std::string CAN_Send = R"x(<row Cob_Id="6" Type="2.0A (11 bits)" Dimension="1" Send_Type="On Timer" Timer_Send="100" Mnemonic=""/>)x";
const std::string SDO_Tail = R"( SubIndex="1" NByte="1" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Mnemonic=""/>)";
const std::string SDO_Read = R"(<row Index="0x2000")" + SDO_Tail;
const std::string SDO_Write = R"(<row Index="0x2001")" + SDO_Tail;
const std::string Client_Read = R"(<row Device_ID="2" Index="0x2000" Poll_Time="100")" + SDO_Tail;
const std::string Client_Write = R"(<row Device_ID="2" Index="0x2001" Poll_Time="100" On_Change="N")" + SDO_Tail;
const std::string PDO_Tail = R"( Dimension="1" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Address_B5="" Address_B6="" Address_B7="" Address_B8="")";
const std::string Receive_PDO = R"(<row COB-ID="0x181")" + PDO_Tail + R"( TimeOut="0" Mnemonic=""/>)";
const std::string Transmit_PDO = R"(<row COB-ID="0x201")" + PDO_Tail + R"( Send_Time="100" On_Change="N" Mnemonic=""/>)";
const std::string SNMP_Tail = R"( Type="Int" On_Change="N" On_Command="N" On_Timer="Y" Time="100" Position="1" Bit="0" NumBits="8" IP_Address="1.2.3.4" Conversion="None" Mnemonic=""/>)";
const std::string SNMP_Read = R"(<row Enable="Y" Community_Name="public" Description="a")" + SNMP_Tail;
const std::string SNMP_Write = R"(<row Enable="Y" Community_Name="public" Type="Int" Position="2" Bit="0" NumBits="8" Description="b" Conversion="None" Mnemonic=""/>)";

// The table files whose editors show their tables from elements under the
// root, with the models that offer each editor.
std::vector<TFile_Kind> File_Kinds() {
    const std::string canopen = "EtherNetIP_to_SDO_CANopen";
    return {
        {"ModbusM_SetAccess.xml", "EtherNetIP_to_Modbus", {{"Modbus_Read", Modbus_Read}, {"Modbus_Write", Modbus_Write}},
         Editor_Of<TFSetAccess>(), TWriter::None, {4, 18, 25, 30, 1018}},
        {"ModbusTCPM_SetAccess.xml", "PROFINET_Master_to_Modbus_TCP_Master",
         {{"Modbus_Read", TCP_Read}, {"Modbus_Write", TCP_Write}}, Editor_Of<TFModbus_TCP_Master_Set_Access>(),
         TWriter::None, {11, 19}},
        {"CAN_Rec_Frames.xml", "PROFINET_to_Receive_CAN", {{"Receive_Frames", CAN_Receive}},
         Editor_Of<TFCAN_Rec_Frames>(), TWriter::None, {0, 15, 27, 34}},
        {"CAN_Send_Frames.xml", "PROFINET_to_Send_CAN", {{"Send_Frames", CAN_Send}}, Editor_Of<TFCAN_Send_Frame>(),
         TWriter::None, {0, 15, 27, 34}},
        {"SDO_Server_CANopen.xml", canopen, {{"SDO_Read", SDO_Read}, {"SDO_Write", SDO_Write}},
         Editor_Of<TFSet_SDO_Server_Access>(), TWriter::EDS, {8, 24, 33}},
        {"SDO_Client_CANopen.xml", canopen, {{"SDO_Read", Client_Read}, {"SDO_Write", Client_Write}},
         Editor_Of<TFSet_SDO_Client_Access>(), TWriter::None, {8, 24, 33}},
        {"PDO_CANopen.xml", canopen, {{"Receive_PDO", Receive_PDO}, {"Transmit_PDO", Transmit_PDO}},
         Editor_Of<TFSet_PDO_Access>(), TWriter::EDS, {8, 24, 33}},
        {"SNMP_Trap.xml", "SNMP_Trap", {{"SNMP_Trap_Read", SNMP_Read}, {"SNMP_Trap_Write", SNMP_Write}},
         Editor_Of<TFSNMP_Trap_Access>(), TWriter::MIB, {15, 16, 17, 18, 19, 20, 21, 30, 32, 33, 34, 35, 1018}},
    };
}

const int Model_Codes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,   18,
                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 1018, 2004};

// One file made from a kind: the shown tables with an element added.
struct TElement_Case {
    std::string What;
    std::string Body;
    std::string Words;  // the words every door names the element in; empty: every door takes the file
    int Lost = 0;       // the rows of the element, which OK would drop
    int Held = 0;       // the rows of the file as the doors read them
    std::string Note = {};  // where every door takes the file: the note OK names before it drops it
};

// The rows of table t as the model's editor writes them: the M-Bus master
// model has no SNMP write map, and writes its element empty.
std::string Shown_Row(const TFile_Kind& kind, const TTable_Element& t, int model) {
    return model == 21 && t.Name == "SNMP_Trap_Write" ? std::string() : t.Row;
}

// The first row of each table of a file, as its element stands there (empty
// for an empty table): the rows as the editor writes them.
std::vector<std::string> First_Rows(const TFile_Kind& kind, const std::string& bytes) {
    TXmlDocument doc;
    doc.LoadFromUtf8(bytes);
    std::vector<std::string> rows;
    for (const TTable_Element& t : kind.Tables) {
        const TXmlNode row = doc.DocumentElement().ChildNode(Utf8ToString(t.Name)).Child(0);
        std::string text;
        if (row) {
            text = "<" + StringToUtf8(row.NodeName());
            for (const TXmlAttribute& a : row.Attributes()) text += " " + StringToUtf8(a.Name) + "=\"" + StringToUtf8(a.Value) + "\"";
            text += "/>";
        }
        rows.push_back(text);
    }
    return rows;
}

// The cases of a kind whose tables hold shown[i] as the editor writes them.
std::vector<TElement_Case> Element_Cases(const TFile_Kind& kind, const std::vector<std::string>& shown_rows) {
    std::string shown;
    int rows = 0;
    for (std::size_t i = 0; i < kind.Tables.size(); ++i) {
        const std::string& name = kind.Tables[i].Name;
        shown += "<" + name + ">" + shown_rows[i] + "</" + name + ">";
        rows += shown_rows[i].empty() ? 0 : 1;
    }
    // A row of the table as a second element holds it.
    auto row_of = [&](std::size_t i) { return shown_rows[i].empty() ? kind.Tables[i].Row : shown_rows[i]; };
    const std::string file = "\"" + kind.File + "\"";
    auto second = [&](const std::string& name) {
        return file + " has a second \"" + name + "\" element, whose rows its editor does not show";
    };
    const std::string note = file + " has a \"Notes\" element, which its editor does not show";
    auto comment_in = [&](const std::string& text, const std::string& where) {
        return file + " holds the comment \"" + text + "\" in \"" + where + "\", which its editor does not keep";
    };
    std::vector<TElement_Case> cases;
    for (std::size_t i = 0; i < kind.Tables.size(); ++i) {
        const std::string& name = kind.Tables[i].Name;
        cases.push_back({"an empty second " + name, shown + "<" + name + "/>", "", 0, rows});
        // Blanks and comments are no rows: the element is an empty table to every door.
        cases.push_back({"a second " + name + " of a line break and indentation",
                         shown + "<" + name + ">\r\n    </" + name + ">", "", 0, rows});
        cases.push_back({"a second " + name + " of one blank", shown + "<" + name + "> </" + name + ">", "", 0, rows});
        cases.push_back({"a second " + name + " holding a comment", shown + "<" + name + "><!-- spare --></" + name + ">",
                         "", 0, rows, comment_in("spare", name)});
        cases.push_back({"a second " + name + " with a row", shown + "<" + name + ">" + row_of(i) + "</" + name + ">",
                         second(name), 1, rows + 1});
        // An empty element first: the editor shows it, and the one with the row is the second.
        std::string first_empty;
        int first_rows = 0;
        for (std::size_t j = 0; j < kind.Tables.size(); ++j) {
            const std::string& other = kind.Tables[j].Name;
            first_empty += i == j ? "<" + other + "/><" + other + ">" + row_of(j) + "</" + other + ">"
                                  : "<" + other + ">" + shown_rows[j] + "</" + other + ">";
            first_rows += i == j || shown_rows[j].empty() ? 0 : 1;
        }
        cases.push_back({"an empty " + name + " before one with a row", first_empty, second(name), 1, first_rows + 1});
    }
    cases.push_back({"an empty note", shown + "<Notes/>", "", 0, rows});
    cases.push_back({"an empty note with its end tag", "<Notes></Notes>" + shown, "", 0, rows});
    cases.push_back({"a note of text", shown + "<Notes>checked by hand</Notes>", note, 0, rows});
    cases.push_back({"a note with an attribute", shown + R"(<Notes by="me"/>)", note, 0, rows});
    cases.push_back({"a note with a comment", shown + "<Notes><!-- checked --></Notes>", "", 0, rows,
                     comment_in("checked", "Notes")});
    cases.push_back({"a note holding a row", shown + "<Notes>" + row_of(0) + "</Notes>", note, 0, rows});
    return cases;
}

class TableElements : public DescProject {
protected:
    void SetUp() override {
        DescProject::SetUp();
        Path_SDO_Client_CANopen = P("SDO_Client_CANopen.xml");
        Path_ModbusM_SetAccess = P("ModbusM_SetAccess.xml");
        Path_ModbusTCPM_SetAccess = P("ModbusTCPM_SetAccess.xml");
        Path_CAN_Rec_Frames = P("CAN_Rec_Frames.xml");
        Path_CAN_Send_Frames = P("CAN_Send_Frames.xml");
    }

    // What the writer that reads the file says: empty when it describes it.
    std::string Writer_Words(TWriter w) {
        try {
            if (w == TWriter::EDS) Write_Checked_EDS(P("out.eds"));
            if (w == TWriter::MIB) Read_SNMP_Trap_For_MIB();
        } catch (const EDescFileError& e) {
            return StringToUtf8(e.Message());
        }
        return std::string();
    }

    // The editor's show and OK; the dialogs they show are in dialogs.Shown.
    int Show_And_OK(const TFile_Kind& kind, std::vector<TScriptedDialogService::Record>& onShow) {
        std::unique_ptr<TForm> editor = kind.Editor();
        dialogs.Shown.clear();
        dialogs.OnModalForm = [&](TCustomForm*) {
            onShow = dialogs.Shown;
            auto* w = static_cast<TTable_Editor_Form*>(editor.get());
            w->Btn_OK->Click();
            if (editor->ModalResult() == mrNone) w->Btn_Cancel->Click();
        };
        return editor->ShowModal();
    }

    TScriptedDialogService dialogs;
};

// The sentence of the writer that refuses a table file.
int Sentence(TWriter w) { return w == TWriter::EDS ? 1376 : 1377; }

}  // namespace

TEST_F(TableElements, EveryDoorTakesAnEmptyElementAndNamesOneThatHoldsAnythingInTheSameWords) {
    for (int model : Model_Codes) {
        for (const TFile_Kind& kind : File_Kinds()) {
            if (std::find(kind.Models.begin(), kind.Models.end(), model) == kind.Models.end()) continue;
            Model_Code = model;
            for (const TFile_Kind& k : File_Kinds()) std::filesystem::remove(dir.file(k.File));
            std::vector<TScriptedDialogService::Record> onShow;

            // The tables alone: the file the editor's OK writes from them.
            std::string shown;
            for (const TTable_Element& t : kind.Tables)
                shown += "<" + t.Name + ">" + Shown_Row(kind, t, model) + "</" + t.Name + ">";
            // Update Device reads the file unless the model's map type leaves
            // the SNMP map unread (without "ParGen.xml", on some SNMP models):
            // a file without its first table element tells.
            Table(kind.File, kind.Root, "");
            const bool built_from = Builder_Words(model) != "(built)";
            Table(kind.File, kind.Root, shown);
            ASSERT_EQ(Builder_Words(model), "(built)") << kind.File << ", model " << model;
            ASSERT_EQ(Show_And_OK(kind, onShow), mrOk)
                << kind.File << ", model " << model << ": " << (dialogs.Shown.empty() ? "" : StringToUtf8(dialogs.Shown[0].Text));
            const std::string written = dir.read(kind.File);

            for (const TElement_Case& c : Element_Cases(kind, First_Rows(kind, written))) {
                SCOPED_TRACE(kind.File + ", model " + std::to_string(model) + ": " + c.What);
                std::filesystem::remove(dir.file("out.eds"));
                Table(kind.File, kind.Root, c.Body);
                const std::string file = dir.read(kind.File);
                const String words = Utf8ToString(c.Words);
                if (c.Words.empty() && !c.Note.empty()) {
                    EXPECT_EQ(Builder_Words(model), "(built)");
                    EXPECT_EQ(Writer_Words(kind.Writer), "");
                    // The show has nothing to say; OK names the note, and No keeps the file.
                    EXPECT_EQ(Show_And_OK(kind, onShow), mrCancel);
                    EXPECT_TRUE(onShow.empty());
                    ASSERT_EQ(dialogs.Shown.size(), 1u);
                    EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1980, {Utf8ToString(c.Note), u"0", IntToStr(c.Held)}));
                    EXPECT_EQ(dialogs.Shown[0].Answer, IDNO);
                    EXPECT_EQ(dir.read(kind.File), file);
                    continue;
                }
                if (c.Words.empty()) {
                    EXPECT_EQ(Builder_Words(model), "(built)");
                    EXPECT_EQ(Writer_Words(kind.Writer), "");
                    // The editor shows it whole and writes the tables it shows, without a question.
                    EXPECT_EQ(Show_And_OK(kind, onShow), mrOk);
                    EXPECT_TRUE(dialogs.Shown.empty()) << StringToUtf8(dialogs.Shown.front().Text);
                    EXPECT_EQ(dir.read(kind.File), written);
                    continue;
                }
                EXPECT_EQ(Builder_Words(model), built_from ? c.Words : "(built)");
                if (kind.Writer != TWriter::None) {
                    EXPECT_EQ(Writer_Words(kind.Writer), StringToUtf8(Lang_Message(Sentence(kind.Writer), {words})));
                }
                EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds")));
                // The show names it; OK names it again with the rows it would drop, and No keeps the file.
                EXPECT_EQ(Show_And_OK(kind, onShow), mrCancel);
                ASSERT_EQ(onShow.size(), 1u);
                EXPECT_EQ(onShow[0].Text, Lang_Message(1960, {words}));
                EXPECT_EQ(onShow[0].Icon, diWarning);
                ASSERT_EQ(dialogs.Shown.size(), 2u);
                EXPECT_EQ(dialogs.Shown[1].Text, Lang_Message(1962, {words, IntToStr(c.Lost), IntToStr(c.Held)}));
                EXPECT_EQ(dialogs.Shown[1].Answer, IDNO);
                EXPECT_EQ(dir.read(kind.File), file);
            }
        }
    }
}

namespace {

// A file its editor shows, and what each door says of it.
struct TDoor_Case {
    std::string What;
    int Model;
    TFile_Kind Kind;  // the file's name, root, editor and writer
    std::string Body;
    std::vector<std::string> On_Show;  // the texts the show says
    std::vector<std::string> At_OK;    // the texts OK says; none: it writes the file
    std::string Built = "(built)";     // Update Device's words
    std::function<void(TForm&)> Inside = {};  // what the window shows
};

const TFile_Kind& Kind_Of(const std::string& file) {
    static const std::vector<TFile_Kind> kinds = File_Kinds();
    for (const TFile_Kind& k : kinds)
        if (k.File == file) return k;
    throw std::logic_error(file);
}

std::string Rows(int n, const std::function<std::string(int)>& row) {
    std::string s;
    for (int i = 0; i < n; ++i) s += row(i);
    return s;
}

}  // namespace

// What the editors count, say and show, as the other doors read the file:
// a question counts the rows the doors read (no row after an empty key, no
// hand-added note), a show names a row it cannot load as Update Device
// does, an enabled row's box is ticked, and a table past its limit is
// refused for its count.
TEST_F(TableElements, TheEditorsCountNameAndShowTheRowsAsTheOtherDoorsReadThem) {
    const std::string snmp_write_blank = R"(<row Enable="Y" Community_Name="" Type="Int" Position="3" Bit="0" NumBits="8" Description="c" Conversion="None" Mnemonic=""/>)";
    const std::string second_read = R"(<row Slave_ID="2")" + Modbus_Tail + R"( Mnemonic=""/>)";
    const std::string snmp_file = "\"" + StringToUtf8(P("SNMP_Trap.xml")) + "\"";
    const std::string y_read = R"(<row Enable="y" Community_Name="public" Description="y")" + SNMP_Tail;
    const std::string second_snmp =
        R"("SNMP_Trap.xml" has a second "SNMP_Trap_Read" element, whose rows its editor does not show)";
    auto ticked = [](bool read, int row) {
        return [read, row](TForm& f) {
            auto& w = static_cast<TFSNMP_Trap_Access&>(f);
            TExColumnGrid* grid = read ? w.ACG_SNMP_Read : w.ACG_SNMP_Write;
            EXPECT_TRUE(grid->IsChecked(snmp_col::Enable, row));
            EXPECT_EQ(grid->GetCellEx(0, row), IntToStr(row));  // numbered as an object
        };
    };
    const std::string past_limit =
        R"("PDO_CANopen.xml": row 129 of "Receive_PDO" is a row more than its editor takes: Error row 129!! With this row the file holds more than 128 receive PDOs, the most the converter holds)";
    const TDoor_Case cases[] = {
        {"model 21 with a write row of an empty community, which no door reads", 21, Kind_Of("SNMP_Trap.xml"),
         "<SNMP_Trap_Read>" + SNMP_Read + "</SNMP_Trap_Read><SNMP_Trap_Write>" + snmp_write_blank + "</SNMP_Trap_Write>",
         {}, {}},
        {"model 21 with a write row before one of an empty community", 21, Kind_Of("SNMP_Trap.xml"),
         "<SNMP_Trap_Read>" + SNMP_Read + "</SNMP_Trap_Read><SNMP_Trap_Write>" + SNMP_Write + snmp_write_blank +
             "</SNMP_Trap_Write>",
         {}, {StringToUtf8(Lang_Message(1940, {P("SNMP_Trap.xml"), u"1", u"2"}))}},
        {"a note with an attribute beside the Modbus tables", 4, Kind_Of("ModbusM_SetAccess.xml"),
         "<Modbus_Read>" + Modbus_Read + second_read + R"(</Modbus_Read><Notes by="me"/><Modbus_Write>)" + Modbus_Write +
             "</Modbus_Write>",
         {StringToUtf8(Lang_Message(1960, {u"\"ModbusM_SetAccess.xml\" has a \"Notes\" element, which its editor does not show"}))},
         {StringToUtf8(Lang_Message(1962, {u"\"ModbusM_SetAccess.xml\" has a \"Notes\" element, which its editor does not show", u"0", u"3"}))},
         R"("ModbusM_SetAccess.xml" has a "Notes" element, which its editor does not show)"},
        {"a second Modbus read table with two rows", 4, Kind_Of("ModbusM_SetAccess.xml"),
         "<Modbus_Read>" + Modbus_Read + "</Modbus_Read><Modbus_Write>" + Modbus_Write +
             "</Modbus_Write><Modbus_Read>" + second_read + second_read + "</Modbus_Read>",
         {StringToUtf8(Lang_Message(1960, {u"\"ModbusM_SetAccess.xml\" has a second \"Modbus_Read\" element, whose rows its editor does not show"}))},
         {StringToUtf8(Lang_Message(1962, {u"\"ModbusM_SetAccess.xml\" has a second \"Modbus_Read\" element, whose rows its editor does not show", u"2", u"4"}))},
         R"("ModbusM_SetAccess.xml" has a second "Modbus_Read" element, whose rows its editor does not show)"},
        {"a Modbus read row without its Slave_ID, and a note", 4, Kind_Of("ModbusM_SetAccess.xml"),
         "<Modbus_Read>" + Modbus_Read + "<row" + Modbus_Tail + R"( Mnemonic=""/></Modbus_Read><Modbus_Write>)" +
             Modbus_Write + R"(</Modbus_Write><Notes by="me"/>)",
         {StringToUtf8(Lang_Message(1961, {u"\"ModbusM_SetAccess.xml\": row 2 of \"Modbus_Read\" has no \"Slave_ID\""}))},
         // The show read neither the row nor the write table: both go, and the note, which holds no row.
         {StringToUtf8(Lang_Message(1098, {P("ModbusM_SetAccess.xml"), u"2", u"3"}))},
         R"("ModbusM_SetAccess.xml": row 2 of "Modbus_Read" has no "Slave_ID")"},
        {"an enabled read row of \"y\"", 15, Kind_Of("SNMP_Trap.xml"),
         "<SNMP_Trap_Read>" + std::string(R"(<row Enable="y" Community_Name="public" Description="a")") + SNMP_Tail +
             "</SNMP_Trap_Read><SNMP_Trap_Write/>",
         {}, {}, "(built)", ticked(true, 1)},
        {"an enabled write row of \"y\"", 15, Kind_Of("SNMP_Trap.xml"),
         "<SNMP_Trap_Read/><SNMP_Trap_Write>" +
             std::string(R"(<row Enable="y" Community_Name="public" Type="Int" Position="2" Bit="0" NumBits="8" Description="b" Conversion="None" Mnemonic=""/>)") +
             "</SNMP_Trap_Write>",
         {}, {}, "(built)", ticked(false, 1)},
        // The show ticks a row of "y", which OK writes "Y": the doors read it alike, and no question counts it.
        {"model 21 with a read row of \"y\" and a write row, which OK drops", 21, Kind_Of("SNMP_Trap.xml"),
         "<SNMP_Trap_Read>" + y_read + "</SNMP_Trap_Read><SNMP_Trap_Write>" + SNMP_Write + "</SNMP_Trap_Write>",
         {}, {StringToUtf8(Lang_Message(1940, {P("SNMP_Trap.xml"), u"1", u"2"}))}},
        {"a read row of \"y\" and a second read table with a row", 15, Kind_Of("SNMP_Trap.xml"),
         "<SNMP_Trap_Read>" + y_read + "</SNMP_Trap_Read><SNMP_Trap_Write/><SNMP_Trap_Read>" + SNMP_Read +
             "</SNMP_Trap_Read>",
         {StringToUtf8(Lang_Message(1960, {Utf8ToString(second_snmp)}))},
         {StringToUtf8(Lang_Message(1962, {Utf8ToString(second_snmp), u"1", u"2"}))}, second_snmp},
        {"129 receive PDOs", 24, Kind_Of("PDO_CANopen.xml"),
         "<Receive_PDO>" + Rows(129, [](int i) { return R"(<row COB-ID=")" + std::to_string(0x181 + i) + "\"" + PDO_Tail + R"( TimeOut="0" Mnemonic=""/>)"; }) +
             "</Receive_PDO><Transmit_PDO/>",
         {}, {"Error row 129!! With this row the file holds more than 128 receive PDOs, the most the converter holds\n\n" +
              StringToUtf8(Lang_Message(1330, {u"129", u"30"}))},
         past_limit},
    };
    for (const TDoor_Case& c : cases) {
        SCOPED_TRACE(c.What);
        Model_Code = c.Model;
        for (const TFile_Kind& k : File_Kinds()) std::filesystem::remove(dir.file(k.File));
        std::filesystem::remove(dir.file("out.eds"));
        Table(c.Kind.File, c.Kind.Root, c.Body);
        const std::string file = dir.read(c.Kind.File);
        EXPECT_EQ(Builder_Words(c.Model), c.Built);
        if (c.Kind.Writer != TWriter::None) {
            EXPECT_EQ(Writer_Words(c.Kind.Writer),
                      c.Built == "(built)" ? "" : StringToUtf8(Lang_Message(Sentence(c.Kind.Writer), {Utf8ToString(c.Built)})));
        }

        std::unique_ptr<TForm> editor = c.Kind.Editor();
        std::vector<std::string> on_show, at_ok;
        dialogs.Shown.clear();
        dialogs.OnModalForm = [&](TCustomForm*) {
            for (const auto& d : dialogs.Shown) on_show.push_back(StringToUtf8(d.Text));
            if (c.Inside) c.Inside(*editor);
            const std::size_t before = dialogs.Shown.size();
            auto* w = static_cast<TTable_Editor_Form*>(editor.get());
            w->Btn_OK->Click();
            for (std::size_t i = before; i < dialogs.Shown.size(); ++i) at_ok.push_back(StringToUtf8(dialogs.Shown[i].Text));
            if (editor->ModalResult() == mrNone) w->Btn_Cancel->Click();
        };
        const int result = editor->ShowModal();
        EXPECT_EQ(on_show, c.On_Show);
        EXPECT_EQ(at_ok, c.At_OK);
        EXPECT_EQ(result, c.At_OK.empty() ? mrOk : mrCancel);
        if (!c.At_OK.empty()) {
            EXPECT_EQ(dir.read(c.Kind.File), file);
        }
    }
}

// A table file whose value comes from an entity of its document type, which
// no door expands: Update Device, the description writer and the editor's
// show refuse it naming the entity, and the editor's OK keeps it on No.
TEST_F(TableElements, EveryDoorRefusesAValueFromAnEntityOfTheDocumentTypeNamingIt) {
    const std::string named = "a value comes from the entity \"site\" of the document type, which is not read";
    for (const TFile_Kind& kind : File_Kinds()) {
        const int model = kind.Models.front();
        SCOPED_TRACE(kind.File + ", model " + std::to_string(model));
        Model_Code = model;
        for (const TFile_Kind& k : File_Kinds()) std::filesystem::remove(dir.file(k.File));
        std::filesystem::remove(dir.file("out.eds"));
        std::string body;
        for (const TTable_Element& t : kind.Tables) body += "<" + t.Name + ">" + Shown_Row(kind, t, model) + "</" + t.Name + ">";
        // The first row's mnemonic from the entity.
        body.replace(body.find(R"(Mnemonic="")"), 11, R"(Mnemonic="&site;")");
        dir.write(kind.File, "<!DOCTYPE " + kind.Root + " [<!ENTITY site \"pump 3\">]>\r\n<" + kind.Root + ">" + body +
                                 "</" + kind.Root + ">\r\n");
        const std::string file = dir.read(kind.File);
        // Update Device reads the file unless the model's map type leaves the SNMP map unread.
        const std::string built = Builder_Words(model);
        if (built != "(built)") {
            EXPECT_NE(built.find(named), std::string::npos) << built;
        }
        if (kind.Writer != TWriter::None) {
            // The writer's own failure or the reader's, whichever the writer lets through.
            std::string words;
            try {
                words = Writer_Words(kind.Writer);
            } catch (const Exception& e) {
                words = StringToUtf8(e.Message());
            }
            EXPECT_NE(words.find(named), std::string::npos) << words;
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds")));
        std::vector<TScriptedDialogService::Record> onShow;
        EXPECT_EQ(Show_And_OK(kind, onShow), mrCancel);
        ASSERT_EQ(onShow.size(), 1u);
        EXPECT_NE(StringToUtf8(onShow[0].Text).find(named), std::string::npos) << StringToUtf8(onShow[0].Text);
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.Shown[1].Answer, IDNO);
        EXPECT_EQ(dir.read(kind.File), file);
    }
}
