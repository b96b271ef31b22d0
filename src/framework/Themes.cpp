// The visual-styles service and its two renderers.

#include "Themes.h"

#include "Forms.h"
#include "Messages.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace {

// This is the active renderer. Every drawing and query call below reads it without locking, and
// SetThemeRenderer swaps it.
std::atomic<TThemeRenderer> Renderer{trStyled};

// tcCount is only a count; it has no entry in Classes, PartSizes or Painters.
enum ThemeClass {
    tcButton, tcComboBox, tcHeader, tcSpin, tcProgress, tcScrollBar, tcTreeView, tcTab, tcItemsView, tcToolTip, tcCount
};
struct ClassName {
    const char* name;
    ThemeClass cls;
    // IsThemePartDefined accepts parts 1 through this number for the class.
    int parts;  // highest part number
};
// OpenThemeData compares these names case-insensitively, after cutting off any "SubApp::" prefix.
constexpr ClassName Classes[] = {
    {"button", tcButton, 4},    {"combobox", tcComboBox, 1},   {"header", tcHeader, 4},
    {"spin", tcSpin, 4},        {"progress", tcProgress, 4},   {"scrollbar", tcScrollBar, 10},
    {"treeview", tcTreeView, 4}, {"tab", tcTab, 10},
    {"itemsview", tcItemsView, 3}, {"tooltip", tcToolTip, 7},
};

// The natural sizes of the parts that have one, per renderer.
struct PartSize {
    ThemeClass cls;
    int part;
    TSize classic, styled;
};
// GetThemePartSize looks these rows up linearly by class and part, taking the classic or styled
// size by the renderer current at the call. A part not listed here has no natural size there.
constexpr PartSize PartSizes[] = {
    {tcButton, BP_CHECKBOX, {13, 13}, {13, 13}},      {tcButton, BP_RADIOBUTTON, {13, 13}, {13, 13}},
    {tcComboBox, CP_DROPDOWNBUTTON, {17, 17}, {17, 20}}, {tcSpin, SPNP_UP, {15, 10}, {15, 10}},
    {tcSpin, SPNP_DOWN, {15, 10}, {15, 10}},           {tcSpin, SPNP_UPHORZ, {10, 15}, {10, 15}},
    {tcSpin, SPNP_DOWNHORZ, {10, 15}, {10, 15}},       {tcHeader, HP_HEADERSORTARROW, {9, 5}, {9, 5}},
    {tcScrollBar, SBP_ARROWBTN, {17, 17}, {17, 17}},   {tcScrollBar, SBP_SIZEBOX, {17, 17}, {17, 17}},
    {tcTreeView, TVP_GLYPH, {9, 9}, {16, 16}},         {tcTreeView, TVP_HOTGLYPH, {9, 9}, {16, 16}},
    {tcToolTip, TTP_CLOSE, {10, 10}, {10, 10}},
};

// What a handle stands for: the class, and whether it is the file
// explorer's variant ("Explorer::TreeView", or a window given the
// "explorer" theme).
struct ThemeOf {
    ThemeClass cls;
    bool explorer;
};
// Guards both Handles and WindowThemes, including the removal done by the component notification.
std::mutex HandlesLock;
// An entry lives from OpenThemeData to CloseThemeData. A handle not in the map makes the calls
// return E_HANDLE or false.
std::map<HTHEME, ThemeOf> Handles;
std::map<const TObject*, String> WindowThemes;  // SetWindowTheme
// Each OpenThemeData takes the next value under HandlesLock, so no two open handles share one.
HTHEME NextHandle = 0x100;

// Folds only ASCII A to Z; other characters must match exactly, and so must the lengths. Each byte
// of b is widened to one Char, so b is compared as single-byte text.
bool SameText(const String& a, const char* b) {
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        Char x = a[i], y = static_cast<Char>(b[i]);
        if (x >= u'A' && x <= u'Z')
            x = static_cast<Char>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = static_cast<Char>(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return true;
}

// Strips spaces only, not tabs or other white space.
String Trim(const String& s) {
    size_t a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.substr(a, b - a);
}

// Looks the handle up under the lock and copies out its class and, if asked, its explorer flag, so
// callers never hold the lock while drawing.
bool ClassOf(HTHEME h, ThemeClass& out, bool* explorer = nullptr) {
    std::lock_guard<std::mutex> g(HandlesLock);
    auto it = Handles.find(h);
    if (it == Handles.end())
        return false;
    out = it->second.cls;
    if (explorer)
        *explorer = it->second.explorer;
    return true;
}

// ---------------------------------------------------------------------------
// Drawing helpers (the caller saves and restores the canvas state).

void Box(TCanvas& c, const TRect& r, TColor face, TColor border) {
    // Pen and brush are set on every call. With border clNone no outline is drawn and the face is
    // filled. With face clNone only the outline is drawn. With both clNone nothing is drawn.
    c.Pen().SetStyle(border == clNone ? psClear : psSolid);
    c.Pen().SetColor(border == clNone ? clBlack : border);
    c.Pen().SetWidth(1);
    c.Brush().SetStyle(face == clNone ? bsClear : bsSolid);
    if (face != clNone)
        c.Brush().SetColor(face);
    if (border == clNone) {
        if (face != clNone)
            c.FillRect(r);
        return;
    }
    c.Rectangle(r);
}

void Fill(TCanvas& c, const TRect& r, TColor color) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(color);
    c.FillRect(r);
}

enum class Dir { Up, Down, Left, Right };
// A solid triangle of the given size (its longest side) centred in r.
void Triangle(TCanvas& c, const TRect& r, Dir dir, int size, TColor color) {
    const int half = size / 2;
    const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
    for (int i = 0; i <= half; ++i) {
        // Row i from the point: i*2+1 pixels wide.
        const int len = 2 * i + 1;
        switch (dir) {
        case Dir::Down: Fill(c, Rect(cx - i, cy + half / 2 - i, cx - i + len, cy + half / 2 - i + 1), color); break;
        case Dir::Up: Fill(c, Rect(cx - i, cy - half / 2 + i, cx - i + len, cy - half / 2 + i + 1), color); break;
        case Dir::Right: Fill(c, Rect(cx + half / 2 - i, cy - i, cx + half / 2 - i + 1, cy - i + len), color); break;
        case Dir::Left: Fill(c, Rect(cx - half / 2 + i, cy - i, cx - half / 2 + i + 1, cy - i + len), color); break;
        }
    }
}

// The styled look of a state: 1 normal, 2 hot, 3 pressed, 4 disabled.
struct Look {
    TColor face, border, glyph;
};
// Any state other than 2, 3 or 4, zero and out-of-range values included, gets the normal look.
Look StyledLook(int state) {
    switch (state) {
    case 2: return {RGB(229, 241, 251), RGB(0, 120, 215), RGB(0, 84, 153)};
    case 3: return {RGB(204, 228, 247), RGB(0, 84, 153), RGB(0, 0, 0)};
    case 4: return {RGB(244, 244, 244), RGB(191, 191, 191), RGB(160, 160, 160)};
    default: return {RGB(225, 225, 225), RGB(173, 173, 173), RGB(51, 51, 51)};
    }
}
// Maps a state to its place 1..groupSize within a repeating group. Example: state 6 in groups of
// four gives (5 % 4) + 1 = 2, the hot member of the second group. A state of zero or less counts
// as 1.
int StateInGroup(int state, int groupSize) { return state <= 0 ? 1 : (state - 1) % groupSize + 1; }

// The check mark, 7 x 7 from its top-left.
void CheckMark(TCanvas& c, int x, int y, TColor color) {
    // Each '#' in the seven rows sets one pixel at (x + column, y + row); the pen and brush are
    // not used.
    static const char* const mark[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            if (mark[j][i] == '#')
                c.SetPixels(x + i, y + j, color);
}

// ---------------------------------------------------------------------------
// Classic renderer: frame controls and edges in the system colours.

void ClassicPushButton(TCanvas& c, int state, TRect r) {
    // PBS_DEFAULTED draws an extra one-pixel frame, then shrinks r by one on each side, so the
    // frame control sits inside it.
    unsigned s = DFCS_BUTTONPUSH;
    if (state == PBS_PRESSED)
        s |= DFCS_PUSHED;
    if (state == PBS_HOT)
        s |= DFCS_HOT;
    if (state == PBS_DISABLED)
        s |= DFCS_INACTIVE;
    if (state == PBS_DEFAULTED) {
        Box(c, r, clNone, clWindowFrame);
        InflateRect(r, -1, -1);
    }
    c.DrawFrameControl(r, DFC_BUTTON, s);
}

// Check box and radio states come in groups of four (normal, hot, pressed,
// disabled): unchecked, then checked, then (check box only) mixed.
void ClassicCheckOrRadio(TCanvas& c, int part, int state, TRect r) {
    const int group = StateInGroup(state, 4);
    // Example: state 6 gives kind 1 (checked) and group 2 (hot). A radio button in kind 2 draws as
    // checked.
    const int kind = (state - 1) / 4;  // 0 unchecked, 1 checked, 2 mixed
    unsigned s = part == BP_RADIOBUTTON ? DFCS_BUTTONRADIO : (kind == 2 ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK);
    if (kind >= 1)
        s |= DFCS_CHECKED;
    if (group == 3)
        s |= DFCS_PUSHED;
    if (group == 2)
        s |= DFCS_HOT;
    if (group == 4)
        s |= DFCS_INACTIVE;
    c.DrawFrameControl(r, DFC_BUTTON, s);
}

void ClassicButton(TCanvas& c, int part, int state, TRect r) {
    if (part == BP_PUSHBUTTON)
        ClassicPushButton(c, state, r);
    else if (part == BP_RADIOBUTTON || part == BP_CHECKBOX)
        ClassicCheckOrRadio(c, part, state, r);
    else if (part == BP_GROUPBOX)
        c.DrawEdge(r, EDGE_ETCHED, BF_RECT);
}

void ClassicComboBox(TCanvas& c, int, int state, TRect r) {
    // Only the pressed and disabled states change the drawing; the part is ignored.
    c.DrawFrameControl(r, DFC_SCROLL,
                       DFCS_SCROLLCOMBOBOX | (state == CBXS_PRESSED ? DFCS_PUSHED | DFCS_FLAT : 0) |
                           (state == CBXS_DISABLED ? DFCS_INACTIVE : 0));
}

void ClassicHeader(TCanvas& c, int part, int state, TRect r) {
    // The sort arrow points up only for HSAS_SORTEDUP. Every item state other than HIS_PRESSED,
    // hot included, draws raised.
    if (part == HP_HEADERSORTARROW)
        Triangle(c, r, state == HSAS_SORTEDUP ? Dir::Up : Dir::Down, 7, clBtnShadow);
    else if (state == HIS_PRESSED)
        c.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_FLAT);
    else
        c.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
}

void ClassicSpin(TCanvas& c, int part, int state, TRect r) {
    // Any part not matched before, SPNP_DOWNHORZ included, falls through to the left arrow.
    unsigned s = part == SPNP_UP ? DFCS_SCROLLUP
                 : part == SPNP_DOWN ? DFCS_SCROLLDOWN
                 : part == SPNP_UPHORZ ? DFCS_SCROLLRIGHT
                                       : DFCS_SCROLLLEFT;
    if (state == UPS_PRESSED)
        s |= DFCS_PUSHED;
    if (state == UPS_DISABLED)
        s |= DFCS_INACTIVE;
    c.DrawFrameControl(r, DFC_SCROLL, s);
}

void ClassicProgress(TCanvas& c, int part, int, TRect r) {
    // Every part other than the two bar frames is filled with the highlight colour, so the chunk
    // parts are solid.
    if (part == PP_BAR || part == PP_BARVERT)
        c.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
    else
        Fill(c, r, clHighlight);
}

// Arrow states come in groups of four per direction: up, down, left, right.
void ClassicScrollArrow(TCanvas& c, int state, TRect r) {
    // Example: state 7 gives direction 1 (down) and group 3, drawn pushed and flat. The hot group
    // 2 adds no flag here. An out-of-range direction index is clamped into 0..3 before indexing.
    const int dirIndex = (state - 1) / 4;
    const int group = StateInGroup(state, 4);
    static const unsigned dirs[4] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
    unsigned s = dirs[std::clamp(dirIndex, 0, 3)];
    if (group == 3)
        s |= DFCS_PUSHED | DFCS_FLAT;
    if (group == 4)
        s |= DFCS_INACTIVE;
    c.DrawFrameControl(r, DFC_SCROLL, s);
}

// The classic dither of highlight and face; dark while pressed.
void ClassicScrollTrack(TCanvas& c, int state, TRect r) {
    // When not pressed, each pixel with an even x + y is painted over the face, giving a
    // checkerboard of two colours.
    Fill(c, r, state == SCRBS_PRESSED ? cl3DDkShadow : clBtnFace);
    if (state != SCRBS_PRESSED)
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (((x + y) & 1) == 0)
                    c.SetPixels(x, y, clBtnHighlight);
}

// Three pairs of diagonal lines in the bottom-right corner.
void ClassicSizeGrip(TCanvas& c, TRect r) {
    Fill(c, r, clBtnFace);
    // Each step draws a highlight line and, one pixel further along, a shadow line, both running
    // from the right edge to the bottom edge. The first pair spans from (Right - 1, Bottom - 12)
    // to (Right - 12, Bottom - 1), and each step moves 4 pixels towards the corner.
    for (int k = 0; k < 3; ++k) {
        c.Pen().SetColor(clBtnHighlight);
        c.MoveTo(r.Right - 1, r.Bottom - 12 + 4 * k);
        c.LineTo(r.Right - 12 + 4 * k, r.Bottom - 1);
        c.Pen().SetColor(clBtnShadow);
        c.MoveTo(r.Right - 1, r.Bottom - 11 + 4 * k);
        c.LineTo(r.Right - 11 + 4 * k, r.Bottom - 1);
    }
}

void ClassicScrollBar(TCanvas& c, int part, int state, TRect r) {
    // Track parts are matched as the numeric range SBP_LOWERTRACKHORZ..SBP_UPPERTRACKVERT. Gripper
    // parts draw nothing in this renderer.
    if (part == SBP_ARROWBTN)
        ClassicScrollArrow(c, state, r);
    else if (part == SBP_THUMBBTNHORZ || part == SBP_THUMBBTNVERT)
        c.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    else if (part >= SBP_LOWERTRACKHORZ && part <= SBP_UPPERTRACKVERT)
        ClassicScrollTrack(c, state, r);
    else if (part == SBP_SIZEBOX)
        ClassicSizeGrip(c, r);
}

void ClassicTreeView(TCanvas& c, int part, int state, TRect r) {
    if (part == TVP_GLYPH || part == TVP_HOTGLYPH) {
        // The classic plus or minus box, 9 x 9, centred.
        const int x = r.Left + (r.Width() - 9) / 2, y = r.Top + (r.Height() - 9) / 2;
        Box(c, Bounds(x, y, 9, 9), clWindow, clGray);
        Fill(c, Rect(x + 2, y + 4, x + 7, y + 5), clWindowText);
        if (state == GLPS_CLOSED)
            Fill(c, Rect(x + 4, y + 2, x + 5, y + 7), clWindowText);
    } else if (part == TVP_TREEITEM && state >= 2) {
        // State 2 takes the face colour and every higher state the highlight; state 1 draws
        // nothing.
        Fill(c, r, state == 2 ? clBtnFace : clHighlight);
    }
}

void ClassicItemsView(TCanvas& c, int part, int state, TRect r) {
    if (part == LVP_FOCUS)
        c.DrawFocusRect(r);
    else if (part == LVP_LISTITEM && state >= LISS_HOT)
        Fill(c, r, state == LISS_HOT ? clBtnFace : state == LISS_SELECTEDNOTFOCUS ? clBtnFace : clHighlight);
}

void ClassicToolTip(TCanvas& c, int part, int, TRect r) {
    // The close part draws a caption close glyph. Every other part is a one-pixel black frame on
    // the info background.
    if (part == TTP_CLOSE)
        c.DrawFrameControl(r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    else
        Box(c, r, clInfoBk, clBlack);
}

void ClassicTab(TCanvas& c, int part, int, TRect r) {
    // Panes and bodies get a full raised edge. Any other part, tab items included, leaves its
    // bottom edge undrawn.
    if (part == TABP_PANE || part == TABP_BODY)
        c.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
    else
        c.DrawEdge(r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT | BF_MIDDLE);
}

// ---------------------------------------------------------------------------
// Styled renderer: flat faces with one-pixel borders.

void StyledPushButton(TCanvas& c, int state, TRect r) {
    // The default button keeps the normal face inside a doubled accent border.
    Look k = StyledLook(state == PBS_DEFAULTED ? 1 : state);
    // The inner frame is drawn with no face after the outer box, so the face stays and only a
    // second line is added.
    Box(c, r, k.face, state == PBS_DEFAULTED ? RGB(0, 120, 215) : k.border);
    if (state == PBS_DEFAULTED) {
        TRect inner = r;
        InflateRect(inner, -1, -1);
        Box(c, inner, clNone, RGB(0, 120, 215));
    }
}

// The box or circle is 13 pixels, at the left and centred down; the states
// come in groups of four as in the classic renderer.
void StyledCheckOrRadio(TCanvas& c, int part, int state, TRect r) {
    // kind comes from the raw state and the look from the group, so state 6 is a checked box drawn
    // hot. The normal group swaps StyledLook's face and border for its own pair.
    const int group = StateInGroup(state, 4);
    const int kind = (state - 1) / 4;
    Look k = StyledLook(group);
    const TColor face = group == 1 ? clWhite : k.face;
    const TColor border = group == 1 ? RGB(51, 51, 51) : k.border;
    const int s = 13;
    TRect b = Bounds(r.Left, r.Top + (r.Height() - s) / 2, s, s);
    // The mixed state fills a square inset by 3 pixels. The check mark starts 3 pixels in, so its
    // 7 x 7 pattern ends 3 pixels before the far sides of the 13-pixel box.
    if (part == BP_CHECKBOX) {
        Box(c, b, face, border);
        if (kind == 1)
            CheckMark(c, b.Left + 3, b.Top + 3, k.glyph);
        else if (kind == 2)
            Fill(c, Rect(b.Left + 3, b.Top + 3, b.Right - 3, b.Bottom - 3), k.glyph);
        return;
    }
    // Pen and brush are set directly for the circle. The inner dot, inset 4 pixels and so 5
    // across, is drawn for every checked kind, the mixed kind included.
    c.Pen().SetColor(border);
    c.Brush().SetColor(face);
    c.Ellipse(b);
    if (kind >= 1) {
        c.Pen().SetColor(k.glyph);
        c.Brush().SetColor(k.glyph);
        c.Ellipse(b.Left + 4, b.Top + 4, b.Right - 4, b.Bottom - 4);
    }
}

void StyledButton(TCanvas& c, int part, int state, TRect r, bool) {
    if (part == BP_PUSHBUTTON)
        StyledPushButton(c, state, r);
    else if (part == BP_CHECKBOX || part == BP_RADIOBUTTON)
        StyledCheckOrRadio(c, part, state, r);
    else if (part == BP_GROUPBOX)
        Box(c, r, clNone, RGB(220, 220, 220));
}

void StyledComboBox(TCanvas& c, int, int state, TRect r, bool) {
    // The normal state is a plain window-colour fill with no border; the other states use
    // StyledLook's face and border. The arrow is drawn in every state.
    Look k = StyledLook(state);
    if (state == CBXS_NORMAL)
        Fill(c, r, clWindow);
    else
        Box(c, r, k.face, k.border);
    Triangle(c, r, Dir::Down, 7, k.glyph);
}

void StyledHeader(TCanvas& c, int part, int state, TRect r, bool) {
    if (part == HP_HEADERSORTARROW) {
        Triangle(c, r, state == HSAS_SORTEDUP ? Dir::Up : Dir::Down, 7, RGB(128, 128, 128));
        return;
    }
    // A flat item with a light line at its right and bottom.
    Fill(c, r, state == HIS_PRESSED ? RGB(188, 220, 244) : state == HIS_HOT ? RGB(217, 235, 249) : clWhite);
    // The right and bottom one-pixel lines are drawn after the fill, over its last column and last
    // row.
    Fill(c, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), RGB(229, 229, 229));
    Fill(c, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), RGB(229, 229, 229));
}

void StyledSpin(TCanvas& c, int part, int state, TRect r, bool) {
    // The state goes straight to StyledLook, so states 2, 3 and 4 give hot, pressed and disabled
    // and any other state gives normal. The arrow is a 5-pixel triangle.
    Look k = StyledLook(state);
    Box(c, r, k.face, k.border);
    Dir d = part == SPNP_UP ? Dir::Up : part == SPNP_DOWN ? Dir::Down : part == SPNP_UPHORZ ? Dir::Right : Dir::Left;
    Triangle(c, r, d, 5, k.glyph);
}

void StyledProgress(TCanvas& c, int part, int, TRect r, bool) {
    // Bar parts get a framed box; every other part, the fill chunks included, is a solid fill.
    if (part == PP_BAR || part == PP_BARVERT)
        Box(c, r, RGB(230, 230, 230), RGB(188, 188, 188));
    else
        Fill(c, r, RGB(6, 176, 37));
}

// Arrow states come in groups of four per direction: up, down, left, right.
void StyledScrollArrow(TCanvas& c, int state, TRect r) {
    // The directions are grouped as in the classic arrow. The pressed group draws the arrow in
    // clWhite on its own face colour, and only the disabled group uses StyledLook's glyph colour.
    const int dirIndex = std::clamp((state - 1) / 4, 0, 3);
    const int group = StateInGroup(state, 4);
    Look k = StyledLook(group);
    Fill(c, r, group == 1 ? RGB(240, 240, 240) : group == 2 ? RGB(218, 218, 218) : group == 3 ? RGB(96, 96, 96)
                                                                                              : RGB(240, 240, 240));
    static const Dir dirs[4] = {Dir::Up, Dir::Down, Dir::Left, Dir::Right};
    Triangle(c, r, dirs[dirIndex], 7, group == 3 ? clWhite : group == 4 ? k.glyph : RGB(96, 96, 96));
}

// A thumb narrower than its track by two pixels on each long side.
void StyledScrollThumb(TCanvas& c, int part, int state, TRect r) {
    // A vertical thumb loses two pixels left and right, and a horizontal one two pixels at top and
    // bottom. The track colour fills all of r first, so the margins show it.
    TRect t = r;
    if (part == SBP_THUMBBTNVERT)
        InflateRect(t, -2, 0);
    else
        InflateRect(t, 0, -2);
    Fill(c, r, RGB(240, 240, 240));
    Fill(c, t, state == SCRBS_PRESSED ? RGB(96, 96, 96) : state == SCRBS_HOT ? RGB(166, 166, 166)
                                                                               : RGB(205, 205, 205));
}

void StyledScrollBar(TCanvas& c, int part, int state, TRect r, bool) {
    if (part == SBP_ARROWBTN)
        StyledScrollArrow(c, state, r);
    else if (part == SBP_THUMBBTNHORZ || part == SBP_THUMBBTNVERT)
        StyledScrollThumb(c, part, state, r);
    else if (part >= SBP_LOWERTRACKHORZ && part <= SBP_UPPERTRACKVERT)
        Fill(c, r, state == SCRBS_PRESSED ? RGB(218, 218, 218) : RGB(240, 240, 240));
    else if (part == SBP_SIZEBOX || part == SBP_GRIPPERHORZ || part == SBP_GRIPPERVERT)
        Fill(c, r, RGB(240, 240, 240));
}

// The file explorer's triangles; the hot one lights up.
void ExplorerTreeGlyph(TCanvas& c, int part, int state, TRect r) {
    // An open node points down; closed and any other state point right. The hot glyph changes only
    // the colour.
    const bool hot = part == TVP_HOTGLYPH;
    if (state == GLPS_OPENED)
        Triangle(c, r, Dir::Down, 7, hot ? RGB(28, 196, 247) : RGB(38, 38, 38));
    else
        Triangle(c, r, Dir::Right, 7, hot ? RGB(28, 196, 247) : RGB(166, 166, 166));
}

// A flat plus or minus box, 9 x 9, centred.
void StyledTreeGlyph(TCanvas& c, int part, int state, TRect r) {
    // The hot glyph uses one colour for the border and both bars; the normal glyph has a border
    // colour of its own.
    const TColor ink = part == TVP_HOTGLYPH ? RGB(0, 120, 215) : RGB(51, 51, 51);
    const int x = r.Left + (r.Width() - 9) / 2, y = r.Top + (r.Height() - 9) / 2;
    Box(c, Bounds(x, y, 9, 9), clWhite, part == TVP_HOTGLYPH ? ink : RGB(166, 166, 166));
    Fill(c, Rect(x + 2, y + 4, x + 7, y + 5), ink);
    if (state == GLPS_CLOSED)
        Fill(c, Rect(x + 4, y + 2, x + 5, y + 7), ink);
}

void StyledTreeView(TCanvas& c, int part, int state, TRect r, bool explorer) {
    // explorer comes from the handle, set by an "Explorer::" class prefix or by SetWindowTheme. It
    // changes only the tree glyphs and items.
    if (part == TVP_GLYPH || part == TVP_HOTGLYPH) {
        if (explorer)
            ExplorerTreeGlyph(c, part, state, r);
        else
            StyledTreeGlyph(c, part, state, r);
    } else if (part == TVP_TREEITEM && state >= 2) {
        // Explorer items in state 2 are a fill without a border, and higher states a framed fill.
        // Plain styled items are fills only.
        if (explorer)
            Box(c, r, state == 2 ? RGB(229, 243, 255) : RGB(204, 232, 255), state == 2 ? clNone : RGB(153, 209, 255));
        else
            Fill(c, r, state == 2 ? RGB(229, 243, 255) : RGB(0, 120, 215));
    }
}

void StyledItemsView(TCanvas& c, int part, int state, TRect r, bool) {
    if (part == LVP_FOCUS) {
        // A thin frame in the selection's border colour, nothing inside.
        Box(c, r, clNone, RGB(153, 209, 255));
    } else if (part == LVP_LISTITEM && state >= LISS_HOT) {
        static const TColor face[] = {RGB(229, 243, 255), RGB(204, 232, 255), clNone, RGB(217, 217, 217),
                                      RGB(204, 232, 255)};
        static const TColor border[] = {clNone, RGB(153, 209, 255), clNone, clNone, RGB(102, 167, 232)};
        // States from LISS_HOT map onto the five entries, and any state past LISS_HOTSELECTED
        // takes the last one. An entry whose face is clNone draws nothing; a border of clNone
        // draws the face alone.
        const int i = std::min(state, LISS_HOTSELECTED) - LISS_HOT;
        if (face[i] != clNone)
            Box(c, r, face[i], border[i]);
    }
}

void StyledToolTip(TCanvas& c, int part, int, TRect r, bool) {
    if (part != TTP_CLOSE) {
        Box(c, r, RGB(255, 255, 255), RGB(118, 118, 118));
        return;
    }
    // A thin cross, 7 x 7, centred.
    const int x = r.Left + (r.Width() - 7) / 2, y = r.Top + (r.Height() - 7) / 2;
    // Two diagonals of seven pixels that cross at the centre pixel (x + 3, y + 3).
    for (int i = 0; i < 7; ++i) {
        c.SetPixels(x + i, y + i, RGB(87, 87, 87));
        c.SetPixels(x + 6 - i, y + i, RGB(87, 87, 87));
    }
}

void StyledTab(TCanvas& c, int part, int state, TRect r, bool) {
    // Panes and bodies draw a framed box. Items paint the face and then only the top, left and
    // right borders.
    if (part == TABP_PANE || part == TABP_BODY) {
        Box(c, r, clWhite, RGB(217, 217, 217));
        return;
    }
    // A tab is open at the bottom, where it joins the pane.
    const TColor face = state == TIS_SELECTED || state == TIS_FOCUSED ? clWhite
                        : state == TIS_HOT                            ? RGB(216, 234, 249)
                        : state == TIS_DISABLED                       ? RGB(244, 244, 244)
                                                                      : RGB(240, 240, 240);
    Fill(c, r, face);
    const TColor border = RGB(217, 217, 217);
    Fill(c, Rect(r.Left, r.Top, r.Right, r.Top + 1), border);
    Fill(c, Rect(r.Left, r.Top, r.Left + 1, r.Bottom), border);
    Fill(c, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), border);
}

// ---------------------------------------------------------------------------
// Each class's painters under the two renderers.

struct ClassPainters {
    ThemeClass cls;
    void (*classic)(TCanvas& c, int part, int state, TRect r);
    void (*styled)(TCanvas& c, int part, int state, TRect r, bool explorer);
};
// Each class appears once, and PaintersOf returns the first match.
constexpr ClassPainters Painters[] = {
    {tcButton, ClassicButton, StyledButton},
    {tcComboBox, ClassicComboBox, StyledComboBox},
    {tcHeader, ClassicHeader, StyledHeader},
    {tcSpin, ClassicSpin, StyledSpin},
    {tcProgress, ClassicProgress, StyledProgress},
    {tcScrollBar, ClassicScrollBar, StyledScrollBar},
    {tcTreeView, ClassicTreeView, StyledTreeView},
    {tcItemsView, ClassicItemsView, StyledItemsView},
    {tcToolTip, ClassicToolTip, StyledToolTip},
    {tcTab, ClassicTab, StyledTab},
};

// Returns nullptr for a class without a row, such as tcCount; the two dispatchers then draw
// nothing.
const ClassPainters* PaintersOf(ThemeClass cls) {
    for (const ClassPainters& p : Painters)
        if (p.cls == cls)
            return &p;
    return nullptr;
}

void ClassicPart(TCanvas& c, ThemeClass cls, int part, int state, TRect r) {
    if (const ClassPainters* p = PaintersOf(cls))
        p->classic(c, part, state, r);
}

void StyledPart(TCanvas& c, ThemeClass cls, int part, int state, TRect r, bool explorer) {
    if (const ClassPainters* p = PaintersOf(cls))
        p->styled(c, part, state, r, explorer);
}

}  // namespace

namespace {

// Depth-first: the window gets msg before its children. Windowed children are recursed into, while
// other controls get the message once and none of their children are walked.
void SendToWindow(TWinControl* w, Cardinal msg) {
    w->Perform(msg, 0, 0);
    for (int i = 0; i < w->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i)))
            SendToWindow(child, msg);
        else
            w->Controls(i)->Perform(msg, 0, 0);  // windowless controls draw on this window and hear it too
}

}  // namespace

// Sends Msg synchronously through Perform to every form on Screen and, through SendToWindow, to
// all their controls.
void NotifyAllWindows(Cardinal Msg) {
    // A copy: a handler may open or close forms.
    std::vector<TCustomForm*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i)
        forms.push_back(Screen->Forms(i));
    for (TCustomForm* f : forms)
        SendToWindow(f, Msg);
}

void SetThemeRenderer(TThemeRenderer r) {
    // exchange returns the previous renderer, so windows are notified only on a real change and
    // repeated calls send nothing.
    if (Renderer.exchange(r) != r)
        NotifyAllWindows(WM_THEMECHANGED);
}
TThemeRenderer CurrentThemeRenderer() { return Renderer; }

// Uses the same broadcast path as a renderer change, with the font-change message.
void SystemFontChanged() { NotifyAllWindows(CM_SYSFONTCHANGED); }

namespace {

// Forgets the theme of a window that goes, so that a new window at the same
// address starts plain.
class TWindowThemeWatch : public TComponent {
public:
    // Owned by no component; it exists only to receive removal notices.
    TWindowThemeWatch() : TComponent(nullptr) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        // opRemove arrives when a component that registered this watch through FreeNotification
        // goes away. Its name is dropped under HandlesLock because WindowThemes shares that lock.
        if (Operation == opRemove) {
            std::lock_guard<std::mutex> g(HandlesLock);
            WindowThemes.erase(AComponent);
        }
        TComponent::Notification(AComponent, Operation);
    }
};

TWindowThemeWatch& WindowThemeWatch() {
    // Created on first use and never deleted, so it outlives every window that registered with it.
    static auto* w = new TWindowThemeWatch;  // lives as long as the program
    return *w;
}

}  // namespace

// Records the window's sub-application name, or forgets it when SubAppName is empty; the third
// argument is ignored. Handles already open keep their explorer flag, and only later OpenThemeData
// calls see the change. Components register for removal so the entry goes with them, and controls
// are then sent WM_THEMECHANGED. E_HANDLE is returned only for a null window.
HRESULT SetWindowTheme(TObject* Window, const String& SubAppName, const String&) {
    if (!Window)
        return E_HANDLE;
    {
        std::lock_guard<std::mutex> g(HandlesLock);
        if (SubAppName.empty())
            WindowThemes.erase(Window);
        else
            WindowThemes[Window] = SubAppName;
    }
    if (auto* c = dynamic_cast<TComponent*>(Window))
        c->FreeNotification(&WindowThemeWatch());
    if (auto* w = dynamic_cast<TControl*>(Window))
        w->Perform(WM_THEMECHANGED, 0, 0);
    return S_OK;
}

HTHEME OpenThemeData(const TObject* Window, const String& ClassList) {
    bool windowExplorer = false;
    {
        std::lock_guard<std::mutex> g(HandlesLock);
        auto it = WindowThemes.find(Window);
        // The window's name is read once. If it equals "explorer" in any case, every class opened
        // for this window is the explorer variant unless the class name carries its own prefix.
        windowExplorer = it != WindowThemes.end() && SameText(it->second, "explorer");
    }
    size_t start = 0;
    // Walks the ';'-separated names left to right and returns a handle for the first one found in
    // Classes. Example: "Foo; Explorer::TreeView" skips "Foo", then trims the second name, splits
    // it at "::", sets explorer and matches "treeview". An empty list runs once with an empty name
    // and yields 0, as does a list with no known class.
    while (start <= ClassList.size()) {
        size_t end = ClassList.find(u';', start);
        if (end == String::npos)
            end = ClassList.size();
        String name = Trim(ClassList.substr(start, end - start));
        // "SubApp::Class": the sub-application's variant of the class.
        bool explorer = windowExplorer;
        if (const size_t sep = name.find(u"::"); sep != String::npos) {
            // Any prefix other than explorer clears the flag, even on a window themed as explorer.
            explorer = SameText(name.substr(0, sep), "explorer");
            name = name.substr(sep + 2);
        }
        for (const auto& c : Classes)
            if (SameText(name, c.name)) {
                std::lock_guard<std::mutex> g(HandlesLock);
                HTHEME h = NextHandle++;
                Handles[h] = {c.cls, explorer};
                return h;
            }
        start = end + 1;
    }
    return 0;
}

// The handle and the part range are checked first; the canvas and the state are not used for the
// size. A listed part takes its size for the current renderer. Any other defined part reports
// Rect's size for TS_DRAW with a Rect given, and 0 x 0 otherwise.
HRESULT GetThemePartSize(HTHEME Theme, TCanvas*, int PartId, int StateId, const TRect* Rect, THEMESIZE Kind,
                         TSize& Size) {
    ThemeClass cls;
    if (!ClassOf(Theme, cls))
        return E_HANDLE;
    if (!IsThemePartDefined(Theme, PartId, StateId))
        return E_INVALIDARG;
    for (const PartSize& p : PartSizes)
        if (p.cls == cls && p.part == PartId) {
            Size = Renderer == trStyled ? p.styled : p.classic;
            return S_OK;
        }
    // A background without a size of its own: what it is drawn into, or nothing.
    Size = Kind == TS_DRAW && Rect ? TSize{Rect->Width(), Rect->Height()} : TSize{0, 0};
    return S_OK;
}

HRESULT DrawThemeEdge(HTHEME Theme, TCanvas& Canvas, int PartId, int StateId, const TRect& Rect, unsigned Edge,
                      unsigned Flags, TRect* ContentRect) {
    ThemeClass cls;
    if (!ClassOf(Theme, cls))
        return E_HANDLE;
    TRect r = Rect;
    // This SaveDC pairs with the RestoreDC below, so the pen and brush changes made by Fill do not
    // reach the caller.
    const int saved = Canvas.SaveDC();
    if (Renderer == trStyled) {
        // One flat line where the classic edge has two shaded ones.
        const TColor line = StateId == 4 ? RGB(191, 191, 191) : RGB(130, 135, 144);
        if (Flags & BF_LEFT)
            Fill(Canvas, TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, line);
        if (Flags & BF_TOP)
            Fill(Canvas, TRect{r.Left, r.Top, r.Right, r.Top + 1}, line);
        if (Flags & BF_RIGHT)
            Fill(Canvas, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, line);
        if (Flags & BF_BOTTOM)
            Fill(Canvas, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, line);
        // Example: Flags BF_LEFT | BF_TOP on (0, 0, 10, 10) leave r = (1, 1, 10, 10), which is
        // also what ContentRect receives.
        r = {r.Left + ((Flags & BF_LEFT) ? 1 : 0), r.Top + ((Flags & BF_TOP) ? 1 : 0),
             r.Right - ((Flags & BF_RIGHT) ? 1 : 0), r.Bottom - ((Flags & BF_BOTTOM) ? 1 : 0)};
        if (Flags & BF_MIDDLE)
            Fill(Canvas, r, clWindow);
    } else {
        // The classic edge is drawn with BF_ADJUST added to the caller's flags, and ContentRect
        // gets r as it stands after this call.
        Canvas.DrawEdge(r, Edge, Flags | BF_ADJUST);
    }
    Canvas.RestoreDC(saved);
    if (ContentRect)
        *ContentRect = r;
    return S_OK;
}

HRESULT CloseThemeData(HTHEME Theme) {
    std::lock_guard<std::mutex> g(HandlesLock);
    // Returns E_HANDLE for a handle never opened or already closed, since erase then removes
    // nothing.
    return Handles.erase(Theme) ? S_OK : E_HANDLE;
}

// Only the class's part range is checked, and every state passes. Parts start at 1, so 0 is
// undefined.
bool IsThemePartDefined(HTHEME Theme, int PartId, int) {
    ThemeClass cls;
    if (!ClassOf(Theme, cls))
        return false;
    for (const auto& c : Classes)
        if (c.cls == cls)
            return PartId >= 1 && PartId <= c.parts;
    return false;
}

HRESULT DrawThemeBackground(HTHEME Theme, TCanvas& Canvas, int PartId, int StateId, const TRect& Rect,
                            const TRect* Clip) {
    ThemeClass cls;
    bool explorer = false;
    if (!ClassOf(Theme, cls, &explorer))
        return E_HANDLE;
    if (!IsThemePartDefined(Theme, PartId, StateId))
        return E_INVALIDARG;
    // The platform call leaves the caller's drawing state alone.
    const int saved = Canvas.SaveDC();
    // The clip narrows only the saved state, so RestoreDC removes it again.
    if (Clip)
        Canvas.IntersectClipRect(Clip->Left, Clip->Top, Clip->Right, Clip->Bottom);
    if (Renderer == trStyled)
        StyledPart(Canvas, cls, PartId, StateId, Rect, explorer);
    else
        ClassicPart(Canvas, cls, PartId, StateId, Rect);
    Canvas.RestoreDC(saved);
    return S_OK;
}

// The inset is 1 under the styled renderer and 2 under classic for push buttons, headers and tabs.
// Progress bars get 1 in both, and every other part gets 0. Example: a classic push button in (0,
// 0, 80, 24) leaves (2, 2, 78, 22).
HRESULT GetThemeBackgroundContentRect(HTHEME Theme, TCanvas&, int PartId, int, const TRect& Bounding,
                                      TRect& Content) {
    ThemeClass cls;
    if (!ClassOf(Theme, cls))
        return E_HANDLE;
    Content = Bounding;
    int inset = 0;
    if (cls == tcButton && PartId == BP_PUSHBUTTON)
        inset = Renderer == trStyled ? 1 : 2;
    else if (cls == tcHeader || cls == tcTab)
        inset = Renderer == trStyled ? 1 : 2;
    else if (cls == tcProgress && (PartId == PP_BAR || PartId == PP_BARVERT))
        inset = 1;
    InflateRect(Content, -inset, -inset);
    return S_OK;
}

// Both answers follow the renderer alone, so the classic renderer reports theming as off.
bool IsThemeActive() { return Renderer == trStyled; }
bool IsAppThemed() { return Renderer == trStyled; }

HRESULT GetCurrentThemeName(String& FileName, String& ColorName, String& SizeName) {
    // The classic renderer reports no theme: the three names are emptied and E_HANDLE is returned.
    if (Renderer != trStyled) {
        FileName.clear();
        ColorName.clear();
        SizeName.clear();
        return E_HANDLE;
    }
    FileName = S("Styled.theme");
    ColorName = S("NormalColor");
    SizeName = S("NormalSize");
    return S_OK;
}

TOSVersion GetOSVersion() { return {6, 1, 7601}; }
int GetComCtlMajorVersion() { return 6; }

namespace {
struct Export {
    const char* module;
    const char* entry;
};
// For the uxtheme module, ModuleExports reports these names as exported and matches them
// case-sensitively.
const char* const ThemeEntryPoints[] = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeText", "GetThemeBackgroundContentRect",
    "GetThemeBackgroundExtent", "GetThemeTextExtent", "GetThemeTextMetrics", "GetThemeBackgroundRegion",
    "HitTestThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "GetThemeColor", "GetThemeMetric", "GetThemeString", "GetThemeBool",
    "GetThemeInt", "GetThemeEnumValue", "GetThemePosition", "GetThemeFont", "GetThemeRect", "GetThemeMargins",
    "GetThemeIntList", "SetWindowTheme", "GetThemeFilename", "GetThemeSysColor", "GetThemeSysColorBrush",
    "GetThemeSysBool", "GetThemeSysSize", "GetThemeSysFont", "GetThemeSysString", "GetThemeSysInt", "IsThemeActive",
    "IsAppThemed", "GetWindowTheme", "EnableThemeDialogTexture", "IsThemeDialogTextureEnabled",
    "GetThemeAppProperties", "SetThemeAppProperties", "GetCurrentThemeName", "GetThemeDocumentationProperty",
    "DrawThemeParentBackground", "EnableTheming"};
// Exports outside uxtheme that are also reported as present, each tied to its module.
constexpr Export OtherExports[] = {
    {"user32.dll", "UpdateLayeredWindow"},
    {"user32.dll", "SetLayeredWindowAttributes"},
    {"kernel32.dll", "GetLocaleInfoEx"},
    {"comctl32.dll", "InitializeFlatSB"},
    {"comctl32.dll", "UninitializeFlatSB"},
    {"comctl32.dll", "FlatSB_SetScrollInfo"},
    {"comctl32.dll", "FlatSB_GetScrollInfo"},
    {"comctl32.dll", "FlatSB_SetScrollProp"},
    {"comctl32.dll", "FlatSB_GetScrollProp"},
    {"comctl32.dll", "FlatSB_ShowScrollBar"},
};
// Example: "UXTHEME" fails the direct comparison, then "UXTHEME.dll" matches "uxtheme.dll"
// case-insensitively.
bool ModuleIs(const String& module, const char* name) {
    // "uxtheme" and "uxtheme.dll" name the same module.
    if (SameText(module, name))
        return true;
    String withExt = module + u".dll";
    return SameText(withExt, name);
}
}  // namespace

// Module names match case-insensitively, with or without ".dll", and entry points must match
// exactly. Any other module or entry point reports false.
bool ModuleExports(const String& Module, const String& EntryPoint) {
    if (ModuleIs(Module, "uxtheme.dll")) {
        for (const char* e : ThemeEntryPoints)
            if (EntryPoint == S(e))
                return true;
        return false;
    }
    for (const auto& e : OtherExports)
        if (ModuleIs(Module, e.module) && EntryPoint == S(e.entry))
            return true;
    return false;
}
