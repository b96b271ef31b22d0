// The mouse over the header band: a press on a column border tracks the
// column's width (one on the lower edge the band's height) until the
// release, Escape or the loss of the focus; a
// press on a column presses it and the release clicks it (sorting it with
// hoHeaderClickAutoSort). The band lies in the frame: its presses arrive as
// non-client messages, the moves of a tracking press as client ones.

#include "tree/LazyTrees_p.h"
#include "tree/LTHeaderPopup.h"

#include "framework/Messages.h"
#include "framework/Windows.h"

#include <algorithm>
#include <cmath>

namespace {

TShiftState CurrentShiftKeys() {
    TShiftState Shift;
    if (GetKeyState(VK_SHIFT) < 0) Shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) Shift.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0) Shift.Include(ssAlt);
    return Shift;
}

}  // namespace

// Finds the column border under P. It walks the columns from the last position to the first while
// Edge holds the right border of the current column, so where borders coincide (a zero-width
// column) the higher position wins. On a hit it records the column in FTrackIndex and its left
// edge in FTrackPoint, which TrackColumnWidth later subtracts from the mouse X to get the width.
bool TLTHeader::FindSplitterColumn(TPoint P) {
    if (!UseColumns()) return false;
    TLazyTreeColumns& C = *FColumns;
    C.FTrackIndex = -1;
    // The tolerance is split unevenly around the border, more of it to the right. With
    // SplitterHitTolerance 8: T1 = nearbyint(4.8) = 5 and T2 = 3, so X hits for E-3 < X < E+5,
    // i.e. from E-2 to E+4.
    const int T1 = int(std::nearbyint(SplitterHitTolerance * 0.6)), T2 = SplitterHitTolerance - T1;
    const int Fixed = C.GetVisibleFixedWidth();
    // Starts at the scrolled right end of all columns; each loop step then subtracts the column's
    // width to reach the border of the column before it.
    int Edge = FOwner->RangeX() + FOwner->ScrollOriginX();
    for (auto It = C.FPositionToIndex.rbegin(); It != C.FPositionToIndex.rend(); ++It) {
        TLazyTreeColumn* Column = C.Items(*It);
        if (!Column->FOptions.Contains(coVisible)) continue;
        const bool IsFixed = Column->FOptions.Contains(coFixed);
        // Fixed columns do not scroll: their border is moved from the scrolled origin back to the
        // fixed origin.
        const int E = IsFixed ? Edge - FOwner->ScrollOriginX() + FOwner->FixedOriginX() : Edge;
        // A scrolling column's border counts only right of the visible fixed area, so a border
        // scrolled under the fixed columns cannot be grabbed. The last test asks the column and
        // the OnCanSplitterResizeColumn event.
        if ((IsFixed || P.X > Fixed) && E - T2 < P.X && P.X < E + T1 && C.CanResizeColumn(P, *It)) {
            C.FTrackIndex = *It;
            FTrackPoint = TPoint{E - Column->FWidth, P.Y};
            return true;
        }
        Edge -= Column->FWidth;
    }
    return false;
}

// A border in the band, or the border between the fixed and the scrolling columns anywhere along the content.
bool TLTHeader::BorderHit(TPoint P) {
    // FindSplitterColumn also sets FTrackIndex, which the checks below and the callers (Press,
    // HeaderDoubleClick) read.
    if (!Options.Contains(hoColumnResize) || !FindSplitterColumn(P)) return false;
    if (InHeader(P)) return true;
    const TLazyTreeColumns& C = *FColumns;
    // Outside the band only one border counts: the last fixed column followed by a scrolling one,
    // and only for Y within the rows' range (0 to RangeY).
    const TColumnIndex Next = C.GetNextVisibleColumn(C.FTrackIndex);
    return C.Items(C.FTrackIndex)->Options().Contains(coFixed) && Next >= 0 &&
           !C.Items(Next)->Options().Contains(coFixed) && P.Y >= 0 && P.Y < FOwner->RangeY();
}

// Whether the header-relative point Q lies on the column's glyph or check box as last painted.
bool TLazyTreeColumns::OnGlyph(TColumnIndex Column, TPoint Q) const {
    // FHasImage and FImageRect come from the last paint, so the result only holds after the header
    // has been painted.
    const TLazyTreeColumn& C = *Items(Column);
    return C.FHasImage && PtInRect(C.FImageRect, Q);
}

// P is in the tree's client coordinates, where the band has negative Y; adding the header height
// gives header-relative points. Answers the column under P even when it does not become the
// pressed one.
TColumnIndex TLazyTreeColumns::PressColumn(TPoint P) {
    TColumnIndex Column = ColumnFromPosition(TPoint{P.X, P.Y + FHeader->Height()});
    // Only an enabled, clickable column other than the one already pressed changes the press;
    // otherwise nothing is repainted.
    if (Column < 0 || Column == FDownIndex || !Items(Column)->FOptions.Contains(coAllowClick) ||
        !Items(Column)->FOptions.Contains(coEnabled))
        return Column;
    // The old pressed cell is repainted so that it loses its pressed look.
    if (FDownIndex >= 0) FHeader->Invalidate(FDownIndex);
    FDownIndex = Column;
    // The check box counts as hit only for a column with a check box and a point on its glyph
    // rectangle.
    FCheckBoxHit = Items(Column)->FCheckBox && OnGlyph(Column, TPoint{P.X, P.Y + FHeader->Height()});
    FHeader->Invalidate(Column);
    return Column;
}

// Answers true only when the hover column changed; the old and new cells are repainted, and -1 (no
// column) is a valid hover value.
bool TLazyTreeColumns::UpdateHoverColumn(TPoint P) {
    const TColumnIndex Column = ColumnFromPosition(TPoint{P.X, P.Y + FHeader->Height()});
    if (Column == FHoverIndex) return false;
    if (FHoverIndex >= 0) FHeader->Invalidate(FHoverIndex);
    FHoverIndex = Column;
    if (Column >= 0) FHeader->Invalidate(Column);
    return true;
}

// Builds the hit info and reports a click or double click. Force makes any clickable column under
// P count; without it (a left release) the column must be the pressed one, so a press dragged off
// its column clicks nothing.
void TLazyTreeColumns::ProcessHeaderClick(TPoint P, TMouseButton Button, bool Force, bool DblClick) {
    TBaseLazyTree* T = FHeader->Treeview();
    const TPoint Q{P.X, P.Y + FHeader->Height()};
    const TColumnIndex Column = ColumnFromPosition(Q);
    TBaseLazyTree::TLTHeaderHitInfo Hit;
    Hit.X = Q.X;
    Hit.Y = Q.Y;
    // The shift keys are read at the time of the call, not from the message.
    Hit.Shift = CurrentShiftKeys();
    if (DblClick) Hit.Shift.Include(ssDouble);
    Hit.Button = Button;
    if (Column >= 0 && Items(Column)->FOptions.Contains(coAllowClick) && (Force || Column == FDownIndex)) {
        FClickIndex = Column;
        Hit.Column = Column;
        Hit.HitPosition = {TBaseLazyTree::hhiOnColumn};
        TLazyTreeColumn& C = *Items(Column);
        if (OnGlyph(Column, Q)) {
            Hit.HitPosition.Include(TBaseLazyTree::hhiOnIcon);
            if (C.FCheckBox) {
                // Only a left click cycles the check state; right and middle clicks still report
                // hhiOnCheckbox.
                if (Button == mbLeft) C.SetCheckState(T->NextCheckState(C.FCheckType, C.FCheckState));
                Hit.HitPosition.Include(TBaseLazyTree::hhiOnCheckbox);
            }
        }
    } else {
        FClickIndex = -1;
        Hit.Column = -1;
        Hit.HitPosition = {TBaseLazyTree::hhiNoWhere};
    }
    if (DblClick) {
        T->DoHeaderDblClick(Hit);
    } else {
        // Auto sort takes left clicks on a column but not on its check box. Example: SortColumn 2
        // ascending, a click on 2 makes it descending; a click on 3 makes 3 the sort column with
        // column 3's default direction.
        if (FHeader->Options.Contains(hoHeaderClickAutoSort) && Button == mbLeft && Hit.Column >= 0 &&
            !Hit.HitPosition.Contains(TBaseLazyTree::hhiOnCheckbox)) {
            if (FHeader->SortColumn == Hit.Column) {
                FHeader->SetSortDirection(FHeader->SortDirection == sdAscending ? sdDescending : sdAscending);
            } else {
                // The column is set before the direction, so the direction setter works on the new
                // sort column.
                FHeader->SetSortColumn(Hit.Column);
                FHeader->SetSortDirection(Items(Hit.Column)->DefaultSortDirection());
            }
        }
        // Q is header-relative here.
        if (Button == mbRight && FHeader->Options.Contains(hoAutoColumnPopupMenu))
            FHeader->ShowAutoColumnMenu(Q);
        T->DoHeaderClick(Hit);
    }
    // Only a click on a column repaints, and then only that column's cell.
    if (!Hit.HitPosition.Contains(TBaseLazyTree::hhiNoWhere)) FHeader->Invalidate(Column);
}

// ---------------------------------------------------------------------------
// Column dragging
// ---------------------------------------------------------------------------

void TLTHeader::PrepareColumnDrag(TPoint P, TPoint Start) {
    // P is the mouse and Start the press, both in screen points; FDragIndex is the column under
    // the press, not under the current mouse.
    TLazyTreeColumns& C = *FColumns;
    C.FDropTarget = -1;
    const TPoint StartClient = FOwner->ScreenToClient(Start);
    C.FDragIndex = C.ColumnFromPosition(TPoint{StartClient.X, StartClient.Y + FHeight});
    // Without a valid column under the press nothing is shown; EndColumnDrag then does nothing for
    // the drop.
    if (!C.IsValidColumn(C.FDragIndex)) return;
    TLazyTreeColumn* Column = C.Items(C.FDragIndex);
    TBitmap Picture;
    Picture.SetPixelFormat(pf32bit);
    // The picture is one column wide and one header high; the band is painted into it from the
    // column's left edge, so the picture shows just that cell.
    Picture.SetSize(Column->Width(), FHeight);
    Picture.Canvas().Brush().SetColor(clBtnFace);
    Picture.Canvas().FillRect(TRect{0, 0, Picture.Width(), Picture.Height()});
    C.PaintHeader(Picture.Canvas(), TRect{Column->Left(), 0, Column->Left() + Column->Width(), FHeight}, TPoint{0, 0});
    // The screen point of the cell's top-left corner: the band lies FHeight above client row 0.
    const TPoint Position = FOwner->ClientToScreen(TPoint{Column->Left(), -FHeight});
    // The drag image is made on the first drag and kept; its fade, bias and transparency are set
    // only then. The move restriction is set anew for each drag, following hoRestrictDrag.
    if (!FDragImage) {
        FDragImage = std::make_unique<TLTDragImage>(FOwner);
        FDragImage->Fade = false;
        FDragImage->PreBlendBias = -50;
        FDragImage->Transparency = 140;
    }
    FDragImage->MoveRestriction = Options.Contains(hoRestrictDrag) ? dmrHorizontalOnly : dmrNone;
    FDragImage->PrepareDrag(Picture, Position, P, nullptr);
    FDragImage->ShowDragImage();
}

void TLTHeader::DragColumnTo(TPoint P) {
    TLazyTreeColumns& C = *FColumns;
    const TPoint Client = FOwner->ScreenToClient(P);
    const TColumnIndex Over = C.ColumnFromPosition(TPoint{Client.X, Client.Y + FHeight});
    // The image is redrawn (Force) when the target column changes or the mouse crosses a column's
    // middle.
    bool Force = Over != InvalidColumn && Over != C.FDropTarget;
    if (Over >= 0) {
        int Left = 0, Right = 0;
        C.GetColumnBounds(Over, Left, Right);
        // Left half drops before, right half after. Example: bounds 100..180, middle 140; X 130
        // drops before, X 150 after.
        const bool Before = Client.X < (Left + Right) / 2;
        if (Before != C.FDropBefore) {
            C.FDropBefore = Before;
            Force = true;
        }
    }
    if (Force) {
        // The old target and the new one are repainted so that the drop mark moves.
        if (C.FDropTarget >= 0) Invalidate(C.FDropTarget);
        C.FDropTarget = -1;
        if (Over >= 0) {
            C.FDropTarget = Over;
            Invalidate(Over);
        }
    }
    if (FDragImage) FDragImage->DragTo(P, Force);
}

// A drop inside the tree's window moves the dragged column before or after
// the drop target; a drop elsewhere is reported as a drag out.
void TLTHeader::EndColumnDrag(TPoint Screen, bool Drop) {
    TLazyTreeColumns& C = *FColumns;
    if (FDragImage) FDragImage->EndDrag();
    if (Drop && C.IsValidColumn(C.FDragIndex)) {
        TRect Window;
        GetWindowRect(FOwner->Handle(), Window);
        // A drop on no target, on the dragged column itself or outside the tree's window rectangle
        // goes to the drag-out event.
        if (C.FDropTarget >= 0 && C.FDropTarget != C.FDragIndex && PtInRect(Window, Screen)) {
            TLazyTreeColumn* Dragged = C.Items(C.FDragIndex);
            const int Old = int(Dragged->Position());
            const int Target = int(C.Items(C.FDropTarget)->Position());
            // Taking the column out shifts later positions left by one. Example: Old 1, Target 4:
            // before gives 3, after gives 4; Old 5, Target 2: before gives 2, after gives 3.
            const int New = C.FDropBefore ? (Old < Target ? std::max(Target - 1, 0) : Target)
                                          : (Old < Target ? Target : Target + 1);
            Dragged->SetPosition(Cardinal(New));
            // The event gets the column index and its position before the move.
            FOwner->DoHeaderDragged(C.FDragIndex, Old);
        } else {
            FOwner->DoHeaderDraggedOut(C.FDragIndex, Screen);
        }
    }
    // The drag state is cleared and the whole band repainted for a drop and a cancel alike.
    C.FDropTarget = -1;
    C.FDragIndex = -1;
    Invalidate();
}

// Made anew for each right click, so that it lists the columns as they are now.
void TLTHeader::ShowAutoColumnMenu(TPoint Client) {
    // Deleting a null pointer does nothing, so the first call needs no check.
    delete FAutoColumnMenu;
    auto* Menu = new TLTHeaderPopupMenu(FOwner);
    FAutoColumnMenu = Menu;
    // The menu's column changes are passed to the tree's OnColumnVisibilityChanged with the tree
    // as sender.
    Menu->OnColumnChange = [this](TBaseLazyTree*, TColumnIndex Column, bool Visible) {
        if (FOwner->OnColumnVisibilityChanged) FOwner->OnColumnVisibilityChanged(FOwner, Column, Visible);
    };
    Menu->PopupComponent = FOwner;
    // The fit-to-content entry is offered only with hoDblClickResize and at least one root node.
    if (Options.Contains(hoDblClickResize) && FOwner->RootNodeCount() > 0) Menu->Options.Include(poResizeToFitItem);
    const TPoint Screen = FOwner->ClientToScreen(Client);
    Menu->Popup(Screen.X, Screen.Y);
}

// Header-relative coordinates, as the header's mouse events report them.
TPoint TLTHeader::HeaderPoint(TPoint Client) const { return TPoint{Client.X, Client.Y + FHeight}; }

// Reports header mouse events with header-relative points and the current shift keys; Kind picks
// the move, down or up event.
void TLTHeader::MouseEvent(TLTHeaderMouseKind Kind, TMouseButton Button, TPoint Client) {
    const TPoint H = HeaderPoint(Client);
    const TShiftState Shift = CurrentShiftKeys();
    if (Kind == hmMove) FOwner->DoHeaderMouseMove(Shift, H.X, H.Y);
    else if (Kind == hmDown) FOwner->DoHeaderMouseDown(Button, Shift, H.X, H.Y);
    else FOwner->DoHeaderMouseUp(Button, Shift, H.X, H.Y);
}

// hoHeightResize gives the starting answer; the OnCanSplitterResizeHeader event may change it.
bool TLTHeader::CanResizeHeight(TPoint P) { return DoCanSplitterResizeHeader(P, Options.Contains(hoHeightResize)); }

// Starts a header action for a left press at P (client coordinates). The lower edge is tested
// before the column borders, so there height resizing wins. Width and height tracking begin only
// as pending states; the first move makes them active (HeaderMouseMove).
void TLTHeader::Press(TPoint P) {
    Application->CancelHint();
    FOwner->StopTimer(4);
    // Leaves the tree's scroll and pending-edit states so that the press cannot start them.
    FOwner->DoStateChange({}, {tsScrolling, tsScrollPending, tsEditPending});
    FOwner->StopTimer(2);
    const TShiftState Shift = CurrentShiftKeys();
    // The hover mark is cleared so that no hovered cell is drawn while tracking.
    if (InHeaderSplitterArea(P) && CanResizeHeight(P)) {
        FColumns->FHoverIndex = -1;
        DoBeforeHeaderHeightTracking(Shift);
        States.Include(hsHeightTrackPending);
        // Capture makes the later moves and the release arrive as client messages even outside the
        // band.
        FOwner->SetMouseCapture(true);
        return;
    }
    if (BorderHit(P)) {
        FColumns->FHoverIndex = -1;
        DoBeforeColumnWidthTracking(FColumns->FTrackIndex, Shift);
        States.Include(hsColumnWidthTrackPending);
        FOwner->SetMouseCapture(true);
        return;
    }
    if (InHeader(P)) {
        FColumns->PressColumn(P);
        // The press is kept in screen points so that the drag threshold can be measured however
        // the tree scrolls.
        FDragStart = FOwner->ClientToScreen(P);
        // The press waits for its release (or a column drag) as captured client messages.
        States.Include(hsDragPending);
        FOwner->SetMouseCapture(true);
        MouseEvent(hmDown, mbLeft, P);
    }
}

// Ends whatever the press started and reports the release; the order matters: capture released,
// drag dropped, click processed, mouse-up and after-tracking events, then the marks cleared and
// all mouse states removed.
void TLTHeader::Release(TPoint P, bool ClientMessage, TShiftState) {
    Application->CancelHint();
    // Taken before the states are cleared at the end, since it decides the capture and the
    // mouse-up event.
    const bool HadStates = !States.Empty();
    if (HadStates) FOwner->SetMouseCapture(false);
    if (States.Contains(hsDragging)) EndColumnDrag(FOwner->ClientToScreen(P), true);
    TLazyTreeColumns& C = *FColumns;
    // A non-client release always processes the click; a client one only when a column is pressed.
    // ProcessHeaderClick is not forced, so it clicks only when the mouse is still over the pressed
    // column.
    if ((ClientMessage && C.FDownIndex >= 0) || !ClientMessage) C.ProcessHeaderClick(P, mbLeft, false, false);
    if (HadStates || !ClientMessage) MouseEvent(hmUp, mbLeft, P);
    if (States.Contains(hsHeightTracking)) DoAfterHeaderHeightTracking();
    // A border press that never moved stays pending and gets no after-tracking event here, only a
    // repaint.
    if (C.FTrackIndex >= 0) {
        if (States.Contains(hsColumnWidthTracking)) DoAfterColumnWidthTracking(C.FTrackIndex);
        Invalidate(C.FTrackIndex);
        C.FTrackIndex = -1;
    }
    if (C.FDownIndex >= 0) {
        Invalidate(C.FDownIndex);
        C.FDownIndex = -1;
        C.FCheckBoxHit = false;
    }
    States -= THeaderStates{hsDragging, hsDragPending, hsColumnWidthTracking, hsColumnWidthTrackPending,
                            hsHeightTracking, hsHeightTrackPending};
}

namespace {

// SmallInt keeps negative coordinates: captured client points above the client area, that is in
// the band, have negative Y.
TPoint MessagePoint(const TMessage& M) { return TPoint{SmallInt(M.LParamLo()), SmallInt(M.LParamHi())}; }

// The pending states count as tracking too, so Escape also cancels a border press that has not
// moved yet.
const THeaderStates TrackingStates{hsColumnWidthTracking, hsColumnWidthTrackPending, hsHeightTracking,
                                   hsHeightTrackPending};

}  // namespace

// A non-client message carries a screen point.
TPoint TLTHeader::ClientOfMessage(const TMessage& Message) const { return FOwner->ScreenToClient(MessagePoint(Message)); }

// Escape or the loss of the focus ends a column drag or a tracking; the loss
// of the focus still reaches the tree and the framework.
bool TLTHeader::CancelHeaderAction(TMessage& Message) {
    // Key presses other than Escape are left to the tree.
    if (Message.Msg == WM_KEYDOWN && Message.WParam != VK_ESCAPE) return false;
    if (States.Contains(hsDragging)) {
        FOwner->SetMouseCapture(false);
        // Drop false: the column keeps its position and no dragged or dragged-out event fires.
        EndColumnDrag(TPoint{}, false);
        States -= THeaderStates{hsDragging, hsDragPending};
    } else if (!(States * TrackingStates).Empty()) {
        FOwner->SetMouseCapture(false);
        // A height action gets its after event even when still pending; otherwise the tracked
        // column gets its own if there is one.
        if (States.Contains(hsHeightTracking) || States.Contains(hsHeightTrackPending))
            DoAfterHeaderHeightTracking();
        else if (FColumns->FTrackIndex >= 0)
            DoAfterColumnWidthTracking(FColumns->FTrackIndex);
        States -= TrackingStates;
    } else {
        return false;
    }
    // The loss of the focus is never consumed, so the tree still handles it.
    if (Message.Msg == WM_KILLFOCUS) return false;
    Message.Result = 0;
    return true;
}

// While any header state is set the message is consumed, so the cursor set for the action stays.
bool TLTHeader::HeaderSetCursor(TMessage& Message) {
    if (!States.Empty()) {
        Message.Result = 1;
        return true;
    }
    const TPoint P = FOwner->ScreenToClient(GetCursorPos());
    TCursor Cursor;
    // The lower edge is tested first, as in Press, so the cursor matches what a press there would
    // start.
    if (InHeaderSplitterArea(P) && CanResizeHeight(P)) Cursor = crHeaderVertSplit;
    else if (BorderHit(P)) Cursor = crHeaderSplit;
    else return false;
    FOwner->DoGetHeaderCursor(Cursor);
    // When the tree's event turns the cursor into crDefault, the framework's own cursor handling
    // runs instead.
    if (Cursor == crDefault) return false;
    SetCursor(Cursor);
    Message.Result = 1;
    return true;
}

// The hover mark follows the mouse; timer 3 clears it once the mouse has left.
bool TLTHeader::HeaderHover(TMessage& Message) {
    // Non-client moves carry screen points; the move event fires for every such move, also outside
    // the band.
    const TPoint P = ClientOfMessage(Message);
    MouseEvent(hmMove, mbLeft, P);
    // Timer 3 is restarted when the hover column changed or when the mouse is off the pressed
    // column, so that HeaderHoverTimer can clear the marks.
    if (InHeader(P) && (FColumns->UpdateHoverColumn(P) ||
                        (FColumns->FDownIndex >= 0 && FColumns->FDownIndex != FColumns->FHoverIndex)))
        FOwner->StartTimer(3, 50);
    return false;
}

bool TLTHeader::HeaderHoverTimer(TMessage& Message) {
    // Other timers are the tree's and go on to it.
    if (Message.WParam != 3) return false;
    const TPoint P = FOwner->ScreenToClient(GetCursorPos());
    // Clears all marks once the mouse has left the band or the pressed column is no longer under
    // it; otherwise the timer keeps running and checks again.
    if (!InHeader(P) || (FColumns->FDownIndex >= 0 && FColumns->FDownIndex != FColumns->FHoverIndex)) {
        FOwner->StopTimer(3);
        FColumns->FHoverIndex = FColumns->FClickIndex = FColumns->FDownIndex = -1;
        FColumns->FCheckBoxHit = false;
        Invalidate();
    }
    // Timer 3 is always consumed, whether or not the marks were cleared.
    Message.Result = 0;
    return true;
}

bool TLTHeader::HeaderLeftButtonDown(TMessage& Message) {
    // Non-client presses carry screen points, captured client ones client points.
    Press(Message.Msg == WM_NCLBUTTONDOWN ? ClientOfMessage(Message) : MessagePoint(Message));
    // A press that started nothing (outside the band and off any border) is left to the tree.
    if (States.Empty()) return false;
    Message.Result = 0;
    return true;
}

// A press on a draggable column becomes a column drag once the mouse has moved far enough.
void TLTHeader::StartColumnDragWhenFar(TPoint P) {
    // The distance is measured in screen points, against FDragStart.
    const TPoint Screen = FOwner->ClientToScreen(P);
    const TPoint Start = FOwner->ScreenToClient(FDragStart);
    // The column is taken from the press point, not the current mouse.
    const TColumnIndex Column = FColumns->ColumnFromPosition(TPoint{Start.X, Start.Y + FHeight});
    // DoHeaderDragging is asked on every move while the press is pending, before the distance is
    // tested.
    const bool Allowed = Options.Contains(hoDrag) && Column >= 0 &&
                         FColumns->Items(Column)->Options().Contains(coDraggable) && FOwner->DoHeaderDragging(Column);
    // The drag starts only once either axis moves past DragThreshold. Example with a threshold of
    // 5: moves of 3 and 4 keep waiting; 6 in X starts the drag.
    if (!Allowed || (std::abs(Screen.X - FDragStart.X) <= DragThreshold &&
                     std::abs(Screen.Y - FDragStart.Y) <= DragThreshold))
        return;
    FOwner->StopTimer(3);
    // The press mark and hover are dropped so that the dragged cell is not drawn pressed.
    if (FColumns->FDownIndex >= 0) Invalidate(FColumns->FDownIndex);
    FColumns->FDownIndex = FColumns->FHoverIndex = -1;
    PrepareColumnDrag(Screen, FDragStart);
    States.Exclude(hsDragPending);
    States.Include(hsDragging);
}

// The OnColumnWidthTracking event may veto the move or change FTrackPoint, and with it the width
// computed below.
void TLTHeader::TrackColumnWidth(TPoint P) {
    TLazyTreeColumn* Column = FColumns->Items(FColumns->FTrackIndex);
    if (!DoColumnWidthTracking(FColumns->FTrackIndex, CurrentShiftKeys(), FTrackPoint, P)) return;
    // The width is the mouse X minus the column's left edge. Example: left edge 40, mouse at 160
    // gives 120.
    const int NewWidth = P.X - FTrackPoint.X;
    const TColumnIndex Next = FColumns->GetNextVisibleColumn(FColumns->FTrackIndex);
    // The auto-size column keeps the rest: its neighbour gives or takes the difference.
    if (Options.Contains(hoAutoResize) && FColumns->FTrackIndex == FAutoSizeIndex && Next >= 0 &&
        FColumns->Items(Next)->Options().Contains(coResizable) && NewWidth > Column->MinWidth() &&
        NewWidth < Column->MaxWidth())
        FColumns->Items(Next)->SetWidth(FColumns->Items(Next)->Width() + Column->Width() - NewWidth);
    else
        Column->SetWidth(NewWidth);
}

// A pending tracking starts with the first move; then the move goes to
// whatever the header is doing.
bool TLTHeader::HeaderMouseMove(TMessage& Message) {
    // Captured moves are client messages with client points.
    const TPoint P = MessagePoint(Message);
    if (States.Contains(hsColumnWidthTrackPending)) {
        States.Exclude(hsColumnWidthTrackPending);
        States.Include(hsColumnWidthTracking);
    }
    if (States.Contains(hsHeightTrackPending)) {
        States.Exclude(hsHeightTrackPending);
        States.Include(hsHeightTracking);
    }
    // The height state is tested first; a height action returns before any column handling.
    if (States.Contains(hsHeightTracking)) {
        // P.Y is the distance below the lower edge: the edge follows the mouse.
        TPoint Q = P;
        // Example: FHeight 19 and the mouse 3 above the lower edge (P.Y -3) gives SetHeight(16).
        // The event may veto it or change Q.
        if (DoHeaderHeightTracking(Q, CurrentShiftKeys())) SetHeight(FHeight + Q.Y);
        return true;
    }
    if (States.Contains(hsDragPending)) {
        StartColumnDragWhenFar(P);
        return true;
    }
    if (States.Contains(hsDragging)) {
        DragColumnTo(FOwner->ClientToScreen(P));
        return true;
    }
    // The index check keeps a stale track index from reaching TrackColumnWidth.
    if (States.Contains(hsColumnWidthTracking) && FColumns->IsValidColumn(FColumns->FTrackIndex)) {
        TrackColumnWidth(P);
        return true;
    }
    // Moves during any other header state are consumed; with no state they go to the tree.
    return !States.Empty();
}

bool TLTHeader::HeaderLeftButtonUp(TMessage& Message) {
    // A client release belongs to the header only after a header press (a state or a pressed
    // column).
    const bool Client = Message.Msg == WM_LBUTTONUP;
    if (Client && States.Empty() && FColumns->FDownIndex < 0) return false;
    const bool HadStates = !States.Empty();
    Release(Client ? MessagePoint(Message) : ClientOfMessage(Message), Client, CurrentShiftKeys());
    // A release that ended no state still ran Release for its click but is not consumed.
    if (!HadStates) return false;
    Message.Result = 0;
    return true;
}

// Right and middle presses are only reported, for points in the band, and never consumed.
bool TLTHeader::HeaderOtherButtonDown(TMessage& Message) {
    const TPoint P = ClientOfMessage(Message);
    if (InHeader(P)) MouseEvent(hmDown, Message.Msg == WM_NCRBUTTONDOWN ? mbRight : mbMiddle, P);
    return false;
}

// A right click on the header reports the column and opens the header's menu.
bool TLTHeader::HeaderRightButtonUp(TMessage& Message) {
    Application->CancelHint();
    const TPoint P = ClientOfMessage(Message);
    if (!InHeader(P)) return false;
    // Force: a right click reports any clickable column under the mouse, since no press mark was
    // set.
    FColumns->ProcessHeaderClick(P, mbRight, true, false);
    MouseEvent(hmUp, mbRight, P);
    FColumns->FDownIndex = FColumns->FTrackIndex = -1;
    FColumns->FCheckBoxHit = false;
    TPopupMenu* Menu = PopupMenu;
    // The PopupMenu property wins; the OnGetPopupMenu event is asked only without one.
    if (!Menu) Menu = DoGetPopupMenu(FColumns->ColumnFromPosition(HeaderPoint(P)), P);
    if (!Menu) return false;
    // Timers and scroll states are stopped before the menu opens.
    FOwner->StopTimer(4);
    FOwner->StopTimer(3);
    FColumns->FHoverIndex = -1;
    FOwner->DoStateChange({}, {tsScrolling, tsScrollPending});
    Menu->PopupComponent = FOwner;
    // The non-client message's point is already a screen point.
    const TPoint Screen = MessagePoint(Message);
    Menu->Popup(Screen.X, Screen.Y);
    Message.Result = 0;
    return true;
}

// Like the right release but without a menu, and never consumed.
bool TLTHeader::HeaderMiddleButtonUp(TMessage& Message) {
    const TPoint P = ClientOfMessage(Message);
    if (!InHeader(P)) return false;
    FColumns->ProcessHeaderClick(P, mbMiddle, true, false);
    MouseEvent(hmUp, mbMiddle, P);
    FColumns->FDownIndex = -1;
    FColumns->FCheckBoxHit = false;
    return false;
}

// A double click on the lower edge gives the header its default height, one
// on a column border fits the column to its content; elsewhere it is a click.
bool TLTHeader::HeaderDoubleClick(TMessage& Message) {
    const bool Client = Message.Msg == WM_LBUTTONDBLCLK;
    TPoint P = Client ? MessagePoint(Message) : ClientOfMessage(Message);
    const TShiftState Shift = CurrentShiftKeys();
    // The height double click needs hoHeightDblClickResize and a positive default height. It is
    // consumed even when the event vetoes it.
    if (Options.Contains(hoHeightDblClickResize) && InHeaderSplitterArea(P) && FDefaultHeight > 0) {
        if (DoHeaderHeightDblClickResize(P, Shift)) SetHeight(FDefaultHeight);
        Message.Result = 0;
        return true;
    }
    const bool Left = Client || Message.Msg == WM_NCLBUTTONDBLCLK;
    // Only left double clicks on a border fit the column, and only the column at that border (its
    // position as both ends of the range).
    if (Left && Options.Contains(hoDblClickResize) && BorderHit(P) && FColumns->FTrackIndex >= 0) {
        const TColumnIndex Column = FColumns->FTrackIndex;
        if (DoColumnWidthDblClickResize(Column, P, Shift)) {
            const int Position = int(FColumns->Items(Column)->Position());
            AutoFitColumns(true, smaUseColumnOption, Position, Position);
        }
        FColumns->FTrackIndex = -1;
        Message.Result = 0;
        return true;
    }
    // Client double clicks off the borders go to the tree, as do non-client ones outside the band.
    if (Client || !InHeader(P)) return false;
    const TMouseButton Button = Left ? mbLeft : Message.Msg == WM_NCRBUTTONDBLCLK ? mbRight : mbMiddle;
    // A left double click presses the column first so that its cell is drawn pressed; Force then
    // makes it count regardless.
    if (Button == mbLeft) FColumns->PressColumn(P);
    FColumns->ProcessHeaderClick(P, Button, true, true);
    return false;
}

bool TLTHeader::HandleHeaderMessage(TMessage& Message) {
    // With no columns and no action under way nothing here applies, so the tree handles the
    // message.
    if (States.Empty() && !UseColumns()) return false;  // the plain tree: nothing to do here
    struct THandler {
        Cardinal Msg;
        bool (TLTHeader::*Handle)(TMessage&);
    };
    // Each message appears once, so the first match is the only handler; the table is built once.
    static const THandler Handlers[] = {
        {WM_KILLFOCUS, &TLTHeader::CancelHeaderAction},     {WM_KEYDOWN, &TLTHeader::CancelHeaderAction},
        {WM_SETCURSOR, &TLTHeader::HeaderSetCursor},         {WM_NCMOUSEMOVE, &TLTHeader::HeaderHover},
        {WM_TIMER, &TLTHeader::HeaderHoverTimer},            {WM_NCLBUTTONDOWN, &TLTHeader::HeaderLeftButtonDown},
        {WM_LBUTTONDOWN, &TLTHeader::HeaderLeftButtonDown},  {WM_MOUSEMOVE, &TLTHeader::HeaderMouseMove},
        {WM_NCLBUTTONUP, &TLTHeader::HeaderLeftButtonUp},    {WM_LBUTTONUP, &TLTHeader::HeaderLeftButtonUp},
        {WM_NCRBUTTONDOWN, &TLTHeader::HeaderOtherButtonDown}, {WM_NCMBUTTONDOWN, &TLTHeader::HeaderOtherButtonDown},
        {WM_NCRBUTTONUP, &TLTHeader::HeaderRightButtonUp},   {WM_NCMBUTTONUP, &TLTHeader::HeaderMiddleButtonUp},
        {WM_NCLBUTTONDBLCLK, &TLTHeader::HeaderDoubleClick}, {WM_NCRBUTTONDBLCLK, &TLTHeader::HeaderDoubleClick},
        {WM_NCMBUTTONDBLCLK, &TLTHeader::HeaderDoubleClick}, {WM_LBUTTONDBLCLK, &TLTHeader::HeaderDoubleClick},
    };
    for (const THandler& h : Handlers)
        if (h.Msg == Message.Msg) return (this->*h.Handle)(Message);
    return false;
}

// ---------------------------------------------------------------------------
// The events of the header, through the tree's and the header's firers
// ---------------------------------------------------------------------------

bool TLazyTreeColumns::CanResizeColumn(TPoint P, TColumnIndex Column) {
    // A missing, hidden or fixed-size column starts as false, but OnCanSplitterResizeColumn may
    // still allow it.
    const bool Allowed = IsValidColumn(Column) && Items(Column)->FOptions.Contains(coVisible) &&
                         Items(Column)->FOptions.Contains(coResizable);
    return DoCanSplitterResizeColumn(P, Column, Allowed);
}

// The event gets the header as sender and may change Allowed.
bool TLazyTreeColumns::DoCanSplitterResizeColumn(TPoint P, TColumnIndex Column, bool Allowed) {
    TBaseLazyTree* T = FHeader->Treeview();
    if (T->OnCanSplitterResizeColumn) T->OnCanSplitterResizeColumn(FHeader, P, Column, Allowed);
    return Allowed;
}

void TLTHeader::DoBeforeColumnWidthTracking(TColumnIndex Column, TShiftState Shift) {
    if (FOwner->OnBeforeColumnWidthTracking) FOwner->OnBeforeColumnWidthTracking(this, Column, Shift);
}

// TrackPoint is passed by reference, so the handler can move the anchor that widths are measured
// from.
bool TLTHeader::DoColumnWidthTracking(TColumnIndex Column, TShiftState Shift, TPoint& TrackPoint, TPoint P) {
    bool Allowed = true;
    if (FOwner->OnColumnWidthTracking) FOwner->OnColumnWidthTracking(this, Column, Shift, TrackPoint, P, Allowed);
    return Allowed;
}

void TLTHeader::DoAfterColumnWidthTracking(TColumnIndex Column) {
    if (FOwner->OnAfterColumnWidthTracking) FOwner->OnAfterColumnWidthTracking(this, Column);
}

bool TLTHeader::DoColumnWidthDblClickResize(TColumnIndex Column, TPoint P, TShiftState Shift) {
    bool Allowed = true;
    if (FOwner->OnColumnWidthDblClickResize) FOwner->OnColumnWidthDblClickResize(this, Column, Shift, P, Allowed);
    return Allowed;
}

void TLTHeader::DoBeforeHeaderHeightTracking(TShiftState Shift) {
    if (FOwner->OnBeforeHeaderHeightTracking) FOwner->OnBeforeHeaderHeightTracking(this, Shift);
}

bool TLTHeader::DoHeaderHeightTracking(TPoint& P, TShiftState Shift) {
    bool Allowed = true;
    if (FOwner->OnHeaderHeightTracking) FOwner->OnHeaderHeightTracking(this, P, Shift, Allowed);
    return Allowed;
}

void TLTHeader::DoAfterHeaderHeightTracking() {
    if (FOwner->OnAfterHeaderHeightTracking) FOwner->OnAfterHeaderHeightTracking(this);
}

bool TLTHeader::DoHeaderHeightDblClickResize(TPoint& P, TShiftState Shift) {
    bool Allowed = true;
    if (FOwner->OnHeaderHeightDblClickResize) FOwner->OnHeaderHeightDblClickResize(this, P, Shift, Allowed);
    return Allowed;
}

bool TLTHeader::DoCanSplitterResizeHeader(TPoint P, bool Allowed) {
    if (FOwner->OnCanSplitterResizeHeader) FOwner->OnCanSplitterResizeHeader(this, P, Allowed);
    return Allowed;
}

// The tree's OnGetPopupMenu is asked with no node, the header column and the client point.
TPopupMenu* TLTHeader::DoGetPopupMenu(TColumnIndex Column, TPoint P) {
    TPopupMenu* Menu = nullptr;
    bool AskParent = true;  // not read: the header has no parent to ask
    if (FOwner->OnGetPopupMenu) FOwner->OnGetPopupMenu(FOwner, nullptr, Column, P, AskParent, Menu);
    return Menu;
}

// The header events of the tree get the header, not the tree, as sender.
void TBaseLazyTree::DoHeaderClick(TLTHeaderHitInfo& HitInfo) {
    if (OnHeaderClick) OnHeaderClick(FHeader.get(), HitInfo);
}

void TBaseLazyTree::DoHeaderDblClick(TLTHeaderHitInfo& HitInfo) {
    if (OnHeaderDblClick) OnHeaderDblClick(FHeader.get(), HitInfo);
}

void TBaseLazyTree::DoHeaderMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnHeaderMouseDown) OnHeaderMouseDown(FHeader.get(), Button, Shift, X, Y);
}

void TBaseLazyTree::DoHeaderMouseMove(TShiftState Shift, int X, int Y) {
    if (OnHeaderMouseMove) OnHeaderMouseMove(FHeader.get(), Shift, X, Y);
}

void TBaseLazyTree::DoHeaderMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnHeaderMouseUp) OnHeaderMouseUp(FHeader.get(), Button, Shift, X, Y);
}

// Allowed starts true; only a handler can refuse the drag.
bool TBaseLazyTree::DoHeaderDragging(TColumnIndex Column) {
    bool Allowed = true;
    if (OnHeaderDragging) OnHeaderDragging(FHeader.get(), Column, Allowed);
    return Allowed;
}

void TBaseLazyTree::DoHeaderDragged(TColumnIndex Column, int OldPosition) {
    if (OnHeaderDragged) OnHeaderDragged(FHeader.get(), Column, OldPosition);
}

// DropPosition is the screen point of the drop.
void TBaseLazyTree::DoHeaderDraggedOut(TColumnIndex Column, TPoint DropPosition) {
    if (OnHeaderDraggedOut) OnHeaderDraggedOut(FHeader.get(), Column, DropPosition);
}

// The handler may replace the cursor; crDefault hands it back to the framework.
void TBaseLazyTree::DoGetHeaderCursor(TCursor& Cursor) {
    if (OnGetHeaderCursor) OnGetHeaderCursor(FHeader.get(), Cursor);
}
