// The clock's named presets and its colour table for the library looks.

#include "controls/ExTimePickerDropDown.h"

#include "framework/SysUtils.h"

#include <algorithm>

namespace {
// Turns a watch preset or a component colour style into settings on a TWatchAppearance.
// TExWatch::SetStyle looks up the preset row for a TWatchStyle, resets the appearance to its
// defaults, runs the row's look function with the control's shorter side, then applies the row's
// animation, AM/PM and number flags before repainting. ApplyWatchTones, reached through
// SetComponentStyle, instead copies one row of the colour table onto the current appearance
// without resetting it. Both tables are indexed directly by enum value, so their row order has to
// follow the enums. Rnd, SetLookFont and HourHand are small helpers that the look functions share.
int Rnd(double V) { return int(Round(V)); }

// Name and style are always set; a Size of 0 or less keeps the font's current size and clNone
// keeps its current colour, which is how the looks say "leave as is" for those two.
void SetLookFont(TFont& F, const char* Name, int Size, TFontStyles Style, TColor Color) {
    F.SetName(S(Name));
    if (Size > 0) F.SetSize(Size);
    F.SetStyle(Style);
    if (Color != clNone) F.SetColor(Color);
}

// Every caller gets the clBtnShadow pointer shadow; Size defaults to 5, and only SuperNovaLook
// passes another value (4).
void HourHand(TWatchAppearance& A, TColor C, int Size = 5) {
    A.SetHourPointer(C);
    A.SetHourPointerShadow(clBtnShadow);
    A.SetHourPointerSize(Byte(Size));
}

// One component style's colours, in the order ApplyWatchTones reads them; Hands colours the hour
// and minute marks as well as both pointers, and Shadows is used for both pointer shadows.
struct TWatchTones {
    TColor AMPMBorder, AMPMFill, Background, BackgroundTo, Border, Ring, Center, Hands, SecondHand, Shadows;
};

// Indexed by TGPKStyle; tsCustom's row is not used.
const TWatchTones WatchTones[] = {
    /* tsOffice2003Blue */ {0x962D00, 0xD68759, 0xFFD2AF, 0xFFD2AF, 0xD68759, 0xD68759, 0xD68759, 0xD68759, 0xFFFFFF, 0xFFFFFF},
    /* tsOffice2003Silver */ {0x962D00, 0x947C7C, 0xECE2E1, 0xECE2E1, 0x947C7C, 0x947C7C, 0x947C7C, 0x947C7C, 0xFFFFFF, 0xFFFFFF},
    /* tsOffice2003Olive */ {0x962D00, 0x588060, 0xCFF0EA, 0xCFF0EA, 0x588060, 0x588060, 0x588060, 0x588060, 0xFFFFFF, 0xFFFFFF},
    /* tsOffice2003Classic */ {0x808080, 0xD8D5D4, 0xFFFFFF, 0xFFFFFF, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0xC0C0C0},
    /* tsOffice2007Luna */ {0xF0DED0, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0x723708, 0x723708, 0xFFFFFF},
    /* tsOffice2007Obsidian */ {0x5C534C, 0xD7D3CF, 0xF2F1F0, 0xF2F1F0, 0x5C534C, 0x5C534C, 0x5C534C, 0x433C37, 0x433C37, 0xFFFFFF},
    /* tsWindowsXP */ {0x000000, clBtnFace, clBtnFace, clBtnFace, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0xFFFFFF},
    /* tsWhidbey */ {0x7A868A, 0xDCE7EB, 0xF5F9FA, 0xF5F9FA, 0x7A868A, 0x7A868A, 0x7A868A, 0x7A868A, 0x7A868A, 0xFFFFFF},
    /* tsCustom */ {clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone},
    /* tsOffice2007Silver */ {0xE7DCD5, 0xE7DCD5, 0xFAEEEB, 0xFAEEEB, 0xE7DCD5, 0xFAEEEB, 0xFAEEEB, 0x5C534C, 0x5C534C, 0xFFFFFF},
    /* tsWindowsVista */ {0xFDDE99, 0xFEF9F0, 0xFFFFFF, 0xFFFFFF, 0xFDDE99, 0xFDDE99, 0xFDDE99, 0xCB8E2D, 0xCB8E2D, 0xFFFFFF},
    /* tsWindows7 */ {0xCEA27D, 0xFCEBDC, 0xFFFFFF, 0xFFFFFF, 0xCEA27D, 0xCEA27D, 0xCEA27D, 0xB27C4E, 0xB27C4E, 0xFFFFFF},
    /* tsTerminal */ {0x808080, 0xC0C0C0, 0xFFFFFF, 0xFFFFFF, 0x808080, 0x808080, 0x808080, 0x000000, 0x000000, 0xC0C0C0},
    /* tsOffice2010Blue */ {0xC7B29B, 0xFDF6EF, 0xFFFFFF, 0xFFFFFF, 0xC7B29B, 0xC7B29B, 0xC7B29B, 0x8A5C2B, 0x8A5C2B, 0xFFFFFF},
    /* tsOffice2010Silver */ {0xD2CDC8, 0xEDE5E0, 0xFFFFFF, 0xFFFFFF, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xC0C0C0},
    /* tsOffice2010Black */ {0x6D6D6D, 0xBFBFBF, 0xEBEBEB, 0xEBEBEB, 0x6D6D6D, 0x6D6D6D, 0x6D6D6D, 0x303030, 0x303030, 0xFFFFFF},
};
// ApplyWatchTones reads WatchTones[AStyle] without a bounds check, so each new TGPKStyle value
// needs a row here in enum order; this assert catches a wrong row count but not two swapped rows.
static_assert(sizeof(WatchTones) / sizeof(WatchTones[0]) == tsOffice2010Black + 1);

// Leaves the background and border colours as ResetDefaults set them and changes only fonts, mark
// lengths and the pointers; the size argument is ignored.
void ClassicLook(TWatchAppearance& A, int) {
    SetLookFont(A.AMPMFont(), "MS Sans Serif", 0, {}, clNone);
    SetLookFont(A.HourFont(), "Comic Sans MS", 10, {fsBold}, clNone);
    A.SetHourMarkLength(8);
    A.SetMinuteMarkLength(4);
    HourHand(A, TColor(0x000000));
    A.SetMinutePointerShadow(clBtnShadow);
}

// A rectangular face with a diagonal gradient and hour ticks only; its preset row turns numbers
// off but keeps ShowAMPM as it was.
void TowerLook(TWatchAppearance& A, int) {
    SetLookFont(A.AMPMFont(), "MS Sans Serif", 0, {}, clNone);
    A.SetAMPMFrame(apRect);
    A.SetBorderWidth(1);
    A.SetBackgroundColor(TColor(0xB1F0FE));
    A.SetBackgroundColorTo(TColor(0x5BCCE8));
    A.SetBackgroundGradient(wgDiagonalForward);
    // Reads the AM/PM border and the background colour back after the background was set above;
    // moved before SetBackgroundColor, this would store the default background instead.
    A.StoreAMPMColors(A.AMPMBorderColor(), A.BackgroundColor());
    A.SetCenterPointColor(TColor(0x002BD5));
    A.SetCenterPointSize(6);
    SetLookFont(A.HourFont(), "Century", 0, {fsBold}, clWindowText);
    HourHand(A, TColor(0x000000));
    A.SetMinutePointerShadow(clBtnShadow);
    A.SetSecondPointer(TColor(0x002BD5));
    A.SetShape(wsRect);
    A.SetPointerStyle(psPointer);
    A.SetTickMarks(tmHours);
}

// The two neon faces differ only in their key colour and a few marks.
void NeonLook(TWatchAppearance& A, bool F) {
    // F true gives the fluorescent face: only that branch sets the centre point colour, and it
    // uses a round-rect shape and hour ticks, while the fuchsia face keeps the default centre
    // colour, sets its own second pointer, takes another centre border colour and uses
    // quarter-hour ticks.
    const TColor Key = F ? TColor(0xFF3E3E) : TColor(0xFFD0FF);
    SetLookFont(A.AMPMFont(), "MS Sans Serif", 10, {}, clWindowText);
    A.SetAMPMFrame(apRoundRect);
    A.SetBorderColor(Key);
    A.SetBackgroundColor(TColor(0x000000));
    A.SetBackgroundColorTo(TColor(0x000000));
    if (F) A.SetCenterPointColor(Key);
    A.SetCenterPointSize(20);
    A.SetCenterPointBorderColor(F ? TColor(0x000000) : TColor(0xDD68DD));
    A.SetCenterPointOuterBorderColor(TColor(0x000000));
    SetLookFont(A.HourFont(), "MS Sans Serif", 8, {}, clWindowText);
    A.SetHourColor(Key);
    A.SetHourMarkLength(10);
    A.SetHourMarkWidth(2);
    A.SetHourMarkStyle(hmsQuartDblLine);
    A.SetHourPointer(Key);
    A.SetMinutePointer(Key);
    A.SetHourPointerSize(2);
    A.SetMinutePointerSize(2);
    A.SetHourPointerShadow(clBtnShadow);
    A.SetMinutePointerShadow(clBtnShadow);
    A.SetMinuteColor(Key);
    if (!F) A.SetSecondPointer(TColor(0xDD68DD));
    A.SetShape(F ? wsRoundRect : wsRect);
    A.SetTickMarks(F ? tmHours : tmQuartHours);
}

// The two neon looks ignore the size and only choose which branch of NeonLook runs.
void FluorescentLook(TWatchAppearance& A, int) { NeonLook(A, true); }
void FuchsiaLook(TWatchAppearance& A, int) { NeonLook(A, false); }

void EmeraldLook(TWatchAppearance& A, int) {
    SetLookFont(A.AMPMFont(), "MS Sans Serif", 0, {}, TColor(0xA00000));
    A.SetAMPMFrame(apRoundRect);
    // Passes the current AM/PM border colour back unchanged, with clNone as the second colour.
    A.StoreAMPMColors(A.AMPMBorderColor(), clNone);
    A.SetBorderColor(TColor(0x3AE800));
    A.SetBackgroundColor(TColor(0x3AE800));
    A.SetBackgroundColorTo(TColor(0x000000));
    A.SetBackgroundGradient(wgDiagonalForward);
    A.SetCenterPointColor(TColor(0x38E100));
    A.SetCenterPointSize(16);
    A.SetCenterPointBorderColor(TColor(0x40FF00));
    A.SetCenterPointOuterBorderColor(TColor(0x000000));
    // The hour font and the hour colour both copy the background colour set just above, so these
    // lines have to stay after SetBackgroundColor.
    SetLookFont(A.HourFont(), "MS Sans Serif", 0, {}, A.BackgroundColor());
    A.SetHourColor(A.BackgroundColor());
    A.SetHourMarkStyle(hmsQuartDblLine);
    HourHand(A, TColor(0x40FF00));
    A.SetMinutePointer(TColor(0x40FF00));
    A.SetMinutePointerShadow(clBtnShadow);
    A.SetSecondPointer(TColor(0x00FFFF));
    A.SetShape(wsRect);
    A.SetPointerStyle(psPointer);
    A.SetTickMarks(tmHours);
}

// A round-rect face with a radial gradient; both stored AM/PM colours are clNone.
void BlueStarLook(TWatchAppearance& A, int) {
    SetLookFont(A.AMPMFont(), "MS Sans Serif", 10, {}, TColor(0xA00000));
    A.SetAMPMFrame(apRoundRect);
    A.StoreAMPMColors(clNone, clNone);
    A.SetBorderColor(TColor(0xFFD5D5));
    A.SetBackgroundColor(TColor(0xFFD5D5));
    A.SetBackgroundColorTo(TColor(0xA00000));
    A.SetBackgroundGradient(wgRadial);
    // As in EmeraldLook, the hour font colour copies the background set a few lines above.
    SetLookFont(A.HourFont(), "MS Sans Serif", 8, {}, A.BackgroundColor());
    HourHand(A, TColor(0xA00000));
    A.SetMinutePointer(TColor(0xA00000));
    A.SetMinutePointerShadow(clBtnShadow);
    A.SetShape(wsRoundRect);
    A.SetPointerStyle(psPointer);
}

// A single background colour: BackgroundColorTo is set to clNone, as BlackWhiteLook and SportsLook
// also do.
void BlackLook(TWatchAppearance& A, int) {
    SetLookFont(A.AMPMFont(), "MS Sans Serif", 0, {}, clNone);
    A.SetBackgroundColor(TColor(0x202020));
    A.SetBackgroundColorTo(clNone);
    A.SetBorderColor(TColor(0x000000));
    A.SetCenterPointColor(TColor(0xFFFFFF));
    A.SetCenterPointBorderColor(TColor(0xFFFFFF));
    A.SetCenterPointOuterBorderColor(TColor(0xFFFFFF));
    A.SetHourColor(TColor(0x585858));
    A.SetMinuteColor(TColor(0x585858));
    A.SetMinuteMarkLength(4);
    SetLookFont(A.HourFont(), "Century Gothic", 11, {}, TColor(0xFFFFFF));
    HourHand(A, TColor(0xFFFFFF));
    A.SetMinutePointer(TColor(0xFFFFFF));
    A.SetMinutePointerShadow(clBtnShadow);
}

// Leaves the AM/PM font as ResetDefaults set it, as SuperNovaLook, SportsLook and SmoothLook also
// do.
void BlackWhiteLook(TWatchAppearance& A, int) {
    A.SetBackgroundColor(TColor(0xFFFFFF));
    A.SetBackgroundColorTo(clNone);
    A.SetBorderColor(TColor(0x000000));
    A.SetBorderWidth(8);
    A.SetCenterPointColor(TColor(0x000000));
    A.SetCenterPointSize(8);
    A.SetCenterPointBorderColor(TColor(0x000000));
    A.SetCenterPointOuterBorderColor(TColor(0x000000));
    A.SetHourColor(TColor(0x585858));
    SetLookFont(A.HourFont(), "Century Gothic", 14, {fsBold}, TColor(0x000000));
    HourHand(A, TColor(0x000000));
    A.SetMinutePointer(TColor(0x000000));
    A.SetMinutePointerShadow(clBtnShadow);
    A.SetMinuteMarkLength(4);
    A.SetSecondPointer(TColor(0x000080));
    A.SetPointerStyle(psPointer);
    A.SetTickMarks(tmQuartHours);
}

void GrayLook(TWatchAppearance& A, int) {
    SetLookFont(A.AMPMFont(), "MS Sans Serif", 10, {}, clNone);
    A.SetBackgroundColor(TColor(0xD1D1D1));
    A.SetBackgroundColorTo(TColor(0x6C6C6C));
    A.SetBackgroundGradient(wgRadial);
    A.SetBorderColor(TColor(0x454545));
    A.SetCenterPointBorderColor(TColor(0x454545));
    A.SetCenterPointColor(TColor(0x000000));
    A.SetCenterPointOuterBorderColor(clNone);
    A.SetHourColor(TColor(0x000000));
    A.SetMinuteColor(TColor(0x808080));
    SetLookFont(A.HourFont(), "Comic Sans MS", 8, {}, clNone);
    A.SetHourPointer(TColor(0x4E4E4E));
    A.SetMinutePointer(TColor(0x4E4E4E));
    A.SetHourPointerSize(1);
    A.SetMinutePointerSize(1);
    A.SetHourPointerShadow(clNone);
    A.SetMinutePointerShadow(clNone);
    A.SetSecondPointer(TColor(0x0000FF));
}

// One of the two looks that use Short, scaling the mark lengths to the shorter side: for Short =
// 100 the hour marks get Rnd(22.2) = 22 and the minute marks 100 / 3 = 33 by integer division.
void SuperNovaLook(TWatchAppearance& A, int Short) {
    A.SetBackgroundColorTo(TColor(0xD1D3D3));
    A.SetBorderColor(clNone);
    A.SetCenterPointOuterBorderColor(TColor(0x000000));
    A.SetCenterPointSize(10);
    A.SetHourMarkLength(Byte(Rnd(Short / 4.5)));
    A.SetMinuteMarkLength(Byte(Short / 3));
    HourHand(A, TColor(0x000000), 4);
    A.SetMinuteColor(TColor(0x808080));
    A.SetMinutePointer(TColor(0x000000));
}

void SportsLook(TWatchAppearance& A, int Short) {
    A.SetBackgroundColor(TColor(0x000000));
    A.SetBackgroundColorTo(clNone);
    A.SetBorderColor(TColor(0x000000));
    A.SetBorderWidth(1);
    A.SetCenterPointColor(TColor(0x191919));
    // The centre point scales with the shorter side: for Short = 72 it gets Rnd(72 / 3.6) = 20.
    A.SetCenterPointSize(Byte(Rnd(Short / 3.6)));
    A.SetCenterPointBorderColor(TColor(0xFF0000));
    A.SetCenterPointOuterBorderColor(TColor(0x000000));
    A.SetHourColor(TColor(0xABB0B1));
    A.SetMinuteColor(TColor(0x808080));
    A.SetMinuteMarkLength(1);
    SetLookFont(A.HourFont(), "Times New Roman", 9, {}, TColor(0x797979));
    A.SetHourPointer(TColor(0x0000FF));
    A.SetMinutePointer(TColor(0x00FFFF));
    A.SetHourPointerSize(2);
    A.SetMinutePointerSize(2);
    A.SetHourPointerShadow(clNone);
    A.SetMinutePointerShadow(clNone);
    A.SetSecondPointer(TColor(0x188BFE));
    A.SetTickMarks(tmQuartHours);
}

// Shares SportsLook's marks, hour font and pointer sizes, but has its own colours, a fixed centre
// size of 6 and coloured pointer shadows where SportsLook has clNone.
void SmoothLook(TWatchAppearance& A, int) {
    A.SetBackgroundColor(TColor(0xFFFFFF));
    A.SetBackgroundColorTo(TColor(0xABB0B1));
    A.SetBorderColor(TColor(0x585858));
    A.SetBorderWidth(1);
    A.SetCenterPointColor(TColor(0xFFFFFF));
    A.SetCenterPointSize(6);
    A.SetCenterPointBorderColor(TColor(0x000000));
    A.SetCenterPointOuterBorderColor(TColor(0x4A4A4A));
    A.SetHourColor(TColor(0xABB0B1));
    A.SetMinuteColor(TColor(0x808080));
    A.SetMinuteMarkLength(1);
    SetLookFont(A.HourFont(), "Times New Roman", 9, {}, TColor(0x797979));
    A.SetHourPointer(TColor(0x4A4A4A));
    A.SetMinutePointer(TColor(0x4A4A4A));
    A.SetHourPointerSize(2);
    A.SetMinutePointerSize(2);
    A.SetHourPointerShadow(TColor(0xB2B2B2));
    A.SetMinutePointerShadow(TColor(0xB2B2B2));
    A.SetSecondPointer(TColor(0x4A4A4A));
    A.SetTickMarks(tmQuartHours);
}

// A preset's look, applied over the defaults; Short is the control's shorter
// side, by which the sized presets scale their marks.
struct TWatchPreset {
    // Called by SetStyle after ResetDefaults, with min(Width, Height) as Short.
    void (*ApplyLook)(TWatchAppearance& A, int Short);
    int ShowAMPM, ShowNumbers;  // -1: the preset leaves the flag as it is
    // When true, SetStyle switches animation on with factor 10; only the wsClassic row sets it.
    bool RestartsAnimation;
};

// Indexed by TWatchStyle.
const TWatchPreset WatchPresets[] = {
    /* wsClassic */ {ClassicLook, 1, 1, true},
    /* wsTower */ {TowerLook, -1, 0, false},
    /* wsFluorescent */ {FluorescentLook, 0, 0, false},
    /* wsEmerald */ {EmeraldLook, 0, 0, false},
    /* wsBlueStar */ {BlueStarLook, 1, 1, false},
    /* wsFuchsia */ {FuchsiaLook, 0, 0, false},
    /* wsBlack */ {BlackLook, 0, 1, false},
    /* wsBlackWhite */ {BlackWhiteLook, 0, 1, false},
    /* wsGray */ {GrayLook, 1, 1, false},
    /* wsSuperNova */ {SuperNovaLook, 0, 0, false},
    /* wsSports */ {SportsLook, 0, 1, false},
    /* wsSmooth */ {SmoothLook, 0, 1, false},
};
// SetStyle indexes this table by TWatchStyle without a check, so the rows have to follow the enum
// order.
static_assert(sizeof(WatchPresets) / sizeof(WatchPresets[0]) == wsSmooth + 1);
}  // namespace

// Resets the outer centre border and both font colours first, even for tsCustom, then paints one
// table row over the current appearance; it does not call ResetDefaults, so sizes, shape and fonts
// keep their values.
void ApplyWatchTones(TWatchAppearance& A, TGPKStyle AStyle) {
    A.SetCenterPointOuterBorderColor(TColor(0x000000));
    A.HourFont().SetColor(TColor(0x000000));
    A.AMPMFont().SetColor(TColor(0x000000));
    // tsCustom stops after those resets, so its all-clNone row is never applied.
    if (AStyle == tsCustom) return;
    const TWatchTones& T = WatchTones[AStyle];
    A.StoreAMPMColors(T.AMPMBorder, T.AMPMFill);
    A.SetBackgroundColor(T.Background);
    A.SetBackgroundColorTo(T.BackgroundTo);
    A.SetBorderColor(T.Border);
    A.SetCenterPointBorderColor(T.Ring);
    A.SetCenterPointColor(T.Center);
    A.SetHourColor(T.Hands);
    A.SetMinuteColor(T.Hands);
    A.SetHourPointer(T.Hands);
    A.SetMinutePointer(T.Hands);
    A.SetSecondPointer(T.SecondHand);
    A.SetHourPointerShadow(T.Shadows);
    A.SetMinutePointerShadow(T.Shadows);
    // Only this style colours the AM/PM and hour fonts with its border colour; all other styles
    // keep the font colours set at the top.
    if (AStyle == tsOffice2007Obsidian) {
        A.AMPMFont().SetColor(T.Border);
        A.HourFont().SetColor(T.Border);
    }
}

void TExWatch::SetComponentStyle(TGPKStyle AStyle) { ApplyWatchTones(*FAppearance, AStyle); }

void TExWatch::SetStyle(TWatchStyle Value) {
    // Picking the current style again does nothing, so it never wipes changes made to the
    // appearance since.
    if (FStyle == Value) return;
    FStyle = Value;
    const TWatchPreset& P = WatchPresets[Value];
    // Clearing to defaults first lets each look state only what differs, and nothing from the
    // previous preset carries over.
    FAppearance->ResetDefaults();
    // For a 120 x 90 control the look receives 90 as Short.
    P.ApplyLook(*FAppearance, std::min(Width(), Height()));
    if (P.RestartsAnimation) {
        FAnimation = true;
        FAnimationFactor = 10;
    }
    // A -1 in the row leaves the flag alone; 0 or 1 goes through the setter, after the look has
    // been applied.
    if (P.ShowAMPM >= 0) SetShowAMPM(P.ShowAMPM != 0);
    if (P.ShowNumbers >= 0) SetShowNumbers(P.ShowNumbers != 0);
    Invalidate();
}
