#pragma once
// What the M-Bus network editor's pages take in a meter's address and in a
// value's numbers, as one rule that the pages and the image builder share:
// the pages check what is typed, the builder what "M_Bus.xml" holds, so that
// a network the editor could not have written is refused before it is built.

#include "framework/System.h"

#include <optional>

class TXmlNode;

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
