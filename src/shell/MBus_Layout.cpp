/*
 * Works out where the M-Bus converter puts each polled meter's node state, identification number
 * and values in its data area, how many bytes that needs, and whether the converter can take the
 * network. MBus_File_Verdict loads the network file and hands its root to MBus_Network_Shapes,
 * which checks every value's required attributes through a throwing callback and keeps only
 * enabled meters and values. MBus_Place_Values walks those shapes and adds up byte offsets under
 * the rules that MBus_Stored_Rules builds from the general parameters. MBus_Data_Bytes and
 * MBus_Network_Refusal then measure the result against the model's limits. Every size goes through
 * MBus_Value_Bytes and MBus_Value_Scaled, so the counting and the placing agree.
 */
#include "shell/MBus_Layout.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "shell/Globals.h"
#include "shell/MBusFieldRules.h"
#include "shell/ParGenValues.h"
#include "shell/UComon.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

constexpr int Type_Time_Point = 20;
constexpr int Dim_Variable_Length = 7;
// Bytes of a value by its data size code 0..6 (8, 16, 32, 64, 24, 48 bits and
// a 32-bit real); a variable length takes its Length, an unknown size 2.
constexpr int Value_Sizes[] = {1, 2, 4, 8, 3, 6, 4};
constexpr int Unknown_Size = 2;
// A time point read as Modbus registers takes six bytes; a value forced to
// 32 bits or converted to a float four.
constexpr int Time_Point_Registers = 6, Whole_32_Bits = 4;
constexpr int Node_State_Bytes = 1, Ident_Bytes = 4;
// The fixed SNMP map (model 21) gives every value a slot of its own size.
constexpr int Fixed_Node_State_Bytes = 3, Fixed_Ident_Bytes = 8, Fixed_Value_Bytes = 20;
// In single-slave mode the converter keeps the first four bytes for itself.
constexpr int Single_Slave_Start = 4;

// Only model 21 with map type 0 uses fixed slots; model 21 with any other map type, and every
// other model, sizes each item.
bool Fixed_Map(const TMBus_Layout_Rules& r) { return r.Model == 21 && r.Map_Type == 0; }

}  // namespace

// The checks run in priority order: the fixed map overrides every option, a time point read as
// registers overrides the 32-bit and float options, and those override the size code. For example,
// Dimension 4 alone gives 3 bytes, Dimension 4 with ForceInteger32 gives 4, and on the fixed map
// either gives 20.
int MBus_Value_Bytes(const TMBus_Value_Shape& v, const TMBus_Layout_Rules& rules) {
    if (Fixed_Map(rules)) return Fixed_Value_Bytes;
    // Only the low byte of the type code is compared, so 276 (256 + 20) also counts as a time
    // point.
    if ((v.Type_Of_Data & 0xFF) == Type_Time_Point && v.TP_Mod_Regs) return Time_Point_Registers;
    // Only model 21 with the variable map converts to a float.
    const bool toFloat = v.Conv_Float && rules.Model == 21 && rules.Map_Type == 1;
    if (v.ForceInteger32 || toFloat) return Whole_32_Bits;
    if (v.Dimension >= 0 && v.Dimension < static_cast<int>(std::size(Value_Sizes))) return Value_Sizes[v.Dimension];
    // A Length past 255 keeps its low byte: 260 gives 4 bytes.
    if (v.Dimension == Dim_Variable_Length) return v.Length & 0xFF;
    return Unknown_Size;
}

// On model 21 no value gets a scale byte, whatever its Scale option or map type.
bool MBus_Value_Scaled(const TMBus_Value_Shape& v, const TMBus_Layout_Rules& rules) {
    return v.Scale && rules.Model != 21;
}

// Offsets run on across meters, so a meter starts at the End of the meter placed before it; a
// meter with no values is skipped and gets no place. Example, model 10 in normal mode, with node
// state and identification on, a scaled Dimension 1 value and then a Dimension 2 value: node state
// 0, identification 1, first value 5; the first value takes 5..6 with its scale byte at 7, the
// second takes 8..11, and End is 12.
std::vector<TMBus_Meter_Place> MBus_Place_Values(const std::vector<TMBus_Meter_Shape>& meters,
                                                 const TMBus_Layout_Rules& rules) {
    const bool fixed = Fixed_Map(rules);
    std::vector<TMBus_Meter_Place> places;
    int offset = 0;
    for (const TMBus_Meter_Shape& m : meters) {
        if (m.Values.empty()) continue;
        // In single-slave mode each meter restarts at byte 4, so meters overlap rather than follow
        // one another.
        if (rules.Working_Mode == 1) offset = Single_Slave_Start;
        TMBus_Meter_Place p;
        p.Node_State = offset;
        if (m.Node_State) offset += fixed ? Fixed_Node_State_Bytes : Node_State_Bytes;
        p.Ident_Num = offset;
        if (m.Ident_Num) offset += fixed ? Fixed_Ident_Bytes : Ident_Bytes;
        p.First_Value = offset;
        for (const TMBus_Value_Shape& v : m.Values) {
            TMBus_Value_Place place;
            place.Start = offset;
            place.End = offset + MBus_Value_Bytes(v, rules);
            place.Scaled = MBus_Value_Scaled(v, rules);
            offset = place.End + (place.Scaled ? 1 : 0);
            p.Values.push_back(place);
        }
        p.End = offset;
        places.push_back(std::move(p));
    }
    return places;
}

// The largest End is taken rather than the last one, because in single-slave mode a later meter
// can end before an earlier one; a network that places nothing still counts 1 byte.
int MBus_Data_Bytes(const std::vector<TMBus_Meter_Shape>& meters, const TMBus_Layout_Rules& rules) {
    int end = 0;
    for (const TMBus_Meter_Place& p : MBus_Place_Values(meters, rules)) end = std::max(end, p.End);
    return std::max(end, 1);
}

// Only counting together with a stored single-slave mode changes the result; any other stored
// value passes through, e.g. (true, 2) gives 2 and (false, 1) gives 1.
int MBus_Working_Mode(bool counting, int stored) {
    constexpr int Normal_Mode = 0, Single_Slave_Mode = 1;
    return counting && stored == Single_Slave_Mode ? Normal_Mode : stored;
}

bool MBus_Counting(int model, const TParGen_Stored_Text& stored) {
    constexpr int Counting_Model = 10;
    return model == Counting_Model &&
           ParGen_Choice(model, u"PROFINET_AUTO_CALC_BYTE", stored(u"PROFINET_AUTO_CALC_BYTE")) == 1;
}

// Map_Type is read for every model, though the layout functions give it meaning only on model 21.
// The working mode passes through MBus_Working_Mode, so single-slave mode is dropped when counting
// is on.
TMBus_Layout_Rules MBus_Stored_Rules(int model, const TParGen_Stored_Text& stored) {
    TMBus_Layout_Rules rules;
    rules.Model = model;
    rules.Map_Type = SNMP_Map_Type_Code(stored(u"SNMP_MAP").value_or(String()));
    rules.Working_Mode = MBus_Working_Mode(MBus_Counting(model, stored), ParGen_Choice(model, u"Working_mode", stored(u"Working_mode")));
    return rules;
}

int MBus_Data_Limit(const TMBus_Layout_Rules& rules) { return rules.Model == 21 ? 1024 : 1439; }

// The meter count is checked before the bytes, so a network with too many meters gets that message
// even when its bytes also overflow.
String MBus_Network_Refusal(const std::vector<TMBus_Meter_Shape>& meters, const TMBus_Layout_Rules& rules,
                            const String& fileName) {
    constexpr int Meters_Text = 1122, Meters_Name = 1145, Limit_1024_Text = 936, Limit_1439_Text = 809;
    const auto polled = std::count_if(meters.begin(), meters.end(), [](const TMBus_Meter_Shape& m) { return !m.Values.empty(); });
    if (polled > MBus_Max_Meters)
        return Lang_Message(1115, {fileName, Lang_Message(Meters_Text, {IntToStr(MBus_Max_Meters), Lang_Table[Meters_Name]})});
    // A data area exactly at the limit is accepted: 1439 bytes pass on model 10, and 1440 are
    // refused.
    if (MBus_Data_Bytes(meters, rules) <= MBus_Data_Limit(rules)) return String();
    // The editor's own words: model 21's names its limit, the other's says 1440.
    if (rules.Model == 21) return Lang_Table[Limit_1024_Text] + IntToStr(MBus_Data_Limit(rules));
    return Lang_Table[Limit_1439_Text];
}

// A result that is not a plain number, or that lies outside the int range, becomes nullopt, so a
// caller never gets a truncated value.
std::optional<int> MBus_Whole(const TXmlNode& element, const char16_t* attribute) {
    const TMBus_Number n = MBus_Read_Number(element.Attribute(attribute));
    if (n.Kind != TMBus_Number::Number || n.Value < INT_MIN || n.Value > INT_MAX) return std::nullopt;
    return static_cast<int>(n.Value);
}

int MBus_Number(const TXmlNode& element, const char16_t* attribute, int missing) {
    return MBus_Whole(element, attribute).value_or(missing);
}

bool MBus_Node_Enabled(const TXmlNode& node) {
    // "2" leaves the meter out too.
    return !node.Attribute(u"Enable_Node") || MBus_Number(node, u"Enable_Node", 0) == 1;
}

// The text must be exactly "1": a missing attribute, "01" or " 1" all leave the value out.
bool MBus_Value_Enabled(const TXmlNode& value) { return value.Attribute(u"Enable") == u"1"; }

bool MBus_Node_Flag(const TXmlNode& node, const char16_t* attribute) {
    return MBus_Stored(node, attribute).Value == 1;
}

TMBus_Value_Shape MBus_Value_Shape_Of(const TXmlNode& value, const TMBus_Required& required) {
    auto on = [&](const char16_t* attribute) { return value.Attribute(attribute) == u"1"; };
    TMBus_Value_Shape v;
    v.Type_Of_Data = required(value, u"Type");
    v.Dimension = required(value, u"Dim");
    // The converter's length field is one byte.
    v.Length = v.Dimension == Dim_Variable_Length ? static_cast<int>(MBus_Stored(value, u"Length").Value & 0xFF) : 0;
    v.Scale = on(u"Scale");
    v.TP_Mod_Regs = on(u"TP_Mod_Regs");
    v.ForceInteger32 = on(u"ForceInteger32");
    v.Conv_Float = on(u"Conv_Float");
    return v;
}

// Meter and entry count every child, enabled or not, so the numbers in an error message follow the
// file's order. An enabled meter with no enabled values is still returned, with empty Values; the
// places and the meter count skip it.
std::vector<TMBus_Meter_Shape> MBus_Network_Shapes(const TXmlNode& root, const TMBus_Required_At& required) {
    std::vector<TMBus_Meter_Shape> meters;
    int meter = 0;
    for (const TXmlNode& node : root.Children()) {
        ++meter;
        const bool enabled = MBus_Node_Enabled(node);
        TMBus_Meter_Shape m;
        m.Node_State = MBus_Node_Flag(node, u"Node_State");
        m.Ident_Num = MBus_Node_Flag(node, u"Ident_Num");
        int entry = 0;
        for (const TXmlNode& value : node.Children()) {
            ++entry;
            // This runs before the enable filters, so a bad number in a disabled value or in a
            // disabled meter still raises.
            for (const char16_t* attribute : MBus_Required_Attributes) required(value, attribute, meter, entry);
            if (!enabled || !MBus_Value_Enabled(value)) continue;
            m.Values.push_back(MBus_Value_Shape_Of(value, [&](const TXmlNode& v, const char16_t* attribute) {
                return required(v, attribute, meter, entry);
            }));
        }
        if (enabled) meters.push_back(std::move(m));
    }
    return meters;
}

String MBus_Network_Verdict(const TXmlNode& root, const std::vector<TMBus_Meter_Shape>& meters,
                            const TMBus_Layout_Rules& rules, const String& fileName) {
    const std::vector<TMBus_Stored_Refusal> stored = MBus_Stored_Refusals(root, rules);
    if (!stored.empty()) return MBus_Stored_Refusal_Text(stored.front(), fileName);
    return MBus_Network_Refusal(meters, rules, fileName);
}

int MBus_File_Data_Bytes(const String& path, const TMBus_Layout_Rules& rules) {
    return MBus_File_Verdict(path, rules).Bytes;
}

// A missing path yields the defaults: 1 byte and no refusal. A load failure is rethrown as
// EReadError with the file's short name and the loader's message. A required attribute that is not
// a number raises EConvertError from the callback, naming the full path, the element, the entry,
// the meter and the attribute.
TMBus_File_Verdict MBus_File_Verdict(const String& path, const TMBus_Layout_Rules& rules) {
    // A folder or a link to nothing at the name is a network that cannot be
    // read, as the image builder finds it, never one without meters.
    if (!PathEntryExists(path)) return {};
    constexpr int Cannot_Be_Read_Text = 1117, Not_A_Number_Text = 1197;
    TXmlDocument doc;
    try {
        doc.LoadFromFile(path);
    } catch (const Exception& e) {
        throw EReadError(Lang_Message(Cannot_Be_Read_Text, {ExtractFileName(path), e.Message()}));
    }
    auto required = [&](const TXmlNode& value, const char16_t* attribute, int meter, int entry) {
        if (const std::optional<int> number = MBus_Whole(value, attribute)) return *number;
        const String why = u"'" + value.Attribute(attribute).value_or(String()) + u"' is not a valid integer value";
        throw EConvertError(Lang_Message(Not_A_Number_Text, {path, value.NodeName(), IntToStr(entry), IntToStr(meter),
                                                             attribute, why}));
    };
    const TXmlNode root = doc.DocumentElement();
    const std::vector<TMBus_Meter_Shape> meters = MBus_Network_Shapes(root, required);
    return {MBus_Data_Bytes(meters, rules), MBus_Network_Verdict(root, meters, rules, ExtractFileName(path))};
}
