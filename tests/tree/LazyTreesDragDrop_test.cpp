/*
 * Checks drag and drop between lazy string trees. It starts with the drop effect a tree suggests
 * and the drop mode it picks for a hit, both asked of a bare tree. It then runs OLE drags and
 * framework drags between the two trees TwoTrees puts on a shown form. A scripted drag is queued
 * with SimulateDrag before BeginDrag(true), which plays the queued moves, releases or escapes over
 * tree B. Results are read back through Shape and Find, which use the int each node keeps in its
 * data. The last tests check that a descendant's loop, manager and repaint hooks and an
 * application's own manager are used.
 */
#include "tree/LazyTrees.ClipboardFormats.h"
#include "tree/TreeCheck.h"

#include "framework/DataTransfer.h"
#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/Simulate.h"

#include <functional>
#include <map>
#include <string>

using treetest::ExpectConsistent;

namespace {

// Two string trees side by side on a shown form, texts kept in their nodes'
// data; B takes drops of the tree's own format.
struct TwoTrees {
    // Make: the trees of a descendant class (nil: plain string trees).
    explicit TwoTrees(const std::function<TLazyStringTree*(TComponent*)>& Make = nullptr) {
        // 420 pixels hold both 200-wide trees, one at x 0 and one at x 210.
        form.SetBounds(50, 50, 420, 200);
        for (int I = 0; I < 2; ++I) {
            // Make lets a test put a subclass in place of the plain tree; either way the form is
            // the owner.
            auto* T = Make ? Make(&form) : new TLazyStringTree(&form);
            T->SetParent(&form);
            T->SetBounds(I * 210, 0, 200, 180);
            // Each node's data is one int; OnGetText shows it, and Shape and Find read it back.
            T->SetNodeDataSize(int(sizeof(int)));
            // With the tree's own clipboard format and toAcceptOLEDrop, a drop carries nodes
            // between the trees; the scripted copy test expects exactly TreeDataFormat() in the
            // dropped formats.
            T->ClipboardFormats().Add(u"Lazy Tree Data");
            T->TreeOptions().SetMiscOptions({toAcceptOLEDrop});
            T->TreeOptions().SetSelectionOptions({toMultiSelect});
            T->OnGetText = [](TBaseLazyTree* Tree, PLazyNode Node, TColumnIndex, TLSTTextType, String& Text) {
                Text = S(std::to_string(*Tree->GetNodeData<int>(Node)));
            };
            // Saving writes a node's int as four bytes, and loading reads them into the new node's
            // data, so node 2 copied into B still reads 2.
            T->OnSaveNode = [](TBaseLazyTree*, PLazyNode Node, TStream& S) { S.WriteDWord(Cardinal(*Node->GetData<int>())); };
            T->OnLoadNode = [](TBaseLazyTree*, PLazyNode Node, TStream& S) { *Node->GetData<int>() = int(S.ReadDWord()); };
            (I == 0 ? a : b) = T;
        }
        // A starts as "1 2 3".
        for (int N : {1, 2, 3}) Add(a, nullptr, N);
        // B starts as "7(71) 8": only node 7 has a child, which the hover test relies on.
        PLazyNode Parent = Add(b, nullptr, 7);
        Add(b, Parent, 71);
        Add(b, nullptr, 8);
        form.Show();
    }
    // Appends a last child under Parent (nullptr: at top level) and stores N in its data.
    static PLazyNode Add(TLazyStringTree* T, PLazyNode Parent, int N) {
        PLazyNode Node = T->AddChild(Parent);
        *T->GetNodeData<int>(Node) = N;
        return Node;
    }
    // Prints a subtree as space-separated numbers, with children in parentheses after their
    // parent, as in "7(71) 8". The walks are the NoInit ones, so only nodes that already exist are
    // read.
    static std::string Shape(TBaseLazyTree* T, PLazyNode Parent = nullptr) {
        std::string R;
        for (PLazyNode Run = T->GetFirstChildNoInit(Parent ? Parent : T->RootNode()); Run; Run = Run->NextSibling) {
            if (!R.empty()) R += ' ';
            R += std::to_string(*Run->GetData<int>());
            if (Run->FirstChild) R += "(" + Shape(T, Run) + ")";
        }
        return R;
    }
    // Returns the first node in tree order whose int is N, or nullptr if none has it; children of
    // collapsed nodes are visited too.
    static PLazyNode Find(TBaseLazyTree* T, int N) {
        for (PLazyNode Run = T->GetFirstNoInit(); Run; Run = T->GetNextNoInit(Run))
            if (*Run->GetData<int>() == N) return Run;
        return nullptr;
    }
    // A point on a node's text, in the tree's client coordinates.
    static TPoint On(TBaseLazyTree* T, int N) {
        // The point lies 3 pixels in from the rectangle's left edge and halfway down it: a
        // rectangle from (20,18) to (60,36) gives (23,27).
        TRect R = T->GetDisplayRect(Find(T, N), true);
        return {R.Left + 3, (R.Top + R.Bottom) / 2};
    }
    // B accepts and inserts what is dropped where the mode says.
    void AcceptInB() {
        // Every drag is accepted, whatever its source, state or mode.
        b->OnDragOver = [](TBaseLazyTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, Cardinal&, bool& Accept) {
            Accept = true;
        };
        b->OnDragDrop = [this](TBaseLazyTree* Sender, TObject*, std::shared_ptr<IDataObject> Data,
                               const std::vector<CLIPFORMAT>& Formats, TShiftState, TPoint, Cardinal& Effect, TDropMode Mode) {
            // Kept for the scripted copy test, which expects exactly the tree's own format.
            formats = Formats;
            // Above a node inserts before it and below inserts after it; any other mode, such as
            // dmOnNode, adds a last child. A drop on 8's label after 2 and 3 were selected in A
            // gives "8(2 3)".
            TLTNodeAttachMode Attach = Mode == dmAbove ? amInsertBefore : Mode == dmBelow ? amInsertAfter : amAddChildLast;
            // Effect goes by reference, so whatever ProcessDrop leaves in it is what the drag
            // reports.
            Sender->ProcessDrop(Data, Sender->DropTargetNode(), Effect, Attach);
        };
    }
    TForm form{nullptr};
    TLazyStringTree* a;
    TLazyStringTree* b;
    // Filled only by the drop handler of AcceptInB.
    std::vector<CLIPFORMAT> formats;
};

TEST(LazyTreeDragDrop, SuggestedEffects) {
    TBaseLazyTree Tree(nullptr), Other(nullptr);
    constexpr Cardinal C = DROPEFFECT_COPY, M = DROPEFFECT_MOVE, L = DROPEFFECT_LINK, All = C | M | L;
    struct Case {
        TBaseLazyTree* Source;
        TShiftState Shift;
        Cardinal Allowed;
        Cardinal Expected;
    };
    // Each row is source, shift state, allowed effects, expected effect. With no keys, a drag from
    // the tree itself gives move; from another tree or from no source it gives copy. Ctrl gives
    // copy, Shift gives move, and Ctrl+Shift or Alt gives link. When that effect isn't allowed the
    // answer differs by row: copy|link stays copy|link, a lone move stays move, and Ctrl+Shift
    // with copy|move gives move.
    const Case Cases[] = {
        {&Tree, {}, All, M},           {&Other, {}, All, C},          {nullptr, {}, All, C},
        {&Tree, {}, C | L, C | L},     {&Other, {}, M, M},            {&Tree, {ssCtrl}, All, C},
        {&Tree, {ssShift}, All, M},    {&Other, {ssShift}, All, M},   {&Tree, {ssCtrl, ssShift}, All, L},
        {&Tree, {ssAlt}, All, L},      {&Tree, {ssCtrl, ssShift}, C | M, M},
        {&Other, {ssCtrl}, M | L, M | L},
    };
    // On failure the message shows whether the source was the tree itself, and the allowed mask.
    for (const Case& K : Cases)
        EXPECT_EQ(Tree.SuggestedDropEffect(K.Source, K.Shift, {0, 0}, K.Allowed), K.Expected)
            << (K.Source == &Tree) << " " << K.Allowed;
}

TEST(LazyTreeDragDrop, DropModesByPosition) {
    TBaseLazyTree Tree(nullptr);
    PLazyNode Node = Tree.AddChild(nullptr);
    const TRect R{0, 0, 100, 18};
    struct Case {
        TBaseLazyTree::THitPosition Where;
        int Y;
        bool Dropmark;
        TDropMode Mode;
    };
    // The rectangle is 18 high. With the dropmark shown, a hit right of the item or in its indent
    // is above in the upper half (y 3 or 8, under 9) and below in the lower half (y 12). On the
    // label or normal icon it is on the node whatever y is. Without the dropmark, even a hit right
    // of the item is on the node.
    for (const Case& C : {Case{TBaseLazyTree::hiOnItemRight, 3, true, dmAbove}, Case{TBaseLazyTree::hiOnItemRight, 12, true, dmBelow},
                          Case{TBaseLazyTree::hiOnItemIndent, 8, true, dmAbove}, Case{TBaseLazyTree::hiOnItemLabel, 3, true, dmOnNode},
                          Case{TBaseLazyTree::hiOnNormalIcon, 15, true, dmOnNode}, Case{TBaseLazyTree::hiOnItemRight, 3, false, dmOnNode}}) {
        Tree.TreeOptions().SetPaintOptions(C.Dropmark ? TLTPaintOptions{toShowDropmark} : TLTPaintOptions{});
        // A hit on Node with only C.Where set and column -1.
        TBaseLazyTree::THitInfo Hit{Node, {C.Where}, -1, {}};
        EXPECT_EQ(Tree.DropModeAt({5, C.Y}, Hit, R), C.Mode) << C.Where << " y " << C.Y;
    }
    TBaseLazyTree::THitInfo Nothing;
    // A hit that found no node has nowhere to drop.
    EXPECT_EQ(Tree.DropModeAt({5, 5}, Nothing, R), dmNowhere);
    Tree.TreeOptions().SetMiscOptions({toReportMode});
    TBaseLazyTree::THitInfo Beside{Node, {TBaseLazyTree::hiOnItemRight}, -1, {}};
    EXPECT_EQ(Tree.DropModeAt({5, 5}, Beside, R), dmNowhere) << "report mode: only the content takes drops";
    // DropModeAt takes the hit info by reference and, in report mode, clears its node when the hit
    // lies beside the content.
    EXPECT_EQ(Beside.HitNode, nullptr);
}

TEST(LazyTreeDragDrop, NoDropWithoutAnAcceptingHandler) {
    TwoTrees F;
    F.a->AddToSelection(F.Find(F.a, 2));
    auto Data = F.a->CreateDataObject(false);
    // The drag manager's calls take screen points, so the point on node 8 is turned from B's
    // client coordinates.
    const TPoint Over = F.b->ClientToScreen(TwoTrees::On(F.b, 8));
    Cardinal Effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    auto Target = F.b->DragManager();
    // B has no OnDragOver; the call still returns S_OK and shows the refusal only by setting
    // Effect to none.
    EXPECT_EQ(Target->DragEnter(Data, MK_LBUTTON, Over, Effect), S_OK);
    EXPECT_EQ(Effect, DROPEFFECT_NONE);
    Effect = DROPEFFECT_COPY;
    EXPECT_EQ(Target->DragOver(MK_LBUTTON, Over, Effect), S_OK);
    EXPECT_EQ(Effect, DROPEFFECT_NONE);
    Effect = DROPEFFECT_COPY;
    // Without an accepting handler the drop fails, B's nodes stay as they were and no drop target
    // is left set.
    EXPECT_EQ(Target->Drop(Data, 0, Over, Effect), E_FAIL);
    EXPECT_EQ(TwoTrees::Shape(F.b), "7(71) 8");
    EXPECT_EQ(F.b->DropTargetNode(), nullptr);
}

TEST(LazyTreeDragDrop, HoveringOpensTheTargetAfterTheDelay) {
    TwoTrees F;
    F.AcceptInB();
    F.b->TreeOptions().SetAutoOptions({toAutoDropExpand});
    F.b->AutoExpandDelay = 300;
    F.a->AddToSelection(F.Find(F.a, 1));
    auto Data = F.a->CreateDataObject(false);
    auto Target = F.b->DragManager();
    Cardinal Effect = DROPEFFECT_COPY;
    Target->DragEnter(Data, MK_LBUTTON, F.b->ClientToScreen(TwoTrees::On(F.b, 8)), Effect);
    // The count of timer 1 is read before the hover, so a rise of one shows that this move armed
    // it.
    const Cardinal Starts = F.b->TimerStarts(1);
    Effect = DROPEFFECT_COPY;
    // The hover moves from 8, which has no children, to 7, which has one.
    Target->DragOver(MK_LBUTTON, F.b->ClientToScreen(TwoTrees::On(F.b, 7)), Effect);
    EXPECT_EQ(Effect, DROPEFFECT_COPY);
    EXPECT_EQ(F.b->DropTargetNode(), TwoTrees::Find(F.b, 7));
    EXPECT_EQ(F.b->TimerStarts(1), Starts + 1) << "a node with children arms the expand timer";
    EXPECT_FALSE(F.b->GetExpanded(TwoTrees::Find(F.b, 7)));
    // Firing timer 1 by hand ends the 300 ms delay at once; 7 opens only after it.
    F.b->TimerFired(1);
    EXPECT_TRUE(F.b->GetExpanded(TwoTrees::Find(F.b, 7)));
    // Leaving clears the drop target.
    Target->DragLeave();
    EXPECT_EQ(F.b->DropTargetNode(), nullptr);
}

TEST(LazyTreeDragDrop, ScriptedDragCopiesIntoAnotherTree) {
    TwoTrees F;
    F.AcceptInB();
    F.a->AddToSelection(F.Find(F.a, 2));
    F.a->AddToSelection(F.Find(F.a, 3));
    std::string Framework;
    F.a->OnStartDrag = [&](TObject*, TDragObject*&) { Framework += "start;"; };
    F.a->OnEndDrag = [&](TObject*, TObject* Target, int, int) { Framework += Target == F.a ? "end;" : "end?;"; };
    // The script is queued first, and BeginDrag(true) plays it: a move onto 8's label, then a
    // release there.
    SimulateDrag({{TDragInput::Move, F.b, TwoTrees::On(F.b, 8), {}}, {TDragInput::Release, F.b, TwoTrees::On(F.b, 8), {}}});
    F.a->BeginDrag(true);
    // The framework's start and end events fire around the OLE drag, and the end names A as its
    // target.
    EXPECT_EQ(Framework, "start;end;") << "the framework hears of OLE drags too";
    // The source is another tree and no keys are held, so copy is the suggested effect; A keeps
    // its nodes.
    EXPECT_EQ(F.a->LastDragEffect(), DROPEFFECT_COPY);
    EXPECT_EQ(TwoTrees::Shape(F.b), "7(71) 8(2 3)");
    EXPECT_EQ(TwoTrees::Shape(F.a), "1 2 3");
    EXPECT_EQ(F.formats, std::vector<CLIPFORMAT>{TreeDataFormat()});
    // The OLE-dragging state is gone once the drag ends.
    EXPECT_FALSE(F.a->TreeStates().Contains(tsOLEDragging));
    ExpectConsistent(*F.b);
}

TEST(LazyTreeDragDrop, AMoveInsideOneTreeDeletesNothingAfterwards) {
    TwoTrees F;
    F.b->TreeOptions().SetAutoOptions({toAutoDeleteMovedNodes});
    F.b->OnDragOver = [](TBaseLazyTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, Cardinal&, bool& Accept) {
        Accept = true;
    };
    // 99 is no effect value, so this check only passes if the drop handler ran.
    Cardinal Reported = 99;
    F.b->OnDragDrop = [&](TBaseLazyTree* Sender, TObject*, std::shared_ptr<IDataObject> Data, const std::vector<CLIPFORMAT>&,
                          TShiftState, TPoint, Cardinal& Effect, TDropMode) {
        // Source and target are the same tree, so the suggested effect is move.
        EXPECT_EQ(Effect, DROPEFFECT_MOVE) << "inside one tree a move is suggested";
        Sender->ProcessDrop(Data, Sender->DropTargetNode(), Effect, amAddChildLast);
        Reported = Effect;
    };
    F.b->AddToSelection(TwoTrees::Find(F.b, 8));
    SimulateDrag({{TDragInput::Move, F.b, TwoTrees::On(F.b, 7), {}}, {TDragInput::Release, F.b, TwoTrees::On(F.b, 7), {}}});
    F.b->BeginDrag(true);
    // The test expects ProcessDrop to move 8 under 7 itself and leave Effect at none. Even with
    // toAutoDeleteMovedNodes set, 8 must then still be found under 7 after the drag.
    EXPECT_EQ(Reported, DROPEFFECT_NONE);
    EXPECT_EQ(TwoTrees::Shape(F.b), "7(71 8)") << "moved, and not deleted after the drag";
    ExpectConsistent(*F.b);
}

TEST(LazyTreeDragDrop, MouseDragBetweenTwoTrees) {
    TwoTrees F;
    F.AcceptInB();
    // Without this permission the mouse would not start a drag from node 1.
    F.a->OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    const TPoint Start = TwoTrees::On(F.a, 1);
    SimulateDrag({{TDragInput::Move, F.b, TwoTrees::On(F.b, 7), {}}, {TDragInput::Release, F.b, TwoTrees::On(F.b, 7), {}}});
    // Pressing the button only sets the pending state; the OLE drag hasn't begun yet.
    SimulateMouseDown(F.a, mbLeft, Start.X, Start.Y);
    EXPECT_TRUE(F.a->TreeStates().Contains(tsOLEDragPending));
    EXPECT_TRUE(F.a->Dragging());
    // A 2-pixel move keeps the drag pending.
    SimulateMouseMove(F.a, Start.X + 2, Start.Y, {ssLeft});
    EXPECT_TRUE(F.a->TreeStates().Contains(tsOLEDragPending)) << "below the threshold";
    // A 20-pixel move crosses the threshold, and the queued script runs inside this call.
    SimulateMouseMove(F.a, Start.X + 20, Start.Y, {ssLeft});  // the drag runs its script here
    SimulateMouseUp(F.a, mbLeft, Start.X + 20, Start.Y);
    EXPECT_FALSE(F.a->Dragging());
    // The release on 7's label adds node 1 after 71; it was copied, so A still has it.
    EXPECT_EQ(TwoTrees::Shape(F.b), "7(71 1) 8");
    EXPECT_EQ(TwoTrees::Shape(F.a), "1 2 3");
}

TEST(LazyTreeDragDrop, FrameworkDragBetweenTwoTrees) {
    TwoTrees F;
    // A framework drag: B gets no data object and has to copy nodes itself.
    F.a->DragType = dtFw;
    std::string Log;
    F.b->OnDragOver = [&](TBaseLazyTree*, TObject* Source, TShiftState, TDragState State, TPoint, TDropMode,
                          Cardinal& Effect, bool& Accept) {
        // Logs each drag state the handler sees; anything other than enter or move is written as
        // leave.
        Log += State == dsDragEnter ? "enter " : State == dsDragMove ? "move " : "leave ";
        // Only copies coming from A are accepted.
        Accept = Source == F.a && Effect == DROPEFFECT_COPY;
    };
    F.b->OnDragDrop = [&](TBaseLazyTree* Sender, TObject* Source, std::shared_ptr<IDataObject> Data,
                          const std::vector<CLIPFORMAT>& Formats, TShiftState, TPoint, Cardinal& Effect, TDropMode Mode) {
        Log += "drop";
        EXPECT_EQ(Source, F.a);
        EXPECT_FALSE(Data) << "a framework drag carries no data object";
        EXPECT_TRUE(Formats.empty());
        EXPECT_EQ(Effect, DROPEFFECT_COPY);
        EXPECT_EQ(Mode, dmOnNode);
        // The framework drag carries no nodes, so the handler copies node 2 from A under the drop
        // target.
        F.a->CopyTo(TwoTrees::Find(F.a, 2), Sender->DropTargetNode(), amAddChildLast, false);
    };
    TObject* EndTarget = nullptr;
    F.a->OnEndDrag = [&](TObject*, TObject* Target, int, int) { EndTarget = Target; };
    F.a->AddToSelection(TwoTrees::Find(F.a, 2));
    SimulateDrag({{TDragInput::Move, F.b, TwoTrees::On(F.b, 8), {}},
                  {TDragInput::Move, F.b, TwoTrees::On(F.b, 7), {}},
                  {TDragInput::Move, F.b, TwoTrees::On(F.b, 8), {}},
                  {TDragInput::Release, F.b, TwoTrees::On(F.b, 8), {}}});
    F.a->BeginDrag(true);
    // Entering over 8, then two moves, then the drop, with no leave logged.
    EXPECT_EQ(Log, "enter move move drop");
    EXPECT_EQ(TwoTrees::Shape(F.b), "7(71) 8(2)");
    EXPECT_EQ(EndTarget, F.b);
    EXPECT_EQ(F.b->DropTargetNode(), nullptr);
    // These four drag states must be clear on both trees afterwards; the drop target must not keep
    // them.
    const TLazyTreeStates Drag{tsFwDragging, tsFwDragPending, tsFwDragFinished, tsUserDragObject};
    EXPECT_TRUE((F.a->TreeStates() * Drag).Empty());
    EXPECT_TRUE((F.b->TreeStates() * Drag).Empty()) << "left behind the drop";
    ExpectConsistent(*F.b);

    // Without OnDragOver a tree takes no framework drop.
    F.b->OnDragOver = nullptr;
    Log.clear();
    // EndTarget is set to A first, so finding nullptr afterwards shows the end event named no
    // target.
    EndTarget = F.a;
    SimulateDrag({{TDragInput::Move, F.b, TwoTrees::On(F.b, 7), {}}, {TDragInput::Release, F.b, TwoTrees::On(F.b, 7), {}}});
    F.a->BeginDrag(true);
    // Without OnDragOver, B's handler never runs and no copy of node 2 is added.
    EXPECT_EQ(Log, "");
    EXPECT_EQ(EndTarget, nullptr);
    EXPECT_EQ(TwoTrees::Shape(F.b), "7(71) 8(2)");
}

TEST(LazyTreeDragDrop, TreesScrollWhileADragStaysAtTheirEdge) {
    for (TLTDragType Kind : {dtOLE, dtFw}) {
        SCOPED_TRACE(Kind == dtOLE ? "OLE" : "framework");
        TwoTrees F;
        F.AcceptInB();
        // Thirty more rows make B's content taller than its client area, so it can scroll.
        for (int N = 10; N < 40; ++N) TwoTrees::Add(F.b, nullptr, N);
        // toAutoScroll is added to B's auto options, and the options set before are kept.
        F.b->TreeOptions().SetAutoOptions(F.b->TreeOptions().AutoOptions() + TLTAutoOptions{toAutoScroll});
        F.b->AutoScrollDelay = 0;  // every move at the edge scrolls at once
        F.a->DragType = Kind;
        F.a->AddToSelection(TwoTrees::Find(F.a, 1));
        // 4 pixels above the bottom of B's client area, inside the lower edge zone.
        const TPoint Edge{20, F.b->ClientHeight() - 4};
        // Three moves at the edge, then Escape, so nothing is dropped.
        SimulateDrag({{TDragInput::Move, F.b, Edge, {}}, {TDragInput::Move, F.b, Edge, {}}, {TDragInput::Move, F.b, Edge, {}},
                      {TDragInput::Escape, F.b, Edge, {}}});
        F.a->BeginDrag(true);
        // A negative OffsetY means the content has moved up, showing rows further down.
        EXPECT_LT(F.b->OffsetY(), 0) << "scrolled towards the lower edge";
        const int Scrolled = F.b->OffsetY();
        // At y 60, away from both edges, a second drag must leave the offset where the first one
        // put it.
        SimulateDrag({{TDragInput::Move, F.b, TPoint{20, 60}, {}}, {TDragInput::Escape, F.b, TPoint{20, 60}, {}}});
        F.a->BeginDrag(true);
        EXPECT_EQ(F.b->OffsetY(), Scrolled) << "away from the edges nothing moves";
    }
}

// Takes part in drags through the tree's hooks: the loop, the manager and the repaint under the picture.
class HookedDragTree : public TLazyStringTree {
public:
    using TLazyStringTree::TLazyStringTree;
    // The allowed effects of each drag loop run, in call order.
    std::vector<Cardinal> Loops;
    bool OwnLoop = false;  // the hook answers instead of the platform's loop
    // The source tree and rectangle of each repaint under the drag image.
    std::vector<std::pair<TBaseLazyTree*, TRect>> Repaints;
    // The manager this tree's hook made last, for comparison with DragManager().
    std::shared_ptr<TLTDragManager> Made;
    void RunDragLoop(Cardinal AllowedEffects, const std::shared_ptr<IDataObject>& DataObject,
                     Cardinal& Effect) override {
        Loops.push_back(AllowedEffects);
        // With OwnLoop set the platform's loop never runs, and every drag ends as a move.
        if (OwnLoop) Effect = DROPEFFECT_MOVE;
        else TLazyStringTree::RunDragLoop(AllowedEffects, DataObject, Effect);
    }
    void RepaintUnderDragImage(TBaseLazyTree* Source, TRect R, bool ReshowDragImage, bool UpdateNCArea) override {
        // The call is recorded, then passed on, so the repaint still happens.
        Repaints.emplace_back(Source, R);
        TLazyStringTree::RepaintUnderDragImage(Source, R, ReshowDragImage, UpdateNCArea);
    }
    std::shared_ptr<TLTDragManager> DoCreateDragManager() override {
        // The hook keeps the manager it hands out, so the test can check it is the one the tree
        // uses.
        Made = std::make_shared<TLTDragManager>(this);
        return Made;
    }
};

TEST(LazyTreeDragDrop, DescendantsRunTheLoopMakeTheManagerAndRepaintUnderThePicture) {
    // Make builds both trees as HookedDragTree, so the casts below get that type back.
    TwoTrees F([](TComponent* Owner) { return new HookedDragTree(Owner); });
    auto& A = static_cast<HookedDragTree&>(*F.a);
    auto& B = static_cast<HookedDragTree&>(*F.b);
    F.AcceptInB();
    // B already has a manager as a drop target, and it is the one its hook made.
    EXPECT_EQ(B.DragManager(), B.Made) << "the drop target's manager came from the hook";
    // Only copy and link are offered, so the loop receives just those two effects.
    A.DragOperations = {doCopy, doLink};
    A.AddToSelection(TwoTrees::Find(F.a, 2));
    SimulateDrag({{TDragInput::Move, F.b, TwoTrees::On(F.b, 7), {}},
                  {TDragInput::Move, F.b, TwoTrees::On(F.b, 8), {}},
                  {TDragInput::Release, F.b, TwoTrees::On(F.b, 8), {}}});
    A.BeginDrag(true);
    EXPECT_EQ(A.Loops, std::vector<Cardinal>{DROPEFFECT_COPY | DROPEFFECT_LINK});
    EXPECT_EQ(TwoTrees::Shape(F.b), "7(71) 8(2)");
    // Moving from node 7 to node 8 repaints both rows at once under the source's picture.
    TRect Both;
    // The repaint checked for covers the rows of 7 and 8 together, as when the hover passes from
    // one to the other.
    UnionRect(Both, B.GetDisplayRect(TwoTrees::Find(F.b, 7), false), B.GetDisplayRect(TwoTrees::Find(F.b, 8), false));
    ASSERT_FALSE(B.Repaints.empty());
    // Every repaint B recorded names A, the source of the drag, as the owner of the picture.
    for (const auto& [Source, R] : B.Repaints) EXPECT_EQ(Source, F.a);
    EXPECT_NE(std::find_if(B.Repaints.begin(), B.Repaints.end(), [&](const auto& Call) { return Call.second == Both; }),
              B.Repaints.end());

    // A loop of the descendant's own that reports a move: the moved nodes leave the source.
    A.TreeOptions().SetAutoOptions({toAutoDeleteMovedNodes});
    A.OwnLoop = true;
    // Node 2 is still selected from the first drag, so 2 and 3 are both dragged now.
    A.AddToSelection(TwoTrees::Find(F.a, 3));
    // No script is queued: OwnLoop answers with a move without running the platform's loop.
    A.BeginDrag(true);
    EXPECT_EQ(A.LastDragEffect(), DROPEFFECT_MOVE);
    // The reported move plus toAutoDeleteMovedNodes remove 2 and 3 from A.
    EXPECT_EQ(TwoTrees::Shape(F.a), "1");
    ExpectConsistent(A);
}

// A drag manager of the application's own takes the tree's drags.
struct CountingManager : TLTDragManager {
    using TLTDragManager::TLTDragManager;
    HRESULT QueryContinueDrag(bool EscapePressed, Cardinal KeyState) override {
        ++Asked;
        // Each call is counted, and the answer still comes from the base manager.
        return TLTDragManager::QueryContinueDrag(EscapePressed, KeyState);
    }
    int Asked = 0;
};

TEST(LazyTreeDragDrop, ApplicationSuppliesTheDragManager) {
    TwoTrees F;
    std::shared_ptr<CountingManager> Own;
    // Asked when the window first needs one, as a drop target.
    auto* C = new TLazyStringTree(&F.form);
    // The handler creates the application's manager and hands it back through Manager.
    C->OnCreateDragManager = [&](TBaseLazyTree* Sender, std::shared_ptr<TLTDragManager>& Manager) {
        Own = std::make_shared<CountingManager>(Sender);
        Manager = Own;
    };
    C->SetParent(&F.form);
    C->SetBounds(0, 0, 100, 100);
    C->SetRootNodeCount(1);
    C->AddToSelection(C->GetFirst());
    // Placing the tree on the form and giving it a node was enough for the tree to ask for its
    // manager.
    ASSERT_TRUE(Own);
    // The script ends with Escape, so C's drag drops nothing.
    SimulateDrag({{TDragInput::Move, F.b, TwoTrees::On(F.b, 8), {}}, {TDragInput::Escape, F.b, TwoTrees::On(F.b, 8), {}}});
    C->BeginDrag(true);
    // The handler's manager is still the one in use after the drag; no second one was made.
    EXPECT_EQ(C->DragManager(), Own) << "made once";
    // During the drag the loop asked the manager whether to go on at least once.
    EXPECT_GT(Own->Asked, 0);
}

}  // namespace
