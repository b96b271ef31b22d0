/*
 * Loads an M-Bus network document into a TNodi_List of TNodo meters, each with its TVariabile
 * values, and writes such a list back out. While reading, the text of every numeric or flag
 * attribute is kept in the item's TMBus_Stored_Texts, so a value the user did not change is
 * written exactly as the file held it. Reading goes through the image builder's stored-number
 * rules (MBus_Stored, MBus_Whole, MBus_Node_Enabled). Writing emits nodes in one fixed attribute
 * order, and per-node serialized keys let a save count the nodes it would replace that were
 * written to disk after the list was shown. The file also reads and writes a few general-parameter
 * entries, derives the value shapes that size the data area, copies nodes and variables, and
 * checks for duplicate addresses.
 */
#include "mbus/MBusNetwork.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenValues.h"
#include "shell/UComon.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <map>

// Any nonzero Node_ID_Type selects the secondary address; only 0 selects the primary one.
Int64 Active_ID(const TNodo& Node) { return Node.Node_ID_Type != 0 ? Node.Node_ID_Secondary : Node.Node_ID_Primary; }

const std::vector<String> Type_Of_Data_Texts = {
    u"Energy (Wh)", u"Energy (J)", u"Volume (m³)", u"Mass (Kg)", u"On Time", u"Operating Time", u"Power (W)",
    u"Power (J/h)", u"Volume Flow (m³/h)", u"Volume Flow Ext. (m³/min)", u"Volume Flow Ext. (m³/s)",
    u"Mass Flow (Kg/h)", u"Flow Temperature (°C)", u"Return Temperature (°C)", u"Temperature Difference (K)",
    u"External Temperature (°C)", u"Pressure (bar)", u"Averaging Duration ", u"Actuality Duration",
    u"Type of  Data in VIFE", u"Time Point", u"VIF is in ASCII", u"Unit for H.C.A.", u"Fabrication No",
    u"(Enhanced) Identification", u"Bus Address",
};

const std::vector<String> VIFE_Texts = {
    u"Not Selected",
    u"Credit of the nominal local legal currency units",
    u"Debit of the nominal local legal currency units",
    u"Access Number (transmission count)",
    u"Medium (as in fixed header)",
    u"Manufacturer (as in fixed header)",
    u"Parameter set identification",
    u"Model/Version",
    u"Hardware Version #",
    u"Firmware Version #",
    u"Software Version #",
    u"Customer Location",
    u"Customer",
    u"Access Code User",
    u"Access Code Operator",
    u"Access Code System Operator",
    u"Access Code Developer",
    u"Password",
    u"Error flags (binary)",
    u"Error mask",
    u"Digital Output (binary)",
    u"Digital Input (binary)",
    u"Baudrate [Baud]",
    u"response delay time [bittimes]",
    u"Retry",
    u"First storage # for cyclic storage",
    u"Last storage # for cyclic storage",
    u"Size of storage block",
    u"Storage interval [sec(s)..day(s)]",
    u"Storage interval month(s)",
    u"Storage interval year(s)",
    u"Duration since last readout[sec(s)..day(s)]",
    u"Start (date/time) of tariff",
    u"Duration of tariff (nn=01..11:min to day)",
    u"Period of tariff [sec(s) to day(s)]",
    u"Period of tariff months(s)",
    u"Period of tariff year(s)",
    u"dimensionless/ no VIF",
    u"Volts ",
    u"Ampere",
    u"Reset counter",
    u"Comulation counter",
    u"Control signal",
    u"Day of week",
    u"Week number",
    u"Time point of day change",
    u"State of parameter activation",
    u"Special supplier information",
    u"Duration since last comulation [hour(s)..year(s)]",
    u"Operation time battery [hour(s)..year(s)]",
    u"Date and time of battery change",
    u"Energy MWh",
    u"Energy GJ",
    u"Volume ",
    u"Mass",
    u"Volume 0,1 feet^3",
    u"Volume 0,1 american gallon",
    u"Volume 1 american gallon",
    u"Volume flow 0,001 american gallon/min",
    u"Volume flow 1 american gallon/min",
    u"Volume flow 1 american gallon/h",
    u"Power MW",
    u"Power GJ/h",
    u"Flow Temperature",
    u"Return Temperature",
    u"Temperature Difference",
    u"External Temperature",
    u"Cold/Warm Temperature Limit °F",
    u"Cold/Worm Temperature Limit °C",
    u"Cumul. count max power",
    u"per second",
    u"per minute",
    u"per hour",
    u"per day",
    u"per week",
    u"per month",
    u"per year",
    u"per revolution/measurement",
    u"increment per input pulse on input channel",
    u"increment per output pulse on output channel",
    u"per liter",
    u"per m^3",
    u"per kg",
    u"per K (Kelvin)",
    u"per kWh",
    u"per GJ",
    u"per kW",
    u"per (K*l)(Kelvin*liter) ",
    u"per V (Volt)",
    u"per A (Ampere)",
    u"multiplied by sek",
    u"multiplied by sek/V",
    u"multiplied by sek/A",
    u"start date(/time) of",
    u"VIF contains uncorrected unit instead of corrected unit",
    u"Accumulation only if positive contributions",
    u"Accumulation of abs value only if negative contributions",
    u"upper/lower limit value",
    u"# of exceeds of lower/upper limit",
    u"Date(/time) of begin/end of first/last lower/upper limit exceed",
    u"Duration of limit exceed",
    u"Duration of first/last",
    u"Date(/time) of first/last begin/end",
    u"Multiplicative currection factor",
    u"Additive correction constant * unit of VIF (offset)",
    u"Moltiplicative correction factor: 10^3",
    u"future value",
    u"next VIFE's and data of this block are manufacturer specific",
    u"None",
    u"Too many DIFE's",
    u"Storage number not implemented",
    u"Unit number not implemented",
    u"Tariff number not implemented",
    u"Function not implemented",
    u"Data class not implemented",
    u"Data size not implemented",
    u"Too many VIFE's",
    u"Illegal VIF-Group",
    u"Illegal VIF-Exponent",
    u"VIF/DIF mismatch",
    u"Unimplemented action",
    u"No data available (undefined value)",
    u"Data overflow",
    u"Data underflow",
    u"Data error",
    u"Premature end of record ",
};

// Post_Operation_Texts below has 13 entries: position 0 is no operation, 1 to 6 divide by 10 to
// 1000000, and 7 to 12 multiply by 10 to 1000000.
const std::vector<String> Function_Field_Texts = {u"Instantaneous Value", u"Minimun Value", u"Maximum Value",
                                                  u"Value During Error State"};
// Widths in bits, not in ascending order: 24 and 48 follow 64, then the real and variable-length
// entries.
const std::vector<String> Dimension_Texts = {u"8", u"16", u"32", u"64", u"24", u"48", u"32 Real", u"Variable Length"};
const std::vector<String> Post_Operation_Texts = {u"None",       u" : 10",      u" : 100",     u" : 1000",
                                                  u" : 10000",   u" : 100000",  u" : 1000000", u" * 10",
                                                  u" * 100",     u" * 1000",    u" * 10000",   u" * 100000",
                                                  u" * 1000000"};

// Replaces any earlier entry for the attribute. Value is the number the text was read as, and
// taken is whether the reading rule accepted the text.
void TMBus_Stored_Texts::Keep(std::u16string_view attribute, const String& text, Int64 value, bool taken) {
    entries_[String(attribute)] = TEntry{text, value, taken};
}

// The kept text is returned only while the value still equals the one it was read as. After any
// edit, or for an attribute never kept, the plain decimal digits are returned.
String TMBus_Stored_Texts::Text(std::u16string_view attribute, Int64 value) const {
    const auto it = entries_.find(attribute);
    return it != entries_.end() && it->second.Value == value ? it->second.Text : IntToStr(value);
}

// Keeps an entry only if it still matches the applied value and its text was taken. An entry that
// was changed, or that the rules refused, is forgotten, so its refused text is not written back.
void TMBus_Stored_Texts::Applied(std::u16string_view attribute, Int64 value) {
    const auto it = entries_.find(attribute);
    if (it != entries_.end() && (it->second.Value != value || !it->second.Taken)) entries_.erase(it);
}

void TMBus_Stored_Texts::Drop(std::u16string_view attribute) {
    const auto it = entries_.find(attribute);
    if (it != entries_.end()) entries_.erase(it);
}

// Builds a new set holding just the named attributes' entries. Names with no entry are skipped.
TMBus_Stored_Texts TMBus_Stored_Texts::Only(std::initializer_list<std::u16string_view> attributes) const {
    TMBus_Stored_Texts only;
    for (const std::u16string_view a : attributes)
        if (const auto it = entries_.find(a); it != entries_.end()) only.entries_.insert(*it);
    return only;
}

namespace {

// The model whose nodes carry the NS_ and IN_ SNMP groups and whose variables carry Conv_Float and
// the Var_ group. Every other model neither reads nor writes those attributes.
constexpr int SNMP_Model = 21;

// ---------------------------------------------------------------------------
// Reading: every attribute as the image builder and the general-parameters
// form read it (MBus_Layout, MBus_Stored), so that what the editor shows is
// what the converter gets: numbers by the one number rule, a meter in use
// when "Enable_Node" is missing or the number 1. Each text read is kept,
// for OK to write back as the file held it.

// A number; a text the converter cannot take gives the reader's default and
// stays for the show to name and OK to refuse.
Int64 Number(const TXmlNode& e, std::u16string_view name, TMBus_Stored_Texts& kept) {
    // MBus_Stored gives the number by the shared rule; its Text is empty only when the attribute
    // is missing, and then nothing is kept.
    const TMBus_Stored s = MBus_Stored(e, String(name).c_str());
    if (s.Text) kept.Keep(name, *s.Text, s.Value, s.Taken);
    return s.Value;
}

bool Flag_Read(const TXmlNode& e, std::u16string_view name, bool value, TMBus_Stored_Texts& kept) {
    // The text is kept with the flag's value as 1 or 0 and always counts as taken. Put therefore
    // rewrites the original text, for example "yes", only while the flag keeps that value.
    if (const auto text = e.Attribute(name)) kept.Keep(name, *text, value ? 1 : 0, true);
    return value;
}

// A value and its options are on for "1" alone.
bool Only_One(const TXmlNode& e, std::u16string_view name, TMBus_Stored_Texts& kept) {
    // A missing attribute reads as an empty string, so it gives false, as do "0", "true" or " 1".
    return Flag_Read(e, name, e.AttributeOr(name, String()) == u"1", kept);
}

// "0" clears; any other value sets; missing gives Missing.
bool Not_Zero(const TXmlNode& e, std::u16string_view name, bool missing, TMBus_Stored_Texts& kept) {
    const auto text = e.Attribute(name);
    // A present attribute is on unless it is exactly "0", so "", "2" and "no" all set it.
    return Flag_Read(e, name, text ? *text != u"0" : missing, kept);
}

// Used for the three attributes a variable cannot lack. Each failure throws, which stops the whole
// file read in Read_MBus_Network.
int Required_Whole(const TXmlNode& e, std::u16string_view name, TMBus_Stored_Texts& kept) {
    const auto text = e.Attribute(name);
    // Message 1196 takes the attribute name and the element's name.
    if (!text)
        throw EConvertError(Lang_Message(1196, {String(name), e.NodeName()}));
    // Presence alone is not enough: the text must also pass MBus_Whole, or the read fails with the
    // text quoted.
    const std::optional<int> v = MBus_Whole(e, String(name).c_str());
    if (!v)
        throw EConvertError(u"'" + *text + u"' is not a valid integer value (attribute \"" + String(name) + u"\")");
    kept.Keep(name, *text, *v, true);
    return *v;
}

// The three SNMP groups share one set of attributes.
struct TSNMP_Ref {
    // The fields are references bound to one group of a TNodo or TVariabile, so one reader and one
    // writer serve all three groups.
    String& CommName;
    bool& OnChange;
    bool& OnTimer;
    Int64& Timer;
    String& Desc;
    String& IP_Add;
    String& Mnemonic;
};

void Read_SNMP(const TXmlNode& e, const String& prefix, const TSNMP_Ref& s, TMBus_Stored_Texts& kept) {
    // The free texts are read with no kept entry; they are written back as they now stand.
    s.CommName = e.AttributeOr(prefix + u"Community_Name", String());
    s.OnChange = Not_Zero(e, prefix + u"OnChange", false, kept);
    // The converter's timer flag of a value is set by "1" alone.
    s.OnTimer = Only_One(e, prefix + u"OnTimer", kept);
    // The timer is a number by the shared rule, so a refused text keeps its original for Put to
    // write back.
    s.Timer = Number(e, prefix + u"Timer", kept);
    s.Desc = e.AttributeOr(prefix + u"Desc", String());
    s.IP_Add = e.AttributeOr(prefix + u"IP_Add", String());
    s.Mnemonic = e.AttributeOr(prefix + u"Mnemonic", String());
}

// NS and IN bind the node's two groups, and VarS the variable's. Each takes a non-const object
// because the references write into it.
TSNMP_Ref NS(TNodo& n) {
    return {n.NS_CommName, n.NS_OnChange, n.NS_OnTimer, n.NS_Timer, n.NS_Desc, n.NS_IP_Add, n.NS_Mnemonic};
}
TSNMP_Ref IN(TNodo& n) {
    return {n.IN_CommName, n.IN_OnChange, n.IN_OnTimer, n.IN_Timer, n.IN_Desc, n.IN_IP_Add, n.IN_Mnemonic};
}
TSNMP_Ref VarS(TVariabile& v) {
    return {v.Var_CommName, v.Var_OnChange, v.Var_OnTimer, v.Var_Timer, v.Var_Desc, v.Var_IP_Add, v.Var_Mnemonic};
}

// The order of reads matters only for the exceptions: a missing Type, Fun_Field or Dim throws
// after the earlier attributes were read, and the half-built variable is then discarded.
std::unique_ptr<TVariabile> Read_Var(const TXmlNode& e, int model) {
    auto v = std::make_unique<TVariabile>();
    TMBus_Stored_Texts& kept = v->Stored;
    v->Enable = Only_One(e, u"Enable", kept);
    // A description only informs: a missing one is shown and written empty.
    v->Description = e.AttributeOr(u"Desc", String());
    v->Type_Of_Data = Required_Whole(e, u"Type", kept);
    v->Function_Field = Required_Whole(e, u"Fun_Field", kept);
    v->Dimension = Required_Whole(e, u"Dim", kept);
    // Unit is narrowed to int, while its kept value stays the full number read.
    v->Unita = static_cast<int>(Number(e, u"Unit", kept));
    v->Scale = Only_One(e, u"Scale", kept);
    // Kept as the file holds them: the show says what the page refuses, and
    // OK writes back what was read.
    v->Storage_Number = Number(e, u"StoNumber", kept);
    v->Tariff = Number(e, u"Tariff", kept);
    // VIFE keeps only the low byte. When the file's number exceeds 255, the kept value no longer
    // equals the byte, so on writing, Put emits the byte's digits rather than the file's text.
    v->VIFE = static_cast<Byte>(Number(e, u"VIFE", kept));
    v->BCDtoINT = Only_One(e, u"BCDtoINT", kept);
    // Stored as 1 or 0, matching the kept value Flag_Read recorded.
    v->SWAP = Only_One(e, u"SWAP", kept) ? 1 : 0;  // the converter swaps on "1" alone
    v->VIF_ASCII = e.AttributeOr(u"VIF_ASCII", String());
    v->Length = Number(e, u"Length", kept);
    v->TP_Mod_Regs = Only_One(e, u"TP_Mod_Regs", kept);
    v->ForceInteger32 = Only_One(e, u"ForceInteger32", kept);
    v->Position = Number(e, u"Position", kept);
    v->Post_Operation = static_cast<Byte>(Number(e, u"Post_Operation", kept));
    // On other models these attributes keep TVariabile's defaults and are dropped on writing.
    if (model == SNMP_Model) {
        v->Conv_Float = Only_One(e, u"Conv_Float", kept);
        Read_SNMP(e, u"Var_", VarS(*v), kept);
    }
    return v;
}

void Read_Node(const TXmlNode& e, int model, TNodo& n) {
    TMBus_Stored_Texts& kept = n.Stored;
    // Enabled-ness follows MBus_Node_Enabled rather than Not_Zero or Only_One, so the editor
    // agrees with the builder. The attribute's text is kept against that result.
    n.Enable = Flag_Read(e, u"Enable_Node", MBus_Node_Enabled(e), kept);
    n.Description = e.AttributeOr(u"Descrizione", String());
    // Read before the ID because it decides which address an "ID" attribute fills.
    n.Node_ID_Type = static_cast<Byte>(Number(e, u"Node_ID_Type", kept));
    // An ID attribute names the address in use, and its text is that
    // address's; the other one becomes 1. Kept as the file holds them, as
    // the storage numbers are.
    if (e.Attribute(u"ID")) {
        // The "ID" text is kept under ID_Primary or ID_Secondary, so writing turns it into that
        // attribute and no "ID" attribute is written. For example, with Node_ID_Type 1 and ID
        // "00012345", the secondary address becomes 12345 and is written back as "00012345", and
        // the primary address is written as "1".
        const std::u16string_view used = n.Node_ID_Type != 0 ? u"ID_Secondary" : u"ID_Primary";
        const TMBus_Stored id = MBus_Stored(e, u"ID");
        kept.Keep(used, *id.Text, id.Value, id.Taken);
        n.Node_ID_Primary = n.Node_ID_Type != 0 ? 1 : id.Value;
        n.Node_ID_Secondary = n.Node_ID_Type != 0 ? id.Value : 1;
    } else {
        n.Node_ID_Primary = Number(e, u"ID_Primary", kept);
        n.Node_ID_Secondary = Number(e, u"ID_Secondary", kept);
    }
    // Each of these flags and modes is narrowed to a byte; their kept values stay the full numbers
    // read.
    n.Send_SNK = static_cast<Byte>(Number(e, u"Send_SND_NKE", kept));
    n.Reset_App = static_cast<Byte>(Number(e, u"Reset_App", kept));
    n.Node_State = static_cast<Byte>(Number(e, u"Node_State", kept));
    n.Ident_Num = static_cast<Byte>(Number(e, u"Ident_Num", kept));
    n.BCDtoINT_IN = static_cast<Byte>(Number(e, u"BCDtoINT_IN", kept));
    n.Swap_Ident = static_cast<int>(Number(e, u"Swap_IN", kept));
    n.Var_List_Type = static_cast<Byte>(Number(e, u"Var_List_Type", kept));
    // The low byte of any number; without one the converter reads every frame, the last choice, 250.
    n.Cut_After = static_cast<Byte>(Number(e, u"Cut_After", kept));
    if (model == SNMP_Model) {
        Read_SNMP(e, u"NS_", NS(n), kept);
        Read_SNMP(e, u"IN_", IN(n), kept);
    }
}

// ---------------------------------------------------------------------------
// Writing: a number or flag the user did not change as the file held it.

void Put(TXmlNode& e, std::u16string_view name, Int64 value, const TMBus_Stored_Texts& kept) {
    // Writes the kept text while the value is unchanged, otherwise the value's decimal digits.
    e.SetAttribute(name, kept.Text(name, value));
}

void Write_SNMP(TXmlNode& e, const String& prefix, const TSNMP_Ref& s, const TMBus_Stored_Texts& kept) {
    e.SetAttribute(prefix + u"Community_Name", s.CommName);
    // The flags pass as 1 or 0, which is the value Flag_Read kept, so an unchanged flag rewrites
    // its original text.
    Put(e, prefix + u"OnChange", s.OnChange, kept);
    Put(e, prefix + u"OnTimer", s.OnTimer, kept);
    Put(e, prefix + u"Timer", s.Timer, kept);
    e.SetAttribute(prefix + u"Desc", s.Desc);
    e.SetAttribute(prefix + u"IP_Add", s.IP_Add);
    e.SetAttribute(prefix + u"Mnemonic", s.Mnemonic);
}

// Appends one "Nodo" element with its "Variabile" children in list order. The node is taken
// non-const only because NS and IN bind writable references.
void Write_Node(TXmlNode& root, TNodo& n, int model) {
    const TMBus_Stored_Texts& kept = n.Stored;
    TXmlNode e = root.AddChild(u"Nodo");
    Put(e, u"Enable_Node", n.Enable, kept);
    Put(e, u"ID_Primary", n.Node_ID_Primary, kept);
    Put(e, u"ID_Secondary", n.Node_ID_Secondary, kept);
    e.SetAttribute(u"Descrizione", n.Description);
    Put(e, u"Send_SND_NKE", n.Send_SNK, kept);
    Put(e, u"Reset_App", n.Reset_App, kept);
    Put(e, u"Node_State", n.Node_State, kept);
    Put(e, u"Ident_Num", n.Ident_Num, kept);
    Put(e, u"BCDtoINT_IN", n.BCDtoINT_IN, kept);
    Put(e, u"Swap_IN", n.Swap_Ident, kept);
    Put(e, u"Node_ID_Type", n.Node_ID_Type, kept);
    Put(e, u"Var_List_Type", n.Var_List_Type, kept);
    Put(e, u"Cut_After", n.Cut_After, kept);
    if (model == SNMP_Model) {
        Write_SNMP(e, u"NS_", NS(n), kept);
        Write_SNMP(e, u"IN_", IN(n), kept);
    }
    // Every variable is written, enabled or not, each with its own kept texts.
    for (const auto& vp : n.Var_List) {
        TVariabile& v = *vp;
        const TMBus_Stored_Texts& vk = v.Stored;
        TXmlNode x = e.AddChild(u"Variabile");
        Put(x, u"Enable", v.Enable, vk);
        x.SetAttribute(u"Desc", v.Description);
        Put(x, u"Type", v.Type_Of_Data, vk);
        Put(x, u"Fun_Field", v.Function_Field, vk);
        Put(x, u"Dim", v.Dimension, vk);
        Put(x, u"Unit", v.Unita, vk);
        Put(x, u"Scale", v.Scale, vk);
        Put(x, u"StoNumber", v.Storage_Number, vk);
        Put(x, u"Tariff", v.Tariff, vk);
        Put(x, u"VIFE", v.VIFE, vk);
        Put(x, u"BCDtoINT", v.BCDtoINT, vk);
        Put(x, u"SWAP", v.SWAP, vk);
        x.SetAttribute(u"VIF_ASCII", v.VIF_ASCII);
        Put(x, u"Length", v.Length, vk);
        Put(x, u"TP_Mod_Regs", v.TP_Mod_Regs, vk);
        Put(x, u"ForceInteger32", v.ForceInteger32, vk);
        Put(x, u"Position", v.Position, vk);
        Put(x, u"Post_Operation", v.Post_Operation, vk);
        if (model == SNMP_Model) {
            Put(x, u"Conv_Float", v.Conv_Float, vk);
            Write_SNMP(x, u"Var_", VarS(v), vk);
        }
    }
}

// Creates the "M-Bus_Network" root and the version comment before the nodes. An empty list gives a
// root with no children.
void Build(TXmlDocument& doc, const TNodi_List& list, int model) {
    TXmlNode root = doc.CreateRoot(u"M-Bus_Network");
    doc.AddComment(u"SW_VERSION = 1.308");
    for (const auto& n : list) Write_Node(root, *n, model);
}

}  // namespace

// Appends to List without clearing it. Returns an empty string on success or when Path does not
// exist, in which case nothing is read; otherwise it returns the message of the first failure.
String Read_MBus_Network(const String& Path, int Model, TNodi_List& List) {
    // A link to a network on a share that is not mounted is no new network.
    if (!PathEntryExists(Path))
        return String();
    try {
        TXmlDocument doc;
        try {
            // A load failure is reported with message 1117, which takes the file name and the
            // parser's text.
            doc.LoadFromFile(Path);
        } catch (const Exception& e) {
            // Said as the image builder says it of the same file.
            return Lang_Message(1117, {ExtractFileName(Path), e.Message()});
        }
        const TXmlNode root = doc.DocumentElement();
        // Every child of the root is read as a node, and every child of a node as a variable,
        // whatever their element names.
        for (const TXmlNode& ne : root.Children()) {
            auto node = std::make_unique<TNodo>();
            Read_Node(ne, Model, *node);
            // The node's variables read so far stay with it when one fails.
            TNodo& kept = *List.emplace_back(std::move(node));
            for (const TXmlNode& ve : ne.Children()) kept.Var_List.push_back(Read_Var(ve, Model));
        }
    } catch (const Exception& e) {
        return e.Message();
    }
    return String();
}

// Each node is serialized alone in a document of its own, with no version comment, so equal nodes
// give equal keys. The keys are compared as multisets by MBus_Nodes_Replaced.
std::vector<std::string> MBus_Node_Keys(const TNodi_List& List, int Model) {
    std::vector<std::string> keys;
    for (const auto& n : List) {
        TXmlDocument doc;
        TXmlNode root = doc.CreateRoot(u"M-Bus_Network");
        Write_Node(root, *n, Model);
        keys.push_back(doc.SaveToUtf8());
    }
    return keys;
}

// Counts nodes on disk that were written after the show and that the save would drop. Shown are
// the keys when the list was shown, On_Disk are the keys now in the file, and Written are the keys
// the save writes.
int MBus_Nodes_Replaced(const std::vector<std::string>& Shown, const std::vector<std::string>& On_Disk,
                        const std::vector<std::string>& Written) {
    std::map<std::string, int> shown, disk, written;
    for (const auto& k : Shown) ++shown[k];
    for (const auto& k : On_Disk) ++disk[k];
    for (const auto& k : Written) ++written[k];
    int replaced = 0;
    // Only keys now on disk count. A key in Shown or Written alone adds nothing.
    for (const auto& [key, count] : disk) {
        const int theirs = count - shown[key];     // copies written since the show
        const int dropped = count - written[key];  // copies the save does not keep
        // For example, a key held 3 times on disk, once when shown, and twice in the save gives
        // theirs 2 and dropped 1, so it adds 1. A negative count of either clamps to 0.
        replaced += std::max(0, std::min(theirs, dropped));
    }
    return replaced;
}

// The same text Write_MBus_Network would store, returned as UTF-8 without writing a file.
std::string MBus_Network_Xml(const TNodi_List& List, int Model) {
    TXmlDocument doc;
    Build(doc, List, Model);
    return doc.SaveToUtf8();
}

void Write_MBus_Network(const String& Path, int Model, const TNodi_List& List) {
    TXmlDocument doc;
    Build(doc, List, Model);
    doc.SaveToFile(Path);
}

namespace {

// The text of a root child of "ParGen.xml", or nothing.
bool ParGen_Text(const TXmlNode& root, std::u16string_view key, String& text) {
    // False when the child is missing or TryText gives no text. The text is left unset in that
    // case.
    const TXmlNode e = root.ChildNode(key);
    return e && e.TryText(text);
}

}  // namespace

// For the SNMP model, only the byte count (fixed at 1024) and the map type are set, and the file's
// other entries are not read. For any other model, a missing file returns the defaults of
// TMBus_ParGen.
TMBus_ParGen Read_MBus_ParGen(const String& Path, int Model) {
    TMBus_ParGen p;
    if (Model == SNMP_Model) {
        p.Num_Byte_Par_Gen = 1024;
        p.Map_Type_808 = Read_Map_Type(Path);
        return p;
    }
    if (!FileExists(Path))
        return p;
    try {
        TXmlDocument doc;
        doc.LoadFromFile(Path);
        const TXmlNode root = doc.DocumentElement();
        String text;
        // The counting flag, the working mode and the byte count as the
        // form and the converter take them.
        auto stored = [&](const char16_t* key) {
            // Every call reuses the one captured text and returns a copy of it. A missing entry
            // gives nullopt, which the rules read as missing.
            return ParGen_Text(root, key, text) ? std::optional<String>(text) : std::nullopt;
        };
        p.Auto_Calc_Byte_Used = MBus_Counting(Model, stored);
        p.Working_Mode = MBus_Stored_Rules(Model, stored).Working_Mode;
        const std::optional<String> count = stored(u"PROFINET_NB_OUT");
        // The count is settled in three steps. The rule's value for a missing entry becomes the
        // fallback. The rule's value for the stored text wins if there is one. Otherwise the text
        // is parsed, and it keeps the fallback when it is no integer.
        const std::optional<TParGenValue> missing = ParGen_Value_By_Rule(Model, u"PROFINET_NB_OUT", std::nullopt);
        if (missing) p.Num_Byte_Par_Gen = static_cast<int>(missing->Number);
        if (const std::optional<TParGenValue> ruled = ParGen_Value_By_Rule(Model, u"PROFINET_NB_OUT", count))
            p.Num_Byte_Par_Gen = static_cast<int>(ruled->Number);
        else if (count)
            p.Num_Byte_Par_Gen = StrToIntDef(*count, p.Num_Byte_Par_Gen);
    } catch (const Exception&) {
        // An unreadable general-parameters file leaves the defaults, as a missing one does.
    }
    return p;
}

// An empty string means the path is empty, absent, or loads without an exception. Otherwise it
// returns the load's error message.
String MBus_ParGen_Unreadable(const String& Path) {
    if (Path.empty() || !PathEntryExists(Path))
        return String();
    try {
        TParGenFile::Load(Path);
    } catch (const Exception& e) {
        return e.Message();
    }
    return String();
}

// Gives 0 for a missing or unreadable file, or one with no SNMP_MAP text; otherwise
// SNMP_Map_Type_Code decides.
int Read_Map_Type(const String& Path) {
    if (!FileExists(Path))
        return 0;
    try {
        TXmlDocument doc;
        doc.LoadFromFile(Path);
        String text;
        return ParGen_Text(doc.DocumentElement(), u"SNMP_MAP", text) ? SNMP_Map_Type_Code(text) : 0;
    } catch (const Exception&) {
        return 0;
    }
}

// The file must exist and load: exceptions from loading or saving reach the caller. The
// PROFINET_NB_OUT element is appended when absent, and its text becomes the count's decimal
// digits.
void Write_NB_OUT(const String& Path, int Count) {
    TXmlDocument doc;
    doc.LoadFromFile(Path);
    TXmlNode root = doc.DocumentElement();
    TXmlNode e = root.ChildNode(u"PROFINET_NB_OUT");
    if (!e)
        e = root.AddChild(u"PROFINET_NB_OUT");
    e.SetText(IntToStr(Count));
    doc.SaveToFile(Path);
}

TMBus_Value_Shape MBus_Value_Shape(const TVariabile& Var) {
    TMBus_Value_Shape v;
    v.Type_Of_Data = Var.Type_Of_Data;
    v.Dimension = Var.Dimension;
    // For example, a Length of 300 gives 44.
    v.Length = static_cast<int>(Var.Length & 0xFF);  // the converter's length field is one byte
    v.Scale = Var.Scale;
    v.TP_Mod_Regs = Var.TP_Mod_Regs;
    v.ForceInteger32 = Var.ForceInteger32;
    v.Conv_Float = Var.Conv_Float;
    return v;
}

// Disabled meters are left out entirely, and disabled values of an enabled meter are left out.
// Node_State and Ident_Num count only when exactly 1.
std::vector<TMBus_Meter_Shape> MBus_Network_Shapes(const TNodi_List& List) {
    std::vector<TMBus_Meter_Shape> meters;
    for (const auto& n : List) {
        if (!n->Enable)
            continue;
        TMBus_Meter_Shape m;
        m.Node_State = n->Node_State == 1;
        m.Ident_Num = n->Ident_Num == 1;
        for (const auto& v : n->Var_List)
            if (v->Enable)
                m.Values.push_back(MBus_Value_Shape(*v));
        meters.push_back(std::move(m));
    }
    return meters;
}

// Sizes the data area from the shapes of enabled meters and values alone, so disabling one changes
// the count.
int Calcola_Byte_Usati(const TNodi_List& List, const TMBus_Layout_Rules& Rules) {
    return MBus_Data_Bytes(MBus_Network_Shapes(List), Rules);
}

// Copies a variable except Post_Operation, Conv_Float and the Var_ SNMP group, which keep
// TVariabile's defaults. Only the kept texts of the copied numeric and flag fields go with it.
std::unique_ptr<TVariabile> Copy_Of_Var(const TVariabile& s) {
    auto v = std::make_unique<TVariabile>();
    v->Stored = s.Stored.Only({u"Enable", u"Type", u"Fun_Field", u"Dim", u"Unit", u"Scale", u"StoNumber", u"Tariff",
                               u"VIFE", u"BCDtoINT", u"SWAP", u"Length", u"TP_Mod_Regs", u"ForceInteger32",
                               u"Position"});
    v->Enable = s.Enable;
    v->Description = s.Description;
    v->Type_Of_Data = s.Type_Of_Data;
    v->Function_Field = s.Function_Field;
    v->Dimension = s.Dimension;
    v->Unita = s.Unita;
    v->Scale = s.Scale;
    v->Storage_Number = s.Storage_Number;
    v->Tariff = s.Tariff;
    v->VIFE = s.VIFE;
    v->BCDtoINT = s.BCDtoINT;
    v->SWAP = s.SWAP;
    v->Length = s.Length;
    v->VIF_ASCII = s.VIF_ASCII;
    v->TP_Mod_Regs = s.TP_Mod_Regs;
    v->ForceInteger32 = s.ForceInteger32;
    v->Position = s.Position;
    return v;
}

// Copies a node and deep-copies each of its variables through Copy_Of_Var. The NS_ and IN_ SNMP
// groups and their kept texts are not copied.
std::unique_ptr<TNodo> Copy_Of_Node(const TNodo& s) {
    auto n = std::make_unique<TNodo>();
    n->Stored = s.Stored.Only({u"Enable_Node", u"ID_Primary", u"ID_Secondary", u"Send_SND_NKE", u"Reset_App",
                               u"Node_State", u"Ident_Num", u"BCDtoINT_IN", u"Swap_IN", u"Node_ID_Type",
                               u"Var_List_Type", u"Cut_After"});
    n->Enable = s.Enable;
    n->Description = s.Description;
    n->Node_ID_Primary = s.Node_ID_Primary;
    n->Node_ID_Secondary = s.Node_ID_Secondary;
    n->Send_SNK = s.Send_SNK;
    n->Reset_App = s.Reset_App;
    n->Node_State = s.Node_State;
    n->Ident_Num = s.Ident_Num;
    n->BCDtoINT_IN = s.BCDtoINT_IN;
    n->Swap_Ident = s.Swap_Ident;
    n->Node_ID_Type = s.Node_ID_Type;
    n->Var_List_Type = s.Var_List_Type;
    n->Cut_After = s.Cut_After;
    for (const auto& v : s.Var_List) n->Var_List.push_back(Copy_Of_Var(*v));
    return n;
}

// True when no node in List, enabled or not, has the same address type and the same address in
// use. A node whose Node_ID_Type is neither 0 nor 1 matches neither kind.
bool Check_Node_ID2(const TNodi_List& List, Int64 Number, bool Secondary) {
    for (const auto& n : List)
        if (Active_ID(*n) == Number && n->Node_ID_Type == (Secondary ? 1 : 0))
            return false;
    return true;
}
