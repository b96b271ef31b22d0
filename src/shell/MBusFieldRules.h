#pragma once
// What the M-Bus network editor's pages take in a meter's address and in a
// value's numbers, and how every number of "M_Bus.xml" is read, as one rule
// that every door shares: the pages check what is typed; the editor's show
// and OK, the general-parameters form's count, the PROFINET XML file, the
// address map and the image builder what "M_Bus.xml" holds, so that a
// network the editor could not have written, or one holding a number the
// converter would get as another, is refused alike before it is built or
// described. It lives beside the layout of the process image, which the
// form reads too.

#include "framework/System.h"

#include <optional>
#include <vector>

class TXmlNode;
struct TMBus_Layout_Rules;

// A primary address is 0..255, a secondary one 0..99999999.
constexpr int Max_Node_ID(bool Secondary) { return Secondary ? 99999999 : 255; }

// A text of "M_Bus.xml" by the framework's number rule (leading blanks, a
// sign, decimal or "$"/"x"/"0x" hexadecimal digits, nothing after), over
// any number of digits: a run of digits too long for 64 bits is still a
// number, past every field, never "no number" and so a default.
struct TMBus_Number {
    enum TKind { Missing, Number, Past_64_Bits, No_Number };
    TKind Kind = Missing;
    Int64 Value = 0;   // a Number's value
    Byte Low_Byte = 0; // a Number's or a Past_64_Bits' low 8 bits, a negative one's as the converter stores it
};
TMBus_Number MBus_Read_Number(const std::optional<String>& text);

// A number attribute of "M_Bus.xml" as every door reads it: the editor into
// its field, the image into the converter's, the form and the PROFINET XML
// file into their count. Value is the number (a 64-bit one for the
// addresses, the storage number, tariff, length and position, which the
// pages judge; the low byte of any number for the address kind and "Cut
// after"; the number within the converter's field for the others), and the
// reader's default for a missing attribute or a text not Taken: one that is
// no number, or past the field. Such a text is never built as that default:
// MBus_Stored_Refusals names it.
struct TMBus_Stored {
    std::optional<String> Text;
    TMBus_Number Number;
    Int64 Value = 0;
    bool Taken = true;  // missing, or a number the reading takes
};
TMBus_Stored MBus_Stored(const TXmlNode& element, const char16_t* attribute);

// The number of the page's message for the first value refused, with the
// file's attribute it stands in.
struct TMBus_Field_Fault {
    const char16_t* Attribute;
    int Text;
};

// The address in use: a primary one 0 to 255, a secondary one 0 to 99999999.
std::optional<TMBus_Field_Fault> Node_ID_Fault(Int64 id, bool secondary);

// A value's numbers as the variable page holds them (a field that is no
// number holds -1). Only what the page shows counts: the length for a
// variable-length value, storage number and tariff for a meter read by type,
// the position for one read by position.
struct TMBus_Var_Fields {
    bool By_Type = true;
    Int64 Storage_Number = 0;
    Int64 Tariff = 0;
    int Dimension = 0;
    Int64 Length = 0;
    Int64 Position = 1;
};
std::optional<TMBus_Field_Fault> Var_Fault(const TMBus_Var_Fields& v);

// A stored number that the converter cannot take: its attribute, the text
// the file holds and why, as the words that follow "node 1" or "variable 1
// of node 1": a number the page refuses in the page's message, a number
// past the converter's field with the field's range, a text that is no
// number as such.
struct TMBus_Element_Refusal {
    String Attribute;
    String Value;
    String Why;
};

// A value or a meter of "M_Bus.xml" holding such a number where the
// converter gets it, with its place: the meter counted from 1 among the
// root's children, the value among the meter's (0: the meter itself).
struct TMBus_Stored_Refusal {
    int Node = 0;
    int Variable = 0;
    TMBus_Element_Refusal Why;
};
// Every such refusal of the meters in use that have an enabled value, in
// file order: a meter's numbers (its address kind, address, flags, list
// type, frame count and, on model 21's fixed SNMP map, its timers), then
// its enabled values'. Rules gives the model and the SNMP map type.
std::vector<TMBus_Stored_Refusal> MBus_Stored_Refusals(const TXmlNode& root, const TMBus_Layout_Rules& rules);
// One of them in Update Device's words, naming the file.
String MBus_Stored_Refusal_Text(const TMBus_Stored_Refusal& refusal, const String& fileName);
