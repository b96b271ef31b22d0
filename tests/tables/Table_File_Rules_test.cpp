// The editors' checks run over a table file as it stands, as the image
// builder runs them: the refusal carries the editor's own message and names
// the row, attribute and text; rows past the editor's grid and attributes the
// editor would have needed are judged too.
#include "tables/Table_File_Rules.h"

#include "framework/SysUtils.h"
#include "shell/Table_Key_Rows.h"
#include "shell/ULanguage.h"
#include "support/TempDir.h"
#include "tables/PGN_Receive.h"
#include "tables/PGN_Transmit.h"
#include "tables/UReceiveJ1939.h"
#include "tables/UReceiveNMEA.h"
#include "tables/USNMP_Trap_Access.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Server_Access.h"
#include "tables/UTransmitJ1939.h"
#include "tables/UTransmitNMEA.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A Modbus read row that the editor accepts: one Holding Register point at address 0. The cases
// below start from it and change only NPoint, or drop it.
const std::string Read_Row =
    R"(Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="100" MaxError="1" Position="0" Bit="0" Mnemonic="m")";

// Wraps each attribute string as a row element inside Modbus_Read and adds an empty Modbus_Write
// table, so the given reads are the only rows to judge.
std::string Requests(const std::vector<std::string>& reads) {
    std::string xml = "<EtherNetIP_to_Modbus><Modbus_Read>";
    for (const std::string& r : reads) xml += "<row " + r + "/>";
    return xml + "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>";
}

// Writes the XML over ModbusM_SetAccess.xml in the temporary directory, replacing the previous
// case's file, then runs the rule on that path. The result is empty when the file is not refused.
TRow_Check Judge(const TempDir& dir, const std::string& xml) {
    dir.write("ModbusM_SetAccess.xml", xml);
    return ModbusM_SetAccess_Refusal(Utf8ToString(dir.file("ModbusM_SetAccess.xml")), 4, String());
}

}  // namespace

// The expected messages are compared as literal English text, so the default texts are loaded
// first.
TEST(TableFileRules, ARefusalNamesRowAttributeAndTextWithTheEditorsMessage) {
    Load_Default_Texts();
    TempDir dir;
    struct TCase {
        const char* What;
        std::vector<std::string> Reads;
        int Row;
        std::string Attribute, Value, Message;
    };
    // Six hundred accepted rows, the last raised to NPoint 126. That is one above the 125 the
    // message allows for register reads, so only row 600 breaks a rule.
    std::vector<std::string> many(600, Read_Row);
    many.back() = R"(Slave_ID="1" Type="Holding Register" Address="0" NPoint="126" PollTime="100" MaxError="1" Position="0" Bit="0" Mnemonic="m")";
    // The third case is a Coil Status row with no NPoint. Its refusal names NPoint with an empty
    // value and the coil range 1 to 2000, so a missing attribute is judged like a bad one rather
    // than skipped.
    const TCase cases[] = {
        {"a register read of 126 points", {Read_Row, many.back()}, 2, "NPoint", "126",
         "Error row 2!! [Modbus Read] NPoint must be between 1 and 125"},
        {"a row past the 512 the window shows", many, 600, "NPoint", "126",
         "Error row 600!! [Modbus Read] NPoint must be between 1 and 125"},
        {"an attribute the editor needs, missing", {R"(Slave_ID="1" Type="Coil Status" Address="0" PollTime="1" MaxError="0" Position="0" Bit="0")"},
         1, "NPoint", "", "Error row 1!! [Modbus Read] NPoint must be between 1 and 2000"},
    };
    // Every case rewrites the same file name. SCOPED_TRACE tags any failure with the case's What.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TRow_Check r = Judge(dir, Requests(c.Reads));
        // An ASSERT here returns from the whole test, so the cases after a missing refusal are not
        // run.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(StringToUtf8(r->Root), "EtherNetIP_to_Modbus");
        EXPECT_EQ(StringToUtf8(r->Table), "Modbus_Read");
        EXPECT_EQ(r->Row, c.Row);
        EXPECT_EQ(StringToUtf8(r->Attribute), c.Attribute);
        EXPECT_EQ(StringToUtf8(r->Value), c.Value);
        EXPECT_EQ(StringToUtf8(r->Message), c.Message);
    }
}

// None of these four inputs is refused: a row the editor takes, a file cut off mid-element, a root
// without its tables, and a path never written.
TEST(TableFileRules, WhatTheBuilderReportsItselfIsNoRefusalHere) {
    TempDir dir;
    EXPECT_FALSE(Judge(dir, Requests({Read_Row})).has_value()) << "a row its editor takes";
    EXPECT_FALSE(Judge(dir, "<EtherNetIP_to_Modbus><Modbus_Read>").has_value()) << "a malformed file";
    EXPECT_FALSE(Judge(dir, "<EtherNetIP_to_Modbus/>").has_value()) << "a file without its tables";
    EXPECT_FALSE(ModbusM_SetAccess_Refusal(Utf8ToString(dir.file("none.xml")), 4, String()).has_value()) << "no file";
}

namespace {

// Null becomes "(none)", so a null text and an empty one stay distinct when compared.
String Text_Of(const char16_t* text) { return text ? String(text) : String(u"(none)"); }

}  // namespace

// The description writers cannot see the editors' tables: they read the
// files through the shell's account of each table, which must be the
// editor's own (its element, key, trimming, header, lead, and every
// attribute with its default and whether it can fill a row).
TEST(TableFileRules, TheReadersOutsideTheTablesKnowEachTableAsItsEditorDescribesIt) {
    // Each case pairs the shell's key table for a file with the editor's table description and the
    // lead the editor uses.
    const struct {
        const char* What;
        const TKey_Table& Shell;
        const TTableDesc& Editor;
        int Lead;
    } cases[] = {
        {"J1939 receive", J1939_Rec_Frames_Rows, J1939_Receive_Table, J1939_Receive_Rules.Lead},
        {"J1939 transmit", J1939_Send_Frames_Rows, J1939_Transmit_Table, J1939_Transmit_Rules.Lead},
        {"NMEA 2000 receive", NMEA_Rec_Frames_Rows, NMEA_Receive_Table, NMEA_Receive_Rules.Lead},
        {"NMEA 2000 transmit", NMEA_Send_Frames_Rows, NMEA_Transmit_Table, NMEA_Transmit_Rules.Lead},
        {"PDO receive", PDO_Receive_Rows, PDO_Receive_Table, PDO_Editor.Lead},
        {"PDO transmit", PDO_Transmit_Rows, PDO_Transmit_Table, PDO_Editor.Lead},
        {"SDO server read", SDO_Server_Read_Rows, SDO_Server_Read_Table, SDO_Server_Editor.Lead},
        {"SDO server write", SDO_Server_Write_Rows, SDO_Server_Write_Table, SDO_Server_Editor.Lead},
        {"SNMP read map", SNMP_Read_Rows, SNMP_Read_Table, SNMP_Lead_Text},
        {"SNMP write map", SNMP_Write_Rows, SNMP_Write_Table, SNMP_Lead_Text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Text_Of(c.Shell.Container), Text_Of(c.Editor.Container));
        // The shell's key must match the attribute of the editor column at Key_Col. A null result
        // means Key_Col points at no column.
        const TColumnDesc* key = Column_At(c.Editor, c.Editor.Key_Col);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(String(c.Shell.Key), String(key->Attribute));
        EXPECT_EQ(c.Shell.Trimmed, c.Editor.Key_Trimmed);
        EXPECT_EQ(c.Shell.Key_Header, key->Header_Text);
        EXPECT_EQ(c.Shell.Lead, c.Lead);
        // Equal sizes are asserted first, so the index loop below stays inside both lists.
        ASSERT_EQ(c.Shell.Cells.size(), c.Editor.Columns.size());
        for (std::size_t i = 0; i < c.Shell.Cells.size(); ++i) {
            const TKey_Cell& cell = c.Shell.Cells[i];
            const TColumnDesc& column = c.Editor.Columns[i];
            EXPECT_EQ(String(cell.Attribute), String(column.Attribute)) << i;
            EXPECT_EQ(Text_Of(cell.Missing), Text_Of(column.Missing_Default)) << i;
            // A shell cell fills a row exactly when the editor's column is not a check box.
            EXPECT_EQ(cell.Fills, column.Kind != TColKind::CheckBox) << i;
        }
    }
}

namespace {

// Builds a frames file whose Cob_Id runs from 1 to rows, with every other attribute fixed. For
// example, 3 gives Cob_Id 1, 2 and 3.
std::string CAN_Frames(const char* root, const char* table, int rows) {
    std::string xml = std::string("<") + root + "><" + table + ">";
    for (int i = 1; i <= rows; ++i)
        xml += "<row Cob_Id=\"" + std::to_string(i) +
               R"x(" Type="2.0A (11 bits)" Dimension="1" TimeOut="100" Send_Type="On Timer" Timer_Send="100" Mnemonic=""/>)x";
    return xml + "</" + table + "></" + root + ">";
}

}  // namespace

// The converter holds the receive and send frames in one table: each file is
// judged with the other's frames as they stand, a missing one counting none,
// and the first of its own rows past the limit is refused, its key named.
TEST(TableFileRules, EachCANFramesFileCountsTheOtherDirectionsFramesOnDisk) {
    Load_Default_Texts();
    TempDir dir;
    const String receive = Utf8ToString(dir.file("CAN_Rec_Frames.xml"));
    const String send = Utf8ToString(dir.file("CAN_Send_Frames.xml"));
    const String none = Utf8ToString(dir.file("none.xml"));
    const std::string limit =
        "!! With this row the file holds more than 1024 CAN frames (receive and send together), the most the converter holds";
    // 525 receive frames plus 499 send frames make 1024, exactly the limit, so neither file is
    // refused.
    dir.write("CAN_Rec_Frames.xml", CAN_Frames("PROFINET_to_Receive_CAN", "Receive_Frames", 525));
    dir.write("CAN_Send_Frames.xml", CAN_Frames("PROFINET_to_Send_CAN", "Send_Frames", 499));
    EXPECT_FALSE(CAN_Rec_Frames_Refusal(receive, send).has_value()) << "1024 together";
    EXPECT_FALSE(CAN_Send_Frames_Refusal(send, receive).has_value()) << "1024 together";

    // With 500 send frames the total is 1025. The receive file may then hold 1024 − 500 = 524
    // rows, so its row 525 is refused. The send file may hold 1024 − 525 = 499 rows, so its row
    // 500 is refused.
    dir.write("CAN_Send_Frames.xml", CAN_Frames("PROFINET_to_Send_CAN", "Send_Frames", 500));
    const TRow_Check r = CAN_Rec_Frames_Refusal(receive, send);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(StringToUtf8(r->Table), "Receive_Frames");
    EXPECT_EQ(r->Row, 525);
    EXPECT_EQ(StringToUtf8(r->Attribute), "Cob_Id");
    EXPECT_EQ(StringToUtf8(r->Value), "525");
    EXPECT_EQ(StringToUtf8(r->Message), "Error row 525" + limit);
    const TRow_Check s = CAN_Send_Frames_Refusal(send, receive);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(StringToUtf8(s->Table), "Send_Frames");
    EXPECT_EQ(s->Row, 500);

    // A missing other file counts as no frames: 525 or 500 alone stay under 1024.
    EXPECT_FALSE(CAN_Rec_Frames_Refusal(receive, none).has_value()) << "no send file";
    EXPECT_FALSE(CAN_Send_Frames_Refusal(send, none).has_value()) << "no receive file";
    // The frames below an empty key are no frames of the converter's.
    std::string gap = CAN_Frames("PROFINET_to_Send_CAN", "Send_Frames", 500);
    // The 12 characters replaced are exactly Cob_Id="400". Blanking it leaves 399 send frames
    // counted, and 525 + 399 = 924 stays under the limit.
    gap.replace(gap.find("Cob_Id=\"400\""), 12, "Cob_Id=\"\"");
    dir.write("CAN_Send_Frames.xml", gap);
    EXPECT_FALSE(CAN_Rec_Frames_Refusal(receive, send).has_value()) << "399 send frames up to the empty key";
}
