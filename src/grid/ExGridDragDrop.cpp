// The grid in drags with other windows and programs: what a drop does to
// the grid, the drop arrows and scrolling while a drag passes over it, and
// the drags the grid starts.

#include "grid/ExGrid.h"
#include "grid/ExGridTools_p.h"
#include "grid/ExgDD.h"

#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"

#include <cstdlib>

void GridOleInitialize() {
    // The data-transfer layer needs no start; the formats get their numbers now.
    CF_RTF(), CF_GRIDCOL(), CF_GRIDCELLS(), CF_URL();
}

// ===== the drop target

class TGridDropTarget : public TEXGDropTarget {
public:
    // Holds references to the grid and its tools, so the target must not outlive the grid;
    // FLastEffect starts at "none" until the first DragEnter or DragOver.
    explicit TGridDropTarget(TExStringGrid& AGrid) : FGrid(AGrid), FTools(AGrid.Tools()) {}
    // The base class settles Effect; keeping it lets Drop see whether the pointer's last place was
    // refused.
    HRESULT DragOver(Cardinal KeyState, TPoint Point, Cardinal& Effect) override {
        TEXGDropTarget::DragOver(KeyState, Point, Effect);
        FLastEffect = Effect;
        return S_OK;
    }
    // Runs the base check of the offered formats, then, only when something is allowed, the same
    // judgement DragOver makes for the pointer's cell.
    HRESULT DragEnter(const std::shared_ptr<IDataObject>& Data, Cardinal KeyState, TPoint Point,
                      Cardinal& Effect) override {
        TEXGDropTarget::DragEnter(Data, KeyState, Point, Effect);
        const Cardinal allowed = Effect;
        // The place is judged at once, not only at the next move.
        if (Effect != DROPEFFECT_NONE) {
            Effect = allowed;
            DragOver(KeyState, Point, Effect);
        }
        // Set on the refused path too, so a drop that comes with no move after a refused enter is
        // still turned into a leave.
        FLastEffect = Effect;
        return S_OK;
    }
    // A drop where the last answer was "none" is a leave, as the platform has it.
    HRESULT Drop(const std::shared_ptr<IDataObject>& Data, Cardinal KeyState, TPoint Point,
                 Cardinal& Effect) override {
        if (FLastEffect == DROPEFFECT_NONE) {
            DragLeave();
            Effect = DROPEFFECT_NONE;
            return S_OK;
        }
        return TEXGDropTarget::Drop(Data, KeyState, Point, Effect);
    }

protected:
    void DragMouseMove(TPoint P, bool& Allow, TDropFormats Formats) override;
    void DragMouseLeave() override { HideArrows(); }
    void DropText(TPoint P, const String& Text) override;
    void DropStream(TPoint P, std::unique_ptr<TMemoryStream> Stream) override;
    void DropCol(TPoint P, int Col) override;
    void DropRTF(TPoint P, const String& Text) override { DropIntoCell(P, Text, false); }
    void DropURL(TPoint P, const String& URL) override { DropIntoCell(P, URL, true); }
    void DropFiles(TPoint P, TStringList& Names) override;

private:
    // The cell under the screen point (-1 outside) and whether it is the
    // place below the last row where whole rows are appended.
    TPoint CellAt(TPoint P, bool Column, bool& Append);
    void HideArrows(bool All = true);
    void DropIntoCell(TPoint P, const String& Text, bool URL);
    TExStringGrid& FGrid;
    TExGridTools& FTools;
    Cardinal FLastEffect = DROPEFFECT_NONE;
};

// Screen point to client point to cell; MouseToCell leaves -1 where no cell is hit.
TPoint TGridDropTarget::CellAt(TPoint P, bool Column, bool& Append) {
    const TPoint c = FGrid.ScreenToClient(P);
    int col = -1, row = -1;
    FGrid.MouseToCell(c.X, c.Y, col, row);
    Append = false;
    const TDragDropSettings& s = FGrid.DragDropSettings();
    // The append place exists only for non-column drags of entire rows with appending on, with the
    // pointer inside the client width. Example: RowCount 5, pointer under row 4's bottom edge,
    // giving (FixedCols, 4) with Append true.
    if (row == -1 && !Column && s.OleEntireRows() && s.OleAppendRows() && c.X >= 0 && c.X < FGrid.ClientWidth()) {
        const TRect last = FGrid.CellRect(FGrid.LeftCol(), FGrid.RowCount() - 1);
        if (c.Y >= last.Bottom) {
            col = FGrid.FixedCols();
            row = FGrid.RowCount() - 1;
            Append = true;
        }
    }
    return {col, row};
}

// Callers after a drop pass false, which hides the left and down arrows and leaves the up arrow as
// it is.
void TGridDropTarget::HideArrows(bool All) {
    FGrid.Arrow(arrLeft)->SetVisible(false);
    FGrid.Arrow(arrDown)->SetVisible(false);
    if (All) FGrid.Arrow(arrUp)->SetVisible(false);
}

// Decides per move whether a drop is allowed here, scrolls at the edges and places the drop
// arrows; column drags and cell drags follow separate rules.
void TGridDropTarget::DragMouseMove(TPoint P, bool& Allow, TDropFormats Formats) {
    const bool column = Formats.Contains(dfCol);
    bool append = false;
    TPoint cell = CellAt(P, column, append);
    const TPoint client = FGrid.ScreenToClient(P);
    Allow = cell.X >= 0 && cell.Y >= 0;
    const int fixedRows = FGrid.FixedRows(), fixedCols = FGrid.FixedCols();

    // Scrolling while the pointer is at an edge.
    if (Allow && !column) {
        // Up one row when the pointer is over row 0 while rows are scrolled past the fixed ones,
        // or within 8 pixels of the top in a grid without fixed rows; down one row when it is on
        // the first row past the visible ones.
        if ((cell.Y == 0 && FGrid.TopRow() > fixedRows) ||
            (client.Y < 8 && fixedRows == 0 && FGrid.TopRow() > 0))
            FGrid.SetTopRow(FGrid.TopRow() - 1);
        else if (cell.Y == FGrid.TopRow() + FGrid.VisibleRowCount() && cell.Y < FGrid.RowCount())
            FGrid.SetTopRow(FGrid.TopRow() + 1);
        // Horizontal steps pass through HorzScrollTick, which answers true only while the tick
        // count is even and then makes it odd, so repeated moves at one tick count step one column
        // at most.
        if (FTools.HorzScrollTick()) {
            if (cell.X == 0 && FGrid.LeftCol() > fixedCols)
                FGrid.SetLeftCol(FGrid.LeftCol() - 1);
            else if (cell.X == FGrid.LeftCol() + FGrid.VisibleColCount() && cell.X < FGrid.ColCount())
                FGrid.SetLeftCol(FGrid.LeftCol() + 1);
        }
    }

    if (!column) {
        // Cell drops onto fixed rows are refused, except in a grid that is only its always-shown
        // fixed row, where a drop must be able to land.
        if (cell.Y >= 0 && cell.Y < fixedRows && !(FGrid.FixedRowAlways() && FGrid.RowCount() == 1)) Allow = false;
    } else if (cell.X < 0 && client.X >= 0 && client.Y >= 0 && client.Y < FGrid.ClientHeight()) {
        // A column dragged to the empty area right of the last column targets ColCount, one past
        // the end.
        cell = {FGrid.ColCount(), 0};
        Allow = true;
    } else {
        // Otherwise columns land only on header cells of non-fixed columns.
        Allow = cell.Y >= 0 && cell.Y < fixedRows && cell.X >= fixedCols;
    }
    // Files and grid cells are let through before the event, which can still refuse them.
    if (Formats.Contains(dfFile) || Formats.Contains(dfGridCells)) Allow = true;
    if (FTools.OnOleDragOver) FTools.OnOleDragOver(&FGrid, cell.Y, cell.X, Allow);
    // The event cannot allow a non-file drop onto a place that has no cell.
    if (!Formats.Contains(dfFile)) Allow = Allow && cell.X >= 0 && cell.Y >= 0;

    // Where the drop would land.
    if (Allow && column) {
        // Past the last column the arrows mark a zero-width rectangle at that column's right edge.
        const TRect r = cell.X < FGrid.ColCount() ? FGrid.CellRect(cell.X, cell.Y)
                                                  : [&] {
                                                        TRect l = FGrid.CellRect(FGrid.ColCount() - 1, 0);
                                                        return TRect{l.Right, l.Top, l.Right, l.Bottom};
                                                    }();
        // The down arrow sits 8 pixels above the header cell and the up arrow below it, so the
        // pair frames the column place.
        const TPoint above = FGrid.ClientToScreen({r.Left, r.Top - 8});
        const TPoint below = FGrid.ClientToScreen({r.Left, r.Bottom});
        FGrid.Arrow(arrDown)->SetBounds(above.X, above.Y, 11, 10);
        FGrid.Arrow(arrUp)->SetBounds(below.X, below.Y, 11, 10);
        FGrid.Arrow(arrDown)->SetVisible(true);
        FGrid.Arrow(arrUp)->SetVisible(true);
        FGrid.Arrow(arrLeft)->SetVisible(false);
    } else if (Allow && cell.X >= 0 && cell.Y >= 0) {
        // Whole-row drops point at the first non-fixed column; otherwise the arrow points at the
        // hovered cell.
        int col = FGrid.DragDropSettings().OleEntireRows() ? fixedCols : cell.X;
        int row = cell.Y;
        // Row 0 of an always-fixed first row maps to row 1, where DropText puts such a drop.
        if (row == 0 && FGrid.FixedRowAlways()) row = 1;
        TRect r = FGrid.CellRect(col, std::min(row, FGrid.RowCount() - 1));
        // Appending, or a row past the end, moves the arrow to the last row's bottom edge, the
        // place after it.
        if (append || row >= FGrid.RowCount()) r.Top = r.Bottom;
        const TPoint at = FGrid.ClientToScreen({r.Left - 10, r.Top});
        FGrid.Arrow(arrLeft)->SetBounds(at.X, at.Y, 10, 11);
        FGrid.Arrow(arrLeft)->SetVisible(true);
        FGrid.Arrow(arrUp)->SetVisible(false);
        FGrid.Arrow(arrDown)->SetVisible(false);
    } else {
        HideArrows();
    }
}

void TGridDropTarget::DropText(TPoint P, const String& Text) {
    bool append = false;
    TPoint cell = CellAt(P, false, append);
    int acol = cell.X, arow = cell.Y;
    bool allow = true;
    int cols = 0, rows = 0;
    // n is rows + 1, the number of rows inserted for the text; the new selection spans arow to
    // arow + rows.
    TExGridTools::GetClipTextSize(Text, cols, rows);
    const int n = rows + 1;
    const TDragDropSettings& s = FGrid.DragDropSettings();
    const bool rowSelect = FGrid.Options().Contains(goRowSelect);
    // Row-select grids paste from column 0 for entire rows, else from the first non-fixed column.
    if (rowSelect) acol = s.OleEntireRows() ? 0 : FGrid.FixedCols();
    // The event sees the target first and can refuse through allow; a refusal leaves sel as the
    // current selection, and that is what OnOleDropped gets.
    if (FTools.OnOleDrop) FTools.OnOleDrop(&FGrid, arow, acol, Text, allow);
    TGridRect sel = FGrid.Selection();
    if (allow && acol >= 0 && arow >= 0) {
        // The rows a drop inserts and what its text needs, counted before either is made.
        const int at = arow == 0 && FGrid.RowCount() == 1 && FGrid.FixedRowAlways() ? 1 : arow;
        // With inserting on and appending, the rows start one past the last row, the same arow + 1
        // the append step below pastes at.
        FTools.CheckPasteRoom(acol, s.OleInsertRows() && append ? at + 1 : at, Text, s.OleInsertRows() ? n : 0);
        // A move inside the grid removes its rows afterwards: they moved down by the rows inserted
        // (the chosen-row flags move with the inserted rows by themselves). Rows pasted over stay put.
        if (s.OleRemoveRows() && s.OleInsertRows() && FTools.FOleDrag->DropSelection.Top >= arow) {
            FTools.FOleDrag->DropSelection.Top += n;
            FTools.FOleDrag->DropSelection.Bottom += n;
        }
        // Same remapping as the drop arrow: the single always-fixed row receives text in row 1.
        if (arow == 0 && FGrid.RowCount() == 1 && FGrid.FixedRowAlways()) arow = 1;
        if (s.OleInsertRows()) {
            const int top = FGrid.TopRow();
            // CellAt gave the last row when appending, so the rows grow by n and the paste starts
            // at the row after it.
            if (append) {
                FGrid.SetRowCount(FGrid.RowCount() + n);
                ++arow;
            } else {
                FGrid.InsertRows(arow, n);
            }
            // The view keeps its top row, moved one down once it is scrolled past the fixed rows,
            // and never past the last row.
            FGrid.SetTopRow(top > FGrid.FixedRows() ? std::min(top + 1, FGrid.RowCount() - 1) : top);
        }
        int r = 0, c = 0;
        FTools.PasteText(acol, arow, r, c, Text);
        acol = std::max(acol, FGrid.FixedCols());
        // Example with FixedCols 1 and cols 3: a row-select drop from column 0 becomes acol 1 and
        // right 1+3-1 = 3; both sides are then clamped to the grid.
        const int right = rowSelect ? acol + cols - FGrid.FixedCols() : acol + cols - 1;
        sel = TGridRect{std::max(acol, 0), arow, std::min(std::max(right, acol), FGrid.ColCount() - 1),
                        std::min(arow + rows, FGrid.RowCount() - 1)};
        FGrid.SetSelection(sel);
    }
    HideArrows(false);
    if (FGrid.MoveButton()) FGrid.MoveButton()->SetVisible(false);
    if (FTools.OnOleDropped) FTools.OnOleDropped(&FGrid, sel);
}

// RTF and URL drops set one cell's text; each asks its own event, and with no event assigned the
// drop is allowed.
void TGridDropTarget::DropIntoCell(TPoint P, const String& Text, bool URL) {
    bool append = false;
    const TPoint cell = CellAt(P, false, append);
    bool allow = true;
    if (URL) {
        if (FTools.OnOleDropURL) FTools.OnOleDropURL(&FGrid, cell.Y, cell.X, Text, allow);
    } else if (FTools.OnOleDrop) {
        FTools.OnOleDrop(&FGrid, cell.Y, cell.X, Text, allow);
    }
    if (allow && cell.X >= 0 && cell.Y >= 0) FGrid.SetCells(cell.X, cell.Y, Text);
    HideArrows(false);
}

void TGridDropTarget::DropFiles(TPoint P, TStringList& Names) {
    // Only a single dropped file is handled; several are ignored.
    if (Names.Count() != 1) return;
    const String name = Names.Strings(0);
    bool append = false;
    const TPoint cell = CellAt(P, false, append);
    bool allow = true;
    // The arrows go also when the file does not load.
    struct Hide {
        TGridDropTarget& T;
        ~Hide() { T.HideArrows(false); }
    } hide{*this};
    if (FTools.OnOleDropFile) FTools.OnOleDropFile(&FGrid, cell.Y, cell.X, name, allow);
    if (allow) {
        const String upper = UpperCase(name);
        // Names are matched anywhere, case aside, after upper-casing, so a ".XLSX" name matches
        // ".XLS" too. OnOleDrop gets -1, -1 and the name and can stop each load.
        if (upper.find(u".CSV") != String::npos) {
            bool load = true;
            if (FTools.OnOleDrop) FTools.OnOleDrop(&FGrid, -1, -1, name, load);
            if (load) FTools.LoadFromCSV(name, 0);
        }
        if (upper.find(u".XLS") != String::npos) {
            bool load = true;
            if (FTools.OnOleDrop) FTools.OnOleDrop(&FGrid, -1, -1, name, load);
            if (load) FTools.LoadFromXLS(name);
        }
    }
}

void TGridDropTarget::DropStream(TPoint P, std::unique_ptr<TMemoryStream> Stream) {
    bool append = false;
    const TPoint cell = CellAt(P, false, append);
    if (Stream && cell.X >= 0 && cell.Y >= 0) {
        // Rewound so the load starts at the stream's first byte whatever position it arrived with.
        Stream->SetPosition(0);
        FTools.LoadAtPointFromBinStream(cell, *Stream);
    }
    HideArrows(false);
    if (FGrid.MoveButton()) FGrid.MoveButton()->SetVisible(false);
    if (FTools.OnOleDropped) FTools.OnOleDropped(&FGrid, FGrid.Selection());
}

// A list-box column set up by OleColumnDragStart is shown again and moved; otherwise, when
// reordering is on, the dragged column moves to the drop place.
void TGridDropTarget::DropCol(TPoint P, int Col) {
    bool append = false;
    TPoint cell = CellAt(P, true, append);
    const TPoint client = FGrid.ScreenToClient(P);
    if (cell.X < 0 && client.X >= 0) cell.X = FGrid.ColCount();
    HideArrows();
    if (FGrid.MoveButton()) FGrid.MoveButton()->SetVisible(false);
    const bool enh = FGrid.EnhRowColMove();
    if (FTools.FOleDrag->Col != -1) {
        // A column brought from a list box: shown again where it was dropped.
        if (FTools.FOleDrag->List && FTools.FOleDrag->Index >= 0 &&
            FTools.FOleDrag->Index < FTools.FOleDrag->List->Items().Count())
            FTools.FOleDrag->List->Items().Delete(FTools.FOleDrag->Index);
        // pos is where the dragged column stands in ColumnOrder, 0 when it is not there.
        const std::vector<int>& order = FGrid.ColumnOrder();
        const auto it = std::find(order.begin(), order.end(), FTools.FOleDrag->Col);
        const int pos = it == order.end() ? 0 : int(it - order.begin());
        FGrid.UnHideColumn(pos);
        // Moves go through the enhanced row/column move, whose setting is put back afterwards.
        FGrid.SetEnhRowColMove(true);
        const int to = std::min(cell.X, FGrid.ColCount() - 1);
        if (FGrid.DisplColIndex(pos) != to) FGrid.MoveColumn(FGrid.DisplColIndex(pos), to);
        FGrid.SetEnhRowColMove(enh);
        // Cleared so the next column drop takes the reorder branch.
        FTools.FOleDrag->Col = -1;
    } else if (FGrid.DragDropSettings().OleColumnReorder()) {
        cell.X = std::min(cell.X, FGrid.ColCount() - 1);
        const int from = FGrid.DisplColIndex(Col);
        if (from != cell.X && from >= 0 && from < FGrid.ColCount() && cell.X >= 0) {
            FGrid.SetEnhRowColMove(true);
            FGrid.MoveColumn(from, cell.X);
            FGrid.SetEnhRowColMove(enh);
        }
    }
    // In the list-box case cell.X may still be ColCount, since only the move target was clamped.
    if (FTools.OnOleDropCol) FTools.OnOleDropCol(&FGrid, cell.Y, cell.X, Col);
}

// ===== the drop source

class TGridDropSource : public TEXGDropSource {
public:
    explicit TGridDropSource(TExStringGrid& AGrid) : FGrid(AGrid) {}
    // Keeps the last move or copy bits reported; effects with neither leave it unchanged.
    Cardinal LastEffect = DROPEFFECT_NONE;

protected:
    void CurrentEffect(Cardinal Effect) override {
        if (Effect & (DROPEFFECT_MOVE | DROPEFFECT_COPY)) LastEffect = Effect & (DROPEFFECT_MOVE | DROPEFFECT_COPY);
    }
    // Keeps the cell picture 4 pixels right and below the pointer, or the move button just above
    // it.
    void QueryDrag() override {
        const TPoint p = GetCursorPos();
        TExGridTools& t = FGrid.Tools();
        if (FGrid.DragDropSettings().ShowCells()) {
            if (TCustomForm* f = t.FOleDrag->MoveForm) f->SetBounds(p.X + 4, p.Y + 4, f->Width(), f->Height());
        } else if (FGrid.MoveButton() && FGrid.MoveButton()->Visible()) {
            const TPoint c = FGrid.ScreenToClient(p);
            FGrid.MoveButton()->SetBounds(c.X, c.Y - FGrid.MoveButton()->Height(), FGrid.MoveButton()->Width(),
                                          FGrid.MoveButton()->Height());
        }
    }
    // The picture form is freed and set to null here and again by OleDragStart, so the second
    // delete meets null.
    void DragDropStop() override {
        TExGridTools& t = FGrid.Tools();
        if (FGrid.DragDropSettings().ShowCells() && t.FOleDrag->MoveForm) {
            delete t.FOleDrag->MoveForm;
            t.FOleDrag->MoveForm = nullptr;
        }
    }

private:
    TExStringGrid& FGrid;
};

// ===== the grid's side

void TDragDropSettings::SetOleDropRTF(bool Value) {
    FOleDropRTF = Value;
    SetDropRTFEnabled(Value);
}

void TDragDropSettings::SetOleDropTarget(bool Value) {
    FOleDropTarget = Value;
    // Registration happens only at run time and only when a grid is attached.
    if (Grid && !Grid->ComponentState().Contains(csDesigning)) Grid->Tools().SetOleDropTargetRegistered(Value);
}

void TExGridTools::SetOleDropTargetRegistered(bool Value) {
    if (Value) {
        // Each registration makes a new target; the accept flags are copied only when the platform
        // accepted it.
        FOleDrag->DropTarget = std::make_shared<TGridDropTarget>(FGrid);
        FOleDrag->DropTargetAssigned = SUCCEEDED(RegisterDragDrop(&FGrid, FOleDrag->DropTarget));
        if (FOleDrag->DropTargetAssigned) DropTargetLoaded();
    } else if (FOleDrag->DropTargetAssigned) {
        RevokeDragDrop(&FGrid);
        FOleDrag->DropTargetAssigned = false;
    }
}

IDropTarget* TExGridTools::GridDropTarget() const { return FOleDrag->DropTarget.get(); }
bool TExGridTools::OleDropTargetAssigned() const { return FOleDrag->DropTargetAssigned; }
TGridRect TExGridTools::DropSelection() const { return FOleDrag->DropSelection; }
void TExGridTools::SetDropSelection(const TGridRect& Value) { FOleDrag->DropSelection = Value; }

void TExGridTools::DropTargetLoaded() {
    // Without a registered target there is nothing to configure.
    if (!FOleDrag->DropTargetAssigned || !FOleDrag->DropTarget) return;
    const TDragDropSettings& s = FGrid.DragDropSettings();
    FOleDrag->DropTarget->AcceptText = s.OleAcceptText();
    FOleDrag->DropTarget->AcceptFiles = s.OleAcceptFiles();
    FOleDrag->DropTarget->AcceptURLs = s.OleAcceptURLs();
}

bool TExGridTools::HorzScrollTick() {
    if (FGrid.FTimerTicks % 2 != 0) return false;
    ++FGrid.FTimerTicks;
    return true;
}

// Called on a mouse press: a drag can start later only from a cell and only when the grid is a
// drop source.
void TExGridTools::OleArm(int ACol, int ARow, int X, int Y) {
    FOleDrag->Armed = ACol >= 0 && ARow >= 0 && FGrid.DragDropSettings().OleDropSource();
    FOleDrag->Down = {X, Y};
}

bool TExGridTools::OleDragMove(int ACol, int ARow, int X, int Y, TShiftState Shift) {
    if (!FOleDrag->Armed) return false;
    // Letting go of the left button, or the source setting being off, disarms, so a later move
    // cannot start a drag.
    if (!Shift.Contains(ssLeft) || !FGrid.DragDropSettings().OleDropSource()) {
        FOleDrag->Armed = false;
        return false;
    }
    const TGridState state = FGrid.GridState();
    if (ACol < 0 || ARow < 0 || state == gsColSizing || state == gsRowSizing) return false;
    // The pointer must leave a 3-pixel square around the press: from (10,10), a move to (13,12)
    // waits and one to (14,10) starts the drag.
    if (std::abs(X - FOleDrag->Down.X) <= 3 && std::abs(Y - FOleDrag->Down.Y) <= 3) return false;
    FOleDrag->Armed = false;
    // The drag loop takes the mouse: the press's selecting ends here.
    FGrid.SetGridState(gsNormal);
    OleDragStart(ACol, ARow, X, Y);
    return true;
}

void TExGridTools::OleColumnDragStart(int ACol, int AIndex, TListBox* AList) {
    FOleDrag->Col = ACol;
    FOleDrag->Index = AIndex;
    FOleDrag->List = AList;
}

void TExGridTools::OleDragStart(int ACol, int ARow, int X, int Y) {
    const TDragDropSettings& s = FGrid.DragDropSettings();
    const bool header = ARow < FGrid.FixedRows();
    // Grids set to drag columns only start nothing from body rows.
    if (s.OleColumnsOnly() && !header) return;
    bool allow = true;
    if (OnOleDrag) OnOleDrag(&FGrid, ARow, ACol, FGrid.Cells(FGrid.RealColIndex(ACol), ARow), allow);
    if (!allow) return;
    auto source = std::make_shared<TGridDropSource>(FGrid);
    if (OnOleDragStart) OnOleDragStart(&FGrid, ARow, ACol);
    FGrid.HideInplaceEdit();
    const bool columnDrag = header && s.OleColumnDragDrop();
    TGridRect sel = FGrid.Selection();
    if (s.ShowCells()) {
        // The picture of the visible part of what is dragged, at the pointer.
        TGridRect shown = columnDrag ? TGridRect{ACol, FGrid.TopRow(), ACol, FGrid.RowCount() - 1} : sel;
        // The picture is clipped to the visible rows; an empty result makes no form.
        shown.Top = std::max(shown.Top, FGrid.TopRow());
        shown.Bottom = std::min(shown.Bottom, FGrid.TopRow() + FGrid.VisibleRowCount());
        if (shown.Top <= shown.Bottom) FOleDrag->MoveForm = SelectionToForm(shown);
        if (FOleDrag->MoveForm) {
            const TPoint at = FGrid.ClientToScreen({X, Y});
            FOleDrag->MoveForm->SetBounds(at.X, at.Y, FOleDrag->MoveForm->Width(), FOleDrag->MoveForm->Height());
        }
    }
    Cardinal effect = DROPEFFECT_NONE;
    if (columnDrag) {
        // Without the cell picture, a button carrying the header text follows the drag.
        if (!s.ShowCells() && FGrid.MoveButton()) {
            THeaderDragButton* b = FGrid.MoveButton();
            b->SetCaption(FGrid.Cells(FGrid.RealColIndex(ACol), ARow));
            b->SetBounds(X, Y, FGrid.ColWidths(ACol), FGrid.RowHeights(ARow));
            b->SetVisible(true);
        }
        const HRESULT r = BeginColumnDragDrop(source, ACol, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
        // OnOleDragStop is not called for a cancelled drag.
        if (r != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(&FGrid, effect);
        if (FGrid.MoveButton()) FGrid.MoveButton()->SetVisible(false);
        for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight}) FGrid.Arrow(d)->SetVisible(false);
    } else {
        // Saved before the drag so a drop into this grid can shift it down past inserted rows
        // before the move removes it below.
        FOleDrag->DropSelection = sel;
        const bool rows = FGrid.Options().Contains(goRowSelect) && s.OleEntireRows();
        std::unique_ptr<TMemoryStream> stream;
        if (FGrid.AllowFmtClipboard()) {
            stream = std::make_unique<TMemoryStream>();
            SaveRectToBinStream(sel, *stream);
        }
        // Entire-row drags carry all columns, fixed ones included.
        const TGridRect textRect = rows ? TGridRect{0, sel.Top, FGrid.ColCount() - 1, sel.Bottom} : sel;
        const bool disjunct = FGrid.MouseActions().DisjunctRowSelect();
        // Rows chosen one by one travel alone, in grid order.
        const String text = disjunct ? FGrid.SelectedText() : GetRectAsText(textRect, false);
        const String rtf = FGrid.Cells(FGrid.RealColIndex(ACol), ARow);
        const HRESULT r =
            BeginTextDragDrop(source, text, rtf, effect, DROPEFFECT_COPY | DROPEFFECT_MOVE, stream.get());
        // Only a finished move without copy-always takes the data away: chosen rows or the saved
        // rectangle are removed or cleared.
        if (r != DRAGDROP_S_CANCEL && effect == DROPEFFECT_MOVE && !s.OleCopyAlways()) {
            const TGridRect& d = FOleDrag->DropSelection;
            if (s.OleRemoveRows() && FGrid.Options().Contains(goRowSelect)) {
                if (disjunct) FGrid.RemoveSelectedRows();
                else FGrid.RemoveRows(d.Top, d.Bottom - d.Top + 1);
            } else if (disjunct) {
                FGrid.ClearSelection();
            } else {
                FGrid.ClearDisplayedRect(d);
            }
        }
        if (r != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(&FGrid, effect);
    }
    // Freed after either kind of drag, so no picture stays on screen.
    delete FOleDrag->MoveForm;
    FOleDrag->MoveForm = nullptr;
}
