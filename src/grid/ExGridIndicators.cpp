// Progress bars, pies, range bars, styled progress, shapes and ratings
// carried by cells, and the look of the styled progress.
#include "grid/ExGridGraphics_p.h"

#include "grid/foundation/CellIndicators.h"

// ---------------------------------------------------------------------------
// Progress bars

void TExStringGrid::AddProgressFormatted(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                         TColor BKTextColor, const String& Fmt, int Min, int Max) {
    // Each indicator reuses the cell graphic's general slots. Here CellBitmap and CellIcon hold
    // the bar and background colours, CellIndex and CellAngle hold the two text colours as ints,
    // CellBoolean is set, CellText holds the format, and CellErrFrom and CellErrLen hold Min and
    // Max.
    TCellGraphic* g = NewGraphic(ACol, ARow, ctProgress);
    g->CellBitmap = FGColor;
    g->CellIcon = BKColor;
    g->CellIndex = int(FGTextColor);
    g->CellAngle = int(BKTextColor);
    g->CellBoolean = true;
    g->CellText = Fmt;
    g->CellErrFrom = Min;
    g->CellErrLen = Max;
    // With automatic number alignment on, the cell's text is right-justified once the bar is
    // added.
    if (FAutoNumAlign) SetAlignments(ACol, ARow, taRightJustify);
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::AddProgressEx(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                  TColor BKTextColor) {
    // The bar gets an empty format and the range 0 to 100.
    AddProgressFormatted(ACol, ARow, FGColor, FGTextColor, BKColor, BKTextColor, String(), 0, 100);
}

void TExStringGrid::AddProgress(int ACol, int ARow, TColor FGColor, TColor BKColor) {
    AddProgressFormatted(ACol, ARow, FGColor, clNone, BKColor, clNone, String(), 0, 100);
    // This clears the CellBoolean that AddProgressFormatted set, so the plain bar differs from
    // AddProgressEx in this flag and in its clNone text colours.
    OwnGraphic(ACol, ARow)->CellBoolean = false;
}

void TExStringGrid::RemoveProgress(int ACol, int ARow) {
    // A negative column or row removes nothing.
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctProgress);
}

// ---------------------------------------------------------------------------
// Pies, range bars, styled progress, shapes and ratings

void TExStringGrid::AddProgressPie(int ACol, int ARow, TColor Color, int Value) {
    // CellAngle holds the pie's value, and the pie is placed before the cell's text.
    TCellGraphic* g = NewGraphic(ACol, ARow, ctProgressPie);
    g->CellBitmap = Color;
    g->CellAngle = Value;
    g->CellHAlign = haBeforeText;
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::SetProgressPie(int ACol, int ARow, int Value) {
    // Only an existing pie is updated: a negative coordinate or a cell without a pie leaves
    // everything unchanged.
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GraphicOf(OwnGraphic(ACol, ARow), ctProgressPie) : nullptr;
    if (!g) return;
    g->CellAngle = Value;
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::RemoveProgressPie(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctProgressPie);
}

void TExStringGrid::AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor,
                                      bool ShowValue) {
    // CellIndex holds the range, CellBitmap the negative colour, CellIcon the positive colour, and
    // CellBoolean whether the value is shown.
    TCellGraphic* g = NewGraphic(ACol, ARow, ctRangeIndicator);
    g->CellIndex = Range;
    g->CellBitmap = NegColor;
    g->CellIcon = PosColor;
    g->CellBoolean = ShowValue;
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::RemoveRangeIndicator(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctRangeIndicator);
}

void TExStringGrid::AddExProgress(int ACol, int ARow, int Min, int Max) {
    // Min and Max go in the same CellErrFrom and CellErrLen slots that the formatted progress bar
    // uses.
    TCellGraphic* g = NewGraphic(ACol, ARow, ctXPProgress);
    g->CellErrFrom = Min;
    g->CellErrLen = Max;
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::RemoveExProgress(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctXPProgress);
}

void TGridProgressAppearance::Assign(const TPersistent* Source) {
    // Any other source type is passed to the base Assign. A matching source has its values copied
    // as a whole, and then Changed is raised once.
    auto* s = dynamic_cast<const TGridProgressAppearance*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FValues = s->FValues;
    Changed();
}

TProgressDrawInfo TGridProgressAppearance::DrawInfo() const {
    // The stored appearance values are copied one by one into the structure the progress drawing
    // takes.
    TProgressDrawInfo i;
    const TValues& v = FValues;
    i.Level0Color = v.Level0Color;
    i.Level0ColorTo = v.Level0ColorTo;
    i.Level1Color = v.Level1Color;
    i.Level1ColorTo = v.Level1ColorTo;
    i.Level2Color = v.Level2Color;
    i.Level2ColorTo = v.Level2ColorTo;
    i.Level3Color = v.Level3Color;
    i.Level3ColorTo = v.Level3ColorTo;
    i.Level1Perc = v.Level1Perc;
    i.Level2Perc = v.Level2Perc;
    i.BorderColor = v.BorderColor;
    i.ShowBorder = v.ShowBorder;
    i.Stacked = v.Stacked;
    i.ShowPercentage = v.ShowPercentage;
    i.CompleteFontColor = v.CompleteFontColor;
    i.CompletionSmooth = v.CompletionSmooth;
    i.ShowGradient = v.ShowGradient;
    i.Steps = v.Steps;
    i.UnCompleteColor = v.UnCompleteColor;
    return i;
}

void TExStringGrid::AddShape(int ACol, int ARow, TCellShape Shape, TColor FillColor, TColor LineColor,
                             TCellHAlign HAlign, TCellVAlign VAlign) {
    TCellGraphic* g = NewGraphic(ACol, ARow, ctShape);
    // CellAngle holds the shape kind, CellIndex the fill colour as an int, and CellBitmap the line
    // colour.
    g->CellAngle = int(Shape);
    g->CellIndex = int(FillColor);
    g->CellBitmap = LineColor;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
    RepaintDisplCell(ACol, ARow);
}

TColor TExStringGrid::GetShapeColor(int ACol, int ARow) {
    // The result is clNone for a negative coordinate or for a cell without a shape.
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GraphicOf(OwnGraphic(ACol, ARow), ctShape) : nullptr;
    return g ? TColor(g->CellIndex) : clNone;
}

void TExStringGrid::SetShapeColor(int ACol, int ARow, TColor FillColor) {
    // The new fill goes in CellIndex, the slot AddShape uses; a cell without a shape is left
    // alone.
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GraphicOf(OwnGraphic(ACol, ARow), ctShape) : nullptr;
    if (g) g->CellIndex = int(FillColor);
}

void TExStringGrid::RemoveShape(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctShape);
}

void TExStringGrid::AddRating(int ACol, int ARow, int Scale, TColor FillColor, TColor EmptyColor) {
    TCellGraphic* g = NewGraphic(ACol, ARow, ctRating);
    // CellAngle holds the scale, and the rating takes the cell's full width. CellIndex and
    // CellBitmap hold the filled and empty colours.
    g->CellAngle = Scale;
    g->CellHAlign = haFull;
    g->CellIndex = int(FillColor);
    g->CellBitmap = EmptyColor;
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::RemoveRating(int ACol, int ARow) {
    // As with the other indicators, a negative column or row removes nothing.
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctRating);
}
