/*
 * Decides where a table described by TTableDesc ends and whether its rows hold text.
 * TGrid_Key_Rows presents a grid to the shell's key rule through its key column and its columns
 * other than check boxes. Row_Holds_Text goes through that view, so grid checks and file readers
 * share one rule.
 */
#include "tables/Table_Desc.h"

#include "framework/SysUtils.h"
#include "shell/UComon.h"

bool Is_End_Key(const TTableDesc& table, const String& key) {
    // A table without a key never ends.
    return table.Key_Col != No_Key_Col && Is_Empty_Key(key, table.Key_Trimmed);
}

bool Is_End_Row(const IRowGrid& grid, const TTableDesc& table, int row) {
    return table.Key_Col != No_Key_Col && Is_End_Key(table, grid.GetCellEx(table.Key_Col, row));
}

bool Row_Holds_Text(const IRowGrid& grid, const TTableDesc& table, int row) {
    return Row_Fills(TGrid_Key_Rows(grid, table), row);
}

TGrid_Key_Rows::TGrid_Key_Rows(const IRowGrid& grid, const TTableDesc& table) : grid_(grid), table_(table) {
    for (const TColumnDesc& c : table.Columns)
        if (c.Kind != TColKind::CheckBox) fills_.push_back(c.Col);
}

// Leaves out grid row 0, so the data rows run from 1 to Count.
int TGrid_Key_Rows::Count() const { return grid_.GetRowCount() - 1; }

String TGrid_Key_Rows::Key(int row) const {
    // A table without a key never ends: its key reads filled.
    return table_.Key_Col == No_Key_Col ? String(u"-") : grid_.GetCellEx(table_.Key_Col, row);
}

String TGrid_Key_Rows::Cell(int row, int cell) const {
    // cell indexes the non-check-box columns from 0 to Cell_Count() - 1.
    return grid_.GetCellEx(fills_[static_cast<std::size_t>(cell)], row);
}

bool Is_Row_Note(const TTableDesc& table, std::u16string_view name) {
    for (const TColumnDesc& c : table.Columns)
        if (name == c.Attribute) return false;
    for (const char16_t* a : table.Other_Attributes)
        if (name == a) return false;
    return true;
}

const TColumnDesc* Column_At(const TTableDesc& table, int col) {
    for (const TColumnDesc& c : table.Columns)
        if (c.Col == col) return &c;
    return nullptr;
}
