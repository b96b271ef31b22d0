// A row whose key attribute is missing reads alike at every door of its
// table file: where the table's editor gives the key no default, the editor
// cannot load the row (its show stops there with the conversion message and
// the rows above it), and the image builder and each description writer that
// reads the table refuse the file naming the file, the row and the attribute
// in the same words; where the editor loads a missing key as empty, the row
// ends the table at every door alike.
#include "BuilderWords.h"
#include "DescFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UEds.h"
#include "descfiles/UGSDML.h"
#include "descfiles/USNMP_MIB.h"
#include "framework/Dialogs.h"
#include "image/MainParamBlock.h"
#include "tables/UReceiveJ1939.h"
#include "tables/USNMP_Trap_Access.h"
#include "tables/USet_PDO_Access.h"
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

// How one writer takes the table: the rows it describes, or its refusal.
enum class TWriter { EDS, GSDML, MIB };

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
};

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
    }
    // The sentence of the writer that refuses a table file.
    static int Sentence(TWriter w) { return w == TWriter::EDS ? 1376 : w == TWriter::GSDML ? 1375 : 1377; }

    std::vector<TKeyCase> Cases() {
        const std::string pdo = CANopen_Root;
        auto eds = [this](int& count) {
            return [this, &count] {
                Write_EDS_File(P("out.eds"));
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
                 Write_EDS_File(P("out.eds"));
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
        };
    }

    TScriptedDialogService dialogs;
};

}  // namespace

TEST_F(KeyRows, ARowWithoutItsKeyIsRefusedOrEndsItsTableAtEveryDoorAlike) {
    for (const TKeyCase& c : Cases()) {
        SCOPED_TRACE(c.What);
        Model_Code = c.Model;
        for (const char* f : {"PDO_CANopen.xml", "SDO_Server_CANopen.xml", "J1939_Rec_Frames.xml", "SNMP_Trap.xml"})
            std::filesystem::remove(dir.file(f));
        Table(c.File, c.Root, c.Body);
        const std::string file = dir.read(c.File);

        // The editor: its show stops at the row, or loads the key as empty.
        std::unique_ptr<TForm> editor = c.Editor();
        dialogs.Shown.clear();
        // The checks inside the window, which closes after them whatever they find.
        auto inside = [&] {
            if (c.Refused.empty()) {
                EXPECT_TRUE(dialogs.Shown.empty()) << StringToUtf8(dialogs.Shown.front().Text);
            } else {
                ASSERT_EQ(dialogs.Shown.size(), 1u);
                EXPECT_EQ(dialogs.Shown[0].Text, String(Missing_Attribute_Text));
            }
            TExColumnGrid* grid = c.Grid(*editor);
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
            try {
                if (c.Described) c.Described();
                else Write_EDS_File(P("out.eds"));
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
