#pragma once
// Writing a table file: the rows of each table (the rows shown up to the
// first end row, then the rows kept beyond the grid), the whole document with
// its root and version comment, and the one function through which the
// editors replace a file on disk.

#include "framework/System.h"
#include "tables/Kept_Rows.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

class TXmlDocument;
class TXmlNode;
class TShow_Guard;
struct TTableDesc;

// Appends one row element per grid row, from row 1 up to the first end row,
// each attribute the cell's text as it stands, with the notes of the row of
// the file it stands for (Row_As_Written), then the kept rows unchanged.
void Save_Rows(TXmlNode container, const ITable_Rows& rows);

// An element an editor without tables writes (the offsets, the byte maps),
// with the attributes it writes on it: any other it carries in the file is
// a hand edit's note.
struct TWritten_Element {
    String Name;
    std::vector<String> Attributes;
};

// One table of a file with its rows.
struct TTableGrid {
    const ITable_Rows& Rows;
    bool Write_Rows = true;  // false: the table element is written empty
};
// The whole file: root, version comment, the table elements (or the rows
// under the root) in the order given.
void Build_Table_Document(TXmlDocument& doc, const char16_t* root, const String& version,
                          std::initializer_list<TTableGrid> tables);

// The rows of a table file as the image builder and the description writers
// read them: in each element of a table's name under root (a second one
// too) or under root itself for a table without one, the rows before the
// key that ends the table (a row without a key its table has no default
// for among them: they refuse the file for it). An element of another name
// holds no row that any of them reads.
std::vector<TXmlNode> Held_Rows(const TXmlNode& root, std::span<const TTableDesc* const> tables);

// The rows of the file at path that the replacement does not hold as the
// doors read them (compared by their tables' columns, each by its reading),
// and how many rows the file holds: the rows of the tables as Held_Rows
// takes them; without tables, every element with attributes, compared by
// their attributes. Raises when the file cannot be read.
struct TRows_Lost {
    int Lost = 0;
    int Held = 0;
};
TRows_Lost Rows_Lost(const String& path, const TXmlDocument& replacement,
                     std::span<const TTableDesc* const> tables = {});
// The same of a file read already.
TRows_Lost Rows_Lost(const TXmlDocument& old, const TXmlDocument& replacement,
                     std::span<const TTableDesc* const> tables = {});

// Where every table editor replaces its file: the attributes a hand edit
// gave the root or a table element of the file there are written back
// (Keep_Hand_Attributes), then, after the guard's question (see
// TShow_Guard::Confirm_Replace), the document is written whole to path, and
// the guard then knows the new file; a No or a failed write (its text
// shown) gives false, the old file stays and the window stays open.
bool Write_Table_File(TShow_Guard& guard, TXmlDocument& doc, const String& path);

// Gives the root of doc the attributes the root of the file at path carries
// and doc's lacks, and so each element of doc's root that carries none and
// stands once in both (a table element); the rows carry their own notes
// from the show (Save_Rows). For an editor without tables (elements: what
// it writes), each element it wrote takes back the notes of the element of
// the file at its place (the k-th of its name where it stands), where they
// stood. A file that cannot be read gives nothing.
void Keep_Hand_Attributes(const String& path, TXmlDocument& doc, std::span<const TWritten_Element> elements = {});

// A note of old that the replacement does not carry (its row, or its element
// went): its name and the element it stood in. For tables, a row's notes
// are written only with that row: each of old's that the replacement lacks
// went. For an editor without tables, an element's notes that the element
// at its place lacks, and every note of an element written no more.
struct TLost_Attribute {
    String Name, Where;
};
std::vector<TLost_Attribute> Row_Attributes_Lost(const TXmlDocument& old, const TXmlDocument& replacement,
                                                 std::span<const TTableDesc* const> tables,
                                                 std::span<const TWritten_Element> elements = {});

// OK of an editor with a file: runs the checks, builds the document and
// writes it as above. True when the window may close.
bool Check_And_Save(TShow_Guard& guard, const std::function<bool()>& check,
                    const std::function<void(TXmlDocument&)>& build, const String& path);
