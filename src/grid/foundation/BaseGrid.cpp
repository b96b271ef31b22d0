/*
 * Implements the per-cell properties object and the base grid's cell access, property lifetime,
 * settings and repaints. Each TCellProperties adds itself to its grid's FAllProps set when created
 * and removes itself when destroyed, unless the grid is freeing everything. This lets the grid
 * destructor free every properties object, even one whose slot reference has moved. Cell reads and
 * writes go through GetCellEx and SetCellEx, which send a cell with properties to its merged
 * area's base through AreaBase and run the display-text hooks. GetCellProperties creates
 * properties lazily with the grid class's defaults, the Free* methods release them, and
 * RepaintCell invalidates whole merged areas.
 */
#include "grid/foundation/BaseGrid.h"

#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/Windows.h"
#include "framework/GridExtent.h"

#include <vector>

// ---------------------------------------------------------------------------
// TCellProperties

TCellProperties::TCellProperties(TBaseGrid* AOwner, int ACol, int ARow)
    : FOwnerGrid(AOwner), FOwnerCol(ACol), FOwnerRow(ARow) {
    // Properties without an owner grid are not registered and keep the field's default word wrap.
    // Otherwise the grid's default wrap is taken, and FHasCellProps lets FreeCellPropsRect skip
    // its scan on grids that never made any.
    if (FOwnerGrid) {
        FWordWrap = FOwnerGrid->WordWrap();
        FOwnerGrid->FHasCellProps = true;
        FOwnerGrid->FAllProps.insert(this);
    }
}

TCellProperties::~TCellProperties() {
    // While the grid destructor walks FAllProps, erasing here would invalidate its iteration, so
    // FFreeingAll suppresses the erase.
    if (FOwnerGrid && !FOwnerGrid->FFreeingAll) FOwnerGrid->FAllProps.erase(this);
}

void TCellProperties::Assign(const TPersistent* Source) {
    const auto* s = dynamic_cast<const TCellProperties*>(Source);
    // A source of another class falls back to the base class's Assign.
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FIsBaseCell = s->FIsBaseCell;
    FCellSpanX = s->FCellSpanX;
    FCellSpanY = s->FCellSpanY;
    FArea = s->FArea;
    FOwnerRow = s->FOwnerRow;
    FOwnerCol = s->FOwnerCol;
    FObject = s->FObject;
    FAlignment = s->FAlignment;
    FBorderColor = s->FBorderColor;
    FBorderWidth = s->FBorderWidth;
    FBrushColor = s->FBrushColor;
    FBrushStyle = s->FBrushStyle;
    FFontColor = s->FFontColor;
    FFontStyle = s->FFontStyle;
    FFontName = s->FFontName;
    FFontSize = s->FFontSize;
    FReadOnly = s->FReadOnly;
    FEditor = s->FEditor;
    FVAlignment = s->FVAlignment;
    FWordWrap = s->FWordWrap;
    FNodeLevel = s->FNodeLevel;
    FControl = s->FControl;
}

TPoint TCellProperties::GetBaseCell(int ACol, int ARow) const {
    // Spans of -1 mean not merged. For a non-base cell they hold its offset from the base, so cell
    // (5, 7) with spans 2 and 1 maps to (3, 6).
    if (!FIsBaseCell && FCellSpanX != -1 && FCellSpanY != -1) return {ACol - FCellSpanX, ARow - FCellSpanY};
    return {ACol, ARow};
}

void TCellProperties::Repaint() {
    // Repaints at FOwnerCol and FOwnerRow, so those must follow the cell if it moves.
    if (FOwnerGrid) FOwnerGrid->RepaintCell(FOwnerCol, FOwnerRow);
}

void TCellProperties::SetBrushColor(TColor Value) {
    FBrushColor = Value;
    Repaint();
}

void TCellProperties::SetBrushColorTo(TColor Value) {
    FBrushColorTo = Value;
    Repaint();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
    FVAlignment = Value;
    Repaint();
}

void TCellProperties::SetWordWrap(bool Value) {
    FWordWrap = Value;
    Repaint();
}

// ---------------------------------------------------------------------------
// TBaseGrid: life

TBaseGrid::TBaseGrid(TComponent* AOwner) : TStringGrid(AOwner) {
    // The grid's own setters are called so the framework's line width and background drawing are
    // turned off and this grid's painter takes over.
    SetGridLineWidth(1);
    SetDefaultDrawing(false);
}

TBaseGrid::~TBaseGrid() {
    // Every properties object, wherever the grid class keeps it (hidden
    // columns, rows beyond a shrunk count), goes with its own graphic.
    FFreeingAll = true;
    // FreeProps frees each registered object together with a graphic of its own kind; the set is
    // emptied afterwards rather than erased from while looping.
    for (TCellProperties* p : FAllProps) FreeProps(p, true);
    FAllProps.clear();
    // The companion outlives the grid, so it is told to forget it.
    if (FUndoRedo) FUndoRedo->SetGrid(nullptr);
}

void TBaseGrid::FreeProps(TCellProperties* Props, bool WithGraphic) {
    // Only a graphic derived from TCellGraphicBase is owned. dynamic_cast yields null for any
    // other object or for none, and deleting null does nothing.
    if (WithGraphic) delete dynamic_cast<TCellGraphicBase*>(Props->FGraphicObject);
    delete Props;
}

void TBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
    // Pairs with FreeNotification in SetUndoRedo, so a companion destroyed first leaves no
    // dangling pointer.
    if (Operation == opRemove && AComponent == FUndoRedo) FUndoRedo = nullptr;
    TStringGrid::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------
// Overridable operations: what the base grid itself does

bool TBaseGrid::IsFixed(int, int) { return false; }
// The base grid has no nodes, indents or hidden last-row handling, so these answer neutrally for
// grid classes that do not override them.
int TBaseGrid::NodeIndent(int) { return 0; }
bool TBaseGrid::HasNodes() { return false; }
void TBaseGrid::HiddenLastRowChanged() {}

void TBaseGrid::DoGetDisplText(int ACol, int ARow, String& Value) {
    if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, Value);
}

void TBaseGrid::DoGetDisplWideText(int ACol, int ARow, String& Value) {
    if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, Value);
}

void TBaseGrid::GetCellPropDefaults(int, int, TFont& AFont, TBrush& ABrush, TColor& AColorTo, TColor& AMirrorColor,
                                    TColor& AMirrorColorTo, TAlignment& HA, TVAlignment& VA, bool& WW,
                                    TCellGradientDirection& GD) {
    AFont.Assign(&Font());
    ABrush.SetColor(Color());
    AColorTo = clNone;
    AMirrorColor = clNone;
    AMirrorColorTo = clNone;
    HA = taLeftJustify;
    VA = vtaTop;
    WW = FWordWrap;
    GD = GradientVertical;
}

void TBaseGrid::CellTextChanged(int, int) {}
bool TBaseGrid::HasCellBorders() { return false; }
bool TBaseGrid::UsesFwStyles() { return false; }

void TBaseGrid::GetVisualProperties(int, int, TGridDrawState&, bool, bool, bool, TBrush&, TColor&, TColor&, TColor&,
                                    TFont&, TAlignment&, TVAlignment&, bool&, TCellGradientDirection&) {}

int TBaseGrid::DisplColIndex(int ACol) { return ACol; }
// Without hidden columns, the real column count is ColCount.
int TBaseGrid::TotalColCount() { return ColCount(); }

// ---------------------------------------------------------------------------
// Cell text and objects

TCellProperties* TBaseGrid::PropsOf(int ACol, int ARow) {
    // Most cells hold nothing: the store answers that first and cheaply.
    TObject* o = Objects(ACol, ARow);
    // An object of another class in the slot also yields nil, through the dynamic_cast.
    if (!o || ACol < 0 || ARow < 0 || ARow >= RowCount() || ACol >= TotalColCount()) return nullptr;
    return dynamic_cast<TCellProperties*>(o);
}

bool TBaseGrid::CellPropsAssigned(int ACol, int ARow) { return PropsOf(ACol, ARow) != nullptr; }

String TBaseGrid::GetCellEx(int ACol, int ARow) {
    if (const TCellProperties* p = PropsOf(ACol, ARow)) {
        // A merged non-base cell reads its area's base, so every cell of the area shows the same
        // text.
        const TPoint b = AreaBase(ACol, ARow, *p);
        ACol = b.X;
        ARow = b.Y;
    }
    String value(Data().TextView(ACol, ARow));
    // Rows from FNormalRowCount on skip both hooks. The wide hook runs only when assigned: it gets
    // the decoded text, and its result is encoded back into the single string.
    if (ARow < FNormalRowCount) {
        DoGetDisplText(ACol, ARow, value);
        if (OnGetDisplWideText) {
            String wide = DecodeWideCellText(value);
            DoGetDisplWideText(ACol, ARow, wide);
            value = EncodeWideCellText(wide);
        }
    }
    return value;
}

void TBaseGrid::SetCellEx(int ACol, int ARow, const String& Value) {
    if (const TCellProperties* p = PropsOf(ACol, ARow)) {
        const TPoint b = AreaBase(ACol, ARow, *p);
        // Written straight into the store at the base cell, bypassing the framework's Cells
        // setter. CellTextChanged is the notification and gets base coordinates; the repaint
        // happens only once the grid has a parent.
        Data().SetText(b.X, b.Y, Value);
        CellTextChanged(b.X, b.Y);
        if (Parent()) RepaintCell(ACol, ARow);
    } else {
        // Without properties, the framework's Cells path stores the text and sends its own
        // notification.
        SetCells(ACol, ARow, Value);
    }
    // Any write to the last row while it is hidden is reported, whether or not the text changed.
    if (FHideLastRow && ARow == RowCount() - 1) HiddenLastRowChanged();
}

TObject* TBaseGrid::GetObjectEx(int ACol, int ARow) {
    const TCellProperties* p = PropsOf(ACol, ARow);
    // The properties store the object as an integer, hence the casts here and in SetObjectEx.
    return p ? reinterpret_cast<TObject*>(p->CellObject()) : nullptr;
}

void TBaseGrid::SetObjectEx(int ACol, int ARow, TObject* Value) {
    // An empty cell holds a blank while its properties change, as the grid
    // classes' text notifications expect.
    const bool empty = GetCellEx(ACol, ARow).empty();
    if (empty) SetCellEx(ACol, ARow, u" ");
    // GetCellProperties creates the properties on first use, so this write never loses the value.
    if (TCellProperties* p = GetCellProperties(ACol, ARow)) p->SetCellObject(reinterpret_cast<std::uintptr_t>(Value));
    if (empty) SetCellEx(ACol, ARow, String());
}

TObject* TBaseGrid::GetGraphicObjectEx(int ACol, int ARow) {
    const TCellProperties* p = PropsOf(ACol, ARow);
    return p ? p->GraphicObject() : nullptr;
}

void TBaseGrid::SetGraphicObjectEx(int ACol, int ARow, TObject* Value) {
    // During destruction, no properties are created and no text is written.
    if (ComponentState().Contains(csDestroying)) return;
    const bool empty = GetCellEx(ACol, ARow).empty();
    if (empty) SetCellEx(ACol, ARow, u" ");
    if (TCellProperties* p = GetCellProperties(ACol, ARow)) p->SetGraphicObject(Value);
    if (empty) SetCellEx(ACol, ARow, String());
}

// ---------------------------------------------------------------------------
// Cell properties

TCellProperties* TBaseGrid::GetCellProperties(int ACol, int ARow) {
    // Negative coordinates, such as -1 for no row, get no properties.
    if (ACol < 0 || ARow < 0) return nullptr;
    // An existing properties object is returned as it is, without reapplying defaults.
    if (auto* existing = dynamic_cast<TCellProperties*>(Objects(ACol, ARow))) return existing;
    auto* p = new TCellProperties(this, ACol, ARow);
    Data().SetObject(ACol, ARow, p);
    TFont font;
    TBrush brush;
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool ww = FWordWrap;
    TCellGradientDirection gd = GradientVertical;
    // The locals are preset to the same neutral values the base override writes, so an override
    // that sets only some outputs leaves the rest neutral.
    GetCellPropDefaults(ACol, ARow, font, brush, colorTo, mirror, mirrorTo, ha, va, ww, gd);
    // Filled in directly and repainted once: each repainting setter would
    // measure the cell's rectangle again.
    p->FCalcType = acNONE;
    p->FAlignment = ha;
    p->FVAlignment = va;
    p->FWordWrap = ww;
    p->FFontName = font.Name();
    p->FFontSize = font.Size();
    p->FFontStyle = font.Style();
    p->FFontColor = font.Color();
    p->FBrushColor = brush.Color();
    p->FBrushColorTo = colorTo;
    p->FGradientDirection = gd;
    // A single repaint covers all the fields set above.
    p->Repaint();
    return p;
}

void TBaseGrid::SetCellProperties(int ACol, int ARow, TCellProperties* Value) {
    // Passing the object already in the slot frees nothing. The old object's graphic is not freed
    // here.
    if (auto* old = dynamic_cast<TCellProperties*>(Objects(ACol, ARow)); old && old != Value) FreeProps(old, false);
    Data().SetObject(ACol, ARow, Value);
}

void TBaseGrid::FreeCellProps(int ACol, int ARow) {
    if (auto* p = dynamic_cast<TCellProperties*>(Objects(ACol, ARow))) FreeProps(p, false);
    // Checked again after freeing, so a slot holding some other object is also cleared, without
    // freeing that object.
    if (Objects(ACol, ARow)) Data().SetObject(ACol, ARow, nullptr);
}

void TBaseGrid::FreeCellPropsRect(int ACol1, int ARow1, int ACol2, int ARow2) {
    // FHasCellProps is set by the first properties constructor and is not cleared here, so a grid
    // that never had properties skips the scan.
    if (!FHasCellProps) return;
    // Only the cells the store holds: a grid of a million rows by thousands
    // of columns holds few, and the rectangle may be all of it.
    // From held row to held row, and along a row from held cell to held
    // cell: a row of a few far cells is not looked along column by column.
    const int lastRow = std::min(ARow2, Data().RowExtent() - 1);
    // The loop ends once NextHeldRow passes lastRow. For example, rows held at 3 and 900 of a
    // 1000-row rectangle take two iterations.
    for (int r = Data().NextHeldRow(std::max(ARow1, 0)); r <= lastRow; r = Data().NextHeldRow(r + 1)) {
        const int lastCol = std::min(ACol2, Data().CellExtent(r) - 1);
        for (int c = Data().NextHeldColumn(r, std::max(ACol1, 0)); c <= lastCol; c = Data().NextHeldColumn(r, c + 1)) {
            TObject* o = Objects(c, r);
            if (!o) continue;
            // Unlike FreeCellProps, this also frees the graphic. Any other object in the slot is
            // only unlinked.
            if (auto* p = dynamic_cast<TCellProperties*>(o)) FreeProps(p, true);
            Data().SetObject(c, r, nullptr);
        }
    }
}

void TBaseGrid::FreeTakenObject(TObject* O) {
    // Objects of other kinds are left to the caller.
    if (auto* p = dynamic_cast<TCellProperties*>(O)) FreeProps(p, true);
}

// Covers columns 0 to ColCount - 1 and rows 0 to RowCount - 1.
void TBaseGrid::FreeAllCellProps() { FreeCellPropsRect(0, 0, ColCount() - 1, RowCount() - 1); }

void TBaseGrid::ResetColCells(int ACol) {
    for (int r = 0; r < RowCount(); ++r) {
        // The slot is cleared first, so SetCellEx finds no properties and clears this very cell
        // through SetCells rather than a merged area's base.
        Data().SetObject(ACol, r, nullptr);
        SetCellEx(ACol, r, String());
    }
}

void TBaseGrid::ResetRowCells(int ARow) {
    for (int c = 0; c < ColCount(); ++c) {
        Data().SetObject(c, ARow, nullptr);
        SetCellEx(c, ARow, String());
    }
}

void TBaseGrid::ResetCell(int ACol, int ARow) {
    SetCellEx(ACol, ARow, String());
    Data().SetObject(ACol, ARow, nullptr);
}

// ---------------------------------------------------------------------------
// Settings

void TBaseGrid::SetDefaultDrawing(bool Value) {
    FDefaultDrawing = Value;
    // The framework's flag stays false whatever Value is, because the grid paints backgrounds
    // itself.
    TStringGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetGridLineWidth(int Value) {
    FGridLineWidth = Value;
    // Likewise for lines: the framework's width stays 0, FGridLineWidth is kept for this grid's
    // painter, and Invalidate repaints with the new width.
    TStringGrid::SetGridLineWidth(0);
    Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor Value) {
    FGridLineColor = Value;
    Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor Value) {
    FGridFixedLineColor = Value;
    Invalidate();
}

namespace {
template <class T>
void StoreAndInvalidate(TBaseGrid* Grid, T& Field, T Value) {
    // An unchanged value skips the repaint.
    if (Field == Value) return;
    Field = Value;
    Grid->Invalidate();
}
}  // namespace

void TBaseGrid::SetSelectionStyle(TGridSelectionStyle Value) { StoreAndInvalidate(this, FSelectionStyle, Value); }
void TBaseGrid::SetActiveRowShow(bool Value) { StoreAndInvalidate(this, FActiveRowShow, Value); }
void TBaseGrid::SetActiveRowColor(TColor Value) { StoreAndInvalidate(this, FActiveRowColor, Value); }
void TBaseGrid::SetActiveRowColorTo(TColor Value) { StoreAndInvalidate(this, FActiveRowColorTo, Value); }
void TBaseGrid::SetActiveRowMirrorColor(TColor Value) { StoreAndInvalidate(this, FActiveRowMirrorColor, Value); }
void TBaseGrid::SetActiveRowMirrorColorTo(TColor Value) { StoreAndInvalidate(this, FActiveRowMirrorColorTo, Value); }

void TBaseGrid::SetUndoRedo(TExGridUndoRedo* Value) {
    if (FUndoRedo == Value) return;
    if (FUndoRedo) {
        // Dropping the notification first means the old companion's later removal no longer
        // reaches this grid.
        FUndoRedo->RemoveFreeNotification(this);
        // The companion let go of outlives this grid: it must not name it.
        if (FUndoRedo->Grid() == this) FUndoRedo->SetGrid(nullptr);
    }
    FUndoRedo = Value;
    if (FUndoRedo) {
        // Registered for free notification before being handed the grid, so Notification clears
        // FUndoRedo if the companion goes first.
        FUndoRedo->FreeNotification(this);
        FUndoRedo->SetGrid(this);
    }
}

// ---------------------------------------------------------------------------
// Repainting and the current cell

int TBaseGrid::FixedColsWidth() {
    int w = 0;
    // Each fixed column's width is added through GridAdvance rather than by plain addition.
    for (int c = 0; c < FixedCols(); ++c) w = GridAdvance(w, ColWidths(c));
    return w;
}

int TBaseGrid::FixedRowsHeight() {
    int h = 0;
    for (int r = 0; r < FixedRows(); ++r) h = GridAdvance(h, RowHeights(r));
    return h;
}

void TBaseGrid::RepaintCell(int c, int r) {
    // Nothing is invalidated before the window exists or during a locked update; a locked update
    // repaints the whole grid when it ends.
    if (!HandleAllocated() || RepaintsLocked()) return;
    // A grid that is not on screen is painted whole when it shows: its whole
    // area is asked for, which the window then finds held at once, and no
    // cell's rectangle is measured (each measure lays the scroll bars out).
    if (!Showing()) {
        InvalidateRect(Handle(), nullptr, true);
        return;
    }
    // A plain cell out of view has no place on screen (its widened rectangle
    // would name the top-left corner); a merged area may still show in part.
    const TCellProperties* p = PropsOf(c, r);
    // Any span other than -1 marks a cell of a merged area, whether base or not.
    const bool merged = p && (p->FCellSpanX != -1 || p->FCellSpanY != -1);
    if (!merged && IsRectEmpty(TStringGrid::CellRect(c, r))) return;
    // The whole merged area holding the cell.
    const TRect area = CellRect(c, r);
    InvalidateRect(Handle(), &area, true);
}

bool TBaseGrid::SelectCell(int ACol, int ARow) {
    if (UseRightToLeftAlignment()) {
        // A mirrored grid repaints as a whole.
        const bool allowed = TStringGrid::SelectCell(ACol, ARow);
        InvalidateGrid();
        return allowed;
    }
    // The old current cell is repainted before the move and the new one after it, even when the
    // framework refuses the move.
    RepaintCell(Col(), Row());
    const bool allowed = TStringGrid::SelectCell(ACol, ARow);
    RepaintCell(ACol, ARow);
    return allowed;
}

void TBaseGrid::Paint() {
    TStringGrid::Paint();
    // Counts paint passes. It is incremented after the framework's paint, so every cell drawn in
    // one pass sees the same value.
    ++FPaintID;
}
