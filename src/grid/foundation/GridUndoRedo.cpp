/*
 * Keeps a list of recorded cell changes and a level: items below the level are done, items from it
 * on are undone. Record, StartSequence and StopSequence append items, first dropping the undone
 * ones. Undo and Redo take one item, or a bracketed run of items, as one step. Before writing,
 * they find each cell's current place through a TPlaces built for that step. Apply writes the text
 * or check state back, fires OnUndo or OnRedo, exchanges any stored cell properties through
 * TUndoCellProps and moves the current cell. A step with any cell in a row kept out of view is not
 * written at all and leaves the level unchanged.
 */
#include "grid/foundation/GridUndoRedo.h"

#include "grid/foundation/BaseGrid.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Where the items' cells are now, looked up once per undo or redo: the
// shown rows and the real columns by their keys, and the keys of the rows
// the grid keeps out of view.
class TExGridUndoRedo::TPlaces {
public:
    // Here: found inside the grid; OutOfView: the column exists but the row key is among the
    // grid's hidden rows; Gone: a key no longer exists, or an unkeyed position lies outside the
    // grid.
    enum TWhere { Here, OutOfView, Gone };
    explicit TPlaces(TBaseGrid& Grid) : FGrid(Grid) {}

    TWhere Find(const TUndoRedoItem& Item, int& ACol, int& ARow) {
        // Both keys are 0 when Record had no grid or got a negative position; the stored Col and
        // Row are then used as they are, checked only against the grid's current size.
        if (Item.RowKey == 0 && Item.ColKey == 0) {
            ACol = Item.Col;
            ARow = Item.Row;
            return Inside(ACol, ARow) ? Here : Gone;
        }
        // The maps are built on the first keyed lookup and reused for every other item of the same
        // step.
        Index();
        const auto col = FCols.find(Item.ColKey);
        if (col == FCols.end()) return Gone;
        const auto row = FRows.find(Item.RowKey);
        // The column is checked first, so a removed column makes the item Gone even if its row is
        // hidden.
        if (row == FRows.end()) return FOutOfView.count(Item.RowKey) ? OutOfView : Gone;
        ACol = col->second;
        ARow = row->second;
        return Here;
    }

private:
    bool Inside(int ACol, int ARow) {
        return ARow >= 0 && ARow < FGrid.RowCount() && ACol >= 0 && ACol < FGrid.TotalColCount();
    }
    void Index() {
        if (FIndexed) return;
        FIndexed = true;
        TGridCells& cells = FGrid.Data();
        for (int r = 0; r < FGrid.RowCount(); ++r)
            if (const std::int64_t k = cells.PeekRowKey(r)) FRows.emplace(k, r);
        for (int c = 0; c < FGrid.TotalColCount(); ++c)
            if (const std::int64_t k = cells.PeekColumnKey(c)) FCols.emplace(k, c);
        std::vector<std::int64_t> hidden;
        FGrid.HiddenRowKeys(hidden);
        FOutOfView.insert(hidden.begin(), hidden.end());
    }

    TBaseGrid& FGrid;
    bool FIndexed = false;
    std::unordered_map<std::int64_t, int> FRows, FCols;
    std::unordered_set<std::int64_t> FOutOfView;
};

TUndoCellProps::TUndoCellProps() = default;

// Only a graphic of the cell's own graphic type is deleted; any other object, or null, is left
// alone.
TUndoCellProps::~TUndoCellProps() { delete dynamic_cast<TCellGraphicBase*>(FGraphic); }

// Takes a detached copy (owner nullptr) of the cell's properties, with the gradient end colour and
// direction copied explicitly after Assign. The graphic is not taken over, because FWithGraphic
// stays false.
std::shared_ptr<TUndoCellProps> TUndoCellProps::Of(TBaseGrid& Grid, int ACol, int ARow) {
    auto props = std::make_shared<TUndoCellProps>();
    props->FHad = Grid.CellPropsAssigned(ACol, ARow);
    if (props->FHad) {
        const TCellProperties* p = Grid.GetCellProperties(ACol, ARow);
        props->FProps = std::make_unique<TCellProperties>(nullptr, ACol, ARow);
        props->FProps->Assign(p);
        props->FProps->SetBrushColorTo(p->BrushColorTo());
        props->FProps->SetGradientDirection(p->GradientDirection());
    }
    return props;
}

void TUndoCellProps::KeepReplacedGraphic(TObject* Graphic) {
    FWithGraphic = true;
    FGraphic = Graphic;
}

void TUndoCellProps::Swap(TUndoCellProps& Other) {
    std::swap(FHad, Other.FHad);
    std::swap(FProps, Other.FProps);
    std::swap(FWithGraphic, Other.FWithGraphic);
    std::swap(FGraphic, Other.FGraphic);
}

// Takes a snapshot of what the cell holds now, writes this side into the cell, then swaps, so the
// same object holds the opposite side after each call. That is how one object serves alternate
// undo and redo calls.
void TUndoCellProps::Exchange(TBaseGrid& Grid, int ACol, int ARow) {
    std::shared_ptr<TUndoCellProps> now = Of(Grid, ACol, ARow);
    TCellProperties* cell = Grid.CellPropsAssigned(ACol, ARow) ? Grid.GetCellProperties(ACol, ARow) : nullptr;
    // The graphic goes along only where the change replaced it; otherwise
    // it stays with the cell, whatever its properties become.
    TObject* staying = nullptr;
    if (cell) {
        if (FWithGraphic) now->KeepReplacedGraphic(cell->GraphicObject());
        else staying = cell->GraphicObject();
        // The graphic is taken off the cell before its properties are overwritten or freed, so it
        // is handed on only by the steps below.
        cell->SetGraphicObject(nullptr);
    }
    // Copies this side's flag into the snapshot, so the flag is unchanged after Swap.
    now->FWithGraphic = FWithGraphic;
    if (FHad) {
        cell = Grid.GetCellProperties(ACol, ARow);
        cell->Assign(FProps.get());
        // The copy was made at the cell's position when the change was recorded; the owner is
        // reset to where the cell is now.
        cell->SetOwnerCol(ACol);
        cell->SetOwnerRow(ARow);
        cell->SetBrushColorTo(FProps->BrushColorTo());
        cell->SetGradientDirection(FProps->GradientDirection());
        cell->SetGraphicObject(FWithGraphic ? FGraphic : staying);
        // The graphic now belongs to the cell; clearing the pointer keeps the destructor from
        // deleting it.
        FGraphic = nullptr;
    } else {
        Grid.FreeCellProps(ACol, ARow);
        // A cell without properties of its own still keeps a graphic that stays.
        if (staying) Grid.GetCellProperties(ACol, ARow)->SetGraphicObject(staying);
    }
    Swap(*now);
}

// Props is a shared_ptr, so the copy shares the same TUndoCellProps with the source and does not
// duplicate it.
void TUndoRedoItem::Assign(const TPersistent* Source) {
    const auto* s = dynamic_cast<const TUndoRedoItem*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    Row = s->Row;
    Col = s->Col;
    Value = s->Value;
    OrigValue = s->OrigValue;
    SequenceStart = s->SequenceStart;
    SequenceStop = s->SequenceStop;
    BoxState = s->BoxState;
    OrigBoxState = s->OrigBoxState;
    RowKey = s->RowKey;
    ColKey = s->ColKey;
    Props = s->Props;
}

TUndoRedoCollection::TUndoRedoCollection() : TCollection([](TCollection* c) { return new TUndoRedoItem(c); }) {}

TExGridUndoRedo::TExGridUndoRedo(TComponent* AOwner) : TComponent(AOwner) {}

TExGridUndoRedo::~TExGridUndoRedo() {
    // Clears the grid's link only if the grid still points at this component.
    if (FGrid && FGrid->UndoRedo() == this) FGrid->SetUndoRedo(nullptr);
}

void TExGridUndoRedo::SetGrid(TBaseGrid* Value) {
    if (FGrid == Value) return;
    if (FGrid) RemoveFreeNotification(FGrid);
    FGrid = Value;
    if (FGrid) FreeNotification(FGrid);
}

void TExGridUndoRedo::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent == FGrid) FGrid = nullptr;
    TComponent::Notification(AComponent, Operation);
}

// Deletes from the end until only the done items, indices 0 .. FLevel - 1, remain.
void TExGridUndoRedo::DropUndone() {
    while (FItems.Count() > FLevel) FItems.Delete(FItems.Count() - 1);
}

// Does not move the level; each caller sets FLevel afterwards.
TUndoRedoItem* TExGridUndoRedo::Append() {
    DropUndone();
    return static_cast<TUndoRedoItem*>(FItems.Add());
}

TUndoRedoItem* TExGridUndoRedo::Record(int ACol, int ARow, const String& OldValue, const String& NewValue) {
    DropUndone();
    // Undone items are dropped before the limit is checked, so they never count toward it. With
    // MaxLevel 3 and items a, b, c all done, a is deleted, then d is appended, and the level stays
    // at 3.
    if (FMaxLevel > 0 && FItems.Count() >= FMaxLevel) FItems.Delete(0);
    TUndoRedoItem* item = Append();
    item->Col = ACol;
    item->Row = ARow;
    item->Value = NewValue;
    item->OrigValue = OldValue;
    // Keys are taken only with a grid and a non-negative position; otherwise they stay 0 and Find
    // falls back to Col and Row.
    if (FGrid && ACol >= 0 && ARow >= 0) {
        item->ColKey = FGrid->Data().ColumnKey(ACol);
        item->RowKey = FGrid->Data().RowKey(ARow);
    }
    FLevel = FItems.Count();
    return item;
}

void TExGridUndoRedo::RegisterChange(int ACol, int ARow, const String& OldValue, const String& NewValue) {
    Record(ACol, ARow, OldValue, NewValue);
}

void TExGridUndoRedo::RegisterCheckChange(int ACol, int ARow, const String& OldValue, const String& NewValue,
                                          int OldState, int NewState) {
    TUndoRedoItem* item = Record(ACol, ARow, OldValue, NewValue);
    item->OrigBoxState = OldState;
    item->BoxState = NewState;
}

void TExGridUndoRedo::RegisterPropsChange(int ACol, int ARow, const String& OldValue, const String& NewValue,
                                          std::shared_ptr<TUndoCellProps> Props) {
    Record(ACol, ARow, OldValue, NewValue)->Props = std::move(Props);
}

void TExGridUndoRedo::StartSequence() {
    TUndoRedoItem* item = Append();
    item->Col = item->Row = -1;
    item->SequenceStart = true;
    FLevel = FItems.Count();
}

void TExGridUndoRedo::StopSequence() {
    TUndoRedoItem* item = Append();
    item->Col = item->Row = -1;
    item->SequenceStop = true;
    FLevel = FItems.Count();
}

void TExGridUndoRedo::Reset() {
    FItems.Clear();
    FLevel = 0;
}

// Checks the half-open range First .. Last - 1 and skips markers.
bool TExGridUndoRedo::Waits(TPlaces& Places, int First, int Last) const {
    int col = 0, row = 0;
    for (int i = First; i < Last; ++i)
        if (!FItems.Item(i)->IsMarker() && Places.Find(*FItems.Item(i), col, row) == TPlaces::OutOfView) return true;
    return false;
}

bool TExGridUndoRedo::Apply(TPlaces& Places, TUndoRedoItem& Item, bool Undoing) {
    // A marker met alone (a sequence left open or cut by MaxLevel) writes nothing.
    if (Item.IsMarker()) return false;
    int c = 0, r = 0;
    if (Places.Find(Item, c, r) != TPlaces::Here) return false;
    // Stores where the cell was found, so callers such as Undo can repaint its row.
    Item.Col = c;
    Item.Row = r;
    const String& text = Undoing ? Item.OrigValue : Item.Value;
    const TExGridUndoRedoEvent& event = Undoing ? OnUndo : OnRedo;
    if (event) event(this, FGrid, c, r, FGrid->GetCellEx(c, r), text);
    const int state = Undoing ? Item.OrigBoxState : Item.BoxState;
    // A state of 0 or more comes from RegisterCheckChange; the default -1 means a plain text cell.
    if (state >= 0) FGrid->UndoWriteCheck(c, r, text, state);
    else FGrid->UndoWriteCell(c, r, text);
    if (Item.Props) {
        Item.Props->Exchange(*FGrid, c, r);
        // DisplColIndex gives ColCount or more for a column that is not displayed, so a hidden
        // column is not repainted.
        if (const int shown = FGrid->DisplColIndex(c); shown < FGrid->ColCount()) FGrid->RepaintCell(shown, r);
    }
    // The current cell follows where it can: a hidden column has no place of its own.
    const int col = FGrid->DisplColIndex(c);
    if (col < FGrid->ColCount()) FGrid->SetCol(col);
    FGrid->SetRow(r);
    return true;
}

// A step is the last change, or the changes back to the start of the
// sequence it closes.
void TExGridUndoRedo::Undo() {
    // Count below FLevel is possible because SetLevel accepts any value.
    if (!FGrid || FLevel <= 0 || FItems.Count() < FLevel) return;
    TPlaces places(*FGrid);
    TUndoRedoItem* item = FItems.Item(FLevel - 1);
    if (!item->SequenceStop) {
        // Returns without lowering the level, so the same step is tried again on the next call.
        if (Waits(places, FLevel - 1, FLevel)) return;
        if (Apply(places, *item, true)) FGrid->RepaintCell(FGrid->Col(), item->Row);
        // The level drops even when the item was a marker or Gone, so a lost cell never blocks
        // later undos.
        --FLevel;
        return;
    }
    int first = FLevel - 1;
    while (first > 0 && !FItems.Item(first - 1)->SequenceStart) --first;
    if (Waits(places, first, FLevel - 1)) return;
    for (int i = FLevel - 2; i >= first; --i) Apply(places, *FItems.Item(i), true);
    // std::max keeps the level at 0 when first is 0.
    FLevel = std::max(first - 1, 0);
    FGrid->Invalidate();
}

// A step is the next change, or the changes of the sequence it starts, up
// to its stop or the list's end.
void TExGridUndoRedo::Redo() {
    if (!FGrid || FLevel >= FItems.Count()) return;
    TPlaces places(*FGrid);
    TUndoRedoItem* item = FItems.Item(FLevel);
    if (!item->SequenceStart) {
        if (Waits(places, FLevel, FLevel + 1)) return;
        Apply(places, *item, false);
        ++FLevel;
        return;
    }
    int end = FLevel + 1;
    while (end < FItems.Count() && !FItems.Item(end)->SequenceStop) ++end;
    if (Waits(places, FLevel + 1, end)) return;
    for (int i = FLevel + 1; i < end; ++i) Apply(places, *FItems.Item(i), false);
    FLevel = std::min(end + 1, FItems.Count());
    FGrid->Invalidate();
}
