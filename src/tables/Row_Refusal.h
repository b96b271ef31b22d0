#pragma once
// The first row a table editor's checks refuse (TRow_Refusal, shared with the
// readers outside the tables in shell/Table_Key_Rows.h), apart from showing
// it. The editor's window shows the message in an error box; the image
// builder checks a project's table files by the same rules
// (Table_File_Rules.h) and refuses the build naming the file, the row, the
// attribute and its value.

#include "framework/System.h"
#include "shell/Table_Key_Rows.h"
#include "shell/UComon.h"
#include "tables/Table_Desc.h"

#include <climits>
#include <cstddef>
#include <optional>
#include <vector>

class TXmlNode;

// The refusal of one cell of a table: its attribute and text come from the
// table's column and the grid.
TRow_Refusal Cell_Refusal(const TTableDesc& table, const IRowGrid& grid, int row, int col, const String& message);

// Shows the message in an error box; true when nothing was refused.
bool Show_Refusal(const TRow_Check& refusal);

// Rows kept apart from any window: no current cell to move, nothing to size,
// no check-box column.
class TWindowless_Rows : public IRowGrid {
public:
    int NumHiddenColumns() const override { return 0; }
    int GetRowEx() const override { return 1; }
    void SetRowEx(int) override {}
    int GetCol() const override { return 1; }
    void SetCol(int) override {}
    void AutoSizeCol(int, int) override {}
    bool IsDataCheckBoxColumn(int) const override { return false; }
};

// A grid without a window: what the checks read of a file's rows.
class TMemory_Rows : public TWindowless_Rows {
public:
    TMemory_Rows(int rows, int cols)
        : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)) {}
    int GetRowCount() const override { return rows_; }
    int GetColCount() const override { return cols_; }
    // A cell outside the grid reads empty and takes no text.
    String GetCellEx(int col, int row) const override;
    void SetCellEx(int col, int row, const String& text) override;

private:
    bool Inside(int col, int row) const { return col >= 0 && col < cols_ && row >= 0 && row < rows_; }
    std::size_t At(int col, int row) const { return static_cast<std::size_t>(row) * cols_ + col; }
    int rows_, cols_;
    std::vector<String> cells_;  // row by row
};

// Every row element of the container as the editor's grid would hold it, as
// many rows as the file has (the builder builds them all). A missing
// attribute gives its column's default, or an empty cell, which the checks
// then judge like one typed empty.
// mostRows: the rows the reader of the file takes at most.
TMemory_Rows File_Rows(const TXmlNode& container, const TTableDesc& table, int mostRows = INT_MAX);
