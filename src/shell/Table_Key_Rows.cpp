/*
 * Reads the rows of the project's table files the way their editors load them, and words what is
 * refused. Read_Key gives each row's key, and Read_Key_Rows and Rows_Before_Empty_Key stop at the
 * first empty key. Key_Gap_Refusal first reads those rows, which raises EMissing_Key for a missing
 * key with no default, then hands a TElement_Rows view to Gap_Row to find a filled row below the
 * end. The TKey_Table constants describe each editor's key and cells, and TElement_Rows reads a
 * cell through Cell_Text with those cells' defaults. Unshown_Elements finds root children the
 * editors cannot show, and Table_Number with Beyond_32_Bits gives the number rule.
 */
#include "shell/Table_Key_Rows.h"

#include "framework/SysUtils.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The texts of a refused row, of a gap and of a missing attribute.
constexpr int Row_Words_Text = 1116, Refused_Value_Text = 1091, Inner_Table_Text = 1123, Gap_Text = 1096,
              Missing_Text = 1120, Past_Limit_Text = 1964;
// The texts of an element its editor cannot show.
constexpr int Second_Element_Text = 1319, Other_Element_Text = 1321;

String Quoted(const String& text) { return u"\"" + text + u"\""; }

// Keeps only what follows the last forward or back slash, so "C:\proj\PDO.xml" gives "PDO.xml"; a
// path with neither is returned whole.
String File_Name_Of(const String& path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == String::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The row's place comes first: a table inside a root row reads through the inner-table text with
// the table, the parent row and the quoted root; otherwise it is the quoted table, or the root
// where the rows stand under it.
String Row_Refusal_Words(const String& path, const TRow_Refusal& refusal) {
    const String& table = refusal.Table.empty() ? refusal.Root : refusal.Table;
    const String where = refusal.Parent_Row > 0
                             ? Lang_Message(Inner_Table_Text, {table, IntToStr(refusal.Parent_Row), Quoted(refusal.Root)})
                             : Quoted(table);
    // The sentence that says the words ends with its own full stop.
    String message = refusal.Message;
    // Only one final full stop is dropped, since the outer sentence brings its own; an empty
    // message stays empty.
    if (!message.empty() && message.back() == u'.') message.pop_back();
    // A row past the limit names only the message; any other refusal names the attribute, the
    // value as the file holds it, and the message.
    const String what = refusal.Past_Limit ? Lang_Message(Past_Limit_Text, {message})
                                           : Lang_Message(Refused_Value_Text, {refusal.Attribute, refusal.Value, message});
    return Lang_Message(Row_Words_Text, {File_Name_Of(path), IntToStr(refusal.Row), where, what});
}

// With trimmed set, a key of only blanks such as "  " ends the table; without it, only a truly
// empty key does.
bool Is_Empty_Key(const String& key, bool trimmed) { return trimmed ? Trim(key).empty() : key.empty(); }

const char16_t* const Missing_Attribute_Text = u"Could not convert variant of type (Null) into type (OleStr)";

// The exception's message is always the editor's own text; the row and the attribute travel in
// missing_ for Missing_Key_Words.
EMissing_Key::EMissing_Key(TMissing_Key missing)
    : EConvertError(String(Missing_Attribute_Text)), missing_(std::move(missing)) {}

// Uses the same row-words text as a refused value, with the missing-attribute text in place of the
// value part.
String Missing_Key_Words(const String& path, const TMissing_Key& missing) {
    return Lang_Message(Row_Words_Text, {File_Name_Of(path), IntToStr(missing.Row), Quoted(missing.Table),
                                         Lang_Message(Missing_Text, {missing.Attribute})});
}

namespace {

// The key of a row element, or nothing where the row lacks it and its table
// gives no default for a missing one.
std::optional<String> Key_Or_Default(const TXmlNode& row, const String& keyAttribute, const char16_t* missingKey) {
    return Read_Key(row.Attribute(keyAttribute), missingKey);
}

// Turns the 0-based index into the editor's 1-based row; the table is named by the container
// element, so rows under the root name the root.
TMissing_Key Missing_At(const TXmlNode& container, int index, const String& keyAttribute) {
    return {container.NodeName(), index + 1, keyAttribute};
}

}  // namespace

// An attribute that is present is returned even when empty, so an empty key ends the table rather
// than taking the default; only an absent one falls back to missingKey, and without that the row
// has no key.
std::optional<String> Read_Key(const std::optional<String>& attribute, const char16_t* missingKey) {
    if (attribute) return attribute;
    if (missingKey) return String(missingKey);
    return std::nullopt;
}

// Throws rather than returning, so a caller reading keys one by one stops at the first row its
// editor cannot load.
String Row_Key(const TXmlNode& container, int index, const String& keyAttribute, const char16_t* missingKey) {
    std::optional<String> key = Key_Or_Default(container.Child(index), keyAttribute, missingKey);
    if (!key) throw EMissing_Key(Missing_At(container, index, keyAttribute));
    return *key;
}

// Walks the children in order and stops at the first row without a key, recording it in Missing,
// or at the first empty key; rows after either are never examined. With keys "10", "", "12" only
// the first row is returned and "12" is never read.
TKey_Rows_Read Read_Key_Rows(const TXmlNode& container, const String& keyAttribute, bool trimmed,
                             const char16_t* missingKey) {
    TKey_Rows_Read read;
    const std::vector<TXmlNode> rows = container.Children();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<String> key = Key_Or_Default(rows[i], keyAttribute, missingKey);
        if (!key) {
            read.Missing = Missing_At(container, static_cast<int>(i), keyAttribute);
            break;
        }
        if (Is_Empty_Key(*key, trimmed)) break;
        read.Rows.push_back(rows[i]);
    }
    return read;
}

std::vector<TXmlNode> Rows_Before_Empty_Key(const TXmlNode& container, const String& keyAttribute, bool trimmed,
                                            const char16_t* missingKey) {
    // When a key is missing, nothing is returned, not even the rows before it.
    TKey_Rows_Read read = Read_Key_Rows(container, keyAttribute, trimmed, missingKey);
    if (read.Missing) throw EMissing_Key(*read.Missing);
    return std::move(read.Rows);
}

// Only the filling cells count, and each is trimmed, so a row of blanks fills nothing.
bool Row_Fills(const IKey_Rows& rows, int row) {
    for (int c = 0; c < rows.Cell_Count(); ++c)
        if (!Trim(rows.Cell(row, c)).empty()) return true;
    return false;
}

// Rows are numbered from 1. The first loop finds the row whose key ends the table; when none does,
// end passes count and the second loop runs over no row. For keys "5", "", "" with a cell filled
// in row 3, end is 2, row 3 fills, and 2 is returned. Key can raise EMissing_Key unless the caller
// has read the rows first.
int Gap_Row(const IKey_Rows& rows, bool trimmed) {
    const int count = rows.Count();
    int end = 1;
    while (end <= count && !Is_Empty_Key(rows.Key(end), trimmed)) ++end;
    for (int r = end + 1; r <= count; ++r)
        if (Row_Fills(rows, r)) return end;
    return 0;
}

// The row number follows the lead directly, and the gap text, filled with the key header, follows
// the number.
String Gap_Message(const String& lead, int row, const String& keyHeader) {
    return lead + IntToStr(row) + Lang_Message(Gap_Text, {keyHeader});
}

namespace {

// A check box's text in a row that does not say.
constexpr const char16_t* N = u"N";

// Each entry: attribute, what a missing one loads as, whether it fills a row, and an optional text
// shown for an empty one.
constexpr TKey_Cell J1939_Rec_Cells[] = {
    {u"DP", u"", true},       {u"PGN", u"", true},      {u"SA", u"", true},     {u"TP", N, false},
    {u"TP_Start", u"", true}, {u"TP_NByte", u"", true}, {u"Delete", N, false},  {u"Mnemonic", u"", true},
};
// TP_NByte fills and shows "8" when empty or missing, so any row below the end of this table
// counts as filled.
constexpr TKey_Cell J1939_Send_Cells[] = {
    {u"Priority", u"", true},
    {u"DP", u"", true},
    {u"PGN", u"", true},
    {u"SA", u"", true},
    // A group without a length is one whole frame, and the editor shows it so.
    {u"TP_NByte", u"", true, u"8"},
    {u"On_Request", N, false},
    {u"On_Data_Change", N, false},
    {u"On_Timer", N, false},
    {u"SendTimer", u"", true},
    {u"Mnemonic", u"", true},
};
constexpr TKey_Cell NMEA_Rec_Cells[] = {
    {u"PGN", u"", true},      {u"SA", u"", true},       {u"TP", N, false},     {u"FP", N, false},
    {u"TP_Start", u"", true}, {u"TP_NByte", u"", true}, {u"Delete", N, false}, {u"Mnemonic", u"", true},
};
constexpr TKey_Cell NMEA_Send_Cells[] = {
    {u"Priority", u"", true},  {u"PGN", u"", true},           {u"SA", u"", true},
    {u"FP", N, false},         {u"TP_NByte", u"", true},      {u"On_Request", N, false},
    {u"On_Data_Change", N, false}, {u"On_Timer", N, false},   {u"SendTimer", u"", true},
    {u"Mnemonic", u"", true},
};
// The CANopen editors have no defaults: every attribute must be there.
constexpr TKey_Cell PDO_Receive_Cells[] = {
    {u"COB-ID", nullptr, true},     {u"Dimension", nullptr, true},  {u"Address_B1", nullptr, true},
    {u"Address_B2", nullptr, true}, {u"Address_B3", nullptr, true}, {u"Address_B4", nullptr, true},
    {u"Address_B5", nullptr, true}, {u"Address_B6", nullptr, true}, {u"Address_B7", nullptr, true},
    {u"Address_B8", nullptr, true}, {u"TimeOut", nullptr, true},    {u"Mnemonic", nullptr, true},
};
constexpr TKey_Cell PDO_Transmit_Cells[] = {
    {u"COB-ID", nullptr, true},     {u"Dimension", nullptr, true},  {u"Address_B1", nullptr, true},
    {u"Address_B2", nullptr, true}, {u"Address_B3", nullptr, true}, {u"Address_B4", nullptr, true},
    {u"Address_B5", nullptr, true}, {u"Address_B6", nullptr, true}, {u"Address_B7", nullptr, true},
    {u"Address_B8", nullptr, true}, {u"Send_Time", nullptr, true},  {u"On_Change", nullptr, false},
    {u"Mnemonic", nullptr, true},
};
constexpr TKey_Cell SDO_Server_Cells[] = {
    {u"Index", nullptr, true},      {u"SubIndex", nullptr, true},   {u"NByte", nullptr, true},
    {u"Address_B1", nullptr, true}, {u"Address_B2", nullptr, true}, {u"Address_B3", nullptr, true},
    {u"Address_B4", nullptr, true}, {u"Mnemonic", nullptr, true},
};
// Conversion loads as "None" when missing and is a filling cell, so a row below the end without it
// counts as filled; Enable loads as "Y" but is a check box.
constexpr TKey_Cell SNMP_Read_Cells[] = {
    {u"Enable", u"Y", false},    {SNMP_Map_Key, u"", true}, {u"Type", u"", true},        {u"On_Change", N, false},
    {u"On_Command", N, false},   {u"On_Timer", N, false},   {u"Time", u"", true},        {u"Position", u"", true},
    {u"Bit", u"", true},         {u"NumBits", u"", true},   {u"Description", u"", true}, {u"IP_Address", u"", true},
    {u"Conversion", u"None", true}, {u"Mnemonic", u"", true},
};
constexpr TKey_Cell SNMP_Write_Cells[] = {
    {u"Enable", u"Y", false},  {SNMP_Map_Key, u"", true},      {u"Type", u"", true},
    {u"Position", u"", true},  {u"Bit", u"", true},            {u"NumBits", u"", true},
    {u"Description", u"", true}, {u"Conversion", u"None", true}, {u"Mnemonic", u"", true},
};

}  // namespace

// Container, key, trimmed, key header, lead of the row messages, cells.
const TKey_Table J1939_Rec_Frames_Rows = {nullptr, u"PGN", false, 591, 598, J1939_Rec_Cells};
const TKey_Table J1939_Send_Frames_Rows = {nullptr, u"PGN", false, 615, 622, J1939_Send_Cells};
const TKey_Table NMEA_Rec_Frames_Rows = {nullptr, u"PGN", false, 204, 212, NMEA_Rec_Cells};
const TKey_Table NMEA_Send_Frames_Rows = {nullptr, u"PGN", false, 229, 237, NMEA_Send_Cells};
// These tables trim their keys and stand in a named element; the frame tables above stand under
// the root and do not trim, so a PGN of blanks does not end them. Each read table shares its lead
// text with its write table, and the two SDO tables share their cells.
const TKey_Table PDO_Receive_Rows = {u"Receive_PDO", u"COB-ID", true, 401, 427, PDO_Receive_Cells};
const TKey_Table PDO_Transmit_Rows = {u"Transmit_PDO", u"COB-ID", true, 414, 427, PDO_Transmit_Cells};
const TKey_Table SDO_Server_Read_Rows = {u"SDO_Read", u"Index", true, 511, 528, SDO_Server_Cells};
const TKey_Table SDO_Server_Write_Rows = {u"SDO_Write", u"Index", true, 520, 528, SDO_Server_Cells};
const TKey_Table SNMP_Read_Rows = {u"SNMP_Trap_Read", SNMP_Map_Key, true, 1018, 1060, SNMP_Read_Cells};
const TKey_Table SNMP_Write_Rows = {u"SNMP_Trap_Write", SNMP_Map_Key, true, 1032, 1060, SNMP_Write_Cells};

namespace {

// A cell's text as the editor loads it from the row element.
String Cell_Text(const TXmlNode& row, const TKey_Cell& cell) {
    // A missing attribute loads the cell's default, or empty where it has none (nullptr); the
    // shown text then replaces any empty text, so an attribute present but empty shows it too.
    String text = row.Attribute(cell.Attribute).value_or(cell.Missing ? String(cell.Missing) : String());
    if (text.empty() && cell.Shown_For_Empty) text = cell.Shown_For_Empty;
    return text;
}

// The first cell named as the key; nullptr when no cell is, which leaves the table with no default
// for a missing key.
const TKey_Cell* Key_Cell(const TKey_Table& table) {
    for (const TKey_Cell& c : table.Cells)
        if (String(c.Attribute) == table.Key) return &c;
    return nullptr;
}

// The table's default for a missing key; nullptr: it has none.
const char16_t* Missing_Key(const TKey_Table& table) {
    const TKey_Cell* key = Key_Cell(table);
    return key ? key->Missing : nullptr;
}

// The row elements of a table file as the rows of its editor.
class TElement_Rows : public IKey_Rows {
public:
    // Copies the row list once and keeps only the filling cells, so Cell indexes fills_ and check
    // boxes do not count; table_ is held by reference and must outlive the view.
    TElement_Rows(const TXmlNode& container, const TKey_Table& table)
        : container_(container), rows_(container.Children()), table_(table) {
        for (const TKey_Cell& c : table.Cells)
            if (c.Fills) fills_.push_back(&c);
    }
    int Count() const override { return static_cast<int>(rows_.size()); }
    // Row numbers are 1-based, as Gap_Row uses them; a missing key with no default raises
    // EMissing_Key.
    String Key(int row) const override { return Row_Key(container_, row - 1, table_.Key, Missing_Key(table_)); }
    int Cell_Count() const override { return static_cast<int>(fills_.size()); }
    String Cell(int row, int cell) const override {
        return Cell_Text(Element(row), *fills_[static_cast<std::size_t>(cell)]);
    }

private:
    const TXmlNode& Element(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    TXmlNode container_;
    std::vector<TXmlNode> rows_;
    const TKey_Table& table_;
    std::vector<const TKey_Cell*> fills_;
};

}  // namespace

// A named container missing from root gives a null node, which Key_Gap_Refusal tests; a table
// without a container gets root itself.
TXmlNode Table_Of(const TXmlNode& root, const TKey_Table& table) {
    return table.Container ? root.ChildNode(table.Container) : root;
}

std::vector<TXmlNode> Key_Rows(const TXmlNode& container, const TKey_Table& table) {
    return Rows_Before_Empty_Key(container, table.Key, table.Trimmed, Missing_Key(table));
}

TRow_Check Key_Gap_Refusal(const TXmlNode& root, const TKey_Table& table) {
    const TXmlNode container = Table_Of(root, table);
    if (!container) return std::nullopt;
    // The rows up to the end are read key by key as every reader reads them:
    // one its editor cannot load is refused before any gap below.
    Key_Rows(container, table);
    // The view reads the same container, so Gap_Row's keys agree with the rows just read.
    const TElement_Rows rows(container, table);
    const int row = Gap_Row(rows, table.Trimmed);
    if (!row) return std::nullopt;
    TRow_Refusal r;
    r.Root = root.NodeName();
    r.Table = table.Container ? String(table.Container) : String();
    r.Row = row;
    r.Attribute = table.Key;
    // The value is the key of the row that ended the table: empty, or blanks where the table
    // trims.
    r.Value = rows.Key(row);
    // Both texts come from Lang_Table by the table's ids; for a gap, Parent_Row stays 0 and
    // Past_Limit false.
    r.Message = Gap_Message(Lang_Table[table.Lead], row, Lang_Table[table.Key_Header]);
    return r;
}

// Only the exact text counts: "y" or "Y " is not ticked.
bool Is_Ticked(const std::optional<String>& text) { return text && *text == u"Y"; }

// The read map's table serves both maps, since both key cells are the same trimmed key with an
// empty default, so a missing community ends either map.
std::vector<TXmlNode> SNMP_Map_Rows(const TXmlNode& map) { return Key_Rows(map, SNMP_Read_Rows); }

// The default is looked up once from the read map's Enable cell, so a missing Enable reads as its
// "Y"; the comparison upper-cases, so "y" is enabled and an empty text is not.
bool SNMP_Row_Enabled(const std::optional<String>& enable) {
    // What the editor loads for a row without one (the same in both maps).
    static const String missing = [] {
        for (const TKey_Cell& c : SNMP_Read_Rows.Cells)
            if (String(c.Attribute) == u"Enable") return String(c.Missing);
        return String();
    }();
    return UpperCase(enable.value_or(missing)) == u"Y";
}

// Any attribute makes the element count as holding a row.
bool Holds_No_Row(const TXmlNode& element) {
    if (!element.Attributes().empty()) return false;
    // The editors write an empty table with the line break and indentation
    // a hand edit leaves in it; a comment or an instruction is a note.
    for (const TXmlNode& node : element.ChildNodes()) {
        const TXmlNodeKind kind = node.Kind();
        if (kind == TXmlNodeKind::Comment || kind == TXmlNodeKind::ProcessingInstruction) continue;
        // Any other node makes it hold something: a child element, non-blank text, or a node of
        // another kind.
        if (kind == TXmlNodeKind::Text && Trim(node.Value()).empty()) continue;
        return false;
    }
    return true;
}

// The first element of each named table is shown even when empty, because it is recorded before
// the Holds_No_Row test. Later ones of that name come back with Repeated set, and elements of
// other names with it clear. For tables {"SDO_Read", "SDO_Write"} and children SDO_Read, a second
// SDO_Read holding rows, and an empty Notes, only the second SDO_Read is returned.
std::vector<TUnshown_Element> Unshown_Elements(const TXmlNode& root, std::initializer_list<const char16_t*> tables) {
    std::vector<TUnshown_Element> unshown;
    std::vector<String> shown;
    for (const TXmlNode& child : root.Children()) {
        const String name = child.NodeName();
        const bool named = std::any_of(tables.begin(), tables.end(), [&](const char16_t* t) { return name == t; });
        const bool seen = std::find(shown.begin(), shown.end(), name) != shown.end();
        if (named && !seen) {
            shown.push_back(name);
            continue;
        }
        // An element that holds no row holds no row its editor could miss.
        if (Holds_No_Row(child)) continue;
        unshown.push_back({name, named});
    }
    return unshown;
}

String Unshown_Element_Text(const TUnshown_Element& element) {
    return Lang_Message(element.Repeated ? Second_Element_Text : Other_Element_Text, {element.Name});
}

String Unshown_Element_Words(const String& path, const TUnshown_Element& element) {
    // This form names the file alone, so it uses a text of its own rather than the row-words text.
    return Lang_Message(1115, {File_Name_Of(path), Unshown_Element_Text(element)});
}

// For an element inside a row, the place is that row of the quoted table, in the row-words text.
String Unshown_Element_Words(const String& path, const String& table, int row, const TUnshown_Element& element) {
    return Lang_Message(Row_Words_Text, {File_Name_Of(path), IntToStr(row), Quoted(table), Unshown_Element_Text(element)});
}

// The framework's number rule, telling "no number" apart from every value.
std::optional<int> Table_Number(const String& text) {
    // A text that is no number gives INT64_MIN, which lies below INT_MIN, so it reaches the same
    // nullopt as a number beyond the int range such as 4294967297.
    constexpr Int64 No_Number = INT64_MIN;
    Int64 value = StrToInt64Def(text, No_Number);
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;  // what the 32-bit rule refuses
    return static_cast<int>(value);
}

// Only texts the rule refuses are examined. After leading spaces and one sign, a "$", "0x" or "x"
// prefix allows hex digits, and the rest must be all digits. So "$1FFFFFFFF" is true, while "12a",
// a lone sign and trailing blanks are false.
bool Beyond_32_Bits(const String& text) {
    if (Table_Number(text)) return false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == u' ') ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    }
    // A sign or prefix with no digit after it is no number.
    if (i >= n) return false;
    for (; i < n; ++i) {
        const Char c = text[i];
        const bool digit = (c >= u'0' && c <= u'9') ||
                           (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        if (!digit) return false;
    }
    return true;
}
