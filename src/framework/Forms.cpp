/*
 * Runs the window layer of a form framework on top of Qt widgets: forms, the hint window, the
 * application and the screen. Application and Screen are const handles that create their single
 * object on first use, while the module pointers let teardown code test for them without creating
 * one. Forms join the screen's list on construction and leave it, the modal stack and the
 * main-form slot on destruction. Showing, hiding and ShowModal move activation through SetActive,
 * which sends WM_ACTIVATE and CM_ACTIVATE and focuses the active control; SetFocusedControl walks
 * CM_EXIT and CM_ENTER through the parent chain. TApplication runs the message loop and the hint
 * flow: mouse messages restart a show timer, whose expiry builds a THintInfo, lets the control and
 * OnShowHint change it, and shows a THintWindow.
 */
#include "framework/Forms.h"

#include "framework/Controls_p.h"
#include "framework/Dialogs.h"
#include "framework/Graphics_p.h"
#include "framework/Threads.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
// Set by the TApplication constructor and cleared by its destructor; destructors and
// HintControlGone test it directly so that teardown never creates an application.
TApplication* TheApplication = nullptr;
// Created on first use through Screen and never deleted here; the form destructor tests it
// directly so destroying a form never creates a screen.
TScreen* TheScreen = nullptr;
// Forms inside ShowModal, innermost last. TopModalForm reads the back, and both ShowModal's
// cleanup and the form destructor erase the form wherever it stands.
std::vector<TCustomForm*> ModalStack;

// Converts by pointer and length, so embedded zero characters are kept.
QString ToQString(const String& s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
}  // namespace

// Const handles: operator-> creates the object on first use, and the object itself stays mutable.
const TApplicationRef Application;
const TScreenRef Screen;

TApplication* TApplicationRef::operator->() const {
    if (!TheApplication) TheApplication = new TApplication;
    return TheApplication;
}
TApplicationRef::operator TApplication*() const { return operator->(); }
// Answers whether the application exists, without creating it.
bool TApplicationRef::Made() const { return TheApplication != nullptr; }

TScreen* TScreenRef::operator->() const {
    if (!TheScreen) TheScreen = new TScreen;
    return TheScreen;
}
TScreenRef::operator TScreen*() const { return operator->(); }

// Null when no form is running ShowModal.
TCustomForm* TopModalForm() { return ModalStack.empty() ? nullptr : ModalStack.back(); }

// Called for each freed control so a pending hint never fires for it; with no application there is
// no hint state, and none is created.
void HintControlGone(TControl* Control) {
    if (TheApplication) TheApplication->ControlFreed(Control);
}

// A hint holds a short and a long part split at the first '|': "Save|Saves the file" gives "Save"
// here and "Saves the file" from GetLongHint. With no bar, both answer the whole text.
String GetShortHint(const String& Hint) {
    auto bar = Hint.find(u'|');
    return bar == String::npos ? Hint : Hint.substr(0, bar);
}

String GetLongHint(const String& Hint) {
    auto bar = Hint.find(u'|');
    return bar == String::npos ? Hint : Hint.substr(bar + 1);
}

// ---------------------------------------------------------------------------
// TCustomForm
// ---------------------------------------------------------------------------
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    // Forms start hidden, with their own font and colour and a 320x240 size. The constructor adds
    // the form to the screen's list, creating the screen if needed.
    FVisible = false;
    FParentFont = false;
    FParentColor = false;
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 320;
    FHeight = 240;
    Screen->AddForm(this);
}

// Destroying runs first; then the form leaves the modal stack, the screen's active-form slot and
// form list, and the main-form slot, so no global keeps the pointer.
TCustomForm::~TCustomForm() {
    Destroying();
    ModalStack.erase(std::remove(ModalStack.begin(), ModalStack.end(), this), ModalStack.end());
    if (TheScreen) {
        if (TheScreen->ActiveForm() == this) TheScreen->SetActiveForm(nullptr);
        TheScreen->RemoveForm(this);
    }
    if (TheApplication) TheApplication->FormDestroyed(this);
}

// FCreated makes OnCreate fire once, whether it is reached from FormCreated, SetVisible or
// ShowModal.
void TCustomForm::AfterConstruction() {
    if (FCreated) return;
    FCreated = true;
    DoCreate();
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Resize() { TWinControl::Resize(); }

void TCustomForm::CreateParams(TCreateParams& Params) { TWinControl::CreateParams(Params); }

void TCustomForm::CreateWnd() {
    // A top-level Qt window with no parent; ApplyWindowFlags then sets its real flags, owner, size
    // limits and opacity.
    auto* w = new THostWidget<QWidget>(this, nullptr, Qt::Window);
    w->setAutoFillBackground(true);
    w->setWindowTitle(ToQString(Text()));
    AttachWidget(this, w, false);
    ApplyWindowFlags();
}

// Rebuilds every window flag from border style, icons, form style and extended style, then
// reapplies owner, size limits and opacity. Each property setter calls it; before the handle
// exists it does nothing, and CreateWnd applies it later.
void TCustomForm::ApplyWindowFlags() {
    if (!HandleAllocated()) return;
    QWidget* w = HandleImpl()->Widget;
    Qt::WindowFlags f = Qt::Window;
    // Example: bsSizeable with biSystemMenu and biMaximize gives Window, CustomizeWindowHint,
    // WindowTitleHint, WindowSystemMenuHint, WindowCloseButtonHint and WindowMaximizeButtonHint.
    // bsSingle with the same icons has no maximize button, which is granted only to bsSizeable.
    switch (FBorderStyle) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    case bsDialog: f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    case bsToolWindow: case bsSizeToolWin: f = Qt::Tool; break;
    default:
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons.Contains(biSystemMenu)) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FBorderIcons.Contains(biMinimize)) f |= Qt::WindowMinimizeButtonHint;
        if (FBorderIcons.Contains(biMaximize) && FBorderStyle == bsSizeable) f |= Qt::WindowMaximizeButtonHint;
        break;
    }
    // Stay-on-top comes from the form style or from the topmost bit of the handle's extended
    // style.
    if (FFormStyle == fsStayOnTop || (HandleImpl()->ExStyle & 0x00000008u /* WS_EX_TOPMOST */))
        f |= Qt::WindowStaysOnTopHint;
    // A frameless form casts a shadow only with the drop-shadow class style.
    if (FBorderStyle == bsNone && !(HandleImpl()->ClassStyle & 0x00020000u /* CS_DROPSHADOW */))
        f |= Qt::NoDropShadowWindowHint;
    // A pop-up parent owns the window: it stays above it.
    QWidget* owner = FPopupParent && FPopupParent->HandleAllocated() ? FPopupParent->HandleImpl()->Widget.data() : nullptr;
    // Reparenting hides a visible widget, so it is shown again. setParent takes the flags as well,
    // so one call changes both.
    if (w->parentWidget() != owner) {
        const bool visible = w->isVisible();
        w->setParent(owner, f);
        if (visible) w->show();
    }
    // Read after the reparent: setWindowFlags also hides a visible window, and the last line shows
    // it again.
    bool wasVisible = w->isVisible();
    if (w->windowFlags() != f) w->setWindowFlags(f);
    // The fixed styles pin both minimum and maximum to the stored size, clamped at 0. SetBounds
    // spots this pinned state by minimum equal to maximum.
    bool fixed = FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsNone || FBorderStyle == bsToolWindow;
    if (fixed) w->setFixedSize(std::max(0, FWidth), std::max(0, FHeight));
    else {
        // The window manager's sizing keeps the constraints too.
        w->setMinimumSize(FConstraints.MinWidth, FConstraints.MinHeight);
        // A maximum of 0 or less means no limit and maps to QWIDGETSIZE_MAX.
        w->setMaximumSize(FConstraints.MaxWidth > 0 ? FConstraints.MaxWidth : QWIDGETSIZE_MAX,
                          FConstraints.MaxHeight > 0 ? FConstraints.MaxHeight : QWIDGETSIZE_MAX);
    }
    // The 0..255 value maps to opacity: 128 gives about 0.50, and 255 gives 1.0.
    w->setWindowOpacity(FAlphaBlend ? FAlphaBlendValue / 255.0 : 1.0);
    if (wasVisible && !w->isVisible()) w->show();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    FBorderStyle = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    FBorderIcons = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    FFormStyle = Value;
    ApplyWindowFlags();
}

// The state is stored even with no handle, but reaches Qt only when one exists; any value other
// than minimized or maximized becomes the normal state.
void TCustomForm::SetWindowState(TWindowState Value) {
    FWindowState = Value;
    if (!HandleAllocated()) return;
    QWidget* w = HandleImpl()->Widget;
    if (Value == wsMinimized) w->setWindowState(Qt::WindowMinimized);
    else if (Value == wsMaximized) w->setWindowState(Qt::WindowMaximized);
    else w->setWindowState(Qt::WindowNoState);
}

// A form cannot be its own pop-up parent. Free notification moves from the old parent to the new
// one, so Notification clears FPopupParent before ApplyWindowFlags could read a freed widget.
void TCustomForm::SetPopupParent(TCustomForm* Value) {
    if (Value == this) Value = nullptr;
    if (FPopupParent == Value) return;
    if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
    FPopupParent = Value;
    if (Value) Value->FreeNotification(this);
    ApplyWindowFlags();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // When the pop-up parent goes, the pointer is dropped and the window is reparented to no
    // owner.
    if (Operation == opRemove && AComponent == FPopupParent) {
        FPopupParent = nullptr;
        ApplyWindowFlags();
    }
}

// The maximum is applied before the minimum, so the minimum wins a conflict: Width 500 with
// MaxWidth 300 and MinWidth 400 ends at 400. A maximum of 0 means no upper limit.
void TSizeConstraints::Apply(int& Width, int& Height) const {
    if (MaxWidth > 0) Width = std::min(Width, MaxWidth);
    if (MaxHeight > 0) Height = std::min(Height, MaxHeight);
    Width = std::max(Width, MinWidth);
    Height = std::max(Height, MinHeight);
}

void TCustomForm::SetConstraints(const TSizeConstraints& Value) {
    FConstraints = Value;
    // Flags first, so the window's Qt limits match; SetBounds then clamps the current size to the
    // new constraints.
    ApplyWindowFlags();
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TCustomForm::SetAlphaBlend(bool Value) {
    FAlphaBlend = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
    FAlphaBlendValue = Value;
    ApplyWindowFlags();
}

// The requested size is clamped first. A window pinned by setFixedSize (minimum equals maximum)
// would refuse the new size, so it is pinned again to that size before the base class moves it.
void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    FConstraints.Apply(AWidth, AHeight);
    bool sized = AWidth != FWidth || AHeight != FHeight;
    if (sized && HandleAllocated()) {
        QWidget* w = HandleImpl()->Widget;
        if (w->minimumSize() == w->maximumSize()) w->setFixedSize(std::max(0, AWidth), std::max(0, AHeight));
    }
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::SetClientWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
void TCustomForm::SetClientHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }

TPoint TCustomForm::ClientOrigin() const { return TWinControl::ClientOrigin(); }

// Asked for every cell a grid fills: the widget is read directly.
bool TCustomForm::Showing() const {
    const QWidget* w = HandleImpl()->Widget;
    // Showing needs both the form's flag and the Qt widget, so a window hidden outside SetVisible
    // reads as not showing.
    return FVisible && w && w->isVisible();
}

// Tests only the form's own flags.
bool TCustomForm::CanFocus() const { return FVisible && FEnabled; }

void TCustomForm::SetVisible(bool Value) {
    // Asking to show an already visible form only reshows a widget that was hidden outside
    // SetVisible.
    if (FVisible == Value) {
        if (Value && HandleAllocated() && !HandleImpl()->Widget->isVisible()) HandleImpl()->Widget->show();
        return;
    }
    QWidget* w = WidgetOf(this);
    if (Value) {
        AfterConstruction();
        // The form is placed on its first show only. Main- or owner-form centring uses the main
        // form when it is another visible form, otherwise the work area; poDesigned and
        // poDefaultSizeOnly keep the stored position.
        if (!FPositioned) {
            FPositioned = true;
            TRect area = Screen->WorkAreaRect();
            TRect center = area;
            if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
                TCustomForm* main = TheApplication ? TheApplication->MainForm() : nullptr;
                if (main && main != this && main->Visible()) center = main->BoundsRect();
            }
            if (FPosition != poDesigned && FPosition != poDefaultSizeOnly) {
                // Centred, but never above or left of the work area (the title bar stays reachable).
                int l = center.Left + ((center.Right - center.Left) - FWidth) / 2;
                // Example: work area 0,0,1920,1040 and a 320x240 form give l = (1920-320)/2 = 800
                // and t = (1040-240)/2 = 400. A form larger than the centring rectangle gets a
                // negative offset, which std::max pins to the work area's edge.
                int t = center.Top + ((center.Bottom - center.Top) - FHeight) / 2;
                SetBounds(std::max(l, area.Left), std::max(t, area.Top), FWidth, FHeight);
            }
        }
        // fsShowing is set only while OnShow runs and is cleared even when the handler throws.
        FVisible = true;
        FFormState.Include(fsVisible);
        FFormState.Include(fsShowing);
        try {
            DoShow();
        } catch (...) {
            FFormState.Exclude(fsShowing);
            throw;
        }
        FFormState.Exclude(fsShowing);
        // The window takes the stored bounds before it shows, so it appears where SetBounds placed
        // it.
        w->setGeometry(FLeft, FTop, std::max(0, FWidth), std::max(0, FHeight));
        w->setAttribute(Qt::WA_ShowWithoutActivating, FShowNoActivate);
        w->show();
        TopLevelRaised(this);
        // Raising is skipped on the offscreen platform.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
        if (!FShowNoActivate) {
            w->activateWindow();
            SetActive(true);
        }
    } else {
        // Deactivation runs first, so OnDeactivate fires while the form is still visible; OnHide
        // follows, then the widget hides.
        bool wasActive = FActive;
        if (FActive) SetActive(false);
        FVisible = false;
        FFormState.Exclude(fsVisible);
        DoHide();
        w->hide();
        // Only a form that was active hands activation on: to the top modal form if it is visible,
        // otherwise to the last visible form in the screen's list, searched from its end.
        if (wasActive && TheScreen) {
            // The form below takes over: the modal owner, or the last visible form.
            TCustomForm* next = TopModalForm();
            if (!next || !next->Visible()) {
                next = nullptr;
                for (int i = TheScreen->FormCount() - 1; i >= 0; --i) {
                    TCustomForm* f = TheScreen->Forms(i);
                    if (f != this && f->Visible()) {
                        next = f;
                        break;
                    }
                }
            }
            if (next) next->SetActive(true);
        }
    }
}

void TCustomForm::Show() {
    SetVisible(true);
}

void TCustomForm::ShowNoActivate() {
    // The flag is reset whether SetVisible returns or throws, so a later Show activates normally.
    FShowNoActivate = true;
    try {
        SetVisible(true);
    } catch (...) {
        FShowNoActivate = false;
        throw;
    }
    FShowNoActivate = false;
}

void TCustomForm::Hide() { SetVisible(false); }

namespace {
// The form taking the activation while the active one loses it.
TCustomForm* ActivationTaker = nullptr;
}  // namespace

// Activation is exclusive. The screen's current active form is deactivated first, with
// ActivationTaker naming this form so the old form's inactive WM_ACTIVATE carries this form's
// handle. The outer value is restored after the call, also on exceptions, so nested activations
// each see their own taker.
void TCustomForm::SetActive(bool Value) {
    if (FActive == Value) return;
    if (Value) {
        TCustomForm* old = TheScreen ? TheScreen->ActiveForm() : nullptr;
        if (old == this) old = nullptr;
        if (old) {
            TCustomForm* outer = ActivationTaker;
            ActivationTaker = this;
            try {
                old->SetActive(false);
            } catch (...) {
                ActivationTaker = outer;
                throw;
            }
            ActivationTaker = outer;
        }
        FActive = true;
        Screen->SetActiveForm(this);
        // With no active control yet, the first focusable control in tab order, searched forward
        // from null, becomes it.
        if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
        // WM_ACTIVATE names the window that lost the activation (0: none of ours).
        Perform(WM_ACTIVATE, WA_ACTIVE, old ? LPARAM(old->HandleImpl()->Handle) : 0);
        // A WM_ACTIVATE handler may deactivate the form again; CM_ACTIVATE and focusing are then
        // skipped, and the same test guards focusing after CM_ACTIVATE.
        if (!FActive) return;
        Perform(CM_ACTIVATE);
        if (FActive) {
            // Focus the active control (or the form).
            TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
            if (target) {
                if (target->HandleAllocated()) target->HandleImpl()->Widget->setFocus(Qt::ActiveWindowFocusReason);
                if (FFocusedControl != target) {
                    TWinControl* old = FFocusedControl;
                    if (old && old != this) old->Perform(WM_KILLFOCUS, target->Handle());
                    target->Perform(WM_SETFOCUS, old ? old->Handle() : 0);
                }
            } else if (HandleAllocated()) {
                HandleImpl()->Widget->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
    } else {
        FActive = false;
        // The screen's slot is cleared only if it still names this form. The message carries the
        // taker's handle, or 0 when no form takes over.
        if (TheScreen && TheScreen->ActiveForm() == this) TheScreen->SetActiveForm(nullptr);
        Perform(WM_ACTIVATE, WA_INACTIVE, ActivationTaker ? LPARAM(ActivationTaker->HandleImpl()->Handle) : 0);
        Perform(CM_DEACTIVATE);
    }
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
    // The same control does nothing, and null is accepted. The form itself, a control of another
    // form, or a control that cannot take focus raises, leaving FActiveControl unchanged.
    if (FActiveControl == Control) return;
    if (Control && (Control == this || GetParentForm(Control) != this || !Control->CanFocus()))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    // Only an active form moves real focus now; an inactive one records the control for SetActive
    // to focus later.
    if (FActive && Control) {
        if (Control->HandleAllocated()) Control->HandleImpl()->Widget->setFocus(Qt::OtherFocusReason);
        // The control left may have sent the focus elsewhere meanwhile (back
        // into a field whose exit refused its text): that stands.
        if (FActiveControl != Control) return;
        if (FFocusedControl != Control) {
            TWinControl* old = FFocusedControl;
            if (old && old != this) old->Perform(WM_KILLFOCUS, Control->Handle());
            Control->Perform(WM_SETFOCUS, old ? old->Handle() : 0);
        }
    }
}

void TCustomForm::FocusControl(TWinControl* Control) {
    // On an inactive form the control is recorded first; SetFocus then activates the form, and
    // SetActive focuses the recorded control.
    bool wasActive = FActive;
    SetActiveControl(Control);
    if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
    if (FActive) return;
    // An already active form returns early; a hidden or disabled one raises.
    if (!(FVisible && FEnabled)) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (HandleAllocated()) HandleImpl()->Widget->activateWindow();
    SetActive(true);
}

namespace {
// Counts the focus changes: an exit handler that moves the focus elsewhere
// (back into a field it refused) ends the change it interrupted.
int Focus_Count = 0;
}  // namespace

// Moves the focus record to Control: CM_EXIT goes to each control up from the old one until one
// contains Control, then CM_ENTER to each control down to Control, then CM_FOCUSCHANGED to the
// form. Each call bumps Focus_Count, so a nested change made by a handler makes the outer walk
// stop and answer false.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    const int count = ++Focus_Count;
    if (Control != this) FActiveControl = Control;
    else FActiveControl = nullptr;
    // csFocusing blocks re-entry for the same control: a second call for it while the first runs
    // answers false at once.
    if (Control->ControlState().Contains(csFocusing)) return false;
    Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
    // done clears csFocusing only while the handle still finds a control, since a handler may free
    // Control; the handle is taken now because Control cannot be tested afterwards.
    HWND handle = Control->Handle();
    auto done = [&] {
        if (FindControl(handle)) Control->SetControlState(Control->ControlState() - TControlState{csFocusing});
    };
    try {
        // With no record yet, the exit walk starts from the form.
        if (!FFocusedControl) FFocusedControl = this;
        if (FFocusedControl != Control) {
            // Exit from the old control up to the common parent, enter down to the new one.
            while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
                TWinControl* leaving = FFocusedControl;
                // The record moves up before CM_EXIT is sent, so an exit handler already sees the
                // new position.
                FFocusedControl = FFocusedControl->Parent();
                leaving->Perform(CM_EXIT);
                if (Focus_Count != count) {
                    done();
                    return false;
                }
            }
            while (FFocusedControl != Control) {
                TWinControl* temp = Control;
                while (temp && temp->Parent() != FFocusedControl) temp = temp->Parent();
                // When no parent chain from Control reaches the record, the enter walk stops
                // instead of looping.
                if (!temp) break;
                FFocusedControl = temp;
                temp->Perform(CM_ENTER);
                // An enter handler that moved the focus on (a grid into its
                // editor) ends this change as an exit handler does.
                if (Focus_Count != count) {
                    done();
                    return false;
                }
            }
            Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
        }
    } catch (...) {
        done();
        throw;
    }
    done();
    return true;
}

TModalResult TCustomForm::ShowModal() {
    // Refuses a form that is visible, disabled or already modal. The form is pushed on ModalStack
    // and made application-modal; cleanup runs on normal and exceptional exit, popping the form,
    // hiding it and dropping modality.
    if (FVisible || !FEnabled || FFormState.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    AfterConstruction();
    BeginModalInput();
    // A hint shown over another form is cancelled before the modal form takes input.
    Application->CancelHint();
    FFormState.Include(fsModal);
    ModalStack.push_back(this);
    QWidget* w = WidgetOf(this);
    w->setWindowModality(Qt::ApplicationModal);
    FModalResult = mrNone;
    auto cleanup = [&] {
        FFormState.Exclude(fsModal);
        ModalStack.erase(std::remove(ModalStack.begin(), ModalStack.end(), this), ModalStack.end());
        if (FVisible) Hide();
        if (HandleAllocated()) HandleImpl()->Widget->setWindowModality(Qt::NonModal);
    };
    try {
        Show();
        DialogService()->ModalFormShown(this);
        for (;;) {
            // Termination ends the loop with mrCancel. A result set elsewhere goes through
            // CloseModal, which may reset it to mrNone, and the loop goes on.
            if (Application->Terminated()) FModalResult = mrCancel;
            else if (FModalResult != mrNone) CloseModal();
            if (FModalResult != mrNone) break;
            Application->HandleMessage();
        }
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
    return FModalResult;
}

void TCustomForm::CloseModal() {
    // A vetoed CloseQuery leaves caNone, which clears the result and keeps the form open. caFree
    // posts a release, but FModalResult stays set, so the loop still ends; the delete happens when
    // CM_RELEASE is dispatched.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) FModalResult = mrNone;
    else if (action == caFree) Release();
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    // canClose starts true, and only OnCloseQuery can veto.
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // A modal form is not closed here: mrCancel makes the ShowModal loop run CloseModal. Otherwise
    // OnCloseQuery may veto and OnClose picks the action, and any action but caNone on the main
    // form terminates the application.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (TheApplication && TheApplication->MainForm() == this) TheApplication->Terminate();
    else if (action == caHide) Hide();
    else if (action == caMinimize) SetWindowState(wsMinimized);
    else Release();
}

void TCustomForm::CloseBoxPressed() { Close(); }

// The delete is deferred by posting CM_RELEASE, so the form is not freed while one of its own
// handlers runs.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE); }

void TCustomForm::CMDialogKey(TCMDialogKey& Message) {
    // GetKeyState answers negative while a key is down, so >= 0 means up. Without Alt, Tab (Ctrl
    // up) moves to the next control, backward with Shift. Arrows move among the active control's
    // siblings, right and down forward, and they return even when unhandled, so arrows never reach
    // the base handler.
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.CharCode()) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(FActiveControl,
                                                     Message.CharCode() == VK_RIGHT || Message.CharCode() == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        default: break;
        }
    }
    TWinControl::CMDialogKey(Message);
}

void TCustomForm::CMShowingChanged(TMessage& Message) { DefaultHandler(Message); }

void TCustomForm::WMPaint(TMessage& Message) { DefaultHandler(Message); }

// CM_RELEASE deletes the form and returns at once, because nothing may touch the object after it.
// Text changes update the Qt window title.
void TCustomForm::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        if (HandleAllocated()) HandleImpl()->Widget->setWindowTitle(ToQString(Text()));
        break;
    case CM_RELEASE:
        delete this;
        return;
    case CM_ACTIVATE: Activate(); break;
    case CM_DEACTIVATE: Deactivate(); break;
    default: TWinControl::Dispatch(Message); break;
    }
}

// ---------------------------------------------------------------------------
// THintWindow
// ---------------------------------------------------------------------------
THintWindowFactory HintWindowClass = [](TComponent* Owner) { return new THintWindow(Owner); };

// Hint windows start hidden, with the info background colour, and take the screen's hint font
// through Assign.
THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    FVisible = false;
    FColor = clInfoBk;
    Font().Assign(&Screen->HintFont());
}

void THintWindow::CreateWnd() {
    // A frameless tooltip window that shows without activation, so a hint never takes focus from
    // the form under the cursor.
    auto* w = new THostWidget<QWidget>(this, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    AttachWidget(this, w, true);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
}

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint, void* AData) {
    // DT_CALCRECT measures without drawing: the text wraps at MaxWidth and r fits it. 6 pixels of
    // width and 2 of height are then added, so text measured at 100x13 gives 0,0,106,15.
    TRect r = Rect(0, 0, MaxWidth, 0);
    TCanvas& c = Canvas();
    c.SetFont(Font());
    c.DrawText(AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
    // Both the control's bounds and the Qt geometry take the rectangle; then the window shows and
    // is repainted.
    SetText(AHint);
    SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    FVisible = true;
    QWidget* w = WidgetOf(this);
    w->setGeometry(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    w->show();
    Invalidate();
}

// Lists the messages that end a showing hint: button presses and double-clicks, activation
// changes, non-client mouse activity, and every message from WM_KEYFIRST to WM_KEYLAST.
bool THintWindow::IsHintMsg(const TMessage& Msg) {
    constexpr Cardinal WM_NCMOUSEMOVE_ = 0x00A0, WM_NCLBUTTONDOWN_ = 0x00A1;
    constexpr Cardinal WM_ACTIVATEAPP_ = 0x001C;
    switch (Msg.Msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case CM_ACTIVATE: case CM_DEACTIVATE: case WM_ACTIVATEAPP_:
    case WM_NCMOUSEMOVE_: case WM_NCLBUTTONDOWN_:
        return true;
    default:
        return Msg.Msg >= WM_KEYFIRST && Msg.Msg <= WM_KEYLAST;
    }
}

void THintWindow::ReleaseHandle() {
    // Only hides the window; the widget is kept for the next hint.
    FVisible = false;
    if (HandleAllocated()) HandleImpl()->Widget->hide();
}

// Fills with the hint colour, frames in the info text colour, then draws clear-backed text 2 px in
// from the left and 1 px down, wrapped as CalcHintRect measured it.
void THintWindow::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    c.Brush().SetColor(Color());
    c.Brush().SetStyle(bsSolid);
    c.FillRect(r);
    c.Brush().SetColor(clInfoText);
    c.FrameRect(r);
    c.SetFont(Font());
    c.Brush().SetStyle(bsClear);
    TRect t = r;
    t.Left += 2;
    t.Top += 1;
    c.DrawText(Text(), t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// ---------------------------------------------------------------------------
// TApplication
// ---------------------------------------------------------------------------
struct TApplication::THintTimers {
    // Show counts the pause before a hint appears, Hide the time it stays up.
    QTimer Show;
    QTimer Hide;
};

// The constructor stores itself in TheApplication, so a directly constructed application also
// serves Application. Timer expiries run inside Guarded.
TApplication::TApplication() : TComponent(nullptr), FHintTimers(std::make_unique<THintTimers>()) {
    EnsureControlLayer();
    TheApplication = this;
    FTitle = u"configurator";
    FHintTimers->Show.setSingleShot(true);
    FHintTimers->Hide.setSingleShot(true);
    QObject::connect(&FHintTimers->Show, &QTimer::timeout, [this] { Guarded([this] { HintTimerExpired(); }); });
    QObject::connect(&FHintTimers->Hide, &QTimer::timeout, [this] { Guarded([this] { HideHint(); }); });
}

TApplication::~TApplication() {
    // Owned forms get OnDestroy in reverse order before any component is destroyed, each inside
    // Guarded, so one handler's exception does not stop the rest.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* f = dynamic_cast<TCustomForm*>(Components(i))) {
            Guarded([f] { f->DoDestroy(); });
        }
    DestroyComponents();
    if (TheApplication == this) TheApplication = nullptr;
}

void TApplication::Initialize() {}

void TApplication::FormCreated(TCustomForm* Form) {
    // The first form created becomes the main form; FormDestroyed clears the slot again.
    if (!FMainForm) FMainForm = Form;
    Form->AfterConstruction();
}

void TApplication::FormDestroyed(TCustomForm* Form) {
    if (FMainForm == Form) FMainForm = nullptr;
}

String TApplication::ExeName() const { return Utf8ToString(QCoreApplication::applicationFilePath().toStdString()); }

void TApplication::Run() {
    // Shows the main form unless ShowMainForm is off, then loops until Terminate.
    if (FMainForm && ShowMainForm) Guarded([this] { FMainForm->Show(); });
    while (!FTerminated) HandleMessage();
}

namespace {
// Windows of freed controls go once no handler that may use them runs.
void FlushFreedWindows() {
    if (!InsideHandler()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

void TApplication::HandleMessage() {
    // One step of the loop. Deferred deletes are flushed, then queued synchronize calls run; if
    // any ran, or termination is pending, the step ends without waiting. Otherwise it blocks until
    // events come, handles them, and calls OnIdle.
    FlushFreedWindows();
    bool ran = false;
    Guarded([&] { ran = CheckSynchronize(); });
    if (ran || FTerminated) return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    if (OnIdle) Guarded([this] { OnIdle(this); });
}

void TApplication::ProcessMessages() {
    // Unlike HandleMessage, it never waits and never calls OnIdle; freed windows are flushed after
    // the events.
    Guarded([] { CheckSynchronize(); });
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FlushFreedWindows();
}

void TApplication::Terminate() {
    FTerminated = true;
    // wakeUp breaks a blocking wait in HandleMessage, so the loop sees FTerminated promptly.
    if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void TApplication::HandleException(const std::exception& E) {
    // EAbort is silent. Other std::exceptions are wrapped in an Exception built from what(), so
    // OnException and ShowException always see one type.
    if (dynamic_cast<const EAbort*>(&E)) return;
    const auto* ours = dynamic_cast<const Exception*>(&E);
    Exception wrapped(std::string_view(E.what()));
    const Exception& ex = ours ? *ours : wrapped;
    if (OnException) OnException(this, ex);
    else ShowException(ex);
}

void TApplication::ShowException(const Exception& E) {
    String msg = E.Message();
    // A full stop is added when the last character comes after '.' in code order: "Disk full"
    // becomes "Disk full.", while "Done." stays as it is.
    if (!msg.empty() && msg.back() > u'.') msg += u'.';
    MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, Cardinal Flags) {
    // An empty caption falls back to the application title.
    return ::MessageBox(0, Text, Caption.empty() ? FTitle : Caption, Flags);
}

bool TApplication::HelpContext(int Context) {
    // CallHelp would hand the topic on to the platform's help, which there is none of.
    bool CallHelp = true;
    // Without OnHelp, the answer is false.
    return OnHelp ? OnHelp(HELP_CONTEXT, Context, CallHelp) : false;
}

void TApplication::SetShowHint(bool Value) {
    FShowHint = Value;
    // Turning hints off cancels any pending or showing hint.
    if (!Value) CancelHint();
}

void TApplication::SetHint(const String& Value) {
    // OnHint fires only when the text changes.
    if (FHint == Value) return;
    FHint = Value;
    if (OnHint) OnHint(this);
}

void TApplication::HideHint() {
    // Hides the window but keeps the hint control, so a move within it does not reset the pause.
    FHintTimers->Hide.stop();
    if (FHintWindow) FHintWindow->ReleaseHandle();
}

void TApplication::CancelHint() {
    // Also stops a pending show and forgets the control, so the next move waits the full
    // HintPause.
    FHintTimers->Show.stop();
    HideHint();
    FHintControl = nullptr;
    FHintActive = false;
}

// The hint belongs to the nearest control up the parent chain with ShowHint. Every move sets the
// application's long hint (empty when there is none). Moving into a new control or out of the
// cursor rectangle restarts the show timer, using HintShortPause right after a hint, so hints
// follow quickly along hinted controls.
void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
    if (!Control) return;
    TControl* hc = Control;
    while (hc && !hc->ShowHint()) hc = hc->Parent();
    if (Message.Msg == WM_MOUSEMOVE) SetHint(hc ? GetLongHint(hc->Hint()) : String());
    if (!FShowHint || !hc) {
        CancelHint();
        return;
    }
    if (Message.Msg == WM_MOUSEMOVE) {
        // A new control, or leaving the part of the control the hint was
        // about (CursorRect, e.g. a grid cell), starts the hint anew.
        TPoint cursor = Control->ClientToScreen({SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())});
        if (hc != FHintControl || !PtInRect(FHintCursorRect, cursor)) {
            bool wasActive = FHintActive;
            HideHint();
            FHintControl = hc;
            TPoint o = hc->ClientToScreen({0, 0});
            // Until ActivateHint narrows it, the cursor rectangle is the whole control on screen.
            FHintCursorRect = Rect(o.X, o.Y, o.X + hc->Width(), o.Y + hc->Height());
            int pause = wasActive ? HintShortPause : HintPause;
            // The control may ask for a pause of its own.
            hc->Perform(CM_HINTSHOWPAUSE, wasActive ? 1 : 0, LPARAM(&pause));
            // A CM_HINTSHOWPAUSE handler may cancel the hint or change its control; no timer
            // starts then.
            if (FHintControl != hc) return;
            FHintTimers->Show.start(std::max(pause, 0));
        }
    } else if (!FHintWindow || !FHintWindow->IsHintShowing() || FHintWindow->IsHintMsg(Message)) {
        CancelHint();
    }
}

bool TApplication::IsHintMsg(const TMessage& Msg) {
    // Answers true and cancels the hint only when a hint is showing and Msg is one that ends it.
    if (!FHintWindow || !FHintWindow->IsHintShowing() || !FHintWindow->IsHintMsg(Msg)) return false;
    CancelHint();
    return true;
}

void TApplication::ControlFreed(TControl* Control) {
    // Reached from HintControlGone, so the timer never fires for a freed control.
    if (FHintControl == Control) CancelHint();
}

void TApplication::HintTimerExpired() { ActivateHint(GetCursorPos()); }

void TApplication::ActivateHint(TPoint CursorPos) {
    // Defaults: position 20 px below the cursor, maximum width the screen width, the whole client
    // area as cursor rectangle, and the short hint. A nonzero CM_HINTSHOW answer cancels. The
    // control may shrink CursorRect (a grid cell), which becomes the screen rectangle whose
    // leaving restarts the hint.
    TControl* hc = FHintControl;
    if (!hc) return;
    THintInfo info;
    info.HintControl = hc;
    info.HintPos = {CursorPos.X, CursorPos.Y + 20};
    info.HintMaxWidth = Screen->Width();
    info.HintColor = HintColor;
    info.CursorRect = hc->ClientRect();
    info.CursorPos = hc->ScreenToClient(CursorPos);
    info.HideTimeout = HintHidePause;
    info.HintStr = GetShortHint(hc->Hint());
    info.HintWindowClass = HintWindowClass;
    if (hc->Perform(CM_HINTSHOW, 0, LPARAM(&info)) != 0) return;
    TPoint o = hc->ClientToScreen({info.CursorRect.Left, info.CursorRect.Top});
    FHintCursorRect = Rect(o.X, o.Y, o.X + info.CursorRect.Right - info.CursorRect.Left,
                           o.Y + info.CursorRect.Bottom - info.CursorRect.Top);
    bool canShow = true;
    if (OnShowHint) OnShowHint(info.HintStr, canShow, info);
    // OnShowHint may veto or edit the hint; empty text shows nothing.
    if (!canShow || info.HintStr.empty()) return;
    // The window is of the class this request names; a window of another
    // class gives way to a new one.
    THintWindowClass& kind = info.HintWindowClass ? info.HintWindowClass : HintWindowClass;
    // The current window is reused only when the factory's target type matches; otherwise it is
    // hidden and deleted, and a new one is made through kind with the application as owner.
    if (FHintWindow && (!FHintWindowKind || *FHintWindowKind != kind.target_type())) {
        THintWindow* old = FHintWindow;
        FHintWindow = nullptr;
        old->ReleaseHandle();
        delete old;
    }
    if (!FHintWindow) {
        FHintWindow = kind(this);
        FHintWindowKind = &kind.target_type();
    }
    FHintWindow->SetColor(info.HintColor);
    // The rectangle is measured at the origin, then moved to HintPos. A positive HideTimeout
    // starts the hide timer; otherwise the hint stays until cancelled.
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(r, info.HintPos.X, info.HintPos.Y);
    FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
    FHintActive = true;
    if (info.HideTimeout > 0) FHintTimers->Hide.start(info.HideTimeout);
}

// ---------------------------------------------------------------------------
// TScreen
// ---------------------------------------------------------------------------
TScreen::TScreen() : TComponent(nullptr) { EnsureControlLayer(); }

int TScreen::Width() const {
    QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen, the 1024x768 fallback is answered, as in WorkAreaRect and
    // DesktopRect.
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

TRect TScreen::WorkAreaRect() const {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return Rect(0, 0, 1024, 768);
    QRect r = s->availableGeometry();
    // Built from width and height, Right and Bottom lie one past the last pixel.
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

TWinControl* TScreen::ActiveControl() const { return FActiveForm ? FActiveForm->FocusedControl() : nullptr; }

void TScreen::SetCursor(TCursor Value) {
    // Qt keeps override cursors on a stack: the previous override is popped before a new one is
    // pushed, so at most one from here is ever on it, and crDefault leaves none.
    if (FCursor == Value) return;
    if (FCursor != crDefault) QApplication::restoreOverrideCursor();
    FCursor = Value;
    if (Value != crDefault) QApplication::setOverrideCursor(ToQCursor(Value));
}

namespace {
TRect FromQRect(const QRect& r) { return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
}  // namespace

// At least 1, even when Qt lists no screens.
int TScreen::MonitorCount() const { return std::max<int>(1, int(QGuiApplication::screens().size())); }

// Picks the screen nearest to P by squared distance (0 inside it); ties keep the first listed.
// Example: P = (2000, 100) with screens spanning x 0..1919 and 1920..3839 picks the second, at
// distance 0. Int64 keeps the squares from overflowing.
TRect TScreen::MonitorWorkAreaFromPoint(const TPoint& P) const {
    QScreen* nearest = nullptr;
    Int64 best = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // Distance from P to the monitor's rectangle (0 inside it).
        const Int64 dx = P.X < g.left() ? g.left() - P.X : P.X > g.right() ? P.X - g.right() : 0;
        const Int64 dy = P.Y < g.top() ? g.top() - P.Y : P.Y > g.bottom() ? P.Y - g.bottom() : 0;
        const Int64 d = dx * dx + dy * dy;
        if (!nearest || d < best) {
            nearest = s;
            best = d;
        }
    }
    return nearest ? FromQRect(nearest->availableGeometry()) : WorkAreaRect();
}

TRect TScreen::DesktopRect() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? FromQRect(s->virtualGeometry()) : Rect(0, 0, 1024, 768);
}

void TScreen::SetCursors(TCursor Index, const String& ResourceName) {
    TCursorResource cursor;
    LoadCursorResource(cursor, ResourceName);  // raises for an unknown name before anything changes
    // Only the name is stored; Cursors loads the resource again on each call.
    FCursors[Index] = ResourceName;
}

bool TScreen::Cursors(TCursor Index, TCursorResource& Cursor) const {
    auto it = FCursors.find(Index);
    // false when no resource name is registered for Index.
    if (it == FCursors.end()) return false;
    LoadCursorResource(Cursor, it->second);
    return true;
}

TFont& TScreen::HintFont() {
    // Created on first use and kept for the screen's life.
    if (!FHintFont) {
        FHintFont = std::make_unique<TFont>();
        // The classic desktop's tooltip font.
        FHintFont->SetName(u"Tahoma");
        FHintFont->SetSize(8);
        FHintFont->SetColor(clInfoText);
    }
    return *FHintFont;
}

QCursor ToQCursor(TCursor Cursor) {
    TCursorResource own;
    // A positive index with a registered resource becomes a pixmap cursor with the resource's
    // hotspot: every pixel whose RGB equals the image's transparent colour is set to 0, fully
    // clear. Other indexes go through ToQtCursor.
    if (Cursor > 0 && TheScreen && TheScreen->Cursors(Cursor, own)) {
        QImage image = BitmapImage(own.Image).convertToFormat(QImage::Format_ARGB32);
        const QRgb clear = ToQRgb(own.Image.TransparentColor()) & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] & 0xFFFFFF) == clear) row[x] = 0;
        }
        return QCursor(QPixmap::fromImage(image), own.HotSpot.X, own.HotSpot.Y);
    }
    return QCursor(ToQtCursor(Cursor));
}

// Duplicates are not checked; RemoveForm erases every copy and clears the active-form slot.
void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FActiveForm == Form) FActiveForm = nullptr;
}
