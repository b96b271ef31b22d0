// The button's painter, its colour schemes and its bitmap resources: pure
// canvas work, kept apart from the control's input handling.

#include "controls/FlatButton.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws a flat button's face, frame, caption, glyph and popup arrow onto a canvas, and supplies
// the colour schemes, button kinds and built-in bitmaps the control looks up. PaintButton drives
// one paint: it picks the face colour, fills face and frame by style, cuts the image for the
// current state from the glyph strip, trims and measures the caption, then chooses a layout
// function to place both before drawing text, glyph and arrow. The lookup functions search their
// tables in order and return nullptr when nothing matches. LoadFlatButtonResource draws its
// bitmaps with the symbol painters, and PaintPopupArrow draws through it.
constexpr TColor Magenta = 0xFF00FF;  // the key colour of transparent faces

// Classic rounding: halves go to the even neighbour.
int Round(double v) { return int(std::lrint(v)); }

// Searched by FlatColorScheme on its first field, so row order does not matter; if a style
// appeared twice, the first row would win.
const TFlatColorScheme ColorSchemes[] = {
    {lcsGold, 0xC0C0, 0xFFFF, 0x8080, clNone, 0xDFDF, false, bsModern, clBlack},
    {lcsChrome, 0xC0C0C0, 0xFFFFFF, 0x808080, clNone, clNone, false, bsModern, clBlack},
    {lcsBlue, 0xFF8000, 0xFFFF00, 0xFF0000, clNone, clNone, false, bsModern, clBlack},
    {lcsRed, 0xFF, 0xC0C0FF, 0xC0, clNone, clNone, false, bsModern, clBlack},
    {lcsUltraFlat1, clBtnFace, 0xB59284, 0xB59284, 0xB59284, 0xDED3D6, true, bsNormal, clBlack},
    {lcsUltraFlat2, clBtnFace, 0, 0, 0x24DABC, 0x8CF6E4, true, bsNormal, clBlack},
    {lcsUltraFlatXP, 0xD1D8DB, 0xB59284, 0xB59285, 0xB59285, 0xD2BDB6, true, bsNormal, clBlack},
    {lcsAqua, 0xECCE94, 0xFCE6D4, 0, clNone, clNone, false, bsModern, clBlack},
    {lcsDefault, clBtnFace, 0xFFFFFF, 0x808080, clNone, clNone, false, bsNormal, clBlack},
    {lcsQuicken, 0x603000, 0xC0C0C0, 0xC0C0C0, 0xAD6529, 0xCEAE9C, false, bsQuicken, clWhite},
};

// Searched by FlatButtonKindInfo; the names in the third column are the ones
// LoadFlatButtonResource recognises.
const TFlatButtonKindInfo Kinds[] = {
    {bkOK, mrOk, "FBOK", "OK"},
    {bkCancel, mrCancel, "FBCANCEL", "Abbrechen"},
    {bkHelp, mrNone, "FBHELP", "Hilfe"},
    {bkYes, mrYes, "FBYES", "Ja"},
    {bkNo, mrNo, "FBNO", "Nein"},
    {bkClose, mrNone, "FBCLOSE", "Schließen"},
    {bkAbort, mrAbort, "FBABORT", "Abbrechen"},
    {bkRetry, mrRetry, "FBRETRY", "Wiederholen"},
    {bkIgnore, mrIgnore, "FBIGNORE", "Ignorieren"},
    {bkAll, mrAll, "FBALL", "Alle"},
};

// ---------------------------------------------------------------------------
// The kind glyphs: two 18-pixel images side by side (normal, disabled) on an
// olive background, which the bottom-left pixel makes transparent. Each
// symbol is drawn once in its colour and once, for the disabled look, as a
// gray shape with a white shadow one pixel down and right.

constexpr TColor GlyphBack = clOlive;

using SymbolPainter = void (*)(TCanvas& c, int ox, TColor ink);

// Draws the polyline twice, the second time one pixel lower, for a two-pixel stroke. The list must
// hold at least one point, since its first is read unchecked; the final step one pixel right is
// needed because LineTo leaves out its end point.
void Thick(TCanvas& c, std::initializer_list<TPoint> pts, TColor ink) {
    c.Pen().SetColor(ink);
    for (int dy = 0; dy <= 1; ++dy) {
        auto it = pts.begin();
        c.MoveTo(it->X, it->Y + dy);
        for (++it; it != pts.end(); ++it) c.LineTo(it->X, it->Y + dy);
        c.LineTo(pts.end()[-1].X + 1, pts.end()[-1].Y + dy);  // the end point too
    }
}

// Each symbol painter draws inside an 18-pixel column starting at ox, so ox 0 paints the normal
// image and ox 18 the disabled one.
void Check(TCanvas& c, int ox, TColor ink) { Thick(c, {{ox + 3, 8}, {ox + 7, 12}, {ox + 14, 4}}, ink); }
void Cross(TCanvas& c, int ox, TColor ink) {
    Thick(c, {{ox + 4, 4}, {ox + 13, 13}}, ink);
    Thick(c, {{ox + 4, 13}, {ox + 13, 4}}, ink);
}
void Question(TCanvas& c, int ox, TColor ink) {
    Thick(c, {{ox + 5, 5}, {ox + 7, 3}, {ox + 11, 3}, {ox + 12, 5}, {ox + 12, 6}, {ox + 9, 9}, {ox + 9, 11}}, ink);
    c.Brush().SetColor(ink);
    c.FillRect(Rect(ox + 8, 13, ox + 11, 16));
}
// Two ellipses one pixel apart make a two-pixel ring; the brush is cleared so they do not fill
// over the background, then made solid again for later fills.
void NoSign(TCanvas& c, int ox, TColor ink) {
    c.Pen().SetColor(ink);
    c.Brush().SetStyle(bsClear);
    c.Ellipse(ox + 3, 3, ox + 15, 15);
    c.Ellipse(ox + 4, 4, ox + 14, 14);
    c.Brush().SetStyle(bsSolid);
    Thick(c, {{ox + 5, 5}, {ox + 12, 12}}, ink);
}
void Door(TCanvas& c, int ox, TColor ink) {
    c.Pen().SetColor(ink);
    c.Brush().SetStyle(bsClear);
    c.Rectangle(ox + 4, 2, ox + 14, 16);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(ink);
    c.FillRect(Rect(ox + 5, 3, ox + 9, 15));
    c.FillRect(Rect(ox + 10, 8, ox + 12, 10));
}
void StopCross(TCanvas& c, int ox, TColor ink) {
    c.Pen().SetColor(ink);
    c.Brush().SetStyle(bsClear);
    c.Ellipse(ox + 2, 2, ox + 16, 16);
    c.Brush().SetStyle(bsSolid);
    Thick(c, {{ox + 6, 6}, {ox + 11, 11}}, ink);
    Thick(c, {{ox + 6, 11}, {ox + 11, 6}}, ink);
}
// Both arcs run counter-clockwise from the top-right direction round to the middle right, leaving
// a gap between those two directions where the arrowhead is drawn.
void Circular(TCanvas& c, int ox, TColor ink) {
    c.Pen().SetColor(ink);
    c.Arc(ox + 3, 3, ox + 15, 15, ox + 15, 3, ox + 15, 9);
    c.Arc(ox + 4, 4, ox + 14, 14, ox + 15, 3, ox + 15, 9);
    Thick(c, {{ox + 11, 2}, {ox + 14, 5}, {ox + 10, 6}}, ink);
}
void Arrow(TCanvas& c, int ox, TColor ink) {
    Thick(c, {{ox + 2, 9}, {ox + 14, 9}}, ink);
    Thick(c, {{ox + 10, 5}, {ox + 14, 9}, {ox + 10, 13}}, ink);
}
void DoubleCheck(TCanvas& c, int ox, TColor ink) {
    Thick(c, {{ox + 1, 8}, {ox + 4, 11}, {ox + 10, 4}}, ink);
    Thick(c, {{ox + 6, 11}, {ox + 9, 14}, {ox + 16, 6}}, ink);
}

// Height is 18 for every entry but FBALL's, which is 19; the bitmap is always 36 wide.
struct GlyphResource {
    const char* Name;
    SymbolPainter Paint;
    TColor Ink;
    int Height;
};

const GlyphResource GlyphResources[] = {
    {"FBOK", Check, clGreen, 18},       {"FBCANCEL", Cross, clRed, 18},    {"FBHELP", Question, clNavy, 18},
    {"FBYES", Check, clGreen, 18},      {"FBNO", NoSign, clRed, 18},       {"FBCLOSE", Door, clTeal, 18},
    {"FBABORT", StopCross, clRed, 18},  {"FBRETRY", Circular, clGreen, 18}, {"FBIGNORE", Arrow, clNavy, 18},
    {"FBALL", DoubleCheck, clGreen, 19},
};

}  // namespace

// Returns nullptr for a style that has no row; FlatButtonKindInfo below does the same for kinds.
const TFlatColorScheme* FlatColorScheme(TFlatColorStyle Style) {
    for (const auto& s : ColorSchemes)
        if (s.Style == Style) return &s;
    return nullptr;
}

const TFlatButtonKindInfo* FlatButtonKindInfo(TFlatButtonKind Kind) {
    for (const auto& k : Kinds)
        if (k.Kind == Kind) return &k;
    return nullptr;
}

// Builds the named bitmap on the spot: "FBARROW" or one of the glyph names; for any other name it
// returns false and leaves Bitmap untouched.
bool LoadFlatButtonResource(const String& Name, TBitmap& Bitmap) {
    if (Name == S("FBARROW")) {
        // The small down arrow of a button with a popup menu, on a magenta key.
        Bitmap.SetPixelFormat(pf4bit);
        // Rows 0 to 2 get 5, 3 and 1 black pixels, a downward triangle, so the bottom-left pixel
        // (0, 2) stays magenta.
        Bitmap.SetSize(5, 3);
        TCanvas& c = Bitmap.Canvas();
        c.Brush().SetColor(Magenta);
        c.FillRect(Rect(0, 0, 5, 3));
        c.Brush().SetColor(clBlack);
        c.FillRect(Rect(0, 0, 5, 1));
        c.FillRect(Rect(1, 1, 4, 2));
        c.FillRect(Rect(2, 2, 3, 3));
        return true;
    }
    for (const auto& g : GlyphResources) {
        // The first entry whose name matches wins; names are compared after UTF-8 conversion.
        if (Name != Utf8ToString(g.Name)) continue;
        Bitmap.SetPixelFormat(pf4bit);
        Bitmap.SetSize(36, g.Height);
        TCanvas& c = Bitmap.Canvas();
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(GlyphBack);
        c.FillRect(Rect(0, 0, 36, g.Height));
        g.Paint(c, 0, g.Ink);
        // Disabled image: white shadow first, the gray shape above it.
        c.SetViewportOrg(1, 1);
        // With the origin moved by (1, 1) this white copy lands one pixel down and right; the gray
        // copy drawn after it at the normal origin covers all of it except the offset edge.
        g.Paint(c, 18, clWhite);
        c.SetViewportOrg(0, 0);
        g.Paint(c, 18, clGray);
        c.Brush().SetColor(GlyphBack);
        // Whatever a symbol or its shadow drew at the bottom-left pixel of either image is painted
        // back to GlyphBack.
        c.FillRect(Rect(0, g.Height - 1, 1, g.Height));  // keep the key pixel
        c.FillRect(Rect(18, g.Height - 1, 19, g.Height));
        return true;
    }
    return false;
}

// A linear mix in eighths: Step 0 gives Color, 8 gives HotTrack. For channels 0 and 255 with Step
// 4 the mix is 127.5, which Round takes to the even 128.
TColor FlatHotTrackBlend(TColor Color, TColor HotTrack, int Step) {
    const TColor c = ColorToRGB(Color), h = ColorToRGB(HotTrack);
    const double s = Step / 8.0;
    auto mix = [&](int a, int b) { return Round(a * (1 - s) + b * s); };
    return RGB(mix(GetRValue(c), GetRValue(h)), mix(GetGValue(c), GetGValue(h)), mix(GetBValue(c), GetBValue(h)));
}

// Fills rows T to B with 32 bands whose colour moves from A at band 0 to Z in 31 steps. Band i
// starts at T + i*span/31 and is span/31 + 1 high, so neighbours overlap rather than leave gaps:
// for span 62, band 1 covers T+2 to T+5 and band 2 starts at T+4.
void FillGradient32(TCanvas& Canvas, int L, int T, int R, int B, TColor A, TColor Z) {
    const TColor a = ColorToRGB(A), z = ColorToRGB(Z);
    const int span = B - T;
    const int bandHeight = span / 31 + 1;
    const TPenStyle oldStyle = Canvas.Pen().Style();
    Canvas.Pen().SetStyle(psClear);
    Canvas.Brush().SetStyle(bsSolid);
    for (int i = 0; i <= 31; ++i) {
        const int top = T + i * span / 31;
        const int bottom = std::min(top + bandHeight, B);
        auto ch = [&](int from, int to) { return Round(from + (to - from) / 31.0 * i); };
        Canvas.Brush().SetColor(
            RGB(ch(GetRValue(a), GetRValue(z)), ch(GetGValue(a), GetGValue(z)), ch(GetBValue(a), GetBValue(z))));
        Canvas.FillRect(Rect(L, top, R, bottom));
    }
    Canvas.Pen().SetStyle(oldStyle);
}

namespace {

// Starts from Color, blends toward HotTrackColor while enabled (a step of 0 returns Color itself),
// then lets ColorWhenDown override the result while pressed; clNone in either colour skips that
// step.
TColor FaceColor(TColor Color, TColor HotTrackColor, TColor ColorWhenDown, bool Enabled, bool Pressed,
                 int HotTrackStep) {
    TColor F = ColorToRGB(Color);
    if (Enabled && HotTrackColor != clNone) F = FlatHotTrackBlend(Color, HotTrackColor, HotTrackStep);
    if (Pressed && ColorWhenDown != clNone) F = ColorWhenDown;
    return F;
}

// d is the pressed offset: a pressed face and its caption sink by a pixel.
void PaintFace(TCanvas& Canvas, int W, int H, TFlatButtonStyle Style, TColor F, TColor LightColor, int d) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Pen().SetStyle(psSolid);
    switch (Style) {
    // Filling with Magenta makes the whole face the transparent key colour.
    case bsShape:
        Canvas.Brush().SetColor(Magenta);
        Canvas.FillRect(Rect(0, 0, W, H));
        break;
    case bsNormal:
    case bsEncarta:
    case bsOld:
        Canvas.Brush().SetColor(F);
        Canvas.FillRect(Rect(0, 0, W, H));
        break;
    // Leaves a 2-pixel edge for the frame and splits at a quarter of the height, moved down by d:
    // for H = 24 the top band runs from LightColor to F over rows 2 to 6 (7 when pressed), and the
    // rest back to LightColor.
    case bsModern:
        FillGradient32(Canvas, 2, 2, W - 2, H / 4 + d, LightColor, F);
        FillGradient32(Canvas, 2, H / 4 + d, W - 2, H - 1, F, LightColor);
        break;
    // Nothing here: PaintQuickenFrame fills its rounded block with F itself.
    case bsQuicken:
        break;
    }
}

// The two-tone frame: light above and left, shadow below and right, swapped when pressed.
void PaintRaisedFrame(TCanvas& Canvas, int W, int H, TColor ShadowColor, TColor LightColor, bool Pressed) {
    // Starting at the bottom-left corner lets the first segment draw that corner, so the closing
    // LineTo back to it may stop one pixel short.
    Canvas.Pen().SetColor(Pressed ? ShadowColor : LightColor);
    Canvas.MoveTo(0, H - 1);
    Canvas.LineTo(0, 0);
    Canvas.LineTo(W - 1, 0);
    Canvas.Pen().SetColor(Pressed ? LightColor : ShadowColor);
    Canvas.LineTo(W - 1, H - 1);
    Canvas.LineTo(0, H - 1);
}

// The old look's frame: an inner shadow line and the outer dark one.
void PaintOldFrame(TCanvas& Canvas, int W, int H, TColor ShadowColor, TColor LightColor, bool Pressed) {
    Canvas.Pen().SetColor(ShadowColor);
    // The inner shadow line sits right and bottom when raised, top and left when pressed, one
    // pixel inside the outer frame.
    if (Pressed) {
        Canvas.MoveTo(1, H - 3);
        Canvas.LineTo(1, 1);
        Canvas.LineTo(W - 2, 1);
    } else {
        Canvas.MoveTo(W - 2, 0);
        Canvas.LineTo(W - 2, H - 2);
        Canvas.LineTo(0, H - 2);
    }
    Canvas.Pen().SetColor(Pressed ? cl3DDkShadow : LightColor);
    Canvas.MoveTo(0, H - 1);
    Canvas.LineTo(0, 0);
    Canvas.LineTo(W - 1, 0);
    Canvas.Pen().SetColor(Pressed ? LightColor : cl3DDkShadow);
    Canvas.LineTo(W - 1, H - 1);
    // Ending at column -1 lets the bottom line include column 0, since LineTo leaves out its end
    // point.
    Canvas.LineTo(-1, H - 1);
}

void PaintModernFrame(TCanvas& Canvas, int W, int H, TColor F, TColor ShadowColor, bool Pressed) {
    // A clear brush keeps Rectangle and RoundRect from filling over the face; the inner rectangle
    // takes the face colour when raised and ShadowColor when pressed.
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Pen().SetColor(Pressed ? ShadowColor : F);
    Canvas.Rectangle(1, 1, W - 1, H - 1);
    Canvas.Pen().SetColor(ShadowColor);
    Canvas.RoundRect(0, 0, W, H, 6, 6);
    Canvas.Brush().SetStyle(bsSolid);
}

// The Quicken look has no face of its own: a rounded block with lines above and below.
void PaintQuickenFrame(TCanvas& Canvas, int W, int H, TColor F, TColor ShadowColor) {
    // The block starts one row down; the shadow lines on rows 0 and H-1 are inset by 4 pixels at
    // each end.
    Canvas.Brush().SetColor(F);
    Canvas.Pen().SetStyle(psClear);
    Canvas.RoundRect(0, 1, W, H, 4, 4);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetColor(ShadowColor);
    Canvas.MoveTo(4, 0);
    Canvas.LineTo(W - 5, 0);
    Canvas.MoveTo(4, H - 1);
    Canvas.LineTo(W - 5, H - 1);
}

// A flat button shows its frame only while hot or pressed; the modern and
// Quicken looks always have theirs.
void PaintFrame(TCanvas& Canvas, int W, int H, TFlatButtonStyle Style, TColor F, TColor ShadowColor,
                TColor LightColor, bool Framed, bool Pressed) {
    switch (Style) {
    case bsNormal:
    case bsEncarta:
        if (Framed) PaintRaisedFrame(Canvas, W, H, ShadowColor, LightColor, Pressed);
        break;
    case bsOld:
        if (Framed) PaintOldFrame(Canvas, W, H, ShadowColor, LightColor, Pressed);
        break;
    case bsModern:
        PaintModernFrame(Canvas, W, H, F, ShadowColor, Pressed);
        break;
    case bsQuicken:
        PaintQuickenFrame(Canvas, W, H, F, ShadowColor);
        break;
    case bsShape:
        break;
    }
}

void SetCaptionFont(TCanvas& Canvas, const TFont& Font, TFlatButtonStyle Style, bool Pressed) {
    Canvas.SetFont(Font);
    // bsEncarta shows a press by bolding the caption; PaintButton gives that style no pressed
    // offset.
    if (Style == bsEncarta && Pressed) {
        TFontStyles st = Canvas.Font().Style();
        st.Include(fsBold);
        Canvas.Font().SetStyle(st);
    }
}

// The glyph strip holds up to four images: normal, disabled, pressed, hot.
int GlyphColumn(const TBitmap& Glyph, int gw, int NumGlyphs, bool Enabled, bool Hot, bool Pressed) {
    // Pressed is checked after hot, so it wins when both apply and the strip has at least three
    // images; a disabled button always asks for column 1.
    int column = 0;
    if (!Enabled) {
        column = 1;
    } else {
        if (Hot && NumGlyphs > 3) column = 3;
        if (Pressed && NumGlyphs > 2) column = 2;
    }
    // Falls back to the normal image when the strip is too narrow: with a single image of width
    // gw, 1 * gw >= width sends a disabled button to column 0.
    if (column * gw >= Glyph.Width()) column = 0;
    return column;
}

void CutGlyphImage(TBitmap& image, const TBitmap& Glyph, int column, int gw, int gh) {
    // With no glyph gw or gh is 0 and image stays empty, which PaintButton takes as "draw no
    // glyph".
    if (gw <= 0 || gh <= 0) return;
    image.SetSize(gw, gh);
    image.Canvas().CopyRect(Rect(0, 0, gw, gh), const_cast<TBitmap&>(Glyph).Canvas(),
                            Rect(column * gw, 0, column * gw + gw, gh));
    image.SetTransparent(true);
}

unsigned AlignmentFormat(TAlignment Alignment) {
    unsigned format = DT_WORDBREAK;
    if (Alignment == taLeftJustify) format |= DT_LEFT;
    else if (Alignment == taRightJustify) format |= DT_RIGHT;
    else format |= DT_CENTER;
    return format;
}

// The width left for the caption: a glyph beside it takes its share.
int CaptionWidth(int W, int gw, TFlatButtonStyle Style, TFlatButtonLayout Layout) {
    // A shape face or a glyph above or below leaves the width less 4 pixels on each side; a glyph
    // beside also takes its own width plus 4. For W = 75 and a 16-pixel glyph that gives 47, with
    // no glyph 67, and never below 0.
    if (Style == bsShape || Layout == blGlyphTop || Layout == blGlyphBottom) return std::max(W - 8, 0);
    return std::max(gw > 0 ? W - gw - 12 : W - 8, 0);
}

// Where the glyph and the caption go, and how the caption is drawn there.
struct TButtonPlaces {
    int glyphLeft = 0, glyphTop = 0;
    TRect textRect;
    unsigned format = 0;
};

// The caption's block and the button's measures, as the layouts need them.
struct TCaptionBlock {
    // d is the pressed offset, gw and gh the glyph size, v the width from CaptionWidth, tw and th
    // the measured caption size, and empty tells whether the trimmed caption has no characters
    // left.
    int W, H, d, gw, gh, v, tw, th;
    bool empty;
};

// Centres glyph and caption separately over the whole face and always centres the text, whatever
// Alignment says.
TButtonPlaces PlaceOnShape(const TCaptionBlock& b) {
    TButtonPlaces p;
    p.glyphLeft = (b.W - b.gw) / 2;
    p.glyphTop = (b.H - b.gh) / 2;
    p.textRect = Rect(b.d, (b.H - b.th) / 2 + b.d, b.W, b.H);
    p.format = DT_WORDBREAK | DT_CENTER;
    return p;
}

TButtonPlaces PlaceAboveOrBelow(const TCaptionBlock& b, TFlatButtonLayout Layout, TAlignment Alignment) {
    TButtonPlaces p;
    // bh is glyph, 4-pixel gap and caption stacked, c the top of that stack once centred. For H =
    // 40, gh = 16, th = 13 and d = 0: bh = 33 and c = 3, so with the glyph on top it sits at 3 and
    // the text at 19.
    const int bh = b.th + (b.gh > 0 ? b.gh + 4 : 0);
    const int c = (b.H - bh) / 2;
    const int textLeft = b.d + 4;
    int textTop;
    if (Layout == blGlyphTop) {
        p.glyphTop = c + b.d;
        textTop = c + b.gh + b.d;
    } else {
        textTop = c + b.d;
        p.glyphTop = c + b.th + b.d;
    }
    if (Alignment == taLeftJustify) p.glyphLeft = b.d + 4;
    else if (Alignment == taRightJustify) p.glyphLeft = b.W - b.gw - 4 + b.d;
    else p.glyphLeft = (b.W - b.gw) / 2 + b.d;
    // format stays 0 here, so PaintButton substitutes the alignment format.
    p.textRect = Rect(textLeft, textTop, textLeft + b.v, textTop + b.th);
    return p;
}

// Beside each other: a caption that does not wrap takes the glyph along
// when it is centred or pushed right.
TButtonPlaces PlaceSideBySide(const TCaptionBlock& b, TFlatButtonLayout Layout, TAlignment Alignment,
                              bool WordWrap) {
    TButtonPlaces p;
    const int textTop = (b.H - b.th) / 2 + b.d;
    int textLeft = b.d + 4;
    p.glyphTop = (b.H - b.gh) / 2 + b.d;
    // The caption width plus a 4-pixel gap, or 0 with no caption, so an empty caption does not
    // push the glyph.
    const int t4 = b.empty ? 0 : b.tw + 4;
    if (Layout == blGlyphLeft) {
        if (b.gw > 0) textLeft += b.gw + 4;
        p.glyphLeft = b.d + 4;
        if (!WordWrap) {
            // Without wrapping, the glyph moves with the caption: for W = 100, gw = 16, tw = 40
            // and d = 0, centring puts the glyph at 42 - 22 = 20.
            if (Alignment == taRightJustify) p.glyphLeft = b.W + b.d - b.gw - t4 - 4;
            else if (Alignment == taCenter) p.glyphLeft = (b.W - b.gw) / 2 + b.d - t4 / 2;
        }
    } else {
        // Glyph on the right: by default just after the caption (4 + 44 = 48 in the same example),
        // at W - gw - 4 = 80 when right-aligned, or at 42 + 22 = 64 when centred.
        p.glyphLeft = textLeft + t4;
        if (!WordWrap) {
            if (Alignment == taRightJustify) p.glyphLeft = b.W + b.d - b.gw - 4;
            else if (Alignment == taCenter) p.glyphLeft = (b.W - b.gw) / 2 + b.d + t4 / 2;
        }
    }
    p.textRect = Rect(textLeft, textTop, textLeft + b.v, textTop + b.th);
    return p;
}

void PaintPopupArrow(TCanvas& Canvas, int W, int H) {
    // The 5 x 3 arrow goes 11 pixels in from the right edge, about halfway down, drawn
    // transparently over the face.
    TBitmap arrow;
    LoadFlatButtonResource(S("FBARROW"), arrow);
    arrow.SetTransparent(true);
    Canvas.Draw(W - 11, H / 2 - 1, arrow);
}

}  // namespace

void PaintButton(TCanvas& Canvas, int W, int H, TAlignment Alignment, const String& Caption,
                 TFlatButtonLayout Layout, const TFont& Font, TColor ShadowColor, TColor LightColor,
                 TColor HotTrackColor, TColor ColorWhenDown, TColor Color, TFlatButtonStyle Style, bool HasPopupMenu,
                 bool WordWrap, bool Flat, bool Enabled, bool Hot, bool Pressed, const TBitmap& Glyph, int NumGlyphs,
                 int HotTrackStep) {
    // A disabled button is never drawn pressed, so it neither sinks nor bolds nor takes
    // ColorWhenDown.
    if (!Enabled) Pressed = false;
    // Every style but bsEncarta sinks its face and caption by one pixel when pressed.
    const int d = (Pressed && Style != bsEncarta) ? 1 : 0;
    const TColor F = FaceColor(Color, HotTrackColor, ColorWhenDown, Enabled, Pressed, HotTrackStep);
    PaintFace(Canvas, W, H, Style, F, LightColor, d);
    // A button that is not flat is always framed; a flat one only while enabled and either hot or
    // pressed.
    const bool framed = !Flat || (Enabled && (Hot || Pressed));
    PaintFrame(Canvas, W, H, Style, F, ShadowColor, LightColor, framed, Pressed);
    SetCaptionFont(Canvas, Font, Style, Pressed);

    // The glyph strip is split into NumGlyphs equal columns; NumGlyphs 0 or an empty glyph gives
    // width 0 and so no image.
    const int gh = Glyph.Empty() ? 0 : Glyph.Height();
    const int gw = (NumGlyphs > 0 && !Glyph.Empty()) ? Glyph.Width() / NumGlyphs : 0;
    TBitmap image;
    CutGlyphImage(image, Glyph, GlyphColumn(Glyph, gw, NumGlyphs, Enabled, Hot, Pressed), gw, gh);

    const unsigned format = AlignmentFormat(Alignment);
    const int v = CaptionWidth(W, gw, Style, Layout);
    String text = Caption;
    // Without word wrap the caption loses characters from its end until it fits in v; with wrap
    // on, DT_WORDBREAK breaks it instead.
    if (!WordWrap)
        while (!text.empty() && Canvas.TextWidth(text) > v) text.pop_back();
    TRect block = Rect(0, 0, v, 0);
    // DT_CALCRECT only measures: block grows to the size of the text wrapped within width v, and
    // nothing is drawn.
    Canvas.DrawText(text, block, format | DT_CALCRECT);
    const TCaptionBlock b{W, H, d, gw, gh, v, block.Right - block.Left, block.Bottom - block.Top, text.empty()};
    // bsShape comes before Layout; top and bottom stack glyph and caption, and every other layout
    // is placed side by side.
    TButtonPlaces p = Style == bsShape                                  ? PlaceOnShape(b)
                      : Layout == blGlyphTop || Layout == blGlyphBottom ? PlaceAboveOrBelow(b, Layout, Alignment)
                                                                        : PlaceSideBySide(b, Layout, Alignment, WordWrap);
    // Only PlaceOnShape sets a format of its own.
    if (p.format == 0) p.format = format;

    // Gray text marks a disabled button; the clear brush stops DrawText from painting a background
    // over the face.
    if (!Enabled) Canvas.Font().SetColor(clGray);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.DrawText(text, p.textRect, p.format);
    Canvas.Brush().SetStyle(bsSolid);
    // The glyph goes after the text and the popup arrow last, so the arrow ends up on top.
    if (!image.Empty()) Canvas.Draw(p.glyphLeft, p.glyphTop, image);
    if (HasPopupMenu) PaintPopupArrow(Canvas, W, H);
}
