#include "shell/MBusFieldRules.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Field_Range.h"
#include "shell/Globals.h"
#include "shell/MBus_Layout.h"
#include "shell/ULanguage.h"

#include <climits>
#include <span>
#include <string_view>

namespace {

constexpr int Variable_Length_Dim = 7;
constexpr int SNMP_Model = 21, Variable_Map = 1;

// The digits of a number spelling by the framework's rule, however many.
struct TSpelling {
    bool Negative = false;
    unsigned Base = 10;
    std::u16string_view Digits;
};

int Digit_Of(Char c, unsigned base) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

std::optional<TSpelling> Spelling_Of(const String& text) {
    TSpelling s;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == u' ') ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) s.Negative = text[i++] == u'-';
    if (i < n && text[i] == u'$') {
        s.Base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        s.Base = 16;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        s.Base = 16;
        ++i;
    }
    if (i >= n) return std::nullopt;
    s.Digits = std::u16string_view(text).substr(i);
    for (const Char c : s.Digits)
        if (Digit_Of(c, s.Base) < 0) return std::nullopt;
    return s;
}

// The low byte of a number of any length: its remainder by 256, negated
// for a negative one, as the converter's byte holds it.
Byte Low_Byte_Of(const TSpelling& s) {
    unsigned rest = 0;
    for (const Char c : s.Digits) rest = (rest * s.Base + static_cast<unsigned>(Digit_Of(c, s.Base))) % 256;
    return static_cast<Byte>(s.Negative ? (256 - rest) % 256 : rest);
}

// How an attribute's number reaches its field.
enum class TReading {
    Whole_64,  // the 64-bit number: the pages judge it, the converter keeps its low bits
    In_Field,  // a number within the converter's field
    Low_Byte,  // the low byte of any number, as the converter's byte keeps it
};

struct TNumber_Attribute {
    const char16_t* Attribute;
    TReading Reading;
    TField_Range Field;
    Int64 Missing;  // what the readers take for a missing attribute
};

constexpr TField_Range Any_64{INT64_MIN, INT64_MAX};

// Every number of the file. "Cut_After" is the index of the frame count:
// without one the converter reads every frame, the last choice, 249.
const TNumber_Attribute Number_Attributes[] = {
    {u"ID", TReading::Whole_64, Any_64, 1},
    {u"ID_Primary", TReading::Whole_64, Any_64, 1},
    {u"ID_Secondary", TReading::Whole_64, Any_64, 1},
    {u"Node_ID_Type", TReading::Low_Byte, Any_64, 0},
    {u"Send_SND_NKE", TReading::In_Field, U8_Field, 0},
    {u"Reset_App", TReading::In_Field, U8_Field, 0},
    {u"Node_State", TReading::In_Field, U8_Field, 0},
    {u"Ident_Num", TReading::In_Field, U8_Field, 0},
    {u"BCDtoINT_IN", TReading::In_Field, U8_Field, 0},
    {u"Swap_IN", TReading::In_Field, U8_Field, 0},
    {u"Var_List_Type", TReading::In_Field, U8_Field, 0},
    {u"Cut_After", TReading::Low_Byte, Any_64, 249},
    {u"NS_Timer", TReading::In_Field, U32_Field, 0},
    {u"IN_Timer", TReading::In_Field, U32_Field, 0},
    {u"Unit", TReading::In_Field, U8_Field, 0},
    {u"StoNumber", TReading::Whole_64, Any_64, 0},
    {u"Tariff", TReading::Whole_64, Any_64, 0},
    {u"VIFE", TReading::In_Field, U8_Field, 0},
    {u"Length", TReading::Whole_64, Any_64, 0},
    {u"Position", TReading::Whole_64, Any_64, 1},
    {u"Post_Operation", TReading::In_Field, U8_Field, 0},
    {u"Var_Timer", TReading::In_Field, U32_Field, 0},
};

const TNumber_Attribute& Number_Attribute(std::u16string_view name) {
    for (const TNumber_Attribute& a : Number_Attributes)
        if (name == a.Attribute) return a;
    // Every reader names an attribute of the table; one that is not there reads as a plain number.
    static const TNumber_Attribute plain{u"", TReading::Whole_64, Any_64, 0};
    return plain;
}

// ---------------------------------------------------------------------------
// Where the converter gets a number, and what it takes there.

// What a meter or value is judged by: what decides whether a number reaches
// the converter.
struct TPlace {
    const TMBus_Layout_Rules& Rules;
    bool By_Type = true;
    bool Node_State = false, Ident_Num = false;
    int Dimension = 0;
};

bool Always(const TPlace&) { return true; }
bool By_Type(const TPlace& p) { return p.By_Type; }
bool By_Position(const TPlace& p) { return !p.By_Type; }
bool Variable_Length(const TPlace& p) { return p.Dimension == Variable_Length_Dim; }
bool SNMP_Model_Only(const TPlace& p) { return p.Rules.Model == SNMP_Model; }
// Model 21's fixed SNMP map builds a trap entry of the value, its timer the entry's period.
bool Fixed_Map(const TPlace& p) { return p.Rules.Model == SNMP_Model && p.Rules.Map_Type != Variable_Map; }
bool Node_State_Entry(const TPlace& p) { return Fixed_Map(p) && p.Node_State; }
bool Ident_Num_Entry(const TPlace& p) { return Fixed_Map(p) && p.Ident_Num; }

// How a number is judged: by the page that shows it (its range and
// message; a text that is no number the page counts as -1), by the
// converter's field, or by the rule the converter reads it with.
enum class TJudge { Page, Field, Low_Byte, Low_32_Bits };

struct TCheck {
    const char16_t* Attribute;
    TJudge Judge;
    TField_Range Range;  // Page, Field
    int Page_Text;       // Page
    bool (*Counts)(const TPlace&);
};

// A meter's numbers; its address is judged apart (Address_Refusal).
const TCheck Meter_Checks[] = {
    {u"Node_ID_Type", TJudge::Low_Byte, {}, 0, Always},
    {u"Send_SND_NKE", TJudge::Field, U8_Field, 0, Always},
    {u"Reset_App", TJudge::Field, U8_Field, 0, Always},
    {u"Node_State", TJudge::Field, U8_Field, 0, Always},
    {u"Ident_Num", TJudge::Field, U8_Field, 0, Always},
    {u"BCDtoINT_IN", TJudge::Field, U8_Field, 0, Always},
    {u"Swap_IN", TJudge::Field, U8_Field, 0, Always},
    {u"Var_List_Type", TJudge::Field, U8_Field, 0, Always},
    {u"Cut_After", TJudge::Low_Byte, {}, 0, Always},
    {u"NS_Timer", TJudge::Field, U32_Field, 0, Node_State_Entry},
    {u"IN_Timer", TJudge::Field, U32_Field, 0, Ident_Num_Entry},
};

// A value's numbers ("Type", "Fun_Field" and "Dim" must be numbers at every
// door, MBus_Required_Attributes). The storage number and tariff of a meter
// read by position are not on its page: the converter keeps their low 32
// bits; its position a meter read by type keeps in its byte.
const TCheck Value_Checks[] = {
    {u"Unit", TJudge::Field, U8_Field, 0, Always},
    {u"StoNumber", TJudge::Page, {0, 0xFFFFFFFFLL}, 783, By_Type},
    {u"StoNumber", TJudge::Low_32_Bits, {}, 0, By_Position},
    {u"Tariff", TJudge::Page, {0, 0xFFFFF}, 784, By_Type},
    {u"Tariff", TJudge::Low_32_Bits, {}, 0, By_Position},
    {u"VIFE", TJudge::Field, U8_Field, 0, Always},
    {u"Length", TJudge::Page, {0, 191}, 785, Variable_Length},
    {u"Position", TJudge::Page, {1, 100}, 786, By_Position},
    {u"Position", TJudge::Field, U8_Field, 0, By_Type},
    {u"Post_Operation", TJudge::Field, U8_Field, 0, SNMP_Model_Only},
    {u"Var_Timer", TJudge::Field, U32_Field, 0, Fixed_Map},
};

constexpr int Has_Refused_Text = 1091, No_Number_Text = 1476, Past_Field_Text = 1477, Past_64_Bits_Text = 1478;

bool Outside(Int64 value, const TField_Range& r) { return value < r.Low || value > r.High; }

// The words for a stored number the converter cannot take as judged; nothing when it can.
std::optional<String> Judged(const TMBus_Stored& s, const char16_t* attribute, TJudge judge, const TField_Range& range,
                             int pageText) {
    if (!s.Text) return std::nullopt;
    const String& text = *s.Text;
    const TMBus_Number& n = s.Number;
    switch (judge) {
        case TJudge::Page:
            if (n.Kind == TMBus_Number::Number && !Outside(n.Value, range)) return std::nullopt;
            return Lang_Message(Has_Refused_Text, {attribute, text, Trim(Lang_Table[pageText])});
        case TJudge::Field:
            if (n.Kind == TMBus_Number::No_Number) return Lang_Message(No_Number_Text, {attribute, text});
            if (n.Kind == TMBus_Number::Number && !Outside(n.Value, range)) return std::nullopt;
            return Lang_Message(Past_Field_Text, {attribute, text, IntToStr(range.Low), IntToStr(range.High)});
        case TJudge::Low_Byte:
            if (n.Kind == TMBus_Number::No_Number) return Lang_Message(No_Number_Text, {attribute, text});
            return std::nullopt;
        case TJudge::Low_32_Bits:
            if (n.Kind == TMBus_Number::No_Number) return Lang_Message(No_Number_Text, {attribute, text});
            if (n.Kind == TMBus_Number::Past_64_Bits) return Lang_Message(Past_64_Bits_Text, {attribute, text});
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<TMBus_Element_Refusal> Check_Of(const TXmlNode& e, const TCheck& c, const TPlace& place) {
    if (!c.Counts(place)) return std::nullopt;
    const TMBus_Stored s = MBus_Stored(e, c.Attribute);
    const std::optional<String> why = Judged(s, c.Attribute, c.Judge, c.Range, c.Page_Text);
    if (!why) return std::nullopt;
    return TMBus_Element_Refusal{c.Attribute, *s.Text, *why};
}

// The address in use, as the node page judges it: the one "ID" names when
// the meter has it, else that of the meter's kind.
std::optional<TMBus_Element_Refusal> Address_Refusal(const TXmlNode& meter) {
    const bool secondary = MBus_Stored(meter, u"Node_ID_Type").Value != 0;
    const char16_t* attribute = meter.Attribute(u"ID") ? u"ID" : secondary ? u"ID_Secondary" : u"ID_Primary";
    const TField_Range range{0, Max_Node_ID(secondary)};
    const TMBus_Stored s = MBus_Stored(meter, attribute);
    const std::optional<String> why = Judged(s, attribute, TJudge::Page, range, secondary ? 788 : 787);
    if (!why) return std::nullopt;
    return TMBus_Element_Refusal{attribute, *s.Text, *why};
}

}  // namespace

TMBus_Number MBus_Read_Number(const std::optional<String>& text) {
    TMBus_Number n;
    if (!text) return n;
    const std::optional<TSpelling> spelling = Spelling_Of(*text);
    if (!spelling) {
        n.Kind = TMBus_Number::No_Number;
        return n;
    }
    n.Low_Byte = Low_Byte_Of(*spelling);
    // A spelling the 64-bit rule cannot read gives each default back: it is past 64 bits.
    const Int64 value = StrToInt64Def(*text, 0);
    if (value != StrToInt64Def(*text, 1)) {
        n.Kind = TMBus_Number::Past_64_Bits;
        return n;
    }
    n.Kind = TMBus_Number::Number;
    n.Value = value;
    return n;
}

TMBus_Stored MBus_Stored(const TXmlNode& element, const char16_t* attribute) {
    const TNumber_Attribute& a = Number_Attribute(attribute);
    TMBus_Stored s;
    s.Text = element.Attribute(attribute);
    s.Number = MBus_Read_Number(s.Text);
    s.Value = a.Missing;
    switch (s.Number.Kind) {
        case TMBus_Number::Missing:
            return s;
        case TMBus_Number::No_Number:
            s.Taken = false;
            return s;
        case TMBus_Number::Past_64_Bits:
            s.Taken = a.Reading == TReading::Low_Byte;
            if (s.Taken) s.Value = s.Number.Low_Byte;
            return s;
        case TMBus_Number::Number:
            break;
    }
    switch (a.Reading) {
        case TReading::Whole_64:
            s.Value = s.Number.Value;
            break;
        case TReading::Low_Byte:
            s.Value = s.Number.Low_Byte;
            break;
        case TReading::In_Field:
            s.Taken = !Outside(s.Number.Value, a.Field);
            if (s.Taken) s.Value = s.Number.Value;
            break;
    }
    return s;
}

std::optional<TMBus_Field_Fault> Node_ID_Fault(Int64 id, bool secondary) {
    if (id >= 0 && id <= Max_Node_ID(secondary)) return std::nullopt;
    return TMBus_Field_Fault{secondary ? u"ID_Secondary" : u"ID_Primary", secondary ? 788 : 787};
}

std::optional<TMBus_Field_Fault> Var_Fault(const TMBus_Var_Fields& v) {
    struct TRule {
        const char16_t* Attribute;
        Int64 Value, Low, High;
        int Text;
        bool Counts;
    };
    const TRule rules[] = {
        {u"StoNumber", v.Storage_Number, 0, 0xFFFFFFFFLL, 783, v.By_Type},
        {u"Tariff", v.Tariff, 0, 0xFFFFF, 784, v.By_Type},
        {u"Length", v.Length, 0, 191, 785, v.Dimension == Variable_Length_Dim},
        {u"Position", v.Position, 1, 100, 786, !v.By_Type},
    };
    for (const TRule& r : rules)
        if (r.Counts && (r.Value < r.Low || r.Value > r.High)) return TMBus_Field_Fault{r.Attribute, r.Text};
    return std::nullopt;
}

std::vector<TMBus_Stored_Refusal> MBus_Stored_Refusals(const TXmlNode& root, const TMBus_Layout_Rules& rules) {
    std::vector<TMBus_Stored_Refusal> refusals;
    int node = 0;
    for (const TXmlNode& meter : root.Children()) {
        ++node;
        if (!MBus_Node_Enabled(meter)) continue;
        // A meter without an enabled value is not polled: nothing of it goes anywhere.
        bool polled = false;
        for (const TXmlNode& value : meter.Children()) polled = polled || MBus_Value_Enabled(value);
        if (!polled) continue;
        TPlace place{rules};
        place.By_Type = MBus_Stored(meter, u"Var_List_Type").Value == 0;
        place.Node_State = MBus_Stored(meter, u"Node_State").Value == 1;
        place.Ident_Num = MBus_Stored(meter, u"Ident_Num").Value == 1;
        auto add = [&](int variable, const std::optional<TMBus_Element_Refusal>& why) {
            if (why) refusals.push_back({node, variable, *why});
        };
        add(0, Check_Of(meter, Meter_Checks[0], place));  // the kind first: it picks the address
        add(0, Address_Refusal(meter));
        for (const TCheck& c : std::span(Meter_Checks).subspan(1)) add(0, Check_Of(meter, c, place));
        int variable = 0;
        for (const TXmlNode& value : meter.Children()) {
            ++variable;
            if (!MBus_Value_Enabled(value)) continue;
            place.Dimension = MBus_Number(value, u"Dim", 0);
            for (const TCheck& c : Value_Checks) add(variable, Check_Of(value, c, place));
        }
    }
    return refusals;
}

String MBus_Stored_Refusal_Text(const TMBus_Stored_Refusal& r, const String& fileName) {
    constexpr int Node_Text = 1093, Variable_Text = 1146;
    if (r.Variable == 0) return Lang_Message(Node_Text, {fileName, IntToStr(r.Node), r.Why.Why});
    return Lang_Message(Variable_Text, {fileName, IntToStr(r.Variable), IntToStr(r.Node), r.Why.Why});
}
