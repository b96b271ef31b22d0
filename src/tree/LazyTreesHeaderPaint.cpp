// Painting the header band: the background, then one cell per visible
// column with its face (themed, or the classic edges of the header's
// style), its caption shortened to the cell, and the sort arrow of the sort
// column; columns drawn by their owner are handed to OnHeaderDraw.

#include "tree/LazyTrees_p.h"

#include "framework/Themes.h"
#include "tree/LazyTrees.Utils.h"

#include <algorithm>

namespace {

// Classic faces by header style: normal, pressed and (plates only) hot.
struct TFaceEdges {
    unsigned NormalEdge, NormalFlags, PressedEdge, PressedFlags, HotEdge, HotFlags;
};
constexpr TFaceEdges FaceEdges[] = {
    // hsThickButtons
    {EDGE_RAISED, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_SOFT | BF_ADJUST, EDGE_RAISED,
     BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST | BF_FLAT, 0, 0},
    // hsFlatButtons
    {BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST, BDR_SUNKENOUTER,
     BF_RECT | BF_MIDDLE | BF_ADJUST, 0, 0},
    // hsPlates
    {BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST,
     BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST},
};

// The utility pictures: the drop marks pointing at the left and the right edge, then the sort
// arrows, classic and themed.
constexpr int DropMarkLeftImage = 0, DropMarkRightImage = 1;
int SortArrowImage(TSortDirection Direction, bool Themed) {
    return Direction == sdAscending ? (Themed ? 5 : 3) : (Themed ? 4 : 2);
}

void AdvancedDraw(TLTHeader* Header, TBaseLazyTree::THeaderPaintInfo& Info,
                  TBaseLazyTree::THeaderPaintElements Elements) {
    TCanvas& Canvas = *Info.TargetCanvas;
    TFont Font;
    Font.Assign(&Canvas.Font());
    const TColor Brush = Canvas.Brush().Color(), Pen = Canvas.Pen().Color();
    Header->Treeview()->DoAdvancedHeaderDraw(Info, Elements);
    Canvas.SetFont(Font);
    Canvas.Brush().SetColor(Brush);
    Canvas.Pen().SetColor(Pen);
}

}  // namespace

void TBaseLazyTree::DoHeaderDraw(TCanvas& Canvas, TLazyTreeColumn* Column, const TRect& R, bool Hover, bool Pressed,
                                 TLTDropMarkMode DropMark) {
    if (OnHeaderDraw) OnHeaderDraw(FHeader.get(), &Canvas, Column, R, Hover, Pressed, DropMark);
}

void TBaseLazyTree::DoHeaderDrawQueryElements(THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements) {
    if (OnHeaderDrawQueryElements) OnHeaderDrawQueryElements(FHeader.get(), PaintInfo, Elements);
}

void TBaseLazyTree::DoAdvancedHeaderDraw(THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements) {
    if (OnAdvancedHeaderDraw) OnAdvancedHeaderDraw(FHeader.get(), PaintInfo, Elements);
}

void TLazyTreeColumn::SetStyle(TLazyTreeColumnStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    ReportChange();
}

void TLazyTreeColumns::PaintHeader(TCanvas& Frame, TRect R, int ScrollX, int FixedX) {
    const int Width = R.Right - R.Left, Height = R.Bottom - R.Top;
    if (Width <= 0 || Height <= 0) return;
    FHeaderBitmap.SetSize(Width, Height);
    const int Fixed = GetVisibleFixedWidth();
    // Left to right the fixed columns go first and the scrolling ones after them; right to left
    // (FixedX > 0) the band's ground and the scrolling columns first, the fixed ones over them.
    auto PaintFixed = [&] {
        if (Fixed >= 1)
            PaintHeader(FHeaderBitmap.Canvas(), TRect{0, 0, std::min(Width, Fixed), Height}, TPoint{FixedX, 0});
    };
    if (FixedX == 0) PaintFixed();
    const int Start = FixedX == 0 ? Fixed : 0;
    PaintHeader(FHeaderBitmap.Canvas(), TRect{Start - ScrollX, 0, Width + Start - ScrollX, Height}, TPoint{Start, 0});
    if (FixedX != 0) PaintFixed();
    Frame.CopyRect(R, FHeaderBitmap.Canvas(), TRect{0, 0, Width, Height});
}

// The application draws the elements it names itself, with the canvas as it found it.
bool TLazyTreeColumns::AdvancedHeaderDraw() const {
    const TBaseLazyTree* T = FHeader->Treeview();
    return FHeader->Options.Contains(hoOwnerDraw) && T->OnAdvancedHeaderDraw && T->OnHeaderDrawQueryElements;
}


void TLazyTreeColumns::PaintHeader(TCanvas& Canvas, TRect R, TPoint Target) {
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    TBaseLazyTree* T = FHeader->Treeview();
    const int Height = FHeader->Height();
    Canvas.SetFont(FHeader->Font());
    const TRect Background{Target.X, Target.Y, Target.X + R.Right - R.Left, Target.Y + Height};
    TBaseLazyTree::THeaderPaintElements Elements;
    TBaseLazyTree::THeaderPaintInfo Info;
    Info.TargetCanvas = &Canvas;
    Info.PaintRectangle = R;
    if (AdvancedHeaderDraw()) T->DoHeaderDrawQueryElements(Info, Elements);
    HTHEME Theme = T->TreeStates().Contains(tsUseThemes) ? OpenThemeData(T, u"HEADER") : HTHEME(0);
    if (Elements.Contains(TBaseLazyTree::hpeBackground)) {
        AdvancedDraw(FHeader, Info, {TBaseLazyTree::hpeBackground});
    } else if (Theme) {
        DrawThemeBackground(Theme, Canvas, HP_HEADERITEM, 1, Background);
    } else {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(FHeader->Background());
        Canvas.FillRect(Background);
    }
    if (Theme) CloseThemeData(Theme);
    TRect Part{std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, TotalWidth()), std::min(R.Bottom, Height)};
    if (Part.Right <= Part.Left) return;
    TColumnIndex First = ColumnFromPosition(TPoint{Part.Left, 0}, false);
    if (First < 0) return;
    // R may start left of the canvas (right to left a narrow canvas hugs the band's right edge).
    const int RightLimit = Target.X + (Part.Right - R.Left);
    TRegion Saved;
    const bool HadClip = Canvas.GetClipRgn(Saved);
    for (Cardinal P = Items(First)->FPosition; P < FPositionToIndex.size(); ++P) {
        TLazyTreeColumn& Column = *Items(FPositionToIndex[P]);
        if (!Column.FOptions.Contains(coVisible)) continue;
        const int Left = Column.FLeft + Target.X - R.Left;
        if (Left >= RightLimit) break;
        const TRect Cell{Left, Target.Y, Left + Column.FWidth, Target.Y + Height};
        Canvas.IntersectClipRect(std::max(Cell.Left, Target.X), Cell.Top, std::min(Cell.Right, RightLimit), Cell.Bottom);
        PaintCell(Canvas, Column, Cell);
        Canvas.SelectClipRgn(HadClip ? &Saved : nullptr);
    }
}

namespace {

using THeaderInfo = TBaseLazyTree::THeaderPaintInfo;

// Where a dragged column would drop, marked on the target's edge.
TBaseLazyTree::TLTDropMarkMode CellDropMark(TLTColumnOptions Options, TColumnIndex Index, TColumnIndex DropTarget,
                                            TColumnIndex DragIndex, bool DropBefore) {
    if (!(Options.Contains(coShowDropMark) && Index == DropTarget && Index != DragIndex)) return TBaseLazyTree::dmmNone;
    return DropBefore ? TBaseLazyTree::dmmLeft : TBaseLazyTree::dmmRight;
}

// How a header cell stands before it is laid out: hovered, pressed, enabled, sorted, its border and drop mark.
THeaderInfo CellLook(TLTHeader& Header, TCanvas& Canvas, TLazyTreeColumn& Column, const TRect& Cell,
                     TLTColumnOptions Options, bool HoverColumn, bool Pressed,
                     TBaseLazyTree::TLTDropMarkMode DropMark) {
    THeaderInfo Info;
    Info.TargetCanvas = &Canvas;
    Info.Column = &Column;
    Info.PaintRectangle = Cell;
    Info.IsHoverIndex = HoverColumn && Header.Options.Contains(hoHotTrack) && Options.Contains(coEnabled);
    Info.IsDownIndex = Pressed;
    Info.IsEnabled = Options.Contains(coEnabled) && Header.Treeview()->Enabled();
    Info.ShowSortGlyph = Column.Index() == Header.SortColumn && Header.Options.Contains(hoShowSortGlyphs);
    Info.ShowRightBorder = Header.Style() == hsThickButtons || !Header.Options.Contains(hoAutoResize);
    Info.DropMark = DropMark;
    return Info;
}

// The classic face: the edges of the header's style, pressed, hot (plates only) or normal. The last column of
// an auto-resized header leaves its right border to the tree's frame.
void PaintClassicFace(TLTHeader& Header, TCanvas& Canvas, TColumnIndex Index, const THeaderInfo& Look,
                      TLTColumnOptions Options) {
    TRect Face = Look.PaintRectangle;
    const TFaceEdges& E = FaceEdges[Header.Style()];
    const unsigned RightBorder = Index < Header.Columns().Count() - 1 || Header.Style() == hsThickButtons ||
                                         !Header.Options.Contains(hoAutoResize)
                                     ? BF_RIGHT
                                     : 0;
    Canvas.Brush().SetColor(Header.Background());
    if (Look.IsDownIndex) Canvas.DrawEdge(Face, E.PressedEdge, E.PressedFlags);
    else if (Header.Style() == hsPlates && Look.IsHoverIndex && Options.Contains(coAllowClick) && Look.IsEnabled)
        Canvas.DrawEdge(Face, E.HotEdge, E.HotFlags | RightBorder);
    else Canvas.DrawEdge(Face, E.NormalEdge, E.NormalFlags | RightBorder);
}

// The cell's face: the application's own background, the theme's or the classic edges. Whether the tree uses
// a theme (its hot captions keep their colour then).
bool PaintCellFace(TLTHeader& Header, TCanvas& Canvas, TColumnIndex Index, const THeaderInfo& Look,
                   THeaderInfo& Info, TLTColumnOptions Options, bool BackgroundTaken) {
    TBaseLazyTree* T = Header.Treeview();
    TRect Face = Look.PaintRectangle;
    HTHEME Theme = T->TreeStates().Contains(tsUseThemes) ? OpenThemeData(T, u"HEADER") : HTHEME(0);
    if (BackgroundTaken) {
        AdvancedDraw(&Header, Info, {TBaseLazyTree::hpeBackground});
        if (Theme) CloseThemeData(Theme);
    } else if (Theme) {
        DrawThemeBackground(Theme, Canvas, HP_HEADERITEM, Look.IsDownIndex ? 3 : Look.IsHoverIndex ? 2 : 1, Face);
        CloseThemeData(Theme);
    } else {
        PaintClassicFace(Header, Canvas, Index, Look, Options);
    }
    return Theme != HTHEME(0);
}

// The caption's drawing format: its alignment (turned for right-to-left reading), one centred line unless
// the caption wraps.
unsigned CellTextFormat(const TLazyTreeColumn& Column, TLTColumnOptions Options) {
    TAlignment Alignment =
        Column.Options().Contains(coUseCaptionAlignment) ? Column.CaptionAlignment() : Column.Alignment();
    if (Column.UseRightToLeftReading()) Alignment = ChangeBiDiModeAlignment(Alignment);
    unsigned Format = DT_NOPREFIX | (Options.Contains(coWrapCaption) ? 0u : DT_SINGLELINE | DT_VCENTER);
    if (Column.UseRightToLeftReading()) Format |= DT_RTLREADING;
    Format |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
    return Format;
}

// Glyph, caption and sort arrow inside the cell less 2 pixels, one pixel down and right while pressed.
void LayOutCell(TLTHeader& Header, TCanvas& Canvas, TLazyTreeColumn& Column, const TRect& Cell, const THeaderInfo& Look,
                unsigned Format, THeaderInfo& Info, TSize& SortSize) {
    const TRect Client{Cell.Left + 2, Cell.Top + 2, Cell.Right - 2, Cell.Bottom - 2};
    Info.ShowHeaderGlyph =
        Header.Options.Contains(hoShowImages) && ((Header.Images() && Column.ImageIndex() >= 0) || Column.CheckBox());
    TRect Text;
    TPoint SortPos, GlyphPos;
    Column.LayOutHeaderCell(Canvas, Client, Format, Text, SortSize, SortPos, GlyphPos, Look.ShowSortGlyph,
                            Info.ShowHeaderGlyph);
    if (Look.IsDownIndex) {
        OffsetRect(Text, 1, 1);
        SortPos.X += 1;
        SortPos.Y += 1;
        GlyphPos.X += 1;
        GlyphPos.Y += 1;
    }
    Info.TextRectangle = Text;
    Info.SortGlyphPos = SortPos;
    Info.GlyphPos = GlyphPos;
}

// The sort arrow: the theme's own in the explorer look, else a utility picture.
void PaintSortArrow(TLTHeader& Header, TCanvas& Canvas, TPoint SortPos, TSize SortSize) {
    TBaseLazyTree* T = Header.Treeview();
    HTHEME Explorer = T->TreeStates().Contains(tsUseExplorerTheme) ? OpenThemeData(T, u"HEADER") : HTHEME(0);
    if (Explorer) {
        DrawThemeBackground(Explorer, Canvas, HP_HEADERSORTARROW,
                            Header.SortDirection == sdAscending ? HSAS_SORTEDUP : HSAS_SORTEDDOWN,
                            TRect{SortPos.X, SortPos.Y, SortPos.X + SortSize.cx, SortPos.Y + SortSize.cy});
        CloseThemeData(Explorer);
    } else {
        UtilityImageList()->Draw(Canvas, SortPos.X, SortPos.Y,
                                 SortArrowImage(Header.SortDirection, T->TreeStates().Contains(tsUseThemes)));
    }
}

void PaintDropMark(TCanvas& Canvas, const TRect& Cell, TBaseLazyTree::TLTDropMarkMode DropMark) {
    TImageList& Utilities = *UtilityImageList();
    const bool Left = DropMark == TBaseLazyTree::dmmLeft;
    Utilities.Draw(Canvas, Left ? Cell.Left : Cell.Right - 16, (Cell.Top + Cell.Bottom - Utilities.Height()) / 2,
                   Left ? DropMarkLeftImage : DropMarkRightImage);
}

}  // namespace

// The header glyph: the column's check box in the tree's check pictures, or its picture of the header's images.
void TLazyTreeColumns::PaintCellGlyph(TCanvas& Canvas, TLazyTreeColumn& Column, TPoint GlyphPos, bool Enabled) {
    const TSize Glyph = Column.GlyphSize();
    if (Column.FCheckBox)
        FHeader->Treeview()->DrawCheckImage(Canvas, Column.FCheckType, Column.FCheckState, Enabled, false, GlyphPos.X,
                                            GlyphPos.Y);
    else FHeader->Images()->Draw(Canvas, GlyphPos.X, GlyphPos.Y, Column.FImageIndex, Enabled);
    Column.FHasImage = true;
    Column.FImageRect = TRect{GlyphPos.X, GlyphPos.Y, GlyphPos.X + Glyph.cx, GlyphPos.Y + Glyph.cy};
}

void TLazyTreeColumns::PaintCell(TCanvas& Canvas, TLazyTreeColumn& Column, const TRect& Cell) {
    using TB = TBaseLazyTree;
    TB* T = FHeader->Treeview();
    const TColumnIndex Index = Column.Index();
    const TLTColumnOptions Options = Column.FOptions;
    // Read before the application's handlers, which may change the info they are handed.
    const THeaderInfo Look =
        CellLook(*FHeader, Canvas, Column, Cell, Options, Index == FHoverIndex, Index == FDownIndex && !FCheckBoxHit,
                 CellDropMark(Options, Index, FDropTarget, FDragIndex, FDropBefore));
    const bool Advanced = AdvancedHeaderDraw();
    if (!Advanced && Column.FStyle == TLazyTreeColumn::vsOwnerDraw && FHeader->Options.Contains(hoOwnerDraw) &&
        T->OnHeaderDraw) {
        T->DoHeaderDraw(Canvas, &Column, Cell, Look.IsHoverIndex, Look.IsDownIndex, Look.DropMark);
        return;
    }
    THeaderInfo Info = Look;
    TB::THeaderPaintElements Elements;
    if (Advanced) T->DoHeaderDrawQueryElements(Info, Elements);
    // The application draws the elements it asked for after the rest; the background it asked for is the face.
    const TB::THeaderPaintElements Taken = Elements - TB::THeaderPaintElements{TB::hpeBackground};
    const bool Themed =
        PaintCellFace(*FHeader, Canvas, Index, Look, Info, Options, Elements.Contains(TB::hpeBackground));
    const unsigned Format = CellTextFormat(Column, Options);
    TSize SortSize;
    LayOutCell(*FHeader, Canvas, Column, Cell, Look, Format, Info, SortSize);
    Column.FHasImage = false;
    // The glyph gives way to a sort arrow that overlaps it.
    if (!Taken.Contains(TB::hpeHeaderGlyph) && Info.ShowHeaderGlyph &&
        (!Look.ShowSortGlyph || Info.SortGlyphPos.X >= Info.GlyphPos.X + Column.GlyphSize().cx))
        PaintCellGlyph(Canvas, Column, Info.GlyphPos, Look.IsEnabled);
    const String Caption = Column.GetText();
    if (!Taken.Contains(TB::hpeText) && !Caption.empty())
        DrawHeaderCaption(Canvas, Options.Contains(coWrapCaption) ? Column.FCaptionText : Caption, Info.TextRectangle,
                          Look.IsEnabled, Look.IsHoverIndex && FHeader->Options.Contains(hoHotTrack) && !Themed, Format);
    if (!Taken.Contains(TB::hpeSortGlyph) && Look.ShowSortGlyph)
        PaintSortArrow(*FHeader, Canvas, Info.SortGlyphPos, SortSize);
    if (!Taken.Contains(TB::hpeDropMark) && Look.DropMark != TB::dmmNone) PaintDropMark(Canvas, Cell, Look.DropMark);
    if (!Taken.Empty()) AdvancedDraw(FHeader, Info, Taken);
}

void TLazyTreeColumns::DrawHeaderCaption(TCanvas& Canvas, const String& Caption, TRect Bounds, bool Enabled,
                                         bool Hot, unsigned DrawFormat) {
    TBaseLazyTree* T = FHeader->Treeview();
    String Shown = Caption;
    if (Canvas.TextWidth(Caption) > Bounds.Right - Bounds.Left)
        Shown = ShortenToWidth(Canvas, Caption, Bounds.Right - Bounds.Left, 0);
    Canvas.Brush().SetStyle(bsClear);
    if (Enabled) {
        Canvas.Font().SetColor(Hot ? T->Colors().GetColor(TLTColors::HeaderHotColor) : FHeader->Font().Color());
        Canvas.DrawText(Shown, Bounds, DrawFormat);
    } else {
        TRect Shifted = Bounds;
        OffsetRect(Shifted, 1, 1);
        Canvas.Font().SetColor(clBtnHighlight);
        Canvas.DrawText(Shown, Shifted, DrawFormat);
        Canvas.Font().SetColor(clBtnShadow);
        Canvas.DrawText(Shown, Bounds, DrawFormat);
    }
    Canvas.Brush().SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// Column glyphs, check boxes and the layout of a header cell
// ---------------------------------------------------------------------------

void TLazyTreeColumn::SetCheckBox(bool Value) {
    if (Value == FCheckBox) return;
    FCheckBox = Value;
    ReportChange();
}

void TLazyTreeColumn::SetCheckType(TCheckType Value) {
    if (Value == FCheckType) return;
    FCheckType = Value;
    ReportChange();
}

void TLazyTreeColumn::SetCheckState(TCheckState Value) {
    if (Value == FCheckState) return;
    FCheckState = Value;
    ReportChange();
}

void TLTHeader::SetImages(TImageList* Value) {
    if (Value == FImages) return;
    FImages = Value;
    if (Value) Value->FreeNotification(FOwner);
    if (!FOwner->IsDestroying()) Invalidate();
}

// A check-box column takes the tree's check pictures, the others the header's images.
TSize TLazyTreeColumn::GlyphSize() const {
    TBaseLazyTree* T = Tree();
    if (FCheckBox && T) return TSize{T->CheckImageSize(), T->CheckImageSize()};
    TImageList* Images = T ? T->Header().Images() : nullptr;
    return Images ? TSize{Images->Width(), Images->Height()} : TSize{};
}

namespace {

// The explorer look's sort arrow has the theme's size, the others are utility pictures.
TSize SortArrowSize(TBaseLazyTree* Owner, TCanvas& Canvas) {
    TSize Size{};
    HTHEME Explorer =
        Owner && Owner->TreeStates().Contains(tsUseExplorerTheme) ? OpenThemeData(Owner, u"HEADER") : HTHEME(0);
    if (!Explorer ||
        FAILED(GetThemePartSize(Explorer, &Canvas, HP_HEADERSORTARROW, HSAS_SORTEDUP, nullptr, TS_TRUE, Size)))
        Size = TSize{UtilityImageList()->Width(), UtilityImageList()->Height()};
    if (Explorer) CloseThemeData(Explorer);
    return Size;
}

// What a header cell's layout works from. Worked out wide: margin and spacing have no ceiling, and either end
// of int added to a position runs past it. Spacing follows an element only when it is there.
struct TCellLayoutInput {
    TLazyTreeColumn::TLTHeaderColumnLayout Layout;
    long long Margin, Spacing, Width;
    int Height;
    TSize Glyph, TextSize, SortSize;
    bool RightToLeft;
    // DT_LEFT (0), DT_CENTER or DT_RIGHT.
    int Alignment;
    long long GlyphGap() const { return Glyph.cx > 0 ? Spacing : 0; }
    long long TextGap() const { return TextSize.cx > 0 ? Spacing : 0; }
    long long SortGap() const { return SortSize.cx > 0 ? Spacing : 0; }
    bool Beside() const {
        return Layout == TLazyTreeColumn::blGlyphLeft || Layout == TLazyTreeColumn::blGlyphRight;
    }
};

// Where caption, glyph and sort arrow stand, relative to the cell's client rectangle.
struct TCellPlaces {
    long long TextX = 0, TextY = 0, GlyphX = 0, GlyphY = 0, SortX = 0;
};

// Glyph and caption side by side, centred in the height, or stacked and centred together.
void PlaceVertically(const TCellLayoutInput& In, TCellPlaces& At) {
    const int H = In.Height;
    if (In.Beside()) {
        At.GlyphY = (H - In.Glyph.cy) / 2;
        At.TextY = std::max(-5, (H - In.TextSize.cy) / 2);
    } else if (In.Layout == TLazyTreeColumn::blGlyphTop) {
        At.GlyphY = (H - (In.Glyph.cy + In.TextSize.cy + In.Spacing)) / 2;
        At.TextY = At.GlyphY + In.Glyph.cy + In.Spacing;
    } else {
        At.TextY = (H - (In.Glyph.cy + In.TextSize.cy + In.Spacing)) / 2;
        At.GlyphY = At.TextY + In.TextSize.cy + In.Spacing;
    }
}

// Right aligned: the sort arrow at the right margin, glyph and caption packed to its left. A right-to-left
// column puts the arrow before glyph and caption, at their left.
void PlaceFromRight(const TCellLayoutInput& In, TCellPlaces& At) {
    At.SortX = In.Width - In.Margin - In.SortSize.cx;
    const long long X = In.RightToLeft ? In.Width - In.Margin : At.SortX - In.SortGap();
    if (In.Layout == TLazyTreeColumn::blGlyphLeft) {
        At.TextX = X - In.TextSize.cx;
        At.GlyphX = At.TextX - In.GlyphGap() - In.Glyph.cx;
    } else if (In.Layout == TLazyTreeColumn::blGlyphRight) {
        At.GlyphX = X - In.Glyph.cx;
        At.TextX = At.GlyphX - In.TextGap() - In.TextSize.cx;
    } else {
        At.TextX = X - In.TextSize.cx;
        At.GlyphX = X - In.Glyph.cx;
    }
    if (In.RightToLeft) At.SortX = std::min(At.TextX - In.TextGap(), At.GlyphX - In.GlyphGap()) - In.SortSize.cx;
}

// Left aligned or centred: glyph and caption in layout order from the left margin (or centred), the sort
// arrow after them; a right-to-left column puts the arrow first.
void PlaceFromLeftOrCentre(const TCellLayoutInput& In, TCellPlaces& At) {
    const bool Centre = In.Alignment == DT_CENTER;
    long long X = In.Margin;
    if (In.RightToLeft && !Centre) {
        At.SortX = In.Margin;
        X += In.SortSize.cx + In.SortGap();
    }
    if (Centre)
        X = In.Beside() ? (In.Width - (In.Glyph.cx + (In.TextSize.cx > 0 ? In.GlyphGap() : 0) + In.TextSize.cx)) / 2
                        : (In.Width - In.TextSize.cx) / 2;
    if (In.Layout == TLazyTreeColumn::blGlyphLeft) {
        At.GlyphX = X;
        At.TextX = X + In.Glyph.cx + In.GlyphGap();
        At.SortX = At.TextX + In.TextSize.cx + In.TextGap();
    } else if (In.Layout == TLazyTreeColumn::blGlyphRight) {
        At.TextX = X;
        At.GlyphX = X + In.TextSize.cx + In.TextGap();
        At.SortX = At.GlyphX + In.Glyph.cx + In.GlyphGap();
    } else {
        At.TextX = X;
        At.GlyphX = Centre ? (In.Width - In.Glyph.cx) / 2 : X;
        At.SortX = std::max(At.TextX + In.TextSize.cx + In.TextGap(), At.GlyphX + In.Glyph.cx + In.GlyphGap());
    }
    if (In.RightToLeft && Centre) At.SortX = At.TextX - In.SortGap() - In.SortSize.cx;
    else if (In.RightToLeft) At.SortX = In.Margin;
}

// Everything kept inside the margins, the caption before the sort arrow and after a glyph on its left. The
// glyph of a column other than the main one (or a check box) stands 2 pixels further left. Returns the
// caption's right end.
long long KeepInsideCell(const TCellLayoutInput& In, bool ShowSortGlyph, bool ShowHeaderGlyph, bool GlyphLeftOf2,
                         TCellPlaces& At) {
    At.SortX = std::max(In.Margin, std::min(At.SortX, In.Width - In.Margin - In.SortSize.cx));
    const long long TextLimit = ShowSortGlyph && !In.RightToLeft ? At.SortX - In.Spacing : In.Width;
    if (ShowHeaderGlyph) {
        At.GlyphX = std::max(In.Margin, std::min(At.GlyphX, TextLimit - In.Glyph.cx));
        if (GlyphLeftOf2) At.GlyphX -= 2;
        if (In.Layout == TLazyTreeColumn::blGlyphLeft) At.TextX = std::max(At.TextX, At.GlyphX + In.Glyph.cx);
    }
    return std::max(At.TextX, std::min(At.TextX + In.TextSize.cx, TextLimit));
}

}  // namespace

// The caption's size in a W x H client; a wrapping caption is wrapped once, and the unwrapped text left by a
// layout without coWrapCaption is wrapped anew.
TSize TLazyTreeColumn::MeasureCaption(TCanvas& Canvas, int W, int H, unsigned DrawFormat) {
    const String Text = GetText();
    if (Text.empty()) return TSize{};
    if (FOptions.Contains(coWrapCaption)) {
        if (FCaptionText.empty() || FCaptionText == Text) FCaptionText = WrapToWidth(Canvas, Text, TRect{0, 0, W, H}, false);
        TRect Measured{0, 0, W, H};
        Canvas.DrawText(FCaptionText, Measured, (DrawFormat & ~unsigned(DT_SINGLELINE | DT_VCENTER)) | DT_CALCRECT);
        return TSize{Measured.Right - Measured.Left, Measured.Bottom - Measured.Top};
    }
    FCaptionText = Text;
    TSize TextSize = Canvas.TextExtent(Text);
    TextSize.cx += 2;
    return TextSize;
}

void TLazyTreeColumn::LayOutHeaderCell(TCanvas& Canvas, const TRect& Client, unsigned DrawFormat, TRect& TextBounds,
                                       TSize& SortGlyphSize, TPoint& SortGlyphPos, TPoint& GlyphPos,
                                       bool ShowSortGlyph, bool ShowHeaderGlyph) {
    const int W = PixelSum((long long)Client.Right - Client.Left), H = PixelSum((long long)Client.Bottom - Client.Top);
    const TSize Glyph = ShowHeaderGlyph ? GlyphSize() : TSize{};
    SortGlyphSize = ShowSortGlyph ? SortArrowSize(Tree(), Canvas) : TSize{};
    const TSize TextSize = MeasureCaption(Canvas, W, H, DrawFormat);
    const TCellLayoutInput In{FLayout, FMargin, FSpacing, W, H, Glyph, TextSize, SortGlyphSize,
                              UseRightToLeftReading(), int(DrawFormat & (DT_CENTER | DT_RIGHT))};
    TCellPlaces At;
    PlaceVertically(In, At);
    if (In.Alignment == DT_RIGHT) PlaceFromRight(In, At);
    else PlaceFromLeftOrCentre(In, At);
    TBaseLazyTree* T = Tree();
    const bool Main = T && Index() == T->Header().GetMainColumn();
    const long long TextRight = KeepInsideCell(In, ShowSortGlyph, ShowHeaderGlyph, !Main || FCheckBox, At);
    TextBounds = TRect{PixelSum(Client.Left + At.TextX), PixelSum(Client.Top + At.TextY),
                       PixelSum(Client.Left + TextRight), PixelSum(Client.Top + At.TextY + TextSize.cy)};
    GlyphPos = TPoint{PixelSum(Client.Left + At.GlyphX), PixelSum(Client.Top + At.GlyphY)};
    SortGlyphPos = TPoint{PixelSum(Client.Left + At.SortX), PixelSum(Client.Top + (H - SortGlyphSize.cy) / 2)};
}
