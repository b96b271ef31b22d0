// A row whose key attribute is missing reads alike at every door of its
// table file: where the table's editor gives the key no default, the editor
// cannot load the row (its show stops there with the conversion message and
// the rows above it), and the image builder and each description writer that
// reads the table refuse the file naming the file, the row and the attribute
// in the same words; where the editor loads a missing key as empty, the row
// ends the table at every door alike. A row beyond the editor's grid is
// judged so too: the editor's OK refuses it, naming its place.
#include "BuilderWords.h"
#include "CheckedEds.h"
#include "DescFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UEds.h"
#include "descfiles/UGSDML.h"
#include "descfiles/USNMP_MIB.h"
#include "framework/Dialogs.h"
#include "image/MainParamBlock.h"
#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"
#include "tables/UModbus_TCP_Master_Set_Access.h"
#include "tables/UReceiveJ1939.h"
#include "tables/USNMP_Trap_Access.h"
#include "tables/USetAccess.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace {

const std::string CANopen_Root = "EtherNetIP_to_SDO_CANopen";
const std::string PDO_Tail = R"( Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Address_B5="" Address_B6="" Address_B7="" Address_B8="")";
const std::string Receive_PDO = PDO_Tail + R"( TimeOut="0" Mnemonic=""/>)";
const std::string Transmit_PDO = PDO_Tail + R"( Send_Time="100" On_Change="N" Mnemonic=""/>)";
const std::string SDO_Tail = R"( SubIndex="1" NByte="1" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Mnemonic=""/>)";
const std::string J1939_Tail = R"( SA="0" TP="N" TP_Start="0" TP_NByte="8" Delete="N" Mnemonic=""/>)";
const std::string SNMP_Tail = R"( Type="Int" On_Change="N" On_Command="N" On_Timer="Y" Time="100" Position="1" Bit="0" NumBits="8" IP_Address="1.2.3.4" Conversion="None" Mnemonic=""/>)";

// How one writer takes the table: the rows it describes, or its refusal
// (None: no writer reads it).
enum class TWriter { EDS, GSDML, MIB, None };

struct TKeyCase {
    const char* What;
    int Model;
    TWriter Writer;
    std::string File, Root, Body;
    std::function<std::unique_ptr<TForm>()> Editor;
    std::function<TExColumnGrid*(TForm&)> Grid;  // the editor's grid of the table
    int Key_Col;
    int Row;              // the row without its key
    std::string Refused;  // the words that name it; empty: it ends the table
    std::function<int()> Described;                   // the rows the writer describes
    std::function<int(TDeviceImage&)> Built;    // the rows the image holds
    bool Kept = false;  // the row lies beyond the grid: the show loads the grid, and OK refuses it
};

// n rows made by row from 1 on.
std::string Rows(int n, const std::function<std::string(int)>& row) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += row(i);
    return s;
}
std::string N(int i) { return std::to_string(i); }

const std::string Modbus_Tail = R"( Type="Holding Register" Address="0" NPoint="1" PollTime="100" MaxError="3" Position="0" Bit="0" Swap="N" Swap_Word="N" Mnemonic=""/>)";
const std::string CAN_Tail = R"x( Type="2.0A (11 bits)" Dimension="8" TimeOut="1000" Mnemonic=""/>)x";

// The attribute that the builder's words say the row has not.
String Missing_Attribute_Of(const std::string& refused) {
    const std::string words = refused.substr(refused.rfind("has no \"") + 8);
    return Utf8ToString(words.substr(0, words.size() - 1));
}

// An editor window made as the program makes it.
template <class T>
std::function<std::unique_ptr<TForm>()> Editor_Of() {
    return [] {
        std::unique_ptr<TForm> form(new T(nullptr));
        form->AfterConstruction();
        return form;
    };
}

TExColumnGrid* First_Grid(TForm& f) { return static_cast<TCANopen_Access_Form&>(f).sga; }
TExColumnGrid* Second_Grid(TForm& f) { return static_cast<TCANopen_Access_Form&>(f).sgb; }

class KeyRows : public DescProject {
protected:
    void SetUp() override {
        DescProject::SetUp();
        Path_SDO_Client_CANopen = P("SDO_Client_CANopen.xml");
        Path_NodeGuard = P("NodeGuard.xml");
        Path_ReStart_CANopen = P("ReStart_CANopen.xml");
        Path_ModbusM_SetAccess = P("ModbusM_SetAccess.xml");
        Path_CAN_Rec_Frames = P("CAN_Rec_Frames.xml");
        Path_CAN_Send_Frames = P("CAN_Send_Frames.xml");
        Path_ModbusTCPM_SetAccess = P("ModbusTCPM_SetAccess.xml");
    }
    // The sentence of the writer that refuses a table file.
    static int Sentence(TWriter w) { return w == TWriter::EDS ? 1376 : w == TWriter::GSDML ? 1375 : 1377; }

    std::vector<TKeyCase> Cases() {
        const std::string pdo = CANopen_Root;
        auto eds = [this](int& count) {
            return [this, &count] {
                Write_Checked_EDS(P("out.eds"));
                return count;
            };
        };
        return {
            {"a receive PDO without its COB-ID below a PDO", 24, TWriter::EDS, "PDO_CANopen.xml", pdo,
             "<Receive_PDO><row COB-ID=\"0x181\" Dimension=\"2\"" + Receive_PDO + "<row Dimension=\"1\"" + Receive_PDO +
                 "</Receive_PDO><Transmit_PDO/>",
             Editor_Of<TFSet_PDO_Access>(), First_Grid, 1, 2, R"("PDO_CANopen.xml": row 2 of "Receive_PDO" has no "COB-ID")",
             eds(EDS_RPDO_Count), nullptr},
            {"a first transmit PDO without its COB-ID", 8, TWriter::EDS, "PDO_CANopen.xml", pdo,
             "<Receive_PDO/><Transmit_PDO><row Dimension=\"1\"" + Transmit_PDO + "<row COB-ID=\"0x201\" Dimension=\"1\"" +
                 Transmit_PDO + "</Transmit_PDO>",
             Editor_Of<TFSet_PDO_Access>(), Second_Grid, 1, 1, R"("PDO_CANopen.xml": row 1 of "Transmit_PDO" has no "COB-ID")",
             eds(EDS_TPDO_Count), nullptr},
            {"an SDO read object without its Index below two", 33, TWriter::EDS, "SDO_Server_CANopen.xml", pdo,
             "<SDO_Read><row Index=\"0x2000\"" + SDO_Tail + "<row Index=\"0x2001\"" + SDO_Tail + "<row" + SDO_Tail +
                 "<row Index=\"0x2002\"" + SDO_Tail + "</SDO_Read><SDO_Write/>",
             Editor_Of<TFSet_SDO_Server_Access>(), First_Grid, 1, 3,
             R"("SDO_Server_CANopen.xml": row 3 of "SDO_Read" has no "Index")", [this] {
                 Write_Checked_EDS(P("out.eds"));
                 return static_cast<int>(EDS_SDO_List.size());
             },
             nullptr},
            {"an SDO write object without its Index", 24, TWriter::EDS, "SDO_Server_CANopen.xml", pdo,
             "<SDO_Read/><SDO_Write><row" + SDO_Tail + "</SDO_Write>", Editor_Of<TFSet_SDO_Server_Access>(), Second_Grid, 1,
             1, R"("SDO_Server_CANopen.xml": row 1 of "SDO_Write" has no "Index")", nullptr, nullptr},
            // The J1939 editor loads a missing PGN as empty: the table ends there.
            {"a J1939 group without its PGN below one", 6, TWriter::GSDML, "J1939_Rec_Frames.xml", "Receive_J1939",
             "<row DP=\"0\" PGN=\"1\"" + J1939_Tail + "<row DP=\"0\"" + J1939_Tail, Editor_Of<TFReceiveJ1939>(),
             [](TForm& f) { return static_cast<TPGN_Frames_Form&>(f).sga; }, 2, 2, "",
             [] {
                 Read_GSDML_Sizes_J1939();
                 return GSDML_Input_Len / 8;
             },
             [](TDeviceImage& image) {
                 return static_cast<int>(image.Main_Param_Block.Bytes().GetU32(MB::PGN_Rx_Count));
             }},
            // The SNMP map editor loads a missing community as empty: the map ends there.
            {"an SNMP read entry without its community below one", 15, TWriter::MIB, "SNMP_Trap.xml", "SNMP_Trap",
             "<SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"public\" Description=\"a\"" + SNMP_Tail +
                 "<row Enable=\"Y\" Description=\"gone\"" + SNMP_Tail + "</SNMP_Trap_Read><SNMP_Trap_Write/>",
             Editor_Of<TFSNMP_Trap_Access>(), [](TForm& f) { return static_cast<TFSNMP_Trap_Access&>(f).ACG_SNMP_Read; },
             2, 2, "",
             [] {
                 Read_SNMP_Trap_For_MIB();
                 return static_cast<int>(SNMP_MIB_Read_List.size());
             },
             [](TDeviceImage& image) { return static_cast<int>(image.SNMP_Trap.Read_Count); }},
            // Rows beyond the grid, kept and written back by the editor.
            {"a Modbus read request beyond the grid without its Slave_ID", 4, TWriter::None, "ModbusM_SetAccess.xml",
             "EtherNetIP_to_Modbus",
             "<Modbus_Read>" + Rows(512, [](int) { return "<row Slave_ID=\"1\"" + Modbus_Tail; }) + "<row" + Modbus_Tail +
                 "</Modbus_Read><Modbus_Write/>",
             Editor_Of<TFSetAccess>(), [](TForm& f) { return static_cast<TFSetAccess&>(f).ACG_Modbus_Read; }, 1, 513,
             R"("ModbusM_SetAccess.xml": row 513 of "Modbus_Read" has no "Slave_ID")", nullptr, nullptr, true},
            {"a CAN receive frame beyond the grid without its Cob_Id", 0, TWriter::None, "CAN_Rec_Frames.xml",
             "PROFINET_to_Receive_CAN",
             "<Receive_Frames>" + Rows(500, [](int i) { return "<row Cob_Id=\"" + N(i) + "\"" + CAN_Tail; }) + "<row" +
                 CAN_Tail + "</Receive_Frames>",
             Editor_Of<TFCAN_Rec_Frames>(), [](TForm& f) { return static_cast<TCAN_Frame_Form&>(f).sga; }, 1, 501,
             R"("CAN_Rec_Frames.xml": row 501 of "Receive_Frames" has no "Cob_Id")", nullptr, nullptr, true},
            {"an SDO read object beyond the grid without its Index", 24, TWriter::EDS, "SDO_Server_CANopen.xml", pdo,
             "<SDO_Read>" + Rows(500, [](int i) { return "<row Index=\"" + N(0x2000 + i) + "\"" + SDO_Tail; }) + "<row" +
                 SDO_Tail + "</SDO_Read><SDO_Write/>",
             Editor_Of<TFSet_SDO_Server_Access>(), First_Grid, 1, 501,
             R"("SDO_Server_CANopen.xml": row 501 of "SDO_Read" has no "Index")", nullptr, nullptr, true},
            {"a Modbus TCP read request beyond the grid without its IP_Address", 11, TWriter::None,
             "ModbusTCPM_SetAccess.xml", "PROFINET_Master_to_Modbus_TCP_Master",
             "<Modbus_Read>" +
                 Rows(480, [](int) { return R"(<row IP_Address="10.0.0.2" Port="502" Slave_ID="1")" + Modbus_Tail; }) +
                 R"(<row Port="502" Slave_ID="1")" + Modbus_Tail + "</Modbus_Read><Modbus_Write/>",
             Editor_Of<TFModbus_TCP_Master_Set_Access>(),
             [](TForm& f) { return static_cast<TModbus_Request_Form&>(f).ACG_Modbus_Read; }, 1, 481,
             R"("ModbusTCPM_SetAccess.xml": row 481 of "Modbus_Read" has no "IP_Address")", nullptr, nullptr, true},
            {"an SDO client request beyond the grid without its Device_ID", 8, TWriter::None, "SDO_Client_CANopen.xml",
             pdo,
             "<SDO_Read>" + Rows(256, [](int i) {
                 return "<row Device_ID=\"1\" Index=\"" + N(0x2000 + i) + "\" Poll_Time=\"100\"" + SDO_Tail;
             }) + R"(<row Index="8192" Poll_Time="100")" + SDO_Tail + "</SDO_Read><SDO_Write/>",
             Editor_Of<TFSet_SDO_Client_Access>(), First_Grid, 1, 257,
             R"("SDO_Client_CANopen.xml": row 257 of "SDO_Read" has no "Device_ID")", nullptr, nullptr, true},
            {"a receive PDO beyond the grid without its COB-ID", 24, TWriter::EDS, "PDO_CANopen.xml", pdo,
             "<Receive_PDO>" + Rows(30, [](int i) { return "<row COB-ID=\"" + N(0x180 + i) + "\" Dimension=\"1\"" + Receive_PDO; }) +
                 "<row Dimension=\"1\"" + Receive_PDO + "</Receive_PDO><Transmit_PDO/>",
             Editor_Of<TFSet_PDO_Access>(), First_Grid, 1, 31,
             R"("PDO_CANopen.xml": row 31 of "Receive_PDO" has no "COB-ID")", nullptr, nullptr, true},
        };
    }

    TScriptedDialogService dialogs;
};

}  // namespace

TEST_F(KeyRows, ARowWithoutItsKeyIsRefusedOrEndsItsTableAtEveryDoorAlike) {
    for (const TKeyCase& c : Cases()) {
        SCOPED_TRACE(c.What);
        Model_Code = c.Model;
        for (const char* f : {"PDO_CANopen.xml", "SDO_Server_CANopen.xml", "J1939_Rec_Frames.xml", "SNMP_Trap.xml",
                              "ModbusM_SetAccess.xml", "CAN_Rec_Frames.xml", "ModbusTCPM_SetAccess.xml",
                              "SDO_Client_CANopen.xml"})
            std::filesystem::remove(dir.file(f));
        Table(c.File, c.Root, c.Body);
        const std::string file = dir.read(c.File);

        // The editor: its show stops at the row, or loads the key as empty.
        std::unique_ptr<TForm> editor = c.Editor();
        dialogs.Shown.clear();
        // The checks inside the window, which closes after them whatever they find.
        auto inside = [&] {
            TExColumnGrid* grid = c.Grid(*editor);
            if (c.Kept) {
                // The grid shows every row above it; OK refuses the row, naming its place.
                EXPECT_TRUE(dialogs.Shown.empty()) << StringToUtf8(dialogs.Shown.front().Text);
                for (int r = 1; r < c.Row; ++r) ASSERT_FALSE(grid->GetCellEx(c.Key_Col, r).empty()) << "row " << r;
                static_cast<TTable_Editor_Form*>(editor.get())->Btn_OK->Click();
                ASSERT_EQ(dialogs.Shown.size(), 1u);
                const String text = dialogs.Shown[0].Text;
                EXPECT_EQ(dialogs.Shown[0].Icon, diError);
                EXPECT_NE(text.find(Lang_Message(1318, {Missing_Attribute_Of(c.Refused)})), String::npos)
                    << StringToUtf8(text);
                EXPECT_NE(text.find(Lang_Message(1330, {IntToStr(c.Row), IntToStr(c.Row - 1)})), String::npos)
                    << StringToUtf8(text);
                return;
            }
            if (c.Refused.empty()) {
                EXPECT_TRUE(dialogs.Shown.empty()) << StringToUtf8(dialogs.Shown.front().Text);
            } else {
                // The show names the row and the attribute in the builder's words.
                ASSERT_EQ(dialogs.Shown.size(), 1u);
                EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1961, {Utf8ToString(c.Refused)}));
            }
            for (int r = 1; r < c.Row; ++r) EXPECT_FALSE(grid->GetCellEx(c.Key_Col, r).empty()) << "row " << r;
            EXPECT_TRUE(grid->GetCellEx(c.Key_Col, c.Row).empty());
            if (c.Refused.empty()) {
                // OK keeps the rows above it, as the other doors take them.
                static_cast<TTable_Editor_Form*>(editor.get())->Btn_OK->Click();
            }
        };
        dialogs.OnModalForm = [&](TCustomForm*) {
            inside();
            if (editor->ModalResult() == mrNone) static_cast<TTable_Editor_Form*>(editor.get())->Btn_Cancel->Click();
        };
        const int result = editor->ShowModal();

        if (!c.Refused.empty()) {
            EXPECT_EQ(result, mrCancel);
            EXPECT_EQ(dir.read(c.File), file);
            // The builder and the writer refuse the file in the same words.
            EXPECT_EQ(Builder_Words(c.Model), c.Refused);
            if (c.Writer == TWriter::None) continue;
            try {
                if (c.Described) c.Described();
                else Write_Checked_EDS(P("out.eds"));
                ADD_FAILURE() << "described";
            } catch (const EDescFileError& e) {
                EXPECT_EQ(e.Message(), Lang_Message(Sentence(c.Writer), {Utf8ToString(c.Refused)}));
            }
            EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds")));
            continue;
        }
        // The editor wrote the rows above it alone; the builder builds them
        // and the writer describes them, from the file as it stood and as
        // the editor wrote it.
        EXPECT_EQ(result, mrOk);
        for (const std::string& f : {file, dir.read(c.File)}) {
            dir.write(c.File, f);
            TImageSources sources = TImageSources::From_Globals();
            sources.Model_Code = c.Model;
            const std::unique_ptr<TDeviceImage> image = Build_Device_Image(sources);
            EXPECT_EQ(c.Built(*image), c.Row - 1);
            EXPECT_EQ(c.Described(), c.Row - 1);
        }
    }
}

namespace {

// A table file with an element its editor cannot show: a second element of
// a table's name, or one of another name.
struct TUnshownCase {
    const char* What;
    int Model;
    TWriter Writer;
    std::string File, Root;
    std::string Shown, Extra;  // the tables the editor shows, and the element after them
    std::function<std::unique_ptr<TForm>()> Editor;
    std::string Refused;  // the builder's words
};

const std::string Modbus_Row = R"(<row Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="100" MaxError="3" Position="0" Bit="0" Swap="N" Swap_Word="N" Mnemonic=""/>)";
const std::string CAN_Row = R"x(<row Cob_Id="5" Type="2.0A (11 bits)" Dimension="1" TimeOut="1000" Mnemonic=""/>)x";
const std::string SDO_Row = R"(<row Index="0x2000")" + SDO_Tail;
const std::string PDO_Row = R"(<row COB-ID="0x181" Dimension="1")" + Receive_PDO;
const std::string SNMP_Row = R"(<row Enable="Y" Community_Name="public" Description="a")" + SNMP_Tail;
const std::string TCP_Row = R"(<row IP_Address="10.0.0.2" Port="502" Slave_ID="1")" + Modbus_Tail;
const std::string CAN_Send_Row = R"x(<row Cob_Id="6" Type="2.0A (11 bits)" Dimension="1" Send_Type="On Timer" Timer_Send="100" Mnemonic=""/>)x";
const std::string SDO_Client_Row = R"(<row Device_ID="2" Index="0x2000" Poll_Time="100")" + SDO_Tail;

}  // namespace

// The editor asks before it drops what it cannot show; the builder and the
// writer refuse the file, naming the file and the element, in the same words.
TEST_F(KeyRows, AnElementItsEditorCannotShowIsRefusedAtEveryDoorAlike) {
    const std::string pdo = CANopen_Root;
    const TUnshownCase cases[] = {
        {"a second Modbus read table", 4, TWriter::None, "ModbusM_SetAccess.xml", "EtherNetIP_to_Modbus",
         "<Modbus_Read>" + Modbus_Row + "</Modbus_Read><Modbus_Write/>",
         "<Modbus_Read>" + Modbus_Row + Modbus_Row + "</Modbus_Read>", Editor_Of<TFSetAccess>(),
         R"("ModbusM_SetAccess.xml" has a second "Modbus_Read" element, whose rows its editor does not show)"},
        {"a second CAN receive table", 0, TWriter::None, "CAN_Rec_Frames.xml", "PROFINET_to_Receive_CAN",
         "<Receive_Frames>" + CAN_Row + "</Receive_Frames>", "<Receive_Frames>" + CAN_Row + "</Receive_Frames>",
         Editor_Of<TFCAN_Rec_Frames>(),
         R"("CAN_Rec_Frames.xml" has a second "Receive_Frames" element, whose rows its editor does not show)"},
        {"a second Modbus TCP write table", 11, TWriter::None, "ModbusTCPM_SetAccess.xml",
         "PROFINET_Master_to_Modbus_TCP_Master",
         "<Modbus_Read>" + TCP_Row + "</Modbus_Read><Modbus_Write/>", "<Modbus_Write>" + TCP_Row + "</Modbus_Write>",
         Editor_Of<TFModbus_TCP_Master_Set_Access>(),
         R"("ModbusTCPM_SetAccess.xml" has a second "Modbus_Write" element, whose rows its editor does not show)"},
        {"a second CAN send table", 0, TWriter::None, "CAN_Send_Frames.xml", "PROFINET_to_Send_CAN",
         "<Send_Frames>" + CAN_Send_Row + "</Send_Frames>", "<Send_Frames>" + CAN_Send_Row + "</Send_Frames>",
         Editor_Of<TFCAN_Send_Frame>(),
         R"("CAN_Send_Frames.xml" has a second "Send_Frames" element, whose rows its editor does not show)"},
        {"an SDO client file with an element of another name", 8, TWriter::None, "SDO_Client_CANopen.xml", pdo,
         "<SDO_Read>" + SDO_Client_Row + "</SDO_Read><SDO_Write/>", "<SDO_Read_Old>" + SDO_Client_Row + "</SDO_Read_Old>",
         Editor_Of<TFSet_SDO_Client_Access>(),
         R"("SDO_Client_CANopen.xml" has a "SDO_Read_Old" element, which its editor does not show)"},
        {"a second SDO write table", 24, TWriter::EDS, "SDO_Server_CANopen.xml", pdo,
         "<SDO_Read>" + SDO_Row + "</SDO_Read><SDO_Write/>", "<SDO_Write>" + SDO_Row + "</SDO_Write>",
         Editor_Of<TFSet_SDO_Server_Access>(),
         R"("SDO_Server_CANopen.xml" has a second "SDO_Write" element, whose rows its editor does not show)"},
        {"a second receive PDO table", 8, TWriter::EDS, "PDO_CANopen.xml", pdo,
         "<Receive_PDO>" + PDO_Row + "</Receive_PDO><Transmit_PDO/>", "<Receive_PDO>" + PDO_Row + "</Receive_PDO>",
         Editor_Of<TFSet_PDO_Access>(),
         R"("PDO_CANopen.xml" has a second "Receive_PDO" element, whose rows its editor does not show)"},
        {"a second SNMP read map", 15, TWriter::MIB, "SNMP_Trap.xml", "SNMP_Trap",
         "<SNMP_Trap_Read>" + SNMP_Row + "</SNMP_Trap_Read><SNMP_Trap_Write/>",
         "<SNMP_Trap_Read>" + SNMP_Row + "</SNMP_Trap_Read>", Editor_Of<TFSNMP_Trap_Access>(),
         R"("SNMP_Trap.xml" has a second "SNMP_Trap_Read" element, whose rows its editor does not show)"},
        {"an SNMP element of another name", 15, TWriter::MIB, "SNMP_Trap.xml", "SNMP_Trap",
         "<SNMP_Trap_Read>" + SNMP_Row + "</SNMP_Trap_Read><SNMP_Trap_Write/>", "<Notes>" + SNMP_Row + "</Notes>",
         Editor_Of<TFSNMP_Trap_Access>(),
         R"("SNMP_Trap.xml" has a "Notes" element, which its editor does not show)"},
    };
    auto describe = [this](TWriter w) {
        if (w == TWriter::EDS) Write_Checked_EDS(P("out.eds"));
        if (w == TWriter::MIB) Read_SNMP_Trap_For_MIB();
    };
    for (const TUnshownCase& c : cases) {
        SCOPED_TRACE(c.What);
        Model_Code = c.Model;
        for (const char* f : {"PDO_CANopen.xml", "SDO_Server_CANopen.xml", "SNMP_Trap.xml", "ModbusM_SetAccess.xml",
                              "CAN_Rec_Frames.xml", "CAN_Send_Frames.xml", "ModbusTCPM_SetAccess.xml",
                              "SDO_Client_CANopen.xml", "out.eds"})
            std::filesystem::remove(dir.file(f));
        // The tables the editor shows alone: every door takes them.
        Table(c.File, c.Root, c.Shown);
        EXPECT_EQ(Builder_Words(c.Model), "(built)");
        EXPECT_NO_THROW(describe(c.Writer));
        std::filesystem::remove(dir.file("out.eds"));

        Table(c.File, c.Root, c.Shown + c.Extra);
        const std::string file = dir.read(c.File);
        // The editor's show names it; its OK asks before it drops what it did
        // not show, naming it again; No keeps the file.
        std::unique_ptr<TForm> editor = c.Editor();
        dialogs.Shown.clear();
        dialogs.OnModalForm = [&](TCustomForm*) {
            auto* w = static_cast<TTable_Editor_Form*>(editor.get());
            w->Btn_OK->Click();
            if (editor->ModalResult() == mrNone) w->Btn_Cancel->Click();
        };
        EXPECT_EQ(editor->ShowModal(), mrCancel);
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1960, {Utf8ToString(c.Refused)}));
        String question = Lang_Table[1962].substr(0, Lang_Table[1962].find(u"%2"));
        question.replace(question.find(u"%1"), 2, Utf8ToString(c.Refused));
        EXPECT_EQ(dialogs.Shown[1].Text.substr(0, question.size()), question) << StringToUtf8(dialogs.Shown[1].Text);
        EXPECT_EQ(dialogs.Shown[1].Answer, IDNO);
        EXPECT_EQ(dir.read(c.File), file);
        // Update Device and the writer refuse it in the same words.
        EXPECT_EQ(Builder_Words(c.Model), c.Refused);
        if (c.Writer == TWriter::None) continue;
        try {
            describe(c.Writer);
            ADD_FAILURE() << "described";
        } catch (const EDescFileError& e) {
            EXPECT_EQ(e.Message(), Lang_Message(Sentence(c.Writer), {Utf8ToString(c.Refused)}));
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds")));
    }
}

// A map row without "Enable" is enabled, as its editor loads it: the editor
// numbers it, the image holds it and the MIB describes it; every other text
// is read alike too, upper-cased and not trimmed.
TEST_F(KeyRows, AnSNMPRowIsEnabledAtEveryDoorAlike) {
    const struct {
        const char* Enable;  // nullptr: no attribute
        bool Enabled;
    } enables[] = {{nullptr, true}, {"Y", true}, {"y", true}, {"N", false}, {"", false}, {" Y", false}, {"Yes", false}};
    Model_Code = 15;
    for (const auto& e : enables) {
        for (const bool write : {false, true}) {
            SCOPED_TRACE(std::string(e.Enable ? e.Enable : "(none)") + (write ? " in the write map" : " in the read map"));
            const std::string enable = e.Enable ? std::string(" Enable=\"") + e.Enable + "\"" : "";
            const std::string row = "<row" + enable + R"( Community_Name="public" Description="a")" + SNMP_Tail;
            const std::string other = R"(<row Enable="Y" Community_Name="public" Description="b")" + SNMP_Tail;
            // The row first, then an enabled row of its own map, which counts it.
            Table("SNMP_Trap.xml", "SNMP_Trap",
                  write ? "<SNMP_Trap_Read/><SNMP_Trap_Write>" + row + other + "</SNMP_Trap_Write>"
                        : "<SNMP_Trap_Read>" + row + other + "</SNMP_Trap_Read><SNMP_Trap_Write/>");
            const int objects = e.Enabled ? 2 : 1;

            TImageSources sources = TImageSources::From_Globals();
            sources.Model_Code = 15;
            const std::unique_ptr<TDeviceImage> image = Build_Device_Image(sources);
            EXPECT_EQ(static_cast<int>(write ? image->SNMP_Trap.Write_Count : image->SNMP_Trap.Read_Count), objects);

            Read_SNMP_Trap_For_MIB();
            EXPECT_EQ(static_cast<int>((write ? SNMP_MIB_Write_List : SNMP_MIB_Read_List).size()), objects);

            std::unique_ptr<TForm> editor = Editor_Of<TFSNMP_Trap_Access>()();
            dialogs.Shown.clear();
            dialogs.OnModalForm = [&](TCustomForm*) {
                auto& w = static_cast<TFSNMP_Trap_Access&>(*editor);
                TExColumnGrid* grid = write ? w.ACG_SNMP_Write : w.ACG_SNMP_Read;
                EXPECT_EQ(grid->GetCellEx(0, 1), e.Enabled ? u"1" : u"");
                EXPECT_EQ(grid->GetCellEx(0, 2), IntToStr(objects));
                w.Btn_Cancel->Click();
            };
            editor->ShowModal();
            EXPECT_TRUE(dialogs.Shown.empty());
        }
    }
}
