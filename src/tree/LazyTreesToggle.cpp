// Expanding, collapsing and sorting.

#include "tree/LazyTrees_p.h"
#include "tree/LazyTreesDraw.h"
#include "tree/LazyTreesString.h"

#include "framework/Forms.h"
#include "framework/Threads.h"
#include "framework/Windows.h"

#include <cmath>
#include <typeinfo>

bool TBaseLazyTree::DoExpanding(PLazyNode Node) {
    bool Allowed = true;
    if (OnExpanding) OnExpanding(this, Node, Allowed);
    return Allowed;
}

void TBaseLazyTree::DoExpanded(PLazyNode Node) {
    if (OnExpanded) OnExpanded(this, Node);
}

bool TBaseLazyTree::DoCollapsing(PLazyNode Node) {
    bool Allowed = true;
    if (OnCollapsing) OnCollapsing(this, Node, Allowed);
    return Allowed;
}

void TBaseLazyTree::DoCollapsed(PLazyNode Node) {
    if (OnCollapsed) OnCollapsed(this, Node);
    if (!FOptions->SelectionOptions().Contains(toAlwaysSelectNode)) return;
    PLazyNode First = GetFirstSelected();
    if (First && !GetFullyVisible(First)) {
        RemoveFromSelection(First);
        PLazyNode Parent = GetVisibleParent(First);
        if (Parent && Parent != FRoot) AddToSelection(Parent);
    }
    if (FSelectionCount == 0) EnsureNodeSelected();
}

void TBaseLazyTree::SetAnimationDuration(Cardinal Value) {
    if (Value == FAnimationDuration) return;
    FAnimationDuration = Value;
    TLTAnimationOptions Options = FOptions->AnimationOptions();
    if (Value) Options.Include(toAnimatedToggle);
    else Options.Exclude(toAnimatedToggle);
    FOptions->SetAnimationOptions(Options);
}

void TBaseLazyTree::RunAnimation(int Steps, int Duration, const TLTAnimationCallback& Callback, void* Data) {
    if (FStates.Contains(tsInAnimation) || Duration == 0) return;
    DoStateChange({tsInAnimation});
    TFinally Done{[this] { DoStateChange({}, {tsCancelHintAnimation, tsInAnimation}); }};
    int StepSize = std::max(1, int(std::lround(double(Steps) / Duration)));
    int StepCount = Steps / StepSize;
    int Step = 0;
    int Remaining = Duration;
    auto Terminating = [] { return Application->Terminated(); };
    while (StepCount > 0 && Remaining > 0 && !Terminating()) {
        Cardinal Start = GetTickCount();
        Cardinal Due = Start + Cardinal(Remaining / StepCount);
        if (!Callback(Step, StepSize, Data)) break;
        while (int(GetTickCount() - Due) < 0) {}  // the step is due at a fixed time
        int Spent = int(GetTickCount() - Start);
        if (Spent > Remaining) {
            Remaining = 0;
            StepCount = 0;
        } else {
            Remaining -= Spent;
            --StepCount;
        }
        while (StepCount > 0 && Remaining / StepCount < 1) {
            ++StepSize;
            StepCount = Remaining / StepSize;
        }
        Step = Steps - StepCount;
    }
    if (!Terminating()) Callback(0, 0, Data);
}

void TBaseLazyTree::ToggleNode(PLazyNode Node) {
    TreeAssert(Node != nullptr, "Node must not be nil.");
    if (Node->States.Contains(vsToggling) || Node->States.Contains(vsDeleting)) return;
    StopCacheValidation();
    bool WasToggling = FStates.Contains(tsToggling);
    DoStateChange({tsToggling});
    Node->States.Include(vsToggling);
    const auto Done = [&] {
        Node->States.Exclude(vsToggling);
        if (!WasToggling) DoStateChange({}, {tsToggling});
    };
    // A full expansion toggles every node: a try block costs nothing on the
    // way through, where a guard object asks for the pending exceptions twice.
    try {
        ToggleNodeUnguarded(Node);
    } catch (...) {
        try {
            Done();
        } catch (...) {
        }
        throw;
    }
    Done();
}

// What a toggle did, for the scrolling after it: whether it was allowed and expanded the node, the height its
// children showed or hid, and (after an expansion) the node's place before it and whether the node with its
// children fits the window. (Whether the children fit below the node decides only the animation, which
// measures it on the window as it stands.)
struct TBaseLazyTree::TToggleOutcome {
    bool Allowed = false;
    bool Expanded = false;
    Int64 Change = 0;
    TRect NodeRect;
    bool FitsWithChildren = false;
};

void TBaseLazyTree::CollapseForToggle(PLazyNode Node, TLTAutoOptions Auto, bool Animated, TToggleOutcome& Out) {
    Out.Allowed = DoCollapsing(Node);
    if (!Out.Allowed) return;
    Out.Change = Int64(GetNodeHeight(Node)) - Int64(Node->TotalHeight);
    if (FUpdateCount == 0 && Animated && !FStates.Contains(tsCollapsing)) AnimateToggle(Node, false, int(-Out.Change));
    // The node keeps only its own row; the change is what its children showed.
    AddToTotalHeight(Node, GetEffectivelyFiltered(Node) ? 0 : Node->NodeHeight, false);
    if (GetFullyVisible(Node)) FVisibleCount -= CountShownChildren(Node);
    Node->States.Exclude(vsExpanded);
    DoCollapsed(Node);
    if (Auto.Contains(toAutoFreeOnCollapse) && Node->ChildCount > 0) {
        DeleteChildren(Node, false);
        Node->States.Include(vsHasChildren);
    }
}

// The height the visible children of a node show. With fixed heights the library's own classes measure a row
// by marking it (Marking), and the rows the children show are counted (Shown) in the same pass; no handler
// runs in it.
Int64 TBaseLazyTree::MeasureChildrenForExpand(PLazyNode Node, bool& Marking, Cardinal& Shown) {
    // Fetched once: fetching fits the back buffer to the window.
    TCanvas& Target = Canvas();
    Marking = !FOptions->MiscOptions().Contains(toVariableNodeHeight) && HasLibraryEventOperations();
    Int64 Change = 0;
    if (Marking) {
        const bool ShowFiltered = FOptions->PaintOptions().Contains(toShowFilteredNodes);
        for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling)
            if (Run->States.Contains(vsVisible)) {
                Run->States.Include(vsHeightMeasured);
                Change += Run->TotalHeight;
                if (Run->States.Contains(vsExpanded)) Shown += CountShownChildren(Run);
                if (ShowFiltered || !Run->States.Contains(vsFiltered)) ++Shown;
            }
    } else {
        for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling)
            if (Run->States.Contains(vsVisible)) {
                MeasureItemHeight(&Target, Run);
                Change += Run->TotalHeight;
            }
    }
    return Change;
}

void TBaseLazyTree::ExpandForToggle(PLazyNode Node, TLTAutoOptions Auto, bool Animated, TToggleOutcome& Out) {
    Out.Allowed = DoExpanding(Node);
    if (!Out.Allowed) return;
    if (!Node->States.Contains(vsInitialized)) InitializeNode(Node);
    if (Node->States.Contains(vsHasChildren) && Node->ChildCount == 0) InitializeChildren(Node);
    if (Node->ChildCount == 0 || Node->States.Contains(vsExpanded)) return;
    bool Marking = false;
    Cardinal Shown = 0;
    Out.Change = MeasureChildrenForExpand(Node, Marking, Shown);
    // Until a handler may run (the display rectangle, the animation, sorting) the count made above still holds.
    bool ShownHolds = Marking && FUpdateCount > 0;
    if (HandleAllocated() && GetFullyVisible(Node) && !GetEffectivelyFiltered(Node)) {
        ShownHolds = false;
        Out.NodeRect = GetDisplayRect(Node, NoColumn, false);
        Out.FitsWithChildren = (Out.NodeRect.Bottom - Out.NodeRect.Top) + Out.Change <= ClientHeight();
    }
    if (FUpdateCount == 0) {
        if (Out.NodeRect.Top < ClientHeight() && Animated && !FStates.Contains(tsExpanding) &&
            !FStates.Contains(tsPainting))
            AnimateToggle(Node, true, int(Out.Change));
        if (Auto.Contains(toAutoSort)) Sort(Node, FHeader->SortColumn, FHeader->SortDirection, false);
    }
    Node->States.Include(vsExpanded);
    AddToTotalHeight(Node, Out.Change, true);
    if (GetFullyVisible(Node)) FVisibleCount += ShownHolds ? Shown : CountShownChildren(Node);
    DoExpanded(Node);
    Out.Expanded = true;
}

// Where the view goes after a toggle that changed the rows shown.
void TBaseLazyTree::ScrollAfterToggle(PLazyNode Node, TLTAutoOptions Auto, bool ChildrenAbove,
                                      const TToggleOutcome& Out) {
    if (Out.Expanded && Auto.Contains(toAutoScrollOnExpand) && !ChildrenAbove) {
        // The children come into view: all of them when the node fits with them, else from the node on.
        if (Out.FitsWithChildren) ScrollIntoView(GetLastVisible(Node, true), false, false);
        else SetTopNode(Node);
    } else if (Out.Expanded && Auto.Contains(toAutoScrollOnExpand)) {
        // Above the node: it keeps its place when its children fit above it, else as much of them as
        // fits shows with the node at the bottom, or they start at the top when the node was not shown.
        if (Out.FitsWithChildren) SetOffsetXY(FOffsetX, FOffsetY - int(Out.Change));
        else if (Out.NodeRect.Bottom > 0 && Out.NodeRect.Top < ClientHeight()) SetBottomNode(Node);
        else SetTopNode(GetFirstVisibleChild(Node));
    } else if (ChildrenAbove) {
        // The rows above the node came or went: the node stays where it was.
        SetOffsetXY(FOffsetX, FOffsetY - int(Out.Change));
    }
}

void TBaseLazyTree::ToggleNodeUnguarded(PLazyNode Node) {
    // Read before the handlers run, which may change them.
    const TLTAutoOptions Auto = FOptions->AutoOptions();
    const bool Animated = FOptions->AnimationOptions().Contains(toAnimatedToggle);
    const bool ChildrenAbove = FOptions->PaintOptions().Contains(toChildrenAbove);
    TToggleOutcome Out;
    if (Node->States.Contains(vsExpanded)) CollapseForToggle(Node, Auto, Animated, Out);
    else ExpandForToggle(Node, Auto, Animated, Out);
    if (!Out.Allowed) return;
    InvalidatePositionCache();
    if (FUpdateCount > 0) return;
    RevalidatePositionCache();
    if (Out.Change == 0 && Node->ChildCount == 0) {
        // Nothing came or went below it: the node alone shows its new button.
        InvalidateNode(Node);
        return;
    }
    UpdateScrollBars(true);
    if (FStates.Contains(tsExpanding) || FStates.Contains(tsPainting) || !HandleAllocated()) {
        InvalidateToBottom(Node);
        return;
    }
    ScrollAfterToggle(Node, Auto, ChildrenAbove, Out);
    InvalidateTree();
}

// ---------------------------------------------------------------------------
// The toggle animation: the part of the window beside the node's row scrolls
// step by step, so that the children seem to slide out or in.
// ---------------------------------------------------------------------------

namespace {

using TToggleData = TBaseLazyTree::TToggleAnimationData;

// What a toggle's animation reads of the window and the node, in client pixels.
struct TToggleScene {
    bool Expanding;
    bool Advanced;
    bool AutoScroll;
    int Width, Height;
    int NodeTop, NodeBottom, NodeHeight;
    // The content's height before the toggle, and how far the view is scrolled down.
    int Content;
    int ScrolledDown;
    int ChildrenHeight;
};

// The bands that scroll and how far each of them goes.
struct TToggleBands {
    TToggleData Data;
    int Distance1 = 0, Distance2 = 0;
};

// The window's full width between two rows, cut to the client area.
TRect Band(const TToggleScene& S, int Top, int Bottom) {
    return TRect{0, std::max(Top, 0), S.Width, std::min(Bottom, S.Height)};
}

// Children below their node, going away.
void PlanCollapseBelow(const TToggleScene& S, TToggleBands& B) {
    const int EndAfter = S.Content - S.ChildrenHeight - S.ScrolledDown;  // the content's bottom afterwards
    if (S.Advanced && S.ScrolledDown != 0 && S.Content > S.Height && EndAfter < S.Height) {
        // The rows above come down into the room that opens at the bottom.
        B.Data.R1 = Band(S, 0, S.NodeBottom);
        B.Data.Mode1 = TToggleData::tsmDown;
        B.Distance1 = std::min(S.ScrolledDown, S.Height - EndAfter);
    } else {
        B.Data.R1 = Band(S, S.NodeBottom, S.Height);
        B.Data.Mode1 = TToggleData::tsmUp;
        B.Distance1 = std::min(S.ChildrenHeight, B.Data.R1.Bottom - B.Data.R1.Top + 1);
    }
}

// Children below their node, coming in.
void PlanExpandBelow(const TToggleScene& S, TToggleBands& B) {
    const bool Fits = S.NodeHeight + S.ChildrenHeight <= S.Height;
    const bool FitBelow = S.NodeBottom + S.ChildrenHeight <= S.Height;
    if (S.AutoScroll && S.Advanced && S.NodeTop >= 1 && !(Fits && FitBelow)) {
        // The node travels up to make room while the rows below it go down.
        B.Data.R1 = Band(S, 0, S.NodeBottom + 1);
        B.Data.Mode1 = TToggleData::tsmUp;
        B.Distance1 = std::min(S.ChildrenHeight - (S.Height - S.NodeBottom), S.NodeTop + 1);
        B.Data.R2 = Band(S, S.NodeBottom + 1, S.Height);
        B.Data.Mode2 = TToggleData::tsmDown;
        B.Distance2 = B.Data.R2.Bottom - B.Data.R2.Top;
    } else {
        B.Data.R1 = Band(S, S.NodeBottom, S.Height);
        B.Data.Mode1 = TToggleData::tsmDown;
        B.Distance1 = std::min(S.ChildrenHeight, B.Data.R1.Bottom - B.Data.R1.Top);
    }
}

// Children above their node, going away; nothing moves when the node is below the window.
void PlanCollapseAbove(const TToggleScene& S, TToggleBands& B) {
    if (S.NodeTop >= S.Height) return;
    if (S.Advanced && S.ScrolledDown < S.ChildrenHeight) {
        B.Data.R1 = Band(S, S.NodeTop - S.ChildrenHeight, S.Height);
        B.Data.Mode1 = TToggleData::tsmUp;
        B.Distance1 = S.ChildrenHeight - S.ScrolledDown;
    } else {
        B.Data.R1 = Band(S, 0, S.NodeTop);
        B.Data.Mode1 = TToggleData::tsmDown;
        B.Distance1 = std::min(S.ChildrenHeight, S.NodeTop + 1);
    }
}

// How far the two bands go when children above their node come in and the view may scroll for them.
void PlanExpandAboveDistances(const TToggleScene& S, TToggleBands& B) {
    const bool Fits = S.NodeHeight + S.ChildrenHeight <= S.Height;
    const bool Overflows = S.Content + S.ChildrenHeight > S.Height;
    if (!S.AutoScroll) {
        const int Overflow = S.Content + S.ChildrenHeight - S.Height;
        B.Distance1 = S.ChildrenHeight + S.ScrolledDown - std::max(Overflow, 0);
        B.Distance2 = Overflow > 0 ? std::min(Overflow, S.NodeTop) : 0;
        return;
    }
    if (Fits && S.NodeBottom <= S.Height && Overflows)
        B.Distance1 = S.ChildrenHeight >= S.NodeTop ? S.ChildrenHeight - S.NodeTop : S.Height - S.Content;
    else if (Overflows)
        B.Distance1 = S.Height - S.NodeTop - S.NodeHeight;
    else
        B.Distance1 = S.ChildrenHeight;
    if (!Overflows) B.Distance2 = 0;
    else if (B.Distance1 < 1) {
        B.Distance1 = 0;
        B.Distance2 = std::min(S.ChildrenHeight, S.Height);
    } else {
        B.Distance2 = std::min(S.NodeTop, S.ChildrenHeight - B.Distance1);
    }
}

// Children above their node, coming in.
void PlanExpandAbove(const TToggleScene& S, TToggleBands& B) {
    const bool Fits = S.NodeHeight + S.ChildrenHeight <= S.Height;
    const bool HighContent = S.Content >= S.Height;
    const bool FitAbove = S.NodeTop - S.ChildrenHeight >= 0;
    const bool BottomInside = S.NodeBottom <= S.Height;
    if (!S.Advanced || (Fits && HighContent && ((FitAbove && BottomInside) || !S.AutoScroll))) {
        B.Data.R1 = Band(S, 0, S.NodeTop);
        B.Data.Mode1 = TToggleData::tsmUp;
        B.Distance1 = std::min(S.ChildrenHeight, S.NodeTop);
        return;
    }
    B.Data.R1 = Band(S, S.NodeTop, S.Height);
    B.Data.Mode1 = TToggleData::tsmDown;
    B.Data.R2 = Band(S, 0, S.NodeTop);
    B.Data.Mode2 = TToggleData::tsmUp;
    PlanExpandAboveDistances(S, B);
}

// A band that goes nowhere or has no height stands still; the band that moves further leads, and the
// other follows in proportion.
void SettleBands(TToggleBands& B) {
    if (B.Distance1 <= 0 || B.Data.R1.Top >= B.Data.R1.Bottom) B.Data.Mode1 = TToggleData::tsmNone;
    if (B.Distance2 <= 0 || B.Data.R2.Top >= B.Data.R2.Bottom) B.Data.Mode2 = TToggleData::tsmNone;
    if (B.Data.Mode1 == TToggleData::tsmNone) B.Distance1 = 0;
    if (B.Data.Mode2 == TToggleData::tsmNone) B.Distance2 = 0;
    if (B.Distance1 > 0 && B.Distance2 > 0) {
        if (B.Distance2 > B.Distance1) {
            std::swap(B.Data.R1, B.Data.R2);
            std::swap(B.Data.Mode1, B.Data.Mode2);
            std::swap(B.Distance1, B.Distance2);
        }
        B.Data.ScaleFactor = double(B.Distance2) / B.Distance1;
    }
}

}  // namespace

void TBaseLazyTree::AnimateToggle(PLazyNode Node, bool Expanding, int ChildrenHeight) {
    if (!HandleAllocated() || !IsWindowVisible(Handle()) || ChildrenHeight <= 0 || !GetFullyVisible(Node)) return;
    const TRect NodeRect = GetDisplayRect(Node, NoColumn, false);
    const TToggleScene Scene{Expanding,
                             FOptions->AnimationOptions().Contains(toAdvancedAnimatedToggle),
                             FOptions->AutoOptions().Contains(toAutoScrollOnExpand),
                             ClientWidth(),
                             ClientHeight(),
                             NodeRect.Top,
                             NodeRect.Bottom,
                             NodeRect.Bottom - NodeRect.Top,
                             RangeY(),
                             -FOffsetY,
                             ChildrenHeight};
    TToggleBands Bands;
    Bands.Data.Brush = FColors->BackGroundColor();
    if (!FOptions->PaintOptions().Contains(toChildrenAbove))
        (Expanding ? PlanExpandBelow : PlanCollapseBelow)(Scene, Bands);
    else
        (Expanding ? PlanExpandAbove : PlanCollapseAbove)(Scene, Bands);
    SettleBands(Bands);
    const int Steps = Bands.Distance1 > 0 ? Bands.Distance1 : Bands.Distance2;
    if (Steps <= 0) return;
    if (FStates.Contains(tsHint)) Application->CancelHint();
    // The window shows what it is to show before its pixels move.
    UpdateWindow(Handle());
    TToggleData& Data = Bands.Data;
    RunAnimation(Steps, int(FAnimationDuration),
                 [this, &Data](int Step, int StepSize, void*) { return ToggleAnimationStep(Step, StepSize, Data); },
                 &Data);
}

bool TBaseLazyTree::ToggleAnimationStep(int Step, int StepSize, TToggleAnimationData& Data) {
    using TData = TToggleAnimationData;
    if (StepSize <= 0) return true;
    int Step2 = 0;
    if (Data.Mode1 != TData::tsmNone) {
        ScrollBand(Data.R1, Data.Mode1, StepSize);
        if (Data.Mode2 != TData::tsmNone && Data.ScaleFactor > 0) {
            Step2 = int(std::lround((StepSize + Data.MissedSteps) * Data.ScaleFactor));
            Data.MissedSteps = StepSize * Data.ScaleFactor + Data.MissedSteps - Step2;
        }
    } else {
        Step2 = StepSize;
    }
    if (Data.Mode2 != TData::tsmNone && Step2 > 0) ScrollBand(Data.R2, Data.Mode2, Step2);
    // What the first step uncovers takes the ground; later steps carry it along.
    if (Step == 0) {
        if (Data.Mode1 != TData::tsmNone) FillUncoveredBand(Data.R1, Data.Mode1, StepSize, Data.Brush);
        if (Data.Mode2 != TData::tsmNone && Step2 > 0) FillUncoveredBand(Data.R2, Data.Mode2, Step2, Data.Brush);
    }
    PresentWindow(Handle());
    return true;
}

void TBaseLazyTree::ScrollBand(const TRect& R, TToggleAnimationData::TScrollMode Mode, int Distance) {
    const int Height = R.Bottom - R.Top;
    if (Distance <= 0 || Distance >= Height || Mode == TToggleAnimationData::tsmNone) return;
    TCanvas& C = Canvas();
    if (Mode == TToggleAnimationData::tsmUp)
        C.CopyRect(TRect{R.Left, R.Top, R.Right, R.Bottom - Distance}, C,
                   TRect{R.Left, R.Top + Distance, R.Right, R.Bottom});
    else
        C.CopyRect(TRect{R.Left, R.Top + Distance, R.Right, R.Bottom}, C,
                   TRect{R.Left, R.Top, R.Right, R.Bottom - Distance});
}

void TBaseLazyTree::FillUncoveredBand(const TRect& R, TToggleAnimationData::TScrollMode Mode, int Distance,
                                      TColor Brush) {
    TRect Band = R;
    if (Mode == TToggleAnimationData::tsmUp) Band.Top = std::max(R.Top, R.Bottom - Distance - 1);
    else Band.Bottom = std::min(R.Bottom, R.Top + Distance + 1);
    TCanvas& C = Canvas();
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Brush);
    C.FillRect(Band);
    if (!FHeader->UseColumns()) return;
    // Columns with a colour of their own show it.
    const TLazyTreeColumns& Columns = FHeader->Columns();
    for (TColumnIndex Index = Columns.GetFirstVisibleColumn(); Index >= 0; Index = Columns.GetNextVisibleColumn(Index)) {
        const TLazyTreeColumn* Column = Columns[Index];
        if (Column->Options().Contains(coParentColor)) continue;
        C.Brush().SetColor(Column->Color());
        C.FillRect(TRect{std::max(Band.Left, Column->Left()), Band.Top,
                         std::min(Band.Right, Column->Left() + Column->Width()), Band.Bottom});
    }
}

void TBaseLazyTree::SetExpanded(PLazyNode Node, bool Value) {
    if (Node && Node != FRoot && Value != Node->States.Contains(vsExpanded)) ToggleNode(Node);
}

inline bool TBaseLazyTree::ToggleWouldShowNothing(PLazyNode Node) const {
    // A toggle of an initialised node without children inside an update, with
    // the cache already stopped and invalid, only fires OnStateChange and
    // OnExpanding, and ends with every state as it was: a million leaves of a
    // full expansion need not pass it when no one listens.
    constexpr TLazyNodeStates Busy{vsHasChildren, vsToggling, vsDeleting};
    return Node->ChildCount == 0 && Node->States.Contains(vsInitialized) && (Node->States * Busy).Empty() &&
           !OnExpanding && !OnStateChange && FUpdateCount > 0 && FStates.Contains(tsValidationNeeded) &&
           CacheValidationStopped();
}

void TBaseLazyTree::FullExpand(PLazyNode Node) {
    if (FRoot->TotalCount < 2) return;
    DoStateChange({tsExpanding});
    StartOperation(okExpand);
    BeginUpdate();
    TFinally Done{[this] {
        EndOperation(okExpand);
        EndUpdate();
        DoStateChange({}, {tsExpanding});
    }};
    PLazyNode Stop = nullptr;
    PLazyNode Run;
    if (Node) {
        if (!Node->States.Contains(vsInitialized)) InitializeNode(Node);
        PLazyNode Up = Node;
        while (Up != FRoot && !Up->NextSibling) Up = Up->Parent;
        Stop = Up == FRoot ? nullptr : Up->NextSibling;
        Run = Node;
    } else {
        Run = GetFirst();
    }
    if (!HasLibraryEventOperations()) {
        while (Run && Run != Stop && !OperationCanceled()) {
            if (!Run->States.Contains(vsExpanded)) ToggleNode(Run);
            Run = GetNext(Run);
        }
        return;
    }
    // The library's own classes keep InitializeNode as it is, so the step to
    // the next node (GetNext in tree order) is taken here, with a direct call
    // for the initialisation: it runs once per node.
    while (Run && Run != Stop && !OperationCanceled()) {
        if (!Run->States.Contains(vsExpanded) && !ToggleWouldShowNothing(Run)) ToggleNode(Run);
        if (Run->States.Contains(vsHasChildren) && Run->ChildCount == 0) InitializeChildren(Run);
        PLazyNode Next = Run->FirstChild;
        if (!Next) {
            while (Run != FRoot && !Run->NextSibling) Run = Run->Parent;
            Next = Run == FRoot ? nullptr : Run->NextSibling;
        }
        // InitializeNode as the library has it.
        if (Next && !Next->States.Contains(vsInitialized))
            WithInitializingMark(Next, [&] { InitializeNodeUnguarded(Next); });
        Run = Next;
    }
}

bool TBaseLazyTree::HasLibraryEventOperations() const {
    // The library's own classes keep DoExpanding, DoStateChange and
    // DoCompareNodes as they are.
    const std::type_info& Type = typeid(*this);
    return Type == typeid(TBaseLazyTree) || Type == typeid(TLazyStringTree) || Type == typeid(TLazyDrawTree) ||
           Type == typeid(TCustomLazyStringTree) || Type == typeid(TCustomLazyDrawTree);
}

void TBaseLazyTree::FullCollapse(PLazyNode Node) {
    if (FRoot->TotalCount < 2) return;
    if (Node == FRoot) Node = nullptr;
    DoStateChange({tsCollapsing});
    BeginUpdate();
    TFinally Done{[this] {
        EndUpdate();
        DoStateChange({}, {tsCollapsing});
    }};
    PLazyNode Run = GetLastVisibleNoInit(Node, true);
    while (Run && Run != Node) {
        if (Run->States.Contains(vsExpanded) && Run->States.Contains(vsHasChildren)) ToggleNode(Run);
        Run = GetPreviousNoInit(Run, true);
    }
    if (Node && Node->States.Contains(vsExpanded) && Node->States.Contains(vsHasChildren)) ToggleNode(Node);
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

int TBaseLazyTree::DoCompareNodes(PLazyNode Node1, PLazyNode Node2, TColumnIndex Column) {
    int Result = 0;
    if (OnCompareNodes) OnCompareNodes(this, Node1, Node2, Column, Result);
    return Result;
}

bool TBaseLazyTree::HasComparison() const {
    // The library's own classes compare through the handler alone. A
    // descendant may compare in its own DoCompareNodes, which cannot be seen
    // from here: its nodes go through the merge, which asks it.
    return bool(OnCompareNodes) || !HasLibraryEventOperations();
}

bool TBaseLazyTree::AutoSortWanted() const {
    return FOptions->AutoOptions().Contains(toAutoSort) && FHeader->SortColumn > -2;
}

void TBaseLazyTree::SortChildrenList(PLazyNode Node, TColumnIndex Column, TSortDirection Direction) {
    // A stable merge sort into a separate list, installed only when every
    // comparison returned: a raising handler leaves the siblings as they were.
    TNodeArray Items;
    Items.reserve(Node->ChildCount);
    for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) Items.push_back(Run);
    TNodeArray Buffer(Items.size());
    auto Compare = [&](PLazyNode A, PLazyNode B) { return OperationCanceled() ? 0 : DoCompareNodes(A, B, Column); };
    for (std::size_t Width = 1; Width < Items.size(); Width *= 2) {
        for (std::size_t Lo = 0; Lo < Items.size(); Lo += 2 * Width) {
            std::size_t Mid = std::min(Lo + Width, Items.size()), Hi = std::min(Lo + 2 * Width, Items.size());
            std::size_t L = Lo, R = Mid, Out = Lo;
            while (L < Mid && R < Hi) {
                int C = Compare(Items[L], Items[R]);
                bool TakeRight = Direction == sdAscending ? C > 0 : C < 0;
                Buffer[Out++] = TakeRight ? Items[R++] : Items[L++];
            }
            while (L < Mid) Buffer[Out++] = Items[L++];
            while (R < Hi) Buffer[Out++] = Items[R++];
        }
        Items.swap(Buffer);
    }
    PLazyNode Previous = nullptr;
    Cardinal Index = 0;
    for (PLazyNode Item : Items) {
        Item->PrevSibling = Previous;
        Item->NextSibling = nullptr;
        Item->Index = Index++;
        if (Previous) Previous->NextSibling = Item;
        else Node->FirstChild = Item;
        Previous = Item;
    }
    Node->LastChild = Previous;
}

void TBaseLazyTree::Sort(PLazyNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit) {
    SortChildren(Node ? Node : FRoot, Column, Direction, DoInit, nullptr);
}

// Sort's work. With AutoSort (a tree's sort by the library's own classes) the
// children are initialised in one pass that also finds those to descend into
// (no child with AutoSort but expanded ones); the answer is true when nothing
// is left for the caller: no handler may have run and no child is to be
// descended into.
bool TBaseLazyTree::SortChildren(PLazyNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit,
                                 const bool* AutoSort) {
    StopCacheValidation();
    bool Quiet = true;
    if (FStates.Contains(tsEditPending)) {
        Quiet = false;
        StopTimer(2);
        DoStateChange({}, {tsEditPending});
    }
    if (FStates.Contains(tsEditing)) {
        Quiet = false;
        if (!EndEditNode()) return false;
    }
    if (!Node->States.Contains(vsHasChildren)) return false;
    bool Descend = false;
    if (DoInit) {
        if (Node->ChildCount == 0) {
            Quiet = false;
            InitializeChildren(Node);
        }
        if (!AutoSort) {
            Quiet = false;
            ValidateChildren(Node, false);
        } else {
            for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) {
                if (!Run->States.Contains(vsInitialized)) {
                    Quiet = false;
                    InitializeNode(Run);
                } else if (!*AutoSort || Run->States.Contains(vsExpanded)) {
                    Descend = true;
                }
            }
        }
    }
    if (Node->ChildCount > 1) {
        if (OnStartOperation || OnEndOperation) Quiet = false;
        StartOperation(okSortNode);
        TFinally End{[&] { EndOperation(okSortNode); }};
        // Without any comparison every order stays: the merge is left out.
        if (HasComparison()) {
            Quiet = false;
            SortChildrenList(Node, Column, Direction);
            InvalidatePositionCache();
        }
    }
    if (FUpdateCount == 0) {
        Quiet = false;
        RevalidatePositionCache();
        InvalidateTree();
    }
    return Quiet && !Descend;
}

void TBaseLazyTree::SortTree(TColumnIndex Column, TSortDirection Direction, bool DoInit) {
    if (FRoot->TotalCount <= 2) return;
    {
        ++FUpdateCount;
        TFinally Restore{[this] { --FUpdateCount; }};
        if (Column > -2) {
            bool AutoSort = FOptions->AutoOptions().Contains(toAutoSort);
            StartOperation(okSortTree);
            TFinally End{[&] { EndOperation(okSortTree); }};
            // The library's own classes keep Sort as it is: its work is done
            // here with one pass over the children that both initialises
            // them and finds those to descend into.
            const bool OwnSort = DoInit && HasLibraryEventOperations();
            // Called directly rather than through a function object: it runs once per node.
            const auto SortLevel = [&](const auto& Self, PLazyNode Node) -> void {
                if (OwnSort) {
                    // Whether the loop below would find nothing to do: no
                    // handler ran, and no child is to be descended into.
                    if (SortChildren(Node, Column, Direction, true, &AutoSort)) return;
                } else {
                    Sort(Node, Column, Direction, DoInit);
                }
                for (PLazyNode Run = Node->FirstChild; Run && !OperationCanceled(); Run = Run->NextSibling) {
                    if (DoInit && !Run->States.Contains(vsInitialized)) InitializeNode(Run);
                    if (Run->States.Contains(vsInitialized) && (!AutoSort || Run->States.Contains(vsExpanded)))
                        Self(Self, Run);
                }
            };
            SortLevel(SortLevel, FRoot);
        }
        InvalidatePositionCache();
    }
    if (FUpdateCount == 0) {
        RevalidatePositionCache();
        InvalidateTree();
    }
}
