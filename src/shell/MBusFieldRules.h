#pragma once
// What the M-Bus network editor's pages take in a meter's address and in a
// value's numbers, as one rule that every door shares: the pages check what
// is typed; the editor's show, the general-parameters form's count, the
// PROFINET XML file and the image builder what "M_Bus.xml" holds, so that a
// network the editor could not have written is refused alike before it is
// built or described. It lives beside the layout of the process image,
// which the form reads too.

#include "framework/System.h"

#include <optional>
#include <vector>

class TXmlNode;

// A primary address is 0..255, a secondary one 0..99999999.
constexpr int Max_Node_ID(bool Secondary) { return Secondary ? 99999999 : 255; }

// A number of "M_Bus.xml" as every reader takes it (the editor, the form's
// count, the image): the framework's number rule over 64 bits, Missing for
// a missing attribute or a text that is no number. The editor keeps what it
// reads, so that its OK writes back the number the file held.
Int64 MBus_Stored_Number(const TXmlNode& element, const char16_t* attribute, Int64 missing);
// The same, telling a missing attribute or no number apart (an "ID" that
// holds no number leaves the meter's two addresses in use).
std::optional<Int64> MBus_Stored_Whole(const TXmlNode& element, const char16_t* attribute);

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
// the position for one read by position; a hidden field cannot be mended.
struct TMBus_Var_Fields {
    bool By_Type = true;
    Int64 Storage_Number = 0;
    Int64 Tariff = 0;
    int Dimension = 0;
    Int64 Length = 0;
    Int64 Position = 1;
};
std::optional<TMBus_Field_Fault> Var_Fault(const TMBus_Var_Fields& v);

// The same rules over a node or variable element of "M_Bus.xml": the value
// the file holds, its attribute and the page's message. A value that is
// missing or no number is read as the editor reads it (its default), which
// the rules take.
struct TMBus_Element_Refusal {
    String Attribute;
    String Value;
    String Message;
};
std::optional<TMBus_Element_Refusal> Node_Element_Refusal(const TXmlNode& node);
std::optional<TMBus_Element_Refusal> Var_Element_Refusal(const TXmlNode& variable, bool by_type);

// A value or address of "M_Bus.xml" that the converter would poll and the
// editor's pages refuse, with its place: the meter counted from 1 among the
// root's children, the value among the meter's (0: the meter's address).
struct TMBus_Stored_Refusal {
    int Node = 0;
    int Variable = 0;
    TMBus_Element_Refusal Why;
};
// Every such refusal of the meters in use that have an enabled value, in
// file order: a meter's enabled values, then its address.
std::vector<TMBus_Stored_Refusal> MBus_Stored_Refusals(const TXmlNode& root);
// One of them in Update Device's words, naming the file.
String MBus_Stored_Refusal_Text(const TMBus_Stored_Refusal& refusal, const String& fileName);
