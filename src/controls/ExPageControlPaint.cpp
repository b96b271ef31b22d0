// Painting of the page control's tab area and the drawing routines it and
// its pages use.

#include "controls/ExPageControl.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest integer with std::lrint, so under the default rounding mode halves go to
// the even neighbour: Round(2.5) is 2 and Round(7.5) is 8.
int Round(double v) { return int(std::lrint(v)); }

void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
    // Moves the pen to the first point and draws to the second, leaving the pen's current position
    // at (x2, y2).
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// A polyline whose last point is not drawn.
void Poly(TCanvas& c, std::initializer_list<TPoint> pts) {
    // The first point only places the pen; each later point extends the line from the one before
    // it.
    auto it = pts.begin();
    c.MoveTo(it->X, it->Y);
    for (++it; it != pts.end(); ++it) c.LineTo(it->X, it->Y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing routines

void DrawTabGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal) {
    // A Steps of zero or less becomes 1, so the divisions below never divide by zero and the
    // result is a single band of FromColor.
    if (Steps <= 0) Steps = 1;
    // Both ends go through ColorToRGB before their channels are split, so the arithmetic works on
    // plain RGB values.
    const TColor a = ColorToRGB(FromColor), z = ColorToRGB(ToColor);
    // d is the band thickness in pixels and may be fractional: a rect 40 pixels tall with 16 steps
    // gives d = 2.5.
    const double d = double(Horizontal ? R.Right - R.Left : R.Bottom - R.Top) / Steps;
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Brush().SetStyle(bsSolid);
    for (int i = 0; i < Steps; ++i) {
        // Band i gets from + Round(i*(to-from)/Steps) in each channel, so band 0 is exactly
        // FromColor and the last band stops one step short of ToColor. For red running from 0 to
        // 255 over 16 steps, band 8 gets Round(127.5) = 128.
        auto ch = [&](int from, int to) { return from + Round(double(i) * (to - from) / Steps); };
        const TColor c =
            RGB(ch(GetRValue(a), GetRValue(z)), ch(GetGValue(a), GetGValue(z)), ch(GetBValue(a), GetBValue(z)));
        Canvas.Pen().SetColor(c);
        Canvas.Brush().SetColor(c);
        // With d = 2.5, the bands start at 0, 2, 5 and 8, and each is drawn Round(d)+1 = 3 pixels
        // thick. The extra pixel fills the gaps that rounding the start positions would leave.
        const int start = Round(i * d);
        if (Horizontal)
            Canvas.Rectangle(R.Left + start, R.Top, R.Left + start + Round(d) + 1, R.Bottom);
        else
            Canvas.Rectangle(R.Left, R.Top + start, R.Right, R.Top + start + Round(d) + 1);
    }
}

void StretchTransparentBitmap(TCanvas& Dest, TBitmap& Bitmap, int X, int Y, int Width, int Height, int SourceX,
                              int SourceY, int SourceWidth, int SourceHeight, TColor TransparentColor) {
    // Any size of zero or less draws nothing. This is how the stretched middle slice disappears
    // when a slice Length is no larger than the bitmap.
    if (Width <= 0 || Height <= 0 || SourceWidth <= 0 || SourceHeight <= 0) return;
    // Copies only the source part into its own bitmap, so the transparent colour applies to that
    // part alone and StretchDraw scales it to the destination size.
    TBitmap part(SourceWidth, SourceHeight);
    part.Canvas().CopyRect(Rect(0, 0, SourceWidth, SourceHeight), Bitmap.Canvas(),
                           Rect(SourceX, SourceY, SourceX + SourceWidth, SourceY + SourceHeight));
    part.SetTransparentColor(TransparentColor);
    part.SetTransparent(true);
    Dest.StretchDraw(Rect(X, Y, X + Width, Y + Height), part);
}

void DrawTabTransparentBitmap(TCanvas& Dest, TBitmap& Bitmap, int X, int Y, int Width, int Height, int SourceX,
                              int SourceY, TColor TransparentColor) {
    // The unstretched form: the source part has the same size as the destination.
    StretchTransparentBitmap(Dest, Bitmap, X, Y, Width, Height, SourceX, SourceY, Width, Height, TransparentColor);
}

void DrawVerticalSlices(TBitmap& Bitmap, TCanvas& Canvas, int X, int Y, int Length) {
    // An empty bitmap draws nothing. Otherwise the result is Length pixels tall. For a bitmap 20
    // high and Length 60: rows 0–9 go to Y..Y+9, rows 9–10 are stretched over the next 40 pixels,
    // and rows 10–19 go to Y+50..Y+59.
    if (Bitmap.Empty()) return;
    const int w = Bitmap.Width(), h = Bitmap.Height();
    // The pixel at the bottom-left corner sets the transparent colour for all three slices.
    const TColor key = Bitmap.Canvas().Pixels(0, h - 1);
    DrawTabTransparentBitmap(Canvas, Bitmap, X, Y, w, h / 2, 0, 0, key);
    StretchTransparentBitmap(Canvas, Bitmap, X, Y + h / 2, w, Length - h, 0, h / 2 - 1, w, 2, key);
    DrawTabTransparentBitmap(Canvas, Bitmap, X, Y + h / 2 + Length - h, w, h / 2, 0, h / 2, key);
}

void DrawHorizontalSlices(TBitmap& Bitmap, TCanvas& Canvas, int X, int Y, int Length) {
    // The same three-slice scheme runs across: the left half, the two columns either side of the
    // middle stretched over Length - w, and the right half.
    if (Bitmap.Empty()) return;
    const int w = Bitmap.Width(), h = Bitmap.Height();
    const TColor key = Bitmap.Canvas().Pixels(0, h - 1);
    DrawTabTransparentBitmap(Canvas, Bitmap, X, Y, w / 2, h, 0, 0, key);
    StretchTransparentBitmap(Canvas, Bitmap, X + w / 2, Y, Length - w, h, w / 2 - 1, 0, 2, h, key);
    DrawTabTransparentBitmap(Canvas, Bitmap, X + w / 2 + Length - w, Y, w / 2, h, w / 2, 0, key);
}

// ---------------------------------------------------------------------------
// Close button

void TExPageControl::DrawCloseGlyph(TCanvas& Canvas, int X, int Y) {
    // An empty glyph draws nothing. Only the top-left 12 x 11 pixels at most are copied, keyed on
    // the glyph's bottom-left pixel.
    if (FCloseGlyph->Empty()) return;
    const int w = std::min(FCloseGlyph->Width(), 12), h = std::min(FCloseGlyph->Height(), 11);
    DrawTabTransparentBitmap(Canvas, *FCloseGlyph, X, Y, w, h, 0, 0,
                             FCloseGlyph->Canvas().Pixels(0, FCloseGlyph->Height() - 1));
}

void TExPageControl::DrawCloseBox(TCanvas& Canvas, const TRect& R, TCloseLook Look, bool Lowered) {
    // When Lowered, the box shifts by FLowerActive toward the page, following the active tab's
    // lowered caption.
    const int lower = Lowered ? FLowerActive : 0;
    const int lm = FTabMargin->LeftMargin(), tm = FTabMargin->TopMargin();
    const bool glyph = !FCloseGlyph->Empty();
    // Rest look is a white box with a gray outline and a black cross. Hot gives a black outline
    // with a gray cross. Down gives a silver box with a black outline.
    TColor box = clWhite, outline = clGray, cross = clBlack;
    if (Look == CloseHot) {
        outline = clBlack;
        cross = clGray;
    } else if (Look == CloseDown) {
        box = clSilver;
        outline = clBlack;
    }
    // drawBox leaves the pen in the cross colour, so the Line calls after it draw the cross.
    auto drawBox = [&](int l, int t, int r, int b) {
        Canvas.Pen().SetStyle(psSolid);
        Canvas.Pen().SetColor(outline);
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(box);
        Canvas.Rectangle(l, t, r, b);
        Canvas.Pen().SetColor(cross);
    };
    // On left tabs the caption reads upward from the bottom, so the box is anchored at the tab's
    // bottom edge. d moves further by FTabOverlap when an active background bitmap is set.
    if (TabPosition() == tpLeft) {
        const int a = R.Left + lm + lower;
        const int d = R.Bottom - tm + (FTabBackGroundActive->Empty() ? 0 : FTabOverlap);
        if (glyph) {
            // A close glyph takes the place of the drawn box and cross entirely.
            DrawCloseGlyph(Canvas, a + 2, d - 13);
            return;
        }
        // The box is 12 x 11 pixels. Each diagonal of the cross is drawn as two adjacent lines,
        // making it two pixels thick.
        drawBox(a + 2, d - 13, a + 14, d - 2);
        Line(Canvas, a + 5, d - 10, a + 11, d - 5);
        Line(Canvas, a + 6, d - 10, a + 10, d - 5);
        Line(Canvas, a + 5, d - 6, a + 11, d - 11);
        Line(Canvas, a + 6, d - 6, a + 10, d - 11);
        return;
    }
    int a, b;
    if (TabPosition() == tpRight) {
        // The hot look stays where the tab is; rest and pressed follow the lowered text.
        a = Look == CloseHot ? R.Left + lm : R.Left + lm - lower + 2;
        b = R.Top + tm;
        if (glyph) {
            // The glyph's x works out to a + 2 for both looks, the same corner the drawn box would
            // use.
            DrawCloseGlyph(Canvas, Look == CloseHot ? R.Left + lm + 2 : R.Left + lm - lower + 4, R.Top + tm + 2);
            return;
        }
    } else {
        a = R.Left + lm;
        // On top and bottom tabs the box moves down by lower together with the caption.
        b = R.Top + tm + lower;
        if (glyph) {
            DrawCloseGlyph(Canvas, R.Left + lm + 2, b + 2);
            return;
        }
    }
    // The box spans a+2..a+14 across and b+2..b+13 down, matching where a glyph would be placed.
    drawBox(a + 2, b + 2, a + 14, b + 13);
    Line(Canvas, a + 5, b + 9, a + 11, b + 4);
    Line(Canvas, a + 6, b + 9, a + 10, b + 4);
    Line(Canvas, a + 5, b + 5, a + 11, b + 10);
    Line(Canvas, a + 6, b + 5, a + 10, b + 10);
}

void TExPageControl::DrawCloseButton(TCanvas& Canvas, const TRect& R, bool Active) {
    // Only the active tab's resting box is lowered; the hot and pressed forms below always are.
    DrawCloseBox(Canvas, R, CloseRest, Active);
}

void TExPageControl::DrawCloseButtonHot(TCanvas& Canvas, const TRect& R) {
    DrawCloseBox(Canvas, R, CloseHot, true);
}

void TExPageControl::DrawCloseButtonDown(TCanvas& Canvas, const TRect& R) {
    DrawCloseBox(Canvas, R, CloseDown, true);
}

void TExPageControl::DrawTabFocus(TCanvas& Canvas, const TRect& R, bool Active, int Overlap) {
    // The focus rectangle is drawn only on the active tab, only with ShowFocus on, and only while
    // the control has focus.
    if (!Active || !FShowFocus || !Focused()) return;
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Pen().SetColor(clBlack);
    Canvas.Pen().SetStyle(psDot);
    // A dotted rectangle inset 5 and 3 pixels, shortened by Overlap along the tab: at the bottom
    // for left tabs, at the right for all others. The pen style is set back to solid afterward.
    if (TabPosition() == tpLeft)
        Canvas.Rectangle(R.Left + 5, R.Top + 3, R.Right - 5, R.Bottom - Overlap - 3);
    else
        Canvas.Rectangle(R.Left + 5, R.Top + 3, R.Right - Overlap - 5, R.Bottom - 3);
    Canvas.Pen().SetStyle(psSolid);
}

// ---------------------------------------------------------------------------
// The tab area

// What the steps of PaintTabs share: the control's size, where the tabs are,
// and what earlier steps left for later ones.
struct TExPageControl::TTabArea {
    explicit TTabArea(TCanvas& Canvas) : c(Canvas) {}
    // Every step draws on this one canvas, so pen, brush and font settings carry from one step to
    // the next.
    TCanvas& c;
    int W = 0, H = 0;
    TTabPosition pos = tpTop;
    bool hasBack = false, hasBackActive = false;
    // Extents of the visible tabs: bottom, right, left and top edges.
    int M = 0, S = 0, L0 = 0, T0 = 0;
    bool painted = false;   // the page's border bands took the active page's colours
    bool openEdge = false;  // the page frame is open toward the tabs
    // 1 when the open edge is drawn, else 0. PaintRestingTabBorder reads it.
    int e = 0;              // how far a tab reaching the open edge extends over it
    // Filled by PaintTab when the active tab has an active bitmap. A null page means nothing was
    // deferred.
    struct Deferred {
        TExTabSheet* page = nullptr;
        TRect R;
        int x = 0, y = 0;
    } deferred;             // the active tab, drawn over its own bitmap last

    bool Vertical() const { return pos == tpLeft || pos == tpRight; }
};

void TExPageControl::PaintTabs(TCanvas& Canvas) {
    TTabArea a(Canvas);
    a.W = Width();
    a.H = Height();
    a.pos = TabPosition();
    a.hasBack = !FTabBackGround->Empty();
    a.hasBackActive = !FTabBackGroundActive->Empty();

    // The order matters. Each step paints over the ones before it, and the page bands must run
    // before the frame and the open edge, which read painted.
    EraseTabs(a);
    PaintScrollArrowRoom(a);
    PaintStripBackground(a);
    PaintPageBands(a);
    PaintPageFrame(a);
    PaintOpenEdge(a);
    // The tabs, last page first.
    for (int pi = PageCount() - 1; pi >= 0; --pi) PaintTab(a, pi);
    PaintDeferredActiveTab(a);
    PaintHoverBorder(a);
    Canvas.Brush().SetStyle(bsSolid);
}

// Sets the base brush and font, erases the platform's drawing of the visible
// tabs and measures their extents.
void TExPageControl::EraseTabs(TTabArea& a) {
    TCanvas& c = a.c;
    // Double buffering is switched on at every paint.
    SetDoubleBuffered(true);
    // The erase colour is the parent's brush colour, or clBtnFace when there is no parent.
    const TColor base = Parent() ? Parent()->Brush().Color() : clBtnFace;
    c.SetFont(Font());
    c.Pen().SetStyle(psSolid);
    c.Pen().SetMode(pmCopy);

    a.M = 0;
    a.S = 0;
    // L0 starts at W and M, S at 0 so the min/max below can only tighten them. T0 starts at the
    // first page's tab top.
    a.L0 = a.W;
    a.T0 = PageCount() > 0 ? GetPageTabRect(FPages[0]).Top : 0;
    bool anyTab = false;
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(base);
    for (TExTabSheet* page : FPages) {
        // Hidden tabs and tabs without a strip item add nothing to the extents.
        if (!page->TabVisible() || page->TabIndex() < 0) continue;
        const TRect R = GetPageTabRect(page);
        anyTab = true;
        a.M = std::max(a.M, R.Bottom);
        a.T0 = std::min(a.T0, R.Top);
        a.L0 = std::min(a.L0, R.Left);
        a.S = std::max(a.S, R.Right);
        switch (a.pos) {
        // Each visible tab's rect is erased, grown by 2 pixels on the three sides away from the
        // page.
        case tpLeft: c.FillRect(Rect(R.Left - 2, R.Top - 2, R.Right, R.Bottom + 2)); break;
        case tpTop: c.FillRect(Rect(R.Left - 2, R.Top - 2, R.Right + 2, R.Bottom)); break;
        case tpBottom: c.FillRect(Rect(R.Left - 2, R.Top, R.Right + 2, R.Bottom + 2)); break;
        case tpRight: c.FillRect(Rect(R.Left, R.Top - 2, R.Right + 2, R.Bottom + 2)); break;
        }
    }
    // With no visible tab the extents form a thin strip on the tab side. For top tabs M = 2, so
    // the frame starts at y = 2.
    if (!anyTab) {
        switch (a.pos) {
        case tpLeft: a.S = 2; break;
        case tpTop: a.M = 2; break;
        case tpBottom: a.T0 = a.H - 2; break;
        case tpRight: a.L0 = a.W - 2; break;
        }
    }
}

// Single-line top or bottom tabs leave room for the scroll arrows.
void TExPageControl::PaintScrollArrowRoom(TTabArea& a) {
    // Only single-line top or bottom strips are affected. For example, with W = 300 and S = 200, x
    // 265..300 is filled and the edge line starts at 265; with S = 280 the line starts at 280.
    if (MultiLine() || a.Vertical()) return;
    TCanvas& c = a.c;
    c.Brush().SetColor(Color());
    if (a.pos == tpTop) {
        c.FillRect(Rect(a.W - 35, 0, a.W, a.M));
        c.Pen().SetColor(clWhite);
        Line(c, std::max(a.S, a.W - 35), a.M, a.W, a.M);
    } else {
        c.FillRect(Rect(a.W - 35, a.T0, a.W, a.H));
        c.Pen().SetColor(cl3DDkShadow);
        Line(c, std::max(a.S, a.W - 35), a.T0 - 1, a.W, a.T0 - 1);
    }
}

void TExPageControl::PaintStripBackground(TTabArea& a) {
    TCanvas& c = a.c;
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(FTabBackGroundColor);
    switch (a.pos) {
    // The band from the control's edge to the tab extents takes FTabBackGroundColor. On left and
    // right it stops one pixel short of the bottom.
    case tpLeft: c.FillRect(Rect(0, 0, a.S, a.H - 1)); break;
    case tpTop: c.FillRect(Rect(0, 0, a.W, a.M)); break;
    case tpBottom: c.FillRect(Rect(0, a.T0, a.W, a.H)); break;
    case tpRight: c.FillRect(Rect(a.L0, 0, a.W, a.H - 1)); break;
    }
}

// The border bands of the page area in the active page's colours.
void TExPageControl::PaintPageBands(TTabArea& a) {
    // painted is reset on every paint so the frame and open edge never use a previous paint's
    // state.
    a.painted = false;
    // Nothing is drawn when there is no active page, or when that page has no ColorTo and shares
    // the control's colour.
    if (!FActivePage || (FActivePage->ColorTo() == clNone && FActivePage->Color() == Color())) return;
    a.painted = true;
    TCanvas& c = a.c;
    const int W = a.W, H = a.H, M = a.M, S = a.S, L0 = a.L0, T0 = a.T0;
    // With TabSheet3D on, k moves the bands that start at the tab side one pixel in.
    const int k = FTabSheet3D ? 1 : 0;
    TRect bands[4], solid;
    switch (a.pos) {
    case tpLeft:
        // Four bands, each 3 pixels wide, form a ring just inside the frame. solid is the band
        // nearest the top edge, which is the tab side except for bottom tabs.
        bands[0] = Rect(S + k, 1, S + 4, H - 1);
        bands[1] = Rect(S + k, 1, W - 1, 4);
        bands[2] = Rect(W - 4, 1, W - 1, H - 1);
        bands[3] = Rect(S + k, H - 4, W - 1, H - 1);
        solid = Rect(S + k, 1, W - 1, 4);
        break;
    case tpTop:
        bands[0] = Rect(1, M + k, W - 1, M + 4);
        bands[1] = Rect(1, M + k, 4, H - 1);
        bands[2] = Rect(W - 4, M + k, W - 1, H - 1);
        bands[3] = Rect(1, H - 4, W - 1, H - 1);
        // For top tabs with M = 20, W = 200 and H = 100, the ring is y 21..24, x 1..4, x 196..199
        // and y 96..99.
        solid = Rect(1, M + 1, W - 1, M + 4);
        break;
    case tpBottom:
        bands[0] = Rect(1, T0 - 4, W - 1, T0 - k);
        bands[1] = Rect(1, 1, 4, T0 - k);
        bands[2] = Rect(W - 4, 1, W - 1, T0 - k);
        bands[3] = Rect(1, 1, W - 1, 4);
        solid = Rect(1, 1, W - 1, 4);
        break;
    case tpRight:
        bands[0] = Rect(L0 - 4, 1, L0 - k, H - 1);
        bands[1] = Rect(1, 1, 4, H - 1);
        bands[2] = Rect(1, 1, L0 - k, 4);
        bands[3] = Rect(1, H - 4, L0 - k, H - 2);
        solid = Rect(1, 1, L0 - k, 4);
        break;
    }
    // The bands are joined into one clip region, so filling the whole client rect below only
    // colours the ring.
    TRegion clip;
    for (const TRect& b : bands) {
        TRegion part(b), sum;
        sum.Combine(clip, part, RGN_OR);
        clip = sum;
    }
    c.SelectClipRgn(&clip);
    if (FActivePage->ColorTo() != clNone) {
        // The gradient runs top to bottom in 16 steps over the whole client rect, so each band
        // gets the colour of the gradient where it sits.
        DrawTabGradient(c, FActivePage->Color(), FActivePage->ColorTo(), 16, ClientRect(), false);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(FActivePage->Color());
        // The solid band is then filled plain with the page's Color over the gradient.
        c.FillRect(solid);
    } else {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(FActivePage->Color());
        c.FillRect(ClientRect());
    }
    // The clip is removed so the later steps can draw anywhere.
    c.SelectClipRgn(nullptr);
}

// The flat frame around the page area, with its round edges.
void TExPageControl::PaintPageFrame(TTabArea& a) {
    TCanvas& c = a.c;
    c.Pen().SetStyle(psSolid);
    // With TabSheet3D on, no flat frame is drawn; the pen has already been set to solid.
    if (FTabSheet3D) return;
    const int W = a.W, H = a.H, M = a.M, L0 = a.L0, T0 = a.T0, S = a.S;
    c.Pen().SetColor(FTabSheetBorderColor);
    switch (a.pos) {
    case tpLeft:
        Line(c, S, 0, S, H);
        Line(c, S, H - 2, W - 2, H - 2);
        Line(c, W - 2, H, W - 2, 0);
        Line(c, W - 2, 0, S, 0);
        // Lines in the control colour just inside the far edges. On top and bottom tabs they are
        // skipped when bands were painted, so the bands stay visible.
        c.Pen().SetColor(Color());
        Line(c, S, H - 1, W - 1, H - 1);
        Line(c, W - 1, H - 1, W - 1, -1);
        break;
    case tpTop:
        Line(c, 0, M, 0, H);
        Line(c, 0, H - 1, W, H - 1);
        Line(c, W - 1, H - 2, W - 1, M);
        Line(c, 0, M, W, M);
        if (!a.painted) {
            c.Pen().SetColor(Color());
            Line(c, 1, H - 2, W - 1, H - 2);
            Line(c, W - 2, H - 2, W - 2, M);
        }
        break;
    case tpBottom:
        Line(c, 0, 0, 0, T0);
        Line(c, 0, T0 - 1, W, T0 - 1);
        Line(c, W - 1, T0 - 1, W - 1, 0);
        Line(c, 0, 0, W, 0);
        if (!a.painted) {
            c.Pen().SetColor(Color());
            Line(c, 1, T0 - 2, W - 1, T0 - 2);
            Line(c, W - 2, T0 - 2, W - 2, 0);
        }
        break;
    case tpRight:
        Line(c, 0, 0, 0, H);
        Line(c, 0, H, L0, H);
        Line(c, L0 - 1, H, L0 - 1, 0);
        Line(c, L0 - 1, 0, 0, 0);
        c.Pen().SetColor(Color());
        Line(c, 0, H - 1, L0, H - 1);
        if (!a.painted) Line(c, L0 - 2, H - 3, L0 - 2, 0);
        break;
    }
    // Round edges apply only to the two right-hand corners. The corner pixels are blanked in the
    // control colour, then a step one pixel inside is drawn in the border colour.
    if (!FRoundEdges) return;
    c.Pen().SetColor(Color());
    Poly(c, {{W - 5, H - 2}, {W - 2, H - 2}, {W - 2, H - 6}});
    Poly(c, {{W - 2, 3}, {W - 2, 0}, {W - 6, 0}});
    c.Pen().SetColor(FTabSheetBorderColor);
    Line(c, W - 5, H - 3, W - 3, H - 3);
    Line(c, W - 3, H - 4, W - 3, H - 6);
    Line(c, W - 3, 3, W - 3, 1);
    Line(c, W - 4, 1, W - 6, 1);
}

// The frame is open toward the tabs: its edge there takes the page's colour.
void TExPageControl::PaintOpenEdge(TTabArea& a) {
    // The open edge is drawn only with a flat frame, no split line and at least one page. e = 1
    // lets resting tabs that reach it cover it.
    a.openEdge = !FTabSheet3D && !FTabSplitLine && PageCount() > 0;
    a.e = a.openEdge ? 1 : 0;
    if (!a.openEdge) return;
    TCanvas& c = a.c;
    TColor edge = Color();
    // Over painted bands the edge takes the active page's colour. On bottom tabs it takes the
    // gradient's end colour, since the gradient runs top to bottom.
    if (a.painted) {
        edge = FActivePage->Color();
        if (a.pos == tpBottom && FActivePage->ColorTo() != clNone) edge = FActivePage->ColorTo();
    }
    c.Pen().SetColor(edge);
    // Example for top classic tabs with a bitmap, S = 250 and FTabOverlap = 3: the line runs x
    // 2..255 along y = M.
    const int extra = (FTabStyle == tsClassic && a.hasBack) ? 2 : 0;
    switch (a.pos) {
    case tpLeft: Line(c, a.S, 2, a.S, a.M + FTabOverlap + extra); break;
    case tpTop: Line(c, 2, a.M, a.S + FTabOverlap + extra, a.M); break;
    case tpBottom: Line(c, 2, a.T0 - 1, a.S + FTabOverlap + extra, a.T0 - 1); break;
    case tpRight: Line(c, a.L0 - 1, a.M + FTabOverlap - 1 + extra, a.L0 - 1, 2); break;
    }
}

// One tab: its face or bitmap, then its close box, image, caption and focus.
// The active tab over an active bitmap is kept for last.
void TExPageControl::PaintTab(TTabArea& a, int PageIndex) {
    TCanvas& c = a.c;
    TExTabSheet* page = FPages[size_t(PageIndex)];
    // Hidden tabs, or tabs without a strip item, draw nothing.
    if (!page->TabVisible() || page->TabIndex() < 0) return;
    const TRect tabR = GetPageTabRect(page);
    // R may be adjusted for the face and border. tabR keeps the strip's rect for the close box.
    TRect R = tabR;
    const bool active = page == FActivePage;

    // Text origin.
    int x = 0, y = 0;
    // x, y is the caption origin. The active tab moves FLowerActive pixels toward the page, and a
    // close box takes 18 (top/bottom), 13 (left) or 17 (right) pixels. For an active top tab at
    // R.Top = 2 with FLowerActive 2, y = 5.
    switch (a.pos) {
    case tpLeft:
        x = R.Left + 1 + (active ? FLowerActive : 0);
        y = R.Bottom - 4 - (page->ShowClose() ? 13 : 0);
        break;
    case tpTop:
        x = R.Left + (page->ShowClose() ? 18 : 4);
        y = R.Top + 1 + (active ? FLowerActive : 0);
        break;
    case tpBottom:
        // Bottom tabs grow one pixel downward before the face is painted.
        R.Bottom += 1;
        x = R.Left + (page->ShowClose() ? 18 : 4);
        y = R.Top + (active ? FLowerActive + 1 : 0);
        break;
    case tpRight:
        x = R.Right - 1 - (active ? FLowerActive : 0);
        y = R.Top + (page->ShowClose() ? 17 : 4);
        break;
    }

    if (!a.hasBack)
        PaintTabFace(a, PageIndex, R, y);
    else
        PaintTabBitmap(a, active, R, x, y);

    // Font and margins.
    TFont font;
    // The font is a copy, so rotating it changes neither the control's font nor ActiveFont.
    font.Assign(active ? FActiveFont.get() : &c.Font());
    SetTabCaptionDirection(a, font);
    c.SetFont(font);
    x += FTabMargin->LeftMargin();
    // Left captions read upward, so the top margin moves the origin up. An active bitmap moves it
    // down by FTabOverlap + 3.
    if (a.pos == tpLeft) {
        y -= FTabMargin->TopMargin();
        if (a.hasBackActive) y += FTabOverlap + 3;
    } else {
        y += FTabMargin->TopMargin();
    }

    // The active tab's state is saved here and its content is drawn after every other tab. The
    // control's font is restored for the tabs still to come.
    if (a.hasBack && active && a.hasBackActive) {
        a.deferred = {page, R, x, y};
        c.SetFont(Font());
        return;
    }
    PaintTabContent(a, page, active, tabR, R, x, y, 0);
}

// Captions on the left read upward, on the right downward.
void TExPageControl::SetTabCaptionDirection(const TTabArea& a, TFont& Font) {
    // Only vertical strips rotate the caption; top and bottom fonts are left as they are.
    if (a.pos == tpLeft) {
        Font.SetEscapement(-2700);
        Font.SetOrientation(30);
    } else if (a.pos == tpRight) {
        Font.SetEscapement(-900);
        Font.SetOrientation(30);
    }
}

// The face of a tab without a bitmap: its colours (active, hovered or its
// own, plain or as a gradient) and its border in the tab style.
void TExPageControl::PaintTabFace(TTabArea& a, int PageIndex, TRect& R, int& y) {
    TCanvas& c = a.c;
    TExTabSheet* page = FPages[size_t(PageIndex)];
    const bool active = page == FActivePage;
    TColor c1, c2;
    TGradientDirection dir;
    // Colour choice: active colours apply when ActiveColor is set; the hovered page uses hover
    // colours when either of them is set; otherwise the page's own tab colours are used.
    if (active && FActiveColor != clNone) {
        c1 = FActiveColor;
        c2 = FActiveColorTo;
        dir = page->TabGradientDirection();
    } else if (PageIndex == FHoverTab && (FTabHoverColor != clNone || FTabHoverColorTo != clNone)) {
        c1 = FTabHoverColor;
        c2 = FTabHoverColorTo;
        dir = page->HoverGradientDirection();
    } else {
        c1 = page->TabColor();
        c2 = page->TabColorTo();
        dir = page->TabGradientDirection();
    }

    // R moves one pixel outward on left and top tabs. face, used only for gradients, is trimmed by
    // a pixel on the side that depends on position and gradient direction.
    TRect face = R;
    switch (a.pos) {
    case tpLeft:
        R.Left -= 1;
        face = R;
        face.Right -= 1;
        if (dir == gdVertical) face.Bottom -= 1;
        break;
    case tpTop:
        R.Top -= 1;
        face = R;
        face.Bottom -= 1;
        if (dir == gdHorizontal) face.Right -= 1;
        break;
    case tpBottom:
        if (dir == gdHorizontal) face.Right -= 1;
        else face.Bottom -= 1;
        break;
    case tpRight:
        if (!active && dir == gdVertical) face.Bottom -= 1;
        break;
    }
    // A gradient needs a second colour. A plain fill covers R rather than face.
    if (c2 != clNone) {
        DrawTabGradient(c, c1, c2, 16, face, dir == gdHorizontal);
    } else {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(c1);
        c.FillRect(R);
    }
    // Right tabs widen by one pixel for the border only, after the fill.
    if (a.pos == tpRight) R.Right += 1;
    // A clear brush makes the Rectangle calls in the border painters draw only an outline.
    c.Brush().SetStyle(bsClear);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetColor(FTabBorderColor);

    if (FTabStyle == tsDotNet)
        PaintDotNetTabBorder(a, page, active, R);
    else if (active)
        PaintActiveTabBorder(a, R);
    else
        PaintRestingTabBorder(a, R, y);
}

// The flat look: the active tab is outlined on three sides; the others have
// a line toward the page and a separator before the next one.
void TExPageControl::PaintDotNetTabBorder(TTabArea& a, TExTabSheet* Page, bool Active, const TRect& R) {
    TCanvas& c = a.c;
    // The active tab is outlined on three sides. Poly leaves the last point undrawn, so the side
    // toward the page stays open.
    if (Active) {
        switch (a.pos) {
        case tpLeft: Poly(c, {{R.Right, R.Top}, {R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}}); break;
        case tpTop: Poly(c, {{R.Left, R.Bottom}, {R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}}); break;
        case tpBottom:
            Poly(c, {{R.Left, R.Top - 1}, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top - 1}});
            break;
        case tpRight:
            Poly(c, {{R.Left - 1, R.Top}, {R.Right - 1, R.Top}, {R.Right - 1, R.Bottom}, {R.Left - 1, R.Bottom}});
            break;
        }
        return;
    }
    switch (a.pos) {
    case tpLeft: Line(c, R.Right, R.Top, R.Right, R.Bottom); break;
    case tpTop: Line(c, R.Left, R.Bottom, R.Right, R.Bottom); break;
    case tpBottom: Line(c, R.Left, R.Top - 1, R.Right, R.Top - 1); break;
    case tpRight: Line(c, R.Left - 1, R.Top, R.Left - 1, R.Bottom); break;
    }
    const bool vertical = a.Vertical();
    // A tab counts as last when its far end is within 3 pixels of the strip's extent: with S =
    // 300, a top tab ending at 298 is last.
    const bool last = vertical ? (a.M - 3 < R.Bottom) : (a.S - 3 < R.Right);
    // The two-pixel separator in ActiveColor is skipped when the next visible tab is the active
    // one, whose outline borders it. The last tab always gets it.
    if (FindNextPage(Page, true, true) != FActivePage || last) {
        c.Pen().SetColor(FActiveColor);
        if (vertical) {
            Line(c, R.Left + 2, R.Bottom - 2, R.Right - 2, R.Bottom - 2);
            Line(c, R.Left + 2, R.Bottom - 3, R.Right - 2, R.Bottom - 3);
        } else {
            Line(c, R.Right - 2, R.Bottom - 3, R.Right - 2, R.Top + 2);
            Line(c, R.Right - 3, R.Bottom - 3, R.Right - 3, R.Top + 2);
        }
    }
}

// The classic look's active tab: open toward the page.
void TExPageControl::PaintActiveTabBorder(TTabArea& a, const TRect& R) {
    TCanvas& c = a.c;
    switch (a.pos) {
    // Three sides are drawn, open toward the page.
    case tpLeft: Poly(c, {{R.Right - 1, R.Top}, {R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}}); break;
    case tpTop: Poly(c, {{R.Left, R.Bottom - 1}, {R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}}); break;
    case tpBottom: Poly(c, {{R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top - 1}}); break;
    case tpRight: Poly(c, {{R.Left, R.Top}, {R.Right - 1, R.Top}, {R.Right - 1, R.Bottom}, {R.Left - 1, R.Bottom}}); break;
    }
}

// The classic look's other tabs: a closed box; one that reaches the page's
// open edge extends over it by e.
void TExPageControl::PaintRestingTabBorder(TTabArea& a, const TRect& R, int& y) {
    TCanvas& c = a.c;
    const int W = a.W, H = a.H;
    int te = a.e;
    switch (a.pos) {
    case tpLeft:
        // Only a tab whose page-side edge reaches the extent (M, S, T0 or L0) extends by e over
        // the open edge line. Shorter rows of a multi-line strip do not.
        if (R.Right < a.S) te = 0;
        // A tab within 5 pixels of the control's far edge is not lengthened by the extra pixel.
        c.Rectangle(R.Left, R.Top, R.Right + te, R.Bottom > H - 5 ? R.Bottom : R.Bottom + 1);
        break;
    case tpTop:
        if (R.Bottom < a.M) te = 0;
        c.Rectangle(R.Left, R.Top, R.Right > W - 5 ? R.Right : R.Right + 1, R.Bottom + te);
        break;
    case tpBottom:
        if (a.T0 < R.Top) te = 0;
        c.Rectangle(R.Left, R.Top - te, R.Right > W - 5 ? R.Right : R.Right + 1, R.Bottom);
        // Bottom resting tabs move their caption 2 pixels down.
        y += 2;
        break;
    case tpRight:
        if (a.L0 < R.Left) te = 0;
        c.Rectangle(R.Left - te, R.Top, R.Right, R.Bottom > H - 5 ? R.Bottom : R.Bottom + 1);
        break;
    }
}

// A tab drawn from the tab bitmap's slices; the active one over an active
// bitmap waits for PaintDeferredActiveTab.
void TExPageControl::PaintTabBitmap(TTabArea& a, bool Active, const TRect& R, int& x, int& y) {
    TCanvas& c = a.c;
    const int length = TabBitmapLength(a, R);
    // The active tab over an active bitmap only has its origin adjusted here; its bitmap is drawn
    // by PaintDeferredActiveTab.
    const bool defer = Active && a.hasBackActive;
    switch (a.pos) {
    case tpLeft:
        x -= 2;
        y -= 3;
        if (!defer) DrawVerticalSlices(*FTabBackGround, c, R.Left, R.Top, length);
        break;
    case tpTop:
        if (!defer) DrawHorizontalSlices(*FTabBackGround, c, R.Left - 1, R.Top - 2, length);
        break;
    case tpBottom:
        y += 3;
        if (!defer) DrawHorizontalSlices(*FTabBackGround, c, R.Left - 2, R.Top - 1, length);
        break;
    case tpRight:
        // Right captions move left by a third of TabHeight, e.g. 7 pixels for a TabHeight of 21.
        x -= TabHeight() / 3;
        y -= 3;
        if (!defer) DrawVerticalSlices(*FTabBackGround, c, R.Left - 1, R.Top - 2, length);
        break;
    }
}

int TExPageControl::TabBitmapLength(const TTabArea& a, const TRect& R) const {
    // The bitmap length runs along the tab plus the overlap: a top tab from x 10 to 90 with
    // FTabOverlap 4 gives 90 + 4 - 10 + 2 = 86.
    return a.Vertical() ? R.Bottom + FTabOverlap - R.Top + 3 : R.Right + FTabOverlap - R.Left + 2;
}

// What stands on a tab: close box, image, caption and focus rectangle.
void TExPageControl::PaintTabContent(TTabArea& a, TExTabSheet* Page, bool Active, const TRect& TabR,
                                     const TRect& R, int x, int y, int Overlap) {
    TCanvas& c = a.c;
    if (Page->ShowClose()) {
        // Only the active tab shows the hot or pressed look the mouse has left in FCloseLook.
        // Other tabs show the rest look.
        TCloseLook look = Active ? FCloseLook : CloseRest;
        DrawCloseBox(c, TabR, look, Active || look != CloseRest);
    }
    // An image is drawn only when an image list is set and the page's index falls inside it.
    if (FImages && Page->ImageIndex() >= 0 && Page->ImageIndex() < FImages->Count()) {
        switch (a.pos) {
        case tpLeft:
            FImages->Draw(c, x, y - 14, Page->ImageIndex());
            // The caption origin then moves past the image in its reading direction: up on left
            // tabs, down on right tabs, and right on top and bottom tabs.
            y -= FImages->Height();
            break;
        case tpTop:
        case tpBottom:
            FImages->Draw(c, x - 2, y, Page->ImageIndex());
            x += FImages->Width();
            break;
        case tpRight:
            FImages->Draw(c, x - 14, y, Page->ImageIndex());
            y += FImages->Height();
            break;
        }
    }
    PaintTabCaption(a, Page, Active, R, x, y);
    // After the active tab the control's font is restored for whatever is painted next.
    if (Active) c.SetFont(Font());
    DrawTabFocus(c, R, Active, Overlap);
}

void TExPageControl::PaintTabCaption(TTabArea& a, TExTabSheet* Page, bool Active, const TRect& R, int x, int y) {
    TCanvas& c = a.c;
    // A disabled tab's caption is gray in every position.
    TColor colour = Page->TabEnable() ? Page->TextColor() : clGray;
    c.Brush().SetStyle(bsClear);
    if (a.Vertical()) {
        c.Font().SetColor(colour);
        c.TextOut(x, y, Page->GetCaption());
        return;
    }
    // Bottom tabs draw every caption in ActiveFont, in that font's colour rather than the page's
    // TextColor.
    if (a.pos == tpBottom) c.SetFont(*FActiveFont);
    if (Active || a.pos == tpBottom) colour = c.Font().Color();
    if (!Page->TabEnable()) colour = clGray;
    c.Font().SetColor(colour);
    TRect r = Rect(x, y, R.Right, R.Bottom);
    // The caption is drawn on a single line from x, y to the far corner of R, with no clipping.
    c.DrawText(Page->GetCaption(), r, DT_SINGLELINE | DT_NOCLIP);
}

// The active tab drawn over its own bitmap, after the others.
void TExPageControl::PaintDeferredActiveTab(TTabArea& a) {
    if (!a.deferred.page) return;
    TCanvas& c = a.c;
    const TRect R = a.deferred.R;
    const TRect tabR = GetPageTabRect(a.deferred.page);
    // With FLowerActive of 1 or more, the active bitmap shifts 1 or 2 pixels toward the page.
    const bool lowered = FLowerActive >= 1;
    const int length = TabBitmapLength(a, R);
    int y = a.deferred.y;
    switch (a.pos) {
    case tpLeft: DrawVerticalSlices(*FTabBackGroundActive, c, R.Left + (lowered ? 1 : 0), R.Top, length); break;
    case tpTop: DrawHorizontalSlices(*FTabBackGroundActive, c, R.Left - 2, R.Top - (lowered ? 1 : 2), length); break;
    case tpBottom:
        DrawHorizontalSlices(*FTabBackGroundActive, c, R.Left - 2, R.Top - (lowered ? 3 : 1), length);
        // Takes back 2 of the 3 pixels PaintTabBitmap added to y for bottom tabs.
        y -= 2;
        break;
    case tpRight: DrawVerticalSlices(*FTabBackGroundActive, c, R.Left - (lowered ? 3 : 1), R.Top - 2, length); break;
    }
    TFont font;
    font.Assign(FActiveFont.get());
    SetTabCaptionDirection(a, font);
    c.SetFont(font);
    // Passing FTabOverlap shortens the focus rectangle by the overlap this bitmap adds.
    PaintTabContent(a, a.deferred.page, true, tabR, R, a.deferred.x, y, FTabOverlap);
}

// The border of the tab under the mouse.
void TExPageControl::PaintHoverBorder(TTabArea& a) {
    // No hover border is drawn when no tab is hovered, when the index is out of range, when no
    // hover border colour is set, or when the hovered tab is the active one.
    if (FHoverTab < 0 || FHoverTab >= PageCount() || FTabHoverBorder == clNone || FPages[size_t(FHoverTab)] == FActivePage)
        return;
    TRect R = GetPageTabRect(FPages[size_t(FHoverTab)]);
    // A hidden tab's rect is empty, so nothing is drawn for it.
    if (IsRectEmpty(R)) return;
    TCanvas& c = a.c;
    const int W = a.W, H = a.H;
    c.Pen().SetStyle(psSolid);
    c.Pen().SetColor(FTabHoverBorder);
    switch (a.pos) {
    // The border is three-sided and open toward the page. A tab within 5 pixels of the far control
    // edge is trimmed by one pixel.
    case tpLeft:
        R.Left -= 1;
        R.Top -= 2;
        if (R.Bottom > H - 5) R.Bottom -= 1;
        Poly(c, {{R.Right - 1, R.Top + 2}, {R.Left, R.Top + 2}, {R.Left, R.Bottom}, {R.Right, R.Bottom}});
        break;
    case tpTop:
        R.Top -= 1;
        if (R.Right > W - 5) R.Right -= 1;
        Poly(c, {{R.Left, R.Bottom - 2}, {R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom - 1}});
        break;
    case tpBottom:
        if (R.Right > W - 5) R.Right -= 1;
        Poly(c, {{R.Left, R.Top + 1}, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top}});
        break;
    case tpRight:
        R.Left += 1;
        if (R.Bottom > H - 5) R.Bottom -= 1;
        Poly(c, {{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left - 1, R.Bottom}});
        break;
    }
}
