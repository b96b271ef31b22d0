#include "shell/ParGenLogic.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/MBus_Layout.h"
#include "shell/ULanguage.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenSchema.h"
#include "shell/ParGenValues.h"
#include "shell/ProfinetName.h"
#include "shell/UComon.h"
#include "shell/UModel_Tables.h"

#include <algorithm>
#include <cstdint>

namespace {

bool In(int model, std::initializer_list<int> models) {
    for (int m : models)
        if (m == model) return true;
    return false;
}

String Num(int n) { return Utf8ToString(std::to_string(n)); }

// The question before a save drops elements that the form does not show.
constexpr int Dropped_Elements_Text = 1939;
constexpr int Shown_Refusal_Text = 1953;  // the showing's notice of a stored value OK refuses
constexpr int Refused_Changes_Text = 1954;  // the showing's notice of values Update Device refuses, which OK replaces

// The reader's words for a project file that stands at its name but cannot
// be read, as the network editor and the image builder say them.
String Cannot_Be_Read(const String& path, const Exception& e) {
    return Lang_Message(1117, {ExtractFileName(path), e.Message()});
}

// The twelve octet edits of each address block, in the order "." walks them.
struct TAddressBlock {
    std::initializer_list<int> Models;  // where "." moves on; elsewhere it is only discarded
    const char16_t* Ip;
    const char16_t* Sm;
    const char16_t* Gat;
    const char16_t* Suffix;
};

const TAddressBlock Address_Blocks[] = {
    {{}, u"E_IP", u"E_SM", u"E_GAT", u""},
    {{11, 19}, u"E_IP", u"E_SM", u"E_GAT", u"_Modbus_TCP_Master"},
    {{12, 17}, u"E_IP", u"E_SM", u"E_GAT", u"_Modbus_TCP_Slave"},
    {{13, 35}, u"E_EIP_IP", u"E_EIP_SM", u"E_EIP_GAT", u""},
    {{20}, u"E_SNMP_IP", u"E_SNMP_SM", u"E_SNMP_GAT", u""},
    {{31}, u"E_Ethernet_IP", u"E_Ethernet_SM", u"E_Ethernet_GAT", u""},
};

std::vector<String> Octets(const TAddressBlock& b) {
    std::vector<String> names;
    for (const char16_t* p : {b.Ip, b.Sm, b.Gat})
        for (int i = 1; i <= 4; ++i) names.push_back(String(p) + Char(u'0' + i) + b.Suffix);
    return names;
}

}  // namespace

TParGenLogic::TParGenLogic() { Build_Design(); }

int TParGenLogic::Model() const { return Project ? Project->Model_Code : Model_Code; }

TParGenProject TParGenLogic::Paths() const {
    if (Project) return *Project;
    return {Model_Code, Path_ParGen, Path_M_Bus, Path_ModbusM_SetAccess, Path_CAN_Rec_Frames, Path_CAN_Send_Frames};
}

TPGControl& TParGenLogic::C(const String& name) {
    auto it = index_.find(name);
    if (it == index_.end()) throw EListError(u"No control " + name);
    return controls_[it->second];
}

const TPGControl& TParGenLogic::C(const String& name) const {
    auto it = index_.find(name);
    if (it == index_.end()) throw EListError(u"No control " + name);
    return controls_[it->second];
}

bool TParGenLogic::Has_Control(const String& name) const { return index_.count(name) != 0; }

void TParGenLogic::Error(int text) {
    if (Show_Error) Show_Error(Lang_Table[text]);
}

void TParGenLogic::Error(int text, int number) {
    if (Show_Error) Show_Error(Lang_Table[text] + Num(number));
}

// ---------------------------------------------------------------- life

void TParGenLogic::FormCreate() {
    TPGControl& code = C(u"L_SW_Code");
    code.FontSize = Model() == 2004 ? 18 : 24;  // the partner's long code needs the smaller size
    code.Caption = SW_Code.empty() ? Model_SW_Code(Model()) : SW_Code;
    for (const char16_t* b : ParGen_Boxes) Hide(b);
    Collapse_Expand_Creation();
    Move_GroupBoxs();
    Set_Lang();
}

void TParGenLogic::Reset_Values() {
    for (const auto& d : design_) {
        TPGControl& c = C(d.Name);
        c.Text = d.Text;
        c.Checked = d.Checked;
        c.ItemIndex = d.Kind == TPGKind::List ? 0 : -1;
    }
    C(u"E_NB_OUT_PROFINET").Enabled = true;
}

bool TParGenLogic::FormShow() {
    // The files the current step reads; the CAN count reads two.
    std::vector<String> files_being_read;
    const TParGenProject p = Paths();
    try {
        files_being_read = {p.Path_ModbusM_SetAccess};
        Read_Number_Modbus_Polls();
        files_being_read = {p.Path_CAN_Rec_Frames, p.Path_CAN_Send_Frames};
        Read_Number_CAN_Polls();
        files_being_read = {p.Path_ParGen};
        bool mended = false;
        // Taken before the file is read: a change while it is read is then
        // a change at OK too, never one that slips by.
        Shown_File = FileIdentityOf(p.Path_ParGen);
        Shown_Values = TParGenFile();
        Shown_Error.clear();
        Converter_Changes.clear();
        Refused_Changes.clear();
        Converter_Changes_Hidden = false;
        Count_Said.clear();
        // A link to parameters on a share that is not mounted is no new project.
        if (PathEntryExists(p.Path_ParGen)) mended = Load_Shown_File(p.Path_ParGen);
        else Set_New_Project_Defaults();
        Is_Change = mended;
    } catch (const Exception& e) {
        // Nothing of an earlier showing may stay in the form: it is not shown.
        String message = e.Message();
        bool named = false;
        for (const String& f : files_being_read) named = named || (!f.empty() && message.find(f) != String::npos);
        if (!named && !files_being_read.front().empty())
            message = u"\"" + files_being_read.front() + u"\": " + message;
        if (Show_Error) Show_Error(message);
        return false;
    }
    if (!Shown_Error.empty() && Show_Error) Show_Error(Shown_Error);
    // A stored value that OK would refuse as it stands is said now, in the
    // words Update Device refuses it with, not first at OK.
    // The network's refusal that the count said while the file loaded is
    // not said twice.
    if (Show_Info && Shown_File.Standing == TFileIdentity::File && Shown_Error.empty())
        if (const std::optional<TParGenRefusal> refusal = Shown_Refusal();
            refusal && !(refusal->Names_The_File && refusal->Message == Count_Said))
            Show_Info(Lang_Message(Shown_Refusal_Text,
                                   {ParGen_Refusal_Words(ExtractFileName(p.Path_ParGen), *refusal)}));
    // It refuses nothing: the user is told what OK will write.
    if ((!Converter_Changes.empty() || !Refused_Changes.empty()) && Show_Info) Show_Info(Converter_Changes_Message());
    Move_GroupBoxs();
    return true;
}

String TParGenLogic::Converter_Changes_Message() const {
    auto joined = [](const std::vector<String>& parts) {
        String list;
        for (const String& c : parts) list += (list.empty() ? String() : String(u"; ")) + c;
        return list;
    };
    const String file = ExtractFileName(Paths().Path_ParGen);
    String message;
    if (!Converter_Changes.empty()) message = Lang_Message(1392, {file, joined(Converter_Changes)});
    if (!Refused_Changes.empty())
        message += (message.empty() ? String() : String(u" ")) +
                   Lang_Message(Refused_Changes_Text, {file, joined(Refused_Changes)});
    return Converter_Changes_Hidden ? message + u" " + Lang_Table[1988] : message;
}

bool TParGenLogic::Load_Shown_File(const String& path) {
    try {
        Shown_Values = TParGenFile::Load(path);
    } catch (const Exception& e) {
        // A file whose text the reader refuses stops the showing, naming it,
        // so that none of its values goes unseen to defaults. What stands
        // there and is no file to read holds no values to show: the form
        // shows a new project's and its OK asks before replacing it.
        if (Shown_File.Standing == TFileIdentity::File) throw;
        Shown_Error = Cannot_Be_Read(path, e);
        Set_New_Project_Defaults();
        return false;
    }
    return Load(Shown_Values);
}

namespace {

// The child elements of the root's table element; a file without that
// element has no entries.
int Count_Table(const String& path, const char16_t* table) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    return doc.DocumentElement().ChildNode(table).ChildCount();
}

}  // namespace

void TParGenLogic::Read_Number_Modbus_Polls() {
    Num_Modbus_Polls = 0;
    const String path = Paths().Path_ModbusM_SetAccess;
    if (!In(Model(), {4, 2004}) || !PathEntryExists(path)) return;
    const int polls = Count_Table(path, u"Modbus_Read") + Count_Table(path, u"Modbus_Write");
    Num_Modbus_Polls = (polls + 7) / 8;  // one bit per poll
}

void TParGenLogic::Read_Number_CAN_Polls() {
    Num_CAN_Polls = 0;
    if (Model() != 0) return;
    int count = 0;
    const TParGenProject p = Paths();
    if (PathEntryExists(p.Path_CAN_Rec_Frames)) count += Count_Table(p.Path_CAN_Rec_Frames, u"Receive_Frames");
    if (PathEntryExists(p.Path_CAN_Send_Frames)) count += Count_Table(p.Path_CAN_Send_Frames, u"Send_Frames");
    Num_CAN_Polls = (count + 7) / 8;  // one bit per frame
}

namespace {

bool Is_Dmx_Model(int model) { return model == 22 || model == 29; }

// The byte count a model's converter takes from the M-Bus network while the
// file's automatic counting is on (the image builder counts the network).
bool Counted_From_Network(int model, std::u16string_view element, const TParGenFile& file) {
    return element == u"PROFINET_NB_OUT" && MBus_Counting(model, [&](const char16_t* e) { return file.Raw(e); });
}

constexpr const char16_t* Dmx_Default_Channels = u"512";

// Values that the validation checks although the model's layout hides their
// control, so the user can neither see nor mend them: the form puts in its
// default where the reading of the value says it mends it, and the image
// builder builds what the form would write.
struct THidden_Value {
    int Model;
    const char16_t* Control;
    const char16_t* Element;
};
const THidden_Value Hidden_Values[] = {
    {2004, u"E_PORT", u"PROFINET_PORT"},
};

bool Mended_When_Loaded(int model, const char16_t* element, const String& text) {
    const std::optional<TParGenValue> v = ParGen_Value_By_Rule(model, element, text);
    return v && v->Rule == TParGenRule::Mended;
}

}  // namespace

void TParGenLogic::Set_New_Project_Defaults() {
    Reset_Values();
    for (const auto& item : ParGen_Model_Items(Model())) {
        TPGControl& c = C(String(item.Control));
        const String& v = item.NewProject;
        switch (item.Reading) {
            case TParGenReading::VersionFlag:
                if (v == u"1") c.ItemIndex = item.Param;
                continue;
            case TParGenReading::DmxCount:
                C(u"E_DMX_Num_Channel").Text = Dmx_Default_Channels;
                continue;
            default:
                break;
        }
        if (item.Element->Name == u"Working_mode") {
            C(u"RB_WM_Single_Slave_Mbus").Checked = v == u"1";
            C(u"RB_WM_Normal_Mbus").Checked = v != u"1";
        } else if (c.Kind == TPGKind::Edit) {
            c.Text = v;
        } else if (c.Kind == TPGKind::Check) {
            c.Checked = v == u"1";
        } else if (c.Kind == TPGKind::List) {
            c.ItemIndex = StrToIntDef(v, 0);
        }
    }
    C(u"E_NB_OUT_PROFINET").Enabled = !C(u"CB_Auto_Calc_Bytes").Checked;
}

String TParGenLogic::Built_Value(int model, std::u16string_view element, const TParGenFile& file) const {
    // The M-Bus converter runs in the working mode the file's counting
    // leaves it (never single-slave mode while counting), and with counting
    // it counts the network by that mode and the file's map, whatever count
    // the file holds.
    const bool mbus = model == 10 || model == 21;
    const TMBus_Layout_Rules rules = MBus_Stored_Rules(model, [&](const char16_t* e) { return file.Raw(e); });
    if (mbus && element == u"Working_mode") return Num(rules.Working_Mode);
    if (Counted_From_Network(model, element, file)) {
        try {
            return Num(MBus_File_Data_Bytes(Paths().Path_M_Bus, rules));
        } catch (const Exception&) {
            // A network that cannot be read builds nothing; the showing has
            // said why, and the stored text is compared instead.
        }
    }
    return ParGen_Converter_Value(model, element, file.Raw(String(element)));
}

bool TParGenLogic::Load(const TParGenFile& file) {
    // Everything starts from the "missing" defaults, so no value of an earlier
    // showing or another project survives; the version list starts at "3".
    Reset_Values();
    loading_ = true;
    struct TLoaded {
        bool& Loading;
        ~TLoaded() { Loading = false; }
    } loaded{loading_};
    const int model = Model();
    for (const auto& item : ParGen_Model_Items(model)) {
        TPGControl& c = C(String(item.Control));
        const String name(item.Element->Name);
        const String& m = item.Missing;
        if (item.Reading == TParGenReading::VersionFlag) {
            c.ItemIndex = 2;
            continue;
        }
        if (item.Reading == TParGenReading::DmxCount) continue;
        if (name == u"Working_mode") {
            C(u"RB_WM_Single_Slave_Mbus").Checked = m == u"1";
            C(u"RB_WM_Normal_Mbus").Checked = m != u"1";
            continue;
        }
        if (c.Kind == TPGKind::Edit) c.Text = m;
        else if (c.Kind == TPGKind::Check) c.Checked = m == u"1";
        else if (c.Kind == TPGKind::List) c.ItemIndex = StrToIntDef(m, 0);
    }

    // Loading sets the controls as the user would, in the model's element
    // order (not the file's, so a hand-reordered file reads the same): a box
    // or button it switches runs its click handler. Of those only the byte
    // calculation and the working mode change values here (the byte count
    // from "M_Bus.xml", and the two are never on together); the edits' and
    // the other boxes' handlers only mark the form changed and lay it out,
    // which the showing resets and does anew. Every choice is read as the
    // converter reads it (ParGen_Choice).
    std::vector<TRuled_Control> fromRule;
    for (const auto& item : ParGen_Model_Items(model)) {
        if (item.Encoding == TParGenEncoding::Fixed || item.Reading == TParGenReading::Ignored ||
            item.Reading == TParGenReading::DmxCount)
            continue;
        const String name(item.Element->Name);
        auto raw = file.Raw(name);
        TPGControl& c = C(String(item.Control));
        if (!raw) {
            // A missing size or port shows what the converter has always got
            // for it. An address the converter counts from -1 has no text
            // the form takes: it keeps its default, and says so where that
            // changes it.
            if (item.Encoding != TParGenEncoding::Text) continue;
            const std::optional<TParGenValue> v = ParGen_Value_By_Rule(model, name, raw);
            if (!v || v->Number < 0) continue;
            if (v->Rule == TParGenRule::Defaulted) c.Text = Num(static_cast<int>(v->Number));
            fromRule.push_back({c.Name, Num(static_cast<int>(v->Number)), item.NewProject, c.Text});
            continue;
        }
        // A stored text the converter takes by a rule (a port replaced, a
        // size clamped or fixed) gives way to that value where the checks
        // refuse it, and that to the form's own.
        if (item.Encoding == TParGenEncoding::Text)
            if (const std::optional<TParGenValue> v = ParGen_Value_By_Rule(model, name, raw); v && v->Number >= 0)
                fromRule.push_back({c.Name, Num(static_cast<int>(v->Number)), item.NewProject,
                                    c.LowerCase ? AnsiLowerCase(*raw) : *raw});
        const int choice = item.Encoding == TParGenEncoding::Text ? 0 : ParGen_Choice(model, name, raw);
        if (item.Reading == TParGenReading::VersionFlag) {
            if (choice == 1) c.ItemIndex = item.Param;
        } else if (name == u"Working_mode") {
            const bool single = choice == 1;
            const bool switched = C(u"RB_WM_Single_Slave_Mbus").Checked != single;
            C(u"RB_WM_Single_Slave_Mbus").Checked = single;
            C(u"RB_WM_Normal_Mbus").Checked = !single;
            if (switched && single) RB_WM_Single_Slave_MbusClick();
        } else if (c.Name == u"CB_Auto_Calc_Bytes") {
            const bool on = choice == 1;
            if (c.Checked != on) {
                c.Checked = on;
                On_Click(c.Name);
            }
        } else if (item.Reading == TParGenReading::ZeroOrOther) {
            c.ItemIndex = choice;
        } else {
            switch (item.Encoding) {
                case TParGenEncoding::Text: c.Text = c.LowerCase ? AnsiLowerCase(*raw) : *raw; break;
                case TParGenEncoding::Flag: c.Checked = choice != 0; break;
                case TParGenEncoding::ListText: c.ItemIndex = file.Position(name); break;
                case TParGenEncoding::Position:
                    // A position outside the fixed list keeps the default.
                    if (choice >= 0 && choice < int(c.Items.size())) c.ItemIndex = choice;
                    break;
                case TParGenEncoding::Fixed: break;
            }
        }
    }

    if (Is_Dmx_Model(model)) {
        // The channel count lives in the byte count of the chosen direction;
        // a missing one is what the converter has always got for it.
        const bool out = C(u"CB_DMX_DMX").ItemIndex == 1;
        const char16_t* element = out ? u"PROFINET_NB_IN" : u"PROFINET_NB_OUT";
        const std::optional<String> raw = file.Raw(element);
        const std::optional<TParGenValue> v = ParGen_Value_By_Rule(model, element, raw);
        C(u"E_DMX_Num_Channel").Text = raw ? *raw : v ? Num(static_cast<int>(v->Number)) : String(Dmx_Default_Channels);
        if (!raw) fromRule.push_back({u"E_DMX_Num_Channel", String(), Dmx_Default_Channels, C(u"E_DMX_Num_Channel").Text});
    }
    C(u"E_NB_OUT_PROFINET").Enabled = !C(u"CB_Auto_Calc_Bytes").Checked;

    bool mended = false;
    for (const THidden_Value& h : Hidden_Values) {
        if (h.Model != model) continue;
        TPGControl& c = C(h.Control);
        if (!Mended_When_Loaded(model, h.Element, c.Text)) continue;
        c.Text = ParGen_Model_Item(model, h.Element)->Missing;
        mended = true;
    }
    Keep_Values_OK_Takes(fromRule);
    mended = Mend_Hidden_Image_Fields() || mended;
    Converter_Changes =
        Changes_For_Converter(model, file, To_File(), &Converter_Changes_Hidden, &Refused_Changes);
    return mended;
}

bool TParGenLogic::Mend_Hidden_Image_Fields() {
    const int model = Model();
    if (model != 2004) return false;
    const std::set<String> hidden = Fields_Not_Shown();
    String file = ExtractFileName(Paths().Path_ParGen);
    if (file.empty()) file = u"ParGen.xml";
    bool mended = false;
    for (const TParGen_Image_Field& f : ParGen_Image_Fields()) {
        if (std::find(f.Models.begin(), f.Models.end(), model) == f.Models.end()) continue;
        const TParGenItem* item = ParGen_Model_Item(model, f.Element);
        if (!item || !hidden.count(String(item->Control))) continue;
        if (!f.Gate.empty()) {
            const TParGenItem* gate = ParGen_Model_Item(model, f.Gate);
            if (!gate || !C(String(gate->Control)).Checked) continue;
        }
        TPGControl& c = C(String(item->Control));
        if (ParGen_Image_Field_Refusal(file, f, c.Text).empty()) continue;
        c.Text = item->Missing;
        mended = true;
    }
    return mended;
}

void TParGenLogic::Keep_Values_OK_Takes(std::vector<TRuled_Control> fromRule) {
    // One refusal at a time: a stored text gives way to the converter's value
    // of it, and that (or the value shown for a missing element) to the
    // form's default. A number refused elsewhere is let pass meanwhile, so
    // that the checks reach the fields behind it.
    // A value a handler worked out meanwhile (the byte count of "M_Bus.xml")
    // is the form's own, not the file's.
    std::erase_if(fromRule, [&](const TRuled_Control& f) { return C(f.Control).Text != f.Loaded; });
    std::map<String, Int64> passed;
    while (const std::optional<String> refused = Refused_Control(passed)) {
        const auto it = std::find_if(fromRule.begin(), fromRule.end(),
                                     [&](const TRuled_Control& f) { return f.Control == *refused; });
        if (it == fromRule.end()) {
            if (passed.count(*refused)) return;  // not a number the checks let pass
            passed[*refused] = 0;
            continue;
        }
        TPGControl& c = C(it->Control);
        if (!it->Converter_Value.empty() && c.Text != it->Converter_Value) {
            c.Text = it->Converter_Value;
            it->Converter_Value.clear();
            continue;
        }
        c.Text = it->Form_Default;
        fromRule.erase(it);
    }
}

namespace {

// Addresses the converter reads only while their box is on.
const std::pair<std::u16string_view, std::u16string_view> Gated_Elements[] = {
    {u"PROFINET_DIAGNOSTIC_ADDRESS", u"PROFINET_ENABLE_DIAGNOSTIC"},
    {u"PROFINET_MODBUS_POLLS_ADDRESS", u"PROFINET_ENABLE_MODBUS_POLLS"},
    {u"PROFINET_CANOPEN_CMD_INDEX", u"PROFINET_ENABLE_CANOPEN_CMD"},
};

// Whether the image builder refuses the file's text in an element that the
// converter reads into a field of its own width.
bool Image_Field_Refused(const String& fileName, int model, std::u16string_view element, const TParGenFile& file) {
    for (const TParGen_Image_Field& f : ParGen_Image_Fields()) {
        if (f.Element != element || std::find(f.Models.begin(), f.Models.end(), model) == f.Models.end()) continue;
        if (!f.Gate.empty() && !ParGen_Flag_On(file.Raw(String(f.Gate)))) return false;
        const std::optional<String> raw = file.Raw(String(element));
        return raw && !ParGen_Image_Field_Refusal(fileName, f, *raw).empty();
    }
    return false;
}

bool Read_By_Converter(int model, const TParGenItem& item, const TParGenFile& file) {
    if (item.Encoding == TParGenEncoding::Fixed || item.Reading == TParGenReading::Ignored) return false;
    for (const auto& [element, gate] : Gated_Elements)
        if (item.Element->Name == element) return ParGen_Choice(model, gate, file.Raw(String(gate))) == 1;
    if (item.Reading != TParGenReading::DmxCount) return true;
    // Only the count of the chosen direction is read.
    const bool out = ParGen_Choice(model, u"DMX_TYPE", file.Raw(u"DMX_TYPE")) == 1;
    return (item.Element->Name == u"PROFINET_NB_IN") == out;
}

}  // namespace

namespace {

// The words that name a control on the form: its labels, or its own caption.
String Field_Words(const TParGenLogic& form, const TPGControl& c) {
    String words;
    for (const String& label : c.Labels)
        words += (words.empty() ? String() : String(u" ")) + Trim(form.C(label).Caption);
    if (words.empty() && (c.Kind == TPGKind::Check || c.Kind == TPGKind::Radio)) words = Trim(c.Caption);
    return words;
}

bool Named_By_Check_Box(const TParGenLogic& form, const TPGControl& c) {
    return c.Labels.size() == 1 && form.C(c.Labels.front()).Kind == TPGKind::Check;
}

}  // namespace

String TParGenLogic::Field_Name(const TParGenItem& item) const { return Laid_Out().Name_In_Layout(item); }

String TParGenLogic::Name_In_Layout(const TParGenItem& item) const {
    const String element(item.Element->Name);
    const String control(item.Control);
    if (!Has_Control(control)) return element;
    const TPGControl& c = C(control);
    const String words = Field_Words(*this, c);
    if (words.empty()) return element;
    // Other fields of the model named by the same words: a check box and the
    // fields it switches, the octets of an address, fields of other boxes.
    bool check_box_too = false, other_box = false;
    std::set<size_t> siblings;  // the fields of the words in its box, in the form's order
    for (const TParGenItem& other : ParGen_Model_Items(Model())) {
        const String o(other.Control);
        if (!Has_Control(o) || Field_Words(*this, C(o)) != words) continue;
        const TPGControl& oc = C(o);
        if (oc.Parent != c.Parent) other_box = true;
        else if (oc.Kind == TPGKind::Check) check_box_too = check_box_too || o != control;
        else siblings.insert(index_.at(o));
    }
    String named = u"\"" + words + u"\"";
    const String position = IntToStr(int(std::distance(siblings.begin(), siblings.find(index_.at(control)))) + 1);
    if (c.Kind == TPGKind::Check) {
        if (!siblings.empty()) named = Lang_Message(1996, {words});
    } else if (Named_By_Check_Box(*this, c)) {
        named = siblings.size() > 1 ? Lang_Message(1989, {words, position}) : Lang_Message(1997, {words});
    } else if (siblings.size() > 1) {
        named = Lang_Message(1990, {words, position});
    } else if (check_box_too) {
        named = Lang_Message(1997, {words});
    }
    if (other_box && Has_Control(c.Parent)) named = Lang_Message(1998, {named, Trim(C(c.Parent).Caption)});
    if (!Shown(control)) return Lang_Message(1995, {named, element});
    return named + u" (" + element + u")";
}

std::vector<String> TParGenLogic::Changes_For_Converter(int model, const TParGenFile& stored,
                                                        const TParGenFile& written, bool* hidden,
                                                        std::vector<String>* refused) const {
    std::vector<String> changes;
    const TParGenLogic laid_out = Laid_Out();
    if (hidden) *hidden = false;
    if (refused) refused->clear();
    String file = ExtractFileName(Paths().Path_ParGen);
    if (file.empty()) file = u"ParGen.xml";
    for (const auto& item : ParGen_Model_Items(model)) {
        if (!Read_By_Converter(model, item, stored)) continue;
        const std::u16string_view name = item.Element->Name;
        const String before = Built_Value(model, name, stored);
        const String after = Built_Value(model, name, written);
        if (before == after) continue;
        // A value Update Device refuses gives the converter nothing now: OK
        // gives it a value where there was none, which is said apart.
        const bool refused_now = Image_Field_Refused(file, model, name, stored);
        std::vector<String>& list = refused_now && refused ? *refused : changes;
        list.push_back(Lang_Message(1393, {laid_out.Name_In_Layout(item), before, after}));
        if (hidden && !laid_out.Shown(String(item.Control))) *hidden = true;
    }
    return changes;
}

TParGenFile TParGenLogic::To_File() const {
    TParGenFile file;
    for (const auto& item : ParGen_Model_Items(Model())) {
        const String name(item.Element->Name);
        const TPGControl& c = C(String(item.Control));
        String v;
        if (item.Reading == TParGenReading::VersionFlag) {
            v = c.ItemIndex == item.Param ? u"1" : u"0";
        } else if (item.Reading == TParGenReading::DmxCount) {
            const bool out = C(u"CB_DMX_DMX").ItemIndex == 1;
            const bool is_in = name == u"PROFINET_NB_IN";
            v = (out == is_in) ? C(u"E_DMX_Num_Channel").Text : String(u"1");
        } else if (name == u"Working_mode") {
            v = C(u"RB_WM_Single_Slave_Mbus").Checked ? u"1" : u"0";
        } else {
            switch (item.Encoding) {
                case TParGenEncoding::Text: v = c.Text; break;
                case TParGenEncoding::Flag: v = c.Checked ? u"1" : u"0"; break;
                case TParGenEncoding::Position: v = Num(c.ItemIndex); break;
                case TParGenEncoding::ListText:
                    v = c.ItemIndex >= 0 && c.ItemIndex < int(c.Items.size()) ? c.Items[c.ItemIndex] : String();
                    break;
                case TParGenEncoding::Fixed: v = item.Missing; break;
            }
        }
        file.Set(name, v);
    }
    return file;
}

namespace {

// The notes of the file that a save replaces, which the save keeps; none
// where nothing can be read (the questions before said what goes).
std::vector<TParGenNote> Notes_Of(const String& path) {
    try {
        if (PathEntryExists(path)) return TParGenFile::Load(path).Notes();
    } catch (const Exception&) {
    }
    return {};
}

}  // namespace

bool TParGenLogic::Btn_OK_Click() {
    Recount_MBus_Network();
    if (!Controllo_Dati()) return false;
    TParGenFile values = To_File();
    if (!Replace_Changed_File(values) || !Confirm_Drop(values)) return false;
    values.Set_Notes(Notes_Of(Paths().Path_ParGen));
    try {
        values.Save(Paths().Path_ParGen);
    } catch (const Exception& e) {
        // The old file stays; the form stays open with the user's values.
        if (Show_Error) Show_Error(e.Message());
        return false;
    }
    // The file now holds the form's values: a later OK compares with them.
    Shown_File = FileIdentityOf(Paths().Path_ParGen);
    Shown_Values = values;
    Shown_Error.clear();
    return true;
}

namespace {

// The first few names of a list, for a question that has to stay readable.
String Some_Names(const std::vector<String>& names, std::u16string_view separator = u", ") {
    constexpr std::size_t Shown = 5;
    String text;
    for (std::size_t i = 0; i < names.size() && i < Shown; ++i) text += (i ? String(separator) : String()) + names[i];
    if (names.size() > Shown) text += String(separator) + u"...";
    return text;
}

// A text as a question quotes it: one line, and short enough to read.
String Quoted_Short(const String& text) {
    constexpr std::size_t Longest = 40;
    String line = Trim(text);
    for (Char& c : line)
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    if (line.size() > Longest) line = line.substr(0, Longest) + u"...";
    return u"\"" + line + u"\"";
}

// What the form's save drops of the file at path: elements of names the
// model's form does not write (Unshown), later copies of a name it writes
// (the first is the one read) and text between the elements, each with
// what it holds.
struct TDropped {
    enum TKind { Unshown, Second_Copy, Loose_Text, Document_Type } Kind;
    String Name;  // the element's; empty for text
    String Held;
};

std::vector<TDropped> Dropped_Parts(const String& path, int model) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    std::vector<String> written, seen;
    for (const auto& item : ParGen_Model_Items(model)) written.emplace_back(item.Element->Name);
    auto has = [](const std::vector<String>& names, const String& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::vector<TDropped> dropped;
    // The writer writes no document type.
    if (const String type = doc.DocumentType(); !type.empty())
        dropped.push_back({TDropped::Document_Type, String(), type});
    for (const TXmlNode& child : doc.DocumentElement().ChildNodes()) {
        if (child.Kind() == TXmlNodeKind::Text) dropped.push_back({TDropped::Loose_Text, String(), child.Value()});
        if (child.Kind() != TXmlNodeKind::Element) continue;  // notes are kept by the save
        const String name = child.NodeName();
        if (!has(written, name) && !has(seen, name)) dropped.push_back({TDropped::Unshown, name, String()});
        else if (has(written, name) && has(seen, name))
            dropped.push_back({TDropped::Second_Copy, name, child.InnerText()});
        seen.push_back(name);
    }
    return dropped;
}

// The question's words for what goes: the names the form does not show in
// one part, then each second copy with its text, then loose text.
String Dropped_Words(const std::vector<TDropped>& dropped) {
    std::vector<String> unshown, parts;
    for (const TDropped& d : dropped) {
        if (d.Kind == TDropped::Unshown) unshown.push_back(d.Name);
        if (d.Kind == TDropped::Second_Copy) parts.push_back(Lang_Message(1395, {d.Name, Quoted_Short(d.Held)}));
        if (d.Kind == TDropped::Loose_Text) parts.push_back(Lang_Message(1396, {Quoted_Short(d.Held)}));
        if (d.Kind == TDropped::Document_Type) parts.push_back(Lang_Message(1993, {Quoted_Short(d.Held)}));
    }
    if (!unshown.empty()) parts.insert(parts.begin(), Lang_Message(1394, {Some_Names(unshown)}));
    return Some_Names(parts, u"; ");
}

}  // namespace

// The form writes its model's elements only: what else the file holds (an
// element of another model or of a later version, a second copy of an
// element, text between them, a document type) would go unseen, so the user
// is told which and must say Yes himself. Notes (comments and processing
// instructions) are kept by the save. Elements
// that the question about a change on disk named already are not asked
// about again, nor is a file whose loss of everything was asked about.
bool TParGenLogic::Confirm_Drop(const TParGenFile& values) {
    if (!Shown_Error.empty()) return true;
    const String path = Paths().Path_ParGen;
    std::vector<TDropped> dropped;
    try {
        dropped = Dropped_Parts(path, Model());
        for (const String& named : TParGenFile::Changed_And_Replaced(Shown_Values, TParGenFile::Load(path), values))
            std::erase_if(dropped, [&](const TDropped& d) { return d.Kind != TDropped::Loose_Text && d.Name == named; });
    } catch (const Exception&) {
        // Nothing stands there, or what does cannot be read: the question
        // before (if any) said that whatever it holds goes.
        return true;
    }
    if (dropped.empty()) return true;
    return Ask_Default_No &&
           Ask_Default_No(Lang_Message(Dropped_Elements_Text, {path, Dropped_Words(dropped)}));
}

bool TParGenLogic::Replace_Changed_File(const TParGenFile& values) {
    const String path = Paths().Path_ParGen;
    const TFileIdentity now = FileIdentityOf(path);
    // A file deleted meanwhile holds nothing that the save could take.
    if (now.Standing == TFileIdentity::Nothing) return true;
    if (now == Shown_File && Shown_Error.empty()) return true;
    // What stood there when the form was shown could not be read, and still
    // stands: the user is told which file and why, and must say Yes himself.
    if (now == Shown_File) return Ask_Default_No && Ask_Default_No(Lang_Message(1365, {path, Shown_Error}));
    // Another configurator on the project or a hand edit wrote the file
    // after the form read it: the user is told which file and what of it
    // would go, and must say Yes himself.
    String question;
    try {
        const std::vector<String> replaced =
            TParGenFile::Changed_And_Replaced(Shown_Values, TParGenFile::Load(path), values);
        question = replaced.empty() ? Lang_Message(1351, {path})
                                    : Lang_Message(1350, {path, Num(int(replaced.size())), Some_Names(replaced)});
    } catch (const Exception& e) {
        question = Lang_Message(1352, {path, e.Message()});
    }
    return Ask_Default_No && Ask_Default_No(question);
}

bool TParGenLogic::Btn_Cancel_Click() {
    if (!Is_Change) return true;
    return Ask_Yes_No ? Ask_Yes_No(Lang_Table[187]) : true;
}

// ---------------------------------------------------------------- validation

bool TParGenLogic::check_Hex_Privacy_Pass(const String& str) {
    for (Char c : str)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

namespace {

// The form's values as the checks read them, and the first refusal: each
// check returns false once it has recorded it.
class TFormCheck {
public:
    // byRule: the controls whose stored value the converter takes by a rule
    // of its own, with the number it gets.
    // stored: the file judged, where the checks judge a stored file rather
    // than the form (Update Device).
    TFormCheck(const TParGenLogic& form, int model, std::map<String, Int64> byRule,
               const TParGenFile* stored = nullptr)
        : Form(form), Model(model), Snmp(ParGen_Is_SNMP_Agent(model)), By_Rule(std::move(byRule)), Stored(stored),
          Nb_In(N(u"E_NB_IN_PROFINET")), Nb_Out(N(u"E_NB_OUT_PROFINET")) {}

    const TParGenLogic& Form;
    const int Model;
    const bool Snmp;  // an SNMP agent: its top box has texts and rules of its own
    const std::map<String, Int64> By_Rule;
    const TParGenFile* const Stored;
    const int Nb_In;
    const int Nb_Out;
    mutable std::optional<TParGenRefusal> Refused;

    bool Ruled(const String& name) const { return By_Rule.count(name) != 0; }
    // Text that is not a whole number reads as -1, which every range refuses.
    int N(const char16_t* name) const {
        if (auto it = By_Rule.find(name); it != By_Rule.end())
            return static_cast<int>(std::clamp<Int64>(it->second, INT32_MIN, INT32_MAX));
        return StrToIntDef(Form.C(name).Text, -1);
    }
    bool Checked(const char16_t* name) const { return Form.C(name).Checked; }
    int Pos(const char16_t* name) const { return Form.C(name).ItemIndex; }

    // control: the field the message is about.
    bool Fail(const String& control, const String& message) const {
        Refused = TParGenRefusal{};
        Refused->Control = control;
        Refused->Message = message;
        return false;
    }
    bool Fail(const String& control, int text) const { return Fail(control, Lang_Table[text]); }
    // The message ends with the largest value the field takes.
    bool Fail(const String& control, int text, int largest) const {
        return Fail(control, Lang_Table[text] + Num(largest));
    }

    bool Range(const char16_t* name, int lo, int hi, int text) const {
        const int v = N(name);
        return Ruled(name) || (v >= lo && v <= hi) || Fail(name, text);
    }
    // A range whose top depends on other fields, so the message names it.
    bool Range_N(const char16_t* name, int lo, int hi, int text) const {
        const int v = N(name);
        return Ruled(name) || (v >= lo && v <= hi) || Fail(name, text, hi);
    }
    // The octets of the address, the mask and, when its box is on, the
    // gateway; each octet has a message of its own, from firstText on.
    bool Address(const TAddressBlock& b, const char16_t* gatCheck, int firstText) const {
        const std::vector<String> octets = Octets(b);
        const size_t count = Checked(gatCheck) ? 12 : 8;
        for (size_t i = 0; i < count; ++i) {
            const int v = StrToIntDef(Form.C(octets[i]).Text, -1);
            if ((v < 0 || v > 255) && !Ruled(octets[i])) return Fail(octets[i], firstText + int(i));
        }
        return true;
    }
    // The privacy pass phrase of version 3 with "Auth Priv": hex digits in
    // pairs where the Hex box is shown and on, else at most 16 characters.
    bool Privacy(const char16_t* passName, const char16_t* hexName) const {
        const String p = Trim(Form.C(passName).Text);
        const TPGControl& hex = Form.C(hexName);
        if (hex.Visible && hex.Checked) {
            if (p.size() % 2 != 0) return Fail(passName, 1801);
            return TParGenLogic::check_Hex_Privacy_Pass(p) || Fail(passName, 1802);
        }
        return p.size() <= 16 || Fail(passName, 1803);
    }
    bool Profinet_Bytes_1439() const {
        return Range(u"E_NB_IN_PROFINET", 1, 1439, 166) && Range(u"E_NB_OUT_PROFINET", 1, 1439, 167);
    }
    // The diagnostic bytes sit inside the output bytes, before the ones the
    // model reserves at their end.
    bool Diagnostic(int reserved) const {
        return !Checked(u"CB_PROFINET_En_Diagnostic") ||
               Range_N(u"E_PROFINET_Diagnostic_Address", 0, Nb_Out - reserved, 712);
    }
};

// ------------------------------------------------ the checks every model runs

bool Top_Address_Valid(const TFormCheck& c) {
    return c.Address(Address_Blocks[0], u"CB_EN_GAT", c.Snmp ? 865 : 152);
}

// The station names go into the device and its description file, which
// read them as the form does: the name the field shows is judged as they
// judge the stored one.
bool Station_Name_Valid(const TFormCheck& c, const char16_t* element, const char16_t* control) {
    if (!ParGen_Model_Item(c.Model, element)) return true;
    const String& shown = c.Form.C(control).Text;
    const TStation_Side side = Station_Side(c.Model, element);
    const int fault = Read_Name_Of_Station(shown, side).Fault;
    return !fault || c.Fail(control, Station_Name_Message(shown, fault, side));
}

bool Station_Names_Valid(const TFormCheck& c) {
    return Station_Name_Valid(c, u"PROFINET_NAME_STA", u"E_Profinet_Name_Station") &&
           Station_Name_Valid(c, u"SNMP_Name_of_Station", u"E_SNMP_Name_Of_Station");
}

bool Top_SNMP_V3_Valid(const TFormCheck& c) {
    if (!c.Snmp || c.Pos(u"CB_PROFI_SNMP_Version") != 2) return true;
    const int level = c.Pos(u"CB_PROFI_SNMP_Secure_Lev");
    if (level > 0 && Trim(c.Form.C(u"E_PROFI_SNMP_Auth_Pass").Text).size() < 8)
        return c.Fail(u"E_PROFI_SNMP_Auth_Pass", 1836);
    return level != 2 || c.Privacy(u"E_PROFI_SNMP_Priv_Pass", u"CB_PROFI_SNMP_Priv_Pass_Hex");
}

// Model 2004 checks the port too, though its layout hides it: there a port
// the converter replaces by its own passes, since nobody could change it. The
// other models that are not SNMP agents keep the port fixed.
bool Top_Port_Valid(const TFormCheck& c) {
    const String& port = c.Form.C(u"E_PORT").Text;
    if (c.Ruled(u"E_PORT")) return true;
    if (c.Model == 2004) {
        const std::optional<TParGenValue> v = ParGen_Value_By_Rule(2004, u"PROFINET_PORT", port);
        if (v && v->Rule != TParGenRule::Mended) return true;
    }
    if (In(c.Model, {0, 4, 8, 24, 25, 27, 2004})) return ParGen_Tunnel_Port_Ok(port) || c.Fail(u"E_PORT", 164);
    if (In(c.Model, {15, 34})) return ParGen_Tunnel_Port_Ok(port) || c.Fail(u"E_PORT", 877);
    return c.Snmp || c.N(u"E_PORT") == 34964 || c.Fail(u"E_PORT", 165);
}

// ------------------------------------------------ the fields of each family

bool CAN_Valid(const TFormCheck& c) {
    if (!c.Profinet_Bytes_1439() || !c.Diagnostic(8)) return false;
    return c.Model != 0 || !c.Checked(u"CB_PROFINET_En_Modbus_Poll") ||
           c.Range_N(u"E_PROFINET_ModPolls_Address", 0, c.Nb_Out - c.Form.Num_CAN_Polls, 1839);
}

bool DeviceNet_Master_Valid(const TFormCheck& c) {
    return c.Profinet_Bytes_1439() && c.Diagnostic(8) && c.Range(u"E_ID_DNET_Master", 0, 63, 168);
}

bool DeviceNet_Slave_Valid(const TFormCheck& c) {
    return c.Range(u"E_ID_DNET_Slave", 0, 63, 169) && c.Range(u"E_NB_IN_DNET_Slave", 0, 455, 170) &&
           c.Range(u"E_NB_OUT_DNET_Slave", 0, 455, 171);
}

bool Profibus_Slave_Valid(const TFormCheck& c) {
    return c.Range(u"E_ID_DEV_PROFI_Slave", 1, 125, 172) && c.Range(u"E_B_IN_PROFI_Slave", 0, 244, 173) &&
           c.Range(u"E_B_OUT_PROFI_Slave", 0, 244, 174);
}

// The PROFINET side of the Modbus masters: the poll bits sit inside the input bytes.
bool Modbus_Master_PROFINET_Valid(const TFormCheck& c) {
    if (!c.Profinet_Bytes_1439() || !c.Diagnostic(1)) return false;
    if (c.Checked(u"CB_PROFINET_En_Modbus_Poll") &&
        !c.Range_N(u"E_PROFINET_ModPolls_Address", 0, c.Nb_In - c.Form.Num_Modbus_Polls, 958))
        return false;
    return !(c.Pos(u"CB_Stop_Modbus_Master") > 0 && c.Pos(u"CB_Par_Modbus_Master") > 0) ||
           c.Fail(u"CB_Stop_Modbus_Master", 960);
}

bool Modbus_Master_Valid(const TFormCheck& c) {
    // "500000" and "625000" need the RS485 line.
    if (c.Pos(u"CB_Serial_Modbus_Master") == 0 && c.Pos(u"CB_Baud_Modbus_Master") >= 9)
        return c.Fail(u"CB_Baud_Modbus_Master", 967);
    if (!c.Range(u"E_TO_Modbus_Master", 0, 100000, 175) || !c.Range(u"E_CD_Modbus_Master", 0, 10000, 176))
        return false;
    return !In(c.Model, {4, 25}) || Modbus_Master_PROFINET_Valid(c);
}

bool Modbus_Slave_Id_Valid(const TFormCheck& c) { return c.Range(u"E_ID_Modbus_Slave", 1, 247, 177); }

bool Modbus_Slave_Valid(const TFormCheck& c) {
    if (c.Pos(u"CB_Stop_Modbus_Slave") > 0 && c.Pos(u"CB_Par_Modbus_Slave") > 0)
        return c.Fail(u"CB_Stop_Modbus_Slave", 1830);
    return Modbus_Slave_Id_Valid(c) && c.Profinet_Bytes_1439();
}

bool J1939_Valid(const TFormCheck& c) {
    if (!c.Range(u"E_TO_J1939", 0, 100000, 178) || !c.Range(u"E_J1939_DeviceID", 0, 255, 998)) return false;
    return !c.Checked(u"CB_J1939_En_Not_Std_Cancel_Data") || c.Range(u"E_J1939_En_Not_Std_Cancel_Data", 0, 255, 999);
}

bool NMEA2000_Valid(const TFormCheck& c) { return c.Range(u"E_TO_NMEA2000", 0, 100000, 179); }

// Model 8 keeps the diagnostic bytes and the command bytes inside its output bytes.
bool CANopen_PROFINET_Valid(const TFormCheck& c) {
    if (!c.Profinet_Bytes_1439()) return false;
    if (c.Model != 8) return true;
    return c.Diagnostic(8) && (!c.Checked(u"CB_PROFINET_CANopen_CMD") ||
                               c.Range_N(u"E_PROFINET_CANopen_CMD", 0, c.Nb_Out - 14, 976));
}

// The triggered SDO needs 10 input and 5 output bytes of the PROFINET side.
bool CANopen_Triggered_SDO_Valid(const TFormCheck& c) {
    if (!c.Checked(u"CB_CANopen_En_TSDO")) return true;
    if (c.Nb_In < 10) return c.Fail(u"E_NB_IN_PROFINET", 993);
    if (!c.Range_N(u"E_CANopen_TSDO_Add_In", 0, c.Nb_In - 10, 994)) return false;
    if (c.Nb_Out < 5) return c.Fail(u"E_NB_OUT_PROFINET", 995);
    return c.Range_N(u"E_CANopen_TSDO_Add_Out", 0, c.Nb_Out - 5, 996);
}

bool CANopen_Valid(const TFormCheck& c) {
    if (!CANopen_PROFINET_Valid(c) || !c.Range(u"E_ID_CANopen", 1, 127, 180)) return false;
    if (c.Checked(u"CB_Net_Ope_CANopen") && !c.Range(u"E_NO_Delay_CANopen", 0, 255, 181)) return false;
    if (!c.Range(u"E_SDO_TO_CANopen", 0, 100000, 182)) return false;
    if (c.Checked(u"CB_CANopen_En_Sync") && !c.Range(u"E_CANopen_Sync_Time", 1, 4000000, 905)) return false;
    return CANopen_Triggered_SDO_Valid(c) && c.Range(u"E_CANopen_HeartBeatTime", 10, 30000, 1832);
}

bool Serial_Valid(const TFormCheck& c) {
    if (!c.Range(u"E_NB_IN_PROFINET", 1, 500, 183) || !c.Range(u"E_NB_OUT_PROFINET", 1, 500, 184)) return false;
    return c.Pos(u"CB_Ser_DataBits") != 1 || c.Pos(u"CB_Parity_Serial") != 0 || c.Fail(u"CB_Parity_Serial", 1834);
}

// What the converter refuses of the M-Bus network, with automatic counting
// on or off and on both M-Bus models, in the words Update Device refuses it
// in: the network's values and limits (MBus_File_Verdict), counted by the
// form's counting flag, working mode and map. Empty when it takes it;
// nullopt for a network that cannot be read, which the image builder names
// in its reader's words (and the count said when it was made).
std::optional<String> MBus_Network_Refusal_Of(const TFormCheck& c) {
    try {
        return c.Form.MBus_Network_Count().Refusal;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// The network's refusal is blamed on the counting box, not on the byte
// count: the count's own value is not at fault, and a converter value in
// its place would not mend the network.
constexpr const char16_t* Network_Control = u"CB_Auto_Calc_Bytes";

bool MBus_Valid(const TFormCheck& c) {
    const std::optional<String> network = MBus_Network_Refusal_Of(c);
    // With counting the field shows the network's count, whose fault is the
    // network's and is said in the network's words; a network that cannot
    // be read leaves the field's own check.
    const bool counted = c.Model == 10 && c.Checked(u"CB_Auto_Calc_Bytes") && network;
    if (c.Model == 10 && !counted && !c.Range(u"E_NB_OUT_PROFINET", 1, 1439, 167)) return false;
    if (network && !network->empty() && !c.Ruled(Network_Control)) {
        c.Fail(Network_Control, *network);
        c.Refused->Names_The_File = true;
        return false;
    }
    return c.Range(u"E_CD_Mbus", 0, 864000, 185) && c.Range(u"E_NSE_MBus", 0, 255, 186);
}

bool Modbus_TCP_Master_Valid(const TFormCheck& c) {
    if (!c.Range(u"E_TO_Modbus_TCP_Master", 0, 100000, 651) || !c.Range(u"E_CD_Modbus_TCP_Master", 0, 10000, 652))
        return false;
    if (c.Model == 11 && !c.Profinet_Bytes_1439()) return false;
    return c.Address(Address_Blocks[1], u"CB_En_GAT_Modbus_TCP_Master", 719);
}

// The slave's port may not be the converter's own nor, on model 12, the tunnelling port.
bool Modbus_TCP_Slave_Valid(const TFormCheck& c) {
    const int p = c.N(u"E_Port_Modbus_TCP_Slave");
    if (p < 0 || p > 65535 || p == 10000 || (c.Model == 12 && p == c.N(u"E_PORT")))
        return c.Fail(u"E_Port_Modbus_TCP_Slave", 653);
    if (c.Model == 12 && !c.Profinet_Bytes_1439()) return false;
    return c.Address(Address_Blocks[2], u"CB_En_GAT_Modbus_TCP_Slave", 731);
}

bool EtherNetIP_Valid(const TFormCheck& c) {
    if (c.Model == 13 &&
        (!c.Range(u"E_NB_IN_PROFINET", 1, 496, 885) || !c.Range(u"E_NB_OUT_PROFINET", 1, 496, 886)))
        return false;
    if (!c.Address(Address_Blocks[3], u"CB_EIP_EN_GAT", 887)) return false;
    return c.Model != 35 || (c.Range(u"E_EIP_Byte_IN", 0, 500, 1842) && c.Range(u"E_EIP_Byte_OUT", 0, 496, 1843));
}

bool SNMP_Valid(const TFormCheck& c) {
    if (!c.Range(u"E_NB_IN_PROFINET", 1, 1023, 922) || !c.Range(u"E_NB_OUT_PROFINET", 1, 1023, 923)) return false;
    if (!c.Address(Address_Blocks[4], u"CB_SNMP_En_Gat", 924)) return false;
    return c.Pos(u"CB_SNMP_Version") != 2 || c.Pos(u"CB_SNMP_Secure_Lev") != 2 ||
           c.Privacy(u"E_SNMP_Priv_Pass", u"CB_SNMP_Priv_Pass_Hex");
}

bool DMX_Valid(const TFormCheck& c) { return c.Range(u"E_DMX_Num_Channel", 1, 512, 939); }

// Ports the converter uses itself.
bool Ethernet_Port_Ok(const TFormCheck& c, const char16_t* name) {
    const int p = c.N(name);
    return p >= 0 && p <= 65535 && !In(p, {5000, 36962, 36963, 36964, 49154, 49155});
}

bool Ethernet_Valid(const TFormCheck& c) {
    if (!c.Profinet_Bytes_1439() || !c.Address(Address_Blocks[5], u"CB_Ethernet_En_GAT", 1811)) return false;
    if (!Ethernet_Port_Ok(c, u"E_Ethernet_TCP_Port")) return c.Fail(u"E_Ethernet_TCP_Port", 1823);
    return Ethernet_Port_Ok(c, u"E_Ethernet_UDP_Port") || c.Fail(u"E_Ethernet_UDP_Port", 1824);
}

// The fields of the second side, by model; a model not listed has none to check.
struct TFamilyCheck {
    std::initializer_list<int> Models;
    bool (*Valid)(const TFormCheck&);
};
const TFamilyCheck Family_Checks[] = {
    {{0, 27}, CAN_Valid},
    {{1}, DeviceNet_Master_Valid},
    {{2}, DeviceNet_Slave_Valid},
    {{3, 23}, Profibus_Slave_Valid},
    {{4, 18, 25, 30, 1018}, Modbus_Master_Valid},
    {{5, 26}, Modbus_Slave_Valid},
    {{6, 14, 32}, J1939_Valid},
    {{7, 28}, NMEA2000_Valid},
    {{8, 24, 33}, CANopen_Valid},
    {{9}, Serial_Valid},
    {{10, 21}, MBus_Valid},
    {{11, 19}, Modbus_TCP_Master_Valid},
    {{12, 17}, Modbus_TCP_Slave_Valid},
    {{13, 35}, EtherNetIP_Valid},
    {{16}, Modbus_Slave_Id_Valid},
    {{20}, SNMP_Valid},
    {{22, 29}, DMX_Valid},
    {{31}, Ethernet_Valid},
};

bool Family_Fields_Valid(const TFormCheck& c) {
    for (const TFamilyCheck& f : Family_Checks)
        if (In(c.Model, f.Models)) return f.Valid(c);
    return true;
}

// A value the model's converter reads into a field that cannot hold it has
// no image: refused as the image builder refuses it, whether or not the
// model's own checks look at the field.
bool Image_Fields_Valid(const TFormCheck& c) {
    String file = ExtractFileName(c.Form.Paths().Path_ParGen);
    if (file.empty()) file = u"ParGen.xml";
    for (const TParGen_Image_Field& f : ParGen_Image_Fields()) {
        if (std::find(f.Models.begin(), f.Models.end(), c.Model) == f.Models.end()) continue;
        const TParGenItem* item = ParGen_Model_Item(c.Model, f.Element);
        if (!item) continue;
        const String control(item->Control);
        if (c.Ruled(control)) continue;
        if (!f.Gate.empty()) {
            const TParGenItem* gate = ParGen_Model_Item(c.Model, f.Gate);
            if (!gate || !c.Form.C(String(gate->Control)).Checked) continue;
        }
        // A stored file is judged by what it holds: the showing puts the
        // form's default in place of a hidden value the field refuses.
        const std::optional<String> stored = c.Stored ? c.Stored->Raw(String(f.Element)) : std::nullopt;
        const String refusal = ParGen_Image_Field_Refusal(file, f, stored ? *stored : c.Form.C(control).Text);
        if (!refusal.empty()) {
            c.Fail(control, refusal);
            c.Refused->Names_The_File = true;
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The controls whose stored value the converter takes by a rule of its own,
// with the number it gets: where the control still holds what the file gave
// it (a value the form worked out from another file is judged as it is). A
// missing element's control holds the form's default, which the converter's
// reader takes the place of.
std::map<String, Int64> Read_By_Rule(const TParGenLogic& form, int model, const TParGenFile& stored) {
    std::map<String, Int64> byRule;
    for (const TParGenItem& item : ParGen_Model_Items(model)) {
        if (item.Reading == TParGenReading::DmxCount || item.Encoding != TParGenEncoding::Text) continue;
        const String control(item.Control);
        const std::optional<String> raw = stored.Raw(String(item.Element->Name));
        if (form.C(control).Text != raw.value_or(item.Missing)) continue;
        if (const auto v = ParGen_Value_By_Rule(model, item.Element->Name, raw)) byRule[control] = v->Number;
        else if (!raw) byRule[control] = StrToIntDef(item.Missing, -1);
    }
    return byRule;
}

}  // namespace

// The top box first, in the order its fields stand, then the model's own
// fields: the user is told of the first field that fails only.
namespace {

bool All_Valid(const TFormCheck& check) {
    return Top_Address_Valid(check) && Station_Names_Valid(check) && Top_SNMP_V3_Valid(check) &&
           Top_Port_Valid(check) && Family_Fields_Valid(check) && Image_Fields_Valid(check);
}

}  // namespace

std::optional<String> TParGenLogic::Refused_Control(const std::map<String, Int64>& passed) const {
    const TFormCheck check(*this, Model(), passed);
    if (All_Valid(check)) return std::nullopt;
    return check.Refused->Control;
}

std::optional<TParGenRefusal> TParGenLogic::First_Refusal(const TParGenFile* stored) const {
    const TFormCheck check(*this, Model(), stored ? Read_By_Rule(*this, Model(), *stored) : std::map<String, Int64>{},
                           stored);
    if (All_Valid(check)) return std::nullopt;
    return Described(*check.Refused, stored);
}

std::optional<TParGenRefusal> TParGenLogic::Shown_Refusal() const {
    const TFormCheck check(*this, Model(), {});
    if (All_Valid(check)) return std::nullopt;
    return Described(*check.Refused, &Shown_Values);
}

TParGenRefusal TParGenLogic::Described(TParGenRefusal refusal, const TParGenFile* stored) const {
    // The element the field writes; the DMX channel count, which lives in one
    // of the byte counts, the one that carries it.
    const TParGenFile file = To_File();
    const String& shown = C(refusal.Control).Text;
    const bool dmx = refusal.Control == u"E_DMX_Num_Channel";
    for (const auto& item : ParGen_Model_Items(Model())) {
        if (dmx ? item.Reading != TParGenReading::DmxCount : refusal.Control != item.Control) continue;
        const String element(item.Element->Name);
        const bool first = refusal.Element.empty();
        if (!first && file.Raw(element) != shown) continue;
        refusal.Element = element;
        refusal.Value = file.Raw(element).value_or(String());
    }
    if (refusal.Element.empty()) {
        refusal.Element = refusal.Control;
        refusal.Value = shown;
    }
    if (!stored) return refusal;
    // What the file itself holds there.
    const std::optional<String> raw = stored->Raw(refusal.Element);
    refusal.Missing = !raw;
    refusal.Stored = raw.value_or(String());
    // With automatic counting the byte count comes from the network, also
    // where the file has no count at all.
    if (raw != refusal.Value && refusal.Control == u"E_NB_OUT_PROFINET" && C(u"CB_Auto_Calc_Bytes").Checked)
        refusal.Worked_From = ExtractFileName(Paths().Path_M_Bus);
    return refusal;
}

String ParGen_Refusal_Words(const String& file, const TParGenRefusal& refusal) {
    // The sentence ends with its own full stop.
    String why = Trim(refusal.Message);
    if (!why.empty() && why.back() == u'.') why.pop_back();
    if (refusal.Names_The_File) return why;
    if (!refusal.Worked_From.empty() && refusal.Missing)
        return Lang_Message(1380, {file, refusal.Element, refusal.Value, refusal.Worked_From, why});
    if (!refusal.Worked_From.empty())
        return Lang_Message(1306, {file, refusal.Element, refusal.Stored, refusal.Value, refusal.Worked_From, why});
    if (refusal.Missing) return Lang_Message(1305, {file, refusal.Element, refusal.Value, why});
    return Lang_Message(1092, {file, refusal.Element, refusal.Stored, why});
}

bool TParGenLogic::Controllo_Dati() {
    const std::optional<TParGenRefusal> refusal = First_Refusal();
    if (refusal && Show_Error) Show_Error(refusal->Message);
    return !refusal;
}

// ---------------------------------------------------------------- editing

void TParGenLogic::User_Edit(const String& name, const String& typed) {
    TPGControl& c = C(name);
    const String text = c.LowerCase ? AnsiLowerCase(typed) : typed;
    if (c.Text == text) return;
    c.Text = text;
    On_Change(name);
}

void TParGenLogic::User_Select(const String& name, int index) {
    TPGControl& c = C(name);
    if (c.ItemIndex == index) return;
    c.ItemIndex = index;
    On_Change(name);
}

void TParGenLogic::User_Click(const String& name) {
    TPGControl& c = C(name);
    c.Checked = !c.Checked;
    On_Click(name);
}

void TParGenLogic::User_Radio(const String& name) {
    const bool single = name == u"RB_WM_Single_Slave_Mbus";
    const bool was_single = C(u"RB_WM_Single_Slave_Mbus").Checked;
    C(u"RB_WM_Single_Slave_Mbus").Checked = single;
    C(u"RB_WM_Normal_Mbus").Checked = !single;
    if (single && !was_single) RB_WM_Single_Slave_MbusClick();
}

void TParGenLogic::On_Change(const String& sender) {
    Is_Change = true;
    static const char16_t* const selectors[] = {u"CB_SNMP_PROFINET_Map_Type", u"CB_PROFI_SNMP_Secure_Lev",
                                                u"CB_PROFI_SNMP_Version",     u"CB_PROFI_SNMP_Priv_Mode",
                                                u"CB_SNMP_Secure_Lev",        u"CB_SNMP_Version",
                                                u"CB_SNMP_Priv_Mode"};
    for (const char16_t* s : selectors)
        if (sender == s) {
            Move_GroupBoxs();
            return;
        }
}

void TParGenLogic::On_Click(const String& sender) {
    Is_Change = true;
    if (sender == u"CB_Auto_Calc_Bytes") {
        TPGControl& autoCalc = C(u"CB_Auto_Calc_Bytes");
        TPGControl& out = C(u"E_NB_OUT_PROFINET");
        if (autoCalc.Checked && C(u"RB_WM_Single_Slave_Mbus").Checked) {
            Error(859);
            autoCalc.Checked = false;
            On_Click(sender);
        } else if (autoCalc.Checked) {
            out.Enabled = false;
            try {
                const TMBus_File_Verdict count = MBus_Network_Count();
                out.Text = Num(count.Bytes);
                // Said now, refused at OK: the count shown is the network's.
                if (!count.Refusal.empty() && Show_Error) {
                    Show_Error(count.Refusal);
                    if (loading_) Count_Said = count.Refusal;
                }
            } catch (const Exception& e) {
                // The box stays checked and the field keeps its text.
                if (Show_Error) Show_Error(e.Message());
            }
        } else {
            out.Enabled = true;
        }
    } else if (sender == u"CB_PROFI_SNMP_Priv_Pass_Hex") {
        Move_GroupBoxs();  // the privacy edit's length follows the Hex choice
    }
}

void TParGenLogic::RB_WM_Single_Slave_MbusClick() {
    constexpr int Single_Slave = 1;
    if (C(u"RB_WM_Single_Slave_Mbus").Checked &&
        MBus_Working_Mode(C(u"CB_Auto_Calc_Bytes").Checked, Single_Slave) != Single_Slave) {
        Error(858);
        C(u"RB_WM_Normal_Mbus").Checked = true;
        C(u"RB_WM_Single_Slave_Mbus").Checked = false;
    }
}

int TParGenLogic::Calcolate_Byte_Used_in_MBus_Configuration() { return MBus_Network_Count().Bytes; }

TMBus_File_Verdict TParGenLogic::MBus_Network_Count() const {
    // The count is where the image places the last value, so that the data
    // area it writes holds every value of the network.
    TMBus_Layout_Rules rules;
    rules.Model = Model();
    if (const std::optional<String> map = To_File().Raw(u"SNMP_MAP")) rules.Map_Type = SNMP_Map_Type_Code(*map);
    rules.Working_Mode =
        MBus_Working_Mode(C(u"CB_Auto_Calc_Bytes").Checked, C(u"RB_WM_Single_Slave_Mbus").Checked ? 1 : 0);
    return MBus_File_Verdict(Paths().Path_M_Bus, rules);
}

void TParGenLogic::Recount_MBus_Network() {
    if (Model() != 10 || !C(u"CB_Auto_Calc_Bytes").Checked) return;
    try {
        C(u"E_NB_OUT_PROFINET").Text = Num(MBus_Network_Count().Bytes);
    } catch (const Exception&) {
        // Named by the image builder in its reader's words; the field keeps its text.
    }
}

TParGenLogic::TDotMove TParGenLogic::KeyPress_Dot(const String& sender) const {
    TDotMove move;
    if (sender == u"E_CANopen_TSDO_Add_In" || sender == u"E_CANopen_TSDO_Add_Out") {
        move.Consumed = true;
        return move;
    }
    for (const auto& block : Address_Blocks) {
        const std::vector<String> octets = Octets(block);
        for (size_t i = 0; i < octets.size(); ++i) {
            if (octets[i] != sender) continue;
            move.Consumed = true;
            const bool moves = block.Models.size() == 0 || In(Model(), block.Models);
            if (moves && i + 1 < octets.size()) move.Next = octets[i + 1];
            return move;
        }
    }
    return move;
}
