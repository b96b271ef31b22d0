// The stored layout of the general-parameters form: every control with its
// design place, size, caption and list entries, and the captions the text
// table gives them (Set_Lang).

#include "shell/Globals.h"
#include "shell/ParGenLogic.h"
#include "shell/ParGenSchema.h"

#include <span>

// Names of the eighteen collapsible boxes. Add_Box_Buttons and Set_Lang build button names from
// them by dropping the first three characters, so "GB_MBus" gives "Btn_MBus_Collapse" and
// "Btn_MBus_Expande". The order here sets only the order of those buttons, not the order of the
// boxes.
const char16_t* const ParGen_Boxes[18] = {
    u"GB_PROFINET",   u"GB_DNET_Master",       u"GB_DNET_Slave",       u"GB_PROFIBUS_Slave", u"GB_Modbus_Master",
    u"GB_Modbus_Slave", u"GB_NMEA2000",        u"GB_J1939",            u"GB_CANopen",        u"GB_Serial",
    u"GB_MBus",       u"GB_Modbus_TCP_Master", u"GB_Modbus_TCP_Slave", u"GB_EtherNetIP",     u"GB_CAN",
    u"GB_SNMP",       u"GB_DMX",               u"GB_Ethernet"};

namespace {

// Heights of the standard controls at the form's font.
constexpr int Edit_Height = 21;
constexpr int List_Height = 22;
// Check boxes and radio buttons both take this height through Design_Check.
constexpr int Check_Height = 17;
// Every label takes this height, a row's label and an address block's dots alike.
constexpr int Label_Height = 13;
// Rows are 34 pixels apart; a row's edit or list stands 3 pixels above its label.
constexpr int Wide_Left = 82, Wide_Width = 192;
// A narrow field ends where a wide one does, since 148 + 126 = 274 = 82 + 192, so the right edges
// of all rows line up.
constexpr int Narrow_Left = 148, Narrow_Width = 126;

std::vector<String> Entries(std::span<const std::u16string_view> list) {
    std::vector<String> items;
    for (auto e : list) items.emplace_back(e);
    return items;
}

// The element must exist in the schema, because the result of ParGen_Find_Element is dereferenced
// without a check; every list name in the tables below has to be a schema element name.
std::vector<String> Schema_List(const char16_t* element) {
    return Entries(ParGen_Find_Element(element)->List);
}

// One line of the design: a control, or a row of a label and, 3 pixels above
// it, the edit or list it names.
enum class TDesign_Kind { Label, Edit, List, Check, Row_Edit, Row_List, Group, Radio };

// One record serves every kind. Each helper below fills only the fields its kind reads and leaves
// the rest at their defaults; for example, Height stays 0 except for a group.
struct TDesign_Line {
    TDesign_Kind Kind;
    const char16_t* Name;  // the control; of a row, its label
    const char16_t* Caption;
    int Left, Top, Width;  // of a row: the edit's or list's left and width, and the label's top
    const char16_t* Control = nullptr;  // a row's edit or list
    // The limit the edit gets; 0 when a helper is called without one.
    int MaxLength = 0;
    const char16_t* List = nullptr;  // the schema element whose entries a list offers
    const char16_t* Parent = nullptr;  // a radio button's group; others stand in their box
    int Height = 0;  // a group's
};

// The helpers use aggregate initialisation in field order, so the tables follow each helper's
// parameter order, not the order of the fields.
constexpr TDesign_Line Label(const char16_t* name, int left, int top, int width, const char16_t* caption) {
    return {TDesign_Kind::Label, name, caption, left, top, width};
}
// maxLength defaults to 0 for the edits the tables give no limit.
constexpr TDesign_Line Edit(const char16_t* name, int left, int top, int width, int maxLength = 0) {
    return {TDesign_Kind::Edit, name, nullptr, left, top, width, nullptr, maxLength};
}
// The last argument names the schema element the list's entries come from, not the entries
// themselves.
constexpr TDesign_Line List(const char16_t* name, int left, int top, int width, const char16_t* list) {
    return {TDesign_Kind::List, name, nullptr, left, top, width, nullptr, 0, list};
}
constexpr TDesign_Line Check(const char16_t* name, int left, int top, int width, const char16_t* caption) {
    return {TDesign_Kind::Check, name, caption, left, top, width};
}
// A row is given the label's name, caption and top, then the edit's name, left and width; Add_Line
// derives the label's left and width and the edit's top.
constexpr TDesign_Line Row_Edit(const char16_t* label, const char16_t* caption, int top, const char16_t* edit,
                                int left, int width, int maxLength = 0) {
    return {TDesign_Kind::Row_Edit, label, caption, left, top, width, edit, maxLength};
}
constexpr TDesign_Line Row_List(const char16_t* label, const char16_t* caption, int top, const char16_t* list,
                                int left, int width, const char16_t* entries) {
    return {TDesign_Kind::Row_List, label, caption, left, top, width, list, 0, entries};
}
// The only kind given an explicit height; every other control takes its kind's standard height
// from the builders Add_Line calls.
constexpr TDesign_Line Group(const char16_t* name, int left, int top, int width, int height, const char16_t* caption) {
    return {TDesign_Kind::Group, name, caption, left, top, width, nullptr, 0, nullptr, nullptr, height};
}
// The group comes first and becomes the button's parent, so the button stands in the group, not in
// the box.
constexpr TDesign_Line Radio(const char16_t* group, const char16_t* name, int left, int top, int width,
                             const char16_t* caption) {
    return {TDesign_Kind::Radio, name, caption, left, top, width, nullptr, 0, nullptr, group};
}

// The address block: IP, mask and gateway octets with "." labels between.
struct TDesign_Address {
    // The two labels over the IP and mask octets and the check box over the gateway octets; each
    // row of octet edits names one of them as its label.
    const char16_t *IP_Label, *SM_Label, *Gat_Check;
    // Left of the gateway check box: 16 in the PROFINET and SNMP boxes, 17 in the others.
    int Gat_Left;
    const char16_t *IP, *SM, *Gat, *Suffix;  // the octets' edits are these, their number and the suffix
};

// One collapsible box: Add_Box makes its group box, then its address block if it has one, then its
// lines in table order.
struct TDesign_Box {
    const char16_t* Name;
    const char16_t* Caption;
    const TDesign_Address* Address;  // the block that opens the box, if it has one
    // A view over one of the static arrays above.
    std::span<const TDesign_Line> Lines;
};

// The top box: the PROFINET side or the SNMP agent. Its rows stand at their
// design places; the layout moves those a model shows.
const TDesign_Line PROFINET_Lines[] = {
    Row_Edit(u"L_PROFINET_Port", u"Port", 191, u"E_PORT", Wide_Left, Wide_Width),
    Label(u"L_PROFINET_Name_Station", 16, 223, 258, u"PROFINET Name of Station"),
    Edit(u"E_Profinet_Name_Station", 16, 242, 258, 15),
    Group(u"GB_Working_Mode_MBus", 8, 272, 280, 90, u" Working Mode "),
    Radio(u"GB_Working_Mode_MBus", u"RB_WM_Normal_Mbus", 9, 24, 200, u"Normal Mode"),
    Radio(u"GB_Working_Mode_MBus", u"RB_WM_Single_Slave_Mbus", 9, 58, 200, u"Single Slave Mode"),
    Row_Edit(u"L_PROFINET_Byte_IN", u"Number Byte IN", 370, u"E_NB_IN_PROFINET", Narrow_Left, Narrow_Width),
    Row_Edit(u"L_PROFINET_Byte_OUT", u"Number Byte Out", 404, u"E_NB_OUT_PROFINET", Narrow_Left, Narrow_Width),
    Check(u"CB_PROFINET_En_Diagnostic", 16, 438, 128, u"Diagnostic"),
    Edit(u"E_PROFINET_Diagnostic_Address", Narrow_Left, 435, Narrow_Width),
    Check(u"CB_Auto_Calc_Bytes", 16, 472, 258, u"Auto Calculation of Bytes Used"),
    Check(u"CB_SendBack_CAN_Mess", 16, 506, 258, u"Send Back CAN Messages"),
    Check(u"CB_Reply_Tunnel_Port", 16, 540, 258, u"Replay on the Tunneling Port"),
    Row_List(u"L_Aux_Int_Dim", u"Auxiliary Integer Dimension", 574, u"CB_Aux_Int_Dim", 184, 90, u"SNMP_AUX_INT_DIM"),
    Check(u"CB_PROFINET_En_Modbus_Poll", 16, 608, 128, u"En. Modbus Polls"),
    Edit(u"E_PROFINET_ModPolls_Address", Narrow_Left, 605, Narrow_Width),
    Row_Edit(u"L_SNMP_PROFINET_Contact", u"Contact", 642, u"E_SNMP_PROFINET_Contact", Wide_Left, Wide_Width, 16),
    Row_Edit(u"L_SNMP_PROFINET_Location", u"Location", 676, u"E_SNMP_PROFINET_Location", Wide_Left, Wide_Width, 16),
    Row_List(u"L_SNMP_PROFINET_Map_Type", u"Map Type", 710, u"CB_SNMP_PROFINET_Map_Type", Wide_Left, Wide_Width,
             u"SNMP_MapType"),
    Check(u"CB_PROFINET_CANopen_CMD", 16, 744, 128, u"CANopen CMD Ind"),
    Edit(u"E_PROFINET_CANopen_CMD", Narrow_Left, 741, Narrow_Width),
    Label(u"L_PROFI_SNMP_Version", 16, 778, 62, u"Version"),
    List(u"CB_PROFI_SNMP_Version", Wide_Left, 777, Wide_Width, u"SNMP_VERSION1"),
    Row_Edit(u"L_PROFI_SNMP_User", u"User", 812, u"E_PROFI_SNMP_User", Wide_Left, Wide_Width, 19),
    Row_List(u"L_PROFI_SNMP_Secure_Lev", u"Security Level", 846, u"CB_PROFI_SNMP_Secure_Lev", Narrow_Left,
             Narrow_Width, u"SNMP_VER3_SECURITY_LEVEL"),
    Row_Edit(u"L_PROFI_SNMP_Auth_Pass", u"Authority", 880, u"E_PROFI_SNMP_Auth_Pass", Wide_Left, Wide_Width, 15),
    Row_List(u"L_PROFI_SNMP_Auth_Mode", u"Authority Mode", 914, u"CB_PROFI_SNMP_Auth_Mode", Narrow_Left,
             Narrow_Width, u"SNMP_VER3_AUTHORITY_MODE"),
    Row_Edit(u"L_PROFI_SNMP_Priv_Pass", u"Privacy", 948, u"E_PROFI_SNMP_Priv_Pass", Wide_Left, Wide_Width, 15),
    Row_List(u"L_PROFI_SNMP_Priv_Mode", u"Privacy Mode", 982, u"CB_PROFI_SNMP_Priv_Mode", Narrow_Left, Narrow_Width,
             u"SNMP_VER3_PRIVACY_MODE"),
    Check(u"CB_PROFI_SNMP_Priv_Pass_Hex", 64, 947, 41, u"Hex"),
    Row_List(u"L_PROFI_SNMP_Map", u"SNMP Map", 1016, u"CB_PROFI_SNMP_Map", Narrow_Left, Narrow_Width, u"SNMP_MAP"),
};
// With an empty suffix the octet edits are E_IP1..E_IP4, E_SM1..E_SM4 and E_GAT1..E_GAT4.
const TDesign_Address PROFINET_Address = {u"L_PROFINET_IP_Add", u"L_PROFINET_Subnet_Mask", u"CB_EN_GAT", 16,
                                          u"E_IP", u"E_SM", u"E_GAT", u""};

// The boxes of the other networks.
const TDesign_Line CAN_Lines[] = {
    Row_List(u"L_CAN_Baud", u"Baudrate", 24, u"CAN_Baud", Wide_Left, Wide_Width, u"CAN_BAUDRATE"),
};

// In a box without an address block, the first row stands at 24.
const TDesign_Line DNET_Master_Lines[] = {
    Row_Edit(u"L_DNM_IDDev", u"ID Device", 24, u"E_ID_DNET_Master", Wide_Left, Wide_Width),
    Row_List(u"L_DNM_Baud", u"Baudrate", 58, u"CB_Baud_DNET_Master", Wide_Left, Wide_Width, u"DNETM_BAUDRATE"),
};

const TDesign_Line DNET_Slave_Lines[] = {
    Row_Edit(u"L_DNS_IDDev", u"ID Device", 24, u"E_ID_DNET_Slave", Wide_Left, Wide_Width),
    Row_List(u"L_DNS_Baud", u"Baudrate", 58, u"CB_Baud_DNET_Slave", Wide_Left, Wide_Width, u"DNETS_BAUDRATE"),
    Row_Edit(u"L_DNS_Byte_IN", u"Number Byte IN", 92, u"E_NB_IN_DNET_Slave", Narrow_Left, Narrow_Width),
    Row_Edit(u"L_DNS_Byte_OUT", u"Number Byte Out", 126, u"E_NB_OUT_DNET_Slave", Narrow_Left, Narrow_Width),
};

const TDesign_Line PROFIBUS_Slave_Lines[] = {
    Row_Edit(u"L_PROFIS_IDDev", u"ID Device", 24, u"E_ID_DEV_PROFI_Slave", Wide_Left, Wide_Width),
    Row_List(u"L_PROFIS_Baud", u"Baudrate", 58, u"CB_Baud_PROFI_Slave", Wide_Left, Wide_Width, u"PROFIBUS_SLAVE_BAUDRATE"),
    Row_Edit(u"L_PROFIS_Byte_IN", u"Number Byte IN", 92, u"E_B_IN_PROFI_Slave", Narrow_Left, Narrow_Width),
    Row_Edit(u"L_PROFIS_Byte_OUT", u"Number Byte Out", 126, u"E_B_OUT_PROFI_Slave", Narrow_Left, Narrow_Width),
    Check(u"CB_PROFI_Slave_Reset_Data", 16, 160, 258, u"Reset PROFIBUS Data on LAN Failure"),
};

const TDesign_Line Modbus_Master_Lines[] = {
    Row_List(u"L_ModMaster_Serial", u"Serial", 24, u"CB_Serial_Modbus_Master", Wide_Left, Wide_Width, u"MODBUS_MASTER_SERIAL"),
    Row_List(u"L_ModMaster_Baud", u"Baudrate", 58, u"CB_Baud_Modbus_Master", Wide_Left, Wide_Width, u"MODBUS_MASTER_BAUDRATE"),
    Row_List(u"L_ModMaster_Par", u"Parity", 92, u"CB_Par_Modbus_Master", Wide_Left, Wide_Width, u"MODBUS_MASTER_PARITY"),
    Row_List(u"L_ModMaster_Stop", u"Stop Bits", 126, u"CB_Stop_Modbus_Master", Wide_Left, Wide_Width, u"MODBUS_MASTER_STOPBITS"),
    Row_Edit(u"L_ModMaster_TO", u"TimeOut (ms)", 160, u"E_TO_Modbus_Master", Narrow_Left, Narrow_Width),
    Row_Edit(u"L_ModMaster_Idle", u"Communication Idle Time (ms)", 194, u"E_CD_Modbus_Master", 200, 74),
    Check(u"CB_En_Poll_PROFI_OK_Modbus_Master", 16, 228, 258, u"Enable Polling when PROFINET OK"),
    Check(u"CB_Clear_data_PROFI_Fault_Modbus_Master", 16, 262, 258, u"Clear data on PROFINET fault"),
};

const TDesign_Line Modbus_Slave_Lines[] = {
    Row_List(u"L_ModSlave_Serial", u"Serial", 24, u"CB_Serial_Modbus_Slave", Wide_Left, Wide_Width, u"MODBUS_SLAVE_SERIAL"),
    Row_List(u"L_ModSlave_Baud", u"Baudrate", 58, u"CB_Baud_Modbus_Slave", Wide_Left, Wide_Width, u"MODBUS_SLAVE_BAUDRATE"),
    Row_List(u"L_ModSlave_Par", u"Parity", 92, u"CB_Par_Modbus_Slave", Wide_Left, Wide_Width, u"MODBUS_SLAVE_PARITY"),
    Row_List(u"L_ModSlave_StopBits", u"Stop Bits", 126, u"CB_Stop_Modbus_Slave", Wide_Left, Wide_Width, u"MODBUS_SLAVE_STOPBITS"),
    Row_Edit(u"L_ModSlave_IDDev", u"ID Device", 160, u"E_ID_Modbus_Slave", Wide_Left, Wide_Width),
    Check(u"CB_Read_IR", 16, 194, 258, u"Read with Input Register / Status Function"),
    Check(u"CB_ModSlave_SwapBytes", 16, 228, 258, u"Swap bytes of Registers"),
};

const TDesign_Line NMEA2000_Lines[] = {
    Row_List(u"L_NMEA_Baud", u"Baudrate", 24, u"CB_Baud_NMEA2000", Wide_Left, Wide_Width, u"NMEA2000_BAUDRATE"),
    Row_Edit(u"L_NMEA_TO", u"Time Out Data (s)", 58, u"E_TO_NMEA2000", Narrow_Left, Narrow_Width),
    Check(u"CB_En_Peer_NMEA2000", 16, 92, 258, u"Enable Peer to Peer"),
};

// The edit follows its check box directly, so Preceding_Labels gives it that check box as its
// label.
const TDesign_Line J1939_Lines[] = {
    Row_List(u"L_J1939_Baud", u"Baudrate", 24, u"CB_Baud_J1939", Wide_Left, Wide_Width, u"J1939_BAUDRATE"),
    Row_Edit(u"L_J1939_TO", u"Time Out Data (s)", 58, u"E_TO_J1939", Narrow_Left, Narrow_Width),
    Check(u"CB_En_Peer_J1939", 16, 92, 258, u"Enable Peer to Peer"),
    Row_Edit(u"L_J1939_DeviceID", u"Device ID", 126, u"E_J1939_DeviceID", Narrow_Left, Narrow_Width),
    Check(u"CB_J1939_En_Not_Std_Cancel_Data", 16, 160, 212, u"Enable Not Standard Cancel Data"),
    Edit(u"E_J1939_En_Not_Std_Cancel_Data", 231, 158, 43),
};

// The Network Start check box is narrowed to 220 so that its delay edit fits beside it at 239 on
// the same line; Enable Sync pairs a check box and an edit the same way.
const TDesign_Line CANopen_Lines[] = {
    Row_Edit(u"L_CANopen_IDDev", u"Device ID", 24, u"E_ID_CANopen", Wide_Left, Wide_Width),
    Row_List(u"L_CANopen_Baud", u"Baudrate", 58, u"CB_Baud_CANopen", Wide_Left, Wide_Width, u"CANopen_BAUDRATE"),
    Check(u"CB_Set_Ope_CANopen", 16, 92, 258, u"Set Operational State at Start-Up"),
    Check(u"CB_Net_Ope_CANopen", 16, 126, 220, u"Network Start at Start-up. Delay (s)"),
    Edit(u"E_NO_Delay_CANopen", 239, 124, 35),
    Row_Edit(u"L_CANopen_SDOc_TO", u"SDO Client TimeOut (1/10 ms)", 160, u"E_SDO_TO_CANopen", 197, 77),
    Check(u"CB_CANopen_En_Sync", 16, 194, 128, u"Enable Sync (ms)"),
    Edit(u"E_CANopen_Sync_Time", Narrow_Left, 192, Narrow_Width),
    Check(u"CB_CANopen_En_Restart", 16, 228, 258, u"Enable Restart CANopen Devices"),
    Check(u"CB_CANopen_En_Reset_Data", 16, 262, 258, u"Enable Reset Data"),
    Check(u"CB_CANopen_En_TSDO", 16, 296, 258, u"Enable Triggered SDO"),
    Row_Edit(u"L_CANopen_TSDO_Add_In", u"Address Input Data TSDO", 330, u"E_CANopen_TSDO_Add_In", 214, 60),
    Row_Edit(u"L_CANopen_TSDO_Add_Out", u"Address Output Data TSDO", 364, u"E_CANopen_TSDO_Add_Out", 214, 60),
    Row_Edit(u"L_CANopen_HeartBeatTime", u"Heartbeat Time (ms)", 398, u"E_CANopen_HeartBeatTime", Narrow_Left, Narrow_Width),
};

const TDesign_Line Serial_Lines[] = {
    Row_List(u"L_Ser_Serial", u"Serial", 24, u"CB_Serial_Serial", Wide_Left, Wide_Width, u"SERIAL_SERIAL"),
    Row_List(u"L_Ser_Baud", u"Baudrate", 58, u"CB_Baud_Serial", Wide_Left, Wide_Width, u"SERIAL_BAUDRATE"),
    Row_List(u"L_Ser_Par", u"Parity", 92, u"CB_Parity_Serial", Wide_Left, Wide_Width, u"SERIAL_PARITY"),
    Row_List(u"L_Ser_DataBits", u"DataBits", 126, u"CB_Ser_DataBits", Wide_Left, Wide_Width, u"SERIAL_DATABITS"),
};

// The node-state caption runs over two labels; the edit after them gets both as its labels, in
// form order: L_MBus_NS1, then L_MBus_NS2.
const TDesign_Line MBus_Lines[] = {
    Row_List(u"L_MBus_Baud", u"Baudrate", 24, u"CB_Baud_Mbus", Wide_Left, Wide_Width, u"Meter_Baud"),
    Row_List(u"L_MBus_Par", u"Parity", 58, u"CB_Parity_Mbus", Wide_Left, Wide_Width, u"Meter_Par"),
    Row_Edit(u"L_MBus_CD", u"Cyclic Delay (s)", 92, u"E_CD_Mbus", Narrow_Left, Narrow_Width),
    Label(u"L_MBus_NS1", 16, 126, 258, u"Node State value when slave device is not"),
    Label(u"L_MBus_NS2", 16, 145, 62, u"present"),
    Edit(u"E_NSE_MBus", Wide_Left, 142, Wide_Width),
};

// A box with an address block starts its rows at 191, below the gateway octets at 154.
const TDesign_Line Modbus_TCP_Master_Lines[] = {
    Row_Edit(u"L_ModbusTCPMaster_TimeOut", u"TimeOut (ms)", 191, u"E_TO_Modbus_TCP_Master", Narrow_Left, Narrow_Width),
    Row_Edit(u"L_ModbusTCPMaster_CyclicDelay", u"Cyclic Delay (ms)", 225, u"E_CD_Modbus_TCP_Master", Narrow_Left, Narrow_Width),
};
// Its octet edits share the E_IP, E_SM and E_GAT prefixes with the PROFINET box and differ only by
// the suffix, e.g. E_IP1_Modbus_TCP_Master.
const TDesign_Address Modbus_TCP_Master_Address = {u"L_Modbus_TCP_Master_IP_Add", u"L_Modbus_TCP_Master_SM_Add", u"CB_En_GAT_Modbus_TCP_Master", 17,
                                   u"E_IP", u"E_SM", u"E_GAT", u"_Modbus_TCP_Master"};

const TDesign_Line Modbus_TCP_Slave_Lines[] = {
    Row_Edit(u"L_ModbusTCPSlave_Port", u"Port", 191, u"E_Port_Modbus_TCP_Slave", Wide_Left, Wide_Width),
    Check(u"CB_Modbus_TCP_Slave_Read_IR", 16, 225, 258, u"Read with Input Register / Status Function"),
    Check(u"CB_Modbus_TCP_SLave_SwapBytes", 16, 259, 258, u"Swap bytes of Registers"),
};
const TDesign_Address Modbus_TCP_Slave_Address = {u"L_Modbus_TCP_Slave_IP_Add", u"L_Modbus_TCP_Slave_SM_Add", u"CB_En_GAT_Modbus_TCP_Slave", 17,
                                   u"E_IP", u"E_SM", u"E_GAT", u"_Modbus_TCP_Slave"};

const TDesign_Line EtherNetIP_Lines[] = {
    Row_Edit(u"L_EIP_Port", u"Port", 191, u"E_EIP_PORT", Wide_Left, Wide_Width),
    Row_Edit(u"L_EIP_Byte_IN", u"Number Byte IN", 225, u"E_EIP_Byte_IN", Narrow_Left, Narrow_Width),
    Row_Edit(u"L_EIP_Byte_OUT", u"Number Byte Out", 259, u"E_EIP_Byte_OUT", Narrow_Left, Narrow_Width),
};
// EtherNet/IP uses prefixes of its own and so needs no suffix.
const TDesign_Address EtherNetIP_Address = {u"L_EIP_IP", u"L_EIP_SM", u"CB_EIP_EN_GAT", 17,
                                   u"E_EIP_IP", u"E_EIP_SM", u"E_EIP_GAT", u""};

const TDesign_Line SNMP_Lines[] = {
    Label(u"L_SNMP_Name_Of_Station", 16, 191, 258, u"SNMP Name of Station"),
    Edit(u"E_SNMP_Name_Of_Station", 16, 210, 258, 15),
    Row_Edit(u"L_SNMP_Contact", u"Contact", 247, u"E_SNMP_Contact", Wide_Left, Wide_Width, 16),
    Row_Edit(u"L_SNMP_Location", u"Location", 281, u"E_SNMP_Location", Wide_Left, Wide_Width, 16),
    Label(u"L_SNMP_Version", 16, 315, 62, u"Version"),
    List(u"CB_SNMP_Version", Wide_Left, 312, Wide_Width, u"SNMP_VERSION1"),
    Row_Edit(u"L_SNMP_User", u"User", 349, u"E_SNMP_User", Wide_Left, Wide_Width, 19),
    Row_List(u"L_SNMP_Secure_Lev", u"Security Level", 383, u"CB_SNMP_Secure_Lev", Narrow_Left, Narrow_Width, u"SNMP_VER3_SECURITY_LEVEL"),
    Row_Edit(u"L_SNMP_Auth_Pass", u"Authority", 417, u"E_SNMP_Auth_Pass", Wide_Left, Wide_Width, 15),
    Row_List(u"L_SNMP_Auth_Mode", u"Authority Mode", 451, u"CB_SNMP_Auth_Mode", Narrow_Left, Narrow_Width, u"SNMP_VER3_AUTHORITY_MODE"),
    Row_Edit(u"L_SNMP_Priv_Pass", u"Privacy", 485, u"E_SNMP_Priv_Pass", Wide_Left, Wide_Width, 15),
    Row_List(u"L_SNMP_Priv_Mode", u"Privacy Mode", 519, u"CB_SNMP_Priv_Mode", Narrow_Left, Narrow_Width, u"SNMP_VER3_PRIVACY_MODE"),
    Check(u"CB_SNMP_Priv_Pass_Hex", 64, 484, 41, u"Hex"),
    Row_List(u"L_SNMP_Aux_Int_Dim", u"Auxiliary Integer Dimension", 553, u"CB_SNMP_Aux_Int_Dim", 184, 90, u"SNMP_AUX_INT_DIM"),
};
const TDesign_Address SNMP_Address = {u"L_SNMP_IP_Add", u"L_SNMP_SM_Add", u"CB_SNMP_En_Gat", 16,
                                   u"E_SNMP_IP", u"E_SNMP_SM", u"E_SNMP_GAT", u""};

const TDesign_Line DMX_Lines[] = {
    Row_List(u"L_DMX_DMX", u"DMX", 24, u"CB_DMX_DMX", Wide_Left, Wide_Width, u"DMX_TYPE"),
    Row_Edit(u"L_DMX_Num_Channal", u"Channel Number", 58, u"E_DMX_Num_Channel", Narrow_Left, Narrow_Width),
};

const TDesign_Line Ethernet_Lines[] = {
    Row_Edit(u"L_Ethernet_TCP_Port", u"TCP Port", 191, u"E_Ethernet_TCP_Port", Wide_Left, Wide_Width),
    Row_Edit(u"L_Ethernet_UDP_Port", u"UDP Port", 225, u"E_Ethernet_UDP_Port", Wide_Left, Wide_Width),
};
const TDesign_Address Ethernet_Address = {u"L_Ethernet_IP", u"L_Ethernet_SM", u"CB_Ethernet_En_GAT", 17,
                                   u"E_Ethernet_IP", u"E_Ethernet_SM", u"E_Ethernet_GAT", u""};

// The order here is the order of the boxes' controls in the design; Add_Box makes each box at top
// 0 with height 26.
const TDesign_Box Design_Boxes[] = {
    {u"GB_PROFINET", u" PROFINET ", &PROFINET_Address, PROFINET_Lines},
    {u"GB_CAN", u" CAN ", nullptr, CAN_Lines},
    {u"GB_DNET_Master", u" DeviceNet Master ", nullptr, DNET_Master_Lines},
    {u"GB_DNET_Slave", u" DeviceNet Slave ", nullptr, DNET_Slave_Lines},
    {u"GB_PROFIBUS_Slave", u" PROFIBUS Slave ", nullptr, PROFIBUS_Slave_Lines},
    {u"GB_Modbus_Master", u" Modbus Master ", nullptr, Modbus_Master_Lines},
    {u"GB_Modbus_Slave", u" Modbus Slave ", nullptr, Modbus_Slave_Lines},
    {u"GB_NMEA2000", u" NMEA 2000 ", nullptr, NMEA2000_Lines},
    {u"GB_J1939", u" J1939 ", nullptr, J1939_Lines},
    {u"GB_CANopen", u" CANopen ", nullptr, CANopen_Lines},
    {u"GB_Serial", u" Serial ", nullptr, Serial_Lines},
    {u"GB_MBus", u" M-Bus ", nullptr, MBus_Lines},
    {u"GB_Modbus_TCP_Master", u" Modbus TCP Master ", &Modbus_TCP_Master_Address, Modbus_TCP_Master_Lines},
    {u"GB_Modbus_TCP_Slave", u" Modbus TCP Slave ", &Modbus_TCP_Slave_Address, Modbus_TCP_Slave_Lines},
    {u"GB_EtherNetIP", u" EtherNet/IP ", &EtherNetIP_Address, EtherNetIP_Lines},
    {u"GB_SNMP", u" SNMP ", &SNMP_Address, SNMP_Lines},
    {u"GB_DMX", u" DMX ", nullptr, DMX_Lines},
    {u"GB_Ethernet", u" Ethernet ", &Ethernet_Address, Ethernet_Lines},
};

// Fills the fields every kind shares; everything else keeps TPGControl's defaults until a caller
// sets it.
TPGControl Design_Control(TPGKind kind, const String& parent, const String& name, int left, int top, int width,
                          int height) {
    TPGControl c;
    c.Name = name;
    c.Kind = kind;
    c.Parent = parent;
    c.Left = left;
    c.Top = top;
    c.Width = width;
    c.Height = height;
    return c;
}

// A label takes Label_Height whatever its width, so a caption too long for one line needs a second
// label, as in the M-Bus box.
TPGControl Design_Label(const String& parent, const String& name, int left, int top, int width, const String& caption) {
    TPGControl c = Design_Control(TPGKind::Label, parent, name, left, top, width, Label_Height);
    c.Caption = caption;
    return c;
}

TPGControl Design_Edit(const String& parent, const String& name, int left, int top, int width, int maxLength) {
    TPGControl c = Design_Control(TPGKind::Edit, parent, name, left, top, width, Edit_Height);
    c.MaxLength = maxLength;
    return c;
}

// The list starts on its first schema entry (ItemIndex 0); Set_Lang later replaces the entries of
// three lists and clears their selection.
TPGControl Design_List(const String& parent, const String& name, int left, int top, int width, const char16_t* list) {
    TPGControl c = Design_Control(TPGKind::List, parent, name, left, top, width, List_Height);
    c.Items = Schema_List(list);
    c.ItemIndex = 0;
    return c;
}

// The kind is a parameter so that radio buttons share this builder with check boxes.
TPGControl Design_Check(TPGKind kind, const String& parent, const String& name, int left, int top, int width,
                        const String& caption) {
    TPGControl c = Design_Control(kind, parent, name, left, top, width, Check_Height);
    c.Caption = caption;
    return c;
}

// The labels or the check box just before an edit or list of its own: the
// words that name it on the form (a label may run over two lines).
std::vector<String> Preceding_Labels(const std::vector<TPGControl>& out, const String& box) {
    // Walks back from the newest control for as long as it stands in the same box. A check box met
    // first is the whole answer; otherwise labels are gathered until any other control appears,
    // and inserting at the front keeps them in form order. It must run before the edit or list is
    // pushed, because otherwise the walk would start at that control and stop at once.
    std::vector<String> labels;
    // The parent test stops the walk at the box's own group box, whose parent is not the box, and
    // at radio buttons, whose parent is their group.
    for (auto it = out.rbegin(); it != out.rend() && it->Parent == box; ++it) {
        // A check box met after a label ends the walk instead, because the next test breaks on
        // anything but a label.
        if (it->Kind == TPGKind::Check && labels.empty()) return {it->Name};
        if (it->Kind != TPGKind::Label) break;
        labels.insert(labels.begin(), it->Name);
    }
    return labels;
}

void Add_Line(std::vector<TPGControl>& out, const String& box, const TDesign_Line& l) {
    switch (l.Kind) {
        case TDesign_Kind::Label: out.push_back(Design_Label(box, l.Name, l.Left, l.Top, l.Width, l.Caption)); break;
        case TDesign_Kind::Edit: {
            std::vector<String> labels = Preceding_Labels(out, box);
            out.push_back(Design_Edit(box, l.Name, l.Left, l.Top, l.Width, l.MaxLength));
            out.back().Labels = std::move(labels);
            break;
        }
        case TDesign_Kind::List: {
            std::vector<String> labels = Preceding_Labels(out, box);
            out.push_back(Design_List(box, l.Name, l.Left, l.Top, l.Width, l.List));
            out.back().Labels = std::move(labels);
            break;
        }
        case TDesign_Kind::Check:
            out.push_back(Design_Check(TPGKind::Check, box, l.Name, l.Left, l.Top, l.Width, l.Caption));
            break;
        case TDesign_Kind::Radio:
            out.push_back(Design_Check(TPGKind::Radio, l.Parent, l.Name, l.Left, l.Top, l.Width, l.Caption));
            break;
        case TDesign_Kind::Row_Edit:
            // The row's label starts at 16 and ends four pixels before its control: a wide row's
            // label is 82 - 20 = 62 wide, and a narrow row's is 148 - 20 = 128.
            out.push_back(Design_Label(box, l.Name, 16, l.Top, l.Left - 20, l.Caption));
            // The control stands 3 pixels above its label, so a label at 191 puts its edit at 188.
            out.push_back(Design_Edit(box, l.Control, l.Left, l.Top - 3, l.Width, l.MaxLength));
            // A row's control names its label directly, with no backward walk.
            out.back().Labels = {l.Name};
            break;
        case TDesign_Kind::Row_List:
            out.push_back(Design_Label(box, l.Name, 16, l.Top, l.Left - 20, l.Caption));
            out.push_back(Design_List(box, l.Control, l.Left, l.Top - 3, l.Width, l.List));
            out.back().Labels = {l.Name};
            break;
        case TDesign_Kind::Group: {
            // A group inside a box; the radio lines after it name it as their parent.
            TPGControl g = Design_Control(TPGKind::GroupBox, box, l.Name, l.Left, l.Top, l.Width, l.Height);
            g.Caption = l.Caption;
            out.push_back(std::move(g));
            break;
        }
    }
}

// The block has fixed places: the IP and mask labels at 24 and 79, the gateway check box at 134,
// and the three rows of octets at 43, 98 and 154. Each row holds four edits, 60 wide, at 16, 82,
// 148 and 214 (16 + 66 × i). A 3-pixel "." label sits in each gap at 78, 144 and 210, four pixels
// lower than the edits.
void Add_Address(std::vector<TPGControl>& out, const String& box, const TDesign_Address& a) {
    out.push_back(Design_Label(box, a.IP_Label, 16, 24, 200, u"IP ADDRESS"));
    out.push_back(Design_Label(box, a.SM_Label, 16, 79, 200, u"SUBNET Mask"));
    // The gateway check box takes Gat_Left, so it is the one item whose left differs between
    // blocks.
    out.push_back(Design_Check(TPGKind::Check, box, a.Gat_Check, a.Gat_Left, 134, 200, u"GATEWAY"));
    const char16_t* const rows[3] = {a.IP, a.SM, a.Gat};
    const char16_t* const labels[3] = {a.IP_Label, a.SM_Label, a.Gat_Check};
    const int tops[3] = {43, 98, 154};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 4; ++i) {
            // The octet's digit 1..4 goes between the row's prefix and the box's suffix, e.g.
            // E_SM3_Modbus_TCP_Master.
            const String name = rows[r] + String(1, Char(u'1' + i)) + a.Suffix;
            out.push_back(Design_Edit(box, name, 16 + 66 * i, tops[r], 60, 0));
            // Every octet in a row names that row's label; the gateway octets name the gateway
            // check box.
            out.back().Labels = {labels[r]};
            // Three dots go between four octets, each named after the octet before it, e.g.
            // E_IP1_Dot.
            if (i < 3) out.push_back(Design_Label(box, name + u"_Dot", 78 + 66 * i, tops[r] + 4, 3, u"."));
        }
}

// The group box has no parent and stands at left 8, top 0, 296 wide and 26 high. Everything after
// it names the box as its parent, with the address block first so that it heads the box.
void Add_Box(std::vector<TPGControl>& out, const TDesign_Box& b) {
    TPGControl c = Design_Control(TPGKind::GroupBox, String(), b.Name, 8, 0, 296, 26);
    c.Caption = b.Caption;
    out.push_back(std::move(c));
    if (b.Address) Add_Address(out, b.Name, *b.Address);
    for (const TDesign_Line& l : b.Lines) Add_Line(out, b.Name, l);
}

// Collapse and expand buttons of every box: small glyph buttons, no caption.
void Add_Box_Buttons(std::vector<TPGControl>& out) {
    // Each box gets a collapse and an expand button, 11 by 11, at left 280 and top 10 inside the
    // box.
    for (const char16_t* b : ParGen_Boxes)
        for (const char16_t* kind : {u"_Collapse", u"_Expande"}) {
            const String box(b);
            out.push_back(Design_Control(TPGKind::Button, box, u"Btn_" + box.substr(3) + kind, 280, 10, 11, 11));
        }
}

// OK and Cancel are each 112 by 28 at top 0 with no parent: OK at 68 and Cancel at 192, which
// leaves 12 pixels between them (68 + 112 = 180).
void Add_Form_Buttons(std::vector<TPGControl>& out) {
    for (auto [name, left, caption] : {std::tuple{u"Btn_OK", 68, u"OK"}, std::tuple{u"Btn_Cancel", 192, u"Cancel"}}) {
        TPGControl c = Design_Control(TPGKind::Button, String(), name, left, 0, 112, 28);
        c.Caption = caption;
        out.push_back(std::move(c));
    }
}

}  // namespace

// The design is built in form order: two heading labels, each box with its contents, the box
// buttons, then OK and Cancel. Each control then moves into controls_ with its position recorded
// in index_ under its name; a repeated name would map to its later control. The single-control
// settings follow through C, and design_ is copied last so that it holds them.
void TParGenLogic::Build_Design() {
    std::vector<TPGControl> design;
    design.push_back(Design_Label(String(), u"L_SW_Code", 16, 8, 280, u""));
    design.push_back(Design_Label(String(), u"L_SW_Desc", 16, 42, 280, u"Set Communication Parameters"));
    for (const TDesign_Box& b : Design_Boxes) Add_Box(design, b);
    Add_Box_Buttons(design);
    Add_Form_Buttons(design);
    for (TPGControl& c : design) {
        // The size is read before the push_back, so it is the position the control is about to
        // take.
        index_[c.Name] = controls_.size();
        controls_.push_back(std::move(c));
    }

    // What single controls have beyond their kind's defaults.
    C(u"L_SW_Code").Height = 29;
    C(u"L_SW_Desc").Bold = true;
    // The port edits of PROFINET and EtherNet/IP are disabled, with a fixed number as their text.
    C(u"E_PORT").Enabled = false;
    C(u"E_PORT").Text = u"34964";
    C(u"E_Profinet_Name_Station").LowerCase = true;  // names of stations are lower case
    // Normal mode is the checked one of the two working-mode buttons in the design.
    C(u"RB_WM_Normal_Mbus").Checked = true;
    C(u"L_PROFI_SNMP_Priv_Pass").Width = 46;  // the Hex box stands beside it
    C(u"CB_PROFI_SNMP_Priv_Pass_Hex").Visible = false;  // shown only beside an AES privacy pass phrase
    // The PROFIBUS slave's baud rate list is disabled in the design.
    C(u"CB_Baud_PROFI_Slave").Enabled = false;
    C(u"E_EIP_PORT").Enabled = false;
    C(u"E_EIP_PORT").Text = u"44818";
    C(u"E_SNMP_Name_Of_Station").LowerCase = true;
    // The SNMP box hides its Hex check box and its auxiliary dimension row, both label and list.
    for (auto n : {u"CB_SNMP_Priv_Pass_Hex", u"L_SNMP_Aux_Int_Dim", u"CB_SNMP_Aux_Int_Dim"}) C(n).Visible = false;
    design_ = controls_;
}

namespace {

// Captions from the text table, in the order they are applied.
struct TLangCaption {
    // An index into Lang_Table and the name of the control whose caption it sets.
    int Index;
    const char16_t* Control;
};

// Set_Lang applies these in array order. Several indices caption two controls: 964 and 965 the
// contact and location rows of both the PROFINET-side box and the SNMP box, 980, 984 to 989 and
// 1800 the version and SNMPv3 rows of both, and 864 the SNMP box's station name here and the
// PROFINET-side one in Set_Lang for SNMP-agent models.
const TLangCaption Lang_Captions[] = {
    {87, u"L_SW_Desc"},
    {89, u"L_PROFINET_IP_Add"}, {90, u"L_PROFINET_Subnet_Mask"}, {91, u"CB_EN_GAT"},
    {94, u"GB_Working_Mode_MBus"}, {95, u"RB_WM_Normal_Mbus"}, {96, u"RB_WM_Single_Slave_Mbus"},
    {97, u"L_PROFINET_Byte_IN"}, {98, u"L_PROFINET_Byte_OUT"}, {99, u"GB_CAN"}, {100, u"L_CAN_Baud"},
    {101, u"GB_DNET_Master"}, {102, u"L_DNM_IDDev"}, {103, u"L_DNM_Baud"}, {104, u"GB_DNET_Slave"},
    {105, u"L_DNS_IDDev"}, {106, u"L_DNS_Baud"}, {107, u"L_DNS_Byte_IN"}, {108, u"L_DNS_Byte_OUT"},
    {109, u"GB_PROFIBUS_Slave"}, {110, u"L_PROFIS_IDDev"}, {111, u"L_PROFIS_Baud"}, {112, u"L_PROFIS_Byte_IN"},
    {113, u"L_PROFIS_Byte_OUT"}, {114, u"GB_Modbus_Master"}, {115, u"L_ModMaster_Serial"},
    {116, u"L_ModMaster_Baud"}, {117, u"L_ModMaster_Par"}, {118, u"L_ModMaster_TO"}, {119, u"L_ModMaster_Idle"},
    {120, u"GB_Modbus_Slave"}, {121, u"L_ModSlave_Serial"}, {122, u"L_ModSlave_Baud"}, {123, u"L_ModSlave_Par"},
    {124, u"L_ModSlave_IDDev"},
    {1829, u"L_ModSlave_StopBits"},
    {125, u"GB_NMEA2000"}, {126, u"L_NMEA_Baud"}, {127, u"L_NMEA_TO"}, {128, u"CB_En_Peer_NMEA2000"},
    {129, u"GB_J1939"}, {130, u"L_J1939_Baud"}, {131, u"L_J1939_TO"}, {132, u"CB_En_Peer_J1939"},
    {133, u"GB_CANopen"}, {134, u"L_CANopen_IDDev"}, {135, u"L_CANopen_Baud"}, {136, u"CB_Set_Ope_CANopen"},
    {137, u"CB_Net_Ope_CANopen"}, {138, u"L_CANopen_SDOc_TO"}, {139, u"GB_Serial"}, {140, u"L_Ser_Serial"},
    {141, u"L_Ser_Baud"}, {142, u"L_Ser_Par"}, {143, u"GB_MBus"}, {144, u"L_MBus_Baud"}, {145, u"L_MBus_Par"},
    {146, u"L_MBus_CD"}, {147, u"L_MBus_NS1"}, {148, u"L_MBus_NS2"}, {149, u"Btn_OK"}, {150, u"Btn_Cancel"},
    {646, u"GB_Modbus_TCP_Master"}, {647, u"L_ModbusTCPMaster_TimeOut"}, {648, u"L_ModbusTCPMaster_CyclicDelay"},
    {649, u"GB_Modbus_TCP_Slave"}, {650, u"L_ModbusTCPSlave_Port"},
    {711, u"CB_PROFINET_En_Diagnostic"},
    {713, u"L_Modbus_TCP_Master_IP_Add"}, {714, u"L_Modbus_TCP_Master_SM_Add"}, {715, u"CB_En_GAT_Modbus_TCP_Master"},
    {716, u"L_Modbus_TCP_Slave_IP_Add"}, {717, u"L_Modbus_TCP_Slave_SM_Add"}, {718, u"CB_En_GAT_Modbus_TCP_Slave"},
    {857, u"CB_Auto_Calc_Bytes"}, {861, u"CB_SendBack_CAN_Mess"}, {862, u"CB_Reply_Tunnel_Port"},
    {880, u"GB_EtherNetIP"}, {881, u"L_EIP_IP"}, {882, u"L_EIP_SM"}, {883, u"CB_EIP_EN_GAT"}, {884, u"L_EIP_Port"},
    {900, u"L_Aux_Int_Dim"}, {904, u"CB_CANopen_En_Sync"},
    {917, u"GB_SNMP"}, {918, u"L_SNMP_IP_Add"}, {919, u"L_SNMP_SM_Add"}, {920, u"CB_SNMP_En_Gat"},
    {921, u"L_SNMP_Aux_Int_Dim"},
    {937, u"GB_DMX"}, {938, u"L_DMX_Num_Channal"}, {950, u"L_DMX_DMX"},
    {957, u"CB_PROFINET_En_Modbus_Poll"}, {959, u"L_ModMaster_Stop"},
    {964, u"L_SNMP_PROFINET_Contact"}, {965, u"L_SNMP_PROFINET_Location"}, {966, u"CB_En_Poll_PROFI_OK_Modbus_Master"},
    {968, u"CB_Read_IR"}, {969, u"CB_Modbus_TCP_Slave_Read_IR"}, {970, u"CB_PROFI_Slave_Reset_Data"},
    {864, u"L_SNMP_Name_Of_Station"}, {964, u"L_SNMP_Contact"}, {965, u"L_SNMP_Location"},
    {974, u"CB_PROFINET_CANopen_CMD"}, {975, u"CB_CANopen_En_Restart"}, {977, u"CB_CANopen_En_Reset_Data"},
    {980, u"L_PROFI_SNMP_Version"},
    {984, u"L_PROFI_SNMP_User"}, {985, u"L_PROFI_SNMP_Secure_Lev"}, {986, u"L_PROFI_SNMP_Auth_Pass"},
    {987, u"L_PROFI_SNMP_Auth_Mode"}, {988, u"L_PROFI_SNMP_Priv_Pass"}, {989, u"L_PROFI_SNMP_Priv_Mode"},
    {990, u"CB_CANopen_En_TSDO"}, {991, u"L_CANopen_TSDO_Add_In"}, {992, u"L_CANopen_TSDO_Add_Out"},
    {997, u"L_J1939_DeviceID"}, {1800, u"CB_PROFI_SNMP_Priv_Pass_Hex"}, {1804, u"CB_ModSlave_SwapBytes"},
    {980, u"L_SNMP_Version"},
    {984, u"L_SNMP_User"}, {985, u"L_SNMP_Secure_Lev"}, {986, u"L_SNMP_Auth_Pass"}, {987, u"L_SNMP_Auth_Mode"},
    {988, u"L_SNMP_Priv_Pass"}, {989, u"L_SNMP_Priv_Mode"}, {1800, u"CB_SNMP_Priv_Pass_Hex"},
    {1805, u"GB_Ethernet"}, {1806, u"L_Ethernet_IP"}, {1807, u"L_Ethernet_SM"}, {1808, u"CB_Ethernet_En_GAT"},
    {1809, u"L_Ethernet_TCP_Port"}, {1810, u"L_Ethernet_UDP_Port"},
    {1828, u"CB_Modbus_TCP_SLave_SwapBytes"}, {1831, u"L_CANopen_HeartBeatTime"}, {1833, u"L_Ser_DataBits"},
    {1835, u"CB_Clear_data_PROFI_Fault_Modbus_Master"}, {1837, u"L_PROFI_SNMP_Map"}, {1840, u"L_EIP_Byte_IN"},
    {1841, u"L_EIP_Byte_OUT"},
};

}  // namespace

// Captions are set in this order: the form, the top box by whether the model is an SNMP agent,
// every table entry, then the port and station-name labels by model. The port, station-name and
// top box captions are not in the table, so the table loop cannot overwrite them. Three lists are
// then refilled, and every box button gets its hint.
void TParGenLogic::Set_Lang() {
    const bool snmp = ParGen_Is_SNMP_Agent(Model());
    Caption = Lang_Table[86];
    // The same box carries either the PROFINET caption or the SNMP agent's, by model.
    C(u"GB_PROFINET").Caption = Lang_Table[snmp ? 863 : 88];
    for (const auto& [index, control] : Lang_Captions) C(control).Caption = Lang_Table[index];
    switch (Model()) {
        // These models caption the port row with text 811; every other model gets text 92.
        case 0: case 4: case 8: case 15: case 24: case 25: case 27: case 34: case 2004:
            C(u"L_PROFINET_Port").Caption = Lang_Table[811];
            break;
        default:
            C(u"L_PROFINET_Port").Caption = Lang_Table[92];
    }
    // For an SNMP agent this is text 864, the same caption the SNMP box's station-name label takes
    // from the table.
    C(u"L_PROFINET_Name_Station").Caption = Lang_Table[snmp ? 864 : 93];
    // Three lists take their entries from the text table; none is selected
    // afterwards until the next showing loads the values.
    auto refill = [this](const char16_t* name, int first) {
        // Takes three consecutive texts starting at first: 901 to 903 for the auxiliary dimension
        // list, 981 to 983 for both version lists. They replace the schema entries that
        // Design_List put in.
        TPGControl& c = C(name);
        c.Items = {Lang_Table[first], Lang_Table[first + 1], Lang_Table[first + 2]};
        c.ItemIndex = -1;
    };
    refill(u"CB_Aux_Int_Dim", 901);
    refill(u"CB_PROFI_SNMP_Version", 981);
    refill(u"CB_SNMP_Version", 981);
    // Button names are rebuilt the way Add_Box_Buttons made them, dropping the same three
    // characters; all collapse buttons share one hint and all expand buttons another.
    for (const char16_t* b : ParGen_Boxes) {
        String name = String(b).substr(3);
        C(u"Btn_" + name + u"_Collapse").Hint = Lang_Table[978];
        C(u"Btn_" + name + u"_Expande").Hint = Lang_Table[979];
    }
}
