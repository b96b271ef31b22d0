#pragma once
// The notes of a table file: what a hand edit put beside its rows (a
// comment, a processing instruction, a text, an element that is no row),
// which no door reads as a row. An editor's OK writes the file anew from its
// tables and so cannot keep them: it names the first in its question before
// it drops them (TShow_Guard::Confirm_Replace).

#include "framework/System.h"
#include "tables/Table_Desc.h"

#include <optional>
#include <span>
#include <vector>

class TXmlDocument;
class TXmlNode;

// Document_Type: the writer writes none. Row_Attribute: an attribute of a
// row that no column writes, which goes with its row.
enum class TNote_Kind { Comment, Instruction, Text, Element, Document_Type, Row_Attribute };

struct TTable_Note {
    TNote_Kind Kind = TNote_Kind::Comment;
    // The comment's or the text's words, the instruction, the element's name,
    // the document type's declaration, or the row attribute's name.
    String Text;
    String Where;  // the element it stands in; empty: beside the root
    // It stands inside an element beside the tables that is none of them,
    // which an editor's show does not read and names itself.
    bool In_Unread_Element = false;
};

// An element of a table's container that the doors read as a row: every one
// in a table without a key, where they read them all by position; else one of
// the row element's name, or one that carries a column of the table.
bool Is_Table_Row(const TXmlNode& element, const TTableDesc& table);

// The first note of the document in file order; nothing when it holds none.
// The version comment after the root is the editors' own, which they write
// anew. The rows of the tables named (Read_As) stand in their containers;
// an element there that is no row and holds something is a note, and so is
// an element inside a row. Without tables only comments, instructions and
// texts are told.
std::optional<TTable_Note> First_Note(const TXmlDocument& doc, std::span<const TTableDesc* const> tables);
// Every note of the document, in file order, the document type first.
// Without tables, known names the elements the editor writes: an element
// of another name (the root aside) is a note too.
std::vector<TTable_Note> All_Notes(const TXmlDocument& doc, std::span<const TTableDesc* const> tables,
                                   std::span<const String> known = {});

// The words that name a note of the file at path, without a final full
// stop: "<file>" holds the comment "<text>" ..., which its editor does not keep.
String Note_Words(const String& path, const TTable_Note& note);
// The same for several notes: the first of each kind, in file order, so
// that a question names every kind of note that goes.
String Note_Words(const String& path, std::span<const TTable_Note> notes);
