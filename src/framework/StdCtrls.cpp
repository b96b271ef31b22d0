/*
 * Standard controls built on Qt widgets. Each control makes its widget in CreateWnd, attaches it
 * to itself, and turns the widget's signals into notification commands (EN_CHANGE, BN_CLICKED,
 * CBN_SELCHANGE, LBN_SELCHANGE and others); CNCommand then turns those commands into the control's
 * events. Changes that code makes to a widget run under the FSyncing or FSettingText flag and a
 * QSignalBlocker, so they do not come back as notifications. Edit and memo text keeps CRLF line
 * breaks while the Qt text widgets use LF, and the text is converted wherever it crosses between
 * them. The combo box keeps its state in fields until its window exists and hands it over in
 * InitializeWnd; the mask edit sends every change through TEditMask.
 */
#include "framework/StdCtrls.h"
#include "framework/BalloonTip.h"

#include "framework/Clipboard.h"
#include "framework/Controls_p.h"
#include "framework/Forms.h"
#include "framework/Graphics_p.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {
// Qt shows "&" as a mnemonic like the classic controls do.
String CRLFToLF(const String& s) {
    // Each CR becomes LF, and an LF right after that CR is absorbed, so "a\r\nb\rc" gives
    // "a\nb\nc"; an LF on its own passes through unchanged.
    String r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            r += u'\n';
            // Skipping the LF of a CRLF pair makes the pair one line break in the widget rather
            // than two.
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        } else {
            r += s[i];
        }
    }
    return r;
}

// Every LF becomes CRLF, even one that a CR already precedes ("a\r\nb" gives "a\r\r\nb"), so
// callers pass it only the LF-only text that comes from the Qt text widgets.
String LFToCRLF(const String& s) {
    String r;
    // The 16 extra characters only presize the result for a few line breaks; longer results grow
    // as any string does.
    r.reserve(s.size() + 16);
    for (Char c : s) {
        if (c == u'\n') r += u"\r\n";
        else r += c;
    }
    return r;
}
}  // namespace

// ---------------------------------------------------------------------------
// TLabel
// ---------------------------------------------------------------------------
TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // A label takes its parent's colour by default, so a non-transparent label still blends into
    // its container.
    FParentColor = true;
    FWidth = 65;
    FHeight = 17;
}

void TLabel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
    FLayout = Value;
    Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

// FreeNotification asks the focus control to report its destruction, and Notification below then
// clears the pointer, so the label is not left holding a destroyed control.
void TLabel::SetFocusControl(TWinControl* Value) {
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Measuring in AdjustBounds and painting in Paint both use these flags, so both wrap, align and
// treat "&" in the same way. Tabs are expanded in every case, and "&" marks an accelerator unless
// ShowAccelChar is off.
unsigned TLabel::TextFlags() const {
    unsigned f = DT_EXPANDTABS;
    if (FWordWrap) f |= DT_WORDBREAK;
    if (!FShowAccelChar) f |= DT_NOPREFIX;
    if (FAlignment == taRightJustify) f |= DT_RIGHT;
    else if (FAlignment == taCenter) f |= DT_CENTER;
    return f;
}

// This only acts when AutoSize is on. It measures the caption with DT_CALCRECT. A word-wrapping
// label keeps its width, and the text is wrapped to it, so only its height changes; any other
// label takes the measured width as well.
void TLabel::AdjustBounds() {
    if (!FAutoSize) return;
    TCanvas measure;
    measure.SetFont(Font());
    TRect r = Rect(0, 0, FWordWrap ? FWidth : 0, 0);
    // An empty caption is measured as one space, so an auto-sized empty label keeps the height of
    // one line instead of shrinking to nothing.
    String text = Text().empty() ? String(u" ") : Text();
    measure.DrawText(text, r, TextFlags() | DT_CALCRECT);
    int w = FWordWrap ? FWidth : r.Right;
    int l = FLeft;
    // A right-justified label that does not wrap keeps its right edge: with Left 10, Width 100 and
    // text 40 wide, the new Left is 70 and the right edge stays at 110.
    if (FAlignment == taRightJustify && !FWordWrap) l = FLeft + FWidth - w;
    SetBounds(l, FTop, w, r.Bottom);
}

void TLabel::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(Color());
        c.FillRect(r);
    }
    c.Brush().SetStyle(bsClear);
    c.SetFont(Font());
    unsigned flags = TextFlags();
    // For bottom or centred layout the text height is measured first and the drawing rectangle is
    // moved down: with a client height of 17 and text 13 high, tlBottom moves it 4 pixels and
    // tlCenter moves it 2.
    if (FLayout != tlTop) {
        TRect calc = r;
        c.DrawText(Text(), calc, flags | DT_CALCRECT);
        int h = calc.Bottom - calc.Top;
        int offset = FLayout == tlBottom ? r.Bottom - h : (r.Bottom - h) / 2;
        r.Top += offset;
    }
    // A disabled label is drawn embossed: a highlight-coloured copy one pixel down and to the
    // right, then the text itself in the shadow colour on top of it.
    if (!Enabled()) {
        TRect shifted = r;
        OffsetRect(shifted, 1, 1);
        c.Font().SetColor(clBtnHighlight);
        c.DrawText(Text(), shifted, flags);
        c.Font().SetColor(clBtnShadow);
    }
    c.DrawText(Text(), r, flags);
}

void TLabel::CMTextChanged(TMessage& Message) {
    AdjustBounds();
    Invalidate();
}

void TLabel::CMFontChanged(TMessage& Message) {
    AdjustBounds();
    Invalidate();
}

// The accelerator moves focus to FocusControl, but only while the label is enabled, shows
// accelerators and the target can take focus; Result 1 marks the character as used so the search
// for its owner ends here.
void TLabel::CMDialogChar(TCMDialogChar& Message) {
    if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), Caption()) &&
        FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
        return;
    }
    TGraphicControl::CMDialogChar(Message);
}

// ---------------------------------------------------------------------------
// TCustomEdit
// ---------------------------------------------------------------------------
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    // The edit's default size and window colour; HandleNeeded makes the widget at once, so the
    // EditWindow helper below finds a widget in every other member.
    FWidth = 121;
    FHeight = 21;
    FColor = clWindow;
    FTabStop = true;
    FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    HandleNeeded();
}

namespace {
// The window of a many-line edit: its text area's margins are the edit's
// text rectangle.
class TMultiLineWidget : public THostWidget<QPlainTextEdit> {
public:
    using THostWidget<QPlainTextEdit>::THostWidget;
    // The viewport margins of the plain-text edit play the part of the line edit's text margins,
    // so the edit rectangle works the same in both kinds of window.
    void SetMargins(const QMargins& m) { setViewportMargins(m); }
    QMargins Margins() const { return viewportMargins(); }
};

// The edit's window, one line or many: what the edit needs of either.
struct EditWindow {
    // Set when the edit's window is a one-line QLineEdit; memo is tried only when it is not, and
    // every helper below branches on line first.
    QLineEdit* line = nullptr;
    TMultiLineWidget* memo = nullptr;
    explicit EditWindow(const TCustomEdit* e) {
        QWidget* w = e->HandleImpl()->Widget;
        line = qobject_cast<QLineEdit*>(w);
        if (!line) memo = dynamic_cast<TMultiLineWidget*>(w);
    }
    QWidget* widget() const { return line ? static_cast<QWidget*>(line) : memo; }
    QString text() const { return line ? line->text() : memo->toPlainText(); }
    bool hasSelection() const { return line ? line->hasSelectedText() : memo->textCursor().hasSelection(); }
    int selStart() const {
        // QLineEdit reports a selection start of -1 when nothing is selected, so the caret
        // position stands in as the start of an empty selection.
        if (line) return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        return memo->textCursor().selectionStart();
    }
    int selLength() const {
        if (line) return int(line->selectedText().size());
        const QTextCursor c = memo->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    QString selectedText() const {
        if (line) return line->selectedText();
        QString t = memo->textCursor().selectedText();
        // QTextCursor returns line breaks in a selection as the Unicode paragraph separator; they
        // become LF so the result matches toPlainText.
        t.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
        return t;
    }
    void setCursor(int pos) {
        if (line) {
            line->setCursorPosition(pos);
            return;
        }
        QTextCursor c = memo->textCursor();
        // The position is clamped to 0 to the text's length, so a position past the end puts the
        // caret at the end.
        c.setPosition(std::clamp(pos, 0, int(memo->toPlainText().size())));
        memo->setTextCursor(c);
    }
    void setSelection(int start, int length) {
        if (line) {
            line->setSelection(start, length);
            return;
        }
        const int n = int(memo->toPlainText().size());
        QTextCursor c = memo->textCursor();
        c.setPosition(std::clamp(start, 0, n));
        // The anchor goes at start and the caret at start plus length, both clamped; a negative
        // length gives a selection that runs backwards from start.
        c.setPosition(std::clamp(start + length, 0, n), QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
    }
    void selectAll() { line ? line->selectAll() : memo->selectAll(); }
    void insert(const QString& t) { line ? line->insert(t) : memo->insertPlainText(t); }
    void del() {
        if (line) line->del();
        else memo->textCursor().removeSelectedText();
    }
    void cut() { line ? line->cut() : memo->cut(); }
    void copy() { line ? line->copy() : memo->copy(); }
    void paste() { line ? line->paste() : memo->paste(); }
    void undo() { line ? line->undo() : memo->undo(); }
    void setReadOnly(bool on) { line ? line->setReadOnly(on) : memo->setReadOnly(on); }
    int charAt(QPoint p) const {
        if (line) return line->cursorPositionAt(p);
        // cursorForPosition works in viewport coordinates, so the point, given in the edit
        // widget's own coordinates, is mapped onto the viewport first.
        return memo->cursorForPosition(memo->viewport()->mapFrom(memo, p)).position();
    }
    QMargins margins() const { return line ? line->textMargins() : memo->Margins(); }
    void setMargins(const QMargins& m) { line ? line->setTextMargins(m) : memo->SetMargins(m); }
};
}  // namespace

// Makes a plain-text edit or a line edit according to FMultiLine, gives it the current read-only
// and length settings, and connects its changes to EN_UPDATE and EN_CHANGE; both kinds get a
// context menu whose commands are sent as messages.
void TCustomEdit::CreateWnd() {
    QWidget* widget;
    if (FMultiLine) {
        auto* m = new TMultiLineWidget(this);
        AttachWidget(this, m, false);
        m->setReadOnly(FReadOnly);
        // Tab moves focus instead of being typed into a many-line edit.
        m->setTabChangesFocus(true);
        m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // textChanged fires for changes made by code as well; FSettingText skips the ones that
        // SetText and SetMultiLine make, because SetText sends its own notifications.
        QObject::connect(m, &QPlainTextEdit::textChanged, ContextOf(this), [this] {
            if (FSettingText) return;
            FModified = true;
            NotifyCommand(this, EN_UPDATE);
            NotifyCommand(this, EN_CHANGE);
        });
        widget = m;
    } else {
        auto* w = new THostWidget<QLineEdit>(this);
        AttachWidget(this, w, false);
        // A MaxLength of 0 or less is turned into 32767.
        w->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        w->setReadOnly(FReadOnly);
        w->setEchoMode(FPasswordChar ? QLineEdit::Password : QLineEdit::Normal);
        // textEdited fires only for changes made through the widget, not for setText, so this
        // handler needs no guard flag.
        QObject::connect(w, &QLineEdit::textEdited, ContextOf(this), [this](const QString&) {
            FModified = true;
            NotifyCommand(this, EN_UPDATE);
            NotifyCommand(this, EN_CHANGE);
        });
        widget = w;
    }
    // The context menu's commands go through the edit's messages too.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, ContextOf(this), [this, widget](const QPoint& at) {
        EditWindow e(this);
        // The menu is built again for each request and is deleted by unique_ptr once exec returns.
        std::unique_ptr<QMenu> menu(e.line ? e.line->createStandardContextMenu() : e.memo->createStandardContextMenu());
        const struct {
            const char* name;
            Cardinal msg;
        } routed[] = {{"edit-cut", WM_CUT}, {"edit-copy", WM_COPY}, {"edit-paste", WM_PASTE},
                      {"edit-delete", WM_CLEAR}, {"edit-undo", WM_UNDO}};
        for (QAction* a : menu->actions())
            for (const auto& r : routed)
                if (a->objectName() == QLatin1String(r.name)) {
                    // Removing every existing connection of the action means that choosing it
                    // performs only the message; the widget's own slot would otherwise run as
                    // well, next to the rules that Dispatch applies.
                    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                    const Cardinal msg = r.msg;
                    QObject::connect(a, &QAction::triggered, menu.get(), [this, msg] { Guarded([&] { Perform(msg); }); });
                }
        // exec blocks until the menu closes, so the menu and the lambdas connected to it are still
        // alive while a chosen command runs.
        menu->exec(widget->mapToGlobal(at));
    });
}

// Switching between one line and many lines rebuilds the window, so the text, selection, margins
// and focus are read first and put back afterwards. A request for many lines that CanBeMultiLine
// refuses does nothing.
void TCustomEdit::SetMultiLine(bool Value) {
    if (Value == FMultiLine || (Value && !CanBeMultiLine())) return;
    const String text = Text();
    const int start = SelStart(), length = SelLength();
    const QMargins margins = EditWindow(this).margins();
    const bool focused = Focused();
    DestroyWnd();
    FMultiLine = Value;
    HandleNeeded();
    // FSettingText keeps the new memo's textChanged handler from marking the edit as modified
    // while the saved text is put back.
    FSettingText = true;
    SetText(text);
    FSettingText = false;
    // The margins go back after the text, so a rectangle set through EM_SETRECT survives the
    // rebuild.
    EditWindow(this).setMargins(margins);
    SetSelStart(start);
    SetSelLength(length);
    if (focused) SetFocus();
}

// The text rectangle is the widget minus its margins: with a width of 121 and left and right
// margins of 2 and 3, the rectangle runs from 2 to 118.
TRect TCustomEdit::FormatRect() const {
    EditWindow e(this);
    const QMargins m = e.margins();
    const QWidget* w = e.widget();
    return Rect(m.left(), m.top(), w->width() - m.right(), w->height() - m.bottom());
}

String TCustomEdit::Text() const {
    EditWindow e(this);
    // Only the memo's text can hold line breaks, so only that text is converted to CRLF.
    return e.line ? FromQ(e.line->text()) : LFToCRLF(FromQ(e.memo->toPlainText()));
}

// The case rule is applied first, and a text equal to the current one returns without any
// notification.
void TCustomEdit::SetText(const String& Value) {
    String v = ApplyCase(Value);
    if (v == Text()) return;
    EditWindow e(this);
    if (e.line) {
        // As the classic edit control, the length limit holds for typing only:
        // a longer text set by code is kept whole.
        int limit = FMaxLength > 0 ? FMaxLength : 32767;
        // For a text longer than the limit the widget's maximum is raised to the text's length:
        // with limit 10 and a 15-character text it becomes 15, so the text stays whole while
        // typing can add nothing more.
        e.line->setMaxLength(std::max(limit, int(v.size())));
        e.line->setText(ToQ(v));
        e.line->setMaxLength(std::max(limit, int(v.size())));
    } else {
        // The previous flag is saved and put back, so a call from SetMultiLine, which has already
        // set it, still finds it set after this returns.
        const bool setting = FSettingText;
        FSettingText = true;
        e.memo->setPlainText(ToQ(CRLFToLF(v)));
        FSettingText = setting;
    }
    // CM_TEXTCHANGED tells the control's own handlers of the new text before the command
    // notifications go out.
    Perform(CM_TEXTCHANGED);
    // As the classic edit control, a text set by code notifies like typing.
    NotifyCommand(this, EN_UPDATE);
    NotifyCommand(this, EN_CHANGE);
}

// EN_CHANGE, whether from typing or from code, becomes Change and so OnChange; every other
// notification goes to the base class.
void TCustomEdit::CNCommand(TWMCommand& Message) {
    if (Message.NotifyCode() == EN_CHANGE) Change();
    else TWinControl::CNCommand(Message);
}

// Upper and lower case come from QString's conversions; with ecNormal the value comes back
// untouched.
String TCustomEdit::ApplyCase(const String& Value) const {
    if (FCharCase == ecNormal) return Value;
    QString q = ToQ(Value);
    return FromQ(FCharCase == ecUpperCase ? q.toUpper() : q.toLower());
}

void TCustomEdit::SetMaxLength(int Value) {
    FMaxLength = Value;
    if (auto* line = EditWindow(this).line) line->setMaxLength(Value > 0 ? Value : 32767);
}

// Switching to upper or lower case recases the present text through SetText; switching back to
// ecNormal leaves the text as it is.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
    if (Value != ecNormal) SetText(Text());
}

void TCustomEdit::SetReadOnly(bool Value) {
    // Through the message, so that a handler of the edit hears of it.
    Perform(EM_SETREADONLY, Value ? 1 : 0);
}

void TCustomEdit::SetPasswordChar(Char Value) {
    FPasswordChar = Value;
    // Only a one-line edit has an echo mode; a many-line edit keeps FPasswordChar but still shows
    // its text.
    if (auto* line = EditWindow(this).line) line->setEchoMode(Value ? QLineEdit::Password : QLineEdit::Normal);
}

int TCustomEdit::SelStart() const { return EditWindow(this).selStart(); }

void TCustomEdit::SetSelStart(int Value) { EditWindow(this).setCursor(Value); }

int TCustomEdit::SelLength() const { return EditWindow(this).selLength(); }

// The selection starts at the present SelStart, so setting SelStart and then SelLength selects the
// range that the two values give.
void TCustomEdit::SetSelLength(int Value) { EditWindow(this).setSelection(SelStart(), Value); }

String TCustomEdit::SelText() const {
    const String t = FromQ(EditWindow(this).selectedText());
    return FMultiLine ? LFToCRLF(t) : t;
}

void TCustomEdit::SetSelText(const String& Value) {
    // Inserting replaces the selection in both kinds of widget. Only EN_CHANGE is sent, and
    // FModified is left as it is.
    EditWindow(this).insert(ToQ(FMultiLine ? CRLFToLF(Value) : Value));
    NotifyCommand(this, EN_CHANGE);
}

void TCustomEdit::SelectAll() { EditWindow(this).selectAll(); }
void TCustomEdit::ClearSelection() { EditWindow(this).del(); }

// After the key-down handlers have had the key, the Shift+Delete, Ctrl+Insert and Shift+Insert
// clipboard keys go through the clipboard messages, so they obey the read-only and password rules
// of Dispatch; other keys reach the widget.
void TCustomEdit::WMKeyDown(TWMKey& Message) {
    if (DoKeyDown(Message)) return;
    // Shift and Ctrl are added from GetKeyState, and the comparisons below need exactly one of
    // them, so Ctrl+Shift+Insert is left to the widget.
    const TShiftState shift = KeyDataToShiftState(Message.KeyData()) +
                              (GetKeyState(VK_SHIFT) < 0 ? TShiftState{ssShift} : TShiftState{}) +
                              (GetKeyState(VK_CONTROL) < 0 ? TShiftState{ssCtrl} : TShiftState{});
    const Word key = Message.CharCode();
    Cardinal command = 0;
    if (key == VK_DELETE && shift == TShiftState{ssShift}) command = WM_CUT;
    else if (key == VK_INSERT && shift == TShiftState{ssCtrl}) command = WM_COPY;
    else if (key == VK_INSERT && shift == TShiftState{ssShift}) command = WM_PASTE;
    if (command) {
        Perform(command);
        return;
    }
    DefaultHandler(Message.Message);
}

void TCustomEdit::WMChar(TWMKey& Message) {
    if (DoKeyPress(Message)) return;
    // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z type these characters.
    switch (Message.CharCode()) {
    case 3: Perform(WM_COPY); return;
    case 22: Perform(WM_PASTE); return;
    case 24: Perform(WM_CUT); return;
    case 26: Perform(WM_UNDO); return;
    default: break;
    }
    // A printable character is recased before the widget gets it: with ecUpperCase a typed "a"
    // goes in as "A". Control characters below 32 pass unchanged.
    if (FCharCase != ecNormal && Message.CharCode() >= 32) {
        String c = ApplyCase(String(1, Char(Message.CharCode())));
        Message.SetCharCode(Word(c[0]));
    }
    DefaultHandler(Message.Message);
}

// The clipboard and edit messages are answered here against the widget; any other message, and
// EM_SHOWBALLOONTIP without a tip, goes on to the base class.
void TCustomEdit::Dispatch(TMessage& Message) {
    EditWindow w(this);
    switch (Message.Msg) {
    case WM_CUT:
        // Cutting is refused in a read-only or password edit and when nothing is selected, so a
        // cut that would do nothing sends no notification.
        if (!FReadOnly && FPasswordChar == 0 && w.hasSelection()) {
            w.cut();
            FModified = true;
            NotifyCommand(this, EN_UPDATE);
            NotifyCommand(this, EN_CHANGE);
        }
        return;
    case WM_COPY:
        // A password edit does not copy, so its hidden text stays off the clipboard.
        if (FPasswordChar == 0) w.copy();
        return;
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO: {
        if (FReadOnly) return;
        // The text is compared before and after, so paste, undo or clear notify only when
        // something really changed; a paste that inserts nothing sends no EN_CHANGE.
        const QString before = w.text();
        if (Message.Msg == WM_PASTE) w.paste();
        else if (Message.Msg == WM_UNDO) w.undo();
        else if (w.hasSelection()) w.del();
        if (w.text() != before) {
            FModified = true;
            NotifyCommand(this, EN_UPDATE);
            NotifyCommand(this, EN_CHANGE);
        }
        // Result is 1 whenever the edit is not read-only, whether or not the text changed.
        Message.Result = 1;
        return;
    }
    case EM_SETREADONLY:
        // A non-zero WParam makes the edit read-only and zero makes it writable.
        FReadOnly = Message.WParam != 0;
        w.setReadOnly(FReadOnly);
        Message.Result = 1;
        return;
    case EM_GETRECT:
        // The format rectangle is written to the TRect that LParam points to; a zero LParam writes
        // nothing.
        if (Message.LParam) *reinterpret_cast<TRect*>(Message.LParam) = FormatRect();
        return;
    case EM_SETRECT:
    case EM_SETRECTNP: {
        // The text keeps inside the rectangle: the rest of the client area
        // becomes margins (nil: none).
        const TRect* r = reinterpret_cast<const TRect*>(Message.LParam);
        const QWidget* win = w.widget();
        // Margins are the distances from the widget's edges to the rectangle: on a 121 by 21
        // widget the rectangle (2, 1, 110, 20) gives margins 2, 1, 11 and 1. Parts of the
        // rectangle outside the widget give margins of zero.
        if (r) w.setMargins(QMargins(std::max(0, int(r->Left)), std::max(0, int(r->Top)),
                                     std::max(0, win->width() - int(r->Right)), std::max(0, win->height() - int(r->Bottom))));
        else w.setMargins(QMargins());
        // EM_SETRECTNP sets the same margins without repainting.
        if (Message.Msg == EM_SETRECT) Invalidate();
        return;
    }
    case EM_CHARFROMPOS: {
        // The low and high words of LParam are read as signed 16-bit x and y, so negative
        // coordinates keep their sign; the character index goes into the low word of the result
        // with zero in the high word.
        const int pos = w.charAt(QPoint(SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())));
        Message.Result = MakeLParam(pos, 0);
        return;
    }
    case EM_GETSEL: {
        // The end is start plus length: a selection starting at 3 with length 4 gives 3 and 7,
        // written through both pointers when they are set and packed into the result.
        const int start = SelStart(), end = start + SelLength();
        if (Message.WParam) *reinterpret_cast<Cardinal*>(Message.WParam) = Cardinal(start);
        if (Message.LParam) *reinterpret_cast<Cardinal*>(Message.LParam) = Cardinal(end);
        Message.Result = MakeLParam(start, end);
        return;
    }
    case EM_SETSEL: {
        // -1 as the start removes the selection; an end of -1 is the text's end.
        const int len = int(w.text().size());
        // WParam passes through the signed LPARAM type, so a start of all ones reads as -1.
        int start = int(LPARAM(Message.WParam)), end = int(Message.LParam);
        // A negative start removes the selection and leaves the caret at the selection's start.
        if (start < 0) {
            w.setCursor(w.selStart());
            return;
        }
        // An end below zero or past the text means the end of the text: on "hello", start 2 and
        // end -1 select characters 2 to 5. A start past the end is clamped to the end.
        if (end < 0 || end > len) end = len;
        start = std::min(start, len);
        w.setSelection(start, end - start);
        return;
    }
    case EM_SHOWBALLOONTIP: {
        const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(Message.LParam);
        // A message without a tip structure goes on to the base class.
        if (!tip) break;
        ShowEditBalloonTip(this, tip->pszTitle ? String(tip->pszTitle) : String(),
                           tip->pszText ? String(tip->pszText) : String(), tip->ttiIcon);
        Message.Result = 1;
        return;
    }
    case EM_HIDEBALLOONTIP:
        HideEditBalloonTip(this);
        Message.Result = 1;
        return;
    default:
        break;
    }
    TWinControl::Dispatch(Message);
}

void TCustomEdit::DoEnter() {
    // AutoSelect selects everything when focus arrives by keyboard; focus that comes with the left
    // button down leaves the caret where the click puts it.
    if (FAutoSelect && !FControlState.Contains(csLButtonDown)) SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

// The text is read under the old mask before the new one is taken, then shown again formatted for
// the new mask.
void TMaskEdit::SetEditMask(const String& Value) {
    if (Value == FMask.Mask()) return;
    const String text = Text();
    FMask = TEditMask(Value);
    auto* w = WidgetAs<QLineEdit>(this);
    // Every change goes through the mask: the ways in that bypass the key
    // handling (context menu, drops, input methods) are closed while masked.
    const bool masked = !FMask.Empty();
    // Context menu, drops and input methods are closed while a mask is set, because they would
    // change the text without passing through the mask.
    w->setContextMenuPolicy(masked ? Qt::NoContextMenu : Qt::CustomContextMenu);
    w->setAcceptDrops(!masked);
    w->setAttribute(Qt::WA_InputMethodEnabled, !masked);
    const String shown = masked ? FMask.FormatText(text) : text;
    // The widget's maximum length is at least the shown text's length, so the formatted text is
    // never cut.
    w->setMaxLength(std::max({FMaxLength > 0 ? FMaxLength : 32767, int(shown.size())}));
    w->setText(ToQ(shown));
    w->setCursorPosition(0);
}

// With a mask, Text is derived from what the field shows, through FMask.StoredText; without one it
// is the plain edit's text.
String TMaskEdit::Text() const { return FMask.Empty() ? TCustomEdit::Text() : FMask.StoredText(EditText()); }

String TMaskEdit::EditText() const { return FromQ(WidgetAs<QLineEdit>(this)->text()); }

void TMaskEdit::SetText(const String& Value) {
    if (FMask.Empty()) {
        TCustomEdit::SetText(Value);
        return;
    }
    // The case rule comes before formatting, and a result equal to what is already shown changes
    // nothing.
    const String shown = FMask.FormatText(ApplyCase(Value));
    if (shown == EditText()) return;
    ShowMasked(shown, 0, false);
}

// Writes the shown text only when it differs and moves the caret in any case. A change by the user
// sets FModified, a change by code sends CM_TEXTCHANGED, and both send EN_CHANGE, but only when
// the text changed.
void TMaskEdit::ShowMasked(const String& Shown, int Caret, bool ByPerson) {
    auto* w = WidgetAs<QLineEdit>(this);
    const bool changed = Shown != EditText();
    if (changed) {
        // The maximum is raised before setText, so a formatted text longer than the present
        // maximum is kept whole.
        w->setMaxLength(std::max(w->maxLength(), int(Shown.size())));
        w->setText(ToQ(Shown));
    }
    w->setCursorPosition(Caret);
    if (!changed) return;
    if (ByPerson) FModified = true;
    else Perform(CM_TEXTCHANGED);
    NotifyCommand(this, EN_CHANGE);
}

// FirstInvalid gives a negative value when the shown text fits the mask; otherwise the caret is
// moved to the first position that does not fit before Validate is called with the whole text.
void TMaskEdit::ValidateEdit() {
    if (FMask.Empty()) return;
    const String shown = EditText();
    const int bad = FMask.FirstInvalid(shown);
    if (bad < 0) return;
    WidgetAs<QLineEdit>(this)->setCursorPosition(bad);
    FMask.Validate(shown);
}

// The selected positions are blanked first, then InputText fills in S from the selection's start
// and moves pos on; the Pasting flag is passed through to it unchanged.
void TMaskEdit::InsertMasked(const String& S, bool Pasting) {
    if (FReadOnly) return;
    String shown = EditText();
    const int start = SelStart();
    FMask.Clear(shown, start, SelLength());
    int pos = start;
    if (!FMask.InputText(shown, pos, S, Pasting)) return;  // refused as a whole: nothing changes
    ShowMasked(shown, pos, true);
}

// Blanks Count positions from Start in the shown text and puts the caret at Caret, without any
// positions moving.
void TMaskEdit::ClearMasked(int Start, int Count, int Caret) {
    if (FReadOnly) return;
    String shown = EditText();
    FMask.Clear(shown, Start, Count);
    ShowMasked(shown, Caret, true);
}

void TMaskEdit::SetSelText(const String& Value) {
    if (FMask.Empty()) TCustomEdit::SetSelText(Value);
    else InsertMasked(Value, true);
}

void TMaskEdit::ClearSelection() {
    if (FMask.Empty()) TCustomEdit::ClearSelection();
    else if (SelLength() > 0) ClearMasked(SelStart(), SelLength(), SelStart());
}

void TMaskEdit::PasteFromClipboard() {
    // Pasting inserts the clipboard's text through the mask instead of letting the widget paste on
    // its own.
    if (Clipboard().HasText()) InsertMasked(Clipboard().AsText(), true);
}

void TMaskEdit::CutToClipboard() {
    // A password or read-only field, or an empty selection, cuts nothing; otherwise the selected
    // text is copied, and its positions are blanked instead of removed.
    if (FPasswordChar || FReadOnly || SelLength() == 0) return;
    Clipboard().SetAsText(SelText());
    ClearSelection();
}

void TMaskEdit::Dispatch(TMessage& Message) {
    // Under a mask the clipboard messages are answered here; without a mask every message goes to
    // the plain edit.
    if (!FMask.Empty()) {
        // The clipboard commands keep to the mask; undo would bypass it.
        switch (Message.Msg) {
        case WM_CUT: CutToClipboard(); return;
        case WM_COPY:
            if (FPasswordChar == 0) WidgetAs<QLineEdit>(this)->copy();
            return;
        case WM_PASTE:
            if (!FReadOnly) PasteFromClipboard();
            return;
        case WM_CLEAR:
            if (!FReadOnly && SelLength() > 0) ClearSelection();
            return;
        // Undo is ignored while a mask is set.
        case WM_UNDO: return;
        default: break;
        }
    }
    TCustomEdit::Dispatch(Message);
}

void TMaskEdit::WMKeyDown(TWMKey& Message) {
    if (FMask.Empty()) {
        TCustomEdit::WMKeyDown(Message);
        return;
    }
    // With a mask, only the keys below are acted on, and any key not named there is dropped after
    // the key-down handlers.
    if (DoKeyDown(Message)) return;
    const TShiftState shift = KeyDataToShiftState(Message.KeyData());
    switch (Message.CharCode()) {
    case VK_DELETE:
        // Deleting blanks: the positions of a mask never move.
        if (shift.Contains(ssShift)) Perform(WM_CUT);
        else if (SelLength() > 0) ClearSelection();
        else if (const int p = FMask.NextInput(SelStart()); p >= 0) ClearMasked(p, 1, SelStart());
        return;
    case VK_INSERT:
        if (shift.Contains(ssShift)) Perform(WM_PASTE);
        else if (shift.Contains(ssCtrl)) Perform(WM_COPY);
        return;
    // Moving the caret and the selection is the line edit's own.
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_SHIFT: case VK_CONTROL: case VK_MENU:
        // Caret movement, selection by keyboard and modifier keys go to the line edit, because
        // they cannot change the text.
        DefaultHandler(Message.Message);
        return;
    // Any other key the line edit would act on by itself (undo, deleting
    // words, ...) could break the mask.
    default: return;
    }
}

void TMaskEdit::WMChar(TWMKey& Message) {
    if (FMask.Empty()) {
        TCustomEdit::WMChar(Message);
        return;
    }
    if (DoKeyPress(Message)) return;
    // Control characters are matched by value: 1, 3, 22 and 24 are the characters that Ctrl+A, C,
    // V and X type.
    const Char ch = Char(Message.CharCode());
    switch (ch) {
    case 1: SelectAll(); return;                                 // Ctrl+A
    case 3: Perform(WM_COPY); return;                            // Ctrl+C
    case 22: Perform(WM_PASTE); return;                          // Ctrl+V
    case 24: Perform(WM_CUT); return;                            // Ctrl+X
    case 8:
        if (SelLength() > 0) ClearSelection();
        else if (const int p = FMask.PrevInput(SelStart()); p >= 0) ClearMasked(p, 1, p);
        return;
    // Tab, Return and Escape go on to the widget's default handling.
    case 9: case 13: case 27: DefaultHandler(Message.Message); return;
    default: break;
    }
    // Any other control character is dropped.
    if (ch < 32) return;  // undo and the like would bypass the mask
    // A printable character is recased and then inserted as typing rather than pasting.
    InsertMasked(ApplyCase(String(1, ch)), false);
}

// ---------------------------------------------------------------------------
// TMemo
// ---------------------------------------------------------------------------
TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 185;
    FHeight = 89;
    FColor = clWindow;
    FTabStop = true;
    // The memo's Lines report each change to LinesChanged, which copies the lines into the widget.
    auto* lines = new TNotifyingStrings;
    lines->OnChanged = [this] { LinesChanged(); };
    FLines.reset(lines);
    HandleNeeded();
}

// The callback is cleared before the members are destroyed, so a change to the lines after this
// point no longer reaches the memo being destroyed.
TMemo::~TMemo() { static_cast<TNotifyingStrings*>(FLines.get())->OnChanged = nullptr; }

void TMemo::SelectAll() { WidgetAs<QPlainTextEdit>(this)->selectAll(); }

String TMemo::SelText() const {
    // The window separates paragraphs with U+2029; the text has line breaks.
    QString q = WidgetAs<QPlainTextEdit>(this)->textCursor().selectedText();
    // Each paragraph separator in the selection becomes CRLF, the line break of the memo's text.
    q.replace(QChar(0x2029), QStringLiteral("\r\n"));
    return FromQ(q);
}

void TMemo::CreateWnd() {
    auto* w = new THostWidget<QPlainTextEdit>(this);
    AttachWidget(this, w, false);
    w->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    w->setReadOnly(FReadOnly);
    // Tab stays in the memo's widget rather than moving focus; whether Tab arrives at all is
    // decided by NativeDlgCode and WantTabs.
    w->setTabChangesFocus(false);
    // Both scroll bars start hidden; SetScrollBars turns them on.
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(w, &QPlainTextEdit::textChanged, ContextOf(this), [this] { WidgetChanged(); });
}

// Tells dialog navigation which keys the memo keeps: characters and arrows in every case, all keys
// (Return included) with WantReturns, and Tab with WantTabs.
LRESULT TMemo::NativeDlgCode() const {
    LRESULT r = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    if (FWantReturns) r |= DLGC_WANTALLKEYS;
    if (FWantTabs) r |= DLGC_WANTTAB;
    return r;
}

void TMemo::LinesChanged() {
    // FSyncing stops the two sides from feeding each other: setPlainText raises textChanged, and
    // WidgetChanged returns at once while the flag is set.
    if (FSyncing) return;
    FSyncing = true;
    String text = FLines->Text();
    // A trailing CRLF is dropped before the text goes to the widget: "a\r\nb\r\n" is shown as the
    // two lines "a" and "b" with no empty third line.
    if (text.size() >= 2 && text.substr(text.size() - 2) == u"\r\n") text.resize(text.size() - 2);
    WidgetAs<QPlainTextEdit>(this)->setPlainText(ToQ(CRLFToLF(text)));
    FSyncing = false;
    NotifyCommand(this, EN_CHANGE);
}

void TMemo::WidgetChanged() {
    // The other direction of the sync: text typed into the widget is written back into Lines, and
    // FSyncing keeps LinesChanged from writing it to the widget again.
    if (FSyncing) return;
    FSyncing = true;
    FLines->SetText(LFToCRLF(FromQ(WidgetAs<QPlainTextEdit>(this)->toPlainText())));
    FSyncing = false;
    NotifyCommand(this, EN_CHANGE);
}

void TMemo::CNCommand(TWMCommand& Message) {
    if (Message.NotifyCode() == EN_CHANGE) {
        if (OnChange) OnChange(this);
    } else {
        TWinControl::CNCommand(Message);
    }
}

String TMemo::Text() const { return LFToCRLF(FromQ(WidgetAs<QPlainTextEdit>(this)->toPlainText())); }

void TMemo::SetText(const String& Value) {
    if (Value == Text()) return;
    // Setting the widget's text raises textChanged, so WidgetChanged updates Lines and sends
    // EN_CHANGE.
    WidgetAs<QPlainTextEdit>(this)->setPlainText(ToQ(CRLFToLF(Value)));
}

void TMemo::SetReadOnly(bool Value) {
    FReadOnly = Value;
    WidgetAs<QPlainTextEdit>(this)->setReadOnly(Value);
}

void TMemo::SetWordWrap(bool Value) {
    FWordWrap = Value;
    WidgetAs<QPlainTextEdit>(this)->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    auto* w = WidgetAs<QPlainTextEdit>(this);
    // ssBoth turns on both bars and ssNone turns off both.
    bool h = Value == ssHorizontal || Value == ssBoth, v = Value == ssVertical || Value == ssBoth;
    w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// ---------------------------------------------------------------------------
// TButton
// ---------------------------------------------------------------------------
TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
    FControlStyle = {csSetCaption, csDoubleClicks};
    HandleNeeded();
}

void TButton::CreateWnd() {
    auto* w = new THostWidget<QPushButton>(this);
    AttachWidget(this, w, false);
    // Qt's auto-default is off, so Qt does not make a focused button the default by itself;
    // FActive decides which button takes Return.
    w->setAutoDefault(false);
    // The widget's click goes out as BN_CLICKED, and CNCommand turns that into Click.
    QObject::connect(w, &QPushButton::clicked, ContextOf(this), [this] { NotifyCommand(this, BN_CLICKED); });
}

String TButton::Text() const { return FromQ(WidgetAs<QPushButton>(this)->text()); }

void TButton::SetText(const String& Value) {
    if (Value == Text()) return;
    WidgetAs<QPushButton>(this)->setText(ToQ(Value));
    Perform(CM_TEXTCHANGED);
}

void TButton::SetDefault(bool Value) {
    FDefault = Value;
    TCustomForm* form = GetParentForm(this);
    // The default button is active only when no other button has focus: while another button is
    // focused, that button takes Return.
    FActive = Value && !(form && form->FocusedControl() && dynamic_cast<TButton*>(form->FocusedControl()) &&
                         form->FocusedControl() != this);
    WidgetAs<QPushButton>(this)->setDefault(FActive);
}

LRESULT TButton::NativeDlgCode() const { return DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); }

void TButton::Click() {
    // The button's ModalResult goes to its form before the base class runs the OnClick handler.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::CMDialogKey(TCMDialogKey& Message) {
    Word key = Message.CharCode();
    // Return clicks the active button and Escape the cancel button, each only without Shift, Ctrl
    // or Alt and only when the button can take focus.
    if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) &&
        KeyDataToShiftState(Message.KeyData()).Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    TWinControl::CMDialogKey(Message);
}

void TButton::CMDialogChar(TCMDialogChar& Message) {
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
    }
    TWinControl::CMDialogChar(Message);
}

void TButton::CNCommand(TWMCommand& Message) {
    if (Message.NotifyCode() == BN_CLICKED) Click();
    else TWinControl::CNCommand(Message);
}

void TButton::CMFocusChanged(TMessage& Message) {
    // LParam holds the control that now has focus. A focused button becomes the only active one;
    // when focus goes to any other control, the default button is active again.
    auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
    if (dynamic_cast<TButton*>(sender)) FActive = sender == this;
    else FActive = FDefault;
    WidgetAs<QPushButton>(this)->setDefault(FActive);
    TWinControl::CMFocusChanged(Message);
}

// ---------------------------------------------------------------------------
// TCheckBox, TRadioButton
// ---------------------------------------------------------------------------
TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 97;
    FHeight = 17;
    FTabStop = true;
    FControlStyle = {csSetCaption, csDoubleClicks};
    HandleNeeded();
}

void TCheckBox::CreateWnd() {
    auto* w = new THostWidget<QCheckBox>(this);
    AttachWidget(this, w, false);
    // The widget can be grayed by clicking only when AllowGrayed is on.
    w->setTristate(FAllowGrayed);
    QObject::connect(w, &QCheckBox::clicked, ContextOf(this), [this, w] {
        // The state follows Toggle, not Qt's own idea of the next state.
        {
            QSignalBlocker block(w);
            w->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        }
        NotifyCommand(this, BN_CLICKED);
    });
}

String TCheckBox::Text() const { return FromQ(WidgetAs<QCheckBox>(this)->text()); }

void TCheckBox::SetText(const String& Value) {
    if (Value == Text()) return;
    WidgetAs<QCheckBox>(this)->setText(ToQ(Value));
    Perform(CM_TEXTCHANGED);
}

void TCheckBox::SetState(TCheckBoxState Value) {
    // Setting the same state does nothing; otherwise the widget is updated with its signals
    // blocked, and Click runs, so OnClick also fires for changes made by code.
    if (FState == Value) return;
    FState = Value;
    auto* w = WidgetAs<QCheckBox>(this);
    QSignalBlocker block(w);
    // Showing the grayed state needs a tristate widget, even when AllowGrayed is off.
    if (Value == cbGrayed) w->setTristate(true);
    w->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    Click();
}

// Unchecked -> checked (-> grayed when allowed) -> unchecked.
void TCheckBox::Toggle() {
    // For example, a checked box goes to grayed when AllowGrayed is set and to unchecked
    // otherwise; a grayed box goes to unchecked.
    TCheckBoxState next = FState == cbUnchecked ? cbChecked
                        : FState == cbChecked && FAllowGrayed ? cbGrayed : cbUnchecked;
    SetState(next);
}

void TCheckBox::CNCommand(TWMCommand& Message) {
    if (Message.NotifyCode() == BN_CLICKED) Toggle();
    else TWinControl::CNCommand(Message);
}

void TCheckBox::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    // taLeftJustify puts the caption to the left of the box by laying the widget out right to
    // left.
    WidgetAs<QCheckBox>(this)->setLayoutDirection(Value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckBox::CMDialogChar(TCMDialogChar& Message) {
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SetFocus();
        // The box toggles only if focus really arrived.
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
    }
    TWinControl::CMDialogChar(Message);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 113;
    FHeight = 17;
    FControlStyle = {csSetCaption, csDoubleClicks};
    HandleNeeded();
}

void TRadioButton::CreateWnd() {
    auto* w = new THostWidget<QRadioButton>(this);
    AttachWidget(this, w, false);
    // Qt's own exclusivity is off; SetChecked unchecks the other radio buttons of the same parent
    // instead.
    w->setAutoExclusive(false);
    QObject::connect(w, &QRadioButton::clicked, ContextOf(this), [this, w](bool) {
        // A click always leaves the button on; only turning it on counts.
        {
            QSignalBlocker block(w);
            w->setChecked(FChecked);
        }
        NotifyCommand(this, BN_CLICKED);
    });
}

void TRadioButton::DoEnter() {
    // Moving into a radio button with an arrow key checks it; arriving by Tab or a click does not
    // check it here.
    if (GetKeyState(VK_LEFT) < 0 || GetKeyState(VK_RIGHT) < 0 || GetKeyState(VK_UP) < 0 || GetKeyState(VK_DOWN) < 0)
        SetChecked(true);
    TWinControl::DoEnter();
}

void TRadioButton::CNCommand(TWMCommand& Message) {
    if (Message.NotifyCode() == BN_CLICKED) SetChecked(true);
    else TWinControl::CNCommand(Message);
}

String TRadioButton::Text() const { return FromQ(WidgetAs<QRadioButton>(this)->text()); }

void TRadioButton::SetText(const String& Value) {
    if (Value == Text()) return;
    WidgetAs<QRadioButton>(this)->setText(ToQ(Value));
    Perform(CM_TEXTCHANGED);
}

void TRadioButton::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    // Only a checked radio button is a tab stop, so Tab enters a group at its checked button.
    SetTabStop(Value);
    {
        auto* w = WidgetAs<QRadioButton>(this);
        QSignalBlocker block(w);
        w->setChecked(Value);
    }
    if (Value) {
        // Turning a button on turns off every other radio button with the same parent; those
        // already off return at once from the equality check, and Click fires only for the button
        // turned on.
        if (FParent)
            for (int i = 0; i < FParent->ControlCount(); ++i)
                if (auto* other = dynamic_cast<TRadioButton*>(FParent->Controls(i)); other && other != this)
                    other->SetChecked(false);
        Click();
    }
}

void TRadioButton::CMDialogChar(TCMDialogChar& Message) {
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) SetChecked(true);
        Message.Result = 1;
        return;
    }
    TWinControl::CMDialogChar(Message);
}

// ---------------------------------------------------------------------------
// TGroupBox
// ---------------------------------------------------------------------------
TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 185;
    FHeight = 105;
    FParentColor = true;
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

void TGroupBox::Paint() {
    TCanvas& c = Canvas();
    c.SetFont(Font());
    // The frame starts half a text line down, so the caption sits across its top edge: with text
    // 13 pixels high the frame's top is at 5.
    int h = c.TextHeight(u"0");
    TRect r = Rect(0, h / 2 - 1, FWidth, FHeight);
    c.DrawEdge(r, EDGE_ETCHED, BF_RECT);
    if (!Text().empty()) {
        // The caption starts 8 pixels in. Its measured rectangle, widened by a pixel on each side,
        // is filled with the box's colour to cut the frame behind it, and the text is drawn inside
        // that gap.
        TRect t = Rect(8, 0, 0, h);
        c.DrawText(Text(), t, DT_SINGLELINE | DT_CALCRECT);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(Color());
        t.Left -= 1;
        t.Right += 1;
        c.FillRect(t);
        t.Left += 1;
        c.Brush().SetStyle(bsClear);
        c.DrawText(Text(), t, DT_SINGLELINE);
    }
}

void TGroupBox::CMDialogChar(TCMDialogChar& Message) {
    if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        // The accelerator focuses the first control inside the group.
        SelectFirst();
        Message.Result = 1;
        return;
    }
    TCustomControl::CMDialogChar(Message);
}

void TGroupBox::CMTextChanged(TMessage& Message) { Invalidate(); }

// ---------------------------------------------------------------------------
// TComboBox
// ---------------------------------------------------------------------------
class TComboWidget : public THostWidget<QComboBox> {
public:
    // combo_ is cleared in Detach, so popup calls that come after the widget is detached send no
    // notifications to the combo box.
    explicit TComboWidget(TComboBox* combo) : THostWidget<QComboBox>(combo), combo_(combo) {}
    void showPopup() override {
        // CBN_DROPDOWN goes out before the list opens, so OnDropDown can still change the items it
        // will show.
        if (combo_) NotifyCommand(combo_, CBN_DROPDOWN);
        QComboBox::showPopup();
        if (!combo_) return;
        // The list's own width, and its side when it is wider than the box.
        // It drops below the box as the platform's lists do (some styles lay
        // it over the box), and above where the screen ends.
        QWidget* list = view()->window();
        // Never narrower than its widest item as the list draws it (with the
        // room its items, frame and scroll bar take), so no item is cut.
        const int chrome = list->width() - view()->viewport()->width();
        // For example, a DroppedWidth of 145, a widest item of 200 and a chrome of 20 give a list
        // 220 wide.
        const int width = std::max(combo_->DroppedWidth(), view()->sizeHintForColumn(0) + chrome);
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        // A list aligned to the right ends at the box's right edge: with the box at x 100 and 145
        // wide, a list 220 wide starts at x 25.
        const int left = combo_->DropDownAlignRight() ? origin.x() + this->width() - width : origin.x();
        int top = origin.y() + this->height();
        if (const QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            // The list opens above the box only when it would run past the bottom of the screen
            // and there is room above; otherwise it stays below.
            if (top + list->height() > area.bottom() + 1 && origin.y() - list->height() >= area.top())
                top = origin.y() - list->height();
        }
        list->setGeometry(left, top, width, list->height());
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // The list took the mouse, and with it the release of the press that
        // opened it: that press must leave no capture behind, or the next
        // click anywhere would go to the drop-down.
        if (combo_ && combo_->MouseCapture()) ReleaseCapture();
        if (combo_) NotifyCommand(combo_, CBN_CLOSEUP);
    }
    void Detach() override {
        combo_ = nullptr;
        THostWidget<QComboBox>::Detach();
    }

private:
    TComboBox* combo_;
};

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 145;
    FHeight = 21;
    FColor = clWindow;
    FTabStop = true;
    FControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
    auto* items = new TNotifyingStrings;
    items->OnChanged = [this] { ItemsChanged(); };
    FItems.reset(items);
    // The window waits until the combo box is placed on a window, shown or
    // asked what only the window knows; until then the combo box keeps its state.
}

TComboBox::~TComboBox() { static_cast<TNotifyingStrings*>(FItems.get())->OnChanged = nullptr; }

void TComboBox::CreateWnd() {
    auto* w = new TComboWidget(this);
    AttachWidget(this, w, false);
}

namespace {

// The combo box's window, made now if it was not yet.
QComboBox* NativeCombo(const TComboBox* Combo) {
    return static_cast<QComboBox*>(WidgetOf(const_cast<TComboBox*>(Combo)));
}

}  // namespace

// Runs once the window exists: it hands over the editable style, the visible item count, the
// items, the selection, the edit text, the length limit and the completion setting kept in the
// fields.
void TComboBox::InitializeWnd() {
    auto* w = WidgetAs<QComboBox>(this);
    w->setEditable(Editable());
    w->setMaxVisibleItems(FDropDownCount);
    // NoInsert keeps Return in the field from adding the typed text as a new item, so Items stays
    // the only source of the list.
    w->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(w, QOverload<int>::of(&QComboBox::activated), ContextOf(this), [this](int) {
        // activated fires only when the user picks an item, and FSyncing also skips it while code
        // is changing the selection.
        if (!FSyncing) NotifyCommand(this, CBN_SELCHANGE);
    });
    ConnectEdit();
    ItemsChanged();
    ApplyKept();
    SetAutoComplete(FAutoComplete);
}

void TComboBox::ApplyKept() {
    if (FMaxLength > 0) SetMaxLength(FMaxLength);
    if (FItemHeight > 0) SetItemHeight(0, FItemHeight);
    auto* w = WidgetAs<QComboBox>(this);
    // FSyncing and the signal blocker keep the handover of the kept selection and text from
    // raising change notifications.
    FSyncing = true;
    QSignalBlocker block(w);
    w->setCurrentIndex(FItemIndex);
    if (w->isEditable()) w->setEditText(ToQ(FEditText));
    FSyncing = false;
}

void TComboBox::ConnectEdit() {
    auto* w = WidgetAs<QComboBox>(this);
    // The property marks a field that is already wired. ConnectEdit runs at creation and again
    // after each style change, which may give the combo box a new field, and the mark stops
    // connections from being made twice.
    if (!w->lineEdit() || w->lineEdit()->property("configurator.connected").isValid()) return;
    w->lineEdit()->setProperty("configurator.connected", true);
    w->lineEdit()->setMouseTracking(true);
    QObject::connect(w->lineEdit(), &QLineEdit::textEdited, ContextOf(this), [this](const QString&) {
        if (FSyncing) return;
        // AutoCompleteTyped gets the text as it was before this edit, so it can tell typing at the
        // end from deleting; FLastEditText then takes the text that completion may have changed.
        AutoCompleteTyped(FLastEditText);
        FLastEditText = FromQ(WidgetAs<QComboBox>(this)->lineEdit()->text());
        NotifyCommand(this, CBN_EDITCHANGE);
    });
    QObject::connect(w->lineEdit(), &QLineEdit::textChanged, ContextOf(this), [this](const QString& t) {
        // Changes made by code outside a sync also update FLastEditText, so the next edit is
        // compared with the text really shown.
        if (!FSyncing) FLastEditText = FromQ(t);
    });
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
    if (FStyle == Value) return;
    // Text and index are read before FStyle changes, because Editable and what the window reports
    // both depend on the style.
    String text = Text();
    int index = ItemIndex();
    FStyle = Value;
    auto* w = WidgetAs<QComboBox>(this);
    if (!w) {
        SetItemIndex(index);
        // Without a window, a newly editable style with nothing selected keeps the old text as its
        // edit text, cut to MaxLength.
        if (index < 0 && Editable()) KeepEditText(FLastEditText = text);
        return;
    }
    w->setEditable(Editable());
    ConnectEdit();
    // A field made anew takes the length limit set before.
    if (FMaxLength > 0) SetMaxLength(FMaxLength);
    SetAutoComplete(FAutoComplete);
    SetItemIndex(index);
    // A typed text that selected no item is put back into the new field.
    if (index < 0 && w->isEditable()) w->setEditText(ToQ(text));
}

void TComboBox::ItemsChanged() {
    auto* w = WidgetAs<QComboBox>(this);
    if (!w) {
        // As the window would: a selection past the last item selects nothing.
        if (FItemIndex >= FItems->Count()) FItemIndex = -1;
        return;
    }
    FSyncing = true;
    QSignalBlocker block(w);
    // The list is refilled from Items, and the edit text and current index are put back; an index
    // past the new count becomes -1, so 5 with 3 items selects nothing.
    String text = w->isEditable() ? FromQ(w->currentText()) : String();
    int index = w->currentIndex();
    QStringList list;
    for (int i = 0; i < FItems->Count(); ++i) list << ToQ(FItems->Strings(i));
    w->clear();
    w->addItems(list);
    w->setCurrentIndex(index < FItems->Count() ? index : -1);
    if (w->isEditable()) w->setEditText(ToQ(text));
    FSyncing = false;
}

int TComboBox::ItemIndex() const {
    auto* w = WidgetAs<QComboBox>(this);
    if (!w) {
        // Inside an update of the items the kept selection may lie past their end.
        if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
        // The same rule as with a window: in an editable combo box, an edit text that differs from
        // the selected item means no selection.
        return Editable() && FEditText != FItems->Strings(FItemIndex) ? -1 : FItemIndex;
    }
    int i = w->currentIndex();
    // In a drop-down with typing, an edited text that no longer matches selects nothing.
    if (i >= 0 && w->isEditable() && w->currentText() != w->itemText(i)) return -1;
    return i;
}

void TComboBox::SetItemIndex(int Value) {
    auto* w = WidgetAs<QComboBox>(this);
    if (!w) {
        // Without a window the index and text are only stored: an index out of range keeps -1, and
        // an editable combo box keeps the item's text, or an empty one, as its edit text.
        const bool valid = Value >= 0 && Value < FItems->Count();
        FItemIndex = valid ? Value : -1;
        if (Editable()) KeepEditText(valid ? FItems->Strings(Value) : String());
        return;
    }
    FSyncing = true;
    QSignalBlocker block(w);
    // An index out of range removes the selection and empties the field; a valid one selects the
    // item and shows its text. Neither way sends a notification.
    if (Value < 0 || Value >= FItems->Count()) {
        w->setCurrentIndex(-1);
        if (w->isEditable()) w->setEditText(QString());
    } else {
        w->setCurrentIndex(Value);
        if (w->isEditable()) w->setEditText(w->itemText(Value));
    }
    FSyncing = false;
}

String TComboBox::Text() const {
    // With a window, the text is what the widget shows; without one, an editable combo box has its
    // kept edit text and any other has the selected item's text, or an empty one.
    if (auto* w = WidgetAs<QComboBox>(this)) return FromQ(w->currentText());
    if (Editable()) return FEditText;
    return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex) : String();
}

void TComboBox::SetText(const String& Value) {
    if (!Editable()) {
        // A non-editable combo box can only show an item, so the text selects the item found by
        // IndexOf, and a text that is not in the list selects nothing.
        SetItemIndex(FItems->IndexOf(Value));
        return;
    }
    int i = FItems->IndexOf(Value);
    auto* w = WidgetAs<QComboBox>(this);
    if (!w) {
        // The item is selected only when its text equals Value exactly; the field shows Value
        // either way.
        if (i >= 0 && FItems->Strings(i) == Value) FItemIndex = i;
        KeepEditText(Value);
        return;
    }
    FSyncing = true;
    QSignalBlocker block(w);
    if (i >= 0 && FItems->Strings(i) == Value) w->setCurrentIndex(i);
    w->setEditText(ToQ(Value));
    FSyncing = false;
}

bool TComboBox::DroppedDown() const {
    auto* w = WidgetAs<QComboBox>(this);
    // Without a window the list cannot be open.
    return w && w->view() && w->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool Value) {
    // Opening makes the window if it does not exist yet; closing without a window does nothing.
    if (Value) NativeCombo(this)->showPopup();
    else if (auto* w = WidgetAs<QComboBox>(this)) w->hidePopup();
}

void TComboBox::SetDropDownCount(int Value) {
    FDropDownCount = Value;
    if (auto* w = WidgetAs<QComboBox>(this)) w->setMaxVisibleItems(Value);
}

void TComboBox::SetMaxLength(int Value) {
    FMaxLength = Value;
    auto* w = WidgetAs<QComboBox>(this);
    // Without a window the kept edit text is cut to the new limit at once.
    if (!w && Editable()) KeepEditText(FEditText);
    // A limit of 0 or less is turned into 32767.
    if (QLineEdit* e = w ? w->lineEdit() : nullptr) e->setMaxLength(Value > 0 ? Value : 32767);
}

void TComboBox::KeepEditText(const String& Value) {
    // The field cuts what is longer than its limit.
    FEditText = FMaxLength > 0 && Value.size() > std::size_t(FMaxLength) ? Value.substr(0, std::size_t(FMaxLength)) : Value;
}

void TComboBox::Clear() {
    FItems->Clear();
    SetItemIndex(-1);
}

int TComboBox::SelStart() const {
    auto* e = NativeCombo(this)->lineEdit();
    // Each of these selection members makes the window if needed; a combo box without a field
    // reports 0.
    return e ? (e->hasSelectedText() ? e->selectionStart() : e->cursorPosition()) : 0;
}

int TComboBox::SelLength() const {
    auto* e = NativeCombo(this)->lineEdit();
    return e ? int(e->selectedText().size()) : 0;
}

void TComboBox::SetSelStart(int Value) {
    if (auto* e = NativeCombo(this)->lineEdit()) e->setCursorPosition(Value);
}

void TComboBox::SetSelLength(int Value) {
    if (auto* e = NativeCombo(this)->lineEdit()) e->setSelection(SelStart(), Value);
}

int TComboBox::CharFromPos(TPoint P) const {
    auto* w = NativeCombo(this);
    QLineEdit* e = w->lineEdit();
    if (!e) return 0;
    // The point is given in the combo box's coordinates and is mapped into the field's coordinates
    // first.
    return e->cursorPositionAt(e->mapFrom(w, QPoint(P.X, P.Y)));
}

// The list is never narrower than the box: a DroppedWidth of 100 on a box 145 wide gives 145, and
// 0 means the box's own width.
int TComboBox::DroppedWidth() const { return FDroppedWidth > 0 ? std::max(FDroppedWidth, Width()) : Width(); }

void TComboBox::SetDroppedWidth(int Value) { FDroppedWidth = std::max(0, Value); }

// The open list's rectangle in screen coordinates. It is empty while the list is closed and when
// the list's window is the combo box's own window instead of a separate popup.
TRect TComboBox::DroppedRect() const {
    if (!DroppedDown()) return TRect{};
    auto* w = WidgetAs<QComboBox>(this);
    QWidget* list = w->view()->window();
    if (!list || list == w->window()) return TRect{};
    const QRect g = list->geometry();
    return Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

int TComboBox::ItemHeight(int Index) const {
    // Index -1 stands for the edit field, whose height is the control's height minus 6, so a combo
    // box 21 high gives 15; SetItemHeight(-1, h) does the reverse and sets the height to h plus 6.
    if (Index == -1) return Height() - 6;
    if (FItemHeight > 0) return FItemHeight;
    // Without a set height an item is the font's line height plus 3 pixels.
    return QFontMetrics(ToQFont(Font())).height() + 3;
}

void TComboBox::SetItemHeight(int Index, int Value) {
    if (Value <= 0) return;
    if (Index == -1) {
        SetHeight(Value + 6);
        return;
    }
    FItemHeight = Value;
    auto* w = WidgetAs<QComboBox>(this);
    // The height reaches the list through a style sheet on its view; without a window it is kept
    // and applied in InitializeWnd.
    if (w) w->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { height: %1px; }").arg(Value));
}

void TComboBox::SetAutoComplete(bool Value) {
    FAutoComplete = Value;
    // The completion is our own (AutoCompleteTyped); the window's would
    // complete differently.
    auto* w = WidgetAs<QComboBox>(this);
    // Qt's own completer is removed from editable combo boxes.
    if (w && w->isEditable()) w->setCompleter(nullptr);
}

void TComboBox::AutoCompleteTyped(const String& Before) {
    auto* w = WidgetAs<QComboBox>(this);
    QLineEdit* e = w->lineEdit();
    const QString typed = e->text();
    // Only typing at the end of the text completes; deleting never does.
    if (!FAutoComplete || typed.size() <= qsizetype(Before.size()) || e->cursorPosition() != typed.size() ||
        typed.isEmpty())
        return;
    for (int i = 0; i < FItems->Count(); ++i) {
        const QString item = ToQ(FItems->Strings(i));
        // The first item that is longer than the typed text and starts with it, ignoring case, is
        // taken; an item exactly as long has nothing to add.
        if (item.size() <= typed.size() || !item.startsWith(typed, Qt::CaseInsensitive)) continue;
        // For example, with the item "Berlin" and "ber" typed, the field shows "Berlin" with "lin"
        // selected, so the next keystroke replaces the completed part.
        FSyncing = true;
        w->setCurrentIndex(i);
        e->setText(item);  // the item as it is written, the typed part too
        e->setSelection(int(typed.size()), int(item.size() - typed.size()));
        FSyncing = false;
        return;
    }
}

void TComboBox::SelectAll() {
    if (auto* e = NativeCombo(this)->lineEdit()) e->selectAll();
}

void TComboBox::CNCommand(TWMCommand& Message) {
    switch (Message.NotifyCode()) {
    case CBN_SELCHANGE:
        // A change of selection by the user runs Click and then Select.
        Click();
        Select();
        break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    default: TWinControl::CNCommand(Message); break;
    }
}

void TComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TComboBox::Select() {
    // Without an OnSelect handler, a selection counts as a change and fires OnChange.
    if (OnSelect) OnSelect(this);
    else Change();
}

void TComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TComboBox::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

// ---------------------------------------------------------------------------
// TListBox, TCheckListBox
// ---------------------------------------------------------------------------
// Paints the entries of an owner-drawn list through the list's canvas.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(TListBox* list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}
    // Each item is drawn into an image of its own size through the list's canvas: the viewport
    // origin is shifted so that the item's rectangle, given in list coordinates, lands at the
    // image's corner. The canvas is detached again, and the image is copied into the row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QRect r = option.rect;
        if (r.isEmpty()) return;
        QImage img(r.size(), QImage::Format_RGB32);
        // The image starts white, so whatever OnDrawItem leaves unpainted shows as white.
        img.fill(Qt::white);
        TCanvas& canvas = list_->Canvas();
        AttachCanvas(canvas, [&img] { return &img; });
        canvas.SetViewportOrg(-r.left(), -r.top());
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected) state.Include(odSelected);
        if (option.state & QStyle::State_HasFocus) state.Include(odFocused);
        if (!(option.state & QStyle::State_Enabled)) state.Include(odDisabled);
        // QRect's right and bottom are inclusive, so one is added to each to get the exclusive
        // TRect edges.
        Guarded([&] { list_->PaintItem(index.row(), Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state); });
        canvas.SetViewportOrg(0, 0);
        AttachCanvas(canvas, {});
        painter->drawImage(r.topLeft(), img);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        int h = list_->ItemHeight();
        // A set item height replaces the height the standard delegate asks for; the width stays
        // the standard one.
        return QSize(s.width(), h > 0 ? h : s.height());
    }

private:
    TListBox* list_;
};

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
    FWidth = 121;
    FHeight = 97;
    FColor = clWindow;
    FTabStop = true;
    FControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks};
    auto* items = new TNotifyingStrings;
    items->OnChanged = [this] { ItemsChanged(); };
    FItems.reset(items);
    HandleNeeded();
}

TListBox::~TListBox() { static_cast<TNotifyingStrings*>(FItems.get())->OnChanged = nullptr; }

void TListBox::CreateWnd() {
    auto* w = new THostWidget<QListWidget>(this);
    AttachWidget(this, w, false);
}

void TListBox::InitializeWnd() {
    auto* w = WidgetAs<QListWidget>(this);
    // With MultiSelect, Shift and Ctrl extend the selection; otherwise one row at a time is
    // selected.
    w->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    QObject::connect(w, &QListWidget::currentRowChanged, ContextOf(this), [this, w](int row) {
        if (FSyncing) return;
        // A mouse press makes the row current before it selects it; the
        // click event must already see the row chosen.
        if (!FMultiSelect && row >= 0 && !w->item(row)->isSelected()) {
            QSignalBlocker block(w);
            w->item(row)->setSelected(true);
        }
        NotifyCommand(this, LBN_SELCHANGE);
    });
    QObject::connect(w, &QListWidget::itemDoubleClicked, ContextOf(this), [this](QListWidgetItem*) {
        // A double-click on an item goes out as LBN_DBLCLK, which CNCommand turns into DblClick.
        if (!FSyncing) NotifyCommand(this, LBN_DBLCLK);
    });
    ItemsChanged();
}

void TListBox::ItemsChanged() {
    auto* w = WidgetAs<QListWidget>(this);
    if (!w) return;
    FSyncing = true;
    QSignalBlocker block(w);
    // The current row is put back after the list is refilled when it is still within the new
    // count; a row past the end leaves no current row.
    int row = w->currentRow();
    w->clear();
    for (int i = 0; i < FItems->Count(); ++i) w->addItem(ToQ(FItems->Strings(i)));
    if (row < w->count()) w->setCurrentRow(row);
    FSyncing = false;
}

void TListBox::CNCommand(TWMCommand& Message) {
    switch (Message.NotifyCode()) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
    default: TWinControl::CNCommand(Message); break;
    }
}

int TListBox::ItemIndex() const {
    auto* w = WidgetAs<QListWidget>(this);
    int r = w->currentRow();
    // In single selection a current row that is not selected, as after a clearSelection, counts as
    // no selection.
    if (r >= 0 && !FMultiSelect && !w->item(r)->isSelected()) return -1;
    return r;
}

void TListBox::SetItemIndex(int Value) {
    auto* w = WidgetAs<QListWidget>(this);
    FSyncing = true;
    QSignalBlocker block(w);
    // An index out of range clears both the current row and the selection; with signals blocked,
    // no LBN_SELCHANGE is sent.
    if (Value < 0 || Value >= w->count()) {
        w->setCurrentRow(-1);
        w->clearSelection();
    } else {
        w->setCurrentRow(Value);
    }
    FSyncing = false;
}

void TListBox::SetMultiSelect(bool Value) {
    FMultiSelect = Value;
    WidgetAs<QListWidget>(this)->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int Index) const {
    auto* w = WidgetAs<QListWidget>(this);
    // An index outside the items raises EListError naming the index.
    if (Index < 0 || Index >= w->count()) throw EListError(S("List index out of bounds (") + Utf8ToString(std::to_string(Index)) + u")");
    return w->item(Index)->isSelected();
}

void TListBox::SetSelected(int Index, bool Value) {
    auto* w = WidgetAs<QListWidget>(this);
    if (Index < 0 || Index >= w->count()) throw EListError(S("List index out of bounds (") + Utf8ToString(std::to_string(Index)) + u")");
    // Selecting by code runs under FSyncing, so the handlers skip it.
    FSyncing = true;
    w->item(Index)->setSelected(Value);
    FSyncing = false;
}

// In single selection SelCount is -1.
int TListBox::SelCount() const { return FMultiSelect ? int(WidgetAs<QListWidget>(this)->selectedItems().size()) : -1; }

int TListBox::TopIndex() const {
    auto* w = WidgetAs<QListWidget>(this);
    // The top row is the item under the point (2, 2); an empty list gives 0.
    QListWidgetItem* it = w->itemAt(2, 2);
    return it ? w->row(it) : 0;
}

void TListBox::SetTopIndex(int Value) {
    auto* w = WidgetAs<QListWidget>(this);
    if (Value >= 0 && Value < w->count()) w->scrollToItem(w->item(Value), QAbstractItemView::PositionAtTop);
}

int TListBox::ItemHeight() const {
    if (FItemHeight > 0) return FItemHeight;
    auto* w = WidgetAs<QListWidget>(this);
    // Owner-drawn styles without a set height use the font's height plus 2; the standard style
    // uses the first row's real height, or the font's height while the list is empty.
    if (FStyle != lbStandard) return w->fontMetrics().height() + 2;
    return w->count() > 0 ? w->visualItemRect(w->item(0)).height() : w->fontMetrics().height();
}

void TListBox::SetItemHeight(int Value) {
    FItemHeight = Value;
    // doItemsLayout makes the view ask the delegate for item sizes again, so the new height takes
    // effect.
    WidgetAs<QListWidget>(this)->doItemsLayout();
}

void TListBox::SetStyle(TListBoxStyle Value) {
    FStyle = Value;
    auto* w = WidgetAs<QListWidget>(this);
    if (Value == lbOwnerDrawFixed || Value == lbOwnerDrawVariable || Value == lbVirtualOwnerDraw) {
        w->setItemDelegate(new TOwnerDrawDelegate(this, w));
        // Uniform sizes make every row as high as the first row's size hint.
        w->setUniformItemSizes(true);
    } else {
        // The plain delegate draws the items as text again; either delegate is owned by the
        // widget.
        w->setItemDelegate(new QStyledItemDelegate(w));
    }
    w->viewport()->update();
}

void TListBox::PaintItem(int Index, TRect Rect, TOwnerDrawState State) {
    TCanvas& c = *FCanvas;
    // The canvas starts with the list's font and colour, or the highlight colours for a selected
    // item, before DrawItem runs; the focus rectangle is drawn last on top.
    c.SetFont(Font());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    if (State.Contains(odSelected)) {
        c.Brush().SetColor(clHighlight);
        c.Font().SetColor(clHighlightText);
    }
    DrawItem(Index, Rect, State);
    if (State.Contains(odFocused)) c.DrawFocusRect(Rect);
}

void TListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    // An OnDrawItem handler replaces the default drawing; the default fills the rectangle and
    // writes the item's text 2 pixels in, and an index past Items is only filled.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    if (Index < FItems->Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Strings(Index));
}

int TListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
    auto* w = WidgetAs<QListWidget>(this);
    // The position is in the list's coordinates and is mapped to the viewport. Off the items,
    // Existing gives -1 and otherwise the item count, the place after the last item.
    QListWidgetItem* it = w->itemAt(w->viewport()->mapFrom(w, QPoint(Pos.X, Pos.Y)));
    if (it) return w->row(it);
    return Existing ? -1 : w->count();
}

void TCheckListBox::CreateWnd() { TListBox::CreateWnd(); }

void TCheckListBox::ItemsChanged() {
    // States belong to positions: resizing keeps the first ones and adds unchecked states, or
    // drops states, at the end.
    FStates.resize(size_t(Items().Count()), cbUnchecked);
    TListBox::ItemsChanged();
    auto* w = WidgetAs<QListWidget>(this);
    if (!w) return;
    FSyncing = true;
    QSignalBlocker block(w);
    for (int i = 0; i < w->count(); ++i) {
        QListWidgetItem* it = w->item(i);
        // The base class refilled the widget with new items, so each gets its check box and its
        // stored state again.
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        TCheckBoxState s = FStates[size_t(i)];
        it->setCheckState(s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    FSyncing = false;
    static bool connectedOnce = false;
    (void)connectedOnce;
    // The property marks the widget whose itemChanged is already connected, so refilling the items
    // does not connect it twice.
    if (!w->property("configurator.checks").isValid()) {
        w->setProperty("configurator.checks", true);
        // A check changed in the widget is stored, and OnClickCheck runs; rows outside the stored
        // states are ignored.
        QObject::connect(w, &QListWidget::itemChanged, ContextOf(this), [this, w](QListWidgetItem* it) {
            if (FSyncing) return;
            int i = w->row(it);
            if (i < 0 || i >= int(FStates.size())) return;
            Qt::CheckState cs = it->checkState();
            FStates[size_t(i)] = cs == Qt::Checked ? cbChecked : cs == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
            Guarded([this] {
                if (OnClickCheck) OnClickCheck(this);
            });
        });
    }
}

bool TCheckListBox::Checked(int Index) const { return State(Index) == cbChecked; }

void TCheckListBox::SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }

TCheckBoxState TCheckListBox::State(int Index) const {
    if (Index < 0 || Index >= int(FStates.size())) throw EListError(S("List index out of bounds (") + Utf8ToString(std::to_string(Index)) + u")");
    return FStates[size_t(Index)];
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value) {
    // A state set by code updates the widget with its signals blocked, so OnClickCheck does not
    // fire.
    if (Index < 0 || Index >= int(FStates.size())) throw EListError(S("List index out of bounds (") + Utf8ToString(std::to_string(Index)) + u")");
    FStates[size_t(Index)] = Value;
    auto* w = WidgetAs<QListWidget>(this);
    FSyncing = true;
    QSignalBlocker block(w);
    w->item(Index)->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    FSyncing = false;
}

// ---------------------------------------------------------------------------
// TScrollBar
// ---------------------------------------------------------------------------
namespace {

// The classic bar without its 3-D look: the track in the blend of the face
// and highlight colours, the arrows and the thumb face-coloured with a
// one-pixel shadow frame, the places of every part left to the style.
class TFlatScrollBarStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                            const QWidget* Widget) const override {
        // Only scroll bars are drawn here; every other control is left to the base style.
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(Option);
        if (Control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
            return;
        }
        const QColor face = ToQColor(ColorToRGB(clBtnFace)), light = ToQColor(ColorToRGB(clBtnHighlight));
        const QColor shadow = ToQColor(ColorToRGB(clBtnShadow));
        const QColor ink = ToQColor(ColorToRGB(bar->state & State_Enabled ? clBtnText : clGrayText));
        Painter->save();
        // The track is the average of the face and highlight colours: (240, 240, 240) and (255,
        // 255, 255) give (247, 247, 247).
        Painter->fillRect(bar->rect, QColor((face.red() + light.red()) / 2, (face.green() + light.green()) / 2,
                                            (face.blue() + light.blue()) / 2));
        const bool vertical = bar->orientation == Qt::Vertical;
        auto framed = [&](const QRect& r) {
            if (r.isEmpty()) return;
            Painter->fillRect(r, face);
            Painter->setPen(shadow);
            Painter->setBrush(Qt::NoBrush);
            Painter->drawRect(r.adjusted(0, 0, -1, -1));
        };
        auto arrow = [&](const QRect& r, bool back) {
            framed(r);
            const QPoint c = r.center();
            // The arrow's size is a quarter of the button's smaller side, at least 2: a 17 by 17
            // button gives k 4, a triangle 8 wide and 4 deep.
            const int k = std::max(2, std::min(r.width(), r.height()) / 4);
            QPolygon tri;
            // The back arrow, for the line-up or line-left button, points up or left; the other
            // points down or right.
            if (vertical)
                tri << QPoint(c.x() - k, back ? c.y() + k / 2 : c.y() - k / 2)
                    << QPoint(c.x() + k, back ? c.y() + k / 2 : c.y() - k / 2)
                    << QPoint(c.x(), back ? c.y() - k / 2 : c.y() + k / 2);
            else
                tri << QPoint(back ? c.x() + k / 2 : c.x() - k / 2, c.y() - k)
                    << QPoint(back ? c.x() + k / 2 : c.x() - k / 2, c.y() + k)
                    << QPoint(back ? c.x() - k / 2 : c.x() + k / 2, c.y());
            Painter->setPen(ink);
            Painter->setBrush(ink);
            Painter->drawPolygon(tri);
        };
        arrow(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSubLine, Widget), true);
        arrow(subControlRect(CC_ScrollBar, bar, SC_ScrollBarAddLine, Widget), false);
        // The thumb is drawn only while the bar is enabled and its range is not empty.
        if (bar->state & State_Enabled && bar->maximum > bar->minimum)
            framed(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, Widget));
        Painter->restore();
    }
};

QStyle* FlatScrollBarStyle() {
    // One style serves every flat bar. It is parented to the application so it goes with it, and
    // QPointer notices if it has been destroyed and makes a new one.
    static QPointer<TFlatScrollBarStyle> style;
    if (!style) {
        style = new TFlatScrollBarStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 121;
    FHeight = 17;
    FTabStop = true;
    HandleNeeded();
}

void TScrollBar::CreateWnd() {
    auto* w = new THostWidget<QScrollBar>(this);
    AttachWidget(this, w, false);
    // The orientation, look, range and position stored in the fields are handed to the new widget.
    w->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    if (!FCtl3D) w->setStyle(FlatScrollBarStyle());
    w->setRange(FMin, FMax);
    w->setValue(FPosition);
    // Actions by the user come through actionTriggered, and the release of the thumb comes as
    // action -1, which becomes SB_THUMBPOSITION.
    QObject::connect(w, &QScrollBar::actionTriggered, ContextOf(this), [this](int action) { UserAction(action); });
    QObject::connect(w, &QScrollBar::sliderReleased, ContextOf(this), [this] { UserAction(-1); });
}

void TScrollBar::SetCtl3D(bool Value) {
    if (FCtl3D == Value) return;
    FCtl3D = Value;
    auto* w = WidgetAs<QScrollBar>(this);
    // With Ctl3D the bar uses the application's style again; without it, the flat style.
    w->setStyle(Value ? QApplication::style() : FlatScrollBarStyle());
    w->update();
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    FKind = Value;
    WidgetAs<QScrollBar>(this)->setOrientation(Value == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    // For example, SetParams(150, 0, 100) sets the position to 100; a maximum below the minimum
    // raises instead. Change fires only when the position moved.
    if (AMax < AMin) throw EInvalidOperation("Scroll bar property out of range");
    APosition = std::clamp(APosition, AMin, AMax);
    bool changed = APosition != FPosition;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    auto* w = WidgetAs<QScrollBar>(this);
    FSyncing = true;
    w->setRange(AMin, AMax);
    w->setValue(APosition);
    w->setSingleStep(SmallChange);
    // A page step is the larger of LargeChange and PageSize.
    w->setPageStep(std::max(LargeChange, FPageSize));
    FSyncing = false;
    if (changed) Change();
}

void TScrollBar::SetPageSize(int Value) {
    FPageSize = Value;
    WidgetAs<QScrollBar>(this)->setPageStep(std::max(LargeChange, Value));
}

void TScrollBar::UserAction(int Action) {
    // Maps Qt's slider action to a classic scroll code and sends WM_HSCROLL or WM_VSCROLL to the
    // parent with the bar's handle in LParam; a bar without a parent performs CN_HSCROLL or
    // CN_VSCROLL on itself.
    Word code = SB_THUMBPOSITION;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    case -1: code = SB_THUMBPOSITION; break;
    default: break;
    }
    auto* w = WidgetAs<QScrollBar>(this);
    // When actionTriggered fires, sliderPosition already holds the position the action leads to
    // while value does not yet, so that position travels with the code.
    int pos = w->sliderPosition();
    Guarded([&] {
        Cardinal msg = FKind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL;
        WPARAM wp = MakeWParam(code, pos);
        if (FParent) FParent->Perform(msg, wp, LPARAM(Handle()));
        else Perform(FKind == sbHorizontal ? CN_HSCROLL : CN_VSCROLL, wp, LPARAM(Handle()));
    });
    // The classic bar does not move by itself: the position is what Scroll left.
    FSyncing = true;
    // FSyncing marks this reset to the position left by the scroll message.
    w->setSliderPosition(FPosition);
    w->setValue(FPosition);
    FSyncing = false;
}

void TScrollBar::CNHScroll(TWMScroll& Message) { DoScroll(Message); }
void TScrollBar::CNVScroll(TWMScroll& Message) { DoScroll(Message); }

void TScrollBar::DoScroll(TWMScroll& Message) {
    // The new position comes from the old one: at 50 a line up with SmallChange 1 gives 49, and at
    // 95 a page down with LargeChange 10 gives 105, clamped to a maximum of 100.
    TScrollCode code = TScrollCode(Message.ScrollCode());
    int pos = FPosition;
    switch (code) {
    case scLineUp: pos -= SmallChange; break;
    case scLineDown: pos += SmallChange; break;
    case scPageUp: pos -= LargeChange; break;
    case scPageDown: pos += LargeChange; break;
    // Tracking and the final thumb position both take the position carried by the message.
    case scPosition: case scTrack: pos = Message.Pos(); break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
    }
    pos = std::clamp(pos, FMin, FMax);
    // OnScroll gets the position by reference and may change it; the value it leaves is the one
    // SetPosition applies.
    Scroll(code, pos);
    SetPosition(pos);
}

void TScrollBar::Change() {
    if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
    // The scroll handler's changes to ScrollPos go back to DoScroll through the reference.
    if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}
