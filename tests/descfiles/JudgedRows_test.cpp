// A description writer takes a table file's rows as the file's editor and
// Update Device take them: a row the editor refuses in a column the writer
// does not describe (a time, an address, a width of bits) still stops the
// writer, in the builder's words, and no file is written; the same file with
// that row mended is described and built. The writers reach the editors'
// checks themselves: this program is the libraries alone, started by nothing.
#include "BuilderWords.h"
#include "CheckedEds.h"
#include "DescFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UEds.h"
#include "descfiles/UGSDML.h"
#include "descfiles/USNMP_MIB.h"
#include "tables/Table_File_Rules.h"

#include <filesystem>
#include <functional>

namespace {

const std::string PDO_Addresses = R"( Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Address_B5="" Address_B6="" Address_B7="" Address_B8="")";
const std::string SDO_Tail = R"( Address_B2="" Address_B3="" Address_B4="" Mnemonic=""/>)";
const std::string J1939_Tail = R"( TP="N" TP_Start="0" TP_NByte="8" Delete="N" Mnemonic=""/>)";
const std::string SNMP_Head = R"(<row Enable="Y" Community_Name="public" Description="a" Type="Int" On_Change="N" On_Command="N")";
const std::string SNMP_Tail = R"( Position="1" Bit="0" IP_Address="1.2.3.4" Conversion="None" Mnemonic=""/>)";

enum class TWriter { EDS, GSDML, MIB };

struct TJudgedCase {
    const char* What;
    int Model;
    TWriter Writer;
    std::string File, Root;
    std::string Refused, Mended;  // the body with the refused row, and with it mended
};

// The check the file's editor runs at OK.
TRow_Check Editor_Verdict(const std::string& file, int model) {
    if (file == "PDO_CANopen.xml") return PDO_Refusal(Path_PDO_CANopen, Path_ParGen);
    if (file == "SDO_Server_CANopen.xml") return SDO_Server_Refusal(Path_SDO_Server_CANopen, Path_ParGen);
    if (file == "J1939_Rec_Frames.xml") return J1939_Rec_Frames_Refusal(Path_J1939_Rec_Frames);
    return SNMP_Trap_Refusal(Path_SNMP_Trap, model, Path_ParGen);
}

class JudgedRows : public DescProject {
protected:
    // The writer's sentence around the words that name a refused row.
    static int Sentence(TWriter w) { return w == TWriter::EDS ? 1376 : w == TWriter::GSDML ? 1375 : 1377; }

    void Describe(TWriter w) {
        switch (w) {
            case TWriter::EDS: Write_Checked_EDS(P("out.eds")); break;
            case TWriter::GSDML: Read_GSDML_Sizes_J1939(); break;
            case TWriter::MIB: Read_SNMP_Trap_For_MIB(); break;
        }
    }
};

const TJudgedCase Cases[] = {
    {"a receive PDO's time-out past its editor's", 24, TWriter::EDS, "PDO_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
     "<Receive_PDO><row COB-ID=\"0x181\" Dimension=\"1\"" + PDO_Addresses +
         " TimeOut=\"100000001\" Mnemonic=\"\"/></Receive_PDO><Transmit_PDO/>",
     "<Receive_PDO><row COB-ID=\"0x181\" Dimension=\"1\"" + PDO_Addresses +
         " TimeOut=\"5\" Mnemonic=\"\"/></Receive_PDO><Transmit_PDO/>"},
    {"an SDO object's byte past the area", 24, TWriter::EDS, "SDO_Server_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
     "<SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\" Address_B1=\"2000\"" + SDO_Tail +
         "</SDO_Read><SDO_Write/>",
     "<SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\" Address_B1=\"9\"" + SDO_Tail + "</SDO_Read><SDO_Write/>"},
    {"a J1939 group's source address past 255", 6, TWriter::GSDML, "J1939_Rec_Frames.xml", "Receive_J1939",
     "<row DP=\"0\" PGN=\"1\" SA=\"300\"" + J1939_Tail, "<row DP=\"0\" PGN=\"1\" SA=\"30\"" + J1939_Tail},
    {"an SNMP integer of 999 bits", 15, TWriter::MIB, "SNMP_Trap.xml", "SNMP_Trap",
     "<SNMP_Trap_Read>" + SNMP_Head + " On_Timer=\"Y\" Time=\"100\" NumBits=\"999\"" + SNMP_Tail +
         "</SNMP_Trap_Read><SNMP_Trap_Write/>",
     "<SNMP_Trap_Read>" + SNMP_Head + " On_Timer=\"Y\" Time=\"100\" NumBits=\"16\"" + SNMP_Tail +
         "</SNMP_Trap_Read><SNMP_Trap_Write/>"},
};

}  // namespace

TEST_F(JudgedRows, AWriterRefusesARowItsEditorRefusesInTheBuildersWords) {
    for (const TJudgedCase& c : Cases) {
        SCOPED_TRACE(c.What);
        Model_Code = c.Model;
        for (const char* f :
             {"PDO_CANopen.xml", "SDO_Server_CANopen.xml", "J1939_Rec_Frames.xml", "SNMP_Trap.xml", "out.eds"})
            std::filesystem::remove(dir.file(f));

        Table(c.File, c.Root, c.Refused);
        const std::string words = Builder_Words(c.Model);
        ASSERT_NE(words, "(built)");
        const TRow_Check editor = Editor_Verdict(c.File, c.Model);
        ASSERT_TRUE(editor);
        EXPECT_EQ(StringToUtf8(Row_Refusal_Words(P(c.File), *editor)), words);
        try {
            Describe(c.Writer);
            ADD_FAILURE() << "described";
        } catch (const EDescFileError& e) {
            EXPECT_EQ(e.Message(), Lang_Message(Sentence(c.Writer), {Utf8ToString(words)}));
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.eds")));

        Table(c.File, c.Root, c.Mended);
        EXPECT_FALSE(Editor_Verdict(c.File, c.Model));
        EXPECT_EQ(Builder_Words(c.Model), "(built)");
        EXPECT_NO_THROW(Describe(c.Writer));
    }
}
