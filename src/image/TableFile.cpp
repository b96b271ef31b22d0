/*
 * Loads one XML table file into a shared context that holds the parsed document and the bare file
 * name. Each TTable and TTableRow keeps that context through a shared_ptr, so rows stay readable
 * after the TTableFile itself is gone. Load parses the file; Table and Root_Rows pick an element
 * and its rows, either all children or only those a keyed description holds. TTable::Row numbers
 * rows from 1, and TTableRow reads attributes with range checks. Every failure throws EImageError
 * with its text wrapped in message 1114.
 */
#include "image/TableFile.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "image/ImageError.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "tables/Table_Read.h"

#include <climits>
#include <string>

namespace table_file_detail {
// The state shared by a file, its tables and its rows; File_Name is the path's last component.
struct TContext {
    TXmlDocument Document;
    String File_Name;
};
}  // namespace table_file_detail

using table_file_detail::TContext;

namespace {

// Wraps a name in double quotes for messages, so Modbus_Read becomes "Modbus_Read".
String Quoted(const String& text) { return String(u"\"") + text + u"\""; }

// File-level failure: message 1115 with the file name and the reason, inside message 1114.
[[noreturn]] void Fail_File(const String& fileName, const String& what) {
    throw EImageError(Lang_Message(1114, {Lang_Message(1115, {fileName, what})}));
}

}  // namespace

// Rows are the element's children in document order; the name is stored once and shared by every
// row taken from this table.
TTable::TTable(std::shared_ptr<const TContext> context, String where, TXmlNode element)
    : context_(std::move(context)), name_(std::make_shared<const String>(std::move(where))), rows_(element.Children()) {}

TTable::TTable(std::shared_ptr<const TContext> context, String where, std::vector<TXmlNode> rows)
    : context_(std::move(context)), name_(std::make_shared<const String>(std::move(where))), rows_(std::move(rows)) {}

namespace {

// Range message 1088: the attribute, the value found and the field's low and high bounds.
String Range_Text(const String& value, const char16_t* attribute, TField_Range field) {
    return Lang_Message(1088, {attribute, value, IntToStr(field.Low), IntToStr(field.High)});
}

}  // namespace

// A number too large for any field is refused like one too large for its
// own field, never read as no number: that would put the default in its place.
int TTableRow::Number(const char16_t* attribute) const {
    // Goes through the field variant with Int32_Field, so the int overloads give the same missing,
    // no-number and range messages as the field reads.
    return static_cast<int>(Number(attribute, Int32_Field));
}

int TTableRow::Number(const char16_t* attribute, int defaultValue) const {
    return static_cast<int>(Number(attribute, defaultValue, Int32_Field));
}

namespace {

// The row's number for field: the 32-bit rule, and for a field wider than
// that (an unsigned 32-bit one) the numbers up to its top as well.
std::optional<Int64> Field_Number(const String& text, TField_Range field) {
    // Tries the 32-bit number rule first; only a field whose top exceeds INT_MAX tries a 64-bit
    // read. For example, "4000000000" is 4000000000 for a 0..4294967295 field but no number for a
    // 0..65535 field.
    if (std::optional<int> value = Table_Number(text)) return *value;
    constexpr Int64 No_Number = INT64_MIN;
    const Int64 wide = field.High > INT_MAX ? StrToInt64Def(text, No_Number) : No_Number;
    if (wide != No_Number) return wide;
    return std::nullopt;
}

}  // namespace

// The checks run in order: a missing attribute gives message 1120; text beyond 32 bits is refused
// as out of range using its trimmed text; any other non-number gives message 1121; last come the
// bounds.
Int64 TTableRow::Number(const char16_t* attribute, TField_Range field) const {
    std::optional<String> text = node_.Attribute(attribute);
    if (!text) Fail(Lang_Message(1120, {attribute}));
    std::optional<Int64> value = Field_Number(*text, field);
    if (!value && Beyond_32_Bits(*text)) Fail(Range_Text(Trim(*text), attribute, field));
    if (!value) Fail(Lang_Message(1121, {attribute, *text}));
    if (*value < field.Low || *value > field.High) Fail(Range_Text(IntToStr(*value), attribute, field));
    return *value;
}

// A missing attribute or a non-number falls back to defaultValue, but the default itself must lie
// inside the field or the range message names it.
Int64 TTableRow::Number(const char16_t* attribute, int defaultValue, TField_Range field) const {
    std::optional<String> text = node_.Attribute(attribute);
    std::optional<Int64> value;
    if (text) {
        value = Field_Number(*text, field);
        if (!value && Beyond_32_Bits(*text)) Fail(Range_Text(Trim(*text), attribute, field));
    }
    const Int64 result = value.value_or(defaultValue);
    if (result < field.Low || result > field.High) Fail(Range_Text(IntToStr(result), attribute, field));
    return result;
}

bool TTableRow::Flag(const char16_t* attribute, TFlagFold fold) const {
    std::optional<String> text = node_.Attribute(attribute);
    if (!text) return false;
    switch (fold) {
    case TFlagFold::Exact: return *text == u"Y";
    case TFlagFold::Upper: return UpperCase(*text) == u"Y";
    case TFlagFold::Trim_Upper: return UpperCase(Trim(*text)) == u"Y";
    }
    // Reached only for a fold value outside the three enumerators.
    return false;
}

std::optional<String> TTableRow::Text(const char16_t* attribute) const { return node_.Attribute(attribute); }

TTable TTableRow::Table(const char16_t* name) const {
    TXmlNode element = node_.ChildNode(name);
    if (!element) Fail(Lang_Message(1119, {name}));
    // A nested table is named by message 1123 from the element's name, this row's number and the
    // outer table's name, so its rows' messages point into this row.
    return TTable(context_, Lang_Message(1123, {name, IntToStr(number_), *table_}), element);
}

void TTableRow::Refuse_Unshown(std::initializer_list<const char16_t*> tables) const {
    const std::vector<TUnshown_Element> unshown = Unshown_Elements(node_, tables);
    // Only the first element the editor cannot show is reported.
    if (!unshown.empty()) Fail(Unshown_Element_Text(unshown.front()));
}

void TTableRow::Fail(const String& what) const {
    // Row-level message 1116: the file, the row number, the table and the reason.
    throw EImageError(
        Lang_Message(1114, {Lang_Message(1116, {context_->File_Name, IntToStr(number_), *table_, what})}));
}

void Refuse_Editor_Row(const String& path, const TRow_Check& refusal) {
    // An empty refusal means the editor accepts the row.
    if (!refusal) return;
    throw EImageError(Lang_Message(1114, {Row_Refusal_Words(path, *refusal)}));
}

std::optional<TTableFile> TTableFile::Load(const String& path) {
    // Only a name at which nothing stands gives nullopt; anything else is loaded and must parse.
    if (!PathEntryExists(path)) return std::nullopt;  // a folder or a broken link is reported
    auto context = std::make_shared<TContext>();
    std::size_t slash = path.find_last_of(u"/\\");
    // Keeps the text after the last slash or backslash for messages.
    context->File_Name = slash == String::npos ? path : path.substr(slash + 1);
    try {
        context->Document.LoadFromFile(path);
    } catch (const Exception& e) {
        // A parser exception becomes message 1117 with the parser's own text.
        throw EImageError(Lang_Message(1114, {Lang_Message(1117, {context->File_Name, e.Message()})}));
    }
    // A document without a root element is refused with text 1118.
    if (!context->Document.DocumentElement()) Fail_File(context->File_Name, Lang_Table[1118]);
    return TTableFile(std::move(context));
}

TTable TTableFile::Table(const char16_t* name) const {
    TXmlNode element = context_->Document.DocumentElement().ChildNode(name);
    if (!element) Fail(Lang_Message(1119, {name}));
    return TTable(context_, Quoted(name), element);
}

namespace {

// The rows of a keyed table as its editor loads them: those before the first
// whose key ends the table. A row without a key attribute that the editor
// cannot load without (one with no default) ends nothing: the editor's
// loading stops at it, and the build is refused naming what the row lacks.
std::vector<TXmlNode> Held_Rows(const String& fileName, const TXmlNode& container, const TTableDesc& table) {
    try {
        return Table_Row_Elements(container, table);
    } catch (const EMissing_Key& e) {
        throw EImageError(Lang_Message(1114, {Missing_Key_Words(fileName, e.Missing())}));
    }
}

}  // namespace

TTable TTableFile::Table(const TTableDesc& table) const {
    // A description without a container element holds its rows directly under the root.
    if (!table.Container) return Root_Rows(table);
    TXmlNode element = context_->Document.DocumentElement().ChildNode(table.Container);
    if (!element) Fail(Lang_Message(1119, {table.Container}));
    return TTable(context_, Quoted(table.Container), Held_Rows(context_->File_Name, element, table));
}

TTable TTableFile::Root_Rows() const {
    TXmlNode root = context_->Document.DocumentElement();
    return TTable(context_, Quoted(root.NodeName()), root);
}

TTable TTableFile::Root_Rows(const TTableDesc& table) const {
    TXmlNode root = context_->Document.DocumentElement();
    return TTable(context_, Quoted(root.NodeName()), Held_Rows(context_->File_Name, root, table));
}

void TTableFile::Refuse_Unshown(std::initializer_list<const char16_t*> tables) const {
    const std::vector<TUnshown_Element> unshown = Unshown_Elements(context_->Document.DocumentElement(), tables);
    if (!unshown.empty())
        throw EImageError(Lang_Message(1114, {Unshown_Element_Words(context_->File_Name, unshown.front())}));
}

const String& TTableFile::File_Name() const { return context_->File_Name; }

void TTableFile::Check_Capacity(std::size_t filled, std::size_t limit, const String& what) const {
    // Called before adding a row: with limit 256, filled 255 passes and filled 256 fails, so at
    // most 256 rows fit.
    if (filled >= limit)
        Fail(Lang_Message(1122, {IntToStr(static_cast<int>(limit)), what}));
}

void TTableFile::Fail(const String& what) const { Fail_File(context_->File_Name, what); }
