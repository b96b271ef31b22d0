// The editor's whole-network buttons: the SNMP map of the process image's
// values, the address map exported as CSV, and the import of a network file.
#include "framework/Dialogs.h"
#include "framework/Encoding.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"
#include "mbus/UMeter_Bus.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <filesystem>

String Get_Node_Desc(const TNodo& Node) {
    const String id = Node.Node_ID_Type != 0 ? u"ID Sec : " + IntToStr(Node.Node_ID_Secondary)
                                             : u"ID Pri : " + IntToStr(Node.Node_ID_Primary);
    return id + u" - " + Node.Description;
}

String Get_Var_Desc(const TVariabile& Var) { return Var.Description; }

namespace {

bool Same_File(const String& a, const String& b) {
    std::error_code ec;
    return std::filesystem::equivalent(StringToUtf8(a), StringToUtf8(b), ec);
}

String YN(bool b) { return b ? u"Y" : u"N"; }

// A meter the image places: in use, with an enabled value. One without any
// is not polled, so neither its node state nor its identification number
// has a place.
bool Placed(const TNodo& n) {
    return n.Enable && std::any_of(n.Var_List.begin(), n.Var_List.end(), [](const auto& v) { return v->Enable; });
}

// A description the map fills in must pass the map's own rule for object
// names: letters and digits only, beginning with a lower-case letter.
String Default_Desc(const String& text) {
    String d;
    for (const Char c : text) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (letter || (!d.empty() && c >= u'0' && c <= u'9')) d += c;
    }
    if (!d.empty() && d[0] >= u'A' && d[0] <= u'Z') d[0] = Char(d[0] - u'A' + u'a');
    return d;
}

// The timer as the file holds it: a text the SNMP map does not change stays.
TSNMP_Row SNMP_Row(std::size_t row, std::size_t node, int var, const String& nodeDesc, const String& varDesc,
                   const String& comm, bool onChange, bool onTimer, const String& timer, const char16_t* bits,
                   const String& desc, const String& ip, const String& mnemonic) {
    return {IntToStr(row), IntToStr(node), IntToStr(var), nodeDesc, varDesc, comm, u"String", YN(onChange),
            YN(onTimer),   timer,          bits,          desc,     ip,      mnemonic};
}

struct TSNMP_Target {
    String* CommName;
    bool* OnChange;
    bool* OnTimer;
    Int64* Timer;
    String* Desc;
    String* IP_Add;
    String* Mnemonic;
    TMBus_Stored_Texts* Stored;
    String Prefix;
};

}  // namespace

std::vector<TSNMP_Row> Network_SNMP_Rows(const TNodi_List& List) {
    std::vector<TSNMP_Row> rows;
    for (std::size_t i = 0; i < List.size(); ++i) {
        const TNodo& n = *List[i];
        if (!Placed(n))
            continue;
        const String nd = Get_Node_Desc(n);
        // An object without a description of its own takes the node's followed by its name.
        auto desc = [&](const String& own, const String& name) {
            return own.empty() ? Default_Desc(n.Description + name) : own;
        };
        if (n.Node_State == 1)
            rows.push_back(SNMP_Row(rows.size() + 1, i, -1, nd, u"Node State", n.NS_CommName, n.NS_OnChange,
                                    n.NS_OnTimer, n.Stored.Text(u"NS_Timer", n.NS_Timer), u"3",
                                    desc(n.NS_Desc, u"NodeState"), n.NS_IP_Add, n.NS_Mnemonic));
        if (n.Ident_Num == 1)
            rows.push_back(SNMP_Row(rows.size() + 1, i, -2, nd, u"Identification Number", n.IN_CommName,
                                    n.IN_OnChange, n.IN_OnTimer, n.Stored.Text(u"IN_Timer", n.IN_Timer), u"8",
                                    desc(n.IN_Desc, u"IdentNum"), n.IN_IP_Add, n.IN_Mnemonic));
        for (std::size_t j = 0; j < n.Var_List.size(); ++j) {
            const TVariabile& v = *n.Var_List[j];
            if (v.Enable)
                rows.push_back(SNMP_Row(rows.size() + 1, i, int(j), nd, Get_Var_Desc(v), v.Var_CommName,
                                        v.Var_OnChange, v.Var_OnTimer, v.Stored.Text(u"Var_Timer", v.Var_Timer), u"20",
                                        desc(v.Var_Desc, v.Description), v.Var_IP_Add, v.Var_Mnemonic));
        }
    }
    return rows;
}

void Copy_SNMP_Values(TNodi_List& List, const std::vector<TSNMP_Row>& Rows) {
    for (const TSNMP_Row& r : Rows) {
        const int ni = StrToIntDef(r[1], -3), vi = StrToIntDef(r[2], -3);
        if (ni < 0 || ni >= int(List.size()) || vi < -2)
            continue;
        TNodo& n = *List[ni];
        TSNMP_Target t;
        if (vi == -1)
            t = {&n.NS_CommName, &n.NS_OnChange, &n.NS_OnTimer, &n.NS_Timer, &n.NS_Desc,
                 &n.NS_IP_Add,   &n.NS_Mnemonic, &n.Stored,     u"NS_"};
        else if (vi == -2)
            t = {&n.IN_CommName, &n.IN_OnChange, &n.IN_OnTimer, &n.IN_Timer, &n.IN_Desc,
                 &n.IN_IP_Add,   &n.IN_Mnemonic, &n.Stored,     u"IN_"};
        else if (vi < int(n.Var_List.size())) {
            TVariabile& v = *n.Var_List[vi];
            t = {&v.Var_CommName, &v.Var_OnChange, &v.Var_OnTimer, &v.Var_Timer, &v.Var_Desc,
                 &v.Var_IP_Add,   &v.Var_Mnemonic, &v.Stored,     u"Var_"};
        } else
            continue;
        *t.CommName = r[5];
        *t.OnChange = r[7] == u"Y";
        *t.OnTimer = r[8] == u"Y";
        t.Stored->Applied(t.Prefix + u"OnChange", *t.OnChange);
        t.Stored->Applied(t.Prefix + u"OnTimer", *t.OnTimer);
        // A timer left as the map showed it keeps the file's text.
        const String timer = t.Prefix + u"Timer";
        if (r[9] != t.Stored->Text(timer, *t.Timer)) {
            *t.Timer = StrToInt64Def(r[9], 0);
            t.Stored->Drop(timer);
        }
        *t.Desc = r[11];
        *t.IP_Add = r[12];
        *t.Mnemonic = r[13];
    }
}

std::vector<String> Address_Map_Lines(const TNodi_List& List, const TMBus_Layout_Rules& Rules) {
    std::vector<String> lines{u"ID Node; Node Description; Variable Description; Position; Length;"};
    auto line = [&](const String& head, const String& what, int start, int end) {
        lines.push_back(head + what + u"; " + IntToStr(start) + u"; " + IntToStr(end - start) + u";");
    };
    // Every position is where the image puts the value, so that a PLC wired
    // by the map reads what the converter writes there.
    const std::vector<TMBus_Meter_Place> places = MBus_Place_Values(MBus_Network_Shapes(List), Rules);
    std::size_t next = 0;
    for (const auto& n : List) {
        if (!Placed(*n))
            continue;
        const TMBus_Meter_Place& place = places.at(next++);
        const String head = IntToStr(Active_ID(*n)) + u"; " + n->Description + u"; ";
        if (n->Node_State == 1)
            line(head, u"Node State", place.Node_State, place.Ident_Num);
        if (n->Ident_Num == 1)
            line(head, u"Identification Number", place.Ident_Num, place.First_Value);
        std::size_t value = 0;
        for (const auto& v : n->Var_List) {
            if (!v->Enable)
                continue;
            const TMBus_Value_Place& at = place.Values.at(value++);
            line(head, v->Description, at.Start, at.End);
            if (at.Scaled)
                line(head, u"Scale - " + v->Description, at.End, at.End + 1);
        }
    }
    return lines;
}

String Address_Map_File_Name(const String& Chosen) {
    return UpperCase(Chosen).find(u".CSV") != String::npos ? Chosen : Chosen + u".csv";
}

void TFMeter_Bus::Btn_Export_MapClick(TObject*) {
    // No map of a network the converter never gets: a stored number Update
    // Device refuses is named, as OK names it, before a file is chosen.
    if (const String stored = Stored_Refusal(); !stored.empty()) {
        MessageDlg(stored, mtError, TMsgDlgButtons{mbOK});
        return;
    }
    TSaveDialog dlg(nullptr);
    dlg.Filter = u"comma-separated value (*.csv)|*.csv";
    dlg.InitialDir = Project_Dir;
    if (!dlg.Execute())
        return;
    // Single-byte text with CR LF, like the system's other text files.
    String text;
    for (const String& l : Address_Map_Lines(Nodi_List, Layout_Rules())) text += l + u"\r\n";
    try {
        WriteFileAtomic(Address_Map_File_Name(dlg.FileName), StringToWindows1252(text));
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
    }
}

// The chosen file must read as a network before it replaces the project's;
// the copy lands whole or not at all.
void TFMeter_Bus::Btn_ImportNetClick(TObject* Sender) {
    TOpenDialog dlg(nullptr);
    dlg.Filter = u"XML File (*.xml)|*.xml";
    if (!dlg.Execute())
        return;
    const String source = dlg.FileName;
    TNodi_List probe;
    const String error = Read_MBus_Network(source, Model_Code, probe);
    if (!error.empty()) {
        MessageDlg(error, mtError, TMsgDlgButtons{mbOK});
        return;
    }
    if (Same_File(source, Path_M_Bus))
        return;
    // A network the converter refuses replaces the project's only when the
    // user says so himself: Update Device would refuse the project after it.
    constexpr int Import_Refused_Text = 1580;
    const String refused = Network_Refusals(source, probe);
    if (!refused.empty() &&
        MessageBox(0, Lang_Message(Import_Refused_Text, {ExtractFileName(source), refused}), u"Confirm",
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // A link to nothing at the name is a network the import replaces too.
    if (PathEntryExists(Path_M_Bus) &&
        MessageDlg(Lang_Table[799], mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
    if (!CopyFile(source, Path_M_Bus, false)) {
        MessageDlg(Lang_Message(1110, {Path_M_Bus}), mtError, TMsgDlgButtons{mbOK});
        return;
    }
    Refusals_Told = !refused.empty();
    FormShow(Sender);
    Refusals_Told = false;
    Network_Imported = true;
    // Nothing of the network that was replaced is left on the pages.
    Reset_Node_Page();
    Reset_Var_Page();
}

void TFMeter_Bus::Btn_SNMPClick(TObject*) {
    if (!Edit_SNMP_Map)
        return;
    std::vector<TSNMP_Row> rows = Network_SNMP_Rows(Nodi_List);
    // The settings copied back do not count as a change of the network.
    if (Edit_SNMP_Map(rows))
        Copy_SNMP_Values(Nodi_List, rows);
}
