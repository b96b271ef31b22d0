#pragma once
// Where the M-Bus converter places the values of its meters in its process
// image, and so how many bytes of its data area the network uses. The image
// builder lays the values out by MBus_Place_Values; the network editor and
// the general-parameters form count the data area by MBus_Data_Bytes, the
// byte after the last value placed, so that the count they write never cuts
// off a value the image places.
//
// The readers of "M_Bus.xml" that place values (the image builder and the
// form) take the attributes through the functions at the end, as the
// converter's image takes them.

#include "framework/System.h"
#include "framework/XmlDoc.h"

#include <functional>
#include <optional>
#include <vector>

// What of a value decides its place: its codes as "M_Bus.xml" holds them and
// its options as the editor sets them. The model's rules decide which of
// the options the converter uses (MBus_Value_Bytes).
struct TMBus_Value_Shape {
    int Type_Of_Data = 0;  // the converter keeps the low 8 bits
    int Dimension = 0;     // data size code 0..7; others take 2 bytes
    int Length = 0;        // bytes of a variable-length value (Dimension 7); the converter keeps the low 8 bits
    bool Scale = false;
    bool TP_Mod_Regs = false;
    bool ForceInteger32 = false;
    bool Conv_Float = false;
};

// An enabled meter: its node state and identification number, and its
// enabled values in order. A meter without enabled values takes no place:
// the converter does not poll it at all.
struct TMBus_Meter_Shape {
    bool Node_State = false;
    bool Ident_Num = false;
    std::vector<TMBus_Value_Shape> Values;
};

// The settings of "ParGen.xml" the places follow.
struct TMBus_Layout_Rules {
    int Model = 10;
    int Map_Type = 0;      // model 21: 1 the variable SNMP map, 0 the fixed one (fixed slots, no options)
    int Working_Mode = 0;  // 1 "Single Slave Mode": every meter's values start at 4
};

// The places of a meter's values: the node state, the identification number
// and the first value start at the offsets given (whether they are placed
// or not); each value takes Start..End-1, its scale byte End.
struct TMBus_Value_Place {
    int Start = 0, End = 0;
    bool Scaled = false;
};
struct TMBus_Meter_Place {
    int Node_State = 0, Ident_Num = 0, First_Value = 0;
    int End = 0;  // the byte after the meter's last one
    std::vector<TMBus_Value_Place> Values;
};

// The bytes a value takes, its scale byte apart, and whether a scale byte follows it.
int MBus_Value_Bytes(const TMBus_Value_Shape& value, const TMBus_Layout_Rules& rules);
bool MBus_Value_Scaled(const TMBus_Value_Shape& value, const TMBus_Layout_Rules& rules);

// The places of the meters that take one (those with values), in order.
std::vector<TMBus_Meter_Place> MBus_Place_Values(const std::vector<TMBus_Meter_Shape>& meters,
                                                 const TMBus_Layout_Rules& rules);

// The data area the network needs: the byte after the last one placed, and
// 1 for a network that places nothing.
int MBus_Data_Bytes(const std::vector<TMBus_Meter_Shape>& meters, const TMBus_Layout_Rules& rules);

// The working mode the converter runs in: single-slave mode (1) is never on
// with automatic counting, which gives normal mode (0) in its place, as the
// general-parameters form turns a file that holds both; otherwise the
// stored mode. The form, the editor, the description file and the image
// all take it from here.
int MBus_Working_Mode(bool counting, int stored);

// The general parameters as "ParGen.xml" holds them: an element's text,
// nullopt where the element is missing or no file stands.
using TParGen_Stored_Text = std::function<std::optional<String>(const char16_t* element)>;
// Whether the converter takes its data area from the network: model 10's
// automatic counting, read as the converter reads the flag (model 21's
// data area is fixed).
bool MBus_Counting(int model, const TParGen_Stored_Text& stored);
// The rules the converter places the network by, as the general parameters
// hold them: model 21's SNMP map, and the working mode the converter runs
// in (MBus_Working_Mode under the file's counting). Every door that judges
// the network or compares what the converter gets takes them from here.
TMBus_Layout_Rules MBus_Stored_Rules(int model, const TParGen_Stored_Text& stored);

// The most the converter takes: meters it polls (those with values), and
// bytes of its data area (1024 on model 21, 1439 on the others).
constexpr int MBus_Max_Meters = 255;
int MBus_Data_Limit(const TMBus_Layout_Rules& rules);
// Why the converter cannot take the network, in the network editor's words
// (the file named by fileName); empty when it can. The editor refuses it at
// OK and the image builder at Update Device, so neither takes what the
// other refuses.
String MBus_Network_Refusal(const std::vector<TMBus_Meter_Shape>& meters, const TMBus_Layout_Rules& rules,
                            const String& fileName);

// ---------------------------------------------------------------------------
// "M_Bus.xml" as the converter's image takes it.
// ---------------------------------------------------------------------------

// A whole number of 32 signed bits (MBus_Read_Number); missing for a
// missing attribute and for a text that is no such number.
int MBus_Number(const TXmlNode& element, const char16_t* attribute, int missing);
std::optional<int> MBus_Whole(const TXmlNode& element, const char16_t* attribute);
// A meter is in use when "Enable_Node" is missing or the number 1; a value
// when "Enable" is exactly "1".
bool MBus_Node_Enabled(const TXmlNode& node);
bool MBus_Value_Enabled(const TXmlNode& value);
// A flag of a meter ("Node_State", "Ident_Num"): on when it reads as 1 (MBus_Stored).
bool MBus_Node_Flag(const TXmlNode& node, const char16_t* attribute);

// The attributes every value must hold as numbers, enabled or not: the
// network editor cannot show a value without them, so every door refuses
// such a file alike.
inline constexpr const char16_t* MBus_Required_Attributes[] = {u"Type", u"Fun_Field", u"Dim"};

// The number of an attribute a value cannot do without, or the reader's
// refusal in its own words.
using TMBus_Required = std::function<int(const TXmlNode& value, const char16_t* attribute)>;

// A value's shape; the options as the file holds them ("1" sets them).
TMBus_Value_Shape MBus_Value_Shape_Of(const TXmlNode& value, const TMBus_Required& required);

// The enabled meters of the network under root with their enabled values,
// in file order; required is told the place of the value too (meter and
// value counted from 1 among all children), and is asked for the required
// attributes of every value, disabled ones and those of disabled meters too.
using TMBus_Required_At = std::function<int(const TXmlNode& value, const char16_t* attribute, int meter, int entry)>;
std::vector<TMBus_Meter_Shape> MBus_Network_Shapes(const TXmlNode& root, const TMBus_Required_At& required);

// Why the converter cannot take the network under root whose polled meters
// are meters, in Update Device's words: a stored value the editor's pages
// refuse (MBus_Stored_Refusals, the first), else the limits
// (MBus_Network_Refusal). Empty when it can. Every door that counts the
// network or builds it asks this.
String MBus_Network_Verdict(const TXmlNode& root, const std::vector<TMBus_Meter_Shape>& meters,
                            const TMBus_Layout_Rules& rules, const String& fileName);

// The network of "M_Bus.xml" at path as a door that counts it takes it: the
// data area it needs (MBus_Data_Bytes) and MBus_Network_Verdict. Nothing at
// the name is a network of 1 byte that the converter takes; what cannot be
// read raises as MBus_File_Data_Bytes says.
struct TMBus_File_Verdict {
    int Bytes = 1;
    String Refusal;
};
TMBus_File_Verdict MBus_File_Verdict(const String& path, const TMBus_Layout_Rules& rules);

// The data area the network of "M_Bus.xml" at path needs (MBus_Data_Bytes),
// as the general-parameters form counts it with automatic counting on and
// every door that takes that count: 1 when nothing stands at the name.
// Something that stands there and cannot be read raises EReadError in the
// reader's words; a required attribute that is no number EConvertError,
// naming the file, the element and the attribute.
int MBus_File_Data_Bytes(const String& path, const TMBus_Layout_Rules& rules);
