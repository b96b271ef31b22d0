/*
 * Builds row refusals, and the in-memory grid through which a file's rows are checked.
 * Cell_Refusal names the container, row, attribute and cell text for a message. File_Rows copies a
 * container's child elements into a TMemory_Rows starting at row 1, leaving row 0 empty like an
 * editor's header row.
 */
#include "tables/Row_Refusal.h"

#include "framework/Dialogs.h"
#include "framework/XmlDoc.h"

#include <algorithm>
#include <vector>

TRow_Refusal Cell_Refusal(const TTableDesc& table, const IRowGrid& grid, int row, int col, const String& message) {
    TRow_Refusal r;
    r.Table = table.Container ? String(table.Container) : String();
    r.Row = row;
    // There is no break, so if two columns share col the last one wins; if none matches, the
    // attribute stays empty.
    for (const TColumnDesc& c : table.Columns)
        if (c.Col == col) r.Attribute = c.Attribute;
    r.Value = grid.GetCellEx(col, row);
    r.Message = message;
    return r;
}

bool Show_Refusal(const TRow_Check& refusal) {
    if (!refusal) return true;
    MessageDlg(refusal->Message, mtError, TMsgDlgButtons{mbOK});
    return false;
}

String TMemory_Rows::GetCellEx(int col, int row) const { return Inside(col, row) ? cells_[At(col, row)] : String(); }

void TMemory_Rows::SetCellEx(int col, int row, const String& text) {
    if (Inside(col, row)) cells_[At(col, row)] = text;
}

TMemory_Rows File_Rows(const TXmlNode& container, const TTableDesc& table, int mostRows) {
    int cols = 1;
    // The width is the highest Col plus 1, and at least 1: columns 1 to 7 give 8 cells a row, with
    // column 0 unused.
    for (const TColumnDesc& c : table.Columns) cols = std::max(cols, c.Col + 1);
    const std::vector<TXmlNode> rows = container.Children();
    // Elements past mostRows are dropped; the extra row is row 0.
    const int count = std::min(static_cast<int>(rows.size()), mostRows);
    TMemory_Rows grid(count + 1, cols);
    for (int i = 0; i < count; ++i) {
        const TXmlNode& row = rows[static_cast<std::size_t>(i)];
        for (const TColumnDesc& c : table.Columns) {
            std::optional<String> value = row.Attribute(c.Attribute);
            // The default applies only to a missing attribute; an attribute that is present but
            // empty stays empty.
            if (!value && c.Missing_Default) value = c.Missing_Default;
            grid.SetCellEx(c.Col, i + 1, value.value_or(String()));
        }
    }
    return grid;
}
