#include "shell/MBusFieldRules.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/MBus_Layout.h"
#include "shell/ULanguage.h"

#include <climits>

namespace {

constexpr int Variable_Length_Dim = 7;

// One number of the variable page: its attribute, what the page takes, its
// message, and whether it counts for the value at hand.
struct TVar_Rule {
    const char16_t* Attribute;
    Int64 TMBus_Var_Fields::*Field;
    Int64 Low, High;
    int Text;
    bool (*Counts)(const TMBus_Var_Fields&);
};

bool By_Type(const TMBus_Var_Fields& v) { return v.By_Type; }
bool By_Position(const TMBus_Var_Fields& v) { return !v.By_Type; }
bool Variable_Length(const TMBus_Var_Fields& v) { return v.Dimension == Variable_Length_Dim; }

const TVar_Rule Var_Rules[] = {
    {u"StoNumber", &TMBus_Var_Fields::Storage_Number, 0, 0xFFFFFFFFLL, 783, By_Type},
    {u"Tariff", &TMBus_Var_Fields::Tariff, 0, 0xFFFFF, 784, By_Type},
    {u"Length", &TMBus_Var_Fields::Length, 0, 191, 785, Variable_Length},
    {u"Position", &TMBus_Var_Fields::Position, 1, 100, 786, By_Position},
};

// The attribute's number by the number rule the image and the editor read
// it by; nothing when it is missing or no number.
std::optional<Int64> File_Number(const TXmlNode& e, const char16_t* name) {
    const std::optional<String> text = e.Attribute(name);
    constexpr Int64 No_Number = INT64_MIN;
    const Int64 value = text ? StrToInt64Def(*text, No_Number) : No_Number;
    if (value == No_Number) return std::nullopt;
    return value;
}

// The same, with the editor's reading of a missing value or no number.
Int64 File_Number(const TXmlNode& e, const char16_t* name, Int64 fallback) {
    return File_Number(e, name).value_or(fallback);
}

TMBus_Element_Refusal Refusal(const TXmlNode& e, const TMBus_Field_Fault& fault) {
    return {fault.Attribute, e.Attribute(fault.Attribute).value_or(String()), Trim(Lang_Table[fault.Text])};
}

}  // namespace

Int64 MBus_Stored_Number(const TXmlNode& element, const char16_t* attribute, Int64 missing) {
    return File_Number(element, attribute, missing);
}

std::optional<Int64> MBus_Stored_Whole(const TXmlNode& element, const char16_t* attribute) {
    return File_Number(element, attribute);
}

std::optional<TMBus_Field_Fault> Node_ID_Fault(Int64 id, bool secondary) {
    if (id >= 0 && id <= Max_Node_ID(secondary)) return std::nullopt;
    return TMBus_Field_Fault{secondary ? u"ID_Secondary" : u"ID_Primary", secondary ? 788 : 787};
}

std::optional<TMBus_Field_Fault> Var_Fault(const TMBus_Var_Fields& v) {
    for (const TVar_Rule& r : Var_Rules) {
        const Int64 value = v.*r.Field;
        if (r.Counts(v) && (value < r.Low || value > r.High)) return TMBus_Field_Fault{r.Attribute, r.Text};
    }
    return std::nullopt;
}

std::optional<TMBus_Element_Refusal> Node_Element_Refusal(const TXmlNode& node) {
    // The address kind as the editor and the image read it: the low byte of a 32-bit number.
    const bool secondary = static_cast<Byte>(MBus_Number(node, u"Node_ID_Type", 0)) != 0;
    // An "ID" attribute that holds a number names the address in use.
    const std::optional<Int64> named = File_Number(node, u"ID");
    const Int64 id = named ? *named : File_Number(node, secondary ? u"ID_Secondary" : u"ID_Primary", 1);
    std::optional<TMBus_Field_Fault> fault = Node_ID_Fault(id, secondary);
    if (!fault) return std::nullopt;
    if (named) fault->Attribute = u"ID";
    return Refusal(node, *fault);
}

std::optional<TMBus_Element_Refusal> Var_Element_Refusal(const TXmlNode& variable, bool by_type) {
    TMBus_Var_Fields v;
    v.By_Type = by_type;
    v.Storage_Number = File_Number(variable, u"StoNumber", 0);
    v.Tariff = File_Number(variable, u"Tariff", 0);
    v.Dimension = static_cast<int>(File_Number(variable, u"Dim", 0));
    v.Length = File_Number(variable, u"Length", 0);
    v.Position = File_Number(variable, u"Position", 1);
    const std::optional<TMBus_Field_Fault> fault = Var_Fault(v);
    if (!fault) return std::nullopt;
    return Refusal(variable, *fault);
}

std::vector<TMBus_Stored_Refusal> MBus_Stored_Refusals(const TXmlNode& root) {
    std::vector<TMBus_Stored_Refusal> refusals;
    int node = 0;
    for (const TXmlNode& meter : root.Children()) {
        ++node;
        if (!MBus_Node_Enabled(meter)) continue;
        // The list type as the converter keeps it: the number's low byte.
        const bool by_type = static_cast<Byte>(MBus_Number(meter, u"Var_List_Type", 0)) == 0;
        bool polled = false;
        int variable = 0;
        for (const TXmlNode& value : meter.Children()) {
            ++variable;
            if (!MBus_Value_Enabled(value)) continue;
            polled = true;
            if (const auto why = Var_Element_Refusal(value, by_type)) refusals.push_back({node, variable, *why});
        }
        // A meter without an enabled value is not polled: its address goes nowhere.
        if (!polled) continue;
        if (const auto why = Node_Element_Refusal(meter)) refusals.push_back({node, 0, *why});
    }
    return refusals;
}

String MBus_Stored_Refusal_Text(const TMBus_Stored_Refusal& r, const String& fileName) {
    constexpr int Has_Refused_Text = 1091, Node_Text = 1093, Variable_Text = 1146;
    const String why = Lang_Message(Has_Refused_Text, {r.Why.Attribute, r.Why.Value, r.Why.Message});
    if (r.Variable == 0) return Lang_Message(Node_Text, {fileName, IntToStr(r.Node), why});
    return Lang_Message(Variable_Text, {fileName, IntToStr(r.Variable), IntToStr(r.Node), why});
}
