// Push buttons and expand buttons carried by cells: adding, pressing,
// toggling and removing them.
#include "grid/ExGridGraphics_p.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Buttons

void TExStringGrid::AddButton(int ACol, int ARow, int BW, int BH, const String& Caption, TCellHAlign HAlign,
                              TCellVAlign VAlign) {
    // The new graphic has the type ctButton; AddBitButton later retypes it.
    TCellGraphic* g = NewGraphic(ACol, ARow, ctButton);
    // The button size is packed into one int, with the height in the upper 16 bits and the width
    // in the lower 16. For example, BW 80 and BH 24 give 24*65536+80 = 1572944.
    g->CellIndex = BH * 65536 + (BW & 65535);
    g->CellText = Caption;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
    RepaintDisplCell(ACol, ARow);
}

String TExStringGrid::GetButtonText(int ACol, int ARow) {
    // The displayed column is mapped to its real index before the lookup. A negative coordinate or
    // a cell with no graphic yields an empty caption.
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? OwnGraphic(RealColIndex(ACol), ARow) : nullptr;
    return g ? g->CellText : String();
}

void TExStringGrid::SetButtonText(int ACol, int ARow, const String& Caption) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? OwnGraphic(RealColIndex(ACol), ARow) : nullptr;
    if (!g) return;
    g->CellText = Caption;
    RepaintCell(ACol, ARow);
}

void TExStringGrid::PushButton(int ACol, int ARow, bool Push) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? OwnGraphic(RealColIndex(ACol), ARow) : nullptr;
    // Node graphics are left alone. Any other graphic type gets the pushed flag, not only buttons.
    if (!g || g->CellType == ctNode) return;
    g->CellBoolean = Push;
    RepaintCell(ACol, ARow);
}

void TExStringGrid::AddBitButton(int ACol, int ARow, int BW, int BH, const String& Caption, TBitmap* Glyph,
                                 TCellHAlign HAlign, TCellVAlign VAlign) {
    AddButton(ACol, ARow, BW, BH, Caption, HAlign, VAlign);
    // The size, caption and alignment come from AddButton. Only the type and glyph are changed
    // afterwards.
    TCellGraphic* g = OwnGraphic(ACol, ARow);
    g->CellType = ctBitButton;
    g->CellBitmap = Glyph;
}

TBitmap* TExStringGrid::CreateBitButton(int ACol, int ARow, int BW, int BH, const String& Caption, TCellHAlign HAlign,
                                        TCellVAlign VAlign) {
    auto* b = new TBitmap;
    AddBitButton(ACol, ARow, BW, BH, Caption, b, HAlign, VAlign);
    // This marks the glyph as one made by the grid, unlike a glyph handed to AddBitButton. The
    // caller still gets the bitmap to draw on.
    OwnGraphic(ACol, ARow)->CellCreated = true;
    return b;
}

void TExStringGrid::RemoveBitButton(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctBitButton);
}

void TExStringGrid::RemoveButton(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    // Both the plain and the bitmap form are removed, so either kind of button goes.
    RemoveCellGraphicOfType(ACol, ARow, ctButton);
    RemoveCellGraphicOfType(ACol, ARow, ctBitButton);
}

void TExStringGrid::RemoveAllButtons() {
    // Buttons live in cell properties: the walk goes from held cell to held cell.
    for (int r = Data().NextHeldRow(0); r < RowCount(); r = Data().NextHeldRow(r + 1))
        for (int c = Data().NextHeldColumn(r, 0); c < ColCount() + FNumHidden; c = Data().NextHeldColumn(r, c + 1))
            if (CellPropsAssigned(c, r)) RemoveButton(c, r);
}

// ---------------------------------------------------------------------------
// Expand buttons

void TExStringGrid::AddExpand(int ACol, int ARow, int ExpandedHeight) {
    TCellGraphic* g = NewGraphic(ACol, ARow, ctExpand);
    // The expanded height is kept in CellAngle. The current row height is kept in CellIndex as the
    // collapsed height. The button starts collapsed.
    g->CellAngle = ExpandedHeight;
    g->CellIndex = RowHeights(ARow);
    g->CellExpanded = false;
    RepaintDisplCell(ACol, ARow);
}

TRect TExStringGrid::GetExpandButtonRect(int ACol, int ARow) {
    // Cells without an expand graphic give an empty rectangle.
    if (GetCellType(ACol, ARow) != ctExpand) return TRect{};
    const TRect c = CellLayoutRect(DisplColIndex(ACol), ARow);
    // This is an 11-pixel square, inset 2 pixels from the cell's top-right corner. For example, a
    // cell with Right 100 and Top 20 gives (87,22,98,33) before mirroring.
    return MirroredRect(Rect(c.Right - 13, c.Top + 2, c.Right - 2, c.Top + 13));
}

bool TExStringGrid::ToggleExpand(int ACol, int ARow) {
    TCellGraphic* g = BaseGraphicOf(*this, ACol, ARow, ctExpand);
    if (!g) return false;
    // Only the flag flips and its new value is returned. The row height is changed by
    // DoExpandClick.
    g->CellExpanded = !g->CellExpanded;
    return g->CellExpanded;
}

void TExStringGrid::RemoveExpand(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctExpand);
}

bool TExStringGrid::GetExpandState(int ACol, int ARow) {
    TCellGraphic* g = BaseGraphicOf(*this, ACol, ARow, ctExpand);
    return g && g->CellExpanded;
}

int TExStringGrid::GetExpandHeight(int ACol, int ARow, bool Expanded) {
    TCellGraphic* g = BaseGraphicOf(*this, ACol, ARow, ctExpand);
    // Without an expand graphic, the grid's default row height is used.
    if (!g) return DefaultRowHeight();
    return Expanded ? g->CellAngle : g->CellIndex;
}

void TExStringGrid::DoExpandClick(int ACol, int ARow, bool Expanded) {
    // The handler runs before the row is resized. The new height is CellAngle when Expanded is set
    // and the stored collapsed height otherwise.
    if (OnExpandClick) OnExpandClick(this, ACol, ARow, Expanded);
    SetRowHeights(ARow, GetExpandHeight(RealColIndex(ACol), ARow, Expanded));
}
