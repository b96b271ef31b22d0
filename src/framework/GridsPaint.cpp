// The paint pass of the grid: every visible cell through DrawCell, the grid
// lines, the focus rectangle and the area beyond the cells.
#include "framework/Grids.h"
#include "framework/GridExtent.h"

#include <algorithm>

TGridDrawState TCustomGrid::CellDrawState(int ACol, int ARow, const TGridRect& Sel, bool HasFocus) const {
    if (ACol < FFixedCols || ARow < FFixedRows) return TGridDrawState{gdFixed};
    TGridDrawState st;
    const bool current = ACol == FCurrent.X && ARow == FCurrent.Y;
    if (HasFocus && current) st.Include(gdFocused);
    // The focused current cell keeps its normal look unless the options
    // ask to draw it selected.
    if (GridRectContains(Sel, ACol, ARow) &&
        !(st.Contains(gdFocused) && !FOptions.Contains(goDrawFocusSelected) && !FOptions.Contains(goRowSelect)))
        st.Include(gdSelected);
    return st;
}

namespace {

// Right to left the whole picture is mirrored; DrawCell draws as ever.
struct TMirrorScope {
    TCanvas& c;
    Cardinal kept;
    ~TMirrorScope() { c.SetLayout(kept); }
};

// Start and extent of a visible cell of one axis.
struct TSpan {
    int index, start, extent;
};

// The visible cells of one axis, fixed cells first.
std::vector<TSpan> VisibleSpans(const TGridAxisDrawInfo& a) {
    std::vector<TSpan> v;
    int pos = 0;
    for (int i = 0; i < a.FixedCellCount && pos < a.GridExtent; ++i) {
        v.push_back({i, pos, a.GetExtent(i)});
        pos = GridAdvance(pos, 0LL + a.GetExtent(i) + a.EffectiveLineWidth);
    }
    pos = a.FixedBoundary;
    for (int i = a.FirstGridCell; i < a.GridCellCount && pos < a.GridExtent; ++i) {
        v.push_back({i, pos, a.GetExtent(i)});
        pos = GridAdvance(pos, 0LL + a.GetExtent(i) + a.EffectiveLineWidth);
    }
    return v;
}

void FillArea(TCanvas& canvas, int l, int t, int r, int b, TColor c) {
    if (r <= l || b <= t) return;
    canvas.Brush().SetColor(c);
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(Rect(l, t, r, b));
}

// What the grid lines depend on.
struct TGridLines {
    const TGridOptions& options;
    int fixedCols, fixedRows;
    TColor color;  // between the cells that are not fixed
    int clientW, clientH;
};

// Black between fixed cells; the lines along the fixed rows (columns) are fixed ones.
void PaintGridLines(TCanvas& canvas, const TGridDrawInfo& d, const std::vector<TSpan>& cols,
                    const std::vector<TSpan>& rows, const TGridLines& g) {
    const int vlw = d.Horz.EffectiveLineWidth, hlw = d.Vert.EffectiveLineWidth;
    const int fixedBottom = std::min(d.Vert.FixedBoundary, g.clientH);
    const int fixedRight = std::min(d.Horz.FixedBoundary, g.clientW);
    if (vlw > 0) {
        for (const TSpan& c : cols) {
            const int x = c.start + c.extent;
            const bool fixedCol = c.index < g.fixedCols;
            if (g.options.Contains(goFixedVertLine)) FillArea(canvas, x, 0, x + vlw, fixedBottom, clBlack);
            if (fixedCol ? g.options.Contains(goFixedVertLine) : g.options.Contains(goVertLine))
                FillArea(canvas, x, d.Vert.FixedBoundary, x + vlw, d.Vert.GridBoundary, fixedCol ? clBlack : g.color);
        }
    }
    if (hlw > 0) {
        for (const TSpan& r : rows) {
            const int y = r.start + r.extent;
            const bool fixedRow = r.index < g.fixedRows;
            if (g.options.Contains(goFixedHorzLine)) FillArea(canvas, 0, y, fixedRight, y + hlw, clBlack);
            if (fixedRow ? g.options.Contains(goFixedHorzLine) : g.options.Contains(goHorzLine))
                FillArea(canvas, d.Horz.FixedBoundary, y, d.Horz.GridBoundary, y + hlw, fixedRow ? clBlack : g.color);
        }
    }
}

// The border being dragged, inverted so that it shows on any colour.
void PaintSizingLine(TCanvas& canvas, bool cols, int pos, int clientW, int clientH) {
    canvas.Pen().SetMode(pmNot);
    canvas.Pen().SetWidth(1);
    if (cols) {
        canvas.MoveTo(pos, 0);
        canvas.LineTo(pos, clientH);
    } else {
        canvas.MoveTo(0, pos);
        canvas.LineTo(clientW, pos);
    }
    canvas.Pen().SetMode(pmCopy);
}

// Where a dragged column (row) would land: a double inverted line at the
// near edge of the target cell, whose edge `at` is.
void PaintMoveTarget(TCanvas& canvas, const TGridDrawInfo& d, bool cols, int at) {
    canvas.Pen().SetMode(pmNot);
    canvas.Pen().SetWidth(1);
    for (int k = -1; k <= 0; ++k) {
        if (cols) {
            canvas.MoveTo(at + k, 0);
            canvas.LineTo(at + k, d.Vert.GridBoundary);
        } else {
            canvas.MoveTo(0, at + k);
            canvas.LineTo(d.Horz.GridBoundary, at + k);
        }
    }
    canvas.Pen().SetMode(pmCopy);
}

}  // namespace

// The cell's background, DrawCell and the fixed cells' raised edge; answers
// whether the cell has the focus.
bool TCustomGrid::PaintCell(TCanvas& canvas, int ACol, int ARow, const TRect& where, const TGridRect& Sel,
                            bool HasFocus) {
    const TGridDrawState st = CellDrawState(ACol, ARow, Sel, HasFocus);
    canvas.SetFont(Font());
    canvas.Brush().SetStyle(bsSolid);
    if (FDefaultDrawing && st.Contains(gdSelected) &&
        (!st.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect))) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
    } else {
        canvas.Brush().SetColor(st.Contains(gdFixed) ? FFixedColor : Color());
    }
    if (FDefaultDrawing) canvas.FillRect(where);
    DrawCell(ACol, ARow, where, st);
    if (FDefaultDrawing && st.Contains(gdFixed) && FCtl3D) {
        TRect e = where;
        DrawEdge(canvas, e, BDR_RAISEDINNER, BF_TOPLEFT);
        e = where;
        DrawEdge(canvas, e, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    }
    return st.Contains(gdFocused);
}

// The drag in progress: the border being sized, or where a moved column
// (row) would land.
void TCustomGrid::PaintDragFeedback(TCanvas& canvas, const TGridDrawInfo& d, int clientW, int clientH) {
    if (FGridState == gsColSizing || FGridState == gsRowSizing)
        PaintSizingLine(canvas, FGridState == gsColSizing, FSizingPos, clientW, clientH);
    if ((FGridState == gsColMoving || FGridState == gsRowMoving) && FMovePos >= 0 && FMovePos != FMoveIndex) {
        const bool cols = FGridState == gsColMoving;
        const TRect r = cols ? LayoutCellRect(FMovePos, 0) : LayoutCellRect(0, FMovePos);
        if (!IsRectEmpty(r))
            PaintMoveTarget(canvas, d, cols,
                            cols ? (FMovePos > FMoveIndex ? r.Right : r.Left) : (FMovePos > FMoveIndex ? r.Bottom : r.Top));
    }
}

void TCustomGrid::Paint() {
    TCanvas& canvas = Canvas();
    TMirrorScope mirror{canvas, canvas.SetLayout(UseRightToLeftAlignment() ? LAYOUT_RTL : 0)};
    TGridDrawInfo d;
    CalcDrawInfo(d);
    const int clientW = ClientWidth(), clientH = ClientHeight();
    const TGridRect sel = Selection();
    const bool hasFocus = Focused() || (FInplaceEdit && FInplaceEdit->Focused());
    const std::vector<TSpan> cols = VisibleSpans(d.Horz), rows = VisibleSpans(d.Vert);

    // Grey lines on a silver grid, silver ones on any other.
    const TColor lineColor = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
    PaintGridLines(canvas, d, cols, rows, {FOptions, FFixedCols, FFixedRows, lineColor, clientW, clientH});

    TRect focusRect{};
    for (const TSpan& r : rows)
        for (const TSpan& c : cols) {
            const TRect where =
                Rect(c.start, r.start, std::min(c.start + c.extent, clientW), std::min(r.start + r.extent, clientH));
            if (!IsRectEmpty(where) && PaintCell(canvas, c.index, r.index, where, sel, hasFocus)) focusRect = where;
        }
    if (FDefaultDrawing && !IsRectEmpty(focusRect) && !ComponentState().Contains(csDesigning) &&
        !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)) && !FOptions.Contains(goRowSelect)) {
        canvas.Brush().SetColor(Color());
        canvas.DrawFocusRect(focusRect);
    }

    // Beyond the last column and below the last row: the grid's colour.
    FillArea(canvas, d.Horz.GridBoundary, 0, clientW, clientH, Color());
    FillArea(canvas, 0, d.Vert.GridBoundary, d.Horz.GridBoundary, clientH, Color());
    PaintDragFeedback(canvas, d, clientW, clientH);
}

void TStringGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    if (DefaultDrawing()) {
        TCanvas& canvas = Canvas();
        canvas.Brush().SetStyle(bsClear);
        canvas.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
        canvas.Brush().SetStyle(bsSolid);
    }
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}
