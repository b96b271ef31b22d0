// The graphics that cells carry: the graphic record and its objects, cells
// that hold a graphic object of the program's own, the sizes of graphics and
// where they stand beside or over the text, and the painting of every kind.
// Adding, querying and removing each kind lives in its own unit:
// ExGridPictures, ExGridIndicators, ExGridCellButtons, ExGridRadioGroups.
#include "grid/ExGridGraphics_p.h"

#include "grid/foundation/CellIndicators.h"
#include "grid/foundation/PartDrawing.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// The graphic's objects

TBitmap* TCellGraphic::Bitmap() const {
    // CellBitmap is a variant slot that can hold a bitmap, a colour or another object. This yields
    // the bitmap only when the slot holds a TBitmap*; it yields null for a colour, an empty slot
    // or anything else.
    const auto* b = std::get_if<TBitmap*>(&CellBitmap);
    return b ? *b : nullptr;
}

// Reads the icon slot the same way. It yields null unless CellIcon holds a TIcon*, so a colour
// kept there never reads as an icon.
TIcon* TCellGraphic::Icon() const {
    const auto* i = std::get_if<TIcon*>(&CellIcon);
    return i ? *i : nullptr;
}

// Kinds that paint in colours keep their first colour in the bitmap slot: pies, shapes, the empty
// stars of a rating, and bars and range indicators. When the slot holds an object or nothing, the
// answer is clNone.
TColor TCellGraphic::BitmapColor() const {
    const auto* c = std::get_if<TColor>(&CellBitmap);
    return c ? *c : clNone;
}

// The second colour of a bar or range indicator lives in the icon slot. The answer is clNone when
// the slot holds no colour.
TColor TCellGraphic::IconColor() const {
    const auto* c = std::get_if<TColor>(&CellIcon);
    return c ? *c : clNone;
}

// CellIndex is taken off both available sides, and CellAngle is read as the stretch mode. Example:
// natural 100x50 with CW 60, RH 40 and CellIndex 0 gives aw 60, ah 40, fx 0.6, fy 0.8. Stretch
// gives 60x40. StretchWithAspectRatio gives 60x30. Shrink gives 60x40. ShrinkWithAspectRatio gives
// 60x30. Any other mode gives 100x50.
TPoint TCellGraphic::GetPictureSize(int CW, int RH) const {
    const TPoint natural = NaturalSize();
    const int w = natural.X, h = natural.Y;
    const int aw = CW - CellIndex, ah = RH - CellIndex;
    auto aspect = [&](bool Cap) -> TPoint {
        // A zero or negative natural side gets factor 1.0, so it is never divided by.
        double fx = w <= 0 ? 1.0 : double(aw) / w, fy = h <= 0 ? 1.0 : double(ah) / h;
        // With the cap, the factors never exceed 1, so the shrinking modes never enlarge.
        if (Cap) fx = std::min(fx, 1.0), fy = std::min(fy, 1.0);
        // When fx >= fy the height is the tighter side, so fy scales the width. Without the cap,
        // the height takes all of ah; the other branch does the same for the width.
        if (fx >= fy) return {int(std::nearbyint(w * fy)), Cap ? int(std::nearbyint(h * fy)) : ah};
        return {Cap ? int(std::nearbyint(w * fx)) : aw, int(std::nearbyint(h * fx))};
    };
    // The shrink modes keep the natural size only when both sides already fit.
    const bool fits = aw >= w && ah >= h;
    switch (TStretchMode(CellAngle)) {
        case Stretch: return {aw, ah};
        case StretchWithAspectRatio: return aspect(false);
        case Shrink: return fits ? TPoint{w, h} : TPoint{aw, ah};
        case ShrinkWithAspectRatio: return fits ? TPoint{w, h} : aspect(true);
        default: return {w, h};
    }
}

// Objects are deleted only when CellCreated is set; an object that the graphic merely refers to is
// left alone. Deleting a null pointer does nothing, so any accessor that finds no object of its
// type is harmless.
void TCellGraphic::ReleaseObjects() {
    if (CellCreated) {
        delete Bitmap();
        delete Object<TPicture>();
        delete Object<TFilePicture>();
        delete Object<TStringList>();
        delete Icon();
    }
    delete Object<TIntList>();  // the image indexes always belong to the cell
    // Resetting the flag and both slots means a second call deletes nothing again.
    CellCreated = false;
    CellBitmap = std::monostate{};
    CellIcon = std::monostate{};
}

// The bounds count hidden columns and hidden rows too, so a hidden cell can take a graphic. An
// index out of range throws before anything changes.
TCellGraphic* TExStringGrid::CreateCellGraphic(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() + FNumHidden || ARow >= RowCount() + NumHiddenRows())
        throw Exception(u"Invalid cell");
    // Only the cell's own object is freed: the row check box column 0 shows
    // belongs to the grid.
    TCellProperties* p = GetCellProperties(ACol, ARow);
    // Only a TCellGraphic is deleted. Any other graphic object the properties hold is simply
    // replaced by the new one.
    if (auto* old = dynamic_cast<TCellGraphic*>(p->GraphicObject())) {
        // The properties drop the old pointer before it is deleted, so they never point at a freed
        // graphic.
        p->SetGraphicObject(nullptr);
        delete old;
    }
    auto* g = new TCellGraphic;
    p->SetGraphicObject(g);
    // This repaints only when columns are hidden and the cell's display index differs from its
    // real one. Callers such as AddInterfacedCell repaint on their own.
    if (FNumHidden > 0 && DisplColIndex(ACol) != ACol) RepaintDisplCell(ACol, ARow);
    return g;
}

// A fresh graphic of the kind: what the cell held before is dropped.
TCellGraphic* TExStringGrid::NewGraphic(int ACol, int ARow, TCellType Kind) {
    // The kind is the only field set here; every other field keeps the new graphic's defaults.
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = Kind;
    return g;
}

// A null grid gives false. Otherwise the answer is true when the cell holds one of the four kinds
// whose state comes from data or from the grid rather than from the graphic.
bool IsDataGraphicCell(TExStringGrid* Grid, int ACol, int ARow) {
    return Grid && Grid->HasGraphicOfKinds(ACol, ARow, {ctDataCheckBox, ctDataImage, ctVirtCheckBox, ctRowCheckBox});
}

// ---------------------------------------------------------------------------
// Graphic objects of the program's own

void TExStringGrid::AddInterfacedCell(int ACol, int ARow, IGridCellGraphic* AObject) {
    // The program's object goes into the bitmap slot; Object<IGridCellGraphic>() reads it from
    // there for sizing and painting.
    TCellGraphic* g = NewGraphic(ACol, ARow, ctInterface);
    g->CellBitmap = AObject;
    RepaintDisplCell(ACol, ARow);
}

IGridCellGraphic* TExStringGrid::GetInterfacedCell(int ACol, int ARow) {
    // A negative index gives null without looking at the cell. Null also comes back when the
    // cell's graphic is not of kind ctInterface.
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GraphicOf(OwnGraphic(ACol, ARow), ctInterface) : nullptr;
    return g ? g->Object<IGridCellGraphic>() : nullptr;
}

void TExStringGrid::RemoveInterfacedCell(int ACol, int ARow) {
    // Negative indexes are ignored, so header-like calls with -1 do nothing.
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctInterface);
}


// ---------------------------------------------------------------------------
// Sizes

namespace {

// These alignments put the graphic on the same line as the text, so the graphic's width competes
// with it.
bool BesideText(TCellHAlign A) { return A == haBeforeText || A == haAfterText; }
// These alignments stack the graphic with the text, so its height competes with it.
bool OverText(TCellVAlign A) { return A == vaUnderText || A == vaAboveText; }

}  // namespace

// Only the two picture kinds have a natural size. Every other kind gives 0x0, which GetPictureSize
// then scales with factor 1.0.
TPoint TCellGraphic::NaturalSize() const {
    if (const TPicture* p = Object<TPicture>()) return {p->Width(), p->Height()};
    if (const TFilePicture* f = Object<TFilePicture>()) return {f->Width(), f->Height()};
    return {0, 0};
}

// The result is 0x0 when there is no graphic or an index is negative. With text in the cell, only
// the side the graphic shares with the text counts. Example: a 16x16 bitmap with haBeforeText and
// vaTop gives 16x0 beside text and 16x16 in an empty cell. Extra is taken off the height left for
// pictures only.
TPoint TExStringGrid::CalcCellGraphicSize(int ACol, int ARow, int Extra) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GetCellGraphic(ACol, ARow) : nullptr;
    if (!g) return {0, 0};
    const bool hasText = !GetCellEx(ACol, ARow).empty();
    const bool beside = BesideText(g->CellHAlign), over = OverText(g->CellVAlign);
    const int cellW = ColWidths(DisplColIndex(ACol)), cellH = RowHeights(ARow);
    const TImageList* list = GetCellImageList(ACol, ARow);
    const int listW = list ? list->Width() : 0, listH = list ? list->Height() : 0;
    // A 1x1 bitmap carrying the grid's font gives a canvas to measure captions and radio items the
    // way they will be drawn.
    TBitmap measure(1, 1);
    TCanvas& m = measure.Canvas();
    m.Font().Assign(&Font());
    // Width counts beside the text (or alone), height above or under it (or alone).
    auto sized = [&](int W, int H) { return TPoint{beside || !hasText ? W : 0, over || !hasText ? H : 0}; };
    TPoint size{0, 0};
    bool captionWidth = false;
    switch (g->CellType) {
        case ctBitmap: {
            const TBitmap* b = g->Bitmap();
            if (b) size = sized(b->Width(), b->Height());
            break;
        }
        case ctIcon: {
            const TIcon* i = g->Icon();
            // An icon's height always counts; only its width depends on the text.
            if (i) size = {sized(i->Width(), 0).X, i->Height()};
            break;
        }
        case ctImageList:
        case ctDataImage: size = sized(listW, listH); break;
        case ctPicture:
        case ctFilePicture:
            // A picture may fill the column and row, less the offsets and one pixel.
            size = g->GetPictureSize(cellW - TotalXOffset() - 1, cellH - TotalYOffset() - Extra - 1);
            break;
        case ctButton:
        case ctBitButton: {
            // Width sits in the low 16 bits and height above them. For example, CellIndex 1310800
            // (20 * 65536 + 80) gives w 80 and h 20.
            const int w = g->CellIndex & 65535, h = g->CellIndex >> 16;
            const int caption = m.TextWidth(g->CellText) + 4;
            // A full-width button that has a caption keeps its caption's width instead of taking
            // the cell's in the final step.
            captionWidth = g->CellHAlign == haFull && !g->CellText.empty();
            // Beside text, a centred button adds no width, a full one adds its caption width, and
            // one over the text adds none. Its height counts only when it stands over the text.
            if (!hasText) size = {g->CellHAlign == haFull ? caption : w, h};
            else
                size = {g->CellHAlign == haCenter ? 0 : g->CellHAlign == haFull ? caption : over ? 0 : w,
                        over ? h : 0};
            break;
        }
        case ctInterface: {
            IGridCellGraphic* o = g->Object<IGridCellGraphic>();
            const int w = o ? o->GetWidth() : 0, h = o ? o->GetHeight() : 0;
            // An object that reports a zero side is sized as the whole cell.
            size = w == 0 || h == 0 ? TPoint{cellW, cellH} : TPoint{w, h};
            break;
        }
        case ctProgressPie: size = {20, 20}; break;
        case ctRadioButton: size = {FControlLook.RadioSize, FControlLook.RadioSize}; break;
        case ctCheckBox:
        case ctDataCheckBox:
        case ctVirtCheckBox:
        case ctRowCheckBox:
        case ctTriStateCheckBox: size = {FControlLook.CheckSize, FControlLook.CheckSize}; break;
        case ctRadio: {
            const TStringList* items = g->Object<TStringList>();
            const int n = items ? items->Count() : 0, th = m.TextHeight(u"gh");
            int sum = 0, widest = 0;
            for (int i = 0; i < n; ++i) {
                const int w = m.TextWidth(items->Strings(i)) + 12;
                sum += w;
                widest = std::max(widest, w);
            }
            // Each item is its text width plus 12. Example: items 8 and 14 wide become 20 and 26.
            // Horizontal (CellBoolean) gives 46 x text height. Vertical gives 26 x (max(16, text
            // height) * 2), with a width of at least 12.
            size = g->CellBoolean ? TPoint{sum, th} : TPoint{std::max(12, widest), std::max(16, th) * n};
            break;
        }
        // CellAngle is the number of stars, each taking 18 pixels across.
        case ctRating: size = {g->CellAngle * 18, 16}; break;
        case ctImages: {
            const TIntList* l = g->Object<TIntList>();
            const int n = l ? l->Count() : 0;
            // CellBoolean puts the images side by side, otherwise one under the other; either way
            // the size is the image list's size times the count.
            size = g->CellBoolean ? TPoint{n * listW, listH} : TPoint{listW, n * listH};
            break;
        }
        default: break;
    }
    // A graphic over the whole width or height takes the cell's, except a
    // button already as wide as its caption and the stars of a rating.
    if (g->CellVAlign == vaFull) size.Y = cellH;
    // The rating is excluded because its width is fixed by the star count.
    if (g->CellHAlign == haFull && !captionWidth && g->CellType != ctRating) size.X = cellW;
    return size;
}

// The layout records the size and alignment the text must make room for, and whether it shares the
// cell at all (TextBeside). Unlike CalcCellGraphicSize, it does not zero a side because text is
// present. It also sizes radio buttons 4 larger, shapes by the row and buttons from CellIndex
// alone. With no graphic, or a negative index, only Graphic is set, to null.
TCellGraphicLayout TExStringGrid::GetCellGraphicLayout(int ACol, int ARow) {
    TCellGraphicLayout l;
    l.Graphic = ACol >= 0 && ARow >= 0 ? GetCellGraphic(ACol, ARow) : nullptr;
    if (!l.Graphic) return l;
    const TCellGraphic& g = *l.Graphic;
    l.HAlign = g.CellHAlign;
    l.VAlign = g.CellVAlign;
    const TImageList* list = GetCellImageList(ACol, ARow);
    const int listW = list ? list->Width() : 0, listH = list ? list->Height() : 0;
    auto set = [&l](int W, int H, bool Text = true) {
        l.Width = W;
        l.Height = H;
        l.TextBeside = Text;
    };
    switch (g.CellType) {
        case ctBitmap:
            if (const TBitmap* b = g.Bitmap()) set(b->Width(), b->Height());
            break;
        case ctIcon:
            if (const TIcon* i = g.Icon()) set(i->Width(), i->Height());
            break;
        case ctImageList: set(listW, listH); break;
        case ctDataImage: set(listW, listH, false); break;
        case ctCheckBox:
        case ctTriStateCheckBox: set(FControlLook.CheckSize, FControlLook.CheckSize); break;
        case ctDataCheckBox:
        case ctVirtCheckBox:
        case ctRowCheckBox: set(FControlLook.CheckSize, FControlLook.CheckSize, false); break;
        case ctRotated:
        case ctRadio:
        case ctProgress:
        case ctRangeIndicator:
        // These kinds take their place from the cell's value or fill the area. They reserve
        // nothing and leave the text's rectangle whole.
        case ctXPProgress: set(0, 0, false); break;
        case ctImages: {
            const TIntList* list = g.Object<TIntList>();
            const int n = list ? list->Count() : 0;
            if (g.CellBoolean) set(n * listW, listH);
            else set(listW, n * listH);
            break;
        }
        case ctPicture:
        case ctFilePicture: {
            // Unlike CalcCellGraphicSize, nothing extra is taken off the height here.
            const TPoint p = g.GetPictureSize(ColWidths(DisplColIndex(ACol)) - TotalXOffset() - 1,
                                              RowHeights(ARow) - TotalYOffset() - 1);
            set(p.X, p.Y);
            break;
        }
        case ctButton:
        case ctBitButton: set(g.CellIndex & 65535, g.CellIndex >> 16); break;
        case ctProgressPie: set(20, 20); break;
        case ctInterface:
            if (IGridCellGraphic* o = g.Object<IGridCellGraphic>()) set(o->GetWidth(), o->GetHeight());
            break;
        case ctRadioButton: set(FControlLook.RadioSize + 4, FControlLook.RadioSize + 4); break;
        case ctShape: {
            // The shape is square with the row's height less the offset on both sides. Example:
            // row 24 and offset 2 give 20x20.
            const int s = RowHeights(ARow) - 2 * FXYOffset.Y;
            set(s, s);
            break;
        }
        case ctRating: set(g.CellAngle * 18, 16, false); break;
        default: break;
    }
    return l;
}

// ---------------------------------------------------------------------------
// Painting

namespace {

// The top of an H high graphic in R.
int PlaceVertically(const TRect& R, int H, TCellVAlign VA) {
    // Example for vaCenter: R from 10 to 30 with H 12 gives 10 + (20 - 12) / 2 = 14. A graphic at
    // least as tall as R falls back to the top plus one pixel.
    const int height = R.Bottom - R.Top;
    switch (VA) {
        case vaBottom: return R.Bottom - 1 - H;
        case vaCenter: return H < height ? R.Top + (height - H) / 2 : R.Top + 1;
        // Under the text, the graphic sits flush on the bottom, while vaBottom leaves one pixel.
        case vaUnderText: return R.Bottom - H;
        case vaFull: return R.Top;
        default: return R.Top + 1;
    }
}

// Where a W x H graphic stands in R by its alignment; T is the width of
// the text drawn beside it (+ 2), TA that text's alignment. A graphic over
// the whole width or height takes R's.
TRect PlaceGraphic(const TRect& R, int W, int H, TCellHAlign HA, TCellVAlign VA, TAlignment TA = taLeftJustify,
                   int T = 0) {
    // Left, and any alignment not listed, puts the graphic one pixel in from the left.
    const int width = R.Right - R.Left, height = R.Bottom - R.Top;
    int x = R.Left + 1;
    switch (HA) {
        case haRight: x = R.Right - 1 - W; break;
        case haCenter: x = W < width ? R.Left + (width - W) / 2 : R.Left + 1; break;
        case haBeforeText:
            // Before text, the graphic follows the text's alignment. Example: R 0..100, W 16, T 40
            // and taCenter give x = (100 - 40 - 16) / 2 = 22, so the pair is centred.
            // Right-justified text puts the graphic just left of the text's T pixels.
            x = TA == taRightJustify ? R.Right - T - W : TA == taCenter ? R.Left + (width - T - W) / 2 : R.Left + 1;
            // Text wider than the room would push x left of the rectangle; the clamp keeps it one
            // pixel in.
            x = std::max(x, R.Left + 1);
            break;
        case haAfterText:
            // After text the same example gives 40 + 22 = 62. Right-justified text puts the
            // graphic at the right edge, because the text then stands before it.
            x = TA == taRightJustify ? R.Right - 1 - W
                : TA == taCenter     ? R.Left + T + (width - T - W) / 2
                                     : R.Left + T;
            x = std::max(x, R.Left + 1);
            break;
        case haFull:
            x = R.Left;
            // A full-width graphic starts at the very left and takes R's width whatever W was
            // passed.
            W = width;
            break;
        default: break;
    }
    const int y = PlaceVertically(R, H, VA);
    // The height is replaced only after the top is found, so a full-height graphic starts at
    // R.Top.
    if (VA == vaFull) H = height;
    return Bounds(x, y, W, H);
}

// A check box or radio button goes by the text's alignment: T is the width of
// the text beside it (+ 2), 0 without; a data box has no text and keeps to the
// right edge itself.
TRect PlaceBox(const TRect& R, int W, int H, TCellVAlign VA, TAlignment TA, int T, bool DataBox) {
    // Right-justified: the box sits just left of the text, or at the right edge for a data box.
    // Centred with text: the box ends where centred text of width T begins. Example: R 0..100, T
    // 40, W 13 gives 30 - 13 = 17. Without text it is centred itself: (100 - 13) / 2 = 43.
    const int width = R.Right - R.Left;
    int x = R.Left + 1;
    if (TA == taRightJustify) x = (DataBox ? R.Right : R.Right - T) - W - 1;
    else if (TA == taCenter) x = T > 0 ? R.Left + std::max(0, width - T) / 2 - W : R.Left + std::max(0, width - W) / 2;
    // The clamp keeps a box one pixel inside the left edge when the text is wider than the cell.
    x = std::max(x, R.Left + 1);
    return Bounds(x, PlaceVertically(R, H, VA), W, H);
}

// System colours are first resolved to RGB, then every channel is inverted, so white gives black.
// Bars use this to keep their text readable on the bar's own colour.
TColor Opposite(TColor C) { return TColor(ColorToRGB(C) ^ 0xFFFFFF); }

}  // namespace

// These kinds answer false. Most of them read the cell's text as their value when painted (the
// chosen radio item, the bar's value, the image index, the check state, the rating); the row check
// box is also in the list. Every other kind answers true.
bool TExStringGrid::GraphicKeepsText(TCellType Kind) {
    switch (Kind) {
        case ctRadio:
        case ctProgress:
        case ctRangeIndicator:
        case ctXPProgress:
        case ctDataImage:
        case ctDataCheckBox:
        case ctVirtCheckBox:
        case ctRowCheckBox:
        case ctRating: return false;
        default: return true;
    }
}

void TExStringGrid::DrawRadioGlyph(TCanvas& C, int x, int y, TGridControlStyle Style, bool On, bool Enabled) {
    const int rs = FControlLook.RadioSize;
    // The three frame-control styles draw the system's radio button, with the checked, flat and
    // inactive flags set from the arguments. A flat one is 2 pixels larger.
    if (Style == csClassic || Style == csFlat || Style == csTheme) {
        unsigned state = DFCS_BUTTONRADIO;
        if (On) state |= DFCS_CHECKED;
        if (Style == csFlat) state |= DFCS_FLAT;
        if (!Enabled) state |= DFCS_INACTIVE;
        const int size = Style == csFlat ? rs + 2 : rs;
        C.Brush().SetStyle(bsSolid);
        TRect box = Bounds(x, y, size, size);
        DrawFrameControl(C, box, DFC_BUTTON, state);
    } else if (Style == csVintage) {
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(clBtnFace);
        C.Pen().SetColor(clBtnFace);
        // The vintage style is a 12-pixel diamond. Its upper edges are grey and lower edges white
        // when on, and the reverse when off, which gives a sunken or raised look; a smaller
        // diamond in the control colour marks it as on.
        C.Polygon({{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}});
        C.Pen().SetColor(On ? clGray : clWhite);
        C.MoveTo(x + 2, y + 8);
        C.LineTo(x + 8, y + 2);
        C.LineTo(x + 14, y + 8);
        C.Pen().SetColor(On ? clWhite : clGray);
        C.LineTo(x + 8, y + 14);
        C.LineTo(x + 2, y + 8);
        if (On) {
            C.Brush().SetColor(FControlLook.Color);
            C.Pen().SetColor(FControlLook.Color);
            C.Polygon({{x + 5, y + 8}, {x + 8, y + 5}, {x + 11, y + 8}, {x + 8, y + 11}});
        }
    } else if (Style == csGlyph) {
        TBitmap& b = On ? FControlLook.RadioOnGlyph : FControlLook.RadioOffGlyph;
        // The glyph style paints the bitmap for the state and paints nothing when that bitmap is
        // empty.
        if (!b.Empty()) {
            b.SetTransparent(true);
            C.Draw(x, y, b);
        }
    } else {
        // The drawn 16-pixel glyph: a ring, filled in the middle when on.
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(Enabled ? clWindow : clBtnFace);
        C.Pen().SetColor(Enabled ? TColor(0x7F9DB9) : clGray);
        C.Ellipse(x + 1, y + 1, x + 15, y + 15);
        if (On) {
            // A disabled dot is grey. An enabled one is black in the csGPK style and green
            // otherwise.
            const TColor dot = Enabled ? (Style == csGPK ? clBlack : TColor(0x21A121)) : clGray;
            C.Brush().SetColor(dot);
            C.Pen().SetColor(dot);
            C.Ellipse(x + 5, y + 5, x + 11, y + 11);
        }
    }
}

// With Index -1, an item is on when its non-empty text equals Current; otherwise the item at Index
// is on. Count may exceed the item count, and the surplus buttons get no text.
void TExStringGrid::DrawRadio(TCanvas& C, TRect R, TGridControlStyle Style, const TStringList* Items, int Count,
                              int Index, const String& Current, bool Enabled, bool Horizontal) {
    // Either look flag forces the enabled look whatever the caller passed.
    if (FControlLook.RadioAlwaysActive || FControlLook.NoDisabledCheckRadioLook) Enabled = true;
    const int rs = FControlLook.RadioSize;
    // Bitmap-like styles draw a 16-pixel glyph; the frame-control styles one of RadioSize.
    const bool classic = Style == csClassic || Style == csFlat || Style == csTheme;
    const bool bitmapLike = Style == csWinXP || Style == csGPK || Style == csGlyph;
    C.Brush().SetStyle(bsClear);
    // Non-classic glyphs are 16 pixels, so a line is never shorter than that.
    const int lineH = classic ? C.TextHeight(u"gh") : std::max(16, C.TextHeight(u"gh"));
    int textsBefore = 0;
    for (int i = 1; i <= Count; ++i) {
        const String text = Items && i <= Items->Count() ? Items->Strings(i - 1) : String();
        const bool on = Index == -1 ? (!text.empty() && text == Current) : Index == i - 1;
        const int glyph = classic ? rs : 16;
        int x, y, tx, ty;
        if (Horizontal) {
            // Across, each button starts after the glyphs and texts before it. Example with
            // classic RadioSize 13: the first at Left + 2, the second at Left + 15 + the first
            // text's width. For other styles the first is at Left + 2 and the second at Left + 18
            // + that width.
            x = classic ? R.Left + 2 + (i - 1) * rs + textsBefore : R.Left + 16 * i - 14 + textsBefore;
            y = R.Top + (R.Bottom - R.Top - glyph) / 2;
            tx = x + glyph;
            ty = classic ? y - 2 : bitmapLike ? y + 1 : y - 2;
        } else {
            y = R.Top + (i - 1) * lineH + 2;
            // Down the cell, an item without text has its glyph centred across the width.
            x = text.empty() ? R.Left + (R.Right - R.Left - glyph) / 2 : classic ? R.Left + 2 : R.Left + 2;
            tx = classic ? R.Left + 2 + rs + 4 : bitmapLike ? R.Left + 18 : R.Left + 20;
            ty = bitmapLike ? y + 1 : y;
        }
        DrawRadioGlyph(C, x, y, Style, on, Enabled);
        if (!text.empty()) {
            C.Brush().SetStyle(bsClear);
            C.Font().SetColor(Enabled ? C.Font().Color() : clGrayText);
            C.TextOut(tx, ty, text);
            // Only the horizontal layout reads this running total of text widths.
            textsBefore += C.TextWidth(text);
        }
    }
    // The brush is left solid, as later cell painting expects.
    C.Brush().SetStyle(bsSolid);
}

// The text alignment is stored so that later graphic placement can line up with the text. The
// rectangle is first indented for the node, then loses the graphic's width or height on the side
// the graphic takes. Example: a 16-wide graphic with haBeforeText moves R.Left from 0 to 16 plus
// the indent. Graphics whose layout has TextBeside false keep the whole rectangle.
void TExStringGrid::FitTextBesideGraphic(TRect& R, TAlignment TextAlign) {
    FPaintTextAlign = TextAlign;
    R.Left += FPaintNodeIndent;
    const TCellGraphicLayout& l = FPaintGraphic;
    if (!l.Graphic || !l.TextBeside) return;
    if (l.HAlign == haBeforeText) R.Left += l.Width;
    else if (l.HAlign == haAfterText) R.Right -= l.Width;
    if (l.VAlign == vaAboveText) R.Top += l.Height;
    else if (l.VAlign == vaUnderText) R.Bottom -= l.Height;
}

// DT_CALCRECT measures without drawing, and R is a copy, so the caller's rectangle is untouched.
// Without a graphic, or with empty text, this returns and FPaintTextWidth keeps its previous
// value.
void TExStringGrid::NoteTextWidth(TCanvas& C, const String& Text, TRect R, unsigned Flags) {
    if (!FPaintGraphic.Graphic || Text.empty()) return;
    C.DrawText(Text, R, Flags | DT_CALCRECT);
    const int w = R.Right - R.Left;
    // The stored width includes the 2-pixel gap that PlaceGraphic and PlaceBox expect in T.
    FPaintTextWidth = w > 0 ? w + 2 : 0;
}

// The painted graphic is placed with the text alignment and width noted while the text was drawn.
TRect TExStringGrid::PlacePaintedGraphic(const TRect& R, int W, int H, const TCellGraphic& G) const {
    return PlaceGraphic(R, W, H, G.CellHAlign, G.CellVAlign, FPaintTextAlign, FPaintTextWidth);
}

void TExStringGrid::DrawCellButton(TCanvas& C, int RCol, int ARow, TRect B, TCellGraphic& G) {
    // Where the mouse finds it: the offset from the cell's own rectangle.
    const TRect own = CellLayoutRect(DisplColIndex(RCol), ARow);
    // The button's offset within its cell is packed as top * 65536 + left. Example: 3 down and 5
    // across gives 196613.
    G.CellValue = double(B.Top - own.Top) * 65536 + (B.Left - own.Left);
    bool enabled = true;
    // With NoDisabledButtonLook set, the button always looks enabled, and CellEditable is not
    // asked.
    if (!FControlLook.NoDisabledButtonLook) CellEditable(RCol, ARow, enabled);
    const bool hot = FHoverButton.X >= 0 && RealColIndex(FHoverButton.X) == RCol && FHoverButton.Y == ARow;
    // Pressed beats disabled, which beats hot, which beats normal.
    const TPartState state = G.CellBoolean ? stDown : !enabled ? stDisabled : hot ? stHot : stNormal;
    DrawPushButton(C, this, B, FControlLook.FlatButton ? plFlat : plThemed, state, TColorTones{});
    // A pressed button moves its glyph and caption one pixel down and right.
    if (G.CellBoolean) OffsetRect(B, 1, 1);
    TRect text = B;
    text.Left += 1;
    // A bit button's glyph: at the left with the caption after it, or
    // centred when it stands alone in a button wider than itself.
    TBitmap* glyph = G.CellType == ctBitButton ? G.Bitmap() : nullptr;
    if (glyph && !glyph->Empty()) {
        const int bw = B.Right - B.Left, bh = B.Bottom - B.Top, gw = glyph->Width(), gh = glyph->Height();
        // The glyph is centred vertically when it is shorter than the button, otherwise it starts
        // 3 pixels down.
        const int y = gh < bh ? B.Top + (bh - gh) / 2 : B.Top + 3;
        // A glyph stands at the left when there is a caption, or when it is at least as wide as
        // the button; only then does the caption start after it.
        const bool atLeft = !G.CellText.empty() || gw >= bw;
        const int x = atLeft ? B.Left + 3 : B.Left + (bw - gw) / 2;
        glyph->SetTransparent(true);
        C.Draw(x, y, *glyph);
        if (atLeft) text.Left = x + gw + 4;
    }
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(enabled ? clBtnText : clGrayText);
    // A caption with a line break wraps. Otherwise it is one line, centred vertically.
    const bool lines = G.CellText.find(u'\n') != String::npos;
    C.DrawText(G.CellText, text,
               DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX | (lines ? DT_WORDBREAK : DT_VCENTER | DT_SINGLELINE));
    C.Brush().SetStyle(bsSolid);
}

void TExStringGrid::DrawCellBox(TCanvas& C, int RCol, int ARow, TRect R, TCellGraphic& G) {
    TVAlignment cellVA = FVAlignment;
    // CellAlignment can change cellVA for this cell; it starts at the grid's alignment so that any
    // change shows up.
    const TAlignment ta = CellAlignment(RCol, ARow, &cellVA);
    // A cell aligned unlike the grid takes its own vertical alignment.
    TCellVAlign va = G.CellVAlign;
    if (cellVA != FVAlignment) va = cellVA == vtaCenter ? vaCenter : cellVA == vtaBottom ? vaBottom : vaTop;
    const bool radio = G.CellType == ctRadioButton;
    const bool dataBox = G.CellType == ctDataCheckBox || G.CellType == ctVirtCheckBox || G.CellType == ctRowCheckBox;
    // A radio box reserves 4 pixels more than its glyph, matching the layout size used for text.
    const int size = radio ? FControlLook.RadioSize + 4 : FControlLook.CheckSize;
    // A data box is placed as if there were no text (T = 0) and keeps to the right edge when
    // right-justified.
    const TRect at = PlaceBox(R, size, size, va, ta, dataBox ? 0 : FPaintTextWidth, dataBox);
    // Any of the flags makes the box look enabled. Only when none is set does the cell's
    // editability decide.
    bool enabled = FControlLook.NoDisabledCheckRadioLook ||
                   (radio ? FControlLook.RadioAlwaysActive : FControlLook.CheckAlwaysActive);
    if (!enabled) {
        enabled = true;
        CellEditable(RCol, ARow, enabled);
    }
    if (radio) {
        // The radio glyph alone is moved right by the grid's X offset.
        DrawRadioGlyph(C, at.Left + FXYOffset.X, at.Top, FControlLook.ControlStyle, G.CellBoolean, enabled);
        C.Brush().SetStyle(bsSolid);
        return;
    }
    bool checked = G.CellBoolean, grayed = false;
    if (G.CellType == ctTriStateCheckBox) {
        checked = G.CellCheckBoxState == cbChecked;
        grayed = G.CellCheckBoxState == cbGrayed;
    } else if (G.CellType == ctRowCheckBox) {
        // A row check box shows grey when CellAngle is above zero, with its check taken from
        // CellBoolean.
        grayed = G.CellAngle > 0;
    } else if (dataBox) {
        // Data and virtual boxes are checked when the cell's text equals the grid's value for
        // true.
        checked = GetCellEx(RCol, ARow) == DoGetCheckTrue(RCol, ARow);
    }
    DrawCheckBox(C, at, checked, enabled, grayed);
}

// ---------------------------------------------------------------------------
// Painting a cell's graphic: one painter per kind, chosen from a table.

// One graphic being painted: the grid that owns it, the cell, the area the
// graphic stands in and the cell's own rectangle (an object paints all of it).
struct TCellGraphicPainting {
    // All members are references or copies made for one paint. DrawCellGraphic may shrink R, while
    // Cell keeps the rectangle as it was passed.
    TExStringGrid& Grid;
    TCanvas& C;
    int RCol, ARow;
    TRect R, Cell;
    TCellGraphic& G;

    // The cell's text as a number, 0 when it is none.
    double Value() const { return StrToFloatDef(Grid.GetCellEx(RCol, ARow), 0.0); }
    // Placement uses the text alignment and width noted while painting the cell's text.
    TRect Place(int W, int H) const { return Grid.PlacePaintedGraphic(R, W, H, G); }

    // Check boxes and radio buttons share one placement and drawing routine in the grid.
    void Box() const { Grid.DrawCellBox(C, RCol, ARow, R, G); }
    void RadioGroup() const;
    void Icon() const;
    void Picture() const;
    void ImageListImage() const;
    void DataImage() const;
    void Images() const;
    void ProgressPie() const;
    void RangeIndicator() const;
    void StyledProgress() const;
    void Shape() const;
    void Rating() const;
    void ExpandButton() const;
    void Object() const;
    void Bitmap() const;
    void ProgressBar() const;
    void Button() const;
};

// CellAngle can ask for more buttons than there are items; the extra ones are drawn without text.
// CellIndex is passed as the chosen index, so -1 picks by the cell's text. CellBoolean lays the
// buttons across.
void TCellGraphicPainting::RadioGroup() const {
    bool enabled = true;
    Grid.CellEditable(RCol, ARow, enabled);
    const TStringList* items = G.Object<TStringList>();
    const int count = std::max(G.CellAngle, items ? items->Count() : 0);
    Grid.DrawRadio(C, R, Grid.FControlLook.ControlStyle, items, count, G.CellIndex, Grid.GetCellEx(RCol, ARow),
                   enabled, G.CellBoolean);
}

// A missing or empty icon paints nothing.
void TCellGraphicPainting::Icon() const {
    TIcon* i = G.Icon();
    if (!i || i->Empty()) return;
    const TRect at = Place(i->Width(), i->Height());
    C.Draw(at.Left, at.Top, *i);
}

void TCellGraphicPainting::Picture() const {
    // The area is the one GetCellGraphicLayout uses, so placement matches the room the text left.
    const TPoint size = G.GetPictureSize(Grid.ColWidths(Grid.DisplColIndex(RCol)) - Grid.TotalXOffset() - 1,
                                         Grid.RowHeights(ARow) - Grid.TotalYOffset() - 1);
    const TRect at = Place(size.X, size.Y);
    if (TFilePicture* f = G.Object<TFilePicture>()) {
        // A file gone or spoilt since it was named paints nothing.
        try {
            f->DrawPicture(C, at);
        } catch (const Exception&) {
        }
        return;
    }
    TPicture* p = G.Object<TPicture>();
    if (!p || !p->Graphic() || p->Graphic()->Empty()) return;
    TGraphic& pic = *p->Graphic();
    // Transparency follows the cell's flag. Any stretch mode but noStretch scales the picture into
    // the placed rectangle; otherwise it is drawn at its own size from the top-left.
    pic.SetTransparent(G.CellTransparent);
    if (G.CellAngle != noStretch) C.StretchDraw(at, pic);
    else C.Draw(at.Left, at.Top, pic);
}

void TCellGraphicPainting::ImageListImage() const {
    TImageList* list = Grid.GetCellImageList(RCol, ARow);
    // An index outside the cell's image list paints nothing.
    if (!list || G.CellIndex < 0 || G.CellIndex >= list->Count()) return;
    const TRect at = Place(list->Width(), list->Height());
    list->Draw(C, at.Left, at.Top, G.CellIndex);
}

void TCellGraphicPainting::DataImage() const {
    // Data images come from the grid's own image list, not from the cell's list.
    TImageList* images = Grid.FGridImages;
    if (!images) return;
    // The cell's value is the image; its starting index went into the text.
    const int idx = StrToIntDef(Trim(Grid.GetCellEx(RCol, ARow)), -1);
    if (idx < 0 || idx >= images->Count()) return;
    const TRect at = Place(images->Width(), images->Height());
    images->Draw(C, at.Left, at.Top, idx);
}

void TCellGraphicPainting::Images() const {
    TImageList* images = Grid.FGridImages;
    const TIntList* l = G.Object<TIntList>();
    if (!images || !l) return;
    // CellBoolean lays the images side by side, else one under the other.
    const int w = images->Width(), h = images->Height(), n = l->Count();
    const TRect at = Place(G.CellBoolean ? n * w : w, G.CellBoolean ? h : n * h);
    TPoint p{at.Left, at.Top};
    for (int i = 0; i < n; ++i) {
        const int idx = l->GetInteger(i);
        // An index outside the list leaves its place empty, but the next image still moves on by a
        // full step.
        if (idx >= 0 && idx < images->Count()) images->Draw(C, p.X, p.Y, idx);
        (G.CellBoolean ? p.X : p.Y) += G.CellBoolean ? w : h;
    }
}

void TCellGraphicPainting::ProgressPie() const {
    const int size = 20;  // the pie's fixed diameter
    const TRect at = Place(size, size);
    // The pie's colour comes from the bitmap slot, and CellAngle is passed as its value.
    DrawPieIndicator(C, Bounds(at.Left, at.Top, size, size), G.BitmapColor(), G.CellAngle, false);
}

void TCellGraphicPainting::RangeIndicator() const {
    TRect b = R;
    // Range indicators keep the control look's margins instead of the cell offset. The cell's
    // value is truncated to an integer before drawing.
    InflateRect(b, -Grid.FControlLook.ProgressMarginX, -Grid.FControlLook.ProgressMarginY);
    DrawRangeIndicator(C, b, int(Value()), G.CellIndex, G.CellBoolean, G.BitmapColor(), G.IconColor());
}

void TCellGraphicPainting::StyledProgress() const {
    TRect b = R;
    InflateRect(b, -Grid.FControlLook.ProgressMarginX, -Grid.FControlLook.ProgressMarginY);
    b.Right -= 1;
    b.Bottom -= 1;
    TProgressDrawInfo info = Grid.FProgressAppearance.DrawInfo();
    info.Font = &Grid.Font();
    // A bar with no colour for its unfinished part uses the canvas's current brush colour.
    if (info.UnCompleteColor == clNone) info.UnCompleteColor = C.Brush().Color();
    // A graphic whose maximum equals its minimum shows nothing done.
    const int span = G.CellErrLen - G.CellErrFrom;
    // The value is a share of the span from CellErrFrom to CellErrLen. Example: 0 to 200 with
    // value 50 gives 25 percent. The result is clamped to 0..100.
    const int percent = span == 0 ? 0 : int(std::nearbyint(std::fabs(Value() - G.CellErrFrom) / span * 100));
    DrawStyledProgress(C, b, std::clamp(percent, 0, 100), info);
}

void TCellGraphicPainting::Shape() const {
    // A square of the row's height within the offset.
    const int s = Grid.RowHeights(ARow) - 2 * Grid.FXYOffset.Y;
    const TRect at = Place(s, s);
    // CellAngle selects the shape and CellIndex is its first colour, with the bitmap slot's colour
    // second. The width and height passed are the placed sides less one.
    DrawCellShape(C, at.Left, at.Top, at.Right - at.Left - 1, at.Bottom - at.Top - 1, TCellShape(G.CellAngle),
                  TColor(G.CellIndex), G.BitmapColor());
}

void TCellGraphicPainting::Rating() const {
    const int star = 16, pitch = 18;  // a star's size and the distance between stars
    // The value counts in halves, rounded down.
    const double v = std::floor(Value() * 2) / 2;
    const TRect at = Place(G.CellAngle * pitch, star);
    // Filled stars take CellIndex as their colour; empty ones take the bitmap slot's colour.
    const TColor fill = TColor(G.CellIndex), empty = G.BitmapColor();
    for (int i = 1; i <= G.CellAngle; ++i) {
        const int x = at.Left + (i - 1) * pitch, y = at.Top;
        if (i <= v) {
            DrawCellShape(C, x, y, star, star, csStar, fill, fill);
            continue;
        }
        DrawCellShape(C, x, y, star, star, csStar, empty, empty);
        if (i - 1 < v) DrawCellShape(C, x, y, star, star, csHalfStar, fill, fill);
    }
}

void TCellGraphicPainting::ExpandButton() const {
    // Where the mouse finds it, in the left-to-right layout the painting works in.
    TRect b = Grid.MirroredRect(Grid.GetExpandButtonRect(RCol, ARow));
    DrawPushButton(C, &Grid, b, Grid.FControlLook.FlatButton ? plFlat : plThemed, G.CellBoolean ? stDown : stNormal,
                   TColorTones{});
    C.Pen().SetColor(clBtnText);
    C.Pen().SetWidth(1);
    // The chevron is drawn in a fixed 7x4 area measured from the button's right and top edges.
    const int r = b.Right, t = b.Top;
    // A chevron up closes the expanded cell, one down opens it.
    if (G.CellExpanded) C.Polyline({{r - 10, t + 8}, {r - 7, t + 5}, {r - 3, t + 9}});
    else C.Polyline({{r - 10, t + 5}, {r - 7, t + 8}, {r - 3, t + 4}});
}

void TCellGraphicPainting::Object() const {
    IGridCellGraphic* o = G.Object<IGridCellGraphic>();
    if (!o) return;
    const bool selected = Grid.IsSelected(Grid.DisplColIndex(RCol), ARow);
    // The object paints the whole cell, grown one pixel left and up, not the inset R. Selection is
    // asked by display column.
    o->Draw(C, Rect(Cell.Left - 1, Cell.Top - 1, Cell.Right, Cell.Bottom), RCol, ARow, selected, &Grid);
}

void TCellGraphicPainting::Bitmap() const {
    TBitmap* b = G.Bitmap();
    if (!b || b->Empty()) return;
    const TRect at = Place(b->Width(), b->Height());
    // Transparency follows the cell's flag before the bitmap is drawn at its own size.
    b->SetTransparent(G.CellTransparent);
    C.Draw(at.Left, at.Top, *b);
}

void TCellGraphicPainting::ProgressBar() const {
    // When the themed drawing succeeds, nothing else is drawn.
    if (Grid.DrawThemedProgress(C, R, RCol, ARow)) return;
    const TColor bar = G.BitmapColor(), rest = G.IconColor();
    // CellBoolean: the texts' colours were given, else each is its part's opposite.
    const TColor barText = G.CellBoolean ? TColor(G.CellIndex) : Opposite(bar);
    const TColor restText = G.CellBoolean ? TColor(G.CellAngle) : Opposite(rest);
    // The value is clamped to the range from CellErrFrom to CellErrLen. The upper bound is raised
    // to the lower one if it is smaller, so the clamp always gets an ordered pair. Example: range
    // 0..100 with value 150 draws 100.
    const double value = std::clamp(Value(), double(G.CellErrFrom), double(std::max(G.CellErrFrom, G.CellErrLen)));
    TRect b = R;
    InflateRect(b, -2, -2);
    const TControlLook& look = Grid.FControlLook;
    DrawProgressBar(C, b, bar, barText, rest, restText, value, look.ProgressMarginX, look.ProgressMarginY,
                    G.CellErrFrom, G.CellErrLen, G.CellText, look.ProgressBorderColor, false);
}

void TCellGraphicPainting::Button() const {
    // The button's width and height share CellIndex: width low, height high.
    const TRect at = Place(G.CellIndex & 65535, G.CellIndex >> 16);
    // The button's placed rectangle goes to DrawCellButton, which also records its offset for the
    // mouse.
    Grid.DrawCellButton(C, RCol, ARow, at, G);
}

namespace {

struct TCellGraphicPainter {
    // A kind appears once in the table; PainterOf returns its first entry.
    TCellType Kind;
    // Bars and indicators keep margins of their own; the rest stand inside
    // the cell's offset.
    bool WithinOffset;
    // A member of TCellGraphicPainting that paints this kind. It is called on a painting whose R
    // has already been set.
    void (TCellGraphicPainting::*Paint)() const;
};

using P = TCellGraphicPainting;
// Bars and indicators are the three entries with WithinOffset false; they apply their own margins.
const TCellGraphicPainter CellGraphicPainters[] = {
    {ctCheckBox, true, &P::Box},
    {ctDataCheckBox, true, &P::Box},
    {ctVirtCheckBox, true, &P::Box},
    {ctRowCheckBox, true, &P::Box},
    {ctTriStateCheckBox, true, &P::Box},
    {ctRadioButton, true, &P::Box},
    {ctRadio, true, &P::RadioGroup},
    {ctIcon, true, &P::Icon},
    {ctPicture, true, &P::Picture},
    {ctFilePicture, true, &P::Picture},
    {ctImageList, true, &P::ImageListImage},
    {ctDataImage, true, &P::DataImage},
    {ctImages, true, &P::Images},
    {ctProgressPie, true, &P::ProgressPie},
    {ctRangeIndicator, false, &P::RangeIndicator},
    {ctXPProgress, false, &P::StyledProgress},
    {ctShape, true, &P::Shape},
    {ctRating, true, &P::Rating},
    {ctExpand, true, &P::ExpandButton},
    {ctInterface, true, &P::Object},
    {ctBitmap, true, &P::Bitmap},
    {ctProgress, false, &P::ProgressBar},
    {ctButton, true, &P::Button},
    {ctBitButton, true, &P::Button},
};

// A linear search of the table. Kinds not listed give null.
const TCellGraphicPainter* PainterOf(TCellType Kind) {
    for (const TCellGraphicPainter& p : CellGraphicPainters)
        if (p.Kind == Kind) return &p;
    return nullptr;
}

}  // namespace

bool TExStringGrid::DrawCellGraphic(TCanvas& C, int RCol, int ARow, TRect R, TCellGraphic& G) {
    // Kinds without a painter here (nodes, comments, ...) are painted elsewhere or not at all.
    const TCellGraphicPainter* painter = PainterOf(G.CellType);
    // False tells the caller that this kind was not painted here.
    if (!painter) return false;
    // R is passed twice: one copy becomes the possibly shrunken area and the other stays as the
    // cell's rectangle for objects.
    TCellGraphicPainting paint{*this, C, RCol, ARow, R, R, G};
    // The offset less one pixel comes off each side. Example: FXYOffset (3, 2) shrinks R by 2
    // pixels at left and right and by 1 at top and bottom.
    if (painter->WithinOffset) InflateRect(paint.R, -(FXYOffset.X - 1), -(FXYOffset.Y - 1));
    (paint.*painter->Paint)();
    return true;
}
