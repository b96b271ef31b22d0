// The bytes an M-Bus network uses in the converter's process image go through
// three doors: the network editor (its count, written to "PROFINET_NB_OUT"
// when automatic counting is on), the general-parameters form (its count of
// "M_Bus.xml" with automatic counting on) and "Update Device" (the image
// places every value). Each door's count must be where the image actually
// places the last value, and the image must place each value where the
// Parts' tables of value kinds put it: the expected places are worked out
// here from those tables, never from the code's own layout.
#include "MBusImageFixture.h"
#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "mbus/MBusNetwork.h"
#include "mbus/UMeter_Bus.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The open project as the editor and the form find it in the globals.
class TOpenProject {
public:
    explicit TOpenProject(const TProjectFixture& p) {
        const TImageSources s = p.Sources();
        saved_ = {Model_Code, Project_Dir, Path_M_Bus, Path_ParGen};
        Model_Code = s.Model_Code;
        Project_Dir = s.Project_Dir;
        Path_M_Bus = s.Path_M_Bus;
        Path_ParGen = s.Path_ParGen;
    }
    ~TOpenProject() {
        Model_Code = saved_.Model;
        Project_Dir = saved_.Dir;
        Path_M_Bus = saved_.MBus;
        Path_ParGen = saved_.ParGen;
    }

private:
    struct {
        int Model;
        String Dir, MBus, ParGen;
    } saved_;
};

// The network editor shown on the project; OK pressed when asked. Its count,
// and what OK left in "PROFINET_NB_OUT" (empty when it did not close).
struct TEditorDoor {
    int Count = 0;
    bool Closed = false;
};
TEditorDoor Editor(const TProjectFixture& p, bool ok) {
    TOpenProject open(p);
    TScriptedDialogService dialogs;
    TFMeter_Bus ed(nullptr);
    ed.AfterConstruction();
    ed.FormShow(nullptr);
    TEditorDoor door;
    door.Count = ed.Calcola_Byte_Usati();
    if (ok) {
        ed.Btn_OK->Click();
        door.Closed = ed.ModalResult() == mrOk;
        EXPECT_TRUE(dialogs.Shown.empty()) << StringToUtf8(dialogs.Shown.empty() ? String() : dialogs.Shown[0].Text);
    }
    return door;
}

std::unique_ptr<TParGenLogic> Form(const TProjectFixture& p, std::vector<String>* shown = nullptr) {
    const TImageSources s = p.Sources();
    auto form = std::make_unique<TParGenLogic>();
    form->Project = TParGenProject{s.Model_Code, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                   s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
    form->Show_Error = [shown](const String& m) {
        if (shown) shown->push_back(m);
    };
    form->FormCreate();
    EXPECT_TRUE(form->FormShow());
    return form;
}

// Where the image places the network: the byte after the last value placed
// in the process image, read from the node and variable entries of
// "bank2.bin" (network image from position 1; node entries of 23 bytes,
// variable entries of 26, 27 for model 21). The node state takes 1 byte and
// the identification number 4, 3 and 8 in model 21's fixed map.
int Placed_End(const std::string& bank2, int model, bool fixedMap) {
    const std::size_t first_node = U32_At(bank2, 1);
    if (U32_At(bank2, 5) == first_node) return 0;  // no node entry
    const std::size_t first_var = U32_At(bank2, first_node + 7);
    const std::size_t nodes = (first_var - first_node) / 23;
    const std::size_t var_size = model == 21 ? 27 : 26;
    std::size_t end = 0;
    for (std::size_t n = 0; n < nodes; ++n) {
        const std::size_t at = first_node + 23 * n;
        if (U8_At(bank2, at + 13) == 1) end = std::max<std::size_t>(end, U16_At(bank2, at + 14) + (fixedMap ? 3 : 1));
        if (U8_At(bank2, at + 16) == 1) end = std::max<std::size_t>(end, U16_At(bank2, at + 17) + (fixedMap ? 8 : 4));
        const std::size_t vars = U16_At(bank2, at + 5), vpos = U32_At(bank2, at + 7);
        for (std::size_t v = 0; v < vars; ++v) {
            const std::size_t e = vpos + var_size * v;
            end = std::max<std::size_t>(end, U16_At(bank2, e + 6) + (U8_At(bank2, e + 5) == 1 ? 1 : 0));
        }
    }
    return static_cast<int>(end);
}

// "Update Device" on the project: where its values end, and the data area it gives them.
struct TImageDoor {
    int Placed_End = 0;
    std::uint32_t Data_Size = 0;
};
TImageDoor Image(const TProjectFixture& p, int model, bool fixedMap) {
    TImageDoor door;
    std::string message = "(no error)";
    try {
        Build_And_Write(p);
    } catch (const Exception& e) {
        message = StringToUtf8(e.Message());
    }
    EXPECT_EQ(message, "(no error)");
    if (message != "(no error)") return door;
    door.Placed_End = Placed_End(p.Read_Bin("bank2.bin"), model, fixedMap);
    door.Data_Size = U32_At(p.Read_Bin("bank.bin"), 120);
    return door;
}

std::unique_ptr<TNodo> Meter(int id, Byte nodeState, Byte ident, Byte listType = 0) {
    auto n = std::make_unique<TNodo>();
    n->Enable = true;
    n->Description = u"meter " + IntToStr(id);
    n->Node_ID_Primary = id;
    n->Node_ID_Secondary = 1;
    n->Node_State = nodeState;
    n->Ident_Num = ident;
    n->Var_List_Type = listType;
    return n;
}

std::unique_ptr<TVariabile> Value(int type, int dim) {
    auto v = std::make_unique<TVariabile>();
    v->Enable = true;
    v->Description = u"value";
    v->Type_Of_Data = type;
    v->Dimension = dim;
    v->Position = 1;
    return v;
}

// ---------------------------------------------------------------------------
// The process image as the Parts lay it out, written here from their tables
// of value kinds (never from the code that places the values).

// Bytes of a value by its data size code "Dim" 0..6; 7 takes its Length,
// any other code 2.
constexpr int Part_Dim_Bytes[] = {1, 2, 4, 8, 3, 6, 4};
constexpr int Part_Unknown_Dim_Bytes = 2;
constexpr int Part_Time_Point = 20, Part_Time_Point_Registers = 6, Part_Whole_32 = 4;
constexpr int Part_Node_State = 1, Part_Ident = 4;
// Model 21's fixed SNMP map: fixed slots, no scale byte.
constexpr int Part_Fixed_Node_State = 3, Part_Fixed_Ident = 8, Part_Fixed_Value = 20;
// "Single Slave Mode": every meter starts at 4.
constexpr int Part_Single_Slave_Start = 4;

// A hand-written attribute: its text as "M_Bus.xml" holds it (nullptr: the
// attribute is missing) and what it means to the converter.
struct TSpelling {
    const char* Text;
    int Meaning;
};
// "Enable_Node": a meter is in use when the attribute is missing or reads
// as the number 1 (leading blanks, a sign and leading zeros allowed).
const TSpelling Node_Enables[] = {{nullptr, 1}, {"1", 1}, {" 1", 1}, {"01", 1}, {"+1", 1}, {"1", 1},
                                  {"0", 0},     {"2", 0}, {"", 0},   {"Y", 0},  {"1 ", 0}};
// "Node_State", "Ident_Num": placed when the number is 1 (a number past
// the converter's byte, or a text that is no number, is refused at every
// door: MBusNumbers).
const TSpelling Node_Flags[] = {{nullptr, 0}, {"1", 1}, {" 1", 1}, {"01", 1}, {"1", 1},
                                {"0", 0},     {"2", 0}, {"+1", 1}, {"255", 0}};
// A value's "Enable" and its options: on for "1" alone.
const TSpelling Value_Flags[] = {{"1", 1}, {"1", 1}, {"1", 1}, {nullptr, 0}, {"0", 0},
                                 {" 1", 0}, {"Y", 0}, {"2", 0}, {"", 0}};
const TSpelling Options[] = {{nullptr, 0}, {"0", 0}, {"1", 1}, {"1", 1}, {" 1", 0}, {"Y", 0}};
// "Type", "Dim", "Length": numbers by the number rule.
const TSpelling Types[] = {{"20", 20}, {" 20", 20}, {"020", 20}, {"0", 0}, {"5", 5}, {"21", 21}, {"65535", 65535}};
const TSpelling Dims[] = {{"0", 0}, {"1", 1},  {"2", 2}, {"3", 3},   {"4", 4},     {"5", 5},
                          {"6", 6}, {" 2", 2}, {"7", 7}, {" 7", 7}, {"255", 255}, {"9", 9}};
const TSpelling Lengths[] = {{nullptr, 0}, {"0", 0}, {"5", 5}, {" 5", 5}, {"17", 17}, {"30", 30}};

// "Var_List_Type": 0 reads by type, any other number of its byte by position.
const TSpelling List_Types[] = {{nullptr, 0}, {"0", 0}, {"1", 1}, {" 1", 1}, {"2", 1}};
// "StoNumber" and "Tariff" as the converter gets them: the number's low 32
// bits, 0 when missing or no number. A meter read by type holds what its
// page takes; one read by position hides them, and holds anything.
struct TNumber_Spelling {
    const char* Text;
    std::uint32_t Meaning;
};
const TNumber_Spelling Shown_Storage[] = {{nullptr, 0}, {"0", 0}, {" 7", 7}, {"4294967295", 0xFFFFFFFFu}};
const TNumber_Spelling Shown_Tariffs[] = {{nullptr, 0}, {"0", 0}, {" 12", 12}, {"1048575", 0xFFFFFu}};
const TNumber_Spelling Hidden_Storage[] = {{"4294967296", 0},          {"-1", 0xFFFFFFFFu}, {"2147483648", 0x80000000u},
                                           {"99999999999", 0x4876E7FFu}, {"x7", 7},          {"4294967295", 0xFFFFFFFFu}};
const TNumber_Spelling Hidden_Tariffs[] = {{"4294967297", 1}, {"-2", 0xFFFFFFFEu}, {"1048576", 0x100000u}, {"0", 0}};

struct TGen_Value {
    TSpelling Enable, Type, Dim, Length, Scale, TP_Mod_Regs, ForceInteger32, Conv_Float;
    bool Has_Desc = true;
    TNumber_Spelling Storage{nullptr, 0}, Tariff{nullptr, 0};
};
struct TGen_Meter {
    int ID = 1;
    bool Has_Desc = true;
    TSpelling Enable, Node_State, Ident_Num;
    TSpelling List_Type{nullptr, 0};
    std::vector<TGen_Value> Values;
};

struct TSetting {
    int Model;
    const char* Working_Mode;  // model 10
    const char* Counting;      // model 10: PROFINET_AUTO_CALC_BYTE
    const char* Map;           // model 21: SNMP_MAP
};
bool Fixed_Map(const TSetting& s) { return s.Model == 21 && std::string(s.Map) == "FIXED"; }
bool Variable_Map(const TSetting& s) { return s.Model == 21 && std::string(s.Map) == "VARIABLE"; }
bool Single_Slave(const TSetting& s) { return s.Model == 10 && std::string(s.Working_Mode) == "1"; }
bool Counting(const TSetting& s) { return s.Model == 10 && std::string(s.Counting) == "1"; }

std::string Attribute(const char* name, const TSpelling& s) {
    return s.Text ? std::string(" ") + name + "=\"" + s.Text + "\"" : std::string();
}
std::string Attribute(const char* name, const TNumber_Spelling& s) {
    return s.Text ? std::string(" ") + name + "=\"" + s.Text + "\"" : std::string();
}
std::string Desc(const char* name, bool has, const std::string& text) {
    return has ? std::string(" ") + name + "=\"" + text + "\"" : std::string();
}
std::string Meter_Desc(const TGen_Meter& m) { return "meter" + std::to_string(m.ID); }
std::string Value_Desc(const TGen_Meter& m, std::size_t v) { return "v" + std::to_string(m.ID) + "_" + std::to_string(v); }

std::string Network_Xml(const std::vector<TGen_Meter>& meters) {
    std::string xml = "<M-Bus_Network>";
    for (const TGen_Meter& m : meters) {
        xml += "<Nodo ID_Primary=\"" + std::to_string(m.ID) + "\"" + Desc("Descrizione", m.Has_Desc, Meter_Desc(m)) +
               Attribute("Enable_Node", m.Enable) + Attribute("Node_State", m.Node_State) +
               Attribute("Ident_Num", m.Ident_Num) + Attribute("Var_List_Type", m.List_Type) + ">";
        for (std::size_t i = 0; i < m.Values.size(); ++i) {
            const TGen_Value& v = m.Values[i];
            xml += "<Variabile Fun_Field=\"0\"" + Desc("Desc", v.Has_Desc, Value_Desc(m, i)) +
                   Attribute("Enable", v.Enable) + Attribute("Type", v.Type) + Attribute("Dim", v.Dim) +
                   Attribute("Length", v.Length) + Attribute("Scale", v.Scale) +
                   Attribute("TP_Mod_Regs", v.TP_Mod_Regs) + Attribute("ForceInteger32", v.ForceInteger32) +
                   Attribute("Conv_Float", v.Conv_Float) + Attribute("StoNumber", v.Storage) +
                   Attribute("Tariff", v.Tariff) + "/>";
        }
        xml += "</Nodo>";
    }
    return xml + "</M-Bus_Network>\r\n<!--SW_VERSION = 1.308-->\r\n";
}

// Where the Parts place one meter's values.
struct TExpected_Value {
    std::string Desc;
    int Start, End;
    bool Scaled;
};
struct TExpected_Meter {
    int ID = 0;
    std::string Desc;
    int Node_State = -1, Ident_Num = -1;  // -1: not placed
    int Node_State_End = 0, Ident_End = 0;
    std::vector<TExpected_Value> Values;
};

int Part_Value_Bytes(const TGen_Value& v, const TSetting& s) {
    if (Fixed_Map(s)) return Part_Fixed_Value;
    if (v.Type.Meaning == Part_Time_Point && v.TP_Mod_Regs.Meaning) return Part_Time_Point_Registers;
    // The float conversion is read on model 21's variable map alone.
    if (v.ForceInteger32.Meaning || (v.Conv_Float.Meaning && Variable_Map(s))) return Part_Whole_32;
    const int dim = v.Dim.Meaning;
    if (dim >= 0 && dim < 7) return Part_Dim_Bytes[dim];
    if (dim == 7) return v.Length.Meaning;
    return Part_Unknown_Dim_Bytes;
}

// The meters the image places, in file order: in use, with an enabled value.
std::vector<TExpected_Meter> Part_Places(const std::vector<TGen_Meter>& meters, const TSetting& s) {
    const bool fixed = Fixed_Map(s);
    std::vector<TExpected_Meter> placed;
    int offset = 0;
    for (const TGen_Meter& m : meters) {
        const bool any =
            std::any_of(m.Values.begin(), m.Values.end(), [](const TGen_Value& v) { return v.Enable.Meaning != 0; });
        if (!m.Enable.Meaning || !any) continue;
        if (Single_Slave(s)) offset = Part_Single_Slave_Start;
        TExpected_Meter e;
        e.ID = m.ID;
        e.Desc = m.Has_Desc ? Meter_Desc(m) : std::string();
        if (m.Node_State.Meaning) {
            e.Node_State = offset;
            offset += fixed ? Part_Fixed_Node_State : Part_Node_State;
            e.Node_State_End = offset;
        }
        if (m.Ident_Num.Meaning) {
            e.Ident_Num = offset;
            offset += fixed ? Part_Fixed_Ident : Part_Ident;
            e.Ident_End = offset;
        }
        for (std::size_t i = 0; i < m.Values.size(); ++i) {
            const TGen_Value& v = m.Values[i];
            if (!v.Enable.Meaning) continue;
            // The scale byte is never read on model 21.
            const bool scaled = v.Scale.Meaning && s.Model != 21;
            const int end = offset + Part_Value_Bytes(v, s);
            e.Values.push_back({v.Has_Desc ? Value_Desc(m, i) : std::string(), offset, end, scaled});
            offset = end + (scaled ? 1 : 0);
        }
        placed.push_back(std::move(e));
    }
    return placed;
}

// The data area: the byte after the last one placed; 1 when nothing is.
int Part_Data_Bytes(const std::vector<TExpected_Meter>& placed) {
    int end = 1;
    for (const TExpected_Meter& m : placed) {
        end = std::max({end, m.Node_State_End, m.Ident_End});
        for (const TExpected_Value& v : m.Values) end = std::max(end, v.End + (v.Scaled ? 1 : 0));
    }
    return end;
}

std::vector<std::string> Part_Address_Map(const std::vector<TExpected_Meter>& placed) {
    std::vector<std::string> lines{"ID Node; Node Description; Variable Description; Position; Length;"};
    auto line = [&](const TExpected_Meter& m, const std::string& what, int start, int end) {
        lines.push_back(std::to_string(m.ID) + "; " + m.Desc + "; " + what + "; " + std::to_string(start) + "; " +
                        std::to_string(end - start) + ";");
    };
    for (const TExpected_Meter& m : placed) {
        if (m.Node_State >= 0) line(m, "Node State", m.Node_State, m.Node_State_End);
        if (m.Ident_Num >= 0) line(m, "Identification Number", m.Ident_Num, m.Ident_End);
        for (const TExpected_Value& v : m.Values) {
            line(m, v.Desc, v.Start, v.End);
            if (v.Scaled) line(m, "Scale - " + v.Desc, v.End, v.End + 1);
        }
    }
    return lines;
}

// The places the image gave, read from the node and variable entries of
// "bank2.bin" (network image from position 1; node entries of 23 bytes,
// variable entries of 26, 27 for model 21), as one line to compare.
std::string Image_Places(const std::string& bank2, int model) {
    std::string t;
    const std::size_t first_node = U32_At(bank2, 1);
    if (U32_At(bank2, 5) == first_node) return t;  // no node entry
    const std::size_t first_var = U32_At(bank2, first_node + 7);
    const std::size_t nodes = (first_var - first_node) / 23;
    const std::size_t var_size = model == 21 ? 27 : 26;
    for (std::size_t n = 0; n < nodes; ++n) {
        const std::size_t at = first_node + 23 * n;
        t += "[" + std::to_string(U8_At(bank2, at + 4));  // the address's low byte
        t += " ns " + (U8_At(bank2, at + 13) == 1 ? std::to_string(U16_At(bank2, at + 14)) : std::string("-"));
        t += " in " + (U8_At(bank2, at + 16) == 1 ? std::to_string(U16_At(bank2, at + 17)) : std::string("-"));
        const std::size_t vars = U16_At(bank2, at + 5), vpos = U32_At(bank2, at + 7);
        for (std::size_t v = 0; v < vars; ++v) {
            const std::size_t e = vpos + var_size * v;
            t += " " + std::to_string(U16_At(bank2, e + 3)) + "-" + std::to_string(U16_At(bank2, e + 6)) +
                 (U8_At(bank2, e + 5) == 1 ? "s" : "");
        }
        t += "]";
    }
    return t;
}

std::string Places_Text(const std::vector<TExpected_Meter>& meters) {
    std::string t;
    for (const TExpected_Meter& m : meters) {
        t += "[" + std::to_string(m.ID);
        t += " ns " + (m.Node_State >= 0 ? std::to_string(m.Node_State) : std::string("-"));
        t += " in " + (m.Ident_Num >= 0 ? std::to_string(m.Ident_Num) : std::string("-"));
        for (const TExpected_Value& v : m.Values)
            t += " " + std::to_string(v.Start) + "-" + std::to_string(v.End) + (v.Scaled ? "s" : "");
        t += "]";
    }
    return t;
}

// The storage number and tariff of each value the image places, in order,
// as the generated meters hold them for the converter.
std::string Part_Numbers(const std::vector<TGen_Meter>& meters) {
    std::string t;
    for (const TGen_Meter& m : meters) {
        const bool any =
            std::any_of(m.Values.begin(), m.Values.end(), [](const TGen_Value& v) { return v.Enable.Meaning != 0; });
        if (!m.Enable.Meaning || !any) continue;
        for (const TGen_Value& v : m.Values)
            if (v.Enable.Meaning) t += " " + std::to_string(v.Storage.Meaning) + "/" + std::to_string(v.Tariff.Meaning);
    }
    return t;
}

// The same read from the variable entries of "bank2.bin" (storage number at
// +9, tariff at +13).
std::string Image_Numbers(const std::string& bank2, int model) {
    std::string t;
    const std::size_t first_node = U32_At(bank2, 1);
    if (U32_At(bank2, 5) == first_node) return t;
    const std::size_t first_var = U32_At(bank2, first_node + 7);
    const std::size_t nodes = (first_var - first_node) / 23;
    const std::size_t var_size = model == 21 ? 27 : 26;
    for (std::size_t n = 0; n < nodes; ++n) {
        const std::size_t at = first_node + 23 * n;
        const std::size_t vars = U16_At(bank2, at + 5), vpos = U32_At(bank2, at + 7);
        for (std::size_t v = 0; v < vars; ++v)
            t += " " + std::to_string(U32_At(bank2, vpos + var_size * v + 9)) + "/" +
                 std::to_string(U32_At(bank2, vpos + var_size * v + 13));
    }
    return t;
}

// Each meter's list type and its values' storage numbers and tariffs, drawn
// from numbers (apart from the draws of the meters themselves).
void Generate_Numbers(std::vector<TGen_Meter>& meters, std::mt19937& numbers) {
    auto pick = [&numbers](const auto& table) { return table[numbers() % std::size(table)]; };
    for (TGen_Meter& m : meters) {
        m.List_Type = pick(List_Types);
        for (TGen_Value& v : m.Values) {
            v.Storage = m.List_Type.Meaning ? pick(Hidden_Storage) : pick(Shown_Storage);
            v.Tariff = m.List_Type.Meaning ? pick(Hidden_Tariffs) : pick(Shown_Tariffs);
        }
    }
}

// Up to eight meters of up to nine values each: a network's doors cost
// about as much whatever it holds, so each network carries many of the
// tables' cases.
std::vector<TGen_Meter> Generated_Meters(std::mt19937& rng) {
    auto pick = [&rng](const auto& table) { return table[rng() % std::size(table)]; };
    std::vector<TGen_Meter> meters;
    const int count = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < count; ++i) {
        TGen_Meter m;
        m.ID = i + 1;
        m.Has_Desc = rng() % 6 != 0;
        m.Enable = pick(Node_Enables);
        m.Node_State = pick(Node_Flags);
        m.Ident_Num = pick(Node_Flags);
        const int values = static_cast<int>(rng() % 10);
        for (int j = 0; j < values; ++j) {
            TGen_Value v{pick(Value_Flags), pick(Types),   pick(Dims),    pick(Lengths),
                         pick(Options),     pick(Options), pick(Options), pick(Options)};
            v.Has_Desc = rng() % 6 != 0;
            m.Values.push_back(v);
        }
        meters.push_back(std::move(m));
    }
    return meters;
}

// A count the network has outgrown or never had, as a copied project or an
// import followed by Cancel leaves it.
const char* const Stale_Counts[] = {"2", "10", "1439", "abc", " 7", "99999999999"};

TKeys Settings_Keys(const TSetting& s, const char* stored) {
    if (s.Model == 21) return MBus_ParGen({{"SNMP_MAP", s.Map}});
    return MBus_ParGen(
        {{"PROFINET_NB_OUT", stored}, {"PROFINET_AUTO_CALC_BYTE", s.Counting}, {"Working_mode", s.Working_Mode}});
}

// The bank files of "Update Device", or its message.
std::string Banks(const TProjectFixture& p) {
    try {
        Build_And_Write(p);
    } catch (const Exception& e) {
        return "refused: " + StringToUtf8(e.Message());
    }
    std::string all;
    for (const char* name : {"bank.bin", "bank1.bin", "bank2.bin", "bank3.bin"}) all += p.Read_Bin(name) + "|";
    return all;
}

}  // namespace

const TSetting Byte_Count_Settings[] = {
    {10, "0", "1", ""}, {10, "0", "0", ""}, {10, "1", "0", ""}, {21, "", "", "FIXED"}, {21, "", "", "VARIABLE"},
};

class MBusByteCountSetting : public ::testing::TestWithParam<std::size_t> {};

// Every door places and counts the network where the Parts' tables of value
// kinds put it, over generated hand-written networks (spellings of the flags
// and numbers, missing attributes and descriptions, disabled meters and
// values, meters without enabled values) for both models and their settings,
// stale stored counts included: the image's placement and data area, the
// editor's count and address map, the form's count; and the editor's OK
// without a change leaves the image byte for byte as it was. One case a
// setting, each of its own networks.
TEST_P(MBusByteCountSetting, EveryDoorPlacesAndCountsWhereThePartsTablesPutTheValues) {
    Load_Default_Texts();
    const TSetting& s = Byte_Count_Settings[GetParam()];
    std::mt19937 rng(20261213 + 2 * unsigned(GetParam()));
    std::mt19937 numbers(20261214 + 2 * unsigned(GetParam()));
    {
        for (int round = 0; round < 12; ++round) {
            std::vector<TGen_Meter> meters = Generated_Meters(rng);
            Generate_Numbers(meters, numbers);
            const char* stored = Counting(s) ? Stale_Counts[rng() % std::size(Stale_Counts)] : "1439";
            const std::string xml = Network_Xml(meters);
            SCOPED_TRACE("model " + std::to_string(s.Model) + " mode " + s.Working_Mode + " counting " + s.Counting +
                         " map " + s.Map + " stored " + stored + " round " + std::to_string(round) + "\n" + xml);
            const std::vector<TExpected_Meter> expected = Part_Places(meters, s);
            const int bytes = Part_Data_Bytes(expected);

            TProjectFixture p(s.Model);
            p.Raw_File("M_Bus.xml", xml);
            p.ParGen(Settings_Keys(s, stored));

            // "Update Device" on the files as they stand.
            const std::string before = Banks(p);
            ASSERT_EQ(before.rfind("refused", 0), std::string::npos) << before;
            EXPECT_EQ(Image_Places(p.Read_Bin("bank2.bin"), s.Model), Places_Text(expected));
            EXPECT_EQ(Image_Numbers(p.Read_Bin("bank2.bin"), s.Model), Part_Numbers(meters));
            const int dataArea = s.Model == 21 ? 1024 : Counting(s) ? bytes : 1439;
            EXPECT_EQ(U32_At(p.Read_Bin("bank.bin"), 120), static_cast<std::uint32_t>(dataArea));

            // The form: with automatic counting the count it shows and writes.
            auto form = Form(p);
            EXPECT_EQ(form->Calcolate_Byte_Used_in_MBus_Configuration(), bytes);
            if (Counting(s)) {
                EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, IntToStr(bytes));
            }

            // The editor: its count, its address map, and OK without a change.
            {
                TOpenProject open(p);
                TScriptedDialogService dialogs;
                TFMeter_Bus ed(nullptr);
                ed.AfterConstruction();
                ed.FormShow(nullptr);
                EXPECT_EQ(ed.Calcola_Byte_Usati(), bytes);
                std::vector<std::string> lines;
                for (const String& l : Address_Map_Lines(ed.Nodi_List, ed.Layout_Rules()))
                    lines.push_back(StringToUtf8(l));
                EXPECT_EQ(lines, Part_Address_Map(expected));
                ed.Btn_OK->Click();
                EXPECT_EQ(ed.ModalResult(), mrOk);
                EXPECT_TRUE(dialogs.Shown.empty())
                    << StringToUtf8(dialogs.Shown.empty() ? String() : dialogs.Shown[0].Text);
            }
            if (Counting(s)) {
                EXPECT_NE(p.Dir().read("proj/ParGen.xml").find("<PROFINET_NB_OUT>" + std::to_string(bytes) + "<"),
                          std::string::npos);
            }
            EXPECT_TRUE(Banks(p) == before) << "the editor's OK changed the image";

            // The editor's own file: a second OK without a change leaves every file as it was.
            const std::string network = p.Dir().read("proj/M_Bus.xml"), general = p.Dir().read("proj/ParGen.xml");
            {
                TOpenProject open(p);
                TScriptedDialogService dialogs;
                TFMeter_Bus ed(nullptr);
                ed.AfterConstruction();
                ed.FormShow(nullptr);
                ed.Btn_OK->Click();
                EXPECT_EQ(ed.ModalResult(), mrOk);
            }
            EXPECT_TRUE(p.Dir().read("proj/M_Bus.xml") == network) << "the editor's OK changed its own file";
            EXPECT_TRUE(p.Dir().read("proj/ParGen.xml") == general) << "the editor's OK changed \"ParGen.xml\"";
            EXPECT_TRUE(Banks(p) == before) << "the editor's second OK changed the image";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MBusByteCount, MBusByteCountSetting,
                         ::testing::Range(std::size_t(0), std::size(Byte_Count_Settings)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             const TSetting& s = Byte_Count_Settings[info.param];
                             return s.Model == 10 ? "Model_10_mode_" + std::string(s.Working_Mode) + "_counting_" +
                                                        std::string(s.Counting)
                                                  : "Model_21_" + std::string(s.Map);
                         });

// An ordinary network saved by the editor: an identification number (4
// bytes), a time point of 48 bits read as registers (6) and a 16-bit value
// forced to 32 bits (4) end at byte 14. The editor writes 14, the form shows
// and writes 14 without a word of change, and the image's data area holds
// the 14 bytes its values take.
TEST(MBusByteCount, AForcedValueAndATimePointReadAsRegistersKeepTheirBytes) {
    Load_Default_Texts();
    TProjectFixture p(10);
    TNodi_List net;
    net.push_back(Meter(1, 0, 1));
    auto time = Value(20, 5);
    time->TP_Mod_Regs = true;
    auto forced = Value(0, 1);
    forced->ForceInteger32 = true;
    net[0]->Var_List.push_back(std::move(time));
    net[0]->Var_List.push_back(std::move(forced));
    Write_MBus_Network(p.Sources().Path_M_Bus, 10, net);
    p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "1439"}, {"PROFINET_AUTO_CALC_BYTE", "1"}, {"Working_mode", "0"}}));

    const TEditorDoor editor = Editor(p, true);
    EXPECT_EQ(editor.Count, 14);
    ASSERT_TRUE(editor.Closed);
    EXPECT_NE(p.Dir().read("proj/ParGen.xml").find("<PROFINET_NB_OUT>14<"), std::string::npos);

    TOpenProject open(p);  // the form's OK writes the open model's file
    std::vector<String> shown;
    auto form = Form(p, &shown);
    EXPECT_EQ(shown, std::vector<String>{}) << "the form changes nothing of the count";
    EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, u"14");
    ASSERT_TRUE(form->Btn_OK_Click());
    EXPECT_EQ(TParGenFile::Load(p.Sources().Path_ParGen).Raw(u"PROFINET_NB_OUT"), std::optional<String>(u"14"));

    const TImageDoor image = Image(p, 10, false);
    EXPECT_EQ(image.Placed_End, 14);
    EXPECT_EQ(image.Data_Size, 14u);
}

// The counting flag is read by the number rule at every door: the form
// ticks its box and shows the network's count, "Update Device" builds the
// data area of the network's 1337 bytes in place of the stored 100, and the
// editor's OK writes the count without a word; with counting off the
// stored 100 holds, and the editor warns that the network uses more.
TEST(MBusByteCount, EveryDoorReadsTheCountingFlagByTheNumberRule) {
    Load_Default_Texts();
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"1", true},  {"01", true},  {" 1", true}, {"+1", true}, {"$1", true}, {"0", false},
        {"", false},  {"2", false},  {"x", false}, {"1 ", false}, {"-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        TProjectFixture p(10);
        TNodi_List net;
        net.push_back(Meter(1, 0, 0));
        for (int i = 0; i < 7; ++i) {
            auto v = Value(0, 7);
            v->Length = 191;
            net[0]->Var_List.push_back(std::move(v));
        }
        Write_MBus_Network(p.Sources().Path_M_Bus, 10, net);
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "100"}, {"PROFINET_AUTO_CALC_BYTE", c.text}}));

        auto form = Form(p);
        EXPECT_EQ(form->C(u"CB_Auto_Calc_Bytes").Checked, c.on);
        EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, c.on ? u"1337" : u"100");

        const TImageDoor image = Image(p, 10, false);
        EXPECT_EQ(image.Placed_End, 1337);
        EXPECT_EQ(image.Data_Size, c.on ? 1337u : 100u);

        TOpenProject open(p);
        EXPECT_EQ(Read_MBus_ParGen(Path_ParGen, 10).Auto_Calc_Byte_Used, c.on);
        TScriptedDialogService dialogs;
        TFMeter_Bus ed(nullptr);
        ed.AfterConstruction();
        ed.FormShow(nullptr);
        ed.Btn_OK->Click();
        EXPECT_EQ(ed.ModalResult(), mrOk);
        if (c.on) {
            EXPECT_TRUE(dialogs.Shown.empty());
            EXPECT_EQ(TParGenFile::Load(Path_ParGen).Raw(u"PROFINET_NB_OUT"), std::optional<String>(u"1337"));
        } else {
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, Lang_Table[860] + u" (100)");
        }
    }
}
