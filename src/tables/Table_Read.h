#pragma once
// Reading a table file: its table elements, its rows into an editor's grid
// (the rows beyond the grid kept), the rows a table holds as the editor
// writes them, and the numbers of "ParGen.xml" the editors size their
// tables by.

#include "framework/System.h"
#include "framework/XmlDoc.h"
#include "tables/Kept_Rows.h"
#include "tables/Table_Desc.h"

#include <initializer_list>
#include <vector>

// The table element `name` among the root's children; raises EXmlError
// naming it when it is missing.
TXmlNode Table_Element(const TXmlNode& root, const char16_t* name);

// The root's child elements a reader of the tables named does not read
// (Unshown_Elements, by which the image builder refuses such a file): an
// editor that writes its file back would drop them.
std::vector<TUnshown_Element> Unread_Elements(const TXmlNode& root, std::initializer_list<const char16_t*> tables);

// Fills data rows 1.. from the container's child elements by position, with
// the rows' file table; the elements the grid has no room for are kept, and
// each row shown that carries a hand edit's notes gets the id of its origin. A
// missing attribute gives its default, or, without one, raises EMissing_Key
// naming the row and the attribute, with Missing_Attribute_Text (a missing
// key through the rule every reader keeps, Row_Key); the rows read before it
// stay.
void Load_Rows(const TXmlNode& container, ITable_Rows& rows);

// The row elements of the container that the table holds: those before the
// first whose key ends the table, each key taken as every reader takes it
// (Row_Key: a missing key attribute reads as the key column's default, and
// without one refuses its row). What the editor writes, the builders build,
// the description writers describe, and the editors whose rows follow
// another file's list. A refused row raises EMissing_Key.
std::vector<TXmlNode> Table_Row_Elements(const TXmlNode& container, const TTableDesc& table);
// The same without raising, for a reader that keeps what it read before a
// refused row: the rows held up to it, and the row.
TKey_Rows_Read Read_Table_Rows(const TXmlNode& container, const TTableDesc& table);

// Reading a whole number from "ParGen.xml": the default without anything at
// the name, an element or a number; anything at the name that cannot be read
// (a folder, a pipe, a file that is not XML) raises (see TShow_Guard::Sizes).
int ParGen_Number(const String& path, const String& element, int defaultValue);
// Raises as ParGen_Number does when anything stands at the name that cannot
// be read: for a show whose own reading of "ParGen.xml" takes its default
// silently (the map type, read at creation too), so that the show says it.
void ParGen_Readable(const String& path);

// True when anything is at the table file's name: a folder, a pipe or a
// file that cannot be opened is then a failure of the show, not a missing
// file shown as empty tables.
bool Table_File_Present(const String& path);
