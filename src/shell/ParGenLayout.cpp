// The layout of the general-parameters form per model: the top box with the
// controls the model has, the model's second box below it, OK and Cancel
// under the last box, and the collapse and expand buttons of every box.

#include "shell/Globals.h"
#include "shell/ParGenLogic.h"
#include "shell/ParGenSchema.h"

namespace {

// Move_GroupBoxs sets a box's height only while Expanded marks it, so this height stays until the
// box is expanded again. The height is then worked out anew from the box's last control.
constexpr int Collapsed_Height = 26;  // a collapsed box shows its caption line only
constexpr int Box_Margin = 15;        // below the box's last control
constexpr int Box_Gap = 6;            // between the top box and the second box
constexpr int Buttons_Gap = 13;       // from the last box to OK and Cancel
constexpr int Form_Margin = 54;       // from the last box to the form's bottom

// A plain linear search; an empty list holds no model.
bool In(int model, std::initializer_list<int> models) {
    for (int m : models)
        if (m == model) return true;
    return false;
}

// The PROFINET byte-count rows and the diagnostic row, which Hide_Byte_Rows hides together in the
// layouts that show neither.
const char16_t* const Byte_Rows[] = {u"L_PROFINET_Byte_IN", u"E_NB_IN_PROFINET", u"L_PROFINET_Byte_OUT",
                                     u"E_NB_OUT_PROFINET", u"CB_PROFINET_En_Diagnostic",
                                     u"E_PROFINET_Diagnostic_Address"};
// The top box's SNMP version 3 rows. Show_SNMP_Ver3 shows the authentication pair from security
// level 1 and the privacy pair at level 2 only.
const char16_t* const Auth_Controls[] = {u"L_PROFI_SNMP_Auth_Pass", u"E_PROFI_SNMP_Auth_Pass", u"L_PROFI_SNMP_Auth_Mode",
                                         u"CB_PROFI_SNMP_Auth_Mode"};
const char16_t* const Priv_Controls[] = {u"L_PROFI_SNMP_Priv_Pass", u"E_PROFI_SNMP_Priv_Pass", u"L_PROFI_SNMP_Priv_Mode",
                                         u"CB_PROFI_SNMP_Priv_Mode"};

// The second box of each model and the control whose bottom gives its height.
struct TSecondBox {
    // Move_GroupBoxs takes the first entry whose list holds the model and stops, so each model has
    // at most one second box. A model in no list has none, and OK then stands under the top box.
    std::initializer_list<int> Models;
    const char16_t* Box;
    // Null only for the SNMP box, whose branch in Move_GroupBoxs always names a control before the
    // height is taken.
    const char16_t* Height_Control;
};

const TSecondBox Second_Boxes[] = {
    {{0, 27, 15, 34}, u"GB_CAN", u"CAN_Baud"},
    {{1}, u"GB_DNET_Master", u"CB_Baud_DNET_Master"},
    {{2}, u"GB_DNET_Slave", u"E_NB_OUT_DNET_Slave"},
    {{3, 23}, u"GB_PROFIBUS_Slave", u"CB_PROFI_Slave_Reset_Data"},
    {{4, 25}, u"GB_Modbus_Master", u"CB_Clear_data_PROFI_Fault_Modbus_Master"},
    {{18, 30, 1018}, u"GB_Modbus_Master", u"E_CD_Modbus_Master"},  // the two check boxes are cut off
    {{5, 26}, u"GB_Modbus_Slave", u"CB_Read_IR"},                  // the swap box is cut off
    {{16}, u"GB_Modbus_Slave", u"CB_ModSlave_SwapBytes"},
    {{6, 14, 32}, u"GB_J1939", u"E_J1939_En_Not_Std_Cancel_Data"},
    {{7, 28}, u"GB_NMEA2000", u"CB_En_Peer_NMEA2000"},
    {{8, 24, 33}, u"GB_CANopen", u"E_CANopen_HeartBeatTime"},
    {{9}, u"GB_Serial", u"CB_Ser_DataBits"},
    {{10, 21}, u"GB_MBus", u"E_NSE_MBus"},
    {{11, 19}, u"GB_Modbus_TCP_Master", u"E_CD_Modbus_TCP_Master"},
    {{12}, u"GB_Modbus_TCP_Slave", u"CB_Modbus_TCP_Slave_Read_IR"},
    {{17}, u"GB_Modbus_TCP_Slave", u"CB_Modbus_TCP_SLave_SwapBytes"},
    {{13}, u"GB_EtherNetIP", u"E_EIP_PORT"},
    {{35}, u"GB_EtherNetIP", u"E_EIP_Byte_OUT"},
    {{20}, u"GB_SNMP", nullptr},  // its own version rows decide
    {{22, 29}, u"GB_DMX", u"E_DMX_Num_Channel"},
    {{31}, u"GB_Ethernet", u"E_Ethernet_UDP_Port"},
};

// The controls that collapsing a box hides.
struct TFirstRow {
    const char16_t* Box;
    std::initializer_list<const char16_t*> Controls;
};

// Only the boxes listed here hide controls when collapsed; any other box only shrinks. Expanding
// shows the same controls again, and Laid_Out shows them all.
const TFirstRow First_Rows[] = {
    {u"GB_PROFINET", {u"L_PROFINET_IP_Add"}},
    {u"GB_CAN", {u"L_CAN_Baud", u"CAN_Baud"}},
    {u"GB_DNET_Master", {u"L_DNM_IDDev", u"E_ID_DNET_Master"}},
    {u"GB_DNET_Slave", {u"L_DNS_IDDev", u"E_ID_DNET_Slave"}},
    {u"GB_PROFIBUS_Slave", {u"L_PROFIS_IDDev", u"E_ID_DEV_PROFI_Slave"}},
    {u"GB_Modbus_Master", {u"L_ModMaster_Serial", u"CB_Serial_Modbus_Master"}},
    {u"GB_Modbus_Slave", {u"L_ModSlave_Serial", u"CB_Serial_Modbus_Slave"}},
    {u"GB_NMEA2000", {u"L_NMEA_Baud", u"CB_Baud_NMEA2000"}},
    {u"GB_J1939", {u"L_J1939_Baud", u"CB_Baud_J1939"}},
    {u"GB_CANopen", {u"L_CANopen_IDDev", u"E_ID_CANopen"}},
    {u"GB_Serial", {u"L_Ser_Serial", u"CB_Serial_Serial"}},
    {u"GB_MBus", {u"L_MBus_Baud", u"CB_Baud_Mbus"}},
    {u"GB_Modbus_TCP_Master", {u"L_Modbus_TCP_Master_IP_Add"}},
    {u"GB_Modbus_TCP_Slave", {u"L_Modbus_TCP_Slave_IP_Add"}},
    {u"GB_EtherNetIP", {u"L_EIP_IP"}},
    {u"GB_SNMP", {u"L_SNMP_IP_Add"}},
    {u"GB_DMX", {u"L_DMX_DMX", u"CB_DMX_DMX"}},
    {u"GB_Ethernet", {u"L_Ethernet_IP"}},
};

// The button name is the box name without its first three characters, between "Btn_" and kind:
// GB_CAN with "_Collapse" gives "Btn_CAN_Collapse". An empty result means the sender is no box's
// button.
String Box_Of_Button(const String& sender, const char16_t* kind) {
    for (const char16_t* b : ParGen_Boxes)
        if (sender == u"Btn_" + String(b).substr(3) + kind) return b;
    return String();
}

}  // namespace

void TParGenLogic::Show(const String& name, bool visible) { C(name).Visible = visible; }

// Sets position and visibility together, so a row placed hidden already stands where a later show
// needs it.
void TParGenLogic::Place(const String& name, int left, int top, bool visible) {
    TPGControl& c = C(name);
    c.Left = left;
    c.Top = top;
    c.Visible = visible;
}

void TParGenLogic::Hide_Byte_Rows() {
    for (const char16_t* n : Byte_Rows) Hide(n);
}

// Works on a copy, so the user's collapse state and list choices stay as they are. A control the
// probe does not show is one the model's layout never shows.
TParGenLogic TParGenLogic::Laid_Out() const {
    // Collapsing hides rows the user can bring back, and so does a choice
    // (the dynamic map, version 3, privacy with AES).
    TParGenLogic probe = *this;
    // With both callbacks null, a handler reached while laying out tells the user nothing.
    probe.Show_Error = nullptr;
    probe.Show_Info = nullptr;
    // Boxes that the model's layout does not place stay hidden in the probe, as on a freshly
    // created form.
    for (const char16_t* b : ParGen_Boxes) probe.Hide(b);  // as the form's creation leaves them
    for (const auto& f : First_Rows)
        for (const char16_t* n : f.Controls) probe.Show(n);
    // Every box is expanded, so collapsing leaves no row hidden and each box gets its full height.
    for (const char16_t* b : ParGen_Boxes) probe.Expanded[b] = true;
    const std::pair<const char16_t*, int> most_rows[] = {
        {u"CB_SNMP_PROFINET_Map_Type", 1}, {u"CB_PROFI_SNMP_Version", 2}, {u"CB_PROFI_SNMP_Secure_Lev", 2},
        {u"CB_PROFI_SNMP_Priv_Mode", 1},   {u"CB_SNMP_Version", 2},       {u"CB_SNMP_Secure_Lev", 2},
        {u"CB_SNMP_Priv_Mode", 1},
    };
    // Each list is set to the choice that shows the most rows: version "3", the highest security
    // level, the privacy mode with the Hex box and the dynamic map. This way no optional row
    // counts as never shown.
    for (const auto& [list, index] : most_rows) probe.C(list).ItemIndex = index;
    probe.Move_GroupBoxs();
    return probe;
}

// A control counts as shown only when it and every parent up the chain are visible. The walk ends
// at a control with an empty Parent.
bool TParGenLogic::Shown(String name) const {
    for (; !name.empty(); name = C(name).Parent)
        if (!C(name).Visible) return false;
    return true;
}

// Mend_Hidden_Image_Fields uses this set on model 2004 to find values that the user could never
// see or change.
std::set<String> TParGenLogic::Fields_Not_Shown() const {
    const TParGenLogic probe = Laid_Out();
    std::set<String> hidden;
    for (const auto& item : ParGen_Model_Items(Model()))
        if (!probe.Shown(String(item.Control))) hidden.insert(String(item.Control));
    return hidden;
}

// Both buttons of a box share the spot at 280, 10. Only the collapse button is visible at first,
// since every box starts expanded.
void TParGenLogic::Collapse_Expand_Creation() {
    for (const char16_t* b : ParGen_Boxes) {
        String name = String(b).substr(3);
        Expanded[b] = true;
        Place(u"Btn_" + name + u"_Collapse", 280, 10, true);
        Place(u"Btn_" + name + u"_Expande", 280, 10, false);
    }
}

// An unknown sender changes nothing but still lays the form out again.
void TParGenLogic::Btn_GB_Collapse(const String& sender) {
    String box = Box_Of_Button(sender, u"_Collapse");
    if (!box.empty()) {
        // Set before Move_GroupBoxs, which leaves a collapsed box's height alone. Expanding needs
        // no matching line, because the height is then worked out again.
        C(box).Height = Collapsed_Height;
        for (const auto& f : First_Rows)
            if (box == f.Box)
                for (const char16_t* n : f.Controls) Hide(n);
        String name = box.substr(3);
        Hide(u"Btn_" + name + u"_Collapse");
        Show(u"Btn_" + name + u"_Expande");
        Expanded[box] = false;
    }
    Move_GroupBoxs();
}

void TParGenLogic::Btn_GB_Expande(const String& sender) {
    String box = Box_Of_Button(sender, u"_Expande");
    if (!box.empty()) {
        for (const auto& f : First_Rows)
            if (box == f.Box)
                for (const char16_t* n : f.Controls) Show(n);
        String name = box.substr(3);
        Show(u"Btn_" + name + u"_Collapse");
        Hide(u"Btn_" + name + u"_Expande");
        Expanded[box] = true;
    }
    Move_GroupBoxs();
}

// Lays the form out from top to bottom: the top box at 8, 70, the model's second box 6 pixels
// under it, then OK 13 and the form's bottom 54 under the last box. Example: a second box ending
// at 626 puts OK at 639 and the client height at 680.
void TParGenLogic::Move_GroupBoxs() {
    const int model = Model();
    TPGControl& top = C(u"GB_PROFINET");
    Place(u"GB_PROFINET", 8, 70);
    // The layout routine runs even while the box is collapsed, because it also decides which rows
    // are visible. Only the height waits until the box is expanded.
    const int h = model == 2004 ? GB_PROFINET_Pos_Obj_PBX() : GB_PROFINET_Pos_Obj();
    if (Expanded[u"GB_PROFINET"]) top.Height = h + Box_Margin;

    const TPGControl* last = &top;
    for (const auto& s : Second_Boxes) {
        if (!In(model, s.Models)) continue;
        TPGControl& box = C(s.Box);
        Place(s.Box, 8, top.Bottom() + Box_Gap);
        String height_control = s.Height_Control ? s.Height_Control : u"";
        // Model 16 has no read-input box; the swap box takes its place, which is why its entry
        // above ends under CB_ModSlave_SwapBytes.
        if (model == 16) {
            Hide(u"CB_Read_IR");
            Place(u"CB_ModSlave_SwapBytes", 16, 194);
        }
        // Both EtherNetIP models share this box, but only 35 shows the byte rows, and only its
        // entry ends under E_EIP_Byte_OUT.
        if (model == 13 || model == 35)
            for (auto n : {u"L_EIP_Byte_IN", u"E_EIP_Byte_IN", u"L_EIP_Byte_OUT", u"E_EIP_Byte_OUT"})
                Show(n, model == 35);
        if (model == 20) {
            // The SNMP box: its version rows at fixed tops, the box ending
            // under the last list shown.
            Place(u"L_SNMP_Version", 16, 315);
            Place(u"CB_SNMP_Version", 82, 312);
            height_control = u"CB_SNMP_Version";
            // List position 2 is version "3". A security level above 0 adds authentication and
            // level 2 adds privacy, the same steps as the top box's version rows.
            const bool v3 = C(u"CB_SNMP_Version").ItemIndex == 2;
            const int level = C(u"CB_SNMP_Secure_Lev").ItemIndex;
            for (auto n : {u"L_SNMP_User", u"E_SNMP_User", u"L_SNMP_Secure_Lev", u"CB_SNMP_Secure_Lev"}) Show(n, v3);
            const bool auth = v3 && level > 0;
            for (auto n : {u"L_SNMP_Auth_Pass", u"E_SNMP_Auth_Pass", u"L_SNMP_Auth_Mode", u"CB_SNMP_Auth_Mode"})
                Show(n, auth);
            const bool priv = v3 && level == 2;
            for (auto n : {u"L_SNMP_Priv_Pass", u"E_SNMP_Priv_Pass", u"L_SNMP_Priv_Mode", u"CB_SNMP_Priv_Mode"})
                Show(n, priv);
            // Rows stand 34 pixels apart from 315, with labels at 16 and each field 3 pixels above
            // its label. The box ends under the last list placed.
            if (v3) {
                Place(u"L_SNMP_User", 16, 349);
                Place(u"E_SNMP_User", 82, 346);
                Place(u"L_SNMP_Secure_Lev", 16, 383);
                Place(u"CB_SNMP_Secure_Lev", 148, 380);
                height_control = u"CB_SNMP_Secure_Lev";
            }
            if (auth) {
                Place(u"L_SNMP_Auth_Pass", 16, 417);
                Place(u"E_SNMP_Auth_Pass", 82, 414);
                Place(u"L_SNMP_Auth_Mode", 16, 451);
                Place(u"CB_SNMP_Auth_Mode", 148, 448);
                height_control = u"CB_SNMP_Auth_Mode";
            }
            if (priv) {
                Place(u"L_SNMP_Priv_Pass", 16, 485);
                Place(u"E_SNMP_Priv_Pass", 82, 482);
                Place(u"L_SNMP_Priv_Mode", 16, 519);
                Place(u"CB_SNMP_Priv_Mode", 148, 516);
                height_control = u"CB_SNMP_Priv_Mode";
            }
        }
        // Example: a height control whose bottom is 300 gives a box 315 high.
        if (Expanded[s.Box]) box.Height = C(height_control).Bottom() + Box_Margin;
        last = &box;
        // Only the first matching entry is laid out.
        break;
    }

    // OK and Cancel share one top under the last box, which is the top box when the model has no
    // second box.
    C(u"Btn_OK").Top = last->Bottom() + Buttons_Gap;
    C(u"Btn_Cancel").Top = C(u"Btn_OK").Top;
    ClientHeight = last->Bottom() + Form_Margin;
    ClientWidth = 312;
}

// The rows of the PROFINET box that only some models show start hidden.
void TParGenLogic::Hide_Optional_PROFINET_Rows() {
    for (auto n : {u"L_SNMP_PROFINET_Contact", u"E_SNMP_PROFINET_Contact", u"L_SNMP_PROFINET_Location",
                   u"E_SNMP_PROFINET_Location", u"L_SNMP_PROFINET_Map_Type", u"CB_SNMP_PROFINET_Map_Type",
                   u"CB_PROFINET_CANopen_CMD", u"E_PROFINET_CANopen_CMD", u"L_PROFI_SNMP_Map", u"CB_PROFI_SNMP_Map",
                   u"CB_Auto_Calc_Bytes"})
        Hide(n);
}

// Models where the tunnelling port is the user's to choose get an enabled edit at 148, ending at
// 276. SNMP agents have no port row, and the others show a disabled edit at 82, ending at 274. The
// first list is checked first, so a model in both keeps the enabled edit.
void TParGenLogic::Place_Port_Row(int model) {
    if (In(model, {0, 4, 8, 15, 24, 25, 27, 34})) {
        // The tunnelling port is the user's to choose.
        C(u"L_PROFINET_Port").Caption = Lang_Table[151];
        TPGControl& port = C(u"E_PORT");
        port.Enabled = true;
        port.Left = 148;
        port.Width = 128;
    } else if (ParGen_Is_SNMP_Agent(model)) {
        Hide(u"L_PROFINET_Port");
        Hide(u"E_PORT");
    } else {
        C(u"L_PROFINET_Port").Caption = Lang_Table[92];
        TPGControl& port = C(u"E_PORT");
        port.Enabled = false;
        port.Left = 82;
        port.Width = 192;
    }
}

// The byte-count rows of the PROFINET side; labels at left 16, edits at 147.
void TParGenLogic::Place_Byte_Rows(int labelIn, int labelOut, bool visible) {
    Place(u"L_PROFINET_Byte_IN", 16, labelIn, visible);
    // The edits stand 3 pixels above their labels; placing the rows hidden still moves them.
    Place(u"E_NB_IN_PROFINET", 147, labelIn - 3, visible);
    Place(u"L_PROFINET_Byte_OUT", 16, labelOut, visible);
    Place(u"E_NB_OUT_PROFINET", 147, labelOut - 3, visible);
}

// The check box stands in the label's place, with its address edit 3 pixels higher at 147.
void TParGenLogic::Place_Diagnostic_Row(int top, bool visible) {
    Place(u"CB_PROFINET_En_Diagnostic", 16, top, visible);
    Place(u"E_PROFINET_Diagnostic_Address", 147, top - 3, visible);
}

void TParGenLogic::Hide_Diagnostic_Row() {
    Hide(u"CB_PROFINET_En_Diagnostic");
    Hide(u"E_PROFINET_Diagnostic_Address");
}

void TParGenLogic::Place_Polls_Row(int top) {
    Place(u"CB_PROFINET_En_Modbus_Poll", 16, top);
    Place(u"E_PROFINET_ModPolls_Address", 147, top - 3);
}

void TParGenLogic::Hide_Polls_Row() {
    Hide(u"CB_PROFINET_En_Modbus_Poll");
    Hide(u"E_PROFINET_ModPolls_Address");
}

// Label and edit both sit at left 16, the edit on its own line below the label.
void TParGenLogic::Place_Station(int labelTop, int editTop) {
    Place(u"L_PROFINET_Name_Station", 16, labelTop);
    Place(u"E_Profinet_Name_Station", 16, editTop);
}

void TParGenLogic::Place_Tunnel_Checks() {
    // The tops are 34 apart, the row step of the whole top box.
    Place(u"CB_SendBack_CAN_Mess", 16, 225);
    Place(u"CB_Reply_Tunnel_Port", 16, 259);
}

// The SNMP contact and location rows, edits 3 pixels above their labels.
void TParGenLogic::Place_Contact_Rows(int top) {
    Place(u"L_SNMP_PROFINET_Contact", 16, top);
    Place(u"E_SNMP_PROFINET_Contact", 82, top - 3);
    Place(u"L_SNMP_PROFINET_Location", 16, top + 34);
    Place(u"E_SNMP_PROFINET_Location", 82, top + 31);
}

// The lowest of the version rows shown: the box ends under it.
String TParGenLogic::Version_Rows_Bottom() {
    // Follows the branches of Show_SNMP_Ver3, where a level of 0 or below ends at the level list,
    // as the default case does here.
    if (C(u"CB_PROFI_SNMP_Version").ItemIndex != 2) return u"CB_PROFI_SNMP_Version";
    switch (C(u"CB_PROFI_SNMP_Secure_Lev").ItemIndex) {
        case 1: return u"CB_PROFI_SNMP_Auth_Mode";
        case 2: return u"CB_PROFI_SNMP_Priv_Mode";
        default: return u"CB_PROFI_SNMP_Secure_Lev";
    }
}

// Each model family's rows of the PROFINET box; each returns the control the box ends under.

String TParGenLogic::Layout_PROFINET_MBus() {
    // Model 10 only: the rows stand at left 8 under the working-mode box. Only the output count is
    // shown; the input row stands hidden at the same top.
    Place(u"GB_Working_Mode_MBus", 8, 272);
    Place(u"CB_Auto_Calc_Bytes", 8, 370);
    Place(u"L_PROFINET_Byte_OUT", 8, 404);
    Place(u"E_NB_OUT_PROFINET", 145, 401);
    Place(u"L_PROFINET_Byte_IN", 8, 404, false);
    Place(u"E_NB_IN_PROFINET", 145, 401, false);
    Hide_Diagnostic_Row();
    // The hidden input edit stands at the output edit's top, so the box ends under the byte row.
    return u"E_NB_IN_PROFINET";
}

// Rows stand 34 apart from 291. Model 27 ends under the diagnostic row, while model 0 adds its CAN
// polls row at 447 below it.
String TParGenLogic::Layout_PROFINET_CAN() {
    Place_Tunnel_Checks();
    Place_Station(291, 308);
    Place_Byte_Rows(345, 379, true);
    Place_Diagnostic_Row(413, true);
    if (Model() != 0) return u"E_PROFINET_Diagnostic_Address";
    C(u"CB_PROFINET_En_Modbus_Poll").Caption = Lang_Table[1838];  // the CAN polls of this model
    Place_Polls_Row(447);
    return u"E_PROFINET_ModPolls_Address";
}

String TParGenLogic::Layout_PROFINET_Byte_Counts() {
    const int model = Model();
    // Every model here gets the byte rows at 279 and 313; the rest depends on the model.
    Place_Byte_Rows(279, 313, true);
    String last = u"E_NB_OUT_PROFINET";
    if (model == 8) {
        Place_Diagnostic_Row(347, true);
        Place(u"CB_PROFINET_CANopen_CMD", 16, 381);
        Place(u"E_PROFINET_CANopen_CMD", 147, 378);
        last = u"E_PROFINET_CANopen_CMD";
    } else {
        // The diagnostic row is hidden first and placed again below for the models that have it;
        // the polls row likewise.
        Hide_Diagnostic_Row();
    }
    Hide_Polls_Row();
    // Models 1, 4, 11 and 25 put the diagnostic row at 347, and 4 and 25 add the polls row at 381
    // under it.
    if (In(model, {1, 4, 11, 25})) {
        Place_Diagnostic_Row(347, true);
        last = u"E_PROFINET_Diagnostic_Address";
    }
    if (In(model, {4, 25})) {
        Place_Polls_Row(381);
        last = u"E_PROFINET_ModPolls_Address";
    }
    return last;
}

String TParGenLogic::Layout_SNMP_Manager_CAN() {
    // Models 15 and 34: the contact rows take the place of the byte rows and the auxiliary row,
    // which are placed hidden at the same tops. The version rows start at 413.
    Place_Tunnel_Checks();
    Place_Station(291, 308);
    Place_Contact_Rows(345);
    Place(u"L_Aux_Int_Dim", 16, 345, false);
    Place(u"CB_Aux_Int_Dim", 184, 342, false);
    Place_Byte_Rows(345, 379, false);
    Show_SNMP_Ver3(true, 413);
    Hide_Diagnostic_Row();
    Hide_Polls_Row();
    // Here the privacy edit takes 30 hex digits, or 15 characters otherwise.
    Privacy_Step(30, 15);
    return Version_Rows_Bottom();
}

String TParGenLogic::Layout_SNMP_Map() {
    Hide_Polls_Row();
    Place_Station(191, 208);
    Place(u"L_Aux_Int_Dim", 16, 245);
    Place(u"CB_Aux_Int_Dim", 184, 242);
    Place_Contact_Rows(279);
    // The map list goes under the last version row shown. Example: a version other than "3"
    // returns 381, so the map label stands at 381 and its list at 378.
    const int t = Show_SNMP_Ver3(true, 347);
    Place(u"L_PROFI_SNMP_Map", 16, t);
    Place(u"CB_PROFI_SNMP_Map", 148, t - 3);
    Hide_Byte_Rows();
    Privacy_Step(30, 15);
    return u"CB_PROFI_SNMP_Map";
}

String TParGenLogic::Layout_Station_Without_Tunnel() {
    // Models 22 and 29 show the station row only, with the tunnelling checks and the auxiliary row
    // hidden.
    Hide_Byte_Rows();
    for (auto n : {u"CB_Auto_Calc_Bytes", u"CB_SendBack_CAN_Mess", u"CB_Reply_Tunnel_Port", u"L_Aux_Int_Dim",
                   u"CB_Aux_Int_Dim"})
        Hide(n);
    return u"E_Profinet_Name_Station";
}

String TParGenLogic::Layout_Station_Only() {
    Hide_Byte_Rows();
    return u"E_Profinet_Name_Station";
}

// 23, and the SNMP-agent models with contact, location and map type.
String TParGenLogic::Layout_SNMP_Agent() {
    // Reached for every model that no table entry of GB_PROFINET_Pos_Obj names.
    const int model = Model();
    Hide(u"CB_SendBack_CAN_Mess");
    Hide(u"CB_Reply_Tunnel_Port");
    Place_Station(191, 208);
    // Model 23 shows only the station row.
    if (model == 23) {
        for (auto n : {u"L_SNMP_PROFINET_Contact", u"E_SNMP_PROFINET_Contact", u"L_SNMP_PROFINET_Location",
                       u"E_SNMP_PROFINET_Location", u"L_SNMP_PROFINET_Map_Type", u"CB_SNMP_PROFINET_Map_Type"})
            Hide(n);
        Place(u"L_Aux_Int_Dim", 16, 245, false);
        Place(u"CB_Aux_Int_Dim", 184, 242, false);
        Hide_Byte_Rows();
        return u"E_Profinet_Name_Station";
    }
    Place_Contact_Rows(245);
    Place(u"L_SNMP_PROFINET_Map_Type", 16, 313);
    Place(u"CB_SNMP_PROFINET_Map_Type", 82, 310);
    // For these models the version rows move up to 313, the place of the hidden map row.
    const bool fixed_map = In(model, {30, 32, 33, 35, 1018});
    if (fixed_map) {
        // These models always use the dynamic map.
        Hide(u"L_SNMP_PROFINET_Map_Type");
        Hide(u"CB_SNMP_PROFINET_Map_Type");
        C(u"CB_SNMP_PROFINET_Map_Type").ItemIndex = 1;
    }
    // A static map has no version rows, so the box then ends under the map list.
    const bool dynamic = C(u"CB_SNMP_PROFINET_Map_Type").ItemIndex == 1;
    if (dynamic) Show_SNMP_Ver3(true, fixed_map ? 313 : 347);
    else Show_SNMP_Ver3(false, 347);
    Place(u"L_Aux_Int_Dim", 16, 245, false);
    Place(u"CB_Aux_Int_Dim", 184, 242, false);
    Hide_Byte_Rows();
    // Here the privacy edit takes 32 hex digits, or 16 characters otherwise.
    if (dynamic) Privacy_Step(32, 16);
    return dynamic ? Version_Rows_Bottom() : String(u"CB_SNMP_PROFINET_Map_Type");
}

// Controls of the second boxes that depend on the model.
void TParGenLogic::Place_Second_Box_Rows(int model) {
    // The Modbus slave's read-input box shows only on 5 and 26, and the TCP slave's swap box is
    // hidden on 12 only.
    Show(u"CB_Read_IR", In(model, {5, 26}));
    Show(u"CB_Modbus_TCP_Slave_Read_IR");
    Show(u"CB_Modbus_TCP_SLave_SwapBytes", model != 12);
    // Models 4 and 25 keep the stop-bits row at 126, with the time-out and idle rows 34 and 68
    // pixels under it and edits 3 pixels above their labels.
    if (In(model, {4, 25})) {
        Show(u"CB_En_Poll_PROFI_OK_Modbus_Master");
        Place(u"L_ModMaster_Stop", 16, 126);
        Place(u"CB_Stop_Modbus_Master", C(u"CB_Stop_Modbus_Master").Left, 123);
        C(u"L_ModMaster_TO").Top = 160;
        C(u"E_TO_Modbus_Master").Top = 157;
        C(u"L_ModMaster_Idle").Top = 194;
        C(u"E_CD_Modbus_Master").Top = 191;
    } else {
        // Without stop bits the time-out rows move up into the stop-bits row.
        Hide(u"L_ModMaster_Stop");
        Hide(u"CB_En_Poll_PROFI_OK_Modbus_Master");
        Hide(u"CB_Stop_Modbus_Master");
        C(u"L_ModMaster_TO").Top = 126;
        C(u"E_TO_Modbus_Master").Top = 123;
        C(u"L_ModMaster_Idle").Top = 160;
        C(u"E_CD_Modbus_Master").Top = 157;
    }
}

int TParGenLogic::GB_PROFINET_Pos_Obj() {
    struct TFamily_Layout {
        std::initializer_list<int> Models;
        String (TParGenLogic::*Layout)();
    };
    static const TFamily_Layout Layouts[] = {
        {{10}, &TParGenLogic::Layout_PROFINET_MBus},
        {{0, 27}, &TParGenLogic::Layout_PROFINET_CAN},
        {{1, 4, 5, 8, 9, 11, 12, 13, 20, 24, 25, 26, 31}, &TParGenLogic::Layout_PROFINET_Byte_Counts},
        {{15, 34}, &TParGenLogic::Layout_SNMP_Manager_CAN},
        {{21}, &TParGenLogic::Layout_SNMP_Map},
        {{22, 29}, &TParGenLogic::Layout_Station_Without_Tunnel},
        {{2, 3, 6, 7, 14, 28}, &TParGenLogic::Layout_Station_Only},
    };
    const int model = Model();
    // Order matters: the optional rows, the tunnelling checks and the auxiliary row are hidden
    // first, and the family routine then shows again what its model has.
    Hide_Optional_PROFINET_Rows();
    Place_Port_Row(model);
    for (auto n : {u"CB_Reply_Tunnel_Port", u"CB_SendBack_CAN_Mess", u"L_Aux_Int_Dim", u"CB_Aux_Int_Dim"}) Hide(n);
    if (model != 10) Hide(u"GB_Working_Mode_MBus");
    // Models in no entry take the SNMP agent layout; the loop does not stop, so the last entry
    // holding the model wins.
    String (TParGenLogic::*layout)() = &TParGenLogic::Layout_SNMP_Agent;
    for (const TFamily_Layout& f : Layouts)
        if (In(model, f.Models)) layout = f.Layout;
    const String last = (this->*layout)();
    // The second-box rows are placed here, before Move_GroupBoxs measures that box right after
    // this call returns.
    Place_Second_Box_Rows(model);
    // Move_GroupBoxs adds Box_Margin to this bottom.
    return C(last).Bottom();
}

// Returns the top under the last row shown, with rows 34 apart. Example: startTop 347 at version
// "3" and level 1 places user at 381, level at 415 and authentication at 449 and 483, and returns
// 517. When hidden, it returns startTop unchanged.
int TParGenLogic::Show_SNMP_Ver3(bool visible, int startTop) {
    auto hide_v3_rows = [this] {
        for (auto n : {u"L_PROFI_SNMP_User", u"E_PROFI_SNMP_User", u"L_PROFI_SNMP_Secure_Lev", u"CB_PROFI_SNMP_Secure_Lev"})
            Hide(n);
        for (auto n : Auth_Controls) Hide(n);
        for (auto n : Priv_Controls) Hide(n);
    };
    // A row: the label on its top, edits 3 pixels higher at 82, lists at 148.
    auto row = [this](const char16_t* labelName, const char16_t* controlName, int top, bool isList) {
        Place(labelName, 16, top);
        Place(controlName, isList ? 148 : 82, top - 3);
    };
    if (!visible) {
        Hide(u"L_PROFI_SNMP_Version");
        Hide(u"CB_PROFI_SNMP_Version");
        hide_v3_rows();
        return startTop;
    }
    Place(u"L_PROFI_SNMP_Version", 16, startTop);
    // The version list sits 1 pixel above its label at 82, not at 148 like the other lists.
    Place(u"CB_PROFI_SNMP_Version", 82, startTop - 1);
    if (C(u"CB_PROFI_SNMP_Version").ItemIndex != 2) {
        hide_v3_rows();
        return startTop + 34;
    }
    row(u"L_PROFI_SNMP_User", u"E_PROFI_SNMP_User", startTop + 34, false);
    row(u"L_PROFI_SNMP_Secure_Lev", u"CB_PROFI_SNMP_Secure_Lev", startTop + 68, true);
    const int level = C(u"CB_PROFI_SNMP_Secure_Lev").ItemIndex;
    if (level <= 0) {
        for (auto n : Auth_Controls) Hide(n);
        for (auto n : Priv_Controls) Hide(n);
        return startTop + 102;
    }
    row(u"L_PROFI_SNMP_Auth_Pass", u"E_PROFI_SNMP_Auth_Pass", startTop + 102, false);
    row(u"L_PROFI_SNMP_Auth_Mode", u"CB_PROFI_SNMP_Auth_Mode", startTop + 136, true);
    if (level == 2) {
        row(u"L_PROFI_SNMP_Priv_Pass", u"E_PROFI_SNMP_Priv_Pass", startTop + 170, false);
        row(u"L_PROFI_SNMP_Priv_Mode", u"CB_PROFI_SNMP_Priv_Mode", startTop + 204, true);
        return startTop + 238;
    }
    for (auto n : Priv_Controls) Hide(n);
    return startTop + 170;
}

// Callers run this after placing the version rows, since the Hex box is placed beside the privacy
// label.
void TParGenLogic::Privacy_Step(int hexLength, int plainLength) {
    // Only with version "3" and "Auth Priv"; otherwise the Hex box and the
    // privacy edit keep their last state.
    if (C(u"CB_PROFI_SNMP_Version").ItemIndex != 2 || C(u"CB_PROFI_SNMP_Secure_Lev").ItemIndex != 2) return;
    TPGControl& hex = C(u"CB_PROFI_SNMP_Priv_Pass_Hex");
    TPGControl& pass = C(u"E_PROFI_SNMP_Priv_Pass");
    // Privacy mode position 1 shows the Hex box and narrows the edit to span 110 to 274. The
    // form's check then wants hex digits in pairs while the box is checked.
    if (C(u"CB_PROFI_SNMP_Priv_Mode").ItemIndex == 1) {
        hex.Visible = true;
        hex.Top = C(u"L_PROFI_SNMP_Priv_Pass").Top - 1;
        pass.Left = 110;
        pass.Width = 164;
        pass.MaxLength = hex.Checked ? hexLength : plainLength;
    } else {
        hex.Visible = false;
        pass.Left = 82;
        pass.Width = 192;
        pass.MaxLength = plainLength;
    }
}

// Model 2004: the top box shows the station row and nothing optional. The port edit is hidden,
// although the checks still judge its value.
int TParGenLogic::GB_PROFINET_Pos_Obj_PBX() {
    Hide(u"L_PROFINET_Port");
    Hide(u"E_PORT");
    C(u"L_PROFINET_Name_Station").Top = 191;
    Show(u"L_PROFINET_Name_Station");
    C(u"E_Profinet_Name_Station").Top = 210;
    Show(u"E_Profinet_Name_Station");
    for (auto n :
         {u"GB_Working_Mode_MBus", u"RB_WM_Normal_Mbus", u"RB_WM_Single_Slave_Mbus", u"CB_Auto_Calc_Bytes",
          u"CB_SendBack_CAN_Mess", u"CB_Reply_Tunnel_Port", u"L_Aux_Int_Dim", u"CB_Aux_Int_Dim",
          u"CB_PROFINET_En_Modbus_Poll", u"E_PROFINET_ModPolls_Address", u"L_SNMP_PROFINET_Contact",
          u"E_SNMP_PROFINET_Contact", u"L_SNMP_PROFINET_Location", u"E_SNMP_PROFINET_Location",
          u"L_SNMP_PROFINET_Map_Type", u"CB_SNMP_PROFINET_Map_Type", u"CB_PROFINET_CANopen_CMD",
          u"E_PROFINET_CANopen_CMD", u"L_PROFI_SNMP_Version", u"CB_PROFI_SNMP_Version", u"L_PROFI_SNMP_User",
          u"E_PROFI_SNMP_User", u"L_PROFI_SNMP_Secure_Lev", u"CB_PROFI_SNMP_Secure_Lev",
          u"CB_PROFI_SNMP_Priv_Pass_Hex", u"L_PROFI_SNMP_Map", u"CB_PROFI_SNMP_Map"})
        Hide(n);
    Hide_Byte_Rows();
    for (auto n : Auth_Controls) Hide(n);
    for (auto n : Priv_Controls) Hide(n);
    // The box ends under the station edit at 210.
    return C(u"E_Profinet_Name_Station").Bottom();
}
