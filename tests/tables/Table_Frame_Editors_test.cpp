// Every editor built on the table frame, shown and confirmed as the user
// does with the default answers: a damaged "ParGen.xml" or table file, and a
// file with more rows than the grid shows, never cost the file a row.

#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"
#include "tables/UDMXDefVal.h"
#include "tables/UDNet.h"
#include "tables/UDefOffset.h"
#include "tables/UModbus_TCP_Master_Set_Access.h"
#include "tables/UNodeGuard.h"
#include "tables/UReStart_Devices.h"
#include "tables/UReceiveJ1939.h"
#include "tables/UReceiveNMEA.h"
#include "tables/USNMP_Trap_Access.h"
#include "tables/USetAccess.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"
#include "tables/UTransmitJ1939.h"
#include "tables/UTransmitNMEA.h"
#include "tables/U_Rec_Info.h"
#include "tables/U_Sen_Info.h"
#include "tables/Table_File_Rules.h"

#include "Editor_Windows.h"
#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "support/FileChange.h"
#include "support/NotAFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

std::string N(int i) { return std::to_string(i); }

// One editor: its window, model, file, and a valid row i of its first table
// inside the file's frame.
struct TEditor {
    const char* name;
    int model;
    String* path;
    std::function<std::unique_ptr<TTable_Editor_Form>()> make;
    const char* head;
    const char* tail;
    std::function<std::string(int)> row;
    int grid_rows;       // rows the grid of the first table shows
    bool reads_sizes;    // reads its sizes from "ParGen.xml"
    const TTableDesc& table;  // the first table
    std::function<TExColumnGrid*(TTable_Editor_Form&)> grid;  // its grid
    std::string file(int rows) const {
        std::string s = head;
        for (int i = 1; i <= rows; ++i) s += row(i);
        return s + tail;
    }
};

template <class T>
std::function<std::unique_ptr<TTable_Editor_Form>()> Window() {
    return [] { return std::unique_ptr<TTable_Editor_Form>(Make_Window<T>().release()); };
}

template <class T, TExColumnGrid* T::*grid>
std::function<TExColumnGrid*(TTable_Editor_Form&)> Grid() {
    return [](TTable_Editor_Form& w) { return dynamic_cast<T&>(w).*grid; };
}

const std::vector<TEditor>& Editors() {
    static const std::vector<TEditor> editors = {
        {"CAN receive frames", 0, &Path_CAN_Rec_Frames, Window<TFCAN_Rec_Frames>(),
         "<PROFINET_to_Receive_CAN><Receive_Frames>", "</Receive_Frames></PROFINET_to_Receive_CAN>",
         [](int i) { return "<row Cob_Id='" + N(i) + "' Type='2.0A (11 bits)' Dimension='8' TimeOut='1000' Mnemonic='m" + N(i) + "'/>"; },
         CAN_Frame_Row_Count, false,
         CAN_Rec_Frames_Desc.Table, Grid<TCAN_Frame_Form, &TCAN_Frame_Form::sga>()},
        {"CAN send frames", 0, &Path_CAN_Send_Frames, Window<TFCAN_Send_Frame>(),
         "<PROFINET_to_Send_CAN><Send_Frames>", "</Send_Frames></PROFINET_to_Send_CAN>",
         [](int i) { return "<row Cob_Id='" + N(i) + "' Type='2.0A (11 bits)' Dimension='3' Send_Type='On Timer' Timer_Send='100' Mnemonic='m" + N(i) + "'/>"; },
         CAN_Frame_Row_Count, false,
         CAN_Send_Frames_Desc.Table, Grid<TCAN_Frame_Form, &TCAN_Frame_Form::sga>()},
        {"DeviceNet network", 1, &Path_DNETM_Net, Window<TFDNet>(), "<DNET_Net>", "</DNET_Net>",
         [](int i) { return "<row ID='" + N(i % 64) + "' NB_IN='1' NB_OUT='1' Reset_DeviceNet='N' Reset_PROFINET='N' Mnemonic='m" + N(i) + "'/>"; },
         DNet_Row_Count, false,
         DNet_Table, Grid<TFDNet, &TFDNet::EXG>()},
        {"Modbus master", 4, &Path_ModbusM_SetAccess, Window<TFSetAccess>(), "<EtherNetIP_to_Modbus><Modbus_Read>",
         "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>",
         [](int i) { return "<row Slave_ID='1' Type='Holding Register' Address='" + N(i) + "' NPoint='1' PollTime='100' MaxError='3' Position='0' Bit='0' Swap='N' Swap_Word='N' Mnemonic='m" + N(i) + "'/>"; },
         SetAccess_Row_Count, true,
         SetAccess_Desc.Read.All, Grid<TModbus_Request_Form, &TModbus_Request_Form::ACG_Modbus_Read>()},
        {"Modbus TCP master", 11, &Path_ModbusTCPM_SetAccess, Window<TFModbus_TCP_Master_Set_Access>(),
         "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>", "</Modbus_Read><Modbus_Write/></PROFINET_Master_to_Modbus_TCP_Master>",
         [](int i) { return "<row IP_Address='192.168.1.2' Port='502' Slave_ID='1' Type='Holding Register' Address='" + N(i) + "' NPoint='1' PollTime='100' MaxError='3' Position='0' Bit='0' Swap='N' Swap_Word='N' Mnemonic='m" + N(i) + "'/>"; },
         TCP_Master_Row_Count, true,
         TCP_Master_Desc.Read.All, Grid<TModbus_Request_Form, &TModbus_Request_Form::ACG_Modbus_Read>()},
        {"J1939 receive", 6, &Path_J1939_Rec_Frames, Window<TFReceiveJ1939>(), "<Receive_J1939>", "</Receive_J1939>",
         [](int i) { return "<row DP='0' PGN='" + N(i) + "' SA='0' TP='N' TP_Start='' TP_NByte='' Delete='N' Mnemonic='m" + N(i) + "'/>"; },
         PGN_Row_Count, false,
         J1939_Receive_Table, Grid<TPGN_Frames_Form, &TPGN_Frames_Form::sga>()},
        {"J1939 transmit", 6, &Path_J1939_Send_Frames, Window<TFTransmitJ1939>(), "<Receive_J1939>", "</Receive_J1939>",
         [](int i) { return "<row Priority='3' DP='0' PGN='" + N(i) + "' SA='0' TP_NByte='8' On_Request='N' On_Data_Change='Y' On_Timer='N' SendTimer='' Mnemonic='m" + N(i) + "'/>"; },
         PGN_Row_Count, false,
         J1939_Transmit_Table, Grid<TPGN_Frames_Form, &TPGN_Frames_Form::sga>()},
        {"NMEA 2000 receive", 7, &Path_NMEA_Rec_Frames, Window<TFReceiveNMEA>(), "<Receive_NMEA_2000>", "</Receive_NMEA_2000>",
         [](int i) { return "<row PGN='" + N(i) + "' SA='1' TP='N' FP='N' TP_Start='' TP_NByte='' Delete='N' Mnemonic='m" + N(i) + "'/>"; },
         PGN_Row_Count, false,
         NMEA_Receive_Table, Grid<TPGN_Frames_Form, &TPGN_Frames_Form::sga>()},
        {"NMEA 2000 transmit", 7, &Path_NMEA_Send_Frames, Window<TFTransmitNMEA>(), "<Receive_NMEA_2000>", "</Receive_NMEA_2000>",
         [](int i) { return "<row Priority='2' PGN='" + N(i) + "' SA='0' FP='N' TP_NByte='8' On_Request='N' On_Data_Change='Y' On_Timer='N' SendTimer='' Mnemonic='m" + N(i) + "'/>"; },
         PGN_Row_Count, false,
         NMEA_Transmit_Table, Grid<TPGN_Frames_Form, &TPGN_Frames_Form::sga>()},
        {"SDO server", 8, &Path_SDO_Server_CANopen, Window<TFSet_SDO_Server_Access>(),
         "<EtherNetIP_to_SDO_CANopen><SDO_Read>", "</SDO_Read><SDO_Write/></EtherNetIP_to_SDO_CANopen>",
         // Sub-indexes 1 to 255: sub-index 0 of a record is its count.
         [](int i) { return "<row Index='" + N(0x3000 + i / 255) + "' SubIndex='" + N(1 + i % 255) + "' NByte='1' Address_B1='0' Address_B2='' Address_B3='' Address_B4='' Mnemonic='m" + N(i) + "'/>"; },
         SDO_Server_Row_Count, true,
         SDO_Server_Read_Table, Grid<TCANopen_Access_Form, &TCANopen_Access_Form::sga>()},
        {"SDO client", 8, &Path_SDO_Client_CANopen, Window<TFSet_SDO_Client_Access>(),
         "<EtherNetIP_to_SDO_CANopen><SDO_Read>", "</SDO_Read><SDO_Write/></EtherNetIP_to_SDO_CANopen>",
         [](int i) { return "<row Device_ID='1' Index='" + N(0x3000 + i / 256) + "' SubIndex='" + N(i % 256) + "' NByte='1' Poll_Time='100' Address_B1='0' Address_B2='' Address_B3='' Address_B4='' Mnemonic='m" + N(i) + "'/>"; },
         SDO_Client_Row_Count, true,
         SDO_Client_Read_Table, Grid<TCANopen_Access_Form, &TCANopen_Access_Form::sga>()},
        {"PDO", 8, &Path_PDO_CANopen, Window<TFSet_PDO_Access>(),
         "<EtherNetIP_to_SDO_CANopen><Receive_PDO>", "</Receive_PDO><Transmit_PDO/></EtherNetIP_to_SDO_CANopen>",
         [](int i) { return "<row COB-ID='" + N(0x180 + i) + "' Dimension='1' Address_B1='0' Address_B2='' Address_B3='' Address_B4='' Address_B5='' Address_B6='' Address_B7='' Address_B8='' TimeOut='1000' Mnemonic='m" + N(i) + "'/>"; },
         PDO_Row_Count, true,
         PDO_Receive_Table, Grid<TCANopen_Access_Form, &TCANopen_Access_Form::sga>()},
        {"restart", 8, &Path_ReStart_CANopen, Window<TFReStart_Devices>(), "<Enable_ReStart_CANopen>", "</Enable_ReStart_CANopen>",
         [](int i) { return "<row Enable_ReStart='Y' Mnemonic='m" + N(i) + "'/>"; }, ReStart_Node_Count, false,
         ReStart_Table, Grid<TFReStart_Devices, &TFReStart_Devices::sga>()},
        {"node guarding", 8, &Path_NodeGuard, Window<TFNodeGuard>(), "<Node_Guarding>", "</Node_Guarding>",
         [](int i) { return "<row NodeID='" + N(1 + i % 127) + "' GuardTime='100' LifeTimeFactor='3' Mnemonic='m" + N(i) + "'/>"; },
         NodeGuard_Row_Count, false,
         NodeGuard_Table, Grid<TFNodeGuard, &TFNodeGuard::EXG>()},
        {"DMX defaults", 22, &Path_DMX_Default_Values, Window<TFDMXDefVal>(), "<DMX_Default_Values>", "</DMX_Default_Values>",
         [](int i) { return "<Row Default_Value='" + N(i % 256) + "' Mnemonic='m" + N(i) + "'/>"; }, DMX_Max_Channels, true,
         DMX_Table, Grid<TFDMXDefVal, &TFDMXDefVal::ACG_DMX_Def_Val>()},
        {"SNMP map", 16, &Path_SNMP_Trap, Window<TFSNMP_Trap_Access>(), "<SNMP_Trap><SNMP_Trap_Read>",
         "</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>",
         [](int i) { return "<row Enable='N' Community_Name='public' Type='Int' On_Change='N' On_Command='N' On_Timer='N' Time='' Position='0' Bit='0' NumBits='8' Description='d" + N(i) + "' IP_Address='10.0.0.1' Conversion='None' Mnemonic='m" + N(i) + "'/>"; },
         SNMP_Map_Row_Count, false,
         SNMP_Read_Table, Grid<TFSNMP_Trap_Access, &TFSNMP_Trap_Access::ACG_SNMP_Read>()},
    };
    return editors;
}

// The rows of the first table that the converter holds, where the grid shows
// them all: a file with more is refused at OK, as Update Device refuses it
// (the other tables hold more than their grids show, and the SNMP rows here
// are disabled, which the converter does not hold).
int Converter_Rows(const TEditor& e) {
    if (&e.table == &DNet_Table) return DNet_Capacity.Most;
    if (&e.table == &SDO_Client_Read_Table) return SDO_Client_Read_Capacity.Most;
    return INT_MAX;
}

// The row elements of a file (elements with attributes) with their attributes.
std::multiset<std::string> Rows_Of(const std::string& path) {
    TXmlDocument doc;
    doc.LoadFromFile(S(path));
    std::multiset<std::string> rows;
    std::function<void(const TXmlNode&)> walk = [&](const TXmlNode& node) {
        for (const TXmlNode& child : node.Children()) {
            std::string row;
            for (const TXmlAttribute& a : child.Attributes()) row += StringToUtf8(a.Name + u"=" + a.Value + u";");
            if (!row.empty()) rows.insert(row);
            walk(child);
        }
    };
    walk(doc.DocumentElement());
    return rows;
}

class TableFrameEditors : public ::testing::Test {
protected:
    void SetUp() override {
        Load_Default_Texts();
        Path_ParGen = S(dir.file("ParGen.xml"));
        for (const TEditor& e : Editors()) *e.path = S(dir.file("table.xml"));
        Path_DNETM_DefOff = S(dir.file("table.xml"));
        Path_CAN_Rec_Info = S(dir.file("table.xml"));
    }
    void TearDown() override {
        Model_Code = model_;
        for (const TEditor& e : Editors()) e.path->clear();
        for (String* p : {&Path_ParGen, &Path_DNETM_DefOff, &Path_DNETM_Net, &Path_CAN_Rec_Info, &Path_CAN_Rec_Frames,
                          &Path_CAN_Send_Info, &Path_CAN_Send_Frames})
            p->clear();
    }
    // Shows the window and presses OK, every box answered by its default;
    // a window that OK keeps open is cancelled. Gives the dialog's result.
    int Show_And_OK(TTable_Editor_Form& w) {
        dialogs.OnModalForm = [&](TCustomForm*) {
            w.Btn_OK->Click();
            if (w.ModalResult() == mrNone) w.Btn_Cancel->Click();
        };
        return w.ShowModal();
    }
    // Every editor with its file damaged: OK with the default answers keeps it.
    void Expect_Kept_After_OK(const std::function<void(const std::string& path)>& damage);
    bool Shown(int text) const {
        for (const auto& s : dialogs.Shown)
            if (s.Text.find(Lang_Table[text].substr(0, 20)) != String::npos) return true;
        return false;
    }
    TempDir dir;
    TScriptedDialogService dialogs;
    int model_ = Model_Code;
};

// The damaged general parameters.
const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
} Damaged_ParGen[] = {
    {"0 bytes", [](const std::string& p) { WriteFixtureFile(p, ""); }},
    {"not XML", [](const std::string& p) { WriteFixtureFile(p, "PROFINET_NB_IN=8\n"); }},
    {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"a folder", [](const std::string& p) { ASSERT_TRUE(std::filesystem::create_directory(p)); }},
};

}  // namespace

TEST_F(TableFrameEditors, ADamagedParGenNeverKeepsTheTableFileFromLoading) {
    for (const TEditor& e : Editors())
        for (const auto& pargen : Damaged_ParGen) {
            SCOPED_TRACE(std::string(e.name) + ", ParGen.xml " + pargen.name);
            Model_Code = e.model;
            std::filesystem::remove_all(dir.file("ParGen.xml"));
            pargen.make(dir.file("ParGen.xml"));
            const std::string file = e.file(3);
            dir.write("table.xml", file);
            dialogs.Shown.clear();
            auto w = e.make();
            EXPECT_EQ(Show_And_OK(*w), mrOk);
            // The rows were loaded and written back: the file still holds them
            // all (the restart and DMX tables write every row of theirs besides).
            dir.write("expected.xml", file);
            const auto saved = Rows_Of(dir.file("table.xml")), held = Rows_Of(dir.file("expected.xml"));
            EXPECT_TRUE(std::includes(saved.begin(), saved.end(), held.begin(), held.end()));
            // An editor that sizes its table from the general parameters says so.
            EXPECT_EQ(Shown(1099), e.reads_sizes);
            EXPECT_EQ(dialogs.Shown.size(), e.reads_sizes ? 1u : 0u);
        }
}

TEST_F(TableFrameEditors, ADamagedParGenLeavesTheOffsetsAndTheByteMapLoaded) {
    const struct {
        const char* name;
        int model;
        std::function<std::unique_ptr<TTable_Editor_Form>()> make;
        String* first;  // the file its rows follow
        const char* first_file;
        const char* file;
    } cases[] = {
        {"DeviceNet offsets", 1, Window<TFDefOffset>(), &Path_DNETM_Net,
         "<DNET_Net><row ID='10' NB_IN='2' NB_OUT='1' Reset_DeviceNet='N' Reset_PROFINET='N' Mnemonic=''/></DNET_Net>",
         "<Define_Offset><Nodo_DNET><ByteIN><row Offset='0' Mnemonic='in0'/><row Offset='1' Mnemonic='in1'/></ByteIN>"
         "<ByteOUT><row Offset='5' Mnemonic='out0'/></ByteOUT></Nodo_DNET></Define_Offset>"},
        {"CAN receive byte map", 0, Window<TF_Rec_Info>(), &Path_CAN_Rec_Frames,
         "<PROFINET_to_Receive_CAN><Receive_Frames><row Cob_Id='1' Type='2.0A (11 bits)' Dimension='2' TimeOut='0' "
         "Mnemonic=''/></Receive_Frames></PROFINET_to_Receive_CAN>",
         "<Receive_Frames_Info><row B1='7' B2='9' B3='65535' B4='65535' B5='65535' B6='65535' B7='65535' B8='65535'/>"
         "</Receive_Frames_Info>"},
    };
    for (const auto& c : cases)
        for (const auto& pargen : Damaged_ParGen) {
            SCOPED_TRACE(std::string(c.name) + ", ParGen.xml " + pargen.name);
            Model_Code = c.model;
            std::filesystem::remove_all(dir.file("ParGen.xml"));
            pargen.make(dir.file("ParGen.xml"));
            *c.first = S(dir.file("first.xml"));
            dir.write("first.xml", c.first_file);
            dir.write("table.xml", c.file);
            dir.write("expected.xml", c.file);
            dialogs.Shown.clear();
            auto w = c.make();
            EXPECT_EQ(Show_And_OK(*w), mrOk);
            EXPECT_EQ(Rows_Of(dir.file("table.xml")), Rows_Of(dir.file("expected.xml")));
            EXPECT_TRUE(Shown(1099));
            EXPECT_EQ(dialogs.Shown.size(), 1u);
        }
}

// The editors whose columns follow the map type of the general parameters
// read "ParGen.xml" at every show: one that cannot be read is said, as the
// builder refuses it, and the table is loaded all the same.
TEST_F(TableFrameEditors, AnEditorReadingTheMapTypeSaysWhenTheGeneralParametersCannotBeRead) {
    const struct {
        const char* name;
        int model;
        std::function<std::unique_ptr<TTable_Editor_Form>()> make;
        String* path;
        bool reads_map_type;
    } cases[] = {
        {"Modbus master", 18, Window<TFSetAccess>(), &Path_ModbusM_SetAccess, true},
        {"Modbus master, fixed map type", 30, Window<TFSetAccess>(), &Path_ModbusM_SetAccess, false},
        {"Modbus TCP master", 19, Window<TFModbus_TCP_Master_Set_Access>(), &Path_ModbusTCPM_SetAccess, true},
        {"SNMP map", 17, Window<TFSNMP_Trap_Access>(), &Path_SNMP_Trap, true},
        {"SNMP map", 18, Window<TFSNMP_Trap_Access>(), &Path_SNMP_Trap, true},
        {"SNMP map", 19, Window<TFSNMP_Trap_Access>(), &Path_SNMP_Trap, true},
        {"SNMP map, no map type", 16, Window<TFSNMP_Trap_Access>(), &Path_SNMP_Trap, false},
    };
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> unreadable;
    for (const auto& d : Damaged_ParGen) unreadable.emplace_back(d.name, d.make);
    for (const TNotAFile& n : Not_A_File_Cases())
        unreadable.emplace_back(n.Name, [&n](const std::string& p) { ASSERT_TRUE(n.Make(p)); });
    for (const auto& c : cases)
        for (const auto& [what, make] : unreadable) {
            SCOPED_TRACE(std::string(c.name) + " of model " + N(c.model) + ", ParGen.xml " + what);
            Model_Code = c.model;
            Clear_Name(dir.file("ParGen.xml"));
            Clear_Name(dir.file("share"));
            make(dir.file("ParGen.xml"));
            *c.path = S(dir.file("table.xml"));
            dir.write("table.xml", "<x/>");
            std::filesystem::remove(dir.file("table.xml"));
            dialogs.Shown.clear();
            auto w = c.make();
            dialogs.OnModalForm = [&](TCustomForm*) { w->Btn_Cancel->Click(); };
            w->ShowModal();
            ASSERT_EQ(dialogs.Shown.size(), c.reads_map_type ? 1u : 0u);
            if (c.reads_map_type) {
                EXPECT_EQ(dialogs.Shown[0].Text.rfind(u"The general parameters could not be read (", 0), 0u)
                    << StringToUtf8(dialogs.Shown[0].Text);
                EXPECT_EQ(dialogs.Shown[0].Icon, diWarning);
            }
        }
    Clear_Name(dir.file("ParGen.xml"));
}

void TableFrameEditors::Expect_Kept_After_OK(const std::function<void(const std::string& path)>& damage) {
    for (const TEditor& e : Editors()) {
        SCOPED_TRACE(e.name);
        Model_Code = e.model;
        std::filesystem::remove_all(dir.file("table.xml"));
        damage(dir.file("table.xml"));
        struct stat before {};
        ASSERT_EQ(::lstat(dir.file("table.xml").c_str(), &before), 0);
        dialogs.Shown.clear();
        auto w = e.make();
        EXPECT_EQ(Show_And_OK(*w), mrCancel);
        // The show said it could not read the file, and OK asked, naming it, with No as the answer.
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.Shown[0].Icon, diError);
        const String question = dialogs.Shown[1].Text;
        EXPECT_EQ(question.rfind(u"The file \"" + S(dir.file("table.xml")) + u"\" could not be read (", 0), 0u)
            << StringToUtf8(question);
        EXPECT_EQ(dialogs.Shown[1].Answer, IDNO);
        struct stat after {};
        ASSERT_EQ(::lstat(dir.file("table.xml").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    }
}

TEST_F(TableFrameEditors, ATableFileThatCannotBeReadIsReplacedOnlyOnAnExplicitYes) {
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
    } damaged[] = {
        {"a folder", [](const std::string& p) { ASSERT_TRUE(std::filesystem::create_directory(p)); }},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to itself", [](const std::string& p) { ASSERT_EQ(::symlink(p.c_str(), p.c_str()), 0); }},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(std::string("table file ") + d.name);
        Expect_Kept_After_OK(d.make);
    }
}

TEST_F(TableFrameEditors, ATableFileWithoutReadPermissionIsReplacedOnlyOnAnExplicitYes) {
    if (::geteuid() == 0) GTEST_SKIP() << "run as root, who reads a file without read permission all the same";
    Expect_Kept_After_OK([](const std::string& p) {
        WriteFixtureFile(p, "<x/>");
        ASSERT_EQ(::chmod(p.c_str(), 0), 0);
    });
}

TEST_F(TableFrameEditors, AFileCutShortByABadRowIsReplacedOnlyOnAYesThatKnowsTheRowsLost) {
    // Row 3 of 5 lacks its Mnemonic, which the CAN frame editor requires.
    Model_Code = 0;
    std::string file = "<PROFINET_to_Receive_CAN><Receive_Frames>";
    for (int i = 1; i <= 5; ++i)
        file += "<row Cob_Id='" + N(i) + "' Type='2.0A (11 bits)' Dimension='8' TimeOut='1000'" +
                (i == 3 ? std::string() : " Mnemonic='m'") + "/>";
    file += "</Receive_Frames></PROFINET_to_Receive_CAN>";
    Path_CAN_Rec_Frames = S(dir.file("table.xml"));
    for (int answer : {0, IDYES}) {
        dir.write("table.xml", file);
        dialogs.Shown.clear();
        if (answer) {
            dialogs.AnswerBox(IDOK);  // the show's error box
            dialogs.AnswerBox(answer);
        }
        auto w = Make_Window<TFCAN_Rec_Frames>();
        EXPECT_EQ(Show_And_OK(*w), answer ? mrOk : mrCancel);
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.Shown[1].Text,
                  u"The file \"" + S(dir.file("table.xml")) +
                      u"\" could not be read completely. Replacing it with the rows shown would drop or change 3 of "
                      u"the 5 rows it holds. Do you want to replace it?");
        // Yes keeps what was read, the half-read row 3 included.
        EXPECT_EQ(Rows_Of(dir.file("table.xml")).size(), answer ? 3u : 5u);
    }
}

TEST_F(TableFrameEditors, RowsBeyondTheGridAreWrittenBackUnchanged) {
    for (const TEditor& e : Editors()) {
        SCOPED_TRACE(e.name);
        Model_Code = e.model;
        int rows = e.grid_rows;
        std::filesystem::remove(dir.file("ParGen.xml"));
        if (e.model == 22) {
            // The DMX table has as many rows as the project has channels.
            rows = 10;
            dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>10</PROFINET_NB_IN></Par_Gen>");
        }
        const std::string file = e.file(rows + 1);
        dir.write("table.xml", file);
        dir.write("expected.xml", file);
        dialogs.Shown.clear();
        auto w = e.make();
        // A file past what the converter holds is refused and stays as it is.
        const bool held = rows + 1 <= Converter_Rows(e);
        EXPECT_EQ(Show_And_OK(*w), held ? mrOk : mrCancel);
        EXPECT_EQ(dialogs.Shown.empty(), held);
        EXPECT_EQ(Rows_Of(dir.file("table.xml")), Rows_Of(dir.file("expected.xml")));
        const std::string saved = dir.read("table.xml");
        if (!held) {
            EXPECT_EQ(saved, file);
            continue;
        }
        // The row the grid has no room for stays last.
        EXPECT_NE(saved.find("m" + N(rows + 1) + "\"/>"), std::string::npos);
        EXPECT_GT(saved.find("m" + N(rows + 1) + "\""), saved.find("m" + N(rows) + "\""));
    }
}

TEST_F(TableFrameEditors, OkRefusesFilledRowsBelowAnEmptyKeyAndSelectsIt) {
    for (const TEditor& e : Editors()) {
        if (e.table.Key_Col == No_Key_Col) continue;  // every row of such a table is written
        SCOPED_TRACE(e.name);
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        const std::string file = e.file(3);
        dir.write("table.xml", file);
        dialogs.Shown.clear();
        auto w = e.make();
        String header;
        for (const TColumnDesc& c : e.table.Columns)
            if (c.Col == e.table.Key_Col) header = Lang_Table[c.Header_Text];
        dialogs.OnModalForm = [&](TCustomForm*) {
            // Row 2 loses its key; row 3, complete and valid, stays below it.
            TExColumnGrid* g = e.grid(*w);
            g->SetCellEx(e.table.Key_Col, 2, String());
            w->Btn_OK->Click();
            EXPECT_EQ(w->ModalResult(), mrNone);
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            const String text = dialogs.Shown[0].Text;
            EXPECT_EQ(dialogs.Shown[0].Icon, diError);
            const String why = u"2" + Lang_Message(1096, {header});
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), why.size())), why) << StringToUtf8(text);
            TColumnGridRows rows(*g);
            EXPECT_EQ(rows.GetRowEx(), 2);
            EXPECT_EQ(rows.GetCol(), e.table.Key_Col);
            w->Btn_Cancel->Click();
        };
        EXPECT_EQ(w->ShowModal(), mrCancel);
        EXPECT_EQ(dir.read("table.xml"), file);
    }
}

TEST_F(TableFrameEditors, AGapInTheSecondTableBringsItsSheetIntoView) {
    Model_Code = 4;
    Path_ModbusM_SetAccess = S(dir.file("table.xml"));
    std::string file = "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write>";
    for (const char* slave : {"1", "", "3"})
        file += std::string("<row Slave_ID='") + slave +
                "' Type='Holding Register' Address='0' NPoint='1' PollTime='100' OnChange='N' MaxError='3' "
                "Position='0' Bit='0' Swap='N' Swap_Word='N' Force_F16='N' Mnemonic=''/>";
    file += "</Modbus_Write></EtherNetIP_to_Modbus>";
    dir.write("table.xml", file);
    auto w = Make_Window<TFSetAccess>();
    dialogs.OnModalForm = [&](TCustomForm*) {
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TS_Modbus_Read);
        w->Btn_OK->Click();
        EXPECT_EQ(w->ModalResult(), mrNone);
        EXPECT_EQ(w->PageControl1->ActivePage(), w->TS_Modbus_Write);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Text,
                  u"Error row 2!! \"Slave ID\" is empty, but rows below it are filled: the table ends at its first "
                  u"empty \"Slave ID\", so they would not be saved. Fill in this row or delete it");
        EXPECT_EQ(w->ACG_Modbus_Write->Row(), 2);
        w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
    EXPECT_EQ(dir.read("table.xml"), file);
}

namespace {

// The window's tables but the restart and DMX ones, which have no row buttons.
bool Has_Row_Buttons(const TEditor& e) { return e.model != 22 && e.table.Key_Col != No_Key_Col; }

// Presses Insert Row or Delete Row of the window on data row `row` of its first grid.
void Press(TTable_Editor_Form& w, TExColumnGrid* grid, const char16_t* button, int row) {
    grid->SetRow(row);
    for (int i = 0; i < w.P_Button->ControlCount(); ++i)
        if (TFlatButton* b = dynamic_cast<TFlatButton*>(w.P_Button->Controls(i)); b && b->Name() == button) b->Click();
}

}  // namespace

TEST_F(TableFrameEditors, InsertAndDeleteOnAFullGridLoseNoRowBeyondIt) {
    for (const TEditor& e : Editors()) {
        if (!Has_Row_Buttons(e)) continue;
        SCOPED_TRACE(e.name);
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        const std::string file = e.file(e.grid_rows + 2);
        dir.write("table.xml", file);
        dir.write("expected.xml", file);
        dialogs.Shown.clear();
        auto w = e.make();
        dialogs.OnModalForm = [&](TCustomForm*) {
            // The show tells of the two rows beyond the grid.
            EXPECT_TRUE(w->L_Kept_Rows->Visible());
            EXPECT_NE(w->L_Kept_Rows->Caption().find(u"2 "), String::npos) << StringToUtf8(w->L_Kept_Rows->Caption());
            // Insert pushes the grid's last row out; Delete (Yes) brings it
            // back; the note follows both.
            Press(*w, e.grid(*w), u"Btn_InsRow", 1);
            EXPECT_EQ(w->L_Kept_Rows->Caption(), Lang_Message(1331, {u"3"}));
            dialogs.AnswerBox(IDYES);
            Press(*w, e.grid(*w), u"Btn_DelRow", 1);
            EXPECT_EQ(w->L_Kept_Rows->Caption(), Lang_Message(1331, {u"2"}));
            w->Btn_OK->Click();
            if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
        };
        // A file past what the converter holds is refused and stays as it is.
        EXPECT_EQ(w->ShowModal(), e.grid_rows + 2 <= Converter_Rows(e) ? mrOk : mrCancel);
        EXPECT_EQ(Rows_Of(dir.file("table.xml")), Rows_Of(dir.file("expected.xml")));
    }
}

TEST_F(TableFrameEditors, ARowFilledInAtTheHeadOfAFullModbusTableKeepsEveryOther) {
    Model_Code = 4;
    const TEditor& e = Editors()[3];
    ASSERT_STREQ(e.name, "Modbus master");
    const std::string file = e.file(600);
    dir.write("table.xml", file);
    dir.write("expected.xml", e.file(600).insert(std::string(e.head).size(), e.row(1000)));
    auto w = e.make();
    dialogs.OnModalForm = [&](TCustomForm*) {
        TExColumnGrid* g = e.grid(*w);
        Press(*w, g, u"Btn_InsRow", 1);
        // The new row: a copy of the row below it with an address of its own.
        for (int c = 1; c < g->ColCount() + g->NumHiddenColumns(); ++c) g->SetCellEx(c, 1, g->GetCellEx(c, 2));
        g->SetCellEx(3, 1, u"1000");
        g->SetCellEx(12, 1, u"m1000");
        w->Btn_OK->Click();
        if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
    };
    EXPECT_EQ(w->ShowModal(), mrOk);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(Rows_Of(dir.file("table.xml")).size(), 601u);
    EXPECT_EQ(Rows_Of(dir.file("table.xml")), Rows_Of(dir.file("expected.xml")));
}

TEST_F(TableFrameEditors, ASecondTableElementIsNeverDroppedWithoutAYes) {
    for (const TEditor& e : Editors()) {
        if (!e.table.Container) continue;
        SCOPED_TRACE(e.name);
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        std::string file = e.file(2);
        const std::string close = "</" + StringToUtf8(e.table.Container) + ">";
        const std::string second = "<" + StringToUtf8(e.table.Container) + ">" + e.row(7) + close;
        file.insert(file.find(close) + close.size(), second);
        dir.write("table.xml", file);
        dialogs.Shown.clear();
        auto w = e.make();
        EXPECT_EQ(Show_And_OK(*w), mrCancel);
        // The show names the element as Update Device does; OK names it again.
        const String words = u"\"table.xml\" has a second \"" + String(e.table.Container) +
                             u"\" element, whose rows its editor does not show";
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1960, {words}));
        EXPECT_EQ(dialogs.Shown[1].Text, Lang_Message(1962, {words, u"1", u"3"}));
        EXPECT_EQ(dialogs.Shown[1].Answer, IDNO);
        EXPECT_EQ(dir.read("table.xml"), file);
    }
}

// OK refuses a kept row as the builder refuses the file: the same message,
// the row named by its number, nothing written; a refused shown row is
// selected and has the keyboard.
TEST_F(TableFrameEditors, OkRefusesTheRowsTheBuilderRefusesBeyondTheGridAsWithinIt) {
    const std::string modbus_area = "<Par_Gen><MODBUS_MASTER_NB_OUT>100</MODBUS_MASTER_NB_OUT></Par_Gen>";
    const struct {
        const char* name;
        int editor;        // in Editors()
        int rows;          // rows of the file
        int bad_row;       // 0: none
        std::string bad;   // the row there
        std::string pargen;
        std::function<TRow_Check(const String& path)> builder;
        bool refused;
    } cases[] = {
        {"Modbus: a kept read at Position 400 of a 100-byte area", 3, 520, 513,
         "<row Slave_ID='1' Type='Holding Register' Address='1' NPoint='1' PollTime='100' MaxError='3' Position='400' "
         "Bit='0' Swap='N' Swap_Word='N' Mnemonic='far'/>",
         modbus_area, [](const String& p) { return ModbusM_SetAccess_Refusal(p, 4, Path_ParGen); }, true},
        {"Modbus: a kept read of the area's last two bytes passes", 3, 520, 513,
         "<row Slave_ID='1' Type='Holding Register' Address='1' NPoint='1' PollTime='100' MaxError='3' Position='98' "
         "Bit='0' Swap='N' Swap_Word='N' Mnemonic='far'/>",
         modbus_area,
         [](const String& p) { return ModbusM_SetAccess_Refusal(p, 4, Path_ParGen); }, false},
        {"Modbus: a shown read at Position 400", 3, 520, 2,
         "<row Slave_ID='1' Type='Holding Register' Address='1' NPoint='1' PollTime='100' MaxError='3' Position='400' "
         "Bit='0' Swap='N' Swap_Word='N' Mnemonic='near'/>",
         modbus_area, [](const String& p) { return ModbusM_SetAccess_Refusal(p, 4, Path_ParGen); }, true},
        {"J1939 receive: 180 single frames spend more than the budget", 5, 180, -1, "", "",
         [](const String& p) { return J1939_Rec_Frames_Refusal(p); }, true},
        {"J1939 receive: 179 single frames fit the budget", 5, 179, 0, "", "",
         [](const String& p) { return J1939_Rec_Frames_Refusal(p); }, false},
        {"node guarding: a kept node guarded every 65536 ms", 13, 40, 35,
         "<row NodeID='5' GuardTime='65536' LifeTimeFactor='3' Mnemonic='far'/>", "",
         [](const String& p) { return NodeGuard_File_Refusal(p); }, true},
        {"node guarding: an empty key among the kept rows", 13, 40, 36,
         "<row NodeID='' GuardTime='100' LifeTimeFactor='3' Mnemonic='gap'/>", "",
         [](const String& p) { return NodeGuard_File_Refusal(p); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TEditor& e = Editors()[static_cast<std::size_t>(c.editor)];
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        if (!c.pargen.empty()) dir.write("ParGen.xml", c.pargen);
        std::string file = e.head;
        for (int i = 1; i <= c.rows; ++i) file += i == c.bad_row ? c.bad : e.row(i);
        file += e.tail;
        if (c.bad_row == 0) file = e.file(c.rows);
        dir.write("table.xml", file);
        const TRow_Check built = c.builder(S(dir.file("table.xml")));
        ASSERT_EQ(built.has_value(), c.refused);
        dialogs.Shown.clear();
        auto w = e.make();
        bool focused = false;
        dialogs.OnModalForm = [&](TCustomForm*) {
            w->Btn_OK->Click();
            focused = e.grid(*w)->Focused();
            if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
        };
        const int result = w->ShowModal();
        if (!built) {
            EXPECT_EQ(result, mrOk);
            EXPECT_TRUE(dialogs.Shown.empty());
            continue;
        }
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(dir.read("table.xml"), file);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        const String text = dialogs.Shown[0].Text;
        EXPECT_EQ(text.substr(0, built->Message.size()), built->Message) << StringToUtf8(text);
        if (built->Row > e.grid_rows) {
            EXPECT_NE(text.find(Lang_Message(1330, {IntToStr(built->Row), IntToStr(e.grid_rows)})), String::npos)
                << StringToUtf8(text);
        } else {
            EXPECT_EQ(e.grid(*w)->Row(), built->Row);
            EXPECT_TRUE(focused) << "the refused cell has the keyboard";
        }
    }
}

namespace {

// An editor as the file it writes sees it: its window, that file made of
// the rows numbered, and the other files the window reads put in place.
struct TWriter {
    std::string name;
    int model;
    std::function<std::unique_ptr<TTable_Editor_Form>()> make;
    std::function<std::string(const std::vector<int>& rows)> file;
    std::function<void(const TempDir& dir)> beside;
};

std::string Rows_File(const std::string& head, const std::string& tail, const std::function<std::string(int)>& row,
                      const std::vector<int>& rows) {
    std::string s = head;
    for (int i : rows) s += row(i);
    return s + tail;
}

// A byte map over three CAN frames of eight bytes each; its row i puts the
// frame's bytes at eight positions of its own.
TWriter Byte_Map_Writer(const char* name, bool send) {
    const std::string root = send ? "Send_Frames_Info" : "Receive_Frames_Info";
    auto make = send ? Window<TF_Sen_Info>() : Window<TF_Rec_Info>();
    auto beside = [send](const TempDir& dir) {
        (send ? Path_CAN_Send_Info : Path_CAN_Rec_Info) = S(dir.file("table.xml"));
        (send ? Path_CAN_Send_Frames : Path_CAN_Rec_Frames) = S(dir.file("frames.xml"));
        const std::string frames_root = send ? "PROFINET_to_Send_CAN" : "PROFINET_to_Receive_CAN";
        const std::string table = send ? "Send_Frames" : "Receive_Frames";
        std::string frames = "<" + frames_root + "><" + table + ">";
        for (int f = 1; f <= 3; ++f)
            frames += "<row Cob_Id='0x18" + N(f) +
                      "' Type='2.0A (11 bits)' Dimension='8' TimeOut='0' Send_Type='On Timer' Timer_Send='0' Mnemonic=''/>";
        dir.write("frames.xml", frames + "</" + table + "></" + frames_root + ">");
    };
    auto row = [](int i) {
        std::string r = "<row";
        for (int n = 0; n < 8; ++n) r += " B" + N(n + 1) + "='" + N(8 * i + n) + "'";
        return r + "/>";
    };
    return {name, 0, make,
            [=](const std::vector<int>& rows) { return Rows_File("<" + root + ">", "</" + root + ">", row, rows); },
            beside};
}

// The DeviceNet offsets of a network of one slave with three input bytes.
TWriter DefOffset_Writer() {
    auto beside = [](const TempDir& dir) {
        Path_DNETM_DefOff = S(dir.file("table.xml"));
        Path_DNETM_Net = S(dir.file("net.xml"));
        dir.write("net.xml",
                  "<DNET_Net><row ID='5' NB_IN='3' NB_OUT='0' Reset_DeviceNet='N' Reset_PROFINET='N' "
                  "Mnemonic='valve'/></DNET_Net>");
    };
    auto row = [](int i) { return "<row Offset='None' Mnemonic='m" + N(i) + "'/>"; };
    return {"DeviceNet offsets", 1, Window<TFDefOffset>(),
            [=](const std::vector<int>& rows) {
                return Rows_File("<Define_Offset><Nodo_DNET><ByteIN>", "</ByteIN><ByteOUT/></Nodo_DNET></Define_Offset>",
                                 row, rows);
            },
            beside};
}

// Every editor that writes a file: the grid editors, the byte maps and the offsets.
const std::vector<TWriter>& Writers() {
    static const std::vector<TWriter> writers = [] {
        std::vector<TWriter> w;
        for (const TEditor& e : Editors())
            w.push_back({e.name, e.model, e.make,
                         [&e](const std::vector<int>& rows) { return Rows_File(e.head, e.tail, e.row, rows); },
                         [&e](const TempDir& dir) { *e.path = S(dir.file("table.xml")); }});
        w.push_back(Byte_Map_Writer("CAN receive byte map", false));
        w.push_back(Byte_Map_Writer("CAN send byte map", true));
        w.push_back(DefOffset_Writer());
        return w;
    }();
    return writers;
}

std::vector<int> Numbered(int first, int count) {
    std::vector<int> v;
    for (int i = first; i < first + count; ++i) v.push_back(i);
    return v;
}

// What another configurator on the project, or a hand edit, does to the
// table file while its editor is open, and the question OK then asks.
struct TChange {
    const char* name;
    bool before;  // the file of rows 1 to 3 stands at the name when the window is shown
    std::function<void(const TWriter& w, const TempDir& dir)> behind;
    std::function<String(const String& path)> question;  // none: written without one
};

const TChange Changes[] = {
    {"six other rows written", true,
     [](const TWriter& w, const TempDir& dir) { dir.write("table.xml", w.file(Numbered(101, 6))); },
     [](const String& p) { return Lang_Message(1366, {p, u"6", u"6"}); }},
    {"one other row written", true,
     [](const TWriter& w, const TempDir& dir) { dir.write("table.xml", w.file({101})); },
     [](const String& p) { return Lang_Message(1366, {p, u"1", u"1"}); }},
    {"a row changed to the same size within the same second", true,
     [](const TWriter& w, const TempDir& dir) { Rewrite_Unseen(dir.file("table.xml"), w.file({1, 8, 3})); },
     [](const String& p) { return Lang_Message(1366, {p, u"1", u"3"}); }},
    {"the file touched only", true,
     [](const TWriter&, const TempDir& dir) {
         const struct timespec times[2] = {{1000, 0}, {1000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("table.xml").c_str(), times, 0), 0);
     },
     [](const String& p) { return Lang_Message(1351, {p}); }},
    {"a file written where there was none", false,
     [](const TWriter& w, const TempDir& dir) { dir.write("table.xml", w.file(Numbered(101, 6))); },
     [](const String& p) { return Lang_Message(1366, {p, u"6", u"6"}); }},
    {"the file deleted", true,
     [](const TWriter&, const TempDir& dir) { std::filesystem::remove(dir.file("table.xml")); }, nullptr},
    {"the file left alone", true, [](const TWriter&, const TempDir&) {}, nullptr},
};

}  // namespace

// Every editor that writes a file, shown over a real project folder; the
// file is changed behind it before OK. OK asks, naming the file and how many
// of the rows it holds now would go, with No as the default: No keeps the
// window open and the file as the other hand left it; Yes writes what the
// window shows, and a second OK then asks nothing, the file being its own.
TEST_F(TableFrameEditors, AFileChangedOnDiskSinceShownIsReplacedOnlyOnAnExplicitYes) {
    for (const TWriter& w : Writers()) {
        Model_Code = w.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        w.beside(dir);
        const String path = S(dir.file("table.xml"));
        auto put_before = [&](bool before) {
            std::filesystem::remove(dir.file("table.xml"));
            if (before) dir.write("table.xml", w.file({1, 2, 3}));
        };
        // What the window writes when nothing changed behind it.
        std::string written[2];
        for (bool before : {false, true}) {
            SCOPED_TRACE(w.name + (before ? ", unchanged" : ", no file"));
            put_before(before);
            dialogs.Shown.clear();
            auto window = w.make();
            EXPECT_EQ(Show_And_OK(*window), mrOk);
            EXPECT_TRUE(dialogs.Shown.empty());
            written[before] = dir.read("table.xml");
        }
        for (const TChange& c : Changes) {
            SCOPED_TRACE(w.name + ", " + c.name);
            put_before(c.before);
            dialogs.Shown.clear();
            dialogs.Unanswered = 0;
            auto window = w.make();
            dialogs.OnModalForm = [&](TCustomForm*) {
                c.behind(w, dir);
                const std::string left = std::filesystem::exists(dir.file("table.xml")) ? dir.read("table.xml") : "";
                window->Btn_OK->Click();
                if (c.question) {
                    ASSERT_EQ(dialogs.Shown.size(), 1u);
                    EXPECT_EQ(dialogs.Shown[0].Text, c.question(path));
                    EXPECT_EQ(dialogs.Unanswered, 1) << "the default answer is No";
                    EXPECT_EQ(dialogs.Shown[0].Answer, IDNO);
                    EXPECT_EQ(window->ModalResult(), mrNone);
                    EXPECT_EQ(dir.read("table.xml"), left);
                    dialogs.AnswerBox(IDYES);
                    window->Btn_OK->Click();
                }
                EXPECT_EQ(window->ModalResult(), mrOk);
                EXPECT_EQ(dialogs.Shown.size(), c.question ? 2u : 0u);
                window->Btn_OK->Click();
                EXPECT_EQ(dialogs.Shown.size(), c.question ? 2u : 0u) << "the file written is the window's own";
                if (window->ModalResult() == mrNone) window->Btn_Cancel->Click();
            };
            EXPECT_EQ(window->ShowModal(), mrOk);
            EXPECT_EQ(dir.read("table.xml"), written[c.before]);
        }
    }
}

// A show that could not read the whole file, and a file changed behind it
// since: OK asks once, about the file as it stands now.
TEST_F(TableFrameEditors, AChangedFileAfterAnIncompleteShowIsAskedAboutOnce) {
    const TWriter& w = Writers()[3];
    ASSERT_EQ(w.name, "Modbus master");
    Model_Code = w.model;
    w.beside(dir);
    std::string file = w.file({1, 2});
    file.insert(file.find("<Modbus_Write/>"), "<Modbus_Read>" + Editors()[3].row(7) + "</Modbus_Read>");
    dir.write("table.xml", file);
    const std::string other = w.file(Numbered(101, 4));
    auto window = w.make();
    dialogs.OnModalForm = [&](TCustomForm*) {
        dir.write("table.xml", other);
        window->Btn_OK->Click();
        if (window->ModalResult() == mrNone) window->Btn_Cancel->Click();
    };
    EXPECT_EQ(window->ShowModal(), mrCancel);
    // The show's word of the second element, then the one question.
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diWarning);
    EXPECT_EQ(dialogs.Shown[1].Text, Lang_Message(1366, {S(dir.file("table.xml")), u"4", u"4"}));
    EXPECT_EQ(dir.read("table.xml"), other);
}

// The byte maps and the offsets follow another file, the frames or the
// network: a row of theirs beyond it goes only on a Yes to one question, the
// one about the file as it stands now when it changed on disk since the show.
// No keeps the window open and the file as it is; Yes writes the rows that
// the other file has room for.
TEST_F(TableFrameEditors, ARowBeyondWhatTheMapsAndOffsetsFollowGoesOnlyOnAYes) {
    const struct {
        const char* writer;
        int question;  // asked when the file did not change since the show
    } followers[] = {{"CAN receive byte map", 1367}, {"CAN send byte map", 1367}, {"DeviceNet offsets", 1368}};
    for (const auto& f : followers) {
        const auto found = std::find_if(Writers().begin(), Writers().end(),
                                        [&](const TWriter& w) { return w.name == f.writer; });
        ASSERT_NE(found, Writers().end());
        const TWriter& w = *found;
        Model_Code = w.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        w.beside(dir);
        const String path = S(dir.file("table.xml"));
        // What OK writes of rows 1 to 3, which the three frames or the slave's three input bytes hold.
        dir.write("table.xml", w.file({1, 2, 3}));
        dialogs.Shown.clear();
        EXPECT_EQ(Show_And_OK(*w.make()), mrOk);
        ASSERT_TRUE(dialogs.Shown.empty());
        const std::string written = dir.read("table.xml");
        for (bool changed : {false, true}) {
            SCOPED_TRACE(w.name + (changed ? ", changed since shown" : ", left alone"));
            dir.write("table.xml", w.file({1, 2, 3, 4}));
            dialogs.Shown.clear();
            dialogs.Unanswered = 0;
            auto window = w.make();
            dialogs.OnModalForm = [&](TCustomForm*) {
                if (changed) dir.write("table.xml", w.file(Numbered(101, 5)));
                const std::string left = dir.read("table.xml");
                window->Btn_OK->Click();
                ASSERT_EQ(dialogs.Shown.size(), 1u);
                EXPECT_EQ(dialogs.Shown[0].Text, changed ? Lang_Message(1366, {path, u"5", u"5"})
                                                         : Lang_Message(f.question, {path, u"1", u"4"}));
                EXPECT_EQ(dialogs.Unanswered, 1) << "the default answer is No";
                EXPECT_EQ(window->ModalResult(), mrNone);
                EXPECT_EQ(dir.read("table.xml"), left);
                dialogs.AnswerBox(IDYES);
                window->Btn_OK->Click();
                if (window->ModalResult() == mrNone) window->Btn_Cancel->Click();
            };
            EXPECT_EQ(window->ShowModal(), mrOk);
            EXPECT_EQ(dialogs.Shown.size(), 2u);
            EXPECT_EQ(dir.read("table.xml"), written);
        }
    }
}

namespace {

// The root element's name, from an editor's file head ("<Root><Table>").
std::string Root_Of(const TEditor& e) {
    const std::string head = e.head;
    return head.substr(1, head.find('>') - 1);
}

// The element the rows stand in.
std::string Rows_Element(const TEditor& e) {
    return e.table.Container ? StringToUtf8(e.table.Container) : Root_Of(e);
}

// Row i of an editor with one more attribute, which no door reads.
std::string With_Unread_Attribute(const TEditor& e, int i) {
    std::string row = e.row(i);
    return row.insert(row.find(' '), " Seen_By='me'");
}

// Row i of an editor with its key emptied: the row that ends the table.
std::string End_Row(const TEditor& e, int i) {
    const std::string key = StringToUtf8(Column_At(e.table, e.table.Key_Col)->Attribute) + "='";
    std::string row = e.row(i);
    const std::size_t at = row.find(" " + key) + 1 + key.size();
    return row.erase(at, row.find('\'', at) - at);
}

}  // namespace

// A file changed behind the window, its rows as the doors read them: OK's
// question counts neither a row whose only change is one no door reads nor
// the rows after the one that ends the table. That change is a hand edit's
// note the window never read: the question names it, as Yes drops it.
TEST_F(TableFrameEditors, TheQuestionOfAChangedFileCountsTheRowsAsTheDoorsReadThem) {
    for (const TEditor& e : Editors()) {
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        const String path = S(dir.file("table.xml"));
        struct TCase {
            std::string what, file;
            String question;
        };
        std::vector<TCase> cases = {
            {"a row given an attribute no door reads", e.head + e.row(1) + With_Unread_Attribute(e, 2) + e.row(3) + e.tail,
             u"\"table.xml\" holds the attribute \"Seen_By\" of a row in \"" + Utf8ToString(Rows_Element(e)) +
                 u"\", which its editor does not keep. " + Lang_Message(1351, {path})},
        };
        // Three rows the doors read, the row that ends them, and one after it.
        if (e.table.Key_Col != No_Key_Col)
            cases.push_back({"five rows, the fourth ending the table",
                             e.head + e.row(101) + e.row(102) + e.row(103) + End_Row(e, 104) + e.row(105) + e.tail,
                             Lang_Message(1366, {path, u"3", u"3"})});
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.what);
            dir.write("table.xml", e.file(3));
            dialogs.Shown.clear();
            auto w = e.make();
            dialogs.OnModalForm = [&](TCustomForm*) {
                dir.write("table.xml", c.file);
                w->Btn_OK->Click();
                if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
            };
            EXPECT_EQ(w->ShowModal(), mrCancel);
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, c.question);
            EXPECT_EQ(dialogs.Shown[0].Answer, IDNO);
            EXPECT_EQ(dir.read("table.xml"), c.file);
        }
    }
}

// Notes a hand edit put into a table file, which the editor's OK, writing
// the file from its tables, cannot keep: OK names the first in a question
// whose default is No, and No keeps the file; Yes writes the rows shown.
TEST_F(TableFrameEditors, ANoteOfTheFileGoesOnlyOnAYesToAQuestionThatNamesIt) {
    for (const TEditor& e : Editors()) {
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        const String path = S(dir.file("table.xml"));
        const std::string rows = Rows_Element(e), root = Root_Of(e), head = e.head, tail = e.tail;
        const std::string row_element = StringToUtf8(e.table.Row_Element);
        // What OK writes of the file's two rows without a note.
        dir.write("table.xml", e.file(2));
        dialogs.Shown.clear();
        ASSERT_EQ(Show_And_OK(*e.make()), mrOk) << e.name;
        const std::string written = dir.read("table.xml");
        // The file's two rows with a note; nothing when the note is none.
        auto words = [](const std::string& what) {
            return "\"table.xml\" holds " + what + ", which its editor does not keep";
        };
        std::string in_row = e.row(1);
        in_row.replace(in_row.rfind("/>"), 2, "><!--in row--></" + row_element + ">");
        // A table without a key reads every element as a row, a note element too.
        const bool keyless = e.table.Key_Col == No_Key_Col;
        const struct {
            std::string what, file, note;
            int held = 2;
        } cases[] = {
            {"a comment before the root", "<!--site-->" + e.file(2), words("the comment \"site\"")},
            {"an instruction before the root", "<?site port 3?>" + e.file(2),
             words("the processing instruction \"site port 3\"")},
            {"a comment directly under the root", "<" + root + "><!--r-->" + head.substr(root.size() + 2) + e.row(1) +
                                                      e.row(2) + tail,
             words("the comment \"r\" in \"" + root + "\"")},
            {"a comment among the rows", head + e.row(1) + "<!--between-->" + e.row(2) + tail,
             words("the comment \"between\" in \"" + rows + "\"")},
            {"an instruction among the rows", head + e.row(1) + "<?pi x?>" + e.row(2) + tail,
             words("the processing instruction \"pi x\" in \"" + rows + "\"")},
            {"a text among the rows", head + e.row(1) + "spare" + e.row(2) + tail,
             words("the text \"spare\" in \"" + rows + "\"")},
            {"a comment inside a row", head + in_row + e.row(2) + tail,
             words("the comment \"in row\" in \"" + row_element + "\"")},
            {"a comment after the version comment", e.file(2) + "<!--SW_VERSION = 1.000--><!--kept-->",
             words("the comment \"kept\"")},
            {"a Notes element after the rows", head + e.row(1) + e.row(2) + "<Notes>pump 3</Notes>" + tail,
             keyless ? words("the text \"pump 3\" in \"Notes\"") : words("the element \"Notes\" in \"" + rows + "\""),
             keyless ? 3 : 2},
            {"the version comment alone", e.file(2) + "<!--SW_VERSION = 9.999-->", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.what);
            dir.write("table.xml", c.file);
            dialogs.Shown.clear();
            auto w = e.make();
            const int result = Show_And_OK(*w);
            if (c.note.empty()) {
                EXPECT_EQ(result, mrOk);
                EXPECT_TRUE(dialogs.Shown.empty());
                EXPECT_EQ(dir.read("table.xml"), written);
                continue;
            }
            EXPECT_EQ(result, mrCancel);
            ASSERT_FALSE(dialogs.Shown.empty());
            EXPECT_EQ(dialogs.Shown.back().Answer, IDNO);
            EXPECT_EQ(dir.read("table.xml"), c.file);
            // A show that read the file whole says nothing; a note element
            // read as a row that lacks a key its table requires stops the
            // show, which says so, and OK asks about the file read in part.
            const bool whole = dialogs.Shown.size() == 1u;
            if (whole) {
                EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1980, {Utf8ToString(c.note), u"0", IntToStr(c.held)}));
            }
            // Yes writes what the window shows, and the next OK asks nothing.
            dialogs.Shown.clear();
            if (!whole) dialogs.AnswerBox(IDOK);
            dialogs.AnswerBox(IDYES);
            EXPECT_EQ(Show_And_OK(*w), mrOk);
            // A note element a keyless table reads as a row is written as one.
            if (c.held == 2) {
                EXPECT_EQ(dir.read("table.xml"), written);
            }
            dialogs.Shown.clear();
            EXPECT_EQ(Show_And_OK(*e.make()), mrOk);
            EXPECT_TRUE(dialogs.Shown.empty());
        }
    }
}

// What else a hand edit puts into a table file: a document type, several
// kinds of notes at once. OK's question names
// every kind that goes (the first of each), default No; an attribute of the
// root or of the table element is written back, asking nothing.
TEST_F(TableFrameEditors, EveryKindOfNoteThatGoesIsNamedAndTheRootsAttributesStay) {
    for (const TEditor& e : Editors()) {
        if (e.table.Key_Col == No_Key_Col) continue;  // every element there is a row
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        const std::string rows = Rows_Element(e), root = Root_Of(e), head = e.head, tail = e.tail;
        dir.write("table.xml", e.file(2));
        dialogs.Shown.clear();
        ASSERT_EQ(Show_And_OK(*e.make()), mrOk) << e.name;
        const std::string written = dir.read("table.xml");
        auto words = [](const std::string& what) {
            return "\"table.xml\" holds " + what + ", which its editor does not keep";
        };
        // The root, and the table element where the rows stand in one, given an attribute.
        auto with_attribute = [](std::string xml, const std::string& element) {
            const std::size_t at = xml.find("<" + element);
            return xml.insert(at + 1 + element.size(), " Site=\"pump 3\"");
        };
        struct TCase {
            std::string what, file, note, kept;  // note: the question's words; kept: what OK writes
        };
        std::vector<TCase> cases = {
            {"a document type", "<!DOCTYPE " + root + ">\r\n" + e.file(2), words("the document type \"" + root + "\""), ""},
            {"an instruction and a comment before the root and a Notes element",
             "<?pi x?><!--c-->" + head + e.row(1) + e.row(2) + "<Notes>pump 3</Notes>" + tail,
             words("the processing instruction \"pi x\", the comment \"c\", the element \"Notes\" in \"" + rows + "\""),
             ""},
            {"an attribute of the root", with_attribute(e.file(2), root), "", with_attribute(written, root)},
        };
        if (rows != root)
            cases.push_back({"an attribute of the table element", with_attribute(e.file(2), rows), "",
                             with_attribute(written, rows)});
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.what);
            dir.write("table.xml", c.file);
            dialogs.Shown.clear();
            auto w = e.make();
            const int result = Show_And_OK(*w);
            if (c.note.empty()) {
                EXPECT_EQ(result, mrOk);
                EXPECT_TRUE(dialogs.Shown.empty());
                EXPECT_EQ(dir.read("table.xml"), c.kept);
                // Written back, it is no note: the next OK asks nothing and changes nothing.
                dialogs.Shown.clear();
                EXPECT_EQ(Show_And_OK(*e.make()), mrOk);
                EXPECT_TRUE(dialogs.Shown.empty());
                EXPECT_EQ(dir.read("table.xml"), c.kept);
                continue;
            }
            EXPECT_EQ(result, mrCancel);
            ASSERT_FALSE(dialogs.Shown.empty());
            EXPECT_EQ(dialogs.Shown.back().Answer, IDNO);
            EXPECT_EQ(dir.read("table.xml"), c.file);
            // The question names the notes, whether or not the show read the file whole.
            EXPECT_NE(StringToUtf8(dialogs.Shown.back().Text).find(c.note), std::string::npos)
                << StringToUtf8(dialogs.Shown.back().Text);
            if (dialogs.Shown.size() == 1u) {
                EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1980, {Utf8ToString(c.note), u"0", u"2"}));
            }
        }
    }
}

// An attribute a hand edit gave a row, which no column of its table writes
// on any model, is written back with its row: OK without a change asks
// nothing and leaves the file byte-identical. On a model that does not show
// a column another model writes (Format SNMP of the Modbus master on model
// 4), that column goes silently, as it always did.
TEST_F(TableFrameEditors, AnAttributeAHandEditGaveARowIsWrittenBackWithIt) {
    std::vector<TEditor> editors = Editors();
    for (const TEditor& e : Editors())
        if (&e.table == &SetAccess_Desc.Read.All) {
            TEditor snmp = e;  // the same editor on a model that writes Format SNMP
            snmp.name = "Modbus master on 18";
            snmp.model = 18;
            editors.push_back(snmp);
        }
    for (const TEditor& e : editors) {
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        dir.write("table.xml", e.file(2));
        dialogs.Shown.clear();
        ASSERT_EQ(Show_And_OK(*e.make()), mrOk) << e.name;
        const std::string written = dir.read("table.xml");
        // The attribute at the end of the first row, as the editors write a row's attributes in one line.
        auto with_attribute = [&written](const std::string& attribute) {
            std::string xml = written;
            const std::size_t at = xml.find("Mnemonic=\"m1\"");
            if (at == std::string::npos) return std::string();
            return xml.insert(at + std::string("Mnemonic=\"m1\"").size(), " " + attribute);
        };
        struct TCase {
            std::string what, file, kept;
        };
        std::vector<TCase> cases = {
            {"a row's note", with_attribute("Site=\"pump 3\""), with_attribute("Site=\"pump 3\"")},
            {"two notes of a row", with_attribute("Site=\"pump 3\" Checked=\"\""),
             with_attribute("Site=\"pump 3\" Checked=\"\"")},
        };
        // On 18 the row holds the column already.
        if (&e.table == &SetAccess_Desc.Read.All && e.model == 4)
            cases.push_back({"Format SNMP", with_attribute("Format_SNMP=\"Byte\""), written});
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.what);
            ASSERT_FALSE(c.file.empty()) << written;
            dir.write("table.xml", c.file);
            dialogs.Shown.clear();
            EXPECT_EQ(Show_And_OK(*e.make()), mrOk);
            EXPECT_TRUE(dialogs.Shown.empty());
            EXPECT_EQ(dir.read("table.xml"), c.kept);
        }
    }
}

// When the row that carries a hand edit's attribute is deleted, OK names
// the attribute in its question, No by default, and the file stays.
TEST_F(TableFrameEditors, DeletingTheRowThatCarriesAHandAttributeAsksFirst) {
    for (const TEditor& e : Editors()) {
        if (!Has_Row_Buttons(e)) continue;
        SCOPED_TRACE(e.name);
        Model_Code = e.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        dir.write("table.xml", e.file(2));
        dialogs.Shown.clear();
        ASSERT_EQ(Show_And_OK(*e.make()), mrOk);
        std::string file = dir.read("table.xml");
        const std::size_t at = file.find("Mnemonic=\"m1\"");
        ASSERT_NE(at, std::string::npos) << file;
        file.insert(at + std::string("Mnemonic=\"m1\"").size(), " Site=\"pump 3\"");
        dir.write("table.xml", file);
        dialogs.Shown.clear();
        auto w = e.make();
        dialogs.OnModalForm = [&](TCustomForm*) {
            dialogs.AnswerBox(IDYES);
            Press(*w, e.grid(*w), u"Btn_DelRow", 1);
            w->Btn_OK->Click();
            if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
        };
        EXPECT_EQ(w->ShowModal(), mrCancel);
        ASSERT_FALSE(dialogs.Shown.empty());
        EXPECT_EQ(dialogs.Shown.back().Answer, IDNO);
        EXPECT_NE(StringToUtf8(dialogs.Shown.back().Text).find("the attribute \"Site\" of a row"), std::string::npos)
            << StringToUtf8(dialogs.Shown.back().Text);
        EXPECT_EQ(dir.read("table.xml"), file);
    }
}

namespace {

// The comment each editor writes after its root on the model the table
// above shows it on.
std::string Version_Of(const TEditor& e) {
    const std::map<int, const char*> versions = {{0, "1.113"}, {1, "1.102"}, {4, "1.813"},  {6, "1.206"},
                                                 {7, "1.003"}, {8, "1.508"}, {11, "1.200"}, {16, "1.103"},
                                                 {22, "1.002"}};
    return versions.at(e.model);
}

// A row of the table above as the editors write it: every attribute in double quotes.
std::string Written_Row(const TEditor& e, int i) {
    std::string row = e.row(i);
    std::replace(row.begin(), row.end(), '\'', '"');
    return row;
}

// A file in the form its editor writes it: the rows, then the version comment.
std::string Written_File(const TEditor& e, const std::vector<std::string>& rows) {
    std::string s = e.head;
    for (const std::string& r : rows) s += r;
    return s + e.tail + "\r\n<!--SW_VERSION = " + Version_Of(e) + "-->\r\n";
}

// The row with its mnemonic changed, as the user types it.
std::string Renamed(std::string row) {
    const std::size_t at = row.find("Mnemonic=\"") + std::string("Mnemonic=\"").size();
    return row.replace(at, row.find('"', at) - at, "changed");
}

// A hand edit's note in the row: in its middle (after its first
// attribute), or at its end, as one typed after the editor's line.
std::string With_Note(std::string row, bool middle) {
    const std::size_t at = middle ? row.find('"', row.find('"') + 1) + 1 : row.rfind("/>");
    return row.insert(at, " Site=\"pump 3\"");
}

// The row's texts typed into data row `row` of the grid, column by column.
void Type_Row(TExColumnGrid* grid, const TTableDesc& table, int row, const std::string& xml) {
    TXmlDocument doc;
    doc.LoadFromUtf8(xml);
    for (const TColumnDesc& c : table.Columns)
        if (const std::optional<String> v = doc.DocumentElement().Attribute(c.Attribute))
            grid->SetCellEx(c.Col, row, *v);
}

int Mnemonic_Col(const TTableDesc& table) {
    for (const TColumnDesc& c : table.Columns)
        if (String(c.Attribute) == u"Mnemonic") return c.Col;
    return -1;
}

bool Has_Button(TTable_Editor_Form& w, const char16_t* name) {
    for (int i = 0; i < w.P_Button->ControlCount(); ++i)
        if (w.P_Button->Controls(i)->Name() == name) return true;
    return false;
}

// What the user does in the window before OK, on its first grid, and the
// rows of the file OK then writes (from the file's rows, the third of which
// carries the note), or the question it asks before the note goes.
struct TNoted_Case {
    const char* what;
    enum { Any, Row_Buttons, Paste } needs;
    // Each question of the row buttons (delete, paste over a row in use) is answered Yes.
    std::function<void(TTable_Editor_Form& w, TExColumnGrid* g, const TEditor& e, TScriptedDialogService& d)> act;
    std::function<std::vector<std::string>(std::vector<std::string> rows, const TEditor& e)> written;
    int lost = 0;  // rows the question counts as going; 0: OK asks nothing
};

const TNoted_Case Noted_Cases[] = {
    {"OK without a change", TNoted_Case::Any, [](auto&, auto*, const TEditor&, auto&) {},
     [](std::vector<std::string> rows, const TEditor&) { return rows; }},
    {"a row above it changed", TNoted_Case::Any,
     [](auto&, auto* g, const TEditor& e, auto&) { g->SetCellEx(Mnemonic_Col(e.table), 1, u"changed"); },
     [](std::vector<std::string> rows, const TEditor&) {
         rows[0] = Renamed(rows[0]);
         return rows;
     }},
    {"its row changed", TNoted_Case::Any,
     [](auto&, auto* g, const TEditor& e, auto&) { g->SetCellEx(Mnemonic_Col(e.table), 3, u"changed"); },
     [](std::vector<std::string> rows, const TEditor&) {
         rows[2] = Renamed(rows[2]);
         return rows;
     }},
    {"a row inserted above it", TNoted_Case::Row_Buttons,
     [](auto& w, auto* g, const TEditor& e, auto&) {
         Press(w, g, u"Btn_InsRow", 1);
         Type_Row(g, e.table, 1, e.row(9));
     },
     [](std::vector<std::string> rows, const TEditor& e) {
         rows.insert(rows.begin(), Written_Row(e, 9));
         return rows;
     }},
    {"a row above it deleted", TNoted_Case::Row_Buttons,
     [](auto& w, auto* g, const TEditor&, auto& d) {
         d.AnswerBox(IDYES);
         Press(w, g, u"Btn_DelRow", 1);
     },
     [](std::vector<std::string> rows, const TEditor&) {
         rows.erase(rows.begin());
         return rows;
     }},
    {"its row deleted, the row that takes its place changed", TNoted_Case::Row_Buttons,
     [](auto& w, auto* g, const TEditor& e, auto& d) {
         d.AnswerBox(IDYES);
         Press(w, g, u"Btn_DelRow", 3);
         g->SetCellEx(Mnemonic_Col(e.table), 3, u"changed");
     },
     [](std::vector<std::string> rows, const TEditor&) {
         rows.erase(rows.begin() + 2);
         rows[2] = Renamed(rows[2]);
         return rows;
     },
     2},  // the row deleted and the one renamed
    {"its row copied and pasted over the last", TNoted_Case::Paste,
     [](auto& w, auto* g, const TEditor&, auto& d) {
         Press(w, g, u"Btn_CopyRow", 3);
         d.AnswerBox(IDYES);
         Press(w, g, u"Btn_PasteRow", 5);
     },
     [](std::vector<std::string> rows, const TEditor&) {
         rows[4] = rows[0];  // the third row without its note
         return rows;
     }},
    {"the last row copied and pasted over it", TNoted_Case::Paste,
     [](auto& w, auto* g, const TEditor&, auto& d) {
         Press(w, g, u"Btn_CopyRow", 5);
         d.AnswerBox(IDYES);
         Press(w, g, u"Btn_PasteRow", 3);
     },
     [](std::vector<std::string> rows, const TEditor&) {
         rows[2] = rows[4];
         return rows;
     },
     1},  // the row pasted over
};

}  // namespace

// A note a hand edit gave a row (an attribute no column writes) stays on
// that row, whatever rows read alike around it and wherever the row buttons
// move it; OK without a change leaves the file byte for byte. When the row
// goes (deleted, a copy pasted over it), OK names the note in its question,
// No by default: No keeps the file and the window, Yes writes the rows shown.
TEST_F(TableFrameEditors, AHandNoteStaysOnItsOwnRowThroughEveryRowOperation) {
    for (const TEditor& e : Editors()) {
        for (bool middle : {false, true}) {
            Model_Code = e.model;
            std::filesystem::remove(dir.file("ParGen.xml"));
            // Rows 1 to 4 alike, the third with the note, row 5 of its own; a
            // table without a key writes every row of its grid, so its file holds them all.
            const int count = e.table.Key_Col == No_Key_Col ? e.grid_rows : 5;
            std::vector<std::string> rows;
            for (int i = 1; i <= count; ++i) rows.push_back(Written_Row(e, i <= 4 ? 1 : i));
            rows[2] = With_Note(rows[2], middle);
            const std::string file = Written_File(e, rows);
            for (const TNoted_Case& c : Noted_Cases) {
                SCOPED_TRACE(std::string(e.name) +
                             (middle ? ", the note amid its row: " : ", the note at its row's end: ") + c.what);
                if (c.needs == TNoted_Case::Row_Buttons && !Has_Row_Buttons(e)) continue;
                dir.write("table.xml", file);
                dialogs.Shown.clear();
                auto w = e.make();
                if (c.needs == TNoted_Case::Paste && !Has_Button(*w, u"Btn_PasteRow")) continue;
                const std::string written = Written_File(e, c.written(rows, e));
                int result = mrNone;
                dialogs.OnModalForm = [&](TCustomForm*) {
                    c.act(*w, e.grid(*w), e, dialogs);
                    EXPECT_EQ(dialogs.PendingAnswers(), 0) << "a row button asked nothing";
                    dialogs.Shown.clear();
                    w->Btn_OK->Click();
                    if (c.lost > 0) {
                        // No, the default: the file stays, and so does the window.
                        ASSERT_EQ(dialogs.Shown.size(), 1u);
                        const String note = u"\"table.xml\" holds the attribute \"Site\" of a row in \"" +
                                            Utf8ToString(Rows_Element(e)) + u"\", which its editor does not keep";
                        EXPECT_EQ(dialogs.Shown[0].Text,
                                  Lang_Message(1980, {note, IntToStr(c.lost), IntToStr(count)}));
                        EXPECT_EQ(dialogs.Shown[0].Answer, IDNO);
                        EXPECT_EQ(w->ModalResult(), mrNone);
                        EXPECT_EQ(dir.read("table.xml"), file);
                        dialogs.AnswerBox(IDYES);
                        w->Btn_OK->Click();
                    }
                    result = w->ModalResult();
                    if (result == mrNone) w->Btn_Cancel->Click();
                };
                w->ShowModal();
                EXPECT_EQ(result, mrOk) << (dialogs.Shown.empty() ? "" : StringToUtf8(dialogs.Shown.back().Text));
                EXPECT_EQ(dialogs.Shown.size(), c.lost > 0 ? 2u : 0u);
                EXPECT_EQ(dir.read("table.xml"), written);
            }
        }
    }
}

namespace {

// An editor whose file follows another's rows by position (the byte maps
// the frames, the offsets the slaves), with what its window shows and a
// file of its in the form it writes it, notes of a hand edit on the root,
// on the elements that stand for a slave and its byte lists, and in the
// middle of rows alike.
struct TFollowing {
    const char* name;
    std::function<void(TTable_Editor_Form& w)> change;  // a value changed in the window
    std::string file;                                   // as written, the notes in it
    std::string changed;                                // as OK writes it after the change
    std::string going;      // a file whose last row, with a note, lies beyond what the window shows
    std::string kept;       // what Yes writes of it
    std::string where;      // the element the row that goes stands in
    int question;           // what OK asks before that row goes
    int held;               // the rows it holds
};

std::string Map_File(const std::string& root, const std::vector<std::string>& rows) {
    std::string s = "<" + root + ">";
    for (const std::string& r : rows) s += r;
    return s + "</" + root.substr(0, root.find(' ')) + ">\r\n<!--SW_VERSION = 1.113-->\r\n";
}

std::string Map_Row(const std::string& note = "") {
    std::string r = "<row";
    for (int n = 1; n <= 8; ++n) r += " B" + N(n) + "=\"" + (n == 1 ? "65535\"" + note : std::string("65535\""));
    return r + "/>";
}

TFollowing Following_Map(bool send) {
    const std::string root = send ? "Send_Frames_Info" : "Receive_Frames_Info";
    const std::string noted = Map_Row(" Site=\"pump 3\"");
    std::string changed_row = Map_Row();
    changed_row.replace(changed_row.find("65535"), 5, "7");
    return {send ? "CAN send byte map" : "CAN receive byte map",
            [](TTable_Editor_Form& w) { dynamic_cast<TByte_Map_Form&>(w).Map.Data_arr[0].PosB[0] = 7; },
            Map_File(root + " Site=\"bench 2\"", {Map_Row(), noted, Map_Row()}),
            Map_File(root + " Site=\"bench 2\"", {changed_row, noted, Map_Row()}),
            Map_File(root, {Map_Row(), noted, Map_Row(), Map_Row(" Site=\"spare\"")}),
            Map_File(root, {Map_Row(), noted, Map_Row()}),
            root,
            1367,
            4};
}

TFollowing Following_Offsets() {
    // The slave of the network beside it has three input bytes and no output byte.
    const std::string none = "<row Offset=\"None\" Mnemonic=\"\"/>";
    auto file = [](const std::string& in, bool notes) {
        return std::string(notes ? "<Define_Offset Site=\"a\"><Nodo_DNET Site=\"b\"><ByteIN Site=\"c\">"
                                 : "<Define_Offset><Nodo_DNET><ByteIN>") +
               in + (notes ? "</ByteIN><ByteOUT Site=\"e\"/>" : "</ByteIN><ByteOUT/>") +
               "</Nodo_DNET></Define_Offset>\r\n<!--SW_VERSION = 1.102-->\r\n";
    };
    const std::string noted = "<row Offset=\"None\" Site=\"d\" Mnemonic=\"\"/>";
    return {"DeviceNet offsets",
            [](TTable_Editor_Form& w) { dynamic_cast<TFDefOffset&>(w).ACG_ByteIN->SetCellEx(2, 1, u"changed"); },
            file(none + noted + none, true),
            file("<row Offset=\"None\" Mnemonic=\"changed\"/>" + noted + none, true),
            file(none + noted + none + "<row Offset=\"None\" Mnemonic=\"\" Site=\"spare\"/>", false),
            file(none + noted + none, false),
            "ByteIN",
            1368,
            4};
}

}  // namespace

// The editors whose rows follow another file's by position keep a hand
// edit's notes at their places: on the root, on a slave's node and its byte
// lists, and in rows alike. OK without a change leaves the file byte for
// byte, a value changed leaves the notes where they are, and a row that goes
// (beyond the frames, beyond a slave's bytes) is asked about, No by default,
// naming its note.
TEST_F(TableFrameEditors, TheNotesOfTheMapsAndOffsetsStayAtTheirPlaces) {
    const TWriter* writers[] = {&Writers()[Editors().size()], &Writers()[Editors().size() + 1],
                                &Writers()[Editors().size() + 2]};
    const TFollowing following[] = {Following_Map(false), Following_Map(true), Following_Offsets()};
    for (std::size_t i = 0; i < 3; ++i) {
        const TWriter& wr = *writers[i];
        const TFollowing& f = following[i];
        ASSERT_EQ(wr.name, f.name);
        Model_Code = wr.model;
        std::filesystem::remove(dir.file("ParGen.xml"));
        wr.beside(dir);
        const struct {
            const char* what;
            std::string file, written;
            bool change, goes;
        } cases[] = {
            {"OK without a change", f.file, f.file, false, false},
            {"a value changed", f.file, f.changed, true, false},
            {"a row with a note goes", f.going, f.kept, false, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.what);
            dir.write("table.xml", c.file);
            dialogs.Shown.clear();
            auto w = wr.make();
            const bool goes = c.goes;
            dialogs.OnModalForm = [&](TCustomForm*) {
                if (c.change) f.change(*w);
                w->Btn_OK->Click();
                if (goes) {
                    ASSERT_EQ(dialogs.Shown.size(), 1u);
                    const String path = S(dir.file("table.xml"));
                    EXPECT_EQ(dialogs.Shown[0].Text,
                              u"\"table.xml\" holds the attribute \"Site\" of a row in \"" + Utf8ToString(f.where) +
                                  u"\", which its editor does not keep. " +
                                  Lang_Message(f.question, {path, u"1", IntToStr(f.held)}));
                    EXPECT_EQ(dialogs.Shown[0].Answer, IDNO);
                    EXPECT_EQ(w->ModalResult(), mrNone);
                    EXPECT_EQ(dir.read("table.xml"), c.file);
                    dialogs.AnswerBox(IDYES);
                    w->Btn_OK->Click();
                }
                if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
            };
            EXPECT_EQ(w->ShowModal(), mrOk);
            EXPECT_EQ(dialogs.Shown.size(), goes ? 2u : 0u);
            EXPECT_EQ(dir.read("table.xml"), c.written);
        }
    }
}
