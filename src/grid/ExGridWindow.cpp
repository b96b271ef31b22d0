// The grid's wheel, middle-button panning and zoom, the hints of thumb
// tracking, and the slim scroll bars of the metro look.
#include "grid/ExGrid.h"
#include "grid/ExGridEditors.h"
#include "grid/ExRichEdit.h"

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"
#include "framework/Themes.h"
#include "framework/Windows.h"

#include <algorithm>
#include <cmath>

namespace {

// Timer id for panning; PanEnd kills the timer by the handle that SetTimer returned, which is kept
// in wheeltimer. Each tick moves the view at most one row and one column, so this period sets the
// pan's speed.
constexpr int PanTimerId = 999;
constexpr int PanTimerPeriod = 10;
// The mouse rests within this many pixels of the pan anchor.
constexpr int PanDeadZone = 5;
// The pan mark's size.
constexpr int PanMarkSize = 26;
// FZoomFactor stays within -ZoomLimit .. ZoomLimit, and Zoom ignores any delta that would leave
// that range.
constexpr int ZoomLimit = 10;
// The thumb positions of the window's bars run 0 .. ThumbRange.
constexpr int ThumbRange = 127;
// ScrollHintMaxWidth is the largest width the hint may take when CalcHintRect sizes it.
// ScrollHintOffset is how far right of the mouse the hint is placed.
constexpr int ScrollHintMaxWidth = 100;
constexpr int ScrollHintOffset = 10;
// MetroBarSize is the width of the vertical metro bar and the height of the horizontal one.
// MetroMinThumb is the shortest thumb, in pixels, that ThumbExtent gives.
constexpr int MetroBarSize = 6;
constexpr int MetroMinThumb = 20;

}  // namespace

// ---------------------------------------------------------------------------
// Notifications of the children

bool TExStringGrid::ChildCommand(TMessage& Message) {
    // A child's WM_COMMAND carries its window in LParam and the notification code in WParam's high
    // word. False means the command is not a child's, and the grid does not take it.
    TWinControl* child = FindControl(HWND(Message.LParam));
    if (!child || child == this) return false;
    const Word code = Word(Message.WParam >> 16);
    // An edit change is reflected back to the child as CN_COMMAND. The text typed so far may then
    // be written into the cell at once.
    if (code == EN_CHANGE) {
        Message.Result = child->Perform(CN_COMMAND, Message.WParam, Message.LParam);
        if (FShowEditProcess) ShowEditProcessOf(child);
        return true;
    }
    // Every other notification passes the combo link first, then is reflected to the child.
    EditLinkComboNotify(Message);
    Message.Result = child->Perform(CN_COMMAND, Message.WParam, Message.LParam);
    // Whichever combo was typed into, the grid's combo text is told as well.
    if (code == CBN_EDITCHANGE && OnComboChange && !IsDestroying())
        OnComboChange(this, Col(), Row(), -1, FEditCombo ? FEditCombo->Text() : String());
    return true;
}

// Writes the text of the open spin or button editor into its cell as it is typed. This happens
// only when Child is the editor of the current editor kind; any other kind or child leaves the
// cell alone.
void TExStringGrid::ShowEditProcessOf(TWinControl* Child) {
    // An editor still being opened and filled is not typed into.
    if (!FEditMode || !Child->Visible()) return;
    String text;
    switch (FEditControl) {
        case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit:
            if (Child != FEditSpin) return;
            text = FEditSpin->Text();
            break;
        case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: case edMaskEditBtn:
            if (Child != FEditBtn) return;
            text = FEditBtn->Text();
            break;
        default: return;
    }
    // Redraw of the child is off while the cell value is set, so that writing the value does not
    // repaint the editor midway; it is switched back on right after.
    Child->Perform(WM_SETREDRAW, 0, 0);
    SetEditorValue(RealColIndex(Col()), Row(), text);
    Child->Perform(WM_SETREDRAW, 1, 0);
}

// Acts only during a column or row move in enhanced mode while the drag cursor shows. It then
// restores the default cursor and hides and disables the move button.
void TExStringGrid::CancelEnhancedMove() {
    const TGridState state = GridState();
    if ((state != gsColMoving && state != gsRowMoving) || !FEnhRowColMove || Screen->Cursor() != crDrag) return;
    Screen->SetCursor(crDefault);
    if (FMoveButton) {
        FMoveButton->SetEnabled(false);
        FMoveButton->SetVisible(false);
    }
}

// ---------------------------------------------------------------------------
// Focus

void TExStringGrid::FocusGained(HWND Previous) {
    const int c = Col(), r = Row();
    // The cursor cell must lie inside the grid; a check-box cell never opens an editor on focus.
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount() || HasCheckBox(RealColIndex(c), r)) return;
    if (FInplaceRichEdit && FInplaceRichEdit->Visible()) HideInplaceEdit();
    const TGridState state = GridState();
    // The cell counts as in view when it lies in the scrolled window. For example, TopRow 5 with
    // VisibleRowCount 10 covers rows 5 .. 14.
    const bool inView = r >= TopRow() && r < TopRow() + VisibleRowCount() && c >= LeftCol() &&
                        c < LeftCol() + VisibleColCount();
    // With AlwaysEdit the editor opens on focus, unless a column or row move is running or the
    // cell is scrolled out of view; CellEditable may still refuse.
    if (FNavigation.AlwaysEdit() && state != gsColMoving && state != gsRowMoving && inView) {
        bool canEdit = true;
        CellEditable(RealColIndex(c), r, canEdit);
        if (canEdit) {
            if (TExInplaceEdit* editor = NormalEdit()) {
                // When focus comes back from the editor itself, the editor is not opened again.
                if (FindControl(Previous) != editor && FEditControl == edNormal) {
                    ShowInplaceEdit();
                    return;
                }
            } else if (!FMouseActions.DirectEdit() && !FControlLook.DropDownAlwaysVisible && DoHasComboBox(c, r)) {
                ShowInplaceEdit();
                return;
            }
        }
    }
    // Reached when no editor opened; a merged cell is repainted whole.
    if (IsMergedCell(c, r)) RepaintCell(c, r);
}

// ---------------------------------------------------------------------------
// Wheel and zoom

bool TExStringGrid::PanAndWheelMessage(TMessage& Message) {
    // True means the message is consumed here. While panning, timer ticks step the pan, any press
    // or key ends it, and wheel notches are swallowed. Otherwise a middle press starts a pan and a
    // wheel notch goes to WheelNotch.
    const Cardinal m = Message.Msg;
    // Panning ends at any press or key and starts with the middle button;
    // the message goes on either way. Wheel notches wait while it runs.
    if (wheelpan) {
        if (m == WM_TIMER && Message.WParam == wheeltimer) PanStep();
        else if (m == WM_MBUTTONDOWN || m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_KEYDOWN) PanEnd();
        else if (m == wheelmsg) return true;
    } else if (m == WM_MBUTTONDOWN) {
        // The click's coordinates are read as signed 16-bit halves of LParam, so positions left of
        // or above the client area stay negative.
        PanStart({SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())});
    } else if (wheelmsg != 0 && m == wheelmsg) {
        return WheelNotch(Message);
    }
    return false;
}

// The framework sets plain thumbs whenever the view changes; proportional
// ones are put back after each paint, resize, release and show.
void TExStringGrid::FollowThumbs(Cardinal Msg) {
    // Nothing happens at design time. A paint re-proportions the thumbs only when proportional
    // thumbs are on and no update is pending; size, release and show messages always do.
    if (ComponentState().Contains(csDesigning)) return;
    const bool paint = Msg == WM_PAINT && FScrollProportional && FUpdateCount == 0;
    if (!paint && Msg != WM_SIZE && Msg != WM_LBUTTONUP && Msg != CM_SHOWINGCHANGED) return;
    UpdateVScrollProportional();
    UpdateHScrollProportional();
}

int TExStringGrid::WheelScrollRows() {
    // The default of 3 stands if the system call leaves lines unset. The page-scroll setting is
    // turned into one screen of rows.
    Cardinal lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines);
    if (lines == WHEEL_PAGESCROLL) return VisibleRowCount();
    return int(lines);
}

// Adds Delta to every positive column width and row height. Zero sizes stay zero, and a size that
// Delta would bring to zero or below is kept as it was; for example, width 5 with Delta -6 stays
// 5.
void TExStringGrid::Zoom(int Delta) {
    const int factor = FZoomFactor + Delta;
    // For example, FZoomFactor 9 with Delta 3 gives 12, which is over 10, so nothing changes at
    // all.
    if (factor < -ZoomLimit || factor > ZoomLimit) return;
    // FScrollLock is held while all sizes change and released before the thumbs are updated.
    FScrollLock = true;
    FZoomFactor = factor;
    // Both in one step: a grid may have millions of columns and rows.
    SetColWidthsFrom(0, ColCount(), [&](int, int w) { return w > 0 && w + Delta > 0 ? w + Delta : w; });
    SetRowHeightsFrom(0, RowCount(), [&](int, int h) { return h > 0 && h + Delta > 0 ? h + Delta : h; });
    FScrollLock = false;
    if (ScrollProportional()) {
        UpdateVScrollProportional();
        UpdateHScrollProportional();
    }
}

// One notch of the wheel, before the framework sees it; false hands it on.
bool TExStringGrid::WheelNotch(TMessage& Message) {
    // Handles one wheel notch in one of three ways: Ctrl-zoom, a scroll of the view, or a move of
    // the cursor row. It then fires the wheel events, reports a changed selection, and keeps the
    // last row clear of the search footer.
    TWMMouseWheel wheel(Message);
    // A parent that takes the notch leaves it to the framework's handling.
    if (Parent() && Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0) return false;
    const int delta = wheel.WheelDelta();
    const TShiftState shift = KeysToShiftState(wheel.Keys());
    // The desktop's setting may have changed since the window was made.
    wheelscrl = WheelScrollRows();
    const int rows = wheelscrl;
    if (shift.Contains(ssCtrl) && FIntelliZoom) {
        // Wheel down (negative delta) grows the cells by the wheel's row count, wheel up shrinks
        // them; the cells are then autosized.
        Zoom(delta < 0 ? rows : -rows);
        AutoSizeCells(true, 4, 4);
        return true;
    }
    // With the wheel off, or a grid that is only its fixed row, the notch is eaten without effect.
    if (!FEnableWheel || (FFixedRowAlways && RowCount() == 1)) return true;

    int n = FMouseActions.WheelIncrement();
    // A WheelIncrement below 1 falls back to the system's wheel rows.
    if (n < 1) n = rows;
    const TGridRect selBefore = Selection();
    int moved = 0;
    const int firstRow = TCustomGrid::FixedRows();
    if (FMouseActions.WheelAction() == waScroll) {
        const int top = TopRow();
        if (delta < 0) {
            // The last top row is the one that shows the final row, but never above the first
            // scrollable row. For example, RowCount 100, 20 visible, top 78 and n 3 give last 80,
            // so top becomes 80 and moved is 2.
            const int last = std::max(firstRow, RowCount() - VisibleRowCount());
            if (top < last) SetTopRow(std::min(top + n, last));
        } else {
            SetTopRow(std::max(firstRow, top - n));
        }
        moved = TopRow() - top;
    } else {
        // The cursor row moves n rows and is clamped to the cursor's first and last rows. The
        // column is brought into range first.
        const int first = FirstCursorRow(), last = std::max(first, LastCursorRow());
        const int target = std::clamp(delta < 0 ? Row() + n : Row() - n, first, last);
        const int firstCol = TCustomGrid::FixedCols();
        if (Col() < firstCol || Col() >= ColCount())
            SetCol(std::clamp(Col(), std::min(firstCol, ColCount() - 1), ColCount() - 1));
        if (target >= 0 && target < RowCount()) {
            StartUpdate();
            const int left = LeftCol();
            if (FMouseActions.DisjunctRowSelect()) ClearRowSelect();
            moved = target - Row();
            SetRow(target);
            // A cell that refuses the move: try half the way, one row more in view.
            if (Row() != target && moved != 0) {
                SetRow(Row() + int(std::lround(moved / 2.0)));
                if (TopRow() > firstRow) SetTopRow(TopRow() - 1);
            }
            // A row-selecting grid that keeps its horizontal scroll goes back to the left column
            // it had before the move.
            if (Options().Contains(goRowSelect) && FNavigation.KeepHorizScroll()) SetLeftCol(left);
            ResetUpdate();
            Invalidate();
        }
    }
    bool handled = true;
    // WndProcHook sees the rows moved and may clear handled, which skips the wheel events.
    WndProcHook(moved, handled);
    if ((FMouseActions.WheelIncrement() != 0 || FMouseActions.DisjunctRowSelect()) && handled) {
        // The events fire only with a set increment or disjunct row select, and Result 1 marks the
        // notch as handled.
        Message.Result = 1;
        const TPoint at{wheel.XPos(), wheel.YPos()};
        // The keys held matter only to a grid that selects rows one by one.
        const TShiftState keys = FMouseActions.DisjunctRowSelect() ? shift : TShiftState{};
        bool h = false;
        if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, keys, at, h);
        if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, keys, at, h);
    }
    if (!(Selection() == selBefore)) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    }
    // Near the bottom, with the search footer shown, the view scrolls on until the last row clears
    // the footer.
    if (SearchFooter().Visible() && TopRow() >= RowCount() - VisibleRowCount()) ScrollAboveSearchFooter();
    return true;
}

// The framework's own wheel path: reached when a parent took the notch.
bool TExStringGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // In scroll mode, or with the wheel off, only OnMouseWheelDown runs, and its handled flag is
    // the result. Otherwise the base grid moves the row.
    if (FMouseActions.WheelAction() == waScroll || !FEnableWheel) {
        bool handled = false;
        if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
        return handled;
    }
    return FrameworkWheel(true, Shift, MousePos);
}

bool TExStringGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (FMouseActions.WheelAction() == waScroll || !FEnableWheel) {
        bool handled = false;
        if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
        return handled;
    }
    // A cursor outside the grid takes the notch without moving.
    if (Row() >= RowCount() || Col() >= ColCount()) return true;
    return FrameworkWheel(false, Shift, MousePos);
}

// The base grid moves the row; the editor must not open on the way, and a
// row-selecting grid that keeps its horizontal place keeps it.
bool TExStringGrid::FrameworkWheel(bool Down, TShiftState Shift, TPoint MousePos) {
    // DirectEdit is off during the base grid's move and is restored on both the normal and the
    // exception path, as is the StartUpdate/ResetUpdate pair.
    const bool direct = FMouseActions.DirectEdit();
    FMouseActions.SetDirectEdit(false);
    const bool keepLeft = Options().Contains(goRowSelect) && FNavigation.KeepHorizScroll();
    const bool editing = EditorMode();
    const int left = LeftCol();
    bool r = false;
    if (keepLeft) StartUpdate();
    try {
        r = Down ? TBaseGrid::DoMouseWheelDown(Shift, MousePos) : TBaseGrid::DoMouseWheelUp(Shift, MousePos);
        if (keepLeft) SetLeftCol(left);
    } catch (...) {
        if (keepLeft) ResetUpdate();
        FMouseActions.SetDirectEdit(direct);
        throw;
    }
    if (keepLeft) ResetUpdate();
    FMouseActions.SetDirectEdit(direct);
    // An editor that was open before the move gets focus back in the grid, unless the left column
    // was restored.
    if (!keepLeft && editing && CanFocus()) SetFocus();
    return r;
}

// ---------------------------------------------------------------------------
// Panning with the middle button

void TExStringGrid::PanStart(TPoint At) {
    // No pan starts when IntelliPan is none, no wheel message is known, or the grid has only fixed
    // rows. The cursor and the application's hint setting are saved here for PanEnd to put back.
    if (FIntelliPan == ipNone || wheelmsg == 0 || RowCount() <= TCustomGrid::FixedRows()) return;
    prevcurs = Cursor();
    SetOwnCursor(crGridPan);
    wheelpan = true;
    wheeltimer = SetTimer(Handle(), PanTimerId, PanTimerPeriod);
    wheelpanpos = At;
    // Capturing the mouse keeps presses outside the grid coming here, so that any of them ends the
    // pan.
    SetMouseCapture(true);
    FPrevShowHint = Application->ShowHint();
    Application->SetShowHint(false);
    InvalidatePanMark();
}

void TExStringGrid::PanEnd() {
    SetMouseCapture(false);
    // The timer is killed only while the window handle exists; wheeltimer is cleared either way.
    if (HandleAllocated() && wheeltimer != 0) KillTimer(Handle(), wheeltimer);
    wheeltimer = 0;
    SetOwnCursor(prevcurs);
    Application->SetShowHint(FPrevShowHint);
    wheelpan = false;
    InvalidatePanMark();
}

void TExStringGrid::PanStep() {
    const TPoint p = ScreenToClient(GetCursorPos());
    const TPoint a = wheelpanpos;
    // Each axis gives -1, 0 or 1 from the mouse against the anchor, outside the dead zone. For
    // example, anchor Y 100 gives 0 for Y 103 and 1 for Y 110; a pan limited to one axis forces
    // the other to 0.
    const int dy = FIntelliPan == ipHorizontal ? 0 : p.Y < a.Y - PanDeadZone ? -1 : p.Y > a.Y + PanDeadZone ? 1 : 0;
    const int dx = FIntelliPan == ipVertical ? 0 : p.X < a.X - PanDeadZone ? -1 : p.X > a.X + PanDeadZone ? 1 : 0;
    // The cursor points the way the view goes.
    static constexpr TCursor Cursors[3][3] = {{crGridPan + 6, crGridPan + 4, crGridPan + 5},
                                              {crGridPan + 2, crGridPan, crGridPan + 3},
                                              {crGridPan + 8, crGridPan + 1, crGridPan + 7}};
    // The table is indexed [dy+1][dx+1], so the centre entry, the plain pan cursor, shows while
    // the mouse rests.
    SetOwnCursor(Cursors[dy + 1][dx + 1]);
    if (dx == 0 && dy == 0) return;

    const int firstRow = FirstCursorRow(), lastRow = LastCursorRow();
    const int firstCol = TCustomGrid::FixedCols(), lastCol = ColCount() - FFixedRightCols - 1;
    // A grid with no movable row or column range does not move.
    if (lastRow < firstRow || lastCol < firstCol) return;
    const TGridRect selBefore = Selection();
    // A cursor outside the movable range is first clamped into it, so the step starts from a valid
    // cell.
    if (Row() < firstRow || Row() > lastRow || Col() < firstCol || Col() > lastCol)
        MoveColRow(std::clamp(Col(), firstCol, lastCol), std::clamp(Row(), firstRow, lastRow), true, true);
    InvalidatePanMark();
    // In scroll mode the view moves by one cell on each axis, within the scrollable range;
    // otherwise the cursor cell moves.
    if (FMouseActions.WheelAction() == waScroll) {
        SetLeftCol(std::clamp(LeftCol() + dx, firstCol, std::max(firstCol, ColCount() - VisibleColCount())));
        SetTopRow(std::clamp(TopRow() + dy, firstRow, std::max(firstRow, RowCount() - VisibleRowCount())));
    } else {
        MoveColRow(std::clamp(Col() + dx, firstCol, lastCol), std::clamp(Row() + dy, firstRow, lastRow), true, true);
    }
    InvalidatePanMark();
    if (!(Selection() == selBefore)) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    }
}

void TExStringGrid::InvalidatePanMark() {
    // The mark is drawn with the grid's paint; any repaint of it will do.
    if (HandleAllocated()) Invalidate();
}

// A round mark at the anchor with an arrow head for each direction the pan takes.
void TExStringGrid::DrawPanMark() {
    // Draws a 26-pixel circle centred on the anchor, arrow heads only on the axes the pan allows,
    // and a 3-pixel dot in the middle. For example, anchor (100, 50) gives a circle from (87, 37)
    // to (113, 63).
    if (!wheelpan) return;
    TCanvas& c = Canvas();
    const int x = wheelpanpos.X - PanMarkSize / 2, y = wheelpanpos.Y - PanMarkSize / 2;
    c.Pen().SetColor(clBlack);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clWhite);
    c.Ellipse(x, y, x + PanMarkSize, y + PanMarkSize);
    c.Brush().SetColor(clBlack);
    const int cx = wheelpanpos.X, cy = wheelpanpos.Y;
    if (FIntelliPan != ipHorizontal) {
        c.Polygon({TPoint{cx, y + 3}, TPoint{cx - 4, y + 8}, TPoint{cx + 4, y + 8}});
        c.Polygon({TPoint{cx, y + PanMarkSize - 4}, TPoint{cx - 4, y + PanMarkSize - 9},
                   TPoint{cx + 4, y + PanMarkSize - 9}});
    }
    if (FIntelliPan != ipVertical) {
        c.Polygon({TPoint{x + 3, cy}, TPoint{x + 8, cy - 4}, TPoint{x + 8, cy + 4}});
        c.Polygon({TPoint{x + PanMarkSize - 4, cy}, TPoint{x + PanMarkSize - 9, cy - 4},
                   TPoint{x + PanMarkSize - 9, cy + 4}});
    }
    c.Rectangle(cx - 1, cy - 1, cx + 2, cy + 2);
}

// ---------------------------------------------------------------------------
// Thumb tracking hints

void TExStringGrid::ShowScrollHint(bool Horizontal, int Pos) {
    int index = 0;
    String text;
    if (Horizontal) {
        // The thumb's 0 .. 127 is mapped to the scrollable range and offset by the fixed count.
        // For example, 1000 rows, 20 visible and 1 fixed give MulDiv(64, 979, 127) = 493, plus 1,
        // so 494.
        index = MulDiv(Pos, ColCount() - VisibleColCount() - TCustomGrid::FixedCols(), ThumbRange) +
                TCustomGrid::FixedCols();
        text = u"Col : " + IntToStr(index);
    } else {
        index = MulDiv(Pos, RowCount() - VisibleRowCount() - TCustomGrid::FixedRows(), ThumbRange) +
                TCustomGrid::FixedRows();
        text = u"Row : " + IntToStr(index);
    }
    // OnScrollHint gets the index and text before the hint is sized and shown.
    if (OnScrollHint) OnScrollHint(this, index, text);
    THTMLHintWindow& hint = *ScrollHintWindow();
    TRect r = hint.CalcHintRect(ScrollHintMaxWidth, text, this);
    const TPoint m = GetCursorPos();
    OffsetRect(r, m.X + ScrollHintOffset, m.Y);
    hint.SetColor(FHintColor);
    hint.ActivateHint(r, text);
    FScrollHintShow = true;
}

THTMLHintWindow* TExStringGrid::ScrollHintWindow() {
    // The hint window is made on first use and kept for later hints.
    if (!FScrollHintWnd) FScrollHintWnd = new THTMLHintWindow(this);
    return FScrollHintWnd;
}

void TExStringGrid::HideScrollHint() {
    // Releasing the handle hides the hint, while the window object stays for reuse.
    if (FScrollHintWnd) FScrollHintWnd->ReleaseHandle();
    FScrollHintShow = false;
}

void TExStringGrid::WMHScroll(TWMScroll& Message) {
    const Word code = Message.ScrollCode();
    if (FScrollHints == shHorizontal || FScrollHints == shBoth) {
        if (code == SB_ENDSCROLL) HideScrollHint();
        else if (code == SB_THUMBTRACK) ShowScrollHint(true, Message.Pos());
    }
    // The same thumb-to-column mapping as the hint's; with FScrollSynch the view follows the thumb
    // while it is dragged.
    const int col = MulDiv(Message.Pos(), ColCount() - VisibleColCount() - TCustomGrid::FixedCols(), ThumbRange) +
                    TCustomGrid::FixedCols();
    if (code == SB_THUMBTRACK && FScrollSynch) SetLeftCol(col);
    // Without fixed columns the editor may be scrolled under the view's left edge.
    if (TCustomGrid::FixedCols() == 0 && col >= Col() && EditorMode()) HideInplaceEdit();
    TBaseGrid::WMHScroll(Message);
    // A grid with a single column is repainted once scrolling ends.
    if (code == SB_ENDSCROLL && ColCount() == 1) Invalidate();
    // After the base scroll, both flat bars are copied from the window's scroll info.
    SyncFlatHScroll();
    SyncFlatVScroll();
    HideCheckBoxEditor();
}

void TExStringGrid::WMVScroll(TWMScroll& Message) {
    if (IsDesigning()) {
        TBaseGrid::WMVScroll(Message);
        return;
    }
    // When CellScrollBarScrolled takes the message, the grid does nothing more with it.
    if (CellScrollBarScrolled(Message)) return;
    const Word code = Message.ScrollCode();
    if (FScrollHints == shVertical || FScrollHints == shBoth) {
        if (code == SB_ENDSCROLL) HideScrollHint();
        else if (code == SB_THUMBTRACK) ShowScrollHint(false, Message.Pos());
    }
    if (code == SB_THUMBTRACK && FScrollSynch)
        SetTopRow(MulDiv(Message.Pos(), RowCount() - VisibleRowCount() - TCustomGrid::FixedRows(), ThumbRange) +
                  TCustomGrid::FixedRows());
    // A shown search footer covers the grid's bottom: the view goes on past its
    // usual end until the last row is clear of it, and no further.
    const bool footer = ToolsReady() && SearchFooter().Visible();
    const bool onward = code == SB_LINEDOWN || code == SB_ENDSCROLL;
    // Once the last row is clear of the footer, further line-down and end messages are consumed,
    // and the view stays.
    if (footer && onward && LastRowClearOfSearchFooter()) {
        Message.Result = 1;
        return;
    }
    TBaseGrid::WMVScroll(Message);
    // Only at the usual end: line up steps back a row, while moving onward scrolls past the end to
    // clear the footer.
    if (footer && TopRow() == RowCount() - VisibleRowCount()) {
        // The usual end leaves the last row under the footer.
        if (code == SB_LINEUP && TopRow() > TCustomGrid::FixedRows()) SetTopRow(TopRow() - 1);
        else if (onward) ScrollAboveSearchFooter();
    }
    SyncFlatVScroll();
    SyncFlatHScroll();
    HideCheckBoxEditor();
}

// An editor over a check-box cell does not follow the scrolled cell.
void TExStringGrid::HideCheckBoxEditor() {
    if (HasCheckBox(RealColIndex(Col()), Row()) && EditorMode()) HideInplaceEdit();
}

// ---------------------------------------------------------------------------
// Metro bars

// ---------------------------------------------------------------------------
// Flat scroll bars: the common controls' flat bars, looked up by name; a
// missing entry point makes the call do nothing.

namespace {
// Looks up Name among comctl32's exports; each flat-bar call first checks its own entry this way.
bool FlatEntry(const char16_t* Name) { return ModuleExports(u"comctl32.dll", Name); }
}  // namespace

bool TExStringGrid::ScrollBarsAllow(int Bar) const {
    const TScrollStyle s = ScrollBars();
    // SB_BOTH is always allowed; any other bar value besides SB_HORZ is judged as the vertical
    // bar.
    if (Bar == SB_BOTH) return true;
    if (Bar == SB_HORZ) return s == ssHorizontal || s == ssBoth;
    return s == ssVertical || s == ssBoth;
}

void TExStringGrid::InitFlatScrollBars() {
    // FIsFlat holds only when the handle exists and the entry is found; the prop and show calls
    // test it.
    FIsFlat = HandleAllocated() && FlatEntry(u"InitializeFlatSB");
    if (FIsFlat) InitializeFlatSB(Handle());
}

void TExStringGrid::DoneFlatScrollBars() {
    FIsFlat = false;
    if (HandleAllocated() && FlatEntry(u"UninitializeFlatSB")) UninitializeFlatSB(Handle());
}

void TExStringGrid::FlatSetScrollInfo(int Bar, const SCROLLINFO& Info, bool Redraw) {
    if (HandleAllocated() && FlatEntry(u"FlatSB_SetScrollInfo")) FlatSB_SetScrollInfo(Handle(), Bar, Info, Redraw);
}

void TExStringGrid::FlatSetScrollProp(Cardinal Index, std::intptr_t Value, bool Redraw) {
    if (FIsFlat && FlatEntry(u"FlatSB_SetScrollProp")) FlatSB_SetScrollProp(Handle(), Index, Value, Redraw);
}

void TExStringGrid::FlatShowScrollBar(int Bar, bool Show) {
    // Hiding a single bar that ScrollBarKept names is skipped; SB_BOTH is always passed on.
    if (!FIsFlat || !ScrollBarsAllow(Bar) || !FlatEntry(u"FlatSB_ShowScrollBar")) return;
    // A bar kept by ScrollBarAlways stays.
    if (!Show && Bar != SB_BOTH && ScrollBarKept(Bar)) return;
    FlatSB_ShowScrollBar(Handle(), Bar, Show);
}

void TExStringGrid::SyncFlatScroll(int Bar) {
    if (!FIsFlat || !ScrollBarsAllow(Bar)) return;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    // Copies the window's standard scroll info to the flat bar whenever it can be read.
    if (GetScrollInfo(Handle(), Bar, info)) FlatSetScrollInfo(Bar, info, true);
}

void TExStringGrid::ApplyScrollType() {
    if (FScrollType == ssMetro) return;
    // Metro bars take no flat style. Flat and Encarta map to their own modes, and any other type
    // maps to the regular mode.
    const int style = FScrollType == ssFlat ? FSB_FLAT_MODE : FScrollType == ssEncarta ? FSB_ENCARTA_MODE : FSB_REGULAR_MODE;
    FlatSetScrollProp(WSB_PROP_VSTYLE, style, true);
    FlatSetScrollProp(WSB_PROP_HSTYLE, style, true);
}

void TExStringGrid::ApplyScrollColor() {
    // clNone leaves the flat bars' background colour as it is.
    if (FScrollColor == clNone) return;
    FlatSetScrollProp(WSB_PROP_VBKGCOLOR, std::intptr_t(FScrollColor), true);
    FlatSetScrollProp(WSB_PROP_HBKGCOLOR, std::intptr_t(FScrollColor), true);
}

void TExStringGrid::ApplyScrollWidth() {
    FlatSetScrollProp(WSB_PROP_CXVSCROLL, FScrollWidth, true);
    FlatSetScrollProp(WSB_PROP_CYHSCROLL, FScrollWidth, true);
}

void TExStringGrid::UpdateFlatScrollBars() {
    ApplyFlatScrollStyle();
    ApplyFlatScrollColor();
    ApplyFlatScrollWidth();
    // A bar shows only when its cells exceed the visible and fixed ones. For example, 30 rows with
    // 1 fixed and 29 visible give 30 < 30, so the bar is hidden.
    const bool rows = VisibleRowCount() + TCustomGrid::FixedRows() < RowCount();
    FlatShowScrollBar(SB_VERT, rows);
    if (rows) SyncFlatVScroll();
    const bool cols = VisibleColCount() + TCustomGrid::FixedCols() < ColCount();
    FlatShowScrollBar(SB_HORZ, cols);
    if (cols) SyncFlatHScroll();
}

// ---------------------------------------------------------------------------
// The scroll look

void TExStringGrid::SetScrollType(TScrollType Value) {
    FScrollType = Value;
    // Flat types set up the flat bars; every other type drops them.
    if (Value == ssFlat || Value == ssEncarta) {
        InitFlatScrollBars();
        UpdateFlatScrollBars();
    } else {
        DoneFlatScrollBars();
    }
    if (HandleAllocated()) {
        // Once the handle exists, metro puts its own bar controls in place of the window's bars,
        // and leaving metro deletes them and turns both window bars back on.
        if (Value == ssMetro) {
            CreateScrollControls();
            SetScrollBars(ssNone);
        } else if (FVScrollCtrl || FHScrollCtrl) {
            delete FVScrollCtrl;
            delete FHScrollCtrl;
            FVScrollCtrl = nullptr;
            FHScrollCtrl = nullptr;
            SetScrollBars(ssBoth);
        }
    }
    ApplyFlatScrollStyle();
}

void TExStringGrid::CreateScrollControls() {
    // Each bar is made once, docked right or bottom, and sized MetroBarSize across.
    if (!FVScrollCtrl) {
        FVScrollCtrl = new TScrollControl(this);
        FVScrollCtrl->SetDirection(sdVertical);
        FVScrollCtrl->SetParent(this);
        FVScrollCtrl->SetDoubleBuffered(true);
        FVScrollCtrl->SetWidth(MetroBarSize);
        FVScrollCtrl->SetAlign(alRight);
        FVScrollCtrl->SetVisible(true);
    }
    if (!FHScrollCtrl) {
        FHScrollCtrl = new TScrollControl(this);
        FHScrollCtrl->SetDirection(sdHorizontal);
        FHScrollCtrl->SetParent(this);
        FHScrollCtrl->SetDoubleBuffered(true);
        FHScrollCtrl->SetHeight(MetroBarSize);
        FHScrollCtrl->SetAlign(alBottom);
        FHScrollCtrl->SetVisible(true);
    }
}

void TExStringGrid::SetScrollColor(TColor Value) {
    // Setting the same colour does nothing; a new colour also repaints the metro bars.
    if (Value == FScrollColor) return;
    FScrollColor = Value;
    ApplyScrollColor();
    UpdateMetroBars();
}

void TExStringGrid::SetScrollWidth(int Value) {
    FScrollWidth = Value;
    ApplyScrollWidth();
}

void TExStringGrid::UpdateMetroBars() {
    if (FVScrollCtrl) FVScrollCtrl->Invalidate();
    if (FHScrollCtrl) FHScrollCtrl->Invalidate();
}

TScrollControl::TScrollControl(TComponent* AOwner) : TCustomControl(AOwner) {
    // Opaque: the bar paints its whole client area itself.
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
    FColor = TColor(0xC0C0C0);
}

// Null when the bar is not parented by a grid; paint and mouse handling then do nothing.
TExStringGrid* TScrollControl::Grid() const { return dynamic_cast<TExStringGrid*>(Parent()); }

void TScrollControl::ThumbExtent(int& Start, int& Length) {
    Start = 0;
    Length = 0;
    TExStringGrid* g = Grid();
    if (!g) return;
    const bool vert = FDirection == sdVertical;
    const int count = vert ? g->RowCount() : g->ColCount();
    const int fixedCount = vert ? g->TCustomGrid::FixedRows() : g->TCustomGrid::FixedCols();
    const int visible = vert ? g->VisibleRowCount() : g->VisibleColCount();
    const int first = vert ? g->TopRow() : g->LeftCol();
    // When everything fits, Length stays 0, so the thumb is not drawn and clicks are ignored.
    if (visible + fixedCount >= count || count <= fixedCount) return;
    auto extent = [&](int i) { return vert ? g->RowHeights(i) : g->ColWidths(i); };
    int fixed = 0;
    for (int i = 0; i < fixedCount; ++i) fixed += extent(i);
    int footers = 0;
    for (int i = std::max(0, count - g->FixedFooters()); i < count; ++i) footers += extent(i);
    const int size = vert ? Height() : Width();
    // The track is the bar less the fixed cells and fixed footers. For example, height 300 with a
    // 20-pixel fixed row gives 280; 100 rows, 20 visible and top 41 give length 56 and start 20 +
    // 113 = 133.
    const int track = size - fixed - footers;
    const double share = double(visible) / count;
    const double place = double(first - fixedCount) / (count - fixedCount);
    Length = std::max(MetroMinThumb, int(std::lround(track * share)));
    Start = fixed + int(std::lround(track * place));
    // The thumb is pulled back so that it never passes the bar's end.
    if (Start + Length > size) Start = size - Length;
}

void TScrollControl::Paint() {
    TExStringGrid* g = Grid();
    if (!g) return;
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    // Without a colour of its own the bar lets the grid's cells show through.
    if (g->ScrollColor() == clNone) {
        DrawParentBackground(this, c);
    } else {
        c.Brush().SetColor(g->ScrollColor());
        c.FillRect(ClientRect());
    }
    int start = 0, length = 0;
    ThumbExtent(start, length);
    if (length == 0) return;
    c.Pen().SetColor(Color());
    c.Brush().SetColor(Color());
    if (FDirection == sdVertical) c.Rectangle(0, start, FScrollWidth, start + length);
    else c.Rectangle(start, 0, start + length, FScrollWidth);
}

void TScrollControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    TExStringGrid* g = Grid();
    if (!g || Button != mbLeft) return;
    const bool vert = FDirection == sdVertical;
    const int pos = vert ? Y : X;
    const int fixedCount = vert ? g->TCustomGrid::FixedRows() : g->TCustomGrid::FixedCols();
    const int count = vert ? g->RowCount() : g->ColCount();
    const int visible = vert ? g->VisibleRowCount() : g->VisibleColCount();
    const int first = vert ? g->TopRow() : g->LeftCol();
    int start = 0, length = 0;
    ThumbExtent(start, length);
    if (length == 0) return;
    int next = first;
    // A click above the thumb pages back by one screen, but not past the first scrollable cell; a
    // click below pages forward, capped at count - visible. For example, top 41 with 20 visible
    // pages back to 21.
    if (pos < start) next = std::max(fixedCount, first - visible);
    else if (pos > start + length) next = std::min(first + visible, count - visible);
    else {
        // A press on the thumb starts a drag, recording the press position and the first cell in
        // view for MouseMove.
        FDownOnScroller = true;
        FDownPos = pos;
        FDownRow = first;
        return;
    }
    if (vert) g->SetTopRow(next);
    else g->SetLeftCol(next);
}

void TScrollControl::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    TExStringGrid* g = Grid();
    if (!g || !FDownOnScroller) return;
    const bool vert = FDirection == sdVertical;
    const int count = vert ? g->RowCount() : g->ColCount();
    const int fixedCount = vert ? g->TCustomGrid::FixedRows() : g->TCustomGrid::FixedCols();
    const int visible = vert ? g->VisibleRowCount() : g->VisibleColCount();
    // The drag length is the bar less the first row's height or the first column's width; a length
    // of zero or less stops the drag from moving.
    const int span = (vert ? Height() - g->RowHeights(0) : Width() - g->ColWidths(0));
    if (span <= 0) return;
    // Pixels dragged are scaled by count over span. For example, 28 pixels over 280 with 100 rows
    // is 10 rows, so top 41 goes to 51, capped at count - visible.
    const int moved = int(std::lround(double((vert ? Y : X) - FDownPos) / span * count));
    const int next = std::max(fixedCount, std::min(moved + FDownRow, count - visible));
    if (vert) g->SetTopRow(next);
    else g->SetLeftCol(next);
}

void TScrollControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The drag ends before the base handler runs.
    FDownOnScroller = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}
