// Every number of "M_Bus.xml" has one reading and one verdict at every door:
// Update Device, the PROFINET XML file and the general-parameters form when
// they count the network, the network editor's show, its address map, its
// SNMP map and its OK. A run of digits of any length is a number, out of
// range when past its field; a number the converter reads by a rule (the
// low byte of the address kind and of "Cut after", the low 32 bits of a
// hidden storage number or tariff) builds by that rule; a number a page
// refuses, one past the converter's field where no rule applies, and a text
// that is no number are named at the show and refused, quoting the text,
// by every other door, the editor's OK included; and OK writes every value
// it takes back as the file held it.
#include "MBusImageFixture.h"
#include "descfiles/DescFile_Text.h"
#include "descfiles/UGSDML.h"
#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "mbus/MBusNetwork.h"
#include "mbus/UMeter_Bus.h"
#include "shell/Globals.h"
#include "shell/ParGenLogic.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The spellings, with what the framework's number rule makes of each
// (leading blanks skipped, a sign, decimal or "x" hexadecimal digits,
// nothing after), worked out here by hand.

struct TSpelling {
    std::string Text;
    enum { Number, Past_64_Bits, No_Number } Kind;
    long long Value = 0;   // a Number's
    unsigned Low_Byte = 0; // a Number's or Past_64_Bits'
};

TSpelling Number(long long v) { return {std::to_string(v), TSpelling::Number, v, static_cast<unsigned>(v) & 0xFF}; }

// 10^20 - 1 leaves 255 over 256 (256 divides 10^20); 2^63 leaves 0.
const TSpelling Past_64 = {"99999999999999999999", TSpelling::Past_64_Bits, 0, 255};
const TSpelling Common_Spellings[] = {
    Past_64,
    Number(4294967297LL),  // past 32 bits, 2^32 + 1
    {"abc", TSpelling::No_Number},
    {"x7", TSpelling::Number, 7, 7},  // hexadecimal by the rule
    {"seven", TSpelling::No_Number},
    Number(-1),
    {"", TSpelling::No_Number},
    {"   ", TSpelling::No_Number},
    {" 7", TSpelling::Number, 7, 7},   // leading blanks are skipped
    {"7 ", TSpelling::No_Number},      // a trailing one is not
};

// ---------------------------------------------------------------------------
// The attributes, with the reading of each: the page that shows it
// and its range and message, or the converter's field, or the rule the
// image reads it with, and where the image puts it.

enum class TJudge { Page, Field, Low_Byte, Low_32_Bits, Unread };

enum class TPlace_In {
    Address,       // node entry +1, four bytes most significant first
    Node_Byte,     // node entry + Offset
    Frames,        // node entry +22: the index plus 1 in a byte
    Value_Byte,    // variable entry + Offset
    Value_U32,     // variable entry + Offset
    Trap_Time,     // "bank3.bin": the first trap entry's period at +8
    Nowhere,
};

struct TAttribute {
    const char* Name;
    bool Of_Value;
    int Model;
    const char* Meter;  // the meter's other attributes
    const char* Value;  // the value's other attributes
    TJudge Judge;
    long long Low, High;  // Page, Field
    const char* Page_Message;
    TPlace_In Place;
    int Offset;
    // The attribute the editor holds and writes it as: an "ID" as the address
    // of its kind, which the editor's own refusals (OK, the address map) name.
    const char* Written_As = nullptr;
};

const char* const Pri = "Error!! Primary ID Node M-Bus must be between 0 and 255";
const char* const Sec = "Error!! Secondary ID Node M-Bus must be between 0 and 99999999";
const char* const Sto = "Error!! Storage Number must be between 0x00000000 and 0xFFFFFFFF";
const char* const Tar = "Error!! Tariff must be between 0x00000 and 0xFFFFF";
const char* const Len = "Error!! Length (Variable Len) must be between 0 and 191";
const char* const Pos = "Error!! Variable position must be between 1 and 100";
constexpr long long U32_High = 4294967295LL;

const TAttribute Meter_Addresses[] = {
    // The kind picks the address: 3 primary, 5 secondary.
    {"Node_ID_Type", false, 10, "ID_Primary=\"3\" ID_Secondary=\"5\"", "", TJudge::Low_Byte, 0, 0, nullptr, TPlace_In::Node_Byte, 0},
    {"ID_Primary", false, 10, "", "", TJudge::Page, 0, 255, Pri, TPlace_In::Address, 0},
    {"ID_Secondary", false, 10, "Node_ID_Type=\"1\"", "", TJudge::Page, 0, 99999999, Sec, TPlace_In::Address, 0},
    {"ID", false, 10, "ID_Primary=\"9\"", "", TJudge::Page, 0, 255, Pri, TPlace_In::Address, 0, "ID_Primary"},
};

const TAttribute Meter_Flags[] = {
    {"Send_SND_NKE", false, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Node_Byte, 11},
    {"Reset_App", false, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Node_Byte, 12},
    {"Node_State", false, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Node_Byte, 13},
    {"Ident_Num", false, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Node_Byte, 16},
    {"BCDtoINT_IN", false, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Node_Byte, 19},
};

const TAttribute Meter_Choices[] = {
    {"Swap_IN", false, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Node_Byte, 20},
    {"Var_List_Type", false, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Node_Byte, 21},
    {"Cut_After", false, 10, "", "", TJudge::Low_Byte, 0, 0, nullptr, TPlace_In::Frames, 22},
};

const TAttribute Value_Page_Numbers[] = {
    {"StoNumber", true, 10, "", "", TJudge::Page, 0, U32_High, Sto, TPlace_In::Value_U32, 9},
    {"Tariff", true, 10, "", "", TJudge::Page, 0, 1048575, Tar, TPlace_In::Value_U32, 13},
    {"Length", true, 10, "", "Dim=\"7\"", TJudge::Page, 0, 191, Len, TPlace_In::Value_Byte, 19},
    {"Position", true, 10, "Var_List_Type=\"1\"", "", TJudge::Page, 1, 100, Pos, TPlace_In::Value_Byte, 25},
};

const TAttribute Value_Bytes[] = {
    {"Unit", true, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Value_Byte, 8},
    {"VIFE", true, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Value_Byte, 17},
    // Hidden on a meter read by type: the converter's byte.
    {"Position", true, 10, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Value_Byte, 25},
};

const TAttribute Value_Hidden_Numbers[] = {
    // Hidden on a meter read by position: the converter keeps the low 32 bits of a 64-bit number.
    {"StoNumber", true, 10, "Var_List_Type=\"1\"", "", TJudge::Low_32_Bits, 0, 0, nullptr, TPlace_In::Value_U32, 9},
    {"Tariff", true, 10, "Var_List_Type=\"1\"", "", TJudge::Low_32_Bits, 0, 0, nullptr, TPlace_In::Value_U32, 13},
    // A length beside a fixed size and model 10's post operation reach no converter field.
    {"Length", true, 10, "", "", TJudge::Unread, 0, 0, nullptr, TPlace_In::Nowhere, 0},
    {"Post_Operation", true, 10, "", "", TJudge::Unread, 0, 0, nullptr, TPlace_In::Nowhere, 0},
};

// Model 21 with its fixed SNMP map: the post operation in the variable
// entry's 27th byte, the timers as the trap entries' periods (32 bits).
const TAttribute Model21_Attributes[] = {
    {"Post_Operation", true, 21, "", "", TJudge::Field, 0, 255, nullptr, TPlace_In::Value_Byte, 26},
    {"NS_Timer", false, 21, "Node_State=\"1\"", "", TJudge::Field, 0, U32_High, nullptr, TPlace_In::Trap_Time, 0},
    {"IN_Timer", false, 21, "Ident_Num=\"1\"", "", TJudge::Field, 0, U32_High, nullptr, TPlace_In::Trap_Time, 0},
    {"Var_Timer", true, 21, "", "", TJudge::Field, 0, U32_High, nullptr, TPlace_In::Trap_Time, 0},
};

// Each attribute's spellings: the common ones, the limit of its field or
// rule and one past it (both ends of a page that starts above 0).
std::vector<TSpelling> Spellings_Of(const TAttribute& a) {
    std::vector<TSpelling> s(std::begin(Common_Spellings), std::end(Common_Spellings));
    switch (a.Judge) {
        case TJudge::Page:
        case TJudge::Field:
            s.push_back(Number(a.High));
            s.push_back(Number(a.High + 1));
            if (a.Low > 0) s.push_back(Number(a.Low - 1));
            break;
        case TJudge::Low_Byte:
        case TJudge::Unread:
            s.push_back(Number(255));
            s.push_back(Number(256));
            break;
        case TJudge::Low_32_Bits:
            // The largest 64-bit number, and 2^63 one past it (2^63 leaves 0 over 256).
            s.push_back({"9223372036854775807", TSpelling::Number, 9223372036854775807LL, 255});
            s.push_back({"9223372036854775808", TSpelling::Past_64_Bits, 0, 0});
            break;
    }
    return s;
}

// What the readers make of the spelling in the attribute: nothing when the
// converter takes it, else the words after "node 1 " or "variable 1 of node 1 ".
std::string Refusal(const TAttribute& a, const TSpelling& s) {
    const std::string has = "has \"" + s.Text + "\" in \"" + a.Name + "\", ";
    const bool number = s.Kind == TSpelling::Number;
    const bool within = number && s.Value >= a.Low && s.Value <= a.High;
    switch (a.Judge) {
        case TJudge::Page:
            return within ? "" : has + "which its editor refuses: " + a.Page_Message;
        case TJudge::Field:
            if (s.Kind == TSpelling::No_Number) return has + "which is no number";
            return within ? "" : has + "but the converter's field holds " + std::to_string(a.Low) + " to " + std::to_string(a.High);
        case TJudge::Low_Byte:
            return s.Kind == TSpelling::No_Number ? has + "which is no number" : "";
        case TJudge::Low_32_Bits:
            if (s.Kind == TSpelling::No_Number) return has + "which is no number";
            return s.Kind == TSpelling::Past_64_Bits ? has + "a number of more than the 64 bits it is read in" : "";
        case TJudge::Unread:
            return "";
    }
    return "";
}

// What the converter gets of a spelling taken, in the width of its place.
std::uint32_t Converter_Value(const TAttribute& a, const TSpelling& s) {
    if (a.Judge == TJudge::Low_Byte) return a.Place == TPlace_In::Frames ? (s.Low_Byte + 1) % 256 : s.Low_Byte;
    const auto low32 = static_cast<std::uint32_t>(static_cast<unsigned long long>(s.Value) & 0xFFFFFFFFULL);
    return a.Place == TPlace_In::Node_Byte || a.Place == TPlace_In::Value_Byte ? low32 & 0xFF : low32;
}

// Model 21 keeps every SNMP setting of the meter and its value, as its
// editor writes them (a missing text the editor's OK would add).
std::string SNMP_Settings(const std::string& prefix, const std::string& leave_out) {
    std::string t;
    for (const char* name : {"Community_Name", "OnChange", "OnTimer", "Timer", "Desc", "IP_Add", "Mnemonic"}) {
        const std::string attribute = prefix + name;
        if (attribute == leave_out) continue;
        const std::string text = std::string(name) == "OnTimer" ? "1" : std::string(name) == "OnChange" ? "0"
                               : std::string(name) == "Timer" ? "1000" : std::string(name) == "IP_Add" ? "10.0.0.1"
                                                                                                       : prefix + "x";
        t += " " + attribute + "=\"" + text + "\"";
    }
    return t;
}

std::string Network(const TAttribute& a, const std::string& text) {
    const std::string stored = std::string(" ") + a.Name + "=\"" + text + "\"";
    std::string meter = std::string(a.Meter) + (a.Of_Value ? "" : stored);
    std::string value = std::string("Enable=\"1\" Type=\"0\" Fun_Field=\"0\" ") +
                        (std::string(a.Value).find("Dim=") == std::string::npos ? "Dim=\"1\" " : "") + a.Value +
                        (a.Of_Value ? stored : "");
    if (a.Model == 21) {
        meter += SNMP_Settings("NS_", a.Name) + SNMP_Settings("IN_", a.Name);
        value += SNMP_Settings("Var_", a.Name) + (std::string(a.Name) == "Post_Operation" ? "" : " Post_Operation=\"0\"");
    }
    return MBus_Network_Xml({{meter, {value}}});
}

// The meter as the converter reads it with the spelling taken: its address in
// use, its node state and identification number, the bytes of its value.
struct TMeter_Read {
    std::uint32_t Address = 1;
    bool Node_State = false, Ident_Num = false;
    int Value_Bytes = 2;  // a 16-bit value (Dim 1)
};
TMeter_Read Read_As_Converter(const TAttribute& a, const TSpelling& s) {
    TMeter_Read m;
    const std::string name = a.Name;
    if (name == "Node_ID_Type") m.Address = s.Low_Byte != 0 ? 5 : 3;
    if (name == "ID_Primary" || name == "ID_Secondary" || name == "ID") m.Address = static_cast<std::uint32_t>(s.Value);
    if (name == "Node_State") m.Node_State = s.Value == 1;
    if (name == "Ident_Num") m.Ident_Num = s.Value == 1;
    m.Node_State = m.Node_State || std::string(a.Meter).find("Node_State=\"1\"") != std::string::npos;
    m.Ident_Num = m.Ident_Num || std::string(a.Meter).find("Ident_Num=\"1\"") != std::string::npos;
    if (name == "Length" && a.Judge == TJudge::Page) m.Value_Bytes = static_cast<int>(s.Value);
    return m;
}

// The data area with automatic counting on: where the last value ends, 1 at least.
int Data_Bytes(const TMeter_Read& m) { return std::max(1, (m.Node_State ? 1 : 0) + (m.Ident_Num ? 4 : 0) + m.Value_Bytes); }

// The address map of the meter: model 21's fixed map takes 3,
// 8 and 20 bytes.
std::vector<std::string> Address_Map(const TMeter_Read& m, bool fixed) {
    std::vector<std::string> lines{"ID Node; Node Description; Variable Description; Position; Length;"};
    const std::string head = std::to_string(m.Address) + "; meter; ";
    int at = 0;
    auto line = [&](const std::string& what, int bytes) {
        lines.push_back(head + what + "; " + std::to_string(at) + "; " + std::to_string(bytes) + ";");
        at += bytes;
    };
    if (m.Node_State) line("Node State", fixed ? 3 : 1);
    if (m.Ident_Num) line("Identification Number", fixed ? 8 : 4);
    line("value", fixed ? 20 : m.Value_Bytes);
    return lines;
}

// ---------------------------------------------------------------------------
// The doors.

std::string Update_Device(const TProjectFixture& p) {
    try {
        Build_And_Write(p);
    } catch (const Exception& e) {
        return StringToUtf8(e.Message());
    }
    std::string all;
    for (const char* name : {"bank.bin", "bank1.bin", "bank2.bin", "bank3.bin"}) all += p.Read_Bin(name) + "|";
    return all;
}

std::uint32_t Image_Value(const TProjectFixture& p, const TAttribute& a) {
    const std::string bank2 = p.Read_Bin("bank2.bin");
    const std::size_t node = U32_At(bank2, 1), value = U32_At(bank2, node + 7);
    switch (a.Place) {
        case TPlace_In::Address:
            return U8_At(bank2, node + 1) << 24 | U8_At(bank2, node + 2) << 16 | U8_At(bank2, node + 3) << 8 |
                   U8_At(bank2, node + 4);
        case TPlace_In::Node_Byte:
        case TPlace_In::Frames:
            return U8_At(bank2, node + a.Offset);
        case TPlace_In::Value_Byte:
            return U8_At(bank2, value + a.Offset);
        case TPlace_In::Value_U32:
            return U32_At(bank2, value + a.Offset);
        case TPlace_In::Trap_Time:
            return U32_At(p.Read_Bin("bank3.bin"), 8);
        case TPlace_In::Nowhere:
            break;
    }
    return 0;
}

std::string Gsdml(const TProjectFixture& p) {
    TOpen open(p);
    try {
        Read_GSDML_Sizes_MBus();
    } catch (const EDescFileError& e) {
        return "refused: " + StringToUtf8(e.Message());
    }
    return std::to_string(GSDML_Input_Len);
}

struct TForm_Verdict {
    std::vector<std::string> Said;
    std::string At_OK;
};
TForm_Verdict Form(const TProjectFixture& p) {
    const TImageSources s = p.Sources();
    TParGenLogic form;
    form.Project = TParGenProject{10, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess, s.Path_CAN_Rec_Frames,
                                  s.Path_CAN_Send_Frames};
    TForm_Verdict v;
    form.Show_Error = [&v](const String& m) { v.Said.push_back(StringToUtf8(m)); };
    form.FormCreate();
    EXPECT_TRUE(form.FormShow());
    if (const std::optional<TParGenRefusal> r = form.First_Refusal()) v.At_OK = StringToUtf8(r->Message);
    return v;
}

// The page field that shows the attribute's number, if one does.
TEdit* Page_Field(TFMeter_Bus& ed, const std::string& name) {
    if (name == "ID_Primary" || name == "ID") return ed.E_New_Node_ID_Pri;
    if (name == "ID_Secondary") return ed.E_New_Node_ID_Sec;
    if (name == "StoNumber") return ed.E_Sto_Num;
    if (name == "Tariff") return ed.E_Tariff;
    if (name == "Length") return ed.E_Length;
    if (name == "Position") return ed.E_Position;
    return nullptr;
}

// The editor shown on the project: what its show says, what its page shows
// of the number, its address map (or what it says instead), the SNMP map's
// period of a timer (copied back unchanged), and what OK says.
struct TEditor_Session {
    std::vector<std::string> Shown;
    std::optional<std::string> Page;
    std::vector<std::string> At_Export;
    std::optional<std::string> Map;
    std::optional<std::string> SNMP_Timer;
    std::vector<std::string> At_OK;
    bool Closed = false;
};

std::vector<std::string> Texts(TScriptedDialogService& dialogs) {
    std::vector<std::string> t;
    for (const auto& d : dialogs.Shown)
        if (d.Kind == dkMessageBox) t.push_back(StringToUtf8(d.Text));
    dialogs.Shown.clear();
    return t;
}

TEditor_Session Editor(const TProjectFixture& p, const TAttribute& a) {
    TOpen open(p);
    TScriptedDialogService dialogs;
    TFMeter_Bus ed(nullptr);
    ed.AfterConstruction();
    ed.FormShow(nullptr);
    TEditor_Session s;
    s.Shown = Texts(dialogs);
    ed.TW->SetSelected(a.Of_Value ? ed.NODE_ORIG->Item(0)->Item(0) : ed.NODE_ORIG->Item(0));
    if (TEdit* field = Page_Field(ed, a.Name)) s.Page = StringToUtf8(field->Text());

    const std::string map = p.Dir().file("map.csv");
    dialogs.AnswerFile(Utf8ToString(map));
    ed.Btn_Export_Map->Click();
    s.At_Export = Texts(dialogs);
    if (std::filesystem::exists(map)) s.Map = p.Dir().read("map.csv");

    const std::string name = a.Name;
    if (name.find("_Timer") != std::string::npos) {
        std::vector<TSNMP_Row> rows = Network_SNMP_Rows(ed.Nodi_List);
        const String which = name == "NS_Timer" ? u"-1" : name == "IN_Timer" ? u"-2" : u"0";
        for (const TSNMP_Row& r : rows)
            if (r[2] == which) s.SNMP_Timer = StringToUtf8(r[9]);
        Copy_SNMP_Values(ed.Nodi_List, rows);
    }

    ed.Btn_OK->Click();
    s.At_OK = Texts(dialogs);
    s.Closed = ed.ModalResult() == mrOk;
    return s;
}

std::vector<std::string> Lines(const std::string& csv) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        lines.push_back(csv.substr(at, end - at));
        at = end == std::string::npos ? csv.size() : end + 2;
    }
    return lines;
}

// One attribute over its spellings at every door that reads it.
void Every_Door(const TAttribute& a) {
    const bool model10 = a.Model == 10;
    for (const TSpelling& s : Spellings_Of(a)) {
        SCOPED_TRACE(std::string(a.Name) + "=\"" + s.Text + "\" beside " + a.Meter + " / " + a.Value);
        TProjectFixture p(a.Model);
        const std::string xml = Network(a, s.Text);
        p.Raw_File("M_Bus.xml", xml);
        p.ParGen(model10 ? MBus_ParGen({{"PROFINET_NB_OUT", "7"}, {"PROFINET_AUTO_CALC_BYTE", "1"}})
                         : MBus_ParGen({{"SNMP_MAP", "FIXED"}}));
        const std::string why = Refusal(a, s);
        const std::string said = why.empty() ? std::string()
                                 : std::string("\"M_Bus.xml\": ") + (a.Of_Value ? "variable 1 of node 1 " : "node 1 ") + why;
        const std::vector<std::string> says = said.empty() ? std::vector<std::string>{} : std::vector<std::string>{said};
        std::string held = said;
        if (a.Written_As && !said.empty())
            held.replace(held.find(std::string("\"") + a.Name + "\""), std::string(a.Name).size() + 2,
                         std::string("\"") + a.Written_As + "\"");
        const std::vector<std::string> held_says = said.empty() ? std::vector<std::string>{} : std::vector<std::string>{held};
        const TMeter_Read meter = Read_As_Converter(a, s);

        const std::string before = Update_Device(p);
        if (said.empty()) {
            ASSERT_EQ(before.find("The image cannot be built"), std::string::npos) << before;
            if (a.Place != TPlace_In::Nowhere) EXPECT_EQ(Image_Value(p, a), Converter_Value(a, s));
        } else {
            EXPECT_EQ(before, "The image cannot be built: " + said + ".");
        }

        if (model10) {
            EXPECT_EQ(Gsdml(p), said.empty() ? std::to_string(Data_Bytes(meter)) : "refused: " + said);
            const TForm_Verdict form = Form(p);
            EXPECT_EQ(form.Said, says);
            EXPECT_EQ(form.At_OK, said);
        }

        const TEditor_Session ed = Editor(p, a);
        EXPECT_EQ(ed.Shown, says);
        if (ed.Page) EXPECT_EQ(*ed.Page, s.Text) << "the page shows the number as the file holds it";
        if (a.Place == TPlace_In::Trap_Time) EXPECT_EQ(ed.SNMP_Timer, std::optional<std::string>(s.Text));
        if (said.empty()) {
            EXPECT_EQ(ed.At_Export, std::vector<std::string>{});
            EXPECT_EQ(Lines(ed.Map.value_or("")), Address_Map(meter, !model10));
            EXPECT_TRUE(ed.Closed);
            EXPECT_EQ(ed.At_OK, std::vector<std::string>{});
            const std::string written = std::string(" ") + (a.Written_As ? a.Written_As : a.Name) + "=\"" + s.Text + "\"";
            EXPECT_NE(p.Dir().read("proj/M_Bus.xml").find(written), std::string::npos) << "OK did not write it as held";
            EXPECT_TRUE(Update_Device(p) == before) << "the editor's OK changed what Update Device builds";
        } else {
            EXPECT_EQ(ed.At_Export, held_says);
            EXPECT_FALSE(ed.Map.has_value()) << "an address map of a network the converter never gets";
            EXPECT_FALSE(ed.Closed);
            EXPECT_EQ(ed.At_OK, held_says);
            EXPECT_EQ(p.Dir().read("proj/M_Bus.xml"), xml) << "OK wrote what Update Device refuses";
        }
    }
}

}  // namespace

TEST(MBusNumbers, AMetersAddressAndItsKindHaveOneReadingAndOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    for (const TAttribute& a : Meter_Addresses) Every_Door(a);
}

TEST(MBusNumbers, AMetersFlagsHaveOneReadingAndOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    for (const TAttribute& a : Meter_Flags) Every_Door(a);
}

TEST(MBusNumbers, AMetersChoicesHaveOneReadingAndOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    for (const TAttribute& a : Meter_Choices) Every_Door(a);
}

TEST(MBusNumbers, AValuesNumbersOnItsPageHaveOneReadingAndOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    for (const TAttribute& a : Value_Page_Numbers) Every_Door(a);
}

TEST(MBusNumbers, AValuesBytesHaveOneReadingAndOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    for (const TAttribute& a : Value_Bytes) Every_Door(a);
}

TEST(MBusNumbers, AValuesHiddenAndUnreadNumbersHaveOneReadingAtEveryDoor) {
    Load_Default_Texts();
    for (const TAttribute& a : Value_Hidden_Numbers) Every_Door(a);
}

TEST(MBusNumbers, Model21sPostOperationAndTimersHaveOneReadingAndOneVerdictAtEveryDoor) {
    Load_Default_Texts();
    for (const TAttribute& a : Model21_Attributes) Every_Door(a);
}

// Modifying a meter and its value without changing anything on the pages
// leaves every number as the file held it, spellings every door takes
// included ("x7", "0200", a frame count past the list, a kind past 8 bits,
// an address of the kind not in use that is no number, a length beside a
// fixed size), and OK then builds what the file built.
TEST(MBusNumbers, ModifyingWithoutAChangeKeepsWhatTheFileHeld) {
    Load_Default_Texts();
    const std::string meter = "Enable_Node=\" 1\" ID_Primary=\"x7\" ID_Secondary=\"abc\" Node_ID_Type=\"256\" "
                              "Send_SND_NKE=\" 1\" Reset_App=\"00\" Node_State=\"01\" Ident_Num=\"+0\" BCDtoINT_IN=\"$1\" "
                              "Swap_IN=\"+1\" Var_List_Type=\"0\" Cut_After=\"300\"";
    const std::string value = "Enable=\"1\" Type=\"020\" Fun_Field=\" 2\" Dim=\"+1\" Unit=\" 3\" Scale=\"Y\" StoNumber=\"x10\" "
                              "Tariff=\"007\" VIFE=\"+5\" BCDtoINT=\"2\" SWAP=\"01\" Length=\"abc\" TP_Mod_Regs=\"\" "
                              "ForceInteger32=\"0\" Position=\"0200\" Post_Operation=\"+7\"";
    TProjectFixture p(10);
    p.Raw_File("M_Bus.xml", MBus_Network_Xml({{meter, {value}}}));
    p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "7"}, {"PROFINET_AUTO_CALC_BYTE", "1"}}));
    const std::string before = Update_Device(p);
    ASSERT_EQ(before.find("The image cannot be built"), std::string::npos) << before;
    {
        TOpen open(p);
        TScriptedDialogService dialogs;
        TFMeter_Bus ed(nullptr);
        ed.AfterConstruction();
        ed.FormShow(nullptr);
        ed.TW->SetSelected(ed.NODE_ORIG->Item(0));
        ed.btn_Add_Node->Click();
        ed.TW->SetSelected(ed.NODE_ORIG->Item(0)->Item(0));
        ed.btn_Add_Var->Click();
        EXPECT_TRUE(ed.Is_Change);
        ed.Btn_OK->Click();
        EXPECT_EQ(Texts(dialogs), std::vector<std::string>{});
        EXPECT_EQ(ed.ModalResult(), mrOk);
    }
    const std::string written = p.Dir().read("proj/M_Bus.xml");
    for (const std::string& attributes : {meter, value})
        for (std::size_t at = 0; at < attributes.size();) {
            const std::size_t end = attributes.find('"', attributes.find('"', at) + 1) + 1;
            const std::string one = attributes.substr(at, end - at);
            EXPECT_NE(written.find(" " + one), std::string::npos) << one << " is not written as the file held it";
            at = end + 1;
        }
    EXPECT_TRUE(Update_Device(p) == before) << "the editor's OK changed what Update Device builds";
}

// A number the show named is mended on its page: a check box applied as
// shown (a "Node_State" of 257 shows unchecked) gives the page's value; a
// field that shows the text is refused by the page until the user types a
// number. Until then OK refuses; afterwards it writes the page's values and
// Update Device builds them.
TEST(MBusNumbers, APageAppliedOverANamedNumberMendsIt) {
    Load_Default_Texts();
    TProjectFixture p(10);
    p.Raw_File("M_Bus.xml", MBus_Network_Xml({{"Node_State=\"257\"", {"Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"1\" StoNumber=\"abc\""}}}));
    p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "7"}, {"PROFINET_AUTO_CALC_BYTE", "1"}}));
    const std::string node_state = "\"M_Bus.xml\": node 1 has \"257\" in \"Node_State\", but the converter's field holds 0 to 255";
    const std::string storage = "\"M_Bus.xml\": variable 1 of node 1 has \"abc\" in \"StoNumber\", which its editor refuses: " +
                                std::string(Sto);
    {
        TOpen open(p);
        TScriptedDialogService dialogs;
        TFMeter_Bus ed(nullptr);
        ed.AfterConstruction();
        ed.FormShow(nullptr);
        EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{node_state + "\n" + storage}));
        ed.TW->SetSelected(ed.NODE_ORIG->Item(0));
        EXPECT_FALSE(ed.CB_Node_State->Checked());
        ed.btn_Add_Node->Click();
        ed.Btn_OK->Click();
        EXPECT_EQ(Texts(dialogs), std::vector<std::string>{storage});
        ASSERT_NE(ed.ModalResult(), mrOk) << "OK took what Update Device refuses";
        ed.TW->SetSelected(ed.NODE_ORIG->Item(0)->Item(0));
        EXPECT_EQ(ed.E_Sto_Num->Text(), u"abc");
        ed.btn_Add_Var->Click();
        EXPECT_EQ(Texts(dialogs), std::vector<std::string>{Sto + std::string(" ")});
        ed.E_Sto_Num->SetText(u"5");
        ed.btn_Add_Var->Click();
        ed.Btn_OK->Click();
        EXPECT_EQ(Texts(dialogs), std::vector<std::string>{});
        EXPECT_EQ(ed.ModalResult(), mrOk);
    }
    const std::string written = p.Dir().read("proj/M_Bus.xml");
    EXPECT_NE(written.find(" Node_State=\"0\""), std::string::npos);
    EXPECT_NE(written.find(" StoNumber=\"5\""), std::string::npos);
    ASSERT_EQ(Update_Device(p).find("The image cannot be built"), std::string::npos);
    const std::string bank2 = p.Read_Bin("bank2.bin");
    const std::size_t node = U32_At(bank2, 1);
    EXPECT_EQ(U8_At(bank2, node + 13), 0u);
    EXPECT_EQ(U32_At(bank2, U32_At(bank2, node + 7) + 9), 5u);
}
