// Focus, the edit link, focus messages and incremental search.

#include "tree/LazyTrees_p.h"

#include "framework/Messages.h"
#include "framework/SysUtils.h"
#include "framework/Threads.h"
#include "framework/Windows.h"

namespace {
constexpr unsigned EditTimer = 2, SearchTimer = 7;
}

// The move is allowed when the column stays the same or the header lets the new column take focus;
// the handler sees that result and may change it either way.
bool TBaseLazyTree::DoFocusChanging(PLazyNode OldNode, PLazyNode NewNode, TColumnIndex OldColumn, TColumnIndex NewColumn) {
    bool Allowed = OldColumn == NewColumn || FHeader->AllowFocus(NewColumn);
    if (OnFocusChanging) OnFocusChanging(this, OldNode, NewNode, OldColumn, NewColumn, Allowed);
    return Allowed;
}

void TBaseLazyTree::DoFocusChanged(PLazyNode Node, TColumnIndex Column) {
    if (OnFocusChanged) OnFocusChanged(this, Node, Column);
}

// Any pending or running edit is ended first, and a refusal to end it blocks the move. The root
// counts as no node. With Ask false the focus moves without consulting the handler. Focus and
// anchor handling below runs even when the node is unchanged or the move was vetoed.
bool TBaseLazyTree::MoveFocus(PLazyNode Node, bool Ask) {
    if (FStates.Contains(tsEditing) && !EndEditNode()) return false;
    if (Node == FRoot) Node = nullptr;
    if (Node != FFocusedNode && (!Ask || DoFocusChanging(FFocusedNode, Node, FFocusedColumn, FFocusedColumn))) {
        PLazyNode Old = FFocusedNode;
        bool AutoExpand = FOptions->AutoOptions().Contains(toAutoExpand);
        // Toggling the old expanded node collapses it, so with auto-expand only the branch holding
        // the new focus stays open among siblings.
        if (Old && AutoExpand && Old->States.Contains(vsExpanded) && Node && Node->Parent == Old->Parent)
            ToggleNode(Old);
        else if (Old)
            InvalidateNode(Old);
        FFocusedNode = Node;
    }
    if (FFocusedNode) {
        // A focused column outside the header's range is reset to the main column; with no columns
        // it is left alone.
        if (FHeader->ColumnCount() > 0 && (FFocusedColumn < 0 || FFocusedColumn >= FHeader->ColumnCount()))
            FFocusedColumn = FHeader->MainColumn;
        if (FOptions->AutoOptions().Contains(toAutoExpand) && !FFocusedNode->States.Contains(vsExpanded))
            ToggleNode(FFocusedNode);
        InvalidateNode(FFocusedNode);
        if (FUpdateCount == 0 && !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus))
            ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView),
                           !FOptions->SelectionOptions().Contains(toFullRowSelect));
    }
    // With nothing selected, the anchor follows the focus, so a later range selection starts from
    // the focused node.
    if (FSelectionCount == 0) AnchorAtFocusedNode();
    // True only when focus ended on the requested node (or on none for the root), e.g. false after
    // a veto or a refused end of edit.
    return FFocusedNode == Node;
}

void TBaseLazyTree::SetFocusedNode(PLazyNode Value) {
    PLazyNode Old = FFocusedNode;
    MoveFocus(Value, true);
    // The changed event fires only when focus really moved and landed on the requested node.
    // Passing the root compares against no node.
    if (FFocusedNode != Old && FFocusedNode == (Value == FRoot ? nullptr : Value))
        DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseLazyTree::SetFocusedColumn(TColumnIndex Value) {
    // An unchanged column or a vetoed change does nothing. An edit in the old column is cancelled,
    // not committed.
    if (Value == FFocusedColumn || !DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, Value)) return;
    CancelEditNode();
    FFocusedColumn = Value;
    if (FFocusedNode && !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus))
        ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView), true);
    // The drop target is repainted because its look can depend on the focused column.
    if (FDropTargetNode) InvalidateNode(FDropTargetNode);
    DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseLazyTree::FocusCell(PLazyNode Node, TColumnIndex Column) {
    // A column the header won't focus falls back to the current one, so only the node changes.
    if (!FHeader->AllowFocus(Column)) Column = FFocusedColumn;
    bool Changed = Node != FFocusedNode || Column != FFocusedColumn;
    TColumnIndex OldColumn = FFocusedColumn;
    // The column is set before the move so MoveFocus repairs, scrolls and asks the handler with
    // the new column; it is put back when the move fails.
    FFocusedColumn = Column;
    if (MoveFocus(Node, true)) {
        CancelEditNode();
        if (Changed) DoFocusChanged(FFocusedNode, FFocusedColumn);
    } else {
        FFocusedColumn = OldColumn;
    }
}

// Focus prefers the first selected node, then the first visible one. The result stays null for an
// empty tree or when the move is vetoed.
PLazyNode TBaseLazyTree::FocusSomeNode() {
    if (FFocusedNode) return FFocusedNode;
    PLazyNode Node = GetFirstSelected();
    if (!Node) Node = GetFirstVisible();
    if (Node) SetFocusedNode(Node);
    return FFocusedNode;
}

// ---------------------------------------------------------------------------
// Focus messages
// ---------------------------------------------------------------------------

void TBaseLazyTree::WndProc(TMessage& Message) {
    // The header has the first word on every message; what it takes ends there.
    if (FHeader && FHeader->HandleHeaderMessage(Message)) return;
    // Each helper returns true when it has consumed the message, and then the base control never
    // sees it.
    if (ClipboardMessage(Message) || AccessibilityMessage(Message) || TreeViewMessage(Message)) return;
    switch (Message.Msg) {
    case WM_CHANGESTATE:
        // WParam carries the states to enter and LParam those to leave.
        DoStateChange(ChangeStateStates(Message.WParam), ChangeStateStates(WPARAM(Message.LParam)));
        return;
    // The nonzero result tells a sender that this window is a lazy tree.
    case CM_TREEQUERY: Message.Result = 1; return;
    case CM_STYLECHANGED:
        UpdateStyleEnabled();
        // The window is recreated so the new style takes effect, and the base handler is skipped.
        RecreateWnd();
        return;
    case WM_NCDESTROY:
        NonClientDestroy();
        // Unlike the cases above, this one falls through so the base control still destroys the
        // window.
        break;
    default: break;
    }
    // A press on the frame (the border, the header band) focuses the tree as one in the client area does.
    if ((Message.Msg == WM_NCLBUTTONDOWN || Message.Msg == WM_NCRBUTTONDOWN || Message.Msg == WM_NCMBUTTONDOWN) &&
        !Focused() && CanFocus())
        SetFocus();
    TCustomControl::WndProc(Message);
    if (Message.Msg == WM_SETFOCUS) {
        // With toGhostedIfUnfocused and nothing selected, gaining focus repaints nothing here;
        // otherwise the whole tree is redrawn.
        if (!(FSelectionCount == 0 && FOptions->PaintOptions().Contains(toGhostedIfUnfocused))) InvalidateTree();
    } else if (Message.Msg == WM_KILLFOCUS) {
        EndPanning();
        // The list includes the edit and search timers (2 and 7), so losing focus also drops a
        // pending edit start and the search timeout.
        for (unsigned Id : {1u, 2u, 3u, 4u, 7u}) StopTimer(Id);
        FSearchBuffer.clear();
        FLastSearchNode = nullptr;
        // Button, drag, scroll and height-tracking states are left so a release that arrives in
        // another window leaves none stuck on.
        DoStateChange({}, {tsEditPending, tsNodeHeightTracking, tsNodeHeightTrackPending, tsIncrementalSearching,
                           tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown, tsOLEDragPending, tsScrolling,
                           tsScrollPending, tsFwDragPending});
        // In ghosted mode with no selection only the focused node's look depends on focus.
        if (FSelectionCount == 0 && FOptions->PaintOptions().Contains(toGhostedIfUnfocused)) InvalidateNode(FFocusedNode);
        else InvalidateTree();
    } else if (Message.Msg == CM_HINTSHOWPAUSE) {
        // Tooltips come at once, and so do the header's hints while no hint window stands.
        const bool OverHeader = HintWindowGone && FHeader->UseColumns() && FHeader->Options.Contains(hoShowHint) &&
                                FHeader->InHeader(ScreenToClient(GetCursorPos()));
        // LParam points at the pause before the hint shows; writing zero shows it without delay.
        if ((HintMode == hmTooltip || OverHeader) && Message.LParam) *reinterpret_cast<int*>(Message.LParam) = 0;
    } else if (Message.Msg == WM_THEMECHANGED) {
        ThemeChanged();
    }
}

// The window goes: nothing may go on working for it.
void TBaseLazyTree::NonClientDestroy() {
    StopCacheValidation();
    // The tree's own timers 5 and 6 are stopped here, while the window still exists.
    for (unsigned Id : {5u, 6u}) StopTimer(Id);
    if (!ComponentState().Contains(csDesigning) && FOptions->MiscOptions().Contains(toAcceptOLEDrop))
        RevokeDragDrop(this);
    FLinePatternReady = false;  // made again for the next window
    // An animation running in a nested loop must not step on into this tree.
    if (FStates.Contains(tsInAnimation)) HintWindowGone = true;
}

void TBaseLazyTree::CMEnter(TMessage& Message) {
    TCustomControl::CMEnter(Message);
    // Entering the tree makes sure some node is selected once the base control has handled the
    // entry.
    EnsureNodeSelected();
}

void TBaseLazyTree::WMCancelMode(TMessage& Message) {
    // Like losing focus, but timer 8 and the band-selection states are dropped as well.
    for (unsigned Id : {1u, 2u, 3u, 4u, 7u, 8u}) StopTimer(Id);
    FSearchBuffer.clear();
    FLastSearchNode = nullptr;
    const bool Band = FStates.Contains(tsDrawSelecting);
    DoStateChange({}, {tsClearPending, tsDrawSelPending, tsDrawSelecting, tsEditPending, tsIncrementalSearching,
                       tsOLEDragPending, tsFwDragPending});
    // A band drawn before the cancel would otherwise stay on screen.
    if (Band) InvalidateTree();
    TCustomControl::WMCancelMode(Message);
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

void TBaseLazyTree::DoEditing(PLazyNode Node, TColumnIndex Column, bool& Allowed) {
    if (OnEditing) OnEditing(this, Node, Column, Allowed);
}

// The handler has the last word and may allow an edit the options forbid, or forbid one they
// allow.
bool TBaseLazyTree::CanEdit(PLazyNode Node, TColumnIndex Column) {
    // Without columns the one cell is the row; a real column must be marked editable.
    const TLazyTreeColumns& Columns = FHeader->Columns();
    const bool ColumnEditable =
        Column < 0 || (Columns.IsValidColumn(Column) && Columns[Column]->Options().Contains(coEditable));
    bool Allowed = FOptions->MiscOptions().Contains(toEditable) && Enabled() && !ReadOnly() && ColumnEditable;
    DoEditing(Node, Column, Allowed);
    return Allowed;
}

void TBaseLazyTree::PlaceEditor() {
    // Placement is skipped off the main thread and when no edit runs, so any caller may request
    // it.
    if (!FStates.Contains(tsEditing) || !FEditLink || !FFocusedNode || FEditColumn >= FHeader->ColumnCount() ||
        !IsMainThread())
        return;
    // A single line may run past its cell while it is typed; a multi-line text stays inside it.
    const bool Multiline = GetMultiline(FFocusedNode);
    // The last argument lets a single-line text's rectangle run past the cell.
    TRect R = GetDisplayRect(FFocusedNode, FEditColumn, true, !Multiline);
    if (FOptions->MiscOptions().Contains(toGridExtensions)) {
        // The box fills its cell from the text to the far edge, as a grid's editor does.
        int Left = 0, Right = 0;
        FHeader->Columns().GetColumnBounds(FEditColumn, Left, Right);
        // Left-aligned text grows to the column's right edge; any other alignment grows to its
        // left edge.
        if (CellDisplayAlignment(FEditColumn) == taLeftJustify) R.Right = Right;
        else R.Left = Left;
    }
    // One pixel less keeps the horizontal grid line visible below the editor.
    if (FOptions->PaintOptions().Contains(toShowHorzGridLines)) --R.Bottom;
    // The editor is at least one node tall, e.g. a 12-pixel text rectangle in an 18-pixel row
    // becomes 18 pixels high.
    R.Bottom = std::max(R.Bottom, R.Top + int(FFocusedNode->NodeHeight));
    FEditLink->SetBounds(R);
}

std::shared_ptr<ILTEditLink> TBaseLazyTree::DoCreateEditor(PLazyNode Node, TColumnIndex Column) {
    std::shared_ptr<ILTEditLink> Link;
    // With no handler, or one that leaves Link empty, no editor is made and StartEditing does
    // nothing.
    if (OnCreateEditor) OnCreateEditor(this, Node, Column, Link);
    return Link;
}

bool TBaseLazyTree::EditNode(PLazyNode Node, TColumnIndex Column) {
    TreeAssert(Node != nullptr, "Node must not be nil.");
    TreeAssert(Column >= -1 && (Column < FHeader->ColumnCount() || Column == -1),
               "Column must be a valid column index (-1 if no header is shown).");
    // An edit already running reports true without starting another; a read-only tree reports
    // false.
    if (FStates.Contains(tsEditing) || ReadOnly()) return FStates.Contains(tsEditing);
    SetFocusedNode(Node);
    // Focus must really land on the node, since the focus handler may veto it.
    if (FFocusedNode != Node || !CanEdit(Node, Column)) return false;
    FEditColumn = Column;
    // The node is initialized first so the editor sees its data.
    if (!Node->States.Contains(vsInitialized)) InitializeNode(Node);
    StartEditing();
    return FStates.Contains(tsEditing);
}

void TBaseLazyTree::StartEditing() {
    StopTimer(4);
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
    // An existing link blocks a new edit, so every failure path below must release it.
    if (!FFocusedNode || FFocusedNode->States.Contains(vsDisabled) || ReadOnly() || FEditLink) return;
    FEditLink = DoCreateEditor(FFocusedNode, FEditColumn);
    if (FEditLink) {
        // The node comes into view before the edit counts as begun: expanding
        // a collapsed ancestor on the way ends any edit in progress, which
        // would end this one before its editor was prepared.
        ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView),
                       !FOptions->AutoOptions().Contains(toDisableAutoscrollOnEdit));
        // Selection, drag and scroll states are cleared so the mouse cannot act on the tree while
        // the editor owns input.
        DoStateChange({tsEditing}, {tsToggleFocusedSelection, tsClearPending, tsDrawSelPending, tsDrawSelecting,
                                    tsMouseCheckPending, tsOLEDragging, tsOLEDragPending, tsScrolling, tsScrollPending});
        if (FEditLink->PrepareEdit(this, FFocusedNode, FEditColumn)) {
            FEditNode = FFocusedNode;
            PlaceEditor();
            InvalidateNode(FFocusedNode);
            // A refusal from PrepareEdit or BeginEdit leaves tsEditing cleared.
            if (!FEditLink->BeginEdit()) DoStateChange({}, {tsEditing});
        } else {
            DoStateChange({}, {tsEditing});
        }
        // Any failure drops the link and edit node, so the next StartEditing can create a fresh
        // editor.
        if (!FStates.Contains(tsEditing)) {
            FEditLink.reset();
            FEditNode = nullptr;
        }
    }
}

bool TBaseLazyTree::DoEdited() {
    StopTimer(EditTimer);
    bool Result = false;
    // The link may refuse to end, e.g. on invalid input; the tree then keeps editing and returns
    // false, which also blocks MoveFocus.
    if (FStates.Contains(tsEditing) && FEditLink && FEditLink->EndEdit()) {
        DoStateChange({}, {tsEditing});
        // The link is released before OnEdited runs, so the handler may start a new edit.
        FEditLink.reset();
        PLazyNode Node = FFocusedNode;
        FEditNode = nullptr;
        if (OnEdited) OnEdited(this, Node, FEditColumn);
        Result = true;
    }
    // A pending edit is dropped in every case, whether or not an edit ended.
    DoStateChange({}, {tsEditPending});
    return Result;
}

bool TBaseLazyTree::DoEditCancelled() {
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
    // A link that refuses to cancel keeps the edit running and makes this return false.
    if (FStates.Contains(tsEditing) && FEditLink && FEditLink->CancelEdit()) {
        DoStateChange({}, {tsEditing});
        // A tree being destroyed tells no one: its owner may be gone already.
        if (OnEditCancelled && !IsDestroying()) OnEditCancelled(this, FEditColumn);
        if (!IsDestroying()) FEditLink.reset();
        FEditNode = nullptr;
        return true;
    }
    return false;
}

bool TBaseLazyTree::EndEditNode() {
    // Nothing to end counts as success. With only an edit pending, DoEdited clears it and returns
    // false because no edit ran.
    if (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending)) return DoEdited();
    return true;
}

bool TBaseLazyTree::CancelEditNode() {
    if (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending)) return DoEditCancelled();
    return true;
}

// ---------------------------------------------------------------------------
// Incremental search
// ---------------------------------------------------------------------------

void TBaseLazyTree::SetIncrementalSearch(TLTIncrementalSearch Value) {
    if (Value == FIncrementalSearch) return;
    FIncrementalSearch = Value;
    // Turning search off also drops the timeout, the typed text and the last hit.
    if (Value == isNone) {
        StopTimer(SearchTimer);
        FSearchBuffer.clear();
        FLastSearchNode = nullptr;
    }
}

int TBaseLazyTree::DoIncrementalSearch(PLazyNode Node, const String& Text) {
    int Result = 0;
    // Zero means the node matches, so without a handler every node matches.
    if (OnIncrementalSearch) OnIncrementalSearch(this, Node, Text, Result);
    return Result;
}

void TBaseLazyTree::SearchIncrementally(Char Key) {
    StopTimer(SearchTimer);
    if (FIncrementalSearch == isNone) return;
    // Every return from here on restarts the search timeout, so each key, even 0, extends the time
    // to type the next one.
    TFinally Restart{[this] { StartTimer(SearchTimer, IncrementalSearchTimeout); }};
    if (Key == 0) return;
    DoStateChange({tsIncrementalSearching});
    bool Backspace = Key == 8;
    // Key 8 is backspace; with nothing typed it removes nothing and searches nothing.
    if (Backspace && FSearchBuffer.empty()) return;
    PLazyNode Start = IncrementalSearchStart == ssAlwaysStartOver ? nullptr
                      : IncrementalSearchStart == ssLastHit   ? FLastSearchNode
                                                              : FFocusedNode;
    // A start node that the search mode would skip is dropped, and the search then begins from the
    // first or last node of that mode.
    if (Start && FIncrementalSearch == isInitializedOnly && !Start->States.Contains(vsInitialized)) Start = nullptr;
    if (Start && FIncrementalSearch == isVisibleOnly && (!GetFullyVisible(Start) || GetEffectivelyFiltered(Start)))
        Start = nullptr;
    // Backspace reverses the configured direction, e.g. forward search plus backspace steps
    // backward.
    bool Forward = (IncrementalSearchDirection == sdForward) != Backspace;
    // Step follows the search mode and wraps to the first or last node of that mode at either end.
    auto Step = [&](PLazyNode N) -> PLazyNode {
        PLazyNode R;
        switch (FIncrementalSearch) {
        case isInitializedOnly: R = Forward ? GetNextNoInit(N) : GetPreviousNoInit(N); break;
        case isVisibleOnly: R = Forward ? GetNextVisible(N) : GetPreviousVisible(N); break;
        default: R = Forward ? GetNext(N) : GetPrevious(N); break;
        }
        if (R) return R;
        switch (FIncrementalSearch) {
        case isInitializedOnly: return Forward ? GetFirstNoInit() : GetLastNoInit();
        case isVisibleOnly: return Forward ? GetFirstVisible() : GetLastVisible();
        default: return Forward ? GetFirst() : GetLast();
        }
    };
    // Typing the one buffered letter again cycles to the next node with that letter instead of
    // searching a doubled letter.
    bool SameLetter = FSearchBuffer.size() == 1 && !Backspace && FSearchBuffer[0] == Key;
    // When the start node matches the doubled text, e.g. buffer "a", key 'a', start "aardvark", it
    // is searched as normal typing of "aa".
    if (SameLetter && Start && DoIncrementalSearch(Start, FSearchBuffer + Key) == 0) SameLetter = false;
    // A new search, a missing start, cycling or backspace moves one step away; otherwise the start
    // itself is tried first, so a longer text can still match the current node.
    if (FSearchBuffer.empty() || !Start || SameLetter || Backspace) {
        if (Start) {
            Start = Step(Start);
        } else {
            switch (FIncrementalSearch) {
            case isInitializedOnly: Start = Forward ? GetFirstNoInit() : GetLastNoInit(); break;
            case isVisibleOnly: Start = Forward ? GetFirstVisible() : GetLastVisible(); break;
            default: Start = Forward ? GetFirst() : GetLast(); break;
            }
        }
    }
    if (!Start) return;
    String Text;
    if (SameLetter) {
        Text = FSearchBuffer;
    } else if (Backspace) {
        FSearchBuffer.pop_back();
        Text = FSearchBuffer;
    } else {
        Text = FSearchBuffer + Key;
    }
    PLazyNode Run = Start, Found = nullptr;
    // Each node is visited at most once: the loop stops on wrapping back to Start or running out.
    do {
        if (DoIncrementalSearch(Run, Text) == 0) {
            Found = Run;
            break;
        }
        Run = Step(Run);
    } while (Run && Run != Start);
    if (Found) {
        ClearSelection();
        // The buffer takes the new text only on a hit, so a key that matches nothing is not kept
        // and only the beep answers it.
        FSearchBuffer = Text;
        FLastSearchNode = Found;
        SetFocusedNode(Found);
        SetSelected(Found, true);
    } else {
        MessageBeep(0);
    }
}
