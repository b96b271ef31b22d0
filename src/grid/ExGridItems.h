#pragma once
// The grid's collection items (hidden rows kept out of the grid), its hidden
// columns and its validation companion.

#include "grid/ExGridTypes.h"

#include <algorithm>
#include <vector>

// A hidden row while it is out of the grid: its cell texts with their
// objects by real column (Items), its height, its real index (for a row-list
// hiding its displayed index of then) and the hide level of a row-list hiding
// (0 for other hidings).
//
// Rows that hold nothing of their own (no cell, no key) are blank: they
// need no list until one is asked for, and consecutive ones hidden together
// with the same height share one item (Run rows from Idx on), so that
// hiding millions of empty rows makes a few items, not millions.
class TGridItem : public TCollectionItem {
public:
    explicit TGridItem(TCollection* Collection) : TCollectionItem(Collection) {}
    int Idx = 0;
    int Height = 0;
    int Level = 0;
    // The rows the item stands for: Idx .. Idx + Run - 1 (more than one only for blank rows).
    int Run = 1;
    // The row's key in the cell store, given back when the row shows again.
    std::int64_t RowKey = 0;
    bool Covers(int ARow) const { return ARow >= Idx && ARow - Idx < Run; }
    TStringList& Items() {
        Unpack();
        return FItems;
    }
    const TStringList& Items() const {
        Unpack();
        return FItems;
    }
    void SetItems(const TStringList& Value) { Items().Assign(Value); }
    // Empty and nil past the saved columns.
    // A row still as it was taken is read where it lies, without the list.
    String Text(int ACol) const {
        if (FBlank) return String();
        if (FRowCells >= 0) return ACol >= 0 && ACol < FRowCells ? String(FRow.TextView(ACol)) : String();
        return ACol >= 0 && ACol < FItems.Count() ? FItems[ACol] : String();
    }
    TObject* Object(int ACol) const {
        if (FBlank) return nullptr;
        if (FRowCells >= 0) return ACol >= 0 && ACol < FRowCells ? FRow.Object(ACol) : nullptr;
        return ACol >= 0 && ACol < FItems.Count() ? FItems.Objects(ACol) : nullptr;
    }
    // The saved columns, without unpacking them.
    int CellCount() const { return FRowCells >= 0 ? FRowCells : FItems.Count(); }
    // Still holds nothing: its cells are all empty and unpacked on demand.
    bool Blank() const { return FBlank; }
    // Room for the columns 0 .. Count - 1.
    void Grow(int Count) {
        if (FBlank) {
            FRowCells = std::max(FRowCells, Count);
            return;
        }
        while (Items().Count() < Count) FItems.Add(String());
    }
    // Columns inserted into or removed from the grid while the row is out
    // of it: its cells from At on move as the shown rows' cells move.
    void InsertCells(int At, int Count);
    void DeleteCells(int At, int Count);
    // The cells of columns From and To move or change places (empty ones
    // of a blank row stay as they are).
    void MoveCell(int From, int To);
    void ExchangeCells(int A, int B);
    // Keeps the first Count cells of a row taken from the grid's store; they
    // become the string list when it is first asked for, so that hiding
    // many rows neither copies nor frees their cells.
    void TakeCells(TGridCells::TTakenRow&& Row, int Count);
    // Count empty cells, made when first asked for.
    void MakeBlank(int Count);
    // Each cell that may hold something, in order of column, without
    // making the list: a row of a grid of millions of columns that holds a
    // few cells is visited at those.
    template <class F>
    void ForEachCell(F&& Visit) const {
        if (FBlank) return;
        if (FRowCells >= 0) {
            const int n = std::min(FRowCells, FRow.CellExtent());
            for (int c = 0; c < n; ++c) Visit(c, FRow.TextView(c), FRow.Object(c));
            return;
        }
        for (int c = 0; c < FItems.Count(); ++c) Visit(c, std::u16string_view(FItems[c]), FItems.Objects(c));
    }
    String DisplayName() const override { return u"TGridItem"; }

private:
    void Unpack() const;
    mutable TStringList FItems;
    mutable TGridCells::TTakenRow FRow;
    mutable int FRowCells = -1;  // the cells of FRow still to unpack; -1 when there is no row
    mutable bool FBlank = false;
};

// The hidden-row store: one TGridItem per hidden row or run of blank hidden rows.
class TGridItems : public TCollection {
public:
    TGridItems() : TCollection([](TCollection* C) { return new TGridItem(C); }) {}
    TGridItem& operator[](int Index) const { return *ItemsAs<TGridItem>(Index); }
    TGridItem* Add() { return static_cast<TGridItem*>(TCollection::Add()); }
    TGridItem* Insert(int Index) { return static_cast<TGridItem*>(TCollection::Insert(Index)); }
    bool Empty() const { return Count() == 0; }
    class Iterator {
    public:
        Iterator(const TGridItems* Owner, int Index) : FOwner(Owner), FIndex(Index) {}
        TGridItem& operator*() const { return (*FOwner)[FIndex]; }
        Iterator& operator++() {
            ++FIndex;
            return *this;
        }
        bool operator!=(const Iterator& Other) const { return FIndex != Other.FIndex; }

    private:
        const TGridItems* FOwner;
        int FIndex;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, Count()}; }
    String ClassName() const override { return u"TGridItems"; }
    // The hidden rows the items stand for, counted again only after a change.
    int RowCount() const {
        if (FRows < 0 || UpdateCount() > 0) {
            int n = 0;
            for (const TGridItem& i : *this) n += i.Run;
            FRows = n;
        }
        return FRows;
    }
    // An item's Run changed.
    void RunsChanged() const { FRows = -1; }

protected:
    void Update(TCollectionItem* Item) override {
        FRows = -1;
        TCollection::Update(Item);
    }

private:
    mutable int FRows = -1;
};

// The hidden columns: their real indexes in ascending order, each with the
// width it had when it was hidden. Any real column can be hidden, however
// wide the grid; the mappings cost nothing while no column is hidden and
// grow with the number of hidden columns, not with the grid's width.
class THiddenColumns {
public:
    int Count() const { return int(FCols.size()); }
    bool Hidden(int ACol) const;
    // The width parked for a hidden column; 0 for a shown one.
    int Width(int ACol) const;
    void SetWidth(int ACol, int Value);
    void Hide(int ACol, int Width);
    void Show(int ACol);
    // The real column of shown place ADispl, and the shown place of real
    // column ACol (for a hidden one, where it would stand).
    int RealOf(int ADispl) const;
    int DisplOf(int ACol) const;
    // The hidden columns at or past real column ACol, in order.
    std::vector<int> From(int ACol) const;
    // The real columns changed: Count shown ones inserted at ACol; the one
    // at ACol removed; the one at From moved to To, those between shifting.
    void Inserted(int ACol, int Count);
    void Removed(int ACol);
    void Moved(int From, int To);

private:
    struct TEntry {
        int Col;
        int Width;
    };
    std::vector<TEntry>::const_iterator Find(int ACol) const;
    std::vector<TEntry> FCols;
};

// Corrects and marks cell values on validation; the base leaves them as they are.
class TExStringGridCheck : public TComponent {
public:
    explicit TExStringGridCheck(TComponent* AOwner) : TComponent(AOwner) {}
    bool AutoCorrect = false;
    bool AutoMarkError = false;
    // ----- used by the grid's checking of ranges
    bool GotoCell = false;
    bool UseCorrect = false;
    bool UseMarkError = false;
    virtual void StartCheck() {}
    virtual void StopCheck() {}
    // -----
    virtual String Correct(TExStringGrid* Grid, int ACol, int ARow, const String& Value);
    virtual String MarkError(TExStringGrid* Grid, int ACol, int ARow, const String& Value);
};
