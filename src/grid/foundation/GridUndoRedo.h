#pragma once
// The undo companion of a base grid: it records changes of cell text, one
// at a time or as bracketed sequences, and writes them back through the
// grid's SetCellEx. Items 0 .. Level - 1 are done; a new change drops the
// undone ones, so Redo only ever re-applies what Undo took back.
//
// An item knows its cell by the keys of its row and column in the grid's
// cell store, which go wherever the row and column go (inserts, removals,
// moves, sorts, filters, hidden rows and columns), so a text always goes
// back into the cell it came from. A change whose cell is gone writes
// nothing; a step with a cell in a row out of view waits until it shows.

#include "framework/Components.h"

#include <cstdint>
#include <functional>
#include <memory>

class TBaseGrid;
class TCellProperties;

// The properties of a cell (its look, its place in a merged area and, when
// the change replaced it, its graphic) as one side of a change left them.
// Undo and redo exchange them with what the cell holds, so that the list
// keeps whichever side the cell does not show. A graphic held here belongs
// to it when it is of the cell's own kind, as it belonged to the cell.
class TUndoCellProps {
public:
    TUndoCellProps();
    ~TUndoCellProps();
    TUndoCellProps(const TUndoCellProps&) = delete;
    TUndoCellProps& operator=(const TUndoCellProps&) = delete;
    // The cell's properties as they are now; its graphic stays the cell's.
    static std::shared_ptr<TUndoCellProps> Of(TBaseGrid& Grid, int ACol, int ARow);
    // The change gave the cell another graphic: the one it had is kept here
    // (nil: it had none), and undo and redo exchange the graphics too.
    void KeepReplacedGraphic(TObject* Graphic);
    // Gives the cell these properties and keeps the ones it had in their place.
    void Exchange(TBaseGrid& Grid, int ACol, int ARow);

private:
    void Swap(TUndoCellProps& Other);

    bool FHad = false;  // the cell had properties
    std::unique_ptr<TCellProperties> FProps;
    bool FWithGraphic = false;
    TObject* FGraphic = nullptr;
};

// One change (both flags false) or a sequence marker (column and row -1,
// empty texts, one flag set).
class TUndoRedoItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    // The cell (real column, shown row) as recorded, and as found when last written back.
    int Row = 0;
    int Col = 0;
    String Value;      // the text after the change
    String OrigValue;  // the text before it
    bool SequenceStart = false;
    bool SequenceStop = false;
    // A check box's state after and before the change (0 unchecked, 1
    // checked, 2 grey; -1: no box): a box keeps it outside its text, and a
    // grey box has no check text of its own.
    int BoxState = -1;
    int OrigBoxState = -1;
    // The cell's keys (TGridCells::RowKey, ColumnKey); 0 when recorded
    // without a grid, which leaves the cell named by Col and Row alone.
    std::int64_t RowKey = 0;
    std::int64_t ColKey = 0;
    // The cell's properties that the change replaced, or gave it, whichever
    // the cell does not hold now; nil for a change of the text alone.
    std::shared_ptr<TUndoCellProps> Props;
    bool IsMarker() const { return SequenceStart || SequenceStop; }
    void Assign(const TPersistent* Source) override;
};

class TUndoRedoCollection : public TCollection {
public:
    TUndoRedoCollection();
    TUndoRedoItem* Item(int Index) const { return ItemsAs<TUndoRedoItem>(Index); }
};

using TExGridUndoRedoEvent = std::function<void(TObject* Sender, TBaseGrid* Grid, int Col, int Row,
                                                const String& OrigValue, const String& NewValue)>;

class TExGridUndoRedo : public TComponent {
public:
    explicit TExGridUndoRedo(TComponent* AOwner);
    ~TExGridUndoRedo() override;

    // Records a change without touching the grid; with MaxLevel > 0 the
    // oldest item goes when the list is full.
    virtual void RegisterChange(int ACol, int ARow, const String& OldValue, const String& NewValue);
    // A check box's change: its check texts and its states, which undo and redo give back.
    void RegisterCheckChange(int ACol, int ARow, const String& OldValue, const String& NewValue, int OldState,
                             int NewState);
    // A change of the text that changes the cell's properties too (a paste
    // of cells with their looks): Props holds them as they were before it.
    void RegisterPropsChange(int ACol, int ARow, const String& OldValue, const String& NewValue,
                             std::shared_ptr<TUndoCellProps> Props);
    virtual void StartSequence();
    virtual void StopSequence();

    bool CanUndo() const { return FLevel > 0; }
    bool CanRedo() const { return FLevel < FItems.Count(); }
    // Takes back the last done change or sequence (its cells in reverse
    // order); nothing while one of its cells lies in a row out of view.
    void Undo();
    // Applies the first undone change or sequence again, with the same wait.
    void Redo();
    void Reset();

    TUndoRedoCollection& Items() { return FItems; }
    TBaseGrid* Grid() const { return FGrid; }
    void SetGrid(TBaseGrid* Value);
    int Level() const { return FLevel; }
    void SetLevel(int Value) { FLevel = Value; }
    int MaxLevel() const { return FMaxLevel; }
    void SetMaxLevel(int Value) { FMaxLevel = Value; }

    // Fired before each cell is written back, with the text it shows and the text to come.
    TExGridUndoRedoEvent OnUndo;
    TExGridUndoRedoEvent OnRedo;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class TPlaces;
    void DropUndone();
    TUndoRedoItem* Append();
    TUndoRedoItem* Record(int ACol, int ARow, const String& OldValue, const String& NewValue);
    // The changes First .. Last - 1: whether one lies in a row out of view.
    bool Waits(TPlaces& Places, int First, int Last) const;
    // Writes one change back where its cell is now; false when it is gone.
    bool Apply(TPlaces& Places, TUndoRedoItem& Item, bool Undoing);

    TUndoRedoCollection FItems;
    TBaseGrid* FGrid = nullptr;
    int FLevel = 0;
    int FMaxLevel = 0;
};
