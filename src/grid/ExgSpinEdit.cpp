/*
 * A masked edit with an embedded pair of repeating arrow buttons that steps an integer, float,
 * date or time value shown as its text. TExTimerSpeedButton repeats its Click on a timer while the
 * left button is held, and tells its parent TExgSpinButton of each press. The pair lays out its
 * two buttons, moves keyboard focus to its focus control and routes each click to OnUpClick or
 * OnDownClick. TExgSpinEdit owns one pair, sends its clicks to Step, clamps values through the
 * Check functions and filters typed keys in IsValidChar. The value getters parse the current text
 * each time, and the setters write it back.
 */
#include "grid/ExgSpinEdit.h"

#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"
#include "framework/Themes.h"
#include "framework/Windows.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Locale routines
// ---------------------------------------------------------------------------
int PosFrom(const String& Sub, const String& S, int Offset) {
    // Offset is a 0-based start index, but the result is 1-based, with 0 for no match.
    if (Offset < 0) Offset = 0;
    // An empty Sub or an Offset at or past the end gives 0, the same as no match.
    if (Sub.empty() || Offset >= int(S.size())) return 0;
    // Passing a previous result as Offset starts just past that match: in "12/05/2024" with "/",
    // offset 0 gives 3 (index 2), and offset 3 searches from index 3 and gives 6.
    const auto p = S.find(Sub, size_t(Offset));
    return p == String::npos ? 0 : int(p) + 1;
}

TDateTime IncYears(int Years, TDateTime Date) {
    // Whole months keep the day within the month: 29 February + 1 year is 28 February.
    return IncMonth(Date, Years * 12);
}

// Measures "Wg" on a 1 x 1 bitmap, first in a default font and then in Font, and adds a quarter of
// the smaller height as leading: system 16 and own 20 give 20 + 4 = 24.
int EditTextHeight(const TFont& Font) {
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas().SetFont(TFont());
    const int sys = probe.Canvas().TextHeight(u"Wg");
    probe.Canvas().SetFont(Font);
    const int own = probe.Canvas().TextHeight(u"Wg");
    return own + std::min(sys, own) / 4;
}

namespace {

// The built-in arrows of the button pair: a 7 x 4 triangle on the button face.
void DrawArrowGlyph(TBitmap& Glyph, bool Up) {
    // Row r is drawn from x = r to 7 - r, one pixel narrower at each side per row; Up puts the
    // widest row at y = 3, so the point faces up.
    Glyph.SetSize(7, 4);
    TCanvas& c = Glyph.Canvas();
    c.Brush().SetStyle(bsSolid);
    // The fuchsia background becomes the transparent colour below, so only the black rows show on
    // the button face.
    c.Brush().SetColor(clFuchsia);
    c.FillRect(Rect(0, 0, 7, 4));
    c.Pen().SetColor(clBlack);
    for (int row = 0; row < 4; ++row) {
        const int y = Up ? 3 - row : row;
        c.MoveTo(row, y);
        c.LineTo(7 - row, y);
    }
    Glyph.SetTransparentColor(clFuchsia);
    Glyph.SetTransparent(true);
}

// Pressed wins over hot; a state colour of clNone falls back to the next one, and finally to
// Normal.
TColor Pick(TColor Normal, TColor Hot, TColor Down, bool IsHot, bool IsDown) {
    if (IsDown && Down != clNone) return Down;
    if (IsHot && Hot != clNone) return Hot;
    return Normal;
}

}  // namespace

// ---------------------------------------------------------------------------
// TExTimerSpeedButton
// ---------------------------------------------------------------------------
TExTimerSpeedButton::TExTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

TExTimerSpeedButton::~TExTimerSpeedButton() = default;

void TExTimerSpeedButton::SetButtonDirection(TButtonDirection Value) {
    if (FButtonDirection == Value) return;
    FButtonDirection = Value;
    Invalidate();
}

void TExTimerSpeedButton::SetFocusRect(bool Value) {
    if (FFocusRect == Value) return;
    FFocusRect = Value;
    Invalidate();
}

// Unlike the other setters there is no equality check, so each call repaints.
void TExTimerSpeedButton::SetIsWinXP(bool Value) {
    FIsWinXP = Value;
    Invalidate();
}

// Repaints the whole parent, not only this button, whenever a parent exists.
void TExTimerSpeedButton::RepaintParent() {
    if (Parent()) Parent()->Invalidate();
}

// FHeld is set only for the left button on an enabled button; the pair, when it is the parent,
// then moves focus.
void TExTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && Enabled()) {
        FHeld = true;
        if (auto* pair = dynamic_cast<TExgSpinButton*>(Parent())) pair->BtnMouseDown(this);
    }
    if (FAllowTimer && FHeld) {
        if (!FRepeatTimer) {
            // The timer is created on the first press and reused afterwards; its OnTimer calls
            // TimerExpired on this button.
            FRepeatTimer = std::make_unique<TTimer>(nullptr);
            FRepeatTimer->OnTimer = [this](TObject* Sender) { TimerExpired(Sender); };
        }
        // The first repeat waits longer, so that a single click stays one step.
        FRepeatTimer->SetInterval(400);
        FRepeatTimer->SetEnabled(true);
    }
    RepaintParent();
}

void TExTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) FHeld = false;
    // Any button's release stops the repeat, not only the left one.
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    RepaintParent();
}

void TExTimerSpeedButton::TimerExpired(TObject*) {
    // The interval is shortened before the FHeld check, so every tick after the first waits 100
    // ms.
    FRepeatTimer->SetInterval(100);
    if (!FHeld) return;
    try {
        Click();
    } catch (...) {
        // A throwing Click stops the timer so the failing click is not repeated, and the exception
        // still propagates.
        FRepeatTimer->SetEnabled(false);
        throw;
    }
}

void TExTimerSpeedButton::CMMouseEnter(TMessage& Message) {
    TSpeedButton::CMMouseEnter(Message);
    // FHasMouse drives the hot colour and the hot theme state in Paint.
    FHasMouse = true;
    Invalidate();
}

void TExTimerSpeedButton::CMMouseLeave(TMessage& Message) {
    TSpeedButton::CMMouseLeave(Message);
    FHasMouse = false;
    Invalidate();
}

void TExTimerSpeedButton::Paint() {
    TCanvas& c = Canvas();
    const TRect r = ClientRect();
    // Three ways of painting come first: a flat face and triangle when the pair sets ButtonColor,
    // the theme's spin part, and a scroll frame control for left and right; an up or down button
    // without either falls back to its glyph.
    auto* pair = dynamic_cast<TExgSpinButton*>(Parent());
    if (pair && pair->ButtonColor != clNone) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(Pick(pair->ButtonColor, pair->ButtonColorHot, pair->ButtonColorDown, FHasMouse, FHeld));
        c.FillRect(r);
        std::vector<TPoint> tri;
        switch (FButtonDirection) {
            // The triangle points are fixed pixel positions and do not scale with the button size.
            case bdLeft: tri = {{5, 5}, {3, 7}, {5, 9}}; break;
            case bdRight: tri = {{3, 5}, {5, 7}, {3, 9}}; break;
            case bdUp: tri = {{4, 4}, {8, 4}, {6, 2}}; break;
            case bdDown: tri = {{4, 2}, {8, 2}, {6, 4}}; break;
        }
        c.Pen().SetColor(clBlack);
        c.Brush().SetColor(clBlack);
        c.Polygon(tri);
        return;
    }
    if (FIsWinXP && IsThemeActive()) {
        HTHEME theme = OpenThemeData(this, u"spin");
        if (theme) {
            // Indexed by the numeric value of FButtonDirection, so this table and that enum's
            // order must agree: left maps to the horizontal down part, right to the horizontal up
            // part.
            static const int Part[] = {SPNP_DOWNHORZ, SPNP_UPHORZ, SPNP_UP, SPNP_DOWN};
            // The up and down states share their numbers in the theme's tables.
            const int state = !Enabled() ? UPS_DISABLED : FHeld ? UPS_PRESSED : FHasMouse ? UPS_HOT : UPS_NORMAL;
            DrawThemeBackground(theme, c, Part[FButtonDirection], state, r);
            // The theme handle is opened and closed on each paint.
            CloseThemeData(theme);
            return;
        }
    }
    if (FButtonDirection == bdLeft || FButtonDirection == bdRight) {
        TRect a = r;
        unsigned state = FButtonDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
        if (FHeld) state |= DFCS_PUSHED;
        if (Flat()) state |= DFCS_FLAT;
        c.DrawFrameControl(a, DFC_SCROLL, state);
        return;
    }
    TSpeedButton::Paint();
}

// ---------------------------------------------------------------------------
// TExgSpinButton
// ---------------------------------------------------------------------------
TExgSpinButton::TExgSpinButton(TComponent* AOwner) : TCustomControl(AOwner) {
    // The pair holds only its two buttons and paints its whole area itself.
    FControlStyle.Exclude(csAcceptsControls);
    FControlStyle.Exclude(csSetCaption);
    FControlStyle.Include(csOpaque);
    FIsWinXP = IsThemeActive();
    // Each button is parented to the pair, which is what its dynamic_cast of Parent() relies on;
    // BtnClick tells up from down by Sender.
    auto make = [this](TButtonDirection Dir) {
        auto* b = new TExTimerSpeedButton(this);
        b->SetParent(this);
        b->SetVisible(true);
        b->SetEnabled(true);
        b->SetButtonDirection(Dir);
        b->SetIsWinXP(FIsWinXP);
        b->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
        DrawArrowGlyph(b->Glyph(), Dir == bdUp);
        return b;
    };
    FUpButton = make(bdUp);
    FDownButton = make(bdDown);
    // The focus rectangle starts on the up button.
    FFocusedButton = FUpButton;
    FWidth = 15;
    FHeight = 25;
    // SetBounds runs AdjustSize, which can lay out the buttons only now that both exist.
    SetBounds(0, 0, 15, 25);
}

// Unregisters the free notification on the focus control.
TExgSpinButton::~TExgSpinButton() { SetFocusControl(nullptr); }

void TExgSpinButton::AdjustSize(int& W, int& H) {
    // Until both buttons exist there is nothing to lay out, and W and H pass through unchanged.
    if (!FUpButton || !FDownButton) return;
    if (FDirection == spVertical) {
        W = std::max(W, 15);
        // With H = 25, half is 12: up takes rows 0 to 11, down starts at 11 with height 14, so the
        // two overlap by one pixel.
        const int half = H / 2;
        FUpButton->SetBounds(0, 0, W, half);
        FDownButton->SetBounds(0, half - 1, W, H - half + 1);
    } else {
        W = std::max(W, 20);
        // With W = 20, half is 10: down takes x 0 to 9, up starts at 11 with width 9, leaving a
        // one-pixel gap.
        const int half = W / 2;
        FDownButton->SetBounds(0, 0, half, H);
        FUpButton->SetBounds(half + 1, 0, W - half - 1, H);
    }
}

void TExgSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    AdjustSize(AWidth, AHeight);
    // W and H are already raised to the minimum width, so the control itself is never narrower
    // than its buttons' layout.
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TExgSpinButton::SetDirection(TSpinDirection Value) {
    if (FDirection == Value) return;
    FDirection = Value;
    if (HandleAllocated()) RecreateWnd();
    // Horizontally, up becomes right and down becomes left; SetBounds afterwards re-splits the
    // buttons at the new width.
    if (Value == spHorizontal) {
        FUpButton->SetButtonDirection(bdRight);
        FDownButton->SetButtonDirection(bdLeft);
        SetWidth(20);
    } else {
        FUpButton->SetButtonDirection(bdUp);
        FDownButton->SetButtonDirection(bdDown);
        SetWidth(15);
    }
    SetBounds(Left(), Top(), Width(), Height());
}

void TExgSpinButton::SetFocusControl(TWinControl* Value) {
    if (FFocusControl == Value) return;
    // The free notification lets Notification clear FFocusControl if that control is destroyed;
    // the old one is unregistered first.
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TExgSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TExgSpinButton::SetUpGlyph(const TBitmap* Value) {
    // A null or empty bitmap restores the built-in arrow with a single glyph.
    if (Value && !Value->Empty()) FUpButton->Glyph().Assign(Value);
    else DrawArrowGlyph(FUpButton->Glyph(), true), FUpButton->SetNumGlyphs(1);
    FUpButton->Invalidate();
}

void TExgSpinButton::SetDownGlyph(const TBitmap* Value) {
    if (Value && !Value->Empty()) FDownButton->Glyph().Assign(Value);
    else DrawArrowGlyph(FDownButton->Glyph(), false), FDownButton->SetNumGlyphs(1);
    FDownButton->Invalidate();
}

void TExgSpinButton::SetIsWinXP(bool Value) {
    FIsWinXP = Value;
    FUpButton->SetIsWinXP(Value);
    FDownButton->SetIsWinXP(Value);
}

void TExgSpinButton::BtnMouseDown(TExTimerSpeedButton* Sender) {
    // The focus rectangle follows the pressed button only when the pair can take focus; keyboard
    // focus goes to the focus control, or to the pair without one.
    if (TabStop() && CanFocus()) SetFocusBtn(Sender);
    TWinControl* target = FFocusControl ? FFocusControl : this;
    if (!target->Focused() && target->CanFocus()) target->SetFocus();
}

void TExgSpinButton::BtnClick(TObject* Sender) {
    // Reached from mouse clicks, timer repeats and the arrow and space keys alike.
    if (Sender == FUpButton) {
        if (OnUpClick) OnUpClick(this);
    } else if (Sender == FDownButton) {
        if (OnDownClick) OnDownClick(this);
    }
}

void TExgSpinButton::SetFocusBtn(TExTimerSpeedButton* Btn) {
    if (!Btn || Btn == FFocusedButton) return;
    // The old button's rectangle is hidden at once; the new one shows only while the pair has
    // focus, otherwise CMEnter shows it later.
    FFocusedButton->SetFocusRect(false);
    FFocusedButton = Btn;
    if (Focused()) FFocusedButton->SetFocusRect(true);
}

void TExgSpinButton::KeyDown(Word& Key, TShiftState Shift) {
    switch (Key) {
        case VK_UP:
            SetFocusBtn(FUpButton);
            FUpButton->Click();
            break;
        case VK_DOWN:
            SetFocusBtn(FDownButton);
            FDownButton->Click();
            break;
        case VK_SPACE: FFocusedButton->Click(); break;
        default: TCustomControl::KeyDown(Key, Shift); break;
    }
}

// Asking for the arrow keys keeps dialog navigation from taking them before KeyDown.
void TExgSpinButton::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TExgSpinButton::CMEnter(TMessage& Message) {
    TCustomControl::CMEnter(Message);
    FFocusedButton->SetFocusRect(true);
}

void TExgSpinButton::CMExit(TMessage& Message) {
    TCustomControl::CMExit(Message);
    FFocusedButton->SetFocusRect(false);
}

// ---------------------------------------------------------------------------
// TExgSpinEdit: life and layout
// ---------------------------------------------------------------------------
TExgSpinEdit::TExgSpinEdit(TComponent* AOwner) : TMaskEdit(AOwner) {
    // The pair's focus control is this edit, so pressing a button focuses the edit, and its clicks
    // step the value.
    FButton = new TExgSpinButton(this);
    FButton->SetBounds(0, 0, 15, 17);
    FButton->SetVisible(true);
    FButton->SetParent(this);
    FButton->SetFocusControl(this);
    FButton->OnUpClick = [this](TObject* Sender) { UpClick(Sender); };
    FButton->OnDownClick = [this](TObject* Sender) { DownClick(Sender); };
    // "0" is the initial text; DateValue reads it as the current time.
    SetText(u"0");
    FControlStyle.Exclude(csSetCaption);
}

TExgSpinEdit::~TExgSpinEdit() = default;

void TExgSpinEdit::CreateWnd() {
    TMaskEdit::CreateWnd();
    // EM_SETRECTNP needs a window, so the text rectangle is set again after each creation.
    SetEditRect();
}

void TExgSpinEdit::SetEditRect() {
    if (!HandleAllocated()) return;
    const int m = 0;  // a bordered edit keeps its text against the border
    // The right edge stops 2 pixels before the button: a client width of 100 and a 15-pixel button
    // give 83.
    TRect r = Rect(m, m, ClientWidth() - FButton->Width() - m - 2, ClientHeight() + 1);
    Perform(EM_SETRECTNP, 0, LPARAM(&r));
}

void TExgSpinEdit::WMSize(TWMSize& Message) {
    TMaskEdit::WMSize(Message);
    // The text with its leading, and the single border.
    const int minHeight = EditTextHeight(Font()) + 4 * 1 + 2;
    if (Height() < minHeight) {
        // Growing returns without placing the button or the text rectangle for this message.
        SetHeight(minHeight);
        return;
    }
    const int d = 5;
    // The button sits d pixels in from the right edge and is d pixels shorter than the edit.
    FButton->SetBounds(Width() - FButton->Width() - d, 0, FButton->Width(), Height() - d);
    SetEditRect();
}

void TExgSpinEdit::Nudge() {
    // Re-runs the layout through a size change.
    SetWidth(Width() + 1);
    // The net width is unchanged.
    SetWidth(Width() - 1);
}

void TExgSpinEdit::SetDirection(TSpinDirection Value) {
    // The pair's direction change resets its width to 20 or 15, so the edit lays out again.
    FButton->SetDirection(Value);
    Nudge();
}

void TExgSpinEdit::SetEditAlign(TEditAlign Value) {
    if (FEditAlign == Value) return;
    FEditAlign = Value;
    // The alignment takes effect only through recreating the window.
    if (HandleAllocated()) RecreateWnd();
}

void TExgSpinEdit::SetSpinFlat(bool Value) {
    FSpinFlat = Value;
    FButton->UpButton()->SetFlat(Value);
    FButton->DownButton()->SetFlat(Value);
    Nudge();
}

void TExgSpinEdit::SetSpinTransparent(bool Value) {
    FSpinTransparent = Value;
    Nudge();
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------
int TExgSpinEdit::CheckValue(int V) const {
    // Equal limits mean no limit; min and max make reversed limits work too: limits 10 and 1 clamp
    // 20 to 10.
    if (FMinValue == FMaxValue) return V;
    return std::clamp(V, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

double TExgSpinEdit::CheckFloatValue(double V) const {
    // Equal limits mean no limit; a value on a limit returns that limit.
    if (FMinFloatValue == FMaxFloatValue) return V;
    if (V <= FMinFloatValue) return FMinFloatValue;
    if (V >= FMaxFloatValue) return FMaxFloatValue;
    return V;
}

TDateTime TExgSpinEdit::CheckDateValue(TDateTime V) const {
    // Time values are clamped by these same date limits in SetTimeValue and CMExit.
    if (FMinDateValue == FMaxDateValue) return V;
    if (V <= FMinDateValue) return FMinDateValue;
    if (V >= FMaxDateValue) return FMaxDateValue;
    return V;
}

void TExgSpinEdit::ShowText(const String& S, bool KeepCaret) {
    const int caret = SelStart();
    SetText(S);
    // The caret keeps its index, cut to the new text's length.
    if (KeepCaret) SetSelStart(std::min(caret, int(S.size())));
}

int TExgSpinEdit::Value() const {
    const String t = Trim(Text());
    if (t.empty()) return 0;
    int v = 0;
    // Blank text reads as 0, unreadable text as FMinValue.
    return TryStrToInt(t, v) ? v : FMinValue;
}

void TExgSpinEdit::SetValue(int V) {
    SetText(IntToStr(CheckValue(V)));
    // With editing disabled the whole text is selected after each change.
    if (!FEditorEnabled) SelectAll();
}

double TExgSpinEdit::FloatValue() const {
    double v = 0;
    // Unreadable text falls back to the float limit, not the integer one.
    return TryStrToFloat(Trim(Text()), v, DesktopFormatSettings()) ? v : FMinFloatValue;
}

void TExgSpinEdit::SetFloatValue(double V) {
    V = CheckFloatValue(V);
    const TFormatSettings desktop = DesktopFormatSettings();
    // Nonzero FPrecision gives that many decimals in fixed form; zero gives the shortest form;
    // both use the desktop separators that FloatValue parses with.
    SetText(FPrecision != 0 ? FloatToStrF(V, ffFixed, 15, FPrecision, desktop) : FloatToStr(V, desktop));
}

TDateTime TExgSpinEdit::DateValue() const {
    const String t = Trim(Text());
    // Blank text or "0", the constructor's text, reads as the current date and time.
    if (t.empty() || t == u"0") return Now();
    TDateTime v = 0;
    return TryStrToDate(t, v) ? v : FMinDateValue;
}

void TExgSpinEdit::SetDateValue(TDateTime V) {
    FDateValue = CheckDateValue(V);
    ShowText(DateToStr(FDateValue), true);
}

TDateTime TExgSpinEdit::TimeValue() const {
    TDateTime v = 0;
    // Unreadable text reads as 0, midnight.
    return TryStrToTime(Trim(Text()), v) ? v : 0;
}

void TExgSpinEdit::SetTimeValue(TDateTime V) {
    FTimeValue = CheckDateValue(V);
    // Without seconds the time is shown as hours and minutes only.
    ShowText(FShowSeconds ? TimeToStr(FTimeValue) : FormatDateTime(u"h:nn", FTimeValue), true);
}

void TExgSpinEdit::SetSpinType(TExgSpinType Value) {
    if (FSpinType == Value) return;
    FSpinType = Value;
    switch (Value) {
        // The getters do not depend on the type, so the current text is parsed and rewritten in
        // the new type's form: "0" becomes today's date.
        case sptNormal: SetValue(this->Value()); break;
        case sptFloat: SetFloatValue(FloatValue()); break;
        case sptDate: SetDateValue(DateValue()); break;
        case sptTime: SetTimeValue(TimeValue()); break;
    }
}

void TExgSpinEdit::SetPrecision(int Value) {
    if (FPrecision == Value) return;
    FPrecision = Value;
    // Only a float editor is reformatted at once.
    if (FSpinType == sptFloat) SetFloatValue(FloatValue());
}

// ---------------------------------------------------------------------------
// Stepping
// ---------------------------------------------------------------------------
void TExgSpinEdit::UpClick(TObject*) { IncrementValue(false); }
void TExgSpinEdit::DownClick(TObject*) { DecrementValue(false); }
void TExgSpinEdit::IncrementValue(bool Page) { Step(+1, Page); }
void TExgSpinEdit::DecrementValue(bool Page) { Step(-1, Page); }

void TExgSpinEdit::Step(int Sign, bool Page) {
    // Read-only beeps instead of stepping; Page changes only the float step.
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    switch (FSpinType) {
        // SetValue clamps the result, so stepping past a limit stops at it.
        case sptNormal: SetValue(Value() + Sign * FIncrement); break;
        case sptFloat: SetFloatValue(FloatValue() + Sign * (Page ? FIncrementFloatPage : FIncrementFloat)); break;
        case sptDate: {
            const String fmt = UpperCase(GetShortDateFormat());
            const auto m = fmt.find(u'M'), d = fmt.find(u'D');
            // The month comes first when M precedes D in the short date format: "dd/MM/yyyy" puts
            // D at 0 and M at 3, so it is not.
            FUsDates = m != String::npos && (d == String::npos || m < d);
            const String text = Text();
            const String sep(1, GetDateSeparatorChar());
            const int caret = SelStart();
            // In "12/05/2024" first is 3: a caret at 0 to 2 is the first field, below 6 the
            // second, after that the third; text without a separator is always the third.
            const int first = PosFrom(sep, text, 0);
            int field = 3;
            if (caret < first) field = 1;
            else if (caret < PosFrom(sep, text, first)) field = 2;
            // The fields in the order of the short date format.
            enum { Day, Month, Year } kind = Year;
            if (field == 1) kind = FUsDates ? Month : Day;
            else if (field == 2) kind = FUsDates ? Day : Month;
            const TDateTime v = DateValue();
            if (kind == Day) SetDateValue(IncDay(v, Sign));
            else if (kind == Month) SetDateValue(IncMonth(v, Sign));
            else SetDateValue(IncYears(Sign, v));
            break;
        }
        case sptTime: {
            const String text = Text();
            const String sep(1, GetTimeSeparatorChar());
            const int caret = SelStart();
            const int first = PosFrom(sep, text, 0);
            // The second separator is looked for only after a first one.
            const int second = first > 0 ? PosFrom(sep, text, first) : 0;
            double span;
            // Before the first separator steps hours, at or after the second (with seconds shown)
            // steps seconds, otherwise minutes; each span is a fraction of a day, 15 minutes being
            // 15/1440.
            if (caret < first) span = FIncrementHours / double(HoursPerDay);
            else if (FShowSeconds && second > 0 && caret >= second) span = FIncrementSeconds / double(SecsPerDay);
            else span = FIncrementMinutes / double(MinsPerDay);
            // A span of a day or more wraps like any other: only the time of day is shown.
            double v = Sign > 0 ? TimeValue() + span : TimeValue() + 1 - span;
            // Dropping the whole days leaves the time of day.
            v -= std::floor(v);
            SetTimeValue(v);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Keys and messages
// ---------------------------------------------------------------------------
bool TExgSpinEdit::IsValidChar(Char& Key) {
    const Char dec = GetDecimalSeparatorChar(), thou = GetThousandSeparatorChar();
    const Char tsep = GetTimeSeparatorChar(), dsep = GetDateSeparatorChar();
    // Backspace is allowed exactly when editing is enabled.
    if (Key == VK_BACK) return FEditorEnabled;
    const bool digit = Key >= u'0' && Key <= u'9';
    // The candidate set: digits, the four separators, a minus, and control characters other than
    // Return.
    bool result = Key == dec || Key == thou || Key == tsep || Key == dsep || digit || Key == u'-' ||
                  (Key < 32 && Key != VK_RETURN);
    // A time or date separator in another type's editor is refused, unless it doubles as a decimal
    // or thousand separator or sign and the editor is integer or float: "/" in a time editor is
    // refused.
    auto sharedSeparator = [&](Char Sep, TExgSpinType Own) {
        if (Key != Sep || FSpinType == Own) return;
        const bool shared = Sep == dec || Sep == thou || Sep == u'-' || Sep == u'+';
        if (!shared || (FSpinType != sptNormal && FSpinType != sptFloat)) result = false;
    };
    sharedSeparator(tsep, sptTime);
    sharedSeparator(dsep, sptDate);
    const String text = Text();
    // A minus goes only at the start, and where the text has one already, it must be inside the
    // selection being replaced.
    if (Key == u'-') {
        const bool hasMinus = text.find(u'-') != String::npos;
        if (!hasMinus) result = result && SelStart() == 0;
        else result = result && SelText().find(u'-') != String::npos && SelStart() == 0;
    }
    // The integer editor keeps only digits and minus, which also refuses control characters other
    // than backspace.
    if (FSpinType == sptNormal) result = result && (digit || Key == u'-');
    if (FSpinType == sptFloat && Key != VK_ESCAPE && Key != VK_RETURN && Key != VK_BACK) {
        if (Key == thou) result = false;
        const auto decPos = text.find(dec);
        if (Key == dec && decPos != String::npos && SelText().find(dec) == String::npos) result = false;
        // With precision 2 and text "3.14", a caret after the separator and no selection, 4 >= 1 +
        // 1 + 2 refuses the key.
        if (FPrecision > 0 && decPos != String::npos && SelStart() > int(decPos) && SelLength() == 0 &&
            int(text.size()) >= int(decPos) + 1 + FPrecision)
            result = false;
    }
    // At most two time separators, as in hours, minutes and seconds.
    if (FSpinType == sptTime && Key == tsep && std::count(text.begin(), text.end(), tsep) >= 2) result = false;
    // With editing disabled every printable character is refused.
    if (!FEditorEnabled && Key >= 32) result = false;
    return result;
}

void TExgSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
    // The stepping keys are taken here, after any derived editor saw them first.
    switch (Key) {
        // Each stepping key is zeroed so the base edit does not also move the caret.
        case VK_PRIOR: IncrementValue(true); Key = 0; return;
        case VK_NEXT: DecrementValue(true); Key = 0; return;
        case VK_UP: IncrementValue(false); Key = 0; return;
        case VK_DOWN: DecrementValue(false); Key = 0; return;
        default: break;
    }
    if (Key == VK_RETURN && FReturnIsTab) {
        Key = 0;
        // Return moves to the next control, or to the previous one with Shift held.
        if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, !Shift.Contains(ssShift), true);
        return;
    }
    // Delete is swallowed when editing is disabled.
    if (Key == VK_DELETE && !FEditorEnabled) Key = 0;
    TMaskEdit::KeyDown(Key, Shift);
}

void TExgSpinEdit::KeyPress(Char& Key) {
    // A refused key is zeroed with a beep, and only accepted keys reach the base handler.
    if (!IsValidChar(Key)) {
        Key = 0;
        MessageBeep(0);
    }
    if (Key != 0) TMaskEdit::KeyPress(Key);
}

void TExgSpinEdit::WMChar(TWMKey& Message) {
    // The keypad's decimal key (its scan code has bit 6 set) types the locale's separator.
    const int scan = int((Message.KeyData() >> 16) & 0xFF);
    // This applies only with FExcelStyleDecimalSeparator set; the scan code is bits 16 to 23 of
    // KeyData.
    if (FExcelStyleDecimalSeparator && Message.CharCode() == u'.' && (scan & 0x40))
        Message.SetCharCode(GetDecimalSeparatorChar());
    TMaskEdit::WMChar(Message);
}

void TExgSpinEdit::Dispatch(TMessage& Message) {
    // Paste and cut are swallowed, not passed on, when the text may not change.
    if ((Message.Msg == WM_PASTE || Message.Msg == WM_CUT) && (!FEditorEnabled || ReadOnly())) return;
    TMaskEdit::Dispatch(Message);
}

void TExgSpinEdit::CMEnter(TMessage& Message) {
    // AutoSelect selects all except while the left button is down, so a click can place the caret;
    // a disabled editor always selects all.
    if ((AutoSelect() && GetKeyState(VK_LBUTTON) >= 0) || !FEditorEnabled) SelectAll();
    TMaskEdit::CMEnter(Message);
}

void TExgSpinEdit::CMExit(TMessage& Message) {
    // Clamped before the exit handlers run, so that they read the value shown.
    switch (FSpinType) {
        case sptNormal:
            // The text is rewritten only when out of range, so an in-range entry such as "007"
            // stays as typed.
            if (CheckValue(Value()) != Value()) SetValue(Value());
            break;
        case sptFloat:
            if (CheckFloatValue(FloatValue()) != FloatValue()) SetFloatValue(FloatValue());
            break;
        case sptDate:
            if (CheckDateValue(DateValue()) != DateValue()) SetDateValue(DateValue());
            break;
        case sptTime:
            // Time is clamped by the date limits, as in SetTimeValue.
            if (CheckDateValue(TimeValue()) != TimeValue()) SetTimeValue(TimeValue());
            break;
    }
    TMaskEdit::CMExit(Message);
}
