/*
 * Keeps the rows of a table file that the grid has no room for, and carries each shown row's
 * hand-edit notes from reading to writing. TKept_Rows holds the extra rows in file order.
 * Table_Insert_Row pushes the grid's last row onto its head, and Table_Delete_Row takes that head
 * back into the freed last row. TRow_Origins stores each read row that has notes under an id from
 * 1, kept per grid row, so Row_As_Written can put those notes back among the written columns
 * through With_Notes. TAll_Rows reads the grid's rows first and the kept rows after them.
 */
#include "tables/Kept_Rows.h"

#include "grid/ExCGrid.h"

#include <algorithm>

void TKept_Rows::Push_Head(TKept_Row row) {
    rows_.insert(rows_.begin(), std::move(row));
    // Fires only after the insert, so the handler sees the new count.
    Changed();
}

std::optional<TKept_Row> TKept_Rows::Take_Head() {
    if (rows_.empty()) return std::nullopt;
    // The head is moved out before the erase, which shifts the rest so the former second row
    // becomes the head.
    TKept_Row head = std::move(rows_.front());
    rows_.erase(rows_.begin());
    Changed();
    return head;
}

std::optional<String> TKept_Rows::Attribute(int index, const String& name) const {
    // An index out of range answers nullopt, the same as a missing attribute; when names repeat,
    // the first match wins.
    if (index < 0 || index >= Count()) return std::nullopt;
    for (const TXmlAttribute& a : Row(index).Attributes)
        if (a.Name == name) return a.Value;
    return std::nullopt;
}

String TKept_Rows::Cell(const TTableDesc& table, int index, int col) const {
    const TColumnDesc* c = Column_At(table, col);
    if (!c || index < 0 || index >= Count()) return String();
    // An attribute that is present wins even when its text is empty; the default applies only when
    // the attribute is absent.
    if (std::optional<String> value = Attribute(index, c->Attribute)) return *value;
    return c->Missing_Default ? String(c->Missing_Default) : String();
}

void TKept_Rows::Set(const TTableDesc& table, int index, int col, const String& text) {
    const TColumnDesc* c = Column_At(table, col);
    if (!c || index < 0 || index >= Count()) return;
    // Set leaves the count unchanged, so it does not call Changed.
    std::vector<TXmlAttribute>& attributes = rows_[static_cast<std::size_t>(index)].Attributes;
    for (TXmlAttribute& a : attributes)
        if (a.Name == c->Attribute) {
            a.Value = text;
            return;
        }
    // A missing attribute is added after all the attributes the row already has.
    attributes.push_back({c->Attribute, text});
}

void TRow_Origins::Clear() {
    rows_.clear();
    ids_.clear();
}

// The new row's id is the size after the push, so the first noted row gets 1 and Find(id) reads
// rows_[id - 1].
int TRow_Origins::Add(const TTableDesc& table, TKept_Row row) {
    const bool noted = std::any_of(row.Attributes.begin(), row.Attributes.end(),
                                   [&](const TXmlAttribute& a) { return Is_Row_Note(table, a.Name); });
    // A row without notes has nothing to carry: no id, nothing kept.
    if (!noted) return 0;
    rows_.push_back(std::move(row));
    return static_cast<int>(rows_.size());
}

const TKept_Row* TRow_Origins::Find(int id) const {
    // Ids 0 and below, and ids past the last Add, find nothing.
    if (id < 1 || id > static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(id - 1)];
}

int TRow_Origins::Id(int gridRow) const {
    // Grid rows that were never given an id report 0.
    if (gridRow < 0 || gridRow >= static_cast<int>(ids_.size())) return 0;
    return ids_[static_cast<std::size_t>(gridRow)];
}

void TRow_Origins::Set_Id(int gridRow, int id) {
    if (gridRow < 0) return;
    const std::size_t at = static_cast<std::size_t>(gridRow);
    if (at >= ids_.size()) {
        // Setting 0 past the end needs no storage, because missing entries already read as 0.
        if (id == 0) return;
        // Growth fills the new gap with 0 so rows in between have no origin.
        ids_.resize(at + 1, 0);
    }
    ids_[at] = id;
}

std::vector<TXmlAttribute> With_Notes(const std::vector<TXmlAttribute>& written, const std::vector<TXmlAttribute>& read,
                                      const std::function<bool(const String& name)>& is_note) {
    // Each note of the row read, by the attribute written it followed there
    // (empty: it led the row); one that is written itself is none.
    auto is_written = [&written](const String& name) {
        return std::any_of(written.begin(), written.end(), [&](const TXmlAttribute& w) { return w.Name == name; });
    };
    // Each note is paired with the last written attribute seen before it in the read row;
    // attributes that are neither written nor notes do not move that anchor.
    std::vector<std::pair<String, TXmlAttribute>> notes;
    String after;
    for (const TXmlAttribute& a : read) {
        if (is_written(a.Name))
            after = a.Name;
        else if (is_note(a.Name))
            notes.push_back({after, a});
    }
    // With no notes, the written attributes come back unchanged.
    if (notes.empty()) return written;
    std::vector<TXmlAttribute> out;
    auto notes_after = [&](const String& name) {
        for (const auto& [at, note] : notes)
            if (at == name) out.push_back(note);
    };
    // Worked example: read [n1, A, n2, B] and written [A, B, C] give n1 anchored to empty and n2
    // anchored to A, so the output is [n1, A, n2, B, C].
    notes_after(String());
    for (const TXmlAttribute& w : written) {
        out.push_back(w);
        notes_after(w.Name);
    }
    return out;
}

TTable_Rows::TTable_Rows(TExColumnGrid& grid, const TTableDesc& fileTable)
    : TKeeping_Rows<TColumnGridRows>(fileTable, grid), window_grid_(grid) {}

void TTable_Rows::Select_Cell(int row, int col) {
    TKeeping_Rows<TColumnGridRows>::Select_Cell(row, col);
    // Focus moves only when the window grid can take it.
    if (window_grid_.CanFocus()) window_grid_.SetFocus();
}

String TAll_Rows::GetCellEx(int col, int row) const {
    if (!Is_Kept(row)) return rows_.Shown().GetCellEx(col, row);
    // Kept rows are numbered after the grid's data rows. With Shown() 10, row 11 maps to kept
    // index 0.
    return rows_.Kept().Cell(rows_.File_Table(), row - Shown() - 1, col);
}

TKept_Row Row_As_Written(const ITable_Rows& rows, int row) {
    const TTableDesc& table = rows.File_Table();
    // Each column's text is taken from the grid in the table's column order, so the written
    // attributes follow File_Table().Columns.
    TKept_Row kept{table.Row_Element, {}};
    for (const TColumnDesc& c : table.Columns)
        kept.Attributes.push_back({c.Attribute, rows.Shown().GetCellEx(c.Col, row)});
    // A row id of 0 finds no origin, so the row keeps only its columns.
    if (const TKept_Row* read = rows.Origins().Find(rows.Shown().GetRowId(row)))
        kept.Attributes = With_Notes(kept.Attributes, read->Attributes,
                                     [&table](const String& name) { return Is_Row_Note(table, name); });
    return kept;
}

namespace {

// Whether the grid's row holds anything the file would keep: a key, or text.
bool Row_Worth_Keeping(const ITable_Rows& rows, int row) {
    const TTableDesc& table = rows.File_Table();
    const IRowGrid& grid = rows.Shown();
    // With a key column, any row before the end row counts; without one, only a row holding text
    // counts.
    return (table.Key_Col != No_Key_Col && !Is_End_Row(grid, table, row)) || Row_Holds_Text(grid, table, row);
}

}  // namespace

void Table_Insert_Row(ITable_Rows& rows, int row) {
    // last is the grid's last data row; row 0 and rows past last are refused.
    const int last = rows.Shown().GetRowCount() - 1;
    if (row < 1 || row > last) return;
    // An empty last row holds nothing to lose.
    if (Row_Worth_Keeping(rows, last)) rows.Kept().Push_Head(Row_As_Written(rows, last));
    Grid_Insert_Row(row, rows.Shown());
}

void Table_Delete_Row(ITable_Rows& rows, int row) {
    const int last = rows.Shown().GetRowCount() - 1;
    if (row < 1 || row > last) return;
    Grid_Delete_Row(row, rows.Shown());
    // Taken after the delete, so the grid's last row is the one the delete emptied.
    const std::optional<TKept_Row> head = rows.Kept().Take_Head();
    if (!head) return;
    const TTableDesc& table = rows.File_Table();
    for (const TColumnDesc& c : table.Columns) {
        // This is the same fallback Cell uses: the column default, else empty, unless the row has
        // the attribute.
        String value = c.Missing_Default ? String(c.Missing_Default) : String();
        for (const TXmlAttribute& a : head->Attributes)
            if (a.Name == c.Attribute) value = a.Value;
        rows.Shown().SetCellEx(c.Col, last, value);
    }
    // The head's notes go to a fresh origin id; a head without notes gives id 0.
    rows.Shown().SetRowId(last, rows.Origins().Add(table, std::move(*head)));
}
