// Mouse and keyboard: hit testing, the two-step check-box click (pressed on
// button or key down, committed on release over the same box), expand
// buttons, selection and focus by click and by the navigation keys, the
// scroll bars and the wheel.

#include "tree/LazyTrees_p.h"

#include "framework/ComCtrls.h"
#include "framework/ImgList.h"
#include "framework/Messages.h"
#include "framework/Windows.h"

#include <algorithm>
#include <cstring>

// Check boxes, both two-state and tri-state, take ToggledCheckState of the current state. A radio
// button always goes to checked, so a checked one stays checked. A button goes back to unchecked,
// and any other check type yields mixed. PressCheck stores this as the pending state, which the
// release commits.
TCheckState TBaseLazyTree::NextCheckState(TCheckType Type, TCheckState State) {
    switch (Type) {
    case ctTriStateCheckBox:
    case ctCheckBox: return ToggledCheckState(State);
    case ctRadioButton: return csCheckedNormal;
    case ctButton: return csUncheckedNormal;
    default: return csMixedNormal;
    }
}

// Takes the point in client coordinates (Relative is true) and returns a fresh record, for callers
// that only read the result, such as the mouse handlers and TrackHotNode.
TBaseLazyTree::THitInfo TBaseLazyTree::GetHitTestInfoAt(int X, int Y) {
    THitInfo Info;
    GetHitTestInfoAt(X, Y, true, Info);
    return Info;
}

// With Relative, X and Y are client coordinates and are turned into tree coordinates; without it,
// they are tree coordinates and ClientX is derived from them. A point outside the tree gets only
// its side flags and HitPoint. Otherwise the row, the column (spanned over empty cells when
// auto-spanning is on) and a position within the cell are worked out. The cell position is then
// handed to the classifier for the column's reading direction.
void TBaseLazyTree::GetHitTestInfoAt(int X, int Y, bool Relative, THitInfo& HitInfo) {
    HitInfo = THitInfo{};
    // These range checks use X and Y exactly as given, against the larger of the client size and
    // the scroll range. A point just past the client edge but inside the range is therefore still
    // inside.
    if (X < 0) HitInfo.HitPositions.Include(hiToLeft);
    else if (X > std::max(ClientWidth(), RangeX())) HitInfo.HitPositions.Include(hiToRight);
    if (Y < 0) HitInfo.HitPositions.Include(hiAbove);
    else if (Y > std::max(ClientHeight(), RangeY())) HitInfo.HitPositions.Include(hiBelow);
    // Client and tree coordinates of the point; fixed columns do not scroll sideways.
    const int FixedWidth = FHeader->UseColumns() ? FHeader->Columns().GetVisibleFixedWidth() : 0;
    const int FixedLeft = FixedOriginX();
    // With a fixed band from 0 to 100, X = 50 is measured from the fixed origin, while X = 150 is
    // measured from the scrolled origin.
    const int Origin = X >= FixedLeft && X < FixedLeft + FixedWidth ? FixedLeft : ScrollOriginX();
    int ClientX = X, TreeX = X, TreeY = Y;
    if (Relative) {
        TreeX = X - Origin;
        TreeY = Y - FOffsetY;
    } else {
        ClientX = X + Origin;
    }
    HitInfo.HitPoint = TPoint{TreeX, TreeY};
    // An outside point leaves HitNode and HitColumn at their defaults, so callers see no node
    // there.
    if (!HitInfo.HitPositions.Empty()) return;

    int NodeTop = 0;
    // TreeY + FOffsetY is the client Y again, which is the coordinate GetNodeAt is given here.
    PLazyNode Node = GetNodeAt(0, TreeY + FOffsetY, &NodeTop);
    // The classifiers below read the node's states and check type, so an uninitialized node is set
    // up before it is measured.
    if (Node && !Node->States.Contains(vsInitialized)) InitializeNode(Node);
    HitInfo.HitNode = Node;
    int Left = 0, Right = 0, Offset = TreeX;
    if (FHeader->UseColumns()) {
        const TLazyTreeColumns& Columns = FHeader->Columns();
        // Left and Right come back as the client-space bounds of the column under ClientX.
        HitInfo.HitColumn = Columns.ColumnAtWithBounds(TPoint{ClientX, 0}, Left, Right, true);
        // With widths 100, 80 and 60, a press in an empty column 1 (Left 100) moves the hit to
        // column 0 and sets Left to 0. If column 2 is also empty, Right grows by 60. The spanned
        // cell then runs from 0 to 240.
        if (Node && HitInfo.HitColumn >= 0 && FOptions->AutoOptions().Contains(toAutoSpanColumns)) {
            // An empty cell belongs to the text that runs into it from the left.
            const TColumnIndex FirstHit = HitInfo.HitColumn;
            while (HitInfo.HitColumn >= 0 && DoGetCellIsEmpty(Node, HitInfo.HitColumn)) {
                const TColumnIndex Previous = Columns.GetPreviousVisibleColumn(HitInfo.HitColumn);
                if (Previous < 0) break;
                HitInfo.HitColumn = Previous;
                Left -= Columns[Previous]->Width();
            }
            for (TColumnIndex Next = Columns.GetNextVisibleColumn(FirstHit);
                 Next >= 0 && DoGetCellIsEmpty(Node, Next); Next = Columns.GetNextVisibleColumn(Next))
                Right += Columns[Next]->Width();
        }
        // From here on, Offset is the distance from the cell's left edge and Right is the cell's
        // width. In the example above, Offset is ClientX and Right is 240.
        Offset = ClientX - Left;
        Right -= Left;
    } else {
        // Without columns the whole tree is one cell: Offset is the tree X and the width is the
        // larger of the client width and the range.
        Right = std::max(ClientWidth(), RangeX());
    }
    // Below the last row, or beside every column, the point is marked as on no item. No
    // classification is done.
    if (!Node || HitInfo.HitColumn == InvalidColumn) {
        HitInfo.HitPositions.Include(hiNowhere);
        return;
    }
    // The positions are known to be empty at this point, so this simply starts them as on the
    // item.
    HitInfo.HitPositions = {hiOnItem};
    // With a row from Top 40 to Bottom 58, a client Y of 41 or less marks the upper splitter, and
    // 55 or more marks the lower one. Only the main cell's rectangle is consulted.
    if (FOptions->MiscOptions().Contains(toNodeHeightResize)) {
        const TRect R = GetDisplayRect(Node, HitInfo.HitColumn, false);
        const int ClientY = TreeY + FOffsetY;
        if (ClientY <= R.Top + 1) HitInfo.HitPositions.Include(hiUpperSplitter);
        else if (ClientY >= R.Bottom - 3) HitInfo.HitPositions.Include(hiLowerSplitter);
    }
    const TAlignment Alignment = CellTextAlignment(HitInfo.HitColumn);
    if (CellRightToLeft(HitInfo.HitColumn)) ClassifyHitRightToLeft(HitInfo, Offset, Alignment, Right);
    else ClassifyHitLeftToRight(HitInfo, Offset, Alignment, Right);
}

// A fixed indent is one FIndent for every node. Otherwise the indent grows with the node level,
// plus one level when the root is shown. For example, FIndent 18 at level 2 with toShowRoot gives
// 18 × 3 = 54.
int TBaseLazyTree::HitIndent(PLazyNode Node) {
    const TLTPaintOptions Paint = FOptions->PaintOptions();
    if (Paint.Contains(toFixedIndent)) return int(FIndent);
    return int(FIndent) * (int(GetNodeLevel(Node)) + (Paint.Contains(toShowRoot) ? 1 : 0));
}

// Returns -1 when there is no list, when the image index is negative, or when the handler leaves
// no list. Otherwise it returns the width of the list the handler chose, since DoGetImageIndex can
// replace List. The normal image is looked up as selected or normal to match the node's selection.
int TBaseLazyTree::HitImageWidth(PLazyNode Node, TColumnIndex Column, bool State) {
    TImageList* Default = State ? FStateImages : FImages;
    if (!Default) return -1;
    bool Ghosted = false;
    TImageList* List = Default;
    const TLTImageKind Kind = State ? ikState : GetSelected(Node) ? ikSelected : ikNormal;
    return DoGetImageIndex(Node, Kind, Column, Ghosted, List) >= 0 && List ? List->Width() : -1;
}

// The button stands in the level nearest the content: Distance from the cell's leading edge.
void TBaseLazyTree::ClassifyHitIndent(THitInfo& HitInfo, int Distance, int Indent) {
    // Distance is measured from the cell's leading edge. With Indent 54, FIndent 18 and a 9-pixel
    // button, Distance 36 or more is on the button and 45 or more is exactly on it. A
    // left-to-right press in the margin beyond the indent also counts as the button.
    bool OnButton = false;
    if (FOptions->PaintOptions().Contains(toShowButtons) && HitInfo.HitNode->States.Contains(vsHasChildren)) {
        if (Distance >= Indent - int(FIndent)) {
            HitInfo.HitPositions.Include(hiOnItemButton);
            OnButton = true;
        }
        if (Distance >= Indent - ButtonBitmap(bpPlus).Width()) {
            HitInfo.HitPositions.Include(hiOnItemButtonExact);
            OnButton = true;
        }
    }
    // Only a press that misses both button zones is reported as plain indentation.
    if (!OnButton) HitInfo.HitPositions.Include(hiOnItemIndent);
}

// ImageOffset is the running trailing edge of each element, starting after the indent and margin.
// For example, Indent 54 and Margin 4 give 58. A 16-pixel check adds 18 to reach 76, so Distance
// 70 is on the check. A 16-pixel state image and normal image end at 94 and 112. Returns true once
// the point is placed.
bool TBaseLazyTree::ClassifyHitImages(THitInfo& HitInfo, int Distance, int& ImageOffset) {
    PLazyNode Node = HitInfo.HitNode;
    if (HitInfo.HitColumn == FHeader->GetMainColumn()) {
        if (ShowsCheck(Node)) ImageOffset += CheckImageSize() + 2;
        if (Distance < ImageOffset) {
            // Resetting to on-item alone drops any splitter flag, so a press on the check box
            // never starts height tracking. The checkbox flag is added only when the node has a
            // check type.
            HitInfo.HitPositions = {hiOnItem};
            if (Node->CheckType != ctNone) HitInfo.HitPositions.Include(hiOnItemCheckbox);
            return true;
        }
    }
    // The state image comes before the normal image. A list that yields no width is skipped
    // without using up any space.
    for (const bool State : {true, false}) {
        const int Width = HitImageWidth(Node, HitInfo.HitColumn, State);
        if (Width < 0) continue;
        ImageOffset += Width + 2;
        if (Distance < ImageOffset) {
            HitInfo.HitPositions.Include(State ? hiOnStateIcon : hiOnNormalIcon);
            return true;
        }
    }
    return false;
}

// This mirrors the left-to-right layout: Right - Offset is the distance from the cell's right
// edge. It is passed to the same indent and image classifiers, so they measure from the leading
// edge either way.
void TBaseLazyTree::ClassifyHitRightToLeft(THitInfo& HitInfo, int Offset, TAlignment Alignment, int Right) {
    PLazyNode Node = HitInfo.HitNode;
    const TColumnIndex Column = HitInfo.HitColumn;
    const bool MainColumn = Column == FHeader->GetMainColumn();
    const int Indent = MainColumn ? HitIndent(Node) : 0;
    // The indentation lies at the cell's right edge, the level nearest the content holding the button.
    int Edge = Right - Indent;
    if (MainColumn && Offset >= Edge) {
        ClassifyHitIndent(HitInfo, Right - Offset, Indent);
        return;
    }
    // In report mode, a non-main cell reports just on-item, with no label or side position.
    if (!MainColumn && FOptions->MiscOptions().Contains(toReportMode)) return;
    // Check box and images measured from the leading (right) edge, as left to right from the left.
    int ImageOffset = Indent + FMargin;
    if (ClassifyHitImages(HitInfo, Right - Offset, ImageOffset)) return;
    // Edge is now the room left for text, measured from the cell's left.
    Edge = Right - ImageOffset;
    const int TextWidth = QueryCellTextWidth(Node, Column);
    // Text wider than its room fills the whole space, so any point there is on the label.
    if (TextWidth > Edge) {
        HitInfo.HitPositions.Include(hiOnItemLabel);
        return;
    }
    switch (ChangeBiDiModeAlignment(Alignment)) {
    case taRightJustify:
        HitInfo.HitPositions.Include(Offset < Edge - TextWidth ? hiOnItemLeft : hiOnItemLabel);
        break;
    case taCenter: {
        // In this branch Center is half of the free room, not an absolute position measured from
        // the images.
        const int Center = (Edge - TextWidth) / 2;
        HitInfo.HitPositions.Include(Offset < Center                 ? hiOnItemLeft
                                     : Offset < Center + TextWidth ? hiOnItemLabel
                                                                   : hiOnItemRight);
        break;
    }
    default: HitInfo.HitPositions.Include(Offset > TextWidth ? hiOnItemRight : hiOnItemLabel); break;
    }
}

// Offset runs from the cell's left edge. The indentation with its margin comes first, then the
// check box and the images, and then the text placed according to the column's alignment.
void TBaseLazyTree::ClassifyHitLeftToRight(THitInfo& HitInfo, int Offset, TAlignment Alignment, int Right) {
    PLazyNode Node = HitInfo.HitNode;
    const TColumnIndex Column = HitInfo.HitColumn;
    const bool MainColumn = Column == FHeader->GetMainColumn();
    const int Indent = MainColumn ? HitIndent(Node) : 0;
    // The margin after the indent is classified with the indentation, so a press there can reach
    // the expand button.
    if (MainColumn && Offset < Indent + FMargin) {
        ClassifyHitIndent(HitInfo, Offset, Indent);
        return;
    }
    if (!MainColumn && FOptions->MiscOptions().Contains(toReportMode)) return;
    int ImageOffset = Indent + FMargin;
    if (ClassifyHitImages(HitInfo, Offset, ImageOffset)) return;
    const int TextWidth = QueryCellTextWidth(Node, Column);
    // When the text does not fit between the images and the right edge, every remaining point is
    // on the label.
    if (TextWidth > Right - ImageOffset) {
        HitInfo.HitPositions.Include(hiOnItemLabel);
        return;
    }
    switch (Alignment) {
    case taRightJustify:
        HitInfo.HitPositions.Include(Offset >= Right - TextWidth ? hiOnItemLabel : hiOnItemLeft);
        break;
    case taCenter: {
        // With ImageOffset 94, Right 300 and TextWidth 60, Center is (94 + 300 - 60) / 2 = 167.
        // The label covers 167 to 226; points before it are left of it and points after it are
        // right of it.
        const int Center = (ImageOffset + Right - TextWidth) / 2;
        HitInfo.HitPositions.Include(Offset < Center                 ? hiOnItemLeft
                                     : Offset < Center + TextWidth ? hiOnItemLabel
                                                                   : hiOnItemRight);
        break;
    }
    // Left-justified text starts right after the images. With ImageOffset 94 and TextWidth 60,
    // points before 154 are on the label and the rest are to its right.
    default: HitInfo.HitPositions.Include(Offset < ImageOffset + TextWidth ? hiOnItemLabel : hiOnItemRight); break;
    }
}

// ---------------------------------------------------------------------------
// Mouse buttons
// ---------------------------------------------------------------------------

void TBaseLazyTree::WMLButtonDown(TWMMouse& Message) {
    // The button state is set before anything else, so ProcessMouseDown sees tsLeftButtonDown when
    // it decides whether to begin a drag.
    DoStateChange({tsLeftButtonDown});
    TCustomControl::WMLButtonDown(Message);
    THitInfo Hit = GetHitTestInfoAt(Message.XPos(), Message.YPos());
    ProcessMouseDown(Message, Hit);
}

void TBaseLazyTree::WMLButtonUp(TWMMouse& Message) {
    // Height tracking and the button state end before the release is processed. The base handler
    // runs last, after the tree has acted on the release.
    DoStateChange({}, {tsNodeHeightTracking, tsNodeHeightTrackPending, tsLeftButtonDown});
    THitInfo Hit = GetHitTestInfoAt(Message.XPos(), Message.YPos());
    ProcessMouseUp(Message, Hit);
    TCustomControl::WMLButtonUp(Message);
}

void TBaseLazyTree::WMLButtonDblClk(TWMMouse& Message) {
    // The double-click flag is set only while the base handler and ProcessMouseDoubleClick run.
    DoStateChange({tsLeftDblClick});
    TCustomControl::WMLButtonDblClk(Message);
    THitInfo Hit = GetHitTestInfoAt(Message.XPos(), Message.YPos());
    ProcessMouseDoubleClick(Message, Hit);
    DoStateChange({}, {tsLeftDblClick});
}

void TBaseLazyTree::WMRButtonDown(TWMMouse& Message) {
    DoStateChange({tsRightButtonDown});
    // While the header has any state, the press is left entirely to the header and even the base
    // handler is skipped. tsRightButtonDown is still set, though.
    if (!FHeader->States.Empty()) return;
    TCustomControl::WMRButtonDown(Message);
    // Without toRightClickSelect, a right press gets only base handling: no focus change,
    // selection or drag.
    if (!FOptions->SelectionOptions().Contains(toRightClickSelect)) return;
    THitInfo Hit = GetHitTestInfoAt(Message.XPos(), Message.YPos());
    ProcessMouseDown(Message, Hit);
}

void TBaseLazyTree::WMRButtonDblClk(TWMMouse& Message) {
    DoStateChange({tsRightDblClick});
    TCustomControl::WMRButtonDblClk(Message);
    if (FOptions->SelectionOptions().Contains(toRightClickSelect)) {
        THitInfo Hit = GetHitTestInfoAt(Message.XPos(), Message.YPos());
        ProcessMouseDoubleClick(Message, Hit);
    }
    DoStateChange({}, {tsRightDblClick});
}

void TBaseLazyTree::WMMButtonDown(TWMMouse& Message) {
    DoStateChange({tsMiddleButtonDown});
    if (!FHeader->States.Empty()) return;
    TCustomControl::WMMButtonDown(Message);
    const TPoint P{Message.XPos(), Message.YPos()};
    // Panning starts only when the content overflows in at least one direction. The press point is
    // kept so MouseMove can measure the drag threshold from it.
    if (FOptions->MiscOptions().Contains(toWheelPanning) && !IsPanning() &&
        (RangeX() > ClientWidth() || RangeY() > ClientHeight())) {
        FLastClickPos = P;
        BeginPanning(ClientToScreen(P));
        return;
    }
    // A middle press while panning ends the panning and then continues as an ordinary press.
    EndPanning();
    if (!FOptions->SelectionOptions().Contains(toMiddleClickSelect)) return;
    THitInfo Hit = GetHitTestInfoAt(P.X, P.Y);
    ProcessMouseDown(Message, Hit);
}

void TBaseLazyTree::WMMButtonUp(TWMMouse& Message) {
    DoStateChange({}, {tsMiddleButtonDown});
    if (IsPanning()) {
        // Released without dragging: panning goes on until the next click.
        if (FStates.Contains(tsWheelScrolling)) DoStateChange({}, {tsWheelPanning});
        else EndPanning();
        return;
    }
    // As with the press, the release is left to the header while it holds any state.
    if (!FHeader->States.Empty()) return;
    TCustomControl::WMMButtonUp(Message);
    if (!FOptions->SelectionOptions().Contains(toMiddleClickSelect)) return;
    THitInfo Hit = GetHitTestInfoAt(Message.XPos(), Message.YPos());
    ProcessMouseUp(Message, Hit);
}

void TBaseLazyTree::WMMButtonDblClk(TWMMouse& Message) {
    DoStateChange({tsMiddleDblClick});
    TCustomControl::WMMButtonDblClk(Message);
    if (FOptions->SelectionOptions().Contains(toMiddleClickSelect)) {
        THitInfo Hit = GetHitTestInfoAt(Message.XPos(), Message.YPos());
        ProcessMouseDoubleClick(Message, Hit);
    }
    DoStateChange({}, {tsMiddleDblClick});
}

namespace {

// Only Shift, Alt and Ctrl are kept of the message's key flags.
TShiftState ReducedShiftState(WPARAM Keys) {
    const TShiftState All = KeysToShiftState(Keys);
    return All * TShiftState{ssShift, ssAlt, ssCtrl};
}

}  // namespace

// What a press reads of the click and of the tree before it acts on either.
struct TBaseLazyTree::TPress {
    // The press point in client coordinates.
    TPoint P;
    TLTSelectionOptions Selection;
    TLTMiscOptions Misc;
    // A copy of the hit positions, taken after any second hit test done in SettleBeforePress.
    THitPositions At;
    PLazyNode HitNode;
    // The focus moves to NewColumn (when ColumnChange) and to the hit node (when NodeChange).
    bool ColumnChange;
    TColumnIndex NewColumn;
    bool NodeChange;
    // Shift and Ctrl only: Alt selects a node anywhere on its row and is kept apart.
    TShiftState Shift;
    bool AltPressed;
    // On the node's label or normal image.
    bool IsCellHit;
    // Elsewhere on a row that selects as a whole.
    bool FullRowHit;
    // Either kind of hit, on the cell or on the full row.
    bool AnyHit;
    bool MultiSelect;
    bool ShiftEmpty;
    // True only on a hit, so no node is read when nothing was hit.
    bool NodeSelected;
    // Whether a press on a full row may start dragging rather than drawing a selection band.
    bool FullRowDrag;
    // On a row's top or bottom edge, where the row's height may be dragged.
    bool HeightDrag;
    // Whether this press may begin a drag. ProcessMouseDown uses it to choose between a drag, a
    // band and popup handling.
    bool DragAllowed;
};

// A press first ends what went before it: panning (the press does nothing else), a pending or open edit,
// and the focus elsewhere. False when the press ends there.
bool TBaseLazyTree::SettleBeforePress(const TWMMouse& Message, THitInfo& HitInfo) {
    // Ending panning consumes the press completely.
    if (IsPanning()) {
        EndPanning();
        return false;
    }
    if (FStates.Contains(tsEditPending)) {
        // Timer 2 is the one ProcessMouseUp starts with EditDelay to begin an edit. A new press
        // cancels an edit that is still waiting.
        StopTimer(2);
        DoStateChange({}, {tsEditPending});
    }
    // If DoEdited refuses to end the open edit, the press is dropped.
    if (IsEditing() && !DoEdited()) return false;
    if (!Focused() && CanFocus()) {
        SetFocus();
        // Taking the focus may scroll, so the point is tested again.
        GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, HitInfo);
    }
    // The click index is compared on release, so a column click counts only when the press and the
    // release fall in the same column.
    FHeader->Columns().SetClickIndex(HitInfo.HitColumn);
    return true;
}

TBaseLazyTree::TPress TBaseLazyTree::ReadPress(const TWMMouse& Message, const THitInfo& HitInfo) {
    TPress Press{};
    Press.P = TPoint{Message.XPos(), Message.YPos()};
    const TLTSelectionOptions Selection = Press.Selection = FOptions->SelectionOptions();
    const TLTMiscOptions Misc = Press.Misc = FOptions->MiscOptions();
    const THitPositions& At = Press.At = HitInfo.HitPositions;
    Press.HitNode = HitInfo.HitNode;
    Press.NewColumn = FFocusedColumn;
    // The focused column moves only for a press on the label, or on a full-row or grid tree. With
    // extended focus it moves to the hit column, and otherwise to the main column. So ColumnChange
    // can be true even when NewColumn equals the current focused column.
    if (At.Contains(hiOnItemLabel) || Selection.Contains(toFullRowSelect) || Misc.Contains(toGridExtensions)) {
        Press.ColumnChange = HitInfo.HitColumn != FFocusedColumn;
        Press.NewColumn = Selection.Contains(toExtendedFocus) ? HitInfo.HitColumn : FHeader->GetMainColumn();
    }
    // If the header forbids the new column, the focus stays on the old one.
    if (Press.ColumnChange && !FHeader->AllowFocus(Press.NewColumn)) {
        Press.ColumnChange = false;
        Press.NewColumn = FFocusedColumn;
    }
    Press.NodeChange = Press.HitNode != FFocusedNode;
    Press.Shift = ReducedShiftState(Message.Keys());
    Press.AltPressed = Press.Shift.Contains(ssAlt);
    Press.Shift.Exclude(ssAlt);
    // With Alt held or toSimpleDrawSelection set, no press counts as a cell hit, so such presses
    // can fall through to the band.
    Press.IsCellHit = !Press.AltPressed && !Selection.Contains(toSimpleDrawSelection) &&
                      (At.Contains(hiOnItemLabel) || At.Contains(hiOnNormalIcon));
    // A full-row hit excludes the expand button and the check box. With grid extensions alone, it
    // also needs a real column.
    Press.FullRowHit = !Press.AltPressed && !Press.IsCellHit && Press.HitNode && !At.Contains(hiNowhere) &&
                       !At.Contains(hiOnItemButton) && !At.Contains(hiOnItemCheckbox) &&
                       (Selection.Contains(toFullRowSelect) || (Misc.Contains(toGridExtensions) && HitInfo.HitColumn >= 0));
    Press.AnyHit = Press.IsCellHit || Press.FullRowHit;
    Press.MultiSelect = Selection.Contains(toMultiSelect);
    Press.ShiftEmpty = Press.Shift.Empty();
    Press.NodeSelected = Press.AnyHit && Press.HitNode->States.Contains(vsSelected);
    // In a multi-selection tree that draws bands, a full-row drag needs the option plus a full-row
    // hit on a selected node or on its label or icon. Any other tree takes the option as it
    // stands.
    Press.FullRowDrag = Press.MultiSelect && !Selection.Contains(toDisableDrawSelection)
                            ? Misc.Contains(toFullRowDrag) && Press.FullRowHit && !At.Contains(hiNowhere) &&
                                  (Press.NodeSelected || At.Contains(hiOnItemLabel) || At.Contains(hiOnNormalIcon))
                            : Misc.Contains(toFullRowDrag);
    // Only the left button can drag a row height, and only from a splitter flag on an item.
    Press.HeightDrag = Message.Msg() == WM_LBUTTONDOWN && At.Contains(hiOnItem) &&
                       (At.Contains(hiUpperSplitter) || At.Contains(hiLowerSplitter));
    // In automatic drag mode, or while dragging, any hit may drag except a full-row hit without
    // full-row drag. In manual mode DoDragAllowed decides, for cell hits and full-row drags.
    Press.DragAllowed = (DragMode() == dmAutomatic || Dragging()) && (!Press.FullRowHit || Press.FullRowDrag);
    if (!Press.DragAllowed && Press.HitNode && DragMode() == dmManual)
        Press.DragAllowed = DoDragAllowed(Press.HitNode, Press.NewColumn) && (Press.FullRowDrag || Press.IsCellHit);
    return Press;
}

// A press on a row's edge waits to drag that row's height (the row above, on a top edge): whether it does.
bool TBaseLazyTree::StartNodeHeightTracking(const TPress& Press, const THitInfo& HitInfo) {
    // A top-edge press belongs to the row above it.
    PLazyNode Node = Press.At.Contains(hiUpperSplitter) ? GetPreviousVisible(Press.HitNode, true) : Press.HitNode;
    if (!SplitterMayResizeNode(Press.P, Node, HitInfo.HitColumn)) return false;
    FHeightTrackNode = Node;
    FHeightTrackColumn = HitInfo.HitColumn;
    // The top-left corner of the row's main rectangle is kept as the reference point for the
    // tracking.
    const TRect R = GetDisplayRect(Node, HitInfo.HitColumn, false);
    FHeightTrackPoint = TPoint{R.Left, R.Top};
    DoStateChange({tsNodeHeightTrackPending});
    // The mouse is captured so the following moves and the release arrive even outside the window.
    SetMouseCapture(true);
    return true;
}

// An expand button toggles its node; a check box is pressed, to change on release. Whether the press was one.
bool TBaseLazyTree::PressButtonOrCheck(const TPress& Press, const TWMMouse& Message) {
    // An expand-button press toggles the node immediately, rather than on release.
    if (Press.At.Contains(hiOnItemButton) && Press.HitNode && Press.HitNode->States.Contains(vsHasChildren)) {
        ToggleNode(Press.HitNode);
        return true;
    }
    if (Press.At.Contains(hiOnItemCheckbox)) {
        // Only the left button presses the box. A press with another button on the box is still
        // consumed, so it neither selects nor drags.
        if (Message.Keys() & MK_LBUTTON) PressCheck(Press.HitNode, tsMouseCheckPending);
        return true;
    }
    return false;
}

// The level a constrained selection keeps to, and whether the others' clearing waits for the release.
void TBaseLazyTree::NoteSelectionForPress(const TPress& Press) {
    // The level is taken when the tree has nodes and no modifier is held, or when nothing is
    // selected. Without a hit node, the last visible node's level is used, and -1 when the tree is
    // empty.
    if ((FRoot->ChildCount > 0 && Press.ShiftEmpty) || FSelectionCount == 0) {
        PLazyNode Level = Press.HitNode ? Press.HitNode : GetLastVisible();
        FLastSelectionLevel = Level ? int(GetNodeLevel(Level)) : -1;
    }
    // A click on a selected node that may start a drag clears the other selected nodes only on release.
    if (Press.MultiSelect && Press.ShiftEmpty && Press.AnyHit && Press.DragAllowed && Press.NodeSelected &&
        !SelectionLocked)
        DoStateChange({tsClearPending});
}

// The selecting band starts, empty, at the pressed point.
void TBaseLazyTree::StartDrawSelection(const TPress& Press, const THitInfo& HitInfo) {
    // The band is kept in tree coordinates (HitPoint) and starts empty. It becomes active only
    // after MouseMove sees it grow past the drag threshold.
    SetMouseCapture(true);
    DoStateChange({tsDrawSelPending});
    FDrawSelShiftState = Press.Shift;
    FNewSelRect = TRect{HitInfo.HitPoint.X, HitInfo.HitPoint.Y, HitInfo.HitPoint.X, HitInfo.HitPoint.Y};
    // FLastSelRect is emptied, so the first band update has nothing earlier to compare against.
    FLastSelRect = TRect{};
}

// A plain press selects the pressed node alone (Alt: on its row anywhere in the main column), or clears the
// selection where it hit no node. NoPopup: no drag and no popup menu keep the selection as it is.
void TBaseLazyTree::SelectOnPress(const TPress& Press, const THitInfo& HitInfo, bool NoPopup) {
    // A press beside the content of a multi-selection tree (no modifiers, no full-row drag) clears
    // the selection. A hit selects alone when the node is unselected, or when NoPopup is true, and
    // no modifier acts on a multi-selection.
    if (SelectionLocked ||
        !((!Press.AnyHit && !Press.FullRowDrag && Press.MultiSelect && Press.ShiftEmpty) ||
          (Press.AnyHit && (!Press.NodeSelected || NoPopup) && (Press.ShiftEmpty || !Press.MultiSelect))))
        return;
    // For this press, the condition above excludes the case where NoteSelectionForPress set
    // tsClearPending. That case needs a selected hit with a drag allowed, and an allowed drag
    // makes NoPopup false.
    TreeAssert(!FStates.Contains(tsClearPending), "Pending and direct clearance are mutual exclusive!");
    if (Press.NodeSelected || (Press.AltPressed && Press.HitNode && HitInfo.HitColumn == FHeader->GetMainColumn() &&
                               !Press.At.Contains(hiNowhere))) {
        const bool WasMulti = FSelectionCount > 1;
        DropSelection();
        MergeIntoSelection(TNodeArray{Press.HitNode}, 1, true);
        // The whole tree is repainted, and the change announced, only when more than one node was
        // selected before.
        if (WasMulti) {
            InvalidateTree();
            Changed(nullptr);
        }
    } else if (!(Press.At.Contains(hiNowhere) && Press.Selection.Contains(toAlwaysSelectNode))) {
        ClearSelectionNotify(false);
    }
}

// The focus moves to the pressed cell, and the selection follows it as Shift and Ctrl say.
void TBaseLazyTree::FocusPressedNode(const TPress& Press) {
    PLazyNode HitNode = Press.HitNode;
    // The old focus is kept so that a Shift or Ctrl press can apply its range or toggle starting
    // from it.
    PLazyNode LastFocused = FFocusedNode;
    if (Press.ColumnChange) {
        FFocusedColumn = Press.NewColumn;
        InvalidateTree();
    }
    if (Press.NodeChange) MoveFocus(HitNode, false);
    if (Press.MultiSelect && !Press.ShiftEmpty) {
        ApplyClickSelection(LastFocused, HitNode, Press.Shift, Press.DragAllowed);
    } else {
        // A plain press makes the pressed node the anchor for later Shift ranges.
        if (Press.ShiftEmpty) FRangeAnchor = HitNode;
        if (!HitNode->States.Contains(vsSelected)) AddToSelection(HitNode);
    }
    // After a focus move, the view scrolls to the node. It scrolls sideways only when automatic
    // focus scrolling is on and the full row does not select.
    if (Press.NodeChange || Press.ColumnChange) {
        if (FFocusedNode)
            ScrollIntoView(FFocusedNode, Press.Selection.Contains(toCenterScrollIntoView),
                           !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus) &&
                               !Press.Selection.Contains(toFullRowSelect));
        DoFocusChanged(FFocusedNode, FFocusedColumn);
    }
}

void TBaseLazyTree::ProcessMouseDown(TWMMouse& Message, THitInfo& HitInfo) {
    // The order matters: earlier steps end the press before later ones read the tree. Height
    // tracking and the button or check box come first, then the selection notes, the band and
    // selection, the edit arming, and finally the focus and drag.
    if (!SettleBeforePress(Message, HitInfo)) return;
    const TPress Press = ReadPress(Message, HitInfo);
    if (Press.HeightDrag && StartNodeHeightTracking(Press, HitInfo)) return;
    if (PressButtonOrCheck(Press, Message)) return;
    NoteSelectionForPress(Press);
    // NoPopup holds when no drag is allowed and no popup menu waits for this right press, so the
    // press may change the selection right away.
    const bool NoPopup = !Press.DragAllowed && (!FStates.Contains(tsRightButtonDown) ||
                                                !PopupMenuAvailable(Press.HitNode, HitInfo.HitColumn, Press.P));
    const bool MayDrawSelect =
        !Press.Selection.Contains(toDisableDrawSelection) && !Press.IsCellHit && !Press.FullRowDrag;
    // The band is prepared only in a multi-selection tree, for a press that is neither a cell hit
    // nor a full-row drag.
    if (MayDrawSelect && Press.MultiSelect) StartDrawSelection(Press, HitInfo);
    SelectOnPress(Press, HitInfo, NoPopup);
    // A second click on the focused, selected node edits it when the delay has passed.
    if (Focused() && Press.HitNode &&
        (Press.At.Contains(hiOnItemLabel) || (Press.Misc.Contains(toGridExtensions) && !Press.At.Contains(hiNowhere))) &&
        Press.HitNode->States.Contains(vsSelected) && !Press.ColumnChange && Press.ShiftEmpty)
        DoStateChange({tsEditPending});
    // Beside the content of a multi-selection tree the press waits for the band.
    if (MayDrawSelect && (Press.MultiSelect || Press.At.Contains(hiNowhere)) && !Press.FullRowHit) return;
    FLastClickPos = Press.P;
    // DoFocusChanging can veto the move, and then the focus and selection stay as they are.
    if (Press.AnyHit && DoFocusChanging(FFocusedNode, Press.HitNode, FFocusedColumn, Press.NewColumn))
        FocusPressedNode(Press);
    if (FSelectionCount == 0) Changed(nullptr);
    // A drag begins only while one of the button states is still set, so a release already handled
    // does not start one.
    if (Press.DragAllowed && Press.AnyHit &&
        (FStates.Contains(tsLeftButtonDown) || FStates.Contains(tsMiddleButtonDown) ||
         FStates.Contains(tsRightButtonDown)))
        BeginDrag(false);
}

void TBaseLazyTree::ProcessMouseUp(TWMMouse& Message, THitInfo& HitInfo) {
    // The release always frees the mouse capture, including the capture taken for bands, height
    // tracking and checks.
    SetMouseCapture(false);
    // While a drag is pending, the release leaves every state for the drag code to handle.
    if (FStates.Contains(tsFwDragPending)) return;
    if (IsMouseSelecting()) {
        DoStateChange({}, {tsToggleFocusedSelection, tsDrawSelPending, tsDrawSelecting});
        InvalidateTree();
    }
    // The clearing deferred at the press now happens. The focused node is selected again if it was
    // selected before.
    if (FStates.Contains(tsClearPending)) {
        const bool WasSelected = FFocusedNode && FFocusedNode->States.Contains(vsSelected);
        ClearSelection();
        if (WasSelected) AddToSelection(FFocusedNode);
    }
    PLazyNode HitNode = HitInfo.HitNode;
    // The toggle applies only when the release lands on the focused node. The last selected node
    // is kept when toAlwaysSelectNode is set.
    if (FStates.Contains(tsToggleFocusedSelection) && HitNode && HitNode == FFocusedNode) {
        if (!HitNode->States.Contains(vsSelected)) AddToSelection(HitNode);
        else if (!(FOptions->SelectionOptions().Contains(toAlwaysSelectNode) && FSelectionCount == 1))
            RemoveFromSelection(HitNode);
        InvalidateNode(HitNode);
    }
    DoStateChange({}, {tsToggleFocusedSelection, tsClearPending, tsDrawSelPending, tsOLEDragging, tsOLEDragPending,
                       tsScrolling, tsScrollPending});
    // Timer 4 is stopped here together with the scrolling states.
    StopTimer(4);
    // The box always loses its pressed look. The new state is committed only when the release is
    // anywhere on the same node's row; elsewhere the pending state is dropped.
    if (FStates.Contains(tsMouseCheckPending)) {
        DoStateChange({}, {tsMouseCheckPending});
        PLazyNode Node = FCheckNode;
        FCheckNode = nullptr;
        if (Node) {
            Node->CheckState = UnpressedCheckState(Node->CheckState);
            if (Node == HitNode && HitInfo.HitPositions.Contains(hiOnItem)) ChangeCheckState(Node, FPendingCheckState);
            InvalidateNode(Node);
        }
    }
    // The notices come after the check state: a handler sees the new one.
    const TShiftState Shift = KeysToShiftState(Message.Keys());
    const TColumnIndex ClickIndex = FHeader->Columns().ClickIndex();
    if (ClickIndex >= 0 && ClickIndex == HitInfo.HitColumn) DoColumnClick(HitInfo.HitColumn, Shift);
    if (HitNode) DoNodeClick(HitInfo);
    // The edit armed by the press starts after EditDelay. This happens only when the release is on
    // the focused cell, toEditOnClick is set and CanEdit agrees; otherwise the pending edit is
    // dropped.
    if (FStates.Contains(tsEditPending)) {
        if (HitNode && HitNode == FFocusedNode && HitInfo.HitPositions.Contains(hiOnItem) &&
            FOptions->MiscOptions().Contains(toEditOnClick) && HitInfo.HitColumn == FFocusedColumn &&
            CanEdit(FFocusedNode, HitInfo.HitColumn)) {
            FEditColumn = FFocusedColumn;
            StartTimer(2, EditDelay);
        } else {
            DoStateChange({}, {tsEditPending});
        }
    }
}

void TBaseLazyTree::ProcessMouseDoubleClick(TWMMouse& Message, THitInfo& HitInfo) {
    // Editing by double-click is decided before any open edit ends, so a double-click that closes
    // an edit never opens a new one.
    bool EditByDoubleClick = !IsEditing() && FOptions->MiscOptions().Contains(toEditOnDblClick);
    // The edit waiting from the first click of the pair is cancelled, because a double-click
    // decides for itself.
    StopTimer(2);
    DoStateChange({}, {tsEditPending});
    const THitPositions& At = HitInfo.HitPositions;
    PLazyNode HitNode = HitInfo.HitNode;
    // If DoEdited refuses to end the edit, no notice, toggle or check follows. EditByDoubleClick
    // is already false in that case.
    if (!IsEditing() || DoEdited()) {
        const TShiftState Shift = KeysToShiftState(Message.Keys());
        if (HitInfo.HitColumn == FHeader->Columns().ClickIndex()) DoColumnDblClick(HitInfo.HitColumn, Shift);
        if (HitNode) DoNodeDblClick(HitInfo);
        const TLazyTreeColumns& Columns = FHeader->Columns();
        // A double-click on a row edge inside a fixed column may reset the row height instead of
        // toggling or editing.
        const bool OnFixedEdge = HitNode && At.Contains(hiOnItem) && HitInfo.HitColumn >= 0 &&
                                 Columns.IsValidColumn(HitInfo.HitColumn) &&
                                 Columns[HitInfo.HitColumn]->Options().Contains(coFixed) &&
                                 (At.Contains(hiUpperSplitter) || At.Contains(hiLowerSplitter));
        const bool Toggles = At.Contains(hiOnItemButton) ||
                             (FOptions->MiscOptions().Contains(toToggleOnDblClick) &&
                              (At.Contains(hiOnItemLabel) || At.Contains(hiOnNormalIcon) ||
                               At.Contains(hiOnStateIcon) ||
                               (HitNode && FOptions->SelectionOptions().Contains(toFullRowSelect))));
        if (OnFixedEdge) {
            PLazyNode Node = At.Contains(hiUpperSplitter) ? GetPreviousVisible(HitNode, true) : HitNode;
            // The handler decides. When it agrees, the row returns to the default height, is
            // repainted at once if a window exists, and no edit follows.
            if (Node && Node != FRoot && FOptions->MiscOptions().Contains(toNodeHeightDblClickResize) &&
                DoNodeHeightDblClickResize(Node, HitInfo.HitColumn, Shift, TPoint{Message.XPos(), Message.YPos()})) {
                SetNodeHeight(Node, FDefaultNodeHeight);
                if (HandleAllocated()) Update();
                EditByDoubleClick = false;
            }
        } else if (At.Contains(hiOnItemCheckbox)) {
            if (Message.Keys() & MK_LBUTTON) {
                PressCheck(HitNode, tsMouseCheckPending);
                if (FCheckNode == HitNode && FStates.Contains(tsMouseCheckPending)) EditByDoubleClick = false;
            }
        } else if (Toggles && HitNode) {
            ToggleNode(HitNode);
            EditByDoubleClick = false;
        }
    }
    // The edit starts with no delay, but only on the focused cell and only when CanEdit agrees.
    if (EditByDoubleClick && FFocusedNode && FFocusedNode == HitNode && HitInfo.HitColumn == FFocusedColumn &&
        CanEdit(FFocusedNode, HitInfo.HitColumn)) {
        DoStateChange({tsEditPending});
        FEditColumn = FFocusedColumn;
        StartTimer(2, 0);
    }
}

// Priorities, in order: panning, row height tracking, arming automatic scrolling, a pending band,
// an active band, dragging, and finally hot-node tracking. Each of the earlier ones ends the move.
void TBaseLazyTree::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (IsPanning()) {
        // Dragged with the button held: the release ends panning.
        if (FStates.Contains(tsWheelPanning) && FStates.Contains(tsWheelScrolling) &&
            (std::abs(X - FLastClickPos.X) >= GetSystemMetrics(SM_CXDRAG) ||
             std::abs(Y - FLastClickPos.Y) >= GetSystemMetrics(SM_CYDRAG)))
            DoStateChange({}, {tsWheelScrolling});
        ChoosePanningCursor(X, Y);
        return;
    }
    if (TrackNodeHeight(Shift, X, Y)) return;
    if (MayAutoScroll()) ArmAutoScroll(X, Y);
    if (FStates.Contains(tsDrawSelPending)) {
        // When TrackSelectionRect reports false, the move changes nothing more.
        if (!TrackSelectionRect(X, Y)) return;
        TRect Band = FNewSelRect;
        // With a drag threshold of 4, a band 5 pixels wide or tall becomes an active selection. A
        // smaller one stays pending.
        if (std::abs(Band.Right - Band.Left) > GetSystemMetrics(SM_CXDRAG) ||
            std::abs(Band.Bottom - Band.Top) > GetSystemMetrics(SM_CYDRAG)) {
            // The band takes over from a selection waiting to be cleared on release.
            if (FStates.Contains(tsClearPending)) {
                DoStateChange({}, {tsClearPending});
                ClearSelection();
            }
            DoStateChange({tsDrawSelecting}, {tsDrawSelPending});
            // While the band selects, the focused column returns to the main column.
            FFocusedColumn = FHeader->GetMainColumn();
            UpdateDrawSelection();
            Invalidate();
        }
        return;
    }
    if (FStates.Contains(tsDrawSelecting)) {
        // The scroll timer moves the band while the view scrolls.
        if (FStates.Contains(tsScrolling)) return;
        if (TrackSelectionRect(X, Y)) {
            UpdateDrawSelection();
            Invalidate();
        }
        return;
    }
    if (DragMouseMove(X, Y)) return;
    TrackHotNode(X, Y);
}

void TBaseLazyTree::TrackHotNode(int X, int Y) {
    const THitInfo Hit = GetHitTestInfoAt(X, Y);
    // A node is hot over its check box or its text (the explorer look also over the button itself), or
    // anywhere on its row when the full row selects.
    const THitPositions P = Hit.HitPositions;
    // Over a check box or label a node is hot. With the explorer look it is also hot over the
    // exact button, and with full-row select anywhere on its row.
    const bool Hot = Hit.HitNode &&
                     (P.Contains(hiOnItemCheckbox) || P.Contains(hiOnItemLabel) ||
                      (FStates.Contains(tsUseExplorerTheme) && P.Contains(hiOnItemButtonExact)) ||
                      (FOptions->SelectionOptions().Contains(toFullRowSelect) && !P.Contains(hiNowhere)));
    PLazyNode Old = FCurrentHotNode;
    ChangeHotNode(Hot ? Hit.HitNode : nullptr, Hot ? Hit.HitColumn : NoColumn);
    // Moving onto or off the button of the hot node changes its picture.
    const bool OnButton = FCurrentHotNode && P.Contains(hiOnItemButtonExact);
    // A repaint is needed when the button state flips or the hot node changes. ChangeHotNode also
    // repaints the old and new nodes.
    if (FCurrentHotNode && (OnButton != FHotNodeButtonHit || FCurrentHotNode != Old))
        InvalidateNode(FCurrentHotNode);
    FHotNodeButtonHit = OnButton;
}

void TBaseLazyTree::ChangeHotNode(PLazyNode Hot, TColumnIndex Column) {
    // Nothing happens when both the node and the column are unchanged, so repeated moves within
    // one cell fire no event.
    if (Hot == FCurrentHotNode && Column == FCurrentHotColumn) return;
    PLazyNode Old = FCurrentHotNode;
    // The handler runs before the fields change, so during the call FCurrentHotNode is still the
    // old node.
    DoHotChange(Old, Hot);
    FCurrentHotNode = Hot;
    FCurrentHotColumn = Column;
    // Losing the hot node also drops the button flag, so the next hot node starts without it.
    if (!Hot) FHotNodeButtonHit = false;
    if (Old) InvalidateNode(Old);
    if (Hot) InvalidateNode(Hot);
}

void TBaseLazyTree::CMMouseLeave(TMessage& Message) {
    // A hint shown for this tree is not valid any more, nor is automatic scrolling outside panning.
    if (FStates.Contains(tsHint)) FLastHintRect = TRect{};
    DoStateChange({}, {tsHint});
    if (!IsPanning()) {
        StopTimer(4);
        DoStateChange({}, {tsScrolling, tsScrollPending});
    }
    FHotNodeButtonHit = false;
    ChangeHotNode(nullptr);
    // The header's columns forget the mouse, and then DoMouseLeave and the default handler run.
    FHeader->Columns().ForgetMouse();
    DoMouseLeave();
    DefaultHandler(Message);
}

void TBaseLazyTree::WMNCHitTest(TMessage& Message) {
    // The screen point is read as signed 16-bit halves, so coordinates left of or above the
    // primary screen stay negative. HTBORDER turns header points into non-client hits.
    TCustomControl::WMNCHitTest(Message);
    // The header band is frame to the window, not client area.
    if (HandleAllocated() && FHeader->Options.Contains(hoVisible) &&
        FHeader->InHeader(ScreenToClient(TPoint{SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())})))
        Message.Result = HTBORDER;
}

// The first half of a check: the box shows pressed, the new state waits for the release.
void TBaseLazyTree::PressCheck(PLazyNode Node, TLazyTreeState Pending) {
    // Only one check can wait at a time, whether from the mouse or the keyboard. A disabled node
    // ignores the press.
    if (FStates.Contains(tsKeyCheckPending) || FStates.Contains(tsMouseCheckPending) ||
        Node->States.Contains(vsDisabled))
        return;
    TCheckState NewState = NextCheckState(Node->CheckType, Node->CheckState);
    // DoChecking may refuse, and then the box is never pressed.
    if (!DoChecking(Node, NewState)) return;
    DoStateChange({Pending});
    FCheckNode = Node;
    FPendingCheckState = NewState;
    // The node shows the pressed look of its current state until the release commits or abandons
    // FPendingCheckState.
    Node->CheckState = PressedCheckState(Node->CheckState);
    InvalidateNode(Node);
}

// Key down presses the focused node's box. Key up commits the pending state, but only if the same
// node is still focused; otherwise the box just loses its pressed look.
void TBaseLazyTree::HandleCheckKey(bool Down) {
    PLazyNode Node = FFocusedNode;
    if (Down) {
        if (Node && ShowsCheck(Node)) PressCheck(Node, tsKeyCheckPending);
        return;
    }
    if (!FStates.Contains(tsKeyCheckPending)) return;
    DoStateChange({}, {tsKeyCheckPending});
    PLazyNode Checked = FCheckNode;
    FCheckNode = nullptr;
    if (!Checked) return;
    Checked->CheckState = UnpressedCheckState(Checked->CheckState);
    if (Checked == FFocusedNode) ChangeCheckState(Checked, FPendingCheckState);
    InvalidateNode(Checked);
}

void TBaseLazyTree::KeyDown(Word& Key, TShiftState Shift) {
    // The base handler may consume the key by setting it to 0, and DoKeyAction may refuse it.
    // Either way the tree does nothing.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    if (!DoKeyAction(Key, Shift)) return;
    if (FStates.Contains(tsKeyCheckPending) && Key != VK_SPACE) {
        // Another key abandons a held check box.
        DoStateChange({}, {tsKeyCheckPending});
        if (FCheckNode) {
            FCheckNode->CheckState = UnpressedCheckState(FCheckNode->CheckState);
            InvalidateNode(FCheckNode);
        }
        FCheckNode = nullptr;
    }
    // VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows.
    const bool Navigation = Key == VK_BACK || Key == VK_TAB || (Key >= VK_PRIOR && Key <= VK_DOWN);
    // In an empty tree these keys skip navigation and fall through to the key switch below.
    if (Navigation && FRoot->ChildCount > 0) {
        NavigationKey(Key, Shift);
        return;
    }
    // The four operator characters act as the keypad's keys wherever they are typed.
    Word Code = Key;
    // Ctrl is removed before the key is mapped, so Ctrl with a typed plus or minus still reaches
    // the Ctrl branches.
    switch (KeyToChar(Key, Shift - TShiftState{ssCtrl})) {
    case u'*': Code = VK_MULTIPLY; break;
    case u'+': Code = VK_ADD; break;
    case u'-': Code = VK_SUBTRACT; break;
    case u'/': Code = VK_DIVIDE; break;
    default: break;
    }
    PLazyNode Node = FFocusedNode;
    const bool Searching = FStates.Contains(tsIncrementalSearching);
    switch (Code) {
    case VK_MULTIPLY:
        // During an incremental search, the operator keys are typed into the search instead of
        // acting on the tree.
        if (Searching) DoStateChange({tsIncrementalSearchPending});
        else if (Node) FullExpand(Node);
        break;
    case VK_DIVIDE:
        if (Searching) DoStateChange({tsIncrementalSearchPending});
        else if (Node) FullCollapse(Node);
        break;
    case VK_ADD:
        if (Searching) DoStateChange({tsIncrementalSearchPending});
        else if (Shift.Contains(ssCtrl)) {
            // With the option off, Ctrl+Plus fits the columns and Ctrl+Shift+Plus fully expands.
            // The option swaps the two.
            if (FOptions->MiscOptions().Contains(toReverseFullExpandHotKey) != Shift.Contains(ssShift)) FullExpand();
            else FHeader->AutoFitColumns(true, smaUseColumnOption, -1, -1);
        } else if (Node && !Node->States.Contains(vsExpanded)) {
            // Plus only expands and Minus only collapses, so pressing either again does nothing.
            ToggleNode(Node);
        }
        break;
    case VK_SUBTRACT:
        if (Searching) DoStateChange({tsIncrementalSearchPending});
        else if (Shift.Contains(ssCtrl)) {
            if (FOptions->MiscOptions().Contains(toReverseFullExpandHotKey) != Shift.Contains(ssShift)) FullCollapse();
            else FHeader->RestoreColumns();
        } else if (Node && Node->States.Contains(vsExpanded)) {
            ToggleNode(Node);
        }
        break;
    case VK_ESCAPE:
        if (IsMouseSelecting()) {
            DoStateChange({}, {tsDrawSelPending, tsDrawSelecting});
            InvalidateTree();
        } else if (IsEditing()) {
            CancelEditNode();
        }
        break;
    case VK_APPS: ContextMenuKey(); break;
    case VK_SPACE:
        // Space checks only when check support is on and the focused node has a check type.
        // Otherwise it becomes part of an incremental search.
        if (FOptions->MiscOptions().Contains(toCheckSupport) && Node && Node->CheckType != ctNone)
            HandleCheckKey(true);
        else
            DoStateChange({tsIncrementalSearchPending});
        break;
    case 0x41:
        // Only the letter: in a key-down 0x61 is the keypad's 1.
        if (Shift.Contains(ssCtrl)) SelectAll(true);
        else DoStateChange({tsIncrementalSearchPending});
        break;
    case VK_F1:
        // The handler is asked for each node from the focused one up to the root's children, and
        // the controls up to the top are asked next. The first non-zero context wins.
        if (OnGetHelpContext) {
            int Context = 0;
            for (PLazyNode Run = Node; Run && Run != FRoot && Context == 0; Run = Run->Parent)
                OnGetHelpContext(this, Run, std::max(FFocusedColumn, 0), Context);
            for (TControl* Control = this; Control && Context == 0; Control = Control->Parent())
                Context = Control->HelpContext();
            if (Context != 0) Application->HelpContext(Context);
        }
        break;
    case VK_F2:
        // F2 edits only without modifiers, and only when CanEdit allows the focused cell.
        if (Shift.Empty() && Node && CanEdit(Node, FFocusedColumn)) {
            FEditColumn = FFocusedColumn;
            StartEditing();
        }
        break;
    default:
        // AltGr gives Ctrl and Alt together: it types characters too.
        if (Shift.Contains(ssAlt) == Shift.Contains(ssCtrl) && Code >= 0x20)
            DoStateChange({tsIncrementalSearchPending});
        break;
    }
}

void TBaseLazyTree::WMChar(TWMKey& Message) {
    // KeyDown sets the pending flag, and the character that follows feeds the search. The base
    // handler still receives it.
    if (FStates.Contains(tsIncrementalSearchPending)) {
        SearchIncrementally(Char(Message.CharCode()));
        DoStateChange({}, {tsIncrementalSearchPending});
    }
    TCustomControl::WMChar(Message);
}

namespace {

// What a navigation key's steps read of the key and of the tree as it stood before it.
struct TNavigation {
    Word Key;
    TShiftState Shift;
    TLTSelectionOptions Selection;
    TLTMiscOptions Misc;
    // A reference to the header's columns, which is valid as long as the tree's header is.
    const TLazyTreeColumns& Columns;
    bool Ctrl;
    // Shift grows or shrinks the selection where several nodes may be selected and no edit is open.
    bool ExtendSelection;
    // Whether the nodes from Start to the new focus change their selection together; Left sets it on the way
    // up from a node with siblings above.
    bool RangeKey;
    // Several rows change their look, so the whole window is repainted.
    bool InvalidateAll;
    // The selection is given up before the focused node is selected.
    bool ClearFirst;
    // Where a range starts: the focused node, or the first visible one when nothing is focused.
    PLazyNode Start;
    // A key that only scrolls (Ctrl with the arrows, the pages, Home and End) keeps its view.
    PLazyNode FocusedBefore;
};

// Options, modifiers, the focus and the selection count are read once, before the key moves
// anything. The steps and the selection update then agree on what was there before.
TNavigation ReadNavigation(TBaseLazyTree& Tree, Word Key, TShiftState Shift) {
    const TLTSelectionOptions Selection = Tree.TreeOptions().SelectionOptions();
    const TLTMiscOptions Misc = Tree.TreeOptions().MiscOptions();
    const bool ExtendSelection = Shift.Contains(ssShift) && Selection.Contains(toMultiSelect) && !Tree.IsEditing();
    const bool RangeKey = (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME) && ExtendSelection;
    // The selection is cleared first for plain keys, for grid keys without Shift, in
    // single-selection trees, and always for Backspace and Tab.
    const bool ClearFirst = Shift.Empty() || (Misc.Contains(toGridExtensions) && !Shift.Contains(ssShift)) ||
                            !Selection.Contains(toMultiSelect) || Key == VK_BACK || Key == VK_TAB;
    const bool InvalidateAll = RangeKey || Tree.SelectedCount() > 1;
    const PLazyNode FocusedBefore = Tree.FocusedNode();
    PLazyNode Start = FocusedBefore;
    // With no focus, a range starts at the first visible node, but only when a modifier is held.
    if (!Start && !Shift.Empty()) Start = Tree.GetFirstVisible();
    return TNavigation{Key, Shift, Selection, Misc, Tree.Header().Columns(), Shift.Contains(ssCtrl), ExtendSelection,
                       RangeKey, InvalidateAll, ClearFirst, Start, FocusedBefore};
}

void DropFromSelection(TBaseLazyTree& Tree, PLazyNode Node) {
    if (Node) Tree.RemoveFromSelection(Node);
}

// The next (or previous) visible column that may take the focus.
TColumnIndex ColumnAfter(const TLazyTreeColumns& Columns, TColumnIndex Column, bool Forward) {
    return Forward ? Columns.GetNextVisibleColumn(Column, true) : Columns.GetPreviousVisibleColumn(Column, true);
}

bool BackToParent(TBaseLazyTree& Tree, TNavigation&) {
    // During a search, Backspace goes to the search. Otherwise the focus climbs one level but
    // never to the root.
    if (Tree.TreeStates().Contains(tsIncrementalSearching)) Tree.DoStateChange({tsIncrementalSearchPending});
    else if (Tree.FocusedNode() && Tree.FocusedNode()->Parent != Tree.RootNode())
        Tree.SetFocusedNode(Tree.FocusedNode()->Parent);
    return true;
}

bool TabToNextCell(TBaseLazyTree& Tree, TNavigation& Nav) {
    // Without extended focus or columns, Tab moves nothing here, but the selection update still
    // runs.
    if (!Nav.Selection.Contains(toExtendedFocus) || !Tree.Header().UseColumns()) return true;
    const bool Forward = !Nav.Shift.Contains(ssShift);
    PLazyNode Node = Tree.FocusedNode() ? Tree.FocusedNode() : Tree.GetFirstVisible();
    TColumnIndex Column = ColumnAfter(Nav.Columns, Tree.FocusedColumn(), Forward);
    // On to the first (last) cell of the next (previous) row; never round from the last cell to the first.
    while (Node) {
        // Columns whose focus change DoFocusChanging refuses are skipped.
        while (Column >= 0 && !Tree.DoFocusChanging(Tree.FocusedNode(), Node, Tree.FocusedColumn(), Column))
            Column = ColumnAfter(Nav.Columns, Column, Forward);
        if (Column >= 0) {
            Tree.FocusCell(Node, Column);
            break;
        }
        // When a row has no acceptable column left, the search continues from the first (or last)
        // column of the next (or previous) row. It stops at the end of the tree without wrapping
        // around.
        Node = Forward ? Tree.GetNextVisible(Node) : Tree.GetPreviousVisible(Node);
        Column = Forward ? Nav.Columns.GetFirstVisibleColumn(true) : Nav.Columns.GetLastVisibleColumn(true);
    }
    return true;
}

// The first (last) visible column that takes the focus in the focused row: below NoColumn when none does.
TColumnIndex EdgeColumnTakingFocus(TBaseLazyTree& Tree, const TLazyTreeColumns& Columns, bool ToEnd) {
    TColumnIndex Column = ToEnd ? Columns.GetLastVisibleColumn() : Columns.GetFirstVisibleColumn();
    // Each column is offered to DoFocusChanging for the focused node until one is accepted or the
    // columns run out.
    while (Column >= 0 && !Tree.DoFocusChanging(Tree.FocusedNode(), Tree.FocusedNode(), Tree.FocusedColumn(), Column))
        Column = ToEnd ? Columns.GetPreviousVisibleColumn(Column) : Columns.GetNextVisibleColumn(Column);
    return Column;
}

bool HomeOrEnd(TBaseLazyTree& Tree, TNavigation& Nav) {
    // Right to left the two keys change places.
    const bool ToEnd = (Nav.Key == VK_END) != Tree.UseRightToLeftAlignment();
    PLazyNode Target = ToEnd ? Tree.GetLastVisible() : Tree.GetFirstVisible();
    TColumnIndex Column = NoColumn;
    if (Tree.Header().UseColumns()) {
        Column = EdgeColumnTakingFocus(Tree, Nav.Columns, ToEnd);
        if (Column < NoColumn) return false;
    }
    const bool GridExtensions = Nav.Misc.Contains(toGridExtensions);
    // Ctrl alone without grid extensions only moves the view, never the focus or the selection.
    if (Nav.Shift == TShiftState{ssCtrl} && !GridExtensions) {
        // Only the view moves.
        if (Target)
            Tree.ScrollIntoView(Target, Nav.Selection.Contains(toCenterScrollIntoView),
                                !Tree.TreeOptions().AutoOptions().Contains(toDisableAutoscrollOnFocus));
        Tree.SetOffsetXY(Nav.Key == VK_HOME && !Tree.UseRightToLeftAlignment() ? 0 : -2147483647, Tree.OffsetY());
        return true;
    }
    // With grid extensions, Home and End without Ctrl move the focused column and keep the node.
    // Ctrl also moves the node.
    if (Target && (!GridExtensions || Nav.Ctrl)) Tree.SetFocusedNode(Target);
    if (GridExtensions && !Nav.Selection.Contains(toFullRowSelect) && Column >= 0) Tree.SetFocusedColumn(Column);
    return true;
}

// A page of columns: as many as fit beside the fixed ones, never onto a fixed one.
void PageThroughColumns(TBaseLazyTree& Tree, const TLazyTreeColumns& Columns, bool Up) {
    if (!Tree.Header().UseColumns()) return;
    // When the focused column is not valid, the focus goes to the first visible column.
    if (!Columns.IsValidColumn(Tree.FocusedColumn())) {
        Tree.SetFocusedColumn(Columns.GetFirstVisibleColumn());
        return;
    }
    TColumnIndex C = Tree.FocusedColumn();
    int Width = Columns.GetVisibleFixedWidth();
    // With 50 pixels of fixed columns, a 400-pixel window and columns of 100, 150 and 120 from the
    // focused one, the sum reaches 300 and then 420 would pass 400. The focus moves two columns,
    // to the 120-wide one.
    for (;;) {
        const TColumnIndex P = Up ? Columns.GetPreviousVisibleColumn(C) : Columns.GetNextVisibleColumn(C);
        if (P < 0 || Width + Columns[C]->Width() >= Tree.ClientWidth() || Columns[P]->Options().Contains(coFixed))
            break;
        Width += Columns[C]->Width();
        C = P;
    }
    Tree.SetFocusedColumn(C);
}

// The node a page of rows from the focused one: as far as the rows passed fit in the window.
PLazyNode NodeAPageAway(TBaseLazyTree& Tree, bool Up) {
    PLazyNode N = Tree.FocusedNode();
    if (!N) return Up ? Tree.GetFirstVisible() : Tree.GetLastVisible();
    int Sum = 0;
    // With 20-pixel rows in a 100-pixel window, moving down sums 20, 40, 60 and 80. It stops at
    // the fourth row because 80 + 20 reaches 100.
    for (;;) {
        PLazyNode Step = Up ? Tree.GetPreviousVisible(N, false) : Tree.GetNextVisible(N, false);
        if (!Step || Sum + int(N->NodeHeight) >= Tree.ClientHeight()) break;
        Sum += int(Up ? Step->NodeHeight : N->NodeHeight);
        N = Step;
    }
    return N;
}

bool PageUpOrDown(TBaseLazyTree& Tree, TNavigation& Nav) {
    const bool Up = Nav.Key == VK_PRIOR;
    // Shift+Ctrl pages the view sideways, Shift+Alt pages the focused column, and Ctrl alone pages
    // the view vertically. Any other combination, including Shift alone, moves the focus a page.
    if (Nav.Shift == TShiftState{ssShift, ssCtrl}) {
        Tree.SetOffsetXY(Tree.OffsetX() + (Up ? Tree.ClientWidth() : -Tree.ClientWidth()), Tree.OffsetY());
    } else if (Nav.Shift == TShiftState{ssShift, ssAlt}) {
        PageThroughColumns(Tree, Nav.Columns, Up);
    } else if (Nav.Ctrl) {
        Tree.SetOffsetXY(Tree.OffsetX(), Tree.OffsetY() + (Up ? Tree.ClientHeight() : -Tree.ClientHeight()));
    } else if (PLazyNode N = NodeAPageAway(Tree, Up)) {
        Tree.SetFocusedNode(N);
    }
    return true;
}

bool UpOrDownArrow(TBaseLazyTree& Tree, TNavigation& Nav) {
    const bool Up = Nav.Key == VK_UP;
    // Ctrl scrolls one default row height and leaves the focus and the selection alone.
    if (Nav.Ctrl) {
        Tree.SetOffsetXY(Tree.OffsetX(), Tree.OffsetY() + (Up ? 1 : -1) * int(Tree.DefaultNodeHeight()));
        return true;
    }
    PLazyNode Focused = Tree.FocusedNode();
    PLazyNode New = Focused ? (Up ? Tree.GetPreviousVisible(Focused, false) : Tree.GetNextVisible(Focused, false))
                            : (Up ? Tree.GetLastVisible() : Tree.GetFirstVisible());
    // At the first or last row the key only repaints the focused node.
    if (!New) {
        if (Tree.FocusedNode()) Tree.InvalidateNode(Tree.FocusedNode());
        return true;
    }
    // When an open edit will not end, the key stops before anything else changes.
    if (Tree.IsEditing() && !Tree.EndEditNode()) return false;
    // Moving back towards the anchor shrinks a range.
    int Order = Nav.Start ? Tree.CompareTreeOrder(Nav.Start, Tree.RangeAnchor(), false) : 0;
    // Without extending the selection, the node being left always leaves the selection too.
    if (!Nav.ExtendSelection || (Up ? Order > 0 : Order < 0)) DropFromSelection(Tree, Tree.FocusedNode());
    Tree.SetFocusedNode(New);
    return true;
}

// Ctrl scrolls the view sideways and grid extensions with extended focus step through the cells: whether
// either took the arrow.
bool SidewaysByViewOrCell(TBaseLazyTree& Tree, const TNavigation& Nav, bool Forward) {
    if (Nav.Ctrl) {
        // Towards the arrow's side of the screen, whichever way the tree reads.
        const int Direction = Tree.UseRightToLeftAlignment() ? -1 : 1;
        // With a scroll width of 30, Left in a left-to-right tree adds 30 to OffsetX, and Right
        // subtracts 30.
        const int Step = (Forward ? -Direction : Direction) * Nav.Columns.GetScrollWidth();
        Tree.SetOffsetXY(Tree.OffsetX() + Step, Tree.OffsetY());
        return true;
    }
    if (!Nav.Selection.Contains(toExtendedFocus) || !Nav.Misc.Contains(toGridExtensions)) return false;
    // At the last column the focus stays, but the key is still taken.
    if (const TColumnIndex Column = ColumnAfter(Nav.Columns, Tree.FocusedColumn(), Forward); Column >= 0)
        Tree.SetFocusedColumn(Column);
    return true;
}

bool LeftArrow(TBaseLazyTree& Tree, TNavigation& Nav) {
    PLazyNode Node = Tree.FocusedNode();
    if (SidewaysByViewOrCell(Tree, Nav, false)) return true;
    // Left collapses an expanded node only without modifiers. Otherwise it moves to the parent,
    // except from top-level nodes.
    if (Node && Node->States.Contains(vsExpanded) && Node->ChildCount > 0 && Nav.Shift.Empty()) {
        Tree.ToggleNode(Node);
    } else if (!Node) {
        Tree.SetFocusedNode(Tree.GetFirstVisible());
    } else if (Node->Parent != Tree.RootNode()) {
        if (Nav.ExtendSelection) {
            // When extending from a node with earlier siblings, RangeKey makes the selection
            // update toggle everything from Start to the parent.
            if (Node->Index > 0) Nav.RangeKey = true;
            else if (Tree.CompareTreeOrder(Nav.Start, Tree.RangeAnchor(), false) > 0) DropFromSelection(Tree, Node);
        }
        Tree.SetFocusedNode(Node->Parent);
    }
    return true;
}

bool RightArrow(TBaseLazyTree& Tree, TNavigation& Nav) {
    PLazyNode Node = Tree.FocusedNode();
    if (SidewaysByViewOrCell(Tree, Nav, true)) return true;
    // Right expands a collapsed node with children only without modifiers. Otherwise it moves to
    // the first visible child, if there is one.
    if (Node && !Node->States.Contains(vsExpanded) && Node->States.Contains(vsHasChildren) && Nav.Shift.Empty()) {
        Tree.ToggleNode(Node);
    } else if (!Node) {
        Tree.SetFocusedNode(Tree.GetFirstVisible());
    } else if (PLazyNode Child = Tree.GetFirstVisibleChild(Node)) {
        if (Nav.ExtendSelection && Tree.CompareTreeOrder(Child, Tree.RangeAnchor(), false) < 0)
            DropFromSelection(Tree, Node);
        Tree.SetFocusedNode(Child);
    }
    return true;
}

// Each key's step returns false when the key ends there, the selection left as it is.
const struct {
    Word Key;
    bool (*Handle)(TBaseLazyTree& Tree, TNavigation& Nav);
} NavigationSteps[] = {
    {VK_BACK, BackToParent},  {VK_TAB, TabToNextCell},
    {VK_HOME, HomeOrEnd},     {VK_END, HomeOrEnd},
    {VK_PRIOR, PageUpOrDown}, {VK_NEXT, PageUpOrDown},
    {VK_UP, UpOrDownArrow},   {VK_DOWN, UpOrDownArrow},
    {VK_LEFT, LeftArrow},     {VK_RIGHT, RightArrow},
};

// Moves the focus (or the view) as the key says: false when the key ends there.
bool MoveByKey(TBaseLazyTree& Tree, TNavigation& Nav) {
    // Keys that are not in the table change no focus and report true, so the selection update
    // still follows.
    for (const auto& Step : NavigationSteps)
        if (Step.Key == Nav.Key) return Step.Handle(Tree, Nav);
    return true;
}

// The selection gives way to the moved focus: whether it was cleared.
bool ClearSelectionForFocus(TBaseLazyTree& Tree, const TNavigation& Nav) {
    // Nothing is cleared when the focus did not move and that node is the only selected one.
    if (!Nav.ClearFirst || (Nav.Start == Tree.FocusedNode() && Tree.SelectedCount() == 1)) return false;
    Tree.ClearSelection();
    return true;
}

void SelectFocusedNode(TBaseLazyTree& Tree, const TNavigation& Nav, bool Cleared) {
    if (PLazyNode Focused = Tree.FocusedNode()) {
        // A range key toggles everything from Start to the new focus. The focus itself is added
        // when it moved, or when the selection was cleared, and the view scrolls only when the
        // focus changed.
        if (Nav.RangeKey) Tree.ToggleRange(Nav.Start, Focused);
        if (Tree.FocusedNode() != Nav.Start || Cleared) Tree.AddToSelection(Tree.FocusedNode());
        if (Tree.FocusedNode() != Nav.FocusedBefore)
            Tree.ScrollIntoView(Tree.FocusedNode(), Nav.Selection.Contains(toCenterScrollIntoView));
    }
    // The whole window is repainted for ranges and multi-selections, and only the focused row
    // otherwise.
    if (Nav.InvalidateAll) Tree.Invalidate();
    else if (Tree.FocusedNode()) Tree.InvalidateNode(Tree.FocusedNode());
}

}  // namespace

void TBaseLazyTree::NavigationKey(Word Key, TShiftState Shift) {
    TNavigation Nav = ReadNavigation(*this, Key, Shift);
    // Without an anchor, ranges start from the first selected node, or from the first node.
    if (!FRangeAnchor) FRangeAnchor = GetFirstSelected() ? GetFirstSelected() : GetFirst();
    if (!MoveByKey(*this, Nav)) return;
    // The selection follows the focus.
    const bool Cleared = ClearSelectionForFocus(*this, Nav);
    // A key without modifiers makes the new focus the anchor and records its level for constrained
    // selection.
    if (Shift.Empty() && FFocusedNode) {
        FRangeAnchor = FFocusedNode;
        FLastSelectionLevel = int(GetNodeLevel(FFocusedNode));
    }
    SelectFocusedNode(*this, Nav, Cleared);
}

void TBaseLazyTree::WMGetDlgCode(TMessage& Message) {
    // The dialog manager passes arrows and characters to the tree, and Tab only when WantTabs is
    // set.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (WantTabs ? DLGC_WANTTAB : 0);
}

void TBaseLazyTree::KeyUp(Word& Key, TShiftState Shift) {
    TCustomControl::KeyUp(Key, Shift);
    // Releasing Tab focuses some node. Releasing Space commits a check pressed from the keyboard.
    if (Key == VK_TAB) FocusSomeNode();
    if (Key == VK_SPACE) HandleCheckKey(false);
}

namespace {

// Positions are positive distances scrolled, the negated offsets. The thumb codes take the
// message's position, Top goes to 0, and Bottom to the full range.
int ScrollTarget(const TWMScroll& Message, int Position, int Line, int Page, int Range) {
    switch (Message.ScrollCode()) {
    case SB_LINEUP: return Position - Line;
    case SB_LINEDOWN: return Position + Line;
    case SB_PAGEUP: return Position - Page;
    case SB_PAGEDOWN: return Position + Page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return Message.Pos();
    case SB_TOP: return 0;
    case SB_BOTTOM: return Range;
    default: return Position;
    }
}

}  // namespace

void TBaseLazyTree::WMVScroll(TWMScroll& Message) {
    // The tracked thumb position is read from the scroll bar because the message's own position
    // carries only 16 bits.
    int Position = -FOffsetY;
    if (Message.ScrollCode() == SB_THUMBTRACK || Message.ScrollCode() == SB_THUMBPOSITION) {
        SCROLLINFO Info;
        Info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(Handle(), SB_VERT, Info)) {
            SetOffsetXY(FOffsetX, -Info.nTrackPos);
            return;
        }
    }
    // A page is the client height but never less than 1, so paging always moves.
    int Target = ScrollTarget(Message, Position, int(FScrollBarOptions->VerticalIncrement),
                              std::max(1, ClientHeight()), RangeY());
    SetOffsetXY(FOffsetX, -Target);
}

void TBaseLazyTree::WMHScroll(TWMScroll& Message) {
    // The bar shows the effective position: right to left offset 0 stands at the bar's right end.
    const bool RightToLeft = UseRightToLeftAlignment();
    // Right to left, with ClientWidth 300 and RangeX 800, bar position 500 gives offset 0. Left to
    // right, position 200 gives offset -200.
    auto OffsetFor = [&](int Position) { return RightToLeft ? ClientWidth() + Position - RangeX() : -Position; };
    int Position = FEffectiveOffsetX;
    if (Message.ScrollCode() == SB_THUMBTRACK || Message.ScrollCode() == SB_THUMBPOSITION) {
        SCROLLINFO Info;
        Info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(Handle(), SB_HORZ, Info)) {
            SetOffsetXY(OffsetFor(Info.nTrackPos), FOffsetY);
            return;
        }
    }
    // A page is what the fixed columns leave of the window.
    int Target = ScrollTarget(Message, Position, int(FScrollBarOptions->HorizontalIncrement),
                              std::max(1, ClientWidth() - FHeader->Columns().GetVisibleFixedWidth()), RangeX());
    SetOffsetXY(OffsetFor(Target), FOffsetY);
}

bool TBaseLazyTree::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // Turning the wheel always ends panning, even when the base handler takes the message.
    EndPanning();
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // One notch of 120 gives Factor 1.0, and finer wheels give fractions.
    const double Factor = WheelDelta / 120.0;
    int Lines = 3;
    // Lines starts at 3 and is then read from the system setting.
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines);
    if (RangeY() > ClientHeight() && !Shift.Contains(ssShift)) {
        // -1 lines means the user scrolls a page per notch.
        double Amount = Shift.Contains(ssCtrl) || Lines == -1 ? ClientHeight() * Factor
                                                                : Lines * Factor * int(FDefaultNodeHeight);
        SetOffsetXY(FOffsetX, FOffsetY + int(Amount));
    } else {
        // Sideways by the scroll width (the average scrolling column, the indent without columns).
        double Amount = Shift.Contains(ssCtrl) ? (ClientWidth() - FHeader->Columns().GetVisibleFixedWidth()) * Factor
                                                : FHeader->Columns().GetScrollWidth() * Lines * Factor;
        SetOffsetXY(FOffsetX + int(Amount), FOffsetY);
    }
    return true;
}

// Each of these notices is raised only when its handler is assigned.
void TBaseLazyTree::DoNodeClick(const THitInfo& HitInfo) {
    if (OnNodeClick) OnNodeClick(this, HitInfo);
}

void TBaseLazyTree::DoNodeDblClick(const THitInfo& HitInfo) {
    if (OnNodeDblClick) OnNodeDblClick(this, HitInfo);
}

void TBaseLazyTree::DoHotChange(PLazyNode Old, PLazyNode New) {
    if (OnHotChange) OnHotChange(this, Old, New);
}

void TBaseLazyTree::DoColumnClick(TColumnIndex Column, TShiftState Shift) {
    if (OnColumnClick) OnColumnClick(this, Column, Shift);
}

// ---------------------------------------------------------------------------
// The platform's tree-view queries, so that tools written for the plain tree
// view can read this one; item handles are node references.
// ---------------------------------------------------------------------------

bool TBaseLazyTree::TreeViewMessage(TMessage& Message) {
    // Returns true when the message is one of the tree-view queries answered here, and false so
    // the caller handles anything else.
    switch (Message.Msg) {
    case TVM_GETITEMRECT: {
        // The caller passes the item handle in the first bytes of the rectangle. It is read out
        // before the rectangle is overwritten.
        auto* R = reinterpret_cast<TRect*>(Message.LParam);
        if (!R) return true;
        PLazyNode Node;
        std::memcpy(&Node, R, sizeof Node);
        // Result is 1 only for a visible node, and only then is the rectangle filled. WParam is
        // passed on as GetDisplayRect's third argument.
        Message.Result = Node && GetVisible(Node);
        if (Message.Result) *R = GetDisplayRect(Node, NoColumn, Message.WParam != 0);
        return true;
    }
    case TVM_GETNEXTITEM: {
        // The item handle in LParam is the node itself. Codes that need a node return null without
        // one.
        const auto Node = reinterpret_cast<PLazyNode>(Message.LParam);
        PLazyNode Result = nullptr;
        switch (Message.WParam) {
        case TVGN_ROOT: Result = GetFirst(); break;
        case TVGN_NEXT: Result = Node ? GetNextSibling(Node) : nullptr; break;
        case TVGN_PREVIOUS: Result = Node ? GetPreviousSibling(Node) : nullptr; break;
        // Top-level nodes report no parent rather than the hidden root.
        case TVGN_PARENT: Result = Node && Node->Parent != FRoot ? Node->Parent : nullptr; break;
        case TVGN_CHILD: Result = Node ? GetFirstChild(Node) : nullptr; break;
        case TVGN_FIRSTVISIBLE: Result = GetFirstVisible(); break;
        case TVGN_NEXTVISIBLE: Result = Node ? GetNextVisible(Node) : nullptr; break;
        case TVGN_PREVIOUSVISIBLE: Result = Node ? GetPreviousVisible(Node) : nullptr; break;
        case TVGN_DROPHILITE: Result = FDropTargetNode; break;
        case TVGN_CARET: Result = FFocusedNode; break;
        case TVGN_LASTVISIBLE: Result = GetLastVisible(); break;
        default: break;
        }
        Message.Result = reinterpret_cast<LRESULT>(Result);
        return true;
    }
    case TVM_GETITEMW: {
        auto* Item = reinterpret_cast<TVITEMW*>(Message.LParam);
        // Only requests that carry a handle are answered, and Result tells the caller whether the
        // item was filled.
        Message.Result = Item && (Item->mask & TVIF_HANDLE) && Item->hItem;
        if (!Message.Result) return true;
        const auto Node = static_cast<PLazyNode>(Item->hItem);
        auto ImageIndex = [&](TLTImageKind Kind) {
            bool Ghosted = false;
            TImageList* List = nullptr;
            return DoGetImageIndex(Node, Kind, NoColumn, Ghosted, List);
        };
        if (Item->mask & TVIF_CHILDREN) Item->cChildren = int(Node->ChildCount);
        if (Item->mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
            Item->iImage = ImageIndex(ikNormal);
            Item->iSelectedImage = ImageIndex(ikSelected);
        }
        if (Item->mask & TVIF_STATE) {
            Item->stateMask = 0xFF2F;
            Cardinal State = 0;
            if (Node == FFocusedNode) State |= TVIS_FOCUSED;
            if (Node->States.Contains(vsSelected)) State |= TVIS_SELECTED;
            if (Node->States.Contains(vsCutOrCopy)) State |= TVIS_CUT;
            if (Node == FDropTargetNode) State |= TVIS_DROPHILITED;
            if (Node->States.Contains(vsExpanded)) State |= TVIS_EXPANDED;
            // Image indexes travel plus one in four bits each; -1 (none) gives 0.
            State |= (Cardinal(ImageIndex(ikState) + 1) & 0xF) << 12;
            State |= (Cardinal(ImageIndex(ikOverlay) + 1) & 0xF) << 8;
            Item->state = State;
        }
        if ((Item->mask & TVIF_TEXT) && Item->pszText && Item->cchTextMax > 0) {
            // GetTextInfo fills the font, the rectangle and the text, but only the text is used.
            TFont Font;
            TRect R;
            String Text;
            GetTextInfo(Node, NoColumn, Font, R, Text);
            // cchTextMax counts the terminator. With room for 5 and an 8-character text, 4
            // characters are copied and then terminated.
            const std::size_t Count = std::min(Text.size(), std::size_t(Item->cchTextMax - 1));
            std::copy_n(Text.data(), Count, Item->pszText);
            Item->pszText[Count] = 0;
        }
        return true;
    }
    default: return false;
    }
}
