#pragma once
// Writing a table file: the rows of each table (the rows shown up to the
// first end row, then the rows kept beyond the grid), the whole document with
// its root and version comment, and the one function through which the
// editors replace a file on disk.

#include "framework/System.h"
#include "tables/Kept_Rows.h"

#include <functional>
#include <initializer_list>

class TXmlDocument;
class TXmlNode;
class TShow_Guard;

// Appends one row element per grid row, from row 1 up to the first end row,
// each attribute the cell's text as it stands, then the kept rows unchanged.
void Save_Rows(TXmlNode container, const ITable_Rows& rows);

// One table of a file with its rows.
struct TTableGrid {
    const ITable_Rows& Rows;
    bool Write_Rows = true;  // false: the table element is written empty
};
// The whole file: root, version comment, the table elements (or the rows
// under the root) in the order given.
void Build_Table_Document(TXmlDocument& doc, const char16_t* root, const String& version,
                          std::initializer_list<TTableGrid> tables);

// The rows of the file at path that the replacement does not hold as they
// are (a row: an element with attributes, compared by its attributes), and
// how many rows the file holds. Raises when the file cannot be read.
struct TRows_Lost {
    int Lost = 0;
    int Held = 0;
};
TRows_Lost Rows_Lost(const String& path, const TXmlDocument& replacement);

// Where every table editor replaces its file, and so the one place where a
// check of the file on disk belongs: the document is written whole to path;
// a failed write shows its text and gives false (the old file stays, the
// window stays open).
bool Write_Table_File(const TXmlDocument& doc, const String& path);

// OK of an editor with a file: runs the checks, asks after an incomplete
// show, builds the document and writes it. True when the window may close.
bool Check_And_Save(const TShow_Guard& guard, const std::function<bool()>& check,
                    const std::function<void(TXmlDocument&)>& build, const String& path);
