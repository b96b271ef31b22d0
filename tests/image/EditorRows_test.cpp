// "Update Device" builds what the table editors accept and refuses what they
// refuse: for each table file the builder reads, a row at one of its editor's
// limits builds and writes its banks, and the same row just beyond is refused
// with the file, row, attribute, value and the editor's own message, leaving
// the banks of the earlier build as they were.
#include "ImageFixture.h"
#include "MBusImageFixture.h"

#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/SysUtils.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "tables/CAN_Frame_Editor.h"
#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"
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

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <map>

namespace {

// base with attribute's value replaced (or added when base lacks it).
std::string Set(std::string base, const std::string& attribute, const std::string& value) {
    // Set replaces a value only where the attribute opens the text or follows a space, so "ID" is
    // not taken from inside "Slave_ID"; otherwise it appends the attribute. For Set(slave, "ID",
    // "6") the key ID=" is found at 0, and 5 becomes 6.
    const std::string key = attribute + "=\"";
    std::size_t at = base.find(key);
    if (at == std::string::npos || (at > 0 && base[at - 1] != ' ')) return base + " " + key + value + "\"";
    at += key.size();
    // The value runs to the next quote, so an empty value gives an attribute of "" and a value of
    // blanks keeps its blanks, as the end-row cases need.
    return base.replace(at, base.find('"', at) - at, value);
}

// The row templates below are rows each editor takes as they stand; the tests change single
// attributes of them with Set.
const std::string Modbus_Read = R"(Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="100" MaxError="1" Position="0" Bit="0" Swap="N" Swap_Word="N" Mnemonic="m")";
const std::string Modbus_Write = R"(Slave_ID="1" Type="Holding Register" Address="0" NPoint="1" PollTime="0" OnChange="N" MaxError="0" Position="0" Bit="0" Swap="N" Swap_Word="N" Force_F16="N" Mnemonic="m")";
// A TCP read is a serial read preceded by the slave's address and port.
const std::string TCP_Read = R"(IP_Address="10.0.0.2" Port="502" )" + Modbus_Read;
const std::string CAN_Frame = R"x(Cob_Id="1" Type="2.0A (11 bits)" Dimension="1" TimeOut="100" Mnemonic="f")x";
const std::string SDO_Object = R"(Index="8192" SubIndex="0" NByte="1" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Mnemonic="")";
const std::string PDO_Receive = R"(COB-ID="0x181" Dimension="1" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Address_B5="" Address_B6="" Address_B7="" Address_B8="" TimeOut="0" Mnemonic="")";
const std::string SDO_Request = R"(Device_ID="2" Index="8192" SubIndex="0" NByte="1" Poll_Time="100" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Mnemonic="")";
const std::string Guarded_Node = R"(NodeID="1" GuardTime="100" LifeTimeFactor="1" Mnemonic="")";
const std::string J1939_Send = R"(Priority="6" DP="0" PGN="1" SA="0" TP_NByte="8" On_Request="N" On_Data_Change="N" On_Timer="Y" SendTimer="100" Mnemonic="")";
const std::string NMEA_Receive = R"(PGN="130306" SA="1" TP="N" FP="Y" TP_Start="0" TP_NByte="8" Delete="N" Mnemonic="")";
const std::string SNMP_Read = R"(Enable="Y" Community_Name="public" Type="Int" On_Change="N" On_Command="N" On_Timer="Y" Time="100" Position="1" Bit="0" NumBits="8" IP_Address="1.2.3.4" Conversion="None" Mnemonic="")";

// Each row becomes a self-closing element, named "row" unless another name is given; no rows give
// an empty string.
std::string Rows_Xml(const std::vector<std::string>& rows, const char* element = "row") {
    std::string xml;
    for (const std::string& r : rows) xml += std::string("<") + element + " " + r + "/>";
    return xml;
}

// A Modbus master file holds a read table and a write table under the converter's root element.
std::string Modbus_File(const std::string& root, const std::vector<std::string>& reads,
                        const std::vector<std::string>& writes) {
    return "<" + root + "><Modbus_Read>" + Rows_Xml(reads) + "</Modbus_Read><Modbus_Write>" + Rows_Xml(writes) +
           "</Modbus_Write></" + root + ">";
}

// One DeviceNet node whose first input byte takes the given offset, whose second maps nothing, and
// whose single output byte sits at 0.
std::string DefOff_File(const std::string& inOffset) {
    return R"(<Define_Offset><Nodo_DNET><ByteIN><row Offset=")" + inOffset +
           R"(" Mnemonic="b0"/><row Offset="None" Mnemonic="b1"/></ByteIN>)"
           R"(<ByteOUT><row Offset="0" Mnemonic=""/></ByteOUT></Nodo_DNET></Define_Offset>)";
}

// One table-editor limit: the files to write with "{v}" set first to At_Limit and then to Beyond,
// and the pieces the refusal message is put together from.
struct TLimitCase {
    const char* Name;
    // The model code the project fixture is made for.
    int Model;
    std::map<std::string, std::string> Files;  // "{v}" stands for the value
    std::string At_Limit, Beyond;
    std::string Where;           // file and row as the message gives them
    // The attribute as the refusal quotes it, spelled as in the file.
    std::string Attribute;
    std::string Editor_Message;  // with the beyond value
    std::string Field_Message = {};  // where the image's field refuses the value first: what it says
};

// Every "{v}" is replaced, so a value may appear several times in a file.
std::string With_Value(std::string text, const std::string& value) {
    for (std::size_t at; (at = text.find("{v}")) != std::string::npos;) text.replace(at, 3, value);
    return text;
}

std::vector<TLimitCase> Limit_Cases() {
    // The converters' root elements for these models' Modbus and SDO files.
    const std::string serial = "EtherNetIP_to_Modbus";
    const std::string tcp = "PROFINET_Master_to_Modbus_TCP_Master";
    const std::string sdo = "EtherNetIP_to_SDO_CANopen";
    // The Position case writes a 100-byte area into ParGen.xml beside the table, so a one-point
    // register read at 98 ends on its last byte and one at 99 runs past it. The DeviceNet offset
    // and CAN byte-map cases also write the slaves or frames the mapped file belongs to, and only
    // the mapped value changes. The DeviceNet ID and DMX cases are refused by the image's own
    // field check, in that check's words.
    return {
        {"a register read of 125 points", 4,
         {{"ModbusM_SetAccess.xml", Modbus_File(serial, {Set(Modbus_Read, "NPoint", "{v}")}, {})}}, "125", "126",
         R"("ModbusM_SetAccess.xml": row 1 of "Modbus_Read")", "NPoint",
         "Error row 1!! [Modbus Read] NPoint must be between 1 and 125"},
        {"a coil read of 2000 points", 25,
         {{"ModbusM_SetAccess.xml",
           Modbus_File(serial, {Set(Set(Modbus_Read, "Type", "Coil Status"), "NPoint", "{v}")}, {})}},
         "2000", "2001", R"("ModbusM_SetAccess.xml": row 1 of "Modbus_Read")", "NPoint",
         "Error row 1!! [Modbus Read] NPoint must be between 1 and 2000"},
        {"the second register write of 123 points", 4,
         {{"ModbusM_SetAccess.xml", Modbus_File(serial, {Modbus_Read}, {Modbus_Write, Set(Modbus_Write, "NPoint", "{v}")})}},
         "123", "124", R"("ModbusM_SetAccess.xml": row 2 of "Modbus_Write")", "NPoint",
         "Error row 2!! [Modbus Write] NPoint must be between 1 and 123"},
        {"a read from slave 247", 18,
         {{"ModbusM_SetAccess.xml", Modbus_File(serial, {Set(Modbus_Read, "Slave_ID", "{v}")}, {})}}, "247", "248",
         R"("ModbusM_SetAccess.xml": row 1 of "Modbus_Read")", "Slave_ID",
         "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"},
        {"a read polled every 100000000 ms", 30,
         {{"ModbusM_SetAccess.xml", Modbus_File(serial, {Set(Modbus_Read, "PollTime", "{v}")}, {})}}, "100000000",
         "100000001", R"("ModbusM_SetAccess.xml": row 1 of "Modbus_Read")", "PollTime",
         "Error row 1!! [Modbus Read] Poll Time must be between 1 and 100000000"},
        {"a read filling the last byte of a 100-byte input area", 4,
         {{"ParGen.xml", "<Par_Gen><MODBUS_MASTER_NB_OUT>100</MODBUS_MASTER_NB_OUT></Par_Gen>"},
          {"ModbusM_SetAccess.xml", Modbus_File(serial, {Set(Modbus_Read, "Position", "{v}")}, {})}},
         "98", "99", R"("ModbusM_SetAccess.xml": row 1 of "Modbus_Read")", "Position",
         "Error row 1!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {"a TCP read allowing 100000000 errors", 11,
         {{"ModbusTCPM_SetAccess.xml", Modbus_File(tcp, {Set(TCP_Read, "MaxError", "{v}")}, {})}}, "100000000",
         "100000001", R"("ModbusTCPM_SetAccess.xml": row 1 of "Modbus_Read")", "MaxError",
         "Error row 1!! [Modbus Read] Max Error must be between 0 and 100000000"},
        {"a DeviceNet slave with MAC ID 63", 1,
         {{"DNETM_Net.xml",
           R"(<DNET_Net><row ID="{v}" NB_IN="1" NB_OUT="1" Reset_DeviceNet="N" Reset_PROFINET="N" Mnemonic="s"/></DNET_Net>)"}},
         "63", "64", R"("DNETM_Net.xml": row 1 of "DNET_Net")", "ID", "Error in row 1!! ID must be 0 or 63",
         // The builder's own field check comes first and says the same.
         "has the slave address 64 in \"ID\", but DeviceNet slaves have 0 to 63"},
        {"a DeviceNet input byte at the last offset of the area", 1,
         {{"DNETM_Net.xml",
           R"(<DNET_Net><row ID="5" NB_IN="2" NB_OUT="1" Reset_DeviceNet="N" Reset_PROFINET="N" Mnemonic="s"/></DNET_Net>)"},
          {"DNETM_DefOff.xml", DefOff_File("{v}")}},
         "1437", "1438", R"("DNETM_DefOff.xml": row 1 of "ByteIN" of row 1 of "Define_Offset")", "Offset",
         "Byte 0 of the slave with ID 5 has the offset 1438, but the offsets are \"None\" and 0 to 1437"},
        {"a received CAN frame with a timeout of 10000000 ms", 0,
         {{"CAN_Rec_Frames.xml", "<PROFINET_to_Receive_CAN><Receive_Frames>" +
                                     Rows_Xml({Set(CAN_Frame, "TimeOut", "{v}")}) + "</Receive_Frames></PROFINET_to_Receive_CAN>"}},
         "10000000", "10000001", R"("CAN_Rec_Frames.xml": row 1 of "Receive_Frames")", "TimeOut",
         "Error row 1!! TimeOut must be between 0 and 10000000 ms"},
        {"a received CAN frame of 8 bytes", 27,
         {{"CAN_Rec_Frames.xml", "<PROFINET_to_Receive_CAN><Receive_Frames>" +
                                     Rows_Xml({Set(CAN_Frame, "Dimension", "{v}")}) + "</Receive_Frames></PROFINET_to_Receive_CAN>"}},
         "8", "9", R"("CAN_Rec_Frames.xml": row 1 of "Receive_Frames")", "Dimension",
         "Error row 1!! CAN Dimension must be between 1 and 8"},
        {"a received CAN byte mapped to the last byte of the image", 0,
         {{"CAN_Rec_Frames.xml",
           "<PROFINET_to_Receive_CAN><Receive_Frames>" + Rows_Xml({CAN_Frame}) + "</Receive_Frames></PROFINET_to_Receive_CAN>"},
          {"CAN_Rec_Info.xml", R"(<Receive_Frames_Info><row B1="{v}" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/></Receive_Frames_Info>)"}},
         "1438", "1439", R"("CAN_Rec_Info.xml": row 1 of "Receive_Frames_Info")", "B1",
         "COB ID 1, Byte 1: the value 1439 read from the file is out of range; it has to be between 0 and 1438 or none"},
        {"an SDO server object at the last byte of the area", 8,
         {{"SDO_Server_CANopen.xml",
           "<" + sdo + "><SDO_Read>" + Rows_Xml({Set(SDO_Object, "Address_B1", "{v}")}) + "</SDO_Read><SDO_Write/></" + sdo + ">"}},
         "1439", "1440", R"("SDO_Server_CANopen.xml": row 1 of "SDO_Read")", "Address_B1",
         "Error row 1!! [SDO in Read] Address Byte1 must be between 0 and 1439"},
        {"a node guarded every 65535 ms", 33,
         {{"NodeGuard.xml", "<Node_Guarding>" + Rows_Xml({Set(Guarded_Node, "GuardTime", "{v}")}) + "</Node_Guarding>"}},
         "65535", "65536", R"("NodeGuard.xml": row 1 of "Node_Guarding")", "GuardTime",
         "Error row 1!! Guard Time must be between 1 and 65535 ms"},
        {"a J1939 group sent every 65535 ms", 6,
         {{"J1939_Send_Frames.xml", "<Receive_J1939>" + Rows_Xml({Set(J1939_Send, "SendTimer", "{v}")}) + "</Receive_J1939>"}},
         "65535", "65536", R"("J1939_Send_Frames.xml": row 1 of "Receive_J1939")", "SendTimer",
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"an NMEA 2000 fast packet taken up to its last byte", 28,
         {{"NMEA_Rec_Frames.xml", "<Receive_NMEA_2000>" + Rows_Xml({Set(NMEA_Receive, "TP_NByte", "{v}")}) + "</Receive_NMEA_2000>"}},
         "223", "224", R"("NMEA_Rec_Frames.xml": row 1 of "Receive_NMEA_2000")", "TP_NByte",
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223"},
        {"a DMX channel defaulting to 255", 22,
         {{"DMX_Default_Values.xml",
           R"(<DMX_Default_Values><Row Default_Value="0" Mnemonic=""/><Row Default_Value="{v}" Mnemonic=""/></DMX_Default_Values>)"}},
         "255", "256", R"("DMX_Default_Values.xml": row 2 of "DMX_Default_Values")", "Default_Value",
         "Error row 2!! Default Value must be between 0 and 255",
         "has 256 in \"Default_Value\", but the converter's field holds 0 to 255"},
        {"an SNMP trap sent every 1000000000 ms", 18,
         {{"SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>" + Rows_Xml({Set(SNMP_Read, "Time", "{v}")}) +
                                "</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>"}},
         "1000000000", "1000000001", R"("SNMP_Trap.xml": row 1 of "SNMP_Trap_Read")", "Time",
         "Error row 1!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
    };
}

// Every file of the bin folder by name.
std::map<std::string, std::string> Banks(const TProjectFixture& p) {
    // Every bank is read back by file name; the map keeps the comparison independent of the
    // folder's listing order, and ".keep" is skipped.
    std::map<std::string, std::string> banks;
    for (const auto& entry : std::filesystem::directory_iterator(p.Project() + "/bin"))
        if (entry.path().filename() != ".keep") banks[entry.path().filename().string()] = p.Read_Bin(entry.path().filename().string());
    return banks;
}

}  // namespace

TEST(EditorRows, ARowAtItsEditorsLimitBuildsAndOneBeyondIsRefusedWithNothingWritten) {
    for (const TLimitCase& c : Limit_Cases()) {
        SCOPED_TRACE(c.Name);
        // A fresh project per case, so no case's files or banks reach the next.
        TProjectFixture p(c.Model);
        // All files of the case take the at-limit value.
        for (const auto& [name, text] : c.Files) p.Raw_File(name, With_Value(text, c.At_Limit));
        // The build must succeed here before the beyond value is judged.
        ASSERT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
        const std::map<std::string, std::string> built = Banks(p);
        // A non-empty snapshot keeps the final equality from passing on two empty folders.
        ASSERT_FALSE(built.empty());

        // Only the value changes between the two builds.
        for (const auto& [name, text] : c.Files) p.Raw_File(name, With_Value(text, c.Beyond));
        const std::string message = Message_Of([&] { Build_And_Write(p); });
        // The message quotes the beyond value and the attribute and adds the editor's words,
        // unless the case's field check refuses the value first; then that check's words follow
        // the place, e.g. the DMX case ends in: has 256 in "Default_Value", but the converter's
        // field holds 0 to 255.
        const std::string refusal = c.Field_Message.empty() ? " has \"" + c.Beyond + "\" in \"" + c.Attribute +
                                                                  "\", which its editor refuses: " + c.Editor_Message
                                                            : " " + c.Field_Message;
        EXPECT_EQ(message, "The image cannot be built: " + c.Where + refusal + ".");
        // The refused build leaves every bank byte for byte as the first build wrote it.
        EXPECT_EQ(Banks(p), built);
    }
}

// The general parameters likewise: a value at the limit the general-parameters
// form takes builds, and one just beyond is refused with the file, the element,
// the value and the form's own message, before any bank changes. A value whose
// box is off is not checked by the form, and builds.
TEST(EditorRows, AGeneralParameterAtTheFormsLimitBuildsAndOneBeyondIsRefusedWithNothingWritten) {
    // One general parameter: the model, the keys it needs beside it, the element, its two values
    // and the form's words.
    struct TCase {
        int Model;
        TKeys Others;  // what the value needs beside it
        std::string Element, At_Limit, Beyond, Form_Message;
    };
    const TKeys mbus = {{"Meter_Baud", "3"}, {"Meter_Par", "0"}};
    // Most elements have one case at their upper limit; MODBUS_MASTER_NB_IN also checks its lower
    // one, HeartBeat Time only its lower one, and the UDP port case refuses 36962, inside the
    // range but among the ports the form excludes.
    const TCase cases[] = {
        {4, {}, "MODBUS_MASTER_NB_IN", "1439", "70000", "Error PROFINET!! Number Bytes IN must be between 1 and 1439"},
        {4, {}, "MODBUS_MASTER_NB_IN", "1", "0", "Error PROFINET!! Number Bytes IN must be between 1 and 1439"},
        {4, {}, "MODBUS_MASTER_TIMEOUT", "100000", "100001", "Error Modbus Master!! TimeOut must be between 0 and 100000ms"},
        {4, {{"MODBUS_MASTER_NB_OUT", "512"}, {"PROFINET_ENABLE_DIAGNOSTIC", "1"}}, "PROFINET_DIAGNOSTIC_ADDRESS", "511", "512",
         "Error PROFINET!! Diagnosis Address must be between 0 and 511"},
        {2, {}, "DNETS_ID_DEV", "63", "64", "Error DeviceNet Slave!! ID Device must be between 0 and 63"},
        {8, {{"CANopen_Sync_Enable", "1"}}, "CANopen_Sync_Time", "4000000", "4000001",
         "Error CANopen!! Sync Time must be between 1 and 4000000 ms"},
        {24, {}, "CANopen_HeartBeat_Time", "10", "9", "Error PROFINET!! HeartBeat Time must be between 10 and 30000 ms"},
        {33, {}, "CANopen_IDDev", "127", "128", "Error CANopen!! Device ID must be between 1 and 127"},
        {10, mbus, "Meter_Req_Delay", "864000", "864001", "Error M-Bus!! Cyclic Delay must be between 0 and 864000 seconds"},
        {20, {}, "SNMP_IP1", "255", "256", "Error SNMP!! IP Address 1 must be between 0 and 255"},
        {0, {}, "PROFINET_NB_IN", "1439", "1440", "Error PROFINET!! Number Bytes IN must be between 1 and 1439"},
        {22, {{"DMX_TYPE", "1"}}, "PROFINET_NB_IN", "512", "513", "Error DMX!! Number Channel must be between 1 and 512"},
        {13, {}, "EtherNetIP_IP4", "255", "256", "Error EtherNet/IP!! IP Address 4 must be between 0 and 255"},
        {31, {}, "Ethernet_UDP_Port", "65535", "36962",
         "Error Ethernet!! UDP PORT must be between 0 and 65535 and different from 5000, 36962, 36963, 36964, 49154 and 49155"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.Model) + " " + c.Element + " " + c.Beyond);
        TProjectFixture p(c.Model);
        // The element goes last, so the beyond value can replace keys.back() alone.
        TKeys keys = c.Others;
        keys.push_back({c.Element, c.At_Limit});
        // ParGen rewrites the general parameters with these keys.
        p.ParGen(keys);
        ASSERT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
        const std::map<std::string, std::string> built = Banks(p);
        ASSERT_FALSE(built.empty());

        // The other keys keep their values, so only the checked element differs between the
        // builds.
        keys.back().second = c.Beyond;
        p.ParGen(keys);
        EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }),
                  "The image cannot be built: the general parameters \"ParGen.xml\" have \"" + c.Beyond + "\" in \"" +
                      c.Element + "\", which the general-parameters form refuses: " + c.Form_Message + ".");
        EXPECT_TRUE(Banks(p) == built);
    }

    // Boxes that are off: the form checks none of their values, and neither does the build.
    const TKeys off[] = {
        {{"CANopen_Sync_Enable", "0"}, {"CANopen_Sync_Time", "9999999"}},
        {{"PROFINET_ENABLE_DIAGNOSTIC", "0"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "5000"}},
        {{"PROFINET_EN_GAT", "0"}, {"PROFINET_GAT1", "300"}},
    };
    // All three use model 8, though two set PROFINET boxes; each value lies far outside its limit
    // and still builds because its box is off.
    for (const TKeys& keys : off) {
        TProjectFixture p(8);
        p.ParGen(keys);
        // A failure names the unchecked element.
        EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)") << keys.back().first;
    }
}

// The M-Bus network likewise: a meter or a value at the limit the network
// editor's pages take builds, and one just beyond is refused with the file,
// the node (and value), the attribute, the value and the page's own message,
// before any bank changes. A value that is not enabled is not built, and is
// not judged.
TEST(EditorRows, AnMBusRowAtItsEditorsLimitBuildsAndOneBeyondIsRefusedWithNothingWritten) {
    // One M-Bus limit: the node and variable texts holding the value, its two values and the
    // pieces of the refusal.
    struct TCase {
        int Model;
        std::string Node, Variable;  // "{v}" stands for the value
        std::string At_Limit, Beyond;
        std::string Where, Attribute, Editor_Message;
    };
    // An enabled variable the page takes, used where only the node is judged.
    const std::string var = R"(Enable="1" Type="0" Fun_Field="0" Dim="1")";
    // An enabled node read by primary ID, used where only the variable is judged.
    const std::string node = R"(Enable_Node="1" Node_ID_Type="0" ID_Primary="1" ID_Secondary="1")";
    const std::string node1 = "\"M_Bus.xml\": node 1", var1 = "\"M_Bus.xml\": variable 1 of node 1";
    // The primary-ID and position cases check both ends (0 and -1, 1 and 0); the plain "ID"
    // attribute is judged with the primary-ID words; storage numbers and tariffs are judged
    // against hex ranges, 4294967295 being 0xFFFFFFFF and 1048575 being 0xFFFFF.
    const TCase cases[] = {
        {10, R"(Enable_Node="1" Node_ID_Type="0" ID_Primary="{v}")", var, "255", "256", node1, "ID_Primary",
         "Error!! Primary ID Node M-Bus must be between 0 and 255"},
        {10, R"(Enable_Node="1" Node_ID_Type="0" ID_Primary="{v}")", var, "0", "-1", node1, "ID_Primary",
         "Error!! Primary ID Node M-Bus must be between 0 and 255"},
        {21, R"(Enable_Node="1" Node_ID_Type="1" ID_Secondary="{v}")", var, "99999999", "100000000", node1,
         "ID_Secondary", "Error!! Secondary ID Node M-Bus must be between 0 and 99999999"},
        {10, R"(Node_ID_Type="0" ID="{v}")", var, "255", "256", node1, "ID",
         "Error!! Primary ID Node M-Bus must be between 0 and 255"},
        {10, node, var + R"( StoNumber="{v}")", "4294967295", "4294967296", var1, "StoNumber",
         "Error!! Storage Number must be between 0x00000000 and 0xFFFFFFFF"},
        {21, node, var + R"( Tariff="{v}")", "1048575", "1048576", var1, "Tariff",
         "Error!! Tariff must be between 0x00000 and 0xFFFFF"},
        {10, node, R"(Enable="1" Type="0" Fun_Field="0" Dim="7" Length="{v}")", "191", "192", var1, "Length",
         "Error!! Length (Variable Len) must be between 0 and 191"},
        {10, R"(Enable_Node="1" Var_List_Type="1" ID_Primary="1")", var + R"( Position="{v}")", "100", "101", var1,
         "Position", "Error!! Variable position must be between 1 and 100"},
        {21, R"(Enable_Node="1" Var_List_Type="1" ID_Primary="1")", var + R"( Position="{v}")", "1", "0", var1,
         "Position",
         "Error!! Variable position must be between 1 and 100"},
    };
    // Only the first "{v}" is replaced, which is enough since each node and variable text holds at
    // most one.
    auto with = [](std::string text, const std::string& value) {
        const std::size_t at = text.find("{v}");
        return at == std::string::npos ? text : text.replace(at, 3, value);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.Model) + " " + c.Attribute + " " + c.Beyond);
        TProjectFixture p(c.Model);
        // The M-Bus general parameters go in first; the network file follows.
        p.ParGen(MBus_ParGen());
        // One node with one variable, each given the at-limit value where it holds "{v}".
        MBus_Network(p, {{with(c.Node, c.At_Limit), {with(c.Variable, c.At_Limit)}}});
        ASSERT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
        const std::map<std::string, std::string> built = Banks(p);
        ASSERT_FALSE(built.empty());

        // The same node and variable with the beyond value.
        MBus_Network(p, {{with(c.Node, c.Beyond), {with(c.Variable, c.Beyond)}}});
        EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }),
                  "The image cannot be built: " + c.Where + " has \"" + c.Beyond + "\" in \"" + c.Attribute +
                      "\", which its editor refuses: " + c.Editor_Message + ".");
        EXPECT_TRUE(Banks(p) == built);
    }

    // What the converter is not given: a value that is off, a meter without a
    // value that is on; and what the page hides for the meter's way of
    // reading (the position of a meter read by type, the storage number and
    // tariff of one read by position), which no one could mend there.
    TProjectFixture p(10);
    // Five nodes, none judged: a variable that is off with a storage number past its range, a
    // position past its range on a meter whose variables are not listed by position, a storage
    // number and tariff past their ranges on one whose variables are, an enabled node with ID 256
    // whose only variable is off, and a disabled node with ID 256.
    p.ParGen(MBus_ParGen());
    MBus_Network(p, {{node, {var, R"(Enable="0" Type="0" Fun_Field="0" Dim="1" StoNumber="4294967296")"}},
                     {node, {var + R"( Position="101")"}},
                     {R"(Enable_Node="1" Var_List_Type="1" ID_Primary="2")",
                      {var + R"( Position="1" StoNumber="4294967296" Tariff="1048576")"}},
                     {R"(Enable_Node="1" ID_Primary="256")", {R"(Enable="0" Type="0" Fun_Field="0" Dim="1")"}},
                     {R"(Enable_Node="0" ID_Primary="256")", {var}}});
    EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
}

// Every keyed table the builders read ends where its editor ends it: a row
// with an empty key and nothing filled below it is not built, so the banks
// are byte for byte those of the same table without that row; a filled row
// below it is refused by the builder as by the editor's OK, naming the row,
// and the banks stay as they were.
TEST(EditorRows, EachBuilderRefusesAFilledRowBelowAnEmptyKeyAndBuildsNothingFromTheEndRow) {
    const std::string sdo = "EtherNetIP_to_SDO_CANopen";
    const std::string serial = "EtherNetIP_to_Modbus";
    const std::string tcp = "PROFINET_Master_to_Modbus_TCP_Master";
    // The SNMP end row: an empty community, a 999-bit INT and a description the first row already
    // uses, each refused if the row were built.
    const std::string empty_key_row = R"(Enable="Y" Community_Name="" Type="Int" NumBits="999" Description="twice")";
    const std::string snmp_row = SNMP_Read + R"( Description="twice")";
    const std::string snmp_write = R"(Enable="Y" Community_Name="private" Type="Int" Position="2" Bit="0" NumBits="8" Description="w" Conversion="None" Mnemonic="")";
    const std::string j1939_receive = R"(DP="0" PGN="1" SA="0" TP="N" TP_Start="" TP_NByte="" Delete="N" Mnemonic="")";
    const std::string nmea_send = R"(Priority="6" PGN="130310" SA="0" FP="N" TP_NByte="8" On_Request="N" On_Data_Change="N" On_Timer="Y" SendTimer="100" Mnemonic="")";
    const std::string pdo_transmit = R"(COB-ID="0x201" Dimension="1" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Address_B5="" Address_B6="" Address_B7="" Address_B8="" Send_Time="100" On_Change="N" Mnemonic="")";
    const std::string sdo_write_request = SDO_Request + R"( On_Change="N")";
    const std::string tcp_write = R"(IP_Address="10.0.0.3" Port="502" )" + Modbus_Write;
    const std::string slave = R"(ID="5" NB_IN="1" NB_OUT="1" Reset_DeviceNet="N" Reset_PROFINET="N" Mnemonic="s")";
    const std::string can_send = R"x(Cob_Id="2" Type="2.0A (11 bits)" Dimension="1" Send_Type="On Timer" Timer_Send="100" Mnemonic="f")x";
    // The same shape as Two_Tables below: a root holding two named tables.
    auto tables = [](const std::string& root, const std::string& first, const std::string& second,
                     const std::string& firstRows, const std::string& secondRows) {
        return "<" + root + "><" + first + ">" + firstRows + "</" + first + "><" + second + ">" + secondRows + "</" +
               second + "></" + root + ">";
    };
    // One keyed table: the file with places for its end row and for what follows, and the names
    // the refusal uses.
    const struct {
        const char* name;
        int model;
        std::string file_name;
        std::string file;  // "{end}" stands for the end row, "{after}" for what follows it
        std::string end_row, after;
        std::string table;  // as the refusal names it
        std::string key_header;
    } cases[] = {
        {"SNMP read map", 18, "SNMP_Trap.xml",
         "<SNMP_Trap><SNMP_Trap_Read>" + Rows_Xml({snmp_row}) + "{end}{after}</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>",
         "<row " + empty_key_row + "/>", Rows_Xml({Set(snmp_row, "Description", "other")}), "SNMP_Trap_Read",
         "Community Name"},
        {"SNMP write map", 30, "SNMP_Trap.xml",
         "<SNMP_Trap><SNMP_Trap_Read/><SNMP_Trap_Write>" + Rows_Xml({snmp_write}) + "{end}{after}</SNMP_Trap_Write></SNMP_Trap>",
         "<row " + Set(Set(snmp_write, "Community_Name", " "), "NumBits", "999") + "/>",
         Rows_Xml({Set(snmp_write, "Description", "w2")}), "SNMP_Trap_Write", "Community Name"},
        {"J1939 receive", 6, "J1939_Rec_Frames.xml",
         "<Receive_J1939>" + Rows_Xml({j1939_receive}) + "{end}{after}</Receive_J1939>",
         R"(<row DP="0" PGN="" SA="0" TP="N" TP_Start="" TP_NByte="" Delete="N" Mnemonic="m"/>)",
         R"(<row DP="0" PGN="2" SA="0" TP="N" TP_Start="" TP_NByte="" Delete="N" Mnemonic=""/>)", "Receive_J1939", "PGN"},
        {"J1939 transmit", 14, "J1939_Send_Frames.xml", "<Receive_J1939>" + Rows_Xml({J1939_Send}) + "{end}{after}</Receive_J1939>",
         "<row " + Set(Set(J1939_Send, "PGN", ""), "Priority", "9") + "/>", Rows_Xml({Set(J1939_Send, "PGN", "2")}),
         "Receive_J1939", "PGN"},
        {"NMEA 2000 receive", 28, "NMEA_Rec_Frames.xml",
         "<Receive_NMEA_2000>" + Rows_Xml({NMEA_Receive}) + "{end}{after}</Receive_NMEA_2000>",
         "<row " + Set(NMEA_Receive, "PGN", "") + "/>", Rows_Xml({NMEA_Receive}), "Receive_NMEA_2000", "PGN"},
        {"NMEA 2000 transmit", 7, "NMEA_Send_Frames.xml",
         "<Receive_NMEA_2000>" + Rows_Xml({nmea_send}) + "{end}{after}</Receive_NMEA_2000>",
         "<row " + Set(Set(nmea_send, "PGN", ""), "SA", "x") + "/>", Rows_Xml({nmea_send}), "Receive_NMEA_2000", "PGN"},
        {"node guarding", 33, "NodeGuard.xml", "<Node_Guarding>" + Rows_Xml({Guarded_Node}) + "{end}{after}</Node_Guarding>",
         "<row " + Set(Guarded_Node, "NodeID", "") + "/>", Rows_Xml({Set(Guarded_Node, "NodeID", "2")}), "Node_Guarding",
         "NodeID"},
        // The CANopen tables end at an empty key of blanks too; the end row's
        // other cells (a Dimension of 9, an NByte of 3) are never judged.
        {"PDO receive", 24, "PDO_CANopen.xml", tables(sdo, "Receive_PDO", "Transmit_PDO", Rows_Xml({PDO_Receive}) + "{end}{after}", ""),
         "<row " + Set(Set(PDO_Receive, "COB-ID", " "), "Dimension", "9") + "/>",
         Rows_Xml({Set(PDO_Receive, "COB-ID", "0x182")}), "Receive_PDO", "COB-ID"},
        {"PDO transmit", 8, "PDO_CANopen.xml", tables(sdo, "Receive_PDO", "Transmit_PDO", "", Rows_Xml({pdo_transmit}) + "{end}{after}"),
         "<row " + Set(Set(pdo_transmit, "COB-ID", ""), "Send_Time", "x") + "/>",
         Rows_Xml({Set(pdo_transmit, "COB-ID", "0x202")}), "Transmit_PDO", "COB-ID"},
        {"SDO server read", 33, "SDO_Server_CANopen.xml", tables(sdo, "SDO_Read", "SDO_Write", Rows_Xml({SDO_Object}) + "{end}{after}", ""),
         "<row " + Set(Set(SDO_Object, "Index", " "), "Address_B1", "99999") + "/>",
         Rows_Xml({Set(SDO_Object, "Index", "8193")}), "SDO_Read", "Index"},
        {"SDO server write", 24, "SDO_Server_CANopen.xml", tables(sdo, "SDO_Read", "SDO_Write", "", Rows_Xml({SDO_Object}) + "{end}{after}"),
         "<row " + Set(Set(SDO_Object, "Index", ""), "NByte", "3") + "/>", Rows_Xml({Set(SDO_Object, "Index", "8193")}),
         "SDO_Write", "Index"},
        {"SDO client read", 8, "SDO_Client_CANopen.xml", tables(sdo, "SDO_Read", "SDO_Write", Rows_Xml({SDO_Request}) + "{end}{after}", ""),
         "<row " + Set(SDO_Request, "Device_ID", "") + "/>", Rows_Xml({Set(SDO_Request, "Device_ID", "3")}), "SDO_Read",
         "ID Device"},
        {"SDO client write", 24, "SDO_Client_CANopen.xml",
         tables(sdo, "SDO_Read", "SDO_Write", "", Rows_Xml({sdo_write_request}) + "{end}{after}"),
         "<row " + Set(Set(sdo_write_request, "Device_ID", " "), "Poll_Time", "-5") + "/>",
         Rows_Xml({Set(sdo_write_request, "Device_ID", "3")}), "SDO_Write", "ID Device"},
        // The Modbus masters end each table at a slave (or slave address) of
        // blanks too; the end row's 999 points are never judged.
        {"Modbus read", 4, "ModbusM_SetAccess.xml",
         tables(serial, "Modbus_Read", "Modbus_Write", Rows_Xml({Modbus_Read}) + "{end}{after}", Rows_Xml({Modbus_Write})),
         "<row " + Set(Set(Modbus_Read, "Slave_ID", " "), "NPoint", "999") + "/>",
         Rows_Xml({Set(Modbus_Read, "Slave_ID", "2")}), "Modbus_Read", "Slave ID"},
        {"Modbus write", 25, "ModbusM_SetAccess.xml",
         tables(serial, "Modbus_Read", "Modbus_Write", Rows_Xml({Modbus_Read}), Rows_Xml({Modbus_Write}) + "{end}{after}"),
         "<row " + Set(Modbus_Write, "Slave_ID", "") + "/>", Rows_Xml({Set(Modbus_Write, "Address", "7")}),
         "Modbus_Write", "Slave ID"},
        {"Modbus SNMP read", 1018, "ModbusM_SetAccess.xml",
         tables(serial, "Modbus_Read", "Modbus_Write", Rows_Xml({Modbus_Read}) + "{end}{after}", ""),
         "<row " + Set(Modbus_Read, "Slave_ID", "") + "/>", Rows_Xml({Modbus_Read}), "Modbus_Read", "Slave ID"},
        {"Modbus TCP read", 11, "ModbusTCPM_SetAccess.xml",
         tables(tcp, "Modbus_Read", "Modbus_Write", Rows_Xml({TCP_Read}) + "{end}{after}", Rows_Xml({tcp_write})),
         "<row " + Set(Set(TCP_Read, "IP_Address", "  "), "NPoint", "999") + "/>",
         Rows_Xml({Set(TCP_Read, "IP_Address", "10.0.0.4")}), "Modbus_Read", "Slave IP Address"},
        {"Modbus TCP write", 19, "ModbusTCPM_SetAccess.xml",
         tables(tcp, "Modbus_Read", "Modbus_Write", Rows_Xml({TCP_Read}), Rows_Xml({tcp_write}) + "{end}{after}"),
         "<row " + Set(tcp_write, "IP_Address", "") + "/>", Rows_Xml({tcp_write}), "Modbus_Write", "Slave IP Address"},
        {"DeviceNet network", 1, "DNETM_Net.xml", "<DNET_Net>" + Rows_Xml({slave}) + "{end}{after}</DNET_Net>",
         "<row " + Set(Set(slave, "ID", ""), "NB_IN", "x") + "/>", Rows_Xml({Set(slave, "ID", "6")}), "DNET_Net", "ID"},
        {"CAN receive frames", 0, "CAN_Rec_Frames.xml",
         "<PROFINET_to_Receive_CAN><Receive_Frames>" + Rows_Xml({CAN_Frame}) + "{end}{after}</Receive_Frames></PROFINET_to_Receive_CAN>",
         "<row " + Set(Set(CAN_Frame, "Cob_Id", ""), "Dimension", "9") + "/>", Rows_Xml({Set(CAN_Frame, "Cob_Id", "3")}),
         "Receive_Frames", "Cob-ID"},
        {"CAN send frames", 34, "CAN_Send_Frames.xml",
         "<PROFINET_to_Send_CAN><Send_Frames>" + Rows_Xml({can_send}) + "{end}{after}</Send_Frames></PROFINET_to_Send_CAN>",
         "<row " + Set(can_send, "Cob_Id", "") + "/>", Rows_Xml({Set(can_send, "Cob_Id", "4")}), "Send_Frames", "Cob-ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProjectFixture p(c.model);
        // Fills the case's file with an end row and what follows it; each placeholder appears
        // once, so one replace each is enough.
        auto file = [&](const std::string& end, const std::string& after) {
            std::string f = c.file;
            f.replace(f.find("{end}"), 5, end);
            f.replace(f.find("{after}"), 7, after);
            return f;
        };
        // The table without the end row, then with it last: the same banks.
        p.Raw_File(c.file_name, file("", ""));
        ASSERT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
        const std::map<std::string, std::string> built = Banks(p);
        ASSERT_FALSE(built.empty());
        // The bin folder is emptied, so the next banks come only from the next build.
        std::filesystem::remove_all(p.Project() + "/bin");
        std::filesystem::create_directory(p.Project() + "/bin");
        // The end row placed last must add nothing to the banks.
        p.Raw_File(c.file_name, file(c.end_row, ""));
        EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
        EXPECT_TRUE(Banks(p) == built);
        // A filled row below it: refused, naming the end row, with nothing written.
        p.Raw_File(c.file_name, file(c.end_row, c.after));
        const std::string message = Message_Of([&] { Build_And_Write(p); });
        // The end row is row 2, after the single good row.
        EXPECT_NE(message.find("\"" + c.file_name + "\": row 2 of \"" + c.table + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("is empty, but rows below it are filled"), std::string::npos) << message;
        // The key is named by the editor's column header, e.g. "Slave ID" or "Cob-ID", not by the
        // attribute.
        EXPECT_NE(message.find("\"" + c.key_header + "\""), std::string::npos) << message;
        // This refused build follows the end-row build, whose banks equal the first, so nothing
        // was written.
        EXPECT_TRUE(Banks(p) == built);
    }
}

TEST(EditorRows, TheRowsAfterAnEmptyKeyAreNotBuilt) {
    // An SNMP entry with an empty community, a 999-bit INT and a description
    // used twice ends the map; a J1939 group without a PGN ends the table.
    TProjectFixture snmp(18);
    // The end row's community is a single blank, which ends the map as an empty one does.
    snmp.Raw_File("SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>" + Rows_Xml({Set(SNMP_Read, "Description", "twice")}) +
                                       R"(<row Enable="Y" Community_Name=" " Type="Int" NumBits="999" Description="twice"/>)"
                                       "</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>");
    // The image is built from the sources directly, with no banks written.
    std::unique_ptr<TDeviceImage> image = Build_Device_Image(snmp.Sources());
    // Only the first row is read.
    EXPECT_EQ(image->SNMP_Trap.Read_Count, 1u);
}

// The byte maps follow the frames and the offsets the slaves by position:
// the builder pairs them with the rows those editors hold and the byte map
// and offset editors list, and no others. A frames or network file ending at
// an empty key, with rows below that fill nothing, builds byte for byte the
// banks of the same project without those rows, whatever their map rows or
// offset nodes hold (a position used twice, beyond the image); a filled row
// below that key is refused, naming it, with nothing written.
TEST(EditorRows, TheByteMapsAndOffsetsPairWithTheFramesAndSlavesTheirEditorsList) {
    const std::string none7 = R"( B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535")";
    const std::string can_send = R"x(Cob_Id="2" Type="2.0A (11 bits)" Dimension="1" Send_Type="On Timer" Timer_Send="100" Mnemonic="f")x";
    const std::string slave = R"(ID="5" NB_IN="1" NB_OUT="1" Reset_DeviceNet="N" Reset_PROFINET="N" Mnemonic="s")";
    // One frames or network file and the byte-map or offset file paired with it by position.
    const struct {
        const char* name;
        int model;
        std::string followed, root, table;  // the frames or network file, its root and table element
        std::string row, end_row, blank, filled;
        std::string map_file;
        std::string map, end_map, blank_map;  // the map rows or offset nodes of the row, the end row and a blank
        // The map file's root element, opened and closed around the map rows.
        std::string map_head, map_tail;
        std::string key_header;
    } cases[] = {
        // The receive map of the end row uses the frame's image byte again.
        {"received frames", 0, "CAN_Rec_Frames.xml", "PROFINET_to_Receive_CAN", "Receive_Frames", CAN_Frame,
         Set(Set(CAN_Frame, "Cob_Id", ""), "Dimension", "2"),
         R"(Cob_Id="" Type="" Dimension="" TimeOut="" Mnemonic="")", Set(CAN_Frame, "Cob_Id", "3"), "CAN_Rec_Info.xml",
         "<row B1=\"7\"" + none7 + "/>", R"(<row B1="8" B2="7" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)",
         "<row B1=\"7\"" + none7 + "/>", "<Receive_Frames_Info>", "</Receive_Frames_Info>", "Cob-ID"},
        // The send map of the end row places a byte beyond the image.
        {"sent frames", 0, "CAN_Send_Frames.xml", "PROFINET_to_Send_CAN", "Send_Frames", can_send,
         Set(can_send, "Cob_Id", ""), R"(Cob_Id="" Type="" Dimension="" Send_Type="" Timer_Send="" Mnemonic="")",
         Set(can_send, "Cob_Id", "4"), "CAN_Send_Info.xml", "<row B1=\"7\"" + none7 + "/>",
         "<row B1=\"5000\"" + none7 + "/>", "<row B1=\"9999\"" + none7 + "/>", "<Send_Frames_Info>",
         "</Send_Frames_Info>", "Cob-ID"},
        // The offsets of the end row lie beyond the area and use the slave's offset again.
        {"DeviceNet slaves", 1, "DNETM_Net.xml", "DNET_Net", "DNET_Net", slave,
         Set(Set(slave, "ID", ""), "NB_IN", "2"), R"(ID="" NB_IN="" NB_OUT="" Reset_DeviceNet="" Reset_PROFINET="" Mnemonic="")",
         Set(slave, "ID", "6"), "DNETM_DefOff.xml",
         R"(<Nodo_DNET><ByteIN><row Offset="3" Mnemonic=""/></ByteIN><ByteOUT><row Offset="4" Mnemonic=""/></ByteOUT></Nodo_DNET>)",
         R"(<Nodo_DNET><ByteIN><row Offset="9999" Mnemonic=""/><row Offset="3" Mnemonic=""/></ByteIN><ByteOUT><row Offset="4" Mnemonic=""/></ByteOUT></Nodo_DNET>)",
         R"(<Nodo_DNET><ByteIN/><ByteOUT/></Nodo_DNET>)", "<Define_Offset>", "</Define_Offset>", "ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProjectFixture p(c.model);
        // The DeviceNet network's rows sit directly in its root, the CAN frames in a table element
        // inside it.
        const bool inner = c.table != c.root;
        auto followed = [&](const std::string& rows) {
            const std::string body = inner ? "<" + c.table + ">" + rows + "</" + c.table + ">" : rows;
            p.Raw_File(c.followed, "<" + c.root + ">" + body + "</" + c.root + ">");
        };
        // The project without an end row.
        followed(Rows_Xml({c.row}));
        p.Raw_File(c.map_file, c.map_head + c.map + c.map_tail);
        ASSERT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
        const std::map<std::string, std::string> built = Banks(p);
        ASSERT_FALSE(built.empty());

        // An end row last, then rows below it that fill nothing, each with a
        // map row or node of its own.
        p.Raw_File(c.map_file, c.map_head + c.map + c.end_map + c.blank_map + c.blank_map + c.map_tail);
        // First the end row last, then the end row followed by two blank rows.
        for (const std::string& below : {std::string(), Rows_Xml({c.blank, c.blank})}) {
            // The bin folder is emptied, so each variant's banks are its own.
            std::filesystem::remove_all(p.Project() + "/bin");
            std::filesystem::create_directory(p.Project() + "/bin");
            followed(Rows_Xml({c.row, c.end_row}) + below);
            EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
            EXPECT_TRUE(Banks(p) == built);
        }

        // A filled row below it: refused, naming the end row, with nothing written.
        followed(Rows_Xml({c.row, c.end_row, c.blank, c.filled}));
        const std::string message = Message_Of([&] { Build_And_Write(p); });
        EXPECT_NE(message.find("\"" + c.followed + "\": row 2 of \"" + c.table + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("is empty, but rows below it are filled"), std::string::npos) << message;
        EXPECT_NE(message.find("\"" + c.key_header + "\""), std::string::npos) << message;
        EXPECT_TRUE(Banks(p) == built);
    }
}

// The offset editor's OK refuses the offsets the converter cannot map, as the
// builder refuses them: an offset to a byte past the 1024 it maps of each
// slave, and one mapped byte more than the 1536 of a direction over all
// slaves. The editor names the byte and selects it; nothing is written.
TEST(EditorRows, TheOffsetEditorRefusesTheBytesTheConverterCannotMap) {
    // The editor's messages are compared word for word, so the default texts are loaded first.
    Load_Default_Texts();
    // The global model code is changed below and restored at the end.
    const int model = Model_Code;
    // In "1537 input bytes" the first slave maps bytes 0 to 767, 768 bytes, so byte 768 of the
    // second is mapped byte 1537, with the offset 768 % 1000 = 768; in "1537 output bytes" byte
    // 536 of the second slave (s = 1) is mapped byte 1000 + 537, with (1000 + 536) % 1400 = 136;
    // an offset of "x" on byte 1024 is taken by both sides.
    const struct {
        const char* name;
        std::vector<int> in, out;  // the slaves' byte counts
        // the offset of byte k of slave s ("None" maps nothing)
        std::function<std::string(int s, int k, bool in)> offset;
        const char* refused;  // the editor's message; nullptr: OK writes the file
        int slave = 0, byte = 0;  // the byte selected
        bool in_sheet = true;
    } cases[] = {
        {"byte 1023 of a slave", {1100}, {0}, [](int, int k, bool) { return k == 1023 ? "5" : "None"; }, nullptr},
        {"byte 1024 of a slave", {1100}, {0}, [](int, int k, bool) { return k == 1024 ? "5" : "None"; },
         "Byte 1024 of the slave with ID 1 has the offset 5, but the converter maps only bytes 0 to 1023 of each slave: "
         "set \"None\" there",
         1, 1024, true},
        {"byte 1024 of a slave, not mapped", {1100}, {0}, [](int, int k, bool) { return k == 1024 ? "x" : "None"; },
         nullptr},
        {"1536 input bytes", {768, 768}, {0, 0}, [](int, int k, bool) { return std::to_string(k % 1000); }, nullptr},
        {"1537 input bytes", {768, 769}, {0, 0}, [](int, int k, bool) { return std::to_string(k % 1000); },
         "Byte 768 of the slave with ID 2 has the offset 768, but the converter holds at most 1536 mapped input "
         "bytes: set \"None\" there or on another byte",
         2, 768, true},
        {"1537 output bytes", {0, 0}, {1000, 537},
         [](int s, int k, bool) { return std::to_string((1000 * s + k) % 1400); },
         "Byte 536 of the slave with ID 2 has the offset 136, but the converter holds at most 1536 mapped output "
         "bytes: set \"None\" there or on another byte",
         2, 536, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProjectFixture p(1);
        // The default general parameters.
        p.ParGen({});
        std::vector<std::string> slaves;
        std::vector<TProjectFixture::TSlaveOffsets> offsets;
        for (std::size_t s = 0; s < c.in.size(); ++s) {
            // Slaves get IDs from 1 in order.
            slaves.push_back("ID=\"" + std::to_string(s + 1) + "\" NB_IN=\"" + std::to_string(c.in[s]) + "\" NB_OUT=\"" +
                             std::to_string(c.out[s]) + "\" Reset_DeviceNet=\"N\" Reset_PROFINET=\"N\" Mnemonic=\"\"");
            TProjectFixture::TSlaveOffsets o;
            for (int k = 0; k < c.in[s]; ++k) o.In.push_back(c.offset(static_cast<int>(s), k, true));
            for (int k = 0; k < c.out[s]; ++k) o.Out.push_back(c.offset(static_cast<int>(s), k, false));
            offsets.push_back(o);
        }
        p.DNETM_Net(slaves);
        p.DNETM_DefOff(offsets);
        // The offsets file as written, to check that a refused OK leaves it alone.
        const std::string file = p.Dir().read("proj/DNETM_DefOff.xml");
        // The builder judges the same files first: it fails exactly where the editor is to refuse.
        const std::string built = Message_Of([&] { Build_And_Write(p); });
        EXPECT_EQ(built == "(no error)", c.refused == nullptr) << built;

        // The editor reads the model code and these three paths from globals, so they point at the
        // project for its run.
        Model_Code = 1;
        Path_ParGen = Utf8ToString(p.Project() + "/ParGen.xml");
        Path_DNETM_Net = Utf8ToString(p.Project() + "/DNETM_Net.xml");
        Path_DNETM_DefOff = Utf8ToString(p.Project() + "/DNETM_DefOff.xml");
        // The scripted service takes the place of the dialogs: it keeps the messages shown, and
        // OnModalForm acts as the user of the modal form.
        TScriptedDialogService dialogs;
        std::unique_ptr<TFDefOffset> w(new TFDefOffset(nullptr));
        // Construction is finished explicitly, as Editor<T> does below.
        w->AfterConstruction();
        bool focused = false;
        dialogs.OnModalForm = [&](TCustomForm*) {
            // OK either closes the form or shows the refusal and leaves the form open with no
            // modal result.
            w->Btn_OK->Click();
            TExColumnGrid* bytes = c.in_sheet ? w->ACG_ByteIN : w->ACG_ByteOUT;
            // Focus is read right after OK, before Cancel could move it.
            focused = bytes->Focused();
            if (c.refused) {
                EXPECT_EQ(w->ACG_DN_Slaves->Row(), c.slave);
                EXPECT_EQ(w->PageControl1->ActivePage(), c.in_sheet ? w->TabSheet1 : w->TabSheet2);
                // Grid rows count from 1 for byte 0, so byte 1024 is row 1025.
                EXPECT_EQ(bytes->Row(), c.byte + 1);
            }
            // Cancel closes a form that OK left open, so ShowModal returns mrCancel.
            if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
        };
        EXPECT_EQ(w->ShowModal(), c.refused ? mrCancel : mrOk);
        if (c.refused) {
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(StringToUtf8(dialogs.Shown[0].Text), c.refused);
            EXPECT_TRUE(focused) << "the refused byte has the keyboard";
            // A refused OK leaves the offsets file as it was.
            EXPECT_EQ(p.Dir().read("proj/DNETM_DefOff.xml"), file);
        } else {
            EXPECT_TRUE(dialogs.Shown.empty());
        }
        // The paths are emptied, so later cases and tests do not edit this project's files.
        for (String* path : {&Path_ParGen, &Path_DNETM_Net, &Path_DNETM_DefOff}) path->clear();
    }
    Model_Code = model;
}

namespace {

std::string N(int i) { return std::to_string(i); }

// n rows made by row(i), i from 1.
std::string Rows_Of_Count(int n, const std::function<std::string(int)>& row) {
    std::string xml;
    for (int i = 1; i <= n; ++i) xml += "<row " + row(i) + "/>";
    return xml;
}

// A table past the rows the converter holds: the editor's OK, over shown and
// kept rows, and Update Device refuse it in the same words.
struct TCapacityCase {
    const char* Name;
    int Model;
    const char* File;  // the file the editor edits
    // Builds the editor, finished and ready to show.
    std::function<std::unique_ptr<TTable_Editor_Form>()> Make;
    std::function<std::map<std::string, std::string>(int extra)> Files;  // the project's files, extra rows past the limit
    int Row;                  // the row the editor refuses, as it numbers it
    std::string Limit;        // what the converter holds
    const char* Built_File;   // the file the builder names
    std::function<TExColumnGrid*(TTable_Editor_Form&)> Grid = {};  // the grid that shows the row; none: a kept row
    bool Editor_Words = false;  // the builder refuses the row in the editor's words
};

template <class T>
std::function<std::unique_ptr<TTable_Editor_Form>()> Editor() {
    return [] {
        std::unique_ptr<TTable_Editor_Form> w(new T(nullptr));
        w->AfterConstruction();
        return w;
    };
}

// A root holding two named tables with their rows, the shape the Modbus, SDO and SNMP files take.
std::string Two_Tables(const std::string& root, const char* first, const std::string& firstRows, const char* second,
                       const std::string& secondRows) {
    return "<" + root + "><" + first + ">" + firstRows + "</" + first + "><" + second + ">" + secondRows + "</" +
           second + "></" + root + ">";
}

std::vector<TCapacityCase> Capacity_Cases() {
    // Each request gets its own address from its row number, so no two rows are the same.
    auto modbusRead = [](int i) { return Set(Modbus_Read, "Address", N(i)); };
    auto modbusWrite = [](int i) { return Set(Modbus_Write, "Address", N(i)); };
    auto tcpWrite = [](int i) { return R"(IP_Address="10.0.0.2" Port="502" )" + Set(Modbus_Write, "Address", N(i)); };
    auto canReceive = [](int i) { return Set(CAN_Frame, "Cob_Id", N(i)); };
    auto canSend = [](int i) {
        return "Cob_Id=\"" + N(i) + R"x(" Type="2.0A (11 bits)" Dimension="1" Send_Type="On Timer" Timer_Send="100" Mnemonic="")x";
    };
    // The CAN cases always write both directions, since the limit counts receive and send frames
    // together.
    auto canFiles = [=](int receive, int send) {
        return std::map<std::string, std::string>{
            {"CAN_Rec_Frames.xml", "<PROFINET_to_Receive_CAN><Receive_Frames>" + Rows_Of_Count(receive, canReceive) +
                                       "</Receive_Frames></PROFINET_to_Receive_CAN>"},
            {"CAN_Send_Frames.xml", "<PROFINET_to_Send_CAN><Send_Frames>" + Rows_Of_Count(send, canSend) +
                                        "</Send_Frames></PROFINET_to_Send_CAN>"}};
    };
    // Each SNMP row gets its own description.
    auto snmpRow = [](int i) { return Set(SNMP_Read, "Description", "d" + N(i)); };
    auto snmpWrite = [](int i) {
        return R"(Enable="Y" Community_Name="private" Type="Int" Position="2" Bit="0" NumBits="8" Description="w)" + N(i) +
               R"(" Conversion="None" Mnemonic="")";
    };
    auto one = [](const char* name, std::string text) { return std::map<std::string, std::string>{{name, text}}; };
    const std::string sdo = "EtherNetIP_to_SDO_CANopen";
    // Each count sits at the limit for extra 0 and one past it for extra 1, and Row is the first
    // row past it in its editor's numbering: 600 reads and 424 writes make the 1024 Modbus
    // requests, refused at write row 425; 481 and 479 make the 960 TCP requests, refused at write
    // row 480; 524 received and 500 sent frames make 1024 CAN frames, as do 525 and 499.
    return {
        {"DeviceNet slaves", 1, "DNETM_Net.xml", Editor<TFDNet>(),
         [=](int x) {
             // IDs run i % 64, so rows 1 to 63 take IDs 1 to 63, row 64 takes 0, and the extra row
             // 65 repeats ID 1.
             return one("DNETM_Net.xml", "<DNET_Net>" + Rows_Of_Count(64 + x, [](int i) {
                                              return "ID=\"" + N(i % 64) + R"(" NB_IN="1" NB_OUT="1" Reset_DeviceNet="N" Reset_PROFINET="N" Mnemonic="")";
                                          }) + "</DNET_Net>");
         },
         65, "64 slaves", "DNETM_Net.xml"},
        {"SDO server read objects", 8, "SDO_Server_CANopen.xml", Editor<TFSet_SDO_Server_Access>(),
         [=](int x) {
             return one("SDO_Server_CANopen.xml",
                        Two_Tables(sdo, "SDO_Read", Rows_Of_Count(512 + x, [](int i) {
                                       // Sub-indexes 1 to 255: sub-index 0 of a record is its count.
                                       return Set(Set(SDO_Object, "Index", N(0x3000 + i / 255)), "SubIndex",
                                                  N(1 + i % 255));
                                   }), "SDO_Write", ""));
         },
         513, "512 SDO server read objects", "SDO_Server_CANopen.xml"},
        {"SDO client read requests", 8, "SDO_Client_CANopen.xml", Editor<TFSet_SDO_Client_Access>(),
         [=](int x) {
             return one("SDO_Client_CANopen.xml",
                        Two_Tables(sdo, "SDO_Read", Rows_Of_Count(256 + x, [](int i) {
                                       // Index and sub-index come from i / 256 and i % 256, so
                                       // every request's pair differs.
                                       return Set(Set(SDO_Request, "Index", N(0x3000 + i / 256)), "SubIndex", N(i % 256));
                                   }), "SDO_Write", ""));
         },
         257, "256 SDO client read requests", "SDO_Client_CANopen.xml"},
        {"receive PDOs", 8, "PDO_CANopen.xml", Editor<TFSet_PDO_Access>(),
         [=](int x) {
             return one("PDO_CANopen.xml", Two_Tables(sdo, "Receive_PDO", Rows_Of_Count(128 + x, [](int i) {
                                                          // Each receive PDO takes its own COB-ID from its row
                                                          // number.
                                                          return Set(PDO_Receive, "COB-ID", N(0x180 + i));
                                                      }), "Transmit_PDO", ""));
         },
         129, "128 receive PDOs", "PDO_CANopen.xml", {}, true},
        {"guarded nodes", 8, "NodeGuard.xml", Editor<TFNodeGuard>(),
         [=](int x) {
             return one("NodeGuard.xml", "<Node_Guarding>" + Rows_Of_Count(128 + x, [](int i) {
                                             // Node IDs stay within 1 to 127, so the 128th row
                                             // repeats the first row's ID.
                                             return Set(Guarded_Node, "NodeID", N(1 + i % 127));
                                         }) + "</Node_Guarding>");
         },
         129, "128 node-guarding rows", "NodeGuard.xml"},
        {"restart rows", 8, "ReStart_CANopen.xml", Editor<TFReStart_Devices>(),
         [=](int x) {
             return one("ReStart_CANopen.xml",
                        "<Enable_ReStart_CANopen>" +
                            Rows_Of_Count(128 + x, [](int i) { return R"(Enable_ReStart="Y" Mnemonic="n)" + N(i) + "\""; }) +
                            "</Enable_ReStart_CANopen>");
         },
         129, "128 restart rows", "ReStart_CANopen.xml"},
        {"J1939 receive", 6, "J1939_Rec_Frames.xml", Editor<TFReceiveJ1939>(),
         [=](int x) {
             return one("J1939_Rec_Frames.xml", "<Receive_J1939>" + Rows_Of_Count(512 + x, [](int i) {
                                                    // Each J1939 group gets its own PGN and one data
                                                    // byte.
                                                    return "DP=\"0\" PGN=\"" + N(i) +
                                                           R"(" SA="0" TP="N" TP_Start="0" TP_NByte="1" Delete="N" Mnemonic="")";
                                                }) + "</Receive_J1939>");
         },
         513, "512 receive parameter groups", "J1939_Rec_Frames.xml"},
        {"J1939 transmit", 6, "J1939_Send_Frames.xml", Editor<TFTransmitJ1939>(),
         [=](int x) {
             return one("J1939_Send_Frames.xml", "<Receive_J1939>" + Rows_Of_Count(512 + x, [](int i) {
                                                     return Set(Set(J1939_Send, "PGN", N(i)), "TP_NByte", "1");
                                                 }) + "</Receive_J1939>");
         },
         513, "512 transmit parameter groups", "J1939_Send_Frames.xml"},
        // Groups that take no data bytes take nothing of the NMEA 2000 byte budget.
        {"NMEA 2000 receive", 7, "NMEA_Rec_Frames.xml", Editor<TFReceiveNMEA>(),
         [=](int x) {
             return one("NMEA_Rec_Frames.xml", "<Receive_NMEA_2000>" + Rows_Of_Count(512 + x, [](int i) {
                                                   return "PGN=\"" + N(i) +
                                                          R"(" SA="1" TP="Y" FP="N" TP_Start="0" TP_NByte="0" Delete="N" Mnemonic="")";
                                               }) + "</Receive_NMEA_2000>");
         },
         513, "512 receive parameter groups", "NMEA_Rec_Frames.xml"},
        {"NMEA 2000 transmit", 7, "NMEA_Send_Frames.xml", Editor<TFTransmitNMEA>(),
         [=](int x) {
             return one("NMEA_Send_Frames.xml", "<Receive_NMEA_2000>" + Rows_Of_Count(512 + x, [](int i) {
                                                    return "Priority=\"2\" PGN=\"" + N(i) +
                                                           R"(" SA="0" FP="N" TP_NByte="0" On_Request="N" On_Data_Change="Y" On_Timer="N" SendTimer="" Mnemonic="")";
                                                }) + "</Receive_NMEA_2000>");
         },
         513, "512 transmit parameter groups", "NMEA_Send_Frames.xml"},
        {"Modbus master", 4, "ModbusM_SetAccess.xml", Editor<TFSetAccess>(),
         [=](int x) {
             // The refused row is a write, so Grid returns the write grid.
             return one("ModbusM_SetAccess.xml", Two_Tables("EtherNetIP_to_Modbus", "Modbus_Read",
                                                            Rows_Of_Count(600, modbusRead), "Modbus_Write",
                                                            Rows_Of_Count(424 + x, modbusWrite)));
         },
         425, "1024 requests (\"Modbus_Read\" and \"Modbus_Write\" together)", "ModbusM_SetAccess.xml",
         [](TTable_Editor_Form& w) { return dynamic_cast<TModbus_Request_Form&>(w).ACG_Modbus_Write; }},
        {"Modbus TCP master", 11, "ModbusTCPM_SetAccess.xml", Editor<TFModbus_TCP_Master_Set_Access>(),
         [=](int x) {
             return one("ModbusTCPM_SetAccess.xml",
                        Two_Tables("PROFINET_Master_to_Modbus_TCP_Master", "Modbus_Read",
                                   Rows_Of_Count(481, [](int i) { return Set(TCP_Read, "Address", N(i)); }),
                                   "Modbus_Write", Rows_Of_Count(479 + x, tcpWrite)));
         },
         480, "960 requests (\"Modbus_Read\" and \"Modbus_Write\" together)", "ModbusTCPM_SetAccess.xml",
         [](TTable_Editor_Form& w) { return dynamic_cast<TModbus_Request_Form&>(w).ACG_Modbus_Write; }},
        {"SNMP read map", 33, "SNMP_Trap.xml", Editor<TFSNMP_Trap_Access>(),
         [=](int x) {
             // Disabled rows take nothing of what the converter holds.
             return one("SNMP_Trap.xml",
                        Two_Tables("SNMP_Trap", "SNMP_Trap_Read",
                                   Rows_Of_Count(256 + x, snmpRow) +
                                       "<row " + Set(Set(SNMP_Read, "Enable", "N"), "Description", "off") + "/>",
                                   "SNMP_Trap_Write", ""));
         },
         257, "256 enabled rows in its SNMP read map", "SNMP_Trap.xml"},
        {"SNMP write map", 15, "SNMP_Trap.xml", Editor<TFSNMP_Trap_Access>(),
         [=](int x) {
             return one("SNMP_Trap.xml", Two_Tables("SNMP_Trap", "SNMP_Trap_Read", "", "SNMP_Trap_Write",
                                                    Rows_Of_Count(256 + x, snmpWrite)));
         },
         257, "256 enabled rows in its SNMP write map", "SNMP_Trap.xml"},
        // Both frame editors count the other direction's frames as they stand on disk.
        {"CAN receive frames", 0, "CAN_Rec_Frames.xml", Editor<TFCAN_Rec_Frames>(),
         [=](int x) { return canFiles(524 + x, 500); }, 525,
         "1024 CAN frames (receive and send together)", "CAN_Send_Frames.xml"},
        {"CAN send frames", 0, "CAN_Send_Frames.xml", Editor<TFCAN_Send_Frame>(),
         [=](int x) { return canFiles(525, 499 + x); }, 500, "1024 CAN frames (receive and send together)",
         "CAN_Send_Frames.xml", [](TTable_Editor_Form& w) { return dynamic_cast<TCAN_Frame_Form&>(w).sga; }},
    };
}

// Points every editor's file at the project's.
void Point_Paths_At(const TProjectFixture& p) {
    // Every path global takes the project's path, so each editor opens this project's files.
    const TImageSources s = p.Sources();
    Path_ParGen = s.Path_ParGen;
    // Each pair holds a global's address and the source path's address, so one loop sets every
    // global.
    for (auto [global, path] : {std::pair{&Path_DNETM_Net, &s.Path_DNETM_Net}, {&Path_DNETM_DefOff, &s.Path_DNETM_DefOff},
                                {&Path_SDO_Server_CANopen, &s.Path_SDO_Server_CANopen},
                                {&Path_SDO_Client_CANopen, &s.Path_SDO_Client_CANopen},
                                {&Path_PDO_CANopen, &s.Path_PDO_CANopen}, {&Path_NodeGuard, &s.Path_NodeGuard},
                                {&Path_ReStart_CANopen, &s.Path_ReStart_CANopen},
                                {&Path_J1939_Rec_Frames, &s.Path_J1939_Rec_Frames},
                                {&Path_J1939_Send_Frames, &s.Path_J1939_Send_Frames},
                                {&Path_NMEA_Rec_Frames, &s.Path_NMEA_Rec_Frames},
                                {&Path_NMEA_Send_Frames, &s.Path_NMEA_Send_Frames},
                                {&Path_ModbusM_SetAccess, &s.Path_ModbusM_SetAccess},
                                {&Path_ModbusTCPM_SetAccess, &s.Path_ModbusTCPM_SetAccess},
                                {&Path_SNMP_Trap, &s.Path_SNMP_Trap}, {&Path_CAN_Rec_Frames, &s.Path_CAN_Rec_Frames},
                                {&Path_CAN_Send_Frames, &s.Path_CAN_Send_Frames},
                                {&Path_CAN_Rec_Info, &s.Path_CAN_Rec_Info}, {&Path_CAN_Send_Info, &s.Path_CAN_Send_Info}})
        *global = *path;
}

// Empties the globals Point_Paths_At sets, so no later editor reads a finished project's files.
void Clear_Paths() {
    for (String* path : {&Path_ParGen, &Path_DNETM_Net, &Path_DNETM_DefOff, &Path_SDO_Server_CANopen,
                         &Path_SDO_Client_CANopen, &Path_PDO_CANopen, &Path_NodeGuard, &Path_ReStart_CANopen,
                         &Path_J1939_Rec_Frames, &Path_J1939_Send_Frames, &Path_NMEA_Rec_Frames, &Path_NMEA_Send_Frames,
                         &Path_ModbusM_SetAccess, &Path_ModbusTCPM_SetAccess, &Path_SNMP_Trap, &Path_CAN_Rec_Frames,
                         &Path_CAN_Send_Frames, &Path_CAN_Rec_Info, &Path_CAN_Send_Info})
        path->clear();
}

}  // namespace

// At the rows the converter holds, each editor's OK writes its file and
// Update Device builds it; one row more, OK refuses the row past the limit,
// bringing a shown row into view with the keyboard or naming a kept one by
// its number, writes nothing, and Update Device refuses the file in the same
// words.
TEST(EditorRows, EachEditorRefusesARowPastWhatTheConverterHoldsAsUpdateDeviceDoes) {
    Load_Default_Texts();
    const int model = Model_Code;
    for (const TCapacityCase& c : Capacity_Cases()) {
        SCOPED_TRACE(c.Name);
        // Each case runs at the limit and one row past it, each run in a fresh project.
        for (int extra : {0, 1}) {
            SCOPED_TRACE(extra ? "one row past the limit" : "at the limit");
            TProjectFixture p(c.Model);
            for (const auto& [name, text] : c.Files(extra)) p.Raw_File(name, text);
            // The edited file as written, to check that a refused OK leaves it alone.
            const std::string file = p.Dir().read(std::string("proj/") + c.File);
            Model_Code = c.Model;
            Point_Paths_At(p);
            TScriptedDialogService dialogs;
            std::unique_ptr<TTable_Editor_Form> w = c.Make();
            bool focused = false;
            int row = 0;
            // OK, then the row and focus of the grid showing the row, then Cancel if the form is
            // still open.
            dialogs.OnModalForm = [&](TCustomForm*) {
                w->Btn_OK->Click();
                if (c.Grid) {
                    focused = c.Grid(*w)->Focused();
                    row = c.Grid(*w)->Row();
                }
                if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
            };
            const int result = w->ShowModal();
            // The limit phrase both the editor and the builder use.
            const std::string limit = "holds more than " + c.Limit + ", the most the converter holds";
            if (!extra) {
                EXPECT_EQ(result, mrOk);
                EXPECT_TRUE(dialogs.Shown.empty());
                // At the limit OK closes with mrOk, shows nothing, and the files build.
                EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
            } else {
                EXPECT_EQ(result, mrCancel);
                EXPECT_EQ(dialogs.Shown.size(), 1u);
                const std::string shown = dialogs.Shown.empty() ? "" : StringToUtf8(dialogs.Shown[0].Text);
                // The editor's message starts with the refused row's number followed by "!!".
                EXPECT_NE(shown.find(N(c.Row) + "!! With this row the file " + limit), std::string::npos) << shown;
                if (c.Grid) {
                    // For a shown row, the grid's current row is the refused one and has the
                    // keyboard.
                    EXPECT_EQ(row, c.Row);
                    EXPECT_TRUE(focused) << "the refused row has the keyboard";
                } else {
                    // A kept row, shown in no grid, is named by its number.
                    EXPECT_NE(shown.find("Row " + N(c.Row) + " is one of the file's rows beyond"), std::string::npos)
                        << shown;
                }
                EXPECT_EQ(p.Dir().read(std::string("proj/") + c.File), file);
                const std::string built = Message_Of([&] { Build_And_Write(p); });
                // The builder's message then starts with the file and row (rfind at 0 tests a
                // prefix) and ends with the editor's own words.
                if (c.Editor_Words) {
                    EXPECT_EQ(built.rfind("The image cannot be built: \"" + std::string(c.Built_File) + "\": row " +
                                              N(c.Row) + " of ",
                                          0),
                              0u)
                        << built;
                    EXPECT_TRUE(built.ends_with(N(c.Row) + "!! With this row the file " + limit + ".")) << built;
                } else {
                    // Otherwise the builder names the file and the limit alone; for the CAN
                    // receive case that file is the send frames file.
                    EXPECT_EQ(built, "The image cannot be built: \"" + std::string(c.Built_File) + "\" " + limit + ".");
                }
            }
            // The paths are cleared after every run, the run at the limit included.
            Clear_Paths();
        }
    }
    Model_Code = model;
}

// Where the builder reads a data page or a start bit, the editor's OK takes
// what the builder builds and refuses what it has no image for, writing
// nothing: a J1939 transmit data page must be a number of 32 bits, a receive
// one only not too wide (the builder reads no number as page 0); a Modbus
// start bit must be a number of its 16 bits on a bit request, while any
// builds on a register request (the editor asks none there).
TEST(EditorRows, TheEditorsOKTakesTheDataPagesAndStartBitsTheBuilderBuilds) {
    Load_Default_Texts();
    const int model = Model_Code;
    // The receive template puts the data page into DP and fixes every other cell.
    const std::string j1939Receive = R"(DP="{v}" PGN="1" SA="0" TP="N" TP_Start="0" TP_NByte="1" Delete="N" Mnemonic="")";
    const std::string j1939Send = Set(J1939_Send, "DP", "{v}");
    const std::string tcpHolding = Set(TCP_Read, "Bit", "{v}");
    const std::string serialCoil = Set(Set(Modbus_Read, "Type", "Coil Status"), "Bit", "{v}");
    const std::string serialHolding = Set(Modbus_Read, "Bit", "{v}");
    // A TCP holding register takes any start bit, even -1 or 65536, and the serial one takes empty
    // and "x"; a coil refuses empty, "x", -1 and 65536; a transmit data page of 2147483648 does
    // not fit 32 bits, and a receive page of that width is refused too.
    const struct {
        const char* Name;
        int Model;
        const char* File;
        std::function<std::unique_ptr<TTable_Editor_Form>()> Make;
        std::string Text;  // "{v}" stands for the value
        // Values expected to build and to be refused; the editor's OK must agree with the builder
        // on each.
        std::vector<std::string> Built, Refused;
    } cases[] = {
        {"J1939 transmit data page", 6, "J1939_Send_Frames.xml", Editor<TFTransmitJ1939>(),
         "<Receive_J1939><row " + j1939Send + "/></Receive_J1939>", {"0", "1", "-1"}, {"", "x", "2147483648"}},
        {"J1939 receive data page", 6, "J1939_Rec_Frames.xml", Editor<TFReceiveJ1939>(),
         "<Receive_J1939><row " + j1939Receive + "/></Receive_J1939>", {"0", "1", "x"}, {"", "2147483648"}},
        {"Modbus TCP holding register start bit", 11, "ModbusTCPM_SetAccess.xml",
         Editor<TFModbus_TCP_Master_Set_Access>(),
         Modbus_File("PROFINET_Master_to_Modbus_TCP_Master", {tcpHolding}, {}),
         {"0", "7", "65535", "", "x", "-1", "65536"}, {}},
        {"Modbus TCP coil start bit", 11, "ModbusTCPM_SetAccess.xml", Editor<TFModbus_TCP_Master_Set_Access>(),
         Modbus_File("PROFINET_Master_to_Modbus_TCP_Master", {Set(tcpHolding, "Type", "Coil Status")}, {}),
         {"0", "7"}, {"", "x", "-1", "65536"}},
        {"Modbus coil start bit", 4, "ModbusM_SetAccess.xml", Editor<TFSetAccess>(),
         Modbus_File("EtherNetIP_to_Modbus", {serialCoil}, {}), {"0", "7"}, {"", "x", "-1", "65536"}},
        {"Modbus holding register start bit", 4, "ModbusM_SetAccess.xml", Editor<TFSetAccess>(),
         Modbus_File("EtherNetIP_to_Modbus", {serialHolding}, {}), {"0", "", "x", "65536"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The two lists are told apart by address, so builds is true for the values from Built.
        for (const auto* values : {&c.Built, &c.Refused}) {
            for (const std::string& value : *values) {
                SCOPED_TRACE("value \"" + value + "\"");
                const bool builds = values == &c.Built;
                // A fresh project per value.
                TProjectFixture p(c.Model);
                p.Raw_File(c.File, With_Value(c.Text, value));
                const std::string file = p.Dir().read(std::string("proj/") + c.File);
                // The builder's verdict comes first and must match the list.
                EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }) == "(no error)", builds);
                Model_Code = c.Model;
                Point_Paths_At(p);
                TScriptedDialogService dialogs;
                std::unique_ptr<TTable_Editor_Form> w = c.Make();
                dialogs.OnModalForm = [&](TCustomForm*) {
                    w->Btn_OK->Click();
                    if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
                };
                // OK closes the form only on values that build.
                EXPECT_EQ(w->ShowModal(), builds ? mrOk : mrCancel);
                EXPECT_EQ(dialogs.Shown.empty(), builds);
                if (!builds) {
                    // The text is read only if a message came, since the check above may already
                    // have failed.
                    if (!dialogs.Shown.empty()) {
                        const std::string shown = StringToUtf8(dialogs.Shown[0].Text);
                        // The message names the single row.
                        EXPECT_NE(shown.find("row 1!!"), std::string::npos) << shown;
                    }
                    EXPECT_EQ(p.Dir().read(std::string("proj/") + c.File), file);
                }
                Clear_Paths();
            }
        }
    }
    Model_Code = model;
}

// The start bit of a Modbus TCP register request goes into the image as it
// always did where its field holds it; a text the field cannot hold, which
// the editor takes on a register request, builds 0, as the serial image
// gives every register request.
TEST(EditorRows, AModbusTCPRegisterRequestBuildsTheStartBitItsFieldHoldsAndElse0) {
    const std::string holding = Set(TCP_Read, "Bit", "{v}");
    // Each start bit is built in a fresh project, and its banks are returned.
    auto banks = [&](const std::string& bit) {
        TProjectFixture p(11);
        p.Raw_File("ModbusTCPM_SetAccess.xml",
                   With_Value(Modbus_File("PROFINET_Master_to_Modbus_TCP_Master", {holding}, {}), bit));
        EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)") << bit;
        return Banks(p);
    };
    // The banks for start bit 0 are the reference.
    const std::map<std::string, std::string> zero = banks("0");
    // Empty, non-numeric and out-of-range texts build exactly as 0.
    for (const char* bit : {"", "x", "-1", "65536"}) EXPECT_TRUE(banks(bit) == zero) << bit;
    // A bit the field holds reaches the banks, so 7 differs from 0.
    EXPECT_FALSE(banks("7") == zero);
    // A leading blank is read past, so " 7" builds as 7.
    EXPECT_TRUE(banks("7") == banks(" 7"));
}
