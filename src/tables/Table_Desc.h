#pragma once
// A table of a file described as data: its columns with their editors, looks
// and file attributes, where its rows live and which key ends them.

#include "framework/System.h"
#include "shell/Table_Key_Rows.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class IRowGrid;

// The in-place editor of a column.
enum class TColKind { Normal, ComboList, ComboEdit, CheckBox };

// One grid column: its real index, header text, editor, look and the file
// attribute it is written to.
struct TColumnDesc {
    int Col;                // real column index
    int Header_Text;        // Lang_Table index of the header
    TColKind Kind;
    std::span<const char16_t* const> Choices;  // preset choices of a combo column
    int Max_Length;         // most characters typed; 0 = no limit
    int Width;
    std::uint32_t Colour;   // #RRGGBB of the cells; Window_Colour for the window's own
    const char16_t* Attribute;
    // The text a missing attribute loads as; nullptr: the attribute must be
    // present and a missing one ends the loading.
    const char16_t* Missing_Default;
    // How every door reads the text, where two spellings read alike (a box
    // that reads "y" as ticked, which the show then writes "Y"); nullptr:
    // as it stands. What OK counts as a row it changes follows it.
    String (*Door_Reading)(const String& text) = nullptr;
};

constexpr std::uint32_t Window_Colour = 0xFF000000u;
// A table without a key column: every row is written.
constexpr int No_Key_Col = -1;

// One table of a file: where its rows live and where they end.
struct TTableDesc {
    const char16_t* Container;  // the table element under the root; nullptr: the root holds the rows
    const char16_t* Row_Element;
    int Key_Col;                // a row whose key cell is empty ends the table; No_Key_Col: none does
    bool Key_Trimmed;           // a key of blanks is empty too
    int Rows;                   // data rows of the grid
    std::span<const TColumnDesc> Columns;  // data columns 1.., in file order
    // What else a row of the file may carry that the editor knows and does
    // not write: a column of another model, the attribute of an older form
    // it reads into its columns. No hand edit's note, it goes when the row
    // is written anew.
    std::span<const char16_t* const> Other_Attributes = {};
};

// An attribute of a row of the table that the editor neither writes nor
// knows: a note a hand edit gave the row, which goes back with it.
bool Is_Row_Note(const TTableDesc& table, std::u16string_view name);

// True when a key text ends the table.
bool Is_End_Key(const TTableDesc& table, const String& key);
// True when the row's key cell ends the table.
bool Is_End_Row(const IRowGrid& grid, const TTableDesc& table, int row);
// True when a cell of the row holds text (check boxes aside: a check box
// reads "N" or "Y" in every row once shown and fills nothing by itself).
bool Row_Holds_Text(const IRowGrid& grid, const TTableDesc& table, int row);
// A grid's rows as the key rule sees them (Gap_Row, Row_Fills): the key
// column and the columns other than check boxes.
class TGrid_Key_Rows : public IKey_Rows {
public:
    TGrid_Key_Rows(const IRowGrid& grid, const TTableDesc& table);
    int Count() const override;
    String Key(int row) const override;
    int Cell_Count() const override { return static_cast<int>(fills_.size()); }
    String Cell(int row, int cell) const override;

private:
    const IRowGrid& grid_;
    const TTableDesc& table_;
    std::vector<int> fills_;  // the columns
};
// The column of the real index col; nullptr when the table has none.
const TColumnDesc* Column_At(const TTableDesc& table, int col);
