/*
 * Tests the grid's looks: look presets, component styles, colour schemes, colour tones and
 * application styles, and how each reaches drop-down editors, editor buttons, the search footer
 * and the progress appearance. Most tests build a grid on a form, apply one setting and read the
 * resulting properties back; others render the grid and sample pixels, relying on PaintForm's
 * geometry where cell (2, 2) covers client 80..120 x 40..60. The registry store's default file and
 * the style manager's current style are program-wide, so the tests that change them point them at
 * their own data and set them back.
 */
#include "grid/ExGrid.h"
#include "grid/ExGridDropDowns.h"
#include "grid/ExGridEditors.h"

#include "framework/IniFiles.h"
#include "framework/Messages.h"
#include "framework/Styles.h"
#include "framework/SysUtils.h"
#include "framework/Themes.h"

#include "GridOnForm.h"
#include "support/TempDir.h"
#include "PaintForm.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each case gets a fresh grid, so the presets are compared from the same start and none inherits
// colours from the previous case.
TEST(ExGridLooks, EachLookPresetSetsItsColours) {
    struct Case {
        TGridLook look;
        TColor fixedColor, gradientFrom, gradientTo, mirrorTo, selection, selectionText, activeCell;
        TGridSelectionStyle selectionStyle;
    } cases[] = {
        {glStandard, clBtnFace, clBtnFace, clNone, clNone, clHighlight, clHighlightText, clGray, ssDefault},
        {glSoft, clBtnFace, clBtnFace, clNone, clNone, clHighlight, clHighlightText, clGray, ssDefault},
        {glClassic, clBtnFace, clBtnFace, clNone, clNone, clHighlight, clHighlightText, clGray, ssDefault},
        {glGPK, clBtnFace, clWhite, clSilver, clNone, 0xEACAB6, clBlack, 0xEACAB6, ssDefault},
        {glListView, clBtnFace, clWhite, clBtnFace, clNone, clHighlight, clHighlightText, clGray, ssDefault},
        {glVista, clBtnFace, clWhite, clWhite, 0xF4F2F1, 0xEACAB6, clBlack, 0xFDF8F1, ssVista},
        {glWin7, clBtnFace, 0xFDFCFA, 0xFAF0E6, 0xF7E9DD, 0xEACAB6, clBlack, 0xFCEBDC, ssWin7},
        {glOffice2007, clBtnFace, 0xFBF9F6, 0xE8DBD2, clNone, 0x5EC1F1, clBlack, 0x9DD8F9, ssOffice2007},
    };
    for (const Case& c : cases) {
        GridOnForm<> f;
        TExStringGrid* g = f.g;
        // Setting the fixed and border colours to red first shows what a preset overwrites: the
        // check below expects clBtnFace only for looks up to glClassic in the enum's order, so
        // later looks leave red in place, while the border colour is overwritten by every look.
        g->SetFixedColor(clRed);
        g->SetBorderColor(clRed);
        g->SetLook(c.look);
        EXPECT_EQ(g->Look(), c.look);
        EXPECT_EQ(g->FixedColor(), c.look <= glClassic ? clBtnFace : clRed) << c.look;
        EXPECT_EQ(g->GPKGradientFrom(), c.gradientFrom) << c.look;
        EXPECT_EQ(g->GPKGradientTo(), c.gradientTo) << c.look;
        EXPECT_EQ(g->GPKGradientMirrorTo(), c.mirrorTo) << c.look;
        EXPECT_EQ(g->SelectionColor(), c.selection) << c.look;
        EXPECT_EQ(g->SelectionTextColor(), c.selectionText) << c.look;
        EXPECT_EQ(g->ActiveCellColor(), c.activeCell) << c.look;
        EXPECT_EQ(g->SelectionStyle(), c.selectionStyle) << c.look;
        EXPECT_EQ(g->BorderColor(), TColor(0xB99D7F)) << c.look;
        // The grid line colour depends on the enum's order: looks from glVista to glWin7 get
        // 0xECECF0, glOffice2007 gets 0xF1EDEB, and every other look gets clSilver.
        EXPECT_EQ(g->GridLineColor(), c.look >= glVista && c.look <= glWin7 ? TColor(0xECECF0)
                                      : c.look == glOffice2007              ? TColor(0xF1EDEB)
                                                                            : clSilver)
            << c.look;
    }
}

TEST(ExGridLooks, TheCurrentLookRunsNoPresetAndLoadingKeepsTheColours) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    g->SetSelectionColor(clRed);
    // The grid starts with glXP, so setting the same look again runs no preset and the red
    // selection colour stays.
    g->SetLook(glXP);  // created with glXP
    EXPECT_EQ(g->SelectionColor(), clRed);

    // While loading only the look's own settings change.
    g->BeginLoading();
    // Between BeginLoading and this call, only the look's own settings change: the red selection
    // colour survives, while the gradient, the sort header colour and the selection style take the
    // standard look's values.
    g->SetLook(glStandard);
    EXPECT_EQ(g->SelectionColor(), clRed);
    EXPECT_EQ(g->GPKGradientFrom(), clNone);
    EXPECT_EQ(g->SortSettings().HeaderColor(), clNone);
    EXPECT_EQ(g->SelectionStyle(), ssDefault);
    EXPECT_EQ(g->BorderColor(), TColor(0xB99D7F));
}

TEST(ExGridLooks, TheXPPresetSetsTheHoverAndDownGradients) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    // Switching away first makes the next call a real change, since setting the current look runs
    // no preset.
    g->SetLook(glStandard);
    g->SetLook(glXP);
    const TControlLook& l = g->ControlLook();
    EXPECT_EQ(l.FixedGradientFrom, clWhite);
    EXPECT_EQ(l.FixedGradientTo, clBtnFace);
    EXPECT_EQ(l.FixedGradientHoverFrom, TColor(0xCFD0D1));
    EXPECT_EQ(l.FixedGradientHoverMirrorTo, TColor(0xABBCBF));
    EXPECT_EQ(l.FixedGradientDownFrom, TColor(0x868788));
    EXPECT_EQ(l.FixedGradientDownMirrorTo, TColor(0x627376));
}

TEST(ExGridLooks, StylePresets) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    // tsCustom keeps the look and gradient but resets the selection and the control look.
    g->ControlLook().SetFixedGradientHoverMirrorFrom(clRed);
    g->SetSelectionColor(clRed);
    // tsCustom keeps the look (still glXP) and its gradient, but puts the selection colours back
    // to the system highlight colours.
    g->SetStyle(tsCustom);
    EXPECT_EQ(g->Look(), glXP);
    EXPECT_EQ(g->GPKGradientFrom(), clWhite);
    EXPECT_EQ(g->SelectionColor(), clHighlight);
    EXPECT_EQ(g->SelectionTextColor(), clHighlightText);
    EXPECT_EQ(g->ControlLook().FixedGradientHoverMirrorFrom, clNone);
    EXPECT_EQ(g->ControlLook().FixedGradientHoverFrom, clGray);

    struct Case {
        TGPKStyle style;
        TGridLook look;
        TColor from, to, active, line, fixedLine, sortHeader;
    } cases[] = {
        {tsOffice2003Blue, glXP, 0xFCE1CB, 0xE0A57D, 0x94E6FB, clSilver, clGray, clNone},
        {tsOffice2007Obsidian, glOffice2007, 0xF7F7F7, 0xDEDEDE, 0x9DD8F9, 0xE5D7D0, clGray, clNone},
        {tsWindows7, glWin7, 0xFDFCFA, 0xFAF0E6, 0xFCEBDC, 0xECECF0, 0xD4D2D1, 0xFCF9F2},
        {tsOffice2010Black, glOffice2007, 0x6A6A6A, 0x6A6A6A, 0x5BD5FF, clSilver, 0x444444, 0xBABABA},
        {tsTerminal, glStandard, clBtnFace, clNone, clGray, clSilver, clGray, clNone},
    };
    // The cases run one after another on the same grid, so each style must set all the checked
    // colours itself rather than rely on the previous style's values.
    for (const Case& c : cases) {
        g->SetComponentStyle(c.style);
        EXPECT_EQ(g->Style(), c.style);
        EXPECT_EQ(g->Look(), c.look) << c.style;
        EXPECT_EQ(g->GPKGradientFrom(), c.from) << c.style;
        EXPECT_EQ(g->GPKGradientTo(), c.to) << c.style;
        EXPECT_EQ(g->ActiveCellColor(), c.active) << c.style;
        EXPECT_EQ(g->GridLineColor(), c.line) << c.style;
        EXPECT_EQ(g->GridFixedLineColor(), c.fixedLine) << c.style;
        EXPECT_EQ(g->SortSettings().HeaderColor(), c.sortHeader) << c.style;
    }
    // The seven preset's hover colours reach the painter's set and the control look.
    g->SetComponentStyle(tsWindows7);
    EXPECT_EQ(g->ControlLook().FixedGradientHoverFrom, TColor(0xFEFBF8));
    EXPECT_EQ(g->ControlLook().FixedGradientDownBorder, TColor(0xD5BCAA));
    EXPECT_EQ(g->ControlLook().FixedGradientFrom, clNone);
    EXPECT_EQ(g->ControlLook().FixedGradientMirrorFrom, TColor(0xF4E6DC));
}

TEST(ExGridLooks, ColourSchemesAndLookNames) {
    GridOnForm<> f;
    TExStringGrid* g = f.g;
    // A colour scheme sets the gradient, the active cell's gradient end and the control look's
    // fixed gradient together; xpNone puts them back to clBtnFace, 0xFFD9B3 and clNone.
    g->SetTheme(xpGreen);
    EXPECT_EQ(g->GPKGradientFrom(), TColor(0xCFF0EA));
    EXPECT_EQ(g->GPKGradientTo(), TColor(0x8CC0B1));
    EXPECT_EQ(g->ActiveCellColorTo(), TColor(0x1595EE));
    EXPECT_EQ(g->ControlLook().FixedGradientFrom, TColor(0xCFF0EA));
    g->SetTheme(xpNone);
    EXPECT_EQ(g->GPKGradientTo(), clBtnFace);
    EXPECT_EQ(g->ActiveCellColorTo(), TColor(0xFFD9B3));
    EXPECT_EQ(g->ControlLook().FixedGradientFrom, clNone);

    struct Case {
        TGridLook look;
        const char16_t* ident;
        const char16_t* caption;
    } cases[] = {{glXP, u"glXP", u"Windows XP"},
                 {glOffice2007, u"glOffice2007", u"Office2007"},
                 {glListView, u"glListView", u"ListView"},
                 {glCustom, u"", u""}};
    // LookToString gives the enum identifier, LookToCaption the display name; glCustom gives empty
    // text for both.
    for (const Case& c : cases) {
        EXPECT_EQ(TExStringGrid::LookToString(c.look), String(c.ident));
        EXPECT_EQ(TExStringGrid::LookToCaption(c.look), String(c.caption));
    }
}

TEST(ExGridLooks, ColourTonesGiveTheFlatMetroLook) {
    PaintForm f;
    TColorTones t;
    // Each tone is a triple: from the checks below, the Background's first value becomes the grid
    // colour, the Foreground's first and third values become the fixed colour and the fixed font
    // colour, and the Selected tone's first and third values become the selection and selection
    // text colours.
    t.Background = {0xF0F0F0, clNone, 0x202020};
    t.Foreground = {0xC8C8C8, clNone, 0x101010};
    t.Selected = {0x00C000, clNone, clWhite};
    // A data checkbox editor on column 1 with "Y" in cell (1, 2) gives a checked box for the pixel
    // check below.
    f.g->Columns().Items(1)->SetEditor(edDataCheckBox);
    f.g->SetCellEx(1, 2, u"Y");
    f.g->SetColorTones(t);
    TExColumnGrid* g = f.g;
    // Applying tones also switches the grid to the flat classic look with metro scroll bars and no
    // border; the grid line colours are fixed values that do not come from the tones.
    EXPECT_EQ(g->Look(), glClassic);
    EXPECT_TRUE(g->Flat());
    EXPECT_EQ(g->ScrollType(), ssMetro);
    EXPECT_EQ(g->FixedColor(), TColor(0xC8C8C8));
    EXPECT_EQ(g->FixedFont().Color(), TColor(0x101010));
    EXPECT_EQ(g->Color(), TColor(0xF0F0F0));
    EXPECT_EQ(g->SelectionColor(), TColor(0x00C000));
    EXPECT_EQ(g->SelectionTextColor(), clWhite);
    EXPECT_EQ(g->GridLineColor(), TColor(0xE6E6E6));
    EXPECT_EQ(g->GridFixedLineColor(), TColor(0xA0A0A0));
    EXPECT_EQ(g->BorderStyle(), bsNone);
    EXPECT_EQ(g->ControlLook().ControlStyle, csGlyph);
    EXPECT_TRUE(g->ControlLook().FlatButton);
    // The checked metro glyph: a dark square inside its box. No border: client 0 is pixel 0.
    TBitmap b;
    RenderControlToBitmap(g, b);
    EXPECT_EQ(b.Canvas().Pixels(51, 51), TColor(0x333333));
    // A style preset brings the regular scroll bars back.
    g->SetComponentStyle(tsOffice2003Blue);
    EXPECT_EQ(g->ScrollType(), ssNormal);
}

TEST(ExGridLooks, SelectedCellsTakeTheSelectionGradient) {
    PaintForm f;
    // Range selection is turned on so that the 2 x 2 selection from (1, 1) to (2, 2) is kept.
    f.g->SetOptions(f.g->Options() + TGridOptions{goRangeSelect});
    f.g->SetSelection({1, 1, 2, 2});
    f.g->SetSelectionColor(clRed);
    f.g->SetSelectionColorTo(clBlue);
    auto b = f.Render();
    // Cell (2, 2): client 80..120 x 40..60, red at the top, blue at the bottom.
    const TColor top = PaintForm::At(b, 100, 42), bottom = PaintForm::At(b, 100, 57);
    EXPECT_GT(GetRValue(top), GetBValue(top));
    EXPECT_GT(GetBValue(bottom), GetRValue(bottom));
    // With no gradient end, the selected cell is painted in plain red.
    f.g->SetSelectionColorTo(clNone);
    b = f.Render();
    EXPECT_EQ(PaintForm::At(b, 100, 57), clRed);
}

// The grid follows the office colour scheme kept in a registry store of the
// test's own: at once when switched on, and at each theme-change message.
TEST(ExGridLooks, AutoThemeAdaptFollowsTheOfficeSchemeOnThemeChange) {
    TempDir dir;
    // Points the registry store at an ini file in a temporary directory, so the office scheme this
    // test writes stays in its own store.
    TRegistryStore::SetDefaultFileName(Utf8ToString(dir.file("registry.ini")));
    // Writes the office Theme value the grid reads; the key is created when it is missing.
    auto scheme = [](const char16_t* value) {
        TRegistryStore reg;
        ASSERT_TRUE(reg.OpenKey(u"\\Software\\Microsoft\\Office\\14.0\\Common", true));
        reg.WriteString(u"Theme", value);
    };
    {
        GridOnForm<> f;
        TExStringGrid* g = f.g;
        // The scheme is written while AutoThemeAdapt is still off, so the message must leave the
        // default tsWindowsXP in place.
        scheme(u"3");
        g->Perform(WM_THEMECHANGED, 0, 0);
        EXPECT_EQ(g->Style(), tsWindowsXP) << "without AutoThemeAdapt the message changes nothing";
        // Switching AutoThemeAdapt on reads the scheme at once, without waiting for a message, and
        // turns the search footer's adapting on too.
        g->SetAutoThemeAdapt(true);
        EXPECT_EQ(g->Style(), tsOffice2010Black);
        EXPECT_TRUE(g->SearchFooter().AutoThemeAdapt());

        struct Case {
            const char16_t* value;  // nullptr: the key's value removed
            Cardinal msg;
            TGPKStyle want;
        } cases[] = {
            {u"1", WM_THEMECHANGED, tsOffice2010Blue},
            {u"2", WM_OFFICETHEMECHANGE, tsOffice2010Silver},
            {u"7", WM_THEMECHANGED, tsOffice2003Blue},
        };
        // Each case writes a scheme value and sends one of the two messages; either message makes
        // the grid read the scheme again and pick the style paired with that value.
        for (const Case& c : cases) {
            scheme(c.value);
            g->Perform(c.msg, 0, 0);
            EXPECT_EQ(g->Style(), c.want) << StringToUtf8(c.value);
        }
        // A style set by code stays while the scheme is the one already seen.
        g->SetComponentStyle(tsWindows7);
        // The scheme is still "7" from the last case, so the message keeps the style set by code.
        g->Perform(WM_THEMECHANGED, 0, 0);
        EXPECT_EQ(g->Style(), tsWindows7);

        g->SetAutoThemeAdapt(false);
        // With adapting off, even a new scheme and a message leave the style alone.
        scheme(u"3");
        g->Perform(WM_THEMECHANGED, 0, 0);
        EXPECT_EQ(g->Style(), tsWindows7);
    }
    {
        // Without the office keys the desktop's own renderer decides, and its
        // change reaches the grid through the program-wide message.
        TempDir empty;
        // An empty temporary store has no office keys, so the style comes from the desktop
        // renderer.
        TRegistryStore::SetDefaultFileName(Utf8ToString(empty.file("registry.ini")));
        GridOnForm<> f;
        f.g->SetAutoThemeAdapt(true);
        EXPECT_EQ(f.g->Style(), tsOffice2003Blue);
        // Changing the renderer reaches the grid without a message being sent to it here: classic
        // gives tsOffice2003Classic, and styled gives tsOffice2003Blue again.
        SetThemeRenderer(trClassic);
        EXPECT_EQ(f.g->Style(), tsOffice2003Classic);
        SetThemeRenderer(trStyled);
        EXPECT_EQ(f.g->Style(), tsOffice2003Blue);
    }
    // Resets the default file name so later code does not use the temporary store.
    TRegistryStore::SetDefaultFileName(String());
}

}  // namespace

namespace {

// The drop-down editors that exist follow the grid's style and tones; the
// trackbar and grid pickers take the tones but keep their own style.
TEST(ExGridLooks, DropDownEditorsFollowTheStyleAndTheTones) {
    GridOnForm<TExStringGrid> f;
    // These seven drop-downs take the grid's style; the two listed next keep their own style.
    TExCustomDropDown* styled[] = {f.g->ColorPickerDropDown(), f.g->ImagePickerDropDown(), f.g->GridDropDown(),
                                   f.g->DetailPickerDropDown(), f.g->TimePickerDropDown(),
                                   f.g->CalculatorDropDown(), f.g->MemoDropDown()};
    TExCustomDropDown* unstyled[] = {f.g->TrackbarDropDown(), f.g->ExGridDropDown()};
    struct Case {
        std::function<void()> apply;
        TGPKStyle expected;
    };
    const Case cases[] = {
        {[&] { f.g->SetComponentStyle(tsOffice2007Luna); }, tsOffice2007Luna},
        {[&] { f.g->SetLook(glXP); }, tsWindowsXP},
        {[&] { f.g->SetComponentStyle(tsOffice2010Black); }, tsOffice2010Black},
        {[&] { f.g->SetLook(glClassic); }, tsWindowsXP},
    };
    for (const Case& c : cases) {
        // Before each case the two unstyled drop-downs are set to tsTerminal, so a style copied to
        // them would show up as a changed value.
        for (TExCustomDropDown* d : unstyled) d->SetComponentStyle(tsTerminal);
        // Setting a look maps the drop-downs to tsWindowsXP, for glClassic as well as for glXP;
        // setting a component style passes that style on unchanged.
        c.apply();
        for (TExCustomDropDown* d : styled) EXPECT_EQ(d->GetComponentStyle(), c.expected);
        for (TExCustomDropDown* d : unstyled) EXPECT_EQ(d->GetComponentStyle(), tsTerminal);
    }

    TColorTones tones;
    tones.Background = {0xF0F0F0, 0x123456, clBlack};
    tones.Foreground = {0x654321, 0x222222, clWhite};
    tones.Selected = {0x00AA00, clNone, clWhite};
    tones.Hover = {0xAAAAAA, clNone, clBlack};
    f.g->SetColorTones(tones);
    // The Background's middle value becomes the border colour of all nine drop-downs, the two
    // unstyled ones included.
    for (TExCustomDropDown* d : styled) EXPECT_EQ(d->BorderColor(), 0x123456);
    for (TExCustomDropDown* d : unstyled) EXPECT_EQ(d->BorderColor(), 0x123456);
    // The Foreground's first value colours both ends of the search footer's gradient and the
    // floating footer.
    EXPECT_EQ(f.g->SearchFooter().Color(), 0x654321);
    EXPECT_EQ(f.g->SearchFooter().ColorTo(), 0x654321);
    EXPECT_EQ(f.g->FloatingFooter().Color(), 0x654321);
}

TEST(ExGridLooks, LooksStylesAndSchemesColourTheSearchFooter) {
    struct Case {
        std::function<void(TExStringGrid&)> apply;
        TColor color, colorTo;
    };
    const Case cases[] = {
        {[](TExStringGrid& g) { g.SetLook(glXP); }, clWhite, clBtnFace},
        {[](TExStringGrid& g) { g.SetLook(glClassic); }, clBtnFace, clBtnFace},
        {[](TExStringGrid& g) { g.SetTheme(xpGreen); }, 0xCFF0EA, 0x8CC0B1},
        {[](TExStringGrid& g) { g.SetTheme(vistaAero); }, 0xECE2E1, 0xB39698},
        {[](TExStringGrid& g) { g.SetTheme(xpNone); }, clWhite, 0xFFD9B3},
    };
    for (const Case& c : cases) {
        // Each case builds a new grid, so the footer colours come only from that case's look or
        // scheme.
        GridOnForm<TExStringGrid> f;
        c.apply(*f.g);
        EXPECT_EQ(f.g->SearchFooter().Color(), c.color);
        EXPECT_EQ(f.g->SearchFooter().ColorTo(), c.colorTo);
    }
    // A style ends on its gradient start and mirror end; the terminal style keeps the look's.
    for (TGPKStyle s : {tsOffice2007Luna, tsWindows7, tsTerminal}) {
        GridOnForm<TExStringGrid> f;
        f.g->SetComponentStyle(s);
        const TColor from = s == tsTerminal ? clBtnFace : f.g->GPKGradientFrom();
        const TColor to = s == tsTerminal ? clBtnFace : f.g->GPKGradientMirrorTo();
        EXPECT_EQ(f.g->SearchFooter().Color(), from) << int(s);
        EXPECT_EQ(f.g->SearchFooter().ColorTo(), to) << int(s);
    }
}

}  // namespace

namespace {

TEST(ExGridLooks, ColourTonesColourTheEditorButtons) {
    GridOnForm<TExStringGrid> f;
    // The spin and date editors are fetched before the tones are set, so the tones are applied to
    // editors that already exist.
    f.g->SpinEdit();
    f.g->GetEditDate();
    TColorTones tones;
    tones.Background = {0xF0F0F0, 0x123456, clBlack};
    tones.Selected = {0x00AA00, clNone, clWhite};
    tones.Hover = {0xAAAAAA, clNone, clBlack};
    f.g->SetColorTones(tones);
    // From these checks, the Background's first value becomes the button colour, the Hover and
    // Selected tones' first values become the hot and pressed colours, and the Background's middle
    // value becomes the button border.
    auto check = [&](auto* E) {
        ASSERT_NE(E, nullptr);
        EXPECT_EQ(E->ButtonColor, 0xF0F0F0);
        EXPECT_EQ(E->ButtonColorHot, 0xAAAAAA);
        EXPECT_EQ(E->ButtonColorDown, 0x00AA00);
        EXPECT_EQ(E->ButtonBorderColor, 0x123456);
    };
    check(f.g->SpinEdit()->Button());
    check(f.g->GetEditDate());
    // The date editor also switches to its metro style, with the Background's first value as its
    // border colour.
    EXPECT_TRUE(f.g->GetEditDate()->MetroStyle());
    EXPECT_EQ(f.g->GetEditDate()->BorderColor(), 0xF0F0F0);
}

TEST(ExGridLooks, ShowSelectionOffPaintsSelectedCellsInTheirOwnColours) {
    PaintForm f;
    f.g->SetOptions(f.g->Options() + TGridOptions{goRangeSelect});
    f.g->SetSelection({1, 1, 2, 2});
    f.g->SetSelectionColor(clRed);
    EXPECT_TRUE(f.g->ShowSelection());
    // (100, 50) lies inside selected cell (2, 2), which covers client 80..120 x 40..60.
    EXPECT_EQ(PaintForm::At(f.Render(), 100, 50), clRed);
    f.g->SetShowSelection(false);
    // With ShowSelection off, the selected cell is painted in its own white background instead of
    // the selection colour.
    EXPECT_EQ(PaintForm::At(f.Render(), 100, 50), clWhite);
    // Hiding and showing the selection again keeps it unpainted.
    f.g->HideSelection();
    f.g->UnHideSelection();
    EXPECT_EQ(PaintForm::At(f.Render(), 100, 50), clWhite);
    f.g->SetShowSelection(true);
    EXPECT_EQ(PaintForm::At(f.Render(), 100, 50), clRed);
}

TEST(ExGridLooks, SpreadSheetTurnsOnTheSpreadsheetHabits) {
    for (bool value : {true, false}) {
        // A grid with no owner is enough here, since only properties are read.
        TExStringGrid g(nullptr);
        g.SetSpreadSheet(value);
        EXPECT_EQ(g.SpreadSheet(), value);
        // Off is not settled: it switches the same habits on.
        EXPECT_TRUE(g.SelectionRectangle());
        EXPECT_TRUE(g.SelectionResizer());
        EXPECT_TRUE(g.Navigation().AllowSmartClipboard());
        EXPECT_TRUE(g.Options().Contains(goRangeSelect));
        EXPECT_TRUE(g.Options().Contains(goEditing));
        EXPECT_TRUE(g.MouseActions().RangeSelectAndEdit());
    }
}

TEST(ExGridLooks, BoxesOfCellsThatCannotBeEditedLookEnabledWhenAsked) {
    PaintForm f;
    f.g->ControlLook().ControlStyle = csWinXP;
    // Every cell refuses editing, so the checkbox added at (2, 3) is drawn as disabled.
    f.g->OnCanEditCell = [](TObject*, int, int, bool& CanEdit) { CanEdit = false; };
    f.g->AddCheckBox(2, 3, true);
    // Cell (2, 3) is one row below (2, 2), covering client 80..120 x 60..80.
    const TRect cell = Rect(80, 60, 120, 80);
    // The csWinXP frames: blue when enabled, grey when not.
    auto framed = [&](TColor c) { return PaintForm::AnyPixel(f.Render(), cell, [c](TColor p) { return p == c; }); };
    EXPECT_TRUE(framed(TColor(0xB5B5B5)));
    EXPECT_FALSE(framed(TColor(0x80511C)));
    // The look field is written directly, so Invalidate is called to ask for a repaint before the
    // next render.
    f.g->ControlLook().NoDisabledCheckRadioLook = true;
    f.g->Invalidate();
    EXPECT_TRUE(framed(TColor(0x80511C)));
    EXPECT_FALSE(framed(TColor(0xB5B5B5)));
}

TEST(ExGridLooks, TheProgressAppearanceStartsWithItsLevelsAndTellsEveryChange) {
    int told = 0;
    // The callback counts change notifications, which makes it possible to check below how many
    // the appearance sends.
    TGridProgressAppearance a([&](TObject*) { ++told; });
    EXPECT_EQ(a.CompleteColor(), TColor(0x0000FF));
    EXPECT_EQ(a.CompleteFontColor(), TColor(0xFF0000));
    EXPECT_EQ(a.UnCompleteColor(), clNone);
    EXPECT_EQ(a.UnCompleteFontColor(), clWindowText);
    const TColor levels[][2] = {{0x00FF00, 0xE1FFE1}, {0x00FFFF, 0xCAFFFF}, {0x53A9FF, 0xA8D3FF}, {0x0000FF, 0xCACAFF}};
    const TColor got[][2] = {{a.Level0Color(), a.Level0ColorTo()},
                             {a.Level1Color(), a.Level1ColorTo()},
                             {a.Level2Color(), a.Level2ColorTo()},
                             {a.Level3Color(), a.Level3ColorTo()}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i][0], levels[i][0]) << i;
        EXPECT_EQ(got[i][1], levels[i][1]) << i;
    }
    EXPECT_EQ(a.Level1Perc(), 70);
    EXPECT_EQ(a.Level2Perc(), 90);
    EXPECT_EQ(a.Steps(), 11);
    EXPECT_EQ(a.Style(), psXP);
    EXPECT_TRUE(a.ShowPercentage() && a.CompletionSmooth() && a.ShowGradient());
    EXPECT_FALSE(a.ShowBorder() || a.Stacked());

    // Setting the same value the appearance already holds sends no notification, so the count
    // stays 0.
    a.SetCompleteColor(TColor(0x0000FF));
    EXPECT_EQ(told, 0) << "an unchanged value tells nothing";
    // Two real changes give two notifications.
    a.SetUnCompleteFontColor(clRed);
    a.SetStyle(psClassic);
    EXPECT_EQ(told, 2);
    // b is built without a callback, so copying into it changes nothing in the count.
    TGridProgressAppearance b;
    b.Assign(&a);
    EXPECT_EQ(b.UnCompleteFontColor(), clRed);
    EXPECT_EQ(b.Style(), psClassic);
    // Assign copies several changed fields into a but sends only one notification.
    a.Assign(&b);
    EXPECT_EQ(told, 3) << "a copy tells once";
    // The grid copies an appearance into its own, which it repaints by.
    TExStringGrid g(nullptr);
    // The grid keeps its own appearance and copies b's values into it; the different addresses
    // show it holds no reference to b.
    g.SetProgressAppearance(b);
    EXPECT_EQ(g.ProgressAppearance().Style(), psClassic);
    EXPECT_NE(&g.ProgressAppearance(), &b);
}

}  // namespace

namespace {

TEST(ExGridLooks, AnApplicationStyleGivesTheGridItsCellLineAndTextColours) {
    // The function-local static registers the style only once, even when this test runs more than
    // once in a process.
    static const bool known = [] {
        TStyleColors c;
        c.Cell = RGB(20, 30, 40);
        c.CellLine = RGB(50, 60, 70);
        c.CellText = RGB(200, 210, 220);
        c.SelectedText = RGB(250, 240, 0);
        // The style gives no fixed text colour, so the fixed font must keep the maroon set below.
        c.FixedLine = RGB(90, 90, 90);  // no fixed text colour: the fixed font keeps its own
        return TStyleManager::RegisterStyle(std::make_unique<TColorStyle>(u"Grid Night", c));
    }();
    (void)known;
    GridOnForm<> f(300, 200);
    TExStringGrid* g = f.g;
    g->FixedFont().SetColor(clMaroon);
    // The fixed line options are turned on first, to show that applying the style turns them off.
    g->SetOptions(g->Options() + TGridOptions{goFixedVertLine, goFixedHorzLine});
    ASSERT_TRUE(TStyleManager::TrySetStyle(u"Grid Night"));
    EXPECT_TRUE(g->UsesFwStyles());
    // The base painter asks too, and then leaves fixed and selected cells to the style.
    EXPECT_TRUE(static_cast<TBaseGrid&>(*g).UsesFwStyles());
    EXPECT_EQ(g->Color(), RGB(20, 30, 40));
    EXPECT_EQ(g->GridLineColor(), RGB(50, 60, 70));
    EXPECT_EQ(g->GridFixedLineColor(), RGB(90, 90, 90));
    EXPECT_FALSE(g->Options().Contains(goFixedVertLine));
    EXPECT_FALSE(g->Options().Contains(goFixedHorzLine));
    EXPECT_EQ(g->Font().Color(), RGB(200, 210, 220));
    EXPECT_EQ(g->SelectionTextColor(), RGB(250, 240, 0));
    EXPECT_EQ(g->FixedFont().Color(), clMaroon);
    // The system style: the grid no longer wears one, and keeps what it has.
    ASSERT_TRUE(TStyleManager::TrySetStyle(u"Windows"));
    EXPECT_FALSE(g->UsesFwStyles());
    EXPECT_FALSE(static_cast<TBaseGrid&>(*g).UsesFwStyles());
    EXPECT_EQ(g->Color(), RGB(20, 30, 40));
}

}  // namespace
