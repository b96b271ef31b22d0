#pragma once
// The name of station a device carries: on the PROFINET side the controller
// finds the device by it, and refuses a name outside the rules of its name
// service; an SNMP agent's name only names it. The general-parameters form,
// the image builder and the PROFINET XML file all read a stored name here,
// so that they take the same names, as the same text, and refuse the same
// ones with the same rule.

#include "framework/System.h"

#include <cstddef>
#include <string_view>

// The converter holds a name of station in a 16-byte field, the last byte
// zero; the form's fields take as many characters.
constexpr std::size_t Station_Name_Chars = 15;

enum class TStation_Side { PROFINET, SNMP };

// The side whose rules the model's element keeps: "PROFINET_NAME_STA" names
// the PROFINET side, except on the SNMP agents, whose top box it stands in;
// "SNMP_Name_of_Station" names the SNMP agent of model 20.
TStation_Side Station_Side(int model, std::u16string_view element);

// The text a stored name stands for: lower case, as the form reads it.
String Name_Of_Station(std::u16string_view stored);

struct TStation_Name {
    String Name;    // Name_Of_Station of the stored text, whole (never cut)
    int Fault = 0;  // 0 when the name is taken; else the text of the rule it breaks
};

// A stored name (a file's text, or the form's field) read and judged. Both
// sides take at most Station_Name_Chars characters: a longer name is refused,
// not cut, since two names cut alike would give two devices one name. The
// PROFINET side keeps the controller's rules: labels between dots of the
// letters a to z, the digits and "-", not empty and neither beginning nor
// ending with "-" (within 15 characters no label reaches the 63 the rules
// allow); not of the form n.n.n.n of an address; a first label not of the
// form "port-xyz" or "port-xyz-abcde" with digits, the names of ports. The
// SNMP side keeps the form's rule of no blanks.
TStation_Name Read_Name_Of_Station(std::u16string_view stored, TStation_Side side);

// The form's message for a refused name: on the PROFINET side "Error
// PROFINET!! Name of Station "<shown>": <the rule>", on the SNMP side the
// form's own sentence.
String Station_Name_Message(std::u16string_view shown, int fault, TStation_Side side);
