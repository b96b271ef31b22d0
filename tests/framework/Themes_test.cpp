/*
 * Tests a theme layer that answers the platform's theming calls: handles opened by class name draw
 * parts and states onto bitmaps under one process-wide renderer, classic or styled. Render turns
 * one drawn part into a text of pixel values, so looks can be compared as strings, collected in
 * sets or hashed into fingerprints. RendererGuard puts the shared renderer back after each test
 * that switches it, which the test of the default depends on. Windows enter through SetWindowTheme
 * and through the messages sent when the renderer or the system font changes, which TListener
 * records.
 */
#include "framework/Themes.h"

#include "framework/Forms.h"
#include "framework/Messages.h"
#include "support/Place.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The pixels of a part drawn on a fresh white bitmap, as text.
std::string Render(HTHEME t, int part, int state, int w = 24, int h = 20) {
    TBitmap b(w, h);
    EXPECT_EQ(DrawThemeBackground(t, b.Canvas(), part, state, Rect(0, 0, w, h)), S_OK);
    std::string s;
    // Pixels are taken row by row, and each value is followed by a comma so neighbours cannot run
    // together: pixels 1 and 23 give "1,23," and pixels 12 and 3 give "12,3,".
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s += std::to_string(b.Canvas().Pixels(x, y)) + ",";
    return s;
}

// The default member initializer reads the renderer when the guard is made, and the destructor
// restores it even after a failed assertion. Without this, a test ending under trClassic would
// break the next test's expectation that trStyled is current.
struct RendererGuard {
    TThemeRenderer old = CurrentThemeRenderer();
    ~RendererGuard() { SetThemeRenderer(old); }
};

TEST(Themes, StyledIsTheDefaultAndCountsAsActiveTheme) {
    RendererGuard g;
    EXPECT_EQ(CurrentThemeRenderer(), trStyled);
    EXPECT_TRUE(IsThemeActive());
    String file, color, size;
    EXPECT_EQ(GetCurrentThemeName(file, color, size), S_OK);
    EXPECT_EQ(color, S("NormalColor"));
    SetThemeRenderer(trClassic);
    EXPECT_FALSE(IsThemeActive());
    // Under classic the call must also clear its outputs: color held "NormalColor" from the call
    // before, so the empty check proves it was overwritten.
    EXPECT_NE(GetCurrentThemeName(file, color, size), S_OK);
    EXPECT_TRUE(color.empty());
}

TEST(Themes, OpenTakesTheFirstKnownClassAndCloseReleases) {
    // The list is split at semicolons, the unknown name is skipped and " Button" is still found
    // despite its space and capital letter.
    HTHEME t = OpenThemeData(nullptr, S("NoSuchClass; Button"));
    EXPECT_NE(t, 0);
    EXPECT_TRUE(IsThemePartDefined(t, BP_CHECKBOX, CBS_MIXEDDISABLED));
    EXPECT_FALSE(IsThemePartDefined(t, 9, 1));
    EXPECT_EQ(CloseThemeData(t), S_OK);
    // After the first close the handle is dead: closing again and drawing with it both give
    // E_HANDLE instead of acting on freed data.
    EXPECT_EQ(CloseThemeData(t), E_HANDLE);
    TBitmap b(4, 4);
    EXPECT_EQ(DrawThemeBackground(t, b.Canvas(), 1, 1, Rect(0, 0, 4, 4)), E_HANDLE);
    EXPECT_EQ(OpenThemeData(nullptr, S("unknown")), 0);
    // Names in mixed case must each open, so class lookup does not depend on letter case.
    for (const char* cls : {"button", "COMBOBOX", "header", "spin", "Progress", "scrollbar", "treeview", "tab"}) {
        HTHEME h = OpenThemeData(nullptr, S(cls));
        EXPECT_NE(h, 0) << cls;
        CloseThemeData(h);
    }
}

// For each part every state from 1 to the count must look different; the set drops equal renders,
// so its size equals the count only when no two states collide.
TEST(Themes, StyledStatesLookDistinct) {
    RendererGuard g;
    SetThemeRenderer(trStyled);
    struct Case {
        const char* cls;
        int part, states;
    } cases[] = {
        {"button", BP_PUSHBUTTON, 4}, {"button", BP_CHECKBOX, 12}, {"button", BP_RADIOBUTTON, 8},
        {"combobox", CP_DROPDOWNBUTTON, 4}, {"header", HP_HEADERITEM, 3}, {"spin", SPNP_UP, 4},
        {"scrollbar", SBP_ARROWBTN, 16}, {"treeview", TVP_GLYPH, 2}, {"tab", TABP_TABITEM, 4},
    };
    for (const auto& k : cases) {
        HTHEME t = OpenThemeData(nullptr, S(k.cls));
        std::set<std::string> looks;
        for (int s = 1; s <= k.states; ++s)
            looks.insert(Render(t, k.part, s));
        EXPECT_EQ(looks.size(), static_cast<size_t>(k.states)) << k.cls << " part " << k.part;
        CloseThemeData(t);
    }
}

// The classic push button must match DrawFrameControl pixel for pixel over the whole 20 by 16
// bitmap.
TEST(Themes, ClassicRendererDrawsTheFrameControls) {
    RendererGuard g;
    SetThemeRenderer(trClassic);
    HTHEME t = OpenThemeData(nullptr, S("button"));
    // The classic push button is the raised frame control.
    TBitmap a(20, 16), b(20, 16);
    DrawThemeBackground(t, a.Canvas(), BP_PUSHBUTTON, PBS_NORMAL, Rect(0, 0, 20, 16));
    TRect r = Rect(0, 0, 20, 16);
    b.Canvas().DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(a.Canvas().Pixels(x, y), b.Canvas().Pixels(x, y)) << x << "," << y;
    // Pixels returns RGB values, so the system colours are converted first: column 19 at
    // mid-height is the dark shadow edge, and (8, 8) lies inside on the button face.
    EXPECT_EQ(a.Canvas().Pixels(19, 8), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(a.Canvas().Pixels(8, 8), ColorToRGB(clBtnFace));
    // Pressed and disabled differ from normal; checked check box differs from unchecked.
    EXPECT_NE(Render(t, BP_PUSHBUTTON, PBS_PRESSED), Render(t, BP_PUSHBUTTON, PBS_NORMAL));
    EXPECT_NE(Render(t, BP_CHECKBOX, CBS_CHECKEDNORMAL), Render(t, BP_CHECKBOX, CBS_UNCHECKEDNORMAL));
    EXPECT_NE(Render(t, BP_CHECKBOX, CBS_CHECKEDDISABLED), Render(t, BP_CHECKBOX, CBS_CHECKEDNORMAL));
    CloseThemeData(t);
    HTHEME c = OpenThemeData(nullptr, S("combobox"));
    EXPECT_NE(Render(c, CP_DROPDOWNBUTTON, CBXS_DISABLED), Render(c, CP_DROPDOWNBUTTON, CBXS_NORMAL));
    CloseThemeData(c);
}

// Every part of every class in every state, under both renderers, as one
// fingerprint per class and renderer: a change to any painter shows here.
TEST(Themes, EveryPartKeepsItsLook) {
    // Each row gives a class, how many parts to draw and the recorded fingerprint under each
    // renderer. Both tree view rows share one classic value but differ under styled, so only the
    // styled painter tells the explorer variant apart.
    RendererGuard g;
    struct Row {
        const char* cls;
        int parts;
        unsigned long long classic, styled;
    } const rows[] = {
        {"button", 4, 0xFC50071A8D35A267ull, 0x792B72B3A3F73B6Full},
        {"combobox", 1, 0xB99BB2ED0EEAF613ull, 0xEEB2658838146621ull},
        {"header", 4, 0x0D1E6BEB94A2B605ull, 0xAE0D7FCFB78BE638ull},
        {"spin", 4, 0xECD28E7E3918A4A5ull, 0xE9343606A581A9EDull},
        {"progress", 4, 0x7F2B227D5D697965ull, 0x65905A5FAE0F5305ull},
        {"scrollbar", 10, 0x3A969096A7A3828Bull, 0xE7C402135052BD35ull},
        {"treeview", 4, 0x7AA91FB5B0DE17C5ull, 0xBE67DE9E7A44E6F5ull},
        {"Explorer::TreeView", 4, 0x7AA91FB5B0DE17C5ull, 0x51F1296EB9C5DC75ull},
        {"tab", 10, 0x6A9A80D093666525ull, 0xF8F24B714C8B6F85ull},
        {"Explorer::ItemsView", 3, 0x6EF4419F5F9D8E25ull, 0x620296ED4F050FF9ull},
        {"tooltip", 7, 0xC29645C903E7A2D5ull, 0xED250FB324FF4D75ull},
    };
    auto fingerprint = [](HTHEME t, int parts) {
        // FNV-1a over 64 bits: each byte is XORed in and then multiplied by the prime, so both the
        // pixel values and their order shape the result. Every part from 1 to the count is drawn
        // in states 1 to 20, and Render expects S_OK for each, so undefined states must still draw
        // without an error.
        unsigned long long h = 14695981039346656037ull;  // FNV-1a over the renders
        for (int part = 1; part <= parts; ++part)
            for (int state = 1; state <= 20; ++state)
                for (char ch : Render(t, part, state)) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        return h;
    };
    for (const Row& r : rows)
        for (TThemeRenderer renderer : {trClassic, trStyled}) {
            SetThemeRenderer(renderer);
            HTHEME t = OpenThemeData(nullptr, S(r.cls));
            const unsigned long long h = fingerprint(t, r.parts);
            // A deliberate change to a painter means updating the recorded value in its row.
            EXPECT_EQ(h, renderer == trClassic ? r.classic : r.styled) << r.cls << " renderer " << renderer;
            CloseThemeData(t);
        }
}

// Drawing must put the caller's pen and brush back, paint only inside the clip (x below 10), so
// (20, 10) stays white while (5, 10) is painted, and leave no clip region set on the canvas
// afterwards.
TEST(Themes, DrawingLeavesTheCanvasStateAndHonoursTheClip) {
    HTHEME t = OpenThemeData(nullptr, S("button"));
    TBitmap b(30, 20);
    TCanvas& c = b.Canvas();
    c.Pen().SetColor(clRed);
    c.Brush().SetColor(clLime);
    TRect clip = Rect(0, 0, 10, 20);
    DrawThemeBackground(t, c, BP_PUSHBUTTON, PBS_HOT, Rect(0, 0, 30, 20), &clip);
    EXPECT_EQ(c.Pen().Color(), clRed);
    EXPECT_EQ(c.Brush().Color(), clLime);
    EXPECT_EQ(c.Pixels(20, 10), clWhite);
    EXPECT_NE(c.Pixels(5, 10), clWhite);
    TRegion none;
    EXPECT_FALSE(c.GetClipRgn(none));
    CloseThemeData(t);
}

// Version and library probes give fixed answers, and an export query is true only for the entry
// points the layer supports, so NoSuchEntry is refused.
TEST(Themes, OperatingSystemProbesAnswerFixedValues) {
    TOSVersion v = GetOSVersion();
    EXPECT_TRUE(v.Major > 5 || (v.Major == 5 && v.Minor >= 1));
    EXPECT_GE(GetComCtlMajorVersion(), 6);
    for (const char* e : {"OpenThemeData", "CloseThemeData", "DrawThemeBackground", "IsThemeActive",
                          "GetCurrentThemeName", "EnableTheming"})
        EXPECT_TRUE(ModuleExports(S("UXTHEME.DLL"), S(e))) << e;
    EXPECT_FALSE(ModuleExports(S("uxtheme.dll"), S("NoSuchEntry")));
    EXPECT_TRUE(ModuleExports(S("USER32.DLL"), S("UpdateLayeredWindow")));
    EXPECT_TRUE(ModuleExports(S("kernel32"), S("GetLocaleInfoEx")));
}

}  // namespace

namespace {

// A windowed control that notes the messages it is sent.
class TListener : public TWinControl {
public:
    using TWinControl::TWinControl;
    // Only the two messages of interest are recorded, in order of arrival; every message is then
    // passed to the base class so normal handling goes on.
    std::vector<Cardinal> heard;
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_THEMECHANGED || m.Msg == CM_SYSFONTCHANGED) heard.push_back(m.Msg);
        TWinControl::WndProc(m);
    }
};

}  // namespace

// With TS_TRUE each part reports its natural size; the tooltip and items view report zero. s
// starts at -1, -1, so a call that writes nothing fails the size check.
TEST(Themes, PartSizesTreeVariantsAndNewClasses) {
    RendererGuard g;
    struct Case {
        const char* cls;
        int part;
        TThemeRenderer renderer;
        TSize size;
    } cases[] = {
        {"TREEVIEW", TVP_GLYPH, trClassic, {9, 9}},     {"Explorer::TreeView", TVP_HOTGLYPH, trStyled, {16, 16}},
        {"button", BP_CHECKBOX, trStyled, {13, 13}},    {"scrollbar", SBP_ARROWBTN, trClassic, {17, 17}},
        {"tooltip", TTP_STANDARD, trStyled, {0, 0}},    {"Explorer::ItemsView", LVP_LISTITEM, trStyled, {0, 0}},
    };
    for (const Case& k : cases) {
        SetThemeRenderer(k.renderer);
        HTHEME t = OpenThemeData(nullptr, S(k.cls));
        ASSERT_NE(t, 0) << k.cls;
        TSize s{-1, -1};
        EXPECT_EQ(GetThemePartSize(t, nullptr, k.part, 1, nullptr, TS_TRUE, s), S_OK) << k.cls;
        EXPECT_EQ(s, k.size) << k.cls;
        CloseThemeData(t);
    }
    SetThemeRenderer(trStyled);
    HTHEME tip = OpenThemeData(nullptr, S("tooltip"));
    const TRect r = Rect(0, 0, 40, 12);
    TSize s;
    // With TS_DRAW and a rectangle the tooltip reports the rectangle's own size, 40 by 12, and an
    // unknown part number is refused with E_INVALIDARG.
    EXPECT_EQ(GetThemePartSize(tip, nullptr, TTP_STANDARD, 1, &r, TS_DRAW, s), S_OK);
    EXPECT_EQ(s, (TSize{40, 12}));
    EXPECT_EQ(GetThemePartSize(tip, nullptr, 99, 1, &r, TS_DRAW, s), E_INVALIDARG);
    EXPECT_NE(Render(tip, TTP_STANDARD, 1), Render(tip, TTP_CLOSE, 1));
    CloseThemeData(tip);

    // The plain tree draws plus and minus boxes, the explorer's triangles;
    // a window given the "explorer" theme gets the latter for "TREEVIEW".
    HTHEME plain = OpenThemeData(nullptr, S("TREEVIEW"));
    HTHEME prefixed = OpenThemeData(nullptr, S("Explorer::TreeView"));
    EXPECT_NE(Render(plain, TVP_GLYPH, GLPS_CLOSED), Render(prefixed, TVP_GLYPH, GLPS_CLOSED));
    EXPECT_NE(Render(prefixed, TVP_GLYPH, GLPS_CLOSED), Render(prefixed, TVP_HOTGLYPH, GLPS_CLOSED));
    TForm form(nullptr);
    auto* tree = Place<TListener>(&form, 0, 0, 50, 50);
    // Giving a window a theme sends it exactly one WM_THEMECHANGED; after that, opening "TREEVIEW"
    // for that window yields the explorer triangles.
    EXPECT_EQ(SetWindowTheme(tree, S("explorer"), String()), S_OK);
    EXPECT_EQ(tree->heard, (std::vector<Cardinal>{WM_THEMECHANGED}));
    HTHEME forWindow = OpenThemeData(tree, S("TREEVIEW"));
    EXPECT_EQ(Render(forWindow, TVP_GLYPH, GLPS_CLOSED), Render(prefixed, TVP_GLYPH, GLPS_CLOSED));
    // Empty strings remove the window's theme, so the same class name opens the plain variant
    // again.
    SetWindowTheme(tree, String(), String());
    HTHEME plainAgain = OpenThemeData(tree, S("TREEVIEW"));
    EXPECT_EQ(Render(plainAgain, TVP_GLYPH, GLPS_CLOSED), Render(plain, TVP_GLYPH, GLPS_CLOSED));
    for (HTHEME h : {plain, prefixed, forWindow, plainAgain}) CloseThemeData(h);

    // The items view's focus part: a frame around an untouched middle, under both renderers.
    for (TThemeRenderer r : {trStyled, trClassic}) {
        SetThemeRenderer(r);
        HTHEME items = OpenThemeData(nullptr, S("Explorer::ItemsView"));
        TBitmap f(24, 20);
        ASSERT_EQ(DrawThemeBackground(items, f.Canvas(), LVP_FOCUS, 1, Rect(2, 2, 22, 18)), S_OK);
        EXPECT_NE(f.Canvas().Pixels(2, 2), ColorToRGB(clWhite)) << r;
        EXPECT_NE(f.Canvas().Pixels(21, 11), ColorToRGB(clWhite)) << r;
        EXPECT_EQ(f.Canvas().Pixels(12, 10), ColorToRGB(clWhite)) << r;
        EXPECT_EQ(f.Canvas().Pixels(1, 1), ColorToRGB(clWhite)) << r;
        CloseThemeData(items);
    }
    SetThemeRenderer(trStyled);

    TRect content;
    HTHEME edge = OpenThemeData(nullptr, S("treeview"));
    TBitmap b(20, 20);
    // The content rectangle is the area left inside the edge: 20 by 20 shrinks by one line on each
    // side under styled.
    EXPECT_EQ(DrawThemeEdge(edge, b.Canvas(), 0, 1, Rect(0, 0, 20, 20), EDGE_SUNKEN, BF_RECT, &content), S_OK);
    EXPECT_EQ(content, Rect(1, 1, 19, 19));  // styled: one line
    SetThemeRenderer(trClassic);
    EXPECT_EQ(DrawThemeEdge(edge, b.Canvas(), 0, 1, Rect(0, 0, 20, 20), EDGE_SUNKEN, BF_RECT, &content), S_OK);
    EXPECT_EQ(content, Rect(2, 2, 18, 18));  // classic: the two shaded lines
    CloseThemeData(edge);
}

// Windows nested in another window and windows in a second form must each hear of the changes. The
// renderer is already styled when they are made, so the repeated call at 550 must send nothing;
// each list then holds exactly one WM_THEMECHANGED followed by one CM_SYSFONTCHANGED.
TEST(Themes, EveryWindowHearsOfARendererOrFontChange) {
    RendererGuard g;
    SetThemeRenderer(trStyled);
    TForm form(nullptr);
    auto* outer = Place<TListener>(&form, 0, 0, 100, 100);
    auto* inner = Place<TListener>(outer, 0, 0, 50, 50);
    TForm other(nullptr);
    auto* third = Place<TListener>(&other, 0, 0, 50, 50);
    SetThemeRenderer(trStyled);  // no change, no message
    SetThemeRenderer(trClassic);
    SystemFontChanged();
    for (TListener* l : {outer, inner, third})
        EXPECT_EQ(l->heard, (std::vector<Cardinal>{WM_THEMECHANGED, CM_SYSFONTCHANGED}));
}
