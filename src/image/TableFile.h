#pragma once
// The one reader of a project's protocol table files (request lists, node
// lists, byte maps) for the image builders.
//
// A table file is an XML document whose root is its first element; a table
// is an element whose child elements are the rows, taken by position in
// document order whatever their names. Values are the rows' attributes.
//
// Every failure raises EImageError with the text to show, so the build stops
// before any bank file is written:
//  - a file that exists but cannot be read or is malformed names the file and
//    the parser's message;
//  - a missing table element names the file and the element;
//  - a required number that is missing or no number names the file, the
//    table, the row (counted from 1), the attribute and the text found, e.g.
//    "ModbusM_SetAccess.xml": row 7 of "Modbus_Read" has no number in
//    "PollTime" ("1s");
//  - a table filled beyond its capacity names the file, the table and the
//    limit (Check_Capacity).
//
// Numbers follow the framework's number rule (StrToIntDef, as "ParGen.xml"
// is read). Flags are compared with "Y" after the folding each attribute is
// read with (TFlagFold), since the files' readers differ per attribute.
//
// Usage:
//   std::optional<TTableFile> file = TTableFile::Load(path);  // nullopt: no file
//   if (file) {
//       TTable reads = file->Table(SetAccess_Desc.Read.All);  // the rows its editor holds
//       for (int i = 0; i < reads.Count(); ++i) {
//           TTableRow row = reads.Row(i);
//           int slave = row.Number(u"Slave_ID");          // required
//           int port = row.Number(u"Port", 502);           // optional
//           bool swap = row.Flag(u"Swap", TFlagFold::Exact);
//       }
//   }

#include "framework/System.h"
#include "framework/XmlDoc.h"
#include "image/LeWriter.h"
#include "tables/Row_Refusal.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// How a flag attribute's text is folded before it is compared with "Y".
enum class TFlagFold {
    Exact,       // as written
    Upper,       // upper-cased, not trimmed
    Trim_Upper,  // trimmed, then upper-cased
};

// The number rule of every table value (Table_Number, Beyond_32_Bits) is
// shell/Table_Key_Rows.h's, which the table editors' checks keep too.

namespace table_file_detail {
struct TContext;
}
class TTable;

// One row: its attributes, read with the row's place for messages.
class TTableRow {
public:
    // A required number: missing or no number raises EImageError.
    int Number(const char16_t* attribute) const;
    // An optional number: missing or no number gives defaultValue.
    // Both refuse a number beyond the 32-bit range (Beyond_32_Bits) as the
    // field variants below refuse one outside their field.
    int Number(const char16_t* attribute, int defaultValue) const;
    // The same for a field of the image: a number outside it raises
    // EImageError naming the row, the attribute and the value, e.g.
    // "ModbusM_SetAccess.xml": row 3 of "Modbus_Read" has 99999 in
    // "Position", but the converter's field holds 0 to 65535. A field wider
    // than 32 signed bits takes its numbers up to its top.
    Int64 Number(const char16_t* attribute, TField_Range field) const;
    Int64 Number(const char16_t* attribute, int defaultValue, TField_Range field) const;
    // True when the folded text is "Y"; a missing attribute is not "Y".
    bool Flag(const char16_t* attribute, TFlagFold fold) const;
    // The text as written; nullopt when the attribute is missing.
    std::optional<String> Text(const char16_t* attribute) const;

    // A child element of the row that itself holds rows; a missing element
    // raises EImageError naming the file, this row and the element.
    TTable Table(const char16_t* name) const;

    // Raises EImageError naming this row when it holds an element that the
    // editor of the tables named (its child elements) cannot show
    // (Unshown_Elements).
    void Refuse_Unshown(std::initializer_list<const char16_t*> tables) const;

    // Raises EImageError: "<file>": row <n> of "<table>" <what>; a table
    // inside a row is named "<name>" of row <m> of "<table>".
    [[noreturn]] void Fail(const String& what) const;

    int Row_Number() const { return number_; }  // counted from 1

private:
    friend class TTable;
    TTableRow(std::shared_ptr<const table_file_detail::TContext> context, std::shared_ptr<const String> table,
              TXmlNode node, int number)
        : context_(std::move(context)), table_(std::move(table)), node_(node), number_(number) {}
    std::shared_ptr<const table_file_detail::TContext> context_;  // keeps the document alive
    std::shared_ptr<const String> table_;  // the table as messages name it
    TXmlNode node_;
    int number_;
};

// The rows of one table element. Tables and rows keep their document alive.
class TTable {
public:
    int Count() const { return static_cast<int>(rows_.size()); }
    // index from 0 to Count() - 1.
    TTableRow Row(int index) const { return TTableRow(context_, name_, rows_[static_cast<std::size_t>(index)], index + 1); }

private:
    friend class TTableFile;
    friend class TTableRow;
    TTable(std::shared_ptr<const table_file_detail::TContext> context, String where, TXmlNode element);
    TTable(std::shared_ptr<const table_file_detail::TContext> context, String where, std::vector<TXmlNode> rows);
    std::shared_ptr<const table_file_detail::TContext> context_;
    std::shared_ptr<const String> name_;  // the table as messages name it
    std::vector<TXmlNode> rows_;
};

// Raises EImageError when the file's editor refuses one of its rows
// (tables/Table_File_Rules.h), naming the file, the row, the attribute, its
// value and the editor's own message, e.g.
//   "ModbusM_SetAccess.xml": row 3 of "Modbus_Read" has "2000" in "NPoint",
//   which its editor refuses: Error row 3!! [Modbus Read] NPoint must be
//   between 1 and 125
// What an editor refuses asks the converter for what it cannot do.
void Refuse_Editor_Row(const String& path, const TRow_Check& refusal);

class TTableFile {
public:
    // Reads path; nullopt when path is empty or nothing stands at the name
    // (the builders then fill no rows). Raises EImageError for anything else
    // that cannot be read or is not a well-formed document (a folder, a
    // broken link included).
    static std::optional<TTableFile> Load(const String& path);

    // The root's child element of that name as a table, every row of it (for
    // a table without a key); raises EImageError naming the file and the
    // element when it is missing. A keyed table is read by its description.
    TTable Table(const char16_t* name) const;
    // The table's element under the root (the root for a table without one)
    // with the rows it holds as its editor writes it: those before the first
    // whose key ends the table. A row before that end that lacks a key
    // attribute its editor has no default for raises EImageError naming the
    // file, the row and the attribute (Row_Key, the rule every reader keeps).
    TTable Table(const TTableDesc& table) const;
    // The root itself as the table: its children are all rows (for a table
    // without a key, whose rows are matched by position).
    TTable Root_Rows() const;
    // The rows under the root that the table holds as its editor writes it:
    // those before the first whose key ends the table (a row lacking its key
    // refused as above).
    TTable Root_Rows(const TTableDesc& table) const;

    // Raises EImageError when the root holds an element that the editor of
    // the tables named cannot show, a second one of a name included
    // (Unshown_Elements): the builder builds no file its editor cannot show
    // whole. Names the file and the first such element.
    void Refuse_Unshown(std::initializer_list<const char16_t*> tables) const;

    // The file's name (without its folder), as messages give it.
    const String& File_Name() const;

    // Raises EImageError when a table that already holds filled rows cannot
    // take one more: "<file>" holds more than <limit> <what>, the most the
    // converter holds.
    void Check_Capacity(std::size_t filled, std::size_t limit, const String& what) const;

    // Raises EImageError: "<file>" <what>.
    [[noreturn]] void Fail(const String& what) const;

private:
    explicit TTableFile(std::shared_ptr<const table_file_detail::TContext> context) : context_(std::move(context)) {}
    std::shared_ptr<const table_file_detail::TContext> context_;
};
