// Where nodes lie in the window: tops and display rectangles from the kept
// subtree heights, the scroll offsets with their bars, and invalidation.

#include "tree/LazyTrees_p.h"

#include "framework/Forms.h"
#include "framework/Themes.h"
#include "framework/Windows.h"
#include "tree/LazyTrees.Utils.h"

#include <algorithm>

namespace {

// A node occupies its own row unless it is filtered and the paint options hide filtered nodes. In
// that case GetNodeAt and GetNodeTop still count its children through TotalHeight.
bool ShownOwnRow(const TBaseLazyTree& Tree, PLazyNode Node) {
    return !(Node->States.Contains(vsFiltered) &&
             !Tree.TreeOptions().PaintOptions().Contains(toShowFilteredNodes));
}

}  // namespace

// Returns the node's top in canvas coordinates, before FOffsetY is applied. It walks up to FRoot
// and, at each level, adds the TotalHeight of the visible earlier siblings plus the parent's own
// row. Example: A1 has TotalHeight 18 and lies before A2 under A, whose row is 18 high; A is the
// first root child, so A2's top is 18 + 18 = 36. A null node or FRoot gives 0.
int TBaseLazyTree::GetNodeTop(PLazyNode Node) {
    if (!Node || Node == FRoot) return 0;
    int Top = 0;
    for (PLazyNode Run = Node; Run != FRoot; Run = Run->Parent) {
        // A path through an invisible, deleting or detached node, or under a collapsed parent, has
        // no row, and the walk yields -1.
        if (!Run->States.Contains(vsVisible) || Run->States.Contains(vsDeleting) || !Run->Parent) return -1;
        PLazyNode Parent = Run->Parent;
        // FRoot counts as expanded, so only real ancestors are checked.
        if (Parent != FRoot && !Parent->States.Contains(vsExpanded)) return -1;
        for (PLazyNode Sibling = Parent->FirstChild; Sibling != Run; Sibling = Sibling->NextSibling)
            if (Sibling->States.Contains(vsVisible)) Top += int(Sibling->TotalHeight);
        // The hidden root's own row never counts; a filtered parent's row counts only when
        // ShownOwnRow allows it.
        if (Parent != FRoot && ShownOwnRow(*this, Parent)) Top += Parent->NodeHeight;
    }
    return Top;
}

// Finds the node whose own row contains client row Y; X plays no part. Subtrees that end above the
// point are skipped whole by TotalHeight, and the walk descends only into the one that contains
// it. Example: FOffsetY = -40 and Y = 10 give Target 50. A (TotalHeight 50) is skipped, so Top =
// 50. B (own row 18) contains 50, so B is returned and NodeTop gets 50 - 40 = 10. A point above
// the canvas or below the last row gives nullptr.
PLazyNode TBaseLazyTree::GetNodeAt(int X, int Y, int* NodeTop) {
    (void)X;
    // FOffsetY is 0 or negative, so subtracting it turns the client y into a canvas y.
    int Target = Y - FOffsetY;
    if (Target < 0) return nullptr;
    int Top = 0;
    PLazyNode Run = FRoot->FirstChild;
    // Whole subtrees above the point are stepped over by their kept height.
    while (Run) {
        if (!Run->States.Contains(vsVisible)) {
            Run = Run->NextSibling;
            continue;
        }
        int Whole = int(Run->TotalHeight);
        if (Target < Top + Whole) {
            int Own = ShownOwnRow(*this, Run) ? Run->NodeHeight : 0;
            if (Target < Top + Own) {
                // NodeTop is reported in client coordinates, the same frame as Y.
                if (NodeTop) *NodeTop = Top + FOffsetY;
                return Run;
            }
            Top += Own;
            Run = Run->FirstChild;
        } else {
            Top += Whole;
            Run = Run->NextSibling;
        }
    }
    return nullptr;
}

// Client x at which the main column starts. It falls back to the scroll origin when columns are
// off or the main column index is invalid. The const_cast exists only because ScrollOriginX is not
// const.
int TBaseLazyTree::MainColumnOrigin() const {
    TBaseLazyTree* Self = const_cast<TBaseLazyTree*>(this);
    if (!FHeader->UseColumns()) return Self->ScrollOriginX();
    TColumnIndex Main = FHeader->GetMainColumn();
    return FHeader->Columns().IsValidColumn(Main) ? FHeader->Columns()[Main]->Left() : Self->ScrollOriginX();
}

// Width of the empty room at the left, measured against the header band. Example: band 300, RangeX
// 200 and a shown 17-pixel bar give 300 - 200 = 100, or 83 when ExcludeScrollBar is set.
int TBaseLazyTree::RightToLeftShift(bool ExcludeScrollBar) {
    const TScrollStyle Bars = FScrollBarOptions->ScrollBars();
    // The vertical bar counts only when the content is taller than the client and the scroll style
    // allows a vertical bar.
    const bool VBar = ClientHeight() < RangeY() && (Bars == ssVertical || Bars == ssBoth);
    const int BarWidth = GetSystemMetrics(SM_CXVSCROLL);
    int W = VBar ? BarWidth : 0;
    const int Band = FHeaderRect.Right - FHeaderRect.Left;
    if (Band >= W + RangeX()) W = Band - RangeX();
    return ExcludeScrollBar && VBar ? W - BarWidth : W;
}

// Client x of the canvas's left end. Left to right this is simply FOffsetX, which is 0 or
// negative.
int TBaseLazyTree::ScrollOriginX() {
    if (!UseRightToLeftAlignment()) return FOffsetX;
    // The canvas's right end stands at the client's right edge less the offset.
    const int Width = FHeader->UseColumns() ? RangeX() : std::max(RangeX(), ClientWidth());
    // Example: client width 300, RangeX 500 and FOffsetX 0 give 300 - 500 - 0 = -200, which puts
    // the canvas's right end at the client's right edge.
    return ClientWidth() - Width - FOffsetX;
}

// Client x of the fixed columns' origin, which does not follow horizontal scrolling on screen.
int TBaseLazyTree::FixedOriginX() {
    // Off screen nothing scrolls: a fixed column stands at its place on the canvas.
    if (FOffscreen) return ScrollOriginX();
    // Right to left, a canvas narrower than the client is pushed to the right edge, and the max
    // keeps a wider canvas at 0.
    return UseRightToLeftAlignment() ? std::max(0, ClientWidth() - RangeX()) : 0;
}

// The header is painted in window coordinates in the non-client area, so the client origin is
// converted into the band's frame.
int TBaseLazyTree::HeaderOriginX(bool Fixed) {
    int Origin = Fixed ? FixedOriginX() : ScrollOriginX();
    // The band starts at the window's inner edge; a vertical bar at the left comes before the client.
    if (UseRightToLeftScrollBar() && HandleAllocated()) {
        TRect Window;
        GetWindowRect(Handle(), Window);
        Origin += ClientOrigin().X - Window.Left - FHeaderRect.Left;
    }
    return Origin;
}

int TBaseLazyTree::RowLeadX() { return ClientWidth() - FOffsetX; }

// Canvas x shown at the client's left edge; FEffectiveOffsetX caches it, and UpdateScrollBars uses
// it as the horizontal bar position. Left to right this is -FOffsetX. Right to left, RangeX 500,
// client 300 and FOffsetX 0 give 200, the view at the canvas's right end.
int TBaseLazyTree::ClientLeftInTree() {
    return UseRightToLeftAlignment() ? std::max(0, RangeX() + FOffsetX - ClientWidth()) : -FOffsetX;
}

// Call this after anything that changes FOffsetX, RangeX or the bidi mode; otherwise the
// horizontal bar shows a stale position.
void TBaseLazyTree::UpdateEffectiveOffsetX() { FEffectiveOffsetX = ClientLeftInTree(); }

// NoColumn and invalid indices use the tree's own BiDiMode.
TBiDiMode TBaseLazyTree::CellBiDiMode(TColumnIndex Column) const {
    return FHeader->Columns().IsValidColumn(Column) ? TBiDiMode(FHeader->Columns()[Column]->BiDiMode()) : BiDiMode();
}

TAlignment TBaseLazyTree::CellDisplayAlignment(TColumnIndex Column) const {
    const TAlignment A = CellTextAlignment(Column);
    // A right-to-left cell mirrors the stored alignment, so left becomes right.
    return CellRightToLeft(Column) ? ChangeBiDiModeAlignment(A) : A;
}

// Pushes the new mode to the columns that follow their parent and may reverse the column order. It
// then refreshes the cached offset and repaints. FHeader can still be null during construction.
void TBaseLazyTree::CMBiDiModeChanged(TMessage& Message) {
    TCustomControl::CMBiDiModeChanged(Message);
    if (!FHeader) return;
    TLazyTreeColumns& Columns = FHeader->Columns();
    for (int I = 0; I < Columns.Count(); ++I) Columns[I]->ParentBiDiModeChanged();
    if (FOptions->AutoOptions().Contains(toAutoBidiColumnOrdering)) Columns.ResetPositionOrder(UseRightToLeftAlignment());
    UpdateEffectiveOffsetX();
    FHeader->Invalidate(NoColumn);
    Invalidate();
}

int TBaseLazyTree::NodeContentLeft(PLazyNode Node) {
    // toShowRoot adds one indent level; toFixedIndent replaces the level with exactly 1.
    int Level = int(GetNodeLevel(Node)) + (FOptions->PaintOptions().Contains(toShowRoot) ? 1 : 0);
    if (FOptions->PaintOptions().Contains(toFixedIndent)) Level = 1;
    // Example: origin 0, margin 4, indent 16 and level 2 + 1 give 52; a check image 13 wide moves
    // the start to 67.
    int X = MainColumnOrigin() + FMargin + int(FIndent) * Level;
    if (ShowsCheck(Node)) X += CheckImageSize() + 2;
    bool Ghosted = false;
    TImageList* List = FStateImages;
    // DoGetImageIndex may replace List, so the width is taken from the list it returns, and only
    // when the index is 0 or more.
    if (FStateImages && DoGetImageIndex(Node, ikState, -1, Ghosted, List) >= 0 && List) X += List->Width() + 2;
    List = FImages;
    if (FImages && DoGetImageIndex(Node, GetSelected(Node) ? ikSelected : ikNormal, -1, Ghosted, List) >= 0 && List)
        X += List->Width() + 2;
    return X;
}

TRect TBaseLazyTree::GetDisplayRect(PLazyNode Node, bool TextOnly) {
    // Uses the main column when columns are in use, and the whole row otherwise.
    return GetDisplayRect(Node, FHeader->UseColumns() ? FHeader->GetMainColumn() : NoColumn, TextOnly);
}

// Returns the node's rectangle in client coordinates, or an empty rectangle when the node has no
// visible row. The node is initialized first so that its height and states are settled. TextOnly
// narrows the rectangle to the text after the indent, check and images. Unclipped lets a wide text
// run past its cell.
TRect TBaseLazyTree::GetDisplayRect(PLazyNode Node, TColumnIndex Column, bool TextOnly, bool Unclipped,
                                    bool ApplyCellContentMargin) {
    TreeAssert(Node != nullptr, "Node must not be nil.");
    TreeAssert(Node != FRoot, "Node must not be the hidden root node.");
    if (!Node->States.Contains(vsInitialized) && !Node->States.Contains(vsDeleting)) InitializeNode(Node);
    const bool MainColumn = Column < 0 || Column == FHeader->GetMainColumn();
    int Indent = 0;
    // With toFixedIndent there is no indent, and the visibility checks are left to GetNodeTop.
    if (!FOptions->PaintOptions().Contains(toFixedIndent)) {
        for (PLazyNode Run = Node; Run != FRoot; Run = Run->Parent) {
            if (!Run->States.Contains(vsVisible) || !Run->Parent) return TRect{};
            if (Run->Parent != FRoot && !Run->Parent->States.Contains(vsExpanded)) return TRect{};
            // Each ancestor below the root adds one indent, and only the main column is indented.
            if (Run->Parent != FRoot && MainColumn) Indent += int(FIndent);
        }
    }
    const int Top = GetNodeTop(Node);
    if (Top < 0) return TRect{};
    // The row spans the wider of client and canvas, so a narrow canvas is still filled across the
    // window.
    TRect R{0, Top, std::max(ClientWidth(), RangeX()), Top + int(Node->NodeHeight)};
    TAlignment Alignment = CellDisplayAlignment(Column);
    const bool RightToLeft = CellRightToLeft(Column);
    if (Column >= 0 && FHeader->Columns().IsValidColumn(Column)) {
        // GetColumnBounds already returns client x, so only y is shifted. The right edge is pulled
        // in by one pixel so that the rectangle stays inside the column.
        FHeader->Columns().GetColumnBounds(Column, R.Left, R.Right);
        --R.Right;
        R.Top += FOffsetY;
        R.Bottom += FOffsetY;
    } else {
        OffsetRect(R, ScrollOriginX(), FOffsetY);
    }
    // Without TextOnly the caller gets the whole cell or row.
    if (!TextOnly) return R;

    int Offset = FMargin + Indent;
    if (MainColumn) {
        if (FOptions->PaintOptions().Contains(toShowRoot)) Offset += int(FIndent);
        if (ShowsCheck(Node)) Offset += CheckImageSize() + 2;
    }
    if (FStateImages && NodeShowsImage(Node, ikState, Column)) Offset += FStateImages->Width() + 2;
    if (FImages && NodeShowsImage(Node, ikNormal, Column)) Offset += GetNormalImageSize(Node).cx + 2;
    if (RightToLeft) R.Right -= Offset;
    else R.Left += Offset;

    const int TextWidth = QueryCellTextWidth(Node, Column);
    // The height is taken before the content-margin handler can shrink R, so that it can later cap
    // the text height.
    const int CellHeight = R.Bottom - R.Top;
    if (ApplyCellContentMargin) {
        TRect Content = R;
        // The cpmGetContentMargin call lets the handler shrink Content, and the shrunk rectangle
        // replaces R.
        DoBeforeCellPaint(Canvas(), Node, Column, cpmGetContentMargin, R, Content);
        R = Content;
    }
    // LeftWidth: how far a left-justified text reaches from the left edge.
    auto PlaceText = [&](int LeftWidth) {
        // Right-justified and centred text use the full TextWidth. Left-justified text ends
        // LeftWidth past the left edge.
        switch (Alignment) {
        case taRightJustify: R.Left = R.Right - TextWidth; break;
        case taCenter:
            R.Left = (R.Left + R.Right - TextWidth) / 2;
            R.Right = R.Left + TextWidth;
            break;
        default: R.Right = R.Left + LeftWidth; break;
        }
    };
    // Example: a rectangle 10 high with a font 16 high grows by (6 + 1) / 2 = 3 on each side, to
    // 16.
    if (Unclipped) {
        // A text wider than its cell starts at its reading edge and runs on past the cell.
        if (R.Right - R.Left < TextWidth - 1) Alignment = RightToLeft ? taRightJustify : taLeftJustify;
        // The font height comes from the canvas's current font and is capped at the original cell
        // height.
        TTextMetric Metric{};
        Canvas().GetTextMetrics(Metric);
        const int TextHeight = std::min(int(Metric.tmHeight), CellHeight);
        if (R.Bottom - R.Top < TextHeight) {
            const int Grow = (TextHeight - (R.Bottom - R.Top) + 1) / 2;
            R.Top -= Grow;
            R.Bottom += Grow;
        }
        PlaceText(TextWidth - 1);
    } else if (TextWidth < R.Right - R.Left) {
        // A clipped text that does not fit keeps the whole text area rather than being placed.
        PlaceText(TextWidth);
    }
    return R;
}

void TBaseLazyTree::GetTextInfo(PLazyNode, TColumnIndex, TFont& AFont, TRect& R, String& Text) {
    // Returns an empty rectangle, an empty text and the tree's font.
    R = TRect{};
    Text.clear();
    AFont.Assign(&Font());
}

// The hidden root's own row is not part of the canvas; the room asked for below the last row is.
int TBaseLazyTree::RangeY() { return int(FRoot->TotalHeight) + int(FBottomSpace) - int(FRoot->NodeHeight); }

void TBaseLazyTree::SetBottomSpace(Cardinal Value) {
    // The vertical range includes FBottomSpace, so the bars must follow any change.
    if (Value == FBottomSpace) return;
    FBottomSpace = Value;
    UpdateScrollBars(true);
}

int TBaseLazyTree::RangeX() {
    // With columns the range is the right edge of the last visible column in position order.
    if (FHeader->UseColumns()) return FHeader->Columns().TotalWidth();
    return GetVisibleContentWidth();
}

// Without columns the width is that of the content in the window, so that a
// large tree is not measured as a whole on every scroll.
int TBaseLazyTree::GetVisibleContentWidth() {
    // Only rows from the client's top down past Height() are measured, starting with the row at y
    // 0, which may be partly scrolled off.
    int NodeTop = 0;
    PLazyNode Run = GetNodeAt(0, 0, &NodeTop);
    int Width = 0;
    if (Run) {
        // The starting indent is taken from the first node's level; LevelDifference then moves it
        // as the walk steps between levels.
        int Offset = (int(GetNodeLevel(Run)) + (FOptions->PaintOptions().Contains(toShowRoot) ? 1 : 0)) * int(FIndent);
        // Room for the pictures is kept on every row once a list is there.
        if (FStateImages) Offset += FStateImages->Width() + 2;
        if (FImages) Offset += FImages->Width() + 2;
        // A check adds room only when check support is on and that node has a check type.
        const int CheckWidth = FOptions->MiscOptions().Contains(toCheckSupport) ? CheckImageSize() + 2 : 0;
        for (;;) {
            if (!Run->States.Contains(vsInitialized)) InitializeNode(Run);
            const int Check = Run->CheckType != ctNone ? CheckWidth : 0;
            Width = std::max(Width, Offset + Check + QueryCellTextWidth(Run, NoColumn) + QueryExtraCellWidth(Run, NoColumn));
            NodeTop += int(Run->NodeHeight);
            // NodeTop is in client coordinates, so the walk stops once a row ends below the
            // control's height.
            if (NodeTop > Height()) break;
            PLazyNode Next = GetNextVisible(Run, true);
            if (!Next) break;
            Offset += LevelDifference(Run, Next) * int(FIndent);
            Run = Next;
        }
    }
    // With no row shown the width is FMargin alone.
    return Width + FMargin;
}

// Whether anything changed is dropped here; use ApplyOffsets to learn it.
void TBaseLazyTree::SetOffsetXY(int X, int Y) { ApplyOffsets(TPoint{X, Y}); }

bool TBaseLazyTree::ApplyOffsets(TPoint Value) {
    // Both offsets stay between min(0, client - range) and 0. Example: RangeY 1000 and client 300
    // allow Y from -700 to 0, and content shorter than the client allows only 0.
    const int X = std::clamp(Value.X, std::min(0, ClientWidth() - RangeX()), 0);
    const int Y = std::clamp(Value.Y, std::min(0, ClientHeight() - RangeY()), 0);
    if (X == FOffsetX && Y == FOffsetY) return false;
    // Right to left a growing offset moves the content left.
    const int DeltaX = (X - FOffsetX) * (UseRightToLeftAlignment() ? -1 : 1), DeltaY = Y - FOffsetY;
    // The new offsets and the cached effective offset are stored before anything below runs, so
    // hints, bars, hot tracking and OnScroll all see the new position.
    FOffsetX = X;
    FOffsetY = Y;
    UpdateEffectiveOffsetX();
    // A hint belongs to what was under the mouse before.
    if (FStates.Contains(tsHint)) Application->CancelHint();
    UpdateScrollBars(true);
    // Another node may lie under a pointer that stood still.
    if (HandleAllocated()) {
        const TPoint P = ScreenToClient(GetCursorPos());
        if (PtInRect(ClientRect(), P)) TrackHotNode(P.X, P.Y);
    }
    // DeltaX and DeltaY are the movement after clamping, not the movement requested.
    DoScroll(DeltaX, DeltaY);
    if (HandleAllocated()) Perform(CM_UPDATE_FWSTYLE_SCROLLBARS);
    return true;
}

void TBaseLazyTree::UpdateScrollBars(bool DoRepaint) {
    // Skipped without a window and inside BeginUpdate/EndUpdate; the next call after the update
    // catches up.
    if (!HandleAllocated() || FUpdateCount > 0) return;
    // A tree that shrank keeps its last row at the bottom rather than showing empty space.
    FOffsetY = std::clamp(FOffsetY, std::min(0, ClientHeight() - RangeY()), 0);
    FOffsetX = std::clamp(FOffsetX, std::min(0, ClientWidth() - RangeX()), 0);
    UpdateEffectiveOffsetX();
    TScrollStyle Style = FScrollBarOptions->ScrollBars();
    const bool Always = FScrollBarOptions->AlwaysVisible();
    // The same Info serves both bars: fMask and the fields written below are set anew for each
    // bar.
    SCROLLINFO Info;
    // With AlwaysVisible, SIF_DISABLENOSCROLL shows a bar as disabled instead of hiding it.
    Info.fMask = SIF_ALL | (Always ? SIF_DISABLENOSCROLL : 0);
    if (Style == ssVertical || Style == ssBoth) {
        DoShowScrollBar(SB_VERT, ClientHeight() < RangeY() || Always);
        // nMax is range - 1 and nPage is the client size, so the thumb fills the track exactly
        // when the content fits.
        Info.nMax = std::max(0, RangeY() - 1);
        Info.nPage = Cardinal(std::max(0, ClientHeight()));
        // FOffsetY is 0 or negative, so its negation is the scrolled distance from the top.
        Info.nPos = -FOffsetY;
        SetScrollInfo(Handle(), SB_VERT, Info, DoRepaint);
    } else {
        DoShowScrollBar(SB_VERT, false);
    }
    if (Style == ssHorizontal || Style == ssBoth) {
        DoShowScrollBar(SB_HORZ, ClientWidth() < RangeX() || Always);
        Info.nMax = std::max(0, RangeX() - 1);
        Info.nPage = Cardinal(std::max(0, ClientWidth()));
        Info.nPos = FEffectiveOffsetX;
        SetScrollInfo(Handle(), SB_HORZ, Info, DoRepaint);
    } else {
        DoShowScrollBar(SB_HORZ, false);
    }
    if (DoRepaint) Invalidate();
    Perform(CM_UPDATE_FWSTYLE_SCROLLBARS);
}

void TBaseLazyTree::DoShowScrollBar(int Bar, bool Show) {
    // The bar is shown or hidden first, then OnShowScrollBar is told.
    ShowScrollBar(Handle(), Bar, Show);
    if (OnShowScrollBar) OnShowScrollBar(this, Bar, Show);
}

bool TBaseLazyTree::ScrollIntoView(PLazyNode Node, bool Center, bool Horizontally) {
    // Returns whether either offset changed, counting any scrolling that expanding the ancestors
    // caused.
    if (!Node || Node == FRoot) return false;
    // Expanding an ancestor may scroll already (toAutoScrollOnExpand): that counts as scrolling too.
    const int OldY = FOffsetY, OldX = FOffsetX;
    // Each collapsed ancestor is expanded so that the node gets a row.
    for (PLazyNode Run = Node->Parent; Run && Run != FRoot; Run = Run->Parent)
        if (!Run->States.Contains(vsExpanded)) ToggleNode(Run);
    int Top = GetNodeTop(Node);
    if (Top < 0) return false;
    int Height = int(Node->NodeHeight);
    int NewY = FOffsetY;
    // Example: client 300, row top 500 and height 20 give -(500 - 140) = -360 when centred.
    // Without centring the bottom 520 lies past 300, so NewY = 300 - 500 - 20 = -220. A row
    // already in view keeps FOffsetY.
    if (Center) NewY = -(Top - (ClientHeight() - Height) / 2);
    else if (Top + FOffsetY < 0) NewY = -Top;
    else if (Top + Height + FOffsetY > ClientHeight()) NewY = ClientHeight() - Top - Height;
    int NewX = FOffsetX;
    if (Horizontally) {
        TRect R = GetDisplayRect(Node, true);
        // A text left of the client is brought in by its overflow; one cut at the right moves left
        // by the overflow, but never so far that its left edge leaves the client.
        if (R.Left < 0) NewX -= R.Left;
        else if (R.Right > ClientWidth()) NewX -= std::min(R.Left, R.Right - ClientWidth());
    }
    SetOffsetXY(NewX, NewY);
    return OldY != FOffsetY || OldX != FOffsetX;
}

void TBaseLazyTree::InvalidateNode(PLazyNode Node) {
    // The whole row is invalidated without erasing the background. A hidden node gives an empty
    // rectangle and nothing happens.
    if (!HandleAllocated() || !Node || Node == FRoot || IsDestroying()) return;
    TRect R = GetDisplayRect(Node, NoColumn, false);
    if (R.Bottom > R.Top) InvalidateRect(Handle(), &R, false);
}

void TBaseLazyTree::InvalidateToBottom(PLazyNode Node) {
    if (!HandleAllocated() || IsDestroying()) return;
    // From the node's row to the client's bottom right; nodes below move when this node's height
    // changes.
    TRect R = Node && Node != FRoot ? GetDisplayRect(Node, NoColumn, false) : TRect{};
    if (R.Bottom <= R.Top) {
        // A node on its way out has no place any more: repaint everything.
        Invalidate();
        return;
    }
    R.Bottom = ClientHeight();
    R.Right = ClientWidth();
    InvalidateRect(Handle(), &R, false);
}

void TBaseLazyTree::Resize() {
    // FRoot is null until construction has built it.
    TCustomControl::Resize();
    if (!FRoot) return;  // sized during construction
    // Order matters: band width first, then spring and auto-size columns read it, then the offsets
    // are clamped to the new client size.
    RecomputeHeaderBand();
    FHeader->ShareWidthWithSpringColumns();
    if (FHeader->Options.Contains(hoAutoResize)) FHeader->Columns().FitAutoSizeColumn();
    SetOffsetXY(FOffsetX, FOffsetY);
    UpdateScrollBars(true);
}

void TBaseLazyTree::SetIndent(Cardinal Value) {
    // Indent, margin and text margin shift every row, so each of these setters repaints the whole
    // tree.
    if (FIndent == Value) return;
    FIndent = Value;
    InvalidateTree();
}

void TBaseLazyTree::SetMargin(int Value) {
    if (FMargin == Value) return;
    FMargin = Value;
    InvalidateTree();
}

void TBaseLazyTree::SetTextMargin(int Value) {
    if (FTextMargin == Value) return;
    FTextMargin = Value;
    InvalidateTree();
}

void TBaseLazyTree::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // Both border flags are cleared first. bsSingle then sets exactly one: a sunken edge with
    // Ctl3D, a plain border without it.
    Params.Style &= ~WS_BORDER;
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
        else Params.Style |= WS_BORDER;
    }
}

void TBaseLazyTree::CreateWnd() {
    // tsWindowCreating stays set while the window is built; TFinally clears it even if creation
    // throws.
    DoStateChange({tsWindowCreating});
    TFinally Done{[this] { DoStateChange({}, {tsWindowCreating}); }};
    TCustomControl::CreateWnd();
    RecomputeHeaderBand();
    // A height set before the window existed meets its limits now.
    if (FHeader->States.Contains(hsNeedScaling)) FHeader->ReapplyFixedAreaConstraints();
    FHeader->ShareWidthWithSpringColumns();  // the first width to follow from
    UpdateDropTarget();
    ThemeChanged();
    FLinePatternReady = false;  // an owner's pattern is asked for again
    UpdateScrollBars(false);
}

void TBaseLazyTree::ThemeChanged() {
    // tsUseThemes needs both active system themes and toThemeAware; losing it also drops the
    // explorer look.
    if (IsThemeActive() && FOptions->PaintOptions().Contains(toThemeAware)) DoStateChange({tsUseThemes});
    else DoStateChange({}, {tsUseThemes, tsUseExplorerTheme});
    ApplyExplorerTheme();
    InvalidateTree();
}

// The explorer look needs themes; the window's theme follows, which notifies the window again:
// the state is set first, so that notice finds nothing more to do.
void TBaseLazyTree::ApplyExplorerTheme() {
    if (!HandleAllocated()) return;
    const bool Wanted = FStates.Contains(tsUseThemes) && PlatformVersionAtLeast6 &&
                        FOptions->PaintOptions().Contains(toUseExplorerTheme);
    // Nothing is sent when the wanted look is already in place, which ends the notice loop
    // described above.
    if (Wanted == FStates.Contains(tsUseExplorerTheme)) return;
    if (Wanted) DoStateChange({tsUseExplorerTheme});
    else DoStateChange({}, {tsUseExplorerTheme});
    SetWindowTheme(this, Wanted ? S("explorer") : String(), String());
}

void TBaseLazyTree::ApplyBorder() {
    // Restyles the existing window without recreating it.
    if (!HandleAllocated()) return;
    TCreateParams Params;
    CreateParams(Params);
    // The scroll-bar bits are kept from the live window, since CreateParams knows nothing of which
    // bars are shown.
    SetWindowLong(Handle(), GWL_STYLE, LPARAM(Params.Style | (GetWindowLong(Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL))));
    SetWindowLong(Handle(), GWL_EXSTYLE, LPARAM(Params.ExStyle));
    // SWP_FRAMECHANGED makes the system recompute the non-client area, where the border and the
    // header band lie.
    SetWindowPos(Handle(), 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecomputeHeaderBand();  // as a new window would
    Invalidate();
}

void TBaseLazyTree::SetBorderStyle(TLTBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    ApplyBorder();
}

void TBaseLazyTree::SetCtl3D(bool Value) {
    if (FCtl3D == Value) return;
    FCtl3D = Value;
    ApplyBorder();
}

// The node whose row covers the client's top pixel row; it may be partly scrolled off.
PLazyNode TBaseLazyTree::TopNode() { return GetNodeAt(0, 0); }

// Returns nullptr when the tree ends above the client's last pixel row.
PLazyNode TBaseLazyTree::BottomNode() { return GetNodeAt(0, ClientHeight() - 1); }

// Expands ancestors and then aligns the node's top with the client top. ApplyOffsets may stop
// short near the end of the tree.
void TBaseLazyTree::SetTopNode(PLazyNode Node) {
    if (!Node || Node == FRoot) return;
    for (PLazyNode Run = Node->Parent; Run && Run != FRoot; Run = Run->Parent)
        if (!Run->States.Contains(vsExpanded)) ToggleNode(Run);
    int Top = GetNodeTop(Node);
    if (Top < 0) return;  // hidden: it has no row to scroll to
    SetOffsetXY(FOffsetX, -Top);
}

void TBaseLazyTree::SetBottomNode(PLazyNode Node) {
    if (!Node || Node == FRoot) return;
    for (PLazyNode Run = Node->Parent; Run && Run != FRoot; Run = Run->Parent)
        if (!Run->States.Contains(vsExpanded)) ToggleNode(Run);
    int Top = GetNodeTop(Node);
    if (Top < 0) return;
    // Example: client 300, top 500 and height 20 give offset 300 - 500 - 20 = -220, which puts the
    // row's bottom at the client's bottom.
    SetOffsetXY(FOffsetX, ClientHeight() - Top - int(Node->NodeHeight));
}

void TBaseLazyTree::DoScroll(int DeltaX, int DeltaY) {
    if (OnScroll) OnScroll(this, DeltaX, DeltaY);
}
