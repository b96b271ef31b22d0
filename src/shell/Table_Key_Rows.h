#pragma once
// Where the rows of a table file end: at the first row element whose key
// attribute is empty (or only blanks, where the table trims its keys). The
// table editors write no row after it, so the image builder builds none and
// the description writers describe none; every reader of the table files
// takes the rows through these functions.

#include "framework/System.h"
#include "framework/XmlDoc.h"

#include <vector>

// The child elements of container before the first whose key ends the
// table; a missing key attribute reads as missingKey.
std::vector<TXmlNode> Rows_Before_Empty_Key(const TXmlNode& container, const String& keyAttribute, bool trimmed,
                                            const String& missingKey = String());

// The key of the SNMP maps of "SNMP_Trap.xml": a row with an empty
// community, blanks included, ends its map.
inline constexpr const char16_t* SNMP_Map_Key = u"Community_Name";
// The rows an SNMP map ("SNMP_Trap_Read" or "SNMP_Trap_Write") holds.
std::vector<TXmlNode> SNMP_Map_Rows(const TXmlNode& map);
