#pragma once
// The grid's hidden rows: the rows kept out of the grid with their cells,
// and an index of them by real row, so that every look at a hidden row
// costs a search, not a walk of them all.

#include "grid/ExGridTypes.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class TGridItems;

// A hidden row while it is out of the grid: its cell texts with their
// objects by real column (Items), its height, its real index (for a row-list
// hiding its displayed index of then) and the hide level of a row-list hiding
// (0 for other hidings).
//
// Rows that hold nothing of their own (no cell, no key) are blank: they
// need no list until one is asked for, and consecutive ones hidden together
// with the same height share one item (Run rows from Idx on), so that
// hiding millions of empty rows makes a few items, not millions.
//
// Where the item stands (Idx, Run, Level) is read by anyone and changed
// through its setters only, which tell the store's index.
class TGridItem : public TCollectionItem {
public:
    explicit TGridItem(TCollection* Collection) : TCollectionItem(Collection) {}
    ~TGridItem() override;
    int Height = 0;
    // The row's key in the cell store, given back when the row shows again.
    std::int64_t RowKey = 0;
    int Idx() const;
    // The rows the item stands for: Idx .. Idx + Run - 1 (more than one only for blank rows).
    int Run() const { return FRun; }
    int Level() const { return FLevel; }
    void SetIdx(int Value);
    void SetRun(int Value);
    void SetLevel(int Value);
    bool Covers(int ARow) const {
        const int idx = Idx();
        return ARow >= idx && ARow - idx < FRun;
    }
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
    friend class TGridItems;
    void Unpack() const;
    void Placed();
    int FIdx = 0;
    int FRun = 1;
    int FLevel = 0;
    // Its place in the store when the index was last made.
    mutable int FPos = 0;
    mutable TStringList FItems;
    mutable TGridCells::TTakenRow FRow;
    mutable int FRowCells = -1;  // the cells of FRow still to unpack; -1 when there is no row
    mutable bool FBlank = false;
};

// The hidden-row store: one TGridItem per hidden row or run of blank hidden
// rows, in the order they were stored (which decides, of items naming the
// same row, whose cells that row shows).
//
// Items of different filter levels may name the same index (each level
// counts the rows shown in its own time): such a row counts once for each.
// The index cuts the real rows into spans over which the same items stand,
// in order of row, each with the hidden rows counted before it; it is made
// again at the first look after a change, without sorting when the items'
// order by index still holds (rows removed above hidden ones move them all
// alike).
class TGridItems : public TCollection {
public:
    TGridItems() : TCollection([](TCollection* C) { return new TGridItem(C); }) {}
    ~TGridItems() override;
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

    // The hidden rows the items stand for (a row named by k items counts k times).
    int RowCount() const;
    // The first stored item that stands for real row ARow; nil when none does.
    TGridItem* FirstCovering(int ARow) const;
    bool Covers(int ARow) const { return FirstCovering(ARow) != nullptr; }
    // The hidden rows counted below real row ARow: its displayed row is ARow less these.
    long long CountedBelow(int ARow) const;
    // The real row of displayed row ADispl: each hidden index at or below the
    // real row found so far moves it one further, in ascending order.
    long long RealOf(int ADispl) const;
    // No two items stand for a row in common.
    bool Disjoint() const;
    // The items in order of index; of one index, in the store's order.
    std::vector<TGridItem*> ByIndex() const;
    // An item's place (Idx, Run or Level) changed.
    void Moved() const { FPlacesChanged = true; }
    // The store's place of an item as of the last look (for splitting a run
    // without searching the store).
    int PlaceOf(const TGridItem& Item) const;
    // RCount shown rows removed from displayed row ARow on, while the items
    // are Disjoint: each hidden row past them moves up by the shown rows
    // removed before it. Returns the removed rows as real rows: first and
    // count of each run between hidden ones.
    std::vector<std::pair<int, int>> ShownRowsRemoved(int ARow, int RCount);
    // RCount rows put in before displayed row ARow, while the items are
    // Disjoint and of one count: the hidden rows past them move down by
    // RCount, owed as a removal's move is.
    void ShownRowsInserted(int ARow, int RCount);
    // Items of filter levels stacked on one another stand (each level
    // counting the rows shown in its own time; hidings of level 0 and below
    // share the first count).
    bool Stacked() const {
        Spans();
        return FStacked;
    }
    // Brings every item's Idx up to date with the moves still owed to it.
    void Settle() const {
        if (FOwed) SettleOwed();
    }

    // Real rows looked at one after another, down or up, as a search walks
    // them: each look steps from the span of the one before instead of
    // searching the index, so that a walk over the rows costs a search per
    // jump, not per row.
    class TRowCursor {
    public:
        explicit TRowCursor(const TGridItems& Store) : FStore(Store) {}
        // The item FirstCovering gives for real row ARow (nil for a shown
        // row); Below gets what CountedBelow gives for it.
        const TGridItem* At(int ARow, long long& Below);
        // The same, and the real rows From .. To - 1 around ARow that the
        // same item stands for, or that are shown rows with the same hidden
        // rows below them: a walk from row to row that hold cells leaves
        // them in one step.
        const TGridItem* At(int ARow, long long& Below, long long& From, long long& To);

    private:
        const TGridItems& FStore;
        size_t FSpan = 0;
    };

protected:
    void Update(TCollectionItem* Item) override {
        FItemsChanged = true;
        TCollection::Update(Item);
    }

private:
    // Real rows From .. To - 1, over which Cover items stand, First the first stored of them.
    struct TSpan {
        long long From, To;
        long long Before;     // the hidden rows counted in the spans before it
        long long Reach;      // the largest From - Before of this span and those before it
        int Cover;
        TGridItem* First;
    };
    void Reindex() const;
    const std::vector<TSpan>& Spans() const {
        if (FItemsChanged || FPlacesChanged || UpdateCount() > 0 || int(FByIndex.size()) != Count()) Reindex();
        return FSpans;
    }
    // The span at or after real row ARow, the first that ends past it (the
    // count of spans when none does), and a span as it stands with the moves
    // it owes.
    size_t SpanFrom(long long ARow) const;
    TSpan TrueSpan(size_t K) const;
    // The first span for which Past holds (the count of spans when none
    // does), Past holding for every span after one it holds for.
    template <class F>
    size_t FirstSpan(F&& Past) const;
    void SweepOverlaps() const;
    void SettleOwed() const;
    // Rows removed or put in above many hidden ones move them all alike:
    // the move is owed, from an item on in order of index, and paid at once
    // when an item's index is read or the store changes. What a span owes is
    // the sum of the moves owed from it and the items before it, kept in a
    // prefix-sum tree, so that a look at any span costs a search, not a walk.
    // Only disjoint items owe (a span stands for each).
    long long OwedAt(size_t K) const;
    void Owe(size_t K, long long Rows) const;
    // Where the last looks ended: real rows are mostly looked at in order.
    mutable size_t FHint = 0;
    mutable size_t FRealHint = 0;
    mutable std::vector<long long> FOwes;      // by place in FByIndex: what it and those after it owe more than the one before
    mutable std::vector<long long> FOwedTree;  // the same as a prefix-sum (Fenwick) tree
    mutable size_t FOwedFrom = 0;
    mutable bool FOwed = false;
    mutable std::vector<TGridItem*> FByIndex;
    mutable std::vector<TSpan> FSpans;
    mutable long long FTotal = 0;
    mutable bool FDisjoint = true;
    mutable bool FStacked = false;
    mutable bool FItemsChanged = true;
    mutable bool FPlacesChanged = true;
};
