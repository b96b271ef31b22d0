// The grid control: counts and sizes, geometry, the current cell and the
// selection, scrolling, keyboard, mouse and the editor protocol.
#include "framework/Grids.h"
#include "framework/GridExtent.h"
#include "framework/GridRuns_p.h"

#include "framework/Controls_p.h"
#include "framework/Windows.h"

#include "framework/SysUtils.h"

#include <algorithm>

namespace {

// Thumb positions of the scroll bars run 0..127 over the scrollable range.
constexpr int kThumbRange = 127;
// The timer that scrolls while the mouse selects or moves beyond the cells.
constexpr std::uintptr_t kMoveTimer = 1;
// Each tick of kMoveTimer lets WMTimer scroll by at most one cell on each axis, so at 60 ms a drag
// beyond the cells scrolls at most about 16 cells a second.
constexpr Cardinal kMoveTimerMs = 60;
// The timer that repeats a held scroll-bar arrow or page press.

[[noreturn]] void InvalidOp(const char* Message) { throw EInvalidGridOperation(Message); }

// The product is taken in 64 bits before the division, and a zero divisor gives 0 instead of a
// division by zero. Example: a width of 64 scaled by 120/96 gives 64 * 120 / 96 = 80.
int MulDivInt(long long a, long long b, long long c) { return c == 0 ? 0 : static_cast<int>(a * b / c); }

// Where an index lands when the item at FromIndex moves to ToIndex.
void MoveAdjust(int& Index, int FromIndex, int ToIndex) {
    // Moving item 2 to 5 makes index 2 into 5 and shifts 3..5 down to 2..4. Moving 5 to 2 makes 5
    // into 2 and shifts 2..4 up to 3..5. Callers check that both ends are at least 0, so an index
    // of -1 (an unbound editor) stays -1.
    if (Index == FromIndex) Index = ToIndex;
    else if (Index > FromIndex && Index <= ToIndex) --Index;
    else if (Index >= ToIndex && Index < FromIndex) ++Index;
}

// The two corners can come in either order. Current (5,2) with anchor (3,7) gives the rectangle
// from (3,2) to (5,7), because the top-left takes the smaller X and Y and the bottom-right the
// larger.
TGridRect Ordered(TGridCoord a, TGridCoord b) {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    // The grid fires Click itself (keyboard moves and mouse releases), and
    // paints every pixel of its client area.
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
    // The brush takes the same colour, so erasing and painting start from the window colour.
    FColor = clWindow;
    FBrush.SetColor(FColor);
    FTabStop = true;
    FWidth = 320;
    FHeight = 120;
    ApplyBorder();
    // Initialize reads the fixed counts and the column count, so it runs after every field it
    // depends on has its starting value.
    Initialize();
}

TCustomGrid::~TCustomGrid() {
    // The editor goes first, while the grid it writes to is still whole.
    if (FInplaceEdit) {
        // The editor is told it has no grid before it is deleted, so nothing it does while being
        // destroyed reaches a half-destroyed grid.
        FInplaceEdit->SetGrid(nullptr);
        delete FInplaceEdit;
        FInplaceEdit = nullptr;
    }
}

void TCustomGrid::Initialize() {
    // Top-left, current cell and anchor all start on the first scrollable cell. Under goRowSelect
    // the anchor takes the last column, so the selection spans the row. Example: 5 columns with 1
    // fixed gives current (1,1), anchor (4,1) and Selection {1,1,4,1}.
    FTopLeft = {FFixedCols, FFixedRows};
    FCurrent = FTopLeft;
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
}

// ---------------------------------------------------------------------------
// Counts and sizes

void TCustomGrid::SetColCount(int Value) {
    if (Value == FColCount) return;
    // A count below 1 becomes 1. The equality test runs before this, so a request for 0 on a
    // one-column grid still goes through ChangeSize.
    if (Value < 1) Value = 1;
    // A refused count leaves the grid, its editor too, as it was.
    CheckGridExtent(Value, FRowCount);
    ShapeChanging();
    // At least one scrollable column is kept: with 3 fixed columns, a new count of 3 leaves 2
    // fixed.
    if (Value <= FFixedCols) FFixedCols = Value - 1;
    ChangeSize(Value, FRowCount);
    // The anchor follows the new last column, so a row-select highlight spans the new width.
    if (FOptions.Contains(goRowSelect)) {
        FAnchor.X = FColCount - 1;
        InvalidateGrid();
    }
}

void TCustomGrid::SetRowCount(int Value) {
    if (Value == FRowCount) return;
    if (Value < 1) Value = 1;
    CheckGridExtent(FColCount, Value);
    ShapeChanging();
    if (Value <= FFixedRows) FFixedRows = Value - 1;
    ChangeSize(FColCount, Value);
}

void CheckGridExtent(long long ColCount, long long RowCount) {
    // Counts arrive as long long, so a sum such as FColCount + Count that callers form in 64 bits
    // is judged before it could wrap an int.
    if (ColCount > GridExtentLimit || RowCount > GridExtentLimit) InvalidOp("Grid too large for operation");
}

void CheckGridGrowth(long long ColCount, long long RowCount) {
    // This is the same test as CheckGridExtent, but the message gives both requested counts and
    // the limit.
    if (ColCount <= GridExtentLimit && RowCount <= GridExtentLimit) return;
    throw EInvalidGridOperation(u"Grid too large for operation: " + IntToStr(ColCount) + u" columns by " +
                                IntToStr(RowCount) + u" rows, where a grid holds at most " +
                                IntToStr(GridExtentLimit) + u" of each");
}

void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount) {
    // ChangeSize checks again because callers such as InsertColumn reach it directly, not through
    // SetColCount.
    CheckGridExtent(NewColCount, NewRowCount);
    ShapeChanging();
    const int oldCols = FColCount, oldRows = FRowCount;
    FColCount = NewColCount;
    FRowCount = NewRowCount;
    // Stored widths, heights and tab stops at or past the new counts are cut away, so the store
    // holds nothing for indexes the grid no longer has.
    FColWidths.CutFrom(FColCount);
    FRowHeights.CutFrom(FRowCount);
    FTabStops.CutFrom(FColCount);
    // The current cell and the anchor stay inside the grid (without asking
    // SelectCell: the cell they stood on is gone).
    auto clampCoord = [&](TGridCoord& c) {
        // Example: with 10 rows, current row 8 and a new count of 5, the row becomes 4. The lower
        // bound is the first scrollable cell.
        c.X = std::clamp(c.X, std::min(FFixedCols, FColCount - 1), FColCount - 1);
        c.Y = std::clamp(c.Y, std::min(FFixedRows, FRowCount - 1), FRowCount - 1);
    };
    // A current cell placed outside every cell (a hidden selection) stays there.
    auto wasInside = [&](TGridCoord c) { return c.X >= 0 && c.Y >= 0 && c.X < oldCols && c.Y < oldRows; };
    auto nowOutside = [&](TGridCoord c) {
        return c.X >= FColCount || c.Y >= FRowCount || c.X < FFixedCols || c.Y < FFixedRows;
    };
    // Only a coordinate that stood on a real cell and now falls outside is moved. A hidden
    // position such as (-1,-1) was never inside and stays as it is. The editor loses its binding
    // when its own cell is gone.
    if (wasInside(FCurrent) && nowOutside(FCurrent)) {
        clampCoord(FCurrent);
        if (FInplaceCol >= FColCount || FInplaceRow >= FRowCount) FInplaceCol = FInplaceRow = -1;
    }
    if (wasInside(FAnchor) && nowOutside(FAnchor)) clampCoord(FAnchor);
    // The top-left is first kept out of the fixed band. ClampTopLeft then pulls it back far enough
    // that the last page stays full.
    if (FTopLeft.X < FFixedCols) FTopLeft.X = FFixedCols;
    if (FTopLeft.Y < FFixedRows) FTopLeft.Y = FFixedRows;
    ClampTopLeft();
    // The old counts go to the SizeChanged hook; the base version does nothing.
    SizeChanged(oldCols, oldRows);
    UpdateScrollPos();
    UpdateEdit();
    InvalidateGrid();
}

void TCustomGrid::SetFixedCols(int Value) {
    if (Value == FFixedCols) return;
    // A negative count is refused, and so is any count that would leave no scrollable column.
    if (Value < 0) InvalidOp("Grid index out of range");
    if (Value >= FColCount) InvalidOp("Fixed column count must be less than column count");
    FFixedCols = Value;
    // Initialize puts the top-left, the current cell and the anchor back on the first scrollable
    // cell, so the old selection is lost.
    Initialize();
    UpdateScrollPos();
    UpdateEdit();
    InvalidateGrid();
}

void TCustomGrid::SetFixedRows(int Value) {
    if (Value == FFixedRows) return;
    if (Value < 0) InvalidOp("Grid index out of range");
    if (Value >= FRowCount) InvalidOp("Fixed row count must be less than row count");
    FFixedRows = Value;
    Initialize();
    UpdateScrollPos();
    UpdateEdit();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
    // Negative widths become 0. A different width changes how many columns fit on the last page,
    // so the top-left is clamped again.
    FColWidths.Fill(std::max(Value, 0));
    ClampTopLeft();
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
    FRowHeights.Fill(std::max(Value, 0));
    ClampTopLeft();
    RowHeightsChanged();
    InvalidateGrid();
}

int TCustomGrid::ColWidths(int Index) const {
    // An index outside the grid gets the default instead of an error, so layout walks may ask past
    // either end.
    if (Index < 0 || Index >= FColCount) return FColWidths.Default();
    return FColWidths.Get(Index);
}

int TCustomGrid::RowHeights(int Index) const {
    if (Index < 0 || Index >= FRowCount) return FRowHeights.Default();
    return FRowHeights.Get(Index);
}

void TCustomGrid::SetColWidths(int Index, int Value) {
    if (Index < 0 || Index >= FColCount) InvalidOp("Grid index out of range");
    // When Set reports false, the rest (clamping, scroll bars, editor, repaint) is skipped.
    if (!FColWidths.Set(Index, std::max(Value, 0))) return;
    ClampTopLeft();
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
    if (Index < 0 || Index >= FRowCount) InvalidOp("Grid index out of range");
    if (!FRowHeights.Set(Index, std::max(Value, 0))) return;
    ClampTopLeft();
    RowHeightsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetRowHeightsFrom(int From, int To, const std::function<int(int, int)>& NewHeight) {
    // To may equal the row count, so the range can reach the last row. The callback receives the
    // index and the current height, and any negative answer becomes 0.
    if (From < 0 || To > FRowCount) InvalidOp("Grid index out of range");
    if (!FRowHeights.SetRange(From, To, [&](int i, int h) { return std::max(NewHeight(i, h), 0); })) return;
    ClampTopLeft();
    RowHeightsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetColWidthsFrom(int From, int To, const std::function<int(int, int)>& NewWidth) {
    if (From < 0 || To > FColCount) InvalidOp("Grid index out of range");
    if (!FColWidths.SetRange(From, To, [&](int i, int w) { return std::max(NewWidth(i, w), 0); })) return;
    ClampTopLeft();
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetGridLineWidth(int Value) {
    // The line width is added to every step of the layout walks, so the top-left, the scroll bars
    // and the editor rectangle are all recomputed.
    Value = std::max(Value, 0);
    if (Value == FGridLineWidth) return;
    FGridLineWidth = Value;
    ClampTopLeft();
    UpdateEdit();
    InvalidateGrid();
}

bool TCustomGrid::TabStops(int Index) const {
    // An index outside the grid counts as a tab stop. Stops are stored as 1 and 0.
    if (Index < 0 || Index >= FColCount) return true;
    return FTabStops.Get(Index) != 0;
}

void TCustomGrid::SetTabStops(int Index, bool Value) {
    if (Index < 0 || Index >= FColCount) InvalidOp("Grid index out of range");
    FTabStops.Set(Index, Value ? 1 : 0);
}

// These are hooks for descendants. The size ones refresh the scroll bars and the editor; the
// others do nothing here.
void TCustomGrid::ColWidthsChanged() { UpdateScrollPos(); UpdateEdit(); }
void TCustomGrid::RowHeightsChanged() { UpdateScrollPos(); UpdateEdit(); }
void TCustomGrid::SizeChanged(int, int) {}
void TCustomGrid::TopLeftChanged() {}
void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

void TCustomGrid::ChangeScale(int M, int D) {
    // A ratio of 1 or a zero divisor leaves everything as it is. Example: M = 144, D = 96 turns a
    // width of 64 into 96 and a font height of -12 into -18.
    if (M == D || D == 0) return;
    FColWidths.Transform([&](int w) { return MulDivInt(w, M, D); });
    FRowHeights.Transform([&](int h) { return MulDivInt(h, M, D); });
    Font().SetHeight(MulDivInt(Font().Height(), M, D));
    ClampTopLeft();
    InvalidateGrid();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
    // Row select drops goAlwaysShowEditor before the comparison, so asking for both gives the same
    // options as asking for row select alone.
    if (Value.Contains(goRowSelect)) Value.Exclude(goAlwaysShowEditor);
    if (Value == FOptions) return;
    FOptions = Value;
    // An editor that may no longer show goes at once.
    if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect)) {
        // Under the new options the editor may no longer show, so it is closed through HideEditor,
        // which writes its text back to the cell.
        if (FEditorMode || (FInplaceEdit && FInplaceEdit->Visible())) HideEditor();
    } else if (!FEditorMode) {
        if (FOptions.Contains(goAlwaysShowEditor)) ShowEditor();
        else HideEditor();
    }
    // Re-placing the current cell under row select moves its X to the first scrollable column and
    // the anchor to the last column. Show is false, so the view does not scroll. SelectCell may
    // refuse the move.
    if (FOptions.Contains(goRowSelect) && FCurrent.X >= 0 && FCurrent.Y >= 0 && FCurrent.X < FColCount &&
        FCurrent.Y < FRowCount)
        MoveColRow(FCurrent.X, FCurrent.Y, true, false);
    ClampTopLeft();
    InvalidateGrid();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
    if (FScrollBars == Value) return;
    FScrollBars = Value;
    UpdateScrollPos();
    InvalidateGrid();
}

void TCustomGrid::SetBorderStyle(TFormBorderStyle Value) {
    // Any style other than bsNone is stored as bsSingle.
    FBorderStyle = Value == bsNone ? bsNone : bsSingle;
    ApplyBorder();
    InvalidateGrid();
}

void TCustomGrid::SetCtl3D(bool Value) {
    FCtl3D = Value;
    ApplyBorder();
    InvalidateGrid();
}

// A single border is a sunken client edge with the 3-D look, else a line.
void TCustomGrid::ApplyBorder() {
    Cardinal& style = FHandleImpl->Style;
    Cardinal& ex = FHandleImpl->ExStyle;
    // Both border bits are cleared first, so switching between the 3-D edge and the flat line
    // never leaves both set. The client area changes with the frame, so the scroll bars are
    // recomputed.
    style &= ~WS_BORDER;
    ex &= ~WS_EX_CLIENTEDGE;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D) ex |= WS_EX_CLIENTEDGE;
        else style |= WS_BORDER;
    }
    FrameChanged(this);
    UpdateScrollPos();
}

void TCustomGrid::SetFixedColor(TColor Value) {
    if (FFixedColor == Value) return;
    FFixedColor = Value;
    InvalidateGrid();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
    if (FDefaultDrawing == Value) return;
    FDefaultDrawing = Value;
    InvalidateGrid();
}

// ---------------------------------------------------------------------------
// Geometry

void TCustomGrid::CalcFixedInfo(TGridDrawInfo& DrawInfo) {
    auto fixedAxis = [](TGridAxisDrawInfo& a, bool lines, int fixedCount, int firstCell, int cellCount,
                        std::function<int(int)> extent, int lineWidth) {
        // With the lines option off, the line width counts as 0. Columns use goVertLine, rows use
        // goHorzLine.
        a.EffectiveLineWidth = lines ? lineWidth : 0;
        a.FixedBoundary = 0;
        // FixedBoundary is the sum of extent plus line over the fixed cells. Example: one fixed
        // column 64 wide with line width 1 gives 65.
        for (int i = 0; i < fixedCount; ++i) a.FixedBoundary = GridAdvance(a.FixedBoundary, 0LL + extent(i) + a.EffectiveLineWidth);
        a.FixedCellCount = fixedCount;
        a.FirstGridCell = firstCell;
        a.GridCellCount = cellCount;
        a.GetExtent = std::move(extent);
    };
    fixedAxis(DrawInfo.Horz, FOptions.Contains(goVertLine), FFixedCols, FTopLeft.X, FColCount,
              [this](int i) { return ColWidths(i); }, FGridLineWidth);
    fixedAxis(DrawInfo.Vert, FOptions.Contains(goHorzLine), FFixedRows, FTopLeft.Y, FRowCount,
              [this](int i) { return RowHeights(i); }, FGridLineWidth);
}

// The walk ends at the first cell whose end passes the limit. The limit is the extent plus one
// line width, so a cell's trailing line may fall just outside the window.
void TCustomGrid::CalcDrawInfoXY(TGridDrawInfo& DrawInfo, int UseWidth, int UseHeight) {
    CalcFixedInfo(DrawInfo);
    // The cells from Held on all have the Default extent: they are taken in one step.
    auto calcAxis = [](TGridAxisDrawInfo& a, int useExtent, int held, int def) {
        a.GridExtent = useExtent;
        a.GridBoundary = a.FixedBoundary;
        a.FullVisBoundary = a.FixedBoundary;
        a.LastFullVisibleCell = a.FirstGridCell;
        const int limit = GridAdvance(a.GridExtent, a.EffectiveLineWidth);
        int i = a.FirstGridCell;
        // Cells below Held have their own extents and are walked one by one. If FirstGridCell is
        // already at or past Held, this loop does nothing.
        for (; i < std::min(held, a.GridCellCount); ++i) {
            a.GridBoundary = GridAdvance(a.GridBoundary, 0LL + a.GetExtent(i) + a.EffectiveLineWidth);
            if (a.GridBoundary > limit) {
                // A partly visible cell makes the grid fill the window. LastFullVisibleCell keeps
                // the previous cell, or FirstGridCell when none fits.
                a.GridBoundary = a.GridExtent;
                return;
            }
            a.LastFullVisibleCell = i;
            a.FullVisBoundary = a.GridBoundary;
        }
        const long long alike = 0LL + a.GridCellCount - i, step = 0LL + def + a.EffectiveLineWidth;
        if (alike <= 0) return;
        const long long taken = CellsWithin(a.GridBoundary, step, alike, limit);
        if (taken > 0) {
            a.GridBoundary = GridAdvance(a.GridBoundary, taken * step);
            a.LastFullVisibleCell = int(i + taken - 1);
            a.FullVisBoundary = a.GridBoundary;
        }
        // If cells remain after those taken, one of them shows in part, so the grid reaches the
        // window edge.
        if (taken < alike) a.GridBoundary = a.GridExtent;
    };
    calcAxis(DrawInfo.Horz, UseWidth, FColWidths.Held(), FColWidths.Default());
    calcAxis(DrawInfo.Vert, UseHeight, FRowHeights.Held(), FRowHeights.Default());
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& DrawInfo) { CalcDrawInfoXY(DrawInfo, ClientWidth(), ClientHeight()); }

int TCustomGrid::VisibleColCount() const {
    TGridDrawInfo d;
    // CalcDrawInfo is not const, which is why this const method casts it. The result is at least 1
    // even when the first scrolled column is wider than the window.
    const_cast<TCustomGrid*>(this)->CalcDrawInfo(d);
    return std::max(1, d.Horz.LastFullVisibleCell - FTopLeft.X + 1);
}

int TCustomGrid::VisibleRowCount() const {
    TGridDrawInfo d;
    const_cast<TCustomGrid*>(this)->CalcDrawInfo(d);
    return std::max(1, d.Vert.LastFullVisibleCell - FTopLeft.Y + 1);
}

TRect TCustomGrid::CellRect(int ACol, int ARow) {
    TRect r = LayoutCellRect(ACol, ARow);
    // In a right-to-left layout the rectangle is mirrored across the client width. Example: width
    // 300 and a layout span of 65..129 give 171..235. An empty rectangle stays empty.
    if (UseRightToLeftAlignment() && !IsRectEmpty(r)) {
        const int w = ClientWidth();
        r = TRect{w - r.Right, r.Top, w - r.Left, r.Bottom};
    }
    return r;
}

TRect TCustomGrid::LayoutCellRect(int ACol, int ARow) {
    TGridDrawInfo d;
    CalcDrawInfo(d);
    auto axis = [](const TGridAxisDrawInfo& a, int index, int& lo, int& hi) -> bool {
        if (index < 0 || index >= a.GridCellCount) return false;
        int pos = 0;
        // Fixed cells are measured from 0. Scrolled cells are measured from FixedBoundary,
        // starting at FirstGridCell, so a cell scrolled off before it has no rectangle. The walk
        // grows with the distance from the top-left.
        if (index < a.FixedCellCount) {
            for (int i = 0; i < index; ++i) pos = GridAdvance(pos, 0LL + a.GetExtent(i) + a.EffectiveLineWidth);
        } else {
            if (index < a.FirstGridCell) return false;
            pos = a.FixedBoundary;
            for (int i = a.FirstGridCell; i < index; ++i) {
                pos = GridAdvance(pos, 0LL + a.GetExtent(i) + a.EffectiveLineWidth);
                if (pos >= a.GridExtent) return false;
            }
        }
        if (pos >= a.GridExtent) return false;
        lo = pos;
        // A partly visible cell is cut at the window edge, and a cell of zero extent gives an
        // empty rectangle.
        hi = std::min(GridAdvance(pos, a.GetExtent(index)), a.GridExtent);
        return hi > lo;
    };
    TRect r;
    if (!axis(d.Horz, ACol, r.Left, r.Right) || !axis(d.Vert, ARow, r.Top, r.Bottom)) return TRect{};
    return r;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) {
    TGridDrawInfo d;
    CalcDrawInfo(d);
    auto axis = [](const TGridAxisDrawInfo& a, int n) -> int {
        if (n < 0 || n >= a.GridExtent) return -1;
        int start, stop, line;
        if (n < a.FixedBoundary) {
            start = 0;
            stop = a.FixedCellCount - 1;
            line = 0;
        } else {
            start = a.FirstGridCell;
            stop = a.GridCellCount - 1;
            line = a.FixedBoundary;
        }
        for (int i = start; i <= stop; ++i) {
            line = GridAdvance(line, 0LL + a.GetExtent(i) + a.EffectiveLineWidth);
            if (n < line) return i;
        }
        return -1;
    };
    // X goes through LogicalX into layout coordinates; Y is used as it is. If either axis misses,
    // the result is (-1,-1).
    TGridCoord c{axis(d.Horz, LogicalX(X)), axis(d.Vert, Y)};
    if (c.X < 0 || c.Y < 0) return {-1, -1};
    return c;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) {
    TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

// The top-left cell that shows Coord as the last wholly visible cell (or
// the first one after the fixed cells, when it alone is larger).
TGridCoord TCustomGrid::CalcMaxTopLeft(TGridCoord Coord, const TGridDrawInfo& DrawInfo) const {
    // The walk goes back from the end while the room left stays at least minus one line width,
    // since the last cell's trailing line may fall outside. If even Coord does not fit, the result
    // stays Coord.
    auto axis = [](const TGridAxisDrawInfo& a, int end, int fixedCount, int held, int def) {
        int result = std::max(end, fixedCount);
        int line = a.GridExtent - a.FixedBoundary;
        int i = result;
        // The cells from Held on all have the Default extent: the walk back
        // over them is one step.
        if (const int low = std::max(held, fixedCount); i >= low) {
            const long long alike = 0LL + i - low + 1, step = 0LL + def + a.EffectiveLineWidth;
            // Example: room 300 - 65 = 235, step 65, least -1. (235 + 1) / 65 = 3 cells fit, the
            // result is end - 2, and the room left is 40.
            const long long taken = CellsBackWithin(line, step, alike, -a.EffectiveLineWidth);
            if (taken > 0) {
                result = int(i - taken + 1);
                line = int(line - taken * step);
            }
            // The default-size cells ran out of room before Held was reached, so no held cell can
            // fit in front of them.
            if (taken < alike) return std::max(result, fixedCount);
            i = low - 1;
        }
        while (i >= fixedCount) {
            line = GridAdvance(line, -(0LL + a.GetExtent(i) + a.EffectiveLineWidth));
            if (line < -a.EffectiveLineWidth) break;
            result = i;
            --i;
        }
        return std::max(result, fixedCount);
    };
    return {axis(DrawInfo.Horz, Coord.X, FFixedCols, FColWidths.Held(), FColWidths.Default()),
            axis(DrawInfo.Vert, Coord.Y, FFixedRows, FRowHeights.Held(), FRowHeights.Default())};
}

void TCustomGrid::ClampTopLeft() {
    TGridDrawInfo d;
    CalcDrawInfo(d);
    TGridCoord maxTL = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, d);
    // Top-left stays between the first scrollable cell and the top-left of the last full page.
    // Going through MoveTopLeft means the scroll bars, the repaint and the hook run only on a real
    // change.
    TGridCoord n{std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, maxTL.X)),
                 std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, maxTL.Y))};
    if (n == FTopLeft) return;
    MoveTopLeft(n.X, n.Y);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
    FTopLeft = {ALeft, ATop};
    UpdateScrollPos();
    InvalidateGrid();
    // TopLeftChanged runs after the new position and the repaint request, so a handler sees the
    // grid already scrolled.
    TopLeftChanged();
    // The editor follows its cell: it hides while the cell is out of view
    // and shows again when the cell comes back.
    if (FInplaceEdit && FInplaceCol == FCurrent.X && FInplaceRow == FCurrent.Y && CanEditShow())
        FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
}

void TCustomGrid::SetLeftCol(int Value) {
    TGridDrawInfo d;
    CalcDrawInfo(d);
    TGridCoord maxTL = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, d);
    Value = std::clamp(Value, FFixedCols, std::max(FFixedCols, maxTL.X));
    MoveTopLeft(Value, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(int Value, bool PastLastPage) {
    TGridDrawInfo d;
    CalcDrawInfo(d);
    TGridCoord maxTL = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, d);
    // PastLastPage lets the top row go as far as the last row, which leaves empty space below it.
    Value = std::clamp(Value, FFixedRows, std::max(FFixedRows, PastLastPage ? FRowCount - 1 : maxTL.Y));
    MoveTopLeft(FTopLeft.X, Value);
}

void TCustomGrid::ScrollInView(int ACol, int ARow) {
    TGridDrawInfo d;
    CalcDrawInfo(d);
    TGridCoord n = FTopLeft;
    // A column in the fixed band or outside the grid leaves that axis unscrolled. A cell to the
    // left becomes the first column; a cell past the view becomes the last fully visible one.
    if (ACol >= FFixedCols && ACol < FColCount) {
        if (ACol < FTopLeft.X) n.X = ACol;
        else if (ACol > d.Horz.LastFullVisibleCell) n.X = CalcMaxTopLeft({ACol, 0}, d).X;
    }
    if (ARow >= FFixedRows && ARow < FRowCount) {
        if (ARow < FTopLeft.Y) n.Y = ARow;
        else if (ARow > d.Vert.LastFullVisibleCell) n.Y = CalcMaxTopLeft({0, ARow}, d).Y;
    }
    MoveTopLeft(n.X, n.Y);
}

void TCustomGrid::UpdateScrollPos() {
    TGridDrawInfo d;
    CalcDrawInfo(d);
    TGridCoord maxTL = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, d);
    // Rounded both ways, so that a thumb dropped at a position stays there
    // and the row (column) it stands for is the one the grid scrolls to.
    FScrollPosH = maxTL.X > FFixedCols ? MulDiv(FTopLeft.X - FFixedCols, kThumbRange, maxTL.X - FFixedCols) : 0;
    // A view scrolled past its last page (SetTopRow's PastLastPage) keeps the thumb at the end.
    FScrollPosV = maxTL.Y > FFixedRows
                      ? std::min(kThumbRange, MulDiv(FTopLeft.Y - FFixedRows, kThumbRange, maxTL.Y - FFixedRows))
                      : 0;
    SetScrollBarPositions();
}

void TCustomGrid::ModifyScrollBar(int Bar, int ScrollCode, int Pos) {
    if (ScrollCode == SB_ENDSCROLL) return;
    TGridDrawInfo d;
    CalcDrawInfo(d);
    TGridCoord maxTL = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, d);
    const bool horz = Bar == SB_HORZ;
    const int minV = horz ? FFixedCols : FFixedRows;
    const int maxV = std::max(minV, horz ? maxTL.X : maxTL.Y);
    // A page is the number of fully visible cells minus one, and at least 1. Example: top 10, last
    // full 19 gives a page of 9, so row 19 stays in view after paging.
    const int page = std::max(1, horz ? d.Horz.LastFullVisibleCell - FTopLeft.X : d.Vert.LastFullVisibleCell - FTopLeft.Y);
    int v = horz ? FTopLeft.X : FTopLeft.Y;
    // Right to left the horizontal bar runs the other way: its left end shows the last columns.
    if (horz && UseRightToLeftAlignment()) {
        switch (ScrollCode) {
        case SB_LINEUP: ScrollCode = SB_LINEDOWN; break;
        case SB_LINEDOWN: ScrollCode = SB_LINEUP; break;
        case SB_PAGEUP: ScrollCode = SB_PAGEDOWN; break;
        case SB_PAGEDOWN: ScrollCode = SB_PAGEUP; break;
        case SB_TOP: ScrollCode = SB_BOTTOM; break;
        case SB_BOTTOM: ScrollCode = SB_TOP; break;
        // Thumb positions, including thumb track and thumb position, are reflected: 0 becomes 127.
        default: Pos = kThumbRange - Pos; break;
        }
    }
    switch (ScrollCode) {
    case SB_LINEUP: --v; break;
    case SB_LINEDOWN: ++v; break;
    case SB_PAGEUP: v -= page; break;
    case SB_PAGEDOWN: v += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Dragging the thumb scrolls only with goThumbTracking. Releasing it always scrolls.
        if (FOptions.Contains(goThumbTracking) || ScrollCode == SB_THUMBPOSITION)
            v = minV + MulDiv(std::clamp(Pos, 0, kThumbRange), maxV - minV, kThumbRange);
        break;
    case SB_TOP: v = minV; break;
    case SB_BOTTOM: v = maxV; break;
    default: break;
    }
    v = std::clamp(v, minV, maxV);
    if (horz) MoveTopLeft(v, FTopLeft.Y);
    else MoveTopLeft(FTopLeft.X, v);
}

void TCustomGrid::WMHScroll(TWMScroll& Message) { ModifyScrollBar(SB_HORZ, Message.ScrollCode(), Message.Pos()); }
void TCustomGrid::WMVScroll(TWMScroll& Message) { ModifyScrollBar(SB_VERT, Message.ScrollCode(), Message.Pos()); }

void TCustomGrid::Resize() {
    // The order matters: clamp first, then scroll bars and editor from the clamped view, then the
    // base's resize handling.
    ClampTopLeft();
    UpdateScrollPos();
    UpdateEdit();
    TCustomControl::Resize();
}

void TCustomGrid::CreateWnd() {
    TCustomControl::CreateWnd();
    // Scroll bar positions can only be applied once a window exists.
    UpdateScrollPos();
}

// ---------------------------------------------------------------------------
// Current cell and selection

TGridRect TCustomGrid::Selection() const { return Ordered(FCurrent, FAnchor); }

void TCustomGrid::SetSelection(const TGridRect& Value) {
    // The anchor takes the top-left corner and the current cell the bottom-right. Neither
    // SelectCell nor scrolling nor Click runs. Selection orders the corners itself.
    InvalidateGridRect(Selection());
    FAnchor = Value.TopLeft();
    FCurrent = Value.BottomRight();
    InvalidateGridRect(Selection());
    UpdateEdit();
}

// With the current cell outside the grid (a hidden selection) the other
// coordinate starts at the first scrolled column or row.
void TCustomGrid::SetCol(int Value) {
    if (Value == FCurrent.X) return;
    // When the current row is hidden (outside the grid), the first scrollable row is used.
    const int row = FCurrent.Y >= 0 && FCurrent.Y < FRowCount ? FCurrent.Y : std::min(FFixedRows, FRowCount - 1);
    FocusCell(Value, row, true);
}

void TCustomGrid::SetRow(int Value) {
    if (Value == FCurrent.Y) return;
    const int col = FCurrent.X >= 0 && FCurrent.X < FColCount ? FCurrent.X : std::min(FFixedCols, FColCount - 1);
    FocusCell(col, Value, true);
}

bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show) {
    // An out-of-range cell throws. A refusal by SelectCell leaves everything unchanged.
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) InvalidOp("Grid index out of range");
    if (!SelectCell(ACol, ARow)) return;
    // SelectCell may have changed the grid (counts, options): check again.
    if (ACol >= FColCount || ARow >= FRowCount) return;
    const TGridRect oldSel = Selection();
    FCurrent = {ACol, ARow};
    // HideEditor writes the editor's text to the cell it is bound to (FInplaceCol/FInplaceRow),
    // not to the new FCurrent.
    if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
    // Under goRangeSelect with MoveAnchor false, only the current cell moves and the selection
    // grows. Otherwise the selection collapses to one cell, or to one row under row select.
    if (MoveAnchor || !FOptions.Contains(goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
    }
    if (FOptions.Contains(goRowSelect)) FCurrent.X = FFixedCols;
    if (Show) ScrollInView(FCurrent.X, FCurrent.Y);
    InvalidateGridRect(oldSel);
    InvalidateGridRect(Selection());
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
    // Click fires even when SelectCell refused the move; KeyDown tells a refused move by comparing
    // the cell before and after.
    MoveColRow(ACol, ARow, MoveAnchor, true);
    UpdateEdit();
    Click();
}

void TCustomGrid::MoveAnchorTo(TGridCoord NewAnchor) {
    // Without range select, moving the anchor is an ordinary move of both the anchor and the
    // current cell through SelectCell. With it, only the anchor moves and SelectCell is not asked.
    if (!FOptions.Contains(goRangeSelect)) {
        MoveColRow(NewAnchor.X, NewAnchor.Y, true, true);
        return;
    }
    const TGridRect oldSel = Selection();
    FAnchor = NewAnchor;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
    ScrollInView(NewAnchor.X, NewAnchor.Y);
    InvalidateGridRect(oldSel);
    InvalidateGridRect(Selection());
}

// ---------------------------------------------------------------------------
// Structure

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex) return;
    auto check = [&] {
        if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount)
            InvalidOp("Grid index out of range");
    };
    check();
    ShapeChanging();
    // What closing an editor ran may have changed the columns.
    check();
    FColWidths.Move(FromIndex, ToIndex);
    FTabStops.Move(FromIndex, ToIndex);
    MoveAdjust(FCurrent.X, FromIndex, ToIndex);
    MoveAdjust(FAnchor.X, FromIndex, ToIndex);
    MoveAdjust(FInplaceCol, FromIndex, ToIndex);
    ColumnMoved(FromIndex, ToIndex);
    ColWidthsChanged();
    UpdateEdit();
    InvalidateGrid();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex) return;
    auto check = [&] {
        if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount)
            InvalidOp("Grid index out of range");
    };
    check();
    ShapeChanging();
    check();
    FRowHeights.Move(FromIndex, ToIndex);
    MoveAdjust(FCurrent.Y, FromIndex, ToIndex);
    MoveAdjust(FAnchor.Y, FromIndex, ToIndex);
    MoveAdjust(FInplaceRow, FromIndex, ToIndex);
    RowMoved(FromIndex, ToIndex);
    RowHeightsChanged();
    UpdateEdit();
    InvalidateGrid();
}

void TCustomGrid::DeleteColumn(int ACol) {
    if (ACol < 0 || ACol >= FColCount) InvalidOp("Grid index out of range");
    // The qualified call does not reach a DeleteColumns override. TStringGrid's DeleteColumn
    // deletes its own cells first, so they are not deleted twice.
    TCustomGrid::DeleteColumns(ACol, 1);
}

int TCustomGrid::DeletableColumns(int ACol, int Count) const {
    // One column always remains, and the result is never negative. Example: 5 columns, from 3,
    // count 10 gives min(10, 2, 4) = 2; from 0, count 10 gives 4.
    return std::max(0, std::min({Count, FColCount - ACol, FColCount - 1}));
}

void TCustomGrid::DeleteColumns(int ACol, int Count) {
    if (ACol < 0 || ACol >= FColCount) InvalidOp("Grid index out of range");
    if (DeletableColumns(ACol, Count) == 0) return;
    ShapeChanging();
    // ShapeChanging may have changed the count, so the index and the count are taken again.
    if (ACol >= FColCount) InvalidOp("Grid index out of range");
    Count = DeletableColumns(ACol, Count);
    if (Count == 0) return;
    const int end = ACol + Count;
    // The editor's text belongs to the column it stands on.
    if (FInplaceCol >= end) FInplaceCol -= Count;
    else if (FInplaceCol >= ACol) FInplaceCol = FInplaceRow = -1;
    FColWidths.Erase(ACol, Count);
    FTabStops.Erase(ACol, Count);
    // A column that stood on a deleted one goes to the first column after them.
    for (int* x : {&FCurrent.X, &FAnchor.X}) *x = *x >= end ? *x - Count : std::min(*x, ACol);
    // The sizes were erased already. SetColCount then lowers the count through ChangeSize, which
    // clamps the view and refreshes the editor.
    SetColCount(FColCount - Count);
    ColWidthsChanged();
}

int TCustomGrid::DeletableRows(int ARow, int Count) const {
    return std::max(0, std::min({Count, FRowCount - ARow, FRowCount - 1}));
}

void TCustomGrid::DeleteRows(int ARow, int Count) {
    if (ARow < 0 || ARow >= FRowCount) InvalidOp("Grid index out of range");
    if (DeletableRows(ARow, Count) == 0) return;
    ShapeChanging();
    if (ARow >= FRowCount) InvalidOp("Grid index out of range");
    Count = DeletableRows(ARow, Count);
    if (Count == 0) return;
    const int end = ARow + Count;
    if (FInplaceRow >= end) FInplaceRow -= Count;
    else if (FInplaceRow >= ARow) FInplaceCol = FInplaceRow = -1;
    FRowHeights.Erase(ARow, Count);
    // A row that stood on a deleted one goes to the first row after them.
    for (int* y : {&FCurrent.Y, &FAnchor.Y}) *y = *y >= end ? *y - Count : std::min(*y, ARow);
    SetRowCount(FRowCount - Count);
    RowHeightsChanged();
}

void TCustomGrid::InsertColumn(int ACol, int Count) {
    if (Count <= 0) return;
    auto check = [&] {
        // ACol may equal the count, which appends columns. The new count is checked in 64 bits.
        if (ACol < 0 || ACol > FColCount) InvalidOp("Grid index out of range");
        CheckGridExtent((long long)FColCount + Count, FRowCount);
    };
    check();
    ShapeChanging();
    check();
    if (FInplaceCol >= ACol) FInplaceCol += Count;
    FColWidths.Insert(ACol, Count);
    FTabStops.Insert(ACol, Count);
    // Only positions on a real column shift, so a hidden current cell stays where it is. Example:
    // inserting 2 columns at 1 moves current column 3 to 5.
    if (FCurrent.X >= ACol && FCurrent.X < FColCount) FCurrent.X += Count;
    if (FAnchor.X >= ACol && FAnchor.X < FColCount) FAnchor.X += Count;
    // The stores have grown before ChangeSize raises the count, so the new columns already have
    // their entries.
    ChangeSize(FColCount + Count, FRowCount);
    ColWidthsChanged();
}

void TCustomGrid::InsertRow(int ARow, int Count) {
    if (Count <= 0) return;
    auto check = [&] {
        if (ARow < 0 || ARow > FRowCount) InvalidOp("Grid index out of range");
        CheckGridExtent(FColCount, (long long)FRowCount + Count);
    };
    check();
    ShapeChanging();
    check();
    if (FInplaceRow >= ARow) FInplaceRow += Count;
    FRowHeights.Insert(ARow, Count);
    if (FCurrent.Y >= ARow && FCurrent.Y < FRowCount) FCurrent.Y += Count;
    if (FAnchor.Y >= ARow && FAnchor.Y < FRowCount) FAnchor.Y += Count;
    ChangeSize(FColCount, FRowCount + Count);
    RowHeightsChanged();
}

// ---------------------------------------------------------------------------
// Repainting

void TCustomGrid::InvalidateGrid() {
    // Without a window there is nothing to repaint.
    if (HandleAllocated()) Invalidate();
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) { InvalidateGridRect({ACol, ARow, ACol, ARow}); }

void TCustomGrid::InvalidateCol(int ACol) {
    if (!HandleAllocated()) return;
    // The rectangle spans every row of the column.
    InvalidateGridRect({ACol, 0, ACol, FRowCount - 1});
}

void TCustomGrid::InvalidateRow(int ARow) {
    if (!HandleAllocated()) return;
    InvalidateGridRect({0, ARow, FColCount - 1, ARow});
}

// The window repaints as a whole; a rectangle of cells is a request to repaint.
void TCustomGrid::InvalidateGridRect(const TGridRect&) {
    // The Widget pointer is tested directly, which avoids a HandleAllocated call for each cell in
    // a fill.
    if (HandleImpl()->Widget) Invalidate();  // HandleAllocated, without a call per cell
}

// ---------------------------------------------------------------------------
// Editor protocol

bool TCustomGrid::IsActiveControl() {
    // Inside a form, activity means the form's ActiveControl is the grid or its editor. Without a
    // form, either of them must have the focus.
    if (TCustomForm* form = GetParentForm(this)) {
        TWinControl* active = form->ActiveControl();
        return active != nullptr && (active == this || (FInplaceEdit && active == FInplaceEdit));
    }
    return Focused() || (FInplaceEdit && FInplaceEdit->Focused());
}

bool TCustomGrid::CanEditShow() {
    // Every condition must hold. The editor then shows either always (goAlwaysShowEditor) or only
    // while the grid or the editor is active.
    return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
           !ComponentState().Contains(csDesigning) && HandleAllocated() &&
           (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

// By default the editor accepts every key, has no mask, starts empty, has no length limit, and its
// text is dropped.
bool TCustomGrid::CanEditAcceptKey(Char) { return true; }
bool TCustomGrid::CanEditModify() { return true; }
TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }
String TCustomGrid::GetEditText(int, int) { return String(); }
void TCustomGrid::SetEditText(int, int, const String&) {}
String TCustomGrid::GetEditMask(int, int) { return String(); }
int TCustomGrid::GetEditLimit() { return 0; }

void TCustomGrid::UpdateEdit() {
    // refill binds the editor to the current cell, loads its text through UpdateContents, copies
    // the grid's colour and font, and selects all of the text.
    auto refill = [this] {
        FInplaceCol = FCurrent.X;
        FInplaceRow = FCurrent.Y;
        FInplaceEdit->UpdateContents();
        FInplaceEdit->SetColor(Color());
        FInplaceEdit->SetFont(Font());
        FInplaceEdit->SelectAll();
    };
    if (!CanEditShow()) return;
    if (!FInplaceEdit) {
        // The editor is created once, hidden, and parented before it is filled.
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetVisible(false);
        FInplaceEdit->SetParent(this);
        refill();
    } else if (FCurrent.X != FInplaceCol || FCurrent.Y != FInplaceRow) {
        // The editor moved to another cell, so HideEdit first writes its text to the old cell.
        HideEdit();
        refill();
    }
    // CanEditShow is asked again because HideEdit and refill run the edit-text methods, which
    // descendants route to events.
    if (CanEditShow()) FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
}

void TCustomGrid::UpdateText() {
    // A binding of -1 means no cell, so nothing is written.
    if (FInplaceEdit && FInplaceCol != -1 && FInplaceRow != -1)
        SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

void TCustomGrid::HideEdit() {
    if (!FInplaceEdit) return;
    try {
        // If writing the text back throws, the editor is still unbound and hidden before the
        // exception goes on, so it never stays over its old cell.
        UpdateText();
    } catch (...) {
        FInplaceCol = FInplaceRow = -1;
        FInplaceEdit->Hide();
        throw;
    }
    FInplaceCol = FInplaceRow = -1;
    FInplaceEdit->Hide();
}

void TCustomGrid::ShowEditor() {
    // The flag is set first so that CanEditShow inside UpdateEdit sees it.
    FEditorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor() {
    FEditorMode = false;
    HideEdit();
}

void TCustomGrid::InvalidateEditor() {
    // With the binding cleared, UpdateEdit's HideEdit writes nothing back, so the editor's text is
    // dropped and loaded again from the cell.
    FInplaceCol = FInplaceRow = -1;
    UpdateEdit();
}

void TCustomGrid::SetEditorMode(bool Value) {
    if (!Value) {
        HideEditor();
        return;
    }
    ShowEditor();
    // Deselect runs after refill's SelectAll.
    if (FInplaceEdit) FInplaceEdit->Deselect();
}

void TCustomGrid::ShowEditorChar(Char Ch) {
    ShowEditor();
    // The typed character goes to the visible editor as WM_CHAR and becomes its first input.
    if (FInplaceEdit && FInplaceEdit->Visible()) FInplaceEdit->Perform(WM_CHAR, Ch, 0);
}

// ---------------------------------------------------------------------------
// Keyboard

void TCustomGrid::WMGetDlgCode(TMessage& Message) {
    // Arrows always belong to the grid. Tab does with goTabs, and characters do with goEditing.
    Message.Result = DLGC_WANTARROWS;
    if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
    // The base fires OnKeyDown first; a handler that sets Key to 0 stops all grid handling.
    TCustomControl::KeyDown(Key, Shift);  // OnKeyDown
    if (Key == 0) return;
    const bool rowSelect = FOptions.Contains(goRowSelect);
    TGridDrawInfo d;
    CalcDrawInfo(d);
    const int pageWidth = std::max(1, d.Horz.LastFullVisibleCell - FTopLeft.X);
    const int pageHeight = std::max(1, d.Vert.LastFullVisibleCell - FTopLeft.Y);
    TGridCoord newTL = FTopLeft;
    TGridCoord newCur = FCurrent;
    bool handled = true;
    // Right to left the next column stands on the left.
    if (UseRightToLeftAlignment() && (Key == VK_LEFT || Key == VK_RIGHT)) Key = Key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    struct KeyBack {
        Word& Key;
        bool Swapped;
        // The destructor gives the caller back the key it sent on every exit, early returns
        // included, unless the key was zeroed.
        ~KeyBack() {
            if (Swapped && Key != 0) Key = Key == VK_LEFT ? VK_RIGHT : VK_LEFT;
        }
    } keyBack{Key, UseRightToLeftAlignment() && (Key == VK_LEFT || Key == VK_RIGHT)};
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        // Ctrl+Up and Ctrl+Down scroll without moving the current cell. Ctrl+Left and Ctrl+Right
        // move the cell and the view by a page. Ctrl+PgUp and Ctrl+PgDn go to the top or last full
        // row.
        case VK_UP: --newTL.Y; break;
        case VK_DOWN: ++newTL.Y; break;
        case VK_LEFT:
            if (!rowSelect) { newCur.X -= pageWidth; newTL.X -= pageWidth; }
            break;
        case VK_RIGHT:
            if (!rowSelect) { newCur.X += pageWidth; newTL.X += pageWidth; }
            break;
        case VK_PRIOR: newCur.Y = FTopLeft.Y; break;
        case VK_NEXT: newCur.Y = d.Vert.LastFullVisibleCell; break;
        case VK_HOME: newCur = {FFixedCols, FFixedRows}; break;
        case VK_END: newCur = {FColCount - 1, FRowCount - 1}; break;
        default: handled = false; break;
        }
    } else {
        switch (Key) {
        case VK_UP: --newCur.Y; break;
        case VK_DOWN: ++newCur.Y; break;
        case VK_LEFT:
            // Under row select, Left and Right move between rows.
            if (rowSelect) --newCur.Y; else --newCur.X;
            break;
        case VK_RIGHT:
            if (rowSelect) ++newCur.Y; else ++newCur.X;
            break;
        case VK_NEXT: newCur.Y += pageHeight; newTL.Y += pageHeight; break;
        case VK_PRIOR: newCur.Y -= pageHeight; newTL.Y -= pageHeight; break;
        case VK_HOME:
            if (rowSelect) newCur.Y = FFixedRows; else newCur.X = FFixedCols;
            break;
        case VK_END:
            if (rowSelect) newCur.Y = FRowCount - 1; else newCur.X = FColCount - 1;
            break;
        case VK_TAB:
            if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt)) { handled = false; break; }
            // To the next (previous) tab stop, wrapping to the next (previous)
            // row and around; Shift+Tab never extends the selection.
            {
                bool anyStop = false;
                for (int c = FFixedCols; c < FColCount && !anyStop; ++c) anyStop = TabStops(c);
                // With no stop among the scrollable columns, or with a hidden current cell, Tab
                // does nothing. This also keeps the loop below from running on forever.
                if (!anyStop || FCurrent.X < 0 || FCurrent.Y < 0) return;
            }
            // Example: 4 columns with 1 fixed and current (3,2): Tab goes to (1,3). From the last
            // row it wraps to the first scrollable row. The loop also ends when it comes back to
            // the start.
            do {
                if (Shift.Contains(ssShift)) {
                    if (--newCur.X < FFixedCols) {
                        newCur.X = FColCount - 1;
                        if (--newCur.Y < FFixedRows) newCur.Y = FRowCount - 1;
                    }
                } else if (++newCur.X >= FColCount) {
                    newCur.X = FFixedCols;
                    if (++newCur.Y >= FRowCount) newCur.Y = FFixedRows;
                }
            } while (!TabStops(newCur.X) && !(newCur == FCurrent));
            // Shift is removed, so FocusCell moves the anchor as well.
            Shift.Exclude(ssShift);
            break;
        case VK_F2: SetEditorMode(true); return;
        default: handled = false; break;
        }
    }
    if (!handled) return;
    // The top-left is clamped and applied before the current cell moves, and FocusCell then
    // scrolls only if the cell is still out of view.
    TGridCoord maxTL = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, d);
    newTL.X = std::clamp(newTL.X, FFixedCols, std::max(FFixedCols, maxTL.X));
    newTL.Y = std::clamp(newTL.Y, FFixedRows, std::max(FFixedRows, maxTL.Y));
    if (!(newTL == FTopLeft)) MoveTopLeft(newTL.X, newTL.Y);
    newCur.X = std::clamp(newCur.X, std::min(FFixedCols, FColCount - 1), FColCount - 1);
    newCur.Y = std::clamp(newCur.Y, std::min(FFixedRows, FRowCount - 1), FRowCount - 1);
    // Under row select the current cell's X stays where MoveColRow put it.
    if (rowSelect) newCur.X = FCurrent.X;
    if (!(newCur == FCurrent)) {
        TGridCoord before = FCurrent;
        FocusCell(newCur.X, newCur.Y, !Shift.Contains(ssShift));
        // A move the grid refused: the key goes no further.
        if (FCurrent == before) Key = 0;
    }
}

void TCustomGrid::KeyPress(Char& Key) {
    TCustomControl::KeyPress(Key);  // OnKeyPress
    // Enter toggles the editor unless it shows always. Setting Key to 0 keeps it from going
    // further.
    if (!FOptions.Contains(goAlwaysShowEditor) && Key == Char(VK_RETURN)) {
        if (FEditorMode) HideEditor();
        else ShowEditor();
        Key = 0;
    }
}

void TCustomGrid::WMChar(TWMKey& Message) {
    const Char ch = Char(Message.CharCode());
    // Backspace (8) and printable characters open the editor with that character. Other control
    // characters go to the base.
    if (FOptions.Contains(goEditing) && (ch == 8 || ch >= 32)) ShowEditorChar(ch);
    else TCustomControl::WMChar(Message);
}

// ---------------------------------------------------------------------------
// Mouse

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                  TGridDrawInfo& FixedInfo) {
    auto axisState = [&](const TGridAxisDrawInfo& a, int pos, TGridState newState) {
        int line = a.FixedBoundary;
        int range = a.EffectiveLineWidth;
        int back = 0;
        // A line narrower than 7 pixels gets a 7-pixel zone centred on it. Example: line width 1
        // gives back 3, so the zone runs from 3 before the line to 4 after it.
        if (range < 7) {
            // A border is easy to hit: 7 pixels around it.
            range = 7;
            back = (range - a.EffectiveLineWidth) >> 1;
        }
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            // line is the end of cell i, where its grid line starts. The walk stops at the first
            // border past GridBoundary.
            line = GridAdvance(line, a.GetExtent(i));
            if (line > a.GridBoundary) break;
            if (pos >= line - back && pos <= line - back + range) {
                State = newState;
                SizingPos = line;
                SizingOfs = line - pos;
                Index = i;
                return;
            }
            line = GridAdvance(line, a.EffectiveLineWidth);
        }
        // When the grid fills the window, the window edge works as the border of the partly
        // visible cell after the last full one.
        if (a.GridBoundary == a.GridExtent && pos >= a.GridExtent - back && pos <= a.GridExtent) {
            State = newState;
            SizingPos = a.GridExtent;
            SizingOfs = a.GridExtent - pos;
            Index = a.LastFullVisibleCell + 1;
        }
    };
    State = gsNormal;
    Index = -1;
    TGridOptions opts = FOptions;
    // At design time both kinds of sizing are on.
    if (ComponentState().Contains(csDesigning)) opts += TGridOptions{goColSizing, goRowSizing};
    if (!opts.Contains(goColSizing) && !opts.Contains(goRowSizing)) return;
    FixedInfo.Vert.GridExtent = ClientHeight();
    FixedInfo.Horz.GridExtent = ClientWidth();
    X = LogicalX(X);  // SizingPos and SizingOfs are of the left-to-right layout
    // Columns are sized only from the fixed row band, and rows only from the fixed column band.
    if (X > FixedInfo.Horz.FixedBoundary && opts.Contains(goColSizing)) {
        if (Y >= FixedInfo.Vert.FixedBoundary) return;
        axisState(FixedInfo.Horz, X, gsColSizing);
    } else if (Y > FixedInfo.Vert.FixedBoundary && opts.Contains(goRowSizing)) {
        if (X >= FixedInfo.Horz.FixedBoundary) return;
        axisState(FixedInfo.Vert, Y, gsRowSizing);
    }
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!ComponentState().Contains(csDesigning) && CanFocus()) {
        // If the grid or its editor did not become active, capture is released and the press is
        // ignored.
        SetFocus();
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    // The grid has no click events of the framework: it reports its clicks itself.
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        // A double click only fires DblClick. It neither selects nor sizes.
        DblClick();
    } else if (Button == mbLeft) {
        TGridDrawInfo d;
        CalcDrawInfo(d);
        CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, d);
        if (FGridState != gsNormal) {
            // The repaint draws the sizing line. The base MouseDown runs before returning, as it
            // does at the end.
            InvalidateGrid();
            TCustomControl::MouseDown(Button, Shift, X, Y);
            return;
        }
        TGridCoord cell = MouseCoord(X, Y);
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
            // An editing grid opens the editor on a click on the current cell and otherwise moves
            // to the clicked cell. No drag selection follows.
            if (FOptions.Contains(goEditing)) {
                if (cell.X == FCurrent.X && cell.Y == FCurrent.Y) ShowEditor();
                else {
                    MoveColRow(cell.X, cell.Y, true, true);
                    UpdateEdit();
                }
                Click();
            } else {
                if (Shift.Contains(ssShift)) MoveAnchorTo(cell);
                else MoveColRow(cell.X, cell.Y, true, true);
                // The drag selection starts here, and the timer scrolls while the mouse is beyond
                // the cells.
                FGridState = gsSelecting;
                if (HandleAllocated()) {
                    SetTimer(Handle(), kMoveTimer, kMoveTimerMs);
                    FTimerRunning = true;
                }
            }
        } else if (FOptions.Contains(goRowMoving) && cell.X >= 0 && cell.X < FFixedCols && cell.Y >= FFixedRows) {
            FMoveIndex = cell.Y;
            FMovePos = cell.Y;
            FGridState = gsRowMoving;
            if (HandleAllocated()) {
                SetTimer(Handle(), kMoveTimer, kMoveTimerMs);
                FTimerRunning = true;
            }
        } else if (FOptions.Contains(goColMoving) && cell.Y >= 0 && cell.Y < FFixedRows && cell.X >= FFixedCols) {
            FMoveIndex = cell.X;
            FMovePos = cell.X;
            FGridState = gsColMoving;
            if (HandleAllocated()) {
                SetTimer(Handle(), kMoveTimer, kMoveTimerMs);
                FTimerRunning = true;
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    switch (FGridState) {
    case gsSelecting: {
        TGridCoord cell = MouseCoord(X, Y);
        // Only a scrollable cell other than the anchor moves the anchor.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FAnchor)) MoveAnchorTo(cell);
        break;
    }
    case gsColSizing:
        // The offset keeps the sizing line at the same distance from the mouse as when it was
        // grabbed.
        FSizingPos = LogicalX(X) + FSizingOfs;
        InvalidateGrid();
        break;
    case gsRowSizing:
        FSizingPos = Y + FSizingOfs;
        InvalidateGrid();
        break;
    case gsColMoving: {
        TGridCoord cell = MouseCoord(X, Y);
        if (cell.X >= FFixedCols) FMovePos = cell.X;
        InvalidateGrid();
        break;
    }
    case gsRowMoving: {
        TGridCoord cell = MouseCoord(X, Y);
        if (cell.Y >= FFixedRows) FMovePos = cell.Y;
        InvalidateGrid();
        break;
    }
    default: break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    auto stopTimer = [this] {
        if (FTimerRunning && HandleAllocated()) KillTimer(Handle(), kMoveTimer);
        FTimerRunning = false;
    };
    // The state is copied because the handlers below reset FGridState.
    const TGridState state = FGridState;
    try {
        switch (state) {
        case gsSelecting:
            // A final move takes in the release point before the selection is final.
            MouseMove(Shift, X, Y);
            stopTimer();
            FGridState = gsNormal;
            UpdateEdit();
            Click();
            break;
        case gsColSizing:
        case gsRowSizing: {
            FGridState = gsNormal;
            TGridDrawInfo d;
            CalcDrawInfo(d);
            const TGridAxisDrawInfo& a = state == gsColSizing ? d.Horz : d.Vert;
            int start = a.FixedBoundary;
            for (int i = a.FirstGridCell; i < FSizingIndex; ++i) start = GridAdvance(start, 0LL + a.GetExtent(i) + a.EffectiveLineWidth);
            // The new size is the dragged line less the start of the cell, recomputed from the
            // current layout. Example: FixedBoundary 65 and a line dropped at 100 on the first
            // scrolled cell give 35. A size of 0 or 1 is ignored.
            const int newSize = GridAdvance(FSizingPos, -(0LL + start));
            if (newSize > 1 && FSizingIndex >= 0) {
                if (state == gsColSizing && FSizingIndex < FColCount) SetColWidths(FSizingIndex, newSize);
                else if (state == gsRowSizing && FSizingIndex < FRowCount) SetRowHeights(FSizingIndex, newSize);
            }
            InvalidateGrid();
            break;
        }
        case gsColMoving:
        case gsRowMoving:
            stopTimer();
            FGridState = gsNormal;
            // A row or column is moved only if it was dropped on another index.
            if (FMoveIndex != FMovePos && FMoveIndex >= 0 && FMovePos >= 0) {
                if (state == gsColMoving) MoveColumn(FMoveIndex, FMovePos);
                else MoveRow(FMoveIndex, FMovePos);
            }
            UpdateEdit();
            InvalidateGrid();
            break;
        default:
            UpdateEdit();
            break;
        }
        TCustomControl::MouseUp(Button, Shift, X, Y);
    } catch (...) {
        // State goes back to normal on both paths, so a throwing handler cannot leave a drag
        // running.
        FGridState = gsNormal;
        throw;
    }
    FGridState = gsNormal;
}

void TCustomGrid::WMTimer(TWMTimer& Message) {
    // Other timers, and this one outside a drag, go to the base.
    if (Message.TimerID() != kMoveTimer ||
        (FGridState != gsSelecting && FGridState != gsColMoving && FGridState != gsRowMoving)) {
        TCustomControl::WMTimer(Message);
        return;
    }
    // Scrolls towards the mouse while it is beyond the scrolled cells.
    TPoint p = ScreenToClient(GetCursorPos());
    p.X = LogicalX(p.X);
    TGridDrawInfo d;
    CalcDrawInfo(d);
    int dx = 0, dy = 0;
    // Left of (or above) the fixed band scrolls back. At or past the last full cell it scrolls
    // forward. A column drag scrolls only sideways, a row drag only up and down.
    if (p.X < d.Horz.FixedBoundary) dx = -1;
    else if (p.X >= d.Horz.FullVisBoundary) dx = 1;
    if (p.Y < d.Vert.FixedBoundary) dy = -1;
    else if (p.Y >= d.Vert.FullVisBoundary) dy = 1;
    if (FGridState == gsColMoving) dy = 0;
    if (FGridState == gsRowMoving) dx = 0;
    if (dx == 0 && dy == 0) return;
    TGridCoord maxTL = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, d);
    TGridCoord n{std::clamp(FTopLeft.X + dx, FFixedCols, std::max(FFixedCols, maxTL.X)),
                 std::clamp(FTopLeft.Y + dy, FFixedRows, std::max(FFixedRows, maxTL.Y))};
    MoveTopLeft(n.X, n.Y);
    if (FGridState == gsSelecting) {
        // d was taken before the scroll, so when moving forward the anchor goes to the cell after
        // the old last full one. Example: top 5 to 6 with last full 14 puts the anchor on 15.
        TGridCoord a{std::clamp(dx < 0 ? FTopLeft.X : dx > 0 ? d.Horz.LastFullVisibleCell + 1 : FAnchor.X, FFixedCols,
                                FColCount - 1),
                     std::clamp(dy < 0 ? FTopLeft.Y : dy > 0 ? d.Vert.LastFullVisibleCell + 1 : FAnchor.Y, FFixedRows,
                                FRowCount - 1)};
        MoveAnchorTo(a);
    }
}

void TCustomGrid::WMSetCursor(TMessage& Message) {
    TCustomControl::WMSetCursor(Message);
    // Only the client area counts, and only while no drag runs; the base has already set the
    // default cursor.
    if (Word(Message.LParam & 0xFFFF) != HTCLIENT || !HandleAllocated() || FGridState != gsNormal) return;
    // Over a column or row border that can be dragged: the splitter cursor.
    const TPoint p = ScreenToClient(GetCursorPos());
    TGridDrawInfo d;
    CalcDrawInfo(d);
    TGridState state = gsNormal;
    int index = -1, pos = 0, ofs = 0;
    CalcSizingState(p.X, p.Y, state, index, pos, ofs, d);
    if (state == gsColSizing) ::SetCursor(crHSplit);
    else if (state == gsRowSizing) ::SetCursor(crVSplit);
}

void TCustomGrid::CMBiDiModeChanged(TMessage& Message) {
    TCustomControl::CMBiDiModeChanged(Message);
    // Mirroring changes the scroll bar mapping and the editor's rectangle.
    UpdateScrollPos();
    UpdateEdit();
}

void TCustomGrid::WMCancelMode(TMessage& Message) {
    // The drag is abandoned: nothing moves or resizes. The repaint removes the drag marks.
    if (FTimerRunning && HandleAllocated()) KillTimer(Handle(), kMoveTimer);
    FTimerRunning = false;
    if (FGridState != gsNormal) InvalidateGrid();
    FGridState = gsNormal;
    TCustomControl::WMCancelMode(Message);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // If the base (OnMouseWheelDown) has not handled the wheel, the current row moves by one. The
    // wheel is always consumed.
    if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
    if (FCurrent.Y < FRowCount - 1) SetRow(FCurrent.Y + 1);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
    // Wheel up stops at the first scrollable row.
    if (FCurrent.Y > FFixedRows) SetRow(FCurrent.Y - 1);
    return true;
}

// ---------------------------------------------------------------------------
// Focus

void TCustomGrid::DoEnter() {
    TCustomControl::DoEnter();
    // The repaint shows the focus change.
    InvalidateGrid();
}

void TCustomGrid::DoExit() {
    TCustomControl::DoExit();
    // HideEditor writes the editor's text back before the grid loses focus.
    if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
    InvalidateGrid();
}

void TCustomGrid::Dispatch(TMessage& Message) {
    // The scroll bars are outside the client area: their mouse input is theirs.
    if (HandleScrollBarMouse(Message)) return;
    TCustomControl::Dispatch(Message);
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // The grid took the focus (not from its own editor): the editor shows again.
        if (!FInplaceEdit || Message.WParam == 0 || FindControl(HWND(Message.WParam)) != FInplaceEdit) UpdateEdit();
        InvalidateGrid();
        break;
    case WM_KILLFOCUS: InvalidateGrid(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// TDrawGrid

bool TDrawGrid::SelectCell(int ACol, int ARow) {
    bool can = true;
    // OnSelectCell may set can to false to refuse the move.
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    return can;
}

String TDrawGrid::GetEditMask(int ACol, int ARow) {
    String v;
    if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, v);
    return v;
}

String TDrawGrid::GetEditText(int ACol, int ARow) {
    String v;
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
    return v;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const String& Value) {
    if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TDrawGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TDrawGrid::TopLeftChanged() {
    // The base hook runs first, then the event.
    TCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TDrawGrid::ColumnMoved(int FromIndex, int ToIndex) {
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::RowMoved(int FromIndex, int ToIndex) {
    if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// ---------------------------------------------------------------------------
// TStringGrid

void TStringGrid::CellChanged(int ACol, int ARow) {
    // The editor is reloaded when its own cell changes from outside, but not while SetEditText is
    // writing the editor's text back.
    if (ACol == Col() && ARow == Row() && FEditUpdate == 0) InvalidateEditor();
    // InvalidateCell without its extra call: a fill comes here for every cell.
    InvalidateGridRect({ACol, ARow, ACol, ARow});
}

void TStringGrid::SetCells(int ACol, int ARow, const String& Value) {
    FData.SetText(ACol, ARow, Value);
    CellChanged(ACol, ARow);
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
    FData.SetObject(ACol, ARow, Value);
    // Objects do not change the editor's text, so a repaint is enough.
    InvalidateCell(ACol, ARow);
}

String TStringGrid::GetEditText(int ACol, int ARow) {
    String v = FData.Text(ACol, ARow);
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
    return v;
}

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
    // The counter is raised around the write and lowered again if it throws. The cell is written
    // only when its text differs, and then the OnSetEditText event runs.
    ++FEditUpdate;
    try {
        if (Value != FData.Text(ACol, ARow)) SetCells(ACol, ARow, Value);
    } catch (...) {
        --FEditUpdate;
        throw;
    }
    --FEditUpdate;
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
    // The cells move before the event, so a handler sees the new order.
    FData.MoveColumn(FromIndex, ToIndex);
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
    FData.MoveRow(FromIndex, ToIndex);
    TDrawGrid::RowMoved(FromIndex, ToIndex);
}

// Each reports the change before it takes its indexes: what closing an
// editor runs may change the shape first.
void TStringGrid::DeleteColumn(int ACol) {
    auto valid = [&] { return ACol >= 0 && ACol < ColCount() && ColCount() > 1; };
    // Only a deletion that can happen announces the change. An invalid one goes to the base, which
    // throws or does nothing.
    if (valid()) ShapeChanging();
    if (!valid()) {
        TDrawGrid::DeleteColumn(ACol);
        return;
    }
    FData.DeleteColumn(ACol);
    TDrawGrid::DeleteColumn(ACol);
}

void TStringGrid::DeleteColumns(int ACol, int Count) {
    if (ACol >= 0 && ACol < ColCount() && DeletableColumns(ACol, Count) > 0) ShapeChanging();
    // The cells lose exactly the columns the base will delete, since both use DeletableColumns.
    if (ACol >= 0 && ACol < ColCount()) FData.DeleteColumns(ACol, DeletableColumns(ACol, Count));
    TDrawGrid::DeleteColumns(ACol, Count);
}

void TStringGrid::DeleteRows(int ARow, int Count) {
    if (ARow >= 0 && ARow < RowCount() && DeletableRows(ARow, Count) > 0) ShapeChanging();
    // The cells lose the same rows the base deletes. A bad index leaves the cells alone, and the
    // base throws.
    if (ARow >= 0 && ARow < RowCount()) FData.DeleteRows(ARow, DeletableRows(ARow, Count));
    TDrawGrid::DeleteRows(ARow, Count);
}

// The counts are checked before the cells move, as the sizes are.
void TStringGrid::InsertColumn(int ACol, int Count) {
    if (Count > 0) CheckGridExtent((long long)ColCount() + Count, RowCount());
    if (Count > 0 && ACol >= 0 && ACol <= ColCount()) ShapeChanging();
    // ShapeChanging may change the counts, so the limit is checked again before the cells move.
    if (Count > 0) CheckGridExtent((long long)ColCount() + Count, RowCount());
    if (ACol >= 0 && ACol <= ColCount()) FData.InsertColumn(ACol, Count);
    TDrawGrid::InsertColumn(ACol, Count);
}

void TStringGrid::InsertRow(int ARow, int Count) {
    if (Count > 0) CheckGridExtent(ColCount(), (long long)RowCount() + Count);
    if (Count > 0 && ARow >= 0 && ARow <= RowCount()) ShapeChanging();
    if (Count > 0) CheckGridExtent(ColCount(), (long long)RowCount() + Count);
    // The row index was checked against the count the base will use, so the cells and the sizes
    // gain the same rows.
    if (ARow >= 0 && ARow <= RowCount()) FData.InsertRow(ARow, Count);
    TDrawGrid::InsertRow(ARow, Count);
}
