/*
 * Reads a table file's elements into an editor's rows and reads numbers from a ParGen file.
 * Load_Rows splits a container's children: the first ones, as many as the grid has data rows, fill
 * grid cells (grid row i+1 holds child i, row 0 being the header), and the rest are kept as name
 * and attributes. Missing elements or key attributes raise exceptions that a show's guard reports.
 */
#include "tables/Table_Read.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "shell/ParGenFile.h"
#include "shell/Table_Key_Rows.h"
#include "shell/ULanguage.h"
#include "tables/Table_Notes.h"

#include <algorithm>
#include <optional>

TXmlNode Table_Element(const TXmlNode& root, const char16_t* name) {
    TXmlNode node = root.ChildNode(name);
    if (!node) throw EXmlError(Lang_Message(1198, {name}));
    return node;
}

std::vector<TUnshown_Element> Unread_Elements(const TXmlNode& root, std::initializer_list<const char16_t*> tables) {
    return Unshown_Elements(root, tables);
}

void Load_Rows(const TXmlNode& container, ITable_Rows& rows) {
    const TTableDesc& table = rows.File_Table();
    const int count = container.ChildCount();
    // Clamped to the grid's data rows: with 11 grid rows and 14 children, children 0 to 9 are
    // shown and 10 to 13 kept.
    const int shown = std::max(0, std::min(count, rows.Shown().GetRowCount() - 1));
    // Cleared before filling, so a second load replaces rather than appends.
    rows.Kept().Clear();
    rows.Origins().Clear();
    for (int i = shown; i < count; ++i) {
        const TXmlNode row = container.Child(i);
        rows.Kept().Add({row.NodeName(), row.Attributes()});
    }
    for (int i = 0; i < shown; ++i) {
        const TXmlNode row = container.Child(i);
        // The row's attributes read once: for its cells, and for its notes.
        std::vector<TXmlAttribute> attributes = row.Attributes();
        auto attribute = [&attributes](const char16_t* name) -> std::optional<String> {
            for (const TXmlAttribute& a : attributes)
                if (a.Name == name) return a.Value;
            return std::nullopt;
        };
        for (const TColumnDesc& c : table.Columns) {
            if (c.Col == table.Key_Col) {
                // The key cell comes from Row_Key over the whole container, not from this row's
                // attribute alone.
                rows.Shown().SetCellEx(c.Col, i + 1, Row_Key(container, i, c.Attribute, c.Missing_Default));
                continue;
            }
            std::optional<String> value = attribute(c.Attribute);
            if (!value) {
                // Named as the image builder names it (its message stays the editor's).
                if (!c.Missing_Default) throw EMissing_Key({container.NodeName(), i + 1, c.Attribute});
                value = c.Missing_Default;
            }
            rows.Shown().SetCellEx(c.Col, i + 1, *value);
        }
        // An element that is no row of the table (a <Notes> among the rows) lends no row its attributes.
        if (Is_Table_Row(row, table))
            rows.Shown().SetRowId(i + 1, rows.Origins().Add(table, {row.NodeName(), std::move(attributes)}));
    }
}

TKey_Rows_Read Read_Table_Rows(const TXmlNode& container, const TTableDesc& table) {
    const TColumnDesc* key = Column_At(table, table.Key_Col);
    // A table without a key column reads every child as a row, with nothing missing.
    if (!key) return {container.Children(), std::nullopt};
    return Read_Key_Rows(container, key->Attribute, table.Key_Trimmed, key->Missing_Default);
}

std::vector<TXmlNode> Table_Row_Elements(const TXmlNode& container, const TTableDesc& table) {
    TKey_Rows_Read read = Read_Table_Rows(container, table);
    if (read.Missing) throw EMissing_Key(*read.Missing);
    return std::move(read.Rows);
}

int ParGen_Number(const String& path, const String& element, int defaultValue) {
    // A folder or a pipe at the name is no missing file: reading it fails and says so.
    if (path.empty() || !PathEntryExists(path)) return defaultValue;
    const std::optional<String> raw = TParGenFile::Load(path).Raw(element);
    return raw ? StrToIntDef(*raw, defaultValue) : defaultValue;
}

void ParGen_Readable(const String& path) {
    // Loaded only so that an unreadable file throws.
    if (!path.empty() && PathEntryExists(path)) TParGenFile::Load(path);
}

bool Table_File_Present(const String& path) { return PathEntryExists(path); }
