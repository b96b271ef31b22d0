// The grid control's further cell views (wide, raw, unsorted and
// design-time addressing, in-text control values, line counts, the print
// layout) and the per-cell looks beyond colours and alignment.
#include "grid/ExGrid.h"

#include "grid/foundation/CellCodecs.h"
#include "grid/foundation/MarkupText.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Views

String TExStringGrid::WideCells(int ACol, int ARow) { return DecodeWideCellText(GetCellEx(ACol, ARow)); }

// The value is stored as given; only reading it back through WideCells runs it through
// DecodeWideCellText.
void TExStringGrid::SetWideCells(int ACol, int ARow, const String& Value) { SetCellEx(ACol, ARow, Value); }

// The decoding is applied to the real-row view, so a hidden row's saved text is decoded in the
// same way.
String TExStringGrid::AllWideCells(int ACol, int ARow) { return DecodeWideCellText(AllCells(ACol, ARow)); }

void TExStringGrid::SetAllWideCells(int ACol, int ARow, const String& Value) { SetAllCells(ACol, ARow, Value); }

// Unlike AllCells, this reads the raw stored text (GetGridCell) by real row, with no display
// processing; a negative column or row reads as empty.
String TExStringGrid::AllGridCells(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return {};
    // A hidden row is read from the first item that covers it, and a column past the cells that
    // item saved reads as empty.
    if (const TGridItem* item = FGridItems.FirstCovering(ARow))
        return ACol < item->CellCount() ? item->Text(ACol) : String();
    // A shown row is read at the displayed row that its real index maps to.
    return GetGridCell(ACol, DisplRowIndex(ARow));
}

void TExStringGrid::SetAllGridCells(int ACol, int ARow, const String& Value) {
    if (ACol < 0 || ARow < 0) return;
    // Grow(ACol + 1) makes column ACol exist before it is written: writing column 4 into an item
    // holding 2 cells grows it to 5.
    if (TGridItem* item = OwnHiddenItem(ARow)) {
        item->Grow(ACol + 1);
        item->Items().SetStrings(ACol, Value);
        return;
    }
    SetGridCell(ACol, DisplRowIndex(ARow), Value);
}

// The row found for an unsorted index: an index past the cross-reference
// is taken as it is.
int TExStringGrid::UnSortedPlace(int ARow) {
    // Only an index greater than the cross-reference's size is kept as it is: with 10 entries, row
    // 11 stays 11, while rows up to 10 go through UnSortedRowIndex.
    return ARow > int(SortRowXRef().size()) ? ARow : FTools->UnSortedRowIndex(ARow);
}

String TExStringGrid::UnSortedCells(int ACol, int ARow) { return GetCellEx(ACol, UnSortedPlace(ARow)); }

void TExStringGrid::SetUnSortedCells(int ACol, int ARow, const String& Value) {
    SetCellEx(ACol, UnSortedPlace(ARow), Value);
}

// The column is addressed by its place in FColumnOrder, as ColumnPosition gives it, not by its
// displayed index.
String TExStringGrid::OriginalCells(int ACol, int ARow) { return GetCellEx(ColumnPosition(ACol), ARow); }

void TExStringGrid::SetOriginalCells(int ACol, int ARow, const String& Value) {
    SetCellEx(ColumnPosition(ACol), ARow, Value);
}

String TExStringGrid::ControlValues(int ACol, int ARow, const String& ID) {
    String value;
    // An ID that GetControlValue cannot find in the cell text reads as an empty string.
    return GetControlValue(GetCellEx(ACol, ARow), ID, value) ? value : String();
}

void TExStringGrid::SetControlValues(int ACol, int ARow, const String& ID, const String& Value) {
    String text = GetCellEx(ACol, ARow);
    // The cell is written back only when SetControlValue reports success; otherwise it keeps its
    // text.
    if (SetControlValue(text, ID, Value)) SetCellEx(ACol, ARow, text);
}

int TExStringGrid::LinesInCell(int ACol, int ARow) {
    const String text = GetCellEx(ACol, ARow);
    // Carriage returns are counted, so "a\r\nb\r\nc" gives 3 and an empty cell still counts as one
    // line.
    return 1 + int(std::count(text.begin(), text.end(), u'\r'));
}

namespace {
// Shared by the print width and offset lookups: a column inside 0..511 but past the computed
// values gives 0.
int PrintLayout(const TColumnRuns& Values, int ACol) {
    // The layout has room for 512 columns.
    if (ACol < 0 || ACol > 511) throw EExGridError(u"Columns is not in valid range");
    return ACol < int(Values.size()) ? Values[size_t(ACol)] : 0;
}
}  // namespace

int TExStringGrid::PrintColWidth(int ACol) { return PrintLayout(FTools->MaxWidths(), ACol); }

int TExStringGrid::PrintColOffset(int ACol) { return PrintLayout(FTools->Indents(), ACol); }

// ---------------------------------------------------------------------------
// Looks

TColor TExStringGrid::ColorsTo(int ACol, int ARow) {
    // Reading never creates properties: a cell without them reports clNone.
    return CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->BrushColorTo() : clNone;
}

void TExStringGrid::SetColorsTo(int ACol, int ARow, TColor Value) {
    // Unlike the getters, the setters go straight to GetCellProperties without checking
    // CellPropsAssigned first.
    GetCellProperties(ACol, ARow)->SetBrushColorTo(Value);
    RepaintDisplCell(ACol, ARow);
}

TCellGradientDirection TExStringGrid::Gradients(int ACol, int ARow) {
    return CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->GradientDirection() : GradientVertical;
}

void TExStringGrid::SetGradients(int ACol, int ARow, TCellGradientDirection Value) {
    GetCellProperties(ACol, ARow)->SetGradientDirection(Value);
    RepaintDisplCell(ACol, ARow);
}

// Without properties the grid's own Font is returned; otherwise the one shared FCellFont is
// refilled, so the next call for another cell overwrites what an earlier caller holds.
TFont& TExStringGrid::Fonts(int ACol, int ARow) {
    if (!CellPropsAssigned(ACol, ARow)) return Font();
    const TCellProperties& p = *GetCellProperties(ACol, ARow);
    // What the cell leaves unset is the grid's.
    FCellFont.Assign(&Font());
    // Unset means an empty name, size 0, an empty style or clNone, and each unset field keeps the
    // grid font's value.
    if (!p.FontName().empty()) FCellFont.SetName(p.FontName());
    if (p.FontSize() != 0) FCellFont.SetSize(p.FontSize());
    if (!p.FontStyle().Empty()) FCellFont.SetStyle(p.FontStyle());
    if (p.FontColor() != clNone) FCellFont.SetColor(p.FontColor());
    return FCellFont;
}

void TExStringGrid::SetFonts(int ACol, int ARow, const TFont& AFont) {
    TCellProperties& p = *GetCellProperties(ACol, ARow);
    // All four fields are copied, so afterwards none of them falls back to the grid font.
    p.SetFontName(AFont.Name());
    p.SetFontSize(AFont.Size());
    p.SetFontStyle(AFont.Style());
    p.SetFontColor(AFont.Color());
    // While FUpdateCount is above zero the repaint is left until the update ends.
    if (FUpdateCount == 0) RepaintDisplCell(ACol, ARow);
}

TFontStyles TExStringGrid::FontStyles(int ACol, int ARow) {
    return CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->FontStyle() : TFontStyles{};
}

void TExStringGrid::SetFontStyles(int ACol, int ARow, TFontStyles Value) {
    GetCellProperties(ACol, ARow)->SetFontStyle(Value);
    RepaintDisplCell(ACol, ARow);
}

int TExStringGrid::FontSizes(int ACol, int ARow) {
    return CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->FontSize() : 0;
}

void TExStringGrid::SetFontSizes(int ACol, int ARow, int Value) {
    GetCellProperties(ACol, ARow)->SetFontSize(Value);
    RepaintDisplCell(ACol, ARow);
}

String TExStringGrid::FontNames(int ACol, int ARow) {
    return CellPropsAssigned(ACol, ARow) ? GetCellProperties(ACol, ARow)->FontName() : String();
}

void TExStringGrid::SetFontNames(int ACol, int ARow, const String& Value) {
    GetCellProperties(ACol, ARow)->SetFontName(Value);
    RepaintDisplCell(ACol, ARow);
}

// Unlike the other getters, this one reads through GetCellProperties without a CellPropsAssigned
// check.
bool TExStringGrid::WordWraps(int ACol, int ARow) { return GetCellProperties(ACol, ARow)->WordWrap(); }

void TExStringGrid::SetWordWraps(int ACol, int ARow, bool Value) {
    GetCellProperties(ACol, ARow)->SetWordWrap(Value);
    RepaintDisplCell(ACol, ARow);
}

// ---------------------------------------------------------------------------
// Column order

int TExStringGrid::ColumnPosition(int ACol) {
    // With no order kept, every column is its own position, and a column missing from the order is
    // also taken as it is.
    if (FColumnOrder.empty()) return ACol;
    const auto it = std::find(FColumnOrder.begin(), FColumnOrder.end(), ACol);
    int pos = it == FColumnOrder.end() ? ACol : int(it - FColumnOrder.begin());
    // Columns at or after the group column move down by one: with order {0,2,1} and GroupColumn 1,
    // column 2 is found at 1 and reported as 0.
    if (GroupColumn() != -1 && ACol >= GroupColumn()) --pos;
    return pos;
}

int TExStringGrid::ColumnAtPosition(int APosition) {
    // An empty order is first filled with the identity order.
    if (FColumnOrder.empty()) SetColumnOrder();
    // A position outside the order is returned unchanged; the inverse step below adds one back
    // past the group column.
    if (APosition < 0 || APosition >= int(FColumnOrder.size())) return APosition;
    int col = FColumnOrder[size_t(APosition)];
    if (GroupColumn() != -1 && col >= GroupColumn()) ++col;
    return col;
}

void TExStringGrid::SetColumnOrder() {
    // This replaces any earlier order: for ColCount 4 it becomes {0,1,2,3}.
    FColumnOrder.resize(size_t(ColCount()));
    for (int i = 0; i < ColCount(); ++i) FColumnOrder[size_t(i)] = i;
}
