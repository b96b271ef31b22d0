// Painting: the shown rows from the scroll offset down, each with its tree
// lines, expand button, check box, state and normal images, selection,
// focus mark and the descendant's content; the empty-list message below.

#include "tree/LazyTrees_p.h"

#include "framework/ImgList.h"
#include "framework/Resources.h"
#include "framework/Themes.h"
#include "framework/Windows.h"
#include "tree/LazyTrees.Utils.h"

#include <algorithm>
#include <cmath>

namespace {

// Multiplies A by B and divides by C, rounding halves away from zero; a zero divisor gives 0. For
// 14 * 50 / 100 it adds 50 to 700 and yields 7; for -250 / 100 it subtracts 50 and yields -3.
int MulDivRound(int A, int B, int C) { return C == 0 ? 0 : (A * B + (A * B >= 0 ? C / 2 : -C / 2)) / C; }

// Rows alternating 01010101 and 10101010: a checkerboard.
const Byte DottedPattern[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
// All bits clear: PaintLinePattern paints the line colour wherever a bit is clear, so this pattern
// draws an unbroken line.
const Byte SolidPattern[16] = {};

// A remainder in 0..7 for negative values too: Mod8(-3) is 5, so pattern lookups wrap evenly on
// both sides of the origin.
int Mod8(int V) { return ((V % 8) + 8) % 8; }

// The shaded buttons: a 9-pixel box with rounded corners, shaded from white at the top to a
// light grey-blue at the bottom, its sign dark.
void PaintShadedButton(TBitmap& Bitmap, bool Plus) {
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(9, 9);
    TCanvas& C = Bitmap.Canvas();
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clWhite);
    C.FillRect(TRect{0, 0, 9, 9});
    // Rows 1 to 7 inside the frame get a gradient: Step grows by 8 per row, the red part falls
    // fastest and the blue part slowest, so row 7 (Step 48) is RGB(207, 219, 239).
    for (int Y = 1; Y < 8; ++Y) {
        const int Step = (Y - 1) * 8;
        C.Brush().SetColor(RGB(Byte(255 - Step), Byte(255 - Step * 3 / 4), Byte(255 - Step / 3)));
        C.FillRect(TRect{1, Y, 8, Y + 1});
    }
    // Four one-pixel strips along the edges stop short of the corners, which stay white and give
    // the box its rounded look.
    const TColor Frame = RGB(120, 152, 181);
    C.Brush().SetColor(Frame);
    C.FillRect(TRect{1, 0, 8, 1});
    C.FillRect(TRect{1, 8, 8, 9});
    C.FillRect(TRect{0, 1, 1, 8});
    C.FillRect(TRect{8, 1, 9, 8});
    C.Brush().SetColor(RGB(33, 33, 33));
    // The sign is a horizontal bar on row 4, columns 2 to 6, and for the plus also a vertical bar
    // on column 4, rows 2 to 6.
    C.FillRect(TRect{2, 4, 7, 5});
    if (Plus) C.FillRect(TRect{4, 2, 5, 7});
}

// Registers the two painters under the resource names that RebuildButtons loads for the shaded
// fill mode.
const TResourceRegistrar ShadedButtons([] {
    RegisterBitmapResource(S("LT_XPBUTTONMINUS"), [](TBitmap& B) { PaintShadedButton(B, false); });
    RegisterBitmapResource(S("LT_XPBUTTONPLUS"), [](TBitmap& B) { PaintShadedButton(B, true); });
});

}  // namespace

void TBaseLazyTree::SetLineStyle(TLTLineStyle Value) {
    // Clearing FLinePatternReady makes the next PaintLinePattern reload the 16 pattern bytes for
    // the new style; the mode setter below needs no such reset because the pattern does not depend
    // on the mode.
    if (Value == FLineStyle) return;
    FLineStyle = Value;
    FLinePatternReady = false;
    InvalidateTree();
}

void TBaseLazyTree::SetLineMode(TLTLineMode Value) {
    if (Value == FLineMode) return;
    FLineMode = Value;
    InvalidateTree();
}

// A handler may point Bits at its own 16 bytes; leaving it null makes PaintLinePattern fall back
// to the dotted pattern.
void TBaseLazyTree::DoGetLineStyle(const void*& Bits) {
    if (OnGetLineStyle) OnGetLineStyle(this, Bits);
}

// A handler may move PosX; DrawTreeLines keeps stepping from the moved value, so a shift carries
// over to all deeper levels of the row.
void TBaseLazyTree::DoBeforeDrawTreeLine(PLazyNode Node, int Level, int& PosX) {
    if (OnBeforeDrawTreeLine) OnBeforeDrawTreeLine(this, Node, Level, PosX);
}

void TBaseLazyTree::DrawDottedHorzLine(TCanvas& Canvas, int Left, int Right, int Top) {
    // One pixel high, from the smaller to the larger end with both ends included, the pattern's
    // gaps in the tree's background colour.
    PaintLinePattern(Canvas, TRect{std::min(Left, Right), Top, std::max(Left, Right) + 1, Top + 1},
                     FColors->BackGroundColor());
}

void TBaseLazyTree::DrawDottedVertLine(TCanvas& Canvas, int Top, int Bottom, int Left, bool UseSelectedBkColor) {
    // Both ends included; when asked, the gaps take the focused or unfocused selection colour so
    // the dots do not punch background holes into a selected row.
    const bool Focus = Focused() || FOptions->PaintOptions().Contains(toPopupMode);
    PaintLinePattern(Canvas, TRect{Left, std::min(Top, Bottom), Left + 1, std::max(Top, Bottom) + 1},
                     UseSelectedBkColor ? FColors->GetColor(Focus ? TLTColors::FocusedSelectionColor
                                                                  : TLTColors::UnfocusedSelectionColor)
                                        : FColors->BackGroundColor());
}

// The pattern keeps its phase in tree coordinates, so that scrolling does not make dotted lines crawl.
void TBaseLazyTree::PaintLinePattern(TCanvas& Canvas, const TRect& R, TColor Background) {
    // The pattern is fetched once per style: solid, the handler's for a custom style, else dotted.
    if (!FLinePatternReady) {
        const void* Bits = FLineStyle == lsSolid ? SolidPattern : DottedPattern;
        if (FLineStyle == lsCustomStyle) DoGetLineStyle(Bits);
        // Copies 16 bytes, so a custom pattern must provide at least that many; only the
        // even-indexed bytes are read below.
        std::copy_n(static_cast<const Byte*>(Bits ? Bits : DottedPattern), 16, FLinePattern);
        FLinePatternReady = true;
    }
    // The line colour is the canvas font colour, which callers such as DrawTreeLines,
    // DrawHorzGridLine and PaintNode set just before drawing.
    const TColor Line = ColorToRGB(Canvas.Font().Color()), Back = ColorToRGB(Background);
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
        // The row byte comes from the vertical position relative to FOffsetY, the bit from the
        // horizontal position plus FLinePhaseX; a set bit paints the background, a clear one the
        // line. With Y equal to FOffsetY and X plus the phase equal to 3, it reads bit 4 of byte
        // 0.
        const Byte Row = FLinePattern[2 * Mod8(Y - FOffsetY)];
        for (int X = R.Left; X < R.Right; ++X)
            Canvas.SetPixels(X, Y, (Row >> (7 - Mod8(X + FLinePhaseX))) & 1 ? Back : Line);
    }
}

int TBaseLazyTree::BuildLineImage(PLazyNode Node, TLineImage& LineImage) {
    // Returns how many ancestors below the root are selected, and fills one entry per indentation
    // level: one per ancestor below the root, plus one for the root column with toShowRoot. A
    // child of a child of a top-level node, with toShowRoot, has two such ancestors and gets three
    // entries, the last for its own connector.
    const TLTPaintOptions Paint = FOptions->PaintOptions();
    const bool ShowRoot = Paint.Contains(toShowRoot);
    int SelectLevel = 0;
    int Length = ShowRoot ? 1 : 0;
    for (PLazyNode Run = Node->Parent; Run && Run != FRoot; Run = Run->Parent) {
        ++Length;
        if (Run->States.Contains(vsSelected)) ++SelectLevel;
    }
    LineImage.assign(Length, ltNone);
    // Without tree lines, with lines hidden under themes, or for a top-level node without the root
    // column, every entry stays ltNone, but the selected-ancestor count is still returned.
    if (!Paint.Contains(toShowTreeLines) ||
        (Paint.Contains(toHideTreeLinesIfThemed) && FStates.Contains(tsUseThemes)) || Length == 0)
        return SelectLevel;
    // Only effectively visible siblings count, so hidden siblings never extend a vertical line
    // past a node.
    auto HasNext = [this](PLazyNode Run) {
        for (PLazyNode S = Run->NextSibling; S; S = S->NextSibling)
            if (GetEffectivelyVisible(S)) return true;
        return false;
    };
    auto HasPrevious = [this](PLazyNode Run) {
        for (PLazyNode S = Run->PrevSibling; S; S = S->PrevSibling)
            if (GetEffectivelyVisible(S)) return true;
        return false;
    };
    int Entry = Length - 1;
    // Children above their parent, so lines run upwards. The node's own connector reaches up when
    // a visible sibling precedes it, and also down (Far) unless it is a top-level node without a
    // visible next sibling; each ancestor's column gets a line if that ancestor has a visible
    // previous sibling.
    if (Paint.Contains(toChildrenAbove)) {
        const bool Far = Node->Parent != FRoot || HasNext(Node);
        LineImage[Entry] = HasPrevious(Node) ? (Far ? ltTopDownRight : ltTopRight) : (Far ? ltBottomRight : ltRight);
        for (PLazyNode Run = Node->Parent; Run != FRoot && --Entry >= 0; Run = Run->Parent)
            LineImage[Entry] = HasPrevious(Run) ? ltTopDown : ltNone;
    } else {
        // Children below: for a node under a top-level node or deeper, its connector continues
        // down when a visible next sibling follows, and each ancestor below the top level adds a
        // pass-through line when it has a visible next sibling, filling entries right to left.
        PLazyNode Run = Node;
        if (Node->Parent != FRoot) {
            LineImage[Entry] = HasNext(Node) ? ltTopDownRight : ltTopRight;
            for (Run = Node->Parent; Run->Parent != FRoot; Run = Run->Parent)
                LineImage[--Entry] = HasNext(Run) ? ltTopDown : ltNone;
        }
        // Run is the top-level node or ancestor; its entry is the first one.
        if (ShowRoot) {
            // The root column: a top-level node gets a full connector chosen by both its
            // neighbours, a deeper node only a pass-through line, drawn when its top-level
            // ancestor has a visible next sibling.
            const bool Next = HasNext(Run);
            if (Run == Node) {
                const bool Previous = HasPrevious(Run);
                LineImage[0] = Previous ? (Next ? ltTopDownRight : ltTopRight) : (Next ? ltBottomRight : ltRight);
            } else {
                LineImage[0] = Next ? ltTopDown : ltNone;
            }
        }
    }
    // Under the explorer look a node with children drops its own connector.
    if (FStates.Contains(tsUseExplorerTheme) && Node->States.Contains(vsHasChildren))
        LineImage[Length - 1] = ltNone;
    return SelectLevel;
}

void TBaseLazyTree::DrawLineSegment(TCanvas& Canvas, int X, int Y, int H, int VAlign, TLTLineType Type,
                                    bool Reverse) {
    // Half is the middle of the level's column, rounded by std::nearbyint under the current
    // rounding mode (to even by default: 17 gives 8, 19 gives 10). Reversed, the horizontal arm
    // ends at X instead of X + FIndent and the band edge moves to the column's right side.
    const int Half = int(std::nearbyint(FIndent / 2.0));
    const int Far = Reverse ? 0 : int(FIndent);
    const int Edge = Reverse ? X + int(FIndent) : X;
    // VAlign is the horizontal line's offset from the row top: the ltTopRight and ltBottomRight
    // types split the vertical line there, the ltTopDown types run the full height H, and the band
    // types draw at the column edge, ltLeftBottom closing with a line along the row bottom.
    switch (Type) {
    case ltBottomRight:
        DrawDottedVertLine(Canvas, Y + VAlign, Y + H, X + Half);
        DrawDottedHorzLine(Canvas, X + Half, X + Far, Y + VAlign);
        break;
    case ltTopDown: DrawDottedVertLine(Canvas, Y, Y + H, X + Half); break;
    case ltTopDownRight:
        DrawDottedVertLine(Canvas, Y, Y + H, X + Half);
        DrawDottedHorzLine(Canvas, X + Half, X + Far, Y + VAlign);
        break;
    case ltRight: DrawDottedHorzLine(Canvas, X + Half, X + Far, Y + VAlign); break;
    case ltTopRight:
        DrawDottedVertLine(Canvas, Y, Y + VAlign, X + Half);
        DrawDottedHorzLine(Canvas, X + Half, X + Far, Y + VAlign);
        break;
    case ltLeft: DrawDottedVertLine(Canvas, Y, Y + H, Edge); break;
    case ltLeftBottom:
        DrawDottedVertLine(Canvas, Y, Y + H, Edge);
        DrawDottedHorzLine(Canvas, X, X + int(FIndent), Y + H);
        break;
    case ltNone: break;
    }
}

int TBaseLazyTree::GetCheckImageIndex(TCheckType Type, TCheckState State, bool Enabled, bool Hot) {
    // ctNone has no picture (-1); a disabled check state is mapped to its enabled state with
    // Enabled forced off, and tri-state boxes share the plain check box entries.
    if (Type == ctNone) return -1;
    if (CheckStateIsDisabled(State)) {
        State = EnabledCheckState(State);
        Enabled = false;
    }
    if (Type == ctTriStateCheckBox) Type = ctCheckBox;
    // Rows: disabled, enabled, hot; columns: the six normal and pressed states.
    static const int Table[3][3][6] = {
        {{12, 12, 16, 16, 20, 20}, {9, 11, 13, 15, 17, 19}, {10, 11, 14, 15, 18, 19}},
        {{4, 4, 8, 8, 20, 20}, {1, 3, 5, 7, 17, 19}, {2, 3, 6, 7, 18, 19}},
        {{24, 24, 24, 24, 20, 20}, {21, 23, 21, 23, 17, 19}, {22, 23, 22, 23, 18, 19}}};
    // Kind 0 serves check boxes, 1 radio buttons and 2 every other type; states above 5 use column
    // 5. An enabled, non-hot check box in state 2 reads Table[0][1][2].
    int Kind = Type == ctCheckBox ? 0 : Type == ctRadioButton ? 1 : 2;
    int Row = !Enabled ? 0 : Hot ? 2 : 1;
    int Column = std::min<int>(State, 5);
    return Table[Kind][Row][Column];
}

int TBaseLazyTree::DoGetImageIndex(PLazyNode Node, TLTImageKind Kind, TColumnIndex Column, bool& Ghosted,
                                   TImageList*& List) {
    int Index = -1;
    Ghosted = false;
    // The default list follows the kind: state images for ikState, normal images otherwise. The
    // extended handler wins over the plain one and may swap the list; if it leaves List null the
    // default is put back, and without any handler the index stays -1.
    List = Kind == ikState ? FStateImages : FImages;
    if (OnGetImageIndexEx) OnGetImageIndexEx(this, Node, Kind, Column, Ghosted, Index, List);
    else if (OnGetImageIndex) OnGetImageIndex(this, Node, Kind, Column, Ghosted, Index);
    if (!List) List = Kind == ikState ? FStateImages : FImages;
    return Index;
}

void TBaseLazyTree::FetchImageIndex(TLTPaintInfo& PaintInfo, TLTImageKind Kind, TLTImageInfoIndex InfoIndex,
                                    TImageList* DefaultImages) {
    TLTImageInfo& Image = PaintInfo.ImageInfo[InfoIndex];
    Image.Ghosted = false;
    TImageList* List = nullptr;
    // DefaultImages is used only when DoGetImageIndex still yields no list, that is when the
    // tree's own list for the kind is null.
    Image.Index = DoGetImageIndex(PaintInfo.Node, Kind, PaintInfo.Column, Image.Ghosted, List);
    Image.Images = List ? List : DefaultImages;
}

void TBaseLazyTree::PlaceCellImage(TImageList* Images, bool RightToLeft, int VAlign, TRect& ContentRect,
                                   TLTImageInfo& ImageInfo) {
    // Reserves the image's width plus a 2-pixel gap on the content's leading side and centres the
    // image on VAlign. A 16x16 image with ContentRect.Left 40, Top 0 and VAlign 9 lands at X 39, Y
    // 1, and the content then starts at 58.
    if (RightToLeft) {
        ImageInfo.X = ContentRect.Right - Images->Width();
        ContentRect.Right -= Images->Width() + 2;
    } else {
        ImageInfo.X = ContentRect.Left - 1;
        ContentRect.Left += Images->Width() + 2;
    }
    ImageInfo.Y = ContentRect.Top + VAlign - Images->Height() / 2;
}

void TBaseLazyTree::DrawNodeImage(TLTPaintInfo& PaintInfo, TLTImageInfoIndex InfoIndex, bool DoOverlay) {
    TLTImageInfo& Image = PaintInfo.ImageInfo[InfoIndex];
    // Nothing is drawn for a negative index or a missing list.
    if (Image.Index < 0 || !Image.Images) return;
    PLazyNode Node = PaintInfo.Node;
    const TLTPaintOptions Paint = FOptions->PaintOptions();
    const TLTSelectionOptions Selection = FOptions->SelectionOptions();
    // A node counts as cut only while a cut is pending.
    const bool CutNode = Node->States.Contains(vsCutOrCopy) && FStates.Contains(tsCutPending);
    const bool PaintFocused = Focused() || Paint.Contains(toGhostedIfUnfocused);
    TLTImageInfo& Overlay = PaintInfo.ImageInfo[iiOverlay];
    // The overlay slot is reset on every call so one image's overlay never carries into the next;
    // in this file only the normal image asks for one.
    Overlay.Index = -1;
    if (DoOverlay) {
        FetchImageIndex(PaintInfo, ikOverlay, iiOverlay, FImages);
        // An overlay naming the image itself would only draw it twice.
        if (Overlay.Index == Image.Index && Overlay.Images == Image.Images) Overlay.Index = -1;
    }
    const bool Enabled = !Node->States.Contains(vsDisabled) && this->Enabled();
    const bool Selected = Node->States.Contains(vsSelected);
    // A selected image that is not ghosted uses the list's default blend colour; all others blend
    // towards the control colour.
    Image.Images->SetBlendColor(Selected && !Image.Ghosted ? clDefault : Color());
    unsigned Style = ILD_TRANSPARENT;
    // Overlays 0 to 14 go through the list's overlay mask, which counts from 1, hence the +1.
    if (Overlay.Index >= 0 && Overlay.Index <= 14) Style |= INDEXTOOVERLAYMASK(unsigned(Overlay.Index) + 1) & ILD_OVERLAYMASK;
    // A 25% blend marks ghosted images, selected ones outside full-row and grid selection, and
    // nodes awaiting a cut, only while the tree is focused or toGhostedIfUnfocused is set.
    if (Paint.Contains(toUseBlendedImages) && PaintFocused &&
        (Image.Ghosted || (Selected && !Selection.Contains(toFullRowSelect) && !FOptions->MiscOptions().Contains(toGridExtensions)) ||
         CutNode))
        Style |= ILD_BLEND25;
    // Mask-type lists get their mask style added.
    if (Image.Images->ImageType() == itMask) Style |= ILD_MASK;
    DrawListImage(*Image.Images, Image.Index, *PaintInfo.Canvas, Image.X, Image.Y, Style, Enabled);
    // Past the fifteen overlay masks of a list the overlay is an image of its own.
    if (Overlay.Index >= 15 && Overlay.Images)
        DrawListImage(*Overlay.Images, Overlay.Index, *PaintInfo.Canvas, Image.X, Image.Y, Style & ~ILD_BLEND25, Enabled);
}

void TBaseLazyTree::DoGetImageText(PLazyNode Node, TLTImageKind Kind, TColumnIndex Column, String& ImageText) {
    if (OnGetImageText) OnGetImageText(this, Node, Kind, Column, ImageText);
}

bool TBaseLazyTree::ShowsCheck(PLazyNode Node) const {
    // A check is shown only with toCheckSupport and a check type other than ctNone.
    return FOptions->MiscOptions().Contains(toCheckSupport) && Node->CheckType != ctNone;
}

void TBaseLazyTree::DrawTreeLines(TCanvas& Canvas, PLazyNode Node, int Top, int Height, int VAlign, int Origin,
                                  bool Reverse) {
    TLineImage LineImage;
    // Built anew for every row; the returned selected-ancestor count is discarded here.
    BuildLineImage(Node, LineImage);
    // Level numbers passed to the line handler start at 0 when the root column is shown, else at
    // 1.
    const int FirstLevel = FOptions->PaintOptions().Contains(toShowRoot) ? 0 : 1;
    const bool Bands = FLineMode == lmBands;
    if (Bands) {
        // From the right: an open node's levels all keep their edge; otherwise a node's own
        // connector closes its band at the bottom and the levels left of it follow their neighbour.
        const bool Open = Node->States.Contains(vsExpanded) && !Node->States.Contains(vsAllChildrenHidden);
        // Band is filled from the right so that each ltNone or ltTopDown entry can copy the
        // decided entry to its right. For [ltTopDown, ltNone, ltTopRight] on a closed node the
        // connector gives ltLeftBottom and both entries left of it copy that.
        TLineImage Band(LineImage.size(), ltNone);
        for (int Entry = int(LineImage.size()) - 1; Entry >= 0; --Entry) {
            switch (LineImage[Entry]) {
            case ltBottomRight:
            case ltTopDownRight:
            case ltRight:
            case ltTopRight: Band[Entry] = ltLeftBottom; break;
            case ltNone:
            case ltTopDown:
                Band[Entry] = Entry + 1 < int(LineImage.size()) &&
                                      (LineImage[Entry + 1] == ltNone || LineImage[Entry + 1] == ltTopRight)
                                  ? Band[Entry + 1]
                                  : ltLeft;
                break;
            // The band types themselves, which BuildLineImage does not produce, draw nothing.
            default: Band[Entry] = ltNone; break;
            }
            if (Open) Band[Entry] = ltLeft;
        }
        LineImage.swap(Band);
    }
    // PaintLinePattern takes its line colour from the font: the grid line colour for bands, the
    // tree line colour otherwise.
    Canvas.Font().SetColor(FColors->GetColor(Bands ? TLTColors::GridLineColor : TLTColors::TreeLineColor));
    // Right to left the levels run from the cell's right edge leftwards.
    const int Step = Reverse ? -int(FIndent) : int(FIndent);
    // Right to left the first level starts one indent left of Origin, the cell's right edge, and
    // each next level one indent further left.
    int X = Reverse ? Origin - int(FIndent) : Origin;
    for (int Entry = 0; Entry < int(LineImage.size()); ++Entry, X += Step) {
        DoBeforeDrawTreeLine(Node, Entry + FirstLevel, X);
        // Bands stop one pixel short of the row bottom, and the horizontal arm sits one pixel
        // above VAlign.
        DrawLineSegment(Canvas, X, Top, Height - (Bands ? 1 : 0), VAlign - 1, LineImage[Entry], Reverse);
    }
}

void TBaseLazyTree::SetButtonStyle(TLTButtonStyle Value) {
    // Both button setters repaint only on a real change; ButtonBitmap notices the new style or
    // fill mode through its key and rebuilds the pictures.
    if (Value == FButtonStyle) return;
    FButtonStyle = Value;
    InvalidateTree();
}

void TBaseLazyTree::SetButtonFillMode(TLTButtonFillMode Value) {
    if (Value == FButtonFillMode) return;
    FButtonFillMode = Value;
    InvalidateTree();
}

// The transparent colour of the button pictures: with the explorer look they are drawn over the
// main column's colour, so that their edges blend with it.
TColor TBaseLazyTree::ButtonGroundColor() const {
    // Outside the explorer look on a new enough platform the pictures use a fixed key colour.
    if (!(FStates.Contains(tsUseThemes) && FOptions->PaintOptions().Contains(toUseExplorerTheme) &&
          PlatformVersionAtLeast6))
        return TColor(0xFF00FF);
    const TLazyTreeColumns& Columns = FHeader->Columns();
    const TColumnIndex Main = FHeader->GetMainColumn();
    // With no valid main column, or one that takes the parent's colour, the tree's background is
    // the ground.
    if (!Columns.IsValidColumn(Main) || Columns[Main]->Options().Contains(coParentColor))
        return FColors->BackGroundColor();
    return Columns[Main]->Color();
}

void TBaseLazyTree::RebuildButtons() {
    // The theme handle, if any, is closed by the TFinally on every way out, including the early
    // return after the owner's handler.
    HTHEME Theme = FStates.Contains(tsUseThemes) ? OpenThemeData(this, S("TREEVIEW")) : HTHEME(0);
    TFinally Close{[Theme] {
        if (Theme) CloseThemeData(Theme);
    }};
    // 9 pixels unless the theme reports the opened glyph's size, which is then clamped to 1..100.
    FButtonSize = 9;
    if (Theme) {
        TSize Part{};
        TRect Limit{0, 0, 100, 100};
        if (SUCCEEDED(GetThemePartSize(Theme, nullptr, TVP_GLYPH, GLPS_OPENED, &Limit, TS_TRUE, Part)))
            FButtonSize = std::clamp(int(Part.cx), 1, 100);
    }
    const int Size = FButtonSize;
    const TColor Transparent = ButtonGroundColor();
    // Every picture is first filled with the key colour and marked transparent, so whatever is not
    // drawn on later stays see-through.
    for (TBitmap& B : FButtonBM) {
        B.SetSize(Size, Size);
        TCanvas& C = B.Canvas();
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(Transparent);
        C.FillRect(TRect{0, 0, Size, Size});
        B.SetTransparentColor(Transparent);
        B.SetTransparent(true);
    }
    // An owner handler gets all six pictures, already sized and cleared, and draws them itself;
    // nothing below runs then.
    if (OnPrepareButtonBitmaps) {
        TSize Asked{Size, Size};
        OnPrepareButtonBitmaps(this, FButtonBM[bpPlus], FButtonBM[bpPlusHot], FButtonBM[bpPlusSelectedHot],
                               FButtonBM[bpMinus], FButtonBM[bpMinusHot], FButtonBM[bpMinusSelectedHot], Asked);
        return;
    }
    const bool Explorer = FStates.Contains(tsUseExplorerTheme);
    const TRect All{0, 0, Size, Size};
    // Minus first, then plus. The hot and selected-hot pictures sit at Normal + 1 and Normal + 2,
    // the same offsets DrawNodeButton adds, so the picture enumeration must keep that order.
    for (bool Plus : {false, true}) {
        const TLTButtonPicture Normal = Plus ? bpPlus : bpMinus;
        TCanvas& C = FButtonBM[Normal].Canvas();
        if (Theme) {
            const int State = Plus ? GLPS_CLOSED : GLPS_OPENED;
            DrawThemeBackground(Theme, C, TVP_GLYPH, State, All);
            // The explorer look lights the button up under the pointer; otherwise the hot ones are copies.
            for (int Copy : {1, 2})
                if (Explorer) DrawThemeBackground(Theme, FButtonBM[Normal + Copy].Canvas(), TVP_HOTGLYPH, State, All);
                else FButtonBM[Normal + Copy].Assign(&FButtonBM[Normal]);
            continue;
        }
        // The explorer look without a theme leaves the pictures blank.
        if (Explorer) continue;
        C.Pen().SetStyle(psSolid);
        C.Pen().SetWidth(1);
        C.Brush().SetStyle(bsSolid);
        if (FButtonStyle == bsTriangle) {
            C.Brush().SetColor(clBlack);
            C.Pen().SetColor(clBlack);
            // Fixed coordinates within a 9-pixel square: the collapsed triangle points right, the
            // expanded one down.
            if (Plus) C.Polygon({{2, 0}, {6, 4}, {2, 8}});
            else C.Polygon({{0, 2}, {8, 2}, {4, 6}});
        } else if (FButtonFillMode == fmShaded) {
            TBitmap Shaded;
            // The shaded pictures come from the registered painters, 9 by 9, drawn at the top-left
            // corner.
            LoadBitmapResource(Shaded, S(Plus ? "LT_XPBUTTONPLUS" : "LT_XPBUTTONMINUS"));
            C.Draw(0, 0, Shaded);
        } else {
            // The box is filled with the window colour, the tree background or, for fmTransparent,
            // not at all, and framed in the tree line colour.
            C.Brush().SetColor(FButtonFillMode == fmWindowColor ? clWindow : FColors->BackGroundColor());
            if (FButtonFillMode == fmTransparent) C.Brush().SetStyle(bsClear);
            C.Pen().SetColor(FColors->GetColor(TLTColors::TreeLineColor));
            C.Rectangle(0, 0, Size, Size);
            C.Brush().SetStyle(bsSolid);
            C.Brush().SetColor(FColors->NodeFontColor());
            // The sign is one pixel thick through the middle: for Size 9, row 4 from column 2 to
            // 6, plus column 4 for the plus.
            C.FillRect(TRect{2, Size / 2, Size - 2, Size / 2 + 1});
            if (Plus) C.FillRect(TRect{Size / 2, 2, Size / 2 + 1, Size - 2});
        }
        // Without a theme the hot pictures are copies of the normal one.
        for (int Copy : {1, 2}) FButtonBM[Normal + Copy].Assign(&FButtonBM[Normal]);
    }
}

const TBitmap& TBaseLazyTree::ButtonBitmap(TLTButtonPicture Which) {
    // The key collects everything the pictures depend on: style, fill mode, whether a handler
    // exists, the colours as RGB, the theme flags and the renderer. Only a key that differs from
    // the stored one rebuilds, so a colour or theme change takes effect at the next button drawn.
    const std::vector<std::uint32_t> Key{
        std::uint32_t(FButtonStyle), std::uint32_t(FButtonFillMode), std::uint32_t(OnPrepareButtonBitmaps ? 1 : 0),
        std::uint32_t(ColorToRGB(FColors->GetColor(TLTColors::TreeLineColor))),
        std::uint32_t(ColorToRGB(FColors->BackGroundColor())), std::uint32_t(ColorToRGB(FColors->NodeFontColor())),
        std::uint32_t(ColorToRGB(clWindow)), std::uint32_t(ColorToRGB(ButtonGroundColor())),
        std::uint32_t(FStates.Contains(tsUseThemes)) | std::uint32_t(FStates.Contains(tsUseExplorerTheme)) << 1,
        std::uint32_t(CurrentThemeRenderer())};
    if (Key != FButtonKey) {
        FButtonKey = Key;
        RebuildButtons();
    }
    return FButtonBM[Which];
}

void TBaseLazyTree::DrawNodeButton(TCanvas& Canvas, PLazyNode Node, int X, int Y) {
    // Hot only while the pointer is over this node's button, not merely over the node.
    const bool Hot = Node == FCurrentHotNode && FHotNodeButtonHit;
    const bool Minus = Node->States.Contains(vsExpanded);
    if (FStates.Contains(tsUseExplorerTheme)) {
        // The explorer look draws its glyph straight from the theme, hot under the pointer.
        if (HTHEME Theme = OpenThemeData(this, S("TREEVIEW"))) {
            const int Size = ButtonSize();
            DrawThemeBackground(Theme, Canvas, Hot ? TVP_HOTGLYPH : TVP_GLYPH, Minus ? GLPS_OPENED : GLPS_CLOSED,
                                TRect{X, Y, X + Size, Y + Size});
            CloseThemeData(Theme);
            return;
        }
    }
    // Look 0 is normal, 1 hot, 2 hot over a selected node; added to bpMinus or bpPlus it picks the
    // picture.
    const int Look = !Hot ? 0 : Node->States.Contains(vsSelected) ? 2 : 1;
    Canvas.Draw(X, Y, ButtonBitmap(TLTButtonPicture((Minus ? bpMinus : bpPlus) + Look)));
}

void TBaseLazyTree::DrawCheckImage(TCanvas& Canvas, PLazyNode Node, int X, int Y) {
    // A node's check is enabled only if both node and tree are, and hot whenever the node is the
    // hot node.
    DrawCheckImage(Canvas, Node->CheckType, Node->CheckState, !Node->States.Contains(vsDisabled) && Enabled(),
                   Node == FCurrentHotNode, X, Y, Node->States.Contains(vsSelected));
}

void TBaseLazyTree::DrawCheckImage(TCanvas& Canvas, TCheckType Type, TCheckState State, bool Enabled, bool Hot,
                                   int X, int Y, bool Selected) {
    int Index = GetCheckImageIndex(Type, State, Enabled, Hot);
    if (Index < 0) return;
    TRect R{X, Y, X + CheckImageSize(), Y + CheckImageSize()};
    // Themes are used only for the system default kind; the index then picks the part.
    HTHEME Theme = FStates.Contains(tsUseThemes) && FCheckImageKind == ckSystemDefault
                       ? OpenThemeData(this, S("button"))
                       : HTHEME(0);
    if (Theme) {
        // Indices up to 8 are radio states as they are, 9 to 20 check box states counted from 9 as
        // 1, and higher ones push button states counted from 21 as 1.
        if (Index <= 8) DrawThemeBackground(Theme, Canvas, BP_RADIOBUTTON, Index, R);
        else if (Index <= 20) DrawThemeBackground(Theme, Canvas, BP_CHECKBOX, Index - 8, R);
        else DrawThemeBackground(Theme, Canvas, BP_PUSHBUTTON, Index - 20, R);
        CloseThemeData(Theme);
        // A themed push button carries the utility glyph.
        if (Index >= 21) UtilityImageList()->Draw(Canvas, X, Y, 4);
        return;
    }
    // Without a theme: the pictures of the kind in use. A selected node hands the list the selection
    // colour as its foreground; drawn transparently, without a blend style, the picture keeps its colours.
    TImageList* List = FCheckImageKind == ckCustom ? FCustomCheckImages : CheckImageListForKind(FCheckImageKind);
    // Nothing is drawn without a list or when the index lies beyond its pictures.
    if (!List || Index >= List->Count()) return;
    const bool Focus = Focused() || FOptions->PaintOptions().Contains(toPopupMode);
    const TColor Foreground =
        Selected ? FColors->GetColor(Focus ? TLTColors::FocusedSelectionColor : TLTColors::UnfocusedSelectionColor)
                 : List->BlendColor();
    // The lists' own "none" and "default" pass through; system colours become RGB values.
    auto ListColor = [](TColor C) { return C == clNone || C == clDefault ? C : ColorToRGB(C); };
    ImageList_DrawEx(*List, Index, Canvas, X, Y, 0, 0, ListColor(List->BkColor()), ListColor(Foreground),
                     ILD_TRANSPARENT);
}

int TBaseLazyTree::CheckImageSize() const {
    // A custom list sets the size by its width; otherwise kinds up to ckXP in enum order are 16
    // pixels and later ones 13, which also applies to ckCustom without a list.
    if (FCheckImageKind == ckCustom && FCustomCheckImages) return FCustomCheckImages->Width();
    return FCheckImageKind <= ckXP ? 16 : 13;
}

TImageList* TBaseLazyTree::CheckImageListForKind(TCheckImageKind Kind) {
    // The custom kind has no built-in list; DrawCheckImage reads FCustomCheckImages for it
    // instead.
    if (Kind == ckCustom) return nullptr;
    if (Kind <= ckXP) return DrawnCheckList(int(Kind));
    return Kind == ckSystemFlat ? SystemFlatCheckList() : SystemCheckList();
}

void TBaseLazyTree::PaintNode(TCanvas& Canvas, PLazyNode Node, int Top) {
    // Paints one row at Top across the off-screen target's width or the client width, first filled
    // with the tree background so each later step draws over a clean ground.
    const int Height = int(Node->NodeHeight);
    const int Width = FOffscreen ? FOffscreen->Width : ClientWidth();
    const TRect Row{0, Top, Width, Top + Height};
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(FColors->BackGroundColor());
    Canvas.FillRect(Row);
    // An owner that paints the item itself skips everything else, including the after-item event
    // and the drop mark.
    if (DoBeforeItemPaint(Canvas, Node, Row)) return;
    const bool UseBackground = BackgroundToShow() != nullptr;
    EraseItemBackground(Canvas, Node, Row, UseBackground);
    // Finish runs after the cells: the after-item event, then the drop mark so that it stays on
    // top.
    auto Finish = [&] {
        DoAfterItemPaint(Canvas, Node, Row);
        if (Node == FDropTargetNode && FOptions->PaintOptions().Contains(toShowDropmark) &&
            (!FOffscreen || FOffscreen->Options.Contains(poDrawDropMark)))
            DrawDropMark(Canvas, Node, Row);
    };
    // Without columns the pattern phase follows the horizontal scroll.
    FLinePhaseX = -ScrollOriginX();
    if (!FHeader->UseColumns()) {
        // Right to left the row's content hangs from the canvas's right end.
        PaintMainCell(Canvas, Node, Top, NoColumn, Row, CellRightToLeft(NoColumn) ? RowLeadX() : ScrollOriginX());
        Finish();
        return;
    }
    // Scrolling columns first, the fixed ones over them; each cell clipped to itself.
    const TLazyTreeColumns& Columns = FHeader->Columns();
    const TColumnIndex Main = FHeader->GetMainColumn();
    const bool VertLines = FOptions->PaintOptions().Contains(toShowVertGridLines) &&
                           (!FOffscreen || FOffscreen->Options.Contains(poGridLines));
    TRegion Saved;
    const bool HadClip = Canvas.GetClipRgn(Saved);
    for (bool Fixed : {false, true})
        for (TColumnIndex Index = Columns.GetFirstVisibleColumn(), Next; Index >= 0; Index = Next) {
            TLazyTreeColumn* Column = Columns[Index];
            Next = Columns.GetNextVisibleColumn(Index);
            if (Column->Options().Contains(coFixed) != Fixed) continue;
            if (FOffscreen && FOffscreen->Options.Contains(poMainOnly) && Column->Index() != Main) continue;
            // A text may run on into the empty cells after its own.
            TLTPaintInfo Span;
            Span.Canvas = &Canvas;
            Span.Node = Node;
            Span.Column = Index;
            Span.BidiMode = CellBiDiMode(Index);
            Span.CellRect = TRect{Column->Left(), Top, Column->Left() + Column->Width(), Top + Height};
            // SpanCellOverEmptyColumns sets where the loop continues; it returns the next visible
            // column and leaves the cell rectangle as it was.
            Next = SpanCellOverEmptyColumns(Span);
            const TRect Cell = Span.CellRect;
            // Cells wholly outside the row's width are skipped; Next is already set, so the loop
            // still advances.
            if (Cell.Right <= 0 || Cell.Left >= Width) continue;
            // Fixed columns take their phase from the fixed origin so that their dots stay put
            // while the rest scrolls.
            FLinePhaseX = Fixed ? -FixedOriginX() : -ScrollOriginX();
            Canvas.IntersectClipRect(Cell.Left, Cell.Top, Cell.Right, Cell.Bottom);
            // A column with its own colour is filled with it; a parent-coloured scrolling column
            // keeps the row ground already painted.
            if (!Column->Options().Contains(coParentColor)) {
                Canvas.Brush().SetColor(Column->Color());
                Canvas.FillRect(Cell);
            } else if (Fixed) {
                // A fixed column covers what scrolled beneath it with the row's own ground.
                if (!UseBackground) {
                    Canvas.Brush().SetColor(FColors->BackGroundColor());
                    Canvas.FillRect(Cell);
                } else {
                    DrawBackgroundPicture(Canvas, BackgroundOrigin(), Cell);
                }
            }
            // The main cell is laid out from the edge where its reading order starts.
            if (Column->Index() == Main)
                PaintMainCell(Canvas, Node, Top, Main, Cell, CellRightToLeft(Main) ? Cell.Right : Cell.Left);
            else PaintOtherCell(Canvas, Node, Column->Index(), Cell);
            // No line after the column that an auto-sized header stretches to the end, nor at the
            // window's right edge unless the column is fixed.
            if (VertLines &&
                !(FHeader->Options.Contains(hoAutoResize) && Column->Position() + 1 == Cardinal(Columns.Count())) &&
                (Cell.Right != ClientWidth() || Column->Options().Contains(coFixed)) &&
                !(CellRightToLeft(Column->Index()) && DoGetCellIsEmpty(Node, Column->Index()))) {
                // Over a selected full row painted with a solid selection, the line's gaps take
                // the selection colour.
                const bool OnSelection = (!FOffscreen || FOffscreen->Options.Contains(poDrawSelection)) &&
                                         FOptions->SelectionOptions().Contains(toFullRowSelect) &&
                                         Node->States.Contains(vsSelected) &&
                                         !FOptions->PaintOptions().Contains(toUseBlendedSelection) &&
                                         !FStates.Contains(tsUseExplorerTheme);
                Canvas.Font().SetColor(FColors->GetColor(TLTColors::GridLineColor));
                DrawDottedVertLine(Canvas, Cell.Top, Cell.Bottom - 1, Cell.Right - 1, OnSelection);
            }
            // Restores the clip saved before the loop, or removes clipping if there was none,
            // before the next cell.
            Canvas.SelectClipRgn(HadClip ? &Saved : nullptr);
        }
    Finish();
}

void TBaseLazyTree::DrawDropMark(TCanvas& Canvas, PLazyNode, const TRect& R) {
    // Only the above and below modes get a mark; the pen style and brush colour are restored
    // afterwards.
    if (FLastDropMode != dmAbove && FLastDropMode != dmBelow) return;
    const TPenStyle OldPen = Canvas.Pen().Style();
    const TColor OldBrush = Canvas.Brush().Color();
    Canvas.Pen().SetStyle(psClear);
    Canvas.Brush().SetColor(FColors->GetColor(TLTColors::DropMarkColor));
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    // Above: a bar along the top edge, inset 2 pixels at each end, with both ends reaching down to
    // T + 6; below: the same shape mirrored at the bottom, its ends reaching up to B - 8.
    if (FLastDropMode == dmAbove)
        Canvas.Polygon({{L + 2, T}, {Rt - 2, T}, {Rt - 2, T + 6}, {Rt - 6, T + 2}, {L + 6, T + 2}, {L + 2, T + 6}});
    else
        Canvas.Polygon({{L + 2, B - 1}, {Rt - 2, B - 1}, {Rt - 2, B - 8}, {Rt - 7, B - 3}, {L + 7, B - 3}, {L + 2, B - 8}});
    Canvas.Brush().SetColor(OldBrush);
    Canvas.Pen().SetStyle(OldPen);
}

void TBaseLazyTree::PaintOtherCell(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, const TRect& Cell) {
    TRect Content = Cell;
    // The grid line takes the cell's bottom pixel, so the content and the painted cell rectangle
    // end above it.
    if (DrawHorzGridLine(Canvas, Cell, Cell.Left, Cell.Right)) Content.Bottom -= 1;
    // The content stands after the margin, and after the state and normal images the column asks for;
    // right to left from the cell's right edge.
    const bool RightToLeft = CellRightToLeft(Column);
    // The margin is clamped so the content edge never crosses the opposite edge of a narrow cell.
    if (RightToLeft) Content.Right = std::max(Content.Right - FMargin, Content.Left);
    else Content.Left = std::min(Content.Left + FMargin, Content.Right);
    TLTPaintInfo Info;
    Info.Canvas = &Canvas;
    Info.Node = Node;
    Info.Column = Column;
    Info.CellRect = TRect{Cell.Left, Cell.Top, Cell.Right, Content.Bottom};
    Info.ContentRect = Content;
    Info.Alignment = CellDisplayAlignment(Column);
    Info.BidiMode = CellBiDiMode(Column);
    Info.PaintOptions = CellPaintOptions(Node, Column);
    // Images are placed only if the cell shows any; each takes its width and gap from the content
    // side, and the content edge is clamped as with the margin.
    if (FetchCellImages(Info)) {
        TRect Place = Content;
        int VAlign = 0, VButton = 0;
        ComputeVerticalAlignment(Node, VAlign, VButton);
        for (TLTImageInfoIndex Kind : {iiState, iiNormal}) {
            TLTImageInfo& Image = Info.ImageInfo[Kind];
            if (Image.Index >= 0 && Image.Images) PlaceCellImage(Image.Images, RightToLeft, VAlign, Place, Image);
        }
        if (RightToLeft) Info.ContentRect.Right = std::max(Place.Right, Info.ContentRect.Left);
        else Info.ContentRect.Left = std::min(Place.Left, Info.ContentRect.Right);
    }
    // The text width lets SelectionRect fit the mark to the text by its alignment.
    Info.NodeWidth = QueryCellTextWidth(Node, Column, &Canvas);
    // The images are decorations, painted after the selection and before the content.
    PaintMarksAndContent(Info, [&] {
        DrawNodeImage(Info, iiState, false);
        DrawNodeImage(Info, iiNormal, true);
    });
}

bool TBaseLazyTree::DrawHorzGridLine(TCanvas& Canvas, const TRect& Cell, int Left, int Right) {
    // Returns whether the line was drawn, so callers can take the bottom pixel from the content;
    // off-screen paints need poGridLines.
    if (!FOptions->PaintOptions().Contains(toShowHorzGridLines) ||
        (FOffscreen && !FOffscreen->Options.Contains(poGridLines)))
        return false;
    Canvas.Font().SetColor(FColors->GetColor(TLTColors::GridLineColor));
    DrawDottedHorzLine(Canvas, Left, Right, Cell.Bottom - 1);
    return true;
}

// Asks for the cell's state and normal images; whether it shows any.
bool TBaseLazyTree::FetchCellImages(TLTPaintInfo& Info) {
    if (FStateImages) FetchImageIndex(Info, ikState, iiState, FStateImages);
    // A selected node asks for its selected image kind, an unselected one for the normal kind; a
    // kind whose tree list is null is not asked for at all.
    if (FImages) FetchImageIndex(Info, GetSelected(Info.Node) ? ikSelected : ikNormal, iiNormal, FImages);
    auto Shows = [&](TLTImageInfoIndex Kind) {
        return Info.ImageInfo[Kind].Index >= 0 && Info.ImageInfo[Kind].Images;
    };
    return Shows(iiState) || Shows(iiNormal);
}

// Proportionally the share is of the room the images (or the button) leave, so that a row's pictures
// never reach past its edges.
void TBaseLazyTree::ComputeVerticalAlignment(PLazyNode Node, int& VAlign, int& VButtonAlign) {
    const int Height = int(Node->NodeHeight);
    // Align is a pixel offset from the top or bottom in those two modes and a percentage
    // otherwise.
    const int Align = Node->Align;
    if (FNodeAlignment == naFromBottom) {
        VAlign = Height - Align;
    } else if (FNodeAlignment == naFromTop) {
        VAlign = Align;
    } else if (FImages || FStateImages) {
        const int ImageHeight = FImages ? FImages->Height() : FStateImages->Height();
        // Height 20, image height 16 and Align 50 give MulDivRound(4, 50, 100) = 2, plus 8: VAlign
        // 10.
        VAlign = MulDivRound(Height - ImageHeight, Align, 100) + ImageHeight / 2;
    } else if (FOptions->PaintOptions().Contains(toShowButtons)) {
        VAlign = MulDivRound(Height - ButtonSize(), Align, 100) + ButtonSize() / 2;
    } else {
        VAlign = MulDivRound(Height, Align, 100);
    }
    const int Button = ButtonSize();
    // The button's top is VAlign minus half its size, rounded up; a 9-pixel button at VAlign 10
    // gets 10 - 4 - 1 = 5.
    VButtonAlign = VAlign - Button / 2 - Button % 2;
}

void TBaseLazyTree::SetNodeAlignment(TLTNodeAlignment Value) {
    if (Value == FNodeAlignment) return;
    FNodeAlignment = Value;
    // While loading no repaint is asked for; SetAlignment does the same.
    if (!IsLoading()) InvalidateTree();
}

void TBaseLazyTree::SetVerticalAlignment(PLazyNode Node, Byte Value) {
    // Null and the root node are ignored; values above 100 are clamped, and only a fully visible,
    // unfiltered node is repainted.
    if (!Node || Node == FRoot) return;
    Value = std::min<Byte>(Value, 100);
    if (Node->Align == Value) return;
    Node->Align = Value;
    if (GetFullyVisible(Node) && !GetEffectivelyFiltered(Node)) InvalidateNode(Node);
}

void TBaseLazyTree::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    if (!IsLoading()) InvalidateTree();
}

// ---------------------------------------------------------------------------
// The background picture
// ---------------------------------------------------------------------------

void TBaseLazyTree::SetBackground(const TPicture& Value) {
    // Assigning the tree's own picture to itself is skipped, but the tree is repainted either way.
    if (&Value != FBackground.get()) FBackground->Assign(&Value);
    InvalidateTree();
}

void TBaseLazyTree::SetBackgroundOffsetX(int Value) {
    if (Value == FBackgroundOffsetX) return;
    FBackgroundOffsetX = Value;
    InvalidateTree();
}

void TBaseLazyTree::SetBackgroundOffsetY(int Value) {
    if (Value == FBackgroundOffsetY) return;
    FBackgroundOffsetY = Value;
    InvalidateTree();
}

const TBitmap* TBaseLazyTree::BackgroundToShow() const {
    // No picture without toShowBackground, or in an off-screen paint that leaves out poBackground.
    if (!FOptions->PaintOptions().Contains(toShowBackground)) return nullptr;
    if (FOffscreen && !FOffscreen->Options.Contains(poBackground)) return nullptr;
    // Only a bitmap is drawn; any other kind of picture counts as none.
    const auto* Bitmap = dynamic_cast<const TBitmap*>(FBackground->Graphic());
    return Bitmap && !Bitmap->Empty() ? Bitmap : nullptr;
}

// On the screen the canvas is the client area; an off-screen paint moves the tree to its target,
// while the picture stays where the window shows it.
TPoint TBaseLazyTree::BackgroundOrigin() const {
    return FOffscreen ? TPoint{-FOffscreen->ShiftX, 0} : TPoint{0, 0};
}

void TBaseLazyTree::DrawStaticBackground(const TBitmap& Source, TCanvas& Canvas, TPoint Origin, const TRect& R) {
    // Fills R with the control colour, then draws the single picture at the background offsets in
    // window coordinates, only where it overlaps R. With offsets (10, 0), a 100x50 picture and R
    // {0, 0, 200, 20} at origin 0, Part is {10, 0, 110, 20} and the source strip {0, 0, 100, 20}.
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color());
    Canvas.FillRect(R);
    const TRect Picture{FBackgroundOffsetX, FBackgroundOffsetY, FBackgroundOffsetX + Source.Width(),
                        FBackgroundOffsetY + Source.Height()};
    const TRect Area{R.Left + Origin.X, R.Top + Origin.Y, R.Right + Origin.X, R.Bottom + Origin.Y};
    const TRect Part{std::max(Picture.Left, Area.Left), std::max(Picture.Top, Area.Top),
                     std::min(Picture.Right, Area.Right), std::min(Picture.Bottom, Area.Bottom)};
    if (Part.Left >= Part.Right || Part.Top >= Part.Bottom) return;
    const TRect Target{Part.Left - Origin.X, Part.Top - Origin.Y, Part.Right - Origin.X, Part.Bottom - Origin.Y};
    // A transparent picture is drawn whole at its place, clipped to the target, so its mask lets
    // the control colour show; the saved device context undoes the clip.
    if (Source.Transparent()) {
        // Through the picture's mask: the control's colour stays where the picture is transparent.
        const int Saved = Canvas.SaveDC();
        Canvas.IntersectClipRect(Target.Left, Target.Top, Target.Right, Target.Bottom);
        Canvas.Draw(Target.Left - (Part.Left - Picture.Left), Target.Top - (Part.Top - Picture.Top), Source);
        Canvas.RestoreDC(Saved);
        return;
    }
    // An opaque picture copies just the overlapping part.
    Canvas.CopyRect(Target, const_cast<TBitmap&>(Source).Canvas(),
                    TRect{Part.Left - Picture.Left, Part.Top - Picture.Top, Part.Right - Picture.Left,
                          Part.Bottom - Picture.Top});
}

void TBaseLazyTree::DrawBackgroundPicture(TCanvas& Canvas, TPoint Origin, const TRect& R) {
    // Callers must have checked BackgroundToShow first, since its result is dereferenced here.
    const TBitmap& Picture = *BackgroundToShow();
    if (FOptions->PaintOptions().Contains(toStaticBackground)) DrawStaticBackground(Picture, Canvas, Origin, R);
    else DrawTiledBackground(Picture, Canvas, Origin, R);
}

void TBaseLazyTree::DrawTiledBackground(const TBitmap& Source, TCanvas& Canvas, TPoint Origin, const TRect& R) {
    const int Width = Source.Width(), Height = Source.Height();
    if (Width <= 0 || Height <= 0) return;
    // Wrap gives the non-negative position inside a tile, so the first row and column may start
    // mid-tile while later ones start at 0. For a 64-pixel wide picture, R.Left 0 and offset 10,
    // the first tile is copied from 10 and is 54 wide, then whole tiles of 64 follow.
    auto Wrap = [](int Value, int Size) { return ((Value % Size) + Size) % Size; };
    TCanvas& From = const_cast<TBitmap&>(Source).Canvas();
    int SourceY = Wrap(R.Top + Origin.Y + FBackgroundOffsetY, Height);
    for (int Top = R.Top; Top < R.Bottom; SourceY = 0) {
        const int RowHeight = std::min(R.Bottom - Top, Height - SourceY);
        int SourceX = Wrap(R.Left + Origin.X + FBackgroundOffsetX, Width);
        for (int X = R.Left; X < R.Right; SourceX = 0) {
            const int TileWidth = std::min(Width - SourceX, R.Right - X);
            Canvas.CopyRect(TRect{X, Top, X + TileWidth, Top + RowHeight}, From,
                            TRect{SourceX, SourceY, SourceX + TileWidth, SourceY + RowHeight});
            X += Width - SourceX;
        }
        Top += Height - SourceY;
    }
}

// The marks first: what the cell shows stands on the selection.
void TBaseLazyTree::PaintMarksAndContent(TLTPaintInfo& Info, const std::function<void()>& Decorations) {
    // The window starts at 0 and spans the painted width, which bounds a blended selection.
    DrawCellSelection(Info, 0, FOffscreen ? FOffscreen->Width : ClientWidth());
    Decorations();
    PaintCellContent(Info);
    DoAfterCellPaint(*Info.Canvas, Info.Node, Info.Column, Info.CellRect);
}

namespace {

// The part of a cell the selection covers: the content's width at its alignment, else (a full row) the whole
// cell as the owner narrowed it, or (grid extensions) the whole cell.
TRect SelectionRect(const TLTPaintInfo& PaintInfo, const TRect& Content, bool FullRow, bool GridExtensions) {
    // Grid extensions mark the whole cell regardless of the owner's narrowing; a full row marks
    // the content rectangle as the owner left it.
    if (GridExtensions) return PaintInfo.CellRect;
    TRect SelRect = Content;
    if (FullRow) return SelRect;
    const int Width = PaintInfo.NodeWidth;
    // Only a text narrower than the content narrows the mark. Centred, content {10, 110} with
    // width 40 gives {40, 80}; left-aligned, the mark keeps its left edge and ends after the text.
    if (PaintInfo.Alignment == taRightJustify) {
        if (Width < SelRect.Right - SelRect.Left) SelRect.Left = SelRect.Right - Width;
    } else if (PaintInfo.Alignment == taCenter) {
        if (Width < SelRect.Right - SelRect.Left) {
            SelRect.Left = (SelRect.Left + SelRect.Right - Width) / 2;
            SelRect.Right = SelRect.Left + Width;
        }
    } else {
        SelRect.Right = std::min(SelRect.Right, SelRect.Left + Width);
    }
    return SelRect;
}

// Paints a cell's marks: in the theme's item states under the explorer look, else blended or as a rounded
// rectangle in the tree's colours.
struct TSelectionPainter {
    TBaseLazyTree& Tree;
    TCanvas& Canvas;
    TLTPaintOptions Paint;
    HTHEME Theme;
    // A full row without grid extensions: the theme marks ThemeRect, the whole width of the tree.
    bool WholeRow;
    TRect ThemeRect;
    // Where the window's device pixels start and how wide they are, for the blend.
    int WindowLeft, WindowWidth;

    void Themed(int State, const TRect& R) const {
        // A whole row is marked over ThemeRect, anything else over the given rectangle.
        DrawThemeBackground(Theme, Canvas, TVP_TREEITEM, State, WholeRow ? ThemeRect : R);
    }
    void Mark(TLTColors::Index Fill, TLTColors::Index Border, TRect R, int ThemeState) const {
        // Empty rectangles draw nothing.
        if (R.Left >= R.Right || R.Top >= R.Bottom) return;
        if (Theme) {
            Themed(ThemeState, R);
            return;
        }
        if (MMXAvailable && Paint.Contains(toUseBlendedSelection)) {
            // The blend works in the window's device pixels.
            OffsetRect(R, -WindowLeft, 0);
            R.Left = std::max(R.Left, 0);
            R.Right = std::min(R.Right, WindowWidth);
            if (R.Left < R.Right) BlendRectWithColor(Canvas, R, Tree.Colors().GetColor(Fill), Tree.SelectionBlendFactor);
            return;
        }
        // Otherwise a rounded rectangle, filled in the fill colour, framed in the border colour
        // and curved by SelectionCurveRadius.
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(Tree.Colors().GetColor(Fill));
        Canvas.Pen().SetStyle(psSolid);
        Canvas.Pen().SetWidth(1);
        Canvas.Pen().SetColor(Tree.Colors().GetColor(Border));
        Canvas.RoundRect(R.Left, R.Top, R.Right, R.Bottom, Tree.SelectionCurveRadius, Tree.SelectionCurveRadius);
    }
};

// The drop target's mark (on the node, or over a selected one), else the selection's, focused or not.
// WholeCell: a full row or grid extensions mark the drop target's whole cell.
void MarkSelectedCell(TBaseLazyTree& Tree, const TSelectionPainter& Painter, const TLTPaintInfo& PaintInfo,
                      const TRect& SelRect, bool Focus, bool HotTracked, bool WholeCell) {
    PLazyNode Node = PaintInfo.Node;
    // A node counts as selected unless selection is always hidden, or hidden while the tree lacks
    // focus.
    const bool Selected = Node->States.Contains(vsSelected) && !Painter.Paint.Contains(toAlwaysHideSelection) &&
                          (Focus || !Painter.Paint.Contains(toHideSelection));
    // The drop target is marked in drop colours when dropping onto it or when it is selected, its
    // mark then replacing the selection mark.
    if (Node == Tree.DropTargetNode() && (Tree.LastDropMode() == dmOnNode || Selected)) {
        Painter.Mark(TLTColors::DropTargetColor, TLTColors::DropTargetBorderColor,
                     WholeCell ? PaintInfo.CellRect : SelRect, TREIS_SELECTED);
    } else if (Selected && !(Painter.Theme && HotTracked)) {
        // Under the explorer look a hot selected node gets its mark afterwards, in the hot state.
        Painter.Mark(Focus ? TLTColors::FocusedSelectionColor : TLTColors::UnfocusedSelectionColor,
                     Focus ? TLTColors::FocusedSelectionBorderColor : TLTColors::UnfocusedSelectionBorderColor,
                     SelRect, Focus ? TREIS_SELECTED : TREIS_SELECTEDNOTFOCUS);
    }
}

// The focused cell's mark. The themed focus: the hot-and-selected state over a selected node, the items view's
// focus part over another; else a dotted rectangle, one pixel inside under the explorer look.
void MarkFocusedCell(TBaseLazyTree& Tree, const TSelectionPainter& Painter, const TLTPaintInfo& PaintInfo,
                     const TRect& SelRect, bool Explorer, bool FullRow, bool GridExtensions) {
    if (Painter.Theme && PlatformVersionAtLeast6) {
        if (PaintInfo.Node->States.Contains(vsSelected)) {
            Painter.Themed(TREIS_HOTSELECTED, SelRect);
        } else if (HTHEME Items = OpenThemeData(&Tree, S("Explorer::ItemsView"))) {
            DrawThemeBackground(Items, Painter.Canvas, LVP_FOCUS, 1, Painter.WholeRow ? Painter.ThemeRect : SelRect);
            CloseThemeData(Items);
        }
        return;
    }
    // The dotted rectangle covers ThemeRect for an explorer full row without extended focus, the
    // whole cell with grid extensions, else the selection rectangle.
    TRect FocusRect = Explorer && FullRow && !Tree.TreeOptions().SelectionOptions().Contains(toExtendedFocus)
                          ? Painter.ThemeRect
                      : GridExtensions ? PaintInfo.CellRect
                                       : SelRect;
    if (Explorer) InflateRect(FocusRect, -1, -1);
    Painter.Canvas.Brush().SetColor(Tree.Colors().BackGroundColor());
    Painter.Canvas.DrawFocusRect(FocusRect);
}

}  // namespace

void TBaseLazyTree::DrawCellSelection(TLTPaintInfo& PaintInfo, int WindowLeft, int WindowWidth) {
    TCanvas& Canvas = *PaintInfo.Canvas;
    PLazyNode Node = PaintInfo.Node;
    const TLTPaintOptions Paint = FOptions->PaintOptions();
    const bool FullRow = FOptions->SelectionOptions().Contains(toFullRowSelect);
    const bool GridExtensions = FOptions->MiscOptions().Contains(toGridExtensions);
    const bool Focus = Focused() || Paint.Contains(toPopupMode);
    // The owner may narrow the part the selection and focus marks cover, also of a full row.
    TRect Content = FullRow ? PaintInfo.CellRect : PaintInfo.ContentRect;
    // The handler may change Content, and SelRect is derived from the changed value.
    DoBeforeCellPaint(Canvas, Node, PaintInfo.Column, cpmPaint, PaintInfo.CellRect, Content);
    const TRect SelRect = SelectionRect(PaintInfo, Content, FullRow, GridExtensions);
    // Only cells that CellShowsSelection accepts get selection and focus marks.
    const bool MarkedCell = CellShowsSelection(PaintInfo.Column);
    const bool DrawSelection = !FOffscreen || FOffscreen->Options.Contains(poDrawSelection);
    // The explorer look takes its item marks from the theme: over the selection's own rectangle, or
    // with a full row over the whole width of the tree.
    const bool Explorer = FStates.Contains(tsUseExplorerTheme);
    HTHEME Theme = Explorer ? OpenThemeData(this, S("Explorer::TreeView")) : HTHEME(0);
    TFinally CloseTheme{[Theme] {
        if (Theme) CloseThemeData(Theme);
    }};
    TRect ThemeRect = PaintInfo.CellRect;
    // A themed full row spans the whole horizontal range from the scroll origin, at least the
    // client width without columns, one pixel shorter when vertical grid lines show.
    if (Theme && FullRow && !GridExtensions) {
        const int Origin = ScrollOriginX();
        ThemeRect = TRect{Origin, PaintInfo.CellRect.Top, Origin + RangeX(), PaintInfo.CellRect.Bottom};
        if (!FHeader->UseColumns()) ThemeRect.Right = std::max(ThemeRect.Right, ClientWidth());
        if (Paint.Contains(toShowVertGridLines)) ThemeRect.Right -= 1;
    }
    const TSelectionPainter Painter{*this, Canvas, Paint, Theme, FullRow && !GridExtensions, ThemeRect, WindowLeft,
                                    WindowWidth};
    // Hot tracking marks any cell of the hot row under full-row select, else only the hot column's
    // cell.
    const bool HotTracked =
        Paint.Contains(toHotTrack) && Node == FCurrentHotNode && (FullRow || PaintInfo.Column == FCurrentHotColumn);
    if (DrawSelection && MarkedCell)
        MarkSelectedCell(*this, Painter, PaintInfo, SelRect, Focus, HotTracked, GridExtensions || FullRow);
    // The themed hot mark is drawn after the selection, in the hot-selected state for a selected
    // node, which is why MarkSelectedCell left that case out.
    if (Theme && HotTracked && SelRect.Left < SelRect.Right)
        Painter.Themed(Node->States.Contains(vsSelected) && !Paint.Contains(toAlwaysHideSelection) ? TREIS_HOTSELECTED
                                                                                                  : TREIS_HOT,
                       SelRect);
    // The focus mark needs a marked cell, the focused node, focus or popup mode, no
    // toHideFocusRect and, off screen, poDrawFocusRect.
    if (MarkedCell && Node == FFocusedNode && Focus && !Paint.Contains(toHideFocusRect) &&
        (!FOffscreen || FOffscreen->Options.Contains(poDrawFocusRect)))
        MarkFocusedCell(*this, Painter, PaintInfo, SelRect, Explorer, FullRow, GridExtensions);
}

void TBaseLazyTree::PaintMainCell(TCanvas& Canvas, PLazyNode Node, int Top, TColumnIndex Column, const TRect& Row,
                                  int Origin) {
    const int Height = int(Node->NodeHeight);
    const TLTPaintOptions Paint = FOptions->PaintOptions();
    const bool ShowRoot = Paint.Contains(toShowRoot);
    // IndentSize counts the indent columns before the node's content: its level plus one for the
    // root column; with toFixedIndent the content moves by a single indent at every level.
    const int IndentSize = int(GetNodeLevel(Node)) + (ShowRoot ? 1 : 0);
    const int Offset = int(FIndent) * (Paint.Contains(toFixedIndent) ? 1 : IndentSize);
    // Right to left Origin is the cell's right edge and everything is laid out from there leftwards.
    const bool RightToLeft = CellRightToLeft(Column);

    TLTPaintInfo Info;
    Info.Canvas = &Canvas;
    Info.Node = Node;
    Info.Column = Column;
    Info.CellRect = Row;
    Info.Alignment = CellDisplayAlignment(Column);
    Info.BidiMode = CellBiDiMode(Column);
    Info.PaintOptions = CellPaintOptions(Node, Column);
    FetchCellImages(Info);
    int VAlign = 0, VButton = 0;
    ComputeVerticalAlignment(Node, VAlign, VButton);

    // With bands the line starts after the indentation, below the band of the node's own level.
    const bool Bands = FLineMode == lmBands;
    const bool GridLine = RightToLeft ? DrawHorzGridLine(Canvas, Row, Row.Left, Bands ? Origin - Offset - 1 : Row.Right)
                                      : DrawHorzGridLine(Canvas, Row, Bands ? Origin + Offset : Row.Left, Row.Right);
    if (GridLine) Info.CellRect.Bottom -= 1;
    const bool Check = ShowsCheck(Node);
    // Place is the content room: it starts after margin and indent, and the check box and the
    // state and normal images each take their width from its leading side. At level 2 with the
    // root column, FIndent 18, margin 4 and Origin 0, IndentSize is 3, Offset 54 and CheckX 57,
    // and a 16-pixel check moves the content start from 58 to 76.
    TRect Place{Row.Left, Top, Row.Right, Row.Bottom};
    int CheckX = 0;
    if (RightToLeft) {
        Place.Right = Origin - FMargin - Offset;
        CheckX = Place.Right - CheckImageSize();
        if (Check) Place.Right -= CheckImageSize() + 2;
    } else {
        Place.Left = Origin + FMargin + Offset;
        CheckX = Place.Left - 1;
        if (Check) Place.Left += CheckImageSize() + 2;
    }
    for (TLTImageInfoIndex Kind : {iiState, iiNormal}) {
        TLTImageInfo& Image = Info.ImageInfo[Kind];
        if (Image.Index >= 0 && Image.Images) PlaceCellImage(Image.Images, RightToLeft, VAlign, Place, Image);
    }
    auto Decorations = [&] {
        if (Paint.Contains(toShowTreeLines)) DrawTreeLines(Canvas, Node, Top, Height, VAlign, Origin, RightToLeft);
        // Buttons show for nodes with children unless all of them are hidden and toAutoHideButtons
        // is set.
        if (Paint.Contains(toShowButtons) && Node->States.Contains(vsHasChildren) &&
            !(Node->States.Contains(vsAllChildrenHidden) && FOptions->AutoOptions().Contains(toAutoHideButtons))) {
            const int Size = ButtonSize();
            // The button is centred in the last indent column: FIndent 18, Size 9 and IndentSize 3
            // give nearbyint(4.5) = 4 under the default rounding, plus 36 + 1, so 41. With
            // IndentSize 0 no button is drawn.
            const int ButtonX = int(std::nearbyint((int(FIndent) - Size) / 2.0)) + (IndentSize - 1) * int(FIndent) + 1;
            if (IndentSize > 0)
                DrawNodeButton(Canvas, Node, RightToLeft ? Origin - ButtonX - Size : Origin + ButtonX, Top + VButton);
        }
        // The check is centred on VAlign.
        if (Check) DrawCheckImage(Canvas, Node, CheckX, Top + VAlign - CheckImageSize() / 2);
        DrawNodeImage(Info, iiState, false);
        DrawNodeImage(Info, iiNormal, true);
    };
    // The content has the rest of the cell; the marks fit it to the content's width by the alignment.
    Info.ContentRect = RightToLeft ? TRect{Row.Left, Top, std::max(Place.Right, Row.Left), Info.CellRect.Bottom}
                                   : TRect{std::min(Place.Left, Row.Right), Top, Row.Right, Info.CellRect.Bottom};
    Info.NodeWidth = QueryCellTextWidth(Node, Column, &Canvas);
    PaintMarksAndContent(Info, Decorations);
}

TAlignment TBaseLazyTree::CellTextAlignment(TColumnIndex Column) const {
    // A valid column's own alignment, else the tree's.
    return FHeader->Columns().IsValidColumn(Column) ? FHeader->Columns()[Column]->Alignment() : FAlignment;
}

TLTInternalPaintOptions TBaseLazyTree::CellPaintOptions(PLazyNode Node, TColumnIndex Column) const {
    // On screen all six listed options start on; an off-screen paint starts from the options it
    // was given. Selection and focus rectangle are then removed as the paint options and focus
    // demand.
    TLTInternalPaintOptions Options =
        FOffscreen ? FOffscreen->Options
                   : TLTInternalPaintOptions{poBackground,    poColumnColor,  poDrawFocusRect,
                                             poDrawSelection, poDrawDropMark, poGridLines};
    const TLTPaintOptions Paint = FOptions->PaintOptions();
    if (Paint.Contains(toAlwaysHideSelection) || (!Focused() && Paint.Contains(toHideSelection)))
        Options.Exclude(poDrawSelection);
    if (Paint.Contains(toHideFocusRect)) Options.Exclude(poDrawFocusRect);
    // The cell being edited shows the editor, not a selection.
    if (FStates.Contains(tsEditing) && Node == FFocusedNode && (Column == FEditColumn || !FHeader->UseColumns()))
        Options.Exclude(poDrawSelection);
    return Options;
}

void TBaseLazyTree::Paint() {
    TCanvas& Target = Canvas();
    // The tsPainting state guards against re-entry; the TFinally clears it however Paint is left.
    if (FStates.Contains(tsPainting)) return;
    DoStateChange({tsPainting});
    TFinally Done{[this] { DoStateChange({}, {tsPainting}); }};
    DoBeforePaint(Target);
    int Top = 0;
    // GetNodeAt gives the row at the top of the client area and its Top, which may be negative for
    // a partly scrolled row.
    PLazyNode Node = GetNodeAt(0, 0, &Top);
    const bool Measure = FOptions->MiscOptions().Contains(toVariableNodeHeight);
    while (Node && Top < ClientHeight()) {
        // Nodes are initialised, and with variable heights measured, before painting, since their
        // height decides where the next row starts.
        if (!Node->States.Contains(vsInitialized)) InitializeNode(Node);
        if (Measure) MeasureItemHeight(&Target, Node);
        // Filtered nodes are skipped unless toShowFilteredNodes is set, and a skipped node does
        // not move Top.
        if (!(Node->States.Contains(vsFiltered) && !FOptions->PaintOptions().Contains(toShowFilteredNodes))) {
            PaintNode(Target, Node, Top);
            Top += int(Node->NodeHeight);
        }
        Node = GetNextVisible(Node, false);
    }
    // The area below the last row, unless the owner paints it.
    const TRect Below{0, std::max(Top, 0), ClientWidth(), ClientHeight()};
    // Painted only when the rows end above the client bottom.
    if (Below.Top < Below.Bottom) PaintAreaBelow(Target, Below);
    if (FStates.Contains(tsDrawSelecting)) {
        TRect Band = FNewSelRect;
        // The rubber band is shifted by ScrollOriginX and FOffsetY before drawing.
        OffsetRect(Band, ScrollOriginX(), FOffsetY);
        DrawSelectionRectangle(Target, 0, Band, ClientRect());
    }
    // The message shows only when there is no visible node and the text is not empty.
    if (!GetFirstVisibleNoInit() && !EmptyListMessage.empty()) {
        // The message stands two pixels in from the corner, in the disabled colour.
        Target.Font().Assign(&Font());
        Target.Font().SetColor(FColors->GetColor(TLTColors::DisabledColor));
        Target.Brush().SetStyle(bsClear);
        TRect R = ClientRect();
        R.Left += 2;
        R.Top += 2;
        Target.DrawText(EmptyListMessage, R, DT_NOPREFIX | DT_WORDBREAK);
    }
    DoAfterPaint(Target);
}

// Below the last row, unless the owner paints it: the columns' colours, with full-length grid lines
// when asked for, and the tree's ground after them.
void TBaseLazyTree::PaintAreaBelow(TCanvas& Canvas, const TRect& Area) {
    // An owner handler that reports handling replaces all of it.
    if (DoPaintBackground(Canvas, Area)) return;
    if (BackgroundToShow()) {
        // The area's own place on the canvas is the picture's origin here.
        DrawBackgroundPicture(Canvas, TPoint{0, 0}, Area);
        return;
    }
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(FColors->BackGroundColor());
    Canvas.FillRect(Area);
    // Without columns the plain ground is all there is.
    if (!FHeader->UseColumns()) return;
    const TLTPaintOptions Paint = FOptions->PaintOptions();
    const bool Lines = (!FOffscreen || FOffscreen->Options.Contains(poGridLines)) &&
                       Paint.Contains(toFullVertGridLines) && Paint.Contains(toShowVertGridLines);
    const TLazyTreeColumns& Columns = FHeader->Columns();
    TRegion Saved;
    const bool HadClip = Canvas.GetClipRgn(Saved);
    Canvas.IntersectClipRect(Area.Left, Area.Top, Area.Right, Area.Bottom);
    Canvas.Font().SetColor(FColors->GetColor(TLTColors::GridLineColor));
    // The scrolling columns first, the fixed ones over them, as in the rows.
    for (bool Fixed : {false, true})
        for (TColumnIndex Index = Columns.GetFirstVisibleColumn(); Index >= 0;
             Index = Columns.GetNextVisibleColumn(Index)) {
            TLazyTreeColumn* Column = Columns[Index];
            if (Column->Options().Contains(coFixed) != Fixed) continue;
            TRect Strip{Column->Left(), Area.Top, Column->Left() + Column->Width(), Area.Bottom};
            // Strips outside the area are skipped.
            if (Strip.Right <= Area.Left || Strip.Left >= Area.Right) continue;
            FLinePhaseX = Fixed ? -FixedOriginX() : -ScrollOriginX();
            // The line takes the column's last pixel and the strip shrinks by it so the fill does
            // not cover it; under hoAutoResize the last column gets none.
            if (Lines && !(FHeader->Options.Contains(hoAutoResize) && Index == Columns.Count() - 1)) {
                DrawDottedVertLine(Canvas, Strip.Top, Strip.Bottom - 1, Strip.Right - 1);
                --Strip.Right;
            }
            Canvas.Brush().SetColor(Column->Options().Contains(coParentColor) ? FColors->BackGroundColor()
                                                                               : Column->Color());
            Canvas.FillRect(Strip);
        }
    // Restores the clip saved earlier, or removes clipping if there was none.
    Canvas.SelectClipRgn(HadClip ? &Saved : nullptr);
}

void TBaseLazyTree::EraseItemBackground(TCanvas& Canvas, PLazyNode Node, const TRect& Row, bool UseBackground) {
    TColor Color = FColors->BackGroundColor();
    TItemEraseAction Action = eaDefault;
    DoBeforeItemErase(Canvas, Node, Row, Color, Action);
    // eaColor fills with the colour the handler chose; eaDefault draws the picture when one is
    // shown and otherwise keeps PaintNode's earlier fill; any other action erases nothing.
    if (Action == eaColor) {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(Color);
        Canvas.FillRect(Row);
    } else if (Action == eaDefault && UseBackground) {
        DrawBackgroundPicture(Canvas, BackgroundOrigin(), Row);
    }
    DoAfterItemErase(Canvas, Node, Row);
}

void TBaseLazyTree::DoBeforePaint(TCanvas& Canvas) {
    if (OnBeforePaint) OnBeforePaint(this, &Canvas);
}

void TBaseLazyTree::DoAfterPaint(TCanvas& Canvas) {
    if (OnAfterPaint) OnAfterPaint(this, &Canvas);
}

bool TBaseLazyTree::DoBeforeItemPaint(TCanvas& Canvas, PLazyNode Node, const TRect& ItemRect) {
    // The handler sets Custom to take over the item's painting.
    bool Custom = false;
    if (OnBeforeItemPaint) OnBeforeItemPaint(this, &Canvas, Node, ItemRect, Custom);
    return Custom;
}

void TBaseLazyTree::DoAfterItemPaint(TCanvas& Canvas, PLazyNode Node, const TRect& ItemRect) {
    if (OnAfterItemPaint) OnAfterItemPaint(this, &Canvas, Node, ItemRect);
}

void TBaseLazyTree::DoBeforeItemErase(TCanvas& Canvas, PLazyNode Node, const TRect& ItemRect, TColor& Color,
                                      TItemEraseAction& EraseAction) {
    if (OnBeforeItemErase) OnBeforeItemErase(this, &Canvas, Node, ItemRect, Color, EraseAction);
}

void TBaseLazyTree::DoAfterItemErase(TCanvas& Canvas, PLazyNode Node, const TRect& ItemRect) {
    if (OnAfterItemErase) OnAfterItemErase(this, &Canvas, Node, ItemRect);
}

void TBaseLazyTree::DoBeforeCellPaint(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, TLTCellPaintMode Mode,
                                      const TRect& CellRect, TRect& ContentRect) {
    // The canvas font is reset to the tree font only when there is a handler to use it.
    if (!OnBeforeCellPaint) return;
    Canvas.Font().Assign(&Font());
    OnBeforeCellPaint(this, &Canvas, Node, Column, Mode, CellRect, ContentRect);
}

void TBaseLazyTree::DoAfterCellPaint(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, const TRect& CellRect) {
    if (OnAfterCellPaint) OnAfterCellPaint(this, &Canvas, Node, Column, CellRect);
}

bool TBaseLazyTree::DoPaintBackground(TCanvas& Canvas, const TRect& R) {
    bool Handled = false;
    if (OnPaintBackground) OnPaintBackground(this, &Canvas, R, Handled);
    return Handled;
}

void TBaseLazyTree::DrawSelectionRectangle(TCanvas& Canvas, int WindowLeft, const TRect& SelectionRect,
                                           const TRect& TargetRect) {
    // The band is normalised, since dragging may run in any direction.
    TRect Band{std::min(SelectionRect.Left, SelectionRect.Right), std::min(SelectionRect.Top, SelectionRect.Bottom),
               std::max(SelectionRect.Left, SelectionRect.Right), std::max(SelectionRect.Top, SelectionRect.Bottom)};
    // Blended with themes or smBlendedRectangle if MMX is available: the blend is clipped to
    // TargetRect in window coordinates and shifted back, while the frame goes round the whole
    // band.
    if ((DrawSelectionMode == smBlendedRectangle || FStates.Contains(tsUseThemes)) && MMXAvailable) {
        TRect Target = TargetRect;
        Target.Left += WindowLeft;
        Target.Right += WindowLeft;
        TRect Blend{std::max(Band.Left, Target.Left), std::max(Band.Top, Target.Top),
                    std::min(Band.Right, Target.Right), std::min(Band.Bottom, Target.Bottom)};
        if (Blend.Left >= Blend.Right || Blend.Top >= Blend.Bottom) return;
        Blend.Left -= WindowLeft;
        Blend.Right -= WindowLeft;
        BlendRectWithColor(Canvas, Blend, FColors->GetColor(TLTColors::SelectionRectangleBlendColor),
                           SelectionBlendFactor);
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(FColors->GetColor(TLTColors::SelectionRectangleBorderColor));
        Canvas.FrameRect(Band);
        return;
    }
    // The classic band: a dotted rectangle drawn white on black.
    TColor OldText = Canvas.Font().Color();
    TColor OldBack = Canvas.BkColor();
    Canvas.Font().SetColor(clWhite);
    Canvas.SetBkColor(clBlack);
    Canvas.DrawFocusRect(Band);
    // The previous text and background colours are put back.
    Canvas.Font().SetColor(OldText);
    Canvas.SetBkColor(OldBack);
}

bool TBaseLazyTree::CellShowsSelection(TColumnIndex Column) const {
    // Without columns (a negative index) or with full-row select every cell shows it; otherwise
    // only the focused column, or the main column while none is focused.
    if (Column < 0 || FOptions->SelectionOptions().Contains(toFullRowSelect)) return true;
    return Column == FFocusedColumn || (FFocusedColumn < 0 && Column == FHeader->GetMainColumn());
}

TColumnIndex TBaseLazyTree::SpanCellOverEmptyColumns(TLTPaintInfo& PaintInfo) {
    return FHeader->Columns().GetNextVisibleColumn(PaintInfo.Column);
}

bool TBaseLazyTree::DoGetCellIsEmpty(PLazyNode Node, TColumnIndex Column) {
    // A cell counts as empty unless the handler says otherwise.
    bool IsEmpty = true;
    if (OnGetCellIsEmpty) OnGetCellIsEmpty(this, Node, Column, IsEmpty);
    return IsEmpty;
}

void TBaseLazyTree::HookCanvasFontChange(TCanvas& Canvas) {
    // The flag stops a second hook from saving the tree's own handler as the previous one and
    // losing the original.
    if (FFontHooked) return;
    FFontHooked = true;
    FOldFontChange = Canvas.Font().OnChange;
    Canvas.Font().OnChange = [this](TObject* Sender) { HandleFontChange(Sender); };
}

void TBaseLazyTree::UnhookCanvasFontChange(TCanvas& Canvas) {
    if (!FFontHooked) return;
    // Puts the saved handler back and forgets it.
    Canvas.Font().OnChange = FOldFontChange;
    FOldFontChange = nullptr;
    FFontHooked = false;
}

void TBaseLazyTree::HandleFontChange(TObject* Sender) {
    // Records the change and passes it on to the saved handler.
    FFontChanged = true;
    if (FOldFontChange) FOldFontChange(Sender);
}

void TBaseLazyTree::GetBorderInset(TPoint& Inset) {
    // Insets are zero or negative, summed over the frame kinds present: a border of 1 and a client
    // edge with SM_CXEDGE 2 give -3. Without a window handle they stay zero.
    Inset = TPoint{0, 0};
    if (!HandleAllocated()) return;
    const Cardinal Style = WindowStyle(this);
    const LPARAM ExStyle = GetWindowLong(Handle(), GWL_EXSTYLE);
    if (Style & WS_BORDER) {
        Inset.X -= 1;
        Inset.Y -= 1;
    }
    if (Style & WS_DLGFRAME) {
        Inset.X -= GetSystemMetrics(SM_CXDLGFRAME);
        Inset.Y -= GetSystemMetrics(SM_CYDLGFRAME);
    }
    if (ExStyle & WS_EX_CLIENTEDGE) {
        Inset.X -= GetSystemMetrics(SM_CXEDGE);
        Inset.Y -= GetSystemMetrics(SM_CYEDGE);
    }
}

void TBaseLazyTree::PaintBevelBorder(TCanvas& Frame) {
    if (BevelKind() == bkNone && BorderWidth() == 0) return;
    TPoint Inset;
    GetBorderInset(Inset);
    TRect R{0, 0, Width(), Height()};
    // Negative insets shrink R to the area inside the window frame.
    InflateRect(R, Inset.X, Inset.Y);
    const TRect Outer = R;
    TRegion Saved;
    const bool HadClip = Frame.GetClipRgn(Saved);
    if (BevelKind() != bkNone) {
        // Maps a bevel cut to its sunken or raised edge flag, and bvNone to no flag.
        auto Cut = [](TBevelCut C, unsigned Sunken, unsigned Raised) {
            return C == bvLowered ? Sunken : C == bvRaised ? Raised : 0u;
        };
        const unsigned Edge = Cut(BevelInner(), BDR_SUNKENINNER, BDR_RAISEDINNER) |
                              Cut(BevelOuter(), BDR_SUNKENOUTER, BDR_RAISEDOUTER);
        const TBevelEdges Edges = BevelEdges();
        unsigned Flags = (Edges.Contains(beLeft) ? BF_LEFT : 0u) | (Edges.Contains(beTop) ? BF_TOP : 0u) |
                         (Edges.Contains(beRight) ? BF_RIGHT : 0u) | (Edges.Contains(beBottom) ? BF_BOTTOM : 0u);
        if (BevelKind() == bkSoft) Flags |= BF_SOFT;
        else if (BevelKind() == bkFlat) Flags |= BF_FLAT;
        if (!FCtl3D) Flags |= BF_MONO;
        TRect Drawn = R;
        // The edge is drawn only if the inner or outer bevel asks for one; each bevelled side then
        // moves inwards by the widths of the bevels present.
        if (Edge) Frame.DrawEdge(Drawn, Edge, Flags);
        const int Size = (BevelInner() != bvNone ? BevelWidth() : 0) + (BevelOuter() != bvNone ? BevelWidth() : 0);
        if (Edges.Contains(beLeft)) R.Left += Size;
        if (Edges.Contains(beTop)) R.Top += Size;
        if (Edges.Contains(beRight)) R.Right -= Size;
        if (Edges.Contains(beBottom)) R.Bottom -= Size;
    }
    // The band inside the bevel in the border colour.
    Frame.IntersectClipRect(R.Left, R.Top, R.Right, R.Bottom);
    InflateRect(R, -BorderWidth(), -BorderWidth());
    // Clipping to R minus its inner BorderWidth-wide rectangle leaves only the border band, so
    // filling Outer paints just that band.
    Frame.ExcludeClipRect(R.Left, R.Top, R.Right, R.Bottom);
    Frame.Brush().SetStyle(bsSolid);
    Frame.Brush().SetColor(FColors->GetColor(TLTColors::BorderColor));
    Frame.FillRect(Outer);
    // Restores the clip saved earlier, or removes clipping if there was none.
    Frame.SelectClipRgn(HadClip ? &Saved : nullptr);
}
