#pragma once
// The name of station a PROFINET device carries: the controller finds the
// device by it, and refuses a name outside the rules of its name service.
// The general-parameters form, the image builder and the description file
// all judge the name here.

#include "framework/System.h"

#include <string_view>

// 0 when name can name a PROFINET device; otherwise the index of the text
// (of the text table) that says which rule it breaks.
int Profinet_Name_Fault(std::u16string_view name);

// "Error PROFINET!! Name of Station "<name>": <the rule>", for the form.
String Profinet_Name_Message(std::u16string_view name, int fault);
