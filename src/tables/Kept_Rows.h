#pragma once
// The rows of a table file that the editor's grid has no room for, and the
// one view of a table's rows that its checks and its file take: the rows the
// grid shows, then the rows kept beyond it.
//
// The builder builds every row of a file, more than some grids show, so an
// editor keeps the rows it cannot show: it writes them back after the rows
// shown, pushes the grid's last row to them on Insert Row and takes their
// first back on Delete Row, and its checks judge them like the rows shown.

#include "framework/System.h"
#include "framework/XmlDoc.h"
#include "shell/UComon.h"
#include "tables/Table_Desc.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TExColumnGrid;

// A row of the file as it was read (or as the grid held it when it was
// pushed out): its element's name and its attributes in order.
struct TKept_Row {
    String Element;
    std::vector<TXmlAttribute> Attributes;
};

// The kept rows in file order.
class TKept_Rows {
public:
    int Count() const { return static_cast<int>(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    void Clear() { rows_.clear(); }
    const TKept_Row& Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    const std::vector<TKept_Row>& Rows() const { return rows_; }
    // After the others (loading).
    void Add(TKept_Row row) { rows_.push_back(std::move(row)); }
    // Before the others: the row an Insert Row pushed out of the grid.
    void Push_Head(TKept_Row row);
    // The first of them, for the room a Delete Row made; nothing when none is kept.
    std::optional<TKept_Row> Take_Head();
    // Column col of kept row index as the grid would hold it: the attribute's
    // text, the column's default when the attribute is missing, else empty
    // (as the builder reads the file).
    String Cell(const TTableDesc& table, int index, int col) const;
    // Sets the attribute of column col of kept row index, adding it when missing.
    void Set(const TTableDesc& table, int index, int col, const String& text);
    // The attribute of kept row index as the file holds it; nullopt when the row lacks it.
    std::optional<String> Attribute(int index, const String& name) const;
    // Called whenever Insert Row or Delete Row changed how many rows are
    // kept, so that what a window tells of them follows.
    void On_Change(std::function<void()> handler) { on_change_ = std::move(handler); }

private:
    void Changed() const {
        if (on_change_) on_change_();
    }
    std::vector<TKept_Row> rows_;
    std::function<void()> on_change_;
};

// The rows of the file a show read that carry notes of a hand edit (an
// attribute the editor neither writes nor knows, Is_Row_Note), each known
// by an id from 1 that follows its row of the grid wherever the row helpers
// move it (IRowGrid::GetRowId): OK writes the notes back with that row, so
// that neither a row that reads alike nor one that took its place gets them.
// A row without notes, or one the user made, has id 0.
class TRow_Origins {
public:
    void Clear();
    // A row of the file that goes into the grid: its id, 0 when it carries no note.
    int Add(const TTableDesc& table, TKept_Row row);
    // The row read under that id; nullptr for 0 or an id not given.
    const TKept_Row* Find(int id) const;
    int Id(int gridRow) const;
    void Set_Id(int gridRow, int id);

private:
    std::vector<TKept_Row> rows_;  // id - 1
    std::vector<int> ids_;         // by grid row
};

// A row's attributes as written: its columns (`written`, in their order),
// each note of the row it was read as put back where it stood there: after
// the attribute written that it followed, before them all when it led.
std::vector<TXmlAttribute> With_Notes(const std::vector<TXmlAttribute>& written, const std::vector<TXmlAttribute>& read,
                                      const std::function<bool(const String& name)>& is_note);

// The rows of one table: the rows its grid shows, the rows of the file kept
// beyond them, and the table as its file holds it.
class ITable_Rows {
public:
    virtual ~ITable_Rows() = default;
    virtual IRowGrid& Shown() = 0;
    virtual const IRowGrid& Shown() const = 0;
    virtual TKept_Rows& Kept() = 0;
    virtual const TKept_Rows& Kept() const = 0;
    // What the rows shown were read as, by their ids.
    virtual TRow_Origins& Origins() = 0;
    virtual const TRow_Origins& Origins() const = 0;
    // The columns and row element the file is written with.
    virtual const TTableDesc& File_Table() const = 0;
    // Selects the cell and gives it the keyboard where a window shows it.
    virtual void Select_Cell(int row, int col) {
        Shown().SetRowEx(row);
        Shown().SetCol(col);
    }
};

// Any grid G (an IRowGrid) with the rows kept beyond it.
template <class G>
class TKeeping_Rows : public G, public ITable_Rows {
public:
    template <class... A>
    explicit TKeeping_Rows(const TTableDesc& fileTable, A&&... args) : G(std::forward<A>(args)...), table_(&fileTable) {}
    IRowGrid& Shown() override { return *this; }
    const IRowGrid& Shown() const override { return *this; }
    TKept_Rows& Kept() override { return kept_; }
    const TKept_Rows& Kept() const override { return kept_; }
    TRow_Origins& Origins() override { return origins_; }
    const TRow_Origins& Origins() const override { return origins_; }
    const TTableDesc& File_Table() const override { return *table_; }
    int GetRowId(int row) const override { return origins_.Id(row); }
    void SetRowId(int row, int id) override { origins_.Set_Id(row, id); }

private:
    const TTableDesc* table_;
    TKept_Rows kept_;
    TRow_Origins origins_;
};

// An editor's column grid with the rows kept beyond it.
class TTable_Rows final : public TKeeping_Rows<TColumnGridRows> {
public:
    TTable_Rows(TExColumnGrid& grid, const TTableDesc& fileTable);
    // The grid takes the keyboard too, so that what the user types next lands in the cell.
    void Select_Cell(int row, int col) override;

private:
    TExColumnGrid& window_grid_;
};

// A table's rows as its checks and its file take them: data rows 1 to
// Shown() are the grid's, the kept rows follow from Shown() + 1 on, so that a
// kept row has the number the written file gives it. Read only.
class TAll_Rows final : public IRowGrid {
public:
    explicit TAll_Rows(const ITable_Rows& rows) : rows_(rows) {}
    // The data rows the grid shows.
    int Shown() const { return rows_.Shown().GetRowCount() - 1; }
    bool Is_Kept(int row) const { return row > Shown(); }
    int GetRowCount() const override { return rows_.Shown().GetRowCount() + rows_.Kept().Count(); }
    int GetColCount() const override { return rows_.Shown().GetColCount(); }
    int NumHiddenColumns() const override { return rows_.Shown().NumHiddenColumns(); }
    String GetCellEx(int col, int row) const override;
    void SetCellEx(int, int, const String&) override {}
    int GetRowEx() const override { return rows_.Shown().GetRowEx(); }
    void SetRowEx(int) override {}
    int GetCol() const override { return rows_.Shown().GetCol(); }
    void SetCol(int) override {}
    void AutoSizeCol(int, int) override {}
    bool IsDataCheckBoxColumn(int col) const override { return rows_.Shown().IsDataCheckBoxColumn(col); }

private:
    const ITable_Rows& rows_;
};

// Row `row` of the grid as the file is to hold it: its element and its
// columns, with the notes of the row of the file it stands for.
TKept_Row Row_As_Written(const ITable_Rows& rows, int row);

// Insert Row: the rows from row on move one down; the grid's last row, when
// it holds anything, goes to the head of the kept rows instead of being lost.
void Table_Insert_Row(ITable_Rows& rows, int row);
// Delete Row (after the caller's question): the rows below move one up and
// the first kept row, if any, takes the grid's last row, its notes with it.
void Table_Delete_Row(ITable_Rows& rows, int row);
