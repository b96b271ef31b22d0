#pragma once
// Where the rows of a table file end: at the first row element whose key
// attribute is empty (or only blanks, where the table trims its keys). The
// table editors write no row after it, so the image builder builds none and
// the description writers describe none; every reader of the table files
// takes the rows through these functions.
//
// A filled row below that key is a gap: the editors' OK refuses it, since
// saving would drop it, and so do the image builder and the description
// writers, all through Gap_Row, in the same words (Row_Refusal_Words).
//
// A row whose key attribute is missing reads as the table's default for it
// where its editor has one (an empty one ends the table there); where it has
// none, the editor cannot load the row, and every reader refuses it through
// Row_Key, naming the file, the row and the attribute (Missing_Key_Words).
//
// Usage (a description writer):
//   try { if (TRow_Check gap = Key_Gap_Refusal(root, PDO_Receive_Rows)) ... Row_Refusal_Words(path, *gap) ... }
//   catch (const EMissing_Key& e) { ... Missing_Key_Words(path, e.Missing()) ... }
//   for (const TXmlNode& row : Key_Rows(Table_Of(root, PDO_Receive_Rows), PDO_Receive_Rows)) ...

#include "framework/System.h"
#include "framework/XmlDoc.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

// The number rule of every table value: StrToIntDef's, with nullopt for a
// text that is no number (a value beyond the 32-bit range included).
std::optional<int> Table_Number(const String& text);
// True for a text the rule reads as a whole number but beyond the 32-bit
// range (4294967297, "$1FFFFFFFF"): a value typed too large, refused by the
// builders as beyond its field, where a text that is no number at all takes
// the default.
bool Beyond_32_Bits(const String& text);

// The first row of a table file that its editor's checks refuse, apart from
// showing it.
struct TRow_Refusal {
    String Root;       // the file's root element
    String Table;      // the table element the row stands in; empty: the rows stand under the root
    int Parent_Row = 0;  // a table inside a row of the root: that row, from 1; 0: none
    int Row = 0;       // the row as the editor numbers it: the n-th row element of its table, from 1
    String Attribute;  // the attribute of the refused value
    String Value;      // its text as the file holds it
    String Message;    // the editor's message, exactly as its error box shows it
    bool Past_Limit = false;  // refused for being a row more than the table takes, not for its value
};
using TRow_Check = std::optional<TRow_Refusal>;

// The words that name a refused row of the file at path, without a final
// full stop: "<file>": row <n> of "<table>" has "<value>" in "<attribute>",
// which its editor refuses: <message>; a row past the table's limit:
// "<file>": row <n> of "<table>" is a row more than its editor takes: <message>. The image builder and the
// description writers each say them in a sentence of their own.
String Row_Refusal_Words(const String& path, const TRow_Refusal& refusal);

// How every reader of the table files reads a check box of a frame row (the
// TP and FP flags of a parameter group): ticked only when it holds exactly
// "Y", the text the editors' check box writes and the image builder has
// always built; a missing one is not ticked.
bool Is_Ticked(const std::optional<String>& text);

// True when a key text ends its table.
bool Is_Empty_Key(const String& key, bool trimmed);

// What a table editor shows when a row lacks an attribute it has no default
// for: its loading stops at that row.
extern const char16_t* const Missing_Attribute_Text;

// A row element that lacks its key attribute where its table gives no
// default for a missing one. Its editor cannot load the row, so no reader
// takes it or a row below it: the editor's loading stops there, the image
// builder and the description writers refuse the file naming the row
// (Missing_Key_Words).
struct TMissing_Key {
    String Table;      // the element the rows stand in (the root, for rows under it)
    int Row = 0;       // the n-th row element of its table, from 1
    String Attribute;  // the key attribute
};
// Raised for such a row, and by an editor's loading for a row that lacks
// any attribute it has no default for; its message is the editor's
// (Missing_Attribute_Text), and a show names the row and the attribute
// (Missing_Key_Words).
class EMissing_Key : public EConvertError {
public:
    explicit EMissing_Key(TMissing_Key missing);
    const TMissing_Key& Missing() const { return missing_; }

private:
    TMissing_Key missing_;
};
// The words that name such a row of the file at path, without a final full
// stop, as the image builder refuses it: "<file>": row <n> of "<table>" has
// no "<attribute>".
String Missing_Key_Words(const String& path, const TMissing_Key& missing);

// A row's key as every reader takes it, from its key attribute (nullopt:
// missing): the attribute; where it is missing, missingKey, the table's
// default for a missing key; nothing where the table gives none (nullptr),
// for a row that no reader takes. The rows an editor keeps beyond its grid
// are judged by it too.
std::optional<String> Read_Key(const std::optional<String>& attribute, const char16_t* missingKey);

// The key of the row element at index (from 0) of container, as every reader
// of the table files takes it: the attribute; where the row lacks it,
// missingKey, the table's default for a missing key; where the table gives
// none (nullptr), the row is refused: raises EMissing_Key.
String Row_Key(const TXmlNode& container, int index, const String& keyAttribute, const char16_t* missingKey);

// The row elements of container that its table holds: those before the
// first whose key ends the table, each key taken by Row_Key. Rows stop
// before a row refused for its missing key, which Missing then names.
struct TKey_Rows_Read {
    std::vector<TXmlNode> Rows;
    std::optional<TMissing_Key> Missing;
};
TKey_Rows_Read Read_Key_Rows(const TXmlNode& container, const String& keyAttribute, bool trimmed,
                             const char16_t* missingKey);
// The same rows; a row refused for its missing key raises EMissing_Key.
std::vector<TXmlNode> Rows_Before_Empty_Key(const TXmlNode& container, const String& keyAttribute, bool trimmed,
                                            const char16_t* missingKey);

// Rows 1 to Count() of a table as one reader holds them: each row's key and
// the cells that can fill it (check boxes are none of them: they read "N" or
// "Y" in every row and fill nothing by themselves).
class IKey_Rows {
public:
    virtual ~IKey_Rows() = default;
    virtual int Count() const = 0;
    virtual String Key(int row) const = 0;
    virtual int Cell_Count() const = 0;
    virtual String Cell(int row, int cell) const = 0;
};

// True when a cell of the row holds more than blanks.
bool Row_Fills(const IKey_Rows& rows, int row);
// The first row whose key ends the table while a row below it still fills a
// cell, which saving would drop; 0 when there is none.
int Gap_Row(const IKey_Rows& rows, bool trimmed);
// The editor's message for such a row: its lead, the row and the rule,
// naming the key column by its header.
String Gap_Message(const String& lead, int row, const String& keyHeader);

// One attribute of a table file's rows, as its editor loads it.
struct TKey_Cell {
    const char16_t* Attribute;
    const char16_t* Missing;  // what a missing attribute loads as
    bool Fills;               // false: a check box
    // What the editor shows in place of an empty text; nullptr: the text.
    const char16_t* Shown_For_Empty = nullptr;
};

// A table of a file as every reader takes its rows: where they stand, the
// key that ends them, the editor's texts that name a gap, and the cells.
struct TKey_Table {
    const char16_t* Container;  // the table element under the root; nullptr: the root holds the rows
    const char16_t* Key;        // the key attribute, one of the cells
    bool Trimmed;               // a key of blanks is empty too
    int Key_Header;             // Lang_Table text of the key column's header
    int Lead;                   // Lang_Table text that leads the editor's row messages
    std::span<const TKey_Cell> Cells;
};

// The tables of the files that the description writers read, as their
// editors describe them (the tables' own descriptions are checked against
// these).
extern const TKey_Table J1939_Rec_Frames_Rows;
extern const TKey_Table J1939_Send_Frames_Rows;
extern const TKey_Table NMEA_Rec_Frames_Rows;
extern const TKey_Table NMEA_Send_Frames_Rows;
extern const TKey_Table PDO_Receive_Rows;
extern const TKey_Table PDO_Transmit_Rows;
extern const TKey_Table SDO_Server_Read_Rows;
extern const TKey_Table SDO_Server_Write_Rows;
extern const TKey_Table SNMP_Read_Rows;
extern const TKey_Table SNMP_Write_Rows;

// The table's element under root (root itself for a table under the root);
// null when it is missing.
TXmlNode Table_Of(const TXmlNode& root, const TKey_Table& table);
// The rows the table holds: those before the first whose key ends it. A row
// before that end that lacks a key its table has no default for raises
// EMissing_Key.
std::vector<TXmlNode> Key_Rows(const TXmlNode& container, const TKey_Table& table);
// The gap of the table under root, as its editor's OK refuses it; nothing
// when there is none or the table element is missing. A row its editor
// cannot load for its missing key comes first: it raises EMissing_Key.
TRow_Check Key_Gap_Refusal(const TXmlNode& root, const TKey_Table& table);

// A child element of a table file's root that its editor cannot show.
struct TUnshown_Element {
    String Name;
    bool Repeated = false;  // a later element of a table's name, beside the first, which the editor shows
};
// True for an element without attributes that holds no element and no text
// but blanks: only blanks, comments and instructions, which are no rows.
// Dropping it drops no row (its notes are named by the editor's OK).
bool Holds_No_Row(const TXmlNode& element);
// The root's child elements that the editor of the tables named cannot
// show, in file order: those of other names, and every one after the first
// of a name, apart from those that hold no row (Holds_No_Row), which every
// door takes as an empty table. The editor's show is then incomplete, and its OK asks before
// dropping them; the image builder and the description writers refuse the
// file, naming the first (Unshown_Element_Words).
std::vector<TUnshown_Element> Unshown_Elements(const TXmlNode& root, std::initializer_list<const char16_t*> tables);
// The words that name such an element of the file at path, without a final
// full stop: "<file>" has a second "<name>" element, whose rows its editor
// does not show (or: has a "<name>" element, which its editor does not show).
String Unshown_Element_Words(const String& path, const TUnshown_Element& element);
// The same without the file: has a second "<name>" element, ... (for an
// element inside a row, after the row's place).
String Unshown_Element_Text(const TUnshown_Element& element);
// The words for such an element inside row (from 1) of the rows under the
// root named table: "<file>": row <n> of "<table>" has a second ...
String Unshown_Element_Words(const String& path, const String& table, int row, const TUnshown_Element& element);

// The key of the SNMP maps of "SNMP_Trap.xml": a row with an empty
// community, blanks included, ends its map.
inline constexpr const char16_t* SNMP_Map_Key = u"Community_Name";
// The rows an SNMP map ("SNMP_Trap_Read" or "SNMP_Trap_Write") holds.
std::vector<TXmlNode> SNMP_Map_Rows(const TXmlNode& map);
// Whether an SNMP map row is enabled, from its "Enable" text (nullopt: the
// row has none): the text upper-cased is "Y"; a row without one is enabled,
// as its editor loads it. The editor's numbering and checks, the image and
// the MIB all count the map's objects by it.
bool SNMP_Row_Enabled(const std::optional<String>& enable);
