#pragma once
// The names the SNMP MIB module gives its own nodes and objects, which a map
// row's description may not take: the SNMP map editor refuses such a row at
// OK and the MIB writer refuses to describe it, by this one rule.

#include "framework/System.h"

// Why a map row's description cannot name its object in the module: it is
// (upper and lower case alike) a name the module gives one of its own nodes
// or objects, or one it makes from a row's position ("countin",
// "bufferinval2", "trapval7"). Empty when it can.
String MIB_Name_Clash(const String& description);
