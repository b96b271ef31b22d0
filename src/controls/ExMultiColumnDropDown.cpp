// The multi-column drop-down and its list grid.

#include "controls/ExMultiColumnDropDown.h"


#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include "grid/foundation/DropDownUtil.h"

#include <algorithm>
#include <cmath>

namespace ExMultiColumnDropDown {

namespace {

// The list's colours per look; the selection style comes first because it
// sets line colours of its own.
struct TListLook {
    // Header and HeaderTo become the header's gradient ends; with HeaderTo at clNone,
    // PaintCellGround fills the header plainly with Header instead of drawing a gradient.
    TColor Header, HeaderTo, HeaderFont;
    TSelectionColorStyle Selection;
    TColor Lines, FixedLines;
    // SetComponentStyle checks this field: clNone keeps the selection colours that the selection
    // style has just set.
    TColor SelectionColor;  // scCustom only: both selection colours
    TColor SelectionText;
};
// Indexed by TGPKStyle; tsCustom changes nothing.
constexpr TListLook ListLooks[] = {
    /* tsOffice2003Blue */ {0xD68759, 0x933803, 0xFFFFFF, scOffice2007, 0x962D00, 0x962D00, clNone, 0x000000},
    /* tsOffice2003Silver */ {0xE6D8D8, 0xBDA4A5, 0x000000, scOffice2007, 0x947C7C, 0x947C7C, clNone, 0x000000},
    /* tsOffice2003Olive */ {0x82C0AF, 0x447A63, 0xFFFFFF, scOffice2007, 0x588060, 0x588060, clNone, 0x000000},
    /* tsOffice2003Classic */ {0xD8D5D4, 0xB9B2AE, 0x000000, scOffice2007, 0x808080, 0x808080, clNone, 0x000000},
    /* tsOffice2007Luna */ {0xFFEFE3, 0xFFD2AF, 0x723708, scOffice2007, 0xFFD2AF, 0xFFD2AF, clNone, 0x000000},
    /* tsOffice2007Obsidian */ {0xF2F1F0, 0xC9C2BD, 0x433C37, scOffice2007, 0x5C534C, 0x5C534C, clNone, 0x000000},
    /* tsWindowsXP */ {clBtnFace, clBtnFace, 0x000000, scCustom, 0xC0C0C0, 0x000000, clHighlight, clHighlightText},
    /* tsWhidbey */ {0xEBEEEF, 0x7E9898, 0x000000, scOffice2007, 0x962D00, 0x962D00, clNone, 0x000000},
    /* tsCustom */ {},
    /* tsOffice2007Silver */ {0xF8F7F6, 0xE8E0DB, 0x5C534C, scOffice2007, 0xE8E0DB, 0xE8E0DB, clNone, 0x000000},
    /* tsWindowsVista */ {0xFFFDF9, 0xFFFAF0, 0x000000, scWindowsVista, 0xFCF2DA, 0xFCF2DA, clNone, 0x000000},
    /* tsWindows7 */ {0xFCEBDC, 0xFCDBC1, 0x000000, scWindows7, 0xCEA27D, 0xCEA27D, clNone, 0x000000},
    /* tsTerminal */ {clBtnFace, clBtnFace, 0x000000, scCustom, 0x808080, 0x000000, clHighlight, clHighlightText},
    /* tsOffice2010Blue */ {0xEDDBCD, clNone, 0x5B391E, scCustom, 0xEEDDCF, 0xEEDDCF, 0x6CD0FF, 0x000000},
    /* tsOffice2010Silver */ {0xF9F6F4, clNone, 0x5C534C, scCustom, 0xD2CDC9, 0xD2CDC9, 0x6CD0FF, 0x000000},
    /* tsOffice2010Black */ {0x919191, clNone, 0xFFFFFF, scCustom, 0x6D6D6D, 0x6D6D6D, 0x6CD0FF, 0x000000},
};
// Keeps one row per style value up to tsOffice2010Black, so SetComponentStyle can index the table
// with any style in that range; a new style needs a new row here.
static_assert(std::size(ListLooks) == tsOffice2010Black + 1);

// The row height of a word-wrapping list never goes below this.
constexpr int MinWrappedRowHeight = 24;
// Pixels of extra room around a measured text or image.
constexpr int TextPad = 6, ImageGap = 4;

// Under the default floating-point rounding mode, nearbyint sends halves to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

// Scales Widths in proportion so that they share Available, carrying each rounding remainder
// forward. The total starts at 1, not 0, so an empty or all-zero list never divides by zero, and
// the result sums slightly under Available. Example: {50, 50} into 200 gives f = 200/101, about
// 1.98; each exact width is about 99.01 and rounds to 99, and the remainder only reaches about
// 0.02, so the result is {99, 99}. An empty list gives an empty result.
std::vector<int> FitWidths(const std::vector<int>& Widths, int Available) {
    int total = 1;
    for (int w : Widths) total += w;
    const double f = double(Available) / total;
    double rest = 0;
    std::vector<int> out;
    for (int w : Widths) {
        const double exact = f * w;
        const int rounded = RoundHalfEven(exact);
        // The remainder accumulates across columns; once it passes one pixel, that pixel goes to
        // the current column. A negative remainder is carried on but never takes a pixel away.
        rest += exact - rounded;
        if (rest > 1) {
            out.push_back(rounded + 1);
            rest -= 1;
        } else {
            out.push_back(rounded);
        }
    }
    return out;
}

// Spreads the popup's width over the grid's columns in proportion to their set widths. Only the
// columns that exist both in Columns and in the grid are sized.
void StretchGridColumns(TCustomGrid& Grid, const TDropDownColumns& Columns, int PopupWidth) {
    Grid.SetScrollBars(ssVertical);
    const int n = std::min(Columns.Count(), Grid.ColCount());
    if (n == 0) return;
    std::vector<int> widths;
    for (int i = 0; i < n; ++i) widths.push_back(Columns.Items(i)->Width);
    int w = PopupWidth;
    // A vertical scroll bar shows when the fixed and visible rows together are fewer than all the
    // rows, so its width is taken from the room the columns get.
    if (Grid.VisibleRowCount() + Grid.FixedRows() < Grid.RowCount()) w -= GetSystemMetrics(SM_CXVSCROLL);
    const std::vector<int> fitted = FitWidths(widths, w);
    for (int i = 0; i < n; ++i) Grid.SetColWidths(i, fitted[size_t(i)]);
}

// Index -1 means no item. Each step computes a target index and passes it to SetItemIndex; a step
// that cannot move (Next on the last item, Previous on the first) makes no call. Example with
// Count 12 and a page of 10: NextPage from 5 gives min(15, 11) = 11, and PreviousPage from 7 gives
// 0.
void StepLookup(TLookupStep Step, int Index, int Count, const std::function<void(int)>& SetItemIndex) {
    if (Count == 0) return;
    constexpr int Page = 10;
    switch (Step) {
    case TLookupStep::First: SetItemIndex(0); break;
    case TLookupStep::Last: SetItemIndex(Count - 1); break;
    case TLookupStep::Next:
        if (Index < 0) SetItemIndex(0);
        else if (Index + 1 < Count) SetItemIndex(Index + 1);
        break;
    case TLookupStep::Previous:
        if (Index < 0) SetItemIndex(0);
        else if (Index > 0) SetItemIndex(Index - 1);
        break;
    case TLookupStep::NextPage: SetItemIndex(Index < 0 ? 0 : std::min(Index + Page, Count - 1)); break;
    // This is the only step with no explicit Index < 0 branch. A negative Index is below Page, so
    // it also lands on 0.
    case TLookupStep::PreviousPage: SetItemIndex(Index < Page ? 0 : Index - Page); break;
    }
}

// Sums the heights of the visible header and footer strips. WholeRowsHeight keeps this space out
// of the row area.
int StripsHeight(TExCustomDropDown& Edit) {
    int h = 0;
    if (Edit.DropDownHeader().Visible()) h += Edit.DropDownHeader().Height();
    if (Edit.DropDownFooter().Visible()) h += Edit.DropDownFooter().Height();
    return h;
}

// The grid is unaligned while its width is set, so client alignment cannot override that width.
// The form is then sized to the grid plus a border on each side, and client alignment makes the
// grid fill it again.
void FitPopupToGrid(TDropDownForm& Form, TControl& Grid, int Width, int Border) {
    Grid.SetAlign(alNone);
    Grid.SetWidth(Width);
    Form.SetWidth(Width + 2 * Border);
    Grid.SetAlign(alClient);
}

// Trims Height so that the space below the strips, the header and 2 more pixels holds whole rows
// only. Example: Height 200, no strips, HeaderHeight 22 and RowHeight 20 give fixed = 24 and 176 /
// 20 = 8 rows, so the result is 24 + 160 = 184. A RowHeight below 1 returns Height unchanged,
// which avoids dividing by zero. A Height below fixed comes back as fixed.
int WholeRowsHeight(int Height, int Strips, int HeaderHeight, int RowHeight) {
    if (RowHeight < 1) return Height;
    const int fixed = Strips + HeaderHeight + 2;
    return fixed + std::max(0, Height - fixed) / RowHeight * RowHeight;
}

// ---------------------------------------------------------------------------
// Columns and items
// ---------------------------------------------------------------------------
void TDropDownColumn::Assign(const TPersistent* Source) {
    auto* s = dynamic_cast<const TDropDownColumn*>(Source);
    // Anything other than a column goes to the base class's Assign.
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    Header = s->Header;
    Width = s->Width;
    AutoSize = s->AutoSize;
    Alignment = s->Alignment;
    Color = s->Color;
    // Copies the font's settings into this column's own font object rather than sharing the
    // source's.
    FFont.Assign(&s->FFont);
    ColumnType = s->ColumnType;
    Wordwrap = s->Wordwrap;
    Ellipsis = s->Ellipsis;
}

// Gives the collection a factory, so the items it creates are TDropDownColumn objects.
TDropDownColumns::TDropDownColumns(TPersistent* AOwner)
    : TCollection([](TCollection* c) { return new TDropDownColumn(c); }, AOwner) {}

void TDropDownItem::Assign(const TPersistent* Source) {
    auto* s = dynamic_cast<const TDropDownItem*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    ImageIndex = s->ImageIndex;
    FText = s->FText;
}

// Any column outside the item's strings, negative ones included, reads as an empty string. An item
// with fewer strings than there are columns shows blanks in the rest.
String TDropDownItem::TextAt(int Column) const {
    return Column >= 0 && Column < FText.Count() ? FText[Column] : String();
}

TDropDownItems::TDropDownItems(TPersistent* AOwner)
    : TCollection([](TCollection* c) { return new TDropDownItem(c); }, AOwner) {}

// Returns the first item whose string in Column equals Value exactly, with case counting. Returns
// -1 when no item matches or no item has that column.
int TDropDownItems::IndexInColumn(int Column, const String& Value) const {
    for (int i = 0; i < Count(); ++i) {
        const TStringList& t = Items(i)->Text();
        if (Column >= 0 && Column < t.Count() && t[Column] == Value) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The list grid
// ---------------------------------------------------------------------------
TExColGrid::TExColGrid(TComponent* AOwner) : TStringGrid(AOwner), FColumns(this) {
    // One fixed header row, no fixed columns and whole-row selection. Default drawing is off
    // because DrawCell paints every cell itself.
    SetFixedRows(1);
    SetFixedCols(0);
    TGridOptions o = Options();
    o.Include(goHorzLine);
    o.Include(goRowSelect);
    o.Exclude(goRangeSelect);
    o.Exclude(goDrawFocusSelected);
    SetOptions(o);
    SetDefaultDrawing(false);
    SetCtl3D(false);
    SetBorderStyle(bsNone);
    // The base grid draws no lines. PaintCellLines draws them instead, using FGridLineWidth.
    TStringGrid::SetGridLineWidth(0);
}

TExColGrid::~TExColGrid() = default;

// Keeps the width for this grid's own line drawing and forces the base width back to 0, so lines
// are never drawn twice. Invalidate repaints with the new width.
void TExColGrid::SetLineWidth(int Value) {
    FGridLineWidth = Value;
    TStringGrid::SetGridLineWidth(0);
    Invalidate();
}

// Unregisters from the old list and registers with the new one, so Notification can clear FImages
// if that image list is destroyed.
void TExColGrid::SetImages(TImageList* Value) {
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages) FImages->FreeNotification(this);
}

void TExColGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TStringGrid::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// The autosizing methods act only when this returns true, that is, when the grid's parent is a
// drop-down form.
bool TExColGrid::InPopup() const { return dynamic_cast<TDropDownForm*>(Parent()) != nullptr; }

// With an owner, grid row 1 maps to item 0 because row 0 is the header, and rows past the last
// item read as empty. Without an owner, the grid's own Cells are used.
String TExColGrid::ItemText(int Row, int Col) const {
    if (!FExDropDown) return Cells(Col, Row);
    if (Row < 1 || Row > FExDropDown->Items().Count()) return String();
    return FExDropDown->Items().Items(Row - 1)->TextAt(Col);
}

// Copies the owner's columns, row sizes, colours, header font, images and sizing option into the
// grid, so each opening shows the owner's current state. DoBeforeDropDown calls this each time
// before the pop-up shows. The grid's row count is one header row plus one row per item.
void TExColGrid::LoadItems(TExMultiColumnDropDown* Owner) {
    FExDropDown = Owner;
    FColumns.Assign(&Owner->Columns());
    SetColCount(FColumns.Count());
    SetRowCount(Owner->Items().Count() + 1);
    // With at least one data row, the header row is fixed again and the current row moves to the
    // first data row; then the row count is applied again.
    if (RowCount() > 1) {
        SetFixedRows(1);
        SetRow(1);
        SetRowCount(Owner->Items().Count() + 1);
    }
    for (int i = 0; i < FColumns.Count(); ++i) SetColWidths(i, FColumns.Items(i)->Width);
    LineColor = Owner->LineColor;
    FixedLineColor = Owner->FixedLineColor;
    HeaderColor = Owner->HeaderColor;
    HeaderColorTo = Owner->HeaderColorTo;
    HeaderHeight = Owner->HeaderHeight;
    FHeaderFont.Assign(&Owner->HeaderFont());
    SetImages(Owner->Images());
    SetDefaultRowHeight(Owner->DropDownRowHeight);
    // Set after the default height, so that only row 0 takes the header height.
    SetRowHeights(0, Owner->HeaderHeight);
    TGridOptions o = Options();
    if (Owner->ColumnSizing) o.Include(goColSizing);
    else o.Exclude(goColSizing);
    SetOptions(o);
    // Columns are sized before rows because AutoSizeRows wraps text to the current column widths.
    AutoSizeColumns();
    AutoSizeRows();
}

// Adds 2 for a border unless BorderStyle is bsNone, which the constructor sets, and adds the
// scroll bar's width when not all rows fit. UpdateDropDownSize sizes the pop-up from this.
int TExColGrid::GetColumnsWidth() {
    int w = 2 * (BorderStyle() == bsNone ? 0 : 1);
    for (int i = 0; i < ColCount(); ++i) w += ColWidths(i);
    if (VisibleRowCount() + FixedRows() != RowCount()) w += GetSystemMetrics(SM_CXVSCROLL);
    return w;
}

void TExColGrid::AutoSizeColumns() {
    for (int i = 0; i < FColumns.Count(); ++i)
        if (FColumns.Items(i)->AutoSize) AutoSizeColumn(i);
}

// Measures each data row on a 1×1 bitmap canvas in the column's font. A row's width is the image
// width plus 4 (in an image column whose item has an image) plus the text width plus 6 (when there
// is text). Example: a 16-pixel image and 50 pixels of text give 16 + 4 + 50 + 6 = 76. The header
// text is not measured, and with no rows the width becomes 0. The result is written both to the
// grid's column copy and to the grid.
void TExColGrid::AutoSizeColumn(int Index) {
    if (!InPopup() || Index < 0 || Index >= FColumns.Count()) return;
    TDropDownColumn& col = *FColumns.Items(Index);
    if (!col.AutoSize) return;
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas().SetFont(col.Font());
    int widest = 0;
    for (int r = 1; r < RowCount(); ++r) {
        const String text = ItemText(r, Index);
        int w = 0;
        if (col.ColumnType == ctImage && FImages && FExDropDown && r - 1 < FExDropDown->Items().Count() &&
            FExDropDown->Items().Items(r - 1)->ImageIndex >= 0)
            w += FImages->Width() + ImageGap;
        if (!text.empty()) w += probe.Canvas().TextWidth(text) + TextPad;
        widest = std::max(widest, w);
    }
    col.Width = widest;
    SetColWidths(Index, widest);
}

// Runs only when some column wraps. Each data row gets at least MinWrappedRowHeight. For each
// wrapping column, the candidate height is the image height plus 6, or the wrapped text height
// plus 6 if that is larger. Columns that do not wrap add nothing. Example: text wrapping to three
// 13-pixel lines gives 39 + 6 = 45, so the row becomes 45.
void TExColGrid::AutoSizeRows() {
    if (!InPopup()) return;
    bool wraps = false;
    for (int i = 0; i < FColumns.Count(); ++i) wraps = wraps || FColumns.Items(i)->Wordwrap;
    if (!wraps) return;
    TBitmap probe;
    probe.SetSize(1, 1);
    for (int r = 1; r < RowCount(); ++r) {
        int height = MinWrappedRowHeight;
        for (int c = 0; c < FColumns.Count(); ++c) {
            TDropDownColumn& col = *FColumns.Items(c);
            if (!col.Wordwrap) continue;
            int candidate = 0;
            if (col.ColumnType == ctImage && FImages && FExDropDown && r - 1 < FExDropDown->Items().Count() &&
                FExDropDown->Items().Items(r - 1)->ImageIndex >= 0)
                candidate = FImages->Height() + TextPad;
            const String text = ItemText(r, c);
            if (!text.empty()) {
                probe.Canvas().SetFont(col.Font());
                TRect m = Rect(0, 0, ColWidths(c), 0);
                // With DT_CALCRECT, DrawText only measures: it sets m's bottom to the wrapped
                // text's height within the column width and paints nothing.
                probe.Canvas().DrawText(text, m, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
                candidate = std::max(candidate, m.Height() + TextPad);
            }
            height = std::max(height, candidate);
        }
        SetRowHeights(r, height);
    }
}

// Builds the rectangle from the cell's top-left corner and the stored column width and row height,
// so painting covers the whole cell.
TRect TExColGrid::CellRectFull(int ACol, int ARow) {
    const TRect r = CellRect(ACol, ARow);
    return Rect(r.Left, r.Top, r.Left + ColWidths(ACol), r.Top + RowHeights(ARow));
}

// OnSelect is the handler that the owner installs in DoBeforeDropDown.
void TExColGrid::DoSelect() {
    if (OnSelect) OnSelect(this);
}

// What a list cell shows: its text and picture, its ground and how the text is set.
struct TExColGrid::TCellLook {
    String Text;
    TColor Back;
    TAlignment Align = taLeftJustify;
    bool Wrap = false, Ellipsis = false;
    // -1 means the cell shows no picture.
    int Image = -1;
};

// The look of a data cell comes from its column and its item (the text may be changed by the owner's event);
// the canvas takes the column's font, or the header's.
TExColGrid::TCellLook TExColGrid::ReadCellLook(int ACol, int ARow, bool Header) {
    TCanvas& c = Canvas();
    TCellLook Look;
    Look.Text = ARow >= 0 ? Cells(ACol, ARow) : String();
    Look.Back = Color();
    if (ACol < FColumns.Count() && ACol >= FixedCols()) {
        const TDropDownColumn& col = *FColumns.Items(ACol);
        Look.Back = col.Color;
        Look.Align = col.Alignment;
        Look.Wrap = col.Wordwrap;
        Look.Ellipsis = col.Ellipsis;
        c.SetFont(col.Font());
        // Header rows are excluded here, so ARow is at least 1 and ARow - 1 is a valid item index
        // whenever it is below the count.
        if (!Header && FExDropDown && ARow - 1 < FExDropDown->Items().Count()) {
            const TDropDownItem& it = *FExDropDown->Items().Items(ARow - 1);
            if (col.ColumnType == ctImage) Look.Image = it.ImageIndex;
            if (ACol < it.Text().Count()) Look.Text = it.Text()[ACol];
        }
    } else {
        c.SetFont(FHeaderFont);
    }
    if (FExDropDown && FExDropDown->OnDropDownGetItemText)
        FExDropDown->OnDropDownGetItemText(FExDropDown, ACol, ARow, Look.Text);
    return Look;
}

// The ground: the column's colour, the selection (Side: its rounded ends, 0 both, 1 left, 2 right, 3 none) or
// the header's colour or gradient; a header cell shows its column's header text and no picture.
void TExColGrid::PaintCellGround(int ACol, const TRect& r, int Side, bool Header, bool Selected, TCellLook& Look) {
    TCanvas& c = Canvas();
    c.Pen().SetWidth(1);
    c.Brush().SetStyle(bsSolid);
    if (!Header && !Selected) {
        c.Brush().SetColor(Look.Back);
        c.Pen().SetColor(Look.Back);
        c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    } else if (Selected) {
        if (FExDropDown) {
            FExDropDown->DrawSelection(c, r, Side, Look.Back);
        } else {
            c.Brush().SetColor(SystemColor(2));
            c.FillRect(r);
        }
    } else {
        if (ACol < FColumns.Count()) Look.Text = FColumns.Items(ACol)->Header;
        Look.Image = -1;
        // A missing gradient end gives a plain header in HeaderColor.
        if (HeaderColor == clNone || HeaderColorTo == clNone) {
            c.Brush().SetColor(HeaderColor);
            c.FillRect(r);
        } else if (FExDropDown) {
            FExDropDown->DrawGradient(c, HeaderColor, HeaderColorTo, 80, r, false);
        } else {
            DrawSteppedGradient(c, HeaderColor, HeaderColorTo, 80, r, false);
        }
    }
}

// Lines, drawn by this grid since the base grid's are 0 wide.
void TExColGrid::PaintCellLines(const TRect& r, bool Header) {
    TCanvas& c = Canvas();
    const TGridOptions o = Options();
    int off = 1;
    if (Header) {
        c.Pen().SetColor(FixedLineColor);
        c.Pen().SetWidth(1);
    } else {
        if (FGridLineWidth > 0) c.Pen().SetColor(LineColor);
        c.Pen().SetWidth(std::max(FGridLineWidth, 0));
        off = (FGridLineWidth + 1) / 2;
    }
    if (FGridLineWidth <= 0 && !Header) return;
    if (o.Contains(Header ? goFixedHorzLine : goHorzLine)) {
        c.MoveTo(r.Left - off + 1, r.Bottom - off);
        c.LineTo(r.Right - off + 1, r.Bottom - off);
    }
    if (o.Contains(Header ? goFixedVertLine : goVertLine)) {
        c.MoveTo(r.Right - off, r.Bottom - off);
        c.LineTo(r.Right - off, r.Top - off);
    }
}

// The picture, centred in the height, and the text after it, inside the lines.
void TExColGrid::PaintCellContent(const TRect& Cell, bool Header, bool Selected, const TCellLook& Look) {
    TCanvas& c = Canvas();
    const TRect r = Rect(Cell.Left + FGridLineWidth, Cell.Top + FGridLineWidth, Cell.Right - FGridLineWidth,
                         Cell.Bottom - FGridLineWidth);
    int textLeft = r.Left + 2;
    if (FExDropDown && FExDropDown->Images() && Look.Image >= 0) {
        TImageList& il = *FExDropDown->Images();
        const int top = il.Height() < r.Height() ? r.Top + (r.Height() - il.Height()) / 2 : r.Top;
        il.Draw(c, r.Left + 2, top, Look.Image, true);
        textLeft = r.Left + il.Width() + ImageGap;
    }
    if (Look.Text.empty()) return;
    c.Brush().SetStyle(bsClear);
    if (Selected && FExDropDown) c.Font().SetColor(FExDropDown->SelectionTextColor);
    // The header font is set after the selection colour. Header cells are never selected, so they
    // always keep the header font's colour.
    if (Header) c.SetFont(FHeaderFont);
    unsigned flags = DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER;
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so wrapped text starts at the
    // top of the cell.
    flags |= Look.Wrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
    flags |= Look.Align == taRightJustify ? DT_RIGHT : Look.Align == taCenter ? DT_CENTER : DT_LEFT;
    if (Look.Ellipsis) flags |= DT_END_ELLIPSIS;
    TRect t = Rect(textLeft, r.Top, r.Right, r.Bottom);
    c.DrawText(Look.Text, t, flags);
}

// When the owner handles OnDropDownDrawItem, it paints the cell alone. Otherwise the order
// matters: the ground comes first (it may change a header's text), then the lines over it, then
// the picture and text over both.
void TExColGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    if (FExDropDown && FExDropDown->OnDropDownDrawItem) {
        FExDropDown->OnDropDownDrawItem(FExDropDown, ACol, ARow, Canvas(), ARect);
        return;
    }
    // A grid with a single column is both first and last, so its selection gets two rounded ends.
    const bool first = ACol == FixedCols(), last = ACol == ColCount() - 1;
    // The selection's rounded ends: 0 both, 1 left, 2 right, 3 none.
    const int side = first && last ? 0 : first ? 1 : last ? 2 : 3;
    const TRect r = CellRectFull(ACol, ARow);
    const bool header = ARow < FixedRows();
    TCellLook Look = ReadCellLook(ACol, ARow, header);
    // Header cells are never painted as selected, whatever the grid state says.
    const bool selected = AState.Contains(gdSelected) && !header;
    PaintCellGround(ACol, r, side, header, selected, Look);
    PaintCellLines(r, header);
    PaintCellContent(r, header, selected, Look);
}

// Asks the dialog manager to pass arrow keys and Tab to the grid, so they reach KeyDown instead of
// moving focus.
LRESULT TExColGrid::NativeDlgCode() const { return DLGC_WANTARROWS | DLGC_WANTTAB; }

// Every key marks the selection as confirmed, so closing takes the grid's row. Tab does nothing
// here. Key is copied first because the base handler may change it, and Return then raises
// DoSelect.
void TExColGrid::KeyDown(Word& Key, TShiftState Shift) {
    FConfirmSelection = true;
    if (Key == VK_TAB) return;
    if (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
        // The edit closes its pop-up on these.
        if (FExDropDown) FExDropDown->Perform(WM_KEYDOWN, Key);
        return;
    }
    const Word key = Key;
    TStringGrid::KeyDown(Key, Shift);
    if (key == VK_RETURN) DoSelect();
}

// A click also marks the grid's row as the one to commit.
void TExColGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FConfirmSelection = true;
    TStringGrid::MouseDown(Button, Shift, X, Y);
}

void TExColGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TStringGrid::MouseUp(Button, Shift, X, Y);
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    // A release over the header row selects nothing, and neither does a release where MouseToCell
    // leaves row at -1.
    if (row >= FixedRows()) DoSelect();
}

// Scrolls under WithFlagRaised on FMouseWheelSelection, which the owner's OnSelectCell checks so
// that it ignores rows reached by the wheel. Clearing FConfirmSelection keeps OnSelect and
// DoHideDropDown from committing such a row.
bool TExColGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    WithFlagRaised(FMouseWheelSelection, [&] {
        FConfirmSelection = false;
        handled = TStringGrid::DoMouseWheelDown(Shift, MousePos);
    });
    return handled;
}

bool TExColGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    WithFlagRaised(FMouseWheelSelection, [&] {
        FConfirmSelection = false;
        handled = TStringGrid::DoMouseWheelUp(Shift, MousePos);
    });
    return handled;
}

// ---------------------------------------------------------------------------
// The drop-down
// ---------------------------------------------------------------------------
TExMultiColumnDropDown::TExMultiColumnDropDown(TComponent* AOwner)
    : TExCustomDropDown(AOwner), FItems(this), FColumns(this) {
    // Defaults for a new drop-down. CreateDropDownForm comes last and builds the list grid into
    // the pop-up.
    SetDropDownColor(0xFFFFFF);
    SetDropDownHeight(200);
    SetAutoSelect(true);
    FHeaderFont.SetColor(0x723708);
    SetSelectionColorStyle(scOffice2007);
    CreateDropDownForm();
}

// The grid's handlers capture this drop-down, so they and the grid's owner pointer are cleared
// before it goes, and the grid can no longer call back into it.
TExMultiColumnDropDown::~TExMultiColumnDropDown() {
    if (FExColGrid) {
        FExColGrid->OnSelectCell = nullptr;
        FExColGrid->OnSelect = nullptr;
        FExColGrid->SetOwnerDropDown(nullptr);
    }
}

// The base class copies first. Columns, items and the header font are copied through their own
// Assign. FItemIndex is copied directly, so the edit's text is not updated here.
void TExMultiColumnDropDown::Assign(const TPersistent* Source) {
    TExCustomDropDown::Assign(Source);
    auto* s = dynamic_cast<const TExMultiColumnDropDown*>(Source);
    if (!s) return;
    CaseSensitive = s->CaseSensitive;
    DropDownAutoWidth = s->DropDownAutoWidth;
    DropDownRowHeight = s->DropDownRowHeight;
    LineColor = s->LineColor;
    FixedLineColor = s->FixedLineColor;
    ColumnSizing = s->ColumnSizing;
    ColumnSizeWithDropDown = s->ColumnSizeWithDropDown;
    FColumns.Assign(&s->FColumns);
    HeaderColor = s->HeaderColor;
    HeaderColorTo = s->HeaderColorTo;
    HeaderHeight = s->HeaderHeight;
    FHeaderFont.Assign(&s->FHeaderFont);
    LookupColumn = s->LookupColumn;
    SelectionTextColor = s->SelectionTextColor;
    FItems.Assign(&s->FItems);
    FItemIndex = s->FItemIndex;
}

// The match is exact and case-sensitive on LookupColumn. The first match wins, and -1 means none.
int TExMultiColumnDropDown::GetItemIndex(const String& Value) const {
    // An item without a lookup string counts as empty.
    for (int i = 0; i < FItems.Count(); ++i)
        if (FItems.Items(i)->TextAt(LookupColumn) == Value) return i;
    return -1;
}

// Indexes at or past the count are ignored. A negative index empties the text. The text is set
// with FCompleting raised, which is the flag that Change and the type-ahead helpers receive.
void TExMultiColumnDropDown::SetItemIndex(int Value) {
    if (Value >= FItems.Count()) return;
    FItemIndex = Value;
    const String text = Value >= 0 ? FItems.Items(Value)->TextAt(LookupColumn) : String();
    WithFlagRaised(FCompleting, [&] { SetTextValue(text); });
}

// Rebuilds the lookup texts from LookupColumn. With no lookup column or no items, the old list
// stays as it is. Loaded calls this.
void TExMultiColumnDropDown::EndUpdate() {
    if (LookupColumn < 0 || FItems.Count() == 0) return;
    FLookupItems.Clear();
    for (int i = 0; i < FItems.Count(); ++i) FLookupItems.Add(FItems.Items(i)->TextAt(LookupColumn));
}

// Each Select method steps FItemIndex with StepLookup and applies the result through SetItemIndex.
#define LOOKUP_STEP(Name, Step)                                                         \
    void TExMultiColumnDropDown::Name() {                                               \
        StepLookup(TLookupStep::Step, FItemIndex, FItems.Count(), [this](int i) { SetItemIndex(i); }); \
    }
LOOKUP_STEP(SelectFirst, First)
LOOKUP_STEP(SelectLast, Last)
LOOKUP_STEP(SelectNext, Next)
LOOKUP_STEP(SelectPrevious, Previous)
LOOKUP_STEP(SelectNextPage, NextPage)
LOOKUP_STEP(SelectPreviousPage, PreviousPage)
#undef LOOKUP_STEP

void TExMultiColumnDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
    switch (Value) {
    case scOffice2007:
        LineColor = 0xF1EDEB, FixedLineColor = 0xD1BBA4;
        SetSelectionColor(0x5EC1F1);
        break;
    case scWindowsVista:
    case scWindows7:
        SetSelectionColor(0xEACAB6);
        LineColor = 0xECECF0, FixedLineColor = 0xD4D2D1;
        break;
    case scCustom: break;
    }
    TExCustomDropDown::SetSelectionColorStyle(Value);
}

// The base class styles first. tsCustom and values outside the table change nothing more. The
// table's line colours are applied after SetSelectionColorStyle, so they replace the lines that
// the selection style sets. SelectionTextColor is set for every styled look.
void TExMultiColumnDropDown::SetComponentStyle(TGPKStyle AStyle) {
    TExCustomDropDown::SetComponentStyle(AStyle);
    if (AStyle == tsCustom || AStyle < 0 || AStyle >= TGPKStyle(std::size(ListLooks))) return;
    const TListLook& l = ListLooks[AStyle];
    HeaderColor = l.Header;
    HeaderColorTo = l.HeaderTo;
    FHeaderFont.SetColor(l.HeaderFont);
    SetSelectionColorStyle(l.Selection);
    LineColor = l.Lines;
    FixedLineColor = l.FixedLines;
    if (l.SelectionColor != clNone) {
        SetSelectionColor(l.SelectionColor);
        SetSelectionColorTo(l.SelectionColor);
    }
    SelectionTextColor = l.SelectionText;
}

// ---------------------------------------------------------------------------
// The pop-up
// ---------------------------------------------------------------------------
void TExMultiColumnDropDown::CreateDropDownForm() {
    TExCustomDropDown::CreateDropDownForm();
    if (!FDropDownForm || FExColGrid) return;
    FExColGrid = new TExColGrid(this);
    FExColGrid->SetParent(FDropDownForm);
    FExColGrid->SetOwnerDropDown(this);
    FExColGrid->SetBounds(0, 0, FExColGrid->Width(), 180);
    FExColGrid->SetColor(DropDownColor());
    FExColGrid->SetDoubleBuffered(true);
    SetControl(FExColGrid);
    // The list takes the keys while the pop-up is open.
    FFocusControl = FExColGrid;
}

// FShowing stays raised until DoShowDropDown ends, so the row changes made while loading and
// positioning the grid do not alter the item. Both handlers are installed anew at each opening.
// FOldItemIndex keeps the index to restore when the pop-up is cancelled.
void TExMultiColumnDropDown::DoBeforeDropDown() {
    TExCustomDropDown::DoBeforeDropDown();
    if (!FExColGrid) return;
    // A click elsewhere accepts the row reached.
    FDropDownForm->SetCancelOnDeActivate(false);
    FShowing = true;
    TExColGrid& g = *FExColGrid;
    g.LoadItems(this);
    TGridOptions o = g.Options();
    o.Include(goThumbTracking);
    g.SetOptions(o);
    g.SetColor(DropDownColor());
    g.OnSelectCell = [this](TObject*, int, int ARow, bool&) {
        if (FExColGrid->MouseWheelSelection() || FShowing) return;
        // The header takes row 0, so grid row ARow is item ARow - 1.
        SetItemIndex(ARow - 1);
    };
    // The grid's row is committed only if a key or click confirmed it. The pop-up then closes
    // without cancelling, and the drop-down's own OnSelect is raised.
    g.OnSelect = [this](TObject*) {
        if (FExColGrid->ConfirmSelection()) SetItemIndex(FExColGrid->Row() - 1);
        DoHideDropDown(false);
        if (OnSelect) OnSelect(this);
    };
    // Example: with no item selected, FItemIndex -1 gives max(0, 1) = 1, the first data row.
    if (g.RowCount() > g.FixedRows()) g.SetRow(std::max(FItemIndex + 1, g.FixedRows()));
    FOldItemIndex = FItemIndex;
}

void TExMultiColumnDropDown::AdjustDropDownHeight(int& Height) {
    // Called with the intended pop-up height, which is trimmed so that only whole rows show.
    Height = WholeRowsHeight(Height, StripsHeight(*this), HeaderHeight, DropDownRowHeight);
}

// Once the pop-up is down, the columns are stretched and the current item's row is selected. A
// cell rectangle at or before the origin is taken as the row being out of view, so the grid
// scrolls to show it at the bottom. Example: row 30 with 8 visible rows gives a top row of 23.
void TExMultiColumnDropDown::DoShowDropDown() {
    TExCustomDropDown::DoShowDropDown();
    if (DroppedDown() && FExColGrid) {
        StretchColumns();
        TExColGrid& g = *FExColGrid;
        if (g.RowCount() > 1) {
            const int row = std::max(FItemIndex + 1, 1);
            g.SetRow(row);
            const TRect r = g.CellRect(0, row);
            if (r.Left <= 0 && r.Top <= 0) g.SetTopRow(std::max(1, row - g.VisibleRowCount() + 1));
        }
    }
    // From here on, the user's row changes update the item through OnSelectCell.
    FShowing = false;
}

void TExMultiColumnDropDown::PlaceDropDownControl() {
    // The grid is set as the pop-up's control again before the base class places it.
    if (FExColGrid) SetControl(FExColGrid);
    TExCustomDropDown::PlaceDropDownControl();
}

void TExMultiColumnDropDown::UpdateDropDownSize() {
    TExCustomDropDown::UpdateDropDownSize();
    // Only with DropDownAutoWidth on: the pop-up is made wide enough for the grid's columns and
    // scroll bar.
    if (!DropDownAutoWidth || !FDropDownForm || !FExColGrid) return;
    FitPopupToGrid(*FDropDownForm, *FExColGrid, FExColGrid->GetColumnsWidth(), DropDownBorderWidth());
}

void TExMultiColumnDropDown::StretchColumns() {
    // Called after showing and on each pop-up resize, and only when ColumnSizeWithDropDown is on.
    if (ColumnSizeWithDropDown && FExColGrid && FDropDownForm)
        StretchGridColumns(*FExColGrid, FColumns, FDropDownForm->Width());
}

void TExMultiColumnDropDown::Loaded() {
    TExCustomDropDown::Loaded();
    EndUpdate();
}

void TExMultiColumnDropDown::FormSizing() {
    TExCustomDropDown::FormSizing();
    StretchColumns();
}

void TExMultiColumnDropDown::DoHideDropDown(bool Cancelled) {
    // When no pop-up is showing, there is no grid row to commit or restore.
    if (!FDropDownForm || !FDropDownForm->Visible()) {
        TExCustomDropDown::DoHideDropDown(Cancelled);
        return;
    }
    TExCustomDropDown::DoHideDropDown(Cancelled);
    // Cancelling restores the item that was current when the pop-up opened.
    if (Cancelled) {
        SetItemIndex(FOldItemIndex);
        return;
    }
    // A confirmed row is committed, and the resulting index becomes the baseline for the next
    // cancel.
    if (FExColGrid && FExColGrid->ConfirmSelection()) SetItemIndex(FExColGrid->Row() - 1);
    FOldItemIndex = FItemIndex;
}

void TExMultiColumnDropDown::WheelDown() {
    TExCustomDropDown::WheelDown();
    // The wheel over the closed edit steps the item as well.
    SelectNext();
}

void TExMultiColumnDropDown::WheelUp() {
    TExCustomDropDown::WheelUp();
    SelectPrevious();
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------
bool TExMultiColumnDropDown::StaysInGrid(Word Key) const {
    return GetKeyState(VK_MENU) >= 0 && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN);
}

void TExMultiColumnDropDown::ControlKeyDown(Word& Key, TShiftState Shift) {
    if (StaysInGrid(Key)) return;
    // Return accepts the grid's row and Escape cancels it.
    if (Key == VK_RETURN) {
        DoHideDropDown(false);
        return;
    }
    if (Key == VK_ESCAPE) {
        DoHideDropDown(true);
        return;
    }
    TExCustomDropDown::ControlKeyDown(Key, Shift);
}

void TExMultiColumnDropDown::ControlKeyUp(Word& Key, TShiftState Shift) {
    if (StaysInGrid(Key)) return;
    TExCustomDropDown::ControlKeyUp(Key, Shift);
}

// Returns the first item whose lookup string begins with Entry, ignoring case through
// AnsiUpperCase unless CaseSensitive is set. An empty Entry matches the first item, and an item
// shorter than Entry never matches.
int TExMultiColumnDropDown::SearchLookup(const String& Entry) const {
    const String key = CaseSensitive ? Entry : AnsiUpperCase(Entry);
    for (int i = 0; i < FItems.Count(); ++i) {
        const String s = FItems.Items(i)->TextAt(LookupColumn);
        if ((CaseSensitive ? s : AnsiUpperCase(s)).compare(0, key.size(), key) == 0) return i;
    }
    return -1;
}

// Shows the found item's text and selects the part not yet typed. Example: with "ab" typed and
// "abcde" found, SelStart is 2 and SelLength is 3, so "cde" is selected. The grid scrolls only
// when the row is outside the visible rows.
void TExMultiColumnDropDown::ShowFound(int Index, int Selected) {
    FItemIndex = Index;
    const String s = FItems.Items(Index)->TextAt(LookupColumn);
    WithFlagRaised(FCompleting, [&] { SetTextValue(s); });
    SetSelStart(Selected);
    SetSelLength(int(s.size()) - Selected);
    if (!FExColGrid) return;
    TExColGrid& g = *FExColGrid;
    const int row = Index + g.FixedRows();
    if (row >= g.TopRow() + g.VisibleRowCount() || row < g.TopRow()) g.SetTopRow(row);
    g.SetRow(row);
    g.SetCol(0);
}

// Characters typed while the list has focus build FLookupEntry. Return or Escape without Alt, or a
// grid in edit mode, resets the entry. Tab is searched but never appended.
void TExMultiColumnDropDown::ControlKeyPress(Char& Key) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (((Key == VK_RETURN || Key == VK_ESCAPE) && !alt) || (FExColGrid && FExColGrid->EditorMode())) {
        FLookupEntry.clear();
        return;
    }
    if (Key == VK_BACK) {
        EraseLookupEntry(*this, FLookupEntry, FCompleting);
        return;
    }
    if (Key != VK_TAB) FLookupEntry += Key;
    int i = SearchLookup(FLookupEntry);
    if (i >= 0) {
        ShowFound(i, int(FLookupEntry.size()));
        return;
    }
    // The entry continues no item: the character may begin one by itself.
    i = SearchLookup(String(1, Key));
    if (i >= 0) {
        FLookupEntry = String(1, Key);
        // Selected is the full length here, so nothing is selected and the caret sits at the end
        // of the found text.
        ShowFound(i, int(FItems.Items(i)->TextAt(LookupColumn).size()));
    } else {
        FLookupEntry.clear();
    }
}

void TExMultiColumnDropDown::Change() {
    FPending.Pending = false;
    TExCustomDropDown::Change();
    // The completion runs over FLookupItems, the texts rebuilt by EndUpdate, with MatchCase
    // deciding case.
    const int i = FPending.Complete(
        *this, FWorkMode, FCompleting, FLookupItems.Count(), [&](int i) { return FLookupItems[i]; }, MatchCase);
    // The lookup texts may outlive the items (they are rebuilt only by
    // EndUpdate): a completion names an item only while there is one.
    if (i >= 0 && i < FItems.Count()) FItemIndex = i;
}

void TExMultiColumnDropDown::KeyUp(Word& Key, TShiftState Shift) {
    TExCustomDropDown::KeyUp(Key, Shift);
    // A selection that is still pending is applied after the key is released.
    FPending.Apply(*this, [this](int i) { SetItemIndex(i); });
}

void TExMultiColumnDropDown::KeyDown(Word& Key, TShiftState Shift) {
    // Without a lookup column or items, there is nothing to type ahead against.
    if (LookupColumn < 0 || FItems.Count() == 0) {
        TExCustomDropDown::KeyDown(Key, Shift);
        return;
    }
    // Copied because the base handler may change Key.
    const Word k = Key;
    auto listed = [&] { return IndexOfAnyCase(FLookupItems, GetText()); };
    TypeAheadKeyDown(k, FWorkMode, listed, [&](int i) {
        WithFlagRaised(FCompleting, [&] { SetTextValue(FLookupItems[i]); });
        SetItemIndex(i);
        Change();
    });
    TExCustomDropDown::KeyDown(Key, Shift);
    // Escape resets the item to where the text stands in the lookup list, ignoring case. Text that
    // is not listed gives -1, which also empties the text.
    if (k == VK_ESCAPE) SetItemIndex(listed());
}

void TExMultiColumnDropDown::KeyPress(Char& Key) {
    // With ReturnIsTab, Return is swallowed and the base class never sees it.
    if (Key == VK_RETURN && ReturnIsTab()) {
        Key = 0;
        return;
    }
    TExCustomDropDown::KeyPress(Key);
}

void TExMultiColumnDropDown::WMKeyDown(TWMKey& Message) {
    // Read before the base handler runs. Navigation then steps the item unless the edit is
    // disabled or Alt is held. Home and End step only when the editor is off, so in editable text
    // they still move the caret.
    const Word key = Message.CharCode();
    TExCustomDropDown::WMKeyDown(Message);
    if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
    switch (key) {
    case VK_PRIOR: SelectPreviousPage(); break;
    case VK_NEXT: SelectNextPage(); break;
    case VK_UP: SelectPrevious(); break;
    case VK_DOWN: SelectNext(); break;
    case VK_END:
        if (!EditorEnabled()) SelectLast();
        break;
    case VK_HOME:
        if (!EditorEnabled()) SelectFirst();
        break;
    default: break;
    }
}

}  // namespace ExMultiColumnDropDown
