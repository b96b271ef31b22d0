/*
 * Maps numbered window handles to TWinControl objects and routes messages through each control. A
 * call to Perform goes to DeliverMessage, then to the style hook or the control's WindowProc, then
 * WndProc, Dispatch, a handler, and finally DefaultHandler, where a native Qt action pushed by
 * PerformWithNative may run. TControl keeps geometry, inherited font, colour, hint and bidi
 * settings, and mouse and click state. TWinControl adds a Qt widget that is created on the first
 * call to Handle(), the child and tab lists, alignment and anchors, and keyboard routing through
 * the CN_ and CM_DIALOG messages. TCustomControl paints into a back buffer that PaintHostWidget
 * copies onto the widget. File-level globals hold the capture and hover controls, the stack of
 * native frames, the guard depth, the per-handle caret counts, the cursor widget and the paint
 * failures already reported.
 */
#include "framework/Controls.h"
#include "framework/ActnList.h"

#include "framework/Controls_p.h"
#include "framework/Forms.h"
#include "framework/Graphics_p.h"
#include "framework/Menus.h"
#include "framework/QtApp_p.h"
#include "framework/Threads.h"
#include "framework/Windows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------
namespace {
// Controls with this bit in their stored style stay top-level: their widget is not reparented into
// the parent's widget, Showing() follows the widget, and a visible one is raised.
constexpr Cardinal kPopupStyle = 0x80000000;  // WS_POPUP
// Guards Registry and NextHandle; RegisterHandle, UnregisterHandle and FindControl each hold it
// while they touch them.
std::mutex RegistryMutex;
// An entry lives from the TWinControl constructor to its destructor, so FindControl(handle)
// returning null is how paint and message code learns that a call just freed the control.
std::unordered_map<HWND, TWinControl*> Registry;
// Handles begin at 0x1000 and step by 4 (0x1000, 0x1004, ...). Nothing here reuses them, so a
// freed control's handle stays unknown to FindControl.
HWND NextHandle = 0x1000;
// Qt dynamic property set on a control's widget, holding the control's address as an integer;
// AttachWidget sets it, DestroyWnd clears it and ControlOfWidget reads it.
const char* const ControlProperty = "configurator.control";

// Control that receives the mouse while a button is held. It is set by SetMouseCapture and
// SetCapture and cleared by ReleaseCapture, WMCancelMode and ForgetControl.
TControl* CaptureControl = nullptr;
// Control the mouse is over, kept by UpdateMouseControl so that it can send leave to the old
// control and enter to the new one.
TControl* MouseControl = nullptr;

// Records c under the next free handle and returns that handle, e.g. 0x1000 on the first call and
// 0x1004 on the second.
HWND RegisterHandle(TWinControl* c) {
    std::lock_guard lock(RegistryMutex);
    HWND h = NextHandle;
    NextHandle += 4;
    Registry[h] = c;
    return h;
}

// After this, FindControl(h) returns null, so later lookups treat the control as gone.
void UnregisterHandle(HWND h) {
    std::lock_guard lock(RegistryMutex);
    Registry.erase(h);
}

// The native default waiting for its message, innermost first.
struct NativeFrame {
    // RunNativeDefault matches a frame on both the control and the address of the exact message
    // object, so a handler that copies the message and passes the copy on never triggers the
    // native action.
    TWinControl* Control;
    TMessage* Message;
    // Points at the caller's function and is valid only for the duration of that PerformWithNative
    // call.
    const std::function<void()>* Action;
    // Set before the action runs, so a second DefaultHandler call during the same delivery does
    // not run it again; PerformWithNative returns it.
    bool Done;
    // The enclosing frame. Nested deliveries form a stack whose top is CurrentNative.
    NativeFrame* Outer;
};
NativeFrame* CurrentNative = nullptr;
// Number of native actions running at once; it is above zero only inside one.
int NativeDeliveryDepth = 0;

}  // namespace

// Looks the handle up under the lock and returns null for 0, unknown or unregistered handles.
TWinControl* FindControl(HWND Handle) {
    std::lock_guard lock(RegistryMutex);
    auto it = Registry.find(Handle);
    return it == Registry.end() ? nullptr : it->second;
}

// Pushes a frame holding Native and delivers Message through the normal pipeline. Native runs only
// if some handler reaches TWinControl::DefaultHandler for this same message. The frame is popped
// on return and on exception, so the stack never keeps a pointer to this dead local. A false
// result means handlers consumed the message without the native default.
bool PerformWithNative(TWinControl* Control, TMessage& Message, const std::function<void()>& Native) {
    NativeFrame frame{Control, &Message, &Native, false, CurrentNative};
    CurrentNative = &frame;
    try {
        DeliverMessage(Control, Message);
    } catch (...) {
        CurrentNative = frame.Outer;
        throw;
    }
    CurrentNative = frame.Outer;
    return frame.Done;
}

bool InNativeDelivery() { return NativeDeliveryDepth > 0; }

namespace {
// Searches the frames from the innermost outwards. The first frame for this control and message
// runs its action at most once. It returns true on a match even when the action already ran, so
// DefaultHandler does not then also run its emulated defaults. The depth counter is restored if
// the action throws.
bool RunNativeDefault(TWinControl* Control, TMessage& Message) {
    for (NativeFrame* f = CurrentNative; f; f = f->Outer) {
        if (f->Control == Control && f->Message == &Message) {
            if (!f->Done) {
                f->Done = true;
                ++NativeDeliveryDepth;
                try {
                    (*f->Action)();
                } catch (...) {
                    --NativeDeliveryDepth;
                    throw;
                }
                --NativeDeliveryDepth;
            }
            return true;
        }
    }
    return false;
}
}  // namespace

// Climbs the Qt parents to the nearest widget that carries the control property. It stops with
// null at a non-widget object or at a window boundary, so a widget inside another top-level window
// never maps to a control outside it.
TWinControl* ControlOfWidget(const QObject* W) {
    for (const QObject* o = W; o; o = o->parent()) {
        if (!o->isWidgetType()) return nullptr;
        QVariant v = o->property(ControlProperty);
        if (v.isValid()) return reinterpret_cast<TWinControl*>(v.value<quintptr>());
        if (static_cast<const QWidget*>(o)->isWindow()) return nullptr;
    }
    return nullptr;
}

// Calls HandleNeeded first, so asking for the widget creates it, together with any parent widgets
// it needs.
QWidget* WidgetOf(TWinControl* Control) {
    Control->HandleNeeded();
    return Control->HandleImpl()->Widget.data();
}

// Several shapes are shared, e.g. crHourGlass and crSQLWait both give WaitCursor. Any cursor not
// listed, crDefault included, gives the arrow.
Qt::CursorShape ToQtCursor(TCursor Cursor) {
    switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// Does nothing before the widget exists. The font colour goes to all three text roles. The
// background roles change only for a real colour: clNone and clDefault leave the style's own
// background.
void ApplyFontAndColor(TWinControl* Control) {
    QWidget* w = Control->HandleImpl()->Widget;
    if (!w) return;
    w->setFont(ToQFont(Control->Font()));
    QPalette pal = w->palette();
    QColor text = ToQColor(Control->Font().Color());
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    if (Control->Color() != clNone && Control->Color() != clDefault) {
        QColor back = ToQColor(Control->Color());
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::Base, back);
        pal.setColor(QPalette::Button, back);
    }
    // Disabled controls look as the classic desktop draws them: grey text
    // on the button face, so that a field that takes no input shows it.
    const QColor grey = ToQColor(clGrayText), face = ToQColor(clBtnFace);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(QPalette::Disabled, role, grey);
    pal.setColor(QPalette::Disabled, QPalette::Base, face);
    pal.setColor(QPalette::Disabled, QPalette::Button, face);
    w->setPalette(pal);
}

// Binds a freshly made widget to Control. It stores the widget in the handle and tags the widget
// with the control's address first, so that ControlOfWidget and HandleAllocated work while the
// rest runs. It then moves the widget under the parent's widget (creating that one through
// WidgetOf), places it and copies enabled state, cursor, font, colour, visibility and mask. Forms
// and pop-ups keep no Qt parent.
void AttachWidget(TWinControl* Control, QWidget* Widget, bool CustomPainted) {
    TWinControlHandle* h = Control->HandleImpl();
    h->Widget = Widget;
    h->CustomPainted = CustomPainted;
    Widget->setProperty(ControlProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(Control)));
    // A 2^20-pixel square stands for "everything": PaintInvalid intersects it with the client
    // rect, so the first paint redraws the whole client area.
    h->Invalid = QRect(0, 0, 1 << 20, 1 << 20);
    // Tracking delivers moves with no button held, which hover, enter and leave handling need;
    // only the children present now get it.
    Widget->setMouseTracking(true);
    for (QWidget* child : Widget->findChildren<QWidget*>()) child->setMouseTracking(true);
    // A custom-painted widget covers every pixel from its buffer, so Qt is told not to clear the
    // background first, and it takes no keyboard focus of its own.
    if (CustomPainted) {
        Widget->setFocusPolicy(Qt::NoFocus);
        Widget->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    if (Control->Parent() && !dynamic_cast<TCustomForm*>(Control) && !(h->Style & kPopupStyle)) {
        QWidget* parentWidget = WidgetOf(Control->Parent());
        Widget->setParent(parentWidget);
    }
    PlaceWidget(Control);
    Widget->setEnabled(Control->Enabled() && !(Control->HandleImpl()->Style & 0x08000000u));
    if (Control->Cursor() != crDefault) Widget->setCursor(ToQCursor(Control->Cursor()));
    ApplyFontAndColor(Control);
    // Forms are neither shown nor hidden here; child and pop-up widgets follow Visible.
    if ((Control->Parent() || (h->Style & kPopupStyle)) && !dynamic_cast<TCustomForm*>(Control))
        Widget->setVisible(Control->Visible());
    if ((h->Style & kPopupStyle) && Control->Visible()) TopLevelRaised(Control);
    // A region stored before the widget existed takes effect now as the widget mask.
    if (h->HasRegion) Widget->setMask(h->Region);
}

// ---------------------------------------------------------------------------
// Exception boundary
// ---------------------------------------------------------------------------
void HandleCurrentException() {
    // Rethrows the active exception to sort it into std::exception or anything else, so it must be
    // called only from inside a catch block; a bare throw with none active ends the program.
    // Anything that is not a std::exception is reported with a generic message.
    try {
        throw;
    } catch (const std::exception& e) {
        Application->HandleException(e);
    } catch (...) {
        Application->HandleException(Exception(std::string_view("Unknown exception")));
    }
}

// The NMHDR lives on the stack only for the call. WM_NOTIFY to the parent comes back to this
// control as CN_NOTIFY through TWinControl::WMNotify, and a control without a parent gets
// CN_NOTIFY directly. Exceptions are reported, not propagated.
void NotifyParent(TWinControl* Control, Cardinal Code) {
    Guarded([&] {
        NMHDR header;
        header.hwndFrom = Control->Handle();
        header.code = Code;
        if (Control->Parent()) Control->Parent()->Perform(WM_NOTIFY, 0, LPARAM(&header));
        else Control->Perform(CN_NOTIFY, 0, LPARAM(&header));
    });
}

// The notification code goes in the high word of WParam (low word 0) and the sender's handle in
// LParam, which TWinControl::WMCommand uses to reflect the command back as CN_COMMAND. Handle()
// creates the widget if it is missing.
void NotifyCommand(TWinControl* Control, Word Code) {
    Guarded([&] {
        WPARAM w = MakeWParam(0, Code);
        LPARAM l = LPARAM(Control->Handle());
        if (Control->Parent()) Control->Parent()->Perform(WM_COMMAND, w, l);
        else Control->Perform(CN_COMMAND, w, l);
    });
}

namespace {
// Nesting depth of Guarded calls; InsideHandler reports whether it is above zero.
int GuardDepth = 0;
}

bool InsideHandler() { return GuardDepth > 0; }

// Runs F and swallows its exception after HandleCurrentException reports it, so event code keeps
// going after a failing handler. An exception escapes only if reporting itself throws, and the
// depth is put back first, so InsideHandler stays accurate.
void Guarded(const std::function<void()>& F) {
    ++GuardDepth;
    try {
        F();
    } catch (...) {
        try {
            HandleCurrentException();
        } catch (...) {
            --GuardDepth;
            throw;
        }
    }
    --GuardDepth;
}

// ---------------------------------------------------------------------------
// Accelerators, capture, cursor position
// ---------------------------------------------------------------------------
namespace {
// Subtracts 32 for ASCII and Latin-1 lowercase letters, e.g. u'a' (0x61) becomes 0x41. 0xF7 and
// everything else is returned unchanged.
Char UpCase(Char c) {
    if (c >= u'a' && c <= u'z') return Char(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return Char(c - 32);
    return c;
}
}  // namespace

// Only the first single '&' counts, and "&&" is a literal ampersand that is skipped. "Save &As"
// with VK 'A' or 'a' gives true, "R&&D" with 'D' gives false. A trailing '&' never matches,
// because the loop stops before the last character.
bool IsAccel(Word VK, const String& Str) {
    for (size_t i = 0; i + 1 < Str.size(); ++i) {
        if (Str[i] != u'&') continue;
        if (Str[i + 1] == u'&') {
            ++i;
            continue;
        }
        return UpCase(Str[i + 1]) == UpCase(Char(VK));
    }
    return false;
}

// Each '&' is dropped and the following character is kept as it is: "&File" becomes "File", "A&&B"
// becomes "A&B", and a lone final '&' disappears.
String StripHotkey(const String& Str) {
    String r;
    for (size_t i = 0; i < Str.size(); ++i) {
        if (Str[i] == u'&' && i + 1 < Str.size()) {
            r += Str[++i];
        } else if (Str[i] != u'&') {
            r += Str[i];
        }
    }
    return r;
}

// Prefers the position recorded from the last mouse event, which stays consistent with the event
// being handled, over Qt's live cursor position.
TPoint GetCursorPos() {
    TPoint last;
    if (LastMousePosition(last)) return last;
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

namespace {
// BeginModalInput raises it; the left-button handlers compare it before and after the native
// default to notice that a modal input began during the press.
int ModalInputs = 0;
}  // namespace

// The captured control gets WM_CANCELMODE and loses the capture, so a press or drag in progress
// does not carry on into the modal input.
void BeginModalInput() {
    ++ModalInputs;
    if (TControl* capture = CaptureControl) {
        capture->Perform(WM_CANCELMODE);
        ReleaseCapture();
    }
}

int ModalInputCount() { return ModalInputs; }

void SetCaptureControl(TControl* Control) { CaptureControl = Control; }
TControl* GetCaptureControl() { return CaptureControl; }
void ReleaseCapture() { CaptureControl = nullptr; }

// An unknown handle clears the capture, since FindControl returns null. The previous capture is
// returned as a handle: 0 when there was none or the capturing control has no window.
HWND SetCapture(HWND Handle) {
    HWND old = GetCapture();
    CaptureControl = FindControl(Handle);
    return old;
}

HWND GetCapture() {
    auto* w = dynamic_cast<TWinControl*>(CaptureControl);
    return w ? w->Handle() : 0;
}

// Null when no form is active; the form itself when it has no focused control.
TWinControl* FindFocusedControl() {
    TCustomForm* f = Screen->ActiveForm();
    if (!f) return nullptr;
    return f->FocusedControl() ? f->FocusedControl() : f;
}

// Climbs to the topmost ancestor and returns it only if it is a form, so a control under a
// parentless panel gives null. The const_cast lets callers change a form found from a const
// control.
TCustomForm* GetParentForm(const TControl* Control) {
    const TControl* c = Control;
    while (c && c->Parent()) c = c->Parent();
    return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// Called from destructors so that the capture and hover globals never keep a freed control.
void ForgetControl(TControl* Control) {
    if (CaptureControl == Control) CaptureControl = nullptr;
    if (MouseControl == Control) MouseControl = nullptr;
}

// Sends CM_MOUSELEAVE to the old control and CM_MOUSEENTER to the new one, each only when nothing
// has the capture or that control holds it. MouseControl is updated before either message, so
// handlers read the new value. Example: A holds the capture and the mouse goes from A to B, so A
// hears leave and B hears no enter.
void UpdateMouseControl(TControl* Control) {
    if (MouseControl == Control) return;
    TControl* capture = CaptureControl;
    TControl* old = MouseControl;
    MouseControl = Control;
    if (old && (!capture || old == capture)) old->Perform(CM_MOUSELEAVE);
    // MouseControl is compared again because the leave handler may have changed it through a
    // nested call; enter is then not sent for a control the mouse has already left.
    if (MouseControl && MouseControl == Control && (!capture || Control == capture)) Control->Perform(CM_MOUSEENTER);
    // The mouse has left the program's windows: a hint waiting for its pause,
    // or showing, is about a control the mouse is no longer over.
    if (!Control) Application->CancelHint();
}

// ---------------------------------------------------------------------------
// TControl
// ---------------------------------------------------------------------------
TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
    // DeliverToControl calls WindowProc. Replacing it lets code intercept a control's messages and
    // still forward them to WndProc.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // Any font change arrives as FontChanged, which ends font inheritance unless
    // CMParentFontChanged is the one assigning it.
    FFont->OnChange = [this](TObject* s) { FontChanged(s); };
}

// Order matters: Destroying first, then the action link and the global pointers are dropped, then
// the control leaves its parent and dock site. After a TWinControl destructor has already run
// RemoveControl, FParent is null here and that step is skipped.
TControl::~TControl() {
    Destroying();
    StyleHookControlGone(this);
    FActionLink.reset();
    ForgetControl(this);
    HintControlGone(this);
    if (FParent) FParent->RemoveControl(this);
    LeaveDockSite();
}

// The list changes and FParent itself are handled by RemoveControl and InsertControl. Only the
// control as its own parent is rejected.
void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

// CanResize may change AWidth and AHeight through its references and is asked only when the size
// changes. The old rect is invalidated before the fields change and the new one after, so both
// areas repaint. Moving 10,10,50,20 to 30,10,50,20 invalidates both and calls no Resize.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) return;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool sized = AWidth != FWidth || AHeight != FHeight;
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    Invalidate();
    if (sized) Resize();
}

// Records the distances to the parent's right and bottom client edges, which AlignControls keeps
// for akRight and akBottom. Example: parent client 200 wide, Left 150, Width 40 gives FAnchorRight
// 10. While the parent aligns (FAlignLevel > 0) this is skipped, so positions set by alignment do
// not change the recorded distances.
void TControl::BoundsChanged() {
    if (FParent && FParent->FAlignLevel == 0) {
        TRect pr = FParent->ClientRect();
        FAnchorRight = pr.Right - (FLeft + FWidth);
        FAnchorBottom = pr.Bottom - (FTop + FHeight);
        FAnchorsKnown = true;
        if (FAlign != alNone) FParent->Realign();
    }
}

TRect TControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
// Keeps the non-client difference: with Width 100 and ClientWidth 96, SetClientWidth(50) calls
// SetWidth(54).
void TControl::SetClientWidth(int Value) { SetWidth(Value + (FWidth - ClientWidth())); }
void TControl::SetClientHeight(int Value) { SetHeight(Value + (FHeight - ClientHeight())); }

// A windowless control's client origin is its Left and Top added to each parent's client origin;
// without a parent, Left and Top are taken as screen coordinates.
TPoint TControl::ClientOrigin() const {
    if (!FParent) return {FLeft, FTop};
    TPoint p = FParent->ClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& Point) const {
    TPoint o = ClientOrigin();
    return {Point.X + o.X, Point.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& Point) const {
    TPoint o = ClientOrigin();
    return {Point.X - o.X, Point.Y - o.Y};
}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value) return;
    FAlign = Value;
    if (FParent) FParent->Realign();
}

// AlignControls skips hidden controls, so a change of an aligned control's visibility makes the
// parent lay out again; WParam carries the new state.
void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    if (FParent && FAlign != alNone) FParent->Realign();
}

// Requires every ancestor to be showing; a windowless control with no parent is never showing.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

// ParentColor is cleared even when the value does not change, so assigning a colour always
// detaches the control from its parent's colour.
void TControl::SetColor(TColor Value) {
    FParentColor = false;
    if (FColor == Value) return;
    FColor = Value;
    Perform(CM_COLORCHANGED);
}

// Turning inheritance on pulls the parent's colour at once; turning it off keeps the current
// colour.
void TControl::SetParentColor(bool Value) {
    if (FParentColor == Value) return;
    FParentColor = Value;
    if (Value && FParent) Perform(CM_PARENTCOLORCHANGED);
}

// Swaps left and right justification; centred and other values are returned unchanged.
TAlignment ChangeBiDiModeAlignment(TAlignment Alignment) {
    switch (Alignment) {
    case taLeftJustify: return taRightJustify;
    case taRightJustify: return taLeftJustify;
    default: return Alignment;
    }
}

// Like SetColor, an explicit assignment ends inheritance of the parent's mode even when the value
// is unchanged.
void TControl::SetBiDiMode(TBiDiMode Value) {
    FParentBiDiMode = false;
    if (FBiDiMode == Value) return;
    FBiDiMode = Value;
    Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
    if (FParentBiDiMode == Value) return;
    FParentBiDiMode = Value;
    if (Value && FParent) Perform(CM_PARENTBIDIMODECHANGED);
}

// With right-to-left alignment, right-justified text becomes left and left becomes right, while
// centred is untouched. Example: Flags 0 (left) gains DT_RIGHT, Flags DT_RIGHT loses it. The
// reading-order flag is added in every case.
unsigned TControl::DrawTextBiDiModeFlags(unsigned Flags) const {
    if (UseRightToLeftAlignment()) {
        if (Flags & DT_RIGHT) Flags &= ~DT_RIGHT;
        else if (!(Flags & DT_CENTER)) Flags |= DT_RIGHT;
    }
    return Flags | DrawTextBiDiModeFlagsReadingOnly();
}

unsigned TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

void TControl::SetParentFont(bool Value) {
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (Value && FParent) Perform(CM_PARENTFONTCHANGED);
}

// CMParentFontChanged sets FInFontChange while it assigns the parent's font, so only other changes
// make the font the control's own.
void TControl::FontChanged(TObject*) {
    if (!FInFontChange) FParentFont = false;
    Perform(CM_FONTCHANGED);
}

String TControl::Text() const { return FText; }

void TControl::SetText(const String& Value) {
    if (FText == Value) return;
    FText = Value;
    Perform(CM_TEXTCHANGED);
}

// Only a window control has children to tell; hidden children of a windowless control do not
// exist.
void TControl::SetShowHint(bool Value) {
    FParentShowHint = false;
    if (FShowHint == Value) return;
    FShowHint = Value;
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
    if (FParentShowHint == Value) return;
    FParentShowHint = Value;
    if (Value && FParent) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

// FreeNotification makes the menu's destruction call Notification, which clears FPopupMenu so it
// never points at a freed menu.
void TControl::SetPopupMenu(TPopupMenu* Value) {
    FPopupMenu = Value;
    if (Value) FreeNotification(Value);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// Invalidates the control's rect in the parent's client coordinates; a parentless or hidden
// control invalidates nothing.
void TControl::Invalidate() {
    if (!FParent || !FVisible) return;
    InvalidateClient(FParent, QRect(FLeft, FTop, FWidth, FHeight));
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

// A windowless control has no widget of its own, so flushing the parent's pending paint is what
// shows its changes.
void TControl::Update() {
    if (FParent) FParent->Update();
}

// The end of FControls is painted last and found first by ControlAtPos, which walks it backwards;
// the widget, if any, is raised to match.
void TControl::BringToFront() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) w->HandleImpl()->Widget->raise();
    Invalidate();
}

// The mirror of BringToFront: first in FControls, painted first and found last, and the widget is
// lowered.
void TControl::SendToBack() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) w->HandleImpl()->Widget->lower();
    Invalidate();
}

// Delivers synchronously through the full pipeline, style hook included, and returns whatever
// Result the handlers left.
LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    DeliverMessage(this, m);
    return m.Result;
}

namespace {
// Hooks that see every message before TControl::WndProc dispatches it, each kept with its id.
std::vector<std::pair<int, TCallWndProcHook>> CallWndProcHooks;
int NextHookId = 1;
}  // namespace

// Ids start at 1 and only grow, so each returned id names one hook for UnhookCallWndProc.
int SetCallWndProcHook(TCallWndProcHook Hook) {
    CallWndProcHooks.emplace_back(NextHookId, std::move(Hook));
    return NextHookId++;
}

// Removes the hook with this id; an unknown id changes nothing.
void UnhookCallWndProc(int Id) {
    CallWndProcHooks.erase(std::remove_if(CallWndProcHooks.begin(), CallWndProcHooks.end(),
                                          [Id](const auto& h) { return h.first == Id; }),
                           CallWndProcHooks.end());
}

void DeliverMessage(TControl* Control, TMessage& Message) {
    // A style hook that takes the message keeps it from the control entirely.
    if (RouteToStyleHook(Control, Message)) return;
    DeliverToControl(Control, Message);
}

void DeliverToControl(TControl* Control, TMessage& Message) {
    // An empty WindowProc falls back to calling WndProc directly.
    if (Control->WindowProc) Control->WindowProc(Message);
    else Control->WndProc(Message);
}

void TControl::SetStyleElements(TStyleElements Value) {
    if (FStyleElements == Value) return;
    FStyleElements = Value;
    Perform(CM_STYLECHANGED);
}

void TControl::WndProc(TMessage& Message) {
    if (!CallWndProcHooks.empty())
        for (auto& [id, hook] : std::vector<std::pair<int, TCallWndProcHook>>(CallWndProcHooks)) hook(this, Message);
    // Mouse messages feed the hint timing and key messages let a hint be cancelled, before the
    // control's own handling.
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) Application->HintMouseMessage(this, Message);
    else if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) Application->IsHintMsg(Message);
    // A left press on an automatic drag source begins a drag instead of a click.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic && !Dragging()) {
        // The press never reaches Dispatch, so no mouse-down, capture or click happens on an
        // automatic drag source.
        BeginDrag(false);
        return;
    }
    Dispatch(Message);
}

// Maps each message number to its handler; unknown numbers go to DefaultHandler. Visibility and
// text changes are also passed on to the host dock site after the control's own handler.
void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: { TWMMouse m(Message); WMLButtonDown(m); break; }
    case WM_LBUTTONUP: { TWMMouse m(Message); WMLButtonUp(m); break; }
    case WM_LBUTTONDBLCLK: { TWMMouse m(Message); WMLButtonDblClk(m); break; }
    case WM_RBUTTONDOWN: { TWMMouse m(Message); WMRButtonDown(m); break; }
    case WM_RBUTTONUP: { TWMMouse m(Message); WMRButtonUp(m); break; }
    case WM_RBUTTONDBLCLK: { TWMMouse m(Message); WMRButtonDblClk(m); break; }
    case WM_MBUTTONDOWN: { TWMMouse m(Message); WMMButtonDown(m); break; }
    case WM_MBUTTONUP: { TWMMouse m(Message); WMMButtonUp(m); break; }
    case WM_MBUTTONDBLCLK: { TWMMouse m(Message); WMMButtonDblClk(m); break; }
    case WM_MOUSEMOVE: { TWMMouse m(Message); WMMouseMove(m); break; }
    case WM_MOUSEWHEEL: { TWMMouseWheel m(Message); WMMouseWheel(m); break; }
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case WM_GESTURE: WMGesture(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_DRAG: CMDrag(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_MOUSEWHEEL: CMMouseWheel(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(Message);
        NotifyHostDockSite(Message);
        break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_TEXTCHANGED:
        CMTextChanged(Message);
        NotifyHostDockSite(Message);
        break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); break;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); break;
    case CM_HINTSHOW: CMHintShow(Message); break;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); break;
    case CM_DIALOGKEY: { TWMKey m(Message); CMDialogKey(m); break; }
    case CM_DIALOGCHAR: { TWMKey m(Message); CMDialogChar(m); break; }
    case CM_FOCUSCHANGED: CMFocusChanged(Message); break;
    case CM_CURSORCHANGED: CMCursorChanged(Message); break;
    default: DefaultHandler(Message); break;
    }
}

// A windowless control has no native behaviour, so its default does nothing; TWinControl replaces
// this.
void TControl::DefaultHandler(TMessage& Message) {}

bool TControl::MouseCapture() const { return CaptureControl == this; }

void TControl::SetMouseCapture(bool Value) {
    if (Value) CaptureControl = this;
    else if (CaptureControl == this) CaptureControl = nullptr;
}

// OnClick takes precedence: the action is executed only when no OnClick is assigned.
void TControl::Click() {
    if (OnClick) OnClick(this);
    else if (FActionLink) FActionLink->Execute(this);
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Null drops the link. The link is made lazily through the virtual CreateActionLink, then pointed
// at the action.
void TControl::SetAction(TBasicAction* Value) {
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) FActionLink = CreateActionLink();
    FActionLink->SetAction(Value);
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

// Only TCustomAction senders are applied. The caption is copied only when linked; hint, enabled
// and visible always are.
void TControl::ActionChange(TObject* Sender) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    if (FActionLink && FActionLink->IsCaptionLinked()) SetCaption(action->Caption());
    SetHint(action->Hint());
    SetEnabled(action->Enabled());
    SetVisible(action->Visible());
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// OnMouseWheel is asked first. If it does not handle the event, the sign picks the direction:
// delta -120 asks DoMouseWheelDown and +120 asks DoMouseWheelUp; a delta of 0 asks neither.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    if (!handled && WheelDelta != 0)
        handled = WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// The handler may change NewWidth and NewHeight through its references or veto the resize by
// clearing the flag.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
    bool resize = true;
    if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
    return resize;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
    if (OnGesture) OnGesture(this, EventInfo, Handled);
}

void TControl::Changed() {}

// Shift combines the keys held, read from the message, with the extra state the caller passes,
// e.g. ssDouble for double-clicks; csNoStdEvents suppresses the event.
void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift) {
    if (!FControlStyle.Contains(csNoStdEvents))
        MouseDown(Button, KeysToShiftState(Message.Keys()) + Shift, Message.XPos(), Message.YPos());
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button) {
    if (!FControlStyle.Contains(csNoStdEvents))
        MouseUp(Button, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

namespace {
// A press anywhere in the program, in this form or in another window (a
// pop-up that never takes the focus, another form), ends the mode (a drag,
// an open list) of the control that has the focus.
void SendCancelMode(TControl* Sender) {
    // Uses the active form's focused control. If no form is active it falls back to the focused
    // control of the sender's form. The sender itself is never cancelled, and a null sender means
    // the focused control always is.
    TWinControl* focused = FindFocusedControl();
    if (!focused) {
        TCustomForm* f = GetParentForm(Sender);
        focused = f ? f->FocusedControl() : nullptr;
    }
    if (focused && focused != Sender) focused->Perform(WM_CANCELMODE);
}
}  // namespace

// Order: cancel the mode of other controls, run the native default (which may move focus), stop if
// a modal input began meanwhile, then capture, remember the press for Click, and raise
// OnMouseDown.
void TControl::WMLButtonDown(TWMMouse& Message) {
    SendCancelMode(this);
    const int modal = ModalInputCount();
    DefaultHandler(Message.Message);
    // The press moved the focus, and the control left refused it with a
    // message: the release went to the message, so this press holds nothing.
    if (ModalInputCount() != modal) return;
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    DoMouseDown(Message, mbLeft, {});
}

// The capture ends on release. Click fires only for a press remembered by WMLButtonDown and a
// release inside the client rect, so dragging off the control before releasing cancels the click.
// OnMouseUp follows in either case.
void TControl::WMLButtonUp(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
        FControlState.Exclude(csClicked);
        if (PtInRect(ClientRect(), {Message.XPos(), Message.YPos()})) Click();
    }
    DoMouseUp(Message, mbLeft);
}

// A double-click raises DblClick instead of marking the press, so the release that follows
// produces no Click.
void TControl::WMLButtonDblClk(TWMMouse& Message) {
    SendCancelMode(this);
    const int modal = ModalInputCount();
    DefaultHandler(Message.Message);
    if (ModalInputCount() != modal) return;
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (FControlStyle.Contains(csClickEvents)) DblClick();
    DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDown(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseDown(Message, mbRight, {});
}

// The context menu is requested after OnMouseUp, using the release point converted to screen
// coordinates.
void TControl::WMRButtonUp(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseUp(Message, mbRight);
    // The release of the right button asks for the context menu.
    SendContextMenu(this, ClientToScreen({Message.XPos(), Message.YPos()}));
}

void TControl::WMContextMenu(TMessage& Message) {
    // A non-zero Result means a handler, possibly a child's, already showed a menu.
    if (Message.Result != 0) return;
    // LParam holds signed 16-bit screen coordinates; 0xFFFF in both halves gives (-1, -1), a
    // request from the keyboard. That pair is passed to OnContextPopup unchanged, while a real
    // point is converted to client coordinates.
    TPoint p{SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())};
    const bool keyboard = p.X == -1 && p.Y == -1;
    bool handled = false;
    DoContextPopup(keyboard ? p : ScreenToClient(p), handled);
    if (handled) {
        Message.Result = 1;
        return;
    }
    if (FPopupMenu && FPopupMenu->AutoPopup) {
        // With a null sender, the focused control always gets WM_CANCELMODE before the menu opens.
        SendCancelMode(nullptr);
        FPopupMenu->PopupComponent = this;
        // A keyboard request has no point, so the menu opens at the control's client origin.
        if (keyboard) p = ClientToScreen({0, 0});
        FPopupMenu->Popup(p.X, p.Y);
        Message.Result = 1;
        return;
    }
    // Each ancestor in turn gets the same screen coordinates until one of them sets a non-zero
    // Result.
    DefaultHandler(Message);
    // Nobody here wants it: the parent may have a menu.
    if (Message.Result == 0 && FParent) Message.Result = FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
}

void TControl::WMGesture(TMessage& Message) {
    bool handled = false;
    // A message without gesture information counts as unhandled and goes to the default.
    if (const TGestureEventInfo* info = GestureInfoOf(Message)) DoGesture(*info, handled);
    if (handled) Message.Result = 1;
    else DefaultHandler(Message);
}

void TControl::WMRButtonDblClk(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseDown(Message, mbRight, {ssDouble});
}

void TControl::WMMButtonDown(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseDown(Message, mbMiddle, {});
}

void TControl::WMMButtonUp(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseUp(Message, mbMiddle);
}

void TControl::WMMButtonDblClk(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    DoMouseDown(Message, mbMiddle, {ssDouble});
}

void TControl::WMMouseMove(TWMMouse& Message) {
    DefaultHandler(Message.Message);
    if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

// Result 1 reports the wheel as handled; otherwise the native default (for example scrolling)
// runs.
void TControl::WMMouseWheel(TWMMouseWheel& Message) {
    TShiftState shift = KeysToShiftState(Message.Keys());
    if (DoMouseWheel(shift, Message.WheelDelta(), {Message.XPos(), Message.YPos()})) Message.Result = 1;
    else DefaultHandler(Message.Message);
}

// Only the capturing control drops its capture and pressed state; the message then reaches the
// default.
void TControl::WMCancelMode(TMessage& Message) {
    if (MouseCapture()) {
        SetMouseCapture(false);
        if (FControlState.Contains(csLButtonDown)) FControlState.Exclude(csLButtonDown);
    }
    DefaultHandler(Message);
}

void TControl::CMMouseEnter(TMessage& Message) {
    if (OnMouseEnter) OnMouseEnter(this);
    DefaultHandler(Message);
}

void TControl::CMMouseLeave(TMessage& Message) {
    if (OnMouseLeave) OnMouseLeave(this);
    DefaultHandler(Message);
}

void TControl::CMMouseWheel(TMessage& Message) { DefaultHandler(Message); }
void TControl::CMEnabledChanged(TMessage& Message) { Invalidate(); }
// Invalidates the rect directly, because Invalidate() returns early for a control that has just
// become hidden, which would leave it drawn. It acts only once the parent's widget exists.
void TControl::CMVisibleChanged(TMessage& Message) {
    if (FParent && FParent->HandleAllocated() && FParent->HandleImpl()->Widget)
        InvalidateClient(FParent, QRect(FLeft, FTop, FWidth, FHeight));
}
void TControl::CMFontChanged(TMessage& Message) { Invalidate(); }
void TControl::CMColorChanged(TMessage& Message) { Invalidate(); }
void TControl::CMTextChanged(TMessage& Message) { Invalidate(); }

// Assign fires the font's OnChange, which reaches FontChanged and CM_FONTCHANGED. FInFontChange
// keeps that path from clearing FParentFont, and the flag is set true again afterwards.
void TControl::CMParentFontChanged(TMessage& Message) {
    if (FParentFont && FParent) {
        FInFontChange = true;
        FFont->Assign(&FParent->Font());
        FInFontChange = false;
        FParentFont = true;
    }
}

// The colour is copied into FColor directly, not through SetColor, which would end inheritance.
// CM_COLORCHANGED is sent only when the colour really differs.
void TControl::CMParentColorChanged(TMessage& Message) {
    if (FParentColor && FParent) {
        TColor c = FParent->Color();
        if (c != FColor) {
            FColor = c;
            Perform(CM_COLORCHANGED);
        }
        FParentColor = true;
    }
}

// Copies the parent's ShowHint without sending anything further, so grandchildren are not told
// here.
void TControl::CMParentShowHintChanged(TMessage& Message) {
    if (FParentShowHint && FParent) {
        FShowHint = FParent->ShowHint();
        FParentShowHint = true;
    }
}

void TControl::CMBiDiModeChanged(TMessage& Message) { Invalidate(); }

// Adopts the parent's mode without ending inheritance and sends CM_BIDIMODECHANGED only when it
// changed.
void TControl::CMParentBiDiModeChanged(TMessage& Message) {
    if (FParentBiDiMode && FParent) {
        if (FParent->BiDiMode() != FBiDiMode) {
            FBiDiMode = FParent->BiDiMode();
            Perform(CM_BIDIMODECHANGED);
        }
        FParentBiDiMode = true;
    }
}

void TControl::CMHintShow(TMessage& Message) { DefaultHandler(Message); }
void TControl::CMSysColorChange(TMessage& Message) { DefaultHandler(Message); }
void TControl::CMDialogKey(TCMDialogKey& Message) { DefaultHandler(Message.Message); }
void TControl::CMDialogChar(TCMDialogChar& Message) { DefaultHandler(Message.Message); }
void TControl::CMFocusChanged(TMessage& Message) { DefaultHandler(Message); }
void TControl::CMCursorChanged(TMessage& Message) { DefaultHandler(Message); }

// Renders the control into a temporary bitmap the size of the control and draws that at X, Y on
// Canvas.
void TControl::PaintTo(TCanvas& Canvas, int X, int Y) {
    TBitmap bmp;
    RenderControlToBitmap(this, bmp);
    Canvas.Draw(X, Y, bmp);
}

// ---------------------------------------------------------------------------
// TWinControl
// ---------------------------------------------------------------------------
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FHandleImpl(std::make_unique<TWinControlHandle>()) {
    EnsureControlLayer();
    FHandleImpl->Control = this;
    // The handle is registered at construction, before any widget exists, so Handle() can return
    // the same number whether or not the widget was created later.
    FHandleImpl->Handle = RegisterHandle(this);
    // The brush starts in the control's colour and CMColorChanged keeps it so.
    FBrush.SetColor(FColor);
}

TWinControl::~TWinControl() {
    // Children are freed last-first, each removed from the lists before delete, so a child's
    // destructor finds no parent. The handle is unregistered before the widget goes, so
    // FindControl returns null to paint code that called into this destructor.
    Destroying();
    // Clients docked here stay where they are, with no site.
    for (TControl* c : FDockClients) c->FHostDockSite = nullptr;
    // The docked clients keep no pointer to this site once it is gone.
    FDockClients.clear();
    // Out of the parent's lists while still a window control (tab order, focus).
    if (FParent) FParent->RemoveControl(this);
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        RemoveControl(c);
        delete c;
    }
    ForgetControl(this);
    KillTimer(FHandleImpl->Handle, ~std::uintptr_t(0));  // all of this window's timers
    // After this, FindControl and every lookup by handle treat this control as freed.
    UnregisterHandle(FHandleImpl->Handle);
    DestroyWnd();
}

// Creates the widget on first use: parameters are computed and applied, CreateWnd builds and
// attaches the widget, InitializeWnd runs, and children already listed are moved under it.
// WidgetOf creates each child's widget, so taking one handle builds the whole window subtree. The
// registered handle is returned even if no widget was made.
HWND TWinControl::Handle() {
    if (!FHandleImpl->Widget) {
        CreateParams(FCreateParams);
        ApplyCreateParams(this, FCreateParams);
        CreateWnd();
        if (FHandleImpl->Widget) {
            InitializeWnd();
            // Loops over a copy, because creating a child's widget may change the tab list.
            for (TWinControl* c : std::vector<TWinControl*>(FTabList)) {
                QWidget* cw = WidgetOf(c);
                // Pop-up children keep no Qt parent, and children already under this widget are
                // left as they are.
                if (cw->parentWidget() != FHandleImpl->Widget && !(c->HandleImpl()->Style & kPopupStyle)) {
                    cw->setParent(FHandleImpl->Widget);
                    PlaceWidget(c);
                    cw->setVisible(c->Visible());
                }
            }
            // Keep the stacking order of the children.
            for (TControl* c : FControls)
                if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleImpl()->Widget) w->HandleImpl()->Widget->raise();
        }
    }
    return FHandleImpl->Handle;
}

bool TWinControl::HandleAllocated() const { return FHandleImpl->Widget != nullptr; }

// Once a widget exists the caption is read through Text(), otherwise from FText. WS_TABSTOP
// mirrors TabStop, and the three bidi extended styles are cleared and then set again from the
// current mode, so a change of mode leaves no stale bits.
void TWinControl::CreateParams(TCreateParams& Params) {
    Params.Caption = HandleAllocated() ? Text() : FText;
    Params.Style = (FHandleImpl->Style & ~WS_TABSTOP) | (FTabStop ? WS_TABSTOP : 0);
    Params.ExStyle = FHandleImpl->ExStyle & ~(WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR);
    AddBiDiModeExStyle(Params.ExStyle);
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
}

// A plain widget fills its background from the palette that ApplyFontAndColor sets; it is not
// custom-painted.
void TWinControl::CreateWnd() {
    auto* w = new THostWidget<QWidget>(this);
    w->setAutoFillBackground(true);
    AttachWidget(this, w, false);
}

// Made on first request and deleted in DestroyWnd, so Qt connections made with it as their context
// end when the control's widget goes.
QObject* ContextOf(TWinControl* Control) {
    TWinControlHandle* h = Control->HandleImpl();
    if (!h->Context) h->Context = new QObject;
    return h->Context;
}

// The handle's pointer is cleared first, so HandleAllocated is false while the widget is torn
// down. Clearing the property stops ControlOfWidget from mapping the widget to this control.
// deleteLater defers the deletion to Qt's event loop, which lets this run from inside one of the
// widget's own events. The context object is deleted even when there is no widget.
void TWinControl::DestroyWnd() {
    delete FHandleImpl->Context;
    FHandleImpl->Context = nullptr;
    QWidget* w = FHandleImpl->Widget;
    FHandleImpl->Widget = nullptr;
    if (!w) return;
    w->setProperty(ControlProperty, QVariant());
    if (auto* host = dynamic_cast<IHostWidget*>(w)) host->Detach();
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// Does not build a new widget: it applies fresh parameters to the existing one, invalidates the
// client area and reports a new position. Without a widget it does nothing.
void TWinControl::RecreateWnd() {
    if (!HandleAllocated()) return;
    CreateParams(FCreateParams);
    ApplyCreateParams(this, FCreateParams);
    InvalidateClient(this, QRect());
    // A window made anew is placed anew: whatever follows its place hears it.
    Perform(WM_WINDOWPOSCHANGED);
}

// The WS_TABSTOP bit reported follows the TabStop property, not the stored bit. Unknown handles
// and other indexes give 0.
LPARAM GetWindowLong(HWND Handle, int Index) {
    TWinControl* c = FindControl(Handle);
    if (!c) return 0;
    if (Index == GWL_EXSTYLE) return LPARAM(c->HandleImpl()->ExStyle);
    if (Index == GWL_STYLE) return LPARAM((c->HandleImpl()->Style & ~WS_TABSTOP) | (c->TabStop() ? WS_TABSTOP : 0));
    return 0;
}

// Returns the old value as GetWindowLong reports it. Indexes other than the two style ones are
// only read. After storing, ApplyWindowStyles brings the widget in line and an existing widget is
// repainted.
LPARAM SetWindowLong(HWND Handle, int Index, LPARAM Value) {
    TWinControl* c = FindControl(Handle);
    if (!c) return 0;
    LPARAM old = GetWindowLong(Handle, Index);
    // Frame and scroll bar styles take effect with SetWindowPos(SWP_FRAMECHANGED), as they always did.
    if (Index == GWL_EXSTYLE) c->HandleImpl()->ExStyle = Cardinal(Value);
    else if (Index == GWL_STYLE) c->HandleImpl()->Style = Cardinal(Value);
    else return old;
    ApplyWindowStyles(c);
    if (c->HandleAllocated()) c->HandleImpl()->Widget->update();
    return old;
}

// Out-of-range indexes throw EListError naming the index, e.g. "List index out of bounds (5)".
TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount())
        throw EListError(S("List index out of bounds (") + Utf8ToString(std::to_string(Index)) + u")");
    return FControls[size_t(Index)];
}

// Ignores null and a control that is already a child; removing a control from its old parent is
// left to SetParent. Window controls join the end of the tab order. If either side already has a
// widget, WidgetOf creates the other, so the child's widget ends up under this one. Inherited
// settings are pulled, anchor distances are measured from the current client rect and aligned
// controls trigger a layout.
void TWinControl::InsertControl(TControl* AControl) {
    if (!AControl || AControl->FParent == this) return;
    AControl->FParent = this;
    FControls.push_back(AControl);
    auto* win = dynamic_cast<TWinControl*>(AControl);
    if (win) {
        FTabList.push_back(win);
        if (win->HandleAllocated() || HandleAllocated()) {
            QWidget* pw = WidgetOf(this);
            QWidget* cw = WidgetOf(win);
            if (cw->parentWidget() != pw && !(win->HandleImpl()->Style & kPopupStyle)) cw->setParent(pw);
            PlaceWidget(win);
            cw->setVisible(win->Visible());
        }
    }
    if (AControl->FParentFont) AControl->Perform(CM_PARENTFONTCHANGED);
    if (AControl->FParentColor) AControl->Perform(CM_PARENTCOLORCHANGED);
    if (AControl->FParentShowHint) AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (AControl->FParentBiDiMode) AControl->Perform(CM_PARENTBIDIMODECHANGED);
    TRect pr = ClientRect();
    AControl->FAnchorRight = pr.Right - (AControl->FLeft + AControl->FWidth);
    AControl->FAnchorBottom = pr.Bottom - (AControl->FTop + AControl->FHeight);
    AControl->FAnchorsKnown = true;
    if (AControl->FAlign != alNone) Realign();
    AControl->Invalidate();
}

// Invalidates while the control still has its parent, so its old area repaints. If the form's
// active or focused control is the removed one or inside it, that pointer is cleared, so the form
// never keeps a control that has left. The widget is hidden and unparented so it stops drawing
// inside this one. FParent is cleared last.
void TWinControl::RemoveControl(TControl* AControl) {
    if (!AControl || AControl->FParent != this) return;
    AControl->Invalidate();
    if (TCustomForm* form = GetParentForm(this)) {
        auto* win = dynamic_cast<TWinControl*>(AControl);
        if (win) {
            if (form->FActiveControl && (form->FActiveControl == win || win->ContainsControl(form->FActiveControl)))
                form->FActiveControl = nullptr;
            if (form->FFocusedControl && (form->FFocusedControl == win || win->ContainsControl(form->FFocusedControl)))
                form->FFocusedControl = nullptr;
        }
    }
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), win), FTabList.end());
        if (win->HandleAllocated() && win->HandleImpl()->Widget->parentWidget()) {
            win->HandleImpl()->Widget->hide();
            win->HandleImpl()->Widget->setParent(nullptr);
        }
    }
    AControl->FParent = nullptr;
    if (AControl->FAlign != alNone) Realign();
}

// The control itself counts as contained; null gives false.
bool TWinControl::ContainsControl(const TControl* Control) const {
    for (const TControl* c = Control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const {
    // Walks from the top of the stacking order down, so the topmost hit wins; Pos is in client
    // coordinates, as BoundsRect is.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        bool isWin = dynamic_cast<TWinControl*>(c) != nullptr;
        if ((AllowWinControls || !isWin) && c->Visible() && (AllowDisabled || c->Enabled()) &&
            PtInRect(c->BoundsRect(), Pos))
            return c;
    }
    return nullptr;
}

// Goes to each child over a copy of the list, since handlers may add or remove children. The first
// child to set a non-zero Result stops the loop, which is how one child claims a dialog key or an
// accelerator.
void TWinControl::Broadcast(TMessage& Message) {
    for (TControl* c : std::vector<TControl*>(FControls)) {
        DeliverMessage(c, Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(Cardinal Msg) {
    TMessage m;
    m.Msg = Msg;
    Broadcast(m);
}

void TWinControl::SetTabStop(bool Value) {
    if (FTabStop == Value) return;
    FTabStop = Value;
    Perform(CM_TABSTOPCHANGED);
}

// Position in the parent's tab list; -1 with no parent or for a control not in it.
int TWinControl::TabOrder() const {
    if (!FParent) return -1;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

// The control is taken out and put back at the clamped index: with three siblings, SetTabOrder(99)
// puts it last (index 2) and -5 puts it first.
void TWinControl::SetTabOrder(int Value) {
    if (!FParent) return;
    auto& list = FParent->FTabList;
    int cur = TabOrder();
    if (cur < 0) return;
    list.erase(list.begin() + cur);
    Value = std::clamp(Value, 0, int(list.size()));
    list.insert(list.begin() + Value, this);
}

// Depth-first, each child followed by its own descendants: A with children A1 and A2, then B,
// gives A, A1, A2, B.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

// Walks the flattened tab order in a circle from CurControl. If CurControl is not listed, the walk
// starts at the last index going forward or at 0 going backward, so the first step wraps to the
// other end. Example: n = 3, forward, not found: start 2, then 0, 1, 2 are tried. The walk ends
// after one full turn, so CurControl itself can be returned when it is the only candidate.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = int(list.size());
    auto found = std::find(list.begin(), list.end(), CurControl);
    int start = found == list.end() ? (GoForward ? n - 1 : 0) : int(found - list.begin());
    int i = start;
    do {
        if (GoForward) {
            if (++i == n) i = 0;
        } else {
            if (i == 0) i = n;
            --i;
        }
        TWinControl* c = list[size_t(i)];
        if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // When tab stops are ignored, only direct children are candidates.
    TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
    if (next) next->SetFocus();
}

void TWinControl::SelectFirst() {
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    // Falls back to any focusable control when none has a tab stop.
    if (!first) first = FindNextControl(nullptr, true, false, false);
    if (first) first->SetFocus();
}

// Focus goes through the form's FocusControl so the form tracks it. A form, or a control with no
// form, focuses its widget directly if it has one.
void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this) form->FocusControl(this);
    else if (HandleAllocated()) FHandleImpl->Widget->setFocus(Qt::OtherFocusReason);
}

// Inside a form, focused means the form is active and names this control; a control without a form
// asks its widget.
bool TWinControl::Focused() const {
    TCustomForm* form = GetParentForm(this);
    if (form) return form->Active() && form->FocusedControl() == this;
    return HandleAllocated() && FHandleImpl->Widget->hasFocus();
}

// Every control from this one up to its form must be visible and enabled; without a form nothing
// can take focus.
bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
        if (c == form) break;
    }
    return true;
}

bool TWinControl::Showing() const {
    // A pop-up's showing state follows its own widget, not its parent chain.
    if (FHandleImpl->Style & kPopupStyle) return FVisible && HandleAllocated() && FHandleImpl->Widget->isVisible();
    return FVisible && FParent && FParent->Showing();
}

void TWinControl::EnableAlign() {
    // Only a level above zero is lowered, and reaching zero lays the children out once.
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

// The level above zero blocks re-entry: moving children calls BoundsChanged, whose Realign calls
// return at once and whose anchor recording is skipped. The level is restored if a handler throws.
void TWinControl::Realign() {
    if (FAlignLevel > 0) return;
    ++FAlignLevel;
    TRect r = ClientRect();
    try {
        AlignControls(nullptr, r);
    } catch (...) {
        --FAlignLevel;
        throw;
    }
    --FAlignLevel;
}

// Rect shrinks as each edge is used: top, bottom, left and right controls in turn, then client
// controls fill what remains. Example: client 300x200, a top panel 30 high, a left panel 50 wide
// and a client control give (0,0,300,30), (0,30,50,170) and (50,30,250,170).
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    auto place = [&](TAlign align) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Visible() && c->Align() == align) list.push_back(c);
        // Within one alignment, controls take their places in their current order on screen;
        // stable_sort keeps the FControls order for ties.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case alTop: return a->Top() < b->Top();
            // Ordered by bottom edge, lowest first, so the lowest control takes the very bottom
            // strip.
            case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft: return a->Left() < b->Left();
            case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
            default: return false;
            }
        });
        for (TControl* c : list) {
            int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
            switch (align) {
            case alTop: c->SetBounds(Rect.Left, Rect.Top, w, c->Height()); Rect.Top += c->Height(); break;
            case alBottom: c->SetBounds(Rect.Left, Rect.Bottom - c->Height(), w, c->Height()); Rect.Bottom -= c->Height(); break;
            case alLeft: c->SetBounds(Rect.Left, Rect.Top, c->Width(), h); Rect.Left += c->Width(); break;
            case alRight: c->SetBounds(Rect.Right - c->Width(), Rect.Top, c->Width(), h); Rect.Right -= c->Width(); break;
            // Every client-aligned control gets the same remaining rect; Rect is not reduced for
            // them.
            case alClient: c->SetBounds(Rect.Left, Rect.Top, w, h); break;
            default: break;
            }
        }
    };
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
    // Anchored controls keep their distance to the right and bottom edges.
    TRect pr = ClientRect();
    for (TControl* c : FControls) {
        // Controls that were never inserted or measured have no recorded distances and are left in
        // place.
        if (c->Align() != alNone || !c->FAnchorsKnown) continue;
        TAnchors a = c->Anchors();
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        // Example: the parent's client width becomes 250 with FAnchorRight 10, Left 150, Width 40.
        // Left and right anchors make the width 250-10-150 = 90; a right anchor alone moves Left
        // to 250-10-40 = 200.
        if (a.Contains(akRight)) {
            if (a.Contains(akLeft)) w = pr.Right - c->FAnchorRight - l;
            else l = pr.Right - c->FAnchorRight - w;
        }
        if (a.Contains(akBottom)) {
            if (a.Contains(akTop)) h = pr.Bottom - c->FAnchorBottom - t;
            else t = pr.Bottom - c->FAnchorBottom - h;
        }
        // SetBounds runs only on a real change, and its BoundsChanged leaves the recorded
        // distances alone because the level is raised.
        if (l != c->Left() || t != c->Top() || w != c->Width() || h != c->Height()) c->SetBounds(l, t, w, h);
    }
}

void TWinControl::Invalidate() {
    // Checked here too: a grid filled before its form shows asks once per cell.
    if (FHandleImpl->Widget && !WholeInvalidHeld(FHandleImpl.get(), true)) InvalidateClient(this, QRect());
}

void TWinControl::Repaint() {
    // Paints synchronously with QWidget::repaint instead of waiting for the event loop; without a
    // widget nothing happens.
    if (!HandleAllocated()) return;
    InvalidateClient(this, QRect());
    FHandleImpl->Widget->repaint();
}

void TWinControl::Update() {
    // A control without a widget has nothing pending to paint.
    if (HandleAllocated()) UpdateWindow(FHandleImpl->Handle);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
        // A window the person sized goes back to the bounds kept.
        if (HandleAllocated()) PlaceWidget(this);
        return;
    }
    // WM_WINDOWPOSCHANGING comes before the fields change and WM_WINDOWPOSCHANGED after the widget
    // is placed; WM_MOVE and WM_SIZE follow with the new values packed into LParam, e.g.
    // MakeLParam(100, 50) for a 100x50 size. WM_SIZE leads to WMSize, which realigns and calls
    // Resize.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool moved = ALeft != FLeft || ATop != FTop;
    bool sized = AWidth != FWidth || AHeight != FHeight;
    Perform(WM_WINDOWPOSCHANGING);
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // A new size makes the frame be measured again.
    if (sized) FHandleImpl->FrameKnown = false;
    if (HandleAllocated()) PlaceWidget(this);
    BoundsChanged();
    Perform(WM_WINDOWPOSCHANGED);
    if (moved) Perform(WM_MOVE, 0, MakeLParam(FLeft, FTop));
    if (sized) Perform(WM_SIZE, 0, MakeLParam(FWidth, FHeight));
}

void TWinControl::BoundsChanged() { TControl::BoundsChanged(); }

namespace {
// A changed frame asks the window for its client area again.
void ReframeWindow(TWinControl* Control) {
    // Acts only when a widget exists, so a frame setting changed before creation does not force
    // the widget to be made.
    if (Control->HandleAllocated())
        SetWindowPos(Control->Handle(), 0, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An unchanged value does not reframe the window.
template <typename T>
void SetFrameValue(TWinControl* Control, T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    ReframeWindow(Control);
}
}  // namespace

void TWinControl::SetBevelInner(TBevelCut Value) { SetFrameValue(this, FBevelInner, Value); }
void TWinControl::SetBevelOuter(TBevelCut Value) { SetFrameValue(this, FBevelOuter, Value); }
void TWinControl::SetBevelKind(TBevelKind Value) { SetFrameValue(this, FBevelKind, Value); }
void TWinControl::SetBevelEdges(TBevelEdges Value) { SetFrameValue(this, FBevelEdges, Value); }
// The bevel is at least 1 wide and the border at least 0: SetBevelWidth(0) stores 1.
void TWinControl::SetBevelWidth(int Value) { SetFrameValue(this, FBevelWidth, std::max(1, Value)); }
void TWinControl::SetBorderWidth(int Value) { SetFrameValue(this, FBorderWidth, std::max(0, Value)); }

TRect TWinControl::ClientRect() const {
    // ClientInWindow gives the client area inside the whole window; negative sizes clamp to 0 and
    // the origin is always 0,0.
    const TRect c = ClientInWindow(const_cast<TWinControl*>(this));
    return Rect(0, 0, std::max(0, c.Right - c.Left), std::max(0, c.Bottom - c.Top));
}

TPoint TWinControl::ClientOrigin() const {
    const TRect c = ClientInWindow(const_cast<TWinControl*>(this));
    // With a widget, the screen position comes from Qt plus the client offset; without one it is
    // computed from Left and Top, taken as screen coordinates for a pop-up.
    if (HandleAllocated()) {
        QPoint p = FHandleImpl->Widget->mapToGlobal(QPoint(0, 0));
        return {p.x() + c.Left, p.y() + c.Top};
    }
    TPoint o = (FHandleImpl->Style & kPopupStyle) ? TPoint{FLeft, FTop} : TControl::ClientOrigin();
    return {o.X + c.Left, o.Y + c.Top};
}

void TWinControl::SetVisible(bool Value) { TControl::SetVisible(Value); }

void TWinControl::SetText(const String& Value) { TControl::SetText(Value); }

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    // A form with KeyPreview sees the key first and can consume it. Its own call finds the form
    // itself as the form, so the preview goes no further up.
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyDown(Message)) return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Word key = Message.CharCode();
        // The handler may change the key, and the message carries the new code on to the default.
        // A key set to 0 counts as handled, e.g. clearing VK_RETURN in OnKeyDown stops the
        // default.
        KeyDown(key, KeyDataToShiftState(Message.KeyData()));
        Message.SetCharCode(key);
        if (key == 0) return true;
    }
    return false;
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyUp(Message)) return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Word key = Message.CharCode();
        KeyUp(key, KeyDataToShiftState(Message.KeyData()));
        Message.SetCharCode(key);
        if (key == 0) return true;
    }
    return false;
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
    TCustomForm* form = GetParentForm(this);
    // A form with KeyPreview sees the character first; setting the character to 0 in OnKeyPress
    // swallows it.
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyPress(Message)) return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Char ch = Char(Message.CharCode());
        KeyPress(ch);
        Message.SetCharCode(Word(ch));
        if (ch == 0) return true;
    }
    return false;
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// Paints windowless visible children in stacking order, starting at First (null means all). Each
// child's origin moves to its top-left and its clip to its own size. The DC is restored on
// exception too, so a following paint does not inherit a child's offset.
void TWinControl::PaintControls(TCanvas& Canvas, TControl* First) {
    bool started = First == nullptr;
    for (TControl* c : std::vector<TControl*>(FControls)) {
        if (!started) {
            started = c == First;
            if (!started) continue;
        }
        if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
        int saved = Canvas.SaveDC();
        Canvas.OffsetViewportOrg(c->Left(), c->Top());
        Canvas.IntersectClipRect(0, 0, c->Width(), c->Height());
        try {
            c->PaintControl(Canvas);
        } catch (...) {
            Canvas.RestoreDC(saved);
            throw;
        }
        Canvas.RestoreDC(saved);
    }
}

void TWinControl::Dispatch(TMessage& Message) {
    // Window-only messages are handled here; everything else falls back to TControl::Dispatch.
    switch (Message.Msg) {
    case WM_SETFOCUS: { TWMFocus m(Message); WMSetFocus(m); break; }
    case WM_KILLFOCUS: { TWMFocus m(Message); WMKillFocus(m); break; }
    case WM_KEYDOWN: { TWMKey m(Message); WMKeyDown(m); break; }
    case WM_KEYUP: { TWMKey m(Message); WMKeyUp(m); break; }
    case WM_SYSKEYDOWN: { TWMKey m(Message); WMSysKeyDown(m); break; }
    case WM_SYSKEYUP: { TWMKey m(Message); WMSysKeyUp(m); break; }
    case WM_CHAR: { TWMKey m(Message); WMChar(m); break; }
    case WM_SYSCHAR: { TWMKey m(Message); WMSysChar(m); break; }
    case WM_SIZE: { TWMSize m(Message); WMSize(m); break; }
    case WM_MOVE: { TWMMove m(Message); WMMove(m); break; }
    case WM_PAINT: WMPaint(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_TIMER: { TWMTimer m(Message); WMTimer(m); break; }
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_SETREDRAW: WMSetRedraw(Message); break;
    case WM_COMMAND: { TWMCommand m(Message); WMCommand(m); break; }
    case WM_NOTIFY: WMNotify(Message); break;
    case WM_HSCROLL: { TWMScroll m(Message); WMHScroll(m); break; }
    case WM_VSCROLL: { TWMScroll m(Message); WMVScroll(m); break; }
    case CN_KEYDOWN: { TWMKey m(Message); CNKeyDown(m); break; }
    case CN_KEYUP: { TWMKey m(Message); CNKeyUp(m); break; }
    case CN_CHAR: { TWMKey m(Message); CNChar(m); break; }
    case CN_SYSKEYDOWN: { TWMKey m(Message); CNSysKeyDown(m); break; }
    case CN_SYSCHAR: { TWMKey m(Message); CNSysChar(m); break; }
    case CN_COMMAND: { TWMCommand m(Message); CNCommand(m); break; }
    case CN_NOTIFY: CNNotify(Message); break;
    case CN_HSCROLL: { TWMScroll m(Message); CNHScroll(m); break; }
    case CN_VSCROLL: { TWMScroll m(Message); CNVScroll(m); break; }
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); break;
    case CM_WANTSPECIALKEY: { TWMKey m(Message); CMWantSpecialKey(m); break; }
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    default: TControl::Dispatch(Message); break;
    }
}

void TWinControl::DefaultHandler(TMessage& Message) {
    // Order: the native action of an enclosing PerformWithNative, then the emulated non-client
    // defaults, then the emulated dialog code.
    if (RunNativeDefault(this, Message)) return;
    if (NonClientDefault(this, Message)) return;
    switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = NativeDlgCode(); break;
    default: break;
    }
}

void TWinControl::WMSetFocus(TWMSetFocus& Message) {
    DefaultHandler(Message.Message);
    // The form learns of the new focus after the native default has run.
    if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TWMKillFocus& Message) { DefaultHandler(Message.Message); }

void TWinControl::WMKeyDown(TWMKey& Message) {
    if (!DoKeyDown(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMKeyUp(TWMKey& Message) {
    if (!DoKeyUp(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMSysKeyDown(TWMKey& Message) {
    if (!DoKeyDown(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMSysKeyUp(TWMKey& Message) {
    if (!DoKeyUp(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMChar(TWMKey& Message) {
    if (!DoKeyPress(Message)) DefaultHandler(Message.Message);
}

void TWinControl::WMSysChar(TWMKey& Message) { DefaultHandler(Message.Message); }

void TWinControl::WMSize(TWMSize& Message) {
    DefaultHandler(Message.Message);
    // Children are laid out before OnResize, so the handler sees them at their new places.
    Realign();
    Resize();
}

void TWinControl::WMMove(TWMMove& Message) { DefaultHandler(Message.Message); }
void TWinControl::WMPaint(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMEraseBkgnd(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMNCPaint(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMTimer(TWMTimer& Message) { DefaultHandler(Message.Message); }
void TWinControl::WMGetDlgCode(TMessage& Message) { DefaultHandler(Message); }

namespace {
// QPointer becomes null when the widget is deleted, so SetCursor then does nothing.
QPointer<QWidget> CursorWidget;
TCursor LastShownCursor = crDefault;
}

TCursor ShownCursor() { return LastShownCursor; }

void SetCursor(TCursor Cursor) {
    if (!CursorWidget) return;
    // The shown cursor is recorded only when there is a widget to show it on.
    LastShownCursor = Cursor;
    if (Cursor == crDefault) CursorWidget->unsetCursor();
    else CursorWidget->setCursor(ToQCursor(Cursor));
}

namespace {
// Per-handle hide counts: each HideCaret needs a matching ShowCaret before the caret shows again.
std::map<HWND, int> HiddenCarets;

// The style of a standard window whose caret is hidden: a caret 0 pixels wide.
class TNoCaretStyle : public QProxyStyle {
public:
    // A text cursor 0 pixels wide draws nothing; every other metric comes from the base style.
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        return m == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(m, o, w);
    }
};

// Standard widgets get the zero-width caret style while hidden and the application style back when
// shown. The proxy is parented to the widget, so it is deleted with it. Custom-painted controls
// are only invalidated.
void ApplyCaret(HWND h) {
    TWinControl* c = FindControl(h);
    if (!c) return;
    if (!c->HandleImpl()->CustomPainted) {
        QWidget* w = c->HandleImpl()->Widget;
        if (IsCaretHidden(h)) {
            auto* style = new TNoCaretStyle;
            style->setParent(w);
            w->setStyle(style);
        } else {
            w->setStyle(QApplication::style());
        }
    }
    c->Invalidate();
}
}  // namespace

bool IsCaretHidden(HWND Handle) {
    auto it = HiddenCarets.find(Handle);
    return it != HiddenCarets.end() && it->second > 0;
}

bool HideCaret(HWND Handle) {
    if (!FindControl(Handle)) return false;
    // Only the change from 0 to 1 alters the widget: hiding twice and showing once leaves the
    // caret hidden. Unknown handles give false.
    if (HiddenCarets[Handle]++ == 0) ApplyCaret(Handle);
    return true;
}

bool ShowCaret(HWND Handle) {
    auto it = HiddenCarets.find(Handle);
    // False when the caret is not hidden or the handle is unknown; the entry is erased when the
    // count reaches 0.
    if (it == HiddenCarets.end() || it->second == 0 || !FindControl(Handle)) return false;
    if (--it->second == 0) {
        HiddenCarets.erase(it);
        ApplyCaret(Handle);
    }
    return true;
}

void TWinControl::WMSetCursor(TMessage& Message) {
    // Outside the client area: the sizing edges show the sizing cursors.
    const int hit = SmallInt(Word(Message.LParam & 0xFFFF));
    if (hit != HTCLIENT && hit > HTNOWHERE && HandleAllocated()) {
        static constexpr struct {
            int Hit;
            TCursor Cursor;
        } sizing[] = {{HTLEFT, crSizeWE}, {HTRIGHT, crSizeWE}, {HTTOP, crSizeNS}, {HTBOTTOM, crSizeNS},
                      {HTTOPLEFT, crSizeNWSE}, {HTBOTTOMRIGHT, crSizeNWSE}, {HTTOPRIGHT, crSizeNESW},
                      {HTBOTTOMLEFT, crSizeNESW}};
        TCursor cursor = crArrow;
        for (const auto& s : sizing)
            if (s.Hit == hit) cursor = s.Cursor;
        CursorWidget = FHandleImpl->Widget;
        SetCursor(cursor);
        Message.Result = 1;
        return;
    }
    if (Word(Message.LParam & 0xFFFF) == HTCLIENT && HandleAllocated()) {
        CursorWidget = FHandleImpl->Widget;
        // A screen-wide cursor wins; otherwise the enabled windowless child under the mouse
        // decides, then this control's own cursor.
        TCursor cursor = Screen->Cursor();
        if (cursor == crDefault) {
            TControl* c = ControlAtPos(ScreenToClient(GetCursorPos()), false);
            if (c) cursor = c->Cursor();
            if (cursor == crDefault) cursor = FCursor;
        }
        SetCursor(cursor);
        Message.Result = 1;
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMSetRedraw(TMessage& Message) {
    // WParam 0 stops Qt updates of the widget, and anything else lets them run again.
    FHandleImpl->Redraw = Message.WParam != 0;
    if (HandleAllocated()) FHandleImpl->Widget->setUpdatesEnabled(FHandleImpl->Redraw);
    DefaultHandler(Message);
}

void TWinControl::WMCommand(TWMCommand& Message) {
    // Reflects the command as CN_COMMAND to the child named by LParam and copies its Result back;
    // a command from this control itself or an unknown handle goes to the default.
    if (TWinControl* c = FindControl(HWND(Message.Ctl())); c && c != this) {
        Message.Result = c->Perform(CN_COMMAND, Message.Message.WParam, Message.Message.LParam);
        return;
    }
    DefaultHandler(Message.Message);
}

void TWinControl::WMNotify(TMessage& Message) {
    // LParam points at the sender's NMHDR; a null pointer or an unknown sender goes to the
    // default.
    auto* header = reinterpret_cast<NMHDR*>(Message.LParam);
    if (TWinControl* c = header ? FindControl(HWND(header->hwndFrom)) : nullptr; c && c != this) {
        Message.Result = c->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMHScroll(TWMScroll& Message) {
    // The scroll bar named in the message gets CN_HSCROLL; a scroll of this window itself goes to
    // the default.
    if (TWinControl* c = FindControl(HWND(Message.ScrollBar())); c && c != this) {
        Message.Result = c->Perform(CN_HSCROLL, Message.Message.WParam, Message.Message.LParam);
        return;
    }
    DefaultHandler(Message.Message);
}

void TWinControl::WMVScroll(TWMScroll& Message) {
    if (TWinControl* c = FindControl(HWND(Message.ScrollBar())); c && c != this) {
        Message.Result = c->Perform(CN_VSCROLL, Message.Message.WParam, Message.Message.LParam);
        return;
    }
    DefaultHandler(Message.Message);
}

// A key first goes to the focused control as CN_KEYDOWN: navigation and
// dialog keys (Tab, arrows, Enter, Escape) go to the form as CM_DIALOGKEY
// unless the control wants them; a non-zero result means handled.
void TWinControl::CNKeyDown(TWMKey& Message) {
    // Result starts at 1 so that the early return after the form takes the key reports it handled;
    // every other path ends with 0. A control keeps a key when CM_WANTSPECIALKEY answers non-zero
    // or its dialog code has the matching flag, e.g. Tab in a control with DLGC_WANTTAB. Keys not
    // listed never reach the form.
    Message.Result = 1;
    LRESULT mask = 0;
    switch (Message.CharCode()) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.CharCode(), Message.KeyData()) == 0 &&
        (Perform(WM_GETDLGCODE) & mask) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, Message.CharCode(), Message.KeyData()) != 0) return;
    }
    Message.Result = 0;
}

void TWinControl::CNKeyUp(TWMKey& Message) { Message.Result = 0; }

// A character the control does not take goes to the form as CM_DIALOGCHAR
// (accelerators).
void TWinControl::CNChar(TWMKey& Message) {
    // A control whose dialog code includes DLGC_WANTCHARS keeps every character, so none is tried
    // as an accelerator.
    Message.Result = 1;
    if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.KeyData()) != 0) return;
    }
    Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TWMKey& Message) { Message.Result = 0; }

void TWinControl::CNSysChar(TWMKey& Message) {
    Message.Result = 0;
    // Space is never offered to the form; any other system character is, and the form's answer
    // becomes the Result.
    if (Message.CharCode() != VK_SPACE) {
        TCustomForm* form = GetParentForm(this);
        if (form) Message.Result = form->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.KeyData());
    }
}

void TWinControl::CNCommand(TWMCommand& Message) { DefaultHandler(Message.Message); }
void TWinControl::WMNCCalcSize(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMNCHitTest(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMNCLButtonDown(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::CNNotify(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::CNHScroll(TWMScroll& Message) { DefaultHandler(Message.Message); }
void TWinControl::CNVScroll(TWMScroll& Message) { DefaultHandler(Message.Message); }

// Children are asked in turn until one claims the key.
void TWinControl::CMDialogKey(TCMDialogKey& Message) { Broadcast(Message.Message); }
void TWinControl::CMDialogChar(TCMDialogChar& Message) { Broadcast(Message.Message); }
void TWinControl::CMWantSpecialKey(TCMWantSpecialKey& Message) { DefaultHandler(Message.Message); }
void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMEnter(TMessage& Message) { DoEnter(); }
void TWinControl::CMExit(TMessage& Message) { DoExit(); }
void TWinControl::CMShowingChanged(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMEnabledChanged(TMessage& Message) {
    // The widget's enabled state follows the property, then the area repaints.
    if (HandleAllocated()) FHandleImpl->Widget->setEnabled(FEnabled);
    TControl::CMEnabledChanged(Message);
}

void TWinControl::CMFontChanged(TMessage& Message) {
    ApplyFontAndColor(this);
    // Children with ParentFont set adopt the new font; the others ignore the message.
    NotifyControls(CM_PARENTFONTCHANGED);
    Invalidate();
}

void TWinControl::CMColorChanged(TMessage& Message) {
    // The brush, the widget palette and inheriting children follow the new colour.
    FBrush.SetColor(FColor);
    ApplyFontAndColor(this);
    NotifyControls(CM_PARENTCOLORCHANGED);
    Invalidate();
}

// Example: right-to-left alignment with left-justified controls sets WS_EX_RIGHT, right-justified
// clears it and centred leaves it as it was.
void TWinControl::AddBiDiModeExStyle(Cardinal& ExStyle) const {
    if (UseRightToLeftReading()) ExStyle |= WS_EX_RTLREADING;
    if (UseRightToLeftScrollBar()) ExStyle |= WS_EX_LEFTSCROLLBAR;
    if (UseRightToLeftAlignment()) {
        if (GetControlsAlignment() == taLeftJustify) ExStyle |= WS_EX_RIGHT;
        else if (GetControlsAlignment() == taRightJustify) ExStyle &= ~WS_EX_RIGHT;
    }
}

void TWinControl::CMBiDiModeChanged(TMessage& Message) {
    // Recreating the window recomputes the extended style bits from the new mode before children
    // are told.
    if (HandleAllocated()) RecreateWnd();
    NotifyControls(CM_PARENTBIDIMODECHANGED);
    TControl::CMBiDiModeChanged(Message);
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
    // Without a widget there is nothing to show or hide. A parentless form's widget is not touched
    // here.
    if (!HandleAllocated()) return;
    if (FHandleImpl->Style & kPopupStyle) {
        // A pop-up shows without taking the activation, on top of the others.
        if (FVisible) TopLevelRaised(this);
        FHandleImpl->Widget->setVisible(FVisible);
        if (FVisible) FHandleImpl->Widget->raise();
    } else if (FParent) {
        FHandleImpl->Widget->setVisible(FVisible);
    }
}

void TWinControl::CMCursorChanged(TMessage& Message) {
    if (!HandleAllocated()) return;
    // crDefault leaves the widget to its inherited cursor.
    if (FCursor == crDefault) FHandleImpl->Widget->unsetCursor();
    else FHandleImpl->Widget->setCursor(ToQCursor(FCursor));
}

// ---------------------------------------------------------------------------
// TGraphicControl, TCustomControl
// ---------------------------------------------------------------------------
TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
    EnsureControlLayer();
}

TGraphicControl::~TGraphicControl() = default;

// The control's own canvas is borrowed onto the parent canvas's image, starting at the parent's
// current origin, which PaintControls has already moved to this control. The clip is reset and
// limited to the control's size. The canvas is detached after Paint, also on exception, so it
// never points at the image later.
void TGraphicControl::PaintControl(TCanvas& ParentCanvas) {
    TCanvas* parent = &ParentCanvas;
    AttachCanvas(*FCanvas, [parent] { return CanvasImage(*parent); });
    TPoint org = ParentCanvas.ViewportOrg();
    FCanvas->SetViewportOrg(org.X, org.Y);
    FCanvas->SelectClipRgn(nullptr);
    FCanvas->IntersectClipRect(0, 0, FWidth, FHeight);
    try {
        Paint();
    } catch (...) {
        AttachCanvas(*FCanvas, {});
        throw;
    }
    AttachCanvas(*FCanvas, {});
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FBuffer(std::make_unique<TBitmap>()) {
    // csCustomPaint is set during WMPaint, so drawing done by the paint itself does not schedule
    // yet another paint.
    FBuffer->Canvas().OnChange = [this](TObject*) {
        // Drawing outside a paint (a direct call of Paint) shows at the next paint.
        if (HandleAllocated() && !FControlState.Contains(csCustomPaint)) FHandleImpl->Widget->update();
        // (The buffer keeps what was drawn: no Paint is needed to show it.)
    };
}

TCustomControl::~TCustomControl() = default;

// The buffer follows the client size, at least 1x1, and is resized on access: a 0x0 client gives a
// 1x1 buffer.
TCanvas& TCustomControl::Canvas() {
    const TRect c = ClientRect();
    if (FBuffer->Width() != std::max(1, c.Right) || FBuffer->Height() != std::max(1, c.Bottom))
        FBuffer->SetSize(std::max(1, c.Right), std::max(1, c.Bottom));
    return FBuffer->Canvas();
}

TBitmap& TCustomControl::BackBuffer() { return *FBuffer; }

void TCustomControl::CreateWnd() {
    auto* w = new THostWidget<QWidget>(this);
    // Marked as custom-painted: its pixels come from the back buffer.
    AttachWidget(this, w, true);
}

void TCustomControl::Paint() {}

void TCustomControl::WMEraseBkgnd(TMessage& Message) {
    // Fills with the control's colour, or the parent's with WS_EX_TRANSPARENT. During a paint only
    // the paint area is filled, otherwise the whole buffer. csOpaque skips the fill, yet Result is
    // 1 either way.
    if (!FControlStyle.Contains(csOpaque)) {
        TColor back = FColor;
        if ((FHandleImpl->ExStyle & WS_EX_TRANSPARENT) && FParent) back = FParent->Color();
        QImage& img = BitmapImage(*FBuffer);
        if (FHandleImpl->Painting) {
            QPainter p(&img);
            p.setClipRegion(FHandleImpl->PaintArea);
            p.fillRect(img.rect(), ToQColor(back));
        } else {
            img.fill(ToQColor(back));
        }
    }
    Message.Result = 1;
}

void TCustomControl::WMPaint(TMessage& Message) {
    // Canvas() runs first so the buffer has the client size before anything is drawn.
    TCanvas& canvas = Canvas();
    // The background is erased when an invalidation asked for it.
    if (!FHandleImpl->Painting || FHandleImpl->EraseNeeded) Perform(WM_ERASEBKGND);
    // A WM_PAINT sent outside a host paint always erases; inside one it erases only when an
    // invalidation asked for it.
    FHandleImpl->EraseNeeded = false;
    // Only the part being painted changes; the rest of the buffer stays.
    const bool clipped = FHandleImpl->Painting;
    if (clipped) {
        TRegion area;
        RegionAccess::Of(area) = FHandleImpl->PaintArea;
        canvas.SelectClipRgn(&area);
    }
    // Set while Paint and the windowless children draw into the buffer, so the buffer's OnChange
    // does not request another paint; cleared and unclipped again on exception.
    FControlState.Include(csCustomPaint);
    try {
        Paint();
        PaintControls(canvas);
    } catch (...) {
        FControlState.Exclude(csCustomPaint);
        if (clipped) canvas.SelectClipRgn(nullptr);
        throw;
    }
    FControlState.Exclude(csCustomPaint);
    if (clipped) canvas.SelectClipRgn(nullptr);
}

// ---------------------------------------------------------------------------
// Painting and rendering
// ---------------------------------------------------------------------------
namespace {
// A paint that fails is reported once, after the paint (a box shown from
// inside a paint would cause the next failing paint); the same failure of
// the same window again is not reported until it has painted well.
std::map<HWND, std::string>& ReportedPaintFailures() {
    // Per handle, the text of the last failure reported; a successful paint erases the entry.
    static std::map<HWND, std::string> reported;
    return reported;
}

// The same text for the same handle is not reported twice in a row. The report runs from Qt's
// event loop through a zero-delay timer, after the current paint has returned. The captured
// exception_ptr keeps the exception's type for HandleCurrentException.
void ReportPaintFailure(HWND Handle, const std::exception& E) {
    std::string what = E.what();
    std::string& last = ReportedPaintFailures()[Handle];
    if (last == what) return;
    last = what;
    QTimer::singleShot(0, [ep = std::current_exception()] {
        try {
            std::rethrow_exception(ep);
        } catch (...) {
            HandleCurrentException();
        }
    });
}
}  // namespace

// Only custom-painted controls are handled. The area is the invalid region clipped to the client
// rect, or the whole client area with an erase when the buffer's size differs, e.g. a 100x50
// client with an 80x50 buffer. Invalid is cleared before painting, so invalidations made during
// the paint are kept for the next one. The empty native action means nothing runs natively.
void PaintInvalid(TWinControl* Control) {
    TWinControlHandle* h = Control->HandleImpl();
    auto* custom = h->CustomPainted ? dynamic_cast<TCustomControl*>(Control) : nullptr;
    if (!custom) return;
    const TRect client = Control->ClientRect();
    const QRect all(0, 0, client.Right, client.Bottom);
    // What needs painting: the update region, all of it when the buffer
    // does not hold the client area's pixels (new, or resized).
    QRegion area = h->Invalid & all;
    const QImage& img = BitmapImage(custom->BackBuffer());
    if (img.width() != std::max(1, all.width()) || img.height() != std::max(1, all.height())) {
        area = all;
        h->EraseNeeded = true;
    }
    h->Invalid = QRegion();
    h->InvalidWhole = TRect{};
    if (area.isEmpty()) return;
    // What was drawn on the whole window is drawn again by the paint.
    h->Overlay = QImage();
    TMessage m;
    m.Msg = WM_PAINT;
    h->Painting = true;
    h->PaintArea = area;
    try {
        PerformWithNative(Control, m, [] {});
        ReportedPaintFailures().erase(h->Handle);
    } catch (const std::exception& e) {
        ReportPaintFailure(h->Handle, e);
    }
    // The paint may have freed the control, taking h with it, so the fields are reset only if the
    // handle is still registered.
    if (FindControl(h->Handle)) {
        h->Painting = false;
        h->PaintArea = QRegion();
    }
}

namespace {

// A painter for the widget being painted, in the widget's coordinates. A
// scroll area (list, memo, tree) gets the paint events of its viewport, and
// only the viewport may be painted then: a painter on the area itself would
// have no paint engine.
void BeginHostPainter(QPainter& p, QWidget* Widget) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget)) {
        p.begin(area->viewport());
        // The viewport sits inside the area, so the shift lets callers draw in the area's
        // coordinates.
        p.translate(-area->viewport()->pos());
        return;
    }
    p.begin(Widget);
}

// Windowless children drawn on one layer: the part of the window it covers
// and the children, in their stacking order.
struct TChildLayer {
    QRect Box;
    std::vector<TControl*> Children;
};

// The children in Area (parent's client coordinates, stacking order) on
// layers whose boxes do not overlap: children that overlap share a layer and
// blend on it as they would on one for all, while apart ones each get a
// layer the size of what they cover, not the window's (whose every page
// would be cleared and composed).
std::vector<TChildLayer> ChildLayers(const std::vector<TControl*>& Children, const QRect& Area) {
    // Each group is a box and the indices of its children. A new child merges with any group it
    // overlaps, and the search repeats, because the grown box may now overlap another. Example: A
    // (0,0,10,10), B (20,0,10,10), C (5,0,20,5): C joins A into (0,0,25,10), which then overlaps
    // B, giving one layer (0,0,30,10).
    std::vector<std::pair<QRect, std::vector<std::size_t>>> groups;
    for (std::size_t i = 0; i < Children.size(); ++i) {
        const TControl* c = Children[i];
        std::pair<QRect, std::vector<std::size_t>> next{QRect(c->Left(), c->Top(), c->Width(), c->Height()) & Area, {i}};
        // A merged box is larger: look again until it overlaps no other.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto g = groups.begin(); g != groups.end(); ++g) {
                if (!g->first.intersects(next.first)) continue;
                next.first |= g->first;
                next.second.insert(next.second.end(), g->second.begin(), g->second.end());
                groups.erase(g);
                merged = true;
                break;
            }
        }
        groups.push_back(std::move(next));
    }
    std::vector<TChildLayer> layers;
    for (auto& [box, members] : groups) {
        // Sorting the indices restores the stacking order that merging mixed up.
        std::sort(members.begin(), members.end());
        TChildLayer layer{box, {}};
        for (std::size_t i : members) layer.Children.push_back(Children[i]);
        layers.push_back(std::move(layer));
    }
    return layers;
}

// Windowless children on top of the window's own painting, only those in
// the part being painted (children's updates repaint small parts of their
// parent often).
void PaintWindowlessChildren(TWinControl* Control, QWidget* Widget, const QRegion& area, const QRect& clientArea) {
    // Only the bounding rect of the area is used to pick children and size the layers. Each layer
    // is a transparent image the size of its box, with children drawn relative to the box. The
    // layers are drawn onto the widget at the client offset, clipped to the client area.
    const QRect bounds = area.boundingRect();
    std::vector<TControl*> inArea;
    for (int i = 0; i < Control->ControlCount(); ++i) {
        TControl* c = Control->Controls(i);
        if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
        if (bounds.intersects(QRect(c->Left(), c->Top(), c->Width(), c->Height()))) inArea.push_back(c);
    }
    if (inArea.empty() || bounds.isEmpty()) return;
    const std::vector<TChildLayer> layers = ChildLayers(inArea, bounds);
    std::vector<QImage> images;
    images.reserve(layers.size());
    for (const TChildLayer& l : layers) {
        QImage& layer = images.emplace_back(l.Box.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        TCanvas canvas;
        AttachCanvas(canvas, [&layer] { return &layer; });
        for (TControl* c : l.Children) {
            int saved = canvas.SaveDC();
            canvas.SetViewportOrg(c->Left() - l.Box.left(), c->Top() - l.Box.top());
            canvas.IntersectClipRect(0, 0, c->Width(), c->Height());
            TControlAccess::Paint(c, canvas);
            canvas.RestoreDC(saved);
        }
        AttachCanvas(canvas, {});
    }
    QPainter p;
    BeginHostPainter(p, Widget);
    p.setClipRect(clientArea);
    for (std::size_t i = 0; i < layers.size(); ++i) p.drawImage(layers[i].Box.topLeft() + clientArea.topLeft(), images[i]);
}

// The frame, on a canvas of the whole window, drawn around the client area;
// false when painting it freed the control.
bool PaintFrame(TWinControl* Control, QWidget* Widget, QPainter& p, const QRect& clientArea) {
    // The frame is drawn by WM_NCPAINT with WParam 1 and LParam the canvas address, onto a
    // transparent image of the whole window. It is shown only outside the client area and inside
    // any window region. A handler that freed the control makes this return false before h is used
    // again.
    TWinControlHandle* h = Control->HandleImpl();
    const HWND handle = h->Handle;
    QImage frame(Widget->size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    TCanvas canvas;
    AttachCanvas(canvas, [&frame] { return &frame; });
    try {
        TMessage m;
        m.Msg = WM_NCPAINT;
        m.WParam = 1;
        m.LParam = LPARAM(&canvas);
        DeliverMessage(Control, m);
    } catch (const std::exception& e) {
        ReportPaintFailure(handle, e);
    }
    AttachCanvas(canvas, {});
    if (!FindControl(handle)) return false;
    p.save();
    p.setClipRegion((QRegion(Widget->rect()) - QRegion(clientArea)) & (h->HasRegion ? h->Region : QRegion(Widget->rect())));
    p.drawImage(0, 0, frame);
    p.restore();
    return true;
}

}  // namespace

// Entry point for a host widget's Qt paint event. A custom control redraws its invalid part into
// the buffer, which is then copied at the client origin. A standard widget's own Qt paint runs
// only when a WM_PAINT handler reaches DefaultHandler, followed by the windowless children. Frame,
// overlay and layered image are drawn on top. After every step that can run handler code,
// FindControl checks that the control still exists.
void PaintHostWidget(TWinControl* Control, QWidget* Widget, QPaintEvent* Event,
                     const std::function<void()>& BasePaint) {
    TWinControlHandle* h = Control->HandleImpl();
    const TRect client = ClientInWindow(Control);
    const QRect clientArea(client.Left, client.Top, std::max(0, client.Right - client.Left),
                           std::max(0, client.Bottom - client.Top));
    const QPoint clientOrg = clientArea.topLeft();
    auto* custom = h->CustomPainted ? dynamic_cast<TCustomControl*>(Control) : nullptr;
    const HWND handle = h->Handle;
    if (custom) {
        PaintInvalid(Control);
    } else {
        // A standard window paints itself: the part Qt asks for.
        QRegion area = Event->region().translated(-clientOrg) & QRect(QPoint(0, 0), clientArea.size());
        h->Invalid = QRegion();
        h->InvalidWhole = TRect{};
        // What was drawn on the whole window is drawn again by the paint.
        h->Overlay = QImage();
        auto paintNative = [&] {
            BasePaint();
            PaintWindowlessChildren(Control, Widget, area, clientArea);
        };
        TMessage m;
        m.Msg = WM_PAINT;
        h->Painting = true;
        h->PaintArea = area;
        try {
            PerformWithNative(Control, m, paintNative);
            ReportedPaintFailures().erase(h->Handle);
        } catch (const std::exception& e) {
            ReportPaintFailure(h->Handle, e);
        }
        if (!FindControl(handle)) return;
        h->Painting = false;
        h->PaintArea = QRegion();
    }
    if (!FindControl(handle)) return;
    QPainter p;
    BeginHostPainter(p, Widget);
    if (h->HasRegion) p.setClipRegion(h->Region);
    // Only the client-sized part of the buffer is drawn, at the client origin inside the window.
    if (custom) p.drawImage(clientOrg, BitmapImage(custom->BackBuffer()), QRect(QPoint(0, 0), clientArea.size()));
    // A frame is drawn only when the client area is smaller than the whole widget.
    if (clientArea != Widget->rect() && !PaintFrame(Control, Widget, p, clientArea)) return;
    if (!h->Overlay.isNull()) p.drawImage(0, 0, h->Overlay);
    // A layered window shows its picture, alpha and all.
    if (h->HasLayeredImage) {
        // Source mode replaces the pixels, alpha included, instead of blending over what was
        // painted.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, h->LayeredImage);
    }
}

namespace {
// True while a hidden top-level window is shown off-screen so that one of its widgets can be
// rendered.
bool RenderingHidden = false;
}

bool IsRenderingHidden() { return RenderingHidden; }

namespace {
// A rendering paints everything anew, as a paint of a whole uncovered window does.
void InvalidateTree(TWinControl* Control) {
    // The same huge rect that AttachWidget uses, plus an erase. Only window children are visited;
    // windowless ones repaint as part of their parent.
    Control->HandleImpl()->Invalid = QRect(0, 0, 1 << 20, 1 << 20);
    Control->HandleImpl()->EraseNeeded = true;
    for (int i = 0; i < Control->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Control->Controls(i))) InvalidateTree(w);
}
}  // namespace

// At least 1x1. A window control's widget is created if needed. A hidden top-level is shown with
// WA_DontShowOnScreen, so Qt can render it without it appearing, and hidden again afterwards. The
// widget is rendered with its children over the control's colour. A windowless control is painted
// over its parent's colour, or clBtnFace without a parent.
void RenderControlToBitmap(TControl* Control, TBitmap& Bitmap) {
    int w = std::max(1, Control->Width()), h = std::max(1, Control->Height());
    Bitmap.SetSize(w, h);
    if (auto* win = dynamic_cast<TWinControl*>(Control)) {
        InvalidateTree(win);
        QWidget* widget = WidgetOf(win);
        QWidget* top = widget->window();
        bool showForRender = !top->isVisible();
        if (showForRender) {
            RenderingHidden = true;
            top->setAttribute(Qt::WA_DontShowOnScreen, true);
            top->show();
        }
        QImage img(widget->size(), QImage::Format_RGB32);
        img.fill(ToQColor(win->Color()));
        widget->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        if (showForRender) {
            top->hide();
            top->setAttribute(Qt::WA_DontShowOnScreen, false);
            RenderingHidden = false;
        }
        // The widget's size may differ from Width and Height, so the copy is cut to the control's
        // size.
        BitmapImage(Bitmap) = img.copy(0, 0, w, h).convertToFormat(QImage::Format_RGB32);
        return;
    }
    QImage& img = BitmapImage(Bitmap);
    img.fill(ToQColor(Control->Parent() ? Control->Parent()->Color() : clBtnFace));
    TCanvas canvas;
    AttachCanvas(canvas, [&img] { return &img; });
    TControlAccess::Paint(Control, canvas);
    AttachCanvas(canvas, {});
}

// Renders the control as RenderControlToBitmap does and writes the result as a PNG file.
void SaveControlToPng(TControl* Control, const String& FileName) {
    TBitmap bmp;
    RenderControlToBitmap(Control, bmp);
    bmp.SaveToPngFile(FileName);
}
