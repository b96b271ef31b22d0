#include "tables/Table_Desc.h"

#include "framework/SysUtils.h"
#include "shell/UComon.h"

bool Is_End_Key(const TTableDesc& table, const String& key) {
    if (table.Key_Col == No_Key_Col) return false;
    return table.Key_Trimmed ? Trim(key).empty() : key.empty();
}

bool Is_End_Row(const IRowGrid& grid, const TTableDesc& table, int row) {
    return table.Key_Col != No_Key_Col && Is_End_Key(table, grid.GetCellEx(table.Key_Col, row));
}

bool Row_Holds_Text(const IRowGrid& grid, const TTableDesc& table, int row) {
    for (const TColumnDesc& c : table.Columns)
        if (c.Kind != TColKind::CheckBox && !Trim(grid.GetCellEx(c.Col, row)).empty()) return true;
    return false;
}

const TColumnDesc* Column_At(const TTableDesc& table, int col) {
    for (const TColumnDesc& c : table.Columns)
        if (c.Col == col) return &c;
    return nullptr;
}
